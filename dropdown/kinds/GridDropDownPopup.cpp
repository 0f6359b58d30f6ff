// The grid drop-down's columns, items and popup grid.
#include "dropdown/kinds/GridDropDownPopup.h"

#include <algorithm>

#include "dropdown/kinds/GridDropDown.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

namespace GridDropDown {

TESSOR_IMPLEMENT_CLASS(TAdvColGrid, TRavUvuzovOvaz)

// ---- The popup grid ------------------------------------------------------------------------

TAdvColGrid::TAdvColGrid(TComponent* AOwner)
    : TRavUvuzovOvaz(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  FColumns->SetPropName(u"Columns");
  // The header stays when every row is filtered out.
  SetFixedRowAlways(true);
  // Row 0 is the header, so once LoadItems has run, data row r shows item r - 1.
  SetFixedRows(1);
  SetFixedCols(0);
  TGridOptions o = Options();
  // The chosen row shows whole, its current cell included.
  o = o + TGridOptions{goHorzLine, goRowSelect, goDrawFocusSelected};
  o = o - TGridOptions{goRangeSelect};
  SetOptions(o);
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  FOldRow = Row();
}

TAdvColGrid::~TAdvColGrid() = default;

// The image list is not owned: FreeNotification has its destruction reported to Notification,
// which clears the pointer.
void TAdvColGrid::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  if (FImages) reinterpret_cast<TComponent*>(FImages)->FreeNotification(this);
}

void TAdvColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TRavUvuzovOvaz::Notification(AComponent, Operation);
  if (Operation == opRemove && !ComponentState().Contains(csDestroying) &&
      reinterpret_cast<TComponent*>(FImages) == AComponent)
    FImages = nullptr;
}

void TAdvColGrid::SetGridLineWidth(Integer Value) {
  FGridLineWidth = Value;
  SetBaseGridLineWidth(0);
  Invalidate();
}

// The order matters: the owner is stored first because the sizing methods return without it, and
// the columns are copied before their widths are read.
void TAdvColGrid::LoadFromDropDown(TCustomVurAzurDropDown* Owner) {
  if (!Owner) return;
  SetDropDown(Owner);
  FColumns->Assign(Owner->Columns());
  if (ColCount() < FColumns->Count()) SetColCount(FColumns->Count());
  // One row more than the items, for the header: 3 items give 4 rows. Without UseItems the rows
  // are the application's and their number is left alone.
  if (Owner->UseItems) SetRowCount(Owner->Items()->Count() + 1);
  for (Integer i = 0; i < FColumns->Count() && i < ColCount(); ++i) SetColWidths(i, FColumns->Item(i)->Width);
  LineColor = Owner->LineColor;
  FixedLineColor = Owner->FixedLineColor;
  HeaderColor = Owner->HeaderColor;
  HeaderColorTo = Owner->HeaderColorTo;
  HeaderHeight = Owner->HeaderHeight;
  FHeaderFont->Assign(Owner->HeaderFont());
  SetHoverRow(Owner->HoverRow);
  SetHoverRowColor(Owner->HoverRowColor);
  SetHoverRowColorTo(Owner->HoverRowColorTo);
  SetImages(Owner->Images());
  SetDefaultRowHeight(Owner->DropDownRowHeight);
  // The header row takes its own height in place of the default set just above.
  if (RowCount() > 0) SetRowHeights(0, HeaderHeight);
  TGridOptions o = Options();
  // Clears as well as sets, so that an option the owner has since turned off does not linger from
  // an earlier load.
  auto set = [&o](TGridOption Option, bool On) { o = On ? o + TGridOptions{Option} : o - TGridOptions{Option}; };
  set(goColSizing, Owner->ColumnSizing);
  set(goColMoving, Owner->ColumnMoving);
  set(goRowSizing, Owner->RowSizing);
  set(goRowMoving, Owner->RowMoving);
  SetOptions(o);
  if (Owner->AutoSizeColumns) {
    // Rows the application wrote into the grid are sized as the grid sizes its own columns.
    if (Owner->UseItems) AutoSizeDropDownColumns();
    else if (TGridColumnsSizer size = GridColumnsSizer()) size(this, true, 4);
  }
  // Comes last because wrapped text is measured against the final column widths.
  AutoSizeRows();
}

void TAdvColGrid::LoadItems() {
  if (!FAdvDropDown) return;
  const Integer cols = FColumns->Count();
  if (cols > 0 && ColCount() != cols) SetColCount(cols);
  TDropDownItems* items = FAdvDropDown->Items();
  // The row count is only raised here. Rows beyond the items stay and are not written by the loop
  // below.
  if (RowCount() < items->Count() + 1) SetRowCount(items->Count() + 1);
  BeginUpdate();
  for (Integer c = 0; c < ColCount(); ++c) {
    SetCells(c, 0, c < cols ? FColumns->Item(c)->Header : String());
    // Object -1 marks the header cells; data rows carry their item's index.
    SetObjects(c, 0, reinterpret_cast<TObject*>(intptr_t(-1)));
  }
  for (Integer r = 1; r <= items->Count() && r < RowCount(); ++r) {
    const TDropDownItem* item = items->Item(r - 1);
    for (Integer c = 0; c < ColCount(); ++c) SetCells(c, r, item->Cell(c));
    // The index is stored as a pointer value and must not be dereferenced. Row 1 carries 0, which
    // reads as a null object.
    SetObjects(0, r, reinterpret_cast<TObject*>(intptr_t(r - 1)));
  }
  EndUpdate();
}

// The rows are loaded from the items each time the list opens: an edit kept only in the cell
// would be gone then, and the lookup would go on finding the old text.
void TAdvColGrid::DoCellsChanged(TRect R) {
  TRavUvuzovOvaz::DoCellsChanged(R);
  if (!FAdvDropDown || !FAdvDropDown->UseItems) return;
  TDropDownItems* items = FAdvDropDown->Items();
  bool written = false;
  // The changed area is clipped to the data rows and to the grid, so header changes write nothing
  // back.
  for (Integer r = std::max(R.Top, FixedRows()); r <= R.Bottom && r < RowCount(); ++r) {
    // The row is mapped through the editor rather than taken as r - 1, and a row that has no item
    // is skipped.
    const Integer index = FAdvDropDown->RowToItemIndex(r);
    if (index < 0 || index >= items->Count()) continue;
    TStringList* text = items->Item(index)->Text();
    // An item may hold fewer texts than the grid has columns. With one text and a change in column
    // 2, two empty strings are added so that index 2 exists before it is set.
    for (Integer c = std::max(R.Left, 0); c <= R.Right && c < ColCount(); ++c) {
      while (text->Count() <= c) text->Add(String());
      text->SetStrings(c, Cells(c, r));
      written = true;
    }
  }
  // The lookup is refreshed once for the whole area, and not at all when no item was written.
  if (written) FAdvDropDown->UpdateLookupItems();
}

// The canvas keeps this font afterwards, so whatever measures or draws next has to set its own.
Integer TAdvColGrid::TextWidthIn(TFont* Font, const String& Text) {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font);
  return c->TextWidth(Text);
}

Integer TAdvColGrid::ContentWidth() {
  Integer w = 2 * (BorderStyle() == bsNone ? 0 : 1);
  for (Integer i = 0; i < ColCount(); ++i) w += ColWidths(i);
  // With 20 rows, 1 fixed and 8 visible, 9 differs from 20 and the bar's width is added.
  if (VisibleRowCount() + FixedRows() != RowCount()) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

void TAdvColGrid::AutoSizeColumn(Integer Index) {
  if (!FAdvDropDown || Index < 0 || Index >= FColumns->Count()) return;
  TDropDownColumn* col = FColumns->Item(Index);
  col->Width = DropDownLists::ColumnContentWidth(FAdvDropDown->Items(), col, Index, FImages,
                                                 [&](const String& Text) { return TextWidthIn(col->Font(), Text); });
  // The column collection can be longer than the grid, so the width is passed on only for a column
  // the grid has.
  if (Index < ColCount()) SetColWidths(Index, col->Width);
}

void TAdvColGrid::AutoSizeDropDownColumns() {
  for (Integer i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Item(i)->AutoSize) AutoSizeColumn(i);
}

// Row heights change only when the rows come from the items and at least one column wraps; the
// header row is not touched.
void TAdvColGrid::AutoSizeRows() {
  if (!FAdvDropDown || !FAdvDropDown->UseItems) return;
  bool wraps = false;
  for (Integer i = 0; i < FColumns->Count(); ++i) wraps = wraps || FColumns->Item(i)->Wordwrap;
  if (!wraps) return;
  TDropDownItems* items = FAdvDropDown->Items();
  TCanvas* c = Canvas();
  const auto wrapped = [&](Integer Col, const String& Text) {
    c->Font()->Assign(FColumns->Item(Col)->Font());
    TRect box(0, 0, ColWidths(Col), 500);
    // With DT_CALCRECT nothing is painted: DrawText extends the box to the wrapped text, so the
    // initial 500 is no limit on the height.
    DrawText(c->Handle(), Text.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK);
    return box.Height();
  };
  for (Integer r = 1; r <= items->Count() && r < RowCount(); ++r)
    SetRowHeights(r, DropDownLists::RowContentHeight(items->Item(r - 1), FColumns.get(), ColCount(), FImages, wrapped));
}

// ---- Keys and mouse ------------------------------------------------------------------------

void TAdvColGrid::DoSelect() {
  // Enter and a left click both end here. The editor's handler, GridSelect, then takes the row if
  // it is confirmed and hides the popup.
  if (OnSelect) OnSelect(this);
}

// The grid's own key handling opens cells on Enter: the popup takes Enter, and Alt with the
// arrows, before it.
void TAdvColGrid::WndProc(TMessage& Message) {
  // Windows sends WM_SYSKEYDOWN instead of WM_KEYDOWN while Alt is held, so both count as a key
  // press.
  const bool keyDown = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
  if (keyDown) FConfirmSelection = true;
  if (keyDown && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) &&
      KeyboardStateToShiftState().Contains(ssAlt)) {
    // The editor gets the key instead of the grid, so the current row does not move.
    if (FAdvDropDown) FAdvDropDown->Perform(WM_KEYDOWN, Message.WParam, 0);
    return;
  }
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_RETURN) {
    // Enter chooses the current row; the grid must not move its cursor for it.
    Word key = 0;
    if (OnKeyDown) OnKeyDown(this, key, KeyboardStateToShiftState());
    DoSelect();
    return;
  }
  // The character that follows the Enter key press is swallowed too, or the grid would still see
  // the Enter in KeyPress.
  if (Message.Msg == WM_CHAR && Message.WParam == VK_RETURN) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_TAB) return;
  if (Message.Msg == WM_GETDLGCODE) {
    // Asks Windows to deliver the arrows and Tab here instead of using them for dialog navigation;
    // Tab is then dropped above.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
    return;
  }
  TRavUvuzovOvaz::WndProc(Message);
}

// Enter in a cell's editor is the editor's to take (the lookup column's edit is a choice).
void TAdvColGrid::InplaceEditKeyDown(Word& Key, TShiftState Shift) {
  // Enter arrives twice, as a key and then as a character, so the result is kept for KeyPress. The
  // editor is asked only for an Enter without modifiers.
  FReturnTaken = Key == VK_RETURN && Shift.Empty() && FAdvDropDown && FAdvDropDown->CellEditorReturn();
  if (FReturnTaken) Key = 0;
}

void TAdvColGrid::KeyPress(Char& Key) {
  if (Key == VK_RETURN && FReturnTaken) {
    // Cleared at once, so that one taken key press swallows one character and no more.
    FReturnTaken = false;
    Key = 0;
    return;
  }
  TRavUvuzovOvaz::KeyPress(Key);
}

void TAdvColGrid::WMMouseWheel(TMessage& Message) {
  // A wheel step is not a confirmed choice. While the base class moves the row, the second flag
  // makes GridSelectCell return before it changes the edit; the guard then restores it.
  FConfirmSelection = false;
  TRestoreValue<bool> wheel(FMouseWheelSelection, true);
  TRavUvuzovOvaz::WMMouseWheel(Message);
}

void TAdvColGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Set before the base class handles the press, undoing an earlier wheel step so that the clicked
  // row counts as chosen.
  FConfirmSelection = true;
  FOldRow = Row();
  TRavUvuzovOvaz::MouseDown(Button, Shift, X, Y);
}

void TAdvColGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRavUvuzovOvaz::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) return;
  // A release on a check box cell does not choose the row, so boxes can be ticked with the popup
  // open. Releases on the header or outside the cells choose nothing either.
  if (HasCheckBox(cell.X, cell.Y)) return;
  if (cell.Y >= FixedRows() && cell.Y < RowCount()) DoSelect();
}

}  // namespace GridDropDown
