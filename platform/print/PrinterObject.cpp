// The printer object over the current printer.
#include "platform/print/Printers.h"
#include "platform/rtl/Formatting.h"

namespace {
// BeginDoc falls back on this name when no title was set.
constexpr const Char* DefaultTitle = u"Document";
}

// Refresh starts from an empty list and index -1, so the object opens on the default printer.
// Recreate throws when no information DC can be made; Printer() then still holds null and a later
// call tries again.
TPrinter::TPrinter() : FPrinters(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>()) {
  Refresh();
}

TPrinter::~TPrinter() {
  FCanvas->SetHandle(nullptr);  // the DC goes after it; an open job is discarded
}

void TPrinter::Refresh() {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  // The selection is kept by name because positions can shift: a printer at index 2 that is now
  // second in the list gets index 1. A name no longer listed gives -1, the default printer.
  String current = FPrinterIndex >= 0 && FPrinterIndex < FPrinters->Count() ? FPrinters->Strings(FPrinterIndex)
                                                                           : String();
  FPrinters->Clear();
  std::vector<PRINTER_INFO_4> list;
  EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, list);
  for (const PRINTER_INFO_4& p : list) FPrinters->Add(p.pPrinterName);
  FPrinterIndex = current.empty() ? -1 : FPrinters->IndexOf(current);
  Recreate();
}

TStrings* TPrinter::Printers() { return FPrinters.get(); }

void TPrinter::SetPrinterIndex(Integer Value) {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  if (Value < -1 || Value >= FPrinters->Count()) throw EPrinter(u"Printer index out of range");
  FPrinterIndex = Value;
  Recreate();
}

String TPrinter::PrinterName() const {
  if (FPrinterIndex >= 0 && FPrinterIndex < FPrinters->Count()) return FPrinters->Strings(FPrinterIndex);
  return DefaultPrinterName();
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  FOrientation = Value;
  Recreate();
}

void TPrinter::SetPaperSize(Integer Id, Integer CustomWidth, Integer CustomHeight) {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  if (Id == DMPAPER_USER) {
    // The upper limit is what the SHORT fields of DEVMODE can carry; in tenths of a millimetre
    // 32767 is 3276.7 mm.
    if (CustomWidth <= 0 || CustomHeight <= 0 || CustomWidth > 32767 || CustomHeight > 32767)
      throw EPrinter(u"A custom paper size needs a width and a length");
  } else if (!FindPaperSize(Id)) {
    throw EPrinter(u"Unknown paper size " + IntToStr(Id));
  }
  Integer oldPaper = FPaper, oldW = FPaperWidth, oldH = FPaperHeight;
  FPaper = Id;
  FPaperWidth = Id == DMPAPER_USER ? CustomWidth : 0;
  FPaperHeight = Id == DMPAPER_USER ? CustomHeight : 0;
  // Recreate throws when the printer refuses the paper. The old values are put back and a DC is
  // made from them before the error goes on, so the object keeps working with its former paper.
  try {
    Recreate();
  } catch (...) {
    FPaper = oldPaper;
    FPaperWidth = oldW;
    FPaperHeight = oldH;
    Recreate();
    throw;
  }
}

void TPrinter::SetCopies(Integer Value) {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  if (Value < 1) throw EPrinter(u"The number of copies must be at least 1");
  FCopies = Value;
}

DEVMODE TPrinter::Mode() const {
  DEVMODE m;
  m.dmFields = DM_ORIENTATION | DM_COPIES;
  m.dmOrientation = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // Larger counts are capped to fit the SHORT: 40000 becomes 32767.
  m.dmCopies = SHORT(std::min(FCopies, 32767));
  // With 0 the paper flags stay out, so the printer's own default size remains in force.
  if (FPaper != 0) {
    m.dmFields |= DM_PAPERSIZE;
    m.dmPaperSize = SHORT(FPaper);
    if (FPaper == DMPAPER_USER) {
      m.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      m.dmPaperWidth = SHORT(FPaperWidth);
      m.dmPaperLength = SHORT(FPaperHeight);
    }
  }
  return m;
}

void TPrinter::Check(bool Ok) {
  if (Ok) return;
  String m = PrintErrorMessage();
  throw EPrinter(m.empty() ? String(u"The printer failed") : m);
}

// An information DC for the current settings; a printer that is gone leaves none.
void TPrinter::Recreate() {
  // The canvas lets go before its DC is freed. If the new DC cannot be made, FDC is left null and
  // Handle() tries again at its next call.
  FCanvas->SetHandle(nullptr);
  FDC = TDcHandle();
  DEVMODE m = Mode();
  FDC = TDcHandle(CreateIC(String(), PrinterName(), String(), &m));
  Check(FDC != nullptr);
}

HDC TPrinter::Handle() {
  if (!FDC) Recreate();
  return FDC;
}

TCanvas* TPrinter::Canvas() {
  HDC dc = Handle();
  if (!FCanvas->HandleAllocated() || FCanvas->Handle() != dc) FCanvas->SetHandle(dc);
  // Point sizes follow the device: at 600 dots per inch a 12 point font is 100 pixels high.
  FCanvas->Font()->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSY));
  return FCanvas.get();
}

Integer TPrinter::PageWidth() { return GetDeviceCaps(Handle(), HORZRES); }
Integer TPrinter::PageHeight() { return GetDeviceCaps(Handle(), VERTRES); }

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  FCanvas->SetHandle(nullptr);
  FDC = TDcHandle();
  DEVMODE m = Mode();
  // Held in a local until the job has started, so if no DC can be made FPrinting stays false and
  // FDC null, for Handle() to fill again.
  TDcHandle dc(CreateDC(String(), PrinterName(), String(), &m));
  Check(dc != nullptr);
  DOCINFO di;
  String title = FTitle.empty() ? String(DefaultTitle) : FTitle;
  di.lpszDocName = title.c_str();
  di.lpszOutput = FFileName.empty() ? nullptr : FFileName.c_str();
  if (StartDoc(dc, &di) <= 0 || StartPage(dc) <= 0) {
    // Read before the DC is freed and Recreate runs, since later printing calls can replace the
    // message.
    String msg = PrintErrorMessage();
    dc = TDcHandle();
    Recreate();
    throw EPrinter(msg.empty() ? String(u"The printer could not start the document") : msg);
  }
  FDC = std::move(dc);
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  Canvas();
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter(u"Printer is not currently printing");
  // The page counter moves on only when the old page was closed and the new one opened; after a
  // failed EndPage no StartPage is tried.
  Check(EndPage(FDC) > 0 && StartPage(FDC) > 0);
  ++FPageNumber;
  FCanvas->Refresh();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter(u"Printer is not currently printing");
  EndPage(FDC);
  bool ok = ::EndDoc(FDC) > 0;
  // Taken before Recreate can replace it. The job state is cleared before the throw below, so a
  // document that failed to finish is over all the same.
  String msg = PrintErrorMessage();
  FPrinting = false;
  FPageNumber = 0;
  Recreate();
  if (!ok) throw EPrinter(msg.empty() ? String(u"The document could not be finished") : msg);
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter(u"Printer is not currently printing");
  AbortDoc(FDC);
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
  Recreate();
}

TPrinter* Printer() {
  static std::unique_ptr<TPrinter> printer;
  if (!printer) printer = std::make_unique<TPrinter>();
  return printer.get();
}
