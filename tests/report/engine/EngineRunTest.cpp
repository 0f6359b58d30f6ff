// The run as a whole: passes, cancelling, errors of the band tree, and state that must not leak
// from one run into the next.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "report/model/base/DialogWindow.h"
#include "report/model/document/DialogForms.h"
#include "report/model/document/DialogPage.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportVariables.h"
#include "tests/report/engine/EngineFixtures.h"
#include "tests/report/script/HostileSources.h"

using namespace EngineFixtures;

namespace {

std::unique_ptr<TRowsDataSet> RunRows(const String& Name, std::vector<String> Fields,
                                   std::vector<std::vector<Variant>> Values) {
  return std::make_unique<TRowsDataSet>(Name, std::move(Fields), std::move(Values));
}

std::unique_ptr<TRowsDataSet> RunSalesData() {
  return RunRows(u"Sales", {u"Region", u"Item", u"Amount"},
              {{Variant(u"A"), Variant(u"x"), Variant(10)},
               {Variant(u"A"), Variant(u"y"), Variant(20)},
               {Variant(u"B"), Variant(u"z"), Variant(5)}});
}

std::unique_ptr<TRowsDataSet> CountedNotesData(Integer Count) {
  std::vector<std::vector<Variant>> rows;
  for (Integer i = 1; i <= Count; ++i) rows.push_back({Variant(u"n" + IntToStr(i))});
  return RunRows(u"Notes", {u"Text"}, rows);
}

// The texts of the memos of that name on a prepared page, in page order.
std::vector<std::string> TextsOn(TfrxReport* Report, Integer Page, const String& Name) {
  std::vector<std::string> result;
  TfrxReportPage* page = Report->PreviewPages()->GetPage(Page);
  if (!page) return result;
  TListOf<TfrxComponent>* all = page->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i)
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(all->Items(i)))
      if (memo->Name() == Name) {
        String text = memo->Text();
        while (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
          text.resize(text.size() - 2);
        result.push_back(ToUtf8(text));
      }
  return result;
}

class EngineRunTest : public EngineTest {};

// Three rows of 50 pixels fit a page above its footer; the second pass knows the total.
TEST_F(EngineRunTest, DoublePassShowsTheTotalOfTheFirstPassAndKeepsOnlyTheSecond) {
  auto notes = CountedNotesData(5);
  auto report = Load("doublepass.xml", {notes.get()});
  report->EngineOptions()->SetDoublePass(true);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ASSERT_EQ(report->PreviewPages()->Count(), 2);
  EXPECT_EQ(TextsOn(report.get(), 0, u"MemoPages"), std::vector<std::string>{"1 / 2"});
  EXPECT_EQ(TextsOn(report.get(), 1, u"MemoPages"), std::vector<std::string>{"2 / 2"});
  EXPECT_TRUE(report->Engine()->FinalPass());
  EXPECT_FALSE(report->Engine()->Running());

  // A single pass does not know the total.
  report->EngineOptions()->SetDoublePass(false);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TextsOn(report.get(), 1, u"MemoPages"), std::vector<std::string>{"2 / 0"});
}

// Cancelling from the progress of the third page stops the run there: the pages made so far
// stay, complete with their footers, and the engine is no longer running.
TEST_F(EngineRunTest, CancellingHalfwayKeepsThePagesPreparedSoFar) {
  auto notes = CountedNotesData(40);
  auto report = Load("doublepass.xml", {notes.get()});
  report->OnProgress = [&](TfrxReport* Sender, TfrxProgressType, Integer Progress) {
    if (Progress == 3) Sender->SetTerminated(true);
  };
  report->PrepareReport();
  EXPECT_EQ(report->PreviewPages()->Count(), 3);
  EXPECT_EQ(TextsOn(report.get(), 0, u"MemoRow"),
            (std::vector<std::string>{"n1", "n2", "n3"}));
  EXPECT_EQ(TextsOn(report.get(), 1, u"MemoPages"), std::vector<std::string>{"2 / 0"});
  EXPECT_FALSE(report->Engine()->Running());

  // The next run starts afresh and runs to the end.
  report->OnProgress = nullptr;
  report->SetTerminated(false);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(report->PreviewPages()->Count(), 14);
}

TEST_F(EngineRunTest, BandTreeErrorsAreReportedAndNothingIsPrepared) {
  auto sales = RunSalesData();
  auto report = Load("badtree.xml", {sales.get()});
  EXPECT_FALSE(report->PrepareReport());
  const std::string errors = ErrorsOf(report.get());
  // The group header chain has no data band after it, the group footer no header, the
  // header no data band, and the detail band no master.
  EXPECT_NE(errors.find("GroupHeader1"), std::string::npos) << errors;
  EXPECT_NE(errors.find("GroupFooter1"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Header1"), std::string::npos) << errors;
  EXPECT_NE(errors.find("DetailData1"), std::string::npos) << errors;
  EXPECT_EQ(report->PreviewPages()->Count(), 0);
}

TEST_F(EngineRunTest, TheSameDataSetForReportAndPageIsRefused) {
  auto sales = RunSalesData();
  auto report = Load("groups.xml", {sales.get()});
  report->SetDataSet(sales.get());
  auto* page = dynamic_cast<TfrxReportPage*>(report->FindObject(u"Page1"));
  page->SetDataSet(sales.get());
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_NE(ErrorsOf(report.get()).find("Report.DataSet and Page.DataSet"), std::string::npos);
  EXPECT_EQ(report->PreviewPages()->Count(), 0);
}

// A host that shows the dialog pages itself (the engine's OnRunDialog) gets each page's window
// with the page's border style; a page it cancels ends the run before any page is prepared.
TEST_F(EngineRunTest, DialogPagesTheHostShowsTakeTheirBorderStyle) {
  InitDialogFormsUnit();
  TScopeExit done([] { DoneDialogFormsUnit(); });
  auto sales = RunSalesData();
  for (const TModalResult answer : {mrOk, mrCancel}) {
    SCOPED_TRACE(answer == mrOk ? "confirmed" : "cancelled");
    auto report = Load("groups.xml", {sales.get()});
    auto* dialog = new TfrxDialogPage(report.get());
    dialog->SetName(u"Dialog1");
    (new TfrxDialogControl(dialog))->SetName(u"Control1");
    dialog->SetBorderStyle(bsToolWindow);
    std::vector<Integer> seen;
    EngineOf(report.get())->OnRunDialog = [&](TfrxDialogPage* Page) {
      auto* form = dynamic_cast<TCustomForm*>(Page->DialogForm()->WindowControl());
      seen.push_back(form ? Integer(form->BorderStyle()) : -1);
      Page->SetModalResult(answer);
    };
    EXPECT_EQ(report->PrepareReport(), answer == mrOk) << ErrorsOf(report.get());
    EXPECT_EQ(seen, std::vector<Integer>{Integer(bsToolWindow)});
    EXPECT_EQ(report->PreviewPages()->Count() > 0, answer == mrOk);
  }
}

// The kept header of the first band opens no keep block while nothing but the page's own
// headers stands above it. A run that printed a title must not make the next run, which has
// none, believe one was printed: the header would then move to the next page with its row,
// leaving the first page empty.
TEST_F(EngineRunTest, ARunDoesNotInheritThePrintedTitleOfTheRunBefore) {
  auto sales = RunSalesData();
  auto report = Load("titleflag.xml", {sales.get()});
  report->EngineOptions()->SetDestroyForms(false);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  delete report->FindObject(u"ReportTitle1");
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TextsOn(report.get(), 0, u"MemoHead"), std::vector<std::string>{"Head"});
  EXPECT_EQ(TextsOn(report.get(), 1, u"MemoRow"), std::vector<std::string>{"x"});
}

// Vertical bands on a template that is not reloaded between runs: the cross cells moved by the
// first run still belong to their horizontal band, and the band may split again afterwards.
TEST_F(EngineRunTest, CrossCellsSurviveASecondRunWithoutReload) {
  auto months = CountedNotesData(12);
  months->SetUserName(u"Months");
  auto sales = RunSalesData();
  auto report = Load("vertical.xml", {months.get(), sales.get()});
  report->EngineOptions()->SetDestroyForms(false);
  auto* band = dynamic_cast<TfrxBand*>(report->FindObject(u"MasterData1"));
  band->SetAllowSplit(true);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  const std::string first = Dump(report.get());
  EXPECT_TRUE(band->AllowSplit());
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(Dump(report.get()), first);
  EXPECT_EQ(TextsOn(report.get(), 1, u"MemoCell").size(), 3u * 4);
}

// More than a thousand vertical columns: each column's total is its own.
TEST_F(EngineRunTest, OverAThousandVerticalColumnsWithTotals) {
  std::vector<std::vector<Variant>> cols;
  for (Integer i = 1; i <= 1100; ++i) cols.push_back({Variant(i)});
  auto columns = RunRows(u"Cols", {u"N"}, cols);
  auto sales = RunSalesData();
  auto report = Load("manycolumns.xml", {columns.get(), sales.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ASSERT_EQ(report->PreviewPages()->Count(), 1);
  const std::vector<std::string> totals = TextsOn(report.get(), 0, u"MemoTotal");
  ASSERT_EQ(totals.size(), 1100u);
  EXPECT_EQ(totals[0], "35");
  EXPECT_EQ(totals[999], "35000");
  EXPECT_EQ(totals[1049], "36750");
  EXPECT_EQ(totals[1099], "38500");
}

// Rows after a page break inside a master row's details, and the master rows after them, go under
// the new page's entry, not beside it at the top.
TEST_F(EngineRunTest, OutlineEntriesAfterAPageBreakStayUnderTheirPage) {
  auto customers =
      RunRows(u"Customers", {u"Id", u"Name"},
              {{Variant(1), Variant(u"Aria")}, {Variant(2), Variant(u"Bahar")}, {Variant(3), Variant(u"Cyrus")}});
  std::vector<std::vector<Variant>> orderRows;
  for (Integer k = 1; k <= 5; ++k) orderRows.push_back({Variant(1), Variant(u"o1." + IntToStr(k))});
  for (Integer k = 1; k <= 5; ++k) orderRows.push_back({Variant(2), Variant(u"o2." + IntToStr(k))});
  orderRows.push_back({Variant(3), Variant(u"o3.1")});
  auto orders = RunRows(u"Orders", {u"CustId", u"Item"}, orderRows);
  TRowsDataSet* master = customers.get();
  orders->Filter = [master](const std::vector<Variant>& Row) { return Row[0] == master->GetValue(u"Id"); };
  auto report = Load("keepcolumn.xml", {customers.get(), orders.get()});
  dynamic_cast<TfrxReportPage*>(report->FindObject(u"Page1"))->SetOutlineText(u"'Page'");
  auto* masterBand = dynamic_cast<TfrxDataBand*>(report->FindObject(u"MasterData1"));
  masterBand->SetKeepTogether(false);
  dynamic_cast<TfrxBand*>(report->FindObject(u"DetailData1"))->SetOutlineText(u"Orders.\"Item\"");
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ASSERT_EQ(report->PreviewPages()->Count(), 2);
  // Nine bands of 20 pixels fit the first page: Aria with five orders, Bahar with three.
  TfrxCustomOutline* outline = report->PreviewPages()->Outline();
  auto children = [&] {
    std::vector<std::string> r;
    for (Integer i = 0; i < outline->Count(); ++i) {
      String text;
      Integer page = -1, top = -1;
      outline->GetItem(i, text, page, top);
      r.push_back(ToUtf8(text) + "@" + std::to_string(page));
    }
    return r;
  };
  outline->LevelRoot();
  EXPECT_EQ(children(), (std::vector<std::string>{"Page@0", "Page@1"}));
  outline->LevelDown(0);
  EXPECT_EQ(children(), (std::vector<std::string>{"Aria@0", "Bahar@0"}));
  outline->LevelDown(1);
  EXPECT_EQ(children(), (std::vector<std::string>{"o2.1@0", "o2.2@0", "o2.3@0"}));
  outline->LevelRoot();
  outline->LevelDown(1);
  EXPECT_EQ(children(), (std::vector<std::string>{"o2.4@1", "o2.5@1", "Cyrus@1"}));
  outline->LevelDown(2);
  EXPECT_EQ(children(), (std::vector<std::string>{"o3.1@1"}));
}

// A keep block that moves to the next column stays on its page: its outline entry keeps the
// page and takes the block's new top.
TEST_F(EngineRunTest, OutlineOfABlockMovedToTheNextColumnStaysOnItsPage) {
  auto customers = RunRows(u"Customers", {u"Id", u"Name"},
                        {{Variant(1), Variant(u"Aria")}, {Variant(2), Variant(u"Bahar")}});
  std::vector<std::vector<Variant>> orderRows;
  for (Integer k = 1; k <= 5; ++k) orderRows.push_back({Variant(1), Variant(u"o1." + IntToStr(k))});
  for (Integer k = 1; k <= 5; ++k) orderRows.push_back({Variant(2), Variant(u"o2." + IntToStr(k))});
  auto orders = RunRows(u"Orders", {u"CustId", u"Item"}, orderRows);
  TRowsDataSet* master = customers.get();
  orders->Filter = [master](const std::vector<Variant>& Row) {
    return Row[0] == master->GetValue(u"Id");
  };
  auto report = Load("keepcolumn.xml", {customers.get(), orders.get()});
  dynamic_cast<TfrxReportPage*>(report->FindObject(u"Page1"))->SetColumns(2);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ASSERT_EQ(report->PreviewPages()->Count(), 1);
  // Customer 2's block did not fit below customer 1 (120 of 200 pixels) and went to column 2.
  EXPECT_EQ(TextsOn(report.get(), 0, u"MemoCustomer"),
            (std::vector<std::string>{"Aria", "Bahar"}));
  TfrxCustomOutline* outline = report->PreviewPages()->Outline();
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 2);
  String text;
  Integer page = -1, top = -1;
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(text, u"Bahar");
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 0);
}

}  // namespace

namespace {

// A page header taller than the page: every new page would start with it and break again.
// It prints cut off, and each row, which cannot fit below it, moves on to a page of its own.
TEST_F(EngineRunTest, AHeaderTallerThanThePageEndsTheRun) {
  auto notes = CountedNotesData(3);
  auto report = Load("tallheader.xml", {notes.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ASSERT_EQ(report->PreviewPages()->Count(), 4);
  EXPECT_TRUE(TextsOn(report.get(), 0, u"MemoRow").empty());
  for (Integer i = 1; i <= 3; ++i)
    EXPECT_EQ(TextsOn(report.get(), i, u"MemoRow"),
              std::vector<std::string>{"n" + std::to_string(i)});
}

}  // namespace

namespace {

// An endless page grows to hold every row: one prepared page as tall as its rows and footer.
TEST_F(EngineRunTest, AnEndlessPageGrowsToFitItsRows) {
  auto notes = CountedNotesData(30);
  auto report = Load("doublepass.xml", {notes.get()});
  dynamic_cast<TfrxReportPage*>(report->FindObject(u"Page1"))->SetEndlessHeight(true);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ASSERT_EQ(report->PreviewPages()->Count(), 1);
  EXPECT_EQ(TextsOn(report.get(), 0, u"MemoRow").size(), 30u);
  // Thirty rows of 50 pixels and the 20-pixel footer.
  EXPECT_NEAR(report->PreviewPages()->GetPage(0)->PaperHeight() * fr01cm, 30 * 50 + 20, 0.01);
}

// A report whose script nests deeper than the stack allows, prepared on a thread with a 1 MB
// stack: the run ends with the error in the report's error list, the program goes on.
class HostileReportScript : public EngineTest {
 protected:
  // Prepares the fixture report with Script as its script; gives the error list.
  std::string Prepare(TScriptDialect D, const std::string& Script, bool& Prepared) {
    std::vector<std::vector<Variant>> Rows;
    for (Integer i = 1; i <= 3; ++i) Rows.push_back({Variant(u"n" + IntToStr(i))});
    TRowsDataSet Notes(u"Notes", {u"Text"}, Rows);
    auto Report = Load("doublepass.xml", {&Notes});
    Report->SetScriptLanguage(FromUtf8(DialectNames[D]));
    // A report has no Print: the value is computed and dropped.
    std::string Text = Script;
    for (size_t At; (At = Text.find("Print(")) != std::string::npos;) Text.replace(At, 5, "IntToStr");
    Report->ScriptText()->SetText(FromUtf8(Text));
    Report->EngineOptions()->SetSilentMode(true);
    // The steps still count; the wall-time limit would stop a slow machine's run before what
    // is tested here, and its "Script stopped" would pass for the stack's.
    Report->SetScriptRunLimits(frxDefaultScriptMaxSteps, 0);
    Prepared = false;
    TestSupport::RunWithStack(1024 * 1024, [&] { Prepared = Report->PrepareReport(); });
    return ErrorsOf(Report.get());
  }
};

TEST_F(HostileReportScript, DeepNestingEndsInTheErrorList) {
  for (TScriptDialect D : {dPascal, dCpp, dBasic, dJScript}) {
    SCOPED_TRACE(DialectNames[D]);
    bool Prepared = true;
    std::string Errors = Prepare(D, NestedCalls(D, 80, 512), Prepared);
    EXPECT_FALSE(Prepared);
    EXPECT_NE(Errors.find("Script stopped"), std::string::npos) << Errors;

    Errors = Prepare(D, NestedIfs(D, 5000), Prepared);
    EXPECT_FALSE(Prepared);
    EXPECT_NE(Errors.find("nested too deeply"), std::string::npos) << Errors;

    Errors = Prepare(D, LongSum(D, 50000), Prepared);
    EXPECT_FALSE(Prepared);
    EXPECT_NE(Errors.find("nested too deeply"), std::string::npos) << Errors;
  }
}

TEST_F(HostileReportScript, ADeeplyNestedArrayIsFreedWithTheReport) {
  bool Prepared = false;
  const std::string Errors = Prepare(dPascal, NestedArrays(dPascal, 200000), Prepared);
  EXPECT_TRUE(Prepared) << Errors;
}

// Report variables whose expressions each name the next one nest evaluations far deeper than
// the stack: the memo that starts the chain ends in the error list.
TEST_F(HostileReportScript, AChainOfVariablesDeeperThanTheStackIsAnError) {
  std::vector<std::vector<Variant>> Rows = {{Variant(u"n1")}};
  TRowsDataSet Notes(u"Notes", {u"Text"}, Rows);
  auto Report = Load("doublepass.xml", {&Notes});
  constexpr Integer Chain = 20000;
  for (Integer i = 0; i < Chain; ++i) {
    TfrxVariable* V = Report->Variables()->Add();
    V->SetName(u"v" + IntToStr(i));
    V->SetValue(Variant(i + 1 < Chain ? u"v" + IntToStr(i + 1) : String(u"1")));
  }
  auto* Memo = dynamic_cast<TfrxCustomMemoView*>(Report->FindObject(u"MemoRow"));
  ASSERT_NE(Memo, nullptr);
  Memo->SetText(u"[v0]");
  Report->EngineOptions()->SetSilentMode(true);
  TestSupport::RunWithStack(1024 * 1024, [&] { Report->PrepareReport(); });
  EXPECT_NE(ErrorsOf(Report.get()).find("nested too deeply"), std::string::npos)
      << ErrorsOf(Report.get());
}

}  // namespace

namespace {

TfrxReportComponent* RowMemo(TfrxReport* Report) {
  return dynamic_cast<TfrxReportComponent*>(Report->FindObject(u"MemoRow"));
}

// A failure from outside the engine halfway through a run: memory the host could not get, a
// standard library error, a script past its memory budget in a band event. Each ends the run
// with the error in the report's list, the engine stopped, and the next run goes through.
TEST_F(EngineRunTest, FailuresFromOutsideTheEngineEndTheRunAsReportErrors) {
  const struct {
    const char* Kind;
    const char* Error;
  } Cases[] = {{"bad_alloc", "Out of memory\r\n"},
               {"runtime_error", "the host ran out of patience\r\n"},
               {"budget", "Script stopped: out of memory budget (its strings and arrays need "
                          "more than 1 MB)\r\n"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind);
    auto notes = CountedNotesData(20);
    auto report = Load("doublepass.xml", {notes.get()});
    report->EngineOptions()->SetNewSilentMode(simSilent);
    const std::string kind = C.Kind;
    Integer printed = 0;
    if (kind == "budget") {
      report->SetScriptMemoryLimit(1024 * 1024);
      report->ScriptText()->SetText(
          u"var s: String;\n"
          u"procedure RowOnBeforePrint(Sender: TfrxComponent);\n"
          u"begin if Length(s) = 0 then s := 'abcdefgh'; s := s + s; end;\n"
          u"begin end.");
      RowMemo(report.get())->SetOnBeforePrint(u"RowOnBeforePrint");
    } else {
      report->OnBeforePrint = [&](TfrxReportComponent*) {
        if (++printed < 7) return;
        if (kind == "bad_alloc") throw std::bad_alloc();
        throw std::runtime_error("the host ran out of patience");
      };
    }
    EXPECT_FALSE(report->PrepareReport());
    EXPECT_EQ(ErrorsOf(report.get()), C.Error);
    EXPECT_FALSE(report->Engine()->Running());

    report->OnBeforePrint = nullptr;
    report->ScriptText()->SetText(u"begin end.");
    RowMemo(report.get())->SetOnBeforePrint(String());
    ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
    EXPECT_EQ(report->PreviewPages()->Count(), 7);
  }
}

}  // namespace
