// The memo text engine: where lines break (tables of hand-made cases in a monospaced face, and
// Persian text checked against its own measures), paragraph marks, hyphenation, the measures of a
// laid-out block, the cut at the last line that fits, and what one draw request asks of the
// device (positions, advances, options), read back from a recording metafile DC.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "report/model/base/MemoText.h"
#include "report/model/base/WideStrings.h"
#include "tests/report/model/ModelUnits.h"

using namespace FrxAlign;

namespace {

String Join(const TfrxDrawText& D, const String& Sep = u"|") {
  String s;
  for (Integer i = 0; i < D.LineCount(); ++i) {
    if (i) s += Sep;
    s += D.Lines(i);
  }
  return s;
}

std::string Narrow(const String& S) { return UTF8Encode(S); }

class MemoTextTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }

  // A drawer over a rectangle Width x Height (report pixels) at scale 1 in a font whose
  // characters are all as wide: at size 10, ten characters fit 80 report pixels, eleven do not.
  void Setup(Extended Width, Extended Height, Integer Size = 10, const String& Face = u"Courier New") {
    TFont font;
    font.SetName(Face);
    font.SetSize(Size);
    font.SetColor(clBlack);
    drawer.SetFont(&font);
    drawer.SetOptions(wordWrap, tags, rtl, wordBreak, true, true, rotation);
    drawer.SetGaps(paragraphGap, 0, lineSpacing);
    const TRect r(0, 0, Integer(Width), Integer(Height));
    drawer.SetDimensions(1, 1, 1, r, r);
  }
  void Lay(std::initializer_list<const char16_t*> Lines) {
    TfrxWideStrings text;
    for (const char16_t* l : Lines) text.Add(l);
    drawer.SetText(&text);
  }

  TfrxDrawText drawer;
  bool wordWrap = true, tags = false, rtl = false, wordBreak = false;
  Integer rotation = 0;
  Extended paragraphGap = 0, lineSpacing = 2;
};

TEST_F(MemoTextTest, LineBreaks) {
  const struct {
    const char* Name;
    const char16_t* Text;
    Extended Width;
    bool WordBreak, Tags;
    Extended Gap;
    const char16_t* Lines;
  } cases[] = {
      {"breaks at the last space that fits", u"aaa bbb ccc ddd", 80, false, false, 0,
       u"aaa bbb|ccc ddd"},
      {"a line that fits stays whole", u"aaa bbb", 80, false, false, 0, u"aaa bbb"},
      {"the break's space goes", u"aaaaaaaaaa bbb", 80, false, false, 0, u"aaaaaaaaaa|bbb"},
      {"a long word is cut where it stops fitting", u"abcdefghijklmnop", 80, false, false, 0,
       u"abcdefghij|klmnop"},
      {"a long word after a space moves down whole", u"ab cdefghijklmnop", 80, false, false, 0,
       u"ab|cdefghijkl|mnop"},
      {"a character wider than the line stands alone", u"ab", 4, false, false, 0, u"a|b"},
      {"no break inside a no-wrap span", u"<nowrap>aaa bbb ccc</nowrap> d", 80, false, true, 0,
       u"aaa bbb cc|c d"},
      {"tags take no room", u"<b>aaa</b> <i>bbb</i> ccc ddd", 80, false, true, 0,
       u"aaa bbb|ccc ddd"},
      {"the paragraph gap shortens the first line", u"aaa bbb ccc ddd", 80, false, false, 32,
       u"aaa|bbb ccc|ddd"},
      {"a Cyrillic word is hyphenated", u"ab переводчика", 80, true, false, 0,
       u"ab перево-|дчика"},
      {"a hyphen inside a cut word", u"переводчикпереводчик", 80, true, false, 0,
       u"переводчи-|кперевод-|чик"},
      {"Latin words are not hyphenated", u"ab abcdefghijkl", 80, true, false, 0,
       u"ab|abcdefghij|kl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    wordBreak = c.WordBreak;
    tags = c.Tags;
    paragraphGap = c.Gap;
    Setup(c.Width, 200);
    Lay({c.Text});
    EXPECT_EQ(Narrow(Join(drawer)), Narrow(c.Lines));
    // Every laid-out line has a line of tag states.
    EXPECT_EQ(drawer.HTMLTags()->Count(), drawer.LineCount());
  }
}

TEST_F(MemoTextTest, WrapOffAndEmptyLines) {
  wordWrap = false;
  Setup(40, 200);
  Lay({u"aaa bbb ccc ddd", u""});
  EXPECT_EQ(Join(drawer), u"aaa bbb ccc ddd| ");
  EXPECT_EQ(drawer.GetInBoundsText(), u"aaa bbb ccc ddd\r\n \r\n");
  EXPECT_EQ(drawer.WrappedText(), u"aaa bbb ccc ddd\r\n \r\n");
}

TEST_F(MemoTextTest, ParagraphMarks) {
  Setup(80, 200);
  Lay({u"aaa bbb ccc ddd eee fff", u"x", u""});
  ASSERT_EQ(Join(drawer), u"aaa bbb|ccc ddd|eee fff|x| ");
  const Integer marks[] = {1, 0, 2, 3, 3};
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(drawer.LineMarks(i), marks[i]) << i;
  drawer.SetParaBreaks(true, true);
  EXPECT_EQ(drawer.LineMarks(0), 0);
  EXPECT_EQ(drawer.LineMarks(4), 1);
}

// Persian text in a proportional face: the lines put back together are the text, each fits the
// width, and the word after it would not have.
TEST_F(MemoTextTest, PersianLinesFitAndAreFull) {
  const String text =
      u"فاکتور فروش شماره ۱۲۳ به تاریخ ۱۴۰۳/۰۵/۲۱ برای خریدار محترم صادر شد و مبلغ کل آن "
      u"پس از کسر تخفیف و افزودن مالیات بر ارزش افزوده پرداخت گردید";
  for (const bool withWordBreak : {false, true}) {
    rtl = true;
    wordBreak = withWordBreak;
    Setup(150, 400, 10, u"Tahoma");
    TfrxWideStrings lines;
    lines.Add(text);
    drawer.SetText(&lines);
    ASSERT_GT(drawer.LineCount(), 3);
    EXPECT_EQ(Join(drawer, u" "), text);
    const Integer max = Integer(Round(150 * 6.25L));
    HDC dc = drawer.Canvas()->Handle();
    TFont f;
    f.SetName(u"Tahoma");
    f.SetHeight(-83);
    HGDIOBJ old = SelectObject(dc, f.Handle());
    auto width = [&](const String& s) {
      TSize sz;
      GetTextExtentPoint32(dc, s.data(), Integer(s.size()), &sz);
      return sz.cx;
    };
    for (Integer i = 0; i < drawer.LineCount(); ++i) {
      const String& l = drawer.Lines(i);
      EXPECT_EQ(l.find(u'-'), String::npos) << "Persian is never hyphenated";
      EXPECT_LE(width(l), max + 2) << Narrow(l);
      if (i + 1 < drawer.LineCount()) {
        const String& next = drawer.Lines(i + 1);
        const String withNext = l + u" " + next.substr(0, next.find(u' '));
        EXPECT_GT(width(withNext), max - 2) << Narrow(withNext);
      }
    }
    SelectObject(dc, old);
  }
}

// Lines of any length are laid out (the widths grow with the line).
TEST_F(MemoTextTest, VeryLongSourceLine) {
  String s;
  while (s.size() < 40000) s += u"abc defg ";
  Setup(80, 200);
  TfrxWideStrings lines;
  lines.Add(s);
  drawer.SetText(&lines);
  EXPECT_GT(drawer.LineCount(), 4000);
  for (Integer i = 0; i < drawer.LineCount(); ++i) ASSERT_LE(drawer.Lines(i).size(), 10u) << i;
  wordWrap = false;
  Setup(80, 200);
  drawer.SetText(&lines);
  EXPECT_EQ(drawer.LineCount(), 1);
  EXPECT_GT(drawer.CalcWidth(), 40000 * 4.0L);
}

// A memo turned a quarter (either way) wraps to its height.
TEST_F(MemoTextTest, UprightMemosWrapToTheirHeight) {
  for (Integer r : {90, 270, -90, -270, 450}) {
    rotation = r;
    Setup(400, 80);
    EXPECT_EQ(drawer.Rotation(), r % 360);
    Lay({u"aaa bbb ccc ddd"});
    EXPECT_EQ(Join(drawer), u"aaa bbb|ccc ddd") << r;
  }
  rotation = 0;
  Setup(400, 80);
  Lay({u"aaa bbb ccc ddd"});
  EXPECT_EQ(Join(drawer), u"aaa bbb ccc ddd");
}

TEST_F(MemoTextTest, Measures) {
  // Size 12 is 100 layout units high: 16 report pixels.
  lineSpacing = 0;
  Setup(96, 31, 12);
  Lay({u"aaa bbb cc", u"x"});
  EXPECT_DOUBLE_EQ(double(drawer.TextHeight()), 16);
  EXPECT_DOUBLE_EQ(double(drawer.LineHeight()), 16);
  EXPECT_DOUBLE_EQ(double(drawer.CalcHeight()), 32);
  // Ten characters of 60 units: 600 units, 96 report pixels.
  EXPECT_DOUBLE_EQ(double(drawer.CalcWidth()), 96);
  // Two lines fill 32 pixels exactly: the space left is not 0, so it is not taken for "none".
  EXPECT_DOUBLE_EQ(double(drawer.UnusedSpace()), 0.0001);
  Setup(96, 39, 12);
  EXPECT_DOUBLE_EQ(double(drawer.UnusedSpace()), 8);
  Setup(96, 9, 12);
  EXPECT_DOUBLE_EQ(double(drawer.UnusedSpace()), 0);
  // A negative line spacing adds its size once, so the last line is not cut.
  lineSpacing = -4;
  Setup(96, 100, 12);
  Lay({u"a", u"b", u"c"});
  EXPECT_DOUBLE_EQ(double(drawer.CalcHeight()), 3 * 12 + 4);
  // The paragraph gap and character spacing count in the width.
  lineSpacing = 0;
  paragraphGap = 16;
  Setup(960, 100, 12);
  Lay({u"aaaaa"});
  EXPECT_DOUBLE_EQ(double(drawer.CalcWidth()), 48 + 16);
  // Nothing laid out measures 0.
  Lay({});
  EXPECT_EQ(drawer.CalcHeight(), 0);
  EXPECT_EQ(drawer.CalcWidth(), 0);
}

TEST_F(MemoTextTest, CutAtTheLastLineThatFits) {
  lineSpacing = 0;
  bool paraBreak = false;
  // Inside a paragraph: the rest loses its leading space and the break is reported.
  Setup(96, 31, 12);
  Lay({u"aaa bbb ccc ddd eee fff", u"ggg"});
  ASSERT_EQ(Join(drawer), u"aaa bbb|ccc ddd|eee fff|ggg");
  EXPECT_EQ(drawer.GetOutBoundsText(paraBreak), u"eee fff\r\nggg\r\n");
  EXPECT_TRUE(paraBreak);
  EXPECT_EQ(drawer.GetInBoundsText(), u"aaa bbb ccc ddd");
  EXPECT_EQ(Join(drawer), u"aaa bbb|ccc ddd");
  // Between paragraphs.
  Setup(96, 31, 12);
  Lay({u"aaa bbb", u"ccc", u"ddd"});
  EXPECT_EQ(drawer.GetOutBoundsText(paraBreak), u"ddd\r\n");
  EXPECT_FALSE(paraBreak);
  EXPECT_EQ(drawer.GetInBoundsText(), u"aaa bbb\r\nccc\r\n");
  // Everything fits: nothing is cut.
  Setup(96, 200, 12);
  Lay({u"aaa bbb", u"ccc"});
  EXPECT_EQ(drawer.GetOutBoundsText(paraBreak), u"");
  EXPECT_EQ(drawer.LineCount(), 2);
  // No line fits: everything goes on.
  Setup(96, 5, 12);
  Lay({u"aaa", u"bbb"});
  EXPECT_EQ(drawer.GetOutBoundsText(paraBreak), u"aaa\r\nbbb\r\n");
  EXPECT_FALSE(paraBreak);
  EXPECT_EQ(drawer.LineCount(), 0);
  // With tags, the rest reopens the style its first character is in.
  tags = true;
  Setup(96, 15, 12);
  Lay({u"<font color=\"#0000FF\"><b>aaa bbb ccc</b></font>"});
  EXPECT_EQ(drawer.GetOutBoundsText(paraBreak),
            u"<font color=\"#0000FF\"><b>ccc</b></font>\r\n");
  // A hyphen the layout added stays with the part that fits; a word cut without one keeps all
  // its characters where they were laid out, its own hyphen included, and none is added.
  tags = false;
  wordBreak = true;
  Setup(80, 16, 10);
  Lay({u"ab переводчика"});
  ASSERT_EQ(Narrow(Join(drawer)), "ab перево-|дчика");
  EXPECT_EQ(Narrow(drawer.GetOutBoundsText(paraBreak)), "дчика\r\n");
  EXPECT_EQ(Narrow(drawer.GetInBoundsText()), "ab перево-");
  Setup(80, 16, 10);
  Lay({u"abcdefghi-jklm"});
  ASSERT_EQ(Join(drawer), u"abcdefghi-|jklm");
  EXPECT_EQ(drawer.GetOutBoundsText(paraBreak), u"jklm\r\n");
  EXPECT_TRUE(paraBreak);
  EXPECT_EQ(drawer.GetInBoundsText(), u"abcdefghi-");
}

TEST(SpreadIncrementsTest, UnitsSpreadEvenly) {
  const struct {
    Integer Size, Units;
    std::vector<Integer> Expected;
  } cases[] = {
      {5, 1, {0, 1, 0, 0, 0}}, {5, 2, {1, 0, 1, 0, 0}}, {4, 4, {1, 1, 1, 1}},
      {6, 3, {1, 0, 0, 1, 1, 0}}, {3, 0, {0, 0, 0}}, {1, 1, {1}},
  };
  for (const auto& c : cases) {
    std::vector<Integer> v(size_t(c.Size), 0);
    SpreadIncrements(v, 0, c.Size - 1, 1, c.Units);
    EXPECT_EQ(v, c.Expected) << c.Size << " " << c.Units;
  }
  for (Integer size = 1; size < 40; ++size)
    for (Integer units = 0; units <= size; ++units) {
      std::vector<Integer> v(size_t(size), 0);
      SpreadIncrements(v, 0, size - 1, -1, units);
      EXPECT_EQ(std::accumulate(v.begin(), v.end(), 0), -units);
      for (Integer x : v) EXPECT_GE(x, -1);
    }
}

// ---------------------------------------------------------------------------------------------
// What a draw request asks of the device.

struct TTextCall {
  Integer X, Y;
  UINT Options;
  TRect Clip;
  String Text;
  std::vector<Integer> Dx;
  Integer Escapement;
  LONG Weight;
  COLORREF Color;
  Integer Width() const { return std::accumulate(Dx.begin(), Dx.end(), 0); }
};

std::vector<TTextCall> TextCalls(const std::function<void(TCanvas*)>& Draw) {
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    Draw(&canvas);
    canvas.SetHandle(nullptr);
  }
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  std::vector<TTextCall> out;
  LOGFONT font;
  COLORREF color = 0;
  EnumEnhMetaFile(nullptr, mf, [&](const TEnhMetaRecord& R) {
    if (R.iType == EMR_SELECTFONT) font = R.Font;
    if (R.iType == EMR_SETTEXTCOLOR && !R.Params.empty()) color = COLORREF(R.Params[0]);
    if (R.iType != EMR_EXTTEXTOUT) return true;
    TTextCall c;
    c.X = R.Params[0];
    c.Y = R.Params[1];
    c.Options = UINT(R.Params[2]);
    c.Clip = TRect(R.Params[4], R.Params[5], R.Params[6], R.Params[7]);
    c.Text = R.Text;
    c.Dx.assign(R.Params.begin() + 8, R.Params.end());
    c.Escapement = font.lfEscapement;
    c.Weight = font.lfWeight;
    c.Color = color;
    out.push_back(c);
    return true;
  }, nullptr);
  DeleteEnhMetaFile(mf);
  return out;
}

TEST_F(MemoTextTest, DrawingMatchesTheLayout) {
  const TRect box(10, 20, 10 + 160, 20 + 100);  // ten characters a line at scale 2
  auto draw = [&](TfrxHAlign H, TfrxVAlign V, std::initializer_list<const char16_t*> Lines) {
    TFont font;
    font.SetName(u"Courier New");
    font.SetSize(10);
    drawer.SetFont(&font);
    drawer.SetOptions(true, tags, rtl, false, true, true, rotation);
    drawer.SetGaps(0, 0, 2);
    drawer.SetDimensions(2, 2, 1, TRect(0, 0, 80, 50), box);
    Lay(Lines);
    return TextCalls([&](TCanvas* C) { drawer.DrawText(C, H, V); });
  };
  // Left: lines start at the box's left, one line pitch apart, each as wide as the layout
  // says at this scale (7 characters of 49.8 units: 349 units, 111.68 pixels at scale 2).
  auto calls = draw(haLeft, vaTop, {u"aaa bbb ccc ddd"});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].X, 10);
  EXPECT_EQ(calls[0].Y, 20);
  EXPECT_EQ(calls[0].Text, u"aaa bbb");
  EXPECT_EQ(calls[0].Width(), 112);
  // The block is as tall as in the layout: two lines of 15.28 report pixels, 61 device pixels.
  EXPECT_EQ(calls[1].Y - calls[0].Y, 61 - 31);
  EXPECT_TRUE(calls[0].Options & ETO_CLIPPED);
  EXPECT_EQ(calls[0].Clip, box);
  // Right: the line ends one pixel inside the right edge.
  calls = draw(haRight, vaTop, {u"aaa"});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].X + calls[0].Width(), box.Right - 1);
  // Centre and bottom.
  calls = draw(haCenter, vaBottom, {u"aaa"});
  EXPECT_NEAR(calls[0].X - box.Left, box.Right - (calls[0].X + calls[0].Width()), 1);
  EXPECT_EQ(calls[0].Y, box.Bottom - 31);
  // Justified: every line but the paragraph's last fills the width, the spaces taking the room.
  calls = draw(haBlock, vaTop, {u"aa bb cc dd ee ff"});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Text, u"aa bb cc");
  EXPECT_EQ(calls[0].Width(), box.Right - box.Left);
  EXPECT_EQ(calls[0].Dx[0], calls[0].Dx[1]);
  EXPECT_GT(calls[0].Dx[2], calls[0].Dx[0] + 10);
  EXPECT_LT(calls[1].Width(), box.Right - box.Left);
  EXPECT_EQ(calls[1].X, box.Left);
  // Right to left: the paragraph's last justified line goes to the right.
  rtl = true;
  calls = draw(haBlock, vaTop, {u"aa bb cc dd ee ff"});
  EXPECT_TRUE(calls[1].Options & ETO_RTLREADING);
  EXPECT_EQ(calls[1].X + calls[1].Width(), box.Right - 1);
  rtl = false;
}

// WYSIWYG off: the device places the characters itself, with no advances handed to it, unless
// the line needs its own spacing (a justified line's spaces, character spacing).
TEST_F(MemoTextTest, WithoutWysiwygTheDevicePlacesTheCharacters) {
  const TRect box(10, 20, 10 + 160, 20 + 100);
  auto draw = [&](TfrxHAlign H, Extended CharSpacing, std::initializer_list<const char16_t*> Lines) {
    TFont font;
    font.SetName(u"Tahoma");
    font.SetSize(10);
    drawer.SetFont(&font);
    drawer.SetOptions(true, false, false, false, true, false, 0);
    drawer.SetGaps(0, CharSpacing, 0);
    drawer.SetDimensions(2, 2, 1, TRect(0, 0, 80, 50), box);
    Lay(Lines);
    return TextCalls([&](TCanvas* C) { drawer.DrawText(C, H, vaTop); });
  };
  for (TfrxHAlign H : {haLeft, haRight, haCenter}) {
    auto calls = draw(H, 0, {u"سلام دنیا", u"abc"});
    ASSERT_EQ(calls.size(), 2u) << H;
    for (const TTextCall& c : calls) EXPECT_TRUE(c.Dx.empty()) << H << " " << ToUtf8(c.Text);
  }
  auto calls = draw(haBlock, 0, {u"aa bb cc dd ee ff"});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Width(), box.Right - box.Left);
  EXPECT_TRUE(calls[1].Dx.empty());
  calls = draw(haLeft, 2, {u"abc"});
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].Dx.size(), 3u);
}

TEST_F(MemoTextTest, TaggedRunsKeepTheirPlaceOnTheLine) {
  tags = true;
  auto draw = [&](std::initializer_list<const char16_t*> Lines) {
    TFont font;
    font.SetName(u"Tahoma");
    font.SetSize(10);
    drawer.SetFont(&font);
    drawer.SetOptions(true, tags, rtl, false, false, true, 0);
    drawer.SetGaps(0, 0, 2);
    const TRect box(0, 0, 400, 100);
    drawer.SetDimensions(1, 1, 1, box, box);
    Lay(Lines);
    return TextCalls([&](TCanvas* C) { drawer.DrawText(C, haLeft, vaTop); });
  };
  // Left to right: the runs follow each other in reading order, each in its font and colour.
  auto calls = draw({u"ab<b>cd</b><font color=\"#FF0000\">ef</font>"});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Text, u"ab");
  EXPECT_EQ(calls[1].Text, u"cd");
  EXPECT_EQ(calls[1].Weight, FW_BOLD);
  EXPECT_EQ(calls[2].Color, RGB(255, 0, 0));
  EXPECT_EQ(calls[1].X, calls[0].X + calls[0].Width());
  EXPECT_EQ(calls[2].X, calls[1].X + calls[1].Width());
  // Right to left: the first run read stands rightmost.
  rtl = true;
  calls = draw({u"سلام <b>دنیا</b> خوب"});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Text, u" خوب");
  EXPECT_EQ(calls[1].Text, u"دنیا");
  EXPECT_EQ(calls[2].Text, u"سلام ");
  EXPECT_EQ(calls[1].X, calls[0].X + calls[0].Width());
  EXPECT_EQ(calls[2].X, calls[1].X + calls[1].Width());
  for (const auto& c : calls) EXPECT_TRUE(c.Options & ETO_RTLREADING);
  // A Latin run inside right-to-left text reads left to right in its place.
  calls = draw({u"قیمت <b>Model X</b> است"});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Text, u"Model X");
  EXPECT_FALSE(calls[1].Options & ETO_RTLREADING);
  rtl = false;
}

}  // namespace

namespace {

// The same layout at every scale: the same lines, each as long as the layout says at that
// scale, however the device's own glyph widths round.
TEST_F(MemoTextTest, LinesKeepTheirLengthAtEveryScale) {
  const String text =
      u"فاکتور فروش شماره ۱۲۳ به تاریخ ۱۴۰۳/۰۵/۲۱ برای خریدار محترم صادر شد و مبلغ کل آن "
      u"پس از کسر تخفیف و افزودن مالیات بر ارزش افزوده پرداخت گردید.";
  std::vector<std::vector<TTextCall>> byScale;
  const Extended scales[] = {1, 1.5L, 2, 300.0L / 96};
  for (Extended scale : scales) {
    TFont font;
    font.SetName(u"Tahoma");
    font.SetSize(9);
    drawer.SetFont(&font);
    drawer.SetOptions(true, false, true, false, false, true, 0);
    drawer.SetGaps(0, 0, 2);
    const TRect box(0, 0, 170, 200);
    const TRect scaled(0, 0, Integer(Round(170 * scale)), Integer(Round(200 * scale)));
    drawer.SetDimensions(scale, scale, 1, box, scaled);
    TfrxWideStrings lines;
    lines.Add(text);
    drawer.SetText(&lines);
    byScale.push_back(TextCalls([&](TCanvas* C) { drawer.DrawText(C, haLeft, vaTop); }));
  }
  ASSERT_GT(byScale[0].size(), 2u);
  for (size_t s = 1; s < byScale.size(); ++s) {
    ASSERT_EQ(byScale[s].size(), byScale[0].size());
    for (size_t i = 0; i < byScale[0].size(); ++i) {
      EXPECT_EQ(byScale[s][i].Text, byScale[0][i].Text);
      const double expected = byScale[0][i].Width() * double(scales[s]);
      EXPECT_NEAR(byScale[s][i].Width(), expected, double(scales[s]) + 0.5) << s << " " << i;
      EXPECT_NEAR(byScale[s][i].Y, byScale[0][i].Y * double(scales[s]), double(scales[s]) + 0.5);
    }
  }
}

}  // namespace

namespace {

// A text drawn again is drawn from what it came to before: the same device requests as laying
// it out afresh, moved with its rectangle; whatever it depends on changing draws it anew.
TEST_F(MemoTextTest, TextDrawnAgainAsLaidOutAfresh) {
  struct TCase {
    const char* What;
    String Text;
    Integer Width = 170, Size = 9;
    Extended Scale = 1;
    TfrxHAlign H = haRight;
    bool RTL = true, Tags = false, FirstBreak = false, LastBreak = false;
    Integer Left = 10;
    // Drawn alike before: nothing is laid out (no lines are left in the drawer).
    bool Reused = false;
  };
  const String persian = u"کالای شماره ۹۴۸۲ دفتر صد برگ سیمی با جلد سخت، کاغذ تحریر سفید";
  std::vector<TCase> cases;
  cases.push_back({"first drawing", persian});
  cases.push_back({"the same elsewhere", persian});
  cases.back().Left = 300;
  cases.back().Reused = true;
  cases.push_back({"narrower", persian});
  cases.back().Width = 120;
  cases.push_back({"larger font", persian});
  cases.back().Size = 11;
  cases.push_back({"zoomed", persian});
  cases.back().Scale = 1.5L;
  cases.push_back({"justified", persian});
  cases.back().H = haBlock;
  cases.push_back({"paragraph goes on", persian});
  cases.back().H = haBlock;
  cases.back().LastBreak = true;
  cases.push_back({"left to right", persian});
  cases.back().RTL = false;
  cases.push_back({"other text", persian + u" ۲"});
  cases.push_back({"tags off", u"ab <b>cd</b> <font color=\"#FF0000\">ef</font>"});
  cases.back().RTL = false;
  cases.push_back({"tags on", u"ab <b>cd</b> <font color=\"#FF0000\">ef</font>"});
  cases.back().RTL = false;
  cases.back().Tags = true;
  cases.push_back({"tags on again", u"ab <b>cd</b> <font color=\"#FF0000\">ef</font>"});
  cases.back().RTL = false;
  cases.back().Tags = true;
  cases.back().Left = 40;
  cases.back().Reused = true;
  cases.push_back({"first drawing again", persian});
  cases.back().Reused = true;

  TfrxDrawText fresh;
  auto configure = [](TfrxDrawText& D, const TCase& C) {
    TFont font;
    font.SetName(u"Tahoma");
    font.SetSize(C.Size);
    D.SetFont(&font);
    D.SetOptions(true, C.Tags, C.RTL, false, true, true, 0);
    D.SetGaps(0, 0, 2);
    const TRect box(0, 0, C.Width, 200);
    const TRect scaled(C.Left, 20, C.Left + Integer(Round(C.Width * C.Scale)), 20 + Integer(Round(200 * C.Scale)));
    D.SetDimensions(C.Scale, C.Scale, 1, box, scaled);
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TfrxWideStrings lines;
    lines.Add(c.Text);
    configure(fresh, c);
    const auto expected = TextCalls([&](TCanvas* C) {
      fresh.SetText(&lines);
      fresh.SetParaBreaks(c.FirstBreak, c.LastBreak);
      fresh.DrawText(C, c.H, vaCenter);
    });
    configure(drawer, c);
    const auto calls = TextCalls(
        [&](TCanvas* C) { drawer.DrawLaidOut(&lines, c.FirstBreak, c.LastBreak, C, c.H, vaCenter); });
    EXPECT_EQ(drawer.LineCount() == 0, c.Reused);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].X, expected[i].X);
      EXPECT_EQ(calls[i].Y, expected[i].Y);
      EXPECT_EQ(calls[i].Options, expected[i].Options);
      EXPECT_EQ(calls[i].Clip, expected[i].Clip);
      EXPECT_EQ(Narrow(calls[i].Text), Narrow(expected[i].Text));
      EXPECT_EQ(calls[i].Dx, expected[i].Dx);
      EXPECT_EQ(calls[i].Weight, expected[i].Weight);
      EXPECT_EQ(calls[i].Color, expected[i].Color);
    }
  }
}

}  // namespace

namespace {

// The drawer keeps the last thousand or so drawings: after many more texts than that, each of
// the latest is still found (however their places in its index were reused), the first are not.
TEST_F(MemoTextTest, TheLatestDrawingsAreFoundAfterManyMore) {
  TFont font;
  font.SetName(u"Tahoma");
  font.SetSize(8);
  drawer.SetFont(&font);
  drawer.SetOptions(false, false, false, false, true, true, 0);
  drawer.SetGaps(0, 0, 2);
  drawer.SetDimensions(1, 1, 1, TRect(0, 0, 100, 20), TRect(0, 0, 100, 20));
  auto bmp = std::make_unique<TBitmap>(120, 30);
  constexpr Integer Count = 3000, Kept = 1000;
  auto draw = [&](Integer N) {
    TfrxWideStrings lines;
    lines.Add(u"n" + IntToStr(N));
    drawer.DrawLaidOut(&lines, false, false, bmp->Canvas(), haLeft, vaTop);
    return drawer.LineCount() == 0;  // drawn from what it came to before
  };
  for (Integer n = 0; n < Count; ++n) ASSERT_FALSE(draw(n)) << n;
  Integer found = 0;
  for (Integer n = Count - Kept; n < Count; ++n) found += draw(n) ? 1 : 0;
  EXPECT_EQ(found, Kept);
  EXPECT_FALSE(draw(0));
  EXPECT_FALSE(draw(Count / 2));
  EXPECT_TRUE(draw(Count / 2));
}

}  // namespace

// Measures found again are the ones of the same text in the same font: the same words laid out
// in another face, size or style, or with tags that change the style inside the line, break as
// a drawer that never measured them before breaks them, in any order and after the drawer has
// measured more text than it keeps.
TEST_F(MemoTextTest, TextsMeasuredBeforeBreakAsTheyDidInTheirOwnFont) {
  const char16_t* text = u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp";
  const struct {
    const char* Name;
    const char16_t* Face;
    Integer Size;
    bool Bold, Tags;
    const char16_t* Text;
  } cases[] = {
      {"courier 10", u"Courier New", 10, false, false, text},
      {"courier 12", u"Courier New", 12, false, false, text},
      {"tahoma 10", u"Tahoma", 10, false, false, text},
      {"tahoma 10 bold", u"Tahoma", 10, true, false, text},
      {"bold tags inside", u"Tahoma", 10, false, true, u"aaa <b>bbb ccc ddd eee</b> fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp"},
  };
  auto layOut = [&](TfrxDrawText& D, const auto& c) {
    TFont font;
    font.SetName(c.Face);
    font.SetSize(c.Size);
    if (c.Bold) font.SetStyle(TFontStyles{fsBold});
    D.SetFont(&font);
    D.SetOptions(true, c.Tags, false, false, true, true, 0);
    D.SetGaps(0, 0, 2);
    const TRect r(0, 0, 90, 200);
    D.SetDimensions(1, 1, 1, r, r);
    TfrxWideStrings lines;
    lines.Add(c.Text);
    D.SetText(&lines);
    return Join(D);
  };
  std::vector<String> fresh;
  for (const auto& c : cases) {
    TfrxDrawText own;
    fresh.push_back(layOut(own, c));
  }
  // The fonts differ where it shows.
  EXPECT_NE(fresh[0], fresh[1]);
  EXPECT_NE(fresh[2], fresh[3]);
  EXPECT_NE(fresh[2], fresh[4]);
  // One drawer for all, twice over in both orders, then again after many other texts.
  for (int round = 0; round < 2; ++round)
    for (size_t k = 0; k < std::size(cases); ++k) {
      const size_t i = round == 0 ? k : std::size(cases) - 1 - k;
      EXPECT_EQ(Narrow(layOut(drawer, cases[i])), Narrow(fresh[i])) << cases[i].Name << ", round " << round;
    }
  String filler(2000, u'x');
  for (Integer n = 0; n < 4500; ++n) {
    TfrxWideStrings lines;
    lines.Add(IntToStr(n) + filler);
    drawer.SetText(&lines);
  }
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Narrow(layOut(drawer, cases[i])), Narrow(fresh[i])) << cases[i].Name << ", after many";
}
