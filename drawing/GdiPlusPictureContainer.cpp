/*
 * Implements a collection of named pictures held by a component, where an item owns one picture
 * object for its whole life. A lookup walks the items in collection order and hands out a pointer
 * to the matching item's own picture, so the pointer is good only while that item lives. The
 * registration ties property names to getters and setters, and has to run before a container is
 * created by class name.
 */
#include "drawing/GdiPlusPictureContainer.h"

#include "drawing/ComponentVersion.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TPictureItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TPictureCollection, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TGDIPPictureContainer, TComponent)

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<TAdvGDIPPicture>()) {}

TPictureItem::~TPictureItem() = default;

void TPictureItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPictureItem*>(Source);
  // Thrown before any field changes, so a refused source, null included, leaves the item as it
  // was.
  if (!s) throw EInvalidCast(u"Invalid class typecast");
  FName = s->FName;
  FTag = s->FTag;
  // Copies into the picture object already owned, so pointers handed out by FindPicture stay
  // valid.
  FPicture->Assign(s->FPicture.get());
}

TPictureCollection::TPictureCollection(TComponent* AOwner)
    : TOwnedCollection(AOwner, TPictureItem::StaticClass()) {}

TGDIPPictureContainer::TGDIPPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TPictureCollection>(this)) {}

TGDIPPictureContainer::~TGDIPPictureContainer() = default;

TAdvGDIPPicture* TGDIPPictureContainer::FindPicture(const String& S) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (SameText(FItems->Items(i)->Name(), S)) return FItems->Items(i)->Picture();
  return nullptr;
}

String TGDIPPictureContainer::Version() const { return VersionNumberText(0x01000000); }

void RegisterPictureContainerClasses() {
  RegisterClassProps<TPictureItem>([](TPropRegistrar<TPictureItem>& r) {
    r.Property(u"Picture", &TPictureItem::Picture, &TPictureItem::SetPicture);
    r.Property(u"Name", &TPictureItem::Name, &TPictureItem::SetName);
    r.Property(u"Tag", &TPictureItem::Tag, &TPictureItem::SetTag).Default(0);
  });
  RegisterClassProps<TGDIPPictureContainer>([](TPropRegistrar<TGDIPPictureContainer>& r) {
    r.Property(u"Items", &TGDIPPictureContainer::Items, &TGDIPPictureContainer::SetItems);
    r.Property(u"Version", &TGDIPPictureContainer::Version, &TGDIPPictureContainer::SetVersion);
  });
  // Items are made through their collection; only the container is found by name (the mini-HTML
  // container's item classes share these names).
  RegisterClass(TGDIPPictureContainer::StaticClass());
}
