// The memory budget of a script run: scripts that build ever larger strings or arrays stop with
// the budget's error in every dialect, scripts within it run, and counting stays cheap for the
// usual way of building a text piece by piece.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/Strings.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {


constexpr Int64 kSmallBudget = 1024 * 1024;

struct THostileCase {
  const char16_t* Dialect;
  const char* Shape;
  const char16_t* Source;
};

// Each source runs until its values outgrow any budget.
const THostileCase kHostile[] = {
    // A text doubled in a loop.
    {u"ZoraduZivede", "doubling",
     u"var s: String; begin s := 'abcdefgh'; while True do s := s + s; end."},
    {u"R++Ivuzor", "doubling", u"string s; { s = \"abcdefgh\"; while (true) s = s + s; }"},
    {u"RuzuzUvorov", "doubling", u"Dim s\ns = \"abcdefgh\"\nWhile True\n  s = s & s\nWend\n"},
    {u"JScript", "doubling", u"var s = \"abcdefgh\"; while (true) s = s + s;"},
    // A text grown by appends, in place.
    {u"ZoraduZivede", "appending",
     u"var s: String; begin s := ''; while True do s := s + 'abcdefghijklmnop'; end."},
    {u"R++Ivuzor", "appending", u"string s; { s = \"\"; while (true) s += \"abcdefghijklmnop\"; }"},
    {u"RuzuzUvorov", "appending",
     u"Dim s\ns = \"\"\nWhile True\n  s = s & \"abcdefghijklmnop\"\nWend\n"},
    {u"JScript", "appending", u"var s = \"\"; while (true) s += \"abcdefghijklmnop\";"},
    // An array whose length doubles.
    {u"ZoraduZivede", "growing array",
     u"var a: Variant; n: Integer;\n"
     u"begin a := VarArrayCreate([0, 0], varVariant); n := 1;\n"
     u"  while True do begin n := n * 2; SetLength(a, n); end;\nend."},
    {u"R++Ivuzor", "growing array",
     u"Variant a; int n; { a = VarArrayCreate([0, 0], varVariant); n = 1;\n"
     u"  while (true) { n = n * 2; SetLength(a, n); } }"},
    {u"RuzuzUvorov", "growing array",
     u"Dim a, n\na = VarArrayCreate([0, 0], varVariant)\nn = 1\n"
     u"While True\n  n = n * 2\n  SetLength(a, n)\nWend\n"},
    {u"JScript", "growing array",
     u"var a = VarArrayCreate([0, 0], varVariant), n = 1;\n"
     u"while (true) { n = n * 2; SetLength(a, n); }"},
    // Fresh arrays of growing size, each kept in a list of them.
    {u"ZoraduZivede", "array of arrays",
     u"var a: Variant; i: Integer;\n"
     u"begin a := VarArrayCreate([0, 100000], varVariant); i := 0;\n"
     u"  while True do begin a[i] := VarArrayCreate([0, i * 10], varVariant); i := i + 1; end;\n"
     u"end."},
    {u"JScript", "array of arrays",
     u"var a = VarArrayCreate([0, 100000], varVariant), i = 0;\n"
     u"while (true) { a[i] = VarArrayCreate([0, i * 10], varVariant); i++; }"},
};

// Arrays nested one in the next, without end.
const THostileCase kNested[] = {
    {u"ZoraduZivede", "nested arrays",
     u"var a, b: Variant;\n"
     u"begin a := 0;\n"
     u"  while True do begin b := VarArrayCreate([0, 1], varVariant); b[0] := a; b[1] := 'x';\n"
     u"    a := b; end;\nend."},
    {u"R++Ivuzor", "nested arrays",
     u"Variant a, b; { a = 0;\n"
     u"  while (true) { b = VarArrayCreate([0, 1], varVariant); b[0] = a; b[1] = \"x\"; a = b; } }"},
    {u"RuzuzUvorov", "nested arrays",
     u"Dim a, b\na = 0\nWhile True\n  b = VarArrayCreate([0, 1], varVariant)\n  b[0] = a\n"
     u"  b[1] = \"x\"\n  a = b\nWend\n"},
    {u"JScript", "nested arrays",
     u"var a = 0, b;\n"
     u"while (true) { b = VarArrayCreate([0, 1], varVariant); b[0] = a; b[1] = \"x\"; a = b; }"},
    // Nested by array literals: each level holds the one before twice.
    {u"ZoraduZivede", "nested literals",
     u"var a: Variant; begin a := 'x'; while True do a := [a, a, 'abcdefgh']; end."},
};

String PrintOne(const String& Dialect) {
  if (Dialect == u"ZoraduZivede") return u"begin Print(1); end.";
  if (Dialect == u"R++Ivuzor") return u"{ Print(1); }";
  if (Dialect == u"RuzuzUvorov") return u"Print(1)\n";
  return u"Print(1);";
}

// Runs Source with the budget and expects the budget's error.
void ExpectStoppedByBudget(const THostileCase& C, Int64 Budget, const char* Limit) {
  SCOPED_TRACE(ToUtf8(C.Dialect) + " " + C.Shape);
  TScriptTestHost H(C.Dialect);
  H.Script()->SetMemoryLimit(Budget);
  ASSERT_TRUE(H.Compile(C.Source)) << ToUtf8(H.Script()->ErrorMsg) << " at "
                                   << ToUtf8(H.Script()->ErrorPos);
  try {
    H.Script()->Execute();
    FAIL() << "the script ran to its end";
  } catch (const EfsScriptStopped& E) {
    EXPECT_EQ(ToUtf8(E.Message()),
              std::string("Script stopped: out of memory budget (its strings and arrays need "
                          "more than ") + Limit + ")");
  }
  // What the script holds stays about within the budget.
  TVarMemoryMeter Meter;
  H.Script()->MeasureMemory(Meter);
  EXPECT_LE(Meter.Total(), Budget + Budget / 4);
  // The script is still usable.
  H.Script()->SetMemoryLimit(fsDefaultMemoryLimit);
  H.ClearOutput();
  ASSERT_TRUE(H.Run(PrintOne(C.Dialect))) << ToUtf8(H.Script()->ErrorMsg);
  EXPECT_EQ(ToUtf8(H.Output()), "1\n");
}

TEST(ScriptMemoryBudget, ScriptsThatGrowTheirValuesStopWithTheBudgetsError) {
  for (const THostileCase& C : kHostile) ExpectStoppedByBudget(C, kSmallBudget, "1 MB");
}

TEST(ScriptMemoryBudget, NestedArraysStopWithTheBudgetsError) {
  // A small budget keeps the chain short enough to free at any stack size.
  for (const THostileCase& C : kNested) ExpectStoppedByBudget(C, 256 * 1024, "256 KB");
}

TEST(ScriptMemoryBudget, TheScriptCannotCatchTheBudgetsError) {
  TScriptTestHost H(u"ZoraduZivede");
  H.Script()->SetMemoryLimit(kSmallBudget);
  ASSERT_TRUE(H.Compile(u"var s: String; begin s := 'abcdefgh';\n"
                        u"  try while True do s := s + s; except Print('caught'); end; end."));
  EXPECT_THROW(H.Script()->Execute(), EfsScriptStopped);
  EXPECT_EQ(ToUtf8(H.Output()), "");
}

TEST(ScriptMemoryBudget, ScriptsWithinTheBudgetRun) {
  const struct {
    const char16_t* Dialect;
    const char16_t* Source;
  } Cases[] = {
      // 200 KB of text built by appends and kept, and arrays and texts made and dropped again
      // and again: far more made in all than the budget, never more held.
      {u"ZoraduZivede",
       u"var s: String; a: Variant; i: Integer;\n"
       u"begin s := '';\n"
       u"  for i := 1 to 10000 do s := s + 'abcdefghij';\n"
       u"  for i := 1 to 40 do begin a := VarArrayCreate([0, 10000], varVariant); a[i] := s; end;\n"
       u"  for i := 1 to 40 do a := Copy(s, 1, 50000) + Copy(s, 1, 50000);\n"
       u"  Print(Length(s)); Print(Length(a));\nend."},
      {u"R++Ivuzor",
       u"string s; Variant a; int i;\n"
       u"{ s = \"\"; for (i = 1; i <= 10000; i++) s = s + \"abcdefghij\";\n"
       u"  for (i = 1; i <= 40; i++) { a = VarArrayCreate([0, 10000], varVariant); a[i] = s; }\n"
       u"  for (i = 1; i <= 40; i++) a = Copy(s, 1, 50000) + Copy(s, 1, 50000);\n"
       u"  Print(Length(s)); Print(Length(a)); }"},
      {u"RuzuzUvorov",
       u"Dim s, a, i\ns = \"\"\nFor i = 1 To 10000\n  s = s & \"abcdefghij\"\nNext\n"
       u"For i = 1 To 40\n  a = VarArrayCreate([0, 10000], varVariant)\n  a[i] = s\nNext\n"
       u"For i = 1 To 40\n  a = Copy(s, 1, 50000) & Copy(s, 1, 50000)\nNext\n"
       u"Print(Length(s))\nPrint(Length(a))\n"},
      {u"JScript",
       u"var s = \"\", a, i;\n"
       u"for (i = 1; i <= 10000; i++) s += \"abcdefghij\";\n"
       u"for (i = 1; i <= 40; i++) { a = VarArrayCreate([0, 10000], varVariant); a[i] = s; }\n"
       u"for (i = 1; i <= 40; i++) a = Copy(s, 1, 50000) + Copy(s, 1, 50000);\n"
       u"Print(Length(s)); Print(Length(a));"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Dialect));
    TScriptTestHost H(C.Dialect);
    H.Script()->SetMemoryLimit(kSmallBudget);
    ASSERT_TRUE(H.Run(C.Source)) << ToUtf8(H.Script()->ErrorMsg) << " at "
                                 << ToUtf8(H.Script()->ErrorPos);
    EXPECT_EQ(ToUtf8(H.Output()), "100000\n100000\n");
  }
}

TEST(ScriptMemoryBudget, EachRunStartsItsOwnCountButWhatTheScriptHoldsStaysCounted) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  S->SetMemoryLimit(kSmallBudget);
  ASSERT_TRUE(H.Compile(u"var s: String;\n"
                        u"procedure Grow; var i: Integer; begin\n"
                        u"  for i := 1 to 1000 do s := s + 'abcdefghijklmnopqrstuvwxyz'; end;\n"
                        u"begin s := ''; end."));
  S->Execute();
  // Each call adds 52 KB that stays. A text grows into a buffer twice its size, and while it
  // moves both buffers are held: the budget runs out when the text nears a third of it.
  Integer Calls = 0;
  try {
    for (; Calls < 100; ++Calls) S->CallFunction(u"Grow", VarArrayOf({}));
  } catch (const EfsScriptStopped&) {
  }
  EXPECT_GE(Calls, 5);
  EXPECT_LE(Calls, 20);
  // Without a limit it goes on.
  S->SetMemoryLimit(0);
  S->CallFunction(u"Grow", VarArrayOf({}));
  EXPECT_EQ(S->MemoryLimit(), 0);
}

// Its time (linear in the appends) is measured by bench/ScriptBench.cpp.
TEST(ScriptMemoryBudget, AMegabyteBuiltByTenThousandAppendsIsWhole) {
  for (const char16_t* Dialect : {u"ZoraduZivede", u"JScript"}) {
    SCOPED_TRACE(ToUtf8(Dialect));
    TScriptTestHost H(Dialect);
    const String Source =
        String(Dialect) == u"JScript"
            ? u"var s = \"\", i; for (i = 1; i <= 10000; i++) s = s + \"" + String(50, u'x') +
                  u"\"; Print(Length(s));"
            : u"var s: String; i: Integer; begin s := '';\n"
              u"  for i := 1 to 10000 do s := s + '" + String(50, u'x') +
                  u"'; Print(Length(s)); end.";
    ASSERT_TRUE(H.Run(Source)) << ToUtf8(H.Script()->ErrorMsg);
    EXPECT_EQ(ToUtf8(H.Output()), "500000\n");
  }
}

TEST(ScriptMemoryBudget, TheDefaultBudgetHoldsForEveryScript) {
  TfsScript S(nullptr);
  EXPECT_EQ(S.MemoryLimit(), fsDefaultMemoryLimit);
  EXPECT_EQ(TfsMemoryBudget::StopMessage(fsDefaultMemoryLimit),
            u"Script stopped: out of memory budget (its strings and arrays need more than 256 MB)");
  EXPECT_EQ(TfsMemoryBudget::StopMessage(1000),
            u"Script stopped: out of memory budget (its strings and arrays need more than 1000 "
            u"bytes)");
}

}  // namespace
