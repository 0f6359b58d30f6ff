#include "tests/grid/core/GridTestSupport.h"

#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"

namespace GridTest {

namespace {

class GridEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    InitGridUnit();
    Application->Initialize();
  }
  void TearDown() override {
    DoneGridUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(new GridEnvironment);

}  // namespace

TRavUvuzovOvaz* NewGrid(Integer Cols, Integer Rows) {
  auto* g = new TRavUvuzovOvaz(nullptr);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  return g;
}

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

}  // namespace GridTest
