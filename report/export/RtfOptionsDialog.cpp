/*
 * Sets up the options window of the RTF export and runs it for the filter. FormCreate looks the
 * controls up by name before it sets their texts, since SetTexts works through the pointers filled
 * by that lookup. ShowModal loads the settings into the controls, shows the window and, on OK,
 * stores the answers before it asks for the file name. The combo box items have no values of their
 * own, so their order in SetTexts has to agree with both conversions in ShowModal.
 */
#include "report/export/RtfOptionsDialog.h"

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/ui/window/Messages.h"
#include "report/export/ExportDialogParts.h"
#include "report/export/RtfExport.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxRTFExportDialog, TfrxExportOptionsForm)

TfrxRTFExportDialog::TfrxRTFExportDialog(TComponent* AOwner) : TfrxExportOptionsForm(AOwner) {
  LoadFormDescription(u"RtfExportDialog");
}

void TfrxRTFExportDialog::FormCreate(TObject*) {
  FindControls();
  SetTexts();
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxRTFExportDialog::FindControls() {
  FindPageRangeControls();
  GroupQuality = FindDialogControl<TGroupBox>(this, u"GroupQuality");
  PicturesCB = FindDialogControl<TCheckBox>(this, u"PicturesCB");
  WCB = FindDialogControl<TCheckBox>(this, u"WCB");
  PageBreaksCB = FindDialogControl<TCheckBox>(this, u"PageBreaksCB");
  ContinuousCB = FindDialogControl<TCheckBox>(this, u"ContinuousCB");
  HeadFootL = FindDialogControl<TLabel>(this, u"HeadFootL");
  PColontitulCB = FindDialogControl<TComboBox>(this, u"PColontitulCB");
  OpenCB = FindDialogControl<TCheckBox>(this, u"OpenCB");
  SaveDialog1 = FindDialogControl<TSaveDialog>(this, u"SaveDialog1");
}

void TfrxRTFExportDialog::SetTexts() {
  SetCaption(ResourceStringById(8500));
  SetPageRangeTexts();
  GroupQuality->SetCaption(ResourceStringById(8));
  PicturesCB->SetCaption(ResourceStringById(8501));
  WCB->SetCaption(ResourceStringById(8502));
  PageBreaksCB->SetCaption(ResourceStringById(6));
  ContinuousCB->SetCaption(ResourceStringById(8950));
  HeadFootL->SetCaption(ResourceStringById(8951));
  OpenCB->SetCaption(ResourceStringById(8503));
  SaveDialog1->SetFilter(ResourceStringById(8504));
  SaveDialog1->SetDefaultExt(ResourceStringById(8505));
  // The positions carry the meaning: 0 is hfText, 1 is hfPrint and 2 is hfNone in ShowModal.
  TStrings* items = PColontitulCB->Items();
  items->Clear();
  items->Add(ResourceStringById(8952));
  items->Add(ResourceStringById(8953));
  items->Add(ResourceStringById(8954));
}

void InitRtfExportDialogUnit() { RegisterExportOptionsForm<TfrxRTFExportDialog>(); }

// ---------------------------------------------------------------------------------------------
// TfrxRTFExport::ShowModal

TModalResult TfrxRTFExport::ShowModal() {
  // An export into a stream needs no file name, so it goes ahead with the current settings and no
  // window.
  if (Stream()) return mrOk;
  InitRtfExportDialogUnit();
  auto dlg = std::make_unique<TfrxRTFExportDialog>(nullptr);
  TfrxRTFExportDialog* d = dlg.get();
  d->OpenCB->SetVisible(!SlaveExport());
  // A slave export does not open its result. The setting is cleared as well as hidden, and stays
  // off even if the window is cancelled.
  if (SlaveExport()) FOpenAfterExport = false;
  PrepareSaveDialog(this, d->SaveDialog1);
  d->ContinuousCB->SetChecked(SuppressPageHeadersFooters());
  d->PicturesCB->SetChecked(FExportPictures);
  d->PageBreaksCB->SetChecked(FExportPageBreaks);
  d->WCB->SetChecked(FWysiwyg);
  d->OpenCB->SetChecked(FOpenAfterExport);
  ShowPageRange(this, d->PageNumbersRB, d->PageNumbersE);
  using enum TfrxHeaderFooterMode;
  d->PColontitulCB->SetItemIndex(FHeaderFooterMode == hfText ? 0 : FHeaderFooterMode == hfPrint ? 1 : 2);

  TModalResult result = d->ShowModal();
  if (result == mrOk) {
    const Integer mode = d->PColontitulCB->ItemIndex();
    // Anything but 0 or 1 counts as hfNone, including -1 for no selection.
    FHeaderFooterMode = mode == 0 ? hfText : mode == 1 ? hfPrint : hfNone;
    TakePageRange(this, d->CurPageRB, d->PageNumbersRB, d->PageNumbersE);
    // Headers and footers of their own are printed once: on the first and the last page.
    SetSuppressPageHeadersFooters(d->ContinuousCB->Checked() || FHeaderFooterMode == hfPrint);
    FExportPictures = d->PicturesCB->Checked();
    FExportPageBreaks = d->PageBreaksCB->Checked();
    FWysiwyg = d->WCB->Checked();
    FOpenAfterExport = d->OpenCB->Checked() && !SlaveExport();
    // The answers are already stored by now, so giving up at the file name cancels the export but
    // keeps the new settings.
    if (!AskExportFileName(this, d->SaveDialog1)) result = mrCancel;
  }
  return result;
}
