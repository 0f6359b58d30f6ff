// Writes the copy tests' line sets (tests/report/export/PdfCopySets.h) with our PDF export and,
// beside each, with Qt's own writer (QPdfWriter drawing the same pages, bench/peers), for the
// readers' measuring script, which gives Qt's figures beside ours. A program of its own (run by
// hand, not by the test suite), built on the test main for its pinned environment:
//
//   cmake --build build-asan --target measure_pdf_copy && build-asan/measure_pdf_copy
//   python3 tests/report/export/measure/copy_text_readers.py build-asan/test-output/pdf-copy-peers
#include <cstdio>
#include <fstream>

#include "bench/support/PeerPages.h"
#include "tests/report/export/PdfCopySets.h"

using namespace PdfFixtures;

TEST(PdfCopyPeers, LineSetsByOursAndQt) {
  const std::filesystem::path dir = TestSupport::OutputPath("pdf-copy-peers");
  std::filesystem::create_directories(dir);
  ForEachCopySet([&](TfrxReport* Report, const TCopySet& Set) {
    const std::string stem = (dir / Set.Name).string();
    TfrxPDFExport f(nullptr);
    EXPECT_TRUE(ExportToFile(Report, f, stem + ".pdf")) << Set.Name;
    TQtPdfPeer peer;
    const TPeerDocument doc = PeerPagesOf(static_cast<TfrxPreviewPages*>(Report->PreviewPages()), peer);
    std::ofstream(stem + "-qt.pdf", std::ios::binary) << peer.Write(doc.Pages, doc.PageWidth, doc.PageHeight);
    WriteTypedLines(Set, stem + ".txt");
  });
  std::printf("files: %s\n", dir.string().c_str());
}
