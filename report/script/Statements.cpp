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
  TfsScript* P = FProgram;
  for (TObject* Item : FItems) {
    if (P->FTerminated) break;
    static_cast<TfsStatement*>(Item)->Execute();
    if (P->FBreakCalled || P->FContinueCalled || P->FExitCalled) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Assignments

TfsAssignmentStmt::~TfsAssignmentStmt() = default;

void TfsAssignmentStmt::Optimize() {
  FVar = Designator.get();
  if (Designator->Kind == dkVariable) FVar = Designator->RefItem;
  FExpr = ExpressionReader(Expression.get());
  auto* E = dynamic_cast<TfsExpression*>(Expression.get());
  FExprPure = ScriptExpressionIsPure(Expression.get());
  FAppendTail = nullptr;
  if (E && Designator->Kind == dkVariable)
    if (auto* Root = dynamic_cast<TfsOperatorNode*>(E->FNode.get()))
      if (Root->FStrCat && Root->FRight && ScriptNodeIsPure(Root->FRight.get())) {
        auto* L = dynamic_cast<TfsDesignatorNode*>(Root->FLeft.get());
        if (L && L->FDesignator->Kind == dkVariable && L->FDesignator->RefItem == Designator->RefItem)
          FAppendTail = Root->FRight.get();
      }
}

TfsCustomVariable* TfsAssignmentStmt::PlainTarget() const {
  TfsCustomVariable* T = FVar;
  if (T != Designator->RefItem || Designator->Kind != dkVariable) return nullptr;
  if (T->OnGetVarValue || T->IsReadOnly) return nullptr;
  return T;
}

void TfsAssignmentStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (FAppendTail) {
    TfsCustomVariable* T = PlainTarget();
    if (T && T->Value.VType() == varUString &&
        (T->Typ == fvtString || T->Typ == fvtChar || T->Typ == fvtVariant)) {
      // Appends in place: building a text piece by piece stays linear.
      const String Tail = VarToStr(FAppendTail->GetValue());
      if (T->Value.VType() == varUString) {
        AppendText(T->Value, Tail);
        return;
      }
    }
  }
  FVar->SetValue(FExpr->GetValue());
}

void TfsAssignPlusStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
  if (TfsCustomVariable* T = PlainTarget()) {
    Variant& V = T->Value;
    if (V.VType() == varInteger && (T->Typ == fvtInt || T->Typ == fvtVariant)) {
      const Integer Old = V.UncheckedInteger();
      const Variant R = FExpr->GetValue();
      if (R.VType() == varInteger) {
        const Int64 Sum = Int64(Old) + R.UncheckedInteger();
        if (Sum >= INT32_MIN && Sum <= INT32_MAX) {
          V = Variant(Integer(Sum));  // what SetValue stores for a whole number here
          return;
        }
      }
      FVar->SetValue(Variant(Old) + R);
      return;
    }
    if (V.VType() == varUString && (T->Typ == fvtString || T->Typ == fvtChar ||
                                    T->Typ == fvtVariant) && FExprPure) {
      // Appends in place: building a text piece by piece stays linear.
      const Variant R = FExpr->GetValue();
      if (IsTextType(R.VType()) && V.VType() == varUString) {
        AppendText(V, R.AsString());
        return;
      }
      FVar->SetValue(FVar->GetValue() + R);
      return;
    }
  }
  const Variant L = FVar->GetValue();
  FVar->SetValue(L + FExpr->GetValue());
}

void TfsAssignMinusStmt::Execute() {
  NotifyRunLine();
  if (FProgram->FTerminated) return;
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
  else ElseStmt->Execute();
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
    const bool Exit = P->FExitCalled;
    P->FExitCalled = false;
    ExceptStmt->Execute();
    P->FExitCalled = Exit;
    throw;
  }
  const bool Exit = P->FExitCalled;
  P->FExitCalled = false;
  ExceptStmt->Execute();
  P->FExitCalled = Exit;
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
