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
  const char16_t* rows[][3] = {{u"۱۰۱", u"سیب درختی", u"کیلو"}, {u"۱۰۲", u"انار ساوه", u"کیلو"},
                               {u"۱۰۳", u"چای سیاه", u"بسته"},  {u"۱۰۴", u"قند حبه", u"بسته"},
                               {u"۱۰۵", u"زعفران", u"مثقال"},   {u"۱۰۶", u"برنج هاشمی", u"کیسه"}};
  for (const auto& r : rows) {
    auto* item = e->Items()->Add();
    for (const char16_t* t : r) item->Text()->Add(t);
  }
  e->SetLookupColumn(1);
  e->Sorting = gsSingleColumn;
  e->SetItemIndex(2);
  TestInput::ShowAndActivate(form.get());
  e->SetFocus();
  e->ShowDropDown();
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_EQ(e->GetGrid()->Row(), 3);
  TestInput::Pump();
  auto out = GridPaintTest::Render(e->DropDownForm());
  EXPECT_EQ(GridPaintTest::CheckGolden(out.get(), "grid-dropdown-open"), "");
  e->HideDropDown(true);
}

}  // namespace
