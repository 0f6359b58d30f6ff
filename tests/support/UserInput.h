// Input as the user gives it, for the tests that drive windows: keys, text and clicks go
// through the backend's input handling to the focused window, then the queue is handled.
#pragma once

#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"

namespace TestInput {

// Handles what is waiting, a few rounds (activation and focus arrive queued).
void Pump(Integer Rounds = 3);

// Keys and text as typed on the keyboard, to the focused window.
void TypeText(const String& Text);
void PressKey(Word Vk, TShiftState Shift = TShiftState());
// A click of the left button at a point of a control (client coordinates).
void ClickAt(TControl* Control, TPoint Point);
void MoveMouseTo(TControl* Control, TPoint Point);

// Shows the form and waits until it is active and has the focus.
void ShowAndActivate(TCustomForm* Form);

}  // namespace TestInput
