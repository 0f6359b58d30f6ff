// The progress window: what it shows, its Cancel button, the form it disables while it shows,
// and an export cancelled from it halfway.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "report/engine/ProgressWindow.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"

using namespace StoreFixtures;

namespace {

void Pump() {
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

TfrxProgress* ShownProgressWindow() {
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* p = dynamic_cast<TfrxProgress*>(Screen->CustomForms(i)); p && p->Visible())
      return p;
  return nullptr;
}

class TCancellingFilter : public TfrxCustomExportFilter {
  TESSOR_CLASS(TCancellingFilter, TfrxCustomExportFilter)
 public:
  explicit TCancellingFilter(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
    SetShowDialog(false);
  }
  void StartPage(TfrxReportPage*, Integer Index) override {
    Pages.push_back(Index);
    // The user presses Cancel in the progress window while the second page goes out.
    if (Index == 1) {
      TfrxProgress* window = ShownProgressWindow();
      ASSERT_NE(window, nullptr);
      SawMessage = Utf8(window->Message());
      window->CancelB()->Click();
    }
  }
  void ExportObject(TfrxComponent*) override {}
  void Finish() override { Finished = true; }
  std::vector<Integer> Pages;
  std::string SawMessage;
  bool Finished = false;
};

TESSOR_IMPLEMENT_CLASS(TCancellingFilter, TfrxCustomExportFilter)

}  // namespace

TEST(ProgressWindow, ShowsMessageBarAndCancel) {
  EnsureUnits();
  TfrxProgress window(nullptr);
  EXPECT_EQ(Utf8(window.CancelB()->Caption()), "لغو");
  EXPECT_EQ(window.ClientWidth(), 271);
  EXPECT_EQ(window.ClientHeight(), 101);

  // Maximum 0, as the report asks for: ticks never move the bar.
  window.Execute(0, u"صدور صفحه 1", true, false);
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(Utf8(window.LMessage()->Caption()), "صدور صفحه 1");
  window.Tick();
  EXPECT_EQ(window.Position(), 0);
  EXPECT_FALSE(window.Bar()->Visible());
  EXPECT_TRUE(window.CancelB()->Visible());
  EXPECT_EQ(window.LMessage()->Top(), 35);
  window.SetShowProgress(true);
  EXPECT_EQ(window.LMessage()->Top(), 15);  // 20 pixels higher with the bar

  window.Execute(3, u"x", false, true);
  EXPECT_FALSE(window.CancelB()->Visible());
  for (int i = 0; i < 5; ++i) window.Tick();
  EXPECT_EQ(window.Position(), 3);  // stops at the maximum
  EXPECT_EQ(window.Bar()->Position(), 3);
  window.Reset();
  EXPECT_EQ(window.Position(), 0);

  // How it looks, for a person to check.
  window.Execute(10, u"در حال صدور صفحه ۳", true, true);
  window.SetPosition(4);
  Pump();
  TBitmap image(window.ClientWidth(), window.ClientHeight());
  window.PaintTo(image.Canvas(), 0, 0);
  const std::string path = TestSupport::OutputPath("report-engine/progress-window.bmp").string();
  image.SaveToFile(UTF8Decode(path));
}

TEST(ProgressWindow, CancelHidesItAndGivesTheOwnerFormBack) {
  EnsureUnits();
  auto* owner = new TForm(Application);
  owner->Show();
  Pump();
  SetActiveWindow(owner->Handle());
  Pump();
  if (Screen->ActiveForm() != owner) GTEST_SKIP() << "no active form on this platform";
  {
    TfrxProgress window(nullptr);
    EXPECT_EQ(window.ActiveFormAtCreation(), owner);
    EXPECT_FALSE(owner->Enabled());
    window.Execute(0, u"...", true, false);
    EXPECT_FALSE(window.Terminated());
    window.CancelB()->Click();
    EXPECT_TRUE(window.Terminated());
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(owner->Enabled());
    window.Execute(0, u"again", true, false);  // a new operation starts afresh
    EXPECT_FALSE(window.Terminated());
    EXPECT_FALSE(owner->Enabled());
  }
  EXPECT_TRUE(owner->Enabled());  // freeing it gives the form back too
  delete owner;
}

TEST(ProgressWindow, CancelDuringAnExportStopsItAsNotExported) {
  TStoreReport r;
  PrepareRows(r, 5, 1);
  TCancellingFilter f(nullptr);
  EXPECT_FALSE(r.Report->Export(&f));
  // The window's Cancel reaches the report at the next progress call: page 3 never starts.
  EXPECT_EQ(f.Pages, (std::vector<Integer>{0, 1}));
  EXPECT_TRUE(f.Finished);
  EXPECT_NE(f.SawMessage.find("2"), std::string::npos);
  EXPECT_EQ(ShownProgressWindow(), nullptr);
}
