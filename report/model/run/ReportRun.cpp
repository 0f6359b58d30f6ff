// Running a report: preparing its pages through the engine, showing them, printing and
// exporting them, relaying progress and running the script events.
#include <exception>
#include <new>

#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "report/model/document/DataSets.h"
#include "report/model/base/DialogWindow.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"
#include "report/script/ScriptProgram.h"
#include "report/script/Statements.h"
#include "report/script/Variables.h"

// ---------------------------------------------------------------------------------------------
// Preparing

bool TfrxReport::PrepareReport(bool ClearLastReport) {
  // A run started from inside a run (a script, an event) would pull the document away from the
  // engine that is working on it.
  if (FPreparing) return false;
  if (ClearLastReport && FPreviewPages) FPreviewPages->Clear();
  FErrors->Clear();
  // The flag may still be set from a cancelled run, and RunPreparation would then skip the engine
  // after the main script.
  FTerminated = false;
  bool result = false;

  // A dataset item without its dataset stops the run before script or engine starts. The loop does
  // not end at the first one, so a single attempt names each missing dataset.
  for (Integer i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSetItem* item = FDataSets->Items(i);
    if (!item->DataSet())
      FErrors->Add(Format(ResourceTable()->Get(u"clDSNotExist"), {item->DataSetName()}));
  }
  if (FErrors->Count() == 0)
    result = FEngineOptions->DestroyForms() ? RunAndReload() : RunPreparation();

  // The error list decides the outcome: a run whose engine finished still counts as failed when a
  // message was left in FErrors.
  if (FErrors->Count() > 0) {
    result = false;
    ShowErrors();
  }
  return result;
}

// Compiles the script, runs its main block and then the engine; the result is true only when the
// engine's Run succeeds. Exceptions thrown by these steps become lines in FErrors and a false
// result, so the callers go on to their own cleanup.
bool TfrxReport::RunPreparation() {
  // A run that failed on the way did not stop its progress: its window goes at the end.
  TScopeExit dropProgress([this] { FProgress.reset(); });
  // Holds for the whole run and is put back on every way out. PrepareReport, Print and Export
  // refuse to work while it is set.
  TRestoreValue<bool> preparing(FPreparing, true);
  try {
    if (OnBeginDoc) OnBeginDoc(this);
    if (!PrepareScript()) return false;
    if (OnAfterScriptCompile) OnAfterScriptCompile(this);
    // The main block can terminate the report, so FTerminated is tested after it and before the
    // engine starts.
    if (FScript->Statement()->Count() > 0) FScript->Execute();
    if (!FTerminated) {
      if (!FEngine) {
        FErrors->Add(u"The report has no engine to prepare its pages");
      } else if (FEngine->Run()) {
        if (OnEndDoc) OnEndDoc(this);
        return true;
      }
    }
    // Reached when the report was terminated, has no engine or the engine's Run returned false: a
    // viewer opened ahead of its pages has nothing to show. A script that fails to compile returns
    // earlier and leaves the window open.
    ClosePreviewForm();
  } catch (const Exception& e) {
    FErrors->Add(e.Message());
  } catch (const std::bad_alloc&) {
    // A report or script that asked for more than the machine has: this run fails, the
    // program goes on.
    FErrors->Add(u"Out of memory");
  } catch (const std::exception& e) {
    FErrors->Add(*e.what() ? FromUtf8(e.what()) : String(u"Unknown error"));
  } catch (...) {
    FErrors->Add(u"Unknown error");
  }
  return false;
}

// Runs the report and then loads it back from a copy saved beforehand, so changes the script and
// the engine made to its objects do not outlast the run. The reload happens whether the run
// succeeded or not.
bool TfrxReport::RunAndReload() {
  const String password = FReportOptions->Password();
  const Integer splicingLine = FPrintOptions->SplicingLine();
  std::unique_ptr<TStream> saved;
  String tempFile;
  // The stream goes before the file, because Windows does not delete a file that is still held
  // open. With a memory copy tempFile stays empty and nothing is deleted.
  TScopeExit dropCopy([&] {
    saved.reset();
    if (!tempFile.empty()) DeleteFile(tempFile);
  });
  try {
    if (FEngineOptions->UseFileCache()) {
      tempFile = TempFileNameIn(FEngineOptions->TempDir());
      saved = std::make_unique<TFileStream>(tempFile, fmCreate);
    } else {
      saved = std::make_unique<TMemoryStream>();
    }
    // The copy is written without the password, so it can be read back without one. The real
    // password returns through restoreOptions below, or in the handler here when saving fails.
    FReportOptions->SetPassword(String());
    SaveToStream(saved.get(), true, false, false);
  } catch (const Exception& e) {
    // Without its saved copy the report could not be restored: it is not run.
    FErrors->Add(e.Message());
    FReportOptions->SetPassword(password);
    return false;
  }

  const bool result = RunPreparation();
  // The messages of the run are set aside and put back after the reload, replacing whatever the
  // list holds by then; PrepareReport judges the run by them.
  const String errors = FErrors->Text();
  saved->SetPosition(0);
  // Declared before the load, so that both values return even if loading throws. The copy holds an
  // empty password, and the splicing line is the one read before the run.
  TScopeExit restoreOptions([&] {
    FReportOptions->SetPassword(password);
    FPrintOptions->SetSplicingLine(splicingLine);
  });
  TRestoreValue<bool> reloading(FReloading, true);
  LoadFromStream(saved.get());
  FErrors->SetText(errors);
  return result;
}

void TfrxReport::ShowReport(bool ClearLastReport) {
  // Clearing is done here because both ways below prepare with ClearLastReport false, either
  // directly or from OnTimerTick.
  if (ClearLastReport && FPreviewPages) FPreviewPages->Clear();
  if (!FOldStyleProgress) {
    // The viewer comes first; the pages follow from the message loop.
    FTimer->SetEnabled(true);
    ShowPreparedReport();
  } else if (PrepareReport(false)) {
    ShowPreparedReport();
  }
}

void TfrxReport::OnTimerTick(TObject*) {
  // Switched off before preparing: the tick serves one run, and the progress methods pump
  // messages, which could otherwise deliver another tick in the middle of it.
  FTimer->SetEnabled(false);
  PrepareReport(false);
}

void TfrxReport::RunDeferredPreparation() {
  if (FTimer->Enabled()) OnTimerTick(FTimer.get());
}

bool TfrxReport::PreparationPending() const { return FTimer->Enabled(); }

// Uses the attached viewer when there is one, otherwise asks the factory for a window. Without a
// factory or a window it returns silently, and the prepared pages stay available for printing and
// exporting.
void TfrxReport::ShowPreparedReport() {
  FPreviewForm = nullptr;
  if (FPreview) {
    FPreview->SetReport(this);
    FPreview->SetPreviewPages(FPreviewPages.get());
    FPreview->Init();
    return;
  }
  const TfrxPreviewWindowFactory& factory = PreviewWindowFactory();
  if (!factory) return;
  TfrxPreviewWindow* form = factory(this);
  if (!form) return;
  FPreviewForm = form;
  TfrxCustomPreview* viewer = form->Preview();
  if (viewer) {
    viewer->SetReport(this);
    viewer->SetPreviewPages(FPreviewPages.get());
    // The viewer may be destroyed before the report; with this request the report is told and need
    // not keep a dangling pointer.
    static_cast<TComponent*>(viewer)->FreeNotification(this);
  }
  FPreview = viewer;
  form->Init();
  if (OnPreview) OnPreview(this);
  if (FPreviewOptions->Maximized()) form->SetDesignedPosition();
  if (FPreviewOptions->Modal()) {
    // A modal window is owned here and destroyed once ShowModal returns, so FPreviewForm must be
    // cleared right after.
    std::unique_ptr<TfrxPreviewWindow> holder(form);
    form->ShowModal();
    holder.reset();
    FPreviewForm = nullptr;
  } else {
    // The window frees itself when it is closed.
    form->Show(!FPreviewOptions->MDIChild());
  }
}

void TfrxReport::ClosePreviewForm() {
  if (FPreviewForm) FPreviewForm->Close();
}

void TfrxReport::PreviewFormGone(TfrxPreviewWindow* Form) {
  // Compared first, so that an older window closing late does not clear the pointer to a newer
  // one.
  if (FPreviewForm == Form) FPreviewForm = nullptr;
}

// Printing and exporting see the pages only when they are complete.
bool TfrxReport::Print() {
  RunDeferredPreparation();
  // The deferred run does nothing if this call comes from inside a run, so the state is still
  // checked after it.
  if (FPreparing || !FPreviewPages || (FEngine && FEngine->Running())) return false;
  return FPreviewPages->Print();
}

bool TfrxReport::Export(TfrxCustomExportFilter* Filter) {
  RunDeferredPreparation();
  if (FPreparing || !FPreviewPages || (FEngine && FEngine->Running())) return false;
  return FPreviewPages->Export(Filter);
}

void TfrxReport::SetTerminated(bool Value) {
  FTerminated = Value;
  // The flag is only looked at between steps; a script that is executing has to be stopped itself.
  if (Value) FScript->Terminate();
}

// ---------------------------------------------------------------------------------------------
// Progress

void TfrxReport::InternalOnProgressStart(TfrxProgressType ProgressType) {
  // In thread-safe mode the progress methods return at once: no host callback, no window and no
  // message pumping.
  if (FEngineOptions->EnableThreadSafe()) return;
  if (OnProgressStart) OnProgressStart(this, ProgressType, 0);
  // Preparing gets a progress window in the old style only; printing and exporting get one in
  // either style. Dropping the previous window first keeps at most one alive.
  if ((FOldStyleProgress || ProgressType != ptRunning) && FShowProgress) {
    FProgress.reset();
    if (const TfrxProgressWindowFactory& factory = ProgressWindowFactory()) {
      FProgress = factory();
      if (FProgress) FProgress->Execute(0, String(), true, false);
    }
  }
  if (FPreview && ProgressType == ptRunning)
    FPreview->InternalOnProgressStart(this, ProgressType, 0);
  frxProcessMessages();
}

void TfrxReport::InternalOnProgress(TfrxProgressType ProgressType, Integer Progress) {
  if (FEngineOptions->EnableThreadSafe()) return;
  if (OnProgress) OnProgress(this, ProgressType, Progress);
  if ((FOldStyleProgress || ProgressType != ptRunning) && FShowProgress && FProgress) {
    const Char* key = u"prPrinting";
    if (ProgressType == ptRunning) {
      const bool firstPass = FEngine && FEngine->DoublePass() && !FEngine->FinalPass();
      key = firstPass ? u"prRunningFirst" : u"prRunning";
    } else if (ProgressType == ptExporting) {
      key = u"prExporting";
    }
    FProgress->SetMessage(Format(ResourceTable()->Get(key), {Progress}));
    // Cancelling in the progress window is noticed here, at the next progress step, and ends the
    // script together with the report.
    if (FProgress->Terminated()) SetTerminated(true);
  }
  // The viewer is given a number one lower than the host callback: step 5 reaches it as 4.
  if (FPreview && ProgressType == ptRunning)
    FPreview->InternalOnProgress(this, ProgressType, Progress - 1);
  frxProcessMessages();
}

void TfrxReport::InternalOnProgressStop(TfrxProgressType ProgressType) {
  if (FEngineOptions->EnableThreadSafe()) return;
  if (OnProgressStop) OnProgressStop(this, ProgressType, 0);
  if ((FOldStyleProgress || ProgressType != ptRunning) && FShowProgress) FProgress.reset();
  if (FPreview && ProgressType == ptRunning)
    FPreview->InternalOnProgressStop(this, ProgressType, 0);
  frxProcessMessages();
}

void TfrxReport::SetProgressMessage(const String& Value, bool IsHint) {
  if (FEngineOptions->EnableThreadSafe()) return;
  if (FOldStyleProgress && FEngine && FEngine->Running() && FShowProgress && FProgress)
    FProgress->SetMessage(Value);
  if (FPreviewForm) FPreviewForm->SetMessageText(Value, IsHint);
  frxProcessMessages();
}

// ---------------------------------------------------------------------------------------------
// Script events

// An event naming a procedure the script lacks does nothing (the call finds none): stored reports
// may name events whose procedures they dropped.
void TfrxReport::DoNotifyEvent(TObject* Obj, const String& EventName, bool RunAlways) {
  if (EventName.empty()) return;
  // Without RunAlways an event runs only while the engine does, so print events stay silent
  // outside a run.
  if (!RunAlways && !(FEngine && FEngine->Running())) return;
  FScript->CallFunction(EventName, VarArrayOf({VarFromObject(Obj)}));
}

void TfrxReport::DoParamEvent(const String& EventName, Variant& Params, bool RunAlways) {
  if (EventName.empty()) return;
  if (!RunAlways && !(FEngine && FEngine->Running())) return;
  FScript->CallFunction1(EventName, Params);
}

void TfrxReport::DoBeforePrint(TfrxReportComponent* c) {
  // The host's handler comes first, so the script event sees the component as the host left it.
  if (OnBeforePrint) OnBeforePrint(c);
  DoNotifyEvent(c, c->OnBeforePrint(), false);
}

void TfrxReport::DoAfterPrint(TfrxReportComponent* c) {
  if (OnAfterPrint) OnAfterPrint(c);
  DoNotifyEvent(c, c->OnAfterPrint(), false);
}

void TfrxReport::DoPreviewClick(TfrxView* v, TMouseButton Button,
                                TShiftState Shift, bool& Modified, bool DblClick) {
  Variant params = VarArrayOf({VarFromObject(v), Variant(Integer(Button)),
                               Variant(Integer(ShiftStateToByte(Shift))), Variant(Modified)});
  DoParamEvent(DblClick ? v->OnPreviewDblClick() : v->OnPreviewClick(), params, true);
  // The script may have changed the fourth element, index 3. The host's handler below therefore
  // receives Modified as the script left it; with no event named, it keeps the caller's value.
  Modified = VarArrayGet(params, {3}).AsBoolean();
  if (DblClick) {
    if (OnDblClickObject) OnDblClickObject(v, Button, Shift, Modified);
  } else if (OnClickObject) {
    OnClickObject(v, Button, Shift, Modified);
  }
}
