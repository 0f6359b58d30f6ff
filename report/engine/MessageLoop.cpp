/*
 * Runs report timers on a window TTimer, the base class keeping the state and the TTimer doing the
 * ticking, and installs or removes the timer factory and the message hook.
 */
#include "report/engine/MessageLoop.h"

#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"

TESSOR_IMPLEMENT_CLASS(TfrxWindowTimer, TfrxReportTimer)

TfrxWindowTimer::TfrxWindowTimer() : FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(Interval());
  FTimer->OnTimer = [this](TObject*) { Tick(); };
}

TfrxWindowTimer::~TfrxWindowTimer() {
  // The handler captures this object, so it is stopped and detached before the object goes.
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
}

void TfrxWindowTimer::SetEnabled(bool Value) {
  TfrxReportTimer::SetEnabled(Value);
  FTimer->SetEnabled(Value);
}

void TfrxWindowTimer::SetInterval(Cardinal Value) {
  TfrxReportTimer::SetInterval(Value);
  FTimer->SetInterval(Value);
}

void InitMessageLoopUnit() {
  SetTimerFactory([] { return std::unique_ptr<TfrxReportTimer>(new TfrxWindowTimer()); });
  SetProcessMessagesHook([] {
    if (Application) Application->ProcessMessages();
  });
}

void DoneMessageLoopUnit() {
  SetProcessMessagesHook(nullptr);
  SetTimerFactory(nullptr);
}
