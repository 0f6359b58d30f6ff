// Shared set-up of the PDF export tests: the units an export needs, an invoice-like prepared
// report written by hand (Persian and Latin memos, frames, lines, shapes, pages of rows), the
// export of it into memory or a file, outside tools, and our own bitmap of a page.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/engine/PreparedPages.h"
#include "report/export/PdfExportFilter.h"
#include "report/model/document/Bands.h"
#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ShapeView.h"
#include "tests/support/TestSupport.h"

namespace PdfFixtures {

void EnsureUnits();
std::string Utf8(const String& S);

// A report with one page of a header band and a data band; Prepare writes the pages.
struct TInvoiceReport {
  TInvoiceReport();
  ~TInvoiceReport();
  TfrxPreviewPages* Pages() const;

  std::unique_ptr<TfrxReport> Report;
  TfrxReportPage* Page = nullptr;
  TfrxPageHeader* Header = nullptr;
  TfrxMemoView* Title = nullptr;      // Persian, right to left, framed
  TfrxMemoView* Latin = nullptr;      // "Invoice No. 1403/125"
  TfrxMasterData* Data = nullptr;
  TfrxMemoView* Desc = nullptr;       // Persian row text
  TfrxMemoView* Amount = nullptr;     // digits
  TfrxPageFooter* Footer = nullptr;
  TfrxMemoView* PageNo = nullptr;

  // Pages pages of Rows rows.
  void Prepare(Integer PageCount, Integer Rows);
  // One page per 36 lines, each line alone on its row in a full-width memo read right to left
  // and aligned right (Align), the header above.
  void PrepareLines(const std::vector<String>& Lines, TfrxHAlign Align = TfrxHAlign::haRight);
  // Adds to the header a line with arrows, an ellipse, a rounded rectangle and a memo with a
  // dashed frame and a drop shadow.
  void AddDecorations();
};

// The rows' texts (Persian), as pdftotext should give them back.
String RowText(Integer Row);

// Exports into memory; the bytes.
std::string ExportToBytes(TfrxReport* Report, TfrxPDFExport& Filter);
// Exports into a file; false when the driver reports failure.
bool ExportToFile(TfrxReport* Report, TfrxPDFExport& Filter, const std::string& Path);

// The Levenshtein distance between A and B, counted in UTF-16 units.
size_t EditDistance(const String& A, const String& B);
// Text without the direction marks an extractor adds (and, with NoSpaces, without white space).
String WithoutMarks(const String& Text, bool NoSpaces = false);
// The same for UTF-8 text, without white space: the letters as an extractor read them.
std::string Letters(const std::string& Utf8Text);

// Runs a command; its standard output, and its exit code in Code.
std::string RunTool(const std::string& Command, int* Code = nullptr);

// The text PDFium (the library of Chrome's and Edge's viewers) copies out of a PDF, through the
// npm package scripts/setup.sh --tests installs beside the readers' measuring script; empty when
// node or the package is missing (PdfiumInstalled).
bool PdfiumInstalled();
std::string PdfiumText(const std::string& Path);
#define REQUIRE_PDFIUM()                                                                      \
  do {                                                                                        \
    if (!::PdfFixtures::PdfiumInstalled()) {                                                  \
      if (::TestSupport::ToolsRequired())                                                     \
        FAIL() << "PDFium's npm package not installed (scripts/setup.sh --tests; CI=true)";   \
      else                                                                                    \
        GTEST_SKIP() << "PDFium's npm package not installed (scripts/setup.sh --tests)";      \
    }                                                                                         \
  } while (false)

// The uncompressed content streams of a PDF written with Compressed off (between "stream" and
// "endstream" of each page content), in page order.
std::vector<std::string> ContentStreams(const std::string& Pdf);

// Share of the dark pixels of A that have no dark pixel of B within Reach pixels (0..1).
double UnmatchedInk(TBitmap* A, TBitmap* B, Integer Reach);
std::unique_ptr<TBitmap> LoadPng(const std::string& Path);
void SavePng(TBitmap* Bitmap, const std::string& Path);

// Draws page Index of the prepared pages as the preview does, at Scale pixels per report pixel,
// on white.
std::unique_ptr<TBitmap> RenderPage(TfrxPreviewPages* Pages, Integer Index, double Scale);

}  // namespace PdfFixtures
