// A print-to-PDF-file printer DC, reachable without the backend: page size in millimetres,
// resolution in dots per inch, margin in millimetres on each side (the printable area). The file
// is written beside its place between StartDoc and EndDoc, which puts it in place; AbortDoc, a
// failure or a killed process leaves an existing file of that name as it was. Free the DC with
// DeleteDC. Raises EArgumentException
// for a size, resolution or margin that leaves no page.
#pragma once

#include "platform/graphics/Gdi.h"

HDC CreatePdfPrinterDC(const String& FileName, double PageWidthMM, double PageHeightMM, Integer Dpi,
                       double MarginMM = 0);
