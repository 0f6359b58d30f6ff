// A date-and-time cell opened and left without a change keeps its own text: the editor's
// spelling of the same moment (a date before a bare time, a midnight after a bare date, seconds
// dropped) is not written over it.
#include "grid/core/editing/DatePickers.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(DateTimeKeepsText, UntouchedCellLeftByAKeyKeepsItsText) {
  const String texts[] = {u"10:30", u"2024/02/28", u"2024/02/28 10:30:00", u"2024/02/28 10:30"};
  for (const String& text : texts)
    for (Word key : {Word(VK_RETURN), Word(VK_NEXT)}) {
      SCOPED_TRACE(U8(text) + (key == VK_RETURN ? " Enter" : " PgDn"));
      TForm* form = nullptr;
      TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
      grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateTimeEdit; };
      int changed = 0;
      grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
      grid->SetCells(2, 2, text);
      ShowAndActivate(form);
      grid->SetFocus();
      Pump();
      grid->GotoCell(2, 2);
      PressKey(VK_F2);
      Pump(2);
      ASSERT_TRUE(grid->DateAndTimePicker()->Visible());
      PressKey(key);
      Pump(2);
      EXPECT_EQ(grid->Cells(2, 2), text);
      EXPECT_EQ(changed, 0);
      EXPECT_FALSE(grid->EditMode());
      TObject::Free(form);
    }
}

TEST(DateTimeKeepsText, ChangedValueIsStoredInTheEditorsSpelling) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
  grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateTimeEdit; };
  grid->SetCells(2, 2, u"2024/02/28 10:30:00");
  ShowAndActivate(form);
  grid->SetFocus();
  Pump();
  grid->GotoCell(2, 2);
  PressKey(VK_F2);
  Pump(2);
  auto* p = grid->DateAndTimePicker();
  p->TimePicker()->SetFocus();
  p->TimePicker()->SetFieldIndex(0);
  Pump();
  TypeText(u"1");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_NE(grid->Cells(2, 2), u"2024/02/28 10:30:00");
  EXPECT_EQ(U8(grid->Cells(2, 2)).substr(0, 10), "2024/02/28");
  TObject::Free(form);
}
