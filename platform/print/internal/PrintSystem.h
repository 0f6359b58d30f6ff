// The printing layer's system side (platform internal): what a printer offers and how a job
// reaches it. The system printers come from Qt's print support; tests put a system of their own
// in place with SetPrintSystem.
#pragma once

#include <QPainter>
#include <memory>
#include <span>
#include <vector>

#include "platform/print/Printers.h"
#include "platform/text/TextEngine.h"

struct TSystemPaper {
  SHORT Id;
  String Name;
};
struct TSystemBin {
  SHORT Id;
  String Name;
};

// One printer as the system describes it.
struct TPrinterInfo {
  String Name;
  String Port;
  bool Pdf = false;                // the print-to-PDF-file printer
  std::vector<TSystemPaper> Papers;  // ids of the paper table, in the printer's order
  std::vector<TSystemBin> Bins;
  bool Duplex = false;
  bool Collate = true;
  Integer MaxCopies = 999;
  std::vector<Integer> Resolutions;  // dots per inch, both axes
  DEVMODE Defaults;                  // every field set, dmFields all flags
  Integer MarginTenths = 0;          // unprintable edge on each side, tenths of a millimetre
};

// The page of a job: sheet size in tenths of a millimetre as printed (orientation applied).
struct TJobPage {
  Integer WidthTenths = 0, HeightTenths = 0;
  bool Landscape = false;
  Integer Dpi = 600;
  Integer Copies = 1;
  bool Collate = false;
  SHORT Duplex = DMDUP_SIMPLEX;
  SHORT Bin = DMBIN_AUTO;
};

// A job in progress on one printer.
class TPrintJob {
 public:
  virtual ~TPrintJob() = default;
  virtual QPainter* Painter() = 0;
  virtual bool NewPage() = 0;
  virtual bool End() = 0;    // false when the output could not be finished
  virtual void Abort() = 0;  // nothing of the job is kept
  // The sheet (size and orientation) of the pages started after this; false when the device
  // cannot change it inside the job.
  virtual bool SetNextPage(const TJobPage& Page) {
    (void)Page;
    return false;
  }
  // Why End or NewPage failed, when the system said ("" otherwise).
  virtual String LastError() const { return String(); }
  // A line of text drawn on the current page (see TPrinterHooks::TextLine).
  virtual void TextLine(StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const Integer> Drawn) {
    (void)Text, (void)RightToLeft, (void)Line, (void)Drawn;
  }
};

class TPrintSystem {
 public:
  virtual ~TPrintSystem() = default;
  // The system's printers (not the PDF printer) and the name of its default ("" when none).
  virtual std::vector<TPrinterInfo> Printers() = 0;
  virtual String DefaultPrinter() = 0;
  // A job on the named system printer, or to Output when it is not empty. Null with Error set
  // when it cannot start.
  virtual std::unique_ptr<TPrintJob> BeginJob(const String& Printer, const TJobPage& Page,
                                              const String& DocName, const String& Output,
                                              String& Error) = 0;
};

// Puts System in place of the current one and returns the former (null: back to Qt's).
std::unique_ptr<TPrintSystem> SetPrintSystem(std::unique_ptr<TPrintSystem> System);

// A job writing a PDF file of the given page: used by the PDF printer and for print to file.
std::unique_ptr<TPrintJob> CreatePdfJob(const String& File, const TJobPage& Page, const String& DocName,
                                        String& Error);

// The system in use (Qt's unless a test put another in place).
TPrintSystem& PrintSystem();
// Where the PDF printer writes a document given no output file: the user's documents folder,
// named after the document, never over an existing file.
String DefaultPdfFile(const String& DocName);
