// Where the popup opens: one monitor and two, a monitor left of or above the primary one with
// negative coordinates, and work areas that panels take from; where the edit's label sits.
#include <gtest/gtest.h>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/edit/PopupPlacement.h"

namespace {

// Each area pairs the whole monitor with its work area. Here the lowest 40 rows are taken, so a
// popup has to end at 1040 and not at 1080.
const TMonitorArea Primary{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040)};
const TMonitorArea PrimaryLeftPanel{TRect(0, 0, 1920, 1080), TRect(60, 0, 1920, 1080)};
const TMonitorArea LeftOfPrimary{TRect(-1280, 0, 0, 1024), TRect(-1280, 0, 0, 1024)};
const TMonitorArea AbovePrimary{TRect(-1280, -1024, 0, 0), TRect(-1280, -1024, 0, -30)};

// Edit and Expected are in screen coordinates, and Expected is the popup's top left corner. Name
// goes into each failure message, because the parameterised tests are told apart by index.
struct PlacementCase {
  const char* Name;
  std::vector<TMonitorArea> Monitors;
  TRect Edit;
  TPoint Size;
  TDropPosition Position;
  TPoint Expected;
};

// A popup below starts at the edit's Bottom - 1, overlapping it by one row: 121 gives 120. Near
// the taskbar 1020 + 150 passes 1040, so dpAuto goes above, to 1000 - 150 = 850. dpDown stays down
// and is lifted to 1040 - 150 = 890 instead. Sideways the popup is pushed back inside: 1920 - 200
// = 1720. The monitor constants must stay defined above this table, since the rows copy them
// during start-up in order of definition.
const PlacementCase Cases[] = {
    {"below the edit", {Primary}, TRect(100, 100, 300, 121), TPoint(200, 150), dpAuto, TPoint(100, 120)},
    {"above near the taskbar", {Primary}, TRect(100, 1000, 300, 1021), TPoint(200, 150), dpAuto, TPoint(100, 850)},
    {"moved left at the right edge", {Primary}, TRect(1850, 100, 1910, 121), TPoint(200, 150), dpAuto, TPoint(1720, 120)},
    {"moved right of a left panel", {PrimaryLeftPanel}, TRect(10, 100, 200, 121), TPoint(200, 150), dpAuto, TPoint(60, 120)},
    {"down but lifted off the taskbar", {Primary}, TRect(100, 1030, 300, 1051), TPoint(200, 150), dpDown, TPoint(100, 890)},
    {"up but kept below the top", {Primary}, TRect(100, 10, 300, 31), TPoint(200, 150), dpUp, TPoint(100, 0)},
    {"taller than the work area", {Primary}, TRect(100, 500, 300, 521), TPoint(200, 2000), dpAuto, TPoint(100, 0)},
    {"left monitor, right edge at its border", {Primary, LeftOfPrimary}, TRect(-300, 100, -100, 121), TPoint(400, 150), dpAuto, TPoint(-400, 120)},
    {"left monitor, inside", {Primary, LeftOfPrimary}, TRect(-1270, 100, -1000, 121), TPoint(300, 150), dpAuto, TPoint(-1270, 120)},
    {"left monitor, above near its bottom", {Primary, LeftOfPrimary}, TRect(-500, 950, -300, 971), TPoint(200, 150), dpAuto, TPoint(-500, 800)},
    {"primary beside a left monitor", {LeftOfPrimary, Primary}, TRect(1850, 100, 1910, 121), TPoint(200, 150), dpAuto, TPoint(1720, 120)},
    {"monitor above with a negative top", {Primary, AbovePrimary}, TRect(-600, -100, -400, -79), TPoint(200, 150), dpAuto, TPoint(-600, -250)},
    {"no monitors known", {}, TRect(100, 100, 300, 121), TPoint(200, 150), dpAuto, TPoint(100, 120)},
};

class PopupPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(PopupPlacement, OpensInsideTheWorkArea) {
  const PlacementCase& c = GetParam();
  const TRect r = PlaceDropDownPopup(c.Edit, c.Size, c.Position, c.Monitors);
  EXPECT_EQ(r.Left, c.Expected.X) << c.Name;
  EXPECT_EQ(r.Top, c.Expected.Y) << c.Name;
  // The size has to come back unchanged even when it cannot fit: the 2000-high popup is put at the
  // top of the work area and is not shortened.
  EXPECT_EQ(r.Width(), c.Size.X) << c.Name;
  EXPECT_EQ(r.Height(), c.Size.Y) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, PopupPlacement, testing::ValuesIn(Cases));

}  // namespace

// ---- The attached label around an edit at (100, 50), 200 x 21; the label is 40 x 13.

namespace {

struct LabelCase {
  TLabelPosition Position;
  TPoint Expected;
};

// The last argument of the call below, 4, is the gap. Left of the edit X is 100 - 4 - 40 = 56,
// above it Y is 50 - 4 - 13 = 33, below it 71 + 4 = 75. Centring gives 50 + (21 - 13) / 2 = 54 and
// 100 + (200 - 40) / 2 = 180. The three rows at X 96 take off the gap but not the label's width.
const LabelCase Labels[] = {
    {lpLeftTop, TPoint(56, 50)},        {lpLeftCenter, TPoint(56, 54)},   {lpLeftBottom, TPoint(56, 58)},
    {lpTopLeft, TPoint(100, 33)},       {lpBottomLeft, TPoint(100, 75)},  {lpLeftTopLeft, TPoint(96, 50)},
    {lpLeftCenterLeft, TPoint(96, 54)}, {lpLeftBottomLeft, TPoint(96, 58)}, {lpTopCenter, TPoint(180, 33)},
    {lpBottomCenter, TPoint(180, 75)},  {lpRightTop, TPoint(304, 50)},    {lpRightCenter, TPoint(304, 54)},
    {lpRighBottom, TPoint(304, 58)},    {lpTopRight, TPoint(260, 33)},    {lpBottomRight, TPoint(260, 75)},
};

class LabelPlacement : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelPlacement, SitsWhereItsPositionSays) {
  const TPoint p = PlaceDropDownLabel(GetParam().Position, TRect(100, 50, 300, 71), TPoint(40, 13), 40, 4);
  EXPECT_EQ(p.X, GetParam().Expected.X);
  EXPECT_EQ(p.Y, GetParam().Expected.Y);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelPlacement, testing::ValuesIn(Labels));

}  // namespace
