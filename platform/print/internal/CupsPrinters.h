// What a CUPS printer offers beyond its papers (input trays, two-sided printing, resolutions)
// and how a finished document reaches its queue with the chosen job options (platform internal).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/print/internal/PrintSystem.h"

struct TCupsChoices {
  std::vector<TSystemBin> Bins;        // the printer's media sources, ids as device modes use them
  std::vector<std::string> BinKeywords;  // the media-source keyword of each bin, same order
  bool Duplex = false;
  std::vector<Integer> Resolutions;    // dots per inch
  SHORT DefaultBin = DMBIN_AUTO;
  SHORT DefaultDuplex = DMDUP_SIMPLEX;
  Integer DefaultDpi = 0;              // 0: the printer names none
};

// The choices of the named queue, or nothing when the scheduler does not know it (or is not
// running).
std::optional<TCupsChoices> CupsPrinterChoices(const String& Printer);

// The bin id and name a media-source keyword gets; Index is its place in the printer's list
// (trays without an id of their own are numbered from DMBIN_USER by it).
TSystemBin CupsBinFor(const std::string& Keyword, size_t Index);

// The job options of Page on a printer with Choices, as "name=value" pairs CUPS takes.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TJobPage& Page, const TCupsChoices& Choices);

// Queues the PDF File on Printer under Title with the job options of Page. The job id, or 0
// with Error set (the scheduler's reason).
Integer CupsSubmitPdf(const String& Printer, const std::string& File, const String& Title, const TJobPage& Page,
                      const TCupsChoices& Choices, String& Error);
