// TfrmAbout: the about box, opened by the main window's about command.
#pragma once

#include "platform/ui/controls/Forms.h"

class TfrmAbout : public TForm {
  TESSOR_CLASS(TfrmAbout, TForm)
 public:
  explicit TfrmAbout(TComponent* AOwner);
  void btnOKClick(TObject* Sender);
};
