// The style presets and colour tones of the drop-down edit (SetComponentStyle, SetColorTones),
// its selection-colour styles (SetSelectionColorStyle, DrawSelection): colour tables per style.
#include "drawing/CellDrawing.h"
#include "dropdown/edit/DropDownEdit.h"

namespace {

using ColorLiterals::C;
constexpr TColor Kept = TColor(0x7FFFFFFF);  // the field is left as it is

// One row per style, filled by position, so the order of the fields must match the rows. Only the
// three DropDown fields pass through SetIfNotKept; Kept in a later field would be stored as if it
// were a colour.
struct TBandPreset {
  TVIZStyle Style;
  TColor DropDownColor, DropDownColorTo, DropDownBorderColor;
  TColor HeaderColor, HeaderColorTo, FooterColor, FooterColorTo, FontColor, HeaderBorder, FooterBorder;
};

// Header and footer share their gradient pair except in the Vista row, where the footer runs the
// other way: header 0xFFFDF9 to 0xFFFAF0, footer 0xFFFAF0 to 0xFFFDF9. The clNone borders of the
// tsTerminal row make TAdvBand::Paint draw no border lines.
const TBandPreset BandPresets[] = {
    {tsOffice2003Blue, C(0xFFFFFF), clNone, Kept, C(0xFCE1CB), C(0xE0A57D), C(0xFCE1CB), C(0xE0A57D), C(0), C(0), C(0x962D00)},
    {tsOffice2003Silver, C(0xFFFFFF), clNone, Kept, C(0xECE2E1), C(0xB39698), C(0xECE2E1), C(0xB39698), C(0), C(0x947C7C), C(0x947C7C)},
    {tsOffice2003Olive, C(0xFFFFFF), clNone, clNone, C(0xCFF0EA), C(0x8CC0B1), C(0xCFF0EA), C(0x8CC0B1), C(0), C(0x588060), C(0x588060)},
    {tsOffice2003Classic, C(0xF2F2F2), C(0xF2F2F2), clNone, C(0x808080), C(0x808080), C(0x808080), C(0x808080), C(0xFFFFFF), C(0x808080), C(0x808080)},
    {tsOffice2007Luna, C(0xF3E5DA), C(0xF0DED0), clNone, C(0xFFEFE3), C(0xFFD2AF), C(0xFFEFE3), C(0xFFD2AF), C(0x723708), C(0xFFD2AF), C(0xFFD2AF)},
    {tsOffice2007Obsidian, C(0xFFFFFF), clNone, clNone, C(0xF2F1F0), C(0xC9C2BD), C(0xF2F1F0), C(0xC9C2BD), C(0x433C37), C(0x5C534C), C(0x5C534C)},
    {tsWindowsXP, C(0xFFFFFF), clNone, Kept, C(0xFFFFFF), clBtnFace, C(0xFFFFFF), clBtnFace, C(0), C(0x808080), C(0x808080)},
    {tsWhidbey, C(0xF5F9FA), C(0xF5F9FA), clNone, C(0xEBEEEF), C(0x7E9898), C(0xEBEEEF), C(0x7E9898), C(0xFFFFFF), C(0x962D00), C(0x962D00)},
    {tsOffice2007Silver, C(0xF8F4F1), C(0xF0E8E3), clNone, C(0xF8F7F6), C(0xE8E0DB), C(0xF8F7F6), C(0xE8E0DB), C(0x8B4215), C(0x74706F), C(0x74706F)},
    {tsWindowsVista, C(0xFFFFFF), C(0xFFFFFF), C(0x979797), C(0xFFFDF9), C(0xFFFAF0), C(0xFFFAF0), C(0xFFFDF9), C(0), C(0xFCF2DA), C(0xFCF2DA)},
    {tsWindows7, C(0xFFFFFF), C(0xFFFFFF), C(0x979797), C(0xFDFBFA), C(0xFDF3EB), C(0xFDFBFA), C(0xFDF3EB), C(0), C(0xFBD6B8), C(0xFBD6B8)},
    {tsTerminal, C(0xFFFFFF), C(0xFFFFFF), C(0x808080), clBtnFace, clBtnFace, clBtnFace, clBtnFace, C(0), clNone, clNone},
    {tsOffice2010Blue, C(0xFFFFFF), C(0xF1EFED), C(0xEDEDEC), C(0xFDF6EF), C(0xF0DAC7), C(0xFDF6EF), C(0xF0DAC7), C(0x5B391E), C(0xC7B29F), C(0xC7B29F)},
    {tsOffice2010Silver, C(0xFFFFFF), C(0xF1EFED), C(0xEDEDEC), C(0xFFFFFF), C(0xEDE5E0), C(0xFFFFFF), C(0xEDE5E0), C(0x5B391E), C(0xD2CDC8), C(0xD2CDC8)},
    {tsOffice2010Black, C(0xFFFFFF), C(0xF1EFED), C(0xEDEDEC), C(0xBFBFBF), C(0x919191), C(0xBFBFBF), C(0x919191), C(0xD7D7D6), C(0x6D6D6D), C(0x6D6D6D)},
};

// Button colours: normal fill, hot, pressed, disabled, checked (each from, to, border).
struct TButtonPreset {
  // There is no field for the border of a disabled button, so SetComponentStyle leaves that colour
  // of the appearance as it was.
  TVIZStyle Style;
  TColor Color, ColorTo, Border;
  TColor Hot, HotTo, HotBorder, Down, DownTo, DownBorder, Disabled, DisabledTo, Checked, CheckedTo, CheckedBorder;
};

// Each set supplies the eleven values from Hot to CheckedBorder, in that order, so a row made with
// one needs just the style and the three normal colours before it.
#define SET_A C(0xEBFDFF), C(0xACECFF), C(0x99CEDB), C(0xAAD9FF), C(0x6EBBFF), C(0x42AEFE), C(0xF2F2F2), C(0xB6B6B6), C(0x76AFF1), C(0x4190F3), C(0x45667B)
// The hot, pressed and checked pairs end in clNone here. TAdvButton::DrawButton paints these three
// states in their first colour alone, so the second is not needed there.
#define SET_B C(0x8AE3FD), clNone, C(0x58CAF1), C(0x6CD0FF), clNone, C(0x308AC2), C(0xF2F2F2), C(0xB6B6B6), C(0x45E1FE), clNone, C(0x4FA0CE)
// A row with fewer than fifteen values leaves its last colours zero instead of stopping the build.
const TButtonPreset ButtonPresets[] = {
    {tsOffice2003Blue, C(0xFCE1CB), C(0xE0A57D), clNone, SET_A},
    {tsOffice2003Silver, C(0xECE2E1), C(0xB39698), clNone, SET_A},
    {tsOffice2003Olive, C(0xCFF0EA), C(0x8CC0B1), clNone, SET_A},
    {tsOffice2007Luna, C(0xFFEFE3), C(0xFFDDC4), clNone, SET_A},
    {tsOffice2007Obsidian, C(0xF2F1F0), C(0xC9C2BD), clNone, SET_A},
    {tsWhidbey, C(0xFFFFFF), C(0xDFEDF0), clNone, SET_A},
    {tsOffice2007Silver, C(0xF9F8F8), C(0xE4E2DF), clNone, SET_A},
    {tsOffice2010Blue, C(0xFDF6EF), C(0xF0DAC7), C(0xC7B29F), SET_B},
    {tsOffice2010Silver, C(0xFFFFFF), C(0xEDE5E0), C(0xD2CDC8), SET_B},
    {tsOffice2010Black, C(0xBFBFBF), C(0x919191), C(0xD7D7D6), SET_B},
    {tsOffice2003Classic, C(0xFFFFFF), C(0xC9D1D5), clNone, C(0xD2BDB6), C(0xD2BDB6), C(0x808080), C(0xB59285), C(0xB59285),
     C(0x808080), C(0xD8D5D4), C(0xD8D5D4), C(0xD8D5D4), C(0xD8D5D4), C(0x808080)},
    {tsWindowsXP, C(0xFFFFFF), clBtnFace, clNone, C(0xEFD3C6), C(0xEFD3C6), clHighlight, clInactiveCaption, clInactiveCaption,
     clHighlight, C(0xB6B6B6), C(0xB6B6B6), C(0xB9D8DC), C(0xB9D8DC), C(0)},
    {tsWindowsVista, C(0xFFFDF9), C(0xFFFAF0), C(0xFCF2DA), C(0xFEF9F0), C(0xFFFAF0), C(0xFCF2DA), C(0xFEF9F0), C(0xFDF0D7),
     C(0xFEDF9A), C(0xFFFFFF), C(0xFFFFFF), C(0xFEF9F0), C(0xFDF0D7), C(0xFEDF9A)},
    {tsWindows7, C(0xFDFBFA), C(0xFDF3EB), C(0xFBD6B8), C(0xFDFBFA), C(0xFDF3EB), C(0xFBD6B8), C(0xFCEBDC), C(0xFCDBC1),
     C(0xCEA27D), C(0xFFFFFF), C(0xFFFFFF), C(0xFEF9F0), C(0xFCDBC1), C(0xCEA27D)},
    {tsTerminal, clBtnFace, clBtnFace, clNone, C(0xC0C0C0), C(0xC0C0C0), C(0x808080), clHighlight, clHighlight, C(0x808080),
     clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight},
};
#undef SET_A
#undef SET_B

// Lets a row leave a field as the previous style set it. Going from tsWindows7 to tsOffice2003Blue
// keeps the border 0x979797, while going to tsOffice2003Olive overwrites it with clNone.
void SetIfNotKept(TColor& Field, TColor Value) {
  if (Value != Kept) Field = Value;
}

}  // namespace

// Looks the style up in both tables and copies the rows found over the current colours, including
// any set by hand. The style is stored before the early return, so tsCustom is remembered while
// the colours stay as they were.
void TAdvCustomDropDown::SetComponentStyle(TVIZStyle AStyle) {
  FVIZStyle = AStyle;
  if (AStyle == tsCustom) return;
  for (const TBandPreset& p : BandPresets) {
    if (p.Style != AStyle) continue;
    SetIfNotKept(DropDownColor, p.DropDownColor);
    SetIfNotKept(DropDownColorTo, p.DropDownColorTo);
    SetIfNotKept(DropDownBorderColor, p.DropDownBorderColor);
    // Fields only: an open popup shows the new band colours at its next opening.
    THeaderAppearance* h = FDropDownHeader.get();
    TFooterAppearance* f = FDropDownFooter.get();
    h->SetColor(p.HeaderColor);
    h->SetColorTo(p.HeaderColorTo);
    h->Font()->SetColor(p.FontColor);
    h->SetBorderColor(p.HeaderBorder);
    f->SetColor(p.FooterColor);
    f->SetColorTo(p.FooterColorTo);
    f->Font()->SetColor(p.FontColor);
    f->SetBorderColor(p.FooterBorder);
  }
  for (const TButtonPreset& p : ButtonPresets) {
    if (p.Style != AStyle) continue;
    TAdvButtonAppearance* a = FButtonAppearance.get();
    a->SetColor(p.Color);
    a->SetColorTo(p.ColorTo);
    a->SetBorderColor(p.Border);
    a->SetColorHot(p.Hot);
    a->SetColorHotTo(p.HotTo);
    a->SetBorderColorHot(p.HotBorder);
    a->SetColorDown(p.Down);
    a->SetColorDownTo(p.DownTo);
    a->SetBorderColorDown(p.DownBorder);
    a->SetColorDisabled(p.Disabled);
    a->SetColorDisabledTo(p.DisabledTo);
    a->SetColorChecked(p.Checked);
    a->SetColorCheckedTo(p.CheckedTo);
    a->SetBorderColorChecked(p.CheckedBorder);
  }
}

// Works on the live button and the border, without touching FVIZStyle or the band and button
// appearances. FButton may be null, in which case only the border changes. The button's colours
// are assigned directly, so its repaint is asked for here.
void TAdvCustomDropDown::SetColorTones(const TColorTones& ATones) {
  if (FButton) {
    FButton->ButtonColor = ATones.Background.BrushColor;
    FButton->ButtonColorHot = ATones.Hover.BrushColor;
    FButton->ButtonColorDown = ATones.Selected.BrushColor;
    FButton->ButtonBorderColor = ATones.Background.BorderColor;
    FButton->Invalidate();
  }
  SetBorderColor(ATones.Background.BorderColor);
}

// The presets overwrite both selection colours, while scCustom keeps the current ones: changing
// from scWindows7 to scCustom starts from 0xFCEBDC and 0xFCDBC1. No repaint is asked for here.
void TAdvCustomDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  FSelectionColorStyle = Value;
  switch (Value) {
    case scOffice2007:
      SelectionColor = C(0xD7FFFD);
      SelectionColorTo = C(0x58D4FC);
      break;
    case scWindowsVista:
      SelectionColor = C(0xFDF8F1);
      SelectionColorTo = C(0xFCEFD5);
      break;
    case scWindows7:
      SelectionColor = C(0xFCEBDC);
      SelectionColorTo = C(0xFCDBC1);
      break;
    case scCustom: break;
  }
}

// scCustom gives a flat fill in SelectionColor and ignores SelectionColorTo, BackColor and Sides;
// the preset styles hand the work to DrawSelectionBox. The custom case leaves its colour in the
// canvas's brush and pen.
void TAdvCustomDropDown::DrawSelection(TCanvas* Canvas, TRect R, TColor BackColor, Byte Sides) {
  if (!Canvas) return;
  if (FSelectionColorStyle == scCustom) {
    Canvas->Brush()->SetColor(SelectionColor);
    Canvas->Pen()->SetColor(SelectionColor);
    Canvas->FillRect(R);
    return;
  }
  // Outer border, corner pixels, inner top line, inner bottom line, lower half from and to.
  struct Box {
    TColor Border, Corner, InnerTop, InnerBottom, LowFrom, LowTo;
  };
  // scCustom has returned by now, so the last branch stands for scWindows7. Only Office 2007 has
  // colours for the lower half, and the first equals the SelectionColorTo of its preset, 0x58D4FC.
  const Box b = FSelectionColorStyle == scOffice2007
                    ? Box{C(0x8DD7D3), C(0xC3D9DF), C(0xF4FEFF), C(0xCAF8FF), C(0x58D4FC), C(0xB3F1FC)}
                : FSelectionColorStyle == scWindowsVista
                    ? Box{C(0xFDDE99), C(0xFCEDCB), C(0xFDFBF6), C(0xFDF5E7), clNone, clNone}
                    : Box{C(0xCEA27D), C(0xE0C5AE), C(0xFDF4EB), C(0xFDEADB), clNone, clNone};
  // The main gradient comes from the fields, so values assigned after SetSelectionColorStyle are
  // used, while the border and inner lines stay those of the style. The arguments do not follow
  // the order of Box.
  DrawSelectionBox(Canvas, SelectionColor, SelectionColorTo, b.LowFrom, b.LowTo, b.InnerTop, b.InnerBottom, b.Border,
                   b.Corner, BackColor, R, Sides);
}
