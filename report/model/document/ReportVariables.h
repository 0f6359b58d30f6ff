// Report variables: TfrxVariables, a flat list of named values grouped by category headers (an
// item whose name starts with a blank heads the items after it), TfrxVariable, and TfrxArray, a
// list of the same items addressed by a variant key. A list can be stored on its own as an XML
// document with root "variables" and one "item" per variable.
#pragma once

#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Variants.h"

class TfrxXMLItem;

class TfrxVariable : public TCollectionItem {
  TESSOR_CLASS(TfrxVariable, TCollectionItem)
 public:
  explicit TfrxVariable(TCollection* Collection);
  // Copies name and value from another variable; anything else is ignored.
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value) { FValue = Value; }

 private:
  String FName;
  Variant FValue;
};

class TfrxVariables : public TCollection {
  TESSOR_CLASS(TfrxVariables, TCollection)
 public:
  TfrxVariables();

  TfrxVariable* Add();
  TfrxVariable* Insert(Integer Index);
  TfrxVariable* Items(Integer Index) const;
  // The first item of that name (case ignored), -1 when none.
  Integer IndexOf(const String& Name) const;
  // Null when there is no such item.
  Variant GetVariable(const String& Name) const;
  // Sets the item's value, or appends a new item.
  void SetVariable(const String& Name, const Variant& Value);
  Variant Variables(const String& Name) const { return GetVariable(Name); }

  // The category names in list order (ClearList empties List first).
  void GetCategoriesList(TStrings* List, bool ClearList = true);
  // The names of a category's items; an empty Category gives the items before the first header.
  void GetVariablesList(const String& Category, TStrings* List);
  // Replaces the value of an existing item of that name, or adds the item at the end of the
  // category; nothing when the category does not exist.
  void AddVariable(const String& ACategory, const String& AName, const Variant& AValue);
  void DeleteCategory(const String& Name);
  void DeleteVariable(const String& Name);

  // Empties the list, then reads the document; a root other than "variables" leaves it empty.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat);
  void SaveToXMLItem(TfrxXMLItem* Item);
  void SaveToStream(TStream* Stream);
  void SaveToFile(const String& FileName);
};

class TfrxArray : public TCollection {
  TESSOR_CLASS(TfrxArray, TCollection)
 public:
  TfrxArray();

  TfrxVariable* Items(Integer Index) const;
  // The first item named by the text of Key (case ignored), -1 when none.
  Integer IndexOf(const Variant& Key) const;
  Variant GetVariable(const Variant& Key) const;
  void SetVariable(const Variant& Key, const Variant& Value);
};

void RegisterVariablesProps();
