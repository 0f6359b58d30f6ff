/*
 * Works out which Office-like colour theme suits the desktop, along with a few related facts about
 * the system. CurrentOfficeTheme looks in the current user's registry first, at the Office 2010
 * key and then the 2007 key, and falls back to the Windows visual style's colour scheme. That
 * scheme comes from uxtheme.dll, or from a replacement source held in one slot shared by the whole
 * program.
 */
#include "chrome/StylePresets.h"

#include <memory>

#include "platform/os/Registry.h"
#include "platform/os/SysInfo.h"
#include "platform/ui/window/Libraries.h"
#include "platform/ui/window/Themes.h"

void InitColorTones(TColorTones& Tones) {
  for (TColorTone* t : {&Tones.Background, &Tones.Foreground, &Tones.Selected, &Tones.Hover, &Tones.Disabled})
    *t = TColorTone{clNone, clNone, clNone};
}

namespace {

// The library is loaded for this one call, so both function pointers are dead once it returns; the
// scheme name is copied into the result before the guard frees the library.
TDesktopTheme AskThemeLibrary() {
  TDesktopTheme r;
  HMODULE lib = LoadLibrary(u"uxtheme.dll");
  if (!lib) return r;
  // The library goes back on every way out.
  struct TFree {
    HMODULE M;
    ~TFree() { FreeLibrary(M); }
  } guard{lib};
  using TIsThemeActive = BOOL (*)();
  using TGetCurrentThemeName = HRESULT (*)(Char*, Integer, Char*, Integer, Char*, Integer);
  auto active = reinterpret_cast<TIsThemeActive>(GetProcAddress(lib, "IsThemeActive"));
  auto name = reinterpret_cast<TGetCurrentThemeName>(GetProcAddress(lib, "GetCurrentThemeName"));
  if (!active || !name) return r;
  r.LibraryLoaded = true;
  r.Active = active() && IsComCtl6();
  if (!r.Active) return r;
  // The zeroed buffers are one character longer than the length passed, so the text stays
  // terminated, and a failed call leaves an empty scheme name.
  Char file[256] = {}, scheme[256] = {}, size[256] = {};
  name(file, 255, scheme, 255, size, 255);
  r.ColorScheme = scheme;
  return r;
}

TDesktopThemeSource& DesktopThemeSlot() {
  static TDesktopThemeSource slot;
  return slot;
}

}  // namespace

// Hands back the previous source so that a caller can restore it; an empty source brings back the
// query to uxtheme.dll.
TDesktopThemeSource SetDesktopThemeSource(TDesktopThemeSource Source) {
  TDesktopThemeSource old = std::move(DesktopThemeSlot());
  DesktopThemeSlot() = std::move(Source);
  return old;
}

bool IsWinXPOrLater() { return Win32MajorVersion > 5 || (Win32MajorVersion == 5 && Win32MinorVersion != 0); }

// The common controls here draw visual styles (the generation of version 6).
bool IsComCtl6() { return true; }

Integer ColorSchemeOfName(const String& Name) {
  // An exact match: a part of a name ("Color") is no scheme.
  if (Name == u"NormalColor") return 1;
  if (Name == u"HomeStead") return 2;
  if (Name == u"Metallic") return 3;
  return 0;
}

Integer CurrentXPColorScheme() {
  if (!IsWinXPOrLater()) return 0;
  TDesktopTheme t = DesktopThemeSlot() ? DesktopThemeSlot()() : AskThemeLibrary();
  if (!t.LibraryLoaded || !t.Active) return 0;
  return ColorSchemeOfName(t.ColorScheme);
}

// Gives -1 when the key is absent, won't open, or holds no integer Theme value, which tells the
// caller to look further.
Integer ReadOfficeThemeValue(TRegistry& Reg, const String& Key) {
  if (!Reg.KeyExists(Key)) return -1;
  if (!Reg.OpenKeyReadOnly(Key)) return -1;
  Integer r = -1;
  if (Reg.ValueExists(u"Theme") && Reg.GetDataType(u"Theme") == rdInteger) r = Reg.ReadInteger(u"Theme");
  Reg.CloseKey();
  return r;
}

TOfficeTheme CurrentOfficeTheme() {
  auto reg = std::make_unique<TRegistry>(KEY_READ);
  reg->SetRootKey(HKEY_CURRENT_USER);
  // Only -1 moves on to the next key: a 2010 value of 4 gives ot2003Blue at once, without reading
  // the 2007 key.
  switch (ReadOfficeThemeValue(*reg, String(u"\\") + Office2010Key)) {
    case -1: break;
    case 1: return ot2010Blue;
    case 2: return ot2010Silver;
    case 3: return ot2010Black;
    default: return ot2003Blue;
  }
  switch (ReadOfficeThemeValue(*reg, String(u"\\") + Office2007Key)) {
    case -1: break;
    case 1: return ot2007Blue;
    case 2: return ot2007Silver;
    case 3: return ot2007Black;
    default: return ot2003Blue;
  }
  switch (CurrentXPColorScheme()) {
    case 1: return ot2003Blue;
    case 3: return ot2003Silver;
    case 2: return ot2003Olive;
    default: return ot2003Classic;
  }
}

// The highest version present wins because later checks overwrite r; 0 means 11.0 or none of the
// three.
Integer OfficeVersionInstalled() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  Integer r = 0;
  if (reg.KeyExists(u"\\Software\\Microsoft\\Office\\11.0\\Common\\General")) r = 0;
  if (reg.KeyExists(u"\\Software\\Microsoft\\Office\\12.0\\Common\\General")) r = 1;
  if (reg.KeyExists(u"\\Software\\Microsoft\\Office\\14.0\\Common\\General")) r = 2;
  return r;
}

bool HasGetLocaleInfoEx() {
  HMODULE k = GetModuleHandle(u"kernel32");
  return k && GetProcAddress(k, "GetLocaleInfoEx");
}

String DefaultUIFontName() { return HasGetLocaleInfoEx() ? u"Segoe UI" : u"Tahoma"; }
