// What a drop does to the grid.
#include "grid/core/exchange/GridDropPolicy.h"

#include <algorithm>

#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/exchange/CellStreams.h"
#include "grid/core/exchange/GridClipboard.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Files.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/MessageBoxes.h"

TDroppedFileKind DroppedFileKind(const String& FileName) {
  // The extension alone tells: "data.csv.bak" is no CSV file (a backup is not read in place of
  // the cells).
  const String ext = UpperCase(ExtractFileExt(FileName));
  if (ext == u".CSV") return TDroppedFileKind::CSV;
  if (ext == u".XLS" || ext == u".XLSX") return TDroppedFileKind::Spreadsheet;
  return TDroppedFileKind::None;
}

TGridDropTarget::TGridDropTarget(TRavUvuzovOvaz* AGrid) : FGrid(AGrid) {
  // No is the default: a stray Enter must not replace the cells.
  ConfirmReplace = [](const String& FileName) {
    return MessageBox(u"خانه‌های جدول با محتوای این فایل جایگزین شوند؟\n" +
                          IsolateLeftToRight(FileName),
                      DialogText(TDialogText::Confirm),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_RTLREADING | MB_RIGHT) == IDYES;
  };
}

bool TGridDropTarget::CellAt(TPoint Pt, Integer& ACol, Integer& ARow, bool& Append, bool Columns) {
  Append = false;
  if (ScreenToCell(FGrid, Pt, ACol, ARow)) return true;
  TDragDropSettings* s = FGrid->DragDropSettings();
  if (Columns || !s->OleEntireRows() || !s->OleAppendRows() || FGrid->RowCount() == 0) return false;
  // Below the last row: the drop appends.
  const TPoint p = FGrid->ScreenToClient(Pt);
  const TRect last = FGrid->CellRect(FGrid->FixedCols(), FGrid->RowCount() - 1);
  if (p.Y < last.Bottom) return false;
  ACol = FGrid->FixedCols();
  ARow = FGrid->RowCount() - 1;
  Append = true;
  return true;
}

void TGridDropTarget::ScrollNear(TPoint Client, Integer ACol, Integer ARow) {
  TRavUvuzovOvaz* g = FGrid;
  const Integer fixedRows = g->FixedRows(), fixedCols = g->FixedCols();
  if ((ARow == 0 && g->TopRow() > fixedRows) || (Client.Y < 8 && fixedRows == 0 && g->TopRow() > 0))
    g->SetTopRow(g->TopRow() - 1);
  else if (ARow == g->TopRow() + g->VisibleRowCount() && g->TopRow() + g->VisibleRowCount() < g->RowCount())
    g->SetTopRow(g->TopRow() + 1);
  // Sideways only every other step: columns are wide, the pointer would race past them.
  const bool even = FTicks % 2 == 0;
  ++FTicks;
  if (!even) return;
  if (ACol == 0 && g->LeftCol() > fixedCols)
    g->SetLeftCol(g->LeftCol() - 1);
  else if (ACol == g->LeftCol() + g->VisibleColCount() && g->LeftCol() + g->VisibleColCount() < g->ColCount())
    g->SetLeftCol(g->LeftCol() + 1);
}

void TGridDropTarget::ShowArrows(bool Allow, bool Columns, Integer ACol, Integer ARow, bool Append) {
  TRavUvuzovOvaz* g = FGrid;
  g->HideDropArrows();
  if (!Allow || ACol < 0 || ARow < 0 || g->ColCount() == 0 || g->RowCount() == 0) return;
  if (Columns) {
    // Past the last column: the arrows stand at its far edge.
    const bool past = ACol >= g->ColCount();
    const TRect r = g->CellRect(past ? g->ColCount() - 1 : ACol, std::min(ARow, g->RowCount() - 1));
    // Right to left the arrows stand mirrored: their right edge where the left one stands left
    // to right.
    const Integer x =
        !g->UseRightToLeftAlignment() ? (past ? r.Right : r.Left) : (past ? r.Left : r.Right) - TArrowWindow::Size;
    g->ShowDropArrow(arrDown, g->ClientToScreen(TPoint(x, r.Top - 8)));
    g->ShowDropArrow(arrUp, g->ClientToScreen(TPoint(x, r.Bottom)));
    return;
  }
  Integer row = ARow;
  if (row == 0 && g->FixedRowKept()) {
    row = std::min(1, g->RowCount() - 1);
    Append = false;
  }
  const Integer col = g->DragDropSettings()->OleEntireRows() ? g->FixedCols() : ACol;
  const TRect r = g->CellRect(std::min(col, g->ColCount() - 1), row);
  const Integer y = Append ? r.Bottom : r.Top;
  // The marker stands before the row's reading start, pointing at it: right to left that is the
  // row's right edge, mirrored.
  if (g->UseRightToLeftAlignment()) g->ShowDropArrow(arrRight, g->ClientToScreen(TPoint(r.Right + 1, y)));
  else g->ShowDropArrow(arrLeft, g->ClientToScreen(TPoint(r.Left - 10, y)));
}

void TGridDropTarget::DragMouseMove(TPoint Pt, bool& Allow, TDropFormats Formats) {
  Integer c = -1, r = -1;
  bool append = false;
  const bool columns = Formats.Contains(dfCol);
  const bool found = CellAt(Pt, c, r, append, columns);
  Allow = found;
  if (Allow && !columns) ScrollNear(FGrid->ScreenToClient(Pt), c, r);
  if (!columns) {
    const bool oneRowAlways = FGrid->RowCount() == 1 && FGrid->FixedRowKept();
    if (Allow && r < FGrid->FixedRows() && !append && !oneRowAlways) Allow = false;
  } else if (!found) {
    // Beyond the last column: the column goes to the end.
    c = FGrid->ColCount();
    r = 0;
    Allow = true;
  } else {
    Allow = r < FGrid->FixedRows() && c >= FGrid->FixedCols();
  }
  // Files and cells of a grid are taken wherever they land; the events judge them.
  if (Formats.Contains(dfFile) || Formats.Contains(dfGridCells)) Allow = true;
  if (FGrid->OnOleDragOver) FGrid->OnOleDragOver(FGrid, r, c, Allow);
  if (!Formats.Contains(dfFile) && (c < 0 || r < 0)) Allow = false;
  ShowArrows(Allow, columns, c, r, append);
}

void TGridDropTarget::DragMouseLeave() { FGrid->HideDropArrows(); }

void TGridDropTarget::DropText(TPoint Pt, const String& Text) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  TDragDropSettings* s = FGrid->DragDropSettings();
  // Whole selected rows take the text from their first column on; elsewhere it lands in the
  // column under the pointer.
  if (FGrid->Options().Contains(goRowSelect)) c = s->OleEntireRows() ? 0 : FGrid->FixedCols();
  bool allow = true;
  if (FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, r, c, Text, allow);
  FGrid->HideDropArrows();
  if (!allow) return;
  Integer fields = 1, rows = 0;
  MeasureClipboardText(Text, fields, rows);
  const Integer lines = rows + 1;
  if (r == 0 && FGrid->FixedRowKept() && FGrid->RowCount() == 1) r = 1;
  if (s->OleInsertRows()) {
    const Integer top = FGrid->TopRow();
    if (append) {
      FGrid->SetRowCount(FGrid->RowCount() + lines);
      ++r;
    } else {
      // Rows moved within this grid: the source rows below the drop move down with the rows
      // inserted, so that removing them afterwards removes the moved rows, not their
      // neighbours.
      TGridRect src = FGrid->DropSelection();
      if (s->OleRemoveRows() && src.Top >= r) {
        src.Top += lines;
        src.Bottom += lines;
        FGrid->SetDropSelection(src);
      }
      FGrid->InsertRows(r, lines);
    }
    const Integer newTop = top > FGrid->FixedRows() ? top + 1 : top;
    if (newTop < FGrid->RowCount()) FGrid->SetTopRow(newTop);
  } else if (append) {
    ++r;
  }
  if (c < FGrid->FixedCols()) c = FGrid->FixedCols();
  Integer outLines = 0, lastFields = 0;
  PasteText(FGrid, c, r, outLines, lastFields, Text);
  const Integer right = FGrid->Options().Contains(goRowSelect) ? c + fields - FGrid->FixedCols() : c + fields - 1;
  const TRect block(c, r, std::max(c, right), r + lines - 1);
  FGrid->SetSelection(TGridRect{block.Left, std::min(block.Top, FGrid->RowCount() - 1),
                                std::min(block.Right, FGrid->ColCount() - 1), std::min(block.Bottom, FGrid->RowCount() - 1)});
  if (FGrid->OnOleDropped) FGrid->OnOleDropped(FGrid, block);
}

void TGridDropTarget::DropCol(TPoint Pt, Integer Col) {
  Integer c = -1, r = -1;
  if (!ScreenToCell(FGrid, Pt, c, r)) {
    c = FGrid->ColCount();
    r = 0;
  }
  FGrid->HideDropArrows();
  TRavUvuzovOvaz* g = FGrid;
  Integer target = c;
  if (g->FOleDragCol != -1) {
    // A column chosen from a list comes back into the grid where it was dropped.
    // The list names the column as it was first placed; columns moved since stand elsewhere
    // (the order is recorded from the first move on, before it every column is in its place).
    Integer real = g->FOleDragCol;
    const TIntList* order = g->ColumnOrder();
    for (Integer i = 0; i < order->Count(); ++i)
      if (order->Items(i) == g->FOleDragCol) {
        real = i;
        break;
      }
    g->UnHideColumn(real);
    // The list keeps the entry unless the column really stands in the grid again.
    const bool back = real >= 0 && real < g->AllColCount() && !g->IsHiddenColumn(real);
    if (back && g->FOleDragList && g->FOleDragIndex >= 0 && g->FOleDragIndex < g->FOleDragList->Items()->Count())
      g->FOleDragList->Items()->Delete(g->FOleDragIndex);
    const Integer from = back ? g->DisplColIndex(real) : g->ColCount();
    target = std::min(target, g->ColCount() - 1);
    if (from < g->ColCount() && target >= 0 && from != target) {
      const bool enhanced = g->EnhRowColMove();
      g->SetEnhRowColMove(true);
      g->MoveColumn(from, target);
      g->SetEnhRowColMove(enhanced);
    }
    g->FOleDragCol = -1;
    g->FOleDragIndex = -1;
    g->FOleDragList = nullptr;
  } else if (g->DragDropSettings()->OleColumnReorder()) {
    target = std::min(target, g->ColCount() - 1);
    const Integer from = g->DisplColIndex(Col);
    if (from >= 0 && from < g->ColCount() && target >= 0 && from != target) g->MoveColumn(from, target);
  }
  if (g->OnOleDropCol) g->OnOleDropCol(g, r, target, Col);
}

void TGridDropTarget::DropStream(TPoint Pt, TMemoryStream* Stream) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  Stream->SetPosition(0);
  // Streams from other programs are checked whole before any cell changes.
  FGrid->HideDropArrows();
  // A read-only cell keeps what it holds.
  TRavUvuzovOvaz* g = FGrid;
  PasteBinStreamAt(FGrid, TPoint(c, r), Stream, [g](Integer C, Integer R) {
    return g->Navigation()->AllowClipboardAlways() || !g->ReadOnly(g->DisplayToRealCol(C), R);
  });
  FGrid->DoCellsChanged(TRect(c, r, FGrid->ColCount() - 1, FGrid->RowCount() - 1));
  const TGridRect sel = FGrid->Selection();
  if (FGrid->OnOleDropped) FGrid->OnOleDropped(FGrid, TRect(sel.Left, sel.Top, sel.Right, sel.Bottom));
}

void TGridDropTarget::DropRTF(TPoint Pt, const String& Text) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  bool allow = true;
  if (FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, r, c, Text, allow);
  FGrid->HideDropArrows();
  if (allow) FGrid->SetCellEx(FGrid->DisplayToRealCol(c), r, Text);
}

void TGridDropTarget::DropURL(TPoint Pt, const String& Text) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  bool allow = true;
  if (FGrid->OnOleDropURL) FGrid->OnOleDropURL(FGrid, r, c, Text, allow);
  FGrid->HideDropArrows();
  if (allow) FGrid->SetCellEx(FGrid->DisplayToRealCol(c), r, Text);
}

bool TGridDropTarget::Loadable(TDroppedFileKind Kind) const {
  if (LoadFile) return true;
  switch (Kind) {
    case TDroppedFileKind::CSV:
    case TDroppedFileKind::Spreadsheet:
      return true;
    default:
      return false;
  }
}

void TGridDropTarget::LoadDropped(TDroppedFileKind Kind, const String& FileName) {
  if (LoadFile) {
    LoadFile(Kind, FileName);
    return;
  }
  switch (Kind) {
    case TDroppedFileKind::CSV:
      FGrid->LoadFromCSV(FileName);
      break;
    case TDroppedFileKind::Spreadsheet:
      // A dropped workbook is read through the spreadsheet application.
      FGrid->LoadFromXLS(FileName);
      break;
    default:
      break;
  }
}

void TGridDropTarget::DropFiles(TPoint Pt, TStrings* Files) {
  FGrid->HideDropArrows();
  if (!Files || Files->Count() != 1) return;
  const String name = Files->Strings(0);
  Integer c = -1, r = -1;
  bool append = false;
  CellAt(Pt, c, r, append);
  bool allow = true;
  if (FGrid->OnOleDropFile) FGrid->OnOleDropFile(FGrid, r, c, name, allow);
  if (!allow) return;
  const TDroppedFileKind kind = DroppedFileKind(name);
  if (kind == TDroppedFileKind::None || !Loadable(kind)) return;
  if (FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, -1, -1, name, allow);
  if (!allow) return;
  if (ConfirmReplace && !ConfirmReplace(name)) return;
  LoadDropped(kind, name);
}

// ---- The grid's side

void TRavUvuzovOvaz::OleColumnDragStart(Integer ACol, Integer AIndex, TCustomListBox* AList) {
  FOleDragCol = ACol;
  FOleDragIndex = AIndex;
  FOleDragList = AList;
}

void TRavUvuzovOvaz::ShowDropArrow(TArrowDirection Dir, TPoint ScreenPt) {
  if (!FArrows[Dir]) {
    FArrows[Dir] = new TArrowWindow(this, Dir);
    FArrows[Dir]->SetColor(FArrowColor);
  }
  FArrows[Dir]->ShowAt(ScreenPt.X, ScreenPt.Y);
}

void TRavUvuzovOvaz::UpdateOleDropTarget(bool NewWindow) {
  if (ComponentState().Contains(csDesigning)) return;
  TDragDropSettings* s = FDragDropSettings.get();
  TASGDropTarget* t = s->GridDropTarget();
  if (t && (!s->OleDropTarget() || NewWindow)) {
    if (HandleAllocated()) RevokeDragDrop(Handle());
    s->SetGridDropTarget(nullptr);
    t = nullptr;
  }
  // Without a window the target is registered when the window is made.
  if (!s->OleDropTarget() || !HandleAllocated()) return;
  std::unique_ptr<TGridDropTarget> made;
  if (!t) t = (made = std::make_unique<TGridDropTarget>(this)).get();
  t->SetAcceptText(s->OleAcceptText());
  t->SetAcceptFiles(s->OleAcceptFiles());
  t->SetAcceptURLs(s->OleAcceptURLs());
  t->SetAcceptCols(s->OleColumnDragDrop() || s->OleColumnReorder());
  // A window that takes no drops leaves the grid without a target.
  if (made && RegisterDragDrop(Handle(), made.get()) == S_OK) s->SetGridDropTarget(std::move(made));
}

bool SetGridOleDropTarget(TRavUvuzovOvaz* Grid, bool On) {
  Grid->DragDropSettings()->SetOleDropTarget(On);
  return Grid->OleDropTargetAssigned();
}
