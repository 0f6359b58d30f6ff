// Drawing of report views into a PDF page: memo text as shaped glyphs, lines with arrow heads,
// shapes, frames, fills and drop shadows as vector paths, every other view as an inline JPEG
// image, and the view's link as a link annotation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/classes/SyncObjs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/text/TextEngine.h"
#include "report/engine/PreparedPages.h"
#include "report/export/BitmapLimits.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/PdfFonts.h"
#include "report/export/PdfSecurity.h"
#include "platform/text/ExtractorOrder.h"
#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/ShapeView.h"
#include "report/model/base/XmlDocument.h"

using namespace FrxAlign;

namespace {

std::unique_ptr<TCriticalSection> PDFDrawLock;

enum { cX1, cY1, cX2, cY2, cW, cH };

// Writes a glyph's code at To as the bytes of a literal string Font writes it with (one or two);
// the end of what it wrote.
char* PutCode(char* To, const TfrxPDFFont* Font, Word v) {
  const auto [value, bytes] = Font ? Font->CodeBytes(v) : std::pair<unsigned, int>{v, 2};
  if (bytes == 2) To = PutStringByte(To, static_cast<unsigned char>(value >> 8));
  return PutStringByte(To, static_cast<unsigned char>(value & 0xFF));
}

String Pt(Extended x, Extended y) { return PDFNumber(x) + u" " + PDFNumber(y); }

// "r g b Op" for a colour, black and white written short as the colour text has them.
void WriteColorOperator(TStream* S, COLORREF C, const char* Op) {
  if (C == 0 || C == 0xFFFFFF) {
    const char* v = C == 0 ? "0 0 0 " : "1 1 1 ";
    char line[16];
    size_t n = std::strlen(v);
    std::memcpy(line, v, n);
    const size_t k = std::strlen(Op);
    std::memcpy(line + n, Op, k);
    n += k;
    line[n++] = '\r';
    line[n++] = '\n';
    S->WriteBuffer(line, Int64(n));
    return;
  }
  WritePDFOperator(S, Op, GetRValue(C) / 255.0L, GetGValue(C) / 255.0L, GetBValue(C) / 255.0L);
}

Int64 Hundredths(Extended V) { return Int64(std::llround(double(V) * 100)); }

}  // namespace

void InitPdfExportLock() {
  if (!PDFDrawLock) PDFDrawLock = std::make_unique<TCriticalSection>();
}

void DonePdfExportLock() { PDFDrawLock.reset(); }

String PDFDashPattern(TfrxFrameStyle Style, Extended Width) {
  const String a = PDFNumber(6 * Width) + u" ", b = PDFNumber(2 * Width) + u" ";
  switch (Style) {
    case fsDash: return u"[" + a + u"] 0 d";
    case fsDot: return u"[" + b + a + u"] 0 d";
    case fsDashDot: return u"[" + a + a + b + a + u"] 0 d";
    case fsDashDotDot: return u"[" + a + a + b + a + b + a + u"] 0 d";
    default: return u"[] 0 d";
  }
}

String TfrxPDFExport::GetPDFColor(TColor Color) {
  if (Color == clBlack) return u"0 0 0";
  if (Color == clWhite) return u"1 1 1";
  if (Color == FLastColor) return FLastColorResult;
  const COLORREF c = ColorToRGB(Color);
  FLastColorResult = PDFNumber(GetRValue(c) / 255.0L) + u" " + PDFNumber(GetGValue(c) / 255.0L) + u" " +
                     PDFNumber(GetBValue(c) / 255.0L);
  FLastColor = Color;
  return FLastColorResult;
}

void TfrxPDFExport::SetStrokeColor(TColor Color) {
  const COLORREF c = ColorToRGB(Color);
  if (FState.Known && FState.Stroke == c) return;
  WriteColorOperator(OutStream.get(), c, "RG");
  FState.Stroke = c;
}

void TfrxPDFExport::SetFillColor(TColor Color) {
  const COLORREF c = ColorToRGB(Color);
  if (FState.Known && FState.Fill == c) return;
  WriteColorOperator(OutStream.get(), c, "rg");
  FState.Fill = c;
}

void TfrxPDFExport::SetLineWidth(Extended Points) {
  const Int64 w = Hundredths(Points);
  if (FState.Known && FState.LineWidth == w) return;
  WritePDFOperator(OutStream.get(), "w", Points);
  FState.LineWidth = w;
}

void TfrxPDFExport::SetDash(TfrxFrameStyle Style, Extended Width) {
  // Double and square lines are drawn solid.
  const bool dashed = Style == fsDash || Style == fsDot || Style == fsDashDot || Style == fsDashDotDot;
  const TfrxFrameStyle style = dashed ? Style : fsSolid;
  const Int64 w = dashed ? Hundredths(Width) : 0;
  if (FState.Known && FState.Dash == style && FState.DashWidth == w) return;
  WriteLine(OutStream.get(), PDFDashPattern(style, Width));
  FState.Dash = style;
  FState.DashWidth = w;
}

void TfrxPDFExport::SetTextFont(TfrxPDFFont* Font, Integer Size) {
  if (FState.Known && FState.Font == Font && FState.FontSize == Size) return;
  WriteLineA(OutStream.get(), Font->Name + " " + std::to_string(Size) + " Tf");
  FState.Font = Font;
  FState.FontSize = Size;
}

void TfrxPDFExport::SetCharSpacing(Extended Points) {
  const Int64 v = Hundredths(Points);
  if (FState.Known && FState.CharSpacing == v) return;
  WritePDFOperator(OutStream.get(), "Tc", Points);
  FState.CharSpacing = v;
}

void TfrxPDFExport::SetRenderMode(Integer Mode) {
  if (FState.Known && FState.RenderMode == Mode) return;
  WriteLineA(OutStream.get(), std::to_string(Mode) + " Tr");
  FState.RenderMode = Mode;
}

void TfrxPDFExport::SaveGraphicsState() {
  ForgetStrokedSides();
  WriteA(OutStream.get(), "q\r\n");
  FStateStack.push_back(FState);
}

void TfrxPDFExport::RestoreGraphicsState() {
  ForgetStrokedSides();
  WriteA(OutStream.get(), "Q\r\n");
  if (FStateStack.empty()) {
    ForgetGraphicsState();
    return;
  }
  FState = FStateStack.back();
  FStateStack.pop_back();
}

void TfrxPDFExport::ForgetGraphicsState() {
  FState = TGraphicsState();
  FState.Known = false;
}

bool TfrxPDFExport::HasHTMLTags(TfrxCustomMemoView* Memo) const {
  return Memo->AllowHTMLTags() && FHTMLTags && Memo->Text().find(u'<') != String::npos;
}

void TfrxPDFExport::DrawObjectToPDF(TfrxView* Obj) {
  const Extended left = Obj->AbsLeft(), top = Obj->AbsTop();
  const Extended c[6] = {PDFX(left), PDFY(top), PDFX(left + Obj->Width()), PDFY(top + Obj->Height()),
                         Obj->Width() * 0.75L, Obj->Height() * 0.75L};
  WritePageLinks(Obj, Obj->URL());
  const TBrushStyle brush = Obj->BrushStyle();
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  if (memo && (brush == bsSolid || brush == bsClear) && !HasHTMLTags(memo)) {
    DrawMemo(memo, c);
    return;
  }
  ForgetStrokedSides();
  if (auto* line = dynamic_cast<TfrxCustomLineView*>(Obj))
    DrawLine(line, c);
  else if (auto* shape = dynamic_cast<TfrxShapeView*>(Obj))
    DrawShape(shape, c);
  else if ((Obj->Name() != u"_pagebackground" || FBackground) && Obj->Height() > 0 && Obj->Width() > 0)
    DrawRaster(Obj, c);
}

namespace {

// A frame of four sides of one style and width, stroked as one rectangle.
bool FrameIsOneRectangle(TfrxFrame* Frame) {
  const TfrxFrameTypes t = Frame->Typ();
  TfrxFrameLine* top = Frame->TopLine();
  auto sameAs = [top](TfrxFrameLine* L) {
    return L->Style() == top->Style() && Hundredths(L->Width()) == Hundredths(top->Width());
  };
  return t.Contains(ftTop) && t.Contains(ftRight) && t.Contains(ftBottom) && t.Contains(ftLeft) &&
         sameAs(Frame->RightLine()) && sameAs(Frame->BottomLine()) && sameAs(Frame->LeftLine());
}

}  // namespace

void TfrxPDFExport::StrokeFrameSides(TfrxFrame* Frame, const Extended Coords[6], bool Fill) {
  if (Frame->Typ().Empty() || Frame->Color() == clNone) return;
  TStream* s = OutStream.get();
  SetStrokeColor(Frame->Color());
  TfrxFrameLine* top = Frame->TopLine();
  if (FrameIsOneRectangle(Frame)) {
    ForgetStrokedSides();
    SetDash(top->Style(), top->Width());
    SetLineWidth(top->Width() * 0.75L);
    WritePDFOperator(s, "re", Coords[cX1], Coords[cY2], Coords[cX2] - Coords[cX1], Coords[cY1] - Coords[cY2]);
    WriteA(s, Fill ? "B\r\n" : "S\r\n");
    return;
  }
  auto side = [&](TfrxFrameLine* L, Extended x1, Extended y1, Extended x2, Extended y2) {
    SetDash(L->Style(), L->Width());
    SetLineWidth(L->Width() * 0.75L);
    StrokeFrameSide(x1, y1, x2, y2);
  };
  const TfrxFrameTypes t = Frame->Typ();
  if (t.Contains(ftTop)) side(top, Coords[cX1], Coords[cY1], Coords[cX2], Coords[cY1]);
  if (t.Contains(ftRight)) side(Frame->RightLine(), Coords[cX2], Coords[cY1], Coords[cX2], Coords[cY2]);
  if (t.Contains(ftBottom)) side(Frame->BottomLine(), Coords[cX1], Coords[cY2], Coords[cX2], Coords[cY2]);
  if (t.Contains(ftLeft)) side(Frame->LeftLine(), Coords[cX1], Coords[cY1], Coords[cX1], Coords[cY2]);
}

void TfrxPDFExport::StrokeFrameSide(Extended X1, Extended Y1, Extended X2, Extended Y2) {
  const std::array<Int64, 4> state{Int64(FState.Stroke), FState.LineWidth, Int64(FState.Dash), FState.DashWidth};
  if (state != FRecentSideState) {
    ForgetStrokedSides();
    FRecentSideState = state;
  }
  TStrokedSide side{Hundredths(X1), Hundredths(Y1), Hundredths(X2), Hundredths(Y2)};
  if (std::make_pair(side.X1, side.Y1) > std::make_pair(side.X2, side.Y2)) {
    std::swap(side.X1, side.X2);
    std::swap(side.Y1, side.Y2);
  }
  for (size_t k = 0; k < FRecentSideCount; ++k) {
    const TStrokedSide& r = FRecentSides[k];
    if (r.X1 == side.X1 && r.Y1 == side.Y1 && r.X2 == side.X2 && r.Y2 == side.Y2) return;
  }
  FRecentSides[FRecentSideNext] = side;
  FRecentSideNext = (FRecentSideNext + 1) % RecentSides;
  FRecentSideCount = std::min(FRecentSideCount + 1, RecentSides);
  TStream* s = OutStream.get();
  WritePDFOperator(s, "m", X1, Y1);
  WritePDFOperator(s, "l", X2, Y2);
  WriteA(s, "S\r\n");
}

// ---------------------------------------------------------------------------------------------
// Memo text

namespace {

// The memo drawer's lock and the export's own, held while a memo's text is laid out and written.
class TPdfDrawLocks {
 public:
  [[nodiscard]] explicit TPdfDrawLocks(TfrxDrawText* Drawer) : FDrawer(Drawer) {
    FDrawer->Lock();
    if (PDFDrawLock) PDFDrawLock->Enter();
  }
  ~TPdfDrawLocks() {
    FDrawer->Unlock();
    if (PDFDrawLock) PDFDrawLock->Leave();
  }
  TPdfDrawLocks(const TPdfDrawLocks&) = delete;
  TPdfDrawLocks& operator=(const TPdfDrawLocks&) = delete;

 private:
  TfrxDrawText* FDrawer;
};

// How a line of the memo is aligned: a justified paragraph's last line stands on its reading
// side, as the preview shows it.
TfrxHAlign LineAlign(TfrxCustomMemoView* Memo, Integer Marks) {
  const TfrxHAlign align = Memo->HAlign();
  if (align == haBlock && (Marks & 2)) return Memo->RTLReading() ? haRight : haLeft;
  return align;
}

char* PutGlyphString(char* To, const TfrxPDFGlyphPiece& Piece, size_t From, size_t End) {
  *To++ = '(';
  for (size_t i = From; i < End; ++i) To = PutCode(To, Piece.Font, Piece.Codes[i]);
  *To++ = ')';
  return To;
}

// Writes a whole number at To; the end of what it wrote.
char* PutInteger(char* To, Integer V) {
  char digits[12];
  char* p = digits + sizeof digits;
  unsigned v = V < 0 ? 0u - unsigned(V) : unsigned(V);
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v);
  if (V < 0) *--p = '-';
  const size_t n = size_t(digits + sizeof digits - p);
  std::memcpy(To, p, n);
  return To + n;
}

// Room for the show operators of Glyphs glyphs: moves, a glyph's code and separators each.
size_t ShowRoom(size_t Glyphs) { return Glyphs * 48 + 16; }

// A move in a show operator's array at To, as short as it can be written (hundredths at most,
// no trailing zeros); the end of what it wrote.
char* PutMove(char* To, Extended V) {
  char* p = PutPDFNumber(To, V);
  if (p - To >= 3 && p[-1] == '0' && p[-2] == '0' && p[-3] == '.') return p - 3;
  if (p[-1] == '0') --p;
  return p;
}

// The show operator line of glyphs From to End of a piece, at To (with ShowRoom of its glyphs);
// the end of what it wrote. Glyphs whose advance here differs from their recorded width
// (kerning) are moved into place, each space moves the rest of the line on by SpaceShift
// (thousandths of an em: a justified line's room spread over its spaces), and a sliver is drawn
// ending where it stands. SliverBack (thousandths of an em) is the character spacing, taken back
// after each direction mark added for readers: the line's measure counts the text's characters
// only, and a right-aligned line would otherwise run past its frame. Strings and numbers need no
// blank between them.
char* PutGlyphShowLine(char* To, const TfrxPDFGlyphPiece& Piece, Extended SpaceShift, Extended SliverBack, size_t From,
                       size_t End) {
  char* p = To;
  *p++ = '[';
  size_t from = From;
  bool moved = false, number = false;
  auto move = [&](size_t Upto, Extended V, bool Whole) {
    if (Upto > from) {
      p = PutGlyphString(p, Piece, from, Upto);
    } else if (number) {
      *p++ = ' ';
    }
    p = Whole ? PutInteger(p, Integer(V)) : PutMove(p, V);
    from = Upto;
    moved = number = true;
  };
  // The move after the piece's last glyph is left out: nothing follows it.
  const size_t n = Piece.Glyphs.size();
  for (size_t k = From; k < End; ++k) {
    const Integer recorded = Piece.Font->WidthOf(Piece.Glyphs[k], Piece.Codes[k]);
    if (k < Piece.Slivers.size() && Piece.Slivers[k]) {
      // Its width back to the left first; after it the pen is where it stands.
      const bool added = SliverBack != 0 && k < Piece.AddedMarks.size() && Piece.AddedMarks[k];
      move(k, added ? recorded + SliverBack : Extended(recorded), !added);
      number = false;
      continue;
    }
    const Integer diff = recorded - Piece.Advances[k];
    const bool spread = SpaceShift != 0 && k < Piece.Spaces.size() && Piece.Spaces[k];
    if (spread || (diff != 0 && k + 1 < n)) {
      if (spread)
        move(k + 1, diff - SpaceShift, false);
      else
        move(k + 1, diff, true);
    }
  }
  if (!moved) {
    // Nothing moved: the glyphs in one string.
    p = PutGlyphString(To, Piece, From, End);
    std::memcpy(p, " Tj\r\n", 5);
    return p + 5;
  }
  if (from < End) p = PutGlyphString(p, Piece, from, End);
  std::memcpy(p, "] TJ\r\n", 6);
  return p + 6;
}

}  // namespace

// A text line of a memo, measured and shaped: its glyphs (with its source text), width (report
// pixels), the room a justified line spreads over its spaces (points), its place among the
// laid-out lines and its paragraph marks. Where it starts on the page is in FLineOrigins.
struct TfrxPDFExport::TPlacedLine {
  std::shared_ptr<const TfrxPDFShapedLine> Shaped;
  Extended W, Extra;
  Integer Index, Marks;
};

// A memo's box on the page in report pixels, and its laid-out text.
struct TfrxPDFExport::TMemoBox {
  TfrxCustomMemoView* Memo;
  TfrxDrawText* Drawer;
  Extended Left, Top, Width, Height;
  // The box without its drop shadow.
  Extended BW, BH;
  // Its text's lines, measured and shaped (shared by memos alike).
  std::shared_ptr<TKnownMemoLines> M{};
};

// A memo's lines, measured and shaped, for memos alike wherever they stand.
struct TfrxPDFExport::TKnownMemoLines {
  Extended LineHeight = 0;
  Integer Rotation = 0;
  // How many lines the layout made (empty ones are not among Lines).
  Integer LineCount = 0;
  TfrxPDFFont* Font = nullptr;
  std::vector<TPlacedLine> Lines;
};

void TfrxPDFExport::DrawMemo(TfrxCustomMemoView* Memo, const Extended CoordsIn[6]) {
  Extended c[6];
  for (int i = 0; i < 6; ++i) c[i] = CoordsIn[i];
  TStream* s = OutStream.get();
  TfrxFrame* frame = Memo->Frame();
  const Extended fw = frame->Width();
  TMemoBox box{Memo, Memo->GetDrawText(), Memo->AbsLeft(), Memo->AbsTop(), Memo->Width(), Memo->Height(),
               0, 0};
  const Extended sw = frame->ShadowWidth();
  box.BW = box.Width - sw;
  box.BH = box.Height - sw;

  TPdfDrawLocks locks(box.Drawer);
  if (Memo->HighlightActive() && Memo->Highlight()->Font()) {
    Memo->SetFont(Memo->Highlight()->Font());
    Memo->SetColor(Memo->Highlight()->Color());
  }
  TMemoLinesKey key = MemoLinesKey(box);
  if (!FindKnownMemoLines(key, box)) {
    box.M = std::make_shared<TKnownMemoLines>();
    LayOutMemoText(box);
    PlaceMemoLines(box);
    KeepMemoLines(std::move(key), box);
  }
  PositionMemoLines(box);
  // Shadow, fill and frame lie under the text, outside its clip: the state they set carries on
  // to the next memo.
  if (frame->DropShadow() || Memo->Color() != clNone) ForgetStrokedSides();
  if (frame->DropShadow()) DrawMemoShadow(box, c);
  bool filled = false;
  if (Memo->Color() != clNone) {
    SetFillColor(Memo->Color());
    // A fill under a frame of one rectangle is filled and stroked at once.
    filled = !frame->Typ().Empty() && frame->Color() != clNone && FrameIsOneRectangle(frame) &&
             Hundredths(c[cW]) == Hundredths(c[cX2] - c[cX1]) && Hundredths(c[cH]) == Hundredths(c[cY1] - c[cY2]);
    if (!filled) {
      WritePDFOperator(s, "re", c[cX1], c[cY2], c[cW], c[cH]);
      WriteA(s, "f\r\n");
    }
  }
  StrokeFrameSides(frame, c, filled);
  const bool ruled = Memo->Underlines() && box.M->LineHeight > 0;
  if (box.M->Lines.empty() && !ruled) return;

  // Text that lies well inside the box needs no clip.
  const bool clip = box.M->Rotation > 0 || ruled || !LinesInside(box);
  // Text over a frame's line: a side stroked again would cover it.
  if (clip || !LinesInside(box, true)) ForgetStrokedSides();
  if (clip) {
    SaveGraphicsState();
    WritePDFOperator(s, "re", PDFX(box.Left - fw), PDFY(box.Top + box.Height + fw), (2 * fw + box.Width) * 0.75L,
                     (2 * fw + box.Height) * 0.75L);
    WriteA(s, "W\r\nn\r\n");
  }
  if (box.M->Rotation > 0) RotateMemoText(box);
  if (ruled) DrawMemoRuledLines(box, c);
  DrawMemoLines(box);
  if (clip) RestoreGraphicsState();
}

bool TfrxPDFExport::LinesInside(const TMemoBox& Box, bool Within) const {
  const TTextFont* face = Box.M->Font->TextFont();
  if (face && face->SyntheticItalic()) return false;
  // Within: clear of the left and right lines, inside the box's height (the room the glyphs are
  // given above and below is ample).
  const Extended fw = Box.Memo->Frame()->Width(), sides = Within ? -fw : fw, ends = Within ? 0 : fw;
  const Extended left = PDFX(Box.Left - sides), right = PDFX(Box.Left + Box.Width + sides);
  const Extended bottom = PDFY(Box.Top + Box.Height + ends), top = PDFY(Box.Top - ends);
  const Extended size = Box.Memo->Font()->Size();
  for (size_t k = 0; k < Box.M->Lines.size(); ++k) {
    const TPlacedLine& line = Box.M->Lines[k];
    const Extended x = FLineOrigins[k].X, y = FLineOrigins[k].Y;
    const Extended end = x + line.W * 0.75L + std::max<Extended>(line.Extra, 0);
    // Room for the letters' ascent and marks above the baseline, descent and marks below it.
    if (x < left || end > right || y + 1.1L * size > top || y - 0.5L * size < bottom) return false;
  }
  return true;
}

void TfrxPDFExport::DrawMemoShadow(const TMemoBox& Box, Extended Coords[6]) {
  TStream* s = OutStream.get();
  TfrxFrame* frame = Box.Memo->Frame();
  const Extended sw = frame->ShadowWidth();
  const Extended left = Box.Left, top = Box.Top, BW = Box.BW, BH = Box.BH;
  Coords[cW] = BW * 0.75L;
  Coords[cH] = BH * 0.75L;
  Coords[cX2] = PDFX(left + BW);
  Coords[cY2] = PDFY(top + BH);
  SetFillColor(frame->ShadowColor());
  SetStrokeColor(frame->ShadowColor());
  WritePDFOperator(s, "re", PDFX(left + BW), PDFY(top + BH + sw), sw * 0.75L, BH * 0.75L);
  WriteA(s, "B\r\n");
  WritePDFOperator(s, "re", PDFX(left + sw), PDFY(top + BH + sw), BW * 0.75L, sw * 0.75L);
  WriteA(s, "B\r\n");
}

TRect TfrxPDFExport::MemoTextRect(const TMemoBox& Box) const {
  TfrxCustomMemoView* Memo = Box.Memo;
  TfrxFrame* frame = Memo->Frame();
  const Extended fw = frame->Width();
  auto round = [](Extended v) { return Integer(std::nearbyint(double(v))); };
  Integer rl = round(Box.Left), rt = round(Box.Top);
  Integer rr = round(Box.Left + Box.Width), rb = round(Box.Top + Box.Height);
  const TfrxFrameTypes typ = frame->Typ();
  if (typ.Contains(ftLeft)) rl += round((fw - 1) / 2);
  if (typ.Contains(ftRight)) rr -= round(fw / 2);
  if (typ.Contains(ftTop)) rt += round((fw - 1) / 2);
  if (typ.Contains(ftBottom)) rb -= round(fw / 2);
  const Integer gx = round(Memo->GapX()), gy = round(Memo->GapY());
  return TRect(rl + gx, rt + gy, rr - gx + 1, rb - gy + 1);
}

void TfrxPDFExport::LayOutMemoText(TMemoBox& Box) {
  TfrxCustomMemoView* Memo = Box.Memo;
  TfrxDrawText* drawer = Box.Drawer;
  drawer->SetFont(Memo->Font());
  drawer->SetOptions(Memo->WordWrap(), Memo->AllowHTMLTags(), Memo->RTLReading(), Memo->WordBreak(),
                     Memo->Clipped(), Memo->Wysiwyg(), Memo->Rotation());
  drawer->SetGaps(Memo->ParagraphGap(), Memo->CharSpacing(), Memo->LineSpacing());
  const TRect r = MemoTextRect(Box);
  drawer->SetDimensions(1, 1, 1, r, r);
  drawer->SetText(Memo->Memo());
  Box.M->LineHeight = drawer->LineHeight();
  Box.M->Rotation = Memo->Rotation();
}

void TfrxPDFExport::RotateMemoText(const TMemoBox& Box) {
  const Integer rotation = Box.M->Rotation;
  const long double phi = rotation * std::numbers::pi_v<long double> / 180;
  Extended cx, cy;
  if (rotation == 90 || rotation == 180 || rotation == 270) {
    cx = Box.Left + Box.Width / 2;
    cy = Box.Top + Box.Height / 2;
  } else {
    const bool swap = (rotation >= 45 && rotation <= 135) || (rotation >= 225 && rotation <= 315);
    const Extended u = swap ? Box.Height : Box.Width, v = swap ? Box.Width : Box.Height;
    cx = Box.Left + (u * std::cos(phi) + v * std::sin(phi)) / 2;
    cy = Box.Top + (u * std::sin(phi) + v * std::cos(phi)) / 2;
  }
  WriteLine(OutStream.get(), PDFNumber(std::cos(phi)) + u" " + PDFNumber(std::sin(phi)) + u" " +
                                 PDFNumber(-std::sin(phi)) + u" " + PDFNumber(std::cos(phi)) + u" " +
                                 Pt(PDFX(cx), PDFY(cy)) + u" cm");
}

void TfrxPDFExport::DrawMemoRuledLines(const TMemoBox& Box, const Extended Coords[6]) {
  TStream* s = OutStream.get();
  TfrxFrame* frame = Box.Memo->Frame();
  const Integer n = Integer(Box.Height / Box.M->LineHeight);
  SetDash(fsSolid, 0);
  SetStrokeColor(frame->Color());
  SetLineWidth(frame->Width() * 0.75L);
  for (Integer k = 1; k <= n; ++k) {
    const Extended y = PDFY(Box.Top + Box.Memo->GapY() + 1 + k * Box.M->LineHeight);
    WritePDFOperator(s, "m", Coords[cX1], y);
    WritePDFOperator(s, "l", Coords[cX2], y);
    WriteA(s, "S\r\n");
  }
}

void TfrxPDFExport::PlaceMemoLines(TMemoBox& Box) {
  TfrxCustomMemoView* Memo = Box.Memo;
  TfrxDrawText* drawer = Box.Drawer;
  const Integer count = drawer->LineCount();
  Box.M->LineCount = count;
  if (count == 0) return;
  TFont* font = Memo->Font();
  Box.M->Font = FindOrAddFont(font);
  const Integer size = font->Size();
  const Extended spacing = Memo->CharSpacing() * 0.75L;
  // Lines with inline tags are measured laid out again on their own (which replaces the
  // drawer's lines, so they are kept first); others as they lie.
  const bool tags = drawer->HTMLTags()->AllowTags();
  std::vector<String> lines;
  std::vector<Integer> marks;
  if (tags) {
    for (Integer i = 0; i < count; ++i) {
      lines.push_back(drawer->Lines(i));
      marks.push_back(drawer->LineMarks(i));
    }
    drawer->SetGaps(0, Memo->CharSpacing(), Memo->LineSpacing());
  }
  // The face the layout measured the lines with (its font stays selected): their shaped lines
  // may serve the PDF's font.
  const TTextFont* layoutFace = nullptr;
  if (!tags) {
    layoutFace = GetDCTextFont(drawer->Canvas()->Handle());
  }
  TStringList one;
  for (Integer i = 0; i < count; ++i) {
    const String& line = tags ? lines[size_t(i)] : drawer->Lines(i);
    const Integer lineMarks = tags ? marks[size_t(i)] : drawer->LineMarks(i);
    if (line.empty()) continue;
    Extended w;
    if (tags) {
      one.Clear();
      one.Add(line);
      drawer->SetText(&one);
      w = drawer->CalcWidth();
    } else {
      w = drawer->LineWidth(i);
    }
    const TfrxHAlign align = LineAlign(Memo, lineMarks);
    TPlacedLine placed{Box.M->Font->RemapString(line, Memo->RTLReading(), layoutFace), w, 0, i, lineMarks};
    // The other lines of a justified paragraph fill the text's width, the room left spread
    // over their spaces.
    if (align == haBlock && Box.M->Rotation < 1) {
      const Extended room = Box.BW - 2 * Memo->GapX() - (i == 0 ? Memo->ParagraphGap() : 0);
      size_t glyphs = 0;
      for (const TfrxPDFGlyphPiece& piece : placed.Shaped->Pieces)
        glyphs += piece.Glyphs.size() - size_t(std::count(piece.AddedMarks.begin(), piece.AddedMarks.end(), true));
      placed.Extra = room * 0.75L - (placed.Shaped->Width() * Extended(size) / 1000 + spacing * Extended(glyphs));
    }
    Box.M->Lines.push_back(std::move(placed));
  }
}

void TfrxPDFExport::PositionMemoLines(const TMemoBox& Box) {
  FLineOrigins.resize(Box.M->Lines.size());
  if (Box.M->Lines.empty()) return;
  TfrxCustomMemoView* Memo = Box.Memo;
  const Integer size = Memo->Font()->Size();
  const Extended spacing = Memo->CharSpacing() * 0.75L;
  for (size_t k = 0; k < Box.M->Lines.size(); ++k) {
    const TPlacedLine& line = Box.M->Lines[k];
    TLineOrigin& at = FLineOrigins[k];
    MemoLineOrigin(Box, line.Index, Box.M->LineCount, line.Marks, line.W, size, at.X, at.Y);
    if (LineAlign(Memo, line.Marks) == haRight) at.X += spacing;
  }
}

namespace {

template <class T>
void AppendMemoKeyBytes(std::string& To, const T& Value) {
  To.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

constexpr size_t MemoKeySlots = 4096;
constexpr size_t MaxKnownMemos = 8192;

}  // namespace

TfrxPDFExport::TMemoLinesKey TfrxPDFExport::MemoLinesKey(const TMemoBox& Box) const {
  TfrxCustomMemoView* Memo = Box.Memo;
  TFont* font = Memo->Font();
  const LOGFONT lf = font->LogFont();
  const TRect r = MemoTextRect(Box);
  const Integer numbers[] = {r.Right - r.Left,
                             r.Bottom - r.Top,
                             font->Size(),
                             Memo->Rotation(),
                             Integer(Memo->HAlign()),
                             Integer(Memo->VAlign()),
                             (Memo->WordWrap() ? 1 : 0) | (Memo->AllowHTMLTags() ? 2 : 0) |
                                 (Memo->RTLReading() ? 4 : 0) | (Memo->WordBreak() ? 8 : 0) |
                                 (Memo->Clipped() ? 16 : 0) | (Memo->Wysiwyg() ? 32 : 0)};
  const double reals[] = {double(Box.BW),         double(Box.BH),           double(Memo->GapX()),
                          double(Memo->GapY()),   double(Memo->ParagraphGap()), double(Memo->CharSpacing()),
                          double(Memo->LineSpacing())};
  std::string key;
  key.reserve(sizeof lf + sizeof numbers + sizeof reals + 128);
  AppendMemoKeyBytes(key, lf);
  AppendMemoKeyBytes(key, numbers);
  AppendMemoKeyBytes(key, reals);
  TfrxWideStrings* text = Memo->Memo();
  const Integer lines = text->Count();
  AppendMemoKeyBytes(key, lines);
  for (Integer i = 0; i < lines; ++i) {
    const String line = text->Strings(i);
    AppendMemoKeyBytes(key, line.size());
    key.append(reinterpret_cast<const char*>(line.data()), line.size() * sizeof(Char));
  }
  const size_t hash = std::hash<std::string>()(key);
  return TMemoLinesKey{std::move(key), hash};
}

bool TfrxPDFExport::FindKnownMemoLines(const TMemoLinesKey& Key, TMemoBox& Box) {
  auto it = FKnownMemoLines.find(Key);
  if (it == FKnownMemoLines.end()) return false;
  Box.M = it->second;
  return true;
}

void TfrxPDFExport::KeepMemoLines(TMemoLinesKey&& Key, const TMemoBox& Box) {
  // Only a memo met before is kept: most rows of a table are met once.
  const size_t hash = Key.Hash;
  if (FSeenMemoKeys.empty()) FSeenMemoKeys.assign(MemoKeySlots, 0);
  size_t& seen = FSeenMemoKeys[hash % MemoKeySlots];
  if (seen != hash) {
    seen = hash;
    return;
  }
  if (FKnownMemoLines.size() >= MaxKnownMemos) FKnownMemoLines.clear();
  FKnownMemoLines.emplace(std::move(Key), Box.M);
}

void TfrxPDFExport::DrawMemoLines(TMemoBox& Box) {
  if (Box.M->Lines.empty()) return;
  TfrxCustomMemoView* Memo = Box.Memo;
  TFont* font = Memo->Font();
  const Integer size = font->Size();
  const TColor fontColor = font->Color() == clNone ? clBlack : font->Color();
  SetTextFont(Box.M->Font, size);
  PageFontIndex(Box.M->Font);
  SetFillColor(fontColor);
  SetCharSpacing(Memo->CharSpacing() * 0.75L);
  const TFontStyles st = font->Style();
  for (size_t k = 0; k < Box.M->Lines.size(); ++k) {
    const TPlacedLine& line = Box.M->Lines[k];
    const Extended x = FLineOrigins[k].X, y = FLineOrigins[k].Y;
    DrawGlyphLine(Box.M->Font, *line.Shaped, size, fontColor, x, y, line.Extra);
    // Solid, whatever dash a shape or line drawn before left set.
    const Extended length = line.W * 0.75L + line.Extra;
    if (st.Contains(fsUnderline)) StrokeTextRule(fontColor, size, x, y - 0.12L * size, length);
    if (st.Contains(fsStrikeOut)) StrokeTextRule(fontColor, size, x, y + 0.28L * size, length);
  }
}

void TfrxPDFExport::MemoLineOrigin(const TMemoBox& Box, Integer Index, Integer Count, Integer Marks, Extended W,
                                   Integer Size, Extended& X, Extended& Y) const {
  TfrxCustomMemoView* Memo = Box.Memo;
  const Extended LH = Box.M->LineHeight;
  const TfrxHAlign hAlign = LineAlign(Memo, Marks);
  const TfrxVAlign vAlign = Memo->VAlign();
  if (Box.M->Rotation < 1) {
    const Extended g = Index == 0 ? Memo->ParagraphGap() : 0;
    const Extended P = Box.Left + Memo->GapX() + 0.01L * Size + Memo->GapX() / 2 + g;
    const Extended A = Box.BW - 2 * Memo->GapX() - g;
    Extended x0 = P;
    if (hAlign == haRight)
      x0 = P + A - W;
    else if (hAlign == haCenter)
      x0 = P + (A - W) / 2;
    X = PDFX(x0);
    const Extended Q = Box.Top + Memo->GapY() - 0.1L * Size;
    const Extended V = Box.BH - 2 * Memo->GapY();
    Extended y0;
    if (vAlign == vaBottom)
      y0 = Q + V - (Count - Index - 1) * LH;
    else if (vAlign == vaCenter)
      y0 = Q + (V - Count * LH) / 2 + (Index + 1) * LH;
    else
      y0 = Q + (Index + 1) * LH;
    Y = PDFY(y0);
    return;
  }
  // Rotated text is placed around the box's centre (the rotation moved the origin there).
  const Integer rotation = Box.M->Rotation;
  const bool swap = (rotation > 44 && rotation < 136) || (rotation > 224 && rotation <= 315);
  const Extended u = swap ? Box.BH : Box.BW, v = swap ? Box.BW : Box.BH;
  Extended xr = -u / 2;
  if (hAlign == haRight)
    xr = u / 2 - W;
  else if (hAlign == haCenter)
    xr = -W / 2;
  X = xr * 0.75L;
  Extended t;
  if (vAlign == vaBottom)
    t = v / 2 - (Count - Index - 1) * LH;
  else if (vAlign == vaCenter)
    t = (Index + 1) * LH - Count * LH / 2;
  else
    t = (Index + 1) * LH - v / 2;
  Y = -t * 0.75L + 0.4L * Size;
}

void TfrxPDFExport::DrawGlyphLine(TfrxPDFFont* PdfFont, const TfrxPDFShapedLine& Shaped, Integer Size, TColor Color,
                                  Extended X, Extended Y, Extended Extra) {
  TStream* s = OutStream.get();
  SetTextFont(PdfFont, Size);
  WriteA(s, "BT\r\n");
  // A style the family has no face for is drawn as the devices draw it: slanted, or with its
  // outline widened.
  const TTextFont* face = PdfFont->TextFont();
  const Integer spaces = Shaped.SpaceCount();
  const Extended shift = spaces > 0 && Size > 0 ? Extra / spaces * 1000 / Size : 0;
  // The Tc in force, which the show operator adds after the added marks too.
  const Extended sliverBack = Size > 0 ? Extended(FState.CharSpacing) / 100 * 1000 / Size : 0;
  if (face && face->SyntheticItalic())
    WriteLine(s, u"1 0 " + PDFNumber(SyntheticItalicShear) + u" 1 " + Pt(X, Y) + u" Tm");
  else
    WritePDFOperator(s, "Td", X, Y);
  const bool bold = face && face->SyntheticBold();
  SetRenderMode(bold ? 2 : 0);
  if (bold) {
    SetStrokeColor(Color);
    SetLineWidth(face->EmboldenOffset() / face->PixelSize() * Size);
  }
  // A line whose glyphs cannot stand for its text carries it as the replacement text of a span.
  if (Shaped.NeedsActualText) {
    const AnsiString& span = Shaped.ActualTextSpan();
    s->WriteBuffer(span.data(), Int64(span.size()));
  }
  // The glyphs left to right, as they are shown; a code shown in another order than typed in a
  // span giving its text (unless the whole line is in one).
  auto showLine = [&](const TfrxPDFGlyphPiece& Piece, size_t From, size_t End) {
    if (End <= From) return;
    const size_t room = ShowRoom(End - From);
    if (FShow.size() < room) FShow.resize(room);
    const char* end = PutGlyphShowLine(FShow.data(), Piece, shift, sliverBack, From, End);
    s->WriteBuffer(FShow.data(), Int64(end - FShow.data()));
  };
  // A mark set apart is a show operator of its own: a text object of no ink, which PDFium skips.
  auto show = [&](const TfrxPDFGlyphPiece& Piece, size_t From, size_t End) {
    size_t from = From;
    for (size_t k = From; k < End && k < Piece.Apart.size(); ++k) {
      if (!Piece.Apart[k]) continue;
      showLine(Piece, from, k);
      showLine(Piece, k, k + 1);
      from = k + 1;
    }
    showLine(Piece, from, End);
  };
  for (const TfrxPDFGlyphPiece& piece : Shaped.Pieces) {
    if (piece.Glyphs.empty()) continue;
    if (piece.Font != PdfFont) PageFontIndex(piece.Font);
    SetTextFont(piece.Font, Size);
    size_t at = 0;
    if (!Shaped.NeedsActualText)
      for (const TfrxPDFGlyphPiece::TSpan& span : piece.Spans) {
        show(piece, at, span.From);
        s->WriteBuffer(span.Open.data(), Int64(span.Open.size()));
        show(piece, span.From, span.To);
        WriteA(s, "EMC\r\n");
        at = span.To;
      }
    show(piece, at, piece.Glyphs.size());
  }
  if (Shaped.NeedsActualText) WriteA(s, "EMC\r\n");
  WriteA(s, "ET\r\n");
}

void TfrxPDFExport::StrokeTextRule(TColor Color, Integer Size, Extended X, Extended Y, Extended Length) {
  ForgetStrokedSides();
  TStream* s = OutStream.get();
  SetDash(fsSolid, 0);
  SetStrokeColor(Color);
  SetLineWidth(Size * 0.08L);
  WritePDFOperator(s, "m", X, Y);
  WritePDFOperator(s, "l", X + Length, Y);
  WriteA(s, "S\r\n");
}

void TfrxPDFExport::DrawLine(TfrxCustomLineView* Line, const Extended c[6]) {
  TStream* s = OutStream.get();
  TfrxFrame* frame = Line->Frame();
  SetDash(frame->Style(), frame->Width());
  SetStrokeColor(frame->Color());
  SetLineWidth(frame->Width() * 0.75L);
  WritePDFOperator(s, "m", c[cX1], c[cY1]);
  WritePDFOperator(s, "l", c[cX2], c[cY2]);
  WriteA(s, "S\r\n");
  const Extended x1 = PDFX(Line->AbsLeft()), y1 = PDFY(Line->AbsTop());
  const Extended x2 = PDFX(Line->AbsLeft() + Line->Width()), y2 = PDFY(Line->AbsTop() + Line->Height());
  if (Line->ArrowStart()) StrokeArrowHead(Line, x1, y1, x2, y2);
  if (Line->ArrowEnd()) StrokeArrowHead(Line, x2, y2, x1, y1);
}

void TfrxPDFExport::StrokeArrowHead(TfrxCustomLineView* Line, Extended xt, Extended yt, Extended xe, Extended ye) {
  TStream* s = OutStream.get();
  const Extended L = Line->ArrowLength() * 0.75L, Wa = Line->ArrowWidth() * 0.75L;
  Extended xb, yb, w1x, w1y, w2x, w2y;
  auto between = [](Extended v, Extended a, Extended b) { return v > std::min(a, b) && v < std::max(a, b); };
  if (xt != xe) {
    const Extended r = (yt - ye) / (xt - xe);
    const Extended q = (xt * ye - yt * xe) / (xt - xe);
    const Extended a = 1 + r * r;
    const Extended t = 2 * (r * (q - yt) - xt);
    const Extended k = q * q - 2 * q * yt + yt * yt + xt * xt - L * L;
    const Extended disc = std::sqrt(std::max<Extended>(0, t * t - 4 * a * k));
    xb = (disc - t) / (2 * a);
    if (!between(xb, xt, xe)) xb = (-disc - t) / (2 * a);
    yb = r * xb + q;
    if (yt != ye) {
      const Extended th = std::atan(r);
      w1x = xb + Wa * std::sin(th);
      w1y = yb - Wa * std::cos(th);
      w2x = xb - Wa * std::sin(th);
      w2y = yb + Wa * std::cos(th);
    } else {
      w1x = w2x = xb;
      w1y = yb - Wa;
      w2y = yb + Wa;
    }
  } else {
    yb = yt - L;
    if (!between(yb, yt, ye) && yb != ye) yb = yt + L;
    w1x = xt - Wa;
    w2x = xt + Wa;
    w1y = w2y = yb;
  }
  SetDash(Line->Frame()->Style(), Line->Frame()->Width());
  WritePDFOperator(s, "m", w1x, w1y);
  WritePDFOperator(s, "l", xt, yt);
  WritePDFOperator(s, "l", w2x, w2y);
  if (Line->ArrowSolid()) {
    WriteA(s, "1 j\r\n");
    SetFillColor(Line->Frame()->Color());
    WriteA(s, "b\r\n");
  } else {
    WriteA(s, "S\r\n");
  }
}

// ---------------------------------------------------------------------------------------------
// Shapes

void TfrxPDFExport::DrawRoundRect(TfrxShapeView* Shape) {
  TStream* s = OutStream.get();
  const Extended k = Shape->Curve() == 0 ? 7.48L : Shape->Curve() * 3.74L, h = k / 2;
  const Extended L0 = Shape->AbsLeft(), T0 = Shape->AbsTop();
  const Extended R0 = L0 + Shape->Width(), B0 = T0 + Shape->Height();
  auto op = [&](const char* Op, Extended x, Extended y) { WritePDFOperator(s, Op, PDFX(x), PDFY(y)); };
  auto curve = [&](Extended x1, Extended y1, Extended x2, Extended y2, Extended x3, Extended y3) {
    WritePDFOperator(s, "c", PDFX(x1), PDFY(y1), PDFX(x2), PDFY(y2), PDFX(x3), PDFY(y3));
  };
  op("m", L0 + k, B0);
  op("l", R0 - k, B0);
  curve(R0 - h, B0, R0, B0 - h, R0, B0 - k);
  op("l", R0, T0 + k);
  curve(R0, T0 + h, R0 - h, T0, R0 - k, T0);
  op("l", L0 + k, T0);
  curve(L0 + h, T0, L0, T0 + h, L0, T0 + k);
  op("l", L0, B0 - k);
  curve(L0, B0 - h, L0 + h, B0, L0 + k, B0);
}

void TfrxPDFExport::DrawShape(TfrxShapeView* Shape, const Extended c[6]) {
  TStream* s = OutStream.get();
  TfrxFrame* frame = Shape->Frame();
  SetDash(frame->Style(), frame->Width());
  SetStrokeColor(frame->Color());
  SetLineWidth(frame->Width() * 0.75L);
  const bool filled = Shape->Color() != clNone;
  if (filled && Shape->Shape() != skDiagonal1 && Shape->Shape() != skDiagonal2) SetFillColor(Shape->Color());
  const char* closing = filled ? "B\r\n" : "S\r\n";
  const Extended L0 = Shape->AbsLeft(), T0 = Shape->AbsTop();
  const Extended R0 = L0 + Shape->Width(), B0 = T0 + Shape->Height();
  const Extended u = Shape->Width() / 2, v = Shape->Height() / 2;
  auto op = [&](const char* Op, std::initializer_list<std::pair<Extended, Extended>> Points) {
    Extended n[6];
    size_t k = 0;
    for (const auto& p : Points) {
      n[k++] = PDFX(p.first);
      n[k++] = PDFY(p.second);
    }
    if (k == 2)
      WritePDFOperator(s, Op, n[0], n[1]);
    else
      WritePDFOperator(s, Op, n[0], n[1], n[2], n[3], n[4], n[5]);
  };
  switch (Shape->Shape()) {
    case skRectangle:
      WritePDFOperator(s, "re", c[cX1], c[cY2], c[cW], c[cH]);
      WriteA(s, closing);
      break;
    case skRoundRectangle:
      DrawRoundRect(Shape);
      WriteA(s, closing);
      break;
    case skEllipse: {
      const Extended k1 = 1.5522847498L, k2 = 0.4477152502L;
      op("m", {{L0 + 2 * u, T0 + v}});
      op("c", {{L0 + 2 * u, T0 + k1 * v}, {L0 + k1 * u, T0 + 2 * v}, {L0 + u, T0 + 2 * v}});
      op("c", {{L0 + k2 * u, T0 + 2 * v}, {L0, T0 + k1 * v}, {L0, T0 + v}});
      op("c", {{L0, T0 + k2 * v}, {L0 + k2 * u, T0}, {L0 + u, T0}});
      op("c", {{L0 + k1 * u, T0}, {L0 + 2 * u, T0 + k2 * v}, {L0 + 2 * u, T0 + v}});
      WriteA(s, closing);
      break;
    }
    case skTriangle:
      op("m", {{L0 + u, T0}});
      op("l", {{R0, B0}});
      op("l", {{L0, B0}});
      op("l", {{L0 + u, T0}});
      WriteA(s, closing);
      break;
    case skDiamond:
      op("m", {{L0 + u, T0}});
      op("l", {{R0, T0 + v}});
      op("l", {{L0 + u, B0}});
      op("l", {{L0, T0 + v}});
      op("l", {{L0 + u, T0}});
      WriteA(s, closing);
      break;
    case skDiagonal1:
      WritePDFOperator(s, "m", c[cX1], c[cY2]);
      WritePDFOperator(s, "l", c[cX2], c[cY1]);
      WriteA(s, "S\r\n");
      break;
    case skDiagonal2:
      WritePDFOperator(s, "m", c[cX1], c[cY1]);
      WritePDFOperator(s, "l", c[cX2], c[cY2]);
      WriteA(s, "S\r\n");
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Raster images

namespace {

template <class T>
void AppendKeyBytes(std::string& To, const T& Value) {
  To.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

}  // namespace

std::string TfrxPDFExport::RenderedPictureKey(TfrxView* Obj, Integer BW, Integer BH, Integer Scale, Integer OffsetX,
                                              Integer OffsetY, Integer Quality) const {
  // Only a plain picture view of a known stored picture: everything else its drawing reads is in
  // the key (the frame's sides are not drawn into the image, only its shadow and hatch colour).
  if (Obj->ClassType() != TfrxPictureView::StaticClass()) return {};
  auto* view = static_cast<TfrxPictureView*>(Obj);
  const UInt64 identity = view->PictureIdentity();
  if (identity == 0) return {};
  const Extended left = view->AbsLeft(), top = view->AbsTop();
  const Integer rect[4] = {frxDeviceRound(OffsetX + Scale * left), frxDeviceRound(OffsetY + Scale * top),
                           frxDeviceRound(OffsetX + Scale * (left + view->Width())),
                           frxDeviceRound(OffsetY + Scale * (top + view->Height()))};
  TfrxFrame* frame = view->Frame();
  const Integer numbers[] = {BW,
                             BH,
                             Scale,
                             Quality,
                             rect[0],
                             rect[1],
                             rect[2],
                             rect[3],
                             Integer(view->Color()),
                             Integer(view->BrushStyle()),
                             Integer(frame->Color()),
                             frame->DropShadow() ? 1 : 0,
                             Integer(frame->ShadowColor()),
                             Integer(view->TransparentColor()),
                             (view->Stretched() ? 1 : 0) | (view->KeepAspectRatio() ? 2 : 0) | (view->Center() ? 4 : 0) |
                                 (view->Transparent() ? 8 : 0) | (view->HightQuality() ? 16 : 0) |
                                 (view->IsPrinting() ? 32 : 0)};
  std::string key;
  key.reserve(sizeof identity + sizeof numbers + 2 * sizeof(double));
  AppendKeyBytes(key, identity);
  AppendKeyBytes(key, numbers);
  AppendKeyBytes(key, double(frame->ShadowWidth()));
  AppendKeyBytes(key, double(frame->Width()));
  return key;
}

void TfrxPDFExport::DrawRaster(TfrxView* Obj, const Extended Coords[6]) {
  TfrxFrame* frame = Obj->Frame();
  {
    TStream* s = OutStream.get();
    DrawRasterImage(Obj, s);
  }
  StrokeFrameSides(frame, Coords);
}

void TfrxPDFExport::DrawRasterImage(TfrxView* Obj, TStream* s) {
  TfrxFrame* frame = Obj->Frame();
  const Extended frameWidth = frame->Width();
  // The frame is drawn as vectors afterwards; the picture is rendered without it. Its sides are
  // put back as they were (the frame's width setter also sets every side).
  TfrxFrameLine* const sides[] = {frame->LeftLine(), frame->TopLine(), frame->RightLine(), frame->BottomLine()};
  const Extended sideWidths[] = {sides[0]->Width(), sides[1]->Width(), sides[2]->Width(), sides[3]->Width()};
  TScopeExit restore([&] {
    if (frameWidth <= 0) return;
    frame->SetWidth(frameWidth);
    for (int i = 0; i < 4; ++i) sides[i]->SetWidth(sideWidths[i]);
  });
  if (frameWidth > 0) frame->SetWidth(0);

  const TfrxRect b = Obj->GetRealBounds();
  const Extended BW = b.Right - b.Left, BH = b.Bottom - b.Top;
  const Extended left = Obj->AbsLeft(), top = Obj->AbsTop();
  Extended dx = 0, dy = 0;
  if (!(BW == Obj->Width() || left == b.Left)) dx = b.Right == left + Obj->Width() ? BW - Obj->Width() : (BW - Obj->Width()) / 2;
  if (!(BH == Obj->Height() || top == b.Top)) dy = b.Bottom == top + Obj->Height() ? BH - Obj->Height() : (BH - Obj->Height()) / 2;

  const bool memo = dynamic_cast<TfrxCustomMemoView*>(Obj) != nullptr;
  const bool barcode = Obj->ClassName() == u"TfrxBarCodeView";
  const TBrushStyle brush = Obj->BrushStyle();
  Integer scale = (FPrintOptimized || memo) && (brush == bsSolid || brush == bsClear) ? 3 : 1;
  Integer ox = 0;
  if (barcode && !FPrintOptimized) {
    scale = 2;
    ox = 2;
  }
  // A view too large for a picture at its scale is drawn at the largest scale that fits the
  // export's bitmap limits, coarser rather than left out.
  Extended fit = scale;
  auto side = [&fit](Extended Length) { return std::nearbyint(double(Length * fit)) + std::ceil(double(fit)); };
  if (!std::isfinite(double(BW)) || !std::isfinite(double(BH)) || !(side(BW) > 0 && side(BH) > 0)) return;
  const bool fitted = !ExportBitmapFits(side(BW), side(BH));
  if (fitted) {
    fit = std::min<Extended>({fit, (MaxExportBitmapSide - 1) / (std::max(BW, BH) + 1),
                              std::sqrt(Extended(MaxExportBitmapPixels) / ((BW + 1) * (BH + 1)))});
    while (!ExportBitmapFits(side(BW), side(BH))) fit *= 0.99L;
    ox = Integer(std::nearbyint(double(ox * fit / scale)));
  }
  const Integer bw = Integer(side(BW)), bh = Integer(side(BH));
  if (bw <= 0 || bh <= 0) return;
  const Integer quality = barcode ? 95 : 90;
  const Integer offsetX = ox - Integer(std::nearbyint(double((left - dx) * fit)));
  const Integer offsetY = -Integer(std::nearbyint(double((top - dy) * fit)));
  // A stored picture drawn alike before (a logo on every page) is not rendered and told by its
  // pixels again.
  const std::string known = fitted ? std::string() : RenderedPictureKey(Obj, bw, bh, scale, offsetX, offsetY, quality);
  Integer image = 0;
  if (!known.empty()) {
    if (auto it = FRenderedPictures.find(known); it != FRenderedPictures.end()) {
      image = it->second;
      if (std::find(FPageImages.begin(), FPageImages.end(), image) == FPageImages.end()) FPageImages.push_back(image);
    }
  }
  if (image == 0) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(bw, bh);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect(0, 0, bw, bh));
    Obj->Draw(bmp.Canvas(), fit, fit, offsetX, offsetY);
    image = ImageObject(&bmp, quality);
    if (!known.empty()) FRenderedPictures.emplace(known, image);
  }
  const String sw = BW == 0 ? u"1" : PDFNumber(BW * 0.75L);
  const String sh = BH == 0 ? u"1" : PDFNumber(BH * 0.75L);
  Write(s, u"q\r\n" + sw + u" 0 0 " + sh + u" " + Pt(PDFX(left - dx), PDFY(top - dy + BH)) + u" cm\r\n");
  WriteLineA(s, "/Im" + std::to_string(image) + " Do");
  WriteLine(s, u"Q");
}

Integer TfrxPDFExport::ImageObject(TBitmap* Bitmap, Integer Quality) {
  // Pictures are told apart by their pixels: a logo on every page is one object of the file.
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  TfrxMD5 md5;
  const Integer header[3] = {w, h, Quality};
  md5.Update(header, sizeof header);
  for (Integer y = 0; y < h; ++y) md5.Update(Bitmap->ScanLine(y), size_t(w) * 3);
  md5.Finalize();
  Integer& number = FImages[md5.Digest()];
  if (number == 0) {
    TMemoryStream data;
    TJPEGImage jpg;
    jpg.SetCompressionQuality(Quality);
    jpg.Assign(Bitmap);
    jpg.Compress();
    jpg.SaveToStream(&data);
    number = AddObject();
    WriteLineA(pdf, PDFObjectHeader(number));
    WriteLineA(pdf, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
                        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true /Filter /DCTDecode /Length " +
                        std::to_string(data.Size()) + " >>");
    WriteLineA(pdf, "stream");
    data.SetPosition(0);
    WriteStreamData(&data, number);
    WriteLineA(pdf, "");
    WriteLineA(pdf, "endstream");
    WriteLineA(pdf, "endobj");
  }
  if (std::find(FPageImages.begin(), FPageImages.end(), number) == FPageImages.end()) FPageImages.push_back(number);
  return number;
}

// ---------------------------------------------------------------------------------------------
// Links

void TfrxPDFExport::WritePageLinks(TfrxView* Obj, const String& URL) {
  if (URL.empty()) return;
  if (URL[0] == u'#') {
    auto* pages = Report() ? dynamic_cast<TfrxPreviewPages*>(Report()->PreviewPages()) : nullptr;
    TfrxXMLItem* anchor = pages ? pages->FindAnchor(URL.substr(1)) : nullptr;
    if (!anchor) return;
    // Numbers in the prepared pages are written with "."; a bad one writes no link.
    Integer page = 0;
    Extended y = 0;
    if (!TryStrToInt(anchor->Prop(u"page"), page)) return;
    try {
      y = TextToFloat(anchor->Prop(u"top"));
    } catch (const EConvertError&) {
      return;
    }
    WritePageLink(Obj, page, PDFY(y));
  } else if (URL[0] == u'@') {
    Integer page = 0;
    // Not a page number: no link, rather than an export that fails.
    if (!TryStrToInt(URL.substr(1), page) || page < 1) return;
    WritePageLink(Obj, page - 1, PDFY(0));
  } else {
    WriteURILink(Obj, URL);
  }
}

namespace {

String RectText(TfrxPDFExport* E, TfrxView* Obj) {
  const Extended l = Obj->AbsLeft(), t = Obj->AbsTop();
  return PDFNumber(E->PDFX(l)) + u" " + PDFNumber(E->PDFY(t + Obj->Height())) + u" " +
         PDFNumber(E->PDFX(l + Obj->Width())) + u" " + PDFNumber(E->PDFY(t));
}

}  // namespace

void TfrxPDFExport::WritePageLink(TfrxView* Obj, Integer PageIndex, Extended Y) {
  // The target page may not be written yet: the link names a destination that the catalogue
  // resolves to the page object at the end.
  const AnsiString name = "L" + std::to_string(FLinkDests.size() + 1);
  FLinkDests.push_back({name, PageIndex, Y});
  const Integer n = AddObject();
  WriteLineA(FAnnots.get(), PDFObjectRef(n) + " ");
  WriteLineA(pdf, PDFObjectHeader(n));
  WriteLineA(pdf, "<< /Type /Annot");
  WriteLineA(pdf, "/Subtype /Link");
  WriteLine(pdf, u"/Rect [" + RectText(this, Obj) + u"]");
  WriteLineA(pdf, "/Border [16 16 0]");
  WriteLineA(pdf, "/Dest /" + name);
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
}

void TfrxPDFExport::WriteURILink(TfrxView* Obj, const String& URL) {
  // URIs are 7-bit: other characters go as percent-encoded UTF-8.
  AnsiString uri;
  for (unsigned char b : UTF8Encode(URL)) {
    if (b < 33 || b > 126) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", b);
      uri += buf;
    } else {
      uri += char(b);
    }
  }
  const Integer n = AddObject();
  WriteLineA(FAnnots.get(), PDFObjectRef(n));
  WriteLineA(pdf, PDFObjectHeader(n));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Subtype /Link");
  WriteLine(pdf, u"/Rect [" + RectText(this, Obj) + u"]");
  WriteLineA(pdf, "/BS << /W 0 >>");
  WriteLineA(pdf, "/A <<");
  if (FProtection)
    WriteLineA(pdf, "/URI (" + FSecurity.EncryptString(uri, n) + ")");
  else
    WriteLineA(pdf, "/URI (" + EscapePDFString(uri) + ")");
  WriteLineA(pdf, "/Type /Action");
  WriteLineA(pdf, "/S /URI");
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
}

void TfrxPDFExport::WriteDestinations(Integer& DestsObject) {
  DestsObject = 0;
  if (FLinkDests.empty()) return;
  DestsObject = AddObject();
  WriteLineA(pdf, PDFObjectHeader(DestsObject));
  WriteLineA(pdf, "<<");
  for (const TLinkDest& d : FLinkDests) {
    size_t k = 0;
    while (k < FPages.size() && FPages[k]->Index != d.PageIndex) ++k;
    // A page that was not exported: the link leads to the first page.
    if (k == FPages.size()) k = 0;
    if (FPagesRef.empty()) break;
    WriteLine(pdf, u"/" + FromAnsi(d.Name) + u" [" + FromAnsi(PDFObjectRef(FPagesRef[k])) + u" /XYZ null " +
                       PDFNumber(d.Y) + u" null]");
  }
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
}
