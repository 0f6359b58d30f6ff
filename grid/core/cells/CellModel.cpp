/*
 * Stores each cell's look, attached objects and merge state in TCellProperties records kept in the
 * string grid's object slots, and draws the grid from them. Records are made on first need, and
 * text access and painting follow a covered cell's span fields to the base cell of its block. Two
 * column numberings run side by side: records and text go by real column, while the cursor, the
 * selection and painting go by shown column, so DisplColIndex and RealColIndex translate between
 * them. A block must be split before its records are freed, because the split reads its extent
 * from the base record.
 */
#include "grid/core/cells/CellModel.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "grid/core/cells/UndoRedo.h"
#include "drawing/CellDrawing.h"
#include "drawing/GridText.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/ScopeGuards.h"

TESSOR_IMPLEMENT_CLASS(TCellProperties, TPersistent)
TESSOR_IMPLEMENT_CLASS(TObjStringGrid, TStringGrid)
TESSOR_IMPLEMENT_CLASS(TBaseGrid, TObjStringGrid)

// ---------------------------------------------------------------------------------------------
// TCellProperties

TCellProperties::TCellProperties(TBaseGrid* AOwner, Integer ACol, Integer ARow)
    : FOwnerGrid(AOwner), FOwnerCol(ACol), FOwnerRow(ARow) {
  // Raising FHasCellProps here matters for cleanup: FreeCellPropsRect returns at once while that
  // flag is false, so a record made without it would not be freed there.
  if (AOwner) {
    FWordWrap = AOwner->FWordWrap;
    AOwner->FHasCellProps = true;
  }
}

TCellProperties::~TCellProperties() = default;

// A source of another class goes to the inherited Assign. FOwnerGrid is left alone and no repaint
// is requested. FObject is copied as a pointer, so both records then refer to the same object.
void TCellProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCellProperties*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FIsBaseCell = s->FIsBaseCell;
  FCellSpanX = s->FCellSpanX;
  FCellSpanY = s->FCellSpanY;
  FOwnerCol = s->FOwnerCol;
  FOwnerRow = s->FOwnerRow;
  FObject = s->FObject;
  FAlignment = s->FAlignment;
  FBorderColor = s->FBorderColor;
  FBorderWidth = s->FBorderWidth;
  FBrushColor = s->FBrushColor;
  FBrushStyle = s->FBrushStyle;
  FFontColor = s->FFontColor;
  FFontStyle = s->FFontStyle;
  FFontName = s->FFontName;
  FFontSize = s->FFontSize;
  FReadOnly = s->FReadOnly;
  FEditor = s->FEditor;
  FVAlignment = s->FVAlignment;
  FWordWrap = s->FWordWrap;
  FNodeLevel = s->FNodeLevel;
  FControl = s->FControl;
}

// Uses the position stored in the record, so the setters repaint the right cell only while
// FOwnerCol and FOwnerRow match the slot that holds it. A record without a grid repaints nothing.
void TCellProperties::RepaintOwner() {
  if (FOwnerGrid) FOwnerGrid->RepaintCell(FOwnerCol, FOwnerRow);
}

// Overrides only what the record sets: clNone, an empty style set, size 0 and an empty name each
// leave the passed font's own value. An empty style therefore cannot switch off bold that the font
// already has.
void TCellProperties::ApplyFont(TFont* AFont) const {
  if (FFontColor != clNone) AFont->SetColor(FFontColor);
  if (!FFontStyle.Empty()) AFont->SetStyle(FFontStyle);
  if (FFontSize != 0) AFont->SetSize(FFontSize);
  if (!FFontName.empty()) AFont->SetName(FFontName);
}

void TCellProperties::SetBrushColor(TColor Value) {
  FBrushColor = Value;
  RepaintOwner();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
  FBrushColorTo = Value;
  RepaintOwner();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  RepaintOwner();
}

void TCellProperties::SetWordWrap(bool Value) {
  FWordWrap = Value;
  RepaintOwner();
}

// In a covered cell the span fields hold its distance from the base, not a size. With 2 and 1
// stored in cell (4, 4), the result is (4 - 2, 4 - 1) = (2, 3). A base cell, or one with -1 in
// either field, is its own base.
TPoint TCellProperties::GetBaseCell(Integer ACol, Integer ARow) const {
  if (!FIsBaseCell && FCellSpanX != -1 && FCellSpanY != -1) return TPoint(ACol - FCellSpanX, ARow - FCellSpanY);
  return TPoint(ACol, ARow);
}

// ---------------------------------------------------------------------------------------------
// TBaseGrid

TBaseGrid::TBaseGrid(TComponent* AOwner) : TObjStringGrid(AOwner) {
  // Cells and their lines are drawn by PaintGridCell, with the line width kept in FGridLineWidth,
  // so the inherited drawing and line width are switched off.
  TStringGrid::SetDefaultDrawing(false);
  TStringGrid::SetGridLineWidth(0);
}

TBaseGrid::~TBaseGrid() {
  // Set before the records go, so that a call to SetGraphicObjects during teardown returns without
  // touching or creating a record.
  FDestroying = true;
  FreeAllCellProps();
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TObjStringGrid::Notification(AComponent, Operation);
  // Forgets the undo component once it is being destroyed; otherwise a later SetUndoRedo would
  // call into a dead object.
  if (Operation == opRemove && AComponent == FUndoRedo) FUndoRedo = nullptr;
}

void TBaseGrid::SetUndoRedo(TVurAzurUndoRedo* Value) {
  if (FUndoRedo == Value) return;
  // The old component is released before the new one is linked. Its grid is cleared only if it
  // still points here, so a component already moved to another grid keeps that link.
  if (FUndoRedo) {
    FUndoRedo->RemoveFreeNotification(this);
    if (FUndoRedo->Grid() == this) FUndoRedo->SetGrid(nullptr);
  }
  FUndoRedo = Value;
  if (FUndoRedo) {
    // The free notification is what makes Notification run when the component is destroyed before
    // this grid.
    FUndoRedo->FreeNotification(this);
    FUndoRedo->SetGrid(this);
  }
}

// Looks without creating, so the result may be null for a cell that has no record yet. The cast
// relies on the inherited object slots holding nothing but TCellProperties; user objects belong in
// the record's FObject.
TCellProperties* TBaseGrid::FindCellProperties(Integer ACol, Integer ARow) const {
  if (ACol < 0 || ARow < 0) return nullptr;
  return static_cast<TCellProperties*>(TStringGrid::Objects(ACol, ARow));
}

bool TBaseGrid::HasCellProperties(Integer ACol, Integer ARow) const {
  return ACol >= 0 && ARow >= 0 && ACol < const_cast<TBaseGrid*>(this)->TotalColCount() && ARow < RowCount() &&
         FindCellProperties(ACol, ARow) != nullptr;
}

TCellProperties* TBaseGrid::MakeCellProperties(Integer ACol, Integer ARow) {
  // Held until the cell takes it: defaults that raise must not leak it.
  std::unique_ptr<TCellProperties> held(new TCellProperties(this, ACol, ARow));
  TCellDefaults d;
  d.WW = FWordWrap;
  GetCellDefaults(ACol, ARow, d);
  TStringGrid::SetObjects(ACol, ARow, held.get());
  TCellProperties* p = held.release();
  // The fields are written directly rather than through setters such as SetBrushColor, which would
  // each ask for a repaint.
  p->FAlignment = d.HA;
  p->FVAlignment = d.VA;
  p->FWordWrap = d.WW;
  p->FFontName = d.FontName;
  p->FFontSize = d.FontSize;
  p->FFontStyle = d.FontStyle;
  p->FFontColor = d.FontColor;
  p->FBrushColor = d.BrushColor;
  p->FBrushColorTo = d.ColorTo;
  p->FGradientDirection = d.GD;
  return p;
}

// Asking for a cell's properties creates them when there are none, so code that only wants to look
// should use FindCellProperties and expect null.
TCellProperties* TBaseGrid::CellProperties(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) GridIndexOutOfRange();
  if (TCellProperties* p = FindCellProperties(ACol, ARow)) return p;
  TCellProperties* p = MakeCellProperties(ACol, ARow);
  p->FCalcType = acNONE;
  return p;
}

void TBaseGrid::SetCellProperties(Integer ACol, Integer ARow, TCellProperties* Value) {
  if (ACol < 0 || ARow < 0) GridIndexOutOfRange();
  TCellProperties* old = FindCellProperties(ACol, ARow);
  // Storing the record already there must stop here, since the steps below would free the very
  // object just stored.
  if (old == Value) return;
  TStringGrid::SetObjects(ACol, ARow, Value);
  // Freed only after the slot holds the new value, so the slot never points to a destroyed record.
  // The grid owns what it is given: the next replacement frees it.
  TObject::Free(old);
  if (Value) FHasCellProps = true;
}

void TBaseGrid::GetCellDefaults(Integer, Integer, TCellDefaults& Defaults) {
  Defaults.FontName = Font()->Name();
  Defaults.FontSize = Font()->Size();
  Defaults.FontStyle = Font()->Style();
  Defaults.FontColor = Font()->Color();
  // The record gets the grid's colour as a fixed value, not clNone, so PaintGridCell takes it as
  // the cell's own background, ahead of the button face colour used for fixed cells.
  Defaults.BrushColor = Color();
  Defaults.ColorTo = clNone;
  Defaults.HA = taLeftJustify;
  Defaults.VA = vtaTop;
  Defaults.WW = FWordWrap;
  Defaults.GD = GradientVertical;
}

void TBaseGrid::GetDisplText(Integer ACol, Integer ARow, String& Value) {
  if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDisplWideText(Integer ACol, Integer ARow, String& Value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

String TBaseGrid::Cells(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  Integer c = ACol, r = ARow;
  // Every cell of a block reads as the base cell's text, so the display events below also receive
  // the base position.
  if (TCellProperties* p = FindCellProperties(ACol, ARow)) {
    TPoint b = p->GetBaseCell(ACol, ARow);
    c = b.X;
    r = b.Y;
  }
  String s(TStringGrid::CellRef(c, r));
  // Display events apply only to rows below FNormalRowCount; later rows return their stored text.
  // The wide event works on unescaped text, and its result is escaped again so callers get the
  // same form either way.
  if (r < FNormalRowCount) {
    GetDisplText(c, r, s);
    if (OnGetDisplWideText) {
      String wide, esc;
      UnescapeWideText(s, wide);
      GetDisplWideText(c, r, wide);
      EscapeWideText(wide, esc);
      return esc;
    }
  }
  return s;
}

// A write to any cell of a block goes to its base. Only cells that have a record report
// CellTextChanged and ask for a repaint here; the others leave everything to the inherited
// SetCells.
void TBaseGrid::SetCells(Integer ACol, Integer ARow, const String& Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  TPoint b(ACol, ARow);
  if (TCellProperties* p = FindCellProperties(ACol, ARow)) {
    b = p->GetBaseCell(ACol, ARow);
    TStringGrid::SetCells(b.X, b.Y, Value);
    CellTextChanged(b.X, b.Y);
    if (Parent()) RepaintCell(ACol, ARow);
  } else {
    TStringGrid::SetCells(ACol, ARow, Value);
  }
  // A shown editor stands for its cell: it takes a text written there, or typing into it would
  // write the old text back.
  TInplaceEdit* e = InplaceEditor();
  // Col() is a shown column while b.X is a real one, hence the translation. Comparing the texts
  // first leaves the editor alone when it already shows what was stored.
  if (e && e->Visible() && DisplColIndex(b.X) == Col() && b.Y == Row() && e->Text() != TStringGrid::Cells(b.X, b.Y))
    EditedCellRewritten();
  // Writing into the last row while it is hidden is reported, so the grid can react to that row
  // coming into use.
  if (FHideLastRow && ARow + 1 == RowCount()) HiddenLastRowChanged();
}

TObject* TBaseGrid::Objects(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->FObject : nullptr;
}

void TBaseGrid::SetObjects(Integer ACol, Integer ARow, TObject* Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  // In a block the emptiness test and the temporary space go to the base cell, while the object is
  // attached to the cell that was asked for. The test sees the text after the display events, not
  // the raw stored text.
  bool blank = Cells(ACol, ARow).empty();
  if (blank) SetCells(ACol, ARow, u" ");
  CellProperties(ACol, ARow)->FObject = Value;
  if (blank) SetCells(ACol, ARow, String());
}

TObject* TBaseGrid::GraphicObjects(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->FGraphicObject : nullptr;
}

void TBaseGrid::SetGraphicObjects(Integer ACol, Integer ARow, TObject* Value) {
  if (FDestroying) return;
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  bool blank = Cells(ACol, ARow).empty();
  if (blank) SetCells(ACol, ARow, u" ");
  TCellProperties* p = FindCellProperties(ACol, ARow);
  // Made directly, so FCalcType keeps its constructed value; CellProperties would set it to
  // acNONE.
  if (!p) p = MakeCellProperties(ACol, ARow);
  p->FGraphicObject = Value;
  if (blank) SetCells(ACol, ARow, String());
}

void TBaseGrid::RepaintCell(Integer ACol, Integer ARow) {
  if (!HandleAllocated() || PaintHeld() || ACol < 0 || ARow < 0) return;
  // ACol is a real column here, while the bounds check and both rectangle calls need the shown
  // one. Negative and out of range cells are ignored rather than raised, so setters can call this
  // freely.
  Integer dc = DisplColIndex(ACol);
  if (dc >= ColCount() || ARow >= RowCount()) return;
  // A cell scrolled out of view has nothing to paint again (a merged block may still show).
  if (!IsMergedCell(ACol, ARow) && TObjStringGrid::CellRect(dc, ARow).IsEmpty()) return;
  TRect r = CellRect(dc, ARow);
  ::InvalidateRect(Handle(), &r, false);
}

void TBaseGrid::FreeCellProps(Integer ACol, Integer ARow) {
  if (!FindCellProperties(ACol, ARow)) return;
  // Splitting must come first: the block's size is read from the base record, and freeing that
  // would leave the covered cells with offsets to a base that no longer has a record.
  if (IsMergedCell(ACol, ARow)) SplitCells(ACol, ARow);
  FreeCellPropsRect(ACol, ARow, ACol, ARow);
  RepaintCell(ACol, ARow);
}

void TBaseGrid::ResetCell(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  // With the slot emptied first, the text write below lands in this very cell; with a record still
  // in place it would be redirected to the base of a block.
  TStringGrid::SetObjects(ACol, ARow, nullptr);
  SetCells(ACol, ARow, String());
}

void TBaseGrid::ResetRow(Integer ARow) {
  if (ARow < 0 || ARow >= RowCount()) GridIndexOutOfRange();
  for (Integer c = 0; c < TotalColCount(); ++c) ResetCell(c, ARow);
}

void TBaseGrid::ResetCol(Integer ACol) {
  if (ACol < 0 || ACol >= TotalColCount()) GridIndexOutOfRange();
  for (Integer r = 0; r < RowCount(); ++r) ResetCell(ACol, r);
}

// ---- Merged cells

void TBaseGrid::MergeCells(Integer c, Integer r, Integer spanx, Integer spany) {
  if (spanx < 1 || spany < 1) return;
  // A block that does not fit is refused whole, not trimmed to the grid.
  if (c < 0 || r < 0 || c + spanx > TotalColCount() || r + spany > RowCount()) return;
  // Blocks that the new block overlaps are split first, so no cell belongs to two blocks.
  for (Integer i = c; i < c + spanx; ++i)
    for (Integer j = r; j < r + spany; ++j)
      if (IsMergedCell(i, j)) SplitCells(i, j);
  ++FMergeCount;
  for (Integer i = c; i < c + spanx; ++i)
    for (Integer j = r; j < r + spany; ++j) {
      TCellProperties* p = CellProperties(i, j);
      // The base stores the number of extra columns and rows, the others their offset from it. For
      // MergeCells(2, 3, 3, 2) the base (2, 3) holds 2 and 1, cell (4, 4) also holds 2 and 1 but
      // with FIsBaseCell false, and cell (2, 4) holds 0 and 1.
      if (i == c && j == r) {
        p->FIsBaseCell = true;
        p->FCellSpanX = spanx - 1;
        p->FCellSpanY = spany - 1;
      } else {
        p->FIsBaseCell = false;
        p->FCellSpanX = i - c;
        p->FCellSpanY = j - r;
      }
      RepaintCell(i, j);
    }
}

// Works from any cell of the block, since it first goes to the base. A cell without a record, or
// whose base has none, is left as it is.
void TBaseGrid::SplitCells(Integer c, Integer r) {
  TCellProperties* p = FindCellProperties(c, r);
  if (!p) return;
  TPoint b = p->GetBaseCell(c, r);
  TCellProperties* bp = FindCellProperties(b.X, b.Y);
  if (!bp) return;
  // The extent and wasBlock are read before the loop, because the loop's first step resets the
  // base record they come from. An unmerged -1 counts as no extra cells, so the loop then visits
  // just the one cell.
  Integer sx = std::max(bp->FCellSpanX, 0), sy = std::max(bp->FCellSpanY, 0);
  const bool wasBlock = bp->FCellSpanX >= 0 || bp->FCellSpanY >= 0;
  for (Integer i = b.X; i <= b.X + sx; ++i)
    for (Integer j = b.Y; j <= b.Y + sy; ++j)
      if (TCellProperties* q = FindCellProperties(i, j)) {
        q->FIsBaseCell = true;
        q->FCellSpanX = -1;
        q->FCellSpanY = -1;
        RepaintCell(i, j);
      }
  // Plain cells can pass through here too, so the count drops only when the base really held a
  // span.
  if (wasBlock && FMergeCount > 0) --FMergeCount;
}

TPoint TBaseGrid::BaseCell(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->GetBaseCell(ACol, ARow) : TPoint(ACol, ARow);
}

// A plain cell counts as a base cell, with or without a record, so this alone does not tell that a
// block starts here; IsMergedCell must be asked as well.
bool TBaseGrid::IsBaseCell(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return !p || p->FIsBaseCell;
}

// One test serves base and covered cells: a covered cell always has at least one offset above 0,
// because only the base lies at distance 0 both ways. A block of one cell holds 0 and 0 and does
// not count as merged.
bool TBaseGrid::IsMergedCell(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p && (p->FCellSpanX > 0 || p->FCellSpanY > 0);
}

bool TBaseGrid::IsMergedNonBaseCell(Integer ACol, Integer ARow) const {
  return IsMergedCell(ACol, ARow) && !IsBaseCell(ACol, ARow);
}

// The base has to be asked, because a covered cell's own offset can be 0: a cell in the first
// column of a block three columns wide holds X offset 0 and is still merged across.
bool TBaseGrid::IsXMergedCell(Integer ACol, Integer ARow) const {
  TPoint b = BaseCell(ACol, ARow);
  TCellProperties* p = FindCellProperties(b.X, b.Y);
  return p && p->FCellSpanX > 0;
}

bool TBaseGrid::IsYMergedCell(Integer ACol, Integer ARow) const {
  TPoint b = BaseCell(ACol, ARow);
  TCellProperties* p = FindCellProperties(b.X, b.Y);
  return p && p->FCellSpanY > 0;
}

// Gives the extra columns and rows of the whole block whichever cell is asked. A block 3 wide and
// 2 high gives (2, 1), and a plain cell gives (0, 0).
TPoint TBaseGrid::CellSpan(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  if (!p || p->FCellSpanX == -1 || p->FCellSpanY == -1) return TPoint(0, 0);
  TPoint b = p->GetBaseCell(ACol, ARow);
  TCellProperties* bp = FindCellProperties(b.X, b.Y);
  if (!bp) return TPoint(0, 0);
  return TPoint(std::max(bp->FCellSpanX, 0), std::max(bp->FCellSpanY, 0));
}

// Counts how many cells of the block still lie to the right of and below this one. In a block at
// (2, 3) with span (2, 1), cell (3, 3) gives 2 + 2 - 3 = 1 and 1 + 3 - 3 = 1.
TPoint TBaseGrid::CellExt(Integer ACol, Integer ARow) const {
  if (!IsMergedCell(ACol, ARow)) return TPoint(0, 0);
  TPoint b = BaseCell(ACol, ARow), s = CellSpan(ACol, ARow);
  return TPoint(s.X + b.X - ACol, s.Y + b.Y - ARow);
}

// The right and bottom are the last cells of the block, inclusive: a block at (2, 3) that is 3
// wide and 2 high gives (2, 3, 4, 4), and a plain cell gives a rectangle with equal ends.
TRect TBaseGrid::FullCell(Integer c, Integer r) const {
  TPoint b = BaseCell(c, r), s = CellSpan(c, r);
  return TRect(b.X, b.Y, b.X + s.X, b.Y + s.Y);
}

// Takes a real column and works out the place from widths, heights and scroll position, so it also
// answers for cells scrolled out of view, whose coordinates may fall under the fixed cells or
// below zero. CellRect needs that for blocks that are partly scrolled away.
TRect TBaseGrid::CalcCellRect(Integer c, Integer r) {
  auto colX = [&](Integer col) {
    Integer x = 0;
    for (Integer i = 0; i < col; ++i) x += ColWidths(i);
    // Scrolled columns are taken off again, but not for fixed columns, which do not move. With
    // widths of 50, one fixed column and LeftCol 3, column 4 starts at 200 - 100 = 100: the fixed
    // column and column 3.
    if (col >= FixedCols())
      for (Integer i = FixedCols(); i < LeftCol(); ++i) x -= ColWidths(i);
    return x;
  };
  auto rowY = [&](Integer row) {
    Integer y = 0;
    for (Integer i = 0; i < row && i < FixedRows(); ++i) y += RowHeights(i);
    // Counts from TopRow in either direction, so the cost follows the distance from the view and
    // not the row number. With rows of 20, one fixed row and TopRow 5, row 3 lies at 20 - 40 =
    // -20.
    if (row >= FixedRows()) {
      Integer from = TopRow(), to = row;
      if (from <= to)
        for (Integer i = from; i < to; ++i) y += RowHeights(i);
      else
        for (Integer i = to; i < from; ++i) y -= RowHeights(i);
    }
    return y;
  };
  Integer dc = DisplColIndex(c);
  Integer x = colX(dc), y = rowY(r);
  TRect rc(x, y, x + ColWidths(dc), y + RowHeights(r));
  // Mirrors the rectangle in the client area, swapping its sides so that Left stays the smaller:
  // in a width of 400, 50 to 120 becomes 280 to 350.
  if (UseRightToLeftAlignment()) {
    Integer w = ClientWidth();
    rc = TRect(w - rc.Right, rc.Top, w - rc.Left, rc.Bottom);
  }
  return rc;
}

TRect TBaseGrid::CellRect(Integer c, Integer r) {
  // c is a shown column; a block is kept by real columns (columns before it may be hidden).
  const Integer realCol = RealColIndex(c);
  TCellProperties* p = FindCellProperties(realCol, r);
  if (p && (p->FCellSpanX != -1 || p->FCellSpanY != -1)) {
    TPoint b = p->GetBaseCell(realCol, r);
    TCellProperties* bp = FindCellProperties(b.X, b.Y);
    Integer sx = bp ? std::max(bp->FCellSpanX, 0) : 0, sy = bp ? std::max(bp->FCellSpanY, 0) : 0;
    // Hidden columns at either end take no room: the block spans its shown columns only (a
    // hidden column has no place of its own and would be measured as its shown neighbour).
    auto hidden = [&](Integer x) { return RealColIndex(DisplColIndex(x)) != x; };
    // The ends are cut to the columns and rows that exist, so a span reaching past the grid is
    // still measured on real cells. A column is hidden when translating it to shown and back gives
    // a different one.
    Integer first = b.X, last = std::min(b.X + sx, TotalColCount() - 1);
    while (first < last && hidden(first)) ++first;
    while (last > first && hidden(last)) --last;
    // An end of zero width (a column or row sized away) still counts a pixel into the block.
    TRect r1 = CalcCellRect(first, b.Y);
    if (r1.Width() == 0) r1.Right += 1;
    TRect r2 = CalcCellRect(last, std::min(b.Y + sy, RowCount() - 1));
    if (r2.Width() == 0) r2.Left -= 1;
    // The union takes the smaller and larger edges because in a right-to-left grid the block's
    // first column lies to the right of its last.
    return TRect(std::min(r1.Left, r2.Left), std::min(r1.Top, r2.Top), std::max(r1.Right, r2.Right),
                 std::max(r1.Bottom, r2.Bottom));
  }
  // A cell that carries a control uses the computed place, which stays available when the cell is
  // scrolled out of view.
  if (p && p->FControl) return CalcCellRect(realCol, r);
  // Only the starting corner comes from the inherited rectangle. The far edges are set again from
  // the column width and row height, and in a right-to-left grid the right edge is the one kept.
  TRect rc = TObjStringGrid::CellRect(c, r);
  if (UseRightToLeftAlignment())
    rc.Left = rc.Right - ColWidths(c);
  else
    rc.Right = rc.Left + ColWidths(c);
  rc.Bottom = rc.Top + RowHeights(r);
  return rc;
}

TPoint TBaseGrid::CellSize(Integer c, Integer r) {
  TRect rc = IsMergedCell(c, r) ? CellRect(c, r) : CalcCellRect(c, r);
  return TPoint(rc.Width(), rc.Height());
}

Integer TBaseGrid::MinRowSpan(Integer ARow) const {
  Integer best = -1;
  for (Integer c = 0; c < const_cast<TBaseGrid*>(this)->TotalColCount(); ++c) {
    Integer s = CellSpan(c, ARow).Y;
    if (s > 0 && (best < 0 || s < best)) best = s;
  }
  // Without any cell merged downwards in this row the answer is RowCount(), which no span can
  // reach, so a caller looking for a minimum is not held back. MaxRowSpan answers 0 in that case.
  return best < 0 ? RowCount() : best;
}

Integer TBaseGrid::MaxRowSpan(Integer ARow) const {
  Integer best = 0;
  for (Integer c = 0; c < const_cast<TBaseGrid*>(this)->TotalColCount(); ++c) best = std::max(best, CellSpan(c, ARow).Y);
  return best;
}

// Columns merged downwards in just one of the two rows are passed over. With no column merged in
// both, the result is false: nothing shared was found.
bool TBaseGrid::RowSpanIdentical(Integer ARow1, Integer ARow2) const {
  bool any = false;
  for (Integer c = 0; c < const_cast<TBaseGrid*>(this)->TotalColCount(); ++c) {
    if (CellSpan(c, ARow1).Y > 0 && CellSpan(c, ARow2).Y > 0) {
      any = true;
      if (BaseCell(c, ARow1).Y != BaseCell(c, ARow2).Y) return false;
    }
  }
  return any;
}

bool TBaseGrid::ColSpanIdentical(Integer ACol1, Integer ACol2) const {
  bool any = false;
  for (Integer r = 0; r < RowCount(); ++r) {
    Integer s1 = CellSpan(ACol1, r).X, s2 = CellSpan(ACol2, r).X;
    if (s1 > 0 && s2 > 0) {
      any = true;
      // Stricter than RowSpanIdentical: a row where only one of the two columns is merged across,
      // such as spans 2 and 0, already ends the test with false.
      if (BaseCell(ACol1, r).X != BaseCell(ACol2, r).X) return false;
    } else if (s1 != s2) {
      return false;
    }
  }
  return any;
}

// ---- Freeing

void TBaseGrid::FreeCellPropsRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2) {
  // Works straight on the row storage by real column, and neither splits blocks nor repaints;
  // FreeCellProps does both around it.
  if (!FHasCellProps) return;
  ACol1 = std::max(ACol1, 0);
  ARow1 = std::max(ARow1, 0);
  ARow2 = std::min(ARow2, StorageRowCount() - 1);
  for (Integer r = ARow1; r <= ARow2; ++r) {
    TGridRowData& row = StorageRows()[size_t(r)];
    // A row's object list may be shorter than the column range, so the end is cut for each row.
    // That is also what lets FreeAllCellProps pass a huge last column.
    Integer last = std::min(ACol2, Integer(row.Objects.size()) - 1);
    for (Integer c = ACol1; c <= last; ++c) {
      auto* p = static_cast<TCellProperties*>(row.Objects[size_t(c)]);
      if (!p) continue;
      // Only a graphic of exactly the class TCellGraphic is owned by the cell and freed with it.
      // Other graphic objects, derived classes included, and FObject stay with whoever made them.
      if (p->FGraphicObject && p->FGraphicObject->ClassType() == TCellGraphic::StaticClass())
        TObject::Free(p->FGraphicObject);
      TObject::Free(p);
      row.Objects[size_t(c)] = nullptr;
    }
  }
}

void TBaseGrid::FreeAllCellProps() {
  FreeCellPropsRect(0, 0, INT32_MAX - 1, StorageRowCount() - 1);
}

// ---- Painting

bool TBaseGrid::IsFixed(Integer, Integer) { return false; }

void TBaseGrid::DrawGridCell(TCanvas* Canvas, Integer ACol, Integer ARow, TRect Rect, TGridDrawState) {
  String s = Cells(ACol, ARow);
  TTextFormat fmt{tfSingleLine, tfVerticalCenter, tfCenter};
  if (UseRightToLeftReading()) fmt.Include(tfRtlReading);
  // A clear brush keeps the text output from filling over the background already painted; the
  // solid style is put back for later drawing.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(Rect, s, fmt);
  Canvas->Brush()->SetStyle(bsSolid);
}

void TBaseGrid::PaintCell(TCanvas* ACanvas, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  PaintGridCell(ACanvas, ACol, ARow, ARect, AState, true);
}

// Paints into exactly the rectangle it is given: no widening to the block, no clipping beside
// fixed cells and no call to DrawGridCell. A selected cell takes the active row colours here.
void TBaseGrid::PaintCellExt(TCanvas* ACanvas, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  PaintGridCell(ACanvas, ACol, ARow, ARect, AState, false);
}

void TBaseGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  PaintCell(Canvas(), ACol, ARow, ARect, AState);
}

void TBaseGrid::Paint() {
  TObjStringGrid::Paint();
  // Covered cells compare their base record's FPaintID with this number to see whether the block
  // was already painted. Changing it after each pass lets blocks paint again in the next.
  ++FPaintID;
}

void TBaseGrid::PaintGridCell(TCanvas* Canvas, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State,
                              bool UseBlockRect) {
  if (FHideLastRow && ARow == RowCount() - 1) {
    Canvas->Brush()->SetColor(Color());
    Canvas->Pen()->SetColor(Color());
    Canvas->FillRect(Rect);
    return;
  }
  // ACol is a shown column; blocks and cell looks are kept by real column.
  const Integer rc = RealColIndex(ACol);
  if (IsMergedNonBaseCell(rc, ARow)) {
    TPoint b = BaseCell(rc, ARow);
    TCellProperties* bp = FindCellProperties(b.X, b.Y);
    if (bp && bp->FPaintID != FPaintID) {
      // Marked before the call, so however many covered cells of the block are visited in this
      // pass, they pass the work to the base at most once.
      bp->FPaintID = FPaintID;
      const Integer bd = DisplColIndex(b.X);
      if (RealColIndex(bd) == b.X || FPaintStandIn.X >= 0) {
        PaintCell(Canvas, bd, b.Y, Rect, State);
      } else {
        // A hidden base column has no place of its own: the block's first shown column is
        // painted as the base cell.
        FPaintStandIn = TPoint(bd, b.X);
        TScopeExit restore([&] { FPaintStandIn = TPoint(-1, -1); });
        PaintCell(Canvas, bd, b.Y, Rect, State);
      }
    }
    return;
  }
  // A cell that IsFixed names is drawn as fixed even when the inherited grid passes it as
  // ordinary, and it never shows as selected.
  if (UseBlockRect && IsFixed(rc, ARow)) {
    State.Exclude(gdSelected);
    State.Include(gdFixed);
  }
  if (UseBlockRect) Rect = CellRect(ACol, ARow);
  // A block whose start scrolled under the fixed columns or rows paints only beside them (in
  // the grid's own painting; a cell painted elsewhere keeps its rectangle).
  const HDC dc = Canvas->Handle();
  HRGN savedClip = nullptr;
  bool clipped = false;
  // Runs on every way out, including an exception from a drawing handler. With no saved region,
  // SelectClipRgn gets null and removes the clip, which is the state the canvas had before.
  TScopeExit unclip([&] {
    if (clipped) SelectClipRgn(dc, savedClip);
    if (savedClip) DeleteObject(savedClip);
  });
  if (UseBlockRect) {
    Integer fw = 0, fh = 0;
    const Integer fc = TObjStringGrid::FixedCols(), fr = TObjStringGrid::FixedRows();
    // The widths are added only for cells outside the fixed area, so fixed cells keep fw or fh at
    // 0 and are not clipped away from their own place. With fixed columns 60 wide, a block
    // starting at x 20 is painted from 60 on.
    if (ACol >= fc)
      for (Integer i = 0; i < fc; ++i) fw += ColWidths(i);
    if (ARow >= fr)
      for (Integer i = 0; i < fr; ++i) fh += RowHeights(i);
    const Integer w = ClientWidth(), h = ClientHeight();
    const bool rtl = UseRightToLeftAlignment();
    const bool underCols = fw > 0 && (rtl ? Rect.Right > w - fw : Rect.Left < fw);
    const bool underRows = fh > 0 && Rect.Top < fh;
    if (underCols || underRows) {
      savedClip = CreateRectRgn(0, 0, 0, 0);
      // GetClipRgn returns 1 only when the canvas has a clip region. Otherwise the empty region is
      // dropped, since restoring it would clip everything.
      const bool hadClip = GetClipRgn(dc, savedClip) == 1;
      if (!hadClip) {
        DeleteObject(savedClip);
        savedClip = nullptr;
      }
      clipped = true;
      if (rtl)
        IntersectClipRect(dc, 0, fh, w - fw, h);
      else
        IntersectClipRect(dc, fw, fh, w, h);
    }
  }
  // The background is settled in steps, each overriding the one before: the fixed or grid colour,
  // the cell's own brush, the highlight of a selected cell, GetPaintBackground, the hover row,
  // then the active row.
  const bool fixed = State.Contains(gdFixed);
  TColor back = fixed ? clBtnFace : Color();
  if (TCellProperties* p = FindCellProperties(rc, ARow); p && p->FBrushColor != clNone) back = p->FBrushColor;
  if (State.Contains(gdSelected) && FShowSel && !fixed) back = clHighlight;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection gd = GradientVertical;
  // GetPaintBackground works on a copy of the state, so its changes to the state count only when
  // it returns true.
  TGridDrawState vs = State;
  if (GetPaintBackground(ACol, ARow, vs, back, colorTo, mirror, mirrorTo, gd)) State = vs;
  // The hover row and then the active row paint over the cell's own look, not over a cell shown
  // selected: a picked row stays marked when it is the current one.
  if (FHoverRow && ARow == FHoverRowIdx && !State.Contains(gdSelected)) {
    back = FHoverRowColor;
    colorTo = FHoverRowColorTo;
    mirror = mirrorTo = clNone;
    gd = GradientVertical;
  }
  // The current cell is left out while the selection is shown, so that it stands out within its
  // row. The second half of the test serves PaintCellExt, which gives selected cells these
  // colours.
  if ((FActiveRowShow && ARow == Row() && ACol >= FixedCols() && (ACol != Col() || !FShowSel) &&
       !State.Contains(gdSelected)) ||
      (!UseBlockRect && State.Contains(gdSelected))) {
    back = FActiveRowColor;
    colorTo = FActiveRowColorTo;
    mirror = FActiveRowMirrorColor;
    mirrorTo = FActiveRowMirrorColorTo;
  }
  Canvas->Pen()->SetWidth(1);
  Canvas->Font()->Assign(Font());
  Canvas->Brush()->SetStyle(bsSolid);
  // A selection box is drawn over the plain grid colour instead of the highlight, so the fill
  // below has to know about it beforehand.
  const bool box = State.Contains(gdSelected) && FSelectionStyle != ssDefault && FShowSel;
  Canvas->Brush()->SetColor(box ? Color() : back);
  Canvas->FillRect(Rect);
  if (box) {
    PaintSelectionBox(Canvas, rc, Rect);
  } else if (back != clNone && (colorTo != clNone || mirrorTo != clNone)) {
    // A gradient background: plain two colours, or two halves when the mirror pair has its end
    // colour (a half without its end colour is plain).
    const bool horz = gd == GradientHorizontal;
    if (mirrorTo == clNone || mirror == clNone) {
      FillLineGradient(Canvas, back, colorTo, Rect, horz);
    } else if (horz) {
      // Integer halving gives an odd pixel to the second half: from 10 with a width of 101 the
      // halves are 50 and 51 wide and meet at 60.
      Integer mid = Rect.Left + Rect.Width() / 2;
      FillLineGradient(Canvas, back, colorTo, TRect(Rect.Left, Rect.Top, mid, Rect.Bottom), true);
      FillLineGradient(Canvas, mirror, mirrorTo, TRect(mid, Rect.Top, Rect.Right, Rect.Bottom), true);
    } else {
      Integer mid = Rect.Top + Rect.Height() / 2;
      FillLineGradient(Canvas, back, colorTo, TRect(Rect.Left, Rect.Top, Rect.Right, mid), false);
      FillLineGradient(Canvas, mirror, mirrorTo, TRect(Rect.Left, mid, Rect.Right, Rect.Bottom), false);
    }
    Canvas->Brush()->SetColor(back);
  }
  // Lines: bottom and trailing edge.
  Integer inset = fixed ? 1 : (FGridLineWidth + 1) / 2;
  TGridOptions opt = Options();
  if (fixed || FGridLineWidth > 0) {
    Canvas->Pen()->SetColor(fixed ? FGridFixedLineColor : FGridLineColor);
    Canvas->Pen()->SetWidth(fixed ? 1 : FGridLineWidth);
    if (((opt.Contains(goHorzLine) && !fixed) || (opt.Contains(goFixedHorzLine) && fixed)) &&
        DrawsBottomLine(rc, ARow)) {
      Canvas->MoveTo(Rect.Left - inset + 1, Rect.Bottom - inset);
      Canvas->LineTo(Rect.Right - inset + 1, Rect.Bottom - inset);
    }
    if ((opt.Contains(goVertLine) && !fixed) || (opt.Contains(goFixedVertLine) && fixed)) {
      Integer x = UseRightToLeftAlignment() ? Rect.Left + inset - 1 : Rect.Right - inset;
      Canvas->MoveTo(x, Rect.Bottom - inset);
      Canvas->LineTo(x, Rect.Top - inset);
    }
  }
  TRect content = Rect;
  if (fixed) {
    // Inside the separator, which a right-to-left grid draws on the cell's left.
    if (UseRightToLeftAlignment()) content.Left += 1;
    else content.Right -= 1;
    content.Bottom -= 2;
  } else {
    content.Left += FGridLineWidth;
    content.Top += FGridLineWidth;
    content.Right -= FGridLineWidth;
    content.Bottom -= FGridLineWidth;
  }
  // The content area was reduced by the lines first, so text does not run over them.
  if (UseBlockRect) DrawGridCell(Canvas, ACol, ARow, content, State);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Pen()->SetStyle(psSolid);
}

namespace {

// The colours of a selection box, in the order DrawSelectionBox takes them.
struct TSelectionBoxColors {
  TColor From, To, LowerFrom, LowerTo, InnerTop, InnerBottom, Border, Corner;
};

TSelectionBoxColors SelectionBoxColors(TGridSelectionStyle Style, bool Focused) {
  // Without focus the selection style makes no difference. A lower pair of clNone means the box
  // has no second gradient; here only ssOffice2007 has one.
  if (!Focused) return {0xF8F8F8, 0xE5E5E5, clNone, clNone, 0xFBFAFA, 0xF0F0F0, 0xD9D9D9, 0xEFEFEF};
  switch (Style) {
    case ssWin7: return {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE};
    case ssOffice2007: return {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF};
    default: return {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB};
  }
}

}  // namespace

void TBaseGrid::PaintSelectionBox(TCanvas* Canvas, Integer ACol, const TRect& Rect) {
  // The box's rounded ends stand at the ends of the selected run of the row: 1 its first
  // column, 2 its last, 3 between, 0 a single column; mirrored where columns run right to left.
  const TGridRect sel = Selection();
  // ACol is a real column while the selection is kept in shown columns, so it is translated before
  // the comparison.
  const Integer dc = DisplColIndex(ACol);
  Integer side = 0;
  if (sel.Right > sel.Left) {
    if (dc == sel.Left) side = 1;
    else if (dc == sel.Right) side = 2;
    else if (dc > sel.Left && dc < sel.Right) side = 3;
  }
  const bool rtl = UseRightToLeftAlignment();
  // Swaps 1 and 2 and leaves the single and middle cases alone, as those look the same mirrored.
  if (rtl && (side == 1 || side == 2)) side = 3 - side;
  TRect r = Rect;
  const TGridOptions opt = Options();
  // Where no grid line is drawn, the box grows by a pixel over the place the line would take.
  if (!opt.Contains(goHorzLine)) r.Bottom += 1;
  if (!opt.Contains(goVertLine)) r.Right += 1;
  if (rtl) {
    r.Right += 1;
    r.Bottom += 1;
  }
  const bool focused = (HandleAllocated() && GetFocus() == Handle()) || opt.Contains(goDrawFocusSelected);
  const TSelectionBoxColors k = SelectionBoxColors(FSelectionStyle, focused);
  DrawSelectionBox(Canvas, k.From, k.To, k.LowerFrom, k.LowerTo, k.InnerTop, k.InnerBottom, k.Border, k.Corner,
                   Color(), r, side);
  Canvas->Brush()->SetStyle(bsSolid);
}

bool TBaseGrid::SelectCell(Integer ACol, Integer ARow) {
  // Runs before the move, while Col() and Row() still name the old cell, so both the cell left and
  // the one entered get repainted. CellRect covers whole blocks, so a merged cell is refreshed in
  // full.
  if (HandleAllocated() && !PaintHeld() && (ACol != Col() || ARow != Row())) {
    if (UseRightToLeftAlignment()) {
      Invalidate();
    } else {
      for (auto [c, r] : {std::pair{Col(), Row()}, std::pair{ACol, ARow}}) {
        if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) continue;
        const TRect rect = CellRect(c, r);
        ::InvalidateRect(Handle(), &rect, false);
      }
    }
  }
  return TObjStringGrid::SelectCell(ACol, ARow);
}

// Puts the cursor on the base of the block it stands in. A cell without a record cannot be merged
// and is left at once, and FocusCell is called only when the position really differs.
void TBaseGrid::MoveToBaseCell(bool MoveAnchor) {
  const Integer c = RealColIndex(Col());
  if (!InGrid(c, Row()) || !FindCellProperties(c, Row())) return;
  const TPoint b = BaseCell(c, Row());
  const Integer bc = DisplColIndex(b.X);
  if (bc != Col() || b.Y != Row()) FocusCell(bc, b.Y, MoveAnchor);
}

// Finds the row to stop at when a move lands on a covered cell. For a block in rows 3 and 4,
// moving down from row 2 stops at 3, and moving down from 3 goes to 5, or stays put if there is no
// row 5. Moving up always gives the base row.
Integer TBaseGrid::RowOutsideBlock(Integer ARow, bool Down) {
  const Integer c = RealColIndex(Col());
  if (!InGrid(c, ARow) || !IsMergedNonBaseCell(c, ARow)) return ARow;
  const TPoint b = BaseCell(c, ARow), s = CellSpan(c, ARow);
  if (!Down || b.Y > Row()) return b.Y;
  return b.Y + s.Y + 1 < RowCount() ? b.Y + s.Y + 1 : Row();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // Scrolls one row extra when the cursor lies further below the top row than the visible rows
  // reach, as long as it is not on the hidden last row itself.
  if (FHideLastRow && VisibleRowCount() < Row() - TopRow() && Row() < RowCount() - 1) SetTopRow(TopRow() + 1);
  const bool handled = TObjStringGrid::DoMouseWheelDown(Shift, MousePos);
  MoveToBaseCell();
  return handled;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool handled = TObjStringGrid::DoMouseWheelUp(Shift, MousePos);
  MoveToBaseCell();
  return handled;
}

void TBaseGrid::KeyMoveTarget(Word Key, TGridCoord& Target) {
  // Page Down may not land on the hidden last row: with 10 rows a target of 9 becomes 8.
  if (Key == VK_NEXT && FHideLastRow && RowCount() > 1 && Target.Y > RowCount() - 2) Target.Y = RowCount() - 2;
  if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN) return;
  const Integer c = RealColIndex(Col());
  if (!InGrid(c, Row()) || !IsMergedCell(c, Row())) return;
  const TPoint b = BaseCell(c, Row()), s = CellSpan(c, Row());
  // Arrow keys leave from the block's edge and not from the cursor's cell: in a block over shown
  // columns 2 to 4, Right goes to 5. Without this the next cell would be a covered one, and
  // MoveToBaseCell would pull the cursor back.
  const Integer first = DisplColIndex(b.X), last = DisplColIndex(b.X + s.X);
  // At the grid's edge (or its fixed cells) the cursor stays in the block.
  switch (Key) {
    case VK_LEFT: Target.X = first > TObjStringGrid::FixedCols() ? first - 1 : Col(); break;
    case VK_RIGHT: Target.X = last + 1 < ColCount() ? last + 1 : Col(); break;
    case VK_UP: Target.Y = b.Y > TObjStringGrid::FixedRows() ? b.Y - 1 : Row(); break;
    default: Target.Y = b.Y + s.Y + 1 < RowCount() ? b.Y + s.Y + 1 : Row(); break;
  }
}

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift) {
  // While Shift extends a range the anchor must stay where it is, or moving to the base cell would
  // change the start of the selection.
  const bool moveAnchor = !(Shift.Contains(ssShift) && Options().Contains(goRangeSelect));
  // A key that opens the editor opens it on the block's own cell: moving there after it would
  // close the editor it just opened and store that editor's reading of the cell.
  if ((Key == VK_F2 || Key == VK_RETURN) && !EditorMode()) MoveToBaseCell(moveAnchor);
  TObjStringGrid::KeyDown(Key, Shift);
  // A key that lands on a covered cell (range selection lets it) ends on the block's base.
  MoveToBaseCell(moveAnchor);
}

// ---- Looks

void TBaseGrid::SetGridLineColor(TColor Value) {
  FGridLineColor = Value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value) {
  FGridFixedLineColor = Value;
  Invalidate();
}

// Width 0 removes the lines of ordinary cells, while fixed cells keep lines one pixel wide. The
// width also sets how far the content is drawn in from the edges.
void TBaseGrid::SetBaseGridLineWidth(Integer Value) {
  FGridLineWidth = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowShow(bool Value) {
  if (FActiveRowShow == Value) return;
  FActiveRowShow = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColorTo(TColor Value) {
  if (FActiveRowColorTo == Value) return;
  FActiveRowColorTo = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowMirrorColor(TColor Value) {
  if (FActiveRowMirrorColor == Value) return;
  FActiveRowMirrorColor = Value;
  Invalidate();
}

// The mirror pair splits the row background in two halves only when both its colours are set. With
// clNone here, the row has one gradient from FActiveRowColor to FActiveRowColorTo.
void TBaseGrid::SetActiveRowMirrorColorTo(TColor Value) {
  if (FActiveRowMirrorColorTo == Value) return;
  FActiveRowMirrorColorTo = Value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor Value) {
  if (FActiveRowColor == Value) return;
  FActiveRowColor = Value;
  Invalidate();
}

// ssDefault fills selected cells with the highlight colour; other styles draw the box of
// PaintSelectionBox. Either one shows only while FShowSel is on.
void TBaseGrid::SetSelectionStyle(TGridSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  Invalidate();
}
