// What the whole component library shares about styles: the style preset TVIZStyle, the
// office theme TOfficeTheme, the colour set TColorTones (of TColorTone), the interfaces through
// which a component takes a preset or a colour set (IVIZStyle, IVIZTones), the detection of the
// office theme and of the desktop's colour scheme (CurrentOfficeTheme, CurrentXPColorScheme,
// OfficeVersionInstalled, ReadOfficeThemeValue), and the default interface font
// (DefaultUIFontName, HasGetLocaleInfoEx).
//
// Detection reads the registry store below HKEY_CURRENT_USER and asks the desktop's theme
// library for its colour scheme. Where the desktop is asked can be replaced
// (SetDesktopThemeSource), so the rules can be checked without a real desktop.
#pragma once

#include <functional>

#include "drawing/ControlPainters.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"

class TRegistry;

TESSOR_ENUM(TVIZStyle, tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic,
            tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver,
            tsWindowsVista, tsWindows7, tsTerminal, tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black)

TESSOR_ENUM(TOfficeTheme, ot2003Blue, ot2003Silver, ot2003Olive, ot2003Classic, ot2007Blue, ot2007Silver,
            ot2007Black, ot2010Blue, ot2010Silver, ot2010Black, otUnknown)

// TColorTone and TColorTones live with the painters that take them.

// All fifteen colours to clNone: no colour chosen.
void InitColorTones(TColorTones& Tones);

// A component that applies its own colour preset for a style.
class IVIZStyle : public IInterface {
 public:
  static constexpr TGUID IID{0x11AC2DDC, 0xC087, 0x4298, {0xAB, 0x6E, 0xEA, 0x1B, 0x50, 0x17, 0x51, 0x1B}};
  virtual void SetComponentStyle(TVIZStyle AStyle) = 0;

 protected:
  ~IVIZStyle() = default;
};

// A component that takes its colours from a colour set.
class IVIZTones : public IInterface {
 public:
  static constexpr TGUID IID{0x1F492643, 0x6699, 0x4F25, {0x8B, 0x34, 0x32, 0x33, 0xFA, 0x73, 0x50, 0x36}};
  virtual void SetColorTones(const TColorTones& ATones) = 0;

 protected:
  ~IVIZTones() = default;
};

// ---- Detection

// The office theme found: the 2010 generation's setting, else the 2007 one's, else the
// desktop's colour scheme. Never otUnknown.
TOfficeTheme CurrentOfficeTheme();
// The integer "Theme" under Key (below the accessor's root), -1 when the key or the value is
// missing or the value is no integer.
Integer ReadOfficeThemeValue(TRegistry& Reg, const String& Key);
// 0 no scheme (visual styles off), 1 "NormalColor", 2 "HomeStead", 3 "Metallic".
Integer CurrentXPColorScheme();
// The colour scheme a scheme name stands for (see CurrentXPColorScheme); 0 for any other name.
Integer ColorSchemeOfName(const String& Name);
// 2 the 2010 generation is installed, 1 the 2007 one, 0 neither.
Integer OfficeVersionInstalled();
// The registry keys of the two generations' settings.
inline constexpr const Char* Office2010Key = u"Software\\Microsoft\\Office\\14.0\\Common";
inline constexpr const Char* Office2007Key = u"Software\\Microsoft\\Office\\12.0\\Common";

// What the desktop says about its visual style.
struct TDesktopTheme {
  bool LibraryLoaded = false;  // the theme library loads and exports both calls
  bool Active = false;         // visual styles are on (and the common controls draw them)
  String ColorScheme;          // the colour scheme's name
};
using TDesktopThemeSource = std::function<TDesktopTheme()>;
// Replaces where the desktop is asked (empty: the theme library again); returns the former.
TDesktopThemeSource SetDesktopThemeSource(TDesktopThemeSource Source);

bool IsWinXPOrLater();
bool IsComCtl6();

// ---- Interface font

// True when "kernel32" is loaded and exports "GetLocaleInfoEx" (a newer system).
bool HasGetLocaleInfoEx();
// "Segoe UI" on a newer system, else "Tahoma".
String DefaultUIFontName();
