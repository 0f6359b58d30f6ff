// The drawing and picture classes of the GDI+ layer loaded by name: TdxGPCanvas (and
// TdxGPGraphics, TdxGPCustomPaintCanvas, TdxGPPaintCanvas, which draw through a back buffer where
// GDI+ cannot draw directly), TdxGPAlphaBlendAttributes, and the picture classes TdxGPImage,
// TdxPNGImage and TdxSmartImage, registered as picture formats when GDI+ is available.
#pragma once

#include <memory>
#include <vector>

#include "drawing/DynamicGdiPlus.h"

TESSOR_ENUM(TdxImageDataFormat, dxImageUnknown, dxImageBitmap, dxImageJpeg, dxImagePng, dxImageTiff, dxImageGif)

class TdxGPImage;

// Keeps one GpGraphics together with a flag for who must free it, so the drawing methods work
// alike on a borrowed and an owned graphics. A descendant may start with no graphics and receive
// one later through SetHandle.
class TdxGPCanvas : public TdxGPBase {
 public:
  // Wraps a graphics someone else owns.
  explicit TdxGPCanvas(GpGraphics* AHandle);
  // A new graphics on the device context (owned).
  explicit TdxGPCanvas(HDC DC);
  ~TdxGPCanvas() override;
  GpGraphics* Handle() const { return FHandle; }
  // GDI+ treats a graphics as busy while its device context is handed out. Pass the same DC back
  // to ReleaseHDC before drawing through this canvas again, or those calls fail.
  HDC GetHDC();
  void ReleaseHDC(HDC DC);
  void Clear(TColor AColor);
  void Draw(TGraphic* AGraphic, const TRect& R, Byte AAlpha = 255);
  void Draw(TGraphic* AGraphic, const TRect& ADestRect, const TRect& ASourceRect, Byte AAlpha = 255);
  void DrawBitmap(TBitmap* ABitmap, const TRect& R, Byte AAlpha = 255);
  // A TColor has no opacity of its own, so outline and fill each take a separate alpha: 255 is
  // opaque, 128 about half, 0 invisible. The other shape methods follow the same scheme.
  void Ellipse(const TRect& R, TColor APenColor, TColor ABrushColor, Integer APenWidth = 1, TPenStyle APenStyle = psSolid,
               Byte APenColorAlpha = 255, Byte ABrushColorAlpha = 255);
  void Line(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor APenColor, Integer APenWidth = 1,
            TPenStyle APenStyle = psSolid, Byte APenColorAlpha = 255);
  void Pie(const TRect& R, Integer AStartAngle, Integer ASweepAngle, TColor APenColor, TColor ABrushColor,
           Integer APenWidth = 1, TPenStyle APenStyle = psSolid, Byte APenColorAlpha = 255, Byte ABrushColorAlpha = 255);
  void Polygon(const std::vector<TPoint>& Points, TColor APenColor, TColor ABrushColor, Integer APenWidth = 1,
               TPenStyle APenStyle = psSolid, Byte APenColorAlpha = 255, Byte ABrushColorAlpha = 255);
  void Polyline(const std::vector<TPoint>& Points, TColor APenColor, Integer APenWidth = 1, TPenStyle APenStyle = psSolid,
                Byte APenColorAlpha = 255);
  void Rectangle(const TRect& R, TColor APenColor, TColor ABrushColor, Integer APenWidth = 1,
                 TPenStyle APenStyle = psSolid, Byte APenColorAlpha = 255, Byte ABrushColorAlpha = 255);
  // Unlike Rectangle, this takes no pen style: the argument after APenWidth is already the pen's
  // alpha. Watch the positions when changing a call from one method to the other.
  void RoundRect(const TRect& R, TColor APenColor, TColor ABrushColor, Integer ARadiusX, Integer ARadiusY,
                 Integer APenWidth = 1, Byte APenColorAlpha = 255, Byte ABrushColorAlpha = 255);
  GpInterpolationMode InterpolationMode();
  void SetInterpolationMode(GpInterpolationMode Value);
  GpSmoothingMode SmoothingMode();
  void SetSmoothingMode(GpSmoothingMode Value);

 protected:
  TdxGPCanvas() = default;
  // Handle and ownership travel together because FOwned describes whatever FHandle holds at the
  // moment. Changing one without the other would free a borrowed graphics or leak an owned one.
  void SetHandle(GpGraphics* AHandle, bool Owned);
  GpGraphics* FHandle = nullptr;
  bool FOwned = false;
};

class TdxGPGraphics : public TdxGPCanvas {
 public:
  using TdxGPCanvas::TdxGPCanvas;

 protected:
  // The using line above does not bring in the default constructor. Without this declaration the
  // compiler would supply a public one, and a graphics object with a null handle could be created
  // directly.
  TdxGPGraphics() = default;
};

// Unlike the plain canvas, an object of this class is created without a graphics; BeginPaint
// supplies one, from a device context or an existing handle, and EndPaint closes the paint.
// SaveState and RestoreState do nothing at this level, so keeping an outer paint's state is left
// to a descendant.
class TdxGPCustomPaintCanvas : public TdxGPGraphics {
 public:
  TdxGPCustomPaintCanvas() = default;
  ~TdxGPCustomPaintCanvas() override;
  void BeginPaint(HDC DC, const TRect& R);
  void BeginPaint(GpGraphics* AHandle);
  void EndPaint();
  // Whether the device needs a back buffer (few colours, a raster printer, a palette device).
  static bool DoubleBufferNeeded(HDC DC);
  bool Buffered() const { return FBuffer != nullptr; }

 protected:
  virtual void SaveState() {}
  virtual void RestoreState() {}
  std::unique_ptr<TBitmap> FBuffer;
  TRect FDrawRect;
  HDC FDrawDC = nullptr;
};

class TdxGPPaintCanvas : public TdxGPCustomPaintCanvas {
 public:
  TdxGPPaintCanvas() = default;
  Integer Depth() const { return FCounter; }

 protected:
  void SaveState() override;
  void RestoreState() override;

 private:
  // Mirrors FHandle, FOwned, FBuffer, FDrawRect and FDrawDC, which together describe one paint. A
  // field added to that set needs a counterpart here, or it would not be kept with the rest.
  // Buffer is a unique_ptr, so a state can be moved but not copied.
  struct TState {
    GpGraphics* Handle;
    bool Owned;
    std::unique_ptr<TBitmap> Buffer;
    TRect DrawRect;
    HDC DC;
  };
  Integer FCounter = 0;
  std::vector<TState> FSavedStates;
};

class TdxGPAlphaBlendAttributes : public TdxGPBase {
 public:
  TdxGPAlphaBlendAttributes();
  ~TdxGPAlphaBlendAttributes() override;
  Byte Alpha() const { return FAlpha; }
  void SetAlpha(Byte Value);
  GpImageAttributes* Handle() const { return FHandle; }
  const ColorMatrix& Matrix() const { return FColorMatrix; }

 private:
  Byte FAlpha = 255;
  ColorMatrix FColorMatrix;
  GpImageAttributes* FHandle = nullptr;
};

// Pixels and file bytes behind an image.
class TdxGPImageData {
 public:
  ~TdxGPImageData();
  // Either source counts as data: an image with file bytes in FData and nothing in FBits is not
  // empty.
  bool Empty() const { return FBits.empty() && !FData; }
  void Clear();
  std::vector<RGBQUAD> FBits;
  HGLOBAL FData = nullptr;
};

class TdxGPImage : public TGraphic {
  TESSOR_CLASS(TdxGPImage, TGraphic)
 public:
  TdxGPImage();
  ~TdxGPImage() override;
  static std::unique_ptr<TdxGPImage> CreateFromBitmap(TBitmap* ABitmap);
  static std::unique_ptr<TdxGPImage> CreateFromBits(Integer AWidth, Integer AHeight, const std::vector<RGBQUAD>& ABits,
                                                    bool AHasAlphaChannel);
  static std::unique_ptr<TdxGPImage> CreateFromStream(TStream* AStream);

  void Assign(TPersistent* ASource) override;
  void AssignFromImage(TdxGPImage* AImage);
  // An RGBQUAD describes one pixel, so 100 by 50 pixels take 5000 entries. The alpha flag is
  // needed because the fourth byte is often zero in bitmaps without alpha, which would read as
  // fully transparent.
  void LoadFromBits(Integer AWidth, Integer AHeight, const std::vector<RGBQUAD>& ABits, bool AHasAlphaChannel);
  // The bytes from the stream's position to its end.
  void LoadFromStream(TStream* AStream) override;
  void LoadFromResource(uintptr_t AInstance, const String& AResName, const String& AResType);
  void SaveToStream(TStream* AStream) override;
  void SaveToStreamByCodec(TStream* AStream, TdxImageDataFormat AImageFormat);
  void LoadFromClipboardFormat(Word AFormat, void* AData, HPALETTE APalette) override;
  void SaveToClipboardFormat(Word& AFormat, void*& AData, HPALETTE& APalette) override;
  std::unique_ptr<TdxGPImage> Clone();
  bool Compare(TdxGPImage* AImage);
  void Clear();
  std::unique_ptr<TBitmap> GetAsBitmap();
  std::vector<RGBQUAD> GetBitmapBits();
  std::unique_ptr<TdxGPImage> MakeComposition(TdxGPImage* AOverlayImage, Byte AOverlayAlpha, Byte ASourceAlpha = 255);
  void Resize(Integer AWidth, Integer AHeight);
  void Scale(Integer M, Integer D);
  void SetBitmap(TBitmap* ABitmap);
  void StretchDraw(HDC DC, const TRect& ADest, Byte AAlpha = 255);
  void StretchDraw(HDC DC, const TRect& ADest, const TRect& ASource, Byte AAlpha = 255);

  // Right and bottom equal the size and so lie just outside the image: 16 by 16 pixels give (0, 0,
  // 16, 16).
  TRect ClientRect() { return TRect(0, 0, Width(), Height()); }
  GpImage* Handle() const { return FHandle; }
  TdxImageDataFormat ImageDataFormat() const { return FImageDataFormat; }
  bool IsAlphaUsed();

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed() override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override;
  Integer GetHeight() const override;
  bool GetTransparent() const override;
  Integer GetWidth() const override;
  // Both size setters are deliberately empty overrides, so setting a width or height through
  // TGraphic leaves the image as it is.
  void SetHeightImpl(Integer) override {}
  void SetWidthImpl(Integer) override {}
  // Virtual so that code in this class can learn the actual picture class. A descendant that does
  // not override it is reported as its parent.
  virtual TClass SameClass() const { return StaticClass(); }

 private:
  void FreeHandle();
  void SetHandle(GpImage* AHandle);
  void CreateHandleFromBits(Integer AWidth, Integer AHeight, const std::vector<RGBQUAD>& ABits, bool AHasAlphaChannel);
  void CreateHandleFromStream(TStream* AStream);
  void CreateHandleFromBitmap(TBitmap* ABitmap);

  GpImage* FHandle = nullptr;
  std::unique_ptr<TdxGPImageData> FImageData;
  TdxImageDataFormat FImageDataFormat = dxImageUnknown;
  bool FIsAlphaUsed = false;
  bool FIsAlphaUsedAssigned = false;
};

class TdxPNGImage : public TdxGPImage {
  TESSOR_CLASS(TdxPNGImage, TdxGPImage)
 public:
  void SaveToStream(TStream* AStream) override;

 protected:
  TClass SameClass() const override { return StaticClass(); }
};

// Differs from TdxGPImage only in its class identity; loading, drawing and saving are all
// inherited.
class TdxSmartImage : public TdxGPImage {
  TESSOR_CLASS(TdxSmartImage, TdxGPImage)

 protected:
  TClass SameClass() const override { return StaticClass(); }
};

TdxGPPaintCanvas* SharedPaintCanvas();
TdxGPAlphaBlendAttributes* SharedAlphaBlendAttributes();
// Draws Source of the image into Dest (the shared alpha attributes below 255).
void DrawImageRects(GpGraphics* Graphics, GpImage* Image, const TRect& Dest, const TRect& Source, Byte Alpha);

// The layer's start: loads GDI+ through the units loader and, when it is available, fills the
// encoder slots and registers the picture classes; its end undoes both.
void RegisterImageClasses();
void UnregisterImageClasses();
void InitDynamicGdiPlusUnit();
void DoneDynamicGdiPlusUnit();
// Whether the picture classes are registered.
bool ImageClassesRegistered();
