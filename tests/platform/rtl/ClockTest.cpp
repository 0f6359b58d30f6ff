/*
 * Swaps the clock behind ClockNow and the source behind NewGuid for fixed lambdas, checks the
 * results and the GUID text, then puts the defaults back. A source stays set until it is reset, so
 * a test that leaves one behind changes what later code reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <set>

#include "platform/rtl/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(Clock, ReplaceableClock) {
  SetClock([] { return 45000.25; });
  EXPECT_EQ(ClockNow(), 45000.25);
  ResetClock();
  // The machine's clock: the test main pins TZ to UTC, so local time is the Unix time.
  const double before = double(std::time(nullptr)) / 86400.0 + 25569.0;
  const double now = ClockNow();
  const double after = double(std::time(nullptr) + 1) / 86400.0 + 25569.0;
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  SetClock(nullptr);  // an empty source is the machine's clock too
  EXPECT_GT(ClockNow(), 40000.0);
}

TEST(Clock, RandomGuidsAreVersionFourAndDistinct) {
  std::set<String> seen;
  for (int i = 0; i < 200; ++i) {
    const TGUID g = NewGuid();
    // The top four bits of D3 hold the version. The top two bits of D4[0] must be binary 10, so
    // that byte lies in 80..BF.
    EXPECT_EQ(g.D3 >> 12, 4);
    EXPECT_EQ(g.D4[0] & 0xC0, 0x80);
    seen.insert(GUIDToString(g));
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Clock, ReplaceableGuidSourceAndText) {
  TGUID fixed{0x0712BE3F, 0x5C9A, 0x4771, {0xBF, 0x71, 0x4C, 0x98, 0x7C, 0xDC, 0x39, 0xB3}};
  // The lambda refers to the local variable, so the source must be reset before this test returns.
  SetGuidSource([&] { return fixed; });
  EXPECT_TRUE(NewGuid() == fixed);
  EXPECT_EQ(GUIDToString(NewGuid()), u"{0712BE3F-5C9A-4771-BF71-4C987CDC39B3}");
  ResetGuidSource();
  EXPECT_FALSE(NewGuid() == fixed);
  EXPECT_EQ(GUIDToString(TGUID{}), u"{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(GUIDToString(NewGuid()).size(), 38u);
}

}  // namespace
