// The C heap's settings for the whole process, made once at start-up.
#pragma once

// Keeps freed memory at the top of the heap and serves blocks below 32 MB from the heap, so a
// text or buffer that grows and is freed over and over does not hand its pages back to the
// system and fault them in again each time. Call it first thing, before large allocations.
void ConfigureProcessHeap();
