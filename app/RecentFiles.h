// The recent-file list of the main window: its update rule, apart from the window.
#pragma once

#include "platform/rtl/System.h"

class TStrings;

constexpr Integer MaxRecentFiles = 10;

// Records FileName in Items, the recent files oldest first: a name already listed (the last
// entry equal to it, compared exactly) moves to the end, a new non-empty name is appended, and
// the oldest entries go until at most MaxRecentFiles remain. An empty name only trims.
void AddtoRecentList(TStrings* Items, const String& FileName);
