// The process-wide registries the report library fills at start-up and reads later: report
// object classes (with toolbar category, hint and image), export filters, and property editors.
// Each collection is made on first use of its accessor and freed by DoneReportRegistries.
#pragma once

#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/TypInfo.h"

class TBitmap;
class TfrxComponent;
class TfrxCustomExportFilter;
class TfrxPropertyEditor;

using TfrxComponentClass = TClass;
// A property editor class: makes an editor for a designer.
using TfrxPropertyEditorClass = TClass;

TESSOR_ENUM(TfrxObjectCategory, ctData, ctReport, ctDialog, ctDMP)
TESSOR_SET(TfrxObjectCategories, TfrxObjectCategory)

class TfrxObjectItem : public TCollectionItem {
  TESSOR_CLASS(TfrxObjectItem, TCollectionItem)
 public:
  explicit TfrxObjectItem(TCollection* Collection);
  ~TfrxObjectItem() override;

  TfrxComponentClass ClassRef = nullptr;  // nullptr for a category entry
  std::unique_ptr<TBitmap> ButtonBmp;
  Integer ButtonImageIndex = -1;
  String ButtonHint;
  String CategoryName;
  Word Flags = 0;
  TfrxObjectCategories Category;
};

class TfrxObjectCollection : public TCollection {
  TESSOR_CLASS(TfrxObjectCollection, TCollection)
 public:
  TfrxObjectCollection();

  // Nothing when the class is registered already with the same flags. Otherwise the class also
  // joins the class registry (stored reports create it by name), and an empty Category is
  // worked out from the class: ctData, ctDialog or ctReport. ButtonBmp is taken over.
  void RegisterObject1(TfrxComponentClass ClassRef, TBitmap* ButtonBmp,
                       const String& ButtonHint = String(), const String& CategoryName = String(),
                       Word Flags = 0, Integer ImageIndex = -1,
                       TfrxObjectCategories Category = TfrxObjectCategories{});
  void RegisterObject(TfrxComponentClass ClassRef, TBitmap* ButtonBmp,
                      const String& CategoryName = String());
  void RegisterCategory(const String& CategoryName, TBitmap* ButtonBmp, const String& ButtonHint,
                        Integer ImageIndex = -1);
  // Frees every item of that class.
  void Unregister(TfrxComponentClass ClassRef);
  TfrxObjectItem* Items(Integer Index) const { return GetObjectItem(Index); }
  TfrxObjectItem* GetObjectItem(Integer Index) const;
};

class TfrxExportFilterItem : public TCollectionItem {
  TESSOR_CLASS(TfrxExportFilterItem, TCollectionItem)
 public:
  explicit TfrxExportFilterItem(TCollection* Collection) : TCollectionItem(Collection) {}
  TfrxCustomExportFilter* Filter = nullptr;  // not owned
};

class TfrxExportFilterCollection : public TCollection {
  TESSOR_CLASS(TfrxExportFilterCollection, TCollection)
 public:
  TfrxExportFilterCollection();
  // Nothing for nullptr or a filter listed already.
  void Register(TfrxCustomExportFilter* Filter);
  // Frees every item that holds the filter (not the filter).
  void Unregister(TfrxCustomExportFilter* Filter);
  TfrxExportFilterItem* Items(Integer Index) const { return GetExportFilterItem(Index); }
  TfrxExportFilterItem* GetExportFilterItem(Integer Index) const;
};

class TfrxPropertyEditorItem : public TCollectionItem {
  TESSOR_CLASS(TfrxPropertyEditorItem, TCollectionItem)
 public:
  explicit TfrxPropertyEditorItem(TCollection* Collection) : TCollectionItem(Collection) {}
  PTypeInfo PropertyType = nullptr;
  TClass ComponentClass = nullptr;
  String PropertyName;
  TfrxPropertyEditorClass EditorClass = nullptr;
};

class TfrxPropertyEditorCollection : public TCollection {
  TESSOR_CLASS(TfrxPropertyEditorCollection, TCollection)
 public:
  TfrxPropertyEditorCollection();
  // Appends an item (no duplicate test).
  void Register(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                TfrxPropertyEditorClass EditorClass);
  void RegisterEventEditor(TfrxPropertyEditorClass EditorClass);
  void UnRegister(TfrxPropertyEditorClass EditorClass);
  // The index of the editor for a property, -1 for none: event types take the event editor;
  // otherwise, scanning from the last item, a class and name match or a type and name match
  // wins at once, and the earliest type-only match is the fallback.
  Integer GetPropertyEditor(PTypeInfo PropertyType, TPersistent* Component,
                            const String& PropertyName);
  TfrxPropertyEditorItem* Items(Integer Index) const { return GetPropertyEditorItem(Index); }
  TfrxPropertyEditorItem* GetPropertyEditorItem(Integer Index) const;
  Integer EventEditorItem() const { return FEventEditorItem; }

 private:
  Integer FEventEditorItem = -1;
};

TfrxObjectCollection* ObjectClassRegistry();
TfrxExportFilterCollection* ExportFilterRegistry();
TfrxPropertyEditorCollection* PropertyEditorRegistry();

// Registers the property editors; DoneReportRegistries frees the three collections (not the
// registered filters or classes).
void InitReportRegistries();
void DoneReportRegistries();
