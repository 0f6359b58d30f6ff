/*
 * Lays out, paints and runs a ribbon: a title row with quick-access buttons, a row of tabs, and
 * the groups of the active tab. Items take caption, state and click from an action through a link,
 * or hold a control that the ribbon places. Changes go to TRibbon::Changed, which only marks the
 * layout as stale; the next paint, mouse message or bounds query runs Layout, which fills the
 * rectangles that painting and hit testing share. An application-wide message hook, shared by the
 * ribbons in one list, watches for Alt and feeds keys to the ribbon that shows key tips.
 */
#include "platform/ui/common/Ribbon.h"

#include <algorithm>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/internal/ControlsInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

TESSOR_IMPLEMENT_CLASS(TRibbon, TCustomControl)

namespace {

// ---- Looks
constexpr TColor Band = TColor(RGB(243, 244, 246));
constexpr TColor Panel = TColor(RGB(255, 255, 255));
constexpr TColor Line = TColor(RGB(218, 220, 224));
constexpr TColor Accent = TColor(RGB(0, 112, 192));
constexpr TColor AccentSoft = TColor(RGB(224, 238, 250));
constexpr TColor Hot = TColor(RGB(232, 241, 251));
constexpr TColor Pressed = TColor(RGB(204, 226, 247));
constexpr TColor Ink = TColor(RGB(36, 36, 36));
constexpr TColor Muted = TColor(RGB(110, 110, 110));
constexpr TColor Grey = TColor(RGB(170, 170, 170));
constexpr TColor TipBack = TColor(RGB(60, 60, 60));

// Fixed rows in client pixels: the title down to 28, the tabs from 30 to 56, a dividing line drawn
// at 56, and the panel below it. The panel's rows alone stretch with the control's height.
constexpr Integer TitleHeight = 28;
constexpr Integer TabTop = 30;
constexpr Integer TabBottom = 56;
constexpr Integer PanelTop = 57;
constexpr Integer GroupCaptionHeight = 18;

// Living ribbons in order of creation. The first one in installs the message hook and the last one
// out removes it; the hook also searches the list for a ribbon to open.
std::vector<TRibbon*>& Ribbons() {
  static std::vector<TRibbon*> list;
  return list;
}

// The hook found in place when the first ribbon was made; RibbonMessageHook passes on to it what
// it doesn't use itself.
bool (*OldHook)(MSG&) = nullptr;
// True from the press of Alt until another key or a click intervenes, so only Alt pressed and
// released alone opens the key tips.
bool AltPending = false;
// The one ribbon showing key tips, or null. While it is set the hook keeps keyboard messages from
// the rest of the program, so it must be cleared before that ribbon goes away.
TRibbon* KeyTipRibbon = nullptr;

void DrawLabel(TCanvas* C, TRect R, const String& S, UINT Flags, TColor Color, bool Bold = false) {
  HDC dc = C->Handle();
  TFontStyles old = C->Font()->Style();
  if (Bold) C->Font()->SetStyle(old + TFontStyles{fsBold});
  // Puts the old style back on leaving, since the canvas font is shared with the labels drawn
  // after this one.
  TScopeExit plain([C, old, Bold] {
    if (Bold) C->Font()->SetStyle(old);
  });
  DrawClearText(dc, C->Font()->Handle(), R, S, Flags, Color);
}

// Compares only the first character, ignoring case, so a tip "AB" answers to a. An empty tip
// matches no key.
bool SameTip(const String& Tip, Char Key) {
  if (Tip.empty()) return false;
  return UpperCase(String(1, Tip[0])) == UpperCase(String(1, Key));
}

// Counts from zero: 0 gives "1", 8 gives "9", 9 gives "A" and 34 gives "Z". From 35 on the result
// is empty, which PaintKeyTip doesn't draw and SameTip doesn't match.
String ItemTip(Integer N) {
  if (N < 9) return String(1, Char(u'1' + N));
  if (N < 9 + 26) return String(1, Char(u'A' + (N - 9)));
  return String();
}

}  // namespace

// Declared ahead because the constructor of TRibbon installs it.
bool RibbonMessageHook(MSG& m);

// ---------------------------------------------------------------------------------------------
// Items and their actions

class TRibbonItemLink : public TActionLink {
 public:
  TRibbonItemLink(TRibbonItem* AItem, TRibbon* ARibbon) : TActionLink(nullptr), FRibbon(ARibbon) { (void)AItem; }

 protected:
  // A changed caption or visibility can shift the neighbours too, so the whole layout is marked
  // stale and not just this item.
  void Change() override { FRibbon->Changed(); }

 private:
  // Not owned. The links belong to items that BeforeDestruction releases while the ribbon still
  // exists.
  TRibbon* FRibbon;
};

// The action is not stored here: AddAction and NewLooseItem attach it through FLink once FRibbon
// is set.
TRibbonItem::TRibbonItem(TRibbonGroup* AGroup, TBasicAction* AAction, TControl* AControl, TRibbonItemSize ASize)
    : FGroup(AGroup), FControl(AControl), FSize(ASize) {
  (void)AAction;
}

TRibbonItem::~TRibbonItem() = default;

// Brings a pending layout up to date first, so a caller who has just added items gets real
// numbers. The rectangle is empty for an invisible item and for one on a tab that isn't active.
TRect TRibbonItem::BoundsRect() const {
  if (FRibbon) FRibbon->EnsureLayout();
  return FRect;
}

TRect TRibbonGroup::BoundsRect() const {
  FTab->Ribbon()->EnsureLayout();
  return FRect;
}

TRect TRibbonTab::BoundsRect() const {
  FRibbon->EnsureLayout();
  return FRect;
}

// Null for an item made by AddControl, which gets no link.
TBasicAction* TRibbonItem::Action() const { return FLink ? FLink->Action() : nullptr; }

String TRibbonItem::Caption() const {
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) return a->Caption();
  return FCaption;
}

// A held control decides first, then a TCustomAction. Any other action counts as enabled, and an
// item with neither control nor action as disabled.
bool TRibbonItem::Enabled() const {
  if (FControl) return FControl->Enabled();
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) return a->Enabled();
  return Action() != nullptr;
}

bool TRibbonItem::Visible() const {
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) return a->Visible();
  return true;
}

bool TRibbonItem::Checked() const {
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) return a->Checked();
  return false;
}

// Only an action that toggles by itself and belongs to no group gets a box. A checked action of
// another kind is shown as a button held down, see PaintItem.
bool TRibbonItem::IsCheckBox() const {
  auto* a = dynamic_cast<TCustomAction*>(Action());
  return a && a->AutoCheck() && a->GroupIndex() == 0;
}

// False when there is no action or the item is disabled, so callers needn't test first. Loose
// items have no group and pass null to Execute.
bool TRibbonItem::Click() {
  if (!FLink || !FLink->Action() || !Enabled()) return false;
  TRibbon* r = FGroup ? FGroup->Tab()->Ribbon() : nullptr;
  return FLink->Execute(r);
}

void TRibbonGroup::SetCaption(const String& Value) {
  FCaption = Value;
  FTab->Ribbon()->Changed();
}

TRibbonItem* TRibbonGroup::AddAction(TBasicAction* Action, TRibbonItemSize Size) {
  TRibbon* r = FTab->Ribbon();
  auto item = std::make_unique<TRibbonItem>(this, Action, nullptr, Size);
  item->FRibbon = r;
  item->FLink = std::make_unique<TRibbonItemLink>(item.get(), r);
  item->FLink->SetAction(Action);
  if (Action) Action->FreeNotification(r);
  FItems.push_back(std::move(item));
  r->Changed();
  // The group keeps ownership. The pointer stays valid while more items are added, as the list
  // holds pointers and not the items themselves.
  return FItems.back().get();
}

// The control becomes a child of the ribbon, which from then on sets its place and its visibility
// in PlaceControls. The caption is drawn beside it as a label.
TRibbonItem* TRibbonGroup::AddControl(TControl* Control, const String& Caption) {
  TRibbon* r = FTab->Ribbon();
  auto item = std::make_unique<TRibbonItem>(this, nullptr, Control, risSmall);
  item->FRibbon = r;
  item->FCaption = Caption;
  if (Control) {
    Control->SetParent(r);
    // Has Notification called when the control is freed, so that the item can drop its pointer.
    Control->FreeNotification(r);
  }
  FItems.push_back(std::move(item));
  r->Changed();
  return FItems.back().get();
}

void TRibbonTab::SetCaption(const String& Value) {
  FCaption = Value;
  FRibbon->Changed();
}

// An explicit tip wins; otherwise it is the first letter of the caption without its hotkey mark,
// so "&Home" gives "H". If two tabs share a letter, KeyTipChar picks the first.
String TRibbonTab::KeyTip() const {
  if (!FKeyTip.empty()) return FKeyTip;
  String c = StripHotkey(Trim(FCaption));
  return c.empty() ? String() : String(1, c[0]);
}

TRibbonGroup* TRibbonTab::AddGroup(const String& Caption) {
  FGroups.push_back(std::make_unique<TRibbonGroup>(this, Caption));
  FRibbon->Changed();
  return FGroups.back().get();
}

// Searches the ribbon's list on each call, so the index stays right when tabs are added; -1 if the
// tab isn't in it.
Integer TRibbonTab::Index() const {
  for (Integer i = 0; i < FRibbon->TabCount(); ++i)
    if (FRibbon->Tabs(i) == this) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// TRibbon

TRibbon::TRibbon(TComponent* AOwner) : TCustomControl(AOwner), FRecentItems(std::make_unique<TStringList>()) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque};
  FAppButtonCaption = u"پرونده";
  SetBounds(0, 0, 600, 150);
  SetDoubleBuffered(true);
  SetColor(Panel);
  FRecentItems->OnChange = [this](TObject*) { Changed(); };
  // Only the first ribbon hooks in. A second one doing so would save RibbonMessageHook as OldHook,
  // and the hook would then call itself without end.
  if (Ribbons().empty()) {
    OldHook = ApplicationMessageHook;
    ApplicationMessageHook = RibbonMessageHook;
  }
  Ribbons().push_back(this);
}

TRibbon::~TRibbon() {
  auto& all = Ribbons();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (KeyTipRibbon == this) KeyTipRibbon = nullptr;
  // Restores the earlier hook only while ours is still the current one; a hook installed later by
  // other code is left in place.
  if (all.empty() && ApplicationMessageHook == RibbonMessageHook) ApplicationMessageHook = OldHook;
}

// Frees the items while the ribbon is still whole, because their links hold a plain pointer to it
// and call Changed. FHot and FPressed point into these items and are cleared with them.
void TRibbon::BeforeDestruction() {
  if (KeyTipRibbon == this) KeyTipRibbon = nullptr;
  FQuickAccess.clear();
  FAppMenuItems.clear();
  FOption.reset();
  FHelp.reset();
  FHot = FPressed = nullptr;
  FTabs.clear();
  TCustomControl::BeforeDestruction();
}

// Cheap to call many times: it sets a flag, and one later Layout covers all the changes made until
// then. During destruction the repaint is left out.
void TRibbon::Changed() {
  FLayoutNeeded = true;
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

void TRibbon::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // The title is centred over the full width and moves nothing else, so a repaint is enough and
  // the layout stays valid.
  Invalidate();
}

TRibbonTab* TRibbon::AddTab(const String& Caption) {
  FTabs.push_back(std::make_unique<TRibbonTab>(this, Caption));
  Changed();
  return FTabs.back().get();
}

void TRibbon::SetTabIndex(Integer Value) {
  if (Value < 0 || Value >= TabCount() || Value == FTabIndex) return;
  FTabIndex = Value;
  // Both may point to items of the tab that is being left, which can no longer be hovered or
  // clicked.
  FHot = FPressed = nullptr;
  Changed();
  // Runs at once instead of at the next paint, so the old tab's controls are hidden and the new
  // ones placed before OnTabChange is called.
  Layout();
  if (OnTabChange) OnTabChange(this);
}

void TRibbon::SetImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FImages, Value)) Changed();
}

void TRibbon::SetLargeImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FLargeImages, Value)) Changed();
}

void TRibbon::SetApplicationButtonCaption(const String& Value) {
  FAppButtonCaption = Value;
  Changed();
}

// Makes an item without a group, for quick access, help and the application menu. PaintItem takes
// the missing group as the sign of a quick-access button. The caller owns the result.
std::unique_ptr<TRibbonItem> TRibbon::NewLooseItem(TBasicAction* Action) {
  auto item = std::make_unique<TRibbonItem>(nullptr, Action, nullptr, risSmall);
  item->FRibbon = this;
  item->FLink = std::make_unique<TRibbonItemLink>(item.get(), this);
  item->FLink->SetAction(Action);
  if (Action) Action->FreeNotification(this);
  return item;
}

// No call of Changed: these actions appear only in the menu, which ShowApplicationMenu fills anew
// each time.
void TRibbon::AddApplicationMenuAction(TBasicAction* Action) { FAppMenuItems.push_back(NewLooseItem(Action)); }

TBasicAction* TRibbon::OptionAction() const { return FOption ? FOption->Action() : nullptr; }

void TRibbon::SetOptionAction(TBasicAction* Value) { FOption = Value ? NewLooseItem(Value) : nullptr; }

void TRibbon::AddQuickAccessAction(TBasicAction* Action) {
  FQuickAccess.push_back(NewLooseItem(Action));
  Changed();
}

TBasicAction* TRibbon::HelpAction() const { return FHelp ? FHelp->Action() : nullptr; }

void TRibbon::SetHelpAction(TBasicAction* Value) {
  FHelp = Value ? NewLooseItem(Value) : nullptr;
  Changed();
}

void TRibbon::ShowApplicationMenu() {
  // Key tips must go first, since the hook swallows the keyboard while they show and the menu
  // couldn't be worked with keys.
  HideKeyTips();
  // The menu object is made once and reused; Notification sets the pointer to null if it is freed,
  // and the next call makes another.
  if (!FAppMenu) {
    FAppMenu = new TPopupMenu(this);
    FAppMenu->SetParentBiDiMode(true);
  }
  FAppMenu->SetImages(FImages);
  TMenuItem* root = FAppMenu->Items();
  root->Clear();
  for (auto& i : FAppMenuItems) {
    if (!i->Action()) continue;
    auto* mi = new TMenuItem(this);
    mi->SetAction(i->Action());
    root->Add(mi);
  }
  if (FRecentItems->Count() > 0) {
    auto* line = new TMenuItem(this);
    line->SetCaption(cLineCaption);
    root->Add(line);
    if (!FAppMenuCaption.empty()) {
      auto* head = new TMenuItem(this);
      head->SetCaption(FAppMenuCaption);
      head->SetEnabled(false);
      root->Add(head);
    }
    // Runs from the end, so the string added last comes out on top as number 1. With three files,
    // index 2 gets n = 1 and index 0 gets n = 3.
    for (Integer i = FRecentItems->Count() - 1; i >= 0; --i) {
      String file = FRecentItems->Strings(i);
      auto* mi = new TMenuItem(this);
      Integer n = FRecentItems->Count() - i;
      // The ampersand makes the digit the entry's access key. From the tenth file on there is no
      // single digit left, so the plain name is shown.
      mi->SetCaption(n <= 9 ? u"&" + IntToStr(n) + u"  " + file : file);
      // The file and its index are captured by value, as the loop's variables are gone when the
      // click arrives.
      mi->OnClick = [this, file, i](TObject*) {
        if (OnRecentItemClick) OnRecentItemClick(this, file, i);
      };
      root->Add(mi);
    }
  }
  if (OptionAction()) {
    auto* line = new TMenuItem(this);
    line->SetCaption(cLineCaption);
    root->Add(line);
    auto* mi = new TMenuItem(this);
    mi->SetAction(OptionAction());
    root->Add(mi);
  }
  // The button's rectangle may be stale or not yet computed, and the menu's position is taken from
  // it.
  Layout();
  TRect b = FAppButtonRect;
  TPoint at = ClientToScreen(TPoint(IsRightToLeft() ? b.Right : b.Left, b.Bottom));
  FAppMenu->SetPopupComponent(this);
  FAppMenu->Popup(at.X, at.Y);
}

// Turns left and right round within the width: at 600, a span of 6..30 becomes 570..594. A second
// call turns it back, so Layout must mirror each rectangle exactly once.
TRect TRibbon::Mirror(const TRect& R) const {
  if (!IsRightToLeft() || R.IsEmpty()) return R;
  return TRect(FWidth - R.Right, R.Top, FWidth - R.Left, R.Bottom);
}

// Measures on a screen device context and not on the ribbon's canvas, so Layout can run outside of
// painting. The hotkey mark is stripped because it takes no width when drawn.
Integer TRibbon::TextWidth(const String& S, bool Bold) {
  TDcHandle dc(GetScreenDC());
  TCanvas c;
  c.SetHandle(dc);
  c.Font()->Assign(Font());
  if (Bold) c.Font()->SetStyle(TFontStyles{fsBold});
  return c.TextWidth(StripHotkey(S));
}

void TRibbon::Layout() {
  // Cleared at the start, so that a Changed raised while controls are moved at the end asks for
  // another pass and isn't lost.
  FLayoutNeeded = false;
  Integer W = FWidth, H = FHeight;
  // Everything is placed from the start edge, then mirrored for right to left.
  Integer x = 6;
  for (auto& q : FQuickAccess) {
    // Buttons are 24 wide in steps of 26: 6..30, then 32..56. A hidden one gets an empty rectangle
    // and leaves no hole.
    q->FRect = q->Visible() ? Mirror(TRect(x, 3, x + 24, 25)) : TRect();
    if (q->Visible()) x += 26;
  }
  Integer appW = TextWidth(FAppButtonCaption, true) + 30;
  FAppButtonRect = Mirror(TRect(4, TabTop, 4 + appW, TabBottom));
  x = 4 + appW + 6;
  for (auto& t : FTabs) {
    // Measured in bold for all tabs, although only the active one is drawn so; otherwise the row
    // would shift with each change of tab.
    Integer w = TextWidth(t->FCaption, true) + 28;
    t->FRect = Mirror(TRect(x, TabTop, x + w, TabBottom + 1));
    x += w + 2;
  }
  FHelpRect = Mirror(TRect(W - 32, TabTop + 1, W - 6, TabBottom - 1));
  // Three rows share the space above the group captions. At a height of 150, top is 61 and bottom
  // 126, so rowH is 65 / 3 = 21. Below a height that gives 18, rows stop shrinking.
  Integer top = PanelTop + 4, bottom = H - 4 - GroupCaptionHeight - 2;
  Integer rowH = std::max(18, (bottom - top) / 3);
  // Inactive tabs are walked as well: their items must get empty rectangles, by which
  // PlaceControls knows to hide their controls.
  for (Integer ti = 0; ti < TabCount(); ++ti) {
    TRibbonTab* t = Tabs(ti);
    bool shown = ti == FTabIndex;
    Integer gx = 6;
    for (auto& g : t->FGroups) {
      Integer cx = gx + 6;
      Integer row = 0, colW = 0;
      // Moves on by the widest item of the column plus a gap. With no item in the column it does
      // nothing, so it can be called before a large item and again at the group's end.
      auto closeColumn = [&]() {
        if (row > 0) cx += colW + 6;
        row = 0;
        colW = 0;
      };
      for (auto& it : g->FItems) {
        it->FRect = it->FControlRect = TRect();
        if (!shown || !it->Visible()) continue;
        String cap = it->Caption();
        if (it->FSize == risLarge && !it->FControl) {
          // A large item takes the full height, so a half-filled column of small ones has to end
          // before it.
          closeColumn();
          Integer w = std::max(48, TextWidth(cap) + 14);
          it->FRect = TRect(cx, top, cx + w, bottom);
          cx += w + 2;
          continue;
        }
        Integer w;
        if (it->FControl) {
          // The label comes first and the control after it, in logical order; mirroring swaps them
          // for right to left.
          Integer lw = cap.empty() ? 0 : TextWidth(cap) + 8;
          w = lw + it->FControl->Width();
          it->FControlRect = TRect(cx + lw, top + row * rowH + 1, cx + w, top + row * rowH + rowH - 1);
        } else {
          w = 22 + TextWidth(cap) + 10;
        }
        it->FRect = TRect(cx, top + row * rowH, cx + w, top + (row + 1) * rowH);
        colW = std::max(colW, w);
        if (++row == 3) closeColumn();
      }
      closeColumn();
      // A group is at least as wide as its caption with some margin, even if its items need less
      // or it has none.
      Integer gw = std::max(cx - gx, TextWidth(g->FCaption) + 20);
      g->FRect = shown ? TRect(gx, PanelTop + 2, gx + gw, H - 3) : TRect();
      // Small items of a column share its width.
      gx += gw + 1;
    }
  }
  // Mirror the items and controls last (their columns were built in logical order).
  for (auto& t : FTabs)
    for (auto& g : t->FGroups) {
      g->FRect = Mirror(g->FRect);
      for (auto& it : g->FItems) {
        it->FRect = Mirror(it->FRect);
        it->FControlRect = Mirror(it->FControlRect);
      }
    }
  // Comes last because it needs the rectangles in their final, mirrored form.
  PlaceControls();
}

// An empty FControlRect means hidden, for whatever reason: inactive tab or invisible item.
// Visibility set on such a control from outside is overridden at the next layout.
void TRibbon::PlaceControls() {
  for (auto& t : FTabs)
    for (auto& g : t->FGroups)
      for (auto& it : g->FItems) {
        TControl* c = it->FControl;
        if (!c) continue;
        bool show = !it->FControlRect.IsEmpty();
        if (show) {
          TRect r = it->FControlRect;
          // A control keeps its own height if the row allows and is centred in it. In a space 19
          // high, one of 15 is moved down by 2, and one of 25 is cut to 19.
          Integer h = std::min(c->Height(), r.Height());
          TRect want(r.Left, r.Top + (r.Height() - h) / 2, r.Right, r.Top + (r.Height() - h) / 2 + h);
          // Written only when different, so a repeated layout doesn't move or repaint controls
          // that are already in place.
          if (c->BoundsRect() != want) c->SetBoundsRect(want);
        }
        if (c->Visible() != show) c->SetVisible(show);
      }
}

void TRibbon::Resize() {
  TCustomControl::Resize();
  Changed();
}

// Looks at the quick-access buttons and the active tab. Items with a control are passed over, and
// hidden ones have empty rectangles that contain no point. Disabled items are returned too; Click
// turns them down.
TRibbonItem* TRibbon::ItemAtPos(TPoint Pos) {
  if (FLayoutNeeded) Layout();
  for (auto& q : FQuickAccess)
    if (PtInRect(&q->FRect, Pos)) return q.get();
  if (FTabIndex < TabCount())
    for (auto& g : Tabs(FTabIndex)->FGroups)
      for (auto& it : g->FItems)
        if (!it->FControl && PtInRect(&it->FRect, Pos)) return it.get();
  return nullptr;
}

void TRibbon::PaintItem(TCanvas* C, TRibbonItem* It) {
  TRect r = It->FRect;
  if (r.IsEmpty()) return;
  bool rtl = IsRightToLeft();
  bool enabled = It->Enabled();
  String cap = It->Caption();
  if (It->FControl) {
    TRect l = r;
    // The label ends 4 pixels short of the control, which lies to its left under right to left and
    // to its right otherwise. The control paints itself.
    if (rtl) l.Left = It->FControlRect.Right + 4;
    else l.Right = It->FControlRect.Left - 4;
    DrawLabel(C, l, cap, DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT), enabled ? Ink : Grey);
    return;
  }
  bool check = It->IsCheckBox();
  // Looks pressed only while the pointer is still over the item, as releasing elsewhere doesn't
  // click it.
  bool pressed = It == FPressed && It == FHot;
  // A checked action without a box shows its state as a button held down, with an accent border.
  bool down = It->Checked() && !check;
  if (enabled && (It == FHot || down || pressed)) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(pressed || down ? Pressed : Hot);
    C->Pen()->SetColor(down ? Accent : C->Brush()->Color());
    C->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 6, 6);
  }
  TColor ink = enabled ? Ink : Grey;
  auto* ca = dynamic_cast<TCustomAction*>(It->Action());
  Integer image = ca ? ca->ImageIndex() : -1;
  // Draws the action's picture centred in g if the list has that index. A null list, a missing
  // index or an action without images leads to the letter tile.
  auto glyph = [&](const TRect& g, Integer FontPx, TCustomImageList* il) {
    if (il && image >= 0 && image < il->Count()) {
      il->Draw(C, (g.Left + g.Right - il->Width()) / 2, (g.Top + g.Bottom - il->Height()) / 2, image, enabled);
      return;
    }
    // No picture: a soft tile with the caption's first letter.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(enabled ? AccentSoft : Band);
    C->Pen()->SetColor(enabled ? AccentSoft : Band);
    C->RoundRect(g.Left, g.Top, g.Right, g.Bottom, 8, 8);
    String s = StripHotkey(Trim(cap));
    if (s.empty()) return;
    // The smaller or larger letter changes the canvas font, which the caption drawn next still
    // needs, so it is saved and put back. A negative height asks for the size of the characters
    // and not of the line.
    TFont keep;
    keep.Assign(C->Font());
    C->Font()->SetHeight(-FontPx);
    DrawLabel(C, g, String(1, s[0]), DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX, enabled ? Accent : Grey, true);
    C->Font()->Assign(&keep);
  };
  if (It->FGroup == nullptr) {  // quick-access button: a small tile
    TRect g(r.Left + 3, r.Top + 2, r.Right - 3, r.Bottom - 2);
    glyph(g, 11, FImages);
    return;
  }
  if (It->FSize == risLarge) {
    Integer cx = (r.Left + r.Right) / 2;
    // Without a list of large images the small ones serve, centred in the same square of 32
    // pixels.
    glyph(TRect(cx - 16, r.Top + 4, cx + 16, r.Top + 36), 18, FLargeImages ? FLargeImages : FImages);
    TRect t(r.Left + 2, r.Top + 38, r.Right - 2, r.Bottom);
    DrawLabel(C, t, cap, DT_CENTER | DT_WORDBREAK | (rtl ? DT_RTLREADING : 0), ink);
    return;
  }
  // Small: a check box or a small tile, then the caption.
  TRect g = rtl ? TRect(r.Right - 20, r.Top + 2, r.Right - 4, r.Top + 18) : TRect(r.Left + 4, r.Top + 2, r.Left + 20, r.Top + 18);
  // The tile was set 2 below the top; dy shifts it to the middle of the row. A row of 21 gives 0,
  // one of 30 gives 5, which puts the tile 7 below the top.
  Integer dy = (r.Height() - 16) / 2 - 2;
  g.Top += dy;
  g.Bottom += dy;
  if (check) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(It->Checked() ? (enabled ? Accent : Grey) : Panel);
    C->Pen()->SetColor(enabled ? (It->Checked() ? Accent : Muted) : Grey);
    TRect b(g.Left + 1, g.Top + 1, g.Right - 1, g.Bottom - 1);
    C->RoundRect(b.Left, b.Top, b.Right, b.Bottom, 4, 4);
    if (It->Checked()) {
      C->Pen()->SetColor(clWhite);
      C->Pen()->SetWidth(2);
      Integer mx = (b.Left + b.Right) / 2, my = (b.Top + b.Bottom) / 2;
      C->Polyline({TPoint(mx - 4, my), TPoint(mx - 1, my + 3), TPoint(mx + 4, my - 3)});
      // Back to one pixel, since borders and lines drawn later with the same pen don't set its
      // width.
      C->Pen()->SetWidth(1);
    }
  } else {
    glyph(g, 10, FImages);
  }
  TRect t = rtl ? TRect(r.Left + 2, r.Top, g.Left - 6, r.Bottom) : TRect(g.Right + 6, r.Top, r.Right - 2, r.Bottom);
  DrawLabel(C, t, cap, DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT), ink);
}

// With Below the tip hangs over the lower edge, from 10 pixels above it to 6 below; otherwise it
// is centred in Near. An empty rectangle draws nothing, so hidden items show no tip.
void TRibbon::PaintKeyTip(TCanvas* C, const TRect& Near, const String& Tip, bool Below) {
  if (Tip.empty() || Near.IsEmpty()) return;
  Integer w = std::max(16, TextWidth(Tip, true) + 8), h = 16;
  Integer cx = (Near.Left + Near.Right) / 2;
  Integer y = Below ? Near.Bottom - h / 2 - 2 : Near.Top + (Near.Height() - h) / 2;
  TRect r(cx - w / 2, y, cx - w / 2 + w, y + h);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(TipBack);
  C->Pen()->SetColor(TipBack);
  C->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 4, 4);
  DrawLabel(C, r, Tip, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX, clWhite, true);
}

void TRibbon::PaintHelpButton(TCanvas* C) {
  // The help action's picture, else a question mark in a circle.
  TRect h = FHelpRect;
  Integer d = std::min(h.Width(), h.Height()) - 6;
  Integer cx = (h.Left + h.Right) / 2, cy = (h.Top + h.Bottom) / 2;
  auto* ca = FHelp ? dynamic_cast<TCustomAction*>(FHelp->Action()) : nullptr;
  Integer image = ca ? ca->ImageIndex() : -1;
  C->Brush()->SetColor(FHotHelp ? Hot : Band);
  // An index of zero or more can only come from an existing action, so FHelp is not null where its
  // Enabled is read.
  if (FImages && image >= 0 && image < FImages->Count()) {
    if (FHotHelp) C->FillRect(h);
    FImages->Draw(C, cx - FImages->Width() / 2, cy - FImages->Height() / 2, image, FHelp->Enabled());
  } else {
    C->Pen()->SetColor(Muted);
    C->Ellipse(cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d);
    DrawLabel(C, TRect(cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d), u"?", DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX, Muted, true);
  }
}

void TRibbon::Paint() {
  if (FLayoutNeeded) Layout();
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  bool rtl = IsRightToLeft();
  Integer W = FWidth, H = FHeight;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Band);
  C->FillRect(TRect(0, 0, W, TabBottom));
  C->Brush()->SetColor(Panel);
  C->FillRect(TRect(0, TabBottom, W, H));
  C->Pen()->SetColor(Line);
  C->MoveTo(0, TabBottom);
  C->LineTo(W, TabBottom);
  C->MoveTo(0, H - 1);
  C->LineTo(W, H - 1);
  // Title and quick-access bar.
  DrawLabel(C, TRect(0, 0, W, TitleHeight), FCaption, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | (rtl ? DT_RTLREADING : 0), Ink);
  for (auto& q : FQuickAccess) PaintItem(C, q.get());
  // Application button, tabs and help.
  C->Brush()->SetColor(FHotApp ? TColor(RGB(0, 96, 168)) : Accent);
  C->Pen()->SetColor(C->Brush()->Color());
  C->RoundRect(FAppButtonRect.Left, FAppButtonRect.Top, FAppButtonRect.Right, FAppButtonRect.Bottom - 2, 6, 6);
  DrawLabel(C, FAppButtonRect, FAppButtonCaption, DT_SINGLELINE | DT_VCENTER | DT_CENTER | (rtl ? DT_RTLREADING : 0), clWhite, true);
  for (Integer i = 0; i < TabCount(); ++i) {
    TRibbonTab* t = Tabs(i);
    TRect r = t->FRect;
    bool active = i == FTabIndex;
    if (active) {
      C->Brush()->SetColor(Panel);
      C->Pen()->SetColor(Line);
      C->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
      // Paints over the dividing line beneath the active tab, so that tab and panel run into each
      // other. It must follow the line and the tab's border.
      C->Pen()->SetColor(Panel);
      C->MoveTo(r.Left + 1, TabBottom);
      C->LineTo(r.Right - 1, TabBottom);
      C->Brush()->SetColor(Accent);
      C->FillRect(TRect(r.Left + 8, r.Bottom - 4, r.Right - 8, r.Bottom - 2));
    } else if (i == FHotTab) {
      C->Brush()->SetColor(Hot);
      C->FillRect(TRect(r.Left, r.Top, r.Right, r.Bottom - 1));
    }
    DrawLabel(C, TRect(r.Left, r.Top, r.Right, r.Bottom - 3), t->FCaption,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER | (rtl ? DT_RTLREADING : 0), active ? Accent : Ink, active);
  }
  PaintHelpButton(C);
  // The groups of the active tab.
  if (FTabIndex < TabCount()) {
    for (auto& g : Tabs(FTabIndex)->FGroups) {
      TRect r = g->FRect;
      C->Pen()->SetColor(Line);
      // The separator stands at the group's trailing edge, which is the left one under right to
      // left.
      Integer edge = rtl ? r.Left : r.Right - 1;
      C->MoveTo(edge, r.Top + 6);
      C->LineTo(edge, r.Bottom - 4);
      DrawLabel(C, TRect(r.Left, r.Bottom - GroupCaptionHeight - 2, r.Right, r.Bottom - 2), g->FCaption,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER | (rtl ? DT_RTLREADING : 0), Muted);
      for (auto& it : g->FItems) PaintItem(C, it.get());
    }
  }
  // Key tips.
  if (FKeyTipLevel == rktTabs) {
    PaintKeyTip(C, FAppButtonRect, u"ف", true);
    for (auto& t : FTabs) PaintKeyTip(C, t->FRect, t->KeyTip(), true);
    for (size_t i = 0; i < FQuickAccess.size(); ++i) PaintKeyTip(C, FQuickAccess[i]->FRect, ItemTip(Integer(i)), true);
  } else if (FKeyTipLevel == rktItems && FTabIndex < TabCount()) {
    for (auto& g : Tabs(FTabIndex)->FGroups)
      for (auto& it : g->FItems) {
        // Large buttons: the tip under the caption; small ones and boxes: over the tile or
        // caption on the reading side.
        TRect r = it->FRect, near;
        if (it->FSize == risLarge && !it->FControl) near = TRect(r.Left, r.Bottom - 16, r.Right, r.Bottom + 4);
        else if (rtl) near = TRect(r.Right - 24, r.Top, r.Right, r.Bottom);
        else near = TRect(r.Left, r.Top, r.Left + 24, r.Bottom);
        PaintKeyTip(C, near, it->FShownKeyTip, false);
      }
  }
}

// Only one ribbon shows tips at a time, so another one is told to hide its own first. Setting
// KeyTipRibbon is what makes the hook send keys here.
void TRibbon::ShowKeyTips() {
  if (!Showing()) return;
  if (KeyTipRibbon && KeyTipRibbon != this) KeyTipRibbon->HideKeyTips();
  KeyTipRibbon = this;
  FKeyTipLevel = rktTabs;
  Invalidate();
}

void TRibbon::HideKeyTips() {
  if (KeyTipRibbon == this) KeyTipRibbon = nullptr;
  if (FKeyTipLevel == rktNone) return;
  FKeyTipLevel = rktNone;
  Invalidate();
}

// Returns whether the key was used. On the first level the application button is tried before the
// tabs, and these before the quick-access buttons, so an earlier match hides a later one. A key
// without a match leaves the tips as they are.
bool TRibbon::KeyTipChar(Char Key) {
  if (FKeyTipLevel == rktTabs) {
    if (SameTip(u"ف", Key) || SameTip(u"F", Key)) {
      ShowApplicationMenu();
      return true;
    }
    for (Integer i = 0; i < TabCount(); ++i)
      if (SameTip(Tabs(i)->KeyTip(), Key)) {
        SetTabIndex(i);
        // SetTabIndex does nothing if the tab is already active, so a stale layout may still be
        // pending; the numbering below depends on which rectangles are empty.
        if (FLayoutNeeded) Layout();
        // Counts only the items that get an automatic tip. Of three visible items where the second
        // has its own tip X, the tips are 1, X and 2; hidden items use up no number.
        Integer n = 0;
        for (auto& g : Tabs(i)->FGroups)
          for (auto& it : g->FItems)
            it->FShownKeyTip = !it->FKeyTip.empty() ? it->FKeyTip : it->FRect.IsEmpty() ? String() : ItemTip(n++);
        FKeyTipLevel = rktItems;
        Invalidate();
        return true;
      }
    for (size_t i = 0; i < FQuickAccess.size(); ++i)
      if (SameTip(ItemTip(Integer(i)), Key)) {
        // Before the click, because the action may open a window that needs the keyboard, which
        // the hook would still be holding back.
        HideKeyTips();
        FQuickAccess[i]->Click();
        return true;
      }
    return false;
  }
  if (FKeyTipLevel == rktItems && FTabIndex < TabCount()) {
    for (auto& g : Tabs(FTabIndex)->FGroups)
      for (auto& it : g->FItems) {
        if (it->FRect.IsEmpty() || !SameTip(it->FShownKeyTip, Key)) continue;
        HideKeyTips();
        // A windowed control is given the focus instead of a click, so the user can go on typing
        // in it.
        if (auto* wc = dynamic_cast<TWinControl*>(it->FControl)) {
          if (wc->CanFocus()) wc->SetFocus();
        } else {
          it->Click();
        }
        return true;
      }
  }
  return false;
}

void TRibbon::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      if (FLayoutNeeded) Layout();
      TPoint p = Message.Pos();
      TRibbonItem* hot = ItemAtPos(p);
      Integer hotTab = -1;
      for (Integer i = 0; i < TabCount(); ++i)
        if (PtInRect(&Tabs(i)->FRect, p)) hotTab = i;
      bool app = PtInRect(&FAppButtonRect, p), help = PtInRect(&FHelpRect, p);
      // Mouse moves come in great numbers, so the ribbon is repainted only when something under
      // the pointer has changed.
      if (hot != FHot || hotTab != FHotTab || app != FHotApp || help != FHotHelp) {
        FHot = hot;
        FHotTab = hotTab;
        FHotApp = app;
        FHotHelp = help;
        Invalidate();
      }
      TCustomControl::Dispatch(Message);
      return;
    }
    case CM_MOUSELEAVE:
      FHot = nullptr;
      FHotTab = -1;
      FHotApp = FHotHelp = false;
      Invalidate();
      TCustomControl::Dispatch(Message);
      return;
    case WM_LBUTTONDOWN: {
      HideKeyTips();
      if (FLayoutNeeded) Layout();
      TPoint p = Message.Pos();
      for (Integer i = 0; i < TabCount(); ++i)
        if (PtInRect(&Tabs(i)->FRect, p)) {
          SetTabIndex(i);
          return;
        }
      if (PtInRect(&FAppButtonRect, p)) {
        ShowApplicationMenu();
        return;
      }
      if (PtInRect(&FHelpRect, p)) {
        // A help action takes precedence; the event is raised only when none is set.
        if (FHelp) FHelp->Click();
        else if (OnHelpButtonClick) OnHelpButtonClick(this);
        return;
      }
      // Only remembers the item. The click follows on release, so the user can still slide off and
      // cancel.
      FPressed = ItemAtPos(p);
      FHot = FPressed;
      if (FPressed) Invalidate();
      return;
    }
    case WM_LBUTTONUP: {
      TRibbonItem* pressed = FPressed;
      // Cleared before the click, as the action may run code that changes or removes items.
      FPressed = nullptr;
      if (pressed) {
        Invalidate();
        if (ItemAtPos(Message.Pos()) == pressed) pressed->Click();
      }
      return;
    }
    default: TCustomControl::Dispatch(Message);
  }
}

// Drops plain pointers to components being freed. The images and the menu become null, and an item
// whose control goes loses it, so that neither layout nor painting touches it again.
void TRibbon::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == FAppMenu) FAppMenu = nullptr;
  for (auto& t : FTabs)
    for (auto& g : t->FGroups)
      for (auto& it : g->FItems)
        if (it->FControl == AComponent) {
          it->FControl = nullptr;
          it->FRect = TRect();
          Changed();
        }
}

// ---------------------------------------------------------------------------------------------
// Alt and the key tips

bool RibbonMessageHook(MSG& m) {
  // With tips showing, keyboard messages are used up here, whether they match a tip or not.
  // Returning true reports the message as handled.
  if (TRibbon* r = KeyTipRibbon) {
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          // Escape goes back one level, from the items to the tabs, and from there closes the
          // tips.
          if (r->FKeyTipLevel == rktItems) {
            r->FKeyTipLevel = rktTabs;
            r->Invalidate();
          } else {
            r->HideKeyTips();
          }
        } else if (m.wParam == VK_MENU || m.wParam == VK_F10) {
          r->HideKeyTips();
        }
        return true;
      case WM_CHAR:
      case WM_SYSCHAR:
        r->KeyTipChar(Char(m.wParam));
        return true;
      case WM_KEYUP:
      case WM_SYSKEYUP: return true;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      // A click ends the tips but isn't used up: it leaves the switch and goes on to the earlier
      // hook.
      case WM_NCLBUTTONDOWN: r->HideKeyTips(); break;
      default: break;
    }
  } else {
    switch (m.message) {
      case WM_SYSKEYDOWN:
      case WM_KEYDOWN:
        if (m.wParam == VK_MENU) {
          // Bit 30 of lParam tells that the key was already down, so auto-repeat of a held Alt
          // doesn't arm the flag again after another key has cleared it.
          if (!(m.lParam & (LPARAM(1) << 30))) AltPending = true;
        } else {
          // Any other key makes Alt part of a combination: after Alt+F4 the release must not open
          // the tips.
          AltPending = false;
        }
        break;
      case WM_SYSKEYUP:
      case WM_KEYUP:
        if (m.wParam == VK_MENU && AltPending) {
          AltPending = false;
          TWinControl* c = nullptr;
          // The message may be for a window that no control stands behind, so the parents are
          // climbed until one is found. If none is, f stays null and no ribbon matches.
          for (HWND w = m.hwnd; w && !(c = FindControl(w)); w = GetParent(w)) {
          }
          TCustomForm* f = c ? GetParentForm(c) : nullptr;
          for (TRibbon* rb : Ribbons())
            if (f && GetParentForm(rb) == f && rb->Showing() && rb->Enabled()) {
              rb->ShowKeyTips();
              // Using up the release keeps Windows from also activating the window's menu, its
              // usual answer to Alt alone.
              return true;
            }
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_SYSCHAR:
      case WM_CHAR: AltPending = false; break;
      default: break;
    }
  }
  // Messages not used above reach the hook that was there before, if there was one.
  return OldHook ? OldHook(m) : false;
}

// Makes the class known to the registry under its static class; DoneRibbonUnit takes the same
// entry out again, so the two belong in a pair.
void InitRibbonUnit() { RegisterClasses({TRibbon::StaticClass()}); }

void DoneRibbonUnit() { UnRegisterClass(TRibbon::StaticClass()); }
