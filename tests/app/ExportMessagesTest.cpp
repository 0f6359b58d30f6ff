// What the invoice window says after an export, run from its commands: a workbook that had to
// cut a long text is saved and says so once, as a note; an export that cannot write its file (a
// full disk, a folder in its place) says why in Persian, without the system's or the
// spreadsheet automation's English.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Files.h"
#include "platform/ui/standard/MemoControl.h"
#include "report/engine/PreviewControl.h"
#include "report/model/document/Report.h"
#include "report/export/HtmlExport.h"
#include "report/export/ImageExport.h"
#include "report/export/ImageOptionsDialog.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/RtfExport.h"
#include "report/export/XlsExport.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

using namespace WindowTest;
namespace fs = std::filesystem;

namespace {

class ExportMessagesTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    TessorStartupArgument.clear();
    W.reset(new TfrmTessorMain(nullptr));
    ShowAndActivate(W.get());
    W->Gride1->SetCells(1, 1, u"کالا");
    W->Gride1->SetCells(2, 1, u"2");
    W->Gride1->SetCells(3, 1, u"1500");
    W->CalcAll();
    Out = Home->path() / "out";
    fs::create_directories(Out);
  }
  void TearDown() override {
    W.reset();
    WindowTestBase::TearDown();
  }
  // Runs an export command without its dialogs into Target; returns the boxes it showed.
  std::vector<TMessageDlgParams> Export(TfrxCustomExportFilter* Filter, void (TfrmTessorMain::*Run)(TObject*),
                                        const fs::path& Target, rlim_t Room = RLIM_INFINITY) {
    Filter->SetShowDialog(false);
    Filter->SetFileName(FromUtf8(Target.string()));
    ScopedBoxes boxes;
    {
      std::unique_ptr<TestSupport::ScopedFileSizeLimit> full;
      if (Room != RLIM_INFINITY) full = std::make_unique<TestSupport::ScopedFileSizeLimit>(Room);
      (W.get()->*Run)(nullptr);
    }
    return boxes.Shown;
  }
  std::unique_ptr<TfrmTessorMain> W;
  fs::path Out;
};

}  // namespace

TEST_F(ExportMessagesTest, AWorkbookThatCutALongNoteIsSavedAndSaysSoOnceInPersian) {
  W->memNote->SetText(String(1000, u'ن'));
  const fs::path target = Out / "note.xlsx";
  const auto boxes = Export(W->frxXLSExport1, &TfrmTessorMain::actXLSExecute, target);
  EXPECT_TRUE(fs::is_regular_file(target));
  ASSERT_EQ(boxes.size(), 1u);
  const String text = boxes[0].Text;
  EXPECT_EQ(boxes[0].DlgType, mtInformation) << U8(text);
  EXPECT_TRUE(boxes[0].RightToLeft);
  EXPECT_EQ(text.rfind(u"کارپوشه ذخیره شد. ", 0), 0u) << U8(text);
  EXPECT_NE(text.find(u" متن بلندتر از 900 نویسه بود و به همین اندازه کوتاه شد"), String::npos) << U8(text);
  EXPECT_EQ(text.find(u"خطا"), String::npos) << U8(text);
  EXPECT_EQ(text.find(u"texts"), String::npos) << U8(text);
  // A second export without the long note says nothing.
  W->memNote->SetText(u"کوتاه");
  EXPECT_TRUE(Export(W->frxXLSExport1, &TfrmTessorMain::actXLSExecute, Out / "short.xlsx").empty());
}

namespace {

// An export that fails for want of room or of a file's place.
struct ExportFault {
  const char* Name;
  std::function<TfrxCustomExportFilter*(TfrmTessorMain*)> Filter;
  void (TfrmTessorMain::*Run)(TObject*);
  const char* Target;
  const char* Folder;  // made a folder first; "" for a full disk instead
  const char16_t* Reason;
};

const char16_t* const DiskFull = u"جای خالی دیسک برای آن کافی نیست.";
const char16_t* const AFolder = u"این نام، نام یک پوشه است، نه یک پرونده.";

}  // namespace

TEST_F(ExportMessagesTest, AnExportThatCannotWriteItsFileSaysWhyInPersian) {
  using M = TfrmTessorMain;
  const ExportFault cases[] = {
      {"pdf, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxPDFExport1; }, &M::actPDFExecute, "x.pdf", "", DiskFull},
      {"html, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxHTMLExport1; }, &M::actHTMLExecute, "x.html", "",
       DiskFull},
      {"rtf, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxRTFExport1; }, &M::actDOCExecute, "x.rtf", "", DiskFull},
      {"jpeg, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxJPEGExport1; }, &M::actJPGExecute, "x.jpg", "",
       DiskFull},
      {"gif, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxGIFExport1; }, &M::actGIFExecute, "x.gif", "", DiskFull},
      {"bmp, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxBMPExport1; }, &M::actBMPExecute, "x.bmp", "", DiskFull},
      {"workbook, full disk", [](M* w) -> TfrxCustomExportFilter* { return w->frxXLSExport1; }, &M::actXLSExecute, "x.xlsx", "",
       DiskFull},
      {"jpeg, a folder in its page's place", [](M* w) -> TfrxCustomExportFilter* { return w->frxJPEGExport1; },
       &M::actJPGExecute, "y.jpg", "y.1.jpg", AFolder},
      {"workbook, a folder in its place", [](M* w) -> TfrxCustomExportFilter* { return w->frxXLSExport1; },
       &M::actXLSExecute, "y.xlsx", "y.xlsx", AFolder},
  };
  for (const ExportFault& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool full = *c.Folder == 0;
    if (!full) fs::create_directory(Out / c.Folder);
    const auto boxes = Export(c.Filter(W.get()), c.Run, Out / c.Target, full ? 0 : RLIM_INFINITY);
    ASSERT_EQ(boxes.size(), 1u);
    const String text = boxes[0].Text;
    EXPECT_EQ(text.rfind(u"خطا در صدور:\n", 0), 0u) << U8(text);
    EXPECT_NE(text.find(c.Reason), String::npos) << U8(text);
    for (const char16_t* english : {u"Cannot", u"No space", u"File too large", u"It is", u"OLE", u"workbook"})
      EXPECT_EQ(text.find(english), String::npos) << U8(english) << " in " << U8(text);
    // Nothing of the export is left where its file should be.
    if (full) EXPECT_FALSE(fs::exists(Out / c.Target));
    else EXPECT_TRUE(fs::is_directory(Out / c.Folder));
  }
}

// "Current page" exports the page the viewer shows, in a file that holds that one page.
TEST_F(ExportMessagesTest, TheCurrentPageIsThePageShown) {
  const Integer items = 80;
  W->Gride1->SetRowCount(items + 2);
  for (Integer r = 1; r <= items; ++r) {
    W->Gride1->SetCells(1, r, u"کالا");
    W->Gride1->SetCells(2, r, u"1");
    W->Gride1->SetCells(3, r, u"100");
  }
  W->CalcAll();
  W->acPreviewExecute(nullptr);
  W->ChosenReport()->RunDeferredPreparation();
  Pump();
  ASSERT_GE(W->Preview1->PageCount(), 2);
  W->Preview1->SetPageNo(2);
  W->frxPDFExport1->SetCurPage(true);
  const fs::path target = Out / "page.pdf";
  EXPECT_TRUE(Export(W->frxPDFExport1, &TfrmTessorMain::actPDFExecute, target).empty());
  W->frxPDFExport1->SetCurPage(false);
  const std::string pdf = TestSupport::ReadFile(target);
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 1u);
}

// A quality or resolution typed as words in the picture export's window: the box names the option
// in Persian, says nothing of a file that could not be written, and no file is made.
TEST_F(ExportMessagesTest, AnImageOptionThatIsNoNumberIsNamedAndNothingIsWritten) {
  using M = TfrmTessorMain;
  struct Case {
    const char* Name;
    std::function<TfrxCustomExportFilter*(M*)> Filter;
    void (M::*Run)(TObject*);
    const char16_t* Quality;
    const char16_t* Resolution;
    const char16_t* Option;
    const char16_t* Typed;
  } cases[] = {
      {"jpeg quality", [](M* w) -> TfrxCustomExportFilter* { return w->frxJPEGExport1; }, &M::actJPGExecute, u"خوب",
       u"96", u"کیفیت JPEG", u"خوب"},
      {"jpeg resolution", [](M* w) -> TfrxCustomExportFilter* { return w->frxJPEGExport1; }, &M::actJPGExecute, u"90",
       u"96dpi", u"وضوح (dpi)", u"96dpi"},
      {"bmp resolution", [](M* w) -> TfrxCustomExportFilter* { return w->frxBMPExport1; }, &M::actBMPExecute, nullptr,
       u"", u"وضوح (dpi)", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxCustomExportFilter* filter = c.Filter(W.get());
    filter->SetShowDialog(true);
    Integer fileAsked = 0;
    TCommonDialogHook oldFile = SetCommonDialogHook([&](TCommonDialog*) {
      ++fileAsked;
      return true;
    });
    {
      ScopedModalHook answer([&](TCustomForm* Form) {
        auto* d = dynamic_cast<TfrxIMGExportDialog*>(Form);
        if (!d) return;
        if (c.Quality) d->QualityE->SetText(c.Quality);
        d->ResolutionE->SetText(c.Resolution);
        d->SetModalResult(mrOk);
      });
      ScopedBoxes boxes;
      (W.get()->*c.Run)(nullptr);
      ASSERT_EQ(boxes.Shown.size(), 1u);
      const String text = boxes.Shown[0].Text;
      EXPECT_NE(text.find(c.Option), String::npos) << U8(text);
      EXPECT_NE(text.find(String(u"«") + c.Typed + u"»"), String::npos) << U8(text);
      EXPECT_EQ(text.find(u"خطا در صدور"), String::npos) << U8(text);
      EXPECT_EQ(text.find(u"پرونده"), String::npos) << U8(text);
      EXPECT_EQ(text.find(u"is not"), String::npos) << U8(text);
      EXPECT_TRUE(boxes.Shown[0].RightToLeft);
    }
    SetCommonDialogHook(oldFile);
    EXPECT_EQ(fileAsked, 0);
    // Nothing of the export was written beside the invoice or anywhere in the home folder.
    for (const auto& e : fs::recursive_directory_iterator(Home->path())) {
      const std::string ext = e.path().extension().string();
      EXPECT_TRUE(ext != ".jpg" && ext != ".bmp") << e.path();
    }
  }
}
