// Metafiles as GDI+ images: EMF and WMF files (placeable or plain), ours or another program's.
#pragma once

#include <vector>

#include "platform/gdiplus/internal/GdiPlusObjects.h"

// Do the bytes start an EMF or WMF file?
bool IsMetafileImage(const std::vector<Byte>& Bytes);
// The metafile drawn once at its own size (at most MaxGraphicPixels), transparent where it
// draws nothing; UnknownImageFormat when it cannot be read.
GpStatus DecodeMetafileBytes(const std::vector<Byte>& Bytes, GpImage*& Image);
