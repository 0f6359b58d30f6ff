// The enhanced metafile (EMF) file of a recording: every record written as its EMF counterpart,
// with the objects it selects created, selected and deleted as EMF readers expect them.
#include <algorithm>
#include <cstring>

#include "platform/classes/Resources.h"
#include "platform/graphics/internal/MetafileFiles.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace EmfFile {

using namespace MetafileExport;

// The program's product name from its version information (Key=Value lines).
const String& ProductName() {
  // The lambda runs once, on the first call, and its result is kept for the rest of the run. Lines
  // without an equals sign are skipped, the key is compared after trimming, and the first match
  // wins. A missing resource or key gives an empty name.
  static const String name = [] {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindResource(u"1", u"VERSION", data, size)) return String();
    const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t pos = 0; pos < text.size();) {
      size_t end = text.find(u'\n', pos);
      if (end == String::npos) end = text.size();
      const String line = Trim(text.substr(pos, end - pos));
      pos = end + 1;
      const size_t eq = line.find(u'=');
      if (eq != String::npos && SameText(Trim(line.substr(0, eq)), u"ProductName")) return Trim(line.substr(eq + 1));
    }
    return String();
  }();
  return name;
}

// EMF record types.
enum : Cardinal {
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyPolygon = 8, kSetWindowExt = 9,
  kSetWindowOrg = 10, kSetViewportExt = 11, kSetViewportOrg = 12, kSetBrushOrg = 13, kEof = 14,
  kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19, kSetRop2 = 20,
  kSetStretchBltMode = 21, kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kOffsetClipRgn = 26,
  kMoveTo = 27, kSetMetaRgn = 28, kExcludeClipRect = 29, kIntersectClipRect = 30, kSaveDC = 33,
  kRestoreDC = 34, kSelectObject = 37, kCreatePen = 38, kCreateBrushIndirect = 39, kDeleteObject = 40,
  kEllipse = 42, kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46, kPie = 47, kLineTo = 54,
  kComment = 70, kFillRgn = 71, kFrameRgn = 72, kExtSelectClipRgn = 75, kBitBlt = 76, kStretchDIBits = 81,
  kExtCreateFont = 82, kExtTextOutW = 84, kCreateDibPatternBrush = 94, kExtCreatePen = 95, kSetLayout = 115,
};
constexpr Cardinal kSignature = 0x464D4520;  // " EMF"
// High bit that marks a handle in a select record as a stock object index instead of a slot of the
// file's own table.
constexpr Cardinal kStock = 0x80000000;
// Bytes of the header record before its description text, counting the type and size fields and
// the later extensions. The description offset relies on Header() writing exactly this much first.
constexpr Cardinal kHeaderSize = 108;

class TEmfWriter : public TRecordWriter {
 public:
  explicit TEmfWriter(const TEnhMetaFile& Mf) : TRecordWriter(Mf) {}

  // Usable once per writer, because the buffer is moved out at the end. The header goes out with
  // zeros for the totals, which are patched only after the end record is closed, so that its bytes
  // and its count are included. The handle total adds one for entry 0, which EMF reserves, and is
  // capped to fit 16 bits.
  std::vector<Byte> Write() {
    Header();
    Comment(PackedOwnForm(FMf));
    WriteRecords();
    const size_t eof = Begin(kEof);
    B.U32(0);
    B.U32(16);
    // The last field of the end record repeats that record's own size: 8 bytes of type and size
    // plus three 4-byte fields make 20.
    B.U32(20);
    End(eof);
    B.PatchU32(48, static_cast<Cardinal>(B.Out.size()));
    B.PatchU32(52, FCount);
    B.PatchU16(56, static_cast<Word>(std::min(FSlots.Peak() + 1, 0xFFFF)));
    return std::move(B.Out);
  }

 private:
  TByteWriter B;
  Cardinal FCount = 0;
  // Handles start at 1 because index 0 of an EMF handle table stands for the metafile itself.
  TObjectSlots FSlots{1};
  // The colours of the DC brush and pen, and whether they are selected (with the saved states).
  struct TDcObjects {
    // White brush and black pen, the colours a fresh GDI device context has for these two.
    COLORREF Brush = 0xFFFFFF, Pen = 0;
    bool BrushOn = false, PenOn = false;
  };
  TDcObjects FDc;
  // One entry per open save, pushed and cut in step with the saves inside FSlots, so an index here
  // is also a save depth there.
  std::vector<TDcObjects> FDcSaved;

  // Opens a record with a zero size and returns its offset, which must be handed to End(). Nothing
  // else may open a record in between, so objects a record refers to have to be made before its
  // Begin().
  size_t Begin(Cardinal Type) {
    const size_t at = B.Out.size();
    B.U32(Type);
    B.U32(0);
    return at;
  }
  // Pads first, so that the stored size includes the padding. This keeps every record on a 4-byte
  // boundary, which the offsets inside text records also count on.
  void End(size_t At) {
    B.PadTo(4);
    B.PatchU32(At + 4, static_cast<Cardinal>(B.Out.size() - At));
    ++FCount;
  }
  void Simple(Cardinal Type, std::initializer_list<Integer> Values) {
    const size_t at = Begin(Type);
    for (Integer v : Values) B.I32(v);
    End(at);
  }
  void Rect(const TRect& R) {
    for (Integer v : {R.Left, R.Top, R.Right, R.Bottom}) B.I32(v);
  }
  // Bounds are inclusive in EMF.
  void Inclusive(const TRect& R) { Rect(TRect(R.Left, R.Top, Sat(Int64(R.Right) - 1), Sat(Int64(R.Bottom) - 1))); }

  void Header() {
    const TEnhMetaHeader& h = FMf.Header;
    const size_t at = Begin(kHeader);
    const TRect& b = h.rclBounds;
    // An empty rectangle is written with right and bottom below left and top, since inclusive
    // bounds of 0, 0, 0, 0 would still cover one pixel.
    if (b.Right > b.Left && b.Bottom > b.Top) Inclusive(b);
    else Rect(TRect(0, 0, -1, -1));
    Inclusive(h.rclFrame);
    B.U32(kSignature);
    B.U32(0x10000);
    B.U32(0);  // file size, patched
    B.U32(0);  // record count, patched
    B.U16(0);  // object slots, patched
    B.U16(0);
    // As EMF writers name themselves: the program, the picture's title, two terminators.
    const String desc = ProductName() + u'\0' + h.Description + String(2, u'\0');
    // The length counts UTF-16 units, not bytes, and includes the terminators. The text itself
    // follows the fixed fields, after the size in micrometres.
    B.U32(static_cast<Cardinal>(desc.size()));
    B.U32(desc.empty() ? 0 : kHeaderSize);
    B.U32(0);  // palette entries
    B.I32(h.szlDevice.cx);
    B.I32(h.szlDevice.cy);
    B.I32(h.szlMillimeters.cx);
    B.I32(h.szlMillimeters.cy);
    B.U32(0);  // pixel format
    B.U32(0);
    B.U32(0);  // no OpenGL
    // Device size in micrometres, the finer form of the millimetre fields: 320 mm becomes 320000.
    // The product is taken in 64 bits and then clamped.
    B.I32(Sat(Int64(h.szlMillimeters.cx) * 1000));
    B.I32(Sat(Int64(h.szlMillimeters.cy) * 1000));
    for (Char c : desc) B.U16(c);
    End(at);
  }

  void Comment(const std::vector<Byte>& Data) {
    const size_t at = Begin(kComment);
    // The unpadded length is stored, so a reader can tell the data from the filler End() may add.
    // The data starts 12 bytes into the record, where OwnFormInEnhancedMetafile looks for it.
    B.U32(static_cast<Cardinal>(Data.size()));
    B.Append(Data);
    End(at);
  }

  // ---- Objects ----

  void Delete(const std::vector<Integer>& Slots) {
    for (Integer s : Slots) Simple(kDeleteObject, {s});
  }
  // The new object is selected before the old ones are deleted, because a GDI object should not be
  // deleted while a device context still has it selected. FSlots.Select reports which slots can go
  // now.
  void SelectMade(TObjectSlots::TKind Kind, Integer Slot) {
    Simple(kSelectObject, {Slot});
    Delete(FSlots.Select(Kind, Slot));
  }

  void Font(const LOGFONT& F) {
    const Integer slot = FSlots.Take();
    const size_t at = Begin(kExtCreateFont);
    B.I32(slot);
    for (LONG v : {F.lfHeight, F.lfWidth, F.lfEscapement, F.lfOrientation, F.lfWeight}) B.I32(v);
    for (BYTE v : {F.lfItalic, F.lfUnderline, F.lfStrikeOut, F.lfCharSet, F.lfOutPrecision, F.lfClipPrecision,
                   F.lfQuality, F.lfPitchAndFamily})
      B.U8(v);
    // At most 31 units of the name are kept, so the 32-unit field always ends in a zero.
    const String face = LogFontFaceName(F).substr(0, 31);
    for (size_t i = 0; i < 32; ++i) B.U16(i < face.size() ? face[i] : 0);
    // The full name, style, version and panose of the extended form, left empty.
    B.Out.insert(B.Out.end(), 320 - 92, 0);
    End(at);
    SelectMade(TObjectSlots::Font, slot);
  }

  void Pen(const TEnhMetaRecord& R) {
    const Integer slot = FSlots.Take();
    // elpBrushStyle only chooses the record kind here. The brush style written below comes from
    // the pen style instead: null for a null pen, otherwise solid.
    if (R.Pen.elpBrushStyle == 1) {
      const size_t at = Begin(kExtCreatePen);
      B.I32(slot);
      for (int i = 0; i < 4; ++i) B.U32(0);  // no brush bitmap
      B.U32(R.Pen.elpPenStyle);
      B.U32(R.Pen.elpWidth);
      B.U32((R.Pen.elpPenStyle & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID);
      B.U32(R.Pen.elpColor);
      B.U32(0);
      // Count of dash lengths, followed by the lengths themselves. It is zero when the recorded
      // pen has none.
      B.U32(static_cast<Cardinal>(R.Params.size()));
      for (Integer v : R.Params) B.I32(v);
      End(at);
    } else {
      MakePen(slot, R.Pen.elpPenStyle, static_cast<Integer>(R.Pen.elpWidth), R.Pen.elpColor);
    }
    SelectMade(TObjectSlots::Pen, slot);
  }
  void MakePen(Integer Slot, Cardinal Style, Integer Width, COLORREF Color) {
    const size_t at = Begin(kCreatePen);
    B.I32(Slot);
    B.U32(Style);
    B.I32(Width);
    // The width is a point in this record, and only its x part has a meaning.
    B.I32(0);
    B.U32(Color);
    End(at);
  }

  // A brush object in a new slot from a record's brush (pattern size at ParamAt).
  Integer MakeBrush(const TEnhMetaRecord& R, size_t ParamAt) {
    // The caller owns the returned slot and must either select it through SelectMade() or delete
    // and release it, as RectBrush() does.
    const Integer slot = FSlots.Take();
    const Integer w = P(R, ParamAt), h = P(R, ParamAt + 1);
    // A pattern is used only if its pixels match the stated size exactly at 4 bytes each, so 8 by
    // 8 needs 256 bytes. Otherwise the brush falls back to a solid one of lbColor, as the plain
    // brush record cannot carry a pattern.
    if (R.Brush.lbStyle == BS_PATTERN && w > 0 && h > 0 && R.Data.size() == size_t(w) * h * 4) {
      // The image wraps the record's bytes without copying them, so it must not outlive R.
      const QImage img(R.Data.data(), w, h, w * 4, QImage::Format_RGB32);
      const std::vector<Byte> head = DibHeader(w, h), rows = DibRows(img);
      const size_t at = Begin(kCreateDibPatternBrush);
      B.I32(slot);
      B.U32(0);  // DIB_RGB_COLORS
      // Offset of the bitmap header: 8 bytes of type and size plus six 4-byte fields. The pixel
      // rows follow directly after that header.
      B.U32(32);
      B.U32(static_cast<Cardinal>(head.size()));
      B.U32(static_cast<Cardinal>(32 + head.size()));
      B.U32(static_cast<Cardinal>(rows.size()));
      B.Append(head);
      B.Append(rows);
      End(at);
    } else {
      SolidBrush(slot, R.Brush.lbStyle == BS_PATTERN ? BS_SOLID : R.Brush.lbStyle, R.Brush.lbColor,
                 static_cast<Cardinal>(R.Brush.lbHatch));
    }
    return slot;
  }
  void SolidBrush(Integer Slot, Cardinal Style, COLORREF Color, Cardinal Hatch) {
    const size_t at = Begin(kCreateBrushIndirect);
    B.I32(Slot);
    B.U32(Style);
    B.U32(Color);
    B.U32(Hatch);
    End(at);
  }

  void Stock(Integer Index) {
    if (Index == DC_BRUSH || Index == DC_PEN) {
      // EMF has no colour records for the DC brush and pen: they become objects of their colour.
      (Index == DC_BRUSH ? FDc.BrushOn : FDc.PenOn) = true;
      DcObject(Index == DC_BRUSH);
      return;
    }
    // The DC brush and pen lie above DEFAULT_GUI_FONT, so they have to be handled before this
    // range check. Palettes and unknown indexes write nothing.
    if (Index == DEFAULT_PALETTE || Index < 0 || Index > DEFAULT_GUI_FONT) return;
    Simple(kSelectObject, {static_cast<Integer>(kStock | static_cast<Cardinal>(Index))});
    const TObjectSlots::TKind kind = Index <= NULL_BRUSH ? TObjectSlots::Brush
                                     : Index <= NULL_PEN ? TObjectSlots::Pen
                                                         : TObjectSlots::Font;
    // An ordinary stock object replaces the DC one, so later colour changes must no longer create
    // and select an object.
    if (kind == TObjectSlots::Brush) FDc.BrushOn = false;
    if (kind == TObjectSlots::Pen) FDc.PenOn = false;
    // With -1 the new selection occupies no slot of the file's table, and whatever it displaced
    // can be deleted.
    Delete(FSlots.Select(kind, -1));
  }
  // Makes an object of the current DC colour and selects it. Called again after each colour change
  // while the DC object is selected, since a written object cannot change its colour; SelectMade()
  // disposes of the previous one.
  void DcObject(bool Brush) {
    const Integer slot = FSlots.Take();
    if (Brush) SolidBrush(slot, BS_SOLID, FDc.Brush, 0);
    else MakePen(slot, PS_SOLID, 0, FDc.Pen);
    SelectMade(Brush ? TObjectSlots::Brush : TObjectSlots::Pen, slot);
  }

  // The slots, the DC colours and the file's own state are saved together. Skipping one would make
  // a later restore bring back mismatched selections.
  void SaveState() {
    FSlots.Save();
    FDcSaved.push_back(FDc);
    Simple(kSaveDC, {});
  }
  void RestoreState(Integer Level) {
    size_t keep;
    if (!RestoreTarget(Level, FDcSaved.size(), keep)) return;
    // Levels are written relative to the top, whatever form the recording used. With three saves
    // open and a target of index 1, this writes 1 - 3 = -2. It has to be worked out before
    // FDcSaved is cut.
    Simple(kRestoreDC, {static_cast<Integer>(keep) - static_cast<Integer>(FDcSaved.size())});
    FDc = FDcSaved[keep];
    FDcSaved.resize(keep);
    // Objects made since the save may be selected until the restore record runs, so their
    // deletions come after it.
    Delete(FSlots.Restore(keep));
  }

  // ---- Drawing ----

  void Points(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    size_t from = 0;
    Integer polys = 0;
    // Here the parameters start with the number of polygons and the point count of each, and the
    // coordinates follow. Two polygons of 3 and 4 points give 2, 3, 4 and 14 coordinates, so from
    // is 3 and n is (17 - 3) / 2 = 7.
    if (R.iType == EMR_POLYPOLYGON) {
      polys = P(R, 0);
      if (polys <= 0 || size_t(polys) + 1 > p.size()) return;
      from = size_t(polys) + 1;
    }
    const size_t n = (p.size() - from) / 2;
    Integer l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (size_t i = 0; i < n; ++i) {
      l = std::min(l, p[from + 2 * i]);
      r = std::max(r, p[from + 2 * i]);
      t = std::min(t, p[from + 2 * i + 1]);
      b = std::max(b, p[from + 2 * i + 1]);
    }
    // Without points the search limits would be left in place, so the bounds become zero.
    if (n == 0) l = t = r = b = 0;
    const Cardinal type = R.iType == EMR_POLYLINE  ? kPolyline
                          : R.iType == EMR_POLYGON ? kPolygon
                          : R.iType == EMR_POLYBEZIER ? kPolyBezier
                                                      : kPolyPolygon;
    const size_t at = Begin(type);
    // These extremes are points that belong to the figure, so they are already inclusive and lose
    // no pixel, unlike the rectangles that go through Inclusive().
    Rect(TRect(l, t, r, b));
    if (type == kPolyPolygon) {
      B.I32(polys);
      B.U32(static_cast<Cardinal>(n));
      for (Integer i = 1; i <= polys; ++i) B.I32(p[size_t(i)]);
    } else {
      B.U32(static_cast<Cardinal>(n));
    }
    for (size_t i = 0; i < 2 * n; ++i) B.I32(p[from + i]);
    End(at);
  }

  void RegionData(const std::vector<TRect>& Rects) {
    // Rectangles inside region data keep exclusive right and bottom edges, unlike the bounds of
    // the records around them. An empty list gives a zero bound and the 32-byte header alone.
    TRect bound = Rects.empty() ? TRect() : Rects[0];
    for (const TRect& r : Rects) {
      bound.Left = std::min(bound.Left, r.Left);
      bound.Top = std::min(bound.Top, r.Top);
      bound.Right = std::max(bound.Right, r.Right);
      bound.Bottom = std::max(bound.Bottom, r.Bottom);
    }
    B.U32(32);
    B.U32(1);  // RDH_RECTANGLES
    B.U32(static_cast<Cardinal>(Rects.size()));
    B.U32(static_cast<Cardinal>(Rects.size() * 16));
    Rect(bound);
    for (const TRect& r : Rects) Rect(r);
  }

  void Clip(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    std::vector<TRect> rects;
    // The first parameter is the combine mode and every four after it are a rectangle. An
    // incomplete group at the end is dropped.
    for (size_t i = 1; i + 3 < p.size(); i += 4) rects.emplace_back(p[i], p[i + 1], p[i + 2], p[i + 3]);
    const size_t at = Begin(kExtSelectClipRgn);
    // A copy with no region data removes the clipping. That differs from a copy with an empty
    // region, which would clip everything away.
    if (p.empty() || p[0] == 0) {
      B.U32(0);
      B.U32(RGN_COPY);
    } else {
      B.U32(static_cast<Cardinal>(32 + 16 * rects.size()));
      B.I32(p[0]);
      RegionData(rects);
    }
    End(at);
  }

  void RectBrush(const TEnhMetaRecord& R) {
    // The rectangle becomes a region of one rectangle, painted with a brush named by its slot. The
    // brush is made first because its record must precede the one that uses it.
    const Integer slot = MakeBrush(R, 4);
    const TRect r(P(R, 0), P(R, 1), P(R, 2), P(R, 3));
    const bool fill = R.iType == EMR_FILLRECT;
    const size_t at = Begin(fill ? kFillRgn : kFrameRgn);
    Inclusive(r);
    // Size of the region data: the 32-byte header and one 16-byte rectangle.
    B.U32(48);
    B.I32(slot);
    if (!fill) {
      // Frame thickness across and down, in logical units.
      B.I32(1);
      B.I32(1);
    }
    RegionData({r});
    End(at);
    // The brush was never selected, so it can be deleted at once and its slot given back for
    // reuse.
    Simple(kDeleteObject, {slot});
    FSlots.Release(slot);
  }

  void BitBlt(const TRect& R, DWORD Rop) {
    const size_t at = Begin(kBitBlt);
    // The bounds are put in order while the extents below keep their sign. With Left 50 and Right
    // 20 the bounds run from 20 to 49 and the width is -30.
    Inclusive(TRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                    std::max(R.Top, R.Bottom)));
    for (Integer v : {R.Left, R.Top, Sat(Int64(R.Right) - R.Left), Sat(Int64(R.Bottom) - R.Top)}) B.I32(v);
    B.U32(Rop);
    B.I32(0);
    B.I32(0);
    // Identity transform for the source, which this operation does not have.
    for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) B.F32(f);
    for (int i = 0; i < 6; ++i) B.U32(0);  // background colour, usage, no source bitmap
    End(at);
  }

  void StretchDib(Integer X, Integer Y, Integer W, Integer H, const QImage& Img, DWORD Rop) override {
    const std::vector<Byte> head = DibHeader(Img), rows = DibRows(Img);
    const size_t at = Begin(kStretchDIBits);
    const Integer x2 = Sat(Int64(X) + W), y2 = Sat(Int64(Y) + H);
    Inclusive(TRect(std::min(X, x2), std::min(Y, y2), std::max(X, x2), std::max(Y, y2)));
    for (Integer v : {X, Y, 0, 0, Img.width(), Img.height()}) B.I32(v);
    // Offset of the bitmap header, equal to the fixed part of the record. The target width and
    // height come last in that part, after the raster operation.
    B.U32(80);
    B.U32(static_cast<Cardinal>(head.size()));
    B.U32(static_cast<Cardinal>(80 + head.size()));
    B.U32(static_cast<Cardinal>(rows.size()));
    B.U32(0);  // DIB_RGB_COLORS
    B.U32(Rop);
    B.I32(W);
    B.I32(H);
    B.Append(head);
    B.Append(rows);
    End(at);
  }

  void Text(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    if (p.size() < 8) return;
    const size_t n = R.Text.size();
    const std::vector<Integer> dx = TextDx(R);
    // The pair flag is cleared because the advances are written as a single list of x values. With
    // it set, a reader would take them as x and y pairs.
    const UINT options = static_cast<UINT>(p[2]) & ~ETO_PDY;
    const Cardinal stringAt = 76;
    // The string is rounded up to 4 bytes, so that the advances start aligned: 3 characters take 6
    // bytes, padded to 8, and the advances begin at 76 + 8 = 84. The PadTo() after the string must
    // produce the same gap.
    const Cardinal stringBytes = static_cast<Cardinal>((n * 2 + 3) & ~size_t(3));
    const size_t at = Begin(kExtTextOutW);
    const TRect& b = R.Bounds;
    if (b.Right > b.Left && b.Bottom > b.Top) Inclusive(b);
    else Rect(TRect(0, 0, -1, -1));
    B.U32(1);  // GM_COMPATIBLE
    // Hundredths of a millimetre per pixel; at 96 dpi this is about 26.46.
    B.F32(float(2540.0 / AreaOf(FMf).DpiX));
    B.F32(float(2540.0 / AreaOf(FMf).DpiY));
    B.I32(p[0]);
    B.I32(p[1]);
    B.U32(static_cast<Cardinal>(n));
    B.U32(stringAt);
    B.U32(options);
    // The fourth parameter tells whether a clipping or background rectangle was given; the next
    // four hold it.
    if (p[3]) Rect(TRect(p[4], p[5], p[6], p[7]));
    else Rect(TRect(0, 0, -1, -1));
    B.U32(n ? stringAt + stringBytes : 0);
    for (Char c : R.Text) B.U16(c);
    B.PadTo(4);
    for (Integer v : dx) B.I32(v);
    End(at);
  }

  void Record(const TEnhMetaRecord& R) override {
    switch (R.iType) {
      case EMR_SELECTFONT: Font(R.Font); break;
      // An explicit pen takes the place of the DC pen, so the flag is cleared and later DC colour
      // changes only get remembered. The brush case below works the same way.
      case EMR_SELECTPEN: FDc.PenOn = false; Pen(R); break;
      case EMR_SELECTBRUSH:
        FDc.BrushOn = false;
        SelectMade(TObjectSlots::Brush, MakeBrush(R, 0));
        break;
      case EMR_SELECTSTOCK: Stock(P(R, 0)); break;
      case EMR_SETDCBRUSHCOLOR:
        // The colour is kept even while the DC brush is not selected, because a later stock
        // selection builds its object from it.
        FDc.Brush = static_cast<COLORREF>(P(R, 0));
        if (FDc.BrushOn) DcObject(true);
        break;
      case EMR_SETDCPENCOLOR:
        FDc.Pen = static_cast<COLORREF>(P(R, 0));
        if (FDc.PenOn) DcObject(false);
        break;
      case EMR_SAVEDC: SaveState(); break;
      case EMR_RESTOREDC: RestoreState(P(R, 0)); break;
      case EMR_SETBKMODE: Simple(kSetBkMode, {P(R, 0)}); break;
      case EMR_SETBKCOLOR: Simple(kSetBkColor, {P(R, 0)}); break;
      case EMR_SETTEXTCOLOR: Simple(kSetTextColor, {P(R, 0)}); break;
      case EMR_SETTEXTALIGN: Simple(kSetTextAlign, {P(R, 0)}); break;
      case EMR_SETROP2: Simple(kSetRop2, {P(R, 0)}); break;
      case EMR_SETSTRETCHBLTMODE: Simple(kSetStretchBltMode, {P(R, 0)}); break;
      case EMR_SETPOLYFILLMODE: Simple(kSetPolyFillMode, {P(R, 0)}); break;
      case EMR_SETMAPMODE: Simple(kSetMapMode, {P(R, 0)}); break;
      case EMR_SETWINDOWORGEX: Simple(kSetWindowOrg, {P(R, 0), P(R, 1)}); break;
      case EMR_SETWINDOWEXTEX: Simple(kSetWindowExt, {P(R, 0), P(R, 1)}); break;
      case EMR_SETVIEWPORTORGEX: Simple(kSetViewportOrg, {P(R, 0), P(R, 1)}); break;
      case EMR_SETVIEWPORTEXTEX: Simple(kSetViewportExt, {P(R, 0), P(R, 1)}); break;
      case EMR_SETLAYOUT: Simple(kSetLayout, {P(R, 0)}); break;
      case EMR_SETBRUSHORGEX: Simple(kSetBrushOrg, {P(R, 0), P(R, 1)}); break;
      case EMR_SETTEXTCHAREXTRA: break;  // in the advances of every text
      case EMR_SELECTCLIPRGN: Clip(R); break;
      case EMR_INTERSECTCLIPRECT: Simple(kIntersectClipRect, {P(R, 0), P(R, 1), P(R, 2), P(R, 3)}); break;
      case EMR_EXCLUDECLIPRECT: Simple(kExcludeClipRect, {P(R, 0), P(R, 1), P(R, 2), P(R, 3)}); break;
      case EMR_OFFSETCLIPRGN: Simple(kOffsetClipRgn, {P(R, 0), P(R, 1)}); break;
      case EMR_SETMETARGN: Simple(kSetMetaRgn, {}); break;
      case EMR_MOVETOEX: Simple(kMoveTo, {P(R, 0), P(R, 1)}); break;
      case EMR_LINETO: Simple(kLineTo, {P(R, 0), P(R, 1)}); break;
      case EMR_POLYLINE:
      case EMR_POLYGON:
      case EMR_POLYBEZIER:
      case EMR_POLYPOLYGON: Points(R); break;
      case EMR_RECTANGLE: Simple(kRectangle, {P(R, 0), P(R, 1), P(R, 2), P(R, 3)}); break;
      case EMR_ELLIPSE: Simple(kEllipse, {P(R, 0), P(R, 1), P(R, 2), P(R, 3)}); break;
      case EMR_ROUNDRECT: Simple(kRoundRect, {P(R, 0), P(R, 1), P(R, 2), P(R, 3), P(R, 4), P(R, 5)}); break;
      case EMR_ARC:
      case EMR_PIE:
      case EMR_CHORD: {
        const Cardinal type = R.iType == EMR_ARC ? kArc : R.iType == EMR_PIE ? kPie : kChord;
        Simple(type, {P(R, 0), P(R, 1), P(R, 2), P(R, 3), P(R, 4), P(R, 5), P(R, 6), P(R, 7)});
        break;
      }
      case EMR_FILLRECT:
      case EMR_FRAMERECT: RectBrush(R); break;
      case EMR_INVERTRECT: BitBlt(TRect(P(R, 0), P(R, 1), P(R, 2), P(R, 3)), DSTINVERT); break;
      case EMR_PATBLT:
        // The parameters hold a width and height, but BitBlt() takes edges and turns them back
        // into extents.
        BitBlt(TRect(P(R, 0), P(R, 1), Sat(Int64(P(R, 0)) + P(R, 2)), Sat(Int64(P(R, 1)) + P(R, 3))),
               static_cast<DWORD>(P(R, 4)));
        break;
      case EMR_SETPIXEL:
      // Both forms paint the same pixel and differ only in what the call returns, which playback
      // has no use for.
      case EMR_SETPIXELV: Simple(kSetPixelV, {P(R, 0), P(R, 1), P(R, 2)}); break;
      case EMR_STRETCHBLT: Stretch(R); break;
      case EMR_EXTTEXTOUT: Text(R); break;
      // No counterpart: a picture played into this one is drawn into a bitmap record.
      case EMR_PLAYMETAFILE: Drawn(); break;
      // Write() produces its own header and end record, so the recorded ones are skipped.
      case EMR_HEADER:
      case EMR_EOF: break;
    }
  }
};

}  // namespace EmfFile

std::vector<Byte> EnhancedMetafileBytes(const TEnhMetaFile& Mf) { return EmfFile::TEmfWriter(Mf).Write(); }

// Looks for the program's own form, which Write() stores in a comment record right after the
// header. A damaged file throws, while a well-formed one from elsewhere gives an empty result.
std::vector<Byte> OwnFormInEnhancedMetafile(const Byte* Data, size_t Size) {
  using namespace EmfFile;
  auto fail = [] { throw EInvalidImage(u"داده‌های متافایل آسیب دیده است."); };
  if (Size < 88 || ReadU32(Data) != kHeader || ReadU32(Data + 40) != kSignature) fail();
  // The size stated in the header limits the walk, so bytes after the metafile are ignored.
  const size_t total = ReadU32(Data + 48);
  if (total > Size || total < 88) fail();
  for (size_t at = 0; at + 8 <= total;) {
    const Cardinal type = ReadU32(Data + at), size = ReadU32(Data + at + 4);
    // A minimum of 8 makes each step move forward, and comparing with the remaining length keeps
    // the record within the file without a sum that could overflow.
    if (size < 8 || size % 4 || size > total - at) fail();
    // 12 bytes come before the comment data and the tag takes 4, hence the 16. Comments with other
    // tags are passed over.
    if (type == kComment && size >= 16) {
      const size_t n = ReadU32(Data + at + 8);
      const Byte* d = Data + at + 12;
      if (n <= size - 12 && n >= 4 && (std::memcmp(d, "TEMF", 4) == 0 || std::memcmp(d, "TEMZ", 4) == 0))
        return UnpackedOwnForm(std::vector<Byte>(d, d + n));
    }
    if (type == kEof) break;
    at += size;
  }
  return {};
}
