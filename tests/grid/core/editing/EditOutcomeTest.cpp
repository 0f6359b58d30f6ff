// What an edit leaves in the cell, driven by keys: Escape gives back the text the cell had before
// the edit (also over a spin edit that cannot read it), Enter on a date picker that could not
// read its cell keeps the text, and the special editors read Persian digits and the locale's
// decimal separator.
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
