/*
 * Implements a strip of tabs and a stack of pages of which one shows. The strip stores no tab
 * positions: painting and hit testing both compute them afresh, and user input passes a veto
 * handler before the index setter repaints and fires the click. The notebook's page vector is the
 * one record of its pages; the string list it hands out edits that vector by creating and freeing
 * pages, and a page's destructor takes the page out again. While a description loads, selected
 * indices are only stored, to be settled in Loaded.
 */
#include "platform/ui/common/TabSets.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/ui/common/internal/CommonControlsPaint.h"

TESSOR_IMPLEMENT_CLASS(TTabSet, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TPage, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TNotebook, TCustomControl)

namespace {
constexpr Integer Slant = 6;  // how far a tab's sides lean
}  // namespace

// ---- TTabSet

TTabSet::TTabSet(TComponent* AOwner) : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  // OnClick follows a change of tab, not every press.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  FWidth = 185;
  FHeight = 21;
  // A shrinking list pulls the selection back to the last tab, or to -1 when empty, without a
  // Click. While loading the index is left alone: an index of 2 read before its tabs would be cut
  // to 0 by the first line added.
  FTabs->OnChange = [this](TObject*) {
    if (ComponentState().Contains(csLoading)) return;
    if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
    if (FFirstIndex >= FTabs->Count()) FFirstIndex = 0;
    Invalidate();
  };
}

// The handler captures this, so it is detached before the list is torn down.
TTabSet::~TTabSet() { FTabs->OnChange = nullptr; }

TStrings* TTabSet::Tabs() const { return FTabs.get(); }

void TTabSet::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

// Any index outside the list selects nothing: with three tabs, 3 and -5 both become -1. Setting
// the present index again returns early and runs no Click.
void TTabSet::SetTabIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FTabIndex = Value;
    return;
  }
  if (Value < -1 || Value >= FTabs->Count()) Value = -1;
  if (Value == FTabIndex) return;
  FTabIndex = Value;
  Invalidate();
  Click();
}

void TTabSet::SetSelectedColor(TColor Value) {
  FSelectedColor = Value;
  Invalidate();
}

void TTabSet::SetUnselectedColor(TColor Value) {
  FUnselectedColor = Value;
  Invalidate();
}

void TTabSet::SetBackgroundColor(TColor Value) {
  FBackgroundColor = Value;
  Invalidate();
}

void TTabSet::SetStartMargin(Integer Value) {
  FStartMargin = std::max(0, Value);
  Invalidate();
}

void TTabSet::SetEndMargin(Integer Value) {
  FEndMargin = std::max(0, Value);
  Invalidate();
}

void TTabSet::SetTabHeight(Integer Value) {
  FTabHeight = std::max(1, Value);
  Invalidate();
}

void TTabSet::Loaded() {
  TCustomControl::Loaded();
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
}

// Returns one rectangle per tab; those before FFirstIndex stay empty. It may also move
// FFirstIndex, so even a hit test can scroll the strip.
std::vector<TRect> TTabSet::Layout() {
  Integer n = FTabs->Count();
  std::vector<TRect> rects(static_cast<size_t>(n));
  // The selected tab is kept in view by starting the strip at it when it would fall off.
  Integer x = FStartMargin;
  Integer limit = Width() - FEndMargin;
  if (FTabIndex >= 0 && FTabIndex < FFirstIndex) FFirstIndex = FTabIndex;
  for (;;) {
    x = FStartMargin;
    bool fits = true;
    for (Integer i = FFirstIndex; i < n; ++i) {
      Integer w = MeasureCaption(Font(), FTabs->Strings(i)).cx + 2 * Slant + 6;
      // With a limit of 180 and tabs 48 wide starting at 5, tab 3 would end at 197, so the strip
      // moves on to start at tab 1. The first tab shown counts as fitting however wide it is,
      // which ends the loop.
      if (i == FTabIndex && x + w > limit && i > FFirstIndex) fits = false;
      x += w;
    }
    if (fits || FFirstIndex >= FTabIndex) break;
    ++FFirstIndex;
  }
  x = FStartMargin;
  Integer h = std::min(FTabHeight, Height());
  for (Integer i = FFirstIndex; i < n; ++i) {
    Integer w = MeasureCaption(Font(), FTabs->Strings(i)).cx + 2 * Slant + 6;
    TRect r(x, 0, x + w, h);
    if (UseRightToLeftAlignment()) r = MirrorRect(r, Width());
    rects[size_t(i)] = r;
    // A caption 30 wide gives a tab of 48: the first spans 5 to 53 and the next begins at 47.
    x += w - Slant;  // neighbours overlap at their slanted sides
  }
  return rects;
}

TRect TTabSet::ItemRect(Integer Index) {
  std::vector<TRect> r = Layout();
  return Index >= 0 && Index < Integer(r.size()) ? r[size_t(Index)] : TRect();
}

Integer TTabSet::ItemAtPos(TPoint Pos) {
  std::vector<TRect> r = Layout();
  // The selected tab lies over its neighbours.
  if (FTabIndex >= 0 && FTabIndex < Integer(r.size()) && PtInRect(&r[size_t(FTabIndex)], Pos)) return FTabIndex;
  // The lowest index wins where two unselected tabs overlap, matching Paint, which draws lower
  // indices later and so on top.
  for (Integer i = 0; i < Integer(r.size()); ++i)
    if (!r[size_t(i)].IsEmpty() && PtInRect(&r[size_t(i)], Pos)) return i;
  return -1;
}

bool TTabSet::CanChange(Integer NewIndex) {
  bool allow = true;
  if (OnChange) OnChange(this, NewIndex, allow);
  return allow;
}

bool TTabSet::UserSelect(Integer Index) {
  if (Index < 0 || Index >= FTabs->Count() || Index == FTabIndex) return false;
  // The handler run by CanChange may destroy this control, so nothing of it is touched until
  // ControlExists confirms it. SetTabIndex checks the range again, in case the handler changed the
  // list.
  if (!CanChange(Index) || !ControlExists(this)) return false;
  SetTabIndex(Index);
  return true;
}

void TTabSet::SelectNext(bool Direction) {
  Integer n = FTabs->Count();
  if (n < 2) return;
  // Adding n - 1 steps back without going negative: with four tabs, back from 0 is 3 % 4 = 3. With
  // no selection both directions go to tab 0.
  Integer i = FTabIndex < 0 ? 0 : (FTabIndex + (Direction ? 1 : n - 1)) % n;
  UserSelect(i);
}

void TTabSet::Paint() {
  TCanvas* c = Canvas();
  TRect client(0, 0, Width(), Height());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FBackgroundColor);
  c->FillRect(client);
  std::vector<TRect> rects = Layout();
  c->Font()->Assign(Font());
  UINT flags = UINT(DrawTextBiDiModeFlagsReadingOnly()) | DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  auto drawTab = [&](Integer i) {
    const TRect& r = rects[size_t(i)];
    if (r.IsEmpty()) return;
    bool selected = i == FTabIndex;
    // The outline is widest at the top and drawn in by Slant on each side at the bottom.
    std::vector<TPoint> shape{TPoint(r.Left, r.Top), TPoint(r.Left + Slant, r.Bottom - 1),
                              TPoint(r.Right - 1 - Slant, r.Bottom - 1), TPoint(r.Right - 1, r.Top)};
    c->Brush()->SetColor(selected ? FSelectedColor : FUnselectedColor);
    c->Pen()->SetColor(clBtnText);
    c->Pen()->SetWidth(1);
    c->Polygon(shape);
    if (selected) {
      // The selected tab opens into the page above it.
      c->Pen()->SetColor(FSelectedColor);
      c->MoveTo(r.Left + 1, r.Top);
      c->LineTo(r.Right - 1, r.Top);
    }
    TRect t = r;
    if (selected) OffsetRect(&t, 0, 1);
    if (Enabled()) DrawCaption(c, t, FTabs->Strings(i), flags, Font()->Color());
    else DrawDisabledCaption(c, t, FTabs->Strings(i), flags);
    if (selected && Focused()) {
      TRect f = t;
      InflateRect(&f, -Slant, -3);
      c->Brush()->SetColor(FSelectedColor);
      c->DrawFocusRect(f);
    }
  };
  // The line the tabs hang from.
  c->Pen()->SetColor(clBtnText);
  // Drawn before the tabs, so that the selected one can paint over its part of the line.
  c->MoveTo(0, 0);
  c->LineTo(Width(), 0);
  for (Integer i = Integer(rects.size()) - 1; i >= 0; --i)
    if (i != FTabIndex) drawTab(i);
  if (FTabIndex >= 0 && FTabIndex < Integer(rects.size())) drawTab(FTabIndex);
}

void TTabSet::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Enabled()) {
    Integer i = ItemAtPos(TPoint(X, Y));
    if (i >= 0) {
      // Taking the focus and changing the tab can each run handlers that free the control, hence a
      // check after both before going on.
      if (TabStop() && CanFocus() && !Focused()) SetFocus();
      if (!ControlExists(this)) return;
      UserSelect(i);
      if (!ControlExists(this)) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTabSet::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (!ControlExists(this)) return;
  Integer target = -1;
  if (!TabKeyTarget(Key, FTabIndex, FTabs->Count(), UseRightToLeftAlignment(), target)) return;
  // The key counts as used even if UserSelect then refuses the change.
  Key = 0;
  UserSelect(target);
}

// Without this a dialog would take the arrow keys for moving the focus, and KeyDown would not see
// them.
void TTabSet::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TTabSet::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_FONTCHANGED:
    case CM_BIDIMODECHANGED:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
}

// ---- TPage

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks, csOpaque};
  // A page starts hidden; the notebook decides when it shows.
  FVisible = false;
  SetAlign(alClient);
  SetParentColor(true);
}

TPage::~TPage() {
  // FNotebook is null here if the notebook went first, since its destructor clears the link.
  if (FNotebook) FNotebook->RemovePage(this);
}

void TPage::SetParentComponent(TComponent* Value) {
  if (auto* nb = dynamic_cast<TNotebook*>(Value)) {
    // A page already in this notebook is left where it is, so it cannot be listed twice.
    if (FNotebook != nb) nb->InsertPage(this, nb->PageCount());
  } else {
    TCustomControl::SetParentComponent(Value);
  }
}

void TPage::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TPage::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // Once renamed, the starting page counts as an ordinary one, and loading no longer replaces it.
  if (Message.Msg == CM_TEXTCHANGED && FNotebook && FNotebook->FDefaultPage == this) FNotebook->FDefaultPage = nullptr;
}

// ---- TNotebook

// The notebook's pages seen as their names.
class TNotebookPages : public TStrings {
 public:
  explicit TNotebookPages(TNotebook* Notebook) : FNotebook(Notebook) {}
  // Each Free reaches RemovePage through the page's destructor, which shortens FPages and so ends
  // the loop.
  void Clear() override {
    while (!FNotebook->FPages.empty()) TObject::Free(FNotebook->FPages.back());
  }
  void Delete(Integer Index) override { TObject::Free(FNotebook->PageAt(Index)); }
  void Insert(Integer Index, const String& S) override {
    if (Index < 0 || Index > Count()) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    auto* page = new TPage(FNotebook);
    page->SetCaption(S);
    FNotebook->InsertPage(page, Index);
  }

 protected:
  String Get(Integer Index) const override { return FNotebook->PageAt(Index)->Caption(); }
  Integer GetCount() const override { return FNotebook->PageCount(); }
  TObject* GetObject(Integer Index) const override { return FNotebook->PageAt(Index); }
  void Put(Integer Index, const String& S) override { FNotebook->PageAt(Index)->SetCaption(S); }

 private:
  TNotebook* FNotebook;
};

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 150;
  FHeight = 150;
  FAccess = std::make_unique<TNotebookPages>(this);
  auto* page = new TPage(this);
  page->SetCaption(u"Default");
  InsertPage(page, 0);
  // Set after the insertion, so that InsertPage has no starting page to replace during this call.
  FDefaultPage = page;
}

TNotebook::~TNotebook() {
  // Cuts the links so that pages destroyed later do not call RemovePage on a notebook already torn
  // down.
  for (TPage* p : FPages) p->FNotebook = nullptr;
  FPages.clear();
}

TStrings* TNotebook::Pages() const { return FAccess.get(); }

void TNotebook::SetPages(TStrings* Value) { FAccess->Assign(Value); }

TPage* TNotebook::PageAt(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FPages[size_t(Index)];
}

void TNotebook::InsertPage(TPage* Page, Integer Index) {
  // A description brings its own pages instead of the first one.
  if (FDefaultPage && ComponentState().Contains(csLoading)) {
    TPage* d = FDefaultPage;
    FDefaultPage = nullptr;
    TObject::Free(d);
  }
  // Clamped only now because freeing the starting page may have shortened the list: a caller that
  // passed a PageCount of 1 needs index 0 here.
  Index = std::clamp(Index, 0, PageCount());
  FPages.insert(FPages.begin() + Index, Page);
  Page->FNotebook = this;
  Page->SetParent(this);
  // The page showing keeps showing: with page 1 shown, an insertion at 0 makes it page 2.
  if (FPageIndex >= Index && FPageIndex >= 0 && PageCount() > 1) ++FPageIndex;
  if (FPageIndex < 0 && !ComponentState().Contains(csLoading)) ShowPage(0);
  else Page->SetVisible(PageCount() > 0 && FPageIndex >= 0 && FPages[size_t(FPageIndex)] == Page);
}

void TNotebook::RemovePage(TPage* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  Integer index = Integer(it - FPages.begin());
  FPages.erase(it);
  Page->FNotebook = nullptr;
  if (FDefaultPage == Page) FDefaultPage = nullptr;
  if (ComponentState().Contains(csDestroying)) return;
  if (index < FPageIndex) --FPageIndex;
  else if (index == FPageIndex) {
    // Cleared first, because the old index now points at a different page, or past the end, and
    // ShowPage would take it for the page to hide. Removing the last of three pages while it shows
    // leads to page 1. OnPageChanged does not run.
    FPageIndex = -1;
    if (!FPages.empty()) ShowPage(std::min(index, PageCount() - 1));
  }
}

void TNotebook::ShowPage(Integer Index) {
  if (Index < 0 || Index >= PageCount()) return;
  TPage* old = FPageIndex >= 0 && FPageIndex < PageCount() ? FPages[size_t(FPageIndex)] : nullptr;
  FPageIndex = Index;
  TPage* page = FPages[size_t(Index)];
  page->BringToFront();
  // The new page appears before the old one is hidden, so the notebook is not left without a
  // visible page in between.
  page->SetVisible(true);
  if (old && old != page) old->SetVisible(false);
}

void TNotebook::SetPageIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FPageIndexRead = Value;
    return;
  }
  // An index out of range is ignored here, where TTabSet would drop its selection.
  if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
  ShowPage(Value);
  if (OnPageChanged) OnPageChanged(this);
}

String TNotebook::ActivePage() const {
  return FPageIndex >= 0 && FPageIndex < PageCount() ? FPages[size_t(FPageIndex)]->Caption() : String();
}

void TNotebook::SetActivePage(const String& Value) {
  Integer i = FAccess->IndexOf(Value);
  if (i >= 0) SetPageIndex(i);
}

void TNotebook::GetChildren(const TGetChildProc& Proc, TComponent*) {
  // Reports the pages in index order, which BringToFront does not disturb.
  for (TPage* p : FPages) Proc(p);
}

void TNotebook::Loaded() {
  TCustomControl::Loaded();
  Integer want = FPageIndexRead >= 0 && FPageIndexRead < PageCount() ? FPageIndexRead : 0;
  // Forgets whatever was current during loading and hides every page, so ShowPage starts from a
  // known state. A stored index that is out of range falls back to page 0, and OnPageChanged stays
  // silent.
  FPageIndex = -1;
  for (TPage* p : FPages) p->SetVisible(false);
  ShowPage(want);
}
