// The control look's fixed-cell gradient colours (TControlLook) and how their setters forward
// to the grid's painted copy of them (VIZGradientFrom ... VIZGradientDownBorder).
#include "grid/core/model/GridPaintSettings.h"
#include "grid/core/model/StringGrid.h"

namespace {
// The painted copy keeps plain RGB.
TColor Rgb(TColor C) { return C == clNone ? clNone : TColor(ColorToRGB(C)); }
}  // namespace

// Keeps the colour as given and hands the grid its plain RGB form. clNone is stored here only, so
// the grid's copy stays at the colour it had before.
void TControlLook::SetFixedGradientFrom(TColor Value) {
  FFixedGradientFrom = Value;
  if (Value != clNone && FGrid) FGrid->SetVIZGradientFrom(Rgb(Value));
}

void TControlLook::SetFixedGradientTo(TColor Value) {
  FFixedGradientTo = Value;
  if (Value != clNone && FGrid) FGrid->SetVIZGradientTo(Rgb(Value));
}

// Unlike the two setters above, this one passes clNone on as well (Rgb leaves it unconverted), so
// the mirror colour in the grid's copy can be cleared.
void TControlLook::SetFixedGradientMirrorFrom(TColor Value) {
  FFixedGradientMirrorFrom = Value;
  if (FGrid) FGrid->SetVIZGradientMirrorFrom(Rgb(Value));
}

void TControlLook::SetFixedGradientMirrorTo(TColor Value) {
  FFixedGradientMirrorTo = Value;
  if (FGrid) FGrid->SetVIZGradientMirrorTo(Rgb(Value));
}


// With OnlyWhenSet true, clNone is stored but not forwarded, since both !(true) and Value !=
// clNone are false. With OnlyWhenSet false the first test already holds, so clNone reaches the
// grid too. A control look without a grid just stores the value.
#define TESSOR_HOVER_SETTER(Prop, GridProp, OnlyWhenSet)                          \
  void TControlLook::Set##Prop(TColor Value) {                                    \
    F##Prop = Value;                                                              \
    if (FGrid && (!(OnlyWhenSet) || Value != clNone)) FGrid->Set##GridProp(Value); \
  }
TESSOR_HOVER_SETTER(FixedGradientHoverFrom, VIZGradientHoverFrom, true)
TESSOR_HOVER_SETTER(FixedGradientHoverTo, VIZGradientHoverTo, true)
TESSOR_HOVER_SETTER(FixedGradientHoverBorder, VIZGradientHoverBorder, true)
TESSOR_HOVER_SETTER(FixedGradientDownFrom, VIZGradientDownFrom, true)
TESSOR_HOVER_SETTER(FixedGradientDownTo, VIZGradientDownTo, true)
TESSOR_HOVER_SETTER(FixedGradientDownBorder, VIZGradientDownBorder, true)
TESSOR_HOVER_SETTER(FixedGradientHoverMirrorFrom, VIZGradientHoverMirrorFrom, false)
TESSOR_HOVER_SETTER(FixedGradientHoverMirrorTo, VIZGradientHoverMirrorTo, false)
TESSOR_HOVER_SETTER(FixedGradientDownMirrorFrom, VIZGradientDownMirrorFrom, false)
TESSOR_HOVER_SETTER(FixedGradientDownMirrorTo, VIZGradientDownMirrorTo, false)
#undef TESSOR_HOVER_SETTER

void TControlLook::Init() {
  SetColor(clBlack);
  SetCommentColor(TColor(255));
  SetProgressBorderColor(TColor(8421504));
  // These fields, down to the down border, are written directly, so the grid's painted copy is not
  // touched by them.
  FFixedGradientFrom = clNone;
  FFixedGradientTo = clNone;
  FFixedGradientMirrorFrom = clNone;
  FFixedGradientMirrorTo = clNone;
  FFixedGradientHoverFrom = TColor(8421504);
  FFixedGradientHoverTo = TColor(16777215);
  FFixedGradientHoverBorder = TColor(12632256);
  FFixedGradientDownFrom = TColor(8421504);
  FFixedGradientDownTo = TColor(12632256);
  FFixedGradientDownBorder = TColor(8421504);
  // The setters are used for these four because they forward clNone: when there is a grid, its
  // hover and down mirror colours are cleared along with the fields.
  SetFixedGradientHoverMirrorFrom(clNone);
  SetFixedGradientHoverMirrorTo(clNone);
  SetFixedGradientDownMirrorFrom(clNone);
  SetFixedGradientDownMirrorTo(clNone);
}
