// Spreadsheet files through the spreadsheet application's automation: the sheet names of a
// workbook, a sheet's used range read into the grid, the grid written into a sheet.
#include <memory>

#include "grid/core/exchange/BusyCursor.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/StringGrid.h"
#include "platform/os/AutomationServers.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

namespace {

const String SpreadsheetApplication = u"excel.application";
// The most cells a sheet's used range may span to be loaded.
constexpr Int64 MaxXLSRangeCells = Int64(1) << 20;

Variant StartApplication() {
  try {
    return CreateAutomationObject(SpreadsheetApplication);
  } catch (const Exception&) {
    throw EVurAzurError(u"Excel OLE server not found");
  }
}

// Clean-up after an operation: its own failure must not hide the operation's.
template <class F>
void Quietly(F&& Fn) {
  try {
    Fn();
  } catch (const Exception&) {
  }
}

void CloseWithoutSaving(const Variant& Book) {
  const Variant NoSave[] = {Variant(false)};
  OleInvoke(Book, u"Close", DISPATCH_METHOD, NoSave, nullptr);
}

// One end of a used-range address: "$B$12" (or "B12") to a 1-based column and row; a row
// end alone ("$12", "12") gives column 0. False when it is neither.
bool ParseAddressEnd(const String& End, Integer& Col, Integer& Row) {
  size_t i = 0;
  if (i < End.size() && End[i] == u'$') ++i;
  Int64 C = 0;
  size_t Letters = 0;
  for (; i < End.size(); ++i, ++Letters) {
    Char Ch = End[i];
    if (Ch >= u'a' && Ch <= u'z') Ch = Char(Ch - 32);
    if (Ch < u'A' || Ch > u'Z') break;
    C = C * 26 + (Ch - u'A' + 1);
    if (C > SheetMaxColumns) return false;
  }
  if (i < End.size() && End[i] == u'$') ++i;
  Integer R = 0;
  if (!TryStrToInt(End.substr(i), R) || R < 1 || R > SheetMaxRows) return false;
  Col = Integer(C);
  Row = R;
  return true;
}

}  // namespace

std::unique_ptr<TStringList> TRavUvuzovOvaz::GetXLSSheets(const String& FileName) {
  TBusyCursor Cursor;
  const Variant App = StartApplication();
  auto Names = std::make_unique<TStringList>();
  Variant Book;
  try {
    Book = OleGet(OleGet(App, u"WorkBooks"), u"Open", {FileName});
    const Variant Sheets = OleGet(Book, u"WorkSheets");
    const Integer Count = OleGet(Sheets, u"Count").AsInteger();
    for (Integer i = 1; i <= Count; ++i) Names->Add(VarToStr(OleGet(OleGet(Sheets, u"item", {i}), u"Name")));
    OleSet(Book, u"Saved", true);
  } catch (...) {
    Quietly([&] { OleGet(App, u"Quit"); });
    throw;
  }
  OleGet(App, u"Quit");
  return Names;
}

void TRavUvuzovOvaz::LoadFromXLS(const String& FileName) { ReadXLSWorkbook(FileName, String()); }

void TRavUvuzovOvaz::LoadFromXLSSheet(const String& FileName, const String& SheetName) {
  ReadXLSWorkbook(FileName, SheetName);
}

void TRavUvuzovOvaz::SaveToXLS(const String& FileName, bool CreateNewSheet) {
  WriteXLSWorkbook(FileName, String(), CreateNewSheet);
}

void TRavUvuzovOvaz::SaveToXLSSheet(const String& FileName, const String& SheetName) {
  WriteXLSWorkbook(FileName, SheetName, true);
}

void TRavUvuzovOvaz::ReadXLSWorkbook(const String& FileName, const String& SheetName) {
  TBusyCursor Cursor;
  const Variant App = StartApplication();
  Variant Book;
  try {
    Book = OleGet(OleGet(App, u"WorkBooks"), u"Open", {FileName});
    Variant Sheet;
    if (!SheetName.empty()) {
      // The last sheet of that name.
      const Variant Sheets = OleGet(Book, u"WorkSheets");
      const Integer Count = OleGet(Sheets, u"Count").AsInteger();
      for (Integer i = 1; i <= Count; ++i) {
        const Variant S = OleGet(Sheets, u"item", {i});
        if (VarToStr(OleGet(S, u"Name")) == SheetName) Sheet = S;
      }
      if (VarIsEmpty(Sheet)) throw EVurAzurError(u"Excel worksheet " + SheetName + u" not found");
    } else {
      Sheet = OleGet(App, u"ActiveSheet");
    }

    // The used range's address: "$A$1:$D$20", whole rows "$1:$20", or one cell "$C$3".
    const String Address = VarToStr(OleGet(OleGet(Sheet, u"UsedRange"), u"Address"));
    Integer FirstCol = 1, FirstRow = 1, LastCol = 1, LastRow = 1;
    const size_t Colon = Address.find(u':');
    bool Valid;
    if (Colon != String::npos) {
      Valid = ParseAddressEnd(Address.substr(0, Colon), FirstCol, FirstRow) &&
              ParseAddressEnd(Address.substr(Colon + 1), LastCol, LastRow) && (FirstCol == 0) == (LastCol == 0);
      if (Valid && FirstCol == 0) {
        // Whole rows: the columns a sheet had when the format was smaller.
        FirstCol = 1;
        LastCol = 256;
      }
    } else {
      Valid = Address.find(u'$') == String::npos || (ParseAddressEnd(Address, FirstCol, FirstRow) && FirstCol > 0);
      LastCol = FirstCol;
      LastRow = FirstRow;
    }
    if (!Valid || LastCol < FirstCol || LastRow < FirstRow) throw Exception(u"Incorrect XLS file");
    // The range's values come as one array and every cell of it becomes a grid cell: two cells
    // far apart in a file of a few hundred bytes would make millions. Checked before either.
    const Int64 RangeCells = Int64(LastCol - FirstCol + 1) * Int64(LastRow - FirstRow + 1);
    if (RangeCells > MaxXLSRangeCells)
      throw Exception(u"محدوده\u200Cی پرشده\u200Cی کاربرگ (\u2066" + Address + u"\u2069) " + IntToStr(RangeCells) +
                      u" خانه دارد؛ جدول بیش از " + IntToStr(MaxXLSRangeCells) + u" خانه را بار نمی\u200Cکند.");

    const Integer OldFixedCols = FixedCols(), OldFixedRows = FixedRows();
    const Integer ColOffset = SaveFixedCells() || SaveFixedCols() ? 0 : OldFixedCols;
    const Integer RowOffset = SaveFixedCells() || SaveFixedRows() ? 0 : OldFixedRows;
    const Integer Cols = LastCol - FirstCol + 1, Rows = LastRow - FirstRow + 1;
    SetColCount(Cols + ColOffset);
    SetRowCount(Rows + RowOffset);
    if (OldFixedCols < ColCount() && FixedCols() != OldFixedCols) SetFixedCols(OldFixedCols);
    if (OldFixedRows < RowCount() && FixedRows() != OldFixedRows) SetFixedRows(OldFixedRows);

    // Cell texts: Empty as the empty text; Null (an error value) and objects not at all.
    auto Load = [&](Integer Col, Integer Row, const Variant& V) {
      if (VarIsEmpty(V)) LoadCell(Col, Row, String());
      else if (!VarIsNull(V) && VarType(V) != varDispatch) LoadCell(Col, Row, VarToStr(V));
    };
    try {
      if (Cols == 1 && Rows == 1) {
        Load(ColOffset, RowOffset, OleGet(OleGet(Sheet, u"Cells", {FirstRow, FirstCol}), u"Value"));
      } else {
        // Letters from the absolute column numbers, however far right the range lies.
        const String Range = SheetColumnName(FirstCol - 1) + IntToStr(FirstRow) + u":" +
                             SheetColumnName(LastCol - 1) + IntToStr(LastRow);
        const Variant Values = OleGet(OleGet(Sheet, u"Range", {Range}), u"Value");
        for (Integer r = 1; r <= Rows; ++r)
          for (Integer c = 1; c <= Cols; ++c) Load(c + ColOffset - 1, r + RowOffset - 1, VarArrayGet(Values, {r, c}));
      }
    } catch (const Exception&) {
      throw Exception(u"Incorrect XLS file");
    }
  } catch (...) {
    if (!VarIsEmpty(Book)) Quietly([&] { CloseWithoutSaving(Book); });
    Quietly([&] { OleGet(App, u"Quit"); });
    DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
    DoCellsLoaded();
    throw;
  }
  Quietly([&] { CloseWithoutSaving(Book); });
  OleGet(App, u"Quit");
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  DoCellsLoaded();
}

void TRavUvuzovOvaz::WriteXLSWorkbook(const String& FileName, const String& SheetName, bool CreateNewSheet) {
  TBusyCursor Cursor;
  // The user's running application is continued and left running.
  Variant App = RunningSpreadsheetApplication();
  const bool WasRunning = !VarIsEmpty(App);
  if (!WasRunning) App = StartApplication();
  try {
    const Variant Books = OleGet(App, u"WorkBooks");
    Variant Book, Sheet;
    bool Opened = false;
    Integer FirstRow = 1;
    if (!SheetName.empty()) {
      if (FileExists(FileName)) {
        // A workbook that exists but cannot be opened is left alone: writing a new one in its
        // place would lose its other sheets.
        Book = OleGet(Books, u"Open", {FileName});
        Opened = true;
      } else {
        Book = OleGet(Books, u"Add");
      }
      const Variant Sheets = OleGet(Book, u"WorkSheets");
      const Integer Count = OleGet(Sheets, u"Count").AsInteger();
      for (Integer i = 1; i <= Count; ++i) {
        const Variant S = OleGet(Sheets, u"item", {i});
        if (VarToStr(OleGet(S, u"Name")) == SheetName) Sheet = S;
      }
      if (VarIsEmpty(Sheet)) {
        Sheet = OleGet(Sheets, u"Add");
        OleSet(Sheet, u"Name", SheetName);
      }
    } else if (CreateNewSheet || OleGet(Books, u"Count").AsInteger() == 0) {
      Book = OleGet(Books, u"Add");
      Sheet = OleGet(OleGet(Book, u"WorkSheets"), u"item", {1});
    } else {
      Book = OleGet(App, u"ActiveWorkBook");
      Sheet = OleGet(App, u"ActiveSheet");
      FirstRow = OleGet(OleGet(App, u"ActiveCell"), u"Row").AsInteger();
    }

    const Integer StartRow = SaveStartRow(this), StartCol = SaveStartCol(this);
    const Integer Rows = RowCount() - StartRow, Cols = ColCount() - StartCol;
    if (Cols > SheetMaxColumns || Int64(FirstRow) + Rows - 1 > SheetMaxRows)
      throw EVurAzurError(u"جدول بزرگ\u200Cتر از گنجایش کاربرگ است: یک کاربرگ حداکثر " + IntToStr(SheetMaxColumns) +
                          u" ستون و " + IntToStr(SheetMaxRows) + u" سطر دارد.");
    if (Rows > 0 && Cols > 0) {
      Variant Values = VarArrayCreate({0, Rows - 1, 0, Cols - 1}, varVariant);
      ExportNotification(0, StartRow);
      for (Integer r = StartRow; r < RowCount(); ++r) {
        ExportNotification(5, r);
        for (Integer c = StartCol; c < ColCount(); ++c) {
          String Text;
          SaveCell(DisplayToRealCol(c), r, Text);
          VarArrayPut(Values, StringReplace(Text, u"\r", u"", rfReplaceAll), {r - StartRow, c - StartCol});
        }
      }
      ExportNotification(2, -1);
      const String Range = u"A" + IntToStr(FirstRow) + u":" + SheetColumnName(Cols - 1) + IntToStr(FirstRow + Rows - 1);
      OleSet(OleGet(Sheet, u"Range", {Range}), u"Value", Values);
    }
    // The grid's cells are only safe once the file is written: a failed save is an error.
    if (Opened)
      OleGet(Book, u"Save");
    else
      OleGet(Book, u"SaveAs", {FileName});
  } catch (...) {
    if (!WasRunning) Quietly([&] { OleGet(App, u"Quit"); });
    throw;
  }
  if (!WasRunning) OleGet(App, u"Quit");
}
