// The text pieces of the HTML page writer (TfrxHTMLExport::WritePage in HtmlPageWriter.cpp):
// escaping for each place a text from the report can land (element text, quoted attribute,
// CSS string, JavaScript string, URL), the memo's inline tags as HTML elements, colours and
// alignments as CSS.
#pragma once

#include <string>

#include "platform/graphics/Graphics.h"
#include "report/model/document/ReportUtils.h"

// The generator element of every document: the library and its vendor's address.
extern const char16_t* const HTMLGeneratorMeta;

// "&", "<", ">" and the double quote as entities; CR dropped; an LF after a CR becomes "<br>"; other
// control characters but tab and LF dropped.
String EscapeHTMLText(const String& Text);
// For a value between double quotes: "&", "<", ">", '"' and "'" as entities, control
// characters (line ends included) dropped.
String EscapeHTMLAttribute(const String& Text);
// A double-quoted CSS string: quotes, backslashes, angle brackets, "&" and control characters
// as hexadecimal escapes, so it can end neither the string nor the style element.
String CSSStringText(const String& Text);
// The CSS font-family list of a report font: the face, then faces the program's own set-up
// installs with Persian letters and digits of the same kind (sans-serif, serif or fixed), then
// the generic family, so a reader without the face never falls back to a serif default.
String CSSFontFamilyText(const String& FontName);
// A double-quoted JavaScript string that may stand inside a script element: every character
// but ASCII letters, digits, blank, ".", "_", "-" and "%" as a \uXXXX escape.
String JSStringText(const String& Text);
// Every byte of the text's UTF-8 form that is no ASCII letter or digit as "%XX".
String URLEncodeText(const String& Text);
// A file path as a link: each byte of its UTF-8 form that is not unreserved and no '/' as "%XX".
String URLPathText(const String& Path);
// The href a link from report content may become: http, https and mailto addresses (scheme
// compared without case), trimmed and stripped of control characters; "" for anything else.
String SafeExternalLink(const String& URL);

// Text of one run of equal style as HTML (escaped, then wrapped in b, i, u, s and a coloured
// span).
String ConvertMemoTagsToHTML(const String& Text, TFontStyles Style, TColor Color);
// A memo's text with its inline tags (bold, italic, underline, strike-out, colour) as HTML.
String TaggedTextToHTML(const String& Text);
// Without one final CR LF when the text is longer than one character.
String StripTrailingCRLF(const String& Text);

String ByteToHexText(Byte Value);
// "rrggbb" of a 0x00BBGGRR colour, lower case; system colours are not resolved.
String ColorToHexText(TColor Color);
// Horizontal 0..3: Left, Right, Center, Justify; vertical 0..2: Top, Bottom, Middle; "" else.
String HorizontalAlignCSS(Integer Horizontal);
String VerticalAlignCSS(Integer Vertical);
