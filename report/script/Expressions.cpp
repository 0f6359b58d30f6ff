/*
 * Builds expression trees from operands and operators given in source order, infers their types
 * and evaluates them. The Add calls of TfsExpression keep one stack of placed subtrees and one of
 * waiting operators; Finalize joins them into a single tree, types it from the leaves up and
 * returns the position of the first type error. At run time each operator node works out once
 * which operands can be read in place, then tries typed arithmetic before falling back to the
 * Variant operators. Optimize works on the finished tree and may cut it down to one operand, so it
 * has to follow Finalize.
 */
#include "report/script/Expressions.h"

#include <climits>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/Strings.h"
#include "report/script/HostClasses.h"
#include "report/script/TypeTools.h"

TESSOR_IMPLEMENT_CLASS(TfsExpressionNode, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsOperandNode, TfsExpressionNode)
TESSOR_IMPLEMENT_CLASS(TfsDesignatorNode, TfsOperandNode)
TESSOR_IMPLEMENT_CLASS(TfsSetNode, TfsOperandNode)
TESSOR_IMPLEMENT_CLASS(TfsOperatorNode, TfsExpressionNode)
TESSOR_IMPLEMENT_CLASS(TfsExpression, TfsCustomExpression)
TESSOR_IMPLEMENT_CLASS(TfsSetExpression, TfsCustomVariable)

namespace {

// Deep trees would exhaust the stack when evaluated (and freed) recursively.
constexpr Integer MaxExpressionDepth = 2000;

// A lower number binds tighter. The entries are indexed by TfsOperatorType and must keep its
// order; the separate last number is the priority of strcat. In a + b * c the plus (3) keeps
// waiting when the times (2) arrives, so the product is built first.
constexpr TfsOperatorPriorities PascalPriorities = {
    //  None Great Less LessEq GreatEq NonEq Eq Plus Minus Or Xor Mul DivF DivI Mod And Shl Shr
    {7, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2,
     // ( ) Not UnMinus In Is BitAnd BitOr
     100, 100, 1, 1, 4, 4, 2, 3},
    3};
// C and JavaScript: unary, multiplicative, additive, shifts, relational, equality, then "&",
// "^" (xor), "|", "&&" (and) and "||" (or).
constexpr TfsOperatorPriorities CPriorities = {
    {20, 5, 5, 5, 5, 6, 6, 3, 3, 11, 8, 2, 2, 2, 2, 10, 4, 4, 100, 100, 1, 1, 5, 5, 7, 9}, 3};
// Basic: unary minus, "*" "/", "\" (div), Mod, "+" "-", "&", comparisons, Not, And, Or, Xor.
constexpr TfsOperatorPriorities BasicPriorities = {
    {20, 7, 7, 7, 7, 7, 7, 5, 5, 10, 11, 2, 2, 3, 4, 9, 5, 5, 100, 100, 8, 1, 7, 7, 9, 10}, 6};

bool IsInt(const Variant& V) { return V.VType() == varInteger; }
bool IsDbl(const Variant& V) { return V.VType() == varDouble; }
bool IsBool(const Variant& V) { return V.VType() == varBoolean; }
bool IsWhole(const Variant& V) { return V.VType() == varInteger || V.VType() == varInt64; }

// Widens only when needed: 2147483647 + 1 becomes an Int64 instead of wrapping, while a result
// that fits stays an Integer and keeps later operations on the Integer paths.
Variant FromInt64(Int64 V) {
  if (V >= INT32_MIN && V <= INT32_MAX) return Variant(Integer(V));
  return Variant(static_cast<long long>(V));
}

bool IsComparison(TfsOperatorType Op) {
  return Op == opGreat || Op == opLess || Op == opLessEq || Op == opGreatEq || Op == opNonEq ||
         Op == opEq;
}

bool IsPlainVarDesignator(const TfsExpressionNode* N, const TfsCustomVariable* Var) {
  auto* D = dynamic_cast<const TfsDesignatorNode*>(N);
  return D && D->FDesignator->Kind == dkVariable && D->FDesignator->RefItem == Var;
}

// Hangs an operand under its operator.
void Adopt(TfsExpressionNode* Parent, std::unique_ptr<TfsExpressionNode>& Slot,
           std::unique_ptr<TfsExpressionNode> Child) {
  Child->FParent = Parent;
  Slot = std::move(Child);
}

}  // namespace

// A dialect name that matches none of those tested here gets the Pascal priorities.
const TfsOperatorPriorities* OperatorPrioritiesFor(const String& Dialect) {
  if (SameText(Dialect, u"R++Ivuzor") || SameText(Dialect, u"JScript")) return &CPriorities;
  if (SameText(Dialect, u"RuzuzUvorov")) return &BasicPriorities;
  return &PascalPriorities;
}

// "strcat" is reported as opPlus with StrCat set, so a caller has to look at the flag before
// treating the operator as an addition. For an unknown text Op is left unassigned.
bool OperatorFromText(const String& Text, TfsOperatorType& Op, bool& StrCat) {
  static const struct {
    const Char* Text;
    TfsOperatorType Op;
  } Ops[] = {{u" ", opNone},       {u">", opGreat},      {u"<", opLess},     {u"<=", opLessEq},
             {u">=", opGreatEq},   {u"<>", opNonEq},     {u"=", opEq},       {u"+", opPlus},
             {u"-", opMinus},      {u"or", opOr},        {u"xor", opXor},    {u"*", opMul},
             {u"/", opDivFloat},   {u"div", opDivInt},   {u"mod", opMod},    {u"and", opAnd},
             {u"shl", opShl},      {u"shr", opShr},      {u"(", opLeftBracket},
             {u")", opRightBracket}, {u"not", opNot},    {u"unminus", opUnMinus},
             {u"in", opIn},        {u"is", opIs},        {u"&", opBitAnd},   {u"|", opBitOr}};
  StrCat = SameText(Text, u"strcat");
  if (StrCat) {
    Op = opPlus;
    return true;
  }
  for (const auto& o : Ops)
    if (SameText(Text, o.Text)) {
      Op = o.Op;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Purity

// Whether evaluating the expression can change a script variable: a call of a script
// procedure, a var argument or a late-bound link can.

bool ScriptNodeIsPure(TfsExpressionNode* N) {
  // A missing operand is pure: a unary operator has nothing on its right.
  if (!N) return true;
  if (StackIsLow()) ScriptNestingTooDeep();
  if (auto* D = dynamic_cast<TfsDesignatorNode*>(N)) return ScriptExpressionIsPure(D->FDesignator.get());
  // A set is counted as impure without a look at its elements, which is the cautious answer.
  if (dynamic_cast<TfsSetNode*>(N)) return false;
  return ScriptNodeIsPure(N->FLeft.get()) && ScriptNodeIsPure(N->FRight.get());
}

bool ScriptExpressionIsPure(TfsCustomVariable* V) {
  if (!V) return true;
  if (StackIsLow()) ScriptNestingTooDeep();
  if (auto* E = dynamic_cast<TfsExpression*>(V)) return ScriptNodeIsPure(E->FNode.get());
  if (auto* D = dynamic_cast<TfsDesignator*>(V)) {
    if (D->LateBindingXmlSource) return false;
    for (Integer i = 0; i < D->Count(); ++i) {
      TfsDesignatorItem* L = D->GetItem(i);
      // These links are refused whatever their arguments are; for the others, purity depends on
      // each argument expression.
      if (L->FProc || L->FHasVarParams || L->FIsDesignator) return false;
      for (Integer j = 0; j < L->Count(); ++j)
        if (!ScriptExpressionIsPure(L->GetArg(j))) return false;
    }
    return true;
  }
  // An item of another kind counts as impure, because nothing is known here about what reading it
  // does.
  return dynamic_cast<TfsOperandNode*>(V) || dynamic_cast<TfsVariable*>(V) ||
         dynamic_cast<TfsParamItem*>(V);
}


// ---------------------------------------------------------------------------------------------
// Nodes

TfsExpressionNode::~TfsExpressionNode() {
  if (!FLeft && !FRight) return;
  // Operands are freed from a list, not by recursion: a refused degenerate tree (a line of
  // 200,000 additions) is as deep as it is long.
  std::vector<std::unique_ptr<TfsExpressionNode>> Work;
  if (FLeft) Work.push_back(std::move(FLeft));
  if (FRight) Work.push_back(std::move(FRight));
  while (!Work.empty()) {
    std::unique_ptr<TfsExpressionNode> N = std::move(Work.back());
    Work.pop_back();
    // Both children leave N before it is freed, so N's own destructor finds empty slots and
    // returns at once. That keeps destruction from recursing down the tree.
    if (N->FLeft) Work.push_back(std::move(N->FLeft));
    if (N->FRight) Work.push_back(std::move(N->FRight));
  }
}

// The type follows the constant's Variant type, with Integer for what the switch does not name.
// That includes the Null passed up by the designator and set nodes, which therefore set Typ
// themselves afterwards.
TfsOperandNode::TfsOperandNode(const Variant& AValue) : TfsExpressionNode(fvtInt) {
  Value = AValue;
  switch (AValue.VType()) {
    case varBoolean: Typ = fvtBool; break;
    case varSingle:
    case varDouble:
    case varCurrency: Typ = fvtFloat; break;
    case varInt64: Typ = fvtInt64; break;
    case varOleStr:
    case varString:
    case varUString: Typ = fvtString; break;
    default: Typ = fvtInt; break;
  }
}

TfsDesignatorNode::TfsDesignatorNode(std::unique_ptr<TfsDesignator> ADesignator)
    : TfsOperandNode(Null()), FDesignator(std::move(ADesignator)) {
  Typ = FDesignator->Typ;
  TypeName = FDesignator->TypeName;
  // A plain variable is read straight from its item, without going through the designator;
  // everything else is read through the designator. FVar owns nothing.
  FVar = FDesignator->Kind == dkVariable ? FDesignator->RefItem : FDesignator.get();
}

TfsDesignatorNode::~TfsDesignatorNode() = default;

TfsSetNode::TfsSetNode(std::unique_ptr<TfsSetExpression> ASet)
    : TfsOperandNode(Null()), FSetExpression(std::move(ASet)) {
  Typ = fvtVariant;
}

TfsSetNode::~TfsSetNode() = default;

Variant TfsSetNode::GetValue() { return FSetExpression->GetValue(); }

TfsOperatorNode::TfsOperatorNode(TfsOperatorType AOp, bool AStrCat)
    : TfsExpressionNode(fvtVariant), FOp(AOp), FStrCat(AStrCat) {}

namespace {
// An operand whose stored value can be read in place: a constant, or a variable or parameter
// without read hook.
TfsCustomVariable* DirectOperand(TfsExpressionNode* N) {
  if (!N) return nullptr;
  // The class must match exactly: designator and set nodes descend from TfsOperandNode, but their
  // own Value is just Null.
  if (N->ClassType() == TfsOperandNode::StaticClass()) return N;
  if (auto* D = dynamic_cast<TfsDesignatorNode*>(N)) {
    TfsCustomVariable* V = D->FVar;
    // The read hook is not tested here. The direct paths test OnGetVarValue at each evaluation, so
    // they also respect a hook that is set after Prepare.
    if (V && (V->InheritsFrom(TfsVariable::StaticClass()) || V->ClassType() == TfsParamItem::StaticClass()))
      return V;
  }
  return nullptr;
}
}  // namespace

// Caches raw pointers to the operands and to the items behind them, once per node. The operands
// must therefore stay in place after the first evaluation.
void TfsOperatorNode::Prepare() {
  FLeftDirect = DirectOperand(FLeft.get());
  FRightDirect = DirectOperand(FRight.get());
  FRightPure = ScriptNodeIsPure(FRight.get());
  // Strcat is kept out because it joins text even when both operands are numbers: 1 and 2 must
  // give "12", not 3. The other excluded operators are unary or need more than two plain values.
  FDirectBinary = FLeftDirect && FRightDirect && FRightPure && !FStrCat && FOp != opIn &&
                  FOp != opIs && FOp != opNot && FOp != opUnMinus && FOp != opNone;
  FDirectCompare = FDirectBinary && IsComparison(FOp);
  FCompare = IsComparison(FOp) && !FStrCat && FLeft && FRight;
  // A designator operand is read through what it stands for (TfsDesignatorNode::GetValue).
  const auto Reader = [](TfsExpressionNode* N) -> TfsCustomVariable* {
    if (auto* D = dynamic_cast<TfsDesignatorNode*>(N); D && D->ClassType() == TfsDesignatorNode::StaticClass())
      return D->FVar;
    return N;
  };
  FLeftRead = Reader(FLeft.get());
  FRightRead = Reader(FRight.get());
  FPrepared = true;
}

namespace {

// The single "&" and "|" work as "and" and "or"; only their precedence differs.
inline TfsOperatorType BitOperatorWork(TfsOperatorType Op) {
  return Op == opBitAnd ? opAnd : Op == opBitOr ? opOr : Op;
}

// Both operands whole numbers, both numbers or both booleans: worked out without Variant
// arithmetic into Out; false for a case the Variant operators decide.
inline bool FastBinaryValue(TfsOperatorType Op, const Variant& L, const Variant& R,
                            Variant& Out) {
  Op = BitOperatorWork(Op);
  const auto Set = [&Out](Variant&& V) {
    Out = std::move(V);
    return true;
  };
  if (IsInt(L) && IsInt(R)) {
    // Widening first means no Integer operation below can overflow. The extreme product,
    // -2147483648 times itself, is 2 to the power of 62, and -2147483648 div -1 gives 2147483648;
    // FromInt64 returns both as Int64.
    const Int64 a = L.UncheckedInteger(), b = R.UncheckedInteger();
    if (IsComparison(Op)) return Set(Variant(ScriptCompares(Op, a, b)));
    switch (Op) {
      case opPlus: return Set(FromInt64(a + b));
      case opMinus: return Set(FromInt64(a - b));
      case opMul: return Set(FromInt64(a * b));
      // The quotient is a Double even when it is whole, which agrees with the Float type Infer
      // gives this operator: 7 / 2 is 3.5 and 6 / 2 is 3.0. A zero divisor breaks out, here and in
      // div and mod, and is left to the Variant operators.
      case opDivFloat:
        if (b != 0) return Set(Variant(double(a) / double(b)));
        break;
      case opDivInt:
        if (b != 0) return Set(FromInt64(a / b));
        break;
      // The remainder takes the sign of the left operand: -7 mod 3 is -1.
      case opMod:
        if (b != 0) return Set(FromInt64(a % b));
        break;
      case opAnd: return Set(Variant(Integer(a & b)));
      case opOr: return Set(Variant(Integer(a | b)));
      case opXor: return Set(Variant(Integer(a ^ b)));
      // On the 32-bit width, the count modulo 32, shr logical: as the Variant shifts.
      case opShl: return Set(Variant(Integer(uint32_t(a) << (unsigned(b) & 31))));
      // For example, 1 shl 33 gives 2, and -1 shr 28 gives 15 because zeros come in from the left.
      case opShr: return Set(Variant(Integer(uint32_t(a) >> (unsigned(b) & 31))));
      default: break;
    }
  } else if (IsWhole(L) && IsWhole(R)) {
    // Whole numbers of either width (one at least an Int64) compare by value, as the Variant
    // comparison orders them, and work out to an Int64 as the Variant arithmetic does; an
    // overflow, a division by 0 or by -1 is left to it.
    const auto Whole = [](const Variant& V) {
      return IsInt(V) ? Int64(V.UncheckedInteger()) : V.UncheckedInt64();
    };
    const Int64 a = Whole(L), b = Whole(R);
    if (IsComparison(Op)) return Set(Variant(ScriptCompares(Op, a, b)));
    long long r = 0;
    switch (Op) {
      case opPlus:
        if (!__builtin_add_overflow(a, b, &r)) return Set(Variant(r));
        break;
      case opMinus:
        if (!__builtin_sub_overflow(a, b, &r)) return Set(Variant(r));
        break;
      case opMul:
        if (!__builtin_mul_overflow(a, b, &r)) return Set(Variant(r));
        break;
      // The smallest Int64 divided by -1 has no Int64 result, and in C++ both the quotient and the
      // remainder are then undefined; hence the test for -1 as well as for 0.
      case opMod:
        if (b != 0 && b != -1) return Set(Variant(static_cast<long long>(a % b)));
        break;
      case opDivInt:
        if (b != 0 && b != -1) return Set(Variant(static_cast<long long>(a / b)));
        break;
      default: break;
    }
  } else if ((IsDbl(L) || IsInt(L)) && (IsDbl(R) || IsInt(R))) {
    // At least one side is a Double here, since two Integers were taken by the first branch. An
    // Int64 paired with a Double matches no branch and goes to the Variant operators, as do div
    // and mod on Doubles.
    const double a = IsDbl(L) ? L.UncheckedDouble() : double(L.UncheckedInteger());
    const double b = IsDbl(R) ? R.UncheckedDouble() : double(R.UncheckedInteger());
    if (IsComparison(Op)) return Set(Variant(ScriptCompares(Op, a, b)));
    switch (Op) {
      case opPlus: return Set(Variant(a + b));
      case opMinus: return Set(Variant(a - b));
      case opMul: return Set(Variant(a * b));
      case opDivFloat:
        if (b != 0) return Set(Variant(a / b));
        break;
      default: break;
    }
  } else if (IsBool(L) && IsBool(R)) {
    // Both values are already known, so nothing is skipped here; leaving out the right operand's
    // evaluation is GeneralValue's task. Comparisons of two Booleans are left to the Variant
    // operators.
    const bool a = L.UncheckedBoolean(), b = R.UncheckedBoolean();
    switch (Op) {
      case opAnd: return Set(Variant(a && b));
      case opOr: return Set(Variant(a || b));
      case opXor: return Set(Variant(a != b));
      default: break;
    }
  }
  return false;
}

// Whole-number addition and subtraction, the most frequent arithmetic (counters, a recursive
// call's argument), decided before the other cases.
inline bool AddSubWhole(TfsOperatorType Op, const Variant& L, const Variant& R, Int64& Out) {
  // Out keeps the full 64-bit result, and the callers narrow it through FromInt64. When the
  // function returns false, Out has not been written.
  if (!IsInt(L) || !IsInt(R)) return false;
  const Int64 a = L.UncheckedInteger(), b = R.UncheckedInteger();
  if (Op == opPlus) Out = a + b;
  else if (Op == opMinus) Out = a - b;
  else return false;
  return true;
}

// A binary operator's value: the fast cases, else the Variant operators.
Variant BinaryValue(TfsOperatorType Op, const Variant& L, const Variant& R) {
  Op = BitOperatorWork(Op);
  Variant Fast;
  if (FastBinaryValue(Op, L, R, Fast)) return Fast;
  switch (Op) {
    case opPlus:
      // Two texts join into a new one.
      if (VarIsStr(L) || VarIsStr(R)) ChargeScriptMemory(VarOwnBytes(L) + VarOwnBytes(R));
      return L + R;
    case opMinus: return L - R;
    case opMul: return L * R;
    case opDivFloat: return L / R;
    case opDivInt: return VarIntDiv(L, R);
    case opMod: return VarMod(L, R);
    case opAnd: return VarAnd(L, R);
    case opOr: return VarOr(L, R);
    case opXor: return VarXor(L, R);
    case opShl: return VarShl(L, R);
    case opShr: return VarShr(L, R);
    case opGreat: return Variant(L > R);
    case opLess: return Variant(L < R);
    case opLessEq: return Variant(L <= R);
    case opGreatEq: return Variant(L >= R);
    // Written as the negation of equality, so that <> and = give opposite answers for the same
    // operands.
    case opNonEq: return Variant(!(L == R));
    case opEq: return Variant(L == R);
    default: return Null();
  }
}

}  // namespace

// Finds the truth value in three stages: two Integers read in place, then other comparisons, then
// the node's ordinary value converted to Boolean. The shortcuts must give the same answer as
// GetValue, so a change to how comparisons are evaluated has to be made in both.
bool TfsOperatorNode::IsTrueSlow() {
  if (!FPrepared) Prepare();
  if (FDirectCompare && !FLeftDirect->OnGetVarValue && !FRightDirect->OnGetVarValue) {
    const Variant& L = FLeftDirect->Value;
    const Variant& R = FRightDirect->Value;
    if (IsInt(L) && IsInt(R)) return ScriptCompares(FOp, L.UncheckedInteger(), R.UncheckedInteger());
  }
  if (FCompare) {
    // A comparison worked out as GeneralValue works it out (the operands read as it reads
    // them, the same order and results), without a Boolean Variant in between.
    if (StackIsLow()) ScriptRunTooDeep();
    Variant LTmp, RTmp;
    const Variant& L = LeftOperand(LTmp);
    const Variant& R = RightOperand(RTmp);
    if (IsInt(L) && IsInt(R)) return ScriptCompares(FOp, L.UncheckedInteger(), R.UncheckedInteger());
    if (IsWhole(L) && IsWhole(R)) {
      const auto Whole = [](const Variant& V) {
        return IsInt(V) ? Int64(V.UncheckedInteger()) : V.UncheckedInt64();
      };
      return ScriptCompares(FOp, Whole(L), Whole(R));
    }
    const Variant V = BinaryValue(FOp, L, R);
    return IsBool(V) ? V.UncheckedBoolean() : V.AsBoolean();
  }
  const Variant V = GetValue();
  return IsBool(V) ? V.UncheckedBoolean() : V.AsBoolean();
}

Variant TfsOperatorNode::GetValue() {
  // Kept small, with the rest in GeneralValue: the frequent case needs no frame to speak of.
  if (FDirectBinary && !FLeftDirect->OnGetVarValue && !FRightDirect->OnGetVarValue) {
    // Both operands read in place (n - 1, i mod 7): no copies of them, and no recursion.
    Int64 Whole;
    // An operator other than plus or minus, or an operand that is not an Integer, makes this fail
    // and sends the node to GeneralValue, which is also where an unprepared node gets prepared.
    if (AddSubWhole(FOp, FLeftDirect->Value, FRightDirect->Value, Whole)) return FromInt64(Whole);
  }
  return GeneralValue();
}

Variant TfsOperatorNode::GeneralValue() {
  if (!FPrepared) Prepare();
  if (FDirectBinary && !FLeftDirect->OnGetVarValue && !FRightDirect->OnGetVarValue) {
    Variant Fast;
    if (FastBinaryValue(FOp, FLeftDirect->Value, FRightDirect->Value, Fast)) return Fast;
  }
  // The check stands after the direct case, which evaluates no subtrees; from here on operands may
  // recurse.
  if (StackIsLow()) ScriptRunTooDeep();
  switch (FOp) {
    case opNot: {
      Variant A = FLeft->GetValue();
      if (IsBool(A)) return Variant(!A.UncheckedBoolean());
      // On an Integer "not" flips every bit: not 5 is -6.
      if (IsInt(A)) return Variant(~A.UncheckedInteger());
      return VarNot(A);
    }
    case opUnMinus: {
      Variant A = FLeft->GetValue();
      // Negated in 64 bits, because -2147483648 has no positive Integer counterpart; it becomes
      // the Int64 2147483648.
      if (IsInt(A)) return FromInt64(-Int64(A.UncheckedInteger()));
      if (IsDbl(A)) return Variant(-A.UncheckedDouble());
      return -A;
    }
    case opNone:
      return FLeft ? FLeft->GetValue() : Null();
    default:
      break;
  }

  // Operands stored in variables are read in place, unless evaluating the right operand could
  // change the left one.
  Variant LTmp, RTmp;
  // L may refer to LTmp, and R to RTmp, when an operand had to be computed, so the temporaries
  // must live as long as the references are used.
  const Variant& L = LeftOperand(LTmp);
  // Short-circuit evaluation: False and X returns False, True or X returns True, and X is not
  // evaluated. Infer sets FOptimizeBool only when both sides are typed Boolean, and the value on
  // the left is checked again here. The single "&" and "|" do not match this test, so they
  // evaluate both operands.
  if (FOptimizeBool && (FOp == opOr || FOp == opAnd) && IsBool(L)) {
    const bool b = L.UncheckedBoolean();
    if (FOp == opOr ? b : !b) return L;
  }
  if (FOp == opIn) {
    // A set written in the expression is checked element by element without building an array; any
    // other right operand must yield an array in the form TfsSetExpression::GetValue produces.
    if (auto* S = dynamic_cast<TfsSetNode*>(FRight.get())) return Variant(S->FSetExpression->Check(L));
    return Variant(ScriptSetArrayContains(FRight->GetValue(), L));
  }
  if (FOp == opIs) {
    TObject* Obj = VarToObject(L);
    auto* D = dynamic_cast<TfsDesignatorNode*>(FRight.get());
    TfsClassVariable* C = nullptr;
    // The right side is not evaluated. It has to be a designator of a single link that refers to a
    // class; for anything else, and for a nil object, the result is False.
    if (D && D->FDesignator->Count() == 1) C = dynamic_cast<TfsClassVariable*>(D->FDesignator->GetItem(0)->Ref);
    return Variant(Obj && C && C->ClassRef && Obj->InheritsFrom(C->ClassRef));
  }
  const Variant& R = RightOperand(RTmp);

  if (FStrCat) return ScriptJoinValue(L, R, true);
  Int64 Whole;
  if (AddSubWhole(FOp, L, R, Whole)) return FromInt64(Whole);
  return BinaryValue(FOp, L, R);
}

// With StrCat the operands are joined as text, so 1 and 2 give "12"; without it this is the
// ordinary plus and gives 3.
Variant ScriptJoinValue(const Variant& L, const Variant& R, bool StrCat) {
  if (StrCat) {
    ChargeScriptMemory(VarOwnBytes(L) + VarOwnBytes(R));
    return Variant(VarToStr(L) + VarToStr(R));
  }
  return BinaryValue(opPlus, L, R);
}

// ---------------------------------------------------------------------------------------------
// TfsExpression

TfsExpression::TfsExpression(TfsScript* Script)
    : TfsCustomExpression(String(), fvtVariant, String()),
      FScript(Script),
      Priorities(OperatorPrioritiesFor(String())) {}

TfsExpression::~TfsExpression() = default;

namespace {

[[noreturn]] void MalformedExpression() { throw EfsScriptError(u"Malformed expression"); }

}  // namespace

// A leaf counts as depth 1, the base from which Reduce computes the depth of each subtree.
// Clearing FExpectOperand is what allows a binary operator to come next.
void TfsExpression::AddOperand(std::unique_ptr<TfsExpressionNode> Node) {
  FOut.push_back({std::move(Node), 1});
  FExpectOperand = false;
}

void TfsExpression::AddConst(const Variant& AValue) {
  AddOperand(std::make_unique<TfsOperandNode>(AValue));
}

void TfsExpression::AddDesignator(std::unique_ptr<TfsDesignator> ADesignator) {
  AddOperand(std::make_unique<TfsDesignatorNode>(std::move(ADesignator)));
}

void TfsExpression::AddSet(std::unique_ptr<TfsSetExpression> ASet) {
  AddOperand(std::make_unique<TfsSetNode>(std::move(ASet)));
}

// Operator precedence parsing over the items in source order. Nodes move into the tree as they
// are placed; on an error whatever is left frees itself. Each placed subtree carries its depth,
// so a tree too deep to evaluate is refused as soon as it grows past the limit.
void TfsExpression::AddOperator(const String& Op) {
  TfsOperatorType O;
  bool StrCat;
  if (!OperatorFromText(Op, O, StrCat)) throw EfsScriptError(u"Unknown operator '" + Op + u"'");
  if (O == opLeftBracket) {
    // An entry without a node marks the bracket. The reducing loops stop at it, so an operator
    // inside the brackets cannot pull in one that waits outside; the test for the node comes
    // first, so the 1000 is never compared.
    FOps.push_back({nullptr, 1000, false});
    FExpectOperand = true;
    return;
  }
  // Everything waiting since the bracket is reduced before the marker is removed, which leaves the
  // bracketed part on FOut as one finished operand.
  if (O == opRightBracket) {
    while (!FOps.empty() && FOps.back().Node) Reduce();
    if (!FOps.empty()) FOps.pop_back();
    FExpectOperand = false;
    return;
  }
  auto Node = std::make_unique<TfsOperatorNode>(O, StrCat);
  Node->SourcePos = SourcePos;
  Node->FScript = FScript;
  const Integer P = PriorityOf(Node.get());
  // A prefix operator reduces nothing when it arrives, because the operators before it are still
  // waiting for the operand it starts. In -a * b the minus has priority 1, so the times that
  // follow reduces it first and the result is (-a) * b.
  if (O == opNot || O == opUnMinus) {
    FOps.push_back({std::move(Node), P, true});
  } else {
    // Two binary operators in a row, as in a + * b, are refused here. The loop below also reduces
    // operators of equal priority, which makes them group to the left: in 10 - 4 - 3 the second
    // minus first completes 10 - 4, so the result is 3 and not 9.
    if (FExpectOperand) MalformedExpression();
    while (!FOps.empty() && FOps.back().Node && FOps.back().Prio <= P) Reduce();
    FOps.push_back({std::move(Node), P, false});
  }
  FExpectOperand = true;
}

// Strcat nodes carry opPlus, so their priority has to be taken from its own field. In Basic it is
// 6 against 5 for plus, and a & b + c joins a with the sum of b and c.
Integer TfsExpression::PriorityOf(const TfsOperatorNode* Node) const {
  return Node->FStrCat ? Priorities->StrCat : Priorities->Of[Node->FOp];
}

// Moves the last waiting operator into the tree. The operand on top of FOut was placed last and so
// is the right one; a prefix operator has only a left one. The new subtree takes over the left
// operand's entry, so a binary operator shortens FOut by one and a prefix operator keeps its
// length.
void TfsExpression::Reduce() {
  TPendingOp o = std::move(FOps.back());
  FOps.pop_back();
  if (FOut.size() < (o.Prefix ? 1u : 2u)) MalformedExpression();
  Integer Depth = 0;
  if (!o.Prefix) {
    Depth = FOut.back().Depth;
    Adopt(o.Node.get(), o.Node->FRight, std::move(FOut.back().Node));
    FOut.pop_back();
  }
  // One more than the deeper operand: a left side of depth 3 and a right side of depth 1 give 4.
  // Depth is still 0 here for a prefix operator.
  Depth = std::max(Depth, FOut.back().Depth) + 1;
  if (Depth > MaxExpressionDepth) throw EfsScriptError(SNestingTooDeep);
  Adopt(o.Node.get(), o.Node->FLeft, std::move(FOut.back().Node));
  FOut.back() = {std::move(o.Node), Depth};
}

std::unique_ptr<TfsExpressionNode> TfsExpression::Build() {
  while (!FOps.empty()) {
    if (FOps.back().Node) Reduce();
    else FOps.pop_back();
  }
  std::vector<TPlacedTree> Out;
  // The stack is emptied and the flag reset before the count is checked, so a refused expression
  // leaves no trees behind for the next one.
  Out.swap(FOut);
  FExpectOperand = true;
  // Exactly one tree must remain. None means there was no operand at all, several mean operands
  // with no operator to join them.
  if (Out.size() != 1) MalformedExpression();
  return std::move(Out.front().Node);
}

// Works from the leaves up, so both operands are typed before their operator. An error does not
// stop the walk: the remaining nodes still get a type, and ErrorPos keeps the first position
// found.
void TfsExpression::Infer(TfsExpressionNode* Node, String& ErrorPos) {
  auto* Op = dynamic_cast<TfsOperatorNode*>(Node);
  if (!Op) return;  // operands carry their type
  if (StackIsLow()) ScriptNestingTooDeep();
  TfsTypeRec L, R;
  if (Op->FLeft) {
    Infer(Op->FLeft.get(), ErrorPos);
    L = {Op->FLeft->Typ, Op->FLeft->TypeName};
  }
  if (Op->FRight) {
    Infer(Op->FRight.get(), ErrorPos);
    R = {Op->FRight->Typ, Op->FRight->TypeName};
  }
  const TfsOperatorType o = Op->FOp;
  Op->FOptimizeBool = L.Typ == fvtBool && R.Typ == fvtBool;
  bool Ok;
  if (Op->FStrCat) {
    // Basic's "&" joins the text of any two operands.
    Ok = true;
  } else if (o == opIs && L.Typ == fvtClass && R.Typ == fvtClass) {
    Ok = true;
  } else {
    Ok = TypeCodesCompatible(L, R, FScript);
    if (Ok) {
      // Compatible types are not enough; the left type also limits the operators. Subtracting one
      // string from another is refused here, for instance, while types not listed accept every
      // operator.
      switch (L.Typ) {
        case fvtBool:
          Ok = o == opNonEq || o == opEq || o == opOr || o == opXor || o == opAnd || o == opNot ||
               o == opBitAnd || o == opBitOr;
          break;
        case fvtChar:
        case fvtString:
          Ok = IsComparison(o) || o == opPlus || o == opIn;
          break;
        case fvtClass:
        case fvtArray:
          Ok = o == opNonEq || o == opEq;
          break;
        default:
          break;
      }
    }
  }
  // The result has the left operand's type unless one of the rules below replaces it: Float when
  // whole numbers meet a Float or are divided with "/", Boolean for comparisons, "in" and "is",
  // and String for strcat. The order matters, since a later rule overrides an earlier one.
  TfsTypeRec Res = L;
  if ((L.Typ == fvtInt && R.Typ == fvtFloat) || (L.Typ == fvtFloat && R.Typ == fvtInt) ||
      (L.Typ == fvtFloat && R.Typ == fvtInt64) || (L.Typ == fvtInt64 && R.Typ == fvtFloat))
    Res = {fvtFloat, String()};
  if (o == opDivFloat && (L.Typ == fvtInt || L.Typ == fvtInt64) &&
      (R.Typ == fvtInt || R.Typ == fvtInt64))
    Res = {fvtFloat, String()};
  if (IsComparison(o) || o == opIn || o == opIs) Res = {fvtBool, String()};
  if (Op->FStrCat) Res = {fvtString, String()};
  // An operator without a position reports "0:0", because an empty ErrorPos would mean that no
  // error was found.
  if (!Ok && ErrorPos.empty()) ErrorPos = Op->SourcePos.empty() ? String(u"0:0") : Op->SourcePos;
  Op->Typ = Res.Typ;
  Op->TypeName = Res.TypeName;
}

String TfsExpression::Finalize() {
  // The old tree goes first, so if Build throws the expression holds no tree rather than an
  // outdated one.
  FNode.reset();
  FNode = Build();
  String ErrorPos;
  Infer(FNode.get(), ErrorPos);
  Typ = FNode->Typ;
  TypeName = FNode->TypeName;
  auto* D = dynamic_cast<TfsDesignatorNode*>(FNode.get());
  // The expression can be assigned to only when its whole tree is one writable designator; a
  // constant or an operator at the root makes it read-only.
  IsReadOnly = !(D && !D->FDesignator->IsReadOnly);
  return ErrorPos;
}

// Recognises an assignment whose expression begins from the target itself. For x := x + 1 it
// returns "+" and leaves just the 1 as the tree, so the caller must then apply that operator to
// the target. A single space means the tree is unchanged and a plain assignment is needed.
String TfsExpression::Optimize(TfsDesignator* Designator) {
  if (!Designator || Designator->Kind != dkVariable) return u" ";
  auto* Root = dynamic_cast<TfsOperatorNode*>(FNode.get());
  // Basic's "&" stays a concatenation: it is never turned into a numeric add-assignment.
  if (!Root || Root->FStrCat) return u" ";
  const TfsOperatorType o = Root->FOp;
  if (o != opPlus && o != opMinus && o != opMul && o != opDivFloat) return u" ";
  if (!Root->FLeft || !Root->FRight) return u" ";
  TfsCustomVariable* Var = Designator->RefItem;
  const String Result = o == opPlus ? u"+" : o == opMinus ? u"-" : o == opMul ? u"*" : u"/";
  // The other operand becomes the root; the old root goes with the target's side.
  auto KeepOnly = [&](std::unique_ptr<TfsExpressionNode>& Side) {
    // Side is a slot of the current root, so the operand must be moved out before FNode is
    // replaced, which frees that root. Its parent pointer is cleared because it would otherwise
    // point to the freed node.
    std::unique_ptr<TfsExpressionNode> Kept = std::move(Side);
    Kept->FParent = nullptr;
    FNode = std::move(Kept);
    return Result;
  };
  if (IsPlainVarDesignator(Root->FLeft.get(), Var)) return KeepOnly(Root->FRight);
  // With the target on the right only plus and times qualify, since x := 5 - x is not a
  // subtraction from x. Strings are left out because 'a' + x differs from x + 'a', and a Variant
  // may hold a string.
  if ((o == opPlus || o == opMul) && IsPlainVarDesignator(Root->FRight.get(), Var) &&
      Var->Typ != fvtString && Var->Typ != fvtVariant)
    return KeepOnly(Root->FLeft);
  return u" ";
}

// Gives the one item whose value is the whole expression, or nullptr when an operator has to be
// worked out. The item is not handed over to the caller. For x + 1 the answer is nullptr before
// Optimize and the constant's node after it has removed x, so ask once the tree is final.
TfsCustomVariable* TfsExpression::SingleItem() {
  if (auto* D = dynamic_cast<TfsDesignatorNode*>(FNode.get())) return D->FVar;
  if (dynamic_cast<TfsOperatorNode*>(FNode.get())) return nullptr;
  return FNode.get();
}

void TfsExpression::SetValue(const Variant& AValue) {
  // Assigning to a read-only expression is silently ignored.
  if (IsReadOnly) return;
  if (auto* D = dynamic_cast<TfsDesignatorNode*>(FNode.get())) D->FDesignator->SetValue(AValue);
}

// ---------------------------------------------------------------------------------------------
// Sets

bool TfsSetExpression::Check(const Variant& AValue) {
  const Integer n = Count();
  for (Integer i = 0; i < n; ++i) {
    TfsCustomExpression* E = GetItem(i);
    if (!E) continue;
    // A missing item between two present ones marks a range with both ends included. The set
    // [1..3, 7] is held as 1, nothing, 3, 7: the value 2 matches at i = 0, while for 7 the range
    // fails, i moves to 2, the loop steps to 3 and the last item matches.
    if (i + 2 < n && !GetItem(i + 1) && GetItem(i + 2)) {
      if (AValue >= E->GetValue() && AValue <= GetItem(i + 2)->GetValue()) return true;
      i += 2;
      continue;
    }
    if (AValue == E->GetValue()) return true;
  }
  return false;
}

Variant TfsSetExpression::GetValue() {
  const Integer n = Count();
  // An empty set becomes an array with bounds 0 to -1, over which ScriptSetArrayContains loops
  // zero times.
  if (n == 0) return VarArrayCreate({0, -1}, varVariant);
  ChargeScriptMemory(VarArrayBytes(n));
  Variant Result = VarArrayCreate({0, n - 1}, varVariant);
  for (Integer i = 0; i < n; ++i) {
    const Integer Index[] = {i};
    // A missing item is stored as Null, which keeps the range marker recognisable for
    // ScriptSetArrayContains.
    Result.PutElement(Index, GetItem(i) ? GetItem(i)->GetValue() : Null());
  }
  return Result;
}

// The counterpart of TfsSetExpression::Check for a set already turned into an array. The array's
// own bounds are used, so it need not start at 0.
bool ScriptSetArrayContains(const Variant& Arr, const Variant& AValue) {
  if (!VarIsArray(Arr)) throw EVariantInvalidOpError(u"Invalid variant operation");
  const Integer Low = VarArrayLowBound(Arr, 1), High = VarArrayHighBound(Arr, 1);
  for (Integer i = Low; i <= High; ++i) {
    const Integer I0[] = {i};
    const Variant E = Arr.GetElement(I0);
    if (AValue == E) return true;
    if (i + 2 <= High) {
      const Integer I1[] = {i + 1}, I2[] = {i + 2};
      // Null between two elements marks a range, also in an array that did not come from a set
      // expression. The lower end has already been compared above; if the range does not match,
      // the marker and the upper end are skipped, and the loop's own step reaches the next
      // element.
      if (VarIsNull(Arr.GetElement(I1))) {
        if (AValue >= E && AValue <= Arr.GetElement(I2)) return true;
        i += 2;
      }
    }
  }
  return false;
}
