/*
 * Gives the report one interface to printers, whether a Windows printer driven through its DEVMODE
 * and device context or a virtual one that only knows paper sizes. TfrxPrinters lists them and
 * initializes a printer when it is selected; from then on its papers, bins, margins and resolution
 * can be read. A job runs BeginDoc, then for each page SetPrintParams, BeginPage and EndPage, then
 * EndDoc or Abort. Outside a job the system printer holds an information context, good for
 * measuring only, and inside one a real printing context. Failures are mostly left in FLastError,
 * and a null FMode marks a system printer that could not be opened.
 */
#include "report/engine/PrinterLayer.h"

#include <cmath>
#include <cstdint>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Strings.h"
#include "report/model/base/StringTable.h"

namespace {

using PrinterLayer::IdObject;
using PrinterLayer::InvalidPrinterText;
using PrinterLayer::ObjectId;

// Device units to whole millimetres (halves to even, as the default rounding mode does).
Extended ToMM(Integer Units, Integer Dpi) { return std::nearbyint(Units / Extended(Dpi) * 25.4L); }

// Driver names come in fixed-width fields, and a name that fills its field has no terminator, so
// the scan stops at Max as well.
String FromZ(const Char* Text, Integer Max) {
  Integer n = 0;
  while (n < Max && Text[n]) ++n;
  return String(Text, static_cast<size_t>(n));
}

}  // namespace

// ---- Canvas --------------------------------------------------------------------------------

void TfrxPrinterCanvas::UpdateFont() {
  // Keeps the point size while moving the font to the printer's resolution: the size is read
  // before the resolution changes and set again after, so its pixel height is worked out anew. At
  // 600 dpi, 10 points are about 83 pixels. Before the printer has been measured the resolution is
  // 0 and the font is left alone.
  Integer dpi = FPrinter->DPI().Y;
  if (dpi <= 0 || Font()->PixelsPerInch() == dpi) return;
  Integer size = Font()->Size();
  Font()->SetPixelsPerInch(dpi);
  Font()->SetSize(size);
}

// A font assigned since the last drawing may still have the screen's resolution, so it is adjusted
// before the canvas is used.
void TfrxPrinterCanvas::Changing() {
  UpdateFont();
  TCanvas::Changing();
}

// ---- Common printer ------------------------------------------------------------------------

TfrxCustomPrinter::TfrxCustomPrinter(const String& AName, const String& APort)
    : FBins(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TfrxPrinterCanvas>(this)),
      FName(AName),
      FPapers(std::make_unique<TStringList>()),
      FPort(APort) {
  // Entry 0 of each list is in place from the start, so the lookups by name below can fall back on
  // it. Init skips these two ids when the driver lists them, which avoids doubles.
  FBins->AddObject(ResourceTable()->Get(u"prDefault"), IdObject(DMBIN_AUTO));
  FPapers->AddObject(ResourceTable()->Get(u"prCustom"), IdObject(DMPAPER_USER));
}

TfrxCustomPrinter::~TfrxCustomPrinter() = default;

// The base printer accepts any settings and changes nothing; the derived printers do the work.
bool TfrxCustomPrinter::SetViewParams(Integer, Extended, Extended, TPrinterOrientation) { return true; }

bool TfrxCustomPrinter::SetPrintParams(Integer, Extended, Extended, TPrinterOrientation, Integer, Integer,
                                       Integer) {
  return true;
}

Integer TfrxCustomPrinter::BinIndex(Integer ABin) const {
  for (Integer i = 0; i < FBins->Count(); ++i)
    if (ObjectId(FBins->Objects(i)) == ABin) return i;
  return -1;
}

// Gives the first position with this id, or -1. The print dialog also uses it to find the custom
// size it leaves out of its sheet list.
Integer TfrxCustomPrinter::PaperIndex(Integer APaper) const {
  for (Integer i = 0; i < FPapers->Count(); ++i)
    if (ObjectId(FPapers->Objects(i)) == APaper) return i;
  return -1;
}

// The name must match exactly, and the first of several equal names wins. An unknown name gives
// the id of entry 0, the automatic bin.
Integer TfrxCustomPrinter::BinNameToNumber(const String& AName) const {
  for (Integer i = 0; i < FBins->Count(); ++i)
    if (FBins->Strings(i) == AName) return ObjectId(FBins->Objects(i));
  return ObjectId(FBins->Objects(0));
}

// Works like BinNameToNumber; an unknown name gives the custom size.
Integer TfrxCustomPrinter::PaperNameToNumber(const String& AName) const {
  for (Integer i = 0; i < FPapers->Count(); ++i)
    if (FPapers->Strings(i) == AName) return ObjectId(FPapers->Objects(i));
  return ObjectId(FPapers->Objects(0));
}

// ---- System printer ------------------------------------------------------------------------

TfrxPrinter::TfrxPrinter(const String& AName, const String& APort) : TfrxCustomPrinter(AName, APort) {}

// An open job is aborted first, while its context still exists.
TfrxPrinter::~TfrxPrinter() {
  if (FPrinting) Abort();
  CloseDevModeBlock();
}

// Sets FMode last, only after the printer has opened and the driver has filled the settings. The
// other methods can therefore take a non-null FMode as proof of both.
void TfrxPrinter::OpenDevModeBlock() {
  if (!OpenPrinter(FName, &FHandle, nullptr)) {
    FHandle = nullptr;
    FLastError = PrintErrorMessage();
    return;
  }
  LONG size = DocumentProperties(nullptr, FHandle, FName, nullptr, nullptr, 0);
  if (size <= 0) {
    FLastError = PrintErrorMessage();
    return;
  }
  auto mode = std::make_unique<DEVMODE>();
  if (DocumentProperties(nullptr, FHandle, FName, mode.get(), nullptr, DM_OUT_BUFFER) < 0) {
    FLastError = PrintErrorMessage();
    return;
  }
  FMode = std::move(mode);
}

void TfrxPrinter::CloseDevModeBlock() {
  // The canvas lets go of the context before it is deleted; otherwise it would hold a dead handle.
  FCanvas->SetHandle(nullptr);
  FDC = TDcHandle();
  if (FHandle) ClosePrinter(FHandle);
  FHandle = nullptr;
  FMode.reset();
}

// Creates a context only if there is none, and the kind depends on FPrinting: one that prints
// inside a job, an information context otherwise. Code that changes FPrinting or FMode has to go
// through RecreateDC for the change to show.
void TfrxPrinter::EnsureDC() {
  if (FDC || !FMode) return;
  FDC = TDcHandle(FPrinting ? CreateDC(FDriver, FName, FPort, FMode.get())
                            : CreateIC(FDriver, FName, FPort, FMode.get()));
  if (!FDC) FLastError = PrintErrorMessage();
  FCanvas->SetHandle(FDC);
  FCanvas->UpdateFont();
}

void TfrxPrinter::RecreateDC() {
  FCanvas->SetHandle(nullptr);
  FDC = TDcHandle();
  EnsureDC();
}

// Inside a job the printing context takes the new settings for the next page; outside one a
// fresh information context measures them.
bool TfrxPrinter::ResetDeviceContext() {
  if (FPrinting && FDC) {
    // Resetting keeps the running job; a new context would not belong to it. Windows does not
    // allow this between StartPage and EndPage, so new settings must come before BeginPage.
    const bool ok = ResetDC(FDC, FMode.get()) != nullptr;
    if (!ok) {
      FLastError = PrintErrorMessage();
      if (FLastError.empty()) FLastError = InvalidPrinterText;
    }
    // The handle is the same after the reset; passing through null makes the canvas release it and
    // take it up again.
    FCanvas->SetHandle(nullptr);
    FCanvas->SetHandle(FDC);
    FCanvas->UpdateFont();
    return ok;
  }
  RecreateDC();
  // True even if no context could be created: UpdateDeviceCaps, which TakeModeOrRevert calls next,
  // detects that.
  return true;
}

bool TfrxPrinter::UpdateDeviceCaps() {
  EnsureDC();
  Integer dpiX = FDC ? GetDeviceCaps(FDC, LOGPIXELSX) : 0;
  Integer dpiY = FDC ? GetDeviceCaps(FDC, LOGPIXELSY) : 0;
  // Both resolutions are divisors below, so a zero ends here, with the former measurements left as
  // they were.
  if (dpiX == 0 || dpiY == 0) {
    FLastError = InvalidPrinterText;
    if (!FDC) {
      String why = PrintErrorMessage();
      if (!why.empty()) FLastError += u": " + why;
    }
    return false;
  }
  FDPI = TPoint{dpiX, dpiY};
  // Sizes are rounded to whole millimetres: 4960 units at 600 dpi are 209.97 mm and become 210.
  FPaperHeight = ToMM(GetDeviceCaps(FDC, PHYSICALHEIGHT), dpiY);
  FPaperWidth = ToMM(GetDeviceCaps(FDC, PHYSICALWIDTH), dpiX);
  FLeftMargin = ToMM(GetDeviceCaps(FDC, PHYSICALOFFSETX), dpiX);
  FTopMargin = ToMM(GetDeviceCaps(FDC, PHYSICALOFFSETY), dpiY);
  // The right margin is what the printable width and left margin leave: 210 - 200 - 5 = 5 mm. The
  // bottom margin follows the same way.
  FRightMargin = FPaperWidth - ToMM(GetDeviceCaps(FDC, HORZRES), dpiX) - FLeftMargin;
  FBottomMargin = FPaperHeight - ToMM(GetDeviceCaps(FDC, VERTRES), dpiY) - FTopMargin;
  return true;
}

// Runs once, when the printer is first selected. A failure leaves FInitialized false, so selecting
// the printer again makes another attempt.
void TfrxPrinter::Init() {
  if (FInitialized) return;
  if (!FMode) OpenDevModeBlock();
  if (!FMode) return;
  RecreateDC();
  if (!UpdateDeviceCaps()) {
    CloseDevModeBlock();
    return;
  }
  // The driver's own settings are kept from here on: EndDoc restores the bin and duplex, and
  // SetPrintParams falls back on them.
  FDefPaper = FMode->dmPaperSize;
  FDefBin = FMode->dmDefaultSource;
  FDefDuplex = FMode->dmDuplex;
  FPaper = FDefPaper;
  FDefPaperWidth = FPaperWidth;
  FDefPaperHeight = FPaperHeight;
  FDefOrientation = FMode->dmOrientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;
  FOrientation = FDefOrientation;

  // Papers and bins as the driver lists them; a driver listing more than it can name gets
  // only the named ones.
  Integer count = DeviceCapabilities(FName, FPort, DC_PAPERS, nullptr, FMode.get());
  if (count > 0) {
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<Char> names(static_cast<size_t>(count) * PaperNameLength);
    Integer got = DeviceCapabilities(FName, FPort, DC_PAPERS, ids.data(), FMode.get());
    Integer named = DeviceCapabilities(FName, FPort, DC_PAPERNAMES, names.data(), FMode.get());
    // The smaller count keeps ids and names paired, and a failed call, which answers -1, adds
    // nothing.
    for (Integer i = 0; i < std::min(got, named); ++i)
      if (ids[size_t(i)] != DMPAPER_USER)
        FPapers->AddObject(FromZ(&names[size_t(i) * PaperNameLength], PaperNameLength), IdObject(ids[size_t(i)]));
  }
  count = DeviceCapabilities(FName, FPort, DC_BINS, nullptr, FMode.get());
  if (count > 0) {
    std::vector<WORD> ids(static_cast<size_t>(count));
    std::vector<Char> names(static_cast<size_t>(count) * BinNameLength);
    Integer got = DeviceCapabilities(FName, FPort, DC_BINS, ids.data(), FMode.get());
    Integer named = DeviceCapabilities(FName, FPort, DC_BINNAMES, names.data(), FMode.get());
    // Unlike papers, bins the driver does not name are still listed, with an empty name, so
    // BinIndex finds them by id.
    for (Integer i = 0; i < got; ++i)
      if (ids[size_t(i)] != DMBIN_AUTO)
        FBins->AddObject(i < named ? FromZ(&names[size_t(i) * BinNameLength], BinNameLength) : String(),
                         IdObject(ids[size_t(i)]));
  }
  // In both fields -1 means that the user has chosen nothing in the properties dialog.
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
  FLastError.clear();
}

// Puts the settings already written to FMode into effect and measures the result; Saved is the
// caller's copy from before the edit. On refusal the old settings are applied again and false is
// returned, with the first failure's reason in FLastError. NewDC asks for a fresh context instead
// of a reset one.
bool TfrxPrinter::TakeModeOrRevert(const DEVMODE& Saved, bool NewDC) {
  auto apply = [&] {
    if (NewDC) {
      RecreateDC();
      return true;
    }
    return ResetDeviceContext();
  };
  // A context that kept its old sheet still answers its capabilities: that is no success.
  if (apply() && UpdateDeviceCaps()) return true;
  // The device refused the settings: go back to what worked, keeping the reason.
  const String why = FLastError;
  *FMode = Saved;
  apply();
  UpdateDeviceCaps();
  FLastError = why;
  return false;
}

bool TfrxPrinter::SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                TPrinterOrientation AOrientation) {
  if (!FMode) {
    FLastError = InvalidPrinterText;
    return false;
  }
  if (APaperSize == DMPAPER_USER) {
    // A custom size is measured as A4 to get the resolution and margins, then only the width and
    // height are replaced. They are taken as given, with no swap for landscape.
    if (!SetViewParams(DMPAPER_A4, 0, 0, AOrientation)) return false;
    FPaperWidth = APaperWidth;
    FPaperHeight = APaperHeight;
  } else {
    DEVMODE saved = *FMode;
    // Only paper and orientation are marked as set, so the driver is not asked to take anything
    // else from the block.
    FMode->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    FMode->dmPaperSize = SHORT(APaperSize);
    FMode->dmOrientation = AOrientation == poPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    if (!TakeModeOrRevert(saved, true)) return false;
  }
  FPaper = APaperSize;
  FOrientation = AOrientation;
  return true;
}

// Sets up the sheet, bin, duplex and copies of the pages to come. Paper and orientation are
// recorded only after the device has accepted them.
bool TfrxPrinter::SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                 TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies) {
  if (!FMode) {
    FLastError = InvalidPrinterText;
    return false;
  }
  DEVMODE saved = *FMode;
  FMode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
  if (APaperSize == DMPAPER_USER) {
    FMode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    bool portrait = AOrientation == poPortrait;
    // DEVMODE wants tenths of a millimetre for the sheet held upright, so landscape swaps the
    // sides: 297 by 210 mm gives length 2970 and width 2100.
    FMode->dmPaperLength = SHORT(std::lround((portrait ? APaperHeight : APaperWidth) * 10));
    FMode->dmPaperWidth = SHORT(std::lround((portrait ? APaperWidth : APaperHeight) * 10));
  } else {
    FMode->dmPaperLength = 0;
    FMode->dmPaperWidth = 0;
  }
  FMode->dmPaperSize = SHORT(APaperSize);
  FMode->dmOrientation = AOrientation == poPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  FMode->dmCopies = SHORT(ACopies);

  Integer bin = ABin;
  // The automatic bin gives way to the one from the properties dialog, or else to the driver's
  // default. A bin the report names itself is kept.
  if (bin == DMBIN_AUTO) bin = FBin != -1 ? FBin : FDefBin;
  FMode->dmDefaultSource = SHORT(bin);

  // The report's duplex: 0 the printer's default, 1 vertical, 2 horizontal, 3 simplex.
  Integer duplex = ADuplex == 0 ? FDefDuplex : ADuplex + 1;
  if (duplex == 4) duplex = DMDUP_SIMPLEX;
  // A duplex changed in the properties dialog overrides the report's.
  if (FDuplex != -1) duplex = FDuplex;
  if (duplex != DMDUP_SIMPLEX) FMode->dmFields |= DM_DUPLEX;
  FMode->dmDuplex = SHORT(duplex);

  if (!TakeModeOrRevert(saved, false)) return false;
  FPaper = APaperSize;
  FOrientation = AOrientation;
  return true;
}

// Starts the job. A failure shows only in FLastError and in FPrinting being false again, after
// which the page methods do nothing.
void TfrxPrinter::BeginDoc() {
  // Must be set before the context is recreated, or EnsureDC would make one that cannot print.
  FPrinting = true;
  String title = FTitle.empty() ? String(u"Vidu Zozora Document") : FTitle;
  DOCINFO info;
  info.lpszDocName = title.c_str();
  info.lpszOutput = FFileName.empty() ? nullptr : FFileName.c_str();
  RecreateDC();
  if (!FDC || StartDoc(FDC, &info) <= 0) {
    FLastError = PrintErrorMessage();
    if (FLastError.empty()) FLastError = InvalidPrinterText;
    FPrinting = false;
    RecreateDC();
  }
}

void TfrxPrinter::BeginPage() {
  if (FPrinting && FDC) StartPage(FDC);
}

void TfrxPrinter::EndPage() {
  // The global qualifier reaches the Windows function; without it the method would call itself.
  if (FPrinting && FDC) ::EndPage(FDC);
}

// Ends the job and returns the printer to measuring with its default bin and duplex, so choices
// from the properties dialog last for one job. With no job open it succeeds and still resets
// these.
bool TfrxPrinter::EndDoc() {
  const bool ok = !FPrinting || !FDC || ::EndDoc(FDC) > 0;
  // Read at once, because the calls that follow may overwrite the system's last error.
  const String why = ok ? String() : PrintErrorMessage();
  FPrinting = false;
  RecreateDC();
  FBin = -1;
  FDuplex = -1;
  if (FMode) {
    FMode->dmFields |= DM_DEFAULTSOURCE | DM_DUPLEX;
    FMode->dmDefaultSource = SHORT(FDefBin);
    FMode->dmDuplex = SHORT(FDefDuplex);
    RecreateDC();
  }
  if (!ok) FLastError = why.empty() ? String(InvalidPrinterText) : why;
  return ok;
}

// Drops the job, then lets EndDoc do the shared clean-up.
void TfrxPrinter::Abort() {
  if (FPrinting && FDC) AbortDoc(FDC);
  // An aborted document has nothing to finish: what the end says of it is no error.
  const String why = FLastError;
  EndDoc();
  FLastError = why;
}

// Opens a job that sends bytes straight to the spooler through the printer handle, bypassing the
// canvas. Data goes through WriteRAWDoc, and EndRAWDoc closes the page and then the document.
void TfrxPrinter::BeginRAWDoc() {
  RecreateDC();
  if (!FHandle) return;
  DOC_INFO_1 info;
  info.pDocName = FTitle.c_str();
  info.pDatatype = u"RAW";
  if (StartDocPrinter(FHandle, 1, &info) == 0 || !StartPagePrinter(FHandle)) FLastError = PrintErrorMessage();
}

void TfrxPrinter::WriteRAWDoc(const std::string& buf) {
  if (!FHandle) return;
  DWORD written = 0;
  if (!WritePrinter(FHandle, buf.data(), DWORD(buf.size()), &written)) FLastError = PrintErrorMessage();
}

void TfrxPrinter::EndRAWDoc() {
  if (!FHandle) return;
  EndPagePrinter(FHandle);
  EndDocPrinter(FHandle);
}

void TfrxPrinter::PropertiesDlg() {
  if (!FMode) return;
  SHORT oldDuplex = FMode->dmDuplex;
  // A copy serves as input, since the driver writes its answer into FMode; it is also what Cancel
  // restores.
  DEVMODE in = *FMode;
  // Only OK takes the user's choices: Cancel (a positive answer too) keeps the job as it was.
  if (DocumentProperties(nullptr, FHandle, FName, FMode.get(), &in, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) !=
      IDOK) {
    *FMode = in;
    return;
  }
  FBin = FMode->dmDefaultSource;
  // Only a real change overrides the report's duplex; pressing OK with it untouched leaves the
  // report's choice in force. The bin above is taken in either case.
  if (FMode->dmDuplex != oldDuplex) FDuplex = FMode->dmDuplex;
  RecreateDC();
}

// ---- Virtual printer -----------------------------------------------------------------------

void TfrxVirtualPrinter::Init() {
  if (FInitialized) return;
  FDPI = TPoint{600, 600};
  FDefPaper = DMPAPER_A4;
  FDefOrientation = poPortrait;
  FDefPaperWidth = 210;
  FDefPaperHeight = 297;
  Integer count = 0;
  const TPaperInfo* table = PaperTable(count);
  for (Integer i = 0; i < count; ++i) FPapers->AddObject(String(), IdObject(table[i].Typ));
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

bool TfrxVirtualPrinter::SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                       TPrinterOrientation AOrientation) {
  Extended w = 0, h = 0;
  if (APaperSize != DMPAPER_USER && PaperDimensionsById(APaperSize, w, h)) {
    // The table holds upright sizes, so A4 in landscape becomes 297 by 210. Sizes from the caller,
    // used for custom or unknown papers, are not swapped.
    if (AOrientation == poLandscape) std::swap(w, h);
    FPaper = APaperSize;
  } else {
    w = APaperWidth;
    h = APaperHeight;
    FPaper = DMPAPER_USER;
  }
  FPaperWidth = w;
  FPaperHeight = h;
  FOrientation = AOrientation;
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 5;
  return true;
}

bool TfrxVirtualPrinter::SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                                        TPrinterOrientation AOrientation, Integer ABin, Integer, Integer) {
  // Duplex and copies mean nothing without a device and are ignored.
  SetViewParams(APaperSize, APaperWidth, APaperHeight, AOrientation);
  FBin = ABin;
  return true;
}

// ---- The printer list ----------------------------------------------------------------------

TfrxPrinters::TfrxPrinters() : FPrinters(std::make_unique<TStringList>()) {
  FillPrinters();
  if (!FPrinterList.empty()) {
    Integer index = IndexOf(DefaultPrinterName());
    // A default printer that is not in the list gives way to the first one.
    SetPrinterIndex(index == -1 ? 0 : index);
  } else {
    // The virtual printer is in the object list only: the name list stays empty.
    FPrinterList.push_back(std::make_unique<TfrxVirtualPrinter>(ResourceTable()->Get(u"prVirtual"), String()));
    FHasPhysicalPrinters = false;
    SetPrinterIndex(0);
  }
}

TfrxPrinters::~TfrxPrinters() { Clear(); }

void TfrxPrinters::Clear() {
  FPrinterList.clear();
  FPrinters->Clear();
  FPrinterIndex = -1;
  FHasPhysicalPrinters = false;
}

// Adds to both lists together, so one index fits the name and the printer alike.
void TfrxPrinters::AddPrinter(const String& AName, const String& APort) {
  FPrinterList.push_back(std::make_unique<TfrxPrinter>(AName, APort));
  FPrinters->Add(AName);
}

// Only names are collected here; each driver is opened when its printer is first selected. If the
// enumeration fails, the lists stay empty and the constructor adds the virtual printer.
void TfrxPrinters::FillPrinters() {
  Clear();
  std::vector<PRINTER_INFO_4> found;
  if (!EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, found)) return;
  for (const PRINTER_INFO_4& p : found) {
    AddPrinter(p.pPrinterName, String());
    // The PDF-file printer is always listed; it alone does not make a printer installed.
    if (p.pPrinterName != PdfPrinterName) FHasPhysicalPrinters = true;
  }
}

Integer TfrxPrinters::IndexOf(const String& AName) const {
  for (Integer i = 0; i < FPrinters->Count(); ++i)
    if (AnsiCompareText(FPrinters->Strings(i), AName) == 0) return i;
  return -1;
}

TfrxCustomPrinter* TfrxPrinters::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Integer(FPrinterList.size())) return nullptr;
  return FPrinterList[size_t(Index)].get();
}

// Makes a printer current and initializes it. A value of -1 asks for the system default, and if
// that is not listed there is no current printer, yet the answer is true. Values outside the list
// return false and change nothing. True does not mean the printer opened; Initialized tells that.
bool TfrxPrinters::SetPrinterIndex(Integer Value) {
  if (Value == -1) Value = IndexOf(DefaultPrinterName());
  else if (Value < -1 || Value >= Integer(FPrinterList.size())) return false;
  FPrinterIndex = Value;
  if (FPrinterIndex != -1) FPrinterList[size_t(FPrinterIndex)]->Init();
  return true;
}

String TfrxPrinters::DefaultPrinterName() {
  String device = GetProfileString(u"windows", u"device", String());
  if (device.size() > 255) device.resize(255);
  // The entry reads name, driver, port, separated by commas; only the name is wanted, and an entry
  // without a comma gives an empty string.
  size_t comma = device.find(u',');
  return comma == String::npos ? String() : device.substr(0, comma);
}

// Builds the list at the first call and returns the same one from then on; the pointer stays owned
// here.
TfrxPrinters* InstalledPrinterList() {
  static std::unique_ptr<TfrxPrinters> list;
  if (!list) {
    list = std::make_unique<TfrxPrinters>();
    // New report pages take their paper from the current printer.
    SetPrinterDefaultsSource([] {
      TfrxPrinterDefaults d;
      // The list may still be under construction when page defaults are asked for. Then, or with a
      // printer that failed to open, the defaults of TfrxPrinterDefaults are returned as they are.
      TfrxCustomPrinter* p = list ? list->Printer() : nullptr;
      if (p && p->Initialized() && p->DefPaper() > 0) {
        d.Paper = p->DefPaper();
        d.Width = p->DefPaperWidth();
        d.Height = p->DefPaperHeight();
        d.Orientation = p->DefOrientation();
      }
      return d;
    });
  }
  return list.get();
}
