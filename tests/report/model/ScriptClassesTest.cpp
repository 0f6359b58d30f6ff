// The report classes as scripts see them: case pairs under script-cases/<dialect>/, each run as
// the script of a small report (page Page1 holding memo Memo1 with the text "old", and the
// report variable V1 = 'seven'), its Print lines compared with <name>.out beside it or in
// script-cases/common/. Then the module's functions in a script no report prepared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Strings.h"
#include "report/model/MemoViews.h"
#include "report/model/ReportPages.h"
#include "report/model/ReportStyles.h"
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
  Report->AddFunction(u"procedure Print(Value: Variant)");
  Report->OnUserFunction = [&Output](const String&, Variant& Params) {
    const Integer First[] = {0};
    Output += VarToStr(Params.GetElement(First)) + u"\n";
    return Null();
  };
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

}  // namespace
