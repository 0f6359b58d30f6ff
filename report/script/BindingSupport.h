// Small helpers the binding modules and the system functions share: arguments of a host call by
// index, objects as script values, constructors as factories.
#pragma once

#include "platform/classes/TypInfo.h"
#include "report/script/HostClasses.h"

namespace binding {

inline Variant P(TfsMethodHelper* Caller, Integer Index) { return Caller->GetVParam(Index); }
inline Integer PInt(TfsMethodHelper* Caller, Integer Index) { return P(Caller, Index).AsInteger(); }
inline bool PBool(TfsMethodHelper* Caller, Integer Index) { return P(Caller, Index).AsBoolean(); }
inline double PFloat(TfsMethodHelper* Caller, Integer Index) { return P(Caller, Index).AsDouble(); }
inline String PStr(TfsMethodHelper* Caller, Integer Index) { return VarToStr(P(Caller, Index)); }
inline Variant Obj(const TObject* O) { return VarFromObject(const_cast<TObject*>(O)); }

// Argument Index as a live object of Class; nil raises (the callee needs an object).
template <class T>
T* PObj(TfsMethodHelper* Caller, Integer Index) {
  auto* O = static_cast<T*>(ScriptObjectParam(Caller, Index, T::StaticClass()));
  if (!O) throw EInvalidPointer(u"Invalid object reference");
  return O;
}

// Constructors are factories: ClassType is the class the script named, built through its own
// (virtual) constructor; a class outside Registered's family builds Registered.
inline TObject* Construct(TClass C, TClass Registered, TObject* Owner = nullptr) {
  if (!C || !C->InheritsFrom(Registered)) C = Registered;
  return CreateObject(C, Owner);
}

// Publishes C to the script as a class derived from Ancestor; the class a module added before
// when it is there already.
inline TfsClassVariable* AddClass(TfsScript* S, TClass C, const Char* Ancestor) {
  TfsClassVariable* Cls = S->AddClass(C, Ancestor);
  return Cls ? Cls : S->FindClass(C->Name);
}

inline TfsCallMethodNewEvent Method(Variant (*Fn)(TObject*, TClass, const String&,
                                                  TfsMethodHelper*)) {
  return TfsCallMethodNewEvent(Fn);
}

}  // namespace binding
