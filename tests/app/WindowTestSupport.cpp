#include "tests/app/WindowTestSupport.h"

#include "app/Startup.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Files.h"
#include "platform/ui/WindowFunctions.h"

namespace WindowTest {

void Pump(Integer Rounds) {
  for (Integer i = 0; i < Rounds; ++i) Application->ProcessMessages();
}

void TypeText(const String& Text) {
  for (Char c : Text) {
    INPUT in[2];
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in);
  }
  Pump(1);
}

void PressKey(Word Vk, TShiftState Shift) {
  std::vector<INPUT> in;
  auto key = [&](Word k, bool up) {
    INPUT i;
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  if (Shift.Contains(ssShift)) key(VK_SHIFT, false);
  if (Shift.Contains(ssCtrl)) key(VK_CONTROL, false);
  key(Vk, false);
  key(Vk, true);
  if (Shift.Contains(ssCtrl)) key(VK_CONTROL, true);
  if (Shift.Contains(ssShift)) key(VK_SHIFT, true);
  SendInput(UINT(in.size()), in.data());
  Pump(1);
}

void ShowAndActivate(TCustomForm* Form) {
  Form->Show();
  Pump(3);
  SetActiveWindow(Form->Handle());
  Pump(2);
}

void WindowTestBase::SetUpTestSuite() {
  // No box may wait for a person: a box nobody expected answers its default button.
  SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
  InitializeUnits();
  Application->Initialize();
  Application->SetTitle(u"ZVTessor");
}

void WindowTestBase::TearDownTestSuite() {
  FinalizeUnits();
  SetMessageDlgHandler(nullptr);
}

void WindowTestBase::SetUp() {
  Home = std::make_unique<TestSupport::TempDir>();
  std::filesystem::create_directories(ConfigDir());
  std::filesystem::create_directories(DataDir());
  Config = std::make_unique<TestSupport::ScopedEnv>("XDG_CONFIG_HOME", ConfigDir().c_str());
  Data = std::make_unique<TestSupport::ScopedEnv>("XDG_DATA_HOME", DataDir().c_str());
}

void WindowTestBase::TearDown() {
  Data.reset();
  Config.reset();
  Home.reset();
}

ScopedFileDialogs::ScopedFileDialogs(std::vector<String> Answers) : FAnswers(std::move(Answers)) {
  FOld = SetCommonDialogHook([this](TCommonDialog* d) {
    auto* f = dynamic_cast<TOpenDialog*>(d);
    if (!f) return false;
    Titles.push_back(f->Title());
    Filters.push_back(f->Filter());
    const String answer = Asked < FAnswers.size() ? FAnswers[Asked] : String();
    ++Asked;
    if (answer.empty()) return false;
    f->SetFileName(answer);
    f->Files()->Clear();
    f->Files()->Add(answer);
    return true;
  });
}

ScopedFileDialogs::~ScopedFileDialogs() { SetCommonDialogHook(std::move(FOld)); }

ScopedBoxes::ScopedBoxes(std::vector<TModalResult> Answers) : FAnswers(std::move(Answers)) {
  FOld = SetMessageDlgHandler([this](const TMessageDlgParams& p) {
    Shown.push_back(p);
    const size_t i = Shown.size() - 1;
    const TModalResult a = i < FAnswers.size() ? FAnswers[i] : mrNone;
    return a == mrNone ? ModalResultOfButton(p.DefaultButton) : a;
  });
}

ScopedBoxes::~ScopedBoxes() { SetMessageDlgHandler(std::move(FOld)); }

}  // namespace WindowTest
