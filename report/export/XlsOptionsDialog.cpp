/*
 * Lets the user edit the settings of a spreadsheet export and stores the accepted answers in the
 * export filter. The form comes from a stored description; FormCreate then looks up its controls
 * by name and gives them their texts. ShowModal loads the filter's fields into the controls, runs
 * the window and reads the controls back only after mrOk. The control pointers are nullptr until
 * FindControls has run, so that has to happen before SetTexts or ShowModal uses them.
 */
#include "report/export/XlsOptionsDialog.h"

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "report/export/ExportDialogParts.h"
#include "report/export/XlsExport.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxXLSExportDialog, TfrxExportOptionsForm)

TfrxXLSExportDialog::TfrxXLSExportDialog(TComponent* AOwner) : TfrxExportOptionsForm(AOwner) {
  LoadFormDescription(u"XlsExportDialog");
}

void TfrxXLSExportDialog::FormCreate(TObject*) {
  // The order matters: SetTexts writes through the pointers that FindControls fills, and the
  // children are mirrored last, once all of them are in place.
  FindControls();
  SetTexts();
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxXLSExportDialog::FindControls() {
  FindPageRangeControls();
  GroupQuality = dynamic_cast<TGroupBox*>(FindComponent(u"GroupQuality"));
  ContinuousCB = dynamic_cast<TCheckBox*>(FindComponent(u"ContinuousCB"));
  PicturesCB = dynamic_cast<TCheckBox*>(FindComponent(u"PicturesCB"));
  MergeCB = dynamic_cast<TCheckBox*>(FindComponent(u"MergeCB"));
  PageBreaksCB = dynamic_cast<TCheckBox*>(FindComponent(u"PageBreaksCB"));
  GridLinesCB = dynamic_cast<TCheckBox*>(FindComponent(u"GridLinesCB"));
  FastExpCB = dynamic_cast<TCheckBox*>(FindComponent(u"FastExpCB"));
  WCB = dynamic_cast<TCheckBox*>(FindComponent(u"WCB"));
  AsTextCB = dynamic_cast<TCheckBox*>(FindComponent(u"AsTextCB"));
  BackgrCB = dynamic_cast<TCheckBox*>(FindComponent(u"BackgrCB"));
  OpenCB = dynamic_cast<TCheckBox*>(FindComponent(u"OpenCB"));
  SaveDialog1 = dynamic_cast<TSaveDialog*>(FindComponent(u"SaveDialog1"));
}

void TfrxXLSExportDialog::SetTexts() {
  SetCaption(ResourceStringById(8000));
  SetPageRangeTexts();
  GroupQuality->SetCaption(ResourceStringById(8));
  ContinuousCB->SetCaption(ResourceStringById(8950));
  PicturesCB->SetCaption(ResourceStringById(8002));
  MergeCB->SetCaption(ResourceStringById(8003));
  PageBreaksCB->SetCaption(ResourceStringById(6));
  FastExpCB->SetCaption(ResourceStringById(8004));
  WCB->SetCaption(ResourceStringById(8005));
  AsTextCB->SetCaption(ResourceStringById(8006));
  BackgrCB->SetCaption(ResourceStringById(8007));
  OpenCB->SetCaption(ResourceStringById(8008));
  GridLinesCB->SetCaption(ResourceStringById(9155));
  SaveDialog1->SetFilter(ResourceStringById(8009));
  SaveDialog1->SetDefaultExt(ResourceStringById(8010));
}

void InitXlsExportDialogUnit() { RegisterExportOptionsForm<TfrxXLSExportDialog>(); }

// ---------------------------------------------------------------------------------------------
// TfrxXLSExport::ShowModal

TModalResult TfrxXLSExport::ShowModal() {
  InitXlsExportDialogUnit();
  // The window has no owner component, so the unique_ptr alone frees it, whichever way the method
  // ends.
  auto Dlg = std::make_unique<TfrxXLSExportDialog>(nullptr);
  TfrxXLSExportDialog* d = Dlg.get();
  // The field is cleared before the check boxes are filled, so the hidden box starts unchecked and
  // reading it back after OK gives false again.
  if (SlaveExport()) {
    d->OpenCB->SetVisible(false);
    FOpenExcelAfterExport = false;
  }
  PrepareSaveDialog(this, d->SaveDialog1);
  // One box stands for two settings. It is checked when either empty lines are off or page headers
  // and footers are suppressed, and OK writes both from it. With FEmptyLines true and suppression
  // on, the box starts checked, and an unchanged OK sets FEmptyLines to false.
  d->ContinuousCB->SetChecked(!FEmptyLines || SuppressPageHeadersFooters());
  d->PicturesCB->SetChecked(FExportPictures);
  d->MergeCB->SetChecked(FMergeCells);
  d->WCB->SetChecked(FWysiwyg);
  d->OpenCB->SetChecked(FOpenExcelAfterExport);
  d->AsTextCB->SetChecked(FAsText);
  d->BackgrCB->SetChecked(FBackground);
  d->FastExpCB->SetChecked(FFastExport);
  d->PageBreaksCB->SetChecked(FPageBreaks);
  d->GridLinesCB->SetChecked(FGridLines);
  ShowPageRange(this, d->PageNumbersRB, d->PageNumbersE);

  TModalResult Result = d->ShowModal();
  if (Result == mrOk) {
    TakePageRange(this, d->CurPageRB, d->PageNumbersRB, d->PageNumbersE);
    FMergeCells = d->MergeCB->Checked();
    FPageBreaks = d->PageBreaksCB->Checked();
    FExportPictures = d->PicturesCB->Checked();
    FEmptyLines = !d->ContinuousCB->Checked();
    SetSuppressPageHeadersFooters(d->ContinuousCB->Checked());
    FWysiwyg = d->WCB->Checked();
    FOpenExcelAfterExport = d->OpenCB->Checked();
    FAsText = d->AsTextCB->Checked();
    FBackground = d->BackgrCB->Checked();
    FFastExport = d->FastExpCB->Checked();
    FGridLines = d->GridLinesCB->Checked();
    // The file name is asked for after the options were copied, so backing out here returns
    // mrCancel but keeps the new options in the filter.
    if (!AskExportFileName(this, d->SaveDialog1)) Result = mrCancel;
    // The file written is a workbook of the newer format, whatever name was typed.
    else if (SameText(ExtractFileExt(FileName()), u".xls"))
      SetFileName(ChangeFileExt(FileName(), u".xlsx"));
  }
  return Result;
}
