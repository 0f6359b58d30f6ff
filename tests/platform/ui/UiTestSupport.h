// Shared by the window layer's tests: the units brought up once for the executable, and input
// as the user gives it (through the backend's input handling).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/TestSupport.h"

namespace UiTest {

// Message boxes shown while no test captures them (they answer their default button).
std::vector<TMessageDlgParams>& StrayBoxes();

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

// A modal hook for the life of the object.
class ScopedModalHook {
 public:
  explicit ScopedModalHook(TModalHook Hook) : FOld(SetModalHook(std::move(Hook))) {}
  ~ScopedModalHook() { SetModalHook(std::move(FOld)); }
  ScopedModalHook(const ScopedModalHook&) = delete;
  ScopedModalHook& operator=(const ScopedModalHook&) = delete;

 private:
  TModalHook FOld;
};

// Frees a component at the end of a scope (through its Free, as the platform frees).
template <class T>
struct Owned {
  T* Ptr;
  explicit Owned(T* p) : Ptr(p) {}
  ~Owned() { TObject::Free(Ptr); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return Ptr; }
  T* get() const { return Ptr; }
  T* release() {
    T* p = Ptr;
    Ptr = nullptr;
    return p;
  }
};

}  // namespace UiTest
