// Per-user folders, after the XDG base directory rules. Paths come without a trailing '/'.
#pragma once

#include "platform/rtl/System.h"

// $XDG_CONFIG_HOME when set to an absolute path, otherwise ~/.config.
String UserConfigDir();
// $XDG_DATA_HOME when set to an absolute path, otherwise ~/.local/share.
String UserDataDir();

// The platform's special folder numbers the system asks for.
constexpr Integer CSIDL_PERSONAL = 5;        // ~/Documents when it exists, else ~
constexpr Integer CSIDL_APPDATA = 26;        // UserConfigDir()
constexpr Integer CSIDL_LOCAL_APPDATA = 28;  // UserDataDir()
constexpr Integer CSIDL_COMMON_APPDATA = 35; // UserDataDir()

// The folder of a CSIDL number; raises EArgumentException for a number not listed above.
String GetSpecialFolderPath(Integer Csidl);
