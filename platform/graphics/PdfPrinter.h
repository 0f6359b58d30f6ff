// A print-to-PDF-file printer DC, reachable without the backend: page size in millimetres,
// resolution in dots per inch, margin in millimetres on each side (the printable area). The file
// is written between StartDoc and EndDoc; free the DC with DeleteDC. Raises EArgumentException
// for a size, resolution or margin that leaves no page.
#pragma once

#include "platform/graphics/Gdi.h"

HDC CreatePdfPrinterDC(const String& FileName, double PageWidthMM, double PageHeightMM, Integer Dpi,
                       double MarginMM = 0);
