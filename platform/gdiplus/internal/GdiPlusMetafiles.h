// Metafiles as GDI+ images: EMF and WMF files (placeable or plain), ours or another program's.
#pragma once

#include <vector>

#include "platform/gdiplus/internal/GdiPlusObjects.h"

// Do the bytes start an EMF or WMF file?
bool IsMetafileImage(const std::vector<Byte>& Bytes);
// The metafile drawn once at its own size, transparent where it draws nothing; a picture of
// more pixels than MetafileImagePixels allows its file, or than MetafilePixelsForWork allows
// what it draws (platform/graphics/Gdi.h), is drawn smaller. UnknownImageFormat when it cannot
// be read.
GpStatus DecodeMetafileBytes(const std::vector<Byte>& Bytes, GpImage*& Image);
// Pixels a metafile image of FileBytes bytes is drawn at, at most: 256 a byte of the file, no
// fewer than 1 and no more than 16 million.
Int64 MetafileImagePixels(size_t FileBytes);

// Keeps the reader's words for GdipLastImageLoadError.
void SetImageLoadError(const String& Why);
