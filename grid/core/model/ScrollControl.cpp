/*
 * Draws a thin thumb over a grid's edge and turns presses and drags on it into scrolling. No
 * scroll position is kept here: painting and hit-testing both ask ThumbGeometry, which works it
 * out from the parent grid's counts and first shown row or column. Mouse handlers set the grid's
 * TopRow or LeftCol and invalidate the control, so the next paint shows the result. A press on the
 * thumb starts a drag, whose starting values MouseMove reads until MouseUp ends it.
 */
#include "grid/core/model/ScrollControl.h"

#include <algorithm>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"

TESSOR_IMPLEMENT_CLASS(TScrollControl, TCustomControl)

TScrollControl::TScrollControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TScrollControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

TRavUvuzovOvaz* TScrollControl::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Parent()); }

Integer TScrollControl::Length() const { return FDirection == sdVertical ? Height() : Width(); }

// With Height 220, 101 rows of 20 pixels, one fixed, 10 visible and no footers, the track is 200;
// TopRow 51 gives Pos 20 + 200 * 50 / 100 = 120 and Size 200 * 10 / 101, rounded to 20.
bool TScrollControl::ThumbGeometry(Integer& Pos, Integer& Size) const {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return false;
  const bool v = FDirection == sdVertical;
  const Integer count = v ? g->RowCount() : g->ColCount();
  const Integer fixed = v ? g->FixedRows() : g->FixedCols();
  const Integer visible = v ? g->VisibleRowCount() : g->VisibleColCount();
  // Also keeps the divisor count - fixed above zero further down.
  if (count - fixed <= visible || count <= 0) return false;
  Integer start = 0, trail = 0;
  for (Integer i = 0; i < fixed; ++i) start += v ? g->RowHeights(i) : g->ColWidths(i);
  const Integer trailing = v ? g->FixedFooters() : g->FixedRightCols();
  for (Integer i = count - trailing; i < count; ++i) trail += v ? g->RowHeights(i) : g->ColWidths(i);
  const Integer track = Length() - start - trail;
  // The shown rows: hidden rows are out of the grid, and out of the track with them.
  const Integer first = v ? g->TopRow() : g->LeftCol();
  const double posRatio = double(first - fixed) / (count - fixed);
  const double sizeRatio = double(visible) / count;
  Pos = start + Integer(Round(static_cast<Extended>(track * posRatio)));
  Size = std::max<Integer>(20, Integer(Round(static_cast<Extended>(track * sizeRatio))));
  // The 20 pixel minimum can push the thumb past the end: 1001 such rows at TopRow 991 give Pos
  // 218, pulled back to 200.
  if (Pos + Size > Length()) Pos = Length() - Size;
  if (Mirrored()) Pos = Length() - Pos - Size;
  return true;
}

bool TScrollControl::Mirrored() const {
  TRavUvuzovOvaz* g = Grid();
  return g && FDirection == sdHorizontal && g->UseRightToLeftAlignment();
}

void TScrollControl::Paint() {
  TCanvas* C = Canvas();
  Integer pos = 0, size = 0;
  if (!ThumbGeometry(pos, size)) return;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FColor);
  // Rectangle outlines with the pen, so the pen takes the fill's colour too.
  C->Pen()->SetColor(FColor);
  if (FDirection == sdVertical)
    C->Rectangle(0, pos, FScrollWidth, pos + size);
  else
    C->Rectangle(pos, 0, pos + size, FScrollWidth);
}

// A context in WParam means painting into that context, parent first. Without one, the
// double-buffered path sends this control WM_PAINT again with a memory context, which lands in the
// first branch.
void TScrollControl::WMPaint(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (dc && Parent()) {
    {
      // The parent paints itself into this control's place on the context.
      TSavedDC saved(dc);
      TPoint org;
      GetWindowOrgEx(dc, &org);
      // Moving the origin by Left and Top puts the parent's pixels under this control at 0,0. The
      // block closes before the base paint, so the thumb is drawn in the control's own
      // coordinates.
      SetWindowOrgEx(dc, org.X + Left(), org.Y + Top(), nullptr);
      Parent()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
      Parent()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }
    TCustomControl::WMPaint(Message);
    return;
  }
  if (!dc && DoubleBuffered() && HandleAllocated()) {
    // One block to the screen: the parent and then the thumb, drawn off screen.
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(Handle(), &ps);
    if (!screen) return;
    // Declared ahead of the bitmap so that EndPaint also runs on the early return below.
    TScopeExit endPaint([&] { EndPaint(Handle(), &ps); });
    const TRect r = ClientRect();
    TDcHandle mem(CreateCompatibleDC(screen));
    TGdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(screen, std::max(1, r.Width()), std::max(1, r.Height())));
    if (!mem || !bitmap) return;
    // Destroyed before bitmap and mem, so the bitmap is out of the context by the time it is
    // deleted.
    TSelectObject selected(mem, bitmap);
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.Get()), reinterpret_cast<LPARAM>(mem.Get()));
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem.Get()), 0);
    BitBlt(screen, 0, 0, r.Width(), r.Height(), mem, 0, 0, SRCCOPY);
    return;
  }
  TCustomControl::WMPaint(Message);
}

void TScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TRavUvuzovOvaz* g = Grid();
  Integer pos = 0, size = 0;
  if (!g || !ThumbGeometry(pos, size)) return;
  // Mirroring is its own inverse: in a width of 300, a thumb of 50 at 210 goes back to 40.
  if (Mirrored()) pos = Length() - pos - size;  // along the track, from its start
  const bool v = FDirection == sdVertical;
  const Integer at = v ? Y : Mirrored() ? Width() - 1 - X : X;
  const Integer visible = v ? g->VisibleRowCount() : g->VisibleColCount();
  const Integer first = v ? g->TopRow() : g->LeftCol();
  const Integer fixed = v ? g->FixedRows() : g->FixedCols();
  const Integer count = v ? g->RowCount() : g->ColCount();
  Integer next = first;
  if (at < pos) {
    next = std::max(fixed, first - visible);
  } else if (at >= pos + size) {
    // count - visible is the furthest first row: 101 rows with 10 visible stop at 91.
    next = std::min(first + visible, count - visible);
  } else {
    FDragging = true;
    // Moves are measured from the press, not from the previous move, so rounding doesn't add up
    // during a drag.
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
  const Integer at = v ? Y : Mirrored() ? Width() - 1 - X : X;
  // With a span of 200 and 101 rows, 20 pixels make 10.1, so 10 rows from where the drag began.
  const Integer d = Integer(Round(static_cast<Extended>(double(at - FPressAt) / span * count)));
  const Integer visible = v ? g->VisibleRowCount() : g->VisibleColCount();
  const Integer fixed = v ? g->FixedRows() : g->FixedCols();
  // The lower bound is applied last, so fixed wins if count - visible falls below it.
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
