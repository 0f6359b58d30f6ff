// TfrxHTMLExportDialog, the options window of the HTML export: page range, layout (styles,
// one folder, fixed width, navigator, one file per page, background), picture format and
// opening the result. TfrxHTMLExport::ShowModal fills it from the filter and copies the
// answers back.
#pragma once

#include "report/export/ExportDialogParts.h"

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/export/PictureConversion.h"

class TfrxHTMLExportDialog : public TfrxExportOptionsForm {
  TESSOR_CLASS(TfrxHTMLExportDialog, TfrxExportOptionsForm)
 public:
  explicit TfrxHTMLExportDialog(TComponent* AOwner);

  void FormCreate(TObject* Sender);

  // The picture list: item 0 is no pictures, then JPEG, BMP, GIF and PNG.
  void ShowPictures(bool Export, TfrxPictureType Type);
  bool PicturesChosen() const;
  TfrxPictureType ChosenPictureType() const;

  TGroupBox* GroupQuality = nullptr;
  TCheckBox* StylesCB = nullptr;
  TCheckBox* PicsSameCB = nullptr;
  TCheckBox* FixedWidthCB = nullptr;
  TCheckBox* NavigatorCB = nullptr;
  TCheckBox* MultipageCB = nullptr;
  TCheckBox* BackgrCB = nullptr;
  TLabel* PicturesL = nullptr;
  TComboBox* PicturesCB = nullptr;
  TCheckBox* OpenCB = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

 private:
  void FindControls();
  void SetTexts();
};

void InitHtmlExportDialogUnit();
