/*
 * Keeps a collection's item list and each item's link back to it in step. Items join through
 * InsertItem and leave through RemoveItem, called from their constructor, SetCollection and
 * destructor, so Delete and Clear just delete an item and its destructor unlinks it. Both paths
 * end in Changed, which calls Update only while the update count is zero; bulk work is therefore
 * bracketed by BeginUpdate and EndUpdate.
 */
#include "platform/classes/Collections.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/Formatting.h"

namespace {

[[noreturn]] void IndexError(Integer Index) {
  throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCollectionItem

TESSOR_IMPLEMENT_CLASS(TCollectionItem, TPersistent)

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // No class check here: while constructing, the item does not know its final class yet.
  if (Collection) Collection->InsertItem(this);
}

// A descendant's destructor has already run here, so a Notify override handling cnExtracting may
// use only TCollectionItem's members of a dying item.
TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == FCollection) return;
  // Check before leaving the old collection, so a refused move loses nothing.
  if (Value && Value->FItemClass && !InheritsFrom(Value->FItemClass))
    throw EListError(u"Invalid property value");
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : Integer(it - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  Integer cur = Index();
  if (cur < 0 || cur == Value) return;
  FCollection->CheckIndex(Value);
  auto& items = FCollection->FItems;
  // Value is the final position, counted after the removal: moving A from 0 to 2 in A,B,C,D gives
  // B,C,D and then B,C,A,D.
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

String TCollectionItem::GetDisplayName() const { return ClassName(); }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + u"[" + IntToStr(Index()) + u"]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// ---------------------------------------------------------------------------------------------
// TCollection

TESSOR_IMPLEMENT_CLASS(TCollection, TPersistent)
TESSOR_IMPLEMENT_CLASS(TOwnedCollection, TCollection)

TCollection::TCollection(TClass AItemClass) : FItemClass(AItemClass) {}

TCollection::~TCollection() {
  // No Update calls while going away.
  FUpdateCount = 1;
  // Clear takes the count from 1 to 2 and back to 1, so Update stays silent.
  Clear();
}

void TCollection::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass || !FItemClass->Create)
    throw EInvalidOperation(u"Cannot create an item of class " +
                            (FItemClass ? FItemClass->Name : String(u"nil")));
  // Built first, inserted second: Notify and SetItemName then see the finished item.
  std::unique_ptr<TObject> created(FItemClass->Create(nullptr));
  auto* item = dynamic_cast<TCollectionItem*>(created.get());
  if (!item) throw EInvalidCast(u"Invalid class typecast");
  // If joining throws, the unique_ptr still owns the item and frees it; its destructor also
  // unlinks it if it was already in the list.
  item->SetCollection(this);
  created.release();  // the collection owns it now
  return item;
}

TCollectionItem* TCollection::Insert(Integer Index) {
  if (Index < 0 || Index > Count()) IndexError(Index);
  TCollectionItem* item = Add();
  // Add has already appended the item and sent cnAdded, so that notification sees it in last
  // place. With Index equal to the old count, nothing moves.
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  CheckIndex(Index);
  TCollectionItem* item = FItems[size_t(Index)];
  // Sent while the item is still whole and listed; cnExtracting follows from its destructor. Clear
  // sends only cnExtracting.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::Items(Integer Index) const {
  CheckIndex(Index);
  return FItems[size_t(Index)];
}

void TCollection::SetItems(Integer Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  BeginUpdate();
  // An exception leaves the items copied so far in place, but the update count must still be
  // balanced or Update would stay blocked.
  try {
    Clear();
    for (TCollectionItem* item : src->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  Changed();
}

// An owner path "Grid1" and property name "Columns" give "Grid1.Columns", and the item at index 2
// becomes "Grid1.Columns[2]".
String TCollection::GetNamePath() const {
  String result = ClassName();
  TPersistent* owner = GetOwner();
  if (!owner || FPropName.empty()) return result;
  String path = owner->GetNamePath();
  if (path.empty()) return result;
  return path + u"." + FPropName;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  // Linked and numbered before the hooks run, so they can already ask the item for its Index and
  // ID.
  Item->FCollection = this;
  Item->FID = FNextID++;
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  // From the back: Clear and the destructor free the last item first, which stays linear.
  auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
  // A reverse iterator's base lies one element further on, hence the step: for C in A,B,C,
  // it.base() is the end and next(it).base() is C.
  if (it != FItems.rend()) FItems.erase(std::next(it).base());
  Item->FCollection = nullptr;
  Changed();
}
