// The script engine's speed on the kinds of loops a report script runs over its records
// (recursive calls, arithmetic into a global, building a text piece by piece, joining numbers
// onto a text, sorting an array, cutting and searching texts), in each of the four dialects,
// the compile time of a long script and of 100,000 statements, and the refusal of a very long
// line. bench/run-script-peers.sh runs the same programs in Debian's
// embeddable interpreters and prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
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
const TWorkload SortCheck = {"r", false, 1070470491};
const TWorkload CopyPosCheck = {"n", false, 2050000};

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

// The quicksort's statements, the same in both C-like dialects.
#define SORT_C_STATEMENTS \
    "n = 100000;\n" \
    "seed = 42;\n" \
    "for (k = 0; k < n; k++) { seed = (seed * 16807) % 2147483647; a[k] = seed; }\n" \
    "st[0] = 0; st[1] = n - 1; sp = 2;\n" \
    "while (sp > 0) {\n" \
    "  sp = sp - 2; lo = st[sp]; hi = st[sp + 1];\n" \
    "  if (lo < hi) {\n" \
    "    p = a[(lo + hi) >> 1]; i = lo; j = hi;\n" \
    "    while (i <= j) {\n" \
    "      while (a[i] < p) i = i + 1;\n" \
    "      while (a[j] > p) j = j - 1;\n" \
    "      if (i <= j) { t = a[i]; a[i] = a[j]; a[j] = t; i = i + 1; j = j - 1; }\n" \
    "    }\n" \
    "    if (j - lo > hi - i) { st[sp] = lo; st[sp + 1] = j; st[sp + 2] = i; st[sp + 3] = hi; }\n" \
    "    else { st[sp] = i; st[sp + 1] = hi; st[sp + 2] = lo; st[sp + 3] = j; }\n" \
    "    sp = sp + 4;\n" \
    "  }\n" \
    "}\n" \
    "r = a[n >> 1];\n" \
    "for (k = 1; k < n; k++) if (a[k - 1] > a[k]) r = -1;\n"

// An iterative quicksort of 100,000 integers (a stack of ranges, the smaller range sorted
// first), then the middle value if the order holds, -1 if not.
const TProgram Sort[] = {
    {"ZoraduZivede",
     "var a: array[0..99999] of Integer; st: array[0..255] of Integer;\n"
     "  n, k, seed, sp, lo, hi, i, j, p, t, r: Integer;\n"
     "begin\n"
     "  n := 100000;\n"
     "  seed := 42;\n"
     "  for k := 0 to n - 1 do begin seed := (seed * 16807) mod 2147483647; a[k] := seed; end;\n"
     "  st[0] := 0; st[1] := n - 1; sp := 2;\n"
     "  while sp > 0 do begin\n"
     "    sp := sp - 2; lo := st[sp]; hi := st[sp + 1];\n"
     "    if lo < hi then begin\n"
     "      p := a[(lo + hi) div 2]; i := lo; j := hi;\n"
     "      while i <= j do begin\n"
     "        while a[i] < p do i := i + 1;\n"
     "        while a[j] > p do j := j - 1;\n"
     "        if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1; end;\n"
     "      end;\n"
     "      if j - lo > hi - i then begin\n"
     "        st[sp] := lo; st[sp + 1] := j; st[sp + 2] := i; st[sp + 3] := hi;\n"
     "      end else begin\n"
     "        st[sp] := i; st[sp + 1] := hi; st[sp + 2] := lo; st[sp + 3] := j;\n"
     "      end;\n"
     "      sp := sp + 4;\n"
     "    end;\n"
     "  end;\n"
     "  r := a[n div 2];\n"
     "  for k := 1 to n - 1 do if a[k - 1] > a[k] then r := -1;\n"
     "end.\n"},
    {"R++Ivuzor",
     "int a[100000], st[256], n, k, seed, sp, lo, hi, i, j, p, t, r;\n"
     "{\n" SORT_C_STATEMENTS "}\n"},
    {"RuzuzUvorov",
     "Dim a[100000], st[256], n, k, seed, sp, lo, hi, i, j, p, t, r\n"
     "n = 100000\n"
     "seed = 42\n"
     "For k = 0 To n - 1\n"
     "  seed = (seed * 16807) Mod 2147483647\n"
     "  a[k] = seed\n"
     "Next\n"
     "st[0] = 0\n"
     "st[1] = n - 1\n"
     "sp = 2\n"
     "While sp > 0\n"
     "  sp = sp - 2\n"
     "  lo = st[sp]\n"
     "  hi = st[sp + 1]\n"
     "  If lo < hi Then\n"
     "    p = a[(lo + hi) \\ 2]\n"
     "    i = lo\n"
     "    j = hi\n"
     "    While i <= j\n"
     "      While a[i] < p\n"
     "        i = i + 1\n"
     "      Wend\n"
     "      While a[j] > p\n"
     "        j = j - 1\n"
     "      Wend\n"
     "      If i <= j Then\n"
     "        t = a[i]\n"
     "        a[i] = a[j]\n"
     "        a[j] = t\n"
     "        i = i + 1\n"
     "        j = j - 1\n"
     "      End If\n"
     "    Wend\n"
     "    If j - lo > hi - i Then\n"
     "      st[sp] = lo\n"
     "      st[sp + 1] = j\n"
     "      st[sp + 2] = i\n"
     "      st[sp + 3] = hi\n"
     "    Else\n"
     "      st[sp] = i\n"
     "      st[sp + 1] = hi\n"
     "      st[sp + 2] = lo\n"
     "      st[sp + 3] = j\n"
     "    End If\n"
     "    sp = sp + 4\n"
     "  End If\n"
     "Wend\n"
     "r = a[n \\ 2]\n"
     "For k = 1 To n - 1\n"
     "  If a[k - 1] > a[k] Then r = -1\n"
     "Next\n"},
    {"JScript", "var a[100000], st[256], n, k, seed, sp, lo, hi, i, j, p, t, r;\n" SORT_C_STATEMENTS},
};

// 100,000 pieces cut from a text and 100,000 searches for them: the sum of the places found.
#define COPY_TEXT "the quick brown fox jumps over the lazy dog"
const TProgram CopyPos[] = {
    {"ZoraduZivede",
     "var i, n: Integer; s, t: String;\n"
     "begin\n"
     "  s := '" COPY_TEXT "';\n"
     "  n := 0;\n"
     "  for i := 1 to 100000 do begin\n"
     "    t := Copy(s, i mod 40 + 1, 5);\n"
     "    n := n + Pos(t, s);\n"
     "  end;\n"
     "end.\n"},
    {"R++Ivuzor",
     "int i, n; string s, t;\n"
     "{\n"
     "  s = \"" COPY_TEXT "\";\n"
     "  n = 0;\n"
     "  for (i = 1; i <= 100000; i++) { t = Copy(s, i % 40 + 1, 5); n = n + Pos(t, s); }\n"
     "}\n"},
    {"RuzuzUvorov",
     "Dim i, n, s, t\n"
     "s = \"" COPY_TEXT "\"\n"
     "n = 0\n"
     "For i = 1 To 100000\n"
     "  t = Copy(s, i Mod 40 + 1, 5)\n"
     "  n = n + Pos(t, s)\n"
     "Next\n"},
    {"JScript",
     "var s = \"" COPY_TEXT "\";\n"
     "var n = 0, t;\n"
     "for (var i = 1; i <= 100000; i++) { t = Copy(s, i % 40 + 1, 5); n = n + Pos(t, s); }\n"},
};
#undef COPY_TEXT

// A script of the dialect with the engine's system functions (the workloads need no host
// library).
std::unique_ptr<TfsScript> NewScript(const char* Dialect) {
  static bool Ready = [] {
    InitClassesUnit();
    InitScriptEngineUnit();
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
    try {
      S->Execute();
    } catch (const Exception& E) {
      State.SkipWithError(ToUtf8(E.Message()).c_str());
      return;
    }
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

// A main block of one-line statements in each dialect: the time per statement shows that
// compiling stays linear (100,000 statements did not compile in a minute). After the timed
// compiles the program runs once and must leave x = the number of statements.
void BM_CompileStatements(benchmark::State& State, TScriptDialect D) {
  const int Statements = int(State.range(0));
  auto S = NewScript(DialectNames[D]);
  S->Lines()->SetText(FromUtf8(ManyStatements(D, Statements)));
  for (auto _ : State) {
    State.PauseTiming();
    S->Clear();
    State.ResumeTiming();
    if (!S->Compile()) {
      State.SkipWithError(ToUtf8(S->ErrorMsg + u" at " + S->ErrorPos).c_str());
      return;
    }
  }
  S->Execute();
  const Int64 Got = S->GetVariables(u"x").AsInt64();
  if (Got != Statements) State.SkipWithError(("wrong result " + std::to_string(Got)).c_str());
  State.counters["us_per_statement"] = benchmark::Counter(
      double(Statements) * double(State.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Kilobytes of a field of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const std::string& Field) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.compare(0, Field.size() + 1, Field + ":") == 0) return std::atol(Line.c_str() + Field.size() + 1);
  return 0;
}

// A one-line sum of Terms terms (200,000 terms: 800,000 characters) is refused as nested too
// deeply; the time per term shows that the refusal stays linear, and "peak_mb" is the resident
// memory a refusal adds at its peak.
// With a second argument the sum stands inside that many parentheses.
void BM_LongLineRefused(benchmark::State& State) {
  const int terms = int(State.range(0));
  const int brackets = State.range(1) ? int(State.range(1)) : 0;
  auto S = NewScript("ZoraduZivede");
  S->Lines()->SetText(FromUtf8(brackets ? LongSumInParentheses(dPascal, terms, brackets) : LongSum(dPascal, terms)));
  double PeakMb = 0;
  for (auto _ : State) {
    State.PauseTiming();
    S->Clear();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long Before = StatusKb("VmRSS");
    State.ResumeTiming();
    const bool Compiled = S->Compile();
    State.PauseTiming();
    PeakMb = std::max(PeakMb, double(StatusKb("VmHWM") - Before) / 1024.0);
    State.ResumeTiming();
    if (Compiled || S->ErrorMsg.find(u"nested too deeply") == String::npos) {
      State.SkipWithError("the long line was not refused as nested too deeply");
      return;
    }
  }
  State.counters["us_per_term"] =
      benchmark::Counter(double(terms) * double(State.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["peak_mb"] = PeakMb;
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
BENCHMARK_CAPTURE(RunProgram, Sort100K_ZoraduZivede, Sort[0], SortCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Sort100K_RppIvuzor, Sort[1], SortCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Sort100K_RuzuzUvorov, Sort[2], SortCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, Sort100K_JScript, Sort[3], SortCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, CopyPos200K_ZoraduZivede, CopyPos[0], CopyPosCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, CopyPos200K_RppIvuzor, CopyPos[1], CopyPosCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, CopyPos200K_RuzuzUvorov, CopyPos[2], CopyPosCheck)->Apply(OneRunEach);
BENCHMARK_CAPTURE(RunProgram, CopyPos200K_JScript, CopyPos[3], CopyPosCheck)->Apply(OneRunEach);
BENCHMARK(BM_Compile5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileStatements, ZoraduZivede, dPascal)
    ->ArgName("statements")->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileStatements, RppIvuzor, dCpp)
    ->ArgName("statements")->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileStatements, RuzuzUvorov, dBasic)
    ->ArgName("statements")->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompileStatements, JScript, dJScript)
    ->ArgName("statements")->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineRefused)
    ->ArgNames({"terms", "brackets"})
    ->Args({50000, 0})
    ->Args({200000, 0})
    ->Args({400000, 0})
    ->Args({200000, 100})
    ->Args({200000, 200})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
