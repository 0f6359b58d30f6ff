// Host classes made visible to scripts and their members: the class item with its member list
// and lookup, properties (published ones read and written through the one RTTI registry of the
// class library, others through host callbacks) and component members.
//
// Host objects travel through scripts as integer handles (VarFromObject); every member checks
// the handle's liveness and class before it touches the object, so a dead or wrong reference is
// a script error, never a crash.
//
// Constructors are factories: a constructor callback is called with no instance and the class
// being constructed as ClassType, and returns the new object as a handle (VarFromObject).
// Objects a script constructed are marked: only those may a script free.
//
// Classes: TfsClassVariable, TfsPropertyHelper, TfsComponentHelper.
#pragma once

#include "report/script/Variables.h"

struct TPropInfo;
class TfsCustomEvent;

class TfsPropertyHelper;

using TfsGetValueEvent =
    std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TfsSetValueEvent = std::function<void(TObject* Instance, TClass ClassType,
                                            const String& PropName, const Variant& Value)>;
using TfsGetValueNewEvent = std::function<Variant(
    TObject* Instance, TClass ClassType, const String& PropName, TfsPropertyHelper* Caller)>;
using TfsSetValueNewEvent =
    std::function<void(TObject* Instance, TClass ClassType, const String& PropName,
                       const Variant& Value, TfsPropertyHelper* Caller)>;

class TfsClassVariable : public TfsCustomVariable {
  TESSOR_CLASS(TfsClassVariable, TfsCustomVariable)
 public:
  TfsClassVariable(TClass AClass, const String& AAncestor);
  ~TfsClassVariable() override;

  // Constructor signature such as "constructor Create(AOwner: TComponent)".
  void AddConstructor(const String& Syntax, const TfsCallMethodNewEvent& CallEvent);
  void AddConstructor(const String& Syntax, const TfsCallMethodEvent& CallEvent);
  void AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent);
  void AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent);
  void AddProperty(const String& Name, const String& Typ, const TfsGetValueEvent& GetEvent,
                   const TfsSetValueEvent& SetEvent = nullptr);
  void AddPropertyEx(const String& Name, const String& Typ, const TfsGetValueNewEvent& GetEvent,
                     const TfsSetValueNewEvent& SetEvent = nullptr);
  // Params: the parameter type names separated by commas; the parameters are named p0, p1 ...
  void AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                        const TfsCallMethodNewEvent& CallEvent, bool AReadOnly = false);
  void AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                        const TfsCallMethodEvent& CallEvent, bool AReadOnly = false);
  void AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                          const TfsCallMethodNewEvent& CallEvent, bool AReadOnly = false);
  void AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                          const TfsCallMethodEvent& CallEvent, bool AReadOnly = false);
  void AddMemberComponent(TComponent* Component);
  // An event member served by adapters of AEvent's class (EventAdapters.h); it takes the place of
  // the published event property of the same name.
  void AddEvent(const String& Name, TfsCustomEvent* (*AEvent)(TObject*, TfsProcVariable*));
  // Every published property of AClass, from the class library's RTTI registry.
  void AddRTTIProperties(TClass AClass);
  // The member, searched in this class and then its ancestors; nullptr when none.
  TfsCustomHelper* Find(const String& Name) const;
  TfsCustomHelper* GetMembers(Integer Index) const;
  Integer MembersCount() const { return FMembers->Count(); }

  // A type cast TClass(x) yields x; the class name alone yields nil.
  Variant GetValue() override;

  String Ancestor;
  TClass ClassRef;
  TfsCustomHelper* DefProperty = nullptr;
  TfsScript* FProgram = nullptr;

 private:
  TfsMethodHelper* NewMethod(const String& Syntax);
  void AddMember(TfsCustomHelper* Member);
  std::unique_ptr<TfsItemList> FMembers;
};

class TfsPropertyHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsPropertyHelper, TfsCustomHelper)
 public:
  using TfsCustomHelper::TfsCustomHelper;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

  TClass ClassRef = nullptr;
  bool IsPublished = false;
  TfsGetValueEvent OnGetValue;
  TfsSetValueEvent OnSetValue;
  TfsGetValueNewEvent OnGetValueNew;
  TfsSetValueNewEvent OnSetValueNew;
};

// A component owned by a form, reached as a member of the form's class.
class TfsComponentHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsComponentHelper, TfsCustomHelper)
 public:
  explicit TfsComponentHelper(TComponent* Component);
  Variant GetValue() override;

  TComponent* FComponent;
};

// The script type of a published property (type code and type name).
TfsTypeRec PropertyTypeRec(const TPropInfo* Prop);

// Objects a script made with a constructor: only those may the script free. Everything else
// (a report object, a font a control owns, the application) belongs to the host, which frees
// it itself; a script's Free of it raises instead of leaving the host a dangling pointer.
void MarkScriptCreated(const Variant& Handle);
bool IsScriptCreated(const TObject* Obj);
// Takes the mark off before the script frees Obj: false when the script did not make it.
bool ForgetScriptCreated(const TObject* Obj);

// Host lists keep raw pointers, so a pointer a script stored is remembered with its handle:
// reading it back after the object was freed is a script error, not a use of freed memory.
void RememberScriptObject(const TObject* Obj, const Variant& Handle);
// An object pointer held by a list, as a script value: the handle the script stored it with,
// checked for liveness (a freed object raises "Invalid object reference"); a pointer no script
// stored is taken as the host's live object.
Variant ScriptObjectOfPointer(const void* Ptr);
// Argument Index of Caller as an object of Class (nullptr for nil), remembered for
// ScriptObjectOfPointer.
TObject* ScriptObjectParam(TfsMethodHelper* Caller, Integer Index, TClass Class = nullptr);
