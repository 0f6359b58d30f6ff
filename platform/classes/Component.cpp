#include "platform/classes/Component.h"

#include <algorithm>
#include <exception>
#include <mutex>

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

bool IsIdentStart(Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentChar(Char c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }

bool IsValidComponentName(const String& s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), IsIdentChar);
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Receivers may throw; a destructor must not, and the rest of the teardown must still run.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->DropFreeNotify(this);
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
  return FComponents[size_t(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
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
  if (FHearsInserts) FOwner->RebuildListeners();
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
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::ChangeName(const String& NewName) {
  TComponent* owner = FOwner && FOwner->FNameIndex ? FOwner : nullptr;
  if (owner) owner->UnindexName(this);
  FName = NewName;
  if (owner) owner->IndexName(this);
}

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
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FNameIndex) {
    IndexName(AComponent);
  } else if (FComponents.size() >= kNameIndexFrom) {
    FNameIndex = std::make_unique<TNameIndex>();
    for (TComponent* c : FComponents) IndexName(c);
  }
  if (AComponent->FHearsInserts) {
    FListeners.push_back(AComponent);
    HearInserts();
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
  EraseLast(FComponents, AComponent);
  if (AComponent->FHearsInserts) EraseLast(FListeners, AComponent);
  if (FNameIndex) UnindexName(AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::HearInserts() {
  if (FHearsInserts) return;
  FHearsInserts = true;
  if (!FOwner) return;
  // Newly constructed components are the last of their owner's list.
  if (!FOwner->FComponents.empty() && FOwner->FComponents.back() == this)
    FOwner->FListeners.push_back(this);
  else
    FOwner->RebuildListeners();
  // The owner passes the news on to this one now.
  FOwner->HearInserts();
}

void TComponent::RebuildListeners() {
  FListeners.clear();
  for (TComponent* c : FComponents)
    if (c->FHearsInserts) FListeners.push_back(c);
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
  // The notification may already have moved it.
  if (AComponent->FOwner == this) Remove(AComponent);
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
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::AddFreeNotify(TComponent* AComponent) {
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  FComponentState.Include(csFreeNotification);
}

void TComponent::DropFreeNotify(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (!FOwner || AComponent->FOwner != FOwner) {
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
  // The others cannot act on an insertion: their Notification is TComponent's and they own
  // nothing that could.
  std::vector<TComponent*>& list = Operation == opInsert ? FListeners : FComponents;
  // Receivers may free or move components: re-check the index each step.
  for (size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) continue;
    list[i]->Notification(AComponent, Operation);
  }
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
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
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}
TComponent* TComponent::GetChildOwner() { return nullptr; }
TComponent* TComponent::GetChildParent() { return this; }
void TComponent::SetParentComponent(TComponent*) {}
void TComponent::SetChildOrder(TComponent*, Integer) {}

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
