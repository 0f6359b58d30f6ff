/*
 * Lays out, paints and switches tabs, either for a list of captions or for pages that hold
 * controls. Layout computes the tab rectangles on demand and caches them; changes to tabs,
 * selection, size or font clear FLayoutValid, and painting, hit testing and the display area call
 * Layout before reading the cache. User input goes through UserSelect, which asks, selects and
 * then calls Change, while selecting in code does not ask. The page control derives its tabs from
 * the pages in FPages whose tab is visible, so UpdateTabs has to follow any change of page order
 * or tab visibility.
 */
#include "platform/ui/common/TabControls.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/common/internal/CommonControlsPaint.h"

TESSOR_IMPLEMENT_CLASS(TCustomTabControl, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TTabControl, TCustomTabControl)
TESSOR_IMPLEMENT_CLASS(TTabSheet, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TPageControl, TCustomTabControl)

namespace {
constexpr Integer TabMargin = 2;     // between the strip and the control's edges
constexpr Integer SelectedGrow = 2;  // how much larger the selected tab stands
constexpr Integer FrameWidth = 4;    // display frame and padding around the pages
}  // namespace

// ---- TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 289;
  FHeight = 193;
  SetTabStop(true);
  SetColor(clBtnFace);
  SetParentColor(true);
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  TabsChanged();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  TabsChanged();
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  TabsChanged();
}

void TCustomTabControl::SetTabHeight(SmallInt Value) {
  // Zero means automatic: Layout then takes the height from the font.
  FTabHeight = std::max<SmallInt>(0, Value);
  TabsChanged();
}

void TCustomTabControl::SetTabWidth(SmallInt Value) {
  FTabWidth = std::max<SmallInt>(0, Value);
  TabsChanged();
}

void TCustomTabControl::SetSelectedTab(Integer Value) {
  // An index out of range clears the selection instead of failing. No event runs from here;
  // UserSelect adds those.
  if (Value < -1 || Value >= TabCount()) Value = -1;
  if (FTabIndex == Value) return;
  FTabIndex = Value;
  // The number of rows does not depend on the selection, so the display area stays as it is and no
  // Realign is needed.
  FLayoutValid = false;  // multi-line rows move with the selection
  Invalidate();
}

void TCustomTabControl::TabsChanged() {
  // When tabs vanish from the end the last remaining one is selected, or -1 when none is left.
  if (FTabIndex >= TabCount()) FTabIndex = TabCount() - 1;
  // This must come before Realign, which needs the display area and would otherwise get it from
  // the old layout.
  FLayoutValid = false;
  Realign();
  Invalidate();
}

Integer TCustomTabControl::TabExtent(Integer Index) {
  if (FTabWidth > 0) return FTabWidth;
  // The accelerator mark is stripped before measuring because it takes no room on screen.
  return MeasureCaption(Font(), StripHotkey(TabCaption(Index))).cx + 12;
}

// Works in three passes: tabs are set side by side and broken into rows, a single row is slid to
// show the selection, then each row gets its vertical place. Positions run left to right until the
// very end, where right-to-left alignment mirrors them.
void TCustomTabControl::Layout() {
  if (FLayoutValid) return;
  FLayoutValid = true;
  Integer n = TabCount();
  FRowHeight = FTabHeight > 0 ? FTabHeight : MeasureCaption(Font(), u"W").cy + 6;
  FRects.assign(size_t(n), TRect());
  FRowOf.assign(size_t(n), 0);
  Integer avail = Width() - 2 * TabMargin;
  Integer gap = FStyle == tsTabs ? 0 : 3;
  Integer x = TabMargin, row = 0;
  for (Integer i = 0; i < n; ++i) {
    Integer w = TabExtent(i);
    // The test on x keeps a tab wider than the whole line from leaving an empty row before it.
    // With a control 204 wide and tabs of 80 without gaps, two fit at 2..82 and 82..162; the third
    // would end at 242, past 202, and opens row 1.
    if (FMultiLine && x > TabMargin && x + w > TabMargin + avail) {
      ++row;
      x = TabMargin;
    }
    FRects[size_t(i)] = TRect(x, 0, x + w, FRowHeight);
    FRowOf[size_t(i)] = row;
    x += w + gap;
  }
  FRows = row + 1;
  // One line: slide the strip so the selected tab shows.
  if (!FMultiLine && FTabIndex >= 0 && FTabIndex < n) {
    const TRect& sel = FRects[size_t(FTabIndex)];
    Integer shift = 0;
    // With a width of 200 and a selected tab at 180..240, the strip moves left by 42 and the tab
    // ends at 198.
    if (sel.Right > Width() - TabMargin) shift = sel.Right - (Width() - TabMargin);
    // A tab wider than the strip cannot show whole; this second test wins and lines up its left
    // edge, so the start of its caption is seen.
    if (sel.Left - shift < TabMargin) shift = sel.Left - TabMargin;
    for (TRect& r : FRects) OffsetRect(&r, -shift, 0);
  }
  // The selected tab's row lies next to the display area; the others keep their order.
  Integer selRow = FTabIndex >= 0 && FTabIndex < n ? FRowOf[size_t(FTabIndex)] : FRows - 1;
  Integer strip = StripHeight();
  for (Integer i = 0; i < n; ++i) {
    // Rotates the rows so that the selected one comes out as FRows - 1. With three rows and the
    // selection in row 0, rows 0, 1 and 2 get places 2, 0 and 1. Adding 2 * FRows keeps the left
    // operand of % from going negative.
    Integer place = (FRowOf[size_t(i)] - selRow - 1 + 2 * FRows) % FRows;  // FRows - 1: nearest
    TRect& r = FRects[size_t(i)];
    Integer top = OnTop() ? TabMargin + place * FRowHeight : Height() - strip + (FRows - 1 - place) * FRowHeight;
    r.Top = top;
    r.Bottom = top + FRowHeight;
    if (UseRightToLeftAlignment()) r = MirrorRect(r, Width());
  }
}

Integer TCustomTabControl::StripHeight() {
  // Relies on FRows and FRowHeight, so Layout must have set them first. Without tabs the strip
  // takes no room at all, although FRows is 1 then.
  if (TabCount() == 0) return 0;
  return FRows * FRowHeight + TabMargin;
}

Integer TCustomTabControl::RowCount() {
  Layout();
  return TabCount() == 0 ? 0 : FRows;
}

TRect TCustomTabControl::TabRect(Integer Index) {
  Layout();
  if (Index < 0 || Index >= Integer(FRects.size())) return TRect();
  return FRects[size_t(Index)];
}

Integer TCustomTabControl::IndexOfTabAt(Integer X, Integer Y) {
  Layout();
  TPoint p(X, Y);
  // The selected tab stands out over its neighbours.
  if (FTabIndex >= 0 && FTabIndex < Integer(FRects.size())) {
    TRect r = FRects[size_t(FTabIndex)];
    // The enlarged rectangle is tried before the plain ones, so a point in the overlap goes to the
    // selected tab and not to its neighbour.
    InflateRect(&r, SelectedGrow, 0);
    if (OnTop()) r.Top -= SelectedGrow;
    else r.Bottom += SelectedGrow;
    if (PtInRect(&r, p)) return FTabIndex;
  }
  for (Integer i = 0; i < Integer(FRects.size()); ++i)
    if (PtInRect(&FRects[size_t(i)], p)) return i;
  return -1;
}

TRect TCustomTabControl::DisplayRect() {
  Layout();
  TRect r(0, 0, Width(), Height());
  Integer strip = StripHeight();
  if (OnTop()) r.Top += strip;
  else r.Bottom -= strip;
  // The tab style keeps room for the frame on all four sides; the button styles only leave a small
  // gap beside the strip.
  if (FStyle == tsTabs) InflateRect(&r, -FrameWidth, -FrameWidth);
  else if (OnTop()) r.Top += 3;
  else r.Bottom -= 3;
  // In a control too small for its strip and frame the rectangle would turn inside out; it is
  // collapsed to zero size instead.
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  if (r.Right < r.Left) r.Right = r.Left;
  return r;
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Replaces whatever the base class made of the rectangle, so aligned children fill the display
  // area and stay clear of the tabs.
  Rect = DisplayRect();
}

void TCustomTabControl::Resize() {
  // Row breaks, bottom tabs and mirroring depend on the size, so the old layout is dropped before
  // the base class reacts.
  FLayoutValid = false;
  TCustomControl::Resize();
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

bool TCustomTabControl::UserSelect(Integer Index) {
  // Choosing the current tab again counts as no change, so neither OnChanging nor OnChange runs
  // for it.
  if (Index < 0 || Index >= TabCount() || Index == FTabIndex || !TabEnabled(Index)) return false;
  // The OnChanging handler may refuse, or may destroy the control; in both cases the selection is
  // left alone.
  if (!CanChange() || !ControlExists(this)) return false;
  SetSelectedTab(Index);
  Change();
  return true;
}

void TCustomTabControl::Paint() {
  Layout();
  TCanvas* c = Canvas();
  TRect client(0, 0, Width(), Height());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  Integer strip = StripHeight();
  bool top = OnTop();
  if (FStyle == tsTabs) {
    TRect frame = client;
    if (top) frame.Top += strip;
    else frame.Bottom -= strip;
    DrawEdge(c->Handle(), &frame, EDGE_RAISED, BF_RECT);
  }
  c->Font()->Assign(Font());
  UINT textFlags = UINT(DrawTextBiDiModeFlagsReadingOnly()) | DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  auto drawTab = [&](Integer i) {
    // A copy, since the selected tab is enlarged for drawing only; the cached rectangle keeps its
    // size.
    TRect r = FRects[size_t(i)];
    bool selected = i == FTabIndex;
    if (FStyle != tsTabs) {
      c->Brush()->SetColor(selected ? clBtnHighlight : Color());
      c->FillRect(r);
      // Flat buttons get an edge only while selected; ordinary buttons always have one, raised or
      // sunken.
      if (FStyle == tsButtons || selected) DrawEdge(c->Handle(), &r, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    } else {
      if (selected) {
        InflateRect(&r, SelectedGrow, 0);
        if (top) {
          r.Top -= SelectedGrow;
          r.Bottom += 1;  // over the frame's line: the tab opens into the page
        } else {
          r.Bottom += SelectedGrow;
          r.Top -= 1;
        }
      }
      c->Brush()->SetColor(Color());
      c->FillRect(r);
      // Right and Bottom lie just outside the rectangle, so rr and b are its last column and row.
      Integer l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
      c->Pen()->SetWidth(1);
      if (top) {
        c->Pen()->SetColor(clBtnHighlight);
        c->Polyline({TPoint(l, b), TPoint(l, t + 2), TPoint(l + 2, t), TPoint(rr - 1, t)});
        c->Pen()->SetColor(cl3DDkShadow);
        c->Polyline({TPoint(rr - 1, t + 1), TPoint(rr, t + 2), TPoint(rr, b + 1)});
        c->Pen()->SetColor(clBtnShadow);
        c->Polyline({TPoint(rr - 1, t + 2), TPoint(rr - 1, b + 1)});
      } else {
        c->Pen()->SetColor(clBtnHighlight);
        c->Polyline({TPoint(l, t), TPoint(l, b - 2), TPoint(l + 2, b)});
        c->Pen()->SetColor(cl3DDkShadow);
        c->Polyline({TPoint(l + 2, b), TPoint(rr - 2, b), TPoint(rr, b - 2), TPoint(rr, t - 1)});
        c->Pen()->SetColor(clBtnShadow);
        c->Polyline({TPoint(l + 2, b - 1), TPoint(rr - 2, b - 1), TPoint(rr - 1, b - 2), TPoint(rr - 1, t - 1)});
      }
    }
    TRect text = FRects[size_t(i)];
    // The caption of the selected tab moves one pixel away from the page, along with the tab.
    if (selected && FStyle == tsTabs) OffsetRect(&text, 0, top ? -1 : 1);
    String caption = TabCaption(i);
    if (Enabled() && TabEnabled(i)) DrawCaption(c, text, caption, textFlags, Font()->Color());
    else DrawDisabledCaption(c, text, caption, textFlags);
    if (selected && Focused()) {
      TRect f = text;
      InflateRect(&f, -3, -3);
      c->Brush()->SetColor(Color());
      c->DrawFocusRect(f);
    }
  };
  // The selected tab is painted last because its enlarged rectangle covers the edges of its
  // neighbours.
  for (Integer i = 0; i < Integer(FRects.size()); ++i)
    if (i != FTabIndex) drawTab(i);
  if (FTabIndex >= 0 && FTabIndex < Integer(FRects.size())) drawTab(FTabIndex);
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    Integer i = IndexOfTabAt(X, Y);
    if (i >= 0) {
      if (TabStop() && CanFocus() && !Focused()) SetFocus();
      // Taking the focus can run handlers that destroy the control. They may also change the tabs,
      // but UserSelect checks the index again.
      if (!ControlExists(this)) return;
      UserSelect(i);
      if (!ControlExists(this)) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The base class runs first so that a key handler can consume the key by setting it to 0.
  if (Key == 0 || !ControlExists(this)) return;
  Integer n = TabCount();
  if (n == 0) return;
  Integer target = -1;
  if (!TabKeyTarget(Key, FTabIndex, n, UseRightToLeftAlignment(), target)) return;
  Key = 0;
  // Disabled tabs are stepped over.
  Integer step = target < FTabIndex ? -1 : 1;
  while (target >= 0 && target < n && !TabEnabled(target)) target += step;
  // The walk over disabled tabs may have left the range at either end, and then the selection
  // stays. With four tabs, tab 1 selected and 2 disabled, a target of 2 becomes 3; if 3 is
  // disabled too, nothing changes.
  if (target >= 0 && target < n) UserSelect(target);
}

// Claims the arrow keys, which a dialog would otherwise use to move the focus, so that they reach
// KeyDown.
void TCustomTabControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_BIDIMODECHANGED:
      // The base class goes first so that the tabs are measured with the new settings.
      TCustomControl::Dispatch(Message);
      TabsChanged();
      return;
    case CM_ENABLEDCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // The accelerator of a tab's caption selects it.
      if (Enabled() && IsVisibleOnScreen())
        for (Integer i = 0; i < TabCount(); ++i)
          if (IsAccel(Message.CharCode(), TabCaption(i))) {
            if (CanFocus()) SetFocus();
            if (ControlExists(this)) UserSelect(i);
            // The character counts as handled even when UserSelect declines, for instance because
            // the tab is already current. Only the message is touched here, as the control may be
            // gone.
            Message.Result = 1;
            return;
          }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- TTabControl

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  // Changes made while loading are skipped here, and Loaded catches up on them. Later, the first
  // tab is selected whenever there are tabs but no selection, without running OnChange.
  FTabs->OnChange = [this](TObject*) {
    if (ComponentState().Contains(csLoading)) return;
    TabsChanged();
    if (SelectedTab() < 0 && FTabs->Count() > 0) SetSelectedTab(0);
  };
}

// The list outlives this body, so its handler is detached to keep it from calling into a control
// half destroyed.
TTabControl::~TTabControl() { FTabs->OnChange = nullptr; }

TStrings* TTabControl::Tabs() const { return FTabs.get(); }

void TTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

void TTabControl::SetTabIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // The index may be read before the tabs it refers to and would then be out of range, so it is
    // kept until Loaded.
    FTabIndexRead = Value;
    return;
  }
  SetSelectedTab(Value);
}

Integer TTabControl::TabCount() const { return FTabs->Count(); }

String TTabControl::TabCaption(Integer Index) const { return FTabs->Strings(Index); }

void TTabControl::Loaded() {
  TCustomTabControl::Loaded();
  TabsChanged();
  // A negative stored index falls back to the first tab, and one beyond the last tab clears the
  // selection.
  SetSelectedTab(FTabIndexRead >= 0 ? FTabIndexRead : (FTabs->Count() > 0 ? 0 : -1));
}

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks, csOpaque};
  // A sheet starts hidden; the page control shows it when it becomes the active page.
  FVisible = false;
  SetAlign(alClient);
  SetParentColor(true);
}

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // The parent is set before InsertPage, because that call may activate the sheet at once and
  // bring it to the front among its siblings.
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* Value) {
  if (auto* pc = dynamic_cast<TPageControl*>(Value)) SetPageControl(pc);
  else TCustomControl::SetParentComponent(Value);
}

Integer TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return Integer(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  // The sheet is in the list itself, so the upper bound is at least 0.
  Value = std::clamp(Value, 0, Integer(pages.size()) - 1);
  Integer old = PageIndex();
  if (old == Value) return;
  pages.erase(pages.begin() + old);
  // Value is the final index, counted after the removal: moving A in A B C D to 2 leaves B C D,
  // then gives B C A D.
  pages.insert(pages.begin() + Value, this);
  FPageControl->UpdateTabs();
}

// Counts only the pages with visible tabs ahead of this one. If the second of three pages hides
// its tab, the third has PageIndex 2 but TabIndex 1, and the second has -1. PageOfTab goes the
// other way.
Integer TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  Integer i = 0;
  for (TTabSheet* p : FPageControl->FPages) {
    if (p == this) return i;
    if (p->FTabVisible) ++i;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // A new caption can change the tab's width, so the whole strip is laid out again.
  if (Message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->UpdateTabs();
}

// ---- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  // Controls belong on the sheets, not directly on the page control.
  FControlStyle.Exclude(csAcceptsControls);
}

TPageControl::~TPageControl() {
  // Sheets destroyed after this point would otherwise call RemovePage on a control that no longer
  // exists.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FPages[size_t(Index)];
}

Integer TPageControl::TabCount() const {
  return Integer(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->FTabVisible; }));
}

TTabSheet* TPageControl::PageOfTab(Integer TabIndex) const {
  for (TTabSheet* p : FPages)
    if (p->FTabVisible && TabIndex-- == 0) return p;
  return nullptr;
}

String TPageControl::TabCaption(Integer Index) const {
  TTabSheet* p = PageOfTab(Index);
  return p ? p->Caption() : String();
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  UpdateTabs();
  // The first page with a visible tab becomes active by itself, except during loading, where
  // Loaded settles it.
  if (!FActivePage && !ComponentState().Contains(csLoading) && Page->FTabVisible) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  TTabSheet* next = nullptr;
  if (FActivePage == Page) {
    // The successor is looked up while the page is still in the list, since the search starts from
    // its position. With no other visible tab the search comes round to the page itself, which
    // means there is no successor.
    next = FindNextPage(Page, true, true);
    if (next == Page) next = nullptr;
    // Cleared before SetActivePage runs below, so the leaving page, possibly in the middle of its
    // destruction, is not hidden or sent OnHide.
    FActivePage = nullptr;
  }
  FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
  Page->FPageControl = nullptr;
  UpdateTabs();
  if (next && !ComponentState().Contains(csDestroying)) SetActivePage(next);
}

void TPageControl::UpdateTabs() {
  TabsChanged();
  // Tab numbers shift when pages come, go or hide their tabs, so the selection is derived from the
  // active page again. If a tab ahead of it disappears, its number drops by one while the page
  // stays the same. An active page without a visible tab leaves no tab selected.
  SetSelectedTab(FActivePage ? FActivePage->TabIndex() : -1);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->FPageControl != this) return;
  if (Page == FActivePage) return;
  TTabSheet* old = FActivePage;
  TCustomForm* form = GetParentForm(this);
  // Noted before anything moves, because hiding the old page would take the focus away from the
  // controls on it.
  bool focusInOld = form && old && form->ActiveControl() &&
                    (form->ActiveControl() == old || old->ContainsControl(form->ActiveControl()));
  FActivePage = Page;
  SetSelectedTab(Page ? Page->TabIndex() : -1);
  if (Page) {
    // The new page is shown before the old one is hidden, so the display area is never left
    // without a page in between.
    Page->BringToFront();
    Page->SetVisible(true);
  }
  // A form being read only settles which page shows.
  bool loading = ComponentState().Contains(csLoading);
  if (old && ControlExists(old)) {
    // The page control holds the focus while the old page disappears; the last step of this method
    // passes it on to the new page.
    if (focusInOld && CanFocus()) SetFocus();
    old->SetVisible(false);
    if (old->OnHide && !loading) old->OnHide(old);
  }
  if (Page && ControlExists(Page) && Page->OnShow && !loading) Page->OnShow(Page);
  // The focus left with the old page: the new page's first control takes it.
  if (focusInOld && Page && ControlExists(Page) && form && form->ActiveControl() == this) Page->SelectFirst();
}

Integer TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer Value) {
  // An index out of range leaves no page active.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
  Integer n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // An unknown or null CurPage starts just outside the list: going forward the first step lands on
  // 0, going back on n - 1.
  Integer start = it == FPages.end() ? (GoForward ? n - 1 : 0) : Integer(it - FPages.begin());
  Integer i = start;
  for (Integer k = 0; k < n; ++k) {
    // Adding n - 1 steps back without going negative: with three pages, 0 becomes 2. After n steps
    // the search is back at its start, so CurPage itself can be the result.
    i = (i + (GoForward ? 1 : n - 1)) % n;
    TTabSheet* p = FPages[size_t(i)];
    if (!CheckTabVisible || p->FTabVisible) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* p = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // Goes through UserSelect, so OnChanging can refuse and OnChange runs, unlike with
  // SetActivePage.
  if (p && p != FActivePage && p->TabIndex() >= 0) UserSelect(p->TabIndex());
}

void TPageControl::Change() {
  TTabSheet* p = PageOfTab(SelectedTab());
  // The page is switched before OnChange runs, so the handler already finds the new active page.
  if (p) SetActivePage(p);
  if (ControlExists(this)) TCustomTabControl::Change();
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  for (TTabSheet* p : FPages)
    if (p != FActivePage) p->SetVisible(false);
  // If no page was made active while loading, the first one with a visible tab is chosen.
  if (!FActivePage) SetActivePage(FindNextPage(nullptr, true, true));
  UpdateTabs();
}

void TPageControl::ShowControl(TControl* AControl) {
  if (auto* p = dynamic_cast<TTabSheet*>(AControl); p && p->FPageControl == this) SetActivePage(p);
  TCustomTabControl::ShowControl(AControl);
}

void TPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Follows FPages, which holds the page order; SetActivePage brings pages to the front, so the
  // stacking order says nothing about it.
  for (TTabSheet* p : FPages)
    if (p->Owner() == Root) Proc(p);
}

void TPageControl::CMDialogKey(TMessage& Message) {
  if (Message.CharCode() == VK_TAB && GetKeyState(VK_CONTROL) < 0 && Enabled()) {
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    // The keys count only while the focus is on this control or somewhere inside it.
    if (active && (active == this || ContainsControl(active))) {
      // A negative key state means the key is down, so Ctrl+Tab goes forward and Ctrl+Shift+Tab
      // goes back.
      SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
      Message.Result = 1;
      return;
    }
  }
  TCustomTabControl::CMDialogKey(Message);
}
