// Keys typed in the time half of the date-and-time editor, on a form with a default and a cancel
// button: Enter, Esc and End end the edit through the grid as they do in the date half, and
// press neither button.
#include "grid/core/editing/DatePickers.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(DateTimeTimeHalfKeys, EnterEscAndEndLeaveTheCellThroughTheGrid) {
  struct Case {
    const char* Name;
    Word Key;
    String Stored;  // the cell afterwards, the hour typed as 1
    Integer Col;    // where the cursor is afterwards
  };
  const Case cases[] = {
      {"Enter", VK_RETURN, u"2024/02/28 01:30", 3},
      {"Esc", VK_ESCAPE, u"2024/02/28 10:30", 2},
      {"End", VK_END, u"2024/02/28 01:30", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = nullptr;
    TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
    grid->SetBounds(0, 0, 600, 240);
    int okClicks = 0, cancelClicks = 0;
    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(300, 260, 80, 24);
    ok->SetDefault(true);
    ok->OnClick = [&](TObject*) { ++okClicks; };
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetBounds(400, 260, 80, 24);
    cancel->SetCancel(true);
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateTimeEdit; };
    grid->SetCells(2, 2, u"2024/02/28 10:30");
    OpenEditorWithF2(form, grid, 2, 2);
    auto* p = grid->DateAndTimePicker();
    p->TimePicker()->SetFocus();
    p->TimePicker()->SetFieldIndex(0);
    Pump();
    TypeText(u"1");
    Pump();
    PressKey(c.Key);
    Pump(2);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_FALSE(p->Visible()) << "the editor closes";
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(2, 2), c.Stored);
    EXPECT_EQ(grid->Col(), c.Col);
    EXPECT_EQ(grid->Row(), 2);
    TObject::Free(form);
  }
}
