// Metafiles written by other programs: enhanced metafiles (EMF) and Windows metafiles (WMF,
// placeable or plain), read record by record and drawn through the GDI layer onto a recording
// DC. They become recordings of our own, so playback, enumeration, the picture cache and the
// EMF and WMF writers take them as they take ours.
//
// TForeignCanvas holds what both formats share: the page mapping and world transform, the
// objects a file creates, paths, clipping, text and pictures. TRecordBytes reads a file's bytes
// with every access checked; DecodeForeignDib turns a DIB into pixels.
#pragma once

#include <QImage>
#include <QRectF>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/GdiInternal.h"

// A metafile another program wrote; raise EInvalidImage with a plain message when the file is
// damaged (sizes that do not add up, a record running past the end, absurd dimensions).
HENHMETAFILE ReadForeignEnhancedMetafile(const Byte* Data, size_t Size);
HENHMETAFILE ReadForeignWindowsMetafile(const Byte* Data, size_t Size);
// Do the bytes start a plain (not placeable) Windows metafile? Size: bytes available (>= 18).
bool IsPlainWindowsMetafileHeader(const Byte* Data, size_t Size);

namespace ForeignMetafile {

[[noreturn]] void Refuse(const char16_t* Why);

// Colours of a palette: made once by the file, shared by the saved states that select it.
using TPaletteColors = std::shared_ptr<const std::vector<COLORREF>>;

// Bytes of a file or of one of its records; every read is checked against the end.
class TRecordBytes {
 public:
  TRecordBytes(const Byte* Data, size_t Size) : FData(Data), FSize(Size) {}
  size_t Size() const { return FSize; }
  const Byte* Data() const { return FData; }
  bool Has(size_t At, size_t Count) const { return At <= FSize && Count <= FSize - At; }
  // Raises "damaged record" unless Count bytes from At lie inside.
  void Need(size_t At, size_t Count) const;
  Byte U8(size_t At) const;
  Word U16(size_t At) const;
  Integer I16(size_t At) const { return static_cast<int16_t>(U16(At)); }
  Cardinal U32(size_t At) const;
  Integer I32(size_t At) const { return static_cast<Integer>(U32(At)); }
  double F32(size_t At) const;  // NaN and infinities come back as 0
  TRecordBytes Slice(size_t At, size_t Count) const;

 private:
  const Byte* FData;
  size_t FSize;
};

class TForeignCanvas;
// A DIB (header, colour table and pixels) as top-down RGB32 pixels, or ARGB32 when Alpha is
// asked for and the DIB has 32 bits (and for compressed DIBs, whose runs may leave pixels
// untouched). A null image when the DIB's kind is not drawn (JPEG or PNG inside, unknown
// compression); raises EInvalidImage when its sizes do not add up. The pixels are charged to
// Canvas before they are made; DIB_PAL_COLORS indexes its palette. Rows > 0: only that many
// rows are stored (SetDIBitsToDevice).
QImage DecodeForeignDib(const TRecordBytes& Info, const TRecordBytes& Bits, UINT Usage, TForeignCanvas& Canvas,
                        bool Alpha = false, Integer Rows = 0);
// The part (X, Top, W, H) of a decoded picture; a negative width or height mirrors it. Null
// when the part lies outside.
QImage PictureArea(const QImage& Img, Int64 X, Int64 Top, Int64 W, Int64 H);
// A DIB packed as WMF records carry it (header, colour table, pixels) split into its parts;
// false when it is too short to be one.
bool SplitPackedDib(const TRecordBytes& Dib, UINT Usage, TRecordBytes& Info, TRecordBytes& Bits);

struct TPointD {
  double X = 0, Y = 0;
};

// x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct TXForm {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  TPointD Apply(TPointD P) const { return {M11 * P.X + M21 * P.Y + Dx, M12 * P.X + M22 * P.Y + Dy}; }
  // This transform followed by Then.
  TXForm Then(const TXForm& Then) const;
  bool Invert(TXForm& Out) const;
};

// One step of a path: a line to P, or a Bézier curve through C1 and C2 to P.
struct TPathPoint {
  TPointD P, C1, C2;
  bool Curve = false;
};
struct TFigure {
  std::vector<TPathPoint> Points;  // the first is where the figure starts
  bool Closed = false;
};

// A pen, brush or font as the file describes it, in the file's logical units.
struct TForeignPen {
  UINT Style = PS_SOLID;
  double Width = 0;
  COLORREF Color = 0;
  bool Extended = false;  // EXTCREATEPEN: cosmetic unless PS_GEOMETRIC
  std::vector<DWORD> UserStyle;
};
struct TForeignBrush {
  UINT Style = BS_SOLID;
  COLORREF Color = 0xFFFFFF;
  Integer Hatch = 0;
  QImage Pattern;  // BS_PATTERN
  bool MonoPattern = false;
};
struct TForeignObject {
  enum TKind { Empty, Pen, Brush, Font, Region, Palette } Kind = Empty;
  TForeignPen PenData;
  TForeignBrush BrushData;
  LOGFONT FontData;
  std::vector<TRect> RegionRects;  // WMF regions, logical units
  TPaletteColors PaletteData;
};

// The drawing state a file sets up and the translation of its records onto a recording DC.
// Coordinates given to it are the file's logical units; DeviceToMm says how many millimetres
// one device unit of the file covers.
class TForeignCanvas {
 public:
  // Frame: the picture's frame in 0.01 mm; FileBytes: the size of the file, which bounds what
  // it may make.
  TForeignCanvas(const TRect& Frame, TPointD DeviceToMm, const String& Description, size_t FileBytes);
  ~TForeignCanvas();
  TForeignCanvas(const TForeignCanvas&) = delete;
  TForeignCanvas& operator=(const TForeignCanvas&) = delete;

  // The recording, once every record was played.
  HENHMETAFILE Finish();

  // What a file makes (pictures, palettes, regions, saved states and the records it draws
  // with) counts against a budget in proportion to its size, pictures' pixels also against
  // one of their own; raises EInvalidImage when either is spent.
  void ChargePixels(Int64 Pixels);
  void Charge(Int64 Bytes);
  // A shape a gradient fills, from corner A to corner B (logical units): the pixels of the
  // picture it covers, and a little for the shape itself, count against the fills one file
  // may make; raises EInvalidImage when they are spent.
  void ChargeFill(TPointD A, TPointD B);
  // After each record of the file: what it recorded is charged.
  void Played();
  // Room for about Count records, one a record of the file, within the budget: a large
  // drawing's records are not moved again and again as they grow.
  void ExpectRecords(size_t Count);

  // ---- Mapping ----
  void SetMapMode(Integer Mode);
  void SetWindowOrg(double X, double Y);
  void SetWindowExt(double X, double Y);
  void SetViewportOrg(double X, double Y);
  void SetViewportExt(double X, double Y);
  void OffsetWindowOrg(double X, double Y);
  void OffsetViewportOrg(double X, double Y);
  void ScaleWindowExt(double XNum, double XDenom, double YNum, double YDenom);
  void ScaleViewportExt(double XNum, double XDenom, double YNum, double YDenom);
  void SetWorldTransform(const TXForm& X);
  void ModifyWorldTransform(const TXForm& X, Integer Mode);
  // WMF: the picture's box is the device, and the window starts out as that box.
  void StartWindowsMapping(const TRect& Box);

  // ---- State ----
  void SaveDC();
  void RestoreDC(Integer Level);  // negative: back that many; positive: that saved state
  void SetBkMode(Integer Mode);
  void SetBkColor(COLORREF C);
  void SetTextColor(COLORREF C);
  void SetTextAlign(UINT Align);
  void SetPolyFillMode(Integer Mode);
  void SetRop2(Integer Mode);
  void SetStretchBltMode(Integer Mode);
  void SetTextCharExtra(Integer Extra);
  void SetArcDirection(Integer Direction);
  void SetLayout(DWORD Layout);
  void SetBrushOrg(double DeviceX, double DeviceY);

  // ---- Objects (Index is the file's own slot number) ----
  void PutObject(Cardinal Index, TForeignObject Obj);
  void SelectObject(Cardinal Index);
  void SelectStock(Integer Stock);
  void DeleteObject(Cardinal Index);
  const TForeignObject* Object(Cardinal Index) const;
  // The colours DIB_PAL_COLORS and palette-index colours refer to.
  const std::vector<COLORREF>& Palette() const;
  void SelectPalette(Cardinal Index);
  COLORREF Color(COLORREF C) const;  // a palette-index colour made plain

  // ---- Paths ----
  void BeginPath();
  void EndPath();
  void WidenPath();
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(Integer Mode);
  bool InPath() const { return FInPath; }

  // ---- Drawing (logical units) ----
  void MoveTo(TPointD P);
  void LineTo(TPointD P);
  void Polyline(const std::vector<TPointD>& Points);
  void PolylineTo(const std::vector<TPointD>& Points);
  void PolyBezier(const std::vector<TPointD>& Points);
  void PolyBezierTo(const std::vector<TPointD>& Points);
  void Polygon(const std::vector<TPointD>& Points);
  void PolyPolygon(const std::vector<TPointD>& Points, const std::vector<Cardinal>& Counts);
  void PolyPolyline(const std::vector<TPointD>& Points, const std::vector<Cardinal>& Counts);
  void PolyDraw(const std::vector<TPointD>& Points, const std::vector<Byte>& Types);
  void Rectangle(TPointD A, TPointD B);
  void RoundRect(TPointD A, TPointD B, double W, double H);
  void Ellipse(TPointD A, TPointD B);
  enum TArcKind { ArcOnly, ArcTo, PieSlice, ChordShape };
  void Arc(TArcKind Kind, TPointD A, TPointD B, TPointD Start, TPointD End);
  void AngleArc(TPointD Centre, double Radius, double StartDegrees, double SweepDegrees);
  void SetPixel(TPointD P, COLORREF C);
  // The brush on the logical rectangle (x, y, w, h) with a raster operation without source.
  void PatBlt(TPointD P, double W, double H, DWORD Rop);
  // Rect: a rectangle of the file's device units (regions of EMF), or logical units (WMF).
  void FillRegion(const std::vector<TRect>& Rects, bool DeviceUnits, const TForeignBrush* Brush);
  // Width, Height: the frame's thickness in logical units.
  void FrameRegion(const std::vector<TRect>& Rects, bool DeviceUnits, const TForeignBrush* Brush, double Width,
                   double Height);
  void InvertRegion(const std::vector<TRect>& Rects, bool DeviceUnits);

  // ---- Clipping ----
  void IntersectClipRect(TPointD A, TPointD B);
  void ExcludeClipRect(TPointD A, TPointD B);
  void OffsetClip(double X, double Y);
  // Rects in the file's device units (EMF) or logical units (WMF); none with RGN_COPY removes
  // the clip.
  void SelectClipRegion(const std::vector<TRect>& Rects, bool DeviceUnits, Integer Mode);
  void SetMetaRegion();

  // ---- Text ----
  // Dx: advances in logical units (may be empty); Rect: the opaquing or clipping rectangle.
  void TextOut(TPointD P, UINT Options, const std::optional<std::array<TPointD, 2>>& Rect, const String& Text,
               const std::vector<double>& Dx);
  // The code page of the selected font's character set (ANSI text).
  Cardinal TextCodePage() const;

  // ---- Pictures ----
  // Src stretched onto the logical rectangle (x, y, w, h) with a raster operation; Alpha: blended.
  void Picture(TPointD P, double W, double H, const QImage& Src, DWORD Rop, bool Alpha = false);

 private:
  struct TMapping {
    Integer Mode = MM_TEXT;
    TPointD WinOrg, VpOrg, WinExt{1, 1}, VpExt{1, 1};
  };
  struct TState {
    TMapping Map;
    TXForm World;
    TPointD Cur;
    Integer ArcDirection = 1;  // AD_COUNTERCLOCKWISE
    UINT TextAlign = 0;
    Integer PolyFill = ALTERNATE;
    // What is selected, as descriptions (the file may delete the object meanwhile).
    TForeignPen Pen;
    TForeignBrush Brush;
    LOGFONT Font;
    bool FontInFine = false;  // a stock font: already in fine units
    bool StockPen = true, StockBrush = true;
    Integer StockPenIndex = BLACK_PEN, StockBrushIndex = WHITE_BRUSH;
    TPaletteColors PaletteColors;
  };

  HDC FDC = nullptr;
  TState FState;
  std::vector<TState> FSaved;
  std::map<Cardinal, TForeignObject> FObjects;
  TPointD FDeviceToMm;
  QRectF FFrameBox;  // the picture in reference pixels, with a margin
  TPointD FDeviceToFine;  // fine units per device unit of the file
  TRect FWindowsBox;
  bool FWindowsMapping = false;
  Int64 FPixels = 0;
  double FFilled = 0;  // reference pixels gradients filled
  Int64 FMadeBytes = 0, FBudget = 0;
  size_t FRecordsCharged = 0;

  // The transform from logical to fine units, made again when the mapping changes.
  TXForm FToFine;
  bool FTransformDirty = true;
  Integer FGeneration = 0;  // counts transform changes
  // What is realised on the DC: the objects made for the selections, and the transform they
  // were made for.
  Integer FPenMadeFor = -1, FFontMadeFor = -1, FBrushMade = -1;
  std::vector<TGdiHandle<HGDIOBJ>> FMade;
  std::map<std::vector<Integer>, HGDIOBJ> FMadeByKey;
  std::optional<TPoint> FDcCur;

  // Path.
  bool FInPath = false;
  bool FWidened = false;
  std::vector<TFigure> FPath;  // in fine units

  const TXForm& ToFine();
  void MappingChanged();
  TPointD Fine(TPointD P);
  TPoint FinePoint(TPointD P);
  std::vector<TPoint> FinePoints(const std::vector<TPointD>& Points);
  bool AxisAligned();
  double ScaleX();  // fine units per logical unit along x
  double ScaleY();
  TRect FineRect(TPointD A, TPointD B);
  const QRectF& FrameBox() const { return FFrameBox; }
  TPoint DevicePixel(double X, double Y, bool DeviceUnits);  // a file point in reference pixels

  // Objects made on the DC from descriptions, kept until the end.
  HGDIOBJ Made(const std::vector<Integer>& Key, const std::function<HGDIOBJ()>& Make);
  HPEN MakePen(const TForeignPen& Pen);
  HBRUSH MakeBrush(const TForeignBrush& Brush);
  HFONT MakeFont(const LOGFONT& Font);
  void RealizePen();
  void RealizeBrush();
  void RealizeFont();
  void Realize() {
    RealizePen();
    RealizeBrush();
  }
  void SyncCurrent();
  void Touched();  // the DC's selections and current position went back to a saved state
  void StockFont(Integer Stock);

  // Paths.
  void PathMove(TPointD FineP);
  void PathLine(TPointD FineP);
  void PathCurve(TPointD C1, TPointD C2, TPointD P);
  void StartFigureIfNeeded();
  void AddFigures(std::vector<TFigure> Figures);  // logical-unit figures, transformed
  std::vector<std::vector<TPoint>> Flattened(const std::vector<TFigure>& Figures, bool CloseAll) const;
  void DrawFigures(const std::vector<TFigure>& Figures, bool Fill, bool Stroke);
  HRGN RegionOf(const std::vector<TFigure>& Figures);
  static std::vector<TFigure> EllipseFigure(TPointD A, TPointD B);
  static std::vector<TFigure> RoundRectFigure(TPointD A, TPointD B, double W, double H);
  std::vector<TFigure> ArcFigure(TArcKind Kind, TPointD A, TPointD B, TPointD Start, TPointD End);
  // A shape in logical units: added to the path, or drawn (filled when Fill) with the pen.
  void Shape(std::vector<TFigure> Figures, bool Fill);
  void ClipPolygon(const std::vector<TPointD>& Corners, Integer Mode);
  void Regions(const std::vector<TRect>& Rects, bool DeviceUnits, const std::function<void(const TRect&)>& Each);
};

}  // namespace ForeignMetafile
