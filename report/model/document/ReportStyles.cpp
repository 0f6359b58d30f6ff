/*
 * Keeps a report's named styles: it builds and names the items, looks them up by name, pushes them
 * onto the report's memos and moves the sheet to and from XML. Loading from a file passes through
 * the stream form to LoadFromXMLItem, which fills the sheet and ends with Apply; saving runs the
 * same path outward through SaveToXMLItem. Memos are matched to styles by name alone, case
 * ignored, so names must stay distinct for every style to be reachable.
 */
#include "report/model/document/ReportStyles.h"

#include "platform/rtl/Strings.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TfrxStyleItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxStyles, TCollection)

TfrxStyleItem::TfrxStyleItem(TCollection* Collection)
    : TCollectionItem(Collection),
      FFont(std::make_unique<TFont>()),
      FFrame(std::make_unique<TfrxFrame>()) {
  // Set before the size, because a VCL-style font converts points to pixels with it: 10 points
  // give 10 * 96 / 72, about 13 pixels.
  FFont->SetPixelsPerInch(96);
  FFont->SetName(u"Arial");
  FFont->SetSize(10);
  FFont->SetCharset(DEFAULT_CHARSET);
}

// Defined here because the header only forward-declares TfrxFrame, and unique_ptr needs the
// complete type to delete it.
TfrxStyleItem::~TfrxStyleItem() = default;

void TfrxStyleItem::SetFrame(TfrxFrame* Value) { FFrame->Assign(Value); }

// The test runs before the assignment, so a refused name leaves the old one in place. The item
// skips itself, which lets "Head" become "HEAD"; an item outside a collection takes any name.
void TfrxStyleItem::SetName(const String& Value) {
  if (TCollection* sheet = Collection()) {
    for (Integer i = 0; i < sheet->Count(); ++i) {
      auto* other = static_cast<TfrxStyleItem*>(sheet->Items(i));
      if (other != this && AnsiSameText(other->FName, Value))
        throw Exception(ResourceTable()->Get(u"clDupName"));
    }
  }
  FName = Value;
}

void TfrxStyleItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxStyleItem*>(Source);
  if (!src) return;
  FName = src->FName;
  FColor = src->FColor;
  FFont->Assign(src->FFont.get());
  FFrame->Assign(src->FFrame.get());
}

// With Style1 and Style3 present the search stops at i = 2 and the item becomes Style2.
void TfrxStyleItem::CreateUniqueName() {
  auto* sheet = dynamic_cast<TfrxStyles*>(Collection());
  for (Int64 i = 1;; ++i) {
    String name = u"Style" + IntToStr(i);
    if (!sheet || !sheet->Find(name)) {
      SetName(name);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TfrxStyles

TfrxStyles::TfrxStyles(TfrxReport* AReport)
    : TCollection(TfrxStyleItem::StaticClass()), FReport(AReport) {}

TfrxStyleItem* TfrxStyles::Add() { return static_cast<TfrxStyleItem*>(TCollection::Add()); }

TfrxStyleItem* TfrxStyles::Items(Integer Index) const {
  return static_cast<TfrxStyleItem*>(TCollection::Items(Index));
}

TfrxStyleItem* TfrxStyles::Find(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return Items(i);
  return nullptr;
}

void TfrxStyles::GetList(TStrings* List) const {
  List->Clear();
  for (Integer i = 0; i < Count(); ++i) List->Add(Items(i)->Name());
}

void TfrxStyles::Apply() {
  if (!FReport) return;
  TListOf<TfrxComponent>* all = FReport->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(all->Items(i));
    if (!memo) continue;
    if (TfrxStyleItem* item = Find(memo->Style()))
      memo->ApplyStyle(item);
    else
      memo->SetStyle(String());
  }
}

void TfrxStyles::SaveToXMLItem(TfrxXMLItem* Item) {
  Item->SetName(u"style");
  Item->SetProp(u"Name", FName);
  SaveCollectionItemsToXML(this, Item);
}

void TfrxStyles::SaveToStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(Stream);
}

void TfrxStyles::SaveToFile(const String& FileName) {
  TSafeFileStream stream(FileName);
  SaveToStream(&stream);
  stream.Commit();
}

void TfrxStyles::LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat) {
  Clear();
  FName = Item->Prop(u"Name");
  LoadCollectionItemsFromXML(this, Item, OldXMLFormat);
  // Has to follow the loading of the items: run on the emptied sheet, it would find no style and
  // strip the style name from every memo.
  Apply();
}

void TfrxStyles::LoadFromStream(TStream* Stream) {
  // Happens before parsing, so a document that fails to load also leaves the sheet empty. With a
  // foreign root Apply is not run and the memos keep their style names.
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream, false);
  if (AnsiSameText(doc.Root()->Name(), u"style")) LoadFromXMLItem(doc.Root(), doc.OldVersion());
}

void TfrxStyles::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void RegisterStyleProps() {
  RegisterClassProps<TfrxStyleItem>([](TPropRegistrar<TfrxStyleItem>& r) {
    r.Property(u"Name", &TfrxStyleItem::Name, &TfrxStyleItem::SetName);
    // The default has to equal FColor's initial value in the class, clNone.
    r.Property(u"Color", &TfrxStyleItem::Color, &TfrxStyleItem::SetColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"Font", &TfrxStyleItem::Font, &TfrxStyleItem::SetFont);
    r.Property(u"Frame", &TfrxStyleItem::Frame, &TfrxStyleItem::SetFrame);
  });
}
