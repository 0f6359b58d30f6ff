// The GIF writer: one bitmap as a complete single-image GIF89a stream (global 256-colour table,
// no transparency, no interlacing), compressed with the usual GIF variant of LZW.
#pragma once

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

// Writes Bitmap at the stream's current position. The bitmap is switched to pf8bit first (its own
// colour reduction supplies the palette). Raises only what the stream or the bitmap raise.
void WriteGIF(TStream* Stream, TBitmap* Bitmap);
