// Where bands land as pages fill: a page header's child on the first page, a report page that
// goes on below the previous one, a band kept with its child, repeated values shown again at the
// top of a new page, and a run the script's dialog step refuses.
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "tests/report/engine/EngineFixtures.h"

using namespace EngineFixtures;

namespace {

std::unique_ptr<TRowsDataSet> FlowNotes(const String& Name, std::vector<String> Texts) {
  std::vector<std::vector<Variant>> rows;
  for (const String& t : Texts) rows.push_back({Variant(t)});
  return std::make_unique<TRowsDataSet>(Name, std::vector<String>{u"Text"}, rows);
}

class PageFlowRulesTest : public EngineTest {
 protected:
  std::unique_ptr<TfrxReport> LoadFlow(std::vector<String> Notes, std::vector<String> Tail) {
    FNotes = FlowNotes(u"Notes", std::move(Notes));
    FTail = FlowNotes(u"Tail", std::move(Tail));
    return Load("flow.xml", {FNotes.get(), FTail.get()});
  }
  template <class T>
  static T* Named(TfrxReport* Report, const char16_t* Name) {
    return dynamic_cast<T*>(Report->FindObject(Name));
  }
  std::unique_ptr<TRowsDataSet> FNotes, FTail;
};

// The page header is not printed on page 1, but its child is (PrintChildIfInvisible). The
// second report page goes on below the last band of the first (PrintOnPreviousPage); the first
// page's footer stays at the foot of the page.
TEST_F(PageFlowRulesTest, APageGoesOnBelowThePreviousOneAboveItsFooter) {
  auto report = LoadFlow({u"n1"}, {u"t1", u"t2"});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(BandSequence(report.get(), true),
            "ChildOfHeader@0(under PH) MasterData1@20(n1) ChildOfRow@60(more) PageFooter1@180(PF 1) "
            "ReportTitle2@100(second) MasterData2@120(t1) MasterData2@140(t2)");
}

// On the pages after the first the header prints with its child.
TEST_F(PageFlowRulesTest, ThePageHeadersChildAloneOnTheFirstPage) {
  auto report = LoadFlow({u"n1", u"n2", u"n3"}, {});
  Named<TfrxReportPage>(report.get(), u"Page2")->SetVisible(false);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(BandSequence(report.get(), true),
            "ChildOfHeader@0(under PH) MasterData1@20(n1) ChildOfRow@60(more) MasterData1@100(n2) "
            "ChildOfRow@140(more) PageFooter1@180(PF 1) | PageHeader1@0(PH) ChildOfHeader@20(under PH) "
            "MasterData1@40(n3) ChildOfRow@80(more) PageFooter1@180(PF 2)");
}

// A row whose child does not fit below it: without KeepChild the child alone goes to the next
// page; with it, the row goes along.
TEST_F(PageFlowRulesTest, KeepChildMovesTheBandWithItsChild) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "KeepChild" : "without");
    auto report = LoadFlow({u"n1", u"n2", u"n3", u"n4"}, {});
    Named<TfrxReportPage>(report.get(), u"Page2")->SetVisible(false);
    delete report->FindObject(u"PageHeader1");
    delete report->FindObject(u"ChildOfHeader");
    auto* row = Named<TfrxBand>(report.get(), u"MasterData1");
    row->SetHeight(20);
    row->SetKeepChild(keep);
    Named<TfrxBand>(report.get(), u"ChildOfRow")->SetHeight(30);
    ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
    const std::string first =
        "MasterData1@0(n1) ChildOfRow@20(more) MasterData1@50(n2) ChildOfRow@70(more) "
        "MasterData1@100(n3) ChildOfRow@120(more) ";
    EXPECT_EQ(BandSequence(report.get(), true),
              keep ? first + "PageFooter1@180(PF 1) | MasterData1@0(n4) ChildOfRow@20(more) PageFooter1@180(PF 2)"
                   : first + "MasterData1@150(n4) PageFooter1@180(PF 1) | ChildOfRow@0(more) PageFooter1@180(PF 2)");
  }
}

// A value repeated from row to row is shown once, and again at the top of each new page.
TEST_F(PageFlowRulesTest, SuppressedRepeatsShowAgainOnANewPage) {
  auto report = LoadFlow({u"same", u"same", u"same", u"same", u"same", u"same"}, {});
  Named<TfrxReportPage>(report.get(), u"Page2")->SetVisible(false);
  auto* row = Named<TfrxBand>(report.get(), u"MasterData1");
  row->SetChild(nullptr);
  delete report->FindObject(u"ChildOfRow");
  Named<TfrxCustomMemoView>(report.get(), u"MemoRow")->SetSuppressRepeated(true);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(BandSequence(report.get(), true),
            "ChildOfHeader@0(under PH) MasterData1@20(same) MasterData1@60() MasterData1@100() "
            "MasterData1@140() PageFooter1@180(PF 1) | PageHeader1@0(PH) ChildOfHeader@20(under PH) "
            "MasterData1@40(same) MasterData1@80() PageFooter1@180(PF 2)");
}

// The script's dialog step (OnRunDialogs) answers false: the run ends and prepares nothing.
TEST_F(PageFlowRulesTest, ARunTheDialogStepRefusesPreparesNothing) {
  auto report = LoadFlow({u"n1"}, {u"t1"});
  report->ScriptText()->SetText(
      u"procedure RunDialogs(var Go: Boolean);\r\nbegin\r\n  Go := False;\r\nend;\r\n\r\nbegin\r\nend.");
  report->SetOnRunDialogs(u"RunDialogs");
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_EQ(report->PreviewPages()->Count(), 0);
  report->ScriptText()->SetText(
      u"procedure RunDialogs(var Go: Boolean);\r\nbegin\r\n  Go := True;\r\nend;\r\n\r\nbegin\r\nend.");
  EXPECT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(report->PreviewPages()->Count(), 1);
}

}  // namespace
