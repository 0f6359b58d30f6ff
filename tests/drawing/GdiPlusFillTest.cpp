// The GDI+ fill: how each kind paints (against golden pictures), the rectangle it leaves, the
// caller's clip, notifications, and its INI and clipboard forms.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "drawing/GdiPlusFill.h"
#include "platform/classes/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/drawing/GdiPlusTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GdiPlusTest;

namespace {

// Like the fixture of the GDI+ layer tests, it runs EnsureUnits before each body. The tests then
// paint on a TSurface and either read single pixels or compare the whole surface with a golden
// picture.
class FillTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUnits(); }
};

// One picture of each kind of fill, compared with its checked-in golden.
struct TGoldenCase {
  const char* Name;
  // A plain function pointer, so the lambdas in the table capture nothing and work only on the
  // fill they are given.
  void (*Setup)(TGDIPFill&);
};

// Each entry sets only what it is about and gets a new fill, so everything else in its picture is
// a default. The shadow case, for example, keeps the silver to grey body. Changing a default of
// the fill therefore changes many goldens at once.
const TGoldenCase GoldenCases[] = {
    {"fill-default.png", [](TGDIPFill&) {}},
    {"fill-solid-border.png",
     [](TGDIPFill& f) {
       f.SetColor(clTeal), f.SetColorTo(clNone), f.SetBorderColor(clNavy), f.SetBorderWidth(2);
     }},
    {"fill-horizontal.png", [](TGDIPFill& f) { f.SetGradientType(gtHorizontal), f.SetColor(clYellow), f.SetColorTo(clRed); }},
    {"fill-angle.png", [](TGDIPFill& f) { f.SetGradientType(gtAngle), f.SetAngle(30), f.SetColor(clWhite), f.SetColorTo(clBlue); }},
    {"fill-hatch.png",
     [](TGDIPFill& f) { f.SetGradientType(gtHatch), f.SetHatchStyle(HatchStyleDiagonalCross), f.SetColor(clMaroon), f.SetColorTo(clWhite); }},
    {"fill-radial.png", [](TGDIPFill& f) { f.SetGradientType(gtRadial), f.SetColor(clNavy), f.SetColorTo(clAqua); }},
    {"fill-mirror.png",
     [](TGDIPFill& f) {
       f.SetColor(0xF5D9C8), f.SetColorTo(0xE8B99A), f.SetColorMirror(0xC98A5E), f.SetColorMirrorTo(0xE9C3A6);
       f.SetBorderColor(0x8B5A2B);
     }},
    {"fill-rounded.png",
     [](TGDIPFill& f) { f.SetRounding(12), f.SetBorderColor(clBlack), f.SetColor(clLime), f.SetColorTo(clGreen); }},
    {"fill-rounded-left.png",
     [](TGDIPFill& f) {
       f.SetRounding(12), f.SetRoundingType(rtLeft), f.SetBorderColor(clBlack), f.SetColorTo(clNone), f.SetColor(clFuchsia);
     }},
    {"fill-shadow.png",
     [](TGDIPFill& f) { f.SetShadowOffset(6), f.SetShadowColor(clBlack), f.SetRounding(6), f.SetBorderColor(clGray); }},
    {"fill-shadow-surround.png",
     [](TGDIPFill& f) { f.SetShadowOffset(6), f.SetShadowType(stSurround), f.SetShadowColor(clBlack), f.SetColorTo(clNone); }},
    {"fill-glow.png",
     [](TGDIPFill& f) {
       f.SetColor(clNavy), f.SetColorTo(clBlue), f.SetGlow(gmRadialGradient), f.SetRounding(8), f.SetBorderColor(clBlack);
     }},
    {"fill-focus.png", [](TGDIPFill& f) { f.SetFocus(true), f.SetBorderColor(clBlack), f.SetBorderWidth(2); }},
    {"fill-opacity.png", [](TGDIPFill& f) { f.SetColor(clRed), f.SetColorTo(clBlue), f.SetOpacity(60), f.SetOpacityTo(200); }},
};

}  // namespace

TEST_F(FillTest, EveryKindPaintsAsItsGolden) {
  for (const TGoldenCase& c : GoldenCases) {
    TGDIPFill fill;
    c.Setup(fill);
    // The box leaves a margin of 10 pixels on every side (10 + 100 + 10 = 120 and 10 + 50 + 10 =
    // 70), so paint that strays outside it shows up in the picture.
    TSurface s(120, 70);
    fill.Fill(s.Graphics.get(), TGPRectF{10, 10, 100, 50});
    // MatchesGolden gives an empty text on a match, so on a failure its text is printed along with
    // the case's name.
    EXPECT_EQ(MatchesGolden(s, c.Name), "") << c.Name;
  }
}

TEST_F(FillTest, PicturesArePlacedByPosition) {
  struct TCase {
    const char* Name;
    TFillPicturePosition Pos;
    bool Background;
  } cases[] = {
      {"fill-picture-center.png", ppCenterCenter, false},
      {"fill-picture-bottomright.png", ppBottomRight, false},
      {"fill-picture-stretched.png", ppStretched, false},
      {"fill-background-tiled.png", ppTiled, true},
  };
  const std::vector<Byte> png = SamplePicture(20, 10);
  for (const TCase& c : cases) {
    TGDIPFill fill;
    fill.SetColor(clWhite), fill.SetColorTo(clSilver), fill.SetBorderColor(clBlack);
    // The tiled case uses the background picture, with the gradient type set to gtTexture; the
    // other cases use the foreground picture, which has a position and an aspect setting of its
    // own.
    if (c.Background) {
      fill.SetGradientType(gtTexture);
      LoadBytes(*fill.BackGroundPicture(), png);
      fill.SetBackGroundPicturePosition(c.Pos);
      fill.SetBackGroundPictureMode(pmInsideFill);
    } else {
      LoadBytes(*fill.Picture(), png);
      fill.SetPicturePosition(c.Pos);
      fill.SetPictureAspectRatio(true);
    }
    TSurface s(120, 70);
    fill.Fill(s.Graphics.get(), TGPRectF{10, 10, 100, 50});
    EXPECT_EQ(MatchesGolden(s, c.Name), "") << c.Name;
  }
  // A centred 20 x 10 picture in the 100 x 50 box: its green corner pixel at (50, 30).
  TGDIPFill fill;
  // A solid white body makes the picture's edge readable: the left edge is 10 + (100 - 20) / 2 =
  // 50 and the top is 10 + (50 - 10) / 2 = 30.
  fill.SetColorTo(clNone), fill.SetColor(clWhite);
  LoadBytes(*fill.Picture(), png);
  fill.SetPicturePosition(ppCenterCenter);
  TSurface s(120, 70);
  fill.Fill(s.Graphics.get(), TGPRectF{10, 10, 100, 50});
  // The two checks work as a pair: (50, 30) is the first pixel of the picture and (49, 30) the
  // last of the body, so a shift of one pixel to either side fails one of them.
  EXPECT_TRUE(Near(s.At(50, 30), 0xFF00FF00, 8));
  EXPECT_TRUE(Near(s.At(49, 30), 0xFFFFFFFF, 8));
}

TEST_F(FillTest, ANewFillIsAVerticalSilverToGreyGradient) {
  TGDIPFill fill;
  TSurface s(100, 50);
  const TGPRectF r = fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 100, 50});
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Y, 0);
  EXPECT_EQ(r.Width, 100);
  EXPECT_EQ(r.Height, 50);
  // The colour falls by 0xC0 - 0x80 = 64 steps over 50 rows, about 1.3 a row, so the first and
  // last rows come near the pure end colours but need not equal them. The tolerance of 6 allows
  // for that.
  EXPECT_TRUE(Near(s.At(50, 0), 0xFFC0C0C0, 6));
  EXPECT_TRUE(Near(s.At(50, 49), 0xFF808080, 6));
  EXPECT_EQ(s.At(0, 25), s.At(99, 25)) << "no border";
}

TEST_F(FillTest, TheShadowLeavesALesserRectangle) {
  // With an offset of 5, a surrounding shadow takes 5 from each side (100 - 10 = 90, 50 - 10 =
  // 40), a right-bottom one takes 5 from the width and the height, and a bottom one from the
  // height only. Callers place their content in the returned rectangle.
  struct TCase {
    TShadowType Type;
    TGPRectF Want;
  } cases[] = {
      {stSurround, {5, 5, 90, 40}},
      {stRightBottom, {0, 0, 95, 45}},
      {stBottom, {0, 0, 100, 45}},
  };
  for (const TCase& c : cases) {
    TGDIPFill fill;
    fill.SetShadowOffset(5);
    fill.SetShadowType(c.Type);
    TSurface s(100, 50);
    const TGPRectF r = fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 100, 50});
    EXPECT_EQ(r.X, c.Want.X) << c.Type;
    EXPECT_EQ(r.Y, c.Want.Y) << c.Type;
    EXPECT_EQ(r.Width, c.Want.Width) << c.Type;
    EXPECT_EQ(r.Height, c.Want.Height) << c.Type;
  }
  TGDIPFill fill;
  const TGPRectF r = fill.Fill(nullptr, TGPRectF{1, 2, 3, 4});
  EXPECT_EQ(r.Width, 3) << "without a graphics the rectangle comes back";
}

TEST_F(FillTest, BodyColoursNoneAndOpacityArguments) {
  {
    TGDIPFill fill;
    // Without a second colour the body is solid, so rows near the top and near the bottom are the
    // same pure red.
    fill.SetColorTo(clNone);
    fill.SetColor(clRed);
    TSurface s(20, 20);
    fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 20, 20});
    EXPECT_EQ(s.At(10, 2), 0xFFFF0000u);
    EXPECT_EQ(s.At(10, 18), 0xFFFF0000u);
  }
  {
    TGDIPFill fill;
    // clNone as the first colour removes the whole body, even though ColorTo still has its
    // default.
    fill.SetColor(clNone);
    fill.SetBorderColor(clBlack);
    TSurface s(20, 20);
    // The box is one pixel smaller than the surface, which leaves room for the right and bottom
    // border lines at 19.
    fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 19, 19});
    EXPECT_EQ(s.At(10, 10), 0xFFFFFFFFu) << "no body";
    EXPECT_EQ(s.At(0, 10), 0xFF000000u) << "the border still draws";
  }
  {
    TGDIPFill fill;
    fill.SetColorTo(clNone);
    fill.SetColor(clRed);
    // The surface starts at 0 rather than white, so the alpha byte of a pixel tells whether
    // anything was painted there.
    TSurface s(20, 20, 0);
    fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 20, 20}, 255, 0);
    EXPECT_EQ(s.At(10, 10) >> 24, 0u) << "opacity 0 for this call only";
    // Painting again without the arguments gives full red: the opacity passed above was not stored
    // in the fill.
    fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 20, 20});
    EXPECT_EQ(s.At(10, 10), 0xFFFF0000u);
  }
}

TEST_F(FillTest, AOnePixelHighFillIsABorderLine) {
  TGDIPFill fill;
  fill.SetBorderColor(clBlack);
  fill.SetShadowOffset(3);
  TSurface s(30, 10);
  // A height of 1 leaves no room for a body, so the fill draws just a line in the border colour. A
  // shadow offset by 3 would reach rows 5 to 7, which is why row 6 is checked.
  fill.Fill(s.Graphics.get(), TGPRectF{2, 4, 20, 1});
  EXPECT_EQ(s.At(10, 4), 0xFF000000u);
  EXPECT_EQ(s.At(10, 6), 0xFFFFFFFFu) << "no shadow, no body";
}

TEST_F(FillTest, TheCallersClipSurvivesTheFill) {
  TGDIPFill fill;
  // Glow, radial body and shadow are combined so that several drawing steps run under the caller's
  // clip. If one of them reset it or left its own behind, the black rectangle below would show the
  // change.
  fill.SetGlow(gmGradient);
  fill.SetGradientType(gtRadial);
  fill.SetShadowOffset(4);
  fill.SetShadowType(stBottom);
  TSurface s(60, 60);
  s.Graphics->SetClip(TGPRectF{0, 0, 30, 60});
  fill.Fill(s.Graphics.get(), TGPRectF{0, 0, 60, 60});
  TGPSolidBrush black(0xFF000000);
  s.Graphics->FillRectangle(&black, 0, 0, 60, 60);
  EXPECT_EQ(s.At(10, 10), 0xFF000000u);
  EXPECT_EQ(s.At(50, 10), 0xFFFFFFFFu) << "the clip the caller set still holds";
}

TEST_F(FillTest, NotificationsAndAssign) {
  TGDIPFill fill;
  Integer changes = 0;
  fill.OnChange = [&](TObject*) { ++changes; };
  // Changes made between BeginUpdate and EndUpdate raise nothing, and EndUpdate does not make up
  // for them with a late notification. Code that relies on OnChange to repaint must do so itself
  // after such a block.
  fill.BeginUpdate();
  fill.SetColor(clRed), fill.SetRounding(3), fill.SetGlow(gmRadial);
  fill.EndUpdate();
  EXPECT_EQ(changes, 0);
  // The colour is already red from the block above, so this sets an equal value.
  fill.SetColor(clRed);
  EXPECT_EQ(changes, 0) << "an unchanged value raises nothing";
  fill.SetColor(clBlue);
  EXPECT_EQ(changes, 1);
  TGDIPFill other;
  other.SetFocus(true);
  other.SetShadowType(stSurround);
  // Assign copies the shadow type but leaves the focus alone, and reports the whole copy once: the
  // count goes from 1 to 2.
  fill.Assign(&other);
  EXPECT_FALSE(fill.Focus());
  EXPECT_EQ(fill.ShadowType(), stSurround);
  EXPECT_EQ(changes, 2);
}

TEST_F(FillTest, RoundedPathsFollowTheirType) {
  EXPECT_EQ(FitSizeKeepAspect(20, 10, 100, 100, pmNormal).Width, 20);
  // The smaller scale wins: 100 / 20 = 5 against 100 / 10 = 10, so 20 by 10 becomes 100 by 50. An
  // empty width gives 0 instead of a division by zero.
  const TSizeF s = FitSizeKeepAspect(20, 10, 100, 100, pmStretch);
  EXPECT_EQ(s.Width, 100);
  EXPECT_EQ(s.Height, 50);
  EXPECT_EQ(FitSizeKeepAspect(0, 10, 100, 100, pmStretch).Width, 0);
  // rtLeft rounds the two left corners only: the right corners stay filled.
  TSurface surf(60, 40);
  // The function returns a raw pointer that the caller must free, hence the unique_ptr. The box is
  // 59 by 39, so its last filled column and row are 58 and 38, the corners read below.
  std::unique_ptr<TGPGraphicsPath> path(CreateRoundedRectPath(TGPRectF{0, 0, 59, 39}, 10, rtLeft));
  TGPSolidBrush black(0xFF000000);
  surf.Graphics->FillPath(&black, path.get());
  EXPECT_EQ(surf.At(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(surf.At(1, 38), 0xFFFFFFFFu);
  EXPECT_EQ(surf.At(58, 1), 0xFF000000u);
  EXPECT_EQ(surf.At(58, 38), 0xFF000000u);
}

// ---- Persistence --------------------------------------------------------------------------

namespace {
// Creates the folder and deletes what an earlier run left, so a key that a test does not write is
// truly absent and cannot be read from an old file.
String IniPath(const char* Name) {
  const auto p = TestSupport::OutputPath(std::string("drawing/") + Name);
  std::filesystem::create_directories(p.parent_path());
  std::filesystem::remove(p);
  return FromUtf8(p.string());
}
}  // namespace

TEST_F(FillTest, ANewFillSavesItsDefaultsToIni) {
  const String path = IniPath("fill-defaults.ini");
  TGDIPFill fill;
  fill.SaveToFile(path, u"Fill");
  TMemIniFile ini(path);
  // Colours are stored as decimal numbers: 12632256 is 0xC0C0C0, silver, and 8421504 is 0x808080,
  // grey. The mirror colour 536870911 is 0x1FFFFFFF, the value of clNone.
  EXPECT_EQ(ini.ReadString(u"Fill", u"Color", u""), u"12632256");
  EXPECT_EQ(ini.ReadString(u"Fill", u"ColorTo", u""), u"8421504");
  EXPECT_EQ(ini.ReadString(u"Fill", u"ColorMirror", u""), u"536870911");
  EXPECT_EQ(ini.ReadString(u"Fill", u"GradientType", u""), u"2");
  EXPECT_EQ(ini.ReadString(u"Fill", u"RoundingType", u""), u"3");
  // The fallback is "x", not an empty text, so this tells a key written without a value from a key
  // that is missing.
  EXPECT_EQ(ini.ReadString(u"Fill", u"Picture", u"x"), u"");
  EXPECT_EQ(ini.ReadString(u"Fill", u"PictureSize", u""), u"0");
  EXPECT_EQ(ini.ReadString(u"Fill", u"BackgroundPictureSize", u""), u"0");
}

TEST_F(FillTest, HexTextBothWays) {
  TMemoryStream ms;
  const Byte bytes[3] = {0x0A, 0xFF, 0x10};
  ms.WriteBuffer(bytes, 3);
  String text;
  // The stream stands at its end after the write, yet all three bytes come out, so the conversion
  // does not depend on the current position.
  StreamToHexText(&ms, text);
  EXPECT_EQ(text, u"0AFF10");
  TMemoryStream back;
  HexTextToStream(u"0aff10", &back);
  ASSERT_EQ(back.Size(), 3);
  EXPECT_EQ(std::memcmp(back.Memory(), bytes, 3), 0);
  // The stream already holds three bytes from the call above. A size of 2 shows that the function
  // replaces the content instead of adding to it.
  HexTextToStream(u"0AFF1", &back);
  EXPECT_EQ(back.Size(), 2) << "a last odd digit is ignored";
  EXPECT_THROW(HexTextToStream(u"0AFG10", &back), EConvertError);
}

TEST_F(FillTest, IniRoundTripKeepsPicturesAndTheSizeMode) {
  const String path = IniPath("fill-roundtrip.ini");
  TGDIPFill a;
  a.SetColor(clRed), a.SetColorMirror(clBlue), a.SetRounding(7), a.SetGlow(gmRadial), a.SetOpacity(100);
  a.SetPictureSize(psCustom), a.SetPictureWidth(33), a.SetShadowType(stSurround);
  LoadBytes(*a.Picture(), SamplePicture(6, 4));
  LoadBytes(*a.BackGroundPicture(), SamplePicture(3, 3, u"image/bmp"));
  a.SaveToFile(path, u"S");
  TGDIPFill b;
  Integer changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.LoadFromFile(path, u"S");
  // Many properties and two pictures are read, but the listener hears of it once, after a load as
  // a whole.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Color(), clRed);
  EXPECT_EQ(b.ColorMirror(), clBlue);
  EXPECT_EQ(b.Rounding(), 7);
  EXPECT_EQ(b.Glow(), gmRadial);
  EXPECT_EQ(b.Opacity(), 100);
  EXPECT_EQ(b.PictureWidth(), 33);
  // The PictureSize key holds the length of the picture data, so the property of the same name is
  // kept under PictureSizeMode. Mixing the two keys would break files that carry pictures.
  EXPECT_EQ(b.PictureSize(), psCustom) << "the size mode has a key of its own";
  EXPECT_EQ(b.ShadowType(), stRightBottom) << "not part of the INI form";
  EXPECT_EQ(b.Picture()->Width(), 6);
  EXPECT_EQ(b.BackGroundPicture()->Width(), 3);
  TMemoryStream pa, pb;
  // The saved bytes are compared rather than the pixels, so a picture that came back in another
  // encoding would fail too.
  a.Picture()->SaveToStream(&pa);
  b.Picture()->SaveToStream(&pb);
  ASSERT_EQ(pa.Size(), pb.Size());
  EXPECT_EQ(std::memcmp(pa.Memory(), pb.Memory(), size_t(pa.Size())), 0);

  // A section that is not there changes nothing and still notifies once.
  changes = 0;
  b.LoadFromFile(path, u"Missing");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Color(), clRed);
}

TEST_F(FillTest, ABadPictureTextInIniChangesNothing) {
  const String path = IniPath("fill-bad.ini");
  {
    TMemIniFile ini(path);
    ini.WriteInteger(u"S", u"Color", 255);
    ini.WriteString(u"S", u"Picture", u"0AFG");
    // PictureSize counts the characters of the hex text, here 4, not the bytes they stand for.
    ini.WriteInteger(u"S", u"PictureSize", 4);
    ini.UpdateFile();
  }
  TGDIPFill fill;
  // The colour 255 in the same section is valid, yet the fill keeps silver. A load must therefore
  // decode the pictures before it sets any property, or a bad text would leave the fill half
  // changed.
  EXPECT_THROW(fill.LoadFromFile(path, u"S"), EConvertError);
  EXPECT_EQ(fill.Color(), clSilver);
  {
    TMemIniFile ini(path);
    // Five digits make the two bytes 0A and FF, and the odd last digit is dropped. Two bytes are
    // no picture, but the load accepts them and saving gives them back as they were.
    ini.WriteString(u"S", u"Picture", u"0AFF1");
    ini.WriteInteger(u"S", u"PictureSize", 5);
    ini.UpdateFile();
  }
  fill.LoadFromFile(path, u"S");
  TMemoryStream ms;
  fill.Picture()->SaveToStream(&ms);
  EXPECT_EQ(ms.Size(), 2);
  EXPECT_EQ(fill.Color(), 255);
}

TEST_F(FillTest, ClipboardRoundTripCarriesEveryPublishedProperty) {
  TGDIPFill a;
  // Nearly all the values differ from those of a new fill, so a property that is lost on the way
  // shows up in b as its default.
  a.SetColor(clRed), a.SetColorTo(clYellow), a.SetColorMirror(clBlue), a.SetGradientType(gtAngle), a.SetAngle(45);
  a.SetShadowType(stBottom), a.SetShadowOffset(3), a.SetRoundingType(rtLeft), a.SetBorderColor(clBlack);
  a.SetPictureSize(psCustom), a.SetOpacityMirrorTo(17), a.SetHatchStyle(HatchStyleWeave), a.SetFocus(true);
  LoadBytes(*a.Picture(), SamplePicture(5, 5));
  LoadBytes(*a.BackGroundPicture(), SamplePicture(7, 2));
  a.SaveToClipBoard();
  TGDIPFill b;
  b.LoadFromClipBoard();
  EXPECT_EQ(b.Color(), clRed);
  EXPECT_EQ(b.ColorTo(), clYellow);
  EXPECT_EQ(b.ColorMirror(), clBlue);
  EXPECT_EQ(b.GradientType(), gtAngle);
  EXPECT_EQ(b.Angle(), 45);
  EXPECT_EQ(b.ShadowType(), stBottom);
  EXPECT_EQ(b.ShadowOffset(), 3);
  EXPECT_EQ(b.RoundingType(), rtLeft);
  EXPECT_EQ(b.BorderColor(), clBlack);
  EXPECT_EQ(b.PictureSize(), psCustom);
  EXPECT_EQ(b.OpacityMirrorTo(), 17);
  EXPECT_EQ(b.HatchStyle(), HatchStyleWeave);
  EXPECT_FALSE(b.Focus()) << "focus is not carried";
  EXPECT_EQ(b.Picture()->Width(), 5);
  EXPECT_EQ(b.BackGroundPicture()->Width(), 7);
  // The payload is the component stream of the holder.
  const std::vector<Byte> bytes = Clipboard()->AsBytes(Word(GDIPFillClipboardFormat()));
  // The length is asserted first because begin() + 4 would run past the end of a shorter payload.
  // "TPF0" is the mark that opens a binary component stream.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TPF0");
  EXPECT_THROW(WriteFillToStream(nullptr, nullptr), EAssertionFailed);
}

// An INI file with an enumeration value outside its range leaves that property as it was, and
// the fill still paints; values in range are read.
TEST_F(FillTest, OutOfRangeIniValuesKeepTheCurrentOnes) {
  const String path = IniPath("fill-range.ini");
  // The values lie outside their enumerations, some by a single step: GDI+ hatch styles run from 0
  // to 52, so 53 is the first one refused. Without the check, such a number would be cast to an
  // enumeration and reach the painting code.
  struct Case {
    const char16_t* Key;
    Integer Value;
  } bad[] = {{u"RoundingType", 77},     {u"GradientType", 200},         {u"GradientMirrorType", 11},
             {u"HatchStyle", 99},       {u"HatchStyleMirror", 53},      {u"BackGroundPictureMode", 2},
             {u"PicturePosition", 12},  {u"BackGroundPicturePosition", 40}, {u"Glow", 9},
             {u"PictureSizeMode", 5}};
  {
    TMemIniFile ini(path);
    for (const Case& c : bad) ini.WriteInteger(u"S", c.Key, c.Value);
    // Two valid values stand among the bad ones: a refused key must not stop the rest of the
    // section from being read.
    ini.WriteInteger(u"S", u"Rounding", 8);
    ini.WriteInteger(u"S", u"Color", 255);
    ini.UpdateFile();
  }
  TGDIPFill fill;
  // These are set to something other than their defaults, so that keeping the current value can be
  // told from falling back to the default. The properties not set here are expected to stay at
  // their defaults.
  fill.SetRoundingType(rtLeft), fill.SetGradientType(gtHorizontal), fill.SetGlow(gmRadial);
  fill.SetHatchStyle(HatchStyleWeave), fill.SetPicturePosition(ppTiled), fill.SetPictureSize(psCustom);
  fill.LoadFromFile(path, u"S");
  EXPECT_EQ(fill.RoundingType(), rtLeft);
  EXPECT_EQ(fill.GradientType(), gtHorizontal);
  EXPECT_EQ(fill.GradientMirrorType(), gtSolid);
  EXPECT_EQ(fill.HatchStyle(), HatchStyleWeave);
  EXPECT_EQ(fill.HatchStyleMirror(), GpHatchStyle(0));
  EXPECT_EQ(fill.BackGroundPictureMode(), pmOutsideFill);
  EXPECT_EQ(fill.PicturePosition(), ppTiled);
  EXPECT_EQ(fill.BackGroundPicturePosition(), ppTopLeft);
  EXPECT_EQ(fill.Glow(), gmRadial);
  EXPECT_EQ(fill.PictureSize(), psCustom);
  EXPECT_EQ(fill.Rounding(), 8);
  EXPECT_EQ(fill.Color(), 255);
  // Nothing is compared here; the fill only has to paint without raising.
  TSurface s(120, 70);
  fill.Fill(s.Graphics.get(), TGPRectF{10, 10, 100, 50});
  {
    TMemIniFile ini(path);
    // Only this key is rewritten, and the value 1 is in range, so the load takes it as rtTop where
    // 77 was refused.
    ini.WriteInteger(u"S", u"RoundingType", 1);
    ini.UpdateFile();
  }
  fill.LoadFromFile(path, u"S");
  EXPECT_EQ(fill.RoundingType(), rtTop);
}

// Pasting a copied fill into one that was changed gives the copied fill, defaults included.
TEST_F(FillTest, PastingIntoAChangedFillReproducesTheCopiedOne) {
  TGDIPFill copied;
  // Only the colour differs from a new fill. Component streams commonly leave out properties that
  // have their default value, so a paste must reset the target first; otherwise its yellow ColorTo
  // or its picture would survive.
  copied.SetColor(clRed);
  copied.SaveToClipBoard();
  TGDIPFill target;
  target.SetColorTo(clYellow), target.SetRoundingType(rtLeft), target.SetBorderWidth(4), target.SetOpacity(10);
  target.SetPictureWidth(7), target.SetShadowColor(clRed), target.SetHatchStyle(HatchStyleWeave);
  LoadBytes(*target.Picture(), SamplePicture(5, 5));
  target.SetFocus(true);
  target.LoadFromClipBoard();
  EXPECT_EQ(target.Color(), clRed);
  EXPECT_EQ(target.ColorTo(), copied.ColorTo());
  EXPECT_EQ(target.RoundingType(), copied.RoundingType());
  EXPECT_EQ(target.BorderWidth(), copied.BorderWidth());
  EXPECT_EQ(target.Opacity(), copied.Opacity());
  EXPECT_EQ(target.PictureWidth(), copied.PictureWidth());
  EXPECT_EQ(target.ShadowColor(), copied.ShadowColor());
  EXPECT_EQ(target.HatchStyle(), copied.HatchStyle());
  EXPECT_TRUE(target.Picture()->Empty());
  EXPECT_TRUE(target.Focus()) << "focus is not carried";
  // Both paint alike.
  target.SetFocus(false);
  TSurface a(120, 70), b(120, 70);
  copied.Fill(a.Graphics.get(), TGPRectF{10, 10, 100, 50});
  target.Fill(b.Graphics.get(), TGPRectF{10, 10, 100, 50});
  Integer differing = 0;
  for (Integer y = 0; y < 70; ++y)
    for (Integer x = 0; x < 120; ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0);
}

// With square corners the dotted focus outline stays on the focus rectangle: no pixel outside the
// filled area is touched, whatever the border width and the corners chosen.
TEST_F(FillTest, TheFocusOutlineOfSquareCornersStaysInsideTheShape) {
  // The corner types are all tried with each border width, because both may influence the path
  // that the outline follows.
  const TFillRoundingType types[] = {rtNone, rtTop, rtBottom, rtBoth, rtLeft, rtRight};
  for (const Integer border : {1, 2, 3}) {
    for (const TFillRoundingType type : types) {
      SCOPED_TRACE(testing::Message() << "border " << border << ", corners " << Integer(type));
      TGDIPFill fill;
      // Body and surface are both white, so the only pixels that differ from white by more than
      // the tolerance of 8 belong to the outline.
      fill.SetColor(clWhite), fill.SetColorTo(clNone);
      fill.SetBorderWidth(border), fill.SetRoundingType(type);
      fill.SetFocus(true);
      TSurface s(120, 70);
      fill.Fill(s.Graphics.get(), TGPRectF{10, 10, 100, 50});
      Integer outside = 0, dark = 0;
      for (Integer y = 0; y < 70; ++y)
        for (Integer x = 0; x < 120; ++x) {
          // The box at 10, 10 of 100 by 50 covers columns 10 to 109 and rows 10 to 59; the far
          // edges, 110 and 60, are already outside.
          const bool in = x >= 10 && x < 110 && y >= 10 && y < 60;
          const bool painted = !Near(s.At(x, y), 0xFFFFFFFF, 8);
          if (!in && painted) ++outside;
          if (in && painted) ++dark;
        }
      EXPECT_EQ(outside, 0);
      // The edge of the box is 2 * 100 + 2 * 50 - 4 = 296 pixels long and a dotted line marks only
      // part of it. The limit of 60 leaves room for the gaps but fails if most of the outline is
      // missing.
      EXPECT_GT(dark, 60) << "the outline is drawn";
    }
  }
}
