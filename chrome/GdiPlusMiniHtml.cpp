/*
 * Lays out and draws a small HTML dialect through GDI+ line by line, and finds the anchor under a
 * point. HTMLDrawGDIP decodes the text, then runs a TLineRenderer over each line: first measuring,
 * which takes what fits from the front of the text, then, unless only sizes are wanted, drawing
 * just that piece at its aligned place. Both runs read tags with the same code and share the
 * call's TContext, while TState carries fonts, colours and open tags on to the next line. The
 * drawing run has to start from the state saved before measuring.
 */
#include "chrome/GdiPlusMiniHtml.h"

#include <algorithm>
#include <memory>

#include "drawing/MarkupText.h"
#include "drawing/MiniHtml.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"

namespace {

// "&amp;" decoded before layout stands in as this character until a chunk is drawn, so that
// what it produces ("&lt;" and the like) is never decoded a second time.
constexpr Char AmpMark = 0xE000;

// A font as plain values, so that it is copied along with the whole TState; MakeFont turns it into
// a real font whenever text is measured or drawn.
struct TFontState {
  String Name;
  Integer Size = 8;
  TColor Color = clBlack;
  Integer Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
};

std::unique_ptr<TFont> MakeFont(const TFontState& F) {
  auto f = std::make_unique<TFont>();
  f->SetName(F.Name);
  f->SetSize(F.Size);
  f->SetColor(F.Color);
  TFontStyles s;
  if (F.Style & 1) s = s + TFontStyles{fsBold};
  if (F.Style & 2) s = s + TFontStyles{fsItalic};
  if (F.Style & 4) s = s + TFontStyles{fsUnderline};
  if (F.Style & 8) s = s + TFontStyles{fsStrikeOut};
  f->SetStyle(s);
  return f;
}

// What the tags read so far have switched on. It outlives the line, so bold text or an anchor goes
// on after a wrap. The saved colours (HiColor, HiBk, HoverBk, SavedBk) are single slots, not a
// stack: a second opening tag overwrites what the first one saved.
struct TState {
  TFontState Font;
  TColor Bk = clNone;
  bool InAnchor = false;
  String Href;
  Integer Anchors = 0, Images = 0;
  bool Sub = false, Sup = false, Shad = false, Err = false, Hidden = false;
  Integer ListDepth = 0;
  TColor HiColor = clNone, HiBk = clNone, HoverBk = clNone, SavedBk = clNone;
  Integer Align = 0, Indent = 0, Offset = 0;
  Integer AnchorX = 0, AnchorTop = 0;
  bool AnchorOnThisLine = false;
};

// What one run over a line found out. SubExtra and SupExtra are added to the line's height, while
// ImgExtra only moves the band in which text hits count. Text holds the raw markup taken, tags
// included, because the drawing run parses it again.
struct TLine {
  Integer Width = 0, Height = 0, SubExtra = 0, SupExtra = 0, ImgExtra = 0;
  bool HitText = false, HitImage = false;
  String Text;
};

// The settings of one HTMLDrawGDIP call and pointers to its results. It is filled by position, so
// a field added or moved here needs the same change in that initialiser.
struct TContext {
  TGPGraphics* G;
  TFontState Base;
  TCustomImageList* Images;
  Integer HitX, HitY, FocusAnchor, HoverAnchor, ShadowOffset;
  bool Printing, Selected, BlinkOn, HoverEnabled, WordWrap;
  double ImageScale;
  TColor URLColor, HoverBackColor, HoverTextColor, ShadowColor;
  TGDIPPictureContainer* Container;
  String* HitHref;
  String* PlainText;
  String* FocusHref;
  Integer* XSize;
  Integer* AnchorCount;
  Integer* HitIndex;
  TRect* HitRect;
  TRect Layout;
  // Set when the point lies on anchor text, and cleared by CloseAnchor, since the hit rectangle's
  // right end is known only there, perhaps lines later.
  bool HitPending = false;
  TRect FocusRect;
};

Integer TextHeightOf(TContext& C, const TFontState& F, const String& S) {
  auto f = MakeFont(F);
  return C.G->TextHeight(S, f.get());
}

Integer TextWidthOf(TContext& C, const TFontState& F, const String& S) {
  auto f = MakeFont(F);
  // Far wider than a line, so that the room left does not limit the result; DT_CALCRECT puts the
  // measured size into r instead of drawing.
  TRect r(0, 0, 10000, 1000);
  C.G->DrawText(S, Integer(S.size()), r, f.get(), DT_CALCRECT, clNone);
  return r.Right - r.Left;
}

// Decodes what had to stay encoded until the text was split. An earlier "&lt;" would have been
// taken for a tag, and an earlier "&nbsp;" for a place to wrap. Each piece is decoded once:
// "&amp;lt;" arrives as the mark followed by "lt;" and comes out as the visible text "&lt;".
String DecodeChunk(String S) {
  String out;
  for (size_t i = 0; i < S.size();) {
    if (S[i] == u'&') {
      // Six characters are enough for the longest of the three names, "&nbsp;".
      const String rest = UpperCase(S.substr(i, 6));
      if (rest.rfind(u"&NBSP;", 0) == 0) {
        out += u' ';
        i += 6;
        continue;
      }
      if (rest.rfind(u"&LT;", 0) == 0) {
        out += u'<';
        i += 4;
        continue;
      }
      if (rest.rfind(u"&GT;", 0) == 0) {
        out += u'>';
        i += 4;
        continue;
      }
    }
    out += S[i] == AmpMark ? u'&' : S[i];
    ++i;
  }
  return out;
}

// The text between the double quote at Q1 and the next one, with its decoded "&amp;" as "&".
String QuotedValue(const String& Tag, size_t Q1) {
  if (Q1 == String::npos) return String();
  // Without a closing quote the value runs to the end of the tag's text.
  const size_t q2 = Tag.find(u'"', Q1 + 1);
  String v = Tag.substr(Q1 + 1, q2 == String::npos ? String::npos : q2 - Q1 - 1);
  std::replace(v.begin(), v.end(), AmpMark, u'&');
  return v;
}

// The value of an attribute: the text between the first pair of double quotes after its name.
String Attribute(const String& Tag, const String& UpperTag, const String& Name) {
  // The name is looked for in the upper-case copy, and its position is then used in the original,
  // so the value keeps its own case. Any match counts, even inside a longer name: "COLOR" is also
  // found in "BGCOLOR".
  const size_t at = UpperTag.find(Name);
  if (at == String::npos) return String();
  return QuotedValue(Tag, Tag.find(u'"', at));
}

// A picture of an IMG tag: from the image list ("IDX:n"), a shell icon ("SSYS:"/"LSYS:") or the
// picture container (a name), with the size it takes.
struct TInlineImage {
  // Both stay 0 when no picture is found, so such a tag takes no room in the line.
  Integer Width = 0, Height = 0;
  Integer Index = -1;  // in the image list
  TAdvGDIPPicture* Pic = nullptr;
  bool Shell = false, Large = false;
  String ShellPath;
};

// One line of the markup taken from the front of Text, measured (Draw false: sizes, plain text
// and hit test) or drawn in R. Stops after a line break, before what does not fit, or at the
// end of the text; what it took is in L.Text and no longer in Text.
class TLineRenderer {
 public:
  TLineRenderer(TContext& AC, TState& AS, String& AText, const TRect& AR, bool ADraw, TLine& AL)
      : C(AC), S(AS), Text(AText), R(AR), Draw(ADraw), L(AL), Gh(TextHeightOf(AC, AS.Font, u"gh")), PenX(AR.Left) {}

  void Run() {
    while (!Text.empty() && !Ended && !Full) {
      if (Text[0] != u'<') TakeText();
      else TakeTag();
    }
    L.Width = PenX - R.Left;
    if (L.Width > *C.XSize) *C.XSize = L.Width + 2;
    // An anchor still open here goes on in the next line, where its hit rectangle has to start at
    // the left edge and not at the old AnchorX.
    S.AnchorOnThisLine = false;
  }

 private:
  void TakeText();
  Integer MeasureChunk(const String& Shown);
  Integer DrawChunk(const String& Shown, size_t Len);
  void TakeTag();
  void Open(const String& Tag, const String& Up, Char C1, Char C2);
  void Close(const String& Up, Char C1, Char C2);
  void OpenAnchor(const String& Tag);
  void CloseAnchor();
  void OpenBody(const String& Tag, const String& Up);
  void OpenFont(const String& Tag);
  void OpenRule();
  void OpenTab(const String& Tag, const String& Up);
  void OpenImage(const String& Tag, const String& Up);
  TInlineImage FindImage(const String& Tag, const String& Up);
  void DrawImage(const TInlineImage& Img);
  void OpenListItem(const String& Tag, const String& Up);
  void DrawBullet(const String& Tag, const String& Up, TColor Bullet);

  TContext& C;
  TState& S;
  String& Text;
  const TRect& R;
  const bool Draw;
  TLine& L;
  // Text height of the font the line starts with. It stays the same through the run, whatever FONT
  // tags follow.
  const Integer Gh;
  // PenX is where the next piece is drawn, in the coordinates of the graphics; Width is how much
  // of the line is used, counted from its left edge, and decides what still fits.
  Integer PenX;
  Integer Width = 0;
  bool Ended = false;  // a line break was taken
  bool Full = false;   // the next piece does not fit: it starts the next line
};

// Text up to the next tag (with word wrap, up to and with the next space).
void TLineRenderer::TakeText() {
  const size_t lt = Text.find(u'<');
  size_t len = lt == String::npos ? Text.size() : lt;
  if (C.WordWrap) {
    const size_t sp = Text.find(u' ');
    if (sp != String::npos && (lt == String::npos || sp < lt)) len = sp + 1;
  }
  // The raw chunk is what goes into L.Text, while the decoded one is measured and drawn. Keeping
  // the decoded text would turn a "<" from "&lt;" into a tag in the drawing run.
  const String chunk = Text.substr(0, len);
  const String shown = DecodeChunk(chunk);
  if (shown.empty()) {
    Text.erase(0, len);
    return;
  }
  const Integer h = TextHeightOf(C, S.Font, shown);
  L.Height = std::max(L.Height, h);
  // Room for lowered or raised text, set once per line for text of one size: with h 16 the first
  // chunk sets 8, and the next one finds 8 not below 4 and leaves it. DrawChunk shifts the text by
  // half of this, here 4 pixels.
  if (S.Sub && L.SubExtra < h / 4) L.SubExtra = h / 2;
  if (S.Sup && L.SupExtra < h / 4) L.SupExtra = h / 2;
  if (!Draw) *C.PlainText += shown;
  // Hidden text is dropped without going into L.Text, so the drawing run never meets it.
  if (S.Hidden) {
    Text.erase(0, len);
    return;
  }
  const Integer cw = Draw ? DrawChunk(shown, len) : MeasureChunk(shown);
  PenX += cw;
  Width += cw;
  const Integer available = R.Width() - S.Indent;
  // Width already includes this chunk. With 100 available, a chunk of 20 after 90 does not fit,
  // but one of 120 counts as fitting: no line could hold it, and putting it off would never end.
  const bool fits = !(Width > available && cw < available);
  // A line breaks before a chunk only if what was taken last ends in a space. A word with a tag
  // inside, such as "un<b>do</b>", thus stays whole, and an empty line takes its first chunk in
  // any case.
  const bool gluedOn = L.Text.empty() || L.Text.back() != u' ';
  // Drawing draws the line the measuring took, all of it: its rectangle already starts at the
  // indent, so fitting again would lose the words at the line's end.
  if (fits || gluedOn || !C.WordWrap || Draw) {
    Text.erase(0, len);
    L.Text += chunk;
  } else {
    // It starts the next line: this one ends before it.
    Width -= cw;
    PenX -= cw;
    Full = true;
  }
}

// The chunk's width (a lone space takes none when measuring), and whether the point lies on it
// inside an anchor.
Integer TLineRenderer::MeasureChunk(const String& Shown) {
  const Integer cw = Shown == u" " ? 0 : TextWidthOf(C, S.Font, Shown);
  // Width still ends before this chunk: with Width 40 and cw 30, the offsets 40 to 69 from the
  // line's left edge are on it. HitText notes only this horizontal match; HTMLDrawGDIP checks the
  // height once the line's bottom is known.
  if (S.InAnchor && C.HitX - R.Left >= Width && C.HitX - R.Left < Width + cw) {
    L.HitText = true;
    if (C.HitY >= R.Top && C.HitY < R.Top + Gh) {
      *C.HitHref = S.Href;
      C.HitPending = true;
    }
  }
  return cw;
}

// Draws the chunk at the pen (its shadow first, a red zig-zag under error text) and gives its
// width.
Integer TLineRenderer::DrawChunk(const String& Shown, size_t Len) {
  const Integer cw = TextWidthOf(C, S.Font, Shown);
  Integer top = R.Top;
  if (S.Sup) top -= L.SupExtra / 2;
  if (S.Sub) top += L.SubExtra / 2;
  auto font = MakeFont(S.Font);
  if (S.Shad) {
    TFontState sh = S.Font;
    sh.Color = C.ShadowColor;
    auto sf = MakeFont(sh);
    TRect sr(PenX + C.ShadowOffset, top + C.ShadowOffset, R.Right + C.ShadowOffset, R.Bottom + C.ShadowOffset);
    C.G->DrawText(Shown, -1, sr, sf.get(), 0, S.Bk);
  }
  if (Shown != u" ") {
    String drawn = Shown;
    // An underline runs on under the gap to the next word of the same anchor.
    if ((S.Font.Style & 4) && !drawn.empty() && drawn.back() == u' ') {
      // Text still holds this chunk, because TakeText erases it only after drawing, so Len steps
      // over it. A space before the closing tag means that another word of the anchor follows. The
      // added "_" is not part of cw and so does not move the pen.
      const String rest = UpperCase(Text.substr(Len));
      const size_t sp = rest.find(u' '), close = rest.find(u"</A");
      if (sp != String::npos && close != String::npos && sp < close) drawn += u'_';
    }
    TRect tr(PenX, top, R.Right, R.Bottom);
    C.G->DrawText(drawn, -1, tr, font.get(), 0, S.Bk);
  }
  if (S.InAnchor && S.Anchors == C.FocusAnchor + 1) *C.FocusHref = S.Href;
  if (S.Err) {
    TGPPen red(ColorToOpaqueARGB(clRed), 1);
    bool up = false;
    // Starts on an even pixel and goes in steps of two, between 2 and 4 pixels above the bottom:
    // from PenX 7 the first stroke runs from x 6 to 8 and rises, the next runs from 8 to 10 and
    // falls.
    for (Integer x = (PenX / 2) * 2; x < PenX + cw; x += 2, up = !up) {
      const REAL y1 = REAL(R.Bottom - (up ? 4 : 2)), y2 = REAL(R.Bottom - (up ? 2 : 4));
      C.G->DrawLine(&red, REAL(x), y1, REAL(x + 2), y2);
    }
  }
  return cw;
}

// A tag: its effect, then it is taken into the line (unless it starts the next line).
void TLineRenderer::TakeTag() {
  // Too short for a tag, and the code below reads the characters at 1 and 2. Dropping the rest
  // also ends the loop in Run.
  if (Text.size() <= 2) {
    Text.clear();
    return;
  }
  const size_t gt = Text.find(u'>');
  const String tag = gt == String::npos ? Text : Text.substr(0, gt + 1);
  const String up = UpperCase(tag);
  // Tags are told apart by their first one or two letters: "</b>" gives B and ">", "<br>" gives B
  // and R. The slash is skipped, so Open and Close see the same letters for the same tag.
  const bool closing = Text[1] == u'/' && Text.size() > 3;
  const Char c1 = closing ? (up.size() > 2 ? up[2] : 0) : up[1];
  const Char c2 = closing ? (up.size() > 3 ? up[3] : 0) : (up.size() > 2 ? up[2] : 0);
  if (closing) Close(up, c1, c2);
  else Open(tag, up, c1, c2);
  // The tag stays at the front of Text and is read again as the start of the next line.
  if (Full) return;
  // A tag without ">" has had its effect, and the rest of the text goes with it. It is not added
  // to L.Text, so the drawing run does not see it.
  if (gt == String::npos) {
    Text.clear();
  } else {
    L.Text += Text.substr(0, gt + 1);
    Text.erase(0, gt + 1);
  }
}

void TLineRenderer::Open(const String& Tag, const String& Up, Char C1, Char C2) {
  switch (C1) {
    case u'A': OpenAnchor(Tag); break;
    case u'B':
      if (C2 == u'>') {
        S.Font.Style |= 1;
      } else if (C2 == u'L') {
        if (Draw && !C.BlinkOn) S.Font.Color = clWhite;  // the brush's original colour
      } else if (C2 == u'O') {
        OpenBody(Tag, Up);
      } else if (C2 == u'R') {
        // Ends the line only after TakeTag has taken the tag itself, so the next line starts
        // behind it.
        Ended = true;
        if (!Draw) *C.PlainText += u"\r";
      }
      break;
    case u'E': S.Err = true; break;
    case u'F': OpenFont(Tag); break;
    case u'H':
      if (C2 == u'I') {
        // Both are saved before they are replaced, for the closing tag to put back.
        S.HiColor = S.Font.Color, S.HiBk = S.Bk;
        S.Bk = TColor(0xFF00000D);
        S.Font.Color = TColor(0xFF00000E);
      } else if (C2 == u'R') {
        OpenRule();
      }
      break;
    case u'I':
      if (C2 == u'>') S.Font.Style |= 2;
      else if (C2 == u'N') OpenTab(Tag, Up);
      else if (C2 == u'M') OpenImage(Tag, Up);
      break;
    case u'L': OpenListItem(Tag, Up); break;
    case u'O':
      if (C2 == u'F') {
        const Integer n = HTMLStrToIntGDIP(Attribute(Tag, Up, u"X"));
        PenX = n;
        Width = n;
        S.Offset = n;
      }
      break;
    case u'P': {
      // An unknown or absent value leaves the alignment as it was. Alignment and indent also stay
      // in force after the closing tag, until another P changes them.
      const String align = UpperCase(Attribute(Tag, Up, u"ALIGN"));
      if (align == u"RIGHT") S.Align = 1;
      else if (align == u"LEFT") S.Align = 0;
      else if (align == u"CENTER") S.Align = 2;
      const String indent = Attribute(Tag, Up, u"INDENT");
      if (!indent.empty()) S.Indent = HTMLStrToIntGDIP(indent);
      break;
    }
    case u'S':
      if (Up.rfind(u"<SUB>", 0) == 0) S.Sub = true;
      else if (Up.rfind(u"<SUP>", 0) == 0) S.Sup = true;
      else if (C2 == u'H') S.Shad = true;
      else if (C2 == u'>') S.Font.Style |= 8;
      break;
    case u'U':
      if (C2 == u'>') {
        S.Font.Style |= 4;
      } else {
        // A list tag ends the line it stands in, and each nested list adds one depth, from which
        // OpenListItem works out the indent.
        ++S.ListDepth;
        Ended = true;
      }
      break;
    case u'Z': S.Hidden = true; break;
    default: break;
  }
}

void TLineRenderer::Close(const String& Up, Char C1, Char C2) {
  switch (C1) {
    case u'A': CloseAnchor(); break;
    case u'B':
      if (C2 == u'>') S.Font.Style &= ~1;
      else S.Font.Color = C.Base.Color;
      break;
    case u'E': S.Err = false; break;
    case u'F':
      // Goes back to the font the call was given, not to that of an enclosing FONT tag.
      S.Font.Name = C.Base.Name;
      S.Font.Size = C.Base.Size;
      if (Draw && !C.Selected) {
        S.Font.Color = C.Base.Color;
        S.Bk = S.SavedBk;
      }
      break;
    case u'H':
      S.Font.Color = S.HiColor == clNone ? C.Base.Color : S.HiColor;
      S.Bk = S.HiBk;
      break;
    case u'I': S.Font.Style &= ~2; break;
    case u'L': Ended = true; break;
    case u'O': S.Offset = 0; break;
    case u'P':
      Ended = true;
      S.Bk = clNone;
      break;
    case u'S':
      // Either closing tag, SUB or SUP, ends both.
      if (C2 == u'U') S.Sub = S.Sup = false;
      else if (C2 == u'H') S.Shad = false;
      else S.Font.Style &= ~8;
      break;
    case u'U':
      if (Up.rfind(u"</U>", 0) == 0) S.Font.Style &= ~4;
      else if (S.ListDepth >= 1) --S.ListDepth;
      else S.Font.Style &= ~4;
      break;
    case u'Z': S.Hidden = false; break;
    default: break;
  }
}

// An anchor: its address (the first quoted value), the hover and link looks when drawing, and
// where it starts for its hit rectangle and focus rectangle.
void TLineRenderer::OpenAnchor(const String& Tag) {
  // Anchors are numbered from 1 in the order of the text; HoverAnchor and HitIndex use the same
  // numbers.
  ++S.Anchors;
  if (S.Anchors == C.FocusAnchor) C.FocusRect = TRect(PenX, R.Top, PenX, R.Bottom);
  // With hovering off every anchor gets the link look, with it on only the one hovered. Just the
  // drawing run does this, so the underline and colours do not come into the measuring.
  if (Draw && (!C.HoverEnabled || S.Anchors == C.HoverAnchor)) {
    S.Font.Style |= 4;
    if (C.HoverBackColor != clNone) S.HoverBk = S.Bk, S.Bk = C.HoverBackColor;
    if (C.HoverTextColor != clNone) S.Font.Color = C.HoverTextColor;
  }
  // Comes after the hover colour and would overwrite it, so the hovered anchor is left out when it
  // has a colour of its own.
  if (Draw && !C.Selected && !(S.Anchors == C.HoverAnchor && C.HoverTextColor != clNone && C.HoverEnabled))
    S.Font.Color = C.URLColor;
  S.InAnchor = true;
  S.Href = QuotedValue(Tag, Tag.find(u'"'));
  S.AnchorX = Width;
  S.AnchorTop = R.Top;
  S.AnchorOnThisLine = true;
}

void TLineRenderer::CloseAnchor() {
  if (Draw && (!C.HoverEnabled || S.Anchors == C.HoverAnchor)) {
    S.Font.Style &= ~4;
    if (C.HoverBackColor != clNone) S.Bk = S.HoverBk;
    if (C.HoverTextColor != clNone) S.Font.Color = C.HoverTextColor;
  }
  // Text after the anchor takes the colour of the call's font, even inside a coloured FONT.
  if (Draw && !C.Selected) S.Font.Color = C.Base.Color;
  S.InAnchor = false;
  if (C.HitPending) {
    *C.HitRect = TRect(S.AnchorOnThisLine ? R.Left + S.AnchorX : R.Left, S.AnchorTop, R.Left + Width, R.Bottom);
    *C.HitIndex = S.Anchors;
    C.HitPending = false;
  }
  if (S.Anchors == C.FocusAnchor) C.FocusRect.Right = PenX;
}

// BODY: a background colour behind the text that follows (none with a gradient's BGCOLORTO).
void TLineRenderer::OpenBody(const String& Tag, const String& Up) {
  // Backgrounds do not change sizes, so measuring can skip them, and selected text keeps the
  // colours it was given.
  if (!Draw || C.Selected) return;
  const String to = Attribute(Tag, Up, u"BGCOLORTO");
  if (!to.empty()) {
    S.Bk = clNone;
    return;
  }
  const String bg = Attribute(Tag, Up, u"BGCOLOR");
  if (!bg.empty()) S.SavedBk = S.Bk, S.Bk = HTMLColorFromNameGDIP(bg);
}

void TLineRenderer::OpenFont(const String& Tag) {
  // Cuts off "<FONT" but keeps the space after it, which the search for " COLOR" relies on.
  const String attrs = Tag.size() > 5 ? Tag.substr(5) : String();
  const String uattrs = UpperCase(attrs);
  const String face = Attribute(attrs, uattrs, u"FACE");
  if (!face.empty()) S.Font.Name = face;
  // The leading space keeps this from matching the end of BGCOLOR.
  const String color = Attribute(attrs, uattrs, u" COLOR");
  if (!color.empty() && !C.Selected) S.Font.Color = HTMLColorFromNameGDIP(color);
  const String bg = Attribute(attrs, uattrs, u"BGCOLOR");
  if (!bg.empty() && Draw && !C.Selected) S.SavedBk = S.Bk, S.Bk = HTMLColorFromNameGDIP(bg);
  const String size = Attribute(attrs, uattrs, u"SIZE");
  if (!size.empty()) {
    const Integer n = HTMLStrToIntGDIP(size);
    static const Integer sizes[] = {8, 10, 12, 14, 16};
    // 1 to 5 are steps and other numbers are sizes as they stand: "3" gives 12, "9" gives 9.
    S.Font.Size = n >= 1 && n <= 5 ? sizes[n - 1] : n;
  }
}

// HR: a line across the whole layout under this one, which it ends.
void TLineRenderer::OpenRule() {
  Ended = true;
  // Only the drawing run has the line's real bottom in R; when measuring, R reaches down to the
  // end of the layout.
  if (!Draw) return;
  TGPPen black(0xFF000000, 1);
  C.G->DrawLine(&black, REAL(C.Layout.Left), REAL(R.Bottom + 1), REAL(C.Layout.Right), REAL(R.Bottom + 1));
}

// IND: the pen moves on to X from the layout's left edge (never back).
void TLineRenderer::OpenTab(const String& Tag, const String& Up) {
  const Integer n = HTMLStrToIntGDIP(Attribute(Tag, Up, u"X"));
  // With 40 pixels used, X="100" moves on to 100, while X="30" does nothing, so text already
  // placed is not drawn over.
  if (n > Width) {
    Width = n;
    PenX = C.Layout.Left + n;
  }
}

TInlineImage TLineRenderer::FindImage(const String& Tag, const String& Up) {
  TInlineImage img;
  const String src = Attribute(Tag, Up, u"SRC");
  const String usrc = UpperCase(src);
  const Integer w = HTMLStrToIntGDIP(Attribute(Tag, Up, u"WIDTH")), h = HTMLStrToIntGDIP(Attribute(Tag, Up, u"HEIGHT"));
  if (usrc.rfind(u"IDX:", 0) == 0) {
    img.Index = HTMLStrToIntGDIP(src.substr(4));
    // An index outside the list becomes -1: DrawImage then skips it, and its size stays 0.
    if (C.Images && img.Index >= 0 && img.Index < C.Images->Count()) {
      img.Width = C.Images->Width();
      img.Height = C.Images->Height();
    } else {
      img.Index = -1;
    }
  } else if (usrc.rfind(u"SSYS:", 0) == 0 || usrc.rfind(u"LSYS:", 0) == 0) {
    img.Shell = true;
    img.Large = usrc[0] == u'L';
    img.ShellPath = src.substr(5);
    TSize size;
    // Without a canvas, and with drawing off, this call only fills in the size.
    HTMLDrawShellIcon(nullptr, 0, 0, size, 1.0, false, false, img.Large, img.ShellPath);
    img.Width = size.cx, img.Height = size.cy;
  } else if (src.find(u':') == String::npos && C.Container) {
    img.Pic = C.Container->FindPicture(src);
    if (img.Pic && !img.Pic->Empty()) {
      img.Pic->GetImageSizes();
      // WIDTH and HEIGHT count only together and when both are at least 1; with just one of them
      // the picture keeps its own size. Images from the list and shell icons ignore both.
      img.Width = w >= 1 && h >= 1 ? w : img.Pic->Width();
      img.Height = w >= 1 && h >= 1 ? h : img.Pic->Height();
    } else {
      img.Pic = nullptr;
    }
  }
  return img;
}

void TLineRenderer::DrawImage(const TInlineImage& Img) {
  // When printing, a picture from the image list keeps its room in the line but is not drawn.
  if (Img.Index >= 0 && !C.Printing) {
    TGraphicsCanvas dc(C.G);
    if (dc.Canvas()) C.Images->Draw(dc.Canvas(), PenX, R.Top, Img.Index);
  } else if (Img.Pic) {
    Img.Pic->GDIPDraw(C.G, TRect(PenX, R.Top, PenX + Img.Width, R.Top + Img.Height));
  } else if (Img.Shell) {
    TGraphicsCanvas dc(C.G);
    TSize size;
    if (dc.Canvas())
      HTMLDrawShellIcon(dc.Canvas(), PenX, R.Top, size, C.ImageScale, C.Printing, true, Img.Large, Img.ShellPath);
  }
}

// IMG: the picture at the pen (unless it does not fit in what is left of the line), hit inside an
// anchor, the line as high as it (TOP and MIDDLE raise the text, WRAP keeps the line's height).
void TLineRenderer::OpenImage(const String& Tag, const String& Up) {
  ++S.Images;
  const TInlineImage img = FindImage(Tag, Up);
  const Integer available = R.Width() - S.Indent;
  // Only measuring may put a picture off, since drawing has to take the whole line. One as wide as
  // the line or wider is placed anyway, and one at the start of a line always is, so the layout
  // keeps moving on.
  if (!Draw && img.Width < available && Width + img.Width > available) {
    Full = true;
    return;
  }
  if (Draw) DrawImage(img);
  if (S.InAnchor && C.HitX - R.Left > Width && C.HitX - R.Left < Width + img.Width && C.HitY > R.Top &&
      C.HitY < R.Top + img.Height) {
    L.HitImage = true;
    *C.HitHref = S.Href;
  }
  Width += img.Width;
  PenX += img.Width;
  L.Height = std::max(L.Height, img.Height);
  if (Up.find(u"\"TOP") != String::npos) L.ImgExtra = L.Height - Gh;
  else if (Up.find(u"\"MIDDLE") != String::npos) L.ImgExtra = (L.Height - Gh) / 2;
  // The line is then no higher than its text, so the picture reaches down beside the lines that
  // follow.
  if (Up.find(u"WRAP") != String::npos) L.Height = Gh, L.ImgExtra = 0;
}

// LI: a second item in a line starts the next one; the pen moves to the list depth's indent,
// where the bullet is drawn (COLOR, TYPE square, circle or a container picture NAME).
void TLineRenderer::OpenListItem(const String& Tag, const String& Up) {
  // L.Text holds the tags already taken but not this one, so the first item of a line passes.
  if (L.Text.find(u"<LI") != String::npos || UpperCase(L.Text).find(u"<LI") != String::npos) {
    Full = true;
    return;
  }
  TColor bullet = clNone;
  const String color = Attribute(Tag, Up, u"COLOR");
  if (!color.empty()) bullet = HTMLColorFromNameGDIP(color);
  Width += S.ListDepth * 12;
  // At depth 2 the bullet stands 12 pixels from the line's left edge, and the text starts at 24.
  PenX = R.Left + S.ListDepth * 12 - 12;
  if (Draw && !S.Hidden) DrawBullet(Tag, Up, bullet);
  PenX += 12;
}

void TLineRenderer::DrawBullet(const String& Tag, const String& Up, TColor Bullet) {
  const String type = UpperCase(Attribute(Tag, Up, u"TYPE"));
  const ARGB argb = ColorToOpaqueARGB(Bullet == clNone ? S.Font.Color : Bullet);
  if (type == u"SQUARE") {
    TGPSolidBrush b(argb);
    C.G->FillRectangle(&b, REAL(PenX), REAL(R.Top + 2), 8, 8);
  } else if (type == u"CIRCLE") {
    TGPSolidBrush b(argb);
    C.G->FillEllipse(&b, REAL(PenX), REAL(R.Top + 2), REAL(8), REAL(8));
  } else if (type == u"IMAGE") {
    TAdvGDIPPicture* p = C.Container ? C.Container->FindPicture(Attribute(Tag, Up, u"NAME")) : nullptr;
    if (p && !p->Empty()) {
      p->GetImageSizes();
      p->GDIPDraw(C.G, TRect(PenX, R.Top + 2, PenX + p->Width(), R.Top + 2 + p->Height()));
      if (p->Width() > 12) PenX += p->Width() - 12;
    }
  } else {
    // Works on a copy, so the item's text keeps its own font and colour.
    TFontState f = S.Font;
    f.Name = u"Symbol";
    if (Bullet != clNone) f.Color = Bullet;
    auto font = MakeFont(f);
    TRect br(PenX, R.Top, R.Right, R.Bottom);
    C.G->DrawText(S.ListDepth % 2 ? u"\u00B7" : u"o", 1, br, font.get(), 0, clNone);
  }
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------

// The colour readers are the markup engine's, with this engine's reading of "#" values.
TColor HTMLColorFromNameGDIP(const String& Name) {
  return HTMLColorFromName(UpperCase(Name), THexColorReading::WholeValue);
}

Integer HTMLHexPairToIntGDIP(const String& S) { return HTMLHexPairToInt(S); }

TColor HTMLHexToColorGDIP(const String& S) { return HTMLHexToColor(UpperCase(S), THexColorReading::WholeValue); }

// An empty search text counts as found at position 1, without asking the shared helper.
Integer HTMLPosNoCaseGDIP(const String& Sub, const String& S) { return Sub.empty() ? 1 : HTMLPosNoCase(Sub, S); }

Integer HTMLPosVarGDIP(const String& Sub, const String& S, Integer& Position) {
  Position = Pos(Sub, S);
  return Position;
}

// Reads the number at the front and ignores what follows: "12px" gives 12, "$1F" and "0x1F" give
// 31, "-$10" gives -16. Text that does not start with a number gives 0, so an absent attribute
// reads as 0.
Integer HTMLStrToIntGDIP(const String& S) {
  size_t i = 0;
  while (i < S.size() && S[i] == u' ') ++i;
  bool neg = false;
  if (i < S.size() && (S[i] == u'+' || S[i] == u'-')) neg = S[i++] == u'-';
  Integer base = 10;
  if (i < S.size() && S[i] == u'$') base = 16, ++i;
  else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) base = 16, i += 2;
  Int64 v = 0;
  for (; i < S.size(); ++i) {
    Integer d;
    const Char c = S[i];
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else break;
    v = v * base + d;
    if (v > 0x7FFFFFFF) break;
  }
  return Integer(neg ? -v : v);
}

bool HTMLReplaceNoCaseGDIP(const String& Old, const String& New, String& S) { return HTMLReplaceNoCase(Old, New, S); }

// Takes the brackets off the first "<#...>" and keeps the content with its "#": "a<#b>c" becomes
// "a#bc". Later markers stay as they are.
String HTMLStripMarkersGDIP(const String& S) {
  const size_t m = S.find(u"<#");
  if (m == String::npos) return S;
  String out = S;
  out.erase(m, 1);
  const size_t gt = out.find(u'>', m);
  if (gt != String::npos) out.erase(gt, 1);
  return out;
}

String HTMLLineBreaksToBRGDIP(const String& S) {
  String out;
  HTMLLineBreaksToBR(S, true, out);
  return out;
}

// Runs over the whole text before any tag is read. "&lt;", "&gt;" and "&nbsp;" are left alone for
// DecodeChunk, and so is any other name not in the table.
String HTMLDecodeEntitiesGDIP(const String& S) {
  static const struct {
    const char16_t* Name;
    Char Value;
  } entities[] = {{u"&AMP;", AmpMark}, {u"&QUOT;", u'"'}, {u"&SECT;", u'\u00A7'}, {u"&PERMIL;", u'\u2030'},
                  {u"&REG;", u'\u00AE'}, {u"&COPY;", u'\u00A9'}, {u"&PARA;", u'\u00B6'}, {u"&TRADE;", u'\u2122'},
                  {u"&EURO;", u'\u20AC'}};
  String out;
  for (size_t i = 0; i < S.size();) {
    bool done = false;
    if (S[i] == u'&') {
      // Eight characters cover the longest name in the table, "&PERMIL;".
      const String ahead = UpperCase(S.substr(i, 8));
      for (const auto& e : entities) {
        const String name(e.Name);
        if (ahead.rfind(name, 0) == 0) {
          out += e.Value;
          i += name.size();
          done = true;
          break;
        }
      }
    }
    if (!done) out += S[i++];
  }
  return out;
}

// ---- The renderer -------------------------------------------------------------------------

bool HTMLDrawGDIP(TGPGraphics* Graphics, TFont* Font, const String& Text, const TRect& Rect, TCustomImageList* Images,
                  Integer HitX, Integer HitY, Integer FocusAnchor, Integer HoverAnchor, Integer ShadowOffset,
                  bool CheckOnly, bool MeasureOnly, bool Printing, bool Selected, bool BlinkOn, bool HoverEnabled,
                  bool WordWrap, double ImageScale, TColor URLColor, TColor HoverBackColor, TColor HoverTextColor,
                  TColor ShadowColor, String& HitHref, String& PlainText, String& FocusHref, Integer& XSize,
                  Integer& YSize, Integer& AnchorCount, Integer& HitIndex, TRect& HitRect, void*,
                  TGDIPPictureContainer* PictureContainer, Integer LineSpacing) {
  // Results are reset before the null check, so a call without graphics or font reports nothing
  // found. HitRect is not reset: it is valid only when HitIndex is no longer -1.
  XSize = YSize = AnchorCount = 0;
  HitIndex = -1;
  PlainText.clear();
  HitHref.clear();
  if (!Graphics || !Font) return false;
  MeasureOnly = MeasureOnly || CheckOnly;
  TContext C{Graphics, {}, Images, HitX, HitY, FocusAnchor, HoverAnchor, ShadowOffset, Printing, Selected, BlinkOn,
             HoverEnabled, WordWrap, ImageScale, URLColor, HoverBackColor, HoverTextColor, ShadowColor, PictureContainer,
             &HitHref, &PlainText, &FocusHref, &XSize, &AnchorCount, &HitIndex, &HitRect, Rect, false, TRect()};
  C.Base.Name = Font->Name();
  C.Base.Size = Font->Size();
  C.Base.Color = Font->Color();
  const TFontStyles fs = Font->Style();
  C.Base.Style = (fs.Contains(fsBold) ? 1 : 0) | (fs.Contains(fsItalic) ? 2 : 0) | (fs.Contains(fsUnderline) ? 4 : 0) |
                 (fs.Contains(fsStrikeOut) ? 8 : 0);
  String text = Text.find(u'&') != String::npos ? HTMLDecodeEntitiesGDIP(Text) : Text;
  text = HTMLLineBreaksToBRGDIP(HTMLStripMarkersGDIP(text));

  TState state;
  state.Font = C.Base;
  bool result = false;
  TRect line(Rect.Left + 1, Rect.Top, Rect.Right, Rect.Bottom);
  while (!text.empty()) {
    // The measuring run changes state as it reads the tags; the drawing run needs the state from
    // before, or this line's tags would take effect twice.
    const TState before = state;
    const Integer h0 = TextHeightOf(C, state.Font, u"gh");
    TLine L;
    L.Height = h0;
    String rest = text;
    TLineRenderer(C, state, rest, line, false, L).Run();
    if (L.Text.empty() && rest.size() == text.size()) {
      // Nothing could be taken (cannot happen with sound markup): stop rather than loop.
      break;
    }
    Integer height = L.Height;
    // Spacing goes between lines only, so the last one gets none.
    if (!rest.empty()) height += LineSpacing;
    Integer left = line.Left;
    // Uses the alignment after measuring, so a P tag already applies to the line it stands in.
    // Centred, with the line from 1 to 101 and 40 used, left becomes 1 + 60 / 2 = 31.
    if (state.Align == 1 && left < line.Right - L.Width) left = line.Right - L.Width;
    else if (state.Align == 2 && line.Right - (left + L.Width) > 0) left += (line.Right - (left + L.Width)) / 2;
    left += state.Indent;
    const Integer bottom = line.Top + height + L.SubExtra + L.SupExtra;
    if (!MeasureOnly) {
      TState drawState = before;
      const String lineText = L.Text;
      String drawText = lineText;
      TLine D;
      // The measured heights go in first, so the first raised or lowered chunk is already shifted
      // by the line's final amount.
      D.Height = L.Height;
      D.SubExtra = L.SubExtra;
      D.SupExtra = L.SupExtra;
      TRect placed(left + before.Offset, line.Top, line.Right, bottom);
      TLineRenderer(C, drawState, drawText, placed, true, D).Run();
      // With bottom 30, h0 13 and no ImgExtra, text hits count from 18 to 29. Picture hits come
      // from the drawing run, which knows the line's aligned place.
      if ((L.HitText && HitY > bottom - L.ImgExtra - h0 && HitY < bottom - L.ImgExtra) || D.HitImage) result = true;
      // The next line starts from the state the drawing left (colours are restored there).
      drawState.Anchors = state.Anchors;
      state = drawState;
    } else if (L.HitImage) {
      result = true;
    }
    text = rest;
    line.Top += height + L.SubExtra + L.SupExtra;
    YSize += height + L.SubExtra + L.SupExtra;
    // Drawing stops when another line of this height would pass the bottom: with Bottom 100 and h0
    // 13, once line.Top is above 87. Measuring goes on to the end of the text, so YSize and
    // AnchorCount cover all of it only then.
    if (!MeasureOnly && Rect.Bottom < line.Top + h0) break;
  }
  // Empty text still gets the height of one line in the call's font.
  if (YSize == 0) YSize = TextHeightOf(C, C.Base, u"gh");
  YSize += 2;
  AnchorCount = state.Anchors;
  return result;
}

void HTMLDrawShellIconGDIP(TCanvas* Canvas, Integer X, Integer Y, TSize& Size, double Scale, bool Printing, bool Draw,
                           bool Large, const String& Path) {
  HTMLDrawShellIcon(Canvas, X, Y, Size, Scale, Printing, Draw, Large, Path);
}

void HTMLStretchBitmapGDIP(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap) { HTMLStretchBitmap(Canvas, R, Bitmap); }

bool HTMLIsDirectoryGDIP(const String& Path) { return HTMLIsDirectory(Path); }
