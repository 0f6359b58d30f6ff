// Thin wrapper classes over the GDI+ flat API: TGdiplusBase, TGPGraphics, TGPPen, TGPBrush and
// its kinds (TGPSolidBrush, TGPHatchBrush, TGPTextureBrush, TGPLinearGradientBrush,
// TGPPathGradientBrush), TGPGraphicsPath, TGPRegion, TGPFontFamily, TGPFont, TGPFontCollection,
// TGPStringFormat, TGPMatrix, TGPImage, TGPBitmap and TGPImageAttributes.
//
// Each wrapper owns one native object and forwards every call to one flat function; a failed
// call leaves its status in lastResult (lastError for the string format) until GetLastStatus
// reads it. Nothing raises, except that a wrapper cannot be allocated at all when GDI+ cannot be
// started (EOutOfMemory).
#pragma once

#include <memory>

#include "drawing/GdiPlusHelpers.h"
#include "platform/graphics/Graphics.h"

class TFont;

// ifUndefined is zero, so a value-initialised format reads as undefined. GDI+ itself names raw
// formats by GUID, so its answer has to be translated into these values.
enum TGPImageFormat { ifUndefined, ifMemoryBMP, ifBMP, ifEMF, ifWMF, ifJPEG, ifPNG, ifGIF, ifTIFF, ifEXIF, ifIcon };
TESSOR_ENUM(TAdvGradientType, gtSolid, gtRadial, gtVertical, gtHorizontal, gtForwardDiagonal, gtBackwardDiagonal,
            gtAngle, gtHatch, gtPath, gtTexture, gtNone)

using Unit_ = GpUnit;
using FillMode = GpFillMode;
using HatchStyle = GpHatchStyle;
using DashStyle = GpDashStyle;
using WrapMode = GpWrapMode;
using LinearGradientMode = GpLinearGradientMode;
using CombineMode = GpCombineMode;
using MatrixOrder = GpMatrixOrder;
using TextRenderingHint = GpTextRenderingHint;
using StringAlignment = GpStringAlignment;
using StringTrimming = GpStringTrimming;
using SmoothingMode = GpSmoothingMode;
using CompositingQuality = GpCompositingQuality;
using FlushIntention = GpFlushIntention;
using RotateFlipType = GpRotateFlipType;
using ColorAdjustType = GpColorAdjustType;
using ColorMatrixFlags = GpColorMatrixFlags;
using ColorChannelFlags = GpColorChannelFlags;

// Wrapper objects live in GDI+'s memory: allocating one starts GDI+ when nobody has yet.
class TGdiplusBase {
 public:
  // Derived wrappers inherit this, so a plain new passes here before the constructor runs. A
  // wrapper on the stack or held as a member does not, and neither does an array made with new[]:
  // for those nothing here starts GDI+. Declaring it also hides the global placement forms of new.
  static void* operator new(size_t Size);
  // Memory from the operator new above must come back through here; a std::unique_ptr with its
  // default deleter finds this operator too.
  static void operator delete(void* Ptr);
  // Virtual, because wrappers are handed out by base pointer (TGPPen::GetBrush returns a
  // TGPBrush*), and deleting one must run the destructor of its real class.
  virtual ~TGdiplusBase() = default;

 protected:
  TGdiplusBase() = default;
  // Copying is off for the derived wrappers as well: a copy would hold the same native pointer,
  // and both destructors would release it. Declaring it also leaves the classes without a move, so
  // pass them by pointer.
  TGdiplusBase(const TGdiplusBase&) = delete;
  TGdiplusBase& operator=(const TGdiplusBase&) = delete;
};

// Needed because the signatures below refer to classes defined further down; TGPRegion already
// takes a TGPGraphicsPath*.
class TGPImage;
class TGPBrush;
class TGPPen;
class TGPGraphicsPath;
class TGPRegion;
class TGPFont;
class TGPFontFamily;
class TGPFontCollection;
class TGPStringFormat;
class TGPMatrix;
class TGPImageAttributes;

class TGPRegion : public TGdiplusBase {
 public:
  // A constructor has no return value for a status, so a failed creation shows only in lastResult;
  // ask GetLastStatus before relying on the region.
  explicit TGPRegion(const TGPRectF& Rect);
  explicit TGPRegion(TGPGraphicsPath* Path);
  ~TGPRegion() override;
  // Changes this region in place and leaves Path as it is.
  Status Exclude(TGPGraphicsPath* Path);
  Status Union(TGPRegion* Region);
  Status GetLastStatus();
  // Open so that other wrappers can pass the handle to flat functions. It stays this object's: do
  // not delete it elsewhere or keep it longer than the wrapper.
  GpRegion* nativeRegion = nullptr;
  // Holds a failure, not the outcome of the latest call: a success that follows does not wipe it,
  // so after a run of calls one look is enough to learn that something failed.
  Status lastResult = Ok;

 protected:
  Status SetStatus(Status S);
};

class TGPFontCollection : public TGdiplusBase {
 public:
  TGPFontCollection() = default;
  // Starts null, and this class declares no destructor to release it, so whoever stores a handle
  // here stays responsible for it.
  GpFontCollection* nativeFontCollection = nullptr;
  Status lastResult = Ok;
};

class TGPFontFamily : public TGdiplusBase {
 public:
  // With a null FontCollection the name is looked up among the installed fonts. A name GDI+ cannot
  // find is reported as a status, not replaced by another family.
  TGPFontFamily(const String& Name, TGPFontCollection* FontCollection = nullptr);
  ~TGPFontFamily() override;
  // Shared families, made on first use and never freed (callers must not free them).
  static TGPFontFamily* GenericSansSerif();
  // One object serves all callers, so its lastResult is shared as well: a status read by one
  // caller is gone for the next.
  static TGPFontFamily* GenericSerif();
  static TGPFontFamily* GenericMonospace();
  Status GetLastStatus();
  GpFontFamily* nativeFamily = nullptr;
  Status lastResult = Ok;

 protected:
  // Wraps a handle that already exists, which lets the class make families without a name to look
  // up.
  TGPFontFamily(GpFontFamily* NativeOrig, Status S);
};

class TGPFont : public TGdiplusBase {
 public:
  // EmSize is counted in Unit: 12 in UnitPoint is 16 pixels at 96 dpi, while 12 in UnitPixel stays
  // 12. Style is a set of bits, so bold (1) and italic (2) together are 3.
  TGPFont(TGPFontFamily* Family, REAL EmSize, Integer Style = FontStyleRegular, Unit_ Unit = UnitPoint);
  // A family of that name; when the font cannot be made on it, the generic sans-serif family.
  TGPFont(const String& FamilyName, REAL EmSize, Integer Style = FontStyleRegular, Unit_ Unit = UnitPoint,
          TGPFontCollection* FontCollection = nullptr);
  ~TGPFont() override;
  Status GetLastStatus();
  GpFont* nativeFont = nullptr;
  Status lastResult = Ok;

 protected:
  TGPFont(GpFont* Font, Status S);
};

class TGPStringFormat : public TGdiplusBase {
 public:
  // FormatFlags is a bit set and 0 sets none of them; Language 0 is the neutral language.
  explicit TGPStringFormat(Integer FormatFlags = 0, Word Language = 0);
  // Takes its settings from Format but owns a separate native object, so later changes to one do
  // not reach the other. This stands in for the copy constructor, which is deleted.
  explicit TGPStringFormat(TGPStringFormat* Format);
  ~TGPStringFormat() override;
  // Works along the reading direction: near is left for left-to-right text and right when the
  // right-to-left flag is set.
  Status SetAlignment(StringAlignment Align);
  StringAlignment GetAlignment();
  // Works across the lines, so with horizontal text this is the vertical placement in the layout
  // rectangle.
  Status SetLineAlignment(StringAlignment Align);
  StringAlignment GetLineAlignment();
  Status SetTrimming(StringTrimming Trimming);
  StringTrimming GetTrimming();
  // Replaces the whole set. To add one flag, combine it with what GetFormatFlags returns, or the
  // others are lost.
  Status SetFormatFlags(Integer Flags);
  Integer GetFormatFlags();
  // Decides what happens to an ampersand: 0 draws it as a character, 1 drops it and underlines the
  // letter after it, 2 drops it without the underline.
  Status SetHotkeyPrefix(Integer Prefix);
  Integer GetHotkeyPrefix();
  Status GetLastStatus();
  GpStringFormat* nativeFormat = nullptr;
  Status lastError = Ok;

 protected:
  TGPStringFormat(GpStringFormat* Cloned, Status S);
  Status SetStatus(Status S);
};

class TGPMatrix : public TGdiplusBase {
 public:
  TGPMatrix();
  // A point maps to x * M11 + y * M21 + Dx and x * M12 + y * M22 + Dy. With (2, 0, 0, 3, 10, 20)
  // the point (1, 1) becomes (12, 23).
  TGPMatrix(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy);
  // DstPlg must point to three points: where the upper-left, upper-right and lower-left corners of
  // Rect land. The fourth corner follows from them.
  TGPMatrix(const TGPRectF& Rect, const TGPPointF* DstPlg);
  TGPMatrix(const TGPRect& Rect, const TGPPoint* DstPlg);
  ~TGPMatrix() override;
  // Nothing (null) when the clone fails or this matrix already holds a failure.
  TGPMatrix* Clone();
  // M needs room for six values, filled in the order M11, M12, M21, M22, Dx, Dy; a plain pointer
  // cannot tell its length, so the caller must see to it.
  Status GetElements(REAL* M);
  Status SetElements(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy);
  REAL OffsetX();
  REAL OffsetY();
  Status Reset();
  Status Multiply(TGPMatrix* Matrix, MatrixOrder Order = MatrixOrderPrepend);
  // Order decides the result. On a matrix that scales by 2, moving by 10 with Prepend happens
  // before the scaling, so x = 1 gives (1 + 10) * 2 = 22; with Append it comes after and gives 1 *
  // 2 + 10 = 12.
  Status Translate(REAL OffsetX, REAL OffsetY, MatrixOrder Order = MatrixOrderPrepend);
  Status Scale(REAL ScaleX, REAL ScaleY, MatrixOrder Order = MatrixOrderPrepend);
  // Angle is in degrees, and positive turns clockwise where y grows downwards.
  Status Rotate(REAL Angle, MatrixOrder Order = MatrixOrderPrepend);
  // Amounts to moving Center to the origin, rotating and moving back, so Center itself stays where
  // it is.
  Status RotateAt(REAL Angle, const TGPPointF& Center, MatrixOrder Order = MatrixOrderPrepend);
  Status Shear(REAL ShearX, REAL ShearY, MatrixOrder Order = MatrixOrderPrepend);
  // Works only when M11 * M22 - M12 * M21 is not zero; a matrix scaled by 0 along one axis has no
  // inverse. IsInvertible tells beforehand.
  Status Invert();
  // Overwrites the points in place, so keep a copy if the originals are still needed. Count must
  // not exceed the array; the default of 1 suits the address of a single point.
  Status TransformPoints(TGPPointF* Pts, Integer Count = 1);
  Status TransformPoints(TGPPoint* Pts, Integer Count = 1);
  // Leaves out the translation, as fits distances and directions: under a pure move a vector comes
  // back unchanged.
  Status TransformVectors(TGPPointF* Pts, Integer Count = 1);
  Status TransformVectors(TGPPoint* Pts, Integer Count = 1);
  // A BOOL has no room for a status, so a failed call has to be looked for with GetLastStatus.
  BOOL IsInvertible();
  BOOL IsIdentity();
  Status GetLastStatus();
  GpMatrix* nativeMatrix = nullptr;
  Status lastResult = Ok;

 protected:
  explicit TGPMatrix(GpMatrix* Native);
  Status SetStatus(Status S);
};

// Colour settings for drawing images, passed to TGPGraphics::DrawImage or a TGPTextureBrush. They
// are kept per ColorAdjustType; those under the default type apply to the kinds that have no
// settings of their own.
class TGPImageAttributes : public TGdiplusBase {
 public:
  TGPImageAttributes();
  ~TGPImageAttributes() override;
  TGPImageAttributes* Clone();
  // Puts an identity matrix in place for this type, whereas Reset drops the type's colour
  // settings, so that the default ones apply again.
  Status SetToIdentity(ColorAdjustType Type = ColorAdjustTypeDefault);
  Status Reset(ColorAdjustType Type = ColorAdjustTypeDefault);
  // The 5 by 5 matrix multiplies the row (red, green, blue, alpha, 1) with channels scaled to
  // 0..1. An identity matrix with 0.5 in the alpha diagonal turns an alpha of 200 into 100.
  Status SetColorMatrix(const ColorMatrix& Matrix, ColorMatrixFlags Mode = ColorMatrixFlagsDefault,
                        ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType Type = ColorAdjustTypeDefault);
  // GrayMatrix is meant for pixels with equal red, green and blue, and matters only when Mode asks
  // for separate treatment of greys; the default mode uses Matrix for them too.
  Status SetColorMatrices(const ColorMatrix& Matrix, const ColorMatrix& GrayMatrix,
                          ColorMatrixFlags Mode = ColorMatrixFlagsDefault, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearColorMatrices(ColorAdjustType Type = ColorAdjustTypeDefault);
  // Threshold is a fraction of the full channel: 0.2 puts the cut at 51, and each channel becomes
  // either 0 or 255.
  Status SetThreshold(REAL Threshold, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearThreshold(ColorAdjustType Type = ColorAdjustTypeDefault);
  Status SetGamma(REAL Gamma, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearGamma(ColorAdjustType Type = ColorAdjustTypeDefault);
  // Suspends the colour adjustment for this type without losing its settings; ClearNoOp brings
  // them back into force.
  Status SetNoOp(ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearNoOp(ColorAdjustType Type = ColorAdjustTypeDefault);
  // Makes a colour transparent when each of its components lies between the same components of
  // ColorLow and ColorHigh, so the low value must not exceed the high one in any channel.
  Status SetColorKey(ARGB ColorLow, ARGB ColorHigh, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearColorKey(ColorAdjustType Type = ColorAdjustTypeDefault);
  Status SetOutputChannel(ColorChannelFlags ChannelFlags, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearOutputChannel(ColorAdjustType Type = ColorAdjustTypeDefault);
  Status SetOutputChannelColorProfile(const String& ColorProfileFilename, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearOutputChannelColorProfile(ColorAdjustType Type = ColorAdjustTypeDefault);
  // MapSize counts entries, not bytes. An entry replaces one exact colour, alpha included; near
  // shades stay.
  Status SetRemapTable(UINT MapSize, const ColorMap* Map, ColorAdjustType Type = ColorAdjustTypeDefault);
  Status ClearRemapTable(ColorAdjustType Type = ColorAdjustTypeDefault);
  Status SetBrushRemapTable(UINT MapSize, const ColorMap* Map);
  Status ClearBrushRemapTable();
  // Color fills what lies outside the image and matters only for WrapModeClamp; the default is
  // opaque black.
  Status SetWrapMode(WrapMode Wrap, ARGB Color = 0xFF000000, BOOL Clamp = false);
  // Rewrites the entries of Palette in place.
  Status GetAdjustedPalette(ColorPalette* Palette, ColorAdjustType Type);
  Status GetLastStatus();
  GpImageAttributes* nativeImageAttr = nullptr;
  Status lastResult = Ok;

 protected:
  TGPImageAttributes(GpImageAttributes* Native, Status S);
  Status SetStatus(Status S);
};

class TGPImage : public TGdiplusBase {
 public:
  // GDI+ keeps the file open for as long as the image lives, so the file cannot be overwritten or
  // deleted until the wrapper is gone.
  TGPImage(const String& FileName, bool UseEmbeddedColorManagement = false);
  // GDI+ may read the pixels later than this call, so the stream's data must stay available for
  // the life of the image.
  TGPImage(IStream* Stream, bool UseEmbeddedColorManagement = false);
  // Takes over NativeImage, so the caller must not dispose of it as well.
  TGPImage(GpImage* NativeImage, Status S);
  ~TGPImage() override;
  UINT GetWidth();
  UINT GetHeight();
  TGPImageFormat GetFormat();
  // GDI+ holds the bits per pixel in bits 8 to 15 of the format: PixelFormat32bppARGB is 0x26200A,
  // which gives 0x20, or 32.
  GpPixelFormat GetPixelFormat();
  Integer GetPixelDepth();
  bool HasPalette();
  bool HasAlphaChannel();
  // The result is a separate image for the caller to delete. GDI+ may use a thumbnail stored in
  // the file, so a large size can look coarse; draw the image scaled when quality counts.
  TGPImage* GetThumbnailImage(UINT ThumbWidth, UINT ThumbHeight, GetThumbnailImageAbort Callback = nullptr,
                              void* CallbackData = nullptr);
  // ClsidEncoder is the class id of an installed encoder, not the GUID of the image format. Saving
  // onto the file the image was loaded from fails while GDI+ holds it open.
  Status Save(const String& FileName, const CLSID& ClsidEncoder, const EncoderParameters* EncoderParams = nullptr);
  Status Save(IStream* Stream, const CLSID& ClsidEncoder, const EncoderParameters* EncoderParams = nullptr);
  // Adds a frame to the target of an earlier Save on this image, which must have been started with
  // the multi-frame encoder parameter.
  Status SaveAdd(TGPImage* NewImage, const EncoderParameters* EncoderParams);
  // Changes the image itself; a quarter turn swaps width and height, so read sizes again
  // afterwards.
  Status RotateFlip(RotateFlipType Type);
  Status GetLastStatus();
  GpImage* nativeImage = nullptr;
  Status lastResult = Ok;
  Status loadStatus = Ok;

 protected:
  // Leaves nativeImage null for a derived class to fill.
  TGPImage() = default;
  Status SetStatus(Status S);
};

// Adds no handle or destructor of its own: the native bitmap sits in the inherited nativeImage and
// is released by TGPImage.
class TGPBitmap : public TGPImage {
 public:
  TGPBitmap(IStream* Stream, bool UseEmbeddedColorManagement = false);
  TGPBitmap(Integer Width, Integer Height, GpPixelFormat Format = PixelFormat32bppARGB);
  explicit TGPBitmap(GpBitmap* NativeBitmap);
  static TGPBitmap* FromStream(IStream* Stream, bool UseEmbeddedColorManagement = false);
  // ARGB keeps alpha in the top byte and blue in the lowest, so 0x80FF0000 is half-transparent
  // red. A COLORREF has red lowest, so the two cannot be exchanged without reordering.
  Status GetPixel(Integer X, Integer Y, ARGB& Color);
  Status SetPixel(Integer X, Integer Y, ARGB Color);
  // HbmReturn is a new GDI bitmap that the caller must free with DeleteObject. ColorBackground
  // shows through where the image is transparent.
  Status GetHBITMAP(ARGB ColorBackground, HBITMAP& HbmReturn);
};

class TGPBrush : public TGdiplusBase {
 public:
  // No brush: lastResult NotImplemented.
  TGPBrush();
  ~TGPBrush() override;
  Status GetLastStatus();
  GpBrush* nativeBrush = nullptr;
  Status lastResult = Ok;

 protected:
  TGPBrush(GpBrush* NativeBrush, Status S);
  Status SetStatus(Status S);
  // GetBrush fills empty brushes from outside their class, and the protected members of TGPBrush
  // would be closed to it otherwise.
  friend class TGPPen;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(ARGB Color);
  TGPSolidBrush() : TGPBrush(nullptr, Ok) {}  // empty, filled by TGPPen::GetBrush
};

class TGPHatchBrush : public TGPBrush {
 public:
  TGPHatchBrush(HatchStyle Style, ARGB ForeColor, ARGB BackColor = 0xFF000000);
  // Names the base constructor with Ok on purpose: the default one would start this brush with
  // NotImplemented.
  TGPHatchBrush() : TGPBrush(nullptr, Ok) {}
  HatchStyle GetHatchStyle();
  Status GetForegroundColor(ARGB& Color);
  Status GetBackgroundColor(ARGB& Color);
};

class TGPTextureBrush : public TGPBrush {
 public:
  TGPTextureBrush(TGPImage* Image, WrapMode Wrap = WrapModeTile);
  // Despite its name, DstRect picks the part of Image that is tiled, not a place on the target. It
  // must lie within the image, or GDI+ refuses to make the brush.
  TGPTextureBrush(TGPImage* Image, WrapMode Wrap, const TGPRectF& DstRect);
  TGPTextureBrush(TGPImage* Image, WrapMode Wrap, REAL DstX, REAL DstY, REAL DstWidth, REAL DstHeight);
  TGPTextureBrush(TGPImage* Image, WrapMode Wrap, const TGPRect& DstRect);
  TGPTextureBrush(TGPImage* Image, WrapMode Wrap, Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight);
  TGPTextureBrush(TGPImage* Image, const TGPRectF& DstRect, TGPImageAttributes* ImageAttributes = nullptr);
  TGPTextureBrush(TGPImage* Image, const TGPRect& DstRect, TGPImageAttributes* ImageAttributes = nullptr);
  TGPTextureBrush() : TGPBrush(nullptr, Ok) {}
  // Tiles start at the world origin, not at the corner of the filled shape; TranslateTransform to
  // that corner lines them up, and this undoes it.
  Status ResetTransform();
  Status TranslateTransform(REAL Dx, REAL Dy, MatrixOrder Order = MatrixOrderPrepend);
  Status ScaleTransform(REAL Sx, REAL Sy, MatrixOrder Order = MatrixOrderPrepend);
  Status RotateTransform(REAL Angle, MatrixOrder Order = MatrixOrderPrepend);
  Status SetWrapMode(WrapMode Wrap);
  WrapMode GetWrapMode();
  // A new image (the caller's); null when none results.
  TGPImage* GetImage();
};

class TGPLinearGradientBrush : public TGPBrush {
 public:
  TGPLinearGradientBrush(const TGPPointF& Point1, const TGPPointF& Point2, ARGB Color1, ARGB Color2);
  TGPLinearGradientBrush(const TGPPoint& Point1, const TGPPoint& Point2, ARGB Color1, ARGB Color2);
  // A Rect without width or height makes the creation fail, so test for empty areas first. Beyond
  // Rect the gradient repeats.
  TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2, LinearGradientMode Mode);
  TGPLinearGradientBrush(const TGPRect& Rect, ARGB Color1, ARGB Color2, LinearGradientMode Mode);
  // Angle is in degrees, clockwise from the x axis. IsAngleScalable lets the angle follow the
  // proportions of Rect.
  TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2, REAL Angle, BOOL IsAngleScalable = false);
  TGPLinearGradientBrush(const TGPRect& Rect, ARGB Color1, ARGB Color2, REAL Angle, BOOL IsAngleScalable = false);
  TGPLinearGradientBrush() = default;
  Status SetGammaCorrection(BOOL UseGammaCorrection);
  // Both arrays need Count entries. Positions must rise from exactly 0 to exactly 1, as in 0, 0.5,
  // 1 for three colours; otherwise GDI+ rejects them.
  Status SetInterpolationColors(const ARGB* PresetColors, const REAL* BlendPositions, Integer Count);
};

class TGPPathGradientBrush : public TGPBrush {
 public:
  explicit TGPPathGradientBrush(TGPGraphicsPath* Path);
  Status SetCenterColor(ARGB Color);
  Status GetCenterColor(ARGB& Color);
  Status SetCenterPoint(const TGPPointF& Point);
  Status SetCenterPoint(const TGPPoint& Point);
  Status GetCenterPoint(TGPPointF& Point);
  Status GetCenterPoint(TGPPoint& Point);
  Integer GetPointCount();
  // Count goes in as the number of colours and comes back as the number used, so it must be a
  // variable. More colours than GetPointCount gives are refused.
  Status SetSurroundColors(const ARGB* Colors, Integer& Count);
  Status GetSurroundColors(ARGB* Colors, Integer& Count);
  Status SetWrapMode(WrapMode Wrap);
  Status SetGammaCorrection(BOOL UseGammaCorrection);
  // Positions run from the boundary (0) to the centre point (1), so a list written from the centre
  // outwards must be reversed.
  Status SetInterpolationColors(const ARGB* PresetColors, const REAL* BlendPositions, Integer Count);
};

class TGPPen : public TGdiplusBase {
 public:
  TGPPen(ARGB Color, REAL Width = 1);
  TGPPen(TGPBrush* Brush, REAL Width = 1);
  ~TGPPen() override;
  Status SetBrush(TGPBrush* Brush);
  // A new wrapper of the pen's brush (the caller's), null for an unknown kind.
  TGPBrush* GetBrush();
  Status SetDashStyle(DashStyle Style);
  DashStyle GetDashStyle();
  // Shapes only the end of a line; the start keeps its own cap.
  Status SetEndCap(GpLineCap EndCap);
  GpPenType GetPenType();
  Status GetLastStatus();
  GpPen* nativePen = nullptr;
  Status lastResult = Ok;

 protected:
  Status SetStatus(Status S);
};

class TGPGraphicsPath : public TGdiplusBase {
 public:
  // With the alternate mode, areas enclosed an even number of times stay empty: a rectangle inside
  // another leaves a hole.
  explicit TGPGraphicsPath(FillMode Mode = FillModeAlternate);
  explicit TGPGraphicsPath(GpPath* NativePath);
  ~TGPGraphicsPath() override;
  Status Reset();
  // Joins the last point to the first and ends the figure. Without it the next line or arc is
  // connected to the last point by a straight line.
  Status CloseFigure();
  Status AddLine(const TGPPointF& Pt1, const TGPPointF& Pt2);
  Status AddLine(REAL X1, REAL Y1, REAL X2, REAL Y2);
  Status AddLines(const TGPPoint* Points, Integer Count);
  Status AddRectangle(const TGPRectF& Rect);
  Status AddRectangle(const TGPRect& Rect);
  // Rect bounds the whole ellipse, not the arc. Angles are in degrees, clockwise from the x axis:
  // 180 with a sweep of 90 runs from the left edge to the top, a rounded upper-left corner.
  Status AddArc(const TGPRectF& Rect, REAL StartAngle, REAL SweepAngle);
  Status AddArc(REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
  Status AddPie(const TGPRectF& Rect, REAL StartAngle, REAL SweepAngle);
  Status AddPie(REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
  Status AddEllipse(const TGPRectF& Rect);
  Status AddEllipse(REAL X, REAL Y, REAL Width, REAL Height);
  Status AddPolygon(const TGPPointF* Points, Integer Count);
  Status AddPolygon(const TGPPoint* Points, Integer Count);
  // The curve passes through the points given, unlike AddBezier, whose two middle points only pull
  // it.
  Status AddCurve(const TGPPointF* Points, Integer Count);
  Status AddCurve(const TGPPoint* Points, Integer Count);
  // A Tension of 0 gives straight lines; larger values bend more.
  Status AddCurve(const TGPPoint* Points, Integer Count, REAL Tension);
  Status AddBezier(const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3, const TGPPointF& Pt4);
  Status AddBezier(const TGPPoint& Pt1, const TGPPoint& Pt2, const TGPPoint& Pt3, const TGPPoint& Pt4);
  Status AddBezier(REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4);
  // EmSize is in world units here, not points: 12 points at 96 dpi must be passed as 16.
  Status AddString(const String& Text, Integer Length, TGPFontFamily* Family, Integer Style, REAL EmSize,
                   const TGPRectF& LayoutRect, TGPStringFormat* Format);
  Status GetLastStatus();
  GpPath* nativePath = nullptr;
  Status lastResult = Ok;

 protected:
  Status SetStatus(Status S);
};

class TGPGraphics : public TGdiplusBase {
 public:
  // The device context stays the caller's and must outlive this object.
  explicit TGPGraphics(HDC DC);
  // The graphics draws into Image's own pixels, so Image must outlive it.
  explicit TGPGraphics(TGPImage* Image);
  ~TGPGraphics() override;
  static TGPGraphics* FromImage(TGPImage* Image);
  // The default only starts pending drawing; FlushIntentionSync also waits for it. Needed before
  // plain GDI draws on the same surface, or the order may be lost.
  void Flush(FlushIntention Intention = FlushIntentionFlush);
  // Replaces pixels instead of blending, so a colour of 0 makes an image with alpha fully
  // transparent.
  Status Clear(ARGB Color);
  Status SetTransform(TGPMatrix* Matrix);
  Status ResetTransform();
  // Until ReleaseHDC gets the context back, other calls on this graphics fail as busy.
  // TGraphicsCanvas keeps the pair together.
  HDC GetHDC();
  void ReleaseHDC(HDC DC);
  Status SetCompositingQuality(CompositingQuality Quality);
  CompositingQuality GetCompositingQuality();
  Status SetTextRenderingHint(TextRenderingHint NewMode);
  TextRenderingHint GetTextRenderingHint();
  // Affects lines, curves and the edges of fills; text follows SetTextRenderingHint.
  Status SetSmoothingMode(SmoothingMode Mode);
  // -1 when GDI+ answers nothing.
  SmoothingMode GetSmoothingMode();
  Status SetInterpolationMode(GpInterpolationMode Mode);
  Status DrawPath(TGPPen* Pen, TGPGraphicsPath* Path);
  Status FillPath(TGPBrush* Brush, TGPGraphicsPath* Path);
  Status FillRectangle(TGPBrush* Brush, const TGPRectF& Rect);
  Status FillRectangle(TGPBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height);
  // The pen is centred on the edge, so the outline reaches one pixel further than a fill: from 0
  // with Width 10, a one-pixel pen touches columns 0 to 10. Pass one less to stay inside.
  Status DrawRectangle(TGPPen* Pen, const TGPRectF& Rect);
  Status DrawRectangle(TGPPen* Pen, REAL X, REAL Y, REAL Width, REAL Height);
  Status DrawLine(TGPPen* Pen, REAL X1, REAL Y1, REAL X2, REAL Y2);
  Status DrawArc(TGPPen* Pen, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
  Status DrawArc(TGPPen* Pen, const TGPRectF& Rect, REAL StartAngle, REAL SweepAngle);
  Status DrawEllipse(TGPPen* Pen, const TGPRectF& Rect);
  Status DrawEllipse(TGPPen* Pen, REAL X, REAL Y, REAL Width, REAL Height);
  Status DrawEllipse(TGPPen* Pen, const TGPRect& Rect);
  Status DrawEllipse(TGPPen* Pen, Integer X, Integer Y, Integer Width, Integer Height);
  Status FillEllipse(TGPBrush* Brush, const TGPRectF& Rect);
  Status FillEllipse(TGPBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height);
  Status FillEllipse(TGPBrush* Brush, const TGPRect& Rect);
  Status FillEllipse(TGPBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height);
  Status FillPolygon(TGPBrush* Brush, const TGPPointF* Points, Integer Count, FillMode Mode = FillModeAlternate);
  Status FillPolygon(TGPBrush* Brush, const TGPPoint* Points, Integer Count, FillMode Mode = FillModeAlternate);
  // Without a size the image keeps its physical one: 100 pixels at 96 dpi cover 200 on a 192 dpi
  // target. Use a form with width and height for exact pixels.
  Status DrawImage(TGPImage* Image, Integer X, Integer Y);
  Status DrawImage(TGPImage* Image, const TGPRectF& Rect);
  Status DrawImage(TGPImage* Image, REAL X, REAL Y, REAL Width, REAL Height);
  // Scales the source part, given in SrcUnit, to DestRect.
  Status DrawImage(TGPImage* Image, const TGPRectF& DestRect, REAL SrcX, REAL SrcY, REAL SrcWidth, REAL SrcHeight,
                   Unit_ SrcUnit, TGPImageAttributes* ImageAttributes = nullptr, DrawImageAbort Callback = nullptr,
                   void* CallbackData = nullptr);
  Status DrawImageRect(TGPImage* Image, Integer X, Integer Y, Integer W, Integer H);
  Status DrawImageRect(TGPImage* Image, const TGPRectF& ARect);
  Status MeasureString(const String& Text, Integer Length, TGPFont* Font, const TGPRectF& LayoutRect,
                       TGPStringFormat* Format, TGPRectF& BoundingBox, Integer* CodepointsFitted = nullptr,
                       Integer* LinesFilled = nullptr);
  // With an origin only there is no width to wrap at, so lines break only where the text does.
  Status MeasureString(const String& Text, Integer Length, TGPFont* Font, const TGPPointF& Origin,
                       TGPStringFormat* Format, TGPRectF& BoundingBox);
  Status MeasureString(const String& Text, Integer Length, TGPFont* Font, const TGPRectF& LayoutRect,
                       TGPRectF& BoundingBox);
  // Draws the first Length characters (all of them for -1 or a length beyond the text).
  Status DrawString(const String& Text, Integer Length, TGPFont* Font, const TGPRectF& LayoutRect,
                    TGPStringFormat* Format, TGPBrush* Brush);
  Status DrawString(const String& Text, Integer Length, TGPFont* Font, const TGPPointF& Origin, TGPBrush* Brush);
  Status DrawString(const String& Text, Integer Length, TGPFont* Font, const TGPPointF& Origin,
                    TGPStringFormat* Format, TGPBrush* Brush);
  // The default mode discards the clip in force; CombineModeIntersect narrows it instead.
  Status SetClip(TGPRegion* Region, CombineMode Mode = CombineModeReplace);
  Status SetClip(TGPGraphicsPath* Path, CombineMode Mode = CombineModeReplace);
  Status SetClip(const TGPRectF& Rect, CombineMode Mode = CombineModeReplace);
  Status ExcludeClip(const TGPRectF& Rect);
  Status ExcludeClip(TGPRegion* Region);
  // Removes the clip altogether, also one set by a caller further up; TSavedGraphics is the way to
  // return to that one.
  Status ResetClip();
  // The clip in world units; null when there is none (everything is visible).
  TGPRegion* GetClip();
  Status GetLastStatus();

  // Text through a platform font: a GDI+ font of the same face (Arial when it is missing), size
  // and style (bold, italic, underline).
  std::unique_ptr<TGPFont> MakeFont(TFont* AFont);
  Integer TextWidth(const String& Text, TFont* AFont);
  Integer TextHeight(const String& Text, TFont* AFont);
  // Draws (or, with DT_CALCRECT, measures into Rect) Len characters of Text; BkColor clNone
  // draws no background. Returns the text's height.
  Integer DrawText(const String& Text, Integer Len, TRect& Rect, TFont* AFont, UINT Style, TColor BkColor);

  GpGraphics* nativeGraphics = nullptr;
  Status lastResult = Ok;

 protected:
  Status SetStatus(Status S);
};

// Scoped guards over a graphics, as platform/graphics/GdiGuards.h has them for device contexts:
// what a step changes comes back when it leaves, also by an exception.
//
//   TSavedGraphics      the whole state (clip, transform, modes) saved now, restored on leaving
//   TGraphicsSmoothing  a smoothing mode set now, the one before put back on leaving
//   TGraphicsCanvas     a canvas over the graphics' own device context, for GDI drawing that
//                       must land in the same picture; the context goes back on leaving

class TSavedGraphics {
 public:
  // Marked nodiscard because an unnamed guard dies at the end of its own statement and would
  // restore the state before anything is drawn.
  [[nodiscard]] explicit TSavedGraphics(TGPGraphics* Graphics);
  ~TSavedGraphics();
  TSavedGraphics(const TSavedGraphics&) = delete;
  TSavedGraphics& operator=(const TSavedGraphics&) = delete;

 private:
  // Borrowed: the graphics must outlive the guard.
  TGPGraphics* FGraphics;
  // Identifies the saved state. Restoring it also drops states saved later, so guards must end in
  // reverse order, as nested scopes do.
  UINT FState = 0;
};

class TGraphicsSmoothing {
 public:
  [[nodiscard]] TGraphicsSmoothing(TGPGraphics* Graphics, SmoothingMode Mode);
  ~TGraphicsSmoothing();
  TGraphicsSmoothing(const TGraphicsSmoothing&) = delete;
  TGraphicsSmoothing& operator=(const TGraphicsSmoothing&) = delete;

 private:
  TGPGraphics* FGraphics;
  SmoothingMode FOld;
};

class TGraphicsCanvas {
 public:
  // Keep its scope to the GDI calls alone, since the graphics cannot draw while its context is
  // out.
  [[nodiscard]] explicit TGraphicsCanvas(TGPGraphics* Graphics);
  ~TGraphicsCanvas();
  TGraphicsCanvas(const TGraphicsCanvas&) = delete;
  TGraphicsCanvas& operator=(const TGraphicsCanvas&) = delete;
  // Null when the graphics gives no device context.
  TCanvas* Canvas() { return FDC ? &FCanvas : nullptr; }

 private:
  TGPGraphics* FGraphics;
  HDC FDC;
  // Held by value, so the pointer from Canvas() ends with the guard.
  TCanvas FCanvas;
};
