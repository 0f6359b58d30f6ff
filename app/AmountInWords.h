// Amounts in Persian words, for the grand total of the invoice and the layouts that print it.
#pragma once

#include "platform/rtl/System.h"

// Spells a text of ASCII decimal digits (no sign, no separator) in Persian words, three
// digits at a time, the words joined by " و " with single blanks and no blank at either end;
// zero is "صفر". Empty text gives empty text.
// Scales go up to 10^12, which covers every money amount (at most 15 digits); a longer
// text is accepted only when its extra leading digits are zeros. Raises EConvertError for
// a character that is not a digit and for a number beyond the scales.
String NumberToWords(const String& S);
