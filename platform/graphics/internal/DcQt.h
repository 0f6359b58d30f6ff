// The GDI layer's Qt side (platform internal: only platform/ code includes this header).
// Creates DCs over Qt paint devices and reaches the images behind bitmaps.
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <functional>
#include <span>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/PdfPrinter.h"
#include "platform/text/TextEngine.h"

enum class TDcKind { Window, Memory, Printer, Metafile };

// A DC drawing with Painter (active, owned by the caller, which keeps it alive while the DC
// lives). DeviceSize is the drawable area in pixels, Dpi its resolution. The DC sets the
// painter's transform, clip and composition mode as it draws and leaves them changed.
// Free it with DeleteDC (the painter is not ended).
HDC CreatePainterDC(QPainter* Painter, TDcKind Kind, TSize DeviceSize, Integer DpiX = 96, Integer DpiY = 96);

// A DC with a painter of its own over Device (a widget's backing image, a QImage...), begun now
// and ended by DeleteDC. Null when the device cannot be painted on.
HDC CreatePaintDeviceDC(QPaintDevice* Device, TDcKind Kind, Integer DpiX = 96, Integer DpiY = 96);

// Where device (0, 0) of a DC lies on its painter's device: a window's client area inside a
// widget that also draws its own frame.
void SetDcDeviceOrigin(HDC DC, TPoint Origin);

// Page geometry of a printer DC, in device pixels.
struct TPrinterPage {
  TSize Physical;     // the whole sheet
  TSize Printable;    // HORZRES/VERTRES
  TPoint Offset;      // PHYSICALOFFSETX/Y: where the printable area starts on the sheet
  Integer DpiX = 300, DpiY = 300;
};
// Hooks that drive a printer device: BeginDoc returns the active painter (or null on failure),
// NewPage moves to the next sheet, EndDoc finishes the document (false when writing failed).
struct TPrinterHooks {
  std::function<QPainter*(const String& DocName)> BeginDoc;
  std::function<bool()> NewPage;
  std::function<bool()> EndDoc;
  // Optional: when set, StartDoc calls it instead of BeginDoc, with DOCINFO's output file.
  std::function<QPainter*(const String& DocName, const String& Output)> BeginDocTo;
  // Optional: AbortDoc discards the document through it (else it ends the document).
  std::function<void()> Abort;
  // Optional: ResetDC takes a new page setup from a device mode through it (false: refused).
  std::function<bool(const void* DevMode, TPrinterPage& Page)> Reset;
  // Optional: told of each line of text drawn (Text empty for glyph indexes), after the glyphs
  // of its shaped Line went to the painter as glyph runs, Drawn giving for each the run of Line
  // it holds (-1: a run's glyphs drawn again, for synthetic bold), so the document can carry
  // the source text.
  std::function<void(StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const Integer> Drawn)>
      TextLine;
};
HDC CreatePrinterDC(const TPrinterPage& Page, TPrinterHooks Hooks);
// The print-to-PDF-file printer (CreatePdfPrinterDC) is declared in PdfPrinter.h.

// The painter of a DC (null for a metafile DC or a memory DC without a bitmap).
QPainter* DcPainter(HDC DC);
TDcKind DcKind(HDC DC);

// The pixels of a bitmap: Format_RGB32 (a monochrome bitmap holds only black and white pixels
// in it) or Format_ARGB32.
// Changing them changes the bitmap; do not resize or reformat the image of a bitmap that is
// selected into a DC.
QImage* BitmapImage(HBITMAP Bitmap);
// A bitmap over a copy of Image: a Mono/MonoLSB image makes a monochrome bitmap, an image with
// alpha an ARGB32 one, anything else RGB32.
HBITMAP CreateBitmapFromImage(const QImage& Image);
// An icon from a picture with alpha (alpha below half is transparent in its mask), or from
// an opaque picture and a mask (white = transparent). Null for an empty picture.
HICON CreateIconFromImage(const QImage& Picture, const QImage& Mask = QImage());
