/*
 * Tracks data sets at two levels: one list for the whole process, which each data set joins on
 * construction and leaves on destruction, and collections of items through which a report refers
 * to data sets. An item holds both a pointer and a name, so the name outlasts the pointer.
 * Look-ups go by user name, not by component name. The functions here that touch the process-wide
 * list take its lock first and cope with the list being absent.
 */
#include "report/model/DataSets.h"

#include "platform/rtl/Strings.h"
#include "report/model/LibraryStartup.h"
#include "report/model/Report.h"
#include "report/model/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxDataSet, TfrxDialogComponent)
TESSOR_IMPLEMENT_CLASS(TfrxCustomDatabase, TfrxDialogComponent)
TESSOR_IMPLEMENT_CLASS(TfrxDataSetItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxReportDataSets, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TfrxGlobalDataSetList, TList)

namespace {
// Holds the global list's lock for a scope, so early returns and exceptions release it too.
// Without a list it does nothing.
struct TGlobalListLock {
  TGlobalListLock() {
    if (GlobalDataSetList) GlobalDataSetList->Lock();
  }
  ~TGlobalListLock() {
    if (GlobalDataSetList) GlobalDataSetList->Unlock();
  }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// TfrxDataSet

TfrxDataSet::TfrxDataSet(TComponent* AOwner) : TfrxDialogComponent(AOwner) {
  TGlobalListLock lock;
  // The user name is still empty here, so the new entry cannot match a look-up by name until it
  // gets one.
  if (GlobalDataSetList) GlobalDataSetList->Add(this);
}

TfrxDataSet::~TfrxDataSet() {
  TGlobalListLock lock;
  if (GlobalDataSetList) GlobalDataSetList->Remove(this);
}

void TfrxDataSet::SetName(const String& Value) {
  TfrxComponent::SetName(Value);
  // The user name follows the component name only while it is empty. Naming a new set "Orders"
  // makes both "Orders"; renaming it to "Sales" leaves the user name "Orders", so references by
  // user name still hold.
  if (!Value.empty() && (FUserName.empty() || FUserName == Value))
    FUserName = Value;
}

void TfrxDataSet::SetUserName(const String& Value) {
  if (Trim(Value).empty()) throw Exception(ResourceTable()->Get(u"prInvProp"));
  FUserName = Value;
}

// ---------------------------------------------------------------------------------------------
// TfrxDataSetItem and TfrxReportDataSets

void TfrxDataSetItem::SetDataSet(TfrxDataSet* Value) {
  // The report hears of the data set's end even when another owner frees it.
  auto* sets = dynamic_cast<TfrxReportDataSets*>(Collection());
  if (Value && sets && sets->Report()) Value->FreeNotification(sets->Report());
  FDataSet = Value;
  // The name is copied so that DataSetName can still answer from it once the pointer is cleared.
  FDataSetName = Value ? Value->UserName() : String();
}

String TfrxDataSetItem::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TfrxDataSetItem::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  if (Value.empty()) {
    FDataSet = nullptr;
    return;
  }
  auto* sets = dynamic_cast<TfrxReportDataSets*>(Collection());
  // The current data set is handed to the look-up along with the name. Without a report the name
  // is only stored.
  if (sets && sets->Report()) FDataSet = sets->Report()->FindDataSet(FDataSet, Value);
}

TfrxReportDataSets::TfrxReportDataSets(TfrxReport* AReport)
    : TOwnedCollection(AReport, TfrxDataSetItem::StaticClass()), FReport(AReport) {}

void TfrxReportDataSets::Add(TfrxDataSet* ds) {
  // The cast holds because the constructor gave the collection TfrxDataSetItem as its item class.
  // Duplicates are not checked, so adding a set twice makes two items.
  static_cast<TfrxDataSetItem*>(TCollection::Add())->SetDataSet(ds);
}

TfrxDataSetItem* TfrxReportDataSets::Items(Integer Index) const {
  return static_cast<TfrxDataSetItem*>(TCollection::Items(Index));
}

TfrxDataSetItem* TfrxReportDataSets::Find(TfrxDataSet* ds) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == ds) return Items(i);
  return nullptr;
}

TfrxDataSetItem* TfrxReportDataSets::Find(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i) {
    TfrxDataSet* ds = Items(i)->DataSet();
    // Items without a resolved data set are passed over, even when their stored name matches. The
    // first match wins.
    if (ds && SameText(ds->UserName(), Name)) return Items(i);
  }
  return nullptr;
}

void TfrxReportDataSets::Delete(const String& Name) {
  // Frees the item, not the data set it points to, and only the first match. An unknown name
  // changes nothing.
  if (TfrxDataSetItem* item = Find(Name)) TObject::Free(item);
}

// ---------------------------------------------------------------------------------------------
// The process-wide list

TfrxGlobalDataSetList::TfrxGlobalDataSetList()
    : FCriticalSection(std::make_unique<TCriticalSection>()) {}

TfrxGlobalDataSetList::~TfrxGlobalDataSetList() { FCriticalSection.reset(); }

void TfrxGlobalDataSetList::Lock() {
  if (FCriticalSection) FCriticalSection->Enter();
}

void TfrxGlobalDataSetList::Unlock() {
  if (FCriticalSection) FCriticalSection->Leave();
}

TfrxDataSet* FindGlobalDataSet(TfrxDataSet* DataSet, const String& Name, TComponent* Owner) {
  if (Name.empty()) return nullptr;
  if (!Owner || !GlobalDataSetList) return DataSet;
  TGlobalListLock lock;
  bool ownerIsReport = Owner->Is<TfrxReport>();
  for (void* p : GlobalDataSetList->List()) {
    auto* ds = static_cast<TfrxDataSet*>(p);
    if (!AnsiSameText(ds->UserName(), Name)) continue;
    TComponent* dsOwner = ds->Owner();
    // For a report as Owner, "Orders" owned by a different report is skipped, while "Orders" owned
    // by a form, by nobody or by Owner itself is accepted. With any other kind of Owner, the first
    // name match is taken.
    if (ownerIsReport && dsOwner && dsOwner->Is<TfrxReport>() && dsOwner != Owner) continue;
    return ds;
  }
  return DataSet;
}

void GetGlobalDataSetList(TStrings* List) {
  TGlobalListLock lock;
  // Cleared before the check for a list, so the caller gets an empty result rather than stale
  // entries when there is none.
  List->Clear();
  if (!GlobalDataSetList) return;
  for (void* p : GlobalDataSetList->List()) {
    auto* ds = static_cast<TfrxDataSet*>(p);
    if (!ds->UserName().empty() && ds->Enabled()) List->AddObject(ds->UserName(), ds);
  }
}

void RegisterDataSetProps() {
  RegisterClassProps<TfrxDataSet>([](TPropRegistrar<TfrxDataSet>& r) {
    r.Property(u"Name", &TfrxDataSet::Name, &TfrxDataSet::SetName)
        .Type(ComponentNameTypeInfo())
        .Stored(false);
    r.Property(u"Enabled", &TfrxDataSet::Enabled, &TfrxDataSet::SetEnabled).Default(true);
    r.Property(u"UserName", &TfrxDataSet::UserName, &TfrxDataSet::SetUserName);
  });
  RegisterClassProps<TfrxDataSetItem>([](TPropRegistrar<TfrxDataSetItem>& r) {
    r.Property(u"DataSet", &TfrxDataSetItem::DataSet, &TfrxDataSetItem::SetDataSet);
    r.Property(u"DataSetName", &TfrxDataSetItem::DataSetName, &TfrxDataSetItem::SetDataSetName);
  });
}
