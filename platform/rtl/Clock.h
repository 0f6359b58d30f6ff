// The process-wide clock and source of GUIDs. Everything that reads the time of day or makes a
// new GUID goes through here, so tests can pin both and compare outputs byte for byte.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/System.h"

// Local wall-clock time of the process-wide clock (days since 1899-12-30, fraction = time).
TDateTime ClockNow();
// Replaces the clock (tests); an empty function restores the machine's clock.
void SetClock(std::function<TDateTime()> Source);
// The clock SetClock installed (empty: the machine's clock), to put it back later.
std::function<TDateTime()> CurrentClock();
// Back to the machine's local time.
void ResetClock();
// The machine's local wall-clock time of a moment given in seconds and milliseconds since
// 1970-01-01 UTC.
TDateTime MachineLocalTime(int64_t UnixSeconds, int Millis);

// A new GUID from the process-wide source; by default a random (version 4) GUID.
TGUID NewGuid();
// Replaces the source (tests); an empty function restores the random source.
void SetGuidSource(std::function<TGUID()> Source);
void ResetGuidSource();

// Milliseconds since an arbitrary start, from a monotonic clock (never goes back when the time
// of day is changed); wraps around after 49.7 days, so callers compare differences.
Cardinal GetTickCount();
// Replaces the tick source (tests that time what happens within so many milliseconds); an
// empty function restores the monotonic clock.
void SetTickSource(std::function<Cardinal()> Source);
