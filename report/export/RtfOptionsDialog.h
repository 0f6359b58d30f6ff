// TfrxRTFExportDialog, the options window of the RTF export: page range, pictures, layout,
// page breaks, headers and footers, and opening the result. TfrxRTFExport::ShowModal fills it
// from the filter and copies the answers back.
#pragma once

#include "report/export/ExportDialogParts.h"

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxRTFExportDialog : public TfrxExportOptionsForm {
  TESSOR_CLASS(TfrxRTFExportDialog, TfrxExportOptionsForm)
 public:
  explicit TfrxRTFExportDialog(TComponent* AOwner);

  void FormCreate(TObject* Sender);

  TGroupBox* GroupQuality = nullptr;
  TCheckBox* PicturesCB = nullptr;
  TCheckBox* WCB = nullptr;
  TCheckBox* PageBreaksCB = nullptr;
  TCheckBox* ContinuousCB = nullptr;
  TLabel* HeadFootL = nullptr;
  TComboBox* PColontitulCB = nullptr;
  TCheckBox* OpenCB = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

 private:
  void FindControls();
  void SetTexts();
};

void InitRtfExportDialogUnit();
