// The paper table as the report uses it: the sizes of the 66 standard paper ids (letter 1, A4 9,
// A5 11 ...), read from the printing platform's table, and the defaults of the current printer
// that new report pages take.
#pragma once

#include <functional>

#include "platform/classes/TypInfo.h"
#include "platform/print/Printers.h"
#include "platform/rtl/System.h"

// TPrinterOrientation, DMPAPER_USER (a size of its own) and DMBIN_AUTO (the automatic bin)
// come from the printing platform, so that both can be used together.

struct TPaperInfo {
  Integer Typ;  // the paper id
  Integer X;    // width, tenths of a millimetre
  Integer Y;    // height, tenths of a millimetre
};

// The 66 entries of the platform's table, in id order (ids 48, 49 and 256 are not among them).
const TPaperInfo* PaperTable(Integer& Count);
// Width and height of a paper id in millimetres; false (sizes unchanged) for an id the table
// lacks.
bool PaperDimensionsById(Integer Id, Extended& Width, Extended& Height);

// What a page's SetDefaults takes from the current printer.
struct TfrxPrinterDefaults {
  Integer Paper = 9;
  Extended Width = 210;   // millimetres
  Extended Height = 297;  // millimetres
  TPrinterOrientation Orientation = poPortrait;
};
// The printer layer installs the source of its current printer's defaults; without one (no
// printer layer, or no printer) pages take A4 portrait, as from a virtual printer.
void SetPrinterDefaultsSource(std::function<TfrxPrinterDefaults()> Source);
TfrxPrinterDefaults CurrentPrinterDefaults();
