// Number, date, limit and colour routines of the grid: the locale's separators (read from
// FormatSettings at every call), classifying and normalising numeric cell texts, parsing dates,
// stepping dates, clamping values and lightening or darkening colours.
//
// Digits are Unicode numbers: Persian and Arabic-Indic digits count, and the machine-readable
// form of a numeric text carries them as ASCII digits, so amounts typed with them add up.
#pragma once

#include "platform/graphics/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/System.h"

Char LocaleTimeSeparator();
Char LocaleDateSeparator();
Char LocaleThousandSeparator();
Char LocaleDecimalSeparator();
void LocaleShortDateFormat(String& Text);

Integer LimitToRange(Integer Value, Integer Min, Integer Max);
Integer MaxOf(Integer A, Integer B);
Integer MinOf(Integer A, Integer B);

bool IsDigitChar(Char Ch);
bool IsDigitOrMinus(Char Ch);
bool IsFloatChar(Char Ch);
bool IsSignedFloatChar(Char Ch);
bool IsNumberTextChar(Char Ch);
// The value 0..9 of a decimal digit of any script, -1 for other characters.
Integer DecimalDigitValue(Char Ch);

// 0 integer, 1 decimal number, 5 number with exponent, 2 not a number.
Integer TextNumberKind(const String& Text);
void NumericTextToFloatText(const String& Text, String& Result);
// A plain number (an optional leading minus, at most 15 ASCII digits, the locale's decimal
// separator with digits on both sides) read the way the locale's reading reads it, only faster;
// false for any other text, which is left to that reading.
bool ReadPlainNumber(StringView S, double& Value);
void LocaleNumberToDotText(const String& Text, String& Result);

// Read in place when the text is digits and two separators; other forms are copied first.
bool ParseLocaleDateTime(StringView Text, TDateTime& DateTime);
// 0 for a malformed text or a date that does not exist. A two-digit year is the one nearest
// today in the locale's century window; a longer one stands as written.
TDateTime ParseDateMDY(const String& Text);
TDateTime ParseDateDMY(const String& Text);
bool HasTwoDateSeparators(const String& Text);
// A day the target month lacks becomes that month's last day; nothing raises.
TDateTime IncDateParts(Integer Years, Integer Months, Integer Days, TDateTime Base, TDateTime Delta);

TColor HalveColor(TColor Color);
TColor ChangeColorPercent(TColor Color, Integer Percent);
void ColorToHTMLHex(TColor Color, String& Text);
