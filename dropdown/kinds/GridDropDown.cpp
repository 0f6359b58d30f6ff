// The grid drop-down: construction and settings, opening and closing, the lookup and narrowing
// of typed text, keys, navigation over the items, styles and the published properties. The
// popup grid's events and their dispatchers are in GridDropDownEvents.cpp.
#include "dropdown/kinds/GridDropDown.h"

#include <algorithm>
#include <cmath>

#include "drawing/GridText.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

// Keeps an edit's text, an item index and a popup grid in step: typed characters gather in
// FLookupEntry, are matched against cached texts of the lookup column, and a match comes back as
// text, index or grid row. A change of the items or columns just sets flags; the lookup cache is
// rebuilt at the next lookup, and the rows are loaded again when the popup is prepared or
// narrowing starts. With UseItems the index counts the collection's items, and a row names its
// item by the number stored as its object in column 0; without it the index is the row less the
// fixed rows. Opening runs PrepareDropDown and then DoShowDropDown; DoHideDropDown confirms
// FSelRow or goes back to FOldItemIndex.
TESSOR_IMPLEMENT_CLASS(TCustomVurAzurDropDown, TAdvCustomDropDown)

using GridDropDown::TDropDownItem;

// ---- Construction and settings -------------------------------------------------------------

TCustomVurAzurDropDown::TCustomVurAzurDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FHeaderFont(std::make_unique<TFont>()),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FSearchFooter(std::make_unique<TSearchFooter>()),
      FBands(std::make_unique<TBands>()),
      FNavigation(std::make_unique<TNavigation>()),
      FMouseActions(std::make_unique<TMouseActions>()) {
  FItems.reset(CreateItems(this));
  FColumns->SetPropName(u"Columns");
  FItems->SetPropName(u"Items");
  // The lookup texts and the popup's rows follow every change of the items.
  FItems->OnContentChanged = [this] { FLookupValid = false, FGridStale = true; };
  // The lookup texts are read from the items' cells, so a change of the columns leaves them valid
  // and ages the rows alone.
  FColumns->OnContentChanged = [this] { FGridStale = true; };
  FNavigation->SetHomeEndKey(heFirstLastRow);
  DropDownColor = TColor(0xFFFFFF);
  SetDropDownHeight(200);
  SetSelectionColorStyle(scOffice2007);
  // At design time no popup is made here, so FGrid can be null for the editor's whole life; this
  // is why the methods below test it.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TCustomVurAzurDropDown::~TCustomVurAzurDropDown() {
  // Both callbacks hold this. The collections are destroyed as members, after this body, so a
  // change they report while being torn down must no longer find the editor.
  FItems->OnContentChanged = nullptr;
  FColumns->OnContentChanged = nullptr;
  // The grid's events call into this editor: it goes first, while the editor is whole.
  TObject::Free(FGrid);
}

// The result passes to the caller, which has to own it: the constructor puts it into FItems.
GridDropDown::TDropDownItems* TCustomVurAzurDropDown::CreateItems(TPersistent* AOwner) {
  return new TDropDownItems(AOwner);
}

// Makes the grid once. A second call finds FGrid set and leaves it alone, and without a popup form
// there is nothing to put a grid on. If the grid is removed, Notification clears FGrid, so that a
// later call can make a new one.
void TCustomVurAzurDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (FGrid || !DropDownForm()) return;
  FGrid = new TAdvColGrid(this);
  FGrid->SetParent(DropDownForm());
  FGrid->SetDropDown(this);
  FGrid->SetBounds(0, 0, 200, 180);
  FGrid->SetColor(DropDownColor);
  FGrid->SetDoubleBuffered(true);
  FGrid->Navigation()->SetHomeEndKey(heFirstLastRow);
  FGrid->SetTabStop(true);
  SetControl(FGrid);
  SetFocusControl(FGrid);
}

// Drops the pointers to components that are going away. The image list is known to two holders,
// this editor and the grid, and both have to let go of it.
void TCustomVurAzurDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FGrid) FGrid = nullptr;
  // Compares addresses and does not follow either pointer, as the component is already on its way
  // out.
  if (reinterpret_cast<TComponent*>(FGridImages) == AComponent) {
    FGridImages = nullptr;
    if (FGrid) FGrid->SetGridImages(nullptr);
  }
}

// The editor does not own the list. FreeNotification asks for word of its end, which arrives in
// Notification. The cast needs TComponent to lie at the start of the list's object, and so does
// the comparison made there.
void TCustomVurAzurDropDown::SetGridImages(TCustomImageList* Value) {
  if (Value == FGridImages) return;
  FGridImages = Value;
  if (FGridImages) reinterpret_cast<TComponent*>(FGridImages)->FreeNotification(this);
  if (FGrid) FGrid->SetGridImages(Value);
}

// Typing in the edit is allowed for dsDropDown alone. In the other styles the text changes through
// the lookup, the keys and the popup, and Dispatch leaves FLookupEntry to grow by itself, since
// there is no caret to read it from.
void TCustomVurAzurDropDown::SetStyle(TDropDownStyle Value) {
  FStyle = Value;
  SetEditorEnabled(Value == dsDropDown);
}

// The cache holds the texts of one column, so another column makes it old. The text now shown and
// the item index are left as they are.
void TCustomVurAzurDropDown::SetLookupColumn(Integer Value) {
  if (Value == FLookupColumn) return;
  FLookupColumn = Value;
  FLookupValid = false;
}

// Marks the cache old and does no work itself; LookupItems rebuilds it when next asked.
void TCustomVurAzurDropDown::UpdateLookupItems() { FLookupValid = false; }

namespace {

// A character as the grid's filter compares it ignoring case.
inline Char NarrowFoldedChar(Char C) {
  // A short way for ASCII: 32 is the distance from a small letter to its capital, so u'a' (97)
  // becomes u'A' (65).
  if (C < 0x80) return C >= u'a' && C <= u'z' ? Char(C - 32) : C;
  // The scripts in this range, Hebrew and Arabic among them, have no upper case, so the call below
  // would change nothing.
  if (C >= 0x0590 && C < 0x1000) return C;
  return AnsiUpperChar(C);
}


// One bit for each character a text holds (by its low six bits: several characters share one).
uint64_t NarrowCharMarks(StringView Text) {
  uint64_t m = 0;
  // The low six bits choose one of 64 bits: u'A' (65) sets bit 1, and so does U+0401 (1025). A
  // missing bit therefore proves that a character is absent, while a set bit proves nothing and
  // the text must still be searched.
  for (Char c : Text) m |= uint64_t(1) << (c & 63);
  return m;
}

// Key must already be folded with NarrowFoldedChar; Text is cleaned and folded here. An empty Key
// is found in any text.
bool NarrowTextHolds(StringView Text, const String& Key) {
  String buf;
  Text = FilterCleanedText(Text, buf);
  // Folding swaps one character for one character, so the length is final here and a shorter text
  // cannot hold the key.
  if (Text.size() < Key.size()) return false;
  String folded(Text);
  for (Char& c : folded) c = NarrowFoldedChar(c);
  return folded.find(Key) != String::npos;
}

}  // namespace

// Rebuilds the cache if it is old and returns the texts, one for each item in item order. The
// other members are filled in the same pass and share that order. FNarrowTexts joins the cleaned,
// folded texts with a zero after each: "Ab" and "c" give AB, zero, C, zero, with FNarrowStarts 0,
// 3, 5. The returned reference shows new contents after the next rebuild, so an index into it must
// not be kept across a change of the items.
const std::vector<String>& TCustomVurAzurDropDown::LookupItems() {
  if (FLookupValid) return FLookupItems;
  FLookupItems.clear();
  FLookupKeys.Clear();
  FNarrowTexts.clear();
  FNarrowStarts.clear();
  FNarrowMarks.clear();
  const size_t n = size_t(std::max<Integer>(FItems->Count(), 0));
  FLookupItems.reserve(n);
  FLookupKeys.Reserve(n);
  FNarrowStarts.reserve(n + 1);
  FNarrowMarks.reserve(n);
  String buf;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    FLookupItems.push_back(FItems->Item(i)->Cell(FLookupColumn));
    const String& text = FLookupItems.back();
    FLookupKeys.Add(text, AnsiUpperChar);
    const size_t start = FNarrowTexts.size();
    FNarrowStarts.push_back(start);
    for (Char c : FilterCleanedText(text, buf)) FNarrowTexts += NarrowFoldedChar(c);
    FNarrowMarks.push_back(NarrowCharMarks(StringView(FNarrowTexts).substr(start)));
    // The zero parts neighbouring texts; NarrowFromTexts takes it off again when it cuts a text
    // out.
    FNarrowTexts += Char(0);
  }
  FLookupKeys.End();
  // One start more than there are items: it gives the last text its end, and NarrowFromTexts gets
  // the number of items from the size less one.
  FNarrowStarts.push_back(FNarrowTexts.size());
  // Set last, so that a rebuild broken off by an exception is done again rather than half used.
  FLookupValid = true;
  return FLookupItems;
}

// A quicker way to narrow: the cached texts are searched instead of the grid's cells, and the grid
// is handed the answers. False before the last step means that the grid was not touched and
// NarrowGrid has to use the grid's own filter.
bool TCustomVurAzurDropDown::NarrowFromTexts(const String& S) {
  // The rows must be the items as loaded, in their order, none hidden or moved, nothing edited
  // in them; the text one the filter takes literally (no operator, quote or wildcard).
  if (!FGrid || !UseItems || !FRowsAsItems || GridEditable || RowMoving || ColumnMoving || FGridStale ||
      FLookupColumn < 0 || S.empty() || FGrid->FilterLevel() != 0)
    return false;
  if (S.find_first_of(u"\"*?!(;^|&<>") != String::npos || S.find(Char(0)) != String::npos) return false;
  LookupItems();
  const size_t n = FNarrowStarts.size() - 1;
  const Integer fixed = FGrid->FixedRows();
  // The cache, the collection and the grid must agree on the number of rows, since below a row is
  // turned into an item by subtraction alone.
  if (n == 0 || n != size_t(FItems->Count()) || FGrid->RowCount() - fixed != Integer(n)) return false;
  auto itemOf = [this](Integer ARow) { return reinterpret_cast<intptr_t>(FGrid->Objects(0, ARow)); };
  // A sample that catches moved rows without reading them all: the first, middle and last must
  // carry their own item numbers. With 10 items and one fixed row, rows 1, 6 and 10 must hold 0, 5
  // and 9.
  if (itemOf(fixed) != 0 || itemOf(fixed + Integer(n / 2)) != intptr_t(n / 2) || itemOf(fixed + Integer(n) - 1) != intptr_t(n - 1))
    return false;
  // The key is folded in the same way as the cached texts; otherwise "ro" would not be found in
  // ROME.
  String key = S;
  for (Char& c : key) c = NarrowFoldedChar(c);
  // A text lacking one of the key's characters (by its mark) is passed over unread.
  const uint64_t keyMarks = NarrowCharMarks(key);
  std::vector<bool> holds(n, false);
  const StringView all(FNarrowTexts);
  // The length leaves out the closing zero: with starts 0, 3, 5 the second text begins at 3 and is
  // 5 - 3 - 1 = 1 character long. The marks are compared first because that costs one operation,
  // while find reads the text.
  for (size_t i = 0; i < n; ++i)
    if ((FNarrowMarks[i] & keyMarks) == keyMarks)
      holds[i] = all.substr(FNarrowStarts[i], FNarrowStarts[i + 1] - FNarrowStarts[i] - 1).find(key) != StringView::npos;
  return FGrid->NarrowDownWith(S, FLookupColumn, [&](Integer ARow) {
    const size_t item = size_t(ARow - fixed);
    // The row is tested against fixed because a smaller one wraps to a huge item number. The cast
    // to bool is needed: vector<bool> returns a proxy object, and both returns of the lambda must
    // have the same type.
    if (ARow >= fixed && item < n) return bool(holds[item]);
    // A row that stands for no item is judged by its cell, with the same cleaning and folding.
    return NarrowTextHolds(FGrid->Cells(FLookupColumn, ARow), key);
  });
}

// FGrid must exist: the fallback uses it untested, and both callers check it first.
void TCustomVurAzurDropDown::NarrowGrid(const String& S) {
  if (!NarrowFromTexts(S)) FGrid->NarrowDown(S, FLookupColumn);
}

// Reads the item itself rather than the cache, so it is right even while the cache is old. An
// index out of range gives an empty text.
String TCustomVurAzurDropDown::LookupText(Integer Index) const {
  if (Index < 0 || Index >= FItems->Count()) return String();
  return FItems->Item(Index)->Cell(FLookupColumn);
}

// Sets the index and the text together, without raising OnSelect. With UseItems an index past the
// last item is ignored, a negative one clears the text, and the present index writes its text
// again, which takes back what was typed. Without items the present index is ignored and the text
// comes from the grid.
void TCustomVurAzurDropDown::SetItemIndex(Integer Value) {
  if (UseItems) {
    if (Value >= FItems->Count()) return;
    FItemIndex = Value;
    SetText(Value >= 0 && FLookupColumn >= 0 ? LookupText(Value) : String());
    return;
  }
  // With neither items nor a grid there is no text to show: the index is merely kept.
  if (!FGrid) {
    FItemIndex = Value;
    return;
  }
  if (Value == FItemIndex || Value >= FGrid->RowCount()) return;
  FItemIndex = Value;
  SetText(Value < 0 ? String() : FGrid->Cells(FLookupColumn, Value + FGrid->FixedRows()));
}

void TCustomVurAzurDropDown::Loaded() {
  TAdvCustomDropDown::Loaded();
  UpdateLookupItems();
  // The stored item index may come before the lookup column: the text follows both.
  if (UseItems && FItemIndex >= 0 && FItemIndex < FItems->Count()) SetText(LookupText(FItemIndex));
  if (FGrid) FGrid->LoadItems();
}

// Entering the edit starts a new search: a filter left from an earlier stay goes together with the
// text that made it, so PrepareDropDown finds nothing to narrow again.
void TCustomVurAzurDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  if (FGrid) FGrid->RemoveAllFilters();
  FLookupEntry.clear();
}

// ---- Navigation ----------------------------------------------------------------------------

Integer TCustomVurAzurDropDown::GetItemCount() const {
  if (UseItems) return FItems->Count();
  // The fixed rows are left out, so the count is in the same units as the item index.
  return FGrid ? FGrid->RowCount() - FGrid->FixedRows() : 0;
}

void TCustomVurAzurDropDown::SelectFirst() {
  if (GetItemCount() > 0) SetItemIndex(0);
}

void TCustomVurAzurDropDown::SelectLast() {
  if (GetItemCount() > 0) SetItemIndex(GetItemCount() - 1);
}

// With nothing chosen the first item is taken; on the last one nothing happens, so there is no
// wrapping round.
void TCustomVurAzurDropDown::SelectNext() {
  const Integer n = GetItemCount();
  if (n == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex < n - 1) SetItemIndex(FItemIndex + 1);
}

// With nothing chosen this also takes the first item, not the last, and on the first one it stays.
void TCustomVurAzurDropDown::SelectPrevious() {
  if (GetItemCount() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

// A page is ten items whatever the popup shows, cut off at the last: from index 7 of 12 items the
// result is 11.
void TCustomVurAzurDropDown::SelectNextPage() {
  const Integer n = GetItemCount();
  if (n == 0) return;
  SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, n - 1));
}

// From index 7 the result is 0, as 7 - 10 falls below it; -1 gives 0 as well.
void TCustomVurAzurDropDown::SelectPreviousPage() {
  if (GetItemCount() == 0) return;
  SetItemIndex(FItemIndex - 10 >= 0 ? FItemIndex - 10 : 0);
}

// Reads the item number stored as the row's object in column 0, so the answer holds for sorted and
// narrowed rows too, where subtracting the fixed rows would name another item. Without a grid, or
// for a row outside it, the argument comes back as it is.
Integer TCustomVurAzurDropDown::RowToItemIndex(Integer ARow) const {
  if (!FGrid || ARow < 0 || ARow >= FGrid->RowCount()) return ARow;
  return Integer(reinterpret_cast<intptr_t>(FGrid->Objects(0, ARow)));
}

// The reverse of RowToItemIndex. It tries the row that an untouched grid would use before it
// searches: with one fixed row, item 4 is looked for at row 5 first.
Integer TCustomVurAzurDropDown::ItemIndexToRow(Integer Index) const {
  if (!FGrid || Index < 0) return FItemIndex;
  // Unsorted and unfiltered rows hold the items in order.
  const Integer direct = Index + FGrid->FixedRows();
  if (direct < FGrid->RowCount() && Integer(reinterpret_cast<intptr_t>(FGrid->Objects(0, direct))) == Index)
    return direct;
  // Sorting or narrowing has moved the item, so the rows are read one after another.
  for (Integer r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r)
    if (Integer(reinterpret_cast<intptr_t>(FGrid->Objects(0, r))) == Index) return r;
  return FItemIndex;
}

// ---- Opening and closing -------------------------------------------------------------------

void TCustomVurAzurDropDown::StyleGrid() {
  // The grid is styled through an interface; where it does not offer one, the pointer is null and
  // the grid keeps its look.
  if (auto* style = static_cast<IVIZStyle*>(FGrid->QueryInterface(IVIZStyle::IID)))
    style->SetComponentStyle(GetComponentStyle());
}

// Brings the grid up to date before the popup appears. The order counts: old filters go, the
// settings and events are handed over, the rows are loaded, then narrowed, then the chosen row is
// found, and sorting comes last, after which the chosen row is looked up once more.
void TCustomVurAzurDropDown::PrepareDropDown() {
  DropDownForm()->CancelOnDeActivate = false;
  FShowing = true;
  // The guard lowers the flag on every way out of the method. MoveGridTo raises the same flag
  // around its own moves of the selection.
  TScopeExit showing([this] { FShowing = false; });
  if (FGrid) {
    // Rows narrowed while the popup was closed are loaded again and narrowed once more.
    const String narrowed = FGrid->FilterLevel() > 0 ? Trim(FLookupEntry) : String();
    // Otherwise the popup's lookup starts afresh: what was typed before it last closed is gone.
    if (narrowed.empty()) FLookupEntry.clear();
    // The filter level and the text to keep were read above because this call wipes the filter.
    // The rows are then loaded into a grid that hides none.
    FGrid->RemoveAllFilters();
    FGrid->LoadFromDropDown(this);
    FGrid->SetColor(DropDownColor);
    TSortSettings* sort = FGrid->SortSettings();
    sort->SetShow(Sorting != gsNone);
    sort->SetIndexShow(Sorting == gsMultiColumn);
    FBalloonInit = false;
    HookGridEvents();
    FGrid->SetSearchFooter(FSearchFooter.get());
    FGrid->SetMouseActions(FMouseActions.get());
    FGrid->SetNavigation(FNavigation.get());
    FGrid->SetBands(FBands.get());
    TGridOptions o = FGrid->Options() + TGridOptions{goThumbTracking};
    // Each option is either added or taken away, so that a setting changed since the last opening
    // does not linger in the grid.
    o = RowSelect ? o + TGridOptions{goRowSelect} : o - TGridOptions{goRowSelect};
    o = GridEditable ? o + TGridOptions{goEditing} : o - TGridOptions{goEditing};
    FGrid->SetOptions(o);
    FGrid->SetGridImages(FGridImages);
    // These callbacks hold this, as the hooked events do; the destructor frees the grid before the
    // rest of the editor goes.
    FGrid->OnCanSort = [this](TObject* s, Integer c, bool& d) { GridCanSort(s, c, d); };
    FGrid->OnClickSort = [this](TObject* s, Integer c) { GridClickSort(s, c); };
    FGrid->OnSelectCell = [this](TObject*, Integer c, Integer r, bool& can) { GridSelectCell(c, r, can); };
    StyleGrid();
    if (UseItems) {
      // The base's preparation runs once for each opening: here, ahead of the rows, when the grid
      // shows the items, and at the end of the method in the other cases.
      TAdvCustomDropDown::PrepareDropDown();
      // One row more than the items, for the header: 3 items make 4 rows, the first of them fixed.
      // With no items the header row remains.
      FGrid->SetRowCount(FItems->Count() + 1);
      FGrid->SetFixedRows(1);
      FGrid->LoadItems();
      // These two flags tell NarrowFromTexts that the rows match the cached texts, so they are set
      // before NarrowGrid is called. Sorting takes the second one back.
      FGridStale = false;
      FRowsAsItems = true;
      if (!narrowed.empty() && LookupMethod == lmNarrowDown) NarrowGrid(narrowed);
      // Looked up after narrowing, which renumbers the rows and may have hidden the item; the
      // result is tested against the grid before it is used.
      const Integer row = ItemIndexToRow(FItemIndex);
      if (FItemIndex >= 0 && row >= FGrid->FixedRows() && row < FGrid->RowCount()) FGrid->SetRow(row);
    } else {
      // Without items FindLookup returns a grid row. No match gives -1, and the first row below
      // the fixed ones is taken instead.
      const Integer found = FindLookup(Text());
      FGrid->SetRow(found >= FGrid->FixedRows() ? found : FGrid->FixedRows());
    }
    if (FGrid->SortSettings()->Column() >= 0 && FGrid->SortSettings()->Show()) {
      FGrid->QSort();
      FRowsAsItems = false;
      // The chosen item keeps its place in the sorted rows.
      const Integer row = ItemIndexToRow(FItemIndex);
      if (UseItems && FItemIndex >= 0 && row >= FGrid->FixedRows() && row < FGrid->RowCount()) FGrid->SetRow(row);
    }
  }
  // The index to return to if the popup is cancelled; DoHideDropDown puts it back.
  FOldItemIndex = FItemIndex;
  // The lookup texts are made now rather than at the first typed character.
  if (UseItems) LookupItems();
  if (!UseItems || !FGrid) TAdvCustomDropDown::PrepareDropDown();
}

// The nested call ends the recursion: it finds Control() equal to FGrid and goes on to the base.
void TCustomVurAzurDropDown::PlaceDropDownControl() {
  if (FGrid && Control() != FGrid) {
    SetControl(FGrid);  // places the grid through this operation again
    return;
  }
  TAdvCustomDropDown::PlaceDropDownControl();
}

// Replaces just the width that the base worked out: the grid's content plus the border on both
// sides, so 240 with a border of 1 gives 242.
void TCustomVurAzurDropDown::ComputeDropDownSize() {
  TAdvCustomDropDown::ComputeDropDownSize();
  if (!DropDownAutoWidth || !DropDownForm() || !FGrid) return;
  DropDownForm()->SetWidth(FGrid->ContentWidth() + 2 * DropDownBorderWidth);
}

void TCustomVurAzurDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  if (!FGrid) return;
  // A grid that was not filled from the items may have more columns than FColumns; the missing
  // ones are added so that each grid column has an entry.
  if (!UseItems)
    while (FColumns->Count() < FGrid->ColCount()) FColumns->Add();
  // The base may have left the popup closed, and the sizes and rows below mean something in an
  // open one alone.
  if (!DroppedDown()) return;
  SizeColumnsToDropDown();
  FGrid->SetLeftCol(FGrid->FixedCols());
  const Integer visible = FGrid->VisibleRowCount();
  // Scrolls when the chosen row is out of sight: with 8 rows visible from row 1, row 8 is still
  // shown and row 9 is not. If the rows all fit, nothing moves.
  if (FGrid->RowCount() - FGrid->FixedRows() > visible &&
      (FGrid->Row() >= FGrid->TopRow() + visible || FGrid->Row() < FGrid->TopRow()))
    FGrid->SetTopRow(FGrid->Row());
  // The row shown as chosen is the one Enter confirms.
  FSelRow = FGrid->Row();
  FGrid->SetTabStop(true);
  if (FGrid->CanFocus()) FGrid->SetFocus();
}

// Settles the item before the base closes the popup, while the form is still visible; a call with
// the popup hidden leaves the index alone. Cancelling goes back to FOldItemIndex. Otherwise
// FSelRow is taken if the grid's ConfirmSelection is set, and if it is not, the index stays as it
// stands, which CellEditorReturn relies on.
void TCustomVurAzurDropDown::DoHideDropDown(bool Cancelled) {
  if (DropDownForm() && DropDownForm()->Visible()) {
    if (Cancelled) SetItemIndex(FOldItemIndex);
    else if (FGrid && FGrid->ConfirmSelection())
      SetItemIndex(UseItems ? RowToItemIndex(FSelRow) : FSelRow - FGrid->FixedRows());
    FOldItemIndex = FItemIndex;
  }
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
}

// Shares the popup's width among the columns in proportion to their set widths. These stay
// unchanged in FColumns, so repeated resizing starts from the same numbers and errors do not add
// up.
void TCustomVurAzurDropDown::SizeColumnsToDropDown() {
  if (!ColumnSizeWithDropDown || !FGrid || !DropDownForm()) return;
  if (FColumns->Count() == 0) return;
  // Starting at 1 keeps the division below defined when the widths are all 0.
  Integer total = 1;
  for (Integer i = 0; i < FColumns->Count(); ++i) total += FColumns->Item(i)->Width;
  // The grid's own client area: inside the popup's border, without its vertical scroll bar.
  Integer avail = FGrid->ClientWidth() - 1;
  if (avail <= 0) return;
  const double f = double(avail) / double(total);
  // Collects what rounding takes off and hands it back as whole pixels. Three columns of exactly
  // 40.4 are rounded to 40; the remainder grows to 0.4, 0.8 and 1.2, so the third one gets 41 and
  // 0.2 is carried on.
  double carry = 0;
  for (Integer i = 0; i < FColumns->Count() && i < FGrid->ColCount(); ++i) {
    const double exact = f * FColumns->Item(i)->Width;
    const Integer w = Integer(std::nearbyint(exact));
    carry += exact - w;
    if (carry > 1) {
      carry -= 1;
      FGrid->SetColWidths(i, w + 1);
    } else {
      FGrid->SetColWidths(i, w);
    }
  }
}

void TCustomVurAzurDropDown::DropDownFormSizing() {
  TAdvCustomDropDown::DropDownFormSizing();
  SizeColumnsToDropDown();
}

void TCustomVurAzurDropDown::DoWheelDown() {
  TAdvCustomDropDown::DoWheelDown();
  SelectNext();
}

void TCustomVurAzurDropDown::DoWheelUp() {
  TAdvCustomDropDown::DoWheelUp();
  SelectPrevious();
}

// ---- Lookup --------------------------------------------------------------------------------

Integer TCustomVurAzurDropDown::FirstStartingWith(const String& Key, bool WithCase) {
  // An empty key would match the first item, so it counts as no match. When WithCase is false, Key
  // must come in upper case, because the keys were stored through AnsiUpperChar; both callers see
  // to that.
  if (Key.empty()) return -1;
  LookupItems();
  return FLookupKeys.Find(Key, WithCase, [&](size_t From) {
    if (!WithCase) return FLookupKeys.FirstFrom(Key, From);
    // The stored keys have lost their case, so an exact match is sought in the texts themselves,
    // in item order from the place that Find gives.
    for (size_t i = From; i < FLookupItems.size(); ++i)
      if (FLookupItems[i].starts_with(Key)) return Integer(i);
    return Integer(-1);
  });
}

// The result's unit depends on the source: an item index with UseItems, a grid row without. With
// one fixed row, a match on the third entry is 2 in the first case and 3 in the second. No match
// is -1 in both.
Integer TCustomVurAzurDropDown::FindLookup(const String& S) {
  if (S.empty() || FLookupColumn < 0) return -1;
  const String key = CaseSensitive ? S : AnsiUpperCase(S);
  auto starts = [&key](const String& Text) { return Text.size() >= key.size() && Text.compare(0, key.size(), key) == 0; };
  if (UseItems) return FirstStartingWith(key, CaseSensitive);
  if (!FGrid) return -1;
  // Without items nothing is cached: the cells are read afresh for each search, and the first
  // fitting row wins.
  for (Integer r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r) {
    const String cell = FGrid->Cells(FLookupColumn, r);
    if (starts(CaseSensitive ? cell : AnsiUpperCase(cell))) return r;
  }
  return -1;
}

// Shows the match with the part not yet typed selected, so that the next character replaces it:
// with "Am" typed and "Amsterdam" found, the selection starts at 2 and is 7 long. The smaller
// length is taken because the shown text may be shorter than the entry.
void TCustomVurAzurDropDown::ShowLookupText(const String& Text) {
  SetText(Text);
  if (FStyle != dsDropDown || !HandleAllocated()) return;
  const Integer typed = std::min<Integer>(Integer(FLookupEntry.size()), Integer(Text.size()));
  SetSelStart(typed);
  SetSelLength(Integer(Text.size()) - typed);
}

// Adds Key to FLookupEntry and searches, so the caller must leave in the entry just what stood
// before Key; for Backspace it must have shortened the entry already. Narrowing returns the first
// data row; lookup returns what FindLookup does, an item index or a row. -1 means nothing was
// found or nothing was looked up.
Integer TCustomVurAzurDropDown::LookupChar(Char Key) {
  if (LookupMethod == lmNone) return -1;
  if (Key == VK_TAB) return -1;
  if (Key == VK_BACK) {
    if (LookupMethod != lmNarrowDown || !FGrid) return -1;
    // Narrowing follows the shorter text; an empty one shows every row again.
    const String s = Trim(FLookupEntry);
    if (s.empty()) FGrid->RemoveAllFilters();
    else FGrid->NarrowDown(s, FLookupColumn);
    return FGrid->RowCount() > FGrid->FixedRows() ? FGrid->FixedRows() : -1;
  }
  FLookupEntry += Key;
  // Blanks at the ends do not count in the search but stay in the entry, so "New " followed by Y
  // searches for "New Y".
  const String s = Trim(FLookupEntry);
  if (LookupMethod == lmNarrowDown) {
    if (!FGrid) return -1;
    if (s.empty()) {
      FGrid->RemoveAllFilters();
    } else {
      if (UseItems && FGridStale && FGrid->FilterLevel() == 0) {
        // Not loaded since the items changed: the rows are loaded to be narrowed.
        FGrid->LoadFromDropDown(this);
        FGrid->LoadItems();
        FGridStale = false;
        FRowsAsItems = true;
      }
      NarrowGrid(s);
      if (FStyle == dsDropDown && FGrid->RowCount() > FGrid->FixedRows())
        ShowLookupText(FGrid->Cells(FLookupColumn, FGrid->FixedRows()));
    }
    return FGrid->RowCount() > FGrid->FixedRows() ? FGrid->FixedRows() : -1;
  }
  // Writes FItemIndex directly, since SetItemIndex would set the text as well and leave no tail
  // selected.
  auto take = [this](Integer Found) {
    FItemIndex = UseItems ? Found : Found - (FGrid ? FGrid->FixedRows() : 1);
    ShowLookupText(UseItems ? LookupText(Found) : FGrid->Cells(FLookupColumn, Found));
  };
  Integer found = FindLookup(s);
  if (found >= 0) {
    take(found);
    return found;
  }
  if (FStyle == dsDropDown) return -1;
  // A pick-only list starts over at the typed character.
  found = FindLookup(String(1, Key));
  if (found < 0) {
    // Not even the single character starts a text, so the next one begins with an empty entry.
    FLookupEntry.clear();
    return -1;
  }
  // Typing b and r over Berlin and Rome: "br" matches nothing, so the entry becomes "r" and Rome
  // is taken.
  FLookupEntry = String(1, Key);
  take(found);
  return found;
}

// ARow is a grid row, not an item index, and must exist: DropDownControlKeyPress converts and
// tests it before the call.
void TCustomVurAzurDropDown::MoveGridTo(Integer ARow) {
  if (!FGrid) return;
  TRestoreValue<bool> moving(FShowing, true);
  // When the rows do not all fit, the found one is shown at the top.
  if (FGrid->RowCount() - FGrid->FixedRows() > FGrid->VisibleRowCount()) FGrid->SetTopRow(ARow);
  FGrid->FocusCell(0, ARow);
  // Closing confirms FSelRow rather than the focused row, so it has to follow the move.
  FSelRow = ARow;
  FGrid->Invalidate();
}

// ---- Keys ----------------------------------------------------------------------------------

void TCustomVurAzurDropDown::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    const Char key = Char(Message.WParam);
    // Set before the base handles the character, because ValueChanged completes the text just
    // while this is true.
    if (key >= 32) workmode = true;
    TAdvCustomDropDown::Dispatch(Message);
    if (key >= 32 && EditorEnabled()) {
      // The entry is what stands before the caret, so that a lookup never runs on characters
      // typed before the text was set or the caret moved.
      String typed = Text().substr(0, size_t(std::clamp<Integer>(SelStart(), 0, Integer(Text().size()))));
      // The last character before the caret is the one just typed; LookupChar adds it again.
      if (!typed.empty()) typed.pop_back();
      FLookupEntry = typed;
    }
    if (key == VK_BACK) {
      // The edit took the character away already: the entry is what is left before the caret.
      const String t = Text();
      FLookupEntry = t.substr(0, std::min<size_t>(t.size(), size_t(std::max<Integer>(SelStart(), 0))));
    }
    // A Ctrl+letter was the edit's command (select, cut, paste, undo): nothing to look up, and
    // the entry is what now stands before the caret.
    const bool command = key < 32 && key != VK_BACK && key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE;
    if (command) {
      const String t = Text();
      FLookupEntry = t.substr(0, std::min<size_t>(t.size(), size_t(std::max<Integer>(SelStart(), 0))));
    }
    if (key != VK_RETURN && key != VK_ESCAPE && !command) {
      // A text the lookup sets keeps the typed text's mark.
      const bool modified = IsModified();
      LookupChar(key);
      if (modified) SetIsModified(!Text().empty());
    }
    // The popup opens last, so that PrepareDropDown finds the filter and the entry that this
    // character made.
    if (AutoShowDropDown && key >= 32) ShowDropDown();
    return;
  }
  if (Message.Msg != WM_KEYDOWN) return TAdvCustomDropDown::Dispatch(Message);
  const Word key = Word(Message.WParam);
  // Set before the base sees Enter: if the popup closes on it, DoHideDropDown reads this flag.
  if (key == VK_RETURN && FGrid) FGrid->SetConfirmSelection(true);
  TAdvCustomDropDown::Dispatch(Message);
  const TShiftState shift = KeyboardStateToShiftState();
  if (!Enabled() || shift.Contains(ssAlt)) return;
  // Paging, Home and End step through the items in the pick-only style; where text can be typed
  // they belong to the caret. Up and Down change the item in both. All six end the running entry,
  // so the next letter starts a new search.
  const bool listOnly = !shift.Contains(ssShift) && FStyle == dsDropDownList;
  switch (key) {
    case VK_PRIOR: FLookupEntry.clear(); if (listOnly) SelectPreviousPage(); break;
    case VK_NEXT: FLookupEntry.clear(); if (listOnly) SelectNextPage(); break;
    case VK_END: FLookupEntry.clear(); if (listOnly) SelectLast(); break;
    case VK_HOME: FLookupEntry.clear(); if (listOnly) SelectFirst(); break;
    case VK_UP: FLookupEntry.clear(); SelectPrevious(); break;
    case VK_DOWN: FLookupEntry.clear(); SelectNext(); break;
    default: break;
  }
}

void TCustomVurAzurDropDown::KeyDown(Word& Key, TShiftState Shift) {
  // Enter inside a cell being edited belongs to that cell. The editor is closed before the cell is
  // read, so that the text taken is the one just entered, and the key is then used up.
  if (FGrid && GridEditable && FGrid->EditMode() && Key == VK_RETURN && !Shift.Contains(ssShift)) {
    FGrid->HideInplaceEdit();
    SetText(FGrid->Cells(FLookupColumn, FGrid->Row()));
    FItemIndex = FGrid->Row() - FGrid->FixedRows();
    Key = 0;
    return;
  }
  // The codes 33 to 40 run from VK_PRIOR to VK_DOWN: paging, End, Home and the arrows.
  if (Key == VK_ESCAPE || (Key >= 33 && Key <= 40)) FLookupEntry.clear();
  if (FLookupColumn < 0 || FItems->Count() == 0) return TAdvCustomDropDown::KeyDown(Key, Shift);
  if (Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE) {
    // Stops ValueChanged from completing the text; otherwise a deleted tail would come straight
    // back. The next printable character turns it on again in Dispatch.
    workmode = false;
  } else if (Key == VK_RETURN) {
    const std::vector<String>& texts = LookupItems();
    const String typed = AnsiUpperCase(Text());
    // Enter chooses the first item whose whole text matches, ignoring case. The text then takes
    // the item's own spelling: "rome" becomes "Rome". Empty texts are skipped, so an empty edit
    // chooses nothing.
    for (size_t i = 0; i < texts.size(); ++i)
      if (!texts[i].empty() && LookupKeyAt(i) == typed) {
        SetItemIndex(Integer(i));
        break;
      }
    // The edit's key handling posts the Tab.
    if (ReturnIsTab) Key = 0;
  } else {
    workmode = true;
  }
  // Kept because the base gets Key by reference and may clear it.
  const Word key = Key;
  TAdvCustomDropDown::KeyDown(Key, Shift);
  if (key != VK_ESCAPE) return;
  // Esc puts back the item the text names (none clears it).
  const std::vector<String>& texts = LookupItems();
  // Read after the base's handling of Esc, which may have changed the text.
  const String typed = AnsiUpperCase(Text());
  Integer index = -1;
  for (size_t i = 0; i < texts.size() && index < 0; ++i)
    if (LookupKeyAt(i) == typed) index = Integer(i);
  SetItemIndex(index);
}

// Handles Enter in the cell editor of the lookup column: the edited text becomes the edit's text,
// the row becomes the item, and the popup closes. True means that the key is used up, also when
// the grid refuses the value; false leaves it to the usual handling.
bool TCustomVurAzurDropDown::CellEditorReturn() {
  if (!FGrid || !GridEditable || !DroppedDown() || !FGrid->EditMode() || FGrid->Col() != FLookupColumn) return false;
  const Integer row = FGrid->Row();
  FGrid->HideInplaceEdit();
  // A value the grid refused keeps its editor open.
  if (FGrid->EditMode()) return true;
  // Not set through SetItemIndex, which would show the item's stored text instead of the cell's.
  FItemIndex = UseItems ? RowToItemIndex(row) : row - FGrid->FixedRows();
  FSelRow = row;
  SetText(FGrid->Cells(FLookupColumn, row));
  // The closing must not read the item's own text back over the edited one.
  FGrid->SetConfirmSelection(false);
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
  return true;
}

void TCustomVurAzurDropDown::KeyPress(Char& Key) {
  // The character that follows Enter's key-down is dropped as well, since a Tab stands in for the
  // key; KeyUp keeps it from the base too.
  if (Key == 13 && ReturnIsTab) {
    Key = 0;
    return;
  }
  TAdvCustomDropDown::KeyPress(Key);
}

void TCustomVurAzurDropDown::KeyUp(Word& Key, TShiftState Shift) {
  if (FGrid && GridEditable && FGrid->EditMode() && Key == VK_RETURN && !Shift.Contains(ssShift)) {
    // Enter in the lookup column finishes the choice and closes the popup; in another column it
    // ends the editing of that cell and the popup stays open.
    if (FGrid->Col() == FLookupColumn) HideDropDown(false);
    else FGrid->HideInplaceEdit();
  }
  if (!(Key == VK_RETURN && ReturnIsTab)) TAdvCustomDropDown::KeyUp(Key, Shift);
}

void TCustomVurAzurDropDown::ValueChanged() {
  TAdvCustomDropDown::ValueChanged();
  if (ComponentState().Contains(csDesigning) || !workmode || !UseItems) return;
  const String text = Text();
  // Setting the completed text would count the value unchanged: the mark is made last.
  TScopeExit mark([this] { SetIsModified(!Text().empty()); });
  // What stands before the caret is taken as typed and what follows as an old tail; the clamp
  // keeps the cut inside the text.
  const Integer caret = std::clamp<Integer>(SelStart(), 0, Integer(text.size()));
  const String typed = text.substr(0, size_t(caret));
  if (typed.empty()) return;
  const std::vector<String>& texts = LookupItems();
  if (texts.empty()) return;
  const String key = MatchCase ? typed : AnsiUpperCase(typed);
  if (const Integer i = FirstStartingWith(key, MatchCase); i >= 0) {
    FItemIndex = i;
    // The typed letters keep their case and the item supplies the rest: "ro" and "Rome" give
    // "rome", with the last 2 characters selected. Since the item starts with the key, substr
    // begins inside its text or at its end, and at most 255 characters are added.
    const String completed = typed + texts[size_t(i)].substr(key.size(), 255);
    SetText(completed);
    SetSelStart(Integer(key.size()));
    SetSelLength(Integer(completed.size() - key.size()));
    return;
  }
  // Nothing starts with the typed text, so the tail of an earlier completion is taken off and the
  // caret stays at the end.
  SetText(typed);
  SetSelStart(Integer(typed.size()));
}

// ---- Keys of the popup grid ----------------------------------------------------------------

void TCustomVurAzurDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // Plain navigation keys are left to the grid, which moves its own row; with Alt held they go to
  // the base. OnGridKeyDown is raised in either case.
  const bool gridKey = Key == VK_HOME || Key == VK_END || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP ||
                       Key == VK_DOWN;
  // Backspace is the lookup's (its key press): the edit would take the selected tail away
  // first, and the lookup then the last typed letter as well.
  const bool lookupKey = Key == VK_BACK && !GridEditable;
  if (!(gridKey && !Shift.Contains(ssAlt)) && !lookupKey) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
  if (OnGridKeyDown) OnGridKeyDown(this, Key, Shift);
}

void TCustomVurAzurDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  const bool gridKey = Key == VK_HOME || Key == VK_END || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP ||
                       Key == VK_DOWN;
  // The row has been moved by hand, so the next letter starts a new search instead of adding to
  // the old entry.
  if (gridKey && !Shift.Contains(ssAlt)) FLookupEntry.clear();
  else TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
  if (OnGridKeyUp) OnGridKeyUp(this, Key, Shift);
}

void TCustomVurAzurDropDown::DropDownControlKeyPress(Char& Key) {
  // The character itself is looked up (Persian letters and punctuation included); only Enter
  // and Esc, which close the popup, are not.
  if (Key == VK_RETURN || Key == VK_ESCAPE || GridEditable || !FGrid) {
    // The key goes on unchanged: Enter and Esc to the closing, and letters in an editable grid to
    // its cell editor.
    FLookupEntry.clear();
  } else {
    // Takes two steps: with "Ro" typed and "Rome" shown, the first Backspace removes the selected
    // "me" and the entry stays "Ro"; the second shortens both to "R".
    if (Key == VK_BACK && LookupMethod == lmLookup && SelLength() > 0) {
      // After a lookup the completed tail is selected: it goes, and what was typed stays.
      String text = Text();
      const size_t from = size_t(std::clamp<Integer>(SelStart(), 0, Integer(text.size())));
      text.erase(from, size_t(SelLength()));
      SetText(text);
      if (HandleAllocated()) SetSelStart(Integer(text.size()));
    } else if (Key == VK_BACK && !FLookupEntry.empty()) {
      FLookupEntry.pop_back();
      if (LookupMethod == lmLookup) {
        SetText(FLookupEntry);
        if (HandleAllocated()) SetSelStart(Integer(FLookupEntry.size()));
      }
    }
    const Integer found = LookupChar(Key);
    Integer row = found;
    // Here the lookup returned an item index, which sorted rows do not follow; in the other cases
    // the result is a grid row already.
    if (found >= 0 && LookupMethod == lmLookup && UseItems) row = ItemIndexToRow(found);
    // With no row to go to, the entry is dropped so that the next character starts afresh.
    // Backspace is spared, because in lmLookup it returns -1 as a matter of course and its
    // shortened entry is still wanted.
    if (row < FGrid->FixedRows() || row >= FGrid->RowCount()) {
      if (Key != VK_BACK) FLookupEntry.clear();
    } else {
      MoveGridTo(row);
    }
    // The lookup has used the character up, so the control does not act on it as well.
    Key = 0;
  }
  if (OnGridKeyPress) OnGridKeyPress(this, Key);
}

// ---- Styles --------------------------------------------------------------------------------

void TCustomVurAzurDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  // Values other than these three leave the colours as they are. That lets SetComponentStyle pass
  // scCustom and set the selection colours itself.
  if (Value == scOffice2007) {
    LineColor = TColor(0xF1EDEB);
    FixedLineColor = TColor(0xD1BBA4);
    SelectionColor = TColor(0x5EC1F1);
  } else if (Value == scWindowsVista || Value == scWindows7) {
    SelectionColor = TColor(0xEACAB6);
    LineColor = TColor(0xECECF0);
    FixedLineColor = TColor(0xD4D2D1);
  }
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
}

namespace {

// One style's colours. Header and HeaderTo are the two header colours, and Lines takes the place
// of the line colours that Selection brings along.
struct TGridStylePreset {
  TVIZStyle Style;
  TColor Header, HeaderTo, HeaderFont;  // clNone: the font colour stays
  TSelectionColorStyle Selection;
  TColor Lines;
};

// The header, selection and line colours of each style (the Office 2010 styles keep the base's).
constexpr TGridStylePreset GridStylePresets[] = {
    {tsOffice2003Blue, TColor(0xD68759), TColor(0x933803), TColor(0xFFFFFF), scOffice2007, TColor(0x962D00)},
    {tsOffice2003Silver, TColor(0xBDA4A5), TColor(0x957475), clNone, scOffice2007, TColor(0x947C7C)},
    {tsOffice2003Olive, TColor(0x82C0AF), TColor(0x447A63), clNone, scOffice2007, TColor(0x588060)},
    {tsOffice2003Classic, TColor(0x808080), TColor(0x808080), clNone, scOffice2007, TColor(0x808080)},
    {tsOffice2007Luna, TColor(0xFFEFE3), TColor(0xFFD2AF), TColor(0x723708), scOffice2007, TColor(0xFFD2AF)},
    {tsOffice2007Obsidian, TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0x433C37), scOffice2007, TColor(0x5C534C)},
    {tsWindowsXP, clBtnFace, clBtnFace, TColor(0), scCustom, TColor(0xC0C0C0)},
    {tsWhidbey, TColor(0xEBEEEF), TColor(0x7E9898), TColor(0xFFFFFF), scOffice2007, TColor(0x962D00)},
    {tsOffice2007Silver, TColor(0xF8F7F6), TColor(0xE8E0DB), TColor(0x8B4215), scOffice2007, TColor(0x74706F)},
    {tsWindowsVista, TColor(0xFFFDF9), TColor(0xFFFAF0), TColor(0), scWindowsVista, TColor(0xFCF2DA)},
    {tsWindows7, TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0), scWindows7, TColor(0xFBD6B8)},
    {tsTerminal, clBtnFace, clBtnFace, TColor(0), scCustom, TColor(0x808080)},
};

}  // namespace

// Applies the table's row for the style; a style without a row keeps the colours it had, apart
// from what the base changes.
void TCustomVurAzurDropDown::SetComponentStyle(TVIZStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  for (const TGridStylePreset& p : GridStylePresets) {
    if (p.Style != AStyle) continue;
    HeaderColor = p.Header;
    HeaderColorTo = p.HeaderTo;
    if (p.HeaderFont != clNone) FHeaderFont->SetColor(p.HeaderFont);
    // Must come before the line colours, because it sets its own: for tsOffice2003Blue it makes
    // LineColor 0xF1EDEB, and the next line replaces that with 0x962D00.
    SetSelectionColorStyle(p.Selection);
    LineColor = FixedLineColor = p.Lines;
    SelectionTextColor = TColor(0);
    if (AStyle == tsWindowsXP) FixedLineColor = TColor(0);
    // These two styles use scCustom, which sets no selection colours, so the system's highlight
    // colours are put in here.
    if (AStyle == tsWindowsXP || AStyle == tsTerminal) {
      SelectionColor = SelectionColorTo = clHighlight;
      SelectionTextColor = clHighlightText;
    }
  }
}

// ---- Published properties ------------------------------------------------------------------

void InitGridDropDownUnit() {
  DropDownLists::RegisterDropDownColumns();
  RegisterClassProps<TCustomVurAzurDropDown>([](TPropRegistrar<TCustomVurAzurDropDown>& r) {
    using D = TCustomVurAzurDropDown;
    TDropDownPublished what;
    // Not published because SetStyle derives it from Style; storing both would keep one state in
    // two places.
    what.EditorEnabled = false;
    what.SelectionColors = true;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Property(u"Columns", &D::Columns, &D::SetColumns);
    r.Property(u"Items", &D::Items, &D::SetItems);
    // Listed after Items because SetItemIndex ignores an index past the items already there.
    // LookupColumn follows later, which is why Loaded sets the text again.
    r.Property(u"ItemIndex", &D::ItemIndex, &D::SetItemIndex).Default(-1);
    r.Property(u"LookupColumn", &D::LookupColumn, &D::SetLookupColumn).Default(0);
    r.Property(u"LookupMethod", &D::LookupMethod, &D::LookupMethod).Default(lmLookup);
    r.Property(u"Sorting", &D::Sorting, &D::Sorting).Default(gsNone);
    r.Property(u"Style", &D::Style, &D::SetStyle).Default(dsDropDown);
    r.Property(u"UseItems", &D::UseItems, &D::UseItems).Default(true);
    r.Property(u"CaseSensitive", &D::CaseSensitive, &D::CaseSensitive).Default(false);
    r.Property(u"AutoShowDropDown", &D::AutoShowDropDown, &D::AutoShowDropDown).Default(false);
    r.Property(u"AutoSizeColumns", &D::AutoSizeColumns, &D::AutoSizeColumns).Default(true);
    r.Property(u"DropDownAutoWidth", &D::DropDownAutoWidth, &D::DropDownAutoWidth).Default(true);
    r.Property(u"DropDownRowHeight", &D::DropDownRowHeight, &D::DropDownRowHeight).Default(22);
    r.Property(u"ColumnSizeWithDropDown", &D::ColumnSizeWithDropDown, &D::ColumnSizeWithDropDown).Default(true);
    r.Property(u"ColumnSizing", &D::ColumnSizing, &D::ColumnSizing).Default(false);
    r.Property(u"ColumnMoving", &D::ColumnMoving, &D::ColumnMoving).Default(false);
    r.Property(u"RowSizing", &D::RowSizing, &D::RowSizing).Default(false);
    r.Property(u"RowMoving", &D::RowMoving, &D::RowMoving).Default(false);
    // Bound to the field without a setter: PrepareDropDown turns it into a grid option at the next
    // opening, and a grid already open is not changed. GridEditable reaches the grid's options in
    // the same way.
    r.Property(u"RowSelect", &D::RowSelect, &D::RowSelect).Default(true);
    r.Property(u"GridEditable", &D::GridEditable, &D::GridEditable).Default(false);
    r.Property(u"GridImages", &D::GridImages, &D::SetGridImages);
    r.Property(u"HeaderColor", &D::HeaderColor, &D::HeaderColor).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
    r.Property(u"HeaderColorTo", &D::HeaderColorTo, &D::HeaderColorTo).Type(ColorTypeInfo()).Default(TColor(0x808080));
    r.Property(u"HeaderHeight", &D::HeaderHeight, &D::HeaderHeight).Default(25);
    r.Property(u"HeaderFont", &D::HeaderFont, &D::SetHeaderFont);
    r.Property(u"LineColor", &D::LineColor, &D::LineColor).Type(ColorTypeInfo()).Default(TColor(0x808080));
    r.Property(u"FixedLineColor", &D::FixedLineColor, &D::FixedLineColor).Type(ColorTypeInfo());
    r.Property(u"SelectionTextColor", &D::SelectionTextColor, &D::SelectionTextColor).Type(ColorTypeInfo()).Default(TColor(0));
    r.Property(u"HoverRow", &D::HoverRow, &D::HoverRow).Default(false);
    r.Property(u"HoverRowColor", &D::HoverRowColor, &D::HoverRowColor).Type(ColorTypeInfo()).Default(clInfoBk);
    r.Property(u"HoverRowColorTo", &D::HoverRowColorTo, &D::HoverRowColorTo).Type(ColorTypeInfo()).Default(clNone);
    // This and the next three are objects that the editor owns; PrepareDropDown hands them to the
    // grid at each opening.
    r.Property(u"SearchFooter", &D::SearchFooter, &D::SetSearchFooter);
    r.Property(u"Bands", &D::Bands, &D::SetBands);
    r.Property(u"Navigation", &D::Navigation, &D::SetNavigation);
    r.Property(u"MouseActions", &D::MouseActions, &D::SetMouseActions);
    r.Event(u"OnSelect", &D::OnSelect);
    // Stored descriptions refer to events by these names, so renaming one would lose the handlers
    // saved under it.
    r.Event(u"OnGridAnchorClick", &D::OnGridAnchorClick);
    r.Event(u"OnGridAnchorEnter", &D::OnGridAnchorEnter);
    r.Event(u"OnGridAnchorExit", &D::OnGridAnchorExit);
    r.Event(u"OnGridAnchorHint", &D::OnGridAnchorHint);
    r.Event(u"OnGridButtonClick", &D::OnGridButtonClick);
    r.Event(u"OnGridCanSort", &D::OnGridCanSort);
    r.Event(u"OnGridClickSort", &D::OnGridClickSort);
    r.Event(u"OnGridCustomCompare", &D::OnGridCustomCompare);
    r.Event(u"OnGridRawCompare", &D::OnGridRawCompare);
    r.Event(u"OnGridColumnSize", &D::OnGridColumnSize);
    r.Event(u"OnGridColumnSizing", &D::OnGridColumnSizing);
    r.Event(u"OnGridEndColumnSize", &D::OnGridEndColumnSize);
    r.Event(u"OnGridRowSize", &D::OnGridRowSize);
    r.Event(u"OnGridRowSizing", &D::OnGridRowSizing);
    r.Event(u"OnGridEndRowSize", &D::OnGridEndRowSize);
    r.Event(u"OnGridRowMove", &D::OnGridRowMove);
    r.Event(u"OnGridRowMoving", &D::OnGridRowMoving);
    r.Event(u"OnGridRowMoved", &D::OnGridRowMoved);
    r.Event(u"OnGridColumnMove", &D::OnGridColumnMove);
    r.Event(u"OnGridColumnMoving", &D::OnGridColumnMoving);
    r.Event(u"OnGridColumnMoved", &D::OnGridColumnMoved);
    r.Event(u"OnGridCustomCellDraw", &D::OnGridCustomCellDraw);
    r.Event(u"OnGridCustomCellBkgDraw", &D::OnGridCustomCellBkgDraw);
    r.Event(u"OnGridCellBalloon", &D::OnGridCellBalloon);
    r.Event(u"OnGridGetAlignment", &D::OnGridGetAlignment);
    r.Event(u"OnGridGetCellColor", &D::OnGridGetCellColor);
    r.Event(u"OnGridGetCellGradient", &D::OnGridGetCellGradient);
    r.Event(u"OnGridGetFloatFormat", &D::OnGridGetFloatFormat);
    r.Event(u"OnGridGetEditorType", &D::OnGridGetEditorType);
    r.Event(u"OnGridGetEditorProp", &D::OnGridGetEditorProp);
    r.Event(u"OnGridCanEditCell", &D::OnGridCanEditCell);
    r.Event(u"OnGridEllipsClick", &D::OnGridEllipsClick);
    // Spelled so in stored descriptions.
    r.Event(u"OnGridGetDiplText", &D::OnGridGetDiplText);
    r.Event(u"OnGridGetFormat", &D::OnGridGetFormat);
    r.Event(u"OnGridHint", &D::OnGridHint);
    r.Event(u"OnGridOfficeHint", &D::OnGridOfficeHint);
    r.Event(u"OnGridMouseMove", &D::OnGridMouseMove);
    r.Event(u"OnGridMouseDown", &D::OnGridMouseDown);
    r.Event(u"OnGridMouseUp", &D::OnGridMouseUp);
    // The three key events are raised by the DropDownControlKey methods, after the editor has
    // dealt with the key.
    r.Event(u"OnGridKeyDown", &D::OnGridKeyDown);
    r.Event(u"OnGridKeyUp", &D::OnGridKeyUp);
    r.Event(u"OnGridKeyPress", &D::OnGridKeyPress);
    r.Event(u"OnGridRightClickCell", &D::OnGridRightClickCell);
    r.Event(u"OnGridScrollHint", &D::OnGridScrollHint);
    r.Event(u"OnGridTopLeftChanged", &D::OnGridTopLeftChanged);
    r.Event(u"OnGridSearchEditChange", &D::OnGridSearchEditChange);
    r.Event(u"OnGridSpinClick", &D::OnGridSpinClick);
    r.Event(u"OnGridAutoAddRow", &D::OnGridAutoAddRow);
    r.Event(u"OnGridInsertRow", &D::OnGridInsertRow);
    r.Event(u"OnGridInsertCol", &D::OnGridInsertCol);
    r.Event(u"OnGridDeleteRow", &D::OnGridDeleteRow);
    r.Event(u"OnGridCanAddRow", &D::OnGridCanAddRow);
    r.Event(u"OnGridCanInsertRow", &D::OnGridCanInsertRow);
    r.Event(u"OnGridCanDeleteRow", &D::OnGridCanDeleteRow);
    r.Event(u"OnGridCheckBoxClick", &D::OnGridCheckBoxClick);
  });
  RegisterClasses({TCustomVurAzurDropDown::StaticClass()});
}
