// How much native stack the current thread has left, for code that recurses on input it does
// not control (parsers, interpreters, nested data):
//
//   StackIsLow()        whether the thread is within its reserve of the end of its stack: one
//                       compare once the thread's bounds are known
//   StackReserve()      the room kept free below the limit StackIsLow checks against
//   ThreadStackSize()   the size of the current thread's stack as the system reports it
//
// The bounds come from the system once per thread. A caller that finds the stack low raises
// its own error instead of going deeper; the reserve is what that error, its unwinding and the
// deepest stretch between two checks may still use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stack_guard_detail {
// The lowest address a checked frame may reach on this thread; 0 until first asked.
// constinit: no dynamic initialisation, so reading it needs no per-access wrapper call.
extern thread_local constinit std::uintptr_t GFloor;
std::uintptr_t ComputeFloor();

// The current stack position, read without making the caller set up a frame pointer.
inline std::uintptr_t CurrentStackAddress() {
#if defined(__x86_64__)
  std::uintptr_t Sp;
  asm("mov %%rsp, %0" : "=r"(Sp));
  return Sp;
#else
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
}
}  // namespace stack_guard_detail

inline bool StackIsLow() {
  const std::uintptr_t Here = stack_guard_detail::CurrentStackAddress();
  std::uintptr_t Floor = stack_guard_detail::GFloor;
  if (__builtin_expect(Floor == 0, 0)) Floor = stack_guard_detail::ComputeFloor();
  return Here < Floor;
}

std::size_t StackReserve();
std::size_t ThreadStackSize();
