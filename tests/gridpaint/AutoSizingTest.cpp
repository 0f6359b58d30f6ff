// Auto-sizing and numbering: columns and rows sized to texts measured in each cell's own font
// (Persian included), the limits and grow-only rule, stretching to the grid's width, sizing the
// client, running numbers, right-aligned numbers, and cells that grow while typing.
#include <gtest/gtest.h>

#include "grid/core/model/ScrollBars.h"
#include "gridpaint/AutoSizing.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;

namespace {

TRavUvuzovOvaz* Plain(TInvoiceGrid& ig, Integer Cols, Integer Rows) {
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetFloatingFooter(nullptr);
  G->FloatingFooter()->SetVisible(false);
  G->SetColCount(Cols);
  G->SetRowCount(Rows);
  G->SetFixedFooters(0);
  return G;
}

// Width the cell's own font gives a text, as the sizing adds it up.
Integer TextWidthIn(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  return Integer(GetCellTextSize(G, ACol, ARow, false, false).cx);
}

Integer Frame(TRavUvuzovOvaz* G) { return GetXYOffsetWidth(G) + 2 * G->GridLineWidth() + 2; }

}  // namespace

TEST(AutoSizing, AColumnTakesItsWidestTextInTheCellsOwnFont) {
  TInvoiceGrid ig(true, 3);
  TRavUvuzovOvaz* G = Plain(ig, 4, 4);
  G->SetCells(1, 1, u"خودکار آبی");
  G->SetCells(1, 2, u"دفتر");
  G->SetCells(1, 3, u"مداد");
  // A bigger bold font in one cell makes that cell the widest.
  G->SetFontSizes(1, 3, 20);
  G->SetFontStyles(1, 3, TFontStyles{fsBold});
  const Integer widest = std::max({TextWidthIn(G, 1, 0), TextWidthIn(G, 1, 1), TextWidthIn(G, 1, 2), TextWidthIn(G, 1, 3)});
  EXPECT_GT(TextWidthIn(G, 1, 3), TextWidthIn(G, 1, 2));
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), widest + Frame(G));
  // Padding comes on top.
  AutoSizeCol(G, 1, 7);
  EXPECT_EQ(G->ColWidths(1), widest + Frame(G) + 7);
}

TEST(AutoSizing, AColumnLeavesRoomForItsDropDownButtonAndFilterGlyph) {
  TInvoiceGrid ig(true, 3);
  TRavUvuzovOvaz* G = Plain(ig, 4, 4);
  G->SetCells(1, 0, u"کالا");
  G->SetCells(1, 1, u"خودکار آبی");
  G->SetCells(1, 2, u"دفتر");
  const Integer widest = std::max({TextWidthIn(G, 1, 0), TextWidthIn(G, 1, 1), TextWidthIn(G, 1, 2)});
  AutoSizeCol(G, 1);
  ASSERT_EQ(G->ColWidths(1), widest + Frame(G));
  // A combo cell whose button is always shown needs the button's 16 pixels beside its text.
  G->OnGetEditorType = [](TObject*, Integer c, Integer r, TEditorType& e) {
    if (c == 1 && r == 1) e = edComboList;
  };
  G->ControlLook()->SetDropDownAlwaysVisible(true);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), TextWidthIn(G, 1, 1) + 16 + Frame(G));
  G->ControlLook()->SetDropDownAlwaysVisible(false);
  G->OnGetEditorType = nullptr;
  // A column offering a filter list in its header row needs 12 more for the glyph.
  G->SetFilterDropDownAuto(true);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), widest + 12 + Frame(G));
  // Measured from the normal rows only, the header row is not measured: no glyph to leave room for.
  G->ColumnSize()->SetRows(arNormal);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), std::max(TextWidthIn(G, 1, 1), TextWidthIn(G, 1, 2)) + Frame(G));
}

// The text of a combo column sized for it shows whole beside the always-visible button: as in
// the same column without a button, 16 pixels narrower.
TEST(AutoSizing, ACombosTextShowsWholeBesideItsDropDownButton) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid withButton(rtl, 3), without(rtl, 3);
    TRavUvuzovOvaz* A = Plain(withButton, 4, 4);
    TRavUvuzovOvaz* B = Plain(without, 4, 4);
    for (TRavUvuzovOvaz* G : {A, B}) {
      G->SetCells(1, 1, u"خودکار آبی رنگ");
      G->FocusCell(3, 3);
    }
    A->OnGetEditorType = [](TObject*, Integer c, Integer r, TEditorType& e) {
      if (c == 1 && r == 1) e = edComboList;
    };
    A->ControlLook()->SetDropDownAlwaysVisible(true);
    AutoSizeCol(A, 1);
    AutoSizeCol(B, 1);
    ASSERT_EQ(A->ColWidths(1), B->ColWidths(1) + 16);
    auto a = Render(A), b = Render(B);
    // The narrower cell's room, less a few pixels on the trailing side where the button starts.
    const TRect cr = B->CellRect(1, 1);
    const TRect room(rtl ? cr.Left + 4 : cr.Left, cr.Top, rtl ? cr.Right : cr.Right - 4, cr.Bottom);
    const TPoint at(rtl ? A->CellRect(1, 1).Right - cr.Right : 0, 0);
    Integer dark = 0, differ = 0;
    for (Integer y = room.Top; y < room.Bottom; ++y)
      for (Integer x = room.Left; x < room.Right; ++x) {
        const COLORREF p = ColorToRGB(PixelAt(b.get(), x, y));
        dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 200;
        differ += (PixelAt(b.get(), x, y) & 0xFFFFFF) != (PixelAt(a.get(), x + at.X, y) & 0xFFFFFF);
      }
    EXPECT_GT(dark, 20) << "no text drawn";
    EXPECT_EQ(differ, 0);
  }
}

TEST(AutoSizing, GrowOnlyAndTheLimits) {
  struct Case {
    const char* Name;
    bool GrowOnly;
    Integer Start, Min, Max;
    bool Shrinks;
  } cases[] = {
      {"shrinks to a short text", false, 300, 0, 0, true},
      {"grow only keeps a wide column", true, 300, 0, 0, false},
      {"the minimum holds", false, 300, 120, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TInvoiceGrid ig(false, 2);
    TRavUvuzovOvaz* G = Plain(ig, 3, 3);
    for (Integer r = 0; r < 3; ++r) G->SetCells(1, r, u"ab");
    G->SetColWidths(1, c.Start);
    G->SetSizeGrowOnly(c.GrowOnly);
    G->SetMinColWidth(c.Min);
    AutoSizeCol(G, 1);
    const Integer need = std::max({TextWidthIn(G, 1, 0), TextWidthIn(G, 1, 1), TextWidthIn(G, 1, 2)}) + Frame(G);
    if (c.Shrinks) EXPECT_EQ(G->ColWidths(1), need);
    else if (c.Min > 0) EXPECT_EQ(G->ColWidths(1), c.Min);
    else EXPECT_EQ(G->ColWidths(1), c.Start);
  }
  // A maximum caps a long text.
  TInvoiceGrid ig(false, 2);
  TRavUvuzovOvaz* G = Plain(ig, 3, 3);
  G->SetCells(1, 1, u"a long description of the goods sold");
  G->SetMaxColWidth(80);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), 80);
}

TEST(AutoSizing, AMergedCellDoesNotWidenItsColumn) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 4, 4);
  G->SetCells(1, 1, u"x");
  G->SetCells(1, 2, u"a very long text over two columns");
  G->MergeCells(1, 2, 2, 1);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), std::max(TextWidthIn(G, 1, 0), TextWidthIn(G, 1, 1)) + Frame(G));
}

TEST(AutoSizing, TheRowsTheColumnMeasures) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 4);
  G->SetCells(1, 0, u"a header that is wide");
  G->SetCells(1, 2, u"x");
  G->ColumnSize()->SetRows(arNormal);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), TextWidthIn(G, 1, 2) + Frame(G));
  G->ColumnSize()->SetRows(arFixed);
  AutoSizeCol(G, 1);
  EXPECT_EQ(G->ColWidths(1), TextWidthIn(G, 1, 0) + Frame(G));
}

TEST(AutoSizing, RowsTakeTheirTallestCell) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 4);
  G->SetMultilinecells(true);
  G->SetWordWrap(false);
  G->SetCells(1, 1, u"یک\rدو\rسه");
  AutoSizeRow(G, 1);
  const Integer lines3 = Integer(GetCellTextSize(G, 1, 1, false, false).cy);
  EXPECT_EQ(G->RowHeights(1), lines3 + GetXYOffsetHeight(G) + 2 * G->GridLineWidth());
  // A column left out of row sizing does not count.
  G->IgnoreColumns()->Add(1);
  G->SetRowHeights(1, 5);
  AutoSizeRow(G, 1);
  EXPECT_LT(G->RowHeights(1), lines3);
  // AutoSizeRows without word wrap: whole lines of "gh" plus an eighth.
  G->IgnoreColumns()->Clear();
  AutoSizeRows(G, false, 0);
  G->Canvas()->Font()->Assign(G->Font());
  const Integer h = G->Canvas()->TextHeight(u"gh");
  EXPECT_EQ(G->RowHeights(1), 3 * (h + h / 8));
  EXPECT_EQ(G->RowHeights(2), h + h / 8);
}

TEST(AutoSizing, SwitchingAutoSizeOnFitsEveryColumnWithTenToSpare) {
  TInvoiceGrid ig(true, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 3);
  G->SetCells(0, 1, u"ردیف اول");
  G->SetCells(1, 1, u"خودکار آبی");
  G->SetCells(2, 2, u"دفتر حساب");
  for (Integer c = 0; c < 3; ++c) G->SetColWidths(c, 5);
  G->SetAutoSize(true);
  for (Integer c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    Integer widest = 0;
    for (Integer r = 0; r < 3; ++r) widest = std::max(widest, TextWidthIn(G, c, r));
    EXPECT_EQ(G->ColWidths(c), widest + Frame(G) + 10);  // the fixed column too
  }
  // Switching it off sizes nothing.
  G->SetColWidths(1, 5);
  G->SetAutoSize(false);
  EXPECT_EQ(G->ColWidths(1), 5);
}

TEST(AutoSizing, RowsSizedPastTheWindowBringTheVerticalBar) {
  TInvoiceGrid ig(false, 3, 400, 150);
  TRavUvuzovOvaz* G = Plain(ig, 3, 4);
  G->SetScrollBars(ssBoth);
  G->SetMultilinecells(true);
  G->SetWordWrap(false);
  Application->ProcessMessages();
  const auto shows = [G] { return (GetWindowLongPtr(G->Handle(), GWL_STYLE) & WS_VSCROLL) != 0; };
  ASSERT_FALSE(shows());
  for (Integer r = 1; r < 4; ++r) G->SetCells(1, r, u"یک\rدو\rسه\rچهار");
  AutoSizeRows(G, false, 0);
  EXPECT_GT(G->GridHeight(), G->ClientHeight());
  EXPECT_TRUE(shows());
}

TEST(AutoSizing, ACellMergedDownTheRowsDoesNotHeightenItsRow) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 5);
  G->SetMultilinecells(true);
  G->SetWordWrap(false);
  G->SetCells(2, 1, u"x");
  AutoSizeRow(G, 1);
  const Integer oneLine = G->RowHeights(1);
  // Three lines over three rows: the block's first row keeps the height of its own cells.
  G->SetCells(1, 1, u"یک\rدو\rسه");
  G->MergeCells(1, 1, 1, 3);
  AutoSizeRow(G, 1);
  EXPECT_EQ(G->RowHeights(1), oneLine);
}

TEST(AutoSizing, FittedColumnsFillTheWidthExactly) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    TInvoiceGrid ig(false, 3, 500, 150);
    TRavUvuzovOvaz* G = Plain(ig, 5, 3);
    GridScrollBars(G)->SetScrollBarAlways(saNone);
    for (Integer c = 0; c < 5; ++c) G->SetColWidths(c, 40 + 13 * c);
    AutoFitColumns(G, fixed);
    Integer sum = 0;
    const Integer from = fixed ? 0 : G->FixedCols();
    for (Integer c = from; c < 5; ++c) sum += G->ColWidths(c);
    Integer avail = G->Width() - (G->BorderStyle() == bsSingle ? (G->Ctl3D() ? 4 : 2) : 0);
    if (!fixed)
      for (Integer c = 0; c < from; ++c) avail -= G->ColWidths(c);
    EXPECT_EQ(sum, avail);
    // Fitting again changes nothing.
    std::vector<Integer> before;
    for (Integer c = 0; c < 5; ++c) before.push_back(G->ColWidths(c));
    AutoFitColumns(G, fixed);
    for (Integer c = 0; c < 5; ++c) EXPECT_EQ(G->ColWidths(c), before[size_t(c)]);
  }
}

TEST(AutoSizing, SizingToTheCellsKeepsScrollBars) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 4);
  G->SetScrollBars(ssVertical);
  SizeToCells(G);
  EXPECT_EQ(G->ScrollBars(), ssVertical);
  Integer w = 0;
  for (Integer c = 0; c < 3; ++c) w += G->ColWidths(c) + G->GridLineWidth();
  EXPECT_EQ(G->ClientWidth(), w);
}

TEST(AutoSizing, RunningNumbers) {
  struct Case {
    const char* Name;
    Integer Offset;
    TSortDirection Dir;
    std::vector<String> Rows;  // rows 1..4
  } cases[] = {
      {"ascending", 0, sdAscending, {u"1", u"2", u"3", u"4"}},
      {"with an offset", 10, sdAscending, {u"11", u"12", u"13", u"14"}},
      {"descending", 0, sdDescending, {u"4", u"3", u"2", u"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TInvoiceGrid ig(true, 4);
    TRavUvuzovOvaz* G = Plain(ig, 3, 6);
    G->SetFixedFooters(1);
    G->SetCells(0, 5, u"foot");
    G->SetAutoNumberOffset(c.Offset);
    G->SetAutoNumberDirection(c.Dir);
    AutoNumberCol(G, 0);
    for (Integer r = 1; r <= 4; ++r) EXPECT_EQ(G->Cells(0, r), c.Rows[size_t(r - 1)]) << r;
    EXPECT_EQ(G->Cells(0, 5), u"foot");
  }
  TInvoiceGrid ig(false, 2);
  TRavUvuzovOvaz* G = Plain(ig, 5, 3);
  AutoNumberRow(G, 0);
  EXPECT_EQ(G->Cells(1, 0), u"1");
  EXPECT_EQ(G->Cells(4, 0), u"4");
}

TEST(AutoSizing, NumbersStandRightWithAutoNumAlign) {
  std::unique_ptr<TRavUvuzovOvaz, void (*)(TRavUvuzovOvaz*)> owned(new TRavUvuzovOvaz(nullptr),
                                                                  [](TRavUvuzovOvaz* g) { TObject::Free(g); });
  TRavUvuzovOvaz* G = owned.get();
  G->SetColCount(4);
  G->SetRowCount(4);
  struct Case {
    String Text;
    bool Right;
  } cases[] = {{u"12.5", true}, {u"42", true}, {u"1e3", true}, {u"مداد", false}, {u"", false}};
  G->SetAutoNumAlign(true);
  for (const Case& c : cases) {
    G->SetCells(2, 1, c.Text);
    TAlignment ha;
    TVAlignment va;
    G->GetCellAlignment(2, 1, ha, va);
    EXPECT_EQ(ha == taRightJustify, c.Right) << UTF8Encode(c.Text);
  }
  // A cell's own alignment wins over a number.
  G->SetCells(2, 1, u"12.5");
  G->SetAlignments(2, 1, taCenter);
  TAlignment ha;
  TVAlignment va;
  G->GetCellAlignment(2, 1, ha, va);
  EXPECT_EQ(ha, taCenter);
  // A progress bar is right-aligned.
  G->AddProgress(3, 2, clBlue, clWhite);
  EXPECT_EQ(G->Alignments(3, 2), taRightJustify);
  G->SetAutoNumAlign(false);
  G->SetCells(1, 1, u"7");
  G->GetCellAlignment(1, 1, ha, va);
  EXPECT_EQ(ha, G->DefaultAlignment());
}

TEST(AutoSizing, TheColumnGrowsWhileTyping) {
  TInvoiceGrid ig(true, 2);
  TRavUvuzovOvaz* G = Plain(ig, 4, 4);
  TGridOptions o = G->Options();
  o.Include(goEditing);
  G->SetOptions(o);
  G->SizeWhileTyping()->SetWidth(true);
  G->SetColWidths(1, 30);
  G->SetFocus();
  G->FocusCell(1, 1);
  G->ShowInplaceEdit();
  TestInput::TypeText(u"خودکار آبی رنگ");
  TestInput::Pump();
  EXPECT_GT(G->ColWidths(1), 60);
  const Integer grown = G->ColWidths(1);
  // Deleting text never shrinks it.
  TestInput::PressKey(VK_BACK);
  TestInput::Pump();
  EXPECT_EQ(G->ColWidths(1), grown);
}

// A double click on a header's trailing edge fits the column as AutoSizeCol does: the cells' own
// fonts and the cell's margins count, not only the texts in the grid's font.
TEST(AutoSizing, AHeaderDoubleClickFitsTheColumnAsAutoSizeDoes) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 3);
    TRavUvuzovOvaz* G = Plain(ig, 4, 4);
    G->SetOptions(G->Options() + goColSizing);
    G->SetCells(2, 1, u"خودکار آبی");
    G->SetCells(2, 2, u"دفتر صد برگ");
    G->SetFontSizes(2, 2, 20);
    G->SetFontStyles(2, 2, TFontStyles{fsBold});
    const Integer widest =
        std::max({TextWidthIn(G, 2, 0), TextWidthIn(G, 2, 1), TextWidthIn(G, 2, 2), TextWidthIn(G, 2, 3)});
    Integer ended = -1;
    G->OnEndColumnSize = [&](TObject*, Integer c) { ended = c; };
    const TRect r = G->CellRect(2, 0);
    const TPoint at(rtl ? r.Left + 1 : r.Right - 2, r.Top + 5);
    G->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
    G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    Application->ProcessMessages();
    EXPECT_EQ(G->ColWidths(2), widest + Frame(G));
    EXPECT_EQ(ended, 2);
  }
}

// Word-wrapped rows sized to their cells keep one line of text where the cells are empty, as
// tall as a row holding one line.
TEST(AutoSizing, EmptyRowsKeepOneLineOfText) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 4);
  G->SetWordWrap(true);
  G->SetCells(1, 1, u"متن");
  AutoSizeRows(G, false, 0);
  G->Canvas()->Font()->Assign(G->Font());
  const Integer line = G->Canvas()->TextHeight(u"gh");
  for (Integer r = 1; r < 4; ++r) {
    EXPECT_GE(G->RowHeights(r), line) << r;
    EXPECT_EQ(G->RowHeights(r), G->RowHeights(1)) << r;
  }
}

// Cells sized together are measured in the zoomed font they are painted in.
TEST(AutoSizing, CellsAreMeasuredWithTheZoom) {
  TInvoiceGrid ig(false, 3);
  TRavUvuzovOvaz* G = Plain(ig, 3, 3);
  G->SetCells(1, 1, u"خودکار آبی");
  auto sized = [&](Integer Zoom) {
    G->SetZoomFactor(Zoom);
    G->SetColWidths(1, 5);
    G->SetRowHeights(1, 5);
    AutoSizeCells(G, false, 0, 0);
    return TPoint(G->ColWidths(1), G->RowHeights(1));
  };
  const TPoint plain = sized(0), zoomed = sized(6);
  EXPECT_GT(zoomed.X, plain.X);
  EXPECT_GT(zoomed.Y, plain.Y);
  EXPECT_EQ(zoomed.X, TextWidthIn(G, 1, 1) + G->XYOffset().X);
}
