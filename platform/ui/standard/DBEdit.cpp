/*
 * Ties the edit's text to one data set field in both directions. Callbacks from the data link
 * reach LoadField, which pulls the field's text in, while Change pushes typed text out. Both raise
 * FLoading while they work, so that neither direction sets off the other.
 */
#include "platform/ui/standard/DBEdit.h"

#include "platform/rtl/ScopeGuards.h"

TESSOR_IMPLEMENT_CLASS(TDBEdit, TCustomEdit)

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

TDBEdit::~TDBEdit() = default;

void TDBEdit::SetDataSource(TDataSource* Value) {
  if (Value == FLink.DataSource()) return;
  // The old source must be told before the link forgets it. Notification later drops the link when
  // the current source is removed.
  if (FLink.DataSource()) FLink.DataSource()->RemoveFreeNotification(this);
  FLink.SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TDBEdit::SetDataField(const String& Value) {
  FDataField = Value;
  LoadField();
}

TField* TDBEdit::Field() const {
  TDataSet* set = FLink.DataSet();
  return set && set->Active() && !FDataField.empty() ? set->FindField(FDataField) : nullptr;
}

void TDBEdit::LoadField() {
  const TField* f = Field();
  const String text = f ? f->AsString() : String();
  // Equal text ends here, so a callback that brings nothing new neither resets the edit nor
  // reports a change.
  if (text == Text()) return;
  TRestoreValue<bool> loading(FLoading, true);
  SetText(text);
  // Without a window (hidden, say) no change notice comes back: the change is reported here.
  if (!HandleAllocated()) Change();
}

void TDBEdit::Change() {
  if (!FLoading) {
    if (TField* f = Field(); f && !f->ReadOnly) {
      // Going into editing must not load the old value over what was just typed.
      TRestoreValue<bool> loading(FLoading, true);
      f->DataSet()->Edit();
      f->SetAsString(Text());
    }
  }
  TCustomEdit::Change();
}

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLink.DataSource()) FLink.SetDataSource(nullptr);
}

void TDBEdit::TEditLink::DataChanged(TField* Field) {
  if (FEdit->FLoading) return;
  if (!Field || Field == FEdit->Field()) FEdit->LoadField();
}

void TDBEdit::TEditLink::StateChanged() {
  if (!FEdit->FLoading) FEdit->LoadField();
}
