// Sources of the hostile-script table, one generator per shape, in each dialect: nesting that
// would exhaust the native stack, data nested deep, a line of very many terms.
#pragma once

#include <string>

enum TScriptDialect { dPascal, dCpp, dBasic, dJScript };
// The dialect's name as the engine knows it.
inline const char* const DialectNames[4] = {"ZoraduZivede", "R++Ivuzor", "RuzuzUvorov", "JScript"};

// The dialect of a folder of tests/report/script/cases ("pascal", "cpp", "basic", "jscript").
inline TScriptDialect DialectOfCaseFolder(const std::string& Folder) {
  if (Folder == "pascal") return dPascal;
  if (Folder == "cpp") return dCpp;
  if (Folder == "basic") return dBasic;
  return dJScript;
}

// Named, not anonymous: the header is included into unity batches.
namespace hostile_sources {

inline std::string Repeat(const std::string& S, int Count) {
  std::string R;
  R.reserve(S.size() * size_t(Count));
  for (int i = 0; i < Count; ++i) R += S;
  return R;
}

// A program of the dialect: declarations (functions), then the main statements.
inline std::string Program(TScriptDialect D, const std::string& Decls, const std::string& Body) {
  switch (D) {
    case dPascal:
      return Decls + "\nbegin\n" + Body + "\nend.\n";
    case dCpp:
      return Decls + "\n{\n" + Body + "\n}\n";
    default:
      return Decls + "\n" + Body + "\n";
  }
}

inline std::string Assign(TScriptDialect D, const std::string& Var, const std::string& Expr) {
  switch (D) {
    case dPascal:
      return Var + " := " + Expr + ";";
    case dCpp:
    case dJScript:
      return Var + " = " + Expr + ";";
    default:
      return Var + " = " + Expr;
  }
}

inline std::string DeclareVars(TScriptDialect D, const std::string& Names) {
  switch (D) {
    case dPascal:
      return "var " + Names + ": Variant;";
    case dCpp:
      return "Variant " + Names + ";";
    case dBasic:
      return "Dim " + Names;
    default:
      return "var " + Names + ";";
  }
}

}  // namespace hostile_sources

// A function Nest(n) that calls itself Depth deep, each call at the bottom of Ops nested
// operators (Nest(n - 1) + 1 + 1 ...), and a call of it.
inline std::string NestedCalls(TScriptDialect D, int Ops, int Depth) {
  const std::string Inner = "Nest(n - 1)" + hostile_sources::Repeat(" + 1", Ops);
  const std::string Call = "Print(Nest(" + std::to_string(Depth) + "))";
  switch (D) {
    case dPascal:
      return hostile_sources::Program(
          D,
          "function Nest(n: Integer): Integer;\nbegin\n  if n <= 0 then Result := 0 else "
          "Result := " +
              Inner + ";\nend;",
          Call + ";");
    case dCpp:
      return hostile_sources::Program(
          D, "int Nest(int n) { if (n <= 0) return 0; return " + Inner + "; }", Call + ";");
    case dBasic:
      return hostile_sources::Program(
          D, "Function Nest(n)\n  If n <= 0 Then Return 0\n  Return " + Inner + "\nEnd Function",
          Call);
    default:
      return hostile_sources::Program(
          D, "function Nest(n) { if (n <= 0) return 0; return " + Inner + "; }", Call + ";");
  }
}

// A function that calls itself without end.
inline std::string EndlessRecursion(TScriptDialect D) {
  switch (D) {
    case dPascal:
      return hostile_sources::Program(
          D, "function Nest(n: Integer): Integer;\nbegin\n  Result := Nest(n + 1);\nend;",
          "Nest(0);");
    case dCpp:
      return hostile_sources::Program(D, "int Nest(int n) { return Nest(n + 1); }", "Nest(0);");
    case dBasic:
      return hostile_sources::Program(D, "Function Nest(n)\n  Return Nest(n + 1)\nEnd Function",
                                      "Nest(0)");
    default:
      return hostile_sources::Program(D, "function Nest(n) { return Nest(n + 1); }", "Nest(0);");
  }
}

inline std::string NestedParentheses(TScriptDialect D, int Depth) {
  return hostile_sources::Program(
      D, hostile_sources::DeclareVars(D, "x"),
      hostile_sources::Assign(
          D, "x", std::string(size_t(Depth), '(') + "1" + std::string(size_t(Depth), ')')));
}

inline std::string NestedIfs(TScriptDialect D, int Depth) {
  std::string Open, Close;
  switch (D) {
    case dPascal:
      Open = "if x = 0 then begin\n";
      Close = "end;\n";
      break;
    case dCpp:
    case dJScript:
      Open = "if (x == 0) {\n";
      Close = "}\n";
      break;
    default:
      Open = "If x = 0 Then\n";
      Close = "End If\n";
      break;
  }
  return hostile_sources::Program(
      D, hostile_sources::DeclareVars(D, "x"),
      hostile_sources::Assign(D, "x", "0") + "\n" + hostile_sources::Repeat(Open, Depth) +
          hostile_sources::Assign(D, "x", "1") + "\n" + hostile_sources::Repeat(Close, Depth));
}

inline std::string LongSum(TScriptDialect D, int Terms) {
  return hostile_sources::Program(
      D, hostile_sources::DeclareVars(D, "x"),
      hostile_sources::Assign(D, "x", "1" + hostile_sources::Repeat(" + 1", Terms - 1)));
}

// The sum of LongSum inside Depth parentheses: the walk writes every bracket's element around
// the whole sum.
inline std::string LongSumInParentheses(TScriptDialect D, int Terms, int Depth) {
  return hostile_sources::Program(
      D, hostile_sources::DeclareVars(D, "x"),
      hostile_sources::Assign(D, "x",
                              std::string(size_t(Depth), '(') + "1" + hostile_sources::Repeat(" + 1", Terms - 1) +
                                  std::string(size_t(Depth), ')')));
}

// b[0] := a; a := b in a loop: an array nested Depth levels deep, freed with the script.
inline std::string NestedArrays(TScriptDialect D, int Depth) {
  const std::string N = std::to_string(Depth);
  const std::string Make = hostile_sources::Assign(D, "b", "VarArrayCreate([0, 0], 12)");
  const std::string Step = Make + "\n" + hostile_sources::Assign(D, "b[0]", "a") + "\n" +
                           hostile_sources::Assign(D, "a", "b");
  switch (D) {
    case dPascal:
      return hostile_sources::Program(
          D, "var a, b: Variant; i: Integer;",
          "for i := 1 to " + N + " do begin\n" + Step + "\nend;\nPrint(Length(a));");
    case dCpp:
      return hostile_sources::Program(
          D, "Variant a, b; int i;",
          "for (i = 1; i <= " + N + "; i++) {\n" + Step + "\n}\nPrint(Length(a));");
    case dBasic:
      return hostile_sources::Program(
          D, "Dim a, b, i", "For i = 1 To " + N + "\n" + Step + "\nNext\nPrint(Length(a))");
    default:
      return hostile_sources::Program(
          D, "var a, b, i;",
          "for (i = 1; i <= " + N + "; i++) {\n" + Step + "\n}\nPrint(Length(a));");
  }
}

// Statements statements of one line each, x := x + 1 (after x := 0): x ends as Statements.
inline std::string ManyStatements(TScriptDialect D, int Statements) {
  const std::string Step = hostile_sources::Assign(D, "x", "x + 1") + "\n";
  std::string Body = hostile_sources::Assign(D, "x", "0") + "\n";
  Body.reserve(Body.size() + Step.size() * size_t(Statements) + 16);
  for (int i = 0; i < Statements; ++i) Body += Step;
  return hostile_sources::Program(D, hostile_sources::DeclareVars(D, "x"), Body);
}
