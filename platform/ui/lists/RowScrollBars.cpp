/*
 * Translates between a list's row numbers and a window's vertical scroll bar. RowScrollMessage
 * joins the two directions: RowScrollTarget turns the message into a clamped top row, and
 * SetRowScrollBar then places the thumb from that same value, so the bar and the caller's Top
 * agree.
 */
#include "platform/ui/lists/RowScrollBars.h"

#include <algorithm>


void SetRowScrollBar(HWND Wnd, Integer Count, Integer Page, Integer Top) {
  if (!Wnd) return;
  Page = std::max(Page, 1);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  if (Count > Page) {
    // Count 100 with Page 10 gives the range 0..99 and a last thumb position of 90.
    info.nMax = Count - 1;
    info.nPage = UINT(Page);
    info.nPos = std::clamp(Top, 0, Count - Page);
  } else {
    info.nMax = 0;
    info.nPage = 0;
    info.nPos = 0;
  }
  SetScrollInfo(Wnd, SB_VERT, &info, true);
}

Integer RowScrollTarget(Word Code, Integer Pos, Integer Top, Integer Page, Integer Count) {
  Page = std::max(Page, 1);
  const Integer last = std::max(0, Count - Page);
  switch (Code) {
    case SB_LINEUP: Top -= 1; break;
    case SB_LINEDOWN: Top += 1; break;
    case SB_PAGEUP: Top -= Page; break;
    case SB_PAGEDOWN: Top += Page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: Top = Pos; break;
    case SB_TOP: Top = 0; break;
    case SB_BOTTOM: Top = last; break;
    default: break;
  }
  return std::clamp(Top, 0, last);
}

bool RowScrollMessage(HWND Wnd, const TMessage& Message, Integer& Top, Integer Page, Integer Count) {
  if (Message.LParam != 0 || Message.Msg != WM_VSCROLL) return false;
  Top = RowScrollTarget(Message.WParamLo(), Integer(SmallInt(Message.WParamHi())), Top, Page, Count);
  SetRowScrollBar(Wnd, Count, Page, Top);
  return true;
}
