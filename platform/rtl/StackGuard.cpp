#include "platform/rtl/StackGuard.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace stack_guard_detail {
constinit thread_local std::uintptr_t GFloor = 0;
}

namespace {

// What may run below the last check: the refusal and its unwinding (measured at under 8 KB in
// the instrumented build for the script engine's deepest paths), and whatever a host call made
// between two checks needs (fonts, shaping, painting). Instrumented frames are several times
// larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t Reserve = 256 * 1024;
#else
constexpr std::size_t Reserve = 128 * 1024;
#endif

// The kernel's default gap between a growing stack and the mapping below it.
constexpr std::uintptr_t GrowthGap = 1024 * 1024;

struct TBounds {
  std::uintptr_t Low = 0;
  std::size_t Size = 0;
};

thread_local TBounds GBounds;

TBounds QueryBounds() {
  TBounds B;
  pthread_attr_t Attr;
  if (pthread_getattr_np(pthread_self(), &Attr) == 0) {
    void* Addr = nullptr;
    std::size_t Size = 0;
    if (pthread_attr_getstack(&Attr, &Addr, &Size) == 0 && Addr && Size > 0) {
      B.Low = reinterpret_cast<std::uintptr_t>(Addr);
      B.Size = Size;
    }
    pthread_attr_destroy(&Attr);
  }
  const auto Here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (B.Size == 0 || Here < B.Low || Here - B.Low > B.Size) {
    // Unknown bounds: assume the smallest stack a thread is commonly given, from here.
    B.Size = 1024 * 1024;
    B.Low = Here - std::min<std::uintptr_t>(Here, B.Size);
    return B;
  }
  // The main thread's stack grows on demand; the system reports the stretch its limit allows.
  // Without a limit that is the stretch up to the next mapping, and the kernel keeps a gap
  // below that mapping which the stack cannot grow into.
  rlimit Limit{};
  if (getpid() == pid_t(syscall(SYS_gettid)) && getrlimit(RLIMIT_STACK, &Limit) == 0 &&
      Limit.rlim_cur == RLIM_INFINITY && B.Size > 2 * GrowthGap) {
    B.Low += GrowthGap;
    B.Size -= GrowthGap;
  }
  return B;
}

}  // namespace

std::uintptr_t stack_guard_detail::ComputeFloor() {
  GBounds = QueryBounds();
  // A small stack keeps at least half of itself usable.
  const std::size_t Keep = std::min(Reserve, GBounds.Size / 2);
  GFloor = std::max<std::uintptr_t>(GBounds.Low + Keep, 1);
  return GFloor;
}

std::size_t StackReserve() {
  if (stack_guard_detail::GFloor == 0) stack_guard_detail::ComputeFloor();
  return stack_guard_detail::GFloor - GBounds.Low;
}

std::size_t ThreadStackSize() {
  if (stack_guard_detail::GFloor == 0) stack_guard_detail::ComputeFloor();
  return GBounds.Size;
}
