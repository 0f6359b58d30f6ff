// A spreadsheet workbook held in memory, and its writing as an Office Open XML workbook
// (.xlsx): values (numbers and shared texts), named cell styles (font, fill, alignment,
// rotation), number formats, borders, row heights and page breaks, column widths, merged
// areas, margins, orientation, paper and scaling, grid lines, the reading direction and pictures
// (PNG) anchored on the sheet.
//
// Classes: TSheetFont, TSheetNamedStyle, TSheetRect, TSheetPicture, TSpreadsheetSheet,
// TSpreadsheetBook.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/classes/Streams.h"

// The format's limits.
constexpr Integer SheetMaxColumns = 16384;
constexpr Integer SheetMaxRows = 1048576;
constexpr Integer SheetMaxTextLength = 32767;
constexpr double SheetMaxRowHeight = 409;
constexpr double SheetMaxColumnWidth = 255;

enum class TSheetHAlign : Byte { General, Left, Center, Right, Justify };
enum class TSheetVAlign : Byte { Bottom, Top, Center, Justify };

// Border bits of a cell.
constexpr Byte SheetBorderLeft = 1;
constexpr Byte SheetBorderRight = 2;
constexpr Byte SheetBorderTop = 4;
constexpr Byte SheetBorderBottom = 8;

struct TSheetFont {
  String Name = u"Calibri";
  double Size = 11;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  Cardinal Color = 0;  // 0x00BBGGRR
  bool operator==(const TSheetFont&) const = default;
};

// A named cell style: what a cell takes when the style is given to it by name.
struct TSheetNamedStyle {
  String Name;
  TSheetFont Font;
  bool HasFill = false;
  Cardinal FillColor = 0xFFFFFF;  // 0x00BBGGRR
  Integer Rotation = 0;           // degrees, -90 .. 90, counter-clockwise
  TSheetHAlign HAlign = TSheetHAlign::General;
  TSheetVAlign VAlign = TSheetVAlign::Bottom;
};

// A block of cells, 0-based and inclusive.
struct TSheetRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Int64 CellCount() const { return Int64(Right - Left + 1) * (Bottom - Top + 1); }
  bool operator==(const TSheetRect&) const = default;
};

// A picture placed on a sheet; position and size in points from the sheet's top-left corner.
struct TSheetPicture {
  std::string Png;
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

// The format of a cell: its named style, number format and borders (all 0 for none).
struct TSheetCellFormat {
  Integer Style = 0;
  Integer NumberFormat = 0;  // 0 General, else 1 + an index into the book's format list
  Byte Borders = 0;
  auto operator<=>(const TSheetCellFormat&) const = default;
};

struct TSheetCell {
  // A Boolean keeps 0 or 1 in Number; an error (as read from a file) its text in TextIndex.
  enum TKind : Byte { Empty, NumberValue, TextValue, BooleanValue, ErrorValue };
  TKind Kind = Empty;
  Integer Format = 0;  // index into the book's cell formats
  double Number = 0;
  Integer TextIndex = 0;  // index into the book's shared texts
  bool Merged = false;     // inside a merged area
};

struct TSheetRow {
  double Height = 0;  // points; 0 for the default height
  bool PageBreak = false;  // a manual page break above this row
  std::vector<TSheetCell> Cells;
};

class TSpreadsheetBook;

class TSpreadsheetSheet {
 public:
  explicit TSpreadsheetSheet(TSpreadsheetBook* ABook, const String& AName);

  TSpreadsheetBook* Book() const { return FBook; }
  const String& Name() const { return FName; }
  // Raises EListError for a name the format cannot hold or one another sheet of the book has.
  void SetName(const String& Value);

  // Cell values; Col and Row 0-based. A text longer than SheetMaxTextLength raises
  // ERangeError, naming the cell.
  void SetNumber(Integer Col, Integer Row, double Value);
  void SetText(Integer Col, Integer Row, StringView Value);
  void SetBoolean(Integer Col, Integer Row, bool Value);
  void SetError(Integer Col, Integer Row, StringView Text);
  void ClearValue(Integer Col, Integer Row);
  const TSheetCell* Cell(Integer Col, Integer Row) const;
  // The smallest area holding every cell with a value; false (and A1) when there is none.
  bool UsedRange(TSheetRect& Area) const;
  // The active cell (0-based), where a writer that continues a sheet starts.
  Integer ActiveCol = 0, ActiveRow = 0;

  // Formats of every cell of Area; raise ERangeError for an area of more cells than one sheet
  // operation may touch (SheetMaxFormattedCells).
  void SetStyle(const TSheetRect& Area, Integer StyleIndex);
  void SetNumberFormat(const TSheetRect& Area, Integer FormatIndex);
  // Sets (or clears) the border bits on the outline sides of each cell of Area.
  void SetBorders(const TSheetRect& Area, Byte Bits, bool On);
  TSheetCellFormat CellFormat(Integer Col, Integer Row) const;

  void SetRowHeight(Integer Row, double Points);
  double RowHeight(Integer Row) const;  // 0: the default
  double DefaultRowHeight() const { return 15; }
  void SetPageBreak(Integer Row, bool Value);
  bool PageBreak(Integer Row) const;
  void SetColumnWidth(Integer Col, double Characters);
  double ColumnWidth(Integer Col) const;  // 0: the default
  double DefaultColumnWidth() const { return 8.43; }

  // Points from the sheet's left (top) edge to the given column (row).
  double ColumnLeft(Integer Col) const;
  double RowTop(Integer Row) const;
  // The row that holds the point Y points below the sheet's top edge (the last row when Y lies
  // beyond the sheet), and how far into it Y lies.
  Integer RowAtPosition(double Y, double& Offset) const;

  // An area that overlaps one merged already raises ERangeError.
  void Merge(const TSheetRect& Area);
  void Unmerge(const TSheetRect& Area);
  const std::vector<TSheetRect>& Merges() const { return FMerges; }

  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value) { FGridLines = Value; }
  bool WrapAll() const { return FWrapAll; }
  void SetWrapAll(bool Value) { FWrapAll = Value; }
  // Margins in points, orientation 1 portrait, 2 landscape.
  double LeftMargin = 0.7 * 72, RightMargin = 0.7 * 72, TopMargin = 0.75 * 72,
         BottomMargin = 0.75 * 72;
  Integer Orientation = 1;
  // The paper code of the page setup (1 Letter, 8 A3, 9 A4 ..., the printer paper ids 1 to 68);
  // 0 leaves it to the reader, which then takes its own default.
  Integer PaperSize = 0;
  // Printed scale in percent (10 to 400), or, with FitToPage, scaled to at most FitToPagesWide
  // pages across and FitToPagesTall pages down (0: as many as needed).
  Integer Zoom = 100;
  bool FitToPage = false;
  Integer FitToPagesWide = 1, FitToPagesTall = 1;
  // The sheet's window reads right to left: column A on the right.
  bool RightToLeft = false;

  std::vector<TSheetPicture>& Pictures() { return FPictures; }
  const std::vector<TSheetPicture>& Pictures() const { return FPictures; }

  // Rows are kept only where something was set, so a sheet costs the rows it uses, however far
  // down they lie. RowCount is one past the last kept row.
  Integer RowCount() const { return FRows.empty() ? 0 : FRows.rbegin()->first + 1; }
  const TSheetRow* Row(Integer Index) const {
    const auto It = FRows.find(Index);
    return It == FRows.end() ? nullptr : &It->second;
  }
  // The kept rows by index, top to bottom.
  const std::map<Integer, TSheetRow>& Rows() const { return FRows; }
  const std::map<Integer, double>& ColumnWidths() const { return FColumnWidths; }

 private:
  TSheetRow& RowAt(Integer Row);
  TSheetCell& CellAt(Integer Col, Integer Row);
  template <class F> void ForEachCell(const TSheetRect& Area, F&& Change);

  // The rows of a height of their own, top to bottom, each with its top in points. The rows
  // between them have the default height, so a row's top, or the row at a position, is found by
  // a search instead of a walk from the first row. Made again when first needed after a row's
  // height changed.
  struct THeightMark {
    Integer Row;
    double Top, Height;
  };
  const std::vector<THeightMark>& HeightMarks() const;

  TSpreadsheetBook* FBook;
  String FName;
  std::map<Integer, TSheetRow> FRows;
  mutable std::vector<THeightMark> FHeightMarks;
  mutable bool FHeightMarksValid = false;
  std::map<Integer, double> FColumnWidths;
  std::vector<TSheetRect> FMerges;
  std::vector<TSheetPicture> FPictures;
  bool FGridLines = true;
  bool FWrapAll = false;
};

// A formatting call may touch at most this many cells (a whole sheet has 17 billion).
constexpr Int64 SheetMaxFormattedCells = Int64(1) << 25;

class TSpreadsheetBook {
 public:
  TSpreadsheetBook();
  ~TSpreadsheetBook();

  TSpreadsheetSheet* AddSheet();
  // The sheet a reader shows first (index into the sheets).
  Integer ActiveSheet = 0;
  Integer SheetCount() const { return Integer(FSheets.size()); }
  TSpreadsheetSheet* Sheet(Integer Index) const { return FSheets.at(size_t(Index)).get(); }

  // Named styles; index 0 is "Normal". Adding a name that exists raises EListError.
  Integer AddStyle(const String& Name);
  Integer StyleIndex(const String& Name) const;  // -1 when there is none (names ignore case)
  TSheetNamedStyle& Style(Integer Index) { return FStyles.at(size_t(Index)); }
  const TSheetNamedStyle& Style(Integer Index) const { return FStyles.at(size_t(Index)); }
  Integer StyleCount() const { return Integer(FStyles.size()); }

  // Number format codes: 0 for "General" and "", else 1 + the index in the list.
  Integer NumberFormatIndex(const String& Code);
  const std::vector<String>& NumberFormats() const { return FNumberFormats; }

  Integer InternText(StringView Text);
  const std::vector<String>& Texts() const { return FTexts; }

  Integer InternFormat(const TSheetCellFormat& Format);
  const std::vector<TSheetCellFormat>& Formats() const { return FFormats; }

  // The workbook as .xlsx bytes to Stream; SaveToFile replaces FileName only when the whole
  // file is written (an error leaves an existing file as it was).
  void SaveToStream(TStream* Stream) const;
  void SaveToFile(const String& FileName) const;

 private:
  std::vector<std::unique_ptr<TSpreadsheetSheet>> FSheets;
  std::vector<TSheetNamedStyle> FStyles;
  std::vector<String> FNumberFormats;
  std::vector<String> FTexts;
  std::unordered_map<String, Integer> FTextIndex;
  std::vector<TSheetCellFormat> FFormats;
  std::map<TSheetCellFormat, Integer> FFormatIndex;
};

// Reading workbooks from files that may come from anyone; each raises EReadError naming the
// fault for what it cannot read, and stops at WorkbookReadLimit cells and rows.
constexpr Int64 WorkbookReadLimit = 8 << 20;
// An Office Open XML workbook (.xlsx) from its bytes, into an empty book.
void ReadOpenXmlWorkbook(TSpreadsheetBook& Book, std::string Bytes);
// A legacy binary workbook (.xls), into an empty book (values only).
void ReadLegacyWorkbook(TSpreadsheetBook& Book, const String& FileName);
// Either kind, told by the file's content; Legacy says which it was. EFOpenError when the
// file cannot be opened.
void ReadWorkbookFile(TSpreadsheetBook& Book, const String& FileName, bool& Legacy);

// "A" for column 0 ... "XFD" for column 16383.
String SheetColumnName(Integer Col);
// Parses one area "B3", "$B$3", "A1:C4" (either corner first); false when it is no valid area
// inside the sheet's limits.
bool ParseSheetArea(StringView Text, TSheetRect& Area);
// Parses a list of areas joined by ","; false when any is invalid or the list is empty.
bool ParseSheetAreaList(StringView Text, std::vector<TSheetRect>& Areas);
