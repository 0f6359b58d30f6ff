// What the control layer's files share (platform internal): the application's side of mouse
// tracking, hints, exceptions and cursors, and window-class registration for controls.
#pragma once

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Controls.h"

// Forms.cpp / Application.cpp
void ApplicationHandleException(TObject* Sender);
void ApplicationMouseMessage(TControl* Control, TMessage& Message);  // hints and enter/leave
void ApplicationMouseLeftWindow(TWinControl* Control);
void ApplicationControlGone(TControl* Control);
HCURSOR CursorHandleOf(TCursor Cursor);
// Arrow keys move a form's focus within a group of radio buttons, and the check follows the
// focus: whether Control is a radio button, and checking the radio button Control when it is one
// not checked yet (ButtonControls.cpp).
bool IsRadioButton(TControl* Control);
void CheckRadioButtonOnFocus(TControl* Control);
// A control's window procedure (Controls.cpp).
LRESULT ControlWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Canvases whose DC lives until the end of the current message.
void AddDeviceContextCanvas(TControlCanvas* Canvas);
void RemoveDeviceContextCanvas(TControlCanvas* Canvas);
void FreeDeviceContexts();

// Text in Font measured on the screen, not on a control's canvas: layout runs outside painting,
// and sometimes during it, when the control's own canvas is busy (CustomControls.cpp).
Integer ScreenLineHeight(TFont* Font);  // the font's tmHeight
TSize ScreenTextExtent(TFont* Font, const String& Text);
// DrawText with DT_CALCRECT among Flags: R grows or shrinks to the text.
void ScreenTextRect(TFont* Font, const String& Text, TRect& R, UINT Flags);
// Draws S in R with DrawText Flags, in Font and Color on a clear background; DC is left as it
// was (menus and the ribbon).
void DrawClearText(HDC DC, HFONT Font, TRect R, const String& S, UINT Flags, TColor Color);

// Runs Paint with Canvas locked on DC; the canvas lets go of the DC and its lock whatever
// Paint does.
template <class TPaint>
void PaintOnDC(TControlCanvas* Canvas, HDC DC, TPaint Paint) {
  Canvas->Lock();
  TScopeExit release([Canvas] {
    Canvas->SetHandle(nullptr);
    Canvas->Unlock();
  });
  Canvas->SetHandle(DC);
  Canvas->UpdateTextFlags();
  Paint();
}
