/*
 * Asks for a password in a modal form and hands the text to the report library.
 * InitPasswordDialogUnit registers the form class and installs a query function. Each query makes
 * a fresh form, reads the edit that FormCreate found, and changes the caller's string only when
 * the form was closed with OK.
 */
#include "report/engine/PasswordDialog.h"

#include <memory>

#include "platform/classes/TypInfo.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPasswordForm, TForm)

TfrxPasswordForm::TfrxPasswordForm(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(u"PasswordDialog"); }

void TfrxPasswordForm::FormCreate(TObject*) {
  FPasswordE = dynamic_cast<TEdit*>(FindComponent(u"PasswordE"));
  // The query reads the text through this pointer without a test, so a description without the
  // edit has to fail here.
  if (!FPasswordE) throw EResNotFound(u"The password dialog's description lacks its edit");
  SetCaption(ResourceStringById(5000));
  const struct {
    const Char* Name;
    Integer Id;
  } captions[] = {{u"PasswordL", 5001}, {u"OkB", 1}, {u"CancelB", 2}};
  for (const auto& c : captions)
    if (auto* control = dynamic_cast<TControl*>(FindComponent(c.Name))) control->SetCaption(ResourceStringById(c.Id));
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void InitPasswordDialogUnit() {
  RegisterClassProps<TfrxPasswordForm>(
      [](TPropRegistrar<TfrxPasswordForm>& r) { r.Method(u"FormCreate", &TfrxPasswordForm::FormCreate); });
  RegisterClass(TfrxPasswordForm::StaticClass());
  SetPasswordQuery([](String& Password) {
    std::unique_ptr<TfrxPasswordForm> form(new TfrxPasswordForm(Application));
    if (form->ShowModal() != mrOk) return false;
    Password = form->PasswordE()->Text();
    return true;
  });
}

void DonePasswordDialogUnit() { SetPasswordQuery(nullptr); }
