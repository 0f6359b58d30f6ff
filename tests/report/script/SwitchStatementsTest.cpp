// Case statements in every dialect: the first branch whose selector matches runs and the
// statement ends there, with or without break (the C-like switch never falls through into
// later branches or the default); the else part or default runs only when nothing matched.
// A break inside a C-like switch leaves the switch only, also inside a loop; in the Pascal and
// Basic case statements it belongs to the loop around them.
#include <gtest/gtest.h>

#include "platform/rtl/Strings.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

struct TSwitchCase {
  const char* Name;
  const char16_t* Dialect;
  const char16_t* Source;
  const char* Output;
};

constexpr const char16_t* InCpp = u"R++Ivuzor";
constexpr const char16_t* InJs = u"JScript";
constexpr const char16_t* InPascal = u"ZoraduZivede";
constexpr const char16_t* InBasic = u"RuzuzUvorov";

const TSwitchCase SwitchCases[] = {
    // Without break only the matching branch runs.
    {"cpp no break", InCpp,
     u"{ switch (2) { case 1: Print(\"a\"); case 2: Print(\"b\"); case 3: Print(\"c\");"
     u" default: Print(\"d\"); } Print(\"end\"); }",
     "b\nend\n"},
    {"js no break", InJs,
     u"switch (2) { case 1: Print(\"a\"); case 2: Print(\"b\"); case 3: Print(\"c\");"
     u" default: Print(\"d\"); } Print(\"end\");",
     "b\nend\n"},
    // With break: the same, and what follows the break in its branch does not run.
    {"cpp break", InCpp,
     u"{ switch (2) { case 1: Print(\"a\"); break; case 2: Print(\"b\"); break; Print(\"x\");"
     u" case 3: Print(\"c\"); break; default: Print(\"d\"); } Print(\"end\"); }",
     "b\nend\n"},
    {"js break", InJs,
     u"switch (2) { case 1: Print(\"a\"); break; case 2: Print(\"b\"); break; Print(\"x\");"
     u" case 3: Print(\"c\"); break; default: Print(\"d\"); } Print(\"end\");",
     "b\nend\n"},
    // The last branch matched: the default after it stays out.
    {"cpp last branch", InCpp,
     u"{ switch (3) { case 1: Print(\"a\"); case 3: Print(\"c\"); default: Print(\"d\"); } }",
     "c\n"},
    {"js last branch", InJs,
     u"switch (3) { case 1: Print(\"a\"); case 3: Print(\"c\"); default: Print(\"d\"); }", "c\n"},
    // The default runs only when nothing matched; without one nothing runs.
    {"cpp default", InCpp,
     u"{ switch (9) { case 1: Print(\"a\"); default: Print(\"d\"); Print(\"e\"); }"
     u" switch (9) { case 1: Print(\"a\"); } Print(\"end\"); }",
     "d\ne\nend\n"},
    {"js default", InJs,
     u"switch (9) { case 1: Print(\"a\"); default: Print(\"d\"); Print(\"e\"); }"
     u" switch (9) { case 1: Print(\"a\"); } Print(\"end\");",
     "d\ne\nend\n"},
    // A default before the cases (or between them) still runs only when no case matched.
    {"cpp default first", InCpp,
     u"int i; { for (i = 0; i <= 2; i++) switch (i) { default: Print(\"d\"); case 1: Print(\"one\"); } }",
     "d\none\nd\n"},
    {"js default between", InJs,
     u"var i; for (i = 0; i <= 2; i++) switch (i) { case 0: Print(\"zero\"); default: Print(\"d\");"
     u" case 1: Print(\"one\"); }",
     "zero\none\nd\n"},
    {"js default alone", InJs, u"switch (5) { default: Print(\"d\"); } switch (5) { } Print(\"end\");",
     "d\nend\n"},
    // Value lists and ranges; where they overlap the first match wins.
    {"cpp lists and ranges", InCpp,
     u"int i; { for (i = 0; i <= 7; i++) switch (i) { case 1, 2: Print(\"few\");"
     u" case 3..5: Print(\"some\"); case 4, 6: Print(\"never four\"); default: Print(\"other\"); } }",
     "other\nfew\nfew\nsome\nsome\nsome\nnever four\nother\n"},
    {"js lists and ranges", InJs,
     u"var i; for (i = 0; i <= 7; i++) switch (i) { case 1, 2: Print(\"few\");"
     u" case 3..5: Print(\"some\"); case 4, 6: Print(\"never four\"); default: Print(\"other\"); }",
     "other\nfew\nfew\nsome\nsome\nsome\nnever four\nother\n"},
    // Strings select too.
    {"js strings", InJs,
     u"switch (\"b\") { case \"a\": Print(1); case \"b\", \"c\": Print(2); default: Print(3); }",
     "2\n"},
    // A branch left empty is still the first match: it does nothing, and nothing after it
    // runs (there is no fall-through into the next branch).
    {"cpp empty branch", InCpp,
     u"{ switch (1) { case 1: case 2: Print(\"b\"); default: Print(\"d\"); } Print(\"end\"); }",
     "end\n"},
    // A break in a switch inside a loop leaves the switch only: the loop goes on.
    {"cpp break in a loop", InCpp,
     u"int i; string t; { t = \"\"; for (i = 1; i <= 4; i++) { switch (i) {"
     u" case 2: t = t + \"two\"; break; t = t + \"?\"; default: t = t + \"x\"; }"
     u" t = t + IntToStr(i) + \" \"; } Print(t); }",
     "x1 two2 x3 x4 \n"},
    {"js break in a loop", InJs,
     u"var i, t; t = \"\"; i = 0; while (i < 4) { i++; switch (i) {"
     u" case 2: t = t + \"two\"; break; t = t + \"?\"; default: t = t + \"x\"; }"
     u" t = t + IntToStr(i) + \" \"; } Print(t);",
     "x1 two2 x3 x4 \n"},
    {"js break in a do loop", InJs,
     u"var i; i = 0; do { i++; switch (i) { case 1: break; default: Print(i); } } while (i < 3);",
     "2\n3\n"},
    // Continue in a switch goes on with the loop around it; a break in a loop inside a branch
    // leaves that loop and the branch goes on.
    {"cpp continue and inner loop", InCpp,
     u"int i, j; { for (i = 1; i <= 3; i++) { switch (i) { case 2: continue;"
     u" default: for (j = 1; j <= 9; j++) { if (j > i) break; Print(j); } Print(\"after\"); }"
     u" Print(\"i\" + IntToStr(i)); } }",
     "1\nafter\ni1\n1\n2\n3\nafter\ni3\n"},
    {"js continue and inner loop", InJs,
     u"var i, j; for (i = 1; i <= 3; i++) { switch (i) { case 2: continue;"
     u" default: for (j = 1; j <= 9; j++) { if (j > i) break; Print(j); } Print(\"after\"); }"
     u" Print(\"i\" + IntToStr(i)); }",
     "1\nafter\ni1\n1\n2\n3\nafter\ni3\n"},
    // Nested switches: the inner break leaves the inner switch, the outer branch goes on.
    {"cpp nested", InCpp,
     u"int a, b; { for (a = 1; a <= 2; a++) for (b = 1; b <= 2; b++) switch (a) {"
     u" case 1: switch (b) { case 1: Print(\"11\"); break; Print(\"?\"); default: Print(\"1x\"); }"
     u" Print(\"outer1\"); break; case 2: switch (b) { case 2: Print(\"22\"); }"
     u" Print(\"outer2\"); default: Print(\"never\"); } }",
     "11\nouter1\n1x\nouter1\nouter2\n22\nouter2\n"},
    {"js nested", InJs,
     u"var a, b; for (a = 1; a <= 2; a++) for (b = 1; b <= 2; b++) switch (a) {"
     u" case 1: switch (b) { case 1: Print(\"11\"); break; Print(\"?\"); default: Print(\"1x\"); }"
     u" Print(\"outer1\"); break; case 2: switch (b) { case 2: Print(\"22\"); }"
     u" Print(\"outer2\"); default: Print(\"never\"); }",
     "11\nouter1\n1x\nouter1\nouter2\n22\nouter2\n"},
    // A switch in a function: a break there ends the switch, the function goes on.
    {"js in a function", InJs,
     u"function F(x) { switch (x) { case 1: return \"one\"; case 2: break; } return \"else\"; }"
     u" Print(F(1)); Print(F(2)); Print(F(3));",
     "one\nelse\nelse\n"},
    // The Pascal case: lists and ranges, else only without a match, the first match wins;
    // a break inside it leaves the loop around it.
    {"pascal lists, ranges and else", InPascal,
     u"var i: Integer; begin for i := 0 to 7 do case i of 1, 2: Print('few');"
     u" 3..5: Print('some'); 4, 6: Print('never four'); else Print('other'); end; end.",
     "other\nfew\nfew\nsome\nsome\nsome\nnever four\nother\n"},
    {"pascal break leaves the loop", InPascal,
     u"var i: Integer; begin for i := 1 to 5 do begin case i of 3: break; else Print(i); end;"
     u" end; Print('end'); end.",
     "1\n2\nend\n"},
    {"pascal nested", InPascal,
     u"var a, b: Integer; begin for a := 1 to 2 do for b := 1 to 2 do case a of"
     u" 1: case b of 1: Print('11'); else Print('1x'); end; 2: if b = 2 then Print('22'); end; end.",
     "11\n1x\n22\n"},
    // The Basic Select Case: the same rules.
    {"basic lists, ranges and else", InBasic,
     u"Dim i\nFor i = 0 To 7\n  Select Case i\n    Case 1, 2:\n      Print(\"few\")\n"
     u"    Case 3..5:\n      Print(\"some\")\n    Case 4, 6:\n      Print(\"never four\")\n"
     u"    Case Else:\n      Print(\"other\")\n  End Select\nNext\n",
     "other\nfew\nfew\nsome\nsome\nsome\nnever four\nother\n"},
    {"basic break leaves the loop", InBasic,
     u"Dim i\nFor i = 1 To 5\n  Select Case i\n    Case 3:\n      Break\n    Case Else:\n"
     u"      Print(i)\n  End Select\nNext\nPrint(\"end\")\n",
     "1\n2\nend\n"},
    {"basic nested", InBasic,
     u"Dim a, b\nFor a = 1 To 2\n  For b = 1 To 2\n    Select Case a\n      Case 1:\n"
     u"        Select Case b\n          Case 1:\n            Print(\"11\")\n          Case Else:\n"
     u"            Print(\"1x\")\n        End Select\n      Case 2:\n        If b = 2 Then Print(\"22\")\n"
     u"    End Select\n  Next\nNext\n",
     "11\n1x\n22\n"},
};

TEST(SwitchStatements, RunTheFirstMatchingBranchOnly) {
  for (const TSwitchCase& C : SwitchCases) {
    SCOPED_TRACE(C.Name);
    TScriptTestHost H(C.Dialect);
    ASSERT_TRUE(H.Run(C.Source)) << ToUtf8(H.Script()->ErrorMsg) << " at "
                                 << ToUtf8(H.Script()->ErrorPos);
    EXPECT_EQ(ToUtf8(H.Output()), C.Output);
  }
}

// A break needs a loop or a C-like switch around it; a continue needs a loop, also inside a
// switch. Two defaults, or a case without its colon, are refused where they stand.
TEST(SwitchStatements, MisplacedJumpsAndMalformedSwitchesAreRefused) {
  const char* Outside = "BREAK or CONTINUE outside of a loop";
  struct TCase {
    const char* Name;
    const char16_t* Dialect;
    const char16_t* Source;
    const char* Message;
    const char* Pos;
  } Cases[] = {
      {"cpp break", InCpp, u"{\n  break;\n}", Outside, "2:3"},
      {"js break", InJs, u"Print(1);\nbreak;", Outside, "2:1"},
      {"cpp continue in a switch", InCpp, u"{ switch (1) { case 1: continue; } }", Outside, "1:24"},
      {"js continue in a switch", InJs, u"switch (1) { case 1: continue; }", Outside, "1:22"},
      {"pascal break in a case", InPascal, u"begin case 1 of 1: break; end; end.", Outside, "1:20"},
      {"basic break in a select", InBasic, u"Select Case 1\n  Case 1:\n    Break\nEnd Select\n",
       Outside, "3:5"},
      {"cpp two defaults", InCpp,
       u"{ switch (1) { default: Print(1); case 1: Print(2); default: Print(3); } }",
       "'}' expected", "1:53"},
      {"js case without colon", InJs, u"switch (1) { case 1 Print(1); }", "':' expected", "1:21"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScriptTestHost H(C.Dialect);
    EXPECT_FALSE(H.Compile(C.Source));
    EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), C.Message);
    EXPECT_EQ(ToUtf8(H.Script()->ErrorPos), C.Pos);
  }
}

}  // namespace
