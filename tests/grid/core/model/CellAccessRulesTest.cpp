// Rules of cell access and the grid's sizes, without a window: integers typed in Persian digits,
// the room a graphic takes in a printed cell and an interface cell's own size, the sort
// indicator's header cell, a merged block of columns sized to nothing, the floating footer's
// height following the default row height (or the height code sets), and a grid synchronised by column following a
// column set in code.
#include <functional>

#include "grid/core/model/CellGraphicsApi.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class TSizedDrawer : public TInterfacedPersistent, public ICellDrawer {
 public:
  TSizedDrawer(Integer W, Integer H) : FW(W), FH(H) {}
  void* QueryInterface(const TGUID& IID) override {
    if (IID == ICellDrawer::IID) return static_cast<ICellDrawer*>(this);
    return TInterfacedPersistent::QueryInterface(IID);
  }
  void Draw(TCanvas*, const TRect&, TRavUvuzovOvaz*, bool, Integer, Integer) override {}
  Integer GetWidth() override { return FW; }
  Integer GetHeight() override { return FH; }
  bool IsBeforeText() override { return true; }

 private:
  Integer FW, FH;
};

}  // namespace

TEST(CellAccessRules, IntsReadPersianDigitsAsFloatsDo) {
  TGrid t(3, 3);
  TRavUvuzovOvaz* g = t.G;
  g->SetCells(1, 1, u"\u06F1\u06F2\u06F3");
  EXPECT_EQ(g->Ints(1, 1), 123);
  EXPECT_EQ(g->Floats(1, 1), 123.0);
  g->SetCells(1, 1, u"-\u06F4\u06F0");
  EXPECT_EQ(g->Ints(1, 1), -40);
  g->SetCells(1, 1, u"\u06F4a");
  EXPECT_THROW(g->Ints(1, 1), EVurAzurError);
}

TEST(CellAccessRules, PrintedGraphicsTakeTheirWholeSize) {
  TGrid t(4, 4);
  TRavUvuzovOvaz* g = t.G;
  g->SetColWidths(1, 90);
  g->SetRowHeights(1, 30);
  // A bitmap beside text: on screen it takes no height beside the text, printed its own.
  TBitmap* b = g->CreateBitmap(1, 1, false, haBeforeText, vaTop);
  b->SetSize(24, 18);
  g->SetCells(1, 1, u"text");
  EXPECT_EQ(g->GetCellGraphicSize(1, 1), TPoint(24, 0));
  EXPECT_EQ(g->GetCellGraphicPrintSize(1, 1, TPoint(900, 300), 10.0), TPoint(24, 18));
  // A progress bar takes the cell; a node and a progress pie 20 x 20; a shape a square of the
  // row less the text offsets; a button its stored size.
  g->AddProgress(2, 1, clBlue, clWhite);
  EXPECT_EQ(g->GetCellGraphicPrintSize(2, 1, TPoint(640, 300), 10.0), TPoint(g->ColWidths(2), 30));
  g->AddProgressPie(3, 1, clRed, 40);
  EXPECT_EQ(g->GetCellGraphicPrintSize(3, 1, TPoint(640, 300), 10.0), TPoint(20, 20));
  g->AddShape(1, 2, 0, clRed, clBlack, haLeft, vaTop);
  const Integer side = g->RowHeights(2) - 2 * g->XYOffset().Y;
  EXPECT_EQ(g->GetCellGraphicPrintSize(1, 2, TPoint(900, 220), 10.0), TPoint(side, side));
  g->AddButton(2, 2, 40, 16, u"ok");
  EXPECT_EQ(g->GetCellGraphicPrintSize(2, 2, TPoint(640, 220), 10.0), TPoint(40, 16));
  g->AddNode(3, 1);
  EXPECT_EQ(g->GetCellGraphicPrintSize(0, 3, TPoint(640, 220), 10.0), TPoint(20, 20));
  // An interface cell has its drawer's size, a side of 0 the cell's.
  TSizedDrawer sized(30, 12), open(0, 12);
  g->AddInterfacedCell(1, 3, &sized);
  EXPECT_EQ(g->GetCellGraphicSize(1, 3), TPoint(30, 12));
  EXPECT_EQ(g->GetCellGraphicPrintSize(1, 3, TPoint(900, 220), 10.0), TPoint(30, 12));
  g->AddInterfacedCell(1, 3, &open);
  const TRect cell = g->CellRect(1, 3);
  EXPECT_EQ(g->GetCellGraphicSize(1, 3), TPoint(cell.Width(), cell.Height()));
  EXPECT_EQ(g->GetCellGraphicPrintSize(1, 3, TPoint(900, 220), 10.0), TPoint(cell.Width(), 12));
  g->RemoveInterfacedCell(1, 3);
}

TEST(CellAccessRules, TheSortIndicatorStandsInTheSortRow) {
  TGrid t(4, 6);
  TRavUvuzovOvaz* g = t.G;
  g->SetFixedRows(2);
  g->SortSettings()->SetShow(true);
  g->SortSettings()->SetRow(1);
  EXPECT_TRUE(g->IsSortIndicatorCell(1, 1));
  EXPECT_FALSE(g->IsSortIndicatorCell(1, 0));
  // A header merged over both fixed rows shows it from its base cell.
  g->MergeCells(2, 0, 1, 2);
  EXPECT_TRUE(g->IsSortIndicatorCell(2, 0));
  g->SortSettings()->SetRow(0);
  EXPECT_TRUE(g->IsSortIndicatorCell(1, 0));
  EXPECT_FALSE(g->IsSortIndicatorCell(1, 1));
  // With one normal row there is nothing to sort.
  g->SetRowCount(3);
  EXPECT_FALSE(g->IsSortIndicatorCell(1, 0));
  g->SetRowCount(4);
  EXPECT_TRUE(g->IsSortIndicatorCell(1, 0));
  g->SortSettings()->SetShow(false);
  EXPECT_FALSE(g->IsSortIndicatorCell(1, 0));
}

TEST(CellAccessRules, ABlockOfColumnsSizedToNothingKeepsAPixelAtEachEnd) {
  TGrid t(5, 4);
  TRavUvuzovOvaz* g = t.G;
  g->MergeCells(2, 1, 2, 1);
  g->SetColWidths(2, 0);
  g->SetColWidths(3, 0);
  const TRect r = g->CellRect(2, 1);
  EXPECT_EQ(r.Width(), 2);
  EXPECT_EQ(r.Left + 1, g->CellRect(4, 1).Left);
}

TEST(CellAccessRules, TheFloatingFooterTakesTheDefaultRowHeight) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 5);
  ShowAndActivate(form);
  g->FloatingFooter()->SetVisible(true);
  g->SetDefaultRowHeight(30);
  Pump();
  EXPECT_EQ(g->FloatingFooter()->Height(), 30);
  EXPECT_EQ(g->FooterPanel()->Height(), 29);
  // A hidden footer keeps its panel out of the way.
  g->FloatingFooter()->SetVisible(false);
  g->SetDefaultRowHeight(26);
  EXPECT_EQ(g->FloatingFooter()->Height(), 26);
  EXPECT_EQ(g->FooterPanel()->Height(), 0);
  TObject::Free(form);
}

// A footer height set by code stays while the footer is shown, hidden or restyled, until the
// grid gets a new default row height: the strip is that height less the line above it.
TEST(CellAccessRules, AFooterHeightSetByCodeStays) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 5);
  ShowAndActivate(form);
  TFloatingFooter* f = g->FloatingFooter();
  TFloatingFooter other(nullptr);
  other.SetFooterStyle(fsColumnPreview);
  other.SetVisible(true);
  struct Step {
    const char* Name;
    std::function<void()> Do;
    Integer Height, Panel;
  } steps[] = {
      {"set", [&] { f->SetHeight(40); }, 40, 0},
      {"shown", [&] { f->SetVisible(true); }, 40, 39},
      {"hidden", [&] { f->SetVisible(false); }, 40, 0},
      {"shown again", [&] { f->SetVisible(true); }, 40, 39},
      {"restyled", [&] { f->Assign(&other); }, 40, 39},
      {"new default row height", [&] { g->SetDefaultRowHeight(25); }, 25, 24},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    Pump();
    EXPECT_EQ(f->Height(), s.Height);
    EXPECT_EQ(g->FooterPanel()->Height(), s.Panel);
  }
  TObject::Free(form);
}

TEST(CellAccessRules, AGridSynchronisedByColumnFollowsAColumnSetInCode) {
  TGrid a(6, 4), b(6, 4);
  a.G->SyncGrid()->SetGrid(b.G);
  a.G->SyncGrid()->SetSelectionColumn(true);
  a.G->SetCol(3);
  EXPECT_EQ(b.G->Col(), 3);
  a.G->SyncGrid()->SetSelectionColumn(false);
  a.G->SetCol(2);
  EXPECT_EQ(b.G->Col(), 3);
  // Two grids that follow each other stop after one step.
  a.G->SyncGrid()->SetSelectionColumn(true);
  b.G->SyncGrid()->SetGrid(a.G);
  b.G->SyncGrid()->SetSelectionColumn(true);
  b.G->SetCol(4);
  EXPECT_EQ(a.G->Col(), 4);
  b.G->SyncGrid()->SetGrid(nullptr);
  a.G->SyncGrid()->SetGrid(nullptr);
}
