// The cell painter: resolved looks of a cell and the layers DrawGridCell puts into it, with the
// text layer.
#include <algorithm>
#include <cmath>

#include "dropdown/edit/DropDownDrawing.h"
#include "drawing/CellDrawing.h"
#include "drawing/GridNumbers.h"
#include "drawing/GridText.h"
#include "drawing/MiniHtml.h"
#include "drawing/RichText.h"
#include "gridpaint/CellPaintRecord.h"
#include "gridpaint/GridPainting.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"

namespace {

bool IsFixedPos(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  return ACol < G->FixedCols() || ARow < G->FixedRows();
}

}  // namespace

// ---- Colours

TColor BlendColor(TColor C1, TColor C2, Integer Percent) {
  if (Percent >= 100) return C1;
  if (Percent < 1 || C1 == clNone) return C2;
  if (C2 == clNone) return C1;
  const COLORREF a = ColorToRGB(C1), b = ColorToRGB(C2);
  const Extended p = Percent / 100.0L;
  auto ch = [&](Byte x, Byte y) {
    return static_cast<Byte>(std::min<Int64>(255, Round(p * x + (1 - p) * y)));
  };
  return static_cast<TColor>(
      RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b))));
}

TColor MixSelectionColor(TColor Selection, TColor Cell, bool Mixer, Integer Factor) {
  return Mixer ? BlendColor(Selection, Cell, Factor) : Selection;
}

// ---- Looks of a cell

namespace {

// What GetVisualProperties fills in.
struct TCellLooks {
  TGridDrawState& State;
  TBrush* Brush;
  TFont* Font;
  TColor& ColorTo;
  TColor& MirrorColor;
  TColor& MirrorColorTo;
};

// The cell's own properties (only when it has them): colour, font, wrapping and gradient.
// Returns whether the cell has a colour of its own.
bool ApplyCellProperties(TRavUvuzovOvaz* G, Integer RCol, Integer ARow, const TCellLooks& L, bool& WW,
                         TCellGradientDirection& GD) {
  TCellProperties* p = G->FindCellProperties(RCol, ARow);
  if (!p) return false;
  bool ownColor = false;
  switch (G->GetCellType(RCol, ARow)) {
    case ctNone:
    case ctRotated:
    case ctEmpty:
      if (p->BrushColor() != clNone) L.Brush->SetColor(p->BrushColor()), ownColor = true;
      break;
    default:
      L.Brush->SetColor(p->BrushColor());
      ownColor = p->BrushColor() != clNone;
      break;
  }
  p->ApplyFont(L.Font);
  WW = p->WordWrap();
  L.ColorTo = p->BrushColorTo();
  GD = p->GradientDirection();
  return ownColor;
}

// A cell without a colour: the grid's, or its band's, or the fixed colour for fixed and footer
// cells.
void ApplyPlainColour(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, bool Print, bool FixedPos, TBrush* ABrush) {
  const Integer footerFrom = G->RowCount() - G->FixedFooters();
  ABrush->SetColor(G->Color());
  TBands* b = G->Bands();
  if (b->Active() && (!Print || b->Print()) && ACol >= G->FixedCols() && ACol < G->AllColCount() - G->FixedRightCols() &&
      ARow >= G->FixedRows() && ARow < footerFrom) {
    const Integer total = b->PrimaryLength() + b->SecondaryLength();
    if (total > 0)
      ABrush->SetColor((ARow - G->FixedRows()) % total < b->PrimaryLength() ? b->PrimaryColor() : b->SecondaryColor());
  }
  if (FixedPos || G->DisplColIndex(ACol) >= G->ColCount() - G->FixedRightCols() || ARow >= footerFrom)
    ABrush->SetColor(G->FixedColor());
}

// Fixed-like cells without a colour of their own: the fixed look, and the gradient of the
// gradient looks.
void ApplyFixedLook(TRavUvuzovOvaz* G, bool Print, const TCellLooks& L) {
  if (!Print) {
    L.Brush->SetColor(G->FixedColor());
    L.Font->Assign(G->FixedFont());
    L.State.Include(gdFixed);
  }
  if (G->Look() >= glVIZ) {
    L.Brush->SetColor(G->VIZGradientFrom());
    L.ColorTo = G->VIZGradientTo();
    L.MirrorColor = G->VIZGradientMirrorFrom();
    L.MirrorColorTo = G->VIZGradientMirrorTo();
  }
}

void SelectionLooks(TRavUvuzovOvaz* G, const TCellLooks& L) {
  L.Brush->SetColor(G->SelectionColor());
  L.ColorTo = G->SelectionColorTo();
  L.MirrorColor = G->SelectionMirrorColor();
  L.MirrorColorTo = G->SelectionMirrorColorTo();
  if (G->SelectionTextColor() != clNone) L.Font->SetColor(G->SelectionTextColor());
}

// Whether the cell shows selected, and its selection looks: by disjunct rows or columns, by the
// selection rectangle (the current cell only with goDrawFocusSelected), by disjunct cells. While
// a press that starts rows or columns anew is held, the cells it sweeps show selected before the
// release marks them, and the current row (column) shows as the press leaves it.
void ApplySelection(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, Integer SelRow, bool MayShow, bool Print,
                    const TCellLooks& L) {
  const TColor savedBrush = L.Brush->Color(), savedFont = L.Font->Color();
  TMouseActions* ma = G->MouseActions();
  const bool down = G->MouseIsDown();
  const bool swept = L.State.Contains(gdSelected);
  bool disjunctShown = false;
  // 11. Disjunct rows and columns.
  if (MayShow && ma->DisjunctRowSelect()) {
    const bool marked = G->RowSelect(SelRow);
    if (((!down || ARow != G->Row()) && marked) || (down && !marked && swept)) {
      L.State = TGridDrawState{gdSelected};
      SelectionLooks(G, L);
      disjunctShown = true;
    } else {
      L.State.Exclude(gdSelected);
    }
  } else if (MayShow && ma->DisjunctColSelect() && ARow >= G->FixedRows()) {
    const bool marked = G->ColSelect(ACol);
    if (((!down || ACol != G->Col()) && marked) || (down && !marked && swept)) {
      L.State.Include(gdSelected);
      SelectionLooks(G, L);
      disjunctShown = true;
    }
  }
  // 12. The selection rectangle; the current cell is drawn selected only with
  // goDrawFocusSelected. A held press shows what it sweeps in every mode.
  const bool rectMode = MayShow && !ma->DisjunctRowSelect() && !ma->DisjunctColSelect() && !ma->DisjunctCellSelect();
  bool inSel = false;
  if (rectMode) {
    const TGridRect sel = G->Selection();
    inSel = ACol >= sel.Left && ACol <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom;
    if (inSel && ACol == G->Col() && ARow == G->Row() && !G->Options().Contains(goDrawFocusSelected)) inSel = false;
  }
  const bool heldSweep = !disjunctShown && !Print && L.State.Contains(gdSelected) && down && G->ShowSelection();
  if (inSel || heldSweep) {
    const TColor cell = L.Brush->Color();
    const TColor sc = cell == G->Color() ? G->SelectionColor()
                                         : MixSelectionColor(G->SelectionColor(), cell, G->SelectionColorMixer(),
                                                             G->SelectionColorMixerFactor());
    SelectionLooks(G, L);
    L.Brush->SetColor(sc);
    L.State.Include(gdSelected);
  } else if (rectMode) {
    L.State.Exclude(gdSelected);
  }
  // 13. Disjunct cells.
  if (ma->DisjunctCellSelect() && G->ShowSelection() && !Print) {
    if (G->SelectedCells(ACol, ARow)) {
      SelectionLooks(G, L);
      L.State.Include(gdSelected);
    } else if (ACol == G->Col() && ARow == G->Row()) {
      L.State.Exclude(gdSelected);
      L.Brush->SetColor(savedBrush);
      L.Font->SetColor(savedFont);
    }
  }
}

}  // namespace

void GetFontProperties(TRavUvuzovOvaz* G, Integer ACol, Integer RCol, Integer ARow, TGridDrawState& AState,
                       TFont* AFont, TBrush* ABrush, bool Remap) {
  const bool fixed = G->IsFixed(G->RealColIndex(ACol), ARow) || ACol < G->FixedCols() || ARow < G->FixedRows();
  AFont->Assign(fixed ? G->FixedFont() : G->Font());
  const Integer c = Remap ? RCol : ACol;
  if (TCellProperties* p = G->FindCellProperties(c, ARow)) p->ApplyFont(AFont);
  G->DoGetCellColor(c, ARow, AState, ABrush, AFont);
}

void GetVisualProperties(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, TGridDrawState& AState, bool Print,
                         bool Select, bool Remap, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                         TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                         TCellGradientDirection& GD) {
  const TCellLooks looks{AState, ABrush, AFont, AColorTo, AMirrorColor, AMirrorColorTo};
  const bool fixedPos = IsFixedPos(G, ACol, ARow);
  // 1. Font: the print settings' own (colour and style too) when printing without the display
  // font.
  const bool printFont = Print && !G->PrintSettings()->UseDisplayFont();
  AFont->Assign(fixedPos ? (printFont ? G->PrintSettings()->FixedFont() : G->FixedFont())
                         : (printFont ? G->PrintSettings()->Font() : G->Font()));
  // 2. Columns and selection row.
  const Integer RCol = Remap ? G->RealColIndex(ACol) : ACol;
  const bool persistent = G->MouseActions()->DisjunctRowSelect() && G->MouseActions()->RowSelectPersistent();
  const Integer selRow = persistent ? G->RealRowIndex(ARow) : ARow;
  // 3.
  ABrush->SetColor(clNone);
  AColorTo = AMirrorColor = AMirrorColorTo = clNone;
  // 4. Cell properties (only when the cell has them).
  const bool ownColor = ApplyCellProperties(G, RCol, ARow, looks, WW, GD);
  // 5.
  if (AState.Contains(gdSelected)) GD = GradientVertical;
  // 6. Plain colour, bands, fixed colour.
  if (ABrush->Color() == clNone) ApplyPlainColour(G, ACol, ARow, Print, fixedPos, ABrush);
  // 7. Fixed-like cells.
  const bool fixedLike = G->IsFixed(G->RealColIndex(ACol), ARow) || fixedPos;
  if (fixedLike && !ownColor) ApplyFixedLook(G, Print, looks);
  // 8. Colour hook.
  if (Print)
    G->DoGetCellPrintColor(RCol, ARow, AState, ABrush, AFont);
  else
    G->DoGetCellColor(RCol, ARow, AState, ABrush, AFont);
  // 9.
  if (G->OnGetCellGradient) {
    TColor c = ABrush->Color();
    G->OnGetCellGradient(G, ARow, RCol, c, AColorTo, AMirrorColor, AMirrorColorTo, GD);
    ABrush->SetColor(c);
  }
  // 10 to 13. Selection.
  const bool mayShow = Select && !Print && G->ShowSelection() && !fixedLike;
  ApplySelection(G, ACol, ARow, selRow, mayShow, Print, looks);
  // 14. Disabled rows and a disabled grid.
  if (G->UseDisabledFont() &&
      ((!fixedLike && ARow >= G->FixedRows() && ARow < G->RowCount() && !G->RowEnabled(ARow)) || !G->Enabled()))
    AFont->SetColor(G->DisabledFontColor());
  // 15. Wrapping and alignment.
  G->DoGetWordWrap(RCol, ARow, WW);
  G->GetCellAlignment(RCol, ARow, HA, VA);
}

bool IsDataBoundCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TPoint b = G->BaseCell(ACol, ARow);
  switch (G->GetCellType(b.X, b.Y)) {
    case ctDataCheckBox:
    case ctDataImage:
    case ctVirtCheckBox:
    case ctRowCheckBox: return true;
    default: return false;
  }
}

// ---- Rich text

void DrawRichTextCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, TRect ARect, TCanvas* C) {
  if (G->ComponentState().Contains(csDesigning)) return;
  const String text = G->Cells(ACol, ARow);
  // Shown selected: inside the selection but not the focused current cell, or its row or column
  // marked while rows or columns are selected one by one.
  TMouseActions* ma = G->MouseActions();
  bool selected;
  if (ma->DisjunctRowSelect()) {
    // The marks are kept by real row when they persist (rows above may be hidden).
    selected = G->RowSelect(ma->RowSelectPersistent() ? G->RealRowIndex(ARow) : ARow);
  } else if (ma->DisjunctColSelect()) {
    selected = G->ColSelect(G->DisplColIndex(ACol));
  } else {
    const TGridRect sel = G->Selection();
    const Integer dc = G->DisplColIndex(ACol);
    selected = dc >= sel.Left && dc <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom &&
               !(dc == G->Col() && ARow == G->Row());
  }
  TColor textColor = clNone;
  if (selected && !G->SelectionRTFKeep() && GetMapMode(C->Handle()) == MM_TEXT && G->ShowSelection())
    textColor = G->SelectionTextColor();
  const Integer ox = MulDiv(G->XYOffset().X, GetDeviceCaps(C->Handle(), LOGPIXELSX), 96);
  const Integer oy = MulDiv(G->XYOffset().Y, GetDeviceCaps(C->Handle(), LOGPIXELSY), 96);
  const TRect r(ARect.Left + ox, ARect.Top + oy, ARect.Right - ox, ARect.Bottom - oy);
  // Paragraphs that do not say their reading order follow the grid's.
  DrawRichText(C, ParseRichText(text), r, G->UseRightToLeftAlignment(), textColor);
}

// ---- Cell borders

void DrawCellBorders(TCellPaint& P, Integer RCol, Integer ARow, TRect R) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  TPen saved;
  saved.Assign(C->Pen());
  TScopeExit restorePen([&] { C->Pen()->Assign(&saved); });
  TCellBorders borders;
  G->DoGetCellBorder(RCol, ARow, C->Pen(), borders);
  if (borders.Empty() && !G->OnGetCellBorderProp) return;
  TPen lp, tp, rp, bp;
  lp.Assign(C->Pen()), tp.Assign(C->Pen()), rp.Assign(C->Pen()), bp.Assign(C->Pen());
  if (G->OnGetCellBorderProp) G->OnGetCellBorderProp(G, ARow, RCol, &lp, &tp, &rp, &bp);
  const Integer lw = G->GridLineWidth();
  Integer e = (C->Pen()->Width() + 1) / 2;
  const Integer f = G->Options().Contains(goVertLine) ? e : 0;
  if (!G->Options().Contains(goHorzLine)) e = 0;
  R.Left += f;
  R.Bottom -= e;
  auto line = [&](TPen* pen, Integer x1, Integer y1, Integer x2, Integer y2) {
    C->Pen()->Assign(pen);
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
  };
  if (borders.Contains(cbLeft)) line(&lp, std::max(0, R.Left), R.Top, std::max(0, R.Left), R.Bottom);
  R.Right -= f;
  if (borders.Contains(cbRight)) line(&rp, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
  if (borders.Contains(cbTop)) {
    Integer y = lw == 0 ? R.Top + e + 1 : std::max(0, R.Top + e - lw);
    line(&tp, R.Left, y, R.Right, y);
  }
  if (borders.Contains(cbBottom)) line(&bp, R.Left - lw - 1, R.Bottom - 1, R.Right, R.Bottom - 1);
}

// ---- Sort indicator

bool ShowsSortIndicator(TRavUvuzovOvaz* G, Integer ACol, Integer RCol, Integer ARow) {
  if (G->FixedRows() < 1 || !G->IsSortIndicatorCell(RCol, ARow)) return false;
  if (ACol < G->FixedCols() && !G->SortSettings()->SortFixedCols()) return false;
  const auto& idx = G->SortIndexes();
  Integer pos = -1;
  for (size_t i = 0; i < idx.size() && pos < 0; ++i)
    if (std::abs(idx[i]) - 1 == RCol) pos = Integer(i);
  if (RCol != G->PaintSortColumn() && pos < 0) return false;
  return pos < 1 || G->SortSettings()->IndexShow();
}

void DrawSortIndicator(TRavUvuzovOvaz* G, TCanvas* C, Integer ACol, Integer X, Integer Y) {
  TSortSettings* sl = G->SortSettings();
  auto& idx = G->SortIndexes();
  Integer pos = -1;
  bool ascending = !G->PaintSortDescending();
  for (size_t i = 0; i < idx.size(); ++i)
    if (std::abs(idx[i]) - 1 == ACol) pos = Integer(i), ascending = idx[i] > 0;
  const bool indexMode = sl->IndexShow() && pos >= 0;
  TBitmap* up = indexMode ? sl->IndexUpGlyph() : sl->UpGlyph();
  TBitmap* down = indexMode ? sl->IndexDownGlyph() : sl->DownGlyph();
  // Right to left the indicator stands where the left-to-right one stands, mirrored: a shift
  // past the mirrored point put it outside a narrow header.
  TCellPaint::Orientation o(G, C);
  if (o.Rtl) {
    X = o.Width - 1 - X;
    o.Off();
  }
  auto tri = [&](std::initializer_list<TPoint> pts) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(indexMode ? sl->IndexColor() : clGray);
    C->Pen()->SetColor(clGray);
    C->Polygon(pts);
  };
  if (indexMode) {
    C->Font()->SetColor(clBlack);
    C->Font()->SetSize(6);
    SetBkMode(C->Handle(), TRANSPARENT);
    if (ascending) {
      if (!up->Empty()) {
        up->SetTransparent(true);
        C->Draw(X - 7, Y - 7, up);
      } else {
        tri({{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}});
      }
      C->Brush()->SetStyle(bsClear);
      C->TextOut(X - 2, Y - 4, IntToStr(pos + 1));
    } else {
      if (!down->Empty()) {
        down->SetTransparent(true);
        C->Draw(X - 7, Y - 7, down);
      } else {
        tri({{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
      }
      C->Brush()->SetStyle(bsClear);
      C->TextOut(X - 2, Y - 2, IntToStr(pos + 1));
    }
  } else {
    auto ln = [&](TColor c, Integer x1, Integer y1, Integer x2, Integer y2) {
      C->Pen()->SetColor(c);
      C->MoveTo(x1, y1);
      C->LineTo(x2, y2);
    };
    if (!ascending) {
      if (!down->Empty()) {
        down->SetTransparent(true);
        C->Draw(X - 4, Y - 4, down);
      } else {
        ln(clWhite, X + 4, Y - 4, X, Y + 4);
        ln(clGray, X, Y + 4, X - 4, Y - 4);
        ln(clGray, X - 4, Y - 4, X + 4, Y - 4);
      }
    } else {
      if (!up->Empty()) {
        up->SetTransparent(true);
        C->Draw(X - 4, Y - 4, up);
      } else {
        ln(clWhite, X - 4, Y + 4, X + 4, Y + 4);
        ln(clWhite, X + 4, Y + 4, X, Y - 4);
        ln(clGray, X, Y - 4, X - 4, Y + 4);
      }
    }
  }
  SetBkColor(C->Handle(), ColorToRGB(G->FixedColor()));
  o.On();
}

// ---- Drawing helpers of the cell steps

void DrawClipped(TCanvas* C, const TRect& R, const std::function<void()>& Draw) {
  TGdiHandle<HRGN> rgn(CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom));
  SelectClipRgn(C->Handle(), rgn);
  TScopeExit unclip([&] { SelectClipRgn(C->Handle(), nullptr); });
  Draw();
}

void TileBitmap(TCanvas* C, TBitmap* B, const TRect& R) {
  for (Integer y = R.Top - 1; y < R.Bottom; y += B->Height())
    for (Integer x = R.Left - 1; x < R.Right; x += B->Width()) C->Draw(x, y, B);
}

TRect BackgroundTiles(TRavUvuzovOvaz* G, const TRect& Area) {
  TBackGround* bg = G->BackGround();
  const Integer lw = G->GridLineWidth();
  const bool normal = bg->Cells() == bcNormal;
  const Integer c0 = normal ? G->FixedCols() : 0, r0 = normal ? G->FixedRows() : 0;
  const bool rtl = G->UseRightToLeftAlignment();
  // Where the first cell the background is for would stand unscrolled, moved by the text offset.
  Integer x = 0, y = 0;
  if (c0 < G->FixedCols() || G->LeftCol() <= c0) {
    x = G->CellRect(std::min(c0, G->ColCount() - 1), G->TopRow()).Left;
  } else {
    const TRect first = G->CellRect(G->LeftCol(), G->TopRow());
    Integer scrolled = 0;
    for (Integer c = c0; c < G->LeftCol(); ++c) scrolled += G->ColWidths(rtl ? c + 1 : c) + lw;
    x = rtl ? first.Left + scrolled : first.Left - scrolled;
  }
  if (r0 < G->FixedRows() || G->TopRow() <= r0) {
    y = G->CellRect(G->LeftCol(), std::min(r0, G->RowCount() - 1)).Top;
  } else {
    y = G->CellRect(G->LeftCol(), G->TopRow()).Top;
    for (Integer r = r0; r < G->TopRow(); ++r) y -= G->RowHeights(r) + lw;
  }
  x += G->XYOffset().X;
  y += G->XYOffset().Y;
  const Integer bw = std::max(1, bg->Bitmap()->Width()), bh = std::max(1, bg->Bitmap()->Height());
  // The last tile edge at or before the area's edge (TileBitmap starts one pixel before it).
  auto edge = [](Integer v, Integer origin, Integer step) {
    const Integer d = v - origin;
    return origin + (d >= 0 ? d / step : -((-d + step - 1) / step)) * step;
  };
  return TRect(edge(Area.Left, x, bw) + 1, edge(Area.Top, y, bh) + 1, Area.Right, Area.Bottom);
}

THTMLDrawParams GridHTMLParams(TRavUvuzovOvaz* G, TCanvas* C) {
  THTMLDrawParams hp;
  hp.Canvas = C;
  hp.Images = G->GridImages();
  hp.ImageCache = G->ImageCache();
  hp.PictureContainer = G->PictureContainer();
  return hp;
}

// ---- The text layer

namespace {

// Selected cells take the selection colours (without ShowSelection an unfocused grid keeps the
// cell's own). Returns the colour of links in the text.
TColor ApplySelectionColours(TCellPaint& P, bool FixedQ) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  TColor linkColor = G->URLColor();
  const bool rowSel = G->Options().Contains(goRowSelect) && G->RowSelect(P.SelRow) && P.ACol >= G->FixedCols() &&
                      P.ACol < G->ColCount() - G->FixedRightCols();
  if ((P.State.Contains(gdSelected) || rowSel) && !FixedQ) {
    if (G->ShowSelection()) {
      if (G->SelectionColor() != clNone) C->Brush()->SetColor(G->SelectionColor());
      if (G->SelectionTextColor() != clNone) C->Font()->SetColor(G->SelectionTextColor());
      linkColor = G->SelectionTextColor();
    } else if (!G->Focused() || (P.Layout.Graphic && P.Layout.Graphic->CellType() == ctCheckBox)) {
      C->Brush()->SetColor(P.BrushColor);
      C->Font()->SetColor(P.FontColor);
      linkColor = G->URLColor();
    }
  }
  return linkColor;
}

// The text the cell shows and its kind (CellTextKind: 0 plain, 1 markup, 2 rich text).
String ShownCellText(TRavUvuzovOvaz* G, Integer RCol, Integer ARow, Integer& Kind) {
  String text = G->GetFormattedCell(RCol, ARow);
  Kind = CellTextKind(text, G->EnableHTML());
  if (Kind == 3) {
    // A formula shows its calculated text (a descendant's calculation; the cell's text without).
    G->GetCellCalcText(RCol, ARow, text);
    Kind = CellTextKind(text, G->EnableHTML());
    if (Kind == 3) Kind = 0;  // an uncalculated formula shows as its text
  }
  return text;
}

// The filter drop-down's glyph at the cell's trailing edge. TR is in screen co-ordinates; the
// trailing edge is taken in logical ones, which a right-to-left grid shows on the left.
void DrawFilterGlyph(TCellPaint& P, const TRect& TR) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  TBitmap* glyph = G->HasActiveFilter(P.RCol) ? G->FilterDropDown()->GlyphActive() : G->FilterDropDown()->Glyph();
  const TRect L = P.O.ToLogical(TR);
  TRect gr(L.Right - 16, L.Top, L.Right, L.Top + 16);
  P.O.DrawRect(gr, [&](const TRect& r) {
    if (glyph->Empty()) {
      try {
        DrawKeyedResourceBitmap(C, G->FixedColor(), r, u"ASGFILT");
      } catch (const Exception&) {
      }
    } else {
      glyph->SetTransparent(true);
      C->Draw(r.Left, r.Top, glyph);
    }
  });
}

// The grid's background picture or gradient inside a cell without a colour of its own, in the
// cells the background is for.
void DrawCellBackground(TCellPaint& P, const TRect& TR) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  const Integer lw = G->GridLineWidth();
  TBackGround* bg = G->BackGround();
  const bool fixedState = P.State.Contains(gdFixed);
  const bool cellsMatch = bg->Cells() == bcAll || (bg->Cells() == bcNormal && !fixedState) ||
                          (bg->Cells() == bcFixed && fixedState);
  if (!cellsMatch) return;
  const bool gradient = bg->Display() == bdGradientHorz || bg->Display() == bdGradientVert;
  // A control cell with a colour of its own still lies on the gradient; other coloured cells
  // show their colour.
  if (G->Colors(P.RCol, P.ARow) != clNone) {
    const TCellType type = P.Layout.Graphic ? P.Layout.Graphic->CellType() : ctEmpty;
    const bool controlCell =
        type == ctCheckBox || type == ctDataCheckBox || type == ctRadio || type == ctButton || type == ctRadioButton;
    if (!gradient || !controlCell) return;
  }
  const bool selected = P.State.Contains(gdSelected), focused = P.State.Contains(gdFocused);
  // Shown as selected: a selected cell other than the focused one, or the focused one where the
  // focused cell is drawn selected.
  const bool shownSelected =
      G->ShowSelection() && ((selected && !focused) || (focused && G->Options().Contains(goDrawFocusSelected)));
  if (!bg->Bitmap()->Empty() && !gradient && !(selected && G->ShowSelection())) {
    // The text rectangle is in window co-ordinates already: drawn with the mirroring off.
    const TRect area(TR.Left - lw + 1, TR.Top - lw + 1, TR.Right, TR.Bottom);
    auto unmirrored = P.O.Unmirrored();
    DrawClipped(C, area, [&] {
      TBitmap* b = bg->Bitmap();
      if (bg->Display() == bdTile) TileBitmap(C, b, BackgroundTiles(G, area));
      else C->Draw(bg->Left(), bg->Top(), b);
    });
  } else if (gradient && !shownSelected && bg->ColorTo() != clNone) {
    TRect area(TR.Left - 1, TR.Top - lw, TR.Right, TR.Bottom + lw - 1);
    const bool horz = bg->Display() == bdGradientHorz;
    const Integer extent = horz ? G->ClientWidth() : G->ClientHeight();
    const TColor from = GradientColorAt(bg->Color(), bg->ColorTo(), 0, extent, horz ? area.Left : area.Top);
    const TColor to = GradientColorAt(bg->Color(), bg->ColorTo(), 0, extent, horz ? area.Right : area.Bottom);
    // The text rectangle is in window co-ordinates already: drawn with the mirroring off.
    auto unmirrored = P.O.Unmirrored();
    FillGradientBands(C, from, to, 128, area, horz);
  }
}

// The selection's outline where the cell lies on its edge, with the resize handle in its
// bottom trailing corner.
void DrawSelectionRectangle(TCellPaint& P, const TRect& TR) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  const Integer lw = G->GridLineWidth();
  TGridRect sel = G->Selection();
  TPoint b = G->BaseCell(sel.Left, sel.Top);
  sel.Left = b.X, sel.Top = b.Y;
  if (!(P.ACol >= sel.Left && P.ACol <= sel.Right && P.ARow >= sel.Top && P.ARow <= sel.Bottom)) return;
  TRect lr = P.O.ToLogical(TR);
  C->Pen()->SetColor(G->SelectionRectangleColor());
  C->Pen()->SetWidth(2);
  auto ln = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
  };
  const Integer right = P.ACol == sel.Right ? lr.Right - 1 : lr.Right;
  if (P.ACol == sel.Left) ln(lr.Left - lw + 1, lr.Top - lw + 1, lr.Left - lw + 1, lr.Bottom);
  if (P.ACol == sel.Right) ln(lr.Right - 1, lr.Top - lw + 1, lr.Right - 1, lr.Bottom);
  if (P.ARow == sel.Top) ln(lr.Left - lw + 1, lr.Top - lw + 1, right, lr.Top - lw + 1);
  if (P.ARow == sel.Bottom) ln(lr.Left - lw + 1, lr.Bottom, right, lr.Bottom);
  if (G->SelectionResizer() && P.ACol == sel.Right && P.ARow == sel.Bottom) {
    C->Brush()->SetColor(G->SelectionRectangleColor());
    C->FillRect(TRect(lr.Right - 4, lr.Bottom - 4, lr.Right, lr.Bottom));
  }
  C->Pen()->SetWidth(1);
}

// Markup text; L (logical) gives up room to the filter glyph and the sort indicator. Returns the
// drawn width.
Integer DrawMarkupCellText(TCellPaint& P, TRect& L, const String& Text, TColor LinkColor, bool SortCell) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  if (P.FilterGlyph) L.Right -= 18;
  L.Left -= 1;
  if (SortCell) L.Right -= 10;
  THTMLDrawParams hp = GridHTMLParams(G, C);
  hp.Text = Text;
  hp.Rect = P.O.ToScreen(L);
  hp.LinkColor = LinkColor;
  hp.WordWrap = !G->EnhTextSize();
  hp.BiDiMode = G->BiDiMode();
  hp.Selected = P.State.Contains(gdSelected);
  hp.FocusIndex = -1;
  // BLINK text shows in the timer's phase while the grid blinks, and steadily when it does not.
  hp.BlinkPhase = !G->EnableBlink() || G->GridBlink();
  // With URLUnderlineOnHover only the link under the pointer is underlined.
  hp.HoverEnabled = G->URLUnderlineOnHover();
  hp.HoverIndex = G->HoverCell() == TGridCoord{P.ACol, P.ARow} ? G->HoverLink() : -1;
  // A button control held down in this cell is drawn pressed.
  hp.ControlPressed = G->CellControlDown(P.RCol, P.ARow);
  {
    auto unmirrored = P.O.Unmirrored();
    SetBkMode(C->Handle(), TRANSPARENT);
    HTMLDrawCanvas(hp);
  }
  return hp.ExtentX + 2;
}

// Rich text on the cell's colour (unless the selection is shown without a colour).
void DrawRichCellText(TCellPaint& P, const TRect& L) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  if (!(P.State.Contains(gdSelected) && !P.State.Contains(gdFocused) && G->SelectionColor() == clNone)) {
    C->Pen()->SetColor(C->Brush()->Color());
    C->Brush()->SetStyle(bsSolid);
    C->Rectangle(L);
  }
  C->Brush()->SetStyle(bsClear);
  const TRect sr = P.O.ToScreen(L);
  {
    auto unmirrored = P.O.Unmirrored();
    DrawRichTextCell(G, P.RCol, P.ARow, sr, C);
  }
  C->Brush()->SetStyle(bsSolid);
  C->Font()->SetColor(clBlack);
}

// The DrawText flags of a plain text of the given line count, by the cell's wrapping and
// alignment. Shown becomes its first line where only that shows.
UINT PlainTextFlags(TCellPaint& P, String& Shown, Integer Lines) {
  TRavUvuzovOvaz* G = P.Grid;
  UINT flags = 0;
  if (Lines == 1 && !P.WW) {
    String first;
    String rest = Shown;
    TakeFirstLine(rest, false, first);
    Shown = first;
    flags = DT_SINGLELINE;
    if (G->EnhTextSize()) flags |= DT_END_ELLIPSIS;
  } else {
    flags = DT_EDITCONTROL;
  }
  if (P.WW && !G->Multilinecells() && G->EnhTextSize()) flags |= DT_END_ELLIPSIS;
  switch (P.VA) {
    case vtaTop: flags |= DT_TOP; break;
    case vtaCenter: flags |= DT_VCENTER; break;
    case vtaBottom: flags |= DT_BOTTOM; break;
  }
  switch (P.HA) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
  }
  flags |= DT_EXPANDTABS | DT_NOPREFIX;
  if (P.WW || G->Multilinecells())
    flags |= DT_WORDBREAK | DT_EDITCONTROL;
  else
    flags |= DT_SINGLELINE;
  return flags;
}

// Where a single line drawn with Flags stands in R (the error marker goes under it); R itself for
// text drawn on several lines.
TRect ShownLineBox(TCanvas* C, const String& Shown, const TRect& R, UINT Flags) {
  if (!(Flags & DT_SINGLELINE)) return R;
  TRect calc = R;
  DrawText(C->Handle(), Shown.c_str(), Integer(Shown.size()), &calc, Flags | DT_CALCRECT);
  const Integer w = std::min(calc.Width(), R.Width()), h = std::min(calc.Height(), R.Height());
  TRect box = R;
  if (Flags & DT_RIGHT) box.Left = R.Right - w;
  else if (Flags & DT_CENTER) box.Left = R.Left + (R.Width() - w) / 2;
  box.Right = box.Left + w;
  if (Flags & DT_BOTTOM) box.Top = R.Bottom - h;
  else if (Flags & DT_VCENTER) box.Top = R.Top + (R.Height() - h) / 2;
  box.Bottom = box.Top + h;
  return box;
}

// Plain text (a link underlined in the link colour), with the error marker under a value cell's
// text; L (logical) gives up room to the filter glyph and the sort indicator. Returns the drawn
// width where a graphic or the sort indicator needs it.
Integer DrawPlainCellText(TCellPaint& P, TRect& L, const String& Text, TColor LinkColor, bool SortCell,
                          Integer ErrFrom, Integer ErrLen) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  String shown = Text;
  Integer textWidth = 0;
  const bool urlCell = G->URLShow() && IsURL(G->Cells(P.RCol, P.ARow));
  if (SortCell && P.HA == taCenter) L.Left += 10;
  if (urlCell) {
    if (!G->URLFull()) StripURLProtocol(shown);
    C->Font()->SetStyle(C->Font()->Style() + fsUnderline);
    C->Font()->SetColor(LinkColor);
  }
  const Integer lines = LineCount(shown, G->Multilinecells());
  UINT flags = PlainTextFlags(P, shown, lines);
  // A single line that is vertically placed needs the single-line flag to be placed.
  if ((flags & DT_WORDBREAK) && lines == 1 && P.VA != vtaTop) {
    TRect calc = P.O.ToScreen(L);
    DrawText(C->Handle(), shown.c_str(), Integer(shown.size()), &calc, (flags | DT_CALCRECT) & ~DT_VCENTER & ~DT_BOTTOM);
    if (calc.Height() <= C->TextHeight(u"hg")) flags = (flags & ~(DT_WORDBREAK | DT_EDITCONTROL)) | DT_SINGLELINE;
  }
  flags = G->DrawTextBiDiModeFlags(Integer(flags));
  if (P.FilterGlyph) L.Right -= 16;
  TRect sr = P.O.ToScreen(L);
  {
    auto unmirrored = P.O.Unmirrored();
    SetBkMode(C->Handle(), TRANSPARENT);
    if (P.Layout.Graphic && !shown.empty()) {
      TRect calc = sr;
      DrawText(C->Handle(), shown.c_str(), Integer(shown.size()), &calc, flags | DT_CALCRECT);
      textWidth = calc.Width() + 2;
    }
    DrawText(C->Handle(), shown.c_str(), Integer(shown.size()), &sr, flags);
    if (ErrLen > 0 && P.Layout.Graphic &&
        (P.Layout.Graphic->CellType() == ctEmpty || P.Layout.Graphic->CellType() == ctValue))
      DrawErrorUnderline(G, C, shown, ShownLineBox(C, shown, sr, flags), 0, ErrFrom, ErrLen);
  }
  if (urlCell) C->Font()->SetStyle(C->Font()->Style() - fsUnderline);
  if (SortCell) textWidth = std::max(textWidth, C->TextWidth(shown));
  return textWidth;
}

// The sort indicator beside the text (after markup text at its end).
void DrawCellSortIndicator(TCellPaint& P, const TRect& L, Integer Kind, Integer TextWidth, Integer SortShift) {
  Integer y = P.VA == vtaTop ? L.Top + 8 : P.VA == vtaCenter ? L.Top + L.Height() / 2 : L.Bottom - 8;
  Integer x;
  if (Kind == 1) {
    x = L.Right + 2;
  } else {
    const Integer q = std::max(0, std::min(L.Width() - 16, TextWidth));
    // In a right-to-left grid the text's alignment is mirrored: a left-aligned text starts at the
    // cell's right edge, and the indicator follows it there.
    x = P.HA == taLeftJustify ? L.Left + q + SortShift + 10 : P.HA == taRightJustify ? L.Right - q - 10 : L.Left + 8;
  }
  DrawSortIndicator(P.Grid, P.Canvas, P.RCol, x, y);
}

}  // namespace

void DrawCellText(TCellPaint& P) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  const bool fixedQ = G->IsFixed(P.RCol, P.ARow);
  // 1. Selection colours.
  TColor linkColor = ApplySelectionColours(P, fixedQ);
  // 6. Rows or columns marked one by one: a cell of the range selection whose row or column is
  // not marked shows unselected (its text is not left in the selection's colour on a plain
  // background).
  if (!fixedQ && GetAsyncKeyState(VK_LBUTTON) >= 0 && P.State.Contains(gdSelected)) {
    TMouseActions* ma = G->MouseActions();
    if ((ma->DisjunctRowSelect() && !G->RowSelect(P.SelRow)) || (ma->DisjunctColSelect() && !G->ColSelect(P.ACol))) {
      linkColor = G->URLColor();
      C->Brush()->SetColor(G->Color());
      C->Font()->SetColor(G->Font()->Color());
      G->DoGetCellColor(P.RCol, P.ARow, P.State, C->Brush(), C->Font());
    }
  }
  // 2. Text and kind.
  Integer kind = 0;
  String text = ShownCellText(G, P.RCol, P.ARow, kind);
  // 3. Marker and password.
  Integer errFrom = 0, errLen = 0;
  if (TCellGraphic* g = G->GetCellGraphic(P.RCol, P.ARow)) errFrom = g->CellErrFrom(), errLen = g->CellErrLen();
  if (G->IsPasswordCell(P.RCol, P.ARow)) FillWithChar(text, G->PasswordChar());
  // 4. Text rectangle (screen co-ordinates: text is drawn with the mirroring off).
  TRect TR = P.R;
  const Integer lw = G->GridLineWidth();
  if (fixedQ) {
    // By the cell's leading edge, which a right-to-left grid shows on the right.
    if (P.O.Rtl && !G->NoRTLOrientation()) TR.Right -= lw;
    else TR.Left += lw;
    TR.Top += lw;
  }
  // A scrolled cell's text moves up under the cell's clip. The canvas selects its objects anew
  // on both sides of the saved state.
  Integer clipLevel = 0;
  TScopeExit unclip([&] {
    if (clipLevel == 0) return;
    C->Refresh();
    RestoreDC(C->Handle(), clipLevel);
    C->Refresh();
  });
  if (P.ScrollOffset > 0) {
    const TRect cell = P.O.ToLogical(P.R);
    C->Refresh();
    clipLevel = SaveDC(C->Handle());
    IntersectClipRect(C->Handle(), cell.Left, cell.Top, cell.Right, cell.Bottom);
    TR.Top -= P.ScrollOffset;
  }
  // 5. Filter glyph at the cell's trailing edge.
  if (P.FilterGlyph) DrawFilterGlyph(P, TR);
  // 7. Background picture or gradient inside the cell.
  DrawCellBackground(P, TR);
  // 8. Selection rectangle.
  if (G->SelectionRectangle() && !fixedQ) DrawSelectionRectangle(P, TR);
  // 9. The text.
  if (!P.Layout.ShowText) return;
  // The text rectangle in the cell's own (left-to-right) co-ordinates, turned into window
  // co-ordinates for drawing.
  TRect L = P.O.ToLogical(TR);
  L.Left += G->XYOffset().X;
  L.Top += G->XYOffset().Y;
  if (!G->XYOffsetTopLeftOnly()) L.Right -= G->XYOffset().X;
  // The floating footer hands over cells it mirrored itself, without the grid line the platform
  // grid leaves on their leading side: their text keeps a further offset from both edges.
  if (G->NoRTLOrientation() && P.O.Rtl) L.Left += G->XYOffset().X, L.Right -= G->XYOffset().X;
  const Integer gw = P.Layout.Width, gh = P.Layout.Height;
  Integer sortShift = 0;
  if (P.Layout.Graphic) {
    if (P.Layout.HAlign == haBeforeText) L.Left += gw;
    if (P.Layout.HAlign == haAfterText) L.Right -= gw;
    if (P.Layout.VAlign == vaAboveText) L.Top += gh;
    if (P.Layout.VAlign == vaUnderText) L.Bottom -= gh;
    if (P.Layout.HAlign == haLeft) sortShift = gw;
  }
  if (P.RCol == 0 && G->HasNodes() && !(G->GetCellType(0, P.ARow) == ctNode)) L.Left += G->GetRowIndent(P.ARow);
  const bool sortCell = ShowsSortIndicator(G, P.ACol, P.RCol, P.ARow);
  Integer textWidth = 0;
  if (kind == 1)
    textWidth = DrawMarkupCellText(P, L, text, linkColor, sortCell);
  else if (kind == 2)
    DrawRichCellText(P, L);
  else if (kind == 0)
    textWidth = DrawPlainCellText(P, L, text, linkColor, sortCell, errFrom, errLen);
  P.TextWidth = textWidth;
  P.TextHeight = C->TextHeight(u"hg");
  // Sort indicator.
  if (sortCell) DrawCellSortIndicator(P, L, kind, textWidth, sortShift);
}
