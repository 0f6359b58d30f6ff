/*
 * Holds a record's field values in memory and passes every accepted change down a chain: a field
 * tells its data set, the set tells its sources, and each source tells its links. State travels
 * the same path through StateChanged. Edit must come before a field can be written; Post keeps the
 * new values and Cancel brings back those saved by Edit. A null field in DataChanged means that no
 * single field is singled out. Both ends of each connection are kept in step by SetDataSet and
 * SetDataSource.
 */
#include "platform/classes/DataSets.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TDataSet, TComponent)
TESSOR_IMPLEMENT_CLASS(TDataSource, TComponent)

void TField::SetAsString(const String& Value) {
  if (ReadOnly) throw EDatabaseError(u"Field '" + FFieldName + u"' cannot be modified");
  if (FDataSet->State() != dsEdit) throw EDatabaseError(u"Dataset not in edit or insert mode");
  // Comes after the checks, so even writing the value already held throws outside dsEdit.
  if (Value == FValue) return;
  FValue = Value;
  FDataSet->DataChanged(this);
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // The sources forget the set before it goes.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) s->SetDataSet(nullptr);
}

TField* TDataSet::AddField(const String& FieldName) {
  // The search ignores case, so adding "Name" after "NAME" throws.
  if (FindField(FieldName)) throw EDatabaseError(u"Duplicate field name '" + FieldName + u"'");
  FFields.push_back(std::make_unique<TField>(this, FieldName));
  // The set owns the field; the pointer stays good as the list grows, since only the unique_ptr
  // moves.
  return FFields.back().get();
}

TField* TDataSet::Fields(Integer Index) const {
  if (Index < 0 || Index >= FieldCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FFields[size_t(Index)].get();
}

TField* TDataSet::FindField(const String& FieldName) const {
  for (const auto& f : FFields)
    if (SameText(f->FieldName(), FieldName)) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const String& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) throw EDatabaseError(u"Field '" + FieldName + u"' not found");
  return f;
}

void TDataSet::SetState(TDataSetState Value) {
  if (Value == FState) return;
  FState = Value;
  // Walks a copy because a receiver may attach or detach a source, which changes FSources.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) s->StateChanged();
}

void TDataSet::DataChanged(TField* Field) {
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) s->DataChanged(Field);
}

void TDataSet::Open() {
  if (Active()) return;
  SetState(dsBrowse);
  DataChanged(nullptr);
}

void TDataSet::Close() {
  // Unposted edits are dropped, so links hear of dsBrowse before dsInactive.
  if (FState == dsEdit) Cancel();
  SetState(dsInactive);
}

void TDataSet::Edit() {
  if (FState == dsEdit) return;
  if (FState == dsInactive) throw EDatabaseError(u"Cannot perform this operation on a closed dataset");
  // Saved before the state changes: "A" overwritten with "B" is "A" again after Cancel.
  for (const auto& f : FFields) f->FOldValue = f->FValue;
  SetState(dsEdit);
}

void TDataSet::Post() {
  if (FState == dsEdit) SetState(dsBrowse);
}

void TDataSet::Cancel() {
  if (FState != dsEdit) return;
  for (const auto& f : FFields) f->FValue = f->FOldValue;
  SetState(dsBrowse);
  DataChanged(nullptr);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // Done while the links are still attached, so they hear that the set is gone before they lose
  // the source.
  SetDataSet(nullptr);
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    auto& s = FDataSet->FSources;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (FDataSet) {
    FDataSet->FSources.push_back(this);
    FDataSet->FreeNotification(this);
  }
  StateChanged();
  DataChanged(nullptr);
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Covers a set that leaves its owner without being freed; a deleted one has already detached its
  // sources in its destructor.
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::DataChanged(TField* Field) {
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->DataChanged(Field);
}

void TDataSource::StateChanged() {
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->StateChanged();
}

TDataLink::~TDataLink() {
  // Gone without a word: the link's own overrides are gone already.
  if (!FDataSource) return;
  auto& l = FDataSource->FLinks;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) {
    auto& l = FDataSource->FLinks;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
  FDataSource = Value;
  if (FDataSource) FDataSource->FLinks.push_back(this);
  // Runs for a null source too, so the link can react to having none.
  StateChanged();
  DataChanged(nullptr);
}
