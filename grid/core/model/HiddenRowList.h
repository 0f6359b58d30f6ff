// THiddenRowList: the string grid's hidden rows, and TGridItem, one of them as the list gives it
// out to read.
//
// The list keeps its parts apart: the real indexes (ascending) in one block, the rows' records in
// another, heights and levels in blocks of their own only once they differ from row to row. A
// filter that hides most of a large grid then keeps the records where they were (the grid's old
// row block becomes the list's) and its failing-row list becomes the indexes, so hiding writes
// no large block of fresh memory.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/ui/lists/Grids.h"

// A hidden row: its real index, its height, the filter level that hid it (-1 for rows hidden
// otherwise) and its cells (texts and cell objects, hidden columns included).
struct TGridItem {
  Integer Idx;
  Integer Height;
  Integer Level;
  const TGridRowData& Items;
};

class THiddenRowList {
 public:
  class const_iterator {
   public:
    const_iterator(const THiddenRowList* List, size_t K) : FList(List), FK(K) {}
    TGridItem operator*() const { return (*FList)[FK]; }
    const_iterator& operator++() {
      ++FK;
      return *this;
    }
    bool operator==(const const_iterator& Other) const { return FK == Other.FK; }
    bool operator!=(const const_iterator& Other) const { return FK != Other.FK; }

   private:
    const THiddenRowList* FList;
    size_t FK;
  };

  size_t size() const { return FIdx.size(); }
  bool empty() const { return FIdx.empty(); }
  TGridItem operator[](size_t K) const { return {FIdx[K], Height(K), Level(K), FRows[K]}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  Integer Idx(size_t K) const { return FIdx[K]; }
  Integer Height(size_t K) const { return FHeights.empty() ? FHeight : FHeights[K]; }
  Integer Level(size_t K) const { return FLevels.empty() ? FLevel : FLevels[K]; }
  TGridRowData& Items(size_t K) { return FRows[K]; }
  // The real indexes, to change in place (they stay ascending), and the records.
  std::vector<Integer>& Indexes() { return FIdx; }
  const std::vector<Integer>& Indexes() const { return FIdx; }
  std::vector<TGridRowData>& Records() { return FRows; }
  // Position of the first item whose real index is not below Real.
  size_t LowerBound(Integer Real) const;
  // The record of hidden real row Real, or null when the row is shown.
  TGridRowData* Find(Integer Real);

  void clear();
  void swap(THiddenRowList& Other) noexcept;
  // Room for Count items in the indexes and records.
  void reserve(size_t Count);
  // An item after the last (its real index above the last one's).
  void Add(Integer AIdx, Integer AHeight, Integer ALevel, TGridRowData&& AItems);
  // Becomes the items of AIdx (ascending) with the records ARows (as many), all of level ALevel
  // and height AHeight or each of its own height (AHeights, as many), taking over the blocks.
  void Assign(std::vector<Integer>&& AIdx, std::vector<TGridRowData>&& ARows, Integer AHeight,
              std::vector<Integer>&& AHeights, Integer ALevel);
  // Takes in the items of Other (ascending, no real index of its own list), from the back in
  // the list's own blocks.
  void Merge(THiddenRowList&& Other);
  // Takes out the items From to To - 1 (the rest keep their order).
  THiddenRowList Take(size_t From, size_t To);
  // Takes out the items of level ALevel (the rest keep their order).
  THiddenRowList TakeLevel(Integer ALevel);

 private:
  // Gives every item a height and a level of its own.
  void SpreadHeights();
  void SpreadLevels();
  std::vector<Integer> FIdx;
  std::vector<TGridRowData> FRows;
  std::vector<Integer> FHeights;  // empty: every item has FHeight
  std::vector<Integer> FLevels;   // empty: every item has FLevel
  Integer FHeight = 0;
  Integer FLevel = 0;
};
