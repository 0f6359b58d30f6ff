// The recent-file list's update rule.
#include <gtest/gtest.h>

#include <vector>

#include "app/RecentFiles.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Formatting.h"
#include "tests/support/TestSupport.h"

namespace {

using TNames = std::vector<String>;

// Both ends count: Numbered(2, 10) gives nine names, /f/2.ZVT to /f/10.ZVT.
TNames Numbered(Integer From, Integer To) {
  TNames v;
  for (Integer i = From; i <= To; ++i) v.push_back(u"/f/" + IntToStr(i) + u".ZVT");
  return v;
}

// Runs the update on a fresh list, so Before stays as it was and the result compares as a plain
// vector, order included.
TNames After(const TNames& Before, const String& FileName) {
  TStringList list;
  for (const String& s : Before) list.Add(s);
  AddtoRecentList(&list, FileName);
  TNames v;
  for (Integer i = 0; i < list.Count(); ++i) v.push_back(list.Strings(i));
  return v;
}

// The cases expect oldest first, newest last and names matched by exact case. An empty name adds
// nothing but still trims to ten, so of thirteen names /f/4.ZVT to /f/13.ZVT stay.
TEST(RecentFiles, UpdateRule) {
  TNames eleventh = Numbered(2, 10);
  eleventh.push_back(u"/new.ZVT");
  TNames reopened = Numbered(1, 10);
  // Numbering starts at 1, so index 3 is /f/4.ZVT; put back last, it leaves the count at ten.
  reopened.erase(reopened.begin() + 3);
  reopened.push_back(u"/f/4.ZVT");
  struct Case {
    const char* What;
    TNames Before;
    String FileName;
    TNames Expected;
  } cases[] = {
      {"first file", {}, u"/a.ZVT", {u"/a.ZVT"}},
      {"new file goes last", {u"/a", u"/b"}, u"/c", {u"/a", u"/b", u"/c"}},
      {"listed file moves to the end", {u"/a", u"/b", u"/c"}, u"/a", {u"/b", u"/c", u"/a"}},
      {"last file stays", {u"/a", u"/b"}, u"/b", {u"/a", u"/b"}},
      {"eleventh file drops the oldest", Numbered(1, 10), u"/new.ZVT", eleventh},
      {"re-opening keeps the count", Numbered(1, 10), u"/f/4.ZVT", reopened},
      {"names differ by case", {u"/A.ZVT"}, u"/a.ZVT", {u"/A.ZVT", u"/a.ZVT"}},
      {"empty name changes nothing", {u"/a", u"/b"}, u"", {u"/a", u"/b"}},
      {"empty name trims a long list", Numbered(1, 13), u"", Numbered(4, 13)},
      {"the last of duplicates moves", {u"/x", u"/a", u"/x", u"/b"}, u"/x", {u"/x", u"/a", u"/b", u"/x"}},
      {"persian names", {u"/اسناد/فاکتور.ZVT", u"/b"}, u"/اسناد/فاکتور.ZVT", {u"/b", u"/اسناد/فاکتور.ZVT"}},
  };
  // EXPECT rather than ASSERT, so a failing case does not hide those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(After(c.Before, c.FileName), c.Expected);
  }
}

}  // namespace
