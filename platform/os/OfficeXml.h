// Building the XML parts of office documents: text escaped for XML, with the characters XML
// cannot hold written in the office form _xHHHH_, and numbers in their shortest exact form.
#pragma once

#include <string>

#include "platform/rtl/System.h"

// Appends Text as UTF-8 escaped for element content or a quoted attribute value. Control
// characters other than tab, line feed and carriage return, and U+FFFE and U+FFFF, become
// _xHHHH_; a literal "_xHHHH_" in the text gets its underscore escaped (_x005F_) so that it
// reads back as written; an unpaired surrogate becomes U+FFFD.
void AppendXmlText(std::string& Out, StringView Text);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& Out, char32_t C);
// The reverse of the office escape: _xHHHH_ back to the character.
String DecodeOfficeEscapes(StringView Text);
// The shortest decimal form that reads back as the same double ("15.25", "1E+300").
void AppendXmlNumber(std::string& Out, double Value);
void AppendXmlInteger(std::string& Out, Int64 Value);
