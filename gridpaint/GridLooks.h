// The string grid's looks, styles and themes: the look setter (SetLook: how fixed cells and the
// border are drawn, with the colours each look resets), the sixteen styles (SetStyle,
// SetComponentStyle: coordinated fixed-cell gradients with hover and pressed variants, active
// cell, selection, search footer, grid line and sort header colours), flat colour tones
// (SetColorTones), the older colour schemes (SetTheme), following the office theme
// (FollowOfficeTheme), the look's identifier and caption (LookIdent, LookCaption), and the
// grid's look state that lives beside it (TGridLookState: the style number, the tones, the
// last office theme, the search footer's and floating footer's colours; the scroll type the
// looks set is the grid's, GridScrollBars).
//
// The grid's operations of these names take the grid as their first argument here; the values
// they set are the grid's own properties that its painting reads.
#pragma once

#include "chrome/StylePresets.h"
#include "grid/core/model/ScrollBars.h"
#include "grid/core/model/StringGrid.h"

TESSOR_ENUM(TVurAzurStyle, gsOffice2003Blue, gsOffice2003Silver, gsOffice2003Olive, gsOffice2003Classic,
            gsOffice2007Luna, gsOffice2007Obsidian, gsWindowsXP, gsWhidbey, gsCustom, gsOffice2007Silver,
            gsWindowsVista, gsWindows7, gsTerminal, gsOffice2010Blue, gsOffice2010Silver, gsOffice2010Black)
TESSOR_ENUM(TXPColorScheme, xpNone, xpBlue, xpGreen, xpGray, vistaAero)

// The drop-down editors a grid makes, one of each at most, in the order styles reach them;
// the track bar and the grid list take colour tones but not styles.
TESSOR_ENUM(TGridDropDownEditor, gdeColorPicker, gdeImagePicker, gdeGridPicker, gdeDetailPicker, gdeTimePicker,
            gdeCalculator, gdeMemo, gdeTrackBar, gdeGridList)

// What the grid keeps about its looks besides its painted colours (owned by the grid, made on
// first use).
class TThemeNotifierWindow;
class TAdvCustomDropDown;

class TGridLookState : public TComponent, public IVIZStyle, public IVIZTones {
  TESSOR_CLASS(TGridLookState, TComponent)
 public:
  explicit TGridLookState(TComponent* AOwner);
  ~TGridLookState() override;
  // The grid's style interfaces: they apply to the grid that owns this state.
  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetColorTones(const TColorTones& ATones) override;
  // While the grid adapts to the office theme: a hidden window beside it that the theme
  // notifier tells of changes (null otherwise).
  TThemeNotifierWindow* ThemeListener = nullptr;
  // The last style applied (6 at first).
  Integer StyleNr = 6;
  TColorTones ColorTones;
  // The style last handed to the drop-down editors (SetEditorsComponentStyle): editors made or
  // shown later take it, so they match those that got it.
  TVIZStyle EditorStyle = tsWindowsXP;
  // ColorTones were given (SetColorTones): editors made later take them too.
  bool TonesGiven = false;
  TOfficeTheme LastOfficeTheme = otUnknown;
  // The drop-down editors the grid has made (null where none); forgotten when freed.
  TAdvCustomDropDown* DropDownEditors[gdeGridList + 1] = {};

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

// The grid's look state.
TGridLookState* GridLookState(TRavUvuzovOvaz* Grid);

// "glStandard" ... "glOffice2007" ("glCustom" for glCustom).
String LookIdent(TGridLook Look);
// "Standard" ... "Office2007"; empty for glCustom (the text stays unchanged).
String LookCaption(TGridLook Look);

void SetLook(TRavUvuzovOvaz* Grid, TGridLook Value);
void SetStyle(TRavUvuzovOvaz* Grid, TVurAzurStyle AStyle);
void SetComponentStyle(TRavUvuzovOvaz* Grid, TVIZStyle AStyle);
// Hands a style to the drop-down editors the grid has made, but the track bar and grid list.
void SetEditorsComponentStyle(TRavUvuzovOvaz* Grid, TVIZStyle AStyle);
// The grid made a drop-down editor of a kind: it takes the header and footer settings of the
// grid's control look, and the grid's later styles and tones. Null forgets the kind's editor.
void SetGridDropDownEditor(TRavUvuzovOvaz* Grid, TGridDropDownEditor Kind, TAdvCustomDropDown* Editor);
void SetColorTones(TRavUvuzovOvaz* Grid, const TColorTones& ATones);
void SetTheme(TRavUvuzovOvaz* Grid, TXPColorScheme Scheme);
// Applies the style of the current office theme when it changed since the last time.
void FollowOfficeTheme(TRavUvuzovOvaz* Grid);
// Switching it on follows the office theme now and, while it stays on, on every change the
// theme notifier reports (when the grid has a window).
void SetAutoThemeAdapt(TRavUvuzovOvaz* Grid, bool Value);
// What the grid's AutoThemeAdapt switch does (installed by the painting unit): its
// style follows the office theme now and, while a window of its own hears the theme notifier,
// on every change. A grid being loaded waits for Loaded, so the style is not overwritten by what
// is read after it.
void AdaptGridToTheme(TRavUvuzovOvaz* Grid, bool Adapt);
// The style an office theme stands for (tsCustom for otUnknown).
TVIZStyle StyleOfOfficeTheme(TOfficeTheme Theme);

// Writing the grid's Look (also from a form description) applies the look from then on, and
// the grid answers the style interfaces IVIZStyle and IVIZTones.
void InitGridLooksUnit();
void DoneGridLooksUnit();
