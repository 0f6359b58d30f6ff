// The report timer that fires from the message loop, and frxProcessMessages letting that loop
// run: without them a report shown in an embedded viewer never prepares its pages.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "report/engine/MessageLoop.h"
#include "report/model/document/Report.h"
#include "tests/report/engine/StoreFixtures.h"

namespace {

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreFixtures::EnsureUnits();
    InitMessageLoopUnit();
  }
  void TearDown() override { DoneMessageLoopUnit(); }
  // Lets the loop run until Done holds or ten seconds have passed.
  template <class F>
  static void RunLoopUntil(F Done) {
    for (int i = 0; i < 1000 && !Done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      frxProcessMessages();
    }
  }
};

TEST_F(MessageLoopTest, TheTimerTicksFromTheLoopOnlyWhileEnabled) {
  TfrxWindowTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetInterval(5);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  frxProcessMessages();
  EXPECT_EQ(ticks, 0);  // made disabled
  timer.SetEnabled(true);
  RunLoopUntil([&] { return ticks > 0; });
  EXPECT_GT(ticks, 0);
  timer.SetEnabled(false);
  const int stopped = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  frxProcessMessages();
  EXPECT_EQ(ticks, stopped);
}

TEST_F(MessageLoopTest, AReportPreparesWhatItShowsFromTheLoop) {
  TfrxReport report(nullptr);
  EXPECT_NE(dynamic_cast<TfrxWindowTimer*>(report.Timer()), nullptr);
  int ran = 0;
  report.Timer()->OnTimer = [&](TObject*) {
    ++ran;
    report.Timer()->SetEnabled(false);
  };
  report.Timer()->SetEnabled(true);
  EXPECT_TRUE(report.PreparationPending());
  RunLoopUntil([&] { return ran > 0; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(report.PreparationPending());
}

TEST_F(MessageLoopTest, DoneGivesBackTheInertTimer) {
  DoneMessageLoopUnit();
  TfrxReport report(nullptr);
  EXPECT_EQ(dynamic_cast<TfrxWindowTimer*>(report.Timer()), nullptr);
  InitMessageLoopUnit();
}

}  // namespace
