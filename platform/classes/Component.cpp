#include "platform/classes/Component.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/classes/Filer.h"
#include "platform/classes/internal/ClassesInternal.h"
#include "platform/classes/internal/TextKeys.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TComponent, TPersistent)

// Named owned components by name. ChangeName is the only way a name changes, so the keys
// stay right. Names may repeat when a descendant renamed without the checks.
struct TComponent::TNameIndex {
  TextKeys::MultiMap<TComponent*> Names;
};

namespace {

// Below this many components a search of the list is as quick as the index.
constexpr size_t kNameIndexFrom = 16;
// A list with holes is compacted once it has more than this many and they are half of it.
constexpr size_t kHolesBeforeCompacting = 16;

using ClassesInternal::IsIdentChar;
using ClassesInternal::IsIdentStart;

bool IsValidComponentName(const String& s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), IsIdentChar);
}

}  // namespace

// The components registered with FreeNotification, in order of registration. A data set that
// thousands of views refer to has thousands: past a few, their places are kept in a hash and a
// dropped one leaves a hole, so registering and dropping cost O(1).
struct TComponent::TFreeNotifyList {
  static constexpr size_t kNone = size_t(-1);
  static constexpr size_t kIndexFrom = 16;

  std::vector<TComponent*> Items;  // nullptr where one was dropped; the last is never one
  std::unordered_map<TComponent*, size_t> Places;
  bool Indexed = false;
  size_t Dropped = 0;

  bool Empty() const { return Items.empty(); }

  size_t Find(TComponent* C) const {
    if (Indexed) {
      auto it = Places.find(C);
      return it == Places.end() ? kNone : it->second;
    }
    for (size_t i = Items.size(); i-- > 0;)
      if (Items[i] == C) return i;
    return kNone;
  }

  void Add(TComponent* C) {
    if (Find(C) != kNone) return;
    if (Indexed) Places.emplace(C, Items.size());
    Items.push_back(C);
    if (!Indexed && Items.size() > kIndexFrom) {
      Indexed = true;
      for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i]) Places.emplace(Items[i], i);
    }
  }

  void Drop(TComponent* C) {
    const size_t i = Find(C);
    if (i == kNone) return;
    if (Indexed) Places.erase(C);
    if (i + 1 == Items.size()) {
      Items.pop_back();
      TrimTail();
      return;
    }
    Items[i] = nullptr;
    if (++Dropped > kHolesBeforeCompacting && Dropped * 2 > Items.size()) Compact();
  }

  TComponent* TakeLast() {
    TComponent* c = Items.back();
    Items.pop_back();
    if (Indexed) Places.erase(c);
    TrimTail();
    return c;
  }

  // The registered components, holes left out.
  std::vector<TComponent*> Snapshot() const {
    std::vector<TComponent*> r;
    r.reserve(Items.size() - Dropped);
    for (TComponent* c : Items)
      if (c) r.push_back(c);
    return r;
  }

 private:
  void TrimTail() {
    while (!Items.empty() && !Items.back()) {
      Items.pop_back();
      --Dropped;
    }
  }

  void Compact() {
    size_t j = 0;
    for (TComponent* c : Items) {
      if (!c) continue;
      if (Indexed) Places[c] = j;
      Items[j++] = c;
    }
    Items.resize(j);
    Dropped = 0;
  }
};

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Receivers may throw; a destructor must not, and the rest of the teardown must still run.
  while (FFreeNotifies && !FFreeNotifies->Empty()) {
    TComponent* other = FFreeNotifies->TakeLast();
    other->DropFreeNotify(this);
    // Those the owner's news reaches hear of it when this one leaves the owner below.
    if (FOwner && other->HearsNewsOf(FOwner, this)) continue;
    try {
      other->Notification(this, opRemove);
    } catch (...) {
    }
  }
  DestroyComponents();
  if (FOwner) {
    try {
      FOwner->RemoveComponent(this);
    } catch (...) {
      if (FOwner) FOwner->Remove(this);
    }
  }
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  Compact();
  return FComponents[size_t(Index)];
}

void TComponent::Compact() const {
  if (FHoles == 0) return;
  size_t j = 0;
  for (TComponent* c : FComponents) {
    if (!c) continue;
    c->FSlot = j;
    FComponents[j++] = c;
  }
  FComponents.resize(j);
  FHoles = 0;
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  FOwner->Compact();
  auto& list = FOwner->FComponents;
  if (FSlot < list.size() && list[FSlot] == this) return Integer(FSlot);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : Integer(it - list.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  Integer cur = ComponentIndex();
  if (cur < 0) return;
  Integer last = Integer(list.size()) - 1;
  Value = std::clamp(Value, 0, last);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
  for (Integer i = std::min(cur, Value); i <= std::max(cur, Value); ++i) list[size_t(i)]->FSlot = size_t(i);
  if (FHearsNews) FOwner->RebuildListeners();
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  if (FNameIndex) {
    auto [first, last] = FNameIndex->Names.equal_range(AName);
    if (first == last) return nullptr;
    if (std::next(first) == last) return first->second;
    // Several of that name: the first in the list, as the search below finds.
  }
  for (TComponent* c : FComponents)
    if (c && SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::ChangeName(const String& NewName) {
  TComponent* owner = FOwner && FOwner->FNameIndex ? FOwner : nullptr;
  if (owner) owner->UnindexName(this);
  const String oldName = std::exchange(FName, NewName);
  if (owner) owner->IndexName(this);
  if (oldName != FName) NameChanged(oldName);
}

void TComponent::NameChanged(const String&) {}

void TComponent::IndexName(TComponent* AComponent) {
  if (!AComponent->FName.empty()) FNameIndex->Names.emplace(AComponent->FName, AComponent);
}

void TComponent::UnindexName(TComponent* AComponent) {
  if (AComponent->FName.empty()) return;
  auto [first, last] = FNameIndex->Names.equal_range(AComponent->FName);
  for (auto it = first; it != last; ++it)
    if (it->second == AComponent) {
      FNameIndex->Names.erase(it);
      return;
    }
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidComponentName(NewName))
    throw EComponentError(u"'" + NewName + u"' is not a valid component name");
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (AComponent && AComponent->FOwner == this && !SameText(CurName, NewName)) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent)
      throw EDuplicateName(u"A component named " + NewName + u" already exists");
  }
  if (FComponentState.Contains(csDesigning) && FOwner) FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::Insert(TComponent* AComponent) {
  AComponent->FSlot = FComponents.size();
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FNameIndex) {
    IndexName(AComponent);
  } else if (ComponentCount() >= Integer(kNameIndexFrom)) {
    FNameIndex = std::make_unique<TNameIndex>();
    for (TComponent* c : FComponents)
      if (c) IndexName(c);
  }
  if (AComponent->FHearsNews) {
    FListeners.push_back(AComponent);
    HearNews();
  }
}

namespace {
// Components mostly leave from the end of the list (an owner frees them last first).
template <class T>
void EraseLast(std::vector<T*>& List, T* Item) {
  auto it = std::find(List.rbegin(), List.rend(), Item);
  if (it != List.rend()) List.erase(std::next(it).base());
}
}  // namespace

void TComponent::Remove(TComponent* AComponent) {
  const size_t slot = AComponent->FSlot;
  if (slot < FComponents.size() && FComponents[slot] == AComponent) {
    if (slot + 1 == FComponents.size()) {
      FComponents.pop_back();
      while (!FComponents.empty() && !FComponents.back()) {
        FComponents.pop_back();
        --FHoles;
      }
    } else {
      FComponents[slot] = nullptr;
      if (++FHoles > kHolesBeforeCompacting && FHoles * 2 > FComponents.size()) Compact();
    }
  } else {
    Compact();
    EraseLast(FComponents, AComponent);
    for (size_t i = 0; i < FComponents.size(); ++i) FComponents[i]->FSlot = i;
  }
  if (AComponent->FHearsNews) EraseLast(FListeners, AComponent);
  if (FNameIndex) UnindexName(AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::HearNews() {
  if (FHearsNews) return;
  FHearsNews = true;
  if (!FOwner) return;
  // Newly constructed components are the last of their owner's list.
  if (!FOwner->FComponents.empty() && FOwner->FComponents.back() == this)
    FOwner->FListeners.push_back(this);
  else
    FOwner->RebuildListeners();
  // The owner passes the news on to this one now.
  FOwner->HearNews();
}

bool TComponent::HearsNewsOf(const TComponent* Owner, const TComponent* Leaving) const {
  for (const TComponent* c = this; c != Owner; c = c->FOwner)
    if (!c || c == Leaving || !c->FHearsNews) return false;
  return true;
}

void TComponent::RebuildListeners() {
  FListeners.clear();
  for (TComponent* c : FComponents)
    if (c && c->FHearsNews) FListeners.push_back(c);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) throw EComponentError(u"Cannot insert a nil component");
  if (AComponent == this) throw EComponentError(u"A component cannot own itself");
  for (TComponent* o = this; o; o = o->FOwner)
    if (o == AComponent)
      throw EComponentError(u"A component cannot own one of its owners");
  if (AComponent->FOwner == this) return;
  // Checked here, before the component leaves its former owner, so a clash changes nothing.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EDuplicateName(u"A component named " + AComponent->FName + u" already exists");
  ValidateRename(AComponent, String(), AComponent->FName);
  // Owned by two lists it would be freed twice.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent) return;
  if (AComponent->FOwner != this)
    throw EComponentError(u"Component " + AComponent->GetNamePath() + u" is not owned by " + GetNamePath());
  Notification(AComponent, opRemove);
  TellUnreached(AComponent);
  // The notifications may already have moved it.
  if (AComponent->FOwner == this) Remove(AComponent);
}

void TComponent::TellUnreached(TComponent* AComponent) {
  if (!AComponent->FFreeNotifies) return;
  for (TComponent* other : AComponent->FFreeNotifies->Snapshot()) {
    // An earlier receiver may have ended the registration (or freed the other).
    if (!AComponent->FFreeNotifies || AComponent->FFreeNotifies->Find(other) == TFreeNotifyList::kNone)
      continue;
    if (other == this || other->HearsNewsOf(this, AComponent)) continue;
    // Components of other owners hear only of its end, from its destructor.
    bool inside = false;
    for (const TComponent* c = other->FOwner; c && !inside; c = c->FOwner) inside = c == this;
    if (inside) other->Notification(AComponent, opRemove);
  }
}

void TComponent::DestroyComponents() {
  // Every component is freed even when one fails; the first error is reported afterwards,
  // unless this runs from the destructor, which cannot report it.
  std::exception_ptr first;
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    try {
      // Components that asked to hear of others' removal get told of this one too.
      if (c->FComponentState.Contains(csFreeNotification)) RemoveComponent(c);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    if (c->FOwner == this) Remove(c);
    delete c;
  }
  if (first && !FComponentState.Contains(csDestroying)) std::rethrow_exception(first);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents)
    if (c) c->Destroying();
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::AddFreeNotify(TComponent* AComponent) {
  if (!FFreeNotifies) FFreeNotifies = std::make_unique<TFreeNotifyList>();
  FFreeNotifies->Add(AComponent);
  FComponentState.Include(csFreeNotification);
}

void TComponent::DropFreeNotify(TComponent* AComponent) {
  if (FFreeNotifies) FFreeNotifies->Drop(AComponent);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // The owner's news is enough only where it reaches both.
  if (!FOwner || AComponent->FOwner != FOwner || !FHearsNews || !AComponent->FHearsNews) {
    AddFreeNotify(AComponent);
    AComponent->AddFreeNotify(this);
  } else {
    FComponentState.Include(csFreeNotification);
    AComponent->FComponentState.Include(csFreeNotification);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  DropFreeNotify(AComponent);
  AComponent->DropFreeNotify(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  NotifyAll(AComponent, Operation);
}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
  // The others cannot act on the news: their Notification is TComponent's or acts only on free
  // notifications, and they own nothing that could. RemoveComponent tells those of them that
  // registered with a leaving component.
  // Receivers may free or move components: re-check the index each step.
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i >= FListeners.size()) continue;
    FListeners[i]->Notification(AComponent, Operation);
  }
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents)
      if (c) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) {
  if (Value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::SetAncestor(bool Value) {
  if (Value)
    FComponentState.Include(csAncestor);
  else
    FComponentState.Exclude(csAncestor);
  for (TComponent* c : FComponents)
    if (c) c->SetAncestor(Value);
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}
TComponent* TComponent::GetChildOwner() { return nullptr; }
TComponent* TComponent::GetChildParent() { return this; }
void TComponent::SetParentComponent(TComponent*) {}
void TComponent::SetChildOrder(TComponent*, Integer) {}

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

String TComponent::GetNamePath() const { return FName.empty() ? ClassName() : FName; }

TPersistent* TComponent::GetOwner() const { return FOwner; }

// ---------------------------------------------------------------------------------------------

namespace {
std::mutex& GlobalProcsLock() {
  static std::mutex m;
  return m;
}
std::vector<TFindGlobalComponent>& GlobalProcs() {
  static std::vector<TFindGlobalComponent> procs;
  return procs;
}
}  // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  if (!Proc) return;
  std::lock_guard lock(GlobalProcsLock());
  auto& procs = GlobalProcs();
  if (std::find(procs.begin(), procs.end(), Proc) == procs.end()) procs.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  std::lock_guard lock(GlobalProcsLock());
  auto& procs = GlobalProcs();
  procs.erase(std::remove(procs.begin(), procs.end(), Proc), procs.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  std::vector<TFindGlobalComponent> procs;
  {
    std::lock_guard lock(GlobalProcsLock());
    procs = GlobalProcs();
  }
  for (TFindGlobalComponent p : procs)
    if (TComponent* c = p(Name)) return c;
  return nullptr;
}
