// The item selector: cell sizes and placement as tables, both reading directions, and selection
// and hot tracking by the navigation operations, lookup and the mouse.
#include <gtest/gtest.h>

#include <memory>

#include "dropdown/parts/ItemSelector.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "tests/support/UserInput.h"

namespace {

// One row of the size table. Picture and Caption are width and height, and {0, 0} means the cell
// has none.
struct CellSizeCase {
  TItemLayout Layout;
  TPoint Picture, Caption, Expected;
};

TEST(ItemSelectorLayout, CellSizes) {
  // The padding adds 8 each way, a caption counts 4 more than its width, and picture and caption
  // stand 4 apart. Side by side that gives 8 + 14 + 4 + (40 + 4) = 70 wide, and the taller part
  // gives 8 + 14 = 22 high. Stacked, the wider part sets the width: 8 + 32 = 40 in the case with
  // the wide picture.
  const CellSizeCase cases[] = {
      // 14 x 14 colour boxes, captions of at most 40 x 13 to their right.
      {ilCaptionRight, {14, 14}, {40, 13}, {70, 22}},
      {ilCaptionLeft, {14, 14}, {40, 13}, {70, 22}},
      {ilCaptionRight, {0, 0}, {40, 13}, {52, 21}},   // no picture: no gap
      {ilCaptionRight, {16, 16}, {0, 0}, {24, 24}},   // no caption: no gap
      {ilCaptionTop, {14, 14}, {40, 13}, {52, 39}},   // 8 + 14 + 4 + 13
      {ilCaptionBottom, {32, 20}, {10, 13}, {40, 45}},
      {ilCaptionBottom, {0, 0}, {0, 0}, {8, 8}},
  };
  for (const CellSizeCase& c : cases) {
    const TPoint got = SelectorCellSize(c.Layout, c.Picture, c.Caption);
    EXPECT_EQ(got.X, c.Expected.X) << static_cast<int>(c.Layout) << " " << c.Picture.X;
    EXPECT_EQ(got.Y, c.Expected.Y) << static_cast<int>(c.Layout) << " " << c.Picture.X;
  }
}

// One row of the placement table: the expected cells in item order, and the size of the panel that
// holds them.
struct CellPlacementCase {
  Integer Count, Columns;
  bool RightToLeft;
  std::vector<TRect> Cells;
  TPoint Panel;
};

TEST(ItemSelectorLayout, CellPlacement) {
  // The panel keeps the origin's margin of 2 on both sides, so two columns and two rows make 2 +
  // 60 + 2 = 64 by 2 + 40 + 2 = 44. Right to left, item 0 takes the right column at 32, and a lone
  // item in the last row stands there too. With more columns than items only the used ones count:
  // 2 items in 5 columns are still 64 wide.
  const TPoint cell(30, 20), origin(2, 2);
  const CellPlacementCase cases[] = {
      {0, 1, false, {}, {100, 50}},
      {1, 1, false, {{2, 2, 32, 22}}, {34, 24}},
      {3, 2, false, {{2, 2, 32, 22}, {32, 2, 62, 22}, {2, 22, 32, 42}}, {64, 44}},
      {3, 2, true, {{32, 2, 62, 22}, {2, 2, 32, 22}, {32, 22, 62, 42}}, {64, 44}},
      {2, 5, false, {{2, 2, 32, 22}, {32, 2, 62, 22}}, {64, 24}},
      {2, 0, false, {{2, 2, 32, 22}, {2, 22, 32, 42}}, {34, 44}},  // no columns count as one
  };
  for (const CellPlacementCase& c : cases) {
    // Filled by the call as its last argument, next to the returned cells.
    TPoint panel;
    const std::vector<TRect> cells = LayoutSelectorCells(c.Count, cell, c.Columns, origin, c.RightToLeft, panel);
    EXPECT_EQ(cells, c.Cells) << c.Count << " items, " << c.Columns << " columns, rtl " << c.RightToLeft;
    EXPECT_EQ(panel.X, c.Panel.X);
    EXPECT_EQ(panel.Y, c.Panel.Y);
  }
}

// A selector of fixed 30 x 20 cells on a shown form, its selections written down: the list
// inside a scrolling window that fills the form.
struct SelectorHost {
  std::unique_ptr<TForm> Form;
  // Window is owned by the form and Selector comes from Window, so neither is deleted here.
  TAdvCustomItemSelector* Window = nullptr;
  TCustomItemSelector* Selector = nullptr;
  std::vector<Integer> Selected;
  explicit SelectorHost(Integer Count, Integer Columns = 1, bool RightToLeft = false) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 300, 300);
    if (RightToLeft) Form->SetBiDiMode(bdRightToLeft);
    Window = new TAdvCustomItemSelector(Form.get());
    Window->SetParent(Form.get());
    Window->SetAlign(alClient);
    Selector = Window->SelectorPanel();
    // A fixed size keeps the expected rectangles independent of fonts and captions.
    Selector->OnItemSize = [](TObject*, TPoint& Size) { Size = TPoint(30, 20); };
    Selector->OnItemSelect = [this](TObject*) { Selected.push_back(Selector->ItemIndex()); };
    const char16_t* names[] = {u"Apple", u"<b>Banana</b>", u"Cherry", u"Date", u"Elder"};
    for (Integer i = 0; i < Count; ++i) Selector->Items().push_back({names[i % 5], -1, true, clRed, u"", {}, nullptr});
    Selector->SetColumns(Columns);
    // The items went straight into the container, so the cells are computed here before a test
    // reads them.
    Selector->UpdateLayout();
    TestInput::ShowAndActivate(Form.get());
  }
};

TEST(ItemSelector, AnEmptySelectorIs100By50AndShowsNothing) {
  SelectorHost h(0);
  EXPECT_EQ(h.Selector->Width(), 100);
  EXPECT_EQ(h.Selector->Height(), 50);
  EXPECT_EQ(h.Selector->GetVisibleItemCount(), 0);
  // An index without an item gives a rectangle of -1s, not an error.
  EXPECT_EQ(h.Selector->GetItemRect(0), TRect(-1, -1, -1, -1));
  h.Selector->SelectNext();
  EXPECT_EQ(h.Selector->ItemIndex(), -1);
}

TEST(ItemSelector, ThreeItemsInTwoColumns) {
  SelectorHost h(3, 2);
  EXPECT_EQ(h.Selector->GetItemRect(0), TRect(2, 2, 32, 22));
  EXPECT_EQ(h.Selector->GetItemRect(1), TRect(32, 2, 62, 22));
  EXPECT_EQ(h.Selector->GetItemRect(2), TRect(2, 22, 32, 42));
  EXPECT_EQ(h.Selector->Width(), 64);
  EXPECT_EQ(h.Selector->Height(), 44);
  h.Selector->SetColumns(0);  // ignored
  EXPECT_EQ(h.Selector->Columns(), 2);
  // The point (40, 10) lies in item 1's cell, 32..62 by 2..22. The point (40, 30) lies in the
  // second column of the second row, which three items leave empty.
  EXPECT_EQ(h.Selector->ItemAtPos(TPoint(40, 10)), 1);
  EXPECT_EQ(h.Selector->ItemAtPos(TPoint(40, 30)), -1);
}

TEST(ItemSelector, RightToLeftStartsAtTheRight) {
  SelectorHost h(3, 2, true);
  EXPECT_EQ(h.Selector->GetItemRect(0), TRect(32, 2, 62, 22));
  EXPECT_EQ(h.Selector->GetItemRect(1), TRect(2, 2, 32, 22));
  // The same point hits item 1 when reading left to right.
  EXPECT_EQ(h.Selector->ItemAtPos(TPoint(40, 10)), 0);
}

TEST(ItemSelector, NavigationSteps) {
  SelectorHost h(3);
  h.Selector->SelectPrevious();  // nothing selected: the first
  EXPECT_EQ(h.Selector->ItemIndex(), 0);
  h.Selector->SelectPrevious();
  EXPECT_EQ(h.Selector->ItemIndex(), 0);
  h.Selector->SelectLast();
  h.Selector->SelectNext();  // at the end: nothing
  EXPECT_EQ(h.Selector->ItemIndex(), 2);
  h.Selector->SelectFirst();
  h.Selector->SelectNext();
  EXPECT_EQ(h.Selector->ItemIndex(), 1);
  // Only real changes are reported: 0 from the first step, 2 from the last item, then 0 and 1. The
  // steps that stop at an end add nothing.
  EXPECT_EQ(h.Selected, (std::vector<Integer>{0, 2, 0, 1}));
  // The hot item is tracked apart from the selection. It starts at -1, so two steps reach 1 while
  // the selected item stays put.
  h.Selector->HotNext();
  h.Selector->HotNext();
  EXPECT_EQ(h.Selector->ItemHot(), 1);
  h.Selector->HotPrevious();
  EXPECT_EQ(h.Selector->ItemHot(), 0);
  h.Selector->UpdateLayout();  // keeps the selection, clears the hot item
  EXPECT_EQ(h.Selector->ItemHot(), -1);
  EXPECT_EQ(h.Selector->ItemIndex(), 1);
}

TEST(ItemSelector, DisabledItemsAreNeverSelected) {
  SelectorHost h(3);
  // Set directly in the item, with no layout call: the flag is looked at when a selection is
  // tried.
  h.Selector->Items()[1].Enabled = false;
  h.Selector->SetItemIndex(0);
  h.Selector->SetItemIndex(1);
  EXPECT_EQ(h.Selector->ItemIndex(), 0);
  h.Selector->SelectNext();  // the disabled item stops the step
  EXPECT_EQ(h.Selector->ItemIndex(), 0);
  h.Selector->SetItemIndex(7);  // out of range
  EXPECT_EQ(h.Selector->ItemIndex(), 0);
  // This point is inside the disabled item 1, whose cell spans 22 to 42 from the top.
  TestInput::ClickAt(h.Selector, TPoint(10, 30));
  EXPECT_EQ(h.Selector->ItemIndex(), 0);
  h.Selector->SetItemHot(1);
  EXPECT_EQ(h.Selector->ItemHot(), -1);
}

TEST(ItemSelector, ClicksSelectAndMovesMakeHot) {
  SelectorHost h(3);
  // Rows are 20 high from 2, so a height of 50 falls in 42..62, which is item 2.
  TestInput::ClickAt(h.Selector, TPoint(10, 50));
  EXPECT_EQ(h.Selector->ItemIndex(), 2);
  EXPECT_EQ(h.Selected, (std::vector<Integer>{2}));
  h.Selector->Items()[1].Hint = u"second";
  h.Selector->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(10, 30));
  EXPECT_EQ(h.Selector->ItemHot(), 1);
  // The list takes over the hint of the item under the mouse as its own.
  EXPECT_EQ(h.Selector->Hint(), u"second");
  h.Selector->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(50, 90));  // over no item
  EXPECT_EQ(h.Selector->ItemHot(), -1);
}

TEST(ItemSelector, LookupMatchesThePlainUpperCaseCaption) {
  SelectorHost h(3);
  // The caption is "<b>Banana</b>"; its tags are dropped and the rest is compared in upper case.
  // The key is taken as given, so callers have to pass it in upper case already.
  EXPECT_TRUE(h.Selector->LookupItem(u"BAN"));
  EXPECT_EQ(h.Selector->ItemIndex(), 1);
  EXPECT_FALSE(h.Selector->LookupItem(u"ban"));
  EXPECT_FALSE(h.Selector->LookupItem(u"FIG"));
}

TEST(ItemSelector, VisibleItemsFollowTheHeight) {
  SelectorHost h(5, 2);
  // The window holding the selector shows 110 pixels: five rows of 20, two columns.
  h.Window->SetAlign(alNone);
  h.Window->SetBounds(0, 0, 300, 110);
  // Only five items exist, so the result is the room in the window and not the number of items
  // shown.
  EXPECT_EQ(h.Selector->GetVisibleItemCount(), 10);
}

TEST(ItemSelector, OnlyTheScrollingWindowMakesTheList) {
  auto form = std::make_unique<TForm>(nullptr);
  try {
    new TCustomItemSelector(form.get());
    ADD_FAILURE() << "a list owned by a form was made";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), u"Invalid parent");
  }
  // The constructor threw after it was given an owner, and the form must not be left with a
  // pointer to the half-made list.
  EXPECT_EQ(form->ComponentCount(), 0);
}

TEST(ItemSelector, AnItemsOwnPictureSizesAndFillsItsCell) {
  SelectorHost h(2);
  // The host's handler would force every cell to 30 x 20 and hide the picture's effect on the
  // size.
  h.Selector->OnItemSize = nullptr;
  auto square = std::make_shared<TPicture>();
  TBitmap green(24, 24);
  green.Canvas()->Brush()->SetColor(clGreen);
  green.Canvas()->FillRect(TRect(0, 0, 24, 24));
  square->Assign(&green);
  h.Selector->Items()[1].Image = square;
  h.Selector->UpdateLayout();
  // The picture's height and the padding of 4 above and below.
  EXPECT_EQ(h.Selector->GetItemSize().Y, 24 + 8);
  TestInput::Pump();
  // The bitmap has the list's size and is painted from 0, 0, so cell rectangles serve as pixel
  // positions.
  TBitmap out(h.Selector->Width(), h.Selector->Height());
  h.Selector->PaintTo(out.Canvas(), 0, 0);
  const TRect cell = h.Selector->GetItemRect(1);
  // The padding of 4 plus half of the 24 pixel picture is its centre. Item 0 has no picture, so
  // the same spot in its cell must not be green.
  EXPECT_EQ(out.Canvas()->Pixels(cell.Left + 4 + 12, cell.Top + 4 + 12), clGreen);
  const TRect first = h.Selector->GetItemRect(0);
  EXPECT_NE(out.Canvas()->Pixels(first.Left + 4 + 12, first.Top + 4 + 12), clGreen);
}

TEST(ItemSelector, PaintsEveryStateWithoutFault) {
  SelectorHost h(4, 2, true);
  // No pixels are compared here. Selected item 1 and hot item 2 differ, so both states are painted
  // in each of the four layouts, right to left.
  h.Selector->SetSelectorType(stColor);
  h.Selector->SetItemIndex(1);
  h.Selector->SetItemHot(2);
  for (TItemLayout l : {ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom}) {
    h.Selector->SetItemLayout(l);
    h.Selector->Repaint();
  }
  h.Selector->ItemAppearance()->BorderColorSelected = clBlue;
  h.Selector->Repaint();
  EXPECT_EQ(h.Selector->ItemIndex(), 1);
}

}  // namespace

namespace {

// A scrolling selector 100 high over ten cells of 30 x 20 (a list 204 high), on a shown form.
struct ScrollingHost {
  std::unique_ptr<TForm> Form;
  TAdvCustomItemSelector* Selector = nullptr;
  // The sender of each selection event, to show that the wrapper and not its inner list is
  // reported.
  std::vector<TObject*> Senders;
  explicit ScrollingHost(Integer Count = 10) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 300, 300);
    Selector = new TAdvCustomItemSelector(Form.get());
    Selector->SetParent(Form.get());
    Selector->SetBounds(10, 10, 120, 100);
    Selector->OnItemSize = [](TObject*, TPoint& Size) { Size = TPoint(30, 20); };
    Selector->OnItemSelect = [this](TObject* Sender) { Senders.push_back(Sender); };
    for (Integer i = 0; i < Count; ++i) Selector->Items().push_back({u"Item", -1, true, clRed, u"", {}, nullptr});
    // Needed after pushing items directly, so that the list's size and the scroll bar match them
    // before the form is shown.
    Selector->UpdateSelectorPanel();
    TestInput::ShowAndActivate(Form.get());
  }
  Integer Position() const { return Selector->VertScrollBar()->Position(); }
  // The top of a cell in the selector's window.
  Integer CellTop(Integer Index) const {
    // The list moves up inside the window as it scrolls, so its Top is negative. At position 102,
    // item 9 is at 182 - 102 = 80.
    return Selector->SelectorPanel()->GetItemRect(Index).Top + Selector->SelectorPanel()->Top();
  }
};

TEST(ScrollingItemSelector, ScrollsTheListThatOutgrowsIt) {
  ScrollingHost h;
  EXPECT_EQ(h.Selector->GetSelectorSize(), TPoint(34, 204));
  EXPECT_TRUE(h.Selector->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(h.Position(), 0);
  EXPECT_EQ(h.Selector->GetVisibleItemCount(), 5);
  // The selector asks for the arrows and all other keys, which the form would otherwise use to
  // move between controls.
  EXPECT_EQ(h.Selector->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTALLKEYS);
}

TEST(ScrollingItemSelector, KeepsTheSelectedItemInView) {
  ScrollingHost h;
  h.Selector->SetItemIndex(9);  // cell 182..202: scrolled down until its bottom shows
  EXPECT_EQ(h.Position(), 102);
  EXPECT_EQ(h.CellTop(9) + 20, h.Selector->ClientHeight());
  h.Selector->SelectPrevious();  // still in view: no scroll
  EXPECT_EQ(h.Position(), 102);
  h.Selector->SelectFirst();  // cell 2..22: scrolled up until its top shows
  // The position is 2 and not 0, because scrolling goes just far enough to show the cell and
  // leaves the list's margin of 2 hidden.
  EXPECT_EQ(h.Position(), 2);
  EXPECT_EQ(h.CellTop(0), 0);
  h.Selector->SelectLast();
  EXPECT_EQ(h.Position(), 102);
  h.Selector->HotPrevious();  // nothing hot: the first becomes hot and shows
  EXPECT_EQ(h.Selector->GetItemHot(), 0);
  EXPECT_EQ(h.Position(), 2);
  // The wrapper reports the selections as its own.
  ASSERT_FALSE(h.Senders.empty());
  for (TObject* s : h.Senders) EXPECT_EQ(s, h.Selector);
}

TEST(ScrollingItemSelector, TheBarAndTheWheelScroll) {
  ScrollingHost h;
  h.Selector->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), 0);  // follows the dragged thumb
  EXPECT_EQ(h.Position(), 50);
  h.Selector->Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  // One line step is 8 pixels, smaller than a row.
  EXPECT_EQ(h.Position(), 58);
  h.Selector->Perform(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  // 204 - 100 = 104, which is 2 more than bringing the last item into view needs: the bottom
  // margin shows as well.
  EXPECT_EQ(h.Position(), 104);  // the list's height less the window's
  // The wheel over the list scrolls the wrapper a row of cells a notch.
  const TPoint screen = h.Selector->SelectorPanel()->ClientToScreen(TPoint(5, 5));
  h.Selector->SelectorPanel()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(120)), MAKELPARAM(screen.X, screen.Y));
  // One row of 20 back from 104.
  EXPECT_EQ(h.Position(), 84);
  h.Selector->SelectorPanel()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-120)), MAKELPARAM(screen.X, screen.Y));
  EXPECT_EQ(h.Position(), 104);
  // A click on the scrolled list hits the item under the mouse.
  TestInput::ClickAt(h.Selector->SelectorPanel(), TPoint(10, h.Selector->SelectorPanel()->GetItemRect(7).Top + 5));
  EXPECT_EQ(h.Selector->ItemIndex(), 7);
}

TEST(ScrollingItemSelector, AShortListNeverScrolls) {
  ScrollingHost h(3);
  EXPECT_FALSE(h.Selector->VertScrollBar()->IsScrollBarVisible());
  h.Selector->SetItemIndex(2);
  // Three cells make a list 64 high in a window of 100, so there is nothing to scroll, neither for
  // a selection nor for the wheel.
  EXPECT_EQ(h.Position(), 0);
  EXPECT_EQ(h.Selector->GetVisibleItemCount(), 5);  // rows the window holds, filled or not
  const TPoint screen = h.Selector->SelectorPanel()->ClientToScreen(TPoint(5, 5));
  h.Selector->SelectorPanel()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-120)), MAKELPARAM(screen.X, screen.Y));
  EXPECT_EQ(h.Position(), 0);
}

TEST(ScrollingItemSelector, AnEmptySelectorAndItsPanel) {
  ScrollingHost h(0);
  EXPECT_EQ(h.Selector->GetSelectorSize(), TPoint(100, 50));
  EXPECT_EQ(h.Selector->GetVisibleItemCount(), 0);
  // Index 0 has no item here, and the call must do nothing.
  h.Selector->ScrollItemInView(0);
  h.Selector->SetColumns(0);
  EXPECT_EQ(h.Selector->Columns(), 1);
}

}  // namespace
