/*
 * Keeps zero-filled memory blocks behind handles that are plain pointers to TGlobalBlock. A set of
 * the live blocks, guarded by one mutex, lets a call refuse an unknown or freed handle before
 * touching it; the lock count keeps a block from being resized while its address is in use.
 */
#include "platform/os/GlobalMemory.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/rtl/System.h"

class TGlobalBlock {
 public:
  std::vector<Byte> Data;
  Integer Locks = 0;
};

namespace {

// Blocks may come and go on any thread (drag and drop hands them across).
std::mutex Lock;
std::unordered_set<TGlobalBlock*>& Live() {
  static std::unordered_set<TGlobalBlock*> live;
  return live;
}

// Looks the pointer up without following it; the caller must hold Lock.
bool IsLive(HGLOBAL Mem) { return Mem && Live().count(Mem) != 0; }

}  // namespace

HGLOBAL GlobalAlloc(UINT Flags, size_t Bytes) {
  (void)Flags;  // blocks always start zeroed
  try {
    auto* block = new TGlobalBlock;
    block->Data.assign(Bytes, 0);
    std::lock_guard<std::mutex> guard(Lock);
    Live().insert(block);
    return block;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

void* GlobalLock(HGLOBAL Mem) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!IsLive(Mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++Mem->Locks;
  // A block of no bytes still has an address to give.
  return Mem->Data.empty() ? static_cast<void*>(Mem) : Mem->Data.data();
}

BOOL GlobalUnlock(HGLOBAL Mem) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!IsLive(Mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (Mem->Locks > 0) --Mem->Locks;
  // False both when the last lock goes and for a bad handle; only the latter sets the last error.
  return Mem->Locks > 0;
}

size_t GlobalSize(HGLOBAL Mem) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!IsLive(Mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return Mem->Data.size();
}

HGLOBAL GlobalReAlloc(HGLOBAL Mem, size_t Bytes, UINT Flags) {
  (void)Flags;
  std::lock_guard<std::mutex> guard(Lock);
  if (!IsLive(Mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Resizing may move the data, which would leave an address from GlobalLock dangling.
  if (Mem->Locks > 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  try {
    Mem->Data.resize(Bytes, 0);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return Mem;
}

HGLOBAL GlobalFree(HGLOBAL Mem) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!IsLive(Mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return Mem;
  }
  // The lock count is not looked at: a locked block is freed too.
  Live().erase(Mem);
  delete Mem;
  return nullptr;
}

HGLOBAL GlobalBlockOf(const void* Data, size_t Size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!mem) return nullptr;
  // Lock is not held here, as GlobalAlloc and GlobalLock take it themselves. With Size 0, Data is
  // not read and may be null.
  if (Size) {
    std::memcpy(GlobalLock(mem), Data, Size);
    GlobalUnlock(mem);
  }
  return mem;
}
