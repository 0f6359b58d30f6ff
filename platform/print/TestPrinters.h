// Printers that tests describe, put in place of the system's (the machines that run tests have
// none). Jobs on them are written as PDF files into a spool folder, one per printer name. The
// print-to-PDF-file printer stays in the list as always.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/print/Printers.h"

class TPrintSystem;

struct TTestPrinter {
  String Name;
  std::vector<std::pair<SHORT, String>> Papers{{DMPAPER_A4, u"A4"}, {DMPAPER_A5, u"A5"}, {DMPAPER_LETTER, u"Letter"}};
  std::vector<std::pair<SHORT, String>> Bins{{DMBIN_AUTO, u"Automatic"}, {DMBIN_MANUAL, u"Manual feed"}};
  bool Duplex = true;
  Integer Dpi = 300;
  SHORT DefaultPaper = DMPAPER_A4;
  SHORT DefaultOrientation = DMORIENT_PORTRAIT;
  SHORT DefaultBin = DMBIN_AUTO;
  SHORT DefaultDuplex = DMDUP_SIMPLEX;
  Integer MarginTenths = 0;  // unprintable edge on each side
};

// While it lives, the system's printers are Printers and its default is Default ("": none).
class TTestPrinterScope {
 public:
  TTestPrinterScope(std::vector<TTestPrinter> Printers, const String& Default, const String& SpoolFolder);
  ~TTestPrinterScope();
  TTestPrinterScope(const TTestPrinterScope&) = delete;
  TTestPrinterScope& operator=(const TTestPrinterScope&) = delete;

  // Printers come and go while a test runs.
  void SetPrinters(std::vector<TTestPrinter> Printers, const String& Default);

  struct TState;

 private:
  std::shared_ptr<TState> FState;
  std::unique_ptr<TPrintSystem> FOld;
};
