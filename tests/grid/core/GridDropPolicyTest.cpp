// What drops do to the grid: text dropped below the last row appends and selects rows, cell
// streams land at the cell under the pointer (damaged ones change nothing), web addresses and
// rich text fill a cell, and a dropped file is told by its extension and replaces the cells
// only when the user agrees.
#include "grid/core/GridDropPolicy.h"

#include "grid/core/CellStreams.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

struct TDropGrid {
  TForm* Form;
  TRavUvuzovOvaz* G;
  std::unique_ptr<TGridDropTarget> T;
  TDropGrid() {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
    G = new TRavUvuzovOvaz(Form);
    G->SetParent(Form);
    G->SetColCount(4);
    G->SetRowCount(3);
    G->SetBounds(0, 0, 390, 290);
    ShowAndActivate(Form);
    T = std::make_unique<TGridDropTarget>(G);
  }
  ~TDropGrid() {
    T.reset();
    Form->Free();
    Pump(1);
  }
  // A screen point in the cell (ACol, ARow).
  TPoint At(Integer ACol, Integer ARow) { return G->ClientToScreen(CellCentre(G, ACol, ARow)); }
  // A screen point below the last row.
  TPoint Below() {
    const TRect r = G->CellRect(1, G->RowCount() - 1);
    return G->ClientToScreen(TPoint(r.Left + 5, r.Bottom + 10));
  }
};

}  // namespace

TEST(GridDropPolicy, DroppedFilesAreToldByTheirExtension) {
  struct Case {
    const char16_t* Name;
    TDroppedFileKind Kind;
  } cases[] = {{u"/tmp/data.csv", TDroppedFileKind::CSV},       {u"DATA.CSV", TDroppedFileKind::CSV},
               {u"/tmp/data.csv.bak", TDroppedFileKind::None},  {u"book.xls", TDroppedFileKind::Spreadsheet},
               {u"book.XLSX", TDroppedFileKind::Spreadsheet},   {u"xls.txt", TDroppedFileKind::None},
               {u"/tmp/فاکتور.csv", TDroppedFileKind::CSV}};
  for (const Case& c : cases) EXPECT_EQ(DroppedFileKind(c.Name), c.Kind) << U8(c.Name);
}

TEST(GridDropPolicy, AFileReplacesTheCellsOnlyWhenTheUserAgrees) {
  TDropGrid t;
  std::vector<String> loaded;
  bool agree = false;
  t.T->ConfirmReplace = [&](const String&) { return agree; };
  t.T->LoadFile = [&](TDroppedFileKind, const String& Name) { loaded.push_back(Name); };
  TStringList one, two, bak;
  one.Add(u"/tmp/data.csv");
  two.Add(u"/tmp/a.csv");
  two.Add(u"/tmp/b.csv");
  bak.Add(u"/tmp/data.csv.bak");
  t.T->DropFiles(t.At(1, 1), &one);  // the user says no
  t.T->DropFiles(t.At(1, 1), &two);  // two files: nothing
  agree = true;
  t.T->DropFiles(t.At(1, 1), &bak);  // not a CSV file
  t.G->OnOleDropFile = [](TObject*, Integer, Integer, const String&, bool& Allow) { Allow = false; };
  t.T->DropFiles(t.At(1, 1), &one);  // vetoed by the application
  t.G->OnOleDropFile = nullptr;
  t.T->DropFiles(t.At(1, 1), &one);
  EXPECT_EQ(loaded, (std::vector<String>{u"/tmp/data.csv"}));
}

TEST(GridDropPolicy, TextBelowTheLastRowAppendsAndSelectsRows) {
  TDropGrid t;
  TDragDropSettings* s = t.G->DragDropSettings();
  s->SetOleEntireRows(true);
  s->SetOleAppendRows(true);
  s->SetOleInsertRows(true);
  t.G->SetOptions(t.G->Options() + TGridOptions{goEditing});
  TRect dropped;
  t.G->OnOleDropped = [&](TObject*, TRect R) { dropped = R; };
  t.T->DropText(t.Below(), u"یک\tدو\r\nسه\tچهار\r\nپنج\tشش\r\n");
  EXPECT_EQ(t.G->RowCount(), 6);
  EXPECT_EQ(U8(t.G->GridCells(1, 3)), U8(u"یک"));
  EXPECT_EQ(U8(t.G->GridCells(2, 5)), U8(u"شش"));
  EXPECT_EQ(dropped, TRect(1, 3, 2, 5));
  const TGridRect sel = t.G->Selection();
  EXPECT_EQ(TRect(sel.Left, sel.Top, sel.Right, sel.Bottom), TRect(1, 3, 2, 5));
}

TEST(GridDropPolicy, CellsRichTextAndAddressesLandUnderThePointer) {
  TDropGrid t;
  TRavUvuzovOvaz* src = new TRavUvuzovOvaz(nullptr);
  src->SetColCount(3);  // the block is part of the grid: no whole-grid stream
  src->SetRowCount(3);
  src->SetCells(0, 0, u"الف");
  src->SetCells(1, 1, u"ب");
  TMemoryStream m;
  SaveRectToBinStream(src, TRect(0, 0, 1, 1), &m);
  TObject::Free(src);
  t.T->DropStream(t.At(2, 1), &m);
  EXPECT_EQ(U8(t.G->GridCells(2, 1)), U8(u"الف"));
  EXPECT_EQ(U8(t.G->GridCells(3, 2)), U8(u"ب"));

  // A damaged stream from another program is refused whole.
  TMemoryStream bad;
  bad.WriteBuffer(m.Memory(), m.Size() - 3);
  EXPECT_THROW(t.T->DropStream(t.At(1, 1), &bad), EReadError);
  EXPECT_EQ(t.G->GridCells(1, 1), u"");

  t.T->DropURL(t.At(1, 2), u"https://example.org/فاکتور");
  EXPECT_EQ(U8(t.G->GridCells(1, 2)), U8(u"https://example.org/فاکتور"));
  t.G->OnOleDrop = [](TObject*, Integer, Integer, const String&, bool& Allow) { Allow = false; };
  t.T->DropRTF(t.At(1, 1), u"{\\rtf1 x}");
  EXPECT_EQ(t.G->GridCells(1, 1), u"");
}

TEST(GridDropPolicy, RegistrationFollowsTheSetting) {
  TDropGrid t;
  EXPECT_TRUE(SetGridOleDropTarget(t.G, true));
  EXPECT_NE(t.G->DragDropSettings()->GridDropTarget(), nullptr);
  EXPECT_TRUE(t.G->DragDropSettings()->OleDropTarget());
  EXPECT_FALSE(SetGridOleDropTarget(t.G, false));
  EXPECT_EQ(t.G->DragDropSettings()->GridDropTarget(), nullptr);
}
