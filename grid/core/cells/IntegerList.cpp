/*
 * Holds the integers in one vector and reports single-item edits through OnChange once the vector
 * has its new state. Setting, adding and deleting one item notify; insertion, range edits,
 * clearing and growing are silent. Single-item edits raise EListError on a bad index, while range
 * calls with bad arguments return without effect.
 */
#include "grid/core/cells/IntegerList.h"

#include <algorithm>

#include "platform/classes/Lists.h"
#include "platform/rtl/Formatting.h"

TESSOR_IMPLEMENT_CLASS(TIntList, TObject)

Integer TIntList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}

void TIntList::Changed() {
  if (OnChange) OnChange(this, FCol, FRow);
}

void TIntList::SetInteger(Integer Index, Integer Value) {
  // The result is dropped: this read serves as the bounds check, raising before anything changes.
  Items(Index);
  FItems[size_t(Index)] = Value;
  Changed();
}

Integer TIntList::Add(Integer Value) {
  FItems.push_back(Value);
  Changed();
  return Count() - 1;
}

void TIntList::Insert(Integer Index, Integer Value) {
  // Index may equal Count here, which appends.
  if (Index < 0 || Index > Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  FItems.insert(FItems.begin() + Index, Value);
}

void TIntList::InsertRange(Integer Index, Integer Count_, Integer Value) {
  if (Count_ <= 0 || Index < 0 || Index > Count()) return;
  FItems.insert(FItems.begin() + Index, size_t(Count_), Value);
}

void TIntList::Delete(Integer Index) {
  Items(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TIntList::DeleteRange(Integer Index, Integer Count_) {
  if (Count_ <= 0 || Index < 0 || Index >= Count()) return;
  // The end is clamped: with 5 items, Index 3 and Count_ 10 remove items 3 and 4.
  FItems.erase(FItems.begin() + Index, FItems.begin() + std::min(Count(), Index + Count_));
}

void TIntList::DeleteValue(Integer Value) {
  // Only the first match goes; later duplicates stay.
  Integer i = IndexOf(Value);
  if (i >= 0) Delete(i);
}

bool TIntList::HasValue(Integer Value) const { return IndexOf(Value) >= 0; }

Integer TIntList::IndexOf(Integer Value) const {
  auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

void TIntList::Clear() { FItems.clear(); }

void TIntList::Grow(Integer Count_, Integer Value) {
  if (Count_ > Count()) FItems.resize(size_t(Count_), Value);
}

String TIntList::StrValue() const {
  String r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) r += u',';
    r += IntToStr(FItems[i]);
  }
  return r;
}

void TIntList::SetStrValue(const String& Value) {
  // The old items go silently, then Add notifies per parsed item, so a handler sees the list
  // partly filled.
  FItems.clear();
  TStringList list;
  list.SetCommaText(Value);
  for (Integer i = 0; i < list.Count(); ++i) Add(StrToInt(list.Strings(i)));
}
