// Operations of the string grid over ranges of cells.
#include "grid/core/model/CellRangeOperations.h"

#include <algorithm>
#include <functional>

#include "drawing/MarkupText.h"
#include "grid/core/cells/CellCheck.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Tag names without brackets, as the markup helpers take them. Marking and unmarking a string must
// use the same constant, or a pass would leave its own tags behind.
const String HiTag = u"hi";
const String MarkTag = u"e";

// The rows and columns a range covers.
struct TSpan {
  // Both ends are inclusive. To may lie below From when a grid has no normal rows or columns, and
  // ForCells then visits nothing.
  Integer From, To;
};

// With 20 rows, 1 fixed row and 1 footer, the span is 0 to 19 with DoFixed and 1 to 18 without.
TSpan ColRows(TRavUvuzovOvaz* G, bool DoFixed) {
  return DoFixed ? TSpan{0, G->RowCount() - 1} : TSpan{G->FixedRows(), G->RowCount() - G->FixedFooters() - 1};
}

// Extra lengthens the far end only. The passes that remove tags along a row give the number of
// hidden columns here: 10 columns with 1 fixed on each side run from 1 to 8, and with 2 hidden
// ones from 1 to 10.
TSpan RowCols(TRavUvuzovOvaz* G, bool DoFixed, Integer Extra = 0) {
  return DoFixed ? TSpan{0, G->ColCount() - 1 + Extra}
                 : TSpan{G->FixedCols(), G->ColCount() - G->FixedRightCols() - 1 + Extra};
}

// The text a tag pass starts from: the display text with a display handler, else the raw one.
String TagSource(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  return G->OnGetDisplText ? G->Cells(ACol, ARow) : G->GridCells(ACol, ARow);
}

// Adds the tag around the matches in one cell and writes the result back. In a merged block only
// the base cell is handled, so the cells it covers are not given text of their own.
void TagCell(TRavUvuzovOvaz* G, const String& Tag, bool DoCase, Integer ACol, Integer ARow, const String& Text) {
  if (!G->IsBaseCell(ACol, ARow)) return;
  String out;
  HTMLMarkMatches(TagSource(G, ACol, ARow), Text, Tag, DoCase, out);
  G->SetCells(ACol, ARow, out);
}

// The reverse of TagCell, with two early ways out: text without '<' or '&' skips the markup
// parser, and text that comes back unchanged is not written.
void UntagCell(TRavUvuzovOvaz* G, const String& Tag, Integer ACol, Integer ARow) {
  if (!G->IsBaseCell(ACol, ARow)) return;
  const String in = TagSource(G, ACol, ARow);
  // Plain text holds no tag.
  if (in.find(u'<') == String::npos && in.find(u'&') == String::npos) return;
  String out;
  HTMLUnmarkMatches(in, Tag, out);
  if (out != in) G->SetCells(ACol, ARow, out);
}

// Walks row by row, columns inside. Both spans are taken by value, so their ends stay fixed even
// if Fn changes the grid's counts.
void ForCells(TSpan Cols, TSpan Rows, const std::function<void(Integer, Integer)>& Fn) {
  for (Integer r = Rows.From; r <= Rows.To; ++r)
    for (Integer c = Cols.From; c <= Cols.To; ++c) Fn(c, r);
}

// The grid's checker, kept beside the grid; a freed checker leaves it.
class TCellCheckLink : public TComponent {
 public:
  // The grid is passed as owner, so the link sits in the grid's component list, where
  // FindCheckLink looks for it, and goes away with the grid.
  explicit TCellCheckLink(TComponent* AOwner) : TComponent(AOwner) {}
  TRavUvuzovOvazCheck* Checker = nullptr;

 protected:
  // Reached for the checker because SetCellChecker asks it for a free notification. Clearing the
  // pointer makes CellChecker report no checker instead of a freed one.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Checker) Checker = nullptr;
  }
};

// Finds the link by its type, not by a name. The type is private to these functions and
// SetCellChecker creates a link only when this search fails, so a grid has at most one.
TCellCheckLink* FindCheckLink(TRavUvuzovOvaz* G) {
  for (Integer i = 0; i < G->ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TCellCheckLink*>(G->Components(i))) return l;
  return nullptr;
}

// Runs one cell through the checker and returns whether its text came out unchanged. If "abc" is
// corrected to "ABC", the cell is rewritten and the result is false, even though the new text may
// now be valid.
bool CheckOne(TRavUvuzovOvaz* G, TRavUvuzovOvazCheck* K, Integer ACol, Integer ARow) {
  const String read = G->Cells(ACol, ARow);
  // The user follows the check: each cell checked is shown.
  if (K->GotoCell()) G->MoveToCell(ACol, ARow);
  String s = read;
  // Correction comes before error marking, so MarkError sees the corrected text and not what the
  // cell held at first.
  if (K->UseCorrect()) s = K->Correct(ACol, ARow, s);
  if (K->UseMarkError()) s = K->MarkError(ACol, ARow, s);
  G->SetCells(ACol, ARow, s);
  return s == read;
}

// The range counts shown columns; each cell is given by its real column, and a hidden column
// keeps its cells.
void Fill(TRavUvuzovOvaz* G, bool DoFixed, const std::function<void(Integer, Integer)>& Fn) {
  ForCells(RowCols(G, DoFixed), ColRows(G, DoFixed), [&](Integer c, Integer r) { Fn(G->RealColIndex(c), r); });
  // Runs once after the last cell, so what follows a load sees the whole range filled and is not
  // repeated for each cell.
  G->DoCellsLoaded();
}

}  // namespace

// ---- Highlighting and marking

String HilightText(bool DoCase, const String& S, const String& Text) {
  String out;
  HTMLMarkMatches(S, Text, HiTag, DoCase, out);
  return out;
}

// Works like HilightText but with the other tag, so the two kinds of marks can be removed
// separately.
String MarkText(bool DoCase, const String& S, const String& Text) {
  String out;
  HTMLMarkMatches(S, Text, MarkTag, DoCase, out);
  return out;
}

String UnHilightText(const String& S) {
  String out;
  HTMLUnmarkMatches(S, HiTag, out);
  return out;
}

String UnMarkText(const String& S) {
  String out;
  HTMLUnmarkMatches(S, MarkTag, out);
  return out;
}

void HilightInCell(TRavUvuzovOvaz* G, bool DoCase, Integer ACol, Integer ARow, const String& HiText) {
  TagCell(G, HiTag, DoCase, ACol, ARow, HiText);
}

// The one-row span {ARow, ARow} lets the shared walk serve a single row. ARow is used as given,
// even if it is a fixed row; DoFixed affects only the columns.
void HilightInRow(TRavUvuzovOvaz* G, bool DoFixed, bool DoCase, Integer ARow, const String& HiText) {
  ForCells(RowCols(G, DoFixed), {ARow, ARow}, [&](Integer c, Integer r) { TagCell(G, HiTag, DoCase, c, r, HiText); });
}

void UnHilightInCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) { UntagCell(G, HiTag, ACol, ARow); }

// Goes further right than HilightInRow, by the number of hidden columns.
void UnHilightInRow(TRavUvuzovOvaz* G, bool DoFixed, Integer ARow) {
  ForCells(RowCols(G, DoFixed, G->NumHiddenColumns()), {ARow, ARow}, [&](Integer c, Integer r) { UntagCell(G, HiTag, c, r); });
}

void MarkInCell(TRavUvuzovOvaz* G, bool DoCase, Integer ACol, Integer ARow, const String& HiText) {
  TagCell(G, MarkTag, DoCase, ACol, ARow, HiText);
}

// DoFixed chooses the rows here; the column itself is taken as given.
void MarkInCol(TRavUvuzovOvaz* G, bool DoFixed, bool DoCase, Integer ACol, const String& HiText) {
  ForCells({ACol, ACol}, ColRows(G, DoFixed), [&](Integer c, Integer r) { TagCell(G, MarkTag, DoCase, c, r, HiText); });
}

void MarkInRow(TRavUvuzovOvaz* G, bool DoFixed, bool DoCase, Integer ARow, const String& HiText) {
  ForCells(RowCols(G, DoFixed), {ARow, ARow}, [&](Integer c, Integer r) { TagCell(G, MarkTag, DoCase, c, r, HiText); });
}

void MarkInGrid(TRavUvuzovOvaz* G, bool DoFixed, bool DoCase, const String& HiText) {
  ForCells(RowCols(G, DoFixed), ColRows(G, DoFixed), [&](Integer c, Integer r) { TagCell(G, MarkTag, DoCase, c, r, HiText); });
}

void UnMarkInCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) { UntagCell(G, MarkTag, ACol, ARow); }

void UnMarkInCol(TRavUvuzovOvaz* G, bool DoFixed, Integer ACol) {
  ForCells({ACol, ACol}, ColRows(G, DoFixed), [&](Integer c, Integer r) { UntagCell(G, MarkTag, c, r); });
}

void UnMarkInRow(TRavUvuzovOvaz* G, bool DoFixed, Integer ARow) {
  ForCells(RowCols(G, DoFixed, G->NumHiddenColumns()), {ARow, ARow}, [&](Integer c, Integer r) { UntagCell(G, MarkTag, c, r); });
}

// Only the column span is extended for hidden columns; the rows are the same as in MarkInGrid.
void UnMarkInGrid(TRavUvuzovOvaz* G, bool DoFixed) {
  ForCells(RowCols(G, DoFixed, G->NumHiddenColumns()), ColRows(G, DoFixed), [&](Integer c, Integer r) { UntagCell(G, MarkTag, c, r); });
}

// ---- Checking

TRavUvuzovOvazCheck* CellChecker(TRavUvuzovOvaz* G) {
  TCellCheckLink* l = FindCheckLink(G);
  // Null covers both cases: no checker was ever set, or the last one was detached or freed.
  return l ? l->Checker : nullptr;
}

void SetCellChecker(TRavUvuzovOvaz* G, TRavUvuzovOvazCheck* Checker) {
  TCellCheckLink* l = FindCheckLink(G);
  // The link stays for later calls, even after the checker is set to null.
  if (!l) l = new TCellCheckLink(G);
  // Setting the same checker again must not register a second free notification.
  if (l->Checker == Checker) return;
  // The old checker is released from its notification before the pointer changes; otherwise the
  // link would stay registered with a checker it no longer holds.
  if (l->Checker) l->Checker->RemoveFreeNotification(l);
  l->Checker = Checker;
  if (Checker) Checker->FreeNotification(l);
}

// Checks a single cell without StartCheck and StopCheck, which frame only the range checks, and
// leaves the current cell where CheckOne put it.
bool CheckCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TRavUvuzovOvazCheck* k = CellChecker(G);
  return !k || CheckOne(G, k, ACol, ARow);
}

bool CheckCells(TRavUvuzovOvaz* G, Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow) {
  TRavUvuzovOvazCheck* k = CellChecker(G);
  if (!k) return true;
  // CheckOne may move the current cell along with the walk, so the starting position is kept here
  // and restored at the end.
  const Integer col = G->Col(), row = G->Row();
  k->StartCheck();
  bool ok = true;
  // CheckOne stands on the left of && so that it runs for each cell; the other way round, the
  // first failure would stop all later cells from being corrected or marked.
  ForCells({FromCol, ToCol}, {FromRow, ToRow}, [&](Integer c, Integer r) { ok = CheckOne(G, k, c, r) && ok; });
  k->StopCheck();
  if (k->GotoCell()) G->MoveToCell(col, row);
  return ok;
}

// The column and row forms only work out the range; CheckCells does the rest, including the answer
// true when there is no checker.
bool CheckCol(TRavUvuzovOvaz* G, bool DoFixed, Integer ACol) {
  const TSpan r = ColRows(G, DoFixed);
  return CheckCells(G, ACol, r.From, ACol, r.To);
}

bool CheckRow(TRavUvuzovOvaz* G, bool DoFixed, Integer ARow) {
  const TSpan c = RowCols(G, DoFixed);
  return CheckCells(G, c.From, ARow, c.To, ARow);
}

bool CheckGrid(TRavUvuzovOvaz* G, bool DoFixed) {
  const TSpan c = RowCols(G, DoFixed), r = ColRows(G, DoFixed);
  return CheckCells(G, c.From, r.From, c.To, r.To);
}

// ---- Fills

void TextFill(TRavUvuzovOvaz* G, bool DoFixed, const String& Txt) {
  Fill(G, DoFixed, [&](Integer c, Integer r) { G->SetCells(c, r, Txt); });
}

// The column is the first argument and the row the second: a format of "%d/%d" gives "2/5" for
// column 2, row 5. The column is the real index that Fill passes on.
void FormatFill(TRavUvuzovOvaz* G, bool DoFixed, const String& Fmt) {
  Fill(G, DoFixed, [&](Integer c, Integer r) { G->SetCells(c, r, Format(Fmt, {c, r})); });
}

void RandomFill(TRavUvuzovOvaz* G, bool DoFixed, Integer Rnd) {
  // Tested before the walk, so a bad range raises with no cell changed.
  if (Rnd < 1) throw EVurAzurError(u"The random range must be at least 1");
  Fill(G, DoFixed, [&](Integer c, Integer r) { G->SetInts(c, r, Random(Rnd)); });
}

// Column 3, row 7 receives "3:7", which shows the real column even when columns to its left are
// hidden.
void LinearFill(TRavUvuzovOvaz* G, bool DoFixed) {
  Fill(G, DoFixed, [&](Integer c, Integer r) { G->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r)); });
}

// ---- Dates and times

TDateTime Dates(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TDateTime d = 0;
  // Text that does not parse raises instead of returning the initial 0, so a caller can't mistake
  // a bad cell for a real date value.
  if (!TryStrToDate(G->Cells(ACol, ARow), d))
    throw EVurAzurError(u"Cell (" + IntToStr(ACol) + u", " + IntToStr(ARow) + u") does not contain a date");
  return d;
}

void SetDates(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, TDateTime Value) {
  // The conditional covers the whole "or": a value of 0 gives empty text unless ShowNullDates is
  // set, while a value above 0 is written in either case.
  G->SetCells(ACol, ARow, Value > 0 || G->ShowNullDates() ? DateToStr(Value) : String());
}

TDateTime Times(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TDateTime t = 0;
  if (!TryStrToTime(G->Cells(ACol, ARow), t))
    throw EVurAzurError(u"Cell (" + IntToStr(ACol) + u", " + IntToStr(ARow) + u") does not contain a time");
  return t;
}

// Has no empty case as SetDates has, because 0 is a real time, midnight.
void SetTimes(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, TDateTime Value) { G->SetCells(ACol, ARow, TimeToStr(Value)); }

// ---- Column order

void ResetColumnOrder(TRavUvuzovOvaz* G) {
  // Hidden columns come back first, so that the loops below, which run to ColCount, cover them
  // too.
  G->UnHideColumnsAll();
  // The order as recorded: the column now at position i was OriginalCol(i).
  std::vector<Integer> order;
  for (Integer i = 0; i < G->ColCount(); ++i) order.push_back(i);
  bool recorded = false;
  for (Integer i = 0; i < G->ColCount(); ++i) {
    if (G->ColumnPosition(i) != i) recorded = true;
  }
  // Each column already reports its own index, so there is nothing to move; the present order is
  // recorded instead.
  if (!recorded) {
    G->SetColumnOrder();
    return;
  }
  // Each recorded column goes back to its place, from the left.
  for (Integer i = 0; i < G->ColCount(); ++i) {
    // Read afresh at each step, because an earlier move may have shifted this column. Working from
    // the left leaves the places already settled alone, since a column is brought in from further
    // right.
    const Integer now = G->ColumnPosition(i);
    if (now != i && now >= 0 && now < G->ColCount()) G->MoveColumn(now, i);
  }
}

Integer ColumnAtPosition(TRavUvuzovOvaz* G, Integer APos) {
  // An order is recorded on first use, so the list has entries to look up. The list is fetched
  // again afterwards.
  if (G->ColumnOrder()->Count() == 0) G->SetColumnOrder();
  const TIntList* order = G->ColumnOrder();
  // A position outside the recorded list is returned as it is, not reported as an error.
  if (APos < 0 || APos >= order->Count()) return APos;
  // With the group column at 2, a recorded 1 stays 1, while 2 becomes 3 and 3 becomes 4.
  const Integer c = order->Items(APos);
  // While grouped the group column is out of the grid: positions from it on name the next one.
  return G->GroupColumn() != -1 && c >= G->GroupColumn() ? c + 1 : c;
}

// Reads row 0 of all columns, hidden ones included, and compares the whole text with letter case.
// With duplicate headers the leftmost wins. The row count is tested first because row 0 may not
// exist.
Integer ColumnByHeader(TRavUvuzovOvaz* G, const String& AValue) {
  if (G->RowCount() == 0) return -1;
  for (Integer c = 0; c < G->TotalColCount(); ++c)
    if (G->AllCells(c, 0) == AValue) return c;
  return -1;
}

// ---- Merging runs

void MergeColumnCells(TRavUvuzovOvaz* G, Integer ColIndex, bool MainMerge) {
  // Scans the normal rows once, keeping the first row of the current run in start. With rows 1 to
  // 5 holding A, A, B, B, B, the change at row 3 merges two cells from row 1, and the close after
  // the loop merges three from row 3.
  const Integer last = G->RowCount() - G->FixedFooters() - 1;
  Integer start = G->FixedRows();
  // The end is exclusive and start is read by reference, so each call closes the run current at
  // that moment. A run of one cell is left unmerged.
  auto close = [&](Integer end) {
    if (end - start > 1) G->MergeCells(ColIndex, start, 1, end - start);
  };
  for (Integer r = G->FixedRows() + 1; r <= last; ++r) {
    // Without MainMerge, equal text is not enough: RowSpanIdentical must also accept the two rows,
    // so a run can break where the text goes on.
    const bool same = G->Cells(ColIndex, r) == G->Cells(ColIndex, r - 1) && (MainMerge || G->RowSpanIdentical(r, r - 1));
    if (!same) {
      close(r);
      start = r;
    }
  }
  // The last run has no differing row after it, so it is closed here. With no normal rows the
  // length is 0 or less and nothing is merged.
  close(last + 1);
}

// The same scan as in MergeColumnCells, turned to run along a row: ColSpanIdentical takes the
// place of RowSpanIdentical, and the span grows in width.
void MergeRowCells(TRavUvuzovOvaz* G, Integer RowIndex, bool MainMerge) {
  const Integer last = G->ColCount() - G->FixedRightCols() - 1;
  Integer start = G->FixedCols();
  auto close = [&](Integer end) {
    if (end - start > 1) G->MergeCells(start, RowIndex, end - start, 1);
  };
  for (Integer c = G->FixedCols() + 1; c <= last; ++c) {
    const bool same = G->Cells(c, RowIndex) == G->Cells(c - 1, RowIndex) && (MainMerge || G->ColSpanIdentical(c, c - 1));
    if (!same) {
      close(c);
      start = c;
    }
  }
  close(last + 1);
}

void SplitColumnCells(TRavUvuzovOvaz* G, Integer ColIndex) {
  for (Integer r = 0; r < G->RowCount(); ++r) {
    const TPoint b = G->BaseCell(ColIndex, r);
    // Acts only on the base cell of a vertical merge. A block that reaches into this column from a
    // base in another column is left whole.
    if (!G->IsYMergedCell(ColIndex, r) || b.X != ColIndex || b.Y != r) continue;
    const Integer span = G->CellSpan(ColIndex, r).Y;
    G->SplitCells(ColIndex, r);
    r += span;
  }
}

void SplitRowCells(TRavUvuzovOvaz* G, Integer RowIndex) {
  for (Integer c = 0; c < G->ColCount(); ++c) {
    const TPoint b = G->BaseCell(c, RowIndex);
    // As for columns, a block whose base lies in another row is not split from here.
    if (!G->IsXMergedCell(c, RowIndex) || b.X != c || b.Y != RowIndex) continue;
    const Integer span = G->CellSpan(c, RowIndex).X;
    G->SplitCells(c, RowIndex);
    c += span;
  }
}

// Splitting only at base cells handles each merged block once. Fixed rows and columns are
// included.
void SplitAllCells(TRavUvuzovOvaz* G) {
  for (Integer r = 0; r < G->RowCount(); ++r)
    for (Integer c = 0; c < G->ColCount(); ++c)
      if (G->IsMergedCell(c, r) && G->IsBaseCell(c, r)) G->SplitCells(c, r);
}

// ---- Finding, repainting, the used range

bool IsCell(TRavUvuzovOvaz* G, const String& SubStr, Integer& ACol, Integer& ARow) {
  // Every column of the storage, hidden ones included: the column found is a real one.
  for (Integer r = 0; r < G->RowCount(); ++r)
    for (Integer c = 0; c < G->TotalColCount(); ++c)
      if (G->GridCells(c, r) == SubStr) {
        // Set only on a match, so a caller's variables keep their old values when the result is
        // false. The match is on the cell's whole stored text, not on a part of it.
        ACol = c;
        ARow = r;
        return true;
      }
  return false;
}

bool IsWideCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  String t = G->Cells(ACol, ARow);
  // The display text is taken by reference, so what the grid shows decides, not just what it
  // stores.
  G->GetDisplText(ACol, ARow, t);
  return t.size() >= 2 && t[0] == u'|' && t[1] == u'\\';
}

// Joins the rectangles of the row's first and last visible cells and invalidates the result, which
// takes in the cells between.
void RepaintRow(TRavUvuzovOvaz* G, Integer ARow) {
  if (!G->HandleAllocated()) return;
  // With LeftCol 3 and 5 visible columns the right end is column 8, one past the last counted, so
  // a partly shown column is covered too. The minimum keeps it inside the grid.
  const TRect a = G->CellRect(0, ARow), b = G->CellRect(std::min(G->ColCount() - 1, G->LeftCol() + G->VisibleColCount()), ARow);
  if (a.IsEmpty() && b.IsEmpty()) return;
  TRect u = a;
  UnionRect(&u, &a, &b);
  // The last argument is false: the background is not erased first, which avoids flicker.
  InvalidateRect(G->Handle(), &u, false);
}

// RepaintRow turned to a column: the span starts at TopRow and ends one row past the visible
// count, held to the last row.
void RepaintCol(TRavUvuzovOvaz* G, Integer ACol) {
  if (!G->HandleAllocated()) return;
  const TRect a = G->CellRect(ACol, G->TopRow()), b = G->CellRect(ACol, std::min(G->RowCount() - 1, G->TopRow() + G->VisibleRowCount()));
  if (a.IsEmpty() && b.IsEmpty()) return;
  TRect u = a;
  UnionRect(&u, &a, &b);
  InvalidateRect(G->Handle(), &u, false);
}

// R holds cell indexes, not pixels: Left and Right are columns, Top and Bottom rows. Negative
// indexes and a grid without a window are ignored.
void RepaintRect(TRavUvuzovOvaz* G, TRect R) {
  if (R.Left < 0 || R.Top < 0 || R.Right < 0 || R.Bottom < 0 || !G->HandleAllocated()) return;
  const TRect a = G->CellRect(R.Left, R.Top);
  const TRect b = G->CellRect(std::min(G->FixedCols() + G->VisibleColCount(), R.Right), R.Bottom);
  // UnionRect ignores an empty rectangle, so with one corner off screen the union would cover only
  // the other corner's cell. The whole grid is repainted instead.
  if (a.IsEmpty() || b.IsEmpty()) {
    G->Repaint();
    return;
  }
  TRect u = a;
  UnionRect(&u, &a, &b);
  InvalidateRect(G->Handle(), &u, true);
}

TRect UsedCells(TRavUvuzovOvaz* G) {
  Integer l = -1, t = -1, r = -1, b = -1;
  for (Integer y = 0; y < G->RowCount(); ++y)
    for (Integer x = 0; x < G->ColCount(); ++x) {
      // x is a shown column, turned into the real one for reading; the result stays in shown
      // columns.
      if (G->Cells(G->DisplayToRealCol(x), y).empty()) continue;
      if (l < 0 || x < l) l = x;
      // Rows come in rising order, so the first row with text is the top and the latest one so far
      // is the bottom. Columns need a real minimum and maximum. Text in (2, 1) and (4, 3) gives
      // (2, 1, 4, 3), both ends inclusive.
      if (t < 0) t = y;
      r = std::max(r, x);
      b = y;
    }
  if (l < 0) return TRect(0, 0, 0, 0);
  return TRect(l, t, r, b);
}

bool ScreenToCell(TRavUvuzovOvaz* G, TPoint P, Integer& ACol, Integer& ARow) {
  // Set before anything can fail, so a grid without a window also leaves -1 in both.
  ACol = ARow = -1;
  if (!G->HandleAllocated()) return false;
  const TPoint c = G->ScreenToClient(P);
  G->MouseToCell(c.X, c.Y, ACol, ARow);
  return ACol >= 0 && ARow >= 0;
}

// ---- The save range

namespace {

// Either option is enough, so the column range and the row range can widen independently through
// their own options.
bool SavesEveryCol(TRavUvuzovOvaz* G) { return G->SaveFixedCells() || G->SaveFixedCols(); }
bool SavesEveryRow(TRavUvuzovOvaz* G) { return G->SaveFixedCells() || G->SaveFixedRows(); }

}  // namespace

// With 10 columns, 1 fixed on the left and 1 on the right, the range is 1 to 8, or 0 to 9 when
// every column is saved.
Integer SaveStartCol(TRavUvuzovOvaz* G) { return SavesEveryCol(G) ? 0 : G->FixedCols(); }
Integer SaveEndCol(TRavUvuzovOvaz* G) {
  return SavesEveryCol(G) ? G->ColCount() - 1 : G->ColCount() - G->FixedRightCols() - 1;
}
// A grid with only fixed columns has its end below its start; the count is then 0 and not
// negative.
Integer SaveColCount(TRavUvuzovOvaz* G) { return std::max(0, SaveEndCol(G) - SaveStartCol(G) + 1); }
Integer SaveStartRow(TRavUvuzovOvaz* G) { return SavesEveryRow(G) ? 0 : G->FixedRows(); }
// Uses the same test as SaveStartRow, so the fixed rows and the footers are either both saved or
// both left out.
Integer SaveEndRow(TRavUvuzovOvaz* G) {
  return SavesEveryRow(G) ? G->RowCount() - 1 : G->RowCount() - G->FixedFooters() - 1;
}
Integer SaveRowCount(TRavUvuzovOvaz* G) { return std::max(0, SaveEndRow(G) - SaveStartRow(G) + 1); }
