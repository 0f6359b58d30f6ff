#include "grid/core/printing/GridPrinting.h"

#include <algorithm>
#include <cmath>

#include "drawing/GridText.h"
#include "drawing/MiniHtml.h"
#include "grid/core/printing/GridPrintCells.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Gdi.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/WindowFunctions.h"

#include <limits>

Integer PrintStripLastColumn(const std::vector<Integer>& Widths, Integer Spacing, Integer Start, Integer Limit,
                             Integer First, Integer Last, Integer* UsedWidth) {
  Integer x = Start;
  Integer c = First;
  while (c <= Last && x + Widths[c] + Spacing <= Limit) {
    x += Widths[c] + Spacing;
    ++c;
  }
  // The first column always goes on the strip, clipped when it alone is too wide.
  if (c == First) {
    x += Widths[First] + Spacing;
    ++c;
  }
  if (UsedWidth) *UsedWidth = x;
  return c - 1;
}

namespace {

constexpr Integer MaxInt = std::numeric_limits<Integer>::max();

TGridPrintCellPainter* GPrintCellPainter = nullptr;

enum TPrintRenderMode { rmPreview, rmPrint, rmCountPrint, rmCountPreview };

bool AtTop(TPrintPosition p) {
  return p == TPrintPosition::ppTopLeft || p == TPrintPosition::ppTopRight || p == TPrintPosition::ppTopCenter;
}
bool AtBottom(TPrintPosition p) {
  return p == TPrintPosition::ppBottomLeft || p == TPrintPosition::ppBottomRight ||
         p == TPrintPosition::ppBottomCenter;
}

// Restores a DC's mapping mode however the run ends.
class TMapModeGuard {
 public:
  explicit TMapModeGuard(HDC DC) : FDC(DC), FMode(GetMapMode(DC)) {}
  ~TMapModeGuard() { SetMapMode(FDC, FMode); }
  TMapModeGuard(const TMapModeGuard&) = delete;
  TMapModeGuard& operator=(const TMapModeGuard&) = delete;

 private:
  HDC FDC;
  Integer FMode;
};

}  // namespace

void SetGridPrintCellPainter(TGridPrintCellPainter* Painter) { GPrintCellPainter = Painter; }
TGridPrintCellPainter* GridPrintCellPainter() { return GPrintCellPainter; }

Integer TRavUvuzovOvaz::MapFontHeight(Integer PointSize) const {
  return -Integer(std::trunc(PointSize * 254.0 / 72.0 * FFontscalefactor));
}

Integer TRavUvuzovOvaz::MapFontSize(Integer Height) const { return Integer(std::trunc(Height * 72.0 / 254.0)); }

Integer TRavUvuzovOvaz::PrintColWidth(Integer ACol) const {
  if (!PrintColumn(ACol)) throw EVurAzurError(u"Columns is not in valid range");
  return GetPrintColWidth(ACol);
}

Integer TRavUvuzovOvaz::PrintColOffset(Integer ACol) const {
  if (!PrintColumn(ACol)) throw EVurAzurError(u"Columns is not in valid range");
  return GetPrintColOffset(ACol);
}

// One layout and drawing run over the grid's print range.
class TGridPrintEngine {
 public:
  TGridPrintEngine(TRavUvuzovOvaz* Grid, TCanvas* Canvas, TPrintRenderMode Mode, bool SelectedOnly,
                   Integer TotalPages, TRect PrevRect)
      : G(Grid), C(Canvas), PS(Grid->PrintSettings()), Mode(Mode), SelectedOnly(SelectedOnly),
        TotalPages(TotalPages), PrevRect(PrevRect) {}

  Integer Run();

 private:
  bool Drawing() const { return Mode == rmPreview || Mode == rmPrint; }
  bool PageInRange(Integer PageNr) const { return PageNr >= G->FPrintFromPage && PageNr <= G->FPrintToPage; }
  bool IsRowPrinted(Integer ARow) const;
  bool IsColPrinted(Integer ACol) const;
  void SelectFont(TFont* F);
  void ComputeColumnWidths();
  TPoint MeasureCell(Integer ACol, Integer ARow);
  Integer RowHeight(Integer ARow);
  Integer RowStep(Integer ARow) { return 2 * P8 + RowHeight(ARow) + PS->RowSpacing(); }
  Integer PrintRow(Integer Y, Integer FirstCol, Integer LastCol, Integer ARow);
  void DrawCell(Integer c, Integer ARow, const TRect& R);
  // Draws the header and footer of the page in range; returns the height a markup title takes
  // on top of the page (on every page, drawn or not, so that every pass lays out alike).
  Integer HeadersAndFooters();
  String PageNumberText();
  void PageBorders(Integer FirstCol, Integer LastCol, Integer Y);
  void NextPage();
  void PageHeights();
  // A title of markup lines (the lines joined) and its printed height; measured once a run.
  void MeasureMarkupTitle();
  void DrawMarkupTitle(const TRect& R);
  // Measures (returning its height in device pixels) or draws the title in Box, device pixels.
  Integer RunMarkupTitle(const TRect& Box, bool MeasureOnly);
  // The page's rectangle (0.1 mm) in the canvas's device pixels, top to bottom.
  TRect DeviceRect(const TRect& R) const;
  // The strip's columns as the grid reports them (PrintColWidth, PrintColOffset).
  void RecordLayout(Integer Cs, Integer Ce);
  // A right-to-left grid prints its columns from the page's right edge, as the screen shows them.
  Integer Mx(Integer X) const { return CellRun.RightToLeft ? W - X : X; }
  // A line's place mirrored: a line ink at x covers the device pixel from x on, so its mirror
  // starts one device pixel before W - x (the first column's outer line stays on the page).
  Integer Lx(Integer X) const { return CellRun.RightToLeft ? W - X - LinePx : X; }
  TRect Mirrored(TRect R) const {
    if (CellRun.RightToLeft) return TRect{W - R.Right, R.Top, W - R.Left, R.Bottom};
    return R;
  }

  TRavUvuzovOvaz* G;
  TCanvas* C;
  TPrintSettings* PS;
  TPrintRenderMode Mode;
  bool SelectedOnly;
  Integer TotalPages;
  TRect PrevRect;

  Integer W = 0, H = 0, S = 0;
  // The fit scale: the columns are narrowed by it, and each row's fonts while it is measured
  // and drawn (the grid's Fontscalefactor), so that the text fits the narrowed columns.
  double U = 1.0, FitScale = 1.0;
  bool MarkupTitle = false;
  String TitleMarkup;
  Integer TitleHeight = 0;
  Integer Hh = 0, Fh = 0, Lh = 0, P8 = 0, Pad = 0, LinePx = 1;
  Integer PageIndex = 0, Strip = 0, StripPage = 0;
  bool MultiStrip = false, Cancel = false, RepeatCols = false;
  Integer Wf = 0, D = 0, F = 0;
  Integer CachedRow = -1, CachedHeight = 0;
  // Sized to the grid's columns: a wide grid never writes past them.
  std::vector<Integer> MaxWidths, Indents;
  TPrintCellRun CellRun;
};

bool TGridPrintEngine::IsRowPrinted(Integer ARow) const {
  if (!SelectedOnly) return true;
  if (ARow < G->FixedRows() && PS->FixedCellsAlways()) return true;
  TMouseActions* ma = G->MouseActions();
  if (ma->DisjunctRowSelect())
    return G->RowSelect(ma->RowSelectPersistent() ? G->DisplayToRealRow(ARow) : ARow);
  TGridRect s = G->Selection();
  return ARow >= s.Top && ARow <= s.Bottom;
}

bool TGridPrintEngine::IsColPrinted(Integer ACol) const {
  if (!SelectedOnly) return true;
  TMouseActions* ma = G->MouseActions();
  if (ma->DisjunctRowSelect()) return true;
  if (ACol < G->FixedCols() && PS->FixedCellsAlways()) return true;
  if (ma->DisjunctColSelect()) return G->ColSelect(ACol);
  TGridRect s = G->Selection();
  return ACol >= s.Left && ACol <= s.Right;
}

void TGridPrintEngine::SelectFont(TFont* Font) {
  C->Font()->Assign(Font);
  C->Font()->SetHeight(G->MapFontHeight(Font->Size()));
}

TPoint TGridPrintEngine::MeasureCell(Integer ACol, Integer ARow) {
  if (GPrintCellPainter) {
    CellRun.Scale = G->FFontscalefactor;
    TFont saved;
    saved.Assign(C->Font());
    TPoint size = GPrintCellPainter->MeasurePrintCell(G, CellRun, ACol, ARow);
    C->Font()->Assign(&saved);
    return size;
  }
  bool fixed = ARow < G->FixedRows() || ACol < G->FixedCols();
  TFont* font = PS->UseDisplayFont() ? (fixed ? G->FixedFont() : G->Font()) : (fixed ? PS->FixedFont() : PS->Font());
  SelectFont(font);
  String text = G->Cells(ACol, ARow);
  if (text.empty()) text = u"gh";
  Integer lines = 0, width = 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\r', start);
    String line = text.substr(start, end == String::npos ? String::npos : end - start);
    width = std::max(width, C->TextWidth(line));
    ++lines;
    if (end == String::npos || !G->Multilinecells()) break;
    start = end + 1;
    if (start < text.size() && text[start] == u'\n') ++start;
  }
  return TPoint{width, C->TextHeight(u"gh") * lines};
}

void TGridPrintEngine::ComputeColumnWidths() {
  const TGridRect& R = G->FPrintRect;
  std::fill(MaxWidths.begin(), MaxWidths.end(), 0);
  for (Integer c = R.Left; c <= R.Right; ++c) {
    if (!IsColPrinted(c)) continue;
    if (PS->NoAutoSize()) {
      MaxWidths[c] = Integer(std::lround(G->ColWidths(c) * U));
      continue;
    }
    for (Integer r = 0; r < G->RowCount(); ++r) {
      bool fixedRepeat = PS->RepeatFixedRows() && r < G->FixedRows();
      if ((r < R.Top || r > R.Bottom) && !fixedRepeat) continue;
      Integer w = PS->UseFixedWidth() ? PS->FixedWidth() : MeasureCell(G->DisplayToRealCol(c), r).X;
      if (w > MaxWidths[c] && G->CellExt(G->DisplayToRealCol(c), r).X == 0) MaxWidths[c] = w;
    }
  }
}

Integer TGridPrintEngine::RowHeight(Integer ARow) {
  if (ARow == CachedRow) return CachedHeight;
  if (PS->NoAutoSizeRow()) return Integer(std::lround(G->RowHeights(ARow) * U)) - 4;
  Integer h = 0;
  if (PS->UseFixedHeight()) {
    h = PS->FixedHeight();
  } else {
    TRestoreValue<double> scaled(G->FFontscalefactor, FitScale);
    Integer last = 0;
    for (Integer c = G->FPrintRect.Left; c <= G->FPrintRect.Right; ++c) {
      last = MeasureCell(G->DisplayToRealCol(c), ARow).Y;
      if (G->CellExt(G->DisplayToRealCol(c), ARow).Y == 0) h = std::max(h, last);
    }
    if (h == 0) h = last;
    h += h >> 3;
    if (G->OnPrintSetRowHeight) G->OnPrintSetRowHeight(G, ARow, h);
  }
  CachedRow = ARow;
  CachedHeight = h;
  return h;
}

void TGridPrintEngine::DrawCell(Integer c, Integer ARow, const TRect& R) {
  Integer col = G->DisplayToRealCol(c);
  bool fixed = ARow < G->FixedRows() || c < G->FixedCols();
  TFont* font = PS->UseDisplayFont() ? (fixed ? G->FixedFont() : G->Font()) : (fixed ? PS->FixedFont() : PS->Font());
  SelectFont(font);
  TBrush brush;
  brush.SetColor(fixed ? G->FixedColor() : G->Color());
  TFont cellFont;
  cellFont.Assign(C->Font());
  G->DoGetCellPrintColor(col, ARow, fixed ? TGridDrawState{gdFixed} : TGridDrawState{}, &brush, &cellFont);
  C->Font()->SetColor(cellFont.Color());
  C->Font()->SetStyle(cellFont.Style());
  if (brush.Color() != clWhite && brush.Color() != clWindow && brush.Color() != clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(brush.Color());
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  G->GetCellAlignment(col, ARow, ha, va);
  String text = G->Cells(col, ARow);
  Integer lh = C->TextHeight(u"gh");
  Integer y = R.Top - P8;
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\r', start);
    String line = text.substr(start, end == String::npos ? String::npos : end - start);
    Integer tw = C->TextWidth(line);
    Integer x = ha == taRightJustify ? R.Right - Pad - tw
                : ha == taCenter     ? R.Left + (R.Right - R.Left - tw) / 2
                                     : R.Left + Pad;
    C->TextRect(R, x, y, line);
    if (end == String::npos || !G->Multilinecells()) break;
    start = end + 1;
    if (start < text.size() && text[start] == u'\n') ++start;
    y -= lh;
  }
}

Integer TGridPrintEngine::PrintRow(Integer Y, Integer FirstCol, Integer LastCol, Integer ARow) {
  Integer rh = RowStep(ARow);
  if (!Drawing() || !PageInRange(PageIndex + 1) || LastCol < FirstCol) return rh;
  TRestoreValue<double> scaled(G->FFontscalefactor, FitScale);
  const TPrintBorders b = PS->Borders();
  TCellBorders frame;
  if (b == pbSingle || b == pbDouble) frame = TCellBorders{cbTop, cbLeft, cbRight, cbBottom};
  if (b == pbHorizontal || b == pbAroundHorizontal) frame = TCellBorders{cbTop, cbBottom};
  if (b == pbVertical || b == pbAroundVertical) frame = TCellBorders{cbLeft, cbRight};
  CellRun.Scale = G->FFontscalefactor;
  for (Integer c = FirstCol; c <= LastCol; ++c) {
    if (!IsColPrinted(c)) continue;
    Integer col = G->DisplayToRealCol(c);
    TPoint ext = G->CellExt(col, ARow);
    Integer wc = 0;
    for (Integer i = 0; i <= ext.X && c + i < Integer(MaxWidths.size()); ++i) wc += MaxWidths[c + i] + S;
    Integer hc = rh;
    for (Integer k = 1; k <= ext.Y; ++k) hc += RowStep(ARow + k);
    TRect R{Indents[c], Y, Indents[c] + wc, Y - hc};
    // A cell running past the page (a block merged into the next strip) ends with the strip's
    // last column; a single column wider than the page is clipped at the page's edge.
    if (R.Right > W) {
      const Integer stripEnd = LastCol + 1 < Integer(Indents.size()) ? Indents[LastCol + 1] : W;
      R.Right = stripEnd > R.Left ? std::min(stripEnd, W) : W;
    }
    // Each cell starts from the run's pen; the event may change it for this cell only.
    TPen savedPen;
    savedPen.Assign(C->Pen());
    C->Pen()->SetColor(PS->BorderColor());
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psSolid);
    TCellBorders borders = frame;
    G->DoGetCellPrintBorder(col, ARow, C->Pen(), borders);
    const Integer penWidth = C->Pen()->Width();
    const TColor penColor = C->Pen()->Color();
    // A merged block running past the page is cut at this row: its colour and lines stay on
    // the rows the page holds, and its bottom line goes.
    const bool cut = R.Bottom < H + F && ext.Y > 0;
    if (cut) {
      // Down to the last of the block's rows that fits, as the page loop places rows.
      Integer bottom = Y - rh;
      for (Integer k = 1; k <= ext.Y && bottom - RowStep(ARow + k) > H + F; ++k) bottom -= RowStep(ARow + k);
      R.Bottom = std::max(bottom, H + F);
    }
    const bool base = G->IsBaseCell(col, ARow);
    if (base) {
      TRect content = R;
      // Cut at the page bottom (an over-tall row is clipped, never lost in a page loop).
      if (content.Bottom < H + F) content.Bottom = H + F;
      if (GPrintCellPainter) {
        TFont savedFont;
        savedFont.Assign(C->Font());
        GPrintCellPainter->PrintCellContent(G, CellRun, col, ARow, Mirrored(content), rh, !borders.Contains(cbLeft),
                                            !borders.Contains(cbTop), penWidth);
        C->Font()->Assign(&savedFont);
      } else {
        DrawCell(c, ARow, Mirrored(content));
      }
    } else {
      // Inside a merged block the lines between its cells go; its outer edges stay, so that
      // the part of a block continued on a new page is closed at the block's end.
      if (ext.X > 0) borders = borders - TCellBorders{cbLeft, cbRight};
      if (ext.Y > 0) borders = borders - TCellBorders{cbTop, cbBottom};
      if (G->IsYMergedCell(col, ARow) && ext.Y == 0) borders = borders - TCellBorders{cbTop};
      if (G->IsXMergedCell(col, ARow) && ext.X == 0) borders = borders - TCellBorders{cbLeft};
    }
    C->Pen()->SetColor(penColor);
    C->Pen()->SetWidth(Mode == rmPrint ? Integer(std::lround(penWidth * U)) : penWidth);
    const Integer pw = C->Pen()->Width();
    if (cut) borders = borders - TCellBorders{cbBottom};
    if (R.Bottom < H + F) R.Bottom = H + F;
    if (!borders.Empty()) {
      auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
        C->MoveTo(Lx(x1), y1);
        C->LineTo(Lx(x2), y2);
      };
      if (borders.Contains(cbLeft)) {
        Integer x = c > FirstCol ? R.Left - pw : R.Left;
        line(x, R.Top, x, R.Bottom);
      }
      if (borders.Contains(cbRight)) {
        Integer x = G->ColCount() == c + 1 ? R.Right : R.Right - pw;
        line(x, R.Top, x, R.Bottom);
      }
      if (borders.Contains(cbTop)) line(R.Left, R.Top, R.Right, R.Top);
      if (borders.Contains(cbBottom)) line(R.Left, R.Bottom, R.Right, R.Bottom);
    }
    C->Pen()->Assign(&savedPen);
  }
  return rh;
}

String TGridPrintEngine::PageNumberText() {
  String text;
  if (MultiStrip) {
    text = IntToStr(StripPage + 1) + u"-" + IntToStr(Strip);
    G->DoPrintGetPageNum(StripPage + 1, Strip, text);
    return text;
  }
  text = IntToStr(PageIndex + PS->PageNumberOffset() + 1);
  // A total is printed only when it is known (a fast print does not count).
  if (!PS->PageNumSep().empty() && TotalPages > 1 && TotalPages != MaxInt)
    text += PS->PageNumSep() + IntToStr(TotalPages + PS->MaxPagesOffset());
  G->DoPrintGetPageNum(PageIndex + 1, Strip, text);
  return text;
}

TRect TGridPrintEngine::DeviceRect(const TRect& R) const {
  TPoint p[2] = {TPoint{R.Left, R.Top}, TPoint{R.Right, R.Bottom}};
  LPtoDP(C->Handle(), p, 2);
  return TRect{std::min(p[0].X, p[1].X), std::min(p[0].Y, p[1].Y), std::max(p[0].X, p[1].X),
               std::max(p[0].Y, p[1].Y)};
}

// Markup is laid out in the device's pixels with the header (or footer) font at its point size.
void TGridPrintEngine::MeasureMarkupTitle() {
  MarkupTitle = false;
  TitleHeight = 0;
  if (PS->Title() == TPrintPosition::ppNone || !PS->TitleText().empty() || PS->TitleLines()->Count() == 0) return;
  String text;
  for (Integer i = 0; i < PS->TitleLines()->Count(); ++i) text += PS->TitleLines()->Strings(i);
  if (CellTextKind(text, G->EnableHTML()) != 1) return;
  MarkupTitle = true;
  TitleMarkup = text;
  const TRect box = DeviceRect(TRect{PS->LeftSize(), 0, W, -1});
  const Integer extent = RunMarkupTitle(TRect{0, 0, std::max(1, box.Width()), 65535}, true);
  const double d = std::max(1, GetDeviceCaps(C->Handle(), LOGPIXELSY)) / 254.0;
  TitleHeight = Integer(std::ceil(extent / d));
}

Integer TGridPrintEngine::RunMarkupTitle(const TRect& Box, bool MeasureOnly) {
  TFont saved;
  saved.Assign(C->Font());
  THTMLDrawParams hp;
  {
    TMapModeGuard mode(C->Handle());
    SetMapMode(C->Handle(), MM_TEXT);
    const Integer dpi = GetDeviceCaps(C->Handle(), LOGPIXELSY);
    TFont* font = AtTop(PS->Title()) ? PS->HeaderFont() : PS->FooterFont();
    C->Font()->Assign(font);
    C->Font()->SetHeight(-Integer(std::trunc(font->Size() * dpi / 72.0 * G->FFontscalefactor)));
    if (!MeasureOnly) SetBkMode(C->Handle(), TRANSPARENT);
    hp.Canvas = C;
    hp.Text = TitleMarkup;
    hp.Rect = Box;
    hp.MeasureOnly = MeasureOnly;
    hp.Printing = true;
    hp.LinkColor = G->URLColor();
    hp.ShadowColor = TColor(RGB(128, 128, 128));
    hp.Images = G->GridImages();
    hp.ImageCache = G->ImageCache();
    hp.PictureContainer = G->PictureContainer();
    hp.ImageScale = CellRun.ImageFactor;
    hp.BiDiMode = G->BiDiMode();
    HTMLDrawCanvas(hp);
  }
  C->Font()->Assign(&saved);
  return hp.ExtentY;
}

void TGridPrintEngine::DrawMarkupTitle(const TRect& R) { RunMarkupTitle(DeviceRect(R), false); }

Integer TGridPrintEngine::HeadersAndFooters() {
  const Integer titleTop = MarkupTitle && AtTop(PS->Title()) ? P8 + TitleHeight : 0;
  if (!Drawing() || !PageInRange(PageIndex + 1)) return titleTop;
  String slots[6];
  auto slotOf = [](TPrintPosition p) { return Integer(p) - 1; };
  auto isLeft = [](TPrintPosition p) {
    return p == TPrintPosition::ppTopLeft || p == TPrintPosition::ppBottomLeft;
  };
  auto put = [&](TPrintPosition p, const String& item, bool alwaysSpace) {
    String& s = slots[slotOf(p)];
    if (!alwaysSpace && (s.empty() || item.empty()))
      s = isLeft(p) ? item + s : s + item;
    else
      s = isLeft(p) ? item + u" " + s : s + u" " + item;
  };
  TDateTime now = Now();
  if (PS->Time() != TPrintPosition::ppNone) put(PS->Time(), FormatDateTime(u"hh:nn", now), true);
  if (PS->Date() != TPrintPosition::ppNone) put(PS->Date(), FormatDateTime(PS->DateFormat(), now), true);
  if (PS->PageNr() != TPrintPosition::ppNone)
    put(PS->PageNr(), PS->PagePrefix() + u" " + PageNumberText() + u" " + PS->PageSuffix(), true);
  String title = PS->TitleText();
  if (title.empty() && PS->TitleLines()->Count() > 0 && !MarkupTitle) title = PS->TitleLines()->Strings(0);
  if (PS->Title() != TPrintPosition::ppNone) put(PS->Title(), title, false);
  // Further title lines at the bottom lift the footer line by their height, so that the last
  // of them ends where a single footer line would, on the page.
  const bool plainLines = PS->Title() != TPrintPosition::ppNone && PS->TitleText().empty() && !MarkupTitle;
  const Integer extra = plainLines ? std::max(0, PS->TitleLines()->Count() - 1) : 0;
  // A markup title at the bottom goes below the footer line, which it lifts by its height.
  const Integer bottomTitle = MarkupTitle && AtBottom(PS->Title()) ? TitleHeight : 0;
  const Integer bottomY = H + Fh + P8 + PS->FooterSize() + (AtBottom(PS->Title()) ? extra * Fh : 0) + bottomTitle;
  TFont savedFont;
  savedFont.Assign(C->Font());
  TBrush savedBrush;
  savedBrush.Assign(C->Brush());
  C->Brush()->SetStyle(bsClear);
  for (Integer i = 0; i < 6; ++i) {
    if (slots[i].empty()) continue;
    bool top = i < 3;
    SelectFont(top ? PS->HeaderFont() : PS->FooterFont());
    Integer tw = C->TextWidth(slots[i]);
    Integer x = (i % 3 == 0) ? PS->LeftSize() : (i % 3 == 1) ? W - tw - PS->RightSize() - 20 : (W - tw) / 2;
    Integer y = top ? -PS->HeaderSize() : bottomY;
    C->TextOut(x, y, slots[i]);
  }
  // Further title lines go below the first.
  if (plainLines) {
    bool top = AtTop(PS->Title());
    SelectFont(top ? PS->HeaderFont() : PS->FooterFont());
    Integer lh = C->TextHeight(u"gh");
    Integer y0 = top ? -PS->HeaderSize() : bottomY;
    for (Integer k = 2; k <= PS->TitleLines()->Count(); ++k) {
      String line = PS->TitleLines()->Strings(k - 1);
      Integer tw = C->TextWidth(line);
      Integer i = slotOf(PS->Title()) % 3;
      Integer x = i == 0 ? PS->LeftSize() : i == 1 ? W - tw - PS->RightSize() - 20 : (W - tw) / 2;
      C->TextOut(x, y0 - (k - 1) * lh, line);
    }
  }
  if (MarkupTitle) {
    if (AtTop(PS->Title()))
      DrawMarkupTitle(TRect{PS->LeftSize(), -PS->HeaderSize(), W, -PS->HeaderSize() - TitleHeight});
    else
      DrawMarkupTitle(TRect{PS->LeftSize(), H + PS->FooterSize() + P8 + TitleHeight, W, H + PS->FooterSize() + P8});
  }
  C->Brush()->Assign(&savedBrush);
  C->Font()->Assign(&savedFont);
  return titleTop;
}

void TGridPrintEngine::PageBorders(Integer FirstCol, Integer LastCol, Integer Y) {
  if (!Drawing() || !PageInRange(PageIndex + 1)) return;
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetStyle(PS->BorderStyle());
  C->Pen()->SetWidth(PS->Borders() == pbDouble ? 10 : 2);
  Integer x0 = RepeatCols ? Indents[0] : Indents[FirstCol];
  Integer x1 = std::min(Indents[LastCol + 1], W);
  Integer yt = -D - PS->TitleSpacing();
  Integer yb = Y + P8 / 2;
  TPrintBorders b = PS->Borders();
  x0 = Lx(x0);
  x1 = Lx(x1);
  if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal)
    C->Polyline({TPoint{x0, yt}, TPoint{x1, yt}, TPoint{x1, yb}, TPoint{x0, yb}, TPoint{x0, yt}});
  if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal) {
    C->MoveTo(x0, yb);
    C->LineTo(x1, yb);
  }
  // The repeated fixed columns are ruled off from top to bottom.
  if (RepeatCols && (b == pbDouble || b == pbVertical || b == pbAroundVertical))
    for (Integer p = 0; p < G->FixedCols(); ++p) {
      C->MoveTo(Lx(Indents[p]), yt);
      C->LineTo(Lx(Indents[p]), yb);
    }
}

void TGridPrintEngine::NextPage() {
  if (!PageInRange(PageIndex + 2)) return;
  if (Mode == rmPrint && PageIndex + 1 >= G->FPrintFromPage) {
    Printer()->NewPage();
  }
  if (Drawing()) SetMapMode(C->Handle(), MM_LOMETRIC);
  if (Drawing() && G->OnPrintPage) G->OnPrintPage(G, C, PageIndex + 2, W, H);
}

void TGridPrintEngine::PageHeights() {
  TPrintPosition items[] = {PS->Time(), PS->Date(), PS->PageNr(), PS->Title()};
  bool top = std::any_of(std::begin(items), std::end(items), AtTop);
  bool bottom = std::any_of(std::begin(items), std::end(items), AtBottom);
  Integer extraLines = PS->TitleText().empty() && PS->TitleLines()->Count() > 1 ? PS->TitleLines()->Count() - 1 : 0;
  D = top ? P8 + Hh + PS->HeaderSize() + (AtTop(PS->Title()) ? extraLines * Hh : 0) : PS->HeaderSize();
  F = bottom ? 2 * (P8 + Fh) + PS->FooterSize() + (AtBottom(PS->Title()) ? extraLines * Fh : 0)
             : P8 + Fh + PS->FooterSize();
  // A markup title at the bottom is drawn below the footer line, above the footer margin: the
  // band grows by its height, and the rows end above both.
  if (MarkupTitle && AtBottom(PS->Title())) F += TitleHeight;
}

void TGridPrintEngine::RecordLayout(Integer Cs, Integer Ce) {
  G->FPrintColStart = Cs;
  G->FPrintColEnd = Ce;
  const Integer n = std::min<Integer>(Integer(MaxWidths.size()), TRavUvuzovOvaz::PrintColumns);
  for (Integer c = 0; c < n; ++c) G->SetPrintColLayout(c, MaxWidths[c], Indents[c]);
}

Integer TGridPrintEngine::Run() {
  HDC dc = C->Handle();
  SetMapMode(dc, MM_LOMETRIC);
  // A range reaching past the grid is cut to its cells.
  TGridRect& R = G->FPrintRect;
  R.Left = std::max(R.Left, 0);
  R.Top = std::max(R.Top, 0);
  R.Right = std::min(R.Right, G->ColCount() - 1);
  R.Bottom = std::min(R.Bottom, G->RowCount() - 1);
  MaxWidths.assign(std::max(G->ColCount(), R.Right + 1) + 1, 0);
  Indents.assign(MaxWidths.size() + 1, 0);
  FitScale = 1.0;
  G->FFontscalefactor = 1.0;
  SelectFont(PS->HeaderFont());
  Hh = C->TextHeight(u"gh");
  SelectFont(PS->FooterFont());
  Fh = C->TextHeight(u"gh");
  SelectFont(PS->Font());
  Lh = C->TextHeight(u"gh");
  P8 = Integer(uint16_t(Lh >> 3));
  Pad = C->TextWidth(u"g") / 2;
  S = PS->UseFixedWidth() ? 0 : PS->ColumnSpacing() + 20;
  switch (Mode) {
    case rmPrint: {
      TRect clip = C->ClipRect();
      // y grows upward: the page lies below 0 whichever way the box is ordered.
      W = std::abs(clip.Right - clip.Left);
      H = -std::abs(clip.Bottom - clip.Top);
      break;
    }
    case rmCountPrint:
      W = PrevRect.Right - PrevRect.Left;
      H = -PrevRect.Bottom;
      break;
    default: {
      TPoint p[2] = {TPoint{PrevRect.Left, PrevRect.Top}, TPoint{PrevRect.Right, PrevRect.Bottom}};
      DPtoLP(dc, p, 2);
      W = p[1].X - p[0].X;
      H = p[1].Y - p[0].Y;
    }
  }
  // The screen's resolution (the grid's sizes are screen pixels); a grid without a window
  // measures with the screen DC.
  HDC screen = GetDC(nullptr);
  Integer ppi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  U = 254.0 / (ppi > 0 ? ppi : 96);
  CellRun.Canvas = C;
  CellRun.U = U;
  CellRun.ImageFactor = double(GetDeviceCaps(dc, LOGPIXELSX)) / (ppi > 0 ? ppi : 96);
  const Integer devicePpi = GetDeviceCaps(dc, LOGPIXELSX);
  LinePx = devicePpi > 0 ? std::max(1, Integer(std::ceil(254.0 / devicePpi))) : 1;
  CellRun.P8 = P8;
  CellRun.Pad = Pad;
  CellRun.S = S;
  CellRun.W = W;
  CellRun.H = H;
  CellRun.BodyPointSize = PS->Font()->Size();
  CellRun.Printing = Mode == rmPrint || Mode == rmCountPrint;
  CellRun.RightToLeft = G->UseRightToLeftAlignment();
  CellRun.MaxWidths = &MaxWidths;
  G->FPrintPageWidth = W;
  G->FPrintPageRect = TRect{0, 0, W, H};
  if (R.Left > R.Right || R.Left < 0) return 0;
  MeasureMarkupTitle();
  ComputeColumnWidths();
  Integer T = 0;
  for (Integer c = R.Left; c <= R.Right; ++c)
    if (IsColPrinted(c)) T += MaxWidths[c] + S;
  if (PS->FitToPage() != fpNever) {
    Integer Sp = (R.Right - R.Left + 1) * S;
    double scale = 1.0;
    if (T != Sp) scale = double(W - PS->RightSize() - PS->LeftSize() - Sp) / double(T - Sp);
    if (PS->FitToPage() == fpShrink && scale > 1) scale = 1;
    if (PS->FitToPage() == fpGrow && scale < 1) scale = 1;
    if (PS->FitToPage() == fpCustom && scale != 1) {
      bool allow = true;
      if (G->OnFitToPage) G->OnFitToPage(G, scale, allow);
      if (!allow) scale = 1;
    }
    if (scale != 1)
      for (Integer c = R.Left; c <= R.Right; ++c) MaxWidths[c] = Integer(std::trunc(MaxWidths[c] * scale));
    FitScale = scale;
  }
  if (G->OnPrintSetColumnWidth)
    for (Integer c = R.Left; c <= R.Right; ++c) G->OnPrintSetColumnWidth(G, c, MaxWidths[c]);
  Integer first = R.Left;
  Integer lastFinished = -1;
  const Integer fixedRows = G->FixedRows(), fixedCols = G->FixedCols();
  while (first <= R.Right && !Cancel) {
    ++Strip;
    StripPage = 0;
    Integer Cs = first;
    // A strip that starts among the fixed columns (they are wider than a page) repeats none,
    // or it would print a column twice.
    RepeatCols = fixedCols > 0 && PS->RepeatFixedCols() && (R.Left < Cs || fixedCols < R.Left) && Cs >= fixedCols;
    Wf = 0;
    if (RepeatCols)
      for (Integer c = 0; c < fixedCols; ++c) Wf += MaxWidths[c] + S;
    Integer x = 0;
    Integer Ce = PrintStripLastColumn(MaxWidths, S, Wf, W - PS->RightSize(), Cs, R.Right, &x);
    if (Ce < R.Right) MultiStrip = true;
    G->FPrintPageWidth = x;
    Integer left = PS->Centered() ? 0 : PS->LeftSize();
    Indents[Cs] = Indents[0] = left;
    for (Integer c = Cs; c <= Ce; ++c) Indents[c + 1] = Indents[c] + (IsColPrinted(c) ? MaxWidths[c] + S : 0);
    if (RepeatCols)
      for (Integer p = 1; p < fixedCols; ++p) Indents[p] = Indents[p - 1] + MaxWidths[p - 1] + S;
    if (PS->Centered() && x < W) {
      Integer off = (W - x) / 2;
      for (Integer c = Cs; c <= Ce + 1; ++c) Indents[c] += off;
      if (RepeatCols)
        for (Integer p = 0; p <= fixedCols && p < Cs; ++p) Indents[p] += off;
    }
    for (Integer c = Cs; c <= Ce + 1; ++c) Indents[c] += Wf;
    RecordLayout(Cs, Ce);
    PageHeights();
    Integer r = R.Top;
    Integer Y = 0;
    Integer n = 0;
    bool placed = false;  // a body row is on the current page
    if (Drawing() && G->OnPrintPage) G->OnPrintPage(G, C, PageIndex + 1, W, H);
    auto printRow = [&](Integer row) {
      if (RepeatCols) PrintRow(Y, 0, fixedCols - 1, row);
      Y -= PrintRow(Y, Cs, Ce, row);
    };
    do {
      if (r <= R.Bottom) G->ExportNotification((fixedRows >= R.Top && G->RowCount() - 1 - G->FixedFooters() <= R.Bottom) ? 1 : 3, r);
      bool pageStart = n == 0;
      if (pageStart) {
        placed = false;
        Y = -D;
        const Integer title = HeadersAndFooters();
        Y -= PS->TitleSpacing() + title;
        if (r > 0 && (PageIndex > 0 || fixedRows <= R.Top) && PS->RepeatFixedRows() && fixedRows > 0 &&
            r > fixedRows - 1) {
          for (Integer p = 0; p < fixedRows; ++p) printRow(p);
          ++n;
        }
      }
      bool fits = true;
      if (r <= R.Bottom) {
        if (IsRowPrinted(r)) {
          fits = Y - RowStep(r) > H + F;
          // A row taller than an empty page is placed anyway and cut at the page bottom.
          if (!fits && !placed) fits = true;
          if (fits) {
            placed = true;
            printRow(r);
            ++r;
          }
        } else {
          ++r;
        }
      }
      ++n;
      bool newPage = false;
      if (G->OnPrintNewPage && r <= R.Bottom + 1) G->OnPrintNewPage(G, r, newPage);
      bool rowFits = r > R.Bottom || !IsRowPrinted(r) || !placed || Y - RowStep(r) > H + F;
      // Every page laid out is reported, drawn or not (a preview draws one).
      if ((r > R.Bottom || newPage || !rowFits) && Drawing()) {
        if (G->OnPrintPageDone) G->OnPrintPageDone(G, C, r, Y, PageIndex + 1, W, H);
        if (G->OnPrintCancel) G->OnPrintCancel(G, PageIndex + 1, Cancel);
      }
      if (newPage || (r <= R.Bottom && !rowFits)) {
        PageBorders(Cs, Ce, Y);
        n = 0;
        lastFinished = r;
        // A cancelled run opens no further page (nor a blank sheet).
        if (Cancel) break;
        NextPage();
        // A fast run stops laying out once no later page is to be drawn.
        if (G->FastPrint() && PageIndex + 2 > G->FPrintToPage) r = R.Bottom + 1;
        ++PageIndex;
        ++StripPage;
        PageHeights();
      }
    } while (r <= R.Bottom && !Cancel);
    if (lastFinished != r) PageBorders(Cs, Ce, Y);
    first = Ce + 1;
    if (first <= R.Right && !Cancel) NextPage();
    ++PageIndex;
  }
  return PageIndex;
}

// ---- Entry points

namespace {
TGridRect WholeGrid(TRavUvuzovOvaz* G) { return TGridRect{0, 0, G->ColCount() - 1, G->RowCount() - 1}; }
}  // namespace

void TRavUvuzovOvaz::Print() { PrintToPrinter(WholeGrid(this), false); }
void TRavUvuzovOvaz::PrintSelection() { PrintToPrinter(Selection(), false); }
void TRavUvuzovOvaz::PrintRect(TGridRect Gridrect) { PrintToPrinter(Gridrect, false); }
void TRavUvuzovOvaz::PrintSelectedRows() { PrintToPrinter(WholeGrid(this), true); }
void TRavUvuzovOvaz::PrintSelectedCols() { PrintToPrinter(WholeGrid(this), true); }
void TRavUvuzovOvaz::PrintPreview(TCanvas* Canvas, TRect Displayrect) {
  PrintToPreview(Canvas, Displayrect, false, WholeGrid(this));
}
void TRavUvuzovOvaz::PrintPreviewRect(TCanvas* Canvas, TRect Displayrect, TGridRect Gridrect) {
  PrintToPreview(Canvas, Displayrect, false, Gridrect);
}
void TRavUvuzovOvaz::PrintPreviewSelection(TCanvas* Canvas, TRect Displayrect) {
  PrintToPreview(Canvas, Displayrect, false, Selection());
}
void TRavUvuzovOvaz::PrintPreviewSelectedRows(TCanvas* Canvas, TRect Displayrect) {
  PrintToPreview(Canvas, Displayrect, true, WholeGrid(this));
}
void TRavUvuzovOvaz::PrintPreviewSelectedCols(TCanvas* Canvas, TRect Displayrect) {
  PrintToPreview(Canvas, Displayrect, true, WholeGrid(this));
}
void TRavUvuzovOvaz::PrintDraw(TCanvas* Canvas, TRect DrawRect) { PrintDrawRect(Canvas, DrawRect, WholeGrid(this)); }

void TRavUvuzovOvaz::PrintDrawRect(TCanvas* Canvas, TRect DrawRect, TGridRect Gridrect) {
  FPrintRect = Gridrect;
  FPrintFromPage = FPrintToPage = FPrintNrOfPages = 1;
  TMapModeGuard mode(Canvas->Handle());
  TGridPrintEngine(this, Canvas, rmPrint, false, 1, DrawRect).Run();
}

void TRavUvuzovOvaz::PrintToPrinter(TGridRect Gridrect, bool SelectedOnly) {
  ExportNotification(0, -1);
  FPrintRect = Gridrect;
  TPrinter* P = Printer();
  if (!PrintSettings()->UseDefaultOrientation()) P->SetOrientation(PrintSettings()->Orientation());
  HDC ic = P->Handle();
  Integer px = GetDeviceCaps(ic, LOGPIXELSX), py = GetDeviceCaps(ic, LOGPIXELSY);
  TRect prev{0, 0, Integer(std::lround(P->PageWidth() * 254.0 / px)),
             Integer(std::lround(P->PageHeight() * 254.0 / py))};
  // The page count is made on an information DC before any job exists, so the start event
  // can refuse without leaving an aborted job behind.
  Integer count = MaxInt;
  FPrintFromPage = 1;
  FPrintToPage = MaxInt;
  if (!FFastPrint) {
    TCanvas measure;
    measure.SetHandle(ic);
    TMapModeGuard mode(ic);
    count = TGridPrintEngine(this, &measure, rmCountPrint, SelectedOnly, -1, prev).Run();
    measure.SetHandle(nullptr);
  }
  Integer from = 1, to = count;
  FPrintNrOfPages = count;
  if (OnPrintStart) {
    OnPrintStart(this, count, from, to);
    if (from <= 0 || to <= 0 || from > to) return;
  }
  FPrintFromPage = from;
  FPrintToPage = to;
  FPrintNrOfPages = to;
  P->SetTitle(PrintSettings()->JobName());
  P->BeginDoc();
  try {
    TMapModeGuard mode(P->Canvas()->Handle());
    TGridPrintEngine(this, P->Canvas(), rmPrint, SelectedOnly, count, prev).Run();
  } catch (...) {
    P->EndDoc();
    throw;
  }
  P->EndDoc();
  ExportNotification(2, -1);
}

void TRavUvuzovOvaz::PrintToPreview(TCanvas* Canvas, TRect Displayrect, bool SelectedOnly, TGridRect Gridrect) {
  ExportNotification(0, -1);
  FPrintRect = Gridrect;
  // The caller's canvas gets its mapping mode back however the preview ends.
  TMapModeGuard mode(Canvas->Handle());
  try {
    Integer count = 1;
    Integer keepFrom = FPrintFromPage, keepTo = FPrintToPage;
    if (!FFastPrint) {
      FPrintFromPage = FPrintToPage = 0;  // the count pass draws nothing
      count = TGridPrintEngine(this, Canvas, rmCountPreview, SelectedOnly, -1, Displayrect).Run();
      FPrintNrOfPages = count;
    }
    FPrintFromPage = keepFrom;
    FPrintToPage = keepTo;
    FIsPrintPreview = true;
    Integer from = 1, to = count;
    if (OnPrintStart) OnPrintStart(this, count, from, to);
    if (from > 0 && to > 0 && to >= from)
      TGridPrintEngine(this, Canvas, rmPreview, SelectedOnly, count, Displayrect).Run();
  } catch (...) {
    FIsPrintPreview = false;
    ExportNotification(2, -1);
    throw;
  }
  FIsPrintPreview = false;
  ExportNotification(2, -1);
}
