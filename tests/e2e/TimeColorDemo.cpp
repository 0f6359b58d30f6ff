// A small program for the end-to-end test of the time and colour drop-downs: a form with a time
// edit (typing allowed) and a colour list of Persian colour names. Once the time edit has the
// focus, with its whole text selected, it writes the ready file and beside it "<ready>.keys":
// the screen centre of the colour drop-down's arrow button. While the time popup is open it
// writes "<ready>.watch" (the screen centre of the watch); while the colour popup is open,
// "<ready>.colors". Esc on the form closes it; the output file then gets the time text and the
// colour's caption, one a line (UTF-8).
#include <cstdio>
#include <fstream>

#include "dropdown/kinds/ColorPickerDropDown.h"
#include "dropdown/kinds/TimePickerDropDown.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/controls/Timers.h"
#include "tests/e2e/DemoProgram.h"

namespace {

void WriteOnce(const String& Path, const std::string& Text) {
  std::ofstream out(ToUtf8(Path) + ".tmp", std::ios::binary);
  out << Text;
  out.close();
  std::rename((ToUtf8(Path) + ".tmp").c_str(), ToUtf8(Path).c_str());
}

class TTimeColorDemoForm : public TForm {
  TESSOR_CLASS(TTimeColorDemoForm, TForm)
 public:
  explicit TTimeColorDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Time and colour demo");
    SetBounds(40, 40, 380, 140);
    SetKeyPreview(true);
    Time = new TAdvTimePickerDropDown(this);
    Time->SetParent(this);
    Time->SetBounds(16, 16, 150, 24);
    Time->SetEditorEnabled(true);
    Time->SetTabOrder(0);
    Colors = new TAdvColorPickerDropDown(this);
    Colors->SetParent(this);
    Colors->SetBounds(16, 60, 200, 24);
    Colors->SetTabOrder(1);
    for (const auto& [name, color] : {std::pair<const char16_t*, TColor>{u"قرمز", clRed}, {u"سبز", clGreen},
                                      {u"سیاه", clBlack}, {u"آبی", clBlue}})
      Colors->Colors()->Add(name, color);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_ESCAPE && !Time->DroppedDown() && !Colors->DroppedDown()) Close();
    };
    OnClose = [this](TObject*, TCloseAction&) {
      std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
      out << ToUtf8(Time->Text()) << "\n" << ToUtf8(Colors->SelectedColorText()) << "\n";
    };
  }
  String OutputFile;
  String ReadyFile;
  TAdvTimePickerDropDown* Time;
  TAdvColorPickerDropDown* Colors;

  // The open popups, noted once per opening.
  void NotePopups() {
    const bool watch = Time->DroppedDown() && Time->DropDownForm()->Visible();
    if (watch && !FWatchWritten) {
      TAdvWatch* w = Time->Watch();
      const TPoint c = w->ClientToScreen(w->GetWatchCenter());
      WriteOnce(ReadyFile + u".watch", std::to_string(c.X) + " " + std::to_string(c.Y) + "\n");
    }
    FWatchWritten = watch;
    const bool colors = Colors->DroppedDown() && Colors->DropDownForm()->Visible();
    if (colors && !FColorsWritten) WriteOnce(ReadyFile + u".colors", "open\n");
    FColorsWritten = colors;
  }

 private:
  bool FWatchWritten = false;
  bool FColorsWritten = false;
};
TESSOR_IMPLEMENT_CLASS(TTimeColorDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "time_color_demo <output file> [<ready file>]";
  demo.Title = u"Time and colour demo";
  demo.InitUnits = [] {
    InitDropDownUnit();
    InitTimePickerDropDownUnit();
    InitColorPickerDropDownUnit();
  };
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TTimeColorDemoForm::StaticClass());
    TTimeColorDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->Show();
    form->SetActiveControl(form->Time);
    if (ReadyFile.empty()) return;
    form->ReadyFile = ReadyFile;
    auto* timer = new TTimer(form);
    timer->SetInterval(50);
    timer->OnTimer = [form](TObject*) { form->NotePopups(); };
    timer->SetEnabled(true);
    DemoProgram::WatchReadiness(form, ReadyFile, [form, ReadyFile] {
      if (!(form->Active() && form->Time->Focused())) return false;
      form->Time->SelectAll();
      TDropDownEditButton* b = form->Colors->Button();
      const TPoint c = b->ClientToScreen(TPoint(b->Width() / 2, b->Height() / 2));
      std::ofstream out(ToUtf8(ReadyFile) + ".keys", std::ios::binary);
      out << c.X << " " << c.Y << "\n";
      return true;
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
