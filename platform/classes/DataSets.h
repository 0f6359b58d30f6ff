// A small data set for data-aware controls: TField (a named value of the current record, as
// text), TDataSet (its fields and the state of the current record: closed, browsing or being
// edited), TDataSource (what controls link to) and TDataLink (a control's link to a source,
// told of changes of the data and of the state). Errors are EDatabaseError.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"

TESSOR_DECLARE_EXCEPTION(EDatabaseError, Exception)

TESSOR_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit)

class TDataSet;
class TDataSource;

class TField {
 public:
  TField(TDataSet* DataSet, const String& FieldName) : FDataSet(DataSet), FFieldName(FieldName) {}
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;
  TDataSet* DataSet() const { return FDataSet; }
  const String& FieldName() const { return FFieldName; }
  const String& AsString() const { return FValue; }
  // Only while the data set is being edited (EDatabaseError otherwise, and for a read-only
  // field); the links hear of the change.
  void SetAsString(const String& Value);
  bool ReadOnly = false;

 private:
  friend class TDataSet;
  TDataSet* FDataSet;
  String FFieldName;
  String FValue;
  String FOldValue;  // the value before Edit, for Cancel
};

class TDataSet : public TComponent {
  TESSOR_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  TField* AddField(const String& FieldName);
  Integer FieldCount() const { return Integer(FFields.size()); }
  TField* Fields(Integer Index) const;
  // Null when there is none (names compared without regard to case).
  TField* FindField(const String& FieldName) const;
  // EDatabaseError "Field 'Name' not found" when there is none.
  TField* FieldByName(const String& FieldName) const;

  bool Active() const { return FState != dsInactive; }
  void Open();
  void Close();
  TDataSetState State() const { return FState; }
  // Browsing to editing (nothing while editing; EDatabaseError when closed).
  void Edit();
  // Keeps the edited values; Cancel brings back those before Edit.
  void Post();
  void Cancel();

 private:
  friend class TField;
  friend class TDataSource;
  void SetState(TDataSetState Value);
  void DataChanged(TField* Field);
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<TDataSource*> FSources;
  TDataSetState FState = dsInactive;
};

class TDataLink;

class TDataSource : public TComponent {
  TESSOR_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  TDataSetState State() const { return FDataSet ? FDataSet->State() : dsInactive; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataChanged(TField* Field);
  void StateChanged();
  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FLinks;
};

// A link of a control to a data source: DataChanged when a value or the record changes (Field
// null for the whole record), StateChanged when the data set opens, closes or starts or ends
// editing.
class TDataLink {
 public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  virtual ~TDataLink();
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  bool Active() const { return DataSet() && DataSet()->Active(); }

 protected:
  virtual void DataChanged(TField* Field) = 0;
  virtual void StateChanged() {}

 private:
  friend class TDataSource;
  TDataSource* FDataSource = nullptr;
};
