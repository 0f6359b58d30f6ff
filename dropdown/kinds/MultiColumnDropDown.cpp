/*
 * Ties an edit to rows of several columns: the cell of the selected row in FLookupColumn is the
 * edit's text. Typing in the edit is completed from a cached list of those cells, while typing in
 * the open popup moves the grid's row and the edit follows. Nearly all selections end in
 * SetItemIndex, which sets index and text together; typed completions set FItemIndex directly to
 * keep control of the text. The cache is only marked stale when rows or the lookup column change,
 * so each search goes through EnsureLookupItems first. Grid row 0 is the header, hence row = index
 * + 1 throughout.
 */
#include "dropdown/kinds/MultiColumnDropDown.h"

#include <algorithm>
#include <cmath>

#include "dropdown/edit/DropDownUnits.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

using MultiColumn::TAdvColGrid;
using MultiColumn::TDropDownColumns;
using MultiColumn::TDropDownItem;
using MultiColumn::TDropDownItems;

TESSOR_IMPLEMENT_CLASS(TAdvMultiColumnDropDown, TAdvCustomDropDown)

TAdvMultiColumnDropDown::TAdvMultiColumnDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FItems(std::make_unique<TDropDownItems>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  // Any change of the rows makes the lookup list stale; it is rebuilt when next used.
  FItems->OnContentChanged = [this] { FLookupStale = true; };
  DropDownColor = TColor(0xFFFFFF);
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetSelectionColorStyle(scOffice2007);
  // At design time the constructor makes no popup, so the grid may be null; the methods that use
  // it check for that.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

// The grid is owned as a component and is freed only after this body, by the base. Its links and
// handlers back to this object are cut here, so that nothing it does on its way out reaches
// members already destroyed.
TAdvMultiColumnDropDown::~TAdvMultiColumnDropDown() {
  FItems->OnContentChanged = nullptr;
  if (FAdvColGrid) {
    FAdvColGrid->SetDropDown(nullptr);
    FAdvColGrid->OnSelect = nullptr;
    FAdvColGrid->OnSelectCell = nullptr;
  }
}

void TAdvMultiColumnDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomDropDown::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAdvColGrid) FAdvColGrid = nullptr;
}

// Builds the list once the streamed items and lookup column are all in, rather than after each of
// them.
void TAdvMultiColumnDropDown::Loaded() {
  TAdvCustomDropDown::Loaded();
  UpdateLookupItems();
}

void TAdvMultiColumnDropDown::Assign(TPersistent* Source) {
  TAdvCustomDropDown::Assign(Source);
  auto* s = dynamic_cast<TAdvMultiColumnDropDown*>(Source);
  // Any other kind of source has given all it can through the base.
  if (!s) return;
  CaseSensitive = s->CaseSensitive, DropDownAutoWidth = s->DropDownAutoWidth;
  DropDownRowHeight = s->DropDownRowHeight, LineColor = s->LineColor, FixedLineColor = s->FixedLineColor;
  ColumnSizing = s->ColumnSizing, ColumnSizeWithDropDown = s->ColumnSizeWithDropDown;
  FColumns->Assign(s->FColumns.get());
  HeaderColor = s->HeaderColor, HeaderColorTo = s->HeaderColorTo, HeaderHeight = s->HeaderHeight;
  FHeaderFont->Assign(s->FHeaderFont.get());
  SetLookupColumn(s->FLookupColumn);
  SelectionTextColor = s->SelectionTextColor;
  FItems->Assign(s->FItems.get());
  // The index only: the text stays as it is.
  FItemIndex = s->FItemIndex < FItems->Count() ? s->FItemIndex : -1;
}

// ---- Items, the selection and the lookup list ----------------------------------------------

void TAdvMultiColumnDropDown::SetItemIndex(Integer Value) {
  // An index past the end is ignored, keeping the selection, while anything below -1 becomes -1.
  // With 5 items, 5 changes nothing and -7 clears the selection and the text. OnSelect is not
  // raised here; GridSelect does that for a pick in the popup.
  if (Value >= FItems->Count()) return;
  FItemIndex = std::max(Value, -1);
  if (FItemIndex >= 0 && FLookupColumn >= 0) SetText(FItems->Item(FItemIndex)->Cell(FLookupColumn));
  else SetText(String());
  // A text set here is a change of the value like a typed one (setting a text alone would count
  // it unchanged, so a completed entry would not be marked).
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading) && FWorkMode)
    SetIsModified(!Text().empty());
}

// Leaves the text shown as it is; the new column takes effect with the next selection or search.
void TAdvMultiColumnDropDown::SetLookupColumn(Integer Value) {
  if (Value == FLookupColumn) return;
  FLookupColumn = Value;
  FLookupStale = true;
}

// Asks the items themselves, not the cached list, so it needs no rebuild.
Integer TAdvMultiColumnDropDown::GetItemIndex(const String& Value) {
  if (FLookupColumn < 0) return -1;
  return FItems->IndexInColumn(FLookupColumn, Value);
}

namespace {

// Whether Text has a letter that upper-casing changes. Most texts (Persian, digits, capitals)
// have none: their key is the text itself, which keeps a rebuild over many items quick.
bool ChangesCase(const String& Text) {
  for (Char c : Text) {
    // Capitals, digits and ASCII signs are passed over, so "AB-12" gives false while "Ab" stops at
    // the b with true.
    if (c < u'a' || (c > u'z' && c < 0x80)) continue;
    if (c <= u'z') return true;
    // The ranges are Arabic script, general punctuation (which holds the zero-width joiners) and
    // the presentation forms. Any other character beyond ASCII counts as changing, even a capital
    // such as É: that costs one needless upper-casing but never gives a wrong key.
    const bool caseless = (c >= 0x0600 && c <= 0x06FF) || (c >= 0x2000 && c <= 0x206F) || (c >= 0xFB50 && c <= 0xFEFF);
    if (!caseless) return true;
  }
  return false;
}

String LookupKey(const String& Text) { return ChangesCase(Text) ? AnsiUpperCase(Text) : Text; }

}  // namespace

// Fills lists that run parallel to FItems, so a position found in any of them is an item index.
// FLookupItems has the cells as written, for display and searches with case. FLookupKeys has an
// upper-cased key only where FKeyDiffers is set: "Ali" stores "ALI", while "1403" leaves its key
// empty and LookupKeyAt has to supply the cell itself.
void TAdvMultiColumnDropDown::UpdateLookupItems() {
  FLookupItems.clear();
  FLookupKeys.clear();
  FKeyDiffers.clear();
  FKeyBlock.Clear();
  // Cleared before the early return, so that an empty list counts as up to date and is not rebuilt
  // at each search.
  FLookupStale = false;
  if (FLookupColumn < 0 || FItems->Count() == 0) return;
  const Integer n = FItems->Count();
  FLookupItems.reserve(size_t(n));
  FLookupKeys.resize(size_t(n));
  FKeyDiffers.resize(size_t(n));
  for (Integer i = 0; i < n; ++i) {
    FLookupItems.push_back(FItems->Item(i)->Cell(FLookupColumn));
    if (!ChangesCase(FLookupItems.back())) continue;
    FKeyDiffers[size_t(i)] = true;
    FLookupKeys[size_t(i)] = AnsiUpperCase(FLookupItems.back());
  }
  FKeyBlock.Reserve(size_t(n));
  // The keys are in upper case already, so the character mapping hands each one back unchanged.
  // They are added in item order, after the loop above has completed all of them.
  for (size_t i = 0; i < size_t(n); ++i) FKeyBlock.Add(LookupKeyAt(i), [](Char c) { return c; });
  FKeyBlock.End();
}

void TAdvMultiColumnDropDown::EnsureLookupItems() {
  if (FLookupStale) UpdateLookupItems();
}

// Compares whole texts without regard to case, whatever CaseSensitive and MatchCase say. Of equal
// entries the first wins, and -1 means none.
Integer TAdvMultiColumnDropDown::LookupIndexOf(const String& Text) {
  EnsureLookupItems();
  const String key = LookupKey(Text);
  for (size_t i = 0; i < FLookupItems.size(); ++i)
    if (LookupKeyAt(i) == key) return Integer(i);
  return -1;
}

// Finds the first item that begins with Key, or -1. Without WithCase the caller must pass a key
// made by LookupKey, as it is compared with upper-cased keys: "AL" finds index 1 in "Babak",
// "Ali", "Alireza", but "al" would find nothing.
Integer TAdvMultiColumnDropDown::FirstStartingWith(const String& Key, bool WithCase) {
  EnsureLookupItems();
  // An empty key would match every item: nothing was typed to look up.
  if (Key.empty()) return -1;
  return FKeyBlock.Find(Key, WithCase, [&](size_t From) {
    // The key block answers only when it holds as many entries as the list; otherwise, and for
    // searches with case, the loop below compares item by item.
    if (!WithCase && FKeyBlock.Holds(FLookupItems.size())) return FKeyBlock.FirstFrom(Key, From);
    for (size_t i = From; i < FLookupItems.size(); ++i) {
      const String& s = WithCase ? FLookupItems[i] : LookupKeyAt(i);
      if (s.starts_with(Key)) return Integer(i);
    }
    return Integer(-1);
  });
}

// Serves typing in the open popup, which goes by CaseSensitive; completion in the edit goes by
// MatchCase and calls FirstStartingWith itself.
Integer TAdvMultiColumnDropDown::FindLookup(const String& Text) {
  if (!FAdvColGrid) return -1;
  return FirstStartingWith(CaseSensitive ? Text : LookupKey(Text), CaseSensitive);
}

// Shows Text with everything from SelFrom on selected: "Alireza" with 2 selects the 5 characters
// "ireza", which the next typed character replaces. FCompleting is set meanwhile, so that
// ValueChanged does not take this text for typing and complete it again. SelFrom is clamped, so
// one beyond the end just puts the caret there.
void TAdvMultiColumnDropDown::ShowText(const String& Text, Integer SelFrom) {
  TRestoreValue<bool> completing(FCompleting, true);
  TTypedValue& v = SyncedValue();
  v.SetEditText(Text);
  SelFrom = std::clamp<Integer>(SelFrom, 0, Integer(Text.size()));
  v.SetSel(SelFrom, Integer(Text.size()) - SelFrom);
  ShowValue();
}

// ---- Navigation ----------------------------------------------------------------------------

void TAdvMultiColumnDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TAdvMultiColumnDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

void TAdvMultiColumnDropDown::SelectNext() {
  if (FItems->Count() == 0) return;
  // With nothing selected the first step in either direction lands on the first item. At the last
  // item nothing is set, so the text is left alone.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex < FItems->Count() - 1) SetItemIndex(FItemIndex + 1);
}

void TAdvMultiColumnDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TAdvMultiColumnDropDown::SelectNextPage() {
  if (FItems->Count() == 0) return;
  // A page is 10 items, cut off at the end: from index 3 of 8 items it goes to min(13, 7) = 7.
  SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, FItems->Count() - 1));
}

void TAdvMultiColumnDropDown::SelectPreviousPage() {
  if (FItems->Count() == 0) return;
  // Also covers no selection: -1 - 10 is negative, so the first item is taken.
  SetItemIndex(FItemIndex - 10 >= 0 ? FItemIndex - 10 : 0);
}

// ---- Keys in the edit ----------------------------------------------------------------------

void TAdvMultiColumnDropDown::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_KEYDOWN) return TAdvCustomDropDown::Dispatch(Message);
  // The base handles the key first, and the selection moves after it. With Alt down the selection
  // stays put.
  TAdvCustomDropDown::Dispatch(Message);
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  switch (Word(Message.WParam)) {
    case VK_PRIOR: SelectPreviousPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_END:
      // In an editable field Home and End belong to the caret, so they pick an item only when the
      // editor is off.
      if (!EditorEnabled()) SelectLast();
      break;
    case VK_HOME:
      if (!EditorEnabled()) SelectFirst();
      break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    default: break;
  }
}

// FWorkMode tells ValueChanged whether the coming change may be completed. The deleting keys and
// Esc turn it off, since otherwise Backspace in "Ali" would leave "Al" and have the "i" put
// straight back. It has to be set before the base handles the key.
void TAdvMultiColumnDropDown::KeyDown(Word& Key, TShiftState Shift) {
  EnsureLookupItems();
  if (FLookupColumn < 0 || FItems->Count() == 0) return TAdvCustomDropDown::KeyDown(Key, Shift);
  // Kept because Key may be zeroed below, while the check for Esc after the base call needs the
  // original.
  const Word key = Key;
  switch (key) {
    case VK_BACK:
    case VK_ESCAPE:
    case VK_DELETE: FWorkMode = false; break;
    case VK_RETURN: {
      const Integer i = LookupIndexOf(Text());
      // A text that matches no item is left as typed.
      if (i >= 0) SetItemIndex(i);
      // The edit's key handling posts the Tab.
      if (ReturnIsTab) Key = 0;
      break;
    }
    default: FWorkMode = true; break;
  }
  TAdvCustomDropDown::KeyDown(Key, Shift);
  // Brings the index in line with the text left after the base handled Esc. Without a matching
  // item the index becomes -1, which also empties the text.
  if (key == VK_ESCAPE) SetItemIndex(LookupIndexOf(Text()));
}

void TAdvMultiColumnDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  // Before the first key, which should not wait for it.
  EnsureLookupItems();
}

void TAdvMultiColumnDropDown::KeyPress(Char& Key) {
  // Enter stands for Tab here, so its character is dropped before the base sees it.
  if (Key == 13 && ReturnIsTab) {
    Key = 0;
    return;
  }
  TAdvCustomDropDown::KeyPress(Key);
}

// Finishes a completion that ValueChanged began. While the key was down the typed letters were
// kept, so "al" showed as "alireza"; now SetItemIndex puts in the item's own "Alireza", and
// ShowText selects the tail again from FItemSel, here 2.
void TAdvMultiColumnDropDown::KeyUp(Word& Key, TShiftState Shift) {
  if (!(Key == VK_RETURN && ReturnIsTab)) TAdvCustomDropDown::KeyUp(Key, Shift);
  if (!FItemChange) return;
  FItemChange = false;
  SetItemIndex(FItemIdx);
  const String text = Text();
  ShowText(text, FItemSel);
}

// Completes what is typed in the edit. Only the text before the caret is looked up, so a tail
// selected by an earlier completion takes no part. Typing "al" with "Alireza" in the list gives
// the tail "ireza", shown as "alireza" with those 5 characters selected. Changes made by ShowText,
// or by keys that turned FWorkMode off, are not completed.
void TAdvMultiColumnDropDown::ValueChanged() {
  TAdvCustomDropDown::ValueChanged();
  FItemChange = false;
  if (ComponentState().Contains(csDesigning) || !FWorkMode || FCompleting) return;
  SetIsModified(!Text().empty());
  EnsureLookupItems();
  if (FLookupItems.empty()) return;
  TTypedValue& v = SyncedValue();
  const String text = v.EditText();
  const size_t caret = size_t(std::clamp<Integer>(v.SelStart(), 0, Integer(text.size())));
  const String typed = text.substr(0, caret);
  const Integer i = FirstStartingWith(MatchCase ? typed : LookupKey(typed), MatchCase);
  if (i >= 0) {
    // The typed head stays as typed; the item's tail is added and selected.
    const String& entry = FLookupItems[size_t(i)];
    // The length of the typed head is where the tail starts; at most 255 characters of it are
    // added.
    const String tail = entry.substr(typed.size(), 255);
    // Set directly, since SetItemIndex would replace the typed letters at once; KeyUp calls it
    // later with FItemIdx.
    FItemIndex = FItemIdx = i;
    FItemSel = Integer(typed.size());
    FItemChange = true;
    ShowText(typed + tail, FItemSel);
  } else if (!typed.empty()) {
    // Without a match only the typed head is shown, with the caret at its end, and the index stays
    // as it was.
    ShowText(typed, Integer(typed.size()));
  }
}

// ---- The popup -----------------------------------------------------------------------------

void TAdvMultiColumnDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  if (!DropDownForm() || FAdvColGrid) return;
  FAdvColGrid = new TAdvColGrid(this);
  FAdvColGrid->FreeNotification(this);
  FAdvColGrid->SetParent(DropDownForm());
  FAdvColGrid->SetDropDown(this);
  FAdvColGrid->SetBounds(0, 0, FAdvColGrid->Width(), 180);
  FAdvColGrid->SetColor(DropDownColor);
  FAdvColGrid->SetDoubleBuffered(true);
  // The open popup's keys go to the grid, which hands them on to the edit.
  SetFocusControl(FAdvColGrid);
}

void TAdvMultiColumnDropDown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  if (!FAdvColGrid) return;
  // Losing the activation closes the popup keeping the highlighted row.
  DropDownForm()->CancelOnDeActivate = false;
  // Loading the grid and setting its row may raise OnSelectCell; while this is set GridSelectCell
  // ignores it, so opening does not alter the value. DoShowDropDown clears it.
  FShowing = true;
  TAdvColGrid* g = FAdvColGrid;
  g->LoadFromDropDown(this);
  TGridOptions o = g->Options();
  o.Include(goThumbTracking);
  g->SetOptions(o);
  g->SetColor(DropDownColor);
  g->OnSelectCell = [this](TObject*, Integer, Integer ARow, bool&) { GridSelectCell(ARow); };
  g->OnSelect = [this](TObject*) { GridSelect(); };
  // With nothing selected -1 + 1 would be the header row, so the row is raised to the first one
  // below the fixed rows.
  if (g->RowCount() > 1) g->SetRow(std::max(FItemIndex + 1, g->FixedRows()));
  // DoHideDropDown returns to this index on a cancel, as moves in the open grid change the value
  // right away.
  FOldItemIndex = FItemIndex;
  FLookupEntry.clear();
  // Built while opening, so that the first typed key is answered as quickly as the others.
  EnsureLookupItems();
}

void TAdvMultiColumnDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  // The opening set FShowing: moves of the grid until it shows change no index.
  TScopeExit shown([this] { FShowing = false; });
  if (FAdvColGrid && DroppedDown()) {
    TAdvColGrid* g = FAdvColGrid;
    SizeColumnsToDropDown();
    if (g->RowCount() > 1) {
      // With nothing selected the first row is highlighted, but the index stays -1 because
      // FShowing still holds.
      const Integer row = FItemIndex < 0 ? 1 : FItemIndex + 1;
      g->SetRow(row);
      const Integer visible = g->VisibleRowCount();
      // Scrolls only when the row is out of view, and makes it the last visible one where it can:
      // row 15 with 8 visible rows gives top row 8, showing 8 to 15. Row 3 would give -4, so 1 is
      // used and the header is never scrolled to.
      if (row < g->TopRow() || row >= g->TopRow() + visible) g->SetTopRow(std::max(row - visible + 1, 1));
    }
  }
}

void TAdvMultiColumnDropDown::PlaceDropDownControl() {
  // Until the grid is the popup's control, it is made so and the base is not called.
  if (FAdvColGrid && Control() != FAdvColGrid) return SetControl(FAdvColGrid);
  TAdvCustomDropDown::PlaceDropDownControl();
}

void TAdvMultiColumnDropDown::ComputeDropDownSize() {
  TAdvCustomDropDown::ComputeDropDownSize();
  if (!DropDownAutoWidth || !DropDownForm() || !FAdvColGrid) return;
  // The alignment is released while the width is set, as an aligned grid would take its width from
  // the form. The form is then made wide enough for the columns and both borders, 300 and a border
  // of 1 giving 302, and alClient lets the grid fill it again.
  FAdvColGrid->SetAlign(alNone);
  FAdvColGrid->SetWidth(FAdvColGrid->ContentWidth());
  TDropDownForm* f = DropDownForm();
  f->SetBounds(f->Left(), f->Top(), FAdvColGrid->Width() + 2 * DropDownBorderWidth, f->Height());
  FAdvColGrid->SetAlign(alClient);
}

void TAdvMultiColumnDropDown::DropDownFormSizing() {
  TAdvCustomDropDown::DropDownFormSizing();
  SizeColumnsToDropDown();
}

void TAdvMultiColumnDropDown::DoHideDropDown(bool Cancelled) {
  // A popup that is not showing has no row to take over or undo, so the index must stay untouched.
  if (!DropDownForm() || !DropDownForm()->Visible()) return TAdvCustomDropDown::DoHideDropDown(Cancelled);
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  // Undoes the moves made in the open grid, along with any text typed there. Without a cancel the
  // row counts only when the grid confirms it; otherwise the present index stands.
  if (Cancelled) SetItemIndex(FOldItemIndex);
  else if (FAdvColGrid && FAdvColGrid->ConfirmSelection() && FItems->Count() > 0)
    SetItemIndex(FAdvColGrid->Row() - 1);
  FOldItemIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::DoWheelDown() {
  TAdvCustomDropDown::DoWheelDown();
  SelectNext();
}

void TAdvMultiColumnDropDown::DoWheelUp() {
  TAdvCustomDropDown::DoWheelUp();
  SelectPrevious();
}

// Scales the columns in proportion to their set widths so that they fill the popup. The configured
// widths in FColumns are only read, so repeated resizing does not add up rounding errors.
void TAdvMultiColumnDropDown::SizeColumnsToDropDown() {
  if (!ColumnSizeWithDropDown || !FAdvColGrid || !DropDownForm()) return;
  TAdvColGrid* g = FAdvColGrid;
  g->SetScrollBars(ssVertical);
  if (FColumns->Count() == 0) return;
  // Starting at 1 keeps the divisor from being zero when all widths are 0.
  Integer total = 1;
  for (Integer i = 0; i < FColumns->Count(); ++i) total += FColumns->Item(i)->Width;
  Integer avail = DropDownForm()->Width();
  // When not all rows fit, a vertical scroll bar takes its part of the width.
  if (g->VisibleRowCount() + g->FixedRows() < g->RowCount()) avail -= GetSystemMetrics(SM_CXVSCROLL);
  const double f = double(avail) / double(total);
  double carry = 0;
  for (Integer i = 0; i < g->ColCount() && i < FColumns->Count(); ++i) {
    const double exact = f * FColumns->Item(i)->Width;
    Integer w = Integer(std::nearbyint(exact));  // halves to even
    // Collects what rounding cut off and gives it back as a whole pixel once it exceeds 1. Three
    // columns of exactly 33.4 become 33, 33 and 34: the carry goes 0.4, 0.8, 1.2, and 0.2 is left.
    // A negative carry takes no pixel away.
    carry += exact - w;
    if (carry > 1) {
      carry -= 1;
      ++w;
    }
    g->SetColWidths(i, w);
  }
}

// ---- Keys in the popup ---------------------------------------------------------------------

void TAdvMultiColumnDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // These keys move the grid's row, and GridSelectCell then updates the value; handing them to the
  // base as well could act on them twice. With Alt they go to the base.
  const bool gridKey = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
  if (gridKey && !Shift.Contains(ssAlt)) return;
  // Enter reaches the edit too: with ReturnIsTab its Tab comes after the grid picked the row.
  TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvMultiColumnDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  const bool gridKey = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
  if (gridKey && !Shift.Contains(ssAlt)) return;
  TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}

void TAdvMultiColumnDropDown::DropDownControlKeyPress(Char& Key) {
  LookupChar(Key);
  // The character is used up by the search, whether or not it found an item.
  Key = 0;
}

// Searches by the characters typed so far in FLookupEntry and returns the item's index, or -1 when
// the row was not moved.
Integer TAdvMultiColumnDropDown::LookupChar(Char C) {
  // Enter and Esc close the popup; the typed character itself is looked up, so punctuation,
  // keypad digits and Persian letters find their items.
  if (C == 13 || C == 27 || !FAdvColGrid || FAdvColGrid->Options().Contains(goEditing)) {
    FLookupEntry.clear();
    return -1;
  }
  if (C == 8) {
    TTypedValue& v = SyncedValue();
    // Backspace first removes a selected tail, then shortens the search. After "Al" found "Ali",
    // one press removes the selected "i" and leaves "Al"; the next takes the "l" from FLookupEntry
    // and shows "A". Neither press searches or moves the row.
    if (v.SelLength() == 0) {
      if (!FLookupEntry.empty()) FLookupEntry.pop_back();
      ShowText(FLookupEntry, Integer(FLookupEntry.size()));
    } else {
      String text = v.EditText();
      const size_t from = size_t(std::clamp<Integer>(v.SelStart(), 0, Integer(text.size())));
      text.erase(from, size_t(v.SelLength()));
      ShowText(text, Integer(text.size()));
    }
    return -1;
  }
  if (C < 32) return -1;
  FLookupEntry += C;
  Integer a = FindLookup(FLookupEntry);
  if (a < 0) {
    // When the longer entry finds nothing, the new character starts a fresh search: "al" then "b"
    // fails as "alb" but goes to "Babak" as "b". If that fails too, the entry is dropped and the
    // row stays.
    a = FindLookup(String(1, C));
    if (a < 0) {
      FLookupEntry.clear();
      return -1;
    }
    FLookupEntry = String(1, C);
  }
  // The grid follows first: its row change sets the index, the typed head is selected after.
  TAdvColGrid* g = FAdvColGrid;
  const Integer row = a + 1;
  if (row < g->TopRow() || row > g->TopRow() + g->VisibleRowCount()) g->SetTopRow(row);
  g->SetRow(row);
  g->SetCol(0);
  // Set here as well, because GridSelectCell passes over the row change during a mouse wheel
  // selection.
  FItemIndex = a;
  ShowText(FLookupItems[size_t(a)], Integer(FLookupEntry.size()));
  return a;
}

void TAdvMultiColumnDropDown::GridSelectCell(Integer ARow) {
  // Rows passed while scrolling by wheel or while the popup is opening are not choices of the
  // user.
  if (!FAdvColGrid || FAdvColGrid->MouseWheelSelection() || FShowing) return;
  SetItemIndex(ARow - 1);
}

// Takes the confirmed row, closes the popup as accepted and only then raises OnSelect, so the
// handler finds the new value with the closing already requested.
void TAdvMultiColumnDropDown::GridSelect() {
  if (!FAdvColGrid) return;
  if (FAdvColGrid->ConfirmSelection() && FItems->Count() > 0) SetItemIndex(FAdvColGrid->Row() - 1);
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
}

// ---- Styles --------------------------------------------------------------------------------

void TAdvMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  switch (Value) {
    case scOffice2007:
      LineColor = TColor(0xF1EDEB);
      FixedLineColor = TColor(0xD1BBA4);
      SelectionColor = TColor(0x5EC1F1);
      break;
    case scWindowsVista:
    case scWindows7:
      SelectionColor = TColor(0xEACAB6);
      LineColor = TColor(0xECECF0);
      FixedLineColor = TColor(0xD4D2D1);
      break;
    case scCustom: break;
  }
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
}

namespace {

constexpr TColor KeepColor = TColor(0x7FFFFFFF);  // the setting is left as it is

// KeepColor is honoured for FontColor and Selection only; the other colours are written as they
// stand, so each row has to give them.
struct TMultiColumnPreset {
  TVIZStyle Style;
  TColor HeaderColor, HeaderColorTo, FontColor;
  TSelectionColorStyle SelectionStyle;
  TColor LineColor, FixedLineColor;
  // scCustom styles: the selection pair and its text colour.
  TColor Selection, SelectionText;
};

// The values follow the field order of TMultiColumnPreset. Rows with scCustom name a selection
// colour, since that style sets none; the others leave it to their selection style.
const TMultiColumnPreset MultiColumnPresets[] = {
    {tsOffice2003Blue, TColor(0xD68759), TColor(0x933803), TColor(0xFFFFFF), scOffice2007, TColor(0x962D00), TColor(0x962D00), KeepColor, TColor(0)},
    {tsOffice2003Silver, TColor(0xBDA4A5), TColor(0x957475), KeepColor, scOffice2007, TColor(0x947C7C), TColor(0x947C7C), KeepColor, TColor(0)},
    {tsOffice2003Olive, TColor(0x82C0AF), TColor(0x447A63), KeepColor, scOffice2007, TColor(0x588060), TColor(0x588060), KeepColor, TColor(0)},
    {tsOffice2003Classic, TColor(0x808080), TColor(0x808080), KeepColor, scOffice2007, TColor(0x808080), TColor(0x808080), KeepColor, TColor(0)},
    {tsOffice2007Luna, TColor(0xFFEFE3), TColor(0xFFD2AF), TColor(0x723708), scOffice2007, TColor(0xFFD2AF), TColor(0xFFD2AF), KeepColor, TColor(0)},
    {tsOffice2007Obsidian, TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0x433C37), scOffice2007, TColor(0x5C534C), TColor(0x5C534C), KeepColor, TColor(0)},
    {tsWindowsXP, clBtnFace, clBtnFace, TColor(0), scCustom, TColor(0xC0C0C0), TColor(0), clHighlight, clHighlightText},
    {tsWhidbey, TColor(0xEBEEEF), TColor(0x7E9898), TColor(0xFFFFFF), scOffice2007, TColor(0x962D00), TColor(0x962D00), KeepColor, TColor(0)},
    {tsOffice2007Silver, TColor(0xF8F7F6), TColor(0xE8E0DB), TColor(0x8B4215), scOffice2007, TColor(0x74706F), TColor(0x74706F), KeepColor, TColor(0)},
    {tsWindowsVista, TColor(0xFFFDF9), TColor(0xFFFAF0), TColor(0), scWindowsVista, TColor(0xFCF2DA), TColor(0xFCF2DA), KeepColor, TColor(0)},
    {tsWindows7, TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0), scWindows7, TColor(0xFBD6B8), TColor(0xFBD6B8), KeepColor, TColor(0)},
    {tsTerminal, clBtnFace, clBtnFace, TColor(0), scCustom, TColor(0x808080), TColor(0x808080), clHighlight, clHighlightText},
    {tsOffice2010Blue, TColor(0xEDDBCD), clNone, TColor(0x5B391E), scCustom, TColor(0xEEDDCF), TColor(0xEEDDCF), TColor(0x6CD0FF), TColor(0)},
    {tsOffice2010Silver, TColor(0xEDE9E5), clNone, TColor(0x5B391E), scCustom, TColor(0xEEDDCF), TColor(0xEEDDCF), TColor(0x6CD0FF), TColor(0)},
    {tsOffice2010Black, TColor(0x828282), clNone, TColor(0xD7D7D6), scCustom, TColor(0xEEDDCF), TColor(0xEEDDCF), TColor(0x6CD0FF), TColor(0)},
};

}  // namespace

// Applies the row for AStyle; a style without one gets only what the base does.
void TAdvMultiColumnDropDown::SetComponentStyle(TVIZStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  for (const TMultiColumnPreset& p : MultiColumnPresets) {
    if (p.Style != AStyle) continue;
    HeaderColor = p.HeaderColor;
    HeaderColorTo = p.HeaderColorTo;
    if (p.FontColor != KeepColor) FHeaderFont->SetColor(p.FontColor);
    // Must come before the line colours below: the selection style sets its own LineColor and
    // FixedLineColor, which would otherwise replace those of the row.
    SetSelectionColorStyle(p.SelectionStyle);
    // One colour for both ends, so the selection is plain and has no gradient.
    if (p.Selection != KeepColor) SelectionColor = SelectionColorTo = p.Selection;
    LineColor = p.LineColor;
    FixedLineColor = p.FixedLineColor;
    SelectionTextColor = p.SelectionText;
    return;
  }
}

// ---- Registration --------------------------------------------------------------------------

void InitMultiColumnDropDownUnit() {
  DropDownLists::RegisterDropDownColumns();
  RegisterClassProps<TAdvMultiColumnDropDown>([](TPropRegistrar<TAdvMultiColumnDropDown>& r) {
    using D = TAdvMultiColumnDropDown;
    TDropDownPublished what;
    what.SelectionColors = true;
    PublishDropDownProps(r.ClassInfo(), what);
    // A plain field is given as both reader and writer, so setting it has no further effect.
    // Properties with a setter go through it, as LookupColumn must to mark the lookup list stale.
    r.Property(u"CaseSensitive", &D::CaseSensitive, &D::CaseSensitive).Default(false);
    r.Property(u"Columns", &D::Columns, &D::SetColumns);
    r.Property(u"ColumnSizing", &D::ColumnSizing, &D::ColumnSizing).Default(false);
    r.Property(u"ColumnSizeWithDropDown", &D::ColumnSizeWithDropDown, &D::ColumnSizeWithDropDown).Default(true);
    r.Property(u"DropDownAutoWidth", &D::DropDownAutoWidth, &D::DropDownAutoWidth).Default(true);
    r.Property(u"DropDownRowHeight", &D::DropDownRowHeight, &D::DropDownRowHeight).Default(22);
    r.Property(u"FixedLineColor", &D::FixedLineColor, &D::FixedLineColor).Type(ColorTypeInfo());
    r.Property(u"HeaderColor", &D::HeaderColor, &D::HeaderColor).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
    r.Property(u"HeaderColorTo", &D::HeaderColorTo, &D::HeaderColorTo).Type(ColorTypeInfo()).Default(TColor(0x808080));
    r.Property(u"HeaderHeight", &D::HeaderHeight, &D::HeaderHeight).Default(25);
    r.Property(u"HeaderFont", &D::HeaderFont, &D::SetHeaderFont);
    // Items and the lookup column before the index, which takes its text from them.
    r.Property(u"Items", &D::Items, &D::SetItems);
    r.Property(u"LookupColumn", &D::LookupColumn, &D::SetLookupColumn).Default(0);
    r.Property(u"ItemIndex", &D::ItemIndex, &D::SetItemIndex).Default(-1);
    r.Property(u"LineColor", &D::LineColor, &D::LineColor).Type(ColorTypeInfo()).Default(TColor(0x808080));
    r.Property(u"SelectionTextColor", &D::SelectionTextColor, &D::SelectionTextColor).Type(ColorTypeInfo()).Default(TColor(0));
    r.Event(u"OnSelect", &D::OnSelect);
    r.Event(u"OnDropDownDrawItem", &D::OnDropDownDrawItem);
    r.Event(u"OnDropDownGetItemText", &D::OnDropDownGetItemText);
    r.Event(u"OnDropDownGetItemProp", &D::OnDropDownGetItemProp);
  });
  RegisterClass(TAdvMultiColumnDropDown::StaticClass());
}
