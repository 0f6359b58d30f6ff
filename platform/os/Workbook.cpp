/*
 * Holds the cells of a sheet sparsely, along with the texts, styles and formats that the sheets of
 * a book share. Writers reach a cell through CellAt or ForEachCell, which check the limits and
 * create what is absent, while readers go through Cell, which creates nothing. Cells store indices
 * into the book's lists of texts and formats, so a changed format is interned again rather than
 * edited in place. Vertical positions come from a cache of row heights that SetRowHeight marks as
 * stale.
 */
#include "platform/os/Workbook.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

namespace {

String CellName(Integer Col, Integer Row) { return SheetColumnName(Col) + IntToStr(Row + 1); }

// The message gives 1-based numbers instead of a cell name, because a negative column has no
// letters.
void CheckCell(Integer Col, Integer Row) {
  if (Col < 0 || Col >= SheetMaxColumns || Row < 0 || Row >= SheetMaxRows)
    throw ERangeError(u"Cell outside the sheet (" + IntToStr(Col + 1) + u", " +
                      IntToStr(Row + 1) + u")");
}

// The corners are checked first, which bounds the numbers that go into the count. The limit is
// 2^25 cells, so 32 full columns of 1048576 rows just pass and 33 do not.
void CheckArea(const TSheetRect& Area) {
  CheckCell(Area.Left, Area.Top);
  CheckCell(Area.Right, Area.Bottom);
  if (Area.CellCount() > SheetMaxFormattedCells)
    throw ERangeError(u"Too many cells for one operation: " + CellName(Area.Left, Area.Top) +
                      u":" + CellName(Area.Right, Area.Bottom));
}

// Both ends are inclusive, so areas that share a single edge cell overlap.
bool Overlaps(const TSheetRect& A, const TSheetRect& B) {
  return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}

// A column width as the file stores it (characters of the default font's 7-pixel digit, with
// its padding) to points; a column without a width is 64 pixels wide.
double ColumnWidthPoints(double Characters) {
  if (Characters <= 0) return 48;
  // Rounds down to whole pixels: 9.14 characters give (2339.84 + 18) / 256 * 7 = 64.47, so 64
  // pixels or 48 points.
  const double Pixels = Trunc((256 * Characters + Trunc(128.0 / 7)) / 256 * 7);
  return Pixels * 72 / 96;
}

}  // namespace

String SheetColumnName(Integer Col) {
  String S;
  // There is no zero digit, hence the n - 1 in both places. Column 27 starts with n = 28, which
  // gives B and leaves n = 1, which gives A in front: "AB".
  for (Integer n = Col + 1; n > 0; n = (n - 1) / 26) S.insert(S.begin(), Char(u'A' + (n - 1) % 26));
  return S;
}

// Area is written only on success, so a caller's value survives a text that does not parse.
bool ParseSheetArea(StringView Text, TSheetRect& Area) {
  auto ParseCell = [](StringView T, Integer& Col, Integer& Row) {
    size_t i = 0;
    if (i < T.size() && T[i] == u'$') ++i;
    Int64 C = 0;
    size_t Letters = 0;
    for (; i < T.size(); ++i, ++Letters) {
      Char Ch = T[i];
      if (Ch >= u'a' && Ch <= u'z') Ch = Char(Ch - 32);
      if (Ch < u'A' || Ch > u'Z') break;
      if (Letters >= 3) return false;
      // "AB" gives 1 * 26 + 2 = 28, which becomes the 0-based column 27 below. The cap of three
      // letters, like that of seven digits for the row, keeps the sums small before the limits are
      // checked.
      C = C * 26 + (Ch - u'A' + 1);
    }
    if (Letters == 0) return false;
    if (i < T.size() && T[i] == u'$') ++i;
    Int64 R = 0;
    size_t Digits = 0;
    for (; i < T.size() && T[i] >= u'0' && T[i] <= u'9'; ++i, ++Digits) {
      if (Digits >= 7) return false;
      R = R * 10 + (T[i] - u'0');
    }
    // Text left over after the digits is refused here, which also catches a second colon, as in
    // "A1:B2:C3". Row 0 is refused too, since rows are written from 1.
    if (Digits == 0 || i != T.size() || C > SheetMaxColumns || R < 1 || R > SheetMaxRows)
      return false;
    Col = Integer(C - 1);
    Row = Integer(R - 1);
    return true;
  };
  const size_t Colon = Text.find(u':');
  Integer C1, R1, C2, R2;
  if (Colon == StringView::npos) {
    if (!ParseCell(Text, C1, R1)) return false;
    C2 = C1;
    R2 = R1;
  } else if (!ParseCell(Text.substr(0, Colon), C1, R1) ||
             !ParseCell(Text.substr(Colon + 1), C2, R2)) {
    return false;
  }
  // Orders the corners, so "C4:A1" gives columns 0 to 2 and rows 0 to 3.
  Area = {std::min(C1, C2), std::min(R1, R2), std::max(C1, C2), std::max(R1, R2)};
  return true;
}

// Areas is cleared first and filled as parts are parsed, so after a failure it holds the areas
// before the bad part.
bool ParseSheetAreaList(StringView Text, std::vector<TSheetRect>& Areas) {
  Areas.clear();
  size_t Start = 0;
  while (true) {
    const size_t Comma = Text.find(u',', Start);
    StringView Part = Text.substr(Start, Comma == StringView::npos ? StringView::npos : Comma - Start);
    while (!Part.empty() && Part.front() == u' ') Part.remove_prefix(1);
    while (!Part.empty() && Part.back() == u' ') Part.remove_suffix(1);
    TSheetRect A;
    // An empty part fails here, which is how an empty list, a doubled comma and a trailing comma
    // are refused.
    if (!ParseSheetArea(Part, A)) return false;
    Areas.push_back(A);
    if (Comma == StringView::npos) return true;
    Start = Comma + 1;
  }
}

// ---- Sheet ----------------------------------------------------------------------------------

TSpreadsheetSheet::TSpreadsheetSheet(TSpreadsheetBook* ABook, const String& AName)
    : FBook(ABook), FName(AName) {}

// Creates the row when it is absent and checks nothing, so callers check the index first. The map
// keeps the reference valid while other rows are added.
TSheetRow& TSpreadsheetSheet::RowAt(Integer Row) { return FRows[Row]; }

// Creates the cell and fills the row with empty cells up to it. The reference lasts only until the
// row's cells grow again.
TSheetCell& TSpreadsheetSheet::CellAt(Integer Col, Integer Row) {
  CheckCell(Col, Row);
  TSheetRow& R = RowAt(Row);
  if (Col >= Integer(R.Cells.size())) R.Cells.resize(size_t(Col) + 1);
  return R.Cells[size_t(Col)];
}

// Answers nullptr, without raising, for a position outside the sheet or one that was never
// created. The pointer is good until the row's cells grow.
const TSheetCell* TSpreadsheetSheet::Cell(Integer Col, Integer Row) const {
  const TSheetRow* R = this->Row(Row);
  if (!R || Col < 0 || Col >= Integer(R->Cells.size())) return nullptr;
  return &R->Cells[size_t(Col)];
}

// Changes only the value; the format and the merged mark of the cell stay, as with the other value
// setters.
void TSpreadsheetSheet::SetNumber(Integer Col, Integer Row, double Value) {
  TSheetCell& C = CellAt(Col, Row);
  C.Kind = TSheetCell::NumberValue;
  C.Number = Value;
}

void TSpreadsheetSheet::SetText(Integer Col, Integer Row, StringView Value) {
  // Checked ahead of InternText, so a refused call adds no text to the book, and the length error
  // below can name a valid cell.
  CheckCell(Col, Row);
  if (Integer(Value.size()) > SheetMaxTextLength)
    throw ERangeError(u"Text of cell " + CellName(Col, Row) + u" is longer than " +
                      IntToStr(SheetMaxTextLength) + u" characters");
  const Integer Index = FBook->InternText(Value);
  TSheetCell& C = CellAt(Col, Row);
  C.Kind = TSheetCell::TextValue;
  C.TextIndex = Index;
}

void TSpreadsheetSheet::SetBoolean(Integer Col, Integer Row, bool Value) {
  TSheetCell& C = CellAt(Col, Row);
  C.Kind = TSheetCell::BooleanValue;
  C.Number = Value ? 1 : 0;
}

void TSpreadsheetSheet::SetError(Integer Col, Integer Row, StringView Text) {
  CheckCell(Col, Row);
  // An error text is cut to 255 characters, where SetText raises for one that is too long.
  const Integer Index = FBook->InternText(Text.substr(0, 255));
  TSheetCell& C = CellAt(Col, Row);
  C.Kind = TSheetCell::ErrorValue;
  C.TextIndex = Index;
}

bool TSpreadsheetSheet::UsedRange(TSheetRect& Area) const {
  bool Any = false;
  Area = TSheetRect{};
  for (const auto& [r, Row] : FRows) {
    const auto& Cells = Row.Cells;
    for (Integer c = 0; c < Integer(Cells.size()); ++c) {
      // Cells that carry just a format or a merged mark do not count as used.
      if (Cells[size_t(c)].Kind == TSheetCell::Empty) continue;
      if (!Any) {
        Area = TSheetRect{c, r, c, r};
        Any = true;
      }
      Area.Left = std::min(Area.Left, c);
      Area.Right = std::max(Area.Right, c);
      // Rows come in ascending order, so the latest one is the bottom, and Top stays as the first
      // found cell set it.
      Area.Bottom = r;
    }
  }
  return Any;
}

void TSpreadsheetSheet::SetName(const String& Value) {
  if (Value.empty() || Value.size() > 31 || Value.find_first_of(u"[]:*?/\\") != String::npos ||
      Value.front() == u'\'' || Value.back() == u'\'')
    throw EListError(u"Invalid sheet name: " + Value);
  // The sheet itself is passed over, so it can take its own name again in another letter case.
  for (Integer i = 0; i < FBook->SheetCount(); ++i)
    if (FBook->Sheet(i) != this && SameText(FBook->Sheet(i)->Name(), Value))
      throw EListError(u"A sheet named " + Value + u" exists already");
  FName = Value;
}

void TSpreadsheetSheet::ClearValue(Integer Col, Integer Row) {
  // Looks first, so that clearing an absent cell creates no row. The format and the merged mark
  // remain.
  if (Cell(Col, Row)) CellAt(Col, Row).Kind = TSheetCell::Empty;
}

// Creates every cell of Area, even those Change leaves alone. Each row is grown once before its
// cells are visited, so the references given to Change hold as long as Change does not resize that
// row.
template <class F>
void TSpreadsheetSheet::ForEachCell(const TSheetRect& Area, F&& Change) {
  CheckArea(Area);
  for (Integer r = Area.Top; r <= Area.Bottom; ++r) {
    TSheetRow& R = RowAt(r);
    if (Area.Right >= Integer(R.Cells.size())) R.Cells.resize(size_t(Area.Right) + 1);
    for (Integer c = Area.Left; c <= Area.Right; ++c) Change(R.Cells[size_t(c)], c, r);
  }
}

void TSpreadsheetSheet::SetStyle(const TSheetRect& Area, Integer StyleIndex) {
  if (StyleIndex < 0 || StyleIndex >= FBook->StyleCount()) throw ERangeError(u"No such style");
  // Cells of one format share one look-up.
  Integer LastOld = -1, LastNew = -1;
  // LastOld starts at -1, which is no format index, so the first cell is always looked up. A run
  // of cells with the same old format then reuses LastNew; cells of alternating formats are looked
  // up each time.
  ForEachCell(Area, [&](TSheetCell& C, Integer, Integer) {
    if (C.Format != LastOld) {
      // A copy, not a reference: InternFormat may grow the list this is read from, and other cells
      // may share the entry.
      TSheetCellFormat F = FBook->Formats()[size_t(C.Format)];
      F.Style = StyleIndex;
      LastOld = C.Format;
      LastNew = FBook->InternFormat(F);
    }
    C.Format = LastNew;
  });
}

// Works as SetStyle does, keeping style and borders. FormatIndex is stored as given, so take it
// from NumberFormatIndex of the same book.
void TSpreadsheetSheet::SetNumberFormat(const TSheetRect& Area, Integer FormatIndex) {
  Integer LastOld = -1, LastNew = -1;
  ForEachCell(Area, [&](TSheetCell& C, Integer, Integer) {
    if (C.Format != LastOld) {
      TSheetCellFormat F = FBook->Formats()[size_t(C.Format)];
      F.NumberFormat = FormatIndex;
      LastOld = C.Format;
      LastNew = FBook->InternFormat(F);
    }
    C.Format = LastNew;
  });
}

// Draws the outline of Area as a whole. With all four bits on B2:D4, B2 gets left and top (1 + 4 =
// 5), C2 gets top alone and C3 in the middle is left as it was.
void TSpreadsheetSheet::SetBorders(const TSheetRect& Area, Byte Bits, bool On) {
  ForEachCell(Area, [&](TSheetCell& C, Integer c, Integer r) {
    Byte Sides = 0;
    if (c == Area.Left) Sides |= Bits & SheetBorderLeft;
    if (c == Area.Right) Sides |= Bits & SheetBorderRight;
    if (r == Area.Top) Sides |= Bits & SheetBorderTop;
    if (r == Area.Bottom) Sides |= Bits & SheetBorderBottom;
    if (!Sides) return;
    TSheetCellFormat F = FBook->Formats()[size_t(C.Format)];
    // Only the sides picked above change; borders the cell has on other sides are kept either way.
    F.Borders = On ? Byte(F.Borders | Sides) : Byte(F.Borders & ~Sides);
    C.Format = FBook->InternFormat(F);
  });
}

TSheetCellFormat TSpreadsheetSheet::CellFormat(Integer Col, Integer Row) const {
  const TSheetCell* C = Cell(Col, Row);
  // An absent cell reports the default format, the same as entry 0 that new cells start with.
  return C ? FBook->Formats()[size_t(C->Format)] : TSheetCellFormat();
}

void TSpreadsheetSheet::SetRowHeight(Integer Row, double Points) {
  CheckCell(0, Row);
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!(Points >= 0 && Points <= SheetMaxRowHeight))
    throw ERangeError(u"Row height out of range: " + FloatToStr(Points));
  RowAt(Row).Height = Points;
  // The tops of all lower rows may have moved, so HeightMarks must rebuild before the next
  // position query.
  FHeightMarksValid = false;
}

double TSpreadsheetSheet::RowHeight(Integer Row) const {
  const TSheetRow* R = this->Row(Row);
  return R ? R->Height : 0;
}

void TSpreadsheetSheet::SetPageBreak(Integer Row, bool Value) {
  CheckCell(0, Row);
  // Removing a break from a row that is not kept does nothing, which avoids creating the row and
  // raising RowCount.
  if (Value || FRows.count(Row)) RowAt(Row).PageBreak = Value;
}

bool TSpreadsheetSheet::PageBreak(Integer Row) const {
  const TSheetRow* R = this->Row(Row);
  return R && R->PageBreak;
}

void TSpreadsheetSheet::SetColumnWidth(Integer Col, double Characters) {
  CheckCell(Col, 0);
  if (!(Characters >= 0 && Characters <= SheetMaxColumnWidth))
    throw ERangeError(u"Column width out of range: " + FloatToStr(Characters));
  FColumnWidths[Col] = Characters;
}

double TSpreadsheetSheet::ColumnWidth(Integer Col) const {
  const auto It = FColumnWidths.find(Col);
  return It == FColumnWidths.end() ? 0 : It->second;
}

// Walks only the columns with a stored width and adds the gaps between them at 48 points each.
// With column 2 alone set to 20 characters (105 points), column 4 starts at 2 * 48 + 105 + 48 =
// 249.
double TSpreadsheetSheet::ColumnLeft(Integer Col) const {
  double X = 0;
  Integer Next = 0;
  for (const auto& [C, W] : FColumnWidths) {
    if (C >= Col) break;
    X += (C - Next) * ColumnWidthPoints(0) + ColumnWidthPoints(W);
    Next = C + 1;
  }
  return X + (Col - Next) * ColumnWidthPoints(0);
}

// With row 2 alone at 30 points, the single mark has Top 2 * 15 = 30, and Next becomes 3. Rows of
// height 0 count as default and get no mark. The list is sorted by both Row and Top, which the
// binary searches in RowTop and RowAtPosition rely on.
const std::vector<TSpreadsheetSheet::THeightMark>& TSpreadsheetSheet::HeightMarks() const {
  if (!FHeightMarksValid) {
    FHeightMarks.clear();
    double Top = 0;
    Integer Next = 0;
    for (const auto& [r, R] : FRows) {
      if (R.Height <= 0) continue;
      Top += (r - Next) * DefaultRowHeight();
      FHeightMarks.push_back({r, Top, R.Height});
      Top += R.Height;
      Next = r + 1;
    }
    FHeightMarksValid = true;
  }
  return FHeightMarks;
}

double TSpreadsheetSheet::RowTop(Integer Row) const {
  const std::vector<THeightMark>& Marks = HeightMarks();
  // The last row of its own height above Row; the rows after it have the default height.
  auto It = std::lower_bound(Marks.begin(), Marks.end(), Row,
                             [](const THeightMark& M, Integer R) { return M.Row < R; });
  if (It == Marks.begin()) return Row * DefaultRowHeight();
  --It;
  // With row 2 at 30 points, row 5 starts at 30 + 30 + (5 - 2 - 1) * 15 = 90.
  return It->Top + It->Height + (Row - It->Row - 1) * DefaultRowHeight();
}

// With row 2 at 30 points, Y = 80 lies past that row's end at 60, so counting restarts at row 3;
// one more default row fits, giving row 4 with Offset 5. A negative Y gives row 0 and Offset 0.
Integer TSpreadsheetSheet::RowAtPosition(double Y, double& Offset) const {
  const std::vector<THeightMark>& Marks = HeightMarks();
  const double D = DefaultRowHeight();
  // The last row of its own height that starts at or above Y.
  auto It = std::upper_bound(Marks.begin(), Marks.end(), Y, [](double V, const THeightMark& M) { return V < M.Top; });
  Integer Row = 0;
  double Top = 0;
  if (It != Marks.begin()) {
    const THeightMark& M = *std::prev(It);
    // The bottom edge is exclusive: a point exactly on it belongs to the next row.
    if (Y < M.Top + M.Height) {
      Offset = std::max(0.0, Y - M.Top);
      return M.Row;
    }
    Row = M.Row + 1;
    Top = M.Top + M.Height;
  }
  // Rows of the default height from there, up to the next row of its own height.
  if (Y > Top) {
    Int64 Rows = Int64(std::floor((Y - Top) / D));
    // The division can round to the wrong side of a row edge, so the count is corrected both ways
    // against the tops themselves.
    if (Top + double(Rows + 1) * D <= Y) ++Rows;
    while (Rows > 0 && Top + double(Rows) * D > Y) --Rows;
    // Stops before the next marked row, whose height is not the default.
    if (It != Marks.end()) Rows = std::min<Int64>(Rows, It->Row - Row - 1);
    // Y beyond the sheet stays on the last row, and Offset then exceeds that row's height.
    Rows = std::min<Int64>(Rows, Int64(SheetMaxRows - 1) - Row);
    Row += Integer(Rows);
    Top += double(Rows) * D;
  }
  Offset = std::max(0.0, Y - Top);
  return Row;
}

void TSpreadsheetSheet::Merge(const TSheetRect& Area) {
  CheckArea(Area);
  // A single cell is no merge and is ignored without an error.
  if (Area.CellCount() < 2) return;
  // The whole area is tested before any cell is marked, so a refused merge changes nothing.
  // Reading the marks through Cell creates no rows and needs no search through FMerges.
  for (Integer r = Area.Top; r <= Area.Bottom; ++r)
    for (Integer c = Area.Left; c <= Area.Right; ++c)
      if (const TSheetCell* C = Cell(c, r); C && C->Merged)
        throw ERangeError(u"Cells " + CellName(Area.Left, Area.Top) + u":" +
                          CellName(Area.Right, Area.Bottom) + u" overlap a merged area");
  // The top-left cell is marked too, and values in the covered cells are kept.
  ForEachCell(Area, [](TSheetCell& C, Integer, Integer) { C.Merged = true; });
  FMerges.push_back(Area);
}

// Touching any part of a merged area dissolves all of it: unmerging B2 alone undoes a merge of
// A1:C3.
void TSpreadsheetSheet::Unmerge(const TSheetRect& Area) {
  std::vector<TSheetRect> Kept;
  for (const TSheetRect& M : FMerges) {
    if (!Overlaps(M, Area)) {
      Kept.push_back(M);
      continue;
    }
    // Merge lets no two areas overlap, so clearing these marks cannot affect an area that is kept.
    ForEachCell(M, [](TSheetCell& C, Integer, Integer) { C.Merged = false; });
  }
  FMerges = std::move(Kept);
}

// ---- Book -----------------------------------------------------------------------------------

TSpreadsheetBook::TSpreadsheetBook() {
  TSheetNamedStyle Normal;
  Normal.Name = u"Normal";
  FStyles.push_back(Normal);
  // Must be the first format interned: new cells start with Format 0, which has to mean the
  // default format with style 0, "Normal".
  InternFormat(TSheetCellFormat());
}

TSpreadsheetBook::~TSpreadsheetBook() = default;

// The book owns the sheet. Since it is held by pointer, the returned address stays valid when more
// sheets are added.
TSpreadsheetSheet* TSpreadsheetBook::AddSheet() {
  FSheets.push_back(
      std::make_unique<TSpreadsheetSheet>(this, u"Sheet" + IntToStr(Int64(FSheets.size()) + 1)));
  return FSheets.back().get();
}

Integer TSpreadsheetBook::AddStyle(const String& Name) {
  if (Name.empty() || Name.size() > 255) throw EListError(u"Invalid style name");
  if (StyleIndex(Name) >= 0) throw EListError(u"Style " + Name + u" already exists");
  TSheetNamedStyle S;
  S.Name = Name;
  // This may move the list, so a reference obtained from Style must be fetched again after adding
  // a style.
  FStyles.push_back(S);
  return StyleCount() - 1;
}

Integer TSpreadsheetBook::StyleIndex(const String& Name) const {
  for (size_t i = 0; i < FStyles.size(); ++i)
    if (AnsiSameText(FStyles[i].Name, Name)) return Integer(i);
  return -1;
}

Integer TSpreadsheetBook::NumberFormatIndex(const String& Code) {
  if (Code.empty() || SameText(Code, u"General")) return 0;
  // Codes are compared exactly, letter case included, unlike "General" above.
  const auto It = std::find(FNumberFormats.begin(), FNumberFormats.end(), Code);
  if (It != FNumberFormats.end()) return Integer(It - FNumberFormats.begin()) + 1;
  if (Code.size() > 255) throw ERangeError(u"Number format too long");
  FNumberFormats.push_back(Code);
  // The size after adding equals the new position plus 1, so the first code gets 1 and 0 stays
  // free for General.
  return Integer(FNumberFormats.size());
}

// Interning "a", "b", "a" gives 0, 1, 0. Nothing is removed when cells change, so indices stay
// valid and the list may hold texts no cell uses.
Integer TSpreadsheetBook::InternText(StringView Text) {
  String Key(Text);
  const auto [It, Added] = FTextIndex.try_emplace(std::move(Key), Integer(FTexts.size()));
  // Copied from the map because Key has been moved into it. List and map must grow together, as
  // the list's size is the next index.
  if (Added) FTexts.push_back(It->first);
  return It->second;
}

// Equal formats get the same index, so cells can be compared by index alone, as SetStyle and
// SetNumberFormat do.
Integer TSpreadsheetBook::InternFormat(const TSheetCellFormat& Format) {
  const auto [It, Added] = FFormatIndex.try_emplace(Format, Integer(FFormats.size()));
  if (Added) FFormats.push_back(Format);
  return It->second;
}
