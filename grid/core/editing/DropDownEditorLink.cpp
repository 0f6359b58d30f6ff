// The drop-down editors over cells: the makers the drop-down layer installs, and opening the
// editor of a drop-down kind on a cell.
#include "grid/core/editing/DropDownEditorLink.h"

#include "grid/core/model/StringGrid.h"

namespace {

constexpr Integer DropDownKinds = edVurAzurDropDown - edTrackbarDropDown + 1;
TGridDropDownMaker GDropDownMakers[DropDownKinds] = {};
TGridEditorLookHook GEditorLookHook = nullptr;

}  // namespace

bool IsDropDownEditorKind(TEditorType Kind) { return Kind >= edTrackbarDropDown && Kind <= edVurAzurDropDown; }

void SetGridDropDownMaker(TEditorType Kind, TGridDropDownMaker Maker) {
  if (IsDropDownEditorKind(Kind)) GDropDownMakers[Kind - edTrackbarDropDown] = Maker;
}

TGridDropDownMaker GridDropDownMaker(TEditorType Kind) {
  return IsDropDownEditorKind(Kind) ? GDropDownMakers[Kind - edTrackbarDropDown] : nullptr;
}

void SetGridEditorLookHook(TGridEditorLookHook Hook) { GEditorLookHook = Hook; }

void ApplyGridEditorLook(TRavUvuzovOvaz* Grid, TWinControl* Editor, bool Made) {
  if (GEditorLookHook && Grid && Editor) GEditorLookHook(Grid, Editor, Made);
}

TWinControl* TRavUvuzovOvaz::DropDownEditor(TEditorType Kind) {
  if (!IsDropDownEditorKind(Kind)) return nullptr;
  TWinControl*& slot = FDropDownEditors[Kind - edTrackbarDropDown];
  if (!slot) {
    TGridDropDownMaker make = GridDropDownMaker(Kind);
    if (!make) return nullptr;
    slot = make(this);
    if (!dynamic_cast<IGridDropDownEditor*>(slot)) {
      TObject::Free(slot);
      slot = nullptr;
      return nullptr;
    }
    slot->SetVisible(false);
    slot->SetEnabled(false);
    slot->SetParent(this);
  }
  return slot;
}

// Placed over the cell in the cell's colour, filled, focused; the key that started the edit goes
// into the editor's own field, and with DirectComboDrop the popup opens at once.
TWinControl* TRavUvuzovOvaz::OpenDropDownEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                               const String& Value) {
  TWinControl* ctl = DropDownEditor(FEditControl);
  auto* link = dynamic_cast<IGridDropDownEditor*>(ctl);
  if (!link) {
    FEditMode = true;
    return nullptr;
  }
  // The grid's style as it is now, before the application sets the editor up for the cell.
  ApplyGridEditorLook(this, ctl, false);
  link->PrepareForCell();
  DoGetEditorProp(RealCol, ARow);
  // Sized first: what the edit shows of a value depends on its width.
  ctl->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left - 1, Rect.Bottom - Rect.Top - 1);
  link->LoadCell(RealCol, ARow, Value);
  PlaceSpecialEditor(ctl, Rect, Color);
  FocusSpecialEditor(ctl);
  SendStartChar(ctl);
  if (FMouseActions->DirectComboDrop()) link->OpenPopup();
  return ctl;
}

void TRavUvuzovOvaz::DoColorSelect(TColor AColor, const String& Value) {
  if (OnColorSelect) OnColorSelect(this, Col(), Row(), AColor, Value);
}

void TRavUvuzovOvaz::DoImageSelect(Integer Index) {
  if (OnImageSelect) OnImageSelect(this, Col(), Row(), Index);
}
