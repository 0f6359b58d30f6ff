/*
 * Reads RTF into paragraphs of runs and lays such a document out on a canvas. The reader walks the
 * text once: braces save and restore the formatting state, control words change it or add
 * characters, and text that is not skipped joins the last paragraph as runs carrying the looks of
 * that moment. Font and colour numbers are resolved when text arrives, so the tables have to come
 * before the text that uses them. Drawing goes a second way round: each paragraph is turned into
 * HTML-like markup and handed to HTMLDrawCanvas, and the height it reports places the next
 * paragraph.
 */
#include "drawing/RichText.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "drawing/DrawingGuards.h"
#include "drawing/MiniHtml.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace {

// Groups nested deeper than this are read as text of the deepest one: a hostile text must not
// grow the state stack without bound.
constexpr size_t kMaxDepth = 200;
// Limits in points, applied after the half-points are halved. A run without a size keeps 0 and is
// not clamped.
constexpr Integer kMinSize = 6, kMaxSize = 400;

struct TFontEntry {
  String Name;
  Cardinal CodePage = 0;  // 0: the document's
};

// The formatting in force in one group. An opening brace copies the outer state, so inner groups
// inherit it, and the closing brace drops the copy with its changes.
struct TState {
  // A key into the reader's font table; negative means the document's default font.
  Integer Font = -1;
  Integer HalfPoints = 0;
  TFontStyles Styles;
  Integer Color = 0;  // index into the colour table, 0 = automatic
  Integer Offset = 0;  // half-points raised
  Integer Skip = 1;   // characters after \u that stand for it
  bool Destination = false;  // skipped text (tables, pictures, unknown \* groups)
  // Both are set together with Destination, so code that needs the table's text has to test them
  // before it tests Destination.
  bool FontTable = false, ColorTable = false;
  // Paragraph settings live in the group too: a "}" gives back the outer ones.
  Integer Align = -1;
  Integer Direction = 0;
};

bool IsLetter(Char c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

class TRichTextReader {
 public:
  explicit TRichTextReader(const String& T) : Text(T) {}

  // Starts with one state and one paragraph, and neither list is ever emptied while reading. St()
  // and Doc.Paragraphs.back() rely on that. The result is moved out at the end, so a reader serves
  // for one run.
  TRichTextDocument Run() {
    Stack.push_back(TState());
    Doc.Paragraphs.emplace_back();
    while (Pos < Text.size()) {
      const Char c = Text[Pos];
      if (c == u'{') {
        ++Pos;
        if (Stack.size() < kMaxDepth) Stack.push_back(Stack.back());
        else ++Unstacked;
      } else if (c == u'}') {
        ++Pos;
        EndGroup();
      } else if (c == u'\\') {
        ControlWord();
      } else if (c == u'\r' || c == u'\n') {
        ++Pos;  // line breaks of the file are not text
      } else {
        ++Pos;
        Char ch = c;
        if (c >= 0x80 && c < 0x100 && !St().Destination) {
          // A text read byte-wise: the bytes are in the run's code page.
          const std::string one(1, static_cast<char>(c));
          const String u = CodePageToUnicode(one, CodePage());
          if (!u.empty()) ch = u[0];
        }
        Put(String(1, ch));
      }
    }
    FlushBytes();
    // A last paragraph without \par still counts; an empty one after a final \par does not.
    if (Doc.Paragraphs.size() > 1 && Doc.Paragraphs.back().Runs.empty()) Doc.Paragraphs.pop_back();
    return std::move(Doc);
  }

 private:
  // Only a reference: the string has to outlive the reader.
  const String& Text;
  size_t Pos = 0;
  std::vector<TState> Stack;
  size_t Unstacked = 0;  // groups open beyond kMaxDepth
  std::map<Integer, TFontEntry> Fonts;
  std::vector<TColor> Colors;  // colour table; entry 0 is usually "automatic"
  bool ColorTableSeen = false;
  TColor PendingColor = 0;
  bool PendingColorSet = false;
  // Number of the font entry being read, -1 between entries. While it is -1, text in the font
  // table is dropped.
  Integer PendingFont = -1;
  String PendingFontName;
  Cardinal PendingCodePage = 0;
  Cardinal DocCodePage = 1252;
  Integer DefaultFont = -1;
  std::string Bytes;  // \'hh bytes waiting to be decoded together (two-byte code pages)
  TRichTextDocument Doc;

  TState& St() { return Stack.back(); }

  // The current font's code page if its entry has one, otherwise the document's, which is 1252
  // until \ansicpg names another.
  Cardinal CodePage() {
    auto f = Fonts.find(St().Font >= 0 ? St().Font : DefaultFont);
    if (f != Fonts.end() && f->second.CodePage) return f->second.CodePage;
    return DocCodePage;
  }

  // The bytes are flushed before the pop because decoding and Put need the state of the group that
  // is ending. The bottom state is never popped, so a surplus closing brace does no harm to St().
  void EndGroup() {
    FlushBytes();
    // Stores an entry whose name was ended by the brace instead of a semicolon; after a semicolon
    // PendingFont is already -1.
    if (St().FontTable && PendingFont >= 0) EndFontEntry();
    // A group opened beyond the limit shares the deepest state: its end gives nothing back.
    if (Unstacked > 0) --Unstacked;
    else if (Stack.size() > 1) Stack.pop_back();
  }

  // Stores the collected name and code page under PendingFont, replacing an earlier entry of the
  // same number, and clears the pending fields for the next one.
  void EndFontEntry() {
    String name = PendingFontName;
    while (!name.empty() && (name.back() == u' ' || name.back() == u';')) name.pop_back();
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    Fonts[PendingFont] = TFontEntry{name, PendingCodePage};
    PendingFont = -1;
    PendingFontName.clear();
    PendingCodePage = 0;
  }

  void FlushBytes() {
    if (Bytes.empty()) return;
    // Consecutive bytes are decoded in one call because a character may take two: in code page
    // 932, \'82\'a0 is a single character. Bytes is emptied before the text is passed on.
    std::string b;
    b.swap(Bytes);
    Put(CodePageToUnicode(b, CodePage()));
  }

  // Text of the current group goes to the table being read or to the paragraph.
  void Put(const String& S) {
    if (S.empty()) return;
    TState& s = St();
    // The tables come before the Destination test below; the other way round their text would be
    // thrown away, since they are marked as destinations too.
    if (s.FontTable) {
      if (PendingFont >= 0) {
        for (Char c : S) {
          if (c == u';') EndFontEntry();
          else if (PendingFont >= 0) PendingFontName += c;
        }
      }
      return;
    }
    if (s.ColorTable) {
      // A semicolon closes a colour entry, and one without components becomes clNone.
      // "{\colortbl;\red255;}" gives entry 0 clNone and entry 1 red, which \cf1 then selects.
      for (Char c : S)
        if (c == u';') {
          Colors.push_back(PendingColorSet ? PendingColor : clNone);
          PendingColor = 0;
          PendingColorSet = false;
        }
      return;
    }
    if (s.Destination) return;
    TRichParagraph& p = Doc.Paragraphs.back();
    // Refreshed with each piece of text, so a last paragraph that has no \par still gets its
    // settings.
    p.Align = s.Align;
    p.Direction = s.Direction;
    TRichTextRun run = CurrentRun();
    if (!p.Runs.empty()) {
      TRichTextRun& last = p.Runs.back();
      // Plain text arrives one character at a time. Without this merge each character would become
      // its own run and its own markup element.
      if (last.FontName == run.FontName && last.Size == run.Size && last.Styles == run.Styles &&
          last.Color == run.Color && last.Offset == run.Offset) {
        last.Text += S;
        return;
      }
    }
    run.Text = S;
    p.Runs.push_back(std::move(run));
  }

  // Turns the group's state into a run without text. An unknown font, a missing size and colour 0
  // or one past the table leave the run's defaults, which mean the canvas font's own.
  TRichTextRun CurrentRun() {
    const TState& s = St();
    TRichTextRun r;
    auto f = Fonts.find(s.Font >= 0 ? s.Font : DefaultFont);
    if (f != Fonts.end()) r.FontName = f->second.Name;
    // Odd half-points round up: \fs21 gives 10 + 1 = 11 points, while \fs2 gives 1 and is raised
    // to 6.
    if (s.HalfPoints > 0) r.Size = std::clamp(s.HalfPoints / 2 + (s.HalfPoints & 1), kMinSize, kMaxSize);
    r.Styles = s.Styles;
    if (s.Color > 0 && size_t(s.Color) < Colors.size()) r.Color = Colors[size_t(s.Color)];
    r.Offset = s.Offset;
    return r;
  }

  // Settles the paragraph from the state at its end, so a \qc that comes after the text still
  // centres it. The reference p must not be used after emplace_back, which may move the
  // paragraphs.
  void NewParagraph() {
    TRichParagraph& p = Doc.Paragraphs.back();
    p.Align = St().Align;
    p.Direction = St().Direction;
    p.End = CurrentRun();
    Doc.Paragraphs.emplace_back();
  }

  void ControlWord() {
    ++Pos;  // the backslash
    if (Pos >= Text.size()) return;
    const Char c = Text[Pos];
    if (!IsLetter(c)) {
      ++Pos;
      // This branch returns before the flush below, which lets neighbouring bytes gather in Bytes.
      // \'e9 adds 14 * 16 + 9 = 233.
      if (c == u'\'') {
        // A byte in hexadecimal.
        Integer v = 0, n = 0;
        while (n < 2 && Pos < Text.size()) {
          const Char h = Text[Pos];
          Integer d = h >= u'0' && h <= u'9' ? h - u'0' : h >= u'a' && h <= u'f' ? h - u'a' + 10
                    : h >= u'A' && h <= u'F' ? h - u'A' + 10 : -1;
          if (d < 0) break;
          v = v * 16 + d;
          ++Pos, ++n;
        }
        // Font names may be written as bytes, so the font table is let through although it is a
        // destination.
        if (!St().Destination || St().FontTable) Bytes += static_cast<char>(v);
        return;
      }
      FlushBytes();
      switch (c) {
        case u'\\':
        case u'{':
        case u'}': Put(String(1, c)); break;
        case u'~': Put(String(1, Char(0xA0))); break;
        case u'_': Put(String(1, Char(0x2011))); break;
        case u'*': St().Destination = true; break;
        // With CR LF the CR makes the paragraph and the main loop then drops the LF, so only one
        // is made.
        case u'\r':
        case u'\n': NewParagraph(); break;  // "\" before a line break is \par
        default: break;                    // \- and the other symbols draw nothing
      }
      return;
    }
    // Flushed before the word is applied, because \f and other words may change the code page or
    // looks the waiting bytes belong to.
    FlushBytes();
    size_t e = Pos;
    while (e < Text.size() && IsLetter(Text[e]) && e - Pos < 32) ++e;
    const String word = Text.substr(Pos, e - Pos);
    Pos = e;
    bool hasArg = false;
    long long arg = 0;
    bool neg = false;
    if (Pos < Text.size() && Text[Pos] == u'-') neg = true, ++Pos;
    size_t digits = 0;
    while (Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9') {
      // Only the first ten digits count, which keeps the sum well inside long long; further digits
      // are consumed so that they do not turn up as text. 9999999999 is then clamped to
      // 2147483647.
      if (digits < 10) arg = arg * 10 + (Text[Pos] - u'0');
      ++Pos, ++digits;
      hasArg = true;
    }
    if (neg) arg = -arg;
    if (Pos < Text.size() && Text[Pos] == u' ') ++Pos;  // the delimiting space belongs to the word
    const Integer n = static_cast<Integer>(std::clamp<long long>(arg, -2147483647LL, 2147483647LL));
    Apply(word, hasArg, n);
  }

  // Changes the current state or emits characters through Put, which drops them in skipped groups.
  // The reference s stays valid because nothing called from here pushes or pops a state.
  void Apply(const String& w, bool hasArg, Integer n) {
    TState& s = St();
    // A toggle word turns its style on when bare or non-zero: \b and \b1 set bold, \b0 clears it.
    auto on = [&] { return !hasArg || n != 0; };
    if (w == u"fonttbl") {
      s.FontTable = true;
      s.Destination = true;
    } else if (w == u"colortbl") {
      s.ColorTable = true;
      s.Destination = true;
      ColorTableSeen = true;
    } else if (w == u"red" || w == u"green" || w == u"blue") {
      if (!s.ColorTable) return;
      const Integer v = std::clamp(n, 0, 255);
      const Integer shift = w == u"red" ? 0 : w == u"green" ? 8 : 16;
      // TColor holds red in the lowest byte: \red255\green128\blue0 builds 0x0080FF. The first
      // component of an entry starts from 0.
      PendingColor = static_cast<TColor>((PendingColorSet ? PendingColor : 0) | (v << shift));
      PendingColorSet = true;
    } else if (w == u"f") {
      if (s.FontTable) {
        // A new number also ends the previous entry, for tables that leave out the semicolon.
        if (PendingFont >= 0) EndFontEntry();
        PendingFont = n;
      } else {
        s.Font = n;
      }
    } else if (w == u"fcharset") {
      Cardinal cp = 0;
      // A charset without a known code page leaves the pending value alone; 0 there falls back to
      // the document's.
      if (s.FontTable && CharsetToCodePage(n, cp)) PendingCodePage = cp;
    } else if (w == u"ansicpg") {
      if (n > 0 && IsValidCodePage(Cardinal(n))) DocCodePage = Cardinal(n);
    } else if (w == u"deff") {
      // Just the number is kept, so \deff may stand before the font table.
      DefaultFont = n;
    } else if (w == u"fs") {
      s.HalfPoints = n;
    } else if (w == u"b") {
      on() ? s.Styles.Include(fsBold) : s.Styles.Exclude(fsBold);
    } else if (w == u"i") {
      on() ? s.Styles.Include(fsItalic) : s.Styles.Exclude(fsItalic);
    } else if (w == u"ul") {
      on() ? s.Styles.Include(fsUnderline) : s.Styles.Exclude(fsUnderline);
    } else if (w == u"ulnone") {
      s.Styles.Exclude(fsUnderline);
    } else if (w == u"strike") {
      on() ? s.Styles.Include(fsStrikeOut) : s.Styles.Exclude(fsStrikeOut);
    } else if (w == u"cf") {
      s.Color = n;
    } else if (w == u"up" || w == u"dn") {
      // Raised or lowered by half-points (6 when the word gives none), within a sane range.
      const Integer by = std::clamp(hasArg ? n : 6, 0, 200);
      s.Offset = w == u"up" ? by : -by;
    } else if (w == u"super" || w == u"sub") {
      // Drawing looks only at the sign of the offset, not its amount.
      s.Offset = w == u"super" ? 6 : -6;
    } else if (w == u"nosupersub") {
      s.Offset = 0;
    } else if (w == u"plain") {
      s.Font = -1, s.HalfPoints = 0, s.Styles = TFontStyles(), s.Color = 0, s.Offset = 0;
    } else if (w == u"pard") {
      s.Align = -1, s.Direction = 0;
    } else if (w == u"ql") {
      s.Align = 0;
    } else if (w == u"qr") {
      s.Align = 1;
    } else if (w == u"qc") {
      s.Align = 2;
    } else if (w == u"qj") {
      s.Align = 3;
    } else if (w == u"rtlpar") {
      s.Direction = 2;
    } else if (w == u"ltrpar") {
      s.Direction = 1;
    } else if (w == u"par") {
      // A \par inside a skipped group, such as a page header, must not split the body text.
      if (!s.Destination) NewParagraph();
    } else if (w == u"line") {
      // U+2028 marks a line break within the paragraph: the markup turns it into a BR element and
      // PlainText into a CR.
      Put(String(1, Char(0x2028)));
    } else if (w == u"tab") {
      Put(u"    ");
    } else if (w == u"uc") {
      s.Skip = std::clamp(n, 0, 8);
    } else if (w == u"u") {
      Put(String(1, static_cast<Char>(n < 0 ? n + 65536 : n)));
      SkipFallback(s.Skip);
    } else if (w == u"emdash") {
      Put(u"\u2014");
    } else if (w == u"endash") {
      Put(u"\u2013");
    } else if (w == u"bullet") {
      Put(u"\u2022");
    } else if (w == u"lquote") {
      Put(u"\u2018");
    } else if (w == u"rquote") {
      Put(u"\u2019");
    } else if (w == u"ldblquote") {
      Put(u"\u201C");
    } else if (w == u"rdblquote") {
      Put(u"\u201D");
    } else if (w == u"info" || w == u"stylesheet" || w == u"pict" || w == u"header" || w == u"footer" ||
               w == u"object" || w == u"listtable" || w == u"listoverridetable" || w == u"generator" ||
               w == u"themedata" || w == u"colorschememapping" || w == u"latentstyles" || w == u"datastore" ||
               w == u"xmlnstbl" || w == u"rsidtbl" || w == u"mmathPr" || w == u"fldinst") {
      // Inner groups inherit the flag, so the whole destination is skipped. For a field only the
      // instruction goes; \fldrslt is not a known word here, so the result's text is kept.
      s.Destination = true;
    }
  }

  // The characters after \u that readers without Unicode show instead: one character, a \'hh
  // byte or an escaped symbol each; a group or a brace ends the fallback early.
  void SkipFallback(Integer Count) {
    for (Integer k = 0; k < Count && Pos < Text.size(); ++k) {
      const Char c = Text[Pos];
      // The brace is left for the main loop; passing over it would upset the group nesting.
      if (c == u'{' || c == u'}') return;
      if (c == u'\\') {
        if (Pos + 1 < Text.size() && Text[Pos + 1] == u'\'') {
          // The backslash, the quote and two digits make four characters; the minimum keeps Pos
          // inside a text that ends early.
          Pos = std::min(Text.size(), Pos + 4);
        } else if (Pos + 1 < Text.size() && !IsLetter(Text[Pos + 1])) {
          Pos += 2;
        } else {
          return;  // a control word is not a fallback character
        }
      } else {
        ++Pos;
      }
    }
  }
};

// Markup for the text of a run: "&" and "<" stand for themselves.
String Escaped(const String& S) {
  String r;
  r.reserve(S.size());
  for (Char c : S) {
    if (c == u'&') r += u"&&";
    else if (c == u'<') r += u"&lt;";
    else if (c == 0x2028) r += u"<BR>";
    else r += c;
  }
  return r;
}

String ColorHex(TColor c) {
  // Resolves system colours to real ones first. The digits are written red first, so 0x0080FF
  // becomes "#FF8000".
  const COLORREF v = ColorToRGB(c);
  return u"#" + IntToHex(Integer(GetRValue(v)), 2) + IntToHex(Integer(GetGValue(v)), 2) +
         IntToHex(Integer(GetBValue(v)), 2);
}

// A paragraph as markup: one FONT element per run, with the run's styles inside.
String ParagraphMarkup(const TRichParagraph& P, TColor TextColor) {
  String m;
  for (const TRichTextRun& r : P.Runs) {
    String open, close;
    String font;
    if (!r.FontName.empty()) font += u" face=\"" + r.FontName + u"\"";
    if (r.Size > 0) font += u" size=\"" + IntToStr(r.Size) + u"\"";
    // With an overriding TextColor the run's colour is left out, and the colour set on the canvas
    // font shows instead.
    if (TextColor == clNone && r.Color != clNone) font += u" color=\"" + ColorHex(r.Color) + u"\"";
    // Closing tags are put in front of the earlier ones so that elements nest properly: bold and
    // italic give <B><I>text</I></B>.
    if (!font.empty()) open += u"<FONT" + font + u">", close = u"</FONT>" + close;
    if (r.Styles.Contains(fsBold)) open += u"<B>", close = u"</B>" + close;
    if (r.Styles.Contains(fsItalic)) open += u"<I>", close = u"</I>" + close;
    if (r.Styles.Contains(fsUnderline)) open += u"<U>", close = u"</U>" + close;
    if (r.Styles.Contains(fsStrikeOut)) open += u"<S>", close = u"</S>" + close;
    // Raised and lowered runs are drawn as super- and subscript.
    if (r.Offset > 0) open += u"<SUP>", close = u"</SUP>" + close;
    if (r.Offset < 0) open += u"<SUB>", close = u"</SUB>" + close;
    m += open + Escaped(r.Text) + close;
  }
  return m;
}

}  // namespace

String TRichTextDocument::PlainText() const {
  String s;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    // The separator goes between paragraphs only, so the text does not end in a line break of its
    // own.
    if (i) s += u"\r\n";
    for (const TRichTextRun& r : Paragraphs[i].Runs)
      for (Char c : r.Text) s += c == 0x2028 ? u'\r' : c;
  }
  return s;
}

TRichTextDocument ParseRichText(const String& Text) { return TRichTextReader(Text).Run(); }

Integer DrawRichText(TCanvas* Canvas, const TRichTextDocument& Doc, const TRect& R, bool RightToLeft,
                     TColor TextColor, bool Draw) {
  // Without a canvas or any width there is nothing to lay out, and the height is 0.
  if (!Canvas || R.Right <= R.Left) return 0;
  TSavedCanvasFont base(Canvas);
  if (TextColor != clNone) Canvas->Font()->SetColor(TextColor);
  std::optional<TSavedCanvasDC> clip;
  if (Draw) {
    clip.emplace(Canvas);
    IntersectClipRect(Canvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
  }
  Integer y = R.Top;
  for (const TRichParagraph& p : Doc.Paragraphs) {
    // Only drawing stops at the bottom edge, so its result may leave out later paragraphs; the
    // full height takes a call with Draw false.
    if (Draw && y >= R.Bottom) break;
    THTMLDrawParams hp;
    hp.Canvas = Canvas;
    // The bottom is kept below y, so the rectangle has a height even when measuring has run past
    // R.
    hp.Rect = TRect(R.Left, y, R.Right, std::max(R.Bottom, y + 1));
    hp.WordWrap = true;
    hp.MeasureOnly = !Draw;
    const bool rtl = p.Direction == 0 ? RightToLeft : p.Direction == 2;
    hp.BiDiMode = rtl ? bdRightToLeft : bdLeftToRight;
    hp.Selected = TextColor != clNone;
    // The side where the reading order starts, in the numbering of Align: 1 (right) for right to
    // left, otherwise 0 (left).
    const Integer natural = rtl ? 1 : 0;
    const Integer align = p.Align < 0 || p.Align == 3 ? natural : p.Align;
    String body = ParagraphMarkup(p, TextColor);
    // Markup is needed only when the alignment differs from the reading order's start. An explicit
    // 0 in a right-to-left paragraph gives align="left"; -1 and 3 were mapped to natural above.
    if (align != natural) {
      static const char16_t* names[] = {u"left", u"right", u"center"};
      body = u"<P align=\"" + String(names[align]) + u"\">" + body;
    }
    if (p.Runs.empty()) {
      // An empty paragraph is one line of the font it ends in.
      if (!p.End.FontName.empty()) Canvas->Font()->SetName(p.End.FontName);
      if (p.End.Size > 0) Canvas->Font()->SetSize(p.End.Size);
    }
    hp.Text = body;
    HTMLDrawCanvas(hp);
    // Undoes the font an empty paragraph may have set, so the next one starts from the caller's.
    // Assign brings back the old colour as well, hence the override is set again.
    Canvas->Font()->Assign(base.Saved());
    if (TextColor != clNone) Canvas->Font()->SetColor(TextColor);
    // Moves on by at least one pixel even if no height was reported.
    y += std::max(hp.ExtentY, 1);
  }
  return y - R.Top;
}
