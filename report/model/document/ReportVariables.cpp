/*
 * Named values live in flat collections where position carries the grouping: a category is a
 * header item plus whatever follows it, up to the next header, a nameless item or the end. Lookups
 * by name go through a linear IndexOf that ignores case, and the category methods look up the
 * header the same way and walk on from there. Loading and saving pass from file to stream to XML
 * item, so the file and stream methods share one format. TfrxArray reuses the same item class but
 * has no categories and turns its keys into text.
 */
#include "report/model/document/ReportVariables.h"

#include "platform/rtl/Strings.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TfrxVariable, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxVariables, TCollection)
TESSOR_IMPLEMENT_CLASS(TfrxArray, TCollection)

namespace {
// The test for an empty name comes first because only then is there a first character to look at.
// " Sales" is a header, "Sales" and "" are not.
bool IsHeader(const String& Name) { return !Name.empty() && Name[0] == u' '; }
}  // namespace

// A new item has an empty name, and a nameless item ends a category, so code that adds one should
// name it at once.
TfrxVariable::TfrxVariable(TCollection* Collection)
    : TCollectionItem(Collection), FValue(Null()) {}

void TfrxVariable::Assign(TPersistent* Source) {
  if (auto* v = dynamic_cast<TfrxVariable*>(Source)) {
    FName = v->FName;
    FValue = v->FValue;
  }
}

// ---------------------------------------------------------------------------------------------
// TfrxVariables

TfrxVariables::TfrxVariables() : TCollection(TfrxVariable::StaticClass()) {}

TfrxVariable* TfrxVariables::Add() { return static_cast<TfrxVariable*>(TCollection::Add()); }

TfrxVariable* TfrxVariables::Insert(Integer Index) {
  return static_cast<TfrxVariable*>(TCollection::Insert(Index));
}

TfrxVariable* TfrxVariables::Items(Integer Index) const {
  return static_cast<TfrxVariable*>(TCollection::Items(Index));
}

Integer TfrxVariables::IndexOf(const String& Name) const {
  // With duplicate names the first one wins; later ones can be reached only by index.
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

Variant TfrxVariables::GetVariable(const String& Name) const {
  Integer i = IndexOf(Name);
  // Null also comes back for an item that holds Null; IndexOf tells the two cases apart.
  return i < 0 ? Null() : Items(i)->Value();
}

void TfrxVariables::SetVariable(const String& Name, const Variant& Value) {
  Integer i = IndexOf(Name);
  // A new item goes to the end of the list and so joins the last category, unless a nameless item
  // has closed it. A name with a leading blank creates a header instead.
  TfrxVariable* v = i < 0 ? Add() : Items(i);
  if (i < 0) v->SetName(Name);
  v->SetValue(Value);
}

void TfrxVariables::GetCategoriesList(TStrings* List, bool ClearList) {
  if (ClearList) List->Clear();
  for (Integer i = 0; i < Count(); ++i) {
    const String& n = Items(i)->Name();
    if (IsHeader(n)) List->Add(n.substr(1, 255));
  }
}

void TfrxVariables::GetVariablesList(const String& Category, TStrings* List) {
  List->Clear();
  Integer i = 0;
  if (!Category.empty()) {
    // Headers are stored with their blank, so "Sales" is looked up as " Sales".
    Integer header = IndexOf(u" " + Category);
    if (header < 0 || !IsHeader(Items(header)->Name())) return;
    i = header + 1;
  }
  for (; i < Count(); ++i) {
    const String& n = Items(i)->Name();
    // An item without a name ends the category, as a header does.
    if (n.empty() || IsHeader(n)) break;
    List->Add(n);
  }
}

void TfrxVariables::AddVariable(const String& ACategory, const String& AName,
                                const Variant& AValue) {
  Integer header = IndexOf(u" " + ACategory);
  if (header < 0 || !IsHeader(Items(header)->Name())) return;
  // The search covers the whole list, not just the category. A variable found under another
  // category gets the new value there and isn't moved.
  Integer existing = IndexOf(AName);
  if (existing >= 0) {
    Items(existing)->SetValue(AValue);
    return;
  }
  // Walks to the end of the category. For " A", "x", " B" and category A, i goes from 1 to 2 and
  // stops at " B", so the new item is inserted between "x" and " B".
  Integer i = header + 1;
  while (i < Count() && !Items(i)->Name().empty() && !IsHeader(Items(i)->Name())) ++i;
  TfrxVariable* v = Insert(i);
  v->SetName(AName);
  v->SetValue(AValue);
}

void TfrxVariables::DeleteCategory(const String& Name) {
  Integer header = IndexOf(u" " + Name);
  if (header < 0 || !IsHeader(Items(header)->Name())) return;
  // Once the header is gone, the items after it move up by one, so the same index keeps pointing
  // at the next item to delete.
  Delete(header);
  while (header < Count() && !Items(header)->Name().empty() && !IsHeader(Items(header)->Name()))
    Delete(header);
}

void TfrxVariables::DeleteVariable(const String& Name) {
  Integer i = IndexOf(Name);
  if (i >= 0) Delete(i);
}

void TfrxVariables::LoadFromStream(TStream* Stream) {
  // LoadFromXMLItem clears too, but it isn't reached when the root has another name.
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream, false);
  if (AnsiSameText(doc.Root()->Name(), u"variables")) LoadFromXMLItem(doc.Root(), doc.OldVersion());
}

void TfrxVariables::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TfrxVariables::LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat) {
  Clear();
  LoadCollectionItemsFromXML(this, Item, OldXMLFormat);
}

void TfrxVariables::SaveToXMLItem(TfrxXMLItem* Item) { SaveCollectionItemsToXML(this, Item); }

void TfrxVariables::SaveToStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  // LoadFromStream accepts only this root name, so the two must change together.
  doc.Root()->SetName(u"variables");
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(Stream);
}

void TfrxVariables::SaveToFile(const String& FileName) {
  // The old file is replaced only by a complete new one.
  TSafeFileStream stream(FileName);
  SaveToStream(&stream);
  stream.Commit();
}

// ---------------------------------------------------------------------------------------------
// TfrxArray

TfrxArray::TfrxArray() : TCollection(TfrxVariable::StaticClass()) {}

TfrxVariable* TfrxArray::Items(Integer Index) const {
  return static_cast<TfrxVariable*>(TCollection::Items(Index));
}

Integer TfrxArray::IndexOf(const Variant& Key) const {
  // Keys are compared as text, so the number 1 and the string "1" address the same item.
  String name = VarToStr(Key);
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), name)) return i;
  return -1;
}

Variant TfrxArray::GetVariable(const Variant& Key) const {
  Integer i = IndexOf(Key);
  return i < 0 ? Null() : Items(i)->Value();
}

void TfrxArray::SetVariable(const Variant& Key, const Variant& Value) {
  Integer i = IndexOf(Key);
  TfrxVariable* v = i < 0 ? static_cast<TfrxVariable*>(Add()) : Items(i);
  if (i < 0) v->SetName(VarToStr(Key));
  v->SetValue(Value);
}

void RegisterVariablesProps() {
  RegisterClassProps<TfrxVariable>([](TPropRegistrar<TfrxVariable>& r) {
    r.Property(u"Name", &TfrxVariable::Name, &TfrxVariable::SetName);
    r.Property(u"Value", &TfrxVariable::Value, &TfrxVariable::SetValue);
  });
}
