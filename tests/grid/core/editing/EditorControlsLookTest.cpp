// The editor controls on a Persian right-to-left form, classic and themed (through the visual-
// style table, or a table that cannot draw), rendered to PNG files in the test output to look
// at; the buttons must sit at the left end.
#include <gtest/gtest.h>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/input/SearchControls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace {

using GridTest::Pump;
using GridAttachedLabel::lpRightCenter;

// The constructor builds and shows the whole form, so a finished object is ready to be checked and
// rendered. Only the controls the test may reach for have a field; the others stay reachable
// through the form alone.
struct TLookForm {
  TForm* Form = nullptr;
  TVadSpinEdit* Number = nullptr;
  TVadEditBtn* Edit = nullptr;
  TVadUnitEditBtn* Length = nullptr;
  TVadDateTimePicker* Due = nullptr;
  TDorUvovUzorOderiz* Moment = nullptr;
  TVadComboBox* Unit = nullptr;
  TVurAzurButton* Find = nullptr;
  TDedIzodiVor* MatchCase = nullptr;

  // Themed switches the style flags and some button colours, nothing in the layout, so the two
  // pictures can be compared row by row. Each row starts at top: the first at 12, the second at
  // 46, the twelfth and last at 12 + 11 * 34 = 386.
  explicit TLookForm(bool Themed) {
    Form = new TForm(Application);
    Form->SetBiDiMode(bdRightToLeft);
    Form->SetCaption(u"\u0648\u06CC\u0631\u0627\u06CC\u0634\u06AF\u0631\u0647\u0627");
    Form->SetBounds(20, 20, 460, 700);
    Integer top = 12;
    // Reads top but does not move it, so the caption of a row has to be made before top goes on to
    // the next row.
    auto label = [&](const String& Text) {
      auto* l = new TLabel(Form);
      l->SetParent(Form);
      l->SetCaption(Text);
      l->SetBounds(10, top + 4, 110, 18);  // a right-to-left form mirrors: the label goes right
    };
    // The only helper that moves top. Rows laid out without it must add the 34 themselves, or the
    // next control lands on top of them.
    auto place = [&](TControl* C) {
      C->SetParent(Form);
      C->SetBounds(130, top, 170, 24);
      top += 34;
    };
    label(u"\u062A\u0639\u062F\u0627\u062F");
    Number = new TVadSpinEdit(Form);
    Number->SetIsWinXP(Themed);
    place(Number);
    Number->SetText(u"\u06F1\u06F2");  // shown as typed by the program
    label(u"\u0645\u0628\u0644\u063A");
    auto* amount = new TVadSpinEdit(Form);
    amount->SetSpinType(sptFloat);
    amount->SetPrecision(2);
    amount->SetMaxFloatValue(100000);
    amount->SetIsWinXP(Themed);
    place(amount);
    amount->SetFloatValue(1250.5);
    label(u"\u062A\u0627\u0631\u06CC\u062E");
    auto* day = new TVadSpinEdit(Form);
    day->SetSpinType(sptDate);
    day->SetIsWinXP(Themed);
    place(day);
    // 29 February exists here because 2024 is a leap year; with 2023 EncodeDate would have no such
    // date to encode.
    day->SetDateValue(EncodeDate(2024, 2, 29));
    label(u"\u0633\u0627\u0639\u062A");
    auto* time = new TVadSpinEdit(Form);
    time->SetSpinType(sptTime);
    time->SetIsWinXP(Themed);
    place(time);
    time->SetTimeValue(EncodeTime(23, 30, 0, 0));
    label(u"\u0634\u0631\u062D");
    Edit = new TVadEditBtn(Form);
    Edit->SetIsWinXP(Themed);
    Edit->SetButtonCaption(u"...");
    place(Edit);
    Edit->SetText(u"\u06A9\u0627\u0644\u0627\u06CC \u0646\u0645\u0648\u0646\u0647");
    label(u"\u0637\u0648\u0644");
    Length = new TVadUnitEditBtn(Form);
    Length->SetIsWinXP(Themed);
    Length->SetUnitSpace(48);
    Length->Units()->SetCommaText(u"\u0645\u062A\u0631,\u0633\u0627\u0646\u062A\u06CC\u200C\u0645\u062A\u0631");
    place(Length);
    // Number and unit go in as one string: one digit, then the second entry of Units letter for
    // letter, joiner included. The test expects UnitID to give back exactly that entry, so the
    // three spellings must change together.
    Length->SetTextAndUnit(u"\u06F5\u0633\u0627\u0646\u062A\u06CC\u200C\u0645\u062A\u0631");
    // The combined picker and the combo carry their own captions, beside them on the right.
    Moment = new TDorUvovUzorOderiz(Form);
    Moment->SetFormat(u"yyyy/MM/dd");
    Moment->SetTimeFormat(u"HH:mm");
    Moment->SetParent(Form);
    Moment->SetBounds(130, top, 220, 24);
    Moment->SetLabelCaption(u"\u0632\u0645\u0627\u0646");
    Moment->SetLabelPosition(lpRightCenter);
    // A date counts whole days and a time is a fraction of a day, so the sum holds both: 23:45
    // adds 1425 / 1440, about 0.9896.
    Moment->SetDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 45, 0, 0));
    top += 34;
    Unit = new TVadComboBox(Form);
    Unit->SetParent(Form);
    Unit->SetBounds(130, top, 170, 24);
    Unit->Items()->SetCommaText(u"\u0639\u062F\u062F,\u0645\u062A\u0631,\u06A9\u06CC\u0644\u0648");
    // Counted from zero, so this picks the second of the three entries; the list has to be filled
    // first.
    Unit->SetItemIndex(1);
    Unit->SetLabelCaption(u"\u0648\u0627\u062D\u062F");
    Unit->SetLabelPosition(lpRightCenter);
    Unit->SetFlat(true);
    if (Themed) Unit->SetButtonColor(TColor(0xF0D9C8));
    top += 34;
    auto* flat = new TVadComboBox(Form);
    flat->SetParent(Form);
    flat->SetBounds(130, top, 170, 24);
    flat->Items()->SetCommaText(u"\u0646\u0642\u062F,\u0686\u06A9");
    flat->SetItemIndex(0);
    flat->SetBorderColor(TColor(0x9C6B3C));
    label(u"\u067E\u0631\u062F\u0627\u062E\u062A");
    top += 34;
    Find = new TVurAzurButton(Form);
    Find->SetParent(Form);
    Find->SetBounds(130, top, 110, 24);
    Find->SetCaption(u"\u062C\u0633\u062A\u062C\u0648");
    // The two flags are opposites, so each pass draws a different kind of button: flat in the
    // classic one, styled in the themed one.
    Find->SetFlat(!Themed);
    Find->SetAutoXPStyle(Themed);
    Find->SetDropDownButton(true);
    auto* toggle = new TVurAzurButton(Form);
    toggle->SetParent(Form);
    // Shares the row with Find, which ends at 130 + 110 = 240; top therefore moves on only after
    // both are placed.
    toggle->SetBounds(250, top, 60, 24);
    toggle->SetCaption(u"\u0647\u0645\u0647");
    toggle->SetStyle(tasCheck);
    toggle->SetDown(true);
    top += 34;
    MatchCase = new TDedIzodiVor(Form);
    MatchCase->SetParent(Form);
    MatchCase->SetBounds(130, top, 170, 22);
    MatchCase->SetCaption(u"\u062D\u0633\u0627\u0633 \u0628\u0647 \u062D\u0631\u0648\u0641");
    MatchCase->SetAlignment(taRightJustify);
    MatchCase->SetChecked(true);
    top += 34;
    label(u"\u0633\u0631\u0631\u0633\u06CC\u062F");
    Due = new TVadDateTimePicker(Form);
    Due->SetShowCheckbox(true);
    if (Themed) Due->SetButtonColor(TColor(0xF0D9C8));
    place(Due);
    Due->SetDateTime(EncodeDate(2024, 3, 20));
    // Shown only when every control is in place. The focus and the field choice follow, since a
    // window that is not visible cannot take the focus.
    TestInput::ShowAndActivate(Form);
    Due->SetFocus();
    Due->SetFieldIndex(2);
    Pump();
  }
  // Every control was created with Form as its owner, so freeing the form frees them too and all
  // the pointers held here end with it.
  ~TLookForm() { TObject::Free(Form); }

  // Draws the form as it stands at the call, an open list or a focus included, into a new bitmap
  // that the caller owns.
  std::unique_ptr<TBitmap> Render() {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(Form->ClientWidth(), Form->ClientHeight());
    b->Canvas()->Brush()->SetColor(clBtnFace);
    // A new bitmap has no background of its own; the fill gives a known colour to whatever the
    // form leaves unpainted.
    b->Canvas()->FillRect(TRect(0, 0, Form->ClientWidth(), Form->ClientHeight()));
    Pump();
    Form->PaintTo(b->Canvas(), 0, 0);
    return b;
  }
};

TEST(EditorControlsLook, PersianRightToLeftFormClassicAndThemed) {
  // Both tables are declared outside the loop because the installed one is used through a pointer
  // and must outlive each pass.
  TDesktopThemeCalls desktop;
  TEmptyThemeCalls none;
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    // Installed before the form is built and, as locals go in reverse order, removed after the
    // form is gone. The cast gives both branches of the conditional a common type.
    TInstalledThemeCalls installed(themed ? static_cast<TThemeCalls*>(&desktop) : &none);
    TLookForm f(themed);
    // The captions stand on the right of their controls, where a Persian reader starts.
    ASSERT_NE(f.Moment->PickerLabel(), nullptr);
    EXPECT_GE(f.Moment->PickerLabel()->Left(), f.Moment->Left() + f.Moment->Width());
    EXPECT_GE(f.Unit->ComboLabel()->Left(), f.Unit->Left() + f.Unit->Width());
    // The time sits beside the button at the left end.
    ASSERT_NE(f.Moment->TimePicker(), nullptr);
    EXPECT_LT(f.Moment->TimePicker()->Left(), f.Moment->Width() / 2);
    // The left-end checks below mean something only in a mirrored edit. A failed ASSERT leaves the
    // whole test, so a classic failure also skips the themed pass; the destructors still run.
    ASSERT_TRUE(f.Number->UseRightToLeftAlignment());
    // The buttons sit at the left end of their edits, inside the frame.
    EXPECT_LE(f.Number->Button()->Left(), 5);
    EXPECT_LE(f.Edit->Button()->Left(), 5);
    EXPECT_EQ(f.Length->UnitID(), u"\u0633\u0627\u0646\u062A\u06CC\u200C\u0645\u062A\u0631");
    // Typed Persian digits went in as ASCII digits.
    f.Number->SetFocus();
    // The text set by the constructor is selected so that typing replaces it; otherwise the old
    // digits would join the new ones and the value would not be 42.
    f.Number->SelectAll();
    TestInput::TypeText(u"\u06F4\u06F2");
    EXPECT_EQ(f.Number->Value(), 42);
    f.Due->SetFocus();
    TestInput::PressKey(VK_F4);
    ASSERT_TRUE(f.Due->DroppedDown());
    // Rendered between F4 and Escape, while the picker is dropped down.
    std::unique_ptr<TBitmap> b = f.Render();
    // The pass is part of the name, giving editors-rtl-classic.png and editors-rtl-themed.png, so
    // the second does not overwrite the first. Nothing is compared with a stored picture here.
    GoldenImage::SaveBitmapPng(b.get(), TestSupport::OutputPath(std::string("grid/core/editors-rtl-") +
                                                               (themed ? "themed" : "classic") + ".png"));
    TestInput::PressKey(VK_ESCAPE);
  }
}

}  // namespace
