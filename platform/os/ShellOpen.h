// Opening a document or a link with the desktop's default application (the shell's "open").
#pragma once

#include "platform/rtl/System.h"

// Hands the file or URL to the desktop's opener and returns at once; false when the opener could
// not be started. What the opener makes of it is not waited for.
bool ShellOpenDocument(const String& FileOrUrl);
