// Help calls. There is no help viewer here: every call does nothing, shows nothing and says
// nothing, and answers as a call whose viewer did not open.
#pragma once

#include "platform/rtl/PlatformTypes.h"

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_DISPLAY_SEARCH = 0x0003;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_KEY = 0x0101;

// The viewer's window: always null.
HWND HtmlHelp(HWND Caller, const Char* File, UINT Command, uintptr_t Data);
// Always false.
BOOL WinHelp(HWND Wnd, const Char* HelpFile, UINT Command, uintptr_t Data);
