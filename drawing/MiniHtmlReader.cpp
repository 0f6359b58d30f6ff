/*
 * Turns markup text into a flat list of pieces in reading order, and reads colours and numbers out
 * of attribute texts. Run cuts the input at its tags and hands the text between them to AddText
 * and the tags to Open or Close. Those two change the running style St or append a piece, and Add
 * stamps the style, alignment and indent of that moment into the piece, so a later tag cannot
 * alter an earlier one. Parser keeps references to the parameters, the base style and the caller's
 * anchor counter, so these must outlive it. Pictures stay owned by the container or cache they
 * came from.
 */
#include "drawing/MiniHtmlReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "drawing/MarkupText.h"
#include "platform/rtl/Strings.h"

namespace MiniHtml {

namespace {

TColor gHighlightBack = clHighlight;
TColor gHighlightText = clHighlightText;

// Value of attribute Name in a tag: the text between the first quote after the name and the
// next one, from the tag as written.
String Attribute(const String& Tag, const String& Upper, const char16_t* Name) {
  // The name is searched as a plain substring, so it also matches inside a longer attribute name.
  // The position found in Upper is used in Tag, which needs both to have the same length.
  size_t p = Upper.find(Name);
  if (p == String::npos) return {};
  size_t q1 = Tag.find(u'"', p);
  if (q1 == String::npos) return {};
  size_t q2 = Tag.find(u'"', q1 + 1);
  if (q2 == String::npos) return {};
  // An empty value such as ALT="" gives the same empty result as a missing attribute, so callers
  // cannot tell the two apart.
  return Tag.substr(q1 + 1, q2 - q1 - 1);
}

// Upper-casing comes first because the hexadecimal reader does no case folding: "f" would count as
// 102 - 65 + 10 = 47 instead of 15.
TColor MarkupColor(const String& Value) {
  String v = UpperCase(Value);
  return !v.empty() && v[0] == u'#' ? HTMLHexToColor(v) : HTMLColorFromName(v);
}

// Looks a picture up: a name without ":" in the container, an address with "://" in the cache
// (loaded into it the first time). A picture that cannot be loaded counts as not found.
THTMLPicture* FindPicture(const THTMLDrawParams& P, const String& Src) {
  // An exception from a lookup or a load ends here, so a bad picture source costs its picture and
  // not the whole text. A source with ":" but without "://" matches neither branch and gives null.
  try {
    if (Src.find(u':') == String::npos) {
      return P.PictureContainer ? P.PictureContainer->FindPicture(Src) : nullptr;
    }
    if (Src.find(u"://") != String::npos && P.ImageCache) {
      THTMLPicture* pic = P.ImageCache->FindPicture(Src);
      if (!pic) {
        pic = P.ImageCache->AddPicture();
        // Image tests the picture's size as soon as this function returns, so asynchronous loading
        // is switched off before the load starts.
        pic->SetAsynch(false);
        pic->LoadFromURL(Src);
        pic->SetID(Src);  // found again by this address even when loading failed
      }
      return pic;
    }
  } catch (const Exception&) {
  }
  return nullptr;
}

// The signs markup may name in any letter case.
Char SignEntity(const String& Entity) {
  // Keys are in lower case because the lookup lowers the entity first. The result 0 means "not in
  // this table", which AddText tests as false.
  static const std::map<String, Char> signs = {{u"&sect;", 0xA7},  {u"&permil;", 0x2030}, {u"&reg;", 0xAE},
                                               {u"&copy;", 0xA9},  {u"&para;", 0xB6},     {u"&trade;", 0x2122},
                                               {u"&euro;", 0x20AC}};
  auto it = signs.find(LowerCase(Entity));
  return it == signs.end() ? Char(0) : it->second;
}

}  // namespace

// Stricter than HTMLStrToInt: "12px", "$10" and " 5" are refused here. V is left untouched on
// false.
bool StrictInt(const String& S, Integer& V) {
  // Nine characters, sign included, keep the value at 999999999 or below, which fits a 32-bit
  // Integer.
  if (S.empty() || S.size() > 9) return false;
  size_t i = S[0] == u'-' || S[0] == u'+' ? 1 : 0;
  if (i == S.size()) return false;
  for (size_t k = i; k < S.size(); ++k)
    if (S[k] < u'0' || S[k] > u'9') return false;
  V = HTMLStrToInt(S);
  return true;
}

// The returned reference points into Out and is good until the next Add, which may move the
// vector's storage. Fill in the piece before adding another.
Piece& Parser::Add(PieceKind K) {
  Piece pc;
  pc.Kind = K;
  pc.Run = Runs;
  pc.St = St;
  pc.Align = Align;
  pc.Indent = Indent;
  if (St.Anchor) {
    pc.Href = Href;
    pc.Title = Title;
  }
  Out.push_back(std::move(pc));
  return Out.back();
}

// Text between tags. Entities become their characters ("&nbsp;" a space that belongs to its
// word), "&&" one ampersand, and any other "&" underlines the character after it, as menu and
// label captions mark their access keys.
void Parser::AddText(const String& Raw) {
  // Counted before the early return, so empty or hidden text between two tags still starts a new
  // run number. Pieces made by tags carry the number of the text before them.
  ++Runs;
  if (St.Hidden || Raw.empty()) return;
  String s;
  // Runs parallel to s, one flag for each character; whatever appends to s must extend it too, or
  // the split below reads the wrong flags.
  std::vector<bool> marked;
  const size_t n = Raw.size();
  for (size_t i = 0; i < n;) {
    const Char c = Raw[i];
    if (c != u'&') {
      s += c;
      marked.push_back(false);
      ++i;
      continue;
    }
    // Tested before entities, so "&&amp;" shows as "&amp;": the pair gives one ampersand and
    // "amp;" is then plain text.
    if (i + 1 < n && Raw[i + 1] == u'&') {
      s += u'&';
      marked.push_back(false);
      i += 2;
      continue;
    }
    size_t j = i + 1;
    // Accepts a name of one to ten characters, which must be followed directly by ";". The limit
    // keeps a stray "&" from scanning far ahead.
    while (j < n && j - i <= 10 &&
           ((Raw[j] >= u'a' && Raw[j] <= u'z') || (Raw[j] >= u'A' && Raw[j] <= u'Z') ||
            (Raw[j] >= u'0' && Raw[j] <= u'9') || Raw[j] == u'#'))
      ++j;
    if (j < n && Raw[j] == u';' && j > i + 1) {
      const String entity = Raw.substr(i, j - i + 1);
      String decoded;
      // The no-break space is a different character from u' ', so the split below leaves
      // "a&nbsp;b" as one Word piece.
      if (entity == u"&nbsp;") decoded = String(1, Char(0xA0));
      else if (Char sign = SignEntity(entity)) decoded = String(1, sign);
      else HTMLDecodeEntities(entity, decoded);
      // An entity that comes back unchanged was not recognised; it falls through to the underline
      // rule, which drops its "&" and marks the next character.
      if (decoded != entity) {
        s += decoded;
        marked.resize(s.size(), false);
        i = j + 1;
        continue;
      }
    }
    if (i + 1 < n) {
      s += Raw[i + 1];
      marked.push_back(true);
    }
    i += 2;  // a lone "&" at the end shows nothing
  }
  size_t i = 0;
  // Cuts s into stretches of blanks and of other characters. A CR or LF ends a stretch without
  // leaving a blank, so "ab", LF, "cd" become two Word pieces with no Space between them.
  while (i < s.size()) {
    bool space = s[i] == u' ';
    size_t j = i;
    while (j < s.size() && (s[j] == u' ') == space && s[j] != 13 && s[j] != 10) ++j;
    if (j == i) {  // a line break character in the text: it is not drawn
      ++i;
      continue;
    }
    // A marked character is a piece of its own inside its word.
    for (size_t k = i; k < j;) {
      // Extends the piece while the mark stays the same: "&File" gives "F" underlined and then
      // "ile". The underline goes into that piece's own style, not into St.
      size_t e = k + 1;
      while (e < j && marked[e] == marked[k]) ++e;
      Piece& pc = Add(space ? PieceKind::Space : PieceKind::Word);
      pc.Text = s.substr(k, e - k);
      if (marked[k]) pc.St.Styles.Include(fsUnderline);
      k = e;
    }
    i = j;
  }
}

// The picture is worked out in a local piece first, so that an early return leaves nothing in Out.
// Add then supplies the style in force and the image fields are copied over one by one; a new
// image field has to be added to that copy as well.
void Parser::Image(const String& Tag, const String& Up) {
  // Sources keep their letter case: file systems here tell "A.png" from "a.png".
  const String src = Attribute(Tag, Up, u"SRC");
  const String srcUp = UpperCase(src);
  const String alt = Attribute(Tag, Up, u"ALT");
  Integer w = 0, h = 0;
  // A size that is missing, malformed or negative ends up as 0, which below means "not given".
  if (!StrictInt(Attribute(Tag, Up, u"WIDTH"), w)) w = 0;
  if (!StrictInt(Attribute(Tag, Up, u"HEIGHT"), h)) h = 0;
  w = std::clamp(w, 0, kMaxElement);
  h = std::clamp(h, 0, kMaxElement);
  Piece pc;
  // Looks for the opening quote together with the word, so an unquoted ALIGN=TOP leaves the
  // picture on the baseline.
  pc.VAlign = Up.find(u"\"TOP") != String::npos ? 1 : Up.find(u"\"MIDDLE") != String::npos ? 2 : 0;
  if (srcUp.rfind(u"IDX:", 0) == 0) {
    Integer n = HTMLStrToInt(src.substr(4));
    // The index is checked here, so a List piece holds an index that was valid for Images at
    // parsing time. WIDTH and HEIGHT have no effect on list pictures or shell icons.
    if (!P.Images || n < 0 || n >= P.Images->Count()) return;
    pc.Source = ImageSource::List;
    pc.ListIndex = n;
    pc.ElemW = P.Images->Width();
    pc.ElemH = P.Images->Height();
  } else if (srcUp.rfind(u"SSYS:", 0) == 0 || srcUp.rfind(u"LSYS:", 0) == 0) {
    pc.Source = ImageSource::Shell;
    pc.ShellName = src.substr(5);
    pc.Large = srcUp[0] == u'L';
    TSize size;
    // Called with Draw false to get the icon's size, hence no canvas.
    HTMLDrawShellIcon(nullptr, 0, 0, size, 1.0, false, false, pc.Large, pc.ShellName);
    pc.ElemW = size.cx;
    pc.ElemH = size.cy;
  } else {
    THTMLPicture* pic = FindPicture(P, src);
    // Both sizes must be above zero because they are divisors in the proportional sizing below.
    if (!pic || pic->Empty() || pic->Width() <= 0 || pic->Height() <= 0) return;
    pc.Source = ImageSource::Picture;
    pc.Pic = pic;
    if (!alt.empty()) pc.AltPic = FindPicture(P, alt);
    pc.Sized = w > 0 || h > 0;
    if (w > 0 && h > 0) {
      pc.ElemW = w;
      pc.ElemH = h;
    } else if (w > 0) {
      pc.ElemW = w;
      // Keeps the proportions: a picture of 200 by 100 with WIDTH="50" gets the height 100 * 50 /
      // 200 = 25.
      pc.ElemH = Integer(std::lround(double(pic->Height()) * w / pic->Width()));
    } else if (h > 0) {
      pc.ElemW = Integer(std::lround(double(pic->Width()) * h / pic->Height()));
      pc.ElemH = h;
    } else {
      pc.ElemW = pic->MaxWidth();
      pc.ElemH = pic->MaxHeight();
    }
  }
  Piece& added = Add(PieceKind::Image);
  added.VAlign = pc.VAlign;
  added.Source = pc.Source;
  added.Pic = pc.Pic;
  added.AltPic = pc.AltPic;
  added.ListIndex = pc.ListIndex;
  added.ShellName = pc.ShellName;
  added.Large = pc.Large;
  added.Sized = pc.Sized;
  // Clamped again because a derived side can pass the limit even when the given one does not: 10
  // by 1000 with WIDTH="100" asks for a height of 10000 and gets 4096.
  added.ElemW = std::clamp(pc.ElemW, 0, kMaxElement);
  added.ElemH = std::clamp(pc.ElemH, 0, kMaxElement);
}

void Parser::Control(const String& Tag) {
  String type, id, value, width, height, prop, maxLen;
  // Skips the eight characters of "<CONTROL". Any tag beginning with C arrives here, and the
  // minimum keeps substr from throwing on one as short as "<C>".
  HTMLParseControlTag(Tag.substr(std::min<size_t>(8, Tag.size())), type, id, value, width, height, prop, maxLen);
  Integer w = 0, hAttr = 25;
  if (!StrictInt(height, hAttr)) hAttr = 25;
  if (!StrictInt(width, w) || w <= 0) return;  // without a width: no effect
  Piece& pc = Add(PieceKind::Control);
  pc.CtrlType = type;
  pc.CtrlID = id;
  pc.CtrlValue = value;
  pc.CtrlHeightAttr = std::clamp(hAttr, 0, kMaxElement);
  pc.ElemW = std::min(w, kMaxElement);
  pc.CtrlH = type == u"CHECK" || type == u"RADIO" ? 16 : 23;
  // Above 25 the HEIGHT attribute decides for check boxes and radio buttons too: 30 gives 28. At
  // 25 or below the standard 23 or 16 stays.
  if (pc.CtrlHeightAttr > 25) pc.CtrlH = pc.CtrlHeightAttr - 2;
}

void Parser::Run(const String& Text) {
  const String& t = Text;
  size_t i = 0;
  while (i < t.size()) {
    size_t lt = t.find(u'<', i);
    // A "<" pairs with the next ">" wherever that is, so in "a < b <B>" the tag is "< b <B>" and
    // has no effect.
    size_t gt = lt == String::npos ? String::npos : t.find(u'>', lt);
    if (gt == String::npos) {  // no more tags: an unclosed "<" is text
      AddText(t.substr(i));
      break;
    }
    AddText(t.substr(i, lt - i));
    const String tag = t.substr(lt, gt - lt + 1);
    // The upper-case copy serves for comparing, while values are taken from the tag as written,
    // which keeps the case of addresses and font names.
    const String up = UpperCase(tag);
    i = gt + 1;
    // The shortest closing tag, "</B>", has four characters. "</>" is therefore treated as an
    // opening tag and matches no case in Open.
    const bool closing = up.size() >= 4 && up[1] == u'/';
    const Char c1 = up.size() > (closing ? 2u : 1u) ? up[closing ? 2 : 1] : 0;
    const Char c2 = up.size() > (closing ? 3u : 2u) ? up[closing ? 3 : 2] : 0;
    if (closing) Close(c1, c2);
    else Open(tag, up, c1, c2);
  }
}

// The first letter, at times with the second, picks the branch; C2 equal to ">" means a one-letter
// tag. A new tag sharing its letters with an existing one needs a further test here and in Close.
void Parser::Open(const String& Tag, const String& Up, Char C1, Char C2) {
  switch (C1) {
    case u'A':
      // Counts in the caller's variable, so several texts parsed with the same counter get
      // continuous anchor numbers.
      St.Anchor = ++AnchorCount;
      Href = Attribute(Tag, Up, u"HREF");
      Title = Attribute(Tag, Up, u"TITLE");
      break;
    case u'B':
      if (C2 == u'>') St.Styles.Include(fsBold);
      else if (C2 == u'R') Add(PieceKind::Break);
      else if (C2 == u'L' && !P.BlinkPhase) St.Color = StartBrush;
      else if (C2 == u'O') OpenBody(Tag, Up);
      break;
    case u'C':
      Control(Tag);
      break;
    case u'E':
      St.Error = true;
      break;
    case u'I':
      if (C2 == u'>') {
        St.Styles.Include(fsItalic);
      } else if (C2 == u'M') {
        Image(Tag, Up);
      } else if (C2 == u'N') {
        Integer n = 0;
        if (StrictInt(Attribute(Tag, Up, u"X"), n) && n > 0) Add(PieceKind::Tab).TabTo = std::min(n, kMaxElement);
      }
      break;
    case u'L':
      // An LI outside a list counts as level 1.
      Add(PieceKind::Bullet).Level = std::max(ListLevel, 1);
      break;
    case u'U':
      if (C2 == u'>') {
        St.Styles.Include(fsUnderline);
      } else {
        ListLevel = std::min(ListLevel + 1, 50);
        Add(PieceKind::Break);  // at a line's start it leaves an empty line
      }
      break;
    case u'S':
      if (C2 == u'>') St.Styles.Include(fsStrikeOut);
      else if (C2 == u'H') St.Shadow = true;
      else if (Up.rfind(u"<SUB>", 0) == 0) St.Sub = true;
      else if (Up.rfind(u"<SUP>", 0) == 0) St.Sup = true;
      break;
    case u'R': {
      // A nested rotation comes back to the outer angle at its end.
      Angles.push_back(St.Angle);
      Integer a = HTMLStrToInt(Attribute(Tag, Up, u"A"));
      // Brings the angle into 0..359, since "%" keeps the sign of a negative number: -90 becomes
      // 270, and 450 becomes 90.
      St.Angle = ((a % 360) + 360) % 360;
      break;
    }
    case u'Z':
      St.Hidden = true;
      break;
    case u'H':
      if (C2 == u'I') {
        HiBack = St.Back;
        HiColor = St.Color;
        St.Back = gHighlightBack;
        St.Color = gHighlightText;
      } else if (C2 == u'R') {
        Add(PieceKind::Rule);
      }
      break;
    case u'P':
      // The test on the second character keeps tags such as "<PRE>" from opening a paragraph.
      if (C2 == u'>' || C2 == u' ') OpenParagraph(Tag, Up);
      break;
    case u'F':
      OpenFont(Tag, Up);
      break;
    default:
      break;
  }
}

void Parser::OpenBody(const String& Tag, const String& Up) {
  String color = UpperCase(Attribute(Tag, Up, u"BGCOLOR"));
  if (!color.empty()) {
    // A "CL" name or a "#" value; both: hexadecimal.
    if (color.find(u'#') != String::npos) Bd.Color = HTMLHexToColor(color.substr(color.find(u'#')));
    else if (color.find(u"CL") != String::npos) Bd.Color = HTMLColorFromName(color);
  }
  String bg = Attribute(Tag, Up, u"BACKGROUND");
  if (!bg.empty()) Bd.Background = FindPicture(P, bg);
}

// Adds no piece itself; the line ends at "</P>". Align and Indent are not reset there, so a value
// this tag leaves out carries on from the paragraph before. The tests run in order, and CENTER
// wins over the other two.
void Parser::OpenParagraph(const String& Tag, const String& Up) {
  String a = UpperCase(Attribute(Tag, Up, u"ALIGN"));
  if (a.find(u"RIGHT") != String::npos) Align = 1;
  if (a.find(u"LEFT") != String::npos) Align = 0;
  if (a.find(u"CENTER") != String::npos) Align = 2;
  if (Up.find(u"INDENT") != String::npos)
    Indent = std::clamp(HTMLStrToInt(Attribute(Tag, Up, u"INDENT")), 0, kMaxElement);
  if (Up.find(u"BGCOLOR") != String::npos) {
    String band = Attribute(Tag, Up, u"BGCOLOR");
    St.ParaBack = band.empty() ? clNone : MarkupColor(band);
  }
}

void Parser::OpenFont(const String& Tag, const String& Up) {
  String face = Attribute(Tag, Up, u"FACE");
  if (!face.empty()) St.Face = face;
  // The leading blank keeps the search from stopping inside BGCOLOR when that attribute is written
  // first.
  String color = Attribute(Tag, Up, u" COLOR");
  // With Selected set, the markup's font colours are ignored, so the colours of the base style
  // stay in force.
  if (!color.empty() && !P.Selected) St.Color = MarkupColor(color);
  String back = Attribute(Tag, Up, u"BGCOLOR");
  if (!back.empty() && !P.Selected) {
    FontBack = St.Back;
    St.Back = MarkupColor(back);
  }
  String size = Attribute(Tag, Up, u"SIZE");
  if (!size.empty()) {
    Integer n = HTMLStrToInt(size);
    static const Integer steps[] = {8, 10, 12, 14, 16};
    // Sizes 1 to 5 are steps, others are points: "3" gives 12 and "6" stays 6. A text without a
    // number reads as 0 and is raised to 1.
    if (n >= 1 && n <= 5) n = steps[n - 1];
    St.Size = std::clamp(n, kMinFontSize, kMaxFontSize);
  }
}

// Apart from rotation there is no stack of styles: the end of a FONT returns to the face, size and
// colour of Base, not to those of an enclosing FONT.
void Parser::Close(Char C1, Char C2) {
  switch (C1) {
    case u'A':
      St.Anchor = 0;
      Href.clear();
      Title.clear();
      if (!P.Selected) St.Color = Base.Color;
      break;
    case u'B':
      if (C2 == u'>') St.Styles.Exclude(fsBold);
      else St.Color = Base.Color;
      break;
    case u'E':
      St.Error = false;
      break;
    case u'I':
      St.Styles.Exclude(fsItalic);
      break;
    case u'L':
      Add(PieceKind::SoftBreak);
      break;
    case u'U':
      if (C2 != u'>' && ListLevel > 0) --ListLevel;
      else St.Styles.Exclude(fsUnderline);
      break;
    case u'S':
      if (C2 == u'U') {  // "</SUB>" and "</SUP>" both end either
        St.Sub = St.Sup = false;
      } else if (C2 == u'H') {
        St.Shadow = false;
      } else {
        St.Styles.Exclude(fsStrikeOut);
      }
      break;
    case u'R':
      // An "</R>" without an opening tag finds the stack empty and sets the text upright.
      St.Angle = Angles.empty() ? 0 : Angles.back();
      if (!Angles.empty()) Angles.pop_back();
      break;
    case u'Z':
      St.Hidden = false;
      break;
    case u'H':  // "</HI>" and "</HR>" both give back the colours HI found
      // Both start out as the base colours in the constructor, so an end tag without a HI before
      // it returns to those.
      St.Back = HiBack;
      St.Color = HiColor;
      break;
    case u'F':
      St.Face = Base.Face;
      St.Size = Base.Size;
      if (!P.Selected) {
        St.Color = Base.Color;
        St.Back = FontBack;
      }
      break;
    case u'P':
      Add(PieceKind::Break);
      St.ParaBack = clNone;
      break;
    default:
      break;
  }
}

}  // namespace MiniHtml

// Affects HI tags opened from now on; pieces already made hold copies of the earlier colours.
void SetHTMLHighlightColors(TColor BackColor, TColor TextColor) {
  MiniHtml::gHighlightBack = BackColor;
  MiniHtml::gHighlightText = TextColor;
}

// Does not check its digits, so the result can leave 0..255: "ff" gives 47 * 16 + 47 = 799, and a
// character below "0" counts as negative.
Integer HTMLHexPairToInt(const String& Text) {
  if (Text.size() < 2) return 0;
  auto v = [](Char c) { return c >= u'A' ? Integer(c - u'A' + 10) : Integer(c) - Integer(u'0'); };
  return v(Text[0]) * 16 + v(Text[1]);
}

TColor HTMLHexToColor(const String& Text, THexColorReading Reading) {
  if (Reading == THexColorReading::WholeValue) {
    if (Text.size() < 7) return 0;
    // Red goes into the low byte. The pairs are added unclamped, so "#00ff00" adds 799 * 256 =
    // 0x31F00, which reads as green 0x1F and blue 0x03.
    return HTMLHexPairToInt(Text.substr(1, 2)) + HTMLHexPairToInt(Text.substr(3, 2)) * 256 +
           HTMLHexPairToInt(Text.substr(5, 2)) * 65536;
  }
  auto pair = [&](size_t at) {
    // A channel needs both its digits: "#FFF" has only the first pair complete and reads as pure
    // red.
    Integer v = at + 2 <= Text.size() ? HTMLHexPairToInt(Text.substr(at, 2)) : 0;
    return std::clamp(v, 0, 255);  // a stray character never carries into the next channel
  };
  return TColor(pair(1) + pair(3) * 256 + pair(5) * 65536);
}

TColor HTMLColorFromName(const String& Name, THexColorReading Reading) {
  // Keys are in lower case to match the lowered name. Plain colours are written blue, green, red,
  // so clblue is 0xFF0000; entries with 0xFF in the top byte are system colours, and as unsigned
  // values they need the cast to TColor below.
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
  // The "#" text is passed on as it is, so a caller wanting lower-case digits accepted must
  // upper-case it first, as MarkupColor does.
  if (!Name.empty() && Name[0] == u'#') return HTMLHexToColor(Name, Reading);
  auto it = names.find(LowerCase(Name));
  return it == names.end() ? TColor(0) : TColor(it->second);
}

Integer HTMLStrToInt(const String& Text) {
  size_t i = 0;
  while (i < Text.size() && Text[i] == u' ') ++i;
  bool neg = false;
  // The sign comes before the base prefix, so "-$10" reads as -16.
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
    // v never exceeds INT32_MAX before the multiplication, so even with base 16 the product fits
    // 64 bits; longer numbers stay at INT32_MAX.
    v = std::min<int64_t>(v * base + d, INT32_MAX);  // no overflow on a long digit string
  }
  if (neg && i == Text.size()) v = -v;
  return Integer(v);
}

