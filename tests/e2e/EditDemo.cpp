// A small program for the end-to-end test of the window layer: a form with an edit. The text
// of the edit is written (UTF-8) to the file named by the first argument when the form closes
// (Esc or the close button). With a second argument, that file is created once the form is
// active with the focus in its edit: typing may begin.
#include <fstream>

#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/e2e/DemoProgram.h"

namespace {

class TDemoForm : public TForm {
  TESSOR_CLASS(TDemoForm, TForm)
 public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {}
  String OutputFile;

  void btnCloseClick(TObject*) { Close(); }
  void FormClose(TObject*, TCloseAction&) {
    auto* edit = dynamic_cast<TEdit*>(FindComponent(u"edName"));
    std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
    out << ToUtf8(edit ? edit->Text() : String());
  }
};
TESSOR_IMPLEMENT_CLASS(TDemoForm, TForm)

const String DemoFormText = uR"(object DemoForm: TDemoForm
  Left = 40
  Top = 40
  BiDiMode = bdRightToLeft
  BorderStyle = bsDialog
  Caption = 'Persian edit demo'
  ClientHeight = 110
  ClientWidth = 360
  Position = poDesigned
  OnClose = FormClose
  object lblName: TLabel
    Left = 280
    Top = 16
    Caption = 'نام خریدار :'
    FocusControl = edName
  end
  object edName: TEdit
    Left = 16
    Top = 12
    Width = 250
    TabOrder = 0
  end
  object btnClose: TButton
    Left = 140
    Top = 70
    Width = 80
    Caption = 'بستن'
    Cancel = True
    ModalResult = 2
    TabOrder = 1
    OnClick = btnCloseClick
  end
end
)";

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "edit_demo <output file> [<ready file>]";
  demo.Title = u"Persian edit demo";
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClassProps<TDemoForm>([](TPropRegistrar<TDemoForm>& r) {
      r.Method(u"FormClose", &TDemoForm::FormClose);
      r.Method(u"btnCloseClick", &TDemoForm::btnCloseClick);
    });
    RegisterClass(TDemoForm::StaticClass());
    TDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->ReadFormText(DemoFormText);
    if (ReadyFile.empty()) return;
    // The edit can take keys.
    DemoProgram::WatchReadiness(form, ReadyFile, [form] {
      auto* edit = dynamic_cast<TEdit*>(form->FindComponent(u"edName"));
      return edit && form->Active() && edit->Focused();
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
