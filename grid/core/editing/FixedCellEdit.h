// Editing fixed (header) cells in place: TGridTransEdit and TGridTransCombo, the edit and combo
// box laid over a header cell when MouseActions.FixedRowsEdit or FixedColsEdit allow it. They
// validate through the grid's OnCellValidate and store the value themselves. The grid's side is
// declared with the grid (StringGrid.h), OnFixedEdit's type with its events (GridProperties.h).
#pragma once

#include <functional>

#include "grid/core/model/GridOptions.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"

class TRavUvuzovOvaz;

class TGridTransEdit : public TEdit {
  TESSOR_CLASS(TGridTransEdit, TEdit)
 public:
  explicit TGridTransEdit(TComponent* AOwner);
  Integer Col() const { return FCol; }
  void SetCol(Integer Value) { FCol = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }
  // Ends the edit; true when the value was taken (a refused one keeps the editor open).
  bool StopEdit();

 protected:
  void DoExit() override;
  void KeyPress(Char& Key) override;
  void Change() override;

 private:
  TRavUvuzovOvaz* FGrid;
  Integer FCol = -1, FRow = -1;
};

class TGridTransCombo : public TComboBox {
  TESSOR_CLASS(TGridTransCombo, TComboBox)
 public:
  explicit TGridTransCombo(TComponent* AOwner);
  Integer Col() const { return FCol; }
  void SetCol(Integer Value) { FCol = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }
  bool StopEdit();

 protected:
  void DoExit() override;
  void KeyPress(Char& Key) override;

 private:
  TRavUvuzovOvaz* FGrid;
  Integer FCol = -1, FRow = -1;
};
