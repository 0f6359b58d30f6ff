/*
 * Fills the caller's version record from fixed constants, after checking its declared size, so the
 * host system is never asked.
 */
#include "platform/os/SysInfo.h"

bool GetVersionEx(OSVERSIONINFO& Info) {
  if (Info.dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Info.dwMajorVersion = Cardinal(Win32MajorVersion);
  Info.dwMinorVersion = Cardinal(Win32MinorVersion);
  Info.dwBuildNumber = Cardinal(Win32BuildNumber);
  Info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  Info.szCSDVersion[0] = 0;
  return true;
}
