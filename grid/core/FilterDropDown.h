// TDropList and TDropCheckList, the two filter lists a header cell's filter glyph opens (a pick
// list for one value, a check list for several), and TFilterDropDownState, what the grid keeps
// for them: the settings of the lists, the column whose list is open and the entries behind it.
// The grid's side (filling, opening, applying a choice) is in FilterDropDown.cpp.
#pragma once

#include <functional>
#include <memory>

#include "grid/core/Filtering.h"
#include "platform/classes/Lists.h"
#include "platform/ui/lists/CheckListBox.h"
#include "platform/ui/lists/ListControls.h"

using TDropSelectEvent = std::function<void(TObject* Sender, Integer ItemIndex)>;
using TFilterCheckEvent = std::function<void(TObject* Sender, Integer Column, Integer ItemIndex,
                                             const String& FriendlyName, String& FilterCondition,
                                             TCheckListBox* CheckList)>;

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

struct TFilterDropDownState {
  bool Auto = false;        // lists filled with the column's distinct texts
  bool Check = false;       // a check list instead of a pick list
  bool AutoUpdate = true;   // a choice applies the filter at once
  String Clear = u"(All)";  // first entry of an automatic list: no condition
  TFilterDropDownColumns Columns = fdNormal;
  Integer Col = -1;  // real column whose list is open
  std::unique_ptr<TStringList> List = std::make_unique<TStringList>();
  // Children of the grid, made on first use (the grid frees them).
  TDropList* DropList = nullptr;
  TDropCheckList* DropCheckList = nullptr;
};

