// TDBEdit: an edit that shows one field of a data source's current record. Typing puts the data
// set into editing and writes the field at once; the text follows every change of the field.
// With no field to show (no source, a closed set, an unknown field name) the edit is empty and
// typing changes the edit alone.
#pragma once

#include "platform/classes/DataSets.h"
#include "platform/ui/standard/StandardControls.h"

class TDBEdit : public TCustomEdit {
  TESSOR_CLASS(TDBEdit, TCustomEdit)
 public:
  explicit TDBEdit(TComponent* AOwner);
  ~TDBEdit() override;
  TDataSource* DataSource() const { return FLink.DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value);
  // The field shown, or null.
  TField* Field() const;

 protected:
  void Change() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  class TEditLink : public TDataLink {
   public:
    explicit TEditLink(TDBEdit* Edit) : FEdit(Edit) {}

   protected:
    void DataChanged(TField* Field) override;
    void StateChanged() override;

   private:
    TDBEdit* FEdit;
  };
  void LoadField();
  TEditLink FLink{this};
  String FDataField;
  bool FLoading = false;  // the text is being set from the field
};
