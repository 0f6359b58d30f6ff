// The one-line input box: a dialog form with the prompt, an edit and OK and Cancel, shown
// modally, laid out right to left when the application reads that way.
#include <algorithm>

#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

// Value seeds the edit and is overwritten only when the box closes with mrOk. On any other result,
// or when there is no Application, it keeps its content and the answer is false.
bool InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  if (!Application) return false;
  // The form owns the controls created below, so freeing it on any return path releases them too.
  std::unique_ptr<TForm, void (*)(TForm*)> form(new TForm(nullptr), [](TForm* f) { f->Free(); });
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(ACaption);
  constexpr Integer margin = 8, buttonWidth = 75, buttonHeight = 25, editWidth = 260;

  auto* prompt = new TLabel(form.get());
  prompt->SetName(u"Prompt");
  prompt->SetParent(form.get());
  prompt->SetBounds(margin, margin, 13, 13);
  prompt->SetCaption(APrompt);
  // The caption has sized the label by now; only a prompt wider than the edit is narrowed and
  // wrapped, growing in height instead.
  if (prompt->Width() > editWidth) {
    prompt->SetWidth(editWidth);
    prompt->SetWordWrap(true);
  }
  // Measured once, so mirroring moves it as laid out.
  prompt->SetAutoSize(false);
  auto* edit = new TEdit(form.get());
  edit->SetName(u"Edit");
  edit->SetParent(form.get());
  // Stacked from measured heights: a prompt 13 high puts the edit at 8 + 13 + 6 = 27.
  Integer top = prompt->Top() + prompt->Height() + 6;
  edit->SetBounds(margin, top, editWidth, 21);
  edit->SetText(Value);
  prompt->SetFocusControl(edit);
  top += edit->Height() + 12;

  auto* ok = new TButton(form.get());
  ok->SetName(u"OKButton");
  ok->SetParent(form.get());
  ok->SetCaption(u"OK");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* cancel = new TButton(form.get());
  cancel->SetName(u"CancelButton");
  cancel->SetParent(form.get());
  cancel->SetCaption(u"Cancel");
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  const Integer clientWidth = editWidth + 2 * margin;
  // Placed from the right edge: with a client width of 276, Cancel starts at 193 and OK at 110.
  cancel->SetBounds(clientWidth - margin - buttonWidth, top, buttonWidth, buttonHeight);
  ok->SetBounds(cancel->Left() - 8 - buttonWidth, top, buttonWidth, buttonHeight);
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(top + buttonHeight + margin);
  // Mirroring comes after the client width and all bounds are set, as it works from them.
  if (Application->UseRightToLeftReading()) {
    form->SetBiDiMode(bdRightToLeft);
    form->FlipChildren(true);
  }
  form->SetActiveControl(edit);
  edit->SelectAll();
  if (form->ShowModal() != mrOk) return false;
  Value = edit->Text();
  return true;
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault) {
  String value = ADefault;
  // A cancelled box gives ADefault, so callers cannot tell it from confirming the default
  // unchanged.
  return InputQuery(ACaption, APrompt, value) ? value : ADefault;
}
