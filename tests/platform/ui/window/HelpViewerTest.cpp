// The help viewer: the calls hand the viewer the file and the page asked for (a stand-in viewer
// records them), and the real viewer shows the pages of the program's help file (built beside
// the test program), right to left with their pictures, following links inside the file; a
// missing, damaged or foreign file, or a page the file lacks, shows nothing and says nothing.
// Hostile help files and pages (made by tests/platform/ui/HelpFiles.h) cannot hang or crash the
// program: a file whose reading never ends and pages that ask too much of the layout show why in
// Persian, and the viewer goes on showing good pages after them. Esc closes the viewer.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>
#include <fstream>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Libraries.h"
#include "platform/ui/window/Messages.h"
#include "tests/platform/ui/HelpFiles.h"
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

// Writes Bytes to Path and gives the path as the calls take it.
String WriteHelpFile(const fs::path& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
  return UTF8Decode(Path.string());
}

// A small help file of good pages, for showing after a hostile one.
std::string GoodHelpFile() {
  return HelpFiles::HelpFile({{"/index.htm", HelpFiles::Page("Start", "<p>good start page</p>")},
                              {"/Other.htm", HelpFiles::Page("Other", "<p>another good page</p>")}});
}

THelpViewerState ShowHelp(const String& File, const String& Page) {
  HtmlHelp(nullptr, (File + u"::/" + Page).c_str(), HH_DISPLAY_TOPIC, 0);
  Pump(1);
  return HelpViewerState();
}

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
  EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8("تسور را همان گونه که چاپ می‌شود")));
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

TEST(HelpViewer, AFileWhoseReadingNeverEndsIsGivenUpWithAPersianError) {
  TestSupport::TempDir dir;
  const std::string selfIndexed = HelpFiles::SelfIndexedHelpFile();
  ASSERT_EQ(selfIndexed.size(), 220u);
  const String damaged = WriteHelpFile(dir / "damaged.roz", selfIndexed);
  const String good = WriteHelpFile(dir / "good.roz", GoodHelpFile());
  for (const String& page : {String(u"index.htm"), String()}) {
    SCOPED_TRACE(ToUtf8(page));
    const THelpViewerState s = page.empty() ? (HtmlHelp(nullptr, damaged.c_str(), HH_DISPLAY_TOPIC, 0), Pump(1),
                                               HelpViewerState())
                                            : ShowHelp(damaged, page);
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.File, damaged);
    EXPECT_EQ(s.Page, u"");
    EXPECT_EQ(s.Title, u"راهنما");
    EXPECT_EQ(s.Refusal, u"پرونده راهنما آسیب دیده است و نمی‌توان آن را نشان داد. خواندن آن بیش از اندازه طول کشید و رها شد.");
    EXPECT_EQ(s.Text, s.Refusal);
  }
  QTextBrowser* browser = ViewerBrowser();
  ASSERT_NE(browser, nullptr);
  browser->window()->grab().save(QString::fromStdString(TestSupport::OutputPath("help/damaged.png").string()));
  // The program goes on: another file's pages show.
  const THelpViewerState s = ShowHelp(good, u"Other.htm");
  EXPECT_EQ(s.Page, u"Other.htm");
  EXPECT_EQ(s.Refusal, u"");
  EXPECT_EQ(s.Text, u"another good page");
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}

TEST(HelpViewer, PagesThatAskTooMuchOfTheLayoutAreRefusedWithAPersianError) {
  using namespace HelpFiles;
  const String tooDeep = u"این صفحه راهنما بیش از اندازه تو در تو است و نشان داده نمی‌شود.";
  const String tooLarge = u"این صفحه راهنما بیش از اندازه بزرگ است و نشان داده نمی‌شود.";
  std::string wideTable = "<table>", longList = "<ul>", openCells = "<table>", bigText;
  for (int r = 0; r < 20; ++r) {
    wideTable += "<tr>";
    for (int c = 0; c < 40; ++c) wideTable += "<td>" + std::to_string(c) + "</td>";
    wideTable += "</tr>";
  }
  // Seven tables deep, the innermost one row of 160 cells: each laid out 2^7 times.
  std::string deepWide;
  for (int i = 0; i < 7; ++i) deepWide += "<table><tr><td>";
  deepWide += "<table><tr>";
  for (int c = 0; c < 160; ++c) deepWide += "<td>x</td>";
  deepWide += "</tr></table>";
  for (int i = 0; i < 7; ++i) deepWide += "</td></tr></table>";
  for (int i = 0; i < 500; ++i) longList += "<li>item " + std::to_string(i);  // items left open
  for (int r = 0; r < 40; ++r) {
    openCells += "<tr>";
    for (int c = 0; c < 5; ++c) openCells += "<td>cell";  // cells and rows left open
  }
  while (bigText.size() <= 256 * 1024) bigText += "<p>" + std::string(200, 'x') + "</p>";
  struct TCase {
    const char* Name;
    std::string Html;
    String Refusal;  // "" for a page that shows
  };
  const TCase cases[] = {
      {"/tables2.htm", NestedTablesPage(2), u""},
      {"/tables8.htm", NestedTablesPage(8), u""},
      {"/list.htm", Page("List", longList + "</ul>"), u""},
      {"/cells.htm", Page("Cells", openCells + "</table>"), u""},
      {"/tables20.htm", NestedTablesPage(20), tooDeep},
      {"/tables25.htm", NestedTablesPage(25), tooDeep},
      {"/tables5000.htm", NestedTablesPage(5000), tooDeep},
      {"/divs5000.htm", NestedElementsPage("div", 5000), tooDeep},
      {"/fonts5000.htm", NestedElementsPage("font", 5000), tooDeep},
      // Rows with no table around them: Qt makes one table for each.
      {"/rows.htm", Page("Rows", [] {
         std::string b;
         for (int i = 0; i < 30; ++i) b += "<td>x</tr>";
         return b;
       }()), tooDeep},
      {"/wide.htm", Page("Wide", wideTable + "</table>"), u""},
      // Cells spanning many columns make every row of their table that wide.
      {"/spans.htm", SpannedRowsPage(10, 40), u""},
      {"/spans100.htm", SpannedRowsPage(100, 20000), tooLarge},
      {"/spans2000.htm", SpannedRowsPage(2000, 20000), tooLarge},
      {"/onewide.htm", Page("One wide", "<table><tr><td colspan=20000>x</td></tr><tr><td>y</td></tr></table>"), tooLarge},
      {"/rowspan.htm", Page("Tall", "<table><tr><td rowspan=\"99999\">x</td><td>y</td></tr></table>"), tooLarge},
      {"/deepwide.htm", Page("Deep and wide", deepWide), tooLarge},
      {"/big.htm", Page("Big", bigText), tooLarge},
      {"/elements.htm", Page("Elements", [] {
         std::string b;
         for (int i = 0; i < 6000; ++i) b += "<b>x</b>";
         return b;
       }()), tooLarge},
  };
  std::vector<std::pair<std::string, std::string>> objects{{"/index.htm", Page("Start", "<p>start</p>")}};
  for (const TCase& c : cases) objects.emplace_back(c.Name, c.Html);
  TestSupport::TempDir dir;
  const String file = WriteHelpFile(dir / "hostile.roz", HelpFile(objects));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const THelpViewerState s = ShowHelp(file, UTF8Decode(c.Name + 1));
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.Page, UTF8Decode(c.Name + 1));
    EXPECT_EQ(s.Refusal, c.Refusal);
    if (c.Refusal.empty()) {
      EXPECT_NE(s.Title, u"راهنما");
    } else {
      EXPECT_EQ(s.Text, c.Refusal);
      EXPECT_EQ(s.Title, u"راهنما");
    }
  }
  // A link to a refused page shows the refusal; the next good page shows again.
  ShowHelp(file, u"index.htm");
  QTextBrowser* browser = ViewerBrowser();
  ASSERT_NE(browser, nullptr);
  emit browser->anchorClicked(QUrl(QStringLiteral("tables25.htm")));
  Pump(1);
  EXPECT_EQ(HelpViewerState().Refusal, tooDeep);
  emit browser->anchorClicked(QUrl(QStringLiteral("index.htm")));
  Pump(1);
  EXPECT_EQ(HelpViewerState().Refusal, u"");
  EXPECT_EQ(HelpViewerState().Text, u"start");
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}

// Esc closes the viewer and the window F1 was pressed in takes the keys again, as when the
// viewer is closed with its close box (without a window manager nobody else hands them back).
TEST(HelpViewer, EscClosesTheViewerAndTheCallerTakesTheKeysAgain) {
  TestSupport::TempDir dir;
  const String good = WriteHelpFile(dir / "good.roz", GoodHelpFile());
  QWidget caller;
  caller.setWindowTitle(QStringLiteral("caller"));
  caller.resize(200, 100);
  caller.show();
  caller.activateWindow();
  Pump(2);
  ASSERT_EQ(QApplication::activeWindow(), &caller);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ShowHelp(good, u"index.htm").Visible);
    QTextBrowser* browser = ViewerBrowser();
    ASSERT_NE(browser, nullptr);
    browser->window()->activateWindow();
    browser->setFocus();
    Pump(2);
    ASSERT_EQ(QApplication::activeWindow(), browser->window());
    if (round == 0) UiTest::PressKey(VK_ESCAPE);
    else browser->window()->close();
    Pump(2);
    EXPECT_FALSE(HelpViewerState().Visible);
    EXPECT_EQ(QApplication::activeWindow(), &caller);
  }
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}

// Each entry of the start page's index stands level with its bullet. Qt places a bullet by the
// metrics of the entry's own font and the entry's words by its first line: a character the
// font lacks (Tahoma has no zero-width non-joiner) brings in another font, a taller line and
// words below their bullet. The program's widgets bring Tahoma to Qt; here the test does.
TEST(HelpViewer, TheIndexEntriesStandLevelWithTheirBullets) {
  REQUIRE_HELP_FILE();
  TFontDesc desc;
  desc.FaceName = u"Tahoma";
  desc.Height = -13;
  const TTextFont* tahoma = SelectTextFont(desc);
  ASSERT_NE(tahoma, nullptr);
  if (tahoma->FamilyName() != u"Tahoma") GTEST_SKIP() << "Tahoma (fonts-wine) is not installed";
  ASSERT_GE(QFontDatabase::addApplicationFont(QString::fromStdU16String(tahoma->FileName())), 0);
  HtmlHelp(nullptr, HelpFile().c_str(), HH_DISPLAY_TOPIC, 0);
  Pump(1);
  QTextBrowser* browser = ViewerBrowser();
  ASSERT_NE(browser, nullptr);
  browser->window()->grab().save(QString::fromStdString(TestSupport::OutputPath("help/index.png").string()));
  int entries = 0;
  for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
    if (!b.textList() || !b.layout() || b.layout()->lineCount() == 0) continue;
    ++entries;
    SCOPED_TRACE(b.text().toStdString());
    EXPECT_EQ(QFontInfo(b.charFormat().font()).family(), QStringLiteral("Tahoma"));
    const QFontMetricsF bullet(b.charFormat().font(), browser->viewport());
    EXPECT_NEAR(b.layout()->lineAt(0).ascent(), bullet.ascent(), 0.5);
    EXPECT_NEAR(b.layout()->lineAt(0).height(), bullet.height(), 0.5);
  }
  EXPECT_EQ(entries, 9);
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}

// A picture is measured before it is decoded and decoded once: ten addresses of one picture share
// one decoded image; forty addresses of a 4096 by 4096 picture get it once (Qt keeps and paints a
// copy per address), the rest nothing; a picture past 4096 pixels a side shows nothing and is not
// decoded at every layout. The page around them shows.
TEST(HelpViewer, PicturesAreMeasuredFirstAndDecodedOnce) {
  using namespace HelpFiles;
  TestSupport::TempDir dir;
  const String file = WriteHelpFile(
      dir / "pictures.roz",
      HelpFile({{"/index.htm", Page("Start", "<p>start</p>")},
                {"/small.png", OneBitPng(1000, 1000)},
                {"/big.png", OneBitPng(4096, 4096)},
                {"/huge.png", OneBitPng(8192, 8192)},
                {"/small.htm", PictureCopiesPage("small.png", 10)},
                {"/copies.htm", PictureCopiesPage("big.png", 40)},
                {"/huge.htm", Page("Huge", "<p>words</p><img src=\"huge.png\"><img src=\"huge.png?again\">")},
                {"/busy.svg", Svg(100, 100, 20000)},
                {"/wide.svg", Svg(3000, 3000, 10)},
                {"/plain.svg", Svg(100, 100, 10)},
                {"/drawings.htm",
                 Page("Drawings", "<img src=\"busy.svg\"><img src=\"wide.svg\"><img src=\"plain.svg\">")}}));
  const auto picture = [](QTextBrowser* B, const QString& Address) {
    const QVariant v = B->document()->resource(QTextDocument::ImageResource, QUrl(Address));
    return v.canConvert<QImage>() ? v.value<QImage>() : QImage();
  };
  THelpViewerState s = ShowHelp(file, u"small.htm");
  EXPECT_EQ(s.Refusal, u"");
  QTextBrowser* browser = ViewerBrowser();
  ASSERT_NE(browser, nullptr);
  const qint64 key = picture(browser, QStringLiteral("small.png?0")).cacheKey();
  for (int i = 0; i < 10; ++i) {
    const QImage image = picture(browser, QStringLiteral("small.png?%1").arg(i));
    EXPECT_EQ(image.width(), 1000) << i;
    EXPECT_EQ(image.cacheKey(), key) << "decoded again for address " << i;
  }
  s = ShowHelp(file, u"copies.htm");
  EXPECT_EQ(s.Refusal, u"");
  int shown = 0;
  for (int i = 0; i < 40; ++i) shown += picture(browser, QStringLiteral("big.png?%1").arg(i)).width() == 4096;
  EXPECT_EQ(shown, 1);
  s = ShowHelp(file, u"huge.htm");
  EXPECT_EQ(s.Refusal, u"");
  EXPECT_EQ(s.Text.find(u"words"), 0u);
  // A refused picture says where it stands which it is and why, in Persian.
  for (const char* address : {"huge.png", "huge.png?again"}) {
    const QImage said = picture(browser, QString::fromLatin1(address));
    EXPECT_FALSE(said.isNull()) << address;
    EXPECT_LE(said.width(), 600) << address;
    EXPECT_LE(said.height(), 60) << address;
  }
  EXPECT_NE(s.PictureRefusals.find(u"تصویر «huge.png» نشان داده نمی‌شود: "), String::npos)
      << ToUtf8(s.PictureRefusals);
  EXPECT_NE(s.PictureRefusals.find(u"8192 × 8192 پیکسل"), String::npos) << ToUtf8(s.PictureRefusals);
  // SVG drawings are bounded too: by their elements and by the pixels they are drawn at.
  s = ShowHelp(file, u"drawings.htm");
  EXPECT_EQ(s.Refusal, u"");
  EXPECT_NE(s.PictureRefusals.find(u"«busy.svg»"), String::npos) << ToUtf8(s.PictureRefusals);
  EXPECT_NE(s.PictureRefusals.find(u"پرکار"), String::npos) << ToUtf8(s.PictureRefusals);
  EXPECT_NE(s.PictureRefusals.find(u"«wide.svg»"), String::npos) << ToUtf8(s.PictureRefusals);
  EXPECT_NE(s.PictureRefusals.find(u"3000 × 3000 پیکسل"), String::npos) << ToUtf8(s.PictureRefusals);
  EXPECT_EQ(s.PictureRefusals.find(u"plain.svg"), String::npos) << ToUtf8(s.PictureRefusals);
  EXPECT_EQ(picture(browser, QStringLiteral("plain.svg")).width(), 100);
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}

// While a damaged file is read (the child never answers until its time runs out) the windows go
// on: timers tick and a window takes the keys typed meanwhile.
TEST(HelpViewer, TheWindowsWorkWhileAFileIsRead) {
  TestSupport::TempDir dir;
  const String damaged = WriteHelpFile(dir / "damaged.roz", HelpFiles::SelfIndexedHelpFile());
  QLineEdit edit;
  edit.show();
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 3) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QApplication::sendEvent(&edit, &press);
    }
  });
  timer.start(20);
  HtmlHelp(nullptr, damaged.c_str(), HH_DISPLAY_TOPIC, 0);
  timer.stop();
  EXPECT_GT(ticks, 10);
  EXPECT_EQ(edit.text(), QStringLiteral("a"));
  EXPECT_NE(HelpViewerState().Refusal.find(u"رها شد"), String::npos);
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}
