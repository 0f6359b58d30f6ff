/*
 * Checks how colours are packed, resolved and named. Plain colours hold red, green and blue from
 * the low byte up, system colours carry an index that ColorToRGB looks up, and a table of
 * identifiers ties names to both kinds. The text conversions go through that table first and fall
 * back to numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/graphics/Colors.h"
#include "tests/support/TestSupport.h"

TEST(Colors, RgbPacksRedInTheLowByte) {
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetRValue(0x563412), 0x12);
  EXPECT_EQ(GetGValue(0x563412), 0x34);
  EXPECT_EQ(GetBValue(0x563412), 0x56);
  EXPECT_EQ(static_cast<COLORREF>(clRed), RGB(255, 0, 0));
  EXPECT_EQ(static_cast<COLORREF>(clSkyBlue), RGB(166, 202, 240));
  EXPECT_EQ(static_cast<COLORREF>(clCream), RGB(255, 251, 240));
  EXPECT_EQ(static_cast<COLORREF>(clMedGray), RGB(160, 160, 164));
}

TEST(Colors, SystemColoursResolveThroughTheFixedPalette) {
  // The low byte is the system colour's index, 15 here. The set top bit makes the value negative
  // as a signed integer, which tells it from plain colours.
  EXPECT_EQ(static_cast<Cardinal>(clBtnFace), 0xFF00000Fu);
  EXPECT_LT(clBtnFace, 0);
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
  EXPECT_EQ(ColorToRGB(clWindowText), RGB(0, 0, 0));
  EXPECT_EQ(ColorToRGB(clMenuBar), GetSysColor(COLOR_MENUBAR));
  // Fixed colours pass unchanged; the two markers stay recognisable.
  EXPECT_EQ(ColorToRGB(clTeal), static_cast<COLORREF>(clTeal));
  EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
  EXPECT_EQ(ColorToRGB(clDefault), 0x20000000u);
  // Indexes on either side of the valid range give 0 instead of failing.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
}

TEST(Colors, IdentifierTableHas52UniqueNamesInOrder) {
  Integer count = 0;
  const TIdentMapEntry* table = ColorIdentTable(count);
  ASSERT_EQ(count, 52);
  EXPECT_EQ(String(table[0].Name), u"clBlack");
  EXPECT_EQ(String(table[19].Name), u"clMedGray");
  EXPECT_EQ(String(table[20].Name), u"clScrollBar");
  EXPECT_EQ(String(table[49].Name), u"clMenuBar");
  EXPECT_EQ(String(table[50].Name), u"clNone");
  EXPECT_EQ(String(table[51].Name), u"clDefault");
  std::set<String> names;
  std::set<Integer> values;
  for (Integer i = 0; i < count; ++i) {
    names.insert(table[i].Name);
    values.insert(table[i].Value);
  }
  // Sets drop duplicates, so 52 left means 52 different ones. Equal values would make the lookup
  // from colour to name ambiguous.
  EXPECT_EQ(names.size(), 52u);
  EXPECT_EQ(values.size(), 52u);
  std::vector<String> seen;
  GetColorValues([&](const String& s) { seen.push_back(s); });
  ASSERT_EQ(seen.size(), 52u);
  EXPECT_EQ(seen.front(), u"clBlack");
}

TEST(Colors, NamesAndNumbersRoundTrip) {
  Integer count = 0;
  const TIdentMapEntry* table = ColorIdentTable(count);
  for (Integer i = 0; i < count; ++i) {
    EXPECT_EQ(ColorToString(table[i].Value), String(table[i].Name));
    EXPECT_EQ(StringToColor(table[i].Name), table[i].Value);
  }
  struct Case {
    TColor Color;
    const char16_t* Text;
  };
  // Colours without a name become a dollar sign and eight hex digits, padded with zeros;
  // 0x00FF00FE is one step away from a named colour.
  for (const Case& c : {Case{0x123456, u"$00123456"}, Case{0x00FF00FE, u"$00FF00FE"}}) {
    EXPECT_EQ(ColorToString(c.Color), String(c.Text));
    EXPECT_EQ(StringToColor(c.Text), c.Color);
  }
  EXPECT_EQ(StringToColor(u"CLRED"), clRed);
  EXPECT_EQ(StringToColor(u"255"), 255);
  // As a signed number 0xFF00000F is -16777216 + 15 = -16777201.
  EXPECT_EQ(StringToColor(u"-16777201"), clBtnFace);
  Integer v = 0;
  // The identifier lookups report an unknown name or colour by returning false, whereas
  // StringToColor raises an exception for text that is neither a name nor a number.
  EXPECT_FALSE(IdentToColor(u"clNoSuch", v));
  String s;
  EXPECT_FALSE(ColorToIdent(0x010203, s));
  EXPECT_THROW(StringToColor(u"reddish"), EConvertError);
  EXPECT_THROW(StringToColor(u""), EConvertError);
}
