/*
 * Stands in for the system's printers with ones a test describes. The scope's constructor fills a
 * shared state and installs a print system that reads it; the destructor puts back the system
 * found at construction, so nested scopes must end in reverse order. The state is read afresh on
 * each call, so a list given to SetPrinters shows at the next query. Jobs skip the printer list
 * altogether and become PDF files.
 */
#include "platform/print/TestPrinters.h"

#include <QString>
#include <filesystem>

#include "platform/print/internal/PrintSystem.h"

// Owned jointly by the scope and the installed system, which is how SetPrinters reaches a system
// already handed over to SetPrintSystem.
struct TTestPrinterScope::TState {
  std::vector<TTestPrinter> Printers;
  String Default;
  String Spool;
};

namespace {

class TTestSystem : public TPrintSystem {
 public:
  explicit TTestSystem(std::shared_ptr<TTestPrinterScope::TState> State) : FState(std::move(State)) {}

  std::vector<TPrinterInfo> Printers() override {
    std::vector<TPrinterInfo> list;
    for (const TTestPrinter& t : FState->Printers) {
      TPrinterInfo p;
      p.Name = t.Name;
      p.Port = u"test:" + t.Name;
      for (const auto& [id, name] : t.Papers) p.Papers.push_back({id, name});
      for (const auto& [id, name] : t.Bins) p.Bins.push_back({id, name});
      p.Duplex = t.Duplex;
      p.Resolutions = {t.Dpi};
      p.MarginTenths = t.MarginTenths;
      DEVMODE& m = p.Defaults;
      m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                   DM_PRINTQUALITY | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
      m.dmOrientation = t.DefaultOrientation;
      m.dmPaperSize = t.DefaultPaper;
      m.dmCopies = 1;
      m.dmDefaultSource = t.DefaultBin;
      // Repeats the single resolution offered above on both axes; Dpi has to fit a SHORT, so at
      // most 32767.
      m.dmPrintQuality = m.dmYResolution = SHORT(t.Dpi);
      m.dmDuplex = t.DefaultDuplex;
      m.dmCollate = DMCOLLATE_TRUE;
      list.push_back(std::move(p));
    }
    return list;
  }
  String DefaultPrinter() override { return FState->Default; }
  std::unique_ptr<TPrintJob> BeginJob(const String& Printer, const TJobPage& Page, const String& DocName,
                                      const String& Output, String& Error) override {
    String file = Output;
    // Without an output file the printer's name picks the path: "Lab" goes to Lab.pdf in the spool
    // folder, and a second job on "Lab" gets the same path.
    if (file.empty()) {
      std::filesystem::path dir(QString::fromStdU16String(FState->Spool).toStdString());
      file = QString::fromStdString((dir / (QString::fromStdU16String(Printer).toStdString() + ".pdf")).string())
                 .toStdU16String();
    }
    return CreatePdfJob(file, Page, DocName, Error);
  }

 private:
  std::shared_ptr<TTestPrinterScope::TState> FState;
};

}  // namespace

TTestPrinterScope::TTestPrinterScope(std::vector<TTestPrinter> Printers, const String& Default,
                                     const String& SpoolFolder)
    : FState(std::make_shared<TState>()) {
  FState->Printers = std::move(Printers);
  FState->Default = Default;
  FState->Spool = SpoolFolder;
  FOld = SetPrintSystem(std::make_unique<TTestSystem>(FState));
}

TTestPrinterScope::~TTestPrinterScope() {
  SetPrintSystem(std::move(FOld));
}

void TTestPrinterScope::SetPrinters(std::vector<TTestPrinter> Printers, const String& Default) {
  FState->Printers = std::move(Printers);
  FState->Default = Default;
}
