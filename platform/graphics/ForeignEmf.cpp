// Enhanced metafiles (EMF) written by other programs: the header checked, every record's size
// checked before anything is drawn, then each record played onto a TForeignCanvas. Records we
// do not know are skipped. GDI+ records in comments (EMF+) are skipped too: files that carry
// them also carry the plain records, which draw the same picture.
#include <algorithm>
#include <cmath>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/ForeignMetafiles.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace ForeignMetafile::EmfDetail {

// Turns the bytes of an enhanced metafile into the handle that the canvas's Finish returns.
// ReadForeignEnhancedMetafile validates the header, walks the record chain once to check sizes and
// count records, works out scale, frame and title, then walks the chain again and hands the
// records to TEmfPlayer::Play. Play picks a handler by record type; the handlers read fields at
// fixed offsets from the record's start and turn them into canvas calls. The player keeps just the
// canvas reference and the handle limit: the object table and the drawing state are reached
// through the canvas, so records must be played in file order, and the second walk relies on the
// sizes the first one accepted.
enum : Cardinal {
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5, kPolylineTo = 6,
  kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10, kSetViewportExt = 11,
  kSetViewportOrg = 12, kSetBrushOrg = 13, kEof = 14, kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18,
  kSetPolyFillMode = 19, kSetRop2 = 20, kSetStretchBltMode = 21, kSetTextAlign = 22, kSetTextColor = 24,
  kSetBkColor = 25, kOffsetClipRgn = 26, kMoveTo = 27, kSetMetaRgn = 28, kExcludeClipRect = 29,
  kIntersectClipRect = 30, kScaleViewportExt = 31, kScaleWindowExt = 32, kSaveDC = 33, kRestoreDC = 34,
  kSetWorldTransform = 35, kModifyWorldTransform = 36, kSelectObject = 37, kCreatePen = 38,
  kCreateBrushIndirect = 39, kDeleteObject = 40, kAngleArc = 41, kEllipse = 42, kRectangle = 43,
  kRoundRect = 44, kArc = 45, kChord = 46, kPie = 47, kSelectPalette = 48, kCreatePalette = 49,
  kSetPaletteEntries = 50, kLineTo = 54, kArcTo = 55, kPolyDraw = 56, kSetArcDirection = 57, kBeginPath = 59,
  kEndPath = 60, kCloseFigure = 61, kFillPath = 62, kStrokeAndFillPath = 63, kStrokePath = 64,
  kWidenPath = 66, kSelectClipPath = 67, kAbortPath = 68, kFillRgn = 71, kFrameRgn = 72, kInvertRgn = 73,
  kPaintRgn = 74, kExtSelectClipRgn = 75, kBitBlt = 76, kStretchBlt = 77, kMaskBlt = 78,
  kSetDIBitsToDevice = 80, kStretchDIBits = 81, kExtCreateFont = 82, kExtTextOutA = 83, kExtTextOutW = 84,
  kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88, kPolylineTo16 = 89,
  kPolyPolyline16 = 90, kPolyPolygon16 = 91, kPolyDraw16 = 92, kCreateMonoBrush = 93,
  kCreateDibPatternBrush = 94, kExtCreatePen = 95, kSmallTextOut = 108, kAlphaBlend = 114, kSetLayout = 115,
  kTransparentBlt = 116, kGradientFill = 118,
};
constexpr Cardinal kSignature = 0x464D4520;  // " EMF"
// The high bit of an object index marks a stock object; the remaining bits are its number, so
// 0x80000005 is stock object 5, NULL_BRUSH.
constexpr Cardinal kStockFlag = 0x80000000u;
// Both the ceiling for the handle count and a spare index. Slot accepts indexes below FHandles,
// which is at most this value, so no create record can occupy index 0x10000 itself; GradientFill
// uses it for its temporary brush.
constexpr Cardinal kMaxObjects = 0x10000;
// Option bits that have a meaning in the text records alone: no rectangle is stored, and the
// characters take one byte. Both text handlers strip them before the options reach the canvas.
constexpr UINT kNoRect = 0x100, kSmallChars = 0x200;

// Plays one record at a time. It holds the canvas by reference, so the canvas must outlive the
// player.
class TEmfPlayer {
 public:
  // The clamp turns a handle count of 0 into 1. With 1, Slot accepts no index at all, because
  // index 0 is excluded too.
  TEmfPlayer(TForeignCanvas& Canvas, Cardinal Handles) : C(Canvas), FHandles(std::clamp<Cardinal>(Handles, 1, kMaxObjects)) {}

  // Offsets here and in the handlers count from the start of the record: the type is at 0, the
  // size at 4 and the record's own fields start at 8. Drawing records often carry a bounds
  // rectangle at 8 to 23, which is not read here, and that is why their fields start at 24.
  void Play(const TRecordBytes& R) {
    const Cardinal type = R.U32(0);
    switch (type) {
      case kPolyBezier: C.PolyBezier(Points(R, 24, false)); break;
      case kPolygon: C.Polygon(Points(R, 24, false)); break;
      case kPolyline: C.Polyline(Points(R, 24, false)); break;
      case kPolyBezierTo: C.PolyBezierTo(Points(R, 24, false)); break;
      case kPolylineTo: C.PolylineTo(Points(R, 24, false)); break;
      case kPolyBezier16: C.PolyBezier(Points(R, 24, true)); break;
      case kPolygon16: C.Polygon(Points(R, 24, true)); break;
      case kPolyline16: C.Polyline(Points(R, 24, true)); break;
      case kPolyBezierTo16: C.PolyBezierTo(Points(R, 24, true)); break;
      case kPolylineTo16: C.PolylineTo(Points(R, 24, true)); break;
      case kPolyPolyline:
      case kPolyPolygon:
      case kPolyPolyline16:
      case kPolyPolygon16: PolyPoly(R, type); break;
      case kPolyDraw:
      case kPolyDraw16: PolyDraw(R, type == kPolyDraw16); break;
      case kSetWindowExt: C.SetWindowExt(R.I32(8), R.I32(12)); break;
      case kSetWindowOrg: C.SetWindowOrg(R.I32(8), R.I32(12)); break;
      case kSetViewportExt: C.SetViewportExt(R.I32(8), R.I32(12)); break;
      case kSetViewportOrg: C.SetViewportOrg(R.I32(8), R.I32(12)); break;
      case kScaleViewportExt: C.ScaleViewportExt(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
      case kScaleWindowExt: C.ScaleWindowExt(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
      case kSetBrushOrg: C.SetBrushOrg(R.I32(8), R.I32(12)); break;
      case kSetPixelV: C.SetPixel(Pt(R, 8), R.U32(16)); break;
      case kSetMapMode: C.SetMapMode(R.I32(8)); break;
      case kSetBkMode: C.SetBkMode(R.I32(8)); break;
      case kSetPolyFillMode: C.SetPolyFillMode(R.I32(8)); break;
      case kSetRop2: C.SetRop2(R.I32(8)); break;
      case kSetStretchBltMode: C.SetStretchBltMode(R.I32(8)); break;
      case kSetTextAlign: C.SetTextAlign(R.U32(8)); break;
      case kSetTextColor: C.SetTextColor(R.U32(8)); break;
      case kSetBkColor: C.SetBkColor(R.U32(8)); break;
      case kSetArcDirection: C.SetArcDirection(R.I32(8)); break;
      case kSetLayout: C.SetLayout(R.U32(8)); break;
      case kOffsetClipRgn: C.OffsetClip(R.I32(8), R.I32(12)); break;
      case kMoveTo: C.MoveTo(Pt(R, 8)); break;
      case kLineTo: C.LineTo(Pt(R, 8)); break;
      case kSetMetaRgn: C.SetMetaRegion(); break;
      case kExcludeClipRect: C.ExcludeClipRect(Pt(R, 8), Pt(R, 16)); break;
      case kIntersectClipRect: C.IntersectClipRect(Pt(R, 8), Pt(R, 16)); break;
      case kSaveDC: C.SaveDC(); break;
      case kRestoreDC: C.RestoreDC(R.I32(8)); break;
      case kSetWorldTransform: C.SetWorldTransform(XForm(R, 8)); break;
      // The matrix is six 4-byte floats at 8 to 31, so the mode follows at 32.
      case kModifyWorldTransform: C.ModifyWorldTransform(XForm(R, 8), R.I32(32)); break;
      case kSelectObject: {
        const Cardinal ih = R.U32(8);
        // Stock objects are not in the file's table, so the flag is removed and the number goes
        // through a separate call.
        if (ih & kStockFlag) C.SelectStock(Integer(ih & ~kStockFlag));
        else C.SelectObject(ih);
        break;
      }
      case kDeleteObject: C.DeleteObject(R.U32(8)); break;
      case kSelectPalette: {
        const Cardinal ih = R.U32(8);
        // Whatever stock number is stored, the default palette is selected.
        if (ih & kStockFlag) C.SelectStock(DEFAULT_PALETTE);
        else C.SelectPalette(ih);
        break;
      }
      case kCreatePen: CreatePen(R); break;
      case kExtCreatePen: ExtCreatePen(R); break;
      case kCreateBrushIndirect: CreateBrush(R); break;
      case kCreateMonoBrush:
      case kCreateDibPatternBrush: CreatePatternBrush(R, type == kCreateMonoBrush); break;
      case kExtCreateFont: CreateFont(R); break;
      case kCreatePalette: CreatePalette(R); break;
      case kSetPaletteEntries: SetPaletteEntries(R); break;
      case kAngleArc: C.AngleArc(Pt(R, 8), R.U32(16), R.F32(20), R.F32(24)); break;
      case kEllipse: C.Ellipse(Pt(R, 8), Pt(R, 16)); break;
      case kRectangle: C.Rectangle(Pt(R, 8), Pt(R, 16)); break;
      case kRoundRect: C.RoundRect(Pt(R, 8), Pt(R, 16), R.I32(24), R.I32(28)); break;
      case kArc: C.Arc(TForeignCanvas::ArcOnly, Pt(R, 8), Pt(R, 16), Pt(R, 24), Pt(R, 32)); break;
      case kArcTo: C.Arc(TForeignCanvas::ArcTo, Pt(R, 8), Pt(R, 16), Pt(R, 24), Pt(R, 32)); break;
      case kChord: C.Arc(TForeignCanvas::ChordShape, Pt(R, 8), Pt(R, 16), Pt(R, 24), Pt(R, 32)); break;
      case kPie: C.Arc(TForeignCanvas::PieSlice, Pt(R, 8), Pt(R, 16), Pt(R, 24), Pt(R, 32)); break;
      case kBeginPath: C.BeginPath(); break;
      case kEndPath: C.EndPath(); break;
      case kAbortPath: C.AbortPath(); break;
      case kCloseFigure: C.CloseFigure(); break;
      case kFillPath: C.FillPath(); break;
      case kStrokePath: C.StrokePath(); break;
      case kStrokeAndFillPath: C.StrokeAndFillPath(); break;
      case kWidenPath: C.WidenPath(); break;
      case kSelectClipPath: C.SelectClipPath(R.I32(8)); break;
      case kExtSelectClipRgn: {
        const Cardinal size = R.U32(8);
        // A size of zero means that no region is stored, which is valid here. Region would refuse
        // it, as it wants at least the 32-byte header, so an empty list is passed on together with
        // the mode at 12.
        C.SelectClipRegion(size ? Region(R, 16, size) : std::vector<TRect>(), true, R.I32(12));
        break;
      }
      // Bounds, the region's size, (the brush, the frame's width and height,) the region.
      case kFillRgn: {
        const TForeignBrush brush = BrushAt(R.U32(28));
        // The size is at 24 and the brush index at 28, so the region data starts at 32. FrameRgn
        // has two more fields, its width and height, and starts at 40.
        C.FillRegion(Region(R, 32, R.U32(24)), true, &brush);
        break;
      }
      case kFrameRgn: {
        const TForeignBrush brush = BrushAt(R.U32(28));
        C.FrameRegion(Region(R, 40, R.U32(24)), true, &brush, R.I32(32), R.I32(36));
        break;
      }
      case kInvertRgn: C.InvertRegion(Region(R, 28, R.U32(24)), true); break;
      // This record names no brush, so its region data starts at 28 already and a null brush is
      // passed where FillRgn passes its own.
      case kPaintRgn: C.FillRegion(Region(R, 28, R.U32(24)), true, nullptr); break;
      case kBitBlt:
      case kStretchBlt:
      case kAlphaBlend:
      case kTransparentBlt: Blt(R, type); break;
      case kMaskBlt: MaskBlt(R); break;
      case kStretchDIBits: StretchDIBits(R); break;
      case kSetDIBitsToDevice: SetDIBitsToDevice(R); break;
      case kExtTextOutW:
      case kExtTextOutA: ExtTextOut(R, type == kExtTextOutW); break;
      case kSmallTextOut: SmallTextOut(R); break;
      case kGradientFill: GradientFill(R); break;
      default: break;  // unknown, comments (EMF+ among them) and what draws nothing here
    }
  }

 private:
  TForeignCanvas& C;
  // One more than the highest object index a create record may use; see Slot.
  Cardinal FHandles;

  static TPointD Pt(const TRecordBytes& R, size_t At) { return {double(R.I32(At)), double(R.I32(At + 4))}; }

  // Six consecutive floats in the order M11, M12, M21, M22, Dx, Dy, 24 bytes in total.
  static TXForm XForm(const TRecordBytes& R, size_t At) {
    TXForm x;
    x.M11 = R.F32(At);
    x.M12 = R.F32(At + 4);
    x.M21 = R.F32(At + 8);
    x.M22 = R.F32(At + 12);
    x.Dx = R.F32(At + 16);
    x.Dy = R.F32(At + 20);
    return x;
  }

  // Count points after the count at CountAt, 32 or 16 bits a coordinate.
  static std::vector<TPointD> PointsAt(const TRecordBytes& R, size_t At, size_t Count, bool Short) {
    const size_t each = Short ? 4 : 8;
    // The count is compared with what the remaining bytes can hold before the vector is allocated,
    // so a huge count cannot ask for huge memory. Taking the minimum keeps the subtraction from
    // wrapping when At lies past the end: the room is then 0 and a nonzero count is refused. With
    // 40 bytes left, 5 long points or 10 short ones pass.
    if (Count > (R.Size() - std::min(R.Size(), At)) / each) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    std::vector<TPointD> pts(Count);
    for (size_t i = 0; i < Count; ++i)
      pts[i] = Short ? TPointD{double(R.I16(At + 4 * i)), double(R.I16(At + 4 * i + 2))}
                     : TPointD{double(R.I32(At + 8 * i)), double(R.I32(At + 8 * i + 4))};
    return pts;
  }
  // The points follow their count directly: with the count at 24 they start at 28.
  static std::vector<TPointD> Points(const TRecordBytes& R, size_t CountAt, bool Short) {
    return PointsAt(R, CountAt + 4, R.U32(CountAt), Short);
  }

  // The layout is the number of polygons at 24, the total of points at 28, one count per polygon
  // from 32, then the points of all polygons in one run. The type decides both the coordinate
  // width and whether the figures are polygons or polylines.
  void PolyPoly(const TRecordBytes& R, Cardinal Type) {
    const bool isShort = Type == kPolyPolyline16 || Type == kPolyPolygon16;
    const Cardinal polys = R.U32(24), total = R.U32(28);
    // The subtraction needs a record of at least 32 bytes, which is why the fields at 24 and 28
    // are read first.
    if (polys > (R.Size() - 32) / 4) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    std::vector<Cardinal> counts(polys);
    // The sum is kept in 64 bits so that it cannot wrap to a matching total. In 32 bits the counts
    // 0x80000000, 0x80000000 and 3 would add up to 3 and pass against a total of 3, leaving the
    // canvas with counts far beyond the points it gets.
    UInt64 sum = 0;
    for (Cardinal i = 0; i < polys; ++i) sum += counts[i] = R.U32(32 + 4 * size_t(i));
    if (sum != total) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    const std::vector<TPointD> pts = PointsAt(R, 32 + 4 * size_t(polys), total, isShort);
    if (Type == kPolyPolygon || Type == kPolyPolygon16) C.PolyPolygon(pts, counts);
    else C.PolyPolyline(pts, counts);
  }

  void PolyDraw(const TRecordBytes& R, bool Short) {
    const Cardinal n = R.U32(24);
    const std::vector<TPointD> pts = PointsAt(R, 28, n, Short);
    // One type byte per point follows the points. For 3 short points these bytes start at 28 + 3 *
    // 4 = 40. PointsAt has checked n by then, so the offset stays inside the record.
    const size_t typesAt = 28 + size_t(n) * (Short ? 4 : 8);
    const TRecordBytes types = R.Slice(typesAt, n);
    C.PolyDraw(pts, std::vector<Byte>(types.Data(), types.Data() + n));
  }

  // A region's rectangles (RGNDATA of Size bytes at At), in the file's device units.
  static std::vector<TRect> Region(const TRecordBytes& R, size_t At, Cardinal Size) {
    const TRecordBytes data = R.Slice(At, Size);
    // The 32 bytes are the RGNDATA header, with the rectangle count at 8. Below that size the
    // subtraction two lines down would wrap and let a huge count through.
    if (Size < 32) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    const Cardinal count = data.U32(8);
    // A rectangle takes 16 bytes, so a region of 64 bytes can hold at most 2.
    if (count > (Size - 32) / 16) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    std::vector<TRect> rects(count);
    for (Cardinal i = 0; i < count; ++i) {
      const size_t at = 32 + 16 * size_t(i);
      rects[i] = TRect(data.I32(at), data.I32(at + 4), data.I32(at + 8), data.I32(at + 12));
    }
    return rects;
  }

  // Says whether a create record may fill this index. Index 0 is kept back, since in the format it
  // stands for the metafile itself. Create records that fail this test are ignored rather than
  // refused.
  bool Slot(Cardinal Index) const { return Index > 0 && Index < FHandles; }

  // Returns a copy, so the caller's brush does not depend on the object table. An index that is
  // empty or holds something other than a brush gives a default TForeignBrush.
  TForeignBrush BrushAt(Cardinal Index) const {
    TForeignBrush b;
    if (Index & kStockFlag) {
      static const COLORREF grays[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
      const Cardinal stock = Index & ~kStockFlag;
      // Stock numbers 0 to 4 run from WHITE_BRUSH to BLACK_BRUSH and index the table directly. Any
      // higher number gives a brush that paints nothing, as NULL_BRUSH (5) does.
      if (stock <= 4) b.Color = grays[stock];
      else b.Style = BS_NULL;
    } else if (const TForeignObject* o = C.Object(Index); o && o->Kind == TForeignObject::Brush) {
      b = o->BrushData;
    }
    return b;
  }

  void CreatePen(const TRecordBytes& R) {
    const Cardinal ih = R.U32(8);
    if (!Slot(ih)) return;
    TForeignObject o;
    o.Kind = TForeignObject::Pen;
    o.PenData.Style = R.U32(12);
    // The width is stored as a point, x at 16 and y at 20. The y part carries no meaning for a
    // pen, so the colour is read from 24.
    o.PenData.Width = R.I32(16);
    o.PenData.Color = R.U32(24);
    C.PutObject(ih, o);
  }

  void ExtCreatePen(const TRecordBytes& R) {
    const Cardinal ih = R.U32(8);
    if (!Slot(ih)) return;
    TForeignObject o;
    o.Kind = TForeignObject::Pen;
    TForeignPen& p = o.PenData;
    p.Extended = true;
    p.Style = R.U32(28);
    p.Width = R.U32(32);
    const Cardinal brushStyle = R.U32(36);
    p.Color = brushStyle == BS_NULL ? 0 : R.U32(40);
    // A pen with a null brush draws nothing. That is expressed by swapping the line style for
    // PS_NULL while the other style bits, such as caps and joins, stay as they are.
    if (brushStyle == BS_NULL) p.Style = (p.Style & ~PS_STYLE_MASK) | PS_NULL;
    const Cardinal entries = R.U32(48);
    if (entries > (R.Size() - 52) / 4) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    // The count was checked against the record's size above; here at most 16 dash lengths are
    // kept, the limit ExtCreatePen itself has for a user style.
    for (Cardinal i = 0; i < entries && i < 16; ++i) p.UserStyle.push_back(R.U32(52 + 4 * size_t(i)));
    C.PutObject(ih, o);
  }

  void CreateBrush(const TRecordBytes& R) {
    const Cardinal ih = R.U32(8);
    if (!Slot(ih)) return;
    TForeignObject o;
    o.Kind = TForeignObject::Brush;
    const Cardinal style = R.U32(12);
    // Null and hatched brushes keep their style; other values become solid, so the colour is still
    // used.
    o.BrushData.Style = style == BS_NULL || style == BS_HATCHED ? style : BS_SOLID;
    o.BrushData.Color = R.U32(16);
    o.BrushData.Hatch = R.I32(20);
    C.PutObject(ih, o);
  }

  // The DIB of a record at the offsets and sizes stored at At (offBmi, cbBmi, offBits, cbBits).
  static void DibParts(const TRecordBytes& R, size_t At, TRecordBytes& Info, TRecordBytes& Bits) {
    // The offsets count from the start of the record, not of the file, and Slice works on the
    // record. At points to four consecutive fields, 16 bytes.
    Info = R.Slice(R.U32(At), R.U32(At + 4));
    Bits = R.Slice(R.U32(At + 8), R.U32(At + 12));
  }

  void CreatePatternBrush(const TRecordBytes& R, bool Mono) {
    const Cardinal ih = R.U32(8);
    if (!Slot(ih)) return;
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    DibParts(R, 16, info, bits);
    TForeignObject o;
    o.Kind = TForeignObject::Brush;
    // A monochrome brush record is decoded with DIB_RGB_COLORS regardless of the usage it stores
    // at 12; the other kind uses the stored value.
    QImage img = DecodeForeignDib(info, bits, Mono ? DIB_RGB_COLORS : R.U32(12), C);
    if (!img.isNull()) {
      o.BrushData.Style = BS_PATTERN;
      // Bit depth sits at 10 in the old 12-byte header and at 14 in the longer ones. A depth of 1
      // marks the pattern as monochrome even when the record type does not.
      o.BrushData.Pattern = img.convertToFormat(QImage::Format_RGB32);
      // A monochrome pattern takes the DC's text and background colours.
      o.BrushData.MonoPattern = Mono || info.U16(info.U32(0) == 12 ? 10 : 14) == 1;
    }
    // The object is stored even if the bitmap could not be decoded. The slot then holds a default
    // brush, so a later select finds a brush there and not whatever the index held before.
    C.PutObject(ih, o);
  }

  void CreateFont(const TRecordBytes& R) {
    const Cardinal ih = R.U32(8);
    // The 92 bytes are a LOGFONT with wide characters: 28 bytes of fields from 12, then 32
    // two-byte characters from 40. The check comes before the slot test, so a short record is
    // refused even when its index would be ignored.
    R.Need(12, 92);
    if (!Slot(ih)) return;
    TForeignObject o;
    o.Kind = TForeignObject::Font;
    LOGFONT& f = o.FontData;
    f.lfHeight = R.I32(12);
    f.lfWidth = R.I32(16);
    f.lfEscapement = R.I32(20);
    f.lfOrientation = R.I32(24);
    f.lfWeight = R.I32(28);
    f.lfItalic = R.U8(32);
    f.lfUnderline = R.U8(33);
    f.lfStrikeOut = R.U8(34);
    f.lfCharSet = R.U8(35);
    f.lfOutPrecision = R.U8(36);
    f.lfClipPrecision = R.U8(37);
    f.lfQuality = R.U8(38);
    f.lfPitchAndFamily = R.U8(39);
    String face;
    // The name ends at the first zero or after 32 characters, so a name that fills the field
    // without a terminator is still read correctly.
    for (size_t i = 0; i < 32; ++i) {
      const Char c = R.U16(40 + 2 * i);
      if (!c) break;
      face += c;
    }
    SetLogFontFaceName(f, face);
    C.PutObject(ih, o);
  }

  void CreatePalette(const TRecordBytes& R) {
    const Cardinal ih = R.U32(8);
    const Word count = R.U16(14);
    R.Need(16, size_t(count) * 4);
    if (!Slot(ih)) return;
    TForeignObject o;
    o.Kind = TForeignObject::Palette;
    std::vector<COLORREF> colors(count);
    for (Word i = 0; i < count; ++i) {
      const size_t at = 16 + 4 * size_t(i);
      // Palette entries store red, green, blue and a flags byte; the fourth byte is skipped.
      colors[i] = RGB(R.U8(at), R.U8(at + 1), R.U8(at + 2));
    }
    o.PaletteData = std::make_shared<const std::vector<COLORREF>>(std::move(colors));
    C.PutObject(ih, std::move(o));
  }

  void SetPaletteEntries(const TRecordBytes& R) {
    const Cardinal ih = R.U32(8), start = R.U32(12), count = R.U32(16);
    // Limiting start to 0xFFFF keeps start + i in the loop below from wrapping around in 32 bits
    // and overwriting entries at the front.
    if (count > (R.Size() - 20) / 4 || start > 0xFFFF) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    const TForeignObject* old = C.Object(ih);
    if (!old || old->Kind != TForeignObject::Palette) return;
    // A palette selected before keeps its colours: the changed one is a new palette.
    TForeignObject o = *old;
    std::vector<COLORREF> colors = old->PaletteData ? *old->PaletteData : std::vector<COLORREF>();
    // Entries beyond the palette's present length are dropped; this record does not make the
    // palette longer.
    for (Cardinal i = 0; i < count && start + i < colors.size(); ++i) {
      const size_t at = 20 + 4 * size_t(i);
      colors[start + i] = RGB(R.U8(at), R.U8(at + 1), R.U8(at + 2));
    }
    o.PaletteData = std::make_shared<const std::vector<COLORREF>>(std::move(colors));
    C.PutObject(ih, std::move(o));
  }


  // BITBLT, STRETCHBLT, ALPHABLEND and TRANSPARENTBLT share their layout.
  void Blt(const TRecordBytes& R, Cardinal Type) {
    const TPointD dest = Pt(R, 24);
    const Integer cx = R.I32(32), cy = R.I32(36);
    const DWORD rop = R.U32(40);
    const Integer xSrc = R.I32(44), ySrc = R.I32(48);
    const TXForm srcForm = XForm(R, 52);
    const Cardinal usage = R.U32(80), cbBmi = R.U32(88);
    Integer cxSrc = cx, cySrc = cy;
    if (Type != kBitBlt) {
      cxSrc = R.I32(100);
      cySrc = R.I32(104);
    }
    // Without a bitmap the first two types can still paint with the brush alone, through the
    // raster operation. For the other two the field is no raster operation, so nothing is drawn.
    if (cbBmi == 0) {
      if (Type == kBitBlt || Type == kStretchBlt) C.PatBlt(dest, cx, cy, rop);
      return;
    }
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    DibParts(R, 84, info, bits);
    // The blend function is four bytes, from the lowest: operation, flags, constant alpha, alpha
    // format. Hence the shift by 24 here and by 16 for the constant below.
    const bool alpha = Type == kAlphaBlend && ((rop >> 24) & 0xFF) == 1;  // AC_SRC_ALPHA
    QImage img = DecodeForeignDib(info, bits, usage, C, alpha);
    // Source coordinates go through the source DC's transform into the bitmap's pixels.
    const TPointD a = srcForm.Apply({double(xSrc), double(ySrc)});
    const TPointD b = srcForm.Apply({double(xSrc) + cxSrc, double(ySrc) + cySrc});
    // Rounds to the nearest whole pixel. The clamp comes before the cast because the transform is
    // read from the file and may give values that an Integer cannot hold.
    auto whole = [](double V) { return Integer(std::clamp(std::floor(V + 0.5), -1e9, 1e9)); };
    // Both corners are transformed and the size is their difference, so it can be negative when
    // the transform mirrors the source. A transform that doubles x takes xSrc 10 and cxSrc 5 to 20
    // and 30, a width of 10.
    img = PictureArea(img, whole(a.X), whole(a.Y), Int64(whole(b.X)) - whole(a.X), Int64(whole(b.Y)) - whole(a.Y));
    if (img.isNull()) return;
    if (Type == kAlphaBlend) {
      // Premultiplied pixels, then the constant alpha over all.
      const int constant = (rop >> 16) & 0xFF;
      QImage argb = img;
      // This changes the label of the pixels and not their values, so that the conversion on the
      // next line divides the colours by alpha. Converting straight away would leave premultiplied
      // colours, and partly transparent areas would come out too dark.
      if (alpha) argb.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
      argb = argb.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < argb.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(argb.scanLine(y));
        // The two alphas are multiplied on a scale of 255: a pixel alpha of 128 with a constant of
        // 128 gives 128 * 128 / 255 = 64. The colour bits stay untouched, since they are no longer
        // premultiplied.
        for (int x = 0; x < argb.width(); ++x) px[x] = (px[x] & 0xFFFFFF) | Cardinal(qAlpha(px[x]) * constant / 255) << 24;
      }
      C.Picture(dest, cx, cy, argb, SRCCOPY, true);
    } else if (Type == kTransparentBlt) {
      // The colour has red in the lowest byte, while QRgb has blue there, so it is taken apart and
      // rebuilt before it is compared.
      const QRgb key = qRgb(GetRValue(rop), GetGValue(rop), GetBValue(rop));
      QImage argb = img.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < argb.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
          if ((px[x] & 0xFFFFFF) == (key & 0xFFFFFF)) px[x] = 0;
      }
      C.Picture(dest, cx, cy, argb, SRCCOPY, true);
    } else {
      C.Picture(dest, cx, cy, img, rop);
    }
  }

  // The source where the mask is set, the destination kept where it is not (the common
  // transparent blit); other background operations draw the source whole.
  void MaskBlt(const TRecordBytes& R) {
    const TPointD dest = Pt(R, 24);
    const Integer cx = R.I32(32), cy = R.I32(36);
    const DWORD rop = R.U32(40);
    const Integer xSrc = R.I32(44), ySrc = R.I32(48);
    // At 88 is the size of the source bitmap's header; without a source nothing is drawn.
    if (R.U32(88) == 0) return;
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    DibParts(R, 84, info, bits);
    QImage img = PictureArea(DecodeForeignDib(info, bits, R.U32(80), C), xSrc, ySrc, cx, cy);
    if (img.isNull()) return;
    const Integer xMask = R.I32(100), yMask = R.I32(104);
    // The top byte of this four-part operation applies where the mask is clear, and 0xAA there
    // means that the destination stays as it is.
    const bool keepBackground = ((rop >> 24) & 0xFF) == 0xAA;
    // The mask's four fields lie at 112 to 127, so their presence is checked before the size at
    // 116 is read. A record without a mask falls through to the plain drawing at the end.
    if (keepBackground && R.Has(124, 4) && R.U32(116) != 0) {
      TRecordBytes minfo(nullptr, 0), mbits(nullptr, 0);
      DibParts(R, 112, minfo, mbits);
      const QImage mask = PictureArea(DecodeForeignDib(minfo, mbits, DIB_RGB_COLORS, C), xMask, yMask, cx, cy);
      if (!mask.isNull()) {
        QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && y < mask.height(); ++y) {
          auto* px = reinterpret_cast<QRgb*>(argb.scanLine(y));
          const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
          // Black mask pixels make the source transparent. The loops stop at the smaller of the
          // two images, so source pixels the mask does not reach remain drawn.
          for (int x = 0; x < argb.width() && x < mask.width(); ++x)
            if ((m[x] & 0xFFFFFF) == 0) px[x] = 0;
        }
        C.Picture(dest, cx, cy, argb, SRCCOPY, true);
        return;
      }
    }
    // The background operation is cut off, which leaves an ordinary raster operation for the
    // canvas. If nothing remains, the source is simply copied.
    C.Picture(dest, cx, cy, img, (rop & 0xFFFFFF) ? rop & 0xFFFFFF : SRCCOPY);
  }

  // The height as the DIB header stores it, sign included: positive means bottom-up rows, negative
  // top-down. The decoded image's height no longer tells these apart. Headers shorter than 40
  // bytes keep a 16-bit height at 6; a header too short for either form gives 0, which the callers
  // treat as top-down.
  static Integer StoredHeight(const TRecordBytes& Info) {
    if (Info.Size() >= 40 && Info.U32(0) >= 40) return Info.I32(8);
    return Info.Size() >= 12 ? Info.I16(6) : 0;
  }

  void StretchDIBits(const TRecordBytes& R) {
    const TPointD dest = Pt(R, 24);
    const Integer xSrc = R.I32(32), ySrc = R.I32(36), cxSrc = R.I32(40), cySrc = R.I32(44);
    const Cardinal usage = R.U32(64);
    const DWORD rop = R.U32(68);
    const Integer cxDest = R.I32(72), cyDest = R.I32(76);
    // At 52 is the size of the bitmap's header. With no bitmap, the destination is painted with
    // the brush and the raster operation.
    if (R.U32(52) == 0) {
      C.PatBlt(dest, cxDest, cyDest, rop);
      return;
    }
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    DibParts(R, 48, info, bits);
    const QImage img = DecodeForeignDib(info, bits, usage, C);
    if (img.isNull()) return;
    // Rows of a bottom-up DIB are counted from the bottom.
    const Int64 top = StoredHeight(info) > 0 ? Int64(img.height()) - ySrc - cySrc : ySrc;
    C.Picture(dest, cxDest, cyDest, PictureArea(img, xSrc, top, cxSrc, cySrc), rop);
  }

  void SetDIBitsToDevice(const TRecordBytes& R) {
    const TPointD dest = Pt(R, 24);
    const Integer xSrc = R.I32(32), ySrc = R.I32(36), cxSrc = R.I32(40), cySrc = R.I32(44);
    const Cardinal usage = R.U32(64);
    const Integer startScan = R.I32(68), scans = R.I32(72);
    if (R.U32(52) == 0 || scans <= 0) return;
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    DibParts(R, 48, info, bits);
    // The bits hold just a band of the bitmap, so the number of rows actually stored is passed to
    // the decoder, and img covers that band.
    const QImage img = DecodeForeignDib(info, bits, usage, C, false, scans);
    if (img.isNull()) return;
    // The rows held start at StartScan (counted as the DIB stores them).
    const bool bottomUp = StoredHeight(info) > 0;
    // The rows are first made relative to the band. With 20 rows held from startScan 40, ySrc 45
    // and cySrc 10, a bottom-up band gives 20 - 5 - 10 = 5 and a top-down one 45 - 40 = 5.
    const Int64 top = bottomUp ? Int64(img.height()) - (Int64(ySrc) - startScan) - cySrc : Int64(ySrc) - startScan;
    // This record has no destination size: the source's size serves for both, and the pixels are
    // not scaled.
    C.Picture(dest, cxSrc, cySrc, PictureArea(img, xSrc, top, cxSrc, cySrc), SRCCOPY);
  }

  // Reads the distances between characters; an empty result means that none are stored. With
  // PairsOfXY the entries are x and y pairs of 8 bytes, of which the x part is kept.
  static std::vector<double> Advances(const TRecordBytes& R, Cardinal Offset, size_t Count, bool PairsOfXY) {
    std::vector<double> dx;
    if (!Offset || !Count) return dx;
    const size_t step = PairsOfXY ? 8 : 4;
    // The count is limited first so that Count * step cannot overflow in the check that follows.
    if (Count > R.Size() / step) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    R.Need(Offset, Count * step);
    for (size_t i = 0; i < Count; ++i) dx.push_back(R.I32(Offset + step * i));
    return dx;
  }

  void ExtTextOut(const TRecordBytes& R, bool Wide) {
    const TPointD ref = Pt(R, 36);
    const Cardinal count = R.U32(44), offString = R.U32(48), offDx = R.U32(72);
    UINT options = R.U32(52);
    const TRect rc(R.I32(56), R.I32(60), R.I32(64), R.I32(68));
    // This must come before the multiplication below: a count of 0x80000001 doubled in 32 bits
    // wraps to 2, and a tiny slice would then stand for a huge string.
    if (count > R.Size()) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    const TRecordBytes text = R.Slice(offString, count * (Wide ? 2 : 1));
    String s;
    if (Wide) {
      s.resize(count);
      for (Cardinal i = 0; i < count; ++i) s[i] = text.U16(2 * size_t(i));
    } else {
      // Single-byte text is decoded with the code page of the canvas at this moment, so the font
      // records before this one have to be played first.
      s = CodePageToUnicode(std::string_view(reinterpret_cast<const char*>(text.Data()), count), C.TextCodePage());
    }
    std::vector<double> dx = Advances(R, offDx, count, options & ETO_PDY);
    if (!Wide && s.size() != count) dx.clear();  // characters of two bytes: the advances are the bytes'
    std::optional<std::array<TPointD, 2>> rect;
    // The rectangle counts only if the options fill or clip with it and it is not empty. Otherwise
    // both flags are cleared below, so the canvas is not told to use a rectangle it does not get.
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && rc.Right > rc.Left && rc.Bottom > rc.Top)
      rect = std::array<TPointD, 2>{TPointD{double(rc.Left), double(rc.Top)}, TPointD{double(rc.Right), double(rc.Bottom)}};
    options &= ~(ETO_PDY | kNoRect | kSmallChars);
    if (!rect) options &= ~(ETO_OPAQUE | ETO_CLIPPED);
    C.TextOut(ref, options, rect, s, dx);
  }

  void SmallTextOut(const TRecordBytes& R) {
    const TPointD ref = Pt(R, 8);
    const Cardinal count = R.U32(16);
    UINT options = R.U32(20);
    // The fixed fields end at 36. An optional 16-byte rectangle comes next and the characters
    // follow at once, so the text starts at 36 or at 52; there is no stored offset for it.
    size_t at = 36;
    std::optional<std::array<TPointD, 2>> rect;
    if (!(options & kNoRect)) {
      const TRect rc(R.I32(36), R.I32(40), R.I32(44), R.I32(48));
      if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && rc.Right > rc.Left && rc.Bottom > rc.Top)
        rect = std::array<TPointD, 2>{TPointD{double(rc.Left), double(rc.Top)}, TPointD{double(rc.Right), double(rc.Bottom)}};
      at += 16;
    }
    const bool small = options & kSmallChars;
    if (count > R.Size()) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    const TRecordBytes text = R.Slice(at, count * (small ? 1 : 2));
    String s;
    if (small) {
      s = CodePageToUnicode(std::string_view(reinterpret_cast<const char*>(text.Data()), count), C.TextCodePage());
    } else {
      s.resize(count);
      for (Cardinal i = 0; i < count; ++i) s[i] = text.U16(2 * size_t(i));
    }
    options &= ~(kNoRect | kSmallChars | ETO_PDY);
    if (!rect) options &= ~(ETO_OPAQUE | ETO_CLIPPED);
    // This record stores no advances, so the list is empty, and ETO_PDY, which describes such a
    // list, is removed from the options above.
    C.TextOut(ref, options, rect, s, {});
  }

  // Rectangles shaded from one corner's colour to the other's; triangles take their mean
  // colour.
  void GradientFill(const TRecordBytes& R) {
    const Cardinal vertices = R.U32(24), shapes = R.U32(28), mode = R.U32(32);
    if (vertices > (R.Size() - 36) / 16) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    // The shapes follow the vertices. A triangle names three vertices in 12 bytes; a rectangle
    // names two opposite corners in 8. With 4 vertices the shapes start at 36 + 16 * 4 = 100.
    const size_t shapeAt = 36 + 16 * size_t(vertices), each = mode == 2 ? 12 : 8;
    if (shapes > (R.Size() - shapeAt) / each) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    struct TVertex {
      TPointD P;
      QRgb Color;
    };
    std::vector<TVertex> v(vertices);
    for (Cardinal i = 0; i < vertices; ++i) {
      const size_t at = 36 + 16 * size_t(i);
      // Colour channels are 16 bits wide and the high byte is kept, so 0xFF00 becomes 255. The
      // alpha channel at 14 is not read.
      v[i] = {Pt(R, at), qRgb(R.U16(at + 8) >> 8, R.U16(at + 10) >> 8, R.U16(at + 12) >> 8)};
    }
    // Values no shape can have: valid indexes are below vertices and the modes that get this far
    // are 0 and 1. The first rectangle therefore makes its own shading.
    Cardinal lastA = vertices, lastB = vertices, lastMode = 3;
    QImage shading;
    for (Cardinal k = 0; k < shapes; ++k) {
      const size_t at = shapeAt + each * size_t(k);
      if (mode == 2) {
        const Cardinal a = R.U32(at), b = R.U32(at + 4), c = R.U32(at + 8);
        // A shape with an index out of range is skipped and the others are still drawn.
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        C.ChargeFill({std::min({v[a].P.X, v[b].P.X, v[c].P.X}), std::min({v[a].P.Y, v[b].P.Y, v[c].P.Y})},
                     {std::max({v[a].P.X, v[b].P.X, v[c].P.X}), std::max({v[a].P.Y, v[b].P.Y, v[c].P.Y})});
        const QRgb m = qRgb((qRed(v[a].Color) + qRed(v[b].Color) + qRed(v[c].Color)) / 3,
                            (qGreen(v[a].Color) + qGreen(v[b].Color) + qGreen(v[c].Color)) / 3,
                            (qBlue(v[a].Color) + qBlue(v[b].Color) + qBlue(v[c].Color)) / 3);
        // A triangle: its bounding box would cover too much, so a filled polygon.
        TForeignBrush brush;
        brush.Color = RGB(qRed(m), qGreen(m), qBlue(m));
        TForeignObject o;
        o.Kind = TForeignObject::Brush;
        o.BrushData = brush;
        C.SaveDC();
        // The brush goes into the index kept out of the file's reach, so none of the file's own
        // objects is replaced. SaveDC and RestoreDC(-1) around it bring back the brush and pen
        // that were selected before.
        C.PutObject(kMaxObjects, o);
        C.SelectObject(kMaxObjects);
        C.SelectStock(NULL_PEN);
        C.Polygon({v[a].P, v[b].P, v[c].P});
        C.DeleteObject(kMaxObjects);
        C.RestoreDC(-1);
        continue;
      }
      // Modes other than 0 (left to right), 1 (top to bottom) and 2 (triangles) draw nothing.
      if (mode > 1) return;
      const Cardinal a = R.U32(at), b = R.U32(at + 4);
      if (a >= vertices || b >= vertices) continue;
      C.ChargeFill(v[a].P, v[b].P);
      const bool horizontal = mode == 0;
      const int steps = 256;
      // The shading's pixels, made and kept once while the colours repeat (the recording
      // shares them).
      if (a != lastA || b != lastB || mode != lastMode) {
        // A strip of 256 pixels at 4 bytes each, 1024 in total, counted only when a new one is
        // made.
        C.Charge(steps * 4);
        // A new image is assigned instead of repainting the old one, so pictures recorded earlier
        // keep their pixels. The strip is one pixel thick, and the drawing below stretches it over
        // the rectangle.
        shading = QImage(horizontal ? steps : 1, horizontal ? 1 : steps, QImage::Format_RGB32);
        for (int i = 0; i < steps; ++i) {
          // Colours are sampled at the middle of each step. From 0 to 255, step 0 gives 0, step
          // 128 gives 128 and step 255 gives 255.
          const double t = (i + 0.5) / steps;
          auto mix = [&](int A, int B) { return int(std::lround(A + (B - A) * t)); };
          const QRgb c = qRgb(mix(qRed(v[a].Color), qRed(v[b].Color)), mix(qGreen(v[a].Color), qGreen(v[b].Color)),
                              mix(qBlue(v[a].Color), qBlue(v[b].Color)));
          shading.setPixel(horizontal ? i : 0, horizontal ? 0 : i, c);
        }
      }
      lastA = a, lastB = b, lastMode = mode;
      // The size is signed: if the second corner lies left of or above the first it is negative,
      // and the shading still runs from a to b.
      C.Picture(v[a].P, v[b].P.X - v[a].P.X, v[b].P.Y - v[a].P.Y, shading, SRCCOPY);
    }
  }
};

}  // namespace ForeignMetafile::EmfDetail

// Data must hold Size bytes for the whole call. Bytes after the total length in the header are
// ignored, and what is wrong with the file is reported through Refuse.
HENHMETAFILE ReadForeignEnhancedMetafile(const Byte* Data, size_t Size) {
  using namespace ForeignMetafile;
  using namespace ForeignMetafile::EmfDetail;
  const TRecordBytes file(Data, Size);
  // 88 bytes is the shortest header the format has. The size test comes first, so the fields after
  // it are known to exist.
  if (Size < 88 || file.U32(0) != kHeader || file.U32(40) != kSignature) Refuse(u"سرآیند متافایل آسیب دیده است.");
  const Cardinal headerSize = file.U32(4);
  if (headerSize < 88 || headerSize % 4 || headerSize > Size) Refuse(u"سرآیند متافایل آسیب دیده است.");
  Cardinal total = file.U32(48);
  if (total > Size) Refuse(u"متافایل پیش از پایانش تمام می‌شود.");
  if (total < headerSize) Refuse(u"سرآیند متافایل آسیب دیده است.");
  // A record takes at least 8 bytes, which bounds the number of records a file can have. The
  // header's number is only tested for plausibility; the canvas later gets the number counted
  // below.
  if (file.U32(52) > total / 8)
    Refuse(u"شمار رکوردها در سرآیند متافایل با خود پرونده نمی‌خواند.");
  // Every record lies inside the file before anything is drawn.
  bool ended = false;
  size_t records = 0;
  // Stops at the end record or at the total length, whichever comes first; a missing end record is
  // accepted. The size must be at least 8, otherwise a size of 0 would keep the loop in place
  // forever.
  for (size_t at = headerSize; at < total && !ended;) {
    if (total - at < 8) Refuse(u"رکوردی از متافایل از پایان پرونده می‌گذرد.");
    const Cardinal type = file.U32(at), size = file.U32(at + 4);
    if (size < 8 || size % 4) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    // Compared with the bytes that are left, and not as at + size, so the sum cannot overflow
    // where size_t has 32 bits.
    if (size > total - at) Refuse(u"رکوردی از متافایل از پایان پرونده می‌گذرد.");
    ended = type == kEof;
    at += size;
    ++records;
  }
  // Millimetres per device unit, best from the header's micrometres.
  TPointD toMm{25.4 / 96, 25.4 / 96};
  const Integer devX = file.I32(72), devY = file.I32(76);
  double mmX = file.I32(80), mmY = file.I32(84);
  // The micrometre fields at 100 and 104 exist only in headers of 108 bytes or more. 1920 units
  // over 508000 micrometres give 508 / 1920 = 0.2646 mm per unit.
  if (headerSize >= 108 && file.I32(100) > 0 && file.I32(104) > 0) {
    mmX = file.I32(100) / 1000.0;
    mmY = file.I32(104) / 1000.0;
  }
  if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
    const TPointD k{mmX / devX, mmY / devY};
    if (k.X > 1e-4 && k.X < 1e3 && k.Y > 1e-4 && k.Y < 1e3) toMm = k;
  }
  // The frame (0.01 mm, both edges inside), else the bounds (device units).
  const Int64 fl = file.I32(24), ft = file.I32(28), fr = file.I32(32), fb = file.I32(36);
  // Swapped edges are put in order, and 1 is added because the stored right and bottom edges
  // belong to the picture: 0 to 2539 is 2540 hundredths of a millimetre, one inch.
  double l = double(std::min(fl, fr)), t = double(std::min(ft, fb));
  double r = double(std::max(fl, fr)) + 1, b = double(std::max(ft, fb)) + 1;
  if (fl == fr && ft == fb) {
    const Int64 bl = file.I32(8), bt = file.I32(12), br = file.I32(16), bb = file.I32(20);
    if (br < bl || bb < bt) Refuse(u"متافایل اندازهٔ تصویرش را نمی‌گوید.");
    // Bounds include their last unit as well, so 0 to 95 at 96 units per inch becomes 96 * 0.2646
    // * 100 = 2540. The factor 100 turns millimetres into the frame's unit.
    l = bl * toMm.X * 100, t = bt * toMm.Y * 100, r = (br + 1) * toMm.X * 100, b = (bb + 1) * toMm.Y * 100;
  }
  // MaxGraphicSide is in pixels; at 96 per inch it is converted to hundredths of a millimetre. The
  // limits of 2e9 keep the rounded edges within 32 bits when they are cast below.
  const double limit = double(MaxGraphicSide) * 2540 / 96;
  if (r - l > limit || b - t > limit || std::abs(l) > 2e9 || std::abs(t) > 2e9 || std::abs(r) > 2e9 || std::abs(b) > 2e9)
    Refuse(u"اندازهٔ تصویر متافایل بیرون از اندازه‌های پذیرفتنی است.");
  // Rounding goes outwards so that no part of the picture is cut off.
  const TRect frame(Integer(std::floor(l)), Integer(std::floor(t)), Integer(std::ceil(r)), Integer(std::ceil(b)));
  // The picture's title from the description ("program\0title\0\0").
  String description;
  const Cardinal chars = file.U32(60), offset = file.U32(64);
  // The text must lie after the 88 fixed bytes and inside the header. Taking the minimum makes the
  // room 0 for an offset past the header. A description that does not fit is left out and the file
  // is still read.
  if (chars && offset >= 88 && chars <= (headerSize - std::min<Cardinal>(offset, headerSize)) / 2) {
    String all;
    for (Cardinal i = 0; i < chars; ++i) all += Char(file.U16(offset + 2 * size_t(i)));
    const size_t split = all.find(u'\0');
    if (split != String::npos) {
      // In "Paint\0Map\0\0" the first zero is at 5 and the next at 9, so 9 - 5 - 1 = 3 characters
      // from 6 give "Map". Without a second zero the length becomes huge and substr stops at the
      // end of the text.
      const String title = all.substr(split + 1, all.find(u'\0', split + 1) - split - 1);
      description = title;
    }
  }
  TForeignCanvas canvas(frame, toMm, description, Size);
  // The number must be known before playing starts. It includes the end record but not the header,
  // which the walk skips.
  canvas.ExpectRecords(records);
  TEmfPlayer player(canvas, file.U16(56));
  // Sizes are not checked again here; the first walk has been over the same records and stopped at
  // the same place.
  for (size_t at = headerSize; at + 8 <= total;) {
    const Cardinal type = file.U32(at), size = file.U32(at + 4);
    if (type == kEof) break;
    try {
      player.Play(file.Slice(at, size));
      canvas.Played();
    } catch (const EInvalidImage& e) {
      // Where it went wrong, for whoever looks at the file.
      throw EInvalidImage(e.Message() + u" (رکورد " + IntToStr(Int64(type)) + u" در بایت " + IntToStr(Int64(at)) +
                          u")");
    }
    at += size;
  }
  return canvas.Finish();
}
