// A small program for the end-to-end test of the drop-down editors: a form with a money edit
// (two decimals) and a calculator drop-down. Once the money edit has the focus it writes the
// ready file, and beside it "<ready>.keys": the screen centre of the calculator's arrow button.
// While the calculator's popup is open it writes "<ready>.popup": one line per key, its caption
// and its screen centre. "<ready>.state" says what the demo has done (DemoProgram::WatchState)
// and which control has the focus, whether the popup is open and both values. Esc on the form
// closes it; the output file then gets the two values, one a line (UTF-8).
#include <fstream>

#include "drawing/GdiPlusUnit.h"
#include "dropdown/kinds/CalculatorDropDown.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/controls/Timers.h"
#include "tests/e2e/DemoProgram.h"

namespace {

class TDropDownDemoForm : public TForm {
  TESSOR_CLASS(TDropDownDemoForm, TForm)
 public:
  explicit TDropDownDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Drop-down demo");
    SetBounds(40, 40, 380, 140);
    SetKeyPreview(true);
    Money = new TAdvCustomDropDown(this);
    Money->SetParent(this);
    Money->SetBounds(16, 16, 200, 24);
    Money->SetEditType(etMoney);
    Money->SetPrecision(2);
    Money->SetEditText(u"");
    Money->SetTabOrder(0);
    Calculator = new TAdvCalculatorDropdown(this);
    Calculator->SetParent(this);
    Calculator->SetBounds(16, 60, 200, 24);
    Calculator->SetTabOrder(1);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_ESCAPE && !Calculator->DroppedDown()) Close();
    };
    OnClose = [this](TObject*, TCloseAction&) {
      std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
      out << ToUtf8(Money->GetText()) << "\n" << ToUtf8(Calculator->GetText()) << "\n";
    };
  }
  String OutputFile;
  String PopupFile;
  TAdvCustomDropDown* Money;
  TAdvCalculatorDropdown* Calculator;

  // The keys of the open popup, written once per opening.
  void NotePopup() {
    TDropDownForm* f = Calculator->DropDownForm();
    const bool open = f && f->Visible() && Calculator->DroppedDown();
    if (!open) {
      FPopupWritten = false;
      return;
    }
    if (FPopupWritten) return;
    FPopupWritten = true;
    TCustomButtonPanel* panel = Calculator->ButtonPanel();
    std::ofstream out(ToUtf8(PopupFile) + ".tmp", std::ios::binary);
    for (Integer i = 0; i < panel->ButtonCount(); ++i) {
      const TCalcButtonItem& b = panel->Button(i);
      const TPoint c = panel->ClientToScreen(TPoint((b.Rect.Left + b.Rect.Right) / 2, (b.Rect.Top + b.Rect.Bottom) / 2));
      out << (b.Caption.empty() ? std::string("blank") : ToUtf8(b.Caption)) << " " << c.X << " " << c.Y << "\n";
    }
    out.close();
    std::rename((ToUtf8(PopupFile) + ".tmp").c_str(), ToUtf8(PopupFile).c_str());
  }

 private:
  bool FPopupWritten = false;
};
TESSOR_IMPLEMENT_CLASS(TDropDownDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "dropdown_demo <output file> [<ready file>]";
  demo.Title = u"Drop-down demo";
  demo.InitUnits = [] {
    // The calculator's keys are painted through GDI+: without it they would have no face.
    InitGdiPlusUnit();
    InitDropDownUnit();
    InitCalculatorDropDownUnit();
  };
  demo.DoneUnits = [] {
    DoneDropDownUnit();
    DoneGdiPlusUnit();
  };
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TDropDownDemoForm::StaticClass());
    TDropDownDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->Show();
    form->SetActiveControl(form->Money);
    if (ReadyFile.empty()) return;
    form->PopupFile = ReadyFile + u".popup";
    auto* timer = new TTimer(form);
    timer->SetInterval(50);
    timer->OnTimer = [form](TObject*) { form->NotePopup(); };
    timer->SetEnabled(true);
    DemoProgram::WatchState(form, ReadyFile + u".state", [form] {
      const char* focus = form->Money->Focused() ? "money" : form->Calculator->Focused() ? "calculator" : "other";
      return std::string("focus ") + focus + "\npopup " + (form->Calculator->DroppedDown() ? "open" : "closed") +
             "\nmoney " + ToUtf8(form->Money->GetText()) + "\ncalculator " + ToUtf8(form->Calculator->GetText()) +
             "\n";
    });
    DemoProgram::WatchReadiness(form, ReadyFile, [form, ReadyFile] {
      if (!(form->Active() && form->Money->Focused())) return false;
      TDropDownEditButton* b = form->Calculator->Button();
      const TPoint c = b->ClientToScreen(TPoint(b->Width() / 2, b->Height() / 2));
      std::ofstream out(ToUtf8(ReadyFile) + ".keys", std::ios::binary);
      out << c.X << " " << c.Y << "\n";
      return true;
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
