/*
 * Lays out a small set of HTML tags on a canvas and, in the same run, measures the text, finds the
 * link under a point and collects the plain text. HTMLDrawCanvas works in a fixed order: Parse
 * cuts the markup into styled pieces, each piece is measured in its own font, the pieces are
 * gathered into lines, PlaceLine gives each its X, and drawing comes last. Lines refer to pieces
 * by index, so the piece vector must not change its order after parsing. Measuring overwrites the
 * canvas font, which is why it is copied first and put back at the end. The highlight colours are
 * kept between calls.
 */
#include "graphics/MiniHtml.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/MarkupText.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Strings.h"

namespace {

TColor gHighlightBack = clHighlight;
TColor gHighlightText = clHighlightText;

// Font sizes beyond this (points) are taken as this: a cell text must not ask for a glyph
// the size of a wall.
constexpr Integer kMaxFontSize = 400;
constexpr Integer kMinFontSize = 1;

// The look in force at one point of the markup. Parse keeps one running copy and stores it in each
// piece, so a piece can be measured and drawn without going back to its tags. An empty Face means
// the base font's name, and clNone in Back means no fill behind the text.
struct Style {
  String Face;
  Integer Size = 8;
  TFontStyles Styles;
  TColor Color = clBlack;
  TColor Back = clNone;
  bool Hidden = false;
  bool Sub = false, Sup = false;  // lowered or raised by a quarter of the text height
  Integer Anchor = 0;  // number of the anchor from 1, 0 outside anchors
};

enum class PieceKind { Word, Space, Break, Rule };

// The smallest unit that is placed. Parse sets kind, text, style, link and alignment;
// HTMLDrawCanvas adds the sizes and PlaceLine the X. Break and Rule pieces end a line but are
// never listed in one.
struct Piece {
  PieceKind Kind = PieceKind::Word;
  String Text;
  Style St;
  String Href, Title;
  Integer Align = -1;  // paragraph alignment in force: -1 default, 0 left, 1 right, 2 centre
  // Layout.
  Integer Width = 0, Ascent = 0, Descent = 0, Shift = 0;
  Integer Dir = 0;  // 1 left-to-right, 2 right-to-left, 0 neutral
  Integer X = 0;
};

// Pieces holds indexes into the piece vector in reading order; the visual order shows only in the
// X of the pieces. Width is the sum of their widths, Ascent and Descent are the largest among
// them.
struct Line {
  std::vector<size_t> Pieces;
  Integer Width = 0, Ascent = 0, Descent = 0, Align = -1;
  bool Rule = false;
};

Char AsciiUpper(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }

String AsciiUpperStr(const String& S) {
  String r = S;
  for (Char& c : r) c = AsciiUpper(c);
  return r;
}

// Value of attribute Name in a tag: the text between the first quote after the name and the
// next one, from the tag as written.
String Attribute(const String& Tag, const String& Upper, const char16_t* Name) {
  // Upper is Tag with only ASCII letters changed, so both have the same length and a position
  // found in one fits the other. The value is cut from Tag and keeps its case. A missing name or
  // quote gives an empty string, which Parse takes as no attribute.
  size_t p = Upper.find(Name);
  if (p == String::npos) return {};
  size_t q1 = Tag.find(u'"', p);
  if (q1 == String::npos) return {};
  size_t q2 = Tag.find(u'"', q1 + 1);
  if (q2 == String::npos) return {};
  return Tag.substr(q1 + 1, q2 - q1 - 1);
}

TColor MarkupColor(const String& Value) {
  // HTMLHexPairToInt reads A to F in upper case only, so the value is raised first; the name
  // lookup lowers it again by itself.
  String v = AsciiUpperStr(Value);
  return !v.empty() && v[0] == u'#' ? HTMLHexToColor(v) : HTMLColorFromName(v);
}

// Tells Hebrew, Arabic and neighbouring scripts from Latin letters. Digits, punctuation and the
// signs 0xD7 (times) and 0xF7 (divided by) count as neutral.
Integer CharDirection(Char C) {
  if ((C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF))
    return 2;
  if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= 0xC0 && C <= 0x24F && C != 0xD7 && C != 0xF7))
    return 1;
  return 0;
}

// The first character that has a direction decides for the whole word: "12abc" is left-to-right,
// while "12" stays neutral and gets its direction from its neighbours in PlaceLine.
Integer WordDirection(const String& S) {
  for (Char c : S)
    if (Integer d = CharDirection(c)) return d;
  return 0;
}

void ApplyFont(TCanvas* C, const Style& S, const TFont* Base) {
  TFont* f = C->Font();
  f->SetName(S.Face.empty() ? Base->Name() : S.Face);
  f->SetSize(S.Size);
  f->SetStyle(S.Styles);
  f->SetColor(S.Color);
}

// Splits the markup into words, spaces and line ends, each with the style in force.
std::vector<Piece> Parse(const THTMLDrawParams& P, const Style& Base, Integer& AnchorCount) {
  std::vector<Piece> out;
  // There is one running style and no stack: a closing tag goes back to Base, not to what held
  // before its opening tag. With a blue FONT inside a red one, the first closing FONT already
  // brings back the colour of Base.
  Style st = Base;
  String href, title;
  Integer align = -1;
  const String& t = P.Text;
  auto addText = [&](const String& raw) {
    // Hidden text leaves no piece, but the tags inside it are still read, so line ends and style
    // changes there take effect.
    if (st.Hidden || raw.empty()) return;
    String s;
    String nb = raw;
    // A non-breaking space written as an entity reads as a space of the word it sits in.
    for (size_t p; (p = nb.find(u"&nbsp;")) != String::npos;) nb.replace(p, 6, String(1, Char(0xA0)));
    HTMLDecodeEntities(nb, s);
    size_t i = 0;
    while (i < s.size()) {
      // A run of spaces makes one Space piece, a run of other characters one Word. A line break
      // character ends a run as well, so the words on either side of it become two Word pieces,
      // which the line breaking keeps together because no space lies between them.
      bool space = s[i] == u' ';
      size_t j = i;
      while (j < s.size() && (s[j] == u' ') == space && s[j] != 13 && s[j] != 10) ++j;
      if (j == i) {  // a line break character in the text: it is not drawn
        ++i;
        continue;
      }
      Piece pc;
      pc.Kind = space ? PieceKind::Space : PieceKind::Word;
      pc.Text = s.substr(i, j - i);
      pc.St = st;
      pc.Align = align;
      if (st.Anchor) {
        pc.Href = href;
        pc.Title = title;
      }
      out.push_back(std::move(pc));
      i = j;
    }
  };
  auto lineEnd = [&](PieceKind K) {
    // Break and Rule carry the style and alignment in force: the style gives an empty line its
    // height, and the alignment becomes that of the line they end.
    Piece pc;
    pc.Kind = K;
    pc.St = st;
    pc.Align = align;
    out.push_back(std::move(pc));
  };
  size_t i = 0;
  while (i < t.size()) {
    size_t lt = t.find(u'<', i);
    size_t gt = lt == String::npos ? String::npos : t.find(u'>', lt);
    if (gt == String::npos) {  // no more tags: an unclosed "<" is text
      addText(t.substr(i));
      break;
    }
    addText(t.substr(i, lt - i));
    const String tag = t.substr(lt, gt - lt + 1);
    const String up = AsciiUpperStr(tag);
    i = gt + 1;
    const bool closing = up.size() >= 4 && up[1] == u'/';
    // c1 is the first letter of the tag's name and c2 the character after it. For a one-letter tag
    // c2 is the closing bracket, which is how B is told from BR and S from SUB.
    const Char c1 = up.size() > (closing ? 2u : 1u) ? up[closing ? 2 : 1] : 0;
    const Char c2 = up.size() > (closing ? 3u : 2u) ? up[closing ? 3 : 2] : 0;
    if (!closing) {
      switch (c1) {
        case u'A':
          // Each opening A takes the next number, which stays in the style up to the closing A, so
          // the pieces of one link share it even when the link has several words or changes its
          // font.
          st.Anchor = ++AnchorCount;
          href = Attribute(tag, up, u"HREF");
          title = Attribute(tag, up, u"TITLE");
          break;
        case u'B':
          if (c2 == u'>') st.Styles.Include(fsBold);
          else if (c2 == u'R') lineEnd(PieceKind::Break);
          break;
        case u'I':
          if (c2 == u'>') st.Styles.Include(fsItalic);
          break;
        case u'U':
          if (c2 == u'>') st.Styles.Include(fsUnderline);
          break;
        case u'S':
          if (c2 == u'>') st.Styles.Include(fsStrikeOut);
          else if (up.rfind(u"<SUB>", 0) == 0) st.Sub = true;
          else if (up.rfind(u"<SUP>", 0) == 0) st.Sup = true;
          break;
        case u'Z':
          st.Hidden = true;
          break;
        case u'H':
          if (c2 == u'I') {
            // Unlike the colours of FONT, these apply to selected text too.
            st.Back = gHighlightBack;
            st.Color = gHighlightText;
          } else if (c2 == u'R') {
            lineEnd(PieceKind::Rule);
          }
          break;
        case u'P':
          if (c2 == u'>' || c2 == u' ') {
            // An opening P only sets the alignment; the line ends at the closing P. The alignment
            // is not reset there and holds until another P names one.
            String a = AsciiUpperStr(Attribute(tag, up, u"ALIGN"));
            if (a.find(u"RIGHT") != String::npos) align = 1;
            if (a.find(u"LEFT") != String::npos) align = 0;
            if (a.find(u"CENTER") != String::npos) align = 2;
          }
          break;
        case u'F': {
          String face = Attribute(tag, up, u"FACE");
          if (!face.empty()) st.Face = face;
          // The leading space keeps the COLOR inside BGCOLOR from matching. When the text is drawn
          // selected, both colours are ignored and the running ones stay.
          String color = Attribute(tag, up, u" COLOR");
          if (!color.empty() && !P.Selected) st.Color = MarkupColor(color);
          String back = Attribute(tag, up, u"BGCOLOR");
          if (!back.empty() && !P.Selected) st.Back = MarkupColor(back);
          String size = Attribute(tag, up, u"SIZE");
          if (!size.empty()) {
            // Numbers 1 to 5 pick a step of the table, others are points: 3 gives 12, 20 stays 20,
            // 1000 becomes 400, and a value without digits reads as 0 and becomes 1.
            Integer n = HTMLStrToInt(size);
            static const Integer steps[] = {8, 10, 12, 14, 16};
            if (n >= 1 && n <= 5) n = steps[n - 1];
            st.Size = std::clamp(n, kMinFontSize, kMaxFontSize);
          }
          break;
        }
        default:
          break;
      }
    } else {
      switch (c1) {
        case u'A':
          st.Anchor = 0;
          href.clear();
          title.clear();
          break;
        case u'B':
          if (c2 == u'>') st.Styles.Exclude(fsBold);
          else st.Color = Base.Color;
          break;
        case u'I':
          st.Styles.Exclude(fsItalic);
          break;
        case u'U':
          st.Styles.Exclude(fsUnderline);
          break;
        case u'S':
          if (c2 == u'U') {  // "</SUB>" and "</SUP>" both end either
            st.Sub = st.Sup = false;
          } else {
            st.Styles.Exclude(fsStrikeOut);
          }
          break;
        case u'Z':
          st.Hidden = false;
          break;
        case u'H':
          st.Back = Base.Back;
          st.Color = Base.Color;
          break;
        case u'F':
          st.Face = Base.Face;
          st.Size = Base.Size;
          // Mirrors the opening tag, which changed no colours for selected text.
          if (!P.Selected) {
            st.Color = Base.Color;
            st.Back = Base.Back;
          }
          break;
        case u'P':
          lineEnd(PieceKind::Break);
          break;
        default:
          break;
      }
    }
  }
  return out;
}

// Places the pieces of a line: runs of the paragraph's direction go from the start edge, a run
// of the other direction keeps its own reading order inside.
void PlaceLine(std::vector<Piece>& Pieces, const Line& L, Integer Left, Integer Right, bool RightToLeft) {
  const Integer para = RightToLeft ? 2 : 1;
  std::vector<size_t> idx = L.Pieces;
  // Neutral pieces between two pieces of the same direction take that direction.
  std::vector<Integer> dir(idx.size());
  for (size_t k = 0; k < idx.size(); ++k) dir[k] = Pieces[idx[k]].Dir;
  for (size_t k = 0; k < idx.size(); ++k) {
    if (dir[k]) continue;
    size_t e = k;
    while (e < idx.size() && !dir[e]) ++e;
    // dir[k - 1] is already settled, since the loop runs from the start of the line. Both ends of
    // the line count as the paragraph's direction.
    Integer before = k > 0 ? dir[k - 1] : para, after = e < idx.size() ? dir[e] : para;
    for (size_t m = k; m < e; ++m) dir[m] = before == after ? before : para;
    k = e - 1;
  }
  // Visual order: groups of equal direction, groups in paragraph order, reversed inside a
  // group whose direction differs from the paragraph's.
  std::vector<size_t> visual;
  // In a left-to-right paragraph the directions 1 0 2 0 2 have become 1 1 2 2 2: the second space
  // lies between two right-to-left words and joins them. Those last three pieces are then
  // reversed, so the first of the two words stands rightmost in its group.
  for (size_t k = 0; k < idx.size();) {
    size_t e = k;
    while (e < idx.size() && dir[e] == dir[k]) ++e;
    std::vector<size_t> group(idx.begin() + long(k), idx.begin() + long(e));
    if (dir[k] != para) std::reverse(group.begin(), group.end());
    visual.insert(visual.end(), group.begin(), group.end());
    k = e;
  }
  const Integer avail = Right - Left;
  Integer align = L.Align < 0 ? (RightToLeft ? 1 : 0) : L.Align;
  Integer x;
  if (align == 1) x = Right - L.Width;
  else if (align == 2) x = Left + (avail - L.Width) / 2;
  else x = Left;
  if (RightToLeft) {
    // From the right edge leftwards: the first piece of the visual order is the rightmost.
    Integer r = x + L.Width;
    for (size_t k : visual) {
      // X is a piece's left edge, so the width comes off before X is set. A left-to-right group,
      // reversed above, reads from left to right again when placed this way.
      r -= Pieces[k].Width;
      Pieces[k].X = r;
    }
  } else {
    for (size_t k : visual) {
      Pieces[k].X = x;
      x += Pieces[k].Width;
    }
  }
}

}  // namespace

// The colours are shared by all calls and read during Parse, so a change shows from the next
// HTMLDrawCanvas on.
void SetHTMLHighlightColors(TColor BackColor, TColor TextColor) {
  gHighlightBack = BackColor;
  gHighlightText = TextColor;
}

// Expects upper-case hex digits: "1F" gives 1 * 16 + 15 = 31. The characters are not checked, so
// others can give values outside 0 to 255, which HTMLHexToColor limits.
Integer HTMLHexPairToInt(const String& Text) {
  if (Text.size() < 2) return 0;
  auto v = [](Char c) { return c >= u'A' ? Integer(c - u'A' + 10) : Integer(c) - Integer(u'0'); };
  return v(Text[0]) * 16 + v(Text[1]);
}

// Skips the first character and puts red in the lowest byte: "#FF8000" gives 255 + 128 * 256 + 0 =
// 33023, which is 0x0080FF. A pair missing at the end counts as 0.
TColor HTMLHexToColor(const String& Text) {
  auto pair = [&](size_t at) {
    Integer v = at + 2 <= Text.size() ? HTMLHexPairToInt(Text.substr(at, 2)) : 0;
    return std::clamp(v, 0, 255);  // a stray character never carries into the next channel
  };
  return TColor(pair(1) + pair(3) * 256 + pair(5) * 65536);
}

// The keys are lower case and the name is lowered for the search, so its case does not matter.
// Entries with 0xFF in the top byte stand for system colours. An unknown or empty name gives 0,
// the same as black.
TColor HTMLColorFromName(const String& Name) {
  static const std::map<String, uint32_t> names = {
      {u"clred", 0x0000FF},          {u"clblack", 0x000000},           {u"clblue", 0xFF0000},
      {u"clgreen", 0x008000},        {u"claqua", 0xFFFF00},            {u"clyellow", 0x00FFFF},
      {u"clfuchsia", 0xFF00FF},      {u"clwhite", 0xFFFFFF},           {u"cllime", 0x00FF00},
      {u"clsilver", 0xC0C0C0},       {u"clgray", 0x808080},            {u"clolive", 0x008080},
      {u"clnavy", 0x800000},         {u"clpurple", 0x800080},          {u"clteal", 0x808000},
      {u"clmaroon", 0x000080},       {u"clbackground", 0xFF000001},    {u"clactivecaption", 0xFF000002},
      {u"clinactivecaption", 0xFF000003}, {u"clmenu", 0xFF000004},     {u"clwindow", 0xFF000005},
      {u"clwindowframe", 0xFF000006}, {u"clmenutext", 0xFF000007},     {u"clwindowtext", 0xFF000008},
      {u"clcaptiontext", 0xFF000009}, {u"clactiveborder", 0xFF00000A}, {u"clinactiveborder", 0xFF00000B},
      {u"clappworkspace", 0xFF00000C}, {u"clhighlight", 0xFF00000D},   {u"clhighlighttext", 0xFF00000E},
      {u"clbtnface", 0xFF00000F},    {u"clbtnshadow", 0xFF000010},     {u"clgraytext", 0xFF000011},
      {u"clbtntext", 0xFF000012},    {u"clinactivecaptiontext", 0xFF000013},
      {u"clbtnhighlight", 0xFF000014}, {u"cl3ddkshadow", 0xFF000015},  {u"cl3dlight", 0xFF000016},
      {u"clinfotext", 0xFF000017},   {u"clinfobk", 0xFF000018}};
  if (!Name.empty() && Name[0] == u'#') return HTMLHexToColor(Name);
  auto it = names.find(LowerCase(Name));
  return it == names.end() ? TColor(0) : TColor(it->second);
}

// Reads as far as the digits go instead of failing: "12px" gives 12 and "abc" gives 0. The
// prefixes $, x and 0x switch to base 16, so "$1F" and "0x1F" both give 31.
Integer HTMLStrToInt(const String& Text) {
  size_t i = 0;
  while (i < Text.size() && Text[i] == u' ') ++i;
  bool neg = false;
  if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-')) neg = Text[i++] == u'-';
  Integer base = 10;
  if (i < Text.size() && (Text[i] == u'$' || Text[i] == u'x' || Text[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  int64_t v = 0;
  for (; i < Text.size(); ++i) {
    Char c = Text[i];
    Integer d = c >= u'0' && c <= u'9' ? c - u'0'
                : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                       : -1;
    if (d < 0) break;
    v = std::min<int64_t>(v * base + d, INT32_MAX);  // no overflow on a long digit string
  }
  // The minus counts only when the digits reach the end of the text: "-5" gives -5.
  if (neg && i == Text.size()) v = -v;
  return Integer(v);
}

bool HTMLDrawCanvas(THTMLDrawParams& P) {
  // The results are cleared before the canvas is tested, so a call without a canvas leaves nothing
  // from the call before.
  P.HitHref.clear();
  P.PlainText.clear();
  P.FocusHref.clear();
  P.HitTitle.clear();
  P.ExtentX = P.ExtentY = P.AnchorCount = 0;
  P.HitIndex = -1;
  P.HitRect = TRect();
  TCanvas* C = P.Canvas;
  if (!C) return false;

  // The canvas's font and brush are the starting style, and are given back as they were.
  std::unique_ptr<TFont> baseFont(new TFont());
  baseFont->Assign(C->Font());
  const TBrushStyle baseBrushStyle = C->Brush()->Style();
  const TColor baseBrushColor = C->Brush()->Color();
  const Integer baseTextFlags = C->TextFlags();

  Style base;
  base.Face = baseFont->Name();
  base.Size = std::clamp(baseFont->Size(), kMinFontSize, kMaxFontSize);
  base.Styles = baseFont->Style();
  base.Color = baseFont->Color();
  Integer anchors = 0;
  std::vector<Piece> pieces = Parse(P, base, anchors);
  P.AnchorCount = anchors;

  // Measure every piece with its own font.
  for (Piece& pc : pieces) {
    // Metrics and width come from the font the canvas holds at that moment, so the piece's style
    // has to be applied first.
    ApplyFont(C, pc.St, baseFont.get());
    TTextMetric tm;
    GetTextMetrics(C->Handle(), &tm);
    pc.Ascent = tm.tmAscent;
    pc.Descent = tm.tmDescent;
    // A raised or lowered piece makes its line taller by the shift, so nothing overlaps the
    // lines around it.
    pc.Shift = pc.St.Sub || pc.St.Sup ? (pc.Ascent + pc.Descent) / 4 : 0;
    // With ascent 12 and descent 4 the shift is 4: a raised piece gets ascent 16, a lowered one
    // descent 8.
    if (pc.St.Sup) pc.Ascent += pc.Shift;
    if (pc.St.Sub) pc.Descent += pc.Shift;
    if (pc.Kind == PieceKind::Word || pc.Kind == PieceKind::Space) pc.Width = C->TextWidth(pc.Text);
    pc.Dir = pc.Kind == PieceKind::Word ? WordDirection(pc.Text) : 0;
  }

  // Break into lines.
  const Integer avail = std::max(P.Rect.Right - P.Rect.Left, 0);
  std::vector<Line> lines(1);
  bool clipped = false;
  auto closeLine = [&](bool Rule) {
    Line& l = lines.back();
    // Spaces at the end leave the line together with their width, so right alignment and ExtentX
    // go by the last word.
    while (!l.Pieces.empty() && pieces[l.Pieces.back()].Kind == PieceKind::Space) {
      l.Width -= pieces[l.Pieces.back()].Width;
      l.Pieces.pop_back();
    }
    l.Rule = Rule;
    // A new line is opened at once, so lines.back() is the one being filled. Adding it can move
    // the vector's contents, after which references to earlier lines are no longer valid.
    lines.emplace_back();
  };
  for (size_t k = 0; k < pieces.size() && !clipped; ++k) {
    Piece& pc = pieces[k];
    Line& l = lines.back();
    if (pc.Kind == PieceKind::Break || pc.Kind == PieceKind::Rule) {
      if (l.Pieces.empty()) {  // an empty line is as high as its font
        l.Ascent = std::max(l.Ascent, pc.Ascent);
        l.Descent = std::max(l.Descent, pc.Descent);
      }
      l.Align = pc.Align;
      closeLine(pc.Kind == PieceKind::Rule);
      continue;
    }
    // When wrapping, a line does not begin with spaces; without wrapping they stay as an indent.
    if (pc.Kind == PieceKind::Space && l.Pieces.empty() && P.WordWrap) continue;
    // A word joins the previous one when no space separates them (a tag split the word).
    bool continues = pc.Kind == PieceKind::Word && !l.Pieces.empty() &&
                     pieces[l.Pieces.back()].Kind == PieceKind::Word;
    // With 100 available, 60 used and a word 50 wide, the line is full. A word wider than the
    // whole line is still accepted as the first one and runs over the edge, since an empty line is
    // never closed for it.
    if (pc.Kind == PieceKind::Word && !continues && !l.Pieces.empty() && l.Width + pc.Width > avail) {
      if (P.WordWrap) {
        closeLine(false);
      } else {
        clipped = true;  // one line only: the rest is cut off with an ellipsis below
        break;
      }
    }
    // Fetched again because closeLine may have added a line, which leaves l pointing at the wrong
    // one or at freed memory.
    Line& cur = lines.back();
    cur.Pieces.push_back(k);
    cur.Align = pc.Align;  // the paragraph alignment in force when the line is laid out
    cur.Width += pc.Width;
    cur.Ascent = std::max(cur.Ascent, pc.Ascent);
    cur.Descent = std::max(cur.Descent, pc.Descent);
  }
  // Closes the last line if it holds anything, then drops the empty one that is left open. A Break
  // at the very end of the text therefore adds no empty line.
  if (!lines.back().Pieces.empty()) closeLine(false);
  lines.pop_back();
  if (!P.WordWrap && !lines.empty()) {
    // One line: an overflowing line is cut, and its last word ends in an ellipsis.
    Line& l = lines.front();
    if ((clipped || l.Width > avail) && !l.Pieces.empty()) {
      ApplyFont(C, pieces[l.Pieces.back()].St, baseFont.get());
      const Integer dots = C->TextWidth(u"...");
      // Takes characters off the end until the line and its dots fit: with 100 available and dots
      // 9 wide, the line shrinks to 91 or less. A space or a one-character piece goes as a whole.
      // If nothing is left, the line stays empty and gets no dots.
      while (!l.Pieces.empty() && l.Width + dots > avail) {
        Piece& last = pieces[l.Pieces.back()];
        if (last.Text.size() <= 1 || last.Kind == PieceKind::Space) {
          l.Width -= last.Width;
          l.Pieces.pop_back();
          continue;
        }
        last.Text.pop_back();
        ApplyFont(C, last.St, baseFont.get());
        Integer w = C->TextWidth(last.Text);
        l.Width += w - last.Width;
        last.Width = w;
      }
      if (!l.Pieces.empty()) {
        Piece& last = pieces[l.Pieces.back()];
        last.Text += u"...";
        l.Width += dots;
        last.Width += dots;
      }
    }
    lines.resize(1);
  }

  // Sizes, placement, plain text and hit testing.
  const bool rtl = P.BiDiMode == bdRightToLeft;
  Integer y = P.Rect.Top;
  bool hit = false;
  for (size_t li = 0; li < lines.size(); ++li) {
    Line& l = lines[li];
    if (l.Ascent + l.Descent == 0) {
      ApplyFont(C, base, baseFont.get());
      TTextMetric tm;
      GetTextMetrics(C->Handle(), &tm);
      l.Ascent = tm.tmAscent;
      l.Descent = tm.tmDescent;
    }
    PlaceLine(pieces, l, P.Rect.Left, P.Rect.Right, rtl);
    P.ExtentX = std::max(P.ExtentX, l.Width);
    const Integer h = l.Ascent + l.Descent;
    // The pieces are still in reading order here, so PlainText is not affected by the visual
    // order. For a cut line it holds the shortened text with the dots.
    for (size_t k : l.Pieces) {
      Piece& pc = pieces[k];
      P.PlainText += pc.Text;
      if (pc.St.Anchor) {
        // FocusIndex counts anchors from 0, while Anchor and HitIndex count from 1.
        if (pc.St.Anchor - 1 == P.FocusIndex && P.FocusHref.empty()) P.FocusHref = pc.Href;
        // Only words can be hit, not the spaces between them, and HitRect covers a single word at
        // the full height of its line. The right and lower edges lie outside: a word at X 20 with
        // width 30 takes 20 to 49.
        if (pc.Kind == PieceKind::Word && P.HitX >= pc.X && P.HitX < pc.X + pc.Width && P.HitY >= y &&
            P.HitY < y + h) {
          hit = true;
          P.HitIndex = pc.St.Anchor;
          P.HitHref = pc.Href;
          P.HitTitle = pc.Title;
          P.HitRect = TRect(pc.X, y, pc.X + pc.Width, y + h);
        }
      }
    }
    if (li + 1 < lines.size()) P.PlainText += Char(13);
    y += h;
  }
  // Counts lines below Rect.Bottom too, as the bottom is not compared anywhere, so a caller can
  // learn the height a given width needs.
  P.ExtentY = y - P.Rect.Top;
  if (lines.empty()) {
    ApplyFont(C, base, baseFont.get());
    P.ExtentY = C->TextHeight(u"gh");
  }
  // MeasureOnly leaves out just the painting; extents, plain text and the hit are complete by now.
  if (!P.MeasureOnly) {
    y = P.Rect.Top;
    for (const Line& l : lines) {
      const Integer h = l.Ascent + l.Descent;
      for (size_t k : l.Pieces) {
        const Piece& pc = pieces[k];
        Style st = pc.St;
        if (st.Anchor && !P.Selected) {
          // With HoverEnabled off, every link gets the hover look; with it on, only the link whose
          // number from 1 is HoverIndex.
          const bool hover = !P.HoverEnabled || P.HoverIndex == st.Anchor;
          if (hover) st.Styles.Include(fsUnderline);
          st.Color = hover && P.HoverTextColor != clNone ? P.HoverTextColor : P.LinkColor;
          if (hover && P.HoverBackColor != clNone) st.Back = P.HoverBackColor;
        }
        ApplyFont(C, st, baseFont.get());
        // A raised piece's ascent already holds its shift; a lowered one moves down by it.
        const Integer top = y + l.Ascent - pc.Ascent + (pc.St.Sub ? pc.Shift : 0);
        // The fill takes the full height of the line, so neighbouring pieces of different sizes
        // form one even band. The clear brush set after it keeps the text from painting a
        // background of its own.
        if (st.Back != clNone) {
          C->Brush()->SetStyle(bsSolid);
          C->Brush()->SetColor(st.Back);
          C->FillRect(TRect(pc.X, y, pc.X + pc.Width, y + h));
        }
        C->Brush()->SetStyle(bsClear);
        // Neutral pieces such as spaces and numbers follow the paragraph's reading direction.
        C->SetTextFlags(pc.Dir == 2 || (pc.Dir == 0 && rtl) ? (baseTextFlags | ETO_RTLREADING)
                                                             : (baseTextFlags & ~Integer(ETO_RTLREADING)));
        C->TextOut(pc.X, top, pc.Text);
      }
      // The rule takes the last pixel row of the line it ended, across the whole width of Rect,
      // below text that stood before it.
      if (l.Rule) {
        const TColor pen = C->Pen()->Color();
        C->Pen()->SetColor(clBlack);
        C->MoveTo(P.Rect.Left, y + h - 1);
        C->LineTo(P.Rect.Right, y + h - 1);
        C->Pen()->SetColor(pen);
      }
      y += h;
    }
  }

  // Needed after mere measuring as well, since ApplyFont has changed the canvas font by then.
  C->Font()->Assign(baseFont.get());
  C->Brush()->SetColor(baseBrushColor);
  C->Brush()->SetStyle(baseBrushStyle);
  C->SetTextFlags(baseTextFlags);
  return hit;
}
