// The grid drop-down over 100,000 items: the time of opening and of each typed character of
// lookup, narrowing and auto-complete, written to the test's output. A timing run, not a check
// for every build: it runs with TESSOR_TIMING=1 (the sanitizer build is many times slower than
// the user's, and a loaded machine slower still), and its bounds only catch work that grows with
// the items on every key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dropdown/GridDropDown.h"
#include "tests/dropdown/GridDropDownUnits.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/Messages.h"
#include "tests/support/UserInput.h"

namespace grid_dropdown_speed_tests {

constexpr Integer ItemCount = 100000;

double Ms(std::chrono::steady_clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

struct BigHost {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TCustomVurAzurDropDown* Edit = nullptr;
  BigHost() {
    UseGridDropDownUnits();
    Form->SetBounds(100, 100, 500, 400);
    Edit = new TCustomVurAzurDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 220, 22);
    Edit->Columns()->Add()->Header = u"کد";
    Edit->Columns()->Add()->Header = u"نام";
    const char16_t* words[] = {u"سیب", u"انار", u"چای", u"قند", u"برنج", u"Apple", u"Tea", u"Rice"};
    Edit->Items()->BeginUpdate();
    for (Integer i = 0; i < ItemCount; ++i) {
      auto* item = Edit->Items()->Add();
      item->Text()->Add(IntToStr(i));
      item->Text()->Add(String(words[i % 8]) + u" " + IntToStr(i));
    }
    Edit->Items()->EndUpdate();
    Edit->SetLookupColumn(1);
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
  }
  ~BigHost() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  // The slowest of the characters typed into the control, in milliseconds.
  static double Slowest(TWinControl* Target, const String& Text) {
    double worst = 0;
    for (Char c : Text) {
      const auto t0 = std::chrono::steady_clock::now();
      Target->Perform(WM_CHAR, c, 0);
      worst = std::max(worst, Ms(std::chrono::steady_clock::now() - t0));
    }
    return worst;
  }
};

TEST(GridDropDownSpeed, TypingStaysFastAtAHundredThousandItems) {
  if (!std::getenv("TESSOR_TIMING")) GTEST_SKIP() << "a timing run: set TESSOR_TIMING=1";
  BigHost h;
  const auto t0 = std::chrono::steady_clock::now();
  h.Edit->ShowDropDown();
  const double open = Ms(std::chrono::steady_clock::now() - t0);
  ASSERT_TRUE(h.Edit->DroppedDown());
  const double lookup = BigHost::Slowest(h.Edit->GetGrid(), u"برنج 99");
  EXPECT_EQ(h.Edit->Text(), u"برنج 996");
  h.Edit->HideDropDown(true);
  h.Edit->LookupMethod = lmNarrowDown;
  h.Edit->ShowDropDown();
  const double narrow = BigHost::Slowest(h.Edit->GetGrid(), u"چای 77");
  EXPECT_EQ(h.Edit->GetGrid()->Cells(1, 1), u"چای 770");
  h.Edit->HideDropDown(true);
  h.Edit->SetText(u"");
  h.Edit->LookupMethod = lmLookup;
  const double complete = BigHost::Slowest(h.Edit, u"Rice 9999");
  EXPECT_EQ(h.Edit->Text(), u"Rice 9999");
  std::printf("grid drop-down, %d items: open %.1f ms; slowest key: popup lookup %.2f ms, narrowing %.2f ms, "
              "edit auto-complete %.2f ms\n",
              ItemCount, open, lookup, narrow, complete);
  EXPECT_LT(lookup, 200.0);
  EXPECT_LT(complete, 200.0);
}

}  // namespace grid_dropdown_speed_tests
