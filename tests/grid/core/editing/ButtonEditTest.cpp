// The edit with a button and the unit edit: F4 and the button's release fire OnClickBtn, the
// unit split takes the longest unit, the unit menu sets the unit; and the file string list's
// read cursor and line buffer.
#include <gtest/gtest.h>

#include "grid/core/editing/ButtonEdit.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/model/StringGrid.h"
#include "grid/core/exchange/FileStringList.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "tests/grid/core/InputTestSupport.h"

namespace {

using GridTest::Pump;
using TestInput::PressKey;
using TestInput::TypeText;

class ButtonEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 300, 120);
    Edit = new TVadEditBtn(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 140, 24);
    Units = new TVadUnitEditBtn(Form);
    Units->SetParent(Form);
    Units->SetBounds(10, 50, 140, 24);
    Units->Units()->SetCommaText(u"m,cm,mm");
    Edit->OnClickBtn = [this](TObject* Sender) { Clicks.push_back(Sender); };
    TestInput::ShowAndActivate(Form);
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  void ClickButton(TVadEditBtn* E) {
    TDorEviriZireda* b = E->Button()->Button();
    const LPARAM at = MAKELPARAM(b->Width() / 2, b->Height() / 2);
    SendMessage(E->Button()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(E->Button()->Handle(), WM_LBUTTONUP, 0, at);
    Pump();
  }
  TForm* Form = nullptr;
  TVadEditBtn* Edit = nullptr;
  TVadUnitEditBtn* Units = nullptr;
  std::vector<TObject*> Clicks;
};

TEST_F(ButtonEditTest, F4AndTheButtonFireOnClickBtnWithTheirSender) {
  struct Case {
    const char* What;
    Word Key;
    TShiftState Shift;
    size_t Clicks;
  };
  const std::vector<Case> cases = {
      {"F4", VK_F4, TShiftState(), 1},
      {"Ctrl+F4 does not", VK_F4, TShiftState{ssCtrl}, 0},
      {"Alt+F4 does not", VK_F4, TShiftState{ssAlt}, 0},
      {"F2 does not", VK_F2, TShiftState(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Clicks.clear();
    Edit->SetFocus();
    Pump();
    PressKey(c.Key, c.Shift);
    ASSERT_EQ(Clicks.size(), c.Clicks);
    if (c.Clicks) {
      EXPECT_EQ(Clicks[0], Edit);  // the edit is the sender of F4
    }
  }
  Clicks.clear();
  ClickButton(Edit);
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0], Edit->Button());  // the button control for a click
  EXPECT_TRUE(Edit->Focused());
}

TEST_F(ButtonEditTest, WithTheEditorDisabledTypingChangesNothingButTheButtonStillFires) {
  Edit->SetText(u"12");
  Edit->SetEditorEnabled(false);
  Edit->SetSelStart(2);
  TypeText(u"3");
  EXPECT_EQ(Edit->Text(), u"12");
  PressKey(VK_F4);
  ClickButton(Edit);
  EXPECT_EQ(Clicks.size(), 2u);
}

TEST_F(ButtonEditTest, TheUnitSplitTakesTheLongestUnitTheValueEndsWith) {
  struct Case {
    const char* What;
    String Units;
    String Value;
    String Text, Unit;
  };
  const std::vector<Case> cases = {
      {"cm wins over m whatever the order", u"m,cm", u"5cm", u"5", u"cm"},
      {"cm first", u"cm,m", u"5cm", u"5", u"cm"},
      {"m alone", u"m,cm", u"7m", u"7", u"m"},
      {"mm over m and cm", u"m,cm,mm", u"2.5mm", u"2.5", u"mm"},
      {"a unit that also stands earlier", u"m", u"m5m", u"m5", u"m"},
      {"Persian units", u"\u0645\u062A\u0631,\u0633\u0627\u0646\u062A\u06CC\u200C\u0645\u062A\u0631",
       u"\u06F5\u0633\u0627\u0646\u062A\u06CC\u200C\u0645\u062A\u0631", u"\u06F5",
       u"\u0633\u0627\u0646\u062A\u06CC\u200C\u0645\u062A\u0631"},
      {"no unit: nothing changes", u"m,cm", u"5kg", u"old", u"x"},
      {"the unit alone", u"m,cm", u"cm", u"", u"cm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Units->Units()->SetCommaText(c.Units);
    Units->SetText(u"old");
    Units->SetUnitID(u"x");
    Units->SetTextAndUnit(c.Value);
    EXPECT_EQ(Units->Text(), c.Text);
    EXPECT_EQ(Units->UnitID(), c.Unit);
  }
  Units->SetText(u"12");
  Units->SetUnitID(u"cm");
  EXPECT_EQ(Units->TextAndUnit(), u"12cm");
}

TEST_F(ButtonEditTest, TheUnitMenuSetsTheUnitAndReportsOnlyAChange) {
  std::vector<String> changed;
  Units->OnUnitChanged = [&](TObject*, const String& U) { changed.push_back(U); };
  Integer btn = 0;
  Units->OnClickBtn = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Units);
    ++btn;
  };
  Units->SetUnitID(u"m");
  // The menu opens on the button; choosing its second entry picks cm.
  TMenuLoopHook old = SetMenuLoopHook([](TMenuWindow*) {
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
  });
  ClickButton(Units);
  SetMenuLoopHook(std::move(old));
  Pump();
  EXPECT_EQ(btn, 1);
  EXPECT_EQ(Units->UnitID(), u"cm");
  EXPECT_EQ(changed, std::vector<String>{u"cm"});
  // The unit already shown: no event.
  SendMessage(Units->Handle(), WM_COMMAND, 2, 0);
  EXPECT_EQ(changed.size(), 1u);
  SendMessage(Units->Handle(), WM_COMMAND, 1, 0);
  EXPECT_EQ(changed, (std::vector<String>{u"cm", u"m"}));
  // Ids past the list are not units.
  SendMessage(Units->Handle(), WM_COMMAND, 9, 0);
  EXPECT_EQ(Units->UnitID(), u"m");
}

// The unit menu hangs under the button: left to right from a point 15 pixels before the edit's
// right end, opening rightwards; right to left the button is at the left end and the whole is
// mirrored, the menu's right edge 15 pixels into the edit, reading right to left.
TEST_F(ButtonEditTest, TheUnitMenuOpensUnderTheButtonMirroredRightToLeft) {
  // Room on the screen on both sides of the edit.
  Form->SetLeft(400);
  Pump();
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    Units->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    Pump();
    TRect shown;
    bool readsRightToLeft = !rtl;
    TMenuLoopHook old = SetMenuLoopHook([&](TMenuWindow* w) {
      GetWindowRect(w->Handle(), &shown);
      readsRightToLeft = w->BiDiMode() == bdRightToLeft;
      PressKey(VK_ESCAPE);
    });
    ClickButton(Units);
    SetMenuLoopHook(std::move(old));
    Pump();
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_EQ(readsRightToLeft, rtl);
    const TPoint origin = Units->ClientToScreen(TPoint(0, 0));
    TDorEviriZireda* b = Units->Button()->Button();
    const TPoint button = b->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(shown.Top, origin.Y + Units->ClientHeight());
    if (rtl) {
      EXPECT_EQ(shown.Right, origin.X + 15);
      // The button is under the menu's reading-start edge.
      EXPECT_LT(button.X, shown.Right);
      EXPECT_GT(button.X + b->Width(), shown.Right);
    } else {
      EXPECT_EQ(shown.Left, origin.X + Units->ClientWidth() - 15);
      EXPECT_LT(button.X, shown.Left);
      EXPECT_GT(button.X + b->Width(), shown.Left);
    }
  }
}

TEST_F(ButtonEditTest, TheUnitEditComesFromAFormDescription) {
  auto* f = new TForm(Application);
  f->ReadFormText(uR"(object UnitForm: TForm
  Caption = 'x'
  object Length1: TVadUnitEditBtn
    Left = 10
    Top = 10
    Width = 120
    Height = 24
    Units.Strings = (
      'm'
      'cm')
    UnitID = 'cm'
    UnitSpace = 30
  end
end
)");
  auto* u = dynamic_cast<TVadUnitEditBtn*>(f->FindComponent(u"Length1"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Units()->Count(), 2);
  EXPECT_EQ(u->UnitID(), u"cm");
  EXPECT_EQ(u->UnitSpace(), 30);
  EXPECT_TRUE(u->RightAlign());
  TObject::Free(f);
}

TEST(GridUnitEditBtn, StoresTheValueWithItsUnitAndShowsItSplit) {
  GridTest::TShownGrid sg(4, 4);
  sg.Grid->GotoCell(1, 1);
  auto* u = new TGridUnitEditBtn(sg.Grid);
  u->SetParent(sg.Grid);
  u->SetBounds(0, 0, 150, 22);
  u->Units()->SetCommaText(u"m,cm");
  u->SetTextAndUnit(u"5cm");
  u->SetFocus();
  Pump();
  PressKey(VK_RETURN);
  EXPECT_EQ(sg.Grid->Cells(1, 1), u"5cm");
  EXPECT_EQ(u->Text(), u"5");
  EXPECT_EQ(u->UnitID(), u"cm");
}

TEST(FileStringList, ReadsLineByLineAndBuildsLinesFromPieces) {
  TFileStringList l;
  EXPECT_TRUE(l.Eof());  // an empty list is at its end at once
  l.Write(u"a");
  l.Write(u"b");
  l.WriteLn(u"c");
  l.WriteLn(u"");
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.Strings(0), u"abc");
  EXPECT_EQ(l.Strings(1), u"");
  String s;
  EXPECT_FALSE(l.Eof());
  l.ReadLn(s);
  EXPECT_EQ(s, u"abc");
  l.ReadLn(s);
  EXPECT_EQ(s, u"");
  EXPECT_TRUE(l.Eof());
  EXPECT_ANY_THROW(l.ReadLn(s));  // past the end: the list's index error
  EXPECT_EQ(l.Count(), 2);        // reading leaves the list as it was
  // Reset rewinds and drops a line left unfinished.
  l.Write(u"pending");
  l.Reset();
  l.ReadLn(s);
  EXPECT_EQ(s, u"abc");
  l.WriteLn(u"d");
  EXPECT_EQ(l.Strings(2), u"d");
}

// Both kinds of edit button forget the control they hand the focus to when it is freed.
TEST(EditButtons, ForgetTheirFocusControlWhenItIsFreed) {
  auto* form = new TForm(Application);
  auto* spin = new TVadSpinButton(form);
  auto* button = new TVadEditButton(form);
  auto* target = new TEdit(form);
  spin->SetFocusControl(target);
  button->SetFocusControl(target);
  EXPECT_EQ(spin->FocusControl(), target);
  EXPECT_EQ(button->FocusControl(), target);
  TObject::Free(target);
  EXPECT_EQ(spin->FocusControl(), nullptr);
  EXPECT_EQ(button->FocusControl(), nullptr);
  // A control set and replaced no longer tells the button of its end.
  auto* first = new TEdit(form);
  auto* second = new TEdit(form);
  button->SetFocusControl(first);
  button->SetFocusControl(second);
  TObject::Free(first);
  EXPECT_EQ(button->FocusControl(), second);
  TObject::Free(form);
}

}  // namespace
