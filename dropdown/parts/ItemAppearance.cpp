/*
 * Supplies the colours for a selector's hot and selected cells and works out how many cells fit in
 * a given height. Colours reach a TItemAppearance by two routes: SetColorStyle loads a selection
 * preset and remembers its name, while ApplyItemStyle writes the set that goes with a wider visual
 * style straight into the fields. In both, clNone marks a part that is not wanted. The list's
 * painting relies on that: without a top border colour it draws a simple bordered fill, and there
 * a missing second colour gives a flat one.
 */
#include "dropdown/parts/ItemAppearance.h"

TESSOR_IMPLEMENT_CLASS(TItemAppearance, TPersistent)

TItemAppearance::TItemAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Tahoma");
  // FColorStyle starts as scCustom, so this call sees a change and loads the colours. Were the
  // field to start as scOffice2007, the early return would leave them at clNone.
  SetColorStyle(scOffice2007);
}

TItemAppearance::~TItemAppearance() = default;

void TItemAppearance::SetColorStyle(TSelectionColorStyle Value) {
  // Setting the style already in force does nothing, so colours changed by hand since it was
  // loaded stay.
  if (Value == FColorStyle) return;
  FColorStyle = Value;
  struct Preset {
    TColor Hot, HotTo, MirrorHot, MirrorHotTo, Top, Bottom, Border, Edge, Selected, SelectedTo, MirrorSelected,
        MirrorSelectedTo;
  };
  Preset p;
  switch (Value) {
    case scOffice2007:
      p = {TColor(0xD7FFFD), TColor(0x58D4FC), TColor(0x58D4FC), TColor(0xB3F1FC), TColor(0xF4FEFF), TColor(0xCAF8FF),
           TColor(0x8DD7D3), TColor(0xC3D9DF), TColor(0xA6FFFB), TColor(0x04B9F4), TColor(0x15C1FB), TColor(0x68E3F9)};
      break;
    case scWindowsVista:
      p = {TColor(0xFDF8F1), TColor(0xFCEFD5), clNone, clNone, TColor(0xFDFBF6), TColor(0xFDF5E7),
           TColor(0xFDDE99), TColor(0xFCEDCB), TColor(0xFAEEDE), TColor(0xFAE3B4), clNone, clNone};
      break;
    case scWindows7:
      p = {TColor(0xFCEBDC), TColor(0xFCDBC1), clNone, clNone, TColor(0xFDF4EB), TColor(0xFDEADB),
           TColor(0xCEA27D), TColor(0xE0C5AE), TColor(0xF9D8B9), TColor(0xFBCAA2), clNone, clNone};
      break;
    // Leaves before the copying below, because p holds no values in this case. The style is
    // recorded as custom and the present colours stay.
    case scCustom: return;
  }
  ColorHot = p.Hot, ColorHotTo = p.HotTo, ColorMirrorHot = p.MirrorHot, ColorMirrorHotTo = p.MirrorHotTo;
  BorderColorTop = p.Top, BorderColorBottom = p.Bottom, BorderColor = p.Border, EdgeColor = p.Edge;
  ColorSelected = p.Selected, ColorSelectedTo = p.SelectedTo, ColorMirrorSelected = p.MirrorSelected;
  ColorMirrorSelectedTo = p.MirrorSelectedTo;
}

void TItemAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TItemAppearance*>(Source);
  // A source of another class, or null, fails the cast and is left to the base class.
  if (!s) return TPersistent::Assign(Source);
  ColorHot = s->ColorHot, ColorHotTo = s->ColorHotTo, ColorMirrorHot = s->ColorMirrorHot;
  ColorMirrorHotTo = s->ColorMirrorHotTo, BorderColorTop = s->BorderColorTop, BorderColorBottom = s->BorderColorBottom;
  BorderColor = s->BorderColor, EdgeColor = s->EdgeColor, ColorSelected = s->ColorSelected;
  ColorSelectedTo = s->ColorSelectedTo, ColorMirrorSelected = s->ColorMirrorSelected;
  ColorMirrorSelectedTo = s->ColorMirrorSelectedTo;
  FFont->Assign(s->FFont.get());
  SetColorStyle(s->FColorStyle);
  ColorSelectedText = s->ColorSelectedText, BorderColorHot = s->BorderColorHot;
  BorderColorSelected = s->BorderColorSelected;
}

Integer SelectorVisibleItemCount(Integer Height, bool HorizontalScrollBar, Integer CellHeight, Integer Columns,
                                 Integer ItemCount) {
  if (ItemCount <= 0 || CellHeight <= 0) return 0;
  const Integer room = Height - (HorizontalScrollBar ? 20 : 0);
  // Divides before multiplying, so a partly visible row does not count. With Height 100, a
  // horizontal bar, cells 22 high and 2 columns, room is 80, which gives 3 whole rows and 6 cells.
  // The result is what the space can hold; it is not capped at ItemCount.
  return std::max<Integer>(room, 0) / CellHeight * std::max<Integer>(Columns, 1);
}

void TAdvCustomDropDown::ApplyItemStyle(TItemAppearance* A, TVIZStyle Style) {
  if (!A || Style == tsCustom) return;
  // Cleared first because the cases below set these fields just where a style differs. Without
  // this, highlight text from an earlier style would carry over.
  A->BorderColorHot = A->BorderColorSelected = clNone;
  A->ColorSelectedText = A->ColorHotText = TColor(0);
  // The order here is hot, selected, then borders, unlike the Preset struct above, which has the
  // borders in the middle. Mixing up the two compiles without complaint, since every argument is a
  // TColor.
  auto set = [&](TColor Hot, TColor HotTo, TColor MHot, TColor MHotTo, TColor Sel, TColor SelTo, TColor MSel,
                 TColor MSelTo, TColor Border, TColor Top, TColor Bottom, TColor Edge) {
    A->ColorHot = Hot, A->ColorHotTo = HotTo, A->ColorMirrorHot = MHot, A->ColorMirrorHotTo = MHotTo;
    A->ColorSelected = Sel, A->ColorSelectedTo = SelTo, A->ColorMirrorSelected = MSel;
    A->ColorMirrorSelectedTo = MSelTo, A->BorderColor = Border, A->BorderColorTop = Top;
    A->BorderColorBottom = Bottom, A->EdgeColor = Edge;
  };
  const TColor n = clNone;
  switch (Style) {
    case tsOffice2003Blue:
    case tsOffice2003Silver:
    case tsOffice2003Olive:
    case tsWhidbey:
      set(TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x59DAFF), TColor(0xA4E9FF), TColor(0xAAD9FF), TColor(0x6EBBFF),
          TColor(0x42AEFE), TColor(0x7AE1FE), TColor(0x42AEFE), n, n, n);
      break;
    case tsOffice2007Luna:
    case tsOffice2007Obsidian:
    case tsOffice2007Silver:
      set(TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x59DAFF), TColor(0xA4E9FF), TColor(0xAAD9FF), TColor(0x6EBBFF),
          TColor(0x42AEFE), TColor(0x7AE1FE), TColor(0x42AEFE), TColor(0xF4FEFF), TColor(0xCAF8FF), TColor(0xC3D9DF));
      break;
    case tsOffice2003Classic:
      set(TColor(0xD2BDB6), TColor(0xD2BDB6), n, n, TColor(0xB59285), TColor(0xB59285), n, n, TColor(0x808080), n, n, n);
      break;
    case tsWindowsXP:
      set(TColor(0xEFD3C6), TColor(0xEFD3C6), n, n, clHighlight, n, n, n, clHighlight, n, n, n);
      A->ColorSelectedText = clHighlightText;
      break;
    case tsWindowsVista:
      set(TColor(0xFFFDF9), TColor(0xFFFAF0), n, n, TColor(0xFEF9F0), TColor(0xFDF0D7), n, n, TColor(0xFEDF9A),
          TColor(0xFDFBF6), TColor(0xFDF5E7), TColor(0xFCEDCB));
      break;
    case tsWindows7:
      set(TColor(0xFDFBFA), TColor(0xFDF3EB), n, n, TColor(0xFCEBDC), TColor(0xFCDBC1), n, n, TColor(0xCEA27D),
          TColor(0xFDF4EB), TColor(0xFDEADB), TColor(0xE0C5AE));
      break;
    case tsTerminal:
      set(TColor(0xC0C0C0), TColor(0xC0C0C0), n, n, clHighlight, n, n, n, TColor(0x808080), n, n, n);
      A->ColorSelectedText = clHighlightText;
      break;
    case tsOffice2010Blue:
    case tsOffice2010Silver:
    case tsOffice2010Black:
      set(TColor(0xD9F9FD), TColor(0x8AE3FD), TColor(0x8AE3FD), TColor(0xD9F9FD), TColor(0x7BEEFF), TColor(0x6CD0FF),
          TColor(0x6CD0FF), TColor(0x7BEEFF), TColor(0x308AC2), n, n, n);
      break;
    // A style not listed keeps its fills and cell borders and gets just the resets made above.
    default: break;
  }
}
