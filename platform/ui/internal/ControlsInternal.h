// What the control layer's files share (platform internal): the application's side of mouse
// tracking, hints, exceptions and cursors, and window-class registration for controls.
#pragma once

#include "platform/ui/Controls.h"

// Forms.cpp / Application.cpp
void ApplicationHandleException(TObject* Sender);
void ApplicationMouseMessage(TControl* Control, TMessage& Message);  // hints and enter/leave
void ApplicationMouseLeftWindow(TWinControl* Control);
void ApplicationControlGone(TControl* Control);
HCURSOR CursorHandleOf(TCursor Cursor);
// A control's window procedure (Controls.cpp).
LRESULT ControlWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Canvases whose DC lives until the end of the current message.
void AddDeviceContextCanvas(TControlCanvas* Canvas);
void RemoveDeviceContextCanvas(TControlCanvas* Canvas);
void FreeDeviceContexts();
// Text with accelerators drawn as the labels and buttons draw it.

// Runs Paint with Canvas locked on DC; the canvas lets go of the DC and its lock whatever
// Paint does.
template <class TPaint>
void PaintOnDC(TControlCanvas* Canvas, HDC DC, TPaint Paint) {
  struct Hold {
    TControlCanvas* c;
    ~Hold() {
      c->SetHandle(nullptr);
      c->Unlock();
    }
  };
  Canvas->Lock();
  Hold hold{Canvas};
  Canvas->SetHandle(DC);
  Canvas->UpdateTextFlags();
  Paint();
}
