// Collections: a list of items of one class (ItemClass) that the collection owns.
//
// An item joins a collection when it is constructed with it (TMyItem(Collection)) or through
// SetCollection; deleting an item takes it out of its collection. Add constructs the item
// without a collection (ItemClass->Create(nullptr), so an item class's constructor must accept
// a null collection) and then inserts it, so Notify and SetItemName see the whole item. For an
// item constructed with its collection they run from inside TCollectionItem's constructor,
// before a descendant's constructor has run: there they must use only TCollectionItem's members.
#pragma once

#include <vector>

#include "platform/classes/Object.h"

class TCollection;

class TCollectionItem : public TPersistent {
  TESSOR_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (it gets a new ID there) or, with nullptr, takes it
  // out (the caller then owns it). A collection whose ItemClass the item does not inherit
  // from raises EListError "Invalid property value" and the item stays where it was.
  void SetCollection(TCollection* Value);
  // Unique within the collection, in order of joining; never reused.
  Integer ID() const { return FID; }
  // Position in the collection, -1 outside one. Setting moves the item (EListError for an
  // index outside the collection).
  Integer Index() const;
  virtual void SetIndex(Integer Value);
  String DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const String& Value);
  // "<collection path>[<index>]", or the class name outside a collection.
  String GetNamePath() const override;

 protected:
  // The class name unless a descendant knows better.
  virtual String GetDisplayName() const;
  // Tells the collection (unless it is updating): Update(this), or Update(nullptr) for
  // AllItems.
  void Changed(bool AllItems);
  TPersistent* GetOwner() const override;

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  Integer FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
  TESSOR_CLASS(TCollection, TPersistent)
 public:
  explicit TCollection(TClass AItemClass);
  ~TCollection() override;

  // A new item of ItemClass at the end. A class without a factory raises EInvalidOperation.
  TCollectionItem* Add();
  TCollectionItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  TCollectionItem* FindItemID(Integer ID) const;
  Integer Count() const { return Integer(FItems.size()); }
  TCollectionItem* Items(Integer Index) const;
  // Assigns Value to the item at Index.
  void SetItems(Integer Index, TCollectionItem* Value);
  TClass ItemClass() const { return FItemClass; }
  TPersistent* Owner() const { return GetOwner(); }

  // From another collection: Clear, then for each source item Add()->Assign(item), inside one
  // update. Assigning a collection to itself changes nothing.
  void Assign(TPersistent* Source) override;
  // While updating, Update is not called; the last EndUpdate calls Update(nullptr). An
  // EndUpdate without BeginUpdate is ignored.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  // "<owner path>.<PropName>" when the owner and the property name are known, else the class
  // name.
  String GetNamePath() const override;
  // Name of the owner's property that holds this collection.
  const String& PropName() const { return FPropName; }
  void SetPropName(const String& Value) { FPropName = Value; }

 protected:
  // An item changed (nullptr: the collection as a whole).
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  virtual void SetItemName(TCollectionItem* Item);
  // Update(nullptr) unless updating.
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void CheckIndex(Integer Index) const;
  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
  String FPropName;
};

// A collection that knows the object it belongs to (GetOwner / Owner()).
class TOwnedCollection : public TCollection {
  TESSOR_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TClass AItemClass)
      : TCollection(AItemClass), FOwner(AOwner) {}

 protected:
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};
