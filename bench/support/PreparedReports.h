// Reports the benchmarks prepare through the engine, as the program does, so that their pages
// hold what a user's pages hold (row texts, page numbers, pictures): TBenchInvoice, the A4
// invoice layout run over generated items, and TBenchTextReport, pages of Persian paragraphs with
// numbers, Latin words and phone numbers. Both are prepared by row count, or by page count
// (PrepareForPages finds the row count that fills that many pages).
#pragma once

#include <memory>

#include "platform/rtl/System.h"

class TfrxReport;
class TfrxPreviewPages;
class TfrxUserDataSet;

class TBenchReport {
 public:
  TBenchReport();
  virtual ~TBenchReport();
  TBenchReport(const TBenchReport&) = delete;
  TBenchReport& operator=(const TBenchReport&) = delete;

  TfrxReport* Report() const { return FReport.get(); }
  TfrxPreviewPages* Pages() const;
  Integer PageCount() const;
  Integer Rows() const { return FRows; }

  // Prepares Rows data rows through the engine; raises when the engine fails.
  void Prepare(Integer Rows);
  // Prepares exactly Pages pages, or the nearest count the rows allow.
  void PrepareForPages(Integer Pages);
  // The text of one row as the report prints it (for searches and text checks).
  virtual String RowText(Integer Row) const = 0;

 protected:
  // The data set exists before a layout is read: its data band looks it up by name.
  std::unique_ptr<TfrxReport> FReport;
  std::unique_ptr<TfrxUserDataSet> FDataSet;
  Integer FRows = 0;
};

// The program's A4 invoice layout over generated goods: descriptions of one, two or three
// lines, quantities, prices, amounts and remarks; the header's seller, buyer and logo; the
// totals, the amount in words and the note on the last page.
class TBenchInvoice : public TBenchReport {
 public:
  TBenchInvoice();
  // Item Row's description (from 0).
  String RowText(Integer Row) const override;
};

// A report of Persian paragraphs: a title band with a picture and a filled, framed title on
// every page, one paragraph per row in a framed, stretching memo, and a page footer with
// its page number.
class TBenchTextReport : public TBenchReport {
 public:
  TBenchTextReport();
  // Paragraph Row (from 0).
  String RowText(Integer Row) const override;
};

// Reports kept for the whole process, prepared on first use: a kind by page count, and the
// invoice by number of goods (20,000 goods make about 1,000 pages).
enum TBenchReportKind { rkInvoice, rkText };
TBenchReport& KeptReport(TBenchReportKind Kind, Integer Pages);
TBenchInvoice& KeptInvoice(Integer Items);
