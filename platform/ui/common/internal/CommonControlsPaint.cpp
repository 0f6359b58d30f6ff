/*
 * Caption measuring works off screen on the canvas of one shared bitmap, while drawing goes
 * straight to the target canvas. Text is drawn by GDI on the canvas's DC, the arrow through its
 * pen and brush, which keep the arrow's colour afterwards. The tab key helper draws nothing and
 * only computes an index.
 */
#include "platform/ui/common/internal/CommonControlsPaint.h"

TSize MeasureCaption(TFont* Font, const String& Text) {
  // One bitmap canvas for all measuring: the window layer runs on one thread.
  static TBitmap* measure = [] {
    auto* b = new TBitmap();
    b->SetSize(1, 1);
    return b;
  }();
  TCanvas* c = measure->Canvas();
  c->Font()->Assign(Font);
  TSize s;
  s.cx = Text.empty() ? 0 : c->TextWidth(Text);
  // The height comes from a fixed sample, so an empty caption has no width but still a full line's
  // height.
  s.cy = c->TextHeight(u"Wگ");
  return s;
}

void DrawCaption(TCanvas* Canvas, TRect R, const String& Text, UINT Flags, TColor Color) {
  if (Text.empty()) return;
  // Measuring puts the canvas's font into its DC, which DrawText below draws with.
  Canvas->TextHeight(u"W");
  HDC dc = Canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Color));
  DrawText(dc, Text.c_str(), Integer(Text.size()), &R, Flags);
}

void DrawDisabledCaption(TCanvas* Canvas, TRect R, const String& Text, UINT Flags) {
  // The highlight goes down first, so the shadow text drawn over it leaves just a light edge at
  // the lower right.
  OffsetRect(&R, 1, 1);
  DrawCaption(Canvas, R, Text, Flags, clBtnHighlight);
  OffsetRect(&R, -1, -1);
  DrawCaption(Canvas, R, Text, Flags, clBtnShadow);
}

void DrawArrow(TCanvas* Canvas, const TRect& R, UINT Direction, TColor Color, Integer Size) {
  // With R (0, 0, 16, 16) and Size 3 the centre is (8, 8), and an up arrow gets the points (5, 9),
  // (11, 9) and (8, 6).
  Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  std::vector<TPoint> p;
  switch (Direction) {
    case DFCS_SCROLLUP: p = {TPoint(cx - Size, cy + Size / 2), TPoint(cx + Size, cy + Size / 2), TPoint(cx, cy - Size / 2 - 1)}; break;
    case DFCS_SCROLLDOWN: p = {TPoint(cx - Size, cy - Size / 2), TPoint(cx + Size, cy - Size / 2), TPoint(cx, cy + Size / 2 + 1)}; break;
    case DFCS_SCROLLLEFT: p = {TPoint(cx + Size / 2, cy - Size), TPoint(cx + Size / 2, cy + Size), TPoint(cx - Size / 2 - 1, cy)}; break;
    default: p = {TPoint(cx - Size / 2, cy - Size), TPoint(cx - Size / 2, cy + Size), TPoint(cx + Size / 2 + 1, cy)}; break;
  }
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetWidth(1);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->Polygon(p);
}

// Target is not clamped: Left on tab 0 gives -1, so the caller must check the range.
bool TabKeyTarget(Word Key, Integer Current, Integer Count, bool RightToLeft, Integer& Target) {
  switch (Key) {
    case VK_LEFT: Target = Current + (RightToLeft ? 1 : -1); return true;
    case VK_RIGHT: Target = Current + (RightToLeft ? -1 : 1); return true;
    case VK_HOME: Target = 0; return true;
    case VK_END: Target = Count - 1; return true;
    default: return false;
  }
}
