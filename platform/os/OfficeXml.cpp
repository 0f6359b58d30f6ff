/*
 * Turns UTF-16 text and numbers into UTF-8 bytes for an XML part, appending to a string the caller
 * owns, and reads the escape form back. AppendXmlText handles one character or surrogate pair at a
 * time, sending plain characters to AppendUtf8 and those XML cannot hold to AppendEscapeCode.
 * IsEscapeAt serves both it and DecodeOfficeEscapes, so writer and reader agree on what counts as
 * an escape.
 */
#include "platform/os/OfficeXml.h"

#include <charconv>
#include <cmath>

namespace {

void AppendEscapeCode(std::string& Out, unsigned Code) {
  static const char Hex[] = "0123456789ABCDEF";
  Out += "_x";
  for (int Shift = 12; Shift >= 0; Shift -= 4) Out.push_back(Hex[(Code >> Shift) & 0xF]);
  Out.push_back('_');
}

bool IsHexDigit(Char C) {
  return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

// Text[i] starts "_xHHHH_".
bool IsEscapeAt(StringView Text, size_t i) {
  if (i + 7 > Text.size() || Text[i] != u'_' || (Text[i + 1] != u'x' && Text[i + 1] != u'X'))
    return false;
  for (size_t k = 2; k < 6; ++k)
    if (!IsHexDigit(Text[i + k])) return false;
  return Text[i + 6] == u'_';
}

}  // namespace

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out.push_back(char(C));
  } else if (C < 0x800) {
    Out.push_back(char(0xC0 | (C >> 6)));
    Out.push_back(char(0x80 | (C & 0x3F)));
  } else if (C < 0x10000) {
    Out.push_back(char(0xE0 | (C >> 12)));
    Out.push_back(char(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(char(0x80 | (C & 0x3F)));
  } else {
    Out.push_back(char(0xF0 | (C >> 18)));
    Out.push_back(char(0x80 | ((C >> 12) & 0x3F)));
    Out.push_back(char(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(char(0x80 | (C & 0x3F)));
  }
}

void AppendXmlText(std::string& Out, StringView Text) {
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    const Char C = Text[i];
    if (C < 0x80) {
      switch (C) {
        case u'&': Out += "&amp;"; continue;
        case u'<': Out += "&lt;"; continue;
        case u'>': Out += "&gt;"; continue;
        case u'"': Out += "&quot;"; continue;
        case u'\t': Out += "&#9;"; continue;
        case u'\n': Out += "&#10;"; continue;
        case u'\r': Out += "&#13;"; continue;
        case u'_':
          // The text "_x0041_" comes out as "_x005F_x0041_". The decoder turns the first seven
          // characters into "_" and goes on at "x0041_", which no longer starts an escape.
          if (IsEscapeAt(Text, i)) {
            AppendEscapeCode(Out, u'_');
            continue;
          }
          break;
        default:
          if (C < 0x20) {
            AppendEscapeCode(Out, C);
            continue;
          }
      }
      Out.push_back(char(C));
    } else if (C >= 0xD800 && C <= 0xDBFF && i + 1 < n && Text[i + 1] >= 0xDC00 &&
               Text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendUtf8(Out, 0x10000 + ((char32_t(C) - 0xD800) << 10) + (Text[i + 1] - 0xDC00));
      ++i;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      AppendUtf8(Out, 0xFFFD);
    } else if (C == 0xFFFE || C == 0xFFFF) {
      AppendEscapeCode(Out, C);
    } else {
      AppendUtf8(Out, C);
    }
  }
}

String DecodeOfficeEscapes(StringView Text) {
  String Out;
  Out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (IsEscapeAt(Text, i)) {
      unsigned Code = 0;
      for (size_t k = 2; k < 6; ++k) {
        const Char H = Text[i + k];
        Code = Code * 16 + unsigned(H <= u'9' ? H - u'0' : (H | 0x20) - u'a' + 10);
      }
      Out.push_back(Char(Code));
      // Six here and one from the loop skip the seven characters of the escape.
      i += 6;
    } else {
      Out.push_back(Text[i]);
    }
  }
  return Out;
}

void AppendXmlNumber(std::string& Out, double Value) {
  // NaN and the infinities would come out as words, not digits, so they are written as 0.
  if (!std::isfinite(Value)) Value = 0;
  char Buf[32];
  // to_chars writes no terminating zero, so R.ptr marks the end.
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value);
  Out.append(Buf, R.ptr);
}

void AppendXmlInteger(std::string& Out, Int64 Value) {
  char Buf[24];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value);
  Out.append(Buf, R.ptr);
}
