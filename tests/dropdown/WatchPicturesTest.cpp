// Pictures of the watch in each of its twelve designs and with each hand shape, compared with
// their references within a small tolerance.
#include <gtest/gtest.h>

#include <memory>

#include "dropdown/kinds/AnalogWatch.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/GoldenImage.h"

namespace watch_picture_tests {

struct Design {
  TWatchStyle Style;
  const char* Name;
};

const Design Designs[] = {
    {wsClassic, "classic"}, {wsTower, "tower"},       {wsFluorescent, "fluorescent"}, {wsEmerald, "emerald"},
    {wsBlueStar, "bluestar"}, {wsFuchsia, "fuchsia"}, {wsBlack, "black"},             {wsBlackWhite, "blackwhite"},
    {wsGray, "gray"},       {wsSuperNova, "supernova"}, {wsSports, "sports"},         {wsSmooth, "smooth"},
};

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
  watch.SetStyle(GetParam().Style);
  watch.SetTime(EncodeTime(10, 8, 0, 0));
  auto out = Picture(&watch);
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
  watch.Appearance()->SetPointerStyle(GetParam().Style);
  watch.SetTime(EncodeTime(16, 40, 0, 0));
  auto out = Picture(&watch);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", std::string("watch-hands-") + GetParam().Name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Four, WatchHandPictures, testing::ValuesIn(HandShapes),
                         [](const testing::TestParamInfo<Hands>& I) { return std::string(I.param.Name); });

}  // namespace watch_picture_tests
