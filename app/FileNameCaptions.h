// File names inside the Persian texts of the main window: the window's caption, the ribbon's
// caption and the recent-file menu. A path is a left-to-right run: set inside right-to-left
// text without marks, its slashes and dots take the Persian direction and the path reads
// scrambled, so each one is isolated (U+2066 ... U+2069).
#pragma once

#include "platform/rtl/System.h"

class TStrings;

// Path between a left-to-right isolate and its end; empty stays empty.
String LeftToRightPath(const String& Path);
// The path a text of LeftToRightPath holds (any other text as it is).
String PathFromLeftToRight(const String& Text);

// "تسور", and " - " with the file's path when there is one.
String TessorWindowCaption(const String& FileName);
// The ribbon's title: the program's, and " - " with the file's name when there is one.
String TessorRibbonCaption(const String& FileName);

// Shown := Files, each path isolated, for a menu drawn right to left.
void ShowRecentFiles(TStrings* Shown, TStrings* Files);
