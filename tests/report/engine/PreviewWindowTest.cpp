// The stand-alone preview window: opened by a report without a viewer, its zoom box, the
// buttons the preview options ask for, the export menu from the registry, the status bar, and
// closing; with a picture of it, right to left, to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/PreviewWindow.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"

using StoreFixtures::TStoreReport;
using StoreFixtures::Utf8;

namespace {

class TNamedFilter : public TfrxCustomExportFilter {
 public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  String GetDescription() override { return u"پرونده متنی"; }
};

class PreviewWindowTest : public ::testing::Test {
 protected:
  // Opens the report's own window, without waiting, the way the report does.
  TfrxPreviewForm* Open() {
    StoreFixtures::PrepareRows(R, 4, 2);
    R.Report->PreviewOptions()->SetModal(false);
    R.Report->ShowPreparedReport();
    auto* box = dynamic_cast<TfrxPreviewFormBox*>(R.Report->PreviewForm());
    return box ? box->Form() : nullptr;
  }
  void TearDown() override {
    if (auto* box = dynamic_cast<TfrxPreviewFormBox*>(R.Report->PreviewForm())) box->Close();
    Application->ProcessMessages();
  }
  TStoreReport R;
};

}  // namespace

TEST_F(PreviewWindowTest, AReportWithoutViewerShowsItsPagesInTheWindowUntilItCloses) {
  TfrxPreviewForm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(R.Report->Preview(), f->Preview());
  EXPECT_EQ(f->Preview()->PageCount(), 4);
  EXPECT_EQ(Utf8(f->StatusBar->Panels()->Items(0)->Text()), Utf8(u"1 از  4 صفحه"));
  f->Preview()->SetPageNo(3);
  EXPECT_EQ(Utf8(f->PageE->Text()), "3");
  EXPECT_EQ(Utf8(f->StatusBar->Panels()->Items(0)->Text()), Utf8(u"3 از  4 صفحه"));
  bool closed = false;
  TObject* sender = nullptr;
  R.Report->OnClosePreview = [&](TObject* Sender) {
    closed = true;
    sender = Sender;
  };
  f->Close();
  Application->ProcessMessages();
  EXPECT_TRUE(closed);
  // The window itself tells of its closing.
  EXPECT_EQ(sender, static_cast<TObject*>(f));
  EXPECT_EQ(R.Report->PreviewForm(), nullptr);
  EXPECT_EQ(R.Report->Preview(), nullptr);
}

TEST_F(PreviewWindowTest, TheZoomBoxTakesPercentagesAndShowsTheZoomTaken) {
  TfrxPreviewForm* f = Open();
  ASSERT_NE(f, nullptr);
  struct Case {
    String Typed;
    double Zoom;
    const char* Shown;
  } cases[] = {{u"120 %", 1.2, "120%"}, {u"12.5", 0.25, "25%"}, {u"75%", 0.75, "75%"}, {u"abc", 0.75, "75%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Typed));
    f->ZoomCB->SetItemIndex(-1);
    f->ZoomCB->SetText(c.Typed);
    f->ZoomCBClick(nullptr);
    Application->ProcessMessages();
    EXPECT_NEAR(double(f->Preview()->Zoom()), c.Zoom, 1e-9);
    EXPECT_EQ(Utf8(f->ZoomCB->Text()), c.Shown);
  }
  f->ZoomCB->SetItemIndex(6);
  f->ZoomCBClick(nullptr);
  EXPECT_EQ(f->Preview()->ZoomMode(), zmPageWidth);
  f->ZoomPlusBClick(nullptr);
  EXPECT_EQ(f->Preview()->ZoomMode(), zmDefault);
}

TEST_F(PreviewWindowTest, ButtonsFollowThePreviewOptionsAndTheExportRegistry) {
  TNamedFilter filter(nullptr);
  TfrxPreviewButtons buttons = R.Report->PreviewOptions()->Buttons();
  buttons.Exclude(pbZoom);
  R.Report->PreviewOptions()->SetButtons(buttons);
  TfrxPreviewForm* f = Open();
  ASSERT_NE(f, nullptr);
  for (TControl* c : std::initializer_list<TControl*>{f->ZoomPlusB, f->ZoomMinusB, f->Sep3, f->FullScreenBtn, f->Sep1})
    EXPECT_FALSE(c->Visible()) << Utf8(c->Name());
  EXPECT_TRUE(f->PrintB->Visible());
  EXPECT_TRUE(f->ExportB->Visible());
  bool found = false;
  for (Integer i = 0; i < f->ExportPopup->Items()->Count(); ++i)
    if (f->ExportPopup->Items()->Items(i)->Caption() == u"پرونده متنی...") found = true;
  EXPECT_TRUE(found);
  // With pages and no run, the file commands are on.
  EXPECT_TRUE(f->PrintB->Enabled());
  EXPECT_TRUE(f->FindB->Enabled());
}

TEST_F(PreviewWindowTest, StatusMessagesAndHints) {
  TfrxPreviewForm* f = Open();
  ASSERT_NE(f, nullptr);
  f->SetMessageText(u"در حال چاپ", false);
  EXPECT_EQ(Utf8(f->StatusBar->Panels()->Items(1)->Text()), Utf8(u"در حال چاپ"));
  f->SetMessageText(u"راهنما", true);
  EXPECT_EQ(Utf8(f->StatusBar->Panels()->Items(2)->Text()), Utf8(u"راهنما"));
  f->SetMessageText(u"", true);
  EXPECT_EQ(Utf8(f->StatusBar->Panels()->Items(2)->Text()), "");
  // A bad page number leaves the page as it was.
  f->Preview()->SetPageNo(2);
  f->PageE->SetText(u"x");
  f->PageEClick(nullptr);
  EXPECT_EQ(f->Preview()->PageNo(), 2);
  f->PageE->SetText(u"4");
  f->PageEClick(nullptr);
  EXPECT_EQ(f->Preview()->PageNo(), 4);
}

TEST_F(PreviewWindowTest, TheWindowRightToLeftLooksRight) {
  Application->SetBiDiMode(bdRightToLeft);
  R.Report->PreviewOptions()->SetOutlineVisible(true);
  R.Title->SetText(u"پیش نمایش فاکتور");
  TfrxPreviewForm* f = Open();
  Application->SetBiDiMode(bdLeftToRight);
  ASSERT_NE(f, nullptr);
  f->SetBounds(0, 0, 900, 640);
  f->Preview()->SetZoomMode(zmPageWidth);
  Application->ProcessMessages();
  auto bmp = StoreFixtures::FormPicture(f, "preview-window-rtl.png");
  // Right to left the print button, first on the bar, is at its right end.
  EXPECT_GT(f->PrintB->Left(), f->LastB->Left());
  EXPECT_TRUE(f->OutlineB->Down());
  EXPECT_GT(f->Preview()->Outline()->Left(), f->Preview()->Workspace()->Left());
}

namespace {

// A main form for the application while a test runs (freed with the test).
struct TMainFormScope {
  TMainFormScope() {
    if (Application->MainForm()) return;
    TComponent* ref = nullptr;
    Application->CreateForm(TForm::StaticClass(), ref);
    Form.reset(static_cast<TForm*>(ref));
    Form->SetCaption(u"فاکتور");
    Form->Show();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
};

}  // namespace

// Coming back to a minimised application restores its main window and puts the preview on top;
// minimising a modal preview minimises the whole application, a modeless one only itself.
TEST_F(PreviewWindowTest, ItFollowsTheApplicationsActivationAndMinimising) {
  TMainFormScope main;
  ASSERT_NE(main.Form, nullptr);
  const HWND mainWnd = main.Form->Handle();
  TfrxPreviewForm* f = Open();
  ASSERT_NE(f, nullptr);
  ShowWindow(mainWnd, SW_MINIMIZE);
  Application->ProcessMessages();
  ASSERT_TRUE(IsIconic(mainWnd));
  Application->Handle();  // as Initialize makes it
  std::vector<bool> appEvents;
  Application->OnActivate = [&](TObject*) { appEvents.push_back(true); };
  Application->OnDeactivate = [&](TObject*) { appEvents.push_back(false); };
  ApplicationActivationChanged(false);
  ApplicationActivationChanged(true);
  Application->ProcessMessages();
  EXPECT_FALSE(IsIconic(mainWnd));
  EXPECT_EQ(GetActiveWindow(), f->Handle());
  ASSERT_FALSE(appEvents.empty());
  EXPECT_TRUE(appEvents.back()) << "the application hears it too";
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;

  // Modeless: the system command minimises the preview alone.
  SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(IsIconic(f->Handle()));
  EXPECT_FALSE(IsIconic(mainWnd));
  if (auto* box = dynamic_cast<TfrxPreviewFormBox*>(R.Report->PreviewForm())) box->Close();
  Application->ProcessMessages();

  // Modal: the whole application goes.
  bool mainMinimised = false, previewMinimised = false;
  TModalHook saved = SetModalHook([&](TCustomForm* Form) {
    if (!dynamic_cast<TfrxPreviewForm*>(Form)) return;
    SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Application->ProcessMessages();
    mainMinimised = IsIconic(mainWnd);
    previewMinimised = IsIconic(Form->Handle());
    Form->SetModalResult(mrCancel);
  });
  R.Report->PreviewOptions()->SetModal(true);
  R.Report->ShowPreparedReport();
  SetModalHook(saved);
  EXPECT_TRUE(mainMinimised);
  EXPECT_TRUE(previewMinimised);
}
