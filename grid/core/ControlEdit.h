// Editing the form controls written in a cell's markup (EDIT, PASSWORD, MASK and COMBO
// elements): TControlEdit and TControlCombo are laid over the control, and what is typed or
// chosen is written back into the cell's text as the control's value. Enter ends the edit, Tab
// moves to the next such control of the cell. The grid's side is declared with the grid
// (StringGrid.h).
#pragma once

#include <functional>

#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MaskEdit.h"

class TRavUvuzovOvaz;

using TControlEditDoneEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID,
                                                 const String& CtrlType, const String& CtrlVal)>;
using TControlComboListEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID, const String& CtrlType,
                       const String& CtrlVal, TStrings* Values, bool& Edit, Integer& DropCount)>;
using TControlComboSelectEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, Integer ItemIndex,
                                                    const String& CtrlID, const String& CtrlValue)>;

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
