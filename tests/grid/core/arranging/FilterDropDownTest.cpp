// The filter lists of the header row, driven by messages: a release on a header cell's filter
// glyph opens the column's list, a pick list choice filters on one value, "(All)" takes the
// column's condition away, a check list filters on every checked value, Escape closes a list
// without a change, and a program's own entries (name=condition) filter by their condition.
#include "grid/core/arranging/FilterDropDown.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

using V = std::vector<String>;

const V kNames = {u"سیب", u"پسته", u"سیب", u"آب میوه", u"", u"12", u"(x)"};
const V kAmounts = {u"5", u"15", u"25", u"35", u"45", u"55", u"65"};

class FilterDropDown : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(4, Integer(kNames.size()) + 1, GetParam());
    G = S->Grid;
    for (size_t i = 0; i < kNames.size(); ++i) {
      G->SetCells(1, Integer(i) + 1, kNames[i]);
      G->SetCells(2, Integer(i) + 1, u"t" + IntToStr(Integer(i) + 1));
      G->SetCells(3, Integer(i) + 1, kAmounts[i]);
    }
    G->SetFilterDropDownAuto(true);
    G->OnFilterDone = [this](TObject*) { ++Done; };
  }
  // A release on the glyph at the far edge of the column's header cell.
  void ClickGlyph(Integer ACol) {
    const TRect r = G->CellRect(ACol, 0);
    LeftClick(G, CellPoint(G, ACol, 0, r.Width() - 6, r.Height() / 2));
    Pump();
  }
  TCustomListBox* Open() {
    if (G->FilterDropCheckList() && G->FilterDropCheckList()->Visible()) return G->FilterDropCheckList();
    if (G->FilterDropList() && G->FilterDropList()->Visible()) return G->FilterDropList();
    return nullptr;
  }
  V Items() {
    V v;
    if (TCustomListBox* l = Open())
      for (Integer i = 0; i < l->Count(); ++i) v.push_back(l->Items()->Strings(i));
    return v;
  }
  Integer IndexOf(const String& Name) {
    const V v = Items();
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == Name) return Integer(i);
    return -1;
  }
  // A press and release on an item of the open list (on its check box in a check list).
  void ClickItem(const String& Name) {
    TCustomListBox* l = Open();
    ASSERT_NE(l, nullptr);
    const Integer i = IndexOf(Name);
    ASSERT_GE(i, 0) << U8(Name);
    TRect r = l->ItemRect(i);
    if (auto* c = dynamic_cast<TCheckListBox*>(l)) r = c->CheckRect(r);
    const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    l->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    l->Perform(WM_LBUTTONUP, 0, at);
    Pump();
  }
  V Tags() {
    V v;
    for (Integer r = 1; r < G->RowCount(); ++r) v.push_back(G->Cells(2, r));
    return v;
  }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
  Integer Done = 0;
};

}  // namespace

TEST_P(FilterDropDown, PickListFiltersOnOneValue) {
  EXPECT_TRUE(G->HasFilterList(1));
  ClickGlyph(1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(G->FilterCol(), 1);
  // "(All)", then the distinct texts in the Persian alphabet's order.
  EXPECT_EQ(Items(), (V{u"(All)", u"", u"(x)", u"12", u"آب میوه", u"پسته", u"سیب"}));
  ClickItem(u"سیب");
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(G->FilterCol(), -1);
  EXPECT_TRUE(G->FilterActive());
  EXPECT_EQ(Tags(), (V{u"t1", u"t3"}));
  EXPECT_EQ(Done, 1);
  EXPECT_EQ(G->Row(), 1);
  // A text with a blank or operator characters keeps just its own rows.
  ClickGlyph(1);
  ClickItem(u"آب میوه");
  EXPECT_EQ(Tags(), (V{u"t4"}));
  ClickGlyph(1);
  ClickItem(u"(x)");
  EXPECT_EQ(Tags(), (V{u"t7"}));
  ClickGlyph(1);
  ClickItem(u"");
  EXPECT_EQ(Tags(), (V{u"t5"}));
  EXPECT_EQ(G->Filter()->Count(), 1);
  // "(All)" takes the column's condition away; the rows come back.
  ClickGlyph(1);
  ClickItem(u"(All)");
  EXPECT_EQ(G->Filter()->Count(), 0);
  EXPECT_EQ(G->NumHiddenRows(), 0);
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

TEST_P(FilterDropDown, PickListKeepsOtherColumnsConditions) {
  TFilterData* f = G->Filter()->Add();
  f->SetColumn(3);
  f->SetCondition(u">20");
  G->SetFilterActive(true);
  ClickGlyph(1);
  ClickItem(u"سیب");
  EXPECT_EQ(Tags(), (V{u"t3"}));
  EXPECT_EQ(G->Filter()->Count(), 2);
  EXPECT_EQ(G->FilterLevel(), 1);
}

TEST_P(FilterDropDown, ReturnChoosesTheSelectedEntry) {
  ClickGlyph(1);
  TCustomListBox* l = Open();
  ASSERT_NE(l, nullptr);
  l->SetItemIndex(IndexOf(u"پسته"));
  l->Perform(WM_CHAR, 13, 0);
  Pump();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(Tags(), (V{u"t2"}));
}

TEST_P(FilterDropDown, EscapeClosesWithoutAChange) {
  ClickGlyph(1);
  TCustomListBox* l = Open();
  ASSERT_NE(l, nullptr);
  l->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(G->FilterCol(), -1);
  EXPECT_EQ(G->Filter()->Count(), 0);
  EXPECT_EQ(G->NumHiddenRows(), 0);
  // A choice without an open column, or outside the list, only closes.
  G->FilterDropListSelect(2);
  EXPECT_EQ(G->Filter()->Count(), 0);
  ClickGlyph(1);
  G->FilterDropListSelect(99);
  EXPECT_EQ(G->FilterCol(), -1);
  EXPECT_EQ(G->Filter()->Count(), 0);
}

TEST_P(FilterDropDown, CheckListFiltersOnEveryCheckedValue) {
  G->SetFilterDropDownCheck(true);
  TFilterData* other = G->Filter()->Add();
  other->SetColumn(3);
  other->SetCondition(u"<10");
  ClickGlyph(1);
  ASSERT_NE(G->FilterDropCheckList(), nullptr);
  ClickItem(u"پسته");
  // The list stays open; the checked values are the whole filter.
  EXPECT_NE(Open(), nullptr);
  EXPECT_EQ(Tags(), (V{u"t2"}));
  ClickItem(u"12");
  EXPECT_EQ(Tags(), (V{u"t2", u"t6"}));
  ASSERT_EQ(G->Filter()->Count(), 2);
  EXPECT_EQ(G->Filter()->Items(0)->Operation(), foNONE);
  EXPECT_EQ(G->Filter()->Items(1)->Operation(), foOR);
  EXPECT_EQ(G->Filter()->Items(1)->Column(), 1);
  // Unchecking takes a value away again.
  ClickItem(u"پسته");
  EXPECT_EQ(Tags(), (V{u"t6"}));
  G->FilterDropCheckList()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(Open(), nullptr);
  // Opened again, the values of the column's conditions start checked.
  ClickGlyph(1);
  TDropCheckList* c = G->FilterDropCheckList();
  ASSERT_TRUE(c->Visible());
  EXPECT_TRUE(c->Checked(IndexOf(u"12")));
  EXPECT_FALSE(c->Checked(IndexOf(u"پسته")));
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

// Values holding "=" or a double quote are listed as they are and keep just their own rows, in
// a pick list and in a check list alike.
TEST_P(FilterDropDown, ValuesWithEqualsSignsAndQuotesCanBePicked) {
  const V names = {u"قطر=2", u"لوله 2\"", u"2\"", u"a\"\"b", u"قطر", u"2"};
  for (size_t i = 0; i < names.size(); ++i) G->SetCells(1, Integer(i) + 1, names[i]);
  ClickGlyph(1);
  for (const String& n : names) EXPECT_GE(IndexOf(n), 0) << U8(n);
  struct Pick {
    String Name, Tag;
  };
  for (const Pick& p : std::vector<Pick>{{u"قطر=2", u"t1"}, {u"لوله 2\"", u"t2"}, {u"2\"", u"t3"}, {u"a\"\"b", u"t4"}}) {
    if (!Open()) ClickGlyph(1);
    ClickItem(p.Name);
    EXPECT_EQ(Tags(), (V{p.Tag})) << U8(p.Name);
  }
  ClickGlyph(1);
  ClickItem(u"(All)");
  G->SetFilterDropDownCheck(true);
  ClickGlyph(1);
  ClickItem(u"قطر=2");
  ClickItem(u"2\"");
  EXPECT_EQ(Tags(), (V{u"t1", u"t3"}));
}

TEST_P(FilterDropDown, ProgramEntriesFilterByTheirCondition) {
  G->SetFilterDropDownAuto(false);
  EXPECT_FALSE(G->HasFilterList(3));
  G->OnGetColumnFilter = [](TObject*, Integer Column, TStrings* L) {
    if (Column == 3) {
      L->Add(u"کم=<30");
      L->Add(u"زیاد=>=30");
    }
  };
  String selected;
  G->OnFilterSelect = [&](TObject*, Integer, Integer, const String& Name, String& Cond) {
    selected = Name;
    if (Name == u"کم") Cond = u"<20";  // the program may change the condition
  };
  ClickGlyph(2);  // column 2 gets no entries: no list
  EXPECT_EQ(Open(), nullptr);
  ClickGlyph(3);
  EXPECT_EQ(Items(), (V{u"کم", u"زیاد"}));
  ClickItem(u"زیاد");
  EXPECT_EQ(selected, u"زیاد");
  EXPECT_EQ(Tags(), (V{u"t4", u"t5", u"t6", u"t7"}));
  ClickGlyph(3);
  ClickItem(u"کم");
  EXPECT_EQ(Tags(), (V{u"t1", u"t2"}));
}

// The list hangs from the glyph: 16 pixels in from the cell's far edge and below its top.
TEST_P(FilterDropDown, ListHangsFromTheGlyph) {
  G->FilterDropDown()->SetColumnWidth(true);
  ClickGlyph(1);
  TCustomListBox* l = Open();
  ASSERT_NE(l, nullptr);
  const TRect cell = G->CellRect(1, 0);
  EXPECT_EQ(l->Top(), cell.Top + 16);
  EXPECT_EQ(l->Width(), cell.Width());
  if (GetParam()) {
    EXPECT_EQ(l->Left() + l->Width(), cell.Left + 16);
  } else {
    EXPECT_EQ(l->Left(), cell.Right - 16);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, FilterDropDown, ::testing::Bool());
