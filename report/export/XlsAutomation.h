// TfrxExcel: the spreadsheet export's thin layer over the spreadsheet application's automation
// object (reached by name, SpreadsheetProgID): opening it with a new workbook, sizing rows and
// columns, selecting ranges, page margins, frames, merges, and applying styles, frames, merges,
// row heights and number formats to many ranges at once, in address lists of at most 255
// characters.
#pragma once

#include <vector>

#include "platform/classes/Variants.h"
#include "platform/print/Printers.h"

class TfrxProgress;

// An entry of a range list: an address and what it groups by (a height index, a style index or
// frame bits).
struct TfrxXlsRangeEntry {
  String Address;
  Integer Key = 0;
};
using TfrxXlsRangeList = std::vector<TfrxXlsRangeEntry>;
// An entry of the number-format list.
struct TfrxXlsFormatEntry {
  String Format;
  String Address;
};
using TfrxXlsFormatList = std::vector<TfrxXlsFormatEntry>;

// The longest address list one call carries.
constexpr Integer XlsMaxAddressList = 255;

class TfrxExcel : public TObject {
  TESSOR_CLASS(TfrxExcel, TObject)
 public:
  TfrxExcel();
  ~TfrxExcel() override;

  // Creates the application with a new workbook; raises what the automation layer raises,
  // with IsOpened off.
  void OpenExcel();
  bool IsOpened() const { return FIsOpened; }
  void SetVisible(bool Value);

  // Letters of column n (1-based): "A" .. "Z", "AA" .. "ZZ", "AAA" .. "XFD".
  static String ColumnName(Integer n);
  static String CellName(Integer Column, Integer Row);

  // Selects dx columns and dy rows from column x, row y into Range. Errors are swallowed (the
  // previous Range stays).
  void SetRange(Integer x, Integer y, Integer dx, Integer dy);
  void SetColSize(Integer Column, Extended Size);
  void SetRowSize(Integer Row, Extended Size);
  void MergeCells();
  // Margins in points.
  void SetPageMargin(Extended Left, Extended Right, Extended Top, Extended Bottom,
                     TPrinterOrientation Orientation);
  // The paper of the page setup by its printer paper id; 0 leaves the application's default.
  // A paper the application refuses leaves its default too.
  void SetPaperSize(Integer PaperId);
  // The printed sheet is scaled to the width of one page, as the report's page was; its length
  // runs over as many pages as it needs.
  void FitToPageWidth();
  void SetCellFrame(Integer FrameBits);

  // Group operations over lists of addresses: entries with equal keys stand next to each
  // other. Row-height entries are "A<first row>" or "A<first>:A<last>", keyed by an index into
  // Heights (points); CommonIndex is the most frequent height, given to rows 1 .. RowCount
  // first.
  void ApplyRowHeights(const TfrxXlsRangeList& List, const std::vector<double>& Heights,
                       TfrxProgress* Progress, Integer RowCount, Integer CommonIndex);
  // Kind 0 styles, 1 frames, 2 merges.
  void ApplyRangeGroups(const TfrxXlsRangeList& List, Integer Kind, TfrxProgress* Progress);
  void ApplyNumberFormats(const TfrxXlsFormatList& List, TfrxProgress* Progress);
  void SetRangeStyle(const String& Addresses, Integer StyleIndex);
  void SetRangeFrame(const String& Addresses, Integer FrameBits);
  void SetRangeNumberFormat(const String& Addresses, const String& Format);

  Variant Excel;
  Variant WorkBook;
  Variant WorkSheet;
  Variant Range;

 private:
  bool FIsOpened = false;
  bool FIsVisible = false;
};

// Column letters (1-based) of the format's columns, and its limits.
constexpr Integer XlsMaxColumns = 16384;
constexpr Integer XlsMaxRows = 1048576;
