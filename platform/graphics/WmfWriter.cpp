// The placeable Windows metafile (WMF) of a recording: 16-bit coordinates, objects without stock
// ones, text in the 8-bit code page of its font's character set. What WMF cannot hold (text
// outside every code page we may use, Bézier curves, blended pictures, played-in pictures) is
// drawn into a masked bitmap record.
#include <algorithm>
#include <cstring>

#include "platform/graphics/internal/MetafileFiles.h"
#include "platform/rtl/CodePages.h"

namespace WmfFile {

using namespace MetafileExport;

// Function numbers, written by Begin after a record's 32-bit size. OwnFormInWindowsMetafile looks
// for kEscape and kEof when it reads a file back.
enum : Word {
  kEof = 0x0000, kSaveDC = 0x001E, kRestoreDC = 0x0127, kSetBkColor = 0x0201, kSetBkMode = 0x0102,
  kSetMapMode = 0x0103, kSetRop2 = 0x0104, kSetPolyFillMode = 0x0106, kSetStretchBltMode = 0x0107,
  kSetTextCharExtra = 0x0108, kSetTextColor = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E, kOffsetClipRgn = 0x0220, kLineTo = 0x0213,
  kMoveTo = 0x0214, kExcludeClipRect = 0x0415, kIntersectClipRect = 0x0416, kArc = 0x0817, kEllipse = 0x0418,
  kPie = 0x081A, kRectangle = 0x041B, kRoundRect = 0x061C, kPatBlt = 0x061D, kSetPixel = 0x041F,
  kPolygon = 0x0324, kPolyline = 0x0325, kPolyPolygon = 0x0538, kChord = 0x0830, kExtTextOut = 0x0A32,
  kSetTextAlign = 0x012E, kSelectObject = 0x012D, kDeleteObject = 0x01F0, kSelectClipRegion = 0x012C,
  kCreatePen = 0x02FA, kCreateFont = 0x02FB, kCreateBrush = 0x02FC, kDibPatternBrush = 0x0142,
  kCreateRegion = 0x06FF, kStretchDib = 0x0F43, kEscape = 0x0626, kSetLayout = 0x0149,
};
// Marks the optional 22-byte header in front of the metafile; the reader below skips that header
// when it finds this value.
constexpr Cardinal kPlaceableKey = 0x9AC6CDD7;
constexpr Word kCommentEscape = 0x000F;
// A comment's byte count is a 16-bit field that also covers 8 bytes of tag and index, so a chunk
// must stay below 65528 bytes.
constexpr size_t kChunk = 32000;  // of our own form per comment

// Turns one recording into WMF bytes. Record translates each record it is given, S remembers what
// the objects written so far stand for, and FSlots tracks their numbers in the file's object
// table. Write moves the buffer out at the end, so an instance serves for one call.
class TWmfWriter : public TRecordWriter {
 public:
  explicit TWmfWriter(const TEnhMetaFile& Mf) : TRecordWriter(Mf), FArea(AreaOf(Mf)) {}

  std::vector<Byte> Write() {
    const TRect& a = FArea.Pixels;
    // The placeable header: the picture's box and resolution, with its checksum.
    B.U32(kPlaceableKey);
    B.U16(0);
    for (Integer v : {a.Left, a.Top, a.Right, a.Bottom}) B.I16(v);
    // The header has room for one resolution, so the horizontal one is used, kept within 1 to
    // 65535 so that it is not zero.
    B.U16(static_cast<Word>(std::clamp(FArea.DpiX, 1, 0xFFFF)));
    B.U32(0);
    Word sum = 0;
    // XOR of the ten words before the checksum, so every header field must have its final value by
    // now.
    for (size_t i = 0; i < 20; i += 2) sum ^= ReadU16(B.Out.data() + i);
    B.U16(sum);
    // The metafile header, patched at the end.
    B.U16(1);
    B.U16(9);
    B.U16(0x0300);
    // Total size in words, unknown until the last record is out; the object count and the largest
    // record's size below are placeholders too.
    B.U32(0);
    B.U16(0);
    B.U32(0);
    B.U16(0);
    // The recording itself travels in comment records ahead of the drawing, so that
    // OwnFormInWindowsMetafile can get it back without loss.
    Comments(PackedOwnForm(FMf));
    Simple(kSetWindowOrg, {a.Top, a.Left});
    // Vertical values come before horizontal ones. The subtraction runs in 64 bits so that extreme
    // edges cannot overflow before Sat brings the result back to an Integer.
    Simple(kSetWindowExt, {Sat(Int64(a.Bottom) - a.Top), Sat(Int64(a.Right) - a.Left)});
    WriteRecords();
    Simple(kEof, {});
    // The 22 bytes of the placeable header do not count. With the end record already written, its
    // three words are included.
    B.PatchU32(22 + 6, static_cast<Cardinal>((B.Out.size() - 22) / 2));
    B.PatchU16(22 + 10, static_cast<Word>(std::min(FSlots.Peak(), 0xFFFF)));
    B.PatchU32(22 + 12, FMaxRecord);
    return std::move(B.Out);
  }

 private:
  TPictureArea FArea;
  TByteWriter B;
  Cardinal FMaxRecord = 0;
  // Create records carry no object number: a reader numbers objects itself as it meets them. Each
  // create record therefore needs exactly one Take, in file order, or later select and delete
  // records would name the wrong object.
  TObjectSlots FSlots{0};
  // What the written objects stand for, with the saved states.
  struct TState {
    LOGFONT Font;
    // Can differ from Font.lfCharSet after Text has selected the same font with another character
    // set.
    Byte WrittenCharset = DEFAULT_CHARSET;  // of the font object selected
    COLORREF DcBrush = 0xFFFFFF, DcPen = 0;
    // Whether the DC brush or DC pen is the one selected, in which case a change of its colour
    // needs a new object.
    bool DcBrushOn = false, DcPenOn = false;
    Integer TextAlign = 0;
  };
  TState S;
  std::vector<TState> FSaved;

  // Leaves room for the record's size and returns where the record starts. Everything appended
  // until End counts as part of it, so records must not be nested.
  size_t Begin(Word Function) {
    const size_t at = B.Out.size();
    B.U32(0);
    B.U16(Function);
    return at;
  }
  // Sizes are in 16-bit words, hence the padding first. A record with two 16-bit values has 4 + 2
  // + 4 = 10 bytes, so 5 words.
  void End(size_t At) {
    B.PadTo(2);
    const Cardinal words = static_cast<Cardinal>((B.Out.size() - At) / 2);
    B.PatchU32(At, words);
    FMaxRecord = std::max(FMaxRecord, words);
  }
  // Values go out in the order given, and WMF wants them reversed from the GDI call: a line to (x,
  // y) is passed as {y, x}.
  void Simple(Word Function, std::initializer_list<Integer> Values) {
    const size_t at = Begin(Function);
    for (Integer v : Values) B.I16(v);
    End(at);
  }
  // For records whose value takes 32 bits; Simple would write 16.
  void Color(Word Function, Integer Value) {
    const size_t at = Begin(Function);
    B.I32(Value);
    End(at);
  }

  // Splits the packed recording into numbered chunks: 70000 bytes become chunks 0, 1 and 2 of
  // 32000, 32000 and 6000 bytes. The reader joins them by these numbers.
  void Comments(const std::vector<Byte>& Own) {
    Cardinal index = 0;
    for (size_t from = 0; from < Own.size(); from += kChunk, ++index) {
      const size_t n = std::min(kChunk, Own.size() - from);
      const size_t at = Begin(kEscape);
      B.U16(kCommentEscape);
      // The count includes the 4-byte tag and the 4-byte index but not the padding End may add, so
      // the reader can tell data from padding.
      B.U16(static_cast<Word>(n + 8));
      for (char c : {'T', 'E', 'M', 'F'}) B.U8(static_cast<Byte>(c));
      B.U32(index);
      B.Out.insert(B.Out.end(), Own.begin() + static_cast<std::ptrdiff_t>(from),
                   Own.begin() + static_cast<std::ptrdiff_t>(from + n));
      End(at);
    }
  }

  // ---- Objects ----

  void Delete(const std::vector<Integer>& Slots) {
    for (Integer s : Slots) Simple(kDeleteObject, {s});
  }
  // The new object is selected before the displaced ones are deleted, since an object still
  // selected must not be deleted.
  void SelectMade(TObjectSlots::TKind Kind, Integer Slot) {
    Simple(kSelectObject, {Slot});
    Delete(FSlots.Select(Kind, Slot));
  }

  // Charset is passed apart from F so that Text can write the same font for another code page.
  // S.Font keeps the font as the recording asked for it.
  void Font(const LOGFONT& F, Byte Charset) {
    const Integer slot = FSlots.Take();
    const size_t at = Begin(kCreateFont);
    for (LONG v : {F.lfHeight, F.lfWidth, F.lfEscapement, F.lfOrientation, F.lfWeight}) B.I16(v);
    for (BYTE v : {F.lfItalic, F.lfUnderline, F.lfStrikeOut, Charset, F.lfOutPrecision, F.lfClipPrecision,
                   F.lfQuality, F.lfPitchAndFamily})
      B.U8(v);
    // The face name in the code page of the character set written (Persian names included).
    Cardinal cp;
    if (!CharsetToCodePage(Charset, cp) || !IsValidCodePage(cp)) cp = CP_ACP;
    // Cut to 31 bytes so that the 32-byte field below still ends in a zero.
    const AnsiString face = UnicodeToCodePage(LogFontFaceName(F), cp).substr(0, 31);
    for (size_t i = 0; i < 32; ++i) B.U8(i < face.size() ? static_cast<Byte>(face[i]) : 0);
    End(at);
    S.WrittenCharset = Charset;
    SelectMade(TObjectSlots::Font, slot);
  }

  void Pen(Cardinal Style, Integer Width, COLORREF Color) {
    const Integer slot = FSlots.Take();
    // WMF pens are cosmetic or plain wide ones; dash patterns of one's own become dashes.
    Cardinal style = Style & 0xFFFF;
    // The mask above drops the geometric bit, and this keeps the cap and join bits: PS_GEOMETRIC |
    // PS_USERSTYLE is 0x10007, becomes 0x0007 and ends as PS_DASH, 1.
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE || (style & PS_STYLE_MASK) == 8) style = (style & ~PS_STYLE_MASK) | PS_DASH;
    const size_t at = Begin(kCreatePen);
    B.U16(static_cast<Word>(style));
    B.I16(Width);
    // The width is stored as a point whose second coordinate is unused.
    B.I16(0);
    B.U32(Color);
    End(at);
    SelectMade(TObjectSlots::Pen, slot);
  }

  // Creates a brush without selecting it and returns its slot. ParamAt is where the pattern's
  // width and height stand in R's parameters: 0 for a brush selection, 4 for FillRect and
  // FrameRect, whose rectangle comes first.
  Integer MakeBrush(Cardinal Style, COLORREF Color, Cardinal Hatch, const TEnhMetaRecord* R, size_t ParamAt) {
    const Integer slot = FSlots.Take();
    const Integer w = R ? P(*R, ParamAt) : 0, h = R ? P(*R, ParamAt + 1) : 0;
    // The data must be exactly four bytes a pixel, 256 for an 8 by 8 pattern, because the QImage
    // below reads it in place without copying. A pattern that fails the test becomes a solid brush
    // of Color.
    if (R && Style == BS_PATTERN && w > 0 && h > 0 && R->Data.size() == size_t(w) * h * 4) {
      const QImage img(R->Data.data(), w, h, w * 4, QImage::Format_RGB32);
      const size_t at = Begin(kDibPatternBrush);
      B.U16(BS_DIBPATTERN);
      B.U16(0);  // DIB_RGB_COLORS
      B.Append(DibHeader(w, h));
      B.Append(DibRows(img));
      End(at);
    } else {
      const size_t at = Begin(kCreateBrush);
      B.U16(static_cast<Word>(Style == BS_PATTERN ? BS_SOLID : Style));
      B.U32(Color);
      B.U16(static_cast<Word>(Hatch));
      End(at);
    }
    return slot;
  }
  void Brush(Cardinal Style, COLORREF Color, Cardinal Hatch, const TEnhMetaRecord* R) {
    SelectMade(TObjectSlots::Brush, MakeBrush(Style, Color, Hatch, R, 0));
  }

  // Writes an ordinary object that looks like the stock one, so the file refers to objects it
  // created itself.
  void Stock(Integer Index) {
    static const COLORREF grays[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (Index >= WHITE_BRUSH && Index <= BLACK_BRUSH) Brush(BS_SOLID, grays[Index], 0, nullptr);
    else if (Index == NULL_BRUSH) Brush(BS_NULL, 0, 0, nullptr);
    else if (Index == WHITE_PEN || Index == BLACK_PEN) Pen(PS_SOLID, 0, Index == WHITE_PEN ? 0xFFFFFF : 0);
    else if (Index == NULL_PEN) Pen(PS_NULL, 0, 0);
    else if (Index == DC_BRUSH) Brush(BS_SOLID, S.DcBrush, 0, nullptr);
    else if (Index == DC_PEN) Pen(PS_SOLID, 0, S.DcPen);
    else if (Index >= OEM_FIXED_FONT && Index <= DEFAULT_GUI_FONT && Index != DEFAULT_PALETTE) {
      LOGFONT lf;
      if (GetObject(GetStockObject(Index), sizeof(lf), &lf) != 0) {
        // Kept so that a later Text can write this font again with another character set.
        S.Font = lf;
        Font(lf, lf.lfCharSet);
      }
    }
    // Selecting any other brush turns the DC brush off, and the next line does the same for pens.
    // A font changes neither flag.
    if (Index <= NULL_BRUSH || Index == DC_BRUSH) S.DcBrushOn = Index == DC_BRUSH;
    if ((Index >= WHITE_PEN && Index <= NULL_PEN) || Index == DC_PEN) S.DcPenOn = Index == DC_PEN;
  }

  // FSlots and FSaved grow together here and shrink together in RestoreState, which uses one depth
  // for both.
  void SaveState() {
    FSlots.Save();
    FSaved.push_back(S);
    Simple(kSaveDC, {});
  }
  void RestoreState(Integer Level) {
    size_t keep;
    // A level that names no saved state writes nothing, so the file's save stack stays in step
    // with FSaved.
    if (!RestoreTarget(Level, FSaved.size(), keep)) return;
    // Written as a relative, negative level: with three states saved and one to keep, it is 1 - 3
    // = -2.
    Simple(kRestoreDC, {static_cast<Integer>(keep) - static_cast<Integer>(FSaved.size())});
    S = FSaved[keep];
    FSaved.resize(keep);
    // Comes after the restore record, because until then the objects being dropped may still be
    // selected.
    Delete(FSlots.Restore(keep));
  }

  // ---- Drawing ----

  void Points(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    if (R.iType == EMR_POLYBEZIER) return Drawn();
    size_t from = 0;
    Integer polys = 0;
    if (R.iType == EMR_POLYPOLYGON) {
      polys = P(R, 0);
      // Parameters are the polygon count, one point count per polygon, then the points. Without
      // this check the subtraction below could wrap to a huge number of points.
      if (polys <= 0 || size_t(polys) + 1 > p.size()) return;
      from = size_t(polys) + 1;
    }
    const size_t n = (p.size() - from) / 2;
    // A record holds at most 32767 points: longer lines are drawn in pieces that meet.
    if (R.iType == EMR_POLYLINE && n > 32767) {
      // Steps one point less than a piece holds, so each piece starts on the last point of the one
      // before. 40000 points give 0 to 32766 and then 32766 to 39999. The condition stops before a
      // piece of a single point.
      for (size_t start = 0; start + 1 < n; start += 32766) {
        const size_t count = std::min<size_t>(32767, n - start);
        const size_t at = Begin(kPolyline);
        B.I16(static_cast<Integer>(count));
        for (size_t i = 0; i < 2 * count; ++i) B.I16(p[from + 2 * start + i]);
        End(at);
      }
      return;
    }
    // A filled shape cannot be cut up as a line can, so it goes into the picture as a bitmap.
    if (n > 32767) return Drawn();
    const size_t at = Begin(R.iType == EMR_POLYLINE ? kPolyline : R.iType == EMR_POLYGON ? kPolygon : kPolyPolygon);
    if (R.iType == EMR_POLYPOLYGON) {
      B.I16(polys);
      for (Integer i = 1; i <= polys; ++i) B.I16(p[size_t(i)]);
    } else {
      B.I16(static_cast<Integer>(n));
    }
    for (size_t i = 0; i < 2 * n; ++i) B.I16(p[from + i]);
    End(at);
  }

  // Makes the rectangles the clip through a temporary region object. Just neighbouring rectangles
  // are joined into a band, so they should come sorted by top and then left. If none has an area,
  // the region has no bands and clips everything away.
  void Region(const std::vector<TRect>& Rects) {
    // Bands of rectangles sharing their top and bottom, as the region object holds them.
    std::vector<std::vector<TRect>> bands;
    for (const TRect& r : Rects) {
      if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
      if (bands.empty() || bands.back()[0].Top != r.Top || bands.back()[0].Bottom != r.Bottom) bands.push_back({});
      bands.back().push_back(r);
    }
    TRect bound = Rects.empty() ? TRect() : Rects[0];
    size_t scanBytes = 0, maxScan = 0;
    for (const auto& band : bands) {
      // A band takes its count twice, top and bottom, 8 bytes, plus 4 bytes a rectangle. A band of
      // two and a band of one need 16 + 12 = 28 bytes, and the largest scan has 4 values.
      scanBytes += 8 + 4 * band.size();
      maxScan = std::max(maxScan, 2 * band.size());
      for (const TRect& r : band) {
        bound.Left = std::min(bound.Left, r.Left);
        bound.Top = std::min(bound.Top, r.Top);
        bound.Right = std::max(bound.Right, r.Right);
        bound.Bottom = std::max(bound.Bottom, r.Bottom);
      }
    }
    const Integer slot = FSlots.Take();
    const size_t at = Begin(kCreateRegion);
    B.U16(0);
    B.U16(6);
    B.U32(0);
    // 22 is the size of the region's fixed part, from the first word above to the bounding box.
    B.U16(static_cast<Word>(std::min<size_t>(22 + scanBytes, 0xFFFF)));
    B.U16(static_cast<Word>(bands.size()));
    B.U16(static_cast<Word>(maxScan));
    for (Integer v : {bound.Left, bound.Top, bound.Right, bound.Bottom}) B.I16(v);
    for (const auto& band : bands) {
      B.U16(static_cast<Word>(2 * band.size()));
      B.I16(band[0].Top);
      B.I16(band[0].Bottom);
      for (const TRect& r : band) {
        B.I16(r.Left);
        B.I16(r.Right);
      }
      B.U16(static_cast<Word>(2 * band.size()));
    }
    End(at);
    Simple(kSelectClipRegion, {slot});
    // Selecting a clip region copies it, so the object can go at once and its slot be used again.
    Simple(kDeleteObject, {slot});
    FSlots.Release(slot);
  }

  void Clip(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    std::vector<TRect> rects;
    // The first parameter is the mode, and rectangles follow in fours. They are in device pixels,
    // while clip records here take logical coordinates. An incomplete last rectangle is left out.
    for (size_t i = 1; i + 3 < p.size(); i += 4) rects.push_back(FMap.ToLogical(TRect(p[i], p[i + 1], p[i + 2], p[i + 3])));
    const Integer mode = p.empty() ? 0 : p[0];
    if (mode == 0) {
      // No clip: the whole picture.
      Region({FMap.ToLogical(FArea.Pixels)});
    } else if (mode == RGN_AND && rects.size() == 1) {
      const TRect& r = rects[0];
      Simple(kIntersectClipRect, {r.Bottom, r.Right, r.Top, r.Left});
    } else if (mode == RGN_DIFF && rects.size() == 1) {
      const TRect& r = rects[0];
      Simple(kExcludeClipRect, {r.Bottom, r.Right, r.Top, r.Left});
    } else {
      Region(rects);
    }
  }

  // The operation is followed by height, width, top and left; the brush is whichever is selected
  // at this point.
  void PatBlt(const TRect& R, DWORD Rop) {
    const size_t at = Begin(kPatBlt);
    B.U32(Rop);
    for (Integer v : {Sat(Int64(R.Bottom) - R.Top), Sat(Int64(R.Right) - R.Left), R.Top, R.Left}) B.I16(v);
    End(at);
  }

  // FillRect and FrameRect: their brush is selected for the fill and the brush before it after.
  void RectBrush(const TEnhMetaRecord& R) {
    // This brush is selected directly, not through SelectMade, so FSlots still knows the brush to
    // go back to.
    const Integer slot = MakeBrush(R.Brush.lbStyle, R.Brush.lbColor, static_cast<Cardinal>(R.Brush.lbHatch), &R, 4);
    Simple(kSelectObject, {slot});
    const TRect r(P(R, 0), P(R, 1), P(R, 2), P(R, 3));
    if (R.iType == EMR_FILLRECT) {
      PatBlt(r, PATCOPY);
    } else if (r.Right > r.Left && r.Bottom > r.Top) {
      // The frame is four strips one unit wide: for (10, 10, 50, 30) they are rows 10 and 29 and
      // columns 10 and 49. They overlap at the corners, which does not show because PATCOPY just
      // overwrites.
      PatBlt(TRect(r.Left, r.Top, r.Right, Sat(Int64(r.Top) + 1)), PATCOPY);
      PatBlt(TRect(r.Left, Sat(Int64(r.Bottom) - 1), r.Right, r.Bottom), PATCOPY);
      PatBlt(TRect(r.Left, r.Top, Sat(Int64(r.Left) + 1), r.Bottom), PATCOPY);
      PatBlt(TRect(Sat(Int64(r.Right) - 1), r.Top, r.Right, r.Bottom), PATCOPY);
    }
    const Integer before = FSlots.Selected(TObjectSlots::Brush);
    // Another brush must be selected before the temporary one is deleted; a negative slot means
    // that none of our brushes was selected.
    if (before >= 0) Simple(kSelectObject, {before});
    else Brush(BS_SOLID, 0xFFFFFF, 0, nullptr);  // the default brush, as an object of ours
    Simple(kDeleteObject, {slot});
    FSlots.Release(slot);
  }

  void StretchDib(Integer X, Integer Y, Integer W, Integer H, const QImage& Img, DWORD Rop) override {
    const size_t at = Begin(kStretchDib);
    B.U32(Rop);
    B.U16(0);  // DIB_RGB_COLORS
    // Source height and width, source origin y and x, then the target's height, width, y and x.
    for (Integer v : {Img.height(), Img.width(), 0, 0, H, W, Y, X}) B.I16(v);
    B.Append(DibHeader(Img));
    B.Append(DibRows(Img));
    End(at);
  }

  // The character set whose code page holds Text exactly: the font's own, else Arabic (which
  // holds most Persian text), else Western; false when none does.
  bool CharsetFor(StringView Text, Byte& Charset, Cardinal& CodePage) const {
    std::vector<Byte> tries;
    // DEFAULT_CHARSET names no definite code page, so it is not tried.
    if (S.Font.lfCharSet != DEFAULT_CHARSET) tries.push_back(S.Font.lfCharSet);
    tries.push_back(ARABIC_CHARSET);
    tries.push_back(ANSI_CHARSET);
    for (Byte cs : tries) {
      Cardinal cp;
      if (!CharsetToCodePage(cs, cp) || !IsValidCodePage(cp)) continue;
      // Encodes and decodes again: a character the code page lacks comes back as something else,
      // so the comparison rejects that code page.
      if (CodePageToUnicode(UnicodeToCodePage(Text, cp), cp) == String(Text)) {
        Charset = cs;
        CodePage = cp;
        return true;
      }
    }
    return false;
  }

  void Text(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    if (p.size() < 8) return;
    const UINT options = static_cast<UINT>(p[2]);
    const StringView text(R.Text);
    bool ascii = std::all_of(text.begin(), text.end(), [](Char c) { return c < 0x80; });
    // Plain ASCII text keeps the character set already selected, which avoids a new font object.
    Byte charset = S.WrittenCharset;
    Cardinal cp = 1252;
    // Glyph indexes are not characters and have no code page form.
    if (options & ETO_GLYPH_INDEX) return Drawn();
    if (ascii) {
      if (!CharsetToCodePage(charset, cp) || !IsValidCodePage(cp)) cp = 1252;
    } else if (!CharsetFor(text, charset, cp)) {
      return Drawn();
    }
    // The font stays selected afterwards, so following text in the same character set needs no
    // further font record.
    if (charset != S.WrittenCharset) Font(S.Font, charset);
    const std::vector<Integer> dx = TextDx(R);
    // One advance per byte: a character of two bytes puts its advance on the first.
    AnsiString bytes;
    std::vector<Integer> byteDx;
    for (size_t i = 0; i < text.size(); ++i) {
      // Converted one character at a time to learn how many bytes each takes. A two-byte character
      // with advance 12 adds the advances 12 and 0.
      const AnsiString one = UnicodeToCodePage(text.substr(i, 1), cp);
      bytes += one;
      for (size_t k = 0; k < one.size(); ++k) byteDx.push_back(k == 0 ? dx[i] : 0);
    }
    // The byte count is a signed 16-bit field.
    if (bytes.size() > 0x7FFF) return Drawn();
    // Right-to-left reading goes into the text alignment: readers of WMF take any option
    // beyond opaque and clipped for a rectangle that is not there.
    const bool rtl = (options & ETO_RTLREADING) && !(S.TextAlign & TA_RTLREADING);
    // S.TextAlign is left alone, since the same alignment is written back after the text. When it
    // already reads right to left, neither record is needed.
    if (rtl) Simple(kSetTextAlign, {static_cast<Integer>(S.TextAlign | TA_RTLREADING), 0});
    const UINT opts = options & (ETO_OPAQUE | ETO_CLIPPED);
    const size_t at = Begin(kExtTextOut);
    B.I16(p[1]);
    B.I16(p[0]);
    B.I16(static_cast<Integer>(bytes.size()));
    B.U16(static_cast<Word>(opts));
    // A reader expects the rectangle just when one of these options is set; written otherwise, it
    // would be taken for text.
    if (opts & (ETO_OPAQUE | ETO_CLIPPED))
      for (Integer v : {p[4], p[5], p[6], p[7]}) B.I16(v);
    for (char c : bytes) B.U8(static_cast<Byte>(c));
    // The advances start on a word boundary: five bytes of text get one byte of padding.
    B.PadTo(2);
    for (Integer v : byteDx) B.I16(v);
    End(at);
    if (rtl) Simple(kSetTextAlign, {S.TextAlign, 0});
  }

  // Translates one record. Coordinates mostly go out last parameter first, as WMF orders them. A
  // type without a case writes nothing.
  void Record(const TEnhMetaRecord& R) override {
    switch (R.iType) {
      case EMR_SELECTFONT:
        S.Font = R.Font;
        Font(R.Font, R.Font.lfCharSet);
        break;
      case EMR_SELECTPEN:
        S.DcPenOn = false;
        Pen(R.Pen.elpPenStyle, static_cast<Integer>(R.Pen.elpWidth), R.Pen.elpColor);
        break;
      case EMR_SELECTBRUSH:
        S.DcBrushOn = false;
        Brush(R.Brush.lbStyle, R.Brush.lbColor, static_cast<Cardinal>(R.Brush.lbHatch), &R);
        break;
      case EMR_SELECTSTOCK: Stock(P(R, 0)); break;
      case EMR_SETDCBRUSHCOLOR:
        S.DcBrush = static_cast<COLORREF>(P(R, 0));
        // An object's colour is fixed once it is created, so the selected DC brush is replaced by
        // a new one; if it is not selected, remembering the colour is enough.
        if (S.DcBrushOn) Brush(BS_SOLID, S.DcBrush, 0, nullptr);
        break;
      case EMR_SETDCPENCOLOR:
        S.DcPen = static_cast<COLORREF>(P(R, 0));
        if (S.DcPenOn) Pen(PS_SOLID, 0, S.DcPen);
        break;
      case EMR_SAVEDC: SaveState(); break;
      case EMR_RESTOREDC: RestoreState(P(R, 0)); break;
      case EMR_SETBKMODE: Simple(kSetBkMode, {P(R, 0), 0}); break;
      case EMR_SETBKCOLOR: Color(kSetBkColor, P(R, 0)); break;
      case EMR_SETTEXTCOLOR: Color(kSetTextColor, P(R, 0)); break;
      case EMR_SETTEXTALIGN:
        S.TextAlign = P(R, 0);
        Simple(kSetTextAlign, {P(R, 0), 0});
        break;
      case EMR_SETROP2: Simple(kSetRop2, {P(R, 0), 0}); break;
      case EMR_SETSTRETCHBLTMODE: Simple(kSetStretchBltMode, {P(R, 0), 0}); break;
      case EMR_SETPOLYFILLMODE: Simple(kSetPolyFillMode, {P(R, 0), 0}); break;
      case EMR_SETMAPMODE: Simple(kSetMapMode, {P(R, 0)}); break;
      case EMR_SETWINDOWORGEX: Simple(kSetWindowOrg, {P(R, 1), P(R, 0)}); break;
      case EMR_SETWINDOWEXTEX: Simple(kSetWindowExt, {P(R, 1), P(R, 0)}); break;
      case EMR_SETVIEWPORTORGEX: Simple(kSetViewportOrg, {P(R, 1), P(R, 0)}); break;
      case EMR_SETVIEWPORTEXTEX: Simple(kSetViewportExt, {P(R, 1), P(R, 0)}); break;
      case EMR_SETLAYOUT: Color(kSetLayout, P(R, 0)); break;
      case EMR_SETTEXTCHAREXTRA: Simple(kSetTextCharExtra, {P(R, 0)}); break;
      // WMF has no brush origin and no meta region: patterns start at the origin, and the clip
      // stays as it is (later clips still narrow it).
      case EMR_SETBRUSHORGEX:
      case EMR_SETMETARGN: break;
      case EMR_SELECTCLIPRGN: Clip(R); break;
      case EMR_INTERSECTCLIPRECT: Simple(kIntersectClipRect, {P(R, 3), P(R, 2), P(R, 1), P(R, 0)}); break;
      case EMR_EXCLUDECLIPRECT: Simple(kExcludeClipRect, {P(R, 3), P(R, 2), P(R, 1), P(R, 0)}); break;
      case EMR_OFFSETCLIPRGN: Simple(kOffsetClipRgn, {P(R, 1), P(R, 0)}); break;
      case EMR_MOVETOEX: Simple(kMoveTo, {P(R, 1), P(R, 0)}); break;
      case EMR_LINETO: Simple(kLineTo, {P(R, 1), P(R, 0)}); break;
      case EMR_POLYLINE:
      case EMR_POLYGON:
      case EMR_POLYBEZIER:
      case EMR_POLYPOLYGON: Points(R); break;
      case EMR_RECTANGLE: Simple(kRectangle, {P(R, 3), P(R, 2), P(R, 1), P(R, 0)}); break;
      case EMR_ELLIPSE: Simple(kEllipse, {P(R, 3), P(R, 2), P(R, 1), P(R, 0)}); break;
      case EMR_ROUNDRECT: Simple(kRoundRect, {P(R, 5), P(R, 4), P(R, 3), P(R, 2), P(R, 1), P(R, 0)}); break;
      case EMR_ARC:
      case EMR_PIE:
      case EMR_CHORD: {
        const Word f = R.iType == EMR_ARC ? kArc : R.iType == EMR_PIE ? kPie : kChord;
        Simple(f, {P(R, 7), P(R, 6), P(R, 5), P(R, 4), P(R, 3), P(R, 2), P(R, 1), P(R, 0)});
        break;
      }
      case EMR_FILLRECT:
      case EMR_FRAMERECT: RectBrush(R); break;
      case EMR_INVERTRECT: PatBlt(TRect(P(R, 0), P(R, 1), P(R, 2), P(R, 3)), DSTINVERT); break;
      case EMR_PATBLT:
        // Position and size become edges here, and PatBlt turns them back into a size. The sums
        // are made in 64 bits so that they cannot overflow.
        PatBlt(TRect(P(R, 0), P(R, 1), Sat(Int64(P(R, 0)) + P(R, 2)), Sat(Int64(P(R, 1)) + P(R, 3))),
               static_cast<DWORD>(P(R, 4)));
        break;
      case EMR_SETPIXEL:
      case EMR_SETPIXELV: {
        const size_t at = Begin(kSetPixel);
        // The colour comes first and takes 32 bits, so Simple cannot write this record.
        B.I32(P(R, 2));
        B.I16(P(R, 1));
        B.I16(P(R, 0));
        End(at);
        break;
      }
      case EMR_STRETCHBLT: Stretch(R); break;
      case EMR_EXTTEXTOUT: Text(R); break;
      case EMR_PLAYMETAFILE: Drawn(); break;
      // Write makes the file's own header and end record.
      case EMR_HEADER:
      case EMR_EOF: break;
    }
  }
};

}  // namespace WmfFile

std::vector<Byte> WindowsMetafileBytes(const TEnhMetaFile& Mf) { return WmfFile::TWmfWriter(Mf).Write(); }

// The reverse of Comments: walks the records, joins the chunks and unpacks the recording. Drawing
// records are skipped. Without a matching comment, UnpackedOwnForm is handed an empty buffer.
std::vector<Byte> OwnFormInWindowsMetafile(const Byte* Data, size_t Size) {
  using namespace WmfFile;
  auto fail = [] { throw EInvalidImage(u"داده‌های متافایل آسیب دیده است."); };
  size_t at = 0;
  if (Size >= 22 && ReadU32(Data) == kPlaceableKey) at = 22;
  if (Size < at + 18) fail();
  const Word headerWords = ReadU16(Data + at + 2);
  if (headerWords != 9) fail();
  // The size the header declares is in words and may exceed the data, so the smaller of the two
  // limits the walk.
  const size_t end = std::min(Size, at + static_cast<size_t>(ReadU32(Data + at + 6)) * 2);
  at += 18;
  std::vector<Byte> own;
  Cardinal next = 0;
  while (at + 6 <= end) {
    const size_t words = ReadU32(Data + at);
    const Word function = ReadU16(Data + at + 4);
    // A record has at least three words, its size and function. Accepting zero would keep the loop
    // in one place, and a size past the end would read outside the data.
    if (words < 3 || words > (end - at) / 2) fail();
    // Five words cover the record's head, the escape number and the byte count, which are read
    // next.
    if (function == kEscape && words >= 5 && ReadU16(Data + at + 6) == kCommentEscape) {
      const size_t n = ReadU16(Data + at + 8);
      const Byte* d = Data + at + 10;
      // The count must include tag and index and fit in the record after its first 10 bytes. A
      // chunk whose number is not the next one, such as a repeated one, is passed over.
      if (n >= 8 && n <= words * 2 - 10 && std::memcmp(d, "TEMF", 4) == 0 && ReadU32(d + 4) == next) {
        own.insert(own.end(), d + 8, d + n);
        ++next;
      }
    }
    if (function == kEof) break;
    at += words * 2;
  }
  return UnpackedOwnForm(std::move(own));
}
