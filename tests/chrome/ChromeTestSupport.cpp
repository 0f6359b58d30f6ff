#include "tests/chrome/ChromeTestSupport.h"

#include "chrome/AdvPopupMenu.h"
#include "chrome/EllipsisLabel.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/Registry.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/WindowFunctions.h"

namespace ChromeTest {

namespace {

class ChromeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    RegisterEllipsLabel();
    InitAdvMenusUnit();
    Application->Initialize();
  }
  void TearDown() override {
    DoneAdvMenusUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new ChromeEnvironment);

}  // namespace

void Pump(Integer Rounds) {
  for (Integer i = 0; i < Rounds; ++i) Application->ProcessMessages();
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
  if (Shift.Contains(ssCtrl)) key(VK_CONTROL, false);
  key(Vk, false);
  key(Vk, true);
  if (Shift.Contains(ssCtrl)) key(VK_CONTROL, true);
  SendInput(UINT(in.size()), in.data());
  Pump(1);
}

void ShowAndActivate(TCustomForm* Form) {
  Form->Show();
  Pump(3);
  SetActiveWindow(Form->Handle());
  Pump(2);
}

ScopedRegistry::ScopedRegistry() : FOld(RegistryStoreFile()) {
  SetRegistryStoreFile(FromUtf8((FDir / "registry").string()));
}

ScopedRegistry::~ScopedRegistry() { SetRegistryStoreFile(String()); }

void ScopedRegistry::SetInteger(const String& Key, const String& Name, Integer Value) {
  TRegistry reg;
  reg.SetLazyWrite(false);
  reg.OpenKey(u"\\" + Key, true);
  reg.WriteInteger(Name, Value);
  reg.CloseKey();
}

void ScopedRegistry::CreateKey(const String& Key) {
  TRegistry reg;
  reg.CreateKey(u"\\" + Key);
}

}  // namespace ChromeTest
