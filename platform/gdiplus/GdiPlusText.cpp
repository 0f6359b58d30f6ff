// GDI+ font families, fonts, string formats, and text laid out, measured and drawn through the
// platform's text engine.
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/text/internal/FontConfig.h"
#include "platform/text/internal/QtGlyphs.h"

// Gives callers GDI+ font families, fonts and string formats as registered heap objects, and turns
// text plus a layout rectangle into placed lines that are measured, painted or added to a path.
// Entry points test handles with GpLive, so an object is registered when made and unregistered
// before it is deleted. Measuring, drawing and path building share one route: GpTextFont picks a
// sized font, Layout splits the source into lines and trims them, and LineOrigin places a line,
// which keeps measured boxes and drawn text in agreement. CHECK_STARTED returns GpStarted's status
// when it is not zero.
#define CHECK_STARTED                        \
  if (GpStatus started_ = GpStarted()) return started_

namespace {

bool LiveFamily(const GpFontFamily* F) { return GpLive(F, TGpKind::Family); }
bool LiveFont(const GpFont* F) { return GpLive(F, TGpKind::Font); }
bool LiveFormat(const GpStringFormat* F) { return GpLive(F, TGpKind::Format); }

// The installed family a face name stands for (after the substitution table), or nothing.
bool FamilyInstalled(StringView Name) {
  if (Name.empty()) return false;
  std::vector<std::string> families = SubstituteFamilies(Name);
  // Only the first family from the substitution table is tried, upright and at normal weight; a
  // later substitute is not looked at.
  return !families.empty() && FindFamilyFace(families[0], FW_NORMAL, false).has_value();
}

// Registration is what makes LiveFamily accept the pointer later. The name is stored as asked for,
// before substitution, so GdipGetFamilyName gives back the caller's own name.
GpFontFamily* NewFamily(const String& Name, bool Generic) {
  auto* f = new GpFontFamily();
  f->Name = Name;
  f->Generic = Generic;
  GpRegister(f);
  return f;
}

GpStatus Generic(GpFontFamily** Family, const char16_t* Name) {
  CHECK_STARTED;
  if (!Family) return InvalidParameter;
  // One shared family per kind, as GDI+ hands out; deleting it does nothing.
  static GpFontFamily* shared[3] = {};
  // The first two letters choose the slot: "Tahoma" gives 0, "Times New Roman" gives 1 and
  // anything else, here "Courier New", gives 2. A new generic name starting with T would need
  // another test.
  const int k = Name[0] == u'T' && Name[1] == u'a' ? 0 : Name[0] == u'T' ? 1 : 2;
  // The slot is filled on first use, and filled again if its family is no longer registered, so a
  // stale pointer is not handed out.
  if (!shared[k] || !LiveFamily(shared[k])) shared[k] = NewFamily(Name, true);
  *Family = shared[k];
  return Ok;
}

}  // namespace

// ---- Families and fonts -------------------------------------------------------------------

GpStatus GdipCreateFontFamilyFromName(const Char* Name, GpFontCollection*, GpFontFamily** Family) {
  CHECK_STARTED;
  if (!Name || !Family) return InvalidParameter;
  String name(Name);
  // The name is checked before anything is allocated, so on failure the caller's pointer is left
  // as it was.
  if (!FamilyInstalled(name)) return FontFamilyNotFound;
  *Family = NewFamily(name, false);
  return Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* Family) {
  if (!LiveFamily(Family)) return InvalidParameter;
  // A generic family is shared by its callers, so deleting it reports success and leaves it
  // registered for the others.
  if (Family->Generic) return Ok;
  GpUnregister(Family);
  delete Family;
  return Ok;
}

// Cloning a generic family returns the same shared pointer, which fits with its deletion doing
// nothing; other families get a new object that the caller must delete.
GpStatus GdipCloneFontFamily(GpFontFamily* Family, GpFontFamily** Clone) {
  CHECK_STARTED;
  if (!LiveFamily(Family) || !Clone) return InvalidParameter;
  *Clone = Family->Generic ? Family : NewFamily(Family->Name, false);
  return Ok;
}

GpStatus GdipGetFamilyName(const GpFontFamily* Family, Char* Name, Word) {
  CHECK_STARTED;
  if (!LiveFamily(Family) || !Name) return InvalidParameter;
  // The caller's buffer must hold 32 characters: up to 31 of the name and the terminating zero.
  // Longer names are cut without an error.
  const size_t n = std::min<size_t>(Family->Name.size(), 31);
  std::memcpy(Name, Family->Name.data(), n * sizeof(Char));
  Name[n] = 0;
  return Ok;
}

GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** Family) { return Generic(Family, u"Tahoma"); }
GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** Family) { return Generic(Family, u"Times New Roman"); }
GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** Family) { return Generic(Family, u"Courier New"); }

GpStatus GdipCreateFont(const GpFontFamily* Family, REAL EmSize, Integer Style, GpUnit Unit, GpFont** Font) {
  CHECK_STARTED;
  // The unit must lie between world and millimeter, with display refused because a font size has
  // no meaning in it. GpFontPixels relies on this check and has no error path of its own.
  if (!LiveFamily(Family) || !Font || EmSize <= 0 || Unit == UnitDisplay || Unit < UnitWorld || Unit > UnitMillimeter)
    return InvalidParameter;
  auto* f = new GpFont();
  f->Family = Family->Name;
  f->EmSize = EmSize;
  // Keeps the four style bits, bold 1, italic 2, underline 4 and strikeout 8, and drops the rest.
  f->Style = Style & 15;
  f->Unit = Unit;
  GpRegister(f);
  *Font = f;
  return Ok;
}

GpStatus GdipCreateFontFromDC(HDC DC, GpFont** Font) {
  CHECK_STARTED;
  if (!IsLiveDC(DC) || !Font) return InvalidParameter;
  const LOGFONT& lf = DC->LogFont();
  auto* f = new GpFont();
  f->Family = String(lf.lfFaceName);
  const TTextFont* tf = DC->TextFont();
  // The size of the font realized in the DC is divided by the DC's font scale to get back to
  // unscaled pixels; the small floor prevents a division by zero. Without a realized font the
  // LOGFONT height is used, its sign dropped because GDI marks em heights as negative.
  f->EmSize = REAL(tf ? tf->PixelSize() / std::max(1e-9, DC->FontScale()) : std::abs(lf.lfHeight));
  f->Style = (lf.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
             (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
  f->Unit = UnitPixel;
  GpRegister(f);
  *Font = f;
  return Ok;
}

GpStatus GdipDeleteFont(GpFont* Font) {
  if (!LiveFont(Font)) return InvalidParameter;
  GpUnregister(Font);
  delete Font;
  return Ok;
}

GpStatus GdipCloneFont(GpFont* Font, GpFont** Clone) {
  CHECK_STARTED;
  if (!LiveFont(Font) || !Clone) return InvalidParameter;
  auto* f = new GpFont();
  // The fields are copied one by one into a freshly built object, so the clone has its own
  // registration and can outlive the source.
  f->Family = Font->Family, f->EmSize = Font->EmSize, f->Style = Font->Style, f->Unit = Font->Unit;
  GpRegister(f);
  *Clone = f;
  return Ok;
}

GpStatus GdipGetFontSize(GpFont* Font, REAL* Size) {
  CHECK_STARTED;
  if (!LiveFont(Font) || !Size) return InvalidParameter;
  *Size = Font->EmSize;
  return Ok;
}

GpStatus GdipGetFontStyle(GpFont* Font, Integer* Style) {
  CHECK_STARTED;
  if (!LiveFont(Font) || !Style) return InvalidParameter;
  *Style = Font->Style;
  return Ok;
}

GpStatus GdipGetFontUnit(GpFont* Font, GpUnit* Unit) {
  CHECK_STARTED;
  if (!LiveFont(Font) || !Unit) return InvalidParameter;
  *Unit = Font->Unit;
  return Ok;
}

// Converts the em size to pixels at the vertical resolution of G, or at 96 dpi when G is null. At
// 96 dpi 12 points give 12 * 96 / 72 = 16 pixels, and 300 document units give 96. World and pixel
// sizes pass through unchanged, whatever the resolution.
double GpFontPixels(const GpFont* Font, const GpGraphics* G) {
  const double dpi = G ? G->DpiY : 96;
  switch (Font->Unit) {
    case UnitPoint: return Font->EmSize * dpi / 72;
    case UnitInch: return Font->EmSize * dpi;
    case UnitDocument: return Font->EmSize * dpi / 300;
    case UnitMillimeter: return Font->EmSize * dpi / 25.4;
    default: return Font->EmSize;  // world and pixel units
  }
}

// Selects by whole pixels first, then asks for the exact size if the result differs. For 10 points
// at 96 dpi, px is 13.33: the font is selected with Height -13 and then taken at 13.33. Sizes
// below one pixel are raised to one. Underline and strikeout are not passed on, since
// GdipDrawString paints them as bars.
const TTextFont* GpTextFont(const GpFont* Font, const GpGraphics* G) {
  const double px = std::max(1.0, GpFontPixels(Font, G));
  TFontDesc d;
  d.FaceName = Font->Family;
  d.Height = -std::max(1, Integer(std::lround(px)));
  d.Weight = (Font->Style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  d.Italic = (Font->Style & FontStyleItalic) != 0;
  const TTextFont* f = SelectTextFont(d);
  return std::abs(f->PixelSize() - px) > 1e-6 ? TextFontAtSize(f, px) : f;
}

GpStatus GdipGetFontHeight(const GpFont* Font, const GpGraphics* Graphics, REAL* Height) {
  CHECK_STARTED;
  if (!LiveFont(Font) || !Height || (Graphics && !GpLive(Graphics, TGpKind::Graphics))) return InvalidParameter;
  const TTextFont* f = GpTextFont(Font, Graphics);
  // The same sum as LineHeight in Layout, so the height reported here equals the distance between
  // drawn lines.
  const TTextMetric& tm = f->TextMetric();
  *Height = REAL(tm.tmHeight + tm.tmExternalLeading);
  return Ok;
}

// ---- String formats -----------------------------------------------------------------------

GpStatus GdipCreateStringFormat(Integer Flags, Word Language, GpStringFormat** Format) {
  CHECK_STARTED;
  if (!Format) return InvalidParameter;
  auto* f = new GpStringFormat();
  f->Flags = Flags;
  f->Language = Language;
  GpRegister(f);
  *Format = f;
  return Ok;
}

GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** Format) {
  return GdipCreateStringFormat(0, 0, Format);
}

GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** Format) {
  GpStatus s = GdipCreateStringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                                          StringFormatFlagsNoClip,
                                      0, Format);
  // The format pointer may be read only after success; on failure it was not written and may be
  // null.
  if (s == Ok) {
    (*Format)->Trimming = StringTrimmingNone;
    (*Format)->Typographic = true;
  }
  return s;
}

GpStatus GdipCloneStringFormat(const GpStringFormat* Format, GpStringFormat** Clone) {
  CHECK_STARTED;
  if (!LiveFormat(Format) || !Clone) return InvalidParameter;
  auto* f = new GpStringFormat();
  // Assigning the whole object also overwrites Kind, so the value set at construction is kept
  // aside and put back before the clone is registered.
  const TGpKind k = f->Kind;
  *f = *Format;
  f->Kind = k;
  GpRegister(f);
  *Clone = f;
  return Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* Format) {
  if (!LiveFormat(Format)) return InvalidParameter;
  GpUnregister(Format);
  delete Format;
  return Ok;
}

// Defines a setter and its getter for one field. Valid is pasted into the setter as an expression,
// so it must name the parameter Value; it is evaluated only once the format is known to be live,
// and a refused value leaves the field unchanged.
#define FORMAT_PAIR(SetName, GetName, Type, Field, Valid) \
  GpStatus SetName(GpStringFormat* Format, Type Value) {  \
    CHECK_STARTED;                                        \
    if (!LiveFormat(Format) || !(Valid)) return InvalidParameter; \
    Format->Field = Value;                                \
    return Ok;                                            \
  }                                                       \
  GpStatus GetName(GpStringFormat* Format, Type* Value) { \
    CHECK_STARTED;                                        \
    if (!LiveFormat(Format) || !Value) return InvalidParameter; \
    *Value = Format->Field;                               \
    return Ok;                                            \
  }

// The range checks matter beyond this point: the trimming code compares modes by order, treating
// everything from StringTrimmingEllipsisCharacter upward as a mode that adds an ellipsis.
FORMAT_PAIR(GdipSetStringFormatAlign, GdipGetStringFormatAlign, GpStringAlignment, Align,
            Value >= StringAlignmentNear && Value <= StringAlignmentFar)
FORMAT_PAIR(GdipSetStringFormatLineAlign, GdipGetStringFormatLineAlign, GpStringAlignment, LineAlign,
            Value >= StringAlignmentNear && Value <= StringAlignmentFar)
FORMAT_PAIR(GdipSetStringFormatTrimming, GdipGetStringFormatTrimming, GpStringTrimming, Trimming,
            Value >= StringTrimmingNone && Value <= StringTrimmingEllipsisPath)
FORMAT_PAIR(GdipSetStringFormatFlags, GdipGetStringFormatFlags, Integer, Flags, true)
FORMAT_PAIR(GdipSetStringFormatHotkeyPrefix, GdipGetStringFormatHotkeyPrefix, Integer, HotkeyPrefix,
            Value >= HotkeyPrefixNone && Value <= HotkeyPrefixHide)

// ---- Layout -------------------------------------------------------------------------------

namespace {

// One laid-out line. Text can differ from the source, as hot-key prefixes are taken out and an
// ellipsis may be put in, so SourceChars is counted separately. Text keeps its trailing blanks
// even where Width leaves them out.
struct TLine {
  String Text;
  Integer Underline = -1;  // index in Text of the hot-key character, -1 when none
  double Width = 0;        // pixels, as measured (trailing blanks left out unless asked)
  Integer SourceChars = 0; // characters of the source the line used (its break included)
};

// The result of Layout, in pixels of the chosen font. LineHeight is common to all lines, so the
// top of a line follows from its index alone.
struct TLayout {
  std::vector<TLine> Lines;
  double LineHeight = 0, Ascent = 0, Padding = 0;
  Integer Fitted = 0;
  bool Rtl = false;
};

// The shaper reports widths in 64ths of a pixel: 640 becomes 10.0. Empty text skips shaping.
double WidthOf(const TTextFont* F, StringView S, bool Rtl) {
  if (S.empty()) return 0;
  return ShapeText(F, S, Rtl).Width / 64.0;
}

// Returns a view into the same characters without copying, so the text passed in must outlive the
// result.
StringView TrimEnd(StringView S) {
  while (!S.empty() && (S.back() == u' ' || S.back() == u'\t')) S.remove_suffix(1);
  return S;
}

// A paragraph of the source (prefixes taken out) and where each of its characters came from.
struct TParagraph {
  String Text;
  std::vector<Integer> Source;  // source index of each character of Text
  Integer Mark = -1;            // the underlined hot key, -1 when none
  Integer Start = 0, Next = 0;  // where it begins in the source, and where the next one does
};

// The hot-key prefix: "&&" is "&", "&x" marks x (shown underlined, or hidden).
TParagraph ReadParagraph(StringView Source, size_t Pos, size_t End, size_t Next, Integer Prefix) {
  TParagraph p;
  p.Start = Integer(Pos);
  p.Next = Integer(Next);
  for (size_t i = Pos; i < End; ++i) {
    // An ampersand is dropped only when a character follows it in the paragraph; one at the very
    // end stays as text. With HotkeyPrefixShow, "&File" gives Text "File", Source 1, 2, 3, 4 and
    // Mark 0, while "a&&b" gives "a&b" with Source 0, 2, 3.
    if (Prefix != HotkeyPrefixNone && Source[i] == u'&' && i + 1 < End) {
      ++i;
      // Only the first marked character is kept. In hide mode the ampersand is removed just the
      // same, but nothing is marked.
      if (Source[i] != u'&' && p.Mark < 0 && Prefix == HotkeyPrefixShow) p.Mark = Integer(p.Text.size());
    }
    p.Text.push_back(Source[i]);
    p.Source.push_back(Integer(i));
  }
  return p;
}

// Greedy wrapping at break opportunities (a word longer than the line is cut); Avail < 0: no
// room is set.
void WrapParagraph(const TTextFont* Font, const TParagraph& P, bool Wrap, double Avail, bool MeasureTrailing,
                   TLayout& L) {
  const String& para = P.Text;
  size_t start = 0;
  // Indexed by character of the paragraph: a true entry at i means a line may end just before
  // character i.
  const std::vector<bool> breaks = LineBreakOpportunities(para);
  // The body runs at least once, so an empty paragraph still yields one empty line and blank lines
  // keep their height.
  do {
    size_t stop = para.size();
    if (Wrap && Avail >= 0 && start < para.size()) {
      std::vector<Integer> ext;
      Integer fit = 0;
      StringView rest = StringView(para).substr(start);
      // Measures the whole rest of the paragraph. Extents run from the start of the current line,
      // so they are taken again for every line; fit is not used, as the count is made below with a
      // small tolerance for rounding.
      TextExtentEx(Font, rest, -1, &fit, &ext, L.Rtl);
      // Characters that fit, trailing blanks allowed to hang past the edge.
      size_t fitCount = 0;
      while (fitCount < rest.size() && ext[fitCount] <= Avail + 0.01) ++fitCount;
      // If everything fits, stop stays at the end of the paragraph. Otherwise the search goes back
      // from the first character that does not fit. For "aa bb" with four characters fitting and a
      // break allowed before the second word, k falls from 4 to 3 and the line becomes "aa ".
      if (fitCount < rest.size()) {
        size_t cut = 0;
        for (size_t k = fitCount; k > 0; --k)
          if (breaks[start + k]) {
            cut = k;
            break;
          }
        // Blanks at the break belong to the line.
        if (cut == 0 && (rest[fitCount] == u' ' || rest[fitCount] == u'\t')) cut = fitCount;
        // With no break to use, the word is cut where the room ends. At least one character is
        // taken even if none fits, or start would not advance and the loop would not end.
        if (cut == 0) cut = std::max<size_t>(1, fitCount);
        while (start + cut < para.size() && (para[start + cut] == u' ' || para[start + cut] == u'\t')) ++cut;
        stop = start + cut;
      }
    }
    TLine line;
    line.Text = para.substr(start, stop - start);
    // The mark counts from the start of the paragraph and is turned into an index in this line;
    // other lines of the paragraph keep -1.
    if (P.Mark >= Integer(start) && P.Mark < Integer(stop)) line.Underline = P.Mark - Integer(start);
    StringView measured = MeasureTrailing ? StringView(line.Text) : TrimEnd(line.Text);
    line.Width = WidthOf(Font, measured, L.Rtl);
    // Maps the line's ends back to the source, where removed ampersands and line breaks still
    // count. The last line of a paragraph runs up to P.Next: for "ab\r\ncd" the first line has two
    // characters of text but SourceChars 4.
    const Integer srcStart = start < P.Source.size() ? P.Source[start] : P.Start;
    const Integer srcStop = stop < P.Source.size() ? P.Source[stop] : P.Next;
    line.SourceChars = srcStop - srcStart;
    L.Lines.push_back(std::move(line));
    start = stop;
  } while (start < para.size());
}

// Lines that show: all of them without a height; with one, those that begin inside it (or,
// with the line limit, those that end inside it); never fewer than one. The last shown line is
// trimmed where text goes on beyond it.
void KeepShownLines(const TTextFont* Font, double Height, Integer Flags, GpStringTrimming Trim, double Avail,
                    TLayout& L) {
  size_t show = 0;
  const bool limit = (Flags & StringFormatFlagsLineLimit) != 0;
  while (show < L.Lines.size()) {
    const double top = double(show) * L.LineHeight;
    // With Height 50 and LineHeight 20 the tops are 0, 20 and 40. Without the limit three lines
    // are kept, as the third begins inside; with it two are, since the third would end at 60.
    if (limit ? top + L.LineHeight > Height + 0.01 : top >= Height) break;
    ++show;
  }
  // Without the line limit the first line is kept in any case. With it the count can be zero, so
  // Lines is tested for emptiness before back() is called.
  show = std::max<size_t>(show, limit ? 0 : 1);
  if (show >= L.Lines.size()) return;
  L.Lines.resize(show);
  if (L.Lines.empty() || Trim < StringTrimmingEllipsisCharacter) return;
  TLine& last = L.Lines.back();
  String t(TrimEnd(last.Text));
  // Lines below were dropped, so the ellipsis is added even if this line has room to spare. The
  // loop then removes the character just before the ellipsis until the line fits or only the
  // ellipsis is left; a negative Avail means no room is set and nothing is removed.
  t += u"\u2026";
  while (Avail >= 0 && t.size() > 1 && WidthOf(Font, t, L.Rtl) > Avail) t.erase(t.size() - 2, 1);
  last.Text = t;
  last.Width = WidthOf(Font, t, L.Rtl);
  // The ellipsis sits at index t.size() - 1, so a hot key at or past that place has been cut away
  // and must not be underlined.
  if (last.Underline >= Integer(t.size()) - 1) last.Underline = -1;
}

// A line wider than the room (no wrapping) is trimmed as the format says.
void TrimWideLines(const TTextFont* Font, GpStringTrimming Trim, double Avail, TLayout& L) {
  for (TLine& line : L.Lines) {
    if (line.Width <= Avail + 0.01) continue;
    const bool ellipsis = Trim >= StringTrimmingEllipsisCharacter;
    String t = line.Text;
    // The width is tested with the ellipsis included, so that it still fits once it is added. Word
    // modes drop back to the last blank after each removal: "one two" becomes "one tw" and then
    // "one". A single word too wide for the room is removed entirely.
    while (!t.empty() && WidthOf(Font, ellipsis ? t + u"\u2026" : t, L.Rtl) > Avail) {
      t.pop_back();
      if (Trim == StringTrimmingWord || Trim == StringTrimmingEllipsisWord) {
        size_t sp = t.find_last_of(u" \t");
        // The trimmed view points into the temporary made by substr, so it is copied into a String
        // within the same expression.
        t = sp == String::npos ? String() : String(TrimEnd(t.substr(0, sp)));
      }
    }
    if (ellipsis) t += u"\u2026";
    line.Text = t;
    line.Width = WidthOf(Font, t, L.Rtl);
    if (line.Underline >= Integer(t.size())) line.Underline = -1;
  }
}

// Builds the lines in a fixed order: wrapping first, then dropping those that do not fit the
// height, then trimming wide ones, and last the count of characters. A null format means no flags,
// no hot keys and trimming by character. A width or height of zero or less sets no bound in that
// direction.
TLayout Layout(const TTextFont* Font, StringView Source, const GpRectF& R, const GpStringFormat* F, double EmPx) {
  TLayout L;
  const Integer flags = F ? F->Flags : 0;
  L.Rtl = (flags & StringFormatFlagsDirectionRightToLeft) != 0;
  const TTextMetric& tm = Font->TextMetric();
  L.LineHeight = tm.tmHeight + tm.tmExternalLeading;
  L.Ascent = tm.tmAscent;
  // A sixth of an em at each end of a line, unless the format is typographic.
  L.Padding = F && F->Typographic ? 0 : EmPx / 6;
  const bool measureTrailing = (flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
  const bool wrap = !(flags & StringFormatFlagsNoWrap) && R.Width > 0;
  // The room for text is the width less the padding at both ends: 100 wide with a 12 pixel em
  // leaves 100 - 2 * 2 = 96. A rectangle narrower than its padding gives 0, which still counts as
  // a bound, while -1 means none.
  const double avail = R.Width > 0 ? std::max(0.0, R.Width - 2 * L.Padding) : -1;
  const Integer prefix = F ? F->HotkeyPrefix : HotkeyPrefixNone;
  const GpStringTrimming trim = F ? F->Trimming : StringTrimmingCharacter;

  // Paragraphs split at line breaks; each keeps where it came from.
  size_t pos = 0;
  // The test includes equality so that an empty source passes through once and gives one empty
  // line.
  while (pos <= Source.size()) {
    size_t end = pos;
    while (end < Source.size() && Source[end] != u'\r' && Source[end] != u'\n') ++end;
    size_t next = end;
    // A carriage return followed by a line feed is one break of two characters; either of them
    // alone is a break of one.
    if (next < Source.size()) next += (Source[next] == u'\r' && next + 1 < Source.size() && Source[next + 1] == u'\n') ? 2 : 1;
    WrapParagraph(Font, ReadParagraph(Source, pos, end, next, prefix), wrap, avail, measureTrailing, L);
    if (end >= Source.size()) break;
    pos = next;
    if (pos == Source.size()) {
      // A break at the very end opens one more, empty line.
      L.Lines.push_back(TLine());
      break;
    }
  }
  if (R.Height > 0) KeepShownLines(Font, R.Height, flags, trim, avail, L);
  if (avail >= 0 && !wrap && trim != StringTrimmingNone) TrimWideLines(Font, trim, avail, L);
  // Summed after lines were dropped, so characters on lines that do not show are not counted as
  // fitted.
  for (const TLine& line : L.Lines) L.Fitted += line.SourceChars;
  L.Fitted = std::min<Integer>(L.Fitted, Integer(Source.size()));
  return L;
}

// Where line i starts (left end of its text, top of its line) in layout units.
QPointF LineOrigin(const TLayout& L, size_t i, const GpRectF& R, const GpStringFormat* F) {
  GpStringAlignment h = F ? F->Align : StringAlignmentNear;
  // Near and far follow the reading direction, so right-to-left text swaps them: near then means
  // the right edge.
  if (L.Rtl && h != StringAlignmentCenter) h = h == StringAlignmentNear ? StringAlignmentFar : StringAlignmentNear;
  const double w = L.Lines[i].Width;
  double x;
  // With a width the line is placed inside the rectangle: X 10, width 100 and a centered line of
  // 40 start at 10 + 60 / 2 = 40. Without one, X is an anchor that the line starts at, ends at or
  // is centered on.
  if (R.Width > 0) {
    x = h == StringAlignmentNear   ? R.X + L.Padding
        : h == StringAlignmentFar ? R.X + R.Width - L.Padding - w
                                   : R.X + (R.Width - w) / 2;
  } else {
    x = h == StringAlignmentNear   ? R.X + L.Padding
        : h == StringAlignmentFar ? R.X - L.Padding - w
                                   : R.X - w / 2;
  }
  const GpStringAlignment v = F ? F->LineAlign : StringAlignmentNear;
  // The block of lines is aligned as a whole. If it is taller than the rectangle, centering or far
  // alignment starts it above R.Y: three lines of 10 centered in a height of 20 start 5 above.
  const double total = double(L.Lines.size()) * L.LineHeight;
  double y = R.Y;
  if (R.Height > 0) {
    if (v == StringAlignmentCenter) y = R.Y + (R.Height - total) / 2;
    else if (v == StringAlignmentFar) y = R.Y + R.Height - total;
  } else {
    if (v == StringAlignmentCenter) y = R.Y - total / 2;
    else if (v == StringAlignmentFar) y = R.Y - total;
  }
  return {x, y + double(i) * L.LineHeight};
}

// A negative length means the text ends at a zero character. The result is a view of the caller's
// buffer, which must stay valid while it is in use.
StringView SourceText(const Char* Text, Integer Length) {
  if (Length < 0) {
    Length = 0;
    while (Text[Length]) ++Length;
  }
  return StringView(Text, size_t(Length));
}

// Joins the glyph outlines of a shaped line, with Origin at the baseline. Runs can have different
// fonts, so the raw font is fetched per run. Glyph positions are used as they are, unlike widths
// and advances, which are in 64ths.
QPainterPath GlyphPath(const TShapedLine& Line, QPointF Origin) {
  QPainterPath out;
  for (const TGlyphRun& run : Line.Runs) {
    const QRawFont raw = QtRawFont(run.Font);
    for (size_t g = 0; g < run.Glyphs.size(); ++g) {
      QPainterPath p = raw.pathForGlyph(run.Glyphs[g]);
      out.addPath(p.translated(Origin + QPointF(run.Positions[g].X, run.Positions[g].Y)));
    }
  }
  return out;
}

}  // namespace

GpStatus GdipMeasureString(GpGraphics* Graphics, const Char* Text, Integer Length, const GpFont* Font,
                           const GpRectF* LayoutRect, const GpStringFormat* Format, GpRectF* BoundingBox,
                           Integer* CodepointsFitted, Integer* LinesFilled) {
  CHECK_STARTED;
  if (!GpLive(Graphics, TGpKind::Graphics) || !Text || !LiveFont(Font) || !LayoutRect || !BoundingBox ||
      (Format && !LiveFormat(Format)))
    return InvalidParameter;
  const StringView src = SourceText(Text, Length);
  const TTextFont* tf = GpTextFont(Font, Graphics);
  const TLayout L = Layout(tf, src, *LayoutRect, Format, GpFontPixels(Font, Graphics));
  double left = 0, right = 0;
  bool first = true;
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    const QPointF o = LineOrigin(L, i, *LayoutRect, Format);
    // The padding belongs to the measured box: text starting at 2 with width 50 and padding 2
    // spans 0 to 54. The box is the union over lines, as alignment gives them different left ends.
    const double a = o.x() - L.Padding, b = o.x() + L.Lines[i].Width + L.Padding;
    left = first ? a : std::min(left, a);
    right = first ? b : std::max(right, b);
    first = false;
  }
  const QPointF top = L.Lines.empty() ? QPointF(LayoutRect->X, LayoutRect->Y) : LineOrigin(L, 0, *LayoutRect, Format);
  BoundingBox->X = REAL(first ? LayoutRect->X : left);
  BoundingBox->Y = REAL(top.y());
  BoundingBox->Width = REAL(first ? 0 : right - left);
  BoundingBox->Height = REAL(double(L.Lines.size()) * L.LineHeight);
  // Layout gives an empty source one line, so the size is set to zero here; the position is kept.
  // LinesFilled is likewise reported as 0.
  if (src.empty()) BoundingBox->Width = 0, BoundingBox->Height = 0;
  // The box is cut to the layout size only when clipping is on, matching the clip in
  // GdipDrawString. Its position is not moved.
  if (LayoutRect->Width > 0 && !(Format && (Format->Flags & StringFormatFlagsNoClip)))
    BoundingBox->Width = std::min(BoundingBox->Width, LayoutRect->Width);
  if (LayoutRect->Height > 0 && !(Format && (Format->Flags & StringFormatFlagsNoClip)))
    BoundingBox->Height = std::min(BoundingBox->Height, LayoutRect->Height);
  if (CodepointsFitted) *CodepointsFitted = L.Fitted;
  if (LinesFilled) *LinesFilled = src.empty() ? 0 : Integer(L.Lines.size());
  return Ok;
}

GpStatus GdipDrawString(GpGraphics* Graphics, const Char* Text, Integer Length, const GpFont* Font,
                        const GpRectF* LayoutRect, const GpStringFormat* Format, const GpBrush* Brush) {
  CHECK_STARTED;
  if (!GpLive(Graphics, TGpKind::Graphics) || !Text || !LiveFont(Font) || !LayoutRect || !GpLive(Brush, TGpKind::Brush) ||
      (Format && !LiveFormat(Format)))
    return InvalidParameter;
  // Drawing is refused while the graphics has a borrowed DC.
  if (Graphics->BorrowedDC) return ObjectBusy;
  const StringView src = SourceText(Text, Length);
  if (src.empty()) return Ok;
  const TTextFont* tf = GpTextFont(Font, Graphics);
  const TLayout L = Layout(tf, src, *LayoutRect, Format, GpFontPixels(Font, Graphics));
  // If Begin fails there is nothing to draw on, and the call still reports success. Once it
  // succeeds, End must be reached, so no code between them may return early.
  if (!Graphics->Begin()) return Ok;
  QPainter* p = Graphics->Painter;
  // Clipping needs both a width and a height, as a missing one means no bound. It narrows the clip
  // already set on the painter instead of replacing it.
  if (LayoutRect->Width > 0 && LayoutRect->Height > 0 && !(Format && (Format->Flags & StringFormatFlagsNoClip)))
    p->setClipRect(QRectF(LayoutRect->X, LayoutRect->Y, LayoutRect->Width, LayoutRect->Height), Qt::IntersectClip);
  const TOutlineTextMetric& om = tf->OutlineTextMetric();
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    const TLine& line = L.Lines[i];
    const QPointF o = LineOrigin(L, i, *LayoutRect, Format);
    const QPointF base(o.x(), o.y() + L.Ascent);
    // Blanks that end a line take no room (in right-to-left text they would stand at its left).
    const bool trailing = Format && (Format->Flags & StringFormatFlagsMeasureTrailingSpaces);
    const TShapedLine shaped = ShapeText(tf, trailing ? StringView(line.Text) : TrimEnd(line.Text), L.Rtl);
    // A solid color goes through the text drawing routine with a pen; other brushes need an area
    // to fill, so the glyph outlines are used.
    if (Brush->Type == BrushTypeSolidColor) {
      p->setPen(GpColor(Brush->Color));
      DrawShapedLine(*p, shaped, base);
    } else {
      FillShape(Graphics, Brush, GlyphPath(shaped, base));
    }
    // Offset is measured upward from the baseline, so a negative one lies below: baseline 20 with
    // Offset -2 puts the top of the bar at 22. The bar is at least one pixel thick, so it does not
    // vanish at small sizes.
    auto bar = [&](double Offset, double Size, double X0, double X1) {
      QPainterPath r;
      r.addRect(QRectF(X0, base.y() - Offset, X1 - X0, std::max(1.0, Size)));
      FillShape(Graphics, Brush, r);
    };
    const double lineEnd = base.x() + shaped.Width / 64.0;
    // The underline starts at least one pixel below the baseline, even if the font's metrics place
    // it higher.
    if (Font->Style & FontStyleUnderline)
      bar(std::min(-1.0, double(om.otmsUnderscorePosition)), om.otmsUnderscoreSize, base.x(), lineEnd);
    if (Font->Style & FontStyleStrikeout) bar(om.otmsStrikeoutPosition, om.otmsStrikeoutSize, base.x(), lineEnd);
    if (line.Underline >= 0) {
      // Underline the hot-key character where the shaper put it.
      for (const TGlyphRun& run : shaped.Runs)
        for (size_t g = 0; g < run.Glyphs.size(); ++g)
          if (run.Clusters[g] == line.Underline) {
            // Clusters link glyphs to characters of the shaped text. Blanks are trimmed only from
            // the end, so these indices still match line.Underline, which counts from the start of
            // the line.
            const double x0 = base.x() + run.Positions[g].X;
            bar(std::min(-1.0, double(om.otmsUnderscorePosition)), om.otmsUnderscoreSize, x0,
                x0 + run.Advances[g] / 64.0);
          }
    }
  }
  Graphics->End();
  return Ok;
}

GpStatus GdipAddPathString(GpPath* Path, const Char* Text, Integer Length, const GpFontFamily* Family, Integer Style,
                           REAL EmSize, const GpRectF* LayoutRect, const GpStringFormat* Format) {
  CHECK_STARTED;
  if (!GpLive(Path, TGpKind::Path) || !Text || !LiveFamily(Family) || !LayoutRect || EmSize <= 0 ||
      (Format && !LiveFormat(Format)))
    return InvalidParameter;
  // A local font that is not registered; this works because GpTextFont reads it directly without a
  // liveness test. In world units EmSize is taken as pixels, so the null graphics and its default
  // resolution have no effect.
  GpFont font;
  font.Family = Family->Name;
  font.EmSize = EmSize;
  font.Style = Style;
  font.Unit = UnitWorld;
  const TTextFont* tf = GpTextFont(&font, nullptr);
  const StringView src = SourceText(Text, Length);
  const TLayout L = Layout(tf, src, *LayoutRect, Format, EmSize);
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    const QPointF o = LineOrigin(L, i, *LayoutRect, Format);
    const bool trailing = Format && (Format->Flags & StringFormatFlagsMeasureTrailingSpaces);
    // Trailing blanks are treated as in GdipDrawString, so the outlines land where the drawn text
    // would. Hot-key, underline and strikeout bars are not added to the path.
    QPainterPath glyphs = GlyphPath(ShapeText(tf, trailing ? StringView(L.Lines[i].Text) : TrimEnd(L.Lines[i].Text), L.Rtl),
                                    QPointF(o.x(), o.y() + L.Ascent));
    glyphs.setFillRule(Qt::WindingFill);
    Path->P.addPath(glyphs);
    Path->Points += glyphs.elementCount();
  }
  // Marks that no figure is left open once the text has been added.
  Path->FigureOpen = false;
  return Ok;
}
