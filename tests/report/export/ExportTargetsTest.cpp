// Where an export may write: a regular file or a new one, also through a symbolic link; never a
// folder, a FIFO or another special file in its place, and never "nowhere" reported as done.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/report/export/PdfFixtures.h"
#include "tests/support/FileFaults.h"

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

std::string Errors(TfrxReport* Report) { return Utf8(Report->Errors()->Text()); }

bool IsFifo(const fs::path& P) { return fs::is_fifo(fs::symlink_status(P)); }

TEST(ExportTargets, AnEmptyFileNameFailsWithAMessage) {
  TInvoiceReport r;
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  EXPECT_FALSE(ExportToFile(r.Report.get(), f, ""));
  EXPECT_NE(Errors(r.Report.get()).find("no file name"), std::string::npos) << Errors(r.Report.get());
}

TEST(ExportTargets, AFifoOrAFolderIsRefusedAndLeftAsItWas) {
  TInvoiceReport r;
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  const fs::path fifo = dir / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TfrxPDFExport f(nullptr);
  EXPECT_FALSE(ExportToFile(r.Report.get(), f, fifo.string()));
  EXPECT_TRUE(IsFifo(fifo));
  const std::string errors = Errors(r.Report.get());
  EXPECT_NE(errors.find(fifo.string()), std::string::npos) << errors;
  EXPECT_NE(errors.find("FIFO"), std::string::npos) << errors;

  // A link to the FIFO is refused alike, the link and the FIFO both kept.
  const fs::path link = dir / "link.pdf";
  fs::create_symlink("pipe.pdf", link);
  r.Report->Errors()->Clear();
  TfrxPDFExport g(nullptr);
  EXPECT_FALSE(ExportToFile(r.Report.get(), g, link.string()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(IsFifo(fifo));
  EXPECT_NE(Errors(r.Report.get()).find("pipe.pdf"), std::string::npos) << Errors(r.Report.get());

  const fs::path folder = dir / "folder.pdf";
  fs::create_directory(folder);
  r.Report->Errors()->Clear();
  TfrxPDFExport h(nullptr);
  EXPECT_FALSE(ExportToFile(r.Report.get(), h, folder.string()));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_NE(Errors(r.Report.get()).find("folder"), std::string::npos) << Errors(r.Report.get());
  // Nothing was left behind beside them.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 3);  // the FIFO, the link and the folder
}

TEST(ExportTargets, ALinkToAFileIsWrittenThroughAndKept) {
  TInvoiceReport r;
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  fs::create_directory(dir / "real");
  std::ofstream(dir / "real" / "invoice.pdf") << "old";
  const fs::path link = dir / "latest.pdf";
  fs::create_symlink("real/invoice.pdf", link);
  TfrxPDFExport f(nullptr);
  EXPECT_TRUE(ExportToFile(r.Report.get(), f, link.string())) << Errors(r.Report.get());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "real/invoice.pdf");
  EXPECT_EQ(TestSupport::ReadFile(dir / "real" / "invoice.pdf").substr(0, 5), "%PDF-");
}

// A disk that is full from the first byte: the export fails with a message, the old file stays,
// and nothing is left beside it while the filter (a component of the window) lives on.
TEST(ExportTargets, AFullDiskAtTheFirstWriteLeavesTheOldFileAndNothingBesideIt) {
  TInvoiceReport r;
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  const fs::path target = dir / "invoice.pdf";
  std::ofstream(target) << "the old invoice";
  TfrxPDFExport f(nullptr);
  bool exported = true;
  {
    TestSupport::ScopedFileSizeLimit full(0);
    exported = ExportToFile(r.Report.get(), f, target.string());
  }
  EXPECT_FALSE(exported);
  EXPECT_NE(Errors(r.Report.get()).find(target.string()), std::string::npos) << Errors(r.Report.get());
  EXPECT_EQ(TestSupport::ReadFile(target), "the old invoice");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"invoice.pdf"});
}

}  // namespace
