// The shell's "open": a document, folder or link handed to the desktop's program for it.
#pragma once

#include "platform/os/ShellOpen.h"
#include "platform/rtl/PlatformTypes.h"

// Opens File with Operation "open" (the only operation offered): a link with a scheme
// ("https://...", "mailto:...") or a path. Returns a value above 32 when the desktop took it,
// 2 (file not found) or 31 (no program for it) otherwise. Parameters, Directory and ShowCmd are
// kept for callers written against the system call and not used.
Integer ShellExecute(HWND Wnd, const String& Operation, const String& File, const String& Parameters,
                     const String& Directory, Integer ShowCmd);

// The opener's test hook (SetShellOpenHook) comes from platform/os/ShellOpen.h.
