// Internals shared by the GDI implementation files: the objects behind the handles and the
// device context itself.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/Gdi.h"

class TFontObj : public TGdiFont {
 public:
  LOGFONT Log;
};

class TPenObj : public TGdiPen {
 public:
  bool Extended = false;  // created by ExtCreatePen (GetObject gives EXTLOGPEN)
  DWORD Style = PS_SOLID; // the whole style word
  Integer Width = 0;      // logical units; 0 = one device pixel
  COLORREF Color = 0;
  std::vector<DWORD> UserStyle;
  UINT BrushStyle() const { return BS_SOLID; }
};

class TBrushObj : public TGdiBrush {
 public:
  LOGBRUSH Log;
  QImage Pattern;        // BS_PATTERN: RGB32 copy of the bitmap
  bool MonoPattern = false;
  // The pattern's pixels as records carry them: made when the brush is first recorded, then
  // shared by every record of it (see PatternRecordData).
  mutable TRecordData RecordedPattern;
};

class TBitmapObj : public TGdiBitmap {
 public:
  QImage Image;          // RGB32 (monochrome bitmaps hold black and white), or ARGB32
  Integer BitCount = 32; // what the bitmap was created as
  bool DibSection = false;
  TDeviceContext* SelectedIn = nullptr;
  // A row of Image was handed out to be written in place: its pixels may change behind Image's
  // back, so copies of it are never shared.
  bool RowsHandedOut = false;
};

class TRegionObj : public TGdiRegion {
 public:
  QRegion Rgn;
};

class TPaletteObj : public TGdiPalette {
 public:
  std::vector<PALETTEENTRY> Entries;
};

// Handle bookkeeping: every live object is registered with its type.
void RegisterGdiObject(TGdiObject* Obj, DWORD Type, bool Stock = false);
bool IsStockObject(TGdiObject* Obj);
// Objects created and not yet deleted (stock objects left out): what leak checks count.
size_t LiveGdiObjectCount();
template <class T>
T* GdiCast(TGdiObject* Obj, DWORD Type) {
  return GetObjectType(Obj) == Type ? static_cast<T*>(Obj) : nullptr;
}
inline TFontObj* AsFont(HGDIOBJ h) { return GdiCast<TFontObj>(h, OBJ_FONT); }
TPenObj* AsPen(HGDIOBJ h);  // OBJ_PEN or OBJ_EXTPEN
inline TBrushObj* AsBrush(HGDIOBJ h) { return GdiCast<TBrushObj>(h, OBJ_BRUSH); }
inline TBitmapObj* AsBitmap(HGDIOBJ h) { return GdiCast<TBitmapObj>(h, OBJ_BITMAP); }
inline TRegionObj* AsRegion(HGDIOBJ h) { return GdiCast<TRegionObj>(h, OBJ_REGION); }
inline TPaletteObj* AsPalette(HGDIOBJ h) { return GdiCast<TPaletteObj>(h, OBJ_PAL); }
void AddSelection(TGdiObject* Obj, Integer Delta);

inline QRect ToQRect(const TRect& R) {
  return QRect(QPoint(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom)),
               QSize(std::abs(R.Right - R.Left), std::abs(R.Bottom - R.Top)));
}
inline TRect FromQRect(const QRect& R) {
  return R.isEmpty() ? TRect() : TRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
}
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
// DIB_PAL_COLORS names palette indexes in the colour table; above 8 bits there is no table and
// GDI ignores the flag.
// A null Info is never usable.
inline bool DibUsageOk(const BITMAPINFO* Info, UINT Usage) {
  return Info && (Usage == DIB_RGB_COLORS || (Usage == DIB_PAL_COLORS && Info->bmiHeader.biBitCount > 8));
}
// A COLORREF with the palette bits and system-colour forms resolved to plain RGB.
COLORREF PlainColor(COLORREF c);

class TMetaRecorder {
 public:
  std::vector<TEnhMetaRecord> Records;
  TEnhMetaHeader Header;
  bool HasFrame = false;
  bool PrinterReference = false;  // made for a printer: it answers as that printer does
  QRectF Bounds;  // device pixels drawn on
  String FileName;
  // The pixels of the picture recorded last: a picture drawn again shares them.
  TRecordData LastPicture;
};

// A recorded metafile. Its records never change once recorded: copies share them.
class TEnhMetaFile {
 public:
  TEnhMetaHeader Header;
  const std::vector<TEnhMetaRecord>& Records() const;
  void SetRecords(std::vector<TEnhMetaRecord> Records) {
    FRecords = std::make_shared<const std::vector<TEnhMetaRecord>>(std::move(Records));
    DrawnFrames = -1;
    DrawnReach = QRectF();
  }
  // The form of the file it was read from (Own: recorded here, or read from our stream form).
  TMetaFileForm ReadFrom = TMetaFileForm::Own;
  // Another program's file as it was read, written back as it stands when saved in its own
  // form: encoding the records again costs more than reading them and loses what we skip.
  std::shared_ptr<const std::vector<Byte>> ForeignFile;
  // MetafileDrawnFrames once measured (< 0: not yet), and where in the picture its records
  // may draw (fractions of its width and height; empty: nowhere).
  mutable double DrawnFrames = -1;
  mutable QRectF DrawnReach;

 private:
  std::shared_ptr<const std::vector<TEnhMetaRecord>> FRecords;
};
bool IsLiveMetaFile(HENHMETAFILE Mf);
// MetafileDrawnFrames of a metafile that need not be registered.
double MetafileDrawnFrames(const TEnhMetaFile& Mf);
// The metafile drawn at W by H, transparent where it draws nothing (ARGB32, straight alpha).
QImage MetafileImage(const TEnhMetaFile& Mf, Integer W, Integer H);

struct TDcState {
  HFONT Font = nullptr;
  HPEN Pen = nullptr;
  HBRUSH Brush = nullptr;
  HPALETTE Palette = nullptr;
  COLORREF BkColor = 0xFFFFFF;
  COLORREF TextColor = 0;
  COLORREF DCBrushColor = 0xFFFFFF;
  COLORREF DCPenColor = 0;
  Integer BkMode = OPAQUE;
  UINT TextAlign = 0;
  Integer Rop2 = R2_COPYPEN;
  Integer StretchMode = BLACKONWHITE;
  Integer PolyFill = ALTERNATE;
  Integer CharExtra = 0;
  Integer MapMode = MM_TEXT;
  TPoint WinOrg, VpOrg;
  TSize WinExt{1, 1}, VpExt{1, 1};
  DWORD Layout = 0;
  std::optional<QRegion> Clip;  // device coordinates
  std::optional<QRegion> Meta;
  TPoint CurPos;
  TPoint BrushOrg;
  // Playback of a metafile: device' = device * Scale + Offset.
  double PlaySx = 1, PlaySy = 1, PlayDx = 0, PlayDy = 0;
};

class TDeviceContext {
 public:
  TDeviceContext(TDcKind Kind, TSize DeviceSize, Integer DpiX, Integer DpiY);
  ~TDeviceContext();

  TDcKind Kind;
  TSize DeviceSize;
  Integer DpiX, DpiY;
  QPainter* Painter = nullptr;           // the painter drawn with (null: nothing is drawn)
  std::unique_ptr<QPainter> OwnPainter;  // memory DCs: the painter over the selected bitmap
  HBITMAP Bitmap = nullptr;              // memory DCs
  bool ScreenInfo = false;               // GetScreenDC's information DC
  QPointF DeviceOrigin;                  // painter coordinates of device (0, 0)
  TDcState S;
  std::vector<TDcState> Saved;
  std::unique_ptr<TMetaRecorder> Recorder;
  Integer PlayDepth = 0;
  // While a metafile is measured on this DC (MetafileDrawnFrames): the device pixels its
  // drawing records would fill inside MeasureBox, and its records played, are added up instead
  // of drawn.
  struct TMeasure {
    QRectF Box;
    double Pixels = 0;
    QRectF Reach;  // the part of Box the drawing records may draw on
    Int64 Steps = 0, MostSteps = 0;
  };
  TMeasure* Measure = nullptr;

  // Printer.
  TPrinterPage Page;
  TPrinterHooks Hooks;
  bool InDoc = false;
  bool InPage = false;
  Integer PagesStarted = 0;
  std::unique_ptr<QObject> OwnDevice;  // the PDF writer of a PDF printer

  // Logical -> device, in fractional device pixels.
  QPointF ToDevice(double X, double Y) const;
  QPointF ToLogical(double X, double Y) const;
  // Scale factors logical -> device (signed, without mirroring).
  double ScaleX() const;
  double ScaleY() const;
  bool Mirrored() const { return (S.Layout & LAYOUT_RTL) != 0; }
  // Device rectangle (normalised) of a logical rectangle.
  QRectF DeviceRect(const TRect& R) const;
  // Same, rounded to whole pixels.
  QRect DevicePixels(const TRect& R) const;
  // The clip in effect (clip intersected with the meta region), if any.
  std::optional<QRegion> EffectiveClip() const;
  // Sets the painter's transform, clip and mix up for drawing; false when nothing is drawn.
  bool Begin(bool UseRop2 = true);
  // The image the painter draws on, when it is a bitmap (null for vector devices).
  QImage* RasterImage() const;
  bool Monochrome() const;
  // A colour as the device draws it (monochrome bitmaps: black or white).
  QColor DevColor(COLORREF c) const;
  // The engine font of the selected HFONT at the device size.
  const TTextFont* TextFont();
  const LOGFONT& LogFont() const;
  double FontScale() const;  // logical -> device for font heights (> 0)

 private:
  const TTextFont* FCachedFont = nullptr;
  HFONT FCachedFor = nullptr;
  double FCachedScale = 0;
  LOGFONT FCachedLog;
};

// Is the handle a live DC?
bool IsLiveDC(HDC DC);
namespace GdiInternal {
// The DC behind a handle, or nullptr for one that is not live.
inline TDeviceContext* Live(HDC DC) { return IsLiveDC(DC) ? DC : nullptr; }
}  // namespace GdiInternal

// A logical point as the device pixel it names (the pixel drawing calls paint).
QPointF DevPoint(const TDeviceContext* dc, Integer X, Integer Y);
// The QPen/QBrush of the DC's selected pen and brush, in device units.
bool MakeQPen(TDeviceContext* dc, QPen& Pen);
bool MakeQBrush(TDeviceContext* dc, HBRUSH Brush, QBrush& QBrush);
// An 8x8 pattern image for a hatch style (1 = hatch line).
QImage HatchPattern(Integer Hatch, QColor Fore, QColor Back, bool TransparentBack);

// Metafile recording (Metafile.cpp).
TMetaRecorder* RecorderOf(HDC DC);  // null when DC does not record (or is being played onto)
void RecordSimple(HDC DC, TEmrType Type, std::initializer_list<Integer> Params);
void RecordPoints(HDC DC, TEmrType Type, const TPoint* Points, Integer Count);
void RecordRecord(HDC DC, TEnhMetaRecord&& Rec);
void RecordSelect(HDC DC, HGDIOBJ Obj);
// A pattern brush's pixels as its records carry them, the same bytes for every record.
TRecordData PatternRecordData(const TBrushObj* Brush);
void RecordBounds(HDC DC, const QRectF& DeviceRect);
// The pixels of a rectangle of a source DC as 32-bit, as drawn onto a destination.
QImage SourcePixels(TDeviceContext* Src, const QRect& DevRect);
// A DIB as a top-down RGB32 image; a null image when the format is not understood.
QImage DibToImage(const void* Bits, const BITMAPINFO* Info);
// Lines rows of a DIB from row Start (counted as the DIB stores them) that Bits holds alone;
// Got is the number of rows decoded.
QImage DibLinesToImage(const void* Bits, const BITMAPINFO* Info, UINT Start, UINT Lines, Integer& Got);
// Src stretched onto the logical rectangle (X, Y, Width, Height) as StretchBlt from a colour
// memory DC holding it would draw it, without the memory DC.
BOOL StretchImage(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, QImage Src, DWORD Rop);
// Img (with alpha) blended onto the logical rectangle R; recorded with its alpha on metafile DCs.
bool BlendImage(HDC DC, const TRect& R, const QImage& Img);
