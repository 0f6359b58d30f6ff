// Shared between the component streaming files only.
#pragma once

#include "platform/rtl/System.h"

namespace FilerInternal {

// Names and identifiers in streams and descriptions match ignoring the case of ASCII letters only.
inline bool SameIdent(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    Char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = Char(x - 32);
    if (y >= 'a' && y <= 'z') y = Char(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace FilerInternal
