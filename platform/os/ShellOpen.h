// Opening a document or a link with the desktop's default application (the shell's "open").
#pragma once

#include <functional>

#include "platform/rtl/System.h"

// Hands the file or URL to the desktop's opener and returns at once; false when the opener could
// not be started. What the opener makes of it is not waited for.
bool ShellOpenDocument(const String& FileOrUrl);

// Tests put a recorder in place of the desktop, for this opener and the shell's ShellExecute
// alike: it gets each target and answers whether it was opened. Null gives the desktop back.
// Returns the hook that was set.
using TShellOpenHook = std::function<bool(const String& Target)>;
TShellOpenHook SetShellOpenHook(TShellOpenHook Hook);
// The hook in place (null: the desktop's).
const TShellOpenHook& ShellOpenHook();
