// The recent-file list of the main window: its update rule, apart from the window, and its
// update in the settings file that several windows share.
#pragma once

#include "platform/rtl/System.h"

class TStrings;
class TRzPropertyStore;

constexpr Integer MaxRecentFiles = 10;

// Records FileName in Items, the recent files oldest first: a name already listed (the last
// entry equal to it, compared exactly) moves to the end, a new non-empty name is appended, and
// the oldest entries go until at most MaxRecentFiles remain. An empty name only trims.
void AddtoRecentList(TStrings* Items, const String& FileName);

// Records FileName in Items, the list Store keeps, by the rule of AddtoRecentList: the list is
// read from the store anew, changed and saved while the store's folder is locked, so that files
// another window of the program adds at the same time stay. An empty name only trims the list
// this window holds. Raises the store's error when it cannot be written.
void AddRecentFile(TRzPropertyStore* Store, TStrings* Items, const String& FileName);
