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
