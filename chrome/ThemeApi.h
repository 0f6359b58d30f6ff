// The visual-style entry points the drawing code calls, found by name in the theme library at
// start-up: TThemeApi, one table per user (the grid and its editors; the drop-down buttons and
// the calculator; the toolbar, which counts its loads under a lock; the panels, which also find
// "GetThemePartSize"). A table whose library is absent stays empty; a name the library lacks
// leaves its entry empty and the others are still found. Callers go through the table's calls,
// which answer "not available" for an empty entry instead of calling it.
#pragma once

#include <mutex>
#include <vector>

#include "drawing/ControlPainters.h"
#include "platform/ui/window/Libraries.h"
#include "platform/ui/window/Themes.h"

class TThemeApi : public TThemeCalls {
 public:
  enum TKind { tkGrid, tkDropDown, tkToolbar, tkPanel };
  explicit TThemeApi(TKind Kind);
  TThemeApi(const TThemeApi&) = delete;
  TThemeApi& operator=(const TThemeApi&) = delete;

  // Loads the library and resolves every name once; a second call changes nothing.
  void LoadThemeApi();
  // Lets go of the library (the toolbar's table once per counted load).
  void UnloadThemeApi();
  bool Loaded() const { return FLoaded; }
  Integer LoadCount() const { return FLoadCount; }
  HMODULE Library() const { return FLibrary; }
  // The names this table resolves, in order, and what each resolved to (null when absent).
  const std::vector<const char*>& Names() const { return FNames; }
  FARPROC Entry(const char* Name) const;
  bool AllResolved() const;

  // The calls the drawing code makes; each is safe on an empty table.
  HTHEME OpenThemeData(HWND Wnd, const Char* ClassList) const override;
  HRESULT CloseThemeData(HTHEME Theme) const override;
  HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect,
                              const TRect* Clip) const override;
  bool IsThemeActive() const override;
  HRESULT GetCurrentThemeName(Char* FileName, Integer MaxName, Char* Color, Integer MaxColor, Char* Size,
                              Integer MaxSize) const;

 private:
  TKind FKind;
  std::vector<const char*> FNames;
  std::vector<FARPROC> FProcs;
  HMODULE FLibrary = 0;
  bool FLoaded = false;
  Integer FLoadCount = 0;
  std::mutex FLock;
};

// The four tables.
TThemeApi& GridThemeApi();
TThemeApi& DropDownThemeApi();
TThemeApi& ToolbarThemeApi();
TThemeApi& PanelThemeApi();

// Module start and end: every table loads, and lets go again (the toolbar's as often as it
// counted); the grid's table is the one the control painters use while the module is up.
void InitThemeApiUnit();
void DoneThemeApiUnit();

constexpr HRESULT E_THEME_NOT_AVAILABLE = static_cast<HRESULT>(0x80004001);  // E_NOTIMPL
