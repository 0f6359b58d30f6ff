/*
 * Shows the HTML export's options and carries them between the filter's fields and the window's
 * controls. The window first looks up its controls by name and then gives them their texts, since
 * the later steps use the stored pointers directly. Running the export's dialog fills the controls
 * from the filter, waits for the answer and, on OK, copies the values back before asking for a
 * file name. The picture list and the table of picture types share one order, with the list
 * shifted by one for its "none" item.
 */
#include "report/export/HtmlOptionsDialog.h"

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/Messages.h"
#include "report/export/ExportDialogParts.h"
#include "report/export/HtmlExport.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxHTMLExportDialog, TfrxExportOptionsForm)

namespace {

// The list's items after "none", in order.
constexpr TfrxPictureType ListedPictureTypes[] = {gpJPG, gpBMP, gpGIF, gpPNG};

}  // namespace

TfrxHTMLExportDialog::TfrxHTMLExportDialog(TComponent* AOwner) : TfrxExportOptionsForm(AOwner) {
  LoadFormDescription(u"HtmlExportDialog");
}

// FindControls must come first, because SetTexts uses the pointers it stores. Mirroring for
// right-to-left layouts comes last, once the controls have been found and labelled.
void TfrxHTMLExportDialog::FormCreate(TObject*) {
  FindControls();
  SetTexts();
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

// The names given here must match the control names in the form description that the constructor
// loads.
void TfrxHTMLExportDialog::FindControls() {
  FindPageRangeControls();
  GroupQuality = FindDialogControl<TGroupBox>(this, u"GroupQuality");
  StylesCB = FindDialogControl<TCheckBox>(this, u"StylesCB");
  PicsSameCB = FindDialogControl<TCheckBox>(this, u"PicsSameCB");
  FixedWidthCB = FindDialogControl<TCheckBox>(this, u"FixedWidthCB");
  NavigatorCB = FindDialogControl<TCheckBox>(this, u"NavigatorCB");
  MultipageCB = FindDialogControl<TCheckBox>(this, u"MultipageCB");
  BackgrCB = FindDialogControl<TCheckBox>(this, u"BackgrCB");
  PicturesL = FindDialogControl<TLabel>(this, u"PicturesL");
  PicturesCB = FindDialogControl<TComboBox>(this, u"PicturesCB");
  OpenCB = FindDialogControl<TCheckBox>(this, u"OpenCB");
  SaveDialog1 = FindDialogControl<TSaveDialog>(this, u"SaveDialog1");
}

void TfrxHTMLExportDialog::SetTexts() {
  SetCaption(ResourceStringById(8200));
  SetPageRangeTexts();
  GroupQuality->SetCaption(ResourceStringById(8));
  OpenCB->SetCaption(ResourceStringById(8201));
  StylesCB->SetCaption(ResourceStringById(8202));
  PicturesL->SetCaption(ResourceStringById(8203));
  PicsSameCB->SetCaption(ResourceStringById(8204));
  FixedWidthCB->SetCaption(ResourceStringById(8205));
  NavigatorCB->SetCaption(ResourceStringById(8206));
  MultipageCB->SetCaption(ResourceStringById(8207));
  BackgrCB->SetCaption(ResourceStringById(8209));
  SaveDialog1->SetFilter(ResourceStringById(8210));
  SaveDialog1->SetDefaultExt(ResourceStringById(8211));
  // The items must keep the order of ListedPictureTypes, one place later: item 0 is "none", so
  // item i + 1 stands for entry i. Clearing first keeps a repeated call from doubling the list.
  TStrings* items = PicturesCB->Items();
  items->Clear();
  items->Add(ResourceStringById(8313));
  items->Add(u"JPEG");
  items->Add(u"BMP");
  items->Add(u"GIF");
  items->Add(u"PNG");
}

// Turns the filter's two settings into one list index. With Export off the index is 0 whatever
// Type says; gpGIF is entry 2 of the table and so selects item 3.
void TfrxHTMLExportDialog::ShowPictures(bool Export, TfrxPictureType Type) {
  Integer index = 0;
  if (Export) {
    // Metafile types cannot be written as picture files; PNG stands in for them.
    index = 4;
    for (Integer i = 0; i < 4; ++i)
      if (ListedPictureTypes[i] == Type) index = i + 1;
  }
  PicturesCB->SetItemIndex(index);
}

// An index of 0 or below, which includes a list with no selection, means no pictures.
bool TfrxHTMLExportDialog::PicturesChosen() const { return PicturesCB->ItemIndex() > 0; }

// The range check guards the array access. Item 2 reads entry 1, gpBMP, while 0 or an index
// outside the list gives gpPNG.
TfrxPictureType TfrxHTMLExportDialog::ChosenPictureType() const {
  const Integer i = PicturesCB->ItemIndex();
  return i >= 1 && i <= 4 ? ListedPictureTypes[i - 1] : gpPNG;
}

void InitHtmlExportDialogUnit() { RegisterExportOptionsForm<TfrxHTMLExportDialog>(); }

// ---------------------------------------------------------------------------------------------
// TfrxHTMLExport::ShowModal

TModalResult TfrxHTMLExport::ShowModal() {
  // With an output stream already set there is no file to ask for, so the export goes on with its
  // current settings and shows no window.
  if (Stream()) return mrOk;
  InitHtmlExportDialogUnit();
  auto dlg = std::make_unique<TfrxHTMLExportDialog>(nullptr);
  TfrxHTMLExportDialog* d = dlg.get();
  // For a slave export these options are fixed. The fields are set before the controls are filled,
  // so the disabled boxes show the forced values and the copy after OK reads the same values back.
  if (SlaveExport()) {
    d->OpenCB->SetVisible(false);
    d->MultipageCB->SetEnabled(false);
    d->BackgrCB->SetEnabled(false);
    d->NavigatorCB->SetEnabled(false);
    d->PicsSameCB->SetEnabled(false);
    FOpenAfterExport = FNavigator = FMultipage = FBackground = false;
    FExportPictures = FPicsInSameFolder = true;
  }
  PrepareSaveDialog(this, d->SaveDialog1);
  d->StylesCB->SetChecked(FExportStyles);
  d->PicsSameCB->SetChecked(FPicsInSameFolder);
  d->OpenCB->SetChecked(FOpenAfterExport);
  d->FixedWidthCB->SetChecked(FFixedWidth);
  d->NavigatorCB->SetChecked(FNavigator);
  d->MultipageCB->SetChecked(FMultipage);
  d->BackgrCB->SetChecked(FBackground);
  d->ShowPictures(FExportPictures, FPictureType);
  ShowPageRange(this, d->PageNumbersRB, d->PageNumbersE);

  TModalResult result = d->ShowModal();
  // The controls' values reach the filter only on OK; they must be read here, while the dialog
  // still exists.
  if (result == mrOk) {
    TakePageRange(this, d->CurPageRB, d->PageNumbersRB, d->PageNumbersE);
    FExportStyles = d->StylesCB->Checked();
    FPicsInSameFolder = d->PicsSameCB->Checked();
    FOpenAfterExport = d->OpenCB->Checked();
    FFixedWidth = d->FixedWidthCB->Checked();
    FNavigator = d->NavigatorCB->Checked();
    FMultipage = d->MultipageCB->Checked();
    FBackground = d->BackgrCB->Checked();
    FExportPictures = d->PicturesChosen();
    FPictureType = d->ChosenPictureType();  // "none" gives PNG
    // The file name is asked last. Giving up there turns the result into mrCancel, though the
    // options copied above stay in the filter.
    if (!AskExportFileName(this, d->SaveDialog1)) result = mrCancel;
  }
  return result;
}
