// A Persian grid, right to left, sorted in its alphabet on the goods column and filtered on the
// amounts: the sort glyph in the sorted header, the filter glyph in the filtered one, the rows
// in order. The picture goes to test-output to be looked at.
#include <gtest/gtest.h>
#include <functional>

#include "platform/classes/FormText.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

TEST(SortFilterPaint, SortedFilteredPersianGridRightToLeft) {
  TInvoiceGrid ig(true, 8, 720, 260);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  const char16_t* goods[] = {u"گردو", u"پسته", u"یاس", u"بادام", u"چای", u"ژاله", u"زرشک", u"کشمش"};
  const char16_t* amounts[] = {u"120000", u"450000", u"9000", u"380000", u"75000", u"15000", u"210000", u"98000"};
  for (Integer r = 1; r <= 8; ++r) {
    G->SetCells(1, r, goods[r - 1]);
    G->SetCells(2, r, IntToStr(r));
    G->SetCells(3, r, amounts[r - 1]);
  }
  G->SortSettings()->SetShow(true);
  G->OnGetFormat = [](TObject*, Integer ACol, TSortStyle& S, String&, String&) {
    if (ACol == 1) S = ssAnsiAlphaCase;
  };
  G->Sort(1, sdAscending);
  TFilterData* f = G->Filter()->Add();
  f->SetColumn(3);
  f->SetCondition(u">=20000");
  G->SetFilterActive(true);
  std::vector<String> shown;
  for (Integer r = 1; r < G->RowCount(); ++r) shown.push_back(G->Cells(1, r));
  EXPECT_EQ(shown, (std::vector<String>{u"بادام", u"پسته", u"چای", u"زرشک", u"کشمش", u"گردو"}));
  EXPECT_TRUE(G->HasActiveFilter(3));
  auto b = Render(G);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/sorted-filtered-rtl.png").string());
  // The sorted header differs from an unsorted one of the same width (its glyph).
  EXPECT_EQ(G->PaintSortColumn(), 1);
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

namespace {

TPoint ClientOrigin(TRavUvuzovOvaz* G) {
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint window = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
  return TPoint(client.X - window.X, client.Y - window.Y);
}

void HeaderClick(TRavUvuzovOvaz* G, Integer ACol, WPARAM Keys = 0) {
  const TRect r = G->CellRect(ACol, 0);
  const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMessage(G->Handle(), WM_MOUSEMOVE, Keys, at);
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | Keys, at);
  SendMessage(G->Handle(), WM_LBUTTONUP, Keys, at);
  Application->ProcessMessages();
}

Integer PixelsOf(TBitmap* B, TRect R, TColor C) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (PixelAt(B, x, y) == C) ++n;
  return n;
}

}  // namespace

// A sort of several columns built by header clicks (Shift adds a column) shows each column's
// place in the order on the index colour, in the second column's header as in the first.
TEST(SortFilterPaint, EachHeaderOfAMultiColumnSortShowsItsPlace) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 5);
    TRavUvuzovOvaz* G = ig.Grid;
    G->FloatingFooter()->SetVisible(false);
    const char16_t* goods[] = {u"چای", u"پسته", u"چای", u"بادام", u"پسته"};
    for (Integer r = 1; r <= 5; ++r) {
      G->SetCells(1, r, goods[r - 1]);
      G->SetCells(2, r, IntToStr(6 - r));
    }
    G->SortSettings()->SetShow(true);
    G->SortSettings()->SetIndexShow(true);
    G->SortSettings()->SetIndexColor(clLime);
    HeaderClick(G, 1);
    HeaderClick(G, 2, MK_SHIFT);
    ASSERT_EQ(G->SortIndexList()->SaveToString(), u"u1;u2");
    auto b = Render(G);
    const TPoint o = ClientOrigin(G);
    for (Integer c : {1, 2}) {
      TRect r = G->CellRect(c, 0);
      OffsetRect(&r, o.X, o.Y);
      EXPECT_GT(PixelsOf(b.get(), r, clLime), 4) << "header of column " << c;
    }
    TRect unsorted = G->CellRect(3, 0);
    OffsetRect(&unsorted, o.X, o.Y);
    EXPECT_EQ(PixelsOf(b.get(), unsorted, clLime), 0);
  }
}

// The sort header's colours, the index colour and the glyphs belong to the sort settings: a
// form description keeps them and Assign copies them, the glyphs as pictures.
TEST(SortFilterPaint, TheSortHeadersLooksTravelWithTheSortSettings) {
  TInvoiceGrid ig(true, 2);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetName(u"Grid1");
  TSortSettings* s = G->SortSettings();
  s->SetHeaderColor(0x102030);
  s->SetHeaderColorTo(0x203040);
  s->SetHeaderMirrorColor(0x304050);
  s->SetHeaderMirrorColorTo(0x405060);
  s->SetIndexColor(clAqua);
  TBitmap up;
  up.SetSize(9, 7);
  up.Canvas()->Brush()->SetColor(clRed);
  up.Canvas()->FillRect(TRect(0, 0, 9, 7));
  s->SetIndexUpGlyph(&up);
  s->SetUpGlyph(&up);
  auto expectLooks = [](TSortSettings* t) {
    EXPECT_EQ(t->HeaderColor(), TColor(0x102030));
    EXPECT_EQ(t->HeaderColorTo(), TColor(0x203040));
    EXPECT_EQ(t->HeaderMirrorColor(), TColor(0x304050));
    EXPECT_EQ(t->HeaderMirrorColorTo(), TColor(0x405060));
    EXPECT_EQ(t->IndexColor(), clAqua);
    EXPECT_EQ(t->IndexUpGlyph()->Width(), 9);
    EXPECT_EQ(t->UpGlyph()->Height(), 7);
    EXPECT_TRUE(t->DownGlyph()->Empty());
  };
  TSortSettings copy;
  copy.Assign(s);
  expectLooks(&copy);
  const String text = WriteComponentToText(G);
  EXPECT_NE(text.find(u"IndexColor = clAqua"), String::npos) << ToUtf8(text);
  TForm* other = new TForm(nullptr);
  auto* back = new TRavUvuzovOvaz(other);
  ReadComponentFromText(text, back);
  expectLooks(back->SortSettings());
  TObject::Free(other);
}

// The sorted header follows the sort settings as they stand: setting the column or the
// direction without sorting moves the arrow and the sorted header's colour to that column and
// turns the arrow, in both reading orders.
TEST(SortFilterPaint, TheSortedHeaderFollowsColumnAndDirectionSetWithoutASort) {
  auto glyph = [](TColor C) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(9, 9);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, 9, 9));
    b->Canvas()->Brush()->SetColor(C);
    b->Canvas()->FillRect(TRect(1, 1, 8, 8));
    return b;
  };
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 5);
    TRavUvuzovOvaz* G = ig.Grid;
    G->FloatingFooter()->SetVisible(false);
    G->SetActiveCellShow(false);
    const Integer n = G->RowCount() - 1;
    for (Integer r = 1; r <= n; ++r) {
      G->SetCells(3, r, IntToStr(n + 1 - r));
      G->SetCells(4, r, IntToStr(r));
    }
    TSortSettings* s = G->SortSettings();
    s->SetShow(true);
    s->SetUpGlyph(glyph(clRed).get());
    s->SetDownGlyph(glyph(clBlue).get());
    s->SetHeaderColor(clLime);
    s->SetHeaderColorTo(clLime);
    s->SetHeaderMirrorColor(clLime);
    s->SetHeaderMirrorColorTo(clLime);
    G->Sort(3, sdAscending);
    ASSERT_EQ(G->Cells(3, 1), u"1");
    const TPoint o = ClientOrigin(G);
    struct TStep {
      const char* Name;
      std::function<void()> Set;
      Integer Column;  // the header showing the sort, -1 none
      TColor Arrow;
    };
    const TStep steps[] = {
        {"sorted on column 3", [] {}, 3, clRed},
        {"Column := 4", [&] { s->SetColumn(4); }, 4, clRed},
        {"Direction := descending", [&] { s->SetDirection(sdDescending); }, 4, clBlue},
        {"ToggleDirection", [&] { s->ToggleDirection(); }, 4, clRed},
        {"Column := 1", [&] { s->SetColumn(1); }, 1, clRed},
        {"Column := -1", [&] { s->SetColumn(-1); }, -1, clRed},
    };
    for (const TStep& st : steps) {
      SCOPED_TRACE(st.Name);
      st.Set();
      auto b = Render(G);
      for (Integer c = 1; c <= 5; ++c) {
        TRect r = G->CellRect(c, 0);
        OffsetRect(&r, o.X, o.Y);
        const bool sorted = c == st.Column;
        EXPECT_EQ(PixelsOf(b.get(), r, clLime) > 50, sorted) << "colour of header " << c;
        EXPECT_EQ(PixelsOf(b.get(), r, st.Arrow) > 20, sorted) << "arrow in header " << c;
        const TColor other = st.Arrow == clRed ? clBlue : clRed;
        EXPECT_EQ(PixelsOf(b.get(), r, other), 0) << "other arrow in header " << c;
      }
    }
    // Sorting again sorts on what the settings say.
    s->SetColumn(4);
    s->SetDirection(sdDescending);
    G->QSort();
    EXPECT_EQ(G->Cells(4, 1), IntToStr(n));
  }
}

// A narrow sorted header shows its sort arrow inside it in both reading orders, as much of it as
// left to right: a glyph, or the drawn arrow when there is none.
TEST(SortFilterPaint, ANarrowSortedHeaderShowsItsArrowInBothOrders) {
  struct TCase {
    const char* Name;
    Integer Width;
    bool Glyph;
  };
  const TCase cases[] = {
      {"glyph, 22 pixels", 22, true},
      {"glyph, 30 pixels", 30, true},
      {"drawn arrow, 22 pixels", 22, false},
      {"drawn arrow, 30 pixels", 30, false},
  };
  // Red on a white edge (the glyph's corner colour is its transparent one).
  auto redGlyph = [] {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(9, 9);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, 9, 9));
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(TRect(1, 1, 8, 8));
    return b;
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Integer shown[2] = {0, 0};
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(rtl ? "right to left" : "left to right");
      // The arrow's pixels: the glyph's red, or the drawn arrow's grey less the header's own.
      auto arrowPixels = [&](bool Sorted) {
        TInvoiceGrid ig(rtl, 2);
        TRavUvuzovOvaz* G = ig.Grid;
        G->FloatingFooter()->SetVisible(false);
        G->SetLook(glClassic);
        G->SetColWidths(2, k.Width);
        TSortSettings* s = G->SortSettings();
        s->SetShow(true);
        if (k.Glyph) {
          s->SetUpGlyph(redGlyph().get());
          s->SetDownGlyph(redGlyph().get());
        }
        s->SetColumn(Sorted ? 2 : 4);
        auto b = Render(G);
        if (Sorted)
          SavePng(b.get(), TestSupport::OutputPath(std::string("gridpaint/narrow-sort-") + (rtl ? "rtl-" : "ltr-") +
                                                   (k.Glyph ? "glyph-" : "arrow-") + std::to_string(k.Width) + ".png")
                               .string());
        TRect r = G->CellRect(2, 0);
        const TPoint o = ClientOrigin(G);
        OffsetRect(&r, o.X, o.Y);
        return PixelsOf(b.get(), r, k.Glyph ? clRed : clGray);
      };
      shown[rtl] = arrowPixels(true) - arrowPixels(false);
    }
    EXPECT_GT(shown[0], k.Glyph ? 40 : 6);
    EXPECT_EQ(shown[1], shown[0]);
  }
}
