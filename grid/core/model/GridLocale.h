// The grid's view of the locale: separators and formats read from the format settings at every
// call, so a change of the system's settings shows at once.
#pragma once

#include "platform/rtl/Formatting.h"
#include "platform/rtl/System.h"

inline Char GridTimeSeparator() { return FormatSettings.TimeSeparator; }
inline Char GridDateSeparator() { return FormatSettings.DateSeparator; }
inline Char GridThousandSeparator() { return FormatSettings.ThousandSeparator; }
inline Char GridDecimalSeparator() { return FormatSettings.DecimalSeparator; }
inline String GridShortDateFormat() { return FormatSettings.ShortDateFormat; }
inline String GridShortTimeFormat() { return FormatSettings.ShortTimeFormat; }
inline String GridLongTimeFormat() { return FormatSettings.LongTimeFormat; }
