// The grid drop-down's open popup, right to left with Persian rows: the header, the chosen row
// and the sort indicator painted by the grid, compared with its reference picture.
#include <gtest/gtest.h>

#include <memory>

#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/kinds/GridDropDown.h"
#include "gridpaint/GridLooks.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

namespace {

// The drop-down units are set up once for the suite. The looks unit is switched on and off around
// each test.
class GridDropDownPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitDropDownUnit();
    InitGridDropDownUnit();
  }
  void SetUp() override { InitGridLooksUnit(); }
  void TearDown() override { DoneGridLooksUnit(); }
};

TEST_F(GridDropDownPicture, OpenPopupRightToLeft) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 420, 320);
  form->SetBiDiMode(bdRightToLeft);
  auto* e = new TCustomVurAzurDropDown(form.get());
  e->SetParent(form.get());
  e->SetBiDiMode(bdRightToLeft);
  e->SetBounds(20, 20, 260, 24);
  e->SetDropDownHeight(190);
  const char16_t* headers[] = {u"کد", u"نام کالا", u"واحد"};
  const Integer widths[] = {50, 130, 70};
  for (Integer i = 0; i < 3; ++i) {
    auto* c = e->Columns()->Add();
    c->Header = headers[i];
    c->Width = widths[i];
  }
  // Each inner array is one item, its texts in the order of the columns added above.
  const char16_t* rows[][3] = {{u"۱۰۱", u"سیب درختی", u"کیلو"}, {u"۱۰۲", u"انار ساوه", u"کیلو"},
                               {u"۱۰۳", u"چای سیاه", u"بسته"},  {u"۱۰۴", u"قند حبه", u"بسته"},
                               {u"۱۰۵", u"زعفران", u"مثقال"},   {u"۱۰۶", u"برنج هاشمی", u"کیسه"}};
  for (const auto& r : rows) {
    auto* item = e->Items()->Add();
    for (const char16_t* t : r) item->Text()->Add(t);
  }
  e->SetLookupColumn(1);
  e->Sorting = gsSingleColumn;
  // Item indexes leave out the header row and grid rows count it, so item 2 (the tea, code 103) is
  // expected at grid row 3 below.
  e->SetItemIndex(2);
  // The form is shown and activated before the editor takes the focus, and the popup is opened
  // last.
  TestInput::ShowAndActivate(form.get());
  e->SetFocus();
  e->ShowDropDown();
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_EQ(e->GetGrid()->Row(), 3);
  // Waiting messages are handled before the picture is taken, so that it shows the popup settled.
  TestInput::Pump();
  // The popup is a form of its own, so it is rendered here rather than the form holding the
  // editor.
  auto out = GridPaintTest::Render(e->DropDownForm());
  // CheckGolden answers with an empty text when the picture matches, so a failure prints its
  // message.
  EXPECT_EQ(GridPaintTest::CheckGolden(out.get(), "grid-dropdown-open"), "");
  e->HideDropDown(true);
}

// Rows the application writes into the popup grid itself (no items): with AutoSizeColumns the
// columns open wide enough for their longest text, without it they keep their widths.
TEST_F(GridDropDownPicture, AutoSizeColumnsFitsRowsTheApplicationWrote) {
  const String longest = u"زعفران قائنات درجه یک بسته‌بندی";
  for (bool autoSize : {true, false}) {
    SCOPED_TRACE(autoSize ? "AutoSizeColumns" : "fixed widths");
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 520, 320);
    auto* e = new TCustomVurAzurDropDown(form.get());
    e->SetParent(form.get());
    e->SetBounds(20, 20, 260, 24);
    // Without this the popup would work from the items, and there are none.
    e->UseItems = false;
    e->AutoSizeColumns = autoSize;
    // The other two width settings are off, which leaves AutoSizeColumns as the one setting that
    // differs between the two passes.
    e->DropDownAutoWidth = false;
    e->ColumnSizeWithDropDown = false;
    e->SetLookupColumn(1);
    auto* g = e->GetGrid();
    g->SetColCount(2);
    g->SetRowCount(3);
    g->SetCells(0, 1, u"۱۰۱");
    g->SetCells(1, 1, u"چای");
    g->SetCells(0, 2, u"۱۰۲");
    g->SetCells(1, 2, longest);
    // Both passes start from 40 pixels. The fixed pass must still have exactly that after opening.
    g->SetColWidths(1, 40);
    TestInput::ShowAndActivate(form.get());
    e->SetFocus();
    e->ShowDropDown();
    ASSERT_TRUE(e->DroppedDown());
    // The canvas gets the grid's font first, since TextWidth measures in whatever font the canvas
    // holds.
    g->Canvas()->Font()->Assign(g->Font());
    const Integer needed = g->Canvas()->TextWidth(longest);
    // At least the text's width is asked for, not an exact figure, so cell margins may add to it.
    if (autoSize) EXPECT_GE(g->ColWidths(1), needed);
    else EXPECT_EQ(g->ColWidths(1), 40);
    e->HideDropDown(true);
  }
}

}  // namespace
