// Tree rows: child rows inserted and removed under expanded and contracted nodes (spans,
// sub-node counts, levels and hidden rows kept in step), the plain row operations and the
// keyboard hooks in a tree, summary rows, expandable cells with their click, and in a shown grid
// the cursor, the top row and controls over cells through expanding and contracting.
#include <algorithm>
#include <functional>
#include <random>

#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Rows 1..9 are labelled a..i in column 1; P (row a) covers a..d, C (row b) covers b..c.
TRavUvuzovOvaz* TreeGrid() {
  TRavUvuzovOvaz* g = NewGrid(3, 10);
  for (Integer r = 1; r < 10; ++r) g->SetCells(1, r, String(1, char16_t(u'a' + r - 1)));
  g->AddNode(1, 4);
  g->AddNode(2, 2);
  g->UpdateSubNodeCount(1, 3);
  g->UpdateSubNodeCount(2, 1);
  return g;
}

// The shown rows as label[node state span/sub-nodes]@level, then the hidden rows by label.
String Dump(TRavUvuzovOvaz* g) {
  String s;
  for (Integer r = 1; r < g->RowCount(); ++r) {
    if (!s.empty()) s += u' ';
    String t = g->Cells(1, r);
    s += t.empty() ? u"_" : t;
    if (g->IsNode(r))
      s += String(g->GetNodeState(r) ? u"-" : u"+") + IntToStr(g->GetNodeSpan(r)) + u"/" +
           IntToStr(g->GetSubNodeCount(r));
    TCellProperties* p = g->FindCellProperties(0, r);
    s += u"@" + IntToStr(p ? p->NodeLevel() : 0);
  }
  String h;
  for (const TGridItem& it : g->GridItems()) {
    const String t = g->AllCells(1, it.Idx);
    h += (h.empty() ? u"" : u",") + (t.empty() ? u"_" : t);
  }
  return h.empty() ? s : s + u" | " + h;
}

// With every node expanded, each row's level is the number of node spans that hold it.
void ExpectLevelsFollowSpans(TRavUvuzovOvaz* g) {
  g->ExpandAll();
  std::vector<Integer> count(size_t(g->RowCount()), 0);
  for (Integer r = 0; r < g->RowCount(); ++r) {
    if (!g->IsNode(r)) continue;
    Integer span = g->GetNodeSpan(r);
    Integer end = r + 1;
    if (span > 0)
      end = r + span;
    else
      while (end < g->RowCount() && !g->IsNode(end)) ++end;
    for (Integer k = r; k < std::min(end, g->RowCount()); ++k) ++count[size_t(k)];
  }
  for (Integer r = 0; r < g->RowCount(); ++r) {
    TCellProperties* p = g->FindCellProperties(0, r);
    EXPECT_EQ(p ? p->NodeLevel() : 0, count[size_t(r)]) << "row " << r << ": " << U8(Dump(g));
  }
}

struct TTreeCase {
  const char* Name;
  std::function<void(TRavUvuzovOvaz*)> Setup;
  std::function<void(TRavUvuzovOvaz*)> Act;
  const char16_t* After;
  const char16_t* AfterExpandAll;  // null: the same as After
};

const TTreeCase TreeCases[] = {
    {"ChildBeforeARowOfANestedNode", nullptr, [](TRavUvuzovOvaz* g) { g->InsertChildRow(3, 0); },
     u"a+5/4@1 b+3/2@2 _@2 c@2 d@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"ChildAfterTheLastRowOfANode", nullptr, [](TRavUvuzovOvaz* g) { g->InsertChildRow(4, 1); },
     u"a+5/4@1 b+2/1@2 c@2 d@1 _@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    // The nested node row keeps its node and gives its texts to the new row below it.
    {"ChildAtANestedNodeRowTakesItsTexts", nullptr, [](TRavUvuzovOvaz* g) { g->InsertChildRow(2, 0); },
     u"a+5/4@1 _+3/2@2 b@2 c@2 d@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"ChildUnderAContractedNodeOpensIt", [](TRavUvuzovOvaz* g) { g->ContractNode(2); },
     [](TRavUvuzovOvaz* g) { g->InsertChildRow(2, 1); }, u"a+5/4@1 b+3/2@2 _@2 c@2 d@1 e@0 f@0 g@0 h@0 i@0",
     nullptr},
    // A hidden row of a contracted parent: the parent opens first.
    {"ChildAtAHiddenRowOpensItsParent", [](TRavUvuzovOvaz* g) { g->ContractNode(1); },
     [](TRavUvuzovOvaz* g) { g->InsertChildRow(3, 0); }, u"a+5/4@1 b+3/2@2 _@2 c@2 d@1 e@0 f@0 g@0 h@0 i@0",
     nullptr},
    // The rows a contracted node hides after the insertion point move with it.
    {"ChildAtTheTopNodeRowBeforeAContractedNode", [](TRavUvuzovOvaz* g) { g->ContractNode(2); },
     [](TRavUvuzovOvaz* g) { g->InsertChildRow(1, 0); }, u"_+5/4@1 a@1 b-2/1@2 d@1 e@0 f@0 g@0 h@0 i@0 | c",
     u"_+5/4@1 a@1 b+2/1@2 c@2 d@1 e@0 f@0 g@0 h@0 i@0"},
    // Hidden rows before the insertion point stay where they are (not shifted from the parent).
    {"ChildAfterAContractedNodeLeavesItsRowsInPlace", [](TRavUvuzovOvaz* g) { g->ContractNode(2); },
     [](TRavUvuzovOvaz* g) { g->InsertChildRow(4, 0); }, u"a+5/4@1 b-2/1@2 _@1 d@1 e@0 f@0 g@0 h@0 i@0 | c",
     u"a+5/4@1 b+2/1@2 c@2 _@1 d@1 e@0 f@0 g@0 h@0 i@0"},
    {"ChildOutsideEveryNodeIsAPlainRow", nullptr, [](TRavUvuzovOvaz* g) { g->InsertChildRow(6, 0); },
     u"a+4/3@1 b+2/1@2 c@2 d@1 e@0 _@0 f@0 g@0 h@0 i@0", nullptr},
    // A node without span reaches the next node row: it keeps no count of rows.
    {"ChildUnderANodeWithoutSpan", [](TRavUvuzovOvaz* g) { g->AddNode(6, 0); },
     [](TRavUvuzovOvaz* g) {
       g->InsertChildRow(8, 0);
       g->ContractNode(6);
     },
     u"a+4/3@1 b+2/1@2 c@2 d@1 e@0 f-0/1@1 | g,_,h,i", u"a+4/3@1 b+2/1@2 c@2 d@1 e@0 f+0/1@1 g@1 _@1 h@1 i@1"},
    {"RemoveARowOfANestedNode", nullptr, [](TRavUvuzovOvaz* g) { g->RemoveChildRow(3); },
     u"a+3/2@1 b+1/0@2 d@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"RemoveTheLastRowOfANode", nullptr, [](TRavUvuzovOvaz* g) { g->RemoveChildRow(4); },
     u"a+3/2@1 b+2/1@2 c@2 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"RemoveAHiddenRowOfAContractedNode", [](TRavUvuzovOvaz* g) { g->ContractNode(1); },
     [](TRavUvuzovOvaz* g) { g->RemoveChildRow(4); }, u"a+3/2@1 b+2/1@2 c@2 e@0 f@0 g@0 h@0 i@0", nullptr},
    // A node row goes with its node; its rows stay one level up.
    {"RemoveANestedNodeRow", nullptr, [](TRavUvuzovOvaz* g) { g->RemoveChildRow(2); },
     u"a+3/2@1 c@1 d@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"RemoveBesideAContractedNode", [](TRavUvuzovOvaz* g) { g->ContractNode(2); },
     [](TRavUvuzovOvaz* g) { g->RemoveChildRow(4); }, u"a+3/2@1 b-2/1@2 e@0 f@0 g@0 h@0 i@0 | c",
     u"a+3/2@1 b+2/1@2 c@2 e@0 f@0 g@0 h@0 i@0"},
    // Rows hidden after the removed row come back after the rows they followed.
    {"RemoveBeforeAContractedNode",
     [](TRavUvuzovOvaz* g) {
       g->AddNode(6, 2);
       g->ContractNode(6);
     },
     [](TRavUvuzovOvaz* g) { g->RemoveChildRow(3); }, u"a+3/2@1 b+1/0@2 d@1 e@0 f-2/0@1 h@0 i@0 | g",
     u"a+3/2@1 b+1/0@2 d@1 e@0 f+2/0@1 g@1 h@0 i@0"},
    {"RemoveOutsideEveryNode", nullptr, [](TRavUvuzovOvaz* g) { g->RemoveChildRow(6); },
     u"a+4/3@1 b+2/1@2 c@2 d@1 e@0 g@0 h@0 i@0", nullptr},
    // The keyboard hooks: inside a node a child row, outside a plain one.
    {"AutoInsertInsideANode", nullptr, [](TRavUvuzovOvaz* g) { g->AutoInsertRow(4); },
     u"a+5/4@1 b+2/1@2 c@2 _@1 d@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"AutoInsertOutsideTheNodes", nullptr, [](TRavUvuzovOvaz* g) { g->AutoInsertRow(5); },
     u"a+4/3@1 b+2/1@2 c@2 d@1 _@0 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"AutoDeleteInsideANode", nullptr, [](TRavUvuzovOvaz* g) { g->AutoDeleteRow(3); },
     u"a+3/2@1 b+1/0@2 d@1 e@0 f@0 g@0 h@0 i@0", nullptr},
    {"AutoDeleteOutsideTheNodes", nullptr, [](TRavUvuzovOvaz* g) { g->AutoDeleteRow(5); },
     u"a+4/3@1 b+2/1@2 c@2 d@1 f@0 g@0 h@0 i@0", nullptr},
    // A plain row: spans are not changed; hidden rows after it keep their place.
    {"NormalRowBeforeAContractedNode",
     [](TRavUvuzovOvaz* g) {
       g->AddNode(6, 2);
       g->ContractNode(6);
     },
     [](TRavUvuzovOvaz* g) { g->InsertNormalRow(5); }, u"a+4/3@1 b+2/1@2 c@2 d@1 _@0 e@0 f-2/0@1 h@0 i@0 | g",
     u"a+4/3@1 b+2/1@2 c@2 d@1 _@0 e@0 f+2/0@1 g@1 h@0 i@0"},
    {"NormalRowRemoved", nullptr, [](TRavUvuzovOvaz* g) { g->RemoveNormalRow(7); },
     u"a+4/3@1 b+2/1@2 c@2 d@1 e@0 f@0 h@0 i@0", nullptr},
};

void PrintTo(const TTreeCase& c, std::ostream* os) { *os << c.Name; }

class TreeRowsEdit : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(TreeRowsEdit, KeepsSpansLevelsAndHiddenRowsInStep) {
  const TTreeCase& c = GetParam();
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  if (c.Setup) c.Setup(g.get());
  const Integer nodes = g->NumNodes();
  c.Act(g.get());
  EXPECT_EQ(U8(Dump(g.get())), U8(c.After));
  EXPECT_EQ(g->CheckIntegrity(), u"");
  Integer counted = 0;
  for (Integer r = 0; r < g->RowCount(); ++r) counted += g->IsNode(r);
  if (g->NumHiddenRows() == 0) {
    EXPECT_EQ(g->NumNodes(), counted);
    EXPECT_LE(g->NumNodes(), nodes);
  }
  ExpectLevelsFollowSpans(g.get());
  EXPECT_EQ(U8(Dump(g.get())), U8(c.AfterExpandAll ? c.AfterExpandAll : c.After));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeRowsEdit, ::testing::ValuesIn(TreeCases),
                         [](const ::testing::TestParamInfo<TTreeCase>& i) { return std::string(i.param.Name); });

TEST(TreeRowsMore, ANodeRowsCellsMoveWithItsTextsAndColumnZeroKeepsTheNode) {
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  g->SetCells(2, 2, u"x");
  g->SetColors(2, 2, clRed);
  g->MergeCells(1, 5, 2, 1);  // a row outside, merged across: untouched
  g->InsertChildRow(2, 0);
  EXPECT_EQ(g->Cells(1, 2), u"");
  EXPECT_EQ(g->Cells(2, 2), u"");
  EXPECT_FALSE(g->HasCellProperties(2, 2));
  EXPECT_EQ(g->Cells(1, 3), u"b");
  EXPECT_EQ(g->Cells(2, 3), u"x");
  EXPECT_EQ(g->Colors(2, 3), clRed);
  EXPECT_TRUE(g->IsNode(2));
  EXPECT_FALSE(g->IsNode(3));
  EXPECT_TRUE(g->IsMergedCell(1, 6));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(TreeRowsMore, RemovingANodeRowCountsTheNodeOff) {
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  g->AddNode(6, 2);
  g->ContractNode(1);
  g->RemoveNode(2);  // hidden: display row 2 is another row's
  g->AddNode(3, 2);  // likewise
  EXPECT_EQ(U8(Dump(g.get())), "a-4/3@1 e@0 f+2/0@1 g@1 h@0 i@0 | b,c,d");
  g->RemoveNode(6);
  g->ExpandAll();
  g->RemoveRows(2, 1);
  EXPECT_EQ(g->NumNodes(), 1);
  g->RemoveNormalRow(1);
  EXPECT_FALSE(g->HasNodes());
}

TEST(TreeRowsMore, RowsOutsideTheGridAreRefused) {
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  EXPECT_THROW(g->InsertChildRow(10, 0), EVurAzurError);
  EXPECT_THROW(g->InsertChildRow(-1, 0), EVurAzurError);
  EXPECT_THROW(g->RemoveChildRow(10), EVurAzurError);
  EXPECT_THROW(g->MarkSummaryRow(10), EVurAzurError);
  EXPECT_EQ(g->RowCount(), 10);
}

TEST(TreeRowsMore, NormalRowInsertKeepsHiddenRowsAroundIt) {
  // Real row 3 hidden: the row inserted at 3 follows it; real row 5 hidden: it moves to 6.
  for (Integer hidden : {3, 5}) {
    Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
    for (Integer r = 1; r < 8; ++r) g->SetCells(1, r, IntToStr(r));
    g->HideRow(hidden);
    g->InsertNormalRow(3);
    ASSERT_EQ(g->NumHiddenRows(), 1);
    EXPECT_EQ(g->GridItems()[0].Idx, hidden == 3 ? 3 : 6);
    g->UnHideRowsAll();
    std::vector<String> col;
    for (Integer r = 1; r < g->RowCount(); ++r) col.push_back(g->Cells(1, r));
    EXPECT_EQ(col, hidden == 3 ? std::vector<String>({u"1", u"2", u"3", u"", u"4", u"5", u"6", u"7"})
                               : std::vector<String>({u"1", u"2", u"", u"3", u"4", u"5", u"6", u"7"}));
  }
}

TEST(TreeRowsMore, NodeAccessorsOnRowsThatAreNoNodes) {
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  EXPECT_EQ(g->GetSubNodeCount(3), 0);
  EXPECT_EQ(g->GetSubNodeCount(-1), 0);
  g->UpdateNodeSpan(3, 2);
  g->UpdateSubNodeCount(3, 2);
  EXPECT_EQ(g->GetNodeSpan(3), -1);
  EXPECT_FALSE(g->IsNode(3));
  // A counted span stays at least 1; a count of sub-nodes never goes below 0.
  g->UpdateNodeSpan(2, -5);
  EXPECT_EQ(g->GetNodeSpan(2), 1);
  g->UpdateSubNodeCount(2, -5);
  EXPECT_EQ(g->GetSubNodeCount(2), 0);
  g->UpdateNodeSpan(1, 2);
  EXPECT_EQ(g->GetNodeSpan(1), 6);
}

TEST(TreeRowsMore, ANodeOfSpanOneHidesAndShowsNothingElse) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  for (Integer r = 1; r < 8; ++r) g->SetCells(1, r, IntToStr(r));
  g->HideRow(4);  // hidden by something else
  g->AddNode(3, 1);
  g->ContractNode(3);
  g->ExpandNode(3);
  EXPECT_TRUE(g->IsHiddenRow(4));
  EXPECT_EQ(g->RowCount(), 7);
}

TEST(TreeRowsMore, SummaryRows) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  g->HideRow(2);
  g->MarkSummaryRow(5);  // real row 5 is display row 4
  EXPECT_TRUE(g->IsSummary(4));
  EXPECT_FALSE(g->IsSummary(5));
  EXPECT_FALSE(g->IsNode(4));
  EXPECT_FALSE(g->IsSummary(-1));
  EXPECT_FALSE(g->IsSummary(99));
  g->MarkSummaryRow(2);  // hidden: no display row of its own
  for (Integer r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->IsSummary(r), r == 4) << r;
  g->UnHideRowsAll();
  EXPECT_TRUE(g->IsSummary(5));
}

// ---- Expandable cells

TEST(ExpandCells, StateHeightsAndTheClickEvent) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  g->SetRowHeights(3, 30);
  g->AddExpand(2, 3, 70);
  g->SetRowHeights(3, 40);  // the collapsed height is the one the row had when the glyph came
  std::vector<std::string> log;
  g->OnExpandClick = [&](TObject*, Integer c, Integer r, bool e) {
    log.push_back(std::to_string(c) + "," + std::to_string(r) + (e ? " open" : " shut"));
  };
  struct {
    const char* What;
    std::function<bool()> Value;
    bool Expected;
  } cases[] = {
      {"has", [&] { return g->HasExpand(2, 3); }, true},
      {"other cell", [&] { return g->HasExpand(1, 3); }, false},
      {"negative", [&] { return g->HasExpand(-1, 3); }, false},
      {"state", [&] { return g->GetExpandState(2, 3); }, false},
      {"toggle", [&] { return g->ToggleExpand(2, 3); }, true},
      {"state after", [&] { return g->GetExpandState(2, 3); }, true},
      {"toggle none", [&] { return g->ToggleExpand(1, 3); }, false},
  };
  for (auto& c : cases) EXPECT_EQ(c.Value(), c.Expected) << c.What;
  EXPECT_EQ(g->GetExpandHeight(2, 3, true), 70);
  EXPECT_EQ(g->GetExpandHeight(2, 3, false), 30);
  EXPECT_EQ(g->GetExpandHeight(1, 3, true), g->DefaultRowHeight());
  g->DoExpandClick(2, 3, true);
  EXPECT_EQ(g->RowHeights(3), 70);
  g->DoExpandClick(2, 3, false);
  EXPECT_EQ(g->RowHeights(3), 30);
  EXPECT_EQ(log, (std::vector<std::string>{"2,3 open", "2,3 shut"}));
  g->RemoveExpand(2, 3);
  EXPECT_FALSE(g->HasExpand(2, 3));
  EXPECT_TRUE(g->GetCellExpandRect(2, 3).IsEmpty());
  EXPECT_THROW(g->AddExpand(9, 3, 50), EInvalidGridOperation);
}

TEST(ExpandCells, ACoveredCellAnswersForItsBlock) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  g->MergeCells(1, 2, 2, 2);
  g->AddExpand(2, 3, 50);  // goes to the block's base cell
  EXPECT_TRUE(g->HasExpand(1, 2));
  EXPECT_TRUE(g->HasExpand(2, 3));
  EXPECT_TRUE(g->ToggleExpand(2, 3));
  EXPECT_TRUE(g->GetExpandState(1, 2));
  g->RemoveExpand(2, 2);
  EXPECT_FALSE(g->HasExpand(1, 2));
}

class ExpandClick : public ::testing::TestWithParam<bool> {};

TEST_P(ExpandClick, AClickOnTheGlyphTogglesTheRowHeight) {
  TShownGrid s(5, 6, GetParam());
  TRavUvuzovOvaz* g = s.Grid;
  TGridOptions o = g->Options();
  o.Include(goEditing);  // the glyph answers like a cell button: on an editable grid
  g->SetOptions(o);
  const Integer h = g->RowHeights(2);
  g->AddExpand(2, 2, h + 30);
  std::vector<bool> log;
  g->OnExpandClick = [&](TObject*, Integer c, Integer r, bool e) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 2);
    log.push_back(e);
  };
  TRect er = g->GetCellExpandRect(2, 2);
  TRect cr = g->CellRect(2, 2);
  ASSERT_FALSE(er.IsEmpty());
  // The glyph sits at the far edge of the cell's reading direction.
  if (GetParam())
    EXPECT_LT(er.Left - cr.Left, cr.Right - er.Right);
  else
    EXPECT_GT(er.Left - cr.Left, cr.Right - er.Right);
  const TPoint glyph((er.Left + er.Right) / 2, (er.Top + er.Bottom) / 2);
  LeftClick(g, glyph);
  EXPECT_EQ(g->RowHeights(2), h + 30);
  EXPECT_TRUE(g->GetExpandState(2, 2));
  er = g->GetCellExpandRect(2, 2);
  LeftClick(g, TPoint((er.Left + er.Right) / 2, (er.Top + er.Bottom) / 2));
  EXPECT_EQ(g->RowHeights(2), h);
  // Elsewhere in the cell the press only selects.
  LeftClick(g, CellPoint(g, 2, 2, 3, g->RowHeights(2) - 3));
  EXPECT_EQ(log, (std::vector<bool>{true, false}));
  EXPECT_FALSE(g->GetExpandState(2, 2));
}

INSTANTIATE_TEST_SUITE_P(Directions, ExpandClick, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "RightToLeft" : "LeftToRight"; });

}  // namespace

namespace {

TEST(TreeRowsMore, RowFlagsFollowTheirRowsThroughChildRowEdits) {
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(5, true);    // e
  g->SetRowModified(6, true);  // f (real row)
  g->InsertChildRow(3, 0);
  EXPECT_TRUE(g->RowSelect(6));
  EXPECT_FALSE(g->RowSelect(5));
  EXPECT_TRUE(g->RowModified(7));
  EXPECT_FALSE(g->RowModified(6));
  g->RemoveChildRow(2);  // the nested node row and its node
  g->RemoveChildRow(2);  // the row inserted above
  EXPECT_EQ(U8(Dump(g.get())), "a+3/2@1 c@1 d@1 e@0 f@0 g@0 h@0 i@0");
  EXPECT_TRUE(g->RowSelect(4));
  EXPECT_TRUE(g->RowModified(5));
  EXPECT_EQ(g->RowSelectCount(), 1);
  EXPECT_EQ(g->ModifiedRowCount(), 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

}  // namespace

namespace {

// The Insert and Delete keys on a row inside a node add and take a child row of the node.
TEST(TreeRowsMore, InsertAndDeleteKeysInsideANode) {
  TShownGrid s(3, 10);
  TRavUvuzovOvaz* g = s.Grid;
  for (Integer r = 1; r < 10; ++r) g->SetCells(1, r, String(1, char16_t(u'a' + r - 1)));
  g->AddNode(1, 4);
  g->Navigation()->SetAllowInsertRow(true);
  g->Navigation()->SetAllowDeleteRow(true);
  g->GotoCell(1, 3);
  s.Focus();
  PressKeys(VK_INSERT);
  EXPECT_EQ(U8(Dump(g)), "a+5/1@1 b@1 _@1 c@1 d@1 e@0 f@0 g@0 h@0 i@0");
  g->GotoCell(1, 4);
  PressKeys(VK_DELETE);
  g->GotoCell(1, 3);
  PressKeys(VK_DELETE);
  EXPECT_EQ(U8(Dump(g)), "a+3/0@1 b@1 d@1 e@0 f@0 g@0 h@0 i@0");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

}  // namespace

namespace {

std::vector<String> RealOrder(TRavUvuzovOvaz* g) {
  std::vector<String> v;
  for (Integer r = 1; r < g->TotalRowCount(); ++r) v.push_back(g->AllCells(1, r));
  return v;
}

// Random edits of a nested tree while nodes open and shut: every insertion adds exactly one row
// and every removal takes the row asked for, wherever the rows are hidden, and once all nodes
// are open each row's level is the number of spans that hold it.
TEST(TreeRowsMore, RandomEditsKeepTheRowOrderAndTheLevels) {
  std::mt19937 rng(20261212);
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 16));
  for (Integer r = 1; r < 16; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
  g->AddNode(1, 8);
  g->AddNode(2, 3);
  g->AddNode(3, 2);
  g->AddNode(6, 3);
  g->AddNode(10, 4);
  Integer next = 100, editsAmongHidden = 0;
  for (Integer step = 0; step < 400; ++step) {
    if (g->NumHiddenRows() > 0) ++editsAmongHidden;
    const std::vector<String> before = RealOrder(g.get());
    const Integer total = g->TotalRowCount();
    const Integer row = 1 + Integer(rng() % uint32_t(total - 1));
    const Integer op = Integer(rng() % 7);
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(op) + " row " + std::to_string(row);
    switch (op) {
      case 0:
      case 1: {
        g->InsertChildRow(row, Integer(rng() % 2));
        std::vector<String> after = RealOrder(g.get());
        ASSERT_EQ(after.size(), before.size() + 1) << what;
        // The new row is the only unlabelled one (a node row gives its label to the row below).
        auto blank = std::find(after.begin(), after.end(), String());
        ASSERT_NE(blank, after.end()) << what;
        const Integer at = Integer(blank - after.begin()) + 1;
        const String label = u"n" + IntToStr(next++);
        g->SetAllCells(1, at, label);
        after[size_t(at - 1)] = label;
        std::vector<String> rest(after);
        rest.erase(rest.begin() + (at - 1));
        ASSERT_EQ(rest, before) << what;
        break;
      }
      case 2:
        if (g->TotalRowCount() > 6) {
          g->RemoveChildRow(row);
          std::vector<String> want(before);
          want.erase(want.begin() + (row - 1));
          ASSERT_EQ(RealOrder(g.get()), want) << what;
        }
        break;
      case 3:
      case 4:
        if (g->IsNode(g->DisplRowIndex(row)) && !g->IsHiddenRow(row)) g->ContractNode(row);
        ASSERT_EQ(RealOrder(g.get()), before) << what;
        break;
      case 5:
        g->ExpandNode(row);
        ASSERT_EQ(RealOrder(g.get()), before) << what;
        break;
      default:
        if (rng() % 4 == 0) g->ContractAll();
        break;
    }
    ASSERT_EQ(g->CheckIntegrity(), u"") << what;
    if (step % 50 == 49) {
      ExpectLevelsFollowSpans(g.get());
    }
  }
  ExpectLevelsFollowSpans(g.get());
  EXPECT_EQ(g->NumHiddenRows(), 0);
  EXPECT_GT(editsAmongHidden, 100);  // the sequence did work among hidden rows
  EXPECT_GT(g->NumNodes(), 1);
}

}  // namespace

namespace {

// With ExpandOne, opening a node shuts the other open nodes but not the ones that hold it; the
// grid's own walks (ExpandAll) open every node.
TEST(TreeRowsMore, ExpandOneShutsTheOtherNodes) {
  Owned<TRavUvuzovOvaz> g(TreeGrid());
  g->AddNode(6, 2);
  g->CellNode()->SetExpandOne(true);
  g->ContractNode(2);
  g->ExpandNode(2);
  EXPECT_EQ(U8(Dump(g.get())), "a+4/3@1 b+2/1@2 c@2 d@1 e@0 f-2/0@1 h@0 i@0 | g");
  g->SetNodeState(3, false);  // display row 3 is no node: nothing shuts
  EXPECT_EQ(U8(Dump(g.get())), "a+4/3@1 b+2/1@2 c@2 d@1 e@0 f-2/0@1 h@0 i@0 | g");
  g->SetNodeState(6, false);
  EXPECT_EQ(U8(Dump(g.get())), "a-4/3@1 e@0 f+2/0@1 g@1 h@0 i@0 | b,c,d");
  g->ExpandAll();
  EXPECT_EQ(U8(Dump(g.get())), "a+4/3@1 b+2/1@2 c@2 d@1 e@0 f+2/0@1 g@1 h@0 i@0");
  g->InsertChildRow(7, 1);  // inside an open node, nothing else shuts
  EXPECT_EQ(U8(Dump(g.get())), "a+4/3@1 b+2/1@2 c@2 d@1 e@0 f+3/1@1 g@1 _@1 h@0 i@0");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

}  // namespace

namespace {

// A shown grid of 40 rows labelled in column 1 ("1".."39" by real row), with a node at real row 2
// over rows 2..5, contracted.
struct TShownTree : TShownGrid {
  TShownTree() : TShownGrid(4, 40) {
    for (Integer r = 1; r < 40; ++r) Grid->SetCells(1, r, IntToStr(r));
    Grid->AddNode(2, 4);
    Grid->ContractNode(2);
  }
};

TRect TreeControlBounds(TControl* C) { return TRect(C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height()); }

// The labels of the rows selected one by one.
std::vector<String> DisjunctRowLabels(TRavUvuzovOvaz* g) {
  std::vector<String> v;
  for (Integer r = 1; r < g->RowCount(); ++r)
    if (g->RowSelect(r)) v.push_back(g->Cells(1, r));
  return v;
}

}  // namespace

// Expanding a node in a grid that selects whole rows keeps the cursor on its row's item (not on
// the display row number, which now holds another item), the first row in view, and the rows
// picked one by one: putting the cursor back selects nothing more.
TEST(TreeRowsShown, ExpandingKeepsTheCursorsItemTheTopRowAndPickedRows) {
  TShownTree s;
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goRowSelect}));
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetTopRow(4);
  g->SetRow(12);  // item "15": rows 3..5 are hidden
  g->SetRowSelect(8, true);  // item "11"
  Pump();
  ASSERT_EQ(g->Cells(1, g->Row()), u"15");
  const std::vector<String> picked = DisjunctRowLabels(g);
  const Integer top = g->TopRow();
  g->ExpandNode(2);
  EXPECT_FALSE(g->GetNodeState(2));
  EXPECT_EQ(g->Cells(1, g->Row()), u"15");
  EXPECT_EQ(g->Row(), 15);
  EXPECT_EQ(g->TopRow(), top);
  EXPECT_TRUE(g->Options().Contains(goRowSelect));
  EXPECT_TRUE(g->MouseActions()->DisjunctRowSelect());
  const TGridRect sel = g->Selection();
  EXPECT_EQ(sel.Top, 15);
  EXPECT_EQ(sel.Bottom, 15);
  EXPECT_EQ(sel.Left, g->FixedCols());
  EXPECT_EQ(sel.Right, g->ColCount() - 1);
  EXPECT_EQ(DisjunctRowLabels(g), picked);
}

// Opening and closing a node above the cursor, by its glyph or by code, leaves the cursor on its
// own item, which moves down or up with the rows shown or hidden; closing a node the cursor is
// inside puts it on the node's row.
TEST(TreeRowsShown, OpeningAndClosingANodeKeepTheCursorOnItsItem) {
  struct TCase {
    const char* Name;
    bool Click;          // by the glyph, else ExpandNode/ContractNode
    Integer Start;       // display row of the cursor, node closed
    const char* Open;    // item under the cursor once opened
    const char* Closed;  // and closed again
  };
  const TCase cases[] = {
      {"below the node, glyph", true, 9, "12", "12"},
      {"below the node, by code", false, 9, "12", "12"},
      {"above the node, glyph", true, 1, "1", "1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownTree s;
    TRavUvuzovOvaz* g = s.Grid;
    g->GotoCell(2, c.Start);
    Pump();
    const String item = g->Cells(1, g->Row());
    const TPoint glyph = CellPoint(g, 0, 2, 10, g->RowHeights(2) / 2);
    if (c.Click) LeftClick(g, glyph);
    else g->ExpandNode(2);
    ASSERT_FALSE(g->GetNodeState(2));
    EXPECT_EQ(U8(g->Cells(1, g->Row())), c.Open);
    EXPECT_EQ(g->Cells(1, g->Row()), item);
    EXPECT_EQ(g->Col(), 2);
    if (c.Click) LeftClick(g, glyph);
    else g->ContractNode(2);
    ASSERT_TRUE(g->GetNodeState(2));
    EXPECT_EQ(U8(g->Cells(1, g->Row())), c.Closed);
  }
  // From a row inside the node, closing it leaves the cursor on the node's row.
  TShownTree s;
  TRavUvuzovOvaz* g = s.Grid;
  g->ExpandNode(2);
  g->GotoCell(2, 4);
  ASSERT_EQ(g->Cells(1, 4), u"4");
  g->ContractNode(2);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Cells(1, g->Row()), u"2");
}

// Controls over cells follow the rows a node shows or hides: expanding moves the ones below
// down to their rows, contracting (one node or all) hides the ones in the contracted rows and
// moves the rest.
TEST(TreeRowsShown, CellControlsFollowExpandingAndContractingAll) {
  TShownTree s;
  TRavUvuzovOvaz* g = s.Grid;
  auto* inside = new TEdit(s.Form);
  auto* below = new TEdit(s.Form);
  g->ExpandNode(2);
  g->SetCellControls(2, 4, inside);
  g->SetCellControls(2, 8, below);
  g->ContractNode(2);
  g->CellControlsUpdate(false);
  Pump();
  ASSERT_EQ(g->Cells(1, 5), u"8");
  ASSERT_TRUE(below->Visible());
  ASSERT_FALSE(inside->Visible());
  g->ExpandNode(2);
  EXPECT_TRUE(inside->Visible());
  EXPECT_EQ(TreeControlBounds(inside).Top, g->CellRect(2, 4).Top - 1);
  EXPECT_TRUE(below->Visible());
  EXPECT_EQ(TreeControlBounds(below).Top, g->CellRect(2, 8).Top - 1);
  // Both shown where their rows are, whatever the expanding did.
  g->CellControlsUpdate(false);
  ASSERT_TRUE(inside->Visible());
  g->ContractAll();
  EXPECT_FALSE(inside->Visible());
  EXPECT_TRUE(below->Visible());
  EXPECT_EQ(g->Cells(1, 5), u"8");
  EXPECT_EQ(TreeControlBounds(below).Top, g->CellRect(2, 5).Top - 1);
  // One node contracted by itself does the same.
  g->ExpandAll();
  g->CellControlsUpdate(false);
  ASSERT_TRUE(inside->Visible());
  g->ContractNode(2);
  EXPECT_FALSE(inside->Visible());
  EXPECT_EQ(TreeControlBounds(below).Top, g->CellRect(2, 5).Top - 1);
}
