// The binding module of the class library: objects, persistent objects, collections, lists,
// string lists, streams, components and the script engine's XML document classes, with the
// file-mode and seek-origin constants and the TDuplicates and TPrinterOrientation enumerations.
// Later binding modules name these classes as ancestors and parameter types, so this module
// comes right after the system functions.
//
// Objects cross into scripts as checked handles (VarFromObject). Lists and string lists keep
// raw pointers, so a pointer a script stored is remembered with its handle (ScriptObjectParam,
// HostClasses.h): reading it back after the object was freed is a script error, not a use of
// freed memory.
//
// Classes: TfsClassesFunctions.
#pragma once

#include "report/script/Variables.h"

class TStream;
class TStrings;

class TfsClassesFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsClassesFunctions, TfsRTTIModule)
 public:
  explicit TfsClassesFunctions(TfsScript* AScript);
};

// The module's entry in the list of binding modules.
TfsRTTIModule* CreateClassesModule(TfsScript* Script);

// Text lists that scripts save and load: written as UTF-8 with its byte-order mark, so Persian
// text comes back as it was; read by the byte-order mark, else as UTF-8 when the bytes are
// UTF-8, else in the ANSI code page (files written before).
void SaveScriptStrings(TStrings* Lines, TStream* Stream);
void SaveScriptStrings(TStrings* Lines, const String& FileName);
void LoadScriptStrings(TStrings* Lines, TStream* Stream);
void LoadScriptStrings(TStrings* Lines, const String& FileName);
