// Calls found by name, for code that loads a system library and asks for its entry points
// (LoadLibrary, GetProcAddress, FreeLibrary, GetModuleHandle).
//
// The libraries known: the theme library ("uxtheme.dll", every name it exports, see
// Themes.h), the window library ("user32.dll": SetLayeredWindowAttributes,
// UpdateLayeredWindow), the help library ("hhctrl.ocx": HtmlHelpW and HtmlHelpA, the help viewer of
// Help.h) and the GDI+ library ("gdiplus.dll": every entry point of GdiPlus.h). Names are
// compared without regard to case or folder, ".dll" may be left out. Any
// other library does not load (0), a name a library lacks gives null, and a freed or made-up
// module handle gives null too.
#pragma once

#include "platform/rtl/PlatformTypes.h"

using FARPROC = void (*)();

HMODULE LoadLibrary(const String& FileName);
// The module when it is loaded (0 otherwise).
HMODULE GetModuleHandle(const String& ModuleName);
FARPROC GetProcAddress(HMODULE Module, const char* ProcName);
// Each LoadLibrary is matched by one FreeLibrary; the last one unloads.
BOOL FreeLibrary(HMODULE Module);
