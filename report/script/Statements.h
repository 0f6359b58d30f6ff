// Statements: a compiled program is a tree of statement objects shared by all four dialects.
// Control flow (break, continue, exit, termination) travels as flags on the statement's
// program, not as exceptions.
//
// Classes: TfsStatement and its descendants (assignments, call, if, case, loops, try, break,
// continue, exit, with).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "report/script/Expressions.h"

// What to read for an expression: its single item or its tree (skips the expression object).
TfsCustomVariable* ExpressionReader(TfsCustomExpression* E);

// A loop's or an if's condition, read once it is first needed.
class TfsCondition {
 public:
  bool Holds(TfsCustomExpression* Expression) {
    if (!FReader) {
      FReader = ExpressionReader(Expression);
      FOperator = dynamic_cast<TfsOperatorNode*>(FReader);
    }
    if (FOperator) return FOperator->IsTrue();
    const Variant V = FReader->GetValue();
    return V.VType() == varBoolean ? V.UncheckedBoolean() : V.AsBoolean();
  }

 private:
  TfsCustomVariable* FReader = nullptr;
  TfsOperatorNode* FOperator = nullptr;  // FReader when it is an operator
};

class TfsStatement : public TfsItemList {
  TESSOR_CLASS(TfsStatement, TfsItemList)
 public:
  TfsStatement(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  // A plain statement is a list: its children run in order.
  virtual void Execute();
  // Execute of a plain list without the stack check, for a caller that has just made it (a
  // procedure's body).
  void ExecuteItems() {
    // A list of one statement (a branch, a procedure's body): nothing to check after it.
    if (FItems.size() == 1) {
      if (!FProgram->FTerminated) static_cast<TfsStatement*>(FItems[0])->Execute();
      return;
    }
    ExecuteList();
  }
  // Runs the children in order, stopping at a jump or a termination.
  void ExecuteList();
  TfsStatement* GetItem(Integer Index) const { return static_cast<TfsStatement*>(FItems[size_t(Index)]); }
  void NotifyRunLine() { FProgram->NotifyRunLine(FUnitName, FSourcePos); }

  TfsScript* FProgram;
  String FSourcePos;
  String FUnitName;
};

class TfsAssignmentStmt : public TfsStatement {
  TESSOR_CLASS(TfsAssignmentStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsAssignmentStmt() override;
  void Execute() override;
  // Fixes the run-time target and source.
  void Optimize();

  std::unique_ptr<TfsDesignator> Designator;
  std::unique_ptr<TfsCustomExpression> Expression;
  TfsCustomVariable* FVar = nullptr;
  TfsCustomVariable* FExpr = nullptr;
  bool FPlainVar = false;  // FVar is a TfsVariable (no subclass)
  bool FConstExpr = false;  // FExpr is a constant: its value is read in place

 protected:
  // One operand joined onto the target: x := x + a & b ... (& is Basic's concatenation).
  struct TJoin {
    TfsCustomVariable* Value;
    bool StrCat;
  };
  // The operands of a chain of joins whose first operand is the target itself, in order: they
  // are appended onto its text in place.
  std::vector<TJoin> FJoins;
  // The target as a variable without read hook (or nullptr), for in-place updates.
  TfsCustomVariable* PlainTarget() const;
  // T's text (T a plain target holding text) joined with the operands as the expression would
  // join them, in place when every operand gives text.
  void JoinOnto(TfsCustomVariable* T, std::span<const TJoin> Joins);
  // Whether T holds text that joins may grow in place.
  static bool HoldsText(const TfsCustomVariable* T);
  // x := x + n or x := x - n (Sign 1 or -1) on a plain target holding a whole number: counted in
  // place, as SetValue would store the result. False when T holds no whole number of its own.
  bool CountInPlace(TfsCustomVariable* T, int Sign);
};

class TfsAssignPlusStmt : public TfsAssignmentStmt {
  TESSOR_CLASS(TfsAssignPlusStmt, TfsAssignmentStmt)
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsAssignMinusStmt : public TfsAssignmentStmt {
  TESSOR_CLASS(TfsAssignMinusStmt, TfsAssignmentStmt)
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsAssignMulStmt : public TfsAssignmentStmt {
  TESSOR_CLASS(TfsAssignMulStmt, TfsAssignmentStmt)
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsAssignDivStmt : public TfsAssignmentStmt {
  TESSOR_CLASS(TfsAssignDivStmt, TfsAssignmentStmt)
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsCallStmt : public TfsStatement {
  TESSOR_CLASS(TfsCallStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsCallStmt() override;
  void Execute() override;
  // x++ or x-- on a plain whole-number variable, done in place; false for anything else.
  bool StepInPlace();

  std::unique_ptr<TfsDesignator> Designator;
  String Modificator;  // "", "+" or "-"
};

class TfsIfStmt : public TfsStatement {
  TESSOR_CLASS(TfsIfStmt, TfsStatement)
 public:
  TfsIfStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsIfStmt() override;
  void Execute() override;

  std::unique_ptr<TfsCustomExpression> Condition;
  std::unique_ptr<TfsStatement> ElseStmt;

 private:
  TfsCondition FCond;
};

class TfsCaseSelector : public TfsStatement {
  TESSOR_CLASS(TfsCaseSelector, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsCaseSelector() override;
  bool Check(const Variant& AValue);

  std::unique_ptr<TfsSetExpression> SetExpression;
};

class TfsCaseStmt : public TfsStatement {
  TESSOR_CLASS(TfsCaseStmt, TfsStatement)
 public:
  TfsCaseStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsCaseStmt() override;
  void Execute() override;

  std::unique_ptr<TfsCustomExpression> Condition;
  std::unique_ptr<TfsStatement> ElseStmt;
  // The C-like switch: a break inside a branch ends the switch (not a loop around it). Every
  // dialect runs only the first matching branch, or the default when none matches.
  bool BreakEndsCase = false;
};

class TfsRepeatStmt : public TfsStatement {
  TESSOR_CLASS(TfsRepeatStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsRepeatStmt() override;
  void Execute() override;

  std::unique_ptr<TfsCustomExpression> Condition;
  bool InverseCondition = false;

 private:
  TfsCondition FCond;
};

class TfsWhileStmt : public TfsStatement {
  TESSOR_CLASS(TfsWhileStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsWhileStmt() override;
  void Execute() override;

  std::unique_ptr<TfsCustomExpression> Condition;

 private:
  TfsCondition FCond;
};

class TfsForStmt : public TfsStatement {
  TESSOR_CLASS(TfsForStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsForStmt() override;
  void Execute() override;

  std::unique_ptr<TfsCustomExpression> BeginValue;
  bool Down = false;
  std::unique_ptr<TfsCustomExpression> EndValue;
  TfsCustomVariable* Variable = nullptr;
};

class TfsVbForStmt : public TfsStatement {
  TESSOR_CLASS(TfsVbForStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsVbForStmt() override;
  void Execute() override;

  std::unique_ptr<TfsCustomExpression> BeginValue;
  std::unique_ptr<TfsCustomExpression> EndValue;
  std::unique_ptr<TfsCustomExpression> Step;
  TfsCustomVariable* Variable = nullptr;
};

class TfsCppForStmt : public TfsStatement {
  TESSOR_CLASS(TfsCppForStmt, TfsStatement)
 public:
  TfsCppForStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsCppForStmt() override;
  void Execute() override;

  std::unique_ptr<TfsStatement> FirstStmt;
  std::unique_ptr<TfsCustomExpression> Expression;
  std::unique_ptr<TfsStatement> SecondStmt;

 private:
  TfsCondition FCond;
  // The step when it is one statement: run without the list around it.
  TfsStatement* FStep = nullptr;
  // ... when it is i++ or i--: counted by the loop's pass, as a counted for counts its own.
  TfsCallStmt* FCountStep = nullptr;
};

class TfsTryStmt : public TfsStatement {
  TESSOR_CLASS(TfsTryStmt, TfsStatement)
 public:
  TfsTryStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsTryStmt() override;
  void Execute() override;

  bool IsExcept = false;
  std::unique_ptr<TfsStatement> ExceptStmt;
};

class TfsBreakStmt : public TfsStatement {
  TESSOR_CLASS(TfsBreakStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  void Execute() override { FProgram->FBreakCalled = true; }
};

class TfsContinueStmt : public TfsStatement {
  TESSOR_CLASS(TfsContinueStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  void Execute() override { FProgram->FContinueCalled = true; }
};

class TfsExitStmt : public TfsStatement {
  TESSOR_CLASS(TfsExitStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

class TfsWithStmt : public TfsStatement {
  TESSOR_CLASS(TfsWithStmt, TfsStatement)
 public:
  using TfsStatement::TfsStatement;
  ~TfsWithStmt() override;
  void Execute() override;

  std::unique_ptr<TfsDesignator> Designator;
  TfsCustomVariable* Variable = nullptr;
};
