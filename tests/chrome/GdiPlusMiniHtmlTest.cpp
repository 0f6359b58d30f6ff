// The GDI+ mini-HTML renderer: entities, markers, line breaks, wrapping, font sizes, lists,
// anchors and their hit test, and a drawn sample to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "chrome/GdiPlusMiniHtml.h"
#include "drawing/GdiPlusHelpers.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "tests/support/TestSupport.h"

namespace {

struct TResult {
  bool Hit = false;
  String HitHref, PlainText, FocusHref;
  Integer XSize = 0, YSize = 0, Anchors = 0, HitIndex = -1;
  TRect HitRect;
};

class GdiPlusMiniHtml : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool once = false;
    if (!once) {
      once = true;
      // The window layer's application, so the splash tests of this folder can have windows.
      InitClassesUnit();
      InitializeTextEngine();
      InitGraphicsUnit();
      InitUiUnit();
      Application->Initialize();
      StartGdiPlusUnit();
    }
    Bitmap = std::make_unique<TGPBitmap>(360, 200, PixelFormat32bppARGB);
    Graphics = std::make_unique<TGPGraphics>(Bitmap.get());
    Graphics->Clear(0xFFFFFFFF);
    Font.SetName(u"Tahoma");
    Font.SetSize(10);
    Font.SetColor(clBlack);
  }

  TResult Run(const String& Text, bool Measure, TRect R = TRect(0, 0, 340, 200), Integer HitX = 0, Integer HitY = 0,
              bool Wrap = true) {
    TResult r;
    r.Hit = HTMLDrawGDIP(Graphics.get(), &Font, Text, R, nullptr, HitX, HitY, -1, -1, 1, false, Measure, false, false,
                         false, false, Wrap, 1.0, clBlue, clNone, clNone, clGray, r.HitHref, r.PlainText, r.FocusHref,
                         r.XSize, r.YSize, r.Anchors, r.HitIndex, r.HitRect, nullptr, nullptr, 2);
    return r;
  }

  Integer Gh(Integer Size = 10) {
    TFont f;
    f.SetName(u"Tahoma");
    f.SetSize(Size);
    return Graphics->TextHeight(u"gh", &f);
  }

  std::unique_ptr<TGPBitmap> Bitmap;
  std::unique_ptr<TGPGraphics> Graphics;
  TFont Font;
};

}  // namespace

TEST(GdiPlusMiniHtmlHelpers, TextRoutines) {
  EXPECT_EQ(HTMLHexToColorGDIP(u"#FF0000"), 0x0000FF);
  EXPECT_EQ(HTMLHexToColorGDIP(u"#ff0000"), 0x0000FF);
  EXPECT_EQ(HTMLColorFromNameGDIP(u"clred"), 0x0000FF);
  EXPECT_EQ(HTMLColorFromNameGDIP(u"clinfobk"), TColor(0xFF000018));
  EXPECT_EQ(HTMLColorFromNameGDIP(u"nonsense"), 0);
  EXPECT_EQ(HTMLStrToIntGDIP(u"12abc"), 12);
  EXPECT_EQ(HTMLStrToIntGDIP(u"abc"), 0);
  EXPECT_EQ(HTMLStrToIntGDIP(u" -0x1F"), -31);
  EXPECT_EQ(HTMLPosNoCaseGDIP(u"b", u"aBc"), 2);
  EXPECT_EQ(HTMLStripMarkersGDIP(u"x<#y>z"), u"x#yz");
  EXPECT_EQ(HTMLLineBreaksToBRGDIP(u"a\r\nb"), u"a<BR>b");
  String s = u"One two";
  EXPECT_TRUE(HTMLReplaceNoCaseGDIP(u"TWO", u"2", s));
  EXPECT_EQ(s, u"One 2");
}

TEST_F(GdiPlusMiniHtml, EntitiesAreDecodedOnceInAnyCase) {
  struct TCase {
    const char16_t* Markup;
    const char16_t* Plain;
  } cases[] = {
      {u"a &amp; b", u"a & b"},
      {u"a &AMP; b", u"a & b"},
      {u"&lt;b&gt;", u"<b>"},
      {u"&LT;b&GT;", u"<b>"},
      {u"&amp;lt;", u"&lt;"},
      {u"&amp;amp;", u"&amp;"},
      {u"x<#y>z", u"x#yz"},
      {u"&copy; &euro;", u"\u00A9 \u20AC"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Run(c.Markup, true).PlainText, c.Plain) << String(c.Markup).size();
}

TEST_F(GdiPlusMiniHtml, LinesBreakAndMeasure) {
  const Integer gh = Gh();
  EXPECT_EQ(Run(u"", true).YSize, gh + 2);
  EXPECT_EQ(Run(u"", true).XSize, 0);
  EXPECT_EQ(Run(u"one\r\ntwo", true).YSize, 2 * gh + 2 + 2);
  // A word longer than the rectangle stays on its own line instead of looping.
  const TResult r = Run(u"a verylongwordthatcannotfit b", true, TRect(0, 0, 40, 200));
  EXPECT_GE(r.YSize, 2 * gh);
  EXPECT_LT(r.YSize, 6 * gh);
  // FONT SIZE 3 is 12 points, SIZE 20 is 20 points.
  EXPECT_EQ(Run(u"<FONT SIZE=\"3\">gh</FONT>", true).YSize, Gh(12) + 2);
  EXPECT_EQ(Run(u"<FONT SIZE=\"20\">gh</FONT>", true).YSize, Gh(20) + 2);
  // A list puts each item on its own line.
  const TResult list = Run(u"<UL><LI>one<LI>two</UL>", true);
  EXPECT_EQ(list.PlainText, u"onetwo");
  EXPECT_GE(list.YSize, 2 * gh);
}

TEST_F(GdiPlusMiniHtml, AnchorsAreHitAndCounted) {
  const TResult r = Run(u"<A href=\"go\">link</A> and <A href=\"two\">more</A>", false, TRect(0, 0, 340, 200), 8, 5);
  EXPECT_TRUE(r.Hit);
  EXPECT_EQ(r.HitHref, u"go");
  EXPECT_EQ(r.HitIndex, 1);
  EXPECT_EQ(r.Anchors, 2);
  const TResult miss = Run(u"<A href=\"go\">link</A> and text", false, TRect(0, 0, 340, 200), 300, 5);
  EXPECT_FALSE(miss.Hit);
  EXPECT_EQ(miss.HitHref, u"");
}

TEST_F(GdiPlusMiniHtml, ASampleDrawsToLookAt) {
  const String markup =
      u"<P ALIGN=\"CENTER\"><B>Tessor</B> <FONT COLOR=\"clRed\">invoice</FONT></P>"
      u"<FONT BGCOLOR=\"#FFFF00\">highlighted</FONT> <I>italic</I> <U>under</U> <S>struck</S><BR>"
      u"<A href=\"x\">a link</A> H<SUB>2</SUB>O x<SUP>2</SUP> <SHAD>shadow</SHAD> <E>erorr</E><BR>"
      u"<UL><LI TYPE=\"SQUARE\" COLOR=\"clGreen\">first item<LI TYPE=\"CIRCLE\">second item</UL>"
      u"<P ALIGN=\"RIGHT\">\u0641\u0627\u06A9\u062A\u0648\u0631 \u0641\u0631\u0648\u0634</P><HR>";
  const TResult m = Run(markup, true);
  const TResult d = Run(markup, false);
  EXPECT_EQ(m.YSize, d.YSize);
  EXPECT_GT(d.YSize, 5 * Gh());
  const auto out = TestSupport::OutputPath("chrome/gdiplus-minihtml.png");
  std::filesystem::create_directories(out.parent_path());
  UINT n = 0, size = 0;
  GdipGetImageEncodersSize(&n, &size);
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  GdipGetImageEncoders(n, size, info);
  for (UINT i = 0; i < n; ++i)
    if (String(info[i].MimeType) == u"image/png") Bitmap->Save(FromUtf8(out.string()), info[i].Clsid);
  // Something red (the FONT colour) and something yellow (its background) were drawn.
  bool red = false, yellow = false;
  for (Integer y = 0; y < 200; ++y)
    for (Integer x = 0; x < 360; ++x) {
      ARGB c = 0;
      Bitmap->GetPixel(x, y, c);
      red |= ARGBRed(c) > 200 && ARGBGreen(c) < 60 && ARGBBlue(c) < 60;
      yellow |= c == 0xFFFFFF00;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(yellow);
}

// A word that does not fit starts the next line, and the line it left is no wider for it: the
// extent is the wider line's, and a right-aligned paragraph puts its first line at the right.
TEST_F(GdiPlusMiniHtml, AWrappedLineIsAsWideAsItsOwnWords) {
  const TResult one = Run(u"aaaa bbbb", true);
  const TRect narrow(0, 0, one.XSize - 8, 200);
  const TResult first = Run(u"aaaa ", true);
  const TResult wrapped = Run(u"aaaa bbbb", true, narrow);
  ASSERT_EQ(wrapped.YSize, 2 * Gh() + 2 + 2);
  EXPECT_EQ(wrapped.XSize, first.XSize);
  Graphics->Clear(0xFFFFFFFF);
  Run(u"<P ALIGN=\"RIGHT\">aaaa bbbb</P>", false, narrow);
  Integer left = narrow.Right;
  for (Integer y = 0; y < Gh(); ++y)
    for (Integer x = 0; x < narrow.Right; ++x) {
      ARGB c = 0;
      Bitmap->GetPixel(x, y, c);
      if (ARGBRed(c) < 128) left = std::min(left, x);
    }
  // The first line ends at the right edge: it starts no further left than its own width allows.
  EXPECT_GE(left, narrow.Right - (first.XSize - 2) - 2);
}

// A decoded "&amp;" in an attribute is an ampersand: in a link, a face name and an IMG source.
TEST_F(GdiPlusMiniHtml, AmpersandsInAttributesStayAmpersands) {
  const TResult link = Run(u"<A href=\"a?x=1&amp;y=2\">link</A>", false, TRect(0, 0, 340, 200), 8, 5);
  EXPECT_EQ(link.HitHref, u"a?x=1&y=2");
  TGDIPPictureContainer container(nullptr);
  TBitmap square(12, 12);
  TMemoryStream bytes;
  square.SaveToStream(&bytes);
  bytes.SetPosition(0);
  TPictureItem* item = container.Items()->Add();
  item->SetName(u"R&D");
  item->Picture()->LoadFromStream(&bytes);
  TResult r;
  HTMLDrawGDIP(Graphics.get(), &Font, u"a<IMG src=\"R&amp;D\">b", TRect(0, 0, 340, 200), nullptr, 0, 0, -1, -1, 1,
               false, true, false, false, false, false, true, 1.0, clBlue, clNone, clNone, clGray, r.HitHref,
               r.PlainText, r.FocusHref, r.XSize, r.YSize, r.Anchors, r.HitIndex, r.HitRect, nullptr, &container, 2);
  EXPECT_GE(r.XSize, Run(u"ab", true).XSize + 10) << "the picture named with an ampersand takes its place";
  Integer position = -1;
  EXPECT_EQ(HTMLPosVarGDIP(u"b", u"abc", position), 2);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(HTMLPosVarGDIP(u"B", u"abc", position), 0);
  EXPECT_EQ(position, 0);
}

TEST_F(GdiPlusMiniHtml, BoldIsWider) {
  EXPECT_GT(Run(u"<B>Tessor Tessor</B>", true).XSize, Run(u"Tessor Tessor", true).XSize);
}


// System shell icons: small (16) and large (32) ones take their size in the line and are drawn
// where the source stands, for a file type, a folder or an index into the system list.
TEST_F(GdiPlusMiniHtml, ShellIconsTakeTheirPlaceAndShow) {
  // The same two chunks around a source that shows nothing.
  const Integer plain = Run(u"a<IMG src=\"NONE:x\">b", true).XSize;
  struct TCase {
    const char16_t* Markup;
    Integer Size;
  };
  const TCase cases[] = {{u"a<IMG src=\"SSYS:report.pdf\">b", 16},
                         {u"a<IMG src=\"lsys:report.pdf\">b", 32},
                         {u"a<IMG src=\"SSYS:/no/such/folder/\">b", 16},
                         {u"a<IMG src=\"LSYS:3\">b", 32}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Markup));
    const TResult m = Run(c.Markup, true);
    EXPECT_EQ(m.XSize, plain + c.Size);
    EXPECT_EQ(m.YSize, std::max(Gh(), c.Size) + 2);
    EXPECT_EQ(m.PlainText, u"ab");
  }
  Graphics->Clear(0xFFFFFFFF);
  Run(u"<IMG src=\"SSYS:invoice.txt\"> <IMG src=\"LSYS:invoice.txt\"> <IMG src=\"LSYS:folder\\\">", false,
      TRect(0, 0, 340, 60));
  const auto out = TestSupport::OutputPath("chrome/gdiplus-minihtml-shell.png");
  std::filesystem::create_directories(out.parent_path());
  UINT n = 0, size = 0;
  GdipGetImageEncodersSize(&n, &size);
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  GdipGetImageEncoders(n, size, info);
  for (UINT i = 0; i < n; ++i)
    if (String(info[i].MimeType) == u"image/png") Bitmap->Save(FromUtf8(out.string()), info[i].Clsid);
  // Ink inside each icon's box (the small one at the line's left, the large one after it).
  auto inked = [&](Integer L, Integer T, Integer W, Integer H) {
    for (Integer y = T; y < T + H; ++y)
      for (Integer x = L; x < L + W; ++x) {
        ARGB c = 0;
        Bitmap->GetPixel(x, y, c);
        if ((c & 0xFFFFFF) != 0xFFFFFF) return true;
      }
    return false;
  };
  EXPECT_TRUE(inked(1, 0, 16, 16));
  const Integer space = Run(u" ", true).XSize;
  EXPECT_TRUE(inked(1 + 16 + space, 0, 32, 32));
  EXPECT_FALSE(inked(1, 40, 300, 20)) << "nothing below the icons";
}

// An indented paragraph that wraps draws every word: its words leave as much ink as the same
// words on lines without an indent, whatever the indent and the width.
TEST_F(GdiPlusMiniHtml, AnIndentedParagraphLosesNoWordAtItsLineEnds) {
  const String words =
      u"one two three four five six seven eight nine ten eleven twelve "
      u"\u0641\u0627\u06A9\u062A\u0648\u0631 \u0641\u0631\u0648\u0634 \u06A9\u0627\u0644\u0627";
  auto ink = [&] {
    Integer n = 0;
    for (Integer y = 0; y < 200; ++y)
      for (Integer x = 0; x < 360; ++x) {
        ARGB c = 0;
        Bitmap->GetPixel(x, y, c);
        n += ARGBRed(c) < 128;
      }
    return n;
  };
  Run(words, false, TRect(0, 0, 340, 200));
  const Integer whole = ink();
  ASSERT_GT(whole, 0);
  struct Case {
    Integer Indent, Width;
  };
  for (const Case& c : {Case{0, 150}, Case{20, 150}, Case{20, 230}, Case{40, 170}, Case{40, 250}, Case{60, 200},
                        Case{60, 260}, Case{90, 200}, Case{90, 280}}) {
    SCOPED_TRACE(testing::Message() << "indent " << c.Indent << ", width " << c.Width);
    Graphics->Clear(0xFFFFFFFF);
    const String markup = u"<P INDENT=\"" + IntToStr(c.Indent) + u"\">" + words;
    const TResult m = Run(markup, true, TRect(0, 0, c.Width, 200));
    ASSERT_GT(m.YSize, 2 * Gh()) << "it wraps";
    Run(markup, false, TRect(0, 0, c.Width, 200));
    EXPECT_EQ(ink(), whole);
  }
}
