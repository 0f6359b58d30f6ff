// The item selector's cell colours by style, the presets for the list pickers, and how many
// cells a selector shows (none before its first layout).
#include <gtest/gtest.h>

#include "dropdown/parts/ItemAppearance.h"

namespace {

TEST(ItemAppearance, StylesLoadTheirColours) {
  TItemAppearance a;
  EXPECT_EQ(a.ColorStyle(), scOffice2007);
  EXPECT_EQ(a.ColorSelected, TColor(0xA6FFFB));
  a.SetColorStyle(scWindows7);
  EXPECT_EQ(a.ColorHot, TColor(0xFCEBDC));
  EXPECT_EQ(a.ColorMirrorHot, clNone);
  // A colour set by hand survives the switch to scCustom, because that style loads no colours of
  // its own.
  a.ColorHot = TColor(0x123456);
  a.SetColorStyle(scCustom);
  EXPECT_EQ(a.ColorHot, TColor(0x123456));
}

TEST(ItemAppearance, PresetsForTheListPickers) {
  TItemAppearance a;
  TAdvCustomDropDown::ApplyItemStyle(&a, tsWindowsXP);
  EXPECT_EQ(a.ColorSelected, clHighlight);
  EXPECT_EQ(a.ColorSelectedText, clHighlightText);
  const TColor hot = a.ColorHot;
  TAdvCustomDropDown::ApplyItemStyle(&a, tsCustom);
  EXPECT_EQ(a.ColorHot, hot);
  // A null appearance must be accepted and ignored.
  TAdvCustomDropDown::ApplyItemStyle(nullptr, tsWindows7);
  TAdvCustomDropDown::ApplyItemStyle(&a, tsOffice2010Black);
  EXPECT_EQ(a.BorderColor, TColor(0x308AC2));
}

TEST(ItemSelector, VisibleItemsBeforeTheFirstLayoutAreNone) {
  // A cell size of 0 must give 0 and not be divided by.
  EXPECT_EQ(SelectorVisibleItemCount(200, false, 0, 3, 10), 0);
  EXPECT_EQ(SelectorVisibleItemCount(200, false, 40, 3, 0), 0);
  // 200 / 40 gives 5 rows, times 3 columns is 15. With the flag set only 4 whole rows fit, so 12,
  // and a height of 10 holds no row at all.
  EXPECT_EQ(SelectorVisibleItemCount(200, false, 40, 3, 10), 15);
  EXPECT_EQ(SelectorVisibleItemCount(200, true, 40, 3, 10), 12);
  EXPECT_EQ(SelectorVisibleItemCount(10, true, 40, 3, 10), 0);
}

}  // namespace
