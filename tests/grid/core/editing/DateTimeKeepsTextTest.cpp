// A date-and-time cell opened and left without a change keeps its own text: the editor's
// spelling of the same moment (a date before a bare time, a midnight after a bare date, seconds
// dropped) is not written over it.
#include "grid/core/editing/DatePickers.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

// Opens cell (2, 2) with F2 in a date, time or date-time editor, leaves it by a key and compares
// the stored text with the one put in. Untouched cells must come back character for character with
// no change reported, and edited ones in the editor's spelling. Every case builds and frees its
// own form, so no open editor or event count carries over to the next.
TEST(DateTimeKeepsText, UntouchedCellLeftByAKeyKeepsItsText) {
  const String texts[] = {u"10:30", u"2024/02/28", u"2024/02/28 10:30:00", u"2024/02/28 10:30"};
  for (const String& text : texts)
    for (Word key : {Word(VK_RETURN), Word(VK_NEXT)}) {
      SCOPED_TRACE(U8(text) + (key == VK_RETURN ? " Enter" : " PgDn"));
      TForm* form = nullptr;
      TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
      grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateTimeEdit; };
      int changed = 0;
      // Set before SetCells and not reset afterwards, so the zero expected below covers the test's
      // own write as well as the edit.
      grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
      grid->SetCells(2, 2, text);
      OpenEditorWithF2(form, grid, 2, 2);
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
  OpenEditorWithF2(form, grid, 2, 2);
  auto* p = grid->DateAndTimePicker();
  // Typed digits go to the control with the focus, so the focus moves to the inner time picker
  // first; its field 0 is the hour.
  p->TimePicker()->SetFocus();
  p->TimePicker()->SetFieldIndex(0);
  Pump();
  // One digit leaves the two-digit hour half typed, and Enter still has to take it.
  TypeText(u"1");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_NE(grid->Cells(2, 2), u"2024/02/28 10:30:00");
  // The first ten characters are the date, which a change of the hour must leave alone. The
  // spelling of the time after them is not pinned down here.
  EXPECT_EQ(U8(grid->Cells(2, 2)).substr(0, 10), "2024/02/28");
  TObject::Free(form);
}

// The date-only and the time-only editors: an untouched cell keeps its own text and is neither
// checked nor reported; a changed value is stored in the editor's spelling.
TEST(DateTimeKeepsText, DateAndTimeEditorsKeepAnUntouchedCell) {
  struct Case {
    const char* Name;
    TEditorType Kind;
    String Text;
  };
  // Each kind comes in two spellings of one value, such as 2024/2/8 and 2024/02/08, so a cell
  // rewritten in a single spelling would fail at least one of them.
  const Case cases[] = {
      {"date, short parts", edDateEdit, u"2024/2/8"},
      {"date, with its zeros", edDateEdit, u"2024/02/08"},
      {"time, no seconds", edTimeEdit, u"9:05"},
      {"time, seconds", edTimeEdit, u"09:05:00"},
  };
  for (const Case& c : cases)
    for (Word key : {Word(VK_RETURN), Word(VK_NEXT)}) {
      SCOPED_TRACE(std::string(c.Name) + (key == VK_RETURN ? " Enter" : " PgDn"));
      TForm* form = nullptr;
      TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
      const TEditorType kind = c.Kind;
      grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& e) { e = kind; };
      int changed = 0, validated = 0;
      // Validation is counted apart from changes: a check that ran and then stored the same text
      // would leave the change count at zero.
      grid->OnCellValidate = [&](TObject*, Integer, Integer, String&, bool&) { ++validated; };
      grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
      grid->SetCells(2, 2, c.Text);
      OpenEditorWithF2(form, grid, 2, 2);
      ASSERT_TRUE(grid->DateTimePicker()->Visible());
      PressKey(key);
      Pump(2);
      EXPECT_EQ(grid->Cells(2, 2), c.Text);
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(validated, 0);
      EXPECT_FALSE(grid->EditMode());
      TObject::Free(form);
    }
}

TEST(DateTimeKeepsText, DateEditorStoresAChangedDayInItsSpelling) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
  grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateEdit; };
  int changed = 0;
  grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
  grid->SetCells(2, 2, u"2024/2/8");
  OpenEditorWithF2(form, grid, 2, 2);
  auto* p = grid->DateTimePicker();
  // Field 2 is the day, so the 9 typed below replaces the 8.
  p->SetFieldIndex(2);
  Pump();
  TypeText(u"9");
  PressKey(VK_RETURN);
  Pump(2);
  // The month was not edited, yet 2 becomes 02: once one field changes, the whole date is written
  // anew.
  EXPECT_EQ(grid->Cells(2, 2), u"2024/02/09");
  // The typed digit and the Enter together report a single change, made when the value is stored.
  EXPECT_EQ(changed, 1);
  TObject::Free(form);
}
