// Painting of the analog watch: the face (background, marks, numbers, AM/PM label) is painted
// once into a cache bitmap; the hands are drawn over a copy of it whenever the time moves.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/GdiPlusWrappers.h"
#include "dropdown/kinds/AnalogWatch.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

// A point at angle Degrees (clockwise from 12 o'clock) and distance D from C.
TGPPointF At(TGPPointF C, double Degrees, double D) {
  // Degrees become radians first because the standard sine and cosine take radians.
  const double a = Degrees * std::numbers::pi / 180.0;
  // Screen Y grows downward, so the cosine is subtracted: with D = 10, 0 degrees gives (C.X, C.Y -
  // 10) and 90 degrees gives (C.X + 10, C.Y).
  return MakeGPPointF(REAL(C.X + std::sin(a) * D), REAL(C.Y - std::cos(a) * D));
}

TGPPointF Offset(TGPPointF P, REAL Dx, REAL Dy) { return MakeGPPointF(P.X + Dx, P.Y + Dy); }

// The GDI+ styles are bits and regular is 0, so bold and italic together come out as one combined
// value.
Integer GdiPlusFontStyle(TFont* Font) {
  Integer style = FontStyleRegular;
  if (Font->Style().Contains(fsBold)) style |= FontStyleBold;
  if (Font->Style().Contains(fsItalic)) style |= FontStyleItalic;
  if (Font->Style().Contains(fsUnderline)) style |= FontStyleUnderline;
  return style;
}

// A text centred in R through GDI+, anti-aliased, in the font's face, size and colour.
void DrawTextCentred(TGPGraphics& G, const String& Text, TFont* Font, const TGPRectF& R) {
  // The size is passed in points, which leaves the conversion to pixels to GDI+ and the resolution
  // of the device behind G.
  TGPFont font(Font->Name(), REAL(Font->Size()), GdiPlusFontStyle(Font), UnitPoint);
  TGPStringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  TGPSolidBrush brush(ColorToOpaqueARGB(Font->Color()));
  // The hint stays set on G after the call, so text drawn later through the same graphics is
  // anti-aliased too.
  G.SetTextRenderingHint(TextRenderingHintAntiAlias);
  G.DrawString(Text, Integer(Text.size()), &font, R, &format, &brush);
}

// Builds a closed outline from four corner arcs; GDI+ joins consecutive arcs with straight lines,
// so the order top left, top right, bottom right, bottom left matters.
void AddRoundRect(TGPGraphicsPath& Path, REAL X, REAL Y, REAL W, REAL H, REAL Radius) {
  // The corner diameter is capped by both sides so that opposite arcs cannot overlap. Radius 8 in
  // a box of 100 by 12 gives min(16, 100, 12) = 12, which makes fully rounded ends.
  const REAL d = std::min({Radius * 2, W, H});
  // A zero radius or an empty box has no arc to draw and falls back to a plain rectangle.
  if (d <= 0) return void(Path.AddRectangle(MakeGPRectF(X, Y, W, H)));
  Path.AddArc(X, Y, d, d, 180, 90);
  Path.AddArc(X + W - d, Y, d, d, 270, 90);
  Path.AddArc(X + W - d, Y + H - d, d, d, 0, 90);
  Path.AddArc(X, Y + H - d, d, d, 90, 90);
  Path.CloseFigure();
}

// clNone means that the part is left out; test for it before converting a colour to ARGB.
bool IsColor(TColor C) { return C != clNone; }

}  // namespace

// ---- Geometry ------------------------------------------------------------------------------

TRect TAdvWatch::GetWatchRect() const {
  // The dial is a centred square. A set size is cut down to the control; otherwise the shorter
  // side less 20 is taken. A control of 200 by 120 without a set size gives 100, at left 50 and
  // top 10.
  const Integer w = Width(), h = Height();
  Integer size = FAppearance->Size();
  if (size > 0) size = std::min({size, w, h});
  else size = std::min(w, h) - 20;
  // On a control with a side under 20 the subtraction goes negative; the dial then shrinks to an
  // empty square instead of turning inside out.
  size = std::max(size, 0);
  const Integer left = (w - size) / 2, top = (h - size) / 2;
  return TRect(left, top, left + size, top + size);
}

TPoint TAdvWatch::GetWatchCenter() const {
  const TRect r = GetWatchRect();
  return TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// The halving is done in integers, just as in GetWatchCenter, so centre and radius agree: a dial
// 101 wide gives 50 for both.
double TAdvWatch::GetWatchRadius() const { return double(GetWatchRect().Width() / 2); }

// Places the AM/PM box below the centre. With radius 50 and a text height of 14 its top lies
// Round(36 / 3) = 12 pixels under the centre.
TRect TAdvWatch::GetAMPMRect() const {
  if (!FShowAMPM) return TRect(-1, -1, -1, -1);
  // A throwaway bitmap supplies the canvas for measuring, so the box can be computed outside a
  // paint and without touching the font of the control's own canvas.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(FAppearance->AMPMFont());
  const TSize size = measure.Canvas()->TextExtent(u"AM");
  // Four pixels of room on each side of the text; the width measured for "AM" serves "PM" as well.
  const Integer w = size.cx + 8, h = size.cy;
  const TPoint c = GetWatchCenter();
  const Integer left = c.X - w / 2, top = c.Y + Round((GetWatchRadius() - h) / 3.0);
  return TRect(left, top, left + w, top + h);
}

// ---- The face ------------------------------------------------------------------------------

void TAdvWatch::DrawWatchBackground(TCanvas* Canvas) {
  const TWatchAppearance* a = FAppearance.get();
  const TRect client(0, 0, Width(), Height());
  const TRect dial = GetWatchRect();
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // One path serves the fill, the radial brush and the rounded border. Only the circle follows the
  // dial square; the other two shapes cover the whole control.
  TGPGraphicsPath shape;
  switch (a->Shape()) {
    case wsCircle: shape.AddEllipse(REAL(dial.Left), REAL(dial.Top), REAL(dial.Width()), REAL(dial.Height())); break;
    case wsRect: shape.AddRectangle(MakeGPRectF(0, 0, REAL(client.Width()), REAL(client.Height()))); break;
    // One pixel less each way, because this same path is stroked for the border below and a one
    // pixel line on the full size would fall outside the bitmap.
    case wsRoundRect: AddRoundRect(shape, 0, 0, REAL(client.Width() - 1), REAL(client.Height() - 1), 8); break;
  }
  // A picture replaces the colour fill and is stretched over the whole control, not cut to the
  // shape. The border is still drawn on top.
  if (TGraphic* picture = a->Picture()->Graphic(); picture && !picture->Empty()) {
    if (dynamic_cast<TPngImage*>(picture)) {
      // A PNG brings its own transparency.
      Canvas->StretchDraw(client, picture);
    } else {
      // Any other picture shows its top-left pixel's colour as transparent.
      TBitmap keyed(picture->Width(), picture->Height());
      // The picture has to be drawn before the next line, which reads the key colour back from the
      // bitmap.
      keyed.Canvas()->Draw(0, 0, picture);
      keyed.SetTransparentColor(keyed.Canvas()->Pixels(0, 0));
      keyed.SetTransparent(true);
      Canvas->StretchDraw(client, &keyed);
    }
  } else {
    const ARGB face = ColorToOpaqueARGB(a->BackgroundColor());
    // Without an end colour both ends are the same, so either gradient paints a flat face.
    const ARGB end = IsColor(a->BackgroundColorTo()) ? ColorToOpaqueARGB(a->BackgroundColorTo()) : face;
    if (a->BackgroundGradient() == wgRadial) {
      TGPPathGradientBrush brush(&shape);
      const TPoint c = GetWatchCenter();
      brush.SetCenterPoint(MakeGPPointF(REAL(c.X), REAL(c.Y)));
      brush.SetCenterColor(face);
      // One edge colour per point of the path, all alike; the minimum of one keeps the array from
      // being empty.
      std::vector<ARGB> surround(size_t(std::max(brush.GetPointCount(), 1)), end);
      // GDI+ treats the count as in and out, so it needs a variable of its own.
      Integer count = Integer(surround.size());
      brush.SetSurroundColors(surround.data(), count);
      g.FillPath(&brush, &shape);
    } else {
      // Whatever is neither radial, vertical nor forward diagonal is painted as a backward
      // diagonal.
      const LinearGradientMode mode = a->BackgroundGradient() == wgVertical ? LinearGradientModeVertical
                                      : a->BackgroundGradient() == wgDiagonalForward ? LinearGradientModeForwardDiagonal
                                                                                     : LinearGradientModeBackwardDiagonal;
      // The gradient spans the control rather than the dial, so a circle shows just the middle
      // part of it. GDI+ cannot build a gradient brush on an empty rectangle, hence the minimum of
      // 1.
      TGPLinearGradientBrush brush(MakeGPRectF(0, 0, REAL(std::max(client.Width(), 1)), REAL(std::max(client.Height(), 1))),
                                   face, end, mode);
      g.FillPath(&brush, &shape);
    }
  }
  if (a->BorderWidth() < 1) return;
  TGPPen pen(ColorToOpaqueARGB(a->BorderColor()), REAL(a->BorderWidth()));
  switch (a->Shape()) {
    case wsCircle: g.DrawEllipse(&pen, REAL(dial.Left), REAL(dial.Top), REAL(dial.Width()), REAL(dial.Height())); break;
    case wsRect: g.DrawRectangle(&pen, 0, 0, REAL(client.Width() - 1), REAL(client.Height() - 1)); break;
    case wsRoundRect: g.DrawPath(&pen, &shape); break;
  }
}

void TAdvWatch::DrawWatchMarks(TCanvas* Canvas) {
  const TWatchAppearance* a = FAppearance.get();
  if (a->TickMarks() == tmNone) return;
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const TPoint cp = GetWatchCenter();
  const TGPPointF c = MakeGPPointF(REAL(cp.X), REAL(cp.Y));
  // The border pen is centred on the dial's edge and half of it lies inside, so the marks end
  // where it begins. Radius 100 with a border of 4 gives r0 = 98.
  const double r0 = GetWatchRadius() - a->BorderWidth() / 2;
  // Without a set length a mark takes the outer tenth of r0: from 88.2 to 98 in the same example.
  const double r1 = a->HourMarkLength() > 0 ? r0 - a->HourMarkLength() : r0 * 0.9;
  TGPPen hourPen(ColorToOpaqueARGB(a->HourColor()), REAL(a->HourMarkWidth()));
  auto mark = [&](TGPPen& Pen, double Degrees, double From, double Across) {
    // Across moves the mark sideways (the double quarter marks).
    const double side = (Degrees + 90) * std::numbers::pi / 180.0;
    const REAL dx = REAL(std::sin(side) * Across), dy = REAL(-std::cos(side) * Across);
    const TGPPointF p = Offset(At(c, Degrees, From), dx, dy), q = Offset(At(c, Degrees, r0), dx, dy);
    g.DrawLine(&Pen, p.X, p.Y, q.X, q.Y);
  };
  for (Integer i = 0; i < 12; ++i) {
    const double deg = i * 30.0;
    // The marks at 12, 3, 6 and 9 are drawn for every setting but tmNone; the other eight need
    // tmAll or tmHours.
    if (i % 3 == 0) {
      if (a->HourMarkStyle() == hmsQuartDblLine) {
        mark(hourPen, deg, r1, -2);
        mark(hourPen, deg, r1, 2);
      } else {
        mark(hourPen, deg, r1, 0);
      }
    } else if (a->TickMarks() == tmAll || a->TickMarks() == tmHours) {
      mark(hourPen, deg, r1, 0);
    }
  }
  if (a->TickMarks() != tmAll) return;
  TGPPen minutePen(ColorToOpaqueARGB(a->MinuteColor()), REAL(a->MinuteMarkWidth()));
  const double m1 = a->MinuteMarkLength() > 0 ? r0 - a->MinuteMarkLength() : r0 * 0.95;
  // Multiples of five are skipped because an hour mark already stands there, which leaves 48
  // minute marks.
  for (Integer i = 0; i < 60; ++i)
    if (i % 5 != 0) mark(minutePen, i * 6.0, m1, 0);
}

void TAdvWatch::DrawWatchNumbers(TCanvas* Canvas) {
  const TWatchAppearance* a = FAppearance.get();
  if (!FShowNumbers || a->TickMarks() == tmNone || a->TickMarks() == tmHours) return;
  const TPoint c = GetWatchCenter();
  const double r0 = GetWatchRadius() - a->BorderWidth() / 2;
  // Without a set length this is the default mark length plus 2. For r0 = 98 it is Round(9.8) + 2
  // = 12.
  const Integer l = a->HourMarkLength() > 0 ? a->HourMarkLength() : Round(r0 - r0 * 0.9) + 2;
  // The radius on which the numbers are centred, inside the marks. With r0 = 98 and l = 12 it is
  // 98 - 14 - 12 + 6 = 78.
  const double rho0 = r0 - (l + 2) - l + l / 2;
  // A clear brush keeps TextOut from painting a box behind each number over the face.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(a->HourFont());
  for (Integer i = 1; i <= 12; ++i) {
    if (a->TickMarks() == tmQuartHours && i % 3 != 0) continue;
    const String text = IntToStr(i);
    const TSize size = Canvas->TextExtent(text);
    double rho = rho0;
    // These two labels are pulled toward the centre in proportion to their height: at 20 pixels,
    // 10 moves in by 4 and 11 by 3.
    if (i == 10) rho -= Round(0.2 * size.cy);
    if (i == 11) rho -= Round(0.15 * size.cy);
    const double t = i * 30.0 * std::numbers::pi / 180.0;
    // The 1 added here is taken off again in TextOut, so the text box is centred on the rounded
    // point.
    const Integer x = c.X + 1 + Round(std::sin(t) * rho), y = c.Y + 1 - Round(std::cos(t) * rho);
    Canvas->TextOut(x - size.cx / 2 - 1, y - size.cy / 2 - 1, text);
  }
}

// The label belongs to the cached face, so a new FAM or FRollOffset becomes visible only when
// PaintFace runs again.
void TAdvWatch::DrawAMPMFrame(TCanvas* Canvas) {
  if (!FShowAMPM) return;
  const TWatchAppearance* a = FAppearance.get();
  const TRect r = GetAMPMRect();
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const REAL x = REAL(r.Left), y = REAL(r.Top), w = REAL(r.Width() - 1), h = REAL(r.Height() - 1);
  TGPGraphicsPath frame;
  if (a->AMPMFrame() == apRoundRect) AddRoundRect(frame, x, y, w, h, 5);
  else frame.AddRectangle(MakeGPRectF(x, y, w, h));
  if (IsColor(a->AMPMColor)) {
    TGPSolidBrush fill(ColorToOpaqueARGB(a->AMPMColor));
    g.FillPath(&fill, &frame);
  }
  if (IsColor(a->AMPMBorderColor)) {
    TGPPen pen(ColorToOpaqueARGB(a->AMPMBorderColor));
    g.DrawPath(&pen, &frame);
  }
  // The label: a strip of "AM" over "PM" seen through the frame's inside; it rests on one of
  // them and rolls a pixel a frame when the half of the day changes.
  const TGPRectF inside = MakeGPRectF(x + 1, y + 1, REAL(std::max(r.Width() - 2, 0)), REAL(std::max(r.Height() - 2, 0)));
  const Integer stripHeight = std::max(r.Height() - 2, 0);
  // At rest FAM alone decides the label; the offset matters only while it is on its way to the
  // target.
  if (FRollOffset == FRollTarget) {
    DrawTextCentred(g, FAM ? u"AM" : u"PM", a->AMPMFont(), MakeGPRectF(x, y, REAL(r.Width()), REAL(r.Height())));
    return;
  }
  // The two labels together are taller than the box, so the clip hides whatever has rolled out of
  // it.
  g.SetClip(inside);
  // Offset 0 shows AM and offset stripHeight shows PM. With a strip height of 12 and offset 5, AM
  // starts 5 pixels above the inside and PM 7 below its top.
  const REAL top = inside.Y - REAL(FRollOffset);
  DrawTextCentred(g, u"AM", a->AMPMFont(), MakeGPRectF(inside.X, top, inside.Width, inside.Height));
  DrawTextCentred(g, u"PM", a->AMPMFont(), MakeGPRectF(inside.X, top + REAL(stripHeight), inside.Width, inside.Height));
  g.ResetClip();
}

// Layers the face from back to front. FCacheValid is set last, and DrawTo relies on it to reuse
// the bitmap until it is cleared or the size changes.
void TAdvWatch::PaintFace() {
  FBKGCache->SetSize(std::max(Width(), 1), std::max(Height(), 1));
  TCanvas* c = FBKGCache->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  // The control's colour goes down first because a round dial and transparent pictures leave parts
  // of the bitmap uncovered.
  c->FillRect(TRect(0, 0, FBKGCache->Width(), FBKGCache->Height()));
  DrawWatchBackground(c);
  DrawWatchMarks(c);
  DrawWatchNumbers(c);
  DrawAMPMFrame(c);
  FCacheValid = true;
  ++FFacePaints;
}

// ---- The hands -----------------------------------------------------------------------------

namespace {

// Behind, Ahead and ShadowAhead are fractions of the watch radius, so hands grow with the dial;
// Width and ShadowShift are in pixels.
struct THand {
  double Degrees;
  double Behind, Ahead, ShadowAhead;
  REAL Width;
  TColor Color, Shadow;
  TGPPointF ShadowShift;
};

// A line hand. The short line is three quarters of the line's length and has no tail behind the
// centre; the line arrow ends in a filled head three pen widths long and as wide (6 pixels at
// least). Both cast the line's shadow.
void DrawLineHand(TGPGraphics& G, TGPPointF C, double R, const THand& H, TPointerStyle Style) {
  const double scale = Style == psShortLine ? 0.75 : 1.0;
  const double behind = Style == psShortLine ? 0 : H.Behind;
  auto stroke = [&](ARGB Color, double Ahead, TGPPointF Shift) {
    TGPPen pen(Color, H.Width);
    const TGPPointF from = Offset(At(C, H.Degrees + 180, behind * R), Shift.X, Shift.Y);
    // The line stops short of the tip so that it does not poke through the head's point. A pen of
    // 2 gives a head 6 long and 3 to each side.
    const double headLength = Style == psLineArrow ? std::max<double>(H.Width * 3, 6) : 0;
    const TGPPointF to = Offset(At(C, H.Degrees, Ahead * scale * R - headLength), Shift.X, Shift.Y);
    G.DrawLine(&pen, from.X, from.Y, to.X, to.Y);
    if (Style != psLineArrow) return;
    const TGPPointF tip = Offset(At(C, H.Degrees, Ahead * R), Shift.X, Shift.Y);
    const double half = std::max<double>(H.Width * 1.5, 3);
    // The point to already carries the shadow's shift, so the two rear corners must not be shifted
    // again.
    const TGPPointF head[3] = {tip, Offset(At(to, H.Degrees - 90, half), 0, 0), Offset(At(to, H.Degrees + 90, half), 0, 0)};
    TGPSolidBrush brush(Color);
    G.FillPolygon(&brush, head, 3);
  };
  // The shadow goes first, mostly transparent (80 of 255), so that the hand covers it.
  if (IsColor(H.Shadow)) stroke(ColorToAlphaARGB(80, H.Shadow), H.ShadowAhead, H.ShadowShift);
  stroke(ColorToOpaqueARGB(H.Color), H.Ahead, MakeGPPointF(0, 0));
}

// Fills a four-cornered shape: tail, left, tip, right. At R = 100 the hour hand reaches 10 back,
// 50 ahead and 5 to each side. Its shadow has the hand's full length and a fixed shift, so
// ShadowAhead and ShadowShift play no part.
void DrawPointerHand(TGPGraphics& G, TGPPointF C, double R, const THand& H) {
  auto shape = [&](ARGB Color, TGPPointF Shift) {
    const TGPPointF pts[4] = {Offset(At(C, H.Degrees + 180, H.Behind * R), Shift.X, Shift.Y),
                              Offset(At(C, H.Degrees - 90, 0.05 * R), Shift.X, Shift.Y),
                              Offset(At(C, H.Degrees, H.Ahead * R), Shift.X, Shift.Y),
                              Offset(At(C, H.Degrees + 90, 0.05 * R), Shift.X, Shift.Y)};
    TGPSolidBrush brush(Color);
    G.FillPolygon(&brush, pts, 4);
  };
  if (IsColor(H.Shadow)) shape(ColorToAlphaARGB(80, H.Shadow), MakeGPPointF(1, 3));
  shape(ColorToOpaqueARGB(H.Color), MakeGPPointF(0, 0));
}

}  // namespace

void TAdvWatch::DrawWatchHands(TCanvas* Canvas) {
  const TWatchAppearance* a = FAppearance.get();
  Word h, m, s, ms;
  DecodeTime(CurrentWatchTime(), h, m, s, ms);
  if (ClockMode()) {
    // Records the time that this frame shows.
    FOldHour = h, FOldMinute = m, FOldSecond = s;
    // FInternalSet is up just while SetAM runs; the guard puts the former value back at the end of
    // the block.
    TRestoreValue<bool> following(FInternalSet, true);
    SetAM(h < 12);
  }
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const TPoint cp = GetWatchCenter();
  const TGPPointF c = MakeGPPointF(REAL(cp.X), REAL(cp.Y));
  const double r = GetWatchRadius();
  const THand hour{WatchHourAngle(h, m), 0.1, 0.5, 0.46, REAL(a->HourPointerSize()), a->HourPointer(),
                   a->HourPointerShadow(), MakeGPPointF(-1, 3)};
  const THand minute{WatchMinuteAngle(m), 0.1, 0.7, 0.65, REAL(a->MinutePointerSize()), a->MinutePointer(), a->MinutePointerShadow(),
                     MakeGPPointF(0, 3)};
  // The hour hand comes first, so the minute hand lies over it where they cross.
  for (const THand* hand : {&hour, &minute}) {
    if (a->PointerStyle() == psPointer) DrawPointerHand(g, c, r, *hand);
    else DrawLineHand(g, c, r, *hand, a->PointerStyle());
  }
  if (ClockMode() && FSettings->Second()) {
    TGPPen pen(ColorToOpaqueARGB(a->SecondPointer()), REAL(a->SecondPointerSize()));
    // Six degrees a second: at 15 seconds the hand points to 90 degrees, with a tail of a fifth of
    // the radius on the opposite side.
    const TGPPointF from = At(c, s * 6.0 + 180, 0.2 * r), to = At(c, s * 6.0, 0.9 * r);
    g.DrawLine(&pen, from.X, from.Y, to.X, to.Y);
  }
  // The centre point is drawn after the hands to cover the place where they meet.
  const Integer size = a->CenterPointSize();
  if (size <= 0) return;
  auto circle = [&](double Diameter) {
    return MakeGPRectF(REAL(c.X - Diameter / 2), REAL(c.Y - Diameter / 2), REAL(Diameter), REAL(Diameter));
  };
  if (IsColor(a->CenterPointColor())) {
    TGPSolidBrush fill(ColorToOpaqueARGB(a->CenterPointColor()));
    g.FillEllipse(&fill, circle(size));
  }
  // Stays 0 without an outer ring. With one and a size of 10, the outer pen is 2 wide and the
  // inner ring has a diameter of 8 and a pen of 1.
  Integer w = 0;
  if (IsColor(a->CenterPointOuterBorderColor())) {
    w = Round(0.2 * size);
    TGPPen pen(ColorToOpaqueARGB(a->CenterPointOuterBorderColor()), REAL(w));
    g.DrawEllipse(&pen, circle(size));
  }
  if (IsColor(a->CenterPointBorderColor())) {
    TGPPen pen(ColorToOpaqueARGB(a->CenterPointBorderColor()), REAL(Round(0.1 * size)));
    g.DrawEllipse(&pen, circle(size - w));
  }
}

void TAdvWatch::DrawTo(TBitmap* Target) {
  if (!Target) return;
  // The same minimum of 1 as in PaintFace; without it a control of zero width would never match
  // its cache and would repaint the face every time.
  if (!FCacheValid || FBKGCache->Width() != std::max(Width(), 1) || FBKGCache->Height() != std::max(Height(), 1))
    PaintFace();
  Target->SetSize(FBKGCache->Width(), FBKGCache->Height());
  // The hands go onto this copy, so the cached face stays free of them and can serve the next
  // frame.
  Target->Canvas()->Draw(0, 0, FBKGCache.get());
  DrawWatchHands(Target->Canvas());
}

void TAdvWatch::Paint() {
  // The frame is finished off screen and copied in one step, so no half-drawn watch shows.
  TBitmap frame;
  DrawTo(&frame);
  Canvas()->Draw(0, 0, &frame);
}
