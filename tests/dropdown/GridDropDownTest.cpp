// The grid drop-down on a form, headless: the popup grid loaded from the columns and items,
// opening by Alt+Down and by a click, picking with the mouse, with Enter and by typing Persian,
// lookup and narrowing while typing (tables of cases), sorting by a header click that keeps the
// chosen item, Esc giving the item back, the popup grid's events raised on the editor (the sort
// and compare events included), and the published settings through a form description.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "drawing/HintInfo.h"
#include "dropdown/kinds/GridDropDown.h"
#include "tests/dropdown/GridDropDownUnits.h"
#include "platform/classes/FormText.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/UserInput.h"

namespace grid_dropdown_tests {

using GridDropDown::TAdvColGrid;

// Code, name and city: the name column is the lookup column.
const char16_t* const Goods[][3] = {
    {u"101", u"سیب", u"تهران"},   {u"102", u"سیر", u"شیراز"},   {u"103", u"انار", u"ساوه"},
    {u"104", u"Apple", u"Karaj"}, {u"105", u"abacus", u"Qom"},  {u"106", u"Cable", u"Tabriz"},
    {u"107", u"بادام", u"مشهد"},  {u"108", u"زرشک", u"بیرجند"}, {u"109", u"Grab", u"Yazd"},
};
constexpr Integer GoodsCount = Integer(std::size(Goods));

void AddGoods(TCustomVurAzurDropDown* E) {
  const char16_t* headers[] = {u"کد", u"نام", u"شهر"};
  for (const char16_t* h : headers) E->Columns()->Add()->Header = h;
  for (const auto& g : Goods) {
    GridDropDown::TDropDownItem* item = E->Items()->Add();
    for (const char16_t* t : g) item->Text()->Add(t);
  }
  E->SetLookupColumn(1);
}

struct Host {
  std::unique_ptr<TForm> Form;
  TCustomVurAzurDropDown* Edit = nullptr;
  Integer Selects = 0;
  explicit Host(bool Fill = true) {
    UseGridDropDownUnits();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 500, 400);
    Edit = new TCustomVurAzurDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 220, 22);
    if (Fill) AddGoods(Edit);
    Edit->OnSelect = [this](TObject*) { ++Selects; };
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  ~Host() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  TAdvColGrid* Grid() const { return Edit->GetGrid(); }
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
  void Chars(const String& Text) {
    for (Char c : Text) Edit->Perform(WM_CHAR, c, 0);
  }
  void GridChars(const String& Text) {
    for (Char c : Text) Grid()->Perform(WM_CHAR, c, 0);
  }
  TPoint CellCentre(Integer ACol, Integer ARow) const {
    const TRect r = Grid()->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Press(TMouseButton Button, Integer ACol, Integer ARow) {
    const TPoint p = CellCentre(ACol, ARow);
    const UINT down = Button == mbLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    const UINT up = Button == mbLeft ? WM_LBUTTONUP : WM_RBUTTONUP;
    Grid()->Perform(down, Button == mbLeft ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(p.X, p.Y));
    Grid()->Perform(up, 0, MAKELPARAM(p.X, p.Y));
  }
};

TEST(GridDropDownPopup, LoadsHeadersItemsAndItemIndexes) {
  Host h;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  TAdvColGrid* g = h.Grid();
  ASSERT_EQ(g->RowCount(), GoodsCount + 1);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->FixedRows(), 1);
  EXPECT_EQ(g->FixedCols(), 0);
  EXPECT_EQ(g->Cells(1, 0), u"نام");
  EXPECT_EQ(g->Cells(2, 3), u"ساوه");
  for (Integer r = 1; r <= GoodsCount; ++r) EXPECT_EQ(h.Edit->RowToItemIndex(r), r - 1);
  EXPECT_EQ(g->RowHeights(0), 25);
  EXPECT_EQ(g->DefaultRowHeight(), 22);
  EXPECT_TRUE(g->Options().Contains(goRowSelect));
  EXPECT_TRUE(g->Options().Contains(goThumbTracking));
  EXPECT_FALSE(g->Options().Contains(goEditing));
  EXPECT_TRUE(g->Focused());
}

TEST(GridDropDownPopup, ShortRowsLeaveTheirCellsEmpty) {
  Host h;
  h.Edit->Items()->Add()->Text()->Add(u"110");
  h.Edit->ShowDropDown();
  EXPECT_EQ(h.Grid()->Cells(0, GoodsCount + 1), u"110");
  EXPECT_EQ(h.Grid()->Cells(1, GoodsCount + 1), u"");
}

TEST(GridDropDown, AltDownOpensAndEscGivesTheItemBack) {
  Host h;
  h.Edit->SetItemIndex(2);
  EXPECT_EQ(h.Edit->Text(), u"انار");
  TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Grid()->Row(), 3);
  TestInput::PressKey(VK_DOWN);
  TestInput::Pump();
  EXPECT_EQ(h.Grid()->Row(), 4);
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Edit->Text(), u"Apple");
  TestInput::PressKey(VK_ESCAPE);
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->Text(), u"انار");
  EXPECT_EQ(h.Selects, 0);
}

TEST(GridDropDown, AClickOnTheButtonOpensAndAClickPicks) {
  Host h;
  TDropDownEditButton* b = h.Edit->Button();
  TestInput::ClickAt(b, TPoint(b->Width() / 2, b->Height() / 2));
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TestInput::Pump();
  ASSERT_EQ(h.Grid()->MouseCoord(h.CellCentre(1, 4).X, h.CellCentre(1, 4).Y).Y, 4);
  TestInput::ClickAt(h.Grid(), h.CellCentre(1, 4));
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Edit->Text(), u"Apple");
  EXPECT_EQ(h.Selects, 1);
}

TEST(GridDropDown, EnterRightAfterOpeningPicksTheShownRow) {
  Host h;
  h.Edit->SetItemIndex(4);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Grid()->Row(), 5);
  h.Grid()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 4);
  EXPECT_EQ(h.Edit->Text(), u"abacus");
  EXPECT_EQ(h.Selects, 1);
}

TEST(GridDropDown, EnterChoosesTheCurrentRowWithoutMovingTheCursor) {
  Host h;
  h.Edit->ShowDropDown();
  h.Grid()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  h.Grid()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  const Integer row = h.Grid()->Row();
  h.Grid()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(h.Grid()->Row(), row);
  EXPECT_EQ(h.Edit->ItemIndex(), row - 1);
}

TEST(GridDropDown, TypingPersianInThePopupFindsPersianItems) {
  Host h;
  TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TestInput::TypeText(u"سیر");
  TestInput::Pump();
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(h.Grid()->Row(), 2);
  EXPECT_EQ(h.Edit->LookupEntry(), u"سیر");
  EXPECT_EQ(h.Edit->Text(), u"سیر");
  TestInput::PressKey(VK_RETURN);
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  EXPECT_EQ(h.Edit->Text(), u"سیر");
}

// Characters typed into the open popup, one table row per case: the entry, the grid row and
// the edit's text after them.
struct PopupLookupCase {
  const char16_t* Typed;
  TDropDownStyle Style;
  const char16_t* Entry;
  Integer Row;
  const char16_t* Text;
};

class PopupLookup : public ::testing::TestWithParam<PopupLookupCase> {};

TEST_P(PopupLookup, MovesTheGridToTheMatch) {
  const PopupLookupCase& c = GetParam();
  Host h;
  h.Edit->SetStyle(c.Style);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  h.GridChars(c.Typed);
  EXPECT_EQ(h.Edit->LookupEntry(), c.Entry);
  EXPECT_EQ(h.Grid()->Row(), c.Row);
  EXPECT_EQ(h.Edit->Text(), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopupLookup,
    ::testing::Values(PopupLookupCase{u"س", dsDropDown, u"س", 1, u"سیب"},
                      PopupLookupCase{u"سیر", dsDropDown, u"سیر", 2, u"سیر"},
                      PopupLookupCase{u"ab", dsDropDown, u"ab", 5, u"abacus"},
                      PopupLookupCase{u"AP", dsDropDown, u"AP", 4, u"Apple"},
                      PopupLookupCase{u"با", dsDropDown, u"با", 7, u"بادام"},
                      // Nothing starts with "سق": the entry stays and the grid keeps its row.
                      PopupLookupCase{u"سق", dsDropDown, u"", 1, u"سیب"},
                      // A pick-only list starts over at a character that matches on its own.
                      PopupLookupCase{u"سز", dsDropDownList, u"ز", 8, u"زرشک"},
                      PopupLookupCase{u"aG", dsDropDownList, u"G", 9, u"Grab"},
                      PopupLookupCase{u"aq", dsDropDownList, u"", 4, u"Apple"}));

// When the rows do not all fit, a row the popup's lookup finds comes to the top; when they fit,
// nothing scrolls.
TEST(GridDropDown, AFoundRowComesToTheTopWhenTheRowsDoNotFit) {
  struct Case {
    const char16_t* Typed;
    Integer Items;  // kept of the goods
    Integer Row;
  };
  const Case cases[] = {
      {u"سیر", GoodsCount, 2}, {u"انار", GoodsCount, 3}, {u"با", GoodsCount, 7}, {u"انار", 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Typed));
    Host h;
    while (h.Edit->Items()->Count() > c.Items) h.Edit->Items()->Delete(h.Edit->Items()->Count() - 1);
    h.Edit->ShowDropDown();
    ASSERT_TRUE(h.Open());
    TAdvColGrid* g = h.Grid();
    const Integer visible = g->VisibleRowCount();
    const bool fit = c.Items <= visible;
    ASSERT_EQ(fit, c.Items == 4);
    h.GridChars(c.Typed);
    EXPECT_EQ(g->Row(), c.Row);
    EXPECT_EQ(g->TopRow(), fit ? 1 : c.Row);
  }
}

// Characters typed into the closed edit with narrowing: the rows left, in order.
struct NarrowCase {
  const char16_t* Typed;
  std::vector<String> Rows;
};

class NarrowWhileTyping : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowWhileTyping, LeavesTheRowsThatContainTheText) {
  const NarrowCase& c = GetParam();
  Host h;
  h.Edit->LookupMethod = lmNarrowDown;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  h.GridChars(c.Typed);
  std::vector<String> rows;
  for (Integer r = 1; r < h.Grid()->RowCount(); ++r) rows.push_back(h.Grid()->Cells(1, r));
  EXPECT_EQ(rows, c.Rows);
  EXPECT_EQ(h.Grid()->FixedRows(), 1);
  EXPECT_EQ(h.Grid()->Cells(1, 0), u"نام");
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrowWhileTyping,
                         ::testing::Values(NarrowCase{u"ab", {u"abacus", u"Cable", u"Grab"}},
                                           NarrowCase{u"AB", {u"abacus", u"Cable", u"Grab"}},
                                           NarrowCase{u"abl", {u"Cable"}},
                                           NarrowCase{u"ی", {u"سیب", u"سیر"}},
                                           NarrowCase{u"ار", {u"انار"}},
                                           NarrowCase{u"xyz", {}}));

// The texts of the shown data rows, each checked to be its own item's lookup text.
std::vector<String> ShownNames(Host& h) {
  std::vector<String> rows;
  for (Integer r = h.Grid()->FixedRows(); r < h.Grid()->RowCount(); ++r) {
    const Integer item = h.Edit->RowToItemIndex(r);
    EXPECT_TRUE(item >= 0 && item < h.Edit->Items()->Count()) << r;
    if (item >= 0 && item < h.Edit->Items()->Count()) {
      EXPECT_EQ(h.Edit->Items()->Item(item)->Cell(h.Edit->LookupColumn()), h.Grid()->Cells(h.Edit->LookupColumn(), r));
    }
    rows.push_back(h.Grid()->Cells(h.Edit->LookupColumn(), r));
  }
  return rows;
}

// Narrowing tests the first key on the editor's own copy of the lookup texts (and a text typed
// before opening, all of it, when the popup opens): the rows it leaves are those the grid's own
// filter leaves for the same text, whatever the texts hold (blanks around them, letters with
// case outside ASCII, Arabic and Persian letters alike in look, operator characters).
TEST(GridDropDown, NarrowingLeavesTheRowsTheGridsFilterLeaves) {
  const char16_t* names[] = {u"  سیب زرد ", u"SIB", u"sib", u"Ābc", u"ābc", u"",     u"a*b",
                             u"a(b)",       u"کتاب", u"كتاب", u"Tab", u"ßx",  u"x y z", u"!ab"};
  const char16_t* typed[] = {u"s",  u"IB", u"ā",  u"b",   u"تا", u"ك",   u"ک",  u"a*", u"(b",
                             u"!a", u"ß",  u" y", u"y z", u"d ", u"سیب ز", u"qq", u"*"};
  for (bool closed : {false, true}) {
    for (const char16_t* t : typed) {
      SCOPED_TRACE(UTF8Encode(t) + (closed ? " typed before opening" : " typed in the popup"));
      Host h(false);
      for (const char16_t* head : {u"کد", u"نام"}) h.Edit->Columns()->Add()->Header = head;
      for (const char16_t* n : names) {
        GridDropDown::TDropDownItem* item = h.Edit->Items()->Add();
        item->Text()->Add(u"1");
        item->Text()->Add(n);
      }
      h.Edit->SetLookupColumn(1);
      h.Edit->LookupMethod = lmNarrowDown;
      if (closed) {
        h.Chars(t);
        h.Edit->ShowDropDown();
      } else {
        h.Edit->ShowDropDown();
        h.GridChars(t);
      }
      ASSERT_TRUE(h.Open());
      const std::vector<String> narrowed = ShownNames(h);
      // A key that leaves no row starts the popup's entry over: the typed text is the one.
      const String entry = Trim(h.Edit->LookupEntry().empty() ? String(t) : h.Edit->LookupEntry());
      h.Grid()->RemoveAllFilters();
      ASSERT_EQ(h.Grid()->RowCount(), Integer(std::size(names)) + 1);
      if (!entry.empty()) h.Grid()->NarrowDown(entry, 1);
      EXPECT_EQ(narrowed, ShownNames(h)) << UTF8Encode(entry);
    }
  }
}

// The copy answers only for rows in the items' order: sorted rows, and rows loaded again after
// the items changed in the open popup, narrow all the same.
TEST(GridDropDown, NarrowingSortedRowsAndItemsChangedWhileOpen) {
  Host h;
  h.Edit->Sorting = gsSingleColumn;
  h.Edit->LookupMethod = lmNarrowDown;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  h.Press(mbLeft, 2, 0);  // by city: Qom, Tabriz, Yazd
  h.GridChars(u"ab");
  EXPECT_EQ(ShownNames(h), (std::vector<String>{u"abacus", u"Cable", u"Grab"}));
  h.GridChars(String(2, Char(VK_BACK)));
  EXPECT_EQ(h.Grid()->RowCount(), GoodsCount + 1);
  h.Edit->HideDropDown(true);

  Host g;
  g.Edit->LookupMethod = lmNarrowDown;
  g.Edit->ShowDropDown();
  ASSERT_TRUE(g.Open());
  GridDropDown::TDropDownItem* added = g.Edit->Items()->Add();
  for (const char16_t* t : {u"110", u"Kabab", u"Ahvaz"}) added->Text()->Add(t);
  g.GridChars(u"ab");
  EXPECT_EQ(ShownNames(g), (std::vector<String>{u"abacus", u"Cable", u"Grab", u"Kabab"}));
  g.Grid()->Perform(WM_KEYDOWN, VK_END, 0);
  g.Grid()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(g.Edit->ItemIndex(), GoodsCount);
  EXPECT_EQ(g.Edit->Text(), u"Kabab");
}

TEST(GridDropDown, NarrowingFollowsBackspaceAndAnEmptyEntryShowsEveryRow) {
  Host h;
  h.Edit->LookupMethod = lmNarrowDown;
  h.Edit->ShowDropDown();
  h.GridChars(u"abl");
  EXPECT_EQ(h.Grid()->RowCount(), 2);
  h.GridChars(String(1, Char(VK_BACK)));
  EXPECT_EQ(h.Grid()->RowCount(), 4);
  h.GridChars(String(2, Char(VK_BACK)));
  EXPECT_EQ(h.Grid()->RowCount(), GoodsCount + 1);
}

TEST(GridDropDown, NarrowedRowsStillPickTheirOwnItems) {
  Host h;
  h.Edit->LookupMethod = lmNarrowDown;
  h.Edit->ShowDropDown();
  h.GridChars(u"ab");
  h.Grid()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  h.Grid()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  h.Grid()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 8);
  EXPECT_EQ(h.Edit->Text(), u"Grab");
}

// A search typed in the popup before it closed is not the start of the next one: the first key
// after opening again narrows on itself (it used to narrow on the old search plus the key, hide
// every row and lose the key).
TEST(GridDropDown, APopupOpenedAgainNarrowsOnTheNewKeysOnly) {
  Host h;
  h.Edit->ShowDropDown();
  h.GridChars(u"Gra");
  h.Edit->HideDropDown(true);
  h.Edit->LookupMethod = lmNarrowDown;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  h.GridChars(u"a");
  std::vector<String> rows;
  for (Integer r = 1; r < h.Grid()->RowCount(); ++r) rows.push_back(h.Grid()->Cells(1, r));
  EXPECT_FALSE(rows.empty());
  for (const String& t : rows) EXPECT_NE(LowerCase(t).find(u'a'), String::npos);
  h.GridChars(u"bl");
  EXPECT_EQ(h.Grid()->RowCount(), 2);
  EXPECT_EQ(h.Grid()->Cells(1, 1), u"Cable");
}

TEST(GridDropDown, TypingInTheClosedEditNarrowsAndOpeningKeepsIt) {
  Host h;
  h.Edit->LookupMethod = lmNarrowDown;
  h.Chars(u"سی");
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Grid()->RowCount(), 3);
  EXPECT_EQ(h.Grid()->Cells(1, 1), u"سیب");
  // The filters go when the edit gets the focus again.
  h.Edit->HideDropDown(true);
  h.Edit->Perform(CM_ENTER, 0, 0);
  EXPECT_EQ(h.Grid()->RowCount(), GoodsCount + 1);
}

// Auto-complete in the edit: the typed text, the edit's text, the selected tail and the item.
struct CompleteCase {
  const char16_t* Typed;
  const char16_t* Text;
  Integer SelStart, SelLength, Item;
};

class AutoComplete : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(AutoComplete, CompletesFromTheLookupColumn) {
  const CompleteCase& c = GetParam();
  Host h;
  h.Chars(c.Typed);
  EXPECT_EQ(h.Edit->Text(), c.Text);
  EXPECT_EQ(h.Edit->SelStart(), c.SelStart);
  EXPECT_EQ(h.Edit->SelLength(), c.SelLength);
  EXPECT_EQ(h.Edit->ItemIndex(), c.Item);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoComplete,
                         ::testing::Values(CompleteCase{u"س", u"سیب", 1, 2, 0}, CompleteCase{u"سیر", u"سیر", 3, 0, 1},
                                           CompleteCase{u"ان", u"انار", 2, 2, 2}, CompleteCase{u"ap", u"Apple", 2, 3, 3},
                                           CompleteCase{u"GR", u"Grab", 2, 2, 8}, CompleteCase{u"ز", u"زرشک", 1, 3, 7},
                                           CompleteCase{u"xy", u"xy", 2, 0, -1}));

// A longer key looks on from the shorter one's match; items added before it are found all the same.
TEST(GridDropDown, LookupTypedOnAndAfterTheItemsChanged) {
  Host h;
  struct {
    const char16_t* Key;
    Integer Found;
  } before[] = {{u"G", 8}, {u"Gr", 8}, {u"Gx", -1}, {u"Gxy", -1}, {u"G", 8}},
    after[] = {{u"G", 0}, {u"Ga", 0}, {u"Gr", 9}, {u"a", 4}, {u"ab", 5}, {u"سی", 1}};
  for (auto& c : before) EXPECT_EQ(h.Edit->FindLookup(c.Key), c.Found) << UTF8Encode(c.Key);
  auto* added = static_cast<GridDropDown::TDropDownItem*>(h.Edit->Items()->Insert(0));
  for (const char16_t* t : {u"100", u"Gazebo", u"Rasht"}) added->Text()->Add(t);
  for (auto& c : after) EXPECT_EQ(h.Edit->FindLookup(c.Key), c.Found) << UTF8Encode(c.Key);
}

TEST(GridDropDown, BackspaceOverTheCompletionKeepsWhatWasTyped) {
  Host h;
  h.Chars(u"س");
  ASSERT_EQ(h.Edit->Text(), u"سیب");
  h.Edit->Perform(WM_KEYDOWN, VK_BACK, 0);
  h.Edit->Perform(WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(h.Edit->Text(), u"س");
}

// In the open list, Backspace after a lookup takes away the completed tail and nothing of what
// was typed; a Backspace with nothing selected takes the last typed letter.
TEST(GridDropDown, BackspaceInTheOpenListRemovesTheCompletedTail) {
  struct Step {
    Word Key;  // 0: type Typed
    const char16_t* Typed;
    const char16_t* Text;
    Integer Item;
  };
  const Step steps[] = {
      {0, u"سی", u"سیب", 0},    {VK_BACK, u"", u"سی", 0}, {0, u"ر", u"سیر", 1},
      {VK_BACK, u"", u"سی", 1}, {VK_BACK, u"", u"س", 1},  {0, u"ی", u"سیب", 0},
  };
  Host h;
  TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  for (const Step& s : steps) {
    SCOPED_TRACE(UTF8Encode(s.Key ? u"Backspace" : s.Typed));
    if (s.Key) TestInput::PressKey(s.Key);
    else TestInput::TypeText(s.Typed);
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(h.Edit->Text(), s.Text);
    EXPECT_EQ(h.Edit->ItemIndex(), s.Item);
  }
}

// A text typed into the edit marks the value modified, a completed one too.
TEST(GridDropDown, ATypedTextMarksTheValueModifiedAlsoWhenCompleted) {
  struct Case {
    const char16_t* Typed;
    const char16_t* Text;
  };
  const Case cases[] = {{u"ز", u"زرشک"}, {u"سیر", u"سیر"}, {u"سق", u"سق"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Typed));
    Host h;
    EXPECT_FALSE(h.Edit->IsModified());
    TestInput::TypeText(c.Typed);
    TestInput::Pump();
    EXPECT_EQ(h.Edit->Text(), c.Text);
    EXPECT_TRUE(h.Edit->IsModified());
  }
}

TEST(GridDropDown, TheLookupFollowsChangesOfTheItemsAndTheLookupColumn) {
  Host h;
  h.Chars(u"ت");
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
  h.Edit->SetText(u"");
  h.Edit->SetLookupColumn(2);
  h.Chars(u"ت");
  EXPECT_EQ(h.Edit->Text(), u"تهران");
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->Items()->Item(0)->Text()->Delete(2);
  h.Edit->Items()->Item(0)->Text()->Add(u"کرمان");
  h.Edit->SetText(u"");
  h.Chars(u"ت");
  EXPECT_EQ(h.Edit->Text(), u"ت");
  h.Edit->SetText(u"");
  h.Chars(u"ک");
  EXPECT_EQ(h.Edit->Text(), u"کرمان");
}

TEST(GridDropDown, CopiedItemsKeepTheirTexts) {
  Host h;
  Host other(false);
  other.Edit->SetItems(h.Edit->Items());
  ASSERT_EQ(other.Edit->Items()->Count(), GoodsCount);
  EXPECT_EQ(other.Edit->Items()->Item(2)->Cell(1), u"انار");
}

TEST(GridDropDown, SortingByAHeaderClickKeepsTheChosenItem) {
  Host h;
  h.Edit->Sorting = gsSingleColumn;
  Integer canSort = 0, clickSort = 0;
  h.Edit->OnGridCanSort = [&](TObject* s, Integer c, bool&) {
    EXPECT_EQ(s, h.Grid());
    EXPECT_EQ(c, 2);
    ++canSort;
  };
  h.Edit->OnGridClickSort = [&](TObject*, Integer) { ++clickSort; };
  h.Edit->SetItemIndex(3);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  h.Press(mbLeft, 2, 0);
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(canSort, 1);
  EXPECT_EQ(clickSort, 1);
  EXPECT_EQ(h.Grid()->SortSettings()->Column(), 2);
  EXPECT_EQ(h.Edit->RowToItemIndex(h.Grid()->Row()), 3);
  EXPECT_NE(h.Grid()->Row(), 4);
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Edit->Text(), u"Apple");
  // Picking a row of the sorted grid gives that row's item.
  h.Grid()->Perform(WM_KEYDOWN, VK_HOME, 0);
  const Integer first = h.Edit->RowToItemIndex(h.Grid()->Row());
  h.Grid()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), first);
}

TEST(GridDropDown, OnGridCanSortCanRefuseAndTheCustomCompareOrders) {
  Host h;
  h.Edit->Sorting = gsSingleColumn;
  bool refuse = true;
  Integer compares = 0;
  h.Edit->OnGridCanSort = [&](TObject*, Integer, bool& DoSort) { DoSort = !refuse; };
  h.Edit->OnGridGetFormat = [](TObject*, Integer, TSortStyle& Style, String&, String&) { Style = ssCustom; };
  // Longest name first.
  h.Edit->OnGridCustomCompare = [&](TObject*, const String& a, const String& b, Integer& r) {
    ++compares;
    r = Integer(b.size()) - Integer(a.size());
  };
  h.Edit->ShowDropDown();
  h.Press(mbLeft, 1, 0);
  EXPECT_EQ(h.Grid()->Cells(1, 1), u"سیب");
  refuse = false;
  h.Press(mbLeft, 1, 0);
  EXPECT_GT(compares, 0);
  EXPECT_EQ(h.Grid()->Cells(1, 1), u"abacus");
}

TEST(GridDropDown, ACheckBoxClickAndARightClickChooseNothing) {
  Host h;
  h.Edit->ShowDropDown();
  h.Grid()->AddCheckBox(2, 3, false, false);
  h.Press(mbLeft, 2, 3);
  EXPECT_TRUE(h.Open());
  h.Press(mbRight, 1, 5);
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(h.Selects, 0);
}

TEST(GridDropDown, AButtonClickHandlerKeepsThePopupOpen) {
  Host h;
  bool blocked = false;
  h.Edit->OnGridButtonClick = [&](TObject* s, Integer c, Integer r) {
    EXPECT_EQ(s, h.Grid());
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 3);
    blocked = h.Edit->DropDownForm()->BlockActivate;
  };
  h.Edit->ShowDropDown();
  h.Grid()->OnButtonClick(h.Grid(), 2, 3);
  EXPECT_TRUE(blocked);
  EXPECT_FALSE(h.Edit->DropDownForm()->BlockActivate);
}

TEST(GridDropDown, ColumnsGiveAlignmentAndColourUnlessTheEventsChangeThem) {
  Host h;
  h.Edit->Columns()->Item(0)->Alignment = taRightJustify;
  h.Edit->Columns()->Item(0)->Color = TColor(0x00FFEE);
  h.Edit->ShowDropDown();
  TAlignment a = taLeftJustify;
  TVAlignment v = vtaCenter;
  h.Grid()->OnGetAlignment(h.Grid(), 1, 0, a, v);
  EXPECT_EQ(a, taRightJustify);
  h.Edit->OnGridGetAlignment = [](TObject*, Integer, Integer, TAlignment& A, TVAlignment&) { A = taCenter; };
  h.Grid()->OnGetAlignment(h.Grid(), 1, 0, a, v);
  EXPECT_EQ(a, taCenter);
  TBrush brush;
  h.Grid()->OnGetCellColor(h.Grid(), 1, 0, TGridDrawState(), &brush, nullptr);
  EXPECT_EQ(brush.Color(), TColor(0x00FFEE));
}

// Grid events raised on the editor: which ones reach it, with the popup grid as Sender.
TEST(GridDropDown, TheGridsEventsAreRaisedOnTheEditor) {
  Host h;
  std::vector<std::string> raised;
  auto note = [&raised](const char* Name) { return [&raised, Name](TObject*, auto&&...) { raised.push_back(Name); }; };
  h.Edit->OnGridAnchorEnter = note("AnchorEnter");
  h.Edit->OnGridRightClickCell = note("RightClickCell");
  h.Edit->OnGridSpinClick = note("SpinClick");
  h.Edit->OnGridCheckBoxClick = note("CheckBoxClick");
  h.Edit->OnGridCanDeleteRow = note("CanDeleteRow");
  h.Edit->OnGridMouseMove = note("MouseMove");
  h.Edit->OnGridRawCompare = note("RawCompare");
  TObject* topLeftSender = nullptr;
  h.Edit->OnGridTopLeftChanged = [&](TObject* s) { topLeftSender = s; };
  h.Edit->ShowDropDown();
  TAdvColGrid* g = h.Grid();
  g->OnAnchorEnter(g, 1, 1, u"x");
  g->OnRightClickCell(g, 1, 1);
  g->OnSpinClick(g, 1, 1, 5, true);
  g->OnCheckBoxClick(g, 1, 1, true);
  bool can = true;
  g->OnCanDeleteRow(g, 1, can);
  g->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(10, 40));
  Integer r = 0;
  g->OnRawCompare(g, 1, 1, 2, r);
  g->SetTopRow(3);
  EXPECT_EQ(raised, (std::vector<std::string>{"AnchorEnter", "RightClickCell", "SpinClick", "CheckBoxClick",
                                               "CanDeleteRow", "MouseMove", "RawCompare"}));
  EXPECT_EQ(topLeftSender, h.Edit);
}

// Four more of the popup grid's events: each reaches the editor's event of the same meaning,
// with the popup grid as Sender, the arguments in the order the grid gives them, and what the
// handler answers back in the grid's hands.
TEST(GridDropDown, RowSizeEditorPropOfficeHintAndInsertColReachTheEditor) {
  Host h;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  TAdvColGrid* g = h.Grid();
  std::string heard;
  auto who = [&](TObject* s) { return s == g ? std::string("grid") : std::string("other"); };
  struct Case {
    const char* Name;
    std::function<void()> Arm;
    std::function<std::string()> Fire;  // raises the grid's event; what the grid got back
    const char* Heard;
    const char* Answer;
  };
  const Case cases[] = {
      {"row size",
       [&] {
         h.Edit->OnGridRowSize = [&](TObject* s, Integer r, bool& a) {
           heard = who(s) + " row " + std::to_string(r);
           a = false;
         };
       },
       [&] {
         bool allow = true;
         g->OnRowSize(g, 4, allow);
         return std::string(allow ? "allowed" : "refused");
       },
       "grid row 4", "refused"},
      {"editor properties",
       [&] {
         h.Edit->OnGridGetEditorProp = [&](TObject* s, Integer r, Integer c) {
           heard = who(s) + " row " + std::to_string(r) + " col " + std::to_string(c);
         };
       },
       [&] {
         g->OnGetEditorPropInt(g, 3, 1);
         return std::string();
       },
       "grid row 3 col 1", ""},
      {"office hint",
       [&] {
         h.Edit->OnGridOfficeHint = [&](TObject* s, Integer c, Integer r, TAdvHintInfo* i) {
           heard = who(s) + " col " + std::to_string(c) + " row " + std::to_string(r) +
                   (i == g->OfficeHint() ? " the grid's hint" : " another hint");
           i->SetTitle(u"عنوان");
         };
       },
       [&] {
         g->OnOfficeHint(g, 2, 5, g->OfficeHint());
         return ToUtf8(g->OfficeHint()->Title());
       },
       "grid col 2 row 5 the grid's hint", "عنوان"},
      {"inserted column",
       [&] { h.Edit->OnGridInsertCol = [&](TObject* s, Integer c) { heard = who(s) + " col " + std::to_string(c); }; },
       [&] {
         g->OnAutoInsertCol(g, 3);
         return std::string();
       },
       "grid col 3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    heard.clear();
    c.Arm();
    // The popup hooks its grid at every opening: the editor's events set meanwhile count.
    h.Edit->HideDropDown(false);
    h.Edit->ShowDropDown();
    ASSERT_TRUE(h.Open());
    const std::string answer = c.Fire();
    EXPECT_EQ(heard, c.Heard);
    EXPECT_EQ(answer, c.Answer);
  }
}

TEST(GridDropDown, KeysInTheClosedEdit) {
  Host h;
  h.Edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  h.Edit->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);  // pages only in a pick-only list
  h.Edit->SetStyle(dsDropDownList);
  h.Edit->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), GoodsCount - 1);
  h.Edit->Perform(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  EXPECT_EQ(h.Edit->Text(), u"سیب");
}

TEST(GridDropDown, ReturnIsTabMovesOnAndSwallowsTheEnter) {
  Host h;
  auto* next = new TEdit(h.Form.get());
  next->SetParent(h.Form.get());
  next->SetBounds(20, 60, 100, 22);
  h.Edit->ReturnIsTab = true;
  std::vector<Char> pressed;
  h.Edit->OnKeyPress = [&](TObject*, Char& Key) { pressed.push_back(Key); };
  h.Edit->SetFocus();
  TestInput::Pump();
  TestInput::PressKey(VK_RETURN);
  TestInput::Pump();
  EXPECT_TRUE(next->Focused());
  EXPECT_TRUE(pressed.empty()) << "the Enter reached the key press";
}

// With ReturnIsTab, Enter in the open list still picks the highlighted row and closes the list,
// the focus staying with the edit; in the closed edit Enter moves on as a Tab.
TEST(GridDropDown, ReturnIsTabPicksInTheOpenListAndMovesOnWhenClosed) {
  struct Case {
    const char* Name;
    bool Dropped;
    const char16_t* Typed;  // in the edit, which opens the list as it types
    Integer Index;
    const char16_t* Text;
    Integer Selects;
    bool MovedOn;
  };
  const Case cases[] = {
      {"open list", true, u"", 2, u"انار", 1, false},
      {"list opened by typing", false, u"ز", 7, u"زرشک", 1, false},
      {"closed edit", false, u"", 1, u"سیر", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Host h;
    auto* next = new TEdit(h.Form.get());
    next->SetParent(h.Form.get());
    next->SetBounds(20, 60, 100, 22);
    h.Edit->ReturnIsTab = true;
    h.Edit->SetItemIndex(1);
    if (c.Dropped) {
      TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
      TestInput::Pump();
      ASSERT_TRUE(h.Open());
      TestInput::PressKey(VK_DOWN);
      TestInput::Pump();
    }
    if (*c.Typed) {
      h.Edit->AutoShowDropDown = true;
      TestInput::TypeText(c.Typed);
      TestInput::Pump();
      ASSERT_TRUE(h.Open());
    }
    TestInput::PressKey(VK_RETURN);
    TestInput::Pump();
    EXPECT_FALSE(h.Open());
    EXPECT_EQ(h.Edit->ItemIndex(), c.Index);
    EXPECT_EQ(h.Edit->Text(), c.Text);
    EXPECT_EQ(h.Selects, c.Selects);
    EXPECT_EQ(next->Focused(), c.MovedOn);
    EXPECT_EQ(h.Edit->Focused(), !c.MovedOn);
  }
}

// An editable popup (rows not selected whole): Enter in the cell editor of the lookup column
// closes the list with the edited text; in another column it only ends the cell's edit.
TEST(GridDropDown, EnterInTheLookupCellsEditorClosesWithTheEditedText) {
  struct Case {
    const char* Name;
    Integer Col;
    bool Closes;
    const char16_t* Text;  // of the edit afterwards
    Integer Selects;
  };
  const Case cases[] = {
      {"lookup column", 1, true, u"Z", 1},
      {"other column", 2, false, u"سیر", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Host h;
    h.Edit->GridEditable = true;
    h.Edit->RowSelect = false;
    h.Edit->SetItemIndex(0);
    TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    TestInput::PressKey(VK_DOWN);
    TestInput::Pump();
    h.Grid()->SetCol(c.Col);
    TestInput::PressKey(VK_F2);
    TestInput::Pump();
    ASSERT_TRUE(h.Grid()->EditMode());
    TestInput::TypeText(u"Z");
    TestInput::PressKey(VK_RETURN);
    TestInput::Pump();
    EXPECT_EQ(h.Open(), !c.Closes);
    EXPECT_FALSE(h.Grid()->EditMode());
    EXPECT_EQ(h.Grid()->Cells(c.Col, 2), u"Z");
    EXPECT_EQ(h.Edit->Text(), c.Text);
    EXPECT_EQ(h.Edit->ItemIndex(), 1);
    EXPECT_EQ(h.Selects, c.Selects);
  }
}

// With items, a cell edited in the popup is the item's text from then on: it comes back the next
// time the list opens and the lookup finds it.
TEST(GridDropDown, ACellEditedInThePopupIsKeptInItsItem) {
  struct Case {
    const char* Name;
    Integer Col;
    bool SortedFirst;  // sorted by the names before the edit (the item moves to another row)
  };
  const Case cases[] = {
      {"lookup column", 1, false},
      {"other column", 2, false},
      {"lookup column after sorting", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Host h;
    h.Edit->GridEditable = true;
    h.Edit->RowSelect = false;
    h.Edit->SetItemIndex(1);
    TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    if (c.SortedFirst) {
      h.Grid()->SortByColumn(1);
      TestInput::Pump();
      ASSERT_NE(h.Edit->RowToItemIndex(2), 1);
    }
    // The row that shows item 1.
    Integer row = -1;
    for (Integer r = 1; r < h.Grid()->RowCount(); ++r)
      if (h.Edit->RowToItemIndex(r) == 1) row = r;
    ASSERT_GT(row, 0);
    h.Grid()->SetRow(row);
    h.Grid()->SetCol(c.Col);
    TestInput::PressKey(VK_F2);
    TestInput::Pump();
    ASSERT_TRUE(h.Grid()->EditMode());
    TestInput::PressKey('A', TShiftState{ssCtrl});
    TestInput::TypeText(u"Zebra");
    TestInput::PressKey(VK_RETURN);
    TestInput::Pump();
    if (h.Edit->DroppedDown()) h.Edit->HideDropDown(false);
    EXPECT_EQ(ToUtf8(h.Edit->Items()->Item(1)->Cell(c.Col)), "Zebra");
    // Opened again: the edited text is there.
    h.Edit->SetFocus();
    TestInput::Pump();
    TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    bool found = false;
    for (Integer r = 1; r < h.Grid()->RowCount(); ++r)
      if (h.Edit->RowToItemIndex(r) == 1) found = h.Grid()->Cells(c.Col, r) == u"Zebra";
    EXPECT_TRUE(found);
    h.Edit->HideDropDown(true);
    TestInput::Pump();
    if (c.Col == 1) {
      // The lookup finds the new text.
      h.Edit->SetText(u"");
      TestInput::TypeText(u"Zeb");
      TestInput::Pump();
      EXPECT_EQ(ToUtf8(h.Edit->Text()), "Zebra");
      EXPECT_EQ(h.Edit->ItemIndex(), 1);
    }
  }
}

TEST(GridDropDown, WithoutItemsTheApplicationFillsTheGrid) {
  Host h(false);
  h.Edit->UseItems = false;
  h.Edit->SetLookupColumn(0);
  TAdvColGrid* g = h.Grid();
  g->SetColCount(2);
  g->SetRowCount(4);
  const char16_t* names[] = {u"قند", u"چای", u"شکر"};
  for (Integer r = 1; r < 4; ++r) g->SetCells(0, r, names[r - 1]);
  h.Edit->SetText(u"چای");
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(h.Edit->Columns()->Count(), 2);
  g->Perform(WM_KEYDOWN, VK_DOWN, 0);
  g->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(h.Edit->Text(), u"شکر");
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
}

// With HoverRow the popup grid shows the row under the pointer in the hover colour, follows
// the pointer from row to row and drops it when the pointer leaves.
TEST(GridDropDown, HoverRowFollowsThePointerInThePopup) {
  Host h;
  h.Edit->HoverRow = true;
  h.Edit->HoverRowColor = TColor(0x33CCFF);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  TAdvColGrid* g = h.Grid();
  ASSERT_NE(g->Row(), 3);
  ASSERT_NE(g->Row(), 5);
  auto moveTo = [&](Integer ACol, Integer ARow) {
    const TPoint p = h.CellCentre(ACol, ARow);
    g->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
    TestInput::Pump();
  };
  // The rows whose cells all show the hover colour near their top left corner.
  auto hovered = [&] {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(g->Width(), g->Height());
    g->PaintTo(b.Canvas(), 0, 0);
    std::vector<Integer> rows;
    for (Integer r = g->FixedRows(); r < g->RowCount(); ++r) {
      const TRect first = g->CellRect(0, r);
      if (first.IsEmpty()) continue;
      bool all = true;
      for (Integer c = 0; c < g->ColCount(); ++c) {
        const TRect cr = g->CellRect(c, r);
        all = all && ColorToRGB(b.Canvas()->Pixels(cr.Left + 3, cr.Top + 3)) == ColorToRGB(TColor(0x33CCFF));
      }
      if (all) rows.push_back(r);
    }
    return rows;
  };
  using Rows = std::vector<Integer>;
  EXPECT_EQ(hovered(), Rows{});
  moveTo(1, 3);
  EXPECT_EQ(hovered(), Rows{3});
  moveTo(2, 5);
  EXPECT_EQ(hovered(), Rows{5});
  g->Perform(CM_MOUSELEAVE, 0, 0);
  TestInput::Pump();
  EXPECT_EQ(hovered(), Rows{});
}

// Ctrl+letters in the closed editor are the edit's commands: none of them looks an item up (a cut
// text does not come back completed from what was typed) or leaves a control character in it.
TEST(GridDropDown, CtrlLettersAreEditCommandsInTheClosedEditor) {
  struct Case {
    const char* Name;
    std::vector<Word> Keys;  // with Ctrl
    const char16_t* Typed;   // typed after the keys
    const char16_t* Want;
    const char16_t* Clip;  // the clipboard afterwards, null: not looked at
  };
  const Case cases[] = {
      {"select all and cut", {'A', 'X'}, u"", u"", u"Apple"},
      {"select all and copy", {'A', 'C'}, u"", u"Apple", u"Apple"},
      {"select all and type", {'A'}, u"zz", u"zz", nullptr},
      {"select all, cut and undo", {'A', 'X', 'Z'}, u"", u"Apple", nullptr},
      {"select all and paste", {'A', 'V'}, u"", u"کپی", nullptr},
      {"other letters", {'B', 'J', 'Y'}, u"", u"Apple", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Host h;
    // Opened and closed once: the popup grid is there behind the closed editor.
    TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
    TestInput::PressKey(VK_ESCAPE);
    ASSERT_FALSE(h.Edit->DroppedDown());
    // Typed: the lookup completes it and holds the typed part as its entry.
    h.Edit->SetText(u"");
    TestInput::TypeText(u"App");
    TestInput::Pump();
    ASSERT_EQ(ToUtf8(h.Edit->Text()), "Apple");
    h.Edit->SetSelStart(5);
    Clipboard()->SetAsText(u"کپی");
    for (Word k : c.Keys) TestInput::PressKey(k, TShiftState{ssCtrl});
    TestInput::TypeText(c.Typed);
    TestInput::Pump();
    EXPECT_FALSE(h.Edit->DroppedDown());
    EXPECT_EQ(ToUtf8(h.Edit->Text()), ToUtf8(String(c.Want)));
    if (c.Clip) EXPECT_EQ(ToUtf8(Clipboard()->AsText()), ToUtf8(String(c.Clip)));
  }
}

TEST(GridDropDownStreaming, PublishedSettingsComeBack) {
  UseGridDropDownUnits();
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName(u"Form1");
  auto* e = new TCustomVurAzurDropDown(form.get());
  e->SetName(u"Edit1");
  e->SetParent(form.get());
  AddGoods(e);
  e->Columns()->Item(1)->Width = 120;
  e->Columns()->Item(1)->AutoSize = true;
  e->Columns()->Item(2)->Alignment = taCenter;
  e->Columns()->Item(0)->ColumnType = ctImage;
  e->Items()->Item(4)->ImageIndex = 3;
  e->SetItemIndex(2);
  e->LookupMethod = lmNarrowDown;
  e->Sorting = gsMultiColumn;
  e->SetStyle(dsDropDownList);
  e->CaseSensitive = true;
  e->AutoShowDropDown = true;
  e->DropDownRowHeight = 30;
  e->ColumnSizing = e->RowMoving = e->GridEditable = e->HoverRow = true;
  e->RowSelect = false;
  e->HeaderColor = TColor(0x102030);
  e->HeaderHeight = 31;
  e->HeaderFont()->SetName(u"Tahoma");
  e->LineColor = TColor(0x405060);
  e->HoverRowColor = TColor(0x0000FF);
  e->Navigation()->SetAdvanceOnEnter(true);
  const String text = WriteComponentToText(form.get());
  auto back = std::make_unique<TForm>(nullptr);
  ReadComponentFromText(text, back.get());
  auto* b = dynamic_cast<TCustomVurAzurDropDown*>(back->FindComponent(u"Edit1"));
  ASSERT_NE(b, nullptr) << UTF8Encode(text);
  ASSERT_EQ(b->Columns()->Count(), 3);
  EXPECT_EQ(b->Columns()->Item(1)->Header, u"نام");
  EXPECT_EQ(b->Columns()->Item(1)->Width, 120);
  EXPECT_TRUE(b->Columns()->Item(1)->AutoSize);
  EXPECT_EQ(b->Columns()->Item(2)->Alignment, taCenter);
  EXPECT_EQ(b->Columns()->Item(0)->ColumnType, ctImage);
  ASSERT_EQ(b->Items()->Count(), GoodsCount);
  EXPECT_EQ(b->Items()->Item(7)->Cell(2), u"بیرجند");
  EXPECT_EQ(b->Items()->Item(4)->ImageIndex, 3);
  EXPECT_EQ(b->LookupColumn(), 1);
  EXPECT_EQ(b->ItemIndex(), 2);
  EXPECT_EQ(b->Text(), u"انار");
  EXPECT_EQ(b->LookupMethod, lmNarrowDown);
  EXPECT_EQ(b->Sorting, gsMultiColumn);
  EXPECT_EQ(b->Style(), dsDropDownList);
  EXPECT_FALSE(b->EditorEnabled());
  EXPECT_TRUE(b->CaseSensitive);
  EXPECT_TRUE(b->AutoShowDropDown);
  EXPECT_EQ(b->DropDownRowHeight, 30);
  EXPECT_TRUE(b->ColumnSizing && b->RowMoving && b->GridEditable && b->HoverRow);
  EXPECT_FALSE(b->RowSelect);
  EXPECT_EQ(b->HeaderColor, TColor(0x102030));
  EXPECT_EQ(b->HeaderHeight, 31);
  EXPECT_EQ(b->HeaderFont()->Name(), u"Tahoma");
  EXPECT_EQ(b->LineColor, TColor(0x405060));
  EXPECT_EQ(b->HoverRowColor, TColor(0x0000FF));
  EXPECT_TRUE(b->Navigation()->AdvanceOnEnter());
  EXPECT_EQ(b->Version(), u"6.0.1.0");
}

}  // namespace grid_dropdown_tests
