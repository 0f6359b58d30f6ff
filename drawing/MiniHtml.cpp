#include "drawing/MiniHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/DrawingGuards.h"
#include "drawing/MarkupText.h"
#include "drawing/MiniHtmlReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/ShellIcons.h"
#include "platform/ui/window/Themes.h"

namespace {

using namespace MiniHtml;

// Step of list indentation.
constexpr Integer kListStep = 12;

struct Line {
  std::vector<size_t> Pieces;
  Integer Width = 0, Ascent = 0, Descent = 0, Align = -1, Indent = 0;
  TColor Band = clNone;
  bool Rule = false;
  bool Bullet = false;
  bool Clipped = false;  // without wrapping: a run overflowed here and what followed it is dropped
};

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
    const TThemeData theme(P.ThemeWindow, Class);
    if (!theme.Get()) return false;  // no theme data: drawn the classic way
    DrawThemeBackground(theme.Get(), dc, Part, State, &R, nullptr);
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
    const bool checked = UpperCase(Pc.CtrlValue) == u"TRUE";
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

// ---- Layout ---------------------------------------------------------------------------------

// What the canvas held when the call began: the starting style, given back on leaving.
struct TCanvasStart {
  std::unique_ptr<TFont> Font;
  TBrushStyle BrushStyle = bsSolid;
  TColor BrushColor = clWhite, PenColor = clBlack;
  Integer PenWidth = 1, TextFlags = 0;
};

TCanvasStart SaveCanvasStart(TCanvas* C) {
  TCanvasStart s;
  s.Font = std::make_unique<TFont>();
  s.Font->Assign(C->Font());
  s.BrushStyle = C->Brush()->Style();
  s.BrushColor = C->Brush()->Color();
  s.PenColor = C->Pen()->Color();
  s.PenWidth = C->Pen()->Width();
  s.TextFlags = C->TextFlags();
  return s;
}

void RestoreCanvasStart(TCanvas* C, const TCanvasStart& S) {
  C->Font()->Assign(S.Font.get());
  C->Brush()->SetColor(S.BrushColor);
  C->Brush()->SetStyle(S.BrushStyle);
  C->Pen()->SetColor(S.PenColor);
  C->Pen()->SetWidth(S.PenWidth);
  C->SetTextFlags(S.TextFlags);
}

Style StartStyle(const TFont* Font) {
  Style s;
  s.Face = Font->Name();
  s.Size = std::clamp(Font->Size(), kMinFontSize, kMaxFontSize);
  s.Styles = Font->Style();
  s.Color = Font->Color();
  return s;
}

void ResetResults(THTMLDrawParams& P) {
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
}

// A run of text: its extent (a turned run takes the room of its turned box, standing on the
// baseline), its direction, and the shift of a raised or lowered run.
void MeasureText(TCanvas* C, Piece& Pc, const TTextMetric& Tm) {
  Pc.Width = C->TextWidth(Pc.Text);
  Pc.Dir = Pc.Kind == PieceKind::Word ? WordDirection(Pc.Text) : 0;
  if (Pc.St.Angle) {
    Integer bw, bh;
    RotatedBox(Pc.Width, Tm.tmHeight, Pc.St.Angle, bw, bh, Pc.RotX, Pc.RotY);
    Pc.Width = bw;
    Pc.Ascent = bh;
    Pc.Descent = 0;
    return;
  }
  // A raised or lowered piece makes its line taller by the shift, so nothing overlaps the lines
  // around it.
  Pc.Shift = Pc.St.Sub || Pc.St.Sup ? (Pc.Ascent + Pc.Descent) / 4 : 0;
  if (Pc.St.Sup) Pc.Ascent += Pc.Shift;
  if (Pc.St.Sub) Pc.Descent += Pc.Shift;
}

// A picture at the device's resolution (pictures keep their size in pixels at 96 per inch),
// standing where its alignment puts the text.
void MeasureImage(Piece& Pc, const TTextMetric& Tm, Integer DpiX, Integer DpiY) {
  Pc.Width = MulDiv(Pc.ElemW, DpiX, 96);
  const Integer h = MulDiv(Pc.ElemH, DpiY, 96);
  Pc.ElemH = h;
  const Integer textH = Tm.tmAscent + Tm.tmDescent;
  if (Pc.VAlign == 1) {  // the text stands at the picture's top
    Pc.Ascent = Tm.tmAscent;
  } else if (Pc.VAlign == 2) {  // the text is centred on the picture
    Pc.Ascent = Tm.tmAscent - textH / 2 + h / 2;
  } else {  // the picture stands on the baseline
    Pc.Ascent = h;
  }
  Pc.Ascent = std::min(Pc.Ascent, h);
  Pc.Descent = std::max(h - Pc.Ascent, 0);
}

// The paragraph's indent and band come with a line's first piece; its alignment is the one in
// force when the line is laid out.
void TakeParagraph(Line& L, const Piece& Pc) {
  if (L.Pieces.empty()) {
    L.Indent = Pc.Indent;
    L.Band = Pc.St.ParaBack;
  }
  L.Align = Pc.Align;
}

// The longest start of Text no wider than Room, found by halving (a long word is not measured
// once for every character it loses), whole surrogate pairs only.
size_t FittingStart(TCanvas* C, const String& Text, Integer Room) {
  size_t lo = 0, hi = Text.size() - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (C->TextWidth(Text.substr(0, mid)) <= Room) lo = mid;
    else hi = mid - 1;
  }
  if (lo > 0 && Text[lo - 1] >= 0xD800 && Text[lo - 1] <= 0xDBFF) --lo;
  return lo;
}

// One call's layout: the pieces of the markup measured with their fonts and broken into lines,
// then placed, hit-tested and drawn from that one layout.
class TLayout {
 public:
  TLayout(THTMLDrawParams& AP, const TCanvasStart& AStart, const Style& ABase, bool AThemed,
          std::vector<Piece>&& APieces)
      : P(AP), C(AP.Canvas), Start(AStart), Base(ABase), Themed(AThemed), Rtl(AP.BiDiMode == bdRightToLeft),
        Pieces(std::move(APieces)) {}

  void Measure();
  void BreakLines();
  // Without wrapping: a line wider than the rectangle is cut at its edge with an ellipsis.
  void FitLines();
  // Sizes, placement, plain text and hit testing; true when the point hit an anchor or a control.
  bool Place();
  void Draw(const Body& Bd);

 private:
  Integer RectWidth() const { return std::max(P.Rect.Right - P.Rect.Left, 0); }
  void UseFont(const Style& S, bool Rotated = false) { ApplyFont(C, S, Start.Font.get(), Rotated); }
  void CloseLine(bool Rule);
  void Append(Line& L, size_t K);
  void DropLast(Line& L);
  bool HitTest(size_t K, const Line& L, Integer Y, Integer H);
  TRect AnchorSpan(const Line& L, Integer Anchor, Integer Y, Integer H) const;
  Style LinkStyle(const Style& S) const;
  void DrawBody(const Body& Bd);
  void DrawLine(const Line& L, Integer Y);
  void DrawPiece(size_t K, const Line& L, Integer Y);
  void DrawImage(size_t K, const TRect& Box);
  void DrawBullet(const Piece& Pc, const Style& St, const Line& L, Integer Y);
  void DrawText(const Piece& Pc, const Style& St, const TRect& Box, const Line& L, Integer Y);

  THTMLDrawParams& P;
  TCanvas* C;
  const TCanvasStart& Start;
  const Style& Base;
  const bool Themed;
  const bool Rtl;
  std::vector<Piece> Pieces;
  std::vector<Line> Lines;
  size_t HitImage = SIZE_MAX;  // the picture under the point, drawn with its ALT picture
};

void TLayout::Measure() {
  const Integer dpiX = std::max(GetDeviceCaps(C->Handle(), LOGPIXELSX), 1);
  const Integer dpiY = std::max(GetDeviceCaps(C->Handle(), LOGPIXELSY), 1);
  for (Piece& pc : Pieces) {
    UseFont(pc.St);
    TTextMetric tm;
    GetTextMetrics(C->Handle(), &tm);
    pc.Ascent = tm.tmAscent;
    pc.Descent = tm.tmDescent;
    switch (pc.Kind) {
      case PieceKind::Word:
      case PieceKind::Space:
        MeasureText(C, pc, tm);
        break;
      case PieceKind::Image:
        MeasureImage(pc, tm, dpiX, dpiY);
        break;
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
}

void TLayout::CloseLine(bool Rule) {
  Line& l = Lines.back();
  while (!l.Pieces.empty() && Pieces[l.Pieces.back()].Kind == PieceKind::Space) DropLast(l);
  l.Rule = Rule;
  Lines.emplace_back();
}

void TLayout::Append(Line& L, size_t K) {
  const Piece& pc = Pieces[K];
  if (pc.Kind == PieceKind::Bullet) L.Bullet = true;
  TakeParagraph(L, pc);
  L.Pieces.push_back(K);
  L.Width += pc.Width;
  L.Ascent = std::max(L.Ascent, pc.Ascent);
  L.Descent = std::max(L.Descent, pc.Descent);
}

void TLayout::DropLast(Line& L) {
  L.Width -= Pieces[L.Pieces.back()].Width;
  L.Pieces.pop_back();
}

void TLayout::BreakLines() {
  const Integer rectW = RectWidth();
  Lines.assign(1, Line());
  for (size_t k = 0; k < Pieces.size(); ++k) {
    Piece& pc = Pieces[k];
    Line& l = Lines.back();
    const Integer avail = std::max(rectW - pc.Indent, 0);
    if (pc.Kind == PieceKind::Break || pc.Kind == PieceKind::Rule ||
        (pc.Kind == PieceKind::SoftBreak && !l.Pieces.empty())) {
      if (l.Pieces.empty()) {  // an empty line is as high as its font
        l.Ascent = std::max(l.Ascent, pc.Ascent);
        l.Descent = std::max(l.Descent, pc.Descent);
      }
      TakeParagraph(l, pc);
      CloseLine(pc.Kind == PieceKind::Rule);
      continue;
    }
    if (pc.Kind == PieceKind::SoftBreak) continue;
    if (pc.Kind == PieceKind::Space && l.Pieces.empty() && P.WordWrap) continue;
    // A second list item in a line begins the next one.
    if (pc.Kind == PieceKind::Bullet && l.Bullet) CloseLine(false);
    Line* cur = &Lines.back();
    if (pc.Kind == PieceKind::Tab) pc.Width = std::max(pc.TabTo - cur->Width, 0);
    // A word joins the previous one when no space separates them (a tag split the word).
    const bool continues = pc.Kind == PieceKind::Word && !cur->Pieces.empty() &&
                           Pieces[cur->Pieces.back()].Kind == PieceKind::Word;
    const bool element = pc.Kind == PieceKind::Image || pc.Kind == PieceKind::Control;
    const bool breakable = (pc.Kind == PieceKind::Word && !continues) || (element && avail > pc.Width);
    if (breakable && !cur->Pieces.empty() && cur->Width + pc.Width > avail) {
      if (!P.WordWrap) {
        // The overflowing text run stays on its line, to be cut at the edge; all that follows
        // it is dropped. Lines that explicit breaks began before it are kept.
        cur->Clipped = true;
        for (size_t e = k; e < Pieces.size() && pc.Kind == PieceKind::Word && Pieces[e].Run == pc.Run &&
                           (Pieces[e].Kind == PieceKind::Word || Pieces[e].Kind == PieceKind::Space);
             ++e)
          Append(*cur, e);
        break;
      }
      CloseLine(false);
      cur = &Lines.back();
    }
    Append(*cur, k);
  }
  if (!Lines.back().Pieces.empty()) CloseLine(false);
  Lines.pop_back();
}

void TLayout::FitLines() {
  for (Line& l : Lines) {
    const Integer room = std::max(RectWidth() - l.Indent, 0);
    if (l.Pieces.empty() || !(l.Clipped || l.Width > room)) continue;
    // Nothing after the first piece that reaches past the edge is seen.
    Integer x = 0;
    size_t seen = 0;
    while (seen < l.Pieces.size() && x + Pieces[l.Pieces[seen]].Width <= room) x += Pieces[l.Pieces[seen++]].Width;
    while (l.Pieces.size() > seen + 1) DropLast(l);
    UseFont(Pieces[l.Pieces.back()].St);
    const Integer dots = C->TextWidth(u"...");
    while (!l.Pieces.empty() && l.Width + dots > room) {
      Piece& last = Pieces[l.Pieces.back()];
      if (last.Text.size() <= 1 || last.Kind != PieceKind::Word || last.St.Angle) {
        DropLast(l);
        continue;
      }
      UseFont(last.St);
      const size_t keep = FittingStart(C, last.Text, room - dots - (l.Width - last.Width));
      if (keep == 0) {
        DropLast(l);
        continue;
      }
      last.Text.resize(keep);
      const Integer w = C->TextWidth(last.Text);
      l.Width += w - last.Width;
      last.Width = w;
    }
    if (!l.Pieces.empty()) {
      Piece& last = Pieces[l.Pieces.back()];
      if (last.Kind == PieceKind::Word && !last.St.Angle) {
        last.Text += u"...";
        l.Width += dots;
        last.Width += dots;
      }
    }
  }
}

bool TLayout::Place() {
  Integer y = P.Rect.Top;
  bool hit = false;
  UseFont(Base);
  const Integer minLine = C->TextHeight(u"gh");
  for (size_t li = 0; li < Lines.size(); ++li) {
    Line& l = Lines[li];
    if (l.Ascent + l.Descent == 0) {
      UseFont(Base);
      TTextMetric tm;
      GetTextMetrics(C->Handle(), &tm);
      l.Ascent = tm.tmAscent;
      l.Descent = tm.tmDescent;
    }
    PlaceLine(Pieces, l, P.Rect.Left, P.Rect.Right, Rtl);
    P.ExtentX = std::max(P.ExtentX, l.Width);
    const Integer h = l.Ascent + l.Descent;
    for (size_t k : l.Pieces)
      if (HitTest(k, l, y, h)) hit = true;
    y += h;
    // No line begins where a line of text no longer fits above the bottom (a sizing call
    // measures them all).
    if (!P.MeasureOnly && y + minLine > P.Rect.Bottom) Lines.resize(li + 1);
    if (li + 1 < Lines.size()) P.PlainText += Char(13);
  }
  P.ExtentY = y - P.Rect.Top;
  if (Lines.empty()) {
    UseFont(Base);
    P.ExtentY = C->TextHeight(u"gh");
  }
  return hit;
}

// Adds a placed piece's text to the plain text and tests it against the point: a CONTROL
// element is hit anywhere in its box (or found by its ID), an anchor's text in the height of
// its line and its picture in its box.
bool TLayout::HitTest(size_t K, const Line& L, Integer Y, Integer H) {
  const Piece& pc = Pieces[K];
  if (pc.Kind == PieceKind::Word || pc.Kind == PieceKind::Space) P.PlainText += pc.Text;
  const TRect box = PieceBox(pc, L, Y);
  const bool over = P.HitX >= box.Left && P.HitX < box.Right && P.HitY >= box.Top && P.HitY < box.Bottom;
  if (pc.Kind == PieceKind::Control) {
    if (!over && !(P.LocateControl && !P.ControlID.empty() && pc.CtrlID == P.ControlID)) return false;
    P.HitHref = u"ctrl";
    P.ControlRect = box;
    P.ControlValue = pc.CtrlValue;
    P.ControlID = pc.CtrlID;
    P.ControlType = pc.CtrlType;
    return true;
  }
  if (!pc.St.Anchor) return false;
  if (pc.St.Anchor - 1 == P.FocusIndex && P.FocusHref.empty()) P.FocusHref = pc.Href;
  // An anchor without HREF is counted and looks like a link, but leads nowhere: it is not hit.
  if (pc.Href.empty()) return false;
  // The blanks between an anchor's words are the anchor's too.
  const bool text = pc.Kind == PieceKind::Word || pc.Kind == PieceKind::Space;
  const bool textHit = text && P.HitX >= pc.X && P.HitX < pc.X + pc.Width && P.HitY >= Y && P.HitY < Y + H;
  if (!textHit && !(pc.Kind == PieceKind::Image && over)) return false;
  P.HitIndex = pc.St.Anchor;
  P.HitHref = pc.Href;
  P.HitTitle = pc.Title;
  P.HitRect = text ? AnchorSpan(L, pc.St.Anchor, Y, H) : box;
  if (pc.Kind == PieceKind::Image) HitImage = K;
  return true;
}

// The stretch of a line an anchor's text covers (the line where the point is, for an anchor
// that wraps: the rectangle holds the point).
TRect TLayout::AnchorSpan(const Line& L, Integer Anchor, Integer Y, Integer H) const {
  Integer left = INT32_MAX, right = INT32_MIN;
  for (size_t k : L.Pieces) {
    const Piece& pc = Pieces[k];
    if (pc.St.Anchor != Anchor || (pc.Kind != PieceKind::Word && pc.Kind != PieceKind::Space)) continue;
    left = std::min(left, pc.X);
    right = std::max(right, pc.X + pc.Width);
  }
  return TRect(left, Y, right, Y + H);
}

// ---- Drawing --------------------------------------------------------------------------------

void TLayout::Draw(const Body& Bd) {
  DrawBody(Bd);
  Integer y = P.Rect.Top;
  for (const Line& l : Lines) {
    // Lines below the rectangle are not drawn.
    if (y >= P.Rect.Bottom) break;
    DrawLine(l, y);
    y += l.Ascent + l.Descent;
  }
}

// The body's colour and tiled picture under everything.
void TLayout::DrawBody(const Body& Bd) {
  if (Bd.Color != clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Bd.Color);
    C->FillRect(P.Rect);
  }
  THTMLPicture* tile = Bd.Background;
  if (!tile || tile->Empty() || tile->Width() <= 0 || tile->Height() <= 0) return;
  TSavedCanvasDC saved(C);
  IntersectClipRect(C->Handle(), P.Rect.Left, P.Rect.Top, P.Rect.Right, P.Rect.Bottom);
  for (Integer ty = P.Rect.Top; ty < P.Rect.Bottom; ty += tile->Height())
    for (Integer tx = P.Rect.Left; tx < P.Rect.Right; tx += tile->Width()) C->Draw(tx, ty, tile);
}

void TLayout::DrawLine(const Line& L, Integer Y) {
  const Integer h = L.Ascent + L.Descent;
  if (L.Band != clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(L.Band);
    C->FillRect(TRect(P.Rect.Left, Y, P.Rect.Right, Y + h));
  }
  TRect focus;
  bool haveFocus = false;
  for (size_t k : L.Pieces) {
    const Piece& pc = Pieces[k];
    if (pc.St.Anchor && pc.St.Anchor - 1 == P.FocusIndex) {
      TRect r(pc.X, Y, pc.X + pc.Width, Y + h);
      if (haveFocus) UnionRect(&focus, &focus, &r);
      else focus = r;
      haveFocus = true;
    }
    DrawPiece(k, L, Y);
  }
  if (haveFocus) {
    InflateRect(&focus, 1, 0);
    C->DrawFocusRect(focus);
  }
  if (L.Rule) {
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetWidth(1);
    C->MoveTo(P.Rect.Left, Y + h - 1);
    C->LineTo(P.Rect.Right, Y + h - 1);
  }
}

// An anchor's look: the hovered one (every one without hover tracking) underlined on the hover
// colours, a selected cell's too; the others in the link colour, which a selected cell leaves to
// its selection colour. Without hover tracking no anchor is the hovered one: all end in the link
// colour.
Style TLayout::LinkStyle(const Style& S) const {
  Style st = S;
  if (!st.Anchor) return st;
  const bool look = !P.HoverEnabled || P.HoverIndex == st.Anchor;
  if (look) {
    st.Styles.Include(fsUnderline);
    if (P.HoverBackColor != clNone) st.Back = P.HoverBackColor;
    if (P.HoverTextColor != clNone) st.Color = P.HoverTextColor;
  }
  const bool hovered = P.HoverEnabled && P.HoverIndex == st.Anchor && P.HoverTextColor != clNone;
  if (!P.Selected && !hovered) st.Color = P.LinkColor;
  return st;
}

void TLayout::DrawPiece(size_t K, const Line& L, Integer Y) {
  const Piece& pc = Pieces[K];
  const TRect box = PieceBox(pc, L, Y);
  switch (pc.Kind) {
    case PieceKind::Image:
      DrawImage(K, box);
      break;
    case PieceKind::Control: {
      const Integer B = Y + L.Ascent + L.Descent;
      const Integer elemH = pc.CtrlType == u"BUTTON" ? 24 : pc.CtrlH;
      const bool hot =
          P.HitX > pc.X - 2 && P.HitX < pc.X + pc.Width - 2 && P.HitY > B - elemH - 2 && P.HitY < B - 2;
      UseFont(Base);
      DrawControl(C, P, pc, B, Themed, hot, Rtl);
      break;
    }
    case PieceKind::Bullet:
      DrawBullet(pc, LinkStyle(pc.St), L, Y);
      break;
    case PieceKind::Word:
    case PieceKind::Space:
      DrawText(pc, LinkStyle(pc.St), box, L, Y);
      break;
    default:
      break;
  }
}

void TLayout::DrawImage(size_t K, const TRect& Box) {
  const Piece& pc = Pieces[K];
  if (pc.Source == ImageSource::List) {
    if (!P.Printing) {
      P.Images->Draw(C, Box.Left, Box.Top, pc.ListIndex, true);
      return;
    }
    TBitmap bmp;
    if (P.Images->GetBitmap(pc.ListIndex, &bmp))
      HTMLStretchBitmap(C,
                        TRect(Box.Left, Box.Top, Box.Left + Integer(std::lround(P.Images->Width() * P.ImageScale)),
                              Box.Top + Integer(std::lround(P.Images->Height() * P.ImageScale))),
                        &bmp);
    return;
  }
  if (pc.Source == ImageSource::Shell) {
    TSize size;
    HTMLDrawShellIcon(C, Box.Left, Box.Top, size, P.ImageScale, P.Printing, true, pc.Large, pc.ShellName);
    return;
  }
  THTMLPicture* pic = K == HitImage && pc.AltPic && !pc.AltPic->Empty() ? pc.AltPic : pc.Pic;
  if (pc.Sized) {
    pic->SetStretch(true);
    C->StretchDraw(Box, pic);
  } else if (pic->FrameCount() > 1) {
    // A frame of an animation: the animation's area first takes the background.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Start.BrushColor);
    C->FillRect(TRect(Box.Left, Box.Top, Box.Left + pic->MaxWidth(), Box.Top + pic->MaxHeight()));
    C->Draw(Box.Left + pic->FrameXPos(), Box.Top + pic->FrameYPos(), pic);
  } else {
    C->Draw(Box.Left, Box.Top, pic);
  }
}

void TLayout::DrawBullet(const Piece& Pc, const Style& St, const Line& L, Integer Y) {
  UseFont(St);
  C->Brush()->SetStyle(bsClear);
  const Integer cell = Rtl ? Pc.X : Pc.X + (Pc.Level - 1) * kListStep;
  const String mark = Pc.Level % 2 ? String(1, Char(0x2022)) : String(u"o");
  C->SetTextFlags(Start.TextFlags & ~Integer(ETO_RTLREADING));
  C->TextOut(cell + (kListStep - C->TextWidth(mark)) / 2, Y + L.Ascent - Pc.Ascent, mark);
}

void TLayout::DrawText(const Piece& Pc, const Style& St, const TRect& Box, const Line& L, Integer Y) {
  const Integer h = L.Ascent + L.Descent;
  // A space leaves no ink unless a line runs through it: only its background shows.
  const bool ink =
      Pc.Kind == PieceKind::Word || St.Styles.Contains(fsUnderline) || St.Styles.Contains(fsStrikeOut);
  if (!ink && St.Back == clNone) return;
  UseFont(St, true);
  if (St.Back != clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(St.Back);
    C->FillRect(St.Angle ? Box : TRect(Pc.X, Y, Pc.X + Pc.Width, Y + h));
  }
  C->Brush()->SetStyle(bsClear);
  C->SetTextFlags(Pc.Dir == 2 || (Pc.Dir == 0 && Rtl) ? (Start.TextFlags | ETO_RTLREADING)
                                                      : (Start.TextFlags & ~Integer(ETO_RTLREADING)));
  if (!ink) return;
  // A raised piece's ascent already holds its shift; a lowered one moves down by it.
  Integer tx = Pc.X, ty = Y + L.Ascent - Pc.Ascent + (Pc.St.Sub ? Pc.Shift : 0);
  if (St.Angle) {
    tx = Box.Left + Pc.RotX;
    ty = Box.Top + Pc.RotY;
  }
  if (St.Shadow) {
    C->Font()->SetColor(P.ShadowColor);
    C->TextOut(tx + P.ShadowOffset, ty + P.ShadowOffset, Pc.Text);
    C->Font()->SetColor(St.Color);
  }
  C->TextOut(tx, ty, Pc.Text);
  if (St.Error && Pc.Kind == PieceKind::Word) DrawErrorLine(C, Pc.X, Pc.X + Pc.Width, Y + h - 2);
}

}  // namespace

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
  // The icon by number, a folder's icon for an existing folder, or else the icon of the name's
  // file type: markup never has a file read for its icon.
  SHFILEINFO info;
  Integer index = 0;
  if (!Name.empty() && !MiniHtml::StrictInt(Name, index)) {
    const DWORD attributes = HTMLIsDirectory(Name) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    SHGetFileInfo(Name, attributes, &info,
                  SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | (Large ? 0 : SHGFI_SMALLICON));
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
  ResetResults(P);
  TCanvas* C = P.Canvas;
  if (!C) return false;
  // The canvas's font, pen and brush are the starting style, and are given back as they were.
  const TCanvasStart start = SaveCanvasStart(C);
  TScopeExit restore([&] { RestoreCanvasStart(C, start); });
  const bool themed = IsThemeActive() != 0;
  const Style base = StartStyle(start.Font.get());
  Integer anchors = 0;
  // A CR in the text breaks the line as BR does.
  String text;
  HTMLStripMarkers(P.Text, text);
  HTMLLineBreaksToBR(text, true, text);
  Parser parser(P, base, start.BrushColor, anchors);
  parser.Run(text);
  P.AnchorCount = anchors;
  TLayout layout(P, start, base, themed, std::move(parser.Out));
  layout.Measure();
  layout.BreakLines();
  if (!P.WordWrap && !P.MeasureOnly) layout.FitLines();
  const bool hit = layout.Place();
  if (!P.MeasureOnly && !P.LocateControl) layout.Draw(parser.Bd);
  return hit;
}
