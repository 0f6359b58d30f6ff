// String routines of the runtime library. Positions count from 1 where the platform's routine of
// the same name does (Copy, Pos, Delete, Insert ...); out-of-range positions and counts are
// clamped, never an error. Characters are UTF-16 code units.
//
// Case and comparison come in two families:
// - UpperCase, LowerCase, CompareStr, CompareText, SameText: ASCII letters only, ordinal.
// - AnsiUpperCase, AnsiLowerCase: every letter with a one-to-one Unicode case mapping (Latin,
//   Greek, Cyrillic, Armenian ...; Persian has no case).
// - AnsiCompareStr, AnsiCompareText, AnsiSameStr, AnsiSameText: the locale-aware order of the
//   platform (Persian locale), in levels: first the letters without case and accents, then the
//   accents, then the case (lower before upper; skipped by the ...Text forms), then hyphens and
//   apostrophes (ignored before that, so "co-op" sorts next to "coop"), and last the code units,
//   so only equal texts compare equal. Within the first level: punctuation and symbols (by code
//   point), then digits (ASCII, Arabic-Indic and Persian digits of one value alike), then Latin
//   letters, then other letters by code point, except Arabic-script letters, which follow the
//   Persian alphabet (alef ... be pe te ... kaf gaf ... yeh; the Arabic forms of kaf and yeh go
//   with the Persian ones). Arabic harakat, tatweel, ZWNJ/ZWJ and direction marks are ignored
//   before the last level.
#pragma once

#include <initializer_list>

#include "platform/rtl/System.h"

// Line break of the texts the system writes and joins (CR LF, as on the original platform, so
// files exchanged with it read back identically). Readers accept CR LF, LF and CR.
inline constexpr const Char* sLineBreak = u"\r\n";

// Character code helpers: Chr keeps the low 16 bits.
constexpr Char Chr(Integer Code) { return Char(Code & 0xFFFF); }
constexpr Integer Ord(Char C) { return Integer(C); }

// True for a Unicode number character: a decimal digit (Nd: ASCII, Arabic-Indic and Persian
// digits ...), a letter number (Nl: Roman numerals ...) or another number (No: superscripts,
// fractions ...). Only the Basic Multilingual Plane: a surrogate is no number.
bool IsNumber(Char C);
// The same for the character at 1-based Index of S; false out of range.
bool IsNumber(const String& S, Integer Index);

// Without leading and/or trailing characters whose code is 32 or less.
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);

// Count characters from 1-based Index. Index below 1 counts from 1; Count below 1 or Index past
// the end gives an empty text.
String Copy(const String& S, Integer Index, Integer Count);
// 1-based position of the first Sub in S; 0 when absent or Sub is empty.
Integer Pos(const String& Sub, const String& S);
Integer AnsiPos(const String& Sub, const String& S);
// As Pos, searching from 1-based Offset; 0 for Offset below 1 or past the end.
Integer PosEx(const String& Sub, const String& S, Integer Offset = 1);
// Removes Count characters at 1-based Index; nothing for Index outside 1..Length or Count < 1.
void Delete(String& S, Integer Index, Integer Count);
// Inserts Sub before 1-based Index; Index below 1 inserts at the start, past the end appends.
void Insert(const String& Sub, String& S, Integer Index);
String StringOfChar(Char C, Integer Count);
String DupeString(const String& S, Integer Count);
String ReverseString(const String& S);  // keeps surrogate pairs in order
String LeftStr(const String& S, Integer Count);
String RightStr(const String& S, Integer Count);
String MidStr(const String& S, Integer Start, Integer Count);  // as Copy

// 1-based index of the last character of S that is one of Delimiters, 0 if none.
Integer LastDelimiter(const String& Delimiters, const String& S);
// True when the character at 1-based Index of S is one of Delimiters (false out of range).
bool IsDelimiter(const String& Delimiters, const String& S, Integer Index);
// True when C is one of Chars.
bool CharInSet(Char C, StringView Chars);

enum TTextLineBreakStyle { tlbsLF, tlbsCRLF };
// Every CR LF, LF CR, lone CR and lone LF becomes one line break of Style.
String AdjustLineBreaks(const String& S, TTextLineBreakStyle Style = tlbsCRLF);

String UpperCase(const String& S);  // ASCII letters
String LowerCase(const String& S);
String AnsiUpperCase(const String& S);  // all letters
String AnsiLowerCase(const String& S);
Char AnsiUpperChar(Char C);
Char AnsiLowerChar(Char C);

// Ordinal comparisons: negative, 0 or positive (the difference of the first differing code units,
// or of the lengths).
Integer CompareStr(const String& S1, const String& S2);
Integer CompareText(StringView S1, StringView S2);  // ASCII letters compared upper-cased
bool SameStr(const String& S1, const String& S2);
bool SameText(StringView S1, StringView S2);
// Locale-aware comparisons (see above): -1, 0 or 1.
Integer AnsiCompareStr(const String& S1, const String& S2);
Integer AnsiCompareText(const String& S1, const String& S2);
bool AnsiSameStr(const String& S1, const String& S2);
bool AnsiSameText(StringView S1, StringView S2);  // compares without allocating

// Prefix, suffix and containment tests; the ...Text forms ignore case as AnsiSameText does.
bool StartsStr(const String& SubText, const String& Text);
bool EndsStr(const String& SubText, const String& Text);
bool StartsText(const String& SubText, const String& Text);
bool EndsText(const String& SubText, const String& Text);
bool ContainsStr(const String& Text, const String& SubText);
bool ContainsText(const String& Text, const String& SubText);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// A set of TReplaceFlag: rfReplaceAll | rfIgnoreCase, {rfReplaceAll}, TReplaceFlags().
class TReplaceFlags {
 public:
  constexpr TReplaceFlags() = default;
  constexpr TReplaceFlags(TReplaceFlag F) : FBits(F) {}
  constexpr TReplaceFlags(std::initializer_list<TReplaceFlag> Flags) {
    for (TReplaceFlag f : Flags) FBits |= f;
  }
  constexpr bool Contains(TReplaceFlag F) const { return (FBits & F) != 0; }
  constexpr TReplaceFlags operator|(TReplaceFlags Other) const { return FromBits(FBits | Other.FBits); }

 private:
  static constexpr TReplaceFlags FromBits(unsigned Bits) {
    TReplaceFlags f;
    f.FBits = Bits;
    return f;
  }
  unsigned FBits = 0;
};
constexpr TReplaceFlags operator|(TReplaceFlag A, TReplaceFlag B) { return TReplaceFlags(A) | B; }

// Replaces the first (or with rfReplaceAll every) OldPattern in S by NewPattern; rfIgnoreCase
// matches as AnsiUpperCase does. An empty OldPattern leaves S unchanged.
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags);

// Hexadecimal text of the bytes, two digits a byte (upper-case letters unless Lower), and back:
// HexToBytes takes either case and gives false, leaving Bytes alone, for an odd length or a
// character that is not a hexadecimal digit.
String BytesToHex(const void* Data, size_t Size, bool Lower = false);
bool HexToBytes(StringView Text, std::string& Bytes);

// S between single quotes, quotes inside doubled.
String QuotedStr(const String& S);
String AnsiQuotedStr(const String& S, Char Quote);
// Reads a quoted text from the start of S: the text between the first Quote and its closing
// Quote with doubled quotes made single. S itself when S does not start with Quote, or when the
// closing quote is missing and S does not end with Quote.
String AnsiDequotedStr(const String& S, Char Quote);
