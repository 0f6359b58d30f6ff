/*
 * Paints gradients, bordered fills, glyphs and captions on a canvas the caller passes in, and
 * mixes colours and measures text for it. Colours are turned into RGB first, so system colours
 * work too, and are then computed channel by channel. The painters change the canvas's pen and
 * brush and mostly leave them changed, so a caller sets its own before it draws on. Measuring uses
 * the font the canvas has at that moment.
 */
#include "dropdown/edit/DropDownDrawing.h"

#include <algorithm>

#include "drawing/MiniHtml.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

namespace {
// Rounds to the nearest integer instead of cutting off, which the band positions and colour
// channels below count on.
Integer RoundI(double v) { return static_cast<Integer>(Round(static_cast<Extended>(v))); }
}  // namespace

// Read from FormatSettings at each call, so a changed locale setting takes effect at once.
Char ThousandSeparatorChar() { return FormatSettings.ThousandSeparator; }
Char DecimalSeparatorChar() { return FormatSettings.DecimalSeparator; }

void FillGradientBands(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, TRect R, bool Horizontal) {
  if (Steps <= 0) Steps = 1;
  const COLORREF a = ColorToRGB(FromColor), b = ColorToRGB(ToColor);
  // One less than the extent, because each band is drawn a pixel longer than its step. For 100
  // pixels in 80 steps, d is 99 / 80 = 1.2375 and each band is 2 long; the last starts at 98 and
  // ends at 100.
  const Integer span = Horizontal ? R.Right - 1 - R.Left : R.Bottom - 1 - R.Top;
  const double d = double(span) / Steps;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  for (Integer i = 0; i < Steps; ++i) {
    // The last band stops one step short of ToColor: from 0 to 255 in 80 steps it reaches 79 / 80
    // of the way, 252.
    auto ch = [&](Byte x, Byte y) { return static_cast<Byte>(std::clamp(x + RoundI(i * double(y - x) / Steps), 0, 255)); };
    TColor c = static_cast<TColor>(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                       ch(GetBValue(a), GetBValue(b))));
    // Rectangle outlines with the pen, so pen and brush need the same colour or each band would
    // show an edge.
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    const Integer at = RoundI(i * d), len = RoundI(d) + 1;
    if (Horizontal)
      Canvas->Rectangle(R.Left + at, R.Top, R.Left + at + len, R.Bottom);
    else
      Canvas->Rectangle(R.Left, R.Top + at, R.Right, R.Top + at + len);
  }
}

TColor MixColors(TColor C1, TColor C2, Integer Percent) {
  // Percent is the share of C1: 25 with channels 200 and 100 gives 125. At either end the colour
  // comes back as it was passed, a system colour included, not turned into RGB.
  if (Percent >= 100) return C1;
  if (Percent <= 0) return C2;
  const double p = Percent / 100.0;
  const COLORREF a = ColorToRGB(C1), b = ColorToRGB(C2);
  auto ch = [&](Byte x, Byte y) { return static_cast<Byte>(std::clamp(RoundI(p * x + (1 - p) * y), 0, 255)); };
  return static_cast<TColor>(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                 ch(GetBValue(a), GetBValue(b))));
}

TColor BrightenColor(TColor Color, Integer PR, Integer PG, Integer PB) {
  const COLORREF c = ColorToRGB(Color);
  auto ch = [](Integer v, Integer p) -> Byte {
    // A channel above zero is scaled by 100 + p percent, capped at 100: 200 becomes 150 with p =
    // -25 and stays 200 with p = 30. A zero channel takes p itself, or 0 if p is negative.
    Integer r = v != 0 ? RoundI(std::min(100, 100 + p) / 100.0 * v) : std::max(0, p);
    return static_cast<Byte>(r & 0xFF);
  };
  return static_cast<TColor>(RGB(ch(GetRValue(c), PR), ch(GetGValue(c), PG), ch(GetBValue(c), PB)));
}

void FillRectWithBorder(TCanvas* Canvas, TRect R, TColor Color, TColor ColorTo, TColor BorderColor,
                        Integer BorderWidth, TGradientDirection Direction) {
  if (!Canvas) return;
  // An end colour makes a gradient; without one a single colour fills, and without either the
  // background stays.
  if (ColorTo != clNone) {
    FillGradientBands(Canvas, Color, ColorTo, 80, R, Direction == gdHorizontal);
  } else if (Color != clNone) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(R);
  }
  // The frame comes after the fill and with a clear brush, so it lies on top and leaves the inside
  // alone.
  if (BorderColor != clNone && BorderWidth > 0) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(BorderColor);
    Canvas->Pen()->SetWidth(BorderWidth);
    Canvas->Rectangle(R);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

void DrawImageAndCaption(TCanvas* Canvas, TRect R, const String& Caption, TCustomImageList* Images,
                         Integer ImageIndex) {
  if (!Canvas) return;
  bool image = false;
  if (ImageIndex >= 0 && Images) {
    Images->Draw(Canvas, R.Left + 4, R.Top + (R.Height() - Images->Height()) / 2, ImageIndex, true);
    // A 16 pixel image moves the caption 24 to the right: 4 before the image and 4 behind it.
    R.Left += Images->Width() + 8;
    image = true;
  }
  if (Caption.empty()) return;
  UINT f = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  // Centred only when no image was drawn; beside an image the caption starts at the left.
  if (!image) f |= DT_CENTER;
  DrawText(Canvas->Handle(), Caption.c_str(), Integer(Caption.size()), &R, f);
}

void DrawGlyphTransparent(TCanvas* Canvas, TBitmap* Glyph, TColor Color, TRect R) {
  if (!Glyph || Glyph->Empty()) return;
  TBitmap tmp;
  tmp.SetWidth(Glyph->Width());
  tmp.SetHeight(Glyph->Height());
  tmp.Canvas()->Brush()->SetColor(Color);
  // The source has the size of R, not of the glyph, so nothing is scaled and R should not exceed
  // the glyph. The glyph's top-left pixel gives the colour that Color replaces.
  const TRect src(0, 0, R.Width(), R.Height());
  tmp.Canvas()->BrushCopy(src, Glyph, src, Glyph->Canvas()->Pixels(0, 0));
  Canvas->CopyRect(R, tmp.Canvas(), src);
}

void MeasureText(TCanvas* Canvas, const String& Text, TPoint& Size) {
  Size = TPoint(0, 0);
  if (Text.empty()) return;
  TRect r(0, 0, 1000, 500);
  // DT_CALCRECT only measures: nothing is drawn, and r comes back with the extent.
  DrawText(Canvas->Handle(), Text.c_str(), Integer(Text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  Size = TPoint(r.Right, r.Bottom);
}

void FitTextWithEllipsis(TCanvas* Canvas, const String& Text, Integer MaxWidth, bool AddEllipsis, String& Result) {
  Result = Text;
  TPoint sz;
  MeasureText(Canvas, Text, sz);
  // The whole text may be exactly MaxWidth wide, a shortened one must be narrower. If not even the
  // last candidate fits, Result keeps the full text.
  if (sz.X <= MaxWidth) return;
  for (size_t n = 1; n <= Text.size(); ++n) {
    String cand = Text.substr(0, Text.size() - n);
    if (AddEllipsis) cand += u"...";
    MeasureText(Canvas, cand, sz);
    if (sz.X < MaxWidth) {
      Result = cand;
      return;
    }
  }
}

void DrawHtmlCaption(TCanvas* Canvas, const String& Text, TRect R, TCustomImageList* Images, bool Draw,
                     HWND ThemeWindow, TPoint& Extent, bool WordWrap) {
  Extent = TPoint(0, 0);
  if (Text.empty()) return;
  THTMLDrawParams p;
  p.Canvas = Canvas;
  p.Text = Text;
  p.Rect = R;
  p.Images = Images;
  p.ThemeWindow = ThemeWindow;
  p.LinkColor = 0xFF0000;
  p.ShadowColor = TColor(0x808080);
  p.ShadowOffset = 1;
  p.WordWrap = WordWrap;
  p.Selected = true;
  p.BlinkPhase = true;
  // The extent is filled in whether the caption is drawn or only measured.
  p.MeasureOnly = !Draw;
  p.FocusIndex = -1;
  p.HitX = p.HitY = 0;
  HTMLDrawCanvas(p);
  Extent = TPoint(p.ExtentX, p.ExtentY);
}

void CaseFoldText(const String& Text, bool KeepCase, String& Result) {
  // Folding both sides of a comparison with the same KeepCase makes it ignore case, or respect it.
  Result = KeepCase ? Text : AnsiUpperCase(Text);
}
