// The application's reading of date cells for the date editor: the hook's date is shown, the
// cell keeps its own text while the user changes nothing, and a changed date is stored.
#include "grid/core/editing/DatePickers.h"
#include "platform/rtl/DateTime.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

TEST(DateReadingHook, TheApplicationReadsTheCellsDate) {
  TShownGrid s(4, 4);
  TRavUvuzovOvaz* g = s.Grid;
  TGridOptions o = g->Options();
  o.Include(goEditing);
  g->SetOptions(o);
  g->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateEdit; };
  std::vector<String> read;
  const TDateTime day = EncodeDate(2024, 3, 20);
  g->OnCustomStrToDate = [&](TObject*, String v, TDateTime& d) {
    read.push_back(v);
    if (v == u"۱ فروردین ۱۴۰۳") d = day;
  };
  g->SetCells(1, 1, u"۱ فروردین ۱۴۰۳");
  g->SetCells(1, 2, u"");
  s.Focus();
  g->GotoCell(1, 1);
  PressKey(VK_F2);
  Pump(2);
  ASSERT_TRUE(g->EditMode());
  TGridDatePicker* p = g->DateTimePicker();
  EXPECT_EQ(read, (std::vector<String>{u"۱ فروردین ۱۴۰۳"}));
  EXPECT_EQ(p->Date(), day);
  // Left as shown: the cell keeps the text the application wrote.
  g->HideInplaceEdit();
  EXPECT_EQ(g->Cells(1, 1), u"۱ فروردین ۱۴۰۳");

  // Changed: the picker's date is stored.
  PressKey(VK_F2);
  Pump(2);
  p->SetDate(day + 1);
  g->HideInplaceEdit();
  EXPECT_EQ(g->Cells(1, 1), DateToStr(day + 1));

  // An empty cell is not the hook's to read, and stays empty.
  read.clear();
  g->GotoCell(1, 2);
  PressKey(VK_F2);
  Pump(2);
  EXPECT_TRUE(read.empty());
  g->HideInplaceEdit();
  EXPECT_EQ(g->Cells(1, 2), u"");
}

}  // namespace

namespace {

// A format the application gives the date editor is the one the cell keeps, and the editor
// opened again reads the cell through it: a day stepped with the keys goes on from the cell's
// date, not from today.
TEST(DateReadingHook, ADateKeptInTheEditorsFormatIsReadBackThroughIt) {
  struct Case {
    const char* What;
    TEditorType Kind;
    const char16_t* Format;
    const char16_t* Cell;
    const char16_t* Want;
  };
  for (const Case& k :
       {Case{"day first", edDateEdit, u"dd.MM.yyyy", u"06.05.2024", u"07.05.2024"},
        Case{"quoted text and two-digit year", edDateEdit, u"'Day' d, MM-yy", u"Day 6, 05-24", u"Day 7, 05-24"},
        Case{"up-down date", edDateEditUpDown, u"yyyy MM dd", u"2024 05 31", u"2024 05 01"},
        Case{"time", edTimeEdit, u"HH.mm", u"10.30", u"11.30"}}) {
    SCOPED_TRACE(k.What);
    TShownGrid s(4, 4);
    TRavUvuzovOvaz* g = s.Grid;
    TGridOptions o = g->Options();
    o.Include(goEditing);
    g->SetOptions(o);
    g->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType& e) { e = k.Kind; };
    g->OnGetEditorProp = [&](TObject*, Integer, Integer, TObject*) { g->DateTimePicker()->SetFormat(k.Format); };
    g->SetCells(1, 1, k.Cell);
    s.Focus();
    g->GotoCell(1, 1);
    PressKey(VK_F2);
    Pump(2);
    ASSERT_TRUE(g->EditMode());
    TGridDatePicker* p = g->DateTimePicker();
    EXPECT_EQ(p->DisplayText(), k.Cell);
    // The caret stands in the first field of the format; the day (or hour) is stepped by Up.
    p->SetFieldIndex(k.Kind == edDateEditUpDown ? 2 : 0);
    PressKey(VK_UP);
    PressKey(VK_RETURN);
    Pump(2);
    EXPECT_EQ(g->Cells(1, 1), k.Want);
  }
}

}  // namespace
