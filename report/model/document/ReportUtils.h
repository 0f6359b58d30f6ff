// Small routines the report library shares: overlap of areas, a stream checksum, number and
// text conversions of the report XML, the bracketed-expression scanner, page lists, error
// boxes, picture drawing with a transparent colour, and temporary files.
#pragma once

#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"

class TCanvas;
class TBitmap;
class TGraphic;
class TfrxReport;
class TfrxReportComponent;

// A part an object always has, held inside it rather than allocated apart, used like the
// pointer that would hold it (-> and get()). Objects of a prepared page are made and freed by
// the thousand: each allocation saved counts.
template <class T>
class TfrxOwnedPart {
 public:
  TfrxOwnedPart() = default;
  TfrxOwnedPart(const TfrxOwnedPart&) = delete;
  TfrxOwnedPart& operator=(const TfrxOwnedPart&) = delete;
  T* get() const { return &FValue; }
  T* operator->() const { return &FValue; }
  T& operator*() const { return FValue; }

 private:
  mutable T FValue;
};

// A rectangle in report pixels (80-bit floats).
struct TfrxRect {
  Extended Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TfrxRect FrxRectFromBounds(Extended Left, Extended Top, Extended Right, Extended Bottom);

// An axis-aligned area in report pixels: left X, top Y, right X1, bottom Y1.
class TfrxRectArea : public TObject {
  TESSOR_CLASS(TfrxRectArea, TObject)
 public:
  TfrxRectArea() = default;
  TfrxRectArea(Extended Left, Extended Top, Extended Right, Extended Bottom)
      : X(Left), Y(Top), X1(Right), Y1(Bottom) {}
  // The object's absolute bounds.
  explicit TfrxRectArea(const TfrxReportComponent* c);

  // Overlap by more than 1e-4 (touching edges do not overlap).
  bool InterceptsX(const TfrxRectArea& a) const;
  bool InterceptsY(const TfrxRectArea& a) const;
  // The common horizontal (vertical) stretch, the other axis 0; null without overlap.
  std::unique_ptr<TfrxRectArea> InterceptX(const TfrxRectArea& a) const;
  std::unique_ptr<TfrxRectArea> InterceptY(const TfrxRectArea& a) const;
  static Extended Max(Extended a, Extended b) { return a < b ? b : a; }
  static Extended Min(Extended a, Extended b) { return a > b ? b : a; }

  Extended X = 0, Y = 0, X1 = 0, Y1 = 0;
};

// CRC-32 of the whole stream (from offset 0); the position is kept.
Cardinal CRC32OfStream(TStream* Stream);
// The texts between separators; a trailing separator adds no empty text.
void SplitTextAtChar(const String& Text, TStrings* List, Char Separator);
// The whole stream as upper-case hexadecimal, two digits per byte.
String StreamToHexString(TCustomMemoryStream* Stream);
// Decodes pairs of hexadecimal digits into Stream from offset 0; EConvertError for a pair that
// is not hexadecimal.
void HexStringToStream(const String& Text, TStream* Stream);
// A number written with either decimal separator ("1,5" and "1.5"), blanks ignored; EConvertError
// when it is no number.
Extended TextToFloat(const String& Text);
// Whole numbers as FloatToStr, others with two decimals ("2.50").
String FloatToDisplayText(Extended Value);
// Exactly Decimals decimals, the given separator, no thousands separator.
String FloatToFixedText(Integer Decimals, Char DecimalSeparator, Extended Value);
String ReplaceEveryChar(const String& Text, Char What, Char By);
// Text without the first occurrence of What (unchanged when What is not in it).
String RemoveFirst(const String& S, const String& What);
String SlashToBackslash(const String& Text);

// The system's temporary folder, with its trailing delimiter.
String SystemTempFolder();
// A new empty file named "fr..." in the temporary folder (or in Folder; the temporary folder
// when Folder is empty). Raises EInOutError when it cannot be created.
String NewTempFileName();
String TempFileNameIn(const String& Folder);
// The folder of the program's file, with its trailing delimiter.
String ProgramFolder();

// Finds the bracketed expression that opens at Start (1-based) in Text, nested brackets and
// brackets inside single or double quotes taken into account. Returns the text between the
// delimiters; End becomes the last character of the closing delimiter (the end of the text when
// it is missing). When Start holds no opening delimiter the result is empty and End = Start.
String FindBracketExpression(const String& Text, const String& OpenBracket,
                             const String& CloseBracket, Integer& Start, Integer& End);

// Page lists such as "1,3,5-12": fills List with the page numbers in the order written; a range
// runs up or down as written ("12-6" gives 12 down to 6), "7-" runs to LastPage. When LastPage
// is positive no page beyond it is listed (ranges stop there, single pages beyond it are left
// out); when it is not, a text listing more than 100000 pages raises EConvertError. Blanks are
// ignored. EConvertError for anything but digits where a number belongs.
void ParsePageRange(const String& Text, TStrings* List, Integer LastPage);

// The application's error box, captioned with the string table's "mbError" text.
void ShowErrorMessageBox(const String& Msg);
// By the report's silent mode: the error box, nothing, or an Exception carrying Msg. Without a
// report the box is shown.
void ShowErrorBySilentMode(TfrxReport* Report, const String& Msg);

// "#rrggbb" in lower case; system colours are resolved first. clNone gives "#ffffff".
String ColorToHTMLText(TColor Color);

// Draws Graphic scaled into DestRect. With Transparent the pixels of TransparentColor leave the
// canvas as it was (clNone: nothing is transparent). Pictures other than metafiles go through a
// bitmap of their own size first when printing, when high quality is asked for, or when a
// non-bitmap is to be drawn transparently; a bitmap drawn transparently also gets its
// Transparent flag set.
void DrawGraphicInRect(TCanvas* Canvas, const TRect& DestRect, TGraphic* Graphic,
                       TColor TransparentColor, bool Transparent, bool HighQuality,
                       bool IsPrinting);
// Bitmap scaled into R, its pixels of TransparentColor leaving the canvas visible. UseDIBits
// is accepted for printer callers; every device gets the same result.
void DrawMaskedBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap, bool UseDIBits,
                      TColor TransparentColor);
// Bitmap at (X, Y) in its own size, masked by its own transparent colour; nothing for null.
void DrawBitmapTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap);
// Bitmap stretched into R (halftone) through the bitmap's memory DC; the DC's stretch mode is
// restored afterwards.
void StretchBitmapToDC(HDC DC, const TRect& R, TBitmap* Bitmap);
// The same through the bitmap's device-independent bits, for printer DCs.
void StretchBitmapBitsToDC(HDC DC, const TRect& R, TBitmap* Bitmap);
