// Totals over printed rows: TfrxAggregateItem (one SUM, AVG, MIN, MAX or COUNT call found in a
// footer-like band's memo) and TfrxAggregateList, which finds the calls before a run, feeds
// each item the rows of its data band and answers the memo's evaluation of the call.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Variants.h"
#include "report/model/document/Bands.h"

class TfrxCustomMemoView;
class TfrxReport;
class TfrxReportPage;

TESSOR_ENUM(TfrxAggregateFunction, agSum, agAvg, agMin, agMax, agCount)

class TfrxAggregateItem {
 public:
  explicit TfrxAggregateItem(TfrxReport* AReport) : FReport(AReport) {}

  // Adds the value of the current row.
  void Calc();
  // The total so far (0 when nothing was added).
  Variant Value();
  // Starts again, unless a running total has values.
  void Reset();
  // Takes back the last added value.
  void DeleteValue();
  void StartKeep();
  void EndKeep();

  TfrxAggregateFunction FAggregateFunction = agSum;
  String FExpression;
  TfrxDataBand* FBand = nullptr;
  TfrxBand* FParentBand = nullptr;
  bool FIsPageFooter = false;
  bool FCountInvisibleBands = false;
  bool FDontReset = false;
  String FOriginalName;
  String FMemoName;
  TfrxReport* FReport;
  Variant FItemsValue;
  Integer FItemsCount = 0;
  Variant FLastValue;
  Integer FLastCount = 0;
  Variant FTempItemsValue;
  Integer FTempItemsCount = 0;
  bool FKeeping = false;
  // Per vertical column from 1; grown as columns are reached, so any number of columns fits.
  std::vector<Variant> FItemsArray;
  std::vector<Integer> FItemsCountArray;
  bool FHasArrays = false;
  Integer FVColumn = 0;

 private:
  void Accumulate(Variant& Total, Integer& Count, const Variant& V);
};

class TfrxAggregateList {
 public:
  explicit TfrxAggregateList(TfrxReport* AReport) : FReport(AReport) {}

  void Clear() { FList.clear(); }
  Integer Count() const { return Integer(FList.size()); }
  TfrxAggregateItem* Items(Integer Index) const { return FList[size_t(Index)].get(); }

  // Finds the aggregate calls in the footers, group footers, page and column footers and the
  // summary of a page whose band tree is built.
  void AddItems(TfrxReportPage* Page);
  void AddValue(TfrxBand* Band, Integer VColumn = 0);
  void DeleteValue(TfrxBand* Band);
  void Reset(TfrxBand* ParentBand);
  void StartKeep();
  void EndKeep();
  // Every item starts again, running totals too.
  void ClearValues();
  Variant GetValue(TfrxBand* ParentBand, const String& ComplexName, Integer VColumn = 0);
  Variant GetValue(TfrxBand* ParentBand, Integer VColumn, const String& Name,
                   const String& Expression, TfrxBand* Band, Integer Flags);

 private:
  void ScanBandList(TList* List);
  void ScanBandMemos(TfrxBand* Band, TfrxDataBand* DefaultBand);
  void ScanMemoText(TfrxCustomMemoView* Memo, TfrxDataBand* DefaultBand);
  void ScanExpressionText(const String& Text);
  bool ScanVariableOrField(const String& Name);
  void AddAggregateItem(const String& Call);

  TfrxReport* FReport;
  std::vector<std::unique_ptr<TfrxAggregateItem>> FList;
  // The memo and default band of the scan in progress.
  TfrxCustomMemoView* FScanMemo = nullptr;
  TfrxDataBand* FScanDefault = nullptr;
  Integer FScanDepth = 0;
};
