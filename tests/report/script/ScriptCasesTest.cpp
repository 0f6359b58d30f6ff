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
#include "tests/report/script/ScriptTestHost.h"

namespace {

namespace fs = std::filesystem;

struct TCase {
  std::string Folder;
  std::string Name;
  fs::path Source;
};

fs::path CasesRoot() { return fs::path(TESSOR_SOURCE_DIR) / "tests/report/script/cases"; }

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

std::vector<TCase> AllCases() {
  std::vector<TCase> Cases;
  for (const char* Folder : {"pascal", "cpp", "basic", "jscript"}) {
    const fs::path Dir = CasesRoot() / Folder;
    if (!fs::exists(Dir)) continue;
    for (const auto& E : fs::directory_iterator(Dir)) {
      const std::string Ext = E.path().extension().string();
      if (Ext == ".out" || Ext == ".err") continue;
      Cases.push_back({Folder, E.path().stem().string(), E.path()});
    }
  }
  std::sort(Cases.begin(), Cases.end(), [](const TCase& A, const TCase& B) {
    return A.Folder + A.Name < B.Folder + B.Name;
  });
  return Cases;
}

class ScriptCase : public ::testing::TestWithParam<TCase> {};

TEST_P(ScriptCase, GivesItsExpectedResult) {
  const TCase& C = GetParam();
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
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                           std::string N = Info.param.Folder + "_" + Info.param.Name;
                           for (char& c : N)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return N;
                         });

}  // namespace
