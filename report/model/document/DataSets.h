// Data sets, the record sources a report iterates: TfrxDataSet (a position, a range and
// navigation events, known by its user name), TfrxUserDataSet (records supplied by events),
// TfrxCustomDBDataSet (field aliases for data sets over database tables), TfrxCustomDatabase
// (a database connection), the report's lists of data sets (TfrxReportDataSets of
// TfrxDataSetItem) and the process-wide list of every data set (TfrxGlobalDataSetList) with
// its look-up by name.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/SyncObjs.h"
#include "platform/classes/Variants.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/base/ReportEvents.h"

TESSOR_ENUM(TfrxRangeBegin, rbFirst, rbCurrent)
TESSOR_ENUM(TfrxRangeEnd, reLast, reCurrent, reCount)
TESSOR_ENUM(TfrxFieldType, fftNumeric, fftString, fftBoolean)

using TfrxCheckEOFEvent = std::function<void(TObject* Sender, bool& Eof)>;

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

  virtual String GetDisplayText(const String& Index);
  virtual Integer GetDisplayWidth(const String& Index);
  virtual TfrxFieldType GetFieldType(const String& Index);
  virtual Variant GetValue(const String& Index);
  virtual void Initialize() {}
  virtual void Finalize() {}
  // Raise OnOpen / OnClose.
  virtual void Open();
  virtual void Close();
  // The first record: RecNo 0, then OnFirst.
  virtual void First();
  // One record on. At the end of a counted range RecNo stays on the last record, the end flag
  // is set and OnNext is not raised.
  virtual void Next();
  // One record back, then OnPrior.
  virtual void Prior();
  // At the end of a counted range (or past it); OnCheckEOF may change the answer.
  virtual bool Eof();
  virtual Integer FieldsCount();
  virtual bool IsBlobField(const String& fName);
  // The counted range from the first record; 0 for any other range.
  virtual Integer RecordCount();
  virtual void AssignBlobTo(const String& fName, TObject* Obj);
  // Empties List; descendants fill it with the field names.
  virtual void GetFieldList(TStrings* List);
  // Among the field names, case ignored.
  bool HasField(const String& fName);

  bool CloseDataSource() const { return FCloseDataSource; }
  void SetCloseDataSource(bool Value) { FCloseDataSource = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool OpenDataSource() const { return FOpenDataSource; }
  void SetOpenDataSource(bool Value) { FOpenDataSource = Value; }
  TfrxRangeBegin RangeBegin() const { return FRangeBegin; }
  void SetRangeBegin(TfrxRangeBegin Value) { FRangeBegin = Value; }
  TfrxRangeEnd RangeEnd() const { return FRangeEnd; }
  void SetRangeEnd(TfrxRangeEnd Value) { FRangeEnd = Value; }
  // The number of records when RangeEnd is reCount.
  Integer RangeEndCount() const { return FRangeEndCount; }
  void SetRangeEndCount(Integer Value) { FRangeEndCount = Value; }
  TfrxReport* ReportRef() const { return FReportRef; }
  void SetReportRef(TfrxReport* Value) { FReportRef = Value; }
  // The current record, 0 for the first.
  Integer RecNo() const { return FRecNo; }

  TfrxCheckEOFEvent OnCheckEOF;
  TNotifyEvent OnFirst;
  TNotifyEvent OnNext;
  TNotifyEvent OnPrior;
  TNotifyEvent OnOpen;
  TNotifyEvent OnClose;

 protected:
  bool FInitialized = false;

 private:
  bool FCloseDataSource = false;
  bool FEnabled = true;
  bool FEof = false;
  bool FOpenDataSource = true;
  TfrxRangeBegin FRangeBegin = rbFirst;
  TfrxRangeEnd FRangeEnd = reLast;
  Integer FRangeEndCount = 0;
  TfrxReport* FReportRef = nullptr;
  String FUserName;
  Integer FRecNo = 0;
};

// Records supplied by the host: the field names are listed in Fields, values come from
// OnGetValue and OnNewGetValue.
class TfrxUserDataSet : public TfrxDataSet {
  TESSOR_CLASS(TfrxUserDataSet, TfrxDataSet)
 public:
  explicit TfrxUserDataSet(TComponent* AOwner);
  ~TfrxUserDataSet() override;

  // Null, then OnGetValue, then OnNewGetValue (which sees what the first set).
  Variant GetValue(const String& Index) override;
  // Each handler is asked with a fresh Null; the last one asked decides the text.
  String GetDisplayText(const String& Index) override;
  Integer FieldsCount() override;
  // A copy of Fields.
  void GetFieldList(TStrings* List) override;

  TStrings* Fields() const { return FFields.get(); }
  void SetFields(TStrings* Value) { FFields->Assign(Value); }

  TfrxGetValueEvent OnGetValue;
  TfrxNewGetValueEvent OnNewGetValue;

 private:
  std::unique_ptr<TStringList> FFields;
};

// A data set over a database table, with field aliases ("field=alias" lines).
class TfrxCustomDBDataSet : public TfrxDataSet {
  TESSOR_CLASS(TfrxCustomDBDataSet, TfrxDataSet)
 public:
  explicit TfrxCustomDBDataSet(TComponent* AOwner);
  ~TfrxCustomDBDataSet() override;

  // The number of names GetFieldList delivers.
  Integer FieldsCount() override;
  // Alias to field name: the name of the first line whose alias is fName (case ignored);
  // otherwise fName.
  String ConvertAlias(const String& fName);
  // Field name to alias: the alias of the first line whose name is fName (case ignored);
  // otherwise fName.
  String GetAlias(const String& fName);

  TStrings* FieldAliases() const { return FAliases.get(); }
  void SetFieldAliases(TStrings* Value) { FAliases->Assign(Value); }

 protected:
  // Sorted, duplicates ignored: for descendants.
  std::unique_ptr<TStringList> FFields;

 private:
  std::unique_ptr<TStringList> FAliases;
};

// A database connection on a data page; the base connects to nothing.
class TfrxCustomDatabase : public TfrxDialogComponent {
  TESSOR_CLASS(TfrxCustomDatabase, TfrxDialogComponent)
 public:
  explicit TfrxCustomDatabase(TComponent* AOwner) : TfrxDialogComponent(AOwner) {}

  virtual void SetConnected(bool) {}
  virtual void SetDatabaseName(const String&) {}
  virtual void SetLoginPrompt(bool) {}
  virtual void SetParams(TStrings*) {}
  virtual bool GetConnected() { return false; }
  virtual String GetDatabaseName() { return String(); }
  virtual bool GetLoginPrompt() { return false; }
  virtual TStrings* GetParams() { return nullptr; }
  virtual String ToString() { return String(); }
  virtual void FromString(const String&) {}
  virtual void SetLogin(const String&, const String&) {}

  bool Connected() { return GetConnected(); }
  String DatabaseName() { return GetDatabaseName(); }
  bool LoginPrompt() { return GetLoginPrompt(); }
  TStrings* Params() { return GetParams(); }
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
  // An empty name clears the data set; another is looked up through the report, which keeps
  // the current data set when none of that name is found.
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
  // Gives every listed data set the report and calls its Initialize, in order.
  void Initialize();
  void Finalize();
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
