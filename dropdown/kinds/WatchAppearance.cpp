/*
 * Holds an analog watch's look in one settings object and fills it from built-in designs or from a
 * table of style colours. The fonts and the picture report their edits to Changed, which passes
 * them to OnChange unless a bulk copy holds them back. Assign and Reset both go through
 * CopySettings. ApplyWatchDesign resets first and then sets what the design changes, so the
 * designs rely on the defaults from the constructor and the header; ApplyWatchStyleColors
 * recolours what is there.
 */
#include "dropdown/kinds/WatchAppearance.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeGuards.h"

TESSOR_IMPLEMENT_CLASS(TWatchAppearance, TPersistent)

namespace {

void SetFontDefaults(TFont* Font, Integer Size) {
  Font->SetName(u"Tahoma");
  Font->SetSize(Size);
  Font->SetStyle(TFontStyles{});
  Font->SetColor(clWindowText);
}

}  // namespace

// The fonts get their defaults before the handlers are attached, so building the object notifies
// nobody.
TWatchAppearance::TWatchAppearance()
    : FHourFont(std::make_unique<TFont>()), FAMPMFont(std::make_unique<TFont>()), FPicture(std::make_unique<TPicture>()) {
  SetFontDefaults(FHourFont.get(), 8);
  SetFontDefaults(FAMPMFont.get(), 10);
  FHourFont->OnChange = [this](TObject*) { Changed(); };
  FAMPMFont->OnChange = [this](TObject*) { Changed(); };
  FPicture->OnChange = [this](TObject*) { Changed(); };
}

// Each handler captures a raw this. They are detached before the members go, so that a font or
// picture reporting a change during its destruction can't call into a half-destroyed object.
TWatchAppearance::~TWatchAppearance() {
  FHourFont->OnChange = nullptr;
  FAMPMFont->OnChange = nullptr;
  FPicture->OnChange = nullptr;
}

// While FUpdating is above 0 nothing reaches OnChange. Code that raises the counter must call
// Changed itself after lowering it, as CopySettings does.
void TWatchAppearance::Changed() {
  if (FUpdating > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  if (OnChange) OnChange(this);
}

// Copies setting by setting, so a new property in the header must be added here too, or Assign and
// Reset would skip it. The fonts and the picture are assigned into the objects already owned, so
// pointers handed out by HourFont, AMPMFont and Picture stay valid.
void TWatchAppearance::CopySettings(const TWatchAppearance& S) {
  // One notification for the whole copy.
  {
    // Raises the counter for this block and restores it at the end. Adding 1 instead of setting 1
    // lets a copy run inside another hold: an outer 1 becomes 2 and returns to 1, so the outer
    // hold goes on.
    TRestoreValue<Integer> hold(FUpdating, FUpdating + 1);
    SetSize(S.Size()), SetShape(S.Shape()), SetBackgroundColor(S.BackgroundColor());
    SetBackgroundColorTo(S.BackgroundColorTo()), SetBackgroundGradient(S.BackgroundGradient());
    SetBorderColor(S.BorderColor()), SetBorderWidth(S.BorderWidth());
    SetHourPointer(S.HourPointer()), SetHourPointerShadow(S.HourPointerShadow()), SetHourPointerSize(S.HourPointerSize());
    SetMinutePointer(S.MinutePointer()), SetMinutePointerShadow(S.MinutePointerShadow());
    SetMinutePointerSize(S.MinutePointerSize()), SetSecondPointer(S.SecondPointer());
    SetSecondPointerSize(S.SecondPointerSize()), SetPointerStyle(S.PointerStyle());
    SetHourColor(S.HourColor()), SetHourMarkLength(S.HourMarkLength()), SetHourMarkWidth(S.HourMarkWidth());
    SetHourMarkStyle(S.HourMarkStyle()), SetMinuteColor(S.MinuteColor()), SetMinuteMarkLength(S.MinuteMarkLength());
    SetMinuteMarkWidth(S.MinuteMarkWidth()), SetTickMarks(S.TickMarks()), SetCenterPointSize(S.CenterPointSize());
    SetCenterPointColor(S.CenterPointColor()), SetCenterPointBorderColor(S.CenterPointBorderColor());
    SetCenterPointOuterBorderColor(S.CenterPointOuterBorderColor()), SetAMPMFrame(S.AMPMFrame());
    AMPMColor = S.AMPMColor;
    AMPMBorderColor = S.AMPMBorderColor;
    FHourFont->Assign(S.FHourFont.get());
    FAMPMFont->Assign(S.FAMPMFont.get());
    FPicture->Assign(S.FPicture.get());
    FChangedWhileUpdating = false;
  }
  // Must stay outside the block, where FUpdating is back to its old value; inside, the call would
  // be held back as well. It also covers the AM/PM colours, plain fields that notify nobody.
  Changed();
}

// A source of another class, or null, goes to the base class. Assigning an object to itself
// changes nothing and notifies nobody.
void TWatchAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TWatchAppearance*>(Source);
  if (!s) return TPersistent::Assign(Source);
  if (s != this) CopySettings(*s);
}

// Takes the defaults from a new object instead of listing them again, so a default changed in the
// header or the constructor applies here too. The picture is reset as well: one loaded earlier is
// replaced by that of the new object.
void TWatchAppearance::Reset() {
  const TWatchAppearance initial;
  CopySettings(initial);
}

// Copies Value into the owned font, so the caller keeps Value. The closing Changed notifies even
// if the assignment itself reports nothing.
void TWatchAppearance::SetHourFont(TFont* Value) {
  FHourFont->Assign(Value);
  Changed();
}

void TWatchAppearance::SetAMPMFont(TFont* Value) {
  FAMPMFont->Assign(Value);
  Changed();
}

void TWatchAppearance::SetPicture(TPicture* Value) {
  FPicture->Assign(Value);
  Changed();
}

// ---- The twelve designs --------------------------------------------------------------------

namespace {

using ColorLiterals::C;

// Changes just the parts that are given: an empty optional or a null Name leaves the present
// value. Bold replaces the whole style set, so false also clears italic and underline.
void Font(TFont* F, std::optional<TColor> Color, std::optional<Integer> Size, const char16_t* Name,
          std::optional<bool> Bold) {
  if (Color) F->SetColor(*Color);
  if (Size) F->SetSize(*Size);
  if (Name) F->SetName(Name);
  if (Bold) F->SetStyle(*Bold ? TFontStyles{fsBold} : TFontStyles{});
}

void Shadows(TWatchAppearance* A, TColor Color) {
  A->SetHourPointerShadow(Color);
  A->SetMinutePointerShadow(Color);
}

void Hands(TWatchAppearance* A, TColor Color) {
  A->SetHourPointer(Color);
  A->SetMinutePointer(Color);
}

// Fits a computed size into a Byte setting by keeping the low eight bits. Larger values wrap
// instead of stopping at 255: 267 becomes 267 - 256 = 11.
Byte LowByte(Integer V) { return Byte(V & 0xFF); }

void DesignTower(TWatchAppearance* a) {
  Font(a->AMPMFont(), {}, {}, u"MS Sans Serif", false);
  a->SetAMPMFrame(apRect);
  a->SetBorderWidth(1);
  a->SetBackgroundColor(C(0xB1F0FE));
  a->SetBackgroundColorTo(C(0x5BCCE8));
  a->SetBackgroundGradient(wgDiagonalForward);
  a->SetCenterPointColor(C(0x002BD5));
  a->SetCenterPointSize(6);
  Font(a->HourFont(), clWindowText, {}, u"Century", true);
  a->SetHourPointer(C(0));
  Shadows(a, clBtnShadow);
  a->SetHourPointerSize(5);
  a->SetSecondPointer(C(0x002BD5));
  a->SetShape(wsRect);
  a->SetPointerStyle(psPointer);
  // Reads back the face colour, so it must come after SetBackgroundColor; before it, this would
  // pick up the white left by Reset.
  a->AMPMColor = a->BackgroundColor();
  a->SetTickMarks(tmHours);
}

// Fluorescent and Fuchsia share most of their values.
void DesignGlow(TWatchAppearance* a, TColor Glow) {
  Font(a->AMPMFont(), clWindowText, 10, u"MS Sans Serif", false);
  a->SetAMPMFrame(apRoundRect);
  // Glow colours the outline, the marks and the hour and minute hands. Each caller adds its own
  // shape, tick marks and centre point colours.
  a->SetBorderColor(Glow);
  a->SetBackgroundColor(C(0));
  a->SetBackgroundColorTo(C(0));
  a->SetCenterPointSize(20);
  Font(a->HourFont(), clWindowText, 8, u"MS Sans Serif", false);
  a->SetHourColor(Glow);
  a->SetMinuteColor(Glow);
  Hands(a, Glow);
  a->SetHourMarkLength(10);
  Shadows(a, clBtnShadow);
  a->SetHourPointerSize(2);
  a->SetMinutePointerSize(2);
  a->SetHourMarkWidth(2);
  a->SetHourMarkStyle(hmsQuartDblLine);
}

void DesignEmerald(TWatchAppearance* a) {
  Font(a->AMPMFont(), C(0xA00000), {}, u"MS Sans Serif", false);
  a->SetAMPMFrame(apRoundRect);
  a->SetBorderColor(C(0x3AE800));
  a->SetBackgroundColor(C(0x3AE800));
  a->SetBackgroundColorTo(C(0));
  a->SetBackgroundGradient(wgDiagonalForward);
  a->SetCenterPointBorderColor(C(0x40FF00));
  a->SetCenterPointColor(C(0x38E100));
  a->SetCenterPointSize(16);
  // The numbers, and the hour marks further down, read back the face colour 0x3AE800, so
  // SetBackgroundColor has to run first.
  Font(a->HourFont(), a->BackgroundColor(), {}, u"MS Sans Serif", false);
  Hands(a, C(0x40FF00));
  Shadows(a, clBtnShadow);
  a->SetHourPointerSize(5);
  a->SetShape(wsRect);
  a->SetPointerStyle(psPointer);
  a->AMPMColor = clNone;
  a->SetCenterPointOuterBorderColor(C(0));
  a->SetHourMarkStyle(hmsQuartDblLine);
  a->SetHourColor(a->BackgroundColor());
  a->SetSecondPointer(C(0x00FFFF));
  a->SetTickMarks(tmHours);
}

void DesignBlueStar(TWatchAppearance* a) {
  Font(a->AMPMFont(), C(0xA00000), 10, u"MS Sans Serif", false);
  a->AMPMBorderColor = clNone;
  a->SetAMPMFrame(apRoundRect);
  a->SetBorderColor(C(0xFFD5D5));
  a->SetBackgroundColor(C(0xFFD5D5));
  a->SetBackgroundColorTo(C(0xA00000));
  a->SetBackgroundGradient(wgRadial);
  Font(a->HourFont(), a->BackgroundColor(), 8, u"MS Sans Serif", false);
  Hands(a, C(0xA00000));
  Shadows(a, clBtnShadow);
  a->SetHourPointerSize(5);
  a->SetShape(wsRoundRect);
  a->SetPointerStyle(psPointer);
  a->AMPMColor = clNone;
}

void DesignBlack(TWatchAppearance* a) {
  Font(a->AMPMFont(), {}, {}, u"MS Sans Serif", false);
  a->SetBackgroundColor(C(0x202020));
  a->SetBackgroundColorTo(clNone);
  a->SetBorderColor(C(0));
  a->SetCenterPointBorderColor(C(0xFFFFFF));
  a->SetCenterPointOuterBorderColor(C(0xFFFFFF));
  a->SetCenterPointColor(C(0xFFFFFF));
  a->SetHourColor(C(0x585858));
  a->SetMinuteColor(C(0x585858));
  Font(a->HourFont(), C(0xFFFFFF), 11, u"Century Gothic", {});
  Hands(a, C(0xFFFFFF));
  Shadows(a, clBtnShadow);
  a->SetHourPointerSize(5);
  a->SetMinuteMarkLength(4);
}

// AMPMFont is not touched and keeps Tahoma 10 from Reset; ApplyWatchDesign turns the AM/PM label
// off for this design.
void DesignBlackWhite(TWatchAppearance* a) {
  a->SetBackgroundColor(C(0xFFFFFF));
  a->SetBackgroundColorTo(clNone);
  a->SetBorderColor(C(0));
  a->SetBorderWidth(8);
  a->SetCenterPointBorderColor(C(0));
  a->SetCenterPointOuterBorderColor(C(0));
  a->SetCenterPointColor(C(0));
  a->SetCenterPointSize(8);
  a->SetHourColor(C(0x585858));
  Font(a->HourFont(), C(0), 14, u"Century Gothic", true);
  Hands(a, C(0));
  Shadows(a, clBtnShadow);
  a->SetHourPointerSize(5);
  a->SetMinuteMarkLength(4);
  a->SetSecondPointer(C(0x000080));
  a->SetPointerStyle(psPointer);
  a->SetTickMarks(tmQuartHours);
}

void DesignGray(TWatchAppearance* a) {
  Font(a->AMPMFont(), {}, 10, u"MS Sans Serif", {});
  a->SetBackgroundColor(C(0xD1D1D1));
  a->SetBackgroundColorTo(C(0x6C6C6C));
  a->SetBackgroundGradient(wgRadial);
  a->SetBorderColor(C(0x454545));
  a->SetCenterPointBorderColor(C(0x454545));
  a->SetCenterPointColor(C(0));
  a->SetCenterPointOuterBorderColor(clNone);
  a->SetHourColor(C(0));
  Font(a->HourFont(), {}, 8, u"Comic Sans MS", false);
  Hands(a, C(0x4E4E4E));
  Shadows(a, clNone);
  a->SetHourPointerSize(1);
  a->SetMinutePointerSize(1);
  a->SetMinuteColor(C(0x808080));
  a->SetSecondPointer(C(0x0000FF));
}

// Least is the shorter side of the watch, and the mark lengths scale with it. For 100 the hour
// marks get 100 / 4.5 = 22.2, rounded to 22, and the minute marks 100 / 3 = 33 by integer
// division. The first face colour is not set and stays white from Reset.
void DesignSuperNova(TWatchAppearance* a, Integer Least) {
  a->SetBackgroundColorTo(C(0xD1D3D3));
  a->SetBorderColor(clNone);
  a->SetCenterPointOuterBorderColor(C(0));
  a->SetCenterPointSize(10);
  a->SetHourMarkLength(LowByte(Integer(std::nearbyint(Least / 4.5))));
  a->SetHourPointer(C(0));
  a->SetHourPointerShadow(clBtnShadow);
  a->SetMinuteColor(C(0x808080));
  a->SetMinuteMarkLength(LowByte(Least / 3));
  a->SetMinutePointer(C(0));
}

// Sports and Smooth: a dial with quarter numbers in a serif face.
void DesignQuarterSerif(TWatchAppearance* a) {
  // Neither caller sets these values again, so a change here reaches both designs.
  a->SetBorderWidth(1);
  a->SetHourColor(C(0xABB0B1));
  Font(a->HourFont(), C(0x797979), 9, u"Times New Roman", {});
  a->SetHourPointerSize(2);
  a->SetMinutePointerSize(2);
  a->SetMinuteColor(C(0x808080));
  a->SetMinuteMarkLength(1);
  a->SetTickMarks(tmQuartHours);
}

void DesignSports(TWatchAppearance* a, Integer Least) {
  DesignQuarterSerif(a);
  a->SetBackgroundColor(C(0));
  a->SetBackgroundColorTo(clNone);
  a->SetBorderColor(C(0));
  a->SetCenterPointBorderColor(C(0xFF0000));
  a->SetCenterPointOuterBorderColor(C(0));
  a->SetCenterPointColor(C(0x191919));
  // The centre point grows with the watch: a shorter side of 100 gives 100 / 3.6 = 27.8, rounded
  // to 28.
  a->SetCenterPointSize(LowByte(Integer(std::nearbyint(Least / 3.6))));
  a->SetHourPointer(C(0x0000FF));
  Shadows(a, clNone);
  a->SetMinutePointer(C(0x00FFFF));
  a->SetSecondPointer(C(0x188BFE));
}

void DesignSmooth(TWatchAppearance* a) {
  DesignQuarterSerif(a);
  a->SetBackgroundColor(C(0xFFFFFF));
  a->SetBackgroundColorTo(C(0xABB0B1));
  a->SetBorderColor(C(0x585858));
  a->SetCenterPointBorderColor(C(0));
  a->SetCenterPointOuterBorderColor(C(0x4A4A4A));
  a->SetCenterPointColor(C(0xFFFFFF));
  a->SetCenterPointSize(6);
  Hands(a, C(0x4A4A4A));
  Shadows(a, C(0xB2B2B2));
  a->SetSecondPointer(C(0x4A4A4A));
}

}  // namespace

// A null appearance returns a result with nothing set. Otherwise Reset discards all earlier
// settings, the picture included, so a caller's own changes belong after this call. Reset notifies
// once, but its hold has ended when the design's values are set, so OnChange can fire again for
// those.
TWatchDesignClock ApplyWatchDesign(TWatchStyle Style, TWatchAppearance* a, Integer Width, Integer Height) {
  TWatchDesignClock clock;
  if (!a) return clock;
  a->Reset();
  const Integer least = std::min(Width, Height);
  // Sets both flags. A design that leaves one of them to the watch assigns the other directly, as
  // wsTower does with ShowNumbers.
  auto show = [&](bool AMPM, bool Numbers) {
    clock.ShowAMPM = AMPM;
    clock.ShowNumbers = Numbers;
  };
  // There is no default case: a value outside the enumeration leaves the appearance as reset and
  // the result unset.
  switch (Style) {
    case wsClassic:
      Font(a->AMPMFont(), {}, {}, u"MS Sans Serif", false);
      Font(a->HourFont(), {}, 10, u"Comic Sans MS", true);
      a->SetHourMarkLength(8);
      a->SetHourPointer(C(0));
      Shadows(a, clBtnShadow);
      a->SetHourPointerSize(5);
      a->SetMinuteMarkLength(4);
      // Classic is the one design that returns animation settings; with the others the watch keeps
      // its own.
      clock.Animation = true;
      clock.AnimationFactor = 10;
      show(true, true);
      break;
    case wsTower:
      DesignTower(a);
      clock.ShowNumbers = false;
      break;
    case wsFluorescent:
      DesignGlow(a, C(0xFF3E3E));
      a->SetCenterPointColor(C(0xFF3E3E));
      a->SetCenterPointBorderColor(C(0));
      a->SetCenterPointOuterBorderColor(C(0));
      a->SetShape(wsRoundRect);
      a->SetTickMarks(tmHours);
      show(false, false);
      break;
    case wsEmerald:
      DesignEmerald(a);
      show(false, false);
      break;
    case wsBlueStar:
      DesignBlueStar(a);
      show(true, true);
      break;
    case wsFuchsia:
      DesignGlow(a, C(0xFFD0FF));
      // The centre point's own colour is not set here and stays 0 from Reset, unlike in
      // wsFluorescent.
      a->SetCenterPointBorderColor(C(0xDD68DD));
      a->SetShape(wsRect);
      a->SetCenterPointOuterBorderColor(C(0));
      a->SetSecondPointer(C(0xDD68DD));
      a->SetTickMarks(tmQuartHours);
      show(false, false);
      break;
    case wsBlack:
      DesignBlack(a);
      show(false, true);
      break;
    case wsBlackWhite:
      DesignBlackWhite(a);
      show(false, true);
      break;
    case wsGray:
      DesignGray(a);
      show(true, true);
      break;
    case wsSuperNova:
      DesignSuperNova(a, least);
      show(false, false);
      break;
    case wsSports:
      DesignSports(a, least);
      show(false, true);
      break;
    case wsSmooth:
      DesignSmooth(a);
      show(false, true);
      break;
  }
  return clock;
}

// ---- Colours of the library-wide styles ----------------------------------------------------

namespace {

// Rows are filled by position, and the ten colours share one type, so two swapped entries would
// still compile. Hands serves the hour marks, the minute marks and the hour and minute hands.
struct TWatchStyleColors {
  TVIZStyle Style;
  TColor AMPMBorder, AMPM, Face, FaceTo, Border, CenterBorder, Center, Hands, Shadows, Second;
};

// Rows are found by Style, so their order has no meaning. Keep one row per style: the search does
// not stop at a match, and a second row would overwrite the first. Face and FaceTo differ just for
// tsWindowsVista and tsWindows7.
const TWatchStyleColors WatchStyleColors[] = {
    {tsOffice2003Blue, C(0x962D00), C(0xD68759), C(0xFFD2AF), C(0xFFD2AF), C(0xD68759), C(0xD68759), C(0xD68759), C(0xD68759), C(0xFFFFFF), C(0xFFFFFF)},
    {tsOffice2003Silver, C(0x962D00), C(0xBDA4A5), C(0xE6D8D8), C(0xE6D8D8), C(0xBDA4A5), C(0xBDA4A5), C(0xBDA4A5), C(0xBDA4A5), C(0xFFFFFF), C(0xFFFFFF)},
    {tsOffice2003Olive, C(0x962D00), C(0x82C0AF), C(0xB9EAE1), C(0xB9EAE1), C(0x82C0AF), C(0x82C0AF), C(0x82C0AF), C(0x82C0AF), C(0xFFFFFF), C(0xFFFFFF)},
    {tsOffice2003Classic, C(0x962D00), C(0x808080), C(0xF2F2F2), C(0xF2F2F2), C(0x808080), C(0x808080), C(0x808080), C(0x808080), C(0xFFFFFF), C(0x808080)},
    {tsOffice2007Luna, C(0xF0DED0), C(0xF0DED0), C(0xFFEFE3), C(0xFFEFE3), C(0xF0DED0), C(0xFFEFE3), C(0xFFEFE3), C(0x723708), C(0xFFFFFF), C(0x723708)},
    {tsOffice2007Obsidian, C(0xF2F1F0), C(0x5C534C), C(0x5C534C), C(0x5C534C), C(0xF2F1F0), C(0xFFEFE3), C(0xFFEFE3), C(0xF2F1F0), C(0xFFFFFF), C(0xF2F1F0)},
    {tsWindowsXP, C(0), clBtnFace, clBtnFace, clBtnFace, C(0), C(0), C(0), C(0), C(0xFFFFFF), C(0)},
    {tsWhidbey, C(0x7E9898), C(0xF5F9FA), C(0xF5F9FA), C(0xF5F9FA), C(0x7E9898), C(0x7E9898), C(0x7E9898), C(0x7E9898), C(0xFFFFFF), C(0x7E9898)},
    {tsOffice2007Silver, C(0xE8E0DB), C(0xF8F4F1), C(0xF8F4F1), C(0xF8F4F1), C(0xE8E0DB), C(0xE8E0DB), C(0x74706F), C(0x74706F), C(0xFFFFFF), C(0x74706F)},
    {tsWindowsVista, C(0xFEDF9A), C(0xFFFDF9), C(0xFFFDF9), C(0xFFFAF0), C(0xFEDF9A), C(0xFEDF9A), C(0xFEDF9A), C(0xFEDF9A), C(0xFFFFFF), C(0xFEDF9A)},
    {tsWindows7, C(0xFBD6B8), C(0xFDFBFA), C(0xFDFBFA), C(0xFDF3EB), C(0xFBD6B8), C(0xFBD6B8), C(0xFBD6B8), C(0xFBD6B8), C(0xFFFFFF), C(0xFBD6B8)},
    {tsTerminal, C(0x808080), clBtnFace, clBtnFace, clBtnFace, C(0x808080), C(0x808080), C(0x808080), C(0x808080), C(0xFFFFFF), C(0x808080)},
    {tsOffice2010Blue, C(0xC7B29F), C(0xF0DAC7), C(0xFDF6EF), C(0xFDF6EF), C(0xC7B29F), C(0xC7B29F), C(0xC7B29F), C(0xC7B29F), C(0xFFFFFF), C(0xC7B29F)},
    {tsOffice2010Silver, C(0xD2CDC8), C(0xEDE5E0), C(0xFFFFFF), C(0xFFFFFF), C(0xD2CDC8), C(0xD2CDC8), C(0xD2CDC8), C(0xD2CDC8), C(0xC0C0C0), C(0xD2CDC8)},
    {tsOffice2010Black, C(0x6D6D6D), C(0x919191), C(0xBFBFBF), C(0xBFBFBF), C(0x6D6D6D), C(0x6D6D6D), C(0x6D6D6D), C(0x6D6D6D), C(0xFFFFFF), C(0x6D6D6D)},
};

}  // namespace

// Resets nothing: sizes, shape, gradient, font names and picture stay. Call it after
// ApplyWatchDesign when both are wanted, since the Reset there would undo these colours.
void ApplyWatchStyleColors(TWatchAppearance* a, TVIZStyle Style) {
  if (!a) return;
  // Set before the search, so these three also apply to a style without a row. They also turn the
  // labels black again after tsOffice2007Obsidian made them light.
  a->SetCenterPointOuterBorderColor(C(0));
  a->HourFont()->SetColor(C(0));
  a->AMPMFont()->SetColor(C(0));
  for (const TWatchStyleColors& s : WatchStyleColors) {
    if (s.Style != Style) continue;
    // Plain fields without a notification, written ahead of the setters so that a handler called
    // by those already finds the new values.
    a->AMPMBorderColor = s.AMPMBorder;
    a->AMPMColor = s.AMPM;
    a->SetBackgroundColor(s.Face);
    a->SetBackgroundColorTo(s.FaceTo);
    a->SetBorderColor(s.Border);
    a->SetCenterPointBorderColor(s.CenterBorder);
    a->SetCenterPointColor(s.Center);
    a->SetHourColor(s.Hands);
    a->SetMinuteColor(s.Hands);
    Hands(a, s.Hands);
    Shadows(a, s.Shadows);
    a->SetSecondPointer(s.Second);
    // This style has a dark face, 0x5C534C, so the black text set above is replaced by the row's
    // hand colour, 0xF2F1F0.
    if (Style == tsOffice2007Obsidian) {
      a->AMPMFont()->SetColor(C(0xF2F1F0));
      a->HourFont()->SetColor(C(0xF2F1F0));
    }
  }
}
