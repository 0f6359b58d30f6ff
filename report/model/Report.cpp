/*
 * Ties together the parts of one report: its options, styles, error list and references to data
 * sets, a viewer and the view being printed. The option objects and lists belong to the report,
 * while data sets, viewer and view are only pointed to. Notification therefore drops such pointers
 * when their target is destroyed. A main data set is remembered by name as well as by pointer, and
 * the collections are streamed through DefineProperties instead of as published properties.
 */
#include "report/model/Report.h"

#include "platform/classes/Filer.h"
#include "platform/rtl/Strings.h"
#include "report/model/EngineInterfaces.h"
#include "report/model/StringTable.h"
#include "report/model/Views.h"
#include "report/model/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TfrxReport, TfrxComponent)

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner),
      FErrors(std::make_unique<TStringList>()),
      FEngineOptions(std::make_unique<TfrxEngineOptions>()),
      FPreviewOptions(std::make_unique<TfrxPreviewOptions>()),
      FPrintOptions(std::make_unique<TfrxPrintOptions>()),
      FReportOptions(std::make_unique<TfrxReportOptions>()),
      FStyles(std::make_unique<TfrxStyles>(this)),
      FDataSets(std::make_unique<TfrxReportDataSets>(this)),
      FEnabledDataSets(std::make_unique<TfrxReportDataSets>(this)) {
  FReportOptions->SetReport(this);
  // Sorting has to be on for dupIgnore to work: a string list checks for duplicates only while it
  // is sorted.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxReport::~TfrxReport() {
  // The children go first, while the lists they may refer to still exist.
  Clear();
}

void TfrxReport::SetStyles(TfrxStyles* Value) {
  if (!Value) {
    FStyles->Clear();
    return;
  }
  // Copying the sheet alone would leave existing memos with their old look; Apply passes the new
  // styles on to them.
  FStyles->Assign(Value);
  FStyles->Apply();
}

void TfrxReport::SetPreview(TfrxCustomPreview* Value) {
  FPreview = Value;
  // Asks the viewer to report its destruction, so that Notification can clear the pointer.
  if (Value) static_cast<TComponent*>(Value)->FreeNotification(this);
}

void TfrxReport::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  // The user name is stored as a fallback: when the data set is destroyed the pointer becomes
  // nullptr, and DataSetName still returns this text.
  FDataSetName = Value ? Value->UserName() : String();
  if (Value) Value->FreeNotification(this);
}

String TfrxReport::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

void TfrxReport::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  // The pointer always takes the result of the look-up, while the name stays stored even when that
  // result is nullptr.
  FDataSet = FindDataSet(FDataSet, Value);
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TfrxReport::DoGetAncestor(const String& Name, TPersistent*& Ancestor) {
  if (!FParentReportObject) return;
  // The report's own name is tested first because it stands for the root, which maps to the
  // template copy itself; other names are searched for inside that copy. Without a template copy,
  // Ancestor keeps the value the caller gave it.
  if (AnsiSameText(Name, this->Name()))
    Ancestor = FParentReportObject.get();
  else
    Ancestor = FParentReportObject->FindObject(Name);
}

String TfrxReport::GetAlias(TfrxDataSet* DataSet) {
  if (!DataSet) return String();
  // Membership is tested by pointer, so a different data set with the same user name does not
  // count as listed.
  if (FDataSets->Find(DataSet)) return DataSet->UserName();
  return ResourceTable()->Get(u"clDSNotIncl");
}

TfrxDataSet* TfrxReport::GetDataset(const String& Alias) {
  TfrxDataSetItem* item = FDataSets->Find(Alias);
  return item ? item->DataSet() : nullptr;
}

void TfrxReport::GetDataSetList(TStrings* List, bool OnlyDB) {
  List->Clear();
  for (Integer i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSet* ds = FDataSets->Items(i)->DataSet();
    // Items whose data set is not resolved are left out in either mode, as there is no object to
    // list.
    if (!ds || (OnlyDB && ds->Is<TfrxUserDataSet>())) continue;
    List->AddObject(ds->UserName(), ds);
  }
}

void TfrxReport::GetActiveDataSetList(TStrings* List) {
  if (FEngineOptions->UseGlobalDataSetList()) {
    GetGlobalDataSetList(List);
    return;
  }
  List->Clear();
  for (Integer i = 0; i < FEnabledDataSets->Count(); ++i) {
    TfrxDataSet* ds = FEnabledDataSets->Items(i)->DataSet();
    if (ds) List->AddObject(ds->UserName(), ds);
  }
}

Variant TfrxReport::Calc(const String& Expr) {
  throw EVariantError(u"Cannot evaluate " + Expr + u": the report knows no values");
}

void TfrxReport::DoNotifyEvent(TObject*, const String&, bool) {}

void TfrxReport::DoParamEvent(const String&, Variant&, bool) {}

void TfrxReport::SetProgressMessage(const String&, bool) {}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The component may be half destroyed: only its address is compared.
  const void* gone = AComponent;
  for (TfrxReportDataSets* sets : {FDataSets.get(), FEnabledDataSets.get()}) {
    if (!sets) continue;
    // Runs backwards because freeing an item removes it from the collection and shifts the later
    // ones down; going forwards would skip the item after each removed one. Items without a data
    // set never match, as the address sought is not null.
    for (Integer i = sets->Count() - 1; i >= 0; --i)
      if (static_cast<const void*>(static_cast<TComponent*>(sets->Items(i)->DataSet())) == gone)
        TObject::Free(sets->Items(i));
  }
  // Only the pointer is dropped; FDataSetName stays, so the report still knows which data set it
  // wants.
  if (FDataSet && static_cast<const void*>(static_cast<TComponent*>(FDataSet)) == gone)
    FDataSet = nullptr;
  if (FSelfValue && static_cast<const void*>(static_cast<TComponent*>(FSelfValue)) == gone)
    FSelfValue = nullptr;
  if (FPreview && static_cast<const void*>(static_cast<TComponent*>(FPreview)) == gone)
    FPreview = nullptr;
}

void TfrxReport::DefineProperties(TFiler* Filer) {
  TfrxComponent::DefineProperties(Filer);
  // Neither is written from a report that keeps its objects out of form descriptions.
  const bool store = FStoreInDFM || !dynamic_cast<TWriter*>(Filer);
  // The store flag is true for any filer that is not a TWriter, so FStoreInDFM holds back writing
  // but not reading. An empty collection is not written either.
  Filer->DefineProperty(
      u"Datasets", [this](TReader* r) { ReadCollectionFromXML(FDataSets.get(), r, this); },
      [this](TWriter* w) { WriteCollectionAsXML(FDataSets.get(), w, this); },
      store && FDataSets->Count() > 0);
  Filer->DefineProperty(
      u"Style", [this](TReader* r) { ReadCollectionFromXML(FStyles.get(), r, this); },
      [this](TWriter* w) { WriteCollectionAsXML(FStyles.get(), w, this); },
      store && FStyles->Count() > 0);
}

void RegisterReportProps() {
  // The data set list and the style sheet are absent here because DefineProperties streams them as
  // XML.
  RegisterClassProps<TfrxReport>([](TPropRegistrar<TfrxReport>& r) {
    r.Property(u"DataSet", &TfrxReport::DataSet, &TfrxReport::SetDataSet);
    r.Property(u"DataSetName", &TfrxReport::DataSetName, &TfrxReport::SetDataSetName);
    r.Property(u"EngineOptions", &TfrxReport::EngineOptions, &TfrxReport::SetEngineOptions);
    r.Property(u"PreviewOptions", &TfrxReport::PreviewOptions, &TfrxReport::SetPreviewOptions);
    r.Property(u"PrintOptions", &TfrxReport::PrintOptions, &TfrxReport::SetPrintOptions);
    r.Property(u"ReportOptions", &TfrxReport::ReportOptions, &TfrxReport::SetReportOptions);
  });
}
