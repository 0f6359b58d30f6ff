/*
 * Builds the options window shared by the picture exports and runs it for the filter. FormCreate
 * ties the loaded controls to the form's fields and gives them their texts. ShowModal copies the
 * filter's settings into the controls and, only after OK, reads them back, stores them and asks
 * for the file name; the filter's class decides which controls are enabled.
 */
#include "report/export/ImageOptionsDialog.h"

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/window/Messages.h"
#include "report/export/ExportDialogParts.h"
#include "report/export/ImageExport.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxIMGExportDialog, TfrxExportOptionsForm)

TfrxIMGExportDialog::TfrxIMGExportDialog(TComponent* AOwner) : TfrxExportOptionsForm(AOwner) {
  LoadFormDescription(u"ImageExportDialog");
}

void TfrxIMGExportDialog::FormCreate(TObject*) {
  // Must come first: SetTexts goes through the pointers bound here.
  FindControls();
  SetTexts();
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

// Bind looks a control up by name and type, and a mismatch leaves the field null, so the names
// here have to agree with the form description.
void TfrxIMGExportDialog::FindControls() {
  FindPageRangeControls();
  Bind(GroupImage, u"GroupImage");
  Bind(QualityL, u"QualityL");
  Bind(QualityE, u"QualityE");
  Bind(ResolutionL, u"ResolutionL");
  Bind(ResolutionE, u"ResolutionE");
  Bind(SeparateCB, u"SeparateCB");
  Bind(CropCB, u"CropCB");
  Bind(MonoCB, u"MonoCB");
  Bind(SaveDialog1, u"SaveDialog1");
}

void TfrxIMGExportDialog::SetTexts() {
  SetCaption(ResourceStringById(8600));
  SetPageRangeTexts();
  GroupImage->SetCaption(ResourceStringById(8601));
  QualityL->SetCaption(ResourceStringById(8602));
  ResolutionL->SetCaption(ResourceStringById(8603));
  SeparateCB->SetCaption(ResourceStringById(8604));
  CropCB->SetCaption(ResourceStringById(8605));
  MonoCB->SetCaption(ResourceStringById(8606));
}

void InitImageExportDialogUnit() { RegisterExportOptionsForm<TfrxIMGExportDialog>(); }

// ---------------------------------------------------------------------------------------------
// TfrxCustomImageExport::ShowModal

TModalResult TfrxCustomImageExport::ShowModal() {
  InitImageExportDialogUnit();
  auto dlg = std::make_unique<TfrxIMGExportDialog>(nullptr);
  TfrxIMGExportDialog* d = dlg.get();
  d->SaveDialog1->SetFilter(FilterDesc());
  d->SaveDialog1->SetDefaultExt(DefaultExt());
  d->QualityE->SetText(IntToStr(FJPEGQuality));
  // Disabled for BMP and GIF, yet its text is still parsed on OK; it then holds the number put
  // there above.
  d->QualityE->SetEnabled(Is<TfrxJPEGExport>());
  d->CropCB->SetChecked(FCrop);
  d->MonoCB->SetChecked(FMonochrome);
  d->MonoCB->SetEnabled(!Is<TfrxGIFExport>());
  d->ResolutionE->SetText(IntToStr(FResolution));
  if (SlaveExport()) {
    // The hidden box is still read after OK, so clearing it stores FSeparate as false, the value
    // Start forces for a slave export.
    d->SeparateCB->SetChecked(false);
    d->SeparateCB->SetVisible(false);
  } else {
    d->SeparateCB->SetChecked(FSeparate);
  }
  PrepareSaveDialog(this, d->SaveDialog1);
  ShowPageRange(this, d->PageNumbersRB, d->PageNumbersE);

  TModalResult result = d->ShowModal();
  if (result == mrOk) {
    // Text that is not a whole number raises here: the export does not start, and the message
    // names the field. Digits typed in Persian or Arabic-Indic are the same number.
    auto number = [](String Text, const String& Field) {
      for (Char& c : Text) {
        // U+06F5 (Persian five) is 5 past U+06F0 and becomes '5'.
        if (c >= 0x06F0 && c <= 0x06F9) c = Char(u'0' + (c - 0x06F0));
        else if (c >= 0x0660 && c <= 0x0669) c = Char(u'0' + (c - 0x0660));
      }
      Integer v = 0;
      // Only the form of the number is checked: "0" passes here as a resolution, and Start refuses
      // it.
      if (TryStrToInt(Trim(Text), v)) return v;
      if (PersianDialogs())
        throw EExportOptionError(Field + u" باید عددی صحیح باشد؛ «" + Trim(Text) + u"» عدد نیست. چیزی صادر نشد.");
      throw EExportOptionError(Field + u" must be a whole number; \"" + Trim(Text) +
                               u"\" is not. Nothing was exported.");
    };
    const bool persian = PersianDialogs();
    const Integer quality = number(d->QualityE->Text(), persian ? u"کیفیت JPEG" : u"The JPEG quality");
    // Both numbers are parsed before the first setting is assigned, so a bad one leaves the filter
    // unchanged.
    const Integer resolution = number(d->ResolutionE->Text(), persian ? u"وضوح (dpi)" : u"The resolution (dpi)");
    FJPEGQuality = quality;
    FResolution = resolution;
    FCrop = d->CropCB->Checked();
    FMonochrome = d->MonoCB->Checked();
    FSeparate = d->SeparateCB->Checked();
    TakePageRange(this, d->CurPageRB, d->PageNumbersRB, d->PageNumbersE);
    // Cancelling here cancels the export, but the settings stored above stay in the filter.
    if (!AskExportFileName(this, d->SaveDialog1)) result = mrCancel;
  }
  return result;
}
