// File names inside the main window's Persian texts: isolated as left-to-right runs, and no
// dangling dash when there is no file.
#include <gtest/gtest.h>

#include "app/FileNameCaptions.h"
#include "platform/classes/Lists.h"
#include "tests/support/TestSupport.h"

namespace {

// The invisible marks that open and close a left-to-right isolate. Each is a single UTF-16 unit,
// so index 0 below is the whole mark.
const String LRI = u"\u2066", PDI = u"\u2069";

// The window caption carries the full path but the ribbon only the part after the last slash:
// /home/u/x.ZVT appears there as x.ZVT. The marks enclose just the name, leaving the dash outside.
TEST(FileNameCaptions, Captions) {
  struct Case {
    const char* What;
    String FileName, Window, Ribbon;
  } cases[] = {
      {"no file", u"", u"تسور", u"نرم افزاری کوروین - تسور"},
      {"a file", u"/home/u/x.ZVT", u"تسور - " + LRI + u"/home/u/x.ZVT" + PDI,
       u"نرم افزاری کوروین - تسور - " + LRI + u"x.ZVT" + PDI},
      {"a Persian folder", u"/اسناد/فاکتور 12.ZVT", u"تسور - " + LRI + u"/اسناد/فاکتور 12.ZVT" + PDI,
       u"نرم افزاری کوروین - تسور - " + LRI + u"فاکتور 12.ZVT" + PDI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ToUtf8(TessorWindowCaption(c.FileName)), ToUtf8(c.Window));
    EXPECT_EQ(ToUtf8(TessorRibbonCaption(c.FileName)), ToUtf8(c.Ribbon));
  }
}

TEST(FileNameCaptions, PathsRoundTrip) {
  for (const String& p : {String(u"/a/b.ZVT"), String(u"/اسناد/ب.ZVT"), String(u"x"), String()}) {
    SCOPED_TRACE(ToUtf8(p));
    const String shown = LeftToRightPath(p);
    // front() and back() need a non-empty string, so the empty path is held only to the round
    // trip.
    if (!p.empty()) {
      EXPECT_EQ(shown.front(), LRI[0]);
      EXPECT_EQ(shown.back(), PDI[0]);
    }
    EXPECT_EQ(PathFromLeftToRight(shown), p);
  }
  // A path that never had the marks comes back unchanged.
  EXPECT_EQ(PathFromLeftToRight(u"/plain.ZVT"), u"/plain.ZVT");
}

TEST(FileNameCaptions, RecentFilesAreShownIsolated) {
  TStringList files, shown;
  files.Add(u"/a.ZVT");
  files.Add(u"/اسناد/ب.ZVT");
  // An entry already in the list must be replaced, not added to: the count below is 2, not 3.
  shown.Add(u"stale");
  ShowRecentFiles(&shown, &files);
  ASSERT_EQ(shown.Count(), 2);
  EXPECT_EQ(shown.Strings(0), LRI + u"/a.ZVT" + PDI);
  EXPECT_EQ(PathFromLeftToRight(shown.Strings(1)), files.Strings(1));
}

}  // namespace
