// The list view: columns, items, selection, sorting, painting and input.
#include "platform/ui/lists/ListView.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/lists/RowScrollBars.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

// Draws and runs a scrolling list of rows by itself, without a native list widget. Items and
// columns are owned by the view and point back to it: an edited item asks the view to sort if a
// sort type is set, then to clamp its scroll position, repaint and refresh the scroll bar.
// Painting and hit testing both work from the top row index, the row height and the column
// rectangles, so they agree on where a cell is. Mouse and keyboard input meet in FocusRow, which
// updates selection, anchor and focus. Focus is held as an item pointer and survives sorting; the
// anchor is an index and is reset.
TESSOR_IMPLEMENT_CLASS(TListColumn, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TListColumns, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TListItem, TPersistent)
TESSOR_IMPLEMENT_CLASS(TListItems, TPersistent)
TESSOR_IMPLEMENT_CLASS(TCustomListView, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TListView, TCustomListView)

// ---- Columns -------------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Writes the fields directly rather than through the setters, so a copy of three fields reports
// one change. A source that is not a column, or is null, is left to the base class.
void TListColumn::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TListColumn*>(Source)) {
    FCaption = c->FCaption;
    FWidth = c->FWidth;
    FAlignment = c->FAlignment;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TListColumn::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

// A negative width becomes 0, and a column of width 0 gets an empty rectangle, so it is neither
// painted nor hit.
void TListColumn::SetWidth(Integer Value) {
  Value = std::max(0, Value);
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

String TListColumn::GetDisplayName() const {
  return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
}

TListColumns::TListColumns(TCustomListView* AOwner)
    : TOwnedCollection(AOwner, TListColumn::StaticClass()), FView(AOwner) {}

// The changed column is ignored and the whole view repainted, since one column's width shifts
// those after it.
void TListColumns::Update(TCollectionItem*) {
  if (FView) FView->Invalidate();
}

// ---- Items ---------------------------------------------------------------------------------

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>()) {
  // The callback holds a raw pointer to this item, which is why the destructor must clear it
  // before the string list goes.
  FSubItems->OnChange = [this](TObject*) {
    if (FOwner && FOwner->FView) FOwner->FView->ItemsChanged();
  };
}

TListItem::~TListItem() { FSubItems->OnChange = nullptr; }

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->FView : nullptr; }

// Sorting comes before the refresh and may move this item, so an index read before the call can be
// stale afterwards. Between BeginUpdate and EndUpdate both steps do nothing.
void TListItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* v = ListView()) {
    v->SortIfAsked();
    v->ItemsChanged();
  }
}

// The pointer is only stored and compared by address. A new value re-sorts just when the sort type
// includes data; nothing is repainted otherwise, as data is not drawn.
void TListItem::SetData(void* Value) {
  FData = Value;
  if (auto* v = ListView(); v && (v->FSortType == stData || v->FSortType == stBoth)) v->SortIfAsked();
}

void TListItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (auto* v = ListView()) v->ItemsChanged();
}

// With a view the change goes through ItemSelected, which keeps single selection and raises
// OnSelectItem; an item without a view just keeps the flag.
void TListItem::SetSelected(bool Value) {
  if (FSelected == Value) return;
  if (auto* v = ListView()) v->ItemSelected(this, Value);
  else FSelected = Value;
}

bool TListItem::Focused() const {
  auto* v = ListView();
  return v && v->FFocused == this;
}

// Passing false on an item that does not have the focus hands the present focus back unchanged, so
// it cannot take the focus from another item.
void TListItem::SetFocused(bool Value) {
  if (auto* v = ListView()) v->SetItemFocused(Value ? this : (v->FFocused == this ? nullptr : v->FFocused));
}

// A linear search by address on each call; -1 without an owner.
Integer TListItem::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

// Destroys this item, so neither it nor pointers to it may be used after the call.
void TListItem::Delete() {
  if (FOwner) FOwner->Delete(Index());
}

void TListItem::MakeVisible(bool) {
  if (auto* v = ListView()) v->MakeRowVisible(Index());
}

TRect TListItem::DisplayRect() const {
  auto* v = ListView();
  return v ? v->RowRect(Index()) : TRect();
}

TListItems::TListItems(TCustomListView* AOwner) : FView(AOwner) {}

TListItems::~TListItems() {
  FView = nullptr;  // the view is going: no notifications
  FItems.clear();
}

TListItem* TListItems::Add() { return Insert(Count()); }

// Index may equal Count, which appends. The list owns the item, and the returned pointer stays
// valid when others are inserted or sorted, because the vector moves the owning pointers and not
// the objects. No sort happens here: the item is still blank, and setting its caption sorts it
// into place.
TListItem* TListItems::Insert(Integer Index) {
  if (Index < 0 || Index > Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  auto item = std::make_unique<TListItem>(this);
  TListItem* p = item.get();
  FItems.insert(FItems.begin() + Index, std::move(item));
  if (FView) FView->ItemsChanged();
  return p;
}

void TListItems::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  TListItem* item = FItems[Index].get();
  // Must run before the erase: the view still reads the item, may pass it to OnSelectItem, and
  // drops its focus pointer to it.
  if (FView) FView->ItemRemoved(item);
  FItems.erase(FItems.begin() + Index);
  if (FView) FView->ItemsChanged();
}

void TListItems::Clear() {
  // The focus pointer is cleared before the items are destroyed so that it never dangles. Unlike
  // Delete, this raises no OnSelectItem for items that were selected.
  if (FView) {
    FView->FFocused = nullptr;
    FView->FAnchor = -1;
    FView->FTopIndex = 0;
  }
  FItems.clear();
  if (FView) FView->ItemsChanged();
}

TListItem* TListItems::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[Index].get();
}

Integer TListItems::IndexOf(const TListItem* Item) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i].get() == Item) return i;
  return -1;
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

// Calls nest: after two BeginUpdate calls only the second EndUpdate sorts and refreshes, once for
// the whole batch. A surplus EndUpdate is ignored.
void TListItems::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FView) {
    FView->SortIfAsked();
    FView->ItemsChanged();
  }
}

// ---- The view ------------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)) {
  // csOpaque matches Paint, which fills the whole client area before drawing.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 250;
  FHeight = 150;
  SetColor(clWindow);
  SetTabStop(true);
}

TCustomListView::~TCustomListView() {
  // Done here, while the view's other members still exist. The reset empties the pointer before
  // destroying the list, which the null checks in ItemsChanged and UpdateScrollBar rely on.
  FItems.reset();
  FColumns.reset();
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
  FViewStyle = Value;
  Invalidate();
  // Only the report style has a header, so the number of rows that fit can change.
  UpdateScrollBar();
}

void TCustomListView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  if (!Value) {
    // One selection at most: the first stays.
    bool seen = false;
    for (auto& i : FItems->FItems)
      if (i->FSelected) {
        if (seen) ItemSelected(i.get(), false);
        seen = true;
      }
  }
}

void TCustomListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}

void TCustomListView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomListView::SetGridLines(bool Value) {
  FGridLines = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  FShowColumnHeaders = Value;
  Invalidate();
  UpdateScrollBar();
}

void TCustomListView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style applied in CreateParams, so an existing window has to be made
  // again to show it.
  if (HandleAllocated()) RecreateWnd();
}

// Changing to stNone leaves the items in their present order.
void TCustomListView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  SortIfAsked();
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FSmallImages, Value)) Invalidate();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The image list is being destroyed; RowHeight and PaintRow would otherwise use a dead pointer.
  if (Operation == opRemove && AComponent == FSmallImages) FSmallImages = nullptr;
}

void TCustomListView::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  Invalidate();
  // Row and header heights come from the font, so the number of visible rows changes with it.
  UpdateScrollBar();
}

void TCustomListView::CMBiDiModeChanged(TMessage& Message) {
  TCustomControl::CMBiDiModeChanged(Message);
  Invalidate();
}

// With several items selected this is the first in list order, not the last one clicked or the
// focused one.
TListItem* TCustomListView::Selected() const {
  for (auto& i : FItems->FItems)
    if (i->FSelected) return i.get();
  return nullptr;
}

// Others are deselected first, so handlers hear of the losses before the gain. Null, or an item of
// another view, just clears the selection and leaves focus and anchor alone. The anchor set here
// is where a later Shift range starts.
void TCustomListView::SetSelected(TListItem* Value) {
  for (auto& i : FItems->FItems)
    if (i.get() != Value && i->FSelected) ItemSelected(i.get(), false);
  if (Value && Value->ListView() == this) {
    ItemSelected(Value, true);
    FFocused = Value;
    FAnchor = Value->Index();
  }
}

Integer TCustomListView::SelCount() const {
  return Integer(std::count_if(FItems->FItems.begin(), FItems->FItems.end(), [](auto& i) { return i->FSelected; }));
}

Integer TCustomListView::ItemIndex() const {
  TListItem* s = Selected();
  return s ? s->Index() : -1;
}

// An index out of range clears the selection instead of raising an error.
void TCustomListView::SetItemIndex(Integer Value) {
  SetSelected(Value >= 0 && Value < FItems->Count() ? FItems->Item(Value) : nullptr);
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  FFocused = Value && Value->ListView() == this ? Value : nullptr;
  Invalidate();
}

void TCustomListView::ClearSelection() { SetSelected(nullptr); }

void TCustomListView::SelectAll() {
  if (!FMultiSelect) return;
  for (auto& i : FItems->FItems) ItemSelected(i.get(), true);
}

// An unchanged state returns early, so OnSelectItem reports real changes only. In single selection
// the previous item is cleared and reported before the new one, and each flag is set before its
// handler runs.
void TCustomListView::ItemSelected(TListItem* Item, bool Value) {
  if (Item->FSelected == Value) return;
  if (Value && !FMultiSelect)
    for (auto& i : FItems->FItems)
      if (i.get() != Item && i->FSelected) {
        i->FSelected = false;
        if (OnSelectItem) OnSelectItem(this, i.get(), false);
      }
  Item->FSelected = Value;
  Invalidate();
  if (OnSelectItem) OnSelectItem(this, Item, Value);
}

void TCustomListView::ItemRemoved(TListItem* Item) {
  if (Item->FSelected) {
    Item->FSelected = false;
    if (OnSelectItem) OnSelectItem(this, Item, false);
  }
  if (FFocused == Item) FFocused = nullptr;
  // Removing a row shifts the indexes after it, so the anchor could name a different item.
  FAnchor = -1;
}

void TCustomListView::ItemsChanged() {
  if (FItems && FItems->FUpdateCount > 0) return;
  // Keeps the top row inside a shrunken list: with top 9 and 4 items left it becomes 3, and with
  // none it is 0.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems ? FItems->Count() - 1 : 0));
  Invalidate();
  UpdateScrollBar();
}

void TCustomListView::SortIfAsked() {
  if (FSortType != stNone && FItems && FItems->FUpdateCount == 0) AlphaSort();
}

bool TCustomListView::AlphaSort() {
  // A handler that changes a caption while comparing would ask for another sort; the flag stops
  // that from reordering the vector in the middle of this one.
  if (FSorting || !FItems) return false;
  auto compare = [this](TListItem* a, TListItem* b) {
    Integer r = 0;
    if (OnCompare) {
      OnCompare(this, a, b, 0, r);
    } else {
      // OnCompare replaces these rules entirely. Otherwise stBoth orders by caption and uses the
      // data address for ties, and stNone, reached by a direct call, orders by caption. Items that
      // still compare equal keep their order, as the sort is stable.
      if (FSortType == stText || FSortType == stBoth || FSortType == stNone) r = AnsiCompareText(a->FCaption, b->FCaption);
      if (r == 0 && (FSortType == stData || FSortType == stBoth))
        r = a->FData < b->FData ? -1 : a->FData > b->FData ? 1 : 0;
    }
    return r;
  };
  {
    TRestoreValue<bool> sorting(FSorting, true);
    std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(),
                     [&](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
  }
  FAnchor = -1;
  Invalidate();
  return true;
}

// The order is not remembered: with a sort type set, the next caption change or EndUpdate sorts by
// that type again.
bool TCustomListView::CustomSort(TLVCompare SortProc, NativeInt Data) {
  if (!SortProc) return AlphaSort();
  std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(),
                   [&](const auto& a, const auto& b) { return SortProc(a.get(), b.get(), Data) < 0; });
  FAnchor = -1;
  Invalidate();
  return true;
}

// ---- Geometry ------------------------------------------------------------------------------

// Measured on the screen, not on the control's canvas: input handlers ask outside painting.
Integer TextHeightOf(TFont* Font) { return ScreenTextExtent(Font, u"Wگ").cy; }

// A text height of 16 gives rows of 22; small images 24 high raise that to 26. The minimum of 16
// also keeps the divisions by row height away from zero.
Integer TCustomListView::RowHeight() {
  Integer h = TextHeightOf(Font()) + 6;
  if (FSmallImages) h = std::max(h, FSmallImages->Height() + 2);
  return std::max(h, 16);
}

Integer TCustomListView::HeaderHeight() {
  if (!FShowColumnHeaders || FViewStyle != vsReport) return 0;
  return TextHeightOf(Font()) + 8;
}

Integer TCustomListView::RowsTop() { return HeaderHeight(); }

// Counts whole rows only. With a client height of 210, a header of 24 and rows of 22, 186 / 22
// gives 8; the 10 pixels left show part of a ninth row, which RowRect still returns.
Integer TCustomListView::VisibleRowCount() { return std::max(0, (ClientHeight() - RowsTop()) / RowHeight()); }

// Sums the widths before the column, then measures from the right edge when mirrored. In a client
// 300 wide with columns of 100 and 80, the second spans 100 to 180, or 120 to 200 right to left.
TRect TCustomListView::ColumnRect(Integer Index) {
  TRect client = ClientRect();
  bool rtl = UseRightToLeftAlignment();
  Integer x = 0;
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    Integer w = FColumns->Items(i)->Width();
    if (i == Index) {
      if (w == 0) return TRect();
      if (rtl) return TRect(client.Right - x - w, 0, client.Right - x, HeaderHeight());
      return TRect(x, 0, x + w, HeaderHeight());
    }
    x += w;
  }
  return TRect();
}

Integer TCustomListView::ColumnAt(Integer X) {
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    TRect r = ColumnRect(i);
    // The right edge is excluded, so neighbouring columns never both claim a pixel.
    if (!r.IsEmpty() && X >= r.Left && X < r.Right) return i;
  }
  return -1;
}

// Empty for rows scrolled off the top or starting below the client area; Paint takes the latter as
// its signal to stop. The last row's bottom may lie beyond the client area.
TRect TCustomListView::RowRect(Integer Index) {
  if (Index < FTopIndex || Index >= FItems->Count()) return TRect();
  Integer h = RowHeight();
  Integer top = RowsTop() + (Index - FTopIndex) * h;
  if (top >= ClientHeight()) return TRect();
  return TRect(0, top, ClientWidth(), top + h);
}

TListItem* TCustomListView::TopItem() const {
  return FTopIndex < FItems->Count() ? FItems->Item(FTopIndex) : nullptr;
}

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y) {
  Integer top = RowsTop();
  // The test against the header must precede the division, which rounds toward zero and would turn
  // a point just above the rows into the top row.
  if (Y < top || X < 0 || X >= ClientWidth()) return nullptr;
  Integer row = FTopIndex + (Y - top) / RowHeight();
  if (row >= FItems->Count()) return nullptr;
  // Outside the columns only a whole-row selection catches the row.
  if (FViewStyle == vsReport && !FRowSelect && ColumnAt(X) != 0) return nullptr;
  return FItems->Item(row);
}

// DY is in pixels and is cut to whole rows, so less than one row moves nothing. The limit keeps
// the last page full: 20 items with 8 visible stop at top row 12.
void TCustomListView::Scroll(Integer, Integer DY) {
  Integer rows = DY / RowHeight();
  Integer last = std::max(0, FItems->Count() - std::max(1, VisibleRowCount()));
  FTopIndex = std::clamp(FTopIndex + rows, 0, last);
  Invalidate();
  UpdateScrollBar();
}

// Scrolls as little as needed. With top row 0 and 8 visible, asking for row 10 makes the top 3,
// which puts row 10 last.
void TCustomListView::MakeRowVisible(Integer Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  Integer visible = std::max(1, VisibleRowCount());
  if (Index < FTopIndex) FTopIndex = Index;
  else if (Index >= FTopIndex + visible) FTopIndex = Index - visible + 1;
  Invalidate();
  UpdateScrollBar();
}

void TCustomListView::UpdateScrollBar() {
  if (HandleAllocated() && FItems) SetRowScrollBar(Handle(), FItems->Count(), VisibleRowCount(), FTopIndex);
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomListView::CreateWnd() {
  TCustomControl::CreateWnd();
  // The scroll bar state belongs to the window, so each newly made window needs it set.
  UpdateScrollBar();
}

void TCustomListView::Resize() {
  TCustomControl::Resize();
  UpdateScrollBar();
}

void TCustomListView::WMScroll(TMessage& Message) {
  const Integer old = FTopIndex;
  if (!RowScrollMessage(Handle(), Message, FTopIndex, std::max(1, VisibleRowCount()), FItems->Count())) {
    TCustomControl::WMScroll(Message);
    return;
  }
  if (FTopIndex != old) Invalidate();
}

// ---- Painting ------------------------------------------------------------------------------

std::vector<TCustomListView::TPaintColumn> TCustomListView::PaintColumns(const TRect& Client) {
  std::vector<TPaintColumn> cols;
  if (FViewStyle != vsReport) {
    // The other styles paint one column as wide as the client. Its top and bottom can be 0 because
    // PaintRow takes only left and right from it.
    cols.push_back({0, TRect(Client.Left, 0, Client.Right, 0), taLeftJustify});
    return cols;
  }
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    TRect r = ColumnRect(i);
    // Cells of the first column are left-aligned whatever the column says; PaintHeader still uses
    // the column's own alignment.
    if (!r.IsEmpty()) cols.push_back({i, r, i == 0 ? taLeftJustify : FColumns->Items(i)->Alignment()});
  }
  return cols;
}

// Text of a cell or header, kept off the edges, aligned as the column says (mirrored right to
// left).
void TCustomListView::PaintCellText(HDC DC, const String& S, TRect R, TAlignment A, TColor Colour) {
  R.Left += 6;
  R.Right -= 6;
  if (R.Right <= R.Left) return;
  // Mirroring swaps left and right: a left-aligned column draws to the right in a right-to-left
  // view, a right-aligned one to the left, and centred text is unaffected.
  const bool right = (A == taRightJustify) != UseRightToLeftAlignment();
  const UINT align = A == taCenter ? DT_CENTER : right ? DT_RIGHT : DT_LEFT;
  const UINT base = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | (UseRightToLeftReading() ? DT_RTLREADING : 0);
  SetBkMode(DC, TRANSPARENT);  // the canvas sets it again as its brush changes
  SetTextColor(DC, ColorToRGB(Colour));
  DrawText(DC, S.c_str(), Integer(S.size()), &R, base | align);
}

void TCustomListView::PaintHeader(HDC DC, const std::vector<TPaintColumn>& Columns) {
  TCanvas* c = Canvas();
  const bool rtl = UseRightToLeftAlignment();
  for (const TPaintColumn& col : Columns) {
    TRect r = col.R;
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Right, r.Bottom - 1);
    // The divider goes on the side where the next column begins.
    Integer edge = rtl ? r.Left : r.Right - 1;
    c->MoveTo(edge, r.Top + 3);
    c->LineTo(edge, r.Bottom - 3);
    PaintCellText(DC, FColumns->Items(col.Index)->Caption(), r, FColumns->Items(col.Index)->Alignment(), clBtnText);
  }
}

// A row in R: its cells (the selection's colours where selected, the item's small image before
// its caption), its focus rectangle and its grid line.
void TCustomListView::PaintRow(HDC DC, Integer Row, const TRect& R, const std::vector<TPaintColumn>& Columns) {
  TCanvas* c = Canvas();
  const bool rtl = UseRightToLeftAlignment();
  const bool report = FViewStyle == vsReport;
  const Integer rh = RowHeight();
  TListItem* item = FItems->Item(Row);
  // Without the focus, a selected row is either drawn in button colours or, with FHideSelection,
  // like any other row.
  bool sel = item->FSelected && (Focused() || !FHideSelection);
  TColor selBack = Focused() ? clHighlight : clBtnFace;
  TColor selText = Focused() ? clHighlightText : clBtnText;
  for (const TPaintColumn& col : Columns) {
    TRect cell(col.R.Left, R.Top, col.R.Right, R.Bottom);
    bool fill = sel && (FRowSelect || col.Index == 0);
    if (fill) {
      c->Brush()->SetColor(selBack);
      c->FillRect(cell);
    }
    String s;
    if (col.Index == 0) {
      s = item->FCaption;
      // An index outside the image list draws no image and leaves the caption unindented.
      if (FSmallImages && item->FImageIndex >= 0 && item->FImageIndex < FSmallImages->Count()) {
        Integer iw = FSmallImages->Width();
        Integer y = cell.Top + (rh - FSmallImages->Height()) / 2;
        // The image sits 3 pixels in and the cell then shrinks by its width plus 3. With the 6
        // pixel text margin, a caption beside a 16 pixel image starts 25 pixels from the edge.
        FSmallImages->Draw(c, rtl ? cell.Right - 3 - iw : cell.Left + 3, y, item->FImageIndex, Enabled());
        if (rtl) cell.Right -= iw + 3;
        else cell.Left += iw + 3;
      }
    } else if (col.Index - 1 < item->FSubItems->Count()) {
      // Column 0 is the caption, so column 1 shows sub-item 0. An item with too few sub-items
      // leaves the cell blank.
      s = item->FSubItems->Strings(col.Index - 1);
    }
    PaintCellText(DC, s, cell, col.A, fill ? selText : (Enabled() ? Font()->Color() : clGrayText));
  }
  if (FFocused == item && Focused()) {
    TRect f = FRowSelect || !report ? R : TRect(Columns.empty() ? R.Left : Columns[0].R.Left, R.Top,
                                                Columns.empty() ? R.Right : Columns[0].R.Right, R.Bottom);
    c->DrawFocusRect(f);
  }
  if (FGridLines) {
    c->Pen()->SetColor(clBtnFace);
    c->MoveTo(R.Left, R.Bottom - 1);
    c->LineTo(R.Right, R.Bottom - 1);
  }
}

void TCustomListView::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  HDC dc = c->Handle();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->TextHeight(u"W");  // selects the canvas font into the DC for the DrawText calls below
  SetBkMode(dc, TRANSPARENT);
  const bool report = FViewStyle == vsReport;
  const std::vector<TPaintColumn> cols = PaintColumns(client);
  Integer hh = HeaderHeight();
  if (report && hh > 0) PaintHeader(dc, cols);
  for (Integer row = FTopIndex; row < FItems->Count(); ++row) {
    TRect rr = RowRect(row);
    if (rr.IsEmpty()) break;
    PaintRow(dc, row, rr, cols);
  }
  // Drawn after the rows, so selection fills do not cover the lines, and down to the client's
  // bottom, past the last item.
  if (FGridLines && report) {
    const bool rtl = UseRightToLeftAlignment();
    c->Pen()->SetColor(clBtnFace);
    for (const TPaintColumn& col : cols) {
      Integer edge = rtl ? col.R.Left : col.R.Right - 1;
      c->MoveTo(edge, hh);
      c->LineTo(edge, client.Bottom);
    }
  }
}

// ---- Input ---------------------------------------------------------------------------------

void TCustomListView::FocusRow(Integer Index, TShiftState Shift) {
  // Clamping lets callers pass positions beyond either end, as KeyDown does, but an empty list has
  // no valid row and must leave first.
  if (FItems->Count() == 0) return;
  Index = std::clamp(Index, 0, FItems->Count() - 1);
  TListItem* item = FItems->Item(Index);
  // The anchor stays put during Shift, so ranges pivot on it: from anchor 3, Shift with row 6
  // selects 3 to 6, then Shift with row 1 selects 1 to 3. With the anchor reset to -1, Shift alone
  // selects the single row and sets a new anchor.
  if (FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0 && FAnchor < FItems->Count()) {
    Integer lo = std::min(FAnchor, Index), hi = std::max(FAnchor, Index);
    for (Integer i = 0; i < FItems->Count(); ++i) ItemSelected(FItems->Item(i), i >= lo && i <= hi);
  } else if (FMultiSelect && Shift.Contains(ssCtrl)) {
    ItemSelected(item, !item->FSelected);
    FAnchor = Index;
  } else {
    SetSelected(item);
  }
  FFocused = item;
  MakeRowVisible(Index);
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft) {
    if (FViewStyle == vsReport && Y < RowsTop()) {
      Integer col = ColumnAt(X);
      if (col >= 0 && OnColumnClick) OnColumnClick(this, FColumns->Items(col));
    } else if (TListItem* item = GetItemAt(X, Y)) {
      FocusRow(item->Index(), Shift);
    } else if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
      ClearSelection();
    }
  } else if (Button == mbRight) {
    // A right click on a selected row keeps a multiple selection intact; on an unselected row it
    // selects that row alone.
    if (TListItem* item = GetItemAt(X, Y); item && !item->FSelected) FocusRow(item->Index(), TShiftState());
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  // Runs first and takes Key by reference, so the switch below acts on whatever value it leaves.
  TCustomControl::KeyDown(Key, Shift);
  Integer cur = FFocused ? FFocused->Index() : -1;
  // One row less than a full page, so a row of the old page stays in view.
  Integer page = std::max(1, VisibleRowCount() - 1);
  switch (Key) {
    case VK_UP: FocusRow(cur < 0 ? 0 : cur - 1, Shift); break;
    case VK_DOWN: FocusRow(cur + 1, Shift); break;
    case VK_HOME: FocusRow(0, Shift); break;
    case VK_END: FocusRow(FItems->Count() - 1, Shift); break;
    case VK_PRIOR: FocusRow(cur - page, Shift); break;
    case VK_NEXT: FocusRow(cur + page, Shift); break;
    case VK_SPACE:
      if (FFocused) {
        if (FMultiSelect && Shift.Contains(ssCtrl)) ItemSelected(FFocused, !FFocused->FSelected);
        else ItemSelected(FFocused, true);
      }
      break;
    case 'A':
      if (Shift.Contains(ssCtrl)) SelectAll();
      // Leaves Key as it is, unlike the navigation keys, which set it to 0 to mark it handled.
      return;
    default: return;
  }
  Key = 0;
}

bool TCustomListView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A wheel notch is 120 and moves three rows; turning away from the user is positive and scrolls
  // up, so 240 goes up 6 rows. A delta under 120 rounds to zero and moves nothing.
  Scroll(0, -(WheelDelta / 120) * 3 * RowHeight());
  return true;
}

void TCustomListView::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  // Without this flag, dialog navigation would take the arrow keys before KeyDown sees them. It is
  // added to the base class's answer, not put in its place.
  Message.Result |= DLGC_WANTARROWS;
}
