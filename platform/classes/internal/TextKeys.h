// Hash maps keyed by names compared as SameText compares them (ASCII letters without regard to
// case): the class library's indexes of properties, methods and component names.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/rtl/System.h"

namespace TextKeys {

inline Char Fold(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }

struct Hash {
  size_t operator()(const String& S) const noexcept {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (Char c : S) {
      h ^= Fold(c);
      h *= 1099511628211ull;
    }
    return size_t(h);
  }
};

struct Equal {
  bool operator()(const String& A, const String& B) const noexcept {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
      if (Fold(A[i]) != Fold(B[i])) return false;
    return true;
  }
};

template <class V>
using Map = std::unordered_map<String, V, Hash, Equal>;
template <class V>
using MultiMap = std::unordered_multimap<String, V, Hash, Equal>;

}  // namespace TextKeys
