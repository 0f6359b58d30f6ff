// Script case pairs: every program under cases/<dialect>/ runs and its output (Print lines, then
// "error: <message>" for a run-time error) must equal <name>.out beside it, or, when there is
// none, cases/common/<name>.out, which the same algorithm in every dialect shares. A program
// with <name>.err must fail to compile with the message on its first line at the row:col on its
// second.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Strings.h"
#include "tests/report/support/ScriptTestHost.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TScriptCase {
  std::string Folder;
  std::string Name;
  fs::path Source;
};

fs::path CasesRoot() { return fs::path(TESSOR_SOURCE_DIR) / "tests/report/script/cases"; }

using TestSupport::ReadFile;

std::vector<TScriptCase> AllCases() {
  std::vector<TScriptCase> Cases;
  for (const char* Folder : {"pascal", "cpp", "basic", "jscript"}) {
    const fs::path Dir = CasesRoot() / Folder;
    if (!fs::exists(Dir)) continue;
    for (const auto& E : fs::directory_iterator(Dir)) {
      const std::string Ext = E.path().extension().string();
      if (Ext == ".out" || Ext == ".err") continue;
      Cases.push_back({Folder, E.path().stem().string(), E.path()});
    }
  }
  std::sort(Cases.begin(), Cases.end(), [](const TScriptCase& A, const TScriptCase& B) {
    return A.Folder + A.Name < B.Folder + B.Name;
  });
  return Cases;
}

class ScriptCase : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(ScriptCase, GivesItsExpectedResult) {
  const TScriptCase& C = GetParam();
  TScriptTestHost Host(DialectOfFolder(FromUtf8(C.Folder)));
  const fs::path Err = C.Source.parent_path() / (C.Name + ".err");
  const bool Compiled = Host.Compile(FromUtf8(ReadFile(C.Source)));
  if (fs::exists(Err)) {
    ASSERT_FALSE(Compiled) << "expected a compile error";
    std::istringstream Expected(ReadFile(Err));
    std::string Message, Pos;
    std::getline(Expected, Message);
    std::getline(Expected, Pos);
    EXPECT_EQ(ToUtf8(Host.Script()->ErrorMsg), Message);
    EXPECT_EQ(ToUtf8(Host.Script()->ErrorPos), Pos);
    return;
  }
  ASSERT_TRUE(Compiled) << ToUtf8(Host.Script()->ErrorMsg) << " at "
                        << ToUtf8(Host.Script()->ErrorPos);
  String Output;
  try {
    Host.Script()->Execute();
    Output = Host.Output();
  } catch (const Exception& E) {
    Output = Host.Output() + u"error: " + E.Message() + u"\n";
  }
  fs::path Out = C.Source.parent_path() / (C.Name + ".out");
  if (!fs::exists(Out)) Out = CasesRoot() / "common" / (C.Name + ".out");
  ASSERT_TRUE(fs::exists(Out)) << "no expected output for " << C.Source << "; it gave:\n"
                               << ToUtf8(Output);
  EXPECT_EQ(ToUtf8(Output), ReadFile(Out));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptCase, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TScriptCase>& Info) {
                           std::string N = Info.param.Folder + "_" + Info.param.Name;
                           for (char& c : N)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return N;
                         });

}  // namespace
