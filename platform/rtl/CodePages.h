// Code pages: conversions between UTF-16 and 8-bit text, the system's ANSI and OEM code pages,
// font character sets and the thread locale.
//
// The system behaves as a Persian installation of the original platform: the ANSI code page is
// 1256 (Windows Arabic) and the OEM code page 720 (DOS Arabic), so 8-bit files written there
// read back here. Single-byte code pages are tables of our own; the double-byte ones (932, 936,
// 949, 950, 1361) go through the C library's iconv.
//
// Rules shared by every code page:
// - Decoding never fails. A byte a single-byte page leaves undefined maps to the same code point
//   in the C1 range (0x80-0x9F) and to U+F700 + byte above it, so it survives a round trip; an
//   invalid or cut-off double-byte sequence gives '?'; malformed UTF-8 gives U+FFFD.
// - Encoding never fails. A character the page lacks first tries a small fallback for Persian
//   (FARSI YEH -> YEH, KEHEH -> KAF, Persian and Arabic-Indic digits -> ASCII digits), since
//   1256 and 720 lack them and dropping them would garble every Persian word; anything else
//   becomes '?', one per character (a surrogate pair is one character).
// - An unknown code page raises EConvertError.
#pragma once

#include <string_view>

#include "platform/rtl/System.h"

constexpr Cardinal CP_ACP = 0;         // the system ANSI code page (1256)
constexpr Cardinal CP_OEMCP = 1;       // the system OEM code page (720)
constexpr Cardinal CP_MACCP = 2;       // the Macintosh code page (10000, Mac Roman)
constexpr Cardinal CP_THREAD_ACP = 3;  // the ANSI code page of the thread (1256)
constexpr Cardinal CP_SYMBOL = 42;     // bytes 0x20-0xFF <-> U+F020-U+F0FF
constexpr Cardinal CP_ASCII = 20127;   // 7-bit; bytes above 0x7F decode to '?'
constexpr Cardinal CP_LATIN1 = 28591;  // ISO 8859-1
constexpr Cardinal CP_UTF8 = 65001;

Cardinal GetACP();    // 1256
Cardinal GetOEMCP();  // 720

// True for a code page the conversions below accept (including CP_ACP, CP_OEMCP, CP_MACCP).
bool IsValidCodePage(Cardinal CodePage);

// 8-bit text in CodePage to UTF-16, and back.
String CodePageToUnicode(std::string_view Bytes, Cardinal CodePage);
AnsiString UnicodeToCodePage(StringView Text, Cardinal CodePage);

// The system ANSI code page (1256).
AnsiString AnsiOf(StringView Text);
String FromAnsi(std::string_view Bytes);

// OEM (720) to ANSI (1256) and back, through UTF-16; both are single-byte, so the length is kept.
AnsiString OemToAnsi(std::string_view Oem);
AnsiString AnsiToOem(std::string_view Ansi);

// True when B starts a two-byte character in CodePage (always false for single-byte pages).
bool IsDBCSLeadByteEx(Cardinal CodePage, Byte B);
bool IsDBCSLeadByte(Byte B);  // in the ANSI code page

// UTF-8 at the boundary to files and other programs.
using UTF8String = std::string;
UTF8String UTF8Encode(StringView Text);
String UTF8Decode(std::string_view Utf8);
String UTF8ToString(std::string_view Utf8);
UTF8String AnsiToUtf8(std::string_view Ansi);
AnsiString Utf8ToAnsi(std::string_view Utf8);

// Font character sets, with the platform's numbers.
constexpr Byte ANSI_CHARSET = 0;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte SYMBOL_CHARSET = 2;
constexpr Byte MAC_CHARSET = 77;
constexpr Byte SHIFTJIS_CHARSET = 128;
constexpr Byte HANGEUL_CHARSET = 129;
constexpr Byte HANGUL_CHARSET = 129;
constexpr Byte JOHAB_CHARSET = 130;
constexpr Byte GB2312_CHARSET = 134;
constexpr Byte CHINESEBIG5_CHARSET = 136;
constexpr Byte GREEK_CHARSET = 161;
constexpr Byte TURKISH_CHARSET = 162;
constexpr Byte VIETNAMESE_CHARSET = 163;
constexpr Byte HEBREW_CHARSET = 177;
constexpr Byte ARABIC_CHARSET = 178;
constexpr Byte BALTIC_CHARSET = 186;
constexpr Byte RUSSIAN_CHARSET = 204;
constexpr Byte THAI_CHARSET = 222;
constexpr Byte EASTEUROPE_CHARSET = 238;
constexpr Byte OEM_CHARSET = 255;

// The ANSI code page of a character set (the platform's charset information service).
// DEFAULT_CHARSET gives GetACP(), OEM_CHARSET GetOEMCP(), MAC_CHARSET 10000. Returns false and
// leaves CodePage alone for a character set it does not know.
bool CharsetToCodePage(Integer Charset, Cardinal& CodePage);

// Locale identifiers (LCID) of the calling thread; the default is 1065 (Persian, Iran).
using LCID = Cardinal;
constexpr LCID LOCALE_PERSIAN = 1065;
LCID GetThreadLocale();
// Sets the calling thread's locale; false (and no change) for 0.
bool SetThreadLocale(LCID Locale);
