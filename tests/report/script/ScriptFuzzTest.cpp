// Random and mutated sources and intermediate programs fed to the compiler (and, when they
// compile, run under tight limits): no crash, no hang, no sanitizer report. A fixed seed and a
// fixed number of inputs keep the test repeatable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/classes/Streams.h"
#include "platform/rtl/Strings.h"
#include "tests/report/script/HostileSources.h"
#include "tests/report/support/ScriptTestHost.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int RandomInputs = 150;
constexpr int MutatedInputs = 200;
constexpr int ILMutations = 120;

const char* const Words[] = {
    "begin", "end", "if", "then", "else", "while", "do", "for", "to", "downto", "repeat",
    "until", "case", "of", "var", "const", "function", "procedure", "try", "except", "finally",
    "with", "break", "continue", "exit", "return", "switch", "default", "Dim", "As", "Sub",
    "End", "Next", "Wend", "Loop", "Select", "Case", "new", "delete", "not", "and", "or", "xor",
    "div", "mod", "in", "is", "x", "y", "Result", "Print", "IntToStr", "Copy", "Length", "s",
    "Integer", "String", "Variant", "int", "string", "uses", "#include", "#language", "Set",
    "0", "1", "42", "3.5", "$FF", "0x1F", "'a'", "\"b\"", "'", "\"", "(", ")", "[", "]", "{",
    "}", ";", ":", ":=", "=", "==", "!=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "%",
    "&", "&&", "||", "^", "!", ".", "..", ",", "@", "\\", "_", "\n", "\r\n", " ", "//", "/*",
    "*/", "(*", "*)", "#13", "&#65;", "<Data.\"Name\">"};

using TestSupport::ReadFile;

// Compiles and runs under limits, also after a failed compile (what was built must be safe to
// run); every failure must be an exception.
void Exercise(TScriptTestHost& H, const std::string& Source) {
  try {
    H.Compile(FromUtf8(Source));
    H.Script()->SetRunLimits(20000, 200);
    H.Script()->Execute();
  } catch (const Exception&) {
  }
  H.ClearOutput();
}

std::string Mutate(std::string S, std::mt19937& Rng) {
  const int Edits = 1 + int(Rng() % 4);
  for (int e = 0; e < Edits; ++e) {
    const size_t At = S.empty() ? 0 : Rng() % (S.size() + 1);
    switch (Rng() % 4) {
      case 0:  // delete a run
        if (!S.empty() && At < S.size()) S.erase(At, 1 + Rng() % 8);
        break;
      case 1:  // insert a word
        S.insert(At, std::string(" ") + Words[Rng() % std::size(Words)] + " ");
        break;
      case 2:  // duplicate a slice
        if (!S.empty()) {
          const size_t From = Rng() % S.size();
          S.insert(At, S.substr(From, 1 + Rng() % 30));
        }
        break;
      default:  // a random byte
        S.insert(At, 1, char(Rng() % 128));
        break;
    }
  }
  return S;
}

class ScriptFuzz : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptFuzz, RandomAndMutatedSourcesNeverCrash) {
  const std::string Folder = GetParam();
  TScriptTestHost H(DialectOfFolder(FromUtf8(Folder)));
  std::mt19937 Rng(20240611u + unsigned(Folder.size()));

  for (int n = 0; n < RandomInputs; ++n) {
    std::string S;
    const int Tokens = 1 + int(Rng() % 60);
    for (int t = 0; t < Tokens; ++t) {
      S += Words[Rng() % std::size(Words)];
      S += Rng() % 3 ? " " : "";
    }
    Exercise(H, S);
  }

  std::vector<std::string> Seeds;
  const fs::path Dir = fs::path(TESSOR_SOURCE_DIR) / "tests/report/script/cases" / Folder;
  for (const auto& E : fs::directory_iterator(Dir)) {
    const std::string Ext = E.path().extension().string();
    if (Ext != ".out" && Ext != ".err") Seeds.push_back(ReadFile(E.path()));
  }
  std::sort(Seeds.begin(), Seeds.end());
  ASSERT_FALSE(Seeds.empty());
  for (int n = 0; n < MutatedInputs; ++n) Exercise(H, Mutate(Seeds[Rng() % Seeds.size()], Rng));

  // Deep nesting, valid in the dialect, reaches the compiler's deepest paths and is refused
  // there with an error (not at the first character, not by a stack overflow); cut short or
  // mutated it must still fail cleanly.
  const TScriptDialect D = DialectOfCaseFolder(Folder);
  const std::string Deep[] = {NestedParentheses(D, 20000), NestedIfs(D, 20000),
                              LongSum(D, 20000), NestedCalls(D, 3000, 2)};
  for (const std::string& S : Deep) {
    SCOPED_TRACE(S.substr(0, 80));
    EXPECT_FALSE(H.Compile(FromUtf8(S)));
    EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), ToUtf8(SNestingTooDeep));
    EXPECT_NE(ToUtf8(H.Script()->ErrorPos), "1:1");
    Exercise(H, S.substr(0, S.size() / 2));
    for (int n = 0; n < 3; ++n) Exercise(H, Mutate(S, Rng));
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, ScriptFuzz,
                         ::testing::Values("pascal", "cpp", "basic", "jscript"));

TEST(ScriptFuzzIL, MutatedIntermediateProgramsAreRefusedOrRun) {
  TScriptTestHost H(u"ZoraduZivede");
  H.Script()->Lines()->SetText(FromUtf8(
      ReadFile(fs::path(TESSOR_SOURCE_DIR) / "tests/report/script/cases/pascal/algo_loops.pas")));
  TMemoryStream Stream;
  ASSERT_TRUE(H.Script()->GetILCode(&Stream));
  std::string IL(size_t(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.Read(IL.data(), Int64(IL.size()));

  std::mt19937 Rng(777u);
  for (int n = 0; n < ILMutations; ++n) {
    std::string M = IL;
    const int Edits = 1 + int(Rng() % 6);
    for (int e = 0; e < Edits; ++e) {
      const size_t At = Rng() % M.size();
      switch (Rng() % 3) {
        case 0: M.erase(At, 1 + Rng() % 20); break;
        case 1: M.insert(At, M.substr(Rng() % M.size(), 1 + Rng() % 40)); break;
        default: M[At] = "<>/\"=x0"[Rng() % 7]; break;
      }
      if (M.empty()) M = "<";
    }
    TScriptTestHost Loader(u"ZoraduZivede");
    TMemoryStream In;
    In.Write(M.data(), Int64(M.size()));
    In.SetPosition(0);
    try {
      if (Loader.Script()->SetILCode(&In)) {
        Loader.Script()->SetRunLimits(20000, 200);
        Loader.Script()->Execute();
      }
    } catch (const Exception&) {
    }
  }
}

}  // namespace
