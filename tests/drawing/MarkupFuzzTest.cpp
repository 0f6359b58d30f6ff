// Bounded fuzz tests of the markup readers: rich text and mini-HTML, each fed a few thousand
// damaged copies of good texts with a fixed seed, read, measured and drawn. Neither raises on a
// broken text; nothing may crash, hang, trip a sanitizer or ask for a huge allocation.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/MiniHtml.h"
#include "drawing/RichText.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/Strings.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestSupport.h"

using namespace FuzzInputs;

namespace {

class MarkupFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Bmp = std::make_unique<TBitmap>();
    Bmp->SetPixelFormat(pf32bit);
    Bmp->SetSize(200, 100);
    Canvas()->Font()->SetName(u"Tahoma");
    Canvas()->Font()->SetSize(10);
  }
  TCanvas* Canvas() { return Bmp->Canvas(); }
  std::unique_ptr<TBitmap> Bmp;
};

// The bytes as text: UTF-8 where they are, one character per byte elsewhere.
String TextOf(const std::string& Bytes) { return FromUtf8(Bytes); }

const std::vector<std::string> RichSeeds = {
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fswiss\\fcharset178 Arial;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "\\f0\\fs20 plain \\b bold\\b0  \\i\\cf1 red italic\\i0\\cf0  {\\f1\\fs32\\ul big}\\ulnone  end\\par}",
    "{\\rtf1 first\\par\\qc centred\\par\\pard\\rtlpar\\qr \\u1587?\\u1604?\\u1575?\\u1605?\\par\\pard\\ltrpar "
    "\\qj last}",
    "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Tahoma;}}\\f0\\'e3\\'cd\\'e3\\'cf \\tab x\\line y"
    "{\\*\\generator ignored}{\\info{\\title t}}{\\pict\\pngblip 89504e47}\\uc2\\u1605\\'e3\\'e3 \\~\\_\\\\\\{\\}}",
    "{\\rtf1{\\stylesheet{\\s0 Normal;}}\\plain\\strike s\\strike0\\fs-4 neg\\fs99999 huge\\cf77 \\f9 z\\par}"};

const std::vector<std::string> HtmlSeeds = {
    "<b>فاکتور فروش</b> شماره <font color=\"clred\">۱۲۴۵</font><br>"
    "<a href=\"x\" title=\"t\">Invoice</a> total: <font bgcolor=\"clyellow\">۲,۵۰۰ ریال</font><br>"
    "<p align=\"left\"><i>Tessor</i> <u>نسخه ۲</u> <s>old</s> <hi>hi</hi>",
    "<b>Invoice</b> <font size=\"14\" face=\"Arial\" color=\"#008000\">No. 7</font> دفتر &amp; &lt;x&gt; &&a",
    "<ul><li>a</li><li>b<ul><li>c</li></ul></li></ul><ind x=\"40\">t<hr><p indent=\"20\" bgcolor=\"clyellow\">ab</p>",
    "<img src=\"nosuch\" width=\"10\" height=\"9\" align=\"middle\">x<img src=\"idx:3\"><img src=\"ssys:0\">",
    "<control type=\"edit\" id=\"name\" width=\"60\" value=\"Ali\"> <control type=\"check\" id=\"ok\" value=\"TRUE\">"
    "<control type=\"combo\" width=\"80\"><control type=\"button\" width=\"60\" height=\"40\" value=\"OK\">",
    "<body bgcolor=\"clSilver\"><e>x</e><shad>x</shad><blink>x</blink><sup>X</sup>X<sub>X</sub>"
    "<r a=\"90\"><r a=\"45\">x</r>yyyy</r>z<z>hidden</z></body>"};

}  // namespace

TEST_F(MarkupFuzz, DamagedRichTextReadsAndDraws) {
  TFuzzMutator mutator(RichSeeds, 0x5EED0401ull);
  mutator.SetTextShape({"{", "}"});
  for (int n = 0; n < 1000; ++n) {
    const std::string input = mutator.Next();
    SCOPED_TRACE("input " + std::to_string(n));
    const TRichTextDocument doc = ParseRichText(TextOf(input));
    // Drawing lays out every paragraph; most cases are only measured to keep the run short.
    DrawRichText(Canvas(), doc, TRect(2, 2, 198, 98), n % 2 == 0, clNone, n % 10 == 0);
  }
}

TEST_F(MarkupFuzz, DamagedMiniHtmlReadsMeasuresAndDraws) {
  TFuzzMutator mutator(HtmlSeeds, 0x5EED0402ull);
  mutator.SetTextShape({"<font size=\"2\"><b><a href=\"x\">", "</a></b></font>"});
  for (int n = 0; n < 1000; ++n) {
    const std::string input = mutator.Next();
    SCOPED_TRACE("input " + std::to_string(n));
    THTMLDrawParams p;
    p.Canvas = Canvas();
    p.Text = TextOf(input);
    p.Rect = TRect(2, 2, 198, 98);
    p.MeasureOnly = n % 10 != 0;
    p.HitX = 20;
    p.HitY = 10;
    p.BiDiMode = n % 2 ? bdRightToLeft : bdLeftToRight;
    p.WordWrap = n % 3 != 0;
    HTMLDrawCanvas(p);
    EXPECT_GE(p.ExtentX, 0);
    EXPECT_GE(p.ExtentY, 0);
  }
}

// Groups nested beyond the reader's depth share the deepest state; closing them must not close
// the groups around them (the bold group here ended 250 braces early).
TEST(MarkupFuzzFixtures, RichTextGroupsBeyondTheDepthLimitCloseInPairs) {
  const String deep = String(250, u'{') + u"a" + String(250, u'}');
  const TRichTextDocument d = ParseRichText(u"{\\rtf1 {\\b " + deep + u" bold} plain}");
  ASSERT_EQ(d.Paragraphs.size(), 1u);
  const auto& runs = d.Paragraphs[0].Runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, u"a bold");
  EXPECT_TRUE(runs[0].Styles.Contains(fsBold));
  EXPECT_EQ(runs[1].Text, u" plain");
  EXPECT_FALSE(runs[1].Styles.Contains(fsBold));
}

// A line of 300,000 glyphs at 400 points is wider than 1/64-pixel lengths in an int can hold:
// its width ends at the bound instead of overflowing (a rich text "\fs99999" line did).
TEST_F(MarkupFuzz, AnOverlongLineIsMeasuredWithoutOverflow) {
  Canvas()->Font()->SetSize(400);
  const Integer w = Canvas()->TextWidth(String(300000, u'W'));
  EXPECT_GT(w, 1000000);
  EXPECT_LE(w, INT32_MAX / 2 / 64 + 1);
}
