// The report's option objects: TfrxEngineOptions (how a run behaves and how errors are shown).
#pragma once

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"

TESSOR_ENUM(TfrxSilentMode, simMessageBoxes, simSilent, simReThrow)

class TfrxEngineOptions : public TPersistent {
  TESSOR_CLASS(TfrxEngineOptions, TPersistent)
 public:
  TfrxEngineOptions() = default;

  // Whether an error is shown in a box, ignored or raised again.
  TfrxSilentMode NewSilentMode() const { return FSilentMode; }
  void SetNewSilentMode(TfrxSilentMode Value) { FSilentMode = Value; }
  // The same as a Boolean: true is simSilent; writing false gives simMessageBoxes.
  bool SilentMode() const { return FSilentMode == simSilent; }
  void SetSilentMode(bool Value) { FSilentMode = Value ? simSilent : simMessageBoxes; }
  // Loading holds the process-wide load lock; no password is asked.
  bool EnableThreadSafe() const { return FEnableThreadSafe; }
  void SetEnableThreadSafe(bool Value) { FEnableThreadSafe = Value; }
  // Data-set names resolve through the process-wide list.
  bool UseGlobalDataSetList() const { return FUseGlobalDataSetList; }
  void SetUseGlobalDataSetList(bool Value) { FUseGlobalDataSetList = Value; }

 private:
  bool FEnableThreadSafe = false;
  TfrxSilentMode FSilentMode = simMessageBoxes;
  bool FUseGlobalDataSetList = true;
};

void RegisterReportOptionsProps();
