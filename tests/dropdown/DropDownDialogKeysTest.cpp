// The drop-down edit on a dialog, driven by real key presses in both reading orders: Enter
// presses the default button only without DefaultHandling, Esc presses the cancel button either
// way (with DefaultHandling only while there is an undo, which selects the value and forgets the
// change), the form's key preview sees them first, Esc that closes the popup is the popup's;
// the popup's hit test (nothing on its body, the size corner when sizeable); and the edit's
// other base behaviour: its least height, the button's glyph and caption, a press inside the
// selection, the selection on focus, the popup's wheel, and the enabled and read-only states
// reaching the button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dropdown/edit/DropDownDrawing.h"
#include "dropdown/edit/DropDownEdit.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/UserInput.h"

namespace dropdown_dialog_keys_tests {

const char* OrderName(TBiDiMode Mode) { return Mode == bdRightToLeft ? "right to left" : "left to right"; }

// A dialog: a drop-down edit, an OK button (default) and a Cancel button, in one reading order.
struct Dialog {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TAdvCustomDropDown* Edit = nullptr;
  TButton* Ok = nullptr;
  TButton* Cancel = nullptr;
  Integer OkClicks = 0, CancelClicks = 0;
  std::vector<Word> Previewed;
  Dialog(TBiDiMode Mode, bool DefaultHandling, bool KeyPreview = false) {
    Form->SetBounds(120, 120, 360, 160);
    Form->SetBiDiMode(Mode);
    Form->SetKeyPreview(KeyPreview);
    Form->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN || Key == VK_ESCAPE) Previewed.push_back(Key);
    };
    Edit = new TAdvCustomDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 22);
    Edit->SetDefaultHandling(DefaultHandling);
    Ok = new TButton(Form.get());
    Ok->SetParent(Form.get());
    Ok->SetBounds(20, 80, 90, 26);
    Ok->SetCaption(u"OK");
    Ok->SetDefault(true);
    Ok->OnClick = [this](TObject*) { ++OkClicks; };
    Cancel = new TButton(Form.get());
    Cancel->SetParent(Form.get());
    Cancel->SetBounds(130, 80, 90, 26);
    Cancel->SetCaption(u"Cancel");
    Cancel->SetCancel(true);
    Cancel->OnClick = [this](TObject*) { ++CancelClicks; };
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  void Press(Word Vk) {
    TestInput::PressKey(Vk);
    TestInput::Pump();
  }
};

struct KeyCase {
  bool DefaultHandling;
  Word Key;
  Integer Ok, Cancel;
};

TEST(DropDownDialogKeys, EnterReachesTheDialogOnlyWithoutDefaultHandlingAndEscEitherWay) {
  const KeyCase cases[] = {
      {false, VK_RETURN, 1, 0},
      {false, VK_ESCAPE, 0, 1},
      {true, VK_RETURN, 0, 0},
      {true, VK_ESCAPE, 0, 1},
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(OrderName(mode)) + (c.DefaultHandling ? ", default handling" : ", no default handling") +
                   (c.Key == VK_RETURN ? ", Enter" : ", Esc"));
      Dialog d(mode, c.DefaultHandling);
      d.Edit->SetText(u"value");
      d.Press(c.Key);
      EXPECT_EQ(d.OkClicks, c.Ok);
      EXPECT_EQ(d.CancelClicks, c.Cancel);
      // The edit keeps its value either way.
      EXPECT_EQ(d.Edit->Text(), u"value");
    }
}

TEST(DropDownDialogKeys, EnterThatClosesThePopupStaysTheEditsWithDefaultHandling) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Dialog d(mode, true);
    d.Edit->ShowDropDown();
    TestInput::Pump();
    ASSERT_TRUE(d.Edit->DroppedDown());
    d.Press(VK_RETURN);
    EXPECT_FALSE(d.Edit->DroppedDown());
    EXPECT_EQ(d.OkClicks, 0);
  }
}

TEST(DropDownDialogKeys, TheFormsPreviewSeesTheKeysFirst) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Dialog d(mode, false, true);
    d.Press(VK_RETURN);
    d.Press(VK_ESCAPE);
    EXPECT_EQ(d.Previewed, (std::vector<Word>{VK_RETURN, VK_ESCAPE}));
    // Enter still reaches the default button; Esc was the preview's to act on.
    EXPECT_EQ(d.OkClicks, 1);
    EXPECT_EQ(d.CancelClicks, 0);
  }
}

TEST(DropDownDialogKeys, EscWithAnUndoSelectsTheValueAndForgetsTheChange) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Dialog d(mode, true);
    d.Edit->SetText(u"abc");
    d.Edit->SetSelStart(3);
    d.Edit->SetSelLength(0);
    TestInput::TypeText(u"d");
    ASSERT_EQ(d.Edit->Text(), u"abcd");
    ASSERT_TRUE(d.Edit->IsModified());
    d.Press(VK_ESCAPE);
    EXPECT_EQ(d.Edit->SelStart(), 0);
    EXPECT_EQ(d.Edit->SelLength(), 4);
    EXPECT_FALSE(d.Edit->IsModified());
    // With DefaultHandling the dialog hears the Esc as well: its cancel button answers.
    EXPECT_EQ(d.CancelClicks, 1);
  }
}

TEST(DropDownDialogKeys, WithoutAnUndoEscLeavesTheSelectionAndTheDialog) {
  Dialog d(bdLeftToRight, true);
  d.Edit->SetCanUndo(false);
  d.Edit->SetText(u"abc");
  d.Edit->SetSelStart(1);
  d.Edit->SetSelLength(0);
  d.Press(VK_ESCAPE);
  EXPECT_EQ(d.Edit->SelStart(), 1);
  EXPECT_EQ(d.Edit->SelLength(), 0);
  EXPECT_EQ(d.CancelClicks, 0);
}

// The special-key query alone, as the platform asks it before a key goes to the edit: Esc with
// an undo selects the value, forgets the change and, with DefaultHandling, posts Esc down and up
// to the parent. Without DefaultHandling it posts nothing (the typed Esc goes on instead); the
// form's key preview keeps it out of the query's hands.
TEST(DropDownDialogKeys, TheSpecialKeyQueryPostsEscToTheParentWithDefaultHandling) {
  struct Case {
    bool DefaultHandling, CanUndo, KeyPreview;
    bool Selects;
    Integer CancelClicks;
  };
  const Case cases[] = {
      {true, true, false, true, 1},
      {false, true, false, true, 0},
      {true, false, false, false, 0},
      {true, true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.DefaultHandling ? "default handling" : "no default handling") +
                 (c.CanUndo ? ", undo" : ", no undo") + (c.KeyPreview ? ", key preview" : ""));
    Dialog d(bdRightToLeft, c.DefaultHandling, c.KeyPreview);
    d.Edit->SetCanUndo(c.CanUndo);
    d.Edit->SetText(u"abc");
    d.Edit->SetSelStart(1);
    d.Edit->SetSelLength(0);
    d.Edit->SetIsModified(true);
    EXPECT_EQ(d.Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);
    TestInput::Pump();
    EXPECT_EQ(d.Edit->SelLength(), c.Selects ? 3 : 0);
    EXPECT_EQ(d.Edit->IsModified(), !c.Selects);
    EXPECT_EQ(d.CancelClicks, c.CancelClicks);
  }
}

TEST(DropDownDialogKeys, EscThatClosesThePopupLeavesTheDialogOpen) {
  for (bool defaultHandling : {true, false}) {
    SCOPED_TRACE(defaultHandling ? "default handling" : "no default handling");
    Dialog d(bdRightToLeft, defaultHandling);
    d.Edit->SetText(u"abc");
    d.Edit->ShowDropDown();
    TestInput::Pump();
    ASSERT_TRUE(d.Edit->DroppedDown());
    d.Press(VK_ESCAPE);
    EXPECT_FALSE(d.Edit->DroppedDown());
    EXPECT_EQ(d.CancelClicks, 0);
  }
}

TEST(DropDownDialogKeys, TheEditWantsEscOnlyWhileItsPopupIsOpen) {
  Dialog d(bdLeftToRight, true);
  d.Edit->SetCanUndo(false);
  EXPECT_EQ(d.Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0);
  d.Edit->ShowDropDown();
  ASSERT_TRUE(d.Edit->DroppedDown());
  EXPECT_EQ(d.Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
  d.Edit->HideDropDown(true);
  // Enter and Esc come to the edit itself, as in a multi-line edit.
  EXPECT_NE(d.Edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}

TEST(DropDownDialogKeys, DefaultHandlingIsCopiedByAssign) {
  TForm form(nullptr);
  auto* a = new TAdvCustomDropDown(&form);
  auto* b = new TAdvCustomDropDown(&form);
  a->SetDefaultHandling(false);
  b->Assign(a);
  EXPECT_FALSE(b->DefaultHandling());
}

// ---- The popup's hit test ---------------------------------------------------------------------

// The popup's own surface takes no mouse input; a sizeable popup sizes from its bottom-right
// corner (the last nine pixels each way). Points are asked in screen coordinates, as the window
// system asks them.
TEST(DropDownPopup, TheHitTestFindsNothingOnTheBodyAndTheSizeCornerWhenSizeable) {
  struct Case {
    bool Sizeable;
    Integer FromRight, FromBottom;  // the point, from the popup's right and bottom edges
    LRESULT Hit;
  };
  const Case cases[] = {
      {true, 5, 5, HTBOTTOMRIGHT},  {true, 1, 1, HTBOTTOMRIGHT}, {true, 9, 9, HTBOTTOMRIGHT},
      {true, 10, 5, HTNOWHERE},     {true, 5, 10, HTNOWHERE},    {true, 60, 40, HTNOWHERE},
      {true, 5, 40, HTNOWHERE},     {false, 5, 5, HTNOWHERE},    {false, 60, 40, HTNOWHERE},
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 360, 200);
    form.SetBiDiMode(mode);
    auto* e = new TAdvCustomDropDown(&form);
    e->SetParent(&form);
    e->SetBounds(20, 20, 200, 22);
    e->SetDropDownHeight(120);
    TestInput::ShowAndActivate(&form);
    e->ShowDropDown();
    TestInput::Pump();
    ASSERT_TRUE(e->DroppedDown());
    TDropDownForm* popup = e->DropDownForm();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(OrderName(mode)) + (c.Sizeable ? ", sizeable " : ", fixed ") +
                   std::to_string(c.FromRight) + "," + std::to_string(c.FromBottom));
      popup->Sizeable = c.Sizeable;
      const TPoint at = popup->ClientToScreen(TPoint(popup->Width() - c.FromRight, popup->Height() - c.FromBottom));
      EXPECT_EQ(popup->Perform(WM_NCHITTEST, 0, MAKELPARAM(at.X, at.Y)), c.Hit);
    }
    e->HideDropDown(true);
  }
}

// ---- The rest of the base -------------------------------------------------------------------

struct Shown {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TAdvCustomDropDown* Edit = nullptr;
  explicit Shown(TBiDiMode Mode = bdLeftToRight) {
    Form->SetBounds(100, 100, 360, 200);
    Form->SetBiDiMode(Mode);
    Edit = new TAdvCustomDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 22);
    TestInput::ShowAndActivate(Form.get());
  }
};

TEST(DropDownBase, ALowEditGrowsToItsLeastHeight) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    const Integer least = s.Edit->GetMinHeight();
    ASSERT_GT(least, 8);
    s.Edit->SetHeight(6);
    EXPECT_EQ(s.Edit->Height(), least);
    s.Edit->SetHeight(least + 10);
    EXPECT_EQ(s.Edit->Height(), least + 10);
    // A larger font needs more.
    s.Edit->Font()->SetSize(20);
    EXPECT_GT(s.Edit->GetMinHeight(), least);
  }
}

TEST(DropDownBase, TheButtonTakesAGlyphAndACaption) {
  Shown s;
  EXPECT_EQ(s.Edit->GetDropDownButtonCaption(), u"");
  s.Edit->SetDropDownButtonCaption(u"...");
  EXPECT_EQ(s.Edit->GetDropDownButtonCaption(), u"...");
  EXPECT_EQ(s.Edit->Button()->SpeedButton()->Caption(), u"...");
  TBitmap glyph(12, 10);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 12, 10));
  s.Edit->SetDropDownButtonGlyph(&glyph);
  ASSERT_NE(s.Edit->DropDownButtonGlyph(), nullptr);
  EXPECT_EQ(s.Edit->DropDownButtonGlyph()->Width(), 12);
  // A copy: the caller's bitmap stays the caller's.
  EXPECT_NE(s.Edit->DropDownButtonGlyph(), &glyph);
  auto* other = new TAdvCustomDropDown(s.Form.get());
  other->Assign(s.Edit);
  EXPECT_EQ(other->GetDropDownButtonCaption(), u"...");
  EXPECT_EQ(other->DropDownButtonGlyph()->Width(), 12);
}

TEST(DropDownBase, APressInsideTheSelectionKeepsIt) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    s.Edit->SetText(u"abcdefgh");
    s.Edit->SetFocus();
    TestInput::Pump();
    s.Edit->SetSelStart(2);
    s.Edit->SetSelLength(4);
    // The point of a character inside the selection.
    const LRESULT at = SendMessage(s.Edit->Handle(), EM_POSFROMCHAR, 4, 0);
    const TPoint p(Integer(SHORT(LOWORD(at))) + 1, Integer(SHORT(HIWORD(at))) + 4);
    s.Edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    EXPECT_EQ(s.Edit->SelStart(), 2);
    EXPECT_EQ(s.Edit->SelLength(), 4);
    // The release puts the caret where it lands.
    s.Edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    EXPECT_EQ(s.Edit->SelLength(), 0);
    EXPECT_EQ(s.Edit->SelStart(), 4);
  }
}

TEST(DropDownBase, FocusSelectsTheWholeValueOrGoesBeforeTheDecimalSeparator) {
  struct Case {
    TDropDownEditType Type;
    bool AutoSelect;
    Integer SelStart, SelLength;
  };
  const String dec(1, DecimalSeparatorChar());
  const Case cases[] = {
      {etFloat, true, 0, 6},
      {etFloat, false, 3, 0},
      {etMoney, false, 3, 0},
      {etString, false, -1, 0},  // left where it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type) * 10 + int(c.AutoSelect));
    Shown s;
    auto* other = new TEdit(s.Form.get());
    other->SetParent(s.Form.get());
    other->SetBounds(20, 60, 100, 22);
    other->SetFocus();
    TestInput::Pump();
    s.Edit->SetEditType(c.Type);
    s.Edit->SetAutoSelect(c.AutoSelect);
    s.Edit->SetEditText(u"123" + dec + u"45");
    s.Edit->SetSelStart(5);
    s.Edit->SetSelLength(0);
    s.Edit->SetFocus();
    TestInput::Pump();
    EXPECT_EQ(s.Edit->SelStart(), c.SelStart < 0 ? 5 : c.SelStart);
    EXPECT_EQ(s.Edit->SelLength(), c.SelLength);
  }
}

// Counts the wheel steps the base hands to the editors.
class WheelCounter : public TAdvCustomDropDown {
 public:
  using TAdvCustomDropDown::TAdvCustomDropDown;
  Integer Down = 0, Up = 0;

 protected:
  void DoWheelDown() override { ++Down; }
  void DoWheelUp() override { ++Up; }
};

TEST(DropDownBase, ThePopupsWheelStepsLikeTheEdits) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* e = new WheelCounter(&form);
  e->SetParent(&form);
  TestInput::ShowAndActivate(&form);
  e->ShowDropDown();
  ASSERT_TRUE(e->DroppedDown());
  bool handled = false;
  ASSERT_TRUE(e->DropDownForm()->OnMouseWheelDown);
  e->DropDownForm()->OnMouseWheelDown(e->DropDownForm(), TShiftState(), TPoint(5, 5), handled);
  e->DropDownForm()->OnMouseWheelUp(e->DropDownForm(), TShiftState(), TPoint(5, 5), handled);
  e->DropDownForm()->OnMouseWheelUp(e->DropDownForm(), TShiftState(), TPoint(5, 5), handled);
  EXPECT_EQ(e->Down, 1);
  EXPECT_EQ(e->Up, 2);
  e->HideDropDown(true);
}

TEST(DropDownBase, EnabledAndReadOnlyReachTheButton) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    TDropDownEditButton* b = s.Edit->Button();
    s.Edit->SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->SpeedButton()->Enabled());
    s.Edit->SetEnabled(true);
    EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(b->SpeedButton()->Enabled());
    // A read-only edit disables its arrow at the next painting.
    s.Edit->SetReadOnly(true);
    TestInput::Pump();
    s.Edit->Repaint();
    EXPECT_FALSE(b->SpeedButton()->Enabled());
    s.Edit->SetReadOnly(false);
    TestInput::Pump();
    s.Edit->Repaint();
    EXPECT_TRUE(b->SpeedButton()->Enabled());
  }
}

TEST(DropDownBase, TheArrowButtonKeepsItsWidthAndTheInnerButtonFillsIt) {
  Shown s;
  TDropDownEditButton* b = s.Edit->Button();
  b->SetBounds(0, 0, 40, 18);
  EXPECT_EQ(b->Width(), b->ButtonWidth());
  EXPECT_EQ(b->SpeedButton()->Width(), b->ButtonWidth());
  EXPECT_EQ(b->SpeedButton()->Height(), 18);
  s.Edit->SetDropDownButtonWidth(21);
  EXPECT_EQ(b->Width(), 21);
  EXPECT_EQ(b->SpeedButton()->Width(), 21);
}

TEST(DropDownBase, TheReleaseOfAPressOnTheArrowOpensThePopup) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    TAdvDropDownSpeedButton* arrow = s.Edit->Button()->SpeedButton();
    TestInput::ClickAt(arrow, TPoint(arrow->Width() / 2, arrow->Height() / 2));
    TestInput::Pump();
    EXPECT_TRUE(s.Edit->DroppedDown());
    s.Edit->HideDropDown(true);
  }
}

}  // namespace dropdown_dialog_keys_tests
