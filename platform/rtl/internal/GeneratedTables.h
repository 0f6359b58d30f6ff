// TCasePair, TSingleByteCodePage: the generated tables of the runtime library (case mappings,
// base letters, single-byte code pages), declared once for the files that define and read them.
#pragma once

#include <cstddef>
#include <cstdint>

struct TCasePair {
  char16_t From, To;
};
extern const TCasePair kUpperCasePairs[];
extern const std::size_t kUpperCasePairCount;
extern const TCasePair kLowerCasePairs[];
extern const std::size_t kLowerCasePairCount;
extern const char16_t kBaseLetters[0x400 - 0xC0];

struct TSingleByteCodePage {
  uint32_t CodePage;
  const char16_t* ToUnicode;  // 256 entries
};
extern const TSingleByteCodePage kSingleByteCodePages[];
extern const std::size_t kSingleByteCodePageCount;
