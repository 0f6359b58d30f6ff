#include "platform/rtl/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ConfigureProcessHeap() {
#if defined(__GLIBC__)
  // By default glibc maps each block from 128 KB up (the limit creeps up to 32 MB as such
  // blocks are freed) and returns the heap's top once 128 KB of it are free: each growth of a
  // large text or export buffer then costs a map or a break move, page faults and, on release,
  // a TLB flush. Fixed limits keep those pages with the process; a free of more than 64 MB at
  // the top still goes back.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TOP_PAD, 4 * 1024 * 1024);
#endif
}
