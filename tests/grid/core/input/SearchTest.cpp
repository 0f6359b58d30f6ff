// Searching the grid: the order Find visits cells in, its comparisons, Replace and the prefix
// search; the search bar driven by keys (typing, Return, Ctrl+Return, the accelerators, Ctrl+F,
// Escape-free closing) and the keys that keep the last row clear of the bar.
#include <vector>

#include "drawing/GridText.h"
#include "grid/core/input/SearchControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Params({}) gives the empty set, which the cases below use as the default search: column by
// column, forward, ignoring letter case and matching any part of a cell.
TFindParameters Params(std::initializer_list<TFindParameter> p) {
  TFindParameters s;
  for (TFindParameter x : p) s.Include(x);
  return s;
}

// A 3 x 3 grid (one fixed row and column) whose normal cells all hold "x".
std::unique_ptr<TRavUvuzovOvaz, void (*)(TRavUvuzovOvaz*)> SmallGrid() {
  // The grid has no owner, so the returned pointer is the only thing that frees it.
  auto* g = new TRavUvuzovOvaz(nullptr);
  g->SetColCount(3);
  g->SetRowCount(3);
  for (Integer c = 1; c < 3; ++c)
    for (Integer r = 1; r < 3; ++r) g->SetCells(c, r, u"x");
  // The lambda captures nothing, so it converts to the plain function pointer named in the return
  // type. The grid is therefore released through TObject::Free when the pointer goes out of scope.
  return {g, [](TRavUvuzovOvaz* p) { TObject::Free(p); }};
}

// Collects the hits of one whole walk. FindFirst starts it and FindNext, which takes no arguments,
// goes on with the same text and parameters until a point with a negative X reports a miss. The
// limit of 20 is above the nine cells of a 3 x 3 grid, so a walk that wrapped around would fail a
// test instead of hanging it.
std::vector<TPoint> AllHits(TRavUvuzovOvaz* G, const String& S, TFindParameters P) {
  std::vector<TPoint> out;
  for (TPoint p = G->FindFirst(S, P); p.X >= 0 && out.size() < 20; p = G->FindNext()) out.push_back(p);
  return out;
}

}  // namespace

TEST(GridFind, VisitingOrder) {
  struct TCase {
    const char* Name;
    TFindParameters P;
    std::vector<TPoint> Want;
  };
  // Points are (column, row). Column by column, (1,2) comes before (2,1); row by row it is the
  // other way round. Backward is the exact reverse of the default order. SmallGrid puts no text in
  // the fixed cells, so IncludeFixed adds no hit and expects the same list as RowByRow.
  const std::vector<TCase> cases = {
      {"ColumnByColumn", Params({}), {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"RowByRow", Params({fnDirectionLeftRight}), {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"Backward", Params({fnBackward}), {{2, 2}, {2, 1}, {1, 2}, {1, 1}}},
      {"IncludeFixed", Params({fnIncludeFixed, fnDirectionLeftRight}), {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = SmallGrid();
    std::vector<TPoint> got = AllHits(g.get(), u"x", c.P);
    // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.Want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].X, c.Want[i].X) << i;
      EXPECT_EQ(got[i].Y, c.Want[i].Y) << i;
    }
    // The walk ended on a miss after the last hit (no wrap-around to the first).
    g->FindFirst(u"x", c.P);
    // FindFirst has already taken the first hit, so the count starts at 1: with four hits, three
    // calls reach the last one and the next call must miss.
    for (size_t i = 1; i < c.Want.size(); ++i) g->FindNext();
    EXPECT_EQ(g->FindNext().X, -1);
  }
}

// FindWide compares the cells' wide texts: an escaped wide text is found by its characters,
// letter case as the parameters say, while Find sees only the escape.
TEST(GridFind, FindWideComparesTheWideTexts) {
  // After the two writes (2,1) and (1,2) hold escaped texts, while (1,1) and (2,2) still hold the
  // plain "x" that the last case looks for.
  auto g = SmallGrid();
  String salam, hello;
  EscapeWideText(u"\u0633\u0644\u0627\u0645", salam);
  EscapeWideText(u"Hello", hello);
  g->SetCells(2, 1, salam);
  g->SetCells(1, 2, hello);
  struct TCase {
    const char* Name;
    String Text;
    TFindParameters P;
    TPoint Wide, Plain;
  };
  // A point of (-1,-1) means a miss. Wide is what FindWide must return and Plain what Find must
  // return for the same text, so the first four cases show Find missing texts that exist only in
  // escaped form.
  const std::vector<TCase> cases = {
      {"Persian", u"\u0644\u0627", Params({}), {2, 1}, {-1, -1}},
      {"OtherCase", u"HELLO", Params({}), {1, 2}, {-1, -1}},
      {"MatchCase", u"HELLO", Params({fnMatchCase}), {-1, -1}, {-1, -1}},
      {"MatchFull", u"hello", Params({fnMatchFull}), {1, 2}, {-1, -1}},
      {"PlainTextStillFound", u"x", Params({}), {1, 1}, {1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starting from (-1,-1) covers the grid from its first normal cell: the "x" case expects (1,1)
    // itself, not the cell after it.
    const TPoint wide = g->FindWide(TPoint(-1, -1), c.Text, c.P);
    EXPECT_EQ(wide.X, c.Wide.X);
    EXPECT_EQ(wide.Y, c.Wide.Y);
    const TPoint plain = g->Find(TPoint(-1, -1), c.Text, c.P);
    EXPECT_EQ(plain.X, c.Plain.X);
    EXPECT_EQ(plain.Y, c.Plain.Y);
  }
}

TEST(GridFind, Comparisons) {
  struct TCase {
    const char* Name;
    String Cell, Search;
    TFindParameters P;
    bool Found;
  };
  // The tag cases share one cell, "<b>ab</b>cd". Without its tags it reads "abcd" and matches;
  // with them "</b>" stands between "ab" and "cd", so the same search misses.
  const std::vector<TCase> cases = {
      {"ContainsIgnoringCase", u"Invoice total", u"TOTAL", Params({}), true},
      {"MatchCaseRefuses", u"Invoice total", u"TOTAL", Params({fnMatchCase}), false},
      {"MatchFullIgnoringCase", u"abc", u"ABC", Params({fnMatchFull}), true},
      {"MatchFullRefusesPart", u"abcd", u"ABC", Params({fnMatchFull}), false},
      {"MatchStart", u"abc", u"bc", Params({fnMatchStart}), false},
      {"MatchStartAtStart", u"abc", u"ab", Params({fnMatchStart}), true},
      {"PersianText", u"فاکتور فروش", u"فروش", Params({}), true},
      {"TagsIgnored", u"<b>ab</b>cd", u"abcd", Params({fnIgnoreHTMLTags}), true},
      {"TagsCompared", u"<b>ab</b>cd", u"abcd", Params({}), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = SmallGrid();
    // Empties the normal cells so that only the text under test can match. The "zzz" put in (1,1)
    // is visited before (2,2) and matches no search text, so a hit in column 2 proves that the
    // walk passes over a cell that does not match.
    for (Integer col = 1; col < 3; ++col)
      for (Integer r = 1; r < 3; ++r) g->SetCells(col, r, String());
    g->SetCells(2, 2, c.Cell);
    g->SetCells(1, 1, u"zzz");
    TPoint p = g->FindFirst(c.Search, c.P);
    EXPECT_EQ(p.X >= 0, c.Found);
    if (c.Found) {
      EXPECT_EQ(p.X, 2);
    }
  }
}

// The search text is two quote characters, not an empty string. Only (2,1) is empty among the
// normal cells, the others holding "x", so the hit also shows that the quotes are not looked for
// literally.
TEST(GridFind, TwoQuotesFindTheFirstEmptyCell) {
  auto g = SmallGrid();
  g->SetCells(2, 1, String());
  TPoint p = g->FindFirst(u"\"\"", Params({}));
  EXPECT_EQ(p.X, 2);
  EXPECT_EQ(p.Y, 1);
}

// With fnAutoGoto the hit becomes the current cell as well as the result, so Col and Row must
// agree with the returned point.
TEST(GridFind, AutoGotoMovesTheCurrentCell) {
  auto g = SmallGrid();
  g->SetCells(2, 2, u"target");
  TPoint p = g->FindFirst(u"targ", Params({fnAutoGoto}));
  EXPECT_EQ(p.X, 2);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 2);
}

TEST(GridFind, RestrictedToCurrentRowOrColumn) {
  auto g = SmallGrid();
  // Both restrictions are taken from the current cell, so it has to be set before the search. From
  // (2,2) the row gives (1,2) and (2,2), and the column gives (2,1) and (2,2).
  g->FocusCell(2, 2);
  std::vector<TPoint> row = AllHits(g.get(), u"x", Params({fnFindInCurrentRow, fnDirectionLeftRight}));
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].Y, 2);
  EXPECT_EQ(row[1].Y, 2);
  std::vector<TPoint> col = AllHits(g.get(), u"x", Params({fnFindInCurrentCol}));
  ASSERT_EQ(col.size(), 2u);
  EXPECT_EQ(col[0].X, 2);
  EXPECT_EQ(col[1].X, 2);
}

// A case-sensitive replace leaves other spellings of the word alone (it used to replace them
// whatever the search asked).
TEST(GridFind, ReplaceHonoursLetterCase) {
  struct TCase {
    const char* Name;
    TFindParameters P;
    Integer WantCount;
    String Want11, Want21;
  };
  // Replace returns the number of cells changed, not of occurrences. Ignoring case, "vat VAT" has
  // both words replaced but counts once, and "VAT" in (2,1) makes the total 2. Matching case, only
  // the first word of (1,1) changes, so the count is 1.
  const std::vector<TCase> cases = {
      {"IgnoringCase", Params({}), 2, u"tax tax", u"tax"},
      {"MatchCase", Params({fnMatchCase}), 1, u"tax VAT", u"VAT"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = SmallGrid();
    g->SetCells(1, 1, u"vat VAT");
    g->SetCells(2, 1, u"VAT");
    g->SetCells(1, 2, String());
    g->SetCells(2, 2, String());
    EXPECT_EQ(g->Replace(u"vat", u"tax", c.P), c.WantCount);
    EXPECT_EQ(g->Cells(1, 1), c.Want11);
    EXPECT_EQ(g->Cells(2, 1), c.Want21);
  }
}

TEST(GridFind, RowByRowPassesOverIgnoredColumns) {
  // Column 1 is ignored, so the row by row walk keeps only the two cells of column 2.
  auto g = SmallGrid();
  g->IgnoreColumns()->Add(1);
  EXPECT_EQ(AllHits(g.get(), u"x", Params({fnDirectionLeftRight})), (std::vector<TPoint>{{2, 1}, {2, 2}}));
  // Column by column they are searched as any other.
  EXPECT_EQ(AllHits(g.get(), u"x", Params({})).size(), 4u);
}

TEST(GridFind, ReplaceOverHiddenRowsMarksThemModified) {
  auto g = SmallGrid();
  g->ShowModified()->SetEnabled(true);
  g->SetCells(1, 2, u"vat");
  g->SetCells(1, 1, u"vat");
  // While row 2 is hidden the test reads it through AllCells, and goes back to Cells only after
  // UnHideRow. The row must be changed, counted and marked modified although it is not shown.
  g->HideRow(2);
  EXPECT_EQ(g->Replace(u"vat", u"tax", Params({fnIncludeHiddenRows})), 2);
  EXPECT_EQ(g->AllCells(1, 2), u"tax");
  EXPECT_TRUE(g->RowModified(1));
  EXPECT_TRUE(g->RowModified(2));
  g->UnHideRow(2);
  EXPECT_EQ(g->Cells(1, 2), u"tax");
}

// The new text contains the search text, so a replaced cell would match again. Each of the four
// cells must be handled once: the count is 4 and the text is "xx", not a growing run of x.
TEST(GridFind, ReplaceByATextHoldingTheSearchEnds) {
  auto g = SmallGrid();
  EXPECT_EQ(g->Replace(u"x", u"xx", Params({})), 4);
  EXPECT_EQ(g->Cells(2, 2), u"xx");
}

// Search returns a row number, or -1 on a miss. It compares the start of the text, ignoring case
// and tags: "<b>Ba</b>nana" reads as "Banana", so "BAN" gives row 2. The "Banana" in row 3 stands
// in column 2, which is not compared.
TEST(GridFind, PrefixSearchComparesTheFirstNormalColumn) {
  auto g = SmallGrid();
  g->SetRowCount(4);
  g->SetCells(1, 1, u"Apple");
  g->SetCells(1, 2, u"<b>Ba</b>nana");
  g->SetCells(2, 3, u"Banana");
  EXPECT_EQ(g->Search(u"BAN"), 2);
  EXPECT_EQ(g->Search(u"CH"), -1);
}

TEST(GridFind, EmptyGridFindsNothing) {
  auto g = SmallGrid();
  // One row leaves just the fixed one, so there is no normal cell to visit.
  g->SetRowCount(1);
  EXPECT_EQ(g->FindFirst(u"x", Params({})).X, -1);
}

// ---------------------------------------------------------------------------------------------
// The search bar

namespace {

// A shown grid with the search bar visible and a log of its searches. The filler texts, such as
// "r5c2", never contain "apple", so the three hits are known: column by column (1,20), (2,5),
// (3,12), and row by row (2,5), (3,12), (1,20). Rows must be above 20, because a text is written
// to row 20.
struct TSearchGrid : TShownGrid {
  std::vector<String> Log;
  explicit TSearchGrid(Integer Rows = 30) : TShownGrid(4, Rows) {
    for (Integer r = 1; r < Rows; ++r)
      for (Integer c = 1; c < 4; ++c) Grid->SetCells(c, r, u"r" + IntToStr(r) + u"c" + IntToStr(c));
    Grid->SetCells(2, 5, u"apple pie");
    Grid->SetCells(3, 12, u"Apple juice");
    Grid->SetCells(1, 20, u"apple");
    Grid->SearchFooter()->SetDesignDefaults();
    Grid->SearchFooter()->SetVisible(true);
    // Each entry holds the action, the text, and the column and row of the hit, as in "first apple
    // 1,20". The handler captures this, so the fixture must stay where it was built and not be
    // copied or moved.
    Grid->OnSearchFooterAction = [this](TObject*, const String& v, Integer c, Integer r, TSearchAction a) {
      Log.push_back(String(a == saFindFirst ? u"first " : a == saFindNext ? u"next " : u"prev ") + v + u" " +
                    IntToStr(c) + u"," + IntToStr(r));
    };
    Pump();
  }
  TSearchPanel* Panel() { return Grid->SearchPanel(); }
  void FocusEdit() {
    Panel()->EditControl()->SetFocus();
    Pump();
  }
};

}  // namespace

TEST(GridSearchBar, ShowsAtTheBottomWithItsControls) {
  TSearchGrid s;
  TSearchPanel* p = s.Panel();
  ASSERT_TRUE(p->Visible());
  EXPECT_EQ(p->Height(), 32);
  EXPECT_EQ(p->Top() + p->Height(), s.Grid->ClientHeight());
  EXPECT_EQ(p->ForwardButton()->Caption(), u"Find &next");
  EXPECT_EQ(p->BackwardButton()->Left(), 235);
  EXPECT_EQ(p->MatchCase()->Left(), 425);
  // Nothing typed: the three search buttons wait for a text.
  EXPECT_FALSE(p->ForwardButton()->Enabled());
  EXPECT_FALSE(p->HiliteButton()->Enabled());
  // A right-to-left grid places the controls from the right edge, also after a resize.
  s.Grid->SetBiDiMode(bdRightToLeft);
  s.Grid->SetBounds(0, 0, 600, 300);
  Pump();
  // Right to left, the positions are counted back from the panel's width, so they hold only if the
  // controls are laid out again after the resize.
  EXPECT_EQ(p->EditControl()->Left(), p->Width() - 110 - 25);
  EXPECT_EQ(p->ForwardButton()->Left(), p->Width() - 90 - 140);
  s.Grid->SetBiDiMode(bdLeftToRight);
  s.Grid->SetBounds(0, 0, 660, 360);
  Pump();
  s.Grid->SearchFooter()->SetShowHighLight(false);
  EXPECT_FALSE(p->HiliteButton()->Visible());
  // Hiding the highlight button closes its gap: the match case box moves left from 425 to 330.
  EXPECT_EQ(p->MatchCase()->Left(), 330);
  s.Grid->SearchFooter()->SetVisible(false);
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(p->Height(), 0);
}

TEST(GridSearchBar, TypingFindsAsYouType) {
  TSearchGrid s;
  s.FocusEdit();
  TypeText(u"apple");
  TSearchPanel* p = s.Panel();
  EXPECT_TRUE(p->ForwardButton()->Enabled());
  EXPECT_TRUE(p->BackwardButton()->Enabled());
  EXPECT_TRUE(p->HiliteButton()->Enabled());
  // Column by column: column 1 row 20 comes first.
  EXPECT_EQ(s.Grid->Col(), 1);
  EXPECT_EQ(s.Grid->Row(), 20);
  EXPECT_EQ(p->EditControl()->Color(), clWindow);
  ASSERT_FALSE(s.Log.empty());
  EXPECT_EQ(s.Log.back(), u"first apple 1,20");
  TypeText(u"z");
  // A miss turns the edit red (TColor keeps red in the low byte), and the search is still
  // reported, with -1,-1 as its cell.
  EXPECT_EQ(p->EditControl()->Color(), TColor(0x0000FF));
  EXPECT_EQ(s.Log.back(), u"first applez -1,-1");
  // Deleting the text disables the buttons again.
  p->EditControl()->SetText(String());
  Pump();
  EXPECT_FALSE(p->ForwardButton()->Enabled());
}

// Typing has already stopped at (1,20), the first hit column by column. Return therefore goes to
// (2,5) and then (3,12), and Ctrl+Return steps back to (2,5).
TEST(GridSearchBar, ReturnFindsNextAndCtrlReturnPrevious) {
  TSearchGrid s;
  s.FocusEdit();
  TypeText(u"apple");
  PressKeys(VK_RETURN);
  EXPECT_EQ(s.Grid->Col(), 2);
  EXPECT_EQ(s.Grid->Row(), 5);
  EXPECT_EQ(s.Log.back(), u"next apple 2,5");
  PressKeys(VK_RETURN);
  EXPECT_EQ(s.Grid->Row(), 12);
  PressKeys(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(s.Grid->Row(), 5);
  EXPECT_EQ(s.Log.back(), u"prev apple 2,5");
  // Return is no line break in the search text.
  EXPECT_EQ(s.Panel()->EditControl()->Text(), u"apple");
}

// Left to right (row by row), find previous walks back along the same rows as find next went:
// next, next, previous returns to the hit before.
TEST(GridSearchBar, FindPreviousWalksTheRowsLeftToRightToo) {
  TSearchGrid s;
  // The direction is set before any typing because the first keystroke already searches. Row by
  // row the first hit is then (2,5) instead of (1,20).
  s.Grid->SearchFooter()->SetSearchDirection(sdLeftRight);
  s.FocusEdit();
  TypeText(u"apple");
  EXPECT_EQ(s.Log.back(), u"first apple 2,5");
  PressKeys(VK_RETURN);
  EXPECT_EQ(s.Log.back(), u"next apple 3,12");
  PressKeys(VK_RETURN);
  EXPECT_EQ(s.Log.back(), u"next apple 1,20");
  PressKeys(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(s.Log.back(), u"prev apple 3,12");
  EXPECT_EQ(s.Grid->Col(), 3);
  EXPECT_EQ(s.Grid->Row(), 12);
  PressKeys(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(s.Log.back(), u"prev apple 2,5");
}

TEST(GridSearchBar, MatchCaseNarrowsTheSearch) {
  TSearchGrid s;
  // The box is checked before typing so that the search made while typing uses it. Ignoring case,
  // it would stop at "apple" in (1,20); matching case, only "Apple juice" in (3,12) is left.
  s.Panel()->MatchCase()->SetChecked(true);
  s.FocusEdit();
  TypeText(u"Apple");
  EXPECT_EQ(s.Grid->Col(), 3);
  EXPECT_EQ(s.Grid->Row(), 12);
}

TEST(GridSearchBar, AcceleratorsReachTheButtons) {
  TSearchGrid s;
  s.FocusEdit();
  TypeText(u"apple");
  s.Grid->SetFocus();
  Pump();
  // The form hands Alt+N and Alt+P to its controls as dialog characters.
  auto alt = [&](Char c) { return SendMessage(s.Form->Handle(), CM_DIALOGCHAR, c, 0); };
  EXPECT_EQ(alt(u'n'), 1);
  EXPECT_EQ(s.Grid->Row(), 5);
  alt(u'N');
  EXPECT_EQ(s.Grid->Row(), 12);
  EXPECT_EQ(alt(u'p'), 1);
  EXPECT_EQ(s.Grid->Row(), 5);
}

TEST(GridSearchBar, DialogCharClaimedOnlyWhileTheBarShows) {
  TSearchGrid s;
  // The find buttons are disabled while there is no text, so one is set before the accelerators
  // are tried.
  s.Panel()->EditControl()->SetText(u"apple");
  Pump();
  EXPECT_EQ(SendMessage(s.Grid->Handle(), CM_DIALOGCHAR, u'n', 0), 1);
  EXPECT_EQ(SendMessage(s.Grid->Handle(), CM_DIALOGCHAR, u'q', 0), 0);
  // A hidden highlight button leaves its accelerator unclaimed.
  s.Grid->SearchFooter()->SetHighLightCaption(u"&Highlight");
  s.Grid->SearchFooter()->SetShowHighLight(false);
  EXPECT_EQ(SendMessage(s.Grid->Handle(), CM_DIALOGCHAR, u'h', 0), 0);
  s.Grid->SearchFooter()->SetVisible(false);
  EXPECT_EQ(SendMessage(s.Grid->Handle(), CM_DIALOGCHAR, u'n', 0), 0);
}

TEST(GridSearchBar, HighlightMarksEveryMatch) {
  TSearchGrid s;
  s.FocusEdit();
  TypeText(u"apple");
  s.Panel()->HiliteButton()->SetDown(true);
  // SearchHighlight follows the state of the panel's button. Down, it wraps each match in <hi>
  // tags inside the cell's text, keeping the cell's own spelling as in "<hi>Apple</hi> juice"; up,
  // it takes the tags out again.
  s.Grid->SearchHighlight(s.Panel());
  EXPECT_EQ(s.Grid->Cells(2, 5), u"<hi>apple</hi> pie");
  EXPECT_EQ(s.Grid->Cells(3, 12), u"<hi>Apple</hi> juice");
  s.Panel()->HiliteButton()->SetDown(false);
  s.Grid->SearchHighlight(s.Panel());
  EXPECT_EQ(s.Grid->Cells(2, 5), u"apple pie");
}

TEST(GridSearchBar, CtrlFFocusesTheEditAndCloseHides) {
  TSearchGrid s;
  PressKeys(u'F', TShiftState{ssCtrl});
  EXPECT_TRUE(s.Panel()->EditControl()->Focused());
  bool closed = false;
  s.Grid->OnSearchFooterClose = [&](TObject*) { closed = true; };
  s.Grid->SearchClose(s.Panel());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(s.Grid->SearchFooter()->Visible());
  EXPECT_FALSE(s.Panel()->Visible());
}

// Down on the last row scrolls that row clear of the bar and leaves the cursor where it is.
TEST(GridSearchBar, DownOnTheLastRowScrollsClearOfTheBar) {
  TSearchGrid s;
  std::vector<String> keys;
  s.Grid->OnKeyDown = [&](TObject*, Word& k, TShiftState) { keys.push_back(IntToStr(k)); };
  s.Focus();
  s.Grid->SetRow(s.Grid->RowCount() - 1);
  // Scrolls to the end, which brings the last row to the bottom of the grid, where the bar lies
  // over it.
  s.Grid->SetTopRow(s.Grid->RowCount() - s.Grid->VisibleRowCount());
  Pump();
  PressKeys(VK_DOWN);
  EXPECT_EQ(s.Grid->Row(), s.Grid->RowCount() - 1);
  const TRect r = s.Grid->CellRect(s.Grid->Col(), s.Grid->Row());
  // The row's bottom must lie above the top edge of the bar, with two pixels allowed.
  EXPECT_LE(r.Bottom, s.Grid->ClientHeight() - s.Panel()->Height() + 2);
  EXPECT_FALSE(keys.empty());
}

// A null owner counts as no grid: the constructor throws instead of making a panel without one.
TEST(GridSearchBar, OwnerMustBeAGrid) {
  EXPECT_THROW(TSearchPanel(nullptr), EInvalidCast);
}

TEST(GridSearchBar, ClickingTheButtons) {
  TSearchGrid s;
  s.FocusEdit();
  TypeText(u"apple");
  // The messages go to the panel's window, so the point is in the panel's coordinates, ten pixels
  // inside the control's top left corner. The move comes before the press, as with a real mouse.
  auto click = [&](TControl* C) {
    const LPARAM at = MAKELPARAM(C->Left() + 10, C->Top() + 10);
    SendMessage(s.Panel()->Handle(), WM_MOUSEMOVE, 0, at);
    SendMessage(s.Panel()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(s.Panel()->Handle(), WM_LBUTTONUP, 0, at);
    Pump(1);
  };
  // Taken after typing, which has already logged searches of its own, so that the difference
  // counts the clicks alone.
  const size_t before = s.Log.size();
  click(s.Panel()->ForwardButton());
  EXPECT_EQ(s.Grid->Row(), 5);
  click(s.Panel()->ForwardButton());
  EXPECT_EQ(s.Grid->Row(), 12);
  click(s.Panel()->BackwardButton());
  EXPECT_EQ(s.Grid->Row(), 5);
  EXPECT_EQ(s.Log.size(), before + 3);  // one search per click
  click(s.Panel()->HiliteButton());
  EXPECT_TRUE(s.Panel()->HiliteButton()->Down());
  EXPECT_EQ(s.Grid->Cells(2, 5), u"<hi>apple</hi> pie");
  click(s.Panel()->ExitButton());
  EXPECT_FALSE(s.Grid->SearchFooter()->Visible());
  // Closing with the highlight down takes the marks away again.
  EXPECT_EQ(s.Grid->Cells(2, 5), u"apple pie");
}

// Keys on the last row while the bar covers it: none leaves the grid's end or hides the row.
TEST(GridSearchBar, KeysOnTheLastRow) {
  struct TCase {
    const char* Name;
    Integer StartCol;
    Word Key;
    Integer WantCol;
    bool Clear;  // the row ends clear of the bar
  };
  // The grid has four columns, so 3 is the last one and 1 the first normal one. A false Clear
  // means only that the row's position is not checked, not that the bar must cover it.
  const std::vector<TCase> cases = {
      {"DownStays", 2, VK_DOWN, 2, true},
      {"RightOnTheLastCellStays", 3, VK_RIGHT, 3, false},
      {"LeftOnTheFirstCellStays", 1, VK_LEFT, 1, false},
      {"LeftMoves", 2, VK_LEFT, 1, true},
      {"EndGoesToTheLastColumn", 1, VK_END, 3, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TSearchGrid s;
    std::vector<Word> keys;
    s.Grid->OnKeyDown = [&](TObject*, Word& w, TShiftState) { keys.push_back(w); };
    s.Focus();
    const Integer last = s.Grid->RowCount() - 1;
    // The start column is set together with the last row, and the scroll to the end comes after
    // it, so each key starts with that row at the bottom of the grid.
    s.Grid->FocusCell(k.StartCol, last);
    s.Grid->SetTopRow(s.Grid->RowCount() - s.Grid->VisibleRowCount());
    Pump();
    PressKeys(k.Key);
    EXPECT_EQ(s.Grid->Row(), last);
    EXPECT_EQ(s.Grid->Col(), k.WantCol);
    const TRect r = s.Grid->CellRect(s.Grid->Col(), last);
    if (k.Clear) {
      EXPECT_LE(r.Bottom, s.Grid->ClientHeight() - s.Panel()->Height() + 2);
    }
    EXPECT_FALSE(keys.empty());  // the grid reports the key it kept
  }
}
