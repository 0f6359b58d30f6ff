// Help calls. HtmlHelp shows a page of a compiled HTML help file (the .chm format, whatever the
// file's extension) in a viewer window of its own: the file's pages with their pictures, laid out
// right to left, their links followed inside the file; Esc closes it and gives the keys back to
// the window that was active when it was shown. One viewer serves the whole program; a new page
// replaces the one it shows. WinHelp files are not read: WinHelp always answers false.
#pragma once

#include <functional>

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

// File is "<help file>" or "<help file>::/<page>" (the page inside the file, such as
// "Preview.htm"); without a page the file's start page is shown. HH_DISPLAY_TOPIC,
// HH_DISPLAY_TOC, HH_DISPLAY_INDEX and HH_DISPLAY_SEARCH show the page, HH_CLOSE_ALL closes the
// viewer; other commands do nothing. A file that is missing or no help file, or a page it does
// not hold, shows nothing and says nothing. A damaged help file that cannot be read within a few
// seconds, or a page that asks too much of the layout (too large, nested too deep), shows why in
// Persian instead. The viewer is no window of this layer: the answer is always null.
HWND HtmlHelp(HWND Caller, const Char* File, UINT Command, uintptr_t Data);
// Always false.
BOOL WinHelp(HWND Wnd, const Char* HelpFile, UINT Command, uintptr_t Data);

// Tests put a recorder in place of the viewer: it gets the help file and the page asked for
// ("" for the start page) of every page HtmlHelp would show, and answers whether it showed it.
// Null gives the viewer back. Returns the hook that was set.
using THelpViewerHook = std::function<bool(const String& File, const String& Page)>;
THelpViewerHook SetHelpViewerHook(THelpViewerHook Hook);

// What the viewer shows now: the page's name inside its file, its title and its text without
// markup (all "" when the viewer is closed), and the Persian words it shows instead when it could
// not read the file or refused the page ("" when it shows the page). PictureRefusals: what the
// page shows in place of each picture it could not show, one a line.
struct THelpViewerState {
  String File, Page, Title, Text, Refusal, PictureRefusals;
  bool Visible = false;
};
THelpViewerState HelpViewerState();
