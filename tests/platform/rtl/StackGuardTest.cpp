// The stack guard: the thread's bounds come from the system, a recursion that checks it stops
// with room to spare on a small stack, and each thread has bounds of its own.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>

#include "platform/rtl/StackGuard.h"
#include "tests/support/TestSupport.h"

namespace {

// Recurses until the guard says stop; gives how deep it went.
int __attribute__((noinline)) DescendUntilLow(int Depth, std::uintptr_t& Deepest) {
  volatile char Pad[512];
  Pad[0] = char(Depth);
  const auto Here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (Here < Deepest) Deepest = Here;
  if (StackIsLow()) return Depth + Pad[0] * 0;
  return DescendUntilLow(Depth + 1, Deepest);
}

TEST(StackGuard, AFreshFrameIsNotLow) { EXPECT_FALSE(StackIsLow()); }

TEST(StackGuard, ASmallThreadStackIsMeasuredAndKeepsItsReserve) {
  std::size_t Size = 0, Reserve = 0;
  int Depth = 0;
  std::uintptr_t Deepest = UINTPTR_MAX, Low = 0;
  TestSupport::RunWithStack(1024 * 1024, [&] {
    Size = ThreadStackSize();
    Reserve = StackReserve();
    pthread_attr_t Attr;
    pthread_getattr_np(pthread_self(), &Attr);
    void* Addr = nullptr;
    std::size_t Bytes = 0;
    pthread_attr_getstack(&Attr, &Addr, &Bytes);
    pthread_attr_destroy(&Attr);
    Low = reinterpret_cast<std::uintptr_t>(Addr);
    Depth = DescendUntilLow(0, Deepest);
  });
  EXPECT_GE(Size, 1000u * 1024u);
  EXPECT_LE(Size, 1100u * 1024u);
  EXPECT_GE(Reserve, 64u * 1024u);
  EXPECT_LE(Reserve, Size / 2);
  // It went deep, and stopped with the reserve still free below it.
  EXPECT_GT(Depth, 100);
  EXPECT_GE(Deepest, Low + Reserve - 4096);
}

TEST(StackGuard, EachThreadHasItsOwnBounds) {
  const std::size_t Main = ThreadStackSize();
  std::size_t Small = 0, Larger = 0;
  TestSupport::RunWithStack(512 * 1024, [&] { Small = ThreadStackSize(); });
  TestSupport::RunWithStack(4 * 1024 * 1024, [&] { Larger = ThreadStackSize(); });
  EXPECT_LT(Small, Larger);
  EXPECT_GT(Main, 0u);
  EXPECT_EQ(ThreadStackSize(), Main);
}

}  // namespace
