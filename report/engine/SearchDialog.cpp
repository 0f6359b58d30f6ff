/*
 * Runs the search dialog around one text kept for the whole process. FormCreate finds the
 * controls, and the handlers that run later use them without a null check, so it has to come
 * first. FormShow puts the remembered text into the edit, and FormHide stores the edit's text back
 * only when the dialog closed with OK. InitSearchDialogUnit publishes the handlers under the names
 * a form description can refer to.
 */
#include "report/engine/SearchDialog.h"

#include "platform/classes/TypInfo.h"
#include "platform/ui/window/Messages.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxSearchDialog, TForm)

String& LastSearchText() {
  static String text;
  return text;
}

TfrxSearchDialog::TfrxSearchDialog(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(u"SearchDialog"); }

void TfrxSearchDialog::FormCreate(TObject*) {
  FTextE = dynamic_cast<TEdit*>(FindComponent(u"TextE"));
  FTopCB = dynamic_cast<TCheckBox*>(FindComponent(u"TopCB"));
  FCaseCB = dynamic_cast<TCheckBox*>(FindComponent(u"CaseCB"));
  FReplacePanel = dynamic_cast<TPanel*>(FindComponent(u"ReplacePanel"));
  // These four are required, so a description without one of them stops here; the captions below
  // merely skip a control that is not found.
  if (!FTextE || !FTopCB || !FCaseCB || !FReplacePanel)
    throw EResNotFound(u"The search dialog's description lacks its controls");
  SetCaption(ResourceStringById(300));
  const struct {
    const Char* Name;
    Integer Id;
  } captions[] = {{u"TextL", 301}, {u"SearchL", 302}, {u"ReplaceL", 303}, {u"TopCB", 304},
                  {u"CaseCB", 305}, {u"OkB", 1},      {u"CancelB", 2}};
  for (const auto& c : captions)
    if (auto* control = dynamic_cast<TControl*>(FindComponent(c.Name))) control->SetCaption(ResourceStringById(c.Id));
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxSearchDialog::FormShow(TObject*) { FTextE->SetText(LastSearchText()); }

void TfrxSearchDialog::FormActivate(TObject*) {
  if (FTextE->CanFocus()) FTextE->SetFocus();
  // With the whole text selected, typing replaces the remembered text at once.
  FTextE->SelectAll();
}

void TfrxSearchDialog::FormHide(TObject*) {
  if (ModalResult() == mrOk) LastSearchText() = FTextE->Text();
}

void TfrxSearchDialog::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F1) ResourceTable()->Help(this);
}

void InitSearchDialogUnit() {
  RegisterClassProps<TfrxSearchDialog>([](TPropRegistrar<TfrxSearchDialog>& r) {
    r.Method(u"FormCreate", &TfrxSearchDialog::FormCreate);
    r.Method(u"FormShow", &TfrxSearchDialog::FormShow);
    r.Method(u"FormActivate", &TfrxSearchDialog::FormActivate);
    r.Method(u"FormHide", &TfrxSearchDialog::FormHide);
    r.Method(u"FormKeyDown", &TfrxSearchDialog::FormKeyDown);
  });
  RegisterClass(TfrxSearchDialog::StaticClass());
}

void DoneSearchDialogUnit() { LastSearchText().clear(); }
