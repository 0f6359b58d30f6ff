// TIntList: a list of 32-bit integers that tells of its changes (with the cell it was made for)
// and reads and writes itself as comma-separated text. The grid keeps its selections, its
// modified and enabled rows and its column lists in such lists.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Object.h"
#include "platform/rtl/System.h"

using TIntListChangeEvent = std::function<void(TObject* Sender, Integer Col, Integer Row)>;

class TIntList : public TObject {
  TESSOR_CLASS(TIntList, TObject)
 public:
  TIntList(Integer Col = -1, Integer Row = -1) : FCol(Col), FRow(Row) {}

  Integer Count() const { return Integer(FItems.size()); }
  // EListError outside 0..Count-1.
  Integer Items(Integer Index) const;
  Integer GetInteger(Integer Index) const { return Items(Index); }
  void SetInteger(Integer Index, Integer Value);
  Integer Add(Integer Value);
  // Without a change notification.
  void Insert(Integer Index, Integer Value);
  // Inserts Count copies of Value at Index (Index up to Count), without a notification.
  void InsertRange(Integer Index, Integer Count, Integer Value);
  void Delete(Integer Index);
  // Removes the items Index..Index+Count-1 that exist, without a notification.
  void DeleteRange(Integer Index, Integer Count);
  void DeleteValue(Integer Value);
  bool HasValue(Integer Value) const;
  Integer IndexOf(Integer Value) const;
  void Clear();
  // Grows the list with Value until it has Count items.
  void Grow(Integer Count, Integer Value = 0);
  // "3,-1,12"; written as comma text (commas or blanks between items, quotes group). A
  // non-integer item raises EConvertError; the items before it stay added.
  String StrValue() const;
  void SetStrValue(const String& Value);
  const std::vector<Integer>& Values() const { return FItems; }

  TIntListChangeEvent OnChange;

 private:
  void Changed();
  Integer FCol, FRow;
  std::vector<Integer> FItems;
};
