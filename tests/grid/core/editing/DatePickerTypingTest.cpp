// Digits typed into the date editor of a cell: a field the user has started typing is taken
// when the edit ends, even before the field is full.
#include "grid/core/editing/DatePickers.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class DatePickerTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 4, 5);
    Grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateEdit; };
    Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
      Grid->DateTimePicker()->SetFormat(u"dd/MM/yyyy");
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
};

}  // namespace

TEST_F(DatePickerTyping, APartlyTypedFieldIsStoredWhenTheEditEnds) {
  struct Case {
    const char* Name;
    String Cell;
    bool F2;                 // open with F2 first, else the first digit opens the editor
    std::vector<Word> Walk;  // keys pressed after opening, before typing
    String Typed;
    Word Leave;  // Enter or Tab
    String Stored;
  };
  const std::vector<Case> cases = {
      {"day, F2, Enter", u"06/05/2024", true, {}, u"1", VK_RETURN, u"01/05/2024"},
      {"day, F2, Tab", u"06/05/2024", true, {}, u"2", VK_TAB, u"02/05/2024"},
      {"month, F2, Enter", u"06/05/2024", true, {VK_RIGHT}, u"1", VK_RETURN, u"06/01/2024"},
      {"full day then partial month", u"06/05/2024", true, {}, u"151", VK_RETURN, u"15/01/2024"},
      {"day typed on arrival", u"06/05/2024", false, {}, u"3", VK_RETURN, u"03/05/2024"},
      {"day typed on arrival, Tab", u"06/05/2024", false, {}, u"1", VK_TAB, u"01/05/2024"},
  };
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->GotoCell(1, 1);
    Grid->SetCells(1, 1, c.Cell);
    Grid->SetFocus();
    Pump();
    if (c.F2) {
      PressKey(VK_F2);
      Pump(2);
      ASSERT_TRUE(Grid->DateTimePicker()->Focused());
    }
    for (Word k : c.Walk) PressKey(k);
    for (Char ch : c.Typed) TypeText(String(1, ch));
    Pump(2);
    ASSERT_TRUE(Grid->DateTimePicker()->Focused());
    PressKey(c.Leave);
    Pump(2);
    EXPECT_EQ(U8(Grid->Cells(1, 1)), U8(c.Stored));
    if (Grid->EditMode()) PressKey(VK_ESCAPE);
    Pump();
  }
}
