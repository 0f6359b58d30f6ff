// Reports that inherit from a template file: loading the template, ending the inheritance,
// where template names point, and merging an independent report with a template.
#include <gtest/gtest.h>

#include "platform/rtl/Files.h"
#include "report/model/document/Bands.h"
#include "report/model/base/ReportDialogs.h"
#include "report/model/document/ReportPages.h"
#include "tests/report/model/ModelTestClasses.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;

namespace {

// Gives each test a temporary folder and builders for the two sides of an inheritance: a template
// on disk and an independent report whose Page1, Memo1 and Child1 clash with it by name.
class TemplateInheritanceTest : public RunTest {
 protected:
  void TearDown() override {
    // The window callback is global and may hold references to a test's locals, so it is removed
    // before the next test can reach it.
    SetInheritErrorWindow(nullptr);
    RunTest::TearDown();
  }
  String Path(const std::string& Name) { return FromUtf8((Dir / Name).string()); }
  // A template: Page1 with a title holding Memo1, and a child band Child1.
  void WriteTemplate(const std::string& Name, const String& Script = u"begin\r\nend.") {
    // Lives only until it is saved; the tests meet the template through its file.
    TfrxReport t(nullptr);
    auto* page = new TfrxReportPage(&t);
    page->SetName(u"Page1");
    auto* title = new TfrxReportTitle(page);
    title->SetName(u"ReportTitle1");
    auto* memo = new TTestMemo(title);
    memo->SetName(u"Memo1");
    memo->SetText(u"template memo");
    auto* child = new TfrxChild(page);
    child->SetName(u"Child1");
    t.ScriptText()->SetText(Script);
    t.SaveToFile(Path(Name));
  }
  // An independent report with its own Memo1 and Child1, the child referenced by a band.
  std::unique_ptr<TfrxReport> OwnReport(const std::string& Name) {
    auto r = std::make_unique<TfrxReport>(nullptr);
    auto* page = new TfrxReportPage(r.get());
    page->SetName(u"Page1");
    auto* header = new TfrxPageHeader(page);
    header->SetName(u"PageHeader1");
    auto* memo = new TTestMemo(header);
    memo->SetName(u"Memo1");
    memo->SetText(u"own memo");
    auto* child = new TfrxChild(page);
    child->SetName(u"Child1");
    // This link is what the duplicate tests follow: after a merge it must lead to the renamed
    // child or to the template's Child1, depending on the mode.
    header->SetChild(child);
    r->ScriptText()->SetText(u"begin\r\n  // own\r\nend.");
    r->SaveToFile(Path(Name));
    // The report is read back from the file just written, so the pointers above are not used again
    // and the tests find its objects by name.
    r->LoadFromFile(Path(Name));
    return r;
  }
  // Gives "Name=first line" for each memo in the order of AllObjects, which the rename test relies
  // on. Strings(0) is read without a check, so a memo must have at least one line.
  static std::vector<String> MemoTexts(TfrxReport* Report) {
    std::vector<String> texts;
    TListOf<TfrxComponent>* all = Report->AllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(all->Items(i)))
        texts.push_back(m->Name() + u"=" + m->Memo()->Strings(0));
    return texts;
  }

  TestSupport::TempDir Dir;
};

TEST_F(TemplateInheritanceTest, EndingTheInheritanceDropsTheCopyAndTheMarks) {
  WriteTemplate("base.xml");
  TfrxReport report(nullptr);
  // Set before the parent, because the relative name "base.xml" is looked for beside the report's
  // own file.
  report.SetFileName(Path("child.xml"));
  report.SetParentReport(u"base.xml");
  ASSERT_NE(report.ParentReportObject(), nullptr);
  // Loading the template must not make the report take over the template's file name.
  EXPECT_EQ(report.FileName(), Path("child.xml"));
  EXPECT_TRUE(report.Ancestor());
  EXPECT_TRUE(report.FindObject(u"Memo1")->Ancestor());
  // The copy's printable pages are of custom paper.
  auto* copyPage = static_cast<TfrxReportPage*>(report.ParentReportObject()->FindObject(u"Page1"));
  EXPECT_EQ(copyPage->PaperSize(), 256);
  // An empty name ends the inheritance. Memo1 stays in the report and merely loses its ancestor
  // mark, as the last check shows by finding it again.
  report.SetParentReport(String());
  EXPECT_EQ(report.ParentReportObject(), nullptr);
  EXPECT_FALSE(report.Ancestor());
  EXPECT_FALSE(report.FindObject(u"Memo1")->Ancestor());
}

TEST_F(TemplateInheritanceTest, WhereATemplateNamePoints) {
  std::filesystem::create_directories(Dir / "sub");
  WriteTemplate("sub/base.xml");
  TfrxReport report(nullptr);
  report.SetFileName(Path("child.xml"));
  // Beside the report's file.
  report.SetParentReport(u"sub/base.xml");
  EXPECT_NE(report.FindObject(u"Memo1"), nullptr);
  // Written the old way, with backslashes.
  report.SetParentReport(u"sub\\base.xml");
  EXPECT_NE(report.FindObject(u"Memo1"), nullptr);
  // An absolute name as it is.
  TfrxReport elsewhere(nullptr);
  // This report has no file name, so nothing but the absolute path can lead to the template.
  elsewhere.SetParentReport(Path("sub/base.xml"));
  EXPECT_NE(elsewhere.FindObject(u"Memo1"), nullptr);
  // A missing template: an empty report that still records it, with no error.
  TfrxReport missing(nullptr);
  missing.SetFileName(Path("child.xml"));
  missing.SetParentReport(u"nowhere.xml");
  EXPECT_EQ(missing.ParentReport(), u"nowhere.xml");
  EXPECT_NE(missing.ParentReportObject(), nullptr);
  EXPECT_EQ(missing.Errors()->Count(), 0);
  // The host may load templates itself.
  std::vector<String> asked;
  // Neither a file name nor an existing template is given here; the handler receives the name as
  // written and loads whatever it likes into the report passed to it.
  TfrxReport hosted(nullptr);
  hosted.OnLoadTemplate = [&](TfrxReport* R, const String& Name) {
    asked.push_back(Name);
    R->LoadFromFile(Path("sub/base.xml"));
  };
  hosted.SetParentReport(u"from-host");
  EXPECT_EQ(asked, std::vector<String>{u"from-host"});
  EXPECT_TRUE(hosted.FindObject(u"Memo1")->Ancestor());
}

TEST_F(TemplateInheritanceTest, ATemplateOfATemplate) {
  WriteTemplate("grand.xml");
  {
    // The middle report inherits from grand.xml, adds a memo of its own on the inherited page and
    // is saved, so loading it later has to bring in grand.xml as well.
    TfrxReport middle(nullptr);
    middle.SetFileName(Path("middle.xml"));
    middle.SetParentReport(u"grand.xml");
    auto* page = static_cast<TfrxReportPage*>(middle.FindObject(u"Page1"));
    auto* extra = new TTestMemo(page);
    extra->SetName(u"MiddleMemo");
    middle.SaveToFile(Path("middle.xml"));
  }
  TfrxReport report(nullptr);
  report.SetFileName(Path("child.xml"));
  report.SetParentReport(u"middle.xml");
  EXPECT_EQ(report.Errors()->Count(), 0) << ErrorsOf(&report);
  EXPECT_NE(report.FindObject(u"Memo1"), nullptr);
  EXPECT_NE(report.FindObject(u"MiddleMemo"), nullptr);
  // The report records its direct template only, not the one behind it.
  EXPECT_EQ(report.ParentReport(), u"middle.xml");
}

TEST_F(TemplateInheritanceTest, InheritingFromItsOwnFileIsRefused) {
  auto report = OwnReport("child.xml");
  // The saved bytes are compared before and after, so a refusal that had already changed something
  // would show.
  const std::string before = SaveBytes(report.get());
  EXPECT_FALSE(report->InheritFromTemplate(Path("child.xml")));
  // The same file spelled differently, so comparing the names as plain text would not be enough.
  EXPECT_FALSE(report->InheritFromTemplate(Path("./child.xml")));
  EXPECT_EQ(SaveBytes(report.get()), before);
}

TEST_F(TemplateInheritanceTest, RenamingDuplicatesKeepsBothAndFollowsReferences) {
  WriteTemplate("base.xml", u"begin\r\n  // template\r\nend.");
  auto report = OwnReport("child.xml");
  ASSERT_TRUE(report->InheritFromTemplate(Path("base.xml"), imRename));
  EXPECT_EQ(report->ParentReport(), u"base.xml");
  std::vector<String> memos = MemoTexts(report.get());
  // Both memos were called Memo1, and the template's comes first in the list.
  ASSERT_EQ(memos.size(), 2u);
  EXPECT_EQ(memos[0], u"Memo1=template memo");
  EXPECT_NE(memos[1].find(u"=own memo"), String::npos);
  // With position 0, rfind tests only the start of the string: the report's own memo no longer has
  // the name Memo1, whatever new name it got.
  EXPECT_EQ(memos[1].rfind(u"Memo1=", 0), String::npos);
  // The template's objects are inherited, the report's own are not.
  EXPECT_TRUE(report->FindObject(u"Memo1")->Ancestor());
  EXPECT_TRUE(report->FindObject(u"Child1")->Ancestor());
  auto* header = static_cast<TfrxPageHeader*>(report->FindObject(u"PageHeader1"));
  ASSERT_NE(header, nullptr);
  EXPECT_FALSE(header->Ancestor());
  // The header's child is the report's own, under its new name.
  ASSERT_NE(header->Child(), nullptr);
  EXPECT_NE(header->Child(), report->FindObject(u"Child1"));
  // Finding the child by its new name gives the same object, so the reference and the name agree
  // after the renaming.
  EXPECT_EQ(report->FindObject(header->Child()->Name()), header->Child());
  // One page: the template's, with the report's objects merged into it.
  Integer pages = 0;
  for (Integer i = 0; i < report->Objects()->Count(); ++i)
    if (report->Objects()->Items(i)->Is<TfrxReportPage>()) ++pages;
  EXPECT_EQ(pages, 1);
  // The script: the report's own, then the template's in a comment.
  EXPECT_EQ(report->ScriptText()->Text(),
            u"begin\r\n  // own\r\nend.\r\n{\r\n**********Script from parent report**********\r\n"
            u"begin\r\n  // template\r\nend.\r\n}\r\n");
}

TEST_F(TemplateInheritanceTest, DeletingDuplicatesKeepsTheTemplatesObjects) {
  WriteTemplate("base.xml");
  auto report = OwnReport("child.xml");
  ASSERT_TRUE(report->InheritFromTemplate(Path("base.xml"), imDelete));
  // The report's own Memo1 is gone and the template's remains. PageHeader1 has no namesake in the
  // template and therefore survives.
  EXPECT_EQ(MemoTexts(report.get()), std::vector<String>{u"Memo1=template memo"});
  auto* header = static_cast<TfrxPageHeader*>(report->FindObject(u"PageHeader1"));
  ASSERT_NE(header, nullptr);
  // The header pointed to the deleted Child1; it must now point to the template's band of that
  // name.
  EXPECT_EQ(header->Child(), report->FindObject(u"Child1"));
}

TEST_F(TemplateInheritanceTest, TheUserIsAskedAboutDuplicates) {
  WriteTemplate("base.xml");
  {
    // Without a window nobody can answer: nothing changes.
    auto report = OwnReport("child.xml");
    // Without a mode the duplicates raise a question, and with no window installed the call
    // returns false and leaves the report as it was.
    const std::string before = SaveBytes(report.get());
    EXPECT_FALSE(report->InheritFromTemplate(Path("base.xml")));
    EXPECT_EQ(report->ParentReportObject(), nullptr);
    EXPECT_EQ(SaveBytes(report.get()), before);
  }
  Integer asked = 0;
  SetInheritErrorWindow([&](TfrxInheritErrorForm* Form) {
    ++asked;
    // The answer is read from the form's two choices once the window returns mrOk, so both are set
    // to leave renaming as the single choice.
    Form->DeleteRB.Checked = false;
    Form->RenameRB.Checked = true;
    return mrOk;
  });
  auto report = OwnReport("child.xml");
  ASSERT_TRUE(report->InheritFromTemplate(Path("base.xml")));
  // One question covers the whole merge, although both Memo1 and Child1 clash.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(MemoTexts(report.get()).size(), 2u);
}

TEST_F(TemplateInheritanceTest, ScriptMarkersFollowTheDialect) {
  struct TCase {
    const Char* Language;
    const Char* Own;
    const Char* Open;
    const Char* Close;
  } cases[] = {{u"R++Ivuzor", u"{}", u"/*", u"*/"},
               {u"JScript", u"var a;", u"/*", u"*/"},
               {u"RuzuzUvorov", u"Dim a", u"/\\", u"/\\"}};
  // The one-letter script makes the template's part easy to spot in the merged text.
  WriteTemplate("base.xml", u"T");
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Language));
    TfrxReport report(nullptr);
    auto* page = new TfrxReportPage(&report);
    // A name the template does not use, so there are no duplicates and the merge goes through
    // without a mode or a window.
    page->SetName(u"Own");
    report.SetScriptLanguage(c.Language);
    report.ScriptText()->SetText(c.Own);
    // The file itself is never written; the name alone places the report in the template's folder.
    report.SetFileName(Path("child.xml"));
    ASSERT_TRUE(report.InheritFromTemplate(Path("base.xml")));
    EXPECT_EQ(report.ScriptText()->Text(),
              String(c.Own) + u"\r\n" + c.Open +
                  u"\r\n**********Script from parent report**********\r\nT\r\n" + c.Close +
                  u"\r\n");
  }
}

}  // namespace
