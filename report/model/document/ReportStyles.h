// The style sheet: TfrxStyleItem, a named set of colour, font and frame that memo views refer to
// by name, and TfrxStyles, the sheet, which applies itself to a report's memos and is stored as
// an XML document with root "style" and one "item" per style.
#pragma once

#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

class TfrxFrame;
class TfrxReport;
class TfrxStyles;
class TfrxXMLItem;

class TfrxStyleItem : public TCollectionItem {
  TESSOR_CLASS(TfrxStyleItem, TCollectionItem)
 public:
  explicit TfrxStyleItem(TCollection* Collection);
  ~TfrxStyleItem() override;

  // Copies name (without the duplicate test), colour, font and frame of another item.
  void Assign(TPersistent* Source) override;
  // The first of Style1, Style2 ... that no item of the sheet carries.
  void CreateUniqueName();

  const String& Name() const { return FName; }
  // Another item of the sheet with that name (case ignored) raises "Duplicate name".
  void SetName(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TfrxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TfrxFrame* Value);

 private:
  String FName;
  TColor FColor = clNone;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TfrxFrame> FFrame;
};

class TfrxStyles : public TCollection {
  TESSOR_CLASS(TfrxStyles, TCollection)
 public:
  // AReport may be nullptr: a sheet of no report.
  explicit TfrxStyles(TfrxReport* AReport = nullptr);

  TfrxStyleItem* Add();
  TfrxStyleItem* Items(Integer Index) const;
  // The first item of that name, case ignored; nullptr when none.
  TfrxStyleItem* Find(const String& Name) const;
  // The item names in order.
  void GetList(TStrings* List) const;
  // Every memo of the report that names a style of the sheet takes that style again; a memo
  // naming a style the sheet lacks keeps its look and loses the name.
  void Apply();

  void LoadFromFile(const String& FileName);
  // Empties the sheet and reads the document; a root other than "style" leaves it empty.
  void LoadFromStream(TStream* Stream);
  // Empties the sheet, takes the element's Name and one style per "item" child, then applies.
  void LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat);
  // The old file is replaced only by a complete new one.
  void SaveToFile(const String& FileName);
  void SaveToStream(TStream* Stream);
  // Renames the element "style" and writes the sheet into it.
  void SaveToXMLItem(TfrxXMLItem* Item);

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TfrxReport* Report() const { return FReport; }

 private:
  String FName;
  TfrxReport* FReport;
};

void RegisterStyleProps();
