// The help viewer: the calls hand the viewer the file and the page asked for (a stand-in viewer
// records them), and the real viewer shows the pages of the program's help file (built beside
// the test program), right to left with their pictures, following links inside the file; a
// missing, damaged or foreign file, or a page the file lacks, shows nothing and says nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>
#include <fstream>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Libraries.h"
#include "tests/platform/ui/UiTestSupport.h"

using UiTest::Pump;
namespace fs = std::filesystem;

namespace {

// The help file the build puts beside the test program, as beside the program.
String HelpFile() { return ExtractFilePath(ParamStr(0)) + u"DEZodu.roz"; }

// The build makes the help file only where its compiler is installed: without it the tests that
// read the file are skipped, or fail in CI.
#define REQUIRE_HELP_FILE()                                                                  \
  do {                                                                                       \
    if (!FileExists(HelpFile())) {                                                           \
      if (::TestSupport::ToolsRequired()) FAIL() << "no help file: chmcmd missing (CI=true)"; \
      GTEST_SKIP() << "no help file beside the test program: chmcmd (fp-utils) is missing";  \
    }                                                                                        \
  } while (false)

struct TRecordedPage {
  String File, Page;
};

// A stand-in viewer for the life of the object.
class TRecordingViewer {
 public:
  TRecordingViewer() {
    FOld = SetHelpViewerHook([this](const String& File, const String& Page) {
      Pages.push_back({File, Page});
      return true;
    });
  }
  ~TRecordingViewer() { SetHelpViewerHook(std::move(FOld)); }
  std::vector<TRecordedPage> Pages;

 private:
  THelpViewerHook FOld;
};

QTextBrowser* ViewerBrowser() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("HelpViewer") && w->isVisible()) return w->findChild<QTextBrowser*>();
  return nullptr;
}

}  // namespace

TEST(HelpViewer, CallsHandTheViewerTheFileAndThePage) {
  TRecordingViewer viewer;
  const HMODULE hh = LoadLibrary(u"HHCtrl.OCX");
  auto htmlHelpW = reinterpret_cast<HWND (*)(HWND, const Char*, UINT, uintptr_t)>(GetProcAddress(hh, "HtmlHelpW"));
  auto htmlHelpA = reinterpret_cast<HWND (*)(HWND, const char*, UINT, uintptr_t)>(GetProcAddress(hh, "HtmlHelpA"));
  ASSERT_NE(htmlHelpW, nullptr);
  ASSERT_NE(htmlHelpA, nullptr);
  htmlHelpW(nullptr, u"/opt/tessor/DEZodu.roz::/Preview.htm", HH_DISPLAY_TOPIC, 0);
  htmlHelpW(nullptr, u"/opt/tessor/DEZodu.roz", HH_DISPLAY_TOPIC, 0);
  htmlHelpA(nullptr, "/opt/tessor/DEZodu.roz::/Printing.htm", HH_DISPLAY_TOC, 0);
  // Calls that show no page reach no viewer.
  HtmlHelp(nullptr, u"/opt/tessor/DEZodu.roz", HH_HELP_CONTEXT, 12);
  HtmlHelp(nullptr, nullptr, HH_DISPLAY_TOPIC, 0);
  HtmlHelp(nullptr, u"/opt/tessor/DEZodu.roz", HH_CLOSE_ALL, 0);
  ASSERT_EQ(viewer.Pages.size(), 3u);
  EXPECT_EQ(viewer.Pages[0].File, u"/opt/tessor/DEZodu.roz");
  EXPECT_EQ(viewer.Pages[0].Page, u"Preview.htm");
  EXPECT_EQ(viewer.Pages[1].Page, u"");
  EXPECT_EQ(viewer.Pages[2].Page, u"Printing.htm");
  EXPECT_TRUE(FreeLibrary(hh));
}

TEST(HelpViewer, ShowsThePagesOfTheHelpFileRightToLeft) {
  REQUIRE_HELP_FILE();
  HtmlHelp(nullptr, (HelpFile() + u"::/Preview.htm").c_str(), HH_DISPLAY_TOPIC, 0);
  Pump(1);
  THelpViewerState s = HelpViewerState();
  EXPECT_TRUE(s.Visible);
  EXPECT_EQ(s.File, HelpFile());
  EXPECT_EQ(s.Page, u"Preview.htm");
  EXPECT_EQ(s.Title, u"پیش‌نمایش");
  QTextBrowser* browser = ViewerBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8("پیش‌نمایش فاکتور را")));
  EXPECT_EQ(browser->document()->firstBlock().textDirection(), Qt::RightToLeft);
  EXPECT_EQ(browser->layoutDirection(), Qt::RightToLeft);

  // Without a page: the file's start page, with its picture, its links leading to the others.
  HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0);
  Pump(1);
  s = HelpViewerState();
  EXPECT_EQ(s.Page, u"index.htm");
  EXPECT_EQ(s.Title, u"راهنمای تسور");
  const QVariant picture = browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("help.png")));
  ASSERT_TRUE(picture.canConvert<QImage>());
  EXPECT_EQ(picture.value<QImage>().width(), 32);
  emit browser->anchorClicked(QUrl(QStringLiteral("Goods.htm")));
  Pump(1);
  EXPECT_EQ(HelpViewerState().Page, u"Goods.htm");
  EXPECT_EQ(HelpViewerState().Title, u"کالا و خدمات");
  // A link out of the file is not followed.
  emit browser->anchorClicked(QUrl(QStringLiteral("https://example.invalid/")));
  Pump(1);
  EXPECT_EQ(HelpViewerState().Page, u"Goods.htm");

  // Every page of the topic names this program uses is in the file.
  for (const Char* page : {u"Invoice_window.htm", u"Goods.htm", u"Preview.htm", u"Printing.htm", u"Export_PDF.htm",
                           u"Export_HTML.htm", u"Export_image.htm", u"Export_RTF.htm", u"Export_spreadsheet.htm"}) {
    SCOPED_TRACE(ToUtf8(page));
    HtmlHelp(nullptr, (HelpFile() + u"::/" + page).c_str(), HH_DISPLAY_TOPIC, 0);
    EXPECT_EQ(HelpViewerState().Page, page);
    EXPECT_FALSE(HelpViewerState().Title.empty());
  }
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
  EXPECT_FALSE(HelpViewerState().Visible);
}

TEST(HelpViewer, MissingDamagedOrForeignFilesShowNothing) {
  REQUIRE_HELP_FILE();
  TestSupport::TempDir dir;
  const fs::path garbage = dir / "garbage.roz", cut = dir / "cut.roz", empty = dir / "empty.roz";
  std::ofstream(garbage, std::ios::binary) << std::string(5000, '\x5A');
  {
    std::ifstream in(ToUtf8(HelpFile()), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 1000u);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  }
  std::ofstream(empty, std::ios::binary).flush();
  testing::internal::CaptureStderr();
  for (const fs::path& p : {dir / "missing.roz", garbage, cut, empty}) {
    SCOPED_TRACE(p.string());
    HtmlHelp(nullptr, (UTF8Decode(p.string()) + u"::/Preview.htm").c_str(), HH_DISPLAY_TOPIC, 0);
    HtmlHelp(nullptr, UTF8Decode(p.string()).c_str(), HH_DISPLAY_TOPIC, 0);
    Pump(1);
    EXPECT_FALSE(HelpViewerState().Visible);
  }
  // A page the file does not hold.
  HtmlHelp(nullptr, (HelpFile() + u"::/NoSuchPage.htm").c_str(), HH_DISPLAY_TOPIC, 0);
  Pump(1);
  EXPECT_FALSE(HelpViewerState().Visible);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(UiTest::StrayBoxes().empty());
}
