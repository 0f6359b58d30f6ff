// DrawGridCell: the layers of one cell in their fixed order.
#include <algorithm>

#include "drawing/CellDrawing.h"
#include "drawing/ControlPainters.h"
#include "gridpaint/CellPaintRecord.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/window/Themes.h"
#include "platform/ui/window/WindowFunctions.h"

namespace {

bool IsFixedLike(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  // IsFixed takes the real column; the painters walk shown ones.
  return G->IsFixed(G->RealColIndex(ACol), ARow) || ACol < G->FixedCols() || ARow < G->FixedRows();
}

TColor Halve(TColor c) {
  COLORREF v = ColorToRGB(c);
  return static_cast<TColor>(RGB(GetRValue(v) / 2, GetGValue(v) / 2, GetBValue(v) / 2));
}

void Line(TCanvas* C, Integer x1, Integer y1, Integer x2, Integer y2) {
  C->MoveTo(x1, y1);
  C->LineTo(x2, y2);
}

}  // namespace

namespace {

// Steps 2 to 7: the cell's real column and selection row, its scroll offset, its looks on the
// canvas and its graphic's layout. Returns the width of the cell's scroll bar (0 for none).
Integer ResolveCellLooks(TCellPaint& P) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  const Integer ACol = P.ACol, ARow = P.ARow;
  // 2.
  P.RCol = G->RealColIndex(ACol);
  const bool persistent = G->MouseActions()->DisjunctRowSelect() && G->MouseActions()->RowSelectPersistent();
  P.SelRow = persistent ? G->RealRowIndex(ARow) : ARow;
  // The glyphs stay in the header: a row that stopped being fixed shows none.
  if (ARow == G->FilterDropDownRow() && ARow < G->TBaseGrid::FixedRows()) P.FilterGlyph = G->HasFilterList(P.RCol);
  // 3. A cell scroll bar shows while the cell's text is taller than its page.
  Integer scrollBarWidth = 0;
  if (TCellGraphic* sg = G->GetCellGraphic(P.RCol, ARow); sg && sg->CellType() == ctScrollbar) {
    const Integer page = sg->CellAngle(), range = sg->CellErrFrom();
    if (page < range) {
      P.ScrollOffset = std::clamp(sg->CellIndex(), 0, range - std::max(page, 0));
      scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    }
  }
  // 4.
  P.WW = G->WordWrap();
  GetVisualProperties(G, ACol, ARow, P.State, false, false, true, C->Brush(), P.ColorTo, P.MirrorColor,
                      P.MirrorColorTo, C->Font(), P.HA, P.VA, P.WW, P.GD);
  // 5. Graphic layout.
  P.Layout = GetCellGraphicLayout(G, P.RCol, ARow);
  if (P.RCol == 0 && G->GetCellType(0, ARow) == ctNode) {
    if (TCellProperties* cp = G->FindCellProperties(0, ARow)) P.Layout.Width = cp->NodeLevel() * 12 + 4;
  }
  // 6.
  if (P.State.Contains(gdSelected) && !P.State.Contains(gdFocused) && G->SelectionColor() == clNone)
    C->Brush()->SetColor(clHighlight);
  // 7.
  C->Font()->SetSize(C->Font()->Size() + G->ZoomFactor());
  P.BrushColor = C->Brush()->Color();
  P.FontColor = C->Font()->Color();
  return scrollBarWidth;
}

// Step 8: a fixed-like cell of a gradient look: hovered (pressed while the button is held, with
// its drop-down button), marking the current row or column, the sort column's header, or the
// plain gradient. A drop-down button takes its room off R.
void FillGradientLookCell(TCellPaint& P, TRect& R) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  const Integer ACol = P.ACol, ARow = P.ARow;
  // The hovered header, or the header of the column being moved (drawn pressed below).
  const bool moving = G->GridState() == gsColMoving;
  const bool hovered =
      !G->ComponentState().Contains(csDesigning) && (moving ? ACol == G->HeaderMoveCell() && ARow < G->FixedRows()
                                                            : ACol == G->HoverFixedX && ARow == G->HoverFixedY);
  if (hovered) {
    TRect hr = R;
    hr.Bottom += 1;
    auto hoverFace = [&](const TRect& r) {
      FillMirrorGradient(C, r, G->VIZGradientHoverFrom(), G->VIZGradientHoverTo(), G->VIZGradientHoverMirrorFrom(),
                         G->VIZGradientHoverMirrorTo(), true, G->VIZGradientHoverBorder(), false, true);
    };
    auto downFace = [&](const TRect& r) {
      FillMirrorGradient(C, r, G->VIZGradientDownFrom(), G->VIZGradientDownTo(), G->VIZGradientDownMirrorFrom(),
                         G->VIZGradientDownMirrorTo(), true, G->VIZGradientDownBorder(), false, true);
    };
    const bool pressed = G->MouseDownMove() || G->GridState() == gsColMoving;
    const bool button = G->ControlLook()->FixedDropDownButton() && G->DoCanShowFixedDropDown(P.RCol);
    if (!pressed) {
      hoverFace(hr);
    } else if (button) {
      // The button and the rest of the cell are faced apart: the part pressed looks down.
      const TRect btn(hr.Right - 16, hr.Top, hr.Right, hr.Bottom), rest(hr.Left, hr.Top, hr.Right - 16, hr.Bottom);
      const bool onButton = G->FixedDropDownPressed();
      if (onButton) {
        downFace(btn);
        hoverFace(rest);
      } else {
        hoverFace(btn);
        downFace(rest);
      }
    } else {
      downFace(hr);
    }
    if (button) {
      C->Pen()->SetColor(pressed ? G->VIZGradientDownBorder() : G->VIZGradientHoverBorder());
      C->Pen()->SetWidth(1);
      Line(C, R.Right - 16, R.Top, R.Right - 16, R.Bottom);
      DrawSmallDownArrow(C, R.Right - 8, R.Top + 8, clBlack);
      R.Right -= 16;
    }
  } else if (G->ActiveCellShow() && ((ARow == G->Row() && ACol == G->FixedCols() - 1 && G->FixedCols() > 0) ||
                                     (ACol == G->Col() && ARow == G->FixedRows() - 1 && G->FixedRows() > 0))) {
    if (G->ActiveCellColorTo() == clNone)
      FillRectColor(C, R, G->ActiveCellColor());
    else
      FillGradient(C, G->ActiveCellColor(), G->ActiveCellColorTo(), 128, R, false);
  } else if (G->PaintSortColumn() != -1 && G->PaintSortColumn() == P.RCol &&
             G->SortSettings()->HeaderColor() != clNone && ARow == G->FixedRows() - 1 &&
             (ACol >= G->FixedCols() || G->SortSettings()->SortFixedCols())) {
    TSortSettings* sl = G->SortSettings();
    FillMirrorGradient(C, R, sl->HeaderColor(), sl->HeaderColorTo(), sl->HeaderMirrorColor(), sl->HeaderMirrorColorTo(),
                       true, clNone, false, true);
  } else if (!G->Flat()) {
    FillMirrorGradient(C, R, P.BrushColor, P.ColorTo, P.MirrorColor, P.MirrorColorTo, true,
                       G->Look() == glVista ? clWhite : clNone, true, true);
  }
  C->Brush()->SetColor(P.BrushColor);
}

// Step 9: the current row's indicator at the leading edge of the first column. Returns the
// room it takes (0 where none shows).
Integer DrawRowIndicator(TCellPaint& P, const TRect& R) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  if (!(P.RCol == 0 && P.ARow == G->Row() && G->FixedCols() > 0 && !G->RowIndicator()->Empty())) return 0;
  TBitmap* b = G->RowIndicator();
  Integer y = G->VAlignment() == vtaTop      ? R.Top
              : G->VAlignment() == vtaCenter ? R.Top + (R.Height() - b->Height()) / 2
                                             : R.Bottom - b->Height();
  P.O.DrawRect(TRect(R.Left + 2, y, R.Left + 2 + b->Width(), y + b->Height()), [&](const TRect& r) {
    b->SetTransparent(true);
    C->Draw(r.Left, r.Top, b);
  });
  return b->Width() + 2;
}

// Step 10: the header face of the list-view look (themed where a theme is active): lit under
// the pointer, pressed while the button went down on it.
void FillListViewHeader(TCellPaint& P, const TRect& R, Integer ACol, Integer ARow) {
  TCanvas* C = P.Canvas;
  TRavUvuzovOvaz* G = P.Grid;
  TRect hr = R;
  hr.Bottom += 1;
  const bool hot = G->HotFixedCell() == TGridCoord{ACol, ARow};
  const Integer part = hot ? HP_HEADERITEM : HP_HEADERITEMRIGHT;
  const Integer state = !hot ? HIS_NORMAL : G->HotFixedCellPressed() ? HIS_PRESSED : HIS_HOT;
  bool themed = false;
  if (IsThemeActive()) {
    if (HTHEME th = OpenThemeData(nullptr, u"header")) {
      themed = DrawThemeBackground(th, C->Handle(), part, state, &hr, nullptr) == 0;
      CloseThemeData(th);
    }
  }
  if (!themed) {
    C->Brush()->SetColor(clBtnFace);
    C->Pen()->SetColor(clWhite);
    C->Rectangle(hr);
  }
  C->Pen()->SetColor(clWhite);
  Line(C, hr.Left, hr.Top, hr.Right, hr.Top);
  C->Brush()->SetColor(P.BrushColor);
}

// Step 13: the always-visible drop-down and spin buttons at the cell's trailing edge; R gives
// up their room.
void DrawEditorButtons(TCellPaint& P, TRect& R) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  TControlLook* cl = G->ControlLook();
  // The themed look falls back to the classic one where no visual style can be drawn; a flat
  // grid with colour tones draws its buttons in the tones.
  Integer look = cl->FlatButton() ? clkFlat : clkThemed;
  const TColorTones& tones = GridLookState(G)->ColorTones;
  if (G->Flat() && tones.Background.BrushColor != clNone) look = clkOffice;
  const TColorTones& shown = look == clkOffice ? tones : TColorTones{};
  bool canEdit = true;
  G->CheckCanEdit(P.RCol, P.ARow, canEdit);
  const Integer state = canEdit ? cpsNormal : cpsDisabled;
  const HWND wnd = G->HandleAllocated() ? G->Handle() : nullptr;
  // Buttons are pictures: drawn unmirrored at their mirrored place. The painters place them in
  // the trailing part of the rectangle given (the drop-down button 2 pixels in from its edge).
  // The text keeps all but 16 pixels, as the column's sizing leaves it: its own offset from
  // the edge keeps it off the button.
  if (cl->DropDownAlwaysVisible() && G->DoHasComboBox(P.RCol, P.ARow)) {
    P.O.DrawRect(TRect(R.Right - 18, R.Top - 1, R.Right + 1, R.Bottom),
                 [&](const TRect& r) { DrawComboDropButton(C, wnd, r, look, state, shown); });
    R.Right -= 16;
  }
  if (cl->SpinButtonsAlwaysVisible() && G->DoHasSpinEdit(P.RCol, P.ARow)) {
    P.O.DrawRect(TRect(R.Right - 16, R.Top, R.Right + 1, R.Bottom + 1),
                 [&](const TRect& r) { DrawSpinButtons(C, wnd, r, look, state, shown); });
    R.Right -= 16;
  }
  C->Brush()->SetColor(P.BrushColor);
}

// Step 17: the raised edges of a fixed-like cell by the look.
void DrawFixedCellEdges(TCellPaint& P, const TRect& R, TGridLook Look, const TGridOptions& opt) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  C->Pen()->SetWidth(1);
  if (Look == glClassic) {
    TRect e = R;
    e.Top += 1, e.Bottom += 1, e.Left += 1;
    TRect er = e;
    DrawEdge(C->Handle(), &er, BDR_RAISEDINNER, BF_TOPLEFT);
    er = e;
    DrawEdge(C->Handle(), &er, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    C->Pen()->SetColor(clBlack);
    Line(C, e.Right - 1, e.Top, e.Right - 1, e.Bottom - 1);
    C->LineTo(e.Left - 1, e.Bottom - 1);
  } else if (Look == glVIZ || Look == glXP) {
    TRect e = R;
    e.Bottom += 1;
    if (opt.Contains(goFixedHorzLine)) {
      C->Pen()->SetColor(Halve(G->FixedColor()));
      Line(C, e.Left, e.Bottom - 1, e.Right - 1, e.Bottom - 1);
      C->Pen()->SetColor(clWhite);
      Line(C, e.Right - 2, e.Top + 1, e.Left + 1, e.Top + 1);
      C->LineTo(e.Left + 1, e.Bottom - 1);
    }
  } else if (Look == glSoft) {
    TRect e = R;
    e.Right += 1, e.Bottom += 1;
    if (opt.Contains(goFixedHorzLine)) {
      C->Pen()->SetColor(Halve(G->FixedColor()));
      Line(C, e.Left, e.Bottom - 1, e.Right - 1, e.Bottom - 1);
      C->Pen()->SetColor(clWhite);
      Line(C, e.Right, e.Top + 1, e.Left + 1, e.Top + 1);
      C->LineTo(e.Left + 1, e.Bottom - 1);
    }
    if (opt.Contains(goFixedVertLine)) {
      C->Pen()->SetColor(clGray);
      Line(C, e.Right - 2, e.Top, e.Right - 2, e.Bottom - 1);
      C->Pen()->SetColor(clWhite);
      Line(C, e.Right - 1, e.Top, e.Right - 1, e.Bottom - 1);
    }
  }
}

// Step 18: the grey lines around a right fixed column of a flat grid.
void DrawRightFixedLines(TCellPaint& P, const TRect& R, const TGridOptions& opt) {
  TCanvas* C = P.Canvas;
  C->Pen()->SetColor(clGray);
  C->Pen()->SetWidth(1);
  if (opt.Contains(goFixedHorzLine)) {
    Line(C, R.Left - 1, R.Top - 1, R.Right + 1, R.Top - 1);
    Line(C, R.Left - 1, R.Bottom, R.Right + 1, R.Bottom);
  }
  if (opt.Contains(goFixedVertLine)) {
    Line(C, R.Left - 1, R.Top - 1, R.Left - 1, R.Bottom + 1);
    Line(C, R.Right, R.Top - 1, R.Right, R.Bottom + 1);
  }
}

// Step 19: the tree lines of a child row: to its text, up to its node, and the lines of the
// levels it is nested in.
void DrawChildTreeLines(TCellPaint& P, const TRect& R) {
  TRavUvuzovOvaz* G = P.Grid;
  TCanvas* C = P.Canvas;
  const Integer ARow = P.ARow;
  TCellProperties* cp = G->FindCellProperties(0, ARow);
  const Integer level = cp ? cp->NodeLevel() : 0;
  const Integer indent = G->CellNode()->NodeIndent();
  const Integer rowIndent = G->GetRowIndent(ARow);
  C->Pen()->SetColor(G->CellNode()->TreeColor());
  C->Pen()->SetWidth(1);
  const Integer x0 = rowIndent + indent / 2 - indent + 2;
  const Integer mid = R.Top + R.Height() / 2;
  const bool isNode = G->GetCellType(0, ARow) == ctNode;
  if (level > 0 && !isNode)
    Line(C, R.Left + x0, mid, G->CellNode()->ShowTreeFull() ? R.Right : R.Left + rowIndent + 4, mid);
  const Integer span = isNode ? 0 : (ARow >= G->RowCount() - G->FixedFooters() - 1 ? 1 : [&] {
    TCellProperties* np = G->FindCellProperties(0, ARow + 1);
    return np && np->NodeLevel() >= level ? 2 : 1;
  }());
  if (level > 0 && !isNode) {
    if (span == 1) Line(C, R.Left + x0, R.Top, R.Left + x0, mid);
    if (span == 2) Line(C, R.Left + x0, R.Top, R.Left + x0, R.Bottom + 4);
  }
  TCellProperties* next = ARow + 1 < G->RowCount() ? G->FindCellProperties(0, ARow + 1) : nullptr;
  const bool nextChild = next && next->NodeLevel() > 0;
  // Every level the row is nested in, the outermost too; the inner ones close towards the row
  // where the children end.
  for (Integer i = 1; i <= level; ++i) {
    const Integer x = R.Left + x0 - indent * i;
    Line(C, x, R.Top, x, nextChild ? R.Bottom + 4 : mid);
    if (!nextChild && i < level) Line(C, x, mid, R.Left + x0 - indent * (i - 1), mid);
  }
  C->Pen()->SetStyle(psSolid);
}

}  // namespace

void DrawGridCell(TRavUvuzovOvaz* G, TCanvas* C, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  TCellPaint P(G, C);
  P.ACol = ACol;
  P.ARow = ARow;
  P.R = ARect;
  P.State = AState;
  const bool ctl3D = !G->Flat();  // 1.
  const Integer scrollBarWidth = ResolveCellLooks(P);

  // From here on geometry is drawn in the cell's own co-ordinates.
  TRect R = P.O.ToLogical(ARect);
  if (scrollBarWidth > 0) {
    TCellGraphic* sg = G->GetCellGraphic(P.RCol, ARow);
    R.Right -= scrollBarWidth;
    P.O.DrawRect(TRect(R.Right, R.Top, R.Right + scrollBarWidth, R.Bottom), [&](const TRect& r) {
      DrawCellScrollBar(C, r, sg->CellErrFrom(), sg->CellAngle(), P.ScrollOffset);
    });
    C->Brush()->SetColor(P.BrushColor);
  }
  const bool fixedLike = IsFixedLike(G, ACol, ARow);
  const TGridLook look = G->Look();
  const bool gradientLook = look == glVIZ || look == glXP || look == glVista || look == glWin7 || look == glOffice2007;
  // 8. Fixed-like cells of the gradient looks.
  if (fixedLike && gradientLook) FillGradientLookCell(P, R);
  // 9. Row indicator.
  const Integer indicatorShift = DrawRowIndicator(P, R);
  R.Left += indicatorShift;
  // 10. The list-view look.
  if (fixedLike && look == glListView && !G->Flat()) FillListViewHeader(P, R, ACol, ARow);
  // 11. Change marker.
  if (ACol == 0 && G->ShowModified()->Enabled() && ARow >= 0 && G->RowModified(G->RealRowIndex(ARow))) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(G->ShowModified()->Color());
    C->FillRect(TRect(R.Right - 4, R.Top, R.Right, R.Bottom));
    C->Brush()->SetColor(P.BrushColor);
  }
  // 12.
  if (G->OnCustomCellBkgDraw) G->OnCustomCellBkgDraw(G, C, P.RCol, ARow, P.State, P.O.ToScreen(R), false);
  const Integer savedRight = R.Right;
  // 13. Always-visible editor buttons, at the cell's trailing edge.
  TControlLook* cl = G->ControlLook();
  if (!fixedLike && (cl->DropDownAlwaysVisible() || cl->SpinButtonsAlwaysVisible())) DrawEditorButtons(P, R);
  // 14. A self-drawing graphic that goes under the text.
  TCellGraphic* graphic = P.Layout.Graphic;
  if (ICellDrawer* d = CellDrawerOf(graphic); d && d->IsBeforeText()) {
    TRect ir = R;
    InflateRect(&ir, 1, 1);
    P.O.DrawRect(ir, [&](const TRect& r) { d->Draw(C, r, G, P.State.Contains(gdSelected), ARow, P.RCol); });
  }
  // 15. Text.
  const bool userDraws = G->OnDrawCell != nullptr || G->OnCustomCellDraw != nullptr;
  P.R = P.O.ToScreen(R);
  if (!(graphic && G->NoImageAndText()) && !(userDraws && G->NoDefaultDraw())) DrawCellText(P);
  // 16.
  R.Right = savedRight;
  C->Brush()->SetColor(P.BrushColor);
  C->Font()->SetColor(P.FontColor);
  TRect br = R;
  InflateRect(&br, 1, 1);
  DrawCellBorders(P, P.RCol, ARow, br);
  if (indicatorShift) R.Left -= indicatorShift - 2;
  // 17. Fixed-like cell edges; a fixed cell held down as a button looks sunken.
  const TGridOptions opt = G->Options();
  if (fixedLike && ctl3D) DrawFixedCellEdges(P, R, look, opt);
  if (G->FixedCellPushed() && G->PushedFixedCell() == TGridCoord{ACol, ARow}) {
    TRect e = R;
    DrawEdge(C->Handle(), &e, BDR_SUNKENINNER, BF_BOTTOMRIGHT);
    e = R;
    DrawEdge(C->Handle(), &e, BDR_SUNKENINNER, BF_TOPLEFT);
  }
  // 18. Right fixed columns of a flat grid.
  if (G->FixedRightCols() > 0 && P.RCol >= G->AllColCount() - G->FixedRightCols() && !(look == glClassic && ctl3D) &&
      !ctl3D)
    DrawRightFixedLines(P, R, opt);
  // 19. Tree lines of child rows.
  if (G->HasNodes() && P.RCol == 0 && ARow >= G->FixedRows() && G->CellNode()->ShowTree()) DrawChildTreeLines(P, R);
  // 20. Graphic.
  if (graphic) {
    TRect gr = R;
    if (fixedLike) gr.Top += 1;
    DrawCellGraphic(P, gr, graphic, P.VA);
  }
  // 21. User drawing.
  if (G->OnDrawCell) {
    TRect ur(R.Left + 1, R.Top + 1, R.Right - G->GridLineWidth(), R.Bottom - G->GridLineWidth());
    G->OnDrawCell(G, P.RCol, ARow, P.O.ToScreen(ur), P.State);
  }
  if (G->OnCustomCellDraw) G->OnCustomCellDraw(G, C, P.RCol, ARow, P.State, P.O.ToScreen(R), false);
  // 22. Focus rectangle.
  const TPoint base = G->BaseCell(ACol, ARow);
  if (!G->HideFocusRect() && base.X == G->Col() && base.Y == G->Row() && G->Focused() &&
      !opt.Contains(goRowSelect) && !IsFixedLike(G, G->Col(), G->Row())) {
    TRect fr = R;
    InflateRect(&fr, G->GridLineWidth() - 1, G->GridLineWidth() - 1);
    fr.Right -= 1, fr.Bottom -= 1;
    C->DrawFocusRect(fr);
  }
  C->Brush()->SetStyle(bsSolid);
  C->Pen()->SetStyle(psSolid);
}
