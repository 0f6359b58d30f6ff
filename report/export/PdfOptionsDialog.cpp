/*
 * Shows the options window of the PDF export and carries settings between it and the filter.
 * Building the window loads its form description; FormCreate then binds the controls to the
 * fields, sets their texts and mirrors the layout for right-to-left languages.
 * TfrxPDFExport::ShowModal drives it all: it fills the controls from the filter's fields, runs the
 * window, and on mrOk copies the answers back before asking for the file name. A setting therefore
 * needs two matching lines there, one to show it and one to take it back.
 */
#include "report/export/PdfOptionsDialog.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/Messages.h"
#include "report/export/ExportDialogParts.h"
#include "report/export/PdfExportFilter.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPDFExportDialog, TfrxExportOptionsForm)

TfrxPDFExportDialog::TfrxPDFExportDialog(TComponent* AOwner) : TfrxExportOptionsForm(AOwner) {
  // The control fields start as null and ShowModal uses them right after construction, so
  // FormCreate has to have run by the time the constructor is done.
  LoadFormDescription(u"PdfExportDialog");
}

void TfrxPDFExportDialog::FormCreate(TObject*) {
  // The controls must be found first, since SetTexts and the mirroring below go through the field
  // pointers.
  FindControls();
  SetTexts();
  if (UseRightToLeftAlignment()) {
    // The sheets take their size from the page control only when shown: give them that size
    // first, so that their children are mirrored within their real width.
    const TRect r = PageControl1->DisplayRect();
    for (Integer i = 0; i < PageControl1->PageCount(); ++i)
      PageControl1->Pages(i)->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Mirroring comes last because it works from the sizes the sheets were just given.
    FlipChildren(true);
  }
}

// Each lookup goes by the control's name in the form description, so renaming a control there
// means changing the string here as well. The pointers are only borrowed: nothing in this class
// frees the controls. The page range controls, such as PageNumbersRB, are not fields of this class
// and are bound by the inherited call.
void TfrxPDFExportDialog::FindControls() {
  FindPageRangeControls();
  PageControl1 = FindDialogControl<TPageControl>(this, u"PageControl1");
  ExportPage = FindDialogControl<TTabSheet>(this, u"ExportPage");
  GroupQuality = FindDialogControl<TGroupBox>(this, u"GroupQuality");
  CompressedCB = FindDialogControl<TCheckBox>(this, u"CompressedCB");
  EmbeddedCB = FindDialogControl<TCheckBox>(this, u"EmbeddedCB");
  BackgrCB = FindDialogControl<TCheckBox>(this, u"BackgrCB");
  PrintOptCB = FindDialogControl<TCheckBox>(this, u"PrintOptCB");
  OutlineCB = FindDialogControl<TCheckBox>(this, u"OutlineCB");
  OpenCB = FindDialogControl<TCheckBox>(this, u"OpenCB");
  InfoPage = FindDialogControl<TTabSheet>(this, u"InfoPage");
  DocInfoGB = FindDialogControl<TGroupBox>(this, u"DocInfoGB");
  TitleL = FindDialogControl<TLabel>(this, u"TitleL");
  AuthorL = FindDialogControl<TLabel>(this, u"AuthorL");
  SubjectL = FindDialogControl<TLabel>(this, u"SubjectL");
  KeywordsL = FindDialogControl<TLabel>(this, u"KeywordsL");
  CreatorL = FindDialogControl<TLabel>(this, u"CreatorL");
  ProducerL = FindDialogControl<TLabel>(this, u"ProducerL");
  TitleE = FindDialogControl<TEdit>(this, u"TitleE");
  AuthorE = FindDialogControl<TEdit>(this, u"AuthorE");
  SubjectE = FindDialogControl<TEdit>(this, u"SubjectE");
  KeywordsE = FindDialogControl<TEdit>(this, u"KeywordsE");
  CreatorE = FindDialogControl<TEdit>(this, u"CreatorE");
  ProducerE = FindDialogControl<TEdit>(this, u"ProducerE");
  SecurityPage = FindDialogControl<TTabSheet>(this, u"SecurityPage");
  SecGB = FindDialogControl<TGroupBox>(this, u"SecGB");
  OwnPassL = FindDialogControl<TLabel>(this, u"OwnPassL");
  UserPassL = FindDialogControl<TLabel>(this, u"UserPassL");
  OwnPassE = FindDialogControl<TEdit>(this, u"OwnPassE");
  UserPassE = FindDialogControl<TEdit>(this, u"UserPassE");
  PermGB = FindDialogControl<TGroupBox>(this, u"PermGB");
  PrintCB = FindDialogControl<TCheckBox>(this, u"PrintCB");
  ModCB = FindDialogControl<TCheckBox>(this, u"ModCB");
  CopyCB = FindDialogControl<TCheckBox>(this, u"CopyCB");
  AnnotCB = FindDialogControl<TCheckBox>(this, u"AnnotCB");
  ViewerPage = FindDialogControl<TTabSheet>(this, u"ViewerPage");
  ViewerGB = FindDialogControl<TGroupBox>(this, u"ViewerGB");
  HideToolbarCB = FindDialogControl<TCheckBox>(this, u"HideToolbarCB");
  HideMenubarCB = FindDialogControl<TCheckBox>(this, u"HideMenubarCB");
  HideWindowUICB = FindDialogControl<TCheckBox>(this, u"HideWindowUICB");
  FitWindowCB = FindDialogControl<TCheckBox>(this, u"FitWindowCB");
  CenterWindowCB = FindDialogControl<TCheckBox>(this, u"CenterWindowCB");
  PrintScalingCB = FindDialogControl<TCheckBox>(this, u"PrintScalingCB");
  SaveDialog1 = FindDialogControl<TSaveDialog>(this, u"SaveDialog1");
}

// Texts come from the string table by number, so the window follows the language of the table. A
// control added to the form needs its line here as well as in FindControls.
void TfrxPDFExportDialog::SetTexts() {
  SetCaption(ResourceStringById(8700));
  SetPageRangeTexts();
  GroupQuality->SetCaption(ResourceStringById(8));
  CompressedCB->SetCaption(ResourceStringById(8701));
  EmbeddedCB->SetCaption(ResourceStringById(8702));
  PrintOptCB->SetCaption(ResourceStringById(8703));
  OutlineCB->SetCaption(ResourceStringById(8704));
  BackgrCB->SetCaption(ResourceStringById(8705));
  OpenCB->SetCaption(ResourceStringById(8706));
  ExportPage->SetCaption(ResourceStringById(107));
  DocInfoGB->SetCaption(ResourceStringById(8971));
  InfoPage->SetCaption(ResourceStringById(8972));
  TitleL->SetCaption(ResourceStringById(8973));
  AuthorL->SetCaption(ResourceStringById(8974));
  SubjectL->SetCaption(ResourceStringById(8975));
  KeywordsL->SetCaption(ResourceStringById(8976));
  CreatorL->SetCaption(ResourceStringById(8977));
  ProducerL->SetCaption(ResourceStringById(8978));
  SecurityPage->SetCaption(ResourceStringById(8962));
  SecGB->SetCaption(ResourceStringById(8979));
  PermGB->SetCaption(ResourceStringById(8980));
  OwnPassL->SetCaption(ResourceStringById(8964));
  UserPassL->SetCaption(ResourceStringById(8965));
  PrintCB->SetCaption(ResourceStringById(8966));
  ModCB->SetCaption(ResourceStringById(8967));
  CopyCB->SetCaption(ResourceStringById(8968));
  AnnotCB->SetCaption(ResourceStringById(8969));
  ViewerPage->SetCaption(ResourceStringById(8981));
  ViewerGB->SetCaption(ResourceStringById(8982));
  HideToolbarCB->SetCaption(ResourceStringById(8983));
  HideMenubarCB->SetCaption(ResourceStringById(8984));
  HideWindowUICB->SetCaption(ResourceStringById(8985));
  FitWindowCB->SetCaption(ResourceStringById(8986));
  CenterWindowCB->SetCaption(ResourceStringById(8987));
  PrintScalingCB->SetCaption(ResourceStringById(8988));
  // The default extension is a table string like the filter, so a translated table has to keep the
  // two in agreement.
  SaveDialog1->SetFilter(ResourceStringById(8707));
  SaveDialog1->SetDefaultExt(ResourceStringById(8708));
}

// ShowModal calls this each time before it builds the window, so registering the class again must
// do no harm.
void InitPdfExportDialogUnit() { RegisterExportOptionsForm<TfrxPDFExportDialog>(); }

// ---------------------------------------------------------------------------------------------
// TfrxPDFExport::ShowModal

TModalResult TfrxPDFExport::ShowModal() {
  // The title is defaulted before the stream test, so an export to a stream gets the report's name
  // too. A title that is already set is kept.
  if (FTitle.empty() && Report()) FTitle = Report()->ReportOptions()->Name();
  // With a target stream there is no file to name, so the window is skipped and the settings stand
  // as they are.
  if (Stream()) return mrOk;
  // The outline setting is taken afresh from the report's preview options each time the window is
  // shown, so an earlier value of FOutline does not survive. Without a report it starts as true.
  FOutline = Report() ? Report()->PreviewOptions()->OutlineVisible() : true;
  InitPdfExportDialogUnit();
  // The window has no owner, so the unique_ptr alone frees it on return. The controls must be read
  // before that.
  std::unique_ptr<TfrxPDFExportDialog> dlg = std::make_unique<TfrxPDFExportDialog>(nullptr);
  TfrxPDFExportDialog* d = dlg.get();
  d->OpenCB->SetVisible(!SlaveExport());
  // Clearing the flag as well as hiding the box matters: the hidden box is still read back after
  // mrOk, and it then returns false.
  if (SlaveExport()) FOpenAfterExport = false;
  PrepareSaveDialog(this, d->SaveDialog1);

  d->OpenCB->SetChecked(FOpenAfterExport);
  d->CompressedCB->SetChecked(FCompressed);
  // The fonts always go with the document (the text is their glyph numbers): the box says so.
  d->EmbeddedCB->SetChecked(true);
  // The box is for information only, and its state is not copied back below.
  d->EmbeddedCB->SetEnabled(false);
  d->PrintOptCB->SetChecked(FPrintOptimized);
  d->OutlineCB->SetChecked(FOutline);
  // When the report's outline is not shown, the box is unchecked and disabled, so the answer comes
  // back as false. The user can turn the outline off here but cannot turn it on.
  d->OutlineCB->SetEnabled(FOutline);
  d->BackgrCB->SetChecked(FBackground);
  ShowPageRange(this, d->PageNumbersRB, d->PageNumbersE);
  d->OwnPassE->SetText(OwnerPassword());
  d->UserPassE->SetText(UserPassword());
  const TfrxPDFEncBits flags = ProtectionFlags();
  // Each permission is one bit of the flags. The four tests here must name the same bits as the
  // four assignments after mrOk, or a permission would change just by opening the window.
  d->PrintCB->SetChecked(flags & PDFEncBit(ePrint));
  d->CopyCB->SetChecked(flags & PDFEncBit(eCopy));
  d->ModCB->SetChecked(flags & PDFEncBit(eModify));
  d->AnnotCB->SetChecked(flags & PDFEncBit(eAnnot));
  d->TitleE->SetText(FTitle);
  d->AuthorE->SetText(FAuthor);
  d->SubjectE->SetText(FSubject);
  d->KeywordsE->SetText(FKeywords);
  d->CreatorE->SetText(FCreator);
  d->ProducerE->SetText(FProducer);
  d->PrintScalingCB->SetChecked(FPrintScaling);
  d->FitWindowCB->SetChecked(FFitWindow);
  d->HideMenubarCB->SetChecked(FHideMenubar);
  d->CenterWindowCB->SetChecked(FCenterWindow);
  d->HideWindowUICB->SetChecked(FHideWindowUI);
  d->HideToolbarCB->SetChecked(FHideToolbar);

  // Any result other than mrOk skips the copying, so a cancelled window leaves the fields as they
  // were set above.
  TModalResult result = d->ShowModal();
  if (result == mrOk) {
    // Passwords are kept as typed: the security handler takes their bytes as readers do.
    SetOwnerPassword(d->OwnPassE->Text());
    SetUserPassword(d->UserPassE->Text());
    // The permissions are rebuilt from zero, so an unchecked box clears its bit instead of leaving
    // the old one.
    TfrxPDFEncBits p = 0;
    if (d->PrintCB->Checked()) p |= PDFEncBit(ePrint);
    if (d->ModCB->Checked()) p |= PDFEncBit(eModify);
    if (d->CopyCB->Checked()) p |= PDFEncBit(eCopy);
    if (d->AnnotCB->Checked()) p |= PDFEncBit(eAnnot);
    SetProtectionFlags(p);
    TakePageRange(this, d->CurPageRB, d->PageNumbersRB, d->PageNumbersE);
    FOpenAfterExport = d->OpenCB->Checked();
    FCompressed = d->CompressedCB->Checked();
    FPrintOptimized = d->PrintOptCB->Checked();
    FOutline = d->OutlineCB->Checked();
    FBackground = d->BackgrCB->Checked();
    FTitle = d->TitleE->Text();
    FAuthor = d->AuthorE->Text();
    FSubject = d->SubjectE->Text();
    FKeywords = d->KeywordsE->Text();
    FCreator = d->CreatorE->Text();
    FProducer = d->ProducerE->Text();
    FPrintScaling = d->PrintScalingCB->Checked();
    FFitWindow = d->FitWindowCB->Checked();
    FHideMenubar = d->HideMenubarCB->Checked();
    FCenterWindow = d->CenterWindowCB->Checked();
    FHideWindowUI = d->HideWindowUICB->Checked();
    FHideToolbar = d->HideToolbarCB->Checked();
    // The file name is asked last, when the settings have already been stored. Declining it
    // returns mrCancel and stops the export, but the new settings stay in the filter for the next
    // time.
    if (!AskExportFileName(this, d->SaveDialog1)) result = mrCancel;
  }
  return result;
}
