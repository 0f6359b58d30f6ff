/*
 * Looks up the visual-style functions of the theme library by name at run time and forwards
 * drawing calls through the addresses found. A table keeps names and addresses in two parallel
 * lists: loading fills the second, unloading clears it, and a forwarding call looks its address up
 * anew, so an empty entry gives a failure answer. InitThemeApiUnit loads the four tables and hands
 * the grid's one to the control painters; DoneThemeApiUnit takes that pointer back before it
 * unloads them.
 */
#include "chrome/ThemeApi.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const ThemeNames[] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText", "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent", "GetThemeTextExtent", "GetThemeTextMetrics", "GetThemeBackgroundRegion",
    "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric", "GetThemeString", "GetThemeBool",
    "GetThemeInt", "GetThemeEnumValue", "GetThemePosition", "GetThemeFont", "GetThemeRect", "GetThemeMargins",
    "GetThemeIntList", "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor", "GetThemeSysColorBrush",
    "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString", "GetThemeSysInt",
    "IsThemeActive", "IsAppThemed", "GetWindowTheme", "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled",
    "GetThemeAppProperties", "SetThemeAppProperties", "GetCurrentThemeName", "GetThemeDocumentationProperty",
    "DrawThemeParentBackground", "EnableTheming"};

// GetProcAddress gives an untyped address. Callers name F through decltype of the platform's own
// declaration, so arguments and calling convention match the real function.
template <class F>
F As(FARPROC p) {
  return reinterpret_cast<F>(p);
}

}  // namespace

TThemeApi::TThemeApi(TKind Kind) : FKind(Kind) {
  FNames.assign(std::begin(ThemeNames), std::end(ThemeNames));
  // Index 43 puts the extra name just before DrawThemeParentBackground, giving this table 46 names
  // instead of 45. It must go in before FProcs is sized, because both lists share their indices.
  if (Kind == tkPanel) FNames.insert(FNames.begin() + 43, "GetThemePartSize");
  FProcs.assign(FNames.size(), nullptr);
}

void TThemeApi::LoadThemeApi() {
  if (FLoaded) return;
  // Created unlocked, so that just the toolbar's table takes the mutex; the guard releases it on
  // whichever path returns.
  std::unique_lock<std::mutex> guard(FLock, std::defer_lock);
  if (FKind == tkToolbar) guard.lock();
  HMODULE lib = LoadLibrary(u"UXTHEME.DLL");
  if (!lib) {
    FLoaded = false;
    if (FKind == tkPanel) FLibrary = 0;
    return;
  }
  FLibrary = lib;
  FLoaded = true;
  if (FKind == tkToolbar) ++FLoadCount;
  // A name the library lacks leaves its entry empty: the program still starts, and the calls
  // through that entry answer "not available".
  for (size_t i = 0; i < FNames.size(); ++i) FProcs[i] = GetProcAddress(lib, FNames[i]);
}

void TThemeApi::UnloadThemeApi() {
  std::unique_lock<std::mutex> guard(FLock, std::defer_lock);
  if (FKind == tkToolbar) {
    guard.lock();
    if (FLoadCount > 0) --FLoadCount;
  }
  if (FLoaded) {
    FreeLibrary(FLibrary);
    FLoaded = false;
    // Nothing may call through a released library.
    std::fill(FProcs.begin(), FProcs.end(), nullptr);
  }
}

// Null means either an unknown name or one that did not resolve; the forwarding calls treat both
// alike.
FARPROC TThemeApi::Entry(const char* Name) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (std::strcmp(FNames[i], Name) == 0) return FProcs[i];
  return nullptr;
}

bool TThemeApi::AllResolved() const {
  return FLoaded && std::all_of(FProcs.begin(), FProcs.end(), [](FARPROC p) { return p != nullptr; });
}

// The failure answer here is a null theme handle, where the HRESULT calls give
// E_THEME_NOT_AVAILABLE.
HTHEME TThemeApi::OpenThemeData(HWND Wnd, const Char* ClassList) const {
  auto f = As<decltype(&::OpenThemeData)>(Entry("OpenThemeData"));
  return f ? f(Wnd, ClassList) : nullptr;
}

HRESULT TThemeApi::CloseThemeData(HTHEME Theme) const {
  auto f = As<decltype(&::CloseThemeData)>(Entry("CloseThemeData"));
  return f ? f(Theme) : E_THEME_NOT_AVAILABLE;
}

HRESULT TThemeApi::DrawThemeBackground(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect,
                                       const TRect* Clip) const {
  auto f = As<decltype(&::DrawThemeBackground)>(Entry("DrawThemeBackground"));
  return f ? f(Theme, DC, PartId, StateId, Rect, Clip) : E_THEME_NOT_AVAILABLE;
}

bool TThemeApi::IsThemeActive() const {
  auto f = As<decltype(&::IsThemeActive)>(Entry("IsThemeActive"));
  return f && f();
}

HRESULT TThemeApi::GetCurrentThemeName(Char* FileName, Integer MaxName, Char* Color, Integer MaxColor, Char* Size,
                                       Integer MaxSize) const {
  auto f = As<decltype(&::GetCurrentThemeName)>(Entry("GetCurrentThemeName"));
  return f ? f(FileName, MaxName, Color, MaxColor, Size, MaxSize) : E_THEME_NOT_AVAILABLE;
}

TThemeApi& GridThemeApi() {
  static TThemeApi t(TThemeApi::tkGrid);
  return t;
}
TThemeApi& DropDownThemeApi() {
  static TThemeApi t(TThemeApi::tkDropDown);
  return t;
}
TThemeApi& ToolbarThemeApi() {
  static TThemeApi t(TThemeApi::tkToolbar);
  return t;
}
TThemeApi& PanelThemeApi() {
  static TThemeApi t(TThemeApi::tkPanel);
  return t;
}

void InitThemeApiUnit() {
  PanelThemeApi().LoadThemeApi();
  ToolbarThemeApi().LoadThemeApi();
  GridThemeApi().LoadThemeApi();
  DropDownThemeApi().LoadThemeApi();
  // Comes last, so the painters receive a table whose loading has already been tried.
  SetControlThemeCalls(&GridThemeApi());
}

void DoneThemeApiUnit() {
  // Detached only while it is still the grid's table, so a replacement set by other code stays in
  // place.
  if (ControlThemeCalls() == &GridThemeApi()) SetControlThemeCalls(nullptr);
  PanelThemeApi().UnloadThemeApi();
  // Runs at least once, even with a count of zero, and ends when the count is down to zero.
  do ToolbarThemeApi().UnloadThemeApi();
  while (ToolbarThemeApi().LoadCount() > 0);
  GridThemeApi().UnloadThemeApi();
  DropDownThemeApi().UnloadThemeApi();
}
