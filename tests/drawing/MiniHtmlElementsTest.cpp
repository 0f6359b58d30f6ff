// Lists, tab stops, indents, pictures, controls, rotation and the drawing-only styles of the
// markup engine: layout tables (widths, line breaks, hit tests) and drawings looked at as PNGs.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/MiniHtml.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/CodePages.h"
#include "tests/drawing/GifSamples.h"
#include "tests/support/TestSupport.h"

namespace {

using GifSamples::Frame;
using GifSamples::MakeGif;

void LoadGif(THTMLPicture* P, const std::vector<Byte>& Data) {
  TMemoryStream ms;
  ms.WriteBuffer(Data.data(), Int64(Data.size()));
  ms.SetPosition(0);
  P->LoadFromStream(&ms);
}

class MiniHtmlElements : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Bmp = std::make_unique<TBitmap>();
    Bmp->SetPixelFormat(pf32bit);
    Bmp->SetSize(400, 240);
    Clear();
    Canvas()->Font()->SetName(u"Tahoma");
    Canvas()->Font()->SetSize(10);
    Canvas()->Font()->SetColor(clBlack);
    Container = std::make_unique<TPictureContainer>(nullptr);
    auto* logo = Container->Items()->Add();
    logo->SetName(u"logo");
    LoadGif(logo->Picture(), MakeGif(20, 30, {Frame{20, 30, 0, 0, 3, 0}}));  // red
    auto* over = Container->Items()->Add();
    over->SetName(u"over");
    LoadGif(over->Picture(), MakeGif(20, 30, {Frame{20, 30, 0, 0, 2, 0}}));  // green
    auto* blue = Container->Items()->Add();
    blue->SetName(u"blue");
    LoadGif(blue->Picture(), MakeGif(8, 8, {Frame{8, 8, 0, 0, 1, 0}}));
    TTextMetric tm;
    GetTextMetrics(Canvas()->Handle(), &tm);
    Ascent = tm.tmAscent;
    Descent = tm.tmDescent;
    LineH = Canvas()->TextHeight(u"gh");
  }
  void Clear() {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(TRect(0, 0, 400, 240));
  }
  TCanvas* Canvas() { return Bmp->Canvas(); }
  Integer W(const String& S) { return Canvas()->TextWidth(S); }

  THTMLDrawParams Params(const String& Text, Integer Width = 300, bool Measure = true) {
    THTMLDrawParams p;
    p.Canvas = Canvas();
    p.Text = Text;
    p.Rect = TRect(10, 10, 10 + Width, 230);
    p.MeasureOnly = Measure;
    p.PictureContainer = Container.get();
    return p;
  }

  void SavePng(const char* Name) {
    TPngImage png;
    png.Assign(Bmp.get());
    png.SaveToFile(FromUtf8(TestSupport::OutputPath(std::string("drawing/") + Name).string()));
  }

  Integer Count(const TRect& R, const std::function<bool(TColor)>& Test) {
    Integer n = 0;
    for (Integer y = std::max(R.Top, 0); y < std::min(R.Bottom, 240); ++y)
      for (Integer x = std::max(R.Left, 0); x < std::min(R.Right, 400); ++x) n += Test(Canvas()->Pixels(x, y));
    return n;
  }
  Integer Ink(const TRect& R) {
    return Count(R, [](TColor c) { return c != clWhite; });
  }
  // Leftmost and rightmost columns with ink in R (-1 when none).
  std::pair<Integer, Integer> InkColumns(const TRect& R) {
    Integer first = -1, last = -1;
    for (Integer x = R.Left; x < R.Right; ++x)
      if (Ink(TRect(x, R.Top, x + 1, R.Bottom))) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }

  std::unique_ptr<TBitmap> Bmp;
  std::unique_ptr<TPictureContainer> Container;
  Integer Ascent = 0, Descent = 0, LineH = 0;
};

}  // namespace

TEST_F(MiniHtmlElements, LayoutTable) {
  const Integer wa = W(u"a"), wb = W(u"b"), wx = W(u"x");
  const Integer imgLine = std::max(30, Ascent) + Descent;  // a 30-pixel picture on the baseline
  struct Case {
    String Text;
    Integer Width;  // rectangle width
    Integer ExtentX, ExtentY;
    const char16_t* Plain;
  } cases[] = {
      // Lists: a bullet step of 12 per level; a second item in a line starts the next line;
      // UL ends its line, so at a line's start it leaves an empty one; /LI ends a line that
      // holds something.
      {u"<ul><li>a</li><li>b</li></ul>", 300, 12 + std::max(wa, wb), 3 * LineH, u"\ra\rb"},
      {u"<li>a<li>b", 300, 12 + std::max(wa, wb), 2 * LineH, u"a\rb"},
      {u"<ul><ul><li>x</li></ul></ul>x", 300, 24 + wx, 4 * LineH, u"\r\rx\rx"},
      // Tab stops count from the line's start; a bad or passed stop changes nothing.
      {u"a<ind x=\"50\">b", 300, 50 + wb, LineH, u"ab"},
      {u"a<ind x=\"bad\">b", 300, wa + wb, LineH, u"ab"},
      {u"aaaaaaaaaa<ind x=\"2\">b", 300, W(u"aaaaaaaaaa") + wb, LineH, u"aaaaaaaaaab"},
      // Pictures: natural size, one side given (the other in proportion), both given.
      {u"a<img src=\"logo\">b", 300, wa + 20 + wb, imgLine, u"ab"},
      // A line of pictures alone is as high as they are.
      {u"<img src=\"LOGO\" width=\"10\">", 300, 10, 15, u""},
      {u"<img src=\"logo\" height=\"60\">", 300, 40, 60, u""},
      {u"<img src=\"logo\" width=\"7\" height=\"9\">x", 300, 7 + wx, LineH, u"x"},
      // A picture not found, an unknown list index: no room.
      {u"<img src=\"nosuch\">x<img src=\"idx:3\">", 300, wx, LineH, u"x"},
      // Shell icons: small and large, by file type or number.
      {u"<img src=\"ssys:report.pdf\">x<img src=\"lsys:0\">", 300, 16 + wx + 32, std::max(32, Ascent) + Descent, u"x"},
      // Pictures wrap like words, but one wider than the line stays.
      {u"<img src=\"logo\" width=\"100\"><img src=\"logo\" width=\"100\">", 150, 100, 2 * 150, u"\r"},
      {u"<img src=\"logo\" width=\"200\">", 150, 200, 300, u""},
      // Controls: the WIDTH is the room; without one the element has no effect.
      {u"<control type=\"edit\" width=\"80\" value=\"v\">", 300, 80, std::max(23, LineH), u""},
      {u"<control type=\"check\" value=\"true\">x", 300, wx, LineH, u"x"},
      {u"<control type=\"button\" width=\"60\" height=\"40\" value=\"OK\">", 300, 60, 38, u""},
      // Paragraph indents do not count in the width; a band or a body colour take no room.
      {u"<p indent=\"20\" bgcolor=\"clyellow\">ab</p>x", 300, wa + wb, 2 * LineH, u"ab\rx"},
      {u"<body bgcolor=\"clSilver\"><e>x</e><shad>x</shad><blink>x</blink></body>", 300, 3 * wx, LineH, u"xxx"},
  };
  for (const Case& c : cases) {
    THTMLDrawParams p = Params(c.Text, c.Width);
    HTMLDrawCanvas(p);
    EXPECT_EQ(p.ExtentX, c.ExtentX) << UTF8Encode(c.Text);
    EXPECT_EQ(p.ExtentY, c.ExtentY) << UTF8Encode(c.Text);
    EXPECT_EQ(p.PlainText, String(c.Plain)) << UTF8Encode(c.Text);
    // Drawing lays out the same way: the same sizes and no ink outside them.
    Clear();
    THTMLDrawParams d = Params(c.Text, c.Width, false);
    d.BlinkPhase = true;
    HTMLDrawCanvas(d);
    EXPECT_EQ(d.ExtentX, p.ExtentX) << UTF8Encode(c.Text);
    EXPECT_EQ(d.ExtentY, p.ExtentY) << UTF8Encode(c.Text);
    if (c.Text.find(u"bgcolor") == String::npos) {
      EXPECT_EQ(Ink(TRect(0, 10 + d.ExtentY + 3, 400, 240)), 0) << UTF8Encode(c.Text);
    }
  }
}

TEST_F(MiniHtmlElements, PicturesAndControlsAreHitWhereTheyStand) {
  const String text =
      u"<a href=\"pic\" title=\"t\"><img src=\"logo\" alt=\"over\"></a> "
      u"<control type=\"edit\" id=\"name\" width=\"60\" value=\"Ali\"> "
      u"<control type=\"check\" id=\"ok\" width=\"20\" value=\"TRUE\">";
  const Integer wsp = W(u" ");
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    THTMLDrawParams m = Params(text);
    m.BiDiMode = mode;
    HTMLDrawCanvas(m);
    const Integer width = 20 + wsp + 60 + wsp + 20;
    EXPECT_EQ(m.ExtentX, width);
    // Start of the line: from the left, or the right end of the rectangle leftwards.
    const Integer left = mode == bdRightToLeft ? 310 - width : 10;
    const Integer picX = mode == bdRightToLeft ? left + width - 20 : left;
    const Integer editX = left + (mode == bdRightToLeft ? 20 + wsp : 20 + wsp);
    const Integer bottom = 10 + m.ExtentY;
    struct Probe {
      Integer X, Y;
      bool Hit;
      const char16_t* Href;
      const char16_t* Type;
    } probes[] = {
        {picX + 5, bottom - 10, true, u"pic", u""},
        {picX + 5, 5, false, u"", u""},
        {editX + 30, bottom - 8, true, u"ctrl", u"EDIT"},
        {editX + 30, 9, false, u"", u""},
    };
    for (const Probe& pr : probes) {
      THTMLDrawParams h = Params(text);
      h.BiDiMode = mode;
      h.MeasureOnly = false;
      h.LocateControl = true;  // a hit test: nothing is drawn
      h.HitX = pr.X;
      h.HitY = pr.Y;
      EXPECT_EQ(HTMLDrawCanvas(h), pr.Hit) << pr.X << "," << pr.Y << " rtl=" << (mode == bdRightToLeft);
      EXPECT_EQ(h.HitHref, String(pr.Href));
      EXPECT_EQ(h.ControlType, String(pr.Type));
      if (String(pr.Href) == u"pic") {
        EXPECT_EQ(h.HitTitle, u"t");
        EXPECT_EQ(h.HitIndex, 1);
        EXPECT_EQ(h.HitRect, TRect(picX, bottom - 30 - (m.ExtentY - std::max(30, Ascent) - Descent) - Descent, picX + 20,
                                   bottom - Descent));
      }
      if (String(pr.Type) == u"EDIT") {
        EXPECT_EQ(h.ControlID, u"name");
        EXPECT_EQ(h.ControlValue, u"Ali");
        EXPECT_EQ(h.ControlRect.Left, editX);
        EXPECT_EQ(h.ControlRect.Width(), 60);
      }
    }
    // Located by its ID wherever the point is.
    THTMLDrawParams loc = Params(text);
    loc.BiDiMode = mode;
    loc.MeasureOnly = false;
    loc.LocateControl = true;
    loc.ControlID = u"ok";
    EXPECT_TRUE(HTMLDrawCanvas(loc));
    EXPECT_EQ(loc.ControlType, u"CHECK");
    EXPECT_EQ(loc.ControlValue, u"TRUE");
    EXPECT_EQ(loc.ControlRect.Width(), 20);
    EXPECT_EQ(loc.ControlRect.Left, mode == bdRightToLeft ? left : left + width - 20);
  }
  // A rollover picture replaces the picture while the point is over it.
  THTMLDrawParams d = Params(text, 300, false);
  d.HitX = 15;
  d.HitY = 10 + 20;
  HTMLDrawCanvas(d);
  SavePng("mini-html-hit.png");
  EXPECT_EQ(Canvas()->Pixels(15, 10 + 20), clLime);
  Clear();
  d.HitX = d.HitY = -1;
  HTMLDrawCanvas(d);
  EXPECT_EQ(Canvas()->Pixels(15, 10 + 20), clRed);
}

TEST_F(MiniHtmlElements, PictureAlignmentPlacesTheText) {
  // 60 pixels high: on the baseline the text stands at the bottom, with TOP at the top, with
  // MIDDLE in the middle.
  struct Case {
    const char16_t* Align;
    Integer TextTop;  // from the line's top
  } cases[] = {{u"", 60 - Ascent}, {u" align=\"top\"", 0}, {u" align=\"middle\"", 30 - (Ascent + Descent) / 2}};
  for (const Case& c : cases) {
    Clear();
    String text = String(u"<img src=\"logo\" height=\"60\"") + c.Align + u">HHH";
    THTMLDrawParams d = Params(text, 300, false);
    HTMLDrawCanvas(d);
    const Integer x0 = 10 + 40;
    Integer top = -1;
    for (Integer y = 10; y < 10 + d.ExtentY && top < 0; ++y)
      if (Ink(TRect(x0, y, x0 + W(u"HHH"), y + 1))) top = y - 10;
    // Capital H starts a little below the ascent line.
    EXPECT_NEAR(top, c.TextTop + (Ascent - Canvas()->TextHeight(u"H") + Descent) + 2, 4) << UTF8Encode(text);
  }
}

TEST_F(MiniHtmlElements, RotationTurnsTheRunAndNestsBack) {
  const Integer w = W(u"yyyy");
  THTMLDrawParams p = Params(u"<r a=\"90\">yyyy</r>");
  HTMLDrawCanvas(p);
  EXPECT_NEAR(p.ExtentX, LineH, 1);
  EXPECT_NEAR(p.ExtentY, w, 1);
  // The run after an inner rotation ends is at the outer angle again, and the text after the
  // outer end is level.
  THTMLDrawParams n = Params(u"<r a=\"90\"><r a=\"45\">x</r>yyyy</r>z");
  HTMLDrawCanvas(n);
  EXPECT_GE(n.ExtentY, w);
  THTMLDrawParams d = Params(u"<r a=\"90\"><r a=\"45\">x</r>yyyy</r>zzz", 300, false);
  HTMLDrawCanvas(d);
  SavePng("mini-html-nested-rotation.png");
  EXPECT_EQ(Canvas()->Font()->Orientation(), 0);  // nothing of the rotation stays on the canvas
  // "zzz" lies level at the line's bottom, right of the turned runs.
  const Integer zx = 10 + d.ExtentX - W(u"zzz");
  EXPECT_GT(Ink(TRect(zx, 10 + d.ExtentY - LineH, zx + W(u"zzz"), 10 + d.ExtentY)), 10);
  EXPECT_EQ(Ink(TRect(zx, 10, zx + W(u"zzz"), 10 + d.ExtentY - LineH - 2)), 0);
  // The 90-degree run stands upright: taller than wide.
  auto [first, last] = InkColumns(TRect(10, 10, zx - 1, 10 + d.ExtentY));
  ASSERT_GE(first, 0);
  EXPECT_LT(last - first, d.ExtentY);
}

TEST_F(MiniHtmlElements, DrawingStylesStayWithTheirText) {
  // Text before a tag that is still open at the line's end is drawn in its own style.
  THTMLDrawParams hidden = Params(u"x<z>y", 300, false);
  HTMLDrawCanvas(hidden);
  EXPECT_GT(Ink(TRect(10, 10, 10 + W(u"x"), 10 + LineH)), 5);
  EXPECT_EQ(hidden.PlainText, u"x");
  Clear();
  THTMLDrawParams sub = Params(u"x<sub>y", 300, false), plain = Params(u"x", 300, false);
  HTMLDrawCanvas(sub);
  auto bottomInk = [&](Integer X0, Integer X1) {
    Integer b = -1;
    for (Integer y = 0; y < 240; ++y)
      if (Ink(TRect(X0, y, X1, y + 1))) b = y;
    return b;
  };
  const Integer subBottom = bottomInk(10, 10 + W(u"x"));
  Clear();
  HTMLDrawCanvas(plain);
  EXPECT_EQ(subBottom, bottomInk(10, 10 + W(u"x")));

  // Shadow: grey ink beside the text; error: a red zig-zag under it; blink: hidden off phase.
  Clear();
  THTMLDrawParams s = Params(u"<shad>Shadow</shad> <e>eror</e> <blink>blink</blink>", 300, false);
  s.ShadowOffset = 2;
  s.ShadowColor = clLime;
  HTMLDrawCanvas(s);
  SavePng("mini-html-styles.png");
  auto isGrey = [](TColor c) { return GetGValue(c) > 200 && GetRValue(c) < 120 && GetBValue(c) < 120; };
  auto isRed = [](TColor c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; };
  EXPECT_GT(Count(TRect(10, 10, 12 + W(u"Shadow"), 14 + LineH), isGrey), 10);
  const Integer ex = 10 + W(u"Shadow ");
  EXPECT_GT(Count(TRect(ex, 10 + LineH - 4, ex + W(u"eror"), 10 + LineH + 1), isRed), 5);
  const Integer bx = 10 + W(u"Shadow eror ");
  EXPECT_EQ(Ink(TRect(bx + 1, 10, bx + W(u"blink"), 10 + LineH)), 0);
  Clear();
  s.BlinkPhase = true;
  HTMLDrawCanvas(s);
  EXPECT_GT(Ink(TRect(bx + 1, 10, bx + W(u"blink"), 10 + LineH)), 10);

  // A paragraph band spans the rectangle; the body colour fills all of it.
  Clear();
  THTMLDrawParams band = Params(u"<p bgcolor=\"#FFFF00\">ab</p>cd", 300, false);
  HTMLDrawCanvas(band);
  EXPECT_EQ(Canvas()->Pixels(305, 12), clYellow);
  EXPECT_EQ(Canvas()->Pixels(305, 12 + LineH), clWhite);
  Clear();
  THTMLDrawParams body = Params(u"<body bgcolor=\"clSilver\">x</body>", 300, false);
  HTMLDrawCanvas(body);
  EXPECT_EQ(Canvas()->Pixels(300, 200), clSilver);
  // A tiled body picture stays inside the rectangle.
  Clear();
  THTMLDrawParams tiled = Params(u"<body background=\"blue\">x", 100, false);
  tiled.Rect = TRect(10, 10, 45, 30);
  HTMLDrawCanvas(tiled);
  EXPECT_EQ(Canvas()->Pixels(44, 29), clBlue);
  EXPECT_EQ(Canvas()->Pixels(46, 29), clWhite);
  EXPECT_EQ(Canvas()->Pixels(44, 31), clWhite);
}

TEST_F(MiniHtmlElements, FileAddressesNeedTheOwnersLeave) {
  TestSupport::TempDir dir;
  {
    std::vector<Byte> gif = MakeGif(16, 16, {Frame{16, 16, 0, 0, 3, 0}});
    FILE* f = fopen((dir / "p.gif").string().c_str(), "wb");
    fwrite(gif.data(), 1, gif.size(), f);
    fclose(f);
  }
  const String text = u"<img src=\"file://" + FromUtf8((dir / "p.gif").string()) + u"\">x";
  THTMLPictureCache cache;
  THTMLDrawParams p = Params(text);
  p.ImageCache = &cache;
  HTMLDrawCanvas(p);
  EXPECT_EQ(p.ExtentX, W(u"x"));  // not read: no room
  EXPECT_EQ(cache.Count(), 1);    // but remembered, so it is not tried again on every paint
  HTMLDrawCanvas(p);
  EXPECT_EQ(cache.Count(), 1);
  THTMLPictureCache allowing;
  allowing.SetAllowFiles(true);
  p.ImageCache = &allowing;
  HTMLDrawCanvas(p);
  EXPECT_EQ(p.ExtentX, 16 + W(u"x"));
}

TEST_F(MiniHtmlElements, SamplesToLookAt) {
  Bmp->SetSize(400, 240);
  Clear();
  TImageList images(16, 16);
  TBitmap icon(16, 16);
  icon.Canvas()->Brush()->SetColor(clGreen);
  icon.Canvas()->FillRect(TRect(0, 0, 16, 16));
  icon.Canvas()->Brush()->SetColor(clYellow);
  icon.Canvas()->Ellipse(3, 3, 13, 13);
  images.Add(&icon, nullptr);
  const String persian =
      u"<p bgcolor=\"#E0F0FF\"><b>فهرست کالا</b> <img src=\"idx:0\"></p>"
      u"<ul><li>دفتر <font color=\"clred\">۱۲</font> برگ</li><li><shad>مداد</shad> سیاه</li>"
      u"<ul><li>نوک <e>ریز</e></li></ul></ul>"
      u"نام: <control type=\"edit\" width=\"90\" value=\"علی\"> <control type=\"check\" width=\"20\" value=\"true\"> تایید";
  THTMLDrawParams fa = Params(persian, 380, false);
  fa.Rect = TRect(10, 5, 390, 120);
  fa.BiDiMode = bdRightToLeft;
  fa.Images = &images;
  fa.ShadowColor = clSilver;
  HTMLDrawCanvas(fa);
  const String latin =
      u"<img src=\"logo\" align=\"middle\"> <b>Invoice</b> <r a=\"90\">up</r> <r a=\"45\">tilt</r> "
      u"<a href=\"x\"><img src=\"blue\"> link</a> <img src=\"ssys:a.txt\"><img src=\"ssys:b.pdf\"><br>"
      u"<ul><li>one <ind x=\"120\">tab</li><li><shad>two</shad></li></ul>"
      u"<control type=\"combo\" width=\"80\" value=\"A4\"> <control type=\"radio\" width=\"20\" value=\"true\">"
      u" <control type=\"button\" width=\"70\" value=\"OK\"> <control type=\"password\" width=\"60\" value=\"abc\">";
  THTMLDrawParams la = Params(latin, 380, false);
  la.Rect = TRect(10, 125, 390, 240);
  la.ShadowColor = clSilver;
  HTMLDrawCanvas(la);
  SavePng("mini-html-samples.png");
  EXPECT_GT(Ink(TRect(10, 5, 390, 5 + fa.ExtentY)), 200);
  EXPECT_GT(Ink(TRect(10, 125, 390, 125 + la.ExtentY)), 200);
  // The Persian list's bullets stand at the right edge.
  EXPECT_GT(Ink(TRect(375, 5 + fa.ExtentY / 5, 390, 5 + fa.ExtentY * 3 / 5)), 3);
}

TEST_F(MiniHtmlElements, AmpersandsMarkTheNextCharacter) {
  struct Case {
    const char16_t* Text;
    const char16_t* Plain;
    Integer Marked;  // position of the underlined character, -1 none
  } cases[] = {
      {u"A&bc", u"Abc", 1},        {u"A && B", u"A & B", -1}, {u"a &amp; b", u"a & b", -1},
      {u"x&nbsp;y&lt;", u"x\u00A0y<", -1}, {u"&Save", u"Save", 0}, {u"end&", u"end", -1},
  };
  for (const Case& c : cases) {
    Clear();
    THTMLDrawParams p = Params(c.Text, 300, false);
    HTMLDrawCanvas(p);
    EXPECT_EQ(p.PlainText, String(c.Plain)) << UTF8Encode(c.Text);
    EXPECT_NEAR(p.ExtentX, W(c.Plain), 2) << UTF8Encode(c.Text);  // pieces measured apart round apart
    if (c.Marked < 0) continue;
    // A line under the marked character only, below the baseline.
    const String plain = c.Plain;
    const Integer x0 = 10 + W(plain.substr(0, size_t(c.Marked)));
    const Integer x1 = 10 + W(plain.substr(0, size_t(c.Marked) + 1));
    const Integer under = 10 + Ascent + 1;
    auto row = [&](Integer X0, Integer X1) {
      Integer best = 0;
      for (Integer y = under; y < 10 + LineH; ++y) best = std::max(best, Ink(TRect(X0, y, X1, y + 1)));
      return best;
    };
    EXPECT_GE(row(x0 + 1, x1 - 1), x1 - x0 - 3) << UTF8Encode(c.Text);
    if (c.Marked > 0) {
      EXPECT_LT(row(10, x0 - 1), x0 - 10 - 2) << UTF8Encode(c.Text);
    }
  }
  // The marked character stays part of its word: it never wraps apart from it.
  const Integer word = W(u"Abc");
  THTMLDrawParams narrow = Params(u"A&bc A&bc", word + 4);
  HTMLDrawCanvas(narrow);
  EXPECT_EQ(narrow.PlainText, u"Abc\rAbc");
}

TEST_F(MiniHtmlElements, AnimationFramesDrawAtTheirPlace) {
  auto* anim = Container->Items()->Add();
  anim->SetName(u"anim");
  LoadGif(anim->Picture(), MakeGif(20, 20, {Frame{20, 20, 0, 0, 1, 10}, Frame{6, 6, 10, 12, 3, 10}}));
  anim->Picture()->SetFrame(2);
  Canvas()->Brush()->SetColor(clYellow);  // the background an animation's area takes
  Canvas()->Brush()->SetStyle(bsSolid);
  THTMLDrawParams p = Params(u"<img src=\"anim\">", 300, false);
  HTMLDrawCanvas(p);
  EXPECT_EQ(p.ExtentX, 20);  // the animation's whole area
  EXPECT_EQ(p.ExtentY, 20);
  EXPECT_EQ(Canvas()->Pixels(10 + 12, 10 + 14), clRed);     // inside frame 2 at (10, 12)
  EXPECT_EQ(Canvas()->Pixels(10 + 2, 10 + 2), clYellow);    // the rest of the area
  EXPECT_EQ(Canvas()->Pixels(10 + 21, 10 + 2), clWhite);
}

TEST_F(MiniHtmlElements, HostileElementsNeverCrash) {
  String deepLists, deepTurns;
  for (int i = 0; i < 500; ++i) deepLists += u"<ul><li>x";
  for (int i = 0; i < 500; ++i) deepTurns += u"<r a=\"30\">t";
  for (int i = 0; i < 600; ++i) deepTurns += u"</r>";
  THTMLPictureCache cache;
  const String inputs[] = {
      deepLists,
      deepTurns,
      u"<img src=\"logo\" width=\"999999999\" height=\"-5\">",
      u"<img src=\"idx:-1\"><img src=\"idx:99999999999\"><img src=\"\"><img src=\"://\"><img>",
      u"<img src=\"res://\"><img src=\"file://\"><img src=\"res://previewbuttons\">",
      u"<control type=\"edit\" width=\"999999999\" height=\"999999999\"><control width=\"-3\"><control>",
      u"<control type=\"button\" width=\"1\" height=\"x\" value=\"&quot;\">",
      u"<ind x=\"99999999\">a<ind x=\"-4\">b<ind>",
      u"<r a=\"-99999\">neg</r><r a=\"x\">x</r></r></r>",
      u"<body background=\"nosuch\" bgcolor=\"#\"><p bgcolor=\"\" indent=\"-9\">a</p></body>",
      u"<li><li><li></li></ul></ul></ul><li>",
      u"&&&&&", u"&", u"&#99999999;&#x110000;&;",
  };
  for (const String& s : inputs) {
    for (bool measure : {true, false}) {
      Clear();
      THTMLDrawParams p = Params(s, 200, measure);
      p.ImageCache = &cache;
      p.HitX = 20;
      p.HitY = 20;
      p.WordWrap = measure;
      HTMLDrawCanvas(p);
      EXPECT_GE(p.ExtentY, 0);
      EXPECT_LE(p.ExtentX, 200000);
    }
  }
  EXPECT_EQ(Canvas()->Font()->Orientation(), 0);
}

TEST_F(MiniHtmlElements, CheckBoxesShowTheirValue) {
  auto inkOf = [&](const char16_t* Value) {
    Clear();
    THTMLDrawParams p = Params(String(u"<control type=\"check\" width=\"20\" value=\"") + Value + u"\">", 300, false);
    HTMLDrawCanvas(p);
    return Count(TRect(10, 10, 30, 10 + p.ExtentY), [](TColor c) {
      return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;  // dark: the tick
    });
  };
  const Integer checked = inkOf(u"true"), unchecked = inkOf(u"FALSE");
  EXPECT_GT(checked, unchecked + 5);
  // Without a width nothing is drawn.
  Clear();
  THTMLDrawParams none = Params(u"<control type=\"check\" value=\"true\">", 300, false);
  HTMLDrawCanvas(none);
  EXPECT_EQ(Ink(TRect(0, 0, 400, 240)), 0);
}
