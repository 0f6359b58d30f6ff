// What drops do to the grid: text dropped below the last row appends and selects rows, cell
// streams land at the cell under the pointer (damaged ones change nothing), web addresses and
// rich text fill a cell, columns move where they are dropped, arrows and scrolling follow the
// pointer, and a dropped file is told by its extension and replaces the cells only when the
// user agrees (No is the default).
#include "grid/core/exchange/GridDropPolicy.h"

#include <fstream>
#include <functional>

#include "grid/core/cells/CellGraphics.h"
#include "grid/core/exchange/CellStreams.h"
#include "grid/core/exchange/GridClipboard.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "platform/ui/lists/ListControls.h"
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

std::vector<String> RowOf(TRavUvuzovOvaz* G, Integer ARow) {
  std::vector<String> v;
  for (Integer c = 0; c < G->ColCount(); ++c) v.push_back(G->Cells(c, ARow));
  return v;
}

}  // namespace

TEST(GridDropPolicy, DroppedFilesAreToldByTheirExtension) {
  struct Case {
    const char16_t* Name;
    TDroppedFileKind Kind;
  } cases[] = {{u"/tmp/data.csv", TDroppedFileKind::CSV},      {u"DATA.CSV", TDroppedFileKind::CSV},
               {u"/tmp/data.csv.bak", TDroppedFileKind::None}, {u"book.xls", TDroppedFileKind::Spreadsheet},
               {u"book.XLSX", TDroppedFileKind::Spreadsheet},  {u"xls.txt", TDroppedFileKind::None},
               {u"/tmp/فاکتور.csv", TDroppedFileKind::CSV},    {u"/tmp/old.csv/notes.txt", TDroppedFileKind::None},
               {u"book.xls.1", TDroppedFileKind::None},        {u"book.xls.csv", TDroppedFileKind::CSV}};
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
  t.G->SetCells(3, 1, u"ثابت");
  t.G->SetReadOnly(3, 1, true);
  t.T->DropStream(t.At(2, 1), &m);
  EXPECT_EQ(U8(t.G->GridCells(2, 1)), U8(u"الف"));
  EXPECT_EQ(U8(t.G->GridCells(3, 2)), U8(u"ب"));
  EXPECT_EQ(U8(t.G->GridCells(3, 1)), U8(u"ثابت"));  // a read-only cell keeps its text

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

// The setting itself registers the window: text dragged onto the grid lands only while
// OleDropTarget is on, a grid whose window is made after the setting takes drops too, and the
// accepted drops follow their settings.
TEST(GridDropPolicy, TheSettingRegistersTheWindow) {
  TDropGrid t;
  t.G->SetOptions(t.G->Options() + TGridOptions{goEditing});
  TDataObject text;
  text.SetText(u"کالا");
  auto drop = [&](TRavUvuzovOvaz* g) {
    g->SetCells(1, 1, u"");
    return DeliverDrag(g->Handle(), text, DROPEFFECT_COPY, CellCentre(g, 1, 1), 0);
  };
  EXPECT_EQ(drop(t.G), DROPEFFECT_NONE);
  t.G->DragDropSettings()->SetOleDropTarget(true);
  EXPECT_TRUE(t.G->OleDropTargetAssigned());
  EXPECT_EQ(drop(t.G), DROPEFFECT_COPY);
  EXPECT_EQ(U8(t.G->GridCells(1, 1)), U8(u"کالا"));
  t.G->DragDropSettings()->SetOleAcceptText(false);
  EXPECT_EQ(drop(t.G), DROPEFFECT_NONE);
  EXPECT_EQ(t.G->GridCells(1, 1), u"");
  t.G->DragDropSettings()->SetOleAcceptText(true);
  t.G->DragDropSettings()->SetOleDropTarget(false);
  EXPECT_FALSE(t.G->OleDropTargetAssigned());
  EXPECT_EQ(drop(t.G), DROPEFFECT_NONE);

  // Switched on before the grid has a window.
  auto* late = new TRavUvuzovOvaz(t.Form);
  late->SetOptions(late->Options() + TGridOptions{goEditing});
  late->DragDropSettings()->SetOleDropTarget(true);
  EXPECT_FALSE(late->OleDropTargetAssigned());
  late->SetParent(t.Form);
  late->SetBounds(0, 0, 300, 200);
  Pump(1);
  late->HandleNeeded();
  EXPECT_TRUE(late->OleDropTargetAssigned());
  EXPECT_EQ(drop(late), DROPEFFECT_COPY);
  EXPECT_EQ(U8(late->GridCells(1, 1)), U8(u"کالا"));
}

// Cells of a grid, like files, may be dropped on the header; text may not.
TEST(GridDropPolicy, GridCellsAreTakenWhereTextIsNot) {
  TDropGrid t;
  bool allow = true;
  t.T->DragMouseMove(t.At(2, 0), allow, TDropFormats{dfText});
  EXPECT_FALSE(allow);
  t.T->DragMouseMove(t.At(2, 0), allow, TDropFormats{dfGridCells});
  EXPECT_TRUE(allow);
  t.G->OnOleDragOver = [](TObject*, Integer, Integer, bool& Allow) { Allow = false; };
  t.T->DragMouseMove(t.At(2, 1), allow, TDropFormats{dfGridCells});
  EXPECT_FALSE(allow);
}

// A dragged column dropped on the header: moved there with reordering on (to the last place
// when dropped beyond the last column), left alone without; one chosen from a list comes back
// where it is dropped and leaves the list.
TEST(GridDropPolicy, ColumnsDroppedOnTheHeader) {
  struct Case {
    const char* Name;
    bool Reorder;
    Integer DropAt;  // -1: beyond the last column
    std::vector<String> Header;
    Integer Target;
  } cases[] = {
      {"moved", true, 3, {u"", u"ب", u"ج", u"الف"}, 3},
      {"beyond the last column", true, -1, {u"", u"ب", u"ج", u"الف"}, 3},
      {"reordering off", false, 3, {u"", u"الف", u"ب", u"ج"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDropGrid t;
    t.G->DragDropSettings()->SetOleColumnReorder(c.Reorder);
    t.G->SetCells(1, 0, u"الف");
    t.G->SetCells(2, 0, u"ب");
    t.G->SetCells(3, 0, u"ج");
    std::vector<Integer> event;
    t.G->OnOleDropCol = [&](TObject*, Integer r, Integer col, Integer dropped) { event = {r, col, dropped}; };
    const TRect last = t.G->CellRect(3, 0);
    const TPoint at = c.DropAt < 0 ? t.G->ClientToScreen(TPoint(last.Right + 20, last.Top + 3)) : t.At(c.DropAt, 0);
    t.T->DropCol(at, 1);
    EXPECT_EQ(RowOf(t.G, 0), c.Header);
    EXPECT_EQ(event, (std::vector<Integer>{0, c.Target, 1}));
  }

  TDropGrid t;
  TListBox list(nullptr);
  list.Items()->Add(u"ستون ج");
  list.Items()->Add(u"دیگر");
  t.G->SetCells(1, 0, u"الف");
  t.G->SetCells(2, 0, u"ب");
  t.G->SetCells(3, 0, u"ج");
  t.G->OleColumnDragStart(3, 0, &list);
  t.T->DropCol(t.At(1, 0), 3);
  EXPECT_EQ(RowOf(t.G, 0), (std::vector<String>{u"", u"ج", u"الف", u"ب"}));
  EXPECT_EQ(list.Items()->Count(), 1);
  EXPECT_EQ(U8(list.Items()->Strings(0)), U8(u"دیگر"));
  EXPECT_EQ(t.G->OleDragCol(), -1);
}

// A column taken out to a list after the columns were moved: the list names it as it was first
// placed, and dropped back it is that column that shows again, where it is dropped.
TEST(GridDropPolicy, AColumnFromAListComesBackAfterTheColumnsMoved) {
  TDropGrid t;
  t.G->SetColCount(5);
  const std::vector<String> names{u"", u"الف", u"ب", u"ج", u"د"};
  for (Integer c = 0; c < 5; ++c) t.G->SetCells(c, 0, names[size_t(c)]);
  t.G->MoveColumn(1, 4);  // الف goes last
  ASSERT_EQ(RowOf(t.G, 0), (std::vector<String>{u"", u"ب", u"ج", u"د", u"الف"}));
  t.G->HideColumn(2);  // ج (first placed as column 3) goes to the list
  ASSERT_EQ(t.G->ColCount(), 4);
  TListBox list(nullptr);
  list.Items()->Add(u"ج");
  t.G->OleColumnDragStart(3, 0, &list);
  t.T->DropCol(t.At(1, 0), 3);
  EXPECT_EQ(RowOf(t.G, 0), (std::vector<String>{u"", u"ج", u"ب", u"د", u"الف"}));
  EXPECT_EQ(t.G->NumHiddenColumns(), 0);
  EXPECT_EQ(list.Items()->Count(), 0);
}

// A column taken out to a list before any column was moved, or named by a list entry the grid
// has no column for: the column the list names comes back where it is dropped, and the entry
// leaves the list only when its column stands in the grid again.
TEST(GridDropPolicy, AColumnHiddenBeforeTheFirstMoveComesBackFromTheList) {
  struct Case {
    const char* name;
    std::function<void(TRavUvuzovOvaz*)> before;
    Integer dragged;
    std::vector<String> row;
    Integer hidden, entries;
  };
  const std::vector<Case> cases = {
      {"hidden, then the last column moved first",
       [](TRavUvuzovOvaz* g) {
         g->HideColumn(3);     // ج goes to the list
         g->MoveColumn(3, 1);  // د stands first
       },
       3,
       {u"", u"ج", u"د", u"الف", u"ب"},
       0,
       1},
      {"hidden, then a column moved, then columns added",
       [](TRavUvuzovOvaz* g) {
         g->HideColumn(2);  // ب goes to the list
         g->MoveColumn(3, 1);
         g->SetColCount(5);
         g->SetCells(g->DisplayToRealCol(4), 0, u"ه");
         g->MoveColumn(4, 1);
       },
       2,
       {u"", u"ب", u"ه", u"د", u"الف", u"ج"},
       0,
       1},
      {"a list entry naming no column",
       [](TRavUvuzovOvaz* g) {
         g->HideColumn(3);
         g->MoveColumn(3, 1);
       },
       9,
       {u"", u"د", u"الف", u"ب"},
       1,
       2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TDropGrid t;
    t.G->SetColCount(5);
    const std::vector<String> names{u"", u"الف", u"ب", u"ج", u"د"};
    for (Integer c = 0; c < 5; ++c) t.G->SetCells(c, 0, names[size_t(c)]);
    k.before(t.G);
    TListBox list(nullptr);
    list.Items()->Add(u"برگشتی");
    list.Items()->Add(u"دیگر");
    t.G->OleColumnDragStart(k.dragged, 0, &list);
    t.T->DropCol(t.At(1, 0), k.dragged);
    EXPECT_EQ(RowOf(t.G, 0), k.row);
    EXPECT_EQ(t.G->NumHiddenColumns(), k.hidden);
    EXPECT_EQ(list.Items()->Count(), k.entries);
    EXPECT_EQ(U8(list.Items()->Strings(list.Items()->Count() - 1)), U8(u"دیگر"));
  }
}

// The arrows above and below the header cell a column is dragged to stand at the cell's reading
// start, mirrored right to left: left to right the arrows' left edge is the cell's left edge,
// right to left their right edge is the cell's right edge; beyond the last column they stand at
// its far edge, outside it.
TEST(GridDropPolicy, ColumnArrowsStandMirroredRightToLeft) {
  struct Case {
    bool RightToLeft, Past;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.RightToLeft ? "rtl" : "ltr") << (c.Past ? " past the last column" : ""));
    TDropGrid t;
    t.G->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    t.G->SetColCount(3);
    Pump(1);
    const TRect cell = t.G->CellRect(c.Past ? 2 : 1, 0);
    const TRect on(t.G->ClientToScreen(cell.TopLeft()), t.G->ClientToScreen(cell.BottomRight()));
    TPoint at = t.At(1, 0);
    if (c.Past) {
      const Integer x = c.RightToLeft ? cell.Left - 20 : cell.Right + 20;
      if (x < 0 || x >= t.G->ClientWidth()) GTEST_SKIP() << "no room beyond the last column";
      at = t.G->ClientToScreen(TPoint(x, cell.Top + 3));
    }
    bool allow = false;
    t.T->DragMouseMove(at, allow, TDropFormats{dfCol});
    ASSERT_TRUE(allow);
    for (TArrowDirection d : {arrDown, arrUp}) {
      TArrowWindow* a = t.G->MoveArrow(d);
      ASSERT_TRUE(a && a->Shown());
      TRect w;
      GetWindowRect(a->Handle(), &w);
      EXPECT_EQ(w.Width(), TArrowWindow::Size);
      EXPECT_EQ(w.Top, d == arrDown ? on.Top - 8 : on.Bottom);
      if (!c.RightToLeft) EXPECT_EQ(w.Left, c.Past ? on.Right : on.Left);
      else EXPECT_EQ(w.Right, c.Past ? on.Left : on.Right);
    }
  }
}

// While dragging: the arrows mark where the drop lands (the row's left edge for text, above and
// below the header cell for a column), refused places show none, leaving hides them; near the
// edges the grid scrolls.
TEST(GridDropPolicy, ArrowsAndScrollingWhileDragging) {
  TDropGrid t;
  t.G->SetRowCount(40);
  auto shown = [&](TArrowDirection d) { return t.G->MoveArrow(d) && t.G->MoveArrow(d)->Shown(); };
  bool allow = false;
  t.T->DragMouseMove(t.At(2, 1), allow, TDropFormats{dfText});
  EXPECT_TRUE(allow);
  ASSERT_TRUE(shown(arrLeft));
  const TRect row = t.G->CellRect(2, 1);
  EXPECT_EQ(t.G->MoveArrow(arrLeft)->ShownAt(), t.G->ClientToScreen(TPoint(row.Left - 10, row.Top)));
  EXPECT_FALSE(shown(arrDown));

  t.T->DragMouseMove(t.At(2, 0), allow, TDropFormats{dfText});  // the header takes no text
  EXPECT_FALSE(allow);
  EXPECT_FALSE(shown(arrLeft));

  t.T->DragMouseMove(t.At(2, 0), allow, TDropFormats{dfCol});  // but takes a column
  EXPECT_TRUE(allow);
  EXPECT_TRUE(shown(arrDown));
  EXPECT_TRUE(shown(arrUp));
  t.T->DragMouseMove(t.At(2, 2), allow, TDropFormats{dfCol});
  EXPECT_FALSE(allow);

  t.T->DragMouseMove(t.At(2, 1), allow, TDropFormats{dfText});
  t.T->DragMouseLeave();
  EXPECT_FALSE(shown(arrLeft));

  // Scrolling: over the row just below those shown the grid moves down one row; over the
  // header of a scrolled grid, up one.
  const Integer below = t.G->TopRow() + t.G->VisibleRowCount();
  const TRect r = t.G->CellRect(1, below);
  ASSERT_GT(r.Height(), 0);
  t.T->DragMouseMove(t.G->ClientToScreen(TPoint(r.Left + 5, r.Top + 2)), allow, TDropFormats{dfText});
  EXPECT_EQ(t.G->TopRow(), 2);
  t.G->SetTopRow(6);
  t.T->DragMouseMove(t.At(1, 0), allow, TDropFormats{dfText});
  EXPECT_EQ(t.G->TopRow(), 5);
}

// Rows moved within the grid: rows inserted above the dragged rows move the remembered source
// down with them, so that the source removes the moved rows and not their neighbours. Without
// inserted rows nothing moves.
TEST(GridDropPolicy, MovedRowsFollowTheRowsInsertedAboveThem) {
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert);
    TDropGrid t;
    t.G->SetRowCount(8);
    t.G->SetOptions(t.G->Options() + TGridOptions{goEditing});
    TDragDropSettings* s = t.G->DragDropSettings();
    s->SetOleRemoveRows(true);
    s->SetOleInsertRows(insert);
    t.G->SetDropSelection(TGridRect{1, 4, 3, 5});
    t.T->DropText(t.At(1, 2), u"الف\r\nب\r\n");
    const TGridRect d = t.G->DropSelection();
    EXPECT_EQ(TRect(d.Left, d.Top, d.Right, d.Bottom), insert ? TRect(1, 6, 3, 7) : TRect(1, 4, 3, 5));
    EXPECT_EQ(t.G->RowCount(), insert ? 10 : 8);
  }
}

// A dropped CSV file goes through the grid's own CSV reader once the user agrees.
TEST(GridDropPolicy, ADroppedCsvFileLoadsThroughTheGridsReader) {
  for (const char* name : {"dropped.csv", "DROPPED.CSV"})
    for (bool agree : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (agree ? " yes" : " no"));
      const std::string file = TestSupport::OutputPath(name).string();
      {
        std::ofstream out(file, std::ios::binary);
        out << "\xEF\xBB\xBF" << U8(u"کالا,بها\r\nمداد,۱۲۰۰\r\n");
      }
      TDropGrid t;
      t.G->SetCells(0, 1, u"پیشین");
      Integer asked = 0;
      t.T->ConfirmReplace = [&](const String&) {
        ++asked;
        return agree;
      };
      TStringList one;
      one.Add(UTF8Decode(file));
      t.T->DropFiles(t.At(1, 1), &one);
      EXPECT_EQ(asked, 1);
      if (agree) {
        EXPECT_EQ(U8(t.G->Cells(0, 1)), U8(u"مداد"));
        EXPECT_EQ(U8(t.G->Cells(1, 1)), U8(u"۱۲۰۰"));
        EXPECT_EQ(U8(t.G->Cells(1, 0)), U8(u"بها"));
      } else {
        EXPECT_EQ(U8(t.G->Cells(0, 1)), U8(u"پیشین"));
      }
    }
}

// The question before a dropped file replaces the cells is asked in Persian and names the file;
// No keeps the cells.
TEST(GridDropPolicy, TheQuestionBeforeADroppedFileIsPersian) {
  TDropGrid t;
  std::vector<TMessageDlgParams> asked;
  TMessageDlgHandler old = SetMessageDlgHandler([&](const TMessageDlgParams& p) {
    asked.push_back(p);
    return mrNo;
  });
  Integer loaded = 0;
  t.T->LoadFile = [&](TDroppedFileKind, const String&) { ++loaded; };
  TStringList one;
  one.Add(u"/tmp/items.csv");
  t.T->DropFiles(t.At(1, 1), &one);
  SetMessageDlgHandler(old);
  ASSERT_EQ(asked.size(), 1u);
  const String& text = asked[0].Text;
  EXPECT_NE(text.find(u"جایگزین"), String::npos) << U8(text);
  EXPECT_NE(text.find(u"/tmp/items.csv"), String::npos) << U8(text);
  // No English words beside the file's name.
  String rest = text;
  rest.erase(rest.find(u"/tmp/items.csv"), 14);
  for (char16_t ch : rest) EXPECT_FALSE((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) << U8(text);
  EXPECT_TRUE(asked[0].Buttons.Contains(mbNo));
  EXPECT_EQ(loaded, 0);

  // Enter answers the default button: the cells stay.
  old = SetMessageDlgHandler([&](const TMessageDlgParams& p) {
    asked.push_back(p);
    return ModalResultOfButton(p.DefaultButton);
  });
  t.T->DropFiles(t.At(1, 1), &one);
  SetMessageDlgHandler(old);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].DefaultButton, mbNo);
  EXPECT_EQ(loaded, 0);
}

// Text dropped on a cell: with whole rows selected it fills the row from its first column
// (the application hears of column 0 when drops address whole rows); otherwise it lands in the
// column under the pointer, whole-row drops included.
TEST(GridDropPolicy, DroppedTextLandsInTheColumnTheRowsAllow) {
  struct Case {
    bool RowSelect, EntireRows;
    Integer Asked, Landed;
  } cases[] = {{false, false, 2, 2}, {false, true, 2, 2}, {true, false, 1, 1}, {true, true, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.RowSelect ? "row select" : "cells") << (c.EntireRows ? ", whole rows" : ""));
    TDropGrid t;
    t.G->SetOptions(t.G->Options() + TGridOptions{goEditing});
    if (c.RowSelect) t.G->SetOptions(t.G->Options() + TGridOptions{goRowSelect});
    t.G->DragDropSettings()->SetOleEntireRows(c.EntireRows);
    Integer asked = -1;
    t.G->OnOleDrop = [&](TObject*, Integer, Integer ACol, const String&, bool&) { asked = ACol; };
    t.T->DropText(t.At(2, 1), u"قلم");
    EXPECT_EQ(asked, c.Asked);
    for (Integer col = 0; col < t.G->ColCount(); ++col)
      EXPECT_EQ(U8(t.G->Cells(col, 1)), col == c.Landed ? U8(u"قلم") : "") << col;
  }
}

// The row marker while dragging stands before the row's reading start and points at it: left of
// the row pointing right in a left-to-right grid, right of it pointing left in a right-to-left
// one; at the row's top, or at the last row's bottom when the drop appends.
TEST(GridDropPolicy, TheRowMarkerStandsAtTheReadingStartOfTheRow) {
  struct Case {
    bool RightToLeft, Append;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.RightToLeft ? "rtl" : "ltr") << (c.Append ? " append" : ""));
    TDropGrid t;
    t.G->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    TDragDropSettings* s = t.G->DragDropSettings();
    s->SetOleEntireRows(true);
    s->SetOleAppendRows(true);
    Pump(1);
    bool allow = false;
    t.T->DragMouseMove(c.Append ? t.Below() : t.At(2, 1), allow, TDropFormats{dfText});
    ASSERT_TRUE(allow);
    const TArrowDirection want = c.RightToLeft ? arrRight : arrLeft, other = c.RightToLeft ? arrLeft : arrRight;
    TArrowWindow* a = t.G->MoveArrow(want);
    ASSERT_TRUE(a && a->Shown());
    EXPECT_FALSE(t.G->MoveArrow(other) && t.G->MoveArrow(other)->Shown());
    // The row starts at the first scrolling column, on the reading-start side.
    const TRect row = t.G->CellRect(t.G->FixedCols(), c.Append ? t.G->RowCount() - 1 : 1);
    const TRect on(t.G->ClientToScreen(row.TopLeft()), t.G->ClientToScreen(row.BottomRight()));
    TRect w;
    GetWindowRect(a->Handle(), &w);
    EXPECT_EQ(w.Top, c.Append ? on.Bottom : on.Top);
    if (c.RightToLeft) {
      EXPECT_GT(w.Left, on.Right - 1);
      EXPECT_LE(w.Left, on.Right + 2);
    } else {
      EXPECT_LT(w.Left + 9, on.Left);
      EXPECT_GE(w.Left + 9, on.Left - 2);
    }
    t.T->DragMouseLeave();
    EXPECT_FALSE(a->Shown());
  }
}

// A picture cell copied and pasted through the clipboard, and dragged as the drag's data
// object carries it, arrives with its own copy of the picture.
TEST(GridDropPolicy, PicturesTravelThroughTheClipboardAndADrag) {
  TRavUvuzovOvaz* src = new TRavUvuzovOvaz(nullptr);
  src->SetColCount(3);
  src->SetRowCount(3);
  src->Navigation()->SetAllowFmtClipboard(true);
  src->SetCells(0, 0, u"تصویر");
  TBitmap* b = src->CreateBitmap(1, 0, false, haLeft, vaTop);
  b->SetSize(4, 3);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect(0, 0, 4, 3));
  auto redBitmapAt = [](TRavUvuzovOvaz* G, Integer c, Integer r) {
    TCellGraphic* g = G->GetCellGraphic(c, r);
    auto* bmp = g ? dynamic_cast<TBitmap*>(g->CellBitmap()) : nullptr;
    return bmp && g->CellCreated() && bmp->Width() == 4 && ColorToRGB(bmp->Canvas()->Pixels(2, 1)) == ColorToRGB(clRed);
  };

  CopyRectToClipboard(src, TRect(0, 0, 1, 0));
  TDropGrid t;
  t.G->Navigation()->SetAllowFmtClipboard(true);
  t.G->SetOptions(t.G->Options() + TGridOptions{goEditing});
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(t.G, 1, 1, rows, cols);
  EXPECT_EQ(U8(t.G->Cells(1, 1)), U8(u"تصویر"));
  EXPECT_TRUE(redBitmapAt(t.G, 2, 1));

  RegisterDropFormats();
  TMemoryStream cells;
  SaveRectToBinStream(src, TRect(1, 0, 1, 0), &cells);
  TObject::Free(src);
  TSourceDataObject data(u"", String(), -1, &cells);
  TEnumFormats e(&data);
  ASSERT_TRUE(e.HasGridCells());
  std::unique_ptr<TMemoryStream> dropped = e.Stream();
  ASSERT_NE(dropped, nullptr);
  t.T->DropStream(t.At(3, 2), dropped.get());
  EXPECT_TRUE(redBitmapAt(t.G, 3, 2));
}
