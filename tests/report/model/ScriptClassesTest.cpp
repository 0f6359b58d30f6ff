// The report classes as scripts see them: case pairs under script-cases/<dialect>/, each run as
// the script of a small report (page Page1 holding memo Memo1 with the text "old", and the
// report variable V1 = 'seven'), its Print lines compared with <name>.out beside it or in
// script-cases/common/. Then the module's functions in a script no report prepared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportStyles.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;

namespace {

namespace fs = std::filesystem;

fs::path CasesRoot() { return TestSupport::SourcePath("tests/report/model/script-cases"); }

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

struct TCase {
  std::string Folder;
  std::string Name;
  fs::path Source;
};

std::vector<TCase> AllCases() {
  std::vector<TCase> Cases;
  for (const char* Folder : {"pascal", "cpp", "basic", "jscript"}) {
    const fs::path Dir = CasesRoot() / Folder;
    if (!fs::exists(Dir)) continue;
    for (const auto& E : fs::directory_iterator(Dir))
      if (E.path().extension() != ".out") Cases.push_back({Folder, E.path().stem().string(), E.path()});
  }
  std::sort(Cases.begin(), Cases.end(),
            [](const TCase& A, const TCase& B) { return A.Folder + A.Name < B.Folder + B.Name; });
  return Cases;
}

String Dialect(const std::string& Folder) {
  if (Folder == "pascal") return u"ZoraduZivede";
  if (Folder == "cpp") return u"R++Ivuzor";
  if (Folder == "basic") return u"RuzuzUvorov";
  return u"JScript";
}

// Gives the report's script a Print procedure that adds a line to Output.
void AddPrint(TfrxReport* Report, String& Output) {
  Report->AddFunction(u"procedure Print(Value: Variant)");
  Report->OnUserFunction = [&Output](const String&, Variant& Params) {
    const Integer First[] = {0};
    Output += VarToStr(Params.GetElement(First)) + u"\n";
    return Null();
  };
}

class ScriptClassesCase : public RunTest, public ::testing::WithParamInterface<TCase> {};

TEST_P(ScriptClassesCase, GivesItsExpectedOutput) {
  const TCase& C = GetParam();
  auto Report = std::make_unique<TfrxReport>(nullptr);
  auto* Page = new TfrxReportPage(Report.get());
  Page->SetName(u"Page1");
  auto* Memo = new TfrxMemoView(Page);
  Memo->SetName(u"Memo1");
  Memo->SetText(u"old");
  Report->Variables()->SetVariable(u"V1", Variant(u"'seven'"));
  Report->Styles()->Add()->SetName(u"Heading");
  String Output;
  AddPrint(Report.get(), Output);
  Report->SetScriptLanguage(Dialect(C.Folder));
  Report->ScriptText()->SetText(FromUtf8(ReadFile(C.Source)));
  ASSERT_TRUE(Report->PrepareScript()) << ErrorsOf(Report.get());
  try {
    Report->Script()->Execute();
  } catch (const Exception& E) {
    Output += u"error: " + E.Message() + u"\n";
  }
  fs::path Out = C.Source.parent_path() / (C.Name + ".out");
  if (!fs::exists(Out)) Out = CasesRoot() / "common" / (C.Name + ".out");
  ASSERT_TRUE(fs::exists(Out)) << "no expected output; it gave:\n" << ToUtf8(Output);
  EXPECT_EQ(ToUtf8(Output), ReadFile(Out));
  // The memo the script could not free is the report's still.
  EXPECT_EQ(Report->FindObject(u"Memo1"), Memo);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptClassesCase, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                           return Info.param.Folder + "_" + Info.param.Name;
                         });

class ScriptClassesTest : public RunTest {};

// Outside a report the module's own functions answer: dates by their parts, IIF and the
// aggregates with 0 (a report registers working ones over them).
TEST_F(ScriptClassesTest, ModuleFunctionsOutsideAReport) {
  TfsScript Script(nullptr);
  Script.AddRTTI();
  EXPECT_EQ(Script.Evaluate(u"DayOf(EncodeDate(2012, 5, 8))").AsInteger(), 8);
  EXPECT_EQ(Script.Evaluate(u"MonthOf(EncodeDate(2012, 5, 8))").AsInteger(), 5);
  EXPECT_EQ(Script.Evaluate(u"YearOf(EncodeDate(2012, 5, 8))").AsInteger(), 2012);
  EXPECT_EQ(Script.Evaluate(u"IIF(True, 1, 2)").AsInteger(), 0);
  EXPECT_EQ(Script.Evaluate(u"SUM(5)").AsInteger(), 0);
  EXPECT_EQ(Script.Evaluate(u"fr1in").AsInteger(), 96);
  // The script set bits are those of the library's own enumeration.
  EXPECT_EQ(Script.Evaluate(u"pbOutline").AsInteger(), 1 << Integer(pbOutline));
  EXPECT_EQ(Script.Evaluate(u"pbNoEmail").AsInteger(), 1 << Integer(pbNoEmail));
  EXPECT_EQ(Script.Evaluate(u"fsSquare").AsInteger(), Integer(fsSquare));
  EXPECT_EQ(Script.Evaluate(u"rfDontEdit").AsInteger(), 1 << Integer(rfDontEdit));
}

// The statements of one dialect that try to free Name and print the error.
String FreeAttempt(const std::string& Folder, const String& Name) {
  if (Folder == "pascal")
    return u"try " + Name + u".Free; except Print(ExceptionMessage); end;\n";
  if (Folder == "cpp") return u"try { delete " + Name + u"; } except { Print(ExceptionMessage); }\n";
  if (Folder == "jscript")
    return u"try { " + Name + u".Free(); } except { Print(ExceptionMessage); }\n";
  return u"Try\n  " + Name + u".Free\nCatch\n  Print(ExceptionMessage)\nEnd Try\n";
}

// A script that tries to free each of Names, then uses them, then creates a string list, frees
// it and tries to free it again.
String HostObjectsScript(const std::string& Folder, const std::vector<String>& Names) {
  String S;
  if (Folder == "pascal") S = u"var L: TStringList;\nbegin\n";
  else if (Folder == "cpp") S = u"TStringList L;\n{\n";
  else if (Folder == "jscript") S = u"var L;\n";
  else S = u"Dim L\n";
  const bool Semicolons = Folder != "basic";
  const String End = Semicolons ? u";\n" : u"\n";
  for (const String& N : Names) S += FreeAttempt(Folder, N);
  for (const String& N : Names) S += u"Print(" + N + u".ClassName)" + End;
  const String Quote = Folder == "pascal" ? u"'" : u"\"";
  S += (Folder == "pascal" ? u"Memo1.Text := " : u"Memo1.Text = ") + Quote + u"still here" + Quote +
       End;
  S += u"Print(Memo1.Text)" + End;
  if (Folder == "pascal") S += u"L := TStringList.Create;\n";
  else if (Folder == "basic") S += u"L = New TStringList()\n";
  else S += u"L = new TStringList();\n";
  S += u"L.Add(" + Quote + u"x" + Quote + u")" + End + u"Print(L.Count)" + End;
  S += FreeAttempt(Folder, u"L");
  // The handle of a freed object names nothing any more.
  S += FreeAttempt(Folder, u"L");
  if (Folder == "pascal") S += u"end.\n";
  else if (Folder == "cpp") S += u"}\n";
  return S;
}

// What the report and the program hold stays theirs: freeing it from a script (Free, or
// delete in the C-like dialects) is a script error the script can catch, and the object stays
// in place and usable. What the script created it frees (the sanitizer's leak check sees it).
TEST_F(ScriptClassesTest, ScriptsCannotFreeTheHostsObjects) {
  const std::vector<String> Names = {u"Report", u"Page1", u"MasterData1", u"Memo1",
                                     u"UserData1", u"Engine", u"Application"};
  for (const char* Folder : {"pascal", "cpp", "basic", "jscript"}) {
    SCOPED_TRACE(Folder);
    auto Report = std::make_unique<TfrxReport>(nullptr);
    auto* Page = new TfrxReportPage(Report.get());
    Page->SetName(u"Page1");
    auto* Band = new TfrxMasterData(Page);
    Band->SetName(u"MasterData1");
    auto* Memo = new TfrxMemoView(Band);
    Memo->SetName(u"Memo1");
    auto* Data = new TfrxUserDataSet(Report.get());
    Data->SetName(u"UserData1");
    String Output;
    AddPrint(Report.get(), Output);
    Report->SetScriptLanguage(Dialect(Folder));
    Report->ScriptText()->SetText(HostObjectsScript(Folder, Names));
    ASSERT_TRUE(Report->PrepareScript()) << ErrorsOf(Report.get());
    Report->Script()->Execute();
    const std::vector<std::string> Classes = {"TfrxReport",      "TfrxReportPage",
                                              "TfrxMasterData",  "TfrxMemoView",
                                              "TfrxUserDataSet", ToUtf8(Report->Engine()->ClassName()),
                                              "TApplication"};
    std::string Expected;
    for (const std::string& Class : Classes)
      Expected += "Cannot free this " + Class + ": it belongs to its host, which frees it\n";
    for (const std::string& Class : Classes) Expected += Class + "\n";
    Expected += "still here\r\n\n1\n";
    const std::string Got = ToUtf8(Output);
    EXPECT_EQ(Got.substr(0, Expected.size()), Expected);
    // The list the script made is freed: freeing it again is an error of its own.
    const std::string Again = Got.size() > Expected.size() ? Got.substr(Expected.size()) : "";
    EXPECT_TRUE(Again == "Invalid object reference\n" || Again == "Class type required\n") << Again;
    EXPECT_EQ(Report->FindObject(u"Page1"), Page);
    EXPECT_EQ(Report->FindObject(u"MasterData1"), Band);
    EXPECT_EQ(Report->FindObject(u"Memo1"), Memo);
    EXPECT_EQ(Memo->Text(), u"still here\r\n");
    EXPECT_EQ(Report->FindComponent(u"UserData1"), Data);
    EXPECT_NE(Application, nullptr);
  }
}

}  // namespace
