/*
 * Runs text through FormatMaskText on its way into an edit control, so the control holds just the
 * formatted result. Setting a mask reformats the text already there, and SetEditText formats what
 * it is given; with an empty mask both pass text through unformatted. Start-up publishes the
 * properties of TMaskEdit and registers both classes, and shutdown takes the registrations back.
 */
#include "platform/ui/standard/MaskEdit.h"

#include "platform/rtl/MaskUtils.h"
#include "platform/ui/controls/ControlRegistration.h"

TESSOR_IMPLEMENT_CLASS(TCustomMaskEdit, TCustomEdit)
TESSOR_IMPLEMENT_CLASS(TMaskEdit, TCustomMaskEdit)

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (FEditMask == Value) return;
  FEditMask = Value;
  // The mask is stored first, then the text as now shown is laid into it, literals included.
  // Clearing the mask skips this step and leaves the last formatted text standing.
  if (!FEditMask.empty()) SetText(FormatMaskText(FEditMask, GetText()));
}

void TCustomMaskEdit::SetEditText(const String& Value) {
  SetText(FEditMask.empty() ? Value : FormatMaskText(FEditMask, Value));
}

TMaskEdit::TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}

void InitMaskEditUnit() {
  RegisterClassProps<TMaskEdit>([](TPropRegistrar<TMaskEdit>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    r.Property(u"CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
    PublishControlProps(r, {cpColor, cpConstraints, cpEnabled, cpFont});
    r.Property(u"EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
    r.Property(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentFont});
    r.Property(u"PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(Char(0));
    r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpText, cpVisible});
    r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
    PublishControlProps(r, {cpOnClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
  });
  RegisterClasses({TCustomMaskEdit::StaticClass(), TMaskEdit::StaticClass()});
}

void DoneMaskEditUnit() {
  UnRegisterClass(TMaskEdit::StaticClass());
  UnRegisterClass(TCustomMaskEdit::StaticClass());
}
