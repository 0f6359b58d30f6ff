// Message boxes: MessageDlg, ShowMessage and MessageBox.
//
// The boxes themselves are drawn by the window layer, which installs its handler with
// SetMessageDlgHandler at start-up. Until then every box goes to the default handler: it writes
// the caption and the text to the standard error stream and answers as if the user had pressed
// the default button. Tests install a handler of their own to see the messages and to choose
// the answers.
#pragma once

#include <functional>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/PlatformTypes.h"


TESSOR_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
TESSOR_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
            mbYesToAll, mbHelp)
TESSOR_SET(TMsgDlgButtons, TMsgDlgBtn)

// The answer of a modal window or box.
using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// MessageBox flags: one button group, one icon, one default button, and the reading order.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;

// MessageBox answers (the same numbers as the modal results).
constexpr Integer IDOK = 1;
constexpr Integer IDCANCEL = 2;
constexpr Integer IDABORT = 3;
constexpr Integer IDRETRY = 4;
constexpr Integer IDIGNORE = 5;
constexpr Integer IDYES = 6;
constexpr Integer IDNO = 7;

// One box as the handler gets it.
struct TMessageDlgParams {
  String Caption;
  String Text;
  TMsgDlgType DlgType = mtCustom;    // the icon
  TMsgDlgButtons Buttons;            // shown in the order of TMsgDlgBtn
  TMsgDlgBtn DefaultButton = mbOK;   // one of Buttons
  Integer HelpCtx = 0;
  bool RightToLeft = false;          // right to left: MB_RTLREADING or MB_RIGHT for MessageBox, the
                                     // application's reading order for MessageDlg and ShowMessage
};

// Shows the box and answers the modal result of the button pressed (mrCancel when the box is
// closed without one).
using TMessageDlgHandler = std::function<TModalResult(const TMessageDlgParams& Params)>;

// Installs Handler for every box from now on and returns the one it replaces; an empty handler
// brings back the default one.
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler);
// The default handler: writes "Caption: Text" to the standard error stream and answers the
// default button's modal result.
TModalResult DefaultMessageDlgHandler(const TMessageDlgParams& Params);

// The modal result a button gives (mrNone for mbHelp, which does not close the box).
TModalResult ModalResultOfButton(TMsgDlgBtn Button);

// A box with the type's caption ("Warning", "Error", "Information", "Confirm", in Persian in a
// right-to-left application; the application's name for mtCustom). The default button is mbOK when shown, else mbYes, else
// mbRetry, else the first button in the order of TMsgDlgBtn; no buttons at all show mbOK.
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        Integer HelpCtx);
// A plain box (no icon) with an OK button and the application's name as caption.
void ShowMessage(const String& Msg);
// A box after Flags (button group, icon, default button, reading order); answers IDOK...IDNO.
// Unknown button groups show OK alone.
Integer MessageBox(const String& Text, const String& Caption, UINT Flags);

// A one-line input box (our own form, so the modal hook drives it). InputQuery shows Value and,
// when the user confirms, sets Value to the text entered and answers true; cancelled, it
// answers false and leaves Value as it was. InputBox answers the text entered, or Default when
// cancelled. Without the window layer both answer as cancelled.
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
