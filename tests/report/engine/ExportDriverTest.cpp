// The export driver: the calls an export filter receives, page lists, the page options of the
// filter, and exports that are cancelled or fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "report/engine/ExportDriver.h"
#include "tests/report/engine/StoreFixtures.h"

using namespace StoreFixtures;

namespace {

class TRecordingFilter : public TfrxCustomExportFilter {
  TESSOR_CLASS(TRecordingFilter, TfrxCustomExportFilter)
 public:
  explicit TRecordingFilter(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
    SetShowDialog(false);
    SetShowProgress(false);
    OnBeginExport = [this](TObject*) { Calls.push_back("begin"); };
  }
  TModalResult ShowModal() override {
    Calls.push_back("dialog");
    return DialogResult;
  }
  bool Start() override {
    Calls.push_back("start");
    return StartResult;
  }
  void StartPage(TfrxReportPage* Page, Integer Index) override {
    (void)Page;
    Calls.push_back("page " + std::to_string(Index));
  }
  void ExportObject(TfrxComponent* Obj) override {
    Calls.push_back(Utf8(Obj->Name()));
    if (Obj->Name() == u"_pagebackground")
      Background = Utf8(FloatToStr(Obj->Left())) + "," + Utf8(FloatToStr(Obj->Top())) + " " +
                   Utf8(FloatToStr(Obj->Width())) + "x" + Utf8(FloatToStr(Obj->Height()));
    if (OnObject) OnObject(Obj);
  }
  void FinishPage(TfrxReportPage* Page, Integer Index) override {
    // The page is shifted by its margins while its objects go out.
    PageLefts.push_back(double(Page->Left()));
    Calls.push_back("end " + std::to_string(Index));
  }
  void Finish() override { Calls.push_back("finish"); }

  std::vector<std::string> Calls;
  std::vector<double> PageLefts;
  std::string Background;
  TModalResult DialogResult = mrOk;
  bool StartResult = true;
  std::function<void(TfrxComponent*)> OnObject;

  // The page calls only.
  std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    for (const std::string& c : Calls)
      if (c.rfind("page ", 0) == 0) pages.push_back(c);
    return pages;
  }
  bool Called(const std::string& Call) const {
    return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
  }
};

TESSOR_IMPLEMENT_CLASS(TRecordingFilter, TfrxCustomExportFilter)

using Calls = std::vector<std::string>;

}  // namespace

TEST(ExportDriver, HandsTheFilterPagesAndObjectsInOrder) {
  TStoreReport r;
  PrepareRows(r, 2, 1);
  TRecordingFilter f(nullptr);
  EXPECT_TRUE(r.Pages()->Export(&f));
  const Calls page = {"_pagebackground", "PageHeader1", "Title", "MasterData1", "Name",
                      "Amount",          "PageFooter1", "PageNo"};
  Calls expected = {"begin", "start", "page 0"};
  expected.insert(expected.end(), page.begin(), page.end());
  expected.insert(expected.end(), {"end 0", "page 1"});
  expected.insert(expected.end(), page.begin(), page.end());
  expected.insert(expected.end(), {"end 1", "finish"});
  EXPECT_EQ(f.Calls, expected);
  EXPECT_EQ(f.Report(), r.Report.get());
  EXPECT_GT(f.CreationTime(), 0);
  // Without a viewer no rebuilt page is kept.
  EXPECT_EQ(r.Pages()->CachedPageCount(), 0);
}

TEST(ExportDriver, PageListsAndPageOptions) {
  TStoreReport r;
  r.Page->SetLeftMargin(10);
  r.Page->SetRightMargin(20);
  r.Page->SetTopMargin(5);
  r.Page->SetBottomMargin(5);
  r.Page->SetMirrorMargins(true);
  PrepareRows(r, 5, 1);
  TfrxPreviewPages* pages = r.Pages();
  {
    TRecordingFilter f(nullptr);
    f.SetPageNumbers(u"2-3");
    EXPECT_TRUE(pages->Export(&f));
    EXPECT_EQ(f.Pages(), (Calls{"page 1", "page 2"}));
    // Odd pages take the right margin on the left with mirrored margins.
    ASSERT_EQ(f.PageLefts.size(), 2u);
    EXPECT_NEAR(f.PageLefts[0], 20 * 3.77953, 1e-9);
    EXPECT_NEAR(f.PageLefts[1], 10 * 3.77953, 1e-9);
    TfrxReportPage* page = pages->GetPage(2);
    EXPECT_EQ(f.Background, Utf8(FloatToStr(10 * fr01cm)) + "," + Utf8(FloatToStr(5 * fr01cm)) +
                                " " + Utf8(FloatToStr(page->Width() - 30 * fr01cm)) + "x" +
                                Utf8(FloatToStr(page->Height() - 10 * fr01cm)));
  }
  {
    TRecordingFilter f(nullptr);
    f.SetCurPage(true);  // no viewer: the first page
    EXPECT_TRUE(pages->Export(&f));
    EXPECT_EQ(f.Pages(), (Calls{"page 0"}));
  }
  {
    TRecordingFilter f(nullptr);
    f.SetSuppressPageHeadersFooters(true);
    f.SetPageNumbers(u"1,2,5");
    EXPECT_TRUE(pages->Export(&f));
    auto count = [&](const std::string& Name) {
      return std::count(f.Calls.begin(), f.Calls.end(), Name);
    };
    EXPECT_EQ(count("PageHeader1"), 1);
    EXPECT_EQ(count("Title"), 1);
    EXPECT_EQ(count("PageFooter1"), 1);
    EXPECT_EQ(count("PageNo"), 1);
    EXPECT_EQ(count("MasterData1"), 3);
    // The header goes out on the first page, the footer on the last.
    auto at = [&](const std::string& Call) {
      return std::find(f.Calls.begin(), f.Calls.end(), Call) - f.Calls.begin();
    };
    EXPECT_LT(at("PageHeader1"), at("page 1"));
    EXPECT_GT(at("PageFooter1"), at("page 4"));
  }
  {
    TRecordingFilter f(nullptr);
    f.SetDataOnly(true);
    f.SetPageNumbers(u"1");
    EXPECT_TRUE(pages->Export(&f));
    EXPECT_EQ(f.Calls, (Calls{"begin", "start", "page 0", "Name", "Amount", "end 0", "finish"}));
  }
}

TEST(ExportDriver, EmptyStoreRefusedDialogAndRefusedStart) {
  TStoreReport r;
  EXPECT_FALSE(r.Pages()->Export(nullptr));
  {
    TRecordingFilter f(nullptr);
    EXPECT_TRUE(r.Pages()->Export(&f));
    EXPECT_EQ(f.Calls, (Calls{"begin", "start", "finish"}));
  }
  PrepareRows(r, 2, 1);
  {
    TRecordingFilter f(nullptr);
    f.SetShowDialog(true);
    f.DialogResult = mrCancel;
    EXPECT_FALSE(r.Pages()->Export(&f));
    EXPECT_EQ(f.Calls, (Calls{"dialog"}));
  }
  {
    // A filter with a file that refuses to start ends the export quietly.
    TRecordingFilter f(nullptr);
    f.SetFileName(u"out.dat");
    f.StartResult = false;
    EXPECT_TRUE(r.Pages()->Export(&f));
    EXPECT_EQ(f.Calls, (Calls{"begin", "start"}));
    EXPECT_EQ(r.Report->Errors()->Count(), 0);
  }
  {
    // Without a file name or stream nothing can be written: a failure with a message, not a
    // success.
    TRecordingFilter f(nullptr);
    f.StartResult = false;
    EXPECT_FALSE(r.Pages()->Export(&f));
    EXPECT_EQ(f.Calls, (Calls{"begin", "start"}));
    ASSERT_EQ(r.Report->Errors()->Count(), 1);
    EXPECT_NE(r.Report->Errors()->Text().find(u"no file name"), String::npos);
  }
}

TEST(ExportDriver, CancelHalfwayIsReportedAsNotExported) {
  TStoreReport r;
  PrepareRows(r, 5, 2);
  r.Report->SetTerminated(true);  // left from an earlier operation: cleared when it starts
  TRecordingFilter f(nullptr);
  f.OnObject = [&](TfrxComponent* Obj) {
    // The user presses Cancel while the second page's first row goes out.
    if (f.Called("page 1") && Obj->Name() == u"Name") r.Report->SetTerminated(true);
  };
  EXPECT_FALSE(r.Pages()->Export(&f));
  EXPECT_EQ(f.Pages(), (Calls{"page 0", "page 1"}));
  ASSERT_GE(f.Calls.size(), 3u);
  EXPECT_EQ(f.Calls[f.Calls.size() - 3], "Name");  // stopped after the object being exported
  EXPECT_EQ(f.Calls[f.Calls.size() - 2], "end 1");
  EXPECT_EQ(f.Calls.back(), "finish");
  EXPECT_EQ(r.Report->Errors()->Count(), 0);
}

TEST(ExportDriver, FailingFilterIsReportedWithItsMessage) {
  TStoreReport r;
  PrepareRows(r, 3, 1);
  TRecordingFilter f(nullptr);
  f.OnObject = [](TfrxComponent*) { throw EWriteError(u"disk full"); };
  EXPECT_FALSE(r.Pages()->Export(&f));
  EXPECT_EQ(f.Calls, (Calls{"begin", "start", "page 0", "_pagebackground", "end 0", "finish"}));
  EXPECT_NE(r.Report->Errors()->Text().find(u"disk full"), String::npos);

  // With the re-raising silent mode the error reaches the caller, under the errors heading.
  r.Report->Errors()->Clear();
  r.Report->EngineOptions()->SetNewSilentMode(simReThrow);
  TRecordingFilter g(nullptr);
  g.OnObject = f.OnObject;
  try {
    r.Pages()->Export(&g);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"disk full"), String::npos);
  }
}

TEST(ExportDriver, BadPageListIsAClearErrorBeforeAnythingStarts) {
  TStoreReport r;
  PrepareRows(r, 3, 1);
  for (const Char* list : {u"1,x", u"2-a", u"1;2"}) {
    SCOPED_TRACE(Utf8(list));
    r.Report->Errors()->Clear();
    TRecordingFilter f(nullptr);
    f.SetPageNumbers(list);
    EXPECT_FALSE(r.Pages()->Export(&f));
    EXPECT_TRUE(f.Calls.empty());
    ASSERT_EQ(r.Report->Errors()->Count(), 1);
    EXPECT_NE(r.Report->Errors()->Strings(0).find(list), String::npos);
  }
}

// A list naming only pages past the last exports nothing (not every page) and says why.
TEST(ExportDriver, PageListPastTheLastPageExportsNothingAndSaysSo) {
  struct TCase {
    Integer Rows;  // one page per row
    const Char* List;
  } Cases[] = {{1, u"2"}, {3, u"5"}, {3, u"4-6"}, {3, u"4-"}, {3, u"9,12"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(Utf8(C.List));
    TStoreReport r;
    PrepareRows(r, C.Rows, 1);
    ASSERT_EQ(r.Pages()->Count(), C.Rows);
    TRecordingFilter f(nullptr);
    f.SetPageNumbers(C.List);
    EXPECT_FALSE(r.Pages()->Export(&f));
    EXPECT_TRUE(f.Calls.empty());
    ASSERT_EQ(r.Report->Errors()->Count(), 1);
    const String Error = r.Report->Errors()->Strings(0);
    EXPECT_NE(Error.find(C.List), String::npos) << Utf8(Error);
    EXPECT_NE(Error.find(u"nothing was exported"), String::npos) << Utf8(Error);
  }
  // A list naming a page that exists still exports just that one.
  TStoreReport r;
  PrepareRows(r, 3, 1);
  TRecordingFilter f(nullptr);
  f.SetPageNumbers(u"3-6");
  EXPECT_TRUE(r.Pages()->Export(&f));
  EXPECT_EQ(f.Pages(), (Calls{"page 2"}));
}
