// The grid's option objects as a program sets and copies them: what Assign copies, which
// setters notify, the disjunct modes that exclude each other only at design time, and the bands.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(MouseActionsOptions, AssignCopiesAllButFourOptions) {
  TMouseActions from, to;
  from.SetRowSelect(true);
  from.SetWheelIncrement(3);
  from.SetDisjunctColSelect(true);
  from.SetFixedRowsEdit(fceDblClick);
  from.SetSizeFixedCol(true);
  // These four stay as they were.
  from.SetEditOnDblClickOnly(true);
  from.SetHotmailRowSelect(true);
  from.SetSizeFixedRow(true);
  from.FixedComboValues()->Add(u"الف");
  to.Assign(&from);
  EXPECT_TRUE(to.RowSelect());
  EXPECT_EQ(to.WheelIncrement(), 3);
  EXPECT_EQ(to.FixedRowsEdit(), fceDblClick);
  EXPECT_TRUE(to.SizeFixedCol());
  EXPECT_TRUE(to.DisjunctRowSelect());  // set by HotmailRowSelect, copied as a mode of its own
  EXPECT_TRUE(to.CheckAllCheck());
  EXPECT_FALSE(to.EditOnDblClickOnly());
  EXPECT_FALSE(to.HotmailRowSelect());
  EXPECT_FALSE(to.SizeFixedRow());
  EXPECT_EQ(to.FixedComboValues()->Count(), 0);
}

TEST(MouseActionsOptions, DisjunctModesExcludeEachOtherAtDesignTimeOnly) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  TMouseActions* m = g->MouseActions();
  m->SetDisjunctRowSelect(true);
  m->SetDisjunctCellSelect(true);
  EXPECT_TRUE(m->DisjunctRowSelect());
  EXPECT_TRUE(m->DisjunctCellSelect());
  g->SetDesigning(true);
  m->SetDisjunctColSelect(true);
  EXPECT_TRUE(m->DisjunctColSelect());
  EXPECT_FALSE(m->DisjunctRowSelect());
  EXPECT_FALSE(m->DisjunctCellSelect());
  // Switching one off changes nothing else.
  m->SetDisjunctRowSelect(false);
  EXPECT_TRUE(m->DisjunctColSelect());
}

TEST(MouseActionsOptions, WheelActionNotifiesOnAChange) {
  TMouseActions m;
  Integer changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  m.SetWheelAction(waScroll);
  m.SetWheelAction(waScroll);
  EXPECT_EQ(changes, 1);
}

TEST(BandsOptions, LooksNotifyOnlyWhileActiveAndThePeriodFollowsTheLengths) {
  TBands b;
  Integer changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.SetPrimaryColor(clRed);
  b.SetPrimaryLength(2);
  EXPECT_EQ(changes, 0);
  b.SetActive(true);
  b.SetActive(true);
  EXPECT_EQ(changes, 1);
  b.SetSecondaryColor(clBlue);
  b.SetSecondaryColor(clBlue);
  EXPECT_EQ(changes, 2);
  // Lengths 2 and 1: rows 0 and 1 primary, 2 secondary, 3 and 4 primary.
  const std::vector<TColor> want = {clRed, clRed, clBlue, clRed, clRed};
  for (Integer r = 0; r < 5; ++r) EXPECT_EQ(b.RowColor(r), want[size_t(r)]) << r;
  // A copy takes the lengths and the printing.
  TBands c;
  b.SetPrint(true);
  b.SetSecondaryLength(3);
  c.Assign(&b);
  EXPECT_TRUE(c.Print());
  EXPECT_EQ(c.RowColor(4), clBlue);
  EXPECT_EQ(c.RowColor(5), clRed);
  // No period: no band colour.
  c.SetPrimaryLength(0);
  c.SetSecondaryLength(0);
  EXPECT_EQ(c.RowColor(1), clNone);
}

TEST(SearchFooterOptions, AssignLeavesWhatIsNotPublished) {
  TSearchFooter from, to;
  from.SetAutoThemeAdapt(true);
  from.SetAutoSearch(false);
  from.SetSearchFixedCells(true);
  from.SetSearchColumn(2);
  to.Assign(&from);
  EXPECT_EQ(to.SearchColumn(), 2);
  EXPECT_FALSE(to.AutoThemeAdapt());  // the grid's to hand on
  EXPECT_TRUE(to.AutoSearch());
  EXPECT_FALSE(to.SearchFixedCells());
}
