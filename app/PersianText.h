// Small helpers for the Persian text the windows and files of the program exchange: digits
// typed in Persian, and the letter yeh of the system code page.
#pragma once

#include "platform/rtl/System.h"

// True iff S is non-empty and all ASCII digits.
bool IsAllDigits(const String& S);

// Persian (U+06F0..) and Arabic-Indic (U+0660..) digits as ASCII digits; other characters as
// they are.
Char AsciiDigit(Char C);
String AsciiDigits(String S);
// The number S plus one, written in the digits of S: each place keeps its Latin, Persian or
// Arabic-Indic digit and a new first place takes the first digit's kind; leading zeros go, as
// the number's own text has none. Empty when S is not all digits of these kinds. Any length.
String NextNumberText(const String& S);
// Whether S holds a Persian or Arabic-Indic digit (which the system code page writes as a Latin
// one).
bool HasNonLatinDigits(const String& S);

// The system code page has one letter yeh, which reads back as the Arabic one; Persian text
// means the Persian yeh, so texts read from the program's files get it back.
String PersianYeh(String S);
