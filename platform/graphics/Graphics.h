// The class library's graphics: fonts, pens and brushes as persistent objects, the canvas over
// a device context, and the picture classes (bitmaps, JPEG, PNG, icons, metafiles) with the
// picture-format registry and image lists.
//
// Everything draws through the GDI layer (Gdi.h), so a canvas works the same on a window, a
// memory bitmap, a printer or a recording metafile.
//
// Decoders check their input: damaged or hostile pictures (truncated, absurd or zero sizes, bad
// colour tables) raise EInvalidGraphic and leave the object as it was.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"

class TStream;
class TFiler;

TESSOR_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
TESSOR_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

// The class library's own spelling of the ternary raster operations.
using TCopyMode = Integer;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;

using TFontCharset = Byte;

TESSOR_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
TESSOR_SET(TFontStyles, TFontStyle)
TESSOR_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)
TESSOR_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
TESSOR_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
            pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)
TESSOR_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
            bsDiagCross)
TESSOR_ENUM(TFillStyle, fsSurface, fsBorder)
TESSOR_ENUM(TTransparentMode, tmAuto, tmFixed)
TESSOR_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)
TESSOR_ENUM(TTextFormats, tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis, tfPathEllipsis,
            tfExpandTabs, tfExternalLeading, tfLeft, tfModifyString, tfNoClip, tfNoPrefix, tfRight,
            tfRtlReading, tfSingleLine, tfTop, tfVerticalCenter, tfWordBreak, tfHidePrefix,
            tfNoFullWidthCharBreak, tfPrefixOnly, tfTabStop, tfWordEllipsis)
TESSOR_SET(TTextFormat, TTextFormats)
TESSOR_ENUM(TCanvasStates, csHandleValid, csFontValid, csPenValid, csBrushValid)
TESSOR_SET(TCanvasState, TCanvasStates)

// The type of TColor properties; its values stream as colour names (clRed) where they have one.
PTypeInfo ColorTypeInfo();

// ---- Fonts, pens, brushes ------------------------------------------------------------------

// Base of fonts, pens and brushes: a persistent value that tells its owner when it changes.
class TGraphicsObject : public TPersistent {
  TESSOR_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

class TFont : public TGraphicsObject {
  TESSOR_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  // Points; Size and Height are two views of one value (Height = -Size * PixelsPerInch / 72).
  Integer Size() const;
  void SetSize(Integer Value);
  // Pixels: < 0 the character height, > 0 the cell height.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // Resolution the size is converted with; changing it keeps Size and changes Height.
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  // Tenths of a degree, counter-clockwise.
  Integer Orientation() const { return FOrientation; }
  void SetOrientation(Integer Value);
  // The GDI font (made on first use, remade after a change; owned by the font).
  HFONT Handle();
  // Takes the description of a GDI font (its LOGFONT) as the font's value.
  void SetHandle(HFONT Value);
  LOGFONT LogFont() const;

 private:
  void FreeHandle();
  void HandleChanged();
  String FName;
  Integer FHeight;
  Integer FPixelsPerInch = 96;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  TFontPitch FPitch = fpDefault;
  Integer FOrientation = 0;
  HFONT FHandle = nullptr;
};

class TPen : public TGraphicsObject {
  TESSOR_CLASS(TPen, TGraphicsObject)
 public:
  TPen() = default;
  ~TPen() override;
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  // The mix the canvas draws lines with (SetROP2).
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  HPEN Handle();
  void SetHandle(HPEN Value);

 private:
  void FreeHandle();
  void HandleChanged();
  TColor FColor = clBlack;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
  TPenMode FMode = pmCopy;
  HPEN FHandle = nullptr;
};

class TBitmap;

class TBrush : public TGraphicsObject {
  TESSOR_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush() = default;
  ~TBrush() override;
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned; copied into the brush handle); null for none.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  HBRUSH Handle();
  void SetHandle(HBRUSH Value);

 private:
  void FreeHandle();
  void HandleChanged();
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
  HBRUSH FHandle = nullptr;
  bool FOwnHandle = true;
};

// ---- Canvas --------------------------------------------------------------------------------

class TGraphic;

// Drawing on a device context with a pen, a brush and a font. The objects are selected into the
// DC when a call needs them. A canvas without a DC asks CreateHandle for one; the base canvas
// has none to make and raises EInvalidOperation "Canvas does not allow drawing".
class TCanvas : public TPersistent {
  TESSOR_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle();
  // Takes a DC made elsewhere (not freed by the canvas); null detaches.
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  // The logical bounds of what can be drawn.
  TRect ClipRect();
  TCanvasState State() const { return FState; }

  // A counted lock for drawing from several threads; Unlock without Lock does nothing.
  void Lock();
  void Unlock();
  bool TryLock();
  Integer LockCount() const { return FLockCount; }
  // Deselects the pen, brush and font so the next call selects them again.
  void Refresh();

  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  void PolyBezier(const std::vector<TPoint>& Points);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  // Fills the area around (X, Y): fsSurface the area of Color, fsBorder the area up to Color.
  // Works on the pixels, so only canvases of bitmaps (memory DCs) are filled; other devices
  // raise EInvalidOperation.
  void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);

  void TextOut(Integer X, Integer Y, const String& Text);
  // Text at (X, Y) clipped to R, the background of R filled unless the brush is clear.
  void TextRect(const TRect& R, Integer X, Integer Y, const String& Text);
  // Text laid out in R by the flags; with tfCalcRect R gets the bounds instead.
  void TextRect(TRect& R, String& Text, TTextFormat Format = TTextFormat());
  Integer TextWidth(const String& Text);
  Integer TextHeight(const String& Text);
  TSize TextExtent(const String& Text);
  // TextFlags: ETO_ options added to text output (ETO_RTLREADING ...).
  Integer TextFlags() const { return FTextFlags; }
  void SetTextFlags(Integer Value) { FTextFlags = Value; }

  // A graphic at (X, Y) in its own size, or stretched to R.
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Copies Source's rectangle with CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source's rectangle, drawing the pixels of Color in the brush instead.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

  TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void CreateHandle();
  virtual void Changing();
  virtual void Changed();
  // Makes sure the DC exists and has the wanted objects selected (every call goes through it).
  virtual void RequiredState(TCanvasState ReqState);
  // Detaches from the DC (deselecting the objects first) without freeing it.
  void DeselectHandles();

 private:
  void FontChanged(TObject*);
  void PenChanged(TObject*);
  void BrushChanged(TObject*);
  HDC FHandle = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TCopyMode FCopyMode = cmSrcCopy;
  TCanvasState FState;
  Integer FLockCount = 0;
  Integer FTextFlags = 0;
  HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
};

// ---- Graphics ------------------------------------------------------------------------------

class TGraphic;
using TGraphicClass = TClass;  // a TGraphic descendant

// An abstract picture. The stored form (the "Data" property of the component streams) is what
// WriteData writes; for most classes the raw file bytes.
class TGraphic : public TPersistent {
  TESSOR_CLASS(TGraphic, TPersistent)
 public:
  TGraphic() = default;

  bool Empty() const { return GetEmpty(); }
  Integer Width() const { return GetWidth(); }
  void SetWidth(Integer Value) { SetWidthImpl(Value); }
  Integer Height() const { return GetHeight(); }
  void SetHeight(Integer Value) { SetHeightImpl(Value); }
  bool Transparent() const { return GetTransparent(); }
  void SetTransparent(bool Value) { SetTransparentImpl(Value); }
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName);
  // The clipboard form of a picture class of its own: a clipboard format and its data (a global
  // memory block, a bitmap or a metafile handle). The defaults have none (format 0); the
  // clipboard then takes the picture as a bitmap.
  virtual void LoadFromClipboardFormat(Word, void*, HPALETTE) {}
  virtual void SaveToClipboardFormat(Word& AFormat, void*& AData, HPALETTE& APalette) {
    AFormat = 0;
    AData = nullptr;
    APalette = nullptr;
  }

  TNotifyEvent OnChange;

 protected:
  friend class TCanvas;
  friend class TPicture;
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual bool GetEmpty() const = 0;
  virtual Integer GetWidth() const = 0;
  virtual Integer GetHeight() const = 0;
  virtual void SetWidthImpl(Integer Value) = 0;
  virtual void SetHeightImpl(Integer Value) = 0;
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparentImpl(bool Value);
  virtual void Changed();
  // The stored form; defaults: SaveToStream / LoadFromStream.
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);
  void DefineProperties(TFiler* Filer) override;

  bool FTransparent = false;
  bool FModified = false;
};

// Registered picture formats.
struct TFileFormat {
  String Extension;     // without the dot, lower case
  String Description;
  TGraphicClass GraphicClass;
};
// Registers Extension (with or without the dot; several as "tif;*.gif") for the class; the class
// also becomes known by name for the stored form. For an extension registered more than once
// the latest registration counts (until it is unregistered).
void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass AClass);
void UnregisterGraphicClass(TGraphicClass AClass);
const std::vector<TFileFormat>& GraphicFileFormats();
// nullptr when none is registered.
TGraphicClass GraphicClassForExtension(const String& Extension);
TGraphicClass GraphicClassByName(const String& ClassName);
// The first extension registered for the class ("" when none).
String GraphicExtension(TGraphicClass AClass);
// "All (*.bmp;*.jpg)|*.bmp;*.jpg|Bitmaps (*.bmp)|*.bmp|..." for the classes inheriting AClass.
String GraphicFilter(TGraphicClass AClass);
// A new, empty instance of a graphic class (EInvalidGraphic when it is not one).
std::unique_ptr<TGraphic> CreateGraphic(TGraphicClass AClass);

// A holder of any graphic: loads a file by its extension, streams as class name + data.
class TPicture : public TPersistent {
  TESSOR_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps a copy of Value (null clears).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap: a graphic of another class is replaced by an empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value);
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Chooses the class by the extension: EInvalidGraphic "پسوند پروندهٔ تصویر شناخته نیست: .x".
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  TNotifyEvent OnChange;

 protected:
  void DefineProperties(TFiler* Filer) override;
  void AssignTo(TPersistent* Dest) override;
  virtual void Changed(TObject* Sender);

 private:
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);
  void Adopt(std::unique_ptr<TGraphic> G);
  std::unique_ptr<TGraphic> FGraphic;
};

// ---- Bitmaps -------------------------------------------------------------------------------

// A bitmap of any size and pixel format. The pixels live in a GDI bitmap (32 bits a pixel);
// formats below 24 bits hold colours of their palette (at most 2^bits of them), pf32bit keeps
// an alpha channel. Streams hold BMP files (1, 4, 8, 24 and 32 bits; RLE8 and RLE4 read).
class TBitmap : public TGraphic {
  TESSOR_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight);
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  void SetSize(Integer AWidth, Integer AHeight);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // Converts the pixels: pf1bit to black and white, pf4bit/pf8bit to at most 16/256 colours.
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value);
  // The colours of a format below 24 bits (empty otherwise).
  const std::vector<RGBQUAD>& Palette() const { return FPalette; }
  // The colours as a GDI palette (owned by the bitmap, valid until the colours change or the
  // bitmap goes); null for formats without colours.
  HPALETTE PaletteHandle();
  // Whether pf32bit pixels carry alpha (drawn blended).
  bool AlphaFormat() const { return FAlpha; }
  void SetAlphaFormat(bool Value);

  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  // tmAuto: the colour of the bottom-left pixel; setting it switches to tmFixed.
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);

  // A canvas drawing on the bitmap (owned by the bitmap).
  TCanvas* Canvas();
  HBITMAP Handle();
  // Takes ownership of a GDI bitmap as the pixels.
  void SetHandle(HBITMAP Value);
  // Hands the GDI bitmap over to the caller; the bitmap keeps a copy.
  HBITMAP ReleaseHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Row Row (0 the top) in the pixel format's layout: pf32bit BGRA, pf24bit BGR, pf15bit and
  // pf16bit 16-bit words, pf8bit/pf4bit/pf1bit palette indexes packed from the high bits.
  // Writes through it show on the next use of the bitmap. ERangeError "Scan line index out of
  // range" outside the bitmap.
  void* ScanLine(Integer Row);

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // A BITMAP resource (resources/bitmap/<name>.bmp) or, failing that, RCDATA.
  void LoadFromResourceName(const String& ResName);
  void FreeImage() {}
  void Dormant() {}

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override;
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void SetWidthImpl(Integer Value) override;
  void SetHeightImpl(Integer Value) override;
  void SetTransparentImpl(bool Value) override;
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;
  void Changed() override;

 private:
  friend class TBitmapCanvas;
  friend struct TBitmapAccess;  // the pixels, for platform code (graphics/internal/BitmapPixels.h)
  void FlushScan();
  void DetachCanvas();
  HBITMAP FHandle = nullptr;
  Integer FWidth = 0, FHeight = 0;
  std::unique_ptr<TCanvas> FCanvas;
  TPixelFormat FPixelFormat = pfDevice;
  std::vector<RGBQUAD> FPalette;
  HPALETTE FPaletteHandle = nullptr;
  std::vector<RGBQUAD> FPaletteHandleOf;  // the colours FPaletteHandle was made from
  bool FAlpha = false;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  std::vector<Byte> FScan;  // ScanLine buffer for formats below 32 bits
  bool FScanOut = false;    // FScan handed out: copy it back before the pixels are used
  bool FScan32 = false;     // a pf32bit row was handed out
};

// Pixel limit of every decoder: larger pictures are refused before anything is allocated.
constexpr Int64 MaxGraphicPixels = Int64(1) << 26;
constexpr Integer MaxGraphicSide = 32767;
// EInvalidGraphic unless 0 < Width, Height within the limits.
void CheckGraphicSize(Int64 Width, Int64 Height, const char16_t* What);

// ---- JPEG ----------------------------------------------------------------------------------

TESSOR_ENUM(TJPEGScale, jsFullSize, jsHalf, jsQuarter, jsEighth)
TESSOR_ENUM(TJPEGPerformance, jpBestQuality, jpBestSpeed)
TESSOR_ENUM(TJPEGPixelFormat, jf24Bit, jf8Bit)
using TJPEGQualityRange = Integer;  // 1..100

// A JPEG picture: the compressed bytes, decoded to a bitmap on demand and compressed again from
// the bitmap after an Assign.
class TJPEGImage : public TGraphic {
  TESSOR_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  void Assign(TPersistent* Source) override;

  TJPEGQualityRange CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(TJPEGQualityRange Value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale Value);
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance Value);
  bool ProgressiveEncoding() const { return FProgressive; }
  void SetProgressiveEncoding(bool Value) { FProgressive = Value; }
  bool ProgressiveDisplay() const { return FProgressiveDisplay; }
  void SetProgressiveDisplay(bool Value) { FProgressiveDisplay = Value; }
  bool Smoothing() const { return FSmoothing; }
  void SetSmoothing(bool Value) { FSmoothing = Value; }
  TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat Value);

  // Compresses the bitmap (after an Assign) into the JPEG bytes now.
  void Compress();
  // Decodes the bytes into the bitmap now.
  void DIBNeeded();
  // The decoded picture (owned by the image).
  TBitmap* Bitmap();

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override;
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void SetWidthImpl(Integer) override {}
  void SetHeightImpl(Integer) override {}
  void AssignTo(TPersistent* Dest) override;
  // The stored form: a 32-bit length, then the JPEG bytes.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  void FreeBitmap();
  std::vector<Byte> FData;
  std::unique_ptr<TBitmap> FBitmap;
  Integer FWidth = 0, FHeight = 0;  // of the JPEG data (full size)
  TJPEGQualityRange FQuality = 90;
  bool FGrayscale = false;
  TJPEGScale FScale = jsFullSize;
  TJPEGPerformance FPerformance = jpBestQuality;
  bool FProgressive = false;
  bool FProgressiveDisplay = false;
  bool FSmoothing = true;
  TJPEGPixelFormat FPixelFormat = jf24Bit;
};

// ---- PNG -----------------------------------------------------------------------------------

// A PNG picture: greyscale, palette, RGB and RGBA with tRNS, 8 and 16 bits read; written as RGB
// (with a tRNS key for the transparent colour) or RGBA.
class TPngImage : public TGraphic {
  TESSOR_CLASS(TPngImage, TGraphic)
 public:
  TPngImage();
  ~TPngImage() override;
  void Assign(TPersistent* Source) override;

  // The pixels (owned by the image); drawing on its canvas changes the picture.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TCanvas* Canvas() { return FBitmap->Canvas(); }
  bool HasAlpha() const;
  // clNone when there is no transparent colour; written as a tRNS key for RGB pictures.
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value);
  void SetSize(Integer AWidth, Integer AHeight);

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override;
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void SetWidthImpl(Integer Value) override;
  void SetHeightImpl(Integer Value) override;
  void AssignTo(TPersistent* Dest) override;

 private:
  std::unique_ptr<TBitmap> FBitmap;
  TColor FTransparentColor = clNone;
};

// ---- Icons ---------------------------------------------------------------------------------

// An icon file (.ico): the largest image is used; PNG and DIB entries with their AND masks.
class TIcon : public TGraphic {
  TESSOR_CLASS(TIcon, TGraphic)
 public:
  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // The picture as a 32-bit bitmap with alpha (owned by the icon; null when empty).
  TBitmap* Bitmap() const { return FBitmap.get(); }
  // The icon as an HICON (owned by the icon, valid until its picture changes; null when empty).
  HICON Handle();

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return !FBitmap; }
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void SetWidthImpl(Integer) override {}
  void SetHeightImpl(Integer) override {}
  bool GetTransparent() const override { return true; }

 private:
  void FreeHandle();
  std::vector<Byte> FData;
  std::unique_ptr<TBitmap> FBitmap;
  HICON FHandle = nullptr;
};

// ---- Metafiles -----------------------------------------------------------------------------

// A recorded drawing, replayed by Draw. Streams hold an EMF file when Enhanced is on, else a
// placeable WMF file; both load back, as does the GDI layer's own metafile form. Loading an EMF
// or WMF file sets Enhanced to its form; another program's file is then saved as it came.
class TMetafile : public TGraphic {
  TESSOR_CLASS(TMetafile, TGraphic)
 public:
  TMetafile();
  ~TMetafile() override;
  void Assign(TPersistent* Source) override;
  void Clear();

  // The frame in 0.01 mm; Width/Height in pixels at the reference resolution.
  Integer MMWidth() const;
  void SetMMWidth(Integer Value);
  Integer MMHeight() const;
  void SetMMHeight(Integer Value);
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool Value) { FEnhanced = Value; }
  const String& Description() const { return FDescription; }
  const String& CreatedBy() const { return FCreatedBy; }
  HENHMETAFILE Handle() const { return FHandle; }
  // Takes ownership of the metafile (null clears).
  void SetHandle(HENHMETAFILE Value);
  // Hands the metafile over to the caller; the picture becomes empty.
  HENHMETAFILE ReleaseHandle();

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FHandle == nullptr; }
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void SetWidthImpl(Integer Value) override;
  void SetHeightImpl(Integer Value) override;
  bool GetTransparent() const override { return true; }

 private:
  friend class TMetafileCanvas;
  HENHMETAFILE FHandle = nullptr;
  Integer FWidth = 0, FHeight = 0;  // pixels at FDpi
  Integer FDpi = 96;
  bool FEnhanced = true;
  String FDescription, FCreatedBy;
};

// A canvas recording into a metafile; the recording becomes the metafile's picture when the
// canvas is freed. ReferenceDevice 0 means the screen.
class TMetafileCanvas : public TCanvas {
  TESSOR_CLASS(TMetafileCanvas, TCanvas)
 public:
  TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice);
  TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy,
                  const String& Description);
  ~TMetafileCanvas() override;

 private:
  TMetafile* FMetafile;
  HDC FRecordDC = nullptr;
};

// ---- Image lists ---------------------------------------------------------------------------

TESSOR_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)
TESSOR_ENUM(TImageType, itImage, itMask)

// Pictures of one size, drawn by index. Added bitmaps wider than the list are cut into several
// images.
class TCustomImageList;
using HIMAGELIST = TCustomImageList*;

class TCustomImageList : public TComponent {
  TESSOR_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(Integer AWidth, Integer AHeight);
  ~TCustomImageList() override;
  void Assign(TPersistent* Source) override;
  // Descriptions keep the images as "Bitmap": a PNG of the images side by side, with their
  // transparency.
  void DefineProperties(TFiler* Filer) override;

  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);   // clears the list when it changes
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer Count() const;
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value) { FDrawingStyle = Value; }

  // Adds Image (and its mask: white pixels transparent; may be null). Returns the index of the
  // first image added, -1 for an empty bitmap.
  Integer Add(TBitmap* Image, TBitmap* Mask);
  // Adds Image with the pixels of MaskColor transparent (clDefault: the bottom-left pixel's).
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  Integer AddIcon(TIcon* Image);
  void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
  void Delete(Integer Index);  // -1 deletes all
  void Clear();
  // Draws image Index at (X, Y); disabled images are drawn greyed. Out-of-range indexes draw
  // nothing.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  // The image on the list's background colour (BkColor, clWhite when clNone) in a 24-bit bitmap.
  bool GetBitmap(Integer Index, TBitmap* Image);
  // Loads a strip of images from a BITMAP/RCDATA resource, MaskColor as in AddMasked.
  bool GetResource(const String& Name, Integer AWidth, TColor MaskColor);

  TNotifyEvent OnChange;
  // The list as an image list handle for the ImageList_ calls.
  HIMAGELIST Handle() { return this; }

 protected:
  virtual void Change();

 private:
  struct TImages;
  Integer FWidth = 16, FHeight = 16;
  bool FMasked = true;
  TColor FBkColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  std::unique_ptr<TImages> FImages;
};

class TImageList : public TCustomImageList {
  TESSOR_CLASS(TImageList, TCustomImageList)
 public:
  using TCustomImageList::TCustomImageList;
};

// The image list calls over a list's handle. ILD_NORMAL draws on the list's background colour
// (transparently when it is clNone), ILD_TRANSPARENT always transparently.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
BOOL ImageList_GetIconSize(HIMAGELIST List, Integer* cx, Integer* cy);
BOOL ImageList_Draw(HIMAGELIST List, Integer Index, HDC DC, Integer X, Integer Y, UINT Style);

// ---- DIBs of bitmaps -----------------------------------------------------------------------

// Sizes of the DIB GetDIB makes of Bitmap: the header with its colour table, and the pixels.
// Monochrome bitmaps give 1 bit a pixel, bitmaps with alpha 32, others 24. Both 0 for an
// invalid bitmap or one whose size a Cardinal cannot hold.
void GetDIBSizes(HBITMAP Bitmap, Cardinal& InfoHeaderSize, Cardinal& ImageSize);
// Fills BitmapInfo and Bits (bottom-up rows) in the sizes GetDIBSizes gives. Palette is not
// used (every device is true-colour). False for an invalid bitmap.
bool GetDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits);
// A BITMAP resource of the program (Instance is not used); null when there is none. The
// caller deletes the bitmap.
HBITMAP LoadBitmap(const void* Instance, const Char* Name);

// ---- Unit ----------------------------------------------------------------------------------

// Registers the graphics classes by name, their published properties and the picture formats
// (bmp, dib, jpg, jpeg, png, ico, emf, wmf). Calling it again is harmless.
void InitGraphicsUnit();
void DoneGraphicsUnit();
