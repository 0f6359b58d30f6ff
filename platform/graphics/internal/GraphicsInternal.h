// Helpers shared by the picture classes (platform internal).
#pragma once

#include <QImage>
#include <vector>

#include <QPainter>

#include "platform/graphics/Graphics.h"

// Little-endian numbers of the picture formats' headers.
inline Cardinal LittleU32(const Byte* p) { return p[0] | p[1] << 8 | p[2] << 16 | Cardinal(p[3]) << 24; }
inline Word LittleU16(const Byte* p) { return Word(p[0] | p[1] << 8); }

namespace GraphicsDetail {

// The rest of the stream from its position, refusing more than Limit bytes.
std::vector<Byte> ReadRest(TStream* Stream, Int64 Limit = Int64(1) << 30);
// Draws Img stretched to R on the canvas's DC. Opaque images go through StretchBlt with Rop
// (recorded by metafile DCs); Blend draws with the image's alpha.
void DrawImage(TCanvas* Canvas, const TRect& R, const QImage& Img, bool Blend, DWORD Rop = SRCCOPY);
// Img as ARGB32 with every pixel of colour Key (alpha ignored) made fully transparent.
QImage KeyedImage(const QImage& Img, QRgb Key);
// Maps every pixel of Img (RGB32/ARGB32) to the nearest palette colour; the result is RGB32.
QImage MapToPalette(const QImage& Img, const std::vector<RGBQUAD>& Palette);
// Index of the palette colour nearest to c.
Byte NearestIndex(QRgb c, const std::vector<RGBQUAD>& Palette);
std::vector<RGBQUAD> MonoPalette();

}  // namespace GraphicsDetail
