// Printers: the paper table by id (sizes in tenths of a millimetre), the device-mode record
// (DEVMODE), the printer list of the system plus the print-to-PDF-file printer that is always
// there, printer DCs (CreateDC/CreateIC, drawn on through the GDI), device capabilities, raw
// output to a file, and the TPrinter object over the current printer.
//
// Calls that fail return the failure value of their kind (null, false, -1) and leave a message
// for PrintErrorMessage(); TPrinter raises EPrinter with that message.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/MessageBoxes.h"  // IDOK, IDCANCEL

// ---- Paper sizes ---------------------------------------------------------------------------

constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_A3 = 8;
constexpr SHORT DMPAPER_A4 = 9;
constexpr SHORT DMPAPER_A5 = 11;
constexpr SHORT DMPAPER_USER = 256;  // a custom size given in dmPaperWidth/dmPaperLength

struct TPaperSize {
  SHORT Id;
  const Char* Name;
  Integer Width;   // portrait, tenths of a millimetre
  Integer Height;
};

// The standard papers in id order (ids 48, 49 and 256 are not among them).
const std::vector<TPaperSize>& PaperSizes();
// The paper of an id, or null for an id the table does not hold.
const TPaperSize* FindPaperSize(Integer Id);

// ---- Device mode ---------------------------------------------------------------------------

constexpr Integer CCHDEVICENAME = 32;
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;

constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;
constexpr SHORT DMDUP_SIMPLEX = 1;
constexpr SHORT DMDUP_VERTICAL = 2;
constexpr SHORT DMDUP_HORIZONTAL = 3;
constexpr SHORT DMCOLLATE_FALSE = 0;
constexpr SHORT DMCOLLATE_TRUE = 1;
constexpr SHORT DMBIN_ONLYONE = 1;
constexpr SHORT DMBIN_LOWER = 2;
constexpr SHORT DMBIN_MIDDLE = 3;
constexpr SHORT DMBIN_MANUAL = 4;
constexpr SHORT DMBIN_ENVELOPE = 5;
constexpr SHORT DMBIN_AUTO = 7;
constexpr SHORT DMBIN_TRACTOR = 8;
constexpr SHORT DMBIN_LARGECAPACITY = 11;
constexpr SHORT DMBIN_CASSETTE = 14;
constexpr SHORT DMBIN_USER = 256;  // first id of a tray the driver names itself

// A plain record (zero-filled memory is a valid empty one). Fields count only when their flag
// is in dmFields; dmPrintQuality is the horizontal resolution in dots per inch.
struct DEVMODE {
  Char dmDeviceName[CCHDEVICENAME] = {};
  WORD dmSpecVersion = 0x0401;
  WORD dmSize = sizeof(DEVMODE);
  DWORD dmFields = 0;
  SHORT dmOrientation = 0;
  SHORT dmPaperSize = 0;
  SHORT dmPaperLength = 0;  // tenths of a millimetre
  SHORT dmPaperWidth = 0;
  SHORT dmCopies = 0;
  SHORT dmDefaultSource = 0;
  SHORT dmPrintQuality = 0;
  SHORT dmDuplex = 0;
  SHORT dmYResolution = 0;
  SHORT dmCollate = 0;
};

// ---- The printer list ----------------------------------------------------------------------

// Name of the printer that writes PDF files; it is always in the list.
extern const Char* const PdfPrinterName;
// The file the PDF printer last wrote a document to that was given no output file ("" before
// any). It chooses that file itself (the user's documents folder, named after the document,
// never over an existing file) and, once the document is complete, tells the user where it is
// in an information box.
String LastPdfPrinterFile();

constexpr DWORD PRINTER_ENUM_LOCAL = 2;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 4;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x4;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x40;
struct PRINTER_INFO_4 {
  String pPrinterName;
  String pServerName;
  DWORD Attributes = 0;
};
struct PRINTER_INFO_5 {
  String pPrinterName;
  String pPortName;  // ports separated by commas
  DWORD Attributes = 0;
};
// The printers of the system followed by the PDF printer. Levels 4 and 5; false for another.
BOOL EnumPrinters(DWORD Flags, std::vector<PRINTER_INFO_4>& Printers);
BOOL EnumPrinters(DWORD Flags, std::vector<PRINTER_INFO_5>& Printers);
// The system's default printer, or the PDF printer when the system has none.
String DefaultPrinterName();
// The profile entry that names the default printer: Section "windows", Key "device" gives
// "<name>,<driver>,<port>"; anything else gives Default.
String GetProfileString(const String& Section, const String& Key, const String& Default);

// ---- Opening a printer and its device mode -------------------------------------------------

struct TPrinterHandle;
using HPRINTER = TPrinterHandle*;
// Names match ignoring case. False (and a message) for a printer the system does not list.
BOOL OpenPrinter(const String& PrinterName, HPRINTER* Printer, const void* Defaults);
BOOL ClosePrinter(HPRINTER Printer);

constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;
// Mode 0: the size of the record. DM_OUT_BUFFER: fills Output with the printer's defaults,
// with the fields of Input laid over them when DM_IN_BUFFER is given. DM_IN_PROMPT: there is no
// driver dialog here; the call answers IDCANCEL and leaves Output as without the prompt.
// Negative on failure (unknown printer, unknown paper in Input, bad arguments).
LONG DocumentProperties(HWND Owner, HPRINTER Printer, const String& DeviceName, DEVMODE* Output,
                        const DEVMODE* Input, DWORD Mode);

constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_PAPERSIZE = 3;     // POINT-like pairs of Integer, tenths of a millimetre
constexpr WORD DC_BINS = 6;
constexpr WORD DC_DUPLEX = 7;
constexpr WORD DC_BINNAMES = 12;     // 24 characters each
constexpr WORD DC_ENUMRESOLUTIONS = 13;  // pairs of Integer (x, y dots per inch)
constexpr WORD DC_PAPERNAMES = 16;   // 64 characters each
constexpr WORD DC_ORIENTATION = 17;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_COLLATE = 22;
constexpr Integer PaperNameLength = 64;
constexpr Integer BinNameLength = 24;
// With Output null: the number of entries; otherwise fills Output and returns that number.
// -1 for an unknown printer or capability.
Integer DeviceCapabilities(const String& Device, const String& Port, WORD Capability, void* Output,
                           const DEVMODE* Mode);

// ---- Printer DCs ---------------------------------------------------------------------------

// A printing DC for the printer Device with the settings of Mode laid over its defaults (Mode may
// be null). StartDoc/StartPage/EndPage/EndDoc/AbortDoc drive the job; DOCINFO's output file
// sends it to that file. Null (and a message) for an unknown printer or paper size.
HDC CreateDC(const String& Driver, const String& Device, const String& Port, const DEVMODE* Mode);
// The same device as an information DC: capabilities and text measuring, no document.
HDC CreateIC(const String& Driver, const String& Device, const String& Port, const DEVMODE* Mode);

// ---- Raw output ----------------------------------------------------------------------------

struct DOC_INFO_1 {
  const Char* pDocName = nullptr;
  const Char* pOutputFile = nullptr;
  const Char* pDatatype = nullptr;
};
// The bytes go to the output file unchanged ("print to file"); a printer without a file
// refuses raw data. StartDocPrinter returns a job id > 0, or 0.
DWORD StartDocPrinter(HPRINTER Printer, DWORD Level, const DOC_INFO_1* Info);
BOOL StartPagePrinter(HPRINTER Printer);
BOOL WritePrinter(HPRINTER Printer, const void* Buf, DWORD Count, DWORD* Written);
BOOL EndPagePrinter(HPRINTER Printer);
BOOL EndDocPrinter(HPRINTER Printer);

// What went wrong in the last printing call that failed ("" after a success of CreateDC,
// StartDoc or OpenPrinter).
String PrintErrorMessage();

// ---- The printer object --------------------------------------------------------------------

// Published: report pages store their orientation by name.
TESSOR_ENUM(TPrinterOrientation, poPortrait, poLandscape)

// The current printer and its job. Settings (paper, orientation, copies, output file) apply to
// the next BeginDoc; Handle is an information DC outside a job and the printing DC inside one.
class TPrinter : public TObject {
 public:
  TPrinter();
  ~TPrinter() override;

  TStrings* Printers();  // the names, refreshed by Refresh
  void Refresh();
  Integer PrinterIndex() const { return FPrinterIndex; }
  void SetPrinterIndex(Integer Value);  // -1: the default printer
  String PrinterName() const;

  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  Integer PaperSize() const { return FPaper; }
  // A paper id of the table, or DMPAPER_USER with a size in tenths of a millimetre.
  void SetPaperSize(Integer Id, Integer CustomWidth = 0, Integer CustomHeight = 0);
  Integer Copies() const { return FCopies; }
  void SetCopies(Integer Value);
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  String FileName() const { return FFileName; }  // "" prints to the printer
  void SetFileName(const String& Value) { FFileName = Value; }

  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  Integer PageNumber() const { return FPageNumber; }

  TCanvas* Canvas();
  HDC Handle();
  Integer PageWidth();   // printable area in device pixels
  Integer PageHeight();

 private:
  DEVMODE Mode() const;
  void Recreate();
  void Check(bool Ok);

  std::unique_ptr<TStringList> FPrinters;
  std::unique_ptr<TCanvas> FCanvas;
  Integer FPrinterIndex = -1;
  TPrinterOrientation FOrientation = poPortrait;
  Integer FPaper = 0;  // 0: the printer's default
  Integer FPaperWidth = 0, FPaperHeight = 0;
  Integer FCopies = 1;
  String FTitle, FFileName;
  TDcHandle FDC;
  bool FPrinting = false, FAborted = false;
  Integer FPageNumber = 0;
};

// The process-wide printer object, made on first use.
TPrinter* Printer();
