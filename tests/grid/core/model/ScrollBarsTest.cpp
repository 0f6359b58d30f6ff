// The grid's scroll settings driven through its scroll messages: scroll types and the user's
// ScrollBars, the flat look's properties, bars kept shown, thin bars, thumb hints and scrolling
// while a thumb is dragged.
#include "grid/core/model/ScrollBars.h"
#include "grid/core/model/ScrollControl.h"
#include "platform/ui/standard/ScrollControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

LRESULT Scroll(TRavUvuzovOvaz* G, UINT Msg, Word Code, Integer Pos = 0) {
  return SendMessage(G->Handle(), Msg, MAKEWPARAM(Code, Word(Pos)), 0);
}

bool BarShown(TRavUvuzovOvaz* G, LONG_PTR Bar) { return (GetWindowLongPtr(G->Handle(), GWL_STYLE) & Bar) != 0; }

intptr_t Prop(TRavUvuzovOvaz* G, UINT Index) {
  intptr_t v = -1;
  FlatSB_GetScrollProp(G->Handle(), Index, &v);
  return v;
}

// Whether the bar has anything to scroll: a range beyond its page (a bar kept shown without
// one is drawn disabled, see the window functions' tests).
bool BarScrolls(TRavUvuzovOvaz* G, Integer Bar) {
  SCROLLINFO i{};
  i.fMask = SIF_ALL;
  GetScrollInfo(G->Handle(), Bar, &i);
  return i.nMax > i.nMin && (i.nPage == 0 || i.nMax - i.nMin + 1 > Integer(i.nPage));
}

SCROLLINFO ThumbOf(TRavUvuzovOvaz* G, Integer Bar) {
  SCROLLINFO i{};
  i.fMask = SIF_ALL;
  GetScrollInfo(G->Handle(), Bar, &i);
  return i;
}

}  // namespace

TEST(ScrollBarsTest, SettingTheScrollTypeKeepsTheUsersScrollBars) {
  TShownGrid s(5, 60);
  s.Grid->SetScrollBars(ssVertical);
  TGridScrollBars* sb = GridScrollBars(s.Grid);
  for (TScrollType t : {ssFlat, ssEncarta, ssMetro, ssNormal}) {
    sb->SetScrollType(t);
    Pump();
    EXPECT_EQ(s.Grid->ScrollBars(), ssVertical) << int(t);
  }
  // Metro and back: the thin bars go, the window's bar is back.
  sb->SetScrollType(ssMetro);
  EXPECT_NE(sb->ThinBar(SB_VERT), nullptr);
  EXPECT_FALSE(BarShown(s.Grid, WS_VSCROLL));
  sb->SetScrollType(ssNormal);
  EXPECT_EQ(sb->ThinBar(SB_VERT), nullptr);
  EXPECT_EQ(sb->ThinBar(SB_HORZ), nullptr);
  EXPECT_TRUE(BarShown(s.Grid, WS_VSCROLL));
  EXPECT_EQ(s.Grid->ScrollBars(), ssVertical);
}

TEST(ScrollBarsTest, FlatBarsTakeTheirModeColourAndWidth) {
  TShownGrid s(5, 60);
  TGridScrollBars* sb = GridScrollBars(s.Grid);
  const Integer clientW = s.Grid->ClientWidth();
  EXPECT_FALSE(FlatScrollBarsOn(s.Grid->Handle()));
  sb->SetScrollType(ssFlat);
  EXPECT_TRUE(sb->IsFlat());
  EXPECT_TRUE(FlatScrollBarsOn(s.Grid->Handle()));
  EXPECT_EQ(Prop(s.Grid, WSB_PROP_VSTYLE), FSB_FLAT_MODE);
  EXPECT_EQ(Prop(s.Grid, WSB_PROP_HSTYLE), FSB_FLAT_MODE);
  // clNone leaves the system's colour.
  EXPECT_EQ(COLORREF(Prop(s.Grid, WSB_PROP_VBKGCOLOR)), CLR_INVALID);
  sb->SetScrollColor(clRed);
  EXPECT_EQ(COLORREF(Prop(s.Grid, WSB_PROP_VBKGCOLOR)), COLORREF(0x0000FF));
  EXPECT_EQ(COLORREF(Prop(s.Grid, WSB_PROP_HBKGCOLOR)), COLORREF(0x0000FF));
  sb->SetScrollWidth(9);
  EXPECT_EQ(Prop(s.Grid, WSB_PROP_CXVSCROLL), 9);
  EXPECT_EQ(Prop(s.Grid, WSB_PROP_CYHSCROLL), 9);
  Pump();
  // A thinner bar leaves the cells more room.
  EXPECT_EQ(s.Grid->ClientWidth(), clientW + GetSystemMetrics(SM_CXVSCROLL) - 9);
  sb->SetScrollType(ssEncarta);
  EXPECT_EQ(Prop(s.Grid, WSB_PROP_VSTYLE), FSB_ENCARTA_MODE);
  // Back to normal: the system look and width.
  sb->SetScrollType(ssNormal);
  Pump();
  EXPECT_FALSE(FlatScrollBarsOn(s.Grid->Handle()));
  EXPECT_EQ(Prop(s.Grid, WSB_PROP_CXVSCROLL), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(s.Grid->ClientWidth(), clientW);
}

TEST(ScrollBarsTest, FlatSettingsBeforeTheWindowApplyWhenItIsMade) {
  TForm* f = new TForm(nullptr);
  f->SetBounds(10, 10, 400, 300);
  auto* g = new TRavUvuzovOvaz(f);
  g->SetParent(f);
  g->SetBounds(0, 0, 300, 200);
  g->SetRowCount(50);
  GridScrollBars(g)->SetScrollType(ssFlat);
  GridScrollBars(g)->SetScrollWidth(11);
  ShowAndActivate(f);
  EXPECT_TRUE(FlatScrollBarsOn(g->Handle()));
  EXPECT_EQ(Prop(g, WSB_PROP_CXVSCROLL), 11);
  TObject::Free(f);
}

TEST(ScrollBarsTest, TheVerticalHintNamesTheRowTheThumbReaches) {
  TShownGrid s(5, 100);
  // Ten normal rows in view below the fixed one.
  s.Grid->SetDefaultRowHeight(20);
  for (Integer h = 11 * 21 + 30; h > 100 && s.Grid->VisibleRowCount() != 10; --h) s.Grid->SetBounds(0, 0, 400, h);
  Pump();
  ASSERT_EQ(s.Grid->VisibleRowCount(), 10);
  TGridScrollBars* sb = GridScrollBars(s.Grid);
  sb->SetScrollHints(shVertical);
  Scroll(s.Grid, WM_VSCROLL, SB_THUMBTRACK, 127);
  EXPECT_EQ(sb->ScrollHintText(), u"Row : 90");
  Scroll(s.Grid, WM_VSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(sb->ScrollHintText(), u"");
  // The event may change the text; horizontal hints stay off with shVertical.
  sb->OnScrollHint = [](TObject*, Integer Index, String& Hint) { Hint = u"ردیف " + IntToStr(Index); };
  Scroll(s.Grid, WM_VSCROLL, SB_THUMBTRACK, 0);
  EXPECT_EQ(sb->ScrollHintText(), u"ردیف 1");
  Scroll(s.Grid, WM_VSCROLL, SB_ENDSCROLL);
  Scroll(s.Grid, WM_HSCROLL, SB_THUMBTRACK, 60);
  EXPECT_EQ(sb->ScrollHintText(), u"");
}

TEST(ScrollBarsTest, TheColumnHintAndScrollingWhileDragging) {
  TShownGrid s(40, 5);
  TGridScrollBars* sb = GridScrollBars(s.Grid);
  sb->SetScrollHints(shBoth);
  const Integer span = s.Grid->ColCount() - s.Grid->VisibleColCount() - 1;
  Scroll(s.Grid, WM_HSCROLL, SB_THUMBTRACK, 127);
  EXPECT_EQ(sb->ScrollHintText(), u"Col : " + IntToStr(span + 1));
  // Without ScrollSynch (and without thumb tracking) the view waits for the release.
  EXPECT_EQ(s.Grid->LeftCol(), 1);
  sb->SetScrollSynch(true);
  Scroll(s.Grid, WM_HSCROLL, SB_THUMBTRACK, 64);
  EXPECT_EQ(s.Grid->LeftCol(), MulDiv(64, span, 127) + 1);
  Scroll(s.Grid, WM_HSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(sb->ScrollHintText(), u"");
}

TEST(ScrollBarsTest, BarsKeptShownWhileEverythingFits) {
  TShownGrid s(3, 3);
  EXPECT_FALSE(BarShown(s.Grid, WS_VSCROLL));
  TGridScrollBars* sb = GridScrollBars(s.Grid);
  sb->SetScrollBarAlways(saVert);
  EXPECT_TRUE(BarShown(s.Grid, WS_VSCROLL));
  EXPECT_FALSE(BarShown(s.Grid, WS_HSCROLL));
  sb->SetScrollBarAlways(saBoth);
  EXPECT_TRUE(BarShown(s.Grid, WS_HSCROLL));
  // A bar the user switched off stays off.
  s.Grid->SetScrollBars(ssHorizontal);
  EXPECT_FALSE(BarShown(s.Grid, WS_VSCROLL));
  EXPECT_TRUE(BarShown(s.Grid, WS_HSCROLL));
  sb->SetScrollBarAlways(saNone);
  EXPECT_FALSE(BarShown(s.Grid, WS_HSCROLL));
}

TEST(ScrollBarsTest, ThinBarsScrollTheGridAndFollowIt) {
  TShownGrid s(5, 80);
  TGridScrollBars* sb = GridScrollBars(s.Grid);
  sb->SetScrollType(ssMetro);
  // The grid's own thin indicators, over its right and bottom edges.
  TScrollControl* v = sb->ThinBar(SB_VERT);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Parent(), s.Grid);
  EXPECT_EQ(v->Direction(), sdVertical);
  EXPECT_EQ(v->Width(), 6);
  EXPECT_EQ(v->Align(), alRight);
  EXPECT_TRUE(v->DoubleBuffered());
  EXPECT_TRUE(v->Visible());
  TScrollControl* h = sb->ThinBar(SB_HORZ);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Direction(), sdHorizontal);
  EXPECT_EQ(h->Height(), 6);
  EXPECT_EQ(h->Align(), alBottom);
  // The columns fit: no horizontal thumb shows.
  Integer pos = 0, size = 0;
  EXPECT_FALSE(h->ThumbGeometry(pos, size));
  ASSERT_TRUE(v->ThumbGeometry(pos, size));
  // A press below the thumb pages the grid down; the thumb follows the grid.
  const Integer visible = s.Grid->VisibleRowCount();
  SendMessage(v->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, v->Height() - 2));
  SendMessage(v->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, v->Height() - 2));
  EXPECT_EQ(s.Grid->TopRow(), 1 + visible);
  Integer after = 0;
  ASSERT_TRUE(v->ThumbGeometry(after, size));
  EXPECT_GT(after, pos);
  s.Grid->SetTopRow(1);
  ASSERT_TRUE(v->ThumbGeometry(after, size));
  EXPECT_EQ(after, pos);
  // The user's choice without a vertical bar hides the thin one too.
  s.Grid->SetScrollBars(ssNone);
  EXPECT_FALSE(v->Visible());
}

// Hidden rows are out of the grid, and out of the indicator's track with them: scrolled to the
// top, the thumb is at the top however many rows above are hidden.
TEST(ScrollBarsTest, TheThinThumbCountsTheShownRows) {
  TShownGrid s(5, 80);
  GridScrollBars(s.Grid)->SetScrollType(ssMetro);
  TScrollControl* v = GridScrollBars(s.Grid)->ThinBar(SB_VERT);
  Integer top = 0, size = 0;
  ASSERT_TRUE(v->ThumbGeometry(top, size));
  s.Grid->HideRows(1, 30);
  s.Grid->SetTopRow(1);
  Integer pos = 0;
  ASSERT_TRUE(v->ThumbGeometry(pos, size));
  EXPECT_EQ(pos, top);
}

// A right-to-left grid's columns start at its right edge: so does the horizontal thumb, and a
// press at the far left pages on towards the last columns.
TEST(ScrollBarsTest, ARightToLeftGridsThinThumbStartsAtItsRightEdge) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(40, 5, rtl);
    GridScrollBars(s.Grid)->SetScrollType(ssMetro);
    TScrollControl* h = GridScrollBars(s.Grid)->ThinBar(SB_HORZ);
    Integer pos = 0, size = 0;
    ASSERT_TRUE(h->ThumbGeometry(pos, size));
    const Integer fixed = s.Grid->ColWidths(0);
    if (rtl)
      EXPECT_EQ(pos + size, h->Width() - fixed);
    else
      EXPECT_EQ(pos, fixed);
    const Integer far = rtl ? 1 : h->Width() - 2;
    const Integer left = s.Grid->LeftCol(), visible = s.Grid->VisibleColCount();
    SendMessage(h->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(far, 2));
    SendMessage(h->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(far, 2));
    EXPECT_EQ(s.Grid->LeftCol(), left + visible);
  }
}

// A bar kept shown has nothing to scroll while its content fits and scrolls while it does not, as
// the row and column counts change; the other bar comes and goes with its content.
TEST(ScrollBarsTest, ABarKeptShownScrollsOnlyWhileItsContentDoesNotFit) {
  TShownGrid s(3, 3);
  TRavUvuzovOvaz* g = s.Grid;
  GridScrollBars(g)->SetScrollBarAlways(saVert);
  ASSERT_TRUE(BarShown(g, WS_VSCROLL));
  EXPECT_FALSE(BarScrolls(g, SB_VERT));
  g->SetRowCount(60);
  EXPECT_TRUE(BarShown(g, WS_VSCROLL));
  EXPECT_TRUE(BarScrolls(g, SB_VERT));
  g->SetRowCount(4);
  EXPECT_TRUE(BarShown(g, WS_VSCROLL));
  EXPECT_FALSE(BarScrolls(g, SB_VERT));
  // The horizontal bar is not kept: shown while the columns do not fit, hidden once they do.
  g->SetColCount(40);
  EXPECT_TRUE(BarShown(g, WS_HSCROLL));
  EXPECT_TRUE(BarScrolls(g, SB_HORZ));
  g->SetColCount(3);
  EXPECT_FALSE(BarShown(g, WS_HSCROLL));
  // Kept shown by saHorz, and the vertical one no longer.
  GridScrollBars(g)->SetScrollBarAlways(saHorz);
  EXPECT_TRUE(BarShown(g, WS_HSCROLL));
  EXPECT_FALSE(BarScrolls(g, SB_HORZ));
  EXPECT_FALSE(BarShown(g, WS_VSCROLL));
}

// Zooming resizes every row and column: proportional thumbs follow the new sizes at once.
TEST(ScrollBarsTest, ZoomUpdatesTheProportionalThumbs) {
  TShownGrid s(30, 200);
  TRavUvuzovOvaz* g = s.Grid;
  GridScrollBars(g)->SetScrollProportional(true);
  const SCROLLINFO before = ThumbOf(g, SB_VERT);
  g->Zoom(8);
  const SCROLLINFO zoomed = ThumbOf(g, SB_VERT), zoomedH = ThumbOf(g, SB_HORZ);
  // Taller rows: a smaller share of them is shown.
  EXPECT_LT(double(zoomed.nPage) / double(zoomed.nMax + 1), double(before.nPage) / double(before.nMax + 1));
  // The thumbs are the ones the new sizes give.
  GridScrollBars(g)->SetScrollProportional(true);
  const SCROLLINFO fresh = ThumbOf(g, SB_VERT), freshH = ThumbOf(g, SB_HORZ);
  EXPECT_EQ(zoomed.nMax, fresh.nMax);
  EXPECT_EQ(zoomed.nPage, fresh.nPage);
  EXPECT_EQ(zoomed.nPos, fresh.nPos);
  EXPECT_EQ(zoomedH.nMax, freshH.nMax);
  EXPECT_EQ(zoomedH.nPage, freshH.nPage);
  // Back to the old sizes, back to the old thumb.
  g->Zoom(-8);
  const SCROLLINFO back = ThumbOf(g, SB_VERT);
  EXPECT_EQ(back.nMax, before.nMax);
  EXPECT_EQ(back.nPage, before.nPage);
}

TEST(ScrollBarsTest, ProportionalThumbsOnFittingColumnsChangeNothing) {
  TShownGrid s(3, 80);
  SCROLLINFO before{}, after{};
  before.fMask = after.fMask = SIF_ALL;
  GetScrollInfo(s.Grid->Handle(), SB_HORZ, &before);
  GridScrollBars(s.Grid)->SetScrollProportional(true);
  GetScrollInfo(s.Grid->Handle(), SB_HORZ, &after);
  EXPECT_EQ(before.nMax, after.nMax);
  EXPECT_EQ(before.nPage, after.nPage);
  EXPECT_EQ(before.nPos, after.nPos);
}

TEST(ScrollBarsTest, ProportionalThumbOfTheRows) {
  TShownGrid s(3, 200);
  GridScrollBars(s.Grid)->SetScrollProportional(true);
  SCROLLINFO i{};
  i.fMask = SIF_ALL;
  GetScrollInfo(s.Grid->Handle(), SB_VERT, &i);
  // The page is the share of the rows shown: nPage / (nMax + 1) near Height / the rows' extent.
  const double shown = double(s.Grid->Height()) / double(199 * (s.Grid->DefaultRowHeight() + 1));
  EXPECT_NEAR(double(i.nPage) / double(i.nMax + 1), shown, 0.02);
  EXPECT_EQ(Integer(i.nPage), i.nMax - 126);
}

TEST(ScrollBarsTest, TheGridAsksForCharactersWhenNotEditing) {
  TShownGrid s(3, 3);
  TGridOptions o = s.Grid->Options();
  o.Exclude(goEditing);
  s.Grid->SetOptions(o);
  EXPECT_TRUE(SendMessage(s.Grid->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS);
  s.Grid->Navigation()->SetAutoGotoWhenSorted(true);
  o.Include(goEditing);
  s.Grid->SetOptions(o);
  EXPECT_TRUE(SendMessage(s.Grid->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS);
}

TEST(ScrollBarsTest, LineMessagesStillScroll) {
  TShownGrid s(5, 60);
  GridScrollBars(s.Grid)->SetScrollType(ssFlat);
  Scroll(s.Grid, WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(s.Grid->TopRow(), 2);
  Scroll(s.Grid, WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(s.Grid->TopRow(), 1);
}

// ---- The scroll bar of a cell

// The cell's scroll bar control stands where the cell paints its bar: at the cell's trailing
// edge, the left one when reading right to left.
TEST(ScrollBarsTest, TheCellScrollBarStandsAtTheCellsTrailingEdge) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(4, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetRowHeights(2, 60);
    g->AddScrollBar(1, 2, false);
    g->SetScrollProp(1, 2, TScrollProp{20, 100});
    MouseTo(g, CellCentre(g, 1, 2));
    TScrollBar* bar = g->CellScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Visible());
    const TRect cell = g->CellRect(1, 2);
    const Integer lw = g->GridLineWidth();
    if (rtl) EXPECT_EQ(bar->Left(), cell.Left + lw);
    else EXPECT_EQ(bar->Left() + bar->Width(), cell.Right - lw);
    EXPECT_EQ(bar->Top(), cell.Top + lw);
  }
}

TEST(ScrollBarsTest, TheCellScrollBarMovesTheCellsTextByLinesAndPages) {
  TShownGrid s(4, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetRowHeights(2, 60);
  g->AddScrollBar(1, 2, false);
  g->SetScrollProp(1, 2, TScrollProp{20, 100});
  g->SetScrollPosition(1, 2, 5);
  struct Fired {
    Integer Col, Row, Pos, Min, Max;
  };
  std::vector<Fired> fired;
  g->OnScrollCell = [&](TObject*, Integer c, Integer r, Integer p, Integer mn, Integer mx) {
    fired.push_back({c, r, p, mn, mx});
  };
  MouseTo(g, CellCentre(g, 1, 2));
  TScrollBar* bar = g->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(g->ScrollCell().X, 1);
  EXPECT_EQ(g->ScrollCell().Y, 2);
  // Over the cell's right edge, inside its lines.
  const TRect cell = g->CellRect(1, 2);
  const Integer lw = g->GridLineWidth();
  EXPECT_EQ(bar->Left() + bar->Width(), cell.Right - lw);
  EXPECT_EQ(bar->Top(), cell.Top + lw);
  EXPECT_EQ(bar->Height(), cell.Height() - 2 * lw);
  EXPECT_EQ(bar->Position(), 5);
  const Integer top = g->TopRow();
  // Lines move by 10 and pages by 100, kept between 0 and the range less the page (80).
  struct Case {
    Integer From;
    Word Code;
    Integer To;
  };
  const std::vector<Case> cases = {{5, SB_LINEUP, 0},    {5, SB_LINEDOWN, 15}, {75, SB_LINEDOWN, 80},
                                   {80, SB_LINEDOWN, 80}, {5, SB_PAGEDOWN, 80}, {50, SB_PAGEUP, 0},
                                   {30, SB_TOP, 0},       {30, SB_BOTTOM, 80}};
  for (const Case& c : cases) {
    g->SetScrollPosition(1, 2, c.From);
    fired.clear();
    SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(c.Code, 0), LPARAM(bar->Handle()));
    EXPECT_EQ(g->GetScrollPosition(1, 2), c.To) << c.From << " " << c.Code;
    EXPECT_EQ(bar->Position(), c.To) << c.From << " " << c.Code;
    // The event tells of a move, not of a press that moved nothing.
    if (c.From == c.To) {
      EXPECT_TRUE(fired.empty()) << c.From << " " << c.Code;
    } else {
      ASSERT_EQ(fired.size(), 1u) << c.From << " " << c.Code;
      EXPECT_EQ(fired[0].Col, 1);
      EXPECT_EQ(fired[0].Row, 2);
      EXPECT_EQ(fired[0].Pos, c.To);
      EXPECT_EQ(fired[0].Min, 0);
      EXPECT_EQ(fired[0].Max, 100);
    }
  }
  // The cell's bar moves the cell's text, not the grid.
  EXPECT_EQ(g->TopRow(), top);
  // Another cell has no bar: the control hides.
  MouseTo(g, CellCentre(g, 2, 2));
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(g->ScrollCell().X, -1);
  // Nor does a cell whose text fits its page.
  g->SetScrollProp(1, 2, TScrollProp{100, 100});
  MouseTo(g, CellCentre(g, 1, 2));
  EXPECT_FALSE(bar->Visible());
}

TEST(ScrollBarsTest, FlatThumbPositionsReachTheSameColumnsAsNormalOnes) {
  // The bars keep their thumbs over the whole 0..127 whatever the page (the page is added to the
  // range), flat or not: a thumb position needs no rescaling for the flat look.
  struct Case {
    Integer Pos;
  };
  for (const Case& c : std::vector<Case>{{0}, {32}, {64}, {100}, {127}}) {
    Integer reached[2] = {0, 0};
    for (int flat = 0; flat < 2; ++flat) {
      TShownGrid s(40, 5);
      if (flat) GridScrollBars(s.Grid)->SetScrollType(ssFlat);
      Scroll(s.Grid, WM_HSCROLL, SB_THUMBPOSITION, c.Pos);
      reached[flat] = s.Grid->LeftCol();
    }
    EXPECT_EQ(reached[0], reached[1]) << c.Pos;
  }
  SCROLLINFO i{};
  i.fMask = SIF_ALL;
  TShownGrid s(40, 5);
  GridScrollBars(s.Grid)->SetScrollType(ssFlat);
  GetScrollInfo(s.Grid->Handle(), SB_HORZ, &i);
  EXPECT_EQ(i.nMax - Integer(i.nPage) + 1, 127);
}

TEST(ScrollBarsTest, BulkChangesSetTheBarsWhenTheyEnd) {
  TShownGrid s(3, 3);
  EXPECT_FALSE(BarShown(s.Grid, WS_VSCROLL));
  // Rows added while updates are held: the bar is there once they are let go.
  s.Grid->BeginUpdate();
  s.Grid->SetRowCount(300);
  for (Integer r = 1; r < 300; ++r) s.Grid->SetCells(1, r, r % 3 ? u"x" : u"y");
  s.Grid->EndUpdate();
  EXPECT_TRUE(BarShown(s.Grid, WS_VSCROLL));
  // A filter that leaves a few rows takes the bar away, removing it brings the bar back.
  TFilterData* f = s.Grid->Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"z");
  s.Grid->ApplyFilter();
  EXPECT_EQ(s.Grid->RowCount(), 1);
  EXPECT_FALSE(BarShown(s.Grid, WS_VSCROLL));
  s.Grid->RemoveAllFilters();
  EXPECT_EQ(s.Grid->RowCount(), 300);
  EXPECT_TRUE(BarShown(s.Grid, WS_VSCROLL));
}
