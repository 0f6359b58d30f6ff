/*
 * Pins down the text, number, checksum, rectangle and temporary file helpers through tables of
 * inputs and exact results. List results are turned into string vectors so that one comparison
 * covers both content and order. Tests that change the process-wide format settings hold a guard
 * which puts them back. Failing input is expected to raise an exception rather than to yield a
 * default value.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/ReportUtils.h"
#include "tests/report/model/ModelFixtures.h"

using namespace ModelFixtures;

namespace {

// Parses into a fresh list and returns its lines. Last is the highest page allowed; zero or less
// means that no last page is known.
std::vector<String> Pages(const String& Text, Integer Last) {
  TStringList l;
  ParsePageRange(Text, &l, Last);
  return Lines(l);
}

std::vector<String> Seq(Integer From, Integer To) {
  std::vector<String> r;
  // The loop has no end condition of its own, because p must be stored before it is compared with
  // To. Seq(9, 6) gives 9, 8, 7, 6, and equal bounds give one entry.
  for (Integer p = From;; p += From <= To ? 1 : -1) {
    r.push_back(IntToStr(p));
    if (p == To) break;
  }
  return r;
}

// A is taken by value, so the caller's list is not changed when B is appended to the copy.
std::vector<String> Cat(std::vector<String> A, const std::vector<String>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Restores the process-wide format settings after a test changed them.
struct SettingsGuard {
  // The copy is taken when the guard is created, so a test must declare it before it touches
  // FormatSettings. The destructor then also runs when an assertion or exception leaves the test
  // early.
  TFormatSettings Saved = FormatSettings;
  ~SettingsGuard() { FormatSettings = Saved; }
};

}  // namespace

TEST(ReportUtils, FindBracketExpression) {
  // Positions count from 1, and End is the last character of the closing delimiter: in <%x%> the
  // closing pair sits at 4 and 5, so End is 5. Nested pairs are balanced, and a bracket inside
  // single or double quotes does not count.
  const struct {
    String Text, Open, Close;
    Integer Start;
    String Expr;
    Integer NewStart, End;
  } cases[] = {
      {u"a [b [c] d] e", u"[", u"]", 3, u"b [c] d", 3, 11},
      {u"[x]", u"[", u"]", 1, u"x", 1, 3},
      {u"[a ']' b]", u"[", u"]", 1, u"a ']' b", 1, 9},
      {u"[a \"]\" b] c", u"[", u"]", 1, u"a \"]\" b", 1, 9},
      {u"[a \"'\" ] b", u"[", u"]", 1, u"a \"'\" ", 1, 8},
      {u"<%x%> y", u"<%", u"%>", 1, u"x", 1, 5},
      {u"[[a]][b]", u"[", u"]", 1, u"[a]", 1, 5},
      // No opening delimiter at the start: nothing found.
      {u"a [b]", u"[", u"]", 1, u"", 1, 1},
      {u"a ]b[", u"[", u"]", 3, u"", 3, 3},
      // Unclosed: to the end of the text, the last character left out.
      {u"[abc", u"[", u"]", 1, u"ab", 1, 4},
      {u"", u"[", u"]", 1, u"", 1, 1},
      {u"ab", u"[", u"]", 5, u"", 5, 5},
      {u"[سلام [دنیا]]", u"[", u"]", 1, u"سلام [دنیا]", 1, 13},
  };
  for (const auto& c : cases) {
    // Start goes in and comes out through the same variable, and end begins at -1 so that a call
    // that leaves it unset is noticed.
    Integer start = c.Start, end = -1;
    EXPECT_EQ(FindBracketExpression(c.Text, c.Open, c.Close, start, end), c.Expr) << ToUtf8(c.Text);
    EXPECT_EQ(start, c.NewStart) << ToUtf8(c.Text);
    EXPECT_EQ(end, c.End) << ToUtf8(c.Text);
  }
}

TEST(ReportUtils, ParsePageRange) {
  EXPECT_EQ(Pages(u"1,3,5-12", 20), Cat({u"1", u"3"}, Seq(5, 12)));
  EXPECT_EQ(Pages(u" 1 , 3 ", 20), (std::vector<String>{u"1", u"3"}));
  // An open range runs up to the last page.
  EXPECT_EQ(Pages(u"7-", 9), Seq(7, 9));
  EXPECT_EQ(Pages(u"", 9), std::vector<String>{});
  EXPECT_EQ(Pages(u"   ", 9), std::vector<String>{});
  // Descending ranges run down as written.
  EXPECT_EQ(Pages(u"12-6", 20), Seq(12, 6));
  EXPECT_EQ(Pages(u"3,12-6,1", 20), Cat(Cat({u"3"}, Seq(12, 6)), {u"1"}));
  // Ranges stop at the last page.
  EXPECT_EQ(Pages(u"5-12", 9), Seq(5, 9));
  // Cutting applies to whichever end is too high: 12-6 with 9 pages starts at 9 and still runs
  // down to 6.
  EXPECT_EQ(Pages(u"12-6", 9), Seq(9, 6));
  EXPECT_EQ(Pages(u"10-12", 9), std::vector<String>{});
  EXPECT_EQ(Pages(u"10-", 9), std::vector<String>{});
  // The huge end is cut to page 3, so this text is accepted here although it is refused when no
  // last page is given.
  EXPECT_EQ(Pages(u"1-2000000000", 3), Seq(1, 3));
  EXPECT_EQ(Pages(u"007", 9), std::vector<String>{u"7"});
  EXPECT_EQ(Pages(u"5-7", 0), Seq(5, 7));
  // Single pages follow the same rule as ranges.
  EXPECT_EQ(Pages(u"2,15,9,10", 9), (std::vector<String>{u"2", u"9"}));
  EXPECT_EQ(Pages(u"15", 9), std::vector<String>{});
  EXPECT_EQ(Pages(u"15", 0), std::vector<String>{u"15"});
  // Without a last page a list of exactly 100000 entries is still accepted; the next test shows
  // that one more is not.
  EXPECT_EQ(Pages(u"1-100000", 0).size(), 100000u);
  // There is no page 0: pages start at 1.
  EXPECT_EQ(Pages(u"0", 9), std::vector<String>{});
  EXPECT_EQ(Pages(u"0", 0), std::vector<String>{});
  EXPECT_EQ(Pages(u"0-2", 9), Seq(1, 2));
  // Page 0 is cut from the low end of a descending range as well, and 00 adds nothing.
  EXPECT_EQ(Pages(u"2-0,00", 9), Seq(2, 1));
}

TEST(ReportUtils, ParsePageRangeWithoutALastPageRefusesAbsurdLists) {
  // The limit applies to the whole list, not to each range: 1-60000 twice makes 120000 entries,
  // and 1-100000,7 makes 100001.
  for (const Char* huge : {u"1-2000000000", u"2000000000-1", u"1-60000,1-60000", u"1-100000,7"}) {
    TStringList l;
    EXPECT_THROW(ParsePageRange(huge, &l, 0), EConvertError) << ToUtf8(String(huge));
    EXPECT_THROW(ParsePageRange(huge, &l, -1), EConvertError) << ToUtf8(String(huge));
  }
}

TEST(ReportUtils, ParsePageRangeRejectsWhatIsNoNumber) {
  // Only plain digits pass, so a sign, a $ prefix, a decimal point, an empty part between commas
  // and Persian digits are all refused. 99999999999 is too large for a 32 bit integer.
  for (const Char* bad : {u"a", u"1,,3", u"-5", u"1-b", u"1.5", u"$10", u"+3", u"99999999999",
                            u"۱,۲"}) {
    TStringList l;
    l.Add(u"stale");
    EXPECT_THROW(ParsePageRange(bad, &l, 9), EConvertError) << ToUtf8(String(bad));
  }
}

TEST(ReportUtils, TextToFloatTakesEitherSeparator) {
  SettingsGuard guard;
  for (Char sep : {u'.', u','}) {
    FormatSettings.DecimalSeparator = sep;
    // The thousand separator is set to the other character, so 1,5 would not read as one and a
    // half if the parser just followed the settings.
    FormatSettings.ThousandSeparator = sep == u'.' ? u',' : u'.';
    for (const Char* text : {u"1,5", u"1.5", u" 1 , 5 ", u" 1.5"})
      EXPECT_EQ(TextToFloat(text), 1.5L) << ToUtf8(String(text));
    EXPECT_EQ(TextToFloat(u"-2"), -2.0L);
    EXPECT_EQ(TextToFloat(u"1E3"), 1000.0L);
    EXPECT_THROW(TextToFloat(u"abc"), EConvertError);
    EXPECT_THROW(TextToFloat(u""), EConvertError);
    // Either character may be the decimal separator, but a text holding both is refused instead of
    // being read as a grouped number.
    EXPECT_THROW(TextToFloat(u"1.234,5"), EConvertError);
  }
}

TEST(ReportUtils, NumberTexts) {
  SettingsGuard guard;
  // Whole numbers are shown without decimals and others with two.
  EXPECT_EQ(FloatToDisplayText(3), u"3");
  EXPECT_EQ(FloatToDisplayText(2.5L), u"2.50");
  EXPECT_EQ(FloatToDisplayText(-1200), u"-1200");
  // The number of decimals and the separator come from the arguments, and the value is rounded:
  // 1234.567 with two decimals ends in 57.
  EXPECT_EQ(FloatToFixedText(2, u'/', 1234.567L), u"1234/57");
  EXPECT_EQ(FloatToFixedText(0, u'.', 2.4L), u"2");
  EXPECT_EQ(FloatToFixedText(3, u',', -0.5L), u"-0,500");
  // FloatToDisplayText follows this setting, unlike FloatToFixedText, which is told its separator.
  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(FloatToDisplayText(2.5L), u"2,50");
}

TEST(ReportUtils, TextHelpers) {
  TStringList l;
  SplitTextAtChar(u"a,,b", &l, u',');
  EXPECT_EQ(Lines(l), (std::vector<String>{u"a", u"", u"b"}));
  // A separator at the end adds no empty part, while empty parts at the start or in the middle are
  // kept. Each call also replaces what the list held before.
  SplitTextAtChar(u"a,", &l, u',');
  EXPECT_EQ(Lines(l), std::vector<String>{u"a"});
  SplitTextAtChar(u",a", &l, u',');
  EXPECT_EQ(Lines(l), (std::vector<String>{u"", u"a"}));
  SplitTextAtChar(u"", &l, u',');
  EXPECT_EQ(Lines(l), std::vector<String>{});

  EXPECT_EQ(ReplaceEveryChar(u"a-b-c", u'-', u'+'), u"a+b+c");
  EXPECT_EQ(SlashToBackslash(u"a/b/c"), u"a\\b\\c");
}

TEST(ReportUtils, HexTextsAndChecksums) {
  // The length is given because the first byte is zero, which would otherwise end the literal at
  // once.
  auto s = StreamOf(std::string("\x00\x1F\xAB\xFF", 4));
  EXPECT_EQ(StreamToHexString(s.get()), u"001FABFF");
  TMemoryStream back;
  HexStringToStream(u"001fABff", &back);
  EXPECT_EQ(BytesOf(back), std::string("\x00\x1F\xAB\xFF", 4));
  EXPECT_THROW(HexStringToStream(u"0G", &back), EConvertError);

  auto abc = StreamOf("abc");
  // Moved off the start on purpose: the checksum must still cover all three bytes and leave the
  // position at 2.
  abc->SetPosition(2);
  EXPECT_EQ(CRC32OfStream(abc.get()), 0x352441C2u);
  EXPECT_EQ(abc->Position(), 2);
  auto none = StreamOf("");
  EXPECT_EQ(CRC32OfStream(none.get()), 0u);
}

TEST(ReportUtils, RectAreas) {
  // The arguments are left, top, right and bottom. In the third case -5 to 0 only touches the left
  // edge, so X fails, while 3 to 4 lies within the height, so Y holds.
  TfrxRectArea a(0, 0, 10, 10);
  const struct { TfrxRectArea B; bool X, Y; } cases[] = {
      {{10, 10, 20, 20}, false, false},        // touching edges
      {{9.999L, 9.999L, 20, 20}, true, true},  // overlapping by 0.001
      {{-5, 3, 0, 4}, false, true},
      {{2, 20, 3, 30}, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(a.InterceptsX(c.B), c.X);
    EXPECT_EQ(a.InterceptsY(c.B), c.Y);
    EXPECT_EQ(a.InterceptX(c.B) != nullptr, c.X);
    EXPECT_EQ(a.InterceptY(c.B) != nullptr, c.Y);
  }
  // The result is the shared span on one axis: 0 to 10 and 4 to 30 share 4 to 10. The other axis
  // is left at zero, and no overlap gives a null pointer.
  auto x = a.InterceptX(TfrxRectArea(4, 50, 30, 60));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->X, 4);
  EXPECT_EQ(x->X1, 10);
  EXPECT_EQ(x->Y, 0);
  EXPECT_EQ(x->Y1, 0);
  auto y = a.InterceptY(TfrxRectArea(50, -3, 60, 5));
  ASSERT_TRUE(y);
  EXPECT_EQ(y->Y, 0);
  EXPECT_EQ(y->Y1, 5);
}

TEST(ReportUtils, TemporaryFiles) {
  TestSupport::TempDir dir;
  const String folder = FromUtf8(dir.path().string());
  // A folder may be given with or without its trailing delimiter and must lead to the same path.
  for (const String& given : {folder, IncludeTrailingPathDelimiter(folder)}) {
    String name = TempFileNameIn(given);
    // The helper creates the file as well as naming it, so the test has to delete it afterwards.
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(ExtractFilePath(name), IncludeTrailingPathDelimiter(folder));
    EXPECT_TRUE(StartsStr(u"fr", ExtractFileName(name)));
    DeleteFile(name);
  }
  String inTemp = NewTempFileName();
  EXPECT_TRUE(FileExists(inTemp));
  EXPECT_EQ(ExtractFilePath(inTemp), SystemTempFolder());
  DeleteFile(inTemp);
  String fromEmpty = TempFileNameIn(u"");
  EXPECT_EQ(ExtractFilePath(fromEmpty), SystemTempFolder());
  DeleteFile(fromEmpty);
  // A folder that does not exist is an error, not an empty name.
  EXPECT_THROW(TempFileNameIn(folder + u"/missing/deeper"), EInOutError);
  EXPECT_EQ(SystemTempFolder().back(), u'/');
  EXPECT_EQ(ProgramFolder(), ExtractFilePath(ExeFileName()));
  EXPECT_EQ(ProgramFolder().back(), u'/');
}
