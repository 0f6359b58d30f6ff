// Windows metafiles (WMF) written by other programs, placeable or plain: the headers checked,
// every record's size checked before anything is drawn, then each record played onto a
// TForeignCanvas whose device is the picture's box. Records we do not know are skipped; those
// that make objects we do not draw still take their slot, so later objects keep their numbers.
#include <algorithm>
#include <set>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/ForeignMetafiles.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace ForeignMetafile::WmfDetail {

// The values are compared with the word at byte 4 of a record. Play switches on them, while
// ReadForeignWindowsMetafile itself looks for kEof and the two window records.
enum : Word {
  kEof = 0x0000, kSaveDC = 0x001E, kCreatePalette = 0x00F7, kCreateBrush = 0x00F8, kSetBkMode = 0x0102,
  kSetMapMode = 0x0103, kSetRop2 = 0x0104, kSetPolyFillMode = 0x0106, kSetStretchBltMode = 0x0107,
  kSetTextCharExtra = 0x0108, kRestoreDC = 0x0127, kInvertRegion = 0x012A, kPaintRegion = 0x012B,
  kSelectClipRegion = 0x012C, kSelectObject = 0x012D, kSetTextAlign = 0x012E, kDibCreatePatternBrush = 0x0142,
  kSetLayout = 0x0149, kDeleteObject = 0x01F0, kCreatePatternBrush = 0x01F9, kSetBkColor = 0x0201,
  kSetTextColor = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E, kOffsetWindowOrg = 0x020F, kOffsetViewportOrg = 0x0211, kLineTo = 0x0213,
  kMoveTo = 0x0214, kOffsetClipRgn = 0x0220, kFillRegion = 0x0228, kSelectPalette = 0x0234,
  kCreatePenIndirect = 0x02FA, kCreateFontIndirect = 0x02FB, kCreateBrushIndirect = 0x02FC,
  kCreateBitmapIndirect = 0x02FD, kPolygon = 0x0324, kPolyline = 0x0325, kScaleWindowExt = 0x0410,
  kScaleViewportExt = 0x0412, kExcludeClipRect = 0x0415, kIntersectClipRect = 0x0416, kEllipse = 0x0418,
  kRectangle = 0x041B, kFrameRegion = 0x0429, kSetPixel = 0x041F, kTextOut = 0x0521, kPolyPolygon = 0x0538,
  kRoundRect = 0x061C, kPatBlt = 0x061D, kCreateBitmap = 0x06FE, kCreateRegion = 0x06FF, kArc = 0x0817,
  kPie = 0x081A, kChord = 0x0830, kBitBlt = 0x0922, kDibBitBlt = 0x0940, kExtTextOut = 0x0A32,
  kStretchBlt = 0x0B23, kDibStretchBlt = 0x0B41, kSetDibToDevice = 0x0D33, kStretchDib = 0x0F43,
};
// Compared with the first four bytes of the file, read low byte first. A match means that 22 bytes
// with the picture's box come before the plain header.
constexpr Cardinal kPlaceableKey = 0x9AC6CDD7;
// Slots run from 0 to 0xFFFE, so every slot number fits the 16-bit word in which records name an
// object.
constexpr Cardinal kMaxSlots = 0xFFFF;

// Turns one record at a time into canvas calls. The canvas holds the objects and the drawing
// state; the player keeps only the slot numbering, so objects must be made through Add and removed
// through Delete or the two fall out of step. The canvas is held by reference and must outlive the
// player.
class TWmfPlayer {
 public:
  explicit TWmfPlayer(TForeignCanvas& Canvas) : C(Canvas) {}

  // R: the record from its size field on; parameters start at 6.
  void Play(const TRecordBytes& R) {
    // Bytes 0 to 3 hold the record's size. Most parameters lie in the reverse of the call's order,
    // last argument first, which is why the offsets in the cases below count down.
    const Word fn = R.U16(4);
    switch (fn) {
      case kSaveDC: C.SaveDC(); break;
      case kRestoreDC: C.RestoreDC(R.I16(6)); break;
      case kSetBkMode: C.SetBkMode(R.I16(6)); break;
      case kSetMapMode: C.SetMapMode(R.I16(6)); break;
      case kSetRop2: C.SetRop2(R.I16(6)); break;
      case kSetPolyFillMode: C.SetPolyFillMode(R.I16(6)); break;
      case kSetStretchBltMode: C.SetStretchBltMode(R.I16(6)); break;
      case kSetTextCharExtra: C.SetTextCharExtra(R.I16(6)); break;
      case kSetTextAlign: C.SetTextAlign(R.U16(6)); break;
      case kSetLayout: C.SetLayout(R.U32(6)); break;
      case kSetBkColor: C.SetBkColor(R.U32(6)); break;
      case kSetTextColor: C.SetTextColor(R.U32(6)); break;
      // The word at 6 is y and the word at 8 is x, so they are swapped here to give the canvas x
      // first.
      case kSetWindowOrg: C.SetWindowOrg(R.I16(8), R.I16(6)); break;
      case kSetWindowExt: C.SetWindowExt(R.I16(8), R.I16(6)); break;
      case kSetViewportOrg: C.SetViewportOrg(R.I16(8), R.I16(6)); break;
      case kSetViewportExt: C.SetViewportExt(R.I16(8), R.I16(6)); break;
      case kOffsetWindowOrg: C.OffsetWindowOrg(R.I16(8), R.I16(6)); break;
      case kOffsetViewportOrg: C.OffsetViewportOrg(R.I16(8), R.I16(6)); break;
      case kScaleWindowExt: C.ScaleWindowExt(R.I16(12), R.I16(10), R.I16(8), R.I16(6)); break;
      case kScaleViewportExt: C.ScaleViewportExt(R.I16(12), R.I16(10), R.I16(8), R.I16(6)); break;
      case kLineTo: C.LineTo(Pt(R, 6)); break;
      case kMoveTo: C.MoveTo(Pt(R, 6)); break;
      case kOffsetClipRgn: C.OffsetClip(R.I16(8), R.I16(6)); break;
      // The second corner is stored first: right and bottom come from the point at 6, left and top
      // from the point at 10.
      case kExcludeClipRect: C.ExcludeClipRect(Pt(R, 10), Pt(R, 6)); break;
      case kIntersectClipRect: C.IntersectClipRect(Pt(R, 10), Pt(R, 6)); break;
      case kEllipse: C.Ellipse(Pt(R, 10), Pt(R, 6)); break;
      case kRectangle: C.Rectangle(Pt(R, 10), Pt(R, 6)); break;
      case kRoundRect: C.RoundRect(Pt(R, 14), Pt(R, 10), R.I16(8), R.I16(6)); break;
      // The box corners are at 18 and 14, then come the start point at 10 and the end point at 6.
      // Pie and chord share this layout and differ only in the shape asked for.
      case kArc: C.Arc(TForeignCanvas::ArcOnly, Pt(R, 18), Pt(R, 14), Pt(R, 10), Pt(R, 6)); break;
      case kPie: C.Arc(TForeignCanvas::PieSlice, Pt(R, 18), Pt(R, 14), Pt(R, 10), Pt(R, 6)); break;
      case kChord: C.Arc(TForeignCanvas::ChordShape, Pt(R, 18), Pt(R, 14), Pt(R, 10), Pt(R, 6)); break;
      case kSetPixel: C.SetPixel(Pt(R, 10), R.U32(6)); break;
      case kPatBlt: C.PatBlt(Pt(R, 14), R.I16(12), R.I16(10), R.U32(6)); break;
      // A negative count is taken as 0. Cast straight to size_t it would become a huge number, and
      // Points would refuse the whole picture.
      case kPolygon: C.Polygon(Points(R, 8, size_t(std::max(0, Integer(R.I16(6)))))); break;
      case kPolyline: C.Polyline(Points(R, 8, size_t(std::max(0, Integer(R.I16(6)))))); break;
      case kPolyPolygon: PolyPolygon(R); break;
      case kSelectObject: C.SelectObject(R.U16(6)); break;
      case kSelectPalette: C.SelectPalette(R.U16(6)); break;
      case kSelectClipRegion: SelectClipRegion(R); break;
      case kDeleteObject: Delete(R.U16(6)); break;
      case kCreatePenIndirect: CreatePen(R); break;
      case kCreateBrushIndirect: CreateBrush(R); break;
      case kCreateFontIndirect: CreateFont(R); break;
      case kCreatePalette: CreatePalette(R); break;
      case kCreateRegion: CreateRegion(R); break;
      case kDibCreatePatternBrush: CreatePatternBrush(R); break;
      case kCreatePatternBrush:
      case kCreateBrush:
      case kCreateBitmap:
      case kCreateBitmapIndirect: Add(TForeignObject()); break;  // kinds not drawn: the slot is taken
      // The lambda runs before Regions returns, so capturing R by reference holds. It is not run
      // at all when the slot has no region.
      case kFillRegion: Regions(R.U16(6), [&](const std::vector<TRect>& Rs) { Fill(Rs, R.U16(8)); }); break;
      case kPaintRegion: Regions(R.U16(6), [&](const std::vector<TRect>& Rs) { C.FillRegion(Rs, false, nullptr); }); break;
      case kInvertRegion: Regions(R.U16(6), [&](const std::vector<TRect>& Rs) { C.InvertRegion(Rs, false); }); break;
      case kFrameRegion:
        Regions(R.U16(6), [&](const std::vector<TRect>& Rs) {
          const TForeignObject* b = C.Object(R.U16(8));
          if (b && b->Kind == TForeignObject::Brush) C.FrameRegion(Rs, false, &b->BrushData, R.I16(12), R.I16(10));
        });
        break;
      case kTextOut: TextOut(R); break;
      case kExtTextOut: ExtTextOut(R); break;
      case kDibBitBlt: DibBlt(R, false); break;
      case kDibStretchBlt: DibBlt(R, true); break;
      case kStretchDib: StretchDib(R); break;
      case kSetDibToDevice: SetDibToDevice(R); break;
      case kBitBlt:
      case kStretchBlt: OldBlt(R, fn == kStretchBlt); break;
      default: break;  // unknown, escapes (comments among them) and what draws nothing here
    }
  }

 private:
  TForeignCanvas& C;
  // Slots as WMF numbers them: a new object takes the lowest free one.
  std::set<Cardinal> FFree;
  // Count of slots handed out so far. Each slot below it is either in use or in FFree, and none at
  // or above it has been given out.
  Cardinal FNext = 0;

  // Reads y first, then x, as single points are stored. Lists of points are the other way round;
  // see Points.
  static TPointD Pt(const TRecordBytes& R, size_t At) { return {double(R.I16(At + 2)), double(R.I16(At))}; }

  // Here x comes before y, unlike in Pt, so the two readers cannot stand in for each other.
  static std::vector<TPointD> Points(const TRecordBytes& R, size_t At, size_t Count) {
    // Checked before the vector is allocated, and by division so that a large Count cannot
    // overflow a product. The min keeps the subtraction from wrapping when At is past the end. A
    // 28-byte record read from 8 has room for 20 / 4 = 5 points.
    if (Count > (R.Size() - std::min(R.Size(), At)) / 4) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    std::vector<TPointD> pts(Count);
    for (size_t i = 0; i < Count; ++i) pts[i] = {double(R.I16(At + 4 * i)), double(R.I16(At + 4 * i + 2))};
    return pts;
  }

  // Reuse must follow the file's own numbering, since later records name slots by number. With 0,
  // 1 and 2 made and 1 deleted, the next object gets 1 and the one after it gets 3. The set is
  // ordered, so its first element is the lowest free slot.
  void Add(TForeignObject Obj) {
    Cardinal slot;
    if (!FFree.empty()) {
      slot = *FFree.begin();
      FFree.erase(FFree.begin());
    } else if (FNext < kMaxSlots) {
      slot = FNext++;
    } else {
      return;  // the table is full: GDI makes no object either
    }
    C.PutObject(slot, std::move(Obj));
  }

  void Delete(Cardinal Slot) {
    // Slots never given out or already free are ignored. If a number at or above FNext got into
    // FFree, Add could hand it out once from there and again when FNext reached it.
    if (Slot >= FNext || FFree.count(Slot)) return;
    C.DeleteObject(Slot);
    FFree.insert(Slot);
  }

  void PolyPolygon(const TRecordBytes& R) {
    const Word polys = R.U16(6);
    // The table of counts must fit in the record before it is read; Points then checks the points
    // themselves.
    R.Need(8, size_t(polys) * 2);
    std::vector<Cardinal> counts(polys);
    size_t total = 0;
    // The points of all polygons lie in one run after the counts. With two polygons of 3 and 4
    // points, the counts are at 8 and 10 and the 7 points start at 12. Even 65535 counts of 65535
    // add up to less than 2^32.
    for (Word i = 0; i < polys; ++i) total += counts[i] = R.U16(8 + 2 * size_t(i));
    C.PolyPolygon(Points(R, 8 + 2 * size_t(polys), total), counts);
  }

  void CreatePen(const TRecordBytes& R) {
    TForeignObject o;
    o.Kind = TForeignObject::Pen;
    o.PenData.Style = R.U16(6);
    // The width is stored as a point, and only its x is used. The y at 10 is passed over, so the
    // colour starts at 12.
    o.PenData.Width = R.I16(8);
    o.PenData.Color = R.U32(12);
    Add(o);
  }

  void CreateBrush(const TRecordBytes& R) {
    TForeignObject o;
    o.Kind = TForeignObject::Brush;
    const Word style = R.U16(6);
    // Anything but a null or hatched brush becomes solid. BS_PATTERN is set only in
    // CreatePatternBrush, together with its picture.
    o.BrushData.Style = style == BS_NULL || style == BS_HATCHED ? style : BS_SOLID;
    o.BrushData.Color = R.U32(8);
    o.BrushData.Hatch = R.U16(12);
    Add(o);
  }

  void CreateFont(const TRecordBytes& R) {
    TForeignObject o;
    o.Kind = TForeignObject::Font;
    LOGFONT& f = o.FontData;
    f.lfHeight = R.I16(6);
    f.lfWidth = R.I16(8);
    f.lfEscapement = R.I16(10);
    f.lfOrientation = R.I16(12);
    f.lfWeight = R.I16(14);
    f.lfItalic = R.U8(16);
    f.lfUnderline = R.U8(17);
    f.lfStrikeOut = R.U8(18);
    f.lfCharSet = R.U8(19);
    f.lfOutPrecision = R.U8(20);
    f.lfClipPrecision = R.U8(21);
    f.lfQuality = R.U8(22);
    f.lfPitchAndFamily = R.U8(23);
    // The face name, in the code page of the font's character set, may be cut short.
    std::string face;
    // The name ends at a zero byte, at 32 bytes or at the end of the record, whichever comes
    // first. The size is tested before the byte is read, so a shortened record still gives a font.
    for (size_t i = 24; i < R.Size() && i < 24 + 32 && R.U8(i); ++i) face += char(R.U8(i));
    Cardinal cp;
    // A character set without a code page, or with one not installed, falls back to the system's
    // ANSI code page, so the font is still made and takes its slot.
    if (!CharsetToCodePage(f.lfCharSet, cp) || !IsValidCodePage(cp)) cp = CP_ACP;
    SetLogFontFaceName(f, CodePageToUnicode(face, cp));
    Add(o);
  }

  void CreatePalette(const TRecordBytes& R) {
    const Word count = R.U16(8);
    // All entries are checked before the colour table is allocated. Each takes four bytes, of
    // which the fourth is not used.
    R.Need(10, size_t(count) * 4);
    TForeignObject o;
    o.Kind = TForeignObject::Palette;
    std::vector<COLORREF> colors(count);
    for (Word i = 0; i < count; ++i) {
      const size_t at = 10 + 4 * size_t(i);
      colors[i] = RGB(R.U8(at), R.U8(at + 1), R.U8(at + 2));
    }
    // Copies of the object share this one table, which is constant so that no copy can change the
    // colours of another.
    o.PaletteData = std::make_shared<const std::vector<COLORREF>>(std::move(colors));
    Add(std::move(o));
  }

  // A region object: bands of rectangles in logical units.
  void CreateRegion(const TRecordBytes& R) {
    TForeignObject o;
    o.Kind = TForeignObject::Region;
    const Word scans = R.U16(16);
    // The bands start after the record's 6 bytes and 22 bytes of region header, at byte 28.
    size_t at = 6 + 22;
    for (Word s = 0; s < scans; ++s) {
      const Word count = R.U16(at);
      const Integer top = R.I16(at + 2), bottom = R.I16(at + 4);
      // Covers the band's x values and the word that closes the band, so the loop below stays
      // inside the record.
      R.Need(at + 6, size_t(count) * 2 + 2);
      // The x values come in pairs, left then right, under one top and bottom: 10, 20, 30, 40
      // gives two rectangles, 10 to 20 and 30 to 40. An odd value at the end is dropped.
      for (Word k = 0; k + 1 < count; k += 2)
        o.RegionRects.emplace_back(R.I16(at + 6 + 2 * size_t(k)), top, R.I16(at + 8 + 2 * size_t(k)), bottom);
      // Steps over top, bottom and count (6 bytes), the x values and the closing word. A band of 4
      // values takes 6 + 8 + 2 = 16 bytes.
      at += 6 + size_t(count) * 2 + 2;
    }
    Add(o);
  }

  // Looks the slot up and passes on the object's own rectangles, not a copy. A slot that is empty
  // or holds another kind of object makes the record draw nothing.
  void Regions(Cardinal Slot, const std::function<void(const std::vector<TRect>&)>& Use) {
    const TForeignObject* o = C.Object(Slot);
    if (o && o->Kind == TForeignObject::Region) Use(o->RegionRects);
  }

  void Fill(const std::vector<TRect>& Rects, Cardinal BrushSlot) {
    const TForeignObject* b = C.Object(BrushSlot);
    if (b && b->Kind == TForeignObject::Brush) C.FillRegion(Rects, false, &b->BrushData);
  }

  void SelectClipRegion(const TRecordBytes& R) {
    const TForeignObject* o = C.Object(R.U16(6));
    // An empty slot still makes a call, with no rectangles, whereas a slot holding something other
    // than a region leaves the clip as it was.
    if (!o) C.SelectClipRegion({}, false, RGN_COPY);
    else if (o->Kind == TForeignObject::Region) C.SelectClipRegion(o->RegionRects, false, RGN_COPY);
  }

  void CreatePatternBrush(const TRecordBytes& R) {
    const Word usage = R.U16(8);
    TForeignObject o;
    o.Kind = TForeignObject::Brush;
    // Empty views to start with; SplitPackedDib sets them to the header part and the pixel part of
    // the packed bitmap.
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    // If the bitmap cannot be split or decoded, the brush keeps its default data but is still
    // added below, so the numbering of later objects holds.
    if (SplitPackedDib(R.Slice(10, R.Size() - std::min<size_t>(R.Size(), 10)), usage, info, bits)) {
      const QImage img = DecodeForeignDib(info, bits, usage, C);
      if (!img.isNull()) {
        o.BrushData.Style = BS_PATTERN;
        o.BrushData.Pattern = img.convertToFormat(QImage::Format_RGB32);
        // The bit count is at 10 in the 12-byte header and at 14 in the longer ones. One bit per
        // pixel marks the pattern as monochrome.
        o.BrushData.MonoPattern = info.U16(info.U32(0) == 12 ? 10 : 14) == 1;
      }
    }
    Add(o);
  }

  // Text in the code page of the selected font; advances per byte (a character of two bytes
  // takes the sum of its two).
  void Text(TPointD P, UINT Options, const std::optional<std::array<TPointD, 2>>& Rect, const TRecordBytes& Bytes,
            const std::vector<double>& ByteDx) {
    const std::string bytes(reinterpret_cast<const char*>(Bytes.Data()), Bytes.Size());
    const String s = CodePageToUnicode(bytes, C.TextCodePage());
    std::vector<double> dx = ByteDx;
    if (s.size() != bytes.size()) dx.clear();
    C.TextOut(P, Options, Rect, s, dx);
  }

  void TextOut(const TRecordBytes& R) {
    const Integer count = R.I16(6);
    if (count <= 0) return;
    // The text is padded to an even length and the point comes after it. With 5 characters the
    // text takes 6 bytes and the point is at 14; the padding byte is not part of the text.
    const size_t padded = (size_t(count) + 1) & ~size_t(1);
    const TRecordBytes bytes = R.Slice(8, size_t(count));
    Text(Pt(R, 8 + padded), 0, std::nullopt, bytes, {});
  }

  void ExtTextOut(const TRecordBytes& R) {
    const TPointD p = Pt(R, 6);
    const Integer count = R.I16(10);
    UINT options = R.U16(12);
    if (count <= 0) return;
    size_t at = 14;
    std::optional<std::array<TPointD, 2>> rect;
    // The rectangle is in the record only when one of these flags is set; otherwise the text
    // starts right at 14. Its corners are stored x first, so Pt cannot read them.
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
      rect = std::array<TPointD, 2>{TPointD{double(R.I16(at)), double(R.I16(at + 2))},
                                    TPointD{double(R.I16(at + 4)), double(R.I16(at + 6))}};
      at += 8;
    }
    const TRecordBytes bytes = R.Slice(at, size_t(count));
    at += (size_t(count) + 1) & ~size_t(1);
    std::vector<double> dx;
    // The advances are optional and taken only if there is one for each byte. With a rectangle and
    // 5 characters, the text is at 22 and the advances start at 28. A record that ends sooner
    // passes none.
    if (R.Has(at, size_t(count) * 2))
      for (Integer i = 0; i < count; ++i) dx.push_back(R.I16(at + 2 * size_t(i)));
    // Other option bits are dropped before the canvas sees them. The rectangle has already been
    // read by now, so this does not affect the layout.
    options &= ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX | ETO_RTLREADING;
    Text(p, options, rect, bytes, dx);
  }

  // Returns a null image when the packed bitmap at At cannot be split, and callers then draw
  // nothing. BottomUp is written only once the header is known, so callers set it beforehand. A
  // Rows of 0 is the default, for callers that have no row count to give.
  QImage Dib(const TRecordBytes& R, size_t At, UINT Usage, bool& BottomUp, Integer Rows = 0) {
    TRecordBytes info(nullptr, 0), bits(nullptr, 0);
    if (!SplitPackedDib(R.Slice(At, R.Size() - std::min(R.Size(), At)), Usage, info, bits)) return QImage();
    // A positive height means the rows are stored from the bottom up, a negative one from the top
    // down. The height is a 16-bit value at 6 in the 12-byte header and a 32-bit value at 8 in the
    // others.
    BottomUp = info.U32(0) == 12 ? info.I16(6) > 0 : info.I32(8) > 0;
    return DecodeForeignDib(info, bits, Usage, C, false, Rows);
  }

  // DIBBITBLT and DIBSTRETCHBLT; without a picture they are PatBlt.
  void DibBlt(const TRecordBytes& R, bool Stretch) {
    const DWORD rop = R.U32(6);
    // Three words of size and function number plus the parameters: 3 + 11 = 14 words for the
    // stretching form, 3 + 9 = 12 for the plain one. Exactly this size means that no bitmap
    // follows.
    const size_t noPicture = Stretch ? 14 * 2 : 12 * 2;
    if (R.Size() == noPicture) {
      // Without a bitmap one unused word stands before the height, so the target is at 20 or 16,
      // not at 18 or 14 as below. Height, width, y and x then fill the record to its end at 28 or
      // 24.
      const size_t at = Stretch ? 6 + 4 + 10 : 6 + 4 + 6;
      C.PatBlt(Pt(R, at + 4), R.I16(at + 2), R.I16(at), rop);
      return;
    }
    Integer srcH, srcW, ySrc, xSrc, h, w;
    TPointD dest;
    size_t dibAt;
    if (Stretch) {
      srcH = R.I16(10), srcW = R.I16(12), ySrc = R.I16(14), xSrc = R.I16(16), h = R.I16(18), w = R.I16(20);
      dest = Pt(R, 22);
      dibAt = 26;
    } else {
      ySrc = R.I16(10), xSrc = R.I16(12), h = R.I16(14), w = R.I16(16);
      // The plain form has no source size of its own; the picture is copied at its target size.
      srcH = h, srcW = w;
      dest = Pt(R, 18);
      dibAt = 22;
    }
    bool bottomUp = true;
    const QImage img = Dib(R, dibAt, DIB_RGB_COLORS, bottomUp);
    if (img.isNull()) return;
    // For bottom-up bitmaps ySrc counts from the bottom row, while the area is given from the top.
    // In an image 100 rows high, ySrc 10 and srcH 30 give a top of 100 - 10 - 30 = 60. Int64 keeps
    // the sum from overflowing.
    C.Picture(dest, w, h, PictureArea(img, xSrc, bottomUp ? Int64(img.height()) - ySrc - srcH : ySrc, srcW, srcH), rop);
  }

  void StretchDib(const TRecordBytes& R) {
    const DWORD rop = R.U32(6);
    // Unlike the DIB blits above, this record says for itself how the bitmap's colour table is to
    // be read.
    const Word usage = R.U16(10);
    const Integer srcH = R.I16(12), srcW = R.I16(14), ySrc = R.I16(16), xSrc = R.I16(18);
    const Integer h = R.I16(20), w = R.I16(22);
    const TPointD dest = Pt(R, 24);
    bool bottomUp = true;
    const QImage img = Dib(R, 28, usage, bottomUp);
    if (img.isNull()) return;
    C.Picture(dest, w, h, PictureArea(img, xSrc, bottomUp ? Int64(img.height()) - ySrc - srcH : ySrc, srcW, srcH), rop);
  }

  void SetDibToDevice(const TRecordBytes& R) {
    const Word usage = R.U16(6);
    const Integer scans = R.U16(8), startScan = R.U16(10), yDib = R.I16(12), xDib = R.I16(14);
    const Integer h = R.I16(16), w = R.I16(18);
    const TPointD dest = Pt(R, 20);
    // Must come before Dib, where 0 rows would be taken as no row count given.
    if (scans <= 0) return;
    bool bottomUp = true;
    const QImage img = Dib(R, 24, usage, bottomUp, scans);
    if (img.isNull()) return;
    // The record may carry only a band of the bitmap, starting at row startScan, so yDib is first
    // made relative to that band. For a bottom-up band of 50 rows with yDib 100, startScan 80 and
    // h 20, the top is 50 - 20 - 20 = 10.
    const Int64 top = bottomUp ? Int64(img.height()) - (Int64(yDib) - startScan) - h : Int64(yDib) - startScan;
    C.Picture(dest, w, h, PictureArea(img, xDib, top, w, h), SRCCOPY);
  }

  // The old blits carry a device-dependent bitmap: only their form without one (PatBlt) is drawn.
  void OldBlt(const TRecordBytes& R, bool Stretch) {
    const size_t noPicture = Stretch ? 14 * 2 : 12 * 2;
    // Any other size means a bitmap is present, and the record draws nothing. The offsets below
    // are those of DibBlt's form without a picture.
    if (R.Size() != noPicture) return;
    const size_t at = Stretch ? 6 + 4 + 10 : 6 + 4 + 6;
    C.PatBlt(Pt(R, at + 4), R.I16(at + 2), R.I16(at), R.U32(6));
  }
};

}  // namespace ForeignMetafile::WmfDetail

// Needs only the first 6 bytes and answers false for shorter data without refusing. The second
// word is the header's length in words, 9 for its 18 bytes. In a placeable file, pass the data
// after the first 22 bytes.
bool IsPlainWindowsMetafileHeader(const Byte* Data, size_t Size) {
  if (Size < 6) return false;
  const Word type = Word(Data[0] | Data[1] << 8), words = Word(Data[2] | Data[3] << 8),
             version = Word(Data[4] | Data[5] << 8);
  return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

// Goes over the records twice: first to check sizes, count records and find a plain file's window,
// then to play them onto a canvas made from those results. The code after each Refuse relies on it
// not returning.
HENHMETAFILE ReadForeignWindowsMetafile(const Byte* Data, size_t Size) {
  using namespace ForeignMetafile;
  using namespace ForeignMetafile::WmfDetail;
  const TRecordBytes file(Data, Size);
  size_t start = 0;
  TRect box;
  Integer unitsPerInch = 0;
  const bool placeable = Size >= 22 && file.U32(0) == kPlaceableKey;
  if (placeable) {
    const Integer l = file.I16(6), t = file.I16(8), r = file.I16(10), b = file.I16(12);
    // The corners may come in either order, so a mirrored box is turned upright here.
    box = TRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    unitsPerInch = file.U16(14);
    start = 22;
  }
  // The subtraction cannot wrap, because start is 22 only when the file has at least 22 bytes.
  if (Size - start < 18 || !IsPlainWindowsMetafileHeader(Data + start, Size - start))
    Refuse(u"سرآیند متافایل آسیب دیده است.");
  // The header gives the length in words, itself included. It is held in 64 bits so that doubling
  // cannot overflow. Bytes beyond this length are ignored.
  const UInt64 words = file.U32(start + 6);
  if (words * 2 > Size - start) Refuse(u"متافایل پیش از پایانش تمام می‌شود.");
  if (words * 2 < 18) Refuse(u"سرآیند متافایل آسیب دیده است.");
  const size_t end = start + size_t(words) * 2;
  // Every record lies inside the file before anything is drawn; a plain file's size comes from
  // its first window.
  bool haveOrigin = false, haveExtent = false;
  TPoint origin, extent;
  size_t records = 0;
  for (size_t at = start + 18; at < end;) {
    if (end - at < 6) Refuse(u"رکوردی از متافایل از پایان پرونده می‌گذرد.");
    const UInt64 size = file.U32(at);
    const Word fn = file.U16(at + 4);
    // A record has at least 3 words, its size and function number. This also makes each turn move
    // on by 6 bytes or more, so the loop must end.
    if (size < 3) Refuse(u"رکوردی از متافایل آسیب دیده است.");
    if (size * 2 > end - at) Refuse(u"رکوردی از متافایل از پایان پرونده می‌گذرد.");
    if (fn == kEof) break;
    // Five words are needed to hold both coordinates. Only the first origin and the first extent
    // count; later ones may just map a part of the picture.
    if (fn == kSetWindowOrg && size >= 5 && !haveOrigin) {
      origin = TPoint(file.I16(at + 8), file.I16(at + 6));
      haveOrigin = true;
    }
    if (fn == kSetWindowExt && size >= 5 && !haveExtent) {
      extent = TPoint(file.I16(at + 8), file.I16(at + 6));
      haveExtent = true;
    }
    at += size_t(size) * 2;
    ++records;
  }
  if (!placeable) {
    if (!haveExtent || extent.X == 0 || extent.Y == 0)
      Refuse(u"متافایل اندازهٔ تصویرش را نمی‌گوید.");
    const Integer l = origin.X, t = origin.Y, r = origin.X + extent.X, b = origin.Y + extent.Y;
    // Extents may be negative when an axis is flipped: origin y 1000 with extent -1000 gives a box
    // from 0 to 1000.
    box = TRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    // Taken at the screen's resolution, shrunk to a size a page can hold.
    const Integer side = std::max(box.Right - box.Left, box.Bottom - box.Top);
    // Rounded up so that the longer side is at most 4096 pixels at 96 per inch. A side of 8192
    // units gives 192 units per inch; sides up to 4096 keep 96.
    unitsPerInch = std::max(96, (side * 96 + 4095) / 4096);
  }
  if (box.Right <= box.Left || box.Bottom <= box.Top)
    Refuse(u"متافایل اندازهٔ تصویرش را نمی‌گوید.");
  // A placeable header may give 0 units per inch. This must be replaced before the divisions
  // below.
  if (unitsPerInch <= 0) unitsPerInch = 1440;
  const double pixelsPerUnit = 96.0 / unitsPerInch;
  if ((box.Right - box.Left) * pixelsPerUnit > MaxGraphicSide || (box.Bottom - box.Top) * pixelsPerUnit > MaxGraphicSide)
    Refuse(u"اندازهٔ تصویر متافایل بیرون از اندازه‌های پذیرفتنی است.");
  // An inch is 2540 hundredths of a millimetre: at 1440 units per inch, 2880 units become 5080.
  auto hundredths = [&](Integer V) { return Integer(std::lround(double(V) * 2540 / unitsPerInch)); };
  const TRect frame(hundredths(box.Left), hundredths(box.Top), hundredths(box.Right), hundredths(box.Bottom));
  TForeignCanvas canvas(frame, {25.4 / unitsPerInch, 25.4 / unitsPerInch}, String(), Size);
  // The count leaves out the end record, as does the loop below, which calls Played once for each
  // record played, skipped kinds included.
  canvas.ExpectRecords(records);
  canvas.StartWindowsMapping(box);
  TWmfPlayer player(canvas);
  // Sizes are not checked again, because the first pass went over the same records and stopped at
  // the same places. A change to how one loop steps or stops must be made in the other too.
  for (size_t at = start + 18; at + 6 <= end;) {
    const size_t size = size_t(file.U32(at)) * 2;
    const Word function = file.U16(at + 4);
    if (function == kEof) break;
    try {
      player.Play(file.Slice(at, size));
      canvas.Played();
    } catch (const EInvalidImage& e) {
      // Where it went wrong, for whoever looks at the file.
      throw EInvalidImage(e.Message() + u" (رکورد " + IntToStr(Int64(function)) + u" در بایت " + IntToStr(Int64(at)) +
                          u")");
    }
    at += size;
  }
  return canvas.Finish();
}
