/*
 * Moves the page range and the file name between an export filter and the controls of its option
 * window. ShowPageRange and PrepareSaveDialog fill the controls from the filter; TakePageRange and
 * AskExportFileName write the answers back. A window calls FindPageRangeControls before
 * SetPageRangeTexts, which uses the found controls without checking them.
 */
#include "report/export/ExportDialogParts.h"

#include <algorithm>

#include "platform/rtl/Files.h"
#include "platform/ui/window/Messages.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxExportOptionsForm, TForm)

void TfrxExportOptionsForm::PageNumbersEChange(TObject*) {
  // The pointer is null until FindPageRangeControls has run, and a change of the text can be
  // reported before that.
  if (PageNumbersRB) PageNumbersRB->SetChecked(true);
}

void TfrxExportOptionsForm::PageNumbersEKeyPress(TObject*, Char& Key) {
  // A zero key discards the character before the edit receives it.
  if (!IsPageRangeKey(Key)) Key = 0;
}

void TfrxExportOptionsForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F1) ResourceTable()->Help(this);
}

bool IsPageRangeKey(Char Key) {
  return (Key >= u'0' && Key <= u'9') || Key == u',' || Key == u'-' || Key == Char(VK_BACK);
}

void ShowPageRange(TfrxCustomExportFilter* Filter, TRadioButton* PagesRB, TEdit* PagesE) {
  if (Filter->PageNumbers().empty()) return;
  PagesE->SetText(Filter->PageNumbers());
  PagesRB->SetChecked(true);
}

void TakePageRange(TfrxCustomExportFilter* Filter, TRadioButton* CurPageRB, TRadioButton* PagesRB, TEdit* PagesE) {
  // Both settings are cleared first, so an earlier answer cannot survive. If neither button is
  // checked they stay cleared, which stands for all pages.
  Filter->SetPageNumbers(String());
  Filter->SetCurPage(false);
  if (CurPageRB->Checked())
    Filter->SetCurPage(true);
  else if (PagesRB->Checked())
    Filter->SetPageNumbers(PagesE->Text());
}

void PrepareSaveDialog(TfrxCustomExportFilter* Filter, TSaveDialog* Dialog) {
  if (Filter->OverwritePrompt()) {
    TOpenOptions o = Dialog->Options();
    o.Include(ofOverwritePrompt);
    Dialog->SetOptions(o);
  }
  // A slave export takes the filter's name even when it is empty, and never falls back to the
  // report's.
  if (!Filter->FileName().empty() || Filter->SlaveExport()) {
    Dialog->SetFileName(Filter->FileName());
  } else if (Filter->Report()) {
    // Without its folder, whichever separator the report's name was stored with.
    String name = Filter->Report()->FileName();
    // With the default extension ".pdf", "dir\sales.rep" becomes "dir/sales.rep", then "sales.rep"
    // and finally "sales.pdf".
    std::replace(name.begin(), name.end(), u'\\', u'/');
    Dialog->SetFileName(ChangeFileExt(ExtractFileName(name), Dialog->DefaultExt()));
  }
}

bool AskExportFileName(TfrxCustomExportFilter* Filter, TSaveDialog* Dialog) {
  if (Filter->SlaveExport()) return true;
  if (!Filter->DefaultPath().empty()) Dialog->SetInitialDir(Filter->DefaultPath());
  // On cancel the filter keeps the file name it had.
  if (!Dialog->Execute()) return false;
  Filter->SetFileName(Dialog->FileName());
  return true;
}

void TfrxExportOptionsForm::FindPageRangeControls() {
  OkB = FindDialogControl<TButton>(this, u"OkB");
  CancelB = FindDialogControl<TButton>(this, u"CancelB");
  GroupPageRange = FindDialogControl<TGroupBox>(this, u"GroupPageRange");
  AllRB = FindDialogControl<TRadioButton>(this, u"AllRB");
  CurPageRB = FindDialogControl<TRadioButton>(this, u"CurPageRB");
  PageNumbersRB = FindDialogControl<TRadioButton>(this, u"PageNumbersRB");
  PageNumbersE = FindDialogControl<TEdit>(this, u"PageNumbersE");
  DescrL = FindDialogControl<TLabel>(this, u"DescrL");
}

void TfrxExportOptionsForm::SetPageRangeTexts() {
  OkB->SetCaption(ResourceStringById(1));
  CancelB->SetCaption(ResourceStringById(2));
  GroupPageRange->SetCaption(ResourceStringById(7));
  AllRB->SetCaption(ResourceStringById(3));
  CurPageRB->SetCaption(ResourceStringById(4));
  PageNumbersRB->SetCaption(ResourceStringById(5));
  DescrL->SetCaption(ResourceStringById(9));
}
