/*
 * Holds three process-wide lists, each built by the first call of its accessor and freed together
 * at shutdown. Registration appends typed items and lookups walk them by index, so the order of
 * registration helps decide which property editor wins. Removal walks from the end, because
 * deleting an item moves the later ones down. The property editor list also remembers one item by
 * position, which its removal method keeps in step.
 */
#include "report/model/document/ReportRegistries.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/PropertyEditors.h"
#include "report/model/document/ReportComponents.h"

TESSOR_IMPLEMENT_CLASS(TfrxObjectItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxObjectCollection, TCollection)
TESSOR_IMPLEMENT_CLASS(TfrxExportFilterItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxExportFilterCollection, TCollection)
TESSOR_IMPLEMENT_CLASS(TfrxPropertyEditorItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxPropertyEditorCollection, TCollection)

namespace {
std::unique_ptr<TfrxObjectCollection> GObjects;
std::unique_ptr<TfrxExportFilterCollection> GFilters;
std::unique_ptr<TfrxPropertyEditorCollection> GEditors;
}  // namespace

TfrxObjectCollection* ObjectClassRegistry() {
  if (!GObjects) GObjects = std::make_unique<TfrxObjectCollection>();
  return GObjects.get();
}

TfrxExportFilterCollection* ExportFilterRegistry() {
  if (!GFilters) GFilters = std::make_unique<TfrxExportFilterCollection>();
  return GFilters.get();
}

TfrxPropertyEditorCollection* PropertyEditorRegistry() {
  if (!GEditors) GEditors = std::make_unique<TfrxPropertyEditorCollection>();
  return GEditors.get();
}

// ---------------------------------------------------------------------------------------------
// Object classes

TfrxObjectItem::TfrxObjectItem(TCollection* Collection) : TCollectionItem(Collection) {}
// Defined here, where TBitmap is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TfrxObjectItem::~TfrxObjectItem() = default;

TfrxObjectCollection::TfrxObjectCollection() : TCollection(TfrxObjectItem::StaticClass()) {}

TfrxObjectItem* TfrxObjectCollection::GetObjectItem(Integer Index) const {
  return static_cast<TfrxObjectItem*>(TCollection::Items(Index));
}

void TfrxObjectCollection::RegisterObject1(TfrxComponentClass ClassRef, TBitmap* ButtonBmp,
                                           const String& ButtonHint, const String& CategoryName,
                                           Word Flags, Integer ImageIndex,
                                           TfrxObjectCategories Category) {
  // Ownership is taken before the duplicate test, so the early return below frees the bitmap
  // instead of leaking it; the caller must not use it afterwards.
  std::unique_ptr<TBitmap> bmp(ButtonBmp);
  // A category entry has no class, so it skips both the duplicate test and the class registry.
  if (ClassRef) {
    // The same class with other flags is a separate entry: after flags 0, a call with flags 1 adds
    // a second item, while another with 0 changes nothing.
    for (Integer i = 0; i < Count(); ++i)
      if (Items(i)->ClassRef == ClassRef && Items(i)->Flags == Flags) return;
    RegisterClass(ClassRef);
  }
  auto* item = static_cast<TfrxObjectItem*>(Add());
  item->ClassRef = ClassRef;
  item->ButtonBmp = std::move(bmp);
  item->ButtonImageIndex = ImageIndex;
  item->ButtonHint = ButtonHint;
  item->CategoryName = CategoryName;
  item->Flags = Flags;
  item->Category = Category;
  // A category passed by the caller is kept as given, and an entry without a class is not
  // classified.
  if (ClassRef && Category.Empty()) {
    if (ClassRef->InheritsFrom(TfrxDataSet::StaticClass()) ||
        ClassRef->InheritsFrom(TfrxCustomDatabase::StaticClass()))
      item->Category = TfrxObjectCategories{ctData};
    else if (ClassRef->InheritsFrom(TfrxDialogControl::StaticClass()) ||
             ClassRef->InheritsFrom(TfrxDialogComponent::StaticClass()))
      item->Category = TfrxObjectCategories{ctDialog};
    else
      item->Category = TfrxObjectCategories{ctReport};
  }
  if (item->ButtonBmp) item->ButtonBmp->Dormant();
}

void TfrxObjectCollection::RegisterObject(TfrxComponentClass ClassRef, TBitmap* ButtonBmp,
                                          const String& CategoryName) {
  RegisterObject1(ClassRef, ButtonBmp, String(), CategoryName, 0, -1);
}

void TfrxObjectCollection::RegisterCategory(const String& CategoryName, TBitmap* ButtonBmp,
                                            const String& ButtonHint, Integer ImageIndex) {
  RegisterObject1(nullptr, ButtonBmp, ButtonHint, CategoryName, 0, ImageIndex);
}

void TfrxObjectCollection::Unregister(TfrxComponentClass ClassRef) {
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->ClassRef == ClassRef) Delete(i);
}

// ---------------------------------------------------------------------------------------------
// Export filters

TfrxExportFilterCollection::TfrxExportFilterCollection()
    : TCollection(TfrxExportFilterItem::StaticClass()) {}

TfrxExportFilterItem* TfrxExportFilterCollection::GetExportFilterItem(Integer Index) const {
  return static_cast<TfrxExportFilterItem*>(TCollection::Items(Index));
}

void TfrxExportFilterCollection::Register(TfrxCustomExportFilter* Filter) {
  if (!Filter) return;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Filter == Filter) return;
  static_cast<TfrxExportFilterItem*>(Add())->Filter = Filter;
}

// The items hold bare pointers, so a filter has to be unregistered before it is destroyed.
void TfrxExportFilterCollection::Unregister(TfrxCustomExportFilter* Filter) {
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->Filter == Filter) Delete(i);
}

// ---------------------------------------------------------------------------------------------
// Property editors

TfrxPropertyEditorCollection::TfrxPropertyEditorCollection()
    : TCollection(TfrxPropertyEditorItem::StaticClass()) {}

TfrxPropertyEditorItem* TfrxPropertyEditorCollection::GetPropertyEditorItem(Integer Index) const {
  return static_cast<TfrxPropertyEditorItem*>(TCollection::Items(Index));
}

void TfrxPropertyEditorCollection::Register(PTypeInfo PropertyType, TClass ComponentClass,
                                            const String& PropertyName,
                                            TfrxPropertyEditorClass EditorClass) {
  auto* item = static_cast<TfrxPropertyEditorItem*>(Add());
  item->PropertyType = PropertyType;
  item->ComponentClass = ComponentClass;
  item->PropertyName = PropertyName;
  item->EditorClass = EditorClass;
}

// The item carries no type, class or name; it is found through its remembered index, and a later
// call moves that index to the new item.
void TfrxPropertyEditorCollection::RegisterEventEditor(TfrxPropertyEditorClass EditorClass) {
  Register(nullptr, nullptr, String(), EditorClass);
  FEventEditorItem = Count() - 1;
}

// Deleting item 2 while the event editor sits at 5 moves its index to 4; deleting item 5 itself
// leaves -1, meaning none. Remove items through here, as the inherited Delete does not adjust the
// index.
void TfrxPropertyEditorCollection::UnRegister(TfrxPropertyEditorClass EditorClass) {
  for (Integer i = Count() - 1; i >= 0; --i) {
    if (Items(i)->EditorClass != EditorClass) continue;
    Delete(i);
    if (FEventEditorItem == i)
      FEventEditorItem = -1;
    else if (FEventEditorItem > i)
      --FEventEditorItem;
  }
}

Integer TfrxPropertyEditorCollection::GetPropertyEditor(PTypeInfo PropertyType,
                                                        TPersistent* Component,
                                                        const String& PropertyName) {
  if (PropertyType) {
    String t = LowerCase(PropertyType->Name);
    // The length of 9 is the 4 letters of the prefix plus the 5 of the suffix, so the two cannot
    // overlap. TfrxNotifyEvent matches, and gets -1 while no event editor is registered.
    if (t.size() >= 9 && t.compare(0, 4, u"tfrx") == 0 && t.compare(t.size() - 5, 5, u"event") == 0)
      return FEventEditorItem;
  }
  // Each type-only match overwrites the last, so with such items at 5 and 2 the result is 2,
  // unless a named match at any index returns first.
  Integer candidate = -1;
  for (Integer i = Count() - 1; i >= 0; --i) {
    TfrxPropertyEditorItem* item = Items(i);
    // Without a class the type must be the very same PTypeInfo; with one, the item's type is
    // ignored and class and property name decide. A null Component matches no class-bound item.
    if (!item->ComponentClass) {
      if (item->PropertyType != PropertyType) continue;
      if (item->PropertyName.empty())
        candidate = i;
      else if (SameText(item->PropertyName, PropertyName))
        return i;
    } else if (Component && Component->InheritsFrom(item->ComponentClass) &&
               SameText(item->PropertyName, PropertyName)) {
      return i;
    }
  }
  return candidate;
}

// ---------------------------------------------------------------------------------------------

void InitReportRegistries() {
  RegisterPropertyEditors(PropertyEditorRegistry());
}

// An accessor called after this builds a new, empty collection, and pointers taken earlier are no
// longer valid.
void DoneReportRegistries() {
  GObjects.reset();
  GFilters.reset();
  GEditors.reset();
}
