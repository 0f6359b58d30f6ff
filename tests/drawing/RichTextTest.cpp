// Reading rich text into paragraphs and runs, and drawing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "drawing/RichText.h"
#include "drawing/RichTextWriter.h"
#include "platform/graphics/Gdi.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks how control words split text into runs. A blank right after a control word only ends that
// word, so of the two blanks after \b0 the second is text and makes the run " ". \fs counts half
// points: \fs20 reads as size 10 and \fs32 as 16.
TEST(RichText, RunsCarryFontSizeColourAndStyles) {
  const TRichTextDocument d = ParseRichText(
      u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fswiss Arial;}}"
      u"{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      u"\\f0\\fs20 plain \\b bold\\b0  \\i\\cf1 red italic\\i0\\cf0  {\\f1\\fs32\\ul big}\\ulnone  end\\par}");
  // The closing \par ends the only paragraph and does not open an empty second one.
  ASSERT_EQ(d.Paragraphs.size(), 1u);
  const auto& r = d.Paragraphs[0].Runs;
  // Asserted rather than expected, because the fixed indexes 0 to 6 below would read past the end
  // of a shorter list.
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0].Text, u"plain ");
  EXPECT_EQ(r[0].FontName, u"Tahoma");
  EXPECT_EQ(r[0].Size, 10);
  EXPECT_EQ(r[0].Color, clNone);
  EXPECT_EQ(r[1].Text, u"bold");
  EXPECT_TRUE(r[1].Styles.Contains(fsBold));
  EXPECT_EQ(r[2].Text, u" ");
  EXPECT_EQ(r[3].Text, u"red italic");
  EXPECT_TRUE(r[3].Styles.Contains(fsItalic));
  // The colour table opens with an empty entry, so \cf1 is the first real colour, red, which
  // TColor holds in its low byte. \cf0 picks the empty entry and reads as clNone, as if no colour
  // had been set.
  EXPECT_EQ(r[3].Color, TColor(0x0000FF));
  EXPECT_EQ(r[4].Text, u" ");
  EXPECT_EQ(r[4].Color, clNone);
  EXPECT_EQ(r[5].Text, u"big");
  EXPECT_EQ(r[5].FontName, u"Arial");
  EXPECT_EQ(r[5].Size, 16);
  EXPECT_TRUE(r[5].Styles.Contains(fsUnderline));
  // The group's font and size end with the group.
  EXPECT_EQ(r[6].Text, u" end");
  EXPECT_EQ(r[6].FontName, u"Tahoma");
  EXPECT_EQ(r[6].Size, 10);
  EXPECT_FALSE(r[6].Styles.Contains(fsUnderline));
}

TEST(RichText, RaisedAndLoweredRunsReadAndWriteBack) {
  struct TCase {
    const char* Name;
    String Rtf;
    std::vector<Integer> Offsets;  // per run
  };
  const std::vector<TCase> cases = {
      {"UpAndDown", u"{\\rtf1 a\\up4 b\\up0 c\\dn3 d}", {0, 4, 0, -3}},
      {"DefaultsOfSuperAndSub", u"{\\rtf1 x\\super 2\\nosupersub y\\sub i}", {0, 6, 0, -6}},
      {"PlainEndsIt", u"{\\rtf1 \\up2 m\\plain n}", {2, 0}},
      {"HugeIsBounded", u"{\\rtf1 \\up999999 q}", {200}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // The second text has been parsed and written once already, so meeting the same offsets shows
    // that the writer's output reads back without loss.
    for (const String& text : {k.Rtf, WriteRichText(ParseRichText(k.Rtf))}) {
      const TRichTextDocument doc = ParseRichText(text);
      ASSERT_EQ(doc.Paragraphs.size(), 1u);
      std::vector<Integer> got;
      for (const TRichTextRun& r : doc.Paragraphs[0].Runs) got.push_back(r.Offset);
      // Comparing whole lists also fixes the number of runs, so a run split or merged on the way
      // is caught too.
      EXPECT_EQ(got, k.Offsets);
    }
  }
}

TEST(RichText, ParagraphsKeepAlignmentAndReadingOrder) {
  const TRichTextDocument d = ParseRichText(
      u"{\\rtf1 first\\par\\qc centred\\par\\pard\\rtlpar\\qr \\u1587?\\u1604?\\u1575?\\u1605?\\par\\pard\\ltrpar "
      u"\\qj last}");
  ASSERT_EQ(d.Paragraphs.size(), 4u);
  EXPECT_EQ(d.Paragraphs[0].Align, -1);
  EXPECT_EQ(d.Paragraphs[0].Direction, 0);
  EXPECT_EQ(d.Paragraphs[1].Align, 2);
  EXPECT_EQ(d.Paragraphs[2].Align, 1);
  EXPECT_EQ(d.Paragraphs[2].Direction, 2);
  EXPECT_EQ(d.Paragraphs[2].Runs.at(0).Text, u"سلام");
  EXPECT_EQ(d.Paragraphs[3].Align, 3);
  EXPECT_EQ(d.Paragraphs[3].Direction, 1);
  // Paragraphs are joined by CR LF, with none after the last; a \line inside a paragraph gives a
  // lone CR instead.
  EXPECT_EQ(d.PlainText(), u"first\r\ncentred\r\nسلام\r\nlast");
}

TEST(RichText, TextInCodePagesEscapesAndSkippedGroups) {
  struct Case {
    const char16_t* Rtf;
    const char16_t* Plain;
  } cases[] = {
      // Bytes in the font's character set (178: Arabic, code page 1256).
      {u"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset178 Tahoma;}}\\f0 \\'d3\\'e1\\'c7\\'e3}", u"سلام"},
      // Bytes in the document's code page when the font says nothing.
      {u"{\\rtf1\\ansi\\ansicpg1256 \\'d3\\'e1\\'c7\\'e3}", u"سلام"},
      // \uc2: two fallback characters after each \u.
      {u"{\\rtf1\\uc2\\u1587\\'3f\\'3fX}", u"سX"},
      {u"{\\rtf1 a\\\\b\\{c\\}d\\~e\\tab f}", u"a\\b{c}d\u00A0e    f"},
      {u"{\\rtf1 {\\*\\generator Writer;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}shown}", u"shown"},
      {u"{\\rtf1 one\\line two}", u"one\rtwo"},
      // Broken texts: a missing closing brace, a cut escape, stray closing braces.
      {u"{\\rtf1 open", u"open"},
      {u"{\\rtf1 cut\\'4", u"cut\u0004"},
      {u"}}{\\rtf1 x}}}", u"x"},
      {u"{\\rtf1 \\unknownword12 kept}", u"kept"},
  };
  // The length of the source text is printed on failure to tell which case it was.
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.Rtf).PlainText(), c.Plain) << String(c.Rtf).size();
}

// The 5000 groups are never closed, yet the text inside must still come out.
TEST(RichText, DeepNestingAndHugeNumbersAreHarmless) {
  String deep = u"{\\rtf1 ";
  for (int i = 0; i < 5000; ++i) deep += u"{\\b ";
  deep += u"x";
  const TRichTextDocument d = ParseRichText(deep);
  EXPECT_EQ(d.PlainText(), u"x");
  const TRichTextDocument big = ParseRichText(u"{\\rtf1\\fs99999999999999 y\\cf77777777777 z}");
  // The colour number lies far beyond any table entry and changes nothing, so "y" and "z" share
  // one format and stay a single run.
  ASSERT_EQ(big.Paragraphs.at(0).Runs.size(), 1u);
  // The number does not fit 32 bits; it must end at the upper bound of 400 instead of wrapping
  // round.
  EXPECT_EQ(big.Paragraphs[0].Runs[0].Size, 400);
  EXPECT_EQ(big.Paragraphs[0].Runs[0].Text, u"yz");
}

// Drawn: a red run shows red pixels, a right-to-left paragraph ends at the right edge, and the
// text never leaves its rectangle.
TEST(RichText, DrawsRunsInTheirColoursInsideTheRectangle) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(200, 60);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 200, 60));
  c->Font()->SetName(u"Tahoma");
  c->Font()->SetSize(10);
  const TRichTextDocument d = ParseRichText(
      u"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}{\\cf1\\b RED}\\par\\rtlpar \\u1587?\\u1604?\\u1575?\\u1605?\\par "
      u"third\\par fourth\\par fifth\\par sixth}");
  const Integer h = DrawRichText(c, d, TRect(20, 5, 180, 40));
  EXPECT_GT(h, 35);  // six lines laid out, more than the rectangle shows
  Integer red = 0, leftOfRed = 0, rightHalfDark = 0, outside = 0;
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 200; ++x) {
      const COLORREF p = GetPixel(c->Handle(), x, y);
      const bool ink = p != 0xFFFFFF;
      // The limits leave room for smoothed glyph edges. leftOfRed counts the red pixels in the
      // left half, so its equality with red below means that no red lies to the right.
      if (GetRValue(p) > 200 && GetGValue(p) < 80 && GetBValue(p) < 80) ++red, leftOfRed += x < 100;
      // This band belongs to the second paragraph, which has \rtlpar but no \qr: its reading order
      // alone must take it to the right.
      if (ink && y >= 20 && y < 35 && x >= 100) ++rightHalfDark;
      if (ink && (x < 20 || x >= 180 || y < 5 || y >= 40)) ++outside;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(leftOfRed, red);
  EXPECT_GT(rightHalfDark, 10);
  EXPECT_EQ(outside, 0);
  {
    const auto out = TestSupport::OutputPath("drawing/rich-text.png");
    std::filesystem::create_directories(out.parent_path());
    TPngImage png;
    png.Assign(&b);
    png.SaveToFile(FromUtf8(out.string()));
  }
  // A forced colour replaces the runs' own.
  c->FillRect(TRect(0, 0, 200, 60));
  DrawRichText(c, d, TRect(20, 5, 180, 40), false, clBlue);
  Integer blue = 0;
  // The count from the first drawing has to go, or the check for no red left would fail.
  red = 0;
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 200; ++x) {
      const COLORREF p = GetPixel(c->Handle(), x, y);
      if (GetRValue(p) > 200 && GetGValue(p) < 80 && GetBValue(p) < 80) ++red;
      if (GetBValue(p) > 200 && GetRValue(p) < 80 && GetGValue(p) < 80) ++blue;
    }
  EXPECT_EQ(red, 0);
  EXPECT_GT(blue, 20);
}

}  // namespace
