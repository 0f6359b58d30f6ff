/*
 * Turns each kind of box call into one TMessageDlgParams and passes it to whichever handler is
 * installed. MessageDlg, ShowMessage and MessageBox fill the parameters in their own ways and all
 * end in Show, which falls back to the default handler when none is set. The handler's modal
 * result goes back to the caller unchanged, except that ShowMessage drops it. The installed
 * handler is the only shared state, and HandlerLock guards it.
 */
#include "platform/ui/controls/MessageBoxes.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"

namespace {

std::mutex HandlerLock;
TMessageDlgHandler& CurrentHandler() {
  // Built on first use, so it exists even if a handler is installed during static initialisation.
  // Hold HandlerLock while using the reference.
  static TMessageDlgHandler handler;
  return handler;
}

TModalResult Show(const TMessageDlgParams& Params) {
  TMessageDlgHandler handler;
  {
    // Only the copy is made under the lock. The handler runs after it is released, because it may
    // open another box or install a handler, and std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> guard(HandlerLock);
    handler = CurrentHandler();
  }
  return handler ? handler(Params) : DefaultMessageDlgHandler(Params);
}

// The application's title; before the window layer starts, the executable's name.
String ApplicationName() {
  if (Application) return Application->Title();
  return ChangeFileExt(ExtractFileName(ExeFileName()), String());
}

bool ApplicationReadsRightToLeft() { return Application && Application->UseRightToLeftReading(); }

String CaptionOfType(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return DialogText(TDialogText::Warning);
    case mtError: return DialogText(TDialogText::Error);
    case mtInformation: return DialogText(TDialogText::Information);
    case mtConfirmation: return DialogText(TDialogText::Confirm);
    case mtCustom: break;
  }
  return ApplicationName();
}

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons Buttons) {
  if (Buttons.Contains(mbOK)) return mbOK;
  if (Buttons.Contains(mbYes)) return mbYes;
  if (Buttons.Contains(mbRetry)) return mbRetry;
  // Walks the enum in order, so {mbNo, mbCancel} gives mbNo.
  for (Integer b = mbYes; b <= mbHelp; ++b)
    if (Buttons.Contains(TMsgDlgBtn(b))) return TMsgDlgBtn(b);
  return mbOK;
}

}  // namespace

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler) {
  std::lock_guard<std::mutex> guard(HandlerLock);
  TMessageDlgHandler old = std::move(CurrentHandler());
  CurrentHandler() = std::move(Handler);
  return old;
}

TModalResult DefaultMessageDlgHandler(const TMessageDlgParams& Params) {
  const std::string line = ToUtf8(Params.Caption) + ": " + ToUtf8(Params.Text) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return ModalResultOfButton(Params.DefaultButton);
}

TModalResult ModalResultOfButton(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: break;
  }
  return mrNone;
}

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        Integer HelpCtx) {
  TMessageDlgParams p;
  p.Caption = CaptionOfType(DlgType);
  p.Text = Msg;
  p.DlgType = DlgType;
  // Settled before the default is picked, so that the default is one of the buttons shown.
  p.Buttons = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
  p.DefaultButton = DefaultButtonOf(p.Buttons);
  p.HelpCtx = HelpCtx;
  p.RightToLeft = ApplicationReadsRightToLeft();
  return Show(p);
}

void ShowMessage(const String& Msg) {
  TMessageDlgParams p;
  p.Caption = ApplicationName();
  p.Text = Msg;
  p.DlgType = mtCustom;
  p.Buttons = {mbOK};
  p.DefaultButton = mbOK;
  p.RightToLeft = ApplicationReadsRightToLeft();
  Show(p);
}

Integer MessageBox(const String& Text, const String& Caption, UINT Flags) {
  std::vector<TMsgDlgBtn> order;
  switch (Flags & 0x0F) {
    case MB_OKCANCEL: order = {mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: order = {mbAbort, mbRetry, mbIgnore}; break;
    case MB_YESNOCANCEL: order = {mbYes, mbNo, mbCancel}; break;
    case MB_YESNO: order = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: order = {mbRetry, mbCancel}; break;
    default: order = {mbOK}; break;
  }
  TMessageDlgParams p;
  p.Caption = Caption;
  p.Text = Text;
  switch (Flags & 0xF0) {
    case MB_ICONHAND: p.DlgType = mtError; break;
    case MB_ICONQUESTION: p.DlgType = mtConfirmation; break;
    case MB_ICONEXCLAMATION: p.DlgType = mtWarning; break;
    case MB_ICONASTERISK: p.DlgType = mtInformation; break;
    default: p.DlgType = mtCustom; break;
  }
  for (TMsgDlgBtn b : order) p.Buttons.Include(b);
  // The default is a position in order, since the set p.Buttons keeps no order. MB_YESNO with
  // MB_DEFBUTTON2 gives 1, so mbNo; with MB_DEFBUTTON3 it gives 2, past the end, and falls back to
  // mbYes.
  const size_t def = (Flags & 0xF00) >> 8;
  p.DefaultButton = def < order.size() ? order[def] : order.front();
  p.RightToLeft = (Flags & (MB_RTLREADING | MB_RIGHT)) != 0;
  // Needs no translation, as IDOK to IDNO equal the matching modal results.
  return Show(p);
}
