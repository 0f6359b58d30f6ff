#include "report/script/ScriptProgram.h"

#include <algorithm>

#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfsItemList, TObject)
TESSOR_IMPLEMENT_CLASS(TfsCustomVariable, TfsItemList)
TESSOR_IMPLEMENT_CLASS(TfsParamItem, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsClassVariable, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsScript, TComponent)

String SLangNotFound = u"Language '%s' not found";
String SInvalidLanguage = u"Invalid language definition";
String SIdRedeclared = u"Identifier redeclared: ";
String SUnknownType = u"Unknown type: ";
String SIncompatibleTypes = u"Incompatible types";
String SIdUndeclared = u"Undeclared identifier: ";
String SClassRequired = u"Class type required";
String SIndexRequired = u"Index required";
String SStringError = u"Strings doesn't have properties or methods";
String SClassError = u"Class %s does not have a default property";
String SArrayRequired = u"Array type required";
String SVarRequired = u"Variable required";
String SNotEnoughParams = u"Not enough actual parameters";
String STooManyParams = u"Too many actual parameters";
String SLeftCantAssigned = u"Left side cannot be assigned to";
String SForError = u"For loop variable must be numeric variable";
String SEventError = u"Event handler must be a procedure";

bool SetScriptMessageText(const String& Key, const String& Text) {
  static const struct {
    const Char* Name;
    String* Text;
  } Messages[] = {
      {u"SLangNotFound", &SLangNotFound},         {u"SInvalidLanguage", &SInvalidLanguage},
      {u"SIdRedeclared", &SIdRedeclared},         {u"SUnknownType", &SUnknownType},
      {u"SIncompatibleTypes", &SIncompatibleTypes}, {u"SIdUndeclared", &SIdUndeclared},
      {u"SClassRequired", &SClassRequired},       {u"SIndexRequired", &SIndexRequired},
      {u"SStringError", &SStringError},           {u"SClassError", &SClassError},
      {u"SArrayRequired", &SArrayRequired},       {u"SVarRequired", &SVarRequired},
      {u"SNotEnoughParams", &SNotEnoughParams},   {u"STooManyParams", &STooManyParams},
      {u"SLeftCantAssigned", &SLeftCantAssigned}, {u"SForError", &SForError},
      {u"SEventError", &SEventError},
  };
  for (const auto& m : Messages) {
    if (SameText(Key, m.Name)) {
      *m.Text = Text;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TfsItemList

TfsItemList::~TfsItemList() { TfsItemList::FreeAllItems(); }

void TfsItemList::FreeAllItems() {
  while (!FItems.empty()) {
    TObject* Item = FItems.front();
    FItems.erase(FItems.begin());
    delete Item;
  }
}

void TfsItemList::Remove(TObject* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
}

// ---------------------------------------------------------------------------------------------
// TfsCustomVariable

TfsCustomVariable::TfsCustomVariable(const String& AName, TfsVarType ATyp,
                                     const String& ATypeName)
    : Name(AName), Typ(ATyp), TypeName(ATypeName), UppercaseName(AnsiUpperCase(AName)),
      Value(Null()) {}

void TfsCustomVariable::SetValue(const Variant& AValue) {
  if (!IsReadOnly) Value = AValue;
}

Variant TfsCustomVariable::GetValue() { return Value; }

TfsParamItem* TfsCustomVariable::GetParam(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(u"Parameter index out of bounds");
  return static_cast<TfsParamItem*>(FItems[size_t(Index)]);
}

Integer TfsCustomVariable::GetNumberOfRequiredParams() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (!GetParam(i)->IsOptional) ++n;
  return n;
}

String TfsCustomVariable::GetFullTypeName() const {
  switch (Typ) {
    case fvtInt: return u"Integer";
    case fvtBool: return u"Boolean";
    case fvtFloat: return u"Extended";
    case fvtChar: return u"Char";
    case fvtString: return u"String";
    case fvtClass:
    case fvtEnum: return TypeName;
    case fvtArray: return u"Array";
    case fvtInt64: return u"Int64";
    case fvtVariant:
    case fvtConstructor: break;
  }
  return u"Variant";
}

TfsParamItem::TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName,
                           bool AIsOptional, bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName),
      DefValue(Null()),
      IsOptional(AIsOptional),
      IsVarParam(AIsVarParam) {}

TfsClassVariable::TfsClassVariable(TClass AClass, const String& AAncestor)
    : TfsCustomVariable(AClass ? AClass->Name : String(), fvtClass,
                        AClass ? AClass->Name : String()),
      Ancestor(AAncestor),
      ClassRef(AClass) {}

// ---------------------------------------------------------------------------------------------
// TfsScript

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->SetSorted(true);
  FItems->SetDuplicates(dupAccept);
  FItems->SetOwnsObjects(true);
}

TfsScript::~TfsScript() = default;

void TfsScript::Add(const String& Name, TObject* Item) {
  if (auto* v = dynamic_cast<TfsCustomVariable*>(Item)) v->AddedBy = AddedBy;
  // A sorted list that accepts duplicates inserts before the equal names, so lookups find
  // the entry added last.
  FItems->AddObject(Name, Item);
}

void TfsScript::Remove(TObject* Item) {
  const Integer i = FItems->IndexOfObject(Item);
  if (i < 0) return;
  FItems->SetOwnsObjects(false);
  FItems->Delete(i);
  FItems->SetOwnsObjects(true);
}

TfsCustomVariable* TfsScript::GetItem(Integer Index) const {
  return dynamic_cast<TfsCustomVariable*>(FItems->Objects(Index));
}

TfsCustomVariable* TfsScript::FindLocal(const String& Name) const {
  Integer i;
  if (!FItems->Find(Name, i)) return nullptr;
  return dynamic_cast<TfsCustomVariable*>(FItems->Objects(i));
}

TfsCustomVariable* TfsScript::Find(const String& Name) const {
  for (const TfsScript* s = this; s; s = s->Parent)
    if (TfsCustomVariable* v = s->FindLocal(Name)) return v;
  return nullptr;
}

TfsClassVariable* TfsScript::FindClass(const String& Name) const {
  return dynamic_cast<TfsClassVariable*>(Find(Name));
}
