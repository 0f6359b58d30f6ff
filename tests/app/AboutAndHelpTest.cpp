// The about box: the program's picture and version from its version texts, and the links to
// its home page and contact address, opened through the desktop (a recorder stands in for it)
// and hidden when the build set none. And F1 in the invoice window: the help file beside the
// program at the invoice window's page (a recorder stands in for the viewer).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "platform/os/FileVersion.h"
#include "platform/os/ShellOpen.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

class AboutBoxTest : public WindowTestBase {};

// What the about box hands to the desktop's opener, recorded.
struct TOpened {
  std::vector<String> Targets;
  TShellOpenHook Old;
  TOpened() {
    Old = SetShellOpenHook([this](const String& T) {
      Targets.push_back(T);
      return true;
    });
  }
  ~TOpened() { SetShellOpenHook(Old); }
};

}  // namespace

TEST_F(AboutBoxTest, ShowsThePictureAndTheVersionOfTheProgram) {
  std::unique_ptr<TfrmAbout> a(new TfrmAbout(nullptr));
  ShowAndActivate(a.get());
  const String version = VersionInfoText(Application->ExeName(), u"FileVersion");
  ASSERT_FALSE(version.empty());
  ASSERT_NE(a->lblVersion, nullptr);
  EXPECT_EQ(a->lblVersion->Caption(), u"نسخه " + version);
  auto* logo = dynamic_cast<TImage*>(a->FindComponent(u"imgLogo"));
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->Picture()->Graphic(), nullptr);
  EXPECT_EQ(logo->Picture()->Graphic()->ClassName(), u"TdxPNGImage");
  EXPECT_EQ(logo->Picture()->Width(), 32);
  // The build of the tests sets no addresses: no link shows.
  ASSERT_NE(a->lblHomePage, nullptr);
  ASSERT_NE(a->lblContact, nullptr);
  EXPECT_EQ(VersionInfoText(Application->ExeName(), u"HomePage"), u"");
  EXPECT_FALSE(a->lblHomePage->Visible());
  EXPECT_FALSE(a->lblContact->Visible());
}

// The logo is painted where the image sits, well inside the panel from its left edge.
TEST_F(AboutBoxTest, TheLogoIsPainted) {
  std::unique_ptr<TfrmAbout> a(new TfrmAbout(nullptr));
  ShowAndActivate(a.get());
  auto* logo = dynamic_cast<TImage*>(a->FindComponent(u"imgLogo"));
  ASSERT_NE(logo, nullptr);
  auto* panel = dynamic_cast<TWinControl*>(logo->Parent());
  ASSERT_NE(panel, nullptr);
  ASSERT_GE(logo->Left(), 40);
  auto paint = [&] {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(panel->Width(), panel->Height());
    panel->PaintTo(bmp->Canvas(), 0, 0);
    return bmp;
  };
  const auto with = paint();
  logo->SetVisible(false);
  const auto without = paint();
  Integer differ = 0;
  const TRect r = logo->BoundsRect();
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x)
      if (with->Canvas()->Pixels(x, y) != without->Canvas()->Pixels(x, y)) ++differ;
  EXPECT_GT(differ, 100) << "pixels of the logo";
}

TEST_F(AboutBoxTest, TheLinksOpenTheirAddressesThroughTheDesktop) {
  std::unique_ptr<TfrmAbout> a(new TfrmAbout(nullptr));
  struct TCase {
    const char16_t *HomePage, *Contact;
    std::vector<String> Opened;  // home page, then contact
  };
  const TCase cases[] = {
      {u"https://tessor.example/", u"info@tessor.example", {u"https://tessor.example/", u"mailto:info@tessor.example"}},
      {u"tessor.example", u"mailto:sales@tessor.example", {u"https://tessor.example", u"mailto:sales@tessor.example"}},
      // An address of another kind is never handed to the desktop.
      {u"file:///etc/passwd", u"javascript:alert(1)", {}},
  };
  for (const TCase& c : cases) {
    a->SetLinks(c.HomePage, c.Contact);
    EXPECT_TRUE(a->lblHomePage->Visible());
    EXPECT_TRUE(a->lblContact->Visible());
    EXPECT_EQ(a->lblHomePage->Caption(), c.HomePage);
    TOpened opened;
    ShowAndActivate(a.get());
    TestInput::ClickAt(a->lblHomePage, TPoint(a->lblHomePage->Width() / 2, a->lblHomePage->Height() / 2));
    TestInput::ClickAt(a->lblContact, TPoint(a->lblContact->Width() / 2, a->lblContact->Height() / 2));
    EXPECT_EQ(opened.Targets, c.Opened);
    a->Hide();
  }
  a->SetLinks(u"", u" ");
  EXPECT_FALSE(a->lblHomePage->Visible());
  EXPECT_FALSE(a->lblContact->Visible());
}

TEST_F(AboutBoxTest, F1InTheInvoiceWindowOpensTheHelpAtItsPage) {
  std::vector<std::pair<String, String>> shown;
  const THelpViewerHook old = SetHelpViewerHook([&](const String& File, const String& Page) {
    shown.emplace_back(File, Page);
    return true;
  });
  TessorStartupArgument.clear();
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  ShowAndActivate(w.get());
  PressKey(VK_F1);
  SetHelpViewerHook(old);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, ExtractFilePath(Application->ExeName()) + u"DEZodu.roz");
  EXPECT_EQ(shown[0].second, u"Invoice_window.htm");
}
