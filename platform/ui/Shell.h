// The shell's "open": a document, folder or link handed to the desktop's program for it.
#pragma once

#include <functional>

#include "platform/rtl/PlatformTypes.h"

// Opens File with Operation "open" (the only operation offered): a link with a scheme
// ("https://...", "mailto:...") or a path. Returns a value above 32 when the desktop took it,
// 2 (file not found) or 31 (no program for it) otherwise. Parameters, Directory and ShowCmd are
// kept for callers written against the system call and not used.
Integer ShellExecute(HWND Wnd, const String& Operation, const String& File, const String& Parameters,
                     const String& Directory, Integer ShowCmd);

// Tests put a recorder in place of the desktop: it gets each target and answers whether it was
// opened. Null gives the desktop back.
using TShellOpenHook = std::function<bool(const String& Target)>;
void SetShellOpenHook(TShellOpenHook Hook);
