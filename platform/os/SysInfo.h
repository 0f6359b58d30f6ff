// The operating-system version the program reports. The program was written for the Windows NT
// family; the version stands for the generation whose features the code may use (visual
// styles, the newer dialogs), so it is fixed: NT 6.1, build 7601.
#pragma once

#include "platform/rtl/System.h"

constexpr Cardinal VER_PLATFORM_WIN32s = 0;
constexpr Cardinal VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr Cardinal VER_PLATFORM_WIN32_NT = 2;

inline constexpr Integer Win32Platform = Integer(VER_PLATFORM_WIN32_NT);
inline constexpr Integer Win32MajorVersion = 6;
inline constexpr Integer Win32MinorVersion = 1;
inline constexpr Integer Win32BuildNumber = 7601;

struct OSVERSIONINFO {
  Cardinal dwOSVersionInfoSize = 0;  // set by the caller: sizeof(OSVERSIONINFO), 276
  Cardinal dwMajorVersion = 0;
  Cardinal dwMinorVersion = 0;
  Cardinal dwBuildNumber = 0;
  Cardinal dwPlatformId = 0;
  Char szCSDVersion[128] = {};
};
static_assert(sizeof(OSVERSIONINFO) == 276);
using OSVERSIONINFOW = OSVERSIONINFO;

// Fills Info with the version above. The caller sets dwOSVersionInfoSize first; any size other
// than 276 fails (false, GetLastError ERROR_INVALID_PARAMETER) and leaves Info alone.
bool GetVersionEx(OSVERSIONINFO& Info);
