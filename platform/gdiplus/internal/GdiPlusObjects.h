// The objects behind the GDI+ handles (platform internal: only platform/ code includes this
// header).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/text/TextEngine.h"

// Every object carries a tag so a stale or foreign pointer is refused instead of used.
enum class TGpKind : uint32_t {
  Graphics = 0x47504701, Pen, Brush, Path, Region, Matrix, Family, Font, Format, Image, Attributes, Cached,
  Dead = 0xDEADDEAD
};

struct TGpObject {
  explicit TGpObject(TGpKind K) : Kind(K) {}
  virtual ~TGpObject() { Kind = TGpKind::Dead; }
  TGpKind Kind;
};

// Live-object checks.
bool GpLive(const void* Obj, TGpKind Kind);
void GpRegister(TGpObject* Obj);
void GpUnregister(TGpObject* Obj);
// Ok while GDI+ is started, GdiplusNotInitialized otherwise.
GpStatus GpStarted();

inline QColor GpColor(ARGB c) { return QColor(qRed(c), qGreen(c), qBlue(c), qAlpha(c)); }
inline ARGB GpArgb(QRgb c) { return c; }  // QRgb is 0xAARRGGBB too

struct GpMatrix : TGpObject {
  GpMatrix() : TGpObject(TGpKind::Matrix) {}
  QTransform M;
};

struct GpPath : TGpObject {
  GpPath() : TGpObject(TGpKind::Path) {}
  QPainterPath P;
  bool FigureOpen = false;  // the next segment joins the current figure
  // Points as GDI+ counts them (segment ends and Bézier control points).
  Integer Points = 0;
};

struct GpRegion : TGpObject {
  GpRegion() : TGpObject(TGpKind::Region) {}
  bool Infinite = true;
  QPainterPath P;  // world units when not infinite
};

struct GpBrush : TGpObject {
  explicit GpBrush(GpBrushType T) : TGpObject(TGpKind::Brush), Type(T) {}
  GpBrushType Type;
  // Solid, hatch.
  ARGB Color = 0xFF000000, Back = 0;
  GpHatchStyle Hatch = HatchStyleHorizontal;
  // Texture.
  QImage Texture;  // ARGB32 premultiplied
  GpWrapMode Wrap = WrapModeTile;
  QTransform Transform;
  // Linear gradient: the rectangle, the angle the colours change along, both colours.
  GpRectF Rect;
  REAL Angle = 0;
  bool AngleScalable = true;
  bool PointForm = false;  // made from two points: runs from Point1 to Point2
  GpPointF Point1, Point2;
  ARGB Color2 = 0xFF000000;
  bool Gamma = false;
  std::vector<ARGB> BlendColors;  // preset blend (empty: two colours)
  std::vector<REAL> BlendPositions;
  // Path gradient.
  QPainterPath Boundary;
  std::vector<QPointF> BoundaryPoints;
  QPointF Center;
  ARGB CenterColor = 0xFF000000;
  std::vector<ARGB> Surround;  // per boundary point (a single entry stands for all)
};

struct GpPen : TGpObject {
  GpPen() : TGpObject(TGpKind::Pen) {}
  std::unique_ptr<GpBrush> Fill;
  REAL Width = 1;
  GpUnit Unit = UnitWorld;
  GpDashStyle Dash = DashStyleSolid;
  GpLineCap StartCap = LineCapFlat, EndCap = LineCapFlat;
  Integer Alignment = 0;
};

struct GpFontFamily : TGpObject {
  GpFontFamily() : TGpObject(TGpKind::Family) {}
  String Name;
  bool Generic = false;  // a shared generic family: deleting it does nothing
};

struct GpFont : TGpObject {
  GpFont() : TGpObject(TGpKind::Font) {}
  String Family;
  REAL EmSize = 0;
  Integer Style = 0;
  GpUnit Unit = UnitPoint;
};

struct GpStringFormat : TGpObject {
  GpStringFormat() : TGpObject(TGpKind::Format) {}
  Integer Flags = 0;
  Word Language = 0;
  GpStringAlignment Align = StringAlignmentNear, LineAlign = StringAlignmentNear;
  GpStringTrimming Trimming = StringTrimmingCharacter;
  Integer HotkeyPrefix = HotkeyPrefixNone;
  bool Typographic = false;
};

struct GpImage : TGpObject {
  GpImage() : TGpObject(TGpKind::Image) {}
  QImage Pixels;  // ARGB32 premultiplied
  GUID RawFormat;
  GpPixelFormat Format = PixelFormat32bppARGB;
  REAL DpiX = 96, DpiY = 96;
  // Caller memory of GdipCreateBitmapFromScan0: Pixels is a copy, written back after drawing.
  Byte* UserScan0 = nullptr;
  Integer UserStride = 0;
  GpPixelFormat UserFormat = 0;
  Integer Graphics = 0;  // graphics drawing on it
  bool Locked = false;
  QImage LockCopy;
  GpRect LockRect;
  UINT LockFlags = 0;
  GpPixelFormat LockFormat = 0;
  void SyncToUser();    // Pixels -> caller memory
  void SyncFromUser();  // caller memory -> Pixels
};

struct GpImageAttributes : TGpObject {
  GpImageAttributes() : TGpObject(TGpKind::Attributes) {}
  struct TAdjust {
    bool NoOp = false;
    bool HasMatrix = false;
    ColorMatrix Matrix;
    bool HasGray = false;
    ColorMatrix Gray;
    GpColorMatrixFlags MatrixFlags = ColorMatrixFlagsDefault;
    bool HasThreshold = false;
    REAL Threshold = 0;
    bool HasGamma = false;
    REAL Gamma = 1;
    bool HasKey = false;
    ARGB KeyLow = 0, KeyHigh = 0;
    bool HasChannel = false;
    GpColorChannelFlags Channel = ColorChannelFlagsLast;
    std::vector<ColorMap> Remap;
    bool Set = false;  // anything set for this kind (else the default kind's settings apply)
  };
  TAdjust Adjust[ColorAdjustTypeCount];
  GpWrapMode Wrap = WrapModeClamp;
  ARGB WrapColor = 0;
  // The settings in force for a kind of object.
  const TAdjust& For(GpColorAdjustType Type) const;
  // Applies the settings to an ARGB32-premultiplied image.
  QImage Apply(const QImage& Img, GpColorAdjustType Type) const;
  ARGB ApplyColor(ARGB c, GpColorAdjustType Type) const;
};

struct GpCachedBitmap : TGpObject {
  GpCachedBitmap() : TGpObject(TGpKind::Cached) {}
  QImage Pixels;
};

struct TGpState {
  QTransform World;
  std::optional<QPainterPath> Clip;  // device units (after the world transform)
  GpSmoothingMode Smoothing = SmoothingModeNone;
  GpInterpolationMode Interpolation = InterpolationModeBilinear;
  GpCompositingMode Compositing = CompositingModeSourceOver;
  GpCompositingQuality Quality = CompositingQualityDefault;
  GpTextRenderingHint TextHint = TextRenderingHintSystemDefault;
  GpPixelOffsetMode PixelOffset = PixelOffsetModeDefault;
};

struct GpGraphics : TGpObject {
  GpGraphics() : TGpObject(TGpKind::Graphics) {}
  ~GpGraphics() override;
  QPainter* Painter = nullptr;
  std::unique_ptr<QPainter> OwnPainter;
  GpImage* Target = nullptr;  // drawing on an image
  HDC DC = nullptr;           // drawing on a DC
  // A DC without a painter (a recording metafile): drawn into Layer, blended onto the DC when
  // the graphics is flushed or deleted.
  std::unique_ptr<QImage> Layer;
  bool LayerDirty = false;
  QTransform Base;                       // device units -> painter coordinates
  std::optional<QPainterPath> BaseClip;  // painter coordinates (the DC's clip)
  QSizeF DeviceSize;
  REAL DpiX = 96, DpiY = 96;
  TGpState S;
  std::vector<std::pair<UINT, TGpState>> Saved;
  UINT NextState = 1;
  HDC BorrowedDC = nullptr;  // GdipGetDC handed out

  // Prepares the painter for one drawing call (transform, clip, hints, composition) and puts
  // it back afterwards; false when nothing can be drawn.
  bool Begin();
  void End();
  QTransform Device() const { return S.World * Base; }
};

// Region arithmetic (Other in the region's units).
void GpCombine(GpRegion& Region, const QPainterPath& Other, bool OtherInfinite, GpCombineMode Mode);
// Drawing helpers shared by the implementation files.
QBrush MakeQBrush(const GpBrush* Brush, const QTransform& ToDevice);
bool MakeQPen(const GpPen* Pen, QPen& Out, const GpGraphics* G);
// Fills Shape (world units) with Brush: path gradients are painted pixel by pixel.
void FillShape(GpGraphics* G, const GpBrush* Brush, const QPainterPath& Shape);
// The image pixels with the attributes (Bitmap kind) applied.
QImage AttributedPixels(const GpImage* Image, const GpImageAttributes* Attributes);
// An 8 x 8 hatch pattern: true where the foreground colour shows.
bool HatchBit(GpHatchStyle Style, Integer X, Integer Y);
// The engine font of a GDI+ font for a graphics (null graphics: 96 dpi).
const TTextFont* GpTextFont(const GpFont* Font, const GpGraphics* G);
double GpFontPixels(const GpFont* Font, const GpGraphics* G);
// Decodes image file bytes; UnknownImageFormat when they are no image we read.
GpStatus DecodeImageBytes(const std::vector<Byte>& Bytes, GpImage*& Image);

// Live-object checks of the kinds several files take.
inline bool LivePen(const GpPen* P) { return GpLive(P, TGpKind::Pen); }
inline bool LiveBrush(const GpBrush* B) { return GpLive(B, TGpKind::Brush); }
inline bool LiveImage(const GpImage* I) { return GpLive(I, TGpKind::Image); }
