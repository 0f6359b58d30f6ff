// Second stage of the compiler: the intermediate program to items, statements and
// expressions, with the semantic checks (redeclaration, undeclared names, types, loops).
#include <algorithm>
#include <exception>

#include "platform/classes/Streams.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/script/Compiler.h"
#include "report/script/EventAdapters.h"
#include "report/script/HostClasses.h"
#include "report/script/MemoryBudget.h"
#include "report/script/TypeTools.h"

namespace {

// Every required part goes through this bounds check, so a malformed program ends as a script
// error instead of a read outside the element. The lower bound matters too: BuildRepeat asks for
// index -1 when the repeat element is empty.
TfsXMLItem* ChildAt(TfsXMLItem* E, Integer Index) {
  if (Index < 0 || Index >= E->Count())
    throw EfsScriptError(u"Invalid intermediate program: element '" + E->Name() +
                         u"' lacks a part");
  return E->Items(Index);
}

// Lower-cases the element name, so the literals compared with its result have to be written in
// lower case or they cannot match.
String NameOf(TfsXMLItem* E) { return AnsiLowerCase(E->Name()); }

// A class variable starts as 0, which stands for nil. Types without a case of their own, such as
// Variant, start as Null, and for an array CreateVar lets BuildArray replace this value.
Variant InitialValue(TfsVarType Typ) {
  switch (Typ) {
    case fvtBool: return Variant(false);
    case fvtChar:
    case fvtString: return Variant(String());
    case fvtInt:
    case fvtFloat:
    case fvtClass: return Variant(0);
    case fvtInt64: return Variant(0LL);
    default: return Null();
  }
}

// Asks a throwaway parser with its own script, so the parser that is building keeps its language
// and settings. A language that cannot be selected yields Default rather than ending the build.
bool DialectDeclaresVars(const String& Lang, bool Default) {
  try {
    TfsScript Probe(nullptr);
    TfsILParser P(&Probe);
    P.SelectLanguage(Lang);
    return P.NeedDeclareVars();
  } catch (const Exception&) {
    return Default;
  }
}

}  // namespace

// Runs the whole stage and reports through FProgram's error fields, not by letting exceptions out.
// The builders set FErrorPos before each risky step, so whatever throws, the last position noted
// is the one reported.
void TfsILParser::ParseILScript() {
  FWithList.clear();
  FProgram->ErrorUnit.clear();
  FUnitName.clear();
  FLoopDepth = 0;
  FSwitchDepth = 0;
  try {
    BuildProgram(FILScript->Root(), FProgram);
    FProgram->ErrorPos.clear();
  } catch (const Exception& E) {
    // An empty message must not stay empty: Compile and SetILCode take an empty ErrorMsg for
    // success.
    FProgram->ErrorMsg = E.Message().empty() ? String(SSyntaxError) : E.Message();
    FProgram->ErrorPos = FErrorPos;
    // FErrorUnit is filled by BuildUses while an error passes through it. If no unit noted itself,
    // the current unit name is used.
    FProgram->ErrorUnit = FErrorUnit.empty() ? FUnitName : FErrorUnit;
  }
}

// Without a lang property the settings of the enclosing program stay in force. BuildProgram has
// saved all three fields changed here and puts them back when the nested program is done.
void TfsILParser::UseDialectOf(TfsXMLItem* ProgramElement) {
  const String Lang = ProgramElement->Prop(u"lang");
  if (Lang.empty()) return;
  FPriorities = OperatorPrioritiesFor(Lang);
  // In these two dialects a break inside a switch ends the switch. BuildCase and BuildJump depend
  // on this flag.
  FCLikeSwitch = SameText(Lang, u"R++Ivuzor") || SameText(Lang, u"JScript");
  if (!SameText(Lang, FLangName)) FNeedDeclareVars = DialectDeclaresVars(Lang, FNeedDeclareVars);
}

// Works in two passes: DeclareProcs registers the procedures, then BuildChildren builds statements
// and bodies into P's statement list. Procedures, units and the main program all come through
// here, so the nesting check and the saved settings apply to each of them.
void TfsILParser::BuildProgram(TfsXMLItem* E, TfsScript* P) {
  // FBuildDepth is shared with ReadExpression, which allows 1000. Programs stop at 200, and the
  // stack test catches deep nesting that uses up the stack before either count is reached.
  if (FBuildDepth >= 200 || StackIsLow()) ScriptNestingTooDeep();
  // A nested program (a unit, a procedure) may be of another dialect: the enclosing one's
  // settings come back after it.
  TRestoreValue<Integer> Depth(FBuildDepth, FBuildDepth + 1);
  // FindType climbs from this element to find type aliases, so it has to be the innermost program
  // or procedure being built.
  TRestoreValue<TfsXMLItem*> Root(FProgRoot, E);
  // Saved without a new value: UseDialectOf or the fallback below may change it, and leaving the
  // scope undoes that. The next two guards work the same way.
  TRestoreValue<const TfsOperatorPriorities*> Priorities(FPriorities);
  TRestoreValue<bool> CLikeSwitch(FCLikeSwitch);
  TRestoreValue<bool> DeclareVars(FNeedDeclareVars);
  if (SameText(E->Name(), u"program")) UseDialectOf(E);
  if (!FPriorities) FPriorities = OperatorPrioritiesFor(FLangName);
  // Must come before the statements, so that a body can call a procedure declared further down.
  DeclareProcs(E, P);
  BuildChildren(E, P->Statement(), P);
}

// Looks inside compound statements because BuildStatement puts their content into the same P.
// Units need no visit here: BuildUses calls BuildProgram, which declares the unit's own
// procedures.
void TfsILParser::DeclareProcs(TfsXMLItem* E, TfsScript* P) {
  for (Integer i = 0; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    const String N = NameOf(C);
    if (N == u"procedure" || N == u"function") DeclareProc(C, P);
    else if (N == u"compoundstmt") DeclareProcs(C, P);
  }
}

// Creates the procedure with its type and parameters but no body. BuildProcBody finds it again by
// name and fills Proc->Prog in the second pass.
void TfsILParser::DeclareProc(TfsXMLItem* E, TfsScript* P) {
  std::unique_ptr<TfsProcVariable> Proc;
  if (NameOf(E) == u"procedure") {
    TfsXMLItem* N = ChildAt(E, 0);
    FErrorPos = N->Prop(u"pos");
    const String Name = N->Prop(u"text");
    CheckRedeclaration(P, Name);
    // The last argument is false here and for a function whose written type is void; a function of
    // another type, or of none, passes true.
    Proc = std::make_unique<TfsProcVariable>(Name, fvtInt, String(), P, false);
  } else {
    String TypeName, Name;
    TfsVarType Typ = fvtVariant;
    bool HasName = false;
    // The type and the name are accepted in either order, so all children are searched instead of
    // relying on fixed places.
    for (Integer i = 0; i < E->Count(); ++i) {
      TfsXMLItem* C = E->Items(i);
      const String N = NameOf(C);
      if (N == u"type") {
        FErrorPos = C->Prop(u"pos");
        TypeName = C->Prop(u"text");
        // FindType overwrites its argument with the alias target. The copy keeps TypeName as the
        // script wrote it, for the variable and for the void test below.
        String Resolved = TypeName;
        Typ = FindType(Resolved);
      } else if (N == u"name") {
        FErrorPos = C->Prop(u"pos");
        Name = C->Prop(u"text");
        CheckRedeclaration(P, Name);
        HasName = true;
      }
    }
    if (!HasName) throw EfsScriptError(u"Invalid intermediate program: function without a name");
    Proc = std::make_unique<TfsProcVariable>(Name, Typ, TypeName, P,
                                             !SameText(TypeName, u"void"));
  }
  Proc->SourcePos = E->Prop(u"pos");
  Proc->SourceUnit = FUnitName;
  TfsProcVariable* Raw = Proc.get();
  // P takes ownership here, before the parameters are read, so a bad parameter leaves nothing to
  // free in this method. Raw stays valid because P keeps the item.
  P->Add(Raw->Name, Proc.release());

  // Two marks make a parameter pass by reference. A varparams element covers the whole next var
  // group, while a varparam inside a group covers only the next name: for varparam, a, b the
  // parameter a goes by reference and b by value.
  for (Integer i = 0; i < E->Count(); ++i) {
    TfsXMLItem* Params = E->Items(i);
    if (NameOf(Params) != u"parameters") continue;
    bool GroupByRef = false;
    for (Integer g = 0; g < Params->Count(); ++g) {
      TfsXMLItem* G = Params->Items(g);
      const String GN = NameOf(G);
      if (GN == u"varparams") {
        GroupByRef = true;
        continue;
      }
      if (GN != u"var") continue;
      bool NextByRef = false;
      for (Integer k = 0; k < G->Count(); ++k) {
        TfsXMLItem* C = G->Items(k);
        const String CN = NameOf(C);
        FErrorPos = C->Prop(u"pos");
        if (CN == u"varparam") {
          NextByRef = true;
        } else if (CN == u"ident") {
          const String Name = C->Prop(u"text");
          CheckRedeclaration(Raw->Prog.get(), Name);
          // The null InitList makes CreateVar evaluate a default at once and store it in the
          // value, instead of adding an assignment statement.
          TfsCustomVariable* V =
              CreateVar(G, Raw->Prog.get(), Name, nullptr, true, GroupByRef || NextByRef);
          auto* Param = static_cast<TfsParamItem*>(V);
          // Keeps the default apart from Value, which is overwritten when a call passes an
          // argument.
          Param->DefValue = Param->Value;
          // The parameter is entered twice: in the procedure's list, where GetParam finds it by
          // position, and in the procedure's program, where the body finds it by name.
          Raw->Add(Param);
          Raw->Prog->Add(Name, Param);
          NextByRef = false;
        }
      }
      // The group mark lasts for one var element, so the following group goes by value again
      // unless it has a mark of its own.
      GroupByRef = false;
    }
  }
}

// From lets a caller skip leading parts it has already used, such as the condition in BuildWhile.
void TfsILParser::BuildChildren(TfsXMLItem* E, TfsStatement* Target, TfsScript* P, Integer From) {
  for (Integer i = From; i < E->Count(); ++i) BuildStatement(E->Items(i), Target, P);
}

// Picks the builder by element name and passes over names it does not know. BuildProcBody depends
// on this: it hands over the whole procedure element, whose name, type and parameters parts must
// produce no statement.
void TfsILParser::BuildStatement(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  // Nested statements recurse without raising FBuildDepth, so the stack itself is tested at each
  // one.
  if (StackIsLow()) {
    FErrorPos = E->Prop(u"pos");
    ScriptNestingTooDeep();
  }
  const String N = NameOf(E);
  if (N == u"assignstmt") BuildAssign(E, Target, P);
  else if (N == u"callstmt") BuildCall(E, Target, P);
  else if (N == u"ifstmt") BuildIf(E, Target, P);
  else if (N == u"casestmt") BuildCase(E, Target, P);
  else if (N == u"forstmt" || N == u"vbforstmt") BuildFor(E, Target, P, N == u"vbforstmt");
  else if (N == u"cppforstmt") BuildCppFor(E, Target, P);
  else if (N == u"whilestmt") BuildWhile(E, Target, P);
  else if (N == u"repeatstmt") BuildRepeat(E, Target, P);
  else if (N == u"trystmt") BuildTry(E, Target, P);
  else if (N == u"break" || N == u"continue") BuildJump(E, Target, P, N == u"break");
  else if (N == u"exit") Append(Target, std::make_unique<TfsExitStmt>(P, FUnitName, E->Prop(u"pos")), E);
  else if (N == u"return") BuildReturn(E, Target, P);
  else if (N == u"with") BuildWith(E, Target, P);
  else if (N == u"delete") BuildDelete(E, Target, P);
  else if (N == u"compoundstmt") BuildChildren(E, Target, P);
  else if (N == u"uses") BuildUses(E, Target, P);
  else if (N == u"var") BuildVars(E, Target, P);
  else if (N == u"const") BuildConst(E, P);
  else if (N == u"procedure" || N == u"function") BuildProcBody(E, P);
  else if (N == u"program") BuildProgram(E, P);
}

// Passes ownership to Target and notes the line as executable. Builders call it last, so a
// statement that fails halfway is still held by its unique_ptr and is freed. Lines go to FProgram,
// also for statements inside procedures, where IsExecutableLine can find them.
void TfsILParser::Append(TfsStatement* Target, std::unique_ptr<TfsStatement> S, TfsXMLItem* E) {
  Target->Add(S.release());
  FProgram->AddCodeLine(FUnitName, E->Prop(u"pos"));
}

void TfsILParser::BuildCall(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsCallStmt>(P, FUnitName, FErrorPos);
  S->Designator = DoDesignator(ChildAt(E, 0), P);
  if (E->Count() > 1 && NameOf(E->Items(1)) == u"modificator") {
    S->Modificator = E->Items(1)->Prop(u"text");
    // A modificator writes to the designator, so a read-only one is refused. A plain call of it
    // remains allowed.
    if (S->Designator->IsReadOnly) {
      FErrorPos = E->Items(1)->Prop(u"pos");
      throw EfsScriptError(SLeftCantAssigned);
    }
  }
  Append(Target, std::move(S), E);
}

// The if statement's own list is the then branch, and ElseStmt holds the other. Without an
// elsestmt child that list simply stays empty.
void TfsILParser::BuildIf(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsIfStmt>(P, FUnitName, FErrorPos);
  S->Condition = BuildExpression(ChildAt(E, 0), P);
  for (Integer i = 1; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    if (NameOf(C) == u"thenstmt") BuildChildren(C, S.get(), P);
    else if (NameOf(C) == u"elsestmt") BuildChildren(C, S->ElseStmt.get(), P);
  }
  Append(Target, std::move(S), E);
}

void TfsILParser::BuildCase(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsCaseStmt>(P, FUnitName, FErrorPos);
  S->BreakEndsCase = FCLikeSwitch;
  S->Condition = BuildExpression(ChildAt(E, 0), P);
  // A C-like switch is what a break inside it ends.
  TRestoreValue<Integer> Switch(FSwitchDepth, FSwitchDepth + (FCLikeSwitch ? 1 : 0));
  for (Integer i = 1; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    if (NameOf(C) == u"caseselector") {
      if (C->Count() < 1) continue;
      // A selector without a statement is kept: its values do nothing rather than falling
      // to the else part.
      auto Sel = std::make_unique<TfsCaseSelector>(P, FUnitName, C->Prop(u"pos"));
      // The selector's values are kept as a set, so one selector can cover several values and
      // ranges.
      Sel->SetExpression = BuildSet(C->Items(0), P);
      if (C->Count() > 1) BuildStatement(C->Items(1), Sel.get(), P);
      S->Add(Sel.release());
    } else {
      // The else part; a C-like default may stand before cases, and still runs only when
      // none of them matched.
      BuildStatement(C, S->ElseStmt.get(), P);
    }
  }
  Append(Target, std::move(S), E);
}

// The children are the first statement, the condition, the step statement and an optional body.
// Only the body counts as inside this loop; a break or continue in the other parts is judged by
// the loops further out.
void TfsILParser::BuildCppFor(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsCppForStmt>(P, FUnitName, FErrorPos);
  BuildStatement(ChildAt(E, 0), S->FirstStmt.get(), P);
  S->Expression = BuildExpression(ChildAt(E, 1), P);
  BuildStatement(ChildAt(E, 2), S->SecondStmt.get(), P);
  if (E->Count() > 3) {
    TRestoreValue<Integer> Loop(FLoopDepth, FLoopDepth + 1);
    BuildStatement(E->Items(3), S.get(), P);
  }
  Append(Target, std::move(S), E);
}

void TfsILParser::BuildWhile(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsWhileStmt>(P, FUnitName, FErrorPos);
  S->Condition = BuildExpression(ChildAt(E, 0), P);
  {
    TRestoreValue<Integer> Loop(FLoopDepth, FLoopDepth + 1);
    BuildChildren(E, S.get(), P, 1);
  }
  Append(Target, std::move(S), E);
}

// The condition comes after the body, followed by an optional inverse mark. With the children s1,
// s2, expr, inverse, CondIndex goes from 3 to 2, so 0 and 1 are the body and 2 is the condition.
void TfsILParser::BuildRepeat(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsRepeatStmt>(P, FUnitName, FErrorPos);
  Integer CondIndex = E->Count() - 1;
  if (CondIndex >= 0 && NameOf(E->Items(CondIndex)) == u"inverse") {
    S->InverseCondition = true;
    --CondIndex;
  }
  {
    TRestoreValue<Integer> Loop(FLoopDepth, FLoopDepth + 1);
    for (Integer i = 0; i < CondIndex; ++i) BuildStatement(E->Items(i), S.get(), P);
  }
  // Built after the body, so variables declared in the body are known to the condition.
  S->Condition = BuildExpression(ChildAt(E, CondIndex), P);
  Append(Target, std::move(S), E);
}

// Both kinds of handler go into ExceptStmt, and IsExcept tells them apart: it is set for except
// and left alone for finally. The remaining children are the protected statements, held in the
// statement's own list.
void TfsILParser::BuildTry(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsTryStmt>(P, FUnitName, FErrorPos);
  for (Integer i = 0; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    const String CN = NameOf(C);
    if (CN == u"exceptstmt") {
      S->IsExcept = true;
      BuildChildren(C, S->ExceptStmt.get(), P);
    } else if (CN == u"finallystmt") {
      BuildChildren(C, S->ExceptStmt.get(), P);
    } else {
      BuildStatement(C, S.get(), P);
    }
  }
  Append(Target, std::move(S), E);
}

void TfsILParser::BuildJump(TfsXMLItem* E, TfsStatement* Target, TfsScript* P, bool IsBreak) {
  const String Pos = E->Prop(u"pos");
  FErrorPos = Pos;
  // A C-like switch accepts break but not continue. With no loop around the switch, break passes
  // here and continue raises the error; with a loop, both pass.
  const bool InSwitch = IsBreak && FSwitchDepth > 0;
  if (FLoopDepth == 0 && !InSwitch) throw EfsScriptError(SBreakOutsideLoop);
  if (IsBreak) Append(Target, std::make_unique<TfsBreakStmt>(P, FUnitName, Pos), E);
  else Append(Target, std::make_unique<TfsContinueStmt>(P, FUnitName, Pos), E);
}

// Makes a temporary assignment element and sends it through BuildAssign, so a returned value gets
// the same type check and optimizing as a written assignment to Result. Unless there is exactly
// one child, only the exit is built.
void TfsILParser::BuildReturn(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  if (E->Count() == 1) {
    // return x: Result := x, then exit.
    TfsXMLItem* Value = E->Items(0);
    const String ValuePos = Value->Prop(u"pos");
    TfsXMLItem Assignment;
    Assignment.SetName(u"assignstmt");
    // The value's position is used, so a type error points at the returned expression and not at
    // the return word.
    Assignment.SetProp(u"pos", ValuePos);
    TfsXMLItem* D = Assignment.Add();
    D->SetName(u"dsgn");
    D->SetProp(u"pos", ValuePos);
    TfsXMLItem* Node = D->Add();
    Node->SetName(u"node");
    Node->SetProp(u"text", u"Result");
    Node->SetProp(u"pos", ValuePos);
    Assignment.Add()->Assign(Value);
    BuildAssign(&Assignment, Target, P);
  }
  Append(Target, std::make_unique<TfsExitStmt>(P, FUnitName, E->Prop(u"pos")), E);
}

// A delete becomes an ordinary call statement; what differs is the emFree mode in which its
// designator is read.
void TfsILParser::BuildDelete(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  FErrorPos = E->Prop(u"pos");
  auto S = std::make_unique<TfsCallStmt>(P, FUnitName, FErrorPos);
  S->Designator = DoDesignator(ChildAt(E, 0), P, emFree);
  Append(Target, std::move(S), E);
}

// Builds target and value, checks them against each other, then chooses the statement class from
// the operator. The checks come before the optimizing step, which may turn a plain assignment into
// one of the operator forms.
void TfsILParser::BuildAssign(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  TfsXMLItem* DE = ChildAt(E, 0);
  FErrorPos = DE->Prop(u"pos");
  std::unique_ptr<TfsDesignator> D = DoDesignator(DE, P);
  String Op;
  Integer ValueIndex = 1;
  // With a modificator the value moves one place on: target, modificator, value instead of target,
  // value.
  if (E->Count() > 1 && NameOf(E->Items(1)) == u"modificator") {
    Op = E->Items(1)->Prop(u"text");
    ValueIndex = 2;
  }
  std::unique_ptr<TfsExpression> X = BuildExpression(ChildAt(E, ValueIndex), P);
  if (D->IsReadOnly) {
    FErrorPos = DE->Prop(u"pos");
    throw EfsScriptError(SLeftCantAssigned);
  }
  // An event takes 0 as nil: it unbinds it.
  const bool EventUnbound = X->Typ == fvtInt && D->Count() > 0 &&
                            dynamic_cast<TfsEventHelper*>(D->GetItem(D->Count() - 1)->Ref);
  if (!EventUnbound) CheckAssignment(D.get(), X.get());
  if (Op.empty()) {
    // Only an assignment without a written operator asks the expression for a shorter form. The
    // answer is the operator to use, with a single space meaning that there is none.
    Op = X->Optimize(D.get());
    if (Op == u" ") Op.clear();
  }
  const String Pos = E->Prop(u"pos");
  std::unique_ptr<TfsAssignmentStmt> S;
  // The first character decides, so an operator text of one or of two characters selects the same
  // class.
  const Char C = Op.empty() ? u' ' : Op[0];
  if (C == u'*') S = std::make_unique<TfsAssignMulStmt>(P, FUnitName, Pos);
  else if (C == u'+') S = std::make_unique<TfsAssignPlusStmt>(P, FUnitName, Pos);
  else if (C == u'-') S = std::make_unique<TfsAssignMinusStmt>(P, FUnitName, Pos);
  else if (C == u'/') S = std::make_unique<TfsAssignDivStmt>(P, FUnitName, Pos);
  else S = std::make_unique<TfsAssignmentStmt>(P, FUnitName, Pos);
  S->Designator = std::move(D);
  S->Expression = std::move(X);
  S->Optimize();
  Append(Target, std::move(S), E);
}

// Builds both kinds of counting loop, which differ in their optional part: a downto mark before
// the end value, or a step after it. Body is the index of the first body statement, 3 without that
// part and 4 with it.
void TfsILParser::BuildFor(TfsXMLItem* E, TfsStatement* Target, TfsScript* P, bool Vb) {
  const String Pos = E->Prop(u"pos");
  TfsXMLItem* VarE = ChildAt(E, 0);
  FErrorPos = VarE->Prop(u"pos");
  // Where variables need no declaration, an unknown loop variable is created here as a Variant,
  // which passes the type test below.
  TfsCustomVariable* V = FindVar(P, VarE->Prop(u"text"));
  // Requires a plain variable. A parameter is refused whatever its type, since TfsParamItem
  // descends from TfsCustomVariable and not from TfsVariable.
  if (!V->InheritsFrom(TfsVariable::StaticClass()) ||
      !(V->Typ == fvtInt || V->Typ == fvtFloat || V->Typ == fvtVariant || V->Typ == fvtInt64))
    throw EfsScriptError(SForError);
  Integer Body;
  std::unique_ptr<TfsStatement> Built;
  if (!Vb) {
    auto S = std::make_unique<TfsForStmt>(P, FUnitName, Pos);
    S->Variable = V;
    S->BeginValue = BuildExpression(ChildAt(E, 1), P);
    // The start, end and step values must each be assignable to the loop variable, so a mismatch
    // is reported while building and not in the middle of a loop.
    CheckAssignment(V, S->BeginValue.get());
    Integer EndIndex = 2;
    if (NameOf(ChildAt(E, 2)) == u"downto") {
      S->Down = true;
      EndIndex = 3;
    }
    S->EndValue = BuildExpression(ChildAt(E, EndIndex), P);
    CheckAssignment(V, S->EndValue.get());
    Body = EndIndex + 1;
    Built = std::move(S);
  } else {
    auto S = std::make_unique<TfsVbForStmt>(P, FUnitName, Pos);
    S->Variable = V;
    S->BeginValue = BuildExpression(ChildAt(E, 1), P);
    CheckAssignment(V, S->BeginValue.get());
    S->EndValue = BuildExpression(ChildAt(E, 2), P);
    CheckAssignment(V, S->EndValue.get());
    Body = 3;
    // The fourth child is a step only if it is an expression; otherwise it already belongs to the
    // body.
    if (E->Count() >= 4 && NameOf(E->Items(3)) == u"expr") {
      S->Step = BuildExpression(E->Items(3), P);
      CheckAssignment(V, S->Step.get());
      Body = 4;
    }
    Built = std::move(S);
  }
  {
    TRestoreValue<Integer> Loop(FLoopDepth, FLoopDepth + 1);
    for (Integer i = Body; i < E->Count(); ++i) BuildStatement(E->Items(i), Built.get(), P);
  }
  Append(Target, std::move(Built), E);
}

void TfsILParser::BuildWith(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  // The with-objects are known to the statement inside, and forgotten after it.
  const size_t Pushed = FWithList.size();
  // Also runs when an error leaves the method, so later names are not looked up in objects whose
  // with has ended.
  TScopeExit Pop([&] { FWithList.resize(Pushed); });
  const Integer n = E->Count();
  // All children but the last are objects. Each is entered in FWithList before the next is read,
  // so in a with of A and B the name B can be resolved as a member of A.
  for (Integer i = 0; i + 1 < n; ++i) {
    TfsXMLItem* DE = E->Items(i);
    FErrorPos = DE->Prop(u"pos");
    std::unique_ptr<TfsDesignator> D = DoDesignator(DE, P);
    if (D->Typ != fvtClass && D->Typ != fvtVariant) throw EfsScriptError(SClassRequired);
    String Name;
    // Takes the first free number. The hidden variables stay in P, so a second with in the same
    // program gets _WithList_1 even after the first has ended. FWithList is tested too, because an
    // enclosing program may hold a with that is still open.
    for (Integer k = 0;; ++k) {
      Name = u"_WithList_" + IntToStr(k);
      bool Taken = P->FindLocal(Name) != nullptr;
      for (const auto& W : FWithList)
        if (SameText(W.Name, Name)) Taken = true;
      if (!Taken) break;
    }
    auto* V = new TfsVariable(Name, D->Typ, D->TypeName);
    P->Add(Name, V);
    auto S = std::make_unique<TfsWithStmt>(P, FUnitName, DE->Prop(u"pos"));
    S->Variable = V;
    S->Designator = std::move(D);
    // FWithList only points to the statement. Target takes ownership on the next line, and the
    // pointer stays good while the inner statement is built.
    FWithList.push_back({Name, S.get()});
    Target->Add(S.release());
  }
  // The inner statement goes into Target after the with statements, not inside them: those only
  // store the objects that it then uses.
  if (n > 0) BuildStatement(E->Items(n - 1), Target, P);
}

// Example with the type first: for type, a, array, b, init the name a gets the range 2 to 3 with
// the array, and b gets 4 to 5 with the init. With names first, as in a, b, type, array, both get
// the range 2 to 4. The results are left untouched when a part is missing, so the caller must set
// them to null beforehand.
void TfsILParser::PartsOfName(TfsXMLItem* E, const String& Name, bool NamesFirst, TfsXMLItem*& ArrayE,
                              TfsXMLItem*& InitE) {
  // The parts that belong to this name: after the type when names come first, else between
  // the name and the next name.
  Integer From = 0, To = E->Count();
  if (NamesFirst) {
    // Names first: every part after the names belongs to all of them.
    while (From < E->Count() && NameOf(E->Items(From)) == u"ident") ++From;
  } else {
    for (Integer i = 0; i < E->Count(); ++i)
      if (NameOf(E->Items(i)) == u"ident" && AnsiSameText(E->Items(i)->Prop(u"text"), Name)) {
        From = i + 1;
        break;
      }
    for (Integer i = From; i < E->Count(); ++i)
      if (NameOf(E->Items(i)) == u"ident") {
        To = i;
        break;
      }
  }
  for (Integer i = From; i < To; ++i) {
    const String CN = NameOf(E->Items(i));
    if (CN == u"array") ArrayE = E->Items(i);
    else if (CN == u"init") InitE = E->Items(i);
  }
}

// Evaluates the bounds during the build, so the size is fixed before the script runs. The array
// itself comes back in Value, and the returned helper keeps the number of dimensions and the
// element type.
std::unique_ptr<TfsArrayHelper> TfsILParser::BuildArray(TfsXMLItem* ArrayE, TfsScript* P, TfsVarType Typ,
                                                        const String& TypeName, Variant& Value) {
  std::vector<Integer> Bounds;
  Int64 Elements = 1;
  for (Integer d = 0; d < ArrayE->Count(); ++d) {
    TfsXMLItem* Dim = ArrayE->Items(d);
    if (NameOf(Dim) != u"dim") continue;
    std::unique_ptr<TfsExpression> A = BuildExpression(ChildAt(Dim, 0), P);
    Integer Low = 0, High;
    if (Dim->Count() > 1) {
      std::unique_ptr<TfsExpression> B = BuildExpression(Dim->Items(1), P);
      Low = A->GetValue().AsInteger();
      High = B->GetValue().AsInteger();
    } else {
      // A single number is a count starting at 0: 10 gives the bounds 0 and 9. A pair such as 1
      // and 5 is taken as it stands and gives 5 elements.
      High = A->GetValue().AsInteger() - 1;
    }
    // A High just below Low is accepted as an empty dimension, for example 0 to -1 for a count of
    // 0.
    if (High < Low - 1) throw EfsScriptError(u"Invalid array bounds");
    // Widened before subtracting: bounds of -2000000000 and 2000000000 span 4000000001 elements,
    // which does not fit a 32-bit integer. The limit is tested after each dimension, before the
    // next one multiplies the total further.
    Elements *= Int64(High) - Low + 1;
    if (Elements > fsMaxArrayElements) throw EfsScriptError(u"Array too large");
    Bounds.push_back(Low);
    Bounds.push_back(High);
  }
  // An array without dimensions gets a single one with the bounds 0 and 0, that is, one element.
  if (Bounds.empty()) Bounds = {0, 0};
  Value = VarArrayCreate(std::span<const Integer>(Bounds), varVariant);
  return std::make_unique<TfsArrayHelper>(String(), Integer(Bounds.size() / 2), Typ, TypeName);
}

// Creates the variable but does not add it to P; the caller does that and takes ownership. An
// initializer is handled in one of two ways: without InitList its value is stored at once, with
// InitList it becomes an assignment statement in that list.
TfsCustomVariable* TfsILParser::CreateVar(TfsXMLItem* E, TfsScript* P, const String& Name,
                                          TfsStatement* InitList, bool IsParam, bool IsVarParam) {
  // Kept because FErrorPos moves on to the type and the initializer, while the variable's
  // SourcePos should be its name.
  const String StartPos = FErrorPos;
  String TypeName = u"Variant";
  Integer TypeIndex = -1;
  for (Integer i = 0; i < E->Count(); ++i)
    if (NameOf(E->Items(i)) == u"type") {
      TypeIndex = i;
      break;
    }
  if (TypeIndex >= 0) {
    TypeName = E->Items(TypeIndex)->Prop(u"text");
    FErrorPos = E->Items(TypeIndex)->Prop(u"pos");
  }
  String Resolved = TypeName;
  TfsVarType Typ = FindType(Resolved);

  TfsXMLItem* ArrayE = nullptr;
  TfsXMLItem* InitE = nullptr;
  // A type at index 0 means that it comes first and each name has its own parts. The same holds
  // without a type, when TypeIndex is -1.
  PartsOfName(E, Name, TypeIndex > 0, ArrayE, InitE);

  Variant Value = InitialValue(Typ);
  std::unique_ptr<TfsExpression> Init;
  if (InitE) Init = BuildExpression(ChildAt(InitE, 0), P);

  std::unique_ptr<TfsArrayHelper> Helper;
  if (ArrayE) {
    Helper = BuildArray(ArrayE, P, Typ, TypeName, Value);
    Typ = fvtArray;
  }

  if (Init && !InitList) {
    // A parameter's default: evaluated now.
    Value = Init->GetValue();
    // The variable itself does not exist yet, so a temporary one of the same type stands in for
    // the check.
    TfsVariable Temp(String(), Typ, TypeName);
    CheckAssignment(&Temp, Init.get());
  }

  std::unique_ptr<TfsCustomVariable> V;
  // A parameter with a default is optional. Init must still be held at this point, because its
  // presence is what sets that flag.
  if (IsParam)
    V = std::make_unique<TfsParamItem>(Name, Typ, TypeName, bool(Init), IsVarParam);
  else if (Typ == fvtChar || Typ == fvtString)
    V = std::make_unique<TfsStringVariable>(Name, Typ, TypeName);
  else
    V = std::make_unique<TfsVariable>(Name, Typ, TypeName);
  V->Value = Value;
  if (Helper) {
    // The variable only points to the helper. P owns it, under an empty name.
    V->RefItem = Helper.get();
    P->Add(String(), Helper.release());
  }
  V->SourcePos = StartPos;
  V->SourceUnit = FUnitName;
  V->OnGetVarValue = P->OnGetVarValue;

  // The assignment runs where the declaration stands, so a local variable is initialized again on
  // each call instead of once during the build.
  if (Init && InitList) {
    CheckAssignment(V.get(), Init.get());
    auto D = std::make_unique<TfsVariableDesignator>(P);
    D->AddLink()->Ref = V.get();
    D->Finalize();
    auto S = std::make_unique<TfsAssignmentStmt>(P, FUnitName, E->Prop(u"pos"));
    S->Designator = std::move(D);
    S->Expression = std::move(Init);
    S->Optimize();
    Append(InitList, std::move(S), E);
  }
  return V.release();
}

void TfsILParser::BuildVars(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  for (Integer i = 0; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    FErrorPos = C->Prop(u"pos");
    if (NameOf(C) != u"ident") continue;
    const String Name = C->Prop(u"text");
    CheckRedeclaration(P, Name);
    // The initializer is built anew for each name, so two variables of one declaration do not
    // share an expression. The name is added to P afterwards, so an initializer that mentions it
    // finds an outer variable of that name, if there is one.
    TfsCustomVariable* V = CreateVar(E, P, Name, Target, false, false);
    P->Add(Name, V);
  }
}

// The value is computed during the build, and the constant takes its type from the expression. The
// name is added last, so the expression cannot refer to the constant being declared.
void TfsILParser::BuildConst(TfsXMLItem* E, TfsScript* P) {
  TfsXMLItem* N = ChildAt(E, 0);
  FErrorPos = N->Prop(u"pos");
  const String Name = N->Prop(u"text");
  CheckRedeclaration(P, Name);
  std::unique_ptr<TfsExpression> X = BuildExpression(ChildAt(E, 1), P);
  auto V = std::make_unique<TfsVariable>(Name, X->Typ, X->TypeName);
  V->Value = X->GetValue();
  V->IsReadOnly = true;
  V->SourcePos = N->Prop(u"pos");
  V->SourceUnit = FUnitName;
  P->Add(Name, V.release());
}

// Second pass for a procedure: finds the item DeclareProc made and builds the body into its
// program.
void TfsILParser::BuildProcBody(TfsXMLItem* E, TfsScript* P) {
  TfsXMLItem* NameE = nullptr;
  if (NameOf(E) == u"procedure") {
    NameE = ChildAt(E, 0);
  } else {
    for (Integer i = 0; i < E->Count() && !NameE; ++i)
      if (NameOf(E->Items(i)) == u"name") NameE = E->Items(i);
  }
  if (!NameE) return;
  FErrorPos = NameE->Prop(u"pos");
  // The same program is searched first, so a procedure declared here is chosen over an outer one
  // of the same name.
  auto* Proc = dynamic_cast<TfsProcVariable*>(P->FindLocal(NameE->Prop(u"text")));
  if (!Proc) Proc = dynamic_cast<TfsProcVariable*>(FindVar(P, NameE->Prop(u"text")));
  if (!Proc) throw EfsScriptError(SIdUndeclared + u"'" + NameE->Prop(u"text") + u"'");
  // A procedure's body is outside the loops and switches around its declaration.
  TRestoreValue<Integer> Loops(FLoopDepth, 0);
  TRestoreValue<Integer> Switches(FSwitchDepth, 0);
  BuildProgram(E, Proc->Prog.get());
}

// The unit's declarations and statements join P itself, in its main list rather than in Target.
// FUnitName is switched for the duration, so items, lines and errors are recorded under the unit's
// name.
void TfsILParser::BuildUses(TfsXMLItem* E, TfsStatement* Target, TfsScript* P) {
  (void)Target;
  TRestoreValue<String> Unit(FUnitName, E->Prop(u"unit"));
  // The innermost unit an error comes from, before the names are restored on the way out.
  const int Uncaught = std::uncaught_exceptions();
  // Declared after Unit, so it runs before the name is restored. Comparing counts tells an exit by
  // a new exception from a normal one, even if another exception was already under way on entry.
  // An inner unit notes itself first, and the outer ones then leave FErrorUnit alone.
  TScopeExit NoteUnit([&] {
    if (std::uncaught_exceptions() > Uncaught && FErrorUnit.empty()) FErrorUnit = FUnitName;
  });
  // The host may supply the unit's intermediate text. An empty answer falls back to the elements
  // stored under the uses element.
  if (FProgram->OnGetILUnit) {
    String Text;
    FProgram->OnGetILUnit(FProgram, FUnitName, Text);
    if (!Text.empty()) {
      TfsXMLDocument Doc;
      TMemoryStream Stream;
      const std::string Utf8 = ToUtf8(Text);
      Stream.Write(Utf8.data(), Int64(Utf8.size()));
      // Writing leaves the stream at its end, and loading has to start from the beginning.
      Stream.SetPosition(0);
      Doc.LoadFromStream(&Stream);
      // Doc is destroyed on return. FProgRoot points into it during the build, and BuildProgram
      // restores that field before Doc goes.
      BuildProgram(Doc.Root(), P);
      return;
    }
  }
  for (Integer i = 0; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    if (NameOf(C) == u"program") BuildProgram(C, P);
    else BuildStatement(C, P->Statement(), P);
  }
}

// Collects the parts in order through ReadExpression, then lets Finalize check the result.
// Finalize answers with the position of the offending part, or with an empty string when the types
// agree.
std::unique_ptr<TfsExpression> TfsILParser::BuildExpression(TfsXMLItem* E, TfsScript* P) {
  if (NameOf(E) != u"expr")
    throw EfsScriptError(u"Invalid intermediate program: expression expected");
  auto X = std::make_unique<TfsExpression>(P);
  X->Priorities = FPriorities ? FPriorities : OperatorPrioritiesFor(FLangName);
  X->SourcePos = E->Prop(u"pos");
  ReadExpression(E, X.get(), P);
  X->Source = SourceOf(E);
  const String Err = X->Finalize();
  if (!Err.empty()) {
    FErrorPos = Err;
    throw EfsScriptError(SIncompatibleTypes);
  }
  return X;
}

// Nested expr elements are read into the same Expr, so the result is one flat run of operands and
// operators. Grouping therefore rests on the bracket operators in that run and not on how the
// elements are nested.
void TfsILParser::ReadExpression(TfsXMLItem* E, TfsExpression* Expr, TfsScript* P) {
  if (FBuildDepth >= 1000 || StackIsLow()) {
    FErrorPos = E->Prop(u"pos");
    ScriptNestingTooDeep();
  }
  TRestoreValue<Integer> Depth(FBuildDepth, FBuildDepth + 1);
  const Integer n = E->Count();
  for (Integer i = 0; i < n; ++i) {
    TfsXMLItem* C = E->Items(i);
    const String N = NameOf(C);
    FErrorPos = C->Prop(u"pos");
    Expr->SourcePos = FErrorPos;
    if (N == u"op") {
      const String Op = AnsiLowerCase(C->Prop(u"text"));
      // A trailing operator has no right operand and is dropped. A closing bracket is the
      // exception, since it properly stands last.
      if (i == n - 1 && Op != u")") continue;
      Expr->AddOperator(Op);
    } else if (N == u"number" || N == u"string") {
      Expr->AddConst(SignatureLiteralToVariant(C->Prop(u"text")));
    } else if (N == u"dsgn") {
      Expr->AddDesignator(DoDesignator(C, P));
    } else if (N == u"new") {
      Expr->AddDesignator(DoDesignator(ChildAt(C, 0), P, emCreate));
    } else if (N == u"set") {
      Expr->AddSet(BuildSet(C, P));
    } else if (N == u"expr") {
      ReadExpression(C, Expr, P);
    }
  }
}

std::unique_ptr<TfsSetExpression> TfsILParser::BuildSet(TfsXMLItem* E, TfsScript* P) {
  auto S = std::make_unique<TfsSetExpression>();
  for (Integer i = 0; i < E->Count(); ++i) {
    TfsXMLItem* C = E->Items(i);
    const String N = NameOf(C);
    FErrorPos = C->Prop(u"pos");
    // A null item marks a range in the place it had among the values: the children expr, range,
    // expr give three items with null in the middle.
    if (N == u"expr") S->Add(BuildExpression(C, P).release());
    else if (N == u"range") S->Add(nullptr);
  }
  return S;
}

// Looks only in P itself, so a local name may hide an outer or registered one.
void TfsILParser::CheckRedeclaration(TfsScript* P, const String& Name) {
  if (P->FindLocal(Name)) throw EfsScriptError(SIdRedeclared + u"'" + Name + u"'");
}

// Where variables need no declaration, an unknown name becomes a Variant in FProgram, not in P.
// One first used inside a procedure is therefore shared by the whole script.
TfsCustomVariable* TfsILParser::FindVar(TfsScript* P, const String& Name) {
  if (TfsCustomVariable* V = P->Find(Name)) return V;
  if (FNeedDeclareVars) throw EfsScriptError(SIdUndeclared + u"'" + Name + u"'");
  auto* V = new TfsVariable(Name, fvtVariant, String());
  V->OnGetVarValue = FProgram->OnGetVarValue;
  FProgram->Add(Name, V);
  return V;
}

// Replaces TypeName by the type it is an alias of, looking first in the types of the enclosing
// elements and then in those of the grammar. One replacement is made at most: an alias of an alias
// is not followed.
TfsVarType TfsILParser::FindType(String& TypeName) {
  auto Alias = [&](TfsXMLItem* Types) {
    if (!Types) return false;
    const Integer i = Types->Find(TypeName);
    if (i < 0) return false;
    TypeName = Types->Items(i)->Prop(u"type");
    return true;
  };
  bool Found = false;
  for (TfsXMLItem* E = FProgRoot; E && !Found; E = E->Parent()) {
    const Integer i = E->Find(u"types");
    if (i >= 0) Found = Alias(E->Items(i));
    // The search stops at the nearest program element, so it does not go on into a program around
    // it.
    if (SameText(E->Name(), u"program")) break;
  }
  if (!Found) Alias(GrammarTypes());
  const TfsVarType Typ = TypeNameToVarType(TypeName, FProgram);
  // A class type must be registered with the script; failing here gives the error at the
  // declaration and not at its first use.
  if (Typ == fvtClass && !FProgram->FindClass(TypeName))
    throw EfsScriptError(SUnknownType + u"'" + TypeName + u"'");
  return Typ;
}

void TfsILParser::CheckAssignment(TfsCustomVariable* Target, TfsCustomVariable* Source) {
  if (!AssignmentCompatible(Target, Source, FProgram))
    throw EfsScriptError(SIncompatibleTypes + u": '" + Target->GetFullTypeName() + u"', '" +
                         Source->GetFullTypeName() + u"'");
}

// The text is additional information, so a missing position, an unknown unit or a failed
// conversion gives an empty string and the build goes on.
String TfsILParser::SourceOf(TfsXMLItem* E) {
  const String P0 = E->Prop(u"pos"), P1 = E->Prop(u"pos1");
  if (P0.empty() || P1.empty()) return String();
  const String Key = AnsiLowerCase(FUnitName);
  auto it = FUnitParsers.find(Key);
  auto text = FUnitTexts.find(Key);
  if (it == FUnitParsers.end() || text == FUnitTexts.end()) return String();
  TfsParser* Parser = it->second.get();
  try {
    const Integer A = Parser->GetPlainPosition(ErrorPosToPoint(P0));
    const Integer B = Parser->GetPlainPosition(ErrorPosToPoint(P1));
    const String& T = *text->second;
    // Positions count from 1 and the end is exclusive: A = 5 and B = 8 give the three characters
    // from offset 4. B may lie one past the last character.
    if (A < 1 || B < A || B - 1 > Integer(T.size())) return String();
    return T.substr(size_t(A - 1), size_t(B - A));
  } catch (const Exception&) {
    return String();
  }
}
