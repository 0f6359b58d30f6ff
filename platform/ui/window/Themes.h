// Visual styles: the theme calls (IsThemeActive, OpenThemeData, DrawThemeBackground,
// DrawThemeText, GetThemePartSize, CloseThemeData ...) over a part painter of our own, one
// light flat look on every machine.
//
// Classes painted (names compared without regard to case; OpenThemeData takes a ";"-separated
// list and opens the first it knows): "button", "combobox", "header", "progress", "spin",
// "scrollbar", "edit", "tab", "tooltip", "toolbar". Part and state numbers are the platform's
// (BP_PUSHBUTTON, PBS_HOT ...). A part a class does not have is refused with E_INVALIDARG and
// nothing is drawn. Every call takes a null or closed theme handle safely (E_INVALIDARG).
#pragma once

#include "platform/graphics/Gdi.h"

class TThemeData;
using HTHEME = TThemeData*;

// ---- Classes, parts and states -------------------------------------------------------------

// "button"
constexpr Integer BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4;
constexpr Integer PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;
constexpr Integer RBS_UNCHECKEDNORMAL = 1, RBS_UNCHECKEDHOT = 2, RBS_UNCHECKEDPRESSED = 3, RBS_UNCHECKEDDISABLED = 4,
                  RBS_CHECKEDNORMAL = 5, RBS_CHECKEDHOT = 6, RBS_CHECKEDPRESSED = 7, RBS_CHECKEDDISABLED = 8;
constexpr Integer CBS_UNCHECKEDNORMAL = 1, CBS_UNCHECKEDHOT = 2, CBS_UNCHECKEDPRESSED = 3, CBS_UNCHECKEDDISABLED = 4,
                  CBS_CHECKEDNORMAL = 5, CBS_CHECKEDHOT = 6, CBS_CHECKEDPRESSED = 7, CBS_CHECKEDDISABLED = 8,
                  CBS_MIXEDNORMAL = 9, CBS_MIXEDHOT = 10, CBS_MIXEDPRESSED = 11, CBS_MIXEDDISABLED = 12;
constexpr Integer GBS_NORMAL = 1, GBS_DISABLED = 2;
// "combobox"
constexpr Integer CP_DROPDOWNBUTTON = 1, CP_BORDER = 4, CP_READONLY = 5, CP_DROPDOWNBUTTONRIGHT = 6,
                  CP_DROPDOWNBUTTONLEFT = 7;
constexpr Integer CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;
// "header"
constexpr Integer HP_HEADERITEM = 1, HP_HEADERITEMLEFT = 2, HP_HEADERITEMRIGHT = 3, HP_HEADERSORTARROW = 4;
constexpr Integer HIS_NORMAL = 1, HIS_HOT = 2, HIS_PRESSED = 3;
constexpr Integer HSAS_SORTEDUP = 1, HSAS_SORTEDDOWN = 2;
// "progress"
constexpr Integer PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4, PP_FILL = 5, PP_FILLVERT = 6;
// "spin"
constexpr Integer SPNP_UP = 1, SPNP_DOWN = 2, SPNP_UPHORZ = 3, SPNP_DOWNHORZ = 4;
constexpr Integer UPS_NORMAL = 1, UPS_HOT = 2, UPS_PRESSED = 3, UPS_DISABLED = 4;
// "scrollbar"
constexpr Integer SBP_ARROWBTN = 1, SBP_THUMBBTNHORZ = 2, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKHORZ = 4,
                  SBP_UPPERTRACKHORZ = 5, SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7, SBP_GRIPPERHORZ = 8,
                  SBP_GRIPPERVERT = 9, SBP_SIZEBOX = 10;
constexpr Integer ABS_UPNORMAL = 1, ABS_DOWNNORMAL = 5, ABS_LEFTNORMAL = 9, ABS_RIGHTNORMAL = 13;
constexpr Integer SCRBS_NORMAL = 1, SCRBS_HOT = 2, SCRBS_PRESSED = 3, SCRBS_DISABLED = 4;
// "edit"
constexpr Integer EP_EDITTEXT = 1, EP_CARET = 2, EP_BACKGROUND = 3, EP_EDITBORDER_NOSCROLL = 6;
constexpr Integer ETS_NORMAL = 1, ETS_HOT = 2, ETS_SELECTED = 3, ETS_DISABLED = 4, ETS_FOCUSED = 5,
                  ETS_READONLY = 6;
// "tab"
constexpr Integer TABP_TABITEM = 1, TABP_TABITEMLEFTEDGE = 2, TABP_TABITEMRIGHTEDGE = 3, TABP_TABITEMBOTHEDGE = 4,
                  TABP_TOPTABITEM = 5, TABP_TOPTABITEMLEFTEDGE = 6, TABP_TOPTABITEMRIGHTEDGE = 7,
                  TABP_TOPTABITEMBOTHEDGE = 8, TABP_PANE = 9, TABP_BODY = 10;
constexpr Integer TIS_NORMAL = 1, TIS_HOT = 2, TIS_SELECTED = 3, TIS_DISABLED = 4, TIS_FOCUSED = 5;
// "tooltip"
constexpr Integer TTP_STANDARD = 1, TTP_STANDARDTITLE = 2, TTP_BALLOON = 3;
// "toolbar"
constexpr Integer TP_BUTTON = 1, TP_DROPDOWNBUTTON = 2, TP_SPLITBUTTON = 3, TP_SPLITBUTTONDROPDOWN = 4,
                  TP_SEPARATOR = 5, TP_SEPARATORVERT = 6;
constexpr Integer TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4, TS_CHECKED = 5, TS_HOTCHECKED = 6;

// Theme properties GetThemeColor answers.
constexpr Integer TMT_BORDERCOLOR = 3801, TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803;

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

constexpr DWORD STAP_ALLOW_NONCLIENT = 1, STAP_ALLOW_CONTROLS = 2, STAP_ALLOW_WEBCONTENT = 4;

// ---- Calls ---------------------------------------------------------------------------------

BOOL IsThemeActive();
BOOL IsAppThemed();
// Null when no class of the list is known.
HTHEME OpenThemeData(HWND Wnd, const Char* ClassList);
HRESULT CloseThemeData(HTHEME Theme);
// Paints the part in Rect, clipped to Clip when given.
HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect,
                            const TRect* Clip);
// Draws Text (CharCount -1: up to the NUL) with the DC's font in the part's text colour, with
// the DrawText flags in TextFlags.
HRESULT DrawThemeText(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const Char* Text, Integer CharCount,
                      DWORD TextFlags, DWORD TextFlags2, const TRect* Rect);
HRESULT GetThemePartSize(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect, THEMESIZE Size,
                         TSize* Result);
// The area inside the part's border.
HRESULT GetThemeBackgroundContentRect(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Bounds,
                                      TRect* Content);
HRESULT GetThemeColor(HTHEME Theme, Integer PartId, Integer StateId, Integer PropId, COLORREF* Color);
BOOL IsThemePartDefined(HTHEME Theme, Integer PartId, Integer StateId);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME Theme, Integer PartId, Integer StateId);
HRESULT DrawThemeEdge(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* DestRect, UINT Edge,
                      UINT Flags, TRect* ContentRect);
HRESULT DrawThemeParentBackground(HWND Wnd, HDC DC, const TRect* Rect);
// "NormalColor" as the colour scheme, "NormalSize" as the size; null buffers are skipped.
HRESULT GetCurrentThemeName(Char* ThemeFileName, Integer MaxNameChars, Char* ColorBuff, Integer MaxColorChars,
                            Char* SizeBuff, Integer MaxSizeChars);
HRESULT SetWindowTheme(HWND Wnd, const Char* SubAppName, const Char* SubIdList);
HTHEME GetWindowTheme(HWND Wnd);
HRESULT EnableTheming(BOOL Enable);
HRESULT EnableThemeDialogTexture(HWND Wnd, DWORD Flags);
BOOL IsThemeDialogTextureEnabled(HWND Wnd);
DWORD GetThemeAppProperties();
void SetThemeAppProperties(DWORD Flags);

// The address of a theme call by its name (every name the platform's theme library exports;
// the calls without a counterpart here answer E_NOTIMPL), or null for a name it lacks.
void (*ThemeProcAddress(const char* Name))();
