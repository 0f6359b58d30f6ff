// Text on device contexts: TextOut, ExtTextOut, DrawText and the measuring calls, all through
// the platform's text engine.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/text/FontData.h"
#include "platform/text/internal/QtGlyphs.h"
#include "platform/text/internal/ShapeCache.h"
#include "platform/text/internal/Shaper.h"

namespace {

using GdiInternal::Live;

Integer TextLength(const Char* Text, Integer Count) {
  if (!Text) return 0;
  if (Count >= 0) return Count;
  Integer n = 0;
  while (Text[n]) ++n;
  return n;
}

// Device pixels -> logical units along x / y.
// Symbol fonts hold the bullet at 0xB7, where Unicode has the middle dot: text asked for in
// "Symbol" shows U+00B7 as the bullet U+2022 (the same length, so advances stay aligned).
StringView SymbolBullets(TDeviceContext* dc, StringView S, String& Buf) {
  if (S.find(u'\u00B7') == StringView::npos) return S;
  String face = LogFontFaceName(dc->LogFont());
  for (Char& c : face)
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
  if (face != u"symbol") return S;
  Buf.assign(S);
  std::replace(Buf.begin(), Buf.end(), u'\u00B7', u'\u2022');
  return Buf;
}

Integer ToLogicalX(TDeviceContext* dc, double v) {
  double s = std::abs(dc->ScaleX());
  return static_cast<Integer>(std::lround(v / (s > 0 ? s : 1)));
}
Integer ToLogicalY(TDeviceContext* dc, double v) {
  double s = std::abs(dc->ScaleY());
  return static_cast<Integer>(std::lround(v / (s > 0 ? s : 1)));
}

// A line of glyph ids (ETO_GLYPH_INDEX) as a shaped line of one run.
TShapedLine GlyphLine(const TTextFont* Font, StringView Glyphs, const std::vector<Integer>& Dx) {
  TShapedLine line;
  TGlyphRun run;
  run.Font = Font;
  run.Length = static_cast<Integer>(Glyphs.size());
  Integer x = 0;
  for (size_t i = 0; i < Glyphs.size(); ++i) {
    Integer a = Dx.empty() ? GlyphAdvance26(Font, Glyphs[i]) : Dx[i] * 64;
    run.Glyphs.push_back(Glyphs[i]);
    run.Advances.push_back(a);
    run.OffsetsX.push_back(0);
    run.OffsetsY.push_back(0);
    run.Clusters.push_back(static_cast<Integer>(i));
    run.Positions.push_back(TGlyphPosition{static_cast<float>(x / 64.0), 0});
    line.CharWidths.push_back(a);
    line.ClusterStarts.push_back(true);
    x += a;
  }
  run.Width = x;
  line.Width = x;
  line.Runs.push_back(std::move(run));
  return line;
}

// Partial extents of a text in logical units with the character extra, shaped once, and the
// cluster starts that a cut must respect.
struct TLogicalExtents {
  std::vector<Integer> Partial;  // entry i: characters 0..i
  std::vector<bool> ClusterStarts;
  // Characters from From on whose extent is at most MaxExtent, never ending inside a cluster.
  Integer FitFrom(size_t From, Integer MaxExtent) const {
    Integer base = From ? Partial[From - 1] : 0, n = 0;
    for (size_t i = From; i < Partial.size(); ++i) {
      if (Partial[i] - base > MaxExtent) break;
      if (i + 1 == Partial.size() || ClusterStarts[i + 1]) n = static_cast<Integer>(i + 1 - From);
    }
    return n;
  }
};

TLogicalExtents LogicalExtents(TDeviceContext* dc, StringView S) {
  const auto line = CachedShapedLine(dc->TextFont(), S, false);
  Integer extra = static_cast<Integer>(std::lround(dc->S.CharExtra * std::abs(dc->ScaleX())));
  TLogicalExtents e;
  e.Partial = line->PartialExtents();
  for (size_t i = 0; i < e.Partial.size(); ++i)
    e.Partial[i] = ToLogicalX(dc, Px26ToPx(e.Partial[i]) + extra * static_cast<Integer>(i + 1));
  e.ClusterStarts = line->ClusterStarts;
  return e;
}

// Draws a shaped line. Ref is the device reference point; the line's box is placed by Align as
// TextOut places it. Returns the box's device rectangle (unrotated).
struct TTextPlacement {
  QPointF Ref;     // the reference point, device: rotation turns about it
  QPointF Origin;  // left end of the baseline, device
  QRectF Box;      // unrotated text box, device
  double Angle = 0;
};

TTextPlacement PlaceText(TDeviceContext* dc, QPointF Ref, double Width, UINT Align) {
  const TTextMetric& tm = dc->TextFont()->TextMetric();
  bool m = dc->Mirrored();
  double ox = 0;
  switch (Align & TA_CENTER) {
    case TA_CENTER: ox = -Width / 2; break;
    case TA_RIGHT: ox = m ? 0 : -Width; break;
    default: ox = m ? -Width : 0; break;
  }
  double oy = 0;
  switch (Align & TA_BASELINE) {
    case TA_BASELINE: oy = 0; break;
    case TA_BOTTOM: oy = -tm.tmDescent; break;
    default: oy = tm.tmAscent; break;
  }
  TTextPlacement p;
  p.Angle = dc->LogFont().lfEscapement / 10.0;
  p.Ref = Ref;
  // Lines start on whole pixels, as GDI places them: the same glyph images on every DC.
  p.Origin = QPointF(std::round(Ref.x() + ox), std::round(Ref.y() + oy));
  p.Box = QRectF(p.Origin.x(), p.Origin.y() - tm.tmAscent, Width, tm.tmHeight);
  return p;
}

// Paints a placed line: background, glyphs, underline and strike-out. Answers the number of
// glyph runs handed to the painter (and, in Drawn, which run of the line each holds: see
// DrawShapedLine).
Integer PaintLine(TDeviceContext* dc, const TTextPlacement& P, const TShapedLine& Line, bool Opaque,
                  std::vector<Integer>* Drawn = nullptr) {
  if (!dc->Begin(false)) return 0;
  QPainter& p = *dc->Painter;
  const TTextFont* f = dc->TextFont();
  const LOGFONT& lf = dc->LogFont();
  QTransform t = p.transform();
  if (P.Angle != 0) {
    t.translate(P.Ref.x(), P.Ref.y());
    t.rotate(-P.Angle);
    t.translate(-P.Ref.x(), -P.Ref.y());
    p.setTransform(t);
  }
  if (Opaque) p.fillRect(P.Box, dc->DevColor(dc->S.BkColor));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(dc->DevColor(dc->S.TextColor));
  const Integer drawn = DrawShapedLine(p, Line, P.Origin, Drawn);
  const TOutlineTextMetric& om = f->OutlineTextMetric();
  double w = Line.Width / 64.0;
  auto bar = [&](double pos, double size) {
    double th = std::max(1.0, std::round(size));
    p.fillRect(QRectF(P.Origin.x(), std::round(P.Origin.y() - pos), w, th), dc->DevColor(dc->S.TextColor));
  };
  if (lf.lfUnderline) bar(std::min(-1.0, static_cast<double>(om.otmsUnderscorePosition)), om.otmsUnderscoreSize);
  if (lf.lfStrikeOut) bar(om.otmsStrikeoutPosition, om.otmsStrikeoutSize);
  return drawn;
}

// The caller's advances (logical units, every second one with ETO_PDY) in device pixels,
// rounded as they add up, into Out; empty without Dx.
void DeviceAdvances(TDeviceContext* dc, size_t Count, const Integer* Dx, UINT Options, std::vector<Integer>& Out) {
  Out.clear();
  if (!Dx) return;
  Out.resize(Count);
  double sx = std::abs(dc->ScaleX());
  Integer step = (Options & ETO_PDY) ? 2 : 1;
  if (sx == 1) {
    // Whole logical units are whole pixels: the sums round to themselves.
    for (size_t i = 0; i < Count; ++i) Out[i] = Dx[i * step];
    double acc = 0;
    bool inside = true;
    for (size_t i = 0; i < Count && inside; ++i) {
      acc += Out[i];
      inside = acc >= -1e6 && acc <= 1e6;
    }
    if (inside) return;
  }
  double acc = 0;
  Integer placed = 0;
  for (size_t i = 0; i < Count; ++i) {
    // Kept within what 26.6 positions can hold.
    acc = std::clamp(acc + Dx[i * step] * sx, -1e6, 1e6);
    Integer to = static_cast<Integer>(std::lround(acc));
    Out[i] = to - placed;
    placed = to;
  }
}

// Line copied into Own in the arrays Own already has: runs it no longer needs wait in Spare for
// a longer line.
void CopyLineInto(const TShapedLine& Line, TShapedLine& Own, std::vector<TGlyphRun>& Spare) {
  while (Own.Runs.size() > Line.Runs.size()) {
    Spare.push_back(std::move(Own.Runs.back()));
    Own.Runs.pop_back();
  }
  while (Own.Runs.size() < Line.Runs.size()) {
    if (Spare.empty()) {
      Own.Runs.emplace_back();
    } else {
      Own.Runs.push_back(std::move(Spare.back()));
      Spare.pop_back();
    }
  }
  for (size_t i = 0; i < Line.Runs.size(); ++i) Own.Runs[i] = Line.Runs[i];
  Own.Width = Line.Width;
  Own.CharWidths = Line.CharWidths;
  Own.ClusterStarts = Line.ClusterStarts;
}

// The line ExtTextOut draws: glyph indexes as given, the text shaped with the caller's advances,
// or the line as the cache holds it (Cached), copied into Own when the character extra spaces
// it out. Returns Own or the cached line.
const TShapedLine& LineToDraw(TDeviceContext* dc, StringView Text, UINT Options, bool Rtl, std::vector<Integer>& Dx,
                              std::shared_ptr<const TShapedLine>& Cached, TShapedLine& Own) {
  const TTextFont* font = dc->TextFont();
  if (Options & ETO_GLYPH_INDEX) {
    Own = GlyphLine(font, Text, Dx);
    return Own;
  }
  thread_local std::vector<TGlyphRun> spare;
  if (!Dx.empty()) {
    // Own is reused from call to call: copying into it keeps its arrays.
    CopyLineInto(*CachedShapedLine(font, Text, Rtl), Own, spare);
    SetCharAdvances(Own, Dx);
    return Own;
  }
  Cached = CachedShapedLine(font, Text, Rtl);
  double sx = std::abs(dc->ScaleX());
  Integer extra = static_cast<Integer>(std::clamp(std::lround(dc->S.CharExtra * sx), -10000L, 10000L));
  if (extra == 0) return *Cached;
  // Each character's whole-pixel share of the rounded partial extents plus the extra: the
  // line is as wide as the extents report it.
  std::vector<Integer> partial = Cached->PartialExtents();
  Integer prev = 0;
  for (Integer v : partial) {
    Dx.push_back(Px26ToPx(v) - prev + extra);
    prev = Px26ToPx(v);
  }
  CopyLineInto(*Cached, Own, spare);
  SetCharAdvances(Own, Dx);
  return Own;
}

// The text's record on a recording DC, with the device bounds it covers.
void RecordTextOut(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, StringView Text, const Integer* Dx,
                   const QRectF& Bounds) {
  TEnhMetaRecord rec;
  rec.iType = EMR_EXTTEXTOUT;
  rec.Params = {X, Y, static_cast<Integer>(Options), R ? 1 : 0};
  TRect rr = R ? *R : TRect();
  rec.Params.insert(rec.Params.end(), {rr.Left, rr.Top, rr.Right, rr.Bottom});
  if (Dx) {
    Integer step = (Options & ETO_PDY) ? 2 : 1;
    for (size_t i = 0; i < Text.size(); ++i) rec.Params.push_back(Dx[i * step]);
  }
  rec.Text = String(Text);
  rec.Bounds = FromQRect(Bounds.toAlignedRect());
  RecordRecord(DC, std::move(rec));
  RecordBounds(DC, Bounds);
  if (R && (Options & ETO_OPAQUE)) RecordBounds(DC, Live(DC)->DeviceRect(*R));
}

bool ExtTextOutImpl(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, StringView Text, const Integer* Dx,
                    TRect* DeviceBounds) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  UINT align = dc->S.TextAlign;
  bool updateCP = align & TA_UPDATECP;
  if (updateCP) {
    X = dc->S.CurPos.X;
    Y = dc->S.CurPos.Y;
  }
  bool rtl = (Options & ETO_RTLREADING) || (align & TA_RTLREADING);
  std::shared_ptr<const TShapedLine> cached;
  // The line drawn with the caller's advances is built in the same arrays every time, and so
  // are the advances.
  thread_local TShapedLine own;
  thread_local std::vector<Integer> advances;
  DeviceAdvances(dc, Text.size(), Dx, Options, advances);
  const TShapedLine& line = LineToDraw(dc, Text, Options, rtl, advances, cached, own);
  // Whole pixels, as the extents report them.
  double width = Px26ToPx(line.Width);
  TTextPlacement pl = PlaceText(dc, dc->ToDevice(X, Y), width, align);
  QRectF bounds = pl.Box;
  if (pl.Angle != 0) {
    QTransform t;
    t.translate(pl.Ref.x(), pl.Ref.y());
    t.rotate(-pl.Angle);
    t.translate(-pl.Ref.x(), -pl.Ref.y());
    bounds = t.mapRect(pl.Box);
  }
  if (DeviceBounds) *DeviceBounds = FromQRect(bounds.toAlignedRect());
  if (RecorderOf(DC)) RecordTextOut(DC, X, Y, Options, R, Text, Dx, bounds);
  if (updateCP) {
    // The current position moves past the text in its writing direction.
    Int64 lw = ToLogicalX(dc, width);
    Int64 x = dc->S.CurPos.X;
    if ((align & TA_CENTER) == TA_RIGHT) x -= lw;
    else if ((align & TA_CENTER) != TA_CENTER) x += lw;
    dc->S.CurPos.X = static_cast<Integer>(std::clamp<Int64>(x, INT32_MIN, INT32_MAX));
  }
  if (!dc->Painter) return true;
  if (R && (Options & ETO_OPAQUE)) {
    if (!dc->Begin(false)) return true;
    dc->Painter->fillRect(dc->DevicePixels(*R), dc->DevColor(dc->S.BkColor));
  }
  // The clip of ETO_CLIPPED holds for this text only, also when drawing it fails.
  TRestoreValue<std::optional<QRegion>> clip(dc->S.Clip);
  if (R && (Options & ETO_CLIPPED)) {
    QRegion r(dc->DevicePixels(*R));
    dc->S.Clip = dc->S.Clip ? dc->S.Clip->intersected(r) : r;
  }
  // A printer that keeps a text layer learns what the glyph runs stand for (glyph indexes stand
  // for no text).
  const bool noted = dc->Kind == TDcKind::Printer && dc->Hooks.TextLine;
  thread_local std::vector<Integer> drawnRuns;
  const Integer drawn = PaintLine(dc, pl, line, dc->S.BkMode == OPAQUE, noted ? &drawnRuns : nullptr);
  if (drawn > 0 && noted) dc->Hooks.TextLine(Options & ETO_GLYPH_INDEX ? StringView() : Text, rtl, line, drawnRuns);
  return true;
}

}  // namespace

BOOL ExtTextOut(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, const Char* Text, UINT Count,
                const Integer* Dx) {
  if (!Live(DC) || (!Text && Count > 0)) return false;
  String buf;
  StringView s(Text ? Text : u"", Count);
  if (!(Options & ETO_GLYPH_INDEX)) s = SymbolBullets(DC, s, buf);
  return ExtTextOutImpl(DC, X, Y, Options, R, s, Dx, nullptr);
}

BOOL TextOut(HDC DC, Integer X, Integer Y, const Char* Text, Integer Count) {
  if (Count < 0) return false;
  return ExtTextOut(DC, X, Y, 0, nullptr, Text, static_cast<UINT>(Count), nullptr);
}

// ---- Measuring -----------------------------------------------------------------------------

BOOL GetTextExtentPoint32(HDC DC, const Char* Text, Integer Count, TSize* Size) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Size || Count < 0 || (!Text && Count > 0)) return false;
  const TTextFont* f = dc->TextFont();
  String buf;
  StringView s = SymbolBullets(dc, StringView(Text ? Text : u"", static_cast<size_t>(Count)), buf);
  TTextSize t = TextExtent(f, s);
  double extra = dc->S.CharExtra * std::abs(dc->ScaleX());
  *Size = TSize(ToLogicalX(dc, t.cx + std::lround(extra) * Count), ToLogicalY(dc, t.cy));
  return true;
}

BOOL GetTextExtentExPoint(HDC DC, const Char* Text, Integer Count, Integer MaxExtent, Integer* Fit, Integer* Dx,
                          TSize* Size) {
  TDeviceContext* dc = Live(DC);
  if (!dc || Count < 0 || (!Text && Count > 0)) return false;
  String buf;
  StringView s = SymbolBullets(dc, StringView(Text ? Text : u"", static_cast<size_t>(Count)), buf);
  if (!Fit) {
    // The extents alone (the usual measure of a line): no cluster starts to copy.
    const auto line = CachedShapedLine(dc->TextFont(), s, false);
    const Integer extra = static_cast<Integer>(std::lround(dc->S.CharExtra * std::abs(dc->ScaleX())));
    const std::vector<Integer> partial = line->PartialExtents();
    Integer last = 0;
    for (size_t i = 0; i < partial.size(); ++i) {
      last = ToLogicalX(dc, Px26ToPx(partial[i]) + extra * static_cast<Integer>(i + 1));
      if (Dx) Dx[i] = last;
    }
    if (Size) *Size = TSize(Count ? last : 0, ToLogicalY(dc, dc->TextFont()->TextMetric().tmHeight));
    return true;
  }
  TLogicalExtents e = LogicalExtents(dc, s);
  if (Dx) std::copy(e.Partial.begin(), e.Partial.end(), Dx);
  if (Fit) *Fit = MaxExtent < 0 ? Count : e.FitFrom(0, MaxExtent);
  if (Size) *Size = TSize(Count ? e.Partial.back() : 0, ToLogicalY(dc, dc->TextFont()->TextMetric().tmHeight));
  return true;
}

BOOL GetTextMetrics(HDC DC, TEXTMETRIC* Metric) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Metric) return false;
  TTextMetric tm = dc->TextFont()->TextMetric();
  const LOGFONT& lf = dc->LogFont();
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  double sy = dc->FontScale();
  if (sy != 1) {
    double sx = std::abs(dc->ScaleX());
    auto ly = [&](Integer v) { return static_cast<Integer>(std::lround(v / sy)); };
    auto lx = [&](Integer v) { return static_cast<Integer>(std::lround(v / sx)); };
    tm.tmHeight = ly(tm.tmHeight);
    tm.tmAscent = ly(tm.tmAscent);
    tm.tmDescent = ly(tm.tmDescent);
    tm.tmInternalLeading = ly(tm.tmInternalLeading);
    tm.tmExternalLeading = ly(tm.tmExternalLeading);
    tm.tmAveCharWidth = lx(tm.tmAveCharWidth);
    tm.tmMaxCharWidth = lx(tm.tmMaxCharWidth);
    tm.tmOverhang = lx(tm.tmOverhang);
  }
  *Metric = tm;
  return true;
}

UINT GetOutlineTextMetrics(HDC DC, UINT Size, OUTLINETEXTMETRIC* Metric) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return 0;
  if (!Metric) return sizeof(OUTLINETEXTMETRIC);
  if (Size < sizeof(OUTLINETEXTMETRIC)) return 0;
  *Metric = dc->TextFont()->OutlineTextMetric();
  GetTextMetrics(DC, &Metric->otmTextMetrics);
  // The measures in device pixels, as logical units like the text metrics.
  double sy = dc->FontScale();
  if (sy != 1) {
    double sx = std::abs(dc->ScaleX());
    if (sx <= 0) sx = 1;
    auto ly = [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(std::lround(v / sy)); };
    auto lx = [&](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(std::lround(v / sx)); };
    OUTLINETEXTMETRIC& m = *Metric;
    ly(m.otmAscent);
    ly(m.otmDescent);
    ly(m.otmLineGap);
    ly(m.otmsCapEmHeight);
    ly(m.otmsXHeight);
    ly(m.otmrcFontBox.Top);
    ly(m.otmrcFontBox.Bottom);
    lx(m.otmrcFontBox.Left);
    lx(m.otmrcFontBox.Right);
    ly(m.otmMacAscent);
    ly(m.otmMacDescent);
    ly(m.otmMacLineGap);
    ly(m.otmsStrikeoutSize);
    ly(m.otmsStrikeoutPosition);
    ly(m.otmsUnderscoreSize);
    ly(m.otmsUnderscorePosition);
  }
  return sizeof(OUTLINETEXTMETRIC);
}

BOOL GetCharWidth32(HDC DC, UINT First, UINT Last, Integer* Widths) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Widths || Last < First || Last > 0x10FFFF) return false;
  const TTextFont* f = dc->TextFont();
  for (UINT c = First; c <= Last; ++c) Widths[c - First] = ToLogicalX(dc, CharWidth(f, static_cast<char32_t>(c)));
  return true;
}

BOOL GetCharABCWidths(HDC DC, UINT First, UINT Last, ABC* Widths) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Widths || Last < First || Last > 0x10FFFF) return false;
  const TTextFont* f = dc->TextFont();
  for (UINT c = First; c <= Last; ++c) {
    ABC a = CharABCWidths(f, static_cast<char32_t>(c));
    Widths[c - First] = ABC{ToLogicalX(dc, a.abcA), static_cast<Cardinal>(ToLogicalX(dc, a.abcB)), ToLogicalX(dc, a.abcC)};
  }
  return true;
}

DWORD GetFontData(HDC DC, DWORD Table, DWORD Offset, void* Buffer, DWORD Size) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return GDI_ERROR;
  return GetTextFontData(dc->TextFont(), Table, Offset, Buffer, Size);
}

Integer GetTextFace(HDC DC, Integer Count, Char* FaceName) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return 0;
  String name = LogFontFaceName(dc->LogFont());
  if (!FaceName) return static_cast<Integer>(name.size()) + 1;
  if (Count <= 0) return 0;
  Integer n = std::min<Integer>(Count - 1, static_cast<Integer>(name.size()));
  std::copy_n(name.data(), n, FaceName);
  FaceName[n] = 0;
  return n;
}

const TTextFont* GetDCTextFont(HDC DC) {
  TDeviceContext* dc = Live(DC);
  return dc ? dc->TextFont() : nullptr;
}

// ---- DrawText ------------------------------------------------------------------------------

namespace {

struct TDrawLine {
  String Text;
  Integer Prefix = -1;  // index of the underlined character, -1 when none
  Integer Width = 0;    // logical units
};

// Removes the & prefixes; Prefix gets the index of the last marked character.
String StripPrefixes(StringView S, Integer& Prefix, bool KeepMark) {
  String out;
  Prefix = -1;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'&') {
      if (i + 1 < S.size() && S[i + 1] == u'&') {
        out += u'&';
        ++i;
      } else if (i + 1 < S.size()) {
        if (KeepMark) Prefix = static_cast<Integer>(out.size());
      }
      continue;
    }
    out += S[i];
  }
  return out;
}

Integer LineWidth(HDC DC, StringView S, bool Rtl) {
  TDeviceContext* dc = DC;
  TTextSize t = TextExtent(dc->TextFont(), S, Rtl);
  return ToLogicalX(dc, t.cx);
}

// Characters of S that fit in MaxWidth (logical), never splitting a cluster.
Integer FitCount(HDC DC, StringView S, Integer MaxWidth) {
  Integer fit = 0;
  GetTextExtentExPoint(DC, S.data(), static_cast<Integer>(S.size()), MaxWidth, &fit, nullptr, nullptr);
  return fit;
}

StringView TrimmedRight(StringView S) {
  size_t n = S.size();
  while (n > 0 && (S[n - 1] == u' ' || S[n - 1] == u'\t')) --n;
  return S.substr(0, n);
}

String TrimRightSpaces(StringView S) { return String(TrimmedRight(S)); }

constexpr StringView Ellipsis = u"...";

// Shortens a line to MaxWidth with an ellipsis (end, word or path form).
String Ellipsize(HDC DC, const String& S, Integer MaxWidth, UINT Format, bool Rtl) {
  if (LineWidth(DC, S, Rtl) <= MaxWidth) return S;
  Integer ew = LineWidth(DC, Ellipsis, Rtl);
  if (Format & DT_PATH_ELLIPSIS) {
    size_t slash = S.find_last_of(u"\\/");
    if (slash != String::npos && slash > 0) {
      String tail = S.substr(slash);
      Integer room = MaxWidth - ew - LineWidth(DC, tail, Rtl);
      if (room >= 0) {
        Integer fit = FitCount(DC, StringView(S).substr(0, slash), room);
        return S.substr(0, static_cast<size_t>(fit)) + String(Ellipsis) + tail;
      }
      // Not even the last part fits: shorten it at its end.
      return Ellipsize(DC, String(Ellipsis) + tail, MaxWidth, DT_END_ELLIPSIS, Rtl);
    }
  }
  Integer fit = FitCount(DC, S, std::max(0, MaxWidth - ew));
  if (Format & DT_WORD_ELLIPSIS) {
    std::vector<bool> breaks = LineBreakOpportunities(S);
    Integer cut = fit;
    while (cut > 0 && !breaks[static_cast<size_t>(cut)]) --cut;
    if (cut > 0) fit = cut;
  }
  return TrimRightSpaces(StringView(S).substr(0, static_cast<size_t>(fit))) + String(Ellipsis);
}

// Expands tabs to spaces up to the next stop (every TabChars characters).
String ExpandTabs(StringView S, Integer TabChars) {
  String out;
  for (Char c : S) {
    if (c == u'\t') {
      Integer n = TabChars - static_cast<Integer>(out.size()) % TabChars;
      out.append(static_cast<size_t>(n), u' ');
    } else {
      out += c;
    }
  }
  return out;
}

// The paragraphs of a text: one line for DT_SINGLELINE (line breaks become blanks), else split
// at CR, LF and CR LF.
std::vector<String> Paragraphs(StringView Text, bool Single) {
  std::vector<String> paras;
  if (Single) {
    String s;
    for (Char c : Text) s += (c == u'\r' || c == u'\n') ? u' ' : c;
    paras.push_back(s);
    return paras;
  }
  String cur;
  for (size_t i = 0; i < Text.size(); ++i) {
    Char c = Text[i];
    if (c == u'\r' || c == u'\n') {
      paras.push_back(cur);
      cur.clear();
      if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    } else {
      cur += c;
    }
  }
  paras.push_back(cur);
  return paras;
}

// Greedy word wrap of a paragraph (prefixes already taken out; Prefix: the underlined index)
// at the engine's break opportunities, over the paragraph shaped once.
void WrapParagraph(HDC DC, const String& Plain, Integer Prefix, Integer MaxWidth, UINT Format, bool Rtl,
                   std::vector<TDrawLine>& Lines) {
  TDeviceContext* dc = Live(DC);
  std::vector<bool> breaks = LineBreakOpportunities(Plain);
  TLogicalExtents extents = LogicalExtents(dc, Plain);
  auto fitsAlone = [&](size_t From, size_t To) {
    return LineWidth(DC, TrimmedRight(StringView(Plain).substr(From, To - From)), Rtl) <= MaxWidth;
  };
  // The same for a line one word longer than one that fits, which mostly does not: measured
  // without being laid out or cached.
  auto longerFitsAlone = [&](size_t From, size_t To) {
    const Integer w = ShapedWidth(dc->TextFont(), TrimmedRight(StringView(Plain).substr(From, To - From)), Rtl);
    return ToLogicalX(dc, Px26ToPx(w)) <= MaxWidth;
  };
  // Break positions after / before B (the paragraph's end counts as one; B itself when none).
  auto nextBreak = [&](size_t B) {
    if (B >= Plain.size()) return B;
    size_t n = B + 1;
    while (n < Plain.size() && !breaks[n]) ++n;
    return n;
  };
  auto prevBreak = [&](size_t Start, size_t B) {
    size_t n = B - 1;
    while (n > Start && !breaks[n]) --n;
    return n;
  };
  size_t start = 0;
  if (Plain.empty()) Lines.push_back(TDrawLine{String(), -1, 0});
  while (start < Plain.size()) {
    Integer fit = extents.FitFrom(start, MaxWidth);
    size_t end;
    if (fit >= static_cast<Integer>(Plain.size() - start) && fitsAlone(start, Plain.size())) {
      end = Plain.size();
    } else {
      // The last break at or before the fit; trailing spaces may hang past the edge.
      size_t cut = start + static_cast<size_t>(fit);
      while (cut < Plain.size() && (Plain[cut] == u' ' || Plain[cut] == u'\t')) ++cut;
      size_t b = cut;
      while (b > start && !(b < breaks.size() && breaks[b])) --b;
      // Settled on the line as it is drawn, shaped on its own: it fits, one more word does not.
      while (b > start && !fitsAlone(start, b)) b = prevBreak(start, b);
      if (b > start)
        for (size_t nb = nextBreak(b); nb > b && longerFitsAlone(start, nb); nb = nextBreak(nb)) b = nb;
      if (b > start) {
        end = b;
      } else if (Format & DT_EDITCONTROL) {
        // An edit control breaks a word longer than the line inside it.
        end = start + std::max<size_t>(1, static_cast<size_t>(fit));
      } else {
        // Otherwise the word stays whole on a line of its own.
        size_t nb = start + 1;
        while (nb < Plain.size() && !breaks[nb]) ++nb;
        end = nb;
      }
    }
    TDrawLine l;
    l.Text = TrimRightSpaces(StringView(Plain).substr(start, end - start));
    if (Prefix >= static_cast<Integer>(start) && Prefix < static_cast<Integer>(end)) l.Prefix = Prefix - static_cast<Integer>(start);
    Lines.push_back(std::move(l));
    start = end;
    // Spaces at the start of a wrapped line are dropped.
    while (start < Plain.size() && Plain[start] == u' ') ++start;
  }
}

// The lines DrawTextEx draws, with their widths: paragraphs with their tabs expanded and their
// prefixes taken out, wrapped and shortened with an ellipsis as Format asks.
std::vector<TDrawLine> DrawTextLines(HDC DC, StringView Text, Integer MaxWidth, UINT Format, Integer TabChars) {
  const bool rtl = Format & DT_RTLREADING;
  const bool single = Format & DT_SINGLELINE;
  const bool prefixes = !(Format & DT_NOPREFIX);
  std::vector<TDrawLine> lines;
  for (String& para : Paragraphs(Text, single)) {
    if (Format & DT_EXPANDTABS) para = ExpandTabs(para, TabChars);
    Integer prefix = -1;
    String plain = prefixes ? StripPrefixes(para, prefix, !(Format & DT_HIDEPREFIX)) : para;
    if (!(Format & DT_WORDBREAK) || single) lines.push_back(TDrawLine{plain, prefix, 0});
    else WrapParagraph(DC, plain, prefix, MaxWidth, Format, rtl, lines);
  }
  const bool ellipsis = Format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  for (TDrawLine& l : lines) {
    if (ellipsis) {
      String shortened = Ellipsize(DC, l.Text, MaxWidth, Format, rtl);
      if (shortened != l.Text) {
        if (l.Prefix >= static_cast<Integer>(shortened.size()) - 3) l.Prefix = -1;
        l.Text = shortened;
      }
    }
    l.Width = LineWidth(DC, l.Text, rtl);
  }
  return lines;
}

// Underlines the marked character of a line drawn at X, Y, where the shaper put it. The brush
// is made on the first use and serves the rest of the call.
void UnderlinePrefix(HDC DC, const TDrawLine& L, Integer X, Integer Y, Integer Dir, Integer Ascent, bool Rtl,
                     TGdiHandle<HBRUSH>& Brush) {
  TDeviceContext* dc = Live(DC);
  const auto shaped = CachedShapedLine(dc->TextFont(), L.Text, Rtl);
  for (const TGlyphRun& run : shaped->Runs)
    for (size_t g = 0; g < run.Glyphs.size(); ++g) {
      if (run.Clusters[g] != L.Prefix) continue;
      Integer gx0 = ToLogicalX(dc, run.Positions[g].X);
      Integer gx1 = ToLogicalX(dc, run.Positions[g].X + run.Advances[g] / 64.0);
      Integer ux0 = X + gx0, ux1 = X + gx1;
      if (dc->Mirrored()) {
        // The line's box is mirrored as a whole; the glyph's place in it is not.
        ux0 = X + L.Width - gx1;
        ux1 = X + L.Width - gx0;
      }
      Integer uy = Y + Dir * (Ascent + 1);
      TRect u(ux0, uy, ux1, uy + Dir);
      if (!Brush) Brush.Reset(CreateSolidBrush(dc->S.TextColor));
      FillRect(DC, &u, Brush);
    }
}

}  // namespace

Integer DrawTextEx(HDC DC, const Char* Text, Integer Count, TRect* R, UINT Format, DRAWTEXTPARAMS* Params) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !R || (!Text && Count != 0)) return 0;
  Integer len = TextLength(Text, Count);
  String symbolBuf;
  StringView text = SymbolBullets(dc, StringView(Text ? Text : u"", static_cast<size_t>(len)), symbolBuf);
  Integer tabChars = 8;
  if (Format & DT_TABSTOP) {
    tabChars = static_cast<Integer>((Format >> 8) & 0xFF);
    Format &= ~0xFF00u;
    Format |= DT_TABSTOP;
  }
  if (Params && Params->iTabLength > 0) tabChars = Params->iTabLength;
  if (tabChars <= 0) tabChars = 8;
  bool rtl = Format & DT_RTLREADING;
  bool single = Format & DT_SINGLELINE;
  TRect box = *R;
  if (Params) {
    box.Left += Params->iLeftMargin;
    box.Right -= Params->iRightMargin;
  }
  TEXTMETRIC tm;
  GetTextMetrics(DC, &tm);
  Integer lineHeight = tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  std::vector<TDrawLine> lines = DrawTextLines(DC, text, box.Width(), Format, tabChars);
  if (Params) Params->uiLengthDrawn = static_cast<UINT>(len);

  Integer total = lineHeight * static_cast<Integer>(lines.size());
  Integer widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.Width);
  // With a y-up map mode the text still runs down the page.
  Integer dir = dc->ScaleY() < 0 ? -1 : 1;
  if (Format & DT_CALCRECT) {
    if (!(Format & DT_WORDBREAK) || single || widest > 0) R->Right = R->Left + widest + (Params ? Params->iLeftMargin + Params->iRightMargin : 0);
    R->Bottom = R->Top + dir * total;
    return total;
  }
  Integer top = box.Top;
  if (single) {
    if (Format & DT_VCENTER) top = box.Top + (box.Height() - dir * total) / 2;
    else if (Format & DT_BOTTOM) top = box.Bottom - dir * total;
  }
  bool clip = !(Format & DT_NOCLIP);
  // The clip and alignment set here are the drawing's own: put back however it ends.
  TSavedDC saved(DC);
  if (clip) IntersectClipRect(DC, R->Left, R->Top, R->Right, R->Bottom);
  // Lines are placed by their exact width: centred or right-aligned through the text
  // alignment, so a line never sticks out of the rectangle by a rounding.
  UINT lineAlign = (Format & DT_CENTER) ? TA_CENTER : (Format & DT_RIGHT) ? TA_RIGHT : TA_LEFT;
  SetTextAlign(DC, lineAlign | TA_TOP);
  // One brush for every underlined prefix of the call, made when the first one is drawn.
  TGdiHandle<HBRUSH> prefixBrush;
  Integer y = top;
  for (const TDrawLine& l : lines) {
    Integer x = box.Left, ref = box.Left;
    if (Format & DT_CENTER) {
      x = box.Left + (box.Width() - l.Width) / 2;
      ref = box.Left + box.Width() / 2;
    } else if (Format & DT_RIGHT) {
      x = box.Right - l.Width;
      ref = box.Right;
    }
    if (!(Format & DT_PREFIXONLY))
      ExtTextOutImpl(DC, ref, y, rtl ? ETO_RTLREADING : 0, nullptr, l.Text, nullptr, nullptr);
    if (l.Prefix >= 0 && l.Prefix < static_cast<Integer>(l.Text.size()))
      UnderlinePrefix(DC, l, x, y, dir, tm.tmAscent, rtl, prefixBrush);
    y += dir * lineHeight;
  }
  if (single && (Format & (DT_VCENTER | DT_BOTTOM))) return (top - box.Top) * dir + total;
  return total;
}

Integer DrawText(HDC DC, const Char* Text, Integer Count, TRect* R, UINT Format) {
  return DrawTextEx(DC, Text, Count, R, Format, nullptr);
}

// ---- ANSI forms ----------------------------------------------------------------------------

namespace {
String FromAnsi(const char* Text, Integer Count) {
  if (!Text || Count <= 0) return String();
  String w = CodePageToUnicode(std::string_view(Text, static_cast<size_t>(Count)), CP_ACP);
  // The system code page has one character per byte; anything else cannot keep Dx aligned.
  return w.size() == static_cast<size_t>(Count) ? w : String();
}
}  // namespace

BOOL ExtTextOutA(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, const char* Text, UINT Count,
                 const Integer* Dx) {
  if (Count > 0x7FFFFFFF) return false;
  String w = FromAnsi(Text, static_cast<Integer>(Count));
  if (w.size() != Count) return false;
  return ExtTextOut(DC, X, Y, Options, R, w.c_str(), Count, Dx);
}

BOOL GetTextExtentExPointA(HDC DC, const char* Text, Integer Count, Integer MaxExtent, Integer* Fit, Integer* Dx,
                           TSize* Size) {
  String w = FromAnsi(Text, Count);
  if (Count < 0 || w.size() != static_cast<size_t>(Count)) return false;
  return GetTextExtentExPoint(DC, w.c_str(), Count, MaxExtent, Fit, Dx, Size);
}

UINT GetOutlineTextMetricsA(HDC DC, UINT Size, OUTLINETEXTMETRICA* Metric) {
  return GetOutlineTextMetrics(DC, Size, Metric);
}
