/*
 * Makes 32-bit sheets to draw on, directly or by way of a PDF page rendered back to PNG, and
 * examines the pixels that result. The pixel readers go through Row and step 4 bytes per pixel in
 * blue, green, red order, so they need bitmaps in the format NewSheet sets. PNG files and picture
 * comparison are handed to GoldenImage, and paths and the update switch to TestSupport.
 * DrawThroughPdf answers nullptr on a failed step, which Compare accepts but the pixel readers do
 * not.
 */
#include "tests/report/model/DrawingSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/graphics/PdfPrinter.h"
#include "platform/rtl/Strings.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace DrawingSupport {

namespace {

String Native(const std::string& Path) { return FromUtf8(Path); }

const Byte* Row(TBitmap* B, Integer Y) { return static_cast<const Byte*>(B->ScanLine(Y)); }

// The largest difference of the three colour channels, not their sum; the fourth byte is ignored.
// For (10, 20, 30) and (10, 60, 50) the answer is 40.
Integer ChannelDifference(const Byte* a, const Byte* b) {
  Integer d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(Integer(a[c]) - Integer(b[c])));
  return d;
}

}  // namespace

std::unique_ptr<TBitmap> NewSheet(Integer Width, Integer Height) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(Width, Height);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return b;
}

void SavePng(TBitmap* Bitmap, const std::string& Path) { GoldenImage::SaveBitmapPng(Bitmap, Path); }

std::unique_ptr<TBitmap> LoadPng(const std::string& Path) { return GoldenImage::LoadBitmapPng(Path); }

std::unique_ptr<TBitmap> DrawThroughPdf(Integer Width, Integer Height,
                                        const std::function<void(TCanvas*)>& Draw,
                                        std::string& Error, const std::string& KeepAs) {
  TestSupport::TempDir tmp;
  const std::string pdf = (tmp / "sheet.pdf").string();
  // The printer takes millimetres: 96 pixels become 25.4 mm. Rendering at 96 dpi further down
  // turns that back into 96 pixels, so drawing coordinates match picture coordinates.
  HDC dc = CreatePdfPrinterDC(Native(pdf), Width * 25.4 / 96, Height * 25.4 / 96, 96);
  DOCINFO info;
  info.lpszDocName = u"sheet";
  // StartPage is not tried when StartDoc fails, and the device context is released before leaving.
  if (StartDoc(dc, &info) <= 0 || StartPage(dc) <= 0) {
    DeleteDC(dc);
    Error = "the PDF printer did not start";
    return nullptr;
  }
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    Draw(&canvas);
    // The canvas lets go of the device context before the page is ended and the context deleted,
    // so its destructor has no hold on it.
    canvas.SetHandle(nullptr);
  }
  // The result is kept rather than tested at once, so that the context is deleted whether or not
  // the document ended well.
  const bool ended = EndPage(dc) > 0 && EndDoc(dc) > 0;
  DeleteDC(dc);
  if (!ended) {
    Error = "the PDF printer did not finish the file";
    return nullptr;
  }
  // Copying before the conversion keeps the PDF for inspection even when pdftoppm fails.
  if (!KeepAs.empty())
    std::filesystem::copy_file(pdf, KeepAs, std::filesystem::copy_options::overwrite_existing);
  const std::string png = (tmp / "sheet").string();
  // With -singlefile pdftoppm adds .png but no page number, so it is given the path without an
  // extension.
  const std::string command = "pdftoppm -r 96 -aa no -aaVector no -png -singlefile '" + pdf +
                              "' '" + png + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    Error = "pdftoppm failed";
    return nullptr;
  }
  auto page = LoadPng(png + ".png");
  if (!page) Error = "pdftoppm wrote no picture";
  return page;
}

TDifference Compare(TBitmap* A, TBitmap* B, Integer Threshold) {
  if (!A || !B) return {};
  return GoldenImage::Compare(GoldenImage::PictureOf(A), GoldenImage::PictureOf(B), Threshold);
}

// Right and bottom are exclusive: a single pixel at (3, 5) gives (3, 5, 4, 6). R is first clipped
// to the bitmap. White is matched exactly, so a channel at 254 already counts as ink.
TRect InkBounds(TBitmap* B, const TRect& R) {
  TRect ink(0, 0, 0, 0);
  bool any = false;
  const Integer top = std::max(R.Top, 0), bottom = std::min(R.Bottom, B->Height());
  const Integer left = std::max(R.Left, 0), right = std::min(R.Right, B->Width());
  for (Integer y = top; y < bottom; ++y) {
    const Byte* row = Row(B, y);
    for (Integer x = left; x < right; ++x) {
      const Byte* p = row + 4 * x;
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      // The first pixel must set the rectangle outright; taking minimums against the initial zeros
      // would pin the left and top to 0.
      if (!any) {
        ink = TRect(x, y, x + 1, y + 1);
        any = true;
      } else {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x + 1);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y + 1);
      }
    }
  }
  return ink;
}

bool HasColour(TBitmap* B, const TRect& R, TColor Colour, Integer Threshold) {
  const COLORREF c = ColorToRGB(Colour);
  // The wanted colour is laid out as in the bitmap's memory, so clRed becomes 0, 0, 255.
  const Byte want[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
  const Integer top = std::max(R.Top, 0), bottom = std::min(R.Bottom, B->Height());
  const Integer left = std::max(R.Left, 0), right = std::min(R.Right, B->Width());
  for (Integer y = top; y < bottom; ++y) {
    const Byte* row = Row(B, y);
    for (Integer x = left; x < right; ++x)
      if (ChannelDifference(row + 4 * x, want) <= Threshold) return true;
  }
  return false;
}

std::string ReferencePath(const std::string& Name) {
  return TestSupport::SourcePath("tests/report/model/fixtures/drawing/" + Name + ".png").string();
}

std::string OutputPath(const std::string& Name) {
  return TestSupport::OutputPath("report/model/" + Name + ".png").string();
}

bool UpdatingReferences() { return TestSupport::UpdatingReferences(); }

std::string CheckAgainstReference(TBitmap* Actual, const std::string& Name, double MaxFraction) {
  return GoldenImage::CheckFile(Actual, ReferencePath(Name), OutputPath(Name), {48, MaxFraction});
}

// Nothing is clipped here, unlike in InkBounds and HasColour, so X and Y must lie inside the
// bitmap. The bytes are swapped into RGB order, which lets tests compare the answer with constants
// such as clRed.
TColor PixelAt(TBitmap* Bitmap, Integer X, Integer Y) {
  const Byte* p = Row(Bitmap, Y) + 4 * X;
  return TColor(RGB(p[2], p[1], p[0]));
}

}  // namespace DrawingSupport
