// TTimer: OnTimer every Interval milliseconds while Enabled. It fires from the message loop
// (modal loops included); an exception escaping OnTimer goes to Application->HandleException
// and the timer goes on.
#pragma once

#include "platform/classes/Component.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/ui/window/Messages.h"

class TTimer : public TComponent {
  TESSOR_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();
  void Loaded() override;

 private:
  void UpdateTimer();
  void WndProc(TMessage& Message);
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  HWND FWindowHandle = nullptr;
  bool FRunning = false;
};
