// The printer list, device modes, capabilities, printer DCs and raw output.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/print/internal/PrintSystem.h"
#include "platform/print/internal/PrinterOptions.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"

const Char* const PdfPrinterName = u"Print to PDF file";

namespace {

// Text of the latest failure, shared by all printers and read through PrintErrorMessage. Calls
// that open or query something clear it first, while the raw page and write calls do not, so it
// tells something only after a call that failed.
String gError;
void Fail(const String& Message) { gError = Message; }

// Set only when the PDF printer wrote to a file the caller had not named.
String gLastPdfFile;

void TellPdfFileWritten(const String& File) {
  // Stored before the message is shown, so the name is known while the dialog is still open.
  gLastPdfFile = File;
  MessageDlg(DialogTextWithName(TDialogText::PdfWritten, File), mtInformation, {mbOK}, 0);
}

// The fields Merge takes over, and the ones it marks as valid in its result.
constexpr DWORD AllFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                            DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;

// Describes the built-in printer in the same form as a system printer, so the code below needs few
// special cases for it. It offers each size of the paper table, which also means Resolve can find
// the size of whatever paper is picked from its list.
TPrinterInfo PdfPrinter() {
  TPrinterInfo p;
  p.Name = PdfPrinterName;
  p.Pdf = true;
  for (const TPaperSize& t : PaperSizes()) p.Papers.push_back({t.Id, t.Name});
  p.Bins.push_back({DMBIN_AUTO, u"Automatic"});
  p.Resolutions = {300, 600, 1200};
  DEVMODE& m = p.Defaults;
  m.dmFields = AllFields;
  m.dmOrientation = DMORIENT_PORTRAIT;
  m.dmPaperSize = DMPAPER_A4;
  m.dmCopies = 1;
  m.dmDefaultSource = DMBIN_AUTO;
  m.dmPrintQuality = m.dmYResolution = 600;
  m.dmDuplex = DMDUP_SIMPLEX;
  m.dmCollate = DMCOLLATE_TRUE;
  return p;
}

// Asks the print system anew on each call, so printers that come or go are noticed. The PDF
// printer is there exactly once and last; DefaultPrinterName counts on both.
std::vector<TPrinterInfo> AllPrinters() {
  std::vector<TPrinterInfo> list = PrintSystem().Printers();
  // A system printer of the same name would hide ours.
  std::erase_if(list, [](const TPrinterInfo& p) { return AnsiSameText(p.Name, PdfPrinterName); });
  list.push_back(PdfPrinter());
  return list;
}

// Names are compared without regard to case. The result is moved out of a temporary list, so it
// stays valid on its own.
std::optional<TPrinterInfo> FindPrinter(const String& Name) {
  for (TPrinterInfo& p : AllPrinters())
    if (AnsiSameText(p.Name, Name)) return std::move(p);
  return std::nullopt;
}

bool FindOrFail(const String& Name, std::optional<TPrinterInfo>& Out) {
  Out = FindPrinter(Name);
  if (!Out) Fail(DialogTextWithName(TDialogText::PrinterMissing, Name));
  return Out.has_value();
}

// The printer's defaults with the flagged fields of In laid over them.
DEVMODE Merge(const TPrinterInfo& P, const DEVMODE* In) {
  // Starting from the defaults and ending with all fields flagged gives a complete mode, which can
  // be passed in again without losing anything. Without In the result is the printer's defaults.
  DEVMODE m = P.Defaults;
  if (In) {
    DWORD f = In->dmFields;
    if (f & DM_ORIENTATION) m.dmOrientation = In->dmOrientation;
    // A new paper size drops the width and length of the defaults, as Resolve would otherwise take
    // them for a custom size and ignore the paper. The two are read afterwards, so that a mode
    // carrying size, width and length keeps all three.
    if (f & DM_PAPERSIZE) {
      m.dmPaperSize = In->dmPaperSize;
      m.dmPaperLength = m.dmPaperWidth = 0;
    }
    if (f & DM_PAPERLENGTH) m.dmPaperLength = In->dmPaperLength;
    if (f & DM_PAPERWIDTH) m.dmPaperWidth = In->dmPaperWidth;
    if (f & DM_COPIES) m.dmCopies = In->dmCopies;
    if (f & DM_DEFAULTSOURCE) m.dmDefaultSource = In->dmDefaultSource;
    if (f & DM_PRINTQUALITY) m.dmPrintQuality = In->dmPrintQuality;
    if (f & DM_YRESOLUTION) m.dmYResolution = In->dmYResolution;
    if (f & DM_DUPLEX) m.dmDuplex = In->dmDuplex;
    if (f & DM_COLLATE) m.dmCollate = In->dmCollate;
  }
  m.dmFields = AllFields;
  std::fill(std::begin(m.dmDeviceName), std::end(m.dmDeviceName), Char(0));
  // At most one character less than the field is copied; the zeros filled in before end the name.
  std::copy_n(P.Name.begin(), std::min<size_t>(P.Name.size(), CCHDEVICENAME - 1), m.dmDeviceName);
  return m;
}

// The job page and the device geometry of a device mode; false (and a message) when the mode
// asks for something no sheet can be.
bool Resolve(const TPrinterInfo& P, const DEVMODE& M, TJobPage& Job, TPrinterPage& Geo) {
  if (M.dmOrientation != DMORIENT_PORTRAIT && M.dmOrientation != DMORIENT_LANDSCAPE) {
    Fail(u"Unknown page orientation " + IntToStr(M.dmOrientation));
    return false;
  }
  Integer w, h;
  // Width and length given together win over the paper's id. With only one of them set, a known id
  // still decides; DMPAPER_USER needs both.
  bool custom = M.dmPaperSize == DMPAPER_USER || (M.dmPaperWidth > 0 && M.dmPaperLength > 0);
  if (custom) {
    if (M.dmPaperWidth <= 0 || M.dmPaperLength <= 0) {
      Fail(u"A custom paper size needs a width and a length");
      return false;
    }
    w = M.dmPaperWidth;
    h = M.dmPaperLength;
  } else if (const TPaperSize* t = FindPaperSize(M.dmPaperSize)) {
    w = t->Width;
    h = t->Height;
  } else {
    Fail(u"Unknown paper size " + IntToStr(M.dmPaperSize));
    return false;
  }
  // Windows uses negative values for qualities such as draft or high; these and 0 fall back to the
  // printer's default resolution.
  Integer dpi = M.dmPrintQuality > 0 ? M.dmPrintQuality : P.Defaults.dmPrintQuality;
  Integer dpiY = M.dmYResolution > 0 ? M.dmYResolution : dpi;
  // Both values must be in range even though the vertical one is replaced below: 300 x 5000 is
  // refused.
  if (dpi < 72 || dpi > 2400 || dpiY < 72 || dpiY > 2400) {
    Fail(u"Unsupported resolution " + IntToStr(dpi) + u" x " + IntToStr(dpiY) + u" dpi");
    return false;
  }
  // The device is square-pixelled: the vertical resolution follows the horizontal one.
  dpiY = dpi;
  bool landscape = M.dmOrientation == DMORIENT_LANDSCAPE;
  // Sizes are kept for upright paper, so A4 landscape turns 2100 x 2970 into 2970 x 2100.
  if (landscape) std::swap(w, h);
  Job.WidthTenths = w;
  Job.HeightTenths = h;
  Job.Landscape = landscape;
  Job.Dpi = dpi;
  // The inner max keeps the upper bound at 1 or more, as clamp is undefined when the bounds are
  // reversed. A request for 0 copies becomes 1.
  Job.Copies = std::clamp<Integer>(M.dmCopies, 1, std::max(1, P.MaxCopies));
  Job.Collate = M.dmCollate == DMCOLLATE_TRUE;
  // Two-sided printing on a printer without it becomes one-sided instead of an error.
  Job.Duplex = P.Duplex && (M.dmDuplex == DMDUP_VERTICAL || M.dmDuplex == DMDUP_HORIZONTAL) ? M.dmDuplex
                                                                                           : DMDUP_SIMPLEX;
  Job.Bin = M.dmDefaultSource;
  // Tenths of a millimetre to pixels, with 254 tenths to the inch: the 2100 of A4 at 600 dpi is
  // 4960.6, rounded to 4961.
  auto px = [](Integer tenths, Integer d) { return static_cast<Integer>(std::lround(tenths * d / 254.0)); };
  Geo.DpiX = dpi;
  Geo.DpiY = dpiY;
  Geo.Physical = TSize(px(w, dpi), px(h, dpiY));
  Geo.Offset = TPoint(px(P.MarginTenths, dpi), px(P.MarginTenths, dpiY));
  // The margin is the same on all four sides. With 42 tenths at 600 dpi the offset is 99 pixels,
  // so a width of 4961 leaves 4763 to print on.
  Geo.Printable = TSize(Geo.Physical.cx - 2 * Geo.Offset.X, Geo.Physical.cy - 2 * Geo.Offset.Y);
  // Small paper with a wide margin can leave nothing to print on.
  if (Geo.Printable.cx <= 0 || Geo.Printable.cy <= 0) {
    Fail(DialogText(TDialogText::PrinterPaperTooSmall));
    return false;
  }
  return true;
}

// What the hooks of one printer DC share. Each hook holds it by shared pointer, so it lives as
// long as the last of them. Job is set while a document is open, and Mode and Page describe the
// sheet now in force.
struct TDcState {
  TPrinterInfo Printer;
  DEVMODE Mode;
  TJobPage Page;
  bool Info = false;
  std::unique_ptr<TPrintJob> Job;
  String ChosenPdfFile;  // where the PDF printer writes a document given no output file
};

// Checks the printer and the mode, then builds a DC whose document calls arrive at the hooks
// below. Returns null with the reason in gError when the printer is missing or the mode cannot be
// resolved. The job itself is made when a document begins, not here.
HDC MakeDC(const String& Device, const DEVMODE* Mode, bool Info) {
  gError.clear();
  std::optional<TPrinterInfo> p;
  if (!FindOrFail(Device, p)) return nullptr;
  auto st = std::make_shared<TDcState>();
  st->Printer = std::move(*p);
  st->Info = Info;
  st->Mode = Merge(st->Printer, Mode);
  TPrinterPage geo;
  if (!Resolve(st->Printer, st->Mode, st->Page, geo)) return nullptr;
  TPrinterHooks h;
  // A document to a file (the PDF printer's, or any printer's output file) is written beside the
  // file and put in its place when it ends: AbortDoc, a failure or a process killed while
  // printing leaves an existing file of that name as it was (CreatePdfJob).
  h.BeginDocTo = [st](const String& DocName, const String& Output) -> QPainter* {
    // An information context is refused only when a document begins, so it can still be used for
    // measuring.
    if (st->Info) {
      Fail(u"An information context cannot print");
      return nullptr;
    }
    gError.clear();
    String err;
    if (st->Printer.Pdf) {
      // Non-empty only when the caller named no file; the end of the document uses this to decide
      // whether the user must be told where it went.
      st->ChosenPdfFile = Output.empty() ? DefaultPdfFile(DocName) : String();
      st->Job = CreatePdfJob(Output.empty() ? st->ChosenPdfFile : Output, st->Page, DocName, err);
    } else if (!FindPrinter(st->Printer.Name)) {
      // The printer is looked up again because it may have been removed since the DC was made.
      err = u"The printer \"" + st->Printer.Name + u"\" is no longer available";
    } else {
      st->Job = PrintSystem().BeginJob(st->Printer.Name, st->Page, DocName, Output, err);
    }
    // One check for all the ways above: whichever failed has left its reason in err.
    if (!st->Job) {
      Fail(err);
      return nullptr;
    }
    // The painter comes from the job, which ends with EndDoc or Abort; it must not be used after
    // either.
    return st->Job->Painter();
  };
  h.NewPage = [st]() {
    if (st->Job && st->Job->NewPage()) return true;
    Fail(DialogText(TDialogText::PrinterNoPage));
    return false;
  };
  h.EndDoc = [st]() {
    bool ok = st->Job && st->Job->End();
    // The reason has to be fetched before the job is released in the next step.
    String why = st->Job && !ok ? st->Job->LastError() : String();
    st->Job.reset();
    if (!ok) Fail(why.empty() ? DialogText(TDialogText::PrinterNotFinished) : why);
    // The user chose no file: the file chosen for them is named, or the document is lost to them.
    if (ok && !st->ChosenPdfFile.empty()) TellPdfFileWritten(st->ChosenPdfFile);
    // Cleared on failure too, so that the next document does not announce this one's file.
    st->ChosenPdfFile.clear();
    return ok;
  };
  h.Abort = [st]() {
    // Nothing is reported here, and without an open document the call does nothing.
    if (st->Job) st->Job->Abort();
    st->Job.reset();
    st->ChosenPdfFile.clear();
  };
  h.TextLine = [st](StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const Integer> Drawn) {
    if (st->Job) st->Job->TextLine(Text, RightToLeft, Line, Drawn);
  };
  h.Reset = [st](const void* DevMode, TPrinterPage& Page) {
    // Laid over the printer's defaults, not over the current mode: a field that is not flagged
    // goes back to the default, even if it was changed before.
    DEVMODE m = Merge(st->Printer, static_cast<const DEVMODE*>(DevMode));
    if (st->Job) {
      // Between the pages of a job only the sheet changes: the pages drawn so far keep the
      // job's resolution.
      m.dmPrintQuality = st->Mode.dmPrintQuality;
      m.dmYResolution = st->Mode.dmYResolution;
    }
    TJobPage job;
    TPrinterPage geo;
    if (!Resolve(st->Printer, m, job, geo)) return false;
    // The job is asked last, after the mode has proved valid, and only when a document is open.
    if (st->Job && !st->Job->SetNextPage(job)) {
      Fail(u"The printer cannot change the paper in the middle of a document");
      return false;
    }
    // Reached only when nothing was refused, so after a failed reset the DC's state and the
    // caller's Page are unchanged.
    st->Mode = m;
    st->Page = job;
    Page = geo;
    return true;
  };
  return CreatePrinterDC(geo, std::move(h));
}

// Fills a field of fixed width: at most Length - 1 characters, then zeros to the end. In a field
// of 24 a name of 30 characters keeps 23. Length must be at least 1.
void CopyName(const String& Name, Char* Out, Integer Length) {
  Integer n = std::min<Integer>(Integer(Name.size()), Length - 1);
  std::copy_n(Name.begin(), n, Out);
  std::fill(Out + n, Out + Length, Char(0));
}

}  // namespace

String PrintErrorMessage() { return gError; }

String LastPdfPrinterFile() { return gLastPdfFile; }

// ---- The list ------------------------------------------------------------------------------

String DefaultPrinterName() {
  String name = PrintSystem().DefaultPrinter();
  // The system's default counts only if the list holds it; a stale name falls through to the list.
  if (!name.empty() && FindPrinter(name)) return name;
  std::vector<TPrinterInfo> list = AllPrinters();
  // More than one entry means there is a system printer before the PDF printer, and the first one
  // is taken.
  return list.size() > 1 ? list.front().Name : String(PdfPrinterName);
}

String GetProfileString(const String& Section, const String& Key, const String& Default) {
  // The one profile entry answered here is the default printer, as name, driver and port: "Print
  // to PDF file,winspool,PDF:". Other keys give back Default.
  if (AnsiSameText(Section, u"windows") && AnsiSameText(Key, u"device")) {
    std::optional<TPrinterInfo> p = FindPrinter(DefaultPrinterName());
    if (p) return p->Name + u",winspool," + (p->Port.empty() ? String(u"PDF:") : p->Port);
  }
  return Default;
}

BOOL EnumPrinters(DWORD Flags, std::vector<PRINTER_INFO_4>& Printers) {
  Printers.clear();
  // Asking for neither local printers nor connections is no error: the list is simply empty. The
  // two flags are not told apart.
  if (!(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS))) return true;
  // Fetched once before the loop, since finding the default goes through the whole printer list
  // itself.
  String def = DefaultPrinterName();
  for (const TPrinterInfo& p : AllPrinters())
    Printers.push_back({p.Name, String(),
                        PRINTER_ATTRIBUTE_LOCAL | (AnsiSameText(p.Name, def) ? PRINTER_ATTRIBUTE_DEFAULT : 0)});
  return true;
}

BOOL EnumPrinters(DWORD Flags, std::vector<PRINTER_INFO_5>& Printers) {
  Printers.clear();
  if (!(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS))) return true;
  String def = DefaultPrinterName();
  // Differs from the level-4 form in giving the port, which is "PDF:" for the built-in printer.
  for (const TPrinterInfo& p : AllPrinters())
    Printers.push_back({p.Name, p.Pdf ? String(u"PDF:") : p.Port,
                        PRINTER_ATTRIBUTE_LOCAL | (AnsiSameText(p.Name, def) ? PRINTER_ATTRIBUTE_DEFAULT : 0)});
  return true;
}

// ---- Handles, device modes, capabilities ---------------------------------------------------

struct TPrinterHandle {
  String Name;
  std::unique_ptr<TSafeFileStream> Out;  // replaces its file at EndDocPrinter
  // Pairs StartPagePrinter with EndPagePrinter; WritePrinter does not ask for an open page.
  bool InPage = false;
};

namespace {
// Never freed: printers held in other static objects close their handles at exit, after
// this function's statics would be gone.
std::set<TPrinterHandle*>& Handles() {
  static auto* h = new std::set<TPrinterHandle*>;
  return *h;
}
// Looks the pointer up in the set of open handles before anything reads through it, so a handle
// already closed gives a message instead of an access to freed memory.
TPrinterHandle* LiveHandle(HPRINTER P) {
  if (!P || !Handles().count(P)) {
    Fail(u"Not an open printer");
    return nullptr;
  }
  return P;
}
}  // namespace

BOOL OpenPrinter(const String& PrinterName, HPRINTER* Printer, const void*) {
  gError.clear();
  if (!Printer) return false;
  *Printer = nullptr;
  // The caller's handle is null by now, so it stays null when the printer is not found.
  std::optional<TPrinterInfo> p;
  if (!FindOrFail(PrinterName, p)) return false;
  // Keeps the name as the list spells it, not as the caller typed it. The handle belongs to the
  // caller until ClosePrinter.
  auto* h = new TPrinterHandle{p->Name, nullptr, false};
  Handles().insert(h);
  *Printer = h;
  return true;
}

BOOL ClosePrinter(HPRINTER Printer) {
  TPrinterHandle* h = LiveHandle(Printer);
  if (!h) return false;
  // Taken out of the set before it is freed, so the set holds only live handles. A raw document
  // still open goes with the handle, without a Commit.
  Handles().erase(h);
  delete h;
  return true;
}

LONG DocumentProperties(HWND, HPRINTER Printer, const String& DeviceName, DEVMODE* Output, const DEVMODE* Input,
                        DWORD Mode) {
  gError.clear();
  // Mode 0 asks for the size of the structure and needs no printer.
  if (Mode == 0) return sizeof(DEVMODE);
  String name = DeviceName;
  // An open handle decides which printer is meant; DeviceName counts only without one.
  if (Printer) {
    TPrinterHandle* h = LiveHandle(Printer);
    if (!h) return -1;
    name = h->Name;
  }
  std::optional<TPrinterInfo> p;
  if (!FindOrFail(name, p)) return -1;
  // Input is used only when its flag is set; otherwise the answer is built from the defaults
  // alone.
  DEVMODE m = Merge(*p, (Mode & DM_IN_BUFFER) ? Input : nullptr);
  TJobPage job;
  TPrinterPage geo;
  if (!Resolve(*p, m, job, geo)) return -1;
  // Checked before the dialog, so that the user is not asked for choices that could not be handed
  // back.
  if ((Mode & DM_OUT_BUFFER) && !Output) {
    Fail(u"No device mode to fill");
    return -1;
  }
  LONG answer = IDOK;
  if (Mode & DM_IN_PROMPT) {
    answer = ShowPrinterOptions(*p, m);
    // What the user chose must still be a sheet the printer can make.
    if (answer == IDOK && !Resolve(*p, m, job, geo)) return -1;
  }
  if (Mode & DM_OUT_BUFFER) *Output = m;
  return answer;
}

Integer DeviceCapabilities(const String& Device, const String&, WORD Capability, void* Output, const DEVMODE*) {
  gError.clear();
  std::optional<TPrinterInfo> p;
  if (!FindOrFail(Device, p)) return -1;
  // Callers ask twice: first with a null Output for the number of items, then with room for that
  // many. The size of the buffer is not passed in, so it cannot be checked here.
  auto fill = [&](Integer Count, auto Write) {
    if (Output)
      for (Integer i = 0; i < Count; ++i) Write(i);
    return Count;
  };
  const auto& papers = p->Papers;
  const auto& bins = p->Bins;
  switch (Capability) {
    case DC_PAPERS:
      return fill(Integer(papers.size()), [&](Integer i) { static_cast<WORD*>(Output)[i] = WORD(papers[i].Id); });
    case DC_PAPERNAMES:
      return fill(Integer(papers.size()), [&](Integer i) {
        // Names stand in fields of equal width without separators: name i begins at i times
        // PaperNameLength characters.
        CopyName(papers[i].Name, static_cast<Char*>(Output) + i * PaperNameLength, PaperNameLength);
      });
    case DC_PAPERSIZE:
      return fill(Integer(papers.size()), [&](Integer i) {
        // Two numbers per paper, width then height, in tenths of a millimetre and for upright
        // paper: A4 gives 2100 and 2970. A paper missing from the table gives 0 and 0 to keep the
        // positions in step with DC_PAPERS.
        const TPaperSize* t = FindPaperSize(papers[i].Id);
        static_cast<Integer*>(Output)[2 * i] = t ? t->Width : 0;
        static_cast<Integer*>(Output)[2 * i + 1] = t ? t->Height : 0;
      });
    case DC_BINS:
      return fill(Integer(bins.size()), [&](Integer i) { static_cast<WORD*>(Output)[i] = WORD(bins[i].Id); });
    case DC_BINNAMES:
      return fill(Integer(bins.size()), [&](Integer i) {
        CopyName(bins[i].Name, static_cast<Char*>(Output) + i * BinNameLength, BinNameLength);
      });
    case DC_ENUMRESOLUTIONS:
      return fill(Integer(p->Resolutions.size()), [&](Integer i) {
        // Horizontal and vertical value are the same, as Resolve makes the device square-pixelled.
        static_cast<Integer*>(Output)[2 * i] = static_cast<Integer*>(Output)[2 * i + 1] = p->Resolutions[i];
      });
    case DC_DUPLEX: return p->Duplex ? 1 : 0;
    // Degrees by which the upright page is turned to make landscape.
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return p->MaxCopies;
    case DC_COLLATE: return p->Collate ? 1 : 0;
    default: Fail(u"Unknown device capability " + IntToStr(Capability)); return -1;
  }
}

// ---- DCs -----------------------------------------------------------------------------------

HDC CreateDC(const String&, const String& Device, const String&, const DEVMODE* Mode) {
  return MakeDC(Device, Mode, false);
}

HDC CreateIC(const String&, const String& Device, const String&, const DEVMODE* Mode) {
  return MakeDC(Device, Mode, true);
}

// ---- Raw output ----------------------------------------------------------------------------

DWORD StartDocPrinter(HPRINTER Printer, DWORD Level, const DOC_INFO_1* Info) {
  gError.clear();
  TPrinterHandle* h = LiveHandle(Printer);
  if (!h) return 0;
  // Tested before Info is read further down.
  if (Level != 1 || !Info) {
    Fail(u"Raw documents take level-1 document information");
    return 0;
  }
  // One raw document per handle: replacing the stream here would drop the open one unfinished.
  if (h->Out) {
    Fail(u"A raw document is already open on this printer");
    return 0;
  }
  // No data type at all is taken as raw.
  if (Info->pDatatype && !AnsiSameText(Info->pDatatype, u"RAW")) {
    Fail(u"Unknown data type \"" + String(Info->pDatatype) + u"\"");
    return 0;
  }
  // The printer may have been removed since OpenPrinter.
  if (!FindPrinter(h->Name)) {
    Fail(DialogTextWithName(TDialogText::PrinterGone, h->Name));
    return 0;
  }
  String file = Info->pOutputFile ? String(Info->pOutputFile) : String();
  if (file.empty()) {
    Fail(u"The printer \"" + h->Name + u"\" takes raw data only into a file");
    return 0;
  }
  // Written beside the file and put in its place when the document ends: a document not ended,
  // or a process killed while printing, leaves an existing file as it was.
  std::unique_ptr<TSafeFileStream> out;
  try {
    out = std::make_unique<TSafeFileStream>(file);
  } catch (const Exception& e) {
    Fail(u"Cannot write the file \"" + file + u"\": " + e.Message());
    return 0;
  }
  // Handed to the handle only once the file could be opened, so after a failure the handle has no
  // document and can start another.
  h->Out = std::move(out);
  static DWORD nextJob = 0;
  // One count for all printers, raised before it is returned: the first job is 1, as 0 means
  // failure.
  return ++nextJob;
}

BOOL StartPagePrinter(HPRINTER Printer) {
  TPrinterHandle* h = LiveHandle(Printer);
  // Needs an open document and no open page; only a bad handle leaves a message.
  if (!h || !h->Out || h->InPage) return false;
  h->InPage = true;
  return true;
}

BOOL WritePrinter(HPRINTER Printer, const void* Buf, DWORD Count, DWORD* Written) {
  // Set to 0 first, so that a caller who looks after a failure finds no bytes reported.
  if (Written) *Written = 0;
  TPrinterHandle* h = LiveHandle(Printer);
  // A null buffer is accepted when there is nothing to write.
  if (!h || !h->Out || (Count > 0 && !Buf)) return false;
  try {
    h->Out->WriteBuffer(Buf, Int64(Count));
  } catch (const Exception& e) {
    Fail(u"Writing the raw data failed: " + e.Message());
    return false;
  }
  if (Written) *Written = Count;
  return true;
}

BOOL EndPagePrinter(HPRINTER Printer) {
  TPrinterHandle* h = LiveHandle(Printer);
  if (!h || !h->InPage) return false;
  h->InPage = false;
  return true;
}

BOOL EndDocPrinter(HPRINTER Printer) {
  TPrinterHandle* h = LiveHandle(Printer);
  if (!h || !h->Out) return false;
  bool ok = true;
  String why;
  try {
    // Commit is what puts the written data in the place of the target file.
    h->Out->Commit();
  } catch (const Exception& e) {
    ok = false;
    why = e.Message();
  }
  // Released after a failed Commit as well, so the handle is free for the next document; a page
  // left open ends with it.
  h->Out.reset();
  h->InPage = false;
  if (!ok) Fail(u"The raw document could not be finished: " + why);
  return ok;
}
