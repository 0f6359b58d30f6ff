// Printers of the machine's print scheduler: a queue the test sets up from a driver description
// with trays, two-sided printing and two resolutions is read through the printer calls, and a
// job printed on it reaches the scheduler with the tray, sides, resolution and copies chosen.
// The queue is stopped, so its jobs wait and can be read back; it is removed afterwards.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <map>
#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/print/Printers.h"
#include "platform/print/internal/CupsPrinters.h"
#include "tests/platform/print/PrintTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Turns the print layer's UTF-16 error text into UTF-8, which a gtest message can stream. The
// assertions that stream it call it just when they fail.
std::string Why() { return QString::fromStdU16String(PrintErrorMessage()).toStdString(); }

// The scheduler's administration tools live in the system folders, which a plain user's PATH
// may leave out.
int Run(const std::string& Command) {
  // The PATH prefix and the redirection cover one simple command, so pass one at a time rather
  // than a chain. The result is the raw status from system(), not an exit code: compare it with 0
  // and nothing else.
  return std::system(("PATH=\"$PATH:/usr/sbin:/sbin\" " + Command + " > /dev/null 2>&1").c_str());
}

// A stopped queue of its own for the life of the object.
class TTestQueue {
 public:
  // The process id keeps two test programs running at once from sharing a queue: process 4321 gets
  // TrayTest4321. The -E after -p makes the new queue accept jobs and start, so cupsdisable has to
  // come second; a stopped queue still accepts jobs but holds them. FReady is true only if both
  // commands succeeded.
  TTestQueue() : FName("TrayTest" + std::to_string(getpid())) {
    const std::string ppd = TestSupport::SourcePath("tests/platform/print/fixtures/trays.ppd").string();
    // Nothing listens on port 9: the queue never sends a job anywhere.
    FReady = Run("lpadmin -p " + FName + " -E -v ipp://127.0.0.1:9/none -P '" + ppd + "'") == 0 &&
             Run("cupsdisable " + FName) == 0;
  }
  // Runs even when the set-up failed, because lpadmin may have made the queue before cupsdisable
  // was refused. The results are ignored: with no queue there is nothing to remove.
  ~TTestQueue() {
    Run("cancel -a " + FName);
    Run("lpadmin -x " + FName);
  }
  // A copy would hold the same name, and the first of the two to be destroyed would remove the
  // queue under the other.
  TTestQueue(const TTestQueue&) = delete;
  TTestQueue& operator=(const TTestQueue&) = delete;
  bool Ready() const { return FReady; }
  const std::string& Name() const { return FName; }
  String Wide() const { return QString::fromStdString(FName).toStdU16String(); }

 private:
  std::string FName;
  bool FReady = false;
};

// Tries the server that libcups itself would use, over IPv4 or IPv6, and gives up after 5000 ms.
// It opens a connection and sends no request, so true means that something listens there, not that
// it lets the user set up printers.
bool SchedulerRunning() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

// The attributes of the queue's jobs that a printer acts on, as text, by job.
std::vector<std::map<std::string, std::string>> JobOptions(const std::string& Queue) {
  std::vector<std::map<std::string, std::string>> out;
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, and active jobs are the unfinished ones, where those of
  // a stopped queue stay. On failure the count is not positive, so the loop is skipped and the
  // result is empty.
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  for (int i = 0; i < n; ++i) {
    // cups_job_t holds a few fixed fields and none for tray, sides or resolution, so a second
    // request per job asks for its full attributes.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobs[i].id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest frees the request itself, so the response is all that is left to delete.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::map<std::string, std::string> job;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      // Entries without a name separate attribute groups; a null name must not reach the map's
      // string key.
      if (!ippGetName(a)) continue;
      // Longer values are cut to fit 256 bytes, which is ample for the keywords and numbers
      // compared below.
      char value[256];
      ippAttributeString(a, value, sizeof value);
      job[ippGetName(a)] = value;
    }
    ippDelete(response);
    out.push_back(job);
  }
  cupsFreeJobs(n, jobs);
  return out;
}

class CupsPrintersTest : public ::testing::Test {
 protected:
  // FAIL and GTEST_SKIP both return from here and keep the test body from running. Where the tools
  // are required, a missing scheduler or queue counts as a failure, so the tests can't drop out
  // unnoticed.
  void SetUp() override {
    PrintTest::EnsureApp();
    if (!SchedulerRunning()) {
      if (TestSupport::ToolsRequired()) FAIL() << "no print scheduler is running";
      GTEST_SKIP() << "no print scheduler is running";
    }
    Queue = std::make_unique<TTestQueue>();
    if (!Queue->Ready()) {
      if (TestSupport::ToolsRequired()) FAIL() << "could not set up a print queue with lpadmin and cupsdisable";
      GTEST_SKIP() << "could not set up a print queue (needs lpadmin, cupsdisable and the right to administer "
                      "printers)";
    }
  }
  // Destroyed with the fixture, so the queue is removed even when an ASSERT leaves the test early.
  std::unique_ptr<TTestQueue> Queue;
};

}  // namespace

TEST(CupsBins, KeywordsTakeTheirIdsAndNames) {
  struct Case {
    const char* Keyword;
    size_t Index;
    SHORT Id;
    String Name;
  } cases[] = {
      {"auto", 0, DMBIN_AUTO, u"Automatic"},           {"manual", 3, DMBIN_MANUAL, u"Manual feed"},
      {"envelope", 1, DMBIN_ENVELOPE, u"Envelope"},    {"large-capacity", 2, DMBIN_LARGECAPACITY, u"Large capacity"},
      {"tray-1", 1, SHORT(DMBIN_USER + 1), u"Tray 1"}, {"side", 4, SHORT(DMBIN_USER + 4), u"Side"},
  };
  // A known keyword keeps its fixed id wherever it stands in the list: manual at index 3 is still
  // DMBIN_MANUAL. Others get DMBIN_USER plus their index, so side at 4 becomes DMBIN_USER + 4, and
  // their names come from the keyword: tray-1 reads Tray 1.
  for (const Case& c : cases) {
    TSystemBin b = CupsBinFor(c.Keyword, c.Index);
    EXPECT_EQ(b.Id, c.Id) << c.Keyword;
    EXPECT_EQ(b.Name, c.Name) << c.Keyword;
  }
}

TEST(CupsBins, JobOptionsFollowThePage) {
  TCupsChoices c;
  // Bins and BinKeywords run in parallel: the page's bin id is found at index 1 of the first, and
  // index 1 of the second gives tray-1.
  c.Bins = {{DMBIN_AUTO, u"Automatic"}, {SHORT(DMBIN_USER + 1), u"Tray 1"}};
  c.BinKeywords = {"auto", "tray-1"};
  c.Duplex = true;
  c.Resolutions = {300, 600};
  TJobPage page;
  page.Bin = SHORT(DMBIN_USER + 1);
  page.Duplex = DMDUP_HORIZONTAL;
  page.Dpi = 300;
  page.Copies = 3;
  page.Collate = false;
  using Options = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(CupsJobOptions(page, c), (Options{{"media-source", "tray-1"},
                                              {"sides", "two-sided-short-edge"},
                                              {"printer-resolution", "300dpi"},
                                              {"copies", "3"},
                                              {"multiple-document-handling", "separate-documents-uncollated-copies"}}));
  // What the printer does not offer is left to it.
  page.Bin = DMBIN_MANUAL;
  // Manual is not among the bins, 1200 not among the resolutions, and duplex is now off, so those
  // options drop out. With one copy the collation option goes too, although Collate is still
  // false.
  page.Dpi = 1200;
  page.Copies = 1;
  c.Duplex = false;
  EXPECT_EQ(CupsJobOptions(page, c), Options{});
}

TEST_F(CupsPrintersTest, TheQueuesTraysSidesAndResolutionsAreItsCapabilities) {
  const String name = Queue->Wide();
  // A call without a buffer returns the count, which must be 4 before the fixed arrays below are
  // filled.
  ASSERT_EQ(DeviceCapabilities(name, u"", DC_BINS, nullptr, nullptr), 4);
  WORD bins[4];
  DeviceCapabilities(name, u"", DC_BINS, bins, nullptr);
  EXPECT_EQ(std::vector<WORD>(bins, bins + 4),
            (std::vector<WORD>{DMBIN_AUTO, DMBIN_USER + 1, DMBIN_USER + 2, DMBIN_MANUAL}));
  // Names come in slots of BinNameLength characters, so the name of bin i starts at i *
  // BinNameLength.
  Char names[4 * BinNameLength];
  DeviceCapabilities(name, u"", DC_BINNAMES, names, nullptr);
  EXPECT_EQ(String(names + BinNameLength), u"Tray 1");
  EXPECT_EQ(String(names + 3 * BinNameLength), u"Manual feed");
  EXPECT_EQ(DeviceCapabilities(name, u"", DC_DUPLEX, nullptr, nullptr), 1);
  ASSERT_EQ(DeviceCapabilities(name, u"", DC_ENUMRESOLUTIONS, nullptr, nullptr), 2);
  // A resolution is a pair of numbers, horizontal then vertical: two of them fill four integers,
  // and the second pair starts at res[2].
  Integer res[4];
  DeviceCapabilities(name, u"", DC_ENUMRESOLUTIONS, res, nullptr);
  EXPECT_EQ(res[0], 300);
  EXPECT_EQ(res[2], 600);
  DEVMODE m;
  ASSERT_EQ(DocumentProperties(nullptr, nullptr, name, &m, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(m.dmDefaultSource, DMBIN_AUTO);
  EXPECT_EQ(m.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(m.dmPrintQuality, 600);
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
}

TEST_F(CupsPrintersTest, AJobReachesTheQueueWithTheChosenTraySidesResolutionAndCopies) {
  DEVMODE m;
  // The flags say which members count; a member set without its flag does not replace the
  // printer's default.
  m.dmFields = DM_DEFAULTSOURCE | DM_DUPLEX | DM_PRINTQUALITY | DM_COPIES | DM_COLLATE;
  m.dmDefaultSource = DMBIN_USER + 2;
  m.dmDuplex = DMDUP_VERTICAL;
  m.dmPrintQuality = 300;
  m.dmCopies = 2;
  m.dmCollate = DMCOLLATE_TRUE;
  HDC dc = CreateDC(u"", Queue->Wide(), u"", &m);
  ASSERT_NE(dc, nullptr) << Why();
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  DOCINFO di;
  // A Persian title shows that the name survives the way from UTF-16 to the scheduler's UTF-8 and
  // back.
  di.lpszDocName = u"فاکتور ۱۲";
  ASSERT_GT(StartDoc(dc, &di), 0) << Why();
  ASSERT_GT(StartPage(dc), 0);
  TextOut(dc, 100, 100, u"tray two", 8);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0) << Why();
  DeleteDC(dc);

  // Read after EndDoc, which completes the job. The assertion on the count guards jobs[0].
  auto jobs = JobOptions(Queue->Name());
  ASSERT_EQ(jobs.size(), 1u);
  auto& job = jobs[0];
  EXPECT_EQ(job["media-source"], "tray-2");
  EXPECT_EQ(job["sides"], "two-sided-long-edge");
  EXPECT_EQ(job["printer-resolution"], "300dpi");
  EXPECT_EQ(job["copies"], "2");
  EXPECT_EQ(job["multiple-document-handling"], "separate-documents-collated-copies");
  EXPECT_EQ(job["job-name"], "فاکتور ۱۲");
  // rfind from position 0 tests for a prefix, so text after the type does not matter.
  EXPECT_EQ(job["document-format"].rfind("application/pdf", 0), 0u) << job["document-format"];
}
