// What a drop does to the grid.
#include "grid/core/GridDropPolicy.h"

#include <algorithm>

#include "grid/core/CellRangeOperations.h"
#include "grid/core/CellStreams.h"
#include "grid/core/GridClipboard.h"
#include "grid/core/StringGrid.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

// Compares the extension in upper case with its dot, so "Book.xlsx" gives Spreadsheet and a name
// without an extension gives None, on which DropFiles stops.
TDroppedFileKind DroppedFileKind(const String& FileName) {
  const String ext = UpperCase(ExtractFileExt(FileName));
  if (ext == u".CSV") return TDroppedFileKind::CSV;
  if (ext == u".XLS" || ext == u".XLSX") return TDroppedFileKind::Spreadsheet;
  return TDroppedFileKind::None;
}

TGridDropTarget::TGridDropTarget(TRavUvuzovOvaz* AGrid) : FGrid(AGrid) {
  // Both hooks are tested by DropFiles before use and may be replaced or emptied: without
  // ConfirmReplace the load goes ahead unasked, without LoadFile no file is loaded.
  ConfirmReplace = [](const String& FileName) {
    return MessageDlg(u"Replace the cells of the grid with the contents of " + FileName + u"?", mtConfirmation,
                      TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes;
  };
  LoadFile = [this](TDroppedFileKind Kind, const String& FileName) {
    // A dropped workbook is read through the spreadsheet application.
    if (Kind == TDroppedFileKind::Spreadsheet) FGrid->LoadFromXLS(FileName);
  };
}

// Turns a screen point into a display cell. In the append case ARow is the last existing row, not
// the new one: below a grid of 10 rows it gives 9 with Append true, and DropText adds the one.
bool TGridDropTarget::CellAt(TPoint Pt, Integer& ACol, Integer& ARow, bool& Append) {
  Append = false;
  if (ScreenToCell(FGrid, Pt, ACol, ARow)) return true;
  TDragDropSettings* s = FGrid->DragDropSettings();
  if (!s->OleEntireRows() || !s->OleAppendRows() || FGrid->RowCount() == 0) return false;
  // Below the last row: the drop appends.
  const TPoint p = FGrid->ScreenToClient(Pt);
  const TRect last = FGrid->CellRect(FGrid->FixedCols(), FGrid->RowCount() - 1);
  // A point outside the cells but above the last row's bottom edge, such as one to the right of
  // the columns, is no append.
  if (p.Y < last.Bottom) return false;
  ACol = FGrid->FixedCols();
  ARow = FGrid->RowCount() - 1;
  Append = true;
  return true;
}

void TGridDropTarget::DragMouseMove(TPoint Pt, bool& Allow, TDropFormats Formats) {
  Integer c = -1, r = -1;
  bool append = false;
  Allow = CellAt(Pt, c, r, append);
  // Header rows take only column drags. An append is exempt because its row is the last one, which
  // is itself a fixed row when the grid has no others.
  if (Allow && !Formats.Contains(dfCol) && r < FGrid->FixedRows() && !append) Allow = false;
  // In effect only dfFile matters here: a file is allowed even where CellAt found no cell, while
  // grid cells keep the answer they had.
  if (Formats.Contains(dfFile) || Formats.Contains(dfGridCells)) Allow = Allow || Formats.Contains(dfFile);
  if (FGrid->OnOleDragOver) FGrid->OnOleDragOver(FGrid, r, c, Allow);
  // Comes after the handler, so OnOleDragOver can't allow a drop without a cell unless it is a
  // file.
  if (!Formats.Contains(dfFile) && (c < 0 || r < 0)) Allow = false;
}

void TGridDropTarget::DropText(TPoint Pt, const String& Text) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  TDragDropSettings* s = FGrid->DragDropSettings();
  if (s->OleEntireRows() || FGrid->Options().Contains(goRowSelect)) c = FGrid->FixedCols();
  bool allow = true;
  if (FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, r, c, Text, allow);
  if (!allow) return;
  // The text's shape: its lines (a final line break closes the last one) and the most fields
  // a line has.
  Integer lines = 1, fields = 1, lineFields = 1;
  // Lines are counted at the carriage returns. "a\tb\r\nc\r\n" gives 2 lines and 2 fields: the
  // first return adds a line, the last doesn't because only its line feed follows. Empty text
  // counts as one line of one field.
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'\t') fields = std::max(fields, ++lineFields);
    if (Text[i] != u'\r') continue;
    lineFields = 1;
    if (i + 1 < Text.size() && !(i + 2 == Text.size() && Text[i + 1] == u'\n')) ++lines;
  }
  // Room is made before pasting, so existing rows move down instead of being overwritten.
  // Appending 2 lines to 10 rows makes 12, and r goes from 9 to 10, the first new row.
  if (s->OleInsertRows()) {
    if (append) {
      FGrid->SetRowCount(FGrid->RowCount() + lines);
      ++r;
    } else {
      FGrid->InsertRows(r, lines);
    }
  } else if (append) {
    ++r;
  }
  if (c < FGrid->FixedCols()) c = FGrid->FixedCols();
  Integer outLines = 0, lastFields = 0;
  PasteText(FGrid, c, r, outLines, lastFields, Text);
  // The handler gets the text's full shape, while the selection is cut to the grid: 4 fields
  // dropped at column 3 of a 5-column grid report columns 3 to 6 but select 3 to 4.
  const TRect block(c, r, c + std::max(1, fields) - 1, r + lines - 1);
  FGrid->SetSelection(TGridRect{block.Left, block.Top, std::min(block.Right, FGrid->ColCount() - 1),
                                std::min(block.Bottom, FGrid->RowCount() - 1)});
  if (FGrid->OnOleDropped) FGrid->OnOleDropped(FGrid, block);
}

void TGridDropTarget::DropStream(TPoint Pt, TMemoryStream* Stream) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  Stream->SetPosition(0);
  // Streams from other programs are checked whole before any cell changes.
  LoadAtPointFromBinStream(FGrid, TPoint(c, r), Stream);
  // The change is reported from the drop cell to the grid's last cell, whatever the size of the
  // block; OnOleDropped gets the selection as it stands after loading.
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
  // The handler sees the display column, but the cell is written by its real one: with real column
  // 1 hidden, display column 1 is real column 2.
  if (allow) FGrid->SetCellEx(FGrid->DisplayToRealCol(c), r, Text);
}

void TGridDropTarget::DropURL(TPoint Pt, const String& Text) {
  Integer c = -1, r = -1;
  bool append = false;
  if (!CellAt(Pt, c, r, append)) return;
  bool allow = true;
  if (FGrid->OnOleDropURL) FGrid->OnOleDropURL(FGrid, r, c, Text, allow);
  if (allow) FGrid->SetCellEx(FGrid->DisplayToRealCol(c), r, Text);
}

void TGridDropTarget::DropFiles(TPoint Pt, TStrings* Files) {
  if (!Files || Files->Count() != 1) return;
  const String name = Files->Strings(0);
  Integer c = -1, r = -1;
  bool append = false;
  // The result is ignored on purpose, as a file concerns the whole grid and may land outside the
  // cells.
  CellAt(Pt, c, r, append);
  bool allow = true;
  if (FGrid->OnOleDropFile) FGrid->OnOleDropFile(FGrid, r, c, name, allow);
  if (!allow) return;
  const TDroppedFileKind kind = DroppedFileKind(name);
  if (kind == TDroppedFileKind::None || !LoadFile) return;
  // Raised only for a file kind that can be loaded, with -1, -1 in place of a cell. The user is
  // asked last, after both handlers have agreed.
  if (FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, -1, -1, name, allow);
  if (!allow) return;
  if (ConfirmReplace && !ConfirmReplace(name)) return;
  LoadFile(kind, name);
}

bool SetGridOleDropTarget(TRavUvuzovOvaz* Grid, bool On) {
  TDragDropSettings* s = Grid->DragDropSettings();
  if (s->GridDropTarget()) {
    // Windows holds the target's pointer until it is revoked, so this must come before the
    // settings release the object.
    if (Grid->HandleAllocated()) RevokeDragDrop(Grid->Handle());
    s->SetGridDropTarget(nullptr);
  }
  s->SetOleDropTarget(On);
  if (!On) return false;
  auto target = std::make_unique<TGridDropTarget>(Grid);
  // The accept flags are copied here, so a later change to the settings reaches the target only
  // through another call of this function.
  target->SetAcceptText(s->OleAcceptText());
  target->SetAcceptFiles(s->OleAcceptFiles());
  target->SetAcceptURLs(s->OleAcceptURLs());
  target->SetAcceptCols(s->OleColumnDragDrop() || s->OleColumnReorder());
  const bool ok = RegisterDragDrop(Grid->Handle(), target.get()) == S_OK;
  // The settings take ownership only after a successful registration; otherwise the target is
  // freed on return. The function's false thus means either switched off or not registered.
  if (ok) s->SetGridDropTarget(std::move(target));
  return ok;
}
