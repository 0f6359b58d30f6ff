// What a report uses of the parts of the program built on top of the report model: the engine
// and its store of prepared pages (the report engine), the list of printers (the printer
// layer), and the message loop, a timer, the progress window and the preview window (the
// window layer). Each of those installs its factory or hook at start-up.
//
// Without them a report does without: no engine means a run records an error and prepares
// nothing; without a timer a deferred preparation never fires by itself and runs when pages
// are asked for; without a progress or preview window nothing is shown.
//
// Classes: TfrxReportTimer, TfrxProgressWindow, TfrxPreviewWindow.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Object.h"

class TfrxCustomEngine;
class TfrxCustomPreview;
class TfrxCustomPreviewPages;
class TfrxReport;

// --- The engine and its prepared pages, made for each report when it is created.
using TfrxEngineFactory = std::function<std::unique_ptr<TfrxCustomEngine>(TfrxReport* Report)>;
using TfrxPreviewPagesFactory =
    std::function<std::unique_ptr<TfrxCustomPreviewPages>(TfrxReport* Report)>;
// Reports created afterwards get an engine and a store; existing ones keep theirs.
void SetEngineFactories(TfrxEngineFactory Engine, TfrxPreviewPagesFactory PreviewPages);
const TfrxEngineFactory& EngineFactory();
const TfrxPreviewPagesFactory& PreviewPagesFactory();

// --- The message loop.
// Processes pending window messages (so a Cancel button and the viewer stay alive during long
// work); nothing without a window layer.
void SetProcessMessagesHook(std::function<void()> Hook);
void frxProcessMessages();

// --- A timer of the message loop. The base keeps its settings only: it never fires by itself.
class TfrxReportTimer : public TObject {
  TESSOR_CLASS(TfrxReportTimer, TObject)
 public:
  TfrxReportTimer() = default;

  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value) { FEnabled = Value; }
  Cardinal Interval() const { return FInterval; }
  virtual void SetInterval(Cardinal Value) { FInterval = Value; }
  // Called by the message loop when the interval has passed while enabled.
  void Tick() {
    if (FEnabled && OnTimer) OnTimer(this);
  }

  TNotifyEvent OnTimer;

 private:
  bool FEnabled = false;
  Cardinal FInterval = 1000;
};
using TfrxTimerFactory = std::function<std::unique_ptr<TfrxReportTimer>()>;
void SetTimerFactory(TfrxTimerFactory Factory);
// A timer of the installed kind, or a base timer.
std::unique_ptr<TfrxReportTimer> NewReportTimer();

// --- The progress window of runs, exports and printing.
class TfrxProgressWindow : public TObject {
  TESSOR_CLASS(TfrxProgressWindow, TObject)
 public:
  TfrxProgressWindow() = default;
  // Shows the window: a bar up to MaxValue (hidden unless ShowProgress), the message and, with
  // ShowCancel, a Cancel button.
  virtual void Execute(Integer MaxValue, const String& Msg, bool ShowCancel,
                       bool ShowProgress) = 0;
  virtual void SetMessage(const String& Value) = 0;
  // The user pressed Cancel.
  virtual bool Terminated() const = 0;
};
using TfrxProgressWindowFactory = std::function<std::unique_ptr<TfrxProgressWindow>()>;
void SetProgressWindowFactory(TfrxProgressWindowFactory Factory);
const TfrxProgressWindowFactory& ProgressWindowFactory();

// --- The preview window a report opens when it has no viewer of its own. It tells its report
// when it closes (OnClosePreview) and when it goes; a window shown without waiting frees itself
// when it is closed.
class TfrxPreviewWindow : public TObject {
  TESSOR_CLASS(TfrxPreviewWindow, TObject)
 public:
  explicit TfrxPreviewWindow(TfrxReport* AReport) : FReport(AReport) {}
  // The report forgets the window.
  ~TfrxPreviewWindow() override;

  // The window's viewer control.
  virtual TfrxCustomPreview* Preview() = 0;
  // Configures the window from the report's preview options.
  virtual void Init() = 0;
  // A message, or with IsHint a hint, in the status bar.
  virtual void SetMessageText(const String& Value, bool IsHint) = 0;
  // The window keeps the position it was designed with.
  virtual void SetDesignedPosition() = 0;
  virtual void ShowModal() = 0;
  // Shows the window without waiting, with a task-bar button of its own when asked for. The
  // window frees itself when it is closed.
  virtual void Show(bool OwnTaskBarButton) = 0;
  virtual void Close() = 0;

  TfrxReport* Report() const { return FReport; }
  // Raises the report's OnClosePreview with Sender, the window as its user sees it (the preview
  // form); the window calls it when it closes.
  void Closing(TObject* Sender);
  // The report is going: the window no longer refers to it.
  void DetachReport() { FReport = nullptr; }

 private:
  TfrxReport* FReport;
};
using TfrxPreviewWindowFactory = std::function<TfrxPreviewWindow*(TfrxReport* Report)>;
void SetPreviewWindowFactory(TfrxPreviewWindowFactory Factory);
const TfrxPreviewWindowFactory& PreviewWindowFactory();

// --- The printer list: the index of a printer by name (case ignored, -1 when none) and the
// choice of the current printer.
struct TfrxPrinterList {
  std::function<Integer(const String& Name)> IndexOf;
  std::function<void(Integer Index)> SetPrinterIndex;
};
void SetInstalledPrinters(TfrxPrinterList Printers);
const TfrxPrinterList& InstalledPrinters();
