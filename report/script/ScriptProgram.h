// The script program and its items.
//
// So far this holds the item model the type tools and the signature reader build on: type
// codes, the item base class with its parameters, host-class items, and the program's item
// table with its scope chain. Compiling, running and the registration interface come on top.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Variants.h"

class TfsScript;

// Type code of every item.
enum TfsVarType {
  fvtInt,
  fvtBool,
  fvtFloat,
  fvtChar,
  fvtString,
  fvtClass,
  fvtArray,
  fvtVariant,
  fvtEnum,
  fvtConstructor,
  fvtInt64
};

// A type as it is compared: a code and, for classes and enumerations, its name.
struct TfsTypeRec {
  TfsVarType Typ = fvtVariant;
  String TypeName;
};

// The compiler's and the run time's messages, English until start-up hands over the report
// string table's texts (SetScriptMessageText). Messages ending in ": " are followed by a name.
extern String SLangNotFound;  // formatted with the dialect name
extern String SInvalidLanguage;
extern String SIdRedeclared;
extern String SUnknownType;
extern String SIncompatibleTypes;
extern String SIdUndeclared;
extern String SClassRequired;
extern String SIndexRequired;
extern String SStringError;
extern String SClassError;  // formatted with the class name
extern String SArrayRequired;
extern String SVarRequired;
extern String SNotEnoughParams;
extern String STooManyParams;
extern String SLeftCantAssigned;
extern String SForError;
extern String SEventError;

// Sets the message named Key (as above, case ignored); false for a name that is no message.
bool SetScriptMessageText(const String& Key, const String& Text);

// An owned list of child objects: base of items and statements.
class TfsItemList : public TObject {
  TESSOR_CLASS(TfsItemList, TObject)
 public:
  TfsItemList() = default;
  ~TfsItemList() override;

  virtual void FreeAllItems();
  void Add(TObject* Item) { FItems.push_back(Item); }
  // Takes Item out of the list without freeing it.
  void Remove(TObject* Item);
  Integer Count() const { return Integer(FItems.size()); }

 protected:
  std::vector<TObject*> FItems;
};

using TfsGetVariableValueEvent =
    std::function<Variant(const String& VarName, TfsVarType VarTyp, const Variant& OldValue)>;

class TfsParamItem;

// Base of everything a script can name. Its children are its parameters.
class TfsCustomVariable : public TfsItemList {
  TESSOR_CLASS(TfsCustomVariable, TfsItemList)
 public:
  TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);

  virtual void SetValue(const Variant& AValue);
  virtual Variant GetValue();

  TfsParamItem* GetParam(Integer Index) const;
  Integer GetNumberOfRequiredParams() const;
  // "Integer", "Boolean", "Extended", "Char", "String", the type name of classes and
  // enumerations, "Array", "Int64", and "Variant" for variants and constructors.
  String GetFullTypeName() const;
  Variant* PValue() { return &Value; }

  TObject* AddedBy = nullptr;
  bool IsMacro = false;
  bool IsReadOnly = false;
  String Name;
  bool NeedResult = true;
  TfsCustomVariable* RefItem = nullptr;
  String SourcePos;
  String SourceUnit;
  TfsVarType Typ;
  String TypeName;
  String UppercaseName;
  Variant Value;
  TfsGetVariableValueEvent OnGetVarValue;
};

// A parameter of a procedure or host function.
class TfsParamItem : public TfsCustomVariable {
  TESSOR_CLASS(TfsParamItem, TfsCustomVariable)
 public:
  TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
               bool AIsVarParam);

  Variant DefValue;
  bool IsOptional;
  bool IsVarParam;
};

// A host class made visible to scripts.
class TfsClassVariable : public TfsCustomVariable {
  TESSOR_CLASS(TfsClassVariable, TfsCustomVariable)
 public:
  TfsClassVariable(TClass AClass, const String& AAncestor);

  String Ancestor;
  TClass ClassRef;
};

// One script program and scope: a table of named items whose lookup climbs the chain of
// enclosing scripts.
class TfsScript : public TComponent {
  TESSOR_CLASS(TfsScript, TComponent)
 public:
  explicit TfsScript(TComponent* AOwner);
  ~TfsScript() override;

  // Appends the pair (no duplicate check); the script owns Item from now on.
  void Add(const String& Name, TObject* Item);
  // Takes Item out of the table without freeing it.
  void Remove(TObject* Item);
  Integer Count() const { return FItems->Count(); }
  TfsCustomVariable* GetItem(Integer Index) const;
  // This script only; among equal names the one added last.
  TfsCustomVariable* FindLocal(const String& Name) const;
  // This script, then the enclosing ones.
  TfsCustomVariable* Find(const String& Name) const;
  TfsClassVariable* FindClass(const String& Name) const;

  TObject* AddedBy = nullptr;
  bool ExtendedCharset = false;
  TfsScript* Parent = nullptr;

 private:
  std::unique_ptr<TStringList> FItems;
};
