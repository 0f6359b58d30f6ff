#include "report/script/Statements.h"

#include <algorithm>
#include <climits>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfsStatement, TfsItemList)
TESSOR_IMPLEMENT_CLASS(TfsAssignmentStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsAssignPlusStmt, TfsAssignmentStmt)
TESSOR_IMPLEMENT_CLASS(TfsAssignMinusStmt, TfsAssignmentStmt)
TESSOR_IMPLEMENT_CLASS(TfsAssignMulStmt, TfsAssignmentStmt)
TESSOR_IMPLEMENT_CLASS(TfsAssignDivStmt, TfsAssignmentStmt)
TESSOR_IMPLEMENT_CLASS(TfsCallStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsIfStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsCaseSelector, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsCaseStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsRepeatStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsWhileStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsForStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsVbForStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsCppForStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsTryStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsBreakStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsContinueStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsExitStmt, TfsStatement)
TESSOR_IMPLEMENT_CLASS(TfsWithStmt, TfsStatement)

namespace {

bool IsTextType(TVarType T) { return T == varUString || T == varString || T == varOleStr; }

// Appends to a text value in place, charging the run's memory budget for what the text grows
// by: a copy when other values share it, a larger buffer when it is full.
void AppendText(Variant& V, const String& Tail) {
  ChargeScriptMemory(VarSharedBytes(V));
  String& S = *VarUniqueStr(V);
  const size_t Need = S.size() + Tail.size();
  if (Need > S.capacity())
    ChargeScriptMemory(Int64(std::max(Need, 2 * S.capacity()) * sizeof(Char)));
  S.append(Tail);
}

}  // namespace

TfsCustomVariable* ExpressionReader(TfsCustomExpression* E) {
  if (auto* X = dynamic_cast<TfsExpression*>(E); X && X->FNode) {
    if (TfsCustomVariable* Single = X->SingleItem()) return Single;
    return X->FNode.get();
  }
  return E;
}

TfsStatement::TfsStatement(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : FProgram(AProgram), FSourcePos(SourcePos), FUnitName(UnitName) {}

void TfsStatement::Execute() {
  if (StackIsLow()) ScriptRunTooDeep();
  ExecuteItems();
}

void TfsStatement::ExecuteList() {
  TfsScript* P = FProgram;
  for (TObject* Item : FItems) {
    if (P->FTerminated) break;
    static_cast<TfsStatement*>(Item)->Execute();
    // One test for the three flags: a jump is rare.
    if (P->FBreakCalled | P->FContinueCalled | P->FExitCalled) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Assignments

TfsAssignmentStmt::~TfsAssignmentStmt() = default;

void TfsAssignmentStmt::Optimize() {
  FVar = Designator.get();
  if (Designator->Kind == dkVariable) FVar = Designator->RefItem;
  FPlainVar = FVar->ClassType() == TfsVariable::StaticClass();
  FExpr = ExpressionReader(Expression.get());
  FConstExpr = FExpr->ClassType() == TfsOperandNode::StaticClass();
  auto* E = dynamic_cast<TfsExpression*>(Expression.get());
  FJoins.clear();
  if (!E || Designator->Kind != dkVariable) return;
  // x := x + a + b is ((x + a) + b): down the left side of the joins to x itself.
  TfsExpressionNode* N = E->FNode.get();
  std::vector<TJoin> Joins;
  while (auto* Op = dynamic_cast<TfsOperatorNode*>(N)) {
    if (Op->FOp != opPlus || !Op->FLeft || !Op->FRight) return;
    Joins.push_back({Op->FRight.get(), Op->FStrCat});
    N = Op->FLeft.get();
  }
  auto* L = dynamic_cast<TfsDesignatorNode*>(N);
  if (Joins.empty() || !L || L->FDesignator->Kind != dkVariable ||
      L->FDesignator->RefItem != Designator->RefItem)
    return;
  FJoins.assign(Joins.rbegin(), Joins.rend());
}

TfsCustomVariable* TfsAssignmentStmt::PlainTarget() const {
  TfsCustomVariable* T = FVar;
  if (T != Designator->RefItem || Designator->Kind != dkVariable) return nullptr;
  if (T->OnGetVarValue || T->IsReadOnly) return nullptr;
  return T;
}

bool TfsAssignmentStmt::HoldsText(const TfsCustomVariable* T) {
  return T->Value.VType() == varUString &&
         (T->Typ == fvtString || T->Typ == fvtChar || T->Typ == fvtVariant);
}

namespace {

// Whether the join of a text with V is a plain text join that cannot fail: "+" joins two
// texts (with a number it adds), "&" the text of any scalar.
bool JoinsAsText(const Variant& V, bool StrCat) {
  const TVarType T = V.VType();
  if (IsTextType(T)) return true;
  return StrCat && (T <= varDate || T == varBoolean || (T >= varShortInt && T <= varUInt64));
}

}  // namespace

void TfsAssignmentStmt::JoinOnto(TfsCustomVariable* T, std::span<const TJoin> Joins) {
  // The expression reads x before its operands: an operand that runs a script procedure may
  // change x, so its value then is kept (a shared reference, not a copy).
  Variant Old = T->Value;
  const size_t n = Joins.size();
  Variant Small[4];
  std::vector<Variant> Large;
  Variant* Vals = Small;
  if (n > std::size(Small)) {
    Large.resize(n);
    Vals = Large.data();
  }
  // The operands in order; the appending waits for them all, as an operand may read x.
  size_t Done = 0;
  for (; Done < n; ++Done) {
    Vals[Done] = Joins[Done].Value->GetValue();
    if (!JoinsAsText(Vals[Done], Joins[Done].StrCat)) break;
  }
  if (Done == n && VarSameBlock(Old, T->Value)) {
    Old.Clear();  // x's text is no longer shared: it grows in place
    for (size_t i = 0; i < n; ++i)
      AppendText(T->Value, IsTextType(Vals[i].VType()) ? Vals[i].AsString() : VarToStr(Vals[i]));
    return;
  }
  // Joined as the expression joins, from x's value before the operands; the operands not
  // read yet are read in turn.
  Variant Acc = std::move(Old);
  for (size_t i = 0; i < n; ++i) {
    if (i > Done) Vals[i] = Joins[i].Value->GetValue();
    Acc = ScriptJoinValue(Acc, Vals[i], Joins[i].StrCat);
  }
  FVar->SetValue(Acc);
}

void TfsAssignmentStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (!FJoins.empty())
    if (TfsCustomVariable* T = PlainTarget(); T && HoldsText(T)) {
      // Appends in place: building a text piece by piece stays linear.
      JoinOnto(T, FJoins);
      return;
    }
  Variant V = FExpr->GetValue();
  // What TfsVariable::SetValue stores without a conversion, stored here without the call.
  if (FPlainVar && !FVar->IsReadOnly) {
    const TVarType To = static_cast<TfsVariable*>(FVar)->StoredType();
    if (To == varEmpty || V.VType() == To) {
      FVar->Value = std::move(V);
      return;
    }
  }
  FVar->SetValue(V);
}

bool TfsAssignmentStmt::CountInPlace(TfsCustomVariable* T, int Sign) {
  Variant& V = T->Value;
  if (V.VType() != varInteger || (T->Typ != fvtInt && T->Typ != fvtVariant)) return false;
  const Integer Old = V.UncheckedInteger();
  if (FConstExpr) {
    // x := x + 1: the constant read in place.
    const Variant& C = FExpr->Value;
    if (C.VType() == varInteger) {
      const Int64 Result = Int64(Old) + Sign * Int64(C.UncheckedInteger());
      if (Result >= INT32_MIN && Result <= INT32_MAX) {
        V = Variant(Integer(Result));
        return true;
      }
    }
  }
  const Variant R = FExpr->GetValue();
  if (R.VType() == varInteger) {
    const Int64 Result = Int64(Old) + Sign * Int64(R.UncheckedInteger());
    if (Result >= INT32_MIN && Result <= INT32_MAX) {
      V = Variant(Integer(Result));  // what SetValue stores for a whole number here
      return true;
    }
  }
  FVar->SetValue(Sign > 0 ? Variant(Old) + R : Variant(Old) - R);
  return true;
}

void TfsAssignPlusStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (TfsCustomVariable* T = PlainTarget()) {
    if (CountInPlace(T, 1)) return;
    if (HoldsText(T)) {
      // Appends in place: building a text piece by piece stays linear.
      const TJoin Join[] = {{FExpr, false}};
      JoinOnto(T, Join);
      return;
    }
  }
  const Variant L = FVar->GetValue();
  FVar->SetValue(L + FExpr->GetValue());
}

void TfsAssignMinusStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (TfsCustomVariable* T = PlainTarget(); T && CountInPlace(T, -1)) return;
  const Variant L = FVar->GetValue();
  FVar->SetValue(L - FExpr->GetValue());
}

void TfsAssignMulStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  const Variant L = FVar->GetValue();
  FVar->SetValue(L * FExpr->GetValue());
}

void TfsAssignDivStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  const Variant L = FVar->GetValue();
  FVar->SetValue(L / FExpr->GetValue());
}

// ---------------------------------------------------------------------------------------------

TfsCallStmt::~TfsCallStmt() = default;

void TfsCallStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (Modificator.empty()) {
    Designator->NeedResult = false;
    Designator->GetValue();
  } else if (!StepInPlace()) {
    const Integer Step = Modificator[0] == u'+' ? 1 : -1;
    Designator->SetValue(Designator->GetValue() + Variant(Step));
  }
}

bool TfsCallStmt::StepInPlace() {
  if (Modificator.empty() || Designator->Kind != dkVariable) return false;
  TfsCustomVariable* V = Designator->RefItem;
  if (V->OnGetVarValue || V->IsReadOnly || V->Value.VType() != varInteger ||
      (V->Typ != fvtInt && V->Typ != fvtVariant))
    return false;
  const Int64 X = Int64(V->Value.UncheckedInteger()) + (Modificator[0] == u'+' ? 1 : -1);
  if (X < INT32_MIN || X > INT32_MAX) return false;
  V->Value = Variant(Integer(X));
  return true;
}

TfsIfStmt::TfsIfStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos),
      ElseStmt(std::make_unique<TfsStatement>(AProgram, UnitName, SourcePos)) {}

TfsIfStmt::~TfsIfStmt() = default;

void TfsIfStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (FCond.Holds(Condition.get())) TfsStatement::Execute();
  else if (ElseStmt->Count() != 0) ElseStmt->Execute();  // an absent else does nothing
}

TfsCaseSelector::~TfsCaseSelector() = default;

bool TfsCaseSelector::Check(const Variant& AValue) { return SetExpression->Check(AValue); }

TfsCaseStmt::TfsCaseStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos),
      ElseStmt(std::make_unique<TfsStatement>(AProgram, UnitName, SourcePos)) {}

TfsCaseStmt::~TfsCaseStmt() = default;

void TfsCaseStmt::Execute() {
  const Variant V = Condition->GetValue();
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  TfsStatement* Branch = ElseStmt.get();
  for (Integer i = 0, n = Count(); i < n; ++i)
    if (static_cast<TfsCaseSelector*>(GetItem(i))->Check(V)) {
      Branch = GetItem(i);
      break;
    }
  Branch->Execute();
  if (BreakEndsCase) P->FBreakCalled = false;
}

// ---------------------------------------------------------------------------------------------
// Loops

TfsRepeatStmt::~TfsRepeatStmt() = default;

void TfsRepeatStmt::Execute() {
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  for (;;) {
    TfsStatement::Execute();
    if (P->FBreakCalled || P->FExitCalled || P->FTerminated) break;
    P->FContinueCalled = false;
    if (FCond.Holds(Condition.get()) == !InverseCondition) break;
    P->Tick();
    if (P->FTerminated) break;
  }
  P->FBreakCalled = false;
}

TfsWhileStmt::~TfsWhileStmt() = default;

void TfsWhileStmt::Execute() {
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  for (;;) {
    if (!FCond.Holds(Condition.get())) break;
    TfsStatement::Execute();
    if (P->FBreakCalled || P->FExitCalled || P->FTerminated) break;
    P->FContinueCalled = false;
    P->Tick();
    if (P->FTerminated) break;
  }
  P->FBreakCalled = false;
}

TfsForStmt::~TfsForStmt() = default;

void TfsForStmt::Execute() {
  const Integer B = BeginValue->GetValue().AsInteger();
  const Integer E = EndValue->GetValue().AsInteger();
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  const Int64 Passes = Down ? Int64(B) - E + 1 : Int64(E) - B + 1;
  Int64 Counter = B;
  for (Int64 k = 0; k < Passes; ++k) {
    Variable->Value = Variant(Integer(Counter));
    TfsStatement::Execute();
    if (P->FBreakCalled || P->FExitCalled || P->FTerminated) break;
    P->FContinueCalled = false;
    P->Tick();
    if (P->FTerminated) break;
    Counter += Down ? -1 : 1;
  }
  P->FBreakCalled = false;
}

TfsVbForStmt::~TfsVbForStmt() = default;

void TfsVbForStmt::Execute() {
  Variant Current = BeginValue->GetValue();
  const Variant End = EndValue->GetValue();
  const Variant StepValue = Step ? Step->GetValue() : Variant(1);
  const bool Negative = StepValue < Variant(0);
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  if (Current.VType() == varInteger && End.VType() == varInteger && StepValue.VType() == varInteger) {
    // Whole numbers throughout: count without Variant arithmetic.
    const Int64 Last = End.UncheckedInteger(), By = StepValue.UncheckedInteger();
    for (Int64 X = Current.UncheckedInteger(); Negative ? X >= Last : X <= Last; X += By) {
      if (X < INT32_MIN || X > INT32_MAX) break;
      Variable->Value = Variant(Integer(X));
      TfsStatement::Execute();
      if (P->FBreakCalled || P->FExitCalled || P->FTerminated) break;
      P->FContinueCalled = false;
      P->Tick();
      if (P->FTerminated) break;
    }
    P->FBreakCalled = false;
    return;
  }
  for (;;) {
    if (Negative ? !(Current >= End) : !(Current <= End)) break;
    Variable->Value = Current;
    TfsStatement::Execute();
    if (P->FBreakCalled || P->FExitCalled || P->FTerminated) break;
    P->FContinueCalled = false;
    P->Tick();
    if (P->FTerminated) break;
    Current = Current + StepValue;
  }
  P->FBreakCalled = false;
}

TfsCppForStmt::TfsCppForStmt(TfsScript* AProgram, const String& UnitName,
                             const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos),
      FirstStmt(std::make_unique<TfsStatement>(AProgram, UnitName, SourcePos)),
      SecondStmt(std::make_unique<TfsStatement>(AProgram, UnitName, SourcePos)) {}

TfsCppForStmt::~TfsCppForStmt() = default;

void TfsCppForStmt::Execute() {
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  FirstStmt->Execute();
  if (P->FTerminated) return;
  if (!FStep && SecondStmt->Count() == 1) {
    FStep = SecondStmt->GetItem(0);
    FCountStep = dynamic_cast<TfsCallStmt*>(FStep);
  }
  TfsStatement* Step = FStep ? FStep : SecondStmt.get();
  for (;;) {
    if (Expression && !FCond.Holds(Expression.get())) break;
    TfsStatement::Execute();
    if (P->FBreakCalled || P->FExitCalled || P->FTerminated) break;
    P->FContinueCalled = false;
    // Without a line handler to tell, i++ is part of the pass like a counted for's step.
    if (!FCountStep || P->HasRunLineHandler() || !FCountStep->StepInPlace()) Step->Execute();
    P->Tick();
    if (P->FTerminated) break;
  }
  P->FBreakCalled = false;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The jump flags of a run, saved around a finally block.
struct TJumps {
  bool Break, Continue, Exit;
};

TJumps TakeJumps(TfsScript* P) {
  const TJumps J{P->FBreakCalled, P->FContinueCalled, P->FExitCalled};
  P->FBreakCalled = P->FContinueCalled = P->FExitCalled = false;
  return J;
}

void PutJumps(TfsScript* P, const TJumps& J) {
  P->FBreakCalled = J.Break;
  P->FContinueCalled = J.Continue;
  P->FExitCalled = J.Exit;
}

}  // namespace

TfsTryStmt::TfsTryStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos),
      ExceptStmt(std::make_unique<TfsStatement>(AProgram, UnitName, SourcePos)) {}

TfsTryStmt::~TfsTryStmt() = default;

void TfsTryStmt::Execute() {
  NotifyRunLine();
  TfsScript* P = FProgram;
  if (P->FTerminated) return;
  if (IsExcept) {
    try {
      TfsStatement::Execute();
    } catch (const EfsScriptStopped&) {
      throw;  // the host's stop is not the script's to handle
    } catch (const Exception& E) {
      P->SetVariables(u"ExceptionClassName", E.ClassName());
      P->SetVariables(u"ExceptionMessage", E.Message());
      ExceptStmt->Execute();
    }
    return;
  }
  try {
    TfsStatement::Execute();
  } catch (...) {
    // The error goes on whatever the finally block does; the jumps pending before it stand.
    const TJumps Pending = TakeJumps(P);
    ExceptStmt->Execute();
    PutJumps(P, Pending);
    throw;
  }
  // A break, continue or exit of the guarded block waits while the whole finally block runs (its
  // statement lists stop at a set flag, and its own loops clear them); a jump the finally block
  // makes itself replaces the pending one.
  const TJumps Pending = TakeJumps(P);
  ExceptStmt->Execute();
  if (!(P->FBreakCalled || P->FContinueCalled || P->FExitCalled)) PutJumps(P, Pending);
}

void TfsExitStmt::Execute() {
  NotifyRunLine();
  FProgram->FExitCalled = true;
}

TfsWithStmt::~TfsWithStmt() = default;

void TfsWithStmt::Execute() {
  TfsStatement::Execute();
  Variable->Value = Designator->GetValue();
}
