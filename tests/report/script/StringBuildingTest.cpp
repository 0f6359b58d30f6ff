// Building a text by joins onto the assigned variable (x := x + a + b, Basic's x = x & a & b)
// appends in place; the value must be what the expression gives when it is worked out whole.
// Each source is run twice: as written, and with the chain's head read through Head(x), a host
// function that returns its argument, which keeps the statement off the in-place path. Both
// runs must print the same, and that must be the expected text.
#include <gtest/gtest.h>

#include <regex>

#include "platform/rtl/Strings.h"
#include "report/script/HostClasses.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

struct TJoinCase {
  const char16_t* Dialect;
  const char* Name;
  const char* Source;  // Head(x) marks the head of the chain
  const char* Expected;
};

const TJoinCase kJoinCases[] = {
    // Pascal-like.
    {u"ZoraduZivede", "loop",
     "var s: String; i: Integer; begin s := '';\n"
     "for i := 1 to 5 do s := Head(s) + IntToStr(i) + ','; Print(s); end.",
     "1,2,3,4,5,\n"},
    {u"ZoraduZivede", "the target read again later in the chain",
     "var s: String; begin s := 'ab'; s := Head(s) + '-' + s + '|' + s; Print(s);\n"
     "s := Head(s) + s; Print(s); end.",
     "ab-ab|ab\nab-ab|abab-ab|ab\n"},
    {u"ZoraduZivede", "a function that changes the target",
     "var s: String;\n"
     "function F: String; begin s := 'changed'; Result := 'f'; end;\n"
     "begin s := 'old'; s := Head(s) + F + '!'; Print(s); s := Head(s) + F; Print(s); end.",
     "oldf!\noldf!f\n"},
    {u"ZoraduZivede", "functions called in a loop",
     "var s: String; i: Integer;\n"
     "function Tag(i: Integer): String; begin Result := '<' + IntToStr(i) + '>'; end;\n"
     "begin s := ''; for i := 1 to 3 do s := Head(s) + Tag(i) + ';'; Print(s); end.",
     "<1>;<2>;<3>;\n"},
    {u"ZoraduZivede", "Result and locals of a recursive function",
     "function R(n: Integer): String; var t: String; begin t := 'a';\n"
     "  if n > 0 then t := Head(t) + R(n - 1) + 'b'; Result := Head(Result) + t + '.'; end;\n"
     "begin Print(R(2)); end.",
     "aaa.b.b.\n"},
    {u"ZoraduZivede", "a variant that holds a number, and joins that add or give Null",
     "var v: Variant; begin v := 5; v := Head(v) + 1 + 2; Print(v);\n"
     "v := '1'; v := Head(v) + '2' + 3; Print(v); v := 'x'; v := Head(v) + 'y' + Null;\n"
     "Print('[' + VarToStr(v) + ']'); end.",
     "8\n15\n[]\n"},
    {u"ZoraduZivede", "a join that fails leaves the target",
     "var v: Variant; begin v := 'x';\n"
     "try v := Head(v) + 'y' + 1; except Print('failed'); end; Print(v); end.",
     "failed\nx\n"},
    // C-like.
    {u"R++Ivuzor", "loop and the target read again",
     "string s; int i; { s = \"\"; for (i = 1; i <= 3; i++) s = Head(s) + IntToStr(i) + \",\";\n"
     "s = Head(s) + \"|\" + s; Print(s); }",
     "1,2,3,|1,2,3,\n"},
    // Basic: & joins the text of any value, + adds numbers.
    {u"RuzuzUvorov", "loop with numbers",
     "Dim s, i\ns = \"\"\nFor i = 1 To 3\n  s = Head(s) & i & \",\"\nNext\nPrint(s)\n",
     "1,2,3,\n"},
    {u"RuzuzUvorov", "mixed joins, booleans, fractions and Null",
     "Dim s\ns = \"a\"\ns = Head(s) + \"b\" & 2.5 & True & Null & \"c\"\nPrint(s)\n"
     "s = Head(s) & s\nPrint(s)\n",
     "ab2.5Truec\nab2.5Truecab2.5Truec\n"},
    {u"RuzuzUvorov", "a number target",
     "Dim n\nn = 4\nn = Head(n) & 2 & 1\nPrint(n)\nn = 4\nn = Head(n) + 2 + 1\nPrint(n)\n",
     "421\n7\n"},
    // JavaScript.
    {u"JScript", "loop and the target read again",
     "var s = \"\", i; for (i = 1; i <= 3; i++) s = Head(s) + IntToStr(i) + \";\";\n"
     "s = Head(s) + \"-\" + s; Print(s);",
     "1;2;3;-1;2;3;\n"},
};

// Runs the source and returns what it printed, then the error that stopped it, if any.
String RunCase(const TJoinCase& C, bool InPlace) {
  TScriptTestHost H(C.Dialect);
  H.Register([](TfsScript* S) {
    S->AddMethod(u"function Head(v: Variant): Variant",
                 TfsCallMethodNewEvent([](TObject*, TClass, const String&,
                                          TfsMethodHelper* Caller) -> Variant {
                   return Caller->GetVParam(0);
                 }));
  });
  std::string Source = C.Source;
  if (InPlace) Source = std::regex_replace(Source, std::regex(R"(Head\((\w+)\))"), "$1");
  if (!H.Compile(FromUtf8(Source))) return u"compile error: " + H.Script()->ErrorMsg;
  try {
    H.Script()->Execute();
  } catch (const Exception& E) {
    return H.Output() + u"error: " + E.Message();
  }
  return H.Output();
}

TEST(ScriptStringBuilding, JoinsOntoTheTargetGiveTheWholeExpressionsValue) {
  for (const TJoinCase& C : kJoinCases) {
    SCOPED_TRACE(ToUtf8(C.Dialect) + ": " + C.Name);
    const String Whole = RunCase(C, false);
    EXPECT_EQ(ToUtf8(Whole), C.Expected);
    EXPECT_EQ(ToUtf8(RunCase(C, true)), ToUtf8(Whole));
  }
}

}  // namespace
