// The amounts of the item grid: which texts each amount column takes and in what form it keeps
// them, which keys may be typed, and the totals computed from rows that hold texts that are no
// amounts, each as a table of cases.
#include <gtest/gtest.h>

#include "app/AmountChecks.h"
#include "app/ItemRowsHistory.h"
#include "platform/rtl/CodePages.h"

namespace {

struct CheckCase {
  const char16_t* Text;
  bool AllowDecimal;
  bool Valid;
  const char16_t* Value;  // the stored form when valid
  TAmountError Error;
};

const CheckCase CheckCases[] = {
    // Each digit kind, stored as Latin digits.
    {u"2500", false, true, u"2500", aeNone},
    {u"۲۵۰۰", false, true, u"2500", aeNone},             // Persian
    {u"٢٥٠٠", false, true, u"2500", aeNone},             // Arabic-Indic
    {u"۱2٣", false, true, u"123", aeNone},               // mixed
    {u"", false, true, u"", aeNone},                     // an empty cell stays empty
    {u"  42 ", false, true, u"42", aeNone},              // blanks around a pasted value
    {u"007", false, true, u"7", aeNone},
    {u"0", false, true, u"0", aeNone},
    // Separators: one, in the quantity only; "." or the Arabic decimal separator.
    {u"2.5", true, true, u"2.5", aeNone},
    {u"۲٫۵", true, true, u"2.5", aeNone},
    {u"2.50", true, true, u"2.5", aeNone},
    {u"3.", true, true, u"3", aeNone},
    {u".5", true, true, u"0.5", aeNone},
    {u"1.2345", true, true, u"1.2345", aeNone},
    {u"1.23456", true, false, u"", aeTooManyDecimals},
    {u"2.5", false, false, u"", aeNoFraction},
    {u"1.2.3", true, false, u"", aeSeparators},
    {u".", true, false, u"", aeSeparators},
    {u"2/5", true, true, u"2.5", aeNone},                // the Persian keyboard's separator
    {u"2/5", false, false, u"", aeNoFraction},
    {u"2/5.1", true, false, u"", aeSeparators},
    // Thousands separators are dropped where they group by threes, refused anywhere else with
    // that reason.
    {u"2,500", false, true, u"2500", aeNone},
    {u"۱٬۲۵۰٬۰۰۰", false, true, u"1250000", aeNone},     // the Arabic thousands separator
    {u"1,234.5", true, true, u"1234.5", aeNone},
    {u"۱,۵", true, false, u"", aeGrouping},               // never read as fifteen
    {u"1,5000", false, false, u"", aeGrouping},
    {u"1234,567", false, false, u"", aeGrouping},
    {u",500", false, false, u"", aeGrouping},
    {u"500,", false, false, u"", aeGrouping},
    {u"1,50.5", true, false, u"", aeGrouping},
    {u"1.5,00", true, false, u"", aeGrouping},
    {u"1,5.2.3", true, false, u"", aeSeparators},          // two decimal separators say so first
    // Letters, signs and blanks inside.
    {u"abc", false, false, u"", aeNotANumber},
    {u"12x00", false, false, u"", aeNotANumber},
    {u"12 00", false, false, u"", aeNotANumber},
    {u"-5", false, false, u"", aeNegative},
    {u"−5", true, false, u"", aeNegative},               // the minus sign U+2212
    {u"+5", false, false, u"", aeNotANumber},
    {u"1e3", true, false, u"", aeNotANumber},
    {u"५", false, false, u"", aeNotANumber},             // Devanagari digits are not taken
    // The money range.
    {u"922337203685477", false, true, u"922337203685477", aeNone},
    {u"922337203685478", false, false, u"", aeTooLarge},
    {u"922337203685477.5807", true, true, u"922337203685477.5807", aeNone},
    {u"922337203685477.5808", true, false, u"", aeTooLarge},
    {u"99999999999999999999", false, false, u"", aeTooLarge},
};

}  // namespace

TEST(AmountChecks, EachTextIsTakenInItsStoredFormOrRefusedWithItsReason) {
  for (const CheckCase& c : CheckCases) {
    const TAmountCheck r = CheckAmount(c.Text, c.AllowDecimal);
    EXPECT_EQ(r.Valid, c.Valid) << ToUtf8(c.Text);
    EXPECT_EQ(ToUtf8(r.Value), ToUtf8(c.Value)) << ToUtf8(c.Text);
    EXPECT_EQ(r.Error, c.Error) << ToUtf8(c.Text);
    if (!c.Valid) {
      EXPECT_FALSE(AmountErrorText(r.Error).empty()) << ToUtf8(c.Text);
    }
  }
  // Each reason is its own sentence: a separator out of place does not say "two decimal
  // separators or no digit".
  const TAmountError errors[] = {aeNotANumber, aeNegative,        aeSeparators, aeGrouping,
                                 aeNoFraction, aeTooManyDecimals, aeTooLarge,   aeTotalTooLarge};
  for (TAmountError a : errors) {
    for (TAmountError b : errors) {
      if (a != b) {
        EXPECT_NE(ToUtf8(AmountErrorText(a)), ToUtf8(AmountErrorText(b))) << a << " " << b;
      }
    }
  }
  EXPECT_NE(AmountErrorText(aeGrouping).find(u"هزارگان"), String::npos);
}

TEST(AmountChecks, OnlyTheQuantityTakesAFraction) {
  EXPECT_TRUE(AmountColumnAllowsDecimal(QuantityColumn));
  EXPECT_FALSE(AmountColumnAllowsDecimal(PriceColumn));
  EXPECT_FALSE(AmountColumnAllowsDecimal(LineTotalColumn));
  for (Integer c : {1, 5, 0}) EXPECT_FALSE(IsAmountColumn(c)) << c;
  for (Integer c : {2, 3, 4}) EXPECT_TRUE(IsAmountColumn(c)) << c;
}

TEST(AmountChecks, TotalsCountOnlyRowsWhoseAmountsAreNumbers) {
  struct Case {
    const char* Name;
    std::vector<TItemAmounts> Rows;
    bool AutoMulti;
    std::vector<bool> Invalid;
    std::vector<const char16_t*> LineTotals;
    const char16_t* QuantitySum;
    const char16_t* TotalSum;
  };
  const Case cases[] = {
      {"all valid", {{u"3", u"2500", u""}, {u"10", u"1200", u"5"}}, true, {false, false}, {u"7500", u"12000"}, u"13",
       u"19500"},
      {"letters in a quantity: the row's old total counts nowhere",
       {{u"abc", u"2500", u"7500"}, {u"2", u"100", u""}}, true, {true, false}, {u"7500", u"200"}, u"2", u"200"},
      {"letters in a price", {{u"4", u"12x00", u"4800"}, {u"1", u"50", u""}}, true, {true, false}, {u"4800", u"50"},
       u"1", u"50"},
      {"a bad line total with multiplication off", {{u"1", u"10", u"1O0"}}, false, {true}, {u"1O0"}, u"0", u"0"},
      {"a negative price", {{u"2", u"-100", u"-200"}}, true, {true}, {u"-200"}, u"0", u"0"},
      {"Persian digits are the same numbers", {{u"۳", u"٢٥٠٠", u""}}, true, {false}, {u"7500"}, u"3", u"7500"},
      {"a fractional quantity, rounded to a whole total, ties to even",
       {{u"2.5", u"1001", u""}, {u"1.5", u"3", u""}, {u"0.5", u"5", u""}}, true, {false, false, false},
       {u"2502", u"4", u"2"}, u"4.5", u"2508"},
      {"multiplication off keeps typed totals", {{u"3", u"2500", u"7000"}}, false, {false}, {u"7000"}, u"3",
       u"7000"},
      {"a row without quantity or price keeps its typed total",
       {{u"", u"", u"5000"}, {u"2", u"", u"90"}}, true, {false, false}, {u"5000", u"90"}, u"2", u"5090"},
      {"empty rows count nothing", {{u"", u"", u""}}, true, {false}, {u""}, u"0", u"0"},
      {"a product past the money range", {{u"1000000", u"922337203685477", u""}}, true, {true}, {u""}, u"0",
       u"0"},
      {"a product past the money range shows no total left from before",
       {{u"1000000", u"900000000000000", u"7500"}}, true, {true}, {u""}, u"0", u"0"},
  };
  for (const Case& c : cases) {
    const TItemTotals t = ComputeItemTotals(c.Rows, c.AutoMulti);
    EXPECT_EQ(t.Invalid, c.Invalid) << c.Name;
    ASSERT_EQ(t.Shown.size(), c.LineTotals.size()) << c.Name;
    for (size_t i = 0; i < t.Shown.size(); ++i) EXPECT_EQ(ToUtf8(t.Shown[i].Total), ToUtf8(c.LineTotals[i])) << c.Name;
    EXPECT_EQ(ToUtf8(AmountText(t.QuantitySum)), ToUtf8(c.QuantitySum)) << c.Name;
    EXPECT_EQ(ToUtf8(AmountText(t.TotalSum)), ToUtf8(c.TotalSum)) << c.Name;
    EXPECT_FALSE(t.Overflow) << c.Name;
  }
}

TEST(AmountChecks, TypedCharactersStayOrSayWhyNot) {
  struct Case {
    Char Typed;
    const char16_t* Rest;
    bool AllowDecimal;
    TAmountError Error;
  };
  const Case cases[] = {
      {u'5', u"", false, aeNone},          {u'۵', u"12", false, aeNone},      {u',', u"1", false, aeNone},
      {u'\u066C', u"1", false, aeNone},   {u'\u066B', u"2", true, aeNone},   {u'/', u"2", true, aeNone},
      {u'.', u"2", true, aeNone},          {u'\u066B', u"2", false, aeNoFraction}, {u'/', u"2", false, aeNoFraction},
      {u'.', u"2\u066B5", true, aeSeparators}, {u'/', u"2.5", true, aeSeparators}, {u'-', u"", true, aeNegative},
      {u'\u2212', u"5", false, aeNegative}, {u'x', u"12", false, aeNotANumber}, {u' ', u"12", false, aeNotANumber},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypedAmountCharError(c.Typed, c.Rest, c.AllowDecimal), c.Error) << ToUtf8(String(1, c.Typed));
  EXPECT_TRUE(LineTotalOverflows(u"1000000", u"900000000000000"));
  EXPECT_FALSE(LineTotalOverflows(u"0.5", u"900000000000000"));
  EXPECT_FALSE(LineTotalOverflows(u"", u"900000000000000"));
}

TEST(AmountChecks, SumsPastTheMoneyRangeSaySo) {
  const std::vector<TItemAmounts> rows = {{u"", u"", u"922337203685477"}, {u"", u"", u"922337203685477"}};
  EXPECT_TRUE(ComputeItemTotals(rows, true).Overflow);
}

TEST(AmountChecks, ARowThatWouldPassTheMoneyRangeInASumIsLeftOutOfEverySum) {
  struct Case {
    const char* Name;
    std::vector<TItemAmounts> Rows;
    std::vector<bool> OutOfRange;
    std::vector<const char16_t*> LineTotals;
    const char16_t* QuantitySum;
    const char16_t* TotalSum;
  };
  const Case cases[] = {
      {"two rows of 900 x 999,999,999,999: the second passes the sum",
       {{u"900", u"999999999999", u""}, {u"900", u"999999999999", u""}}, {false, true},
       {u"899999999999100", u"899999999999100"}, u"900", u"899999999999100"},
      {"a row after the one left out still counts",
       {{u"", u"", u"922337203685000"}, {u"", u"", u"1000"}, {u"2", u"100", u""}}, {false, true, false},
       {u"922337203685000", u"1000", u"200"}, u"2", u"922337203685200"},
      {"quantities pass the range of their own sum",
       {{u"922337203685477", u"", u""}, {u"1", u"", u""}}, {false, true}, {u"", u""}, u"922337203685477", u"0"},
      {"a product past the range is out of range too", {{u"1000000", u"900000000000000", u""}}, {true}, {u""},
       u"0", u"0"},
  };
  for (const Case& c : cases) {
    const TItemTotals t = ComputeItemTotals(c.Rows, true);
    EXPECT_EQ(t.Overflow, c.Rows.size() > 1) << c.Name;  // a sum, not the product alone
    EXPECT_EQ(t.OutOfRange, c.OutOfRange) << c.Name;
    // A row left out is marked as every row that counts in no sum.
    for (size_t i = 0; i < c.Rows.size(); ++i) EXPECT_EQ(t.Invalid[i], c.OutOfRange[i]) << c.Name << " row " << i;
    ASSERT_EQ(t.Shown.size(), c.LineTotals.size()) << c.Name;
    for (size_t i = 0; i < t.Shown.size(); ++i) EXPECT_EQ(ToUtf8(t.Shown[i].Total), ToUtf8(c.LineTotals[i])) << c.Name;
    EXPECT_EQ(ToUtf8(AmountText(t.QuantitySum)), ToUtf8(c.QuantitySum)) << c.Name;
    EXPECT_EQ(ToUtf8(AmountText(t.TotalSum)), ToUtf8(c.TotalSum)) << c.Name;
  }
}

TEST(AmountChecks, AChangeThatWouldPassTheMoneyRangeIsToldApart) {
  const std::vector<TItemAmounts> rows = {{u"900", u"999999999999", u"899999999999100"},
                                          {u"1", u"999999999999", u"999999999999"}};
  struct Case {
    size_t Row;
    Integer Col;
    const char16_t* Value;
    bool AutoMulti;
    bool Overflows;
  };
  const Case cases[] = {
      {1, QuantityColumn, u"900", true, true},     // the sum of the line totals
      {1, QuantityColumn, u"22", true, false},     // 922 x 999,999,999,999 still fits
      {1, QuantityColumn, u"23", true, true},
      {0, QuantityColumn, u"922", true, true},     // a change in the first row pushes the second out
      {0, PriceColumn, u"1100000000000", true, true},  // the product alone
      {1, LineTotalColumn, u"900000000000000", true, false},  // computed over by the product
      {1, LineTotalColumn, u"900000000000000", false, true},  // typed, with multiplication off
      {1, QuantityColumn, u"", true, false},
      {1, QuantityColumn, u"abc", true, false},    // no amount: refused for that, not for the range
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemChangeOverflows(rows, c.Row, c.Col, c.Value, c.AutoMulti), c.Overflows)
        << c.Row << "," << c.Col << " " << ToUtf8(c.Value) << " multiply " << c.AutoMulti;
  // Rows past the range already (an invoice opened so) do not refuse a change that adds none.
  const std::vector<TItemAmounts> over = {{u"", u"", u"922337203685000"}, {u"", u"", u"1000"}, {u"1", u"5", u""}};
  EXPECT_FALSE(ItemChangeOverflows(over, 2, QuantityColumn, u"3", true));
  EXPECT_FALSE(ItemChangeOverflows(over, 1, LineTotalColumn, u"2000", true));
  EXPECT_TRUE(ItemChangeOverflows(over, 2, QuantityColumn, u"300", true));
}

TEST(AmountChecks, AmountTextIsTheShortestDecimal) {
  EXPECT_EQ(ToUtf8(AmountText(0)), "0");
  EXPECT_EQ(ToUtf8(AmountText(125000)), "12.5");
  EXPECT_EQ(ToUtf8(AmountText(10001)), "1.0001");
  EXPECT_EQ(ToUtf8(AmountText(-20000)), "-2");
}

TEST(ItemRowsHistory, UndoBringsBackTheLastDifferentRows) {
  auto state = [](std::vector<std::vector<String>> Rows, Integer Row = 1) {
    TItemRowsState s;
    s.Rows = std::move(Rows);
    s.Row = Row;
    return s;
  };
  TItemRowsHistory h(3);
  const TItemRowsState a = state({{u"a"}}), ab = state({{u"a"}, {u"b"}}, 2), abc = state({{u"a"}, {u"b"}, {u"c"}});
  TItemRowsState back;
  EXPECT_FALSE(h.CanUndo(a));
  EXPECT_FALSE(h.Undo(a, back));
  h.Record(a);
  h.Record(a);  // recorded once
  EXPECT_EQ(h.Count(), 1u);
  h.Record(ab);
  // A step recorded for a change that did not happen is passed over.
  h.Record(abc);
  ASSERT_TRUE(h.CanUndo(abc));
  ASSERT_TRUE(h.Undo(abc, back));
  EXPECT_TRUE(back.SameRows(ab));
  EXPECT_EQ(back.Row, 2);
  EXPECT_EQ(h.Count(), 1u);
  ASSERT_TRUE(h.Undo(ab, back));
  EXPECT_TRUE(back.SameRows(a));
  EXPECT_FALSE(h.CanUndo(a));
  // The oldest steps go past the limit.
  for (const char16_t* s : {u"1", u"2", u"3", u"4"}) h.Record(state({{s}}));
  EXPECT_EQ(h.Count(), 3u);
  h.Clear();
  EXPECT_FALSE(h.CanUndo(a));
}
