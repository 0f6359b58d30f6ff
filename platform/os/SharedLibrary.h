// Shared libraries opened when a feature first needs them rather than at start-up (the Access
// database reader, the legacy spreadsheet reader, the help file reader): the program starts
// without loading them, and on a machine without one everything else still works, and using the
// feature says which library is missing and which package installs it.
//
// Classes: TSharedLibrary, TSharedFunction.
#pragma once

#include <initializer_list>
#include <mutex>

#include "platform/rtl/System.h"

// A function pointer of a caller's table, filled with the library's function of that name.
class TSharedFunction {
 public:
  template <class F>
  TSharedFunction(F*& Target, const char* Name)
      : FTarget(&Target), FName(Name), FSet([](void* T, void* Address) {
          *static_cast<F**>(T) = reinterpret_cast<F*>(Address);
        }) {}
  const char* Name() const { return FName; }
  void Set(void* Address) const { FSet(FTarget, Address); }

 private:
  void* FTarget;
  const char* FName;
  void (*FSet)(void*, void*);
};

class TSharedLibrary {
 public:
  // SoName: the file the dynamic loader looks for; Package: the system package that installs
  // it; Purpose: what cannot be done without it ("Access database files cannot be read").
  TSharedLibrary(const char* SoName, const char* Package, const char* Purpose)
      : FSoName(SoName), FPackage(Package), FPurpose(Purpose) {}
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // Opens the library and fills Functions, the first time only (later calls give the first
  // answer): empty when all were found, else the message for the user, naming what cannot be
  // done, the library, its package and the loader's reason. Safe from any thread.
  const String& Load(std::initializer_list<TSharedFunction> Functions);

 private:
  const char* FSoName;
  const char* FPackage;
  const char* FPurpose;
  std::once_flag FOnce;
  String FError;
};
