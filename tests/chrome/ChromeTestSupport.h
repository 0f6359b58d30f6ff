// Shared by the window chrome's tests: the units brought up once for the executable, input as
// the user gives it, and a registry store of the test's own.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace ChromeTest {

// Input as the user gives it (tests/support/UserInput.h).
using TestInput::Pump;
using TestInput::PressKey;
using TestInput::ShowAndActivate;

// A menu loop hook for the life of the object.
class ScopedMenuHook {
 public:
  explicit ScopedMenuHook(TMenuLoopHook Hook) : FOld(SetMenuLoopHook(std::move(Hook))) {}
  ~ScopedMenuHook() { SetMenuLoopHook(std::move(FOld)); }
  ScopedMenuHook(const ScopedMenuHook&) = delete;
  ScopedMenuHook& operator=(const ScopedMenuHook&) = delete;

 private:
  TMenuLoopHook FOld;
};

// Points the registry at an empty store file of its own, and back at the end.
class ScopedRegistry {
 public:
  ScopedRegistry();
  ~ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;
  // Writes an integer value, creating the key.
  void SetInteger(const String& Key, const String& Name, Integer Value);
  void CreateKey(const String& Key);

 private:
  TestSupport::TempDir FDir;
  String FOld;
};

}  // namespace ChromeTest
