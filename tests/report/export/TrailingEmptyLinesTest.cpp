// Empty lines at the end of a memo: the prepared pages keep them, and every export shows them as
// the preview does (a bottom-aligned text stands one line higher for each of them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/classes/Streams.h"
#include "report/export/HtmlExport.h"
#include "report/export/RtfExport.h"
#include "report/export/XlsExport.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

// The invoice with its Latin memo made tall and bottom-aligned, holding "Top" and Empty empty
// lines after it.
struct TTrailingLines : TInvoiceReport {
  explicit TTrailingLines(int Empty) {
    InitHtmlExportUnit();
    InitRtfExportUnit();
    InitXlsExportUnit();
    Latin->SetBounds(0, 4, 300, 72);
    Latin->SetVAlign(FrxAlign::vaBottom);
    String text = u"Top\r\n";
    for (int i = 0; i < Empty; ++i) text += u"\r\n";
    Latin->SetText(text);
    Prepare(1, 1);
  }
};

std::string ToStream(TfrxReport* Report, TfrxCustomExportFilter& Filter) {
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
  TMemoryStream out;
  Filter.SetStream(&out);
  EXPECT_TRUE(static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter));
  return std::string(static_cast<const char*>(out.Memory()), size_t(out.Size()));
}

// The top of the word "Top" on the PDF's first page, in points, from pdftotext's boxes.
double TopOfWord(const std::string& Pdf) {
  TestSupport::TempDir dir;
  const fs::path file = dir / "lines.pdf";
  std::ofstream(file, std::ios::binary) << Pdf;
  const std::string boxes = RunTool("pdftotext -bbox '" + file.string() + "' - 2>&1");
  std::istringstream in(boxes);
  for (std::string line; std::getline(in, line);) {
    if (line.find(">Top</word>") == std::string::npos) continue;
    const size_t at = line.find("yMin=\"");
    if (at != std::string::npos) return std::stod(line.substr(at + 6));
  }
  ADD_FAILURE() << "no word Top in\n" << boxes;
  return 0;
}

}  // namespace

TEST(TrailingEmptyLines, ThePreparedPagesKeepThem) {
  for (int empty : {0, 1, 2, 3}) {
    SCOPED_TRACE(empty);
    TTrailingLines r(empty);
    // The page comes back from the store, as every export and the preview read it.
    r.Pages()->ClearPageCache();
    TfrxReportPage* page = r.Pages()->GetPage(0);
    ASSERT_NE(page, nullptr);
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(page->FindObject(u"Latin"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Memo()->Count(), 1 + empty);
    EXPECT_EQ(memo->Memo()->Strings(0), u"Top");
  }
}

TEST(TrailingEmptyLines, ThePdfRaisesTheTextByALineForEach) {
  REQUIRE_TOOLS("pdftotext");
  double top[3];
  for (int empty : {0, 1, 2}) {
    TTrailingLines r(empty);
    TfrxPDFExport f(nullptr);
    top[empty] = TopOfWord(ExportToBytes(r.Report.get(), f));
  }
  const double line = top[0] - top[1];
  EXPECT_GT(line, 8.0);  // a line of 10-point text
  EXPECT_NEAR(top[0] - top[2], 2 * line, 1.0);
}

// A browser shows no line after a closing break: the cell ends with one break more.
TEST(TrailingEmptyLines, HtmlAndRtfCellsHoldThem) {
  struct TCase {
    int Empty;
    const char* Html;
    const char* Rtf;
  };
  const TCase cases[] = {
      {0, "Top</td>", "Top\\cell}"},
      {1, "Top<br><br></td>", "Top\\line\r\n\\cell}"},
      {2, "Top<br><br><br></td>", "Top\\line\r\n\\line\r\n\\cell}"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Empty);
    TTrailingLines r(c.Empty);
    TfrxHTMLExport html(nullptr);
    html.SetExportPictures(false);
    const std::string h = ToStream(r.Report.get(), html);
    EXPECT_NE(h.find(c.Html), std::string::npos) << h;
    TfrxRTFExport rtf(nullptr);
    const std::string t = ToStream(r.Report.get(), rtf);
    EXPECT_NE(t.find(c.Rtf), std::string::npos) << t.substr(0, 4000);
  }
}

TEST(TrailingEmptyLines, SpreadsheetCellsHoldThem) {
  REQUIRE_OPENPYXL();
  for (int empty : {0, 1, 2}) {
    SCOPED_TRACE(empty);
    TTrailingLines r(empty);
    TestSupport::TempDir dir;
    const fs::path file = dir / "lines.xlsx";
    TfrxXLSExport f(nullptr);
    f.SetShowDialog(false);
    f.SetShowProgress(false);
    f.SetFileName(UTF8Decode(file.string()));
    ASSERT_TRUE(r.Pages()->Export(&f));
    int code = 0;
    const std::string values = RunTool(
        "/usr/bin/python3 " + TestSupport::SourcePath("tests/platform/os/read_workbook.py").string() + " '" +
            file.string() + "' 2>&1",
        &code);
    ASSERT_EQ(code, 0) << values;
    // As openpyxl writes the value back: a line feed as \n.
    std::string want = " str 'Top";
    for (int i = 0; i < empty; ++i) want += "\\n";
    EXPECT_NE(values.find(want + "'\n"), std::string::npos) << values;
  }
}
