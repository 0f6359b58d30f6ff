/*
 * Gives a popup menu a styled look by putting its own measure and draw handlers on the menu items.
 * HookMenuItems installs the handlers after loading and after menu changes; a measure call then
 * runs through ExpandItemWidth to MeasureAdvMenuItem, and a draw call through AdvancedDrawItem to
 * DrawAdvMenuItem. The free functions find their settings by going from the item to its menu, then
 * to the menu's current styler, and do nothing when there is none. Measuring and drawing share one
 * layout: both must agree on the icon bar, the side bar, the notes and the extra width in
 * OwnerDrawExtra. Drawing an entry ends by decorating the window that shows it, which is
 * subclassed, clipped and framed.
 */
#include "chrome/AdvPopupMenu.h"

#include <algorithm>

#include "chrome/MenuPainting.h"
#include "drawing/DrawingGuards.h"
#include "drawing/GdiPlusHelpers.h"
#include "drawing/GdiPlusWrappers.h"
#include "drawing/ComponentVersion.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/WindowFunctions.h"

using namespace AdvMenus;

TESSOR_IMPLEMENT_CLASS(TAdvPopupMenu, TPopupMenu)

namespace {

// MeasureAdvMenuItem adds these pixels to an entry's width, and AdvancedDrawItem takes them off
// the right edge again. The clipping, the frame and the position sums in Popup count on the same
// strip, so a change here must be matched by the literal 17 and 18 in DecorateMenuWindow.
constexpr Integer OwnerDrawExtra = 17;
// A modifier bit handled in this file itself: ShortCutToLocalizedText masks it off before it calls
// ShortCutToText.
constexpr TShortCut scWin = 0x0200;
// Two characters, a backslash followed by the letter n, and not a line feed.
const String NoteSeparator = u"\\n";

// The handlers installed on the items, recognisable as the menu's own.
struct TAdvMeasureHook {
  TAdvPopupMenu* Menu;
  void operator()(TObject* Sender, TCanvas* C, Integer& W, Integer& H) const { Menu->ExpandItemWidth(Sender, C, W, H); }
};
struct TAdvDrawHook {
  TAdvPopupMenu* Menu;
  void operator()(TObject* Sender, TCanvas* C, TRect R, TOwnerDrawState S) const {
    Menu->AdvancedDrawItem(Sender, C, R, S);
  }
};

// The handler's stored type and its Menu pointer must both match, so a hook that belongs to
// another TAdvPopupMenu does not count as this menu's own.
bool IsOwnHook(const TAdvancedMenuDrawItemEvent& E, TAdvPopupMenu* Menu) {
  const TAdvDrawHook* h = E.target<TAdvDrawHook>();
  return h && h->Menu == Menu;
}

// Null for a null item. Callers also treat a null result as a menu without this styling and leave
// the item alone.
IAdvMenu* MenuIntf(TMenuItem* Item) { return Item ? GetAdvMenuIntf(Item->GetParentMenu()) : nullptr; }

TCustomAdvMenuStyler* StylerOf(TMenuItem* Item) {
  IAdvMenu* m = MenuIntf(Item);
  return m ? m->GetCurrentMenuStyler() : nullptr;
}

// The pieces of a caption split at the note separators.
std::vector<String> SplitNotes(const String& Caption) {
  // The result has at least one piece, which may be empty, so callers may use front() and size() -
  // 1 unchecked. A caption of Open, separator, Opens a file gives two pieces: Open, then Opens a
  // file.
  std::vector<String> r;
  size_t from = 0;
  for (;;) {
    size_t at = Caption.find(NoteSeparator, from);
    if (at == String::npos) {
      r.push_back(Caption.substr(from));
      return r;
    }
    r.push_back(Caption.substr(from, at - from));
    from = at + NoteSeparator.size();
  }
}

bool HasNotes(TMenuItem* Item) {
  IAdvMenu* m = MenuIntf(Item);
  return m && m->GetShowNotes() && Item->Caption().find(NoteSeparator) != String::npos;
}

// The image list of the item's pictures: its parents' sub-menu images or the menu's.
TCustomImageList* ItemImages(TMenuItem* Item) {
  // The search starts at the direct parent and goes outwards, so the nearest sub-menu image list
  // wins over an outer one and over the menu's own.
  for (TMenuItem* p = Item->Parent(); p; p = p->Parent())
    if (p->SubMenuImages()) return p->SubMenuImages();
  TMenu* m = Item->GetParentMenu();
  return m ? m->Images() : nullptr;
}

Integer NestingLevel(TMenuItem* Item) {
  // Counts the parents that have a parent themselves, which leaves out the root item. An entry of
  // the menu's first level gives 0, one in its sub-menu 1.
  Integer d = 0;
  for (TMenuItem* p = Item->Parent(); p && p->Parent(); p = p->Parent()) ++d;
  return d;
}

bool ShownChildren(TMenuItem* Item) {
  for (Integer i = 0; i < Item->Count(); ++i)
    if (Item->Items(i)->Visible()) return true;
  return false;
}

// The open menu window that shows the item's siblings.
TMenuWindow* WindowOfItem(TMenuItem* Item) {
  // Follows the chain of open windows from the popup's first one. The result is null when the menu
  // is not a popup or the level is not open, and DrawAdvMenuItem then falls back on the item's own
  // rectangle.
  auto* pm = dynamic_cast<TPopupMenu*>(Item->GetParentMenu());
  for (TMenuWindow* w = pm ? pm->MenuWindow() : nullptr; w; w = w->SubMenuWindow())
    if (w->ParentItem() == Item->Parent()) return w;
  return nullptr;
}

bool MenuReadsRightToLeft(TMenuItem* Item) {
  TMenu* m = Item->GetParentMenu();
  return SysLocale.MiddleEast && m && (m->BiDiMode() != bdLeftToRight || m->IsRightToLeft());
}

void DrawTextIn(TCanvas* C, const String& Text, TRect& R, UINT Flags) {
  DrawText(C->Handle(), Text.c_str(), Integer(Text.size()), &R, Flags);
}

// Stands in for a menu window's procedure while the menu is shown. DecorateMenuWindow keeps the
// original procedure in GWLP_USERDATA, and messages not answered here are passed on to it.
LRESULT PopupMenuWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
  // Claims the background is erased, so it is not cleared before the entries paint over it.
  if (Msg == WM_ERASEBKGND) return 1;
  // On hiding, closing or destruction the clipping region and this procedure are taken off again.
  // A window shown once more then looks undecorated to DecorateMenuWindow, which sets it up
  // afresh. The message itself still goes on to the original procedure below.
  if ((Msg == WM_SHOWWINDOW && !wParam) || Msg == WM_CLOSE || Msg == WM_DESTROY) {
    SetWindowRgn(Wnd, nullptr, false);
    if (original) SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
  return original ? CallWindowProc(original, Wnd, Msg, wParam, lParam) : 0;
}

// Compares the first entry of the sub-menu with the parent entry in screen coordinates, since the
// two lie in different windows. With equal left edges the right edges decide. Where there is no
// window or rectangle to compare, right is assumed.
bool SubMenuOpensRight(TMenuItem* Item, HWND Wnd) {
  TMenuItem* parent = Item->Parent();
  if (!parent || !parent->Parent()) return true;
  if (!parent->Visible()) return false;
  TWinControl* sub = FindControl(Wnd);
  auto* w = dynamic_cast<TMenuWindow*>(sub);
  if (!w || !w->ParentWindow()) return true;
  TRect first = w->ItemRect(0);
  if (first.IsEmpty()) return true;
  TMenuWindow* pw = w->ParentWindow();
  TRect pr = pw->ItemRect(parent->MenuIndex());
  TPoint a = w->ClientToScreen(first.TopLeft()), b = w->ClientToScreen(first.BottomRight());
  TPoint c = pw->ClientToScreen(pr.TopLeft()), d = pw->ClientToScreen(pr.BottomRight());
  return a.X > c.X || (a.X == c.X && b.X > d.X);
}

void DecorateMenuWindow(TMenuItem* Item, TCanvas* ACanvas) {
  // Drawing to a memory DC has no window behind it, and then there is nothing to decorate.
  HWND wnd = WindowFromDC(ACanvas->Handle());
  if (!wnd || (PopupList && wnd == PopupList->Window())) return;
  TCustomAdvMenuStyler* styler = StylerOf(Item);
  if (!styler) return;
  Integer depth = NestingLevel(Item) + 1;
  TRect wr;
  GetWindowRect(wnd, &wr);
  bool right = depth >= 2 && SubMenuOpensRight(Item, wnd);
  // The window is set up and moved once per showing: after that its procedure is
  // PopupMenuWindowProc and this block is skipped. Without the test each drawn entry would move
  // the window again, and the saved procedure would be overwritten by PopupMenuWindowProc, which
  // would then call itself.
  if (GetWindowLongPtr(wnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&PopupMenuWindowProc)) {
    SetWindowLongPtr(wnd, GWLP_USERDATA, GetWindowLongPtr(wnd, GWLP_WNDPROC));
    SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PopupMenuWindowProc));
    // Cuts off the spare strip at the right: a window 200 wide stays visible from x = 1 up to 182.
    // The system owns the region after this call, so it must not be deleted here.
    SetWindowRgn(wnd, CreateRectRgn(1, 1, wr.Width() - 18, wr.Height() - 1), true);
    Integer dx = 0, dy = 0;
    if (depth == 1) {
      dx = -1;
      dy = -2;
    } else {
      // A sub-menu is shifted by -14 when it opens to the right and by 20 when it opens to the
      // left.
      dx = (right ? -17 : 17) + 3;
    }
    SetWindowPos(wnd, nullptr, wr.Left + dx, wr.Top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The window DC covers the whole window with its borders, which the entry's canvas may not
  // reach. The frame is drawn again after each entry, since this function ends every
  // DrawAdvMenuItem call that finds a styler.
  HDC dc = GetWindowDC(wnd);
  if (!dc) return;
  TScopeExit release([&] { ReleaseDC(wnd, dc); });
  TCanvas c;
  c.SetHandle(dc);
  DrawMenuWindowFrame(&c, wr.Width(), wr.Height(), depth, right, styler);
  // The canvas lets go of the borrowed DC before the guard above releases it.
  c.SetHandle(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TAdvPopupMenu

TAdvPopupMenu::TAdvPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  // Owner drawing must be on for the item handlers to be called. Loaded sets it again, in case the
  // loaded properties switched it off.
  SetOwnerDraw(true);
  CreateInternalStyler();
}

TAdvPopupMenu::~TAdvPopupMenu() {
  // Cleared before the delete, because deleting the internal styler can lead back into
  // Notification, which would create a new one if it found the styler in FMenuStyler.
  FMenuStyler = nullptr;
  FCurrentMenuStyler = nullptr;
  delete FInternalMenuStyler;
  FInternalMenuStyler = nullptr;
}

void* TAdvPopupMenu::QueryInterface(const TGUID& IID) {
  if (IID == IAdvMenu::IID) return static_cast<IAdvMenu*>(this);
  return TPopupMenu::QueryInterface(IID);
}

void TAdvPopupMenu::CreateInternalStyler() {
  // FMenuStyler stays null while the internal styler is in use: it holds a styler assigned from
  // outside, while FCurrentMenuStyler is the one that drawing uses. The old FInternalMenuStyler
  // pointer is overwritten without a delete, so a caller must have dealt with it first.
  FMenuStyler = nullptr;
  FInternalMenuStyler = new TCustomAdvMenuStyler(this);
  FCurrentMenuStyler = FInternalMenuStyler;
  FInternalMenuStyler->SetName(u"InternalMenuStyler");
  FInternalMenuStyler->SetMenu(this);
}

// Switches between an assigned styler and the internal one. Null brings the internal styler back,
// and does nothing when that is already in use.
void TAdvPopupMenu::SetMenuStyler(TCustomAdvMenuStyler* Value) {
  if (Value == FMenuStyler && Value) return;
  if (!Value && !FMenuStyler && FInternalMenuStyler) return;
  if (FMenuStyler && FMenuStyler != FInternalMenuStyler) FMenuStyler->RemoveFreeNotification(this);
  if (Value) {
    // An internal styler that is still loading is left alone here; Loaded deletes it later, once
    // it is no longer the current one.
    if (FInternalMenuStyler && !FInternalMenuStyler->ComponentState().Contains(csLoading)) {
      TCustomAdvMenuStyler* old = FInternalMenuStyler;
      // The pointer is cleared first, so that a notification sent during the delete does not find
      // it still set.
      FInternalMenuStyler = nullptr;
      delete old;
    }
    FMenuStyler = Value;
    FCurrentMenuStyler = Value;
    // Asks to be told when the styler is destroyed. Notification then drops the pointers to it,
    // which would otherwise dangle, as the menu does not own an assigned styler.
    Value->FreeNotification(this);
  } else {
    CreateInternalStyler();
  }
  FCurrentMenuStyler->SetMenu(this);
}

void TAdvPopupMenu::SetDisabledImages(TCustomImageList* Value) {
  // The old list's notification is withdrawn before the pointer changes, and the new list is asked
  // for one, so Notification can clear FDisabledImages when the list goes away.
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
}

String TAdvPopupMenu::Version() const { return VersionNumberText(Cardinal(GetVersionNr())); }

Integer TAdvPopupMenu::GetVersionNr() const { return 0x02050400; }

void TAdvPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  SetOwnerDraw(true);
  // HookItem refuses to work while csLoading is set, so items that arrived during loading get
  // their handlers here, after the inherited Loaded.
  HookMenuItems(nullptr, true);
  // Loading may have assigned a styler while the internal one had to be kept; it is of no more use
  // now.
  if (FInternalMenuStyler && FCurrentMenuStyler != FInternalMenuStyler) {
    TCustomAdvMenuStyler* old = FInternalMenuStyler;
    FInternalMenuStyler = nullptr;
    delete old;
  }
}

void TAdvPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMenuStyler && FMenuStyler) {
    FMenuStyler = nullptr;
    FCurrentMenuStyler = nullptr;
    // The menu falls back on a new internal styler when an assigned one is destroyed. It does not
    // while the menu itself is being destroyed, nor when the styler was owned by this menu.
    if (!ComponentState().Contains(csDestroying) && AComponent->Owner() != this) CreateInternalStyler();
  }
  if (AComponent == FInternalMenuStyler) {
    FInternalMenuStyler = nullptr;
    if (FCurrentMenuStyler == AComponent) FCurrentMenuStyler = nullptr;
  }
  if (AComponent == Images()) SetImages(nullptr);
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}

void TAdvPopupMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  // Newly added items get their handlers before the inherited code reacts to the change. Between
  // BeginUpdate and EndUpdate this is put off, unless FDirectUpdate is set; EndUpdate then hooks
  // the whole menu in one go.
  if (FDirectUpdate || FUpdateRef == 0) HookMenuItems(Source, true);
  TPopupMenu::MenuChanged(Sender, Source, Rebuild);
}

void TAdvPopupMenu::BeginUpdate() {
  // Calls may be nested: FUpdateRef counts them, and the work is done when the last EndUpdate
  // brings it back to 0.
  FMenuUpdating = true;
  ++FUpdateRef;
}

void TAdvPopupMenu::EndUpdate() {
  // The count does not go below 0, so an EndUpdate without a BeginUpdate just hooks the items
  // again, which does no harm to those already hooked.
  if (FUpdateRef > 0) --FUpdateRef;
  if (FUpdateRef == 0) {
    HookMenuItems(nullptr, true);
    FMenuUpdating = false;
  }
}

void TAdvPopupMenu::UpdateItems() {
  // The entries are measured again each time a menu window opens; an open one is laid out anew.
  HookMenuItems(nullptr, true);
  TPopupMenu::MenuChanged(this, nullptr, true);
}

void TAdvPopupMenu::HookItem(TMenuItem* Item) {
  // An item that already draws through this menu is finished, which makes repeated calls cheap.
  if (ComponentState().Contains(csLoading) || IsOwnHook(Item->OnAdvancedDrawItem, this)) return;
  // Handlers that the application set are kept. An item with its own OnDrawItem still gets the
  // measure handler if it has none, but not the draw handler.
  if (!Item->OnMeasureItem) Item->OnMeasureItem = TAdvMeasureHook{this};
  if (!Item->OnAdvancedDrawItem && !Item->OnDrawItem) Item->OnAdvancedDrawItem = TAdvDrawHook{this};
}

void TAdvPopupMenu::HookMenuItems(TMenuItem* Item, bool Recursive) {
  // A std::function rather than a plain lambda, because the walk has to call itself by name for
  // the sub-items.
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* i) {
    HookItem(i);
    if (Recursive)
      for (Integer k = 0; k < i->Count(); ++k) walk(i->Items(k));
  };
  if (Item) {
    walk(Item);
    return;
  }
  for (Integer k = 0; k < Items()->Count(); ++k) walk(Items()->Items(k));
}

void TAdvPopupMenu::ExpandItemWidth(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item) MeasureAdvMenuItem(item, ACanvas, Width, IsSideBarShown(item), Height);
}

void TAdvPopupMenu::AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  TRect r = ARect;
  // Takes off the strip that MeasureAdvMenuItem added, so the entry is painted in the part of the
  // window that stays visible.
  r.Right -= OwnerDrawExtra;
  DrawAdvMenuItem(item, ACanvas, r, IsSideBarShown(item), State);
}

// Corrects X for the strip of OwnerDrawExtra pixels that is cut off the window, then leaves the
// showing to TPopupMenu. An empty menu goes straight there, as there is no first item to measure.
void TAdvPopupMenu::Popup(Integer X, Integer Y) {
  if (Items()->Count() == 0) {
    TPopupMenu::Popup(X, Y);
    return;
  }
  // The width is needed before a window exists, so the first item is measured by sending the popup
  // list the message Windows would send. The values of 10 remain if nobody answers.
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = Items()->Items(0)->Command();
  mis.itemWidth = 10;
  mis.itemHeight = 10;
  if (PopupList) SendMessage(PopupList->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  Integer w = Integer(mis.itemWidth) + OwnerDrawExtra;
  Integer desktop = Screen ? Screen->DesktopWidth() : GetSystemMetrics(SM_CXVIRTUALSCREEN);
  if (Alignment() == paRight && X - OwnerDrawExtra - w >= 0) X += OwnerDrawExtra;
  else if (Alignment() == paLeft && X + w + 2 * OwnerDrawExtra >= desktop) X += OwnerDrawExtra;
  else if (Alignment() == paCenter) X += 8;
  if (X >= desktop) X = desktop - 1;
  TPopupMenu::Popup(X, Y);
  // Called when the inherited Popup has returned; the early return for an empty menu does not
  // reach it.
  if (OnClose) OnClose(this);
}

void TAdvPopupMenu::PopupAtCursor() {
  TPoint p;
  GetCursorPos(&p);
  Popup(p.X, p.Y);
}

// ---------------------------------------------------------------------------------------------
// Item operations

bool IsSideBarShown(TMenuItem* Item) {
  // Decides whether the window that shows Item has a side bar. The levels differ by menu kind: in
  // a popup the first window holds the children of the root, while in a main menu those are the
  // entries of the bar and the first window lies one level deeper.
  TCustomAdvMenuStyler* s = StylerOf(Item);
  if (!s || !s->SideBar()->Visible()) return false;
  TMenu* m = Item->GetParentMenu();
  bool inPopup = dynamic_cast<TPopupMenu*>(m) != nullptr;
  bool firstLevel = Item->Parent() == m->Items();
  switch (s->SideBar()->VisibleIn()) {
    // True just for the drop-down of a main menu's first entry, so a popup has no side bar with
    // this setting.
    case viFirstVisible: return !inPopup && Item->Parent() && Item->Parent()->Parent() == m->Items() &&
                                Item->Parent() == m->Items()->Items(0);
    case viFirstLevel: return inPopup ? firstLevel : Item->Parent() && Item->Parent()->Parent() == m->Items();
    case viAnyLevel: return inPopup || !firstLevel;
  }
  return false;
}

bool HasBreakBefore(TMenuItem* Item) {
  TMenuItem* p = Item->Parent();
  if (!p) return false;
  // The item's own break counts too, as the loop includes its index. From the first visible break
  // on, entries stand in a later column, where no room is kept for the side bar.
  for (Integer i = 0; i <= Item->MenuIndex(); ++i) {
    TMenuItem* it = p->Items(i);
    if (it->Visible() && it->Break() != mbNone) return true;
  }
  return false;
}

String MenuItemCaption(TMenuItem* Item, bool ShowNotes) {
  if (!ShowNotes) return Item->Caption();
  return SplitNotes(Item->Caption()).front();
}

// Width is worked out from nothing, while Height comes in as the proposed height and is adjusted.
// The canvas font is left changed. With an icon bar of 24, a text 100 wide and neither side bar
// nor notes, the width is 24 + 15 + 100 + 7 + 17 = 163.
void MeasureAdvMenuItem(TMenuItem* Item, TCanvas* ACanvas, Integer& Width, bool SideBar, Integer& Height) {
  IAdvMenu* menu = MenuIntf(Item);
  TCustomAdvMenuStyler* s = menu ? menu->GetCurrentMenuStyler() : nullptr;
  if (!s) return;
  if (!Item->Visible()) {
    Width = Height = 0;
    return;
  }
  if (Item->IsLine()) {
    Height = s->Separator()->Width() + 2;
    Width = -2;
    return;
  }
  Width = s->IconBar()->Size();
  // A picture makes the entry at least as tall as itself, and the image list goes before the
  // item's bitmap. Without a picture the proposed height is lowered by 3.
  if (TCustomImageList* il = ItemImages(Item)) Height = std::max(Height, il->Height());
  else if (Item->HasBitmap() && !Item->Bitmap()->Empty()) Height = std::max(Height, Item->Bitmap()->Height());
  else Height -= 3;
  Width += 15;
  Height += 2;
  String text = MenuItemCaption(Item, menu->GetShowNotes());
  if (Item->ShortCut()) text += ShortCutToLocalizedText(Item->ShortCut(), menu->GetIntlKeybShortCuts());
  if (!s->UseSystemFont()) ACanvas->Font()->Assign(s->Font());
  else if (!s->SelectedItem()->UseSystemFont()) ACanvas->Font()->Assign(s->SelectedItem()->Font());
  TRect r(0, 0, 0, 0);
  DrawTextIn(ACanvas, text, r, DT_CALCRECT | DT_SINGLELINE);
  Width += r.Width() + 7;
  Integer h = r.Height();
  if (Item->ShortCut() & scWin) Width += ACanvas->TextWidth(u"Win+");
  if (SideBar && !HasBreakBefore(Item)) Width += s->SideBar()->Size() + s->SideBar()->SplitterWidth();
  // Rounds an odd height up to the next even one: 21 becomes 22, and 22 stays.
  Height = ((Height + 1) / 2) * 2;
  Width += OwnerDrawExtra;
  Integer L = 0, notes = 0;
  if (HasNotes(Item)) {
    // Puts the canvas font back at the end of the block, after the notes have been measured in
    // their own font.
    TSavedCanvasFont saved(ACanvas);
    ACanvas->Font()->Assign(s->NotesFont());
    L = ACanvas->TextHeight(u"gh");
    std::vector<String> pieces = SplitNotes(Item->Caption());
    notes = Integer(pieces.size()) - 1;
    Integer widest = 0;
    for (const String& p : pieces) widest = std::max(widest, ACanvas->TextWidth(p));
    if (widest > 0) Width = std::max(Width, widest + s->IconBar()->Size() + 25);
  }
  // The caption's height plus 6, plus one line for each note; L and notes are 0 without notes. A
  // caption 15 high with two notes of 13 needs 15 + 6 + 26 = 47.
  Height = std::max(Height, h + 6 + L * notes);
}

String FormatKeyName(const String& Name) {
  // An empty name is returned at once. Otherwise the first letter is kept, the rest is lowered,
  // and the letter after an opening bracket is raised: NUM (ENTER) becomes Num (Enter).
  if (Name.empty()) return Name;
  String r = Name.substr(0, 1) + AnsiLowerCase(Name.substr(1));
  size_t p = r.find(u'(');
  if (p != String::npos && p + 1 < r.size()) r[p + 1] = AnsiUpperCase(r.substr(p + 1, 1))[0];
  return r;
}

namespace {
String KeyDisplayName(Word Key) {
  // GetKeyNameText takes its key as a keyboard message's lParam, with the scan code from bit 16
  // and the extended-key flag in bit 24. The flag tells keys such as Delete and the arrows from
  // their namesakes on the number pad, so it is set except for the five keys listed.
  LONG lp = LONG(MapVirtualKey(Key, MAPVK_VK_TO_VSC) << 16);
  if (Key != VK_BACK && Key != VK_RETURN && Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU) lp |= 1 << 24;
  String n = GetKeyNameText(lp);
  return n.size() > 255 ? n.substr(0, 255) : n;
}
}  // namespace

String ShortCutToLocalizedText(TShortCut ShortCut, bool Intl) {
  if (!Intl) {
    // ShortCutToText gets the shortcut without the Win bit, and the prefix is put in front of its
    // text afterwards.
    String t = ShortCutToText(TShortCut(ShortCut & ~scWin));
    return (ShortCut & scWin) ? u"Win+" + t : t;
  }
  Word key = ShortCut & 0xFF;
  // The low byte is the virtual key. Codes 112 to 135 are F1 to F24 and are named by arithmetic,
  // so 115 gives F4; other keys are named in the language of the keyboard layout.
  String r = key >= 112 && key <= 135 ? u"F" + IntToStr(key - 111) : FormatKeyName(KeyDisplayName(key));
  // Each modifier goes in front of what is there already, so the last one tested comes first:
  // Alt+Ctrl+Shift+S in an English layout.
  if (ShortCut & scShift) r = FormatKeyName(KeyDisplayName(VK_SHIFT)) + u"+" + r;
  if (ShortCut & scCtrl) r = FormatKeyName(KeyDisplayName(VK_CONTROL)) + u"+" + r;
  if (ShortCut & scAlt) r = FormatKeyName(KeyDisplayName(VK_MENU)) + u"+" + r;
  return r;
}

namespace {

// Text through GDI+ for the smoothed choices: the canvas font's face and size in the regular
// style, on one line with its accelerators shown; Centred centres it between R's top and
// bottom, Far puts it at R's far end.
void DrawSmoothMenuText(TCanvas* C, const String& Text, const TRect& R, AdvMenus::TAntiAlias AntiAlias, bool Centred,
                        bool Far, TColor Color) {
  TGPGraphics g(C->Handle());
  g.SetTextRenderingHint(AntiAlias == AdvMenus::aaClearType ? TextRenderingHintClearTypeGridFit
                                                            : TextRenderingHintAntiAlias);
  TGPFont font(C->Font()->Name(), REAL(C->Font()->Size()), FontStyleRegular, UnitPoint);
  TGPStringFormat format(StringFormatFlagsNoWrap);
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  if (Centred) format.SetLineAlignment(StringAlignmentCenter);
  if (Far) format.SetAlignment(StringAlignmentFar);
  TGPSolidBrush brush(ColorToOpaqueARGB(Color));
  g.DrawString(Text, -1, &font, MakeGPRectF(REAL(R.Left), REAL(R.Top), REAL(R.Width()), REAL(R.Height())), &format,
               &brush);
}

}  // namespace

// Sets up the font for the item's state and draws the text, or measures it when Flags has
// DT_CALCRECT. DrawMenuItemContent calls it first to measure and then to draw, and once more for
// the shortcut.
void DrawAdvMenuItemText(TMenuItem* Item, TCanvas* ACanvas, const String& Text, UINT Flags, TOwnerDrawState State,
                         TRect& Rect) {
  TCustomAdvMenuStyler* s = StylerOf(Item);
  if (!s) return;
  if (MenuReadsRightToLeft(Item)) Flags |= DT_RTLREADING | DT_RIGHT;
  bool calc = Flags & DT_CALCRECT;
  String text = Text;
  // An empty caption, or a lone accelerator mark, gets a space so that there is a character to
  // measure.
  if (calc && (text.empty() || text == u"&")) text += u" ";
  bool selected = State.Contains(odSelected);
  bool disabled = State.Contains(odDisabled) || !Item->Enabled();
  // A clear brush keeps GDI from filling a box behind the letters over the gradient already
  // painted.
  ACanvas->Brush()->SetStyle(bsClear);
  TFont* font = selected ? s->SelectedItem()->Font() : s->Font();
  bool system = selected ? s->SelectedItem()->UseSystemFont() : s->UseSystemFont();
  if (system) AssignMenuFont(ACanvas->Font());
  else ACanvas->Font()->Assign(font);
  if (Item->Default() || State.Contains(odDefault)) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + TFontStyles{fsBold});
  TColor disabledColor = clGrayText;
  // Where the highlight colour equals the grey of disabled text, the text would vanish in a
  // selected entry, so another colour is taken.
  if (selected && ColorToRGB(clHighlight) == ColorToRGB(clGrayText)) disabledColor = clBtnHighlight;
  if (disabled) ACanvas->Font()->SetColor(disabledColor);
  // The text passed in must hold a separator as well, because the shortcut of an item with notes
  // is drawn through this function too and has to stay on one line.
  bool notes = s && HasNotes(Item) && Text.find(NoteSeparator) != String::npos;
  const AdvMenus::TAntiAlias smooth = s->AntiAlias();
  if (!notes && smooth == AdvMenus::aaNone) {
    DrawTextIn(ACanvas, text, Rect, Flags);
    return;
  }
  // The measuring pass of smoothed text or of a caption with notes leaves the rectangle as it
  // is and draws nothing.
  if (calc) return;
  if (!notes) {
    DrawSmoothMenuText(ACanvas, text, Rect, smooth, true, Flags & DT_RIGHT, ACanvas->Font()->Color());
    return;
  }
  std::vector<String> pieces = SplitNotes(Text);
  if (smooth != AdvMenus::aaNone) {
    // The notes start 20 pixels below the caption's top, a line of the notes font apart.
    DrawSmoothMenuText(ACanvas, pieces[0], Rect, smooth, false, false, ACanvas->Font()->Color());
    TFont* nf = selected ? s->SelectedItem()->NotesFont() : s->NotesFont();
    TGPGraphics g(ACanvas->Handle());
    TFont notesFont;
    notesFont.Assign(nf);
    // DrawSmoothMenuText draws in the regular style, so the line height is measured without bold
    // or italic as well.
    notesFont.SetStyle(TFontStyles());
    const Integer step = g.TextHeight(u"gh", &notesFont);
    ACanvas->Font()->Assign(nf);
    const TColor color = disabled ? disabledColor : nf->Color();
    Integer y = Rect.Top + 20;
    for (size_t i = 1; i < pieces.size(); ++i) {
      DrawSmoothMenuText(ACanvas, pieces[i], TRect(Rect.Left, y, Rect.Right, y + step), smooth, false, false, color);
      y += step;
    }
    return;
  }
  TRect r = Rect;
  DrawTextIn(ACanvas, pieces[0], r, DT_SINGLELINE);
  // Must be read before the notes font is assigned: the first note starts one line of the
  // caption's font below the top, and the later ones follow in steps of the notes font.
  Integer y = Rect.Top + ACanvas->TextHeight(u"gh");
  TFont* nf = selected ? s->SelectedItem()->NotesFont() : s->NotesFont();
  ACanvas->Font()->Assign(nf);
  if (disabled) ACanvas->Font()->SetColor(disabledColor);
  Integer step = ACanvas->TextHeight(u"gh");
  for (size_t i = 1; i < pieces.size(); ++i) {
    TRect nr(Rect.Left, y, Rect.Right, y + step);
    DrawTextIn(ACanvas, pieces[i], nr, DT_SINGLELINE | (Flags & DT_RTLREADING));
    y += step;
  }
}

void DrawMenuWindowFrame(TCanvas* ACanvas, Integer Width, Integer Height, Integer Depth, bool OpensRight,
                         TCustomAdvMenuStyler* Styler) {
  // Draws two nested frames of one pixel, the outer in the border colour and the inner in the
  // background colour. For a window 200 wide the right edge is 182 at depth 1, which is where the
  // clipping region ends, 165 for a sub-menu opening right, and 199 for one opening left.
  TRect r(1, 1, Width - 1, Height - 1);
  if (Depth == 1) r.Right -= OwnerDrawExtra;
  else if (OpensRight) r.Right -= 2 * OwnerDrawExtra;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Styler->MenuBorderColor());
  ACanvas->FrameRect(r);
  InflateRect(&r, -1, -1);
  ACanvas->Brush()->SetColor(Styler->Background()->Color());
  ACanvas->FrameRect(r);
}

namespace {

void DrawMenuItemCheck(TMenuItem* Item, TCanvas* C, const TRect& R, const TRect& IconCell, TOwnerDrawState State,
                       TCustomAdvMenuStyler* s) {
  bool selected = State.Contains(odSelected);
  bool enabled = !State.Contains(odDisabled);
  const TCheckRadioColors& cr = selected ? s->SelectedItem()->CheckRadio() : s->IconBar()->CheckRadio();
  if (Item->RadioItem())
    DrawFramedGradient(C, IconCell, enabled, cr.RadioBorder, cr.RadioGradientDirection, cr.RadioColorTo, cr.RadioColor);
  else
    DrawFramedGradient(C, IconCell, enabled, cr.CheckBorder, cr.CheckGradientDirection, cr.CheckColorTo, cr.CheckColor);
  // Frames the whole row again, since the check's cell has just been painted over part of the
  // selection.
  if (selected) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(s->SelectedItem()->BorderColor());
    C->FrameRect(R);
  }
  TBitmap* glyph = Item->RadioItem() ? s->Glyphs()->Radio() : s->Glyphs()->Check();
  if (glyph->Empty()) return;
  TRect g = CenteredRect(IconCell, glyph->Width(), glyph->Height());
  TColor old = C->Font()->Color();
  C->Font()->SetColor(clBtnText);
  C->Draw(g.Left, g.Top, glyph);
  C->Font()->SetColor(old);
}

void DrawSubMenuArrow(TMenuItem* Item, TCanvas* C, const TRect& R, TCustomAdvMenuStyler* s) {
  TBitmap* glyph = s->Glyphs()->SubMenu();
  if (glyph->Empty()) return;
  auto* pm = dynamic_cast<TPopupMenu*>(Item->GetParentMenu());
  bool rtl = MenuReadsRightToLeft(Item);
  // Centres a box 6 high in the row: between 0 and 22 it runs from 8 to 14.
  Integer m = (R.Top + R.Bottom - 5) / 2;
  // A right-to-left menu opens its sub-menus to the left: the arrow points that way.
  TRect box = (pm && pm->Alignment() == paRight) || rtl ? TRect(R.Left + 5, m, R.Left + 8, m + 6)
                                                        : TRect(R.Right - 8, m, R.Right - 5, m + 6);
  TRect g = CenteredRect(box, glyph->Width(), glyph->Height());
  // The glyph is drawn in black text colour, whatever the item's text is drawn in.
  const TColor oldText = C->Font()->Color();
  TScopeExit restoreText([&] { C->Font()->SetColor(oldText); });
  C->Font()->SetColor(clBlack);
  if (!rtl) {
    C->Draw(g.Left, g.Top, glyph);
    return;
  }
  // Mirrored pixel by pixel: the glyph is a few pixels.
  TBitmap mirrored;
  // Column x goes to column width - 1 - x, so in a glyph 4 wide column 0 lands in 3. White is then
  // made the transparent colour, so the row's background shows around the arrow.
  mirrored.SetPixelFormat(pf24bit);
  mirrored.SetSize(glyph->Width(), glyph->Height());
  for (Integer y = 0; y < glyph->Height(); ++y)
    for (Integer x = 0; x < glyph->Width(); ++x)
      mirrored.Canvas()->SetPixels(glyph->Width() - 1 - x, y, glyph->Canvas()->Pixels(x, y));
  mirrored.SetTransparentColor(clWhite);
  mirrored.SetTransparentMode(tmFixed);
  mirrored.SetTransparent(true);
  C->Draw(g.Left, g.Top, &mirrored);
}

// Paints one entry from back to front: selection, picture or check mark, sub-menu arrow, caption
// and shortcut. DrawAdvMenuItem has already painted the background beneath.
void DrawMenuItemContent(TMenuItem* Item, TCanvas* C, const TRect& R, TOwnerDrawState State,
                         TCustomAdvMenuStyler* s) {
  bool selected = State.Contains(odSelected);
  bool enabled = !State.Contains(odDisabled);
  TSelectedItem* si = s->SelectedItem();
  if (selected)
    DrawMirrorGradient(C, R, true, si->BorderColor(), si->GradientDirection(), si->ColorMirrorTo(), si->ColorMirror(),
                       si->ColorTo(), si->Color());
  auto* pm = dynamic_cast<TPopupMenu*>(Item->GetParentMenu());
  TPopupAlignment align = pm ? pm->Alignment() : paLeft;
  UINT alignFlag = align == paRight ? DT_RIGHT : align == paCenter ? DT_CENTER : DT_LEFT;
  Integer size = s->IconBar()->Size();
  TRect cell(R.Left, R.Top + 1, R.Left + size, R.Bottom - 1);
  // The picture's cell is a square in the middle of the icon bar's part of the row. With an icon
  // bar of 24 and a row 22 high, the space is 24 by 20 and the cell 20 by 20.
  Integer side = std::min(cell.Width(), cell.Height());
  cell = CenteredRect(cell, side, side);
  // The picture: the image list's, the action's, the item's own bitmap, else a glyph.
  TCustomImageList* il = ItemImages(Item);
  IAdvMenu* menu = MenuIntf(Item);
  auto* adv = dynamic_cast<TAdvPopupMenu*>(Item->GetParentMenu());
  TCustomImageList* listPic = nullptr;
  // A disabled item's picture: the menu's disabled pictures, or an action manager's own.
  TCustomImageList* disabledPics = adv ? adv->DisabledImages() : nullptr;
  Integer index = Item->ImageIndex();
  // The index is checked against the list's size, so an index outside it falls through to the
  // action's list and then to the bitmap.
  if (il && index >= 0 && index < il->Count()) listPic = il;
  if (!listPic)
    if (auto* a = dynamic_cast<TCustomAction*>(Item->Action()); a && a->ActionList() && a->ActionList()->Images()) {
      TCustomImageList* ai = a->ActionList()->Images();
      if (a->ImageIndex() >= 0 && a->ImageIndex() < ai->Count()) {
        listPic = ai;
        index = a->ImageIndex();
        if (auto* manager = dynamic_cast<TCustomActionManager*>(a->ActionList()); manager && manager->DisabledImages())
          disabledPics = manager->DisabledImages();
      }
    }
  bool bitmapPic = !listPic && Item->HasBitmap() && !Item->Bitmap()->Empty();
  // A checked item that has a picture shows its state by a frame behind the picture; without one,
  // DrawMenuItemCheck draws a glyph.
  if (Item->Checked() && (listPic || bitmapPic)) {
    const TCheckRadioColors& cr = selected ? si->CheckRadio() : s->IconBar()->CheckRadio();
    DrawFramedGradient(C, cell, enabled, cr.CheckBorder, cr.CheckGradientDirection, cr.CheckColorTo, cr.CheckColor);
  }
  if (listPic) {
    TRect p = CenteredRect(cell, listPic->Width(), listPic->Height());
    // The picture from a disabled list is drawn as if enabled, since it shows the disabled look
    // already. Without such a list the normal one is asked to draw it disabled.
    if (!enabled && disabledPics) disabledPics->Draw(C, p.Left, p.Top, index, true);
    else listPic->Draw(C, p.Left, p.Top, index, enabled);
  } else if (bitmapPic) {
    TBitmap* b = Item->Bitmap();
    b->SetTransparentMode(tmAuto);
    b->SetTransparent(true);
    TRect p = CenteredRect(cell, b->Width(), b->Height());
    C->Draw(p.Left, p.Top, b);
  } else if (Item->Checked()) {
    DrawMenuItemCheck(Item, C, R, cell, State, s);
  }
  if (ShownChildren(Item)) DrawSubMenuArrow(Item, C, R, s);
  TRect t = R;
  t.Left += size + 8;
  UINT flags = alignFlag | DT_SINGLELINE | DT_EXPANDTABS;
  const String& caption = Item->Caption();
  TRect calc = t;
  DrawAdvMenuItemText(Item, C, caption, flags | DT_CALCRECT, State, calc);
  TRect text = t;
  // Smoothed text and captions with notes come back with the rectangle unchanged, so they get the
  // full area and dy is 0. A plain caption gets its measured size and is moved to the middle: a
  // text 15 high in a row of 22 goes down by 3.
  if (calc.Width() != t.Width() || calc.Height() != t.Height()) text = calc;
  Integer dy = (t.Height() - text.Height()) / 2;
  text.Top += dy;
  text.Bottom += dy;
  DrawAdvMenuItemText(Item, C, caption, flags, State, text);
  if (Item->ShortCut()) {
    // Takes its top and bottom from the centred caption, so that both stand on the same line, but
    // spans the full text area less 10 pixels at the right.
    TRect sr = text;
    sr.Right = t.Right - 10;
    sr.Left = t.Left;
    DrawAdvMenuItemText(Item, C, ShortCutToLocalizedText(Item->ShortCut(), menu && menu->GetIntlKeybShortCuts()),
                        DT_RIGHT, State, sr);
  }
}

void DrawMenuSeparator(TCanvas* C, const TRect& R, TCustomAdvMenuStyler* s) {
  TRect r = R;
  r.Left += s->IconBar()->Size();
  TSeparator* sep = s->Separator();
  // The two halves are rounded differently so that they add up to the separator's width: 1 gives c
  // to c + 1, and 3 gives c - 1 to c + 2.
  Integer c = (r.Top + r.Bottom) / 2;
  r.Top = c - sep->Width() / 2;
  r.Bottom = c + (sep->Width() + 1) / 2;
  DrawGradientBand(C, r, sep->Margin(), sep->GradientWidth(), sep->GradientType(), sep->GradientDirection(),
                   sep->ColorTo(), sep->Color());
}

// Picks the one entry per window that paints the side bar, skipping hidden entries at the top.
bool IsFirstVisible(TMenuItem* Item) {
  TMenuItem* p = Item->Parent();
  for (Integer i = 0; p && i < p->Count(); ++i)
    if (p->Items(i)->Visible()) return p->Items(i) == Item;
  return false;
}

}  // namespace

// Paints an entry together with its slice of the backgrounds that run through the whole menu.
// ARect comes without the extra strip; r is the entry beside the side bar, and m the area of all
// the entries.
void DrawAdvMenuItem(TMenuItem* Item, TCanvas* ACanvas, TRect ARect, bool SideBar, TOwnerDrawState State) {
  TCustomAdvMenuStyler* s = StylerOf(Item);
  if (!s) return;
  TSideBar* sb = s->SideBar();
  bool side = SideBar && !HasBreakBefore(Item);
  TRect r = ARect;
  if (side) {
    Integer w = sb->Size() + sb->SplitterWidth();
    // Room for the side bar is taken from the left; for a bar at the right the narrowed rectangle
    // is then moved back, which leaves the gap at the other end.
    r.Left += w;
    if (sb->Position() == spRight) OffsetRect(&r, -w, 0);
  }
  // The menu's rectangle: every entry of the open window (the item's own without one).
  TRect m = ARect;
  // The strip is put back for now, because the rectangles of the window's entries include it; it
  // then comes off once, below, for either source of m.
  m.Right += OwnerDrawExtra;
  if (TMenuWindow* w = WindowOfItem(Item)) {
    TRect u;
    for (Integer i = 0; i < Item->Parent()->Count(); ++i) {
      TRect ir = w->ItemRect(i);
      if (ir.IsEmpty()) continue;
      if (u.IsEmpty()) u = ir;
      else UnionRect(&u, &u, &ir);
    }
    if (!u.IsEmpty()) m = u;
  }
  // Item rectangles are client coordinates of the menu window, and so is M.
  m.Right -= OwnerDrawExtra;
  // The side bar spans the height of the menu but belongs to no entry, so it is painted as a whole
  // when the first visible entry is drawn.
  if (side && IsFirstVisible(Item)) {
    TRect sr = m;
    Integer w = sb->Size() + sb->SplitterWidth();
    if (sb->Position() == spLeft) sr.Right = sr.Left + w;
    else sr.Left = sr.Right - w;
    // Tells the side bar the height of this menu before its parts are painted.
    sb->SetPopupHeight(m.Height());
    PaintMenuBackground(ACanvas, sr, sb->Background(), true);
    if (sb->Image()->Color() != clNone && sb->Image()->HasImage()) PaintMenuBackground(ACanvas, sr, sb->Image(), false);
    DrawSideBarCaption(s, ACanvas, sr);
    DrawSideBarBorder(s, ACanvas, sr);
    DrawSideBarSplitter(s, ACanvas, sr);
  }
  TIconBar* ib = s->IconBar();
  TRect icon(r.Left, m.Top, r.Left + ib->Size(), m.Bottom);
  // The gradient is laid out over the whole menu and painted just within r, so the slices of
  // neighbouring entries join without a seam.
  FillGradientSlice(ACanvas, icon, ib->GradientDirection(), ib->ColorTo(), ib->Color(), r);
  if (ib->SeparatorColor() != clNone) {
    TRect line(icon.Right - 1, std::max(icon.Top, r.Top), icon.Right, std::min(icon.Bottom, r.Bottom));
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(ib->SeparatorColor());
    ACanvas->FillRect(line);
  }
  TBackground* bg = s->Background();
  TRect b(icon.Right, r.Top, r.Right, r.Bottom);
  // With margins set, the plain colour is laid down first and the gradient and image are then
  // drawn in a smaller area, which leaves the colour visible as an edge.
  if (bg->MarginX() > 0 || bg->MarginY() > 0) {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(bg->Color());
    ACanvas->FillRect(b);
    InflateRect(&b, -bg->MarginX(), -bg->MarginY());
  }
  FillGradientSlice(ACanvas, TRect(icon.Right, m.Top, r.Right, m.Bottom), bg->GradientDirection(), bg->ColorTo(),
                    bg->Color(), b);
  if (bg->HasImage()) {
    TBitmap* cache = s->BackgroundBitmap();
    // The background image is rendered at the size of the whole menu once and kept in the styler.
    // It is rendered again just when the size differs, so entries and repeated paints share it.
    if (cache->Width() != m.Width() || cache->Height() != m.Height()) {
      cache->SetSize(m.Width(), m.Height());
      PaintMenuBackground(cache->Canvas(), TRect(0, 0, m.Width(), m.Height()), bg, false);
    }
    // The bitmap starts at 0, 0 but b is in window coordinates, so the menu's origin is taken off:
    // with m.Top at 2, an area starting at 46 is copied from row 44.
    TRect src = b;
    OffsetRect(&src, -m.Left, -m.Top);
    ACanvas->CopyRect(b, cache->Canvas(), src);
  }
  if (Item->IsLine()) DrawMenuSeparator(ACanvas, r, s);
  else DrawMenuItemContent(Item, ACanvas, r, State, s);
  // Comes last, so the frame is drawn over the edges of what the entry has painted.
  DecorateMenuWindow(Item, ACanvas);
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitAdvMenusUnit() {
  InitMenuAppearanceUnit();
  RegisterClassProps<TAdvPopupMenu>([](TPropRegistrar<TAdvPopupMenu>& r) {
    using M = TAdvPopupMenu;
    r.Property(u"DisabledImages", &M::DisabledImages, &M::SetDisabledImages);
    r.Property(u"MenuStyler", &M::MenuStyler, [](M* m, TCustomAdvMenuStyler* v) { m->SetMenuStyler(v); });
    // The default agrees with what the constructor sets.
    r.Property(u"OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(true);
    r.Property(u"IntlKeybShortCuts", &M::IntlKeybShortCuts, [](M* m, bool v) { m->SetIntlKeybShortCuts(v); })
        .Default(false);
    r.Property(u"ShowNotes", &M::ShowNotes, [](M* m, bool v) { m->SetShowNotes(v); }).Default(true);
    r.Property(u"Version", &M::Version, &M::SetVersion);
    r.Property(u"OnClose", &M::OnClose, &M::OnClose);
  });
  RegisterClasses({TAdvPopupMenu::StaticClass()});
}

void DoneAdvMenusUnit() {
  UnRegisterClass(TAdvPopupMenu::StaticClass());
  UnRegisterClass(TCustomAdvMenuStyler::StaticClass());
}
