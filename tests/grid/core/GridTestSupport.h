// Shared by the grid tests: the units brought up once for the executable, a grid made without a
// window, and keys as the user types them (to the focused window).
#pragma once

#include <gtest/gtest.h>

#include "grid/core/StringGrid.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace GridTest {

// A grid of Cols x Rows (one fixed row and column) with no owner and no window; freed by the
// caller (or by Owned).
TRavUvuzovOvaz* NewGrid(Integer Cols, Integer Rows);

template <class T>
struct Owned {
  T* Ptr;
  explicit Owned(T* p) : Ptr(p) {}
  ~Owned() { TObject::Free(Ptr); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return Ptr; }
  T* get() const { return Ptr; }
};

// Input as the user gives it (tests/support/UserInput.h).
using TestInput::Pump;
using TestInput::TypeText;
using TestInput::PressKey;
using TestInput::ShowAndActivate;

inline std::string U8(const String& s) { return UTF8Encode(s); }

}  // namespace GridTest
