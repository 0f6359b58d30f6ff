/*
 * Keeps the installed factories, hooks and printer functions in one process-wide record. Each
 * setter replaces what was there, and each getter returns a reference to the live slot, which may
 * be empty, so its caller has to test it before calling. The message hook and the timer deal with
 * an empty slot here.
 */
#include "report/model/document/ReportServices.h"

#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/Report.h"

TESSOR_IMPLEMENT_CLASS(TfrxReportTimer, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxProgressWindow, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxPreviewWindow, TObject)

namespace {

struct TServices {
  TfrxEngineFactory Engine;
  TfrxPreviewPagesFactory PreviewPages;
  std::function<void()> ProcessMessages;
  TfrxTimerFactory Timer;
  TfrxProgressWindowFactory Progress;
  TfrxPreviewWindowFactory PreviewWindow;
  TfrxPrinterList Printers;
};

// A function-local static is built on first use, so a hook can be installed even during static
// initialisation.
TServices& Services() {
  static TServices services;
  return services;
}

}  // namespace

void SetEngineFactories(TfrxEngineFactory Engine, TfrxPreviewPagesFactory PreviewPages) {
  Services().Engine = std::move(Engine);
  Services().PreviewPages = std::move(PreviewPages);
}
const TfrxEngineFactory& EngineFactory() { return Services().Engine; }
const TfrxPreviewPagesFactory& PreviewPagesFactory() { return Services().PreviewPages; }

void SetProcessMessagesHook(std::function<void()> Hook) {
  Services().ProcessMessages = std::move(Hook);
}
void frxProcessMessages() {
  // Calling an empty std::function would throw, so the test makes this a no-op.
  if (Services().ProcessMessages) Services().ProcessMessages();
}

void SetTimerFactory(TfrxTimerFactory Factory) { Services().Timer = std::move(Factory); }
std::unique_ptr<TfrxReportTimer> NewReportTimer() {
  // A factory that returns null falls through to the base timer, so the caller gets an object
  // either way.
  if (Services().Timer)
    if (std::unique_ptr<TfrxReportTimer> timer = Services().Timer()) return timer;
  return std::make_unique<TfrxReportTimer>();
}

void SetProgressWindowFactory(TfrxProgressWindowFactory Factory) {
  Services().Progress = std::move(Factory);
}
const TfrxProgressWindowFactory& ProgressWindowFactory() { return Services().Progress; }

// FReport is null after DetachReport, so a window that outlives its report does not call into it.
TfrxPreviewWindow::~TfrxPreviewWindow() {
  if (FReport) FReport->PreviewFormGone(this);
}

void TfrxPreviewWindow::Closing(TObject* Sender) {
  if (FReport && FReport->OnClosePreview) FReport->OnClosePreview(Sender);
}

void SetPreviewWindowFactory(TfrxPreviewWindowFactory Factory) {
  Services().PreviewWindow = std::move(Factory);
}
const TfrxPreviewWindowFactory& PreviewWindowFactory() { return Services().PreviewWindow; }

void SetInstalledPrinters(TfrxPrinterList Printers) { Services().Printers = std::move(Printers); }
const TfrxPrinterList& InstalledPrinters() { return Services().Printers; }
