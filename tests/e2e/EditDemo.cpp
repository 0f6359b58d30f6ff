// A small program for the end-to-end test of the window layer: a form with an edit. The text
// of the edit is written (UTF-8) to the file named by the first argument when the form closes
// (Esc or the close button). With a second argument, that file is created once the form is
// active with the focus in its edit: typing may begin.
#include <cstdio>
#include <fstream>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/Timers.h"

namespace {

class TDemoForm : public TForm {
  TESSOR_CLASS(TDemoForm, TForm)
 public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {}
  String OutputFile;
  String ReadyFile;

  // Tells the test when the edit can take keys.
  void WatchReadiness() {
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->OnTimer = [this, timer](TObject*) {
      auto* edit = dynamic_cast<TEdit*>(FindComponent(u"edName"));
      if (!edit || !Active() || !edit->Focused()) return;
      timer->SetEnabled(false);
      std::ofstream(ToUtf8(ReadyFile)) << "ready\n";
    };
  }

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
  if (argc < 2) {
    std::fprintf(stderr, "usage: edit_demo <output file>\n");
    return 2;
  }
  SetCommandLine(argc, argv);
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  int rc = 0;
  try {
    RegisterClassProps<TDemoForm>([](TPropRegistrar<TDemoForm>& r) {
      r.Method(u"FormClose", &TDemoForm::FormClose);
      r.Method(u"btnCloseClick", &TDemoForm::btnCloseClick);
    });
    RegisterClass(TDemoForm::StaticClass());
    Application->Initialize();
    Application->SetTitle(u"Persian edit demo");
    TDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = FromUtf8(argv[1]);
    form->ReadFormText(DemoFormText);
    if (argc > 2) {
      form->ReadyFile = FromUtf8(argv[2]);
      form->WatchReadiness();
    }
    Application->Run();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  DoneUiUnit();
  DoneGraphicsUnit();
  DoneClassesUnit();
  return rc;
}
