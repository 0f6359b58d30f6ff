// Shared between the component streaming files only.
#pragma once

#include "platform/rtl/Strings.h"

namespace FilerInternal {

// Names and identifiers in streams and descriptions match ignoring the case of ASCII letters only.
inline bool SameIdent(StringView a, StringView b) { return SameText(a, b); }

// Nesting of lists, collections and components a reader accepts; deeper data is taken as
// malformed rather than risking the stack.
constexpr Integer MaxNesting = 200;

}  // namespace FilerInternal
