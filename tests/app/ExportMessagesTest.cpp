// What the invoice window says after an export, run from its commands: a workbook that had to
// cut a long text is saved and says so once, as a note.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Files.h"
#include "platform/ui/standard/MemoControl.h"
#include "report/export/HtmlExport.h"
#include "report/export/ImageExport.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/RtfExport.h"
#include "report/export/XlsExport.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FileFaults.h"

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
