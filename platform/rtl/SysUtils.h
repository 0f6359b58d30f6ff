// The runtime library in one include: core types and exceptions, strings, formatting and
// conversion, dates, code pages, files and paths, and the replaceable clock.
#pragma once

#include "platform/rtl/System.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Clock.h"
