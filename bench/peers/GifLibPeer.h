// giflib's encoder and decoder, run beside the project's GIF writer on the same picture: palette
// indices and a 256-colour table in, a single-image GIF in memory out; and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Width x Height indices, rows top to bottom, and 256 colours as R, G, B bytes, written by
// giflib (EGifOpen to memory, one image, 8-bit codes). Empty when giflib fails.
std::string GifLibEncode(const uint8_t* Indices, int Width, int Height, const uint8_t* Palette768);

// A GIF decoded by giflib: the first image's indices and the global colour table (R, G, B
// bytes). False, with Error set, when giflib cannot read it.
bool GifLibDecode(const std::string& Gif, std::vector<uint8_t>& Indices, std::vector<uint8_t>& Palette, int& Width,
                  int& Height, std::string& Error);
