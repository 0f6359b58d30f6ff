// The table of object handles carried in Variants.
#include <mutex>
#include <unordered_map>

#include "platform/classes/Variants.h"
#include "platform/classes/VariantsInternal.h"

namespace {

struct THandleTable {
  std::mutex Lock;
  std::unordered_map<Integer, TObject*> Objects;
  std::unordered_map<const TObject*, Integer> Handles;
  Integer Next = 1;
};

THandleTable& Table() {
  static THandleTable* table = new THandleTable;  // outlives every static object that may free
  return *table;
}

}  // namespace

struct TObjectHandles {
  static void Mark(TObject* Obj, bool Value) { Obj->FHasHandle = Value; }
};

Variant VarFromObject(TObject* Obj) {
  if (!Obj) return Variant(0);
  THandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.Lock);
  auto found = t.Handles.find(Obj);
  if (found != t.Handles.end()) return Variant(found->second);
  if (t.Next == INT32_MAX) throw EOutOfResources(u"Too many object references");
  Integer handle = t.Next++;
  t.Objects.emplace(handle, Obj);
  t.Handles.emplace(Obj, handle);
  TObjectHandles::Mark(Obj, true);
  return Variant(handle);
}

TObject* VarToObject(const Variant& V, TClass Class) {
  if (VarIsEmpty(V) || VarIsNull(V)) return nullptr;
  if (!VarIsOrdinal(V) || VarType(V) == varBoolean)
    throw EInvalidPointer(u"Invalid object reference");
  Int64 handle = V.AsInt64();
  if (handle == 0) return nullptr;
  TObject* obj = nullptr;
  {
    THandleTable& t = Table();
    std::lock_guard<std::mutex> guard(t.Lock);
    auto found = handle > 0 && handle < INT32_MAX ? t.Objects.find(Integer(handle)) : t.Objects.end();
    if (found == t.Objects.end()) throw EInvalidPointer(u"Invalid object reference");
    obj = found->second;
  }
  if (Class && !obj->InheritsFrom(Class)) throw EInvalidCast(u"Invalid class typecast");
  return obj;
}

void ReleaseObjectHandle(TObject* Obj) noexcept {
  if (!Obj) return;
  THandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.Lock);
  auto found = t.Handles.find(Obj);
  if (found == t.Handles.end()) return;
  t.Objects.erase(found->second);
  t.Handles.erase(found);
  TObjectHandles::Mark(Obj, false);
}
