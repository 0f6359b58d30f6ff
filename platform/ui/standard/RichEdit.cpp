#include "platform/ui/standard/RichEdit.h"

#include "platform/ui/controls/ControlRegistration.h"

void RegisterRichEditWindowClass();  // RichEditWindowClass.cpp

TESSOR_IMPLEMENT_CLASS(TCustomRichEdit, TCustomMemo)
TESSOR_IMPLEMENT_CLASS(TRichEdit, TCustomRichEdit)

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {}

void TCustomRichEdit::CreateParams(TCreateParams& Params) {
  TCustomMemo::CreateParams(Params);
  CreateSubClass(Params, u"RICHEDIT50W");
}

CHARFORMATW TCustomRichEdit::SelAttributes() {
  CHARFORMATW cf;
  if (HandleAllocated()) Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return cf;
}

void TCustomRichEdit::SetSelAttributes(const CHARFORMATW& Format, WPARAM Scope) {
  CHARFORMATW cf = Format;
  cf.cbSize = sizeof(CHARFORMATW);
  Perform(EM_SETCHARFORMAT, Scope, reinterpret_cast<LPARAM>(&cf));
}

void InitRichEditControl() {
  RegisterRichEditWindowClass();
  RegisterClasses({TCustomRichEdit::StaticClass(), TRichEdit::StaticClass()});
}

void DoneRichEditControl() {
  UnRegisterClass(TCustomRichEdit::StaticClass());
  UnRegisterClass(TRichEdit::StaticClass());
}
