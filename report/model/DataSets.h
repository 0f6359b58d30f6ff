// Data sets as far as the object tree and the report's look-ups need them: TfrxDataSet (a
// record source known by its user name), TfrxCustomDatabase, the report's list of data sets
// (TfrxReportDataSets of TfrxDataSetItem) and the process-wide list of every data set
// (TfrxGlobalDataSetList) with its look-up by name.
#pragma once

#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/SyncObjs.h"
#include "report/model/ReportComponents.h"

class TfrxDataSet : public TfrxDialogComponent {
  TESSOR_CLASS(TfrxDataSet, TfrxDialogComponent)
 public:
  // Enters GlobalDataSetList.
  explicit TfrxDataSet(TComponent* AOwner);
  // Leaves GlobalDataSetList.
  ~TfrxDataSet() override;

  // A data set given a name takes it as its user name unless it has another one.
  void SetName(const String& Value);
  const String& UserName() const { return FUserName; }
  // A name that is empty after trimming raises "prInvProp"; the value is stored untrimmed.
  virtual void SetUserName(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  TfrxReport* ReportRef() const { return FReportRef; }
  void SetReportRef(TfrxReport* Value) { FReportRef = Value; }

 private:
  bool FEnabled = true;
  TfrxReport* FReportRef = nullptr;
  String FUserName;
};

// A database connection on a data page.
class TfrxCustomDatabase : public TfrxDialogComponent {
  TESSOR_CLASS(TfrxCustomDatabase, TfrxDialogComponent)
 public:
  explicit TfrxCustomDatabase(TComponent* AOwner) : TfrxDialogComponent(AOwner) {}
};

class TfrxReportDataSets;

class TfrxDataSetItem : public TCollectionItem {
  TESSOR_CLASS(TfrxDataSetItem, TCollectionItem)
 public:
  explicit TfrxDataSetItem(TCollection* Collection) : TCollectionItem(Collection) {}

  TfrxDataSet* DataSet() const { return FDataSet; }
  // Also takes the data set's user name.
  void SetDataSet(TfrxDataSet* Value);
  // The data set's user name when one is set, else the stored name.
  String DataSetName() const;
  // An empty name clears the data set; another is looked up through the report.
  void SetDataSetName(const String& Value);

 private:
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
};

class TfrxReportDataSets : public TOwnedCollection {
  TESSOR_CLASS(TfrxReportDataSets, TOwnedCollection)
 public:
  explicit TfrxReportDataSets(TfrxReport* AReport);

  TfrxReport* Report() const { return FReport; }
  void Add(TfrxDataSet* ds);
  TfrxDataSetItem* Items(Integer Index) const;
  TfrxDataSetItem* Find(TfrxDataSet* ds) const;
  // By user name, ASCII case ignored.
  TfrxDataSetItem* Find(const String& Name) const;
  void Delete(const String& Name);

 private:
  TfrxReport* FReport;
};

// Every data set of the process; changes and look-ups hold the list's lock.
class TfrxGlobalDataSetList : public TList {
  TESSOR_CLASS(TfrxGlobalDataSetList, TList)
 public:
  TfrxGlobalDataSetList();
  ~TfrxGlobalDataSetList() override;
  void Lock();
  void Unlock();

 private:
  std::unique_ptr<TCriticalSection> FCriticalSection;
};

// nullptr for an empty Name; DataSet when Owner is nullptr; else the first data set of the
// process-wide list whose user name is Name (case ignored) and that does not belong to another
// report than Owner; else DataSet.
TfrxDataSet* FindGlobalDataSet(TfrxDataSet* DataSet, const String& Name, TComponent* Owner);
// The enabled data sets with a user name, with the data set as object.
void GetGlobalDataSetList(TStrings* List);

void RegisterDataSetProps();
