// Conversions of Variants, special values, type tests, unary operators and object handles.
//
// fixtures/variant/conversions.txt holds one line per sample and target type:
//   source|target|expected[|fpc answer|reason]
// made by the Free Pascal program under oracle/variant (Delphi mode); where Free Pascal is not
// the platform the row carries its answer and the reason for ours (merge_conversions.py).
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/Variants.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "tests/support/TestSupport.h"

namespace {

// Turns samples of each kind into Variants, puts them through conversions, operators, arrays and
// object handles, and compares the outcome with expected text. Source builds a sample from its
// name and Convert reads it as one target type, which the table test checks row by row against the
// fixture file. For cases listed in code, Outcome runs an operation and Describe writes its result
// as type and text. Both routes turn a raised Exception into text as well, so a refusal is
// compared like a value. The tests share a fixture that changes the global FormatSettings and
// restores them afterwards.
Variant Source(const std::string& Name) {
  if (Name == "Empty") return Unassigned();
  if (Name == "Null") return Null();
  if (Name == "Int7") return 7;
  if (Name == "IntNeg") return -3;
  if (Name == "Int64Big") return Int64(3000000000);
  if (Name == "Dbl2.5") return 2.5;
  if (Name == "Dbl3.5") return 3.5;
  if (Name == "DblNeg2.5") return -2.5;
  if (Name == "DblBig") return 1e20;
  // Currency's raw value counts ten-thousandths, so 15000 is 1.5 and 25000 is 2.5.
  if (Name == "Curr1.5") return Currency{15000};
  if (Name == "Curr2.5") return Currency{25000};
  // Half a day on top of the day count: noon on 1 March 2024, which is 45352.5.
  if (Name == "Date") return VarFromDateTime(EncodeDate(2024, 3, 1) + 0.5);
  if (Name == "True") return true;
  if (Name == "False") return false;
  if (Name == "Str12") return u"12";
  if (Name == "StrSp12") return u" 12 ";
  if (Name == "Str1.5") return u"1.5";
  if (Name == "StrAbc") return u"abc";
  if (Name == "StrEmpty") return u"";
  if (Name == "StrTrue") return u"True";
  // ADD_FAILURE marks the test failed without stopping it, so a value still has to be returned and
  // the remaining rows still run.
  ADD_FAILURE() << "unknown source " << Name;
  return Variant();
}

// The sample is built and read inside the try, so a conversion that raises yields
// "!Class|Message", the form the table uses for refusals. Byte goes through VarAsType, whose range
// check runs before AsInteger reads the result back. A target name that is not listed leaves the
// text empty.
std::string Convert(const std::string& Src, const std::string& Dst) {
  try {
    Variant v = Source(Src);
    String s;
    if (Dst == "Integer") s = IntToStr(v.AsInteger());
    else if (Dst == "Int64") s = IntToStr(v.AsInt64());
    else if (Dst == "Double") s = FloatToStr(v.AsDouble());
    else if (Dst == "Currency") s = CurrToStr(v.AsCurrency());
    else if (Dst == "Boolean") s = v.AsBoolean() ? u"True" : u"False";
    else if (Dst == "String") s = VarToStr(v);
    else if (Dst == "Date") s = FloatToStr(v.AsDateTime());
    else if (Dst == "Byte") s = IntToStr(VarAsType(v, varByte).AsInteger());
    return ToUtf8(s);
  } catch (const Exception& e) {
    return "!" + ToUtf8(e.ClassName()) + "|" + ToUtf8(e.Message());
  }
}

// "type|text" of a result, a date as its day count.
std::string Describe(const Variant& V) {
  // VarToStr would write a date as calendar text in the current formats; the day count lets a case
  // state a result such as -2.25 directly.
  if (VarType(V) == varDate) return "Date|" + ToUtf8(FloatToStr(V.AsDouble()));
  // Null and Empty both have empty text here, so only the type name tells "Null|" from "Empty|".
  // VarToStr raises for an array, so this suits single values.
  return ToUtf8(VarTypeAsText(VarType(V))) + "|" + ToUtf8(VarToStr(V));
}

// Takes a callable rather than a Variant so that the operation itself runs inside the try. Passed
// as a finished value, it would raise in the caller before there was anything to catch.
template <class F>
std::string Outcome(F Fn) {
  try {
    return Describe(Fn());
  } catch (const Exception& e) {
    return "!" + ToUtf8(e.ClassName()) + "|" + ToUtf8(e.Message());
  }
}

class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole record is copied before the first change, so TearDown also undoes anything a test
    // alters later. FormatSettings is global, and a changed format left behind would reach the
    // tests that run after this one.
    Saved = FormatSettings;
    FormatSettings.ShortDateFormat = u"yyyy/mm/dd";
    FormatSettings.LongTimeFormat = u"hh:nn:ss";
  }
  // Google Test calls this even when a failed ASSERT has left the test body early.
  void TearDown() override { FormatSettings = Saved; }
  TFormatSettings Saved;
};

TEST_F(VariantTest, ConversionsMatchTheTable) {
  std::ifstream in(TestSupport::SourcePath("tests/platform/classes/fixtures/variant/conversions.txt"));
  // Keeps our answer for each row read, in the table's source|target|result form, so that a whole
  // run can be compared with the fixture.
  std::ofstream out(TestSupport::OutputPath("variant/conversions_ours.txt"));
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // With no bar in the line, a is npos and a + 1 wraps to 0, so the second search fails too. The
    // one ASSERT on b therefore covers both a missing first and a missing second bar.
    size_t a = line.find('|'), b = line.find('|', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    std::string src = line.substr(0, a), dst = line.substr(a + 1, b - a - 1);
    std::string expected = line.substr(b + 1), note;
    // An expected refusal holds a bar of its own ("!Class|Message"), so the note cannot be found
    // by the next bar; only "|fpc " starts it. The note is copied out before resize cuts it from
    // the expected text.
    if (size_t n = expected.find("|fpc "); n != std::string::npos) {
      note = expected.substr(n + 1);
      expected.resize(n);
    }
    std::string got = Convert(src, dst);
    out << src << "|" << dst << "|" << got << "\n";
    EXPECT_EQ(got, expected) << src << " -> " << dst << (note.empty() ? "" : "  (" + note + ")");
    ++rows;
  }
  // 20 sample names times 8 target types is 160 rows. The count also catches a fixture that is
  // absent or cut short: a stream that did not open gives no lines, and the loop would pass
  // without checking anything.
  EXPECT_EQ(rows, 20 * 8);
}

TEST_F(VariantTest, EmptyAndNullAreDistinct) {
  Variant empty, null = Null();
  EXPECT_TRUE(VarIsEmpty(empty));
  EXPECT_FALSE(VarIsNull(empty));
  EXPECT_TRUE(VarIsNull(null));
  EXPECT_FALSE(VarIsEmpty(null));
  EXPECT_EQ(VarType(empty), varEmpty);
  EXPECT_EQ(VarType(null), varNull);
  EXPECT_FALSE(empty == null);
  EXPECT_TRUE(null == Null());
  EXPECT_TRUE(empty == Unassigned());
  // Empty reads as 0 and '', Null converts to nothing but text through VarToStr.
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.AsString(), u"");
  EXPECT_EQ(VarToStr(null), u"");
  // The default stands in for Null only. Empty has a text of its own, '', and so does not take the
  // default.
  EXPECT_EQ(VarToStrDef(null, u"-"), u"-");
  EXPECT_EQ(VarToStrDef(empty, u"-"), u"");
  EXPECT_THROW(null.AsString(), EVariantTypeCastError);
  EXPECT_THROW(null.AsInteger(), EVariantTypeCastError);
  Variant v = 5;
  VarClear(v);
  EXPECT_TRUE(VarIsEmpty(v));
}

// The groups are not what the names suggest at first sight: Currency answers as a float, a date
// belongs to none of the three, Boolean is ordinal, and a single Char is stored as a
// UnicodeString. AnsiString keeps its own type code but still counts as text.
TEST_F(VariantTest, TypeCodesOfTheCppTypes) {
  struct Case {
    Variant V;
    TVarType Type;
    bool Ordinal, Float, Str;
  } cases[] = {
      {true, varBoolean, true, false, false},
      {short(1), varSmallint, true, false, false},
      {1, varInteger, true, false, false},
      {Int64(1), varInt64, true, false, false},
      {1.5f, varSingle, false, true, false},
      {1.5, varDouble, false, true, false},
      {Currency{1}, varCurrency, false, true, false},
      {VarFromDateTime(1), varDate, false, false, false},
      {u"x", varUString, false, false, true},
      {AnsiString("x"), varString, false, false, true},
      {Char(u'x'), varUString, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VarType(c.V), c.Type) << ToUtf8(VarTypeAsText(c.Type));
    EXPECT_EQ(VarIsOrdinal(c.V), c.Ordinal) << ToUtf8(VarTypeAsText(c.Type));
    EXPECT_EQ(VarIsFloat(c.V), c.Float) << ToUtf8(VarTypeAsText(c.Type));
    EXPECT_EQ(VarIsStr(c.V), c.Str) << ToUtf8(VarTypeAsText(c.Type));
    EXPECT_TRUE(VarIsType(c.V, c.Type));
  }
  EXPECT_EQ(VarTypeAsText(varUString), u"UnicodeString");
  // varArray is a flag combined with the element's type code, and the name is built from both
  // parts.
  EXPECT_EQ(VarTypeAsText(varArray | varInteger), u"Array Integer");
}

TEST_F(VariantTest, VarAsTypeConvertsAndChecksRange) {
  struct Case {
    Variant V;
    TVarType Type;
    const char* Expected;
  } cases[] = {
      {u"42", varInteger, "Integer|42"},
      {u"42", varSmallint, "Smallint|42"},
      {u"2.5", varDouble, "Double|2.5"},
      {u"2.5", varCurrency, "Currency|2.5"},
      {u"1.23456", varCurrency, "Currency|1.2346"},
      {2.5, varInteger, "Integer|2"},   // ties to even
      {3.5, varInteger, "Integer|4"},
      {42, varUString, "UnicodeString|42"},
      {42, varOleStr, "OleStr|42"},
      {true, varUString, "UnicodeString|True"},
      {true, varInteger, "Integer|-1"},
      {0, varBoolean, "Boolean|False"},
      {u"false", varBoolean, "Boolean|False"},
      {u"2024/03/01", varDate, "Date|45352"},
      {u"12:00:00", varDate, "Date|0.5"},
      {45352.5, varUString, "UnicodeString|45352.5"},
      {VarFromDateTime(45352.5), varUString, "UnicodeString|2024/03/01 12:00:00"},
      {Null(), varEmpty, "Empty|"},
      {7, varVariant, "Integer|7"},
      {40000, varSmallint, "!EVariantOverflowError|Overflow while converting variant of type "
                           "(Integer) into type (Smallint)"},
      {-1, varWord, "!EVariantOverflowError|Overflow while converting variant of type "
                    "(Integer) into type (Word)"},
      {Int64(5000000000), varLongWord, "!EVariantOverflowError|Overflow while converting "
                                       "variant of type (Int64) into type (LongWord)"},
      {1e40, varSingle, "!EVariantOverflowError|Overflow while converting variant of type "
                        "(Double) into type (Single)"},
      {1e15, varCurrency, "!EVariantOverflowError|Overflow while converting variant of type "
                          "(Double) into type (Currency)"},
      {u"12x", varInteger, "!EVariantTypeCastError|Could not convert variant of type "
                           "(UnicodeString) into type (Integer)"},
      {Null(), varInteger, "!EVariantTypeCastError|Could not convert variant of type (Null) "
                           "into type (Integer)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Outcome([&] { return VarAsType(c.V, c.Type); }), c.Expected)
        << ToUtf8(VarToStrDef(c.V, u"Null")) << " to " << ToUtf8(VarTypeAsText(c.Type));
  // VarCast writes into an existing Variant instead of returning one; the destination starts Empty
  // and takes the target type.
  Variant dest;
  VarCast(dest, u"7", varInteger);
  EXPECT_EQ(VarType(dest), varInteger);
  EXPECT_EQ(dest.AsInteger(), 7);
}

TEST_F(VariantTest, CurrencyKeepsFourDecimals) {
  Variant price = Currency{12345};  // 1.2345
  EXPECT_EQ(VarToStr(price), u"1.2345");
  // Raw 12345 plus raw 1 is 12346, that is 1.2346, and the sum stays Currency.
  Variant sum = price + Currency{1};
  EXPECT_EQ(VarType(sum), varCurrency);
  EXPECT_EQ(sum.AsCurrency().Value, 12346);
  // 0.1 added ten times is exactly 1 in Currency, not in Double.
  Variant total = Currency{0};
  // Ten times raw 1000 is raw 10000, which is 1.0000 and equals the Integer 1 when compared across
  // types.
  for (int i = 0; i < 10; ++i) total = total + Currency{1000};
  EXPECT_TRUE(total == 1);
  // Multiplying by an integer stays in Currency: 12345 * 3 is 37035, or 3.7035. Division gives a
  // Double instead, as a quotient can need more places than four: 1.2345 / 2 is 0.61725.
  EXPECT_EQ(VarType(price * 3), varCurrency);
  EXPECT_EQ(VarToStr(price * 3), u"3.7035");
  EXPECT_EQ(VarType(price / 2), varDouble);
  EXPECT_EQ(price.AsInteger(), 1);
  // The largest raw value stands for about 9.2E14, far beyond the Integer range, so the conversion
  // has to raise rather than wrap.
  EXPECT_THROW(VarAsType(Variant(Currency{INT64_MAX}), varInteger), EVariantOverflowError);
}

// A date plus or minus a number is a date again, while the difference of two dates is a Double
// counting days.
TEST_F(VariantTest, DatesStayDatesInArithmetic) {
  Variant d = VarFromDateTime(EncodeDate(2024, 3, 1));
  Variant next = d + 1;
  EXPECT_EQ(VarType(next), varDate);
  // A value that falls on midnight is written without a time; the half day further down brings the
  // time back.
  EXPECT_EQ(VarToStr(next), u"2024/03/02");
  Variant span = next - d;
  EXPECT_EQ(VarType(span), varDouble);
  EXPECT_DOUBLE_EQ(span.AsDouble(), 1);
  EXPECT_EQ(VarType(d - 0.5), varDate);
  // Half a day before 1 March 2024 is noon on 29 February, as 2024 is a leap year.
  EXPECT_EQ(VarToStr(d - 0.5), u"2024/02/29 12:00:00");
  EXPECT_DOUBLE_EQ(VarToDateTime(u"2024/03/01"), EncodeDate(2024, 3, 1));
  EXPECT_TRUE(d < next);
  EXPECT_TRUE(d == VarFromDateTime(EncodeDate(2024, 3, 1)));
}

// Null equals only Null and sorts below 0 and ''. Empty is not read as 0 here: it sorts below -5.
// Against Null, Empty is neither equal, less nor greater, so two false order tests do not prove
// equality. Text against a number compares as numbers (10 is above "9"), but text against text
// compares as text ("10" is below "9"). "a" comes before "B", though its character code is higher.
TEST_F(VariantTest, ComparisonsWithNullAndEmpty) {
  struct Case {
    Variant A, B;
    bool Eq, Lt, Gt;
  } cases[] = {
      {Null(), Null(), true, false, false},
      {Null(), 0, false, true, false},
      {0, Null(), false, false, true},
      {Null(), u"", false, true, false},
      {Unassigned(), Unassigned(), true, false, false},
      {Unassigned(), Null(), false, false, false},
      {Unassigned(), -5, false, true, false},
      {2, 2.0, true, false, false},
      {2, u"2", true, false, false},
      {10, u"9", false, false, true},  // numerically, not as text
      {u"10", u"9", false, true, false},
      {u"a", u"B", false, true, false},
      {true, u"True", true, false, false},
      {Currency{20000}, 2, true, false, false},
  };
  for (const Case& c : cases) {
    std::string what = ToUtf8(VarToStrDef(c.A, u"Null")) + " vs " + ToUtf8(VarToStrDef(c.B, u"Null"));
    EXPECT_EQ(c.A == c.B, c.Eq) << what;
    // Inequality must be the exact opposite of equality, also for Empty and Null, where both order
    // tests are false.
    EXPECT_EQ(c.A != c.B, !c.Eq) << what;
    EXPECT_EQ(c.A < c.B, c.Lt) << what;
    EXPECT_EQ(c.A > c.B, c.Gt) << what;
  }
  // Text that is no number raises against a number; it does not merely compare as false. The cast
  // to void marks the result as deliberately dropped.
  EXPECT_THROW((void)(Variant(u"abc") < 1), EVariantTypeCastError);
}

// Negation and not; Free Pascal's answers where ours differ are noted (oracle/variant_unary.pas).
TEST_F(VariantTest, NegationAndNot) {
  // Not complements the bits of a number, after rounding fractions with ties to even: 2.5 becomes
  // 2 and then -3, and 1.5 also becomes 2 and then -3. A Boolean is inverted logically. Text that
  // reads as a number is treated as one ("4" gives -5), "True" as a Boolean, and other text
  // raises. Negation takes text as a Double, so "True" raises there. Minus INT64_MIN does not fit
  // an Int64 and comes back as a Double.
  struct Case {
    Variant V;
    const char* Neg;
    const char* Not;
  } cases[] = {
      {Unassigned(), "Integer|0", "Integer|-1"},  // fpc: Smallint 0, ShortInt -1
      {Null(), "Null|", "Null|"},
      {7, "Integer|-7", "Integer|-8"},
      {Int64(3000000000), "Int64|-3000000000", "Int64|-3000000001"},
      // fpc wraps to the same negative number.
      {INT64_MIN, "Double|9.22337203685478E18", "Int64|9223372036854775807"},
      {2.5, "Double|-2.5", "Integer|-3"},
      {Currency{15000}, "Currency|-1.5", "Integer|-3"},
      {VarFromDateTime(2.25), "Date|-2.25", "Integer|-3"},
      {true, "Integer|1", "Boolean|False"},  // True counts as -1, as in the binary operators
      {false, "Integer|0", "Boolean|True"},
      {u"4", "Double|-4", "Integer|-5"},
      {u"True", "!EVariantTypeCastError|Could not convert variant of type (UnicodeString) "
                "into type (Double)",
       "Boolean|False"},
      {u"ab", "!EVariantTypeCastError|Could not convert variant of type (UnicodeString) into "
              "type (Double)",
       "!EVariantTypeCastError|Could not convert variant of type (UnicodeString) into type "
       "(Boolean)"},
  };
  for (const Case& c : cases) {
    std::string what = ToUtf8(VarToStrDef(c.V, u"Null"));
    EXPECT_EQ(Outcome([&] { return -c.V; }), c.Neg) << what;
    EXPECT_EQ(Outcome([&] { return VarNot(c.V); }), c.Not) << what;
  }
}

TEST_F(VariantTest, CopiesAreIndependent) {
  Variant a = u"text";
  Variant b = a;
  b = b + u"!";
  EXPECT_EQ(VarToStr(a), u"text");
  EXPECT_EQ(VarToStr(b), u"text!");
  Variant arr = VarArrayOf({1, 2});
  Variant copy = arr;
  // Writing to one array must leave the other alone, whether or not the two shared storage until
  // now.
  VarArrayPut(copy, 9, {0});
  EXPECT_EQ(VarArrayGet(arr, {0}).AsInteger(), 1);
  EXPECT_EQ(VarArrayGet(copy, {0}).AsInteger(), 9);
  // Assigning a value to itself, or an element of an array to the array, keeps it whole.
  a = a;
  EXPECT_EQ(VarToStr(a), u"text");
  // The assignment replaces the array the element came from, so the element has to survive the end
  // of its container.
  arr = VarArrayGet(arr, {1});
  EXPECT_EQ(arr.AsInteger(), 2);
  Variant moved = std::move(b);
  EXPECT_EQ(VarToStr(moved), u"text!");
}

// ---------------------------------------------------------------------------------------------
// Arrays (oracle/variant_arrays.pas gives Free Pascal's answers).

TEST_F(VariantTest, ArrayCreationAndBounds) {
  // Bounds come in low and high pairs, one pair per dimension: 1..3 by -1..0 makes 3 by 2
  // elements. Dimensions are numbered from 1 in the bound queries, and low bounds may be negative.
  Variant a = VarArrayCreate({1, 3, -1, 0}, varInteger);
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(a), 2);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarArrayLowBound(a, 2), -1);
  EXPECT_EQ(VarArrayHighBound(a, 2), 0);
  // New elements start as the blank value of their type: 0, '' or Empty.
  EXPECT_EQ(Describe(VarArrayGet(a, {2, -1})), "Integer|0");
  EXPECT_EQ(Describe(VarArrayGet(VarArrayCreate({0, 0}, varOleStr), {0})), "OleStr|");
  EXPECT_EQ(Describe(VarArrayGet(VarArrayCreate({0, 0}, varVariant), {0})), "Empty|");
  // A high bound one below the low bound is a valid dimension without elements; anything lower,
  // such as 5..2 further down, is refused.
  EXPECT_EQ(VarArrayHighBound(VarArrayCreate({2, 1}, varInteger), 1), 1);  // empty
  EXPECT_EQ(VarArrayDimCount(5), 0);

  // VarArrayOf counts from 0, and each element keeps its own type because the element type is
  // Variant.
  Variant of = VarArrayOf({1, u"x", 2.5});
  EXPECT_EQ(VarType(of), varArray | varVariant);
  EXPECT_EQ(VarArrayLowBound(of, 1), 0);
  EXPECT_EQ(VarArrayHighBound(of, 1), 2);
  EXPECT_EQ(Describe(VarArrayGet(of, {1})), "UnicodeString|x");

  EXPECT_THROW(VarArrayCreate({0}, varInteger), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({5, 2}, varInteger), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varString), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({0, 1 << 30}, varInteger), EVariantArrayCreateError);
  // An empty first dimension does not let a huge later one through.
  EXPECT_THROW(VarArrayCreate({1, 0, INT32_MIN, INT32_MAX}, varInteger), EVariantArrayCreateError);
  // The element count is 0 times 2^30 + 1, which is 0, so a limit on the total alone would let
  // this through. The later dimension has to be refused for its own size.
  EXPECT_THROW(VarArrayCreate({1, 0, 0, 1 << 30}, varInteger), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayLowBound(a, 3), EVariantBadIndexError);
  EXPECT_THROW(VarArrayHighBound(a, 0), EVariantBadIndexError);
  // Asking a plain value for bounds is an invalid argument; asking an array for a dimension it
  // lacks is a bad index.
  EXPECT_THROW(VarArrayLowBound(5, 1), EVariantInvalidArgError);
  EXPECT_THROW(VarToStr(a), EVariantTypeCastError);
  // An array as a whole takes no part in arithmetic or comparison, not even with itself.
  EXPECT_THROW(a + 1, EVariantInvalidOpError);
  EXPECT_THROW((void)(a == a), EVariantInvalidOpError);
}

TEST_F(VariantTest, ElementsInOneToThreeDimensions) {
  Variant one = VarArrayCreate({1, 3}, varVariant);
  Variant two = VarArrayCreate({0, 2, 1, 2}, varDouble);
  Variant three = VarArrayCreate({0, 1, 0, 2, 5, 6}, varInteger);
  for (Integer i = 1; i <= 3; ++i) VarArrayPut(one, i * 10, {i});
  for (Integer i = 0; i <= 2; ++i)
    for (Integer j = 1; j <= 2; ++j) VarArrayPut(two, i + j / 10.0, {i, j});
  // The stored number spells out its indexes, {1, 2, 6} giving 126, so no two elements hold the
  // same value and a mistake in locating one shows as a wrong number.
  for (Integer i = 0; i <= 1; ++i)
    for (Integer j = 0; j <= 2; ++j)
      for (Integer k = 5; k <= 6; ++k) VarArrayPut(three, i * 100 + j * 10 + k, {i, j, k});
  EXPECT_EQ(VarArrayGet(one, {2}).AsInteger(), 20);
  EXPECT_DOUBLE_EQ(VarArrayGet(two, {2, 1}).AsDouble(), 2.1);
  EXPECT_DOUBLE_EQ(VarArrayGet(two, {1, 2}).AsDouble(), 1.2);
  for (Integer i = 0; i <= 1; ++i)
    for (Integer j = 0; j <= 2; ++j)
      for (Integer k = 5; k <= 6; ++k)
        EXPECT_EQ(VarArrayGet(three, {i, j, k}).AsInteger(), i * 100 + j * 10 + k);

  // A typed array converts what is put into it, and a failed put changes nothing.
  VarArrayPut(three, u"12", {0, 0, 5});
  EXPECT_EQ(Describe(VarArrayGet(three, {0, 0, 5})), "Integer|12");
  EXPECT_THROW(VarArrayPut(three, u"abc", {0, 0, 5}), EVariantTypeCastError);
  EXPECT_EQ(VarArrayGet(three, {0, 0, 5}).AsInteger(), 12);
  Variant bytes = VarArrayCreate({0, 0}, varByte);
  EXPECT_THROW(VarArrayPut(bytes, 300, {0}), EVariantOverflowError);

  EXPECT_THROW(VarArrayGet(one, {0}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayGet(one, {4}), EVariantBadIndexError);
  // Each index is held to the bounds of its own dimension. A position worked out from all the
  // indexes together could land on another element instead of outside the data.
  EXPECT_THROW(VarArrayPut(two, 1, {3, 1}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayGet(three, {0, 0, 7}), EVariantBadIndexError);
  // Too few indexes for the array's dimensions is an invalid argument, not a bad index.
  EXPECT_THROW(VarArrayGet(two, {1}), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayGet(Variant(5), {0}), EVariantInvalidArgError);
}

TEST_F(VariantTest, RedimKeepsTheElements) {
  Variant a = VarArrayCreate({1, 3}, varInteger);
  for (Integer i = 1; i <= 3; ++i) VarArrayPut(a, i, {i});
  Variant before = a;
  // The argument is the new high bound, not a count: the low bound stays 1, so the array now holds
  // five elements and the two added ones read 0.
  VarArrayRedim(a, 5);
  EXPECT_EQ(VarArrayHighBound(a, 1), 5);
  for (Integer i = 1; i <= 3; ++i) EXPECT_EQ(VarArrayGet(a, {i}).AsInteger(), i);
  EXPECT_EQ(VarArrayGet(a, {5}).AsInteger(), 0);
  EXPECT_EQ(VarArrayHighBound(before, 1), 3);  // a copy is not resized with it
  VarArrayRedim(a, 2);
  EXPECT_EQ(VarArrayGet(a, {2}).AsInteger(), 2);
  EXPECT_THROW(VarArrayGet(a, {3}), EVariantBadIndexError);
  // High bound 0 under low bound 1 empties the array but keeps it an array; -1 is one step too low
  // and raises.
  VarArrayRedim(a, 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 0);
  EXPECT_THROW(VarArrayRedim(a, -1), EVariantInvalidArgError);

  // Only the last dimension grows; the rows already there keep their places.
  Variant grid = VarArrayCreate({0, 1, 0, 1}, varVariant);
  VarArrayPut(grid, u"a", {0, 0});
  VarArrayPut(grid, u"d", {1, 1});
  // The last dimension goes from 0..1 to 0..3, and the added places read Empty.
  VarArrayRedim(grid, 3);
  EXPECT_EQ(VarToStr(VarArrayGet(grid, {0, 0})), u"a");
  EXPECT_EQ(VarToStr(VarArrayGet(grid, {1, 1})), u"d");
  EXPECT_TRUE(VarIsEmpty(VarArrayGet(grid, {1, 3})));
  Variant scalar = 1;
  EXPECT_THROW(VarArrayRedim(scalar, 3), EVariantInvalidArgError);
}

// The elements are converted one by one, giving 1, 2.5 and, for True, -1. An array does not become
// a single value, nor a single value an array.
TEST_F(VariantTest, ArraysConvertElementWise) {
  Variant a = VarArrayOf({u"1", u"2.5", true});
  Variant d = VarAsType(a, varArray | varDouble);
  EXPECT_EQ(VarType(d), varArray | varDouble);
  EXPECT_DOUBLE_EQ(VarArrayGet(d, {1}).AsDouble(), 2.5);
  EXPECT_DOUBLE_EQ(VarArrayGet(d, {2}).AsDouble(), -1);
  EXPECT_THROW(VarAsType(a, varInteger), EVariantTypeCastError);
  EXPECT_THROW(VarAsType(5, varArray | varInteger), EVariantTypeCastError);
}

// ---------------------------------------------------------------------------------------------
// Object handles

TEST_F(VariantTest, ObjectHandlesFitInAnIntegerAndDetectStaleUse) {
  TPersistent first, second;
  Variant h1 = VarFromObject(&first), h2 = VarFromObject(&second);
  EXPECT_EQ(VarType(h1), varInteger);
  EXPECT_NE(h1.AsInteger(), 0);
  EXPECT_NE(h1.AsInteger(), h2.AsInteger());
  // An object has one handle at a time; asking again returns the same number.
  EXPECT_EQ(VarFromObject(&first).AsInteger(), h1.AsInteger());
  EXPECT_EQ(VarToObject(h1), &first);
  EXPECT_EQ(VarToObject(h2, TPersistent::StaticClass()), &second);
  // The handle is known by its number, so it still works after conversion to another integer type.
  EXPECT_EQ(VarToObject(VarAsType(h1, varInt64)), &first);

  // Zero stands for no object in both directions, and Null also reads as no object.
  EXPECT_EQ(VarFromObject(nullptr).AsInteger(), 0);
  EXPECT_EQ(VarToObject(0), nullptr);
  EXPECT_EQ(VarToObject(Null()), nullptr);

  TObject plain;
  Variant h3 = VarFromObject(&plain);
  // The handle is valid but its object is not a TPersistent, which raises EInvalidCast. A number
  // that was not handed out, or text that is no number, raises EInvalidPointer.
  EXPECT_THROW(VarToObject(h3, TPersistent::StaticClass()), EInvalidCast);
  EXPECT_THROW(VarToObject(Variant(h3.AsInteger() + 1000000)), EInvalidPointer);
  EXPECT_THROW(VarToObject(-1), EInvalidPointer);
  EXPECT_THROW(VarToObject(u"abc"), EInvalidPointer);

  // The object is still alive; releasing the handle alone is enough to make it stale.
  ReleaseObjectHandle(&first);
  EXPECT_THROW(VarToObject(h1), EInvalidPointer);
  // Registered again, the object gets a new handle; the old one stays dead.
  Variant again = VarFromObject(&first);
  EXPECT_NE(again.AsInteger(), h1.AsInteger());
  EXPECT_THROW(VarToObject(h1), EInvalidPointer);
  ReleaseObjectHandle(&first);
  ReleaseObjectHandle(&second);
  ReleaseObjectHandle(&plain);
  ReleaseObjectHandle(&plain);  // twice is harmless
}

// Handles are read without a lock: many of them (more than one block of the table), read from
// several threads at once, still lead to their objects, and those of freed objects still raise.
TEST_F(VariantTest, HandlesOfFreedObjectsStayDeadForEveryReader) {
  constexpr int kCount = 40000;
  std::vector<TPersistent*> objects;
  std::vector<Variant> handles;
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(new TPersistent);
    handles.push_back(VarFromObject(objects.back()));
  }
  // Frees the objects at even places and sets their entries to null, which is what the readers
  // later check against. All changes to both vectors end before the first thread starts, so the
  // threads can read them without a lock.
  for (int i = 0; i < kCount; i += 2) {
    delete objects[size_t(i)];  // the destructor forgets the handle
    objects[size_t(i)] = nullptr;
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      // Starts 0, 1 and 2 with a step of 3 cover all the handles between them, and the fourth
      // reader follows the first one's path from 3 on, so the same handles are read by two
      // threads. The odd step makes each reader meet live and freed objects in turn.
      for (int i = t; i < kCount; i += 3) {
        try {
          TObject* o = VarToObject(handles[size_t(i)], TPersistent::StaticClass());
          if (o != objects[size_t(i)]) ++wrong;
        } catch (const EInvalidPointer&) {
          // Raising is right only for a freed object, whose entry is null.
          if (objects[size_t(i)]) ++wrong;
        }
      }
    });
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_THROW(VarToObject(handles[0]), EInvalidPointer);
  EXPECT_EQ(VarToObject(handles[1]), objects[1]);
  // A new object never takes a dead handle, even at the same address.
  auto* again = new TPersistent;
  Variant fresh = VarFromObject(again);
  for (const Variant& h : handles) EXPECT_NE(fresh.AsInteger(), h.AsInteger());
  delete again;
  EXPECT_THROW(VarToObject(fresh), EInvalidPointer);
  // The entries freed earlier are null, and deleting null does nothing, so the whole list can be
  // walked.
  for (TPersistent* o : objects) delete o;
  EXPECT_THROW(VarToObject(handles[1]), EInvalidPointer);
}

}  // namespace
