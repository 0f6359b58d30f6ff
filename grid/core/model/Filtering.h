// Its code: arranging/Filtering.cpp and arranging/FilterDropDown.cpp. It stays in model/ because the
// grid class's headers include it.
// TFilter (the grid's list of column conditions) and TFilterData (one condition: the column, the
// expression, which text of the cell it tests and how its result joins the others), with the
// events filtering raises, and TFilterDropDownState, what the grid keeps for the filter lists of
// its header row (their lists are in FilterDropDown.h). Filtering itself is in Filtering.cpp
// (members of the grid): rows that fail are hidden as one level of hidden rows, so levels stack
// and come off one by one.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"

class TRavUvuzovOvaz;
class TCheckListBox;
class TDropList;
class TDropCheckList;

// A cell's text as filters test it: blanks and control characters around it dropped, escaped
// wide text read (into Buf, which the result may then view).
StringView FilterCleanedText(StringView Text, String& Buf);

// Which text of a cell a condition tests: the display text, the stored text, the text without
// mark-up, the cell's calculation text, or the whole row's texts joined by line breaks.
TESSOR_ENUM(TFilterCells, fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow)
// How an item's result joins the result so far; foSHORT ends the test at a failing item.
TESSOR_ENUM(TFilterOperation, foSHORT, foNONE, foAND, foXOR, foOR)
TESSOR_ENUM(TFilterDropDownColumns, fdNormal, fdAll)

class TFilterData : public TCollectionItem {
  TESSOR_CLASS(TFilterData, TCollectionItem)
 public:
  explicit TFilterData(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  Integer Column() const { return FColumn; }
  void SetColumn(Integer Value) { FColumn = Value; }
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& Value) { FCondition = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  TFilterCells Data() const { return FData; }
  void SetData(TFilterCells Value) { FData = Value; }
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value) { FPrefix = Value; }
  const String& Suffix() const { return FSuffix; }
  void SetSuffix(const String& Value) { FSuffix = Value; }
  TFilterOperation Operation() const { return FOperation; }
  void SetOperation(TFilterOperation Value) { FOperation = Value; }

 private:
  Integer FColumn = 0;
  String FCondition;
  bool FCaseSensitive = true;
  TFilterCells FData = fcVirtual;
  String FPrefix, FSuffix;
  TFilterOperation FOperation = foSHORT;
};

class TFilter : public TCollection {
  TESSOR_CLASS(TFilter, TCollection)
 public:
  explicit TFilter(TRavUvuzovOvaz* AOwner = nullptr);
  TPersistent* GetOwner() const override;
  // A new item: foNONE when it is the only one, else foAND.
  TFilterData* Add();
  TFilterData* Items(Integer Index) const { return static_cast<TFilterData*>(TCollection::Items(Index)); }
  // The first item of the column, or a new one for it.
  TFilterData* GetColFilter(Integer Col);
  // Every item of the column goes; its header cell repaints.
  void RemoveColumnFilter(Integer Col);
  bool HasFilter(Integer Col) const;

 private:
  TRavUvuzovOvaz* FGrid;
};

using TCustomFilterEvent = std::function<void(TObject* Sender, Integer ARow, bool& AcceptRow)>;
using TFilterProgressEvent = std::function<void(TObject* Sender, int16_t Progress)>;
using TFilterSelectEvent = std::function<void(TObject* Sender, Integer Column, Integer ItemIndex,
                                              const String& FriendlyName, String& FilterCondition)>;
using TGetColumnFilterEvent = std::function<void(TObject* Sender, Integer Column, TStrings* Filter)>;
using TFilterCheckEvent = std::function<void(TObject* Sender, Integer Column, Integer ItemIndex,
                                             const String& FriendlyName, String& FilterCondition,
                                             TCheckListBox* CheckList)>;

struct TFilterDropDownState {
  bool Auto = false;        // lists filled with the column's distinct texts
  bool Check = false;       // a check list instead of a pick list
  bool AutoUpdate = true;   // a choice applies the filter at once
  String Clear = u"(All)";  // first entry of an automatic list: no condition
  TFilterDropDownColumns Columns = fdNormal;
  Integer Col = -1;  // real column whose list is open
  std::unique_ptr<TStringList> List = std::make_unique<TStringList>();
  // Children of the grid, made on first use (the grid frees them).
  TDropList* DropList = nullptr;
  TDropCheckList* DropCheckList = nullptr;
};
