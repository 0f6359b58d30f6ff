// Mutated copies of picture files for the readers' bounded fuzz tests: byte flips, bytes set to
// edge values (most often in the headers, where sizes and counts live), truncation, and runs
// duplicated or deleted, from a fixed seed so every run sees the same inputs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/rtl/System.h"
#include "tests/support/FuzzInputs.h"

namespace PictureMutations {

using TSplitMix = FuzzInputs::TFuzzRandom;

// A position, most often among the first bytes (the headers).
inline size_t Where(TSplitMix& R, size_t Size) {
  if (!Size) return 0;
  return R.Below(2) ? R.Below(std::min<size_t>(Size, 64)) : R.Below(Size);
}

// One to four mutations of Source.
inline std::vector<Byte> Mutate(const std::vector<Byte>& Source, TSplitMix& R) {
  static const Byte Edge[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0x10, 0x40};
  std::vector<Byte> d = Source;
  const size_t count = 1 + R.Below(4);
  for (size_t k = 0; k < count && !d.empty(); ++k) {
    switch (R.Below(6)) {
      case 0: d[Where(R, d.size())] ^= Byte(1u << R.Below(8)); break;
      case 1: d[Where(R, d.size())] = Edge[R.Below(sizeof Edge)]; break;
      case 2: d[Where(R, d.size())] = Byte(R.Next()); break;
      case 3: d.resize(R.Below(d.size())); break;
      case 4: {  // a run repeated in place
        const size_t at = R.Below(d.size()), n = std::min<size_t>(1 + R.Below(64), d.size() - at);
        const std::vector<Byte> run(d.begin() + long(at), d.begin() + long(at + n));
        d.insert(d.begin() + long(at), run.begin(), run.end());
        break;
      }
      default: {  // a run taken out
        const size_t at = R.Below(d.size()), n = std::min<size_t>(1 + R.Below(64), d.size() - at);
        d.erase(d.begin() + long(at), d.begin() + long(at + n));
        break;
      }
    }
  }
  return d;
}

}  // namespace PictureMutations
