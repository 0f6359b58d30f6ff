// CUPS queues: their input trays, two-sided printing and resolutions as the scheduler reports
// them (from the queue's PPD or the printer's own attributes), and job submission with the
// options the user chose.
#include <cups/cups.h>

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/os/SharedLibrary.h"
#include "platform/print/internal/CupsPrinters.h"
#include "platform/ui/controls/DialogTexts.h"

namespace {

std::string Utf8(const String& s) { return QString::fromStdU16String(s).toStdString(); }
String FromUtf8(const char* s) { return QString::fromUtf8(s ? s : "").toStdU16String(); }

// The scheduler's client library, opened when a printer is first asked about: the program starts
// without loading it and the many libraries it brings.
struct TCupsFunctions {
  // decltype reads only the signature from the header and makes no reference to the function, so
  // the program needs no link to the library. The pointers are null until LoadCups has filled
  // them; code that calls through them has to run LoadCups first.
  decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsGetDest) cupsGetDest = nullptr;
  decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
  decltype(&::cupsFindDestSupported) cupsFindDestSupported = nullptr;
  decltype(&::cupsFindDestDefault) cupsFindDestDefault = nullptr;
  decltype(&::ippGetCount) ippGetCount = nullptr;
  decltype(&::ippGetString) ippGetString = nullptr;
  decltype(&::ippGetResolution) ippGetResolution = nullptr;
  decltype(&::cupsAddOption) cupsAddOption = nullptr;
  decltype(&::cupsPrintFile2) cupsPrintFile2 = nullptr;
  decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
  decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
} Cups;

// Opens the library once; the message for the user when it is missing, else empty.
const String& LoadCups() {
  static TSharedLibrary Library(TESSOR_CUPS_SONAME, "libcups2", "Printers cannot be used");
  // Each pointer is paired with the name it is looked up by; a function added to the struct needs
  // its pair here, or its pointer stays null.
  return Library.Load({{Cups.cupsGetDests2, "cupsGetDests2"}, {Cups.cupsFreeDests, "cupsFreeDests"},
                       {Cups.cupsGetDest, "cupsGetDest"}, {Cups.cupsCopyDestInfo, "cupsCopyDestInfo"},
                       {Cups.cupsFreeDestInfo, "cupsFreeDestInfo"},
                       {Cups.cupsFindDestSupported, "cupsFindDestSupported"},
                       {Cups.cupsFindDestDefault, "cupsFindDestDefault"}, {Cups.ippGetCount, "ippGetCount"},
                       {Cups.ippGetString, "ippGetString"}, {Cups.ippGetResolution, "ippGetResolution"},
                       {Cups.cupsAddOption, "cupsAddOption"}, {Cups.cupsPrintFile2, "cupsPrintFile2"},
                       {Cups.cupsFreeOptions, "cupsFreeOptions"}, {Cups.cupsLastErrorString, "cupsLastErrorString"}});
}

// Owns the array of queues for one scope. A queue found with cupsGetDest points into this array,
// so the list must outlive its use.
struct TDestList {
  cups_dest_t* Dests = nullptr;
  int Count = 0;
  TDestList() { Count = Cups.cupsGetDests2(CUPS_HTTP_DEFAULT, &Dests); }
  ~TDestList() { Cups.cupsFreeDests(Count, Dests); }
  TDestList(const TDestList&) = delete;
  TDestList& operator=(const TDestList&) = delete;
};

// Owns what the scheduler tells about one queue. Info is null when the queue could not be asked,
// which callers must check before using it; attributes looked up through it belong to it and go
// when it does.
struct TDestInfo {
  cups_dinfo_t* Info;
  explicit TDestInfo(cups_dest_t* Dest) : Info(Cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, Dest)) {}
  ~TDestInfo() {
    if (Info) Cups.cupsFreeDestInfo(Info);
  }
  TDestInfo(const TDestInfo&) = delete;
  TDestInfo& operator=(const TDestInfo&) = delete;
};

// "tray-2" -> "Tray 2", "large-capacity" -> "Large capacity".
String KeywordName(const std::string& Keyword) {
  std::string s = Keyword;
  std::replace(s.begin(), s.end(), '-', ' ');
  // toupper is undefined for negative values, which a plain char holds for bytes above 127, so the
  // byte is made unsigned first.
  if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
  return FromUtf8(s.c_str());
}

// The horizontal resolution in dots per inch; the vertical one is read but dropped. Values per
// centimetre are converted and rounded: 118 gives 299.72, which becomes 300.
Integer DpiOf(ipp_attribute_t* Attr, int Index) {
  ipp_res_t units;
  int y = 0;
  int x = Cups.ippGetResolution(Attr, Index, &y, &units);
  if (units == IPP_RES_PER_CM) x = int(x * 2.54 + 0.5);
  return x;
}

}  // namespace

// Known keywords get the matching Windows tray id and a fixed name. Another keyword gets
// DMBIN_USER plus Index and a name made from the keyword: "tray-2" at index 1 becomes DMBIN_USER +
// 1, "Tray 2". Callers pass a different Index for each tray to keep these ids apart.
TSystemBin CupsBinFor(const std::string& Keyword, size_t Index) {
  struct TKnown {
    const char* Keyword;
    SHORT Id;
    const char16_t* Name;
  };
  static const TKnown known[] = {
      {"auto", DMBIN_AUTO, u"Automatic"},        {"manual", DMBIN_MANUAL, u"Manual feed"},
      {"envelope", DMBIN_ENVELOPE, u"Envelope"}, {"top", DMBIN_ONLYONE, u"Upper"},
      {"main", DMBIN_ONLYONE, u"Main"},          {"middle", DMBIN_MIDDLE, u"Middle"},
      {"bottom", DMBIN_LOWER, u"Lower"},         {"large-capacity", DMBIN_LARGECAPACITY, u"Large capacity"},
      {"tractor", DMBIN_TRACTOR, u"Tractor"},
  };
  for (const TKnown& k : known)
    if (Keyword == k.Keyword) return {k.Id, k.Name};
  return {SHORT(DMBIN_USER + Index), KeywordName(Keyword)};
}

// Asks the scheduler for what the queue supports and for its defaults. No value means the queue
// could not be asked; a value with empty lists means it was asked and reported nothing there. Bins
// and BinKeywords run in parallel: the keyword at an index belongs to the tray at the same index,
// which CupsJobOptions relies on.
std::optional<TCupsChoices> CupsPrinterChoices(const String& Printer) {
  // Without the library the scheduler cannot be asked: as when it is not running.
  if (!LoadCups().empty()) return std::nullopt;
  // dest points into list and info is made from dest, so the order of declaration matters: info is
  // freed first, then the list.
  TDestList list;
  cups_dest_t* dest = Cups.cupsGetDest(Utf8(Printer).c_str(), nullptr, list.Count, list.Dests);
  if (!dest) return std::nullopt;
  TDestInfo info(dest);
  if (!info.Info) return std::nullopt;
  TCupsChoices c;
  auto supported = [&](const char* Name) { return Cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info.Info, Name); };
  auto fallback = [&](const char* Name) { return Cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info.Info, Name); };
  if (ipp_attribute_t* a = supported(CUPS_MEDIA_SOURCE)) {
    for (int i = 0, n = Cups.ippGetCount(a); i < n; ++i) {
      const char* k = Cups.ippGetString(a, i, nullptr);
      if (!k) continue;
      // The index is the number of trays kept so far, not i, so skipped keywords leave no gaps in
      // the ids.
      TSystemBin bin = CupsBinFor(k, c.Bins.size());
      // Two keywords mapped to one id (main and top) would be one tray to the user.
      if (std::any_of(c.Bins.begin(), c.Bins.end(), [&](const TSystemBin& b) { return b.Id == bin.Id; })) continue;
      c.Bins.push_back(bin);
      c.BinKeywords.push_back(k);
    }
    if (ipp_attribute_t* d = fallback(CUPS_MEDIA_SOURCE))
      if (const char* k = Cups.ippGetString(d, 0, nullptr))
        for (size_t i = 0; i < c.BinKeywords.size(); ++i)
          if (c.BinKeywords[i] == k) c.DefaultBin = c.Bins[i].Id;
  }
  // When the queue names no default, or one that is not among the kept trays, the first tray
  // becomes the default, so that DefaultBin is an id found in Bins.
  if (!c.Bins.empty() && std::none_of(c.Bins.begin(), c.Bins.end(), [&](const TSystemBin& b) {
        return b.Id == c.DefaultBin;
      }))
    c.DefaultBin = c.Bins.front().Id;
  // Comparing the first nine characters accepts both the long-edge and the short-edge keyword; one
  // of them is enough.
  if (ipp_attribute_t* a = supported(CUPS_SIDES))
    for (int i = 0, n = Cups.ippGetCount(a); i < n; ++i)
      if (const char* s = Cups.ippGetString(a, i, nullptr); s && std::strncmp(s, "two-sided", 9) == 0) c.Duplex = true;
  if (ipp_attribute_t* d = fallback(CUPS_SIDES))
    if (const char* s = Cups.ippGetString(d, 0, nullptr)) {
      // Turning on the long edge is what Windows calls vertical, turning on the short edge
      // horizontal. A one-sided default matches neither and leaves the initial value.
      if (std::strcmp(s, CUPS_SIDES_TWO_SIDED_PORTRAIT) == 0) c.DefaultDuplex = DMDUP_VERTICAL;
      if (std::strcmp(s, CUPS_SIDES_TWO_SIDED_LANDSCAPE) == 0) c.DefaultDuplex = DMDUP_HORIZONTAL;
    }
  if (ipp_attribute_t* a = supported("printer-resolution"))
    for (int i = 0, n = Cups.ippGetCount(a); i < n; ++i) {
      Integer dpi = DpiOf(a, i);
      // Different entries may come to the same number once the vertical part is dropped or
      // centimetres are converted; it is listed once.
      if (dpi > 0 && std::find(c.Resolutions.begin(), c.Resolutions.end(), dpi) == c.Resolutions.end())
        c.Resolutions.push_back(dpi);
    }
  if (ipp_attribute_t* d = fallback("printer-resolution")) c.DefaultDpi = DpiOf(d, 0);
  return c;
}

// Turns the job page into option names and values without calling the library, so it works before
// LoadCups. Tray, sides and resolution are sent only when Choices lists them; otherwise the
// queue's own default applies.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TJobPage& Page, const TCupsChoices& Choices) {
  std::vector<std::pair<std::string, std::string>> o;
  for (size_t i = 0; i < Choices.Bins.size(); ++i)
    if (Choices.Bins[i].Id == Page.Bin) o.emplace_back(CUPS_MEDIA_SOURCE, Choices.BinKeywords[i]);
  // One-sided is sent as well, since a queue that prints on two sides by default would otherwise
  // do so.
  if (Choices.Duplex)
    o.emplace_back(CUPS_SIDES, Page.Duplex == DMDUP_VERTICAL     ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                               : Page.Duplex == DMDUP_HORIZONTAL ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                                                 : CUPS_SIDES_ONE_SIDED);
  // A page at 600 dpi sends "600dpi" if the printer reported 600, and nothing if it did not.
  if (std::find(Choices.Resolutions.begin(), Choices.Resolutions.end(), Page.Dpi) != Choices.Resolutions.end())
    o.emplace_back("printer-resolution", std::to_string(Page.Dpi) + "dpi");
  // Three collated copies send a copy count of 3 and the collated handling; a single copy needs
  // neither.
  if (Page.Copies > 1) {
    o.emplace_back(CUPS_COPIES, std::to_string(Page.Copies));
    o.emplace_back("multiple-document-handling", Page.Collate ? "separate-documents-collated-copies"
                                                              : "separate-documents-uncollated-copies");
  }
  return o;
}

// Returns the job's number, or 0 or less with the reason in Error; on success Error is left as it
// was.
Integer CupsSubmitPdf(const String& Printer, const std::string& File, const String& Title, const TJobPage& Page,
                      const TCupsChoices& Choices, String& Error) {
  if (const String& missing = LoadCups(); !missing.empty()) {
    Error = missing;
    return 0;
  }
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption copies the texts, may move the array and returns the new count, so count and
  // options have to be carried from call to call.
  for (const auto& [name, value] : CupsJobOptions(Page, Choices))
    count = Cups.cupsAddOption(name.c_str(), value.c_str(), count, &options);
  // The sheet is in the document already; the printer must not scale or turn it again.
  count = Cups.cupsAddOption("fit-to-page", "false", count, &options);
  // The converted texts are temporaries that live until this call returns, which is long enough as
  // the file is submitted within it.
  int job = Cups.cupsPrintFile2(CUPS_HTTP_DEFAULT, Utf8(Printer).c_str(), File.c_str(), Utf8(Title).c_str(), count,
                           options);
  Cups.cupsFreeOptions(count, options);
  if (job <= 0) Error = DialogTextWithName(TDialogText::PrinterRefused, Printer) + FromUtf8(Cups.cupsLastErrorString());
  return job;
}
