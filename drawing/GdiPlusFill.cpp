/*
 * Paints a rectangular area with GDI+ in layers: shadow, gradient or texture body, border, glow,
 * focus outline and front picture, with a background picture either under the border or over the
 * focus outline. Fill runs these steps; the shadow comes first because it shrinks the rectangle
 * that the later steps use and that Fill returns. The steps share free helpers that build rounded
 * paths, paint one kind of brush and place a picture. Setters and Assign write the stored fields
 * and report through Changed, which calls OnChange while FUpdateCount is zero.
 */
#include "drawing/GdiPlusFill.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"

TESSOR_IMPLEMENT_CLASS(TGDIPFill, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSaver, TComponent)

namespace {

Integer Rnd(double V) { return Integer(Round(V)); }

}  // namespace

// ---- Painting helpers ---------------------------------------------------------------------

void AddRoundedRectToPath(TGPGraphicsPath* Path, const TGPRectF& R, Integer Radius, TFillRoundingType Type) {
  // A radius below 0 (the focus outline inside a border wider than the rounding) is a square
  // corner, not lines running past the corners.
  const double L = R.X, T = R.Y, Rt = L + R.Width, B = T + R.Height, r = std::max(Radius, 0), d = 2.0 * r;
  // GDI+ joins each added line or arc to the end of the previous one with a straight segment. The
  // cases below rely on this where one piece stops short of the next corner, so the order of the
  // pieces, clockwise from the top left, must be kept.
  auto line = [&](double x1, double y1, double x2, double y2) {
    Path->AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2));
  };
  // x and y are the top left of the circle's bounding square, not its centre, hence the Rt - d and
  // B - d in the calls. The sweep is a clockwise quarter turn: start 180 gives the top left
  // corner, 270 the top right, 0 the bottom right and 90 the bottom left.
  auto arc = [&](double x, double y, double start) {
    Path->AddArc(REAL(x), REAL(y), REAL(d), REAL(d), REAL(start), 90);
  };
  switch (Type) {
    case rtNone:
      line(L, T, Rt, T), line(Rt, T, Rt, B), line(Rt, B, L, B), line(L, B, L, T);
      break;
    case rtTop:
      arc(L, T, 180), line(L + r, T, Rt - r, T), arc(Rt - d, T, 270), line(Rt, T + r, Rt, B), line(Rt, B, L, B),
          line(L, B, L, T + r);
      break;
    case rtBottom:
      line(L, T, Rt, T), line(Rt, T, Rt, B - r), arc(Rt - d, B - d, 0), line(Rt - r, B, L + r, B), arc(L, B - d, 90),
          line(L, B - r, L, T);
      break;
    case rtBoth:
      arc(L, T, 180), line(L + r, T, Rt - r, T), arc(Rt - d, T, 270), line(Rt, T + r, Rt, B - r), arc(Rt - d, B - d, 0),
          line(Rt - r, B, L + r, B), arc(L, B - d, 90), line(L, B - r, L, T + r);
      break;
    case rtLeft:
      // The top line ends r before the square right corner; the implicit joining segment covers
      // the rest. With L = 0, Rt = 100 and r = 8 it is drawn to 92 and the join runs on to 100.
      arc(L, T, 180), line(L + r, T, Rt - r, T), line(Rt, T, Rt, B), line(Rt - r, B, L + r, B), arc(L, B - d, 90),
          line(L, B - r, L, T + r);
      break;
    case rtRight:
      line(L, T, Rt - r, T), arc(Rt - d, T, 270), line(Rt, T + r, Rt, B - r), arc(Rt - d, B - d, 0), line(Rt - r, B, L, B),
          line(L, B - r, L, T + r);
      break;
  }
}

std::unique_ptr<TGPGraphicsPath> CreateRoundedRectPath(const TGPRectF& R, Integer Radius, TFillRoundingType Type) {
  auto path = std::make_unique<TGPGraphicsPath>(FillModeAlternate);
  AddRoundedRectToPath(path.get(), R, Radius, Type);
  // Closing matters for strokes: the border and focus pens then get a proper join at the starting
  // point instead of two loose line ends.
  path->CloseFigure();
  return path;
}

// Paints one brush kind over P.Path, or over the plain rectangle P.R when UsePath is off or the
// path is null. Color and Opacity make the first brush colour, ColorTo and OpacityTo the second;
// kinds without a case here leave the surface untouched.
void PaintFillKind(const TFillKindParams& P) {
  TGPGraphics* g = P.Graphics;
  const bool usePath = P.UsePath && P.Path;
  const ARGB c1 = ColorToAlphaARGB(P.Opacity, P.Color), c2 = ColorToAlphaARGB(P.OpacityTo, P.ColorTo);
  auto fill = [&](TGPBrush* b) {
    if (usePath) g->FillPath(b, P.Path);
    else g->FillRectangle(b, P.R);
  };
  // Linear gradient brushes repeat outside their rectangle, so one that ends exactly at the fill's
  // edge can show a stripe of the opposite colour there. One extra pixel on each side keeps the
  // repeat out of sight: 100 x 20 at (0, 0) becomes 102 x 22 at (-1, -1).
  const TGPRectF big{P.R.X - 1, P.R.Y - 1, P.R.Width + 2, P.R.Height + 2};
  switch (P.Kind) {
    case gtSolid: {
      TGPSolidBrush b(c1);
      fill(&b);
      break;
    }
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal: {
      const LinearGradientMode mode = P.Kind == gtVertical     ? LinearGradientModeVertical
                                      : P.Kind == gtHorizontal ? LinearGradientModeHorizontal
                                      : P.Kind == gtForwardDiagonal ? LinearGradientModeForwardDiagonal
                                                                    : LinearGradientModeBackwardDiagonal;
      TGPLinearGradientBrush b(big, c1, c2, mode);
      b.SetGammaCorrection(true);
      fill(&b);
      // The mirrored lower half starts with one solid row of its first colour. It is painted after
      // the gradient, right where DrawBody lets the two halves overlap, and it is a plain
      // rectangle even when the fill itself uses a path.
      if (P.Mirror) {
        TGPSolidBrush line(c1);
        g->FillRectangle(&line, P.R.X, P.R.Y, P.R.Width, 1);
      }
      break;
    }
    case gtAngle: {
      TGPLinearGradientBrush b(big, c1, c2, REAL(P.Angle), true);
      b.SetGammaCorrection(true);
      fill(&b);
      break;
    }
    case gtHatch: {
      TGPHatchBrush b(P.HatchStyle, c1, c2);
      fill(&b);
      break;
    }
    case gtTexture:
      if (P.Picture) {
        if (usePath) P.Picture->FillPath(g, P.Path);
        else P.Picture->FillRect(g, P.R);
      }
      break;
    default: break;  // radial, path and none paint nothing here
  }
  // clNone means no outline. The stroke comes after the fill so that the brush cannot cover the
  // inner part of the pen's width.
  if (P.BorderColor != clNone) {
    TGPPen pen(ColorToAlphaARGB(P.Opacity, P.BorderColor), REAL(P.BorderWidth));
    pen.SetDashStyle(P.BorderStyle);
    if (usePath) g->DrawPath(&pen, P.Path);
    else g->DrawRectangle(&pen, P.R);
  }
}

// Paints an elliptical glow over a rounded base. With Top the centre sits on the upper edge and
// has ColorB, surrounded by ColorA; without it the centre sits on the lower edge and the colours
// swap roles, each keeping its own opacity.
void FillRadialGradient(TGPGraphics* Graphics, const TGPRectF& R, TColor ColorA, TColor ColorB, Byte OpacityA,
                        Byte OpacityB, TFillRoundingType RoundingType, Integer Radius, bool Top) {
  std::unique_ptr<TGPGraphicsPath> rounded = CreateRoundedRectPath(R, Radius, RoundingType);
  {
    // A path gradient paints nothing outside its ellipse, so the corners would stay bare. This
    // base in the surrounding colour covers the whole rounded shape first.
    TGPSolidBrush solid(Top ? ColorToAlphaARGB(OpacityA, ColorA) : ColorToAlphaARGB(OpacityB, ColorB));
    Graphics->FillPath(&solid, rounded.get());
  }
  // Must stand before SetClip: nothing else in this function takes the clip off again.
  TSavedGraphics keep(Graphics);
  TGPRegion region(rounded.get());
  Graphics->SetClip(&region, CombineModeIntersect);
  TGPGraphicsPath ellipse;
  // The ellipse is one and a half times as high as R and overhangs the side of the centre by half
  // a height. For Y = 0 and Height = 40 it spans -20 to 40 with Top, and 0 to 60 without.
  if (Top) ellipse.AddEllipse(R.X, R.Y - R.Height / 2, R.Width, REAL(R.Height * 1.5));
  else ellipse.AddEllipse(R.X, R.Y, R.Width, REAL(R.Height * 1.5));
  TGPPathGradientBrush brush(&ellipse);
  brush.SetCenterPoint(TGPPointF{R.X + R.Width / 2, Top ? R.Y : R.Y + R.Height});
  ARGB surround;
  if (Top) {
    brush.SetCenterColor(ColorToAlphaARGB(OpacityB, ColorB));
    surround = ColorToAlphaARGB(OpacityA, ColorA);
  } else {
    brush.SetCenterColor(ColorToAlphaARGB(OpacityA, ColorA));
    surround = ColorToAlphaARGB(OpacityB, ColorB);
  }
  // The count is passed as a variable beside the array; one surrounding colour serves the entire
  // edge of the ellipse.
  Integer n = 1;
  brush.SetSurroundColors(&surround, n);
  Graphics->FillRectangle(&brush, R);
}

// Returns the largest size with the picture's proportions that fits the box, except that pmNormal
// does not enlarge a picture smaller than the box in both directions. An empty picture or box
// gives a zero size, which also keeps the divisions below from dividing by zero.
TSizeF FitSizeKeepAspect(double PicW, double PicH, double BoxW, double BoxH, TPictureMode Mode) {
  if (PicW <= 0 || PicH <= 0 || BoxW <= 0 || BoxH <= 0) return {};
  if (PicW < BoxW && PicH < BoxH && Mode == pmNormal) return {PicW, PicH};
  // A box relatively wider than the picture is limited by its height, any other by its width. A
  // 200 x 100 picture in a 100 x 100 box compares 1 with 2 and becomes 100 x 50.
  if (BoxW / BoxH > PicW / PicH) return {PicW * BoxH / PicH, BoxH};
  return {BoxW, PicH * BoxW / PicW};
}

void DrawFillPicture(TGPGraphics* Graphics, bool AspectRatio, TPictureMode AspectMode, TAdvGDIPPicture* Picture,
                     TFillPicturePosition Position, Integer PicW, Integer PicH, const TRect& Box, Integer X, Integer Y) {
  if (!Picture || Picture->Empty()) return;
  // Centres a length s between a and b: 40 wide between 10 and 110 starts at 40. A picture larger
  // than the box gets a negative offset and sticks out on both sides, as nothing is clipped in
  // this function.
  auto c = [](Integer a, Integer b, Integer s) { return a + (b - a - s) / 2; };
  Integer x = Box.Left, y = Box.Top;
  switch (Position) {
    case ppTopLeft: break;
    case ppTopCenter: x = c(Box.Left, Box.Right, PicW); break;
    case ppTopRight: x = Box.Right - PicW; break;
    case ppBottomLeft: y = Box.Bottom - PicH; break;
    case ppBottomCenter: x = c(Box.Left, Box.Right, PicW), y = Box.Bottom - PicH; break;
    case ppBottomRight: x = Box.Right - PicW, y = Box.Bottom - PicH; break;
    case ppCenterLeft: y = c(Box.Top, Box.Bottom, PicH); break;
    case ppCenterCenter: x = c(Box.Left, Box.Right, PicW), y = c(Box.Top, Box.Bottom, PicH); break;
    case ppCenterRight: x = Box.Right - PicW, y = c(Box.Top, Box.Bottom, PicH); break;
    // X and Y are used as coordinates of the drawing surface; the corner of Box is not added to
    // them.
    case ppCustom: x = X, y = Y; break;
    // Tiling covers the whole box through the texture branch of PaintFillKind, so PicW and PicH
    // have no influence here.
    case ppTiled: {
      TFillKindParams p;
      p.Graphics = Graphics;
      p.Kind = gtTexture;
      p.Picture = Picture;
      p.UsePath = false;
      p.R = TGPRectF{REAL(Box.Left), REAL(Box.Top), REAL(Box.Right - Box.Left), REAL(Box.Bottom - Box.Top)};
      p.BorderColor = clNone;
      PaintFillKind(p);
      return;
    }
    case ppStretched: {
      const double bw = Box.Right - Box.Left, bh = Box.Bottom - Box.Top;
      // Without AspectRatio the picture is distorted to the full box. With it, the fitted size is
      // centred by the next line: a 200 x 100 picture in a 100 x 100 box is drawn 25 below the
      // box's top.
      TSizeF s = AspectRatio ? FitSizeKeepAspect(PicW, PicH, bw, bh, AspectMode) : TSizeF{bw, bh};
      const Integer dx = Rnd((bw - s.Width) / 2 + Box.Left), dy = Rnd((bh - s.Height) / 2 + Box.Top);
      Picture->GDIPDraw(Graphics, TRect(dx, dy, dx + Rnd(s.Width), dy + Rnd(s.Height)));
      return;
    }
  }
  Picture->GDIPDraw(Graphics, TRect(x, y, x + PicW, y + PicH));
}

// ---- The fill -----------------------------------------------------------------------------

TGDIPFill::TGDIPFill()
    : FBackGroundPicture(std::make_unique<TAdvGDIPPicture>()), FPicture(std::make_unique<TAdvGDIPPicture>()) {
  // The handler captures this, so the pictures report to this very object and must not outlive it.
  // The fill owns both through its unique_ptr members.
  auto changed = [this](TObject*) { Changed(); };
  FPicture->OnChange = changed;
  FBackGroundPicture->OnChange = changed;
}

TGDIPFill::~TGDIPFill() = default;

void TGDIPFill::Changed() {
  // A notification held back by FUpdateCount is not remembered. Code that raises the counter has
  // to call Changed itself after lowering it, as Assign does.
  if (OnChange && FUpdateCount == 0) OnChange(this);
}

// Defines a setter that ignores an equal value, so OnChange is not raised for nothing. Name has to
// match both the declared Set method and the F field. Values are stored without a range check; the
// painting code decides what a zero or negative one means.
#define FILL_SETTER(Type, Name)          \
  void TGDIPFill::Set##Name(Type Value) { \
    if (F##Name == Value) return;        \
    F##Name = Value;                     \
    Changed();                           \
  }
FILL_SETTER(TColor, Color)
FILL_SETTER(TColor, ColorTo)
FILL_SETTER(TColor, ColorMirror)
FILL_SETTER(TColor, ColorMirrorTo)
FILL_SETTER(TAdvGradientType, GradientType)
FILL_SETTER(TAdvGradientType, GradientMirrorType)
FILL_SETTER(GpHatchStyle, HatchStyle)
FILL_SETTER(GpHatchStyle, HatchStyleMirror)
FILL_SETTER(bool, BackGroundPictureAspectRatio)
FILL_SETTER(TFillPictureMode, BackGroundPictureMode)
FILL_SETTER(TFillPicturePosition, BackGroundPicturePosition)
FILL_SETTER(Integer, BackGroundPictureLeft)
FILL_SETTER(Integer, BackGroundPictureTop)
FILL_SETTER(TPictureMode, BackGroundPictureAspectMode)
FILL_SETTER(TFillPicturePosition, PicturePosition)
FILL_SETTER(Integer, PictureLeft)
FILL_SETTER(Integer, PictureTop)
FILL_SETTER(TFillPictureSize, PictureSize)
FILL_SETTER(Integer, PictureWidth)
FILL_SETTER(Integer, PictureHeight)
FILL_SETTER(bool, PictureAspectRatio)
FILL_SETTER(TPictureMode, PictureAspectMode)
FILL_SETTER(Byte, Opacity)
FILL_SETTER(Byte, OpacityTo)
FILL_SETTER(Byte, OpacityMirror)
FILL_SETTER(Byte, OpacityMirrorTo)
FILL_SETTER(TColor, BorderColor)
FILL_SETTER(Byte, BorderOpacity)
FILL_SETTER(Integer, BorderWidth)
FILL_SETTER(Integer, Rounding)
FILL_SETTER(TFillRoundingType, RoundingType)
FILL_SETTER(TColor, ShadowColor)
FILL_SETTER(Integer, ShadowOffset)
FILL_SETTER(TShadowType, ShadowType)
FILL_SETTER(Integer, Angle)
FILL_SETTER(TGlowMode, Glow)
FILL_SETTER(TColor, GlowGradientColor)
FILL_SETTER(TColor, GlowRadialColor)
FILL_SETTER(bool, Focus)
FILL_SETTER(TColor, FocusColor)
#undef FILL_SETTER

void TGDIPFill::SetPicture(TAdvGDIPPicture* Value) {
  // The content is assigned to the fill's own picture object and the pointer stays the same, which
  // keeps the OnChange hook from the constructor in place. Passing the fill's own picture skips
  // the copy and only notifies.
  if (Value != FPicture.get()) FPicture->Assign(Value);
  Changed();
}

void TGDIPFill::SetBackGroundPicture(TAdvGDIPPicture* Value) {
  if (Value != FBackGroundPicture.get()) FBackGroundPicture->Assign(Value);
  Changed();
}

void TGDIPFill::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGDIPFill*>(Source);
  // A null source or one of another class leaves the fill unchanged and raises no notification.
  if (!s) return;
  // Fields are written directly rather than through the setters, which would notify once for each
  // difference. The focus flag, the focus colour and OnChange are not copied, so the target keeps
  // its own.
  FPictureAspectRatio = s->FPictureAspectRatio;
  FPictureAspectMode = s->FPictureAspectMode;
  FBackGroundPictureAspectRatio = s->FBackGroundPictureAspectRatio;
  FBackGroundPictureAspectMode = s->FBackGroundPictureAspectMode;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FGradientType = s->FGradientType;
  FGradientMirrorType = s->FGradientMirrorType;
  FHatchStyle = s->FHatchStyle;
  FHatchStyleMirror = s->FHatchStyleMirror;
  ++FUpdateCount;  // the pictures' own notifications fold into the one below
  FBackGroundPicture->Assign(s->FBackGroundPicture.get());
  FBackGroundPicturePosition = s->FBackGroundPicturePosition;
  FBackGroundPictureLeft = s->FBackGroundPictureLeft;
  FBackGroundPictureTop = s->FBackGroundPictureTop;
  FPicture->Assign(s->FPicture.get());
  --FUpdateCount;
  FPicturePosition = s->FPicturePosition;
  FPictureLeft = s->FPictureLeft;
  FPictureTop = s->FPictureTop;
  FPictureSize = s->FPictureSize;
  FPictureWidth = s->FPictureWidth;
  FPictureHeight = s->FPictureHeight;
  FOpacity = s->FOpacity;
  FOpacityTo = s->FOpacityTo;
  FOpacityMirror = s->FOpacityMirror;
  FOpacityMirrorTo = s->FOpacityMirrorTo;
  FBorderColor = s->FBorderColor;
  FBorderWidth = s->FBorderWidth;
  FRounding = s->FRounding;
  FRoundingType = s->FRoundingType;
  FShadowColor = s->FShadowColor;
  FShadowOffset = s->FShadowOffset;
  FShadowType = s->FShadowType;
  FAngle = s->FAngle;
  FBorderOpacity = s->FBorderOpacity;
  FBackGroundPictureMode = s->FBackGroundPictureMode;
  FGlowGradientColor = s->FGlowGradientColor;
  FGlowRadialColor = s->FGlowRadialColor;
  FGlow = s->FGlow;
  Changed();
}

// Paints one piece of the body, either the main one or, with Mirror, the lower half with its own
// colours, type and hatch. Both opacity pairs are passed in and Mirror picks one: oc and octo, or
// ocmr and ocmrto.
void TGDIPFill::DrawGradientBackGround(TGPGraphics* Graphics, const TGPRectF& R, bool Mirror, Byte oc, Byte octo,
                                       Byte ocmr, Byte ocmrto) {
  const TColor c1 = Mirror ? FColorMirror : FColor, c2 = Mirror ? FColorMirrorTo : FColorTo;
  const TAdvGradientType type = Mirror ? FGradientMirrorType : FGradientType;
  const GpHatchStyle hatch = Mirror ? FHatchStyleMirror : FHatchStyle;
  // Missing colours override the chosen type: without a first colour nothing is painted, and
  // without a second one any type, hatch and texture included, turns into a solid fill of the
  // first.
  const TAdvGradientType kind = c1 == clNone ? gtNone : c2 == clNone ? gtSolid : type;
  std::unique_ptr<TGPGraphicsPath> path;
  if (FRounding != 0) {
    TFillRoundingType rt = FRoundingType;
    // With a mirror colour the rounding is dropped where the halves meet: rtBoth becomes rtTop for
    // the upper piece and rtBottom for the mirrored one, while rtTop leaves the mirrored piece
    // square. rtLeft and rtRight pass through unchanged.
    if (FColorMirror != clNone) {
      if (Mirror) rt = (rt == rtNone || rt == rtTop) ? rtNone : (rt == rtBottom || rt == rtBoth) ? rtBottom : rt;
      else rt = (rt == rtNone || rt == rtBottom) ? rtNone : (rt == rtTop || rt == rtBoth) ? rtTop : rt;
    }
    path = CreateRoundedRectPath(R, FRounding, rt);
  }
  TFillKindParams p;
  p.Graphics = Graphics;
  // Only a borrowed pointer; path owns the object and has to live until PaintFillKind returns.
  p.Path = path.get();
  p.UsePath = path != nullptr;
  p.R = R;
  p.Kind = kind;
  p.Color = c1;
  p.ColorTo = c2;
  p.Opacity = Mirror ? ocmr : oc;
  p.OpacityTo = Mirror ? ocmrto : octo;
  p.HatchStyle = hatch;
  p.Angle = FAngle;
  // Only a tiled picture is painted as a texture brush. For the other positions the texture kind
  // gets no picture and paints nothing here, and DrawBackGroundPicture places the picture instead.
  p.Picture = FBackGroundPicturePosition == ppTiled ? FBackGroundPicture.get() : nullptr;
  // The outline belongs to DrawBorder, which strokes the complete shape once; a border here would
  // also draw a line along the seam between the halves.
  p.BorderColor = clNone;
  p.BorderWidth = 0;
  p.BorderStyle = DashStyleSolid;
  p.Mirror = Mirror;
  if (path) {
    // Only the curved outline needs antialiasing; the plain rectangle keeps the smoothing mode
    // that the caller has set.
    TGraphicsSmoothing aa(Graphics, SmoothingModeAntiAlias);
    PaintFillKind(p);
  } else {
    PaintFillKind(p);
  }
}

void TGDIPFill::DrawGlow(TGPGraphics* Graphics, const TGPRectF& R) {
  if (FGlow == gmNone) return;
  TSavedGraphics keep(Graphics);
  {
    // The glow ellipse below reaches far above and below the fill, so all glow drawing is limited
    // to R.
    TGPRegion region(R);
    Graphics->SetClip(&region, CombineModeIntersect);
  }
  const TGPRectF I{R.X + 1, R.Y + 1, R.Width - 2, R.Height - 2};
  const REAL Ir = I.X + I.Width, Ib = I.Y + I.Height;
  if (FGlow == gmGradient || FGlow == gmRadialGradient) {
    {
      std::unique_ptr<TGPGraphicsPath> path = CreateRoundedRectPath(I, FRounding, FRoundingType);
      TGPPen pen(ColorToAlphaARGB(200, FGlowGradientColor), 1);
      Graphics->DrawPath(&pen, path.get());
    }
    // The top band is 4 high and fades from alpha 175 to 0. It starts 5 in from each side, and the
    // two triangles fill those gaps so that the band tapers to a point at the corners.
    const TGPRectF tb{I.X + 5, I.Y, I.Width - 10, 4};
    {
      TGPLinearGradientBrush b(TGPRectF{tb.X - 1, tb.Y - 1, tb.Width + 2, tb.Height + 2},
                               ColorToAlphaARGB(175, FGlowGradientColor), ColorToAlphaARGB(0, FGlowGradientColor),
                               LinearGradientModeVertical);
      const TGPPointF left[3] = {{I.X, I.Y}, {I.X + 5, I.Y}, {I.X + 5, I.Y + 4}};
      const TGPPointF right[3] = {{Ir, I.Y}, {Ir - 5, I.Y}, {Ir - 5, I.Y + 4}};
      Graphics->FillPolygon(&b, left, 3);
      Graphics->FillPolygon(&b, right, 3);
      Graphics->FillRectangle(&b, tb);
    }
    // The bottom band mirrors the top one but is 7 high and grows from transparent to alpha 220
    // towards the lower edge.
    const TGPRectF bb{I.X + 5, Ib - 7, I.Width - 10, 7};
    {
      TGPLinearGradientBrush b(TGPRectF{bb.X - 1, bb.Y - 1, bb.Width + 2, bb.Height + 2},
                               ColorToAlphaARGB(0, FGlowGradientColor), ColorToAlphaARGB(220, FGlowGradientColor),
                               LinearGradientModeVertical);
      const TGPPointF left[3] = {{I.X, Ib}, {I.X + 5, Ib}, {I.X + 5, Ib - 7}};
      const TGPPointF right[3] = {{Ir, Ib}, {Ir - 5, Ib}, {Ir - 5, Ib - 7}};
      Graphics->FillPolygon(&b, left, 3);
      Graphics->FillPolygon(&b, right, 3);
      Graphics->FillRectangle(&b, bb);
    }
  }
  if (FGlow == gmRadial || FGlow == gmRadialGradient) {
    TGPGraphicsPath ellipse;
    const TGPRectF e{I.X + 10, I.Y - I.Height / 2, I.Width - 20, I.Height * 3};
    ellipse.AddEllipse(e);
    TGPPathGradientBrush b(&ellipse);
    b.SetCenterPoint(TGPPointF{e.X + e.Width / 2, e.Y + e.Height / 2});
    b.SetCenterColor(ColorToAlphaARGB(150, FGlowRadialColor));
    // Alpha 0 at the rim lets the glow fade out without a visible edge.
    ARGB surround = ColorToAlphaARGB(0, FColor);
    Integer n = 1;
    b.SetSurroundColors(&surround, n);
    Graphics->FillPath(&b, &ellipse);
  }
}

TGPRectF TGDIPFill::Fill(TGPGraphics* Graphics, const TGPRectF& ARect, Byte ABorderOpacity, Byte AOpacity,
                         Byte AOpacityTo, Byte AOpacityMirror, Byte AOpacityMirrorTo) {
  // An argument of 255 means "use the property", anything else overrides it. With FOpacity at 100,
  // passing 128 gives 128 and passing 255 gives 100, so a caller cannot force full opacity through
  // the argument.
  const Byte bo = ABorderOpacity != 255 ? ABorderOpacity : FBorderOpacity;
  const Byte o = AOpacity != 255 ? AOpacity : FOpacity;
  const Byte oto = AOpacityTo != 255 ? AOpacityTo : FOpacityTo;
  const Byte om = AOpacityMirror != 255 ? AOpacityMirror : FOpacityMirror;
  const Byte omto = AOpacityMirrorTo != 255 ? AOpacityMirrorTo : FOpacityMirrorTo;
  TGPRectF R = ARect;
  if (!Graphics) return R;
  if (R.Width == 1 || R.Height == 1) {
    // A one-pixel line: only the border's colour.
    if (FBorderWidth > 0 && FBorderColor != clNone) {
      TGPPen pen(ColorToAlphaARGB(bo, FBorderColor), REAL(FBorderWidth));
      Graphics->DrawLine(&pen, R.X, R.Y, R.X + R.Width, R.Y + R.Height);
    }
  } else {
    // DrawShadow takes R by reference and reduces it to the part left for the body. It has to run
    // before the other steps, or they would paint over the shadow.
    DrawShadow(Graphics, R);
    DrawBody(Graphics, R, o, oto, om, omto);
    // Comes after the body, which would hide it, and before the border, which is to stay visible
    // on top of the picture.
    DrawBackGroundPicture(Graphics, R, pmInsideFill);
    DrawBorder(Graphics, R, bo);
  }
  // Glow, focus and pictures are painted for a one-pixel line too.
  DrawGlow(Graphics, R);
  DrawFocus(Graphics, R, o);
  // In this mode the background picture covers border, glow and focus outline; only the front
  // picture is painted later.
  DrawBackGroundPicture(Graphics, R, pmOutsideFill);
  DrawPicture(Graphics, R);
  return R;
}

void TGDIPFill::DrawShadow(TGPGraphics* Graphics, TGPRectF& R) {
  if (FShadowOffset <= 0 || FShadowColor == clNone) return;
  const REAL off = REAL(FShadowOffset);
  if (FShadowType == stBottom) {
    // The shadow is a strip twice the offset high with its strongest point in the middle of its
    // upper edge, fading to transparent. For a height of 100 and an offset of 5 it spans 90 to 100
    // and the body shrinks to 95, so the body covers the upper half of the strip.
    FillRadialGradient(Graphics, TGPRectF{R.X, R.Y + R.Height - 2 * off, R.Width, 2 * off}, FShadowColor,
                       FShadowColor, 0, 255, rtBottom, FRounding, true);
    R.Height -= off;
    return;
  }
  std::unique_ptr<TGPGraphicsPath> path(FShadowType == stRightBottom
                                            ? CreateRoundedRectPath(R, FRounding, FRoundingType)
                                            : CreateRoundedRectPath(R, FShadowOffset, rtBoth));
  TGPPathGradientBrush b(path.get());
  b.SetWrapMode(WrapModeClamp);
  // In a path gradient position 0 is the outline and 1 the centre. The shadow goes from
  // transparent to alpha 180 within the first tenth of the way and then stays constant.
  const ARGB colors[3] = {0, ColorToAlphaARGB(180, FShadowColor), ColorToAlphaARGB(180, FShadowColor)};
  const REAL positions[3] = {0, 0.1f, 1.0f};
  b.SetInterpolationColors(colors, positions, 3);
  Graphics->FillPath(&b, path.get());
  // A 100 x 50 area with an offset of 4 leaves 96 x 46 at the same corner for stRightBottom;
  // otherwise the body is inset on all four sides to 92 x 42.
  if (FShadowType == stRightBottom) {
    R.Width -= off;
    R.Height -= off;
  } else {
    R = TGPRectF{R.X + off, R.Y + off, R.Width - 2 * off, R.Height - 2 * off};
  }
}

// One gradient, or an upper half and a mirrored lower half.
void TGDIPFill::DrawBody(TGPGraphics* Graphics, const TGPRectF& R, Byte o, Byte oto, Byte om, Byte omto) {
  // Hatch and texture are painted in one piece even when a mirror colour is set.
  if (FGradientType == gtHatch || FGradientType == gtTexture || FColorMirror == clNone) {
    if (FGradientType != gtRadial) {
      DrawGradientBackGround(Graphics, R, false, o, oto, om, omto);
    } else if (FColor != clNone) {
      // A missing second colour is replaced by the first here, because FillRadialGradient, unlike
      // DrawGradientBackGround, does not test for clNone.
      FillRadialGradient(Graphics, R, FColor, FColorTo != clNone ? FColorTo : FColor, o, oto, FRoundingType, FRounding,
                         true);
    }
    return;
  }
  const REAL h = R.Height / 2;
  // Both halves extend one unit past the middle so that no gap shows between them. For a height of
  // 40, U covers 0 to 21 and D covers 19 to 40; D is painted second and wins in the overlap.
  const TGPRectF U{R.X, R.Y, R.Width, R.Height - h + 1}, D{R.X, R.Y + h - 1, R.Width, R.Height - h + 1};
  if (FGradientType != gtRadial) {
    DrawGradientBackGround(Graphics, U, false, o, oto, om, omto);
  } else if (FColor != clNone) {
    FillRadialGradient(Graphics, U, FColor, FColorTo != clNone ? FColorTo : FColor, o, oto, rtTop, FRounding, true);
  }
  if (FGradientMirrorType != gtRadial) {
    DrawGradientBackGround(Graphics, D, true, o, oto, om, omto);
  } else if (FColorMirror != clNone) {
    // Top is false, so the glow is centred on the lower edge, opposite to that of the upper half.
    FillRadialGradient(Graphics, D, FColorMirror, FColorMirrorTo != clNone ? FColorMirrorTo : FColorMirror, om, omto,
                       rtBottom, FRounding, false);
  }
}

void TGDIPFill::DrawBorder(TGPGraphics* Graphics, const TGPRectF& R, Byte bo) {
  if (FBorderWidth <= 0 || FBorderColor == clNone) return;
  std::unique_ptr<TGPGraphicsPath> path = CreateRoundedRectPath(R, FRounding, FRoundingType);
  // The pen is centred on the outline, so half of the border's width falls outside R.
  TGPPen pen(ColorToAlphaARGB(bo, FBorderColor), REAL(FBorderWidth));
  pen.SetDashStyle(DashStyleSolid);
  Graphics->DrawPath(&pen, path.get());
}

// The focus rectangle inside the border (kept for callers), dotted when the fill has the focus.
void TGDIPFill::DrawFocus(TGPGraphics* Graphics, const TGPRectF& R, Byte o) {
  const REAL b = REAL(FBorderWidth);
  // Stored before the focus test, so the rectangle is up to date after painting without focus too.
  // The border width is taken off even when the border colour is clNone.
  FFocusRect = TGPRectF{R.X + b, R.Y + b, R.Width - 2 * b, R.Height - 2 * b};
  if (!FFocus) return;
  // Reducing the radius by the border width keeps the curve parallel to the outer one: rounding 8
  // with a border of 3 gives 5.
  std::unique_ptr<TGPGraphicsPath> path = CreateRoundedRectPath(FFocusRect, FRounding - FBorderWidth, FRoundingType);
  TGPPen pen(ColorToAlphaARGB(o, FFocusColor), 1);
  pen.SetDashStyle(DashStyleDot);
  TGraphicsSmoothing plain(Graphics, SmoothingModeDefault);
  Graphics->DrawPath(&pen, path.get());
}

// The background picture of a texture fill where its mode puts it: inside the fill's outline
// (clipped to it) or over the whole fill.
void TGDIPFill::DrawBackGroundPicture(TGPGraphics* Graphics, const TGPRectF& R, TFillPictureMode Mode) {
  // Fill calls this once for each mode and only the call that matches the stored mode paints, so
  // the picture appears at one place in the layer order.
  if (FBackGroundPictureMode != Mode || FBackGroundPicture->Empty() || FGradientType != gtTexture) return;
  FBackGroundPicture->GetImageSizes();
  // The width is rounded on its own instead of the right edge, so the size does not vary with the
  // position: X = 0.6 and Width = 10.6 give 1 to 12.
  const TRect box(Rnd(R.X), Rnd(R.Y), Rnd(R.X) + Rnd(R.Width), Rnd(R.Y) + Rnd(R.Height));
  auto draw = [&] {
    DrawFillPicture(Graphics, FBackGroundPictureAspectRatio, FBackGroundPictureAspectMode, FBackGroundPicture.get(),
                    FBackGroundPicturePosition, FBackGroundPicture->Width(), FBackGroundPicture->Height(), box,
                    FBackGroundPictureLeft, FBackGroundPictureTop);
  };
  if (Mode == pmOutsideFill) {
    draw();
    return;
  }
  // Keeps the clip below from reaching the border and glow, which are painted next on the same
  // surface.
  TSavedGraphics keep(Graphics);
  std::unique_ptr<TGPGraphicsPath> path = CreateRoundedRectPath(R, FRounding, FRoundingType);
  TGPRegion region(path.get());
  Graphics->SetClip(&region, CombineModeIntersect);
  draw();
}

// The picture in front of the fill.
void TGDIPFill::DrawPicture(TGPGraphics* Graphics, const TGPRectF& R) {
  if (FPicture->Empty()) return;
  FPicture->GetImageSizes();
  const TRect box(Rnd(R.X), Rnd(R.Y), Rnd(R.X) + Rnd(R.Width), Rnd(R.Y) + Rnd(R.Height));
  // For ppStretched this size matters only through its proportions, and for ppTiled not at all. No
  // clip is set here, so a large picture or a custom position can reach beyond R.
  const Integer w = FPictureSize == psOriginal ? FPicture->Width() : FPictureWidth;
  const Integer h = FPictureSize == psOriginal ? FPicture->Height() : FPictureHeight;
  DrawFillPicture(Graphics, FPictureAspectRatio, FPictureAspectMode, FPicture.get(), FPicturePosition, w, h, box,
                  FPictureLeft, FPictureTop);
}
