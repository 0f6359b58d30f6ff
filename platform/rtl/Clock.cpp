/*
 * Supplies the time of day, GUIDs and a millisecond tick, each from a replaceable source or, when
 * that is empty, from the machine. One mutex guards the three sources. Clock and GUID calls copy
 * their source under the lock and run the copy after releasing it, while the tick reads an atomic
 * flag first to avoid locking in the usual case.
 */
#include "platform/rtl/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

namespace {

// Function-local statics are built at first use, so static initialisers elsewhere can already call
// the clock.
std::mutex& SourceLock() {
  static std::mutex m;
  return m;
}
std::function<TDateTime()>& ClockSource() {
  static std::function<TDateTime()> f;
  return f;
}
std::function<TGUID()>& GuidSource() {
  static std::function<TGUID()> f;
  return f;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the year's end. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and 584388
  // + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr int64_t kUnixEpochAsDateTime = 25569;

TDateTime MachineLocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // Rounds down before 1970 too, so the millisecond rest stays within 0 to 999: -1 ms gives second
  // -1 and rest 999.
  const std::time_t secs = std::time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  return MachineLocalTime(secs, int(ms - int64_t(secs) * 1000));
}

TGUID RandomGuid() {
  uint8_t b[16] = {};
  bool filled = false;
  if (std::FILE* f = std::fopen("/dev/urandom", "rb")) {
    filled = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
  }
  // A missing device or a short read refills all 16 bytes from random_device.
  if (!filled) {
    std::random_device rd;
    for (auto& x : b) x = uint8_t(rd());
  }
  TGUID g;
  g.D1 = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  g.D2 = uint16_t(b[4] << 8 | b[5]);
  // The top four bits are overwritten: 0xABCD becomes 0x4BCD.
  g.D3 = uint16_t(((b[6] << 8 | b[7]) & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) g.D4[i] = b[8 + i];
  g.D4[0] = uint8_t((g.D4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

}  // namespace

TDateTime MachineLocalTime(int64_t UnixSeconds, int Millis) {
  const std::time_t secs = std::time_t(UnixSeconds);
  std::tm tm{};
  localtime_r(&secs, &tm);
  const int64_t days = DaysFromCivil(tm.tm_year + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday)) +
                       kUnixEpochAsDateTime;
  const double dayMs = ((tm.tm_hour * 60.0 + tm.tm_min) * 60.0 + tm.tm_sec) * 1000.0 + Millis;
  // The time is a fraction of the day, so 18:00 is 64800000 ms and adds 0.75.
  return double(days) + dayMs / 86400000.0;
}

TDateTime ClockNow() {
  std::function<TDateTime()> f;
  {
    // The copy lets a source call ClockNow or SetClock itself without locking the mutex twice.
    std::lock_guard<std::mutex> lock(SourceLock());
    f = ClockSource();
  }
  return f ? f() : MachineLocalNow();
}

void SetClock(std::function<TDateTime()> Source) {
  std::lock_guard<std::mutex> lock(SourceLock());
  ClockSource() = std::move(Source);
}

void ResetClock() { SetClock(nullptr); }

std::function<TDateTime()> CurrentClock() {
  std::lock_guard<std::mutex> lock(SourceLock());
  return ClockSource();
}

TGUID NewGuid() {
  std::function<TGUID()> f;
  {
    std::lock_guard<std::mutex> lock(SourceLock());
    f = GuidSource();
  }
  return f ? f() : RandomGuid();
}

void SetGuidSource(std::function<TGUID()> Source) {
  std::lock_guard<std::mutex> lock(SourceLock());
  GuidSource() = std::move(Source);
}

void ResetGuidSource() { SetGuidSource(nullptr); }

namespace {
std::function<Cardinal()>& TickSource() {
  static std::function<Cardinal()> source;
  return source;
}
// Lets GetTickCount skip the lock while no test has replaced the source.
std::atomic<bool> TickSourceSet{false};
}  // namespace

void SetTickSource(std::function<Cardinal()> Source) {
  std::lock_guard<std::mutex> lock(SourceLock());
  TickSourceSet = bool(Source);
  TickSource() = std::move(Source);
}

Cardinal GetTickCount() {
  if (TickSourceSet.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> lock(SourceLock());
    // Checked again because the source may have been removed since the flag was read; the flag is
    // only a hint, and the lock orders access to the function. The source runs with the lock held,
    // so it must not call functions here that take it.
    if (TickSource()) return TickSource()();
  }
  using namespace std::chrono;
  return Cardinal(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
