/*
 * Drives the spreadsheet through late-bound property reads and writes on the Variants that
 * OpenExcel fills, so OpenExcel comes before the sheet work. Cell-by-cell callers first select
 * with SetRange, then MergeCells and SetCellFrame act on the stored Range. The list operations
 * bypass Range: they join addresses that share a key into one comma-separated list and format it
 * in a single call. Many formatting calls swallow an Exception and leave that detail unformatted,
 * while others, such as SetRowSize and MergeCells, let it reach the caller.
 */
#include "report/export/XlsAutomation.h"

#include "platform/os/AutomationServers.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/Formatting.h"
#include "report/engine/ProgressWindow.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxExcel, TObject)

namespace {

// Address lists are joined with "," whatever the locale's list separator: the object model
// reads addresses in its own syntax.
constexpr Char AddressSeparator = u',';

// Runs a formatting call whose failure leaves that part of the sheet unformatted.
template <class F>
void Swallow(F&& Call) {
  try {
    Call();
  } catch (const Exception&) {
  }
}

// Without a progress window nothing counts as cancelled.
bool Cancelled(TfrxProgress* P) { return P && P->Terminated(); }
void Tick(TfrxProgress* P) {
  if (P) P->Tick();
}

// Joins addresses of equal objects, at most XlsMaxAddressList characters per list, and applies
// each list with Apply(list, object).
template <class Key, class Address, class F>
void ApplyGroups(Integer Count, TfrxProgress* Progress, Key&& KeyOf, Address&& AddressOf, F&& Apply) {
  // Entry 0 is read before the loop, so Count must be at least 1; the callers return early on an
  // empty list.
  String Group = AddressOf(0);
  auto GroupKey = KeyOf(0);
  for (Integer i = 1; i < Count; ++i) {
    if (Cancelled(Progress)) break;
    Tick(Progress);
    const String A = AddressOf(i);
    const auto K = KeyOf(i);
    // The 1 counts the separator: a 250-character list takes a 4-character address (255) but not a
    // 5-character one (256), which starts a new list.
    if (K == GroupKey && Integer(Group.size() + 1 + A.size()) <= XlsMaxAddressList) {
      Group += AddressSeparator;
      Group += A;
      continue;
    }
    Apply(Group, GroupKey);
    Group = A;
    GroupKey = K;
  }
  // Runs after a cancel too, so the group collected so far is still applied.
  Apply(Group, GroupKey);
}

}  // namespace

TfrxExcel::TfrxExcel() = default;

TfrxExcel::~TfrxExcel() = default;

void TfrxExcel::OpenExcel() {
  try {
    Excel = CreateAutomationObject(SpreadsheetProgID);
    const Variant App = OleGet(Excel, u"Application");
    OleSet(App, u"ScreenUpdating", false);
    OleSet(App, u"DisplayAlerts", false);
    WorkBook = OleGet(OleGet(Excel, u"WorkBooks"), u"Add");
    WorkSheet = OleGet(WorkBook, u"WorkSheets", {1});
    // Set only once workbook and sheet exist, because SetVisible relies on it.
    FIsOpened = true;
  } catch (...) {
    FIsOpened = false;
    throw;
  }
}

void TfrxExcel::SetVisible(bool Value) {
  if (FIsOpened) OleSet(Excel, u"Visible", Value);
}

// SheetColumnName counts from 0, so column 1 is passed as 0 and gives "A"; zero or a negative n
// gives an empty string.
String TfrxExcel::ColumnName(Integer n) { return n > 0 ? SheetColumnName(n - 1) : String(); }

String TfrxExcel::CellName(Integer Column, Integer Row) { return ColumnName(Column) + IntToStr(Row); }

void TfrxExcel::SetRange(Integer x, Integer y, Integer dx, Integer dy) {
  if (dx <= 0 || dy <= 0) return;
  Swallow([&] {
    // Both corners are inclusive, hence the -1: x=2, y=3, dx=2, dy=1 selects B3 to C3.
    Range = OleGet(WorkSheet, u"Range", {CellName(x, y), CellName(x + dx - 1, y + dy - 1)});
  });
}

void TfrxExcel::SetColSize(Integer Column, Extended Size) {
  // A width outside the limits is skipped, not clamped, and the column keeps the width it has.
  if (Size > 0 && Size < 256 && Column <= XlsMaxColumns)
    Swallow([&] { OleSet(OleGet(WorkSheet, u"Columns", {Column}), u"ColumnWidth", double(Size)); });
}

void TfrxExcel::SetRowSize(Integer Row, Extended Size) {
  // Heights above 409 points are cut to 409, close to the tallest row Excel accepts.
  if (Size > 0) OleSet(OleGet(WorkSheet, u"Rows", {Row}), u"RowHeight", double(std::min<Extended>(Size, 409)));
}

void TfrxExcel::MergeCells() { OleSet(Range, u"MergeCells", true); }

void TfrxExcel::SetPageMargin(Extended Left, Extended Right, Extended Top, Extended Bottom,
                              TPrinterOrientation Orientation) {
  // One Swallow covers the whole block, so the first refused property also skips those after it,
  // the orientation included.
  Swallow([&] {
    const Variant Setup = OleGet(OleGet(Excel, u"ActiveSheet"), u"PageSetup");
    OleSet(Setup, u"LeftMargin", double(Left));
    OleSet(Setup, u"RightMargin", double(Right));
    OleSet(Setup, u"TopMargin", double(Top));
    OleSet(Setup, u"BottomMargin", double(Bottom));
    OleSet(OleGet(WorkSheet, u"PageSetup"), u"Orientation", Orientation == poLandscape ? 2 : 1);
  });
}

void TfrxExcel::SetPaperSize(Integer PaperId) {
  if (PaperId > 0) Swallow([&] { OleSet(OleGet(WorkSheet, u"PageSetup"), u"PaperSize", PaperId); });
}

void TfrxExcel::FitToPageWidth() {
  Swallow([&] {
    const Variant Setup = OleGet(WorkSheet, u"PageSetup");
    // Excel ignores the FitToPages settings while Zoom holds a percentage, so Zoom has to be
    // switched off.
    OleSet(Setup, u"Zoom", false);
    OleSet(Setup, u"FitToPagesWide", 1);
    OleSet(Setup, u"FitToPagesTall", false);
  });
}

void TfrxExcel::SetCellFrame(Integer FrameBits) {
  // The indexes are Excel's edge constants: 7 left, 10 right, 8 top, 9 bottom. FrameBits 5 (1 + 4)
  // draws the left and top edges.
  if (FrameBits & 1) OleSet(OleGet(OleGet(Range, u"Cells"), u"Borders", {7}), u"Linestyle", 1);
  if (FrameBits & 2) OleSet(OleGet(OleGet(Range, u"Cells"), u"Borders", {10}), u"Linestyle", 1);
  if (FrameBits & 4) OleSet(OleGet(Range, u"Borders", {8}), u"Linestyle", 1);
  if (FrameBits & 8) OleSet(OleGet(Range, u"Borders", {9}), u"Linestyle", 1);
}

void TfrxExcel::ApplyRowHeights(const TfrxXlsRangeList& List, const std::vector<double>& Heights,
                                TfrxProgress* Progress, Integer RowCount, Integer CommonIndex) {
  if (List.empty()) return;
  if (Progress && !Progress->Terminated())
    Progress->Execute(Integer(List.size()), ResourceTable()->Get(u"ProgressRows") + u" - 2", true, true);
  auto HeightOf = [&](Integer Index) { return Heights.at(size_t(Index)); };
  // Must precede the groups: it covers every row up to RowCount, and would overwrite their heights
  // if it ran later.
  OleSet(OleGet(WorkSheet, u"Range", {u"A1:A" + IntToStr(RowCount)}), u"RowHeight", HeightOf(CommonIndex));
  String Group = List[0].Address;
  Integer GroupIndex = List[0].Key;
  auto Apply = [&] {
    Swallow([&] { OleSet(OleGet(WorkSheet, u"Range", {Group}), u"RowHeight", HeightOf(GroupIndex)); });
  };
  for (size_t i = 1; i < List.size(); ++i) {
    if (Cancelled(Progress)) break;
    Tick(Progress);
    const Integer Index = List[i].Key;
    // These rows already have their height. With keys 0, 0, 1, 2, 2 and CommonIndex 1, the entry
    // of key 1 is passed over and two lists go out, one for key 0 and one for key 2.
    if (Index == CommonIndex) continue;
    const String& A = List[i].Address;
    if (Index == GroupIndex) {
      if (Integer(Group.size() + 1 + A.size()) <= XlsMaxAddressList) {
        Group += AddressSeparator;
        Group += A;
      } else {
        Apply();
        Group = A;
      }
      continue;
    }
    // The test matters when the first entry, which seeds Group unchecked, has the common height.
    if (GroupIndex != CommonIndex) Apply();
    Group = A;
    GroupIndex = Index;
  }
  if (!Group.empty())
    Swallow([&] {
      OleSet(OleGet(OleGet(WorkSheet, u"Range", {Group}), u"Rows"), u"RowHeight", HeightOf(GroupIndex));
    });
}

void TfrxExcel::ApplyRangeGroups(const TfrxXlsRangeList& List, Integer Kind, TfrxProgress* Progress) {
  if (List.empty()) return;
  if (Progress && !Progress->Terminated())
    Progress->Execute(Integer(List.size()), ResourceTable()->Get(u"ProgressStyles") + u" - " + IntToStr(Kind + 1),
                      true, true);
  // After a cancel in an earlier step the loop stops at its first check, so just entry 0 is
  // applied.
  ApplyGroups(
      Integer(List.size()), Progress, [&](Integer i) { return List[size_t(i)].Key; },
      [&](Integer i) { return List[size_t(i)].Address; },
      [&](const String& Group, Integer Key) {
        switch (Kind) {
          case 0: SetRangeStyle(Group, Key); break;
          case 1: SetRangeFrame(Group, Key); break;
          // Excel merges each area of a comma-separated address on its own, so unrelated merges
          // can share one call.
          default: Swallow([&] { OleSet(OleGet(WorkSheet, u"Range", {Group}), u"MergeCells", true); });
        }
      });
}

void TfrxExcel::ApplyNumberFormats(const TfrxXlsFormatList& List, TfrxProgress* Progress) {
  if (List.empty()) return;
  if (Progress && !Progress->Terminated()) Progress->Execute(Integer(List.size()), u"Data formats", true, true);
  // Only neighbours with the same format are joined; a format that comes back later starts another
  // list, which costs a call but does not change the result.
  ApplyGroups(
      Integer(List.size()), Progress, [&](Integer i) { return List[size_t(i)].Format; },
      [&](Integer i) { return List[size_t(i)].Address; },
      [&](const String& Group, const String& Format) { SetRangeNumberFormat(Group, Format); });
}

void TfrxExcel::SetRangeStyle(const String& Addresses, Integer StyleIndex) {
  if (Addresses.empty()) return;
  // The name must match the "S" plus index under which TfrxXLSExport::AddStyles creates the
  // styles, so that step runs first.
  Swallow([&] { OleSet(OleGet(WorkSheet, u"Range", {Addresses}), u"Style", u"S" + IntToStr(StyleIndex)); });
}

void TfrxExcel::SetRangeFrame(const String& Addresses, Integer FrameBits) {
  // Zero bits leave existing borders as they are; nothing here clears a line.
  if (Addresses.empty() || FrameBits == 0) return;
  Swallow([&] {
    const Variant Cells = OleGet(OleGet(WorkSheet, u"Range", {Addresses}), u"Cells");
    if (FrameBits & 1) OleSet(OleGet(Cells, u"Borders", {7}), u"Linestyle", 1);
    if (FrameBits & 2) OleSet(OleGet(Cells, u"Borders", {10}), u"Linestyle", 1);
    if (FrameBits & 4) OleSet(OleGet(Cells, u"Borders", {8}), u"Linestyle", 1);
    if (FrameBits & 8) OleSet(OleGet(Cells, u"Borders", {9}), u"Linestyle", 1);
  });
}

void TfrxExcel::SetRangeNumberFormat(const String& Addresses, const String& Format) {
  // Only the addresses are checked: both transfers list a cell only when its format is not empty.
  if (Addresses.empty()) return;
  Swallow([&] { OleSet(OleGet(WorkSheet, u"Range", {Addresses}), u"NumberFormat", Format); });
}
