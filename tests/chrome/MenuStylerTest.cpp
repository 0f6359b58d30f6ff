// The menu styler's settings (defaults, copies, indexed colours, picture placement) and the
// painting steps the owner-drawn menus are made of (gradients, slices, bands, backgrounds).
#include <gtest/gtest.h>

#include <memory>

#include "chrome/MenuPainting.h"
#include "platform/classes/FormText.h"
#include "platform/ui/controls/Forms.h"
#include "tests/chrome/ChromeTestSupport.h"

namespace {

using namespace AdvMenus;

// Gives a painting test a fresh surface filled with one known colour, so a pixel that still shows
// Back proves the painting left it alone. The caller owns the bitmap.
std::unique_ptr<TBitmap> Canvas(Integer W, Integer H, TColor Back = clWhite) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(Back);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

// TColor keeps red in its lowest byte, so TColor(0x0000FF) reads as 255 here. ColorToRGB first
// turns a system colour into a real one.
Integer Red(TBitmap* B, Integer X, Integer Y) { return GetRValue(ColorToRGB(B->Canvas()->Pixels(X, Y))); }

// Colour literals are in blue, green, red order: 0xC2EEFF has red 0xFF, green 0xEE and blue 0xC2.
// The copy test below relies on two of these defaults, the selected item's and the icon bar's
// colour, to show that a colour was not copied.
TEST(MenuStylerTest, DefaultsOfANewStyler) {
  TCustomAdvMenuStyler s(nullptr);
  EXPECT_EQ(s.IconBar()->Size(), 24);
  EXPECT_EQ(s.IconBar()->Color(), TColor(0xFFF9F9));
  EXPECT_EQ(s.IconBar()->ColorTo(), TColor(0xBBA0A1));
  EXPECT_EQ(s.IconBar()->GradientDirection(), gdHorizontal);
  EXPECT_EQ(s.SelectedItem()->Color(), TColor(0xC2EEFF));
  EXPECT_EQ(s.SelectedItem()->BorderColor(), TColor(0x6F4B4B));
  EXPECT_EQ(s.Background()->Color(), TColor(0xFFFAFD));
  EXPECT_EQ(s.Separator()->Width(), 1);
  EXPECT_EQ(s.Separator()->Margin(), 2);
  EXPECT_EQ(s.MenuBorderColor(), TColor(0x7C7C94));
  EXPECT_TRUE(s.UseSystemFont());
  EXPECT_EQ(s.AntiAlias(), aaNone);
  // The notes font: the menu font two points smaller, in grey.
  EXPECT_EQ(s.NotesFont()->Size(), Screen->MenuFont()->Size() - 2);
  EXPECT_EQ(s.NotesFont()->Color(), TColor(0x808080));
  EXPECT_EQ(s.NotesFont()->Name(), Screen->MenuFont()->Name());
  // The glyphs come from the program's resources, white transparent.
  EXPECT_EQ(s.Glyphs()->Check()->Width(), 16);
  EXPECT_EQ(s.Glyphs()->SubMenu()->Width(), 4);
  EXPECT_EQ(s.Glyphs()->SubMenu()->Height(), 7);
  // Black pixels within the marks and a white corner show that the pictures themselves were
  // loaded, not just bitmaps of the right size.
  EXPECT_EQ(s.Glyphs()->Radio()->Canvas()->Pixels(7, 7), clBlack);
  EXPECT_EQ(s.Glyphs()->Check()->Canvas()->Pixels(11, 4), clBlack);
  EXPECT_EQ(s.Glyphs()->Check()->Canvas()->Pixels(0, 0), clWhite);
  EXPECT_TRUE(s.Glyphs()->Check()->Transparent());
  EXPECT_EQ(s.SideBar()->Font()->Name(), u"Tahoma");
  EXPECT_EQ(s.SideBar()->Font()->Size(), 14);
}

// A styler with a side bar and its caption, the menu-bar entries and the button looks comes
// from a form description and is written back with them.
TEST(MenuStylerTest, TheSideBarAndTheOtherSettingsComeFromAFormDescription) {
  const String text = u"object Styler1: TCustomAdvMenuStyler\n"
                      u"  SideBar.Visible = True\n"
                      u"  SideBar.Caption = 'فاکتور'\n"
                      u"  SideBar.Direction = dUpToDown\n"
                      u"  SideBar.Font.Color = clRed\n"
                      u"  SideBar.Size = 30\n"
                      u"  SideBar.SplitterColor = clBlue\n"
                      u"  SideBar.Background.Color = clNavy\n"
                      u"  SideBar.Background.Position = bpTiled\n"
                      u"  RootItem.HoverColor = clYellow\n"
                      u"  RootItem.SelectedColorMirror = clGreen\n"
                      u"  ButtonAppearance.DownColor = clLime\n"
                      u"  ButtonAppearance.GlyphPosition = gpRight\n"
                      u"end\n";
  TCustomAdvMenuStyler s(nullptr);
  ReadComponentFromText(text, &s);
  EXPECT_TRUE(s.SideBar()->Visible());
  EXPECT_EQ(s.SideBar()->Caption(), u"فاکتور");
  EXPECT_EQ(s.SideBar()->Direction(), AdvMenus::dUpToDown);
  EXPECT_EQ(s.SideBar()->Font()->Color(), clRed);
  EXPECT_EQ(s.SideBar()->Size(), 30);
  EXPECT_EQ(s.SideBar()->SplitterColor(), clBlue);
  EXPECT_EQ(s.SideBar()->Background()->Color(), clNavy);
  EXPECT_EQ(s.SideBar()->Background()->Position(), AdvMenus::bpTiled);
  // The indexed getters and the named properties share their values: HoverColor is slot 0 and
  // SelectedColorMirror is slot 2.
  EXPECT_EQ(s.RootItem()->GetHoverColor(0), clYellow);
  EXPECT_EQ(s.RootItem()->GetSelectedColor(2), clGreen);
  EXPECT_EQ(s.ButtonAppearance()->DownColor(), clLime);
  EXPECT_EQ(s.ButtonAppearance()->GlyphPosition(), AdvMenus::gpRight);
  TCustomAdvMenuStyler back(nullptr);
  // The second styler starts from its defaults, so the values checked below must have travelled
  // through the text written from the first.
  ReadComponentFromText(WriteComponentToText(&s), &back);
  EXPECT_TRUE(back.SideBar()->Visible());
  EXPECT_EQ(back.SideBar()->Caption(), u"فاکتور");
  EXPECT_EQ(back.RootItem()->GetHoverColor(0), clYellow);
  EXPECT_EQ(back.ButtonAppearance()->DownColor(), clLime);
  EXPECT_EQ(back.Glyphs()->Check()->Width(), 16);
}

// The check and radio colours of the icon bar and the selected item, their gradient ends and
// directions, and the background's margins load from a form description and are written back.
TEST(MenuStylerTest, CheckRadioColoursAndBackgroundMarginsComeFromAFormDescription) {
  // The eight colours all differ, and so do the margins 3 and 5, so two properties that shared or
  // swapped their storage would fail the check. The directions all have the same value and cannot
  // show a swap.
  const String text =
      u"object Styler1: TCustomAdvMenuStyler\n"
      u"  IconBar.CheckColorTo = clRed\n"
      u"  IconBar.RadioColorTo = clBlue\n"
      u"  IconBar.CheckGradientDirection = gdHorizontal\n"
      u"  IconBar.RadioGradientDirection = gdHorizontal\n"
      u"  SelectedItem.CheckColor = clLime\n"
      u"  SelectedItem.CheckColorTo = clGreen\n"
      u"  SelectedItem.CheckBorder = clNavy\n"
      u"  SelectedItem.CheckGradientDirection = gdHorizontal\n"
      u"  SelectedItem.RadioColor = clYellow\n"
      u"  SelectedItem.RadioColorTo = clMaroon\n"
      u"  SelectedItem.RadioBorder = clPurple\n"
      u"  SelectedItem.RadioGradientDirection = gdHorizontal\n"
      u"  Background.MarginX = 3\n"
      u"  Background.MarginY = 5\n"
      u"end\n";
  // The same expectations serve the styler read from the text above and the one read from what
  // that styler wrote, so a loss in reading and a loss in writing can be told apart.
  auto check = [](TCustomAdvMenuStyler& s) {
    EXPECT_EQ(s.IconBar()->CheckColorTo(), clRed);
    EXPECT_EQ(s.IconBar()->RadioColorTo(), clBlue);
    EXPECT_EQ(s.IconBar()->CheckGradientDirection(), AdvMenus::gdHorizontal);
    EXPECT_EQ(s.IconBar()->RadioGradientDirection(), AdvMenus::gdHorizontal);
    EXPECT_EQ(s.SelectedItem()->CheckColor(), clLime);
    EXPECT_EQ(s.SelectedItem()->CheckColorTo(), clGreen);
    EXPECT_EQ(s.SelectedItem()->CheckBorder(), clNavy);
    EXPECT_EQ(s.SelectedItem()->CheckGradientDirection(), AdvMenus::gdHorizontal);
    EXPECT_EQ(s.SelectedItem()->RadioColor(), clYellow);
    EXPECT_EQ(s.SelectedItem()->RadioColorTo(), clMaroon);
    EXPECT_EQ(s.SelectedItem()->RadioBorder(), clPurple);
    EXPECT_EQ(s.SelectedItem()->RadioGradientDirection(), AdvMenus::gdHorizontal);
    EXPECT_EQ(s.Background()->MarginX(), 3);
    EXPECT_EQ(s.Background()->MarginY(), 5);
  };
  TCustomAdvMenuStyler s(nullptr);
  ReadComponentFromText(text, &s);
  check(s);
  TCustomAdvMenuStyler back(nullptr);
  ReadComponentFromText(WriteComponentToText(&s), &back);
  check(back);
}

// A size that is too small is raised to the limit rather than refused: 10 becomes 16, while 30
// stays as it is.
TEST(MenuStylerTest, IconBarSizeIsAtLeastSixteen) {
  TIconBar bar;
  bar.SetSize(10);
  EXPECT_EQ(bar.Size(), 16);
  bar.SetSize(30);
  EXPECT_EQ(bar.Size(), 30);
}

// What Assign takes depends on the kinds of both source and target. A selected item takes border
// and mirror colours from its own kind but leaves the main colour, which it does take from a plain
// gradient bar. An unsuitable source is either ignored or refused with an exception, depending on
// the target.
TEST(MenuStylerTest, CopiesTakeWhatEachKindCopies) {
  TSelectedItem a, b;
  a.SetBorderColor(clRed);
  a.SetColorMirror(clBlue);
  a.SetColor(clLime);  // not copied between selected items
  b.Assign(&a);
  EXPECT_EQ(b.BorderColor(), clRed);
  EXPECT_EQ(b.ColorMirror(), clBlue);
  // Still the default of a new selected item, so the lime of the source stayed behind.
  EXPECT_EQ(b.Color(), TColor(0xC2EEFF));
  // From a plain bar: the two colours and the direction.
  TGradientBar g;
  g.SetColor(clNavy);
  g.SetGradientDirection(gdHorizontal);
  b.Assign(&g);
  EXPECT_EQ(b.Color(), clNavy);
  EXPECT_EQ(b.GradientDirection(), gdHorizontal);

  TButtonAppearance x, y;
  Integer changes = 0;
  x.OnChange = [&](TObject*) { ++changes; };
  x.SetHoverColor(clYellow);
  x.SetHoverColor(clYellow);  // unchanged: no notice
  x.SetDownBorderColor(clPurple);
  // Three setter calls give two notices, because the second yellow equals the stored value.
  EXPECT_EQ(changes, 2);
  y.Assign(&x);
  EXPECT_EQ(y.HoverColor(), clYellow);
  EXPECT_EQ(y.DownBorderColor(), clPurple);
  TFont f;
  y.Assign(&f);  // ignored
  EXPECT_EQ(y.HoverColor(), clYellow);

  TIconBar i1, i2;
  i1.SetSize(40);
  i1.SetCheckColor(clRed);
  i1.SetColor(clGreen);  // an icon bar copies neither its colours nor direction
  i2.Assign(&i1);
  EXPECT_EQ(i2.Size(), 40);
  EXPECT_EQ(i2.CheckColor(), clRed);
  EXPECT_EQ(i2.Color(), TColor(0xFFF9F9));

  // Another kind of source is refused.
  TSeparator sep;
  // The separator throws for the same font that the button appearance ignored above. Whole stylers
  // refuse even their own kind, so settings are copied part by part or through the form text.
  EXPECT_THROW(sep.Assign(&f), EConvertError);
  TCustomAdvMenuStyler s1(nullptr), s2(nullptr);
  EXPECT_THROW(s1.Assign(&s2), EConvertError);
}

// Index 1 of the icon bar's pairs is the end colour, and 2 is already out of range. The root item
// has more slots: 3 is accepted and 4 is refused.
TEST(MenuStylerTest, IndexedColoursRefuseOtherIndexes) {
  TIconBar bar;
  bar.SetColor(1, clRed);
  EXPECT_EQ(bar.ColorTo(), clRed);
  bar.SetCheckColor(1, clBlue);
  EXPECT_EQ(bar.CheckColorTo(), clBlue);
  TRootItem root;
  root.SetHoverColor(3, clLime);
  EXPECT_EQ(root.GetHoverColor(3), clLime);
  // Wrapping the calls as functions lets one loop try getters and setters alike. ADD_FAILURE is
  // reached when a call returns normally; an exception of another type leaves the test and is
  // reported by Google Test as a failure.
  for (auto call : std::vector<std::function<void()>>{
           [&] { bar.SetColor(2, clRed); }, [&] { bar.GetCheckColor(-1); }, [&] { bar.SetRadioColor(2, clRed); },
           [&] { root.GetSelectedColor(4); }, [&] { root.SetHoverColor(-1, clRed); }}) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EInvalidPropertyIndex& e) {
      // The fixed part of the message is 23 characters long, counting the space at its end; the
      // number after it differs from call to call.
      EXPECT_EQ(e.Message().substr(0, 23), u"Invalid property index ");
    }
  }
  try {
    root.GetSelectedColor(7);
  } catch (const EInvalidPropertyIndex& e) {
    EXPECT_EQ(e.Message(), u"Invalid property index 7.");
  }
}

TEST(MenuStylerTest, PicturePositionsInsideARectangle) {
  TBackground bg;
  auto pic = Canvas(20, 10, clRed);
  bg.Image()->SetBitmap(pic.get());
  // The picture is 20 x 10 and the rectangle 100 x 50. Right is 100 - 20 = 80, bottom is 50 - 10 =
  // 40, and the centre is half of each: 40 and 20. Tiled and stretched pictures start at the
  // corner, and so does bpXY while no offsets are set.
  struct Case {
    TBackgroundPosition Pos;
    TPoint Want;
  } cases[] = {
      {bpTopLeft, {0, 0}},    {bpTopRight, {80, 0}},    {bpBottomLeft, {0, 40}}, {bpBottomRight, {80, 40}},
      {bpTopCenter, {40, 0}}, {bpBottomCenter, {40, 40}}, {bpCenter, {40, 20}},  {bpTiled, {0, 0}},
      {bpStretched, {0, 0}},  {bpXY, {0, 0}},
  };
  for (const Case& c : cases) {
    bg.SetPosition(c.Pos);
    EXPECT_EQ(bg.CalcPicturePosition(TRect(0, 0, 100, 50)), c.Want) << int(c.Pos);
  }
  bg.SetPosition(bpCenter);
  bg.SetOffsetX(3);
  bg.SetOffsetY(-2);
  // The offsets are added to the centred place, and the rectangle's own origin counts too: 10 + 40
  // + 3 = 53 across and 10 + 20 - 2 = 28 down.
  EXPECT_EQ(bg.CalcPicturePosition(TRect(10, 10, 110, 60)), TPoint(53, 28));
  TBackground none;
  // Without a picture there is no size to align, and the result is the rectangle's top left
  // corner.
  EXPECT_EQ(none.CalcPicturePosition(TRect(5, 6, 100, 50)), TPoint(5, 6));
}

TEST(MenuPaintingTest, GradientsStepChannelByChannel) {
  auto b = Canvas(3, 4);
  // The end colour comes before the start colour in the arguments: the gradient begins with the
  // last one, black, and moves towards red. With clNone as the end colour, as further down, the
  // start colour fills the rectangle.
  FillGradientRect(b->Canvas(), TRect(0, 0, 3, 4), gdVertical, TColor(0x0000FF), clBlack);
  // The step is the range divided by the number of rows, rounded down: 255 * y / 4 gives 0, 63,
  // 127 and 191. The last row therefore stops one step short of the full 255.
  Integer want[] = {0, 63, 127, 191};
  for (Integer y = 0; y < 4; ++y) EXPECT_EQ(Red(b.get(), 1, y), want[y]) << y;
  // The slice of rows 2 and 3 continues the same gradient.
  auto s = Canvas(3, 4);
  // The first rectangle sets the gradient's scale and the last one limits what is painted. Had the
  // gradient started afresh at the clip, row 2 would be 0 instead of 127.
  FillGradientSlice(s->Canvas(), TRect(0, 0, 3, 4), gdVertical, TColor(0x0000FF), clBlack, TRect(0, 2, 3, 4));
  EXPECT_EQ(Red(s.get(), 1, 2), 127);
  EXPECT_EQ(Red(s.get(), 1, 3), 191);
  EXPECT_EQ(s->Canvas()->Pixels(1, 0), clWhite);  // outside the clip: untouched
  // Horizontal: by columns.
  auto h = Canvas(4, 2);
  FillGradientRect(h->Canvas(), TRect(0, 0, 4, 2), gdHorizontal, TColor(0x0000FF), clBlack);
  EXPECT_EQ(Red(h.get(), 2, 1), 127);
  // No end colour: solid.
  auto n = Canvas(3, 3);
  FillGradientRect(n->Canvas(), TRect(0, 0, 3, 3), gdVertical, clNone, clBlue);
  EXPECT_EQ(n->Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(n->Canvas()->Pixels(2, 2), clBlue);
}

TEST(MenuPaintingTest, BandsAndMirrorGradients) {
  // Gradient width 0 with both ends: the whole band in the start colour.
  auto b = Canvas(20, 3);
  // The margin of 2 applies at both ends of the 20 columns, so columns 2 to 17 are painted while 1
  // and 18 stay white. As with the rectangles, the start colour is the last argument.
  DrawGradientBand(b->Canvas(), TRect(0, 0, 20, 3), 2, 0, gtBoth, gdHorizontal, clBlack, clRed);
  EXPECT_EQ(b->Canvas()->Pixels(1, 1), clWhite);  // the margin
  EXPECT_EQ(b->Canvas()->Pixels(2, 1), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(17, 1), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(18, 1), clWhite);
  // A left gradient of 4: from the start colour towards the end colour, then flat end colour.
  auto l = Canvas(10, 1);
  // Over the gradient's 4 columns red rises by 255 / 4 a column, so column 2 holds 127. Column 6
  // lies beyond the gradient and shows the end colour in full.
  DrawGradientBand(l->Canvas(), TRect(0, 0, 10, 1), 0, 4, gtLeft, gdHorizontal, TColor(0x0000FF), clBlack);
  EXPECT_EQ(Red(l.get(), 0, 0), 0);
  EXPECT_EQ(Red(l.get(), 2, 0), 127);
  EXPECT_EQ(Red(l.get(), 6, 0), 255);
  // Mirror: upper half one gradient, lower half the other, then the frame.
  auto m = Canvas(6, 8);
  // The last colour pair paints the upper half and the first pair the lower, so of the 8 rows, row
  // 2 is yellow and row 5 is blue. The frame covers the edge, which is why column 0 is black.
  DrawMirrorGradient(m->Canvas(), TRect(0, 0, 6, 8), true, clBlack, gdVertical, clNone, clBlue, clNone, clYellow);
  EXPECT_EQ(m->Canvas()->Pixels(2, 2), clYellow);
  EXPECT_EQ(m->Canvas()->Pixels(2, 5), clBlue);
  EXPECT_EQ(m->Canvas()->Pixels(0, 3), clBlack);
  // Disabled: only the frame.
  auto f = Canvas(6, 6);
  // The flag switches off the filling but not the frame, so the middle keeps the white of the
  // surface.
  DrawFramedGradient(f->Canvas(), TRect(0, 0, 6, 6), false, clRed, gdVertical, clNone, clBlue);
  EXPECT_EQ(f->Canvas()->Pixels(3, 3), clWhite);
  EXPECT_EQ(f->Canvas()->Pixels(0, 3), clRed);
}

TEST(MenuPaintingTest, BackgroundPictures) {
  TBackground bg;
  bg.SetColor(clYellow);
  // Tiled with an empty picture: only the gradient.
  bg.SetPosition(bpTiled);
  bg.Image();
  auto a = Canvas(30, 20);
  PaintMenuBackground(a->Canvas(), TRect(0, 0, 30, 20), &bg, true);
  EXPECT_EQ(a->Canvas()->Pixels(15, 10), clYellow);
  // A 4 x 4 red tile repeats over the whole rectangle, inside the margins.
  auto tile = Canvas(4, 4, clRed);
  bg.Image()->SetBitmap(tile.get());
  // A transparent bitmap by default takes its transparent colour from one of its own pixels, so a
  // tile of a single colour could vanish completely.
  bg.Image()->Bitmap()->SetTransparent(false);
  bg.SetMarginX(2);
  auto b = Canvas(30, 20);
  PaintMenuBackground(b->Canvas(), TRect(0, 0, 30, 20), &bg, true);
  // The margin is left out of the painting altogether: this pixel is white, not the yellow of the
  // gradient. On the right, column 27 is the last inside it, as 30 - 2 = 28 is the first column of
  // the margin.
  EXPECT_EQ(b->Canvas()->Pixels(1, 10), clWhite);
  EXPECT_EQ(b->Canvas()->Pixels(2, 0), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(27, 19), clRed);
  // Centred: the gradient around it.
  bg.SetPosition(bpCenter);
  bg.SetMarginX(0);
  auto c = Canvas(30, 20);
  PaintMenuBackground(c->Canvas(), TRect(0, 0, 30, 20), &bg, true);
  // The 4 x 4 picture starts at (30 - 4) / 2 = 13 and (20 - 4) / 2 = 8, so it covers columns 13 to
  // 16 and rows 8 to 11. That includes this pixel but not the one at (2, 2).
  EXPECT_EQ(c->Canvas()->Pixels(15, 10), clRed);
  EXPECT_EQ(c->Canvas()->Pixels(2, 2), clYellow);
}

TEST(MenuPaintingTest, RotatedFontsAndTheSideBar) {
  TFont f;
  f.SetName(u"Tahoma");
  f.SetStyle(TFontStyles{fsBold, fsItalic});
  HFONT h = CreateRotatedFont(&f, 90);
  LOGFONT lf;
  // GetObject returns 0 on failure and would leave lf unfilled, so the test must stop before
  // reading it.
  ASSERT_GT(GetObject(h, sizeof lf, &lf), 0);
  // Windows measures the escapement in tenths of a degree, so 90 degrees become 900. A weight of
  // 700 is bold.
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  // The font handle belongs to the caller of CreateRotatedFont, and no wrapper object frees it.
  DeleteObject(h);
  // A side bar: background, border, splitter and a caption turned up the bar.
  TCustomAdvMenuStyler s(nullptr);
  TSideBar* sb = s.SideBar();
  sb->Background()->SetColor(TColor(0x804000));
  sb->SetCaption(u"تسور");
  sb->SetSize(28);
  // One column wider than the bar's size of 28, which leaves column 28 for the splitter.
  auto b = Canvas(29, 120);
  TRect r(0, 0, 29, 120);
  // The background has to come first, since it fills the whole rectangle and would cover the
  // caption, border and splitter.
  PaintMenuBackground(b->Canvas(), r, sb->Background(), true);
  DrawSideBarCaption(&s, b->Canvas(), r);
  DrawSideBarBorder(&s, b->Canvas(), r);
  DrawSideBarSplitter(&s, b->Canvas(), r);
  EXPECT_EQ(b->Canvas()->Pixels(0, 50), TColor(0xA19D9D));  // border
  EXPECT_EQ(b->Canvas()->Pixels(28, 50), TColor(0x808080));  // splitter
  Integer white = 0;
  // Columns 1 to 26 leave out the border and the splitter. The background has already replaced the
  // white of the surface, so white pixels found here come from the caption.
  for (Integer y = 0; y < 120; ++y)
    for (Integer x = 1; x < 27; ++x) white += b->Canvas()->Pixels(x, y) == clWhite;
  EXPECT_GT(white, 10);  // the caption's ink
}

}  // namespace
