// The painters of the small controls the grid draws in its cells and its editors draw on
// themselves: DrawButtonFace (a push-button face), DrawComboDropButton (a combo box's drop-down
// button) and DrawSpinButtons (an up and a down button), each in one of four looks: themed,
// classic, flat, or Office colours from a TColorTones set (of TColorTone). The themed look goes
// through the visual-style calls of a TThemeCalls table (ControlThemeCalls: the one start-up
// installs); with no table, no active style or a call the table cannot make, the classic look
// stands in. Nothing is drawn outside the rectangle given.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/ui/window/Themes.h"

struct TColorTone {
  TColor BrushColor = clNone;
  TColor BorderColor = clNone;
  TColor TextColor = clNone;
  friend bool operator==(const TColorTone&, const TColorTone&) = default;
};

struct TColorTones {
  TColorTone Background;
  TColorTone Foreground;
  TColorTone Selected;
  TColorTone Hover;
  TColorTone Disabled;
  friend bool operator==(const TColorTones&, const TColorTones&) = default;
};

// The visual-style calls a painter makes. A table answers "not available" for a call it cannot
// make instead of failing.
class TThemeCalls {
 public:
  virtual ~TThemeCalls() = default;
  virtual bool IsThemeActive() const = 0;
  virtual HTHEME OpenThemeData(HWND Wnd, const Char* ClassList) const = 0;
  virtual HRESULT CloseThemeData(HTHEME Theme) const = 0;
  virtual HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect,
                                      const TRect* Clip) const = 0;
};

// The table the painters use; null until start-up installs one (and again after shutdown).
TThemeCalls* ControlThemeCalls();
void SetControlThemeCalls(TThemeCalls* Calls);

// Looks and states of the painters; a look outside 0..3 draws nothing.
constexpr Integer clkThemed = 0, clkClassic = 1, clkFlat = 2, clkOffice = 3;
constexpr Integer cpsNormal = 0, cpsHot = 1, cpsPressed = 2, cpsDisabled = 3;

// Window: the window whose theme data is opened (may be null). Rect: the button's own rectangle
// for the face; the cell's rectangle for the drop-down and spin buttons, which sit at its right
// end.
void DrawButtonFace(TCanvas* Canvas, HWND Window, TRect Rect, Integer Look, Integer State, const TColorTones& Tones);
void DrawComboDropButton(TCanvas* Canvas, HWND Window, TRect Rect, Integer Look, Integer State,
                         const TColorTones& Tones);
void DrawSpinButtons(TCanvas* Canvas, HWND Window, TRect Rect, Integer Look, Integer State, const TColorTones& Tones);

// One part of a visual-style class drawn through the installed table; false (nothing drawn) where
// the table cannot, so the caller draws its classic look instead.
bool DrawThemedControlPart(TCanvas* Canvas, HWND Window, const Char* Class, Integer Part, Integer State,
                           const TRect& R);

// The drop-down button of a control that draws its own (a combo box, a date picker), exactly in
// R. Themed: the visual style's part in ThemeState (CBXS_NORMAL, CBXS_HOT, CBXS_PRESSED,
// CBXS_DISABLED), where the table can draw it; otherwise the classic frame control, flat when
// Flat, inactive for the disabled state.
void DrawControlDropButton(TCanvas* Canvas, HWND Window, const TRect& R, bool Themed, Integer ThemeState, bool Flat);
// The same button in explicit colours: Face filled, a Border line down its leading edge (none
// for clNone) and the arrow in Arrow.
void DrawColouredDropButton(TCanvas* Canvas, const TRect& R, TColor Face, TColor Border, TColor Arrow);

// Where the buttons land in a cell rectangle: the drop-down button is 17 wide, 2 in from the
// right edge and 1 in at top and bottom (narrower in a cell too narrow for it); the spin column
// is 15 wide, 1 in from the right edge.
TRect ComboDropButtonRect(const TRect& Cell);
TRect SpinButtonsRect(const TRect& Cell);
