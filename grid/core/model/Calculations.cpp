// Column and row calculations and the floating footer. A cell counts with the number its text
// holds (its numeric part); a cell whose text is no number adds nothing. An average, a minimum, a
// maximum and a deviation are taken over the numbers the counting rows hold, so a text that is no
// number neither lowers an average nor stops a minimum. Column calculations report their progress
// row by row (ExportNotification).
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

void TRavUvuzovOvaz::DefaultRange(Integer& FromRow, Integer& ToRow) {
  if (FromRow == -1 || ToRow == -1) {
    // The grid's own count: header rows held while every data row is hidden stay out.
    FromRow = FixedRows();
    ToRow = RowCount() - FFixedFooters - 1;
  }
}

double TRavUvuzovOvaz::CellFloat(Integer ACol, Integer ARow, bool AllRows) {
  return AllRows ? AllFloats(ACol, ARow) : Floats(ACol, ARow);
}

namespace {

// A range past the shown rows reaches into the hidden ones: its rows are real indexes.
bool CalcAllRows(TRavUvuzovOvaz* G, Integer ToRow) {
  return G->FloatingFooter()->Visible() ? ToRow > G->RowCount() - 1 : ToRow > G->RowCount();
}

// Walks the counting rows of a column range: rows that exist, base cells only. While the grid is
// grouped, its header and summary rows hold results of their groups, not values of their own, so
// they do not count (a total would count each group twice); a hidden row always counts.
template <class F>
void ForCountingRows(TRavUvuzovOvaz* G, Integer ACol, Integer FromRow, Integer ToRow, bool AllRows, F Fn) {
  const Integer last = AllRows ? G->TotalRowCount() - 1 : G->RowCount() - 1;
  const bool grouped = G->GroupColumn() != -1;
  for (Integer r = std::max(FromRow, 0); r <= std::min(ToRow, last); ++r) {
    if (AllRows && G->IsHiddenRow(r)) {
      Fn(r);
      continue;
    }
    const Integer d = AllRows ? G->DisplRowIndex(r) : r;
    if (d < 0 || d >= G->RowCount()) continue;
    if (!G->IsBaseCell(ACol, d)) continue;
    if (grouped && (G->IsSummary(d) || G->IsNode(d))) continue;
    Fn(r);
  }
}

// The numbers of a row range's columns, in column order, as Number reads them (false: none there).
template <class F>
std::vector<double> RowNumbers(TRavUvuzovOvaz* G, Integer ARow, Integer FromCol, Integer ToCol, F Number) {
  if (ARow < 0 || ARow >= G->RowCount()) throw EVurAzurError(u"Invalid row accessed");
  std::vector<double> numbers;
  for (Integer c = std::max(FromCol, 0); c <= std::min(ToCol, G->TotalColCount() - 1); ++c) {
    double v;
    if (Number(c, v)) numbers.push_back(v);
  }
  return numbers;
}

}  // namespace

std::vector<double> TRavUvuzovOvaz::ColumnNumbers(Integer ACol, Integer FromRow, Integer ToRow) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  DefaultRange(FromRow, ToRow);
  const bool allRows = FFooterRealRows || CalcAllRows(this, ToRow);
  std::vector<double> numbers;
  ForCountingRows(this, ACol, FromRow, ToRow, allRows, [&](Integer r) {
    double v;
    if (FloatOf(allRows ? AllCells(ACol, r) : Cells(ACol, r), v)) numbers.push_back(v);
  });
  return numbers;
}

double TRavUvuzovOvaz::ColumnSum(Integer ACol, Integer FromRow, Integer ToRow) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  DefaultRange(FromRow, ToRow);
  const bool allRows = FFooterRealRows || CalcAllRows(this, ToRow);
  ExportNotification(0, FromRow);
  double sum = 0;
  ForCountingRows(this, ACol, FromRow, ToRow, allRows, [&](Integer r) {
    ExportNotification(5, r);
    double v;
    if (FloatOf(allRows ? AllCells(ACol, r) : Cells(ACol, r), v)) sum += v;
  });
  ExportNotification(2, -1);
  return sum;
}

double TRavUvuzovOvaz::ColumnAvg(Integer ACol, Integer FromRow, Integer ToRow) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  DefaultRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  const bool allRows = FFooterRealRows || CalcAllRows(this, ToRow);
  ExportNotification(0, FromRow);
  double sum = 0;
  Integer count = 0;
  ForCountingRows(this, ACol, FromRow, ToRow, allRows, [&](Integer r) {
    ExportNotification(5, r);
    double v;
    if (FloatOf(allRows ? AllCells(ACol, r) : Cells(ACol, r), v)) sum += v, ++count;
  });
  ExportNotification(2, -1);
  return count ? sum / count : 0;
}

double TRavUvuzovOvaz::ColumnExtreme(Integer ACol, Integer FromRow, Integer ToRow, bool Largest) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  DefaultRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  const bool allRows = FFooterRealRows || CalcAllRows(this, ToRow);
  // The first number found starts; a range without one gives 0.
  double best = 0;
  bool any = false;
  ExportNotification(0, FromRow);
  ForCountingRows(this, ACol, FromRow, ToRow, allRows, [&](Integer r) {
    ExportNotification(5, r);
    double v;
    if (!FloatOf(allRows ? AllCells(ACol, r) : Cells(ACol, r), v)) return;
    if (!any || (Largest ? v > best : v < best)) best = v;
    any = true;
  });
  ExportNotification(2, -1);
  return best;
}

double TRavUvuzovOvaz::ColumnMin(Integer ACol, Integer FromRow, Integer ToRow) {
  return ColumnExtreme(ACol, FromRow, ToRow, false);
}

double TRavUvuzovOvaz::ColumnMax(Integer ACol, Integer FromRow, Integer ToRow) {
  return ColumnExtreme(ACol, FromRow, ToRow, true);
}

double TRavUvuzovOvaz::ColumnStdDev(Integer ACol, Integer FromRow, Integer ToRow) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  DefaultRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  ExportNotification(0, FromRow);
  // Over the numbers the average is taken of, about that average.
  const std::vector<double> numbers = ColumnNumbers(ACol, FromRow, ToRow);
  ExportNotification(2, -1);
  if (numbers.empty()) return 0;
  double sum = 0;
  for (double v : numbers) sum += v;
  const double m = sum / double(numbers.size());
  double sq = 0;
  for (double v : numbers) sq += (v - m) * (v - m);
  return std::sqrt(sq / double(numbers.size()));
}

Integer TRavUvuzovOvaz::ColumnDistinct(Integer ACol, Integer FromRow, Integer ToRow) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  DefaultRange(FromRow, ToRow);
  const bool allRows = FFooterRealRows || CalcAllRows(this, ToRow);
  ExportNotification(0, FromRow);
  // Every row's text counts, empty ones too, whatever the row is.
  std::set<String> seen;
  const Integer last = allRows ? TotalRowCount() - 1 : RowCount() - 1;
  for (Integer r = std::max(FromRow, 0); r <= std::min(ToRow, last); ++r) {
    ExportNotification(5, r);
    seen.insert(AnsiUpperCase(allRows ? AllCells(ACol, r) : Cells(ACol, r)));
  }
  ExportNotification(2, -1);
  return Integer(seen.size());
}

double TRavUvuzovOvaz::ColumnCustomCalc(Integer ACol, Integer FromRow, Integer ToRow) {
  double res = 0;
  if (OnColumnCalc) OnColumnCalc(this, ACol, FromRow, ToRow, res);
  return res;
}

double TRavUvuzovOvaz::RowSum(Integer ARow, Integer FromCol, Integer ToCol) {
  auto number = [&](Integer c, double& n) { return IsBaseCell(c, ARow) && FloatOf(Cells(c, ARow), n); };
  double sum = 0;
  for (double v : RowNumbers(this, ARow, FromCol, ToCol, number)) sum += v;
  return sum;
}

double TRavUvuzovOvaz::RowAvg(Integer ARow, Integer FromCol, Integer ToCol) {
  auto number = [&](Integer c, double& n) { return IsBaseCell(c, ARow) && FloatOf(Cells(c, ARow), n); };
  const std::vector<double> numbers = RowNumbers(this, ARow, FromCol, ToCol, number);
  if (numbers.empty()) return 0;
  double sum = 0;
  for (double v : numbers) sum += v;
  return sum / double(numbers.size());
}

double TRavUvuzovOvaz::RowExtreme(Integer ARow, Integer FromCol, Integer ToCol, bool Largest) {
  auto number = [&](Integer c, double& n) { return IsBaseCell(c, ARow) && FloatOf(Cells(c, ARow), n); };
  const std::vector<double> numbers = RowNumbers(this, ARow, FromCol, ToCol, number);
  double best = 0;
  // An empty range gives back the number its first cell holds, as callers have long read it.
  if (ToCol < FromCol) {
    double v;
    if (FromCol >= 0 && FromCol < TotalColCount() && number(FromCol, v)) best = v;
    return best;
  }
  // The first number found starts; a range without one gives 0.
  if (numbers.empty()) return 0;
  best = numbers.front();
  for (double v : numbers)
    if (Largest ? v > best : v < best) best = v;
  return best;
}

double TRavUvuzovOvaz::RowMin(Integer ARow, Integer FromCol, Integer ToCol) { return RowExtreme(ARow, FromCol, ToCol, false); }

double TRavUvuzovOvaz::RowMax(Integer ARow, Integer FromCol, Integer ToCol) { return RowExtreme(ARow, FromCol, ToCol, true); }

void TRavUvuzovOvaz::CalcFooter(Integer ACol) { DoCalcFooter(ACol); }

void TRavUvuzovOvaz::UpdateFooter() { Invalidate(); }

TColumnCalcType TRavUvuzovOvaz::ColumnCalc(Integer ACol) {
  TCellProperties* p = FindCellProperties(ACol, RowCount() - 1);
  return p ? p->CalcType() : acNONE;
}

void TRavUvuzovOvaz::SetColumnCalc(Integer ACol, TColumnCalcType Value) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  CellProperties(ACol, RowCount() - 1)->SetCalcType(Value);
  CalcFooter(ACol);
}

void TRavUvuzovOvaz::DoCalcFooter(Integer ACol) {
  if (!FFloatingFooter->Visible() || FFloatingFooter->FooterStyle() != fsFixedLastRow ||
      !FFloatingFooter->EnableCalculation())
    return;
  const Integer from = ACol == -1 ? 0 : ACol, to = ACol == -1 ? AllColCount() - 1 : ACol;
  const Integer last = RowCount() - 1;
  if (last < TBaseGrid::FixedRows()) return;
  for (Integer c = from; c <= to; ++c) {
    TCellProperties* p = FindCellProperties(c, last);
    if (!p) continue;
    const Integer h = FFloatingFooter->CalculateHiddenRows() ? NumHiddenRows() : 0;
    const Integer first = TBaseGrid::FixedRows(), end = h + RowCount() - 2;
    auto put = [&](double v) { SetCells(c, last, Format(FFloatFormat, {v})); };
    // With hidden rows counted the range is of real rows; its end may be the footer's own shown
    // index, which must not be read as a shown row (the footer would add its own total).
    auto over = [&](auto Fn) {
      const bool was = std::exchange(FFooterRealRows, h > 0);
      TScopeExit restore([&] { FFooterRealRows = was; });
      return double((this->*Fn)(c, first, end));
    };
    switch (TColumnCalcType(p->CalcType() & 0x7F)) {
      case acSUM: put(over(&TRavUvuzovOvaz::ColumnSum)); break;
      case acAVG: put(over(&TRavUvuzovOvaz::ColumnAvg)); break;
      case acMIN: put(over(&TRavUvuzovOvaz::ColumnMin)); break;
      case acMAX: put(over(&TRavUvuzovOvaz::ColumnMax)); break;
      case acDISTINCT: put(over(&TRavUvuzovOvaz::ColumnDistinct)); break;
      case acSTDDEV: put(over(&TRavUvuzovOvaz::ColumnStdDev)); break;
      case acCOUNT: SetCells(c, last, IntToStr(h + RowCount() - TBaseGrid::FixedRows() - 1)); break;
      case acCUSTOM: {
        String v;
        if (OnFooterCalc)
          OnFooterCalc(this, c, h + RowCount() - 1, v);
        else if (FFloatingFooter->OnCalcFooter)
          FFloatingFooter->OnCalcFooter(this, c, h + RowCount() - 1, v);
        SetCells(c, last, v);
        break;
      }
      default: break;
    }
  }
}
