// Expressions: binary trees of operand and operator nodes, built from operands and operators in
// source order and arranged by the precedence of the script's dialect, typed once at compile
// time, evaluated over Variants. Also set literals (in, case labels) and the rewrite of
// x := x + y into a compound assignment.
//
// Classes: TfsExpression, TfsExpressionNode, TfsOperandNode, TfsDesignatorNode, TfsSetNode,
// TfsOperatorNode, TfsSetExpression.
#pragma once

#include <memory>
#include <vector>

#include "report/script/Designators.h"

enum TfsOperatorType {
  opNone,
  opGreat,
  opLess,
  opLessEq,
  opGreatEq,
  opNonEq,
  opEq,
  opPlus,
  opMinus,
  opOr,
  opXor,
  opMul,
  opDivFloat,
  opDivInt,
  opMod,
  opAnd,
  opShl,
  opShr,
  opLeftBracket,
  opRightBracket,
  opNot,
  opUnMinus,
  opIn,
  opIs,
  // C's single "&" and "|": the same work as "and" and "or", at their own precedence.
  opBitAnd,
  opBitOr
};

// Binding strength of each operator in one dialect: a smaller number binds tighter. Binary
// operators of one level associate to the left; prefix operators (not, unary minus) take the
// operand that follows with every operator binding tighter than themselves.
struct TfsOperatorPriorities {
  Integer Of[opBitOr + 1];
  Integer StrCat;
};
// The table of a dialect by name: Pascal's for ZoraduZivede (and unknown names), C's for
// R++Ivuzor, JavaScript's for JScript, Basic's for RuzuzUvorov.
const TfsOperatorPriorities* OperatorPrioritiesFor(const String& Dialect);

class TfsExpressionNode : public TfsCustomVariable {
  TESSOR_CLASS(TfsExpressionNode, TfsCustomVariable)
 public:
  TfsExpressionNode(TfsVarType ATyp) : TfsCustomVariable(String(), ATyp, String()) {}
  ~TfsExpressionNode() override;

  // A node owns its operands; the link up is an observer.
  std::unique_ptr<TfsExpressionNode> FLeft;
  std::unique_ptr<TfsExpressionNode> FRight;
  TfsExpressionNode* FParent = nullptr;
};

// A constant.
class TfsOperandNode : public TfsExpressionNode {
  TESSOR_CLASS(TfsOperandNode, TfsExpressionNode)
 public:
  explicit TfsOperandNode(const Variant& AValue);
  Variant GetValue() override { return Value; }
};

class TfsDesignatorNode : public TfsOperandNode {
  TESSOR_CLASS(TfsDesignatorNode, TfsOperandNode)
 public:
  explicit TfsDesignatorNode(std::unique_ptr<TfsDesignator> ADesignator);
  ~TfsDesignatorNode() override;
  Variant GetValue() override { return FVar->GetValue(); }

  std::unique_ptr<TfsDesignator> FDesignator;
  TfsCustomVariable* FVar;
};

class TfsSetExpression;

class TfsSetNode : public TfsOperandNode {
  TESSOR_CLASS(TfsSetNode, TfsOperandNode)
 public:
  explicit TfsSetNode(std::unique_ptr<TfsSetExpression> ASet);
  ~TfsSetNode() override;
  Variant GetValue() override;

  std::unique_ptr<TfsSetExpression> FSetExpression;
};

// A comparison operator applied to two numbers of one kind.
template <class T>
inline bool ScriptCompares(TfsOperatorType Op, T a, T b) {
  switch (Op) {
    case opGreat: return a > b;
    case opLess: return a < b;
    case opLessEq: return a <= b;
    case opGreatEq: return a >= b;
    case opNonEq: return a != b;
    default: return a == b;
  }
}

class TfsOperatorNode : public TfsExpressionNode {
  TESSOR_CLASS(TfsOperatorNode, TfsExpressionNode)
 public:
  TfsOperatorNode(TfsOperatorType AOp, bool AStrCat);
  Variant GetValue() override;
  // The value as a condition: a comparison of two whole numbers read in place is decided
  // without building a Variant.
  bool IsTrue() {
    if (FDirectCompare && !FLeftDirect->OnGetVarValue && !FRightDirect->OnGetVarValue) {
      const Variant& L = FLeftDirect->Value;
      const Variant& R = FRightDirect->Value;
      if (L.VType() == varInteger && R.VType() == varInteger) {
        return ScriptCompares(FOp, L.UncheckedInteger(), R.UncheckedInteger());
      }
    }
    return IsTrueSlow();
  }

  TfsOperatorType FOp;
  bool FStrCat;  // "&" of Basic: joins texts
  bool FOptimizeBool = false;
  TfsScript* FScript = nullptr;  // for the class of "is"

 private:
  void Prepare();
  bool IsTrueSlow();
  Variant GeneralValue();
  // The operands: a variable's value in place when nothing hooks its reading (for the left
  // one, when the right one cannot change it either), else computed into Tmp.
  const Variant& LeftOperand(Variant& Tmp) {
    if (FLeftDirect && FRightPure && !FLeftDirect->OnGetVarValue) return FLeftDirect->Value;
    Tmp = FLeftRead->GetValue();
    return Tmp;
  }
  const Variant& RightOperand(Variant& Tmp) {
    if (FRightDirect && !FRightDirect->OnGetVarValue) return FRightDirect->Value;
    Tmp = FRightRead->GetValue();
    return Tmp;
  }
  bool FPrepared = false;
  bool FRightPure = false;
  bool FDirectBinary = false;   // a binary operator on two operands read in place
  bool FDirectCompare = false;  // ... that compares them
  bool FCompare = false;        // a comparison of two operands
  TfsCustomVariable* FLeftDirect = nullptr;
  TfsCustomVariable* FRightDirect = nullptr;
  TfsCustomVariable* FLeftRead = nullptr;   // what to read for the operands (Prepare)
  TfsCustomVariable* FRightRead = nullptr;
};

// L + R as the operator works it out; StrCat: Basic's L & R, which joins the texts of any two
// values.
Variant ScriptJoinValue(const Variant& L, const Variant& R, bool StrCat);

// Whether evaluating an expression (or node) can change a script variable: a call of a script
// procedure, a var argument or a late-bound link can.
bool ScriptExpressionIsPure(TfsCustomVariable* V);
bool ScriptNodeIsPure(TfsExpressionNode* N);

// Operator texts as the intermediate program writes them ("+", "div", "strcat", "unminus" ...),
// compared ignoring case; false for a text that is no operator.
bool OperatorFromText(const String& Text, TfsOperatorType& Op, bool& StrCat);

class TfsExpression : public TfsCustomExpression {
  TESSOR_CLASS(TfsExpression, TfsCustomExpression)
 public:
  explicit TfsExpression(TfsScript* Script);
  ~TfsExpression() override;

  void AddConst(const Variant& AValue);
  void AddDesignator(std::unique_ptr<TfsDesignator> ADesignator);
  void AddSet(std::unique_ptr<TfsSetExpression> ASet);
  // An operator, a bracket or a prefix operator, by its text.
  void AddOperator(const String& Op);
  // Arranges and types the tree: the row:col of the first type error, or "".
  String Finalize();
  // Compound-assignment rewrite for the target: "+", "-", "*", "/" or " ".
  String Optimize(TfsDesignator* Designator);
  // The item to read directly when the expression is one operand, else nullptr.
  TfsCustomVariable* SingleItem();

  Variant GetValue() override { return FNode->GetValue(); }
  void SetValue(const Variant& AValue) override;

  std::unique_ptr<TfsExpressionNode> FNode;  // the root, after Finalize
  TfsScript* FScript;
  String Source;
  const TfsOperatorPriorities* Priorities;

 private:
  // The tree is arranged by operator precedence as the items are added, so that one too deep
  // is refused as soon as it grows past the limit, before the rest of its items are made.
  struct TPendingOp {
    std::unique_ptr<TfsOperatorNode> Node;  // null for "("
    Integer Prio;
    bool Prefix;
  };
  struct TPlacedTree {
    std::unique_ptr<TfsExpressionNode> Node;
    Integer Depth;
  };
  void AddOperand(std::unique_ptr<TfsExpressionNode> Node);
  void Reduce();
  std::unique_ptr<TfsExpressionNode> Build();
  void Infer(TfsExpressionNode* Node, String& ErrorPos);
  Integer PriorityOf(const TfsOperatorNode* Node) const;
  std::vector<TPlacedTree> FOut;
  std::vector<TPendingOp> FOps;
  bool FExpectOperand = true;
};

// A set literal [a, b..c]: a nullptr child between two expressions marks a range.
class TfsSetExpression : public TfsCustomVariable {
  TESSOR_CLASS(TfsSetExpression, TfsCustomVariable)
 public:
  TfsSetExpression() : TfsCustomVariable(String(), fvtVariant, String()) {}
  bool Check(const Variant& AValue);
  TfsCustomExpression* GetItem(Integer Index) const {
    return static_cast<TfsCustomExpression*>(FItems[size_t(Index)]);
  }
  Variant GetValue() override;
};

// In on an array value: equal elements, and ranges written as low, Null, high.
bool ScriptSetArrayContains(const Variant& Arr, const Variant& AValue);
