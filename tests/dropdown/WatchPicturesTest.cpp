// Pictures of the watch in each of its twelve designs and with each hand shape, compared with
// their references within a small tolerance.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dropdown/kinds/AnalogWatch.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/controls/Forms.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace watch_picture_tests {

struct Design {
  TWatchStyle Style;
  // Serves twice: in the reference's file name and as the case's suffix in the gtest name. gtest
  // wants those suffixes unique and made only of letters, digits and underscores, hence
  // "blackwhite" in one word.
  const char* Name;
};

const Design Designs[] = {
    {wsClassic, "classic"}, {wsTower, "tower"},       {wsFluorescent, "fluorescent"}, {wsEmerald, "emerald"},
    {wsBlueStar, "bluestar"}, {wsFuchsia, "fuchsia"}, {wsBlack, "black"},             {wsBlackWhite, "blackwhite"},
    {wsGray, "gray"},       {wsSuperNova, "supernova"}, {wsSports, "sports"},         {wsSmooth, "smooth"},
};

// The bitmap belongs to the caller, while the watch is only borrowed.
std::unique_ptr<TBitmap> Picture(TAdvWatch* Watch) {
  auto out = std::make_unique<TBitmap>();
  Watch->DrawTo(out.get());
  return out;
}

class WatchDesignPictures : public testing::TestWithParam<Design> {};

TEST_P(WatchDesignPictures, MatchTheirReference) {
  TAdvWatch watch(nullptr);
  watch.SetColor(clWhite);
  // Leave the classic design first, so that setting it applies it.
  watch.SetStyle(GetParam().Style == wsClassic ? wsGray : wsClassic);
  // The classic case thus goes from wsGray to wsClassic, and the other eleven from wsClassic to
  // their own.
  watch.SetStyle(GetParam().Style);
  // A fixed time keeps the hands off the real clock: at 10:08 the hour hand stands at 10 * 30 + 8
  // / 2 = 304 degrees and the minute hand at 8 * 6 = 48, well apart.
  watch.SetTime(EncodeTime(10, 8, 0, 0));
  auto out = Picture(&watch);
  // The blue star design, for one, is compared with watch-bluestar.png, so renaming an entry means
  // renaming its reference too.
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", std::string("watch-") + GetParam().Name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Twelve, WatchDesignPictures, testing::ValuesIn(Designs),
                         [](const testing::TestParamInfo<Design>& I) { return std::string(I.param.Name); });

struct Hands {
  TPointerStyle Style;
  const char* Name;
};

const Hands HandShapes[] = {{psLine, "line"}, {psShortLine, "shortline"}, {psPointer, "pointer"}, {psLineArrow, "linearrow"}};

class WatchHandPictures : public testing::TestWithParam<Hands> {};

TEST_P(WatchHandPictures, MatchTheirReference) {
  TAdvWatch watch(nullptr);
  watch.SetColor(clWhite);
  // No design is set here, so the cases differ only in the hands.
  watch.Appearance()->SetPointerStyle(GetParam().Style);
  watch.SetTime(EncodeTime(16, 40, 0, 0));
  auto out = Picture(&watch);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", std::string("watch-hands-") + GetParam().Name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Four, WatchHandPictures, testing::ValuesIn(HandShapes),
                         [](const testing::TestParamInfo<Hands>& I) { return std::string(I.param.Name); });

// A face picture of a bitmap: its top-left pixel's colour (magenta here) shows what lies under
// the watch, the rest is stretched over the face.
TEST(WatchFacePicture, ItsTopLeftColourIsTransparent) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 260, 260);
  form->SetColor(clWhite);
  // The form owns the watch and frees it, so there is no delete here.
  auto* watch = new TAdvWatch(form.get());
  watch->SetParent(form.get());
  watch->SetColor(clWhite);
  TBitmap face(20, 20);
  face.Canvas()->Brush()->SetColor(clFuchsia);
  face.Canvas()->FillRect(TRect(0, 0, 20, 20));
  face.Canvas()->Brush()->SetColor(clBlue);
  // FillRect leaves out the right and bottom edges, so blue covers pixels 5 to 14 each way: 100 of
  // 400, a quarter of the picture. The corner at (0, 0) stays magenta and so names the transparent
  // colour.
  face.Canvas()->FillRect(TRect(5, 5, 15, 15));
  watch->Appearance()->Picture()->Assign(&face);
  watch->Appearance()->SetBorderWidth(0);
  TestInput::ShowAndActivate(form.get());
  TestInput::Pump();
  TBitmap out(watch->Width(), watch->Height());
  watch->PaintTo(out.Canvas(), 0, 0);
  std::filesystem::create_directories(TestSupport::OutputPath("dropdown"));
  // Saved ahead of the checks, so the picture is there to look at when one fails. It is not
  // compared with a reference; the counts below decide.
  GoldenImage::SaveBitmapPng(&out, TestSupport::OutputPath("dropdown/watch-face-picture.png"));
  Integer keyed = 0, blue = 0;
  for (Integer y = 0; y < out.Height(); ++y)
    for (Integer x = 0; x < out.Width(); ++x) {
      const TColor p = out.Canvas()->Pixels(x, y);
      // Each comparison adds 0 or 1. Only exact matches count, so a pixel blended from two colours
      // falls in neither sum.
      keyed += p == clFuchsia;
      blue += p == clBlue;
    }
  EXPECT_EQ(keyed, 0);
  // Half of the blue quarter is enough, which leaves room for the hands and for blended edges.
  EXPECT_GT(blue, out.Width() * out.Height() / 8) << "the picture's middle is stretched over the face";
}

}  // namespace watch_picture_tests
