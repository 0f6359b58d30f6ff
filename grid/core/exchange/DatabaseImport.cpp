// The grid's database import: a query's records into cells through the database access objects,
// reached by name and called late-bound.
#include <memory>

#include "grid/core/model/StringGrid.h"
#include "platform/os/AutomationServers.h"
#include "platform/os/DatabaseObjects.h"
#include "platform/rtl/Strings.h"

namespace {

// Closes what was opened when the import ends, also on an error (whose report wins over a
// failure to close).
class TCloseOnExit {
 public:
  explicit TCloseOnExit(const Variant& AObj) : FObj(AObj) {}
  ~TCloseOnExit() {
    if (!FOpen) return;
    try {
      OleGet(FObj, u"Close");
    } catch (const Exception&) {
    }
  }
  void Opened() { FOpen = true; }
  void Close() {
    FOpen = false;
    OleGet(FObj, u"Close");
  }

 private:
  Variant FObj;
  bool FOpen = false;
};

bool HasControlCharacter(const String& S) {
  for (Char c : S)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

void TRavUvuzovOvaz::LoadFromMDBSQL(const String& FileName, const String& SQL) {
  // The file name goes into the connection text quoted, so nothing in it can add settings.
  if (Trim(FileName).empty() || HasControlCharacter(FileName))
    throw EInvalidGridOperation(u"Invalid database file name");
  const Variant connection = CreateAutomationObject(u"ADODB.Connection");
  TCloseOnExit closeConnection(connection);
  OleGet(connection, u"Open",
         {Variant(u"Driver={Microsoft Access Driver (*.mdb)};DBQ=" + QuoteConnectionValue(FileName))});
  closeConnection.Opened();
  const Variant records = CreateAutomationObject(u"ADODB.RecordSet");
  TCloseOnExit closeRecords(records);
  OleSet(records, u"ActiveConnection", connection);
  OleGet(records, u"Open", {Variant(SQL)});
  closeRecords.Opened();

  const Variant fields = OleGet(records, u"Fields");
  const Integer n = OleGet(fields, u"Count").AsInteger();
  SetColCount(FixedCols() + n);
  if (FixedRows() > 0)
    for (Integer i = 0; i < n; ++i)
      SetCells(FixedCols() + i, FixedRows() - 1, VarToStr(OleGet(OleGet(fields, u"Item", {Variant(i)}), u"Name")));
  const Integer count = OleGet(records, u"RecordCount").AsInteger();
  if (count > 0) SetRowCount(FixedRows() + count);
  Integer row = FixedRows();
  while (!OleGet(records, u"Eof").AsBoolean()) {
    // An unknown count grows the grid a record at a time.
    if (row >= RowCount()) SetRowCount(row + 1);
    for (Integer i = 0; i < n; ++i) {
      const Variant field = OleGet(fields, u"Item", {Variant(i)});
      const bool filled = OleGet(field, u"ActualSize").AsInteger() > 0;
      LoadCell(FixedCols() + i, row, filled ? VarToStr(OleGet(field, u"Value")) : String());
    }
    OleGet(records, u"MoveNext");
    ++row;
  }
  closeRecords.Close();
  closeConnection.Close();
}

void TRavUvuzovOvaz::LoadFromMDBTable(const String& FileName, const String& Table) {
  // The name is bracketed; a name that could end the brackets early is refused, as are names
  // the database itself never gives a table.
  if (Trim(Table).empty() || HasControlCharacter(Table) || Table.find_first_of(u"[]`!.") != String::npos)
    throw EInvalidGridOperation(u"Invalid table name: " + Table);
  LoadFromMDBSQL(FileName, u"SELECT * FROM [" + Table + u"]");
}
