/*
 * Paints the surfaces of owner-drawn menus: gradients, fading lines, picture backgrounds and the
 * side bar with its turned caption. The framed, mirrored, sliced and banded fills go through
 * FillGradientRect, where a start colour of clNone paints nothing and an end colour of clNone
 * gives a solid fill. Callers must mind the argument order, as the end colour comes before the
 * start colour. A background is put together in its TBackground's work bitmap and then copied to
 * the canvas in one step. The side-bar routines read their settings from the styler on each call.
 */
#include "chrome/MenuPainting.h"

#include <algorithm>
#include <cmath>

#include "drawing/CellDrawing.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"

using namespace AdvMenus;

namespace {

void Fill(TCanvas* Canvas, const TRect& R, TColor C) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(C);
  Canvas->FillRect(R);
}

void Frame(TCanvas* Canvas, const TRect& R, TColor C) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(C);
  Canvas->FrameRect(R);
}

}  // namespace

// Adding the size before halving keeps the sum positive for ordinary coordinates, so an odd
// remainder goes to the right and bottom: a width of 7 in 0..20 gives (20 + 7) / 2 - 7 = 6,
// leaving 6 free on the left and 7 on the right.
TRect CenteredRect(const TRect& R, Integer W, Integer H) {
  Integer l = (R.Left + R.Right + W) / 2 - W;
  Integer t = (R.Top + R.Bottom + H) / 2 - H;
  return TRect(l, t, l + W, t + H);
}

void FillGradientRect(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, TColor EndColor,
                      TColor StartColor) {
  if (EndColor == clNone) EndColor = StartColor;
  if (StartColor == clNone) return;
  // Compared as resolved RGB values, so a system colour and a fixed colour that look alike also
  // take the short way of a solid fill.
  if (ColorToRGB(EndColor) == ColorToRGB(StartColor)) {
    Fill(Canvas, R, StartColor);
    return;
  }
  Integer n = Direction == gdVertical ? RectHeight(R) : RectWidth(R);
  if (RectHeight(R) <= 0 || n <= 0) return;
  FillLineGradient(Canvas, StartColor, EndColor, R, Direction == gdHorizontal);
}

// Paints the part of a larger gradient that lies inside Clip, so that pieces painted separately
// join without a visible step. The colours are worked out for the piece's ends within the full
// run: for a Full height of 100 and a Clip from 25 to 50, they are those at positions 25 and 50 of
// 100.
void FillGradientSlice(TCanvas* Canvas, const TRect& Full, TGradientDirection Direction, TColor EndColor,
                       TColor StartColor, const TRect& Clip) {
  TRect c;
  if (!IntersectRect(&c, &Full, &Clip)) return;
  // Must come before the colours are computed, or clNone would be blended as if it were a real
  // colour.
  if (EndColor == clNone) EndColor = StartColor;
  if (StartColor == clNone) return;
  bool h = Direction == gdHorizontal;
  Integer s = h ? Full.Left : Full.Top;
  Integer n = h ? RectWidth(Full) : RectHeight(Full);
  if (n <= 0) return;
  Integer p0 = h ? c.Left : c.Top, p1 = h ? c.Right : c.Bottom;
  const TColor c0 = LineGradientColor(StartColor, EndColor, p0 - s, n);
  const TColor c1 = LineGradientColor(StartColor, EndColor, p1 - s, n);
  FillGradientRect(Canvas, c, Direction, c1, c0);
}

void DrawFramedGradient(TCanvas* Canvas, const TRect& R, bool Enabled, TColor BorderColor,
                        TGradientDirection Direction, TColor EndColor, TColor StartColor) {
  if (Enabled && StartColor != clNone) FillGradientRect(Canvas, R, Direction, EndColor, StartColor);
  // Drawn after the fill, which would otherwise cover it. The border does not depend on Enabled or
  // on the start colour, so a frame without a filling is possible.
  if (BorderColor != clNone) Frame(Canvas, R, BorderColor);
}

void DrawMirrorGradient(TCanvas* Canvas, const TRect& R, bool Enabled, TColor BorderColor,
                        TGradientDirection Direction, TColor MirrorEndColor, TColor MirrorStartColor,
                        TColor EndColor, TColor StartColor) {
  if (Enabled && StartColor != clNone) {
    if (MirrorStartColor == clNone) {
      FillGradientRect(Canvas, R, Direction, EndColor, StartColor);
    } else {
      // The split is between top and bottom for both directions. With an odd height the lower half
      // gets the extra row: 21 becomes 10 and 11.
      Integer mid = R.Top + RectHeight(R) / 2;
      FillGradientRect(Canvas, TRect(R.Left, R.Top, R.Right, mid), Direction, EndColor, StartColor);
      FillGradientRect(Canvas, TRect(R.Left, mid, R.Right, R.Bottom), Direction, MirrorEndColor, MirrorStartColor);
    }
  }
  if (BorderColor != clNone) Frame(Canvas, R, BorderColor);
}

// Paints a line with a solid body and one or two fading ends. The body is filled first and the
// fades are put at the ends, each meeting the body in the body's own colour. For gtLeft and
// gtRight the body has the end colour and the outer tip the start colour; for gtBoth it is the
// reverse. In a vertical band gtLeft fades at the bottom and gtRight at the top.
void DrawGradientBand(TCanvas* Canvas, const TRect& Rect, Integer Margin, Integer GradientWidth,
                      TGradientType GradientType, TGradientDirection Direction, TColor EndColor, TColor StartColor) {
  TColor S = StartColor, E = EndColor == clNone ? StartColor : EndColor;
  TRect r = Rect;
  Integer g = GradientWidth;
  if (Direction == gdHorizontal) {
    r.Left += Margin;
    r.Right -= Margin;
    Integer w = RectWidth(r);
    if (g < w) {
      if (GradientType == gtLeft) Fill(Canvas, TRect(r.Left + g, r.Top, r.Right, r.Bottom), E);
      else if (GradientType == gtRight) Fill(Canvas, TRect(r.Left, r.Top, r.Right - g, r.Bottom), E);
      else Fill(Canvas, TRect(r.Left + g / 2, r.Top, r.Right - g / 2, r.Bottom), S);
    } else {
      // The fade is longer than the band, so it takes all of it and no body is left. If the
      // margins have used up the band, this makes the length zero or negative and the test below
      // ends the painting.
      g = w;
    }
    if (g <= 0) return;
    if (GradientType == gtLeft) {
      FillGradientRect(Canvas, TRect(r.Left, r.Top, r.Left + g, r.Bottom), gdHorizontal, E, S);
    } else if (GradientType == gtRight) {
      FillGradientRect(Canvas, TRect(r.Right - g, r.Top, r.Right, r.Bottom), gdHorizontal, S, E);
    } else {
      FillGradientRect(Canvas, TRect(r.Left, r.Top, r.Left + g / 2, r.Bottom), gdHorizontal, S, E);
      FillGradientRect(Canvas, TRect(r.Right - g / 2, r.Top, r.Right, r.Bottom), gdHorizontal, E, S);
    }
  } else {
    r.Top += Margin;
    r.Bottom -= Margin;
    // Doubled because the code below gives half to each end. A gradient width of 20 becomes 40; in
    // a band 30 high that is cut to 30, so each end fades over 15. The horizontal branch does not
    // double, and there 20 means 10 at each end.
    if (GradientType == gtBoth) g *= 2;
    Integer h = RectHeight(r);
    if (g < h) {
      if (GradientType == gtLeft) Fill(Canvas, TRect(r.Left, r.Top, r.Right, r.Bottom - g), E);
      else if (GradientType == gtRight) Fill(Canvas, TRect(r.Left, r.Top + g, r.Right, r.Bottom), E);
      else Fill(Canvas, TRect(r.Left, r.Top + g / 2, r.Right, r.Bottom - g / 2), S);
    } else {
      g = h;
    }
    if (g <= 0) return;
    if (GradientType == gtLeft) {
      FillGradientRect(Canvas, TRect(r.Left, r.Bottom - g, r.Right, r.Bottom), gdVertical, S, E);
    } else if (GradientType == gtRight) {
      FillGradientRect(Canvas, TRect(r.Left, r.Top, r.Right, r.Top + g), gdVertical, E, S);
    } else {
      FillGradientRect(Canvas, TRect(r.Left, r.Top, r.Right, r.Top + g / 2), gdVertical, S, E);
      FillGradientRect(Canvas, TRect(r.Left, r.Bottom - g / 2, r.Right, r.Bottom), gdVertical, E, S);
    }
  }
}

void PaintMenuBackground(TCanvas* Canvas, const TRect& R, TBackground* Background, bool Gradient) {
  TRect r = R;
  InflateRect(&r, -Background->MarginX(), -Background->MarginY());
  Integer w = RectWidth(r), h = RectHeight(r);
  if (w <= 0 || h <= 0) return;
  TBitmap* bmp = Background->Bitmap();
  bmp->SetSize(w, h);
  TGraphic* pic = Background->ImageGraphic();
  TBackgroundPosition pos = Background->Position();
  // A picture that hides the whole area makes the gradient beneath it wasted work. A transparent
  // bitmap does not count, since the gradient shows through it.
  bool covering = pic && (pos == bpTiled || pos == bpStretched) && !(dynamic_cast<TBitmap*>(pic) && pic->Transparent());
  if (Gradient && !covering)
    FillGradientRect(bmp->Canvas(), TRect(0, 0, w, h), Background->GradientDirection(), Background->ColorTo(),
                     Background->Color());
  if (pic) {
    TCanvas* c = bmp->Canvas();
    if (pos == bpTiled) {
      Integer pw = pic->Width(), ph = pic->Height();
      // A picture without width or height would keep the tiling loops from advancing, so they
      // would never end.
      if (pw >= 1 && ph >= 1)
        for (Integer y = 0; y < h; y += ph)
          for (Integer x = 0; x < w; x += pw) c->Draw(x, y, pic);
    } else if (pos == bpStretched) {
      c->StretchDraw(TRect(0, 0, w, h), pic);
    } else if (pos == bpXY) {
      c->Draw(Background->OffsetX(), Background->OffsetY(), pic);
    } else {
      TPoint p = Background->CalcPicturePosition(TRect(0, 0, w, h));
      c->Draw(p.X, p.Y, pic);
    }
  }
  // One copy of the finished bitmap avoids flicker, and it cuts off whatever part of the picture
  // reaches beyond the margins.
  Canvas->Draw(r.Left, r.Top, bmp);
}

// Makes a copy of the font turned by Angle degrees, counted anticlockwise. The caller owns the
// handle and must delete it after taking it out of the device context.
HFONT CreateRotatedFont(TFont* Font, Integer Angle) {
  LOGFONT lf;
  lf.lfHeight = Font->Height();
  lf.lfWidth = 0;
  // The escapement is given in tenths of a degree, so 90 becomes 900.
  lf.lfEscapement = Angle * 10;
  lf.lfOrientation = 0;
  lf.lfWeight = Font->Style().Contains(fsBold) ? 700 : 400;
  lf.lfItalic = Font->Style().Contains(fsItalic);
  lf.lfUnderline = Font->Style().Contains(fsUnderline);
  lf.lfStrikeOut = Font->Style().Contains(fsStrikeOut);
  lf.lfCharSet = DEFAULT_CHARSET;
  SetLogFontFaceName(lf, Font->Name());
  lf.lfPitchAndFamily =
      Font->Pitch() == fpVariable ? VARIABLE_PITCH : Font->Pitch() == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
  return CreateFontIndirect(&lf);
}

// Writes the caption along the bar. It first finds x and y as if for text running upwards, whose
// starting point is its lower left corner, then corrects them for downward text, and last adds the
// position of R. The extent is measured unturned, so w is the length along the bar and h the
// thickness across it.
void DrawSideBarCaption(TCustomAdvMenuStyler* Styler, TCanvas* Canvas, const TRect& R) {
  TSideBar* sb = Styler->SideBar();
  const String& text = sb->Caption();
  HDC dc = Canvas->Handle();
  TFont* f = sb->Font();
  // The unturned extent, measured with the font itself.
  Canvas->Font()->Assign(f);
  TSize ext = Canvas->TextExtent(text);
  Integer w = ext.cx, h = ext.cy;
  // Declared before the two guards below because they are undone in reverse order: the font must
  // leave the device context before its handle is deleted.
  TGdiHandle<HFONT> turned(CreateRotatedFont(f, sb->Direction() == dUpToDown ? -90 : 90));
  TSavedDC saved(dc);
  TSelectObject select(dc, turned);
  // Centres the text across the bar. Halves go to the even number in the default rounding mode:
  // with a size of 24, a text height of 13 gives 5.0 and so 5, while 14 gives 4.5 and so 4.
  Integer x = Integer(std::nearbyint((sb->Size() - h) / 2.0 - 0.5));
  Integer H = RectHeight(R);
  Integer y;
  bool up = sb->Direction() == dDownToUp;
  if (sb->Alignment() == taCenter) {
    // The start of upward text is its lower end: for a bar 200 high and a text 80 long this gives
    // 139.5, rounded to 140, and the text runs from there up to 60.
    y = Integer(std::nearbyint((H + w) / 2.0 - 0.5));
  } else if ((sb->Alignment() == taRightJustify && up) || (sb->Alignment() == taLeftJustify && !up)) {
    y = sb->OffsetY() + w;
  } else {
    y = H - sb->OffsetY();
    TBackground* img = sb->Image();
    // HasImage is asked first so that Image() does not create an empty picture during painting.
    if (img->HasImage() && (img->Position() == bpBottomLeft || img->Position() == bpBottomRight))
      y -= img->Image()->Height();
  }
  if (!up) {
    // Downward text starts at its upper end and its letters lie to the left of the starting point,
    // so the point moves up by the length and right by the thickness.
    y -= w;
    x += h + 1;
  }
  x += R.Left;
  y += R.Top;
  SetBkMode(dc, TRANSPARENT);
  // Keeps long captions inside the bar. The clip region, like the text colour and background mode,
  // is put back by the saved device context.
  IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom + 1);
  Integer d = sb->Depth();
  auto write = [&](Integer X, Integer Y, TColor C) {
    SetTextColor(dc, ColorToRGB(C));
    TextOut(dc, X, Y, text.c_str(), Integer(text.size()));
  };
  if (!text.empty()) {
    // Highlight and shadow come first so that the caption covers them where they overlap.
    if (sb->HighlightColor() != clNone) write(x - d, y + d, sb->HighlightColor());
    if (sb->ShadowColor() != clNone) write(x + d, y - d, sb->ShadowColor());
    write(x, y, f->Color());
  }
}

void DrawSideBarBorder(TCustomAdvMenuStyler* Styler, TCanvas* Canvas, const TRect& R) {
  TSideBar* sb = Styler->SideBar();
  if (sb->BorderColor() == clNone) return;
  TRect r = R;
  // Leaves out the strip that the splitter takes: in a left bar from 0 to 24 with a splitter 1
  // wide, the frame runs from 0 to 23 and the splitter from 23 to 24.
  if (sb->Position() == spLeft) r.Right -= sb->SplitterWidth();
  else r.Left += sb->SplitterWidth();
  Frame(Canvas, r, sb->BorderColor());
}

void DrawSideBarSplitter(TCustomAdvMenuStyler* Styler, TCanvas* Canvas, const TRect& R) {
  TSideBar* sb = Styler->SideBar();
  // Needed here because the solid fill inside DrawGradientBand does not test for clNone.
  if (sb->SplitterColor() == clNone) return;
  TRect r = R;
  if (sb->Position() == spLeft) r.Left = r.Right - sb->SplitterWidth();
  else r.Right = r.Left + sb->SplitterWidth();
  DrawGradientBand(Canvas, r, sb->SplitterMargin(), sb->SplitterGradientWidth(), sb->SplitterGradientType(),
                   gdVertical, sb->SplitterColorTo(), sb->SplitterColor());
}
