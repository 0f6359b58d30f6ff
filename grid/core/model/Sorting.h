// Its code: arranging/Sorting.cpp. It stays in model/ because the grid class's headers include it.
// TSortIndexList (the order of several sort columns, each with its direction), TSortDateReader
// (the dates of a column read for its keys) and the events the grid's sorting raises. The sorting
// itself is in Sorting.cpp (members of the grid).
#pragma once

#include <functional>

#include "grid/core/model/InputSettings.h"
#include "grid/core/cells/IntegerList.h"

// One entry per column in priority order: bits 0-30 the real column, bit 31 set for descending.
class TSortIndexList : public TIntList {
  TESSOR_CLASS(TSortIndexList, TIntList)
 public:
  TSortIndexList() = default;
  void AddIndex(Integer ColumnIndex, bool Ascending);
  // The position of the column, -1 when absent.
  Integer FindIndex(Integer ColumnIndex) const;
  Integer SortColumns(Integer i) const { return Items(i) & 0x7FFFFFFF; }
  void SetSortColumns(Integer i, Integer Column);
  bool SortDirections(Integer i) const { return (uint32_t(Items(i)) & 0x80000000u) == 0; }
  void SetSortDirections(Integer i, bool Ascending);
  // Flips the direction of the column's first entry (nothing without one).
  void ToggleIndex(Integer ColumnIndex);
  // "u1;d3": u ascending, d descending, then the column's number.
  String SaveToString() const;
  // Clears first; items shorter than two characters are skipped; an item whose number does not
  // read as a column number (0 or more) is skipped too.
  void LoadFromString(const String& Value);
};

// Reads dates as the locale's date-time conversion does (ParseLocaleDateTime), with the format's
// order of day, month and year taken once: the usual cell, digits and two date separators, is
// read in place; any other text goes to the conversion itself.
class TSortDateReader {
 public:
  TSortDateReader();  // the format settings of now
  bool Read(StringView Text, TDateTime& Value) const;
  // The usual cell alone: -1 for a text of another shape, else 1 for a date (in Value) and 0
  // for none, as Read.
  int ReadPlain(StringView Text, TDateTime& Value) const;

 private:
  Char FSeparator = u'/';
  bool FKnown = false;  // the format names day, month and year
  uint8_t FDay = 0, FMonth = 0, FYear = 0;  // which of the three numbers each one is
};

using TGetFormatEvent =
    std::function<void(TObject* Sender, Integer ACol, TSortStyle& AStyle, String& aPrefix, String& aSuffix)>;
using TCustomCompareEvent = std::function<void(TObject* Sender, const String& str1, const String& str2, Integer& Res)>;
using TRawCompareEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer Row1, Integer Row2, Integer& Res)>;
