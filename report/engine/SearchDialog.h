// The search dialog of the preview, TfrxSearchDialog: the text to find, from the first page or
// the current one, with or without regard to letter case. The text last confirmed comes back
// the next time within the process.
#pragma once

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxSearchDialog : public TForm {
  TESSOR_CLASS(TfrxSearchDialog, TForm)
 public:
  explicit TfrxSearchDialog(TComponent* AOwner);

  TEdit* TextE() const { return FTextE; }
  TCheckBox* TopCB() const { return FTopCB; }
  TCheckBox* CaseCB() const { return FCaseCB; }
  TPanel* ReplacePanel() const { return FReplacePanel; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

 private:
  TEdit* FTextE = nullptr;
  TCheckBox* FTopCB = nullptr;
  TCheckBox* FCaseCB = nullptr;
  TPanel* FReplacePanel = nullptr;
};

// The text last confirmed with OK.
String& LastSearchText();

void InitSearchDialogUnit();
void DoneSearchDialogUnit();
