// The binding module of the window classes: controls, forms and the application object, with
// the modal-result, cursor, border-style, alignment and virtual-key constants, the user
// interface enumerations, and the control and form events a script can handle (event
// adapters, EventAdapters.h and WindowEventAdapters.h). Comes after the graphics module.
//
// Classes: TfsFormsFunctions.
#pragma once

#include "report/script/Variables.h"

class TfsFormsFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsFormsFunctions, TfsRTTIModule)
 public:
  explicit TfsFormsFunctions(TfsScript* AScript);
};

TfsRTTIModule* CreateFormsModule(TfsScript* Script);
