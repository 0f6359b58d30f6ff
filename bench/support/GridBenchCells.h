// The cells the grid's sort and filter benchmarks fill, and their Qt peer shows: integers,
// two-decimal amounts, dates, Persian words, Latin words, mixed.
#pragma once

#include <cstdint>

#include "platform/rtl/Formatting.h"

namespace GridBenchCells {

inline constexpr Integer Cols = 6;

// The text of row r (0-based) and column c: pseudo-random but the same on every call.
inline String Text(Integer r, Integer c) {
  static const char16_t* const persian[] = {u"سیب",  u"پسته", u"بادام", u"گردو", u"چای",  u"ژاله", u"کشمش", u"یاس",
                                            u"زرد",  u"جو",   u"آب",    u"نان",  u"فندق", u"انجیر", u"خرما", u"هلو"};
  static const char16_t* const latin[] = {u"apple", u"Banana", u"cherry", u"date", u"elder", u"fig",   u"grape", u"hazel",
                                          u"Iris",  u"jam",    u"kiwi",   u"lemon", u"mango", u"nut", u"olive"};
  const uint32_t h = uint32_t(r) * 2654435761u + uint32_t(c) * 40503u;
  switch (c) {
    case 0: return IntToStr(Integer(h % 1000000));
    case 1: return IntToStr(Integer(h % 100000)) + u"." + (h % 100 < 10 ? u"0" : u"") + IntToStr(Integer(h % 100));
    case 2: {
      const Integer y = 1990 + Integer(h % 35), m = 1 + Integer((h >> 8) % 12), d = 1 + Integer((h >> 16) % 28);
      return IntToStr(y) + (m < 10 ? u"/0" : u"/") + IntToStr(m) + (d < 10 ? u"/0" : u"/") + IntToStr(d);
    }
    case 3: return String(persian[h % 16]) + u" " + persian[(h >> 8) % 16] + IntToStr(Integer(h % 97));
    case 4: return String(latin[h % 15]) + IntToStr(Integer((h >> 4) % 997));
    default: return (h & 1) ? IntToStr(Integer(h % 5000)) : String(latin[(h >> 3) % 15]);
  }
}

}  // namespace GridBenchCells
