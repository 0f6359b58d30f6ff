/*
 * Turns colour values into drawable RGB and converts between colours and their identifiers, using
 * two constant tables. The palette is read by position, so its order has to match the COLOR_
 * indexes of the header. The name table is scanned linearly in both directions, comparing whole
 * values one way and names without regard to case the other. The string conversions try that table
 * first and fall back to a number. Nothing here changes at run time, so the functions can be
 * called in any order.
 */
#include "platform/graphics/Colors.h"

#include <iterator>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// A light desktop palette, fixed so that drawings look the same on every machine.
constexpr COLORREF SysPalette[31] = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application work space
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // gray text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(181, 181, 181),  // (unused slot)
    RGB(0, 102, 204),    // hot light
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// Each value appears once, so the lookup by value has one answer. clLtGray and clDkGray are left
// out because they equal clSilver and clGray.
constexpr TIdentMapEntry ColorTable[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clScrollBar, u"clScrollBar"},
    {clBackground, u"clBackground"},
    {clActiveCaption, u"clActiveCaption"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clMenu, u"clMenu"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clMenuText, u"clMenuText"},
    {clWindowText, u"clWindowText"},
    {clCaptionText, u"clCaptionText"},
    {clActiveBorder, u"clActiveBorder"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clBtnFace, u"clBtnFace"},
    {clBtnShadow, u"clBtnShadow"},
    {clGrayText, u"clGrayText"},
    {clBtnText, u"clBtnText"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clBtnHighlight, u"clBtnHighlight"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clInfoText, u"clInfoText"},
    {clInfoBk, u"clInfoBk"},
    {clHotLight, u"clHotLight"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuBar, u"clMenuBar"},
    {clNone, u"clNone"},
    {clDefault, u"clDefault"},
};
// Adding or dropping a name stops the build until this count is changed too; the header's
// description also states it.
static_assert(std::size(ColorTable) == 52);

}  // namespace

COLORREF GetSysColor(Integer Index) {
  // COLOR_ENDCOLORS is the last valid index, 30, not a count, so the test matches the 31 entries.
  if (Index < 0 || Index > COLOR_ENDCOLORS) return 0;
  return SysPalette[Index];
}

COLORREF ColorToRGB(TColor Color) {
  // Must come before the masking below, which would turn clNone into white (0xFFFFFF) and
  // clDefault into black.
  if (Color == clNone || Color == clDefault) return static_cast<COLORREF>(Color);
  // System colours have the top bit set and so are negative. For example clHighlight, 0xFF00000D,
  // gives index 13 and RGB(0, 120, 215).
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return static_cast<COLORREF>(Color) & 0x00FFFFFFu;
}

const TIdentMapEntry* ColorIdentTable(Integer& Count) {
  Count = static_cast<Integer>(std::size(ColorTable));
  return ColorTable;
}

bool ColorToIdent(Integer Color, String& Ident) {
  // The raw value is compared without resolving system colours, so clWindow and clWhite keep
  // separate names though both draw white. Ident is left untouched when nothing matches.
  for (const auto& e : ColorTable)
    if (e.Value == Color) {
      Ident = e.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& Ident, Integer& Color) {
  for (const auto& e : ColorTable)
    if (SameText(Ident, e.Name)) {
      Color = e.Value;
      return true;
    }
  return false;
}

String ColorToString(TColor Color) {
  String s;
  if (ColorToIdent(Color, s)) return s;
  // The cast to unsigned makes a negative value print as its bit pattern.
  return u"$" + IntToHex(static_cast<Cardinal>(Color), 8);
}

TColor StringToColor(const String& S) {
  Integer c = 0;
  if (IdentToColor(S, c)) return c;
  // Reached only when S is not a known name.
  if (TryStrToInt(S, c)) return c;
  throw EConvertError(u"'" + S + u"' is not a valid colour");
}

void GetColorValues(const std::function<void(const String&)>& Proc) {
  for (const auto& e : ColorTable) Proc(e.Name);
}
