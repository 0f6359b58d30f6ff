// What an edit leaves in the cell, driven by keys: Escape gives back the text the cell had before
// the edit (also over a spin edit that cannot read it, and after a refused value was corrected),
// Enter on a date picker that could not read its cell keeps the text, the special editors read
// Persian digits and the locale's decimal separator, the events after a validation see the stored
// value, OnEditCellDone names the real column, F2 on a covered cell of a block edits the block
// (with its special editor too, storing nothing), a spin opened on a value or date outside its
// range leaves it as it is, and a value refused on a click keeps the cursor for Escape.
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class EditOutcome : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 5, 6);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) { e = Kind; };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override {
    FormatSettings = Saved;
    TObject::Free(Form);
  }
  void OpenAt(Integer ACol, Integer ARow) {
    Grid->GotoCell(ACol, ARow);
    Grid->SetFocus();
    Pump();
    PressKey(VK_F2);
    Pump(2);
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edNormal;
  TFormatSettings Saved = FormatSettings;
};

}  // namespace

TEST_F(EditOutcome, EscapeOverASpinEditLeavesTheCellsTextAsItWas) {
  struct Case {
    TEditorType Kind;
    String Cell;
    Word Step;  // a key the user presses in the spin edit before Escape (0: none)
  };
  const std::vector<Case> cases = {
      {edFloatSpinEdit, u"1,234.50", 0},  {edFloatSpinEdit, u"بیست", VK_PRIOR}, {edDateSpinEdit, u"n/a", 0},
      {edDateSpinEdit, u"n/a", VK_PRIOR}, {edSpinEdit, u"12 عدد", VK_PRIOR},    {edFloatSpinEdit, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " " + U8(c.Cell));
    Kind = c.Kind;
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->SpinEdit()->Focused());
    if (c.Step) PressKey(c.Step);
    PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
    // The next edit starts from that text too.
    EXPECT_EQ(Grid->OriginalCellValue(), c.Cell);
  }
  // Leaving by Enter stores the spin's value as before.
  Kind = edFloatSpinEdit;
  Grid->SetCells(1, 2, u"7");
  OpenAt(1, 2);
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 2), Format(Grid->FloatFormat(), {7.0}));
}

TEST_F(EditOutcome, EnterOnADatePickerThatCouldNotReadTheCellKeepsTheText) {
  struct Case {
    TEditorType Kind;
    String Cell;
  };
  const std::vector<Case> cases = {
      {edDateEdit, u"1403/02/31"},
      {edDateEditUpDown, u"1403/02/31"},
      {edDateEdit, u"فردا"},
      {edDateTimeEdit, u"1403/02/31 25:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " " + U8(c.Cell));
    Kind = c.Kind;
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->EditMode());
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
  }
  // A date the user steps to is written.
  Kind = edDateEdit;
  Grid->SetCells(1, 2, u"1403/02/31");
  OpenAt(1, 2);
  TGridDatePicker* p = Grid->DateTimePicker();
  PressKey(VK_UP);
  const String chosen = p->CellText();
  EXPECT_FALSE(chosen.empty());
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 2), chosen);
}

TEST_F(EditOutcome, DatesInPersianAndArabicIndicDigitsOpenOnTheirDay) {
  const TDateTime day = EncodeDate(2024, 2, 15);
  struct Case {
    TEditorType Kind;
    String Cell;
  };
  const std::vector<Case> cases = {
      {edDateSpinEdit, u"۲۰۲۴/۰۲/۱۵"},
      {edDateSpinEdit, u"٢٠٢٤/٠٢/١٥"},
      {edDateEdit, u"۲۰۲۴/۰۲/۱۵"},
      {edDateEdit, u"٢٠٢٤/٠٢/١٥"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " " + U8(c.Cell));
    Kind = c.Kind;
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->EditMode());
    if (c.Kind == edDateSpinEdit) EXPECT_EQ(DateToStr(Grid->SpinEdit()->DateValue()), DateToStr(day));
    else EXPECT_EQ(DateToStr(Grid->DateTimePicker()->Date()), DateToStr(day));
    PressKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
  }
}

TEST_F(EditOutcome, AFloatSpinReadsTheCellWithTheLocalesSeparators) {
  struct Case {
    Char Decimal, Thousands;
    String Cell;
    double Value;
  };
  const std::vector<Case> cases = {
      {u',', u'.', u"42,5", 42.5},   {u',', u'.', u"۴۲,۵", 42.5}, {u'/', u',', u"12/75", 12.75},
      {u'/', u',', u"۱۲/۷۵", 12.75}, {u'.', u',', u"42.5", 42.5},
  };
  Kind = edFloatSpinEdit;
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Cell));
    FormatSettings.DecimalSeparator = c.Decimal;
    FormatSettings.ThousandSeparator = c.Thousands;
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->SpinEdit()->Focused());
    EXPECT_DOUBLE_EQ(Grid->SpinEdit()->FloatValue(), c.Value);
    PressKey(VK_ESCAPE);
    Pump();
  }
}

TEST_F(EditOutcome, EscapeAfterACorrectedRefusalGivesBackTheTextBeforeTheEdit) {
  Grid->OnCellValidate = [](TObject*, Integer, Integer, String& v, bool& valid) {
    if (v == u"bad") {
      valid = false;
      v = u"fixed";
    }
  };
  for (TEditorType k : {edNormal, edEditBtn}) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), k)));
    Kind = k;
    Grid->SetCells(1, 1, u"orig");
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->EditMode());
    PressKey(VK_END);
    for (int i = 0; i < 4; ++i) PressKey(VK_BACK);
    TypeText(u"bad");
    PressKey(VK_RETURN);
    Pump();
    ASSERT_EQ(Grid->Col(), 1);
    ASSERT_EQ(Grid->Cells(1, 1), u"fixed");
    PressKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), u"orig");
    EXPECT_FALSE(Grid->EditMode());
  }
}

TEST_F(EditOutcome, TheFooterAndOnCellsChangedSeeTheStoredValue) {
  Grid->FloatingFooter()->SetVisible(true);
  Grid->SetColumnCalc(1, acSUM);
  Grid->SetCells(1, 2, u"1");
  Grid->OnCellValidate = [](TObject*, Integer, Integer, String& v, bool&) { v = v + u"0"; };
  // Enter ends the edit (an editor opened on the next cell would take the next typing).
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  std::vector<String> seen;
  Grid->OnCellsChanged = [&](TObject*, TRect r) { seen.push_back(Grid->Cells(r.Left, r.Top)); };
  struct Case {
    TEditorType Kind;
    String Typed, Stored, Footer;
  };
  const std::vector<Case> cases = {
      {edNormal, u"5", u"50", u"51.00"},
      {edEditBtn, u"7", u"70", u"71.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)));
    Kind = c.Kind;
    seen.clear();
    Grid->SetCells(1, 1, u"");
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->EditMode());
    TypeText(c.Typed);
    Pump();
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Stored);
    EXPECT_EQ(seen, std::vector<String>{c.Stored});
    EXPECT_EQ(Grid->GridCells(1, Grid->RowCount() - 1), c.Footer);
  }
}

TEST_F(EditOutcome, OnEditCellDoneNamesTheRealColumn) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 320, 100, 24);
  std::vector<std::pair<Integer, Integer>> done;
  Grid->OnEditCellDone = [&](TObject*, Integer c, Integer r) { done.push_back({c, r}); };
  // Display column 2 is real column 3 with real column 1 hidden.
  Grid->SetCells(3, 2, u"x");
  Grid->HideColumn(1);
  for (TEditorType k : {edNormal, edEditBtn}) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), k)));
    Kind = k;
    done.clear();
    OpenAt(2, 2);
    ASSERT_TRUE(Grid->EditMode());
    TypeText(u"y");
    other->SetFocus();
    Pump(3);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), (std::pair<Integer, Integer>{3, 2}));
  }
}

TEST_F(EditOutcome, F2OnACoveredCellEditsTheBlocksOwnCell) {
  {
    TGridOptions o = Grid->Options();
    o.Include(goRangeSelect);
    Grid->SetOptions(o);
  }
  std::vector<std::pair<Integer, String>> validated;
  Grid->OnCellValidate = [&](TObject*, Integer c, Integer, String& v, bool&) { validated.push_back({c, v}); };
  Grid->MergeCells(1, 2, 2, 1);
  Grid->SetCells(1, 2, u"block");
  // The cursor on the covered half of the block.
  auto openCovered = [&] {
    Grid->FocusCell(2, 2);
    Grid->SetFocus();
    Pump();
    ASSERT_EQ(Grid->Col(), 2);
    PressKey(VK_F2);
    Pump(2);
    ASSERT_TRUE(Grid->EditorMode());
    ASSERT_NE(Grid->NormalEdit(), nullptr);
    EXPECT_EQ(Grid->NormalEdit()->Text(), u"block");
  };
  openCovered();
  // Nothing typed: nothing to validate, nothing written.
  PressKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(validated.empty());
  EXPECT_EQ(Grid->GridCells(1, 2), u"block");
  EXPECT_EQ(Grid->GridCells(2, 2), u"");
  // A new text is the block's.
  openCovered();
  PressKey(VK_END);
  TypeText(u"!");
  PressKey(VK_RETURN);
  Pump();
  ASSERT_EQ(validated.size(), 1u);
  EXPECT_EQ(validated[0].first, 1);
  EXPECT_EQ(validated[0].second, u"block!");
  EXPECT_EQ(Grid->GridCells(1, 2), u"block!");
}

TEST_F(EditOutcome, ASpinKeepsACellValueOutsideItsRange) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 320, 100, 24);
  struct Case {
    TEditorType Kind;
    String Cell, Stored;
    bool ByEnter;  // else the focus goes to another control
  };
  const String f = Grid->FloatFormat();
  const std::vector<Case> cases = {
      {edSpinEdit, u"1234", u"1234", true},
      {edSpinEdit, u"-5", u"-5", true},
      {edFloatSpinEdit, u"1,234.50", Format(f, {1234.5}), true},
      {edFloatSpinEdit, u"-0.75", Format(f, {-0.75}), true},
      {edSpinEdit, u"1234", u"1234", false},
      {edFloatSpinEdit, u"1,234.50", Format(f, {1234.5}), false},
  };
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " " + U8(c.Cell) +
                 (c.ByEnter ? " Enter" : " focus away"));
    Kind = c.Kind;
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->SpinEdit()->Focused());
    // The editor shows the cell's value, not the range's bound.
    if (c.Kind == edSpinEdit) EXPECT_EQ(IntToStr(Grid->SpinEdit()->Value()), c.Stored);
    else EXPECT_EQ(Format(f, {Grid->SpinEdit()->FloatValue()}), c.Stored);
    if (c.ByEnter) PressKey(VK_RETURN);
    else other->SetFocus();
    Pump(2);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 1), c.Stored);
  }
}

// Once the spin's value is stored and the editor closed, nothing the closing does to the
// hidden spin reaches OnEditChange: the last change reported is the user's own.
TEST_F(EditOutcome, AClosedSpinReportsNoChangeAfterItsValueIsStored) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 320, 100, 24);
  std::vector<String> changes;
  Grid->OnEditChange = [&](TObject*, Integer, Integer, const String& v) { changes.push_back(v); };
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
    Grid->SpinEdit()->SetMinValue(0);
    Grid->SpinEdit()->SetMaxValue(100);
  };
  struct Case {
    String Cell, Typed, Stored;
    bool ByEnter;  // else the focus goes to another control
  };
  const std::vector<Case> cases = {
      {u"5", u"500", u"500", true},
      {u"5", u"500", u"500", false},
      {u"1234", u"", u"1234", true},
      {u"1234", u"", u"1234", false},
  };
  Kind = edSpinEdit;
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Cell) + " typed " + U8(c.Typed) + (c.ByEnter ? " Enter" : " focus away"));
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->SpinEdit()->Focused());
    if (!c.Typed.empty()) {
      Grid->SpinEdit()->SelectAll();
      TypeText(c.Typed);
      Pump();
    }
    changes.clear();
    if (c.ByEnter) PressKey(VK_RETURN);
    else other->SetFocus();
    Pump(2);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(U8(Grid->Cells(1, 1)), U8(c.Stored));
    for (const String& v : changes) EXPECT_EQ(U8(v), U8(c.Stored));
    Grid->SetFocus();
    Pump();
  }
}

TEST_F(EditOutcome, F2OnACoveredCellOpensTheBlocksSpecialEditorAndStoresNothing) {
  {
    TGridOptions o = Grid->Options();
    o.Include(goRangeSelect);
    Grid->SetOptions(o);
  }
  Grid->MergeCells(1, 2, 2, 1);
  struct Case {
    TEditorType Kind;
    String Cell;
  };
  const std::vector<Case> cases = {
      {edSpinEdit, u"n/a"}, {edDateSpinEdit, u"soon"}, {edFloatSpinEdit, u"1,234.50"},
      {edEditBtn, u"5"},    {edComboEdit, u"5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " " + U8(c.Cell));
    Kind = c.Kind;
    Grid->SetCells(1, 2, c.Cell);
    Grid->FocusCell(2, 2);
    Grid->SetFocus();
    Pump();
    ASSERT_EQ(Grid->Col(), 2);
    PressKey(VK_F2);
    Pump(2);
    // One F2: the block's editor is open and the cell still holds its own text.
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->GridCells(1, 2), c.Cell);
    TWinControl* focused = FindControl(GetFocus());
    EXPECT_TRUE(focused && focused != Grid && focused->Visible());
    PressKey(VK_ESCAPE);
    Pump(2);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->GridCells(1, 2), c.Cell);
    EXPECT_EQ(Grid->GridCells(2, 2), u"");
  }
}

TEST_F(EditOutcome, ARefusalOnAClickKeepsTheCursorAndEscapeGivesBackTheTextBeforeTheEdit) {
  Grid->OnCellValidate = [](TObject*, Integer, Integer, String& v, bool& valid) {
    if (v == u"no" || v == u"7") valid = false;
    if (v == u"bad") {
      valid = false;
      v = u"fixed";
    }
  };
  struct Case {
    TEditorType Kind;
    String Cell, Typed, Shown;  // Shown: the cell while the refused edit goes on
  };
  const std::vector<Case> cases = {
      {edNormal, u"orig", u"no", u"orig"},  {edNormal, u"orig", u"bad", u"fixed"},
      {edEditBtn, u"orig", u"no", u"orig"}, {edEditBtn, u"orig", u"bad", u"fixed"},
      {edSpinEdit, u"5", u"7", u"5"},
  };
  Grid->SetCells(3, 5, u"target");
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " " + U8(c.Typed));
    Kind = c.Kind;
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->EditMode());
    PressKey(VK_END);
    for (int i = 0; i < 4; ++i) PressKey(VK_BACK);
    TypeText(c.Typed);
    const TRect r = Grid->CellRect(3, 5);
    TestInput::ClickAt(Grid, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Pump(2);
    // Refused: the cursor stays with the editor open, as after Enter.
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 1), c.Shown);
    EXPECT_EQ(Grid->Cells(3, 5), u"target");
    PressKey(VK_ESCAPE);
    Pump(2);
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
    EXPECT_EQ(Grid->Cells(3, 5), u"target");
    Grid->HideInplaceEdit();
    Pump();
  }
}

TEST_F(EditOutcome, ADateSpinKeepsACellDateOutsideItsRange) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 320, 100, 24);
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
    Grid->SpinEdit()->SetMinDateValue(EncodeDate(2024, 1, 1));
    Grid->SpinEdit()->SetMaxDateValue(EncodeDate(2024, 12, 31));
  };
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  Kind = edDateSpinEdit;
  enum Way { ByEnter, ByFocusAway, ByClick };
  const String early = DateToStr(EncodeDate(2020, 5, 5)), late = DateToStr(EncodeDate(2030, 2, 3));
  for (const String& cell : {early, late}) {
    for (Way way : {ByEnter, ByFocusAway, ByClick}) {
      SCOPED_TRACE(U8(cell) + " way " + std::to_string(int(way)));
      Grid->SetCells(1, 1, cell);
      OpenAt(1, 1);
      ASSERT_TRUE(Grid->SpinEdit()->Focused());
      EXPECT_EQ(Grid->SpinEdit()->Text(), cell);
      if (way == ByEnter) {
        PressKey(VK_RETURN);
      } else if (way == ByFocusAway) {
        other->SetFocus();
      } else {
        const TRect r = Grid->CellRect(3, 4);
        TestInput::ClickAt(Grid, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      }
      Pump(2);
      EXPECT_FALSE(Grid->EditMode());
      EXPECT_EQ(Grid->Cells(1, 1), cell);
    }
  }
  // A step still lands inside the range.
  Grid->SetCells(1, 1, DateToStr(EncodeDate(2024, 12, 31)));
  OpenAt(1, 1);
  ASSERT_TRUE(Grid->SpinEdit()->Focused());
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_EQ(Grid->Cells(1, 1), DateToStr(EncodeDate(2024, 12, 31)));
}
