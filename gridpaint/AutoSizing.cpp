// Auto-sizing and numbering of the string grid, measured as the painting draws.
#include "gridpaint/AutoSizing.h"

#include <algorithm>
#include <cmath>

#include "drawing/GridNumbers.h"
#include "grid/core/model/ScrollBars.h"
#include "gridpaint/GridPainting.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

bool IsCheckKind(TCellType T) { return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRadioButton; }

// The column width the texts and graphics of display column Index need.
Integer NeededColWidth(TRavUvuzovOvaz* G, Integer Index) {
  // Cells, graphics, merges and filter lists are looked up by the real column, while column widths
  // and the sort column go by the display index, so both are kept.
  const Integer rc = G->DisplayToRealCol(Index);
  Integer from = 0, to = G->RowCount() - 1;
  // With 10 rows, 1 fixed and 1 footer, arNormal measures rows 1 to 8. An empty range leaves need
  // at 0, and the result is then only the offset, the lines and 2 pixels.
  switch (G->ColumnSize()->Rows()) {
    case arNormal: from = G->FixedRows(), to = G->RowCount() - G->FixedFooters() - 1; break;
    case arFixed: from = 0, to = G->FixedRows() - 1; break;
    case arAll: break;
  }
  const Integer lw = G->GridLineWidth();
  // Room for the filter glyph when the first row measured is the filter row and the column
  // offers a list.
  Integer filterGlyph = 0;
  if (G->FilterDropDownAuto() && from == G->FilterDropDownRow()) {
    TStringList list;
    G->DoGetColumnFilter(rc, &list);
    if (list.Count() > 0) filterGlyph = 12;
  }
  const bool dropDownShown = G->ControlLook()->DropDownAlwaysVisible();
  Integer need = 0;
  for (Integer r = std::max(0, from); r <= to && r < G->RowCount(); ++r) {
    // The text of a cell merged across columns has more than this column to draw in, so it must
    // not widen it.
    if (G->IsXMergedCell(rc, r)) continue;
    const TPoint gs = G->GetCellGraphicSize(rc, r);
    Integer w = gs.X + Integer(MeasureCellText(G, rc, Index, r, false, false).cx) + filterGlyph;
    // The drop-down button shown beside the text.
    if (dropDownShown && G->DoHasComboBox(rc, r)) w += 16;
    if (G->SortSettings()->Show() && r == G->SortSettings()->Row() && Index == G->SortSettings()->Column()) w += 10;
    // A graphic that fills the cell replaces the sum for text, glyphs and button. What the return
    // adds is taken off here first: a 40 wide graphic with line width 1 and an offset of 2 gives
    // 34, and the return brings it back to 40.
    if (TCellGraphic* g = G->GetCellGraphic(rc, r); g && g->CellHAlign() == haFull)
      w = gs.X - 2 * lw - G->XYOffset().X - 2;
    need = std::max(need, w);
  }
  return need + GetXYOffsetWidth(G) + 2 * lw + 2;
}

// Index is a display column; one out of range is ignored. With GrowOnly, a column already wide
// enough is left before the update call is made.
void SizeCol(TRavUvuzovOvaz* G, Integer Index, bool GrowOnly) {
  if (Index < 0 || Index >= G->ColCount()) return;
  Integer w = NeededColWidth(G, Index);
  if (GrowOnly && w <= G->ColWidths(Index)) return;
  G->DoUpdateColumnSizeAuto(Index, w);
  // The limits are applied after DoUpdateColumnSizeAuto, which is handed the measured width before
  // any clamping.
  G->SetColWidths(Index, LimitToRange(w, G->MinColWidth(), G->MaxColWidth()));
}

// The row height the texts and graphics of display row ARow need.
Integer NeededRowHeight(TRavUvuzovOvaz* G, Integer ARow) {
  Integer need = 0;
  for (Integer d = 0; d < G->ColCount(); ++d) {
    const Integer rc = G->DisplayToRealCol(d);
    // A block down the rows spans more than this row.
    if (G->IsYMergedCell(rc, ARow)) continue;
    if (G->IsIgnoredColumn(d)) continue;
    TCellGraphic* g = G->GetCellGraphic(rc, ARow);
    const String text = G->Cells(rc, ARow);
    Integer gh = G->GetCellGraphicSize(rc, ARow).Y;
    // An empty cell still needs one line of its font, as a typed text will; beside a graphic it
    // needs nothing more.
    Integer t = 0;
    // Only text that is present is measured with wrapping, so the height depends on the current
    // column width; size columns before rows when both change.
    if (!text.empty()) t = Integer(MeasureCellText(G, rc, d, ARow, false, G->WordWrap()).cy);
    else if (gh == 0) t = Integer(MeasureCellText(G, rc, d, ARow, false, false).cy);
    // A graphic that fills the cell vertically takes its size from the row, so it asks for no
    // height beside a text and for the default height alone. This follows the measuring above,
    // which still needs the graphic's real height.
    if (g && g->CellVAlign() == vaFull) gh = text.empty() ? G->DefaultRowHeight() : 0;
    if (g && (g->CellType() == ctDataCheckBox || g->CellType() == ctVirtCheckBox) && gh > 0) t = 0;
    Integer h = t + gh;
    // In a block across columns only the base cell counts.
    if (G->IsMergedNonBaseCell(rc, ARow)) h = 0;
    // Set last, so a check box or radio button asks for the default row height whatever its text
    // or graphic came to.
    if (g && IsCheckKind(g->CellType())) h = G->DefaultRowHeight();
    need = std::max(need, h);
  }
  return need + GetXYOffsetHeight(G) + 2 * G->GridLineWidth() + (G->XYOffsetTopLeftOnly() ? 2 : 0);
}

bool AllRowsVisible(TRavUvuzovOvaz* G) { return G->VisibleRowCount() + G->FixedRows() >= G->RowCount(); }

void SizeRow(TRavUvuzovOvaz* G, Integer ARow, bool GrowOnly) {
  if (ARow < 0 || ARow >= G->RowCount()) return;
  // Both states are taken before the height changes; afterwards it could no longer be told whether
  // this call pushed rows out of view.
  const bool allVisible = AllRowsVisible(G);
  const bool editing = G->EditMode() && G->InplaceEditor() && G->InplaceEditor()->Visible();
  const Integer h = NeededRowHeight(G, ARow);
  if (GrowOnly && G->RowHeights(ARow) >= h) return;
  G->SetRowHeights(ARow, LimitToRange(h, G->MinRowHeight(), G->MaxRowHeight()));
  // The editor that typing grew the row under is placed again, its caret at the end.
  if (allVisible && editing && G->SizeWhileTyping()->Height() && !AllRowsVisible(G)) {
    G->ShowInplaceEdit();
    if (TInplaceEdit* e = G->InplaceEditor()) e->SetSelStart(Integer(e->Text().size()));
  }
}

// While typing, a column only ever grows, whereas a row may also shrink unless SizeGrowOnly is
// set.
void TypingSizer(TRavUvuzovOvaz* G, bool Column, Integer Index) {
  if (Column) SizeCol(G, Index, true);
  else SizeRow(G, Index, G->SizeGrowOnly());
}

}  // namespace

void AutoSizeCol(TRavUvuzovOvaz* G, Integer Index, Integer Padding) {
  SizeCol(G, Index, G->SizeGrowOnly());
  // SizeCol checks Index for itself; this check guards the padding step. Padding goes on top of
  // the stored width and the limits are applied again, so a need of 60 with a Padding of 8 gives
  // 68 if the limits allow it.
  if (Padding != 0 && Index >= 0 && Index < G->ColCount())
    G->SetColWidths(Index, LimitToRange(G->ColWidths(Index) + Padding, G->MinColWidth(), G->MaxColWidth()));
}

void AutoSizeColumns(TRavUvuzovOvaz* G, bool DoFixedCols, Integer Padding) {
  const Integer from = DoFixedCols ? 0 : G->FixedCols();
  // Without the fixed columns both edges are left out: 10 columns with 1 fixed left and 2 fixed
  // right size columns 1 to 7.
  const Integer to = DoFixedCols ? G->ColCount() - 1 : G->ColCount() - G->FixedRightCols() - 1;
  for (Integer c = from; c <= to; ++c) AutoSizeCol(G, c, Padding);
}

void AutoSizeRow(TRavUvuzovOvaz* G, Integer Index, Integer Padding) {
  SizeRow(G, Index, G->SizeGrowOnly());
  if (Padding != 0 && Index >= 0 && Index < G->RowCount())
    G->SetRowHeights(Index, LimitToRange(G->RowHeights(Index) + Padding, G->MinRowHeight(), G->MaxRowHeight()));
}

void AutoSizeRows(TRavUvuzovOvaz* G, bool DoFixedRows, Integer Padding) {
  if (G->RowCount() == 0) return;
  const Integer first = DoFixedRows ? 0 : G->FixedRows();
  G->ExportNotification(0, first);
  for (Integer r = first; r < G->RowCount(); ++r) {
    G->ExportNotification(5, r);
    // Wrapped text has to be measured cell by cell. Without wrapping the height comes from the
    // line count alone, and neither graphics nor SizeGrowOnly play a part.
    if (G->WordWrap()) {
      AutoSizeRow(G, r, Padding);
      continue;
    }
    // Whole lines in the font of the row's first normal cell.
    const Integer c = std::min(G->FixedCols(), G->ColCount() - 1);
    TCanvas* cv = G->Canvas();
    TGridDrawState st;
    // Puts the cell's font on the grid's canvas, so it must run before TextHeight.
    GetFontProperties(G, G->DisplayToRealCol(c), c, r, st, cv->Font(), cv->Brush(), false);
    const Integer h = cv->TextHeight(u"gh");
    const Integer lines = MaxLinesInRow(G, r);
    // Each line gets an eighth of its height as spacing: with h 16, two lines and a Padding of 4,
    // the row is 4 + 2 * (16 + 2) = 40.
    G->SetRowHeights(r, LimitToRange(Padding + lines * (h + h / 8), G->MinRowHeight(), G->MaxRowHeight()));
  }
  G->ExportNotification(2, -1);
}

void AutoSizeCells(TRavUvuzovOvaz* G, bool DoFixedCells, Integer PaddingX, Integer PaddingY) {
  G->BeginUpdate();
  TScopeExit end([G] { G->EndUpdate(); });
  const Integer c0 = DoFixedCells ? 0 : G->FixedCols(), r0 = DoFixedCells ? 0 : G->FixedRows();
  for (Integer d = c0; d < G->ColCount(); ++d) {
    const Integer rc = G->DisplayToRealCol(d);
    // Starting from 0 lets the first unmerged cell narrow the column, and later cells only widen
    // it. Rows have no such start value and therefore only grow here.
    Integer running = G->SizeGrowOnly() ? G->ColWidths(d) : 0;
    for (Integer r = r0; r < G->RowCount(); ++r) {
      const TSize ts = MeasureCellText(G, rc, d, r, false, false);
      const TPoint gs = G->GetCellGraphicSize(rc, r);
      const Integer w = Integer(ts.cx) + gs.X + PaddingX + G->XYOffset().X;
      const Integer h = Integer(ts.cy) + gs.Y + PaddingY + G->XYOffset().Y;
      if (!G->IsXMergedCell(rc, r) && w > running) {
        const Integer lw = LimitToRange(w, G->MinColWidth(), G->MaxColWidth());
        // Comparing the clamped width avoids setting the same width again: at a maximum of 100, a
        // cell needing 130 sets 100 and a later one needing 150 changes nothing.
        if (lw > running) {
          running = lw;
          G->SetColWidths(d, lw);
        }
      }
      if (!G->IsYMergedCell(rc, r) && h > G->RowHeights(r)) {
        const Integer lh = LimitToRange(h, G->MinRowHeight(), G->MaxRowHeight());
        if (lh > G->RowHeights(r)) G->SetRowHeights(r, lh);
      }
    }
  }
}

void AutoFitColumns(TRavUvuzovOvaz* G, bool DoFixedCells) {
  TGridScrollBars* sb = FindGridScrollBars(G);
  const bool barsOn = G->ScrollBars() == ssVertical || G->ScrollBars() == ssBoth;
  const bool always = sb && (sb->ScrollBarAlways() == saVert || sb->ScrollBarAlways() == saBoth);
  // The whole "or" expression is the condition: the bar's width is reserved when it is always
  // shown, or when it is enabled and the rows do not all fit.
  const Integer v = always || (barsOn && G->VisibleRowCount() + G->FixedRows() < G->RowCount()) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const Integer b = G->BorderStyle() == bsSingle ? (G->Ctl3D() ? 4 : 2) : 0;
  const Integer fc = G->FixedCols(), frc = G->FixedRightCols(), n = G->ColCount();
  Integer from = 0, to = n - 1, w = G->Width();
  // Fixed columns that are not to be scaled keep their widths, which come off the space to share
  // out.
  if (!DoFixedCells) {
    from = fc;
    to = n - frc - 1;
    for (Integer c = 0; c < fc; ++c) w -= G->ColWidths(c);
    for (Integer c = n - frc; c < n; ++c) w -= G->ColWidths(c);
  }
  Integer lw = 0;
  if (G->Options().Contains(goVertLine)) lw = G->GridLineWidth() * (n - fc - frc);
  if (G->Options().Contains(goFixedVertLine) && DoFixedCells) lw += fc + frc;
  if (n < 2) {
    if (n == 1) G->SetColWidths(0, G->Width() - v - 5);
    return;
  }
  // With no column left to scale the function must stop here, as the widest column is dereferenced
  // below.
  if (to < from) return;
  Integer s = 0;
  for (Integer c = from; c <= to; ++c) s += G->ColWidths(c);
  const Integer avail = w - v - b;
  // Nothing to do when the widths already fit; a sum of 0 would be a divisor below.
  if (s == avail || s <= 0) return;
  // Widths 50 and 150 with avail 402 and lw 2 give e = 2 and t = 400, so the columns become 100
  // and 300. The 2 left over go to the widest, making 302.
  const double e = double(avail - lw) / double(s);
  Integer t = 0;
  for (Integer c = from; c <= to; ++c) t += Integer(std::lround(e * G->ColWidths(c)));
  Integer sum = 0;
  std::vector<Integer> widths;
  for (Integer c = from; c <= to; ++c) {
    widths.push_back(Integer(std::lround(double(G->ColWidths(c)) * t / s)));
    sum += widths.back();
  }
  Integer rest = avail - sum;
  const Integer count = to - from + 1;
  // A large remainder is spread evenly first: 7 over 3 columns adds 2 to each and leaves 1.
  if (count > 1 && rest > count) {
    for (Integer& x : widths) x += rest / count;
    rest %= count;
  }
  // The widest column takes what is left, which is negative when rounding went over, so the
  // computed widths add up to exactly avail.
  auto widest = std::max_element(widths.begin(), widths.end());
  *widest += rest;
  G->BeginUpdate();
  TScopeExit end([G] { G->EndUpdate(); });
  for (Integer c = from; c <= to; ++c) G->SetColWidths(c, widths[size_t(c - from)]);
}

namespace {

// Sizes the client while the bars are off, so that they take nothing from it.
void SizeClient(TRavUvuzovOvaz* G, bool Cols, bool Rows) {
  const TScrollStyle bars = G->ScrollBars();
  G->SetScrollBars(ssNone);
  TScopeExit restore([G, bars] { G->SetScrollBars(bars); });
  Integer w = 0, h = 0;
  // One grid line is counted per column, fixed ones included: three columns of 64 with line width
  // 1 make 195.
  for (Integer c = 0; c < G->ColCount(); ++c) w += G->ColWidths(c) + G->GridLineWidth();
  for (Integer r = 0; r < G->RowCount(); ++r) h += G->RowHeights(r) + G->GridLineWidth();
  if (Cols) G->SetClientWidth(w);
  if (Rows) G->SetClientHeight(h);
}

}  // namespace

void SizeToCols(TRavUvuzovOvaz* G) { SizeClient(G, true, false); }
void SizeToRows(TRavUvuzovOvaz* G) { SizeClient(G, false, true); }
void SizeToCells(TRavUvuzovOvaz* G) { SizeClient(G, true, true); }

// Numbers the rows between the fixed rows and the footers. With rows 1 to 5 and AutoNumberStart 2,
// ascending writes 3, 4, 5 into rows 3, 4, 5, and descending writes them into rows 3, 2, 1, before
// AutoNumberOffset is added.
void AutoNumberCol(TRavUvuzovOvaz* G, Integer ACol) {
  if (G->RowCount() <= 0) return;
  const Integer first = G->FixedRows() + G->AutoNumberStart(), last = G->RowCount() - G->FixedFooters() - 1;
  for (Integer k = 0; first + k <= last; ++k) {
    const Integer r = G->AutoNumberDirection() == sdAscending ? first + k : last - G->AutoNumberStart() - k;
    G->SetInts(ACol, r, G->AutoNumberStart() + k + 1 + G->AutoNumberOffset());
  }
}

// The same scheme along a row, between the left and right fixed columns.
void AutoNumberRow(TRavUvuzovOvaz* G, Integer ARow) {
  if (G->ColCount() <= 0) return;
  const Integer first = G->FixedCols() + G->AutoNumberStart(), last = G->ColCount() - G->FixedRightCols() - 1;
  for (Integer k = 0; first + k <= last; ++k) {
    const Integer c = G->AutoNumberDirection() == sdAscending ? first + k : last - G->AutoNumberStart() - k;
    G->SetInts(c, ARow, G->AutoNumberStart() + k + 1 + G->AutoNumberOffset());
  }
}

// Registers the sizers as the grid's callbacks. The cells sizer passes true, so sizing requested
// through it includes the fixed cells.
void InitAutoSizing() {
  SetGridTypingSizer(TypingSizer);
  SetGridCellsSizer([](TRavUvuzovOvaz* G, Integer PaddingX, Integer PaddingY) { AutoSizeCells(G, true, PaddingX, PaddingY); });
  SetGridColumnsSizer([](TRavUvuzovOvaz* G, bool DoFixedCols, Integer Padding) { AutoSizeColumns(G, DoFixedCols, Padding); });
  SetGridColumnSizer(AutoSizeCol);
}
