// The system functions every script gets, area by area, in the four dialects: each call is
// evaluated as an expression of the dialect (texts in its quotes) and its value read as text.
// The procedures that write var parameters run as statements of each dialect.
#include <gtest/gtest.h>

#include "platform/rtl/Strings.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

// Both the test loop and InDialectQuotes depend on these exact spellings, so a renamed dialect
// must change in both places or it gets the wrong quotes.
constexpr const char16_t* SysFunctionDialects[] = {u"ZoraduZivede", u"R++Ivuzor", u"RuzuzUvorov",
                                                   u"JScript"};

// One table row; Value is the expected result after VarToStr, so a Boolean is written "True" or
// "False" and a whole float without decimals, as in "4" for Sqrt(16).
struct TSysCall {
  // The call, texts between single quotes and "==" for equality; each dialect gets its own
  // quotes and equality.
  const char16_t* Expression;
  const char* Value;
};

// Works on its own copy of the expression, quotes first, then equality. For RuzuzUvorov,
// StrToTime('06:00:00') == 0.25 becomes StrToTime("06:00:00") = 0.25; ZoraduZivede keeps the
// single quotes, and the other two dialects keep "==".
String InDialectQuotes(const String& Dialect, const char16_t* Expression) {
  String Text = Expression;
  // The swap touches every apostrophe, even one meant as part of a text, so table entries can use
  // it only as a delimiter.
  if (Dialect != u"ZoraduZivede")
    for (Char& c : Text)
      if (c == u'\'') c = u'"';
  // Erasing one character leaves a single "=" at the same index, where the search resumes; "<="
  // and ">=" would pass unchanged.
  if (Dialect == u"ZoraduZivede" || Dialect == u"RuzuzUvorov")
    for (size_t at = Text.find(u"=="); at != String::npos; at = Text.find(u"==", at)) Text.erase(at, 1);
  return Text;
}

// Runs the whole table once per dialect on one host, so the calls of a table share that host's
// script and should not depend on each other.
void ExpectSystemFunctionValues(std::initializer_list<TSysCall> Calls) {
  for (const char16_t* Dialect : SysFunctionDialects) {
    TScriptTestHost H(Dialect);
    for (const TSysCall& C : Calls) {
      SCOPED_TRACE(ToUtf8(Dialect) + ": " + ToUtf8(C.Expression));
      const Variant V = H.Script()->Evaluate(InDialectQuotes(Dialect, C.Expression));
      // The flag has to be read after each Evaluate. When it is set, the returned value is
      // reported as the failure text and the comparison is skipped, while the remaining calls
      // still run.
      if (H.Script()->EvaluteRiseError()) {
        ADD_FAILURE() << ToUtf8(VarToStr(V));
        continue;
      }
      EXPECT_EQ(ToUtf8(VarToStr(V)), C.Value);
    }
  }
}

// A time is a fraction of a day, so 06:00:00 equals 0.25 and a date plus a time is a plain sum.
// StrToBool takes words in either case as well as numbers, and 9000000000 lies beyond 32 bits.
TEST(SystemFunctions, ConversionsToAndFromText) {
  ExpectSystemFunctionValues({
      {u"FloatToStr(1.5)", "1.5"},
      {u"FloatToStr(-0.25)", "-0.25"},
      {u"DateToStr(EncodeDate(2024, 3, 15))", "2024/03/15"},
      {u"TimeToStr(EncodeTime(13, 5, 9, 0))", "13:05:09"},
      {u"DateTimeToStr(EncodeDate(2024, 3, 15) + EncodeTime(13, 5, 9, 0))", "2024/03/15 13:05:09"},
      {u"StrToFloat('2.25') * 2", "4.5"},
      {u"StrToDate('2024/03/15') == EncodeDate(2024, 3, 15)", "True"},
      {u"VarType(StrToDate('2024/03/15')) == varDate", "True"},
      {u"StrToTime('06:00:00') == 0.25", "True"},
      {u"StrToDateTime('2024/03/15 06:00:00') == EncodeDate(2024, 3, 15) + 0.25", "True"},
      {u"StrToBool('true')", "True"},
      {u"StrToBool('FALSE')", "False"},
      {u"StrToBool('0')", "False"},
      {u"StrToBool('2')", "True"},
      {u"StrToInt64('9000000000') + 1", "9000000001"},
  });
}

// In FormatDateTime the minutes are nn, since mm stands for the month. The dash in 123-456 comes
// from the mask, as the input holds digits only.
TEST(SystemFunctions, Formatting) {
  ExpectSystemFunctionValues({
      {u"FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
      {u"FormatFloat('0.###', 2.5)", "2.5"},
      {u"FormatDateTime('yyyy-mm-dd hh:nn', EncodeDate(2024, 3, 15) + EncodeTime(13, 5, 0, 0))",
       "2024-03-15 13:05"},
      {u"FormatMaskText('000-000;0;_', '123456')", "123-456"},
  });
}

// Adding 9 and 51 seconds must carry into the minute, giving 13:06:00. 1900 divides by 100 but not
// by 400, so it is no leap year, while 2000 is.
TEST(SystemFunctions, DatesAndTimes) {
  ExpectSystemFunctionValues({
      {u"EncodeTime(6, 0, 0, 0) == 0.25", "True"},
      {u"TimeToStr(EncodeTime(13, 5, 9, 0) + EncodeTime(0, 0, 51, 0))", "13:06:00"},
      {u"VarType(EncodeTime(6, 0, 0, 0)) == varDate", "True"},
      {u"IsLeapYear(2000)", "True"},
      {u"IsLeapYear(1900)", "False"},
      {u"IsLeapYear(2024)", "True"},
      {u"IsLeapYear(2023)", "False"},
  });
}

// Trim leaves the inner space, hence length 3. CompareText is checked by sign, except for equality
// regardless of case, which must be 0.
TEST(SystemFunctions, Texts) {
  ExpectSystemFunctionValues({
      {u"Lowercase('ABC Def')", "abc def"},
      {u"Trim('  a b  ')", "a b"},
      {u"Length(Trim('  a b  '))", "3"},
      {u"CompareText('abc', 'ABC')", "0"},
      {u"CompareText('a', 'b') < 0", "True"},
      {u"CompareText('b', 'A') > 0", "True"},
  });
}

// Frac keeps the sign of its argument. Results that floating point may round are compared within a
// tolerance, the others by their exact text.
TEST(SystemFunctions, Mathematics) {
  ExpectSystemFunctionValues({
      {u"Frac(-1.75)", "-0.75"},
      {u"Frac(2.5)", "0.5"},
      {u"Sqrt(16)", "4"},
      {u"Abs(-2)", "2"},
      {u"Abs(-2.5)", "2.5"},
      {u"Sin(0)", "0"},
      {u"Cos(0)", "1"},
      {u"Abs(ArcTan(1) * 4 - Pi) < 0.000000001", "True"},
      {u"Abs(Tan(Pi / 4) - 1) < 0.000000001", "True"},
      {u"Exp(0)", "1"},
      {u"Abs(Ln(Exp(2)) - 2) < 0.000000001", "True"},
      {u"Ln(1)", "0"},
  });
}

// An empty text is not a valid number, and February 29 is valid only in a leap year.
// ExtractFilePath keeps the trailing slash and gives an empty text when there is no folder.
TEST(SystemFunctions, Checks) {
  ExpectSystemFunctionValues({
      {u"ValidFloat('1.5')", "True"},
      {u"ValidFloat('1.5x')", "False"},
      {u"ValidFloat('')", "False"},
      {u"ValidDate('2024/02/29')", "True"},
      {u"ValidDate('2023/02/29')", "False"},
      {u"ExtractFilePath('/tmp/a/b.txt')", "/tmp/a/"},
      {u"ExtractFilePath('b.txt')", ""},
  });
}

// A date value given to ValidDate (through a Variant) is read as its text first.
TEST(SystemFunctions, ValidDateOfADateValue) {
  // The value must pass through a variable, so these are whole programs for Run and not
  // expressions for Evaluate.
  const struct {
    const char16_t* Dialect;
    const char16_t* Source;
  } Programs[] = {
      {u"ZoraduZivede",
       u"var d: Variant; begin d := EncodeDate(2024, 3, 15); Print(ValidDate(d)); end."},
      {u"R++Ivuzor", u"Variant d; { d = EncodeDate(2024, 3, 15); Print(ValidDate(d)); }"},
      {u"RuzuzUvorov", u"Dim d\nd = EncodeDate(2024, 3, 15)\nPrint(ValidDate(d))\n"},
      {u"JScript", u"var d = EncodeDate(2024, 3, 15); Print(ValidDate(d));"},
  };
  for (const auto& P : Programs) {
    SCOPED_TRACE(ToUtf8(P.Dialect));
    TScriptTestHost H(P.Dialect);
    // A failed run ends the test here, so the dialects after it are not tried.
    ASSERT_TRUE(H.Run(P.Source)) << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
    EXPECT_EQ(ToUtf8(H.Output()), "True\n");
  }
}

// The procedures that hand their results back through var parameters.
TEST(SystemFunctions, VarParameterProcedures) {
  // The same steps in each dialect's syntax; RuzuzUvorov and JScript declare their variables
  // without types, so the var parameters must also accept those.
  struct TProgram {
    const char16_t* Dialect;
    const char16_t* Source;
  } Programs[] = {
      {u"ZoraduZivede",
       u"var h, m, s, ms: Word; t: String;\n"
       u"begin\n"
       u"  DecodeTime(EncodeTime(13, 5, 9, 250), h, m, s, ms);\n"
       u"  Print(h); Print(m); Print(s); Print(ms);\n"
       u"  t := 'abcdef'; DeleteStr(t, 2, 3); Print(t);\n"
       u"end."},
      {u"R++Ivuzor",
       u"int h, m, s, ms; string t;\n"
       u"{\n"
       u"  DecodeTime(EncodeTime(13, 5, 9, 250), h, m, s, ms);\n"
       u"  Print(h); Print(m); Print(s); Print(ms);\n"
       u"  t = \"abcdef\"; DeleteStr(t, 2, 3); Print(t);\n"
       u"}"},
      {u"RuzuzUvorov",
       u"Dim h, m, s, ms, t\n"
       u"DecodeTime(EncodeTime(13, 5, 9, 250), h, m, s, ms)\n"
       u"Print(h) : Print(m) : Print(s) : Print(ms)\n"
       u"t = \"abcdef\" : DeleteStr(t, 2, 3) : Print(t)\n"},
      {u"JScript",
       u"var h, m, s, ms, t;\n"
       u"DecodeTime(EncodeTime(13, 5, 9, 250), h, m, s, ms);\n"
       u"Print(h); Print(m); Print(s); Print(ms);\n"
       u"t = \"abcdef\"; DeleteStr(t, 2, 3); Print(t);\n"},
  };
  for (const TProgram& P : Programs) {
    SCOPED_TRACE(ToUtf8(P.Dialect));
    TScriptTestHost H(P.Dialect);
    ASSERT_TRUE(H.Run(P.Source)) << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
    // Print ends each value with a newline. DeleteStr counts from 1: removing 3 characters of
    // "abcdef" from position 2 takes "bcd" and leaves "aef".
    EXPECT_EQ(ToUtf8(H.Output()), "13\n5\n9\n250\naef\n");
  }
}

}  // namespace
