// The script program's interface: item table and scopes, registration, compile errors,
// Evaluate, CallFunction, stopping a run, host limits, intermediate code and units.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>
#include <chrono>
#include <thread>

#include "platform/classes/Component.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/script/HostClasses.h"
#include "report/script/Statements.h"
#include "tests/report/script/HostileSources.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

// Two items whose names differ only in case go into one table, the second by Add with a hand-made
// TfsVariable. Comparing the pointer that Find returns shows which of the two won, and
// GetVariables must agree by giving 2 rather than 1.
TEST(ScriptItems, LookupIgnoresCaseAndTheLastOfEqualNamesWins) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  S->AddVariable(u"Total", u"Integer", Variant(1));
  auto* Second = new TfsVariable(u"TOTAL", fvtInt, u"Integer");
  Second->Value = Variant(2);
  S->Add(u"TOTAL", Second);
  EXPECT_EQ(S->Find(u"total"), Second);
  EXPECT_EQ(S->GetVariables(u"ToTaL").AsInteger(), 2);

  // Parent is set directly on a bare script. Find goes on to the parent when the name isn't in the
  // script's own table, while FindLocal stops at that table, so the same name gives Second from
  // one and nullptr from the other.
  TfsScript Child(nullptr);
  Child.Parent = S;
  EXPECT_EQ(Child.Find(u"total"), Second);
  EXPECT_EQ(Child.FindLocal(u"total"), nullptr);
  // Registering a name a parent has does nothing.
  Child.AddVariable(u"Total", u"Integer", Variant(9));
  Child.AddConst(u"Total", u"Integer", Variant(9));
  // A count of 0 shows that neither call above left a shadowing item behind. Checking the look-up
  // alone would miss an item added and then passed over.
  EXPECT_EQ(Child.Count(), 0);
  // SetVariables of an unknown name creates a Variant variable.
  Child.SetVariables(u"Fresh", Variant(u"x"));
  ASSERT_NE(Child.FindLocal(u"Fresh"), nullptr);
  EXPECT_EQ(Child.FindLocal(u"Fresh")->Typ, fvtVariant);
}

TEST(ScriptItems, TypedAssignmentReadOnlyConstantsAndTheReadHook) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  S->AddVariable(u"I", u"Integer", Variant(0));
  S->AddVariable(u"T", u"String", Variant(0));
  S->AddConst(u"K", u"Integer", Variant(4));
  // The declared type decides what is stored. 2.7 put into an Integer becomes 3, so the conversion
  // rounds; cutting off the fraction would give 2. VarType is checked as well, because a stored
  // double that was merely rounded on reading would pass the value check.
  S->FindLocal(u"I")->SetValue(Variant(2.7));
  EXPECT_EQ(VarType(S->FindLocal(u"I")->Value), varInteger);
  EXPECT_EQ(S->FindLocal(u"I")->Value.AsInteger(), 3);
  S->FindLocal(u"T")->SetValue(Variant(5));
  EXPECT_EQ(ToUtf8(S->FindLocal(u"T")->Value.AsString()), "5");
  // Writing to a constant is ignored without an exception: the call returns normally and K keeps
  // 4. A host that needs to know whether the write took effect has to look at IsReadOnly or read
  // the value back.
  S->FindLocal(u"K")->SetValue(Variant(7));
  EXPECT_EQ(S->FindLocal(u"K")->Value.AsInteger(), 4);

  S->AddVariable(u"Hooked", u"Integer", Variant(1));
  TfsCustomVariable* V = S->FindLocal(u"Hooked");
  Variant HookResult = Null();
  // The hook captures HookResult by reference, so the test changes its answer without installing
  // it again. A Null answer means "use the stored value", hence 1 first and 7 afterwards. Value
  // bypasses the hook and still holds 1, so code that reads Value directly does not see what the
  // hook supplies.
  V->OnGetVarValue = [&](const String&, TfsVarType, const Variant&) { return HookResult; };
  EXPECT_EQ(V->GetValue().AsInteger(), 1);
  HookResult = Variant(7);
  EXPECT_EQ(V->GetValue().AsInteger(), 7);
  EXPECT_EQ(V->Value.AsInteger(), 1);
}

// An index or an operand read in place must still go through a read hook set later.
TEST(ScriptItems, ReadHookSetAfterARunAppliesToIndexesAndComparisons) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  H.Register([](TfsScript* Reg) { Reg->AddVariable(u"Hooked", u"Integer", Variant(0)); });
  // In the first run Hooked is 0, so r becomes a[0] = 10 and 10 > 20 fails. In the second the hook
  // answers 2, so r becomes a[2] = 30, the comparison holds and r ends as 31. A result of 30 would
  // mean that the index used the hook and the comparison did not.
  ASSERT_TRUE(H.Compile(u"var a: array[0..3] of Integer; r: Integer;\n"
                        u"begin a[0] := 10; a[2] := 30; r := a[Hooked];\n"
                        u"  if a[Hooked] > 20 then r := r + 1; end."));
  S->Execute();
  EXPECT_EQ(S->GetVariables(u"r").AsInteger(), 10);
  ASSERT_NE(S->Find(u"Hooked"), nullptr);
  // The hook is set between two Execute calls with no Compile in between, so the program already
  // built has to notice it by itself.
  S->Find(u"Hooked")->OnGetVarValue = [](const String&, TfsVarType, const Variant&) {
    return Variant(2);
  };
  S->Execute();
  EXPECT_EQ(S->GetVariables(u"r").AsInteger(), 31);
}

// One bound N declares the indexes 0 .. N-1, in each dimension; a range its two ends.
TEST(ScriptItems, AnArrayOfOneBoundStartsAtZero) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  // The script touches the low and high ends of a and b and the upper end of c. The sum is 1 + 20
  // + 100 + 300 + 4000 = 4421; the values are chosen so that a lost or overwritten element changes
  // the total.
  ASSERT_TRUE(H.Compile(u"var a: array[3] of Integer; b: array[2, 2] of Integer; c: array[1..2] of Integer;\n"
                        u"  r: Integer;\n"
                        u"begin a[0] := 1; a[2] := 20; b[0, 0] := 100; b[1, 1] := 300; c[2] := 4000;\n"
                        u"  r := a[0] + a[2] + b[0, 0] + b[1, 1] + c[2]; end."));
  EXPECT_NO_THROW(S->Execute());
  EXPECT_EQ(S->GetVariables(u"r").AsInteger(), 4421);
}

TEST(ScriptItems, EnumSetsClearAndRtti) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  // The names get successive powers of two by position, 1, 2 and 4, so that they can be combined
  // as bits of one integer. They are registered as read-only items.
  S->AddEnumSet(u"TStyles", u"a, b, c");
  EXPECT_EQ(S->GetVariables(u"a").AsInteger(), 1);
  EXPECT_EQ(S->GetVariables(u"b").AsInteger(), 2);
  EXPECT_EQ(S->GetVariables(u"c").AsInteger(), 4);
  EXPECT_TRUE(S->FindLocal(u"c")->IsReadOnly);

  // The host's script already has its binding modules at this point, so another AddRTTI must leave
  // the count as it is.
  const Integer WithRtti = S->Count();
  S->AddRTTI();  // once only
  EXPECT_EQ(S->Count(), WithRtti);
  ASSERT_TRUE(H.Run(u"var x: Integer; begin x := 1; end."));
  // Clear and ClearRTTI remove different things, and the order here shows it. Clear drops the
  // compiled program's x and the host's TStyles but leaves IntToStr to be found; only ClearRTTI
  // takes that away.
  S->Clear();
  EXPECT_NE(S->Find(u"IntToStr"), nullptr);
  EXPECT_EQ(S->Find(u"x"), nullptr);
  EXPECT_EQ(S->Find(u"TStyles"), nullptr);  // registered by the host, not a binding module
  S->ClearRTTI();
  EXPECT_EQ(S->Find(u"IntToStr"), nullptr);
}

// A script's own items in table order: name, type, kind, read-only, parameters; "-" for a
// binding module.
std::string ItemList(const TfsScript& S) {
  std::string Out;
  for (Integer i = 0; i < S.Count(); ++i) {
    const TfsCustomVariable* V = S.GetItem(i);
    if (!V) {
      Out += "-\n";
      continue;
    }
    // Besides the fields named above, an "h" follows the "r" or "w" when the item carries a read
    // hook. The type is written both by name and by its enum number, so two items that share a
    // type name but differ in kind still give different text.
    Out += ToUtf8(V->Name + u":" + V->TypeName) + ":" + std::to_string(Integer(V->Typ)) + ":" +
           (V->IsReadOnly ? "r" : "w") + (V->OnGetVarValue ? "h" : "") + ":" +
           std::to_string(V->Count()) + "\n";
  }
  return Out;
}

// Modules put off by AddRTTILater register, at the first use, what AddRTTI would have at that
// call, whatever the first use is and whatever changed on the script since.
TEST(ScriptItems, DeferredRttiRegistersWhatAddRttiWould) {
  // The scripts below are made directly, without a TScriptTestHost object, so the units have to be
  // brought up here before the first of them is built.
  TScriptTestHost::BringUpUnits();
  TfsScript Outer(nullptr);
  // Outer has its own Byte so that the parent matters: modules registered under a parent leave out
  // types the parent has. A script that looked at the wrong parent would therefore show a
  // different item list.
  Outer.AddType(u"Byte", fvtInt);
  const struct {
    const char* Name;
    std::function<void(TfsScript&)> FirstUse;
  } Cases[] = {
      {"look-up", [](TfsScript& S) { EXPECT_NE(S.Find(u"IntToStr"), nullptr); }},
      {"count", [](TfsScript& S) { EXPECT_GT(S.Count(), 0); }},
      {"item of a module's name",
       [](TfsScript& S) {
         // The last of equal names wins, so the pending modules have to register before V is
         // added. If they came afterwards, the module's IntToStr would hide V and the look-up
         // below would return the wrong item.
         auto* V = new TfsVariable(u"IntToStr", fvtInt, u"Integer");
         S.Add(u"IntToStr", V);
         EXPECT_EQ(S.FindLocal(u"inttostr"), V);
       }},
      {"variable", [](TfsScript& S) { S.SetVariables(u"Fresh", Variant(3)); }},
      {"parent, charset and hook changed",
       [&Outer](TfsScript& S) {
         // In the deferred script the modules are still pending when these three settings change,
         // and Compile then brings them in. They must register with the settings from the time of
         // AddRTTILater: with Outer as parent they would leave out Byte, and the list would differ
         // from that of the script which registered at once.
         S.Parent = &Outer;
         S.ExtendedCharset = false;
         S.OnGetVarValue = [](const String&, TfsVarType, const Variant& Old) { return Old; };
         S.Lines()->SetText(u"var n: Byte; begin n := 2; end.");
         EXPECT_TRUE(S.Compile()) << ToUtf8(S.ErrorMsg);
         // The parent is unlinked again before ItemList reads the script, so both scripts are
         // compared in the state they started with.
         S.Parent = nullptr;
       }},
      {"evaluate", [](TfsScript& S) { EXPECT_EQ(S.Evaluate(u"StrToInt(IntToStr(3)) + 1").AsInteger(), 4); }},
      {"cleared first",
       [](TfsScript& S) {
         S.Clear();
         EXPECT_NE(S.Find(u"IntToStr"), nullptr);
       }},
      {"rtti cleared first",
       [](TfsScript& S) {
         // ClearRTTI must also cancel modules that are still pending. If they stayed pending, the
         // look-up on the next line would register them and find IntToStr.
         S.ClearRTTI();
         EXPECT_EQ(S.Find(u"IntToStr"), nullptr);
         S.AddRTTI();
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a new pair of scripts, because a first use can happen only once per script.
    // Both go through the same steps and differ only in AddRTTI against AddRTTILater, so a
    // difference in the lists comes from the deferral.
    TfsScript Now(nullptr), Later(nullptr);
    for (TfsScript* S : {&Now, &Later}) S->ExtendedCharset = true;
    Now.AddRTTI();
    Later.AddRTTILater();
    C.FirstUse(Now);
    C.FirstUse(Later);
    EXPECT_EQ(ItemList(Later), ItemList(Now));
  }
  // A script with a parent registers at once: its modules leave out the parent's types.
  TfsScript Child(nullptr), Twin(nullptr);
  // The parent must be set before the two calls, since it is what makes AddRTTILater register at
  // once. Byte is then missing from Child's own table because Outer already has it.
  for (TfsScript* S : {&Child, &Twin}) S->Parent = &Outer;
  Child.AddRTTILater();
  Twin.AddRTTI();
  for (TfsScript* S : {&Child, &Twin}) S->Parent = nullptr;
  EXPECT_EQ(Child.FindLocal(u"Byte"), nullptr);
  EXPECT_EQ(ItemList(Child), ItemList(Twin));
}

TEST(ScriptCompile, ErrorsCarryMessageAndPositionAndTheNextCompileClearsThem) {
  TScriptTestHost H(u"ZoraduZivede");
  EXPECT_FALSE(H.Compile(u"begin\n\n  x := 1;\nend."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "Undeclared identifier: 'x'");
  EXPECT_EQ(ToUtf8(H.Script()->ErrorPos), "3:4");
  EXPECT_TRUE(H.Compile(u"begin end."));
  EXPECT_TRUE(H.Script()->ErrorMsg.empty());
  EXPECT_TRUE(H.Script()->ErrorPos.empty());
  // An unknown dialect raises.
  H.Script()->SyntaxType = u"Cobol";
  // Errors in a source make Compile return false and fill ErrorMsg and ErrorPos. A dialect name
  // that isn't known is raised as an exception instead, so a caller that takes SyntaxType from
  // outside has to expect both.
  EXPECT_THROW(H.Compile(u"x"), Exception);
}

TEST(ScriptCompile, ExecutableLinesAreRecorded) {
  TScriptTestHost H(u"ZoraduZivede");
  ASSERT_TRUE(H.Compile(u"var i: Integer;\nbegin\n  i := 1;\n\n  Print(i);\nend."));
  EXPECT_TRUE(H.Script()->IsExecutableLine(3));
  EXPECT_FALSE(H.Script()->IsExecutableLine(4));
  EXPECT_TRUE(H.Script()->IsExecutableLine(5));
  EXPECT_FALSE(H.Script()->IsExecutableLine(5, u"OtherUnit"));
}

// A long program compiles (in time linear in its statements: bench/ScriptBench times 100,000)
// and runs every one of them. Sized for the sanitizers, which make each statement costly.
TEST(ScriptCompile, ManyThousandStatementsCompileAndRun) {
  const struct {
    TScriptDialect D;
    int Statements;
  } Cases[] = {{dPascal, 25000}, {dCpp, 5000}, {dBasic, 5000}, {dJScript, 5000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(DialectNames[C.D]);
    TScriptTestHost H(FromUtf8(DialectNames[C.D]));
    ASSERT_TRUE(H.Run(FromUtf8(ManyStatements(C.D, C.Statements))))
        << ToUtf8(H.Script()->ErrorPos + u": " + H.Script()->ErrorMsg);
    // The final x must equal the count that was asked for, for example 25000 in Pascal, so the
    // check covers the run and not just the compile.
    EXPECT_EQ(H.Script()->GetVariables(u"x").AsInteger(), C.Statements);
    // Every statement's line is an executable line.
    EXPECT_TRUE(H.Script()->IsExecutableLine(C.Statements / 2));
  }
}

// Whole numbers compare by value whatever their width: Int64 with Int64 and with Integer, on
// either side, in every comparison.
TEST(ScriptCompile, WholeNumbersOfBothWidthsCompareByValue) {
  TScriptTestHost H(u"ZoraduZivede");
  // 3000000000 doesn't fit in 32 bits, where it would wrap to -1294967296. Comparing at the width
  // of c would then make c < a false. Likewise -3000000000 would wrap to a positive number and
  // make m < c false.
  ASSERT_TRUE(H.Run(
      u"var a, b, m: Int64; c: Integer;\n"
      u"begin\n"
      u"  a := 3000000000; b := a + 1; m := -a; c := 5;\n"
      u"  Print(a < b); Print(a > b); Print(a = a); Print(a <> b); Print(b >= a); Print(a <= m);\n"
      u"  Print(c < a); Print(a > c); Print(m < c); Print(c = a); Print(c <= m); Print(a >= c);\n"
      u"end."))
      << ToUtf8(H.Script()->ErrorMsg);
  // The first six results compare Int64 with Int64, the next six mix Int64 and Integer, with the
  // Integer on the left in three of them and on the right in the others.
  EXPECT_EQ(ToUtf8(H.Output()),
            "True\nFalse\nTrue\nTrue\nTrue\nFalse\n"
            "True\nTrue\nTrue\nFalse\nFalse\nTrue\n");
}

TEST(ScriptEvaluate, InEveryDialectWithErrorsAsText) {
  for (const char16_t* Dialect : {u"ZoraduZivede", u"R++Ivuzor", u"RuzuzUvorov", u"JScript"}) {
    TScriptTestHost H(Dialect);
    int RunLines = 0;
    // The handler counts lines to show that evaluating an expression is not reported as running
    // the script: the count stays 0. The handler must also still be set at the end, even after the
    // evaluation that failed.
    H.Script()->OnRunLine = [&](TfsScript*, const String&, const String&) { ++RunLines; };
    const Variant Three = H.Script()->Evaluate(u"1+2");
    ASSERT_FALSE(H.Script()->EvaluteRiseError()) << ToUtf8(Dialect) << ": " << ToUtf8(VarToStr(Three));
    EXPECT_EQ(Three.AsInteger(), 3) << ToUtf8(Dialect);
    EXPECT_FALSE(H.Script()->EvaluteRiseError());
    EXPECT_EQ(RunLines, 0);
    // A failed evaluation does not throw. The error text comes back as the value, so a caller has
    // to ask EvaluteRiseError before using the result; otherwise "Expression expected" would pass
    // for an ordinary string.
    const Variant Bad = H.Script()->Evaluate(u"1 +");
    EXPECT_TRUE(H.Script()->EvaluteRiseError()) << ToUtf8(Dialect);
    EXPECT_EQ(ToUtf8(Bad.AsString()), "Expression expected");
    EXPECT_TRUE(bool(H.Script()->OnRunLine));
  }
}

TEST(ScriptEvaluate, SeesTheLocalsOfTheRunningProcedure) {
  TScriptTestHost H(u"ZoraduZivede");
  Variant Seen;
  H.Register([&](TfsScript* S) {
    S->AddMethod(u"procedure Probe", TfsCallMethodNewEvent([&](TObject*, TClass, const String&,
                                                               TfsMethodHelper*) -> Variant {
                   // This runs while P is in the middle of its body, so the expression is compiled
                   // and run inside a run of the same script. Local is found in the scope of the
                   // running procedure and not among the program's globals: 21 * 2 gives 42.
                   Seen = H.Script()->Evaluate(u"Local * 2");
                   return Null();
                 }));
  });
  ASSERT_TRUE(H.Run(u"procedure P; var Local: Integer; begin Local := 21; Probe; end; begin P; end."));
  EXPECT_EQ(Seen.AsInteger(), 42);
}

TEST(ScriptCallFunction, ArgumentsVarParametersAndUnknownNames) {
  TScriptTestHost H(u"ZoraduZivede");
  ASSERT_TRUE(H.Compile(
      u"function Sum3(a, b, c: Integer): Integer; begin Result := a + b + c; end;\n"
      u"procedure Twice(var x: Integer); begin x := x * 2; end;\n"
      u"begin end."));
  TfsScript* S = H.Script();
  // CallFunction works after Compile alone; the main program has not been executed here. With two
  // arguments, c still holds 3 from the previous call, so the next result is 10 + 20 + 3 = 33.
  EXPECT_EQ(S->CallFunction(u"Sum3", VarArrayOf({1, 2, 3})).AsInteger(), 6);
  // The third parameter keeps the value it had.
  EXPECT_EQ(S->CallFunction(u"Sum3", VarArrayOf({10, 20})).AsInteger(), 33);
  // An unknown name and a surplus argument are treated differently: the first returns Null
  // quietly, the second throws. A host cannot tell a missing function from one that returned Null
  // by the result alone.
  EXPECT_TRUE(VarIsNull(S->CallFunction(u"NoSuch", VarArrayOf({1}))));
  EXPECT_THROW(S->CallFunction(u"Sum3", VarArrayOf({1, 2, 3, 4})), Exception);
  // CallFunction1 writes var parameters back into the array it is given, so it needs a variable
  // and not a temporary. The 5 in slot 0 is replaced by 10.
  Variant Args = VarArrayOf({5});
  S->CallFunction1(u"Twice", Args);
  EXPECT_EQ(VarArrayGet(Args, {0}).AsInteger(), 10);
}

// A report event with var parameters may fire while its own handler runs (a host callback
// calls back into the script): the inner call hands back what it set, and the outer call's
// locals are as they were.
TEST(ScriptCallFunction, VarParametersOfACallReenteredFromAHostCallback) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  Variant Inner;
  H.Register([&](TfsScript* Reg) {
    Reg->AddMethod(u"procedure Reenter", TfsCallMethodNewEvent([&](TObject*, TClass, const String&,
                                                                   TfsMethodHelper*) -> Variant {
                     // Depth 1 sends the inner call down the else branch, which sets Key to 99 and
                     // does not call Reenter again, so the recursion ends there. Inner lives
                     // outside the callback so that it can be checked after both calls have
                     // returned.
                     Inner = VarArrayOf({0, 1});
                     S->CallFunction1(u"OnKey", Inner);
                     return Null();
                   }));
  });
  ASSERT_TRUE(H.Compile(u"procedure OnKey(var Key: Integer; Depth: Integer);\n"
                        u"begin\n"
                        u"  if Depth = 0 then begin Reenter; Key := Key + 1; end\n"
                        u"  else Key := 99;\n"
                        u"end;\n"
                        u"begin end."))
      << ToUtf8(S->ErrorMsg);
  // The outer call enters with Key 5 and Depth 0 and calls Reenter, during which the inner call
  // sets its own Key to 99. On return Key must be 5 again, giving 6. If the two calls shared one
  // Key, the result would be 100.
  Variant Outer = VarArrayOf({5, 0});
  S->CallFunction1(u"OnKey", Outer);
  EXPECT_EQ(VarArrayGet(Inner, {0}).AsInteger(), 99);
  EXPECT_EQ(VarArrayGet(Inner, {1}).AsInteger(), 1);
  EXPECT_EQ(VarArrayGet(Outer, {0}).AsInteger(), 6);
  EXPECT_EQ(VarArrayGet(Outer, {1}).AsInteger(), 0);
}

// With late binding on, a member of an object the compiler cannot see yet (a variable still
// nil) is looked up when it is first reached: in the program and in an expression evaluated
// for it, which takes the flag from the main program.
TEST(ScriptLateBinding, MembersOfObjectsKnownOnlyAtRunTime) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  TComponent Owner(nullptr);
  // Child is created with Owner as its owner, so the test does not delete it. The name given below
  // is what the script writes as a member, as in C.Child.
  auto* Child = new TComponent(&Owner);
  Child->SetName(u"Child");
  Child->SetTag(7);
  H.Register([&](TfsScript* Reg) {
    Reg->AddObject(u"Owner", &Owner);
    // Attach returns 0 so that it can stand in an expression without changing the sum. Its real
    // work is the side effect of putting Owner into C.
    Reg->AddMethod(u"function Attach: Integer", TfsCallMethodNewEvent([&](TObject*, TClass, const String&,
                                                                          TfsMethodHelper*) -> Variant {
                     S->SetVariables(u"C", VarFromObject(&Owner));
                     return Variant(0);
                   }));
  });
  const String Source = u"var C: TComponent;\nbegin\n  C := Owner;\n  Print(C.Child.Tag);\nend.";
  // With the flag off, the compiler must resolve Child while C is still nil, so the very source
  // that runs later is refused here.
  ASSERT_FALSE(H.Compile(Source));
  EXPECT_EQ(ToUtf8(S->ErrorMsg), "Undeclared identifier: 'Child'");

  S->UseClassLateBinding = true;
  ASSERT_TRUE(H.Run(Source)) << ToUtf8(S->ErrorMsg);
  EXPECT_EQ(ToUtf8(H.Output()), "7\n");
  // Nil again when the expression is compiled; Attach hands it the object before the member
  // is reached.
  S->SetVariables(u"C", Variant(0));
  // The left operand has to be evaluated first: Attach fills C, and only then is C.Child looked
  // up. The sum is 0 + 7. Resolving the member while compiling, or reading the right side first,
  // would meet a C without an object.
  const Variant Tag = S->Evaluate(u"Attach + C.Child.Tag");
  ASSERT_FALSE(S->EvaluteRiseError()) << ToUtf8(VarToStr(Tag));
  EXPECT_EQ(Tag.AsInteger(), 7);
}

TEST(ScriptTerminate, FromOnRunLineAndFromAHostCallbackInsideAProcedure) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  ASSERT_TRUE(H.Compile(u"var i: Integer; begin for i := 1 to 5 do Print(i); end."));
  // The output reaches 4 characters with "1\n2\n". The next line event after that asks for the
  // stop, and the run ends before 3 is printed.
  S->OnRunLine = [&](TfsScript*, const String&, const String&) {
    if (H.Output().size() >= 4) S->Terminate();
  };
  S->Execute();
  EXPECT_EQ(ToUtf8(H.Output()), "1\n2\n");
  // The same script is used again below, so the handler is removed to leave the host callback as
  // the only source of a stop.
  S->OnRunLine = nullptr;

  H.ClearOutput();
  H.Register([&](TfsScript* Reg) {
    Reg->AddMethod(u"procedure Stop", TfsCallMethodNewEvent([&](TObject*, TClass, const String&,
                                                                TfsMethodHelper*) -> Variant {
                     // Terminate only asks for the stop, and the callback then returns normally.
                     // The request has to end both the rest of P and the rest of the main program,
                     // so neither 'after stop' nor 'main after' is printed.
                     S->Terminate();
                     return Null();
                   }));
  });
  ASSERT_TRUE(H.Compile(u"procedure P; begin Print('in'); Stop; Print('after stop'); end;\n"
                        u"begin P; Print('main after'); end."))
      << ToUtf8(S->ErrorMsg) << " at " << ToUtf8(S->ErrorPos);
  S->Execute();
  EXPECT_EQ(ToUtf8(H.Output()), "in\n");
  // The next run starts clean.
  H.ClearOutput();
  // The stop request must not outlive its run. If it did, this run would end before printing
  // anything; instead it prints "in" and is stopped by Stop once more.
  S->Execute();
  EXPECT_EQ(ToUtf8(H.Output()), "in\n");
}

TEST(ScriptTerminate, FromAnotherThread) {
  TScriptTestHost H(u"ZoraduZivede");
  ASSERT_TRUE(H.Compile(u"var x: Integer; begin x := 0; while True do x := x + 1; end."));
  // The flag is written on the thread that runs the script and read on the other one, so it has to
  // be atomic.
  std::atomic<bool> Started{false};
  H.Script()->OnRunLine = [&](TfsScript*, const String&, const String&) { Started = true; };
  // The thread waits for the first line event before it asks for the stop. Since a new run starts
  // clean, a request made before Execute could be lost and the loop would go on.
  std::thread Stopper([&] {
    while (!Started) std::this_thread::yield();
    // The pause lets the loop go round some times, so that x is above 0 when it is checked below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    H.Script()->Terminate();
  });
  H.Script()->Execute();  // returns once the other thread's request is seen
  // Joining comes before the locals that the lambda refers to go out of scope; destroying a
  // std::thread that is still joinable would end the process.
  Stopper.join();
  EXPECT_GT(H.Script()->GetVariables(u"x").AsInteger(), 0);
}

TEST(ScriptLimits, StepsTimeAndNestingStopWithAClearErrorTheScriptCannotCatch) {
  TScriptTestHost H(u"ZoraduZivede");
  TfsScript* S = H.Script();
  // The endless loop sits inside a try whose except part prints. The empty output checked after
  // the first stop shows that the script's own handler did not run for the stop.
  ASSERT_TRUE(H.Compile(u"begin try while True do ; except Print('caught'); end; end."));
  // The first argument limits steps, the second milliseconds, and 0 switches that limit off.
  // Setting one at a time makes sure which of them stopped the run, and the message names it.
  S->SetRunLimits(10000, 0);
  try {
    S->Execute();
    FAIL() << "no stop";
  } catch (const EfsScriptStopped& E) {
    EXPECT_EQ(ToUtf8(E.Message()), "Script stopped: it ran more than 10000 steps");
  }
  EXPECT_EQ(ToUtf8(H.Output()), "");

  S->SetRunLimits(0, 30);
  try {
    S->Execute();
    FAIL() << "no stop";
  } catch (const EfsScriptStopped& E) {
    EXPECT_EQ(ToUtf8(E.Message()), "Script stopped: it ran longer than 30 ms");
  }
  // Both limits are off from here on, so the endless recursion below can be stopped only by the
  // nesting limit, which SetRunLimits(0, 0) leaves in force.
  S->SetRunLimits(0, 0);

  ASSERT_TRUE(H.Compile(u"function F(n: Integer): Integer; begin Result := F(n + 1); end;\n"
                        u"begin F(0); end."));
  try {
    S->Execute();
    FAIL() << "no stop";
  } catch (const EfsScriptStopped& E) {
    EXPECT_NE(ToUtf8(E.Message()).find("nested more than"), std::string::npos);
  }
  // Still usable afterwards.
  ASSERT_TRUE(H.Run(u"begin Print(1); end.")) << ToUtf8(S->ErrorMsg) << " at " << ToUtf8(S->ErrorPos);
}

// A script made without a report has the report's limits: an endless loop in the bare
// engine stops (at the step limit, or at the time limit on a slow machine).
TEST(ScriptLimits, ABareScriptStopsAnEndlessLoopByDefault) {
  TScriptTestHost::BringUpUnits();
  TfsScript S(nullptr);
  // No host object has prepared this script, so the test adds the modules itself. SetRunLimits is
  // not called, which is the point: the limits that stop the loop are the ones the script starts
  // with.
  S.AddRTTI();
  S.Lines()->SetText(u"var x: Integer; begin x := 0; while True do x := x + 1; end.");
  ASSERT_TRUE(S.Compile()) << ToUtf8(S.ErrorMsg);
  try {
    S.Execute();
    FAIL() << "no stop";
  } catch (const EfsScriptStopped& E) {
    const std::string M = ToUtf8(E.Message());
    EXPECT_TRUE(M == "Script stopped: it ran more than 50000000 steps" ||
                M == "Script stopped: it ran longer than 10000 ms")
        << M;
  }
  // The script's variables can still be read after a stop, and a value above 0 shows that the loop
  // did run.
  EXPECT_GT(S.GetVariables(u"x").AsInteger(), 0);
}

TEST(ScriptILCode, SavedIntermediateCodeLoadsAndRunsAlike) {
  TScriptTestHost H(u"R++Ivuzor");
  // The string holds the characters that XML has to escape, along with the literal text &#65;.
  // Decoding it once too often would turn that text into A, so the output shows whether writing
  // and loading match exactly. f(10) gives 55.
  const String Source =
      u"int f(int n) { if (n < 2) return n; return f(n - 1) + f(n - 2); }\n"
      u"{ Print(f(10)); Print(\"a&b <c> \\\"q\\\" &#65;\"); }";
  H.Script()->Lines()->SetText(Source);
  TMemoryStream Stream;
  ASSERT_TRUE(H.Script()->GetILCode(&Stream));
  TScriptTestHost Loaded(u"R++Ivuzor");
  // Writing leaves the stream at its end, so it is rewound before loading. The program is loaded
  // into a second host that never saw the source, so what runs can only come from the intermediate
  // code.
  Stream.SetPosition(0);
  ASSERT_TRUE(Loaded.Script()->SetILCode(&Stream)) << ToUtf8(Loaded.Script()->ErrorMsg);
  Loaded.Script()->Execute();
  EXPECT_EQ(ToUtf8(Loaded.Output()), "55\na&b <c> \"q\" &#65;\n");
}

TEST(ScriptUnits, UnitsComeFromTheHostOnceAndReportTheirErrors) {
  TScriptTestHost H(u"ZoraduZivede");
  int Requests = 0;
  // The host hands over a unit's source through Text. Requests counts the calls: base.pas is named
  // by both tools.pas and the main program but must be asked for once, which makes 2 requests and
  // not 3.
  H.Script()->OnGetUnit = [&](TfsScript*, const String& Name, String& Text) {
    ++Requests;
    if (Name == u"tools.pas") Text = u"uses 'base.pas'; function Twice(x: Integer): Integer; begin Result := Base(x) * 2; end; begin end.";
    else if (Name == u"base.pas") Text = u"function Base(x: Integer): Integer; begin Result := x; end; begin end.";
    else Text = u"begin\n  oops;\nend.";
  };
  ASSERT_TRUE(H.Run(u"uses 'tools.pas', 'base.pas'; begin Print(Twice(21)); end."))
      << ToUtf8(H.Script()->ErrorMsg);
  EXPECT_EQ(ToUtf8(H.Output()), "42\n");
  EXPECT_EQ(Requests, 2);

  EXPECT_FALSE(H.Compile(u"uses 'broken.pas'; begin end."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "Undeclared identifier: 'oops'");
  EXPECT_EQ(ToUtf8(H.Script()->ErrorPos), "2:7");
  EXPECT_EQ(ToUtf8(H.Script()->ErrorUnit), "broken.pas");
}

TEST(ScriptUnits, ALanguageLineSelectsTheDialect) {
  TScriptTestHost H(u"ZoraduZivede");
  // The host is set up for ZoraduZivede, yet the first line of the source overrides that for this
  // program, and the rest is read in the other dialect.
  ASSERT_TRUE(H.Run(u"#language RuzuzUvorov\r\nDim x\r\nx = 2\r\nPrint(x * 3)\r\n"))
      << ToUtf8(H.Script()->ErrorMsg);
  EXPECT_EQ(ToUtf8(H.Output()), "6\n");
}

TEST(ScriptHostFunctions, OldStyleCallbacksGetAnArrayAndWriteVarParameters) {
  TScriptTestHost H(u"ZoraduZivede");
  H.Register([](TfsScript* S) {
    S->AddMethod(u"procedure Bump(var x: Integer; By: Integer = 10)",
                 TfsCallMethodEvent([](TObject*, TClass, const String& Name,
                                       Variant& Params) -> Variant {
                   EXPECT_EQ(ToUtf8(Name), "BUMP");
                   // Writing to element 0 is what changes the script's variable. The first call
                   // leaves out By and gets the default 10, so v goes 1 + 10 = 11, and the second
                   // makes it 11 + 5 = 16.
                   VarArrayPut(Params, VarArrayGet(Params, {0}) + VarArrayGet(Params, {1}), {0});
                   return Null();
                 }));
  });
  ASSERT_TRUE(H.Run(u"var v: Integer; begin v := 1; Bump(v); Bump(v, 5); Print(v); end."));
  EXPECT_EQ(ToUtf8(H.Output()), "16\n");
}

}  // namespace

namespace {

TEST(ScriptILCode, TheIntermediateProgramOfAnAssignment) {
  TScriptTestHost H(u"ZoraduZivede");
  H.Script()->Lines()->SetText(u"begin x := 1; end.");
  TMemoryStream Stream;
  // GetILCode succeeds although x is not declared, so names are not checked at this stage; a full
  // Compile of such a program reports an undeclared identifier.
  ASSERT_TRUE(H.Script()->GetILCode(&Stream));
  std::string Text(size_t(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.Read(Text.data(), Int64(Text.size()));
  // The 1 stands in column 12. The expression's pos is its first column, 1:12, and pos1 the column
  // just after it, 1:13. The node for x, in column 7, carries the column after the name, 1:8,
  // which is also the form compile errors use.
  EXPECT_EQ(Text,
            "<?xml version=\"1.0\"?><program lang=\"ZoraduZivede\"><compoundstmt pos=\"1:1\">"
            "<assignstmt pos=\"1:7\"><dsgn pos=\"1:7\"><node text=\"x\" pos=\"1:8\"/></dsgn>"
            "<expr pos=\"1:12\" pos1=\"1:13\"><number text=\"1\" pos=\"1:13\"/></expr></assignstmt>"
            "</compoundstmt><types/></program>");
}

// Each row is a whole program with its exact output. In the case-range row, 2 and 7 match no label
// and print nothing, while 5 matches both labels and prints 5, not 0, because 3..6 comes first.
TEST(ScriptCompile, GrammarCornersOfTheDialects) {
  struct TCase {
    const char16_t* Dialect;
    const char16_t* Source;
    const char* Output;
  } Cases[] = {
      // The separator before END is optional; a lone name is a call.
      {u"ZoraduZivede", u"var y: Integer; begin y := 2; Print(y) end.", "2\n"},
      // Hexadecimal numbers and control characters in strings.
      {u"ZoraduZivede", u"begin Print($FF); Print('a'#66'c'); Print('it''s') end.", "255\naBc\nit's\n"},
      {u"R++Ivuzor", u"{ Print(0xFF); Print(\"a\\x42\"); Print(\"x\"\"y\"); }", "255\naB\nxy\n"},
      // Keywords of the C-like dialect are case-sensitive; names are not.
      {u"R++Ivuzor", u"int If; { If = 3; Print(iF); }", "3\n"},
      // Adjacent characters only make one operator.
      {u"R++Ivuzor", u"bool b; { b = 2 >= 1; Print(b); }", "True\n"},
      {u"RuzuzUvorov", u"Dim s\nSet s = 4\nPrint(s)\n", "4\n"},
      {u"RuzuzUvorov", u"Dim x\nx = 1 ' note\nPrint(x)", "1\n"},
      // A script with nothing in it runs and does nothing, in every dialect that allows it.
      {u"RuzuzUvorov", u"", ""},
      {u"RuzuzUvorov", u"  ", ""},
      {u"ZoraduZivede", u"#language RuzuzUvorov", ""},
      {u"JScript", u"", ""},
      // So does a script that is all comments and blank lines.
      {u"RuzuzUvorov", u"' c", ""},
      {u"RuzuzUvorov", u"rem c", ""},
      {u"RuzuzUvorov", u"' a\r\n' b\r\n", ""},
      {u"RuzuzUvorov", u"\r\n  ' a\r\n\r\nrem b\n", ""},
      {u"ZoraduZivede", u"#language RuzuzUvorov\r\n' c", ""},
      // A comment line before statements still leaves them to run.
      {u"RuzuzUvorov", u"' a\r\nPrint(5)", "5\n"},
      // A case label range includes both bounds; the first match wins.
      {u"ZoraduZivede",
       u"var i: Integer; begin for i := 2 to 7 do case i of 3..6: Print(i); 5: Print(0); end; end.",
       "3\n4\n5\n6\n"},
      // Two with statements nest.
      {u"ZoraduZivede", u"var a, b: Variant; begin with a, b do ; Print(1); end.", "1\n"},
  };
  // A new host per row gives the row its own dialect and an empty output to start from.
  for (const auto& C : Cases) {
    TScriptTestHost H(C.Dialect);
    ASSERT_TRUE(H.Run(C.Source)) << ToUtf8(C.Source) << ": " << ToUtf8(H.Script()->ErrorMsg)
                                 << " at " << ToUtf8(H.Script()->ErrorPos);
    EXPECT_EQ(ToUtf8(H.Output()), C.Output) << ToUtf8(C.Source);
  }
}

}  // namespace

namespace {

TEST(ScriptHostFunctions, MacrosGetSourceTextsAndBracketsCallGet) {
  TScriptTestHost H(u"ZoraduZivede");
  std::vector<std::string> Seen;
  H.Register([&](TfsScript* S) {
    // A macrofunction receives the text of its arguments as written, not their values: "x > 1"
    // instead of True, and "x  *  2" with its double spaces kept. The declared types Boolean and
    // Variant do not change that.
    S->AddMethod(u"macrofunction Show(Expr: Boolean; Other: Variant): Variant",
                 TfsCallMethodNewEvent([&](TObject*, TClass, const String&,
                                           TfsMethodHelper* Caller) -> Variant {
                   Seen.push_back(ToUtf8(Caller->GetVParam(0).AsString()));
                   Seen.push_back(ToUtf8(Caller->GetVParam(1).AsString()));
                   return Variant(1);
                 }));
    // An expression in angle brackets turns into a call of Get with the text between the brackets,
    // inner quotes included. The host has to register a function of this name for such expressions
    // to work here.
    S->AddMethod(u"function Get(Name: String): Variant",
                 TfsCallMethodNewEvent([](TObject*, TClass, const String&,
                                          TfsMethodHelper* Caller) -> Variant {
                   return u"value of " + Caller->GetVParam(0).AsString();
                 }));
  });
  ASSERT_TRUE(H.Run(u"var x: Integer; begin x := 3; Show(x > 1, x  *  2); Print(<Data.\"Name\">); end."))
      << ToUtf8(H.Script()->ErrorMsg);
  EXPECT_EQ(Seen, (std::vector<std::string>{"x > 1", "x  *  2"}));
  EXPECT_EQ(ToUtf8(H.Output()), "value of Data.\"Name\"\n");
}

TEST(ScriptUnits, UnitsFromTheIncludeFoldersAndAClearErrorForAMissingOne) {
  // The process id in the folder name keeps test processes running at the same time from using, or
  // deleting, each other's files.
  const std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("script-units-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the compiler opens it.
    std::ofstream(Dir / "helpers.pas") << "function Three: Integer; begin Result := 3; end;\nbegin end.\n";
  }
  TScriptTestHost H(u"ZoraduZivede");
  H.Script()->IncludePath()->Clear();
  // A folder that does not exist comes first to show that the search moves on to the next one
  // instead of failing there.
  H.Script()->IncludePath()->Add(u"/nonexistent-folder");
  H.Script()->IncludePath()->Add(FromUtf8(Dir.string()));
  ASSERT_TRUE(H.Run(u"uses 'helpers.pas'; begin Print(Three); end.")) << ToUtf8(H.Script()->ErrorMsg);
  EXPECT_EQ(ToUtf8(H.Output()), "3\n");
  EXPECT_FALSE(H.Compile(u"uses 'missing.pas'; begin end."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "File not found: 'missing.pas'");

  // No include folders at all: the unit is found by the name as given.
  TScriptTestHost Bare(u"ZoraduZivede");
  Bare.Script()->IncludePath()->Clear();
  const std::string Full = (Dir / "helpers.pas").string();
  ASSERT_TRUE(Bare.Run(FromUtf8("uses '" + Full + "'; begin Print(Three); end."))) << ToUtf8(Bare.Script()->ErrorMsg);
  EXPECT_EQ(ToUtf8(Bare.Output()), "3\n");
  EXPECT_FALSE(Bare.Compile(u"uses 'missing.pas'; begin end."));
  EXPECT_EQ(ToUtf8(Bare.Script()->ErrorMsg), "File not found: 'missing.pas'");
  std::filesystem::remove_all(Dir);
}

}  // namespace

TEST(ScriptCalls, ARecursiveCallGetsItsLocalsBackAlsoWhenAnInnerCallFails) {
  TScriptTestHost H(u"ZoraduZivede");
  // F(0) sets k to 0 and then fails on the division, so it is left through an exception. F(1)
  // still needs its own k of 10 when its except part has run; if k were restored only on a normal
  // return, it would add 0.
  ASSERT_TRUE(H.Run(u"function F(n: Integer): Integer;\n"
                    u"var k: Integer;\n"
                    u"begin\n"
                    u"  k := n * 10;\n"
                    u"  if n = 0 then k := 1 div n;\n"
                    u"  try Result := F(n - 1); except Result := 0; end;\n"
                    u"  Result := Result + k;\n"
                    u"end;\n"
                    u"begin Print(F(3)); end."))
      << ToUtf8(H.Script()->ErrorMsg);
  // F(0) fails; F(1), F(2) and F(3) each add their own k: 10 + 20 + 30.
  EXPECT_EQ(ToUtf8(H.Output()), "60\n");
}

TEST(ScriptLoops, TheCStyleForStepsTheVariableTheBodyChangesWithOrWithoutALineHandler) {
  const String Loop = u"for (i = 0; i < 10; i++) { i = i + 1; s = s + i; } Print(s); Print(i);";
  for (const char16_t* Dialect : {u"R++Ivuzor", u"JScript"}) {
    // Both settings must give the same output, so watching lines does not change how the loop
    // runs. The body sets i to 1, 3, 5, 7 and 9, which add up to 25, and the last step takes i to
    // 10, where the condition fails.
    for (bool Handler : {false, true}) {
      TScriptTestHost H(Dialect);
      int Lines = 0;
      if (Handler)
        H.Script()->OnRunLine = [&](TfsScript*, const String&, const String&) { ++Lines; };
      // JScript takes the declarations and the loop as plain statements, while the other dialect
      // declares its variables ahead of a braced main block. Only this frame differs; the loop
      // text is shared.
      const String Source = String(Dialect) == u"JScript" ? u"var i, s = 0; " + Loop
                                                           : u"int i, s; { s = 0; " + Loop + u" }";
      ASSERT_TRUE(H.Run(Source)) << ToUtf8(Dialect) << ": " << ToUtf8(H.Script()->ErrorMsg);
      EXPECT_EQ(ToUtf8(H.Output()), "25\n10\n") << ToUtf8(Dialect);
      // Five passes, each with its step, are shown to a handler.
      if (Handler) {
        // Two body statements and the step make 3 events a pass, and 5 passes make 15. This is a
        // lower bound because statements outside the loop may be reported too.
        EXPECT_GE(Lines, 15) << ToUtf8(Dialect);
      }
    }
  }
}
