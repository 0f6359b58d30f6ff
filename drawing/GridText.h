// Small text routines of the grid and its file and clipboard exchange: searching, CSV quoting,
// one-line storage of line breaks, OEM conversion, cell text kinds and links, escaped wide text,
// the clipboard's HTML wrapping and name capitalisation. Positions count from 1 (0: absent).
#pragma once

#include "platform/classes/Lists.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"

struct TGridRect;

Integer UpperCasePos(const String& Sub, const String& Text);
Integer PosVar(const String& Sub, const String& Text, Integer& P);
Integer CharPosition(Char Ch, const String& Text);
Integer CharPosVar(Char Ch, const String& Text, Integer& P);
Integer WidePos(const String& Sub, const String& Text);
Integer CountChar(Char Ch, const String& Text);
void CutFirstToken(String& Text, const String& Sep, String& Token);
void ConcatStrings(TStrings* Lines, String& Result);
bool CellInGridRect(const TGridRect& GridRect, Integer Col, Integer Row);
// "R<row>C<col>" (case ignored): Cell.X := column, Cell.Y := row.
bool ParseRowColRef(const String& Text, TPoint& Cell);

void DoubleQuoteChars(const String& Text, String& Result);
void UndoubleChar(Char Ch, const String& Text, String& Result);
void QuoteMultiLine(String& Text);
void VTabToCRLF(String& Text);
Integer FindUnpairedChar(Char Ch, const String& Text, Integer& P);
Integer CountUnpairedChars(Char Ch, const String& Text);

void EncodeLineBreaks(const String& Text, String& Result);
void DecodeLineBreaks(const String& Text, bool AllLines, String& Result);
void TakeFirstLine(String& Text, bool KeepRest, String& Line);
Integer LineCount(const String& Text, bool MultiLine);
void LineBreaksToBR(const String& Text, String& Result);
void EscapedNewlineToCR(const String& Text, String& Result);
void CRToEscapedNewline(const String& Text, String& Result);
void LineBreaksToTilde(String& Text);
void TildeToLineBreaks(String& Text);
void StripCR(const String& Text, String& Result);
void CRToLF(const String& Text, String& Result);
void CRLFToLF(String& Text);
void FillWithChar(String& Text, Char Ch);

// Through the OEM code page (720) and back, as text stored for DOS programs reads.
void TextToOem(String& Text);
void OemToText(String& Text);

// 0 plain, 1 HTML, 2 RTF, 3 formula, 5 escaped wide text.
Integer CellTextKind(const String& Text, bool AllowHTML);
bool IsURL(const String& Text);
void StripURLProtocol(String& Text);
// Prefix in upper case ("HTTP://", "WWW." ...).
bool MakeURLAnchor(const String& Text, const String& Prefix, String& Result);

void EscapeWideText(const String& WideText, String& Result);
void UnescapeWideText(const String& Text, String& WideResult);

// The fragment wrapped in the clipboard's HTML description (a header of offsets, the document
// around the fragment, charset=utf-8); the offsets count the bytes of the result in UTF-8, the
// form the clipboard holds it in.
void TextToClipboardHTML(String& Fragment);

bool IsNameSeparator(Char Ch);
void MixedCaseText(const String& Text, String& Result);
