/*
 * Calls OnTimer at an interval through a window of its own that receives WM_TIMER. A changed
 * property and the end of loading both lead to UpdateTimer, which stops the timer and starts it
 * again if the state allows, so a new interval counts from the change.
 */
#include "platform/ui/controls/Timers.h"

#include "platform/ui/window/WindowFunctions.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

TESSOR_IMPLEMENT_CLASS(TTimer, TComponent)

namespace {
constexpr UINT_PTR TimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  FEnabled = false;
  if (IsWindow(FWindowHandle)) {
    KillTimer(FWindowHandle, TimerId);
    DeallocateHWnd(FWindowHandle);
  }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (IsWindow(FWindowHandle)) KillTimer(FWindowHandle, TimerId);
  FRunning = false;
  // Properties set during loading start nothing here; Loaded calls again once they are all in.
  if (!FEnabled || FInterval == 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
    return;
  // Made at the first start and kept while the timer is stopped.
  if (!IsWindow(FWindowHandle)) FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  if (!SetTimer(FWindowHandle, TimerId, FInterval, nullptr)) throw EOutOfResources(u"Not enough timers available");
  FRunning = true;
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    Timer();
  } catch (...) {
    ApplicationHandleException(this);
  }
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
