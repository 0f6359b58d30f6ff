// The script engine's speed on four kinds of loops a report script runs over its records
// (recursive calls, arithmetic into a global, building a text piece by piece, joining numbers
// onto a text), in each of the four dialects, the compile time of a long script, and the
// refusal of a very long line. bench/run-script-peers.sh runs the same programs in Debian's
// embeddable interpreters and prints the ratios.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/bindings/BindingModules.h"
#include "report/script/Grammars.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/script/HostileSources.h"

namespace {

struct TProgram {
  const char* Dialect;
  const char* Source;
};

// What each run must leave behind: the variable and its value (for the text, its length).
struct TWorkload {
  const char* Variable;
  bool Length;
  Int64 Expected;
};

const TWorkload FibCheck = {"r", false, 196418};
const TWorkload LoopCheck = {"s", false, 29999994};
const TWorkload TextCheck = {"s", true, 1000000};
const TWorkload JoinCheck = {"s", true, 48894};

const TProgram Fib[] = {
    {"ZoraduZivede",
     "function fib(n: Integer): Integer;\n"
     "begin\n"
     "  if n < 2 then Result := n else Result := fib(n - 1) + fib(n - 2);\n"
     "end;\n"
     "var r: Integer;\n"
     "begin r := fib(27); end.\n"},
    {"R++Ivuzor",
     "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "int r;\n"
     "{ r = fib(27); }\n"},
    {"RuzuzUvorov",
     "Function fib(n)\n"
     "  If n < 2 Then Return n\n"
     "  Return fib(n - 1) + fib(n - 2)\n"
     "End Function\n"
     "Dim r\n"
     "r = fib(27)\n"},
    {"JScript",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "var r = fib(27);\n"},
};

// Ten million passes, each adding into a global.
const TProgram Loop[] = {
    {"ZoraduZivede",
     "var i, s: Integer;\n"
     "begin\n"
     "  s := 0;\n"
     "  for i := 0 to 9999999 do s := s + i mod 7;\n"
     "end.\n"},
    {"R++Ivuzor",
     "int i, s;\n"
     "{ s = 0; for (i = 0; i < 10000000; i++) s = s + i % 7; }\n"},
    {"RuzuzUvorov",
     "Dim i, s\n"
     "s = 0\n"
     "For i = 0 To 9999999\n"
     "  s = s + i Mod 7\n"
     "Next\n"},
    {"JScript",
     "var s = 0;\n"
     "for (var i = 0; i < 10000000; i++) s = s + i % 7;\n"},
};

// A text of a million characters, built by ten thousand appends of a hundred.
#define TEXT_PIECE "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
const TProgram Text[] = {
    {"ZoraduZivede",
     "var i: Integer; s, p: String;\n"
     "begin\n"
     "  p := '" TEXT_PIECE "';\n"
     "  s := '';\n"
     "  for i := 1 to 10000 do s := s + p;\n"
     "end.\n"},
    {"R++Ivuzor",
     "int i; string s, p;\n"
     "{ p = \"" TEXT_PIECE "\"; s = \"\"; for (i = 0; i < 10000; i++) s = s + p; }\n"},
    {"RuzuzUvorov",
     "Dim i, s, p\n"
     "p = \"" TEXT_PIECE "\"\n"
     "s = \"\"\n"
     "For i = 1 To 10000\n"
     "  s = s & p\n"
     "Next\n"},
    {"JScript",
     "var p = \"" TEXT_PIECE "\";\n"
     "var s = \"\";\n"
     "for (var i = 0; i < 10000; i++) s = s + p;\n"},
};
#undef TEXT_PIECE

// Ten thousand numbers each joined with a comma onto the text: a chain of joins onto the
// variable assigned, the way report scripts build a list.
const TProgram Join[] = {
    {"ZoraduZivede",
     "var i: Integer; s: String;\n"
     "begin\n"
     "  s := '';\n"
     "  for i := 1 to 10000 do s := s + IntToStr(i) + ',';\n"
     "end.\n"},
    {"R++Ivuzor",
     "int i; string s;\n"
     "{ s = \"\"; for (i = 1; i <= 10000; i++) s = s + IntToStr(i) + \",\"; }\n"},
    {"RuzuzUvorov",
     "Dim i, s\n"
     "s = \"\"\n"
     "For i = 1 To 10000\n"
     "  s = s & i & \",\"\n"
     "Next\n"},
    {"JScript",
     "var s = \"\";\n"
     "for (var i = 1; i <= 10000; i++) s = s + IntToStr(i) + \",\";\n"},
};

std::unique_ptr<TfsScript> NewScript(const char* Dialect) {
  static bool Ready = [] {
    InitClassesUnit();
    InitScriptEngineUnit();
    InitScriptBindingsUnit();
    return true;
  }();
  (void)Ready;
  auto S = std::make_unique<TfsScript>(nullptr);
  S->AddRTTI();
  S->SyntaxType = FromUtf8(Dialect);
  return S;
}

// Compiles once, then times Execute alone, and checks that each run did the whole work.
void RunProgram(benchmark::State& State, const TProgram& P, const TWorkload& W) {
  auto S = NewScript(P.Dialect);
  S->Lines()->SetText(FromUtf8(P.Source));
  if (!S->Compile()) {
    State.SkipWithError(ToUtf8(S->ErrorMsg + u" at " + S->ErrorPos).c_str());
    return;
  }
  for (auto _ : State) {
    S->Execute();
    State.PauseTiming();
    const Variant V = S->GetVariables(FromUtf8(W.Variable));
    const Int64 Got = W.Length ? Int64(VarToStr(V).size()) : V.AsInt64();
    if (Got != W.Expected) {
      State.SkipWithError(("wrong result " + std::to_string(Got)).c_str());
      return;
    }
    State.ResumeTiming();
  }
}

// A long report script: many procedures, each with locals, loops, conditions and calls.
String LongPascalScript(int Lines) {
  String S = u"var total: Integer; names: String;\n";
  int n = 1, k = 0;
  while (n < Lines - 20) {
    const String K = IntToStr(k++);
    S += u"function Calc" + K + u"(a, b: Integer): Integer;\n"
         u"var i, t: Integer;\n"
         u"begin\n"
         u"  t := 0;\n"
         u"  for i := a to b do\n"
         u"    if i mod 3 = 0 then t := t + i * 2 else t := t - 1;\n"
         u"  case t of\n"
         u"    0: names := names + 'zero';\n"
         u"    1..9: names := names + Copy('digit', 1, 3);\n"
         u"  else\n"
         u"    names := names + IntToStr(t);\n"
         u"  end;\n"
         u"  Result := t + Length(names);\n"
         u"end;\n";
    n += 14;
  }
  S += u"begin\n  total := 0;\n";
  for (int i = 0; i < k; ++i) S += u"  total := total + Calc" + IntToStr(i) + u"(1, 10);\n";
  S += u"end.\n";
  return S;
}

void BM_Compile5000Lines(benchmark::State& State) {
  auto S = NewScript("ZoraduZivede");
  const String Source = LongPascalScript(5000);
  S->Lines()->SetText(Source);
  State.counters["lines"] = double(S->Lines()->Count());
  for (auto _ : State) {
    State.PauseTiming();
    S->Clear();  // the previous compile's items and statements
    State.ResumeTiming();
    if (!S->Compile()) {
      State.SkipWithError(ToUtf8(S->ErrorMsg + u" at " + S->ErrorPos).c_str());
      return;
    }
  }
}

// A one-line sum of Terms terms is refused as nested too deeply; the time per term shows that
// the refusal stays linear (quadratic work took minutes at 200,000 terms).
void BM_LongLineRefused(benchmark::State& State) {
  const int terms = int(State.range(0));
  auto S = NewScript("ZoraduZivede");
  S->Lines()->SetText(FromUtf8(LongSum(dPascal, terms)));
  for (auto _ : State) {
    State.PauseTiming();
    S->Clear();
    State.ResumeTiming();
    if (S->Compile() || S->ErrorMsg.find(u"nested too deeply") == String::npos) {
      State.SkipWithError("the long line was not refused as nested too deeply");
      return;
    }
  }
  State.counters["us_per_term"] =
      benchmark::Counter(double(terms) * double(State.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each run is long enough to time alone; five of them give the median.
void OneRunEach(benchmark::internal::Benchmark* B) {
  B->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK_CAPTURE(RunProgram, Fib27_ZoraduZivede, Fib[0], FibCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Fib27_RppIvuzor, Fib[1], FibCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Fib27_RuzuzUvorov, Fib[2], FibCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Fib27_JScript, Fib[3], FibCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Loop10M_ZoraduZivede, Loop[0], LoopCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Loop10M_RppIvuzor, Loop[1], LoopCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Loop10M_RuzuzUvorov, Loop[2], LoopCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Loop10M_JScript, Loop[3], LoopCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Text1MB_ZoraduZivede, Text[0], TextCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Text1MB_RppIvuzor, Text[1], TextCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Text1MB_RuzuzUvorov, Text[2], TextCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Text1MB_JScript, Text[3], TextCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Join10K_ZoraduZivede, Join[0], JoinCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Join10K_RppIvuzor, Join[1], JoinCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Join10K_RuzuzUvorov, Join[2], JoinCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Join10K_JScript, Join[3], JoinCheck)->Apply(OneRunEach);
BENCHMARK(BM_Compile5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineRefused)->ArgName("terms")->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
