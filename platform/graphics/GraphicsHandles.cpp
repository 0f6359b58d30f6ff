// Handle-level calls over the graphics classes: image lists, DIBs of bitmaps, bitmap resources.
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/GraphicsInternal.h"

// Answers handle-style calls for image lists, DIBs and bitmap resources through the library's own
// classes, and reports refused input by the return value or by zero sizes. A DIB is copied in two
// steps: GetDIBSizes tells the caller how much memory the header and the pixels need, then GetDIB
// fills the two blocks. Both take the depth from DibBits, so the bitmap must not change between
// the calls.
BOOL ImageList_GetIconSize(HIMAGELIST List, Integer* cx, Integer* cy) {
  if (!List || !cx || !cy) return false;
  *cx = List->Width();
  *cy = List->Height();
  return true;
}

BOOL ImageList_Draw(HIMAGELIST List, Integer Index, HDC DC, Integer X, Integer Y, UINT Style) {
  if (!List || Index < 0 || Index >= List->Count() || !DC) return false;
  TCanvas canvas;
  canvas.SetHandle(DC);
  if (!canvas.HandleAllocated()) return false;
  // A list without a background colour has nothing to fill with, so it is drawn transparent even
  // without the flag.
  TDrawingStyle style = (Style & ILD_TRANSPARENT) || List->BkColor() == clNone ? dsTransparent : dsNormal;
  List->Draw(&canvas, X, Y, Index, style, (Style & ILD_MASK) ? itMask : itImage, true);
  canvas.SetHandle(nullptr);
  return true;
}

namespace {

WORD DibBits(HBITMAP Bitmap) {
  BITMAP bm;
  if (GetObject(Bitmap, sizeof(bm), &bm) <= 0) return 0;
  if (bm.bmBitsPixel == 1) return 1;
  QImage* img = BitmapImage(Bitmap);
  return img && img->hasAlphaChannel() ? 32 : 24;
}

}  // namespace

void GetDIBSizes(HBITMAP Bitmap, Cardinal& InfoHeaderSize, Cardinal& ImageSize) {
  InfoHeaderSize = ImageSize = 0;
  WORD bits = DibBits(Bitmap);
  if (!bits) return;
  BITMAP bm;
  GetObject(Bitmap, sizeof(bm), &bm);
  // Sizes a Cardinal cannot hold are reported as a failure (both 0), not wrapped around.
  const Integer row = DibRowBytes(bm.bmWidth, bits);
  const Int64 image = Int64(row) * bm.bmHeight;
  // Rows of 65536 bytes over 65536 lines make 4294967296, one more than a Cardinal holds.
  if ((row == 0 && bm.bmWidth > 0) || image < 0 || image > Int64(0xFFFFFFFF)) return;
  // A 1-bit image adds two 4-byte colours to the 40-byte header, 48 bytes in all.
  InfoHeaderSize = sizeof(BITMAPINFOHEADER) + (bits == 1 ? 2 * sizeof(RGBQUAD) : 0);
  ImageSize = static_cast<Cardinal>(image);
}

// The buffers come without lengths, so the caller must have sized them with GetDIBSizes.
bool GetDIB(HBITMAP Bitmap, HPALETTE, void* BitmapInfo, void* Bits) {
  WORD bits = DibBits(Bitmap);
  if (!bits || !BitmapInfo || !Bits) return false;
  BITMAP bm;
  GetObject(Bitmap, sizeof(bm), &bm);
  auto* info = static_cast<BITMAPINFO*>(BitmapInfo);
  info->bmiHeader = BITMAPINFOHEADER();
  info->bmiHeader.biWidth = bm.bmWidth;
  info->bmiHeader.biHeight = bm.bmHeight;
  info->bmiHeader.biBitCount = bits;
  // The first call writes the colour table (black and white for 1 bit) the second one maps to.
  UINT lines = static_cast<UINT>(bm.bmHeight);
  return GetDIBits(nullptr, Bitmap, 0, lines, nullptr, info, DIB_RGB_COLORS) == bm.bmHeight &&
         GetDIBits(nullptr, Bitmap, 0, lines, Bits, info, DIB_RGB_COLORS) == bm.bmHeight;
}

HBITMAP LoadBitmap(const void*, const Char* Name) {
  if (!Name) return nullptr;
  TBitmap b;
  try {
    b.LoadFromResourceName(Name);
  } catch (const Exception&) {
    return nullptr;
  }
  // The handle leaves b before b is destroyed; the caller owns it from here.
  return b.Empty() ? nullptr : b.ReleaseHandle();
}
