/*
 * Presents a RICHEDIT50W window as a memo, working through window messages. CreateParams names the
 * window class, so InitRichEditControl has to register it before a handle is created. A selection
 * change in the window arrives as CN_NOTIFY in Dispatch, which raises the event through
 * SelectionChange and then passes the message on to the memo.
 */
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

void TCustomRichEdit::CreateWnd() {
  TCustomMemo::CreateWnd();
  // Adds one bit to the mask already there; without it the window sends no EN_SELCHANGE and
  // OnSelectionChange stays silent.
  Perform(EM_SETEVENTMASK, 0, LPARAM(DWORD(Perform(EM_GETEVENTMASK, 0, 0)) | ENM_SELCHANGE));
}

void TCustomRichEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    if (hdr && hdr->code == EN_SELCHANGE) SelectionChange();
  }
  TCustomMemo::Dispatch(Message);
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

CHARFORMATW TCustomRichEdit::SelAttributes() {
  CHARFORMATW cf;
  // Without a window the record goes back with its defaults, and a dwMask of 0 says that no field
  // was filled in.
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
