/*
 * Turns keys, text and mouse actions into INPUT records for SendInput, then lets Pump handle
 * queued messages before returning. Keys name no window and go to the focused one, so
 * ShowAndActivate comes first; the mouse helpers convert a control's client point to screen
 * coordinates.
 */
#include "tests/support/UserInput.h"

#include <vector>

#include "platform/ui/window/WindowFunctions.h"

namespace TestInput {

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

// Modifiers are released in reverse order around the key: Ctrl+Shift+A sends Shift down, Ctrl
// down, A down, A up, Ctrl up, Shift up.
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
  if (Shift.Contains(ssAlt)) key(VK_MENU, false);
  key(Vk, false);
  key(Vk, true);
  if (Shift.Contains(ssAlt)) key(VK_MENU, true);
  if (Shift.Contains(ssCtrl)) key(VK_CONTROL, true);
  if (Shift.Contains(ssShift)) key(VK_SHIFT, true);
  SendInput(UINT(in.size()), in.data());
  Pump(1);
}

void MoveMouseTo(TControl* Control, TPoint Point) {
  TPoint s = Control->ClientToScreen(Point);
  SetCursorPos(s.X, s.Y);
  INPUT in;
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &in);
  Pump(1);
}

void ClickAt(TControl* Control, TPoint Point) {
  TPoint s = Control->ClientToScreen(Point);
  SetCursorPos(s.X, s.Y);
  INPUT in[3];
  in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, in);
  Pump(1);
}

void ShowAndActivate(TCustomForm* Form) {
  Form->Show();
  Pump(3);
  // Messages queued by Show are handled before activation; the Pump after it takes what activation
  // itself queues.
  SetActiveWindow(Form->Handle());
  Pump(2);
}

}  // namespace TestInput
