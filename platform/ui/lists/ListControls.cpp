/*
 * Wraps the Win32 list box and combo box as controls whose items, selection and scroll position
 * outlive the window. While a window exists it is the only store, and the item methods work by
 * sending messages; without one, a saved string list and saved index fields answer instead.
 * CreateWnd pushes the saved state into the new window and DestroyWnd reads it back before the
 * window goes, so a property tied to a creation style can be changed by rebuilding the window.
 * Notifications come back through Dispatch and become overridable methods, which raise the events.
 * InitListControls registers the classes and their published properties.
 */
#include "platform/ui/lists/ListControls.h"

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/lists/ListMessages.h"

TESSOR_IMPLEMENT_CLASS(TListControlItems, TStrings)
TESSOR_IMPLEMENT_CLASS(TCustomListBox, TWinControl)
TESSOR_IMPLEMENT_CLASS(TListBox, TCustomListBox)
TESSOR_IMPLEMENT_CLASS(TCustomComboBox, TWinControl)
TESSOR_IMPLEMENT_CLASS(TComboBox, TCustomComboBox)

namespace {

// Owner-drawn items need an id their parent can reflect WM_DRAWITEM by.
void GiveControlId(HWND Wnd) {
  // The counter is shared by both kinds of control and raised before use, so the first id given is
  // 0x4001. A window that already has a nonzero id keeps it.
  static LONG_PTR next = 0x4000;
  if (GetWindowLongPtr(Wnd, GWLP_ID) == 0) SetWindowLongPtr(Wnd, GWLP_ID, ++next);
}

// Several bits can be set at once, so each is tested on its own; a bit with no test here is
// dropped.
TOwnerDrawState DrawStateOf(UINT State) {
  TOwnerDrawState s;
  if (State & ODS_SELECTED) s.Include(odSelected);
  if (State & ODS_GRAYED) s.Include(odGrayed);
  if (State & ODS_DISABLED) s.Include(odDisabled);
  if (State & ODS_CHECKED) s.Include(odChecked);
  if (State & ODS_FOCUS) s.Include(odFocused);
  if (State & ODS_DEFAULT) s.Include(odDefault);
  if (State & ODS_COMBOBOXEDIT) s.Include(odComboBoxEdit);
  return s;
}

// The plain look of an item: its text on the selection colours when selected.
void DrawPlainItem(TCanvas* Canvas, const String& Text, const TRect& Rect, bool RightToLeft) {
  // Works on a copy because the whole item is filled but the text is inset by 2 on each side: an
  // item from 0 to 100 is painted across its full width and its text laid out from 2 to 98.
  TRect r = Rect;
  Canvas->FillRect(r);
  r.Left += 2;
  r.Right -= 2;
  // DT_NOPREFIX shows an ampersand in the text as it is instead of turning it into an underline.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (RightToLeft ? DT_RIGHT | DT_RTLREADING : DT_LEFT);
  // The background is already filled, so the text must not paint a box of its own over it.
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  DrawText(Canvas->Handle(), Text.c_str(), Integer(Text.size()), &r, flags);
}

// WM_DRAWITEM reflected to a list or a combo box: the canvas on the item's DC in the control's
// colours (the selection's when selected), then the item drawn, or the empty list's focus area.
template <class TDraw>
void ReflectDrawItem(TMessage& Message, TCanvas* Canvas, TFont* Font, TBrush* Brush, TDraw Draw) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  TOwnerDrawState state = DrawStateOf(dis->itemState);
  Canvas->SetHandle(dis->hDC);
  Canvas->Font()->Assign(Font);
  Canvas->Brush()->Assign(Brush);
  // Has to follow the two Assign calls, which would otherwise overwrite the selection colours with
  // the control's own.
  if (state.Contains(odSelected)) {
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->Font()->SetColor(clHighlightText);
  }
  {
    // The DC is only lent for the length of the message, so the canvas lets go of it on leaving
    // this block, even when a draw handler throws.
    TScopeExit release([Canvas] { Canvas->SetHandle(nullptr); });
    // itemID is unsigned, and an empty list sends it as all ones, which the cast turns into -1.
    // Such a call has no item to draw and only gets its background filled.
    if (Integer(dis->itemID) >= 0) Draw(Integer(dis->itemID), dis->rcItem, state);
    else Canvas->FillRect(dis->rcItem);
  }
  // A result of 1 tells Windows that the message was handled.
  Message.Result = 1;
}

// WM_MEASUREITEM reflected: the fixed height, or the owner's answer for variable items.
template <class TMeasure>
void ReflectMeasureItem(TMessage& Message, Integer ItemHeight, bool Variable, TMeasure Measure) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mis) return;
  // The fixed height is the starting value, so a measure callback that leaves its argument alone
  // yields ItemHeight.
  Integer h = ItemHeight;
  if (Variable) Measure(Integer(mis->itemID), h);
  // A height below 1 is raised to 1, which also keeps a negative answer such as -5 from becoming a
  // huge unsigned number.
  mis->itemHeight = UINT(std::max(1, h));
  Message.Result = 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TListControlItems

TListControlItems::TListControlItems(TWinControl* Control, const TMessages& Messages)
    : FControl(Control), FMsg(Messages), FSaved(new TStringList()) {
  // A window's list takes equal strings, so the saved list must too; otherwise a sorted list could
  // lose items on the way through it.
  FSaved->SetDuplicates(dupAccept);
}

TListControlItems::~TListControlItems() = default;

// Decides for nearly every method here which store is current: the window's list when this is
// true, FSaved when it is false.
bool TListControlItems::InWindow() const { return FControl->HandleAllocated(); }

// Valid indexes run from 0 to count - 1, so an empty list rejects every index. The window messages
// only signal a bad index by their result; this turns it into an exception before anything is
// sent.
void TListControlItems::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

Integer TListControlItems::GetCount() const {
  if (!InWindow()) return FSaved->Count();
  return Integer(SendMessage(FControl->Handle(), FMsg.Count, 0, 0));
}

// Reads the text in two steps: ask for the length, then copy into a buffer with one extra place
// for the terminator. For "abc" the buffer holds 4 characters and is cut back to the 3 copied. The
// second result sets the final size because the reported length may exceed the real one. A
// negative result from either message counts as 0, so a failed read gives an empty string.
String TListControlItems::Get(Integer Index) const {
  if (!InWindow()) return FSaved->Strings(Index);
  CheckIndex(Index);
  HWND h = FControl->Handle();
  LRESULT len = SendMessage(h, FMsg.GetTextLen, WPARAM(Index), 0);
  String s(size_t(std::max<LRESULT>(len, 0)) + 1, Char(0));
  LRESULT got = SendMessage(h, FMsg.GetText, WPARAM(Index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(size_t(std::max<LRESULT>(got, 0)));
  return s;
}

TObject* TListControlItems::GetObject(Integer Index) const {
  if (!InWindow()) return FSaved->Objects(Index);
  CheckIndex(Index);
  // The object pointer lives in the item's data slot of the window, where PutObject and AddObject
  // put it.
  return reinterpret_cast<TObject*>(SendMessage(FControl->Handle(), FMsg.GetData, WPARAM(Index), 0));
}

void TListControlItems::PutObject(Integer Index, TObject* AObject) {
  if (!InWindow()) {
    FSaved->SetObjects(Index, AObject);
    return;
  }
  CheckIndex(Index);
  SendMessage(FControl->Handle(), FMsg.SetData, WPARAM(Index), reinterpret_cast<LPARAM>(AObject));
}

void TListControlItems::Put(Integer Index, const String& S) {
  // Replacing keeps the item's object and, for a list with one selected item, the selection.
  TObject* o = GetObject(Index);
  // The object had to be read before this, as deleting the item drops its data. Replacing the last
  // item works because InsertObject accepts an index equal to the count: with 3 items, deleting
  // index 2 leaves 2, and inserting at 2 appends.
  Delete(Index);
  InsertObject(Index, S, o);
}

Integer TListControlItems::Add(const String& S) { return AddObject(S, nullptr); }

// The window chooses the position and returns it. In a sorted list that need not be the end:
// adding "b" to "a" and "c" gives 1. The object is therefore attached at the returned index, and
// callers should use that index too. A negative result means the item was not stored and raises an
// exception.
Integer TListControlItems::AddObject(const String& S, TObject* AObject) {
  if (!InWindow()) return FSaved->AddObject(S, AObject);
  LRESULT i = SendMessage(FControl->Handle(), FMsg.Add, 0, reinterpret_cast<LPARAM>(S.c_str()));
  if (i < 0) throw EOutOfResources(u"Not enough room for the item");
  // A new item's data starts as zero, so a null object needs no message.
  if (AObject) SendMessage(FControl->Handle(), FMsg.SetData, WPARAM(i), reinterpret_cast<LPARAM>(AObject));
  return Integer(i);
}

void TListControlItems::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

void TListControlItems::InsertObject(Integer Index, const String& S, TObject* AObject) {
  if (!InWindow()) {
    // A sorted string list decides positions itself, so Index is ignored there and the string is
    // added in order.
    if (FSaved->Sorted()) FSaved->AddObject(S, AObject);
    else FSaved->InsertObject(Index, S, AObject);
    return;
  }
  // Unlike CheckIndex this lets Index equal the count, which appends. It also stops -1, which the
  // window message would take as a request to append.
  if (Index < 0 || Index > GetCount()) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  LRESULT i = SendMessage(FControl->Handle(), FMsg.Insert, WPARAM(Index), reinterpret_cast<LPARAM>(S.c_str()));
  if (i < 0) throw EOutOfResources(u"Not enough room for the item");
  if (AObject) SendMessage(FControl->Handle(), FMsg.SetData, WPARAM(i), reinterpret_cast<LPARAM>(AObject));
}

void TListControlItems::Delete(Integer Index) {
  if (!InWindow()) {
    FSaved->Delete(Index);
    return;
  }
  CheckIndex(Index);
  SendMessage(FControl->Handle(), FMsg.Delete, WPARAM(Index), 0);
}

void TListControlItems::Clear() {
  if (!InWindow()) FSaved->Clear();
  else SendMessage(FControl->Handle(), FMsg.Reset, 0, 0);
}

// Compares item by item without regard to case and returns the first match, or -1 when there is
// none. With a window each step fetches the text by messages, so the cost grows with the length of
// the list.
Integer TListControlItems::IndexOf(const String& S) const {
  for (Integer i = 0, n = GetCount(); i < n; ++i)
    if (AnsiCompareText(Get(i), S) == 0) return i;
  return -1;
}

// Painting is switched off in the window while a batch of changes runs. Once it is back on, the
// control is invalidated, because what changed meanwhile was never drawn. Without a window there
// is nothing to hold back.
void TListControlItems::SetUpdateState(bool Updating) {
  if (InWindow()) SendMessage(FControl->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating && InWindow()) FControl->Invalidate();
}

// Called from CreateWnd once the window exists. From then on the public item methods already talk
// to the window, so the strings are read from FSaved directly.
void TListControlItems::MoveToWindow() {
  HWND h = FControl->Handle();
  for (Integer i = 0; i < FSaved->Count(); ++i) {
    String s = FSaved->Strings(i);
    // A sorted window may place the item elsewhere than at i, so the object is attached at the
    // returned position. If the second string sorts first, at is 0 while i is 1.
    LRESULT at = SendMessage(h, FMsg.Add, 0, reinterpret_cast<LPARAM>(s.c_str()));
    if (at >= 0 && FSaved->Objects(i))
      SendMessage(h, FMsg.SetData, WPARAM(at), reinterpret_cast<LPARAM>(FSaved->Objects(i)));
  }
  // From here the window holds the items alone; keeping them here as well would leave a second
  // copy going stale.
  FSaved->Clear();
}

// Must run while the window still exists, which is why DestroyWnd calls it before the inherited
// method. Get and GetObject below read from the window for the same reason.
void TListControlItems::SaveFromWindow() {
  FSaved->Clear();
  if (!InWindow()) return;
  HWND h = FControl->Handle();
  Integer n = Integer(SendMessage(h, FMsg.Count, 0, 0));
  bool sorted = FSaved->Sorted();
  // With sorting off, AddObject appends, so item i of the window becomes item i of the saved list
  // and saved selection indexes still fit.
  FSaved->SetSorted(false);  // already in order
  for (Integer i = 0; i < n; ++i) FSaved->AddObject(Get(i), GetObject(i));
  FSaved->SetSorted(sorted);
}

// ---------------------------------------------------------------------------------------------
// TCustomListBox

namespace {
// Filled in by position, so the order must follow the fields of TMessages, and both tables must
// change together when a field is added or moved.
const TListControlItems::TMessages ListBoxMessages{LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING,
                                                   LB_RESETCONTENT, LB_GETCOUNT,   LB_GETTEXT,
                                                   LB_GETTEXTLEN, LB_GETITEMDATA,  LB_SETITEMDATA};
// The two text messages read entries of the drop-down list, not the text in the edit.
const TListControlItems::TMessages ComboBoxMessages{CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING,
                                                    CB_RESETCONTENT, CB_GETCOUNT,   CB_GETLBTEXT,
                                                    CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA};
}  // namespace

// The item list receives this control while it is still being built, which works because its
// constructor only stores the pointer.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(new TListControlItems(this, ListBoxMessages)), FCanvas(new TCanvas()) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 121;
  FHeight = 97;
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() {
  // The window has to go while this part of the object is alive: saving its state uses FItems, and
  // once this destructor has ended a virtual call no longer reaches this class's DestroyWnd.
  DestroyHandle();
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, u"LISTBOX");
  // LBS_HASSTRINGS makes the window keep the texts even when items are owner-drawn, which Get
  // relies on. LBS_NOTIFY makes it send the selection and double-click codes that CNCommand
  // handles. LBS_NOINTEGRALHEIGHT keeps the given height instead of shrinking to a whole number of
  // items.
  Params.Style |= LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  if (FSorted) Params.Style |= LBS_SORT;
  // Extended selection has an effect only together with multiple selection; a single-select list
  // ignores FExtendedSelect.
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

// The order matters: items come before the selection because the saved indexes refer to them, and
// the top index comes last because selecting an item or moving the caret can scroll the list. The
// saved fields are then reset, as the window now holds that state.
void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = Handle();
  GiveControlId(h);
  SendMessage(h, LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
  FItems->MoveToWindow();
  // LB_SETSEL works only on multi-select lists and LB_SETCURSEL only on single-select ones, so the
  // two forms are restored by different messages.
  if (FMultiSelect) {
    for (Integer i : FSavedSelection) SendMessage(h, LB_SETSEL, 1, i);
    if (FSavedIndex >= 0) SendMessage(h, LB_SETCARETINDEX, WPARAM(FSavedIndex), 0);
  } else if (FSavedIndex >= 0) {
    SendMessage(h, LB_SETCURSEL, WPARAM(FSavedIndex), 0);
  }
  if (FSavedTop > 0) SendMessage(h, LB_SETTOPINDEX, WPARAM(FSavedTop), 0);
  FSavedSelection.clear();
  FSavedIndex = -1;
  FSavedTop = 0;
}

// Every value is read before the inherited call, while ItemIndex, TopIndex and Selected still ask
// the window. In a multi-select list FSavedIndex holds the caret, and the selected items go to
// FSavedSelection.
void TCustomListBox::DestroyWnd() {
  if (HandleAllocated()) {
    FSavedIndex = ItemIndex();
    FSavedTop = TopIndex();
    FSavedSelection.clear();
    if (FMultiSelect)
      for (Integer i = 0, n = Count(); i < n; ++i)
        if (Selected(i)) FSavedSelection.push_back(i);
    FItems->SaveFromWindow();
  }
  TWinControl::DestroyWnd();
}

Integer TCustomListBox::ItemIndex() const {
  auto* self = const_cast<TCustomListBox*>(this);
  // A saved index beyond the items reads as -1 but stays stored. If 5 is set while there are 3
  // items, the answer is -1 until a sixth item is added.
  if (!self->HandleAllocated()) return FSavedIndex < FItems->Count() ? FSavedIndex : -1;
  if (FMultiSelect) {
    if (Count() == 0) return -1;
    // In a multi-select list the index means the item with the caret, which need not be selected.
    return Integer(SendMessage(self->Handle(), LB_GETCARETINDEX, 0, 0));
  }
  return Integer(SendMessage(self->Handle(), LB_GETCURSEL, 0, 0));
}

// Without a window the value is stored unchecked, and ItemIndex judges it against the items when
// read. With a window, a value past the end becomes -1, meaning no selection. These messages cause
// no LBN_SELCHANGE, so setting the index in code does not raise Click.
void TCustomListBox::SetItemIndex(Integer Value) {
  if (!HandleAllocated()) {
    FSavedIndex = Value;
    return;
  }
  if (Value >= Count()) Value = -1;
  if (FMultiSelect) {
    if (Value >= 0) {
      // An index of -1 addresses all items, so everything is deselected first and Value ends up as
      // the only selected item. The caret follows so that ItemIndex returns Value.
      SendMessage(Handle(), LB_SETSEL, 0, -1);
      SendMessage(Handle(), LB_SETSEL, 1, Value);
      SendMessage(Handle(), LB_SETCARETINDEX, WPARAM(Value), 0);
    } else {
      SendMessage(Handle(), LB_SETSEL, 0, -1);
    }
  } else {
    SendMessage(Handle(), LB_SETCURSEL, WPARAM(Value), 0);
  }
}

bool TCustomListBox::Selected(Integer Index) const {
  auto* self = const_cast<TCustomListBox*>(this);
  if (Index < 0 || Index >= Count()) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  if (!self->HandleAllocated()) {
    if (FMultiSelect) return std::find(FSavedSelection.begin(), FSavedSelection.end(), Index) != FSavedSelection.end();
    return FSavedIndex == Index;
  }
  // The message gives a positive number for a selected item, 0 for an unselected one and a
  // negative one on error, so only a positive result counts.
  return SendMessage(self->Handle(), LB_GETSEL, WPARAM(Index), 0) > 0;
}

// In a single-select list, selecting an item replaces the old selection, and deselecting matters
// only for the item that is selected: with item 2 selected, clearing item 1 changes nothing. An
// index outside the list throws in both modes, with or without a window.
void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  if (!FMultiSelect) {
    if (Value) SetItemIndex(Index);
    else if (ItemIndex() == Index) SetItemIndex(-1);
    return;
  }
  if (!HandleAllocated()) {
    auto it = std::find(FSavedSelection.begin(), FSavedSelection.end(), Index);
    // An index is added only if it is not there yet; SelCount returns the size of this vector and
    // so depends on it holding no duplicates.
    if (Value && it == FSavedSelection.end()) FSavedSelection.push_back(Index);
    if (!Value && it != FSavedSelection.end()) FSavedSelection.erase(it);
    return;
  }
  SendMessage(Handle(), LB_SETSEL, Value ? 1 : 0, Index);
}

Integer TCustomListBox::SelCount() const {
  auto* self = const_cast<TCustomListBox*>(this);
  if (!FMultiSelect) return ItemIndex() >= 0 ? 1 : 0;
  if (!self->HandleAllocated()) return Integer(FSavedSelection.size());
  return Integer(SendMessage(self->Handle(), LB_GETSELCOUNT, 0, 0));
}

Integer TCustomListBox::TopIndex() const {
  auto* self = const_cast<TCustomListBox*>(this);
  if (!self->HandleAllocated()) return FSavedTop;
  return Integer(SendMessage(self->Handle(), LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(Integer Value) {
  if (!HandleAllocated()) FSavedTop = std::max(0, Value);
  else if (Value != TopIndex()) SendMessage(Handle(), LB_SETTOPINDEX, WPARAM(Value), 0);
}

// Existing chooses what a point on no item gives: -1 when true, otherwise an insertion position.
// For an empty list that position is 0.
Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  auto* self = const_cast<TCustomListBox*>(this);
  Integer n = Count();
  if (n == 0) return Existing ? -1 : 0;
  // The low word of the result is the item nearest to the point; a nonzero high word says that the
  // point lies outside.
  LRESULT r = SendMessage(self->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(Pos.X, Pos.Y));
  Integer index = LOWORD(r);
  bool outside = HIWORD(r) != 0;
  if (!outside) return index;
  if (Existing) return -1;
  // Below the last item: the position a new item would take.
  TRect last = ItemRect(n - 1);
  // With 3 items and the last one ending at 48, a point at 48 or lower down gives 3, while one
  // that is outside in another direction gives the nearest item.
  return Pos.Y >= last.Bottom ? n : index;
}

// An index equal to the count gives the place after the last item, as high as that item: if the
// last one spans 32 to 48, the answer spans 48 to 64. Other indexes outside the list, and every
// index of an empty list, send no message and return the rectangle as constructed.
TRect TCustomListBox::ItemRect(Integer Index) const {
  auto* self = const_cast<TCustomListBox*>(this);
  TRect r;
  if (Index >= 0 && Index < Count()) {
    SendMessage(self->Handle(), LB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
  } else if (Index == Count() && Index > 0) {
    // Just past the last item.
    SendMessage(self->Handle(), LB_GETITEMRECT, WPARAM(Index - 1), reinterpret_cast<LPARAM>(&r));
    OffsetRect(&r, 0, r.Height());
  }
  return r;
}

// The border is fixed in CreateParams, so the field is set first and the window then rebuilt;
// DestroyWnd and CreateWnd carry the items and selection across. SetExtendedSelect, SetSorted and
// SetStyle follow the same pattern.
void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  RecreateWnd();
}

// Without a window the saved selection is converted directly. Going to multi-select, index 2
// becomes the set {2}, and no index becomes an empty set. Going back with {1, 4}, a caret on 4
// keeps 4, a caret on 3 gives way to 1, the first in the set, and an empty set gives -1.
void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  if (!HandleAllocated()) {
    // The selection moves between the two forms: the selected item of a single-select list is
    // the one selected item of the multi-select list, and back.
    if (Value) FSavedSelection = FSavedIndex >= 0 ? std::vector<Integer>{FSavedIndex} : std::vector<Integer>{};
    else if (!FSavedSelection.empty() && std::find(FSavedSelection.begin(), FSavedSelection.end(), FSavedIndex) == FSavedSelection.end())
      FSavedIndex = FSavedSelection.front();
    else if (FSavedSelection.empty()) FSavedIndex = -1;
    FMultiSelect = Value;
    if (!Value) FSavedSelection.clear();
    return;
  }
  // FMultiSelect must still have its old value here, since DestroyWnd and ItemIndex choose their
  // messages by it. The repeated call then finds no window, takes the branch above and goes no
  // deeper.
  DestroyHandle();  // saves the items and the selection as the old form holds them
  SetMultiSelect(Value);
  UpdateControlState();
}

// A standard list with a window reports the height the window really uses, which may differ from
// the field. In all other cases the answer is FItemHeight, the value CNMeasureItem starts from.
Integer TCustomListBox::ItemHeight() const {
  auto* self = const_cast<TCustomListBox*>(this);
  if (FStyle == lbStandard && self->HandleAllocated()) return Integer(SendMessage(self->Handle(), LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  // Zero and negative heights are ignored without an error, leaving the old height in force.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (HandleAllocated()) SendMessage(Handle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(Value, 0));
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // The items are told before the rebuild, because RecreateWnd moves them through their saved
  // list, while FSorted gives the new window LBS_SORT.
  FItems->SetSorted(Value);
  RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomListBox::ClearSelection() {
  if (FMultiSelect) {
    // Index -1 deselects every item in one message.
    if (HandleAllocated()) SendMessage(Handle(), LB_SETSEL, 0, -1);
    else FSavedSelection.clear();
  } else {
    SetItemIndex(-1);
  }
}

void TCustomListBox::SelectAll() {
  // A single-select list cannot hold more than one selected item, so the call does nothing there.
  if (!FMultiSelect) return;
  for (Integer i = 0, n = Count(); i < n; ++i) SetSelected(i, true);
}

// Runs from the end so that a deletion shifts only items already visited. With 1 and 3 selected, 3
// goes first and 1 still has its index.
void TCustomListBox::DeleteSelected() {
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Selected(i)) FItems->Delete(i);
}

// The CN_ messages are notifications that Windows sent to the parent and that were reflected back
// to the control. They end here; everything else goes to the inherited method.
void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CN_MEASUREITEM: CNMeasureItem(Message); return;
    default: TWinControl::Dispatch(Message);
  }
}

void TCustomListBox::CNCommand(TMessage& Message) {
  // The high word of WParam carries the notification code; codes not listed are ignored.
  switch (Message.WParamHi()) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: break;
  }
}

void TCustomListBox::CNDrawItem(TMessage& Message) {
  ReflectDrawItem(Message, FCanvas.get(), Font(), Brush(),
                  [this](Integer Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
}

void TCustomListBox::CNMeasureItem(TMessage& Message) {
  // Only the variable style asks MeasureItem for each item; otherwise FItemHeight is the answer.
  ReflectMeasureItem(Message, FItemHeight, FStyle == lbOwnerDrawVariable,
                     [this](Integer Index, Integer& Height) { MeasureItem(Index, Height); });
}

// A handler replaces the default drawing altogether. By then FCanvas already has the item's DC and
// the right colours, set by ReflectDrawItem, and a handler can rely on them only during the call.
void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  DrawPlainItem(FCanvas.get(), FItems->Strings(Index), Rect, UseRightToLeftAlignment());
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  // Height arrives holding FItemHeight, so that value stands when there is no handler or the
  // handler does not change it.
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

TListBox::TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(new TListControlItems(this, ComboBoxMessages)), FCanvas(new TCanvas()) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 145;
  FHeight = 25;
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() {
  // As with the list box, the window must go before FItems does and while this class's DestroyWnd
  // can still be reached.
  DestroyHandle();
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, u"COMBOBOX");
  // Indexed by FStyle, so the entries must stay in the order of TComboBoxStyle. Both owner-drawn
  // entries build on CBS_DROPDOWNLIST and so have no edit to type in.
  static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | styles[FStyle];
  if (FSorted) Params.Style |= CBS_SORT;
}

// The text is copied before the window is created, so nothing that happens to FText during
// creation can alter what is restored. The items must be in place before a selection is made, by
// index or by text.
void TCustomComboBox::CreateWnd() {
  String text = FText;
  TWinControl::CreateWnd();
  HWND h = Handle();
  GiveControlId(h);
  SendMessage(h, CB_SETMINVISIBLE, WPARAM(FDropDownCount), 0);
  // Index 0 sets the height of the list's items; the selection field, which has index -1, is left
  // alone.
  SendMessage(h, CB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
  if (FMaxLength > 0) SendMessage(h, CB_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FListWidth > 0) SendMessage(h, CB_SETDROPPEDWIDTH, WPARAM(FListWidth), 0);
  FItems->MoveToWindow();
  Integer index = FSavedIndex;
  FSavedIndex = -1;
  // A saved index that fits the items wins over the text. Otherwise a style with an edit gets its
  // text back, and a style without one selects the item equal to the text, if there is one.
  if (index >= 0 && index < FItems->Count()) {
    SendMessage(h, CB_SETCURSEL, WPARAM(index), 0);
  } else if (FStyle == csDropDown || FStyle == csSimple) {
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  } else if (!text.empty()) {
    // A list without an edit shows only its items: the text picks one.
    Integer i = FItems->IndexOf(text);
    if (i >= 0) SendMessage(h, CB_SETCURSEL, WPARAM(i), 0);
  }
}

void TCustomComboBox::DestroyWnd() {
  if (HandleAllocated()) {
    // The index is taken while the window can still answer; the inherited call below ends that.
    FSavedIndex = ItemIndex();
    FItems->SaveFromWindow();
  }
  TWinControl::DestroyWnd();
}

String TCustomComboBox::GetText() const {
  auto* self = const_cast<TCustomComboBox*>(this);
  if (self->HandleAllocated()) return TWinControl::GetText();
  // Without a window, a list without an edit shows its selected item.
  if ((FStyle != csDropDown && FStyle != csSimple) && FSavedIndex >= 0 && FSavedIndex < FItems->Count())
    return FItems->Strings(FSavedIndex);
  // Reached by the styles with an edit, and by the others when the saved index matches no item.
  return TWinControl::GetText();
}

Integer TCustomComboBox::ItemIndex() const {
  auto* self = const_cast<TCustomComboBox*>(this);
  if (!self->HandleAllocated()) return FSavedIndex < FItems->Count() ? FSavedIndex : -1;
  return Integer(SendMessage(self->Handle(), CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(Integer Value) {
  if (!HandleAllocated()) {
    FSavedIndex = Value;
    // The window's edit shows the chosen item (nothing for no item); until the window exists
    // the text says the same.
    if (FStyle == csDropDown || FStyle == csSimple)
      SetText(Value >= 0 && Value < FItems->Count() ? FItems->Strings(Value) : String());
    return;
  }
  // An unchanged index sends nothing. CB_SETCURSEL itself causes no CBN_SELCHANGE, so neither
  // Click nor Select runs for a change made in code.
  if (ItemIndex() == Value) return;
  SendMessage(Handle(), CB_SETCURSEL, WPARAM(Value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  // At least one row is shown, so 0 and negative values become 1. The field also serves a window
  // created later.
  FDropDownCount = std::max(1, Value);
  if (HandleAllocated()) SendMessage(Handle(), CB_SETMINVISIBLE, WPARAM(FDropDownCount), 0);
}

bool TCustomComboBox::DroppedDown() const {
  auto* self = const_cast<TCustomComboBox*>(this);
  // Without a window nothing can be dropped down, so the answer is false and no message is sent.
  return self->HandleAllocated() && SendMessage(self->Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value) { SendMessage(Handle(), CB_SHOWDROPDOWN, Value ? 1 : 0, 0); }

Integer TCustomComboBox::ItemHeight() const { return FItemHeight; }

void TCustomComboBox::SetItemHeight(Integer Value) {
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (HandleAllocated()) SendMessage(Handle(), CB_SETITEMHEIGHT, 0, MAKELPARAM(Value, 0));
}

// Zero means no limit of the control's own, and negative values count as zero. CreateWnd can skip
// the message for 0 because a new window has no such limit yet; here it must be sent, to lift one
// set earlier.
void TCustomComboBox::SetMaxLength(Integer Value) {
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessage(Handle(), CB_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TCustomComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SetSorted(Value);
  RecreateWnd();
}

// This is a minimum: the dropped list is never narrower than the control, so 0 makes it as wide as
// the control.
void TCustomComboBox::SetListWidth(Integer Value) {
  FListWidth = std::max(0, Value);
  if (HandleAllocated()) SendMessage(Handle(), CB_SETDROPPEDWIDTH, WPARAM(FListWidth), 0);
}

Integer TCustomComboBox::SelStart() const {
  // Both positions start at 0, so they read as an empty selection if the message fills in nothing.
  DWORD start = 0, end = 0;
  SendMessage(const_cast<TCustomComboBox*>(this)->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
              reinterpret_cast<LPARAM>(&end));
  return Integer(start);
}

void TCustomComboBox::SetSelStart(Integer Value) {
  // Equal start and end positions leave only a caret, so moving the start also drops the current
  // selection.
  SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(Value, Value));
}

Integer TCustomComboBox::SelLength() const {
  DWORD start = 0, end = 0;
  SendMessage(const_cast<TCustomComboBox*>(this)->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
              reinterpret_cast<LPARAM>(&end));
  return Integer(end) - Integer(start);
}

// Keeps the start and moves the end: with the start at 3, a length of 4 selects positions 3 to 7.
void TCustomComboBox::SetSelLength(Integer Value) {
  Integer s = SelStart();
  SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(s, s + Value));
}

// The text and the positions come from separate calls, so the range is fitted to the text before
// cutting. With 5 characters, a start of 3 and a length of 4, the length is reduced to 2.
String TCustomComboBox::SelText() const {
  String t = Text();
  Integer s = std::clamp(SelStart(), 0, Integer(t.size()));
  Integer l = std::clamp(SelLength(), 0, Integer(t.size()) - s);
  return t.substr(size_t(s), size_t(l));
}

// An end position of -1 extends the selection to the end of the text.
void TCustomComboBox::SelectAll() { SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }

void TCustomComboBox::Clear() {
  FItems->Clear();
  SetText(String());
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// OnSelect takes the place of OnChange when a user picks an item: Change runs only if OnSelect has
// no handler. Typing in the edit reaches Change directly through CNCommand.
void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CN_MEASUREITEM: CNMeasureItem(Message); return;
    default: TWinControl::Dispatch(Message);
  }
}

void TCustomComboBox::CNCommand(TMessage& Message) {
  switch (Message.WParamHi()) {
    case CBN_SELCHANGE:
      // Click runs before Select, so an OnClick handler sees the new choice ahead of OnSelect or
      // OnChange.
      Click();
      Select();
      break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
  }
}

void TCustomComboBox::CNDrawItem(TMessage& Message) {
  ReflectDrawItem(Message, FCanvas.get(), Font(), Brush(),
                  [this](Integer Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
}

void TCustomComboBox::CNMeasureItem(TMessage& Message) {
  // As in the list box, only the variable style lets MeasureItem change the height; the other
  // styles answer with FItemHeight.
  ReflectMeasureItem(Message, FItemHeight, FStyle == csOwnerDrawVariable,
                     [this](Integer Index, Integer& Height) { MeasureItem(Index, Height); });
}

// Without a handler the item's text is drawn in the colours that ReflectDrawItem has put on
// FCanvas.
void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  DrawPlainItem(FCanvas.get(), FItems->Strings(Index), Rect, UseRightToLeftAlignment());
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

TComboBox::TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {
// Holds the classes in one place so that registering and unregistering cover the same set. The
// list is static, and so is the array behind it, which makes the returned reference valid after
// the call.
const std::initializer_list<TClass>& ListClasses() {
  static const std::initializer_list<TClass> classes = {TCustomListBox::StaticClass(), TListBox::StaticClass(),
                                                        TCustomComboBox::StaticClass(), TComboBox::StaticClass()};
  return classes;
}
}  // namespace

// Properties are published only for TListBox and TComboBox; their TCustom bases are registered
// without any here. The defaults for Color and TabStop repeat what the constructors set, so the
// two places must be changed together.
void InitListControls() {
  RegisterListWindowClasses();
  RegisterClassProps<TListBox>([](TPropRegistrar<TListBox>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    r.Property(u"BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled});
    r.Property(u"ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(true);
    PublishControlProps(r, {cpFont});
    r.Property(u"IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight).Default(false);
    r.Property(u"ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight).Default(16);
    r.Property(u"Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
    r.Property(u"MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    PublishControlProps(r, {cpParentBiDiMode});
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint});
    r.Property(u"Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
    r.Property(u"Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible, cpOnClick, cpOnContextPopup, cpOnDblClick});
    // The event is a data member, so the same member pointer serves for both reading and writing
    // it.
    r.Property(u"OnDrawItem", &TCustomListBox::OnDrawItem, &TCustomListBox::OnDrawItem);
    PublishControlProps(r, {cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
    r.Property(u"OnMeasureItem", &TCustomListBox::OnMeasureItem, &TCustomListBox::OnMeasureItem);
    PublishControlProps(r, {cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp,
                            cpOnMouseWheel});
  });
  RegisterClassProps<TComboBox>([](TPropRegistrar<TComboBox>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    r.Property(u"Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered});
    r.Property(u"DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
    PublishControlProps(r, {cpEnabled, cpFont});
    r.Property(u"ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight).Default(16);
    r.Property(u"MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
    PublishControlProps(r, {cpParentBiDiMode});
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint});
    r.Property(u"Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpText, cpVisible});
    // The items before the index that picks one of them.
    r.Property(u"Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
    r.Property(u"ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
    r.Property(u"OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange);
    PublishControlProps(r, {cpOnClick});
    r.Property(u"OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp);
    PublishControlProps(r, {cpOnContextPopup, cpOnDblClick});
    r.Property(u"OnDrawItem", &TCustomComboBox::OnDrawItem, &TCustomComboBox::OnDrawItem);
    r.Property(u"OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown);
    PublishControlProps(r, {cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
    r.Property(u"OnMeasureItem", &TCustomComboBox::OnMeasureItem, &TCustomComboBox::OnMeasureItem);
    r.Property(u"OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::OnSelect);
  });
  RegisterClasses(ListClasses());
}

void DoneListControls() {
  // Goes through the same list that InitListControls registered, so a class added to ListClasses
  // is handled at both ends.
  for (TClass c : ListClasses()) UnRegisterClass(c);
}
