// The print engine's cell painter: a printed cell is measured and drawn with the screen's own
// helpers (visual properties, formatted text, the markup engine, the rich-text drawer, rotated
// text placement, check boxes, radio groups, progress bars, pictures).
//
// Sizes are given to the engine in its units (0.1 mm, y upward). A cell's content is drawn in the
// device's own pixels (y downward), where the screen helpers work unchanged; the cell's
// rectangle is taken over from the page and the mapping mode restored afterwards. A
// right-to-left grid gets its alignments mirrored, as the screen shows them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/CellDrawing.h"
#include "drawing/GridText.h"
#include "drawing/MiniHtml.h"
#include "drawing/RichText.h"
#include "grid/core/printing/GridPrintCells.h"
#include "gridpaint/CellPaintRecord.h"
#include "gridpaint/GridPainting.h"
#include "platform/graphics/Gdi.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Math.h"

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Font heights are truncated instead.
Integer Rounded(double V) { return Integer(std::lround(V)); }

// Progress graphics keep a colour in an object slot: the pointer's own bits are the colour, so
// such a slot must not be dereferenced or cast to a class.
TColor SlotColour(TObject* Slot) { return static_cast<TColor>(reinterpret_cast<intptr_t>(Slot)); }

// Accepts a TPicture, whose graphic is taken out, or a graphic itself. Null and other objects give
// null, which callers have to test.
TGraphic* PictureOf(TObject* O) {
  if (auto* p = dynamic_cast<TPicture*>(O)) return p->Graphic();
  return dynamic_cast<TGraphic*>(O);
}

bool IsCheckType(TCellType T) {
  return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox;
}

// Printing draws on an unmirrored canvas, so right-to-left has to be applied to the alignment
// itself; centred text stays centred.
TAlignment MirroredAlignment(TAlignment A, bool RightToLeft) {
  if (!RightToLeft) return A;
  if (A == taLeftJustify) return taRightJustify;
  if (A == taRightJustify) return taLeftJustify;
  return A;
}

// Swaps the sides, and before with after the text; centred and full-width graphics stay as they
// are.
TCellHAlign MirroredGraphicAlign(TCellHAlign A, bool RightToLeft) {
  if (!RightToLeft) return A;
  switch (A) {
    case haLeft: return haRight;
    case haRight: return haLeft;
    case haBeforeText: return haAfterText;
    case haAfterText: return haBeforeText;
    default: return A;
  }
}

// The printer's landscape rotation: 90, 270, or 0 without landscape.
Integer PrinterOrientationAngle() {
  TPrinter* p = Printer();
  if (p->PrinterIndex() < 0) return 0;
  const Integer v = DeviceCapabilities(p->Printers()->Strings(p->PrinterIndex()), u"", DC_ORIENTATION, nullptr,
                                       nullptr);
  // A failed query gives -1, which counts as no rotation, like every value other than 90 and 270.
  return v == 90 || v == 270 ? v : 0;
}

// Holds the canvas in device pixels (MM_TEXT) while a cell is drawn or a markup text measured.
class TDeviceUnits {
 public:
  // FDC must stay declared before FMode, because members are initialised in declaration order and
  // FMode reads the mode from FDC. The destructor restores the mode on early returns and
  // exceptions too.
  explicit TDeviceUnits(TCanvas* C) : FDC(C->Handle()), FMode(GetMapMode(FDC)) { SetMapMode(FDC, MM_TEXT); }
  ~TDeviceUnits() { SetMapMode(FDC, FMode); }
  TDeviceUnits(const TDeviceUnits&) = delete;
  TDeviceUnits& operator=(const TDeviceUnits&) = delete;

 private:
  HDC FDC;
  Integer FMode;
};

// Device pixels per 0.1 mm of the page, from the canvas's resolution.
double DevicePerLogical(TCanvas* C) { return GetDeviceCaps(C->Handle(), LOGPIXELSY) / 254.0; }

// Receives what GetVisualProperties reports for one cell; the values here stand until that call
// changes them.
struct TCellLook {
  TBrush Brush;
  TFont Font;
  TColor ColorTo = clNone;
  TAlignment HA = taLeftJustify;
  TVAlignment VA = vtaTop;
  bool WW = false;
};

// The cell's colours, font and alignment as the screen paints them, with the print fonts in
// place of the grid's unless the display font is used (a cell's own font settings stay). The
// looks go by the shown column, as on the screen (with a column hidden, the real index of the
// last one lies past the shown ones), and the cell's own settings by the real one.
void CellLook(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, TCellLook& L) {
  const Integer shown = G->RealToDisplayCol(ACol);
  // Fixed columns are counted in shown columns, so the test needs the display index. Being fixed
  // is the sole state passed on: a printed cell carries no selected or focused state.
  const bool fixed = ARow < G->FixedRows() || shown < G->FixedCols();
  TGridDrawState state;
  if (fixed) state = TGridDrawState{gdFixed};
  TColor mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection gd = GradientVertical;
  L.Brush.SetStyle(bsSolid);
  GetVisualProperties(G, shown, ARow, state, true, false, true, &L.Brush, L.ColorTo, mirror, mirrorTo, &L.Font, L.HA,
                      L.VA, L.WW, gd);
}

// The cell's text as printed, and its kind (1 markup, 2 rich text, 3 formula, else plain).
String PrintedText(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, Integer& Kind) {
  String text = IsDataBoundCell(G, ACol, ARow) ? String() : G->GetFormattedCell(ACol, ARow);
  Kind = CellTextKind(text, G->EnableHTML());
  return text;
}

// Shared by measuring and drawing so that both lay markup out with the same settings. Hovering is
// off and no link has the focus, as paper has neither.
THTMLDrawParams MarkupParams(TRavUvuzovOvaz* G, TCanvas* C, const TPrintCellRun& Run) {
  THTMLDrawParams hp = GridHTMLParams(G, C);
  hp.Printing = true;
  hp.BiDiMode = G->BiDiMode();
  hp.LinkColor = G->URLColor();
  hp.ShadowColor = clGray;
  hp.HoverEnabled = false;
  hp.HoverBackColor = hp.HoverTextColor = clNone;
  hp.ImageScale = Run.ImageFactor;
  hp.FocusIndex = -1;
  return hp;
}

// The rotation of a rotated cell, in the canvas font's tenths of a degree.
Integer Escapement(TRavUvuzovOvaz* G, const TPrintCellRun& Run, Integer Angle) {
  // A 90 degree cell gives 900. With the driver fix on, while really printing and with the
  // printer's landscape angle not 270, it gives -900.
  Integer k = 10;
  if (G->PrinterDriverFix() && Run.Printing && PrinterOrientationAngle() != 270) k = -10;
  return Angle * k;
}

// Keeps no state of its own: the canvas, scale and column widths arrive in Run with each call, so
// one object can serve every print run.
class TPrintCellPainter : public TGridPrintCellPainter {
 public:
  TPoint MeasurePrintCell(TRavUvuzovOvaz* G, TPrintCellRun& Run, Integer ACol, Integer ARow) override;
  void PrintCellContent(TRavUvuzovOvaz* G, TPrintCellRun& Run, Integer ACol, Integer ARow, TRect Cell, Integer Rh,
                        bool NoLeft, bool NoTop, Integer PenWidth) override;

 private:
  void DrawGraphic(TRavUvuzovOvaz* G, TCanvas* C, double Ud, Integer ACol, Integer ARow, TCellGraphic* Graphic,
                   TRect Gr, TRect Cr);
};

// Returns the room a cell needs in 0.1 mm. Markup and rich text are laid out in device pixels and
// converted back; plain and formula text is measured directly in the page's units.
// OnCustomCellSize may then change the result, except for markup, which returns before it.
TPoint TPrintCellPainter::MeasurePrintCell(TRavUvuzovOvaz* G, TPrintCellRun& Run, Integer ACol, Integer ARow) {
  TCanvas* C = Run.Canvas;
  TPrintSettings* ps = G->PrintSettings();
  Integer kind = 0;
  String text = PrintedText(G, ACol, ARow, kind);
  if (kind == 1) {
    // Markup is laid out in device pixels, as it is drawn, and its extent given back in 0.1 mm.
    const double d = DevicePerLogical(C);
    // The height set below is in device pixels and would be far off in page units, so the caller's
    // font is put back once the mapping mode is restored.
    TFont saved;
    saved.Assign(C->Font());
    THTMLDrawParams hp = MarkupParams(G, C, Run);
    {
      TDeviceUnits device(C);
      // Points become pixels through dpi / 72: 10 points at 600 dpi and scale 1 give 83.3,
      // truncated to 83. The minus sign asks for character height without the internal leading.
      C->Font()->SetHeight(-Integer(std::trunc(Run.BodyPointSize * GetDeviceCaps(C->Handle(), LOGPIXELSY) / 72.0 *
                                               Run.Scale)));
      hp.Text = text;
      hp.MeasureOnly = true;
      // With automatic sizing off, the markup wraps at its column's width plus 12 screen pixels;
      // otherwise the rectangle is wide enough that it grows freely.
      hp.Rect = ps->NoAutoSize() ? TRect{0, 0, Rounded((G->ColWidths(G->DisplColIndex(ACol)) + 12) * Run.ImageFactor),
                                         65535}
                                 : TRect{0, 0, 65535, 65535};
      HTMLDrawCanvas(hp);
    }
    C->Font()->Assign(&saved);
    // Rounded up so that the cell never comes out a fraction too small: 100 pixels at 2.362 per
    // unit are 42.3, so 43.
    return TPoint{Integer(std::ceil(hp.ExtentX / d)), Integer(std::ceil(hp.ExtentY / d))};
  }
  if (kind == 3) G->GetCellCalcText(ACol, ARow, text);
  TCellLook look;
  CellLook(G, ACol, ARow, look);
  if (kind == 2) {
    // Rich text is laid out by its own drawer, with its runs' fonts: the narrowest width at
    // which it wraps no further, and its height there, in device pixels as it is drawn.
    const double d = DevicePerLogical(C);
    const TRichTextDocument doc = ParseRichText(text);
    const bool rtl = G->UseRightToLeftAlignment();
    TFont saved;
    saved.Assign(C->Font());
    Integer w = 65535, h = 0;
    {
      TDeviceUnits device(C);
      C->Font()->Assign(&look.Font);
      C->Font()->SetHeight(
          -Integer(std::trunc(look.Font.Size() * GetDeviceCaps(C->Handle(), LOGPIXELSY) / 72.0 * Run.Scale)));
      auto height = [&](Integer Width) { return DrawRichText(C, doc, TRect{0, 0, Width, 65535}, rtl, clNone, false); };
      h = height(w);
      // Binary search. The width w always keeps the unwrapped height h, and widths below lo are
      // known to be taller; this relies on the height not growing as the width grows. From 65535
      // it takes at most 16 layouts, using the document parsed once above.
      Integer lo = 1;
      while (lo < w) {
        const Integer mid = lo + (w - lo) / 2;
        if (height(mid) <= h)
          w = mid;
        else
          lo = mid + 1;
      }
    }
    C->Font()->Assign(&saved);
    // The drawer insets the text by the grid's offsets on each side.
    TPoint size{Integer(std::ceil(w / d + 2 * G->XYOffset().X * Run.U)),
                Integer(std::ceil(h / d + 2 * G->XYOffset().Y * Run.U))};
    if (G->OnCustomCellSize) G->OnCustomCellSize(G, C, ACol, ARow, size, true);
    return size;
  }
  C->Font()->Assign(&look.Font);
  // The mapping mode is still the page's here, so the height comes from MapFontHeight and not from
  // the dpi formula of the other two paths. This path leaves the cell's font on the canvas, where
  // OnCustomCellSize finds it.
  C->Font()->SetHeight(G->MapFontHeight(look.Font.Size()));
  Integer angle = 0;
  const bool rotated = G->IsRotated(ACol, ARow, angle);
  Integer gw = 0, gh = 0;
  // Both sizes stay zero when graphics are not printed, so the text alone decides the cell's size.
  if (ps->PrintGraphics()) {
    const Integer dc = G->DisplColIndex(ACol);
    const TPoint cell{Rounded(G->ColWidths(dc) * Run.U), Rounded(G->RowHeights(ARow) * Run.U)};
    TPoint g = G->GetCellGraphicPrintSize(ACol, ARow, cell, Run.U);
    gw = Rounded(g.X * Run.U);
    gh = Rounded(g.Y * Run.U);
  }
  // An empty cell still needs a line's height; these two letters reach above and below the body of
  // the line.
  if (text.empty()) text = u"gh";
  Integer width = 0, height = 0;
  // PrintCellContent picks its wrapping path by the same three conditions, so a change here has to
  // be made there as well.
  if (G->WordWrap() && ps->NoAutoSize() && !rotated) {
    const TPoint ext = G->CellExt(ACol, ARow);
    const Integer dc = G->DisplColIndex(ACol);
    // A cell spanning columns, or one without an entry in MaxWidths, gets no practical limit. The
    // limit itself is returned as the width, and only the height is measured.
    Integer right = ext.X > 0 ? 65535
                              : (Run.MaxWidths && dc < Integer(Run.MaxWidths->size()) ? (*Run.MaxWidths)[dc] : 65535);
    TRect r{0, 0, right, 50};
    UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
    if (G->UseRightToLeftAlignment()) flags |= DT_RTLREADING;
    const Integer h = DrawText(C->Handle(), text.c_str(), Integer(text.size()), &r, flags);
    width = right;
    height = std::abs(h);
  } else {
    String rest = text, line;
    Integer lines = 0;
    const bool stripURL = G->URLShow() && !G->URLFull();
    // The body runs at least once, and just once unless multi-line cells are on. The widest line
    // sets the width: lines of 80, 120 and 60 with a height of 40 give 120 by 120 before the
    // graphic's width is added.
    do {
      TakeFirstLine(rest, G->Multilinecells(), line);
      // The protocol is cut before measuring because it is not printed either, and would make the
      // column too wide.
      if (stripURL) StripURLProtocol(line);
      width = std::max(width, C->TextWidth(line));
      ++lines;
    } while (G->Multilinecells() && !rest.empty());
    width += gw;
    height = C->TextHeight(u"gh") * lines;
  }
  if (rotated) {
    // The upright box around the turned text. Text of 100 by 20 at 90 degrees becomes 20 by 100;
    // at 45 degrees each side is 71 + 14 = 85.
    const double a = angle * std::numbers::pi / 180.0;
    const Integer w = std::abs(Rounded(std::cos(a) * width)) + std::abs(Rounded(std::sin(a) * height));
    const Integer h = std::abs(Rounded(std::sin(a) * width)) + std::abs(Rounded(std::cos(a) * height));
    width = w;
    height = h;
  }
  // A graphic larger than the text still fits, which matters most for the wrapped and rotated
  // paths, where its size has not been added.
  TPoint size{std::max(width, gw), std::max(height, gh)};
  if (G->OnCustomCellSize) G->OnCustomCellSize(G, C, ACol, ARow, size, true);
  return size;
}

// Works from back to front: background, text, graphic, then the OnCustomCellDraw hook. The graphic
// is placed before the text is drawn, since it narrows the text's rectangle, but is painted after
// it.
void TPrintCellPainter::PrintCellContent(TRavUvuzovOvaz* G, TPrintCellRun& Run, Integer ACol, Integer ARow,
                                         TRect Cell, Integer Rh, bool NoLeft, bool NoTop, Integer PenWidth) {
  TCanvas* C = Run.Canvas;
  TPrintSettings* ps = G->PrintSettings();
  const bool rtl = Run.RightToLeft;
  TBrush savedBrush;
  savedBrush.Assign(C->Brush());
  TPen savedPen;
  savedPen.Assign(C->Pen());
  TCellLook look;
  CellLook(G, ACol, ARow, look);
  Integer kind = 0;
  String text = PrintedText(G, ACol, ARow, kind);
  if (kind == 3) G->GetCellCalcText(ACol, ARow, text);

  // The page's rectangle in device pixels, top to bottom.
  TPoint corners[2] = {TPoint{Cell.Left, Cell.Top}, TPoint{Cell.Right, Cell.Bottom}};
  // Must run before the mapping mode changes below, as it converts with the page's mapping. Page y
  // points upward and device y downward, so the corners may swap and are sorted into D.
  LPtoDP(C->Handle(), corners, 2);
  TRect D{std::min(corners[0].X, corners[1].X), std::min(corners[0].Y, corners[1].Y),
          std::max(corners[0].X, corners[1].X), std::max(corners[0].Y, corners[1].Y)};
  const double d = DevicePerLogical(C);
  const Integer rowHeight = Rounded(Rh * d);
  const Integer pad = Rounded(Run.Pad * d);
  const Integer spacing = Rounded(ps->RowSpacing() * d);
  // A screen pixel in device pixels (the grid's sizes are screen pixels).
  const double ud = Run.U * d;
  // Holds until the method returns, so the custom drawing hook at the end works in device pixels
  // as well, matching the rectangle it is given.
  TDeviceUnits device(C);
  const Integer dpiY = GetDeviceCaps(C->Handle(), LOGPIXELSY);

  // Background, leaving the border lines alone.
  if (look.Brush.Color() != clNone) {
    TRect bg = D;
    const Integer pw = std::max(1, Rounded(PenWidth * ud));
    // Keeps the fill two pen widths clear of the line already there. In a right-to-left grid the
    // leading edge is the right one, so that edge moves inward instead.
    if (NoLeft) (rtl ? bg.Right : bg.Left) += (rtl ? -2 : 2) * pw;
    if (NoTop) bg.Top += 2 * pw;
    if (look.ColorTo != clNone)
      FillGradient(C, look.ColorTo, look.Brush.Color(), 64, bg, false);
    else {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(look.Brush.Color());
      C->FillRect(bg);
    }
  }
  C->Font()->Assign(&look.Font);
  C->Font()->SetHeight(-Integer(std::trunc(look.Font.Size() * dpiY / 72.0 * Run.Scale)));
  // Text is drawn without its own background, which would otherwise cover the fill or gradient
  // just painted.
  C->Brush()->SetStyle(bsClear);
  SetBkMode(C->Handle(), TRANSPARENT);

  TAlignment ha = look.HA;
  TVAlignment va = look.VA;
  // The cell's own alignment may replace the one from its look, so mirroring has to come after
  // this call.
  G->GetCellAlignment(ACol, ARow, ha, va);
  ha = MirroredAlignment(ha, rtl);
  Integer angle = 0;
  const bool rotated = G->IsRotated(ACol, ARow, angle);
  if (rotated) C->Font()->SetOrientation(Escapement(G, Run, angle));

  // The graphic's place; the text gives it room.
  TRect Cr = D, Gr{};
  TCellGraphic* graphic = ps->PrintGraphics() ? G->GetCellGraphic(ACol, ARow) : nullptr;
  // These two types have nothing to draw as a picture, so the cell is treated as if it had no
  // graphic and its text keeps the full width.
  if (graphic && (graphic->CellType() == ctRotated || graphic->CellType() == ctEmpty)) graphic = nullptr;
  bool showText = true;
  if (graphic) {
    const TCellGraphicLayout layout = GetCellGraphicLayout(G, ACol, ARow);
    const Integer gw = Rounded(layout.Width * ud), gh = Rounded(layout.Height * ud);
    const TCellType type = graphic->CellType();
    // A radio cell's own text is not drawn here; its item list goes to DrawRadio instead.
    showText = type != ctRadio && layout.ShowText;
    // Gr becomes the graphic's place and Cr what is left for text. With the cell starting at 100,
    // ud at 6.25 and a graphic 100 wide, Gr runs from 106 to 206 and the text starts at 206.
    // Centred and full-width graphics take no room, so text and graphic share the space.
    switch (MirroredGraphicAlign(graphic->CellHAlign(), rtl)) {
      case haLeft:
      case haBeforeText:
        Gr.Left = Cr.Left + Rounded(ud);
        Gr.Right = Gr.Left + gw;
        Cr.Left = Gr.Right;
        break;
      case haRight:
      case haAfterText:
        Gr.Right = Cr.Right - Rounded(ud);
        Gr.Left = Gr.Right - gw;
        Cr.Right = Gr.Left;
        break;
      case haCenter:
        Gr.Left = Cr.Left + (Cr.Width() - gw) / 2;
        Gr.Right = Gr.Left + gw;
        break;
      case haFull:
        Gr.Left = Cr.Left;
        Gr.Right = Cr.Right;
        break;
    }
    const Integer hc = D.Height();
    // Only the above-text and under-text placements take height from the text; the others leave Cr
    // as it is.
    switch (graphic->CellVAlign()) {
      case vaTop:
      case vaAboveText:
        Gr.Top = Cr.Top;
        Gr.Bottom = Gr.Top + gh;
        if (graphic->CellVAlign() == vaAboveText) Cr.Top += gh;
        break;
      case vaBottom:
      case vaUnderText:
        Gr.Bottom = Cr.Bottom;
        Gr.Top = Gr.Bottom - gh;
        if (graphic->CellVAlign() == vaUnderText) Cr.Bottom -= gh;
        break;
      case vaCenter:
        Gr.Top = Cr.Top + (hc - gh) / 2;
        Gr.Bottom = Gr.Top + gh;
        break;
      case vaFull:
        Gr.Top = Cr.Top;
        Gr.Bottom = Cr.Bottom;
        break;
    }
    // A check box without text sits at the right or in the middle when the cell's alignment
    // says so, else where its own alignment put it.
    if (IsCheckType(type) && !showText) {
      // Measured from the whole cell D, because Cr has already been narrowed. The alignment is the
      // mirrored one, so right means the printed right side.
      if (ha == taRightJustify) {
        Gr.Right = D.Right - Rounded(ud);
        Gr.Left = Gr.Right - gw;
      } else if (ha == taCenter) {
        Gr.Left = D.Left + (D.Width() - gw) / 2;
        Gr.Right = Gr.Left + gw;
      }
    }
  }

  if (showText && !text.empty()) {
    UINT reading = G->UseRightToLeftAlignment() ? DT_RTLREADING : 0;
    if (kind == 1) {
      THTMLDrawParams hp = MarkupParams(G, C, Run);
      hp.Text = text;
      // Inset like plain text, so that markup never touches the cell's lines.
      hp.Rect = TRect{Cr.Left + pad, Cr.Top, Cr.Right - pad, Cr.Bottom};
      hp.WordWrap = !G->EnhTextSize();
      // Markup starts from the print font's size, while its colour is the cell's own.
      C->Font()->SetHeight(-Integer(std::trunc(ps->Font()->Size() * dpiY / 72.0 * Run.Scale)));
      C->Font()->SetColor(look.Font.Color());
      HTMLDrawCanvas(hp);
    } else if (kind == 2) {
      DrawRichTextCell(G, ACol, ARow, Cr, C);
    } else if (G->WordWrap() && ps->NoAutoSize() && !rotated) {
      TRect t = Cr;
      // These 2 screen pixels come on top of the padding and apply to every alignment.
      t.Left += Rounded(2 * ud);
      if (ha == taLeftJustify) t.Left += pad;
      if (ha == taRightJustify) t.Right -= pad;
      if (ha == taCenter) t.Left += pad, t.Right -= pad;
      // DT_EDITCONTROL leaves out a last line that would be only partly visible, instead of
      // cutting through its letters.
      UINT flags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | reading;
      if (ha == taRightJustify) flags |= DT_RIGHT;
      if (ha == taCenter) flags |= DT_CENTER;
      DrawText(C->Handle(), text.c_str(), Integer(text.size()), &t, flags);
    } else {
      const bool stripURL = G->URLShow() && !G->URLFull();
      const Integer lines = LineCount(text, G->Multilinecells());
      const Integer lineHeight = C->TextHeight(u"gh");
      if (lines <= 1) {
        String rest = text, line;
        TakeFirstLine(rest, false, line);
        if (stripURL) StripURLProtocol(line);
        TRect t{Cr.Left, Cr.Top, Cr.Right, std::min(Cr.Bottom, Cr.Top + rowHeight)};
        const TPoint ext = G->CellExt(ACol, ARow);
        // A cell spanning rows may use its full height; any other is held to the height of its own
        // row.
        if (ext.Y > 0) t.Bottom = Cr.Bottom;
        if (rotated) {
          const TSize e = C->TextExtent(line);
          const double a = angle * std::numbers::pi / 180.0;
          // The turned line spans w1 + h1 across and w2 + h2 down. A line of 200 by 40 at 90
          // degrees gives w1 0, h1 40, w2 200 and h2 0.
          const Integer w1 = std::abs(Rounded(std::cos(a) * e.cx)), h1 = std::abs(Rounded(std::sin(a) * e.cy));
          const Integer w2 = std::abs(Rounded(std::sin(a) * e.cx)), h2 = std::abs(Rounded(std::cos(a) * e.cy));
          TRect origin = t;
          // Moves a copy, so that t remains the clipping rectangle. The angle is brought into 0 to
          // 359 first: -90 becomes 270.
          RotatedTextOrigin(origin, ha, va, h2, w2, h1, w1, ((angle % 360) + 360) % 360);
          C->TextRect(t, origin.Left, origin.Top, line);
        } else if (G->EnhTextSize() && ps->NoAutoSize()) {
          // The grid's own text offsets (screen pixels) inset the line, which ends in an
          // ellipsis when the column is too narrow.
          UINT flags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL | reading;
          if (ha == taRightJustify) flags |= DT_RIGHT;
          if (ha == taCenter) flags |= DT_CENTER;
          TRect c = Cr;
          (rtl ? c.Right : c.Left) += (rtl ? -1 : 1) * Rounded(G->XYOffset().X * ud);
          c.Top = t.Top + Rounded(G->XYOffset().Y * ud);
          // An offset deeper than the row leaves the line whole at the cell's bottom.
          c.Top = std::max(Cr.Top, std::min(c.Top, Cr.Bottom - lineHeight));
          DrawText(C->Handle(), line.c_str(), Integer(line.size()), &c, flags);
        } else {
          UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL | reading;
          if (ha == taLeftJustify) t.Left += pad;
          if (ha == taRightJustify) t.Right -= pad, flags |= DT_RIGHT;
          if (ha == taCenter) t.Left += pad, t.Right -= pad, flags |= DT_CENTER;
          if (va == vtaCenter) flags |= DT_VCENTER;
          if (va == vtaBottom) flags |= DT_BOTTOM;
          DrawText(C->Handle(), line.c_str(), Integer(line.size()), &t, flags);
        }
      } else {
        Integer step = lineHeight + spacing;
        // Adds an eighth as leading. A line height of 40 and spacing of 4 give 44 + 5 = 49, and
        // each line then advances by 49 - 4 = 45.
        step += step / 8;
        const TPoint ext = G->CellExt(ACol, ARow);
        Integer offset = 0;
        // Only cells that span nothing are aligned vertically; merged ones start at the top. Three
        // lines advancing 45 in a row of 200 leave 65, so centring starts 32 down.
        if (ext.X == 0 && ext.Y == 0) {
          if (va == vtaCenter) offset = (rowHeight - (step - spacing) * lines) / 2;
          if (va == vtaBottom) offset = rowHeight - (step - spacing) * lines;
        }
        // A block taller than its row would give a negative offset; starting at the top keeps its
        // first line visible.
        Integer y = Cr.Top + std::max(0, offset);
        String rest = text, line;
        do {
          TakeFirstLine(rest, true, line);
          if (stripURL) StripURLProtocol(line);
          const Integer lw = C->TextWidth(line);
          const Integer x = ha == taRightJustify ? Cr.Right - pad - lw
                            : ha == taCenter     ? Cr.Left + (Cr.Width() - lw) / 2
                                                 : Cr.Left + pad;
          // Each line is clipped to Cr, so long lines and lines below the cell do not run into the
          // neighbours or the graphic.
          C->TextRect(Cr, x, y, line);
          y += step - spacing;
        } while (!rest.empty());
      }
    }
  }
  // Must be undone before the graphic and the custom hook, whose text would otherwise be turned
  // too.
  if (rotated) C->Font()->SetOrientation(0);
  C->Brush()->SetStyle(bsSolid);
  if (graphic) DrawGraphic(G, C, ud, ACol, ARow, graphic, Gr, Cr);
  // Brush and pen go back to the caller's state before the hook runs, so custom drawing does not
  // inherit settings from this cell.
  C->Brush()->Assign(&savedBrush);
  C->Pen()->Assign(&savedPen);
  if (G->OnCustomCellDraw) {
    C->Font()->SetHeight(-Integer(std::trunc(ps->Font()->Size() * dpiY / 72.0)));
    G->OnCustomCellDraw(G, C, ACol, ARow, TGridDrawState{}, D, true);
  }
}

// Draws one graphic by its type, scaling screen pixels by Ud. Gr is the place worked out for it
// and Cr the remaining cell, which radio groups and progress bars fill instead. Types without a
// case draw nothing.
void TPrintCellPainter::DrawGraphic(TRavUvuzovOvaz* G, TCanvas* C, double Ud, Integer ACol, Integer ARow,
                                    TCellGraphic* Graphic, TRect Gr, TRect Cr) {
  TControlLook* cl = G->ControlLook();
  TCustomImageList* il = G->GridImages();
  // A missing list or an index outside it draws nothing. The image is first drawn at its own size
  // on a bitmap filled with the canvas's brush colour, or white without one, and then stretched:
  // 16 pixels at Ud 6.25 print as 100.
  auto image = [&](Integer Index, const TRect& R) {
    if (!il || Index < 0 || Index >= il->Count()) return;
    TBitmap b;
    b.SetSize(il->Width(), il->Height());
    b.Canvas()->Brush()->SetColor(C->Brush()->Color() == clNone ? clWhite : C->Brush()->Color());
    b.Canvas()->FillRect(TRect{0, 0, il->Width(), il->Height()});
    il->Draw(b.Canvas(), 0, 0, Index, true);
    C->StretchDraw(R, &b);
  };
  switch (Graphic->CellType()) {
    case ctBitmap:
    case ctIcon: {
      auto* gr = dynamic_cast<TGraphic*>(Graphic->CellType() == ctIcon ? Graphic->CellIcon() : Graphic->CellBitmap());
      if (gr && !gr->Empty()) C->StretchDraw(Gr, gr);
      break;
    }
    case ctImageList: image(Graphic->CellIndex(), Gr); break;
    case ctDataImage: {
      Integer v = 0;
      try {
        v = G->Ints(ACol, ARow);
      } catch (const Exception&) {
        // Text that is not a number has no image to show; this leaves the switch with nothing
        // drawn.
        break;
      }
      image(v, Gr);
      break;
    }
    case ctImages: {
      auto* list = dynamic_cast<TIntList*>(Graphic->CellBitmap());
      if (!il || !list) break;
      const Integer iw = Rounded(il->Width() * Ud), ih = Rounded(il->Height() * Ud);
      for (Integer i = 0; i < list->Count(); ++i) {
        // CellBoolean lays the images side by side, otherwise one below the other. With images 100
        // wide, the third starts 200 right of Gr.Left.
        TRect r = Graphic->CellBoolean() ? TRect{Gr.Left + i * iw, Gr.Top, Gr.Left + (i + 1) * iw, Gr.Top + ih}
                                         : TRect{Gr.Left, Gr.Top + i * ih, Gr.Left + iw, Gr.Top + (i + 1) * ih};
        image(list->Items(i), r);
      }
      break;
    }
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
      UINT state = DFCS_BUTTONCHECK;
      if (cl->ControlStyle() == csFlat) state |= DFCS_FLAT;
      bool checked = false;
      // A virtual check box has its state in the cell's text, compared with the grid's text for
      // checked; the other kinds ask the grid for their state.
      if (Graphic->CellType() == ctVirtCheckBox)
        checked = G->Cells(ACol, ARow) == G->DoGetCheckTrue(ACol, ARow);
      else
        G->GetCheckBoxState(ACol, ARow, checked);
      if (checked) state |= DFCS_CHECKED;
      TRect r = Gr;
      // Uses the graphic's own height, so that full vertical alignment does not stretch the box
      // down the whole cell.
      r.Bottom = r.Top + Rounded(G->GetCellGraphicSize(ACol, ARow).Y * Ud);
      DrawFrameControl(C->Handle(), &r, DFC_BUTTON, state);
      break;
    }
    case ctRadio: {
      auto* items = dynamic_cast<TStrings*>(Graphic->CellBitmap());
      // The group gets the cell's remaining area, not Gr. With no item list the count passed is 0.
      TRect r = Cr;
      DrawRadio(G, C, r, false, Ud, csClassic, ARow, ACol, false, items, false, Graphic->CellBoolean(),
                Graphic->CellIndex(), items ? items->Count() : 0);
      break;
    }
    case ctNode: {
      C->Pen()->SetColor(G->CellNode()->NodeColor());
      // A box 8 screen pixels wide, 50 at Ud 6.25, centred in Gr. The horizontal bar is always
      // drawn, and CellBoolean adds the upright one that turns a minus into a plus.
      const Integer side = Rounded(8 * Ud);
      const Integer x0 = Gr.Left + (Gr.Width() - side) / 2, y0 = Gr.Top + (Gr.Height() - side) / 2;
      C->Brush()->SetStyle(bsClear);
      C->Rectangle(TRect{x0, y0, x0 + side, y0 + side});
      C->MoveTo(x0 + 2, y0 + side / 2);
      C->LineTo(x0 + side - 2, y0 + side / 2);
      if (Graphic->CellBoolean()) {
        C->MoveTo(x0 + side / 2, y0 + 2);
        C->LineTo(x0 + side / 2, y0 + side - 2);
      }
      break;
    }
    case ctPicture: {
      TGraphic* gr = PictureOf(Graphic->CellBitmap());
      if (gr && !gr->Empty()) C->StretchDraw(Gr, gr);
      break;
    }
    case ctFilePicture:
      if (auto* fp = dynamic_cast<TFilePicture*>(Graphic->CellBitmap())) fp->DrawPicture(C, Gr);
      break;
    case ctProgress: {
      double v = 0;
      try {
        // A cell that does not hold a number leaves v at 0, so the bar is still drawn, unlike the
        // data image above.
        v = G->Floats(ACol, ARow);
      } catch (const Exception&) {
      }
      // All four sides are replaced below: the bar fills the cell's remaining area with small
      // margins, whatever size the graphic has.
      TRect r = Gr;
      r.Top = Cr.Top + Rounded(2 * Ud);
      r.Bottom = Cr.Bottom - Rounded(4 * Ud);
      r.Left = Cr.Left + Rounded(2 * Ud);
      r.Right = Cr.Right - Rounded(2 * Ud);
      const TColor fg = SlotColour(Graphic->CellBitmap()), bk = SlotColour(Graphic->CellIcon());
      TColor fgText, bkText;
      if (Graphic->CellBoolean()) {
        fgText = static_cast<TColor>(Graphic->CellIndex());
        bkText = static_cast<TColor>(Graphic->CellAngle());
      } else {
        // Without colours of its own the text takes the inverse, so white gives black. System
        // colours have to be resolved to RGB first, as their codes are not colour values.
        fgText = static_cast<TColor>(ColorToRGB(fg) ^ 0xFFFFFF);
        bkText = static_cast<TColor>(ColorToRGB(bk) ^ 0xFFFFFF);
      }
      DrawProgressBar(C, r, fg, fgText, bk, bkText, v, cl->ProgressMarginX(), cl->ProgressMarginY(),
                      Graphic->CellErrFrom(), Graphic->CellErrLen(), Graphic->CellText(), cl->ProgressBorderColor(),
                      false);
      C->Pen()->SetColor(clBlack);
      break;
    }
    case ctProgressPie: {
      // Always 20 screen pixels square at the top left of Gr, with the pie's value taken from
      // CellAngle.
      const Integer side = Rounded(20 * Ud);
      DrawProgressPie(C, TRect{Gr.Left, Gr.Top, Gr.Left + side, Gr.Top + side}, SlotColour(Graphic->CellBitmap()),
                      Graphic->CellAngle(), false);
      break;
    }
    case ctInterface:
      if (ICellDrawer* d = CellDrawerOf(Graphic)) {
        Integer w = d->GetWidth(), h = d->GetHeight();
        // A drawer that reports no size gets the graphic's place in screen pixels, at least 1: 625
        // device pixels at Ud 6.25 make 100. It draws on a bitmap of that size, which is then
        // stretched to the page.
        if (w <= 0) w = std::max(1, Integer(Gr.Width() / Ud));
        if (h <= 0) h = std::max(1, Integer(Gr.Height() / Ud));
        TBitmap b;
        b.SetSize(w, h);
        d->Draw(b.Canvas(), TRect{0, 0, w - 1, h - 1}, G, false, ARow, ACol);
        C->StretchDraw(Gr, &b);
      }
      break;
    default: break;
  }
}

// Lives as long as the program, so the address handed over below stays valid until
// DoneGridPrintCellPainter replaces it with null.
TPrintCellPainter GPrintPainter;

}  // namespace

void InitGridPrintCellPainter() { SetGridPrintCellPainter(&GPrintPainter); }
void DoneGridPrintCellPainter() { SetGridPrintCellPainter(nullptr); }
