#include "gridpaint/ScrollIndicator.h"

#include <algorithm>

#include "drawing/MiniHtml.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Math.h"

TESSOR_IMPLEMENT_CLASS(TScrollControl, TCustomControl)
TESSOR_IMPLEMENT_CLASS(THeaderDragButton, TCustomControl)

TScrollControl::TScrollControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TScrollControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

TRavUvuzovOvaz* TScrollControl::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Parent()); }

Integer TScrollControl::Length() const { return FDirection == sdVertical ? Height() : Width(); }

bool TScrollControl::ThumbGeometry(Integer& Pos, Integer& Size) const {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return false;
  const bool v = FDirection == sdVertical;
  const Integer count = v ? g->RowCount() : g->ColCount();
  const Integer fixed = v ? g->FixedRows() : g->FixedCols();
  const Integer visible = v ? g->VisibleRowCount() : g->VisibleColCount();
  if (count - fixed <= visible || count <= 0) return false;
  Integer start = 0, trail = 0;
  for (Integer i = 0; i < fixed; ++i) start += v ? g->RowHeights(i) : g->ColWidths(i);
  const Integer trailing = v ? g->FixedFooters() : g->FixedRightCols();
  for (Integer i = count - trailing; i < count; ++i) trail += v ? g->RowHeights(i) : g->ColWidths(i);
  const Integer track = Length() - start - trail;
  const Integer first = v ? g->TopRow() : g->LeftCol();
  const double posRatio = double(first - fixed) / (count - fixed);
  const double sizeRatio = double(visible) / count;
  Pos = start + Integer(Round(static_cast<Extended>(track * posRatio)));
  Size = std::max<Integer>(20, Integer(Round(static_cast<Extended>(track * sizeRatio))));
  if (Pos + Size > Length()) Pos = Length() - Size;
  return true;
}

void TScrollControl::Paint() {
  TCanvas* C = Canvas();
  Integer pos = 0, size = 0;
  if (!ThumbGeometry(pos, size)) return;
  C->Brush()->SetColor(FColor);
  C->Pen()->SetColor(FColor);
  if (FDirection == sdVertical)
    C->Rectangle(0, pos, FScrollWidth, pos + size);
  else
    C->Rectangle(pos, 0, pos + size, FScrollWidth);
}

void TScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TRavUvuzovOvaz* g = Grid();
  Integer pos = 0, size = 0;
  if (!g || !ThumbGeometry(pos, size)) return;
  const bool v = FDirection == sdVertical;
  const Integer at = v ? Y : X;
  const Integer visible = v ? g->VisibleRowCount() : g->VisibleColCount();
  const Integer first = v ? g->TopRow() : g->LeftCol();
  const Integer fixed = v ? g->FixedRows() : g->FixedCols();
  const Integer count = v ? g->RowCount() : g->ColCount();
  Integer next = first;
  if (at < pos) {
    next = std::max(fixed, first - visible);
  } else if (at >= pos + size) {
    next = std::min(first + visible, count - visible);
  } else {
    FDragging = true;
    FPressAt = at;
    FPressFirst = first;
    return;
  }
  if (v)
    g->SetTopRow(next);
  else
    g->SetLeftCol(next);
  Invalidate();
}

void TScrollControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TRavUvuzovOvaz* g = Grid();
  if (!FDragging || !g) return;
  const bool v = FDirection == sdVertical;
  const Integer span = (v ? Height() - g->RowHeights(0) : Width() - g->ColWidths(0));
  if (span <= 0) return;
  const Integer count = v ? g->RowCount() : g->ColCount();
  const Integer d = Integer(Round(static_cast<Extended>(double((v ? Y : X) - FPressAt) / span * count)));
  const Integer visible = v ? g->VisibleRowCount() : g->VisibleColCount();
  const Integer fixed = v ? g->FixedRows() : g->FixedCols();
  const Integer next = std::max(fixed, std::min(d + FPressFirst, count - visible));
  if (v)
    g->SetTopRow(next);
  else
    g->SetLeftCol(next);
  Invalidate();
}

void TScrollControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FDragging = false;
}

THeaderDragButton::THeaderDragButton(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clBtnFace); }

// A bordered popup over everything that never takes the focus from the grid being dragged from.
void THeaderDragButton::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

void THeaderDragButton::SetCaption(const String& Value) {
  FCaption = Value;
  Invalidate();
}

void THeaderDragButton::Paint() {
  TCanvas* C = Canvas();
  TRect r = ClientRect();
  if (Grid) Grid->PaintCellExt(C, 0, 0, r, TGridDrawState{gdFixed});
  SetBkMode(C->Handle(), TRANSPARENT);
  if (FCaption.find(u"</") == String::npos) {
    DrawText(C->Handle(), FCaption.c_str(), Integer(FCaption.size()), &r,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  } else {
    THTMLDrawParams p;
    p.Canvas = C;
    p.Text = FCaption;
    p.Rect = r;
    p.LinkColor = clBlue;
    HTMLDrawCanvas(p);
  }
}
