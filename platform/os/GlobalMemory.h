// Global memory blocks: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalSize, GlobalReAlloc and
// GlobalFree, the handles the clipboard and drag and drop pass data in.
//
// A handle is checked before use: a null, freed or made-up handle gives null (or 0) and sets
// the last error, never touches memory.
#pragma once

#include "platform/rtl/PlatformTypes.h"

class TGlobalBlock;
using HGLOBAL = TGlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of Bytes bytes (zeroed with GMEM_ZEROINIT); null when it cannot be had.
HGLOBAL GlobalAlloc(UINT Flags, size_t Bytes);
// The block's memory (null for a handle that is not a live block); counts the locks.
void* GlobalLock(HGLOBAL Mem);
// False once the lock count is back to 0.
BOOL GlobalUnlock(HGLOBAL Mem);
size_t GlobalSize(HGLOBAL Mem);
// A new size for an unlocked block, keeping its bytes; null (the block untouched) on failure.
HGLOBAL GlobalReAlloc(HGLOBAL Mem, size_t Bytes, UINT Flags);
// Null when freed, Mem itself when it was no live block.
HGLOBAL GlobalFree(HGLOBAL Mem);
// A moveable block holding a copy of the Size bytes at Data; null when it cannot be had.
HGLOBAL GlobalBlockOf(const void* Data, size_t Size);
