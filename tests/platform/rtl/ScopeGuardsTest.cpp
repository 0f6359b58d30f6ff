/*
 * Checks two guards that act in their destructors, so each test opens a scope, leaves it normally
 * or by an exception, and looks at the outcome afterwards. TRestoreValue puts a variable back,
 * while TScopeExit runs a callable.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/ScopeGuards.h"

namespace {

TEST(ScopeGuards, RestoreValuePutsTheOldValueBackEvenOnAnException) {
  std::string s = "before";
  try {
    TRestoreValue<std::string> keep(s, "during");
    EXPECT_EQ(s, "during");
    EXPECT_EQ(keep.Saved(), "before");
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(s, "before");

  int depth = 3;
  {
    // Without a second argument the guard only saves the value; the variable changes in the next
    // line.
    TRestoreValue<int> keep(depth);
    depth = 9;
  }
  EXPECT_EQ(depth, 3);
}

TEST(ScopeGuards, ScopeExitRunsOnceUnlessDismissed) {
  int runs = 0;
  try {
    TScopeExit done([&] { ++runs; });
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  {
    TScopeExit done([&] { ++runs; });
    done.Dismiss();
  }
  // The one run comes from the scope left by the exception; the dismissed guard adds none.
  EXPECT_EQ(runs, 1);
}

TEST(ScopeGuards, ScopeExitActsAsAFinallyBlock) {
  // Left normally: the clean-up's own exception reaches the caller.
  EXPECT_THROW(
      {
        TScopeExit done([] { throw std::logic_error("clean-up"); });
      },
      std::logic_error);
  // Left by an exception: that one is kept, the clean-up's is dropped.
  try {
    TScopeExit done([] { throw std::logic_error("clean-up"); });
    throw std::runtime_error("first");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
}

}  // namespace
