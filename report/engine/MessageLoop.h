// The report library's hold on the message loop: TfrxWindowTimer, the report timer that fires
// from the message loop (the deferred preparation of ShowReport runs from it), and the hook
// through which long runs, exports and printing let pending window messages run.
#pragma once

#include <memory>

#include "report/model/document/ReportServices.h"

class TTimer;

class TfrxWindowTimer : public TfrxReportTimer {
  TESSOR_CLASS(TfrxWindowTimer, TfrxReportTimer)
 public:
  TfrxWindowTimer();
  ~TfrxWindowTimer() override;
  void SetEnabled(bool Value) override;
  void SetInterval(Cardinal Value) override;

 private:
  std::unique_ptr<TTimer> FTimer;
};

// Makes the reports' timers TfrxWindowTimer and lets the application's message loop run for
// frxProcessMessages; the Done step puts the inert defaults back.
void InitMessageLoopUnit();
void DoneMessageLoopUnit();
