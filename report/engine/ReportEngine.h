// The report engine: TfrxEngine turns a report template and its data into prepared pages. One
// class whose work is spread over several files by topic: the run and the band trees
// (ReportEngine.cpp), band output with stretching, shifting, splitting and subreports
// (BandOutput.cpp), page and column flow with keep-together blocks and repeated headers
// (PageFlow.cpp), data bands with groups, drill-down and columns (DataBands.cpp) and vertical
// bands with their cross cells (VerticalBands.cpp). Also TfrxHeaderList, the bands repeated at
// the top of every new page and column.
#pragma once

#include <memory>
#include <vector>

#include "report/engine/Aggregates.h"
#include "report/model/document/Bands.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/ReportServices.h"

class TfrxReportPage;
class TfrxXMLItem;

struct TfrxHeaderListItem {
  TfrxBand* Band = nullptr;
  Extended Left = 0;
  bool IsInKeepList = false;
};

class TfrxHeaderList {
 public:
  Integer Count() const { return Integer(FList.size()); }
  TfrxHeaderListItem& Items(Integer Index) { return FList[size_t(Index)]; }
  void AddItem(TfrxBand* Band, Extended Left, bool IsInKeepList) {
    FList.push_back({Band, Left, IsInKeepList});
  }
  // The first entry of that band; nothing when none.
  void RemoveItem(TfrxBand* Band);
  void Clear() { FList.clear(); }

 private:
  std::vector<TfrxHeaderListItem> FList;
};

class TfrxEngine : public TfrxCustomEngine {
  TESSOR_CLASS(TfrxEngine, TfrxCustomEngine)
 public:
  explicit TfrxEngine(TfrxReport* AReport);
  ~TfrxEngine() override;

  Extended GetPageHeight() override;
  void EndPage() override;
  void BreakAllKeep() override;
  void NewColumn() override;
  void NewPage() override;
  void ShowBand(TfrxBand* Band) override;
  void ShowBand(TClass Band) override;
  Extended HeaderHeight() override;
  Extended FooterHeight() override;
  Extended FreeSpace() override;
  Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band,
                            Integer Flags) override;
  bool Run() override;

  TfrxAggregateList* Aggregates() const { return FAggregates.get(); }
  TfrxBand* CurBand() const { return FCurBand; }
  TfrxReportPage* Page() const { return FPage; }

 private:
  // Run and band trees.
  bool Initialize();
  void Finalize();
  bool RunDialogPages();
  void RunReportPass();
  void RunAllReportPages();
  void RunReportPage(TfrxReportPage* Page);
  void RunPageSheet();
  bool HasPrintableRows(TfrxComponent* Owner, bool Flag);
  void BeginReportPage();
  void PrintLooseObjects();
  void BuildBandTree(TStrings* Errors, bool Vertical);
  void ComputeShiftLinks(TfrxBand* Band);
  TfrxCustomOutline* Outline() const;
  void AddPageOutlineItem();
  void AddBandOutlineItem(TfrxBand* Band);
  void LeaveOutlineLevel(TfrxBand* Band);

  // Band output.
  void OutputBand(TfrxBand* Band);
  void PrepareBandContent(TfrxBand* Band);
  void FinishBandContent(TfrxBand* Band);
  void ShiftDependents(TfrxReportComponent* Parent, Extended Offset, TfrxBand* Band);
  void InlineSubreports(TfrxBand* Band);
  void RunSideSubreports(TfrxBand* Band);
  void RefreshSuppressedValues(TfrxBand* Band);
  void SplitBandAcrossPages(TfrxBand* Band);
  Extended ColumnOffset(Integer Column) const;

  // Page and column flow.
  void StartPreparedPage();
  // Totals are reset after the band unless ResetTotals is off (a further horizontal page's
  // copy of the same footer).
  void EmitFooterBand(TfrxBand* Band, bool ResetTotals = true);
  void EmitColumnHeaderChain(TfrxBand* Band);
  void MoveToNextColumn();
  void EmitColumnFooter(bool ResetTotals = true);
  void PushHeader(TfrxBand* Band);
  void PushVHeader(TfrxBand* Band);
  void PopHeader(TfrxBand* Band);
  void PopVHeader(TfrxBand* Band);
  void OpenKeepBlock(TfrxBand* Band, Integer Position = 0);
  void CloseKeepBlock(TfrxBand* Band);

  // Data bands.
  void IterateDataBands(TfrxComponent* Owner);
  void OpenGroups(TfrxDataBand* Band, TfrxGroupHeader* Group, bool First, Integer From);
  void CloseGroups(TfrxGroupHeader* Group, Integer From, TfrxDataBand* Band);
  void DetectGroupBreak(TfrxDataBand* Band, TfrxGroupHeader* Group, Extended RowTop,
                        Integer Position);
  void ApplyDrillState(TfrxDataBand* Band, TfrxGroupHeader* Group);
  void StepBandColumn(TfrxDataBand* Band, Integer Position, Extended RowTop);
  void NotifyListeners(TfrxDataBand* Band);
  void ForgetRepeatedValues(TfrxBand* Band);
  void ProcessMessages();
  // The final size of an endless page, in pixels.
  void UpdatePageDimensions(Extended Width, Extended Height);

  // Vertical bands.
  void CollectCrossCells(TfrxBand* Band);
  void IterateVerticalBands(TList* List);
  void EmitVerticalBand(TfrxBand* Band);
  void EmitCrossPages();

  std::unique_ptr<TfrxAggregateList> FAggregates;
  std::unique_ptr<TfrxHeaderList> FHeaderList;
  std::vector<TfrxBand*> FVHeaderList;
  std::vector<Integer> FVPageList;
  TfrxBand* FVMasterBand = nullptr;
  std::unique_ptr<TStringList> FHBandNamesTree;
  TfrxReportPage* FPage = nullptr;
  TfrxBand* FCurBand = nullptr;
  TfrxBand* FLastBandOnPage = nullptr;
  TfrxBand* FStartNewPageBand = nullptr;
  TfrxBand* FKeepBand = nullptr;
  TfrxNullBand* FOutputTo = nullptr;
  Extended FFirstColumnY = 0;
  Extended FPageCurX = 0;
  Extended FKeepCurY = 0;
  Extended FPrevFooterHeight = 0;
  Integer FKeepPosition = 0;
  Integer FKeepAnchor = 0;
  // Page of the store when the keep block opened: a block moved to the next column stays there.
  Integer FKeepPage = 0;
  TfrxXMLItem* FKeepOutline = nullptr;
  bool FCallFromAddPage = false;
  bool FCallFromEndPage = false;
  bool FCallFromPHeader = false;
  bool FDontShowHeaders = false;
  bool FFirstReportPage = false;
  bool FIsFirstBand = false;
  bool FIsFirstPage = false;
  bool FIsLastPage = false;
  bool FTitlePrinted = false;
  bool FKeeping = false;
  bool FKeepHeader = false;
  bool FKeepFooter = false;
  // Bands that received an outline entry in their last output, for LeaveOutlineLevel.
  std::vector<TfrxBand*> FOutlinedBands;
  // Cross-cell master bands whose AllowSplit the run turned off, set back by Finalize.
  std::vector<std::pair<TfrxBand*, bool>> FSplitSettings;
  // Saved over the ordinary output of a band with cross cells.
  Extended FCrossSavedCurX = 0;
  // The last further horizontal page that rows with cross cells wrote on since the page began
  // (-1: none); EndPage gives those pages their footers.
  Integer FCrossLastPage = -1;
};

// Reports created from now on get this engine (the store factory is left as it is); the unit's
// finalization takes it away again.
void InitReportEngineUnit();
void DoneReportEngineUnit();
