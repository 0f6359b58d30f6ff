// IGridDropDownEditor: what the grid asks of a drop-down editor it places over a cell (fill it
// from the cell, store its value, open and close its popup), and the table of makers, one per
// drop-down editor kind, that the drop-down layer installs (SetGridDropDownMaker). The grid
// cannot see the drop-down editors' classes: a kind without an installed maker is edited as text.
#pragma once

#include "grid/core/cells/CellModel.h"

class TRavUvuzovOvaz;
class TWinControl;

class IGridDropDownEditor {
 public:
  virtual ~IGridDropDownEditor() = default;
  // Before the editor is filled for a cell: it takes the grid's settings for drop-downs.
  virtual void PrepareForCell() {}
  // Shows the value of the cell (ACol real): V is the cell's edit text; the pickers also read
  // the cell's colour or picture.
  virtual void LoadCell(Integer ACol, Integer ARow, const String& V) = 0;
  // The text the editor stands for, as the cell stores it.
  virtual String CellText() = 0;
  // Stores the editor's value into the cell (ACol real), through the grid's StoreEditorValue.
  virtual void StoreCell(Integer ACol, Integer ARow) = 0;
  virtual void OpenPopup() = 0;
  // Closes the popup when it is open (Cancel: the popup's changes are dropped).
  virtual void ClosePopup(bool Cancel) = 0;
  virtual bool PopupOpen() = 0;
};

// Makes the editor of a drop-down kind for a grid: a control owned by the grid that is also an
// IGridDropDownEditor.
using TGridDropDownMaker = TWinControl* (*)(TRavUvuzovOvaz* Grid);
// Kinds edTrackbarDropDown .. edVurAzurDropDown; null removes the kind's maker.
void SetGridDropDownMaker(TEditorType Kind, TGridDropDownMaker Maker);
TGridDropDownMaker GridDropDownMaker(TEditorType Kind);
bool IsDropDownEditorKind(TEditorType Kind);

// The grid's looks (its style and colour tones) reach the editor controls it makes: Made when
// the grid has just made Editor, else when it is about to show a drop-down editor. Installed by
// the looks; without one the editors keep their own look.
using TGridEditorLookHook = void (*)(TRavUvuzovOvaz* Grid, TWinControl* Editor, bool Made);
void SetGridEditorLookHook(TGridEditorLookHook Hook);
void ApplyGridEditorLook(TRavUvuzovOvaz* Grid, TWinControl* Editor, bool Made);
