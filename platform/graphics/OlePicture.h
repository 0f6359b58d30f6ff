// OLE picture loading: OleLoadPicture reads an image file held in memory (BMP, GIF, JPEG, PNG,
// icons) into an IPicture, which tells its size in HIMETRIC units (hundredths of a millimetre)
// and renders itself into a rectangle of a DC.
#pragma once

#include <memory>

#include "platform/graphics/Gdi.h"

// HIMETRIC per inch.
constexpr Integer HIMETRIC_INCH = 2540;

// The result codes of OleLoadPicture.
constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A017Cu);

class IPicture {
 public:
  virtual ~IPicture() = default;
  // The extent in HIMETRIC.
  virtual LONG Width() const = 0;
  virtual LONG Height() const = 0;
  // The extent in pixels as decoded.
  virtual Integer PixelWidth() const = 0;
  virtual Integer PixelHeight() const = 0;
  // Draws the whole picture stretched into Dest (upright); transparent pixels stay unpainted.
  virtual HRESULT Render(HDC DC, const TRect& Dest) = 0;
};

// Decodes the image file in Data (Size bytes). On success Picture holds the picture and the
// result is S_OK; an unreadable or unknown format gives CTL_E_INVALIDPICTURE and no picture.
HRESULT OleLoadPicture(const void* Data, size_t Size, std::unique_ptr<IPicture>& Picture);
// Why the last OleLoadPicture of this thread refused its data, in Persian (empty after a success).
String OleLastPictureError();
