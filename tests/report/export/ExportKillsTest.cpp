// Exports that write many files (HTML with its pictures, JPEG pages) against real processes: one
// killed part way, or two exporting to the same name at once. A kill may leave old and new files
// side by side, but never a torn file, never an old file behind a new first file (the one a
// reader opens first is replaced last), and what it left beside the files goes at the next
// export. The order of replacing, the messages of a failed step and the clearing are checked in
// this process too. tests/report/export/measure/export-kills.sh kills many times and counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/export/ExportFileName.h"
#include "report/export/HtmlExport.h"
#include "report/export/ImageExport.h"
#include "platform/ui/controls/Forms.h"
#include "report/model/document/PictureView.h"
#include "tests/report/export/PdfFixtures.h"
#include "tests/support/ChildProcess.h"

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

enum class TExportKind { Html, Jpeg };

// The invoice of the PDF tests with a logo; version 0 and 1 differ in a heading and in the
// logo's colour, so that every file of an export tells which export wrote it.
struct TVersionedInvoice : TInvoiceReport {
  TVersionedInvoice(Integer Version, Integer Pages) {
    EnsureUnits();
    InitHtmlExportUnit();
    InitImageExportUnit();
    Latin->SetText(u"Invoice version " + IntToStr(Version));
    auto* logo = new TfrxPictureView(Header);
    logo->SetName(u"Logo");
    logo->SetBounds(320, 44, 40, 30);
    TBitmap bmp(40, 30);
    bmp.Canvas()->Brush()->SetColor(TColor(Version ? 0x0000CC : 0x3366CC));
    bmp.Canvas()->FillRect(TRect(0, 0, 40, 30));
    logo->Picture()->SetGraphic(&bmp);
    Prepare(Pages, 3);
  }
};

std::unique_ptr<TfrxCustomExportFilter> NewFilter(TExportKind Kind) {
  if (Kind == TExportKind::Html) return std::make_unique<TfrxHTMLExport>(nullptr);
  return std::make_unique<TfrxJPEGExport>(nullptr);
}

bool Export(TExportKind Kind, TVersionedInvoice& Report, const fs::path& Target, String* Errors = nullptr) {
  auto filter = NewFilter(Kind);
  filter->SetShowDialog(false);
  filter->SetShowProgress(false);
  filter->SetFileName(UTF8Decode(Target.string()));
  Report.Report->Errors()->Clear();
  const bool ok = Report.Pages()->Export(filter.get());
  if (Errors) *Errors = Report.Report->Errors()->Text();
  return ok;
}

fs::path TargetIn(TExportKind Kind, const fs::path& Dir) {
  fs::create_directories(Dir);
  return Dir / (Kind == TExportKind::Html ? "R.html" : "R.jpg");
}
std::string EntryOf(TExportKind Kind) { return Kind == TExportKind::Html ? "R.html" : "R.1.jpg"; }
const char* KindName(TExportKind Kind) { return Kind == TExportKind::Html ? "html" : "jpeg"; }

bool IsTemporary(const fs::path& Relative) {
  for (const auto& part : Relative)
    if (part.string().rfind(".", 0) == 0 && part != "." && part != "..") return true;
  return false;
}

// The files of an export below Dir by relative name, and the count of temporaries beside them.
std::map<std::string, std::string> ExportFiles(const fs::path& Dir, int* Temporaries = nullptr) {
  std::map<std::string, std::string> out;
  if (Temporaries) *Temporaries = 0;
  if (!fs::exists(Dir)) return out;
  for (auto& e : fs::recursive_directory_iterator(Dir)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), Dir);
    if (IsTemporary(rel)) {
      if (Temporaries) ++*Temporaries;
      continue;
    }
    out[rel.string()] = TestSupport::ReadFile(e.path());
  }
  return out;
}

// What a kill left: files that are neither the old export's nor the new one's, a new first file
// with old files behind it (which the order of replacing rules out), an old first file with new
// files behind it (which files of fixed names cannot rule out), and temporaries.
struct TKillOutcome {
  int Torn = 0, NewEntryOverOld = 0, OldEntryOverNew = 0, Temporaries = 0;
};

TKillOutcome Inspect(TExportKind Kind, const fs::path& Dir, const std::map<std::string, std::string>& Old,
                     const std::map<std::string, std::string>& New) {
  TKillOutcome o;
  const auto files = ExportFiles(Dir, &o.Temporaries);
  // 0 old, 1 new, -1 either (the same bytes in both)
  std::map<std::string, int> version;
  for (const auto& [name, bytes] : files) {
    const auto o1 = Old.find(name), n1 = New.find(name);
    const bool isOld = o1 != Old.end() && o1->second == bytes, isNew = n1 != New.end() && n1->second == bytes;
    if (!isOld && !isNew)
      ++o.Torn;
    else
      version[name] = isOld && isNew ? -1 : isNew ? 1 : 0;
  }
  const auto entry = version.find(EntryOf(Kind));
  if (entry == version.end() || entry->second < 0) return o;
  bool older = false, newer = false;
  for (const auto& [name, v] : version) {
    if (name == entry->first || v < 0) continue;
    older = older || v == 0;
    newer = newer || v == 1;
  }
  if (entry->second == 1 && older) o.NewEntryOverOld = 1;
  if (entry->second == 0 && newer) o.OldEntryOverNew = 1;
  return o;
}

constexpr Integer KillPages = 4;

// Starts an export of version 1 to Dir in a child. HoldAt: the child stops just before replacing
// file number HoldAt (0-based), says so with the file "held" and waits for the file "go", or for
// ever without Go; -1 runs through.
pid_t StartExportChild(TExportKind Kind, const fs::path& Dir, int HoldAt, bool Go, Integer Pages = KillPages) {
  std::vector<std::pair<std::string, std::string>> env = {
      {"TESSOR_KIND", KindName(Kind)},       {"TESSOR_TARGET", TargetIn(Kind, Dir).string()},
      {"TESSOR_VERSION", "1"},               {"TESSOR_PAGES", std::to_string(Pages)},
      {"TESSOR_HOLD_AT", std::to_string(HoldAt)}, {"TESSOR_HELD", (Dir / "held").string()}};
  if (Go) env.emplace_back("TESSOR_GO", (Dir / "go").string());
  return TestSupport::SpawnSelf("ExportChild.*", env);
}

}  // namespace

// The exporting process of the tests below (see StartExportChild); a failed export fails it.
TEST(ExportChild, DISABLED_Exports) {
  const char* kind = std::getenv("TESSOR_KIND");
  const char* target = std::getenv("TESSOR_TARGET");
  if (!kind || !target) GTEST_SKIP();
  const TExportKind k = std::string(kind) == "html" ? TExportKind::Html : TExportKind::Jpeg;
  TVersionedInvoice report(std::atoi(std::getenv("TESSOR_VERSION")), std::atoi(std::getenv("TESSOR_PAGES")));
  const int holdAt = std::getenv("TESSOR_HOLD_AT") ? std::atoi(std::getenv("TESSOR_HOLD_AT")) : -1;
  const char* held = std::getenv("TESSOR_HELD");
  const char* go = std::getenv("TESSOR_GO");
  const char* started = std::getenv("TESSOR_STARTED");
  int step = 0;
  SetExportCommitHook([&](const String&) {
    if (step++ != holdAt) return;
    TestSupport::WriteFile(held, "");
    while (!go || !fs::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  if (started) TestSupport::WriteFile(started, "");
  String errors;
  EXPECT_TRUE(Export(k, report, target, &errors)) << Utf8(errors);
}

// Killed just before each step of replacing: no file is torn, a new first file never stands
// over old ones, and the next export clears what the killed one left.
TEST(MultiFileExports, AKilledExportLeavesNoTornFileAndNoOldFileBehindANewFirstFile) {
  for (TExportKind kind : {TExportKind::Html, TExportKind::Jpeg}) {
    SCOPED_TRACE(KindName(kind));
    TestSupport::TempDir refs;
    TVersionedInvoice v0(0, KillPages), v1(1, KillPages);
    ASSERT_TRUE(Export(kind, v0, TargetIn(kind, refs / "0")));
    ASSERT_TRUE(Export(kind, v1, TargetIn(kind, refs / "1")));
    const auto old = ExportFiles(refs / "0"), fresh = ExportFiles(refs / "1");
    ASSERT_EQ(old.size(), fresh.size());
    const int steps = int(old.size());
    // After the first file replaced, and before the last.
    for (int holdAt : {1, steps - 1}) {
      SCOPED_TRACE(holdAt);
      TestSupport::TempDir dir;
      ASSERT_TRUE(Export(kind, v0, TargetIn(kind, dir.path())));
      const pid_t child = StartExportChild(kind, dir.path(), holdAt, false);
      ASSERT_GT(child, 0);
      ASSERT_TRUE(TestSupport::WaitForFile(dir / "held", child));
      ::kill(child, SIGKILL);
      EXPECT_EQ(TestSupport::WaitChild(child), 128 + SIGKILL);
      fs::remove(dir / "held");
      const TKillOutcome o = Inspect(kind, dir.path(), old, fresh);
      EXPECT_EQ(o.Torn, 0);
      EXPECT_EQ(o.NewEntryOverOld, 0);
      EXPECT_GT(o.Temporaries, 0);
      // The next export to that name, from a program that was already running, clears them.
      ASSERT_TRUE(Export(kind, v1, TargetIn(kind, dir.path())));
      int left = 0;
      EXPECT_TRUE(ExportFiles(dir.path(), &left) == fresh);
      EXPECT_EQ(left, 0);
    }
  }
}

// Two programs export to the same name at once: the second leaves the first's pending files
// alone, and both exports finish whole.
TEST(MultiFileExports, TwoProcessesExportingToOneNameBothFinish) {
  {
    const TExportKind kind = TExportKind::Jpeg;
    TestSupport::TempDir dir, other;
    TVersionedInvoice v1(1, KillPages);
    ASSERT_TRUE(Export(kind, v1, TargetIn(kind, other.path())));
    const pid_t first = StartExportChild(kind, dir.path(), 0, true);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(TestSupport::WaitForFile(dir / "held", first));
    // Every file of the first export is written and waits to replace its target. The second
    // program starts well after, as a later one does.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const pid_t second = StartExportChild(kind, dir.path(), -1, false);
    ASSERT_GT(second, 0);
    EXPECT_EQ(TestSupport::WaitChild(second), 0);
    TestSupport::WriteFile(dir / "go", "");
    EXPECT_EQ(TestSupport::WaitChild(first), 0);
    fs::remove(dir / "held");
    fs::remove(dir / "go");
    int left = 0;
    EXPECT_TRUE(ExportFiles(dir.path(), &left) == ExportFiles(other.path()));
    EXPECT_EQ(left, 0);
  }
}

// The file a reader opens first is replaced last, after the pictures and the pages it leads to.
TEST(MultiFileExports, TheFileAReaderOpensFirstIsReplacedLast) {
  struct Case {
    const char* What;
    std::function<std::unique_ptr<TfrxCustomExportFilter>()> Make;
    std::string Target, Last;
  };
  const std::vector<Case> cases = {
      {"html", [] { return std::make_unique<TfrxHTMLExport>(nullptr); }, "R.html", "R.html"},
      {"html multipage",
       [] {
         auto f = std::make_unique<TfrxHTMLExport>(nullptr);
         f->SetMultipage(true);
         return f;
       },
       "R.html", "R.files/1.html"},
      {"html navigator",
       [] {
         auto f = std::make_unique<TfrxHTMLExport>(nullptr);
         f->SetNavigator(true);
         f->SetMultipage(true);
         return f;
       },
       "R.html", "R.html"},
      {"jpeg pages", [] { return std::make_unique<TfrxJPEGExport>(nullptr); }, "R.jpg", "R.1.jpg"},
  };
  TVersionedInvoice report(0, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TestSupport::TempDir dir;
    std::vector<std::string> order;
    const TExportCommitHook old = SetExportCommitHook([&](const String& F) {
      order.push_back(fs::relative(fs::path(Utf8(F)), dir.path()).string());
    });
    auto f = c.Make();
    f->SetShowDialog(false);
    f->SetShowProgress(false);
    f->SetFileName(UTF8Decode((dir / c.Target).string()));
    EXPECT_TRUE(report.Pages()->Export(f.get()));
    SetExportCommitHook(old);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.back(), c.Last);
    // Pictures before any page.
    bool page = false;
    for (const std::string& name : order) {
      const bool picture = name.size() > 4 && name.substr(name.size() - 4) == ".png";
      EXPECT_FALSE(picture && page) << name;
      page = page || name.substr(name.size() - 5) == ".html";
    }
  }
}

// A step of replacing that fails names the export's target and counts what was replaced and what
// was kept, whatever the number of pages; a file that cannot be made says nothing was replaced.
TEST(MultiFileExports, AFailedStepNamesTheTargetAndCountsTheFiles) {
  TVersionedInvoice report(0, 6);
  TestSupport::TempDir dir;
  const fs::path target = dir / "R.jpg";
  ASSERT_TRUE(Export(TExportKind::Jpeg, report, target));
  const auto before = ExportFiles(dir.path());
  int step = 0;
  const TExportCommitHook old = SetExportCommitHook([&](const String& F) {
    if (step++ == 3) throw EWriteError(u"Cannot write file \"" + F + u"\". Permission denied");
  });
  String errors;
  EXPECT_FALSE(Export(TExportKind::Jpeg, report, target, &errors));
  SetExportCommitHook(old);
  const std::string e = Utf8(errors);
  EXPECT_NE(e.find("Permission denied\nOf the 6 files of the export to \"" + target.string() +
                   "\", 3 were replaced and 3 are kept as they were."),
            std::string::npos)
      << e;
  // One path named for the failing file, one for the target: not a list of the pages.
  EXPECT_EQ(e.find("R.1.jpg"), std::string::npos) << e;
  EXPECT_EQ(e.find("R.2.jpg"), std::string::npos) << e;
  int left = 0;
  EXPECT_EQ(ExportFiles(dir.path(), &left).size(), before.size());
  EXPECT_EQ(left, 0);

  // A folder that cannot take the new files: nothing replaced, and said so.
  TestSupport::WriteFile(dir / "plain", "x");
  EXPECT_FALSE(Export(TExportKind::Jpeg, report, dir / "plain" / "R.jpg", &errors));
  EXPECT_NE(Utf8(errors).find("No file of the export was replaced: the old files are kept."), std::string::npos)
      << Utf8(errors);
}

// In a Persian program the counts are said in Persian, on a line of their own after the reason,
// which is Persian too and names the file that failed.
TEST(MultiFileExports, AFailedStepCountsTheFilesInPersian) {
  TVersionedInvoice report(0, 6);
  TestSupport::TempDir dir;
  const fs::path target = dir / "R.jpg";
  ASSERT_TRUE(Export(TExportKind::Jpeg, report, target));
  Application->SetBiDiMode(bdRightToLeft);
  TScopeExit ltr([] { Application->SetBiDiMode(bdLeftToRight); });
  for (const int failing : {3, 0}) {
    SCOPED_TRACE(failing);
    int step = 0;
    const TExportCommitHook old = SetExportCommitHook([&](const String& F) {
      if (step++ == failing) throw EWriteError(u"Cannot write file \"" + F + u"\". Permission denied");
    });
    String errors;
    EXPECT_FALSE(Export(TExportKind::Jpeg, report, target, &errors));
    SetExportCommitHook(old);
    String reason, outcome;
    SplitExportFailure(errors, reason, outcome);
    const String page = UTF8Decode((dir / (failing == 0 ? "R.6.jpg" : "R.3.jpg")).string());
    EXPECT_EQ(Utf8(reason), Utf8(u"نوشتن پرونده \u2066" + page +
                                 u"\u2069 ممکن نشد: اجازه نوشتن این پرونده یا نوشتن در پوشه آن را ندارید."));
    EXPECT_EQ(errors.find(u"Permission denied"), String::npos) << Utf8(errors);
    const String said = failing == 0 ? String(u"هیچ پرونده‌ای از این صدور جایگزین نشد: پرونده‌های پیشین همان‌گونه که بودند مانده‌اند.")
                                     : u"از 6 پرونده صدور به \u2066" + UTF8Decode(target.string()) +
                                           u"\u2069، 3 پرونده جایگزین شد و 3 پرونده همان‌گونه که بود مانده است.";
    EXPECT_NE(outcome.find(said), String::npos) << Utf8(errors);
    EXPECT_EQ(errors.find(u"Of the"), String::npos) << Utf8(errors);
    EXPECT_EQ(errors.find(u"No file"), String::npos) << Utf8(errors);
  }
}

// Temporaries that killed exports to a name left beside its files, for pages this export writes
// or not, go at the next export to that name; those of a writer at work stay, and so does
// everything of other names.
TEST(MultiFileExports, TheNextExportClearsWhatKilledOnesLeft) {
  // A process id that no process has any more.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(TestSupport::WaitChild(gone), 0);
  const pid_t busy = ::fork();
  if (busy == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string dead = std::to_string(gone), alive = std::to_string(busy);
  for (TExportKind kind : {TExportKind::Html, TExportKind::Jpeg}) {
    SCOPED_TRACE(KindName(kind));
    TestSupport::TempDir dir;
    fs::create_directories(dir / "R.files");
    const std::vector<std::string> abandoned =
        kind == TExportKind::Html
            ? std::vector<std::string>{".R.html.tmp-" + dead + "-a1B2c3", "R.files/.img7.png.tmp-" + dead + "-a1B2c3",
                                       "R.files/.main.html.tmp-" + dead + "-Zz0000"}
            : std::vector<std::string>{".R.1.jpg.tmp-" + dead + "-a1B2c3", ".R.40.jpg.tmp-" + dead + "-a1B2c3"};
    const std::vector<std::string> kept = {".R.2.jpg.tmp-" + alive + "-a1B2c3", "R.files/.img0.png.tmp-" + alive + "-a1B2c3",
                                           ".Other.1.jpg.tmp-" + dead + "-a1B2c3", ".R.1.pdf.tmp-" + dead + "-a1B2c3"};
    for (const auto& n : abandoned) TestSupport::WriteFile(dir / n, "partial");
    for (const auto& n : kept) TestSupport::WriteFile(dir / n, "other");
    TVersionedInvoice report(0, 2);
    ASSERT_TRUE(Export(kind, report, TargetIn(kind, dir.path())));
    for (const auto& n : abandoned) EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
  }
  ::kill(busy, SIGKILL);
  TestSupport::WaitChild(busy);
}

// Not a test: kills exports at random points many times and prints what they left (see
// tests/report/export/measure/export-kills.sh).
TEST(ExportKillsMeasure, DISABLED_KillAtRandom) {
  const int kills = std::getenv("TESSOR_KILLS") ? std::atoi(std::getenv("TESSOR_KILLS")) : 20;
  const Integer pages = std::getenv("TESSOR_PAGES") ? std::atoi(std::getenv("TESSOR_PAGES")) : 30;
  std::mt19937 random(std::getenv("TESSOR_SEED") ? unsigned(std::atoi(std::getenv("TESSOR_SEED"))) : 1u);
  for (TExportKind kind : {TExportKind::Html, TExportKind::Jpeg}) {
    TestSupport::TempDir refs, dir;
    TVersionedInvoice v0(0, pages), v1(1, pages);
    ASSERT_TRUE(Export(kind, v0, TargetIn(kind, refs / "0")));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Export(kind, v1, TargetIn(kind, refs / "1")));
    const auto exportMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    const auto old = ExportFiles(refs / "0"), fresh = ExportFiles(refs / "1");
    TKillOutcome sum;
    int mostTemporaries = 0;
    for (int i = 0; i < kills; ++i) {
      ASSERT_TRUE(Export(kind, v0, TargetIn(kind, dir.path())));
      fs::remove(dir / "started");
      const pid_t child = TestSupport::SpawnSelf(
          "ExportChild.*", {{"TESSOR_KIND", KindName(kind)},
                            {"TESSOR_TARGET", TargetIn(kind, dir.path()).string()},
                            {"TESSOR_VERSION", "1"},
                            {"TESSOR_PAGES", std::to_string(pages)},
                            {"TESSOR_STARTED", (dir / "started").string()}});
      ASSERT_TRUE(TestSupport::WaitForFile(dir / "started", child));
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % (exportMs * 5 / 4 + 1)));
      ::kill(child, SIGKILL);
      TestSupport::WaitChild(child);
      fs::remove(dir / "started");
      const TKillOutcome o = Inspect(kind, dir.path(), old, fresh);
      sum.Torn += o.Torn != 0;
      sum.NewEntryOverOld += o.NewEntryOverOld;
      sum.OldEntryOverNew += o.OldEntryOverNew;
      mostTemporaries = std::max(mostTemporaries, o.Temporaries);
    }
    ASSERT_TRUE(Export(kind, v1, TargetIn(kind, dir.path())));
    int left = 0;
    ExportFiles(dir.path(), &left);
    std::printf("%s: %d kills, %d pages, export %lld ms: torn %d, new first file over old files %d, old first file over new "
                "files %d, temporaries at most %d after a kill, %d after the next export\n",
                KindName(kind), kills, int(pages), (long long)exportMs, sum.Torn, sum.NewEntryOverOld,
                sum.OldEntryOverNew, mostTemporaries, left);
  }
}
