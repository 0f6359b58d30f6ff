// Rich text as grid cells hold it (RTF, a text that starts with "{\"): TRichTextRun,
// TRichParagraph and TRichTextDocument, the reader ParseRichText, and DrawRichText, which lays a
// document's paragraphs out in a rectangle (word wrap, paragraph alignment and reading order)
// and draws their runs in their own fonts and colours.
//
// The reader knows the font and colour tables, \f \fs \b \i \ul \strike \cf \plain, \par \line
// \pard, \ql \qr \qc \qj, \rtlpar \ltrpar, \tab, \u with \uc, \'hh in the code page of the run's
// font (\fcharset) or of the document (\ansicpg), and the escapes \\ \{ \} \~ \_; destinations
// it does not draw (\*, \info, \stylesheet, \pict, headers and footers ...) are skipped. A broken
// text never raises: unknown words are ignored and missing braces are taken as closed.
#pragma once

#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

struct TRichTextRun {
  String Text;
  String FontName;  // empty: the canvas font's face
  Integer Size = 0;  // points; 0: the canvas font's size
  TFontStyles Styles;
  TColor Color = clNone;  // clNone: the canvas font's colour
  Integer Offset = 0;     // half-points raised (negative: lowered), as \up and \dn say
};

// Alignment: -1 the reading order's start, 0 left, 1 right, 2 centred, 3 justified (drawn as the
// reading order's start). Direction: 0 the drawer's default, 1 left to right, 2 right to left.
struct TRichParagraph {
  std::vector<TRichTextRun> Runs;
  Integer Align = -1;
  Integer Direction = 0;
  // The font in force at the paragraph's end: the height of an empty paragraph.
  TRichTextRun End;
};

struct TRichTextDocument {
  std::vector<TRichParagraph> Paragraphs;
  String PlainText() const;  // paragraphs joined by CR LF
};

TRichTextDocument ParseRichText(const String& Text);

// Draws Doc into R on Canvas from R's top, line by line, clipped to R. Paragraphs that do not
// say their reading order take RightToLeft's. TextColor, when not clNone, replaces every run's
// colour (a selected cell). Returns the height of the laid-out text; Draw false only measures.
Integer DrawRichText(TCanvas* Canvas, const TRichTextDocument& Doc, const TRect& R, bool RightToLeft = false,
                     TColor TextColor = clNone, bool Draw = true);
