/*
 * Maps the names of four known libraries to small indexes, and turns each index into a module
 * handle and a load count. LoadLibrary raises the count and FreeLibrary lowers it. GetModuleHandle
 * and GetProcAddress accept a library only while its count is above zero, except the window
 * library, which needs no load. Failures leave a code through SetLastError.
 */
#include "platform/ui/window/Libraries.h"

#include <cstring>
#include <mutex>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/System.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Themes.h"
#include "platform/ui/window/WindowFunctions.h"

namespace {

constexpr Cardinal ERROR_MOD_NOT_FOUND = 126;
constexpr Cardinal ERROR_PROC_NOT_FOUND = 127;

// The order matters: each value is both the index into LoadCounts and the offset from FirstHandle,
// so libCount must stay last.
enum TLibrary { libTheme, libUser, libHelp, libGdiPlus, libCount };
// Handles well away from the small numbers that mean failure.
constexpr HMODULE FirstHandle = 0x10000;

// Guards LoadCounts, which calls from several threads may change.
std::mutex Lock;
Integer LoadCounts[libCount] = {};

// Returns -1 for an unknown name. For example, "C:\Windows\UxTheme" is cut to "uxtheme", gains
// ".dll" and gives libTheme.
Integer LibraryOf(const String& FileName) {
  String name = LowerCase(ExtractFileName(StringReplace(FileName, u"\\", u"/", {rfReplaceAll})));
  if (ExtractFileExt(name).empty()) name += u".dll";
  if (name == u"uxtheme.dll") return libTheme;
  if (name == u"user32.dll") return libUser;
  if (name == u"hhctrl.ocx") return libHelp;
  if (name == u"gdiplus.dll") return libGdiPlus;
  return -1;
}

// Undoes FirstHandle + index: 0x10003 gives 3, libGdiPlus, while 0x10004 is out of range and gives
// -1.
Integer LibraryOf(HMODULE Module) {
  if (Module < FirstHandle || Module >= FirstHandle + libCount) return -1;
  return Integer(Module - FirstHandle);
}

HWND HtmlHelpA(HWND Caller, const char*, UINT Command, uintptr_t Data) { return HtmlHelp(Caller, nullptr, Command, Data); }

// The cast drops the signature, so a caller must cast the result back to the function's exact type
// before calling it.
template <class F>
FARPROC LibraryProc(F* Function) {
  return reinterpret_cast<FARPROC>(Function);
}

}  // namespace

HMODULE LoadLibrary(const String& FileName) {
  const Integer lib = LibraryOf(FileName);
  if (lib < 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::lock_guard<std::mutex> guard(Lock);
  ++LoadCounts[lib];
  return FirstHandle + HMODULE(lib);
}

HMODULE GetModuleHandle(const String& ModuleName) {
  const Integer lib = LibraryOf(ModuleName);
  std::lock_guard<std::mutex> guard(Lock);
  // The window library is always there, as it is for any program with windows.
  if (lib < 0 || (lib != libUser && LoadCounts[lib] == 0)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return FirstHandle + HMODULE(lib);
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
  const Integer lib = LibraryOf(Module);
  {
    // The lock covers only the count check; the name lookup below runs without it.
    std::lock_guard<std::mutex> guard(Lock);
    if (lib < 0 || (lib != libUser && LoadCounts[lib] == 0)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  FARPROC proc = nullptr;
  if (ProcName) {
    switch (lib) {
      case libTheme: proc = ThemeProcAddress(ProcName); break;
      case libUser:
        if (std::strcmp(ProcName, "SetLayeredWindowAttributes") == 0) proc = LibraryProc(&SetLayeredWindowAttributes);
        else if (std::strcmp(ProcName, "UpdateLayeredWindow") == 0) proc = LibraryProc(&UpdateLayeredWindow);
        break;
      case libHelp:
        if (std::strcmp(ProcName, "HtmlHelpW") == 0) proc = LibraryProc(&HtmlHelp);
        else if (std::strcmp(ProcName, "HtmlHelpA") == 0) proc = LibraryProc(&HtmlHelpA);
        break;
      case libGdiPlus: proc = GdiPlusProcAddress(ProcName); break;
      default: break;
    }
  }
  // A null ProcName skips the lookup and ends here too.
  if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
  return proc;
}

BOOL FreeLibrary(HMODULE Module) {
  const Integer lib = LibraryOf(Module);
  std::lock_guard<std::mutex> guard(Lock);
  // The window library has no exception here: a handle got from GetModuleHandle alone, with no
  // load counted, is refused, which keeps the count from going below zero.
  if (lib < 0 || LoadCounts[lib] == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  --LoadCounts[lib];
  return true;
}
