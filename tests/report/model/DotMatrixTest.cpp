// Dot-matrix objects: geometry in character cells, the fixed screen font and its styles, the
// page cut to whole cells, raw printer commands, the text that fits the cells, difference texts
// and their place in the object registry.
#include <gtest/gtest.h>

#include <cmath>

#include "report/model/document/DotMatrix.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportRegistries.h"
#include "tests/report/model/ModelUnits.h"

namespace {

// GoogleTest builds a fresh fixture for each test, so a font style or paper size set on the page
// in one test does not carry over into the next. The objects under test are constructed on this
// page, which is how they come to share its style.
class DotMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    page = new TfrxDMPPage(&report);
  }
  TfrxReport report{nullptr};
  TfrxDMPPage* page = nullptr;
};

// A cell is 9.6 wide and 17 high. The value 15 is 1.56 columns: a memo rounds to 2 columns, 19.2,
// but drops to 1 column, 9.6, when right aligned. A line goes to the middle of the column it falls
// in, 9.6 + 4.8 = 14.4, under either alignment, and a command rounds to 19.2 whatever its
// alignment. Negative values mirror this.
TEST_F(DotMatrixTest, GeometrySnapsToCells) {
  const struct {
    const char* What;
    Extended Value;
    TfrxAlign Align;
    Extended Memo, Line, Command;
  } lefts[] = {
      {"rounds to cells", 15, baNone, 19.2L, 9.6L + 4.8L, 19.2L},
      {"right aligned", 15, baRight, 9.6L, 19.2L - 4.8L, 19.2L},
      {"negative", -15, baNone, -19.2L, -9.6L - 4.8L, -19.2L},
  };
  for (const auto& c : lefts) {
    SCOPED_TRACE(c.What);
    TfrxDMPMemoView m(page);
    TfrxDMPLineView l(page);
    TfrxDMPCommand k(page);
    // The alignment goes in before the position because it decides which way the position is
    // rounded.
    m.SetAlign(c.Align);
    l.SetAlign(c.Align);
    m.SetLeft(c.Value);
    l.SetLeft(c.Value);
    k.SetLeft(c.Value);
    EXPECT_NEAR(double(m.Left()), double(c.Memo), 1e-9);
    EXPECT_NEAR(double(l.Left()), double(c.Line), 1e-9);
    EXPECT_NEAR(double(k.Left()), double(c.Command), 1e-9);
  }
  TfrxDMPMemoView m(page);
  // 20 / 17 is 1.18 rows, so the top becomes 17; 30 / 9.6 is 3.13 columns, so the width becomes
  // 28.8; 40 / 17 is 2.35 rows, so the height becomes 34.
  m.SetTop(20);
  m.SetWidth(30);
  m.SetHeight(40);
  EXPECT_EQ(m.Top(), 17);
  EXPECT_NEAR(double(m.Width()), 28.8, 1e-9);
  EXPECT_EQ(m.Height(), 34);
  // The direct setter bypasses the snapping, so sizes smaller than a cell survive as given.
  m.SetBoundsDirect(1, 2, 3, 4);
  EXPECT_EQ(m.Left(), 1);
  EXPECT_EQ(m.Height(), 4);
  TfrxDMPLineView l(page);
  l.SetTop(20);  // through the middle of the second row
  EXPECT_EQ(l.Top(), 25.5);
  // 14.5 is 1.51 columns, which rounds up to 2; with baWidth the same value is cut down to 1.
  l.SetWidth(14.5);
  EXPECT_NEAR(double(l.Width()), 19.2, 1e-9);
  l.SetAlign(baWidth);
  l.SetWidth(14.5);
  EXPECT_NEAR(double(l.Width()), 9.6, 1e-9);
  // A line's height, unlike its width, is kept as given: 13 is no multiple of 17 or of 8.5.
  l.SetHeight(13);
  EXPECT_EQ(l.Height(), 13);
  TfrxDMPCommand k(page);
  k.SetTop(30);
  EXPECT_EQ(k.Top(), 34);
}

TEST_F(DotMatrixTest, ScreenFontAndStyles) {
  TfrxDMPMemoView m(page);
  EXPECT_EQ(m.Font()->Name(), u"Courier New");
  EXPECT_EQ(m.Font()->Size(), 12);
  EXPECT_EQ(m.GapX(), 0);
  EXPECT_EQ(m.LineSpacing(), 1);
  m.SetFontStyle({fsxBold, fsxItalic});
  EXPECT_EQ(m.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_FALSE(m.ParentFont());
  EXPECT_TRUE(m.IsFontStyleStored());
  // Condensed and 15 cpi have no counterpart in TFontStyles, so they leave the screen font's style
  // as bold and italic.
  m.SetFontStyle({fsxBold, fsxItalic, fsxCondensed, fsx15cpi});
  EXPECT_EQ(m.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  // The page's style reaches the objects that take their parent's font.
  auto* follower = new TfrxDMPMemoView(page);
  auto* own = new TfrxDMPLineView(page);
  // Giving an object a style of its own turns ParentFont off, so the page's underline passes this
  // line by and reaches the follower.
  own->SetFontStyle({fsxWide});
  page->SetFontStyle({fsxUnderline});
  EXPECT_EQ(page->Font()->Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(follower->FontStyle(), TfrxDMPFontStyles{fsxUnderline});
  EXPECT_EQ(follower->Font()->Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(own->FontStyle(), TfrxDMPFontStyles{fsxWide});
}

TEST_F(DotMatrixTest, PageInWholeCells) {
  // The default paper is 82 columns by 66 rows: 82 * 9.6 = 787.2 pixels, at 3.77953 pixels per
  // millimetre 208.28 mm, and 66 * 17 = 1122 pixels, or 296.86 mm. The left margin is one column
  // and the top margin one row.
  page->SetDefaults();
  EXPECT_NEAR(double(page->PaperWidth()), 208.28, 0.01);
  EXPECT_NEAR(double(page->PaperHeight()), 296.86, 0.01);
  EXPECT_NEAR(double(page->LeftMargin()), 9.6 / 3.77953, 1e-6);
  EXPECT_NEAR(double(page->TopMargin()), 17 / 3.77953, 1e-6);
  // 100 mm is 377.95 pixels, which is 39.37 columns or 22.23 rows; the fraction is dropped.
  page->SetPaperWidth(100);
  EXPECT_NEAR(double(page->PaperWidth() * fr01cm / fr1CharX), 39, 1e-6);
  page->SetPaperHeight(100);
  EXPECT_NEAR(double(page->PaperHeight() * fr01cm / fr1CharY), 22, 1e-6);
  EXPECT_TRUE(page->IsDotMatrix());
}

TEST_F(DotMatrixTest, Commands) {
  TfrxDMPCommand k(page);
  // A command is either decimal codes, each after a #, or pairs of hex digits: 1B40 gives 27 and
  // 64. A hex digit left without a partner is ignored, so 1B4 gives 27 alone.
  const struct {
    const char16_t* Command;
    String Chars;
  } cases[] = {{u"#27", String(1, Char(27))},
               {u"#27#64", String{Char(27), Char(64)}},
               {u"1B40", String{Char(27), Char(64)}},
               {u"1B4", String(1, Char(27))},
               {u"", String()}};
  for (const auto& c : cases) {
    k.SetCommand(c.Command);
    EXPECT_EQ(k.ToChr(), c.Chars);
  }
  // A # with no number after it, or characters that are not digits of the notation, raise the
  // error on conversion; storing such a command does not throw.
  for (const char16_t* bad : {u"#27#", u"#x", u"ZZ", u"#"}) {
    k.SetCommand(bad);
    EXPECT_THROW(k.ToChr(), EConvertError);
  }
}

TEST_F(DotMatrixTest, TextThatFitsTheCells) {
  TfrxDMPMemoView m(page);
  // Room for 4 columns and 2 rows: abcdef is cut to abcd, ghi fits, and jkl falls on a third row
  // and is dropped. The rows kept end in a line break, the last one too.
  m.SetBoundsDirect(0, 0, 9.6L * 4, 17 * 2);
  m.SetText(u"abcdef\r\nghi\r\njkl");
  EXPECT_EQ(m.GetoutBoundText(), u"abcd\r\nghi\r\n");
  // Measures come in whole cells.
  m.SetText(u"x");
  EXPECT_EQ(std::fmod(double(m.CalcHeight()), 17.0), 0.0);
  EXPECT_NEAR(std::fmod(double(m.CalcWidth()), 9.6), 0, 1e-9);
}

TEST_F(DotMatrixTest, DifferencesAndRegistry) {
  TfrxDMPMemoView a(page), b(page);
  // The set is written as a number with one bit per style: 129 is 128 + 1, two styles.
  b.SetFontStyle({fsxBold, fsx12cpi});
  EXPECT_NE(b.Diff(&a).find(u" FontStyle=\"129\""), String::npos);
  EXPECT_EQ(a.Diff(&a).find(u"FontStyle"), String::npos);
  TfrxDMPCommand c(page), d(page);
  // The < must be escaped to stand inside a quoted attribute; 60 is its character code.
  d.SetCommand(u"#27<");
  EXPECT_NE(d.Diff(&c).find(u" Command=\"#27&#60;\""), String::npos);
  const struct {
    TClass Class;
    Integer Image;
  } registered[] = {{TfrxDMPMemoView::StaticClass(), 2},
                    {TfrxDMPLineView::StaticClass(), 5},
                    {TfrxDMPCommand::StaticClass(), 21}};
  for (const auto& r : registered) {
    // Without this flag a class absent from the registry would pass, since the checks inside the
    // loop would not run.
    bool found = false;
    for (Integer i = 0; i < ObjectClassRegistry()->Count(); ++i) {
      TfrxObjectItem* item = ObjectClassRegistry()->Items(i);
      if (item->ClassRef != r.Class) continue;
      found = true;
      EXPECT_EQ(item->Category, TfrxObjectCategories{ctDMP});
      EXPECT_EQ(item->ButtonImageIndex, r.Image);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(FindClass(r.Class->Name), r.Class);
  }
  EXPECT_EQ(FindClass(u"TfrxDMPPage"), TfrxDMPPage::StaticClass());
}

}  // namespace
