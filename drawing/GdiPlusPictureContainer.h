// TGDIPPictureContainer: a component holding named GDI+ pictures (TPictureItem in a
// TPictureCollection) that text renderers look up by name.
#pragma once

#include <memory>

#include "drawing/GdiPlusPicture.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"

class TPictureItem : public TCollectionItem {
  TESSOR_CLASS(TPictureItem, TCollectionItem)
 public:
  explicit TPictureItem(TCollection* Collection);
  ~TPictureItem() override;
  // From another item only (EInvalidCast otherwise).
  void Assign(TPersistent* Source) override;
  TAdvGDIPPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TAdvGDIPPicture* Value) { FPicture->Assign(Value); }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

 private:
  std::unique_ptr<TAdvGDIPPicture> FPicture;
  Integer FTag = 0;
  String FName;
};

class TPictureCollection : public TOwnedCollection {
  TESSOR_CLASS(TPictureCollection, TOwnedCollection)
 public:
  explicit TPictureCollection(TComponent* AOwner);
  TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }
  TPictureItem* Insert(Integer Index) { return static_cast<TPictureItem*>(TCollection::Insert(Index)); }
  TPictureItem* Items(Integer Index) const { return static_cast<TPictureItem*>(TCollection::Items(Index)); }
};

class TGDIPPictureContainer : public TComponent {
  TESSOR_CLASS(TGDIPPictureContainer, TComponent)
 public:
  explicit TGDIPPictureContainer(TComponent* AOwner);
  ~TGDIPPictureContainer() override;
  TPictureCollection* Items() const { return FItems.get(); }
  void SetItems(TPictureCollection* Value) { FItems->Assign(Value); }
  // The picture of the first item whose name equals S, ASCII letters compared without case;
  // null when none. The picture stays the item's.
  virtual TAdvGDIPPicture* FindPicture(const String& S);
  // "1.0.0.0"; writing is ignored.
  String Version() const;
  void SetVersion(const String&) {}

 private:
  std::unique_ptr<TPictureCollection> FItems;
};

void RegisterPictureContainerClasses();
