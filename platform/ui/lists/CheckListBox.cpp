#include "platform/ui/lists/CheckListBox.h"

#include "platform/graphics/Gdi.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TCheckListBox, TCustomListBox)

namespace {
constexpr Integer kBoxSize = 13, kBoxMargin = 2;
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

bool TCheckListBox::Checked(Integer Index) const {
  return Index >= 0 && size_t(Index) < FChecked.size() && FChecked[size_t(Index)];
}

void TCheckListBox::SetChecked(Integer Index, bool Value) {
  if (Index < 0 || Index >= Count()) return;
  if (FChecked.size() <= size_t(Index)) FChecked.resize(size_t(Index) + 1, false);
  if (FChecked[size_t(Index)] == Value) return;
  FChecked[size_t(Index)] = Value;
  if (HandleAllocated()) {
    TRect r = ItemRect(Index);
    InvalidateRect(Handle(), &r, false);
  }
}

void TCheckListBox::ToggleCheck(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  SetChecked(Index, !Checked(Index));
  FLastToggled = Index;
  if (OnClickCheck) OnClickCheck(this);
}

TRect TCheckListBox::CheckRect(const TRect& ItemRect) const {
  const Integer top = ItemRect.Top + (ItemRect.Bottom - ItemRect.Top - kBoxSize) / 2;
  if (UseRightToLeftAlignment())
    return TRect(ItemRect.Right - kBoxMargin - kBoxSize, top, ItemRect.Right - kBoxMargin, top + kBoxSize);
  return TRect(ItemRect.Left + kBoxMargin, top, ItemRect.Left + kBoxMargin + kBoxSize, top + kBoxSize);
}

void TCheckListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const Integer i = ItemAtPos(p, true);
      TCustomListBox::WndProc(Message);
      if (i >= 0) {
        const TRect box = CheckRect(ItemRect(i));
        if (PtInRect(&box, p)) ToggleCheck(i);
      }
      return;
    }
    case WM_CHAR:
      if (Message.WParam == u' ') {
        ToggleCheck(ItemIndex());
        Message.Result = 0;
        return;
      }
      break;
    case LB_RESETCONTENT:
      FChecked.clear();
      break;
    default:
      break;
  }
  TCustomListBox::WndProc(Message);
}

void TCheckListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TRect box = CheckRect(Rect);
  TRect text = Rect;
  if (UseRightToLeftAlignment()) text.Right = box.Left - kBoxMargin;
  else text.Left = box.Right + kBoxMargin;
  Canvas()->FillRect(Rect);
  DrawFrameControl(Canvas()->Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | (Checked(Index) ? DFCS_CHECKED : 0));
  TCustomListBox::DrawItem(Index, text, State);
}
