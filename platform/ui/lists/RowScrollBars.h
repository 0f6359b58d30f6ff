// The vertical window scroll bar of controls that scroll by whole rows (the list and tree
// views): SetRowScrollBar shows it while the rows do not fit, RowScrollTarget reads its scroll
// messages.
#pragma once

#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

// Count rows, Page of them shown whole from row Top: the bar shows while Count > Page, its
// thumb as long as Page of Count.
void SetRowScrollBar(HWND Wnd, Integer Count, Integer Page, Integer Top);
// The first row shown after a WM_VSCROLL message (its code and thumb position), kept within
// 0..Count - Page.
Integer RowScrollTarget(Word Code, Integer Pos, Integer Top, Integer Page, Integer Count);
// A WM_VSCROLL of the window's own bar moves Top (and sets the bar again); false for any other
// message, which the caller hands on.
bool RowScrollMessage(HWND Wnd, const TMessage& Message, Integer& Top, Integer Page, Integer Count);
