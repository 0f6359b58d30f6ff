// Scoped guards for state that is not a GDI object (for those see platform/graphics/GdiGuards.h):
//
//   TRestoreValue<T>  remembers a variable (and optionally sets it to a new value); puts the
//                     remembered value back on leaving
//   TScopeExit<F>     runs a function on leaving, unless dismissed
//
// Both act also when the scope is left by an exception. Their constructors are [[nodiscard]]:
// a guard made as a temporary would undo at once.
//
// TScopeExit behaves as a finally block: an exception its function raises while the scope ends
// normally reaches the caller; while the scope is already left by an exception, that one is
// kept and the function's own is dropped (throwing then would end the program).
#pragma once

#include <exception>
#include <utility>

template <class T>
class TRestoreValue {
 public:
  [[nodiscard]] explicit TRestoreValue(T& Var) : FVar(Var), FSaved(Var) {}
  template <class U>
  [[nodiscard]] TRestoreValue(T& Var, U&& NewValue) : FVar(Var), FSaved(std::exchange(Var, std::forward<U>(NewValue))) {}
  ~TRestoreValue() { FVar = std::move(FSaved); }
  TRestoreValue(const TRestoreValue&) = delete;
  TRestoreValue& operator=(const TRestoreValue&) = delete;
  // The value the variable had when the guard was made.
  const T& Saved() const { return FSaved; }

 private:
  T& FVar;
  T FSaved;
};

template <class F>
class TScopeExit {
 public:
  [[nodiscard]] explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
  ~TScopeExit() noexcept(false) {
    if (!FActive) return;
    if (std::uncaught_exceptions() == FUncaught) {
      FFn();
      return;
    }
    try {
      FFn();
    } catch (...) {
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  // The function will not run.
  void Dismiss() { FActive = false; }

 private:
  F FFn;
  int FUncaught = std::uncaught_exceptions();
  bool FActive = true;
};
