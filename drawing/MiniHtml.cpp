#include "drawing/MiniHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "drawing/MarkupText.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ShellIcons.h"
#include "platform/ui/Themes.h"

namespace {

TColor gHighlightBack = clHighlight;
TColor gHighlightText = clHighlightText;

// Font sizes beyond this (points) are taken as this: a cell text must not ask for a glyph
// the size of a wall.
constexpr Integer kMaxFontSize = 400;
constexpr Integer kMinFontSize = 1;
// Pictures and controls larger than this (pixels) are taken as this.
constexpr Integer kMaxElement = 4096;
// Step of list indentation.
constexpr Integer kListStep = 12;

struct Style {
  String Face;
  Integer Size = 8;
  TFontStyles Styles;
  TColor Color = clBlack;
  TColor Back = clNone;
  TColor ParaBack = clNone;  // band of the paragraph (P BGCOLOR)
  bool Hidden = false;
  bool Sub = false, Sup = false;  // lowered or raised by a quarter of the text height
  bool Shadow = false;
  bool Error = false;             // red zig-zag under the text
  Integer Angle = 0;              // degrees, counter-clockwise
  Integer Anchor = 0;  // number of the anchor from 1, 0 outside anchors
};

enum class PieceKind { Word, Space, Break, SoftBreak, Rule, Image, Control, Bullet, Tab };

enum class ImageSource { None, List, Picture, Shell };

struct Piece {
  PieceKind Kind = PieceKind::Word;
  String Text;
  Style St;
  String Href, Title;
  Integer Align = -1;  // paragraph alignment in force: -1 default, 0 left, 1 right, 2 centre
  Integer Indent = 0;  // paragraph indent in force
  // Images.
  ImageSource Source = ImageSource::None;
  THTMLPicture* Pic = nullptr;
  THTMLPicture* AltPic = nullptr;  // shown while the point is over the image
  Integer ListIndex = -1;
  String ShellName;  // shell icons: the file type or icon number
  bool Large = false;
  bool Sized = false;  // WIDTH or HEIGHT given: drawn stretched
  Integer VAlign = 0;  // 0 on the baseline, 1 top, 2 middle
  Integer ElemW = 0, ElemH = 0;
  // Controls (CtrlH: the height they stand in), bullets (Level), tab stops (TabTo).
  String CtrlType, CtrlID, CtrlValue;
  Integer CtrlH = 0, CtrlHeightAttr = 0;
  Integer Level = 0;
  Integer TabTo = 0;
  // Layout.
  Integer Width = 0, Ascent = 0, Descent = 0, Shift = 0;
  Integer RotX = 0, RotY = 0;  // rotated text: offset of the reference point inside the box
  Integer Dir = 0;  // 1 left-to-right, 2 right-to-left, 0 neutral
  Integer X = 0;
};

struct Line {
  std::vector<size_t> Pieces;
  Integer Width = 0, Ascent = 0, Descent = 0, Align = -1, Indent = 0;
  TColor Band = clNone;
  bool Rule = false;
  bool Bullet = false;
};

struct Body {
  TColor Color = clNone;
  THTMLPicture* Background = nullptr;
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
  size_t p = Upper.find(Name);
  if (p == String::npos) return {};
  size_t q1 = Tag.find(u'"', p);
  if (q1 == String::npos) return {};
  size_t q2 = Tag.find(u'"', q1 + 1);
  if (q2 == String::npos) return {};
  return Tag.substr(q1 + 1, q2 - q1 - 1);
}

// A whole number, or false.
bool StrictInt(const String& S, Integer& V) {
  if (S.empty() || S.size() > 9) return false;
  size_t i = S[0] == u'-' || S[0] == u'+' ? 1 : 0;
  if (i == S.size()) return false;
  for (size_t k = i; k < S.size(); ++k)
    if (S[k] < u'0' || S[k] > u'9') return false;
  V = HTMLStrToInt(S);
  return true;
}

TColor MarkupColor(const String& Value) {
  String v = AsciiUpperStr(Value);
  return !v.empty() && v[0] == u'#' ? HTMLHexToColor(v) : HTMLColorFromName(v);
}

Integer CharDirection(Char C) {
  if ((C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF))
    return 2;
  if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= 0xC0 && C <= 0x24F && C != 0xD7 && C != 0xF7))
    return 1;
  return 0;
}

Integer WordDirection(const String& S) {
  for (Char c : S)
    if (Integer d = CharDirection(c)) return d;
  return 0;
}

void ApplyFont(TCanvas* C, const Style& S, const TFont* Base, bool Rotated = true) {
  TFont* f = C->Font();
  f->SetName(S.Face.empty() ? Base->Name() : S.Face);
  f->SetSize(S.Size);
  f->SetStyle(S.Styles);
  f->SetColor(S.Color);
  f->SetOrientation(Rotated ? S.Angle * 10 : 0);
}

// Looks a picture up: a name without ":" in the container, an address with "://" in the cache
// (loaded into it the first time). A picture that cannot be loaded counts as not found.
THTMLPicture* FindPicture(const THTMLDrawParams& P, const String& Src) {
  try {
    if (Src.find(u':') == String::npos) {
      return P.PictureContainer ? P.PictureContainer->FindPicture(Src) : nullptr;
    }
    if (Src.find(u"://") != String::npos && P.ImageCache) {
      THTMLPicture* pic = P.ImageCache->FindPicture(Src);
      if (!pic) {
        pic = P.ImageCache->AddPicture();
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

struct Parser {
  const THTMLDrawParams& P;
  const Style& Base;
  TColor StartBrush;
  Integer& AnchorCount;
  std::vector<Piece> Out;
  Body Bd;
  Style St;
  String Href, Title;
  Integer Align = -1, Indent = 0, ListLevel = 0;
  std::vector<Integer> Angles;

  Parser(const THTMLDrawParams& AP, const Style& ABase, TColor AStartBrush, Integer& AAnchors)
      : P(AP), Base(ABase), StartBrush(AStartBrush), AnchorCount(AAnchors), St(ABase) {}

  Piece& Add(PieceKind K) {
    Piece pc;
    pc.Kind = K;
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
  void AddText(const String& raw) {
    if (St.Hidden || raw.empty()) return;
    String s;
    std::vector<bool> marked;
    const size_t n = raw.size();
    for (size_t i = 0; i < n;) {
      const Char c = raw[i];
      if (c != u'&') {
        s += c;
        marked.push_back(false);
        ++i;
        continue;
      }
      if (i + 1 < n && raw[i + 1] == u'&') {
        s += u'&';
        marked.push_back(false);
        i += 2;
        continue;
      }
      size_t j = i + 1;
      while (j < n && j - i <= 10 &&
             ((raw[j] >= u'a' && raw[j] <= u'z') || (raw[j] >= u'A' && raw[j] <= u'Z') ||
              (raw[j] >= u'0' && raw[j] <= u'9') || raw[j] == u'#'))
        ++j;
      if (j < n && raw[j] == u';' && j > i + 1) {
        const String entity = raw.substr(i, j - i + 1);
        String decoded;
        if (entity == u"&nbsp;") decoded = String(1, Char(0xA0));
        else HTMLDecodeEntities(entity, decoded);
        if (decoded != entity) {
          s += decoded;
          marked.resize(s.size(), false);
          i = j + 1;
          continue;
        }
      }
      if (i + 1 < n) {
        s += raw[i + 1];
        marked.push_back(true);
      }
      i += 2;  // a lone "&" at the end shows nothing
    }
    size_t i = 0;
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

  void Image(const String& Tag, const String& Up) {
    // Sources keep their letter case: file systems here tell "A.png" from "a.png".
    const String src = Attribute(Tag, Up, u"SRC");
    const String srcUp = AsciiUpperStr(src);
    const String alt = Attribute(Tag, Up, u"ALT");
    Integer w = 0, h = 0;
    if (!StrictInt(Attribute(Tag, Up, u"WIDTH"), w)) w = 0;
    if (!StrictInt(Attribute(Tag, Up, u"HEIGHT"), h)) h = 0;
    w = std::clamp(w, 0, kMaxElement);
    h = std::clamp(h, 0, kMaxElement);
    Piece pc;
    pc.VAlign = Up.find(u"\"TOP") != String::npos ? 1 : Up.find(u"\"MIDDLE") != String::npos ? 2 : 0;
    if (srcUp.rfind(u"IDX:", 0) == 0) {
      Integer n = HTMLStrToInt(src.substr(4));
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
      HTMLDrawShellIcon(nullptr, 0, 0, size, 1.0, false, false, pc.Large, pc.ShellName);
      pc.ElemW = size.cx;
      pc.ElemH = size.cy;
    } else {
      THTMLPicture* pic = FindPicture(P, src);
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
    added.ElemW = std::clamp(pc.ElemW, 0, kMaxElement);
    added.ElemH = std::clamp(pc.ElemH, 0, kMaxElement);
  }

  void Control(const String& Tag) {
    String type, id, value, width, height, prop, maxLen;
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
    if (pc.CtrlHeightAttr > 25) pc.CtrlH = pc.CtrlHeightAttr - 2;
  }

  void Run() {
    const String& t = P.Text;
    size_t i = 0;
    while (i < t.size()) {
      size_t lt = t.find(u'<', i);
      size_t gt = lt == String::npos ? String::npos : t.find(u'>', lt);
      if (gt == String::npos) {  // no more tags: an unclosed "<" is text
        AddText(t.substr(i));
        break;
      }
      AddText(t.substr(i, lt - i));
      const String tag = t.substr(lt, gt - lt + 1);
      const String up = AsciiUpperStr(tag);
      i = gt + 1;
      const bool closing = up.size() >= 4 && up[1] == u'/';
      const Char c1 = up.size() > (closing ? 2u : 1u) ? up[closing ? 2 : 1] : 0;
      const Char c2 = up.size() > (closing ? 3u : 2u) ? up[closing ? 3 : 2] : 0;
      if (closing) Close(c1, c2);
      else Open(tag, up, c1, c2);
    }
  }

  void Open(const String& tag, const String& up, Char c1, Char c2) {
    switch (c1) {
      case u'A':
        St.Anchor = ++AnchorCount;
        Href = Attribute(tag, up, u"HREF");
        Title = Attribute(tag, up, u"TITLE");
        break;
      case u'B':
        if (c2 == u'>') {
          St.Styles.Include(fsBold);
        } else if (c2 == u'R') {
          Add(PieceKind::Break);
        } else if (c2 == u'L') {
          if (!P.BlinkPhase) St.Color = StartBrush;
        } else if (c2 == u'O') {
          String color = AsciiUpperStr(Attribute(tag, up, u"BGCOLOR"));
          if (!color.empty()) {
            // A "CL" name or a "#" value; both: hexadecimal.
            if (color.find(u'#') != String::npos) Bd.Color = HTMLHexToColor(color.substr(color.find(u'#')));
            else if (color.find(u"CL") != String::npos) Bd.Color = HTMLColorFromName(color);
          }
          String bg = Attribute(tag, up, u"BACKGROUND");
          if (!bg.empty()) Bd.Background = FindPicture(P, bg);
        }
        break;
      case u'C':
        Control(tag);
        break;
      case u'E':
        St.Error = true;
        break;
      case u'I':
        if (c2 == u'>') {
          St.Styles.Include(fsItalic);
        } else if (c2 == u'M') {
          Image(tag, up);
        } else if (c2 == u'N') {
          Integer n = 0;
          if (StrictInt(Attribute(tag, up, u"X"), n) && n > 0) Add(PieceKind::Tab).TabTo = std::min(n, kMaxElement);
        }
        break;
      case u'L':
        Add(PieceKind::Bullet).Level = std::max(ListLevel, 1);
        break;
      case u'U':
        if (c2 == u'>') {
          St.Styles.Include(fsUnderline);
        } else {
          ListLevel = std::min(ListLevel + 1, 50);
          Add(PieceKind::SoftBreak);
        }
        break;
      case u'S':
        if (c2 == u'>') St.Styles.Include(fsStrikeOut);
        else if (c2 == u'H') St.Shadow = true;
        else if (up.rfind(u"<SUB>", 0) == 0) St.Sub = true;
        else if (up.rfind(u"<SUP>", 0) == 0) St.Sup = true;
        break;
      case u'R': {
        // A nested rotation comes back to the outer angle at its end.
        Angles.push_back(St.Angle);
        Integer a = HTMLStrToInt(Attribute(tag, up, u"A"));
        St.Angle = ((a % 360) + 360) % 360;
        break;
      }
      case u'Z':
        St.Hidden = true;
        break;
      case u'H':
        if (c2 == u'I') {
          St.Back = gHighlightBack;
          St.Color = gHighlightText;
        } else if (c2 == u'R') {
          Add(PieceKind::Rule);
        }
        break;
      case u'P':
        if (c2 == u'>' || c2 == u' ') {
          String a = AsciiUpperStr(Attribute(tag, up, u"ALIGN"));
          if (a.find(u"RIGHT") != String::npos) Align = 1;
          if (a.find(u"LEFT") != String::npos) Align = 0;
          if (a.find(u"CENTER") != String::npos) Align = 2;
          if (up.find(u"INDENT") != String::npos)
            Indent = std::clamp(HTMLStrToInt(Attribute(tag, up, u"INDENT")), 0, kMaxElement);
          if (up.find(u"BGCOLOR") != String::npos) {
            String band = Attribute(tag, up, u"BGCOLOR");
            St.ParaBack = band.empty() ? clNone : MarkupColor(band);
          }
        }
        break;
      case u'F': {
        String face = Attribute(tag, up, u"FACE");
        if (!face.empty()) St.Face = face;
        String color = Attribute(tag, up, u" COLOR");
        if (!color.empty() && !P.Selected) St.Color = MarkupColor(color);
        String back = Attribute(tag, up, u"BGCOLOR");
        if (!back.empty() && !P.Selected) St.Back = MarkupColor(back);
        String size = Attribute(tag, up, u"SIZE");
        if (!size.empty()) {
          Integer n = HTMLStrToInt(size);
          static const Integer steps[] = {8, 10, 12, 14, 16};
          if (n >= 1 && n <= 5) n = steps[n - 1];
          St.Size = std::clamp(n, kMinFontSize, kMaxFontSize);
        }
        break;
      }
      default:
        break;
    }
  }

  void Close(Char c1, Char c2) {
    switch (c1) {
      case u'A':
        St.Anchor = 0;
        Href.clear();
        Title.clear();
        break;
      case u'B':
        if (c2 == u'>') St.Styles.Exclude(fsBold);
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
        if (c2 != u'>' && ListLevel > 0) --ListLevel;
        else St.Styles.Exclude(fsUnderline);
        break;
      case u'S':
        if (c2 == u'U') {  // "</SUB>" and "</SUP>" both end either
          St.Sub = St.Sup = false;
        } else if (c2 == u'H') {
          St.Shadow = false;
        } else {
          St.Styles.Exclude(fsStrikeOut);
        }
        break;
      case u'R':
        St.Angle = Angles.empty() ? 0 : Angles.back();
        if (!Angles.empty()) Angles.pop_back();
        break;
      case u'Z':
        St.Hidden = false;
        break;
      case u'H':
        St.Back = Base.Back;
        St.Color = Base.Color;
        break;
      case u'F':
        St.Face = Base.Face;
        St.Size = Base.Size;
        if (!P.Selected) {
          St.Color = Base.Color;
          St.Back = Base.Back;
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
};

// Places the pieces of a line: runs of the paragraph's direction go from the start edge, a run
// of the other direction keeps its own reading order inside.
void PlaceLine(std::vector<Piece>& Pieces, const Line& L, Integer Left, Integer Right, bool RightToLeft) {
  const Integer para = RightToLeft ? 2 : 1;
  // The indent keeps away from the start edge.
  if (RightToLeft) Right -= L.Indent;
  else Left += L.Indent;
  std::vector<size_t> idx = L.Pieces;
  // Neutral pieces between two pieces of the same direction take that direction.
  std::vector<Integer> dir(idx.size());
  for (size_t k = 0; k < idx.size(); ++k) dir[k] = Pieces[idx[k]].Dir;
  for (size_t k = 0; k < idx.size(); ++k) {
    if (dir[k]) continue;
    size_t e = k;
    while (e < idx.size() && !dir[e]) ++e;
    Integer before = k > 0 ? dir[k - 1] : para, after = e < idx.size() ? dir[e] : para;
    for (size_t m = k; m < e; ++m) dir[m] = before == after ? before : para;
    k = e - 1;
  }
  // Visual order: groups of equal direction, groups in paragraph order, reversed inside a
  // group whose direction differs from the paragraph's.
  std::vector<size_t> visual;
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

// The box of a text of W x H turned by Angle degrees counter-clockwise about its top-left
// corner: its size, and where that corner lies inside it.
void RotatedBox(Integer W, Integer H, Integer Angle, Integer& BoxW, Integer& BoxH, Integer& RefX, Integer& RefY) {
  const double a = Angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (auto [x, y] : {std::pair<double, double>{double(W), 0.0}, {0.0, double(H)}, {double(W), double(H)}}) {
    // Counter-clockwise on a y-down device.
    const double rx = x * c + y * s, ry = -x * s + y * c;
    minX = std::min(minX, rx);
    maxX = std::max(maxX, rx);
    minY = std::min(minY, ry);
    maxY = std::max(maxY, ry);
  }
  BoxW = Integer(std::lround(maxX - minX));
  BoxH = Integer(std::lround(maxY - minY));
  RefX = Integer(std::lround(-minX));
  RefY = Integer(std::lround(-minY));
}

TRect PieceBox(const Piece& Pc, const Line& L, Integer Y) {
  const Integer top = Y + L.Ascent - Pc.Ascent;
  return TRect(Pc.X, top, Pc.X + Pc.Width, top + Pc.Ascent + Pc.Descent);
}

// A form-like element: edit boxes, a combo box, check and radio boxes, a push button.
void DrawControl(TCanvas* C, const THTMLDrawParams& P, const Piece& Pc, Integer B, bool Themed, bool Hot,
                 bool RightToLeft) {
  const Integer x = Pc.X, W = Pc.Width, LH = Pc.CtrlH;
  const String& type = Pc.CtrlType;
  HDC dc = C->Handle();
  const TColor frame = Themed ? TColor(0xB99D7F) : TColor(0x808080);
  auto themed = [&](const Char* Class, Integer Part, Integer State, const TRect& R) {
    if (!Themed) return false;
    HTHEME th = OpenThemeData(P.ThemeWindow, Class);
    if (!th) return false;  // no theme data: drawn the classic way
    DrawThemeBackground(th, dc, Part, State, &R, nullptr);
    CloseThemeData(th);
    return true;
  };
  auto drawText = [&](const String& S, TRect R, UINT Flags) {
    C->Brush()->SetStyle(bsClear);
    // Right-to-left values read from the right edge of their box.
    if (RightToLeft && !(Flags & DT_CENTER)) {
      Flags |= DT_RIGHT | DT_RTLREADING;
      R.Right -= 3;
    }
    DrawTextEx(C->Handle(), S.c_str(), Integer(S.size()), &R, Flags | DT_NOPREFIX, nullptr);
  };
  if (type == u"EDIT" || type == u"PASSWORD" || type == u"MASK" || type == u"COMBO") {
    C->Pen()->SetColor(frame);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWhite);
    C->Rectangle(x, B - LH + 4, x + W, B + 2);
    String value = Pc.CtrlValue;
    if (type == u"PASSWORD") HTMLPasswordMask(Pc.CtrlValue, value);
    if (type == u"COMBO") {
      drawText(value, TRect(x + 4, B - LH + 4, x + W - 18, B), DT_SINGLELINE | DT_VCENTER);
      TRect btn(x + W - 18, B - LH + 5, x + W - 1, B + 1);
      if (!themed(u"combobox", CP_DROPDOWNBUTTON, Hot ? CBXS_HOT : CBXS_NORMAL, btn))
        DrawFrameControl(dc, &btn, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    } else {
      drawText(value, TRect(x + 2, B - LH + 4, x + W, B), DT_SINGLELINE | DT_VCENTER);
    }
  } else if (type == u"CHECK" || type == u"RADIO") {
    const bool checked = AsciiUpperStr(Pc.CtrlValue) == u"TRUE";
    C->Brush()->SetStyle(bsClear);
    if (type == u"CHECK") {
      TRect r(x + 2, B - 15, x + 15, B);
      if (!themed(u"button", BP_CHECKBOX, checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, r))
        DrawFrameControl(dc, &r, DFC_BUTTON, checked ? 0x4400 : 0x4000);
    } else {
      TRect r(x + 2, B - 14, x + 14, B);
      if (!themed(u"button", BP_RADIOBUTTON, checked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL, r))
        DrawFrameControl(dc, &r, DFC_BUTTON, checked ? 0x4404 : 0x4004);
    }
  } else if (type == u"BUTTON") {
    C->Brush()->SetStyle(bsClear);
    TRect r(x + 2, B - Pc.CtrlHeightAttr, x + W - 2, B);
    if (!themed(u"button", BP_PUSHBUTTON, P.ControlPressed ? PBS_PRESSED : Hot ? PBS_HOT : PBS_NORMAL, r))
      DrawFrameControl(dc, &r, DFC_BUTTON, Hot && P.ControlPressed ? 0x210 : 0x10);
    InflateRect(&r, -2, -2);
    drawText(Pc.CtrlValue, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  C->Brush()->SetStyle(bsClear);
}

// The red zig-zag of error text under X0..X1, about the line B.
void DrawErrorLine(TCanvas* C, Integer X0, Integer X1, Integer B) {
  const TColor pen = C->Pen()->Color();
  const Integer width = C->Pen()->Width();
  C->Pen()->SetColor(TColor(0x0000FF));
  C->Pen()->SetWidth(1);
  Integer x = X0 & ~1;
  Integer phase = x % 4 == 0 ? 2 : 0;
  C->MoveTo(x, B + phase - 1);
  while (x < X1) {
    phase = phase == 0 ? 2 : 0;
    C->LineTo(x + 2, B + phase - 1);
    x += 2;
  }
  C->Pen()->SetColor(pen);
  C->Pen()->SetWidth(width);
}

}  // namespace

void SetHTMLHighlightColors(TColor BackColor, TColor TextColor) {
  gHighlightBack = BackColor;
  gHighlightText = TextColor;
}

Integer HTMLHexPairToInt(const String& Text) {
  if (Text.size() < 2) return 0;
  auto v = [](Char c) { return c >= u'A' ? Integer(c - u'A' + 10) : Integer(c) - Integer(u'0'); };
  return v(Text[0]) * 16 + v(Text[1]);
}

TColor HTMLHexToColor(const String& Text) {
  auto pair = [&](size_t at) {
    Integer v = at + 2 <= Text.size() ? HTMLHexPairToInt(Text.substr(at, 2)) : 0;
    return std::clamp(v, 0, 255);  // a stray character never carries into the next channel
  };
  return TColor(pair(1) + pair(3) * 256 + pair(5) * 65536);
}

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
  if (neg && i == Text.size()) v = -v;
  return Integer(v);
}

UINT HTMLDrawTextFlags(UINT Flags, TBiDiMode BiDiMode) {
  if (!SysLocale.MiddleEast) return Flags;
  if (BiDiMode == bdRightToLeft) {
    if (Flags & DT_RIGHT) Flags &= ~DT_RIGHT;
    else if (!(Flags & DT_CENTER)) Flags |= DT_RIGHT;
  }
  if (BiDiMode != bdLeftToRight) Flags |= DT_RTLREADING;
  return Flags;
}

void HTMLDrawShellIcon(TCanvas* Canvas, Integer X, Integer Y, TSize& Size, double Scale, bool Printing, bool Draw,
                       bool Large, const String& Name) {
  // The icon by number, or by the file type of the name; markup never makes the disk be
  // searched for the name.
  SHFILEINFO info;
  Integer index = 0;
  if (!Name.empty() && !StrictInt(Name, index)) {
    SHGetFileInfo(Name, 0, &info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | (Large ? 0 : SHGFI_SMALLICON));
    index = info.iIcon;
  }
  auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(u"", 0, &info, SHGFI_SYSICONINDEX | (Large ? 0 : SHGFI_SMALLICON)));
  Size = TSize();
  if (!list) return;
  ImageList_GetIconSize(list, &Size.cx, &Size.cy);
  if (!Draw || !Canvas) return;
  if (!Printing) {
    ImageList_Draw(list, index, Canvas->Handle(), X, Y, ILD_TRANSPARENT);
    return;
  }
  TBitmap bmp(Size.cx, Size.cy);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect(0, 0, Size.cx, Size.cy));
  ImageList_Draw(list, index, bmp.Canvas()->Handle(), 0, 0, ILD_NORMAL);
  HTMLStretchBitmap(Canvas, TRect(X, Y, X + Integer(std::lround(Size.cx * Scale)), Y + Integer(std::lround(Size.cy * Scale))),
                    &bmp);
}

bool HTMLIsDirectory(const String& Path) { return !Path.empty() && DirectoryExists(Path); }

void HTMLStretchBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  HBITMAP h = Bitmap->Handle();
  Cardinal infoSize = 0, imageSize = 0;
  GetDIBSizes(h, infoSize, imageSize);
  if (!infoSize || !imageSize) return;
  std::vector<Byte> info(infoSize), bits(imageSize);
  if (!GetDIB(h, nullptr, info.data(), bits.data())) return;
  StretchDIBits(Canvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), 0, 0, Bitmap->Width(), Bitmap->Height(),
                bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
}

bool HTMLDrawCanvas(THTMLDrawParams& P) {
  P.HitHref.clear();
  P.PlainText.clear();
  P.FocusHref.clear();
  P.HitTitle.clear();
  P.ExtentX = P.ExtentY = P.AnchorCount = 0;
  P.HitIndex = -1;
  P.HitRect = TRect();
  P.ControlRect = TRect();
  if (!P.LocateControl) P.ControlID.clear();
  P.ControlValue.clear();
  P.ControlType.clear();
  TCanvas* C = P.Canvas;
  if (!C) return false;

  // The canvas's font, pen and brush are the starting style, and are given back as they were.
  std::unique_ptr<TFont> baseFont(new TFont());
  baseFont->Assign(C->Font());
  const TBrushStyle baseBrushStyle = C->Brush()->Style();
  const TColor baseBrushColor = C->Brush()->Color();
  const TColor basePenColor = C->Pen()->Color();
  const Integer basePenWidth = C->Pen()->Width();
  const Integer baseTextFlags = C->TextFlags();
  const bool themed = IsThemeActive() != 0;
  const bool draws = !P.MeasureOnly && !P.LocateControl;

  Style base;
  base.Face = baseFont->Name();
  base.Size = std::clamp(baseFont->Size(), kMinFontSize, kMaxFontSize);
  base.Styles = baseFont->Style();
  base.Color = baseFont->Color();
  Integer anchors = 0;
  Parser parser(P, base, baseBrushColor, anchors);
  parser.Run();
  std::vector<Piece>& pieces = parser.Out;
  P.AnchorCount = anchors;

  // Pictures keep their size in pixels at 96 per inch; the device may have more.
  const Integer dpiX = std::max(GetDeviceCaps(C->Handle(), LOGPIXELSX), 1);
  const Integer dpiY = std::max(GetDeviceCaps(C->Handle(), LOGPIXELSY), 1);

  // Measure every piece with its own font.
  for (Piece& pc : pieces) {
    ApplyFont(C, pc.St, baseFont.get(), false);
    TTextMetric tm;
    GetTextMetrics(C->Handle(), &tm);
    pc.Ascent = tm.tmAscent;
    pc.Descent = tm.tmDescent;
    switch (pc.Kind) {
      case PieceKind::Word:
      case PieceKind::Space:
        pc.Width = C->TextWidth(pc.Text);
        pc.Dir = pc.Kind == PieceKind::Word ? WordDirection(pc.Text) : 0;
        if (pc.St.Angle) {
          // A turned run takes the room of its turned box, standing on the baseline.
          Integer bw, bh;
          RotatedBox(pc.Width, tm.tmHeight, pc.St.Angle, bw, bh, pc.RotX, pc.RotY);
          pc.Width = bw;
          pc.Ascent = bh;
          pc.Descent = 0;
        } else {
          // A raised or lowered piece makes its line taller by the shift, so nothing overlaps
          // the lines around it.
          pc.Shift = pc.St.Sub || pc.St.Sup ? (pc.Ascent + pc.Descent) / 4 : 0;
          if (pc.St.Sup) pc.Ascent += pc.Shift;
          if (pc.St.Sub) pc.Descent += pc.Shift;
        }
        break;
      case PieceKind::Image: {
        pc.Width = MulDiv(pc.ElemW, dpiX, 96);
        const Integer h = MulDiv(pc.ElemH, dpiY, 96);
        pc.ElemH = h;
        const Integer textH = tm.tmAscent + tm.tmDescent;
        if (pc.VAlign == 1) {  // the text stands at the picture's top
          pc.Ascent = tm.tmAscent;
        } else if (pc.VAlign == 2) {  // the text is centred on the picture
          pc.Ascent = tm.tmAscent - textH / 2 + h / 2;
        } else {  // the picture stands on the baseline
          pc.Ascent = h;
        }
        pc.Ascent = std::min(pc.Ascent, h);
        pc.Descent = std::max(h - pc.Ascent, 0);
        break;
      }
      case PieceKind::Control:
        pc.Width = pc.ElemW;
        pc.Descent = std::min(tm.tmDescent, pc.CtrlH);
        pc.Ascent = pc.CtrlH - pc.Descent;
        break;
      case PieceKind::Bullet:
        pc.Width = pc.Level * kListStep;
        break;
      case PieceKind::Tab:
        pc.Ascent = pc.Descent = 0;
        break;
      default:
        break;
    }
  }

  // Break into lines.
  const Integer rectW = std::max(P.Rect.Right - P.Rect.Left, 0);
  std::vector<Line> lines(1);
  bool clipped = false;
  auto closeLine = [&](bool Rule) {
    Line& l = lines.back();
    while (!l.Pieces.empty() && pieces[l.Pieces.back()].Kind == PieceKind::Space) {
      l.Width -= pieces[l.Pieces.back()].Width;
      l.Pieces.pop_back();
    }
    l.Rule = Rule;
    lines.emplace_back();
  };
  auto lineStyle = [&](Line& l, const Piece& pc) {
    if (l.Pieces.empty()) {
      l.Indent = pc.Indent;
      l.Band = pc.St.ParaBack;
    }
    l.Align = pc.Align;  // the paragraph alignment in force when the line is laid out
  };
  for (size_t k = 0; k < pieces.size() && !clipped; ++k) {
    Piece& pc = pieces[k];
    Line& l = lines.back();
    const Integer avail = std::max(rectW - pc.Indent, 0);
    if (pc.Kind == PieceKind::Break || pc.Kind == PieceKind::Rule ||
        (pc.Kind == PieceKind::SoftBreak && !l.Pieces.empty())) {
      if (l.Pieces.empty()) {  // an empty line is as high as its font
        l.Ascent = std::max(l.Ascent, pc.Ascent);
        l.Descent = std::max(l.Descent, pc.Descent);
      }
      lineStyle(l, pc);
      closeLine(pc.Kind == PieceKind::Rule);
      continue;
    }
    if (pc.Kind == PieceKind::SoftBreak) continue;
    if (pc.Kind == PieceKind::Space && l.Pieces.empty() && P.WordWrap) continue;
    // A second list item in a line begins the next one.
    if (pc.Kind == PieceKind::Bullet && l.Bullet) closeLine(false);
    Line* cur = &lines.back();
    if (pc.Kind == PieceKind::Tab) {
      pc.Width = std::max(pc.TabTo - cur->Width, 0);
    }
    // A word joins the previous one when no space separates them (a tag split the word).
    const bool continues = pc.Kind == PieceKind::Word && !cur->Pieces.empty() &&
                           pieces[cur->Pieces.back()].Kind == PieceKind::Word;
    const bool element = pc.Kind == PieceKind::Image || pc.Kind == PieceKind::Control;
    const bool breakable = (pc.Kind == PieceKind::Word && !continues) || (element && avail > pc.Width);
    if (breakable && !cur->Pieces.empty() && cur->Width + pc.Width > avail) {
      if (P.WordWrap) {
        closeLine(false);
        cur = &lines.back();
      } else {
        clipped = true;  // one line only: the rest is cut off with an ellipsis below
        break;
      }
    }
    if (pc.Kind == PieceKind::Bullet) cur->Bullet = true;
    lineStyle(*cur, pc);
    cur->Pieces.push_back(k);
    cur->Width += pc.Width;
    cur->Ascent = std::max(cur->Ascent, pc.Ascent);
    cur->Descent = std::max(cur->Descent, pc.Descent);
  }
  if (!lines.back().Pieces.empty()) closeLine(false);
  lines.pop_back();
  if (!P.WordWrap && !lines.empty()) {
    // One line: an overflowing line is cut, and its last word ends in an ellipsis.
    Line& l = lines.front();
    if ((clipped || l.Width > rectW) && !l.Pieces.empty()) {
      ApplyFont(C, pieces[l.Pieces.back()].St, baseFont.get(), false);
      const Integer dots = C->TextWidth(u"...");
      while (!l.Pieces.empty() && l.Width + dots > rectW) {
        Piece& last = pieces[l.Pieces.back()];
        if (last.Text.size() <= 1 || last.Kind != PieceKind::Word || last.St.Angle) {
          l.Width -= last.Width;
          l.Pieces.pop_back();
          continue;
        }
        // The longest start of the word that leaves room for the dots, found by halving: a
        // long word is not measured once for every character it loses.
        ApplyFont(C, last.St, baseFont.get(), false);
        const Integer room = rectW - dots - (l.Width - last.Width);
        size_t lo = 0, hi = last.Text.size() - 1;
        while (lo < hi) {
          const size_t mid = (lo + hi + 1) / 2;
          if (C->TextWidth(last.Text.substr(0, mid)) <= room) lo = mid;
          else hi = mid - 1;
        }
        if (lo > 0 && last.Text[lo - 1] >= 0xD800 && last.Text[lo - 1] <= 0xDBFF) --lo;  // whole pairs only
        if (lo == 0) {
          l.Width -= last.Width;
          l.Pieces.pop_back();
          continue;
        }
        last.Text.resize(lo);
        const Integer w = C->TextWidth(last.Text);
        l.Width += w - last.Width;
        last.Width = w;
      }
      if (!l.Pieces.empty()) {
        Piece& last = pieces[l.Pieces.back()];
        if (last.Kind == PieceKind::Word && !last.St.Angle) {
          last.Text += u"...";
          l.Width += dots;
          last.Width += dots;
        }
      }
    }
    lines.resize(1);
  }

  // Sizes, placement, plain text and hit testing.
  const bool rtl = P.BiDiMode == bdRightToLeft;
  Integer y = P.Rect.Top;
  bool hit = false;
  size_t hitImage = SIZE_MAX;
  for (size_t li = 0; li < lines.size(); ++li) {
    Line& l = lines[li];
    if (l.Ascent + l.Descent == 0) {
      ApplyFont(C, base, baseFont.get(), false);
      TTextMetric tm;
      GetTextMetrics(C->Handle(), &tm);
      l.Ascent = tm.tmAscent;
      l.Descent = tm.tmDescent;
    }
    PlaceLine(pieces, l, P.Rect.Left, P.Rect.Right, rtl);
    P.ExtentX = std::max(P.ExtentX, l.Width);
    const Integer h = l.Ascent + l.Descent;
    for (size_t k : l.Pieces) {
      Piece& pc = pieces[k];
      if (pc.Kind == PieceKind::Word || pc.Kind == PieceKind::Space) P.PlainText += pc.Text;
      const TRect box = PieceBox(pc, l, y);
      const bool over = P.HitX >= box.Left && P.HitX < box.Right && P.HitY >= box.Top && P.HitY < box.Bottom;
      if (pc.Kind == PieceKind::Control) {
        if (over || (P.LocateControl && !P.ControlID.empty() && pc.CtrlID == P.ControlID)) {
          hit = true;
          P.HitHref = u"ctrl";
          P.ControlRect = box;
          P.ControlValue = pc.CtrlValue;
          P.ControlID = pc.CtrlID;
          P.ControlType = pc.CtrlType;
        }
        continue;
      }
      if (!pc.St.Anchor) continue;
      if (pc.St.Anchor - 1 == P.FocusIndex && P.FocusHref.empty()) P.FocusHref = pc.Href;
      const bool textHit = pc.Kind == PieceKind::Word && P.HitX >= pc.X && P.HitX < pc.X + pc.Width &&
                           P.HitY >= y && P.HitY < y + h;
      if (textHit || (pc.Kind == PieceKind::Image && over)) {
        hit = true;
        P.HitIndex = pc.St.Anchor;
        P.HitHref = pc.Href;
        P.HitTitle = pc.Title;
        P.HitRect = pc.Kind == PieceKind::Image ? box : TRect(pc.X, y, pc.X + pc.Width, y + h);
        if (pc.Kind == PieceKind::Image) hitImage = k;
      }
    }
    if (li + 1 < lines.size()) P.PlainText += Char(13);
    y += h;
  }
  P.ExtentY = y - P.Rect.Top;
  if (lines.empty()) {
    ApplyFont(C, base, baseFont.get(), false);
    P.ExtentY = C->TextHeight(u"gh");
  }

  if (draws) {
    // The body's colour and tiled picture under everything.
    if (parser.Bd.Color != clNone) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(parser.Bd.Color);
      C->FillRect(P.Rect);
    }
    THTMLPicture* tile = parser.Bd.Background;
    if (tile && !tile->Empty() && tile->Width() > 0 && tile->Height() > 0) {
      C->Refresh();
      const Integer saved = SaveDC(C->Handle());
      IntersectClipRect(C->Handle(), P.Rect.Left, P.Rect.Top, P.Rect.Right, P.Rect.Bottom);
      for (Integer ty = P.Rect.Top; ty < P.Rect.Bottom; ty += tile->Height())
        for (Integer tx = P.Rect.Left; tx < P.Rect.Right; tx += tile->Width()) C->Draw(tx, ty, tile);
      RestoreDC(C->Handle(), saved);
      C->Refresh();
    }
    y = P.Rect.Top;
    for (const Line& l : lines) {
      // Lines below the rectangle are not drawn.
      if (y >= P.Rect.Bottom) break;
      const Integer h = l.Ascent + l.Descent;
      if (l.Band != clNone) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(l.Band);
        C->FillRect(TRect(P.Rect.Left, y, P.Rect.Right, y + h));
      }
      TRect focus;
      bool haveFocus = false;
      for (size_t k : l.Pieces) {
        const Piece& pc = pieces[k];
        const TRect box = PieceBox(pc, l, y);
        if (pc.St.Anchor && pc.St.Anchor - 1 == P.FocusIndex) {
          TRect r(pc.X, y, pc.X + pc.Width, y + h);
          if (haveFocus) UnionRect(&focus, &focus, &r);
          else focus = r;
          haveFocus = true;
        }
        Style st = pc.St;
        if (st.Anchor && !P.Selected) {
          const bool hover = !P.HoverEnabled || P.HoverIndex == st.Anchor;
          if (hover) st.Styles.Include(fsUnderline);
          st.Color = hover && P.HoverTextColor != clNone ? P.HoverTextColor : P.LinkColor;
          if (hover && P.HoverBackColor != clNone) st.Back = P.HoverBackColor;
        }
        switch (pc.Kind) {
          case PieceKind::Image: {
            if (pc.Source == ImageSource::List) {
              if (P.Printing) {
                TBitmap bmp;
                if (P.Images->GetBitmap(pc.ListIndex, &bmp))
                  HTMLStretchBitmap(C, TRect(box.Left, box.Top, box.Left + Integer(std::lround(P.Images->Width() * P.ImageScale)),
                                             box.Top + Integer(std::lround(P.Images->Height() * P.ImageScale))),
                                    &bmp);
              } else {
                P.Images->Draw(C, box.Left, box.Top, pc.ListIndex, true);
              }
              break;
            }
            if (pc.Source == ImageSource::Shell) {
              TSize size;
              HTMLDrawShellIcon(C, box.Left, box.Top, size, P.ImageScale, P.Printing, true, pc.Large, pc.ShellName);
              break;
            }
            THTMLPicture* pic = k == hitImage && pc.AltPic && !pc.AltPic->Empty() ? pc.AltPic : pc.Pic;
            if (pc.Sized) {
              pic->SetStretch(true);
              C->StretchDraw(box, pic);
            } else if (pic->FrameCount() > 1) {
              // A frame of an animation: the animation's area first takes the background.
              C->Brush()->SetStyle(bsSolid);
              C->Brush()->SetColor(baseBrushColor);
              C->FillRect(TRect(box.Left, box.Top, box.Left + pic->MaxWidth(), box.Top + pic->MaxHeight()));
              C->Draw(box.Left + pic->FrameXPos(), box.Top + pic->FrameYPos(), pic);
            } else {
              C->Draw(box.Left, box.Top, pic);
            }
            break;
          }
          case PieceKind::Control: {
            const Integer B = y + h;
            const Integer elemH = pc.CtrlType == u"BUTTON" ? 24 : pc.CtrlH;
            const bool hot = P.HitX > pc.X - 2 && P.HitX < pc.X + pc.Width - 2 && P.HitY > B - elemH - 2 &&
                             P.HitY < B - 2;
            ApplyFont(C, base, baseFont.get(), false);
            DrawControl(C, P, pc, B, themed, hot, rtl);
            break;
          }
          case PieceKind::Bullet: {
            ApplyFont(C, st, baseFont.get(), false);
            C->Brush()->SetStyle(bsClear);
            const Integer cell = rtl ? pc.X : pc.X + (pc.Level - 1) * kListStep;
            const String mark = pc.Level % 2 ? String(1, Char(0x2022)) : String(u"o");
            C->SetTextFlags(baseTextFlags & ~Integer(ETO_RTLREADING));
            C->TextOut(cell + (kListStep - C->TextWidth(mark)) / 2, y + l.Ascent - pc.Ascent, mark);
            break;
          }
          case PieceKind::Word:
          case PieceKind::Space: {
            // A space leaves no ink unless a line runs through it: only its background shows.
            const bool ink = pc.Kind == PieceKind::Word || st.Styles.Contains(fsUnderline) ||
                             st.Styles.Contains(fsStrikeOut);
            if (!ink && st.Back == clNone) break;
            ApplyFont(C, st, baseFont.get());
            if (st.Back != clNone) {
              C->Brush()->SetStyle(bsSolid);
              C->Brush()->SetColor(st.Back);
              C->FillRect(st.Angle ? box : TRect(pc.X, y, pc.X + pc.Width, y + h));
            }
            C->Brush()->SetStyle(bsClear);
            C->SetTextFlags(pc.Dir == 2 || (pc.Dir == 0 && rtl) ? (baseTextFlags | ETO_RTLREADING)
                                                                 : (baseTextFlags & ~Integer(ETO_RTLREADING)));
            // A raised piece's ascent already holds its shift; a lowered one moves down by it.
            Integer tx = pc.X, ty = y + l.Ascent - pc.Ascent + (pc.St.Sub ? pc.Shift : 0);
            if (st.Angle) {
              tx = box.Left + pc.RotX;
              ty = box.Top + pc.RotY;
            }
            if (!ink) break;
            if (st.Shadow) {
              C->Font()->SetColor(P.ShadowColor);
              C->TextOut(tx + P.ShadowOffset, ty + P.ShadowOffset, pc.Text);
              C->Font()->SetColor(st.Color);
            }
            C->TextOut(tx, ty, pc.Text);
            if (st.Error && pc.Kind == PieceKind::Word) DrawErrorLine(C, pc.X, pc.X + pc.Width, y + h - 2);
            break;
          }
          default:
            break;
        }
      }
      if (haveFocus) {
        InflateRect(&focus, 1, 0);
        C->DrawFocusRect(focus);
      }
      if (l.Rule) {
        C->Pen()->SetColor(clBlack);
        C->Pen()->SetWidth(1);
        C->MoveTo(P.Rect.Left, y + h - 1);
        C->LineTo(P.Rect.Right, y + h - 1);
      }
      y += h;
    }
  }

  C->Font()->Assign(baseFont.get());
  C->Brush()->SetColor(baseBrushColor);
  C->Brush()->SetStyle(baseBrushStyle);
  C->Pen()->SetColor(basePenColor);
  C->Pen()->SetWidth(basePenWidth);
  C->SetTextFlags(baseTextFlags);
  return hit;
}
