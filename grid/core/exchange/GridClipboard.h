// The grid's clipboard exchange: cells as tab- and line-separated text, the top-left cell's
// rich text as 8-bit RTF ("Rich Text Format"), and the binary cell stream under the grid's own
// format "TRavUvuzovOvaz Cells"; pasting prefers the grid's format, then RTF, then text. The
// grid's own operations (CopySelectionToClipboard ... PasteSelectionFromClipboard, PasteCell)
// are members of the grid, built here on these.
#pragma once

#include "grid/core/model/StringGrid.h"
#include "platform/classes/Encoding.h"

// The registered number of "TRavUvuzovOvaz Cells".
UINT GridClipboardFormat();

// The text a copy of R (display columns, inclusive) puts on the clipboard; UseFilter keeps to
// the rows and columns marked by disjunct row or column selection.
String ClipboardTextOfRect(TRavUvuzovOvaz* Grid, TRect R, bool UseFilter = false);
// A rich text as clipboard RTF: 8-bit, characters outside ASCII as \uN? escapes.
TBytes RtfToClipboardBytes(const String& Rtf);
// Clipboard RTF back to a rich text: read up to the block's end or its first zero byte.
String RtfFromClipboardBytes(const TBytes& Bytes);

// The clipboard HTML description of an HTML fragment: the offsets header counting UTF-8
// bytes, then a UTF-8 document that declares its charset.
std::string ClipboardHTMLDescription(const String& Fragment);
// Puts an HTML fragment on the clipboard as "HTML Format" and the same text as plain text.
// Nothing is written to disk: pictures, if any, must already be inside the fragment.
void CopyHTMLToClipboard(const String& Fragment);

// Copies R: text always; RTF of the top-left cell with Navigation.AllowRTFClipboard; the cell
// stream with Navigation.AllowFmtClipboard.
void CopyRectToClipboard(TRavUvuzovOvaz* Grid, TRect R, bool UseFilter = false);
// Widens the selection to the merged blocks its corners lie in.
void ExtendSelectionToMergedCells(TRavUvuzovOvaz* Grid);
// The shape of a text to paste: the most fields a line has, and its lines less one (a final
// line break opens no line).
// Lines of clipboard text end at CR or CR LF: a text with CRs is ours or a spreadsheet's, and
// an LF in it is a cell's own. In a text without CR (programs of this desktop) they end at LF
// outside a quoted field, which keeps its own. Whether LFs end lines; where the line from From
// ends (npos: at the text's end); where the next one begins.
bool ClipboardLineFeedsBreak(const String& Text);
size_t ClipboardLineEnd(const String& Text, size_t From, bool LineFeedsBreak);
size_t AfterClipboardLineBreak(const String& Text, size_t End);
void MeasureClipboardText(const String& Text, Integer& Cols, Integer& Rows);
// Pastes the clipboard with its first cell at (ACol, ARow); returns the number of values
// (for text: fields, counting a final empty piece). Rows and Cols receive the pasted extent.
Integer PasteFromClipboardAt(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, Integer& Rows, Integer& Cols);
// The text paste core: Lines and LastLineFields describe the text pasted.
Integer PasteText(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, Integer& Lines, Integer& LastLineFields,
                  const String& Text);
