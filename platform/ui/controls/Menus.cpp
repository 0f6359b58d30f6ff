/*
 * Implements menus as a tree of items plus popup windows drawn by the program itself, with a small
 * set of system-style menu calls on top. A request to show a menu ends in RunMenuLoop, which opens
 * a root window, diverts keyboard and outside clicks through the application message hook, and
 * pumps messages until an item is chosen or the menu is dismissed. ActiveLoop points to the one
 * running loop, and the windows report to it. Command ids and handles live in shared tables that
 * items join and leave, so later messages and calls can find them again.
 */
#include "platform/ui/controls/Menus.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

TESSOR_IMPLEMENT_CLASS(TMenuItem, TComponent)
TESSOR_IMPLEMENT_CLASS(TMenu, TComponent)
TESSOR_IMPLEMENT_CLASS(TMainMenu, TMenu)
TESSOR_IMPLEMENT_CLASS(TPopupMenu, TMenu)
TESSOR_IMPLEMENT_CLASS(TMenuWindow, TCustomControl)

// A menu handle: an item seen as a menu by the menu calls.
class TMenuHandle {
 public:
  // A plain back pointer: the item creates this handle on demand and deletes it in its own
  // destructor.
  TMenuItem* Item = nullptr;
  bool Api = false;  // made by CreatePopupMenu: commands are the caller's ids (the items' Tag)
};

namespace {

// ---- Looks of the default menu
constexpr TColor MenuBack = TColor(RGB(252, 252, 252));
constexpr TColor MenuFrame = TColor(RGB(196, 196, 196));
constexpr TColor MenuGutter = TColor(RGB(244, 245, 247));
constexpr TColor MenuText = TColor(RGB(30, 30, 30));
constexpr TColor MenuGrey = TColor(RGB(160, 160, 160));
constexpr TColor MenuSelected = TColor(RGB(222, 236, 252));
constexpr TColor MenuSelectedFrame = TColor(RGB(160, 200, 245));
constexpr TColor MenuLine = TColor(RGB(222, 222, 222));
constexpr TColor MenuMark = TColor(RGB(0, 95, 184));
constexpr Integer GutterWidth = 28;
constexpr Integer ArrowWidth = 20;
constexpr Integer ShortCutGap = 28;
constexpr Integer SeparatorHeight = 7;
// What the system adds to an item its owner draws.
constexpr Integer OwnerDrawExtra = 17;

// Maps each command id to its live item. The item's constructor adds the entry and its destructor
// erases it, and the function-local static is built on first use, whichever item comes first.
std::map<Word, TMenuItem*>& Commands() {
  static std::map<Word, TMenuItem*> map;
  return map;
}

// Hands out the next free id, searching onward from the last one given. Zero is skipped because
// TrackPopupMenu returns 0 for "nothing chosen". After 0xFFFF the Word wraps to 0 and becomes 1,
// so the 65535 tries visit each nonzero id once before the call gives up and throws.
Word NewCommand(TMenuItem* Item) {
  static Word next = 0;
  auto& map = Commands();
  for (Integer tries = 0; tries < 0xFFFF; ++tries) {
    next = Word(next + 1);
    if (next == 0) next = 1;
    if (map.find(next) == map.end()) {
      map[next] = Item;
      return next;
    }
  }
  throw EOutOfResources(u"Out of menu commands");
}

// The handles whose items still exist; LiveMenu checks against this set before a handle is read.
std::set<TMenuHandle*>& Handles() {
  static std::set<TMenuHandle*> set;
  return set;
}

// One slot for the whole program, swapped by SetMenuLoopHook and called from TMenuWindow::Dispatch
// once a loop is pumping messages.
TMenuLoopHook& LoopHookSlot() {
  static TMenuLoopHook hook;
  return hook;
}

// A registered message gets a number unique in the session, so it cannot clash with messages other
// code sends to the menu window. The number is known only at run time, which is why Dispatch tests
// it outside its switch.
UINT LoopStartMessage() {
  static UINT msg = RegisterWindowMessage(u"TessorMenuLoopStarted");
  return msg;
}

// The work area of the primary monitor, without the taskbar. When the system gives none, a fixed
// size stands in so that the placement sums still have room to work with.
TRect WorkArea() {
  TRect r;
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0) || r.IsEmpty()) r = TRect(0, 0, 1024, 768);
  return r;
}

// The entries that show: visible items, without separators at the ends or twice in a row.
std::vector<Integer> ShownItems(TMenuItem* Parent) {
  // The result holds indexes into Parent's items, not positions on screen. With the items line, A,
  // line, line, B, line, the first line finds an empty list, the second of the pair follows a
  // line, and the last is popped afterwards, which leaves 1, 2, 4.
  std::vector<Integer> out;
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* it = Parent->Items(i);
    if (!it->Visible()) continue;
    if (it->IsLine() && (out.empty() || Parent->Items(out.back())->IsLine())) continue;
    out.push_back(i);
  }
  while (!out.empty() && Parent->Items(out.back())->IsLine()) out.pop_back();
  return out;
}

// An item whose children are all hidden counts as a plain entry: it gets no arrow and can be
// chosen.
bool HasShownChildren(TMenuItem* Item) { return !ShownItems(Item).empty(); }

// Text in the canvas's font and colour on a clear background.
void DrawMenuText(TCanvas* C, TRect R, const String& S, UINT Flags) {
  HDC dc = C->Handle();
  DrawClearText(dc, C->Font()->Handle(), R, S, Flags, C->Font()->Color());
}

}  // namespace

// An item freed while a menu shows it closes the menu (Menus loop below).
void MenuItemGone(TMenuItem* Item);

// ---------------------------------------------------------------------------------------------
// The link between a menu item and its action

class TMenuActionLink : public TActionLink {
 public:
  // The item owns this link through a unique_ptr, so FItem stays valid for as long as the link
  // exists.
  explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), FItem(AClient) {}
  void SetAutoCheck(bool Value) override { FItem->SetAutoCheck(Value); }
  // Values from the action go through the item's own setters, so an unchanged value is ignored and
  // a real change is reported to the menu.
  void SetCaption(const String& Value) override { FItem->SetCaption(Value); }
  void SetChecked(bool Value) override { FItem->SetChecked(Value); }
  void SetEnabled(bool Value) override { FItem->SetEnabled(Value); }
  // The item keeps its group in a Byte, so only the low eight bits arrive: 257 becomes group 1.
  void SetGroupIndex(Integer Value) override { FItem->SetGroupIndex(Byte(Value)); }
  void SetHelpContext(Integer Value) override { FItem->SetHelpContext(Value); }
  void SetHint(const String& Value) override { FItem->SetHint(Value); }
  void SetImageIndex(Integer Value) override { FItem->SetImageIndex(Value); }
  void SetShortCut(TShortCut Value) override { FItem->SetShortCut(Value); }
  void SetVisible(bool Value) override { FItem->SetVisible(Value); }

 private:
  TMenuItem* FItem;
};

// ---------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) { FCommand = NewCommand(this); }

// Children are freed with their parent, whoever their component owner is. The item also leaves its
// parent's list, the command table and the handle table, so that no lookup can return it
// afterwards.
TMenuItem::~TMenuItem() {
  // Comes first so that a running loop drops this item as its choice, and closes if one of its
  // windows is listing this item's children.
  MenuItemGone(this);
  FActionLink.reset();
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    // The child is already off the list, so its parent pointer is cleared; otherwise its
    // destructor would call Remove here, which throws for an item it cannot find.
    child->FParent = nullptr;
    delete child;
  }
  if (FParent) FParent->Remove(this);
  Commands().erase(FCommand);
  if (FHandle) {
    Handles().erase(FHandle);
    delete FHandle;
    FHandle = nullptr;
  }
}

void TMenuItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  FActionLink.reset();
}

// The setters share one pattern: an equal value returns early, so OnChange fires for real changes
// only. The flag given to MenuChanged is true when the look or structure changes, and false for
// state such as checked, enabled or group.
void TMenuItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged(true);
}

// Keeps at most one checked radio item per group among siblings, with this item as the winner. The
// field is written directly and each item that loses its mark reports its own change.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex && s->FChecked) {
      s->FChecked = false;
      s->MenuChanged(false);
    }
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // FChecked is already set here, so an OnChange handler told about a sibling being switched off
  // sees the new item checked.
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  // An item that was checked before it became a radio item now claims its group.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A checked radio item that moves to another group takes over there; the group it left may end
  // up with nothing checked.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged(true);
}

// Marking one item as default clears the mark on its siblings without separate notices; the single
// rebuild notice below covers them.
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && FParent)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  FDefault = Value;
  MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged(true);
}

void TMenuItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged(true);
}

// Creates the bitmap on first request. Code that merely wants to know whether there is a picture
// uses HasBitmap, which creates nothing.
TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  Bitmap()->Assign(Value);
  MenuChanged(true);
}

bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FSubMenuImages, Value)) MenuChanged(true);
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// The link is created once and reused when another action is set. Passing null drops the link but
// leaves the values the action gave the item as they are.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  // Lets Notification hear of the action's destruction and drop the link before it points to a
  // freed action.
  Value->FreeNotification(this);
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  return FItems[size_t(Index)];
}

// Climbs to the top item, since the menu pointer sits on a menu's hidden root item. The result is
// null for trees that belong to no TMenu, such as those made by CreatePopupMenu.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

Integer TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

// Value is the final position, clamped to the list. Moving A in A, B, C, D to 2 first leaves B, C,
// D and then gives B, C, A, D. The list is edited directly, so the parent pointer stays set and
// one notice is sent instead of two.
void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* p = FParent;
  Integer cur = MenuIndex();
  Value = std::clamp<Integer>(Value, 0, p->Count() - 1);
  if (cur == Value) return;
  p->FItems.erase(p->FItems.begin() + cur);
  p->FItems.insert(p->FItems.begin() + Value, this);
  p->MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(const std::vector<TMenuItem*>& AItems) {
  for (TMenuItem* i : AItems) Add(i);
}

// All checks come before the list is touched, so a throw leaves the tree unchanged. A null item is
// ignored, and Index may equal Count to append. From here on this item deletes the inserted one in
// its destructor, unless it is removed first.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
  // Walks from this item up to the root: inserting an item into itself or into its own descendant
  // would form a ring that the climbing loops never leave.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError(u"Sub-menu is not in menu");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // A checked radio item that arrives wins over the one already checked in its group.
  if (Item->FRadioItem && Item->FChecked) Item->TurnSiblingsOff();
  MenuChanged(true);
}

// Detaches without freeing, so the caller must keep or delete the item. An item that is not a
// direct child throws.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) throw EMenuError(u"Sub-menu is not in menu");
  FItems.erase(it);
  Item->FParent = nullptr;
  if (!ComponentState().Contains(csDestroying)) MenuChanged(true);
}

void TMenuItem::Delete(Integer Index) {
  TMenuItem* item = Items(Index);
  // Detached first, so the item's destructor finds no parent and does not try to remove itself
  // again.
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

Integer TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

// Searches direct children only and returns the first match, ignoring case and hotkey marks:
// "&Open" is found by "open".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  String want = StripHotkey(ACaption);
  for (TMenuItem* i : FItems)
    if (SameText(StripHotkey(i->FCaption), want)) return i;
  return nullptr;
}

// Creates the handle on first use and returns the same one afterwards. It stays in the live set
// until the item's destructor takes it out.
HMENU TMenuItem::Handle() {
  if (!FHandle) {
    FHandle = new TMenuHandle;
    FHandle->Item = this;
    Handles().insert(FHandle);
  }
  return FHandle;
}

// Gives the action a chance to refresh the item. The layout and the shortcut search call this
// before they read whether the item is enabled or visible.
void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// With AutoCheck and no action, a plain item toggles, while a radio item always ends up checked: a
// checked radio item gives !(true && false), which is true, so clicking it again does not clear
// it. A disabled item ignores the click altogether.
void TMenuItem::Click() {
  if (!FEnabled) return;
  TMenu* menu = GetParentMenu();
  // An action runs instead of OnClick when it has a handler; AutoCheck toggles the item
  // itself only without an action (an action toggles its own state).
  if (FAutoCheck && !FActionLink) SetChecked(!(FChecked && !FRadioItem));
  if (FActionLink && FActionLink->Execute(menu)) return;
  if (OnClick) OnClick(this);
}

// Items at the top level name the menu as their parent, since the root item between them is
// internal. SetParentComponent makes the reverse step by adding to the menu's root item.
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Must come before the Add below, because Insert throws for an item that still has a parent. A
  // Value that is neither a menu nor an item, null included, leaves this item detached.
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value)) i->Add(this);
}

// Reports just the children owned by Root; those with another owner are passed over.
void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TMenuItem* i : FItems)
    if (i->Owner() == Root) Proc(i);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* i = dynamic_cast<TMenuItem*>(Child); i && i->FParent == this) i->SetMenuIndex(Order);
}

bool TMenuItem::IsOwnerDrawn() const {
  TMenu* m = GetParentMenu();
  return m && m->OwnerDraw();
}

// The handler receives the sizes by reference and may change either. Without owner drawing or a
// handler, they keep the values the caller put in.
void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (IsOwnerDrawn() && OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

// In an owner-drawn menu OnAdvancedDrawItem takes precedence over OnDrawItem. With neither, or
// without owner drawing, the default look is used.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool) {
  if (IsOwnerDrawn()) {
    if (OnAdvancedDrawItem) {
      OnAdvancedDrawItem(this, ACanvas, ARect, State);
      return;
    }
    if (OnDrawItem) {
      DrawItem(ACanvas, ARect, State.Contains(odSelected));
      return;
    }
  }
  DefaultDraw(ACanvas, ARect, State);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, Selected);
  else {
    TOwnerDrawState s;
    if (Selected) s.Include(odSelected);
    DefaultDraw(ACanvas, ARect, s);
  }
}

// The nearest ancestor with SubMenuImages wins, then the menu's Images. The search starts at the
// parent because an item's own SubMenuImages serve its children, not itself.
TCustomImageList* TMenuItem::ImagesOfItem() const {
  for (const TMenuItem* p = FParent; p; p = p->FParent)
    if (p->FSubMenuImages) return p->FSubMenuImages;
  TMenu* m = GetParentMenu();
  return m ? m->Images() : nullptr;
}

void TMenuItem::DefaultMeasure(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (!FVisible) {
    Width = Height = 0;
    return;
  }
  if (IsLine()) {
    Width = GutterWidth;
    Height = SeparatorHeight;
    return;
  }
  String text = FCaption;
  // An empty caption is measured as one space, so the entry still gets the height of a text line.
  TSize ext = ACanvas->TextExtent(StripHotkey(text.empty() ? String(u" ") : text));
  // Text 15 high gives 23. A picture 16 high needs 22 and changes nothing, while one 24 high
  // raises the entry to 30.
  Height = ext.cy + 8;
  if (TCustomImageList* il = ImagesOfItem(); il && FImageIndex >= 0) Height = std::max(Height, il->Height() + 6);
  else if (HasBitmap()) Height = std::max(Height, FBitmap->Height() + 6);
  // These parts mirror the text rectangle in DefaultDraw, so change both together. A caption 60
  // wide gives 28 + 6 + 60 + 6 + 20 = 120, and a shortcut 40 wide adds 28 + 40 for a total of 188.
  Width = GutterWidth + 6 + ext.cx + 6 + ArrowWidth;
  if (FShortCut) Width += ShortCutGap + ACanvas->TextWidth(ShortCutToText(FShortCut));
}

// Paints from back to front: background, gutter, selection, mark or picture, texts, arrow. Each
// later step draws over the earlier ones, so the order matters, and a separator returns after its
// line.
void TMenuItem::DefaultDraw(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State) {
  TMenu* menu = GetParentMenu();
  bool rtl = menu ? menu->IsRightToLeft() : false;
  TRect r = ARect;
  // The gutter holds the check mark or the picture, on the reading side.
  TRect gutter = rtl ? TRect(r.Right - GutterWidth, r.Top, r.Right, r.Bottom) : TRect(r.Left, r.Top, r.Left + GutterWidth, r.Bottom);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(MenuBack);
  ACanvas->FillRect(r);
  ACanvas->Brush()->SetColor(MenuGutter);
  ACanvas->FillRect(gutter);
  if (IsLine()) {
    Integer y = (r.Top + r.Bottom) / 2;
    ACanvas->Pen()->SetColor(MenuLine);
    ACanvas->Pen()->SetStyle(psSolid);
    if (rtl) {
      ACanvas->MoveTo(r.Left + 4, y);
      ACanvas->LineTo(gutter.Left - 4, y);
    } else {
      ACanvas->MoveTo(gutter.Right + 4, y);
      ACanvas->LineTo(r.Right - 4, y);
    }
    return;
  }
  bool selected = State.Contains(odSelected);
  bool disabled = State.Contains(odDisabled) || State.Contains(odGrayed);
  if (selected) {
    TRect s = r;
    InflateRect(&s, -2, 0);
    ACanvas->Brush()->SetColor(MenuSelected);
    ACanvas->Pen()->SetColor(MenuSelectedFrame);
    ACanvas->RoundRect(s.Left, s.Top, s.Right, s.Bottom, 4, 4);
  }
  // Check mark, radio dot or picture.
  Integer cx = (gutter.Left + gutter.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  TCustomImageList* il = ImagesOfItem();
  // A picture from the image list takes the gutter before a check mark or the item's own bitmap.
  // An index beyond the list counts as no picture and falls through to the branches below.
  if (il && FImageIndex >= 0 && FImageIndex < il->Count()) {
    il->Draw(ACanvas, cx - il->Width() / 2, cy - il->Height() / 2, FImageIndex, !disabled);
    if (FChecked) {
      // With a picture in the gutter there is no room for a check mark, so a frame around it shows
      // the checked state. The clear brush keeps the rectangle from painting over the picture.
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->Pen()->SetColor(MenuMark);
      ACanvas->Rectangle(cx - il->Width() / 2 - 2, cy - il->Height() / 2 - 2, cx + il->Width() / 2 + 2,
                         cy + il->Height() / 2 + 2);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
  } else if (FChecked) {
    TColor mark = disabled ? MenuGrey : MenuMark;
    ACanvas->Pen()->SetColor(mark);
    ACanvas->Brush()->SetColor(mark);
    if (FRadioItem) {
      // The box runs from -3 to +4 because the right and bottom edges are left out, which gives a
      // dot seven pixels across centred on cx and cy.
      ACanvas->Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
    } else {
      ACanvas->Pen()->SetWidth(2);
      ACanvas->Polyline({TPoint(cx - 5, cy), TPoint(cx - 2, cy + 3), TPoint(cx + 4, cy - 4)});
      // Back to a thin pen, or the outline of the sub-menu arrow further down would come out
      // thick.
      ACanvas->Pen()->SetWidth(1);
    }
  } else if (HasBitmap()) {
    // Reached when the item is unchecked and has no usable list picture; a checked item shows its
    // mark instead of its own bitmap.
    FBitmap->SetTransparent(true);
    ACanvas->Draw(cx - FBitmap->Width() / 2, cy - FBitmap->Height() / 2, FBitmap.get());
  }
  // Caption and shortcut.
  TRect tr = rtl ? TRect(r.Left + ArrowWidth, r.Top, gutter.Left - 6, r.Bottom) : TRect(gutter.Right + 6, r.Top, r.Right - ArrowWidth, r.Bottom);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Font()->SetColor(disabled ? MenuGrey : MenuText);
  if (FDefault || State.Contains(odDefault)) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
  UINT flags = DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT);
  // Keeps the hotkey letter from being underlined while still hiding its & mark.
  if (State.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
  DrawMenuText(ACanvas, tr, FCaption, flags);
  // Drawn into the same rectangle as the caption but against the opposite edge; the gap added in
  // DefaultMeasure keeps the two apart. DT_NOPREFIX makes an & in the key name show as itself.
  if (FShortCut)
    DrawMenuText(ACanvas, tr, ShortCutToText(FShortCut), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rtl ? DT_LEFT : DT_RIGHT));
  if (FDefault || State.Contains(odDefault)) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() - TFontStyles{fsBold});
  // Sub-menu arrow, pointing the way the sub-menu opens.
  if (HasShownChildren(this)) {
    // With d = 1 and a right edge of 200 the arrow spans 188 to a tip at 192. Mirrored with d = -1
    // and a left edge of 0 it spans 12 to a tip at 8.
    Integer ax = rtl ? r.Left + 10 : r.Right - 10;
    Integer d = rtl ? -1 : 1;
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(disabled ? MenuGrey : MenuText);
    ACanvas->Pen()->SetColor(disabled ? MenuGrey : MenuText);
    ACanvas->Polygon({TPoint(ax - 2 * d, cy - 4), TPoint(ax + 2 * d, cy), TPoint(ax - 2 * d, cy + 4)});
  }
  ACanvas->Brush()->SetStyle(bsSolid);
}

// Climbs to the root and reports to its menu. The source is null when the root itself changed,
// meaning the menu as a whole. A tree without a menu, or an item being destroyed, reports nothing.
void TMenuItem::MenuChanged(bool Rebuild) {
  if (ComponentState().Contains(csDestroying)) return;
  TMenuItem* top = this;
  while (top->FParent) top = top->FParent;
  if (top->FMenu) top->FMenu->MenuChanged(top->FMenu, this == top ? nullptr : this, Rebuild);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both references belong to other components, so they are cleared here before they can dangle.
  if (AComponent == FSubMenuImages) FSubMenuImages = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  if (FActionLink) FActionLink->SetAction(FActionLink->Action());
}

// ---------------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // The hidden root item has no component owner; the menu's unique_ptr owns it. This pointer is
  // what GetParentMenu finds at the top of the tree.
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // The items go with the menu (their owner, when another, only loses them from its list).
  FItems.reset();
}

void TMenu::BeforeDestruction() { TComponent::BeforeDestruction(); }

void TMenu::SetImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FImages, Value)) MenuChanged(this, nullptr, true);
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  MenuChanged(this, nullptr, true);
}

// Setting a direction explicitly ends following the parent, and that in turn makes the property
// count as stored (MenuBiDiModeStored).
void TMenu::SetBiDiMode(TBiDiMode Value) {
  FBiDiMode = Value;
  FParentBiDiMode = false;
}

void TMenu::SetParentBiDiMode(bool Value) { FParentBiDiMode = Value; }

TControl* TMenu::BiDiParent() const { return dynamic_cast<TControl*>(Owner()); }

// The menu's own mode decides unless it follows its parent. Then the control from BiDiParent is
// asked, and the application's mode when there is none.
bool TMenu::IsRightToLeft() const {
  if (!FParentBiDiMode) return FBiDiMode != bdLeftToRight;
  if (TControl* c = BiDiParent()) return c->IsRightToLeft();
  return Application && Application->BiDiMode() != bdLeftToRight;
}

HWND TMenu::WindowHandle() const { return PopupList ? PopupList->Window() : nullptr; }

namespace {
// Depth-first search for the first usable item with the shortcut. Sc must not be 0, the value of
// items without one; IsShortCut rejects it beforehand.
TMenuItem* FindShortCutItem(TMenuItem* Parent, TShortCut Sc) {
  for (Integer i = 0; i < Parent->Count(); ++i) {
    TMenuItem* it = Parent->Items(i);
    it->InitiateAction();
    // Skips the whole branch, so an item below a disabled or hidden one cannot be reached by its
    // shortcut.
    if (!it->Enabled() || !it->Visible()) continue;
    // An item with children never matches itself; its shortcut is passed over and the search goes
    // on below it.
    if (it->ShortCut() == Sc && it->Count() == 0) return it;
    if (TMenuItem* sub = FindShortCutItem(it, Sc)) return sub;
  }
  return nullptr;
}
}  // namespace

bool TMenu::IsShortCut(TMessage& Message) {
  TShortCut sc = ShortCut(Word(Message.WParam), KeyDataToShiftState(Message.LParam));
  if (sc == 0) return false;
  TMenuItem* it = FindShortCutItem(FItems.get(), sc);
  if (!it) return false;
  it->Click();
  return true;
}

// The command table spans all menus, so an id that is found must still be checked as belonging to
// this one.
TMenuItem* TMenu::FindItem(Word ACommand) const {
  auto& map = Commands();
  auto f = map.find(ACommand);
  if (f == map.end()) return nullptr;
  return f->second->GetParentMenu() == this ? f->second : nullptr;
}

bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* it = FindItem(ACommand);
  if (!it) return false;
  it->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void TMenu::SetChildOrder(TComponent* Child, Integer Order) { FItems->SetChildOrder(Child, Order); }

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  if (ComponentState().Contains(csDestroying)) return;
  if (OnChange) OnChange(Sender, Source, Rebuild);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// ---------------------------------------------------------------------------------------------
// The menu loop

class TMenuLoop {
 public:
  // First window of the open chain; each further sub-menu hangs on its parent's FSubWindow.
  TMenuWindow* Root = nullptr;
  // Stays null when the menu closes without a choice or the chosen item is freed.
  TMenuItem* Chosen = nullptr;
  bool Done = false;
  // Whether releasing the right button chooses an item, as the left one does.
  bool RightButton = false;
  // The message hook in place before the loop. It still gets the messages the loop does not take,
  // and is put back at the end.
  bool (*OldHook)(MSG&) = nullptr;
  std::vector<TMenuWindow*> Closed;  // freed once the loop is over

  // The innermost open sub-menu, which receives the keyboard input.
  TMenuWindow* Deepest() const {
    TMenuWindow* w = Root;
    while (w && w->FSubWindow) w = w->FSubWindow;
    return w;
  }
  bool IsMenuWindow(HWND Wnd) const {
    for (TMenuWindow* w = Root; w; w = w->FSubWindow)
      if (w->HandleAllocated() && (w->Handle() == Wnd || IsChild(w->Handle(), Wnd))) return true;
    return false;
  }
  // The first call decides; later ones are ignored. The windows are only hidden, because the
  // caller is often a method of one of them, and RunMenuLoop deletes them after the last message
  // has returned.
  void Finish(TMenuItem* Item) {
    if (Done) return;
    Done = true;
    Chosen = Item;
    for (TMenuWindow* w = Root; w; w = w->FSubWindow)
      if (w->HandleAllocated()) ShowWindow(w->Handle(), SW_HIDE);
  }
  // Takes over a sub-menu window that its parent has already unlinked, so each window sits either
  // in the open chain or in Closed and is deleted once.
  void Retire(TMenuWindow* W) {
    if (W->HandleAllocated()) ShowWindow(W->Handle(), SW_HIDE);
    Closed.push_back(W);
  }
};

namespace {

// Null when no menu is open. It points to a local of RunMenuLoop, so it must be cleared before
// that function returns.
TMenuLoop* ActiveLoop = nullptr;

// Returns true to swallow a message. The menu windows never take the focus, so keys arrive
// addressed to some other window and have to be caught here.
bool MenuLoopMessageHook(MSG& m) {
  TMenuLoop* loop = ActiveLoop;
  if (loop && !loop->Done) {
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (TMenuWindow* w = loop->Deepest()) w->HandleKey(Word(m.wParam));
        // Swallowed even when the menu has no use for the key, so that typing does not reach the
        // window behind.
        return true;
      case WM_CHAR:
      case WM_SYSCHAR:
        if (TMenuWindow* w = loop->Deepest()) w->HandleChar(Char(m.wParam));
        return true;
      case WM_KEYUP:
      case WM_SYSKEYUP: return true;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        // A click outside the menu closes it and goes nowhere else.
        if (!loop->IsMenuWindow(m.hwnd)) {
          loop->Finish(nullptr);
          return true;
        }
        break;
      default: break;
    }
  }
  // Reached for messages the menu leaves alone, and for everything once the loop is done but not
  // yet unwound.
  bool (*old)(MSG&) = loop ? loop->OldHook : nullptr;
  return old ? old(m) : false;
}

// Shows the items of Root at the point and runs until the menu closes; the chosen item or null.
TMenuItem* RunMenuLoop(TMenuItem* Root, bool RightToLeft, TPopupAlignment Alignment, Integer X, Integer Y,
                       bool RightButton) {
  if (ActiveLoop) return nullptr;  // one open menu at a time
  // Nothing to show means no window and no loop; the caller sees the same null as for a dismissed
  // menu.
  if (ShownItems(Root).empty()) return nullptr;
  TMenuLoop loop;
  loop.RightButton = RightButton;
  loop.OldHook = ApplicationMessageHook;
  ActiveLoop = &loop;
  ApplicationMessageHook = MenuLoopMessageHook;
  // Runs on every way out, including an exception from a message handler. The hook and ActiveLoop
  // are restored before the windows go, so nothing called during their deletion finds a loop that
  // is ending. Windows still open join the retired ones and are all deleted together.
  TScopeExit restore([&loop] {
    ApplicationMessageHook = loop.OldHook;
    ActiveLoop = nullptr;
    for (TMenuWindow* w = loop.Root; w;) {
      TMenuWindow* next = w->SubMenuWindow();
      loop.Closed.push_back(w);
      w = next;
    }
    for (TMenuWindow* w : loop.Closed) delete w;
  });
  if (Application) Application->CancelHint();
  loop.Root = new TMenuWindow(nullptr, Root, nullptr, RightToLeft);
  loop.Root->PopupAt(X, Y, Alignment);
  // Posted rather than sent, so the loop hook runs from inside the pump below, with the menu
  // already on screen.
  PostMessage(loop.Root->Handle(), LoopStartMessage(), 0, 0);
  while (!loop.Done) {
    // Leaves with Chosen still null, since a choice is recorded only together with Done.
    if (!Application || Application->Terminated()) break;
    Application->HandleMessage();
  }
  return loop.Chosen;
}

}  // namespace

// Called from the item's destructor. Clearing Chosen keeps RunMenuLoop from returning a freed
// item, and a window that lists the item's children closes the whole menu, as its parent item is
// about to vanish.
void MenuItemGone(TMenuItem* Item) {
  TMenuLoop* loop = ActiveLoop;
  if (!loop) return;
  if (loop->Chosen == Item) loop->Chosen = nullptr;
  for (TMenuWindow* w = loop->Root; w; w = w->SubMenuWindow())
    if (w->ParentItem() == Item) loop->Finish(nullptr);
}

// Returns the previous hook so that the caller can put it back later.
TMenuLoopHook SetMenuLoopHook(TMenuLoopHook Hook) {
  TMenuLoopHook old = std::move(LoopHookSlot());
  LoopHookSlot() = std::move(Hook);
  return old;
}

// Closes the open menu without a choice; false when none is open.
BOOL EndMenu() {
  if (!ActiveLoop) return false;
  ActiveLoop->Finish(nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TMenuWindow

TMenuWindow::TMenuWindow(TComponent* AOwner, TMenuItem* AParentItem, TMenuWindow* AParentWindow, bool ARightToLeft)
    : TCustomControl(AOwner), FParentItem(AParentItem), FParentWindow(AParentWindow), FRightToLeft(ARightToLeft) {
  // The window is shown later through SetWindowPos, once its size and place are known.
  FVisible = false;
  SetColor(MenuBack);
  if (Screen) Font()->Assign(Screen->MenuFont());
  if (ARightToLeft) SetBiDiMode(bdRightToLeft);
  TMenu* m = AParentItem->GetParentMenu();
  FOwnerDrawn = m && m->OwnerDraw();
}

TMenuWindow::~TMenuWindow() = default;

void TMenuWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  // WS_EX_NOACTIVATE leaves the focus and the active title bar where they were while the menu is
  // open.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

// Fills FRects with one rectangle per item of the parent, under the same index. Hidden items and
// dropped separators keep an empty rectangle, which is how the other methods recognise an entry
// that is not shown. The first pass measures and sorts into columns, the second places them.
void TMenuWindow::LayoutItems() {
  Integer n = FParentItem->Count();
  FRects.assign(size_t(n), TRect());
  std::vector<Integer> shown = ShownItems(FParentItem);
  // Measuring uses the screen's device context, so no window has to exist yet.
  TDcHandle dc(GetScreenDC());
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->Assign(Font());
  struct Col {
    std::vector<Integer> Items;
    Integer Width = 0;
  };
  std::vector<Col> cols(1);
  std::vector<TSize> sizes(static_cast<size_t>(n));
  for (Integer i : shown) {
    TMenuItem* it = FParentItem->Items(i);
    // Before measuring, since the action may change the caption or the state. If it hides the
    // item, DefaultMeasure answers 0 by 0 and, unless a handler sets a height, the rectangle stays
    // empty.
    it->InitiateAction();
    Integer w = 0, h = 0;
    it->DefaultMeasure(&canvas, w, h);
    it->MeasureItem(&canvas, w, h);
    if (FOwnerDrawn) w += OwnerDrawExtra;
    sizes[size_t(i)] = TSize(w, h);
    // A break starts a new column only if the current one has entries, so a break on the first
    // shown item does not leave an empty column.
    if (it->Break() != mbNone && !cols.back().Items.empty()) cols.emplace_back();
    cols.back().Items.push_back(i);
    cols.back().Width = std::max(cols.back().Width, w);
  }
  // Starts at 1 to leave room for the frame drawn by Paint. Heights of 23, 7 and 23 put the tops
  // at 1, 24 and 31 and end at 54, so the window becomes 55 high.
  Integer x = 1, height = 0;
  for (Col& c : cols) {
    Integer y = 1;
    for (Integer i : c.Items) {
      FRects[size_t(i)] = TRect(x, y, x + c.Width, y + sizes[size_t(i)].cy);
      y += sizes[size_t(i)].cy;
    }
    height = std::max(height, y);
    x += c.Width;
  }
  // Columns 100 and 80 wide give 182. Mirrored, the first column moves from 1..101 to 81..181.
  // Owner-drawn menus keep their columns from left to right.
  Integer width = x + 1;
  // A right-to-left menu puts its first column on the right.
  if (FRightToLeft && !FOwnerDrawn)
    for (TRect& r : FRects)
      if (!r.IsEmpty()) r = TRect(width - r.Right, r.Top, width - r.Left, r.Bottom);
  SetBounds(Left(), Top(), std::max(width, 16), height + 1);
}

void TMenuWindow::PopupAt(Integer X, Integer Y, TPopupAlignment Alignment) {
  LayoutItems();
  Integer w = Width(), h = Height();
  TRect work = WorkArea();
  Integer x = X;
  // A right-to-left menu reads from its right edge, so left alignment (the reading start) mirrors
  // to it; right alignment already puts that edge at the point, in either reading order.
  TPopupAlignment a = Alignment;
  if (FRightToLeft && a == paLeft) a = paRight;
  if (a == paRight) x = X - w;
  else if (a == paCenter) x = X - w / 2;
  Integer y = Y;
  // If the menu does not fit below the point it opens upward, and if that fails too it is pushed
  // up from the bottom. With a work area of 0 to 1040, a height of 200 at 1000 opens at 800, and a
  // height of 950 at 150 starts at 90.
  if (y + h > work.Bottom) y = Y - h >= work.Top ? Y - h : std::max(work.Top, work.Bottom - h);
  // The left edge is applied last, so a menu wider than the work area loses its right part, not
  // its left.
  x = std::max(work.Left, std::min(x, work.Right - w));
  SetBounds(x, y, w, h);
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

TRect TMenuWindow::ItemRect(Integer Index) const {
  if (Index < 0 || size_t(Index) >= FRects.size()) return TRect();
  return FRects[size_t(Index)];
}

// Returns an item index, or -1 outside the entries. Separators are found too, so callers have to
// test for them.
Integer TMenuWindow::ItemAtPos(TPoint Pos) const {
  for (size_t i = 0; i < FRects.size(); ++i)
    if (!FRects[i].IsEmpty() && PtInRect(&FRects[i], Pos)) return Integer(i);
  return -1;
}

// Steps with wrap-around past hidden entries and separators; disabled items can be selected. From
// may lie just outside the range: -1 with step 1 finds the first entry, and the count with step -1
// the last. The number of tries is limited, so a menu without selectable entries gives -1.
Integer TMenuWindow::NextSelectable(Integer From, Integer Step) const {
  Integer n = Integer(FRects.size());
  if (n == 0) return -1;
  Integer i = From;
  for (Integer tries = 0; tries < n; ++tries) {
    i += Step;
    if (i < 0) i = n - 1;
    if (i >= n) i = 0;
    if (!FRects[size_t(i)].IsEmpty() && !FParentItem->Items(i)->IsLine()) return i;
  }
  return -1;
}

// An Index of -1 clears the selection, while an entry that is not shown is refused and the old
// selection stays.
void TMenuWindow::Select(Integer Index) {
  if (Index == FSelected) return;
  if (Index >= 0 && (size_t(Index) >= FRects.size() || FRects[size_t(Index)].IsEmpty())) return;
  FSelected = Index;
  if (HandleAllocated()) {
    InvalidateRect(Handle(), nullptr, false);
    if (Index >= 0 && Application) Application->SetHint(GetLongHint(FParentItem->Items(Index)->Hint()));
  }
}

bool TMenuWindow::OpenSubMenu(bool SelectFirst) {
  if (FSelected < 0) return false;
  TMenuItem* item = FParentItem->Items(FSelected);
  if (!item->Enabled() || !HasShownChildren(item)) return false;
  // Already open for this item, so it is kept; moving in by keyboard only adds a selection if
  // there is none yet.
  if (FSubWindow && FSubWindow->FParentItem == item) {
    if (SelectFirst && FSubWindow->FSelected < 0) FSubWindow->Select(FSubWindow->NextSelectable(-1, 1));
    return true;
  }
  CloseSubMenu();
  // Calls the handler directly instead of Click, so it can fill the sub-menu before it is shown
  // without running an action or toggling a check mark.
  if (item->OnClick) item->OnClick(item);
  // The handler may have closed the menu or removed the children, so both are checked again. This
  // window still exists in any case, since a loop deletes its windows only at its end.
  if (!ActiveLoop || ActiveLoop->Done || !HasShownChildren(item)) return false;
  auto* sub = new TMenuWindow(nullptr, item, this, FRightToLeft);
  FSubWindow = sub;
  sub->LayoutItems();
  TRect mine;
  GetWindowRect(Handle(), &mine);
  TRect work = WorkArea();
  Integer w = sub->Width(), h = sub->Height();
  Integer x;
  if (FRightToLeft) {
    x = mine.Left - w + 2;
    if (x < work.Left) x = mine.Right - 2;
  } else {
    // Overlaps the parent by two pixels and flips to the other side when there is no room. With
    // the parent at 500..700, a sub-menu 150 wide and a work area ending at 800, 698 + 150 is too
    // far, so it goes to 352.
    x = mine.Right - 2;
    if (x + w > work.Right) x = mine.Left - w + 2;
  }
  // The first entry of the sub-menu starts at 1 inside its window, so one pixel less lines it up
  // with the item it belongs to.
  Integer y = mine.Top + FRects[size_t(FSelected)].Top - 1;
  if (y + h > work.Bottom) y = std::max(work.Top, work.Bottom - h);
  sub->SetBounds(x, y, w, h);
  SetWindowPos(sub->Handle(), HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (SelectFirst) sub->Select(sub->NextSelectable(-1, 1));
  return true;
}

// Closes the deepest level first. With a loop running the window is only hidden and set aside,
// because the key or mouse message being handled may belong to that very window.
void TMenuWindow::CloseSubMenu() {
  if (!FSubWindow) return;
  FSubWindow->CloseSubMenu();
  TMenuWindow* sub = FSubWindow;
  FSubWindow = nullptr;
  if (ActiveLoop) ActiveLoop->Retire(sub);
  else delete sub;
}

// The common end of mouse, Enter and hotkey. An item with shown children opens its sub-menu; a
// disabled one is just selected. For the rest the loop merely records the item, and its click runs
// after the menu has closed.
void TMenuWindow::ChooseItem(Integer Index) {
  if (Index < 0 || size_t(Index) >= FRects.size() || FRects[size_t(Index)].IsEmpty()) return;
  TMenuItem* item = FParentItem->Items(Index);
  if (item->IsLine()) return;
  Select(Index);
  if (HasShownChildren(item)) {
    OpenSubMenu(true);
    return;
  }
  if (!item->Enabled()) return;
  if (ActiveLoop) ActiveLoop->Finish(item);
}

bool TMenuWindow::HandleKey(Word Key) {
  // The key that goes into a sub-menu points the way it opens, so the two arrows swap in a
  // right-to-left menu.
  Word forward = FRightToLeft ? VK_LEFT : VK_RIGHT;
  Word back = FRightToLeft ? VK_RIGHT : VK_LEFT;
  if (Key == VK_DOWN) {
    Select(NextSelectable(FSelected, 1));
  } else if (Key == VK_UP) {
    // With nothing selected, stepping back from 0 wraps round to the last entry.
    Select(NextSelectable(FSelected < 0 ? 0 : FSelected, -1));
  } else if (Key == VK_HOME) {
    Select(NextSelectable(-1, 1));
  } else if (Key == VK_END) {
    Select(NextSelectable(Integer(FRects.size()), -1));
  } else if (Key == forward) {
    OpenSubMenu(true);
  } else if (Key == back) {
    // The parent holds the link to this window, so the closing has to be done there. This object
    // stays valid until the loop ends.
    if (FParentWindow) FParentWindow->CloseSubMenu();
  } else if (Key == VK_RETURN) {
    if (FSelected >= 0) ChooseItem(FSelected);
  } else if (Key == VK_ESCAPE) {
    // Escape goes back one level and closes the menu at the root, whereas Alt and F10 below close
    // all levels at once.
    if (FParentWindow) FParentWindow->CloseSubMenu();
    else if (ActiveLoop) ActiveLoop->Finish(nullptr);
  } else if (Key == VK_MENU || Key == VK_F10) {
    if (ActiveLoop) ActiveLoop->Finish(nullptr);
  } else {
    return false;
  }
  return true;
}

bool TMenuWindow::HandleChar(Char Key) {
  std::vector<Integer> matches;
  for (size_t i = 0; i < FRects.size(); ++i) {
    if (FRects[i].IsEmpty()) continue;
    TMenuItem* it = FParentItem->Items(Integer(i));
    if (!it->IsLine() && IsAccel(Word(Key), it->Caption())) matches.push_back(Integer(i));
  }
  if (matches.empty()) return false;
  // A letter used once acts at once, like a click on the item.
  if (matches.size() == 1) {
    ChooseItem(matches[0]);
    return true;
  }
  // Several items share the letter: each press moves to the next of them.
  auto it = std::upper_bound(matches.begin(), matches.end(), FSelected);
  // The matches are in ascending order, as the search needs. With 1, 4 and 6, a selection at 4
  // moves to 6, one at 6 finds nothing later and returns to 1, and no selection (-1) starts at 1.
  Select(it == matches.end() ? matches[0] : *it);
  return true;
}

void TMenuWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(MenuBack);
  c->FillRect(r);
  c->Brush()->SetColor(MenuFrame);
  c->FrameRect(r);
  for (size_t i = 0; i < FRects.size(); ++i) {
    if (FRects[i].IsEmpty()) continue;
    TMenuItem* it = FParentItem->Items(Integer(i));
    TOwnerDrawState state;
    if (Integer(i) == FSelected) state.Include(odSelected);
    if (!it->Enabled()) {
      state.Include(odDisabled);
      state.Include(odGrayed);
    }
    if (it->Checked()) state.Include(odChecked);
    if (it->Default()) state.Include(odDefault);
    // Font, brush and pen are set afresh for each entry, since the drawing of the one before may
    // have changed them.
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(MenuBack);
    c->Pen()->SetColor(MenuText);
    it->AdvancedDrawItem(c, FRects[i], state, false);
    // A draw handler can destroy this window; FRects would then be gone, so painting stops without
    // touching a member.
    if (!ControlExists(this)) return;
  }
}

void TMenuWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == LoopStartMessage()) {
    // Copied to a local first, so a hook that replaces itself through SetMenuLoopHook does not
    // destroy the function while it runs.
    if (TMenuLoopHook hook = LoopHookSlot()) hook(this);
    return;
  }
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    // Reports the background as erased, because Paint fills the whole client area; erasing as well
    // would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_MOUSEMOVE: {
      Integer i = ItemAtPos(Message.Pos());
      // Acts only when the pointer reaches another entry, so resting on an item does not close a
      // sub-menu opened from it. Over a separator or the frame the last selection stays.
      if (i >= 0 && !FParentItem->Items(i)->IsLine() && i != FSelected) {
        Select(i);
        if (HasShownChildren(FParentItem->Items(i))) OpenSubMenu(false);
        else CloseSubMenu();
      }
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      Integer i = ItemAtPos(Message.Pos());
      // Pressing opens a sub-menu, while a plain entry waits for the release. A press on the
      // parent, a drag and a release over an entry therefore chooses it in one move.
      if (i >= 0 && HasShownChildren(FParentItem->Items(i))) {
        Select(i);
        OpenSubMenu(false);
      }
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // The right button counts only if the caller asked for it when starting the loop.
      if (Message.Msg == WM_RBUTTONUP && ActiveLoop && !ActiveLoop->RightButton) return;
      Integer i = ItemAtPos(Message.Pos());
      if (i >= 0 && !HasShownChildren(FParentItem->Items(i))) ChooseItem(i);
      return;
    }
    default: TCustomControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  // The first popup menu creates the shared list; DoneMenusUnit deletes it.
  if (!PopupList) PopupList = new TPopupList;
  PopupList->Add(this);
}

TPopupMenu::~TPopupMenu() {
  // The list may already be gone when a menu is freed after DoneMenusUnit.
  if (PopupList) PopupList->Remove(this);
}

void TPopupMenu::BeforeDestruction() {
  TMenu::BeforeDestruction();
  // Works on a copy, because SetPopupMenu(nullptr) leads to ControlPopupMenuChanged, which erases
  // from FControls.
  std::vector<TControl*> controls = FControls;
  for (TControl* c : controls)
    if (c->PopupMenu() == this) c->SetPopupMenu(nullptr);
  FControls.clear();
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  SetComponentReference(this, FPopupComponent, Value);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupComponent) FPopupComponent = nullptr;
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AComponent), FControls.end());
}

// The control the menu was opened for decides the reading direction before the menu's owner does.
TControl* TPopupMenu::BiDiParent() const {
  if (auto* c = dynamic_cast<TControl*>(FPopupComponent)) return c;
  return TMenu::BiDiParent();
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

// The root window, provided the open menu is this one; null while another menu is open or once the
// loop is done.
TMenuWindow* TPopupMenu::MenuWindow() const {
  if (!ActiveLoop || ActiveLoop->Done || !ActiveLoop->Root) return nullptr;
  return ActiveLoop->Root->ParentItem() == Items() ? ActiveLoop->Root : nullptr;
}

void TPopupMenu::CloseMenu() {
  if (MenuWindow()) ActiveLoop->Finish(nullptr);
}

// Returns once the menu has closed. The click itself follows later, when the posted command
// reaches TPopupList::WndProc, so the handler runs with no loop active and may open another menu.
BOOL TPopupMenu::TrackMenu(Integer X, Integer Y) {
  TMenuItem* chosen = RunMenuLoop(Items(), IsRightToLeft(), FAlignment, X, Y, FTrackButton == tbRightButton);
  if (!chosen) return false;
  // The command comes back through the popup list's window, as the system sends it.
  PostMessage(PopupList->Window(), WM_COMMAND, chosen->Command(), 0);
  return true;
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  // Checked before DoPopup, so OnPopup does not fire for a menu that cannot open.
  if (ActiveLoop) return;
  FPopupPoint = TPoint(X, Y);
  // Runs before the items are looked at, so the handler can still fill or change the menu.
  DoPopup(this);
  if (ComponentState().Contains(csDestroying)) return;
  TrackMenu(X, Y);
}

// ---------------------------------------------------------------------------------------------
// The popup list

TPopupList* PopupList = nullptr;

TPopupList::~TPopupList() {
  if (FWindow) DeallocateHWnd(FWindow);
}

HWND TPopupList::Window() {
  // Created on first need, and again if the old window no longer exists.
  if (!FWindow || !IsWindow(FWindow)) FWindow = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  return FWindow;
}

void TPopupList::Add(TPopupMenu* Menu) { FMenus.push_back(Menu); }

void TPopupList::Remove(TPopupMenu* Menu) { FMenus.erase(std::remove(FMenus.begin(), FMenus.end(), Menu), FMenus.end()); }

void TPopupList::WndProc(TMessage& Message) {
  try {
    if (Message.Msg == WM_COMMAND) {
      Word cmd = Message.WParamLo();
      // Loops over a copy and checks each menu against the live list, so changes to FMenus during
      // the loop do no harm. Command ids are unique across menus, so the first menu that accepts
      // one ends the search.
      for (TPopupMenu* m : std::vector<TPopupMenu*>(FMenus))
        if (std::find(FMenus.begin(), FMenus.end(), m) != FMenus.end() && m->DispatchCommand(cmd)) return;
      return;
    }
    if (Message.Msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      auto f = Commands().find(Word(mis->itemID));
      if (mis->CtlType == ODT_MENU && f != Commands().end()) {
        Integer w = Integer(mis->itemWidth), h = Integer(mis->itemHeight);
        {
          TDcHandle dc(GetScreenDC());
          TCanvas canvas;
          canvas.SetHandle(dc);
          if (Screen) canvas.Font()->Assign(Screen->MenuFont());
          f->second->MeasureItem(&canvas, w, h);
        }
        // A negative size from a handler is raised to 0 first; cast directly, -1 would become
        // 4294967295.
        mis->itemWidth = UINT(std::max(0, w));
        mis->itemHeight = UINT(std::max(0, h));
        Message.Result = 1;
      }
      return;
    }
  } catch (...) {
    // Exceptions are handled here because they must not travel through the system code that called
    // the window procedure.
    ApplicationHandleException(Application);
    return;
  }
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------------------------
// Menu calls

namespace {
// Looks the pointer up by value and reads nothing through it until it has been found.
TMenuHandle* LiveMenu(HMENU Menu) { return Menu && Handles().count(Menu) ? Menu : nullptr; }
}  // namespace

// The handle stands for an item with neither owner nor menu. It lives until DestroyMenu, or until
// a parent it was appended to is deleted.
HMENU CreatePopupMenu() {
  auto* item = new TMenuItem(nullptr);
  HMENU h = item->Handle();
  h->Api = true;
  return h;
}

HMENU CreateMenu() { return CreatePopupMenu(); }

// With MF_POPUP the id is the handle of the sub-menu, whose own item becomes the entry; otherwise
// a new item is made. Either way the entry is then freed together with Menu.
BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IDNewItem, const String& NewItem) {
  TMenuHandle* h = LiveMenu(Menu);
  if (!h) return false;
  TMenuItem* item;
  if (Flags & MF_POPUP) {
    TMenuHandle* sub = LiveMenu(reinterpret_cast<HMENU>(IDNewItem));
    // An item can have just one parent, and Add would throw for a second one, so the call fails
    // with false instead.
    if (!sub || sub->Item->Parent()) return false;
    item = sub->Item;
  } else {
    item = new TMenuItem(nullptr);
    // The caller's id goes into the Tag, where GetMenuItemID and TrackPopupMenu read it back; the
    // item's own command id stays internal.
    item->SetTag(NativeInt(IDNewItem));
  }
  item->SetCaption((Flags & MF_SEPARATOR) ? String(cLineCaption) : NewItem);
  item->SetEnabled((Flags & (MF_GRAYED | MF_DISABLED)) == 0);
  item->SetChecked((Flags & MF_CHECKED) != 0);
  h->Item->Add(item);
  return true;
}

BOOL DestroyMenu(HMENU Menu) {
  TMenuHandle* h = LiveMenu(Menu);
  // Handles of items that belong to menu components are refused, since the component owns those
  // items.
  if (!h || !h->Api) return false;
  TMenuItem* item = h->Item;
  // Detached before deletion; the item's destructor then frees its sub-menus and takes their
  // handles out of the live set.
  if (item->Parent()) item->Parent()->Remove(item);
  delete item;
  return true;
}

BOOL IsMenu(HMENU Menu) { return LiveMenu(Menu) != nullptr; }

// Counts the entries that show, so the result fits the positions used by GetMenuItemID and
// GetMenuItemRect; -1 marks an invalid handle.
Integer GetMenuItemCount(HMENU Menu) {
  TMenuHandle* h = LiveMenu(Menu);
  return h ? Integer(ShownItems(h->Item).size()) : -1;
}

UINT GetMenuItemID(HMENU Menu, Integer Pos) {
  TMenuHandle* h = LiveMenu(Menu);
  if (!h) return UINT(-1);
  std::vector<Integer> shown = ShownItems(h->Item);
  if (Pos < 0 || size_t(Pos) >= shown.size()) return UINT(-1);
  // Pos counts shown entries. With A, a hidden item and B, the shown list is 0, 2, so position 1
  // leads to index 2, which is B.
  TMenuItem* it = h->Item->Items(shown[size_t(Pos)]);
  if (HasShownChildren(it)) return UINT(-1);
  return h->Api ? UINT(it->Tag()) : it->Command();
}

// Returns 0 when nothing was chosen. With TPM_RETURNCMD the id itself is returned and nothing is
// posted; otherwise the result is 1 and WM_COMMAND goes to Wnd unless TPM_NONOTIFY is set.
Integer TrackPopupMenu(HMENU Menu, UINT Flags, Integer X, Integer Y, Integer, HWND Wnd, const TRect*) {
  TMenuHandle* h = LiveMenu(Menu);
  if (!h) return 0;
  TPopupAlignment a = (Flags & TPM_CENTERALIGN) ? paCenter : (Flags & TPM_RIGHTALIGN) ? paRight : paLeft;
  TMenu* m = h->Item->GetParentMenu();
  bool rtl = (Flags & TPM_LAYOUTRTL) != 0 || (m && m->IsRightToLeft());
  TMenuItem* chosen = RunMenuLoop(h->Item, rtl, a, X, Y, (Flags & TPM_RIGHTBUTTON) != 0);
  if (!chosen) return 0;
  UINT cmd = h->Api ? UINT(chosen->Tag()) : chosen->Command();
  if (Flags & TPM_RETURNCMD) return Integer(cmd);
  if (Wnd && !(Flags & TPM_NONOTIFY)) PostMessage(Wnd, WM_COMMAND, cmd, 0);
  return 1;
}

// Works only while a window of the open chain is listing this menu. Item is a position among the
// shown entries, and the rectangle comes back in screen coordinates.
BOOL GetMenuItemRect(HWND, HMENU Menu, UINT Item, TRect* Rect) {
  TMenuHandle* h = LiveMenu(Menu);
  if (!h || !Rect || !ActiveLoop) return false;
  for (TMenuWindow* w = ActiveLoop->Root; w; w = w->SubMenuWindow()) {
    if (w->ParentItem() != h->Item) continue;
    std::vector<Integer> shown = ShownItems(h->Item);
    if (Item >= shown.size()) return false;
    TRect r = w->ItemRect(shown[Item]);
    TPoint tl = w->ClientToScreen(r.TopLeft()), br = w->ClientToScreen(r.BottomRight());
    *Rect = TRect(tl.X, tl.Y, br.X, br.Y);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Controls and their menus

void ControlPopupMenuChanged(TControl* Control, TPopupMenu* Old, TPopupMenu* New) {
  if (Old) {
    // Link and notification are kept in step on both sides: the menu's list lets it clear the
    // control's pointer when the menu goes, and the notification lets it forget a control that is
    // freed.
    Old->FControls.erase(std::remove(Old->FControls.begin(), Old->FControls.end(), Control), Old->FControls.end());
    Control->RemoveFreeNotification(Old);
  }
  if (New) {
    New->FControls.push_back(Control);
    Control->FreeNotification(New);
  }
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  TPopupMenu* old = FPopupMenu;
  FPopupMenu = Value;
  ControlPopupMenuChanged(this, old, Value);
}

// True means the control had a menu that opens by itself, even if nothing was chosen from it.
bool PopupControlMenu(TControl* Control, TPoint ScreenPos) {
  if (!Control) return false;
  TPopupMenu* m = Control->PopupMenu();
  if (!m || !m->AutoPopup()) return false;
  // A context-menu request from the keyboard comes with -1, -1 instead of a pointer position, so
  // the control's top left corner is used.
  if (ScreenPos.X == -1 && ScreenPos.Y == -1) ScreenPos = Control->ClientToScreen(TPoint(0, 0));
  // Set before Popup, because the reading direction and the OnPopup handler may depend on it.
  m->SetPopupComponent(Control);
  m->Popup(ScreenPos.X, ScreenPos.Y);
  return true;
}

// Searches from the focused control outward through its parents, then the form's main menus in
// component order. The first menu that takes the key ends the search, so a popup menu near the
// focus wins over the main menu.
bool IsMenuShortCut(TCustomForm* Form, TMessage& Message) {
  if (!Form) return false;
  TControl* c = Form->ActiveControl();
  // Falls back to the screen's active control, but only if it sits on this form.
  if (!c && Screen && GetParentForm(Screen->ActiveControl()) == Form) c = Screen->ActiveControl();
  for (; c; c = c->Parent())
    if (TPopupMenu* m = c->PopupMenu(); m && m->IsShortCut(Message)) return true;
  for (Integer i = 0; i < Form->ComponentCount(); ++i)
    if (auto* mm = dynamic_cast<TMainMenu*>(Form->Components(i)); mm && mm->IsShortCut(Message)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {
// One list for both registering and unregistering, so the two cannot drift apart.
const std::initializer_list<TClass>& MenuClasses() {
  static const std::initializer_list<TClass> classes = {TMenuItem::StaticClass(), TMenu::StaticClass(),
                                                        TMainMenu::StaticClass(), TPopupMenu::StaticClass()};
  return classes;
}
bool MenuBiDiModeStored(TMenu* m) { return !m->ParentBiDiMode(); }
bool BitmapStored(TMenuItem* i) { return i->HasBitmap(); }
}  // namespace

// Publishes the properties and events by name and then registers the classes. The members that the
// two menu classes inherit from TMenu are listed for each of them, so an addition there has to be
// made twice.
void InitMenusUnit() {
  RegisterClassProps<TMenuItem>([](TPropRegistrar<TMenuItem>& r) {
    r.Property(u"Action", &TMenuItem::Action, &TMenuItem::SetAction);
    r.Property(u"AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    r.Property(u"AutoHotkeys", &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys).Default(maiParent);
    r.Property(u"Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap).Stored(&BitmapStored);
    r.Property(u"Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
    r.Property(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    r.Property(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    r.Property(u"Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
    r.Property(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    r.Property(u"GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(Byte(0));
    r.Property(u"HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0);
    r.Property(u"Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    r.Property(u"ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    r.Property(u"RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    r.Property(u"ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(TShortCut(0));
    r.Property(u"SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
    r.Property(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    r.Property(u"OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem, &TMenuItem::OnAdvancedDrawItem);
    r.Property(u"OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick);
    r.Property(u"OnDrawItem", &TMenuItem::OnDrawItem, &TMenuItem::OnDrawItem);
    r.Property(u"OnMeasureItem", &TMenuItem::OnMeasureItem, &TMenuItem::OnMeasureItem);
  });
  RegisterClassProps<TMainMenu>([](TPropRegistrar<TMainMenu>& r) {
    r.Property(u"AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys).Default(maAutomatic);
    r.Property(u"AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
    r.Property(u"BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).NoDefault().Stored(&MenuBiDiModeStored);
    r.Property(u"Images", &TMenu::Images, &TMenu::SetImages);
    r.Property(u"OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
    r.Property(u"ParentBiDiMode", &TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode).Default(true);
    r.Property(u"OnChange", &TMenu::OnChange, &TMenu::OnChange);
  });
  RegisterClassProps<TPopupMenu>([](TPropRegistrar<TPopupMenu>& r) {
    r.Property(u"Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
    r.Property(u"AutoHotkeys", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys).Default(maAutomatic);
    r.Property(u"AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    r.Property(u"BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).NoDefault().Stored(&MenuBiDiModeStored);
    r.Property(u"Images", &TMenu::Images, &TMenu::SetImages);
    r.Property(u"OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
    r.Property(u"ParentBiDiMode", &TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode).Default(true);
    r.Property(u"TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
    r.Property(u"OnChange", &TMenu::OnChange, &TMenu::OnChange);
    r.Property(u"OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup);
  });
  RegisterClasses(MenuClasses());
}

void DoneMenusUnit() {
  for (TClass c : MenuClasses()) UnRegisterClass(c);
  delete PopupList;
  // Cleared so that the destructor of a popup menu freed later skips the list.
  PopupList = nullptr;
}
