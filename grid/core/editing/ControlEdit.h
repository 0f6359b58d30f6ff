// Editing the form controls written in a cell's markup (EDIT, PASSWORD, MASK and COMBO
// elements): TControlEdit and TControlCombo are laid over the control, and what is typed or
// chosen is written back into the cell's text as the control's value. Enter ends the edit, Tab
// moves to the next such control of the cell. The grid's side is declared with the grid
// (StringGrid.h), the events of these edits with its events (GridProperties.h).
#pragma once

#include <functional>

#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MaskEdit.h"

class TRavUvuzovOvaz;

class TControlEdit : public TMaskEdit {
  TESSOR_CLASS(TControlEdit, TMaskEdit)
 public:
  explicit TControlEdit(TComponent* AOwner);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;
};

class TControlCombo : public TComboBox {
  TESSOR_CLASS(TControlCombo, TComboBox)
 public:
  explicit TControlCombo(TComponent* AOwner);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;
  void Select() override;
};
