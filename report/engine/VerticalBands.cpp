// Vertical bands: a horizontal band that crosses vertical data bands gets one copy of each
// crossing cell per vertical record, laid side by side and continued on further horizontal
// pages when they do not fit the page width.
#include <algorithm>

#include "report/engine/ReportEngine.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"

// Runs the vertical bands across one horizontal band and appends their cell copies to its objects.
// FVPageList ends up holding the borders between horizontal pages: with 2 own objects, 3 copies on
// the first page and 2 on the next it is 0, 5, 7, so page k takes the objects from entry k up to,
// not including, entry k + 1.
void TfrxEngine::CollectCrossCells(TfrxBand* Band) {
  FVMasterBand = Band;
  // Taken before copies are appended, so it marks where the band's own objects end.
  Band->FOriginalObjectsCount = Band->Objects()->Count();
  // Such a band never splits; the setting comes back when the run ends.
  bool known = false;
  for (auto& entry : FSplitSettings) known = known || entry.first == Band;
  // Saved only the first time: on a later call for the same band AllowSplit is already false, and
  // saving that would lose the real setting.
  if (!known) FSplitSettings.emplace_back(Band, Band->AllowSplit());
  Band->SetAllowSplit(false);
  const Integer page = PreviewPages()->CurPage();
  FVHeaderList.clear();
  FVPageList.clear();
  FVPageList.push_back(0);
  SetCurVColumn(0);
  if (FPage->FVSubBands) IterateVerticalBands(FPage->FVSubBands.get());
  FVPageList.push_back(Band->Objects()->Count());
  // The vertical bands may have moved on to further horizontal pages; EmitCrossPages has to start
  // from the first one.
  PreviewPages()->SetCurPage(page);
}

// Walks the records of each band in List, calling itself for the sub-bands after every record.
// Header, groups, data and footer go through ShowBand in the order in which their columns are to
// stand.
void TfrxEngine::IterateVerticalBands(TList* List) {
  TfrxReport* report = Report();
  if (report->Terminated()) return;
  std::vector<TfrxDataBand*> bands;
  for (Integer i = 0; i < List->Count(); ++i)
    bands.push_back(static_cast<TfrxDataBand*>(List->Items(i)));
  for (TfrxDataBand* b : bands) {
    TfrxDataSet* ds = b->DataSet();
    if (!ds) continue;
    auto* group = static_cast<TfrxGroupHeader*>(b->FGroup);
    ds->First();
    b->FLineN = 1;
    b->FLineThrough = 1;
    b->SetCurColumn(1);
    SetCurLine(1);
    SetCurLineThrough(1);
    ForgetRepeatedValues(b);
    bool first = true;
    while (!ds->Eof()) {
      if (first) {
        ShowBand(b->FHeader);
        PushVHeader(b->FHeader);
      }
      if (group) {
        if (first)
          OpenGroups(b, group, true, 0);
        else
          DetectGroupBreak(b, group, 0, 0);
      }
      SetCurLine(b->FLineN);
      SetCurLineThrough(b->FLineThrough);
      ShowBand(b);
      NotifyListeners(b);
      ++b->FLineN;
      ++b->FLineThrough;
      if (b->FSubBands) IterateVerticalBands(b->FSubBands.get());
      if (b->FooterAfterEach()) ShowBand(b->FFooter);
      ds->Next();
      first = false;
      // FLineN is already one ahead here: with a RowCount of 3 it is 4 after the third record, and
      // the loop ends. A RowCount of 0 sets no limit.
      if ((b->RowCount() != 0 && b->RowCount() < b->FLineN) || report->Terminated()) break;
    }
    if (group) CloseGroups(group, 0, b);
    // If first is still true the data set had no records: no header was pushed, so none may be
    // popped, and no footer is shown.
    if (!first) {
      PopVHeader(b->FHeader);
      if (!b->FooterAfterEach()) ShowBand(b->FFooter);
    }
    if (report->Terminated()) break;
  }
}

void TfrxEngine::EmitVerticalBand(TfrxBand* Band) {
  TfrxReport* report = Report();
  const bool data = dynamic_cast<TfrxDataBand*>(Band) != nullptr;
  // CollectCrossCells set the column to 0, so the first data band is column 1. Headers and footers
  // do not advance it.
  if (data) SetCurVColumn(CurVColumn() + 1);
  FCurBand = dynamic_cast<TfrxFooter*>(Band) || dynamic_cast<TfrxGroupFooter*>(Band)
                 ? Band
                 : FVMasterBand;
  report->SetCurObject(Band->Name());
  Band->BeforePrint();
  report->DoBeforePrint(Band);
  // Visible is read after the print events, so a handler can still hide the band. A hidden band
  // adds no cells and no width, but its AfterPrint and aggregate steps below still run.
  if (Band->Visible() && FVMasterBand) {
    if (CurX() + Band->Width() > PageWidth()) {
      if (FPage->EndlessWidth()) {
        SetPageWidth(PageWidth() + Band->Width());
      } else {
        if (PreviewPages()->CurPage() + 1 < PreviewPages()->Count())
          PreviewPages()->SetCurPage(PreviewPages()->CurPage() + 1);
        else
          PreviewPages()->AddPage(FPage);
        SetCurX(0);
        // The border is recorded before the headers are shown again, so that their repeated cells
        // belong to the new page.
        FVPageList.push_back(FVMasterBand->Objects()->Count());
        // A copy, so the loop does not depend on FVHeaderList staying unchanged while the headers
        // are shown.
        const std::vector<TfrxBand*> headers = FVHeaderList;
        for (TfrxBand* h : headers) ShowBand(h);
      }
    }
    std::vector<TfrxComponent*> cells;
    for (Integer i = 0; i < Band->Objects()->Count(); ++i) {
      TfrxComponent* o = Band->Objects()->Items(i);
      // A vertical band can hold cells of several horizontal bands; only those that came from the
      // current one are copied.
      if (o->FOriginalBand == FVMasterBand) cells.push_back(o);
    }
    for (TfrxComponent* o : cells) {
      auto* c = dynamic_cast<TfrxReportComponent*>(o);
      if (!c) continue;
      report->SetCurObject(c->Name());
      c->BeforePrint();
      report->DoBeforePrint(c);
      c->GetData();
      report->DoNotifyEvent(c, c->OnAfterData());
      if (!c->ClassType()->Create) continue;
      auto* copy = static_cast<TfrxComponent*>(c->ClassType()->Create(FVMasterBand));
      copy->Assign(c);
      copy->FAliasName = c->FAliasName;
      // Cells of a template that was never cloned point at the cell itself.
      copy->FOriginalComponent = c->FOriginalComponent ? c->FOriginalComponent : c;
      // The cell keeps its offset within the vertical band: at Left 5 with CurX 200 the copy
      // stands at 205.
      copy->SetLeft(copy->Left() + CurX());
      c->AfterPrint();
    }
    SetCurX(CurX() + Band->Width());
  }
  report->SetCurObject(Band->Name());
  report->DoAfterPrint(Band);
  Band->AfterPrint();
  if (data)
    FAggregates->AddValue(FVMasterBand, CurVColumn());
  else if (dynamic_cast<TfrxFooter*>(Band) || dynamic_cast<TfrxGroupFooter*>(Band))
    FAggregates->Reset(Band);
}

// Prints the band piece by piece, using the borders in FVPageList. The master's object list is
// narrowed to one page's cells at a time, and the full list is put back at the end or on an
// exception.
void TfrxEngine::EmitCrossPages() {
  TfrxBand* master = FVMasterBand;
  const Integer page = PreviewPages()->CurPage();
  const Extended y = CurY();
  PreviewPages()->SetAddPageAction(apWriteOver);
  std::vector<TfrxComponent*> all;
  TListOf<TfrxComponent>* objects = master->Objects();
  for (Integer i = 0; i < objects->Count(); ++i) all.push_back(objects->Items(i));
  auto restore = [&] {
    objects->Clear();
    for (TfrxComponent* c : all) objects->Add(c);
  };
  try {
    for (size_t k = 0; k + 1 < FVPageList.size(); ++k) {
      objects->Clear();
      for (Integer i = FVPageList[k]; i < FVPageList[k + 1] && i < Integer(all.size()); ++i)
        objects->Add(all[size_t(i)]);
      PreviewPages()->AddObject(master);
      // The last range has no page after it. With borders 0, 5, 7 the pass for k = 0 moves on to
      // the next page and k = 1 ends here; FCrossLastPage grows only if the band really went
      // beyond its first page.
      if (k + 2 == FVPageList.size()) {
        if (k > 0) FCrossLastPage = std::max(FCrossLastPage, PreviewPages()->CurPage());
      } else {
        // On to the next horizontal page of the same page without ending this one: the
        // footers come once, when the page ends. A page the vertical bands have just opened
        // gets its page headers here.
        const bool saved = FDontShowHeaders;
        FDontShowHeaders = true;
        try {
          StartPreparedPage();
        } catch (...) {
          FDontShowHeaders = saved;
          throw;
        }
        FDontShowHeaders = saved;
        // Starting the page may have moved CurY; each piece must stand at the same height as the
        // first.
        SetCurY(y);
      }
    }
  } catch (...) {
    restore();
    PreviewPages()->SetAddPageAction(apAdd);
    throw;
  }
  restore();
  PreviewPages()->SetCurPage(page);
  SetCurY(y);
  SetCurX(FCrossSavedCurX);
  PreviewPages()->SetAddPageAction(apAdd);
}
