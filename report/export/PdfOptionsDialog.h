// TfrxPDFExportDialog, the options window of the PDF export: page range and export details,
// document information, passwords and permissions, viewer preferences. TfrxPDFExport::ShowModal
// fills it from the filter's settings and copies the answers back.
#pragma once

#include "report/export/ExportDialogParts.h"

#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxPDFExportDialog : public TfrxExportOptionsForm {
  TESSOR_CLASS(TfrxPDFExportDialog, TfrxExportOptionsForm)
 public:
  explicit TfrxPDFExportDialog(TComponent* AOwner);

  void FormCreate(TObject* Sender);

  TPageControl* PageControl1 = nullptr;
  TTabSheet* ExportPage = nullptr;
  TGroupBox* GroupQuality = nullptr;
  TCheckBox* CompressedCB = nullptr;
  TCheckBox* EmbeddedCB = nullptr;
  TCheckBox* BackgrCB = nullptr;
  TCheckBox* PrintOptCB = nullptr;
  TCheckBox* OutlineCB = nullptr;
  TCheckBox* OpenCB = nullptr;
  TTabSheet* InfoPage = nullptr;
  TGroupBox* DocInfoGB = nullptr;
  TLabel *TitleL = nullptr, *AuthorL = nullptr, *SubjectL = nullptr, *KeywordsL = nullptr, *CreatorL = nullptr,
         *ProducerL = nullptr;
  TEdit *TitleE = nullptr, *AuthorE = nullptr, *SubjectE = nullptr, *KeywordsE = nullptr, *CreatorE = nullptr,
        *ProducerE = nullptr;
  TTabSheet* SecurityPage = nullptr;
  TGroupBox* SecGB = nullptr;
  TLabel *OwnPassL = nullptr, *UserPassL = nullptr;
  TEdit *OwnPassE = nullptr, *UserPassE = nullptr;
  TGroupBox* PermGB = nullptr;
  TCheckBox *PrintCB = nullptr, *ModCB = nullptr, *CopyCB = nullptr, *AnnotCB = nullptr;
  TTabSheet* ViewerPage = nullptr;
  TGroupBox* ViewerGB = nullptr;
  TCheckBox *HideToolbarCB = nullptr, *HideMenubarCB = nullptr, *HideWindowUICB = nullptr, *FitWindowCB = nullptr,
            *CenterWindowCB = nullptr, *PrintScalingCB = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

 private:
  // The controls of the form description into the fields, and the texts of the string table
  // onto them.
  void FindControls();
  void SetTexts();
};

void InitPdfExportDialogUnit();
