/*
 * Runs giflib in memory by giving it callbacks in place of a file. Encoding passes a string as the
 * library's user data and appends each block to it; decoding passes a cursor over the input that
 * moves on with each read. Once a handle is open, both functions gather success in one flag and
 * close the handle before they return.
 */
#include "bench/peers/GifLibPeer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

int WriteToString(GifFileType* Gif, const GifByteType* Bytes, int Length) {
  static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Bytes), size_t(Length));
  return Length;
}

struct TReader {
  const std::string* Data;
  size_t At = 0;
};

// A read near the end comes back short: with 10 bytes, At 8 and Length 5, it copies 2 and moves At
// to 10. giflib takes a short count as a read error.
int ReadFromString(GifFileType* Gif, GifByteType* Bytes, int Length) {
  auto* r = static_cast<TReader*>(Gif->UserData);
  const size_t n = std::min(size_t(Length), r->Data->size() - r->At);
  std::memcpy(Bytes, r->Data->data() + r->At, n);
  r->At += n;
  return int(n);
}

}  // namespace

std::string GifLibEncode(const uint8_t* Indices, int Width, int Height, const uint8_t* Palette768) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  if (!gif) return std::string();
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i) {
    map->Colors[i].Red = Palette768[i * 3];
    map->Colors[i].Green = Palette768[i * 3 + 1];
    map->Colors[i].Blue = Palette768[i * 3 + 2];
  }
  bool ok = EGifPutScreenDesc(gif, Width, Height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, Width, Height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < Height; ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(Indices + size_t(y) * size_t(Width)), Width) == GIF_OK;
  GifFreeMapObject(map);
  // Closing writes the GIF trailer through the callback, so out is complete only after this call.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok ? out : std::string();
}

bool GifLibDecode(const std::string& Gif, std::vector<uint8_t>& Indices, std::vector<uint8_t>& Palette, int& Width,
                  int& Height, std::string& Error) {
  TReader reader{&Gif};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromString, &error);
  if (!gif) {
    Error = GifErrorString(error);
    return false;
  }
  bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1 && gif->SColorMap;
  if (!ok) {
    // gif->Error is zero when the data was read but the image or colour table test failed, hence
    // the text of our own.
    Error = gif->Error ? GifErrorString(gif->Error) : "no image or no global colour table";
  } else {
    // The raster and colour map belong to gif and go when it is closed, so they are copied out
    // first. On failure the output arguments keep their old values.
    const SavedImage& image = gif->SavedImages[0];
    Width = image.ImageDesc.Width;
    Height = image.ImageDesc.Height;
    Indices.assign(image.RasterBits, image.RasterBits + size_t(Width) * size_t(Height));
    Palette.clear();
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      Palette.push_back(gif->SColorMap->Colors[i].Red);
      Palette.push_back(gif->SColorMap->Colors[i].Green);
      Palette.push_back(gif->SColorMap->Colors[i].Blue);
    }
  }
  DGifCloseFile(gif, &error);
  return ok;
}
