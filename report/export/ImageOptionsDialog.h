// TfrxIMGExportDialog, the options window of the picture exports: page range, JPEG quality,
// resolution, separate files, cropping and black and white. TfrxCustomImageExport::ShowModal
// fills it from the filter's settings and copies the answers back.
#pragma once

#include "report/export/ExportDialogParts.h"

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxIMGExportDialog : public TfrxExportOptionsForm {
  TESSOR_CLASS(TfrxIMGExportDialog, TfrxExportOptionsForm)
 public:
  explicit TfrxIMGExportDialog(TComponent* AOwner);

  void FormCreate(TObject* Sender);

  TGroupBox* GroupImage = nullptr;
  TLabel* QualityL = nullptr;
  TEdit* QualityE = nullptr;
  TLabel* ResolutionL = nullptr;
  TEdit* ResolutionE = nullptr;
  TCheckBox* SeparateCB = nullptr;
  TCheckBox* CropCB = nullptr;
  TCheckBox* MonoCB = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

 private:
  template <class T>
  void Bind(T*& Field, const char16_t* Name) {
    Field = dynamic_cast<T*>(FindComponent(Name));
  }
  void FindControls();
  void SetTexts();
};

void InitImageExportDialogUnit();
