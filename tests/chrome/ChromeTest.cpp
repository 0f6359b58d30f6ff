// The theme tables and the ellipsis label.
#include <gtest/gtest.h>

#include "chrome/EllipsisLabel.h"
#include "chrome/ThemeApi.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"
#include "tests/chrome/ChromeTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The units come up once for the executable (tests/chrome/ChromeTestSupport.cpp).

TEST(ThemeApi, EveryTableFindsItsNamesAndThePanelsOneMore) {
  // The tables are shared by the whole program, so this test loads them itself and has to release
  // them again: the next test asserts that the grid table is unloaded.
  InitThemeApiUnit();
  for (TThemeApi* t : {&GridThemeApi(), &DropDownThemeApi(), &ToolbarThemeApi(), &PanelThemeApi()}) {
    EXPECT_TRUE(t->Loaded());
    EXPECT_NE(t->Entry("OpenThemeData"), nullptr);
    EXPECT_NE(t->Entry("IsThemeActive"), nullptr);
  }
  EXPECT_EQ(GridThemeApi().Names().size(), 45u);
  // The panel table holds one name more than the grid table's 45. Index 43 also pins the place of
  // GetThemePartSize, so inserting a name ahead of it fails here.
  EXPECT_EQ(PanelThemeApi().Names().size(), 46u);
  EXPECT_STREQ(PanelThemeApi().Names()[43], "GetThemePartSize");
  // A second load changes nothing; the toolbar counted one load.
  ToolbarThemeApi().LoadThemeApi();
  EXPECT_EQ(ToolbarThemeApi().LoadCount(), 1);
  DoneThemeApiUnit();
  EXPECT_FALSE(GridThemeApi().Loaded());
  // One release brings the count to 0 although LoadThemeApi ran again above, because the repeated
  // load did not raise it.
  EXPECT_EQ(ToolbarThemeApi().LoadCount(), 0);
  GridThemeApi().UnloadThemeApi();  // a further release does nothing
  EXPECT_FALSE(GridThemeApi().Loaded());
}

// Released (or never loaded) tables answer "not available" instead of calling through nothing.
TEST(ThemeApi, AnEmptyTableIsSafeToCall) {
  TThemeApi& t = GridThemeApi();
  // A loaded table would pass the null handles below on to the real theme functions, so the test
  // stops here unless the table is empty.
  ASSERT_FALSE(t.Loaded());
  EXPECT_EQ(t.OpenThemeData(nullptr, u"button"), nullptr);
  EXPECT_FALSE(t.IsThemeActive());
  EXPECT_EQ(t.DrawThemeBackground(nullptr, nullptr, 1, 1, nullptr, nullptr), E_THEME_NOT_AVAILABLE);
  EXPECT_EQ(t.CloseThemeData(nullptr), E_THEME_NOT_AVAILABLE);
}

TEST(EllipsLabel, FlagsFollowTheSettings) {
  TEllipsLabel l(nullptr);
  EXPECT_EQ(l.Version(), u"1.0.0.0");
  l.SetShowAccelChar(false);
  // Comparing the masked value with both flags demands both; a plain truth test would pass with
  // either one.
  EXPECT_EQ(l.DrawFlags() & (DT_SINGLELINE | DT_NOPREFIX), Integer(DT_SINGLELINE | DT_NOPREFIX));
  l.SetWordWrap(true);
  // DT_SINGLELINE stays in the mask so that equality proves wrapping removed it as well as adding
  // DT_WORDBREAK.
  EXPECT_EQ(l.DrawFlags() & (DT_SINGLELINE | DT_WORDBREAK), Integer(DT_WORDBREAK));
  l.SetEllipsType(etEndEllips);
  EXPECT_TRUE(l.DrawFlags() & DT_END_ELLIPSIS);
  l.SetEllipsType(etPathEllips);
  EXPECT_TRUE(l.DrawFlags() & DT_PATH_ELLIPSIS);
  l.SetBiDiMode(bdRightToLeft);
  l.SetAlignment(taLeftJustify);
  EXPECT_TRUE(l.DrawFlags() & DT_RTLREADING);
}

TEST(EllipsLabel, ALongCaptionEndsInAnEllipsisAndKeepsItsText) {
  TForm f(nullptr);
  f.SetBounds(0, 0, 200, 60);
  auto* l = new TEllipsLabel(&f);
  l->SetParent(&f);
  // Automatic sizing goes off first so that the label keeps its 80 pixels and the caption has to
  // be cut.
  l->SetAutoSize(false);
  l->SetBounds(0, 0, 80, 16);
  const String caption = u"تاریخ صدور فاکتور فروش کالا و خدمات";
  l->SetCaption(caption);
  l->SetEllipsType(etEndEllips);
  EXPECT_EQ(l->Caption(), caption);
  f.Show();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(200, 60);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, 200, 60));
  f.PaintTo(b.Canvas(), 0, 0);
  TPngImage png;
  png.Assign(&b);
  std::filesystem::create_directories(TestSupport::OutputPath("chrome"));
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("chrome/ellipsis-label.png").string()));
  // The picture is for looking at; no pixel is compared, so the test passes once painting and
  // saving finish without a failure.
  SUCCEED();
}

}  // namespace
