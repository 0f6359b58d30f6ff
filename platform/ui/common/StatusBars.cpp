/*
 * Draws a bar of text or owner-drawn panels and tells which panel lies under a point. Panel
 * setters report through Changed, and the collection's Update answers by invalidating the whole
 * bar. PanelRect works out positions afresh from the panel widths at each call, and both Paint and
 * PanelAt go through it, so drawing and hit testing share one geometry. In simple mode it yields
 * empty rectangles and Paint shows the single text instead.
 */
#include "platform/ui/common/StatusBars.h"

#include <algorithm>

#include "platform/ui/controls/Forms.h"
#include "platform/ui/common/internal/CommonControlsPaint.h"

TESSOR_IMPLEMENT_CLASS(TStatusPanel, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TStatusPanels, TCollection)
TESSOR_IMPLEMENT_CLASS(TStatusBar, TCustomControl)

namespace {
constexpr Integer PanelGap = 2;
}  // namespace

// ---- TStatusPanel

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
    // The fields are copied directly rather than through the setters, so the bar hears of one
    // change instead of five.
    FAlignment = p->FAlignment;
    FBevel = p->FBevel;
    FStyle = p->FStyle;
    FText = p->FText;
    FWidth = p->FWidth;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TStatusPanel::SetWidth(Integer Value) {
  // A negative width becomes 0, so the running sum in PanelRect can never step backwards.
  FWidth = std::max(0, Value);
  Changed(true);
}

String TStatusPanel::GetDisplayName() const { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

// ---- TStatusPanels

TStatusPanels::TStatusPanels(TStatusBar* StatusBar) : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar) {}

TPersistent* TStatusPanels::GetOwner() const { return FStatusBar; }

void TStatusPanels::Update(TCollectionItem*) {
  if (FStatusBar) FStatusBar->Invalidate();
}

// ---- TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FPanels->SetPropName(u"Panels");
  SetColor(clBtnFace);
  FHeight = 19;
  FWidth = 150;
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  FSizeGrip = Value;
  Invalidate();
}

bool TStatusBar::GripShows() {
  if (!FSizeGrip) return false;
  // The parent itself must be the form: a bar placed inside another container has no grip.
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  return form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin) &&
         form->WindowState() != wsMaximized;
}

TRect TStatusBar::PanelRect(Integer Index) {
  Integer n = FPanels->Count();
  if (FSimplePanel || Index < 0 || Index >= n) return TRect();
  Integer w = ClientWidth(), x = 0;
  for (Integer i = 0; i < Index; ++i) x += FPanels->Items(i)->Width();
  // The last panel ignores its own width and runs to the end; the others are cut at the bar's
  // edge. With a bar 200 wide and widths 50, 80 and 50, the panels span 0..48, 50..128 and
  // 130..200. In a bar 100 wide the second ends at 98 and the third, starting at 130, gets an
  // empty rectangle.
  Integer right = Index == n - 1 ? w : std::min(w, x + FPanels->Items(Index)->Width());
  if (x >= w) return TRect();
  TRect r(x, PanelGap, right - (Index == n - 1 ? 0 : PanelGap), ClientHeight());
  if (UseRightToLeftAlignment()) r = MirrorRect(r, w);
  return r;
}

Integer TStatusBar::PanelAt(Integer X, Integer Y) {
  for (Integer i = 0; i < FPanels->Count(); ++i) {
    TRect r = PanelRect(i);
    // The gap above a panel counts as part of it, but the gap between two panels belongs to
    // neither: with a first panel of width 50, X = 49 gives -1.
    r.Top = 0;
    if (PtInRect(&r, TPoint(X, Y))) return i;
  }
  return -1;
}

void TStatusBar::FlipChildren(bool) {}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Font()->Assign(Font());
  bool rtl = UseRightToLeftAlignment();
  auto textFlags = [&](TAlignment a) {
    // Indexed by TAlignment after BiDiAlignment has adapted it to the reading direction, which is
    // why the other flags carry the reading order only.
    static const UINT align[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    return UINT(DrawTextBiDiModeFlagsReadingOnly()) | align[BiDiAlignment(a)] | DT_VCENTER | DT_SINGLELINE |
           DT_NOPREFIX | DT_END_ELLIPSIS;
  };
  if (FSimplePanel) {
    TRect r(0, PanelGap, client.Right, client.Bottom);
    TRect t = r;
    InflateRect(&t, -3, 0);
    DrawCaption(c, t, FSimpleText, textFlags(taLeftJustify), Font()->Color());
  } else {
    for (Integer i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* p = FPanels->Items(i);
      TRect r = PanelRect(i);
      if (r.IsEmpty()) continue;
      TRect inner = r;
      // BF_ADJUST shrinks inner to the area within the bevel, so neither text nor a handler starts
      // on top of the edge.
      if (p->Bevel() != pbNone)
        DrawEdge(c->Handle(), &inner, p->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
      if (p->Style() == psOwnerDraw) {
        // An earlier handler may have left another brush or font on the canvas, so both are set
        // again for each owner-drawn panel.
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->Font()->Assign(Font());
        DrawPanel(p, inner);
        // The handler may have destroyed the bar; nothing of it may be touched then.
        if (!ControlExists(this)) return;
        continue;
      }
      InflateRect(&inner, -2, 0);
      DrawCaption(c, inner, p->Text(), textFlags(p->Alignment()), Font()->Color());
    }
  }
  if (GripShows()) {
    // Three pairs of diagonal lines in the trailing bottom corner.
    Integer h = client.Bottom;
    for (Integer k = 0; k < 3; ++k)
      for (Integer j = 0; j < 2; ++j) {
        // The distances from the corner are 4 and 5, 8 and 9, 12 and 13: a highlight line with its
        // shadow one pixel further out, each running at 45 degrees.
        Integer d = 4 + k * 4 + j;
        c->Pen()->SetColor(j == 0 ? clBtnHighlight : clBtnShadow);
        Integer x0 = client.Right - d, x1 = client.Right;
        if (rtl) {
          x0 = d;
          x1 = 0;
        }
        c->MoveTo(x0, h - 1);
        c->LineTo(x1, h - 1 - d);
      }
  }
}

void TStatusBar::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_BIDIMODECHANGED:
    case CM_COLORCHANGED:
    // A new size moves the last panel's end and the grip, so a full repaint is needed.
    case WM_SIZE: Invalidate(); break;
    default: break;
  }
}
