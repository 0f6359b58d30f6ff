#include "report/script/Designators.h"

#include <optional>

#include "platform/rtl/Strings.h"
#include "report/script/Compiler.h"
#include "report/script/Expressions.h"
#include "report/script/HostClasses.h"
#include "report/script/ScriptXml.h"

TESSOR_IMPLEMENT_CLASS(TfsDesignatorItem, TfsItemList)
TESSOR_IMPLEMENT_CLASS(TfsDesignator, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsVariableDesignator, TfsDesignator)
TESSOR_IMPLEMENT_CLASS(TfsStringDesignator, TfsDesignator)
TESSOR_IMPLEMENT_CLASS(TfsArrayDesignator, TfsDesignator)

namespace {

const Variant NullValue = Null();

// A variable or a parameter: an item that just stores its value (reading and writing it
// directly is what the general walk would do).
bool IsPlainVariable(const TfsCustomVariable* v) {
  return v->InheritsFrom(TfsVariable::StaticClass()) || v->ClassType() == TfsParamItem::StaticClass();
}

}  // namespace

TfsDesignator::TfsDesignator(TfsScript* AProgram)
    : TfsCustomVariable(String(), fvtInt, String()), FProgram(AProgram) {
  TfsScript* s = AProgram;
  while (s && !s->MainProg && s->Parent) s = s->Parent;
  FMainProg = s ? s : AProgram;
  // An expression compiled for the program (Evaluate, a procedure's scope) binds as it does.
  if (AProgram && FMainProg != AProgram) AProgram->UseClassLateBinding = FMainProg->UseClassLateBinding;
}

TfsDesignator::~TfsDesignator() = default;

TfsDesignatorItem* TfsDesignator::AddLink() {
  auto* Link = new TfsDesignatorItem;
  Add(Link);
  return Link;
}

TfsDesignatorItem* TfsDesignator::InsertLink(Integer Index) {
  auto* Link = new TfsDesignatorItem;
  FItems.insert(FItems.begin() + Index, Link);
  return Link;
}

void TfsDesignator::DeleteLastLink() {
  if (FItems.empty()) return;
  TObject* Last = FItems.back();
  FItems.pop_back();
  delete Last;
}

void TfsDesignator::Finalize() {
  const Integer n = Count();
  Kind = dkOther;
  FFastCall = nullptr;
  FFastHost = nullptr;
  FRef1 = nullptr;
  FRef2 = nullptr;
  RefItem = nullptr;
  if (n == 0) return;
  for (Integer i = 0; i < n; ++i) {
    TfsDesignatorItem* L = GetItem(i);
    L->FIsDesignator = L->Ref && L->Ref->InheritsFrom(TfsDesignator::StaticClass());
    L->FProc = L->FIsDesignator ? nullptr : dynamic_cast<TfsProcVariable*>(L->Ref);
    L->FHelper = L->FIsDesignator ? nullptr : dynamic_cast<TfsCustomHelper*>(L->Ref);
    L->FHasVarParams = false;
    L->FArgEval.clear();
    for (Integer j = 0; j < L->Count(); ++j) {
      TfsCustomVariable* A = L->GetArg(j);
      if (auto* E = dynamic_cast<TfsExpression*>(A); E && E->FNode) {
        TfsCustomVariable* Single = E->SingleItem();
        A = Single ? Single : E->FNode.get();
      }
      L->FArgEval.push_back(A);
    }
    L->FPlainParams = false;
    if (L->Ref && !L->FIsDesignator) {
      L->FPlainParams = true;
      for (Integer j = 0; j < L->Ref->Count(); ++j) {
        TfsParamItem* Param = L->Ref->GetParam(j);
        if (Param->IsVarParam) L->FHasVarParams = true;
        if (Param->ClassType() != TfsParamItem::StaticClass()) L->FPlainParams = false;
      }
    }
  }
  // The most frequent chain, a call of a script procedure, runs without the general walk.
  {
    TfsDesignatorItem* L = GetItem(0);
    if (n == 1 && L->FProc && !L->FHasVarParams && L->FArgEval.size() == size_t(L->Count()) &&
        !LateBindingXmlSource)
      FFastCall = L;
    // ... and a call of a host function with plain parameters.
    if (n == 1 && L->FHelper && !L->FProc && !L->Ref->IsMacro && !L->FHasVarParams &&
        L->FPlainParams && L->FArgEval.size() >= size_t(std::min(L->Count(), L->Ref->Count())) &&
        !LateBindingXmlSource)
      FFastHost = L;
  }
  TfsCustomVariable* LastRef = GetItem(n - 1)->Ref;
  if (!LastRef) return;
  Typ = LastRef->Typ;
  TypeName = LastRef->TypeName;
  if (Typ == fvtConstructor) {
    Typ = fvtClass;
    if (n >= 2 && GetItem(n - 2)->Ref) TypeName = GetItem(n - 2)->Ref->TypeName;
  }
  IsReadOnly = LastRef->IsReadOnly;
  TfsCustomVariable* First = GetItem(0)->Ref;
  if (n == 1 && First && IsPlainVariable(First)) {
    Kind = dkVariable;
    RefItem = First;
  } else if (n == 2 && First && First->InheritsFrom(TfsStringVariable::StaticClass()) &&
             GetItem(1)->Count() > 0 && GetItem(1)->Ref &&
             GetItem(1)->Ref->InheritsFrom(TfsStringHelper::StaticClass())) {
    Kind = dkStringArray;
    RefItem = First;
    FRef1 = GetItem(1)->GetArg(0);
  } else if (n == 2 && First && IsPlainVariable(First) && First->Typ == fvtArray &&
             First->RefItem && GetItem(1)->Ref == First->RefItem) {
    Kind = dkArray;
    RefItem = First;
    FRef1 = First->RefItem;
    FRef2 = GetItem(1);
  }
}

void TfsDesignator::Borrow(TfsDesignator* ADesignator) {
  std::swap(FItems, ADesignator->FItems);
  FFastCall = ADesignator->FFastCall;
  ADesignator->FFastCall = nullptr;
  FFastHost = ADesignator->FFastHost;
  ADesignator->FFastHost = nullptr;
  Kind = ADesignator->Kind;
  FRef1 = ADesignator->FRef1;
  FRef2 = ADesignator->FRef2;
  Typ = ADesignator->Typ;
  TypeName = ADesignator->TypeName;
  IsReadOnly = ADesignator->IsReadOnly;
  RefItem = ADesignator->RefItem;
}

void TfsDesignator::ResolveLateBinding() {
  std::unique_ptr<TfsXMLItem> Source = std::move(LateBindingXmlSource);
  TfsILParser Parser(FProgram);
  Parser.SetNeedDeclareVars(LateBindingNeedDeclareVars);
  if (!LateBindingLanguage.empty()) Parser.SelectLanguage(LateBindingLanguage);
  std::unique_ptr<TfsDesignator> D(Parser.DoDesignator(Source.get(), FProgram));
  if (D->LateBindingXmlSource) {
    // Still nothing to bind to (a Null value): keep the source for the next evaluation.
    String Text;
    for (Integer i = 0; i < Source->Count(); ++i)
      if (SameText(Source->Items(i)->Name(), u"node")) {
        if (!Text.empty()) Text += u".";
        Text += Source->Items(i)->Prop(u"text");
      }
    LateBindingXmlSource = std::move(Source);
    throw EfsScriptError(u"Cannot reach a member of a Null value: '" + Text + u"'");
  }
  FreeAllItems();
  Borrow(D.get());
  Finalize();
}

namespace {

// Computes the first ArgCount arguments onto the end of Stack and answers where they start.
// The stack is cut back on an error too (a try, not a scope guard: that one asks for the
// exceptions in flight on every call).
size_t PushArguments(TfsDesignatorItem* Link, Integer ArgCount, std::vector<Variant>& Stack) {
  const size_t Base = Stack.size();
  try {
    for (Integer j = 0; j < ArgCount; ++j)
      Stack.push_back(Link->FArgEval[size_t(j)]->GetValue());
  } catch (...) {
    if (Stack.size() > Base) Stack.resize(Base);
    throw;
  }
  return Base;
}

// Passes two or more arguments: every argument is computed before any parameter is assigned.
// Out of line: inlined, it gives every call of one argument a larger frame.
[[gnu::noinline]] void PassArguments(TfsDesignatorItem* Link, TfsProcVariable* Proc,
                                     Integer ArgCount, std::vector<Variant>& Stack) {
  const size_t Base = PushArguments(Link, ArgCount, Stack);
  for (Integer j = 0; j < ArgCount; ++j)
    static_cast<TfsParamItem*>(Proc->Child(j))->Value = std::move(Stack[Base + size_t(j)]);
  Stack.resize(Base);
}

}  // namespace

Variant TfsDesignator::CallProc(TfsDesignatorItem* Link) {
  TfsProcVariable* Proc = Link->FProc;
  const Integer ArgCount = std::min<Integer>(Integer(Link->FArgEval.size()), Proc->Count());
  TfsScript* Root = Proc->Prog->RootScript();
  TfsLocalsGuard Guard(Proc);
  if (ArgCount == 1)
    static_cast<TfsParamItem*>(Proc->Child(0))->Value = Link->FArgEval[0]->GetValue();
  else if (ArgCount > 1)
    PassArguments(Link, Proc, ArgCount, TfsScript::ValueStackOn(Root));
  Proc->NeedResult = NeedResult;
  return Proc->Call(Root);
}

Variant TfsDesignator::CallHost(TfsDesignatorItem* Link) {
  // The walk below for one link naming a host function whose parameters store what they are
  // given, without the checks that cannot apply to it.
  TfsCustomVariable* Ref = Link->Ref;
  const Integer ArgCount = std::min(Link->Count(), Ref->Count());
  // Parameter j < ArgCount exists: read without the checked look-up.
  const auto Param = [Ref](Integer j) { return static_cast<TfsParamItem*>(Ref->Child(j)); };
  if (ArgCount == 1) {
    TfsParamItem* P0 = Param(0);
    Variant V = Link->FArgEval[0]->GetValue();
    if (!P0->IsReadOnly) P0->Value = std::move(V);
    else P0->SetValue(V);
  } else if (ArgCount > 1) {
    // Every argument is computed before any parameter is assigned; the stack is cut back on
    // an error too.
    std::vector<Variant>& Stack = FProgram->ValueStack();
    const size_t Base = PushArguments(Link, ArgCount, Stack);
    for (Integer j = 0; j < ArgCount; ++j) {
      TfsParamItem* Pj = Param(j);
      if (!Pj->IsReadOnly) Pj->Value = std::move(Stack[Base + size_t(j)]);
      else Pj->SetValue(Stack[Base + size_t(j)]);
    }
    Stack.resize(Base);
  }
  TfsCustomHelper* H = Link->FHelper;
  H->ParentRef = nullptr;
  H->ParentValue = NullValue;
  H->Prog = FProgram;
  Ref->NeedResult = NeedResult;
  return Ref->GetValue();
}

Variant TfsDesignator::DoCalc(const Variant* AValue) {
  if (StackIsLow()) ScriptRunTooDeep();
  if (LateBindingXmlSource) ResolveLateBinding();
  if (FFastCall && !AValue) return CallProc(FFastCall);
  if (FFastHost && !AValue) return CallHost(FFastHost);
  Variant Val = NullValue;
  TfsCustomVariable* ParentItem = nullptr;
  const Integer n = Count();
  for (Integer i = 0; i < n; ++i) {
    TfsDesignatorItem* Link = GetItem(i);
    TfsCustomVariable* Ref = Link->Ref;
    if (Link->FIsDesignator) {
      Val = Ref->GetValue();
      ParentItem = Ref;
      continue;
    }
    const bool Last = i == n - 1;
    const Integer ArgCount = std::min(Link->Count(), Ref->Count());
    std::optional<TfsLocalsGuard> Guard;
    if (Link->FProc && Link->FProc->Executing) Guard.emplace(Link->FProc);
    if (ArgCount > 0) {
      // Every argument is computed before any parameter is assigned; the stack is cut back on
      // an error too.
      std::vector<Variant>& Stack = FProgram->ValueStack();
      const size_t Base = Stack.size();
      try {
        if (Ref->IsMacro) {
          for (Integer j = 0; j < ArgCount; ++j) {
            auto* E = dynamic_cast<TfsExpression*>(Link->GetArg(j));
            Stack.push_back(Variant(E ? E->Source : String()));
          }
        } else {
          if (Link->FArgEval.size() >= size_t(ArgCount))
            for (Integer j = 0; j < ArgCount; ++j)
              Stack.push_back(Link->FArgEval[size_t(j)]->GetValue());
          else
            for (Integer j = 0; j < ArgCount; ++j) Stack.push_back(Link->GetArg(j)->GetValue());
        }
        if (Link->FProc) {
          // Parameters of script procedures store what they are given.
          for (Integer j = 0; j < ArgCount; ++j)
            Ref->GetParam(j)->Value = std::move(Stack[Base + size_t(j)]);
        } else {
          for (Integer j = 0; j < ArgCount; ++j) {
            TfsParamItem* Param = Ref->GetParam(j);
            // A plain parameter stores what it is given: the value moves in (a text is not
            // shared once more just to be released with the stack).
            if (Param->ClassType() == TfsParamItem::StaticClass() && !Param->IsReadOnly)
              Param->Value = std::move(Stack[Base + size_t(j)]);
            else
              Param->SetValue(Stack[Base + size_t(j)]);
          }
        }
      } catch (...) {
        if (Stack.size() > Base) Stack.resize(Base);
        throw;
      }
      Stack.resize(Base);
    }
    if (TfsCustomHelper* H = Link->FHelper) {
      H->ParentRef = ParentItem;
      H->ParentValue = std::move(Val);
      H->Prog = FProgram;
    }
    ParentItem = Ref;
    if (AValue && Last) {
      Ref->SetValue(*AValue);
    } else {
      Ref->NeedResult = Last ? NeedResult : true;
      Val = Ref->GetValue();
    }
    if (Link->FHasVarParams) {
      std::vector<Variant> Out;
      for (Integer j = 0; j < ArgCount; ++j)
        if (Ref->GetParam(j)->IsVarParam) Out.push_back(Ref->GetParam(j)->Value);
      // Restore a recursive procedure's locals before the caller's variables get the results.
      if (Guard) Guard->Restore();
      size_t k = 0;
      for (Integer j = 0; j < ArgCount; ++j)
        if (Ref->GetParam(j)->IsVarParam) Link->GetArg(j)->SetValue(Out[k++]);
    }
  }
  return Val;
}

Variant TfsDesignator::GetValue() {
  if (FFastCall && !LateBindingXmlSource) return CallProc(FFastCall);
  if (FFastHost && !LateBindingXmlSource) {
    if (StackIsLow()) ScriptRunTooDeep();
    return CallHost(FFastHost);
  }
  return DoCalc(nullptr);
}

void TfsDesignator::SetValue(const Variant& AValue) { DoCalc(&AValue); }

// ---------------------------------------------------------------------------------------------

Variant TfsVariableDesignator::GetValue() { return RefItem->GetValue(); }

void TfsVariableDesignator::SetValue(const Variant& AValue) { RefItem->SetValue(AValue); }

Variant TfsStringDesignator::GetValue() {
  const Variant Index = FRef1->GetValue();
  const Variant S = RefItem->GetValue();
  return Variant(String(1, ScriptStringChar(VarToStr(S), Index)));
}

void TfsStringDesignator::SetValue(const Variant& AValue) {
  const Variant Index = FRef1->GetValue();
  String& S = static_cast<TfsStringVariable*>(RefItem)->FStr();
  const Integer i = ScriptStringIndex(S, Index);
  const String C = VarToStr(AValue);
  if (C.empty()) throw EfsScriptError(u"An empty text cannot be a character");
  S[size_t(i - 1)] = C[0];
}

void TfsArrayDesignator::PrepareIndexes() {
  FIndexCount = std::min<Integer>(FRef2->Count(), 3);
  // Each index read from the expression's single item or tree, as the general walk reads
  // arguments.
  const bool Direct = FRef2->FArgEval.size() >= size_t(FIndexCount);
  for (Integer i = 0; i < FIndexCount; ++i) {
    TfsCustomVariable* A = Direct ? FRef2->FArgEval[size_t(i)] : FRef2->GetArg(i);
    FIndex[i] = A;
    // A variable or parameter gives its stored value (unless a read hook is set when it is
    // read): read in place, without a copy.
    FIndexInPlace[i] = A->ClassType() == TfsVariable::StaticClass() ||
                       A->ClassType() == TfsParamItem::StaticClass();
  }
  FIndexLink = FRef2;
}

Integer TfsArrayDesignator::Indexes(Integer* Out) {
  if (FIndexLink != FRef2) PrepareIndexes();
  const Integer n = FIndexCount;
  for (Integer i = 0; i < n; ++i) {
    TfsCustomVariable* A = FIndex[i];
    // A whole number is taken as it is.
    if (FIndexInPlace[i] && !A->OnGetVarValue) {
      const Variant& V = A->Value;
      Out[i] = V.VType() == varInteger ? V.UncheckedInteger() : V.AsInteger();
    } else {
      const Variant V = A->GetValue();
      Out[i] = V.VType() == varInteger ? V.UncheckedInteger() : V.AsInteger();
    }
  }
  return n;
}

Variant TfsArrayDesignator::GetValue() {
  Integer Idx[3];
  const Integer n = Indexes(Idx);
  const Variant& Arr = RefItem->Value;
  // An element of an array: read at once; the helper decides the other cases.
  if (n >= 1 && (Arr.VType() & varArray) != 0)
    return Arr.GetElement(std::span<const Integer>(Idx, size_t(n)));
  return TfsArrayHelper::Get(Arr, Idx, n);
}

void TfsArrayDesignator::SetValue(const Variant& AValue) {
  Integer Idx[3];
  const Integer n = Indexes(Idx);
  TfsArrayHelper::Put(RefItem->Value, Idx, n, AValue);
}
