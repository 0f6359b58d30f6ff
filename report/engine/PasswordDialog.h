// The password prompt of protected report documents, TfrxPasswordForm: it only collects the
// text (shown as "*"); the report's options compare it with the stored password.
#pragma once

#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxPasswordForm : public TForm {
  TESSOR_CLASS(TfrxPasswordForm, TForm)
 public:
  explicit TfrxPasswordForm(TComponent* AOwner);
  TEdit* PasswordE() const { return FPasswordE; }
  void FormCreate(TObject* Sender);

 private:
  TEdit* FPasswordE = nullptr;
};

// Registers the form and makes it the report library's password query.
void InitPasswordDialogUnit();
void DonePasswordDialogUnit();
