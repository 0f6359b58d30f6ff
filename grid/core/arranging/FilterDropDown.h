// TDropList and TDropCheckList, the two filter lists a header cell's filter glyph opens (a pick
// list for one value, a check list for several). What the grid keeps for them (the settings of
// the lists, the column whose list is open and the entries behind it) is TFilterDropDownState
// (Filtering.h). The grid's side (filling, opening, applying a choice) is in FilterDropDown.cpp.
#pragma once

#include <functional>
#include <memory>

#include "grid/core/model/Filtering.h"
#include "platform/classes/Lists.h"
#include "platform/ui/lists/CheckListBox.h"
#include "platform/ui/lists/ListControls.h"

using TDropSelectEvent = std::function<void(TObject* Sender, Integer ItemIndex)>;

// Return or a mouse release hides the list and reports the item; Escape, a cancel-mode message
// with the pointer outside and the loss of the focus hide it and report the cancel.
class TDropList : public TCustomListBox {
  TESSOR_CLASS(TDropList, TCustomListBox)
 public:
  explicit TDropList(TComponent* AOwner) : TCustomListBox(AOwner) {}
  TDropSelectEvent OnSelect;
  TNotifyEvent OnCancel;

 protected:
  void WndProc(TMessage& Message) override;
};

// Each toggle of a check reports OnSelect(-1) and the list stays open; it closes as TDropList.
class TDropCheckList : public TCheckListBox {
  TESSOR_CLASS(TDropCheckList, TCheckListBox)
 public:
  explicit TDropCheckList(TComponent* AOwner);
  TDropSelectEvent OnSelect;
  TNotifyEvent OnCancel;

 protected:
  void WndProc(TMessage& Message) override;
};
