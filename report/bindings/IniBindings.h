// The binding module of the INI file classes, with five operations of its own: a whole text
// list stored in a section (keys Items0, Items1, ... and Count) and read back, a section's
// values alone, and a whole INI file copied to and from a stream. The last binding module.
//
// Classes: TfsIniFunctions.
#pragma once

#include "report/script/Variables.h"

class TfsIniFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsIniFunctions, TfsRTTIModule)
 public:
  explicit TfsIniFunctions(TfsScript* AScript);
};

TfsRTTIModule* CreateIniModule(TfsScript* Script);
