// IsBlank: the blanks the number readers skip around a number.
#pragma once

#include "platform/rtl/System.h"

inline bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }
