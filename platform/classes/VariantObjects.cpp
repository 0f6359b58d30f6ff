// The table of object handles carried in Variants.
//
// Handles count up from 1 and are never reused. Each names a slot in blocks of slots that, once
// made, stay for the life of the process, so a dereference reads its slot without a lock; a
// freed object's slot holds nullptr, so a stale handle is still recognised. The object keeps
// its own handle, so giving it out again needs no lookup either. Handing out a new handle and
// forgetting one take a lock.
#include <atomic>
#include <mutex>

#include "platform/classes/Variants.h"
#include "platform/classes/VariantsInternal.h"

namespace {

constexpr int kBlockBits = 14;
constexpr Integer kBlockSize = Integer(1) << kBlockBits;
constexpr Integer kBlockCount = (INT32_MAX >> kBlockBits) + 1;

using TSlot = std::atomic<TObject*>;

// Constant-initialised and trivially destroyed: usable by objects freed at any time, also
// during the process's exit.
constinit std::atomic<TSlot*> GBlocks[kBlockCount] = {};
constinit std::mutex GLock;
constinit Integer GNext = 1;  // under GLock

TSlot* BlockOf(Integer Handle) { return GBlocks[Handle >> kBlockBits].load(std::memory_order_acquire); }

}  // namespace

struct TObjectHandles {
  static std::atomic<Integer>& Of(TObject* Obj) { return Obj->FHandle; }
};

Variant VarFromObject(TObject* Obj) {
  if (!Obj) return Variant(0);
  std::atomic<Integer>& own = TObjectHandles::Of(Obj);
  if (Integer h = own.load(std::memory_order_acquire)) return Variant(h);
  std::lock_guard<std::mutex> guard(GLock);
  if (Integer h = own.load(std::memory_order_relaxed)) return Variant(h);
  if (GNext == INT32_MAX) throw EOutOfResources(u"Too many object references");
  Integer handle = GNext;
  std::atomic<TSlot*>& block = GBlocks[handle >> kBlockBits];
  TSlot* slots = block.load(std::memory_order_relaxed);
  if (!slots) {
    slots = new TSlot[size_t(kBlockSize)]();
    block.store(slots, std::memory_order_release);
  }
  ++GNext;
  slots[handle & (kBlockSize - 1)].store(Obj, std::memory_order_release);
  own.store(handle, std::memory_order_release);
  return Variant(handle);
}

TObject* VarToObject(const Variant& V, TClass Class) {
  if (VarIsEmpty(V) || VarIsNull(V)) return nullptr;
  if (!VarIsOrdinal(V) || VarType(V) == varBoolean)
    throw EInvalidPointer(u"Invalid object reference");
  Int64 handle = V.AsInt64();
  if (handle == 0) return nullptr;
  TObject* obj = nullptr;
  if (handle > 0 && handle < INT32_MAX)
    if (TSlot* slots = BlockOf(Integer(handle)))
      obj = slots[handle & (kBlockSize - 1)].load(std::memory_order_acquire);
  if (!obj) throw EInvalidPointer(u"Invalid object reference");
  if (Class && !obj->InheritsFrom(Class)) throw EInvalidCast(u"Invalid class typecast");
  return obj;
}

void ReleaseObjectHandle(TObject* Obj) noexcept {
  if (!Obj) return;
  std::atomic<Integer>& own = TObjectHandles::Of(Obj);
  std::lock_guard<std::mutex> guard(GLock);
  Integer handle = own.load(std::memory_order_relaxed);
  if (handle == 0) return;
  BlockOf(handle)[handle & (kBlockSize - 1)].store(nullptr, std::memory_order_release);
  own.store(0, std::memory_order_relaxed);
}
