// Designators: chains of names, member accesses, indexes and calls (Memo1.Font.Color,
// List.Strings[i], Copy(s, 1, 3)), resolved to items at compile time and walked at run time.
// Three specialised designators take the frequent simple cases without the walk: a plain
// variable, a character of a string variable, an element of an array variable.
//
// Classes: TfsDesignatorItem, TfsDesignator, TfsVariableDesignator, TfsStringDesignator,
// TfsArrayDesignator.
#pragma once

#include <memory>

#include "report/script/Variables.h"

class TfsXMLItem;
class TfsProcVariable;

// One link: the item it resolves to and its argument expressions (one per parameter).
class TfsDesignatorItem : public TfsItemList {
  TESSOR_CLASS(TfsDesignatorItem, TfsItemList)
 public:
  TfsCustomExpression* GetArg(Integer Index) const {
    return static_cast<TfsCustomExpression*>(FItems[size_t(Index)]);
  }

  bool Flag = false;
  TfsCustomVariable* Ref = nullptr;
  String SourcePos;
  // Filled by Finalize: what the walk needs to know about Ref without asking again.
  TfsProcVariable* FProc = nullptr;     // Ref as a script procedure
  TfsCustomHelper* FHelper = nullptr;   // Ref as a member or element helper
  bool FIsDesignator = false;
  bool FHasVarParams = false;
  // Every parameter of Ref is a plain TfsParamItem, which stores what it is given.
  bool FPlainParams = false;
  // What to read for each argument: the expression's single item or its tree.
  std::vector<TfsCustomVariable*> FArgEval;
};

enum TfsDesignatorKind { dkOther, dkVariable, dkStringArray, dkArray };

class TfsDesignator : public TfsCustomVariable {
  TESSOR_CLASS(TfsDesignator, TfsCustomVariable)
 public:
  explicit TfsDesignator(TfsScript* AProgram);
  ~TfsDesignator() override;

  // Type, read-only state and kind from the links.
  void Finalize();
  // Takes over ADesignator's links and what Finalize computed.
  void Borrow(TfsDesignator* ADesignator);
  TfsDesignatorItem* GetItem(Integer Index) const {
    return static_cast<TfsDesignatorItem*>(FItems[size_t(Index)]);
  }
  TfsDesignatorItem* AddLink();
  TfsDesignatorItem* InsertLink(Integer Index);
  // Removes and frees the last link.
  void DeleteLastLink();

  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

  TfsDesignatorKind Kind = dkOther;
  TfsScript* FMainProg = nullptr;
  TfsScript* FProgram;
  TfsCustomVariable* FRef1 = nullptr;
  TfsDesignatorItem* FRef2 = nullptr;
  std::unique_ptr<TfsXMLItem> LateBindingXmlSource;
  // How to compile the late-bound source: the dialect and whether names must be declared.
  String LateBindingLanguage;
  bool LateBindingNeedDeclareVars = true;

 protected:
  void ResolveLateBinding();

 private:
  Variant DoCalc(const Variant* AValue);
  Variant CallProc(TfsDesignatorItem* Link);
  Variant CallHost(TfsDesignatorItem* Link);
  TfsDesignatorItem* FFastCall = nullptr;
  TfsDesignatorItem* FFastHost = nullptr;  // a call of a host function, as DoCalc makes it
};

class TfsVariableDesignator : public TfsDesignator {
  TESSOR_CLASS(TfsVariableDesignator, TfsDesignator)
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
};

class TfsStringDesignator : public TfsDesignator {
  TESSOR_CLASS(TfsStringDesignator, TfsDesignator)
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
};

class TfsArrayDesignator : public TfsDesignator {
  TESSOR_CLASS(TfsArrayDesignator, TfsDesignator)
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

 private:
  Integer Indexes(Integer* Out);
  void PrepareIndexes();
  // What to read for each index (PrepareIndexes, for the link FIndexLink).
  TfsDesignatorItem* FIndexLink = nullptr;
  Integer FIndexCount = 0;
  TfsCustomVariable* FIndex[3] = {};
  bool FIndexInPlace[3] = {};
};
