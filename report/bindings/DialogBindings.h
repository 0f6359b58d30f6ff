// The binding module of the common dialogs (open, save, colour, font, print, printer set-up)
// with MessageDlg, InputBox and InputQuery and the enumerations they use (ShowMessage is a system
// function; its message box comes from here). Comes
// after the report library's module, before the INI module.
//
// Classes: TfsDialogsFunctions.
#pragma once

#include "report/script/Variables.h"

class TfsDialogsFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsDialogsFunctions, TfsRTTIModule)
 public:
  explicit TfsDialogsFunctions(TfsScript* AScript);
};

TfsRTTIModule* CreateDialogsModule(TfsScript* Script);
