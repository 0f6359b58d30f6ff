/*
 * Paints cell contents on a canvas: gradients, selection boxes, progress displays, shapes, error
 * underlines, keyed bitmaps and a small scroll bar, plus two run-time lookups for layered windows.
 * FillGradient is the shared core of the shading: GradientColorAt gives the band colours, equal
 * neighbours merge into runs, and the runs are drawn as a picture from a per-thread cache or as
 * plain fills. The selection, mirror and progress painters split their area and hand the parts to
 * it. Pen, brush and font settings often stay changed on the canvas afterwards, so callers should
 * set what they need.
 */
#include "drawing/CellDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "drawing/DrawingGuards.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/window/Libraries.h"
#include "platform/ui/window/Themes.h"

namespace {

// Rounds instead of cutting off towards zero as a bare cast would, which would pull computed
// positions and colours to one side.
Integer RoundI(double v) { return static_cast<Integer>(Round(static_cast<Extended>(v))); }

struct TRgb {
  Integer R, G, B;
};
// ColorToRGB comes first because a TColor may name a system colour such as clBtnFace, whose bits
// are not red, green and blue values.
TRgb Rgb(TColor c) {
  COLORREF v = ColorToRGB(c);
  return {GetRValue(v), GetGValue(v), GetBValue(v)};
}
TColor MakeColor(Integer r, Integer g, Integer b) {
  // Limits the value before narrowing it: a channel of 260 becomes 255, where a direct cast to
  // Byte would wrap it to 4.
  auto clamp = [](Integer v) { return static_cast<Byte>(std::clamp(v, 0, 255)); };
  return static_cast<TColor>(RGB(clamp(r), clamp(g), clamp(b)));
}

struct TGradientRun {
  TColor Color;
  Integer From, To;  // rows or columns, end excluded
};

// A vertical gradient on a screen or bitmap device drawn as one picture: the rows of a band run
// are uniform, so the picture is the same pixels as the band fills, whatever the reading order.
// Pictures of recent gradients are kept (a grid paints many header cells of one size and look).
// Printers and recordings get the fills.
bool BlitVerticalGradient(TCanvas* Canvas, const TRect& R, const std::vector<TGradientRun>& Runs) {
  const Integer w = R.Width(), h = R.Height();
  // False tells the caller to fill the bands itself. The upper limit also bounds the memory of a
  // kept picture, at four bytes a pixel.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  HDC dc = Canvas->Handle();
  if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY || GetMapMode(dc) != MM_TEXT) return false;
  // The runs in rows of the picture; they must cover it whole.
  std::vector<TGradientRun> rel;
  Integer next = 0;
  // Makes the runs relative to the rectangle's top, so one picture serves any position. For a top
  // of 10, runs 10 to 14 and 14 to 20 become 0 to 4 and 4 to 10. A gap or overlap between runs
  // gives false, since the picture would have rows with no defined colour.
  for (const TGradientRun& g : Runs) {
    if (g.From - R.Top != next) return false;
    rel.push_back({g.Color, g.From - R.Top, g.To - R.Top});
    next = g.To - R.Top;
  }
  if (next != h) return false;
  struct TEntry {
    Integer W;
    std::vector<TGradientRun> Runs;
    std::unique_ptr<TBitmap> Picture;
  };
  // One list per thread, so no lock is needed and no bitmap is shared between threads.
  thread_local std::vector<TEntry> cache;
  // Height needs no comparison of its own: the runs were checked to end exactly at h, so equal
  // runs mean equal height.
  auto same = [&](const TEntry& e) {
    if (e.W != w || e.Runs.size() != rel.size()) return false;
    for (size_t i = 0; i < rel.size(); ++i)
      if (e.Runs[i].Color != rel[i].Color || e.Runs[i].From != rel[i].From || e.Runs[i].To != rel[i].To) return false;
    return true;
  };
  auto it = std::find_if(cache.begin(), cache.end(), same);
  if (it == cache.end()) {
    // At 32 pictures the one added longest ago goes. A hit does not move its entry, so this is
    // order of creation and not of last use.
    if (cache.size() >= 32) cache.erase(cache.begin());
    TEntry e{w, rel, std::make_unique<TBitmap>()};
    e.Picture->SetPixelFormat(pf32bit);
    e.Picture->SetSize(w, h);
    TCanvas* pc = e.Picture->Canvas();
    pc->Brush()->SetStyle(bsSolid);
    for (const TGradientRun& g : rel) {
      pc->Brush()->SetColor(g.Color);
      pc->FillRect(TRect(0, g.From, w, g.To));
    }
    cache.push_back(std::move(e));
    // Taken anew after push_back, which may move the entries and leave older iterators invalid.
    it = cache.end() - 1;
  }
  Canvas->Draw(R.Left, R.Top, it->Picture.get());
  return true;
}

void PenBrush(TCanvas* Canvas, TColor c) {
  Canvas->Pen()->SetColor(c);
  Canvas->Brush()->SetColor(c);
}

}  // namespace

// Paints Steps + 1 bands from FromColor to ToColor. An upside-down rectangle is turned over first,
// and one without height draws nothing.
void FillGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, TRect Rect, bool Horizontal) {
  TRect r = Rect;
  if (r.Top == r.Bottom) return;
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Brush()->SetStyle(bsSolid);
  if (FromColor == clNone || ToColor == clNone) {
    // With one colour missing the other fills the whole rectangle; with both missing nothing is
    // painted.
    TColor c = (FromColor == clNone && ToColor != clNone) ? ToColor : FromColor;
    if (c == clNone) return;
    PenBrush(Canvas, c);
    Canvas->Rectangle(r);
    return;
  }
  // The extent less one is the distance from the first pixel to the last, so the last band can
  // start on the last pixel. Steps is cut to that distance, since more bands than pixels could not
  // be seen, and raised to at least 1 because it is a divisor.
  Integer size = (Horizontal ? r.Width() : r.Height()) - 1;
  if (Steps > size) Steps = size;
  if (Steps <= 0) Steps = 1;
  const double e = double(std::max(size, 0)) / Steps;
  // Band i covers [start(i), start(i) + len) and the next band paints over its overlap, so a band
  // shows from its start to the next one's; neighbouring bands of one colour are one run. Each
  // band is a filled rectangle framed in its own colour: the same pixels as a plain fill.
  const Integer len = static_cast<Integer>(std::trunc(e + 1));
  const Integer origin = Horizontal ? r.Left : r.Top, limit = Horizontal ? r.Right : r.Bottom;
  auto bandStart = [&](Integer i) { return origin + static_cast<Integer>(std::trunc(i * e)); };
  std::vector<TGradientRun> runs;
  // Runs up to and including Steps, so the end colour is reached. In a rectangle one row high band
  // 0 comes out empty and band 1 paints the row in ToColor.
  for (Integer i = 0; i <= Steps; ++i) {
    const TColor c = GradientColorAt(FromColor, ToColor, 0, Steps, i);
    const Integer from = bandStart(i);
    const Integer to = std::min(limit, i < Steps ? std::min(bandStart(i + 1), from + len) : from + len);
    // A new run starts empty and the next line stretches it. A band of the same colour that
    // touches the run just lengthens it, which saves fills when the two colours lie close
    // together.
    if (runs.empty() || c != runs.back().Color || from != runs.back().To) runs.push_back({c, from, from});
    runs.back().To = std::max(runs.back().To, to);
  }
  std::erase_if(runs, [](const TGradientRun& g) { return g.To <= g.From; });
  if (runs.empty()) return;
  if (!Horizontal && BlitVerticalGradient(Canvas, r, runs)) {
    // Drawing the picture does not touch this brush, so the colour is set by hand to leave the
    // canvas as the fills would.
    Canvas->Brush()->SetColor(runs.back().Color);
  } else {
    for (const TGradientRun& g : runs) {
      Canvas->Brush()->SetColor(g.Color);
      Canvas->FillRect(Horizontal ? TRect(g.From, r.Top, g.To, r.Bottom) : TRect(r.Left, g.From, r.Right, g.To));
    }
  }
  // Callers draw on with the last band's pen, as after framing each band.
  Canvas->Pen()->SetColor(runs.back().Color);
}

TColor LineGradientColor(TColor From, TColor To, Integer I, Integer N) {
  const COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  auto ch = [&](Byte x, Byte y) { return static_cast<Byte>(x + (Integer(y) - Integer(x)) * I / N); };
  return static_cast<TColor>(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                 ch(GetBValue(a), GetBValue(b))));
}

void FillLineGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& R, bool Horizontal) {
  if (To == clNone) To = From;
  // At least 1, because LineGradientColor divides by it.
  const Integer n = std::max(1, Horizontal ? R.Width() : R.Height());
  Canvas->Brush()->SetStyle(bsSolid);
  for (Integer i = 0; i < n; ++i) {
    Canvas->Brush()->SetColor(LineGradientColor(From, To, i, n));
    Canvas->FillRect(Horizontal ? TRect(R.Left + i, R.Top, R.Left + i + 1, R.Bottom)
                                : TRect(R.Left, R.Top + i, R.Right, R.Top + i + 1));
  }
}

// Without a mirror colour the area gets one plain fill or one gradient; with one it is split in
// two halves, each with its own colour pair. A Color of clNone skips the filling but still allows
// the border.
void FillMirrorGradient(TCanvas* Canvas, TRect Rect, TColor Color, TColor ColorTo, TColor ColorMirror,
                        TColor ColorMirrorTo, bool Vertical, TColor BorderColor, bool SideLinesOnly, bool Fill) {
  if (Fill && Color != clNone) {
    if (ColorMirror == clNone) {
      if (ColorTo == clNone) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetWidth(1);
        PenBrush(Canvas, Color);
        Rect.Bottom += 1;
        Canvas->FillRect(Rect);
      } else {
        // Vertical here means the colours change from top to bottom, while the last argument of
        // FillGradient asks for the opposite direction, hence the negation.
        FillGradient(Canvas, Color, ColorTo, 128, Rect, !Vertical);
      }
    } else if (Vertical) {
      // The odd row goes to the second half: a height of 21 gives 10 rows above and 11 below. A
      // height of 1 leaves the first half empty, which FillGradient ignores.
      Integer mid = Rect.Top + Rect.Height() / 2;
      FillGradient(Canvas, Color, ColorTo, 128, TRect(Rect.Left, Rect.Top, Rect.Right, mid), false);
      FillGradient(Canvas, ColorMirror, ColorMirrorTo, 128, TRect(Rect.Left, mid, Rect.Right, Rect.Bottom), false);
    } else {
      Integer mid = Rect.Left + Rect.Width() / 2;
      FillGradient(Canvas, Color, ColorTo, 128, TRect(Rect.Left, Rect.Top, mid, Rect.Bottom), true);
      FillGradient(Canvas, ColorMirror, ColorMirrorTo, 128, TRect(mid, Rect.Top, Rect.Right, Rect.Bottom), true);
    }
  }
  if (BorderColor == clNone) return;
  if (SideLinesOnly) {
    Canvas->Pen()->SetColor(BorderColor);
    Canvas->MoveTo(Rect.Left, Rect.Top);
    Canvas->LineTo(Rect.Left, Rect.Bottom);
    // The right edge of a rectangle is excluded, so its last column is Right - 1. LineTo likewise
    // leaves out its end point, so Bottom is not painted.
    Canvas->MoveTo(Rect.Right - 1, Rect.Top);
    Canvas->LineTo(Rect.Right - 1, Rect.Bottom);
  } else {
    Canvas->Brush()->SetColor(BorderColor);
    Canvas->FrameRect(Rect);
  }
}

// Mixes each channel by the share Pos / (High - Low). From 0 to 255 over a span of 4, position 1
// adds 63.75 and gives 64. Pos counts from the start colour. Without an end colour FromColor comes
// back as it is, not resolved to RGB.
TColor GradientColorAt(TColor FromColor, TColor ToColor, Integer Low, Integer High, Integer Pos) {
  if (ToColor == clNone) return FromColor;
  // An empty extent has no gradient to walk: its only colour is the start colour.
  if (High == Low) return static_cast<TColor>(ColorToRGB(FromColor));
  TRgb a = Rgb(FromColor), b = Rgb(ToColor);
  const double span = High - Low;
  return MakeColor(a.R + RoundI((b.R - a.R) / span * Pos), a.G + RoundI((b.G - a.G) / span * Pos),
                 a.B + RoundI((b.B - a.B) / span * Pos));
}

void FillRectColor(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  PenBrush(Canvas, Color);
  Canvas->FillRect(Rect);
}

// Builds the box from the outside in: inner light and dark lines, border, corner pixels, then the
// filling. SideCode tells which ends are closed: 0 both, 1 the left, 2 the right, 3 and above
// neither, so that boxes of neighbouring cells can join into one.
void DrawSelectionBox(TCanvas* Canvas, TColor Color, TColor ColorTo, TColor ColorMirror, TColor ColorMirrorTo,
                      TColor InnerLightColor, TColor InnerDarkColor, TColor BorderColor, TColor CornerColor,
                      TColor OuterCornerColor, TRect Rect, Integer SideCode) {
  TRect r = Rect;
  // The border's bottom line is drawn on row B itself and its right line on column R - 1. A
  // rectangle of 0, 0, 100, 22 thus has its border on rows 0 and 20 and on columns 0 and 98.
  r.Bottom -= 2;
  r.Right -= 1;
  const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  const Integer mid = T + (B - T) / 2;
  const bool left = SideCode == 0 || SideCode == 1, right = SideCode == 0 || SideCode == 2;
  auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
  };
  Canvas->Pen()->SetColor(InnerLightColor);
  line(L, T + 1, R, T + 1);
  if (left) line(L + 1, T + 1, L + 1, mid);
  if (right) line(R - 2, T + 1, R - 2, mid);
  Canvas->Pen()->SetColor(InnerDarkColor);
  line(L, B - 1, R, B - 1);
  if (left) line(L + 1, mid, L + 1, B - 1);
  if (right) line(R - 2, mid, R - 2, B - 1);
  // Closed ends are held back 2 pixels to leave room for the rounded corner; open ends run right
  // to the edge. SideCode 1 therefore keeps li at 2 and sets ri to 0.
  Integer li = 2, ri = 2;
  if (SideCode == 1 || SideCode >= 3) ri = 0;
  if (SideCode == 2 || SideCode >= 3) li = 0;
  Canvas->Pen()->SetColor(BorderColor);
  line(L + li, T, R - ri, T);
  line(L + li, B, R - ri, B);
  if (right) line(R - 1, T + 2, R - 1, B - 1);
  if (left) line(L, T + 2, L, B - 1);
  // Must follow the lines, since some of these pixels lie on the inner light and dark lines and
  // have to cover them.
  if (left) {
    for (TPoint p : {TPoint{L + 1, T}, {L + 1, T + 1}, {L, T + 1}, {L + 1, B}, {L + 1, B - 1}, {L, B - 1}})
      Canvas->SetPixels(p.X, p.Y, CornerColor);
    Canvas->SetPixels(L, T, OuterCornerColor);
    Canvas->SetPixels(L, B, OuterCornerColor);
  }
  if (right) {
    for (TPoint p : {TPoint{R - 2, T}, {R - 2, T + 1}, {R - 1, T + 1}, {R - 2, B}, {R - 2, B - 1}, {R - 1, B - 1}})
      Canvas->SetPixels(p.X, p.Y, CornerColor);
    Canvas->SetPixels(R - 1, T, OuterCornerColor);
    Canvas->SetPixels(R - 1, B, OuterCornerColor);
  }
  // Starts below the light line on row T + 1 and ends above the dark one on row B - 1, so the
  // filling does not overwrite either.
  TRect in(L + li, T + 2, R - ri, B - 1);
  if (ColorTo == clNone) {
    FillRectColor(Canvas, in, Color);
  } else if (ColorMirror == clNone) {
    FillGradient(Canvas, Color, ColorTo, 16, in, false);
  } else {
    Integer m = in.Top + in.Height() / 2;
    FillGradient(Canvas, Color, ColorTo, 16, TRect(in.Left, in.Top, in.Right, m), false);
    FillGradient(Canvas, ColorMirror, ColorMirrorTo, 16, TRect(in.Left, m, in.Right, in.Bottom), false);
  }
}

// A value of 30 between 20 and 60 gives 25. Without a range there is nothing to divide by, so the
// answer jumps from 0 to 100 once the value reaches Min. Rounding goes to Int64 and the limits
// apply afterwards, so values outside the range end at 0 or 100.
Integer ProgressPercent(double Value, Integer Min, Integer Max) {
  if (Max == Min) return Value < Min ? 0 : 100;
  Int64 p = Round(static_cast<Extended>((Value - Min) * 100.0 / (Max - Min)));
  return static_cast<Integer>(std::clamp<Int64>(p, 0, 100));
}

// With an empty Format the value is itself a percentage and Min and Max are not used; otherwise
// they set the scale and Format shapes the text. The text is painted in two parts, so its colour
// changes exactly where the bar ends.
void DrawProgressBar(TCanvas* Canvas, TRect Rect, TColor FillColor, TColor FillTextColor, TColor EmptyColor,
                     TColor EmptyTextColor, double Value, Integer HMargin, Integer VMargin, Integer Min, Integer Max,
                     const String& Format, TColor BorderColor, bool InvertedY) {
  const TColor saved = Canvas->Brush()->Color();
  Canvas->Brush()->SetStyle(bsSolid);
  PenBrush(Canvas, FillColor);
  Canvas->Font()->SetColor(FillTextColor);
  String text;
  Integer perc;
  if (Format.empty()) {
    // Only the bar is limited to 0 to 100; the text keeps the real value, so 130 fills the bar and
    // reads "130%".
    perc = static_cast<Integer>(std::clamp<Int64>(Round(static_cast<Extended>(Value)), 0, 100));
    text = IntToStr(Round(static_cast<Extended>(Value))) + u"%";
  } else {
    try {
      // The integer specifiers need an integer argument and the others a floating-point one; a
      // wrong kind raises an exception, which is caught below.
      if (Format.find(u'd') != String::npos || Format.find(u'u') != String::npos)
        text = ::Format(Format, {static_cast<Int64>(Round(static_cast<Extended>(Value)))});
      else
        text = ::Format(Format, {static_cast<Extended>(Value)});
    } catch (const Exception&) {
      // A format that does not fit the value shows the value as it is.
      text = FloatToStr(Value);
    }
    perc = ProgressPercent(Value, Min, Max);
  }
  TRect r = Rect;
  InflateRect(&r, -HMargin, -VMargin);
  const Integer fillEnd = r.Left + RoundI(double(r.Width()) * perc / 100.0);
  TSize ext = Canvas->TextExtent(text);
  const Integer s = InvertedY ? -1 : 1;
  const Integer tx = r.Left + (r.Width() - ext.cx) / 2;
  // With InvertedY the text starts at its lower edge: for a height of 20 and text 12 high the
  // offset is 16 instead of 4.
  const Integer ty = r.Top + (r.Height() - s * ext.cy) / 2;
  // Both TextRect calls use the same text position and differ only in the clipping rectangle and
  // colours, so a letter across the boundary is joined without a break.
  Canvas->TextRect(TRect(r.Left, r.Top, fillEnd, r.Bottom), tx, ty, text);
  PenBrush(Canvas, EmptyColor);
  Canvas->Font()->SetColor(EmptyTextColor);
  Canvas->TextRect(TRect(fillEnd, r.Top, r.Right, r.Bottom), tx, ty, text);
  // Two frames, each one pixel further out: first BorderColor, then the brush colour found on
  // entry. With margins of 2 the outer one lies exactly on the edge of Rect.
  Canvas->Brush()->SetColor(BorderColor);
  Canvas->Pen()->SetColor(saved);
  InflateRect(&r, 1, 1);
  if (BorderColor != clNone) Canvas->FrameRect(r);
  Canvas->Brush()->SetColor(saved);
  InflateRect(&r, 1, 1);
  Canvas->FrameRect(r);
}

namespace {

// The filled part of a styled progress bar, laid along the bar from its start (the bottom of a
// vertical one) inside a frame of one pixel.
class TProgressFill {
 public:
  TProgressFill(TCanvas* ACanvas, const TRect& ARect, const TProgressAppearanceRec& ALook)
      : Canvas(ACanvas), Rect(ARect), Look(ALook) {}

  // The next Len pixels in one colour pair.
  void Segment(TColor C, TColor CTo, Integer Len) {
    // Returning early leaves Pos alone, so an empty level takes no room.
    if (Len <= 0) return;
    // A vertical bar grows upwards from its lower frame. With a bottom of 100, a first segment of
    // 30 covers rows 69 to 99 and a following one of 10 covers 59 to 69, the end row excluded.
    TRect b = Look.Vertical ? TRect(Rect.Left + 1, Rect.Bottom - 1 - Pos - Len, Rect.Right - 1, Rect.Bottom - 1 - Pos)
                            : TRect(Rect.Left + 1 + Pos, Rect.Top + 1, Rect.Left + 1 + Pos + Len, Rect.Bottom - 1);
    Pos += Len;
    Box(b, C, CTo);
  }

  // Each level in its own colours up to the percentage, of a bar Size long.
  void Stacked(Integer Percent, Integer Size) {
    Integer l1 = RoundI(std::min(Percent, Look.Level1Perc) / 100.0 * Size);
    Segment(Look.Level0Color, Look.Level0ColorTo, l1);
    Integer l2 = 0;
    if (Percent >= Look.Level1Perc) {
      l2 = RoundI(Size * (std::min(Percent, Look.Level2Perc) - Look.Level1Perc) / 100.0);
      Segment(Look.Level1Color, Look.Level1ColorTo, l2);
    }
    if (Percent >= Look.Level2Perc) {
      // A full bar gives the rest to the last segment, so rounding leaves no gap. With a size of
      // 98 and thresholds 30 and 60, the first two take 29 each and the last takes 40, where
      // rounding 39.2 would give 39.
      Integer l3 = Percent == 100 ? Size - l1 - l2 : RoundI(Size * (Percent - Look.Level2Perc) / 100.0);
      Segment(Look.Level3Color, Look.Level3ColorTo, l3);
    }
  }

  // N pixels as blocks inset by 2 on every side, 7 long with gaps of 2.
  void Blocks(TColor C, TColor CTo, Integer N) {
    Canvas->Brush()->SetColor(Look.BackgroundColor);
    auto block = [&](Integer at, Integer len) {
      TRect b = Look.Vertical ? TRect(Rect.Left + 2, Rect.Bottom - 2 - at - len, Rect.Right - 2, Rect.Bottom - 2 - at)
                              : TRect(Rect.Left + 2 + at, Rect.Top + 2, Rect.Left + 2 + at + len, Rect.Bottom - 2);
      Box(b, C, CTo);
    };
    // For N = 50 there are five blocks at 0, 9, 18, 27 and 36, then a remainder of 5 that gives a
    // block of 4 at 45. Remainders of 1 or 2 are dropped, and up to 9 pixels make a single block
    // of N - 1.
    if (N > 9) {
      Integer at = 0;
      for (Integer i = 0; i < N / 9; ++i, at += 9) block(at, 7);
      if (N % 9 > 2) block(at, N % 9 - 1);
      Canvas->Brush()->SetStyle(bsClear);
    } else if (N > 1) {
      block(0, N - 1);
    }
  }

 private:
  // A box in one colour pair: with gradients, two halves across the bar shaded from the edges
  // to the middle.
  void Box(const TRect& B, TColor C, TColor CTo) {
    if (!Look.ShowGradient) {
      FillRectColor(Canvas, B, C);
    } else if (Look.Vertical) {
      // The shading runs across the bar, so a vertical bar needs horizontal gradients. CTo lies on
      // both outer edges and C meets C in the middle, which gives the rounded look without a
      // visible seam.
      Integer m = B.Left + B.Width() / 2;
      FillGradient(Canvas, CTo, C, Look.Steps, TRect(B.Left, B.Top, m, B.Bottom), true);
      FillGradient(Canvas, C, CTo, Look.Steps, TRect(m, B.Top, B.Right, B.Bottom), true);
    } else {
      Integer m = B.Top + B.Height() / 2;
      FillGradient(Canvas, CTo, C, Look.Steps, TRect(B.Left, B.Top, B.Right, m), false);
      FillGradient(Canvas, C, CTo, Look.Steps, TRect(B.Left, m, B.Right, B.Bottom), false);
    }
  }

  TCanvas* Canvas;
  // Both are references, so the rectangle and the look must outlive this object.
  // DrawStyledProgressBar keeps it on the stack, inside their lifetime.
  const TRect& Rect;
  const TProgressAppearanceRec& Look;
  Integer Pos = 0;  // running offset along the bar
};

// The percentage in the middle of the bar, turned up a vertical one.
void DrawProgressText(TCanvas* Canvas, const TRect& Rect, Integer Percent, const TProgressAppearanceRec& Look) {
  // A clear brush lets the bar show behind the letters instead of a filled text box.
  Canvas->Brush()->SetStyle(bsClear);
  if (Look.Font) {
    Canvas->Font()->SetName(Look.Font->Name());
    Canvas->Font()->SetSize(Look.Font->Size());
    Canvas->Font()->SetStyle(Look.Font->Style());
  }
  Canvas->Font()->SetColor(Look.CompleteFontColor);
  const String text = IntToStr(Percent) + u"%";
  const Integer cx = Rect.Left + Rect.Width() / 2, cy = Rect.Top + Rect.Height() / 2;
  TSize ext = Canvas->TextExtent(text);
  if (!Look.Vertical) {
    Canvas->TextOut(cx - ext.cx / 2, cy - ext.cy / 2, text);
    return;
  }
  TSavedCanvasFont saved(Canvas);
  if (Look.Font) Canvas->Font()->Assign(Look.Font);
  // Orientation counts tenths of a degree counter-clockwise, so 900 makes the text read upwards.
  Canvas->Font()->SetOrientation(900);
  // Turned text starts at its bottom left, so the extents change roles: half the text height goes
  // left of the centre and half the width below it. For a text of 24 by 12 that is 6 left and 12
  // down.
  Canvas->TextOut(cx - ext.cy / 2, cy + ext.cx / 2, text);
}

}  // namespace

// Paints background, filling, text and frame in that order. Percent selects both the length and
// the colour pair; a value of 0 or less leaves the bar empty.
void DrawStyledProgressBar(TCanvas* Canvas, TRect Rect, Integer Percent, const TProgressAppearanceRec& Look) {
  Integer size = Look.Vertical ? Rect.Height() : Rect.Width();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Look.BackgroundColor);
  Canvas->Pen()->SetColor(Look.ShowBorder ? Look.BorderColor : Look.BackgroundColor);
  Canvas->Rectangle(Rect);
  // Takes off the frame's pixel at either end; a bar too short for that has a fill length of 0.
  size -= 2;
  if (size < 0) size = 0;
  if (Percent > 0) {
    TProgressFill fill(Canvas, Rect, Look);
    if (Look.Stacked) {
      fill.Stacked(Percent, size);
    } else {
      TColor c = Look.Level3Color, cto = Look.Level3ColorTo;
      // The thresholds belong to the higher level: with 30 and 60, a percentage of 29 uses Level0,
      // 30 uses Level1, 60 uses Level2 and 100 uses Level3.
      if (Percent < Look.Level1Perc) {
        c = Look.Level0Color, cto = Look.Level0ColorTo;
      } else if (Percent < Look.Level2Perc) {
        c = Look.Level1Color, cto = Look.Level1ColorTo;
      } else if (Percent < 100) {
        c = Look.Level2Color, cto = Look.Level2ColorTo;
      }
      if (Look.CompletionSmooth) fill.Segment(c, cto, RoundI(std::min(Percent, 100) / 100.0 * size));
      else fill.Blocks(c, cto, RoundI(std::min(Percent, 100) * double(size) / 100.0));
    }
  }
  if (Look.ShowPercentage) DrawProgressText(Canvas, Rect, Percent, Look);
  Canvas->Pen()->SetColor(Look.ShowBorder ? Look.BorderColor : Look.BackgroundColor);
  // The frame is drawn again because the text may have run over it; the clear brush keeps this
  // second rectangle from wiping out the filling.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Rectangle(Rect);
  Canvas->Brush()->SetStyle(bsSolid);
}

void DrawProgressPie(TCanvas* Canvas, TRect Rect, TColor Color, Integer Percent, bool InvertedY) {
  const Integer w = Rect.Width(), h = Rect.Height();
  Canvas->Pen()->SetColor(0x808080);
  Canvas->Pen()->SetWidth(1);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Ellipse(Rect);
  const Integer cx = Rect.Left + w / 2, cy = Rect.Top + h / 2;
  // The angle runs clockwise from twelve o'clock, so sine gives the horizontal part and cosine the
  // vertical one. At 25 percent the sine is 1 and the cosine 0, which points due right.
  const double a = std::clamp(Percent, 0, 100) / 100.0 * 2 * std::numbers::pi;
  if (Percent != 0 && Percent < 100) {
    // The sector as a pie: the same area the flood fill of the outline reaches, on any device.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    const Integer ex = cx + RoundI((w + 1) * 0.5 * std::sin(a)), ey = cy - RoundI((h + 1) * 0.5 * std::cos(a));
    // Pie sweeps counter-clockwise from its first point to its second. Starting at the end of the
    // share and finishing at the top therefore covers the clockwise share; swapping the points
    // would paint the rest of the circle.
    Canvas->Pie(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, ex, ey, cx, Rect.Top);
  } else if (Percent >= 100) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->Ellipse(Rect);
  }
  (void)InvertedY;
  // Two radii close the sector's outline, one to the top and one to the end of the share. At 0 and
  // at 100 percent they fall on the same line.
  Canvas->MoveTo(cx, Rect.Top);
  Canvas->LineTo(cx, cy);
  Canvas->LineTo(cx + RoundI((w + 1) * 0.5 * std::sin(a)), cy - RoundI((h + 1) * 0.5 * std::cos(a)));
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
}

void DrawCenteredBar(TCanvas* Canvas, TRect Rect, Integer Value, Integer Limit, bool ShowValue, TColor NegColor,
                     TColor PosColor) {
  TRect r = Rect;
  InflateRect(&r, -2, -2);
  const Integer half = r.Width() / 2;
  if (Limit > 0) {
    // Limits the number shown as well as the bar: 80 with a limit of 50 is displayed as 50.
    Value = std::clamp(Value, -Limit, Limit);
    // Carries the sign of Value. With a half width of 50 and a limit of 50, -20 gives x = -20 and
    // a bar from 30 to 50, ending at the centre line.
    const Integer x = RoundI(double(half) * Value / Limit);
    Canvas->Brush()->SetStyle(bsSolid);
    if (Value < 0) {
      PenBrush(Canvas, NegColor);
      Canvas->Rectangle(r.Left + half + x, r.Top, r.Left + half, r.Bottom);
    } else if (x > 0) {
      PenBrush(Canvas, PosColor);
      Canvas->Rectangle(r.Left + half, r.Top, r.Left + half + x, r.Bottom);
    }
  } else {
    // No range: there is no bar to draw; the value shows as it is.
    Limit = 0;
  }
  if (ShowValue) {
    SetBkMode(Canvas->Handle(), TRANSPARENT);
    String t = IntToStr(Value);
    DrawText(Canvas->Handle(), t.c_str(), Integer(t.size()), &r, DT_SINGLELINE | DT_CENTER);
  }
}

void DrawCellShape(TCanvas* Canvas, Integer X, Integer Y, Integer Width, Integer Height, TCellShape Shape,
                   TColor BrushColor, TColor PenColor) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(BrushColor);
  Canvas->Pen()->SetColor(PenColor);
  // Equal-sided shapes take the shorter side and stay at X, Y, so in a wide area they sit at the
  // left and are not centred.
  if (Shape == csCircle || Shape == csSquare || Shape == csRoundSquare) Width = Height = std::min(Width, Height);
  const Integer w = Width, h = Height, hx = w / 2, hy = h / 2;
  // Places points by clockwise degrees from the top, the inner ones at a third of the outer
  // radius. In an area of 30 by 30 the first tip is at X + 15, Y and the inner radius is 5.
  auto star = [&](std::initializer_list<std::pair<Integer, bool>> pts) {
    std::vector<TPoint> p;
    const double cx = X + hx, cy = Y + hy;
    for (auto [deg, outer] : pts) {
      double a = deg * std::numbers::pi / 180.0;
      double rx = outer ? hx : hx / 3.0, ry = outer ? hy : hy / 3.0;
      p.push_back({static_cast<Integer>(cx + RoundI(std::sin(a) * rx)), static_cast<Integer>(cy - RoundI(std::cos(a) * ry))});
    }
    Canvas->Polygon(p);
  };
  switch (Shape) {
    case csRectangle:
    case csSquare: Canvas->Rectangle(X + 1, Y + 1, X + w - 1, Y + h - 1); break;
    case csCircle:
    case csEllips: Canvas->Ellipse(X, Y, X + w, Y + h); break;
    case csTriangleLeft: Canvas->Polygon({{X + w, Y}, {X + w, Y + h}, {X, Y + hy}}); break;
    case csTriangleRight: Canvas->Polygon({{X, Y}, {X, Y + h}, {X + w, Y + hy}}); break;
    case csTriangleUp: Canvas->Polygon({{X, Y + h}, {X + w, Y + h}, {X + hx, Y}}); break;
    case csTriangleDown: Canvas->Polygon({{X, Y}, {X + w, Y}, {X + hx, Y + h}}); break;
    // Uses twice the half instead of the full size, so both sides stay equal: with a width of 11
    // the tips are at X and X + 10.
    case csDiamond: Canvas->Polygon({{X, Y + hy}, {X + hx, Y}, {X + 2 * hx, Y + hy}, {X + hx, Y + 2 * hy}}); break;
    case csLineVert: Canvas->Rectangle(X + hx, Y, X + hx + 1, Y + h); break;
    case csLineHorz: Canvas->Rectangle(X, Y + hy, X + w, Y + hy + 1); break;
    case csRoundRect:
    case csRoundSquare: Canvas->RoundRect(X, Y, X + w, Y + h, 10, 10); break;
    case csStar:
      // Tips stand every 72 degrees with an inner point midway between them, which makes a
      // five-pointed star.
      star({{0, true}, {36, false}, {72, true}, {108, false}, {144, true}, {180, false}, {216, true}, {252, false},
            {288, true}, {324, false}});
      break;
    // Goes from the top tip straight to the inner point at 180 degrees, so the right side is a
    // vertical edge and only the left half of the star remains.
    case csHalfStar: star({{0, true}, {180, false}, {216, true}, {252, false}, {288, true}, {324, false}}); break;
    case csArrowUp:
    case csArrowDown: {
      // Made even so that the tip stands exactly in the middle. A width of 21 gives m = 20 and q =
      // 5: the tip is at X + 10 and the shaft goes from X + 5 to X + 15.
      const Integer m = w & ~1, q = m / 4;
      if (Shape == csArrowUp)
        Canvas->Polygon({{X, Y + hy}, {X + m / 2, Y}, {X + m, Y + hy}, {X + 3 * q, Y + hy}, {X + 3 * q, Y + h},
                         {X + q, Y + h}, {X + q, Y + hy}});
      else
        Canvas->Polygon({{X, Y + hy}, {X + m / 2, Y + h}, {X + m, Y + hy}, {X + 3 * q, Y + hy}, {X + 3 * q, Y},
                         {X + q, Y}, {X + q, Y + hy}});
      break;
    }
    case csArrowLeft:
    case csArrowRight: {
      // The same rounding, here on the height, since a sideways arrow has its tip at half the
      // height.
      const Integer g = h & ~1, q = g / 4;
      if (Shape == csArrowLeft)
        Canvas->Polygon({{X, Y + g / 2}, {X + hx, Y}, {X + hx, Y + q}, {X + w, Y + q}, {X + w, Y + 3 * q},
                         {X + hx, Y + 3 * q}, {X + hx, Y + g}});
      else
        Canvas->Polygon({{X + w, Y + g / 2}, {X + hx, Y}, {X + hx, Y + q}, {X, Y + q}, {X, Y + 3 * q},
                         {X + hx, Y + 3 * q}, {X + hx, Y + g}});
      break;
    }
  }
}

namespace {

// Where each character of Text stands, from the text's left end, as the canvas draws it in a
// paragraph of the given reading order (runs of the other direction keep their own order): its
// left and right edge in pixels, a cluster's characters sharing the cluster's. Width: the text's.
std::vector<std::pair<Integer, Integer>> CharacterExtents(TCanvas* Canvas, const String& Text, bool RightToLeft,
                                                          Integer& Width) {
  // A left edge greater than the right one marks a character not placed yet. Returned unchanged
  // when there is no font, these pairs make DrawErrorUnderline fall back to its short mark.
  std::vector<std::pair<Integer, Integer>> at(Text.size(), {INT32_MAX, INT32_MIN});
  Width = 0;
  const TTextFont* font = GetDCTextFont(Canvas->Handle());
  if (!font || Text.empty()) return at;
  const TShapedLine line = ShapeText(font, Text, RightToLeft);
  Width = Px26ToPx(line.Width);
  for (const TGlyphRun& run : line.Runs) {
    Integer x = run.X;
    for (size_t g = 0; g < run.Glyphs.size(); ++g) {
      const size_t c = size_t(run.Clusters[g]);
      // Several glyphs may belong to one character, so its edges are widened with min and max and
      // not simply set.
      if (c < at.size()) {
        at[c].first = std::min(at[c].first, Px26ToPx(x));
        at[c].second = std::max(at[c].second, Px26ToPx(x + run.Advances[g]));
      }
      // The sum goes on in the shaper's unit and is converted only when stored, so rounding errors
      // do not build up along the text.
      x += run.Advances[g];
    }
  }
  // The other characters of a cluster stand where its first does.
  for (size_t i = 1; i < at.size(); ++i)
    if (at[i].first > at[i].second) at[i] = at[i - 1];
  // Characters before the first placed one have no neighbour to copy from and end up at the text's
  // start.
  for (auto& e : at)
    if (e.first > e.second) e = {0, 0};
  return at;
}

}  // namespace

// Draws a red zigzag below Count characters from Start. Positions are worked out relative to the
// text's left end, and origin then moves them onto the canvas for either reading order.
void DrawErrorUnderline(TWinControl* Owner, TCanvas* Canvas, const String& Text, TRect Rect, Integer YOffset,
                        Integer Start, Integer Count) {
  // The text stands as a one-line edit of the owner would show it: from Rect's left edge, or in
  // a right-to-left owner from its right edge, read right to left.
  const bool rtl = Owner && Owner->UseRightToLeftReading();
  const Integer len = Integer(Text.size());
  Integer width = 0;
  const auto at = CharacterExtents(Canvas, Text, rtl, width);
  const Integer origin = rtl ? Rect.Right - width : Rect.Left;
  // The marked characters' stretch; past the text's end, a short mark 4 pixels beyond the end
  // in reading order.
  Integer from = INT32_MAX, to = INT32_MIN;
  // Start and Count may reach past either end of the text. Both edges are searched with min and
  // max, because in text of mixed direction the first marked character need not be the leftmost.
  for (Integer i = std::max(Start, 0); i < std::min(Start + Count, len); ++i) {
    from = std::min(from, at[size_t(i)].first);
    to = std::max(to, at[size_t(i)].second);
  }
  if (from > to) {
    from = rtl ? -7 : width + 4;
    to = from + 3;
  }
  const Integer y = Canvas->TextHeight(u"hg") - 2;
  Canvas->Pen()->SetColor(clRed);
  Canvas->Pen()->SetWidth(2);
  Integer x = from, phase = 3;
  Canvas->MoveTo(origin + x, Rect.Top + y + YOffset + 3);
  // Moves on 3 pixels at a time while phase switches between 0 and 3. A stretch of 12 gives four
  // strokes here, and the closing stroke after the loop ends at 15, so the line can reach a little
  // past the last character.
  while (x <= to - 3) {
    phase = phase == 3 ? 0 : 3;
    Canvas->LineTo(origin + x + 3, Rect.Top + y + YOffset + phase);
    x += 3;
  }
  phase = phase == 3 ? 0 : 3;
  Canvas->LineTo(origin + x + 3, Rect.Top + y + YOffset + phase);
  Canvas->Pen()->SetWidth(1);
}

// Treats the colour of the top left pixel as the background and swaps it for BackColor in a
// temporary bitmap. Only the left and top of Rect are used: the picture keeps its own size and is
// not clipped to the rectangle.
void DrawKeyedBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor BackColor, TRect Rect) {
  if (!Bitmap || Bitmap->Empty()) return;
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  TBitmap tmp;
  tmp.SetWidth(w);
  tmp.SetHeight(h);
  tmp.Canvas()->Brush()->SetColor(BackColor);
  tmp.Canvas()->BrushCopy(TRect(0, 0, w, h), Bitmap, TRect(0, 0, w, h), Bitmap->Canvas()->Pixels(0, 0));
  Canvas->CopyRect(TRect(Rect.Left, Rect.Top, Rect.Left + w, Rect.Top + h), tmp.Canvas(), TRect(0, 0, w, h));
}

void DrawKeyedResourceBitmap(TCanvas* Canvas, TColor BackColor, TRect Rect, const String& ResourceName) {
  TBitmap b;
  b.LoadFromResourceName(ResourceName);
  DrawKeyedBitmap(Canvas, &b, BackColor, Rect);
}

void DrawSmallDownArrow(TCanvas* Canvas, Integer X, Integer Y, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  PenBrush(Canvas, Color);
  Canvas->Polygon({{X - 3, Y}, {X + 3, Y}, {X, Y + 3}});
}

// ---- Cell scroll bar

namespace {

// False covers both switched-off styles and a failed drawing call, so callers need just one test
// before they draw the classic look.
bool DrawThemed(TCanvas* Canvas, const Char* Class, Integer Part, Integer State, const TRect& R) {
  if (!IsThemeActive()) return false;
  const TThemeData theme(nullptr, Class);
  return theme.Get() && DrawThemeBackground(theme.Get(), Canvas->Handle(), Part, State, &R, nullptr) == 0;
}

}  // namespace

// Draws the track, both buttons and the thumb separately, each falling back to its classic look by
// itself if the theme cannot draw it. Nothing is drawn for an empty rectangle.
void DrawCellScrollBar(TCanvas* Canvas, TRect R, Integer Range, Integer PageSize, Integer Position) {
  const Integer h = R.Height();
  if (R.Width() <= 0 || h <= 0) return;
  // Arrow buttons are square while the bar is tall enough, else they share its height.
  const Integer button = std::min(R.Width(), h / 2);
  const TRect up(R.Left, R.Top, R.Right, R.Top + button), down(R.Left, R.Bottom - button, R.Right, R.Bottom);
  const TRect track(R.Left, up.Bottom, R.Right, down.Top);
  const bool themed = IsThemeActive() != 0;
  if (!themed || !DrawThemed(Canvas, u"scrollbar", SBP_UPPERTRACKVERT, SCRBS_NORMAL, track)) {
    Canvas->Brush()->SetStyle(bsSolid);
    const TRgb f = Rgb(clBtnFace), l = Rgb(clBtnHighlight);
    // The classic track is the average of the button face and highlight colours, channel by
    // channel.
    Canvas->Brush()->SetColor(MakeColor((f.R + l.R) / 2, (f.G + l.G) / 2, (f.B + l.B) / 2));
    Canvas->FillRect(track);
  }
  TRect b = up;
  if (!themed || !DrawThemed(Canvas, u"scrollbar", SBP_ARROWBTN, ABS_UPNORMAL, b))
    DrawFrameControl(Canvas->Handle(), &b, DFC_SCROLL, DFCS_SCROLLUP);
  b = down;
  if (!themed || !DrawThemed(Canvas, u"scrollbar", SBP_ARROWBTN, ABS_DOWNNORMAL, b))
    DrawFrameControl(Canvas->Handle(), &b, DFC_SCROLL, DFCS_SCROLLDOWN);
  // The thumb: as long as the page is of the range, placed by the position within what the
  // page leaves over; none when the track has no room for one.
  const Integer trackLen = track.Height();
  // A track shorter than 8 has to be left out here, because the clamp below needs its lower bound
  // of 8 not to exceed trackLen.
  if (Range <= 0 || trackLen < 8) return;
  const Integer page = std::clamp(PageSize, 0, Range);
  // With a track of 168, a range of 100 and a page of 25 the thumb is 42 long. At the last
  // position, 75, it starts 126 into the track and ends exactly at its bottom. Int64 keeps the
  // products from overflowing.
  const Integer thumb = std::clamp(Integer(Int64(trackLen) * page / Range), 8, trackLen);
  const Integer room = Range - page;
  const Integer pos = std::clamp(Position, 0, std::max(room, 0));
  // A page as large as the range leaves no room; the test avoids dividing by zero and the thumb
  // fills the track.
  const Integer top = track.Top + (room > 0 ? Integer(Int64(trackLen - thumb) * pos / room) : 0);
  TRect t(R.Left, top, R.Right, top + thumb);
  if (!themed || !DrawThemed(Canvas, u"scrollbar", SBP_THUMBBTNVERT, SCRBS_NORMAL, t)) {
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->FillRect(t);
    DrawEdge(Canvas->Handle(), &t, EDGE_RAISED, BF_RECT);
  }
}

// ---- Layered windows

bool CallUpdateLayeredWindow(HWND Wnd, HDC DstDC, const TPoint* DstPt, const TSize* Size, HDC SrcDC,
                             const TPoint* SrcPt, COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags) {
  HMODULE m = GetModuleHandle(u"user32.dll");
  if (!m) m = LoadLibrary(u"user32.dll");
  // True when the library or the function is absent, so callers cannot tell this from a successful
  // call; false only reports that the function itself failed.
  if (!m) return true;
  using Fn = decltype(&UpdateLayeredWindow);
  auto f = reinterpret_cast<Fn>(GetProcAddress(m, "UpdateLayeredWindow"));
  if (!f) return true;
  return f(Wnd, DstDC, DstPt, Size, SrcDC, SrcPt, Key, Blend, Flags) != 0;
}

bool CallSetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags) {
  // GetModuleHandle finds the library if it is already in the process and takes no reference;
  // loading it is the second choice. As above, an absent function counts as success.
  HMODULE m = GetModuleHandle(u"user32.dll");
  if (!m) m = LoadLibrary(u"user32.dll");
  if (!m) return true;
  using Fn = decltype(&SetLayeredWindowAttributes);
  auto f = reinterpret_cast<Fn>(GetProcAddress(m, "SetLayeredWindowAttributes"));
  if (!f) return true;
  return f(Wnd, Key, Alpha, Flags) != 0;
}
