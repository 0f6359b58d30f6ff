// The report library's process-wide objects and its start-up and shut-down step: the load lock,
// the list of every data set, the global variables, the compatibility hooks, the plug-in class
// references (unset in this program), the registration of the report object classes, and a few
// numeric helpers the model shares.
#pragma once

#include <functional>

#include "platform/classes/Streams.h"
#include "platform/classes/SyncObjs.h"
#include "platform/classes/Variants.h"

class TfrxGlobalDataSetList;
class TfrxVariables;
class TfrxReport;

// Hooks a host may set for compatibility with reports of the older library; nothing in this
// program sets them.
class TfrxFR2Events : public TObject {
  TESSOR_CLASS(TfrxFR2Events, TObject)
 public:
  TfrxFR2Events() = default;
  std::function<void(const String& VarName, Variant& Value)> OnGetValue;
  std::function<void(TfrxReport* Sender)> OnPrepareScript;
  // True when the hook read the report from the stream itself.
  std::function<bool(TfrxReport* Sender, TStream* Stream)> OnLoad;
  std::function<Variant(Variant& Params)> OnGetScriptValue;
  String Filter;
};

// Held while a report is read with thread-safe loading, and while a dialog page is destroyed.
extern TCriticalSection* ReportLoadLock;

// Holds ReportLoadLock, when it exists and Take asks for it, until the scope ends.
class TReportLoadLock {
 public:
  [[nodiscard]] explicit TReportLoadLock(bool Take = true) : FLock(Take ? ReportLoadLock : nullptr) {
    if (FLock) FLock->Enter();
  }
  ~TReportLoadLock() {
    if (FLock) FLock->Leave();
  }
  TReportLoadLock(const TReportLoadLock&) = delete;
  TReportLoadLock& operator=(const TReportLoadLock&) = delete;

 private:
  TCriticalSection* FLock;
};
extern TfrxGlobalDataSetList* GlobalDataSetList;
// The last source of variable values; empty.
extern TfrxVariables* GlobalVariables;
extern TfrxFR2Events* CompatibilityEvents;
// Classes of a report compressor, crypter and designer: none in this program.
extern TClass CompressorClassRef;
extern TClass CrypterClassRef;
extern TClass DesignerClassRef;
// The settings key of the connection names.
extern String ConnectionsRegistryKey;

// Cursor ids of the report library's screen cursors: an open hand (the preview's pages), a
// magnifying glass and a paint brush, the program's cursors frxHAND, frxZOOM and frxFORMAT.
constexpr Integer crHand = 150;
constexpr Integer crZoom = 151;
constexpr Integer crFormat = 152;
// Installs the three as screen cursors (InitReportLibrary does) and takes them away again
// (DoneReportLibrary); nothing without a screen.
void InstallReportCursors();
void RemoveReportCursors();

// Creates the process-wide objects, registers the report object classes and their published
// properties, fills the registries and hands the script engine its message texts. Runs once; a
// second call does nothing until DoneReportLibrary.
void InitReportLibrary();
// Frees the process-wide objects and the registries, in order.
void DoneReportLibrary();

// x rounded to 8 decimals (halves to even).
Extended RoundToEightPlaces(Extended x);
// The two differ by more than 0.0001.
bool FloatsDiffer(Extended a, Extended b);
