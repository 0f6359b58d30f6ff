// TfrxXLSExportDialog, the options window of the spreadsheet export: page range, continuous
// pages, pictures, merged cells, page breaks, grid lines, fast transfer, WYSIWYG, values as
// text, background and opening the result. TfrxXLSExport::ShowModal fills it from the filter
// and copies the answers back.
#pragma once

#include "report/export/ExportDialogParts.h"

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxXLSExportDialog : public TfrxExportOptionsForm {
  TESSOR_CLASS(TfrxXLSExportDialog, TfrxExportOptionsForm)
 public:
  explicit TfrxXLSExportDialog(TComponent* AOwner);

  void FormCreate(TObject* Sender);

  TGroupBox* GroupQuality = nullptr;
  TCheckBox* ContinuousCB = nullptr;
  TCheckBox* PicturesCB = nullptr;
  TCheckBox* MergeCB = nullptr;
  TCheckBox* PageBreaksCB = nullptr;
  TCheckBox* GridLinesCB = nullptr;
  TCheckBox* FastExpCB = nullptr;
  TCheckBox* WCB = nullptr;
  TCheckBox* AsTextCB = nullptr;
  TCheckBox* BackgrCB = nullptr;
  TCheckBox* OpenCB = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

 private:
  void FindControls();
  void SetTexts();
};

void InitXlsExportDialogUnit();
