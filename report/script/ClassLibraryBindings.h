// The binding module of the class library: objects, persistent objects, collections, lists,
// string lists, streams, components and the script engine's XML document classes, with the
// file-mode and seek-origin constants and the TDuplicates and TPrinterOrientation enumerations.
// Later binding modules name these classes as ancestors and parameter types, so this module
// comes right after the system functions.
//
// Objects cross into scripts as checked handles (VarFromObject). Lists and string lists keep
// raw pointers, so a pointer a script stored is remembered with its handle: reading it back
// after the object was freed is a script error, not a use of freed memory.
//
// Classes: TfsClassesFunctions.
#pragma once

#include "report/script/Variables.h"

class TfsClassesFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsClassesFunctions, TfsRTTIModule)
 public:
  explicit TfsClassesFunctions(TfsScript* AScript);
};

// Objects a script made with a constructor: only those may the script free. Everything else
// (a report object, a font a control owns, the application) belongs to the host, which frees
// it itself; a script's Free of it raises instead of leaving the host a dangling pointer.
void MarkScriptCreated(const Variant& Handle);
bool IsScriptCreated(const TObject* Obj);

// The module's entry in the list of binding modules.
TfsRTTIModule* CreateClassesModule(TfsScript* Script);

// An object pointer held by a list, as a script value: the handle the script stored it with,
// checked for liveness (a freed object raises "Invalid object reference"); a pointer no script
// stored is taken as the host's live object.
Variant ScriptObjectOfPointer(const void* Ptr);
// Argument Index of Caller as an object of Class (nullptr for nil), remembered for
// ScriptObjectOfPointer.
TObject* ScriptObjectParam(TfsMethodHelper* Caller, Integer Index, TClass Class = nullptr);
