#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/MiniHtml.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/ShellIcons.h"
#include "tests/support/TestSupport.h"

namespace {

class MiniHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Bmp = std::make_unique<TBitmap>();
    Bmp->SetPixelFormat(pf32bit);
    Bmp->SetSize(320, 160);
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect(0, 0, 320, 160));
    Canvas()->Font()->SetName(u"Tahoma");
    Canvas()->Font()->SetSize(10);
    Canvas()->Font()->SetColor(clBlack);
  }
  TCanvas* Canvas() { return Bmp->Canvas(); }

  THTMLDrawParams Params(const String& Text, Integer Width = 300, bool Measure = true) {
    THTMLDrawParams p;
    p.Canvas = Canvas();
    p.Text = Text;
    p.Rect = TRect(10, 10, 10 + Width, 150);
    p.MeasureOnly = Measure;
    return p;
  }

  void SavePng(const char* Name) {
    TPngImage png;
    png.Assign(Bmp.get());
    png.SaveToFile(FromUtf8(TestSupport::OutputPath(std::string("drawing/") + Name).string()));
  }

  // Pixels that are not white inside R.
  Integer Ink(const TRect& R) {
    Integer n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += Canvas()->Pixels(x, y) != clWhite;
    return n;
  }

  std::unique_ptr<TBitmap> Bmp;
};

}  // namespace

TEST(MiniHtmlValues, ColoursAndNumbers) {
  EXPECT_EQ(HTMLColorFromName(u"CLRED"), TColor(0x0000FF));
  EXPECT_EQ(HTMLColorFromName(u"clBtnFace"), TColor(0xFF00000F));
  EXPECT_EQ(HTMLColorFromName(u"nosuch"), TColor(0));
  EXPECT_EQ(HTMLHexToColor(u"#FF8000"), TColor(0x0080FF));
  EXPECT_EQ(HTMLHexToColor(u"#F"), TColor(0));
  EXPECT_EQ(HTMLHexToColor(u"#ZZZZZZ"), TColor(0xFFFFFF));  // clamped per channel, no carry
  EXPECT_EQ(HTMLHexPairToInt(u"1A"), 26);
  EXPECT_EQ(HTMLHexPairToInt(u"1"), 0);
  struct Case {
    const char16_t* Text;
    Integer Value;
  } cases[] = {{u"12", 12}, {u"  7px", 7}, {u"-3", -3}, {u"-3px", 3}, {u"$1F", 31},
               {u"0x10", 16}, {u"x", 0},   {u"", 0},    {u"99999999999999", INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(HTMLStrToInt(c.Text), c.Value) << UTF8Encode(c.Text);
}

TEST_F(MiniHtmlTest, PlainTextAndMeasuredSizes) {
  Canvas()->Font()->SetStyle({});
  const Integer lineH = Canvas()->TextHeight(u"gh");
  const Integer wAbc = Canvas()->TextWidth(u"abc");
  struct Case {
    const char16_t* Text;
    const char16_t* Plain;
    Integer Width;  // -1: not checked
    Integer Lines;
  } cases[] = {
      {u"abc", u"abc", wAbc, 1},
      {u"<i>a</i>bc", u"abc", -1, 1},
      {u"abc<BR>abc", u"abc\rabc", wAbc, 2},
      {u"abc<br><br>abc", u"abc\r\rabc", wAbc, 3},
      {u"<z>hidden</z>abc", u"abc", wAbc, 1},
      {u"a &amp; b &lt;c&gt;", u"a & b <c>", -1, 1},
      {u"<nosuch attr=\"1\">abc</nosuch>", u"abc", wAbc, 1},
      {u"", u"", 0, 0},
  };
  for (const Case& c : cases) {
    THTMLDrawParams p = Params(c.Text);
    HTMLDrawCanvas(p);
    EXPECT_EQ(p.PlainText, String(c.Plain)) << UTF8Encode(c.Text);
    if (c.Width >= 0) {
      EXPECT_EQ(p.ExtentX, c.Width) << UTF8Encode(c.Text);
    }
    EXPECT_EQ(p.ExtentY, std::max<Integer>(c.Lines, 1) * lineH) << UTF8Encode(c.Text);
  }
  // Bold and a larger size make the text wider and the line higher.
  THTMLDrawParams plain = Params(u"abc"), big = Params(u"<b><font size=\"5\">abc</font></b>");
  HTMLDrawCanvas(plain);
  HTMLDrawCanvas(big);
  EXPECT_GT(big.ExtentX, plain.ExtentX);
  EXPECT_GT(big.ExtentY, plain.ExtentY);
}

TEST_F(MiniHtmlTest, WrapsAtSpacesAndCutsOneLineWithEllipsis) {
  const Integer word = Canvas()->TextWidth(u"word");
  const Integer space = Canvas()->TextWidth(u" ");
  const Integer lineH = Canvas()->TextHeight(u"gh");
  // Room for two words a line.
  THTMLDrawParams p = Params(u"word word word word word", 2 * word + space + 2);
  HTMLDrawCanvas(p);
  EXPECT_EQ(p.ExtentY, 3 * lineH);
  EXPECT_EQ(p.ExtentX, 2 * word + space);
  EXPECT_EQ(p.PlainText, u"word word\rword word\rword");
  // A word wider than the line stays whole on its own line.
  p = Params(u"a verylongwordthatdoesnotfit b", 30);
  HTMLDrawCanvas(p);
  EXPECT_EQ(p.ExtentY, 3 * lineH);
  // Without wrapping: one line, cut, ending in an ellipsis, never wider than the rectangle.
  p = Params(u"word word word word word", 2 * word + space + 2, false);
  p.WordWrap = false;
  HTMLDrawCanvas(p);
  EXPECT_EQ(p.ExtentY, lineH);
  EXPECT_LE(p.ExtentX, 2 * word + space + 2);
  EXPECT_EQ(p.PlainText.substr(p.PlainText.size() - 3), u"...");
}

TEST_F(MiniHtmlTest, AnchorsAreHitWhereTheyAreDrawn) {
  const String text = u"see <a href=\"inv:12\" title=\"فاکتور\">invoice 12</a> now";
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    THTMLDrawParams m = Params(text);
    m.BiDiMode = mode;
    m.FocusIndex = 0;
    HTMLDrawCanvas(m);
    EXPECT_EQ(m.AnchorCount, 1);
    EXPECT_EQ(m.FocusHref, u"inv:12");
    // Scan the line: the anchor is hit over a stretch of its words and nowhere else.
    Integer first = -1, last = -1;
    for (Integer x = 0; x < 320; ++x) {
      THTMLDrawParams h = Params(text);
      h.BiDiMode = mode;
      h.HitX = x;
      h.HitY = 15;
      if (HTMLDrawCanvas(h)) {
        if (first < 0) first = x;
        last = x;
        EXPECT_EQ(h.HitHref, u"inv:12");
        EXPECT_EQ(h.HitTitle, u"فاکتور");
        EXPECT_EQ(h.HitIndex, 1);
      }
    }
    const Integer anchorW = Canvas()->TextWidth(u"invoice 12");
    ASSERT_GE(first, 0);
    EXPECT_NEAR(last - first + 1, anchorW, 1);
    if (mode == bdRightToLeft) {
      EXPECT_GT(first, 150);  // right aligned
    } else {
      EXPECT_LT(first, 100);
    }
    THTMLDrawParams miss = Params(text);
    miss.HitX = first;
    miss.HitY = 100;  // below the text
    EXPECT_FALSE(HTMLDrawCanvas(miss));
    EXPECT_EQ(miss.HitIndex, -1);
  }
}

TEST_F(MiniHtmlTest, DrawsPersianAndLatinToABitmap) {
  const String text =
      u"<b>فاکتور فروش</b> شماره <font color=\"clred\">۱۲۴۵</font><br>"
      u"<a href=\"x\">Invoice</a> total: <font bgcolor=\"clyellow\">۲,۵۰۰ ریال</font><br>"
      u"<p align=\"left\"><i>Tessor</i> <u>نسخه ۲</u> <s>old</s> <hi>hi</hi>";
  THTMLDrawParams p = Params(text, 300, false);
  p.BiDiMode = bdRightToLeft;
  HTMLDrawCanvas(p);
  Canvas()->Brush()->SetColor(clWhite);
  THTMLDrawParams l = Params(u"<b>Invoice</b> <font size=\"14\" color=\"#008000\">No. 7</font> دفتر", 300, false);
  l.Rect = TRect(10, 110, 310, 150);
  HTMLDrawCanvas(l);
  SavePng("mini-html.png");
  // The right-to-left title hugs the right edge; the measured box holds all the ink.
  EXPECT_GT(Ink(TRect(250, 10, 310, 10 + p.ExtentY / 3)), 20);
  EXPECT_EQ(Ink(TRect(0, 0, 320, 9)), 0);
  EXPECT_GT(Ink(TRect(10, 110, 10 + l.ExtentX, 110 + l.ExtentY)), 50);
  EXPECT_EQ(Ink(TRect(12 + l.ExtentX, 110, 320, 160)), 0);
  // The red number and the yellow band are there.
  bool red = false, yellow = false;
  for (Integer y = 10; y < 10 + p.ExtentY; ++y)
    for (Integer x = 10; x < 310; ++x) {
      TColor c = Canvas()->Pixels(x, y);
      red |= GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
      yellow |= c == clYellow;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(yellow);
  // The canvas's font and brush come back as they were.
  EXPECT_EQ(Canvas()->Font()->Name(), u"Tahoma");
  EXPECT_EQ(Canvas()->Font()->Size(), 10);
  EXPECT_TRUE(Canvas()->Font()->Style() == TFontStyles());
}

TEST_F(MiniHtmlTest, MeasuringEqualsDrawing) {
  const String text = u"<b>مبلغ</b> <font size=\"12\">کل</font> <a href=\"a\">link</a><br>x<i>y</i>";
  THTMLDrawParams m = Params(text, 120);
  HTMLDrawCanvas(m);
  THTMLDrawParams d = Params(text, 120, false);
  HTMLDrawCanvas(d);
  EXPECT_EQ(m.ExtentX, d.ExtentX);
  EXPECT_EQ(m.ExtentY, d.ExtentY);
  EXPECT_EQ(m.PlainText, d.PlainText);
  EXPECT_EQ(Ink(TRect(10 + d.ExtentX + 2, 0, 320, 160)), 0);
  EXPECT_EQ(Ink(TRect(0, 10 + d.ExtentY + 1, 320, 160)), 0);
}

TEST_F(MiniHtmlTest, HostileMarkupNeverCrashes) {
  String deep;
  for (int i = 0; i < 3000; ++i) deep += u"<font size=\"2\"><b><a href=\"x\">";
  deep += u"x";
  const String inputs[] = {
      deep,
      u"<b>unclosed <i>tags <font color=\"",
      u"<font size=\"99999999\">huge</font>",
      u"<font size=\"-5\">neg</font>",
      u"<<<<>>>><</>",
      u"<a href=\"unterminated>text",
      u"</a></a></font></p></z></hi>",
      u"<p align=\"center\"><hr><br><br></p>",
      String(5000, u'<'),
      u"&&&&;&nbsp;&#;&lt",
  };
  for (const String& s : inputs) {
    for (bool measure : {true, false}) {
      THTMLDrawParams p = Params(s, 200, measure);
      p.HitX = 20;
      p.HitY = 20;
      p.WordWrap = measure;
      HTMLDrawCanvas(p);
      EXPECT_GE(p.ExtentY, 0);
      EXPECT_LE(p.ExtentY, 100000);
    }
  }
  THTMLDrawParams none;
  EXPECT_FALSE(HTMLDrawCanvas(none));  // no canvas
}

TEST_F(MiniHtmlTest, SubscriptAndSuperscriptShiftTheTextAndGrowTheLine) {
  THTMLDrawParams plain = Params(u"H2O x2");
  HTMLDrawCanvas(plain);
  THTMLDrawParams shifted = Params(u"H<sub>2</sub>O x<SUP>2</SUP>");
  HTMLDrawCanvas(shifted);
  EXPECT_EQ(shifted.PlainText, u"H2O x2");
  EXPECT_NEAR(shifted.ExtentX, plain.ExtentX, 2);  // pieces measured apart round apart
  const Integer h = plain.ExtentY;
  // Each shift adds a quarter of the text height, one below and one above.
  EXPECT_NEAR(shifted.ExtentY, h + 2 * (h / 4), 1);
  // "</sup>" also ends a subscript, so the text after it sits on the baseline again.
  THTMLDrawParams ended = Params(u"a<sub>b</sup>c");
  HTMLDrawCanvas(ended);
  THTMLDrawParams onlySub = Params(u"a<sub>b</sub>");
  HTMLDrawCanvas(onlySub);
  EXPECT_EQ(ended.ExtentY, onlySub.ExtentY);

  // Drawn: the subscript's ink reaches below the plain text's, the superscript's above it.
  THTMLDrawParams d = Params(u"<sup>X</sup>X<sub>X</sub>", 300, false);
  HTMLDrawCanvas(d);
  SavePng("mini-html-sub-sup.png");
  auto inkRows = [&](Integer Left, Integer Right, Integer& Top, Integer& Bottom) {
    Top = 1000;
    Bottom = -1;
    for (Integer y = 0; y < 160; ++y)
      if (Ink(TRect(Left, y, Right, y + 1)) > 0) {
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
      }
  };
  const Integer w = Canvas()->TextWidth(u"X");
  Integer supTop, supBottom, midTop, midBottom, subTop, subBottom;
  inkRows(10, 10 + w, supTop, supBottom);
  inkRows(10 + w, 10 + 2 * w, midTop, midBottom);
  inkRows(10 + 2 * w, 10 + 3 * w, subTop, subBottom);
  EXPECT_LT(supBottom, midBottom);
  EXPECT_GT(subBottom, midBottom);
  EXPECT_NEAR(midTop - supTop, h / 4, 1);
  EXPECT_NEAR(subTop - midTop, h / 4, 1);
}

TEST(MiniHtmlValues, DrawTextFlagsFollowTheReadingOrder) {
  const bool middleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  struct Case {
    UINT Flags;
    TBiDiMode Mode;
    UINT Result;
  } cases[] = {
      {0x268, bdLeftToRight, 0x268},
      {0x268, bdRightToLeft, 0x268 | DT_RIGHT | DT_RTLREADING},
      {DT_RIGHT, bdRightToLeft, DT_RTLREADING},                    // right becomes the start edge
      {DT_CENTER, bdRightToLeft, DT_CENTER | DT_RTLREADING},       // centred stays centred
      {0, bdRightToLeftNoAlign, DT_RTLREADING},
  };
  for (const Case& c : cases) EXPECT_EQ(HTMLDrawTextFlags(c.Flags, c.Mode), c.Result) << c.Flags << " " << int(c.Mode);
  SysLocale.MiddleEast = false;
  EXPECT_EQ(HTMLDrawTextFlags(0x268, bdRightToLeft), 0x268u);
  SysLocale.MiddleEast = middleEast;
}

// How an anchor looks by hover tracking and selection: the hovered one (every one without
// tracking) underlined on the hover colours, in a selected cell too; the others in the link
// colour, which a selected cell leaves to its own text colour; without tracking all end in the
// link colour.
TEST_F(MiniHtmlTest, LinksTakeTheirLookInSelectedCellsToo) {
  const TColor selBack = TColor(0x800000), selText = clWhite, link = clBlue, hover = clRed;
  struct Case {
    bool Selected, HoverEnabled;
    Integer HoverIndex;
    TColor HoverText, HoverBack;
    TColor Text;  // the colour of the text and of its underline
    bool Underline;
    TColor Back;  // behind the text
  } cases[] = {
      {false, false, 0, hover, clNone, link, true, clWhite},
      {false, true, 1, hover, clNone, hover, true, clWhite},
      {false, true, 0, hover, clNone, link, false, clWhite},
      {true, false, 0, hover, clNone, hover, true, selBack},
      {true, true, 1, hover, clNone, hover, true, selBack},
      {true, true, 0, hover, clNone, selText, false, selBack},
      {true, false, 0, clNone, clYellow, selText, true, clYellow},
  };
  const String text = u"<b><a href=\"x\">link text</a></b>";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.Selected << " hover " << c.HoverEnabled << "/"
                                    << c.HoverIndex << " back " << c.HoverBack);
    const TColor back = c.Selected ? selBack : clWhite;
    Canvas()->Brush()->SetColor(back);
    Canvas()->FillRect(TRect(0, 0, 320, 160));
    Canvas()->Font()->SetColor(c.Selected ? selText : clBlack);
    THTMLDrawParams p = Params(text, 300, false);
    p.Selected = c.Selected;
    p.HoverEnabled = c.HoverEnabled;
    p.HoverIndex = c.HoverIndex;
    p.HoverTextColor = c.HoverText;
    p.HoverBackColor = c.HoverBack;
    p.LinkColor = link;
    HTMLDrawCanvas(p);
    SavePng("mini-html-link-look.png");
    const TRect box(10, 10, 10 + p.ExtentX, 10 + p.ExtentY);
    // A row of the text's colour across the whole anchor is its underline.
    bool underline = false;
    Integer inText = 0, behind = 0;
    for (Integer y = box.Top; y < box.Bottom; ++y) {
      Integer row = 0;
      for (Integer x = box.Left; x < box.Right; ++x) {
        const TColor px = Canvas()->Pixels(x, y);
        row += px == c.Text;
        inText += px == c.Text;
        behind += px == c.Back;
      }
      underline |= row >= box.Width() * 9 / 10;
    }
    EXPECT_EQ(underline, c.Underline);
    EXPECT_GT(inText, 20);
    EXPECT_GT(behind, box.Width() * box.Height() / 3);
  }
}

// A link of several words is hit over its blanks too, and its rectangle spans all its words.
TEST_F(MiniHtmlTest, ALinkIsHitAcrossTheBlanksBetweenItsWords) {
  const String text = u"see <a href=\"inv:12\">invoice 12 of may</a> now";
  const Integer anchorW = Canvas()->TextWidth(u"invoice 12 of may");
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    Integer first = -1, last = -1, hits = 0;
    TRect rect;
    for (Integer x = 0; x < 320; ++x) {
      THTMLDrawParams h = Params(text);
      h.BiDiMode = mode;
      h.HitX = x;
      h.HitY = 15;
      if (!HTMLDrawCanvas(h)) continue;
      ++hits;
      if (first < 0) {
        first = x;
        rect = h.HitRect;
      }
      last = x;
      EXPECT_EQ(h.HitRect, rect) << x;
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(hits, last - first + 1);  // no gap at the blanks
    EXPECT_NEAR(last - first + 1, anchorW, 1);
    EXPECT_EQ(rect.Left, first);
    EXPECT_EQ(rect.Right, last + 1);
    EXPECT_EQ(rect.Top, 10);
  }
  // An anchor without HREF leads nowhere: counted, never hit.
  for (Integer x = 10; x < 60; ++x) {
    THTMLDrawParams h = Params(u"<a title=\"t\">no link here</a>");
    h.HitX = x;
    h.HitY = 15;
    EXPECT_FALSE(HTMLDrawCanvas(h)) << x;
    EXPECT_EQ(h.AnchorCount, 1);
    EXPECT_EQ(h.HitIndex, -1);
  }
}

// The end of HI gives back the colours it found, and the end of an anchor the base text colour.
TEST_F(MiniHtmlTest, ClosingTagsGiveBackTheirColours) {
  auto countIn = [&](const TRect& R, TColor C) {
    Integer n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += Canvas()->Pixels(x, y) == C;
    return n;
  };
  Canvas()->Font()->SetStyle({fsBold});
  const Integer lineH = Canvas()->TextHeight(u"gh");
  const TRect after(10 + Canvas()->TextWidth(u"ab cd "), 10, 10 + Canvas()->TextWidth(u"ab cd efgh"), 10 + lineH);
  THTMLDrawParams hi = Params(u"<b><font color=\"clred\" bgcolor=\"clyellow\">ab <hi>cd</hi> efgh</font></b>", 300, false);
  HTMLDrawCanvas(hi);
  SavePng("mini-html-hi-end.png");
  EXPECT_GT(countIn(after, clRed), 10);
  EXPECT_GT(countIn(after, clYellow), after.Width() * after.Height() / 3);
  Canvas()->Brush()->SetColor(clWhite);
  Canvas()->FillRect(TRect(0, 0, 320, 160));
  THTMLDrawParams a = Params(u"<b><font color=\"clred\">ab <a href=\"x\">cd</a> efgh</font></b>", 300, false);
  HTMLDrawCanvas(a);
  EXPECT_EQ(countIn(after, clRed), 0);
  EXPECT_GT(countIn(after, clBlack), 10);
}

// A shell-icon source that names an existing folder shows the folder's icon.
TEST_F(MiniHtmlTest, AFolderShowsTheFolderIcon) {
  TestSupport::TempDir dir;
  const String folder = TestSupport::PathText(dir.path() / "invoices.2024");
  std::filesystem::create_directories(dir.path() / "invoices.2024");
  SHFILEINFO info;
  auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfo(folder, FILE_ATTRIBUTE_DIRECTORY, &info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON));
  ASSERT_NE(list, nullptr);
  const Integer folderIcon = info.iIcon;
  SHGetFileInfo(folder, 0, &info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON);
  const Integer typeIcon = info.iIcon;
  auto picture = [&](const std::function<void(TCanvas*)>& Draw) {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Draw(b.Canvas());
    std::vector<TColor> px;
    for (Integer y = 0; y < 16; ++y)
      for (Integer x = 0; x < 16; ++x) px.push_back(b.Canvas()->Pixels(x, y));
    return px;
  };
  const auto expected = picture([&](TCanvas* C) { ImageList_Draw(list, folderIcon, C->Handle(), 0, 0, ILD_TRANSPARENT); });
  const auto ofType = picture([&](TCanvas* C) { ImageList_Draw(list, typeIcon, C->Handle(), 0, 0, ILD_TRANSPARENT); });
  ASSERT_NE(expected, ofType);  // the two icons tell folder and file apart
  const auto shown = picture([&](TCanvas* C) {
    THTMLDrawParams p;
    p.Canvas = C;
    p.Text = u"<img src=\"SSYS:" + folder + u"\">";
    p.Rect = TRect(0, 0, 16, 16);
    HTMLDrawCanvas(p);
  });
  EXPECT_EQ(shown, expected);
}

// Without wrapping a markup text still breaks where it says so (BR, HR, /P, LI, a CR): only text
// after a run that overflows its line is dropped. Drawn and measured alike.
TEST_F(MiniHtmlTest, WithoutWrappingExplicitBreaksStillStartLines) {
  const Integer lineH = Canvas()->TextHeight(u"gh");
  const char16_t* texts[] = {u"a<BR>b", u"<P>a</P>b", u"<LI>a<LI>b", u"a<HR>b", u"a\r\nb", u"<B>first</B><BR>second"};
  for (const char16_t* t : texts)
    for (bool wrap : {true, false})
      for (bool measure : {true, false}) {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(TRect(0, 0, 320, 160));
        THTMLDrawParams p = Params(t, 300, measure);
        p.WordWrap = wrap;
        HTMLDrawCanvas(p);
        const std::string label = UTF8Encode(t) + (wrap ? " wrap" : " one-line") + (measure ? " sized" : " drawn");
        EXPECT_EQ(p.ExtentY, 2 * lineH) << label;
        if (!measure) {
          EXPECT_GT(Ink(TRect(10, 10 + lineH + 1, 310, 10 + 2 * lineH)), 5) << label;
        }
      }
  // A CR becomes a line break in the visible text too.
  THTMLDrawParams cr = Params(u"first\r\nsecond");
  HTMLDrawCanvas(cr);
  EXPECT_EQ(cr.PlainText, u"first\rsecond");
}

// A run that overflows a line that does not wrap is cut at the edge and ends in an ellipsis;
// what follows it is dropped. A sizing call reports the run's whole width.
TEST_F(MiniHtmlTest, WithoutWrappingTheOverflowingRunEndsInAnEllipsisAtTheEdge) {
  const Integer lineH = Canvas()->TextHeight(u"gh");
  const Integer room = 80;
  String kept;  // the longest start of "wonderful" that leaves room for the dots
  for (String s = u"wonderful"; !s.empty(); s.pop_back())
    if (Canvas()->TextWidth(u"Hello " + s + u"...") <= room) {
      kept = s;
      break;
    }
  ASSERT_GE(kept.size(), 2u);
  struct Case {
    const char16_t* Text;
    String Plain;
  } cases[] = {
      {u"Hello wonderful world", u"Hello " + kept + u"..."},
      {u"Hello <B></B>wonderful world<BR>next", u"Hello " + kept + u"..."},
      {u"top<BR>Hello wonderful world", u"top\rHello " + kept + u"..."},
  };
  for (const Case& c : cases) {
    THTMLDrawParams d = Params(c.Text, room, false);
    d.WordWrap = false;
    HTMLDrawCanvas(d);
    EXPECT_EQ(d.PlainText, c.Plain) << UTF8Encode(c.Text);
    EXPECT_LE(d.ExtentX, room) << UTF8Encode(c.Text);
  }
  THTMLDrawParams s = Params(u"Hello wonderful world", room, true);
  s.WordWrap = false;
  HTMLDrawCanvas(s);
  EXPECT_NEAR(s.ExtentX, Canvas()->TextWidth(u"Hello wonderful world"), 2);
  EXPECT_EQ(s.ExtentY, lineH);
}

TEST_F(MiniHtmlTest, SignEntitiesBecomeTheirCharacters) {
  struct Case {
    const char16_t* Text;
    const char16_t* Plain;
  } cases[] = {{u"&sect;5", u"\u00A75"},   {u"2&permil;", u"2\u2030"}, {u"&para;", u"\u00B6"},
               {u"X&trade;", u"X\u2122"},  {u"&SECT;", u"\u00A7"},     {u"&copy; &reg;", u"\u00A9 \u00AE"},
               {u"10&euro;", u"10\u20AC"}, {u"&nosuch;", u"nosuch;"}};
  for (const Case& c : cases) {
    THTMLDrawParams p = Params(c.Text);
    HTMLDrawCanvas(p);
    EXPECT_EQ(p.PlainText, String(c.Plain)) << UTF8Encode(c.Text);
  }
}

// A line is drawn only when a line of text still fits above the rectangle's bottom; a sizing call
// measures every line.
TEST_F(MiniHtmlTest, NoLineIsDrawnPastTheBottom) {
  const Integer lineH = Canvas()->TextHeight(u"gh");
  struct Case {
    Integer Height;
    bool SecondDrawn;
  } cases[] = {{lineH + lineH / 2, false}, {2 * lineH - 1, false}, {2 * lineH, true}};
  for (const Case& c : cases) {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect(0, 0, 320, 160));
    THTMLDrawParams d = Params(u"first<BR>second", 300, false);
    d.Rect.Bottom = d.Rect.Top + c.Height;
    HTMLDrawCanvas(d);
    EXPECT_EQ(Ink(TRect(10, 10 + lineH, 310, 10 + 2 * lineH)) > 0, c.SecondDrawn) << c.Height;
    EXPECT_EQ(d.ExtentY, (c.SecondDrawn ? 2 : 1) * lineH) << c.Height;
    // What is not drawn is not hit either.
    THTMLDrawParams h = Params(u"first<BR><a href=\"x\">second</a>", 300, false);
    h.Rect.Bottom = h.Rect.Top + c.Height;
    h.LocateControl = true;
    h.HitX = 15;
    h.HitY = 10 + lineH + lineH / 2;
    EXPECT_EQ(HTMLDrawCanvas(h), c.SecondDrawn) << c.Height;
    THTMLDrawParams s = Params(u"first<BR>second", 300, true);
    s.Rect.Bottom = s.Rect.Top + c.Height;
    HTMLDrawCanvas(s);
    EXPECT_EQ(s.ExtentY, 2 * lineH);
  }
}

// The end of FONT gives back the background in force where it began.
TEST_F(MiniHtmlTest, FontEndGivesBackTheOuterBackground) {
  const Integer lineH = Canvas()->TextHeight(u"gh");
  THTMLDrawParams p = Params(u"<font bgcolor=\"clred\">ab<font bgcolor=\"clblue\">cd</font>efgh</font>", 300, false);
  HTMLDrawCanvas(p);
  const TRect after(10 + Canvas()->TextWidth(u"abcd") + 1, 10, 10 + Canvas()->TextWidth(u"abcdefgh") - 1, 10 + lineH);
  Integer red = 0;
  for (Integer y = after.Top; y < after.Bottom; ++y)
    for (Integer x = after.Left; x < after.Right; ++x) red += Canvas()->Pixels(x, y) == clRed;
  EXPECT_GT(red, after.Width() * after.Height() / 3);
}

// UL at a line's start ends that (empty) line; after text it only ends the text's line.
TEST_F(MiniHtmlTest, ListStartLeavesAnEmptyLineAtALineStart) {
  const Integer lineH = Canvas()->TextHeight(u"gh");
  struct Case {
    const char16_t* Text;
    Integer Lines;
  } cases[] = {{u"<UL><LI>a</UL>", 2}, {u"x<UL><LI>a</UL>", 2}, {u"x<BR><UL><LI>a</UL>", 3}};
  for (const Case& c : cases) {
    THTMLDrawParams p = Params(c.Text);
    HTMLDrawCanvas(p);
    EXPECT_EQ(p.ExtentY, c.Lines * lineH) << UTF8Encode(c.Text);
  }
}
