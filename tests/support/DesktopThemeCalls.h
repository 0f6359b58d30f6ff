// Visual-style tables for tests of the control painters: TDesktopThemeCalls makes the desktop's
// calls as the program's table does, TEmptyThemeCalls answers "not available" to each (a
// library that lacks them), and TInstalledThemeCalls installs a table for a test's length.
// For test programs that link the drawing layer.
#pragma once

#include "drawing/ControlPainters.h"
#include "platform/ui/window/Themes.h"

class TDesktopThemeCalls : public TThemeCalls {
 public:
  bool IsThemeActive() const override { return ::IsThemeActive(); }
  HTHEME OpenThemeData(HWND Wnd, const Char* ClassList) const override { return ::OpenThemeData(Wnd, ClassList); }
  HRESULT CloseThemeData(HTHEME Theme) const override { return ::CloseThemeData(Theme); }
  HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect,
                              const TRect* Clip) const override {
    return ::DrawThemeBackground(Theme, DC, PartId, StateId, Rect, Clip);
  }
};

class TEmptyThemeCalls : public TThemeCalls {
 public:
  bool IsThemeActive() const override { return false; }
  HTHEME OpenThemeData(HWND, const Char*) const override { return nullptr; }
  HRESULT CloseThemeData(HTHEME) const override { return E_NOTIMPL; }
  HRESULT DrawThemeBackground(HTHEME, HDC, Integer, Integer, const TRect*, const TRect*) const override {
    return E_NOTIMPL;
  }
};

class TInstalledThemeCalls {
 public:
  [[nodiscard]] explicit TInstalledThemeCalls(TThemeCalls* Calls) : FBefore(ControlThemeCalls()) {
    SetControlThemeCalls(Calls);
  }
  ~TInstalledThemeCalls() { SetControlThemeCalls(FBefore); }
  TInstalledThemeCalls(const TInstalledThemeCalls&) = delete;
  TInstalledThemeCalls& operator=(const TInstalledThemeCalls&) = delete;

 private:
  TThemeCalls* FBefore;
};
