// The pieces TfrxRTFExport::WriteDocument writes a rich-text document with: text escaping and
// unicode escapes, cell borders, alignment and font style words, the unit conversions and the
// embedded pictures.
#pragma once

#include <string>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "report/export/PictureConversion.h"
#include "report/model/base/MemoText.h"
#include "report/model/document/Views.h"

class TfrxIEMStyle;
class TfrxRTFExport;

// Twips from report units; every factor rounds to the nearest integer, ties to even.
namespace RtfUnits {
constexpr double PageSize = 15.02;    // page width and height, pixels
constexpr double Margin = 56.48;      // page margins, millimetres
constexpr double CellEdge = 15.05;    // cell edges and indents, pixels
constexpr double Row = 15;            // row heights and paragraph spacing, pixels
constexpr double LastPageRow = 14.5;  // the same on a one-page report and on the last page
constexpr double CharSpacing = 15;
constexpr double FrameWidth = 20;
constexpr double PictureSize = 25.3;
}  // namespace RtfUnits

// A text of more than one character loses one trailing CR LF.
String StripTrailingLineBreak(const String& Text);
// Backslash and braces escaped; every CR LF becomes a line break word (the caller has taken the
// memo's own last line end, so one left at the end is an empty last line of the memo).
String EscapeRtfText(const String& Text);
// ASCII copied; every other UTF-16 unit as "\u" with its signed 16-bit value and "\'3f".
std::string EncodeRtfUnicode(const String& Text);
// EscapeRtfText then EncodeRtfUnicode.
std::string PrepareRtfText(const String& Text);
// "\clbrdrt" ... for each framed side (top, left, bottom, right) with width, colour and style.
std::string RtfCellBorders(const TfrxIEMStyle* Style, TfrxRTFExport* Export);
std::string RtfFontStyle(TFontStyles Style);
std::string RtfHAlign(TfrxHAlign Align);
std::string RtfVAlign(TfrxVAlign Align);
// Bytes as upper-case hexadecimal, 64 bytes a line, each line ending in CR LF.
void AppendHexLines(std::string& Out, const void* Data, size_t Count);

// One picture cell: the graphic as PNG, JPEG or EMF blip (by Type), "}\cell}" closing it. A
// metafile goes into an EMF blip as it is.
void WriteRtfPicture(std::string& Out, TGraphic* Graphic, TfrxPictureType Type, double Width, double Height);
// One picture cell of a bitmap inside a hexadecimal metafile.
void WriteRtfBitmapMetafile(std::string& Out, TBitmap* Bitmap, double Width, double Height);
