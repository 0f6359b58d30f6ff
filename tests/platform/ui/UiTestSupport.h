// Shared by the window layer's tests: the units brought up once for the executable, and input
// as the user gives it (through the backend's input handling).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace UiTest {

// Message boxes shown while no test captures them (they answer their default button).
std::vector<TMessageDlgParams>& StrayBoxes();

// Input as the user gives it (tests/support/UserInput.h).
using TestInput::Pump;
using TestInput::TypeText;
using TestInput::PressKey;
using TestInput::ClickAt;
using TestInput::MoveMouseTo;
using TestInput::ShowAndActivate;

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
