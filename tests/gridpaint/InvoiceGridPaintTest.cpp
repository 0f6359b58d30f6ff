// The invoice's item grid, as the invoice window's form description builds it, painted: empty and
// with Persian items, a changed row and the current cell, right to left and turned left to right.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

void FillItems(TRavUvuzovOvaz* G) {
  const Char* rows[][6] = {
      {u"1", u"دفتر یادداشت", u"2", u"15000", u"30000", u"جلد سخت"},
      {u"2", u"خودکار آبی", u"10", u"2500", u"25000", u""},
      {u"3", u"کاغذ A4 بسته ۵۰۰ برگی", u"1", u"120000", u"120000", u"تحویل فوری"},
  };
  for (Integer r = 0; r < 3; ++r)
    for (Integer c = 0; c < 6; ++c) G->SetCells(c, r + 1, rows[r][c]);
  const Integer last = G->RowCount() - 1;
  G->SetCells(0, last, u"3");
  G->SetCells(1, last, u"مجموع");
  G->SetCells(2, last, u"13");
  G->SetCells(4, last, u"175000");
}

struct TCase {
  const char* Name;
  bool Rtl;
  Integer Items;
  bool Fill;
};

class InvoiceGridPaint : public ::testing::TestWithParam<TCase> {};

TEST_P(InvoiceGridPaint, MatchesItsGoldenPicture) {
  const TCase& k = GetParam();
  TFormInvoiceGrid ig(k.Rtl, k.Items);
  if (k.Fill) {
    FillItems(ig.Grid);
    ig.Grid->SetRowModified(ig.Grid->RealRowIndex(2), true);
    ig.Grid->FocusCell(2, 2);
  }
  auto b = Render(ig.Grid);
  std::string problem = CheckGolden(b.get(), k.Name);
  EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Grid, InvoiceGridPaint,
                         ::testing::Values(TCase{"invoice-empty-rtl", true, 1, false},
                                           TCase{"invoice-empty-ltr", false, 1, false},
                                           TCase{"invoice-items-rtl", true, 3, true},
                                           TCase{"invoice-items-ltr", false, 3, true}),
                         [](const auto& info) {
                           std::string n = info.param.Name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace

namespace {

// The footer strip starts at the right edge of a right-to-left grid: a point there is over the
// first column, in both reading orders counted from where the strip starts.
TEST(FloatingFooter, HitTestFollowsTheReadingOrder) {
  for (bool rtl : {false, true}) {
    TInvoiceGrid ig(rtl, 2);
    auto* panel = static_cast<TFooterPanel*>(ig.Grid->FooterPanel());
    const Integer w = panel->ClientWidth();
    const Integer nearStart = rtl ? w - 5 : 5;
    EXPECT_EQ(FooterColumnAt(panel, nearStart), 0) << (rtl ? "rtl" : "ltr");
    const Integer inSecond = rtl ? w - 40 - 10 : 40 + 10;
    EXPECT_EQ(FooterColumnAt(panel, inSecond), 1) << (rtl ? "rtl" : "ltr");
    const Integer beyond = rtl ? 2 : w - 2;
    EXPECT_EQ(FooterColumnAt(panel, beyond), -1) << (rtl ? "rtl" : "ltr");
  }
}

// A merged totals cell covers its columns and no more: each totals cell after it is painted over
// its own column, where a click on the footer finds that column, in both reading orders.
TEST(FloatingFooter, MergedTotalsCellLeavesTheCellsAfterItInPlace) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    const Integer last = g->RowCount() - 1;
    ASSERT_GE(g->ColCount(), 5);
    g->MergeCells(1, last, 2, 1);
    auto colourOf = [](Integer c) { return TColor(0x102030 + c * 0x101010); };
    g->OnFooterPaint = [&](TObject*, Integer c, TCanvas* C, TRect r) {
      C->Brush()->SetColor(colourOf(c));
      C->FillRect(r);
    };
    auto* panel = static_cast<TFooterPanel*>(g->FooterPanel());
    TBitmap b;
    b.SetWidth(panel->ClientWidth());
    b.SetHeight(std::max<Integer>(panel->ClientHeight(), 1));
    PaintFooterPanel(panel, b.Canvas());
    const Integer w = panel->ClientWidth(), y = b.Height() / 2;
    Integer x = 0;
    for (Integer c = 0; c < g->ColCount() && x < w; ++c) {
      const Integer mid = x + g->ColWidths(c) / 2;
      x += g->ColWidths(c);
      if (c < g->FixedCols() || mid >= w) continue;
      SCOPED_TRACE(c);
      const Integer px = rtl ? w - 1 - mid : mid;
      EXPECT_EQ(PixelAt(&b, px, y), colourOf(c == 2 ? 1 : c));
      EXPECT_EQ(FooterColumnAt(panel, px), c);
    }
  }
}

TEST(FloatingFooter, ShowingItHidesTheTotalsRowFromTheScrollingCells) {
  TInvoiceGrid ig(true, 2);
  EXPECT_TRUE(ig.Grid->HideLastRow());
  EXPECT_TRUE(ig.Grid->FooterPanel()->Visible());
  EXPECT_EQ(ig.Grid->FooterPanel()->Height(), ig.Grid->DefaultRowHeight() - 1);
  ig.Grid->FloatingFooter()->SetVisible(false);
  EXPECT_FALSE(ig.Grid->HideLastRow());
  EXPECT_EQ(ig.Grid->FooterPanel()->Height(), 0);
}

// The footer's hints: the grid's OnGridHint gives the text for the totals row's cell under the
// pointer, in both reading orders; without the footer's ShowHint none shows; leaving forgets it.
TEST(FloatingFooter, HintsAskTheGridForTheTotalsCell) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    auto* panel = static_cast<TFooterPanel*>(g->FooterPanel());
    std::vector<std::pair<Integer, Integer>> asked;
    g->OnGridHint = [&](TObject*, Integer ARow, Integer ACol, String& Hint) {
      asked.emplace_back(ARow, ACol);
      Hint = u"جمع ستون " + IntToStr(ACol);
    };
    auto hint = [&](Integer X, String& Text) {
      THintInfo info;
      info.HintControl = panel;
      info.CursorPos = TPoint(X, 3);
      const LRESULT r = panel->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
      Text = info.HintStr;
      return r;
    };
    const Integer w = panel->ClientWidth();
    const Integer inSecond = rtl ? w - 40 - 10 : 40 + 10;
    String text;
    EXPECT_NE(hint(inSecond, text), 0);  // ShowHint off: no hint
    g->FloatingFooter()->SetShowHint(true);
    EXPECT_TRUE(panel->ShowHint());
    EXPECT_EQ(hint(inSecond, text), 0);
    EXPECT_TRUE(text == u"جمع ستون 1");
    EXPECT_EQ(panel->LastHintX, 1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), (std::pair<Integer, Integer>{g->RowCount() - 1, 1}));
    // Moving into another column takes the hint away.
    panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(rtl ? w - 5 : 5, 3));
    EXPECT_EQ(panel->LastHintX, 0);
    panel->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(panel->LastHintX, -1);
    // A footer given another's settings lets its panel show hints as that one does.
    TInvoiceGrid other(rtl, 2);
    other.Grid->FloatingFooter()->Assign(g->FloatingFooter());
    EXPECT_TRUE(other.Grid->FooterPanel()->ShowHint());
  }
}

// The column preview shows the current row's cell in black even where the selection's text
// colour would hide it, in both reading orders.
TEST(FloatingFooter, TheColumnPreviewDrawsItsTextBlack) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    g->SetSelectionColor(clNone);
    g->SetSelectionTextColor(clWhite);
    g->SetCells(1, 1, u"WWWWWW");
    g->FocusCell(1, 1);
    g->FloatingFooter()->SetFooterStyle(fsColumnPreview);
    g->FloatingFooter()->SetColumn(1);
    g->FloatingFooter()->SetColor(clWhite);
    auto pic = Render(g);
    SavePng(pic.get(), TestSupport::OutputPath(std::string("gridpaint/footer-preview-") + (rtl ? "rtl" : "ltr") +
                                               ".png")
                           .string());
    const TControl* panel = g->FooterPanel();
    Integer dark = 0;
    for (Integer y = panel->Top(); y < panel->Top() + panel->Height(); ++y)
      for (Integer x = 0; x < g->Width(); ++x) {
        const COLORREF c = ColorToRGB(PixelAt(pic.get(), x, y));
        if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) ++dark;
      }
    EXPECT_GT(dark, 30);
    EXPECT_EQ(g->SelectionTextColor(), clWhite);
  }
}

// The totals text keeps the body text's distance from the column's edge: the footer's strip
// hands its cells over already mirrored, and the text is inset as in the cells above it.
TEST(FloatingFooter, TotalsTextStartsWhereTheBodyTextStarts) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->Font()->Assign(g->FixedFont());
    g->SetVAlignment(vtaCenter);
    g->SetCells(1, 1, u"WWW");
    g->SetCells(1, g->RowCount() - 1, u"WWW");
    g->SetHideFocusRect(true);  // the current cell's focus rectangle is not its text
    auto pic = Render(g);
    const TPoint o = [&] {
      const TPoint client = g->ClientToScreen(TPoint(0, 0));
      const TPoint window = g->Parent()->ClientToScreen(TPoint(g->Left(), g->Top()));
      return TPoint(client.X - window.X, client.Y - window.Y);
    }();
    const Integer cw = g->ClientWidth();
    // Column 1 spans 40..200 from the strip's start.
    const Integer x0 = o.X + (rtl ? cw - 200 : 40), x1 = o.X + (rtl ? cw - 40 : 200);
    auto leading = [&](Integer y0, Integer y1) {
      Integer edge = -1;
      for (Integer y = y0; y < y1; ++y)
        for (Integer x = x0; x < x1; ++x) {
          const COLORREF c = ColorToRGB(PixelAt(pic.get(), x, y));
          if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90)
            edge = edge < 0 ? x : rtl ? std::max(edge, x) : std::min(edge, x);
        }
      return edge;
    };
    const TRect body = g->CellRect(1, 1);
    ASSERT_LE(x1, pic->Width());
    const Integer bodyEdge = leading(o.Y + body.Top, o.Y + body.Bottom);
    const TControl* panel = g->FooterPanel();
    const Integer footEdge = leading(o.Y + panel->Top(), std::min(o.Y + panel->Top() + panel->Height(), pic->Height()));
    ASSERT_GE(bodyEdge, 0);
    ASSERT_GE(footEdge, 0);
    EXPECT_EQ(footEdge, bodyEdge);
  }
}

// The totals strip's column lines stand where the body's lines stand, in both reading orders.
TEST(FloatingFooter, TheStripsColumnLinesMeetTheBodysLines) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TFormInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    auto pic = Render(g);
    const TPoint o = [&] {
      const TPoint client = g->ClientToScreen(TPoint(0, 0));
      const TPoint window = g->Parent()->ClientToScreen(TPoint(g->Left(), g->Top()));
      return TPoint(client.X - window.X, client.Y - window.Y);
    }();
    auto lines = [&](Integer y) {
      std::vector<Integer> xs;
      for (Integer x = o.X; x < std::min(o.X + g->ClientWidth(), pic->Width()); ++x) {
        const COLORREF c = ColorToRGB(PixelAt(pic.get(), x, y));
        const Integer r = GetRValue(c), gr = GetGValue(c), b = GetBValue(c);
        if (r == gr && gr == b && r >= 100 && r <= 215) xs.push_back(x - o.X);
      }
      return xs;
    };
    const TRect body = g->CellRect(1, 2);  // not the current row, whose cell is framed
    const TControl* panel = g->FooterPanel();
    ASSERT_NE(panel, nullptr);
    const std::vector<Integer> bodyLines = lines(o.Y + (body.Top + body.Bottom) / 2);
    const std::vector<Integer> footLines = lines(o.Y + panel->Top() + panel->Height() / 2);
    ASSERT_FALSE(footLines.empty());
    auto text = [](const std::vector<Integer>& v) {
      std::string t;
      for (const Integer x : v) t += std::to_string(x) + " ";
      return t;
    };
    // The row-number column is shaded as a header: its edge is no body line to compare with.
    const Integer fixedW = g->ColWidths(0), cw = g->ClientWidth();
    for (const Integer x : footLines)
      if (rtl ? x < cw - fixedW - 1 : x > fixedW)
        EXPECT_TRUE(std::find(bodyLines.begin(), bodyLines.end(), x) != bodyLines.end())
            << x << " of " << text(footLines) << "not in " << text(bodyLines);
  }
}

// Settings taken from another footer show at once, in both reading orders: the totals row
// leaves the scrolling cells (or comes back to them) with the style, the grid is repainted where
// it shows, and the strip is repainted.
TEST(FloatingFooter, SettingsTakenFromAnotherFooterShowAtOnce) {
  struct TCase {
    const char* Name;
    TFooterStyle Before, Source;
    bool TotalsInBody;  // the totals row shows among the scrolling cells afterwards
  };
  const std::vector<TCase> cases = {
      {"column preview to totals row", fsColumnPreview, fsFixedLastRow, false},
      {"totals row to column preview", fsFixedLastRow, fsColumnPreview, true},
      {"totals row kept", fsFixedLastRow, fsFixedLastRow, false},
  };
  for (const bool rtl : {false, true}) {
    for (const TCase& k : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + k.Name);
      TInvoiceGrid ig(rtl, 2);
      TRavUvuzovOvaz* g = ig.Grid;
      const Integer last = g->RowCount() - 1;
      g->SetColors(3, last, clYellow);
      g->FloatingFooter()->SetFooterStyle(k.Before);
      TInvoiceGrid source(rtl, 2);
      source.Grid->FloatingFooter()->SetFooterStyle(k.Source);
      source.Grid->FloatingFooter()->SetColor(clLime);
      for (int i = 0; i < 3; ++i) Application->ProcessMessages();
      UpdateWindow(g->Handle());
      UpdateWindow(g->FooterPanel()->Handle());
      g->FloatingFooter()->Assign(source.Grid->FloatingFooter());
      EXPECT_EQ(g->FixedFooters(), k.Source == fsFixedLastRow ? 1 : 0);
      // The totals row's place among the cells and the strip wait to be painted again.
      const TRect cell = g->CellRect(3, last);
      TRect pending;
      const bool any = GetUpdateRect(g->Handle(), &pending, false);
      if (k.Before != k.Source)
        EXPECT_TRUE(any && PtInRect(&pending, TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2)));
      EXPECT_TRUE(GetUpdateRect(g->FooterPanel()->Handle(), &pending, false));
      auto pic = Render(g);
      const TPoint o = [&] {
        const TPoint client = g->ClientToScreen(TPoint(0, 0));
        const TPoint window = g->Parent()->ClientToScreen(TPoint(g->Left(), g->Top()));
        return TPoint(client.X - window.X, client.Y - window.Y);
      }();
      const TColor inBody = PixelAt(pic.get(), o.X + (cell.Left + cell.Right) / 2, o.Y + (cell.Top + cell.Bottom) / 2);
      EXPECT_EQ(inBody == clYellow, k.TotalsInBody);
      EXPECT_GT(g->FooterPanel()->Height(), 0);
    }
  }
}

TEST(FloatingFooter, TemplateFieldsTakeTheCurrentRowsCells) {
  TInvoiceGrid ig(false, 2);
  ig.Grid->SetCells(1, 1, u"قلم");
  ig.Grid->FocusCell(1, 1);
  EXPECT_EQ(ExpandTemplate(ig.Grid, u"<b><#1></b> [<#x>] <#2"), u"<b>قلم</b> [] <#2");
}

}  // namespace

namespace {

bool HasRed(TBitmap* b, const TRect& r) {
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x)
      if (PixelAt(b, x, y) == clRed) return true;
  return false;
}

// A cell's markup can come from a file the user opened: its pictures reach local files only
// when the grid's owner allows it.
TEST(CellMarkup, LocalFilePicturesLoadOnlyWhereTheGridAllowsThem) {
  TestSupport::TempDir dir;
  TBitmap red;
  red.SetPixelFormat(pf24bit);
  red.SetSize(12, 12);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 12, 12));
  const std::string path = (dir / "red.bmp").string();
  red.SaveToFile(FromUtf8(path));
  for (bool allow : {false, true}) {
    TInvoiceGrid ig(false, 2);
    ig.Grid->SetAllowFileImages(allow);
    ig.Grid->SetDefaultRowHeight(24);
    ig.Grid->SetCells(5, 1, u"<B>x</B><IMG src=\"FILE://" + FromUtf8(path) + u"\">");
    auto b = Render(ig.Grid);
    EXPECT_EQ(HasRed(b.get(), ig.Grid->CellRect(5, 1)), allow) << (allow ? "allowed" : "refused");
  }
}

}  // namespace

namespace {

// Markup in an item cell keeps its second line (a BR, or the CR LF of Ctrl+Enter) although the
// invoice grid draws markup without wrapping, in both reading orders.
TEST(CellMarkup, ExplicitLineBreaksShowInACellThatDoesNotWrap) {
  const Char* texts[] = {u"<B>first</B><BR>second", u"<B>first</B>\r\nsecond"};
  for (const bool rtl : {false, true})
    for (const Char* text : texts) {
      SCOPED_TRACE(std::string(rtl ? "right to left " : "left to right ") + UTF8Encode(text));
      TInvoiceGrid ig(rtl, 1);
      TRavUvuzovOvaz* g = ig.Grid;
      ASSERT_TRUE(g->EnhTextSize());
      TBitmap probe;
      probe.Canvas()->Font()->Assign(g->Font());
      const Integer lineH = probe.Canvas()->TextHeight(u"gh");
      g->SetRowHeights(1, 2 * lineH + 8);
      g->SetCells(1, 1, text);
      g->SetHideFocusRect(true);
      g->FocusCell(3, 1);
      auto pic = Render(g);
      const TPoint client = g->ClientToScreen(TPoint(0, 0));
      const TPoint window = g->Parent()->ClientToScreen(TPoint(g->Left(), g->Top()));
      TRect cell = g->CellRect(1, 1);
      OffsetRect(&cell, client.X - window.X, client.Y - window.Y);
      // The ink of the cell's text reaches over two lines.
      Integer top = -1, bottom = -1;
      for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y)
        for (Integer x = cell.Left + 2; x < cell.Right - 2; ++x) {
          const COLORREF c = ColorToRGB(PixelAt(pic.get(), x, y));
          if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) {
            if (top < 0) top = y;
            bottom = y;
          }
        }
      ASSERT_GE(top, 0);
      EXPECT_GT(bottom - top, lineH);
    }
}

}  // namespace
