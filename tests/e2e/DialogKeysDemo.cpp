// A small program for the end-to-end test of Enter and Esc in a drop-down editor on a dialog: a
// right-to-left form with two drop-down edits, the first with DefaultHandling (Enter is its own,
// Esc undoes and goes on to the dialog), the second without (both go on to the dialog), an OK
// button (the default) and a Cancel button (the cancel one). Every event is appended at once to
// the output file, a line each: "focus 1" / "focus 2" when an edit takes the focus, "up 1 <key>" /
// "up 2 <key>" when a key is released in one, "ok" and "cancel" for the buttons. Ctrl+Q closes
// the form. The ready file is written once the first edit has the focus.
#include <fstream>

#include "dropdown/edit/DropDownEdit.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Messages.h"
#include "tests/e2e/DemoProgram.h"

namespace {

class TDialogKeysDemoForm : public TForm {
  TESSOR_CLASS(TDialogKeysDemoForm, TForm)
 public:
  explicit TDialogKeysDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Dialog keys demo");
    SetBounds(40, 40, 360, 170);
    SetBiDiMode(bdRightToLeft);
    for (Integer i = 0; i < 2; ++i) {
      auto* e = new TAdvCustomDropDown(this);
      e->SetParent(this);
      e->SetBounds(16, 16 + i * 40, 220, 24);
      e->SetDefaultHandling(i == 0);
      e->SetText(i == 0 ? u"با پیش‌فرض" : u"بی پیش‌فرض");
      e->SetTabOrder(i);
      const String n = IntToStr(i + 1);
      e->OnEnter = [this, n](TObject*) { Log(u"focus " + n); };
      e->OnKeyUp = [this, n](TObject*, Word& Key, TShiftState) { Log(u"up " + n + u" " + IntToStr(Key)); };
      Edits[i] = e;
    }
    auto* ok = new TButton(this);
    ok->SetParent(this);
    ok->SetBounds(16, 100, 90, 28);
    ok->SetCaption(u"تأیید");
    ok->SetDefault(true);
    ok->SetTabStop(false);
    ok->OnClick = [this](TObject*) { Log(u"ok"); };
    auto* cancel = new TButton(this);
    cancel->SetParent(this);
    cancel->SetBounds(120, 100, 90, 28);
    cancel->SetCaption(u"انصراف");
    cancel->SetCancel(true);
    cancel->SetTabStop(false);
    cancel->OnClick = [this](TObject*) { Log(u"cancel"); };
    OnShortCut = [this](TMessage& Message, bool& Handled) {
      if (Message.CharCode() == 'Q' && GetKeyState(VK_CONTROL) < 0) {
        Handled = true;
        Close();
      }
    };
  }
  String OutputFile;
  TAdvCustomDropDown* Edits[2] = {};

  void Log(const String& Line) {
    std::ofstream out(ToUtf8(OutputFile), std::ios::binary | std::ios::app);
    out << ToUtf8(Line) << "\n";
  }
};
TESSOR_IMPLEMENT_CLASS(TDialogKeysDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "dialog_keys_demo <output file> [<ready file>]";
  demo.Title = u"Dialog keys demo";
  demo.InitUnits = [] { InitDropDownUnit(); };
  demo.DoneUnits = [] { DoneDropDownUnit(); };
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TDialogKeysDemoForm::StaticClass());
    TDialogKeysDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->Show();
    form->SetActiveControl(form->Edits[0]);
    if (ReadyFile.empty()) return;
    DemoProgram::WatchReadiness(form, ReadyFile, [form] { return form->Active() && form->Edits[0]->Focused(); });
  };
  return DemoProgram::Run(argc, argv, demo);
}
