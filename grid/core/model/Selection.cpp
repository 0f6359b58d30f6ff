// Selection: the current row and cell, the rectangle, disjunct rows, columns and cells, and the
// modified and disabled rows. Row flags are kept per real row; RowSelect takes a display row
// unless MouseActions.RowSelectPersistent says real rows are meant.
#include <algorithm>
#include <cmath>

#include "drawing/GridText.h"
#include "drawing/RichText.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"

// Keeps the selection in several forms: the base grid's rectangle, and separate lists of flagged
// rows, columns and cells that count when the matching Disjunct option of FMouseActions is on.
// Most queries test that option first and otherwise fall back on the rectangle. Row flags are
// stored under the real row, so a caller's row number passes through RealRowForFlag before a list
// is touched. SetRowSelect keeps the flag list FRowSelect and the ordered list FSelectedRows in
// step. SetRowEx is the path for moving the current row, with its events, row marks and
// synchronised grid.
Integer TRavUvuzovOvaz::RealRowForFlag(Integer ARow) const {
  return FMouseActions->RowSelectPersistent() ? ARow : DisplayToRealRow(ARow);
}

// Turns a display row into the number RowSelect and SetRowSelect expect. Say display row 3 is real
// row 5: in persistent mode this gives 5, which RealRowForFlag leaves alone; otherwise it gives 3,
// which RealRowForFlag turns into 5. Both ways end at the same flag.
Integer TRavUvuzovOvaz::FlagRowOf(Integer DisplayRow) const {
  return FMouseActions->RowSelectPersistent() ? DisplayToRealRow(DisplayRow) : DisplayRow;
}

void TRavUvuzovOvaz::SetCol(Integer Value) {
  TBaseGrid::SetCol(Value);
  // The test for a differing column also ends the exchange when two grids follow each other: the
  // second call back finds the columns equal and stops.
  if (TRavUvuzovOvaz* sync = FSyncGrid->Grid();
      sync && FSyncGrid->SelectionColumn() && Col() < sync->ColCount() && sync->Col() != Col())
    sync->SetCol(Col());
}

// Values outside the scrollable rows are ignored without an error, so callers may pass TopRow() +
// 1 unchecked.
void TRavUvuzovOvaz::SetTopRow(Integer Value) {
  if (Value < TBaseGrid::FixedRows() || Value >= RowCount()) return;
  TBaseGrid::SetTopRow(Value);
}

// The range check comes first, so a bad row throws before the cursor, the marks or the
// synchronised grid have changed.
void TRavUvuzovOvaz::SetRowEx(Integer Value) {
  if (Value < 0 || Value >= RowCount()) throw EVurAzurError(u"Invalid row accessed");
  if (Col() < 0 || Col() >= ColCount()) TCustomGrid::FocusCell(TBaseGrid::FixedCols(), Value, true);
  if (Value != Row()) TBaseGrid::SetRow(Value);
  // The comparison is with the last row reported, not with the row before this call, so a move
  // made by another route is reported here as well.
  if (Row() != FOldRowSel && OnRowUpdate) {
    OnRowUpdate(this, FOldRowSel, Row());
    FOldRowSel = Row();
  }
  // Marks are only added here; rows marked earlier stay marked until SetRowSelect or
  // ClearRowSelect removes them.
  if (FMouseActions->DisjunctRowSelect()) {
    TGridRect s = Selection();
    for (Integer r = std::max(s.Top, TBaseGrid::FixedRows()); r <= s.Bottom && r < RowCount(); ++r)
      SetRowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r, true);
    // With rows hidden a row's mark is not always painted on the row it belongs to: all again.
    if (NumHiddenRows() > 0) Invalidate();
  }
  if (FSyncGrid->Grid() && FSyncGrid->SelectionRow() && FSyncGrid->Grid()->RowCount() > Value)
    FSyncGrid->Grid()->SetRowEx(Value);
  // The last row goes clear of the search bar that covers the grid's bottom.
  if (Value == RowCount() - 1 && FSearchFooter->Visible()) ScrollClearOfSearchPanel();
}

// The row goes first: if it is invalid, SetRowEx throws and the column has not moved.
void TRavUvuzovOvaz::GotoCell(Integer ACol, Integer ARow) {
  SetRowEx(ARow);
  SetCol(ACol);
}

void TRavUvuzovOvaz::UpdateEditMode() { SelectCell(Col(), Row()); }

void TRavUvuzovOvaz::FocusCell(Integer ACol, Integer ARow) {
  // The guard must be a named local so that it lasts until the selection has been set.
  auto force = ForcedSelection(FForceSel);
  SetSelection({ACol, ARow, ACol, ARow});
}

void TRavUvuzovOvaz::SelectCells(Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow) {
  SetSelection({FromCol, FromRow, ToCol, ToRow});
}

// Takes both columns before both rows, unlike SelectCells. The cursor moves to the far corner
// first, with the events and row marks of SetRowEx; the rectangle is set last so that it is what
// remains.
void TRavUvuzovOvaz::SelectRange(Integer FromCol, Integer ToCol, Integer FromRow, Integer ToRow) {
  SetRowEx(ToRow);
  SetCol(ToCol);
  SetSelection({FromCol, FromRow, ToCol, ToRow});
}

void TRavUvuzovOvaz::SelectRows(Integer RowIndex, Integer RCount) {
  if (RowIndex < 0 || RCount <= 0 || RowIndex >= RowCount()) return;
  // Cuts the count at the last row: with 10 rows, RowIndex 8 and RCount 5 leave 2 rows, 8 and 9.
  if (RowIndex + RCount > RowCount()) RCount = RowCount() - RowIndex;
  if (FMouseActions->DisjunctRowSelect()) {
    for (Integer r = RowIndex; r < RowIndex + RCount; ++r)
      SetRowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r, true);
    return;
  }
  SetSelection({TBaseGrid::FixedCols(), RowIndex, ColCount() - 1, RowIndex + RCount - 1});
  // The row indicator marks the selected rows.
  if (TBaseGrid::FixedCols() > 0 && !RowIndicator()->Empty()) InvalidateCol(0);
}

void TRavUvuzovOvaz::UnSelectRows(Integer RowIndex, Integer RCount) {
  if (!FMouseActions->DisjunctRowSelect()) return;
  // Only the start is clipped, the end still counts from the RowIndex passed in: -2 with a count
  // of 5 clears rows 0 to 2.
  for (Integer r = std::max(RowIndex, 0); r < RowIndex + RCount && r < RowCount(); ++r)
    SetRowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r, false);
}

void TRavUvuzovOvaz::SelectCols(Integer ColIndex, Integer CCount) {
  if (ColIndex < 0 || CCount <= 0) return;
  if (FMouseActions->DisjunctColSelect()) {
    for (Integer c = ColIndex; c < ColIndex + CCount && c < ColCount(); ++c) SetColSelect(c, true);
    return;
  }
  // The right edge is inclusive and capped: with 10 columns, ColIndex 7 and CCount 5 give min(11,
  // 9), so columns 7 to 9.
  SetSelection({ColIndex, TBaseGrid::FixedRows(), std::min(ColIndex + CCount - 1, ColCount() - 1), RowCount() - 1});
}

void TRavUvuzovOvaz::UnSelectCols(Integer ColIndex, Integer CCount) {
  if (!FMouseActions->DisjunctColSelect()) return;
  for (Integer c = std::max(ColIndex, 0); c < ColIndex + CCount && c < ColCount(); ++c) SetColSelect(c, false);
}

// The upper limit includes hidden rows because real row numbers may exceed the rows shown: with 7
// shown and 3 hidden, 0 to 9 are accepted. A row beyond the end of the flag list counts as not
// selected.
bool TRavUvuzovOvaz::RowSelect(Integer ARow) {
  if (ARow < 0 || ARow >= RowCount() + NumHiddenRows())
    throw EVurAzurError(Format(u"Invalid row %d accessed", {ARow}));
  if (FMouseActions->DisjunctRowSelect()) {
    Integer real = RealRowForFlag(ARow);
    return real >= 0 && real < FRowSelect->Count() && FRowSelect->Items(real) != 0;
  }
  TGridRect s = Selection();
  return ARow >= s.Top && ARow <= s.Bottom;
}

void TRavUvuzovOvaz::SetRowSelect(Integer ARow, bool Value) {
  if (ARow < 0 || (ARow >= RowCount() + NumHiddenRows() && RowCount() > TBaseGrid::FixedRows()))
    throw EVurAzurError(u"Invalid row accessed");
  const Integer real = RealRowForFlag(ARow);
  if (real < 0) throw EVurAzurError(u"Invalid row accessed");
  const bool was = real < FRowSelect->Count() && FRowSelect->Items(real) != 0;
  bool allow = true;
  // Asked only when the flag would change, and before either list is touched, so a refusal leaves
  // everything as it was. The handler gets the row number as the caller passed it.
  if (OnRowDisjunctSelect && was != Value) OnRowDisjunctSelect(this, ARow, Value, allow);
  if (!allow) return;
  FRowSelect->Grow(real + 1);
  // The row painted with the flag is the real row's display row; a hidden row shows nowhere.
  const Integer shown = FMouseActions->RowSelectPersistent() ? (IsHiddenRow(real) ? -1 : DisplRowIndex(real)) : ARow;
  auto repaint = [&] {
    if (shown >= 0 && shown < RowCount()) InvalidateRow(shown);
  };
  if (Value) {
    if (!was) repaint();
    FRowSelect->SetInteger(real, 1);
    // New rows go to the end, so the list keeps the order of selection; the test stops a row
    // selected twice from appearing twice.
    if (!FSelectedRows->HasValue(real)) FSelectedRows->Insert(FSelectedRows->Count(), real);
  } else {
    if (was) repaint();
    FRowSelect->SetInteger(real, 0);
    Integer i = FSelectedRows->IndexOf(real);
    if (i >= 0) FSelectedRows->DeleteRange(i, 1);
  }
  // Unlike the question above, this is raised even if the flag already had the value.
  if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

bool TRavUvuzovOvaz::ColSelect(Integer ACol) {
  if (ACol < 0 || ACol >= ColCount()) throw EVurAzurError(u"Invalid column accessed");
  return ACol < FColSelect->Count() && FColSelect->Items(ACol) != 0;
}

void TRavUvuzovOvaz::SetColSelect(Integer ACol, bool Value) {
  if (ACol < 0 || ACol >= ColCount()) throw EVurAzurError(u"Invalid column accessed");
  FColSelect->Grow(ACol + 1);
  // Writes and repaints only on a real change, so marking a range again costs no painting.
  if ((FColSelect->Items(ACol) != 0) != Value) {
    FColSelect->SetInteger(ACol, Value ? 1 : 0);
    InvalidateCol(ACol);
  }
}

void TRavUvuzovOvaz::ClearRowSelect() {
  // The lists must be tested before they are emptied, or no repaint would be asked for. The rows
  // are dropped without the events SetRowSelect raises.
  if (FRowSelect->Count() > 0 || FSelectedRows->Count() > 0) Invalidate();
  FRowSelect->Clear();
  FSelectedRows->Clear();
}

void TRavUvuzovOvaz::ClearColSelect() {
  if (FColSelect->Count() > 0) Invalidate();
  FColSelect->Clear();
}

Integer TRavUvuzovOvaz::RowSelectCount() {
  if (FMouseActions->DisjunctRowSelect()) {
    // Flags past the current total of rows are left out of the count.
    Integer n = 0, lim = std::min(TotalRowCount(), FRowSelect->Count());
    for (Integer i = 0; i < lim; ++i) n += FRowSelect->Items(i) != 0;
    return n;
  }
  TGridRect s = Selection();
  return s.Bottom - s.Top + 1;
}

Integer TRavUvuzovOvaz::ColSelectCount() {
  if (FMouseActions->DisjunctColSelect()) {
    Integer n = 0;
    for (Integer v : FColSelect->Values()) n += v != 0;
    return n;
  }
  TGridRect s = Selection();
  return s.Right - s.Left + 1;
}

// A merged cell counts with all the rows it covers. CellSpan().Y is the number of rows beyond the
// first: a selection of row 4 alone on a cell with a span of 2 gives 3. Merges are looked up by
// real column but display row.
Integer TRavUvuzovOvaz::SelectedRowCount() {
  if (FMouseActions->DisjunctRowSelect()) return FSelectedRows->Count();
  TGridRect s = Selection();
  Integer lc = DisplayToRealCol(s.Left);
  if (InGrid(lc, s.Top) && IsMergedCell(lc, s.Top) && s.Bottom < s.Top + CellSpan(lc, s.Top).Y)
    return CellSpan(lc, s.Top).Y + 1;
  if (InGrid(lc, s.Bottom) && IsMergedCell(lc, s.Bottom)) return s.Bottom - s.Top + 1 + CellSpan(lc, s.Bottom).Y;
  return s.Bottom - s.Top + 1;
}

Integer TRavUvuzovOvaz::SelectedColCount() {
  // The number of selected columns, not the length of the flag list.
  if (FMouseActions->DisjunctColSelect()) return ColSelectCount();
  TGridRect s = Selection();
  Integer lc = DisplayToRealCol(s.Left), rc = DisplayToRealCol(s.Right);
  // The same rule across: column 1 alone selected on a cell with a span X of 3 counts as 4
  // columns.
  if (InGrid(lc, s.Top) && IsMergedCell(lc, s.Top) && s.Right < s.Left + CellSpan(lc, s.Top).X)
    return CellSpan(lc, s.Top).X + 1;
  if (InGrid(rc, s.Top) && IsMergedCell(rc, s.Top)) return s.Right - s.Left + 1 + CellSpan(rc, s.Top).X;
  return s.Right - s.Left + 1;
}

// Gives -1 once i is past the end, so a caller can loop until then. Disjunct rows come in the
// order they were selected, as real rows in persistent mode and as display rows otherwise. With a
// rectangle from row 3 to 5, i = 2 gives 5 and i = 3 gives -1.
Integer TRavUvuzovOvaz::SelectedRow(Integer i) {
  if (FMouseActions->DisjunctRowSelect()) {
    if (i < 0 || i >= FSelectedRows->Count()) return -1;
    Integer real = FSelectedRows->Items(i);
    return FMouseActions->RowSelectPersistent() ? real : DisplRowIndex(real);
  }
  TGridRect s = Selection();
  return (i >= 0 && s.Top + i <= s.Bottom) ? s.Top + i : -1;
}

bool TRavUvuzovOvaz::SelectedCells(Integer ACol, Integer ARow) {
  if (FMouseActions->DisjunctCellSelect()) return FSelectedCells->HasValue(ARow * 65536 + ACol);
  TGridRect s = Selection();
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

void TRavUvuzovOvaz::SetSelectedCells(Integer ACol, Integer ARow, bool Value) {
  // The limits keep the packed number within a signed 32-bit integer: the column fills the low 16
  // bits, and 32767 * 65536 + 65535 is exactly 2147483647.
  if (ACol < 0 || ARow < 0 || ACol > 65535 || ARow > 32767) throw EVurAzurError(u"Invalid cell");
  Integer packed = ARow * 65536 + ACol;
  Integer i = FSelectedCells->IndexOf(packed);
  if (Value && i < 0) FSelectedCells->Insert(FSelectedCells->Count(), packed);
  if (!Value && i >= 0) FSelectedCells->DeleteRange(i, 1);
  InvalidateCell(ACol, ARow);
}

// With a rectangle selection this also rebuilds FSelectedCells, which SelectedCell reads, so call
// it before walking the cells by index. The cells are listed column by column: columns 1 to 2 and
// rows 3 to 4 give (1,3), (1,4), (2,3), (2,4).
Integer TRavUvuzovOvaz::SelectedCellsCount() {
  if (FMouseActions->DisjunctCellSelect()) return FSelectedCells->Count();
  FSelectedCells->Clear();
  TGridRect s = Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) {
    FSelectedCells->Insert(0, Row() * 65536 + Col());
  } else {
    for (Integer c = s.Left; c <= s.Right; ++c)
      for (Integer r = s.Top; r <= s.Bottom; ++r) FSelectedCells->Insert(FSelectedCells->Count(), r * 65536 + c);
  }
  return FSelectedCells->Count();
}

TGridCoord TRavUvuzovOvaz::SelectedCell(Integer i) {
  if (i < 0 || i >= FSelectedCells->Count()) throw EVurAzurError(u"Invalid cell");
  Integer v = FSelectedCells->Items(i);
  // Undoes the packing: column 2 in row 3 is stored as 196610, whose low 16 bits are 2 and whose
  // upper part is 3.
  return {v & 0xFFFF, v >> 16};
}

void TRavUvuzovOvaz::ClearSelectedCells() {
  // The rectangle shrinks to the first cell outside the headers; it cannot be empty, so that one
  // cell stays selected in rectangle mode.
  SetSelection({TBaseGrid::FixedCols(), TBaseGrid::FixedRows(), TBaseGrid::FixedCols(), TBaseGrid::FixedRows()});
  FSelectedCells->Clear();
  Invalidate();
}

// Header cells never count as selected. If several disjunct options are on, cells are asked before
// rows and rows before columns, and the rectangle counts only when none is on.
bool TRavUvuzovOvaz::IsSelected(Integer ACol, Integer ARow) {
  if (ACol < TBaseGrid::FixedCols() || ARow < TBaseGrid::FixedRows()) return false;
  if (FMouseActions->DisjunctCellSelect()) return FSelectedCells->HasValue(ARow * 65536 + ACol);
  if (FMouseActions->DisjunctRowSelect())
    return RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(ARow) : ARow);
  if (FMouseActions->DisjunctColSelect()) return ACol < ColCount() && ColSelect(ACol);
  TGridRect s = Selection();
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

// Cells are joined by tabs and rows by line breaks, with no break after the last row. Disjunct row
// marks choose the rows, but the columns still come from the rectangle.
String TRavUvuzovOvaz::SelectedText() {
  TGridRect s = Selection();
  // Whole rows of a row selection go whole when the drag says so.
  if (Options().Contains(goRowSelect) && FDragDropSettings->OleEntireRows()) {
    s.Left = 0;
    s.Right = ColCount() - 1;
  }
  String r;
  // Display rows are gathered first so that the loop below knows which one is last.
  std::vector<Integer> rows;
  if (FMouseActions->DisjunctRowSelect()) {
    for (Integer row = TBaseGrid::FixedRows(); row < RowCount(); ++row)
      if (RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(row) : row)) rows.push_back(row);
  } else {
    for (Integer row = s.Top; row <= s.Bottom && row < RowCount(); ++row) rows.push_back(row);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    for (Integer c = s.Left; c <= s.Right && c < ColCount(); ++c) {
      if (c > s.Left) r += u'\t';
      const Integer rc = DisplayToRealCol(c);
      String t = Cells(rc, rows[i]);
      // Rich text gives its plain text; a text of several lines is quoted for spreadsheets.
      if (t.find(u"{\\") != String::npos) {
        TRichTextDocument doc;
        CellToRich(rc, rows[i], doc);
        t = doc.PlainText();
      }
      if (FExcelClipboardFormat && LineCount(t, Multilinecells()) > 1) QuoteMultiLine(t);
      r += t;
    }
    if (i + 1 < rows.size()) r += u"\r\n";
  }
  return r;
}

void TRavUvuzovOvaz::HideSelection() {
  // A second call must not save again: it would overwrite the remembered selection with the
  // off-grid rectangle set below.
  if (FSelHidden) return;
  FOldSelection = Selection();
  SetSelection({ColCount(), RowCount(), ColCount(), RowCount()});
  FSelHidden = true;
}

void TRavUvuzovOvaz::UnHideSelection() {
  FSelHidden = false;
  // A selection in the header rows (kept from a grid left with no other row) is none.
  if (FOldSelection.Top < RowCount() && FOldSelection.Left < ColCount() &&
      FOldSelection.Top >= TBaseGrid::FixedRows() && FOldSelection.Left >= TBaseGrid::FixedCols() &&
      FOldSelection.Bottom < RowCount() && FOldSelection.Right < ColCount()) {
    SetSelection(FOldSelection);
    return;
  }
  // The remembered rectangle no longer fits, for example because rows were deleted. The first
  // normal cell is taken instead, or a header cell if nothing but headers is left.
  Integer r = TBaseGrid::FixedRows(), c = TBaseGrid::FixedCols();
  if (r >= RowCount()) r = FFixedRowAlways ? 0 : RowCount() - 1;
  if (c >= ColCount()) c = FFixedColAlways ? 0 : ColCount() - 1;
  SetSelection({c, r, c, r});
}

// ARow is a real row here and is used as the index without conversion; a row the list does not
// reach is unmodified.
bool TRavUvuzovOvaz::RowModified(Integer ARow) const {
  return ARow >= 0 && ARow < FModifiedRows->Count() && FModifiedRows->Items(ARow) == 1;
}

void TRavUvuzovOvaz::SetRowModified(Integer ARow, bool Value) {
  if (ARow < 0 || ARow >= TotalRowCount()) throw EVurAzurError(u"Invalid row accessed");
  FModifiedRows->Grow(ARow + 1);
  FModifiedRows->SetInteger(ARow, Value ? 1 : 0);
  // Only column 0 is repainted, at the display row that belongs to the real row.
  RepaintCell(0, DisplRowIndex(ARow));
}

Integer TRavUvuzovOvaz::ModifiedRowCount() const {
  Integer n = 0;
  for (Integer v : FModifiedRows->Values()) n += v == 1;
  return n;
}

void TRavUvuzovOvaz::ClearModifiedRows() {
  FModifiedRows->Clear();
  Invalidate();
}

// The list stores the opposite of the name: 1 means disabled. Rows with no entry are therefore
// enabled.
bool TRavUvuzovOvaz::RowEnabled(Integer ARow) const {
  Integer real = DisplayToRealRow(ARow);
  return !(real >= 0 && real < FEnabledRows->Count() && FEnabledRows->Items(real) == 1);
}

void TRavUvuzovOvaz::SetRowEnabled(Integer ARow, bool Value) {
  if (ARow < 0 || ARow >= RowCount()) throw EVurAzurError(u"Invalid row accessed");
  // Takes a display row but stores under the real one, so the state stays with the row when the
  // display order changes.
  const Integer real = DisplayToRealRow(ARow);
  FUseEnabledRows = true;
  FEnabledRows->Grow(real + 1);
  FEnabledRows->SetInteger(real, Value ? 0 : 1);
  // The cursor leaves a row that was just disabled, as the Row setter moves it: whoever follows
  // the current row (OnRowUpdate) hears of it.
  if (ARow == Row() && !Value) {
    // Takes the first enabled row from the top, leaving out the footer rows; if there is none, the
    // cursor stays.
    for (Integer r = TBaseGrid::FixedRows(); r < RowCount() - FFixedFooters; ++r)
      if (r != ARow && RowEnabled(r)) {
        auto force = ForcedSelection(FForceSel);
        SetRowEx(r);
        break;
      }
  }
  InvalidateRow(ARow);
}

void TRavUvuzovOvaz::ScrollInView(Integer ColIndex, Integer RowIndex) {
  if (ColIndex < 0 || RowIndex < 0 || ColIndex >= ColCount() || RowIndex >= RowCount()) return;
  const Integer fc = TBaseGrid::FixedCols(), fr = TBaseGrid::FixedRows();
  const Integer vc = VisibleColCount(), vr = VisibleRowCount();
  if (ColIndex < LeftCol() || ColIndex >= LeftCol() + vc) {
    SetCol(ColIndex);
    // Centred where the columns allow it; never past the last full screen of columns.
    Integer left = std::max(ColIndex - vc / 2, fc);
    // With 20 columns, 1 fixed and 6 visible, column 15 gives a left column of 12, while column 19
    // gives 16, which is cut to 14.
    left = std::min(left, std::max(ColCount() - vc, fc));
    if (fc + vc < ColCount()) SetLeftCol(left);
  }
  if (RowIndex < TopRow() || RowIndex >= TopRow() + vr) {
    SetRow(RowIndex);
    Integer top = std::max(RowIndex - vr / 2, fr);
    top = std::min(top, std::max(RowCount() - vr, fr));
    if (fr + vr < RowCount()) SetTopRow(top);
  }
  // The search bar covers the grid's bottom: the row goes above it.
  if (FSearchFooter->Visible() && HandleAllocated()) {
    const Integer bar = SearchPanelHeight();
    // Scrolls one row at a time, since rows may differ in height, until the cell's bottom clears
    // the bar. Stopping when the row itself is at the top keeps it from scrolling out of view.
    while (TopRow() < RowIndex) {
      const TRect r = CellRect(ColIndex, RowIndex);
      if (r.Height() <= 0 || r.Bottom <= ClientHeight() - bar) break;
      SetTopRow(TopRow() + 1);
    }
  }
}
