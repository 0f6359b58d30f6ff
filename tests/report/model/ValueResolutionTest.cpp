// The report's value sources in their order, the expression cache and its wrappers, and the
// functions the report publishes to its script.
#include <gtest/gtest.h>

#include "platform/rtl/Strings.h"
#include "report/model/base/ExpressionCache.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/model/ModelTestClasses.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;

namespace {

class ValueResolutionTest : public RunTest {
 protected:
  // A report listing the fixture data set, its script prepared.
  std::unique_ptr<TfrxReport> Prepared(const String& Script = u"begin\r\nend.",
                                       const String& Language = u"ZoraduZivede") {
    auto report = std::make_unique<TfrxReport>(nullptr);
    report->DataSets()->Add(DataSet.get());
    report->SetScriptLanguage(Language);
    report->ScriptText()->SetText(Script);
    EXPECT_TRUE(report->PrepareScript()) << ErrorsOf(report.get());
    return report;
  }
  static String Text(const Variant& V) { return VarToStr(V); }
};

TEST_F(ValueResolutionTest, DataFieldsAndTheirNulls) {
  auto report = Prepared();
  DataSet->First();
  EXPECT_EQ(Text(report->Calc(u"UserDataSet1.\"Name\"")), u"قلم");
  DataSet->Next();
  DataSet->Next();
  // Record 3 has no price: numeric fields give 0, or Null without ConvertNulls.
  EXPECT_EQ(VarType(report->Calc(u"UserDataSet1.\"Price\"")), varInteger);
  EXPECT_EQ(report->Calc(u"UserDataSet1.\"Price\"").AsInteger(), 0);
  report->EngineOptions()->SetConvertNulls(false);
  EXPECT_TRUE(VarIsNull(report->Calc(u"UserDataSet1.\"Price\"")));

  TRunTestDataSet nulls(u"Nulls", {u"S", u"B"},
                        {{Variant(u"x"), Variant(true)}, {Null(), Null()}});
  report->DataSets()->Add(&nulls);
  report->EngineOptions()->SetConvertNulls(true);
  nulls.First();
  nulls.Next();
  // A field of no value counts as numeric here; the string field's type comes from its first
  // row, so its Null becomes the empty text.
  EXPECT_EQ(VarType(report->Calc(u"Nulls.\"S\"")), varUString);
  EXPECT_EQ(Text(report->Calc(u"Nulls.\"S\"")), u"");
  // A field the data set does not have is still a field: Null, no expression.
  report->EngineOptions()->SetConvertNulls(false);
  EXPECT_TRUE(VarIsNull(report->Calc(u"Nulls.\"Missing\"")));
  EXPECT_EQ(report->ExpressionCache()->Count(), 0);
}

TEST_F(ValueResolutionTest, DataFieldReferencesAreWholeReferences) {
  auto report = Prepared();
  TfrxDataSet* ds = nullptr;
  String field;
  struct TCase {
    const Char* Text;
    bool HasDataSet;
    const Char* Field;
  } cases[] = {
      {u"UserDataSet1.\"Description\"", true, u"Description"},
      {u"userdataset1.\"Name\"", true, u"Name"},
      {u"Other.\"Name\"", false, u"Name"},
      {u"UserDataSet1.Name", false, u""},
      // Text after the closing quote is an expression, not a field name.
      {u"UserDataSet1.\"Price\" * 2", false, u""},
      {u"UserDataSet1.\"A\" + UserDataSet1.\"B\"", false, u""},
      {u"UserDataSet1.\"", false, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    report->GetDatasetAndField(c.Text, ds, field);
    EXPECT_EQ(ds != nullptr, c.HasDataSet);
    EXPECT_EQ(field, c.Field);
  }
}

TEST_F(ValueResolutionTest, SystemVariablesIgnoreLetterCase) {
  auto report = Prepared();
  TRunTestEngine* engine = TestEngineOf(report.get());
  engine->SetStartDate(45371);
  engine->SetStartTime(0.5);
  engine->SetTotalPages(3);
  engine->SetCurLine(4);
  engine->SetCurLineThrough(9);
  TRunTestPages* pages = TestPagesOf(report.get());
  pages->AddPage(nullptr);
  pages->AddPage(nullptr);
  pages->AddPage(nullptr);
  EXPECT_EQ(report->Calc(u"Page#").AsInteger(), 3);
  EXPECT_EQ(report->Calc(u"page#").AsInteger(), 3);
  EXPECT_EQ(report->Calc(u"PAGE").AsInteger(), 3);
  EXPECT_EQ(report->Calc(u"TotalPages").AsInteger(), 3);
  EXPECT_EQ(report->Calc(u"TotalPages#").AsInteger(), 3);
  EXPECT_EQ(report->Calc(u"Line").AsInteger(), 4);
  EXPECT_EQ(report->Calc(u"Line#").AsInteger(), 9);
  EXPECT_EQ(VarType(report->Calc(u"Date")), varDate);
  EXPECT_EQ(report->Calc(u"Date").AsDouble(), 45371);
  EXPECT_EQ(report->Calc(u"Time").AsDouble(), 0.5);
  EXPECT_TRUE(VarIsNull(report->Calc(u"CopyName#")));
  GlobalVariables->SetVariable(u"CopyName0", Variant(u"نسخه اصلی"));
  EXPECT_EQ(Text(report->Calc(u"CopyName#")), u"نسخه اصلی");
  // None of them was compiled.
  EXPECT_EQ(report->ExpressionCache()->Count(), 0);
}

TEST_F(ValueResolutionTest, TheSourcesAnswerInTheirOrder) {
  auto report = Prepared(u"var Shared: String;\r\nbegin\r\n  Shared := 'script';\r\nend.");
  report->Script()->Execute();
  DataSet->First();
  // A name only the script knows, then one the global variables know too, then report
  // variables, host callbacks, data fields and the compatibility hook in turn.
  EXPECT_EQ(Text(report->Calc(u"Shared")), u"script");
  GlobalVariables->SetVariable(u"Shared", Variant(u"global"));
  EXPECT_EQ(Text(report->Calc(u"Shared")), u"global");
  report->Variables()->SetVariable(u"Shared", Variant(u"'variable'"));
  EXPECT_EQ(Text(report->Calc(u"Shared")), u"variable");
  Integer asked = 0;
  report->OnGetValue = [&](const String& Name, Variant& Value) {
    ++asked;
    if (Name == u"Shared") Value = Variant(u"first");
  };
  report->OnNewGetValue = [&](TObject* Sender, const String& Name, Variant& Value) {
    EXPECT_EQ(Sender, report.get());
    // Sees what the first callback set.
    if (Name == u"Shared") Value = Variant(Text(Value) + u"+second");
  };
  EXPECT_EQ(Text(report->Calc(u"Shared")), u"first+second");
  EXPECT_EQ(asked, 1);
  // A compatibility hook that answers Null wins even over a data field.
  CompatibilityEvents->OnGetValue = [](const String& Name, Variant& Value) {
    if (Name == u"UserDataSet1.\"Name\"") Value = Null();
  };
  EXPECT_TRUE(VarIsNull(report->Calc(u"UserDataSet1.\"Name\"")));
  CompatibilityEvents->OnGetValue = nullptr;
  EXPECT_EQ(Text(report->Calc(u"UserDataSet1.\"Name\"")), u"قلم");
}

TEST_F(ValueResolutionTest, ReportVariablesHoldExpressionsOrText) {
  auto report = Prepared();
  report->Variables()->SetVariable(u"Sum", Variant(u"2 + 3"));
  report->Variables()->SetVariable(u"Alias", Variant(u"Sum"));
  report->Variables()->SetVariable(u"Lines", Variant(u"a\r\nb"));
  report->Variables()->SetVariable(u"Number", Variant(12.5));
  EXPECT_EQ(report->Calc(u"Sum").AsInteger(), 5);
  // A text without a line break is an expression, here the name of another variable.
  EXPECT_EQ(report->Calc(u"Alias").AsInteger(), 5);
  EXPECT_EQ(Text(report->Calc(u"Lines")), u"a\r\nb");
  EXPECT_EQ(report->Calc(u"Number").AsDouble(), 12.5);
  // A variable that names itself, directly or round a circle, is an error, not a stack
  // overflow.
  report->Variables()->SetVariable(u"Self1", Variant(u"Self1"));
  report->Variables()->SetVariable(u"Ping", Variant(u"Pong"));
  report->Variables()->SetVariable(u"Pong", Variant(u"Ping"));
  for (const Char* name : {u"Self1", u"Ping"}) {
    try {
      report->Calc(name);
      ADD_FAILURE() << "no error for " << ToUtf8(name);
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(u"refers to itself"), String::npos) << ToUtf8(e.Message());
    }
  }
  // Global variables are never evaluated.
  GlobalVariables->SetVariable(u"G", Variant(u"2 + 3"));
  EXPECT_EQ(Text(report->Calc(u"G")), u"2 + 3");
}

TEST_F(ValueResolutionTest, EachDistinctTextIsCompiledOnce) {
  auto report = Prepared();
  TfrxExpressionCache* cache = report->ExpressionCache();
  TfsScript* wrappers = cache->Script();
  EXPECT_EQ(report->Calc(u"1 + 1").AsInteger(), 2);
  EXPECT_EQ(report->Calc(u"1 + 1").AsInteger(), 2);
  EXPECT_EQ(cache->Count(), 1);
  EXPECT_NE(wrappers->FindLocal(u"fr3f0"), nullptr);
  // Texts that differ only in case share a wrapper.
  EXPECT_EQ(Text(report->Calc(u"UpperCase('a')")), u"A");
  EXPECT_EQ(Text(report->Calc(u"uppercase('a')")), u"A");
  EXPECT_EQ(cache->Count(), 2);
  // A text that fails to compile uses no number.
  TestSupport::TCapture boxes;
  EXPECT_THROW(report->Calc(u"1 +"), Exception);
  EXPECT_EQ(cache->Count(), 2);
  EXPECT_EQ(report->Calc(u"2 + 2").AsInteger(), 4);
  EXPECT_NE(wrappers->FindLocal(u"fr3f2"), nullptr);
  EXPECT_EQ(wrappers->FindLocal(u"fr3f3"), nullptr);
  // With case-sensitive expressions the case makes a new text.
  report->SetCaseSensitiveExpressions(true);
  EXPECT_TRUE(report->CaseSensitiveExpressions());
  report->Calc(u"UPPERCASE('a')");
  EXPECT_EQ(cache->Count(), 4);
  // A new run starts with an empty cache.
  ASSERT_TRUE(report->PrepareScript());
  EXPECT_EQ(cache->Count(), 0);
  EXPECT_EQ(report->Calc(u"5").AsInteger(), 5);
  EXPECT_NE(wrappers->FindLocal(u"fr3f0"), nullptr);
}

TEST_F(ValueResolutionTest, WrappersAreWrittenInTheReportsDialect) {
  for (const Char* language : {u"ZoraduZivede", u"R++Ivuzor", u"RuzuzUvorov", u"JScript"}) {
    SCOPED_TRACE(ToUtf8(language));
    const String script = SameText(language, u"ZoraduZivede") ? u"begin end."
                          : SameText(language, u"R++Ivuzor")  ? u"{}"
                          : SameText(language, u"JScript")    ? u"var z;"
                                                              : u"Dim z";
    auto report = Prepared(script, language);
    EXPECT_EQ(report->Calc(u"3 * 4").AsInteger(), 12);
    const String quote = SameText(language, u"ZoraduZivede") ? u"'" : u"\"";
    EXPECT_EQ(Text(report->Calc(u"Copy(" + quote + u"abc" + quote + u", 2, 1)")), u"b");
    EXPECT_EQ(report->ExpressionCache()->Script()->SyntaxType, language);
  }
}

TEST_F(ValueResolutionTest, AnUnknownDialectRunsNothing) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  report->SetScriptLanguage(u"Klingon");
  report->ExpressionCache()->SetScriptLanguage(u"Klingon");
  report->SetCurObject(u"Memo1");
  TestSupport::TCapture boxes;
  try {
    report->Calc(u"1 + 1");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Memo1: " + ResourceTable()->Get(u"clExprError"), 0), 0u);
    EXPECT_NE(e.Message().find(u"Klingon"), String::npos);
  }
  EXPECT_EQ(report->ExpressionCache()->Count(), 0);
}

TEST_F(ValueResolutionTest, ErrorsNameTheObjectUnlessAScriptAsked) {
  auto report = Prepared();
  report->SetCurObject(u"Memo5");
  const String prefix = u"Memo5: " + ResourceTable()->Get(u"clExprError") + u" 'NoSuchName': ";
  try {
    report->Calc(u"NoSuchName");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << ToUtf8(e.Message());
    EXPECT_NE(e.Message().find(u"NoSuchName", prefix.size()), String::npos);
  }
  ASSERT_EQ(report->Errors()->Count(), 1);
  EXPECT_EQ(report->Errors()->Strings(0).rfind(prefix, 0), 0u);
  // So is a function nobody published.
  try {
    report->Calc(u"NoSuchFunction(1, 2)");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"'NoSuchFunction"), String::npos) << ToUtf8(e.Message());
  }
  // Asked by a script: the error is raised with the script's prefix and not listed.
  report->Errors()->Clear();
  try {
    report->Calc(u"NoSuchName", nullptr, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(ResourceTable()->Get(u"clErrorInExp"), 0), 0u);
  }
  EXPECT_EQ(report->Errors()->Count(), 0);
}

TEST_F(ValueResolutionTest, DivisionByZeroIsToldByItsTypeNotItsText) {
  auto report = Prepared(
      u"function Fake: Variant;\r\nbegin\r\n"
      u"  RaiseException('Floating point division by zero');\r\nend;\r\n"
      u"begin\r\nend.");
  report->SetCurObject(u"Memo1");
  EXPECT_THROW(report->Calc(u"1 / 0"), Exception);
  report->EngineOptions()->SetIgnoreDevByZero(true);
  report->Errors()->Clear();
  EXPECT_TRUE(VarIsNull(report->Calc(u"1 / 0")));
  EXPECT_TRUE(VarIsNull(report->Calc(u"10 / (5 - 5)")));
  EXPECT_EQ(report->Errors()->Count(), 0);
  // An error that only carries the same message is an error all the same.
  EXPECT_THROW(report->Calc(u"Fake"), Exception);
  EXPECT_EQ(report->Errors()->Count(), 1);
  // An integer division by zero is no floating-point division.
  EXPECT_THROW(report->Calc(u"1 div 0"), Exception);
}

TEST_F(ValueResolutionTest, IifAnswersTheChosenBranchOrTheError) {
  auto report = Prepared(u"var x: Integer;\r\nbegin\r\n  x := 5;\r\nend.");
  report->Script()->Execute();
  EXPECT_EQ(Text(report->Calc(u"IIF(x > 3, 'big', 'small')")), u"big");
  EXPECT_EQ(Text(report->Calc(u"IIF(x > 9, 'big', 'small')")), u"small");
  // Only the chosen branch is evaluated.
  EXPECT_EQ(Text(report->Calc(u"IIF(True, 'ok', 1 div 0)")), u"ok");
  // An error in the condition or the chosen branch is not turned into a value.
  report->SetCurObject(u"Memo1");
  for (const Char* expr : {u"IIF(1 div 0 > 1, 'a', 'b')", u"IIF(False, 'a', 1 div 0)"}) {
    SCOPED_TRACE(ToUtf8(expr));
    report->Errors()->Clear();
    EXPECT_THROW(report->Calc(expr), Exception);
    ASSERT_EQ(report->Errors()->Count(), 1);
    EXPECT_EQ(report->Errors()->Strings(0).rfind(u"Memo1: ", 0), 0u);
  }
}

TEST_F(ValueResolutionTest, IifSeesTheLocalsOfTheRunningProcedure) {
  auto report = Prepared(
      u"var Answer: String;\r\n"
      u"procedure Pick(n: Integer);\r\nvar limit: Integer;\r\nbegin\r\n"
      u"  limit := 10;\r\n  Answer := IIF(n > limit, 'over', 'under');\r\nend;\r\n"
      u"begin\r\n  Pick(12);\r\nend.");
  report->Script()->Execute();
  EXPECT_EQ(Text(report->Script()->GetVariables(u"Answer")), u"over");
}

TEST_F(ValueResolutionTest, GetAndSetReachTheReport) {
  auto report = Prepared(
      u"var a, b, c: Variant;\r\nbegin\r\n"
      u"  Set('Rate', 9);\r\n  a := Get('Rate');\r\n"
      u"  b := <UserDataSet1.\"Name\">;\r\n  c := Get('NoSuchThing');\r\nend.");
  DataSet->First();
  report->Script()->Execute();
  EXPECT_EQ(report->Variables()->GetVariable(u"Rate").AsInteger(), 9);
  EXPECT_EQ(report->Script()->GetVariables(u"a").AsInteger(), 9);
  EXPECT_EQ(Text(report->Script()->GetVariables(u"b")), u"قلم");
  // An unknown name: a line in Errors and Null, the script goes on.
  EXPECT_TRUE(VarIsNull(report->Script()->GetVariables(u"c")));
  ASSERT_EQ(report->Errors()->Count(), 1);
  EXPECT_EQ(report->Errors()->Strings(0), ResourceTable()->Get(u"clUnknownVar") + u" NoSuchThing");
  // Unless the compatibility hook answers it.
  report->Errors()->Clear();
  CompatibilityEvents->OnGetScriptValue = [](Variant& Params) {
    return Variant(u"hook:" + VarToStr(VarArrayGet(Params, {0})));
  };
  report->Script()->Execute();
  EXPECT_EQ(Text(report->Script()->GetVariables(u"c")), u"hook:NoSuchThing");
  EXPECT_EQ(report->Errors()->Count(), 0);
}

TEST_F(ValueResolutionTest, HostFunctionsSurviveEachRun) {
  auto report = Prepared();
  std::vector<String> calls;
  report->OnUserFunction = [&](const String& MethodName, Variant& Params) {
    calls.push_back(MethodName);
    return Variant(VarArrayGet(Params, {0}).AsDouble() * 0.09);
  };
  report->AddFunction(u"function Tax(Amount: Extended): Extended", u"ctOther", u"tax");
  EXPECT_EQ(report->Calc(u"Tax(100)").AsDouble(), 9);
  ASSERT_TRUE(report->PrepareScript());
  EXPECT_EQ(report->Calc(u"Tax(200)").AsDouble(), 18);
  EXPECT_EQ(calls, (std::vector<String>{u"TAX", u"TAX"}));
}

TEST_F(ValueResolutionTest, TheScriptSeesTheReportsObjectsValueAndSelf) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  auto* page = new TfrxReportPage(report.get());
  page->SetName(u"Page1");
  auto* memo = new TTestMemo(page);
  memo->SetName(u"Memo1");
  report->ScriptText()->SetText(
      u"var SelfName: String;\r\nbegin\r\n  SelfName := TfrxComponent(Self).Name;\r\nend.");
  report->SetSelfValue(memo);
  ASSERT_TRUE(report->PrepareScript()) << ErrorsOf(report.get());
  TfsScript* script = report->Script();
  EXPECT_EQ(VarToObject(script->GetVariables(u"Memo1")), memo);
  EXPECT_EQ(VarToObject(script->GetVariables(u"Page1")), page);
  EXPECT_EQ(VarToObject(script->GetVariables(u"Report")), report.get());
  EXPECT_EQ(VarToObject(script->GetVariables(u"Engine")), report->Engine());
  report->SetLocalValue(Variant(42));
  EXPECT_EQ(script->GetVariables(u"Value").AsInteger(), 42);
  EXPECT_EQ(report->Calc(u"Value + 1").AsInteger(), 43);
  script->Execute();
  EXPECT_EQ(Text(script->GetVariables(u"SelfName")), u"Memo1");
  // Items from the last preparation are replaced, not doubled.
  ASSERT_TRUE(report->PrepareScript());
  Integer memos = 0;
  for (Integer i = 0; i < script->Count(); ++i)
    if (script->GetItem(i) && script->GetItem(i)->Name == u"Memo1") ++memos;
  EXPECT_EQ(memos, 1);
}

TEST_F(ValueResolutionTest, AScriptThatDoesNotCompileIsReportedWithItsPosition) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  report->ScriptText()->SetText(u"begin\r\n  x := ;\r\nend.");
  EXPECT_FALSE(report->PrepareScript());
  ASSERT_EQ(report->Errors()->Count(), 1);
  const String line = report->Errors()->Strings(0);
  EXPECT_NE(line.find(u"2:"), String::npos) << ToUtf8(line);
  EXPECT_NE(line.find(u"خطا اسکریپت در"), String::npos) << ToUtf8(line);
}

}  // namespace
