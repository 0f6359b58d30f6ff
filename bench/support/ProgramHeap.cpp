// Every benchmark program starts with the heap settings the program makes at start-up
// (ConfigureProcessHeap, app/main.cpp), so that it times what a user meets. With
// TESSOR_BENCH_DEFAULT_HEAP=1 it keeps the C library's defaults, to measure what the settings
// change. Linked into each benchmark as an object of its own, so this runs before main.
#include <cstdlib>

#include "platform/rtl/ProcessHeap.h"

namespace {

const bool HeapConfigured = [] {
  const char* Default = std::getenv("TESSOR_BENCH_DEFAULT_HEAP");
  if (!Default || !*Default) ConfigureProcessHeap();
  return true;
}();

}  // namespace
