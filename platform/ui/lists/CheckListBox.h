// TCheckListBox: a list box whose items each carry a check box, drawn at the item's leading edge
// (the right edge right to left). A press on the box or the space bar toggles the item's check
// and fires OnClickCheck; the item under a press becomes the selected one as in a list box.
//
// Check states belong to item positions: code that inserts or deletes items keeps them in step
// with SetChecked (Clear forgets them all).
#pragma once

#include <vector>

#include "platform/ui/lists/ListControls.h"

class TCheckListBox : public TCustomListBox {
  TESSOR_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner);
  bool Checked(Integer Index) const;
  void SetChecked(Integer Index, bool Value);
  void ClearChecks() { FChecked.clear(); }
  // Toggles the item's check as the user does (OnClickCheck fires).
  void ToggleCheck(Integer Index);
  // The check box's rectangle within an item's rectangle.
  TRect CheckRect(const TRect& ItemRect) const;
  TNotifyEvent OnClickCheck;
  // The item whose check the user toggled last (-1 before any).
  Integer LastCheckedIndex() const { return FLastToggled; }

 protected:
  void WndProc(TMessage& Message) override;
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;

 private:
  std::vector<bool> FChecked;
  Integer FLastToggled = -1;
};
