// The calculator: key sequences on the panel and typed into the open popup, with the display
// they leave; the key layout of the panel.
#include <gtest/gtest.h>

#include <sstream>

#include "dropdown/kinds/CalculatorEngine.h"
#include "dropdown/kinds/CalculatorKeys.h"
#include "tests/support/TestSupport.h"

namespace {

// The display and the engine as the calculator drop-down sets them up: a float value with two
// decimals; typed characters pass the edit's filter and its key press first.
struct Calculator {
  TTypedValue Display;
  TCalculatorEngine Engine{Display};
  bool PopupOpen = true;
  Calculator(bool Thousands = false) {
    Display.SetEditType(Thousands ? etMoney : etFloat);
    Display.SetPrecision(2);
    Display.OnKeyPress = [this](Char& Key) { Engine.EditKeyPress(Key, PopupOpen); };
    Engine.StartNumber();
  }
  void Press(const String& Caption) {
    for (const TCalculatorKey& k : CalculatorKeySet())
      if (Caption == k.Caption) return Engine.ButtonTag(k.Tag);
    FAIL() << "no key " << ToUtf8(Caption);
  }
  // Space-separated key captions.
  void Keys(const std::string& Sequence) {
    std::istringstream in(Sequence);
    for (std::string token; in >> token;) {
      if (token == "blank") token.clear();
      Press(FromUtf8(token));
    }
  }
  void Type(const String& Text) {
    for (Char c : Text) {
      Display.KeyPress(c);
      bool close = false, cancelled = false;
      Engine.PopupKey(c, false, close, cancelled);
      if (close) PopupOpen = false;
    }
  }
  String Shown() const { return Display.GetText(); }
};

struct Sequence {
  const char* Keys;
  const char16_t* Shown;
};

const Sequence Sequences[] = {
    {"7 / 0 =", u"Error"},
    {"7 / 0 = 3 + 4 =", u"7.00"},
    {"2 + 3 * 4 =", u"20.00"},
    {"2 + 3 * 4 = = =", u"20.00"},
    {"2 0 0 + 1 0 % =", u"220.00"},
    {"9 sqrt", u"3.00"},
    {"0 1/x", u"Error"},
    {"4 1/x", u"0.25"},
    {"5 +/- +/-", u"5.00"},
    {"5 +/-", u"-5.00"},
    {"5 +/- sqrt", u"Error"},
    {"1 2 . 5", u"12.50"},
    {"1 2 . 5 MS C MR", u"12.50"},
    {"1 0 MS C 5 M+ C MR", u"15.00"},
    {"3 MS MC MR", u"0.00"},
    {"9 - 4 =", u"5.00"},
    {"1 2 3 Back", u"12.00"},
    {"1 2 + 3 Back", u"3.00"},
    {"8 + 2 CE", u"0.00"},
    {"blank", u"0.00"},
};

class CalculatorKeysPressed : public testing::TestWithParam<Sequence> {};

TEST_P(CalculatorKeysPressed, ShowTheResult) {
  Calculator c;
  c.Keys(GetParam().Keys);
  EXPECT_EQ(c.Shown(), GetParam().Shown) << GetParam().Keys;
}

INSTANTIATE_TEST_SUITE_P(Table, CalculatorKeysPressed, testing::ValuesIn(Sequences));

TEST(Calculator, ThousandSeparatorsShowInTheMoneyDisplay) {
  Calculator c(true);
  c.Keys("1 2 3 4 MS C MR");
  EXPECT_EQ(c.Shown(), u"1,234.00");
}

TEST(Calculator, MaxLengthStopsDigitsSignAndPoint) {
  Calculator c;
  c.Display.MaxLength = 4;
  c.Display.SetText(u"1.5");  // shown as 1.50, four characters
  c.Keys("7 +/- .");
  EXPECT_EQ(c.Shown(), u"1.50");
}

TEST(Calculator, TypedKeysWorkLikeThePanel) {
  Calculator c;
  c.Type(u"12+30=");
  EXPECT_EQ(c.Shown(), u"42.00");
  c.PopupOpen = true;
  c.Type(u"c7*6\r");
  EXPECT_EQ(c.Shown(), u"42.00");
  EXPECT_FALSE(c.PopupOpen);
  // A decimal point goes on after the separator the display shows.
  c.PopupOpen = true;
  c.Type(u"c12.5*2=");
  EXPECT_EQ(c.Shown(), u"25.00");
}

TEST(Calculator, PersianDigitsAreReadAsDigits) {
  Calculator c;
  c.Type(u"\u06F1\u06F2+\u06F3=");
  EXPECT_EQ(c.Shown(), u"15.00");
  // A Persian value put into the display by other means still reads.
  c.Display.SetEditText(u"\u06F2\u06F5");
  c.Keys("sqrt");
  EXPECT_EQ(c.Shown(), u"5.00");
}

TEST(Calculator, UnreadableDisplayShowsErrorInsteadOfRaising) {
  for (const char* op : {"+", "=", "%", "MS", "M+", "*"}) {
    Calculator c;
    c.Keys("4 +");
    c.Display.SetEditText(u"12abc");
    EXPECT_NO_THROW(c.Keys(op)) << op;
    EXPECT_EQ(c.Shown(), u"Error") << op;
    EXPECT_EQ(c.Engine.Memory(), 0) << op;
    // The next digit starts over from the error.
    c.Keys("3");
    EXPECT_EQ(c.Shown(), u"3.00") << op;
  }
}

TEST(Calculator, OverflowGivesZeroNotInfinity) {
  Calculator c;
  c.Display.SetText(u"1E300");
  c.Keys("*");
  c.Display.SetText(u"1E300");
  c.Keys("* =");
  EXPECT_EQ(c.Shown(), u"0.00");
}

TEST(Calculator, KeyLayoutOfAStandardPanel) {
  // The panel of 230 x 150 lays its keys inside an 8-pixel margin.
  const auto r = LayoutCalculatorKeys(TRect(8, 8, 222, 142));
  const auto& keys = CalculatorKeySet();
  ASSERT_EQ(keys.size(), 28u);
  auto at = [&](const char16_t* caption) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (String(keys[i].Caption) == caption) return r[i];
    return TRect();
  };
  EXPECT_EQ(r[0], TRect(8, 8, 42, 34));
  EXPECT_EQ(at(u"MC").Top, 38);
  EXPECT_EQ(at(u"MR").Top, 63);
  EXPECT_EQ(at(u"MS").Top, 88);
  EXPECT_EQ(at(u"M+").Top, 113);
  const Integer columns[] = {8, 46, 79, 112, 150, 183};
  const char16_t* row1[] = {u"MC", u"7", u"8", u"9", u"/", u"sqrt"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at(row1[i]).Left, columns[i]) << ToUtf8(row1[i]);
  EXPECT_EQ(at(u"Back"), TRect(46, 8, 100, 34));
  EXPECT_EQ(at(u"CE"), TRect(104, 8, 158, 34));
  EXPECT_EQ(at(u"C"), TRect(162, 8, 217, 34));
}

}  // namespace
