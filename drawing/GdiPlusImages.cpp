/*
 * Wraps GDI+ images, a drawing canvas and shared alpha attributes as graphic classes. Pixels or
 * file bytes come in through the CreateHandleFrom methods, which replace the native image and keep
 * the memory behind it in FImageData. Drawing an image to a device context runs from StretchDraw
 * through the shared paint canvas to DrawImageRects. The paint canvas keeps a stack of states, so
 * BeginPaint and EndPaint must come in pairs. Changes to an existing image end in Changed, which
 * also drops the cached answer about alpha.
 */
#include "drawing/GdiPlusImages.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuards.h"

TESSOR_IMPLEMENT_CLASS(TdxGPImage, TGraphic)
TESSOR_IMPLEMENT_CLASS(TdxPNGImage, TdxGPImage)
TESSOR_IMPLEMENT_CLASS(TdxSmartImage, TdxGPImage)

namespace {

// This and AlphaAttributes are null until first asked for, and null again after
// UnregisterImageClasses, so a later request makes a new object.
TdxGPPaintCanvas* PaintCanvas = nullptr;
TdxGPAlphaBlendAttributes* AlphaAttributes = nullptr;
// Set at the end of RegisterImageClasses, so that unregistering skips the class lists when nothing
// was entered in them.
bool Registered = false;

// clNone is fully transparent wherever the canvas converts a colour.
ARGB CanvasColor(TColor C, Byte A) { return C == clNone ? 0 : PackColorWithAlpha(C, A); }

// Native objects this unit makes, freed through the loaded library when they go.
struct TGpDelete {
  void operator()(GpPen* P) const { GP(GdipDeletePen)(P); }
  void operator()(GpBrush* B) const { GP(GdipDeleteBrush)(B); }
  void operator()(GpPath* P) const { GP(GdipDeletePath)(P); }
  void operator()(GpGraphics* G) const { GP(GdipDeleteGraphics)(G); }
  void operator()(GpImage* I) const { GP(GdipDisposeImage)(I); }
};
template <class T>
using TGpOwned = std::unique_ptr<T, TGpDelete>;

TGpOwned<GpPen> CreatePen(TColor Color, Integer Width, Byte Alpha) {
  GpPen* pen = nullptr;
  CheckGdipStatus(GP(GdipCreatePen1)(CanvasColor(Color, Alpha), REAL(Width), UnitPixel, &pen));
  return TGpOwned<GpPen>(pen);
}

// Takes the pen from CreatePen and then sets its dash; styles the switch does not list stay solid.
// The pen is already owned when the dash is set, so an exception from the status check still frees
// it.
TGpOwned<GpPen> CreateDashedPen(TColor Color, Integer Width, TPenStyle Style, Byte Alpha) {
  TGpOwned<GpPen> pen = CreatePen(Color, Width, Alpha);
  GpDashStyle dash = DashStyleSolid;
  switch (Style) {
    case psDash: dash = DashStyleDash; break;
    case psDot: dash = DashStyleDot; break;
    case psDashDot: dash = DashStyleDashDot; break;
    case psDashDotDot: dash = DashStyleDashDotDot; break;
    case psClear:
    case psInsideFrame: dash = DashStyleCustom; break;
    default: break;
  }
  CheckGdipStatus(GP(GdipSetPenDashStyle)(pen.get(), dash));
  return pen;
}

TGpOwned<GpBrush> CreateSolid(TColor Color, Byte Alpha) {
  GpSolidFill* b = nullptr;
  CheckGdipStatus(GP(GdipCreateSolidFill)(CanvasColor(Color, Alpha), &b));
  return TGpOwned<GpBrush>(b);
}

// A graphics drawing on Image, deleted when it goes.
TGpOwned<GpGraphics> ImageGraphics(GpImage* Image) {
  GpGraphics* g = nullptr;
  CheckGdipStatus(GP(GdipGetImageGraphicsContext)(Image, &g));
  return TGpOwned<GpGraphics>(g);
}

std::vector<GpPoint> ToGp(const std::vector<TPoint>& Points) {
  std::vector<GpPoint> out;
  for (const TPoint& p : Points) out.push_back(GpPoint{p.X, p.Y});
  return out;
}

// Each radius is limited to a third of its side in whole pixels: a 30 by 12 rectangle asked for
// radii of 20 gets 10 across and 4 down. An arc's box is twice the radius in size, and angles run
// clockwise from the right, so 270 plus 90 is the top right corner. GDI+ joins consecutive pieces
// of a figure with straight lines, which closes the gaps between the line ends and the arcs.
TGpOwned<GpPath> BuildRoundRectPath(const TRect& R, Integer RX, Integer RY) {
  const Integer rx = std::min(RX, R.Width() / 3), ry = std::min(RY, R.Height() / 3);
  GpPath* raw = nullptr;
  CheckGdipStatus(GP(GdipCreatePath)(FillModeAlternate, &raw));
  TGpOwned<GpPath> path(raw);
  GpPath* p = raw;
  const REAL L = REAL(R.Left), T = REAL(R.Top), Rt = REAL(R.Right), B = REAL(R.Bottom);
  const REAL x = REAL(rx), y = REAL(ry);
  GP(GdipAddPathLine)(p, L + x, T, Rt - 2 * x, T);
  GP(GdipAddPathArc)(p, Rt - 2 * x, T, 2 * x, 2 * y, 270, 90);
  GP(GdipAddPathLine)(p, Rt, T + y, Rt, B - 2 * y);
  GP(GdipAddPathArc)(p, Rt - 2 * x, B - 2 * y, 2 * x, 2 * y, 0, 90);
  GP(GdipAddPathLine)(p, Rt - 2 * x, B, L + x, B);
  GP(GdipAddPathArc)(p, L, B - 2 * y, 2 * x, 2 * y, 90, 90);
  GP(GdipAddPathLine)(p, L, B - 2 * y, L, T + y);
  GP(GdipAddPathArc)(p, L, T, 2 * x, 2 * y, 180, 90);
  GP(GdipClosePathFigure)(p);
  return path;
}

// The answer steers saving and copying: it selects the encoder in SaveToStream and the route in
// AssignFromImage. Images built from memory, metafiles and icons all count as bitmaps; a null
// image or a failed query is unknown.
TdxImageDataFormat FormatOf(GpImage* Image) {
  if (!Image) return dxImageUnknown;
  GUID g;
  if (GP(GdipGetImageRawFormat)(Image, &g) != Ok) return dxImageUnknown;
  if (g == ImageFormatBMP || g == ImageFormatMemoryBMP || g == ImageFormatEMF || g == ImageFormatWMF ||
      g == ImageFormatIcon)
    return dxImageBitmap;
  if (g == ImageFormatJPEG) return dxImageJpeg;
  if (g == ImageFormatPNG) return dxImagePng;
  if (g == ImageFormatTIFF) return dxImageTiff;
  if (g == ImageFormatGIF) return dxImageGif;
  return dxImageUnknown;
}

const CLSID& EncoderClsidOf(TdxImageDataFormat Format) {
  switch (Format) {
    case dxImageBitmap: return EnsureEncoderClsid(esBmp);
    case dxImageJpeg: return EnsureEncoderClsid(esJpeg);
    case dxImagePng: return EnsureEncoderClsid(esPng);
    case dxImageTiff: return EnsureEncoderClsid(esTiff);
    case dxImageGif: return EnsureEncoderClsid(esGif);
    // An unknown format has no encoder, so saving such an image by its own format raises here.
    default: throw EdxException(u"dxGetImageEncoder fails");
  }
}

}  // namespace

void DrawImageRects(GpGraphics* Graphics, GpImage* Image, const TRect& Dest, const TRect& Source, Byte Alpha) {
  TRect src = Source;
  if (src.Width() < 1 || src.Height() < 1 || Dest.Width() < 1 || Dest.Height() < 1) return;
  // Upscaling takes one pixel less of the source, as the stretch has always done.
  if (Dest.Width() > src.Width() && src.Width() > 1) --src.Right;
  // Height is judged apart from width: a 10 by 10 source drawn to 20 by 10 is read as 9 by 10. A
  // side of 1 pixel is left alone, since taking one off would leave nothing to draw.
  if (Dest.Height() > src.Height() && src.Height() > 1) --src.Bottom;
  BOOL visible = false;
  // A destination wholly outside the clip is dropped here, before the shared attributes are
  // touched.
  CheckGdipStatus(GP(GdipIsVisibleRectI)(Graphics, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), &visible));
  if (!visible) return;
  GpImageAttributes* attr = nullptr;
  // The shared attributes keep the alpha of the last blended draw, so it is set again before each
  // use. At 255 no attributes are passed and the pixels go through unchanged.
  if (Alpha != 255) {
    SharedAlphaBlendAttributes()->SetAlpha(Alpha);
    attr = SharedAlphaBlendAttributes()->Handle();
  }
  CheckGdipStatus(GP(GdipDrawImageRectRectI)(Graphics, Image, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src.Left,
                                             src.Top, src.Width(), src.Height(), UnitPixel, attr, nullptr, nullptr));
}

// ---- Canvas -------------------------------------------------------------------------------

TdxGPCanvas::TdxGPCanvas(GpGraphics* AHandle) { SetHandle(AHandle, false); }

// The graphics made here belongs to the canvas and is deleted with it, while the constructor that
// takes a ready graphics leaves it to the caller.
TdxGPCanvas::TdxGPCanvas(HDC DC) {
  GpGraphics* g = nullptr;
  CheckGdipCondition(GdiPlusAvailable());
  CheckGdipStatus(GP(GdipCreateFromHDC)(DC, &g));
  SetHandle(g, true);
}

TdxGPCanvas::~TdxGPCanvas() { SetHandle(nullptr, false); }

// The old graphics is deleted only if it is owned and differs from the new one, so passing the
// same handle again changes just the ownership flag. The destructor uses this with null to let go
// of whatever is held.
void TdxGPCanvas::SetHandle(GpGraphics* AHandle, bool Owned) {
  if (FHandle && FOwned && FHandle != AHandle) GP(GdipDeleteGraphics)(FHandle);
  FHandle = AHandle;
  FOwned = Owned;
}

// GDI+ reports the graphics as busy while its device context is out, so ReleaseHDC must follow
// before the next drawing call.
HDC TdxGPCanvas::GetHDC() {
  HDC dc = nullptr;
  CheckGdipStatus(GP(GdipGetDC)(FHandle, &dc));
  return dc;
}

void TdxGPCanvas::ReleaseHDC(HDC DC) { CheckGdipStatus(GP(GdipReleaseDC)(FHandle, DC)); }

// Clearing replaces pixels and does not blend, so clNone, which converts to ARGB 0, makes an image
// surface fully transparent.
void TdxGPCanvas::Clear(TColor AColor) { CheckGdipStatus(GP(GdipGraphicsClear)(FHandle, CanvasColor(AColor, 255))); }

// A TdxGPImage is drawn whole and a TBitmap goes through DrawBitmap; any other graphic, or null,
// is passed over without an error.
void TdxGPCanvas::Draw(TGraphic* AGraphic, const TRect& R, Byte AAlpha) {
  auto* img = dynamic_cast<TdxGPImage*>(AGraphic);
  if (!img) {
    if (auto* bmp = dynamic_cast<TBitmap*>(AGraphic)) DrawBitmap(bmp, R, AAlpha);
    return;
  }
  Draw(AGraphic, R, img->ClientRect(), AAlpha);
}

// Only a TdxGPImage with a handle is drawn by this overload; a TBitmap passed here draws nothing.
void TdxGPCanvas::Draw(TGraphic* AGraphic, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha) {
  auto* img = dynamic_cast<TdxGPImage*>(AGraphic);
  if (!img || !img->Handle()) return;
  DrawImageRects(FHandle, img->Handle(), ADestRect, ASourceRect, AAlpha);
}

// The pixels are copied into a temporary image on each call, which is freed on return.
void TdxGPCanvas::DrawBitmap(TBitmap* ABitmap, const TRect& R, Byte AAlpha) {
  if (!ABitmap || ABitmap->Empty()) return;
  std::unique_ptr<TdxGPImage> img = TdxGPImage::CreateFromBitmap(ABitmap);
  Draw(img.get(), R, AAlpha);
}

namespace {

// A shape filled with a solid brush of the brush colour, then outlined with a pen of the pen
// colour, either skipped for clNone; Fill and Outline make the GDI+ calls.
template <class TFill, class TOutline>
void FillThenOutline(TColor BrushColor, Byte BrushAlpha, TColor PenColor, Integer PenWidth, TPenStyle PenStyle,
                     Byte PenAlpha, TFill Fill, TOutline Outline) {
  // The fill comes first because GDI+ centres the pen on the edge; filling afterwards would cover
  // the inner half of the outline.
  if (BrushColor != clNone) {
    const TGpOwned<GpBrush> b = CreateSolid(BrushColor, BrushAlpha);
    CheckGdipStatus(Fill(b.get()));
  }
  if (PenColor != clNone) {
    const TGpOwned<GpPen> p = CreateDashedPen(PenColor, PenWidth, PenStyle, PenAlpha);
    CheckGdipStatus(Outline(p.get()));
  }
}

}  // namespace

// With the default pixel offset GDI+ draws the outline through Left + Width and Top + Height. For
// a rectangle from 0 to 10, a pen 1 pixel wide also marks column 10, while the fill ends at column
// 9.
void TdxGPCanvas::Rectangle(const TRect& R, TColor APenColor, TColor ABrushColor, Integer APenWidth, TPenStyle APenStyle,
                            Byte APenColorAlpha, Byte ABrushColorAlpha) {
  FillThenOutline(
      ABrushColor, ABrushColorAlpha, APenColor, APenWidth, APenStyle, APenColorAlpha,
      [&](GpBrush* b) { return GP(GdipFillRectangleI)(FHandle, b, R.Left, R.Top, R.Width(), R.Height()); },
      [&](GpPen* p) { return GP(GdipDrawRectangleI)(FHandle, p, R.Left, R.Top, R.Width(), R.Height()); });
}

void TdxGPCanvas::Ellipse(const TRect& R, TColor APenColor, TColor ABrushColor, Integer APenWidth, TPenStyle APenStyle,
                          Byte APenColorAlpha, Byte ABrushColorAlpha) {
  FillThenOutline(
      ABrushColor, ABrushColorAlpha, APenColor, APenWidth, APenStyle, APenColorAlpha,
      [&](GpBrush* b) { return GP(GdipFillEllipseI)(FHandle, b, R.Left, R.Top, R.Width(), R.Height()); },
      [&](GpPen* p) { return GP(GdipDrawEllipseI)(FHandle, p, R.Left, R.Top, R.Width(), R.Height()); });
}

// GDI+ measures angles clockwise, hence the change of sign: a start of 0 and a sweep of 90 become
// 0 and -90, which is the top right quarter.
void TdxGPCanvas::Pie(const TRect& R, Integer AStartAngle, Integer ASweepAngle, TColor APenColor, TColor ABrushColor,
                      Integer APenWidth, TPenStyle APenStyle, Byte APenColorAlpha, Byte ABrushColorAlpha) {
  // Counter-clockwise angles, as the canvas takes them.
  const REAL start = REAL(-AStartAngle), sweep = REAL(-ASweepAngle);
  FillThenOutline(
      ABrushColor, ABrushColorAlpha, APenColor, APenWidth, APenStyle, APenColorAlpha,
      [&](GpBrush* b) { return GP(GdipFillPieI)(FHandle, b, R.Left, R.Top, R.Width(), R.Height(), start, sweep); },
      [&](GpPen* p) { return GP(GdipDrawPieI)(FHandle, p, R.Left, R.Top, R.Width(), R.Height(), start, sweep); });
}

// Winding mode also fills the parts a self-crossing outline goes round more than once, such as the
// centre of a five-pointed star drawn in one stroke. Both GDI+ calls close the shape, so the first
// point need not be repeated.
void TdxGPCanvas::Polygon(const std::vector<TPoint>& Points, TColor APenColor, TColor ABrushColor, Integer APenWidth,
                          TPenStyle APenStyle, Byte APenColorAlpha, Byte ABrushColorAlpha) {
  const std::vector<GpPoint> pts = ToGp(Points);
  const Integer n = Integer(pts.size());
  FillThenOutline(
      ABrushColor, ABrushColorAlpha, APenColor, APenWidth, APenStyle, APenColorAlpha,
      [&](GpBrush* b) { return GP(GdipFillPolygonI)(FHandle, b, pts.data(), n, FillModeWinding); },
      [&](GpPen* p) { return GP(GdipDrawPolygonI)(FHandle, p, pts.data(), n); });
}

// The line is left open: the last point is not joined to the first.
void TdxGPCanvas::Polyline(const std::vector<TPoint>& Points, TColor APenColor, Integer APenWidth, TPenStyle APenStyle,
                           Byte APenColorAlpha) {
  if (APenColor == clNone) return;
  const std::vector<GpPoint> pts = ToGp(Points);
  const TGpOwned<GpPen> p = CreateDashedPen(APenColor, APenWidth, APenStyle, APenColorAlpha);
  CheckGdipStatus(GP(GdipDrawLinesI)(FHandle, p.get(), pts.data(), Integer(pts.size())));
}

void TdxGPCanvas::Line(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor APenColor, Integer APenWidth,
                       TPenStyle APenStyle, Byte APenColorAlpha) {
  if (APenColor == clNone) return;
  const TGpOwned<GpPen> p = CreateDashedPen(APenColor, APenWidth, APenStyle, APenColorAlpha);
  CheckGdipStatus(GP(GdipDrawLineI)(FHandle, p.get(), X1, Y1, X2, Y2));
}

// One path serves both the fill and the outline, so their corners agree. The pen comes from
// CreatePen and is therefore solid.
void TdxGPCanvas::RoundRect(const TRect& R, TColor APenColor, TColor ABrushColor, Integer ARadiusX, Integer ARadiusY,
                            Integer APenWidth, Byte APenColorAlpha, Byte ABrushColorAlpha) {
  const TGpOwned<GpPath> path = BuildRoundRectPath(R, ARadiusX, ARadiusY);
  if (ABrushColor != clNone) {
    const TGpOwned<GpBrush> b = CreateSolid(ABrushColor, ABrushColorAlpha);
    CheckGdipStatus(GP(GdipFillPath)(FHandle, b.get(), path.get()));
  }
  if (APenColor != clNone) {
    const TGpOwned<GpPen> p = CreatePen(APenColor, APenWidth, APenColorAlpha);
    CheckGdipStatus(GP(GdipDrawPath)(FHandle, p.get(), path.get()));
  }
}

GpInterpolationMode TdxGPCanvas::InterpolationMode() {
  GpInterpolationMode m = InterpolationModeInvalid;
  CheckGdipStatus(GP(GdipGetInterpolationMode)(FHandle, &m));
  return m;
}
void TdxGPCanvas::SetInterpolationMode(GpInterpolationMode Value) {
  CheckGdipStatus(GP(GdipSetInterpolationMode)(FHandle, Value));
}
GpSmoothingMode TdxGPCanvas::SmoothingMode() {
  GpSmoothingMode m = SmoothingModeInvalid;
  CheckGdipStatus(GP(GdipGetSmoothingMode)(FHandle, &m));
  return m;
}
void TdxGPCanvas::SetSmoothingMode(GpSmoothingMode Value) { CheckGdipStatus(GP(GdipSetSmoothingMode)(FHandle, Value)); }

// ---- Paint canvas -------------------------------------------------------------------------

TdxGPCustomPaintCanvas::~TdxGPCustomPaintCanvas() = default;

// GetDeviceCaps gives -1 for NUMCOLORS above 8 bits a pixel, so a usual 24 or 32 bit display meets
// none of the three conditions and is drawn on directly.
bool TdxGPCustomPaintCanvas::DoubleBufferNeeded(HDC DC) {
  return GetDeviceCaps(DC, BITSPIXEL) < 17 || GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER ||
         GetDeviceCaps(DC, NUMCOLORS) > 1;
}

void TdxGPCustomPaintCanvas::BeginPaint(HDC DC, const TRect& R) {
  // The state of an outer paint must be put away before the fields below are overwritten; this is
  // what lets paints nest on the shared canvas.
  SaveState();
  FDrawRect = R;
  FDrawDC = DC;
  GpGraphics* g = nullptr;
  if (DoubleBufferNeeded(DC)) {
    FBuffer = std::make_unique<TBitmap>();
    FBuffer->SetPixelFormat(pf32bit);
    FBuffer->SetSize(R.Width() + 1, R.Height() + 1);
    HDC bdc = FBuffer->Canvas()->Handle();
    // The present background is copied in first, because translucent pixels blend with it and
    // EndPaint copies the whole rectangle back over the target.
    BitBlt(bdc, 0, 0, R.Width(), R.Height(), DC, R.Left, R.Top, SRCCOPY);
    // Moving the origin lets callers go on using the target's coordinates: with R at (100, 50),
    // the point (100, 50) lands on buffer pixel (0, 0).
    SetWindowOrgEx(bdc, R.Left, R.Top, nullptr);
    CheckGdipStatus(GP(GdipCreateFromHDC)(bdc, &g));
  } else {
    CheckGdipStatus(GP(GdipCreateFromHDC)(DC, &g));
  }
  SetHandle(g, true);
}

// The graphics stays the caller's. The null FDrawDC tells EndPaint to delete nothing and copy
// nothing, only to restore the earlier state.
void TdxGPCustomPaintCanvas::BeginPaint(GpGraphics* AHandle) {
  SaveState();
  FDrawDC = nullptr;
  SetHandle(AHandle, false);
}

void TdxGPCustomPaintCanvas::EndPaint() {
  if (FDrawDC) {
    // The graphics goes before the copy below, as it is still bound to the device context that
    // copy reads from.
    GP(GdipDeleteGraphics)(FHandle);
    FHandle = nullptr;
    FOwned = false;
    if (FBuffer) {
      HDC bdc = FBuffer->Canvas()->Handle();
      // The copy reads from buffer pixel (0, 0), so the origin that BeginPaint moved has to be put
      // back to zero first.
      SetWindowOrgEx(bdc, 0, 0, nullptr);
      BitBlt(FDrawDC, FDrawRect.Left, FDrawRect.Top, FDrawRect.Width(), FDrawRect.Height(), bdc, 0, 0, SRCCOPY);
      FBuffer.reset();
    }
  }
  RestoreState();
}

// The saved entry takes over the buffer and the ownership of the graphics. FHandle is cleared
// without deleting it; otherwise SetHandle in the coming BeginPaint would delete an owned graphics
// that the outer paint still needs.
void TdxGPPaintCanvas::SaveState() {
  FSavedStates.push_back(TState{FHandle, FOwned, std::move(FBuffer), FDrawRect, FDrawDC});
  FHandle = nullptr;
  FOwned = false;
  ++FCounter;
}

// The fields are overwritten without freeing the current graphics, so EndPaint must have dealt
// with it beforehand. With no saved state the canvas is left as it is.
void TdxGPPaintCanvas::RestoreState() {
  if (FSavedStates.empty()) return;
  TState s = std::move(FSavedStates.back());
  FSavedStates.pop_back();
  --FCounter;
  FHandle = s.Handle;
  FOwned = s.Owned;
  FBuffer = std::move(s.Buffer);
  FDrawRect = s.DrawRect;
  FDrawDC = s.DC;
}

// ---- Alpha blending -----------------------------------------------------------------------

TdxGPAlphaBlendAttributes::TdxGPAlphaBlendAttributes() {
  // The identity matrix passes colours through unchanged; SetAlpha later alters just the alpha
  // term at [3][3].
  for (int i = 0; i < 5; ++i) FColorMatrix.m[i][i] = 1;
  CheckGdipCondition(GdiPlusAvailable());
  CheckGdipStatus(GP(GdipCreateImageAttributes)(&FHandle));
}

TdxGPAlphaBlendAttributes::~TdxGPAlphaBlendAttributes() {
  // Once the library is gone its functions can no longer be called, so the handle is then simply
  // dropped.
  if (FHandle && GdiPlusAvailable()) GP(GdipDisposeImageAttributes)(FHandle);
}

// An unchanged value returns without a GDI+ call, which keeps repeated draws at one opacity cheap.
// The factor is Value / 255, so 128 scales alpha by about 0.502.
void TdxGPAlphaBlendAttributes::SetAlpha(Byte Value) {
  if (Value == FAlpha) return;
  FAlpha = Value;
  FColorMatrix.m[3][3] = REAL(Value / 255.0);
  CheckGdipStatus(GP(GdipSetImageAttributesColorMatrix)(FHandle, ColorAdjustTypeBitmap, true, &FColorMatrix, nullptr,
                                                        ColorMatrixFlagsDefault));
}

TdxGPPaintCanvas* SharedPaintCanvas() {
  if (!PaintCanvas) PaintCanvas = new TdxGPPaintCanvas();
  return PaintCanvas;
}

TdxGPAlphaBlendAttributes* SharedAlphaBlendAttributes() {
  if (!AlphaAttributes) AlphaAttributes = new TdxGPAlphaBlendAttributes();
  return AlphaAttributes;
}

// ---- Image data ---------------------------------------------------------------------------

TdxGPImageData::~TdxGPImageData() { Clear(); }

void TdxGPImageData::Clear() {
  FBits.clear();
  if (FData) GlobalFree(FData);
  FData = nullptr;
}

// ---- Images -------------------------------------------------------------------------------

TdxGPImage::TdxGPImage() : FImageData(std::make_unique<TdxGPImageData>()) {}

TdxGPImage::~TdxGPImage() { FreeHandle(); }

// Leaves the object empty but ready for a new image. It sends no change notice; that is up to the
// callers.
void TdxGPImage::FreeHandle() {
  if (FHandle && GdiPlusAvailable()) GP(GdipDisposeImage)(FHandle);
  FHandle = nullptr;
  FImageDataFormat = dxImageUnknown;
  // The file bytes go only after the image that reads them.
  FImageData->Clear();
}

// Takes over AHandle without freeing an earlier one, so FreeHandle must have run before. The
// format is read once here and kept.
void TdxGPImage::SetHandle(GpImage* AHandle) {
  FHandle = AHandle;
  FImageDataFormat = FormatOf(FHandle);
}

void TdxGPImage::CreateHandleFromBits(Integer W, Integer H, const std::vector<RGBQUAD>& Bits, bool HasAlpha) {
  FreeHandle();
  FImageData->FBits = Bits;
  // The fourth byte of pixels without alpha is often 0, which would make the picture invisible, so
  // it is forced to opaque.
  if (!HasAlpha)
    for (RGBQUAD& q : FImageData->FBits) q.rgbReserved = 255;
  // A size below 1 or too few pixels leaves the image empty without an error. The count is
  // multiplied as size_t so that large sizes do not overflow Integer.
  if (W > 0 && H > 0 && FImageData->FBits.size() >= size_t(W) * size_t(H)) {
    GpBitmap* b = nullptr;
    CheckGdipCondition(GdiPlusAvailable());
    // GDI+ uses FBits in place and does not copy it, so the vector must stay unchanged in size and
    // alive as long as the handle. A row is W * 4 bytes, 400 for a width of 100, and the colours
    // are taken as already multiplied by alpha.
    CheckGdipStatus(GP(GdipCreateBitmapFromScan0)(W, H, W * 4, PixelFormat32bppPARGB,
                                                  reinterpret_cast<Byte*>(FImageData->FBits.data()), &b));
    SetHandle(b);
  }
}

// Reads from the stream's current position to its end. With nothing left to read the image is just
// left empty, without an error.
void TdxGPImage::CreateHandleFromStream(TStream* AStream) {
  FreeHandle();
  const Int64 size = AStream->Size() - AStream->Position();
  if (size <= 0) return;
  CheckGdipCondition(GdiPlusAvailable());
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size_t(size));
  CheckGdipCondition(mem != nullptr);
  void* p = GlobalLock(mem);
  AStream->ReadBuffer(p, size);
  GlobalUnlock(mem);
  // From here the image data owns the block, so it is freed by a later Clear even if one of the
  // steps below raises.
  FImageData->FData = mem;
  IStream* s = nullptr;
  // Passing false keeps the stream from freeing the block when it is released, since FImageData
  // already owns it. GDI+ holds its own reference to the stream for as long as the image needs it,
  // so the release below is due at once.
  CheckGdipCondition(CreateStreamOnHGlobal(mem, false, &s) == S_OK);
  GpImage* img = nullptr;
  const GpStatus st = GP(GdipLoadImageFromStream)(s, &img);
  s->Release();
  // The reader's own words say what is wrong with the picture; the status only that it failed.
  if (st != Ok && !GdipLastImageLoadError().empty()) throw EInvalidGraphic(GdipLastImageLoadError());
  CheckGdipStatus(st);
  SetHandle(img);
}

// If the bitmap's pixels cannot be read, the present picture stays. Alpha bytes are kept for a 32
// bit bitmap; at other depths the pixels are made opaque.
void TdxGPImage::CreateHandleFromBitmap(TBitmap* ABitmap) {
  std::vector<RGBQUAD> bits;
  if (!ReadBitmapBits(ABitmap, true, bits)) return;
  CreateHandleFromBits(ABitmap->Width(), ABitmap->Height(), bits, BitmapBitsPerPixel(ABitmap) == 32);
}

std::unique_ptr<TdxGPImage> TdxGPImage::CreateFromBitmap(TBitmap* ABitmap) {
  auto img = std::make_unique<TdxGPImage>();
  img->CreateHandleFromBitmap(ABitmap);
  return img;
}

std::unique_ptr<TdxGPImage> TdxGPImage::CreateFromBits(Integer W, Integer H, const std::vector<RGBQUAD>& Bits,
                                                       bool HasAlpha) {
  auto img = std::make_unique<TdxGPImage>();
  img->CreateHandleFromBits(W, H, Bits, HasAlpha);
  return img;
}

// The result is an object even when the stream has nothing left; it is then an empty image, not
// null.
std::unique_ptr<TdxGPImage> TdxGPImage::CreateFromStream(TStream* AStream) {
  auto img = std::make_unique<TdxGPImage>();
  img->CreateHandleFromStream(AStream);
  return img;
}

// An existing image may have listeners and a cached alpha answer, so Changed follows here, which
// the static makers do without.
void TdxGPImage::LoadFromBits(Integer W, Integer H, const std::vector<RGBQUAD>& Bits, bool HasAlpha) {
  CreateHandleFromBits(W, H, Bits, HasAlpha);
  Changed();
}

void TdxGPImage::LoadFromStream(TStream* AStream) {
  CreateHandleFromStream(AStream);
  Changed();
}

void TdxGPImage::LoadFromResource(uintptr_t, const String& AResName, const String& AResType) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(AResName, AResType, data, size)) throw EResNotFound(u"Resource " + AResName + u" not found");
  TMemoryStream ms;
  ms.WriteBuffer(data, Int64(size));
  // Loading starts at the current position, which is the end after writing; without the rewind the
  // stream would count as empty.
  ms.SetPosition(0);
  LoadFromStream(&ms);
}

void TdxGPImage::SetBitmap(TBitmap* ABitmap) {
  CreateHandleFromBitmap(ABitmap);
  Changed();
}

// Clearing an image that is already empty sends no change notice.
void TdxGPImage::Clear() {
  if (GetEmpty()) return;
  FreeHandle();
  Changed();
}

void TdxGPImage::Changed() {
  // The cached answer must be dropped before the notice goes out, since a listener may ask for
  // transparency while it runs.
  FIsAlphaUsedAssigned = false;
  TGraphic::Changed();
}

// The route depends on what X holds: raw pixels are copied, a bitmap without them goes through a
// TBitmap, and the rest is encoded by X's own SaveToStream and loaded again. A GIF held by a plain
// TdxGPImage therefore arrives as PNG.
void TdxGPImage::AssignFromImage(TdxGPImage* X) {
  if (!X || X->GetEmpty()) {
    Clear();
  } else if (!X->FImageData->FBits.empty()) {
    // True is right for opaque pictures too, because their alpha bytes were already set to 255
    // when the bits were stored.
    LoadFromBits(X->Width(), X->Height(), X->FImageData->FBits, true);
  } else if (X->FImageDataFormat == dxImageBitmap) {
    std::unique_ptr<TBitmap> b = X->GetAsBitmap();
    SetBitmap(b.get());
  } else {
    TMemoryStream ms;
    X->SaveToStream(&ms);
    ms.SetPosition(0);
    LoadFromStream(&ms);
  }
}

void TdxGPImage::Assign(TPersistent* ASource) {
  if (auto* b = dynamic_cast<TBitmap*>(ASource)) SetBitmap(b);
  else if (auto* i = dynamic_cast<TdxGPImage*>(ASource)) AssignFromImage(i);
  else TGraphic::Assign(ASource);
}

void TdxGPImage::AssignTo(TPersistent* Dest) {
  if (auto* i = dynamic_cast<TdxGPImage*>(Dest)) {
    i->AssignFromImage(this);
  } else if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    std::unique_ptr<TBitmap> mine = GetAsBitmap();
    b->Assign(mine.get());
  } else {
    TGraphic::AssignTo(Dest);
  }
}

// The new object comes from the class registry as a TGraphic and the cast is unchecked, so the
// class used must descend from TdxGPImage.
std::unique_ptr<TdxGPImage> TdxGPImage::Clone() {
  std::unique_ptr<TGraphic> g = CreateGraphic(SameClass());
  std::unique_ptr<TdxGPImage> img(static_cast<TdxGPImage*>(g.release()));
  img->AssignFromImage(this);
  return img;
}

bool TdxGPImage::GetEmpty() const { return GetWidth() < 1 || GetHeight() < 1; }

// GDI+ reports sizes as REAL, and the fraction is cut off. Without a handle, or if the query
// leaves w untouched, the width is 0, which GetEmpty takes as empty.
Integer TdxGPImage::GetWidth() const {
  if (!FHandle) return 0;
  REAL w = 0, h = 0;
  GP(GdipGetImageDimension)(FHandle, &w, &h);
  return Integer(w);
}

Integer TdxGPImage::GetHeight() const {
  if (!FHandle) return 0;
  REAL w = 0, h = 0;
  GP(GdipGetImageDimension)(FHandle, &w, &h);
  return Integer(h);
}

// The scan stops at the first pixel whose alpha is not 255, and the answer is kept until Changed.
// The first call renders the whole image into a bitmap, so it costs far more than later ones. An
// empty image answers false.
bool TdxGPImage::IsAlphaUsed() {
  if (!FIsAlphaUsedAssigned) {
    FIsAlphaUsed = false;
    for (const RGBQUAD& q : GetBitmapBits())
      if (q.rgbReserved != 255) {
        FIsAlphaUsed = true;
        break;
      }
    FIsAlphaUsedAssigned = true;
  }
  return FIsAlphaUsed;
}

// The cast is needed because IsAlphaUsed fills its cache on the first call.
bool TdxGPImage::GetTransparent() const { return const_cast<TdxGPImage*>(this)->IsAlphaUsed(); }

// Without a handle the result is an empty bitmap, not null. The background of 0 is transparent
// black, so no colour is mixed into translucent pixels.
std::unique_ptr<TBitmap> TdxGPImage::GetAsBitmap() {
  auto b = std::make_unique<TBitmap>();
  if (!FHandle) return b;
  HBITMAP h = nullptr;
  CheckGdipStatus(GP(GdipCreateHBITMAPFromBitmap)(FHandle, &h, 0));
  b->SetHandle(h);
  b->SetPixelFormat(pf32bit);
  return b;
}

std::vector<RGBQUAD> TdxGPImage::GetBitmapBits() {
  std::vector<RGBQUAD> bits;
  if (GetEmpty()) return bits;
  std::unique_ptr<TBitmap> b = GetAsBitmap();
  ReadBitmapBits(b.get(), true, bits);
  return bits;
}

// Sizes are compared first, as that needs no pixels. After that the pixels must match byte for
// byte, alpha included, while the file format plays no part: a PNG and a BMP of the same pixels
// are equal.
bool TdxGPImage::Compare(TdxGPImage* AImage) {
  if (!AImage || Width() != AImage->Width() || Height() != AImage->Height()) return false;
  if (GetEmpty() || AImage->GetEmpty()) return GetEmpty() && AImage->GetEmpty();
  const std::vector<RGBQUAD> a = GetBitmapBits(), b = AImage->GetBitmapBits();
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(RGBQUAD)) == 0;
}

std::unique_ptr<TdxGPImage> TdxGPImage::MakeComposition(TdxGPImage* AOverlayImage, Byte AOverlayAlpha, Byte ASourceAlpha) {
  const Integer w = Width(), h = Height();
  // The new pixels are all zero, and passing true for alpha keeps them transparent; with false the
  // pictures would be laid over opaque black.
  std::unique_ptr<TdxGPImage> result = CreateFromBits(w, h, std::vector<RGBQUAD>(size_t(w) * size_t(h)), true);
  if (!result->GetEmpty()) {
    const TGpOwned<GpGraphics> g = ImageGraphics(result->Handle());
    SharedPaintCanvas()->BeginPaint(g.get());
    // Locals go in reverse order, so EndPaint runs before g is deleted and the shared canvas lets
    // go of it in time, also when a draw raises.
    TScopeExit endPaint([] { SharedPaintCanvas()->EndPaint(); });
    SharedPaintCanvas()->Draw(this, ClientRect(), ASourceAlpha);
    // The whole overlay is stretched over this image's area, whatever its own size.
    if (AOverlayImage) SharedPaintCanvas()->Draw(AOverlayImage, ClientRect(), AOverlayImage->ClientRect(), AOverlayAlpha);
  }
  return result;
}

void TdxGPImage::Resize(Integer AWidth, Integer AHeight) {
  // The new bitmap is filled before the old image is given up, since the old one is the source of
  // the drawing. The inner block deletes the graphics before the bitmap is handed on.
  TGpOwned<GpImage> b(CreateARGBBitmap(AWidth, AHeight));
  {
    const TGpOwned<GpGraphics> g = ImageGraphics(b.get());
    GP(GdipDrawImageRectI)(g.get(), FHandle, 0, 0, AWidth, AHeight);
  }
  // This also clears the stored pixels, so a resized image has a handle but no FBits, and
  // AssignFromImage cannot copy it by its bits.
  FreeHandle();
  SetHandle(b.release());
  Changed();
}

// MulDiv rounds to the nearest whole number: 15 by 10 scaled by 1 and 2 becomes 8 by 5.
void TdxGPImage::Scale(Integer M, Integer D) { Resize(MulDiv(Width(), M, D), MulDiv(Height(), M, D)); }

// GDI+ writes to an IStream, so the picture is encoded in memory first and then copied to AStream.
// If the encoder fails, nothing reaches AStream; without a handle nothing is written and nothing
// is raised.
void TdxGPImage::SaveToStreamByCodec(TStream* AStream, TdxImageDataFormat AImageFormat) {
  if (!FHandle) return;
  const CLSID clsid = EncoderClsidOf(AImageFormat);
  IStream* s = nullptr;
  CheckGdipCondition(CreateStreamOnHGlobal(nullptr, true, &s) == S_OK);
  const GpStatus st = GP(GdipSaveImageToStream)(FHandle, s, &clsid, nullptr);
  if (st == Ok) {
    std::vector<Byte> bytes(size_t(s->Size()));
    // The encoder leaves the position after what it wrote, so the stream is rewound before it is
    // read back.
    s->Seek(0, 0, nullptr);
    ULONG got = 0;
    s->Read(bytes.data(), ULONG(bytes.size()), &got);
    AStream->WriteBuffer(bytes.data(), Int64(got));
  }
  s->Release();
  // The status is checked after the release, so that a failed save does not leak the stream.
  CheckGdipStatus(st);
}

// A TIFF or GIF picture is kept as PNG, which holds the same pixels: there is no TIFF or GIF
// writer.
void TdxGPImage::SaveToStream(TStream* AStream) {
  const bool noWriter = FImageDataFormat == dxImageTiff || FImageDataFormat == dxImageGif;
  SaveToStreamByCodec(AStream, noWriter ? dxImagePng : FImageDataFormat);
}

// Writes PNG whatever format the picture was loaded from, so a picture of unknown format can be
// saved through this class as well.
void TdxPNGImage::SaveToStream(TStream* AStream) { SaveToStreamByCodec(AStream, dxImagePng); }

void TdxGPImage::LoadFromClipboardFormat(Word AFormat, void* AData, HPALETTE APalette) {
  TBitmap b;
  b.LoadFromClipboardFormat(AFormat, AData, APalette);
  b.SetPixelFormat(pf32bit);
  SetBitmap(&b);
}

void TdxGPImage::SaveToClipboardFormat(Word& AFormat, void*& AData, HPALETTE& APalette) {
  TBitmap b;
  b.SetSize(Width(), Height());
  // The picture is laid over white, so its transparent parts reach the clipboard as white.
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, Width(), Height()));
  StretchDraw(b.Canvas()->Handle(), ClientRect(), 255);
  b.SaveToClipboardFormat(AFormat, AData, APalette);
}

void TdxGPImage::StretchDraw(HDC DC, const TRect& ADest, Byte AAlpha) { StretchDraw(DC, ADest, ClientRect(), AAlpha); }

void TdxGPImage::StretchDraw(HDC DC, const TRect& ADest, const TRect& ASource, Byte AAlpha) {
  if (!FHandle) return;
  TdxGPPaintCanvas* c = SharedPaintCanvas();
  // The destination is also the area the canvas buffers when the device needs it. EndPaint must
  // run on both ways out: it copies that buffer to DC and pops the state pushed here, which would
  // otherwise stay on the shared canvas.
  c->BeginPaint(DC, ADest);
  try {
    c->Draw(this, ADest, ASource, AAlpha);
  } catch (...) {
    c->EndPaint();
    throw;
  }
  c->EndPaint();
}

void TdxGPImage::Draw(TCanvas* ACanvas, const TRect& Rect) { StretchDraw(ACanvas->Handle(), Rect, 255); }

// ---- Registration -------------------------------------------------------------------------

void RegisterImageClasses() {
  // Without the library no class or file format is offered, and Registered stays false.
  if (!GdiPlusAvailable()) return;
  LoadEncoderClsids();
  RegisterClasses({TdxGPImage::StaticClass(), TdxPNGImage::StaticClass(), TdxSmartImage::StaticClass()});
  RegisterFileFormat(u"PNG", u"PNG graphics", TdxPNGImage::StaticClass());
  RegisterFileFormat(u"TIF;*.GIF;*.PNG", u"All graphics", TdxSmartImage::StaticClass());
  Registered = true;
}

void UnregisterImageClasses() {
  // The shared objects go even if no class was registered, as drawing creates them independently.
  // The attributes free a native object, so this has to happen while the library is still loaded.
  delete AlphaAttributes;
  AlphaAttributes = nullptr;
  delete PaintCanvas;
  PaintCanvas = nullptr;
  if (!Registered) return;
  UnregisterGraphicClass(TdxSmartImage::StaticClass());
  UnregisterGraphicClass(TdxPNGImage::StaticClass());
  UnRegisterClass(TdxSmartImage::StaticClass());
  UnRegisterClass(TdxPNGImage::StaticClass());
  Registered = false;
}

bool ImageClassesRegistered() { return Registered; }

void InitDynamicGdiPlusUnit() {
  // The library's pair is added ahead of the classes' pair, because registering the classes asks
  // whether GDI+ is available and loads the encoder identifiers.
  UnitsLoader()->AddUnit(ResetGdiPlusState, UnloadGdiPlus);
  UnitsLoader()->AddUnit(RegisterImageClasses, UnregisterImageClasses);
}

void DoneDynamicGdiPlusUnit() {
  // The classes' finalization first, then the library's.
  UnitsLoader()->RemoveUnit(UnregisterImageClasses);
  UnitsLoader()->RemoveUnit(UnloadGdiPlus);
  FreeUnitsLoader();
}
