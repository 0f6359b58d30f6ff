// The size limits of the bitmaps the exports draw: page images, the image of all pages stacked
// and the pictures of views in the export matrix. A bitmap beyond them is refused with a
// message that names it, never cut short or allocated without bound.
#pragma once

#include "platform/graphics/Graphics.h"

// At most this many pixels per side ...
constexpr Integer MaxExportBitmapSide = 30000;
// ... and this many in all: the platform's own bitmap limit (64 Mi pixels, 256 MiB at 32 bits
// per pixel), which is also what its decoders read back.
constexpr Int64 MaxExportBitmapPixels = MaxGraphicPixels;

TESSOR_DECLARE_EXCEPTION(EExportBitmapTooLarge, Exception)

// Whether a bitmap of Width x Height pixels (measured, any size) is within the limits.
bool ExportBitmapFits(Extended Width, Extended Height);

// Raises EExportBitmapTooLarge unless the bitmap fits: What names it ("The page image"), Remedy
// says what the user can change, both in the user's language (the message is Persian when the
// platform speaks Persian, PersianDialogs in platform/ui/controls/DialogTexts.h).
void CheckExportBitmapSize(Extended Width, Extended Height, const String& What, const String& Remedy);
