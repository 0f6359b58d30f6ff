// The pointer over a shown grid, driven through the window system's input (moves, presses and
// the cursor message that comes with them), in both reading orders: the cursor each press mode
// and place shows, sizing fixed columns and rows by their borders with the events in order and
// their refusals, the sizing permission of normal rows, Ctrl with the wheel, and proportional
// columns that follow the grid's width.
#include <algorithm>
#include <cmath>

#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A pointer that comes to P, as the window system brings it: the hit test, the cursor message,
// then the move. The cursor shown must already be the one for what the move found. Returns it.
HCURSOR PointAt(TRavUvuzovOvaz* G, TPoint P) {
  TestInput::MoveMouseTo(G, P);
  return GetCursor();
}

void Input(DWORD Flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = Flags;
  SendInput(1, &in);
  Pump(1);
}

// A left press at P, moves through Path and the release at the last point, as the user drags.
void Drag(TRavUvuzovOvaz* G, TPoint P, std::initializer_list<TPoint> Path) {
  PointAt(G, P);
  Input(MOUSEEVENTF_LEFTDOWN);
  TPoint last = P;
  for (TPoint q : Path) {
    TestInput::MoveMouseTo(G, q);
    last = q;
  }
  (void)last;
  Input(MOUSEEVENTF_LEFTUP);
}

HCURSOR Screened(TCursor C) { return Screen->Cursors(C); }

class CursorsAndSizingTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(5, 8, GetParam());
    G = S->Grid;
    for (Integer r = 0; r < G->RowCount(); ++r)
      for (Integer c = 0; c < G->ColCount(); ++c) G->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
  }
  void TearDown() override {
    // The pointer leaves the grid for the next test.
    SendMessage(G->Handle(), CM_MOUSELEAVE, 0, 0);
    S.reset();
  }
  // A point at From pixels from a cell's leading edge (right under right-to-left) and Top from
  // its top.
  TPoint At(Integer ACol, Integer ARow, Integer From, Integer Top) { return CellPoint(G, ACol, ARow, From, Top); }
  // The point on the trailing border of fixed column 0 (the first pixel after it), in row
  // ARow; the top border of row 1 (the first pixel under fixed row 0), in column ACol.
  TPoint FixedColBorder(Integer ARow) { return At(1, ARow, 0, 6); }
  TPoint FixedRowBorder(Integer ACol) { return At(ACol, 1, 12, 0); }
  // A point Dx pixels further along the reading direction.
  TPoint Along(TPoint P, Integer Dx) { return TPoint(P.X + (GetParam() ? -Dx : Dx), P.Y); }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
  std::vector<String> Log;
};

}  // namespace

// ---- Cursors

TEST_P(CursorsAndSizingTest, EachPressModeAndPlaceShowsItsCursor) {
  G->MouseActions()->SetRowSelect(true);
  G->MouseActions()->SetColSelect(true);
  G->MouseActions()->SetAllSelect(true);
  G->SetSelectionRectangle(true);
  G->SetSelectionResizer(true);
  G->SetSelection(TGridRect{2, 2, 3, 3});
  const TRect handle = G->CellRect(3, 3);
  const TPoint inHandle(GetParam() ? handle.Left + 2 : handle.Right - 3, handle.Bottom - 3);
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  const HCURSOR rowArrow = LoadCursor(HInstance, GridRowSelectCursor);
  struct TCase {
    const char* Place;
    TPoint At;
    TMouseSelectMode Mode;
    HCURSOR Shown;
  } cases[] = {
      {"row header", CellCentre(G, 0, 4), msRow, GetParam() ? MirroredCursor(rowArrow) : rowArrow},
      {"column header", CellCentre(G, 2, 0), msColumn, LoadCursor(HInstance, GridColSelectCursor)},
      {"corner", CellCentre(G, 0, 0), msAll, LoadCursor(HInstance, GridAllSelectCursor)},
      {"selection's resize handle", inHandle, msResize, LoadCursor(HInstance, GridAllSelectCursor)},
      {"normal cell", CellCentre(G, 2, 5), msNormal, arrow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Place);
    const HCURSOR shown = PointAt(G, c.At);
    EXPECT_EQ(G->MouseSelectMode(), c.Mode);
    ASSERT_NE(c.Shown, nullptr);
    EXPECT_EQ(shown, c.Shown);
  }
  // The row arrow points into the row: rightwards from the left, leftwards from the right.
  EXPECT_EQ(G->GridCursor(GridRowSelectCursor), GetParam() ? MirroredCursor(rowArrow) : rowArrow);
  EXPECT_NE(MirroredCursor(rowArrow), rowArrow);
  // Sizing a normal column: the split cursor, not the column arrow.
  G->SetOptions(With(G->Options(), {goColSizing}));
  EXPECT_EQ(PointAt(G, At(2, 0, G->ColWidths(2) - 1, 6)), Screened(crHSplit));
  EXPECT_EQ(G->MouseSelectMode(), msNormal);
  // The cell selector's cross everywhere.
  G->SetCellSelectorMode(true);
  EXPECT_EQ(PointAt(G, CellCentre(G, 3, 5)), LoadCursor(HInstance, GridCellSelectorCursor));
  const TGridRect before = G->Selection();
  LeftClick(G, CellCentre(G, 3, 5));
  EXPECT_EQ(G->Selection(), before) << "a press with the cell selector selects nothing";
  G->SetCellSelectorMode(false);
  // A cursor the user gives the grid ends the press mode it was in.
  PointAt(G, CellCentre(G, 0, 4));
  EXPECT_EQ(G->MouseSelectMode(), msRow);
  G->SetCursor(crCross);
  EXPECT_EQ(G->MouseSelectMode(), msNormal);
  EXPECT_EQ(PointAt(G, CellCentre(G, 2, 5)), Screened(crCross));
}

TEST_P(CursorsAndSizingTest, FixedBordersShowTheSplitCursorsWhenTheyCanBeSized) {
  struct TCase {
    const char* Place;
    bool SizeCol, SizeRow;
    TPoint At;
    TCursor Shown;  // crDefault: the arrow
  } cases[] = {
      {"fixed column border, normal row", true, false, FixedColBorder(4), crHSplit},
      {"fixed column border, switched off", false, false, FixedColBorder(4), crDefault},
      {"fixed row border, normal column", false, true, FixedRowBorder(2), crVSplit},
      {"fixed row border, switched off", false, false, FixedRowBorder(2), crDefault},
      {"inside the fixed column", true, true, At(0, 4, 10, 6), crDefault},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Place);
    G->MouseActions()->SetSizeFixedCol(c.SizeCol);
    G->MouseActions()->SetSizeFixedRow(c.SizeRow);
    PointAt(G, CellCentre(G, 3, 5));
    const HCURSOR shown = PointAt(G, c.At);
    EXPECT_EQ(shown, c.Shown == crDefault ? LoadCursor(0, IDC_ARROW) : Screened(c.Shown));
  }
}

TEST_P(CursorsAndSizingTest, TheProgramChoosesACellsCursor) {
  std::vector<String> asked;
  G->OnGetCellCursor = [&](TObject* Sender, Integer c, Integer r, Integer x, Integer y, TCursor& cur) {
    EXPECT_EQ(Sender, G);
    asked.push_back(IntToStr(c) + u"," + IntToStr(r));
    const TGridCoord at = G->MouseCoord(x, y);
    EXPECT_EQ(at.X, c);
    EXPECT_EQ(at.Y, r);
    EXPECT_EQ(cur, crDefault) << "starts from the grid's own cursor";
    if (c == 3 && r == 4) cur = crHandPoint;
  };
  EXPECT_EQ(PointAt(G, CellCentre(G, 3, 4)), Screened(crHandPoint));
  EXPECT_EQ(PointAt(G, CellCentre(G, 2, 4)), Screened(crDefault));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), u"2,4");
  // A press mode's cursor is the grid's: the event is not asked there (once the move has set
  // the mode; the cursor message of the move itself comes before it).
  G->MouseActions()->SetRowSelect(true);
  PointAt(G, CellCentre(G, 0, 4));
  asked.clear();
  SendMessage(G->Handle(), WM_SETCURSOR, WPARAM(G->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(GetCursor(), G->GridCursor(GridRowSelectCursor));
}

TEST_P(CursorsAndSizingTest, LinksShowTheLinkCursorAndTheGridsComesBack) {
  G->SetURLShow(true);
  G->SetCells(2, 3, u"https://example.org");
  EXPECT_EQ(PointAt(G, At(2, 3, 6, 6)), Screened(crHandPoint));
  EXPECT_EQ(G->Cursor(), crHandPoint);
  EXPECT_EQ(PointAt(G, CellCentre(G, 3, 5)), LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(G->Cursor(), crDefault);
}

TEST_P(CursorsAndSizingTest, MiddleButtonPanningShowsItsDirection) {
  G->SetRowCount(60);
  const TPoint origin = CellCentre(G, 2, 4);
  SendMessage(G->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  ASSERT_TRUE(G->Panning());
  EXPECT_EQ(GetCursor(), LoadCursor(HInstance, GridPanCursor));
  struct TCase {
    Integer Dx, Dy;
    uintptr_t Cursor;
  } cases[] = {{0, 40, GridPanDownCursor}, {0, -40, GridPanUpCursor}, {0, 0, GridPanCursor}};
  for (const TCase& c : cases) {
    const TPoint s = G->ClientToScreen(TPoint(origin.X + c.Dx, origin.Y + c.Dy));
    SetCursorPos(s.X, s.Y);
    SendMessage(G->Handle(), WM_TIMER, 999, 0);
    EXPECT_EQ(GetCursor(), LoadCursor(HInstance, c.Cursor)) << c.Dy;
  }
  // Any key ends it; the cursor is the grid's again.
  SendMessage(G->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(G->Panning());
}

// Panning shows its origin's marker over the cells (the dot at the origin, arrows of the
// directions it may move) and switches the hints off; its end takes both away again.
TEST_P(CursorsAndSizingTest, MiddleButtonPanningMarksItsOriginAndSilencesHints) {
  G->SetRowCount(60);
  const TPoint origin = CellCentre(G, 2, 4);
  // The picture holds the whole window: the client area starts after the border and, right to
  // left, after the scroll bar.
  TRect wr;
  GetWindowRect(G->Handle(), &wr);
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint off(client.X - wr.Left, client.Y - wr.Top);
  auto dark = [&](TBitmap* B, Integer Dx, Integer Dy) {
    return GetRValue(ColorToRGB(B->Canvas()->Pixels(off.X + origin.X + Dx, off.Y + origin.Y + Dy))) < 60;
  };
  auto plain = ControlPicture(G);
  ASSERT_FALSE(dark(plain.get(), 0, 0) && dark(plain.get(), 0, -9) && dark(plain.get(), 0, 9));
  ASSERT_TRUE(Application->ShowHint());
  SendMessage(G->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  ASSERT_TRUE(G->Panning());
  EXPECT_FALSE(Application->ShowHint());
  auto marked = ControlPicture(G);
  EXPECT_TRUE(dark(marked.get(), 0, 0));   // the dot
  EXPECT_TRUE(dark(marked.get(), 0, -9));  // the arrow up
  EXPECT_TRUE(dark(marked.get(), 0, 9));   // the arrow down
  EXPECT_FALSE(dark(marked.get(), -9, 0)); // vertical panning only: no arrow across
  SendMessage(G->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(G->Panning());
  EXPECT_TRUE(Application->ShowHint());
  auto after = ControlPicture(G);
  EXPECT_FALSE(dark(after.get(), 0, -9) && dark(after.get(), 0, 9));
}

// A panning tick first brings a current cell that stands in a fixed right column back into the
// normal columns, also when panning scrolls the view.
TEST_P(CursorsAndSizingTest, PanningKeepsTheCurrentCellInTheNormalArea) {
  G->SetRowCount(60);
  G->SetFixedRightCols(1);
  G->MouseActions()->SetWheelAction(waScroll);
  G->FocusCell(G->ColCount() - 1, 3);
  ASSERT_EQ(G->Col(), G->ColCount() - 1);
  const TPoint origin = CellCentre(G, 2, 4);
  const TPoint s = G->ClientToScreen(origin);
  SetCursorPos(s.X, s.Y);
  SendMessage(G->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  ASSERT_TRUE(G->Panning());
  SendMessage(G->Handle(), WM_TIMER, 999, 0);
  EXPECT_EQ(G->Col(), G->ColCount() - 2);
  EXPECT_EQ(G->Row(), 3);
  SendMessage(G->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
}

// ---- Sizing fixed columns and rows

TEST_P(CursorsAndSizingTest, AFixedColumnIsSizedByItsBorderAlongAnyRow) {
  G->MouseActions()->SetSizeFixedCol(true);
  G->SetHintShowSizing(true);
  G->OnColumnSizing = [&](TObject*, Integer c, Integer v) { Log.push_back(u"Sizing " + IntToStr(c) + u"@" + IntToStr(v)); };
  G->OnEndColumnSize = [&](TObject*, Integer c) { Log.push_back(u"End " + IntToStr(c) + u"=" + IntToStr(G->ColWidths(c))); };
  G->OnUpdateColumnSize = [&](TObject*, Integer c, Integer& w) { Log.push_back(u"Update " + IntToStr(c) + u"=" + IntToStr(w)); };
  G->OnClickCell = [&](TObject*, Integer r, Integer c) { Log.push_back(u"Click " + IntToStr(r) + u"," + IntToStr(c)); };
  const Integer before = G->ColWidths(0);
  const TPoint border = FixedColBorder(4);
  const TPoint to = Along(border, 30);
  PointAt(G, border);
  ASSERT_TRUE(G->SizeFixedArmed());
  Input(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(G->SizingFixed());
  EXPECT_EQ(G->SizingFixedCol(), 0);
  TestInput::MoveMouseTo(G, to);
  EXPECT_EQ(G->SizeFixedX(), to.X) << "the sizing line follows the pointer";
  EXPECT_TRUE(G->SizingHintShowing());
  EXPECT_EQ(G->SizingHintText(), u"cw=<b>" + IntToStr(to.X) + u"</b>");
  EXPECT_EQ(G->ColWidths(0), before) << "the width changes at the release";
  Input(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(G->ColWidths(0), before + 30);
  EXPECT_FALSE(G->SizingFixed());
  EXPECT_FALSE(G->SizingHintShowing());
  const std::vector<String> expected{u"Sizing 0@" + IntToStr(to.X), u"End 0=" + IntToStr(before + 30),
                                     u"Update 0=" + IntToStr(before + 30)};
  EXPECT_EQ(Log, expected);
  // The width the update event gives is the one kept.
  Log.clear();
  G->OnUpdateColumnSize = [](TObject*, Integer, Integer& w) { w = 40; };
  Drag(G, FixedColBorder(5), {Along(FixedColBorder(5), -20)});
  EXPECT_EQ(G->ColWidths(0), 40);
}

TEST_P(CursorsAndSizingTest, AFixedRowIsSizedByItsBorderAlongAnyColumn) {
  G->MouseActions()->SetSizeFixedRow(true);
  G->OnRowSizing = [&](TObject*, Integer r, Integer v) { Log.push_back(u"Sizing " + IntToStr(r) + u"@" + IntToStr(v)); };
  G->OnEndRowSize = [&](TObject*, Integer r) { Log.push_back(u"End " + IntToStr(r) + u"=" + IntToStr(G->RowHeights(r))); };
  const Integer before = G->RowHeights(0);
  const TPoint border = FixedRowBorder(3);
  const TPoint to(border.X, border.Y + 15);
  Drag(G, border, {to});
  EXPECT_EQ(G->RowHeights(0), before + 15);
  ASSERT_GE(Log.size(), 2u);
  EXPECT_EQ(Log.front(), u"Sizing 0@" + IntToStr(to.Y));
  EXPECT_EQ(Log.back(), u"End 0=" + IntToStr(before + 15));
  // Not armed: a press there is an ordinary press on the header.
  G->MouseActions()->SetSizeFixedRow(false);
  Drag(G, FixedRowBorder(3), {At(3, 2, 12, 5)});
  EXPECT_EQ(G->RowHeights(0), before + 15);
}

TEST_P(CursorsAndSizingTest, SizingAskedOfTheProgramIsRefusedOrAllowed) {
  G->SetOptions(With(G->Options(), {goRowSizing, goColSizing}));
  G->MouseActions()->SetSizeFixedCol(true);
  std::vector<String> asked;
  bool allowRows = false, allowCols = false;
  G->OnRowSize = [&](TObject* Sender, Integer r, bool& a) {
    EXPECT_EQ(Sender, G);
    asked.push_back(u"Row " + IntToStr(r));
    a = allowRows;
  };
  G->OnColumnSize = [&](TObject*, Integer c, bool& a) {
    asked.push_back(u"Col " + IntToStr(c));
    a = allowCols;
  };
  // Row 3's bottom border in the row header.
  const Integer h = G->RowHeights(3);
  const TPoint rowBorder = At(0, 3, 20, h - 1);
  Drag(G, rowBorder, {TPoint(rowBorder.X, rowBorder.Y + 12)});
  EXPECT_EQ(G->RowHeights(3), h) << "refused";
  ASSERT_FALSE(asked.empty());
  EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const String& a) { return a == u"Row 3"; }));
  allowRows = true;
  Drag(G, rowBorder, {TPoint(rowBorder.X, rowBorder.Y + 12)});
  EXPECT_EQ(G->RowHeights(3), h + 12) << "allowed";
  // The fixed column's border in the header row: the refusal disarms its sizing.
  asked.clear();
  const Integer w = G->ColWidths(0);
  Drag(G, FixedColBorder(0), {Along(FixedColBorder(0), 25)});
  EXPECT_EQ(G->ColWidths(0), w);
  EXPECT_NE(std::find(asked.begin(), asked.end(), u"Col 0"), asked.end());
  allowCols = true;
  Drag(G, FixedColBorder(0), {Along(FixedColBorder(0), 25)});
  EXPECT_EQ(G->ColWidths(0), w + 25);
}

TEST_P(CursorsAndSizingTest, AFixedCellPressedAsAButtonIsSunkenUntilTheRelease) {
  G->SetFixedAsButtons(true);
  std::vector<String> clicks;
  G->OnButtonClick = [&](TObject*, Integer c, Integer r) { clicks.push_back(IntToStr(c) + u"," + IntToStr(r)); };
  PointAt(G, CellCentre(G, 2, 0));
  Input(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(G->FixedCellPushed());
  EXPECT_EQ(G->PushedFixedCell(), (TGridCoord{2, 0}));
  Input(MOUSEEVENTF_LEFTUP);
  EXPECT_FALSE(G->FixedCellPushed());
  EXPECT_EQ(clicks, std::vector<String>{u"2,0"});
  // Off: a header press pushes nothing.
  G->SetFixedAsButtons(false);
  PointAt(G, CellCentre(G, 3, 0));
  Input(MOUSEEVENTF_LEFTDOWN);
  EXPECT_FALSE(G->FixedCellPushed());
  Input(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_P(CursorsAndSizingTest, TheListViewLooksHotHeaderFollowsThePointer) {
  G->SetLook(glListView);
  PointAt(G, CellCentre(G, 2, 0));
  EXPECT_EQ(G->HotFixedCell(), (TGridCoord{2, 0}));
  EXPECT_FALSE(G->HotFixedCellPressed());
  Input(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(G->HotFixedCellPressed());
  Input(MOUSEEVENTF_LEFTUP);
  EXPECT_FALSE(G->HotFixedCellPressed());
  PointAt(G, CellCentre(G, 3, 4));
  EXPECT_EQ(G->HotFixedCell(), (TGridCoord{3, 4}));
  SendMessage(G->Handle(), CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(G->HotFixedCell(), (TGridCoord{-1, -1}));
}

// ---- The wheel with Ctrl, proportional columns

TEST_P(CursorsAndSizingTest, CtrlWithTheWheelZoomsByTheWheelsLines) {
  const Integer lines = std::max(Mouse->WheelScrollLines(), 1);
  const Integer w = G->ColWidths(2), h = G->RowHeights(3);
  auto wheel = [&](Integer Delta, WPARAM Keys) {
    const TPoint s = G->ClientToScreen(CellCentre(G, 2, 3));
    SendMessage(G->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(Keys, Delta), MAKELPARAM(s.X, s.Y));
  };
  // Without IntelliZoom Ctrl changes nothing: the wheel moves the current row.
  G->SetRow(2);
  wheel(-120, MK_CONTROL);
  EXPECT_EQ(G->ZoomFactor(), 0);
  EXPECT_EQ(G->ColWidths(2), w);
  G->SetIntelliZoom(true);
  const Integer row = G->Row();
  struct TStep {
    Integer Delta;
    Integer Factor;  // in wheel lines
  } steps[] = {{-120, 1}, {-120, 2}, {120, 1}, {120, 0}, {120, -1}};
  for (const TStep& s : steps) {
    wheel(s.Delta, MK_CONTROL);
    EXPECT_EQ(G->ZoomFactor(), s.Factor * lines) << s.Delta;
    EXPECT_EQ(G->ColWidths(2), w + s.Factor * lines);
    EXPECT_EQ(G->RowHeights(3), h + s.Factor * lines);
  }
  EXPECT_EQ(G->Row(), row) << "zooming moves nothing";
  // The factor stays within -10 .. 10: a step past it is not taken.
  for (Integer i = 0; i < 12; ++i) wheel(120, MK_CONTROL);
  EXPECT_GE(G->ZoomFactor(), -10);
  EXPECT_EQ(G->ZoomFactor() % lines, 0);
  // Without Ctrl the wheel scrolls as before.
  const Integer factor = G->ZoomFactor();
  wheel(-120, 0);
  EXPECT_EQ(G->ZoomFactor(), factor);
  EXPECT_NE(G->Row(), row);
}

TEST_P(CursorsAndSizingTest, ProportionalColumnsKeepTheirSharesOverSeveralResizes) {
  const Integer widths[] = {40, 60, 70, 90, 110};
  for (Integer c = 0; c < 5; ++c) G->SetColWidths(c, widths[c]);
  G->SetWidth(400);
  Pump(1);
  G->InitOrigColSizes();
  EXPECT_EQ(G->OrigGridWidth(), 400);
  G->ColumnSize()->SetSynchWithGrid(true);
  struct TStep {
    Integer GridWidth;
    bool NormalOnly;
  } steps[] = {{600, false}, {500, false}, {300, true}, {400, false}};
  for (const TStep& s : steps) {
    G->ColumnSize()->SetSynchNormalCellsOnly(s.NormalOnly);
    const Integer fixedBefore = G->ColWidths(0);
    G->SetWidth(s.GridWidth);
    Pump(1);
    for (Integer c = 0; c < 5; ++c) {
      SCOPED_TRACE(s.GridWidth);
      if (s.NormalOnly && c == 0)
        EXPECT_EQ(G->ColWidths(0), fixedBefore) << "the fixed column keeps its width";
      else
        EXPECT_EQ(G->ColWidths(c), Integer(std::nearbyint(widths[c] * s.GridWidth / 400.0))) << c;
    }
  }
  // Back at the recorded width: the recorded widths exactly (no drift).
  for (Integer c = 0; c < 5; ++c) EXPECT_EQ(G->ColWidths(c), widths[c]);
  // A column added later keeps its own width.
  G->SetColCount(6);
  G->SetColWidths(5, 33);
  G->SetWidth(800);
  Pump(1);
  EXPECT_EQ(G->ColWidths(5), 33);
  EXPECT_EQ(G->ColWidths(1), 120);
  // Off: widths stay.
  G->ColumnSize()->SetSynchWithGrid(false);
  G->SetWidth(400);
  Pump(1);
  EXPECT_EQ(G->ColWidths(1), 120);
}

// Over a node's glyph in the row headers a press opens or closes the node: the pointer shows no
// row arrow there, and the press selects no row; the other row headers still select rows.
TEST_P(CursorsAndSizingTest, ANodeGlyphInTheRowHeadersIsNoRowSelection) {
  G->MouseActions()->SetRowSelect(true);
  G->AddNode(3, 2);
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  // The glyph of a first-level node lies within the first 16 pixels from the leading edge.
  struct TCase {
    const char* Place;
    TPoint At;
    TMouseSelectMode Mode;
  } cases[] = {
      {"node glyph", At(0, 3, 10, 10), msNormal},
      {"plain row", At(0, 5, 10, 10), msRow},
      {"node row beside its glyph", At(0, 3, 40, 10), msRow},
      {"node glyph again", At(0, 3, 10, 10), msNormal},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Place);
    const HCURSOR shown = PointAt(G, c.At);
    EXPECT_EQ(G->MouseSelectMode(), c.Mode);
    EXPECT_EQ(shown, c.Mode == msNormal ? arrow : G->GridCursor(GridRowSelectCursor));
  }
  const TGridRect before = G->Selection();
  LeftClick(G, At(0, 3, 10, 10));
  EXPECT_TRUE(G->GetNodeState(3));
  EXPECT_EQ(G->Selection(), before);
}

INSTANTIATE_TEST_SUITE_P(ReadingOrders, CursorsAndSizingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "RightToLeft" : "LeftToRight"; });
