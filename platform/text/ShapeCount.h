// RunsShapedInThread: how many runs of text the calling thread has handed to the shaper so far,
// cached lines and words aside. Lets a caller check that a step reuses shaping done before it.
#pragma once

#include <cstdint>

uint64_t RunsShapedInThread();
