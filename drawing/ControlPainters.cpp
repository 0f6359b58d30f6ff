/*
 * Paints push buttons, drop-down buttons and spin buttons in the look the caller picks. The
 * painters that take a Look draw nothing for an unknown one; the office look is drawn from the
 * tone colours alone, and the themed look goes through the installed theme calls. When theming
 * fails, control falls through to DrawFrameControl, which also serves the remaining looks. The
 * combo and spin painters take the whole cell and work out the button's place at its right edge
 * themselves. The theme-call pointer is the only state kept between calls, but pen and brush
 * changes stay on the canvas.
 */
#include "drawing/ControlPainters.h"

#include <algorithm>

namespace {

// Null until SetControlThemeCalls runs, and themed drawing then reports false. It is never deleted
// here, so the installed object must outlive its use.
TThemeCalls* InstalledCalls = nullptr;

}  // namespace

// False means the caller still has to paint the part itself. Once opened, the theme handle is
// closed whether or not the drawing succeeded.
bool DrawThemedControlPart(TCanvas* Canvas, HWND Window, const Char* Class, Integer Part, Integer State, const TRect& R) {
  const TThemeCalls* calls = ControlThemeCalls();
  if (!calls || !calls->IsThemeActive()) return false;
  HTHEME theme = calls->OpenThemeData(Window, Class);
  if (!theme) return false;
  const bool drawn = calls->DrawThemeBackground(theme, Canvas->Handle(), Part, State, &R, nullptr) == S_OK;
  calls->CloseThemeData(theme);
  return drawn;
}

namespace {

// Returns a reference into Tones, valid only as long as Tones is; any state not listed gets the
// Background tone.
const TColorTone& ToneOf(const TColorTones& Tones, Integer State) {
  switch (State) {
    case cpsHot: return Tones.Hover;
    case cpsPressed: return Tones.Selected;
    case cpsDisabled: return Tones.Disabled;
    default: return Tones.Background;
  }
}

void PenAndBrush(TCanvas* Canvas, TColor Pen, TColor Brush) {
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(Pen);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Brush);
}

// A range test, so it relies on clkThemed being the lowest look and clkOffice the highest.
bool KnownLook(Integer Look) { return Look >= clkThemed && Look <= clkOffice; }

}  // namespace

TThemeCalls* ControlThemeCalls() { return InstalledCalls; }
void SetControlThemeCalls(TThemeCalls* Calls) { InstalledCalls = Calls; }

// For a cell spanning 0 to 100 across, the button runs from 81 to 98.
TRect ComboDropButtonRect(const TRect& Cell) {
  TRect b(Cell.Right - 17 - 2, Cell.Top + 1, Cell.Right - 2, Cell.Bottom - 1);
  // A cell narrower than the button keeps it: the neighbour's content is not painted over.
  b.Left = std::max(b.Left, Cell.Left);
  return b;
}

TRect SpinButtonsRect(const TRect& Cell) {
  TRect b(Cell.Right - 15 - 1, Cell.Top - 1, Cell.Right - 1, Cell.Bottom - 1);
  b.Left = std::max(b.Left, Cell.Left);
  // The top came out one pixel above the cell, so this brings it back to Cell.Top.
  b.Top = std::max(b.Top, Cell.Top);
  return b;
}

void DrawButtonFace(TCanvas* Canvas, HWND Window, TRect Rect, Integer Look, Integer State, const TColorTones& Tones) {
  if (!KnownLook(Look)) return;
  if (Look == clkOffice) {
    const TColorTone& t = ToneOf(Tones, State);
    PenAndBrush(Canvas, t.BorderColor, t.BrushColor);
    Canvas->Rectangle(Rect);
    return;
  }
  // Push button theme states count from 1, so the state is clamped to 0..3 and raised by one: 2
  // becomes 3, the pressed face.
  if (Look == clkThemed && DrawThemedControlPart(Canvas, Window, u"button", BP_PUSHBUTTON, std::clamp(State, 0, 3) + 1, Rect))
    return;
  UINT flags = DFCS_BUTTONPUSH;
  if (State == cpsHot) flags |= DFCS_HOT;
  if (State == cpsPressed) flags |= DFCS_PUSHED;
  if (State == cpsDisabled) flags |= DFCS_INACTIVE;
  if (Look == clkFlat) flags |= DFCS_FLAT;
  DrawFrameControl(Canvas->Handle(), &Rect, DFC_BUTTON, flags);
}

void DrawComboDropButton(TCanvas* Canvas, HWND Window, TRect Rect, Integer Look, Integer State,
                         const TColorTones& Tones) {
  if (!KnownLook(Look)) return;
  TRect b = ComboDropButtonRect(Rect);
  if (Look == clkOffice) {
    // The office button is three pixels narrower, 84 to 98 instead of 81 to 98; the min keeps Left
    // from passing Right in a narrow cell.
    b.Left = std::min(b.Left + 3, b.Right);
    const TColorTone& t = ToneOf(Tones, State);
    PenAndBrush(Canvas, t.BrushColor, t.BrushColor);
    Canvas->Rectangle(b);
    // The divider and arrow keep the Background tone in every state; only the face follows State.
    Canvas->Pen()->SetColor(Tones.Background.BorderColor);
    Canvas->MoveTo(b.Left + 1, b.Top);
    Canvas->LineTo(b.Left + 1, b.Bottom);
    PenAndBrush(Canvas, Tones.Background.TextColor, Tones.Background.TextColor);
    Canvas->Polygon({{b.Left + 5, b.Top + 8}, {b.Left + 11, b.Top + 8}, {b.Left + 8, b.Top + 11}});
    return;
  }
  const bool disabled = State == cpsDisabled;
  if (Look == clkThemed &&
      DrawThemedControlPart(Canvas, Window, u"combobox", CP_DROPDOWNBUTTON, disabled ? CBXS_DISABLED : CBXS_NORMAL, b))
    return;
  UINT flags = DFCS_SCROLLCOMBOBOX | (disabled ? DFCS_INACTIVE : 0) | (Look == clkFlat ? DFCS_FLAT : 0);
  DrawFrameControl(Canvas->Handle(), &b, DFC_SCROLL, flags);
}

void DrawSpinButtons(TCanvas* Canvas, HWND Window, TRect Rect, Integer Look, Integer State, const TColorTones& Tones) {
  if (!KnownLook(Look)) return;
  const TRect c = SpinButtonsRect(Rect);
  // With c from 0 to 20, mid is 10: up covers rows 0 to 9 and down starts at 11, leaving row 10
  // between them.
  const Integer mid = c.Top + (c.Bottom - c.Top) / 2;
  TRect up(c.Left, c.Top, c.Right, mid), down(c.Left, mid + 1, c.Right, c.Bottom);
  if (Look == clkOffice) {
    const TColor face = ToneOf(Tones, State).BrushColor;
    PenAndBrush(Canvas, face, face);
    Canvas->Rectangle(up);
    Canvas->Rectangle(down);
    PenAndBrush(Canvas, clBlack, clBlack);
    Canvas->Polygon({{c.Left + 5, c.Top + 5}, {c.Left + 9, c.Top + 5}, {c.Left + 7, c.Top + 3}});
    Canvas->Polygon({{c.Left + 5, mid + 2}, {c.Left + 9, mid + 2}, {c.Left + 7, mid + 4}});
    return;
  }
  const bool disabled = State == cpsDisabled;
  if (Look == clkThemed) {
    // The themed halves meet at mid.
    const TRect themedDown(c.Left, mid, c.Right, c.Bottom);
    const Integer st = disabled ? UPS_DISABLED : UPS_NORMAL;
    // Both halves must succeed; if either fails, the classic pair below is painted over whatever
    // was drawn.
    if (DrawThemedControlPart(Canvas, Window, u"spin", SPNP_UP, st, up) &&
        DrawThemedControlPart(Canvas, Window, u"spin", SPNP_DOWN, st, themedDown))
      return;
  }
  const UINT extra = (disabled ? DFCS_INACTIVE : 0) | (Look == clkFlat ? DFCS_FLAT : 0);
  DrawFrameControl(Canvas->Handle(), &up, DFC_SCROLL, DFCS_SCROLLUP | extra);
  DrawFrameControl(Canvas->Handle(), &down, DFC_SCROLL, DFCS_SCROLLDOWN | extra);
}

// ThemeState is a CBXS value, not a cps one; the fallback translates only its disabled and pressed
// values into frame flags.
void DrawControlDropButton(TCanvas* Canvas, HWND Window, const TRect& R, bool Themed, Integer ThemeState, bool Flat) {
  if (Themed && DrawThemedControlPart(Canvas, Window, u"combobox", CP_DROPDOWNBUTTON, ThemeState, R)) return;
  TRect b = R;
  const UINT flags =
      DFCS_SCROLLCOMBOBOX | (ThemeState == CBXS_DISABLED ? DFCS_INACTIVE : 0) | (Flat ? DFCS_FLAT : 0) |
      (ThemeState == CBXS_PRESSED ? DFCS_PUSHED : 0);
  DrawFrameControl(Canvas->Handle(), &b, DFC_SCROLL, flags);
}

void DrawColouredDropButton(TCanvas* Canvas, const TRect& R, TColor Face, TColor Border, TColor Arrow) {
  PenAndBrush(Canvas, Face, Face);
  Canvas->FillRect(R);
  if (Border != clNone) {
    Canvas->Pen()->SetColor(Border);
    Canvas->MoveTo(R.Left, R.Top);
    Canvas->LineTo(R.Left, R.Bottom);
  }
  // The arrow is centred on R: for a 17 by 20 button at the origin the centre is (8, 10), giving
  // corners (5, 9), (11, 9) and (8, 12).
  const Integer cx = R.Left + (R.Right - R.Left) / 2, cy = R.Top + (R.Bottom - R.Top) / 2;
  PenAndBrush(Canvas, Arrow, Arrow);
  Canvas->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
}
