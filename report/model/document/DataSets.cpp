/*
 * Keeps the position and end test of a report's record sources, gets field values from events,
 * translates field aliases and finds data sets by user name. A data set joins the process-wide
 * list when constructed and leaves it when destroyed; a report refers to it through items that
 * hold a plain pointer and a name. Iteration goes First, then Next until Eof answers true, with
 * events and overrides supplying the records. Walks through the global list hold its lock;
 * positions and report lists have none.
 */
#include "report/model/document/DataSets.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxDataSet, TfrxDialogComponent)
TESSOR_IMPLEMENT_CLASS(TfrxUserDataSet, TfrxDataSet)
TESSOR_IMPLEMENT_CLASS(TfrxCustomDBDataSet, TfrxDataSet)
TESSOR_IMPLEMENT_CLASS(TfrxCustomDatabase, TfrxDialogComponent)
TESSOR_IMPLEMENT_CLASS(TfrxDataSetItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TfrxReportDataSets, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TfrxGlobalDataSetList, TList)

namespace {
// Holds the process-wide list's lock, when the list exists, until the scope ends.
class TGlobalListLock {
 public:
  // The pointer is read once and kept, so the destructor unlocks the list that was locked here, or
  // none, even if the global changes meanwhile.
  [[nodiscard]] TGlobalListLock() : FList(GlobalDataSetList) {
    if (FList) FList->Lock();
  }
  ~TGlobalListLock() {
    if (FList) FList->Unlock();
  }
  TGlobalListLock(const TGlobalListLock&) = delete;
  TGlobalListLock& operator=(const TGlobalListLock&) = delete;

 private:
  TfrxGlobalDataSetList* FList;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// TfrxDataSet

TfrxDataSet::TfrxDataSet(TComponent* AOwner) : TfrxDialogComponent(AOwner) {
  // The user name is still empty here, so neither name look-up below yields the new data set until
  // SetName or SetUserName gives it one.
  TGlobalListLock lock;
  if (GlobalDataSetList) GlobalDataSetList->Add(this);
}

TfrxDataSet::~TfrxDataSet() {
  TGlobalListLock lock;
  if (GlobalDataSetList) GlobalDataSetList->Remove(this);
}

// "Orders" fills an empty user name; a later rename to "Orders2" leaves it at "Orders". The field
// is written directly, so SetUserName and its overrides are not called.
void TfrxDataSet::SetName(const String& Value) {
  TfrxComponent::SetName(Value);
  if (!Value.empty() && (FUserName.empty() || FUserName == Value))
    FUserName = Value;
}

void TfrxDataSet::SetUserName(const String& Value) {
  if (Trim(Value).empty()) throw Exception(ResourceTable()->Get(u"prInvProp"));
  FUserName = Value;
}

String TfrxDataSet::GetDisplayText(const String&) { return String(); }
Integer TfrxDataSet::GetDisplayWidth(const String&) { return 10; }
TfrxFieldType TfrxDataSet::GetFieldType(const String&) { return fftNumeric; }
Variant TfrxDataSet::GetValue(const String&) { return Null(); }
Integer TfrxDataSet::FieldsCount() { return 0; }
bool TfrxDataSet::IsBlobField(const String&) { return false; }
void TfrxDataSet::AssignBlobTo(const String&, TObject*) {}
void TfrxDataSet::GetFieldList(TStrings* List) { List->Clear(); }

void TfrxDataSet::Open() {
  if (OnOpen) OnOpen(this);
}

void TfrxDataSet::Close() {
  if (OnClose) OnClose(this);
}

void TfrxDataSet::First() {
  FRecNo = 0;
  FEof = false;
  if (OnFirst) OnFirst(this);
}

void TfrxDataSet::Next() {
  FEof = false;
  ++FRecNo;
  // With a count of 3, RecNo goes 0, 1, 2; the third call reaches 3, falls back to 2 and sets the
  // flag. Without the flag Eof would answer false, because 2 is below the count.
  if (FRangeEnd == reCount && FRecNo >= FRangeEndCount) {
    // The last record stays current; a range without records has none, so it stays at 0.
    FRecNo = std::max(FRangeEndCount - 1, 0);
    FEof = true;
    return;
  }
  if (OnNext) OnNext(this);
}

void TfrxDataSet::Prior() {
  --FRecNo;
  if (OnPrior) OnPrior(this);
}

bool TfrxDataSet::Eof() {
  // A counted range of 0 is at its end straight after First, since 0 >= 0. Other ranges start from
  // false, so their end must come from OnCheckEOF or an override.
  bool result = FRangeEnd == reCount && (FRecNo >= FRangeEndCount || FEof);
  if (OnCheckEOF) OnCheckEOF(this, result);
  return result;
}

Integer TfrxDataSet::RecordCount() {
  return FRangeBegin == rbFirst && FRangeEnd == reCount ? FRangeEndCount : 0;
}

bool TfrxDataSet::HasField(const String& fName) {
  TStringList fields;
  GetFieldList(&fields);
  for (Integer i = 0; i < fields.Count(); ++i)
    if (AnsiSameText(fields.Strings(i), fName)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// TfrxUserDataSet

TfrxUserDataSet::TfrxUserDataSet(TComponent* AOwner)
    : TfrxDataSet(AOwner), FFields(std::make_unique<TStringList>()) {}

TfrxUserDataSet::~TfrxUserDataSet() = default;

Variant TfrxUserDataSet::GetValue(const String& Index) {
  Variant value = Null();
  if (OnGetValue) OnGetValue(Index, value);
  if (OnNewGetValue) OnNewGetValue(this, Index, value);
  return value;
}

String TfrxUserDataSet::GetDisplayText(const String& Index) {
  String text;
  if (OnGetValue) {
    Variant value = Null();
    OnGetValue(Index, value);
    text = VarToStr(value);
  }
  // Unlike in GetValue, this handler does not see the first one's value, and its text replaces the
  // earlier text even when it leaves the value untouched.
  if (OnNewGetValue) {
    Variant value = Null();
    OnNewGetValue(this, Index, value);
    text = VarToStr(value);
  }
  return text;
}

Integer TfrxUserDataSet::FieldsCount() { return FFields->Count(); }

void TfrxUserDataSet::GetFieldList(TStrings* List) { List->Assign(FFields.get()); }

// ---------------------------------------------------------------------------------------------
// TfrxCustomDBDataSet

TfrxCustomDBDataSet::TfrxCustomDBDataSet(TComponent* AOwner)
    : TfrxDataSet(AOwner),
      FFields(std::make_unique<TStringList>()),
      FAliases(std::make_unique<TStringList>()) {
  // A TStringList ignores duplicates only while it is sorted, so the two settings belong together.
  FFields->SetSorted(true);
  FFields->SetDuplicates(dupIgnore);
}

TfrxCustomDBDataSet::~TfrxCustomDBDataSet() = default;

Integer TfrxCustomDBDataSet::FieldsCount() {
  TStringList fields;
  // Counts through the virtual GetFieldList, not FFields, so the number agrees with what an
  // override delivers; the inherited version gives 0.
  GetFieldList(&fields);
  return fields.Count();
}

// With the line "CUST_NO=Customer", "customer" gives "CUST_NO". The split is at the first equals
// sign, so an alias may contain one but a field name may not; lines without one are passed over.
String TfrxCustomDBDataSet::ConvertAlias(const String& fName) {
  for (Integer i = 0; i < FAliases->Count(); ++i) {
    const String& line = FAliases->Strings(i);
    size_t eq = line.find(u'=');
    if (eq != String::npos && AnsiSameText(line.substr(eq + 1), fName)) return line.substr(0, eq);
  }
  return fName;
}

String TfrxCustomDBDataSet::GetAlias(const String& fName) {
  for (Integer i = 0; i < FAliases->Count(); ++i) {
    const String& line = FAliases->Strings(i);
    size_t eq = line.find(u'=');
    if (eq != String::npos && AnsiSameText(line.substr(0, eq), fName)) return line.substr(eq + 1);
  }
  return fName;
}

// ---------------------------------------------------------------------------------------------
// TfrxDataSetItem and TfrxReportDataSets

void TfrxDataSetItem::SetDataSet(TfrxDataSet* Value) {
  // The report hears of the data set's end even when another owner frees it.
  auto* sets = dynamic_cast<TfrxReportDataSets*>(Collection());
  if (Value && sets && sets->Report()) Value->FreeNotification(sets->Report());
  FDataSet = Value;
  FDataSetName = Value ? Value->UserName() : String();
}

String TfrxDataSetItem::DataSetName() const {
  // The live user name wins, so renaming a data set shows here without touching the item.
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TfrxDataSetItem::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  if (Value.empty()) {
    FDataSet = nullptr;
    return;
  }
  auto* sets = dynamic_cast<TfrxReportDataSets*>(Collection());
  if (sets && sets->Report()) FDataSet = sets->Report()->FindDataSet(FDataSet, Value);
}

TfrxReportDataSets::TfrxReportDataSets(TfrxReport* AReport)
    : TOwnedCollection(AReport, TfrxDataSetItem::StaticClass()), FReport(AReport) {}

void TfrxReportDataSets::Initialize() {
  for (Integer i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) {
      // Set first, so that an override of Initialize can already use ReportRef.
      ds->SetReportRef(FReport);
      ds->Initialize();
    }
}

void TfrxReportDataSets::Finalize() {
  for (Integer i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) ds->Finalize();
}

void TfrxReportDataSets::Add(TfrxDataSet* ds) {
  // The item is created inside this collection first, which lets SetDataSet reach the report
  // through Collection(). Duplicates are not checked: a data set added twice gets two items.
  static_cast<TfrxDataSetItem*>(TCollection::Add())->SetDataSet(ds);
}

TfrxDataSetItem* TfrxReportDataSets::Items(Integer Index) const {
  return static_cast<TfrxDataSetItem*>(TCollection::Items(Index));
}

// Passing nullptr finds the first item that has no data set.
TfrxDataSetItem* TfrxReportDataSets::Find(TfrxDataSet* ds) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == ds) return Items(i);
  return nullptr;
}

TfrxDataSetItem* TfrxReportDataSets::Find(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i) {
    TfrxDataSet* ds = Items(i)->DataSet();
    if (ds && SameText(ds->UserName(), Name)) return Items(i);
  }
  return nullptr;
}

void TfrxReportDataSets::Delete(const String& Name) {
  // Frees only the first matching item; the data set itself lives on.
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
  // An empty name means no data set, whereas a search that cannot be made or finds nothing returns
  // the caller's present one.
  if (Name.empty()) return nullptr;
  if (!Owner || !GlobalDataSetList) return DataSet;
  TGlobalListLock lock;
  bool ownerIsReport = Owner->Is<TfrxReport>();
  for (void* p : GlobalDataSetList->List()) {
    auto* ds = static_cast<TfrxDataSet*>(p);
    if (!AnsiSameText(ds->UserName(), Name)) continue;
    TComponent* dsOwner = ds->Owner();
    // Two reports may each own an "Orders": a search for one passes over the other's, but accepts
    // data sets owned by something else or by nobody. When Owner is not a report, this test is off
    // and the first match wins.
    if (ownerIsReport && dsOwner && dsOwner->Is<TfrxReport>() && dsOwner != Owner) continue;
    return ds;
  }
  return DataSet;
}

void GetGlobalDataSetList(TStrings* List) {
  TGlobalListLock lock;
  // Cleared before the null test, so that without a process-wide list the caller gets an empty
  // list and no old entries.
  List->Clear();
  if (!GlobalDataSetList) return;
  for (void* p : GlobalDataSetList->List()) {
    auto* ds = static_cast<TfrxDataSet*>(p);
    if (!ds->UserName().empty() && ds->Enabled()) List->AddObject(ds->UserName(), ds);
  }
}

void RegisterDataSetProps() {
  // Each Default must agree with the member's initial value in the class. Under Delphi's streaming
  // rules a value equal to its default is not written, so reading back relies on the constructor
  // having set it.
  RegisterClassProps<TfrxDataSet>([](TPropRegistrar<TfrxDataSet>& r) {
    using T = TfrxDataSet;
    r.Property(u"Name", &T::Name, &T::SetName).Type(ComponentNameTypeInfo()).Stored(false);
    r.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true);
    r.Property(u"RangeBegin", &T::RangeBegin, &T::SetRangeBegin).Default(rbFirst);
    r.Property(u"RangeEnd", &T::RangeEnd, &T::SetRangeEnd).Default(reLast);
    r.Property(u"RangeEndCount", &T::RangeEndCount, &T::SetRangeEndCount).Default(0);
    r.Property(u"UserName", &T::UserName, &T::SetUserName);
    r.Event(u"OnCheckEOF", &T::OnCheckEOF);
    r.Event(u"OnFirst", &T::OnFirst);
    r.Event(u"OnNext", &T::OnNext);
    r.Event(u"OnPrior", &T::OnPrior);
  });
  RegisterClassProps<TfrxUserDataSet>([](TPropRegistrar<TfrxUserDataSet>& r) {
    using T = TfrxUserDataSet;
    r.Property(u"Fields", &T::Fields, &T::SetFields);
    r.Event(u"OnGetValue", &T::OnGetValue);
    r.Event(u"OnNewGetValue", &T::OnNewGetValue);
  });
  RegisterClassProps<TfrxCustomDBDataSet>([](TPropRegistrar<TfrxCustomDBDataSet>& r) {
    using T = TfrxCustomDBDataSet;
    r.Property(u"CloseDataSource", &T::CloseDataSource, &T::SetCloseDataSource).Default(false);
    r.Property(u"FieldAliases", &T::FieldAliases, &T::SetFieldAliases);
    r.Property(u"OpenDataSource", &T::OpenDataSource, &T::SetOpenDataSource).Default(true);
    // These events are members of TfrxDataSet but are registered only here, so a TfrxUserDataSet
    // does not list them among its properties.
    r.Property(u"OnClose", &TfrxDataSet::OnClose, &TfrxDataSet::OnClose);
    r.Property(u"OnOpen", &TfrxDataSet::OnOpen, &TfrxDataSet::OnOpen);
  });
  RegisterClassProps<TfrxDataSetItem>([](TPropRegistrar<TfrxDataSetItem>& r) {
    r.Property(u"DataSet", &TfrxDataSetItem::DataSet, &TfrxDataSetItem::SetDataSet);
    r.Property(u"DataSetName", &TfrxDataSetItem::DataSetName, &TfrxDataSetItem::SetDataSetName);
  });
}
