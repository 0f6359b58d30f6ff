// The whole-control steps around the cells, the floating footer's strip, cell text measurement
// and the painter the grid core forwards to.
#include <algorithm>
#include <cmath>
#include <functional>

#include "drawing/GridText.h"
#include "drawing/MiniHtml.h"
#include "drawing/RichText.h"
#include "dropdown/edit/DropDownDrawing.h"
#include "grid/core/exchange/GridDragDrop.h"
#include "gridpaint/AutoSizing.h"
#include "gridpaint/CellPaintRecord.h"
#include "gridpaint/FocusWindow.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "gridpaint/HintWindow.h"
#include "gridpaint/ScrollIndicator.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"

// ---- Whole control

void PaintBackgroundOutsideCells(TRavUvuzovOvaz* G, TCanvas* C) {
  TBackGround* bg = G->BackGround();
  const bool gradient = bg->Display() == bdGradientHorz || bg->Display() == bdGradientVert;
  if (gradient && bg->ColorTo() == clNone) return;
  if (bg->Bitmap()->Empty() && !gradient) return;
  const Integer lastCol = G->ColCount() - 1, lastRow = G->RowCount() - 1;
  const bool lastColVisible = G->LeftCol() + G->VisibleColCount() >= G->ColCount();
  const bool lastRowVisible = G->TopRow() + G->VisibleRowCount() >= G->RowCount();
  if (!lastColVisible && !lastRowVisible) return;
  const Integer cw = G->ClientWidth(), ch = G->ClientHeight();
  const bool rtl = G->UseRightToLeftAlignment();
  std::vector<TRect> strips;
  if (lastColVisible) {
    TRect r = G->CellRect(lastCol, G->TopRow());
    if (rtl) {
      if (r.Left - G->GridLineWidth() > 0) strips.push_back(TRect(0, 0, r.Left - G->GridLineWidth(), ch));
    } else if (r.Right + G->GridLineWidth() < cw) {
      strips.push_back(TRect(r.Right + G->GridLineWidth(), 0, cw, ch));
    }
  }
  if (lastRowVisible) {
    TRect r = G->CellRect(G->LeftCol(), lastRow);
    if (r.Bottom + G->GridLineWidth() < ch) strips.push_back(TRect(0, r.Bottom + G->GridLineWidth(), cw, ch));
  }
  if (strips.empty()) return;
  TRect area(0, 0, cw, ch);
  if (G->SearchFooter()->Visible()) area.Bottom -= 32;
  if (G->FloatingFooter()->Visible() && G->FooterPanel()) area.Bottom -= G->FooterPanel()->Height();
  // Tiles behind the normal cells run on from those inside them; the others start at the area's
  // corner.
  TRect tiles = area;
  if (bg->Cells() == bcNormal && G->FixedCols() < G->ColCount() && G->FixedRows() < G->RowCount())
    tiles = BackgroundTiles(G, area);
  for (const TRect& s : strips) {
    TRect r(std::max(s.Left, area.Left), std::max(s.Top, area.Top), std::min(s.Right, area.Right),
            std::min(s.Bottom, area.Bottom));
    if (r.IsEmpty()) continue;
    DrawClipped(C, r, [&] {
      if (bg->Bitmap()->Empty()) {
        FillGradientBands(C, bg->Color(), bg->ColorTo(), 128, area, bg->Display() == bdGradientHorz);
      } else if (bg->Display() == bdTile) {
        if (bg->Cells() != bcFixed) TileBitmap(C, bg->Bitmap(), tiles);
      } else {
        C->Draw(bg->Left(), bg->Top(), bg->Bitmap());
      }
    });
  }
}

void DrawLookBorder(TRavUvuzovOvaz* G) {
  const TGridLook l = G->Look();
  if (!(l == glSoft || (l >= glVIZ && l <= glOffice2007 && l != glListView))) return;
  if (G->BorderStyle() != bsSingle || G->BorderColor() == clNone || G->Flat()) return;
  if (!G->HandleAllocated()) return;
  HDC dc = GetWindowDC(G->Handle());
  if (!dc) return;
  TCanvas c;
  c.SetHandle(dc);
  TScopeExit release([&] {
    c.SetHandle(nullptr);
    ReleaseDC(G->Handle(), dc);
  });
  const Integer w = G->Width(), h = G->Height();
  // The look's outline takes the frame's inner pixel and the parent's colour its outer one; a
  // one-pixel frame has room for the outline alone (the cells begin at the next pixel).
  const bool twoPixels = (GetWindowLong(G->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
  c.Pen()->SetColor(G->BorderColor());
  if (!twoPixels) {
    c.Polyline({{0, h - 1}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
    return;
  }
  c.Polyline({{1, h}, {1, 1}, {w - 2, 1}, {w - 2, h - 2}, {1, h - 2}});
  if (G->Parent()) {
    c.Pen()->SetColor(G->Parent()->Brush()->Color());
    c.Polyline({{0, h}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  }
}

// The sizing line is part of the grid's picture: drawn over the cells by the grid's own paint, so
// what is painted later (a cell, the editor's frame) cannot leave half a line behind. Moving it
// repaints the strips where it was and where it goes.
namespace {
// Where the cells end along one direction: the fixed lines and those from the first scrolled
// one, up to the window's edge when they run past it.
Integer CellsExtent(Integer Count, Integer Fixed, Integer First, Integer Window, Integer Line,
                    const std::function<Integer(Integer)>& Size) {
  Integer end = 0;
  for (Integer i = 0; i < Count && end < Window; ++i)
    if (i < Fixed || i >= First) end += Size(i) + Line;
  return std::min(end, Window);
}

Integer CellsBottom(TRavUvuzovOvaz* G) {
  return CellsExtent(G->RowCount(), G->FixedRows(), G->TopRow(), G->ClientHeight(), G->GridLineWidth(),
                     [G](Integer r) { return G->RowHeights(r); });
}

Integer CellsRight(TRavUvuzovOvaz* G) {
  return CellsExtent(G->ColCount(), G->FixedCols(), G->LeftCol(), G->ClientWidth(), G->GridLineWidth(),
                     [G](Integer c) { return G->ColWidths(c); });
}

void SizingLine(TCanvas* C, Integer x1, Integer y1, Integer x2, Integer y2) {
  TPen saved;
  saved.Assign(C->Pen());
  TScopeExit restorePen([&] { C->Pen()->Assign(&saved); });
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetStyle(psDot);
  C->Pen()->SetMode(pmCopy);
  C->Pen()->SetWidth(1);
  C->MoveTo(x1, y1);
  C->LineTo(x2, y2);
}

void InvalidateStrip(TRavUvuzovOvaz* G, const TRect& R) {
  if (G->HandleAllocated()) InvalidateRect(G->Handle(), &R, false);
}
}  // namespace

void DrawColSizingLine(TRavUvuzovOvaz* G, Integer X) { InvalidateStrip(G, TRect(X - 1, 0, X + 2, G->ClientHeight())); }

void DrawRowSizingLine(TRavUvuzovOvaz* G, Integer Y) { InvalidateStrip(G, TRect(0, Y - 1, G->ClientWidth(), Y + 2)); }

void PaintSizingLines(TRavUvuzovOvaz* G, TCanvas* C) {
  if (G->SizingFixed()) {
    // Right to left the cells end at the window's right edge and grow leftwards.
    const Integer x = G->SizeFixedX();
    SizingLine(C, x, 0, x, CellsBottom(G));
  }
  if (G->SizingFixedR()) {
    const Integer y = G->SizeFixedY(), w = CellsRight(G);
    if (G->UseRightToLeftAlignment())
      SizingLine(C, G->ClientWidth() - w, y, G->ClientWidth(), y);
    else
      SizingLine(C, 0, y, w, y);
  }
}

// ---- Floating footer

namespace {

Integer ColumnsWidth(TRavUvuzovOvaz* G) {
  Integer w = 0;
  for (Integer c = 0; c < G->FixedCols(); ++c) w += G->ColWidths(c);
  for (Integer c = G->LeftCol(); c < G->ColCount(); ++c) w += G->ColWidths(c);
  return w;
}

// The columns in footer order: the fixed ones, then those from the left column.
std::vector<Integer> FooterColumns(TRavUvuzovOvaz* G) {
  std::vector<Integer> cols;
  for (Integer c = 0; c < G->FixedCols(); ++c) cols.push_back(c);
  for (Integer c = G->LeftCol(); c < G->ColCount(); ++c) cols.push_back(c);
  return cols;
}

TRect FooterArea(TFooterPanel* Panel, TCanvas* C, Integer w) {
  TRavUvuzovOvaz* G = Panel->Grid();
  const Integer cw = Panel->ClientWidth(), ch = Panel->ClientHeight();
  const bool rtl = G->UseRightToLeftAlignment();
  TRect area = rtl ? TRect(std::max(0, cw - w), 0, cw, ch) : TRect(0, 0, std::min(w, cw), ch);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(G->FloatingFooter()->Color());
  C->Pen()->SetColor(G->FloatingFooter()->Color());
  C->Rectangle(area);
  return area;
}

void FillRest(TFooterPanel* Panel, TCanvas* C, const TRect& area) {
  TRavUvuzovOvaz* G = Panel->Grid();
  C->Brush()->SetColor(G->Color());
  C->Pen()->SetColor(G->Color());
  const Integer cw = Panel->ClientWidth(), ch = Panel->ClientHeight();
  if (area.Left > 0) C->Rectangle(0, 0, area.Left, ch);
  if (area.Right < cw) C->Rectangle(area.Right, 0, cw, ch);
}

void Frame3D(TCanvas* C, const TRect& a) {
  C->Pen()->SetColor(clGray);
  C->MoveTo(a.Left, a.Bottom - 1), C->LineTo(a.Right - 1, a.Bottom - 1), C->LineTo(a.Right - 1, a.Top);
  C->Pen()->SetColor(clWhite);
  C->LineTo(a.Left, a.Top), C->LineTo(a.Left, a.Bottom - 1);
}

}  // namespace

String ExpandTemplate(TRavUvuzovOvaz* G, String T) {
  String out;
  for (;;) {
    size_t p = T.find(u"<#");
    if (p == String::npos) break;
    out += T.substr(0, p);
    size_t e = T.find(u'>', p + 2);
    if (e == String::npos) {
      // An unclosed field is no field: the rest stays as it is.
      out += T.substr(p);
      return out;
    }
    String field = T.substr(p + 2, e - p - 2);
    T.erase(0, e + 1);
    Integer n = 0;
    if (TryStrToInt(field, n) && n >= 0 && n < G->AllColCount()) out += G->Cells(n, G->Row());
  }
  return out + T;
}

namespace {

// The column separators of the totals row, with the look's light lines.
void PaintFooterSeparators(TFooterPanel* Panel, TCanvas* C, const std::vector<Integer>& Cols) {
  TRavUvuzovOvaz* G = Panel->Grid();
  const bool rtl = G->UseRightToLeftAlignment();
  const Integer cw = Panel->ClientWidth(), ch = Panel->ClientHeight();
  const TGridOptions opt = G->Options();
  const TGridLook look = G->Look();
  const bool lookLines = (look == glSoft || look == glVIZ || look == glXP || look == glVista) && !G->Flat();
  // Pixel column v counted from the leading edge: right to left, pixel cw - 1 - v.
  auto X = [&](Integer v) { return rtl ? cw - 1 - v : v; };
  Integer x = 0;
  for (const Integer c : Cols) {
    C->Pen()->SetColor(clWhite);
    C->MoveTo(X(x), ch);
    if (opt.Contains(goFixedVertLine) && lookLines) C->LineTo(X(x), 0);
    x += G->ColWidths(c);
    C->Pen()->SetColor(G->GridLineColor());
    if (opt.Contains(goFixedHorzLine)) {
      C->MoveTo(X(x - G->ColWidths(c)), 0);
      C->LineTo(X(x - 1), 0);
    }
    if (c >= G->FixedCols() && look != glVista) C->Pen()->SetColor(clGray);
    if (opt.Contains(goFixedVertLine)) {
      C->MoveTo(X(x - 1), 0);
      C->LineTo(X(x - 1), ch);
    }
  }
}

// The fill of a totals cell: its colour event's or its own colour; none leaves the strip's.
void FillFooterCell(TFooterPanel* Panel, TCanvas* C, Integer Col, Integer LastRow, const TRect& Screen) {
  TRavUvuzovOvaz* G = Panel->Grid();
  const Integer rc = G->RealColIndex(Col);
  TColor fill = clNone;
  if (G->OnGetCellColor) {
    TBrush b;
    b.SetColor(clNone);
    TFont f;
    f.Assign(Panel->Font());
    G->OnGetCellColor(G, LastRow, rc, TGridDrawState{gdFixed}, &b, &f);
    fill = b.Color();
  }
  if (G->Colors(rc, LastRow) != clNone) fill = G->Colors(rc, LastRow);
  if (fill != clNone) {
    C->Brush()->SetColor(fill);
    C->FillRect(Screen);
  }
}

// The grid's last row painted as the strip, cell by cell (merged cells across their columns).
// Returns the width it covers.
Integer PaintTotalsRowFooter(TFooterPanel* Panel, TCanvas* C, Integer Width) {
  TRavUvuzovOvaz* G = Panel->Grid();
  const bool rtl = G->UseRightToLeftAlignment();
  const Integer cw = Panel->ClientWidth(), ch = Panel->ClientHeight();
  TRect area = FooterArea(Panel, C, Width);
  const TGridOptions opt = G->Options();
  const TGridLook look = G->Look();
  const bool lookLines = (look == glSoft || look == glVIZ || look == glXP || look == glVista) && !G->Flat();
  const std::vector<Integer> cols = FooterColumns(G);
  PaintFooterSeparators(Panel, C, cols);
  const Integer lastRow = G->RowCount() - 1;
  Integer left = 0;
  {
    G->SetNoRTLOrientation(true);
    TScopeExit orient([&] { G->SetNoRTLOrientation(false); });
    Integer blockLast = -1;  // last column of the merged block painted last
    for (Integer c : cols) {
      Integer right = left + G->ColWidths(c) - 1;
      if (G->IsMergedCell(c, lastRow)) {
        // A column the block already covers ends where the block ends: the cells after it stay
        // under their own columns.
        if (c <= blockLast) continue;
        const TPoint base = G->BaseCell(c, lastRow);
        blockLast = base.X + G->CellExt(base.X, base.Y).X;
        Integer wsum = 0;
        for (Integer k = c; k <= blockLast && k < G->ColCount(); ++k) wsum += G->ColWidths(k);
        right = left + wsum - 1;
      }
      TRect cell(left, opt.Contains(goFixedHorzLine) ? 1 : 0, right, ch);
      if (opt.Contains(goFixedHorzLine) && lookLines) cell.Left += 1;
      TRect scr = rtl ? TRect(cw - cell.Right, cell.Top, cw - cell.Left, cell.Bottom) : cell;
      const bool fixedCol = c < G->FixedCols();
      if (!fixedCol) FillFooterCell(Panel, C, c, lastRow, scr);
      if (G->IsBaseCell(c, lastRow)) {
        if (G->OnFooterPaint && !fixedCol)
          G->OnFooterPaint(Panel, c, C, scr);
        else
          DrawGridCell(G, C, c, lastRow, scr, TGridDrawState{gdFixed});
      }
      left = right + 1;
    }
  }
  FillRest(Panel, C, area);
  return left;
}

// The footer's column of the current row, as its cell.
void PaintColumnPreviewFooter(TFooterPanel* Panel, TCanvas* C, Integer Width) {
  TRavUvuzovOvaz* G = Panel->Grid();
  TFloatingFooter* ff = G->FloatingFooter();
  TRect area = FooterArea(Panel, C, Width);
  Frame3D(C, area);
  {
    G->SetNoRTLOrientation(true);
    TScopeExit orient([&] { G->SetNoRTLOrientation(false); });
    // The row previewed is the current one: its text shows black, not in the selection's colour.
    const TRestoreValue<TColor> textColor(G->PaintedSelectionTextColor(), clBlack);
    if (G->OnFooterPaint)
      G->OnFooterPaint(Panel, ff->Column(), C, area);
    else if (ff->Column() >= 0 && ff->Column() < G->ColCount())
      DrawGridCell(G, C, ff->Column(), G->Row(), area, TGridDrawState());
  }
  FillRest(Panel, C, area);
}

// The footer's markup template with the current row's cells filled in.
void PaintCustomPreviewFooter(TFooterPanel* Panel, TCanvas* C, Integer Width) {
  TRavUvuzovOvaz* G = Panel->Grid();
  TRect area = FooterArea(Panel, C, Width);
  Frame3D(C, area);
  const TRestoreValue<TColor> textColor(G->PaintedSelectionTextColor(), clBlack);
  THTMLDrawParams hp = GridHTMLParams(G, C);
  hp.Text = ExpandTemplate(G, G->FloatingFooter()->CustomTemplate());
  hp.Rect = TRect(area.Left, area.Top + 2, area.Right, area.Bottom);
  hp.LinkColor = G->URLColor();
  hp.WordWrap = !G->EnhTextSize();
  hp.BiDiMode = G->BiDiMode();
  SetBkMode(C->Handle(), TRANSPARENT);
  HTMLDrawCanvas(hp);
  FillRest(Panel, C, area);
}

}  // namespace

Integer PaintFooterPanel(TFooterPanel* Panel, TCanvas* C) {
  TRavUvuzovOvaz* G = Panel->Grid();
  TFloatingFooter* ff = G->FloatingFooter();
  const Integer w = ColumnsWidth(G);
  const bool rtl = G->UseRightToLeftAlignment();
  const Integer cw = Panel->ClientWidth(), ch = Panel->ClientHeight();
  Integer covered = 0;
  switch (ff->FooterStyle()) {
    case fsFixedLastRow: covered = PaintTotalsRowFooter(Panel, C, w); break;
    case fsColumnPreview:
      PaintColumnPreviewFooter(Panel, C, w);
      covered = w;
      break;
    case fsCustomPreview:
      PaintCustomPreviewFooter(Panel, C, w);
      covered = w;
      break;
    case fsCustomPaint:
      if (G->OnFooterPaint) G->OnFooterPaint(Panel, ff->Column(), C, TRect(0, 0, cw, ch));
      covered = w;
      break;
  }
  if (ff->BorderColor() != clNone) {
    C->Pen()->SetColor(ff->BorderColor());
    if (rtl) C->MoveTo(cw - 1, 0), C->LineTo(cw - 1 - covered, 0);
    else
      C->MoveTo(0, 0), C->LineTo(covered, 0);
  }
  return covered;
}

Integer FooterColumnAt(TFooterPanel* Panel, Integer X) {
  TRavUvuzovOvaz* G = Panel->Grid();
  // The strip starts at the right edge in a right-to-left grid: count from there.
  if (G->UseRightToLeftAlignment()) X = Panel->ClientWidth() - 1 - X;
  Integer x = 0;
  for (Integer c : FooterColumns(G)) {
    if (X >= x && X < x + G->ColWidths(c)) return c;
    x += G->ColWidths(c);
  }
  return -1;
}

// ---- Measurement

Integer GetXYOffsetWidth(TRavUvuzovOvaz* G) { return G->XYOffsetTopLeftOnly() ? G->XYOffset().X : 2 * G->XYOffset().X; }
Integer GetXYOffsetHeight(TRavUvuzovOvaz* G) { return G->XYOffsetTopLeftOnly() ? G->XYOffset().Y : 2 * G->XYOffset().Y; }

namespace {

// A rich-text cell measures as its laid-out document, not its source: the widest paragraph in
// its runs' fonts and the height of the paragraphs, wrapped in R when the grid wraps words.
TSize MeasureRichCellText(TRavUvuzovOvaz* G, TCanvas* C, const String& Text, const TRect& R) {
  const TRichTextDocument doc = ParseRichText(Text);
  TFont base;
  base.Assign(C->Font());
  Integer w = 0;
  for (const TRichParagraph& p : doc.Paragraphs) {
    Integer pw = 0;
    for (const TRichTextRun& run : p.Runs) {
      C->Font()->Assign(&base);
      if (!run.FontName.empty()) C->Font()->SetName(run.FontName);
      if (run.Size > 0) C->Font()->SetSize(run.Size);
      C->Font()->SetStyle(run.Styles);
      pw += C->TextWidth(run.Text);
    }
    w = std::max(w, pw);
  }
  C->Font()->Assign(&base);
  const bool wrap = G->WordWrap() && w > R.Width();
  const Integer width = wrap ? std::max(1, R.Width()) : w + 1;
  const Integer h = DrawRichText(C, doc, TRect(0, 0, width, 65535), G->UseRightToLeftAlignment(), clNone, false);
  return TSize(wrap ? width : w, h);
}

}  // namespace

TSize MeasureCellText(TRavUvuzovOvaz* G, Integer ACol, Integer DCol, Integer ARow, bool VS, bool SB) {
  String text = G->GetFormattedCell(ACol, ARow);
  Integer kind = CellTextKind(text, G->EnableHTML());
  TCanvas* C = G->Canvas();
  TGridDrawState st;
  GetFontProperties(G, ACol, DCol, ARow, st, C->Font(), C->Brush(), false);
  C->Font()->SetSize(C->Font()->Size() + G->ZoomFactor());
  // A formula measures as the value it shows; its kind stays.
  if (kind == 3) G->GetCellCalcText(ACol, ARow, text);
  TRect r = G->CellRect(DCol, ARow);
  if (G->XYOffsetTopLeftOnly()) {
    r.Left += G->XYOffset().X, r.Top += G->XYOffset().Y;
  } else {
    InflateRect(&r, -G->XYOffset().X, -G->XYOffset().Y);
  }
  if (VS) r.Right -= 17;
  if (kind == 1) {
    if (!SB) r.Right = 65535;
    r.Bottom = 65535;
    THTMLDrawParams hp = GridHTMLParams(G, C);
    hp.Text = text;
    hp.Rect = r;
    hp.MeasureOnly = true;
    hp.LinkColor = G->URLColor();
    hp.WordWrap = !G->EnhTextSize();
    HTMLDrawCanvas(hp);
    return TSize(hp.ExtentX + 2, hp.ExtentY + 2);
  }
  if (kind == 2 && !G->ComponentState().Contains(csDesigning)) return MeasureRichCellText(G, C, text, r);
  Integer angle = 0;
  if (TCellGraphic* g = G->GetCellGraphic(ACol, ARow); g && g->CellType() == ctRotated) angle = g->CellAngle();
  Integer w = 0, h = 0;
  if (SB) {
    InflateRect(&r, -2, -2);
    if (G->EditMode() && ACol == G->Col() && ARow == G->Row() && !text.empty() && text.back() == u'\n') text += u"w";
    TRect calc = r;
    DrawText(C->Handle(), text.c_str(), Integer(text.size()), &calc,
             DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | (angle == 0 ? DT_WORDBREAK : DT_SINGLELINE));
    h = calc.Height();
    w = r.Width();
  } else {
    String rest = text;
    Integer lines = 0;
    for (;;) {
      String line;
      TakeFirstLine(rest, G->Multilinecells(), line);
      if (G->URLShow() && !G->URLFull() && IsURL(line)) StripURLProtocol(line);
      w = std::max(w, C->TextWidth(line));
      ++lines;
      if (rest.empty()) break;
    }
    h = C->TextHeight(u"gh") * lines;
  }
  if (angle != 0) {
    const double a = angle * 3.14159265358979323846 / 180.0;
    const Integer w2 = std::abs(std::abs(Integer(Round(h * std::sin(a)))) - std::abs(Integer(Round(w * std::cos(a))))) + 12;
    const Integer h2 = std::abs(std::abs(Integer(Round(h * std::cos(a)))) - std::abs(Integer(Round(w * std::sin(a))))) + 12;
    return TSize(w2, h2);
  }
  return TSize(w, h);
}

TSize GetCellTextSize(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, bool VS, bool SB) {
  return MeasureCellText(G, ACol, G->RealToDisplayCol(ACol), ARow, VS, SB);
}

Integer MaxLinesInRow(TRavUvuzovOvaz* G, Integer ARow) {
  if (G->ColCount() == 0 || !G->Multilinecells()) return 1;
  Integer m = 1;
  // The shown columns only, each by its real index.
  for (Integer d = 0; d < G->ColCount(); ++d) m = std::max(m, LineCount(G->Cells(G->RealColIndex(d), ARow), true));
  return m;
}

// ---- The painter

namespace {

class TVurAzurGridPainter : public TGridPainter {
 public:
  void GetVisualProperties(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, TGridDrawState& AState, bool Print,
                           bool Select, bool Remap, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                           TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                           TCellGradientDirection& GD) override {
    ::GetVisualProperties(Grid, ACol, ARow, AState, Print, Select, Remap, ABrush, AColorTo, AMirrorColor,
                          AMirrorColorTo, AFont, HA, VA, WW, GD);
    // The active row and the hovered row colour the normal cells the selection leaves alone.
    if (!AState.Contains(gdSelected) && !AState.Contains(gdFixed) && ACol >= Grid->FixedCols()) {
      if (Grid->ActiveRowShow() && ARow == Grid->Row()) ABrush->SetColor(Grid->ActiveRowColor());
    }
  }
  void DrawGridCell(TRavUvuzovOvaz* Grid, TCanvas* Canvas, Integer ACol, Integer ARow, TRect ARect,
                    TGridDrawState AState) override {
    ::DrawGridCell(Grid, Canvas, ACol, ARow, ARect, AState);
  }
  void AfterPaint(TRavUvuzovOvaz* Grid) override {
    TCanvas* C = Grid->Canvas();
    if (Grid->EditMode()) {
      // Without grid lines the frame is the grid's colour.
      const bool lines = Grid->Options().Contains(goHorzLine) || Grid->Options().Contains(goVertLine);
      C->Pen()->SetColor(Grid->GridLineWidth() < 1 || !lines ? Grid->Color() : Grid->GridLineColor());
      C->Brush()->SetStyle(bsClear);
      C->Rectangle(Grid->CellRect(Grid->Col(), Grid->Row()));
      C->Brush()->SetStyle(bsSolid);
    }
    C->Pen()->SetColor(clBlack);
    if (!Grid->BackGround()->Bitmap()->Empty() || Grid->BackGround()->ColorTo() != clNone)
      PaintBackgroundOutsideCells(Grid, C);
    PaintSizingLines(Grid, C);
    UpdateFocusWindow(Grid);
    if (Grid->OnPainted) Grid->OnPainted(Grid);
  }
  void PaintFooter(TFooterPanel* Panel) override { PaintFooterPanel(Panel, Panel->Canvas()); }
  Integer FooterColumnAt(TFooterPanel* Panel, Integer X) override { return ::FooterColumnAt(Panel, X); }
  void DrawLookBorder(TRavUvuzovOvaz* Grid) override { ::DrawLookBorder(Grid); }
  void DrawSizingLine(TRavUvuzovOvaz* Grid, bool Column, Integer Pos) override {
    if (Column)
      DrawColSizingLine(Grid, Pos);
    else
      DrawRowSizingLine(Grid, Pos);
  }
  void Scratch(TBrush*& B, TFont*& F) override {
    if (!FBrush) FBrush = std::make_unique<TBrush>(), FFont = std::make_unique<TFont>();
    B = FBrush.get();
    F = FFont.get();
  }
  void Release() {
    FBrush.reset();
    FFont.reset();
  }

 private:
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
};

TVurAzurGridPainter GPainter;

}  // namespace

void InitGridPaintUnit() {
  SetGridPainter(&GPainter);
  SetGridThemeAdapter(&AdaptGridToTheme);
  InstallFocusWindowHook();
  InitGridPrintCellPainter();
  // The grid's own hints (the sizing hint's bold value) show their markup.
  GridHTMLHintWindowClass = CreateHTMLHintWindow;
  GridHTMLHintFontName = [](const String& Name) { HTMLHintFontName = Name; };
  // A cell scroll bar with an automatic range measures its text as painted beside the bar.
  SetGridTextHeightQuery([](TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
    return Integer(GetCellTextSize(G, ACol, ARow, true, true).cy);
  });
  InitAutoSizing();
  SetMoveButtonHooks({[](TRavUvuzovOvaz* G) -> TCustomControl* {
                        auto* b = new THeaderDragButton(G);
                        b->Grid = G;
                        return b;
                      },
                      [](TCustomControl* B, const String& Caption) {
                        static_cast<THeaderDragButton*>(B)->SetCaption(Caption);
                      }});
}
void DoneGridPaintUnit() {
  GridHTMLHintWindowClass = nullptr;
  GridHTMLHintFontName = nullptr;
  SetGridTextHeightQuery(nullptr);
  SetGridTypingSizer(nullptr);
  SetGridCellsSizer(nullptr);
  SetGridColumnsSizer(nullptr);
  SetGridColumnSizer(nullptr);
  DoneGridPrintCellPainter();
  SetGridPainter(nullptr);
  SetGridThemeAdapter(nullptr);
  SetMoveButtonHooks({});
  RemoveFocusWindowHook();
  GPainter.Release();
}
