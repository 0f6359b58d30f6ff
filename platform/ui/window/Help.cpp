#include "platform/ui/window/Help.h"

HWND HtmlHelp(HWND, const Char*, UINT, uintptr_t) { return nullptr; }
BOOL WinHelp(HWND, const Char*, UINT, uintptr_t) { return false; }
