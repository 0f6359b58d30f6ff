// Showing, printing and exporting a report, its progress, its stop request and its script
// events, against stand-ins for the viewer, the preview and progress windows and the filters.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "report/model/document/ReportServices.h"
#include "report/model/base/StringTable.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/model/ModelTestClasses.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;

namespace {

using TLog = std::vector<std::string>;

// A viewer that writes down what the report tells it.
class TLogPreview : public TfrxCustomPreview {
 public:
  // The log is borrowed, not owned, so it must outlive the viewer. In these tests it is the
  // fixture's Log, which lets viewer, window and progress entries fall into one sequence whose
  // order can be compared.
  TLogPreview(TComponent* AOwner, TLog* Log) : TfrxCustomPreview(AOwner), FLog(Log) {}
  void Init() override { FLog->push_back("viewer-init"); }
  void InternalOnProgressStart(TfrxReport*, TfrxProgressType, Integer) override {
    FLog->push_back("viewer-start");
  }
  void InternalOnProgress(TfrxReport*, TfrxProgressType, Integer Progress) override {
    FLog->push_back("viewer-page " + std::to_string(Progress));
  }
  void InternalOnProgressStop(TfrxReport*, TfrxProgressType, Integer) override {
    FLog->push_back("viewer-stop");
  }

 private:
  TLog* FLog;
};

// A preview window that logs its calls and owns the viewer it hands out, so the pointer from
// Preview() is valid only as long as the window. It covers both ways of showing: ShowModal
// prepares the report before it returns, while Show returns with the preparation still waiting.
class TTestPreviewWindow : public TfrxPreviewWindow {
 public:
  TTestPreviewWindow(TfrxReport* R, TLog* Log)
      : TfrxPreviewWindow(R), FLog(Log), FViewer(std::make_unique<TLogPreview>(nullptr, Log)) {}
  // The entry is written before the members are destroyed, so FViewer still exists at this point.
  // The log has to outlive the window as well.
  ~TTestPreviewWindow() override { FLog->push_back("window-freed"); }
  TfrxCustomPreview* Preview() override { return FViewer.get(); }
  void Init() override { FLog->push_back("window-init"); }
  void SetMessageText(const String& Value, bool IsHint) override {
    FLog->push_back("message " + ToUtf8(Value) + (IsHint ? " (hint)" : ""));
  }
  void SetDesignedPosition() override { FLog->push_back("designed-position"); }
  void ShowModal() override {
    // Set before the timer ticks, because the whole run happens inside that tick. If the run
    // closes the window, Close must already know that ShowModal is on the stack and must not
    // delete the object under it.
    FModal = true;
    FLog->push_back("show-modal");
    // The modal loop runs the timer.
    if (TfrxReport* r = Report()) r->Timer()->Tick();
  }
  // No tick here, unlike ShowModal: the preparation stays pending until a test ticks the timer,
  // calls RunDeferredPreparation or drops the report.
  void Show(bool OwnTaskBarButton) override {
    FLog->push_back(OwnTaskBarButton ? "show own-button" : "show");
  }
  void Close() override {
    FLog->push_back("close");
    // Has to come before the delete below, while the window is still a live object. After that
    // delete no member may be touched, and callers must not use their pointer again.
    Closing(this);
    // A window shown without waiting frees itself; a modal one ends its loop.
    if (!FModal) delete this;
  }

 private:
  TLog* FLog;
  std::unique_ptr<TLogPreview> FViewer;
  bool FModal = false;
};

// A progress window that plays a user pressing Cancel: it reports itself terminated once it has
// been given FCancelAt messages.
class TTestProgress : public TfrxProgressWindow {
 public:
  TTestProgress(TLog* Log, Integer CancelAt) : FLog(Log), FCancelAt(CancelAt) {}
  ~TTestProgress() override { FLog->push_back("progress-freed"); }
  void Execute(Integer MaxValue, const String& Msg, bool ShowCancel, bool ShowProgress) override {
    FLog->push_back("progress-shown " + std::to_string(MaxValue) + " '" + ToUtf8(Msg) + "' " +
                    (ShowCancel ? "cancel" : "-") + " " + (ShowProgress ? "bar" : "-"));
  }
  void SetMessage(const String& Value) override {
    FLog->push_back("progress '" + ToUtf8(Value) + "'");
    ++FMessages;
  }
  // Zero means that nobody cancels. With FCancelAt 2 the answer is false after the first message
  // and true from the second on; it stays true, so it does not matter how often or how late the
  // run asks.
  bool Terminated() const override { return FCancelAt > 0 && FMessages >= FCancelAt; }

 private:
  TLog* FLog;
  Integer FCancelAt;
  // Counts for one window only. The factory makes a new window for each request, so every progress
  // window starts again from zero.
  Integer FMessages = 0;
};

// An export filter that writes nothing and only counts the pages it is given. Answer takes the
// place of the user's choice in the export dialog; with the default mrOk the export goes ahead.
class TCountingFilter : public TfrxCustomExportFilter {
  TESSOR_CLASS(TCountingFilter, TfrxCustomExportFilter)
 public:
  explicit TCountingFilter(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {}
  TModalResult ShowModal() override { return Answer; }
  void StartPage(TfrxReportPage*, Integer) override { ++Pages; }
  void ExportObject(TfrxComponent*) override {}
  TModalResult Answer = mrOk;
  Integer Pages = 0;
};
TESSOR_IMPLEMENT_CLASS(TCountingFilter, TfrxCustomExportFilter)

class ReportRunServicesTest : public RunTest {
 protected:
  // Both factories hold lambdas that capture this fixture, so they are taken out before it is
  // destroyed. One left behind would write to a Log that no longer exists.
  void TearDown() override {
    SetPreviewWindowFactory(nullptr);
    SetProgressWindowFactory(nullptr);
    RunTest::TearDown();
  }
  // Makes the report open the logging windows. The preview window is handed over as a raw pointer,
  // since it may delete itself in Close, while the progress window passes to the caller as a
  // unique_ptr. CancelAt is the message count at which progress windows report a cancel; 0 never
  // cancels.
  void InstallWindows(Integer CancelAt = 0) {
    SetPreviewWindowFactory(
        [this](TfrxReport* R) -> TfrxPreviewWindow* { return new TTestPreviewWindow(R, &Log); });
    SetProgressWindowFactory([this, CancelAt]() -> std::unique_ptr<TfrxProgressWindow> {
      return std::make_unique<TTestProgress>(&Log, CancelAt);
    });
  }
  // Shared by the viewers and windows of a test. Reports are locals of the test bodies and go
  // before the fixture does, so windows freed along with a report can still write here.
  TLog Log;
};

TEST_F(ReportRunServicesTest, PrintAndExportUseCompletePages) {
  auto report = Load("script-pascal.xml");
  TRunTestPages* pages = TestPagesOf(report.get());
  // Shown, the preparation waits for the message loop.
  report->ShowReport(true);
  EXPECT_TRUE(report->PreparationPending());
  EXPECT_EQ(pages->Count(), 0);
  // Printing now prepares first.
  EXPECT_TRUE(report->Print());
  EXPECT_FALSE(report->PreparationPending());
  // One print call, which saw one page: the pages were complete before printing began.
  EXPECT_EQ(pages->PrintedPageCounts, std::vector<Integer>{1});
  EXPECT_FALSE(pages->PrintedWhileRunning);

  // Makes a second preparation pending, so that Export has to finish it just as Print did above.
  report->ShowReport(true);
  TCountingFilter filter(nullptr);
  EXPECT_TRUE(report->Export(&filter));
  EXPECT_EQ(filter.Pages, 1);
  EXPECT_EQ(filter.Report(), report.get());
  // One run came from Print and one from Export. The two ShowReport calls only left a preparation
  // waiting.
  EXPECT_EQ(TestEngineOf(report.get())->Runs, 2);
  // A filter whose dialog is cancelled exports nothing.
  TCountingFilter cancelled(nullptr);
  cancelled.Answer = mrCancel;
  EXPECT_FALSE(report->Export(&cancelled));
  EXPECT_EQ(cancelled.Pages, 0);
}

TEST_F(ReportRunServicesTest, NothingIsPrintedWhileTheRunGoesOn) {
  auto report = Load("script-pascal.xml");
  TRunTestPages* pages = TestPagesOf(report.get());
  std::vector<bool> answers;
  TCountingFilter filter(nullptr);
  // Called from inside the engine's run, so all three calls below re-enter a report that is busy.
  // The answers are collected here and checked once the run is over.
  TestEngineOf(report.get())->AfterBand = [&](TfrxBand*) {
    answers.push_back(report->Print());
    answers.push_back(report->Export(&filter));
    // Nor can the run start over from inside.
    answers.push_back(report->PrepareReport());
  };
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  // Compares with an equally long list of false: two bands would give six answers, all of which
  // must be false. An empty list would match too, which is why the next line is needed.
  EXPECT_EQ(answers, std::vector<bool>(answers.size(), false));
  EXPECT_FALSE(answers.empty());
  EXPECT_TRUE(pages->PrintedPageCounts.empty());
  EXPECT_EQ(filter.Pages, 0);
  // Still one run, so the nested PrepareReport calls never reached the engine.
  EXPECT_EQ(TestEngineOf(report.get())->Runs, 1);
}

TEST_F(ReportRunServicesTest, AnEmbeddedViewerFollowsTheRun) {
  auto report = Load("script-pascal.xml");
  TLogPreview viewer(nullptr, &Log);
  report->SetPreview(&viewer);
  EXPECT_EQ(Log, TLog{"viewer-init"});
  Log.clear();
  report->ShowReport(true);
  // The viewer is shown before any page exists; the pages follow from the timer.
  EXPECT_EQ(Log, TLog{"viewer-init"});
  EXPECT_EQ(TestPagesOf(report.get())->Count(), 0);
  // Ticked by hand, as no message loop runs in the test. This is where the pending preparation
  // takes place.
  report->Timer()->Tick();
  EXPECT_FALSE(report->PreparationPending());
  EXPECT_EQ(Log, (TLog{"viewer-init", "viewer-start", "viewer-page 0", "viewer-stop"}));
  Log.clear();
  // The report counts pages from one and the viewer from zero, so 3 arrives as 2. In the run above
  // the first page arrived as 0 for the same reason.
  report->InternalOnProgress(ptRunning, 3);
  EXPECT_EQ(Log, TLog{"viewer-page 2"});
  // Detaching clears both sides: the viewer loses its pointer to the report as well.
  report->SetPreview(nullptr);
  EXPECT_EQ(viewer.Report(), nullptr);
}

TEST_F(ReportRunServicesTest, APreviewWindowOfItsOwn) {
  InstallWindows();
  auto report = Load("script-pascal.xml");
  bool previewed = false;
  report->OnPreview = [&](TObject* Sender) {
    previewed = Sender == report.get();
    Log.push_back("on-preview");
  };
  Integer closed = 0;
  report->OnClosePreview = [&](TObject*) { ++closed; };
  // Modal (the default): shown, the run happens in its loop, freed afterwards.
  report->ShowReport(true);
  EXPECT_TRUE(previewed);
  // The viewer entries follow show-modal because the run happens inside ShowModal. The window is
  // freed only after that call has returned, so the run is finished by the time ShowReport
  // returns.
  EXPECT_EQ(Log, (TLog{"window-init", "on-preview", "designed-position", "show-modal",
                       "viewer-start", "viewer-page 0", "viewer-stop", "window-freed"}));
  EXPECT_EQ(report->PreviewForm(), nullptr);
  EXPECT_EQ(report->Preview(), nullptr);
  EXPECT_EQ(TestPagesOf(report.get())->Count(), 1);

  // Without waiting: the window stays until closed, and takes the report's messages.
  Log.clear();
  report->PreviewOptions()->SetModal(false);
  report->PreviewOptions()->SetMaximized(false);
  report->ShowReport(true);
  // No viewer entries yet: Show does not tick the timer, so nothing has been prepared when
  // ShowReport returns.
  EXPECT_EQ(Log, (TLog{"window-init", "on-preview", "show own-button"}));
  ASSERT_NE(report->PreviewForm(), nullptr);
  report->SetProgressMessage(u"پیام", true);
  EXPECT_EQ(Log.back(), "message پیام (hint)");
  // The window deletes itself in this call, so the form has to be asked for again afterwards
  // rather than kept in a variable.
  report->PreviewForm()->Close();
  EXPECT_EQ(report->PreviewForm(), nullptr);
  EXPECT_EQ(report->Preview(), nullptr);
  // The total over both showings. The modal window was freed without a call to Close, so it added
  // nothing.
  EXPECT_EQ(closed, 1);
  // A report that goes closes the window it opened.
  Log.clear();
  report->ShowReport(true);
  report.reset();
  EXPECT_EQ(Log.back(), "window-freed");
}

TEST_F(ReportRunServicesTest, AStopBeforeTheEngineStartsMakesNoPages) {
  InstallWindows();
  auto report = Load("script-pascal.xml");
  report->AddFunction(u"procedure StopIt");
  // The name is ignored because StopIt is the one function declared. The script's main block calls
  // it, which is before the engine starts.
  report->OnUserFunction = [&](const String&, Variant&) {
    report->Engine()->StopReport();
    return Null();
  };
  report->ScriptText()->SetText(u"begin\r\n  StopIt;\r\n  Set('After', 1);\r\nend.");
  bool ended = false;
  report->OnEndDoc = [&](TObject*) { ended = true; };
  report->PreviewOptions()->SetModal(false);
  report->ShowReport(true);
  ASSERT_NE(report->PreviewForm(), nullptr);
  report->RunDeferredPreparation();
  EXPECT_TRUE(report->Terminated());
  EXPECT_EQ(TestEngineOf(report.get())->Runs, 0);
  EXPECT_EQ(TestPagesOf(report.get())->Count(), 0);
  EXPECT_FALSE(ended);
  // The script stopped at once, and the window the report opened was closed.
  EXPECT_EQ(report->Variables()->IndexOf(u"After"), -1);
  EXPECT_EQ(report->PreviewForm(), nullptr);
  // The window went through Close and was not merely freed. Being non-modal, it then deleted
  // itself.
  EXPECT_NE(std::find(Log.begin(), Log.end(), "close"), Log.end());
  // The script is still in place, so a new preparation is stopped by it again and fails too.
  EXPECT_FALSE(report->PrepareReport());
}

TEST_F(ReportRunServicesTest, OldStyleProgressPreparesFirstWithAProgressWindow) {
  InstallWindows(2);
  auto report = Load("names.xml");
  report->SetOldStyleProgress(true);
  report->EngineOptions()->SetNewSilentMode(simSilent);
  // A run that fails shows nothing, and its progress window goes with it.
  report->ShowReport(true);
  // In this mode the run comes before the preview window, so a failed run never gets as far as
  // creating one.
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "window-init"), Log.end());
  EXPECT_EQ(Log.front(), "progress-shown 0 '' cancel -");
  EXPECT_EQ(Log.back(), "progress-freed");
  EXPECT_EQ(report->ProgressWindow(), nullptr);

  // Cancel in the progress window stops a run.
  Log.clear();
  // Answers any name it is asked for, so the run no longer fails and only the cancel can end it.
  report->OnGetValue = [](const String&, Variant& Value) { Value = Variant(u"x"); };
  // Passing the report as owner hands the page over to it, so the test does not delete it. With
  // the two added here there are more pages than the cancel lets through.
  auto* second = new TfrxReportPage(report.get());
  second->SetName(u"Page2");
  auto* third = new TfrxReportPage(report.get());
  third->SetName(u"Page3");
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_TRUE(report->Terminated());
  // The window cancels at its second message: page 1 brings the count to 1, page 2 brings it to 2,
  // and no message for a third page follows.
  const TLog expected{"progress-shown 0 '' cancel -",
                      "progress '" + ToUtf8(Format(ResourceTable()->Get(u"prRunning"), {1})) + "'",
                      "progress '" + ToUtf8(Format(ResourceTable()->Get(u"prRunning"), {2})) + "'",
                      "progress-freed"};
  EXPECT_EQ(Log, expected);
  // The second page already existed when the cancel was noticed, so it stays; the third was never
  // made.
  EXPECT_EQ(TestPagesOf(report.get())->Count(), 2);

  // Thread-safe reports show no progress at all.
  Log.clear();
  report->EngineOptions()->SetEnableThreadSafe(true);
  Integer events = 0;
  report->OnProgress = [&](TfrxReport*, TfrxProgressType, Integer) { ++events; };
  // Called directly, without an export. The next test shows that these same calls open a progress
  // window when the report is not thread-safe.
  report->InternalOnProgressStart(ptExporting);
  report->InternalOnProgress(ptExporting, 1);
  report->InternalOnProgressStop(ptExporting);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(events, 0);
}

TEST_F(ReportRunServicesTest, ExportAndPrintProgressUseTheirTexts) {
  InstallWindows();
  TfrxReport report(nullptr);
  report.InternalOnProgressStart(ptExporting);
  report.InternalOnProgress(ptExporting, 4);
  report.InternalOnProgressStop(ptExporting);
  report.InternalOnProgressStart(ptPrinting);
  report.InternalOnProgress(ptPrinting, 2);
  report.InternalOnProgressStop(ptPrinting);
  // Without OldStyleProgress a run has no progress window.
  report.InternalOnProgressStart(ptRunning);
  report.InternalOnProgress(ptRunning, 1);
  report.InternalOnProgressStop(ptRunning);
  // Two windows one after the other, the first freed before the second is shown, and none for the
  // run. The numbers 4 and 2 appear in the texts as given, without the shift to zero that a viewer
  // gets.
  const TLog expected{
      "progress-shown 0 '' cancel -",
      "progress '" + ToUtf8(Format(ResourceTable()->Get(u"prExporting"), {4})) + "'",
      "progress-freed", "progress-shown 0 '' cancel -",
      "progress '" + ToUtf8(Format(ResourceTable()->Get(u"prPrinting"), {2})) + "'",
      "progress-freed"};
  EXPECT_EQ(Log, expected);
}

TEST_F(ReportRunServicesTest, ScriptEventsRunOnlyWhenTheyMay) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  auto* memo = new TTestMemo(report.get());
  memo->SetName(u"Memo1");
  report->ScriptText()->SetText(
      u"var Calls: Integer;\r\n"
      u"procedure Hit(Sender: TfrxComponent);\r\nbegin\r\n  Calls := Calls + 1;\r\nend;\r\n"
      u"procedure Click(Sender: TfrxComponent; Button, Shift: Integer; var Modified: Boolean);\r\n"
      u"begin\r\n  Calls := Calls + Button * 10 + Shift * 100;\r\n  Modified := True;\r\nend;\r\n"
      u"begin\r\nend.");
  ASSERT_TRUE(report->PrepareScript()) << ErrorsOf(report.get());
  TfsScript* script = report->Script();
  auto calls = [&] { return script->GetVariables(u"Calls").AsInteger(); };
  report->DoNotifyEvent(memo, u"", true);
  // Without the last argument an event runs only during a run. Passing true, as below, lets it run
  // outside one.
  report->DoNotifyEvent(memo, u"Hit");  // no run in progress
  EXPECT_EQ(calls(), 0);
  report->DoNotifyEvent(memo, u"Hit", true);
  EXPECT_EQ(calls(), 1);
  // A name the script does not have does nothing: stored reports may name events they dropped.
  report->DoNotifyEvent(memo, u"Nope", true);
  Variant params = VarArrayOf({Variant(true)});
  report->DoParamEvent(u"Nope", params, true);
  EXPECT_EQ(report->Errors()->Count(), 0);
  // The parameters are passed by reference, so a missing handler must leave them as they were.
  EXPECT_TRUE(VarArrayGet(params, {0}).AsBoolean());
  EXPECT_EQ(calls(), 1);

  memo->SetOnPreviewClick(u"Click");
  bool modified = false;
  bool hostSaw = false;
  report->OnClickObject = [&](TfrxView* Sender, TMouseButton Button,
                              TShiftState, bool& Modified) {
    // Modified is already true here, which shows that the script's handler ran before the host's
    // and that its var parameter was carried over.
    hostSaw = Sender == memo && Button == mbRight && Modified;
  };
  report->DoPreviewClick(memo, mbRight,
                         TShiftState{ssShift, ssCtrl},
                         modified, false);
  EXPECT_TRUE(modified);
  EXPECT_TRUE(hostSaw);
  // The 1 is left from Hit. The right button reaches the script as 1, giving 10, and the shift
  // state as a bit set, ssShift 1 plus ssCtrl 4, giving 500: 511 in all.
  EXPECT_EQ(calls(), 1 + 10 + 5 * 100);
}

TEST_F(ReportRunServicesTest, AMissingDataSetStopsTheRunBeforeItStarts) {
  auto report = Load("script-pascal.xml");
  report->DataSets()->Add(nullptr);
  // Index 1 is the entry just added; the fixture's own data set is at 0.
  report->DataSets()->Items(1)->SetDataSetName(u"Gone");
  TestSupport::TCapture boxes;
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(report->Errors()->Count(), 1);
  EXPECT_EQ(report->Errors()->Strings(0), Format(ResourceTable()->Get(u"clDSNotExist"), {u"Gone"}));
  EXPECT_EQ(TestEngineOf(report.get())->Runs, 0);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // box begins with the heading and a line break. The error lines after it are left open.
  EXPECT_EQ(boxes.Shown[0].Text.rfind(ResourceTable()->Get(u"clErrors") + u"\r\n", 0), 0u);
}

TEST_F(ReportRunServicesTest, AnExpressionErrorFailsTheRunWithOneLine) {
  auto report = Load("script-pascal.xml");
  auto* title = report->FindObject(u"MemoCaption");
  ASSERT_NE(title, nullptr);
  static_cast<TfrxCustomMemoView*>(title)->SetText(u"[NoSuchName]");
  report->EngineOptions()->SetNewSilentMode(simSilent);
  // Taken after the memo text was changed, so the later comparison expects the broken expression
  // to be kept and only the traces of the run to be gone.
  const std::string before = SaveBytes(report.get());
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(report->Errors()->Count(), 1) << ErrorsOf(report.get());
  // Another test for the beginning only: object name, heading and expression are fixed, while the
  // reason after the last colon may vary.
  EXPECT_EQ(report->Errors()->Strings(0).rfind(
                u"MemoCaption: " + ResourceTable()->Get(u"clExprError") + u" 'NoSuchName': ", 0),
            0u);
  EXPECT_EQ(SaveBytes(report.get()), before);
  // With the silent mode that raises, the caller gets it.
  report->EngineOptions()->SetNewSilentMode(simReThrow);
  // The same failure now leaves PrepareReport as an exception instead of a false result, so
  // callers using this mode need a handler.
  EXPECT_THROW(report->PrepareReport(), Exception);
}

}  // namespace
