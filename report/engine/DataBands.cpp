// Data bands over their records: master and detail levels, headers and footers, groups with
// their breaks, drill-down, columns of a data band, row numbers.
#include "report/engine/ReportEngine.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"

namespace {

// Walks the data bands of a page or a master band record by record. IterateDataBands opens or
// breaks groups, prints the row, steps its column and calls itself for the detail bands, then
// closes the groups and prints the footer. Group chains run outermost first: headers open forward,
// footers close backward. FLineN counts within a group, FLineThrough across groups, and
// FHBandNamesTree holds the path of the rows being printed, from which drill-down names are built.
TList* SubBandsOf(TfrxComponent* Owner) {
  if (auto* page = dynamic_cast<TfrxReportPage*>(Owner)) {
    if (!page->FSubBands) page->FSubBands = std::make_unique<TList>();
    return page->FSubBands.get();
  }
  auto* band = static_cast<TfrxBand*>(Owner);
  if (!band->FSubBands) band->FSubBands = std::make_unique<TList>();
  return band->FSubBands.get();
}

// The chain of group headers, outermost first.
std::vector<TfrxGroupHeader*> Chain(TfrxGroupHeader* Head) {
  std::vector<TfrxGroupHeader*> result;
  if (!Head || !Head->FSubBands) return result;
  for (Integer i = 0; i < Head->FSubBands->Count(); ++i)
    result.push_back(static_cast<TfrxGroupHeader*>(Head->FSubBands->Items(i)));
  return result;
}

}  // namespace

void TfrxEngine::IterateDataBands(TfrxComponent* Owner) {
  TfrxReport* report = Report();
  ProcessMessages();
  if (report->Terminated()) return;
  Extended rowTop = CurY();
  Integer columnPosition = 0, footerPosition = 0;
  // The list may not change while it is walked; a copy keeps the walk safe.
  TList* source = SubBandsOf(Owner);
  std::vector<TfrxDataBand*> bands;
  for (Integer i = 0; i < source->Count(); ++i)
    bands.push_back(static_cast<TfrxDataBand*>(source->Items(i)));
  for (TfrxDataBand* b : bands) {
    TfrxDataSet* ds = b->DataSet();
    if (!ds) continue;
    auto* group = static_cast<TfrxGroupHeader*>(b->FGroup);
    ds->First();
    b->FLineN = 1;
    b->FLineThrough = 1;
    b->SetCurColumn(1);
    ForgetRepeatedValues(b);
    // Header, groups and footer all hang on the first printable row, so a band without one prints
    // none of them.
    bool first = true;
    while (!ds->Eof()) {
      if (HasPrintableRows(b, b->PrintIfDetailEmpty())) {
        if (first) {
          if (b->KeepHeader() && b->FHeader) {
            if (FIsFirstBand) FIsFirstBand = !FTitlePrinted;
            FKeepHeader = !FIsFirstBand;
            OpenKeepBlock(b);
          }
          PushHeader(b->FHeader);
          ShowBand(b->FHeader);
          if (b->KeepTogether()) OpenKeepBlock(b);
        } else if (!group && b->KeepTogether()) {
          OpenKeepBlock(b);
        }
        if (group) {
          if (first)
            OpenGroups(b, group, true, 0);
          else
            DetectGroupBreak(b, group, rowTop, columnPosition);
        }
        // Taken before each row, so after the loop it marks the start of the last printed row, and
        // the footer's keep block takes that row along.
        if (b->KeepFooter()) footerPosition = PreviewPages()->GetCurPosition();
        // Marks the start of a row of columns, which StepBandColumn may have to move as a whole.
        if (b->Columns() > 1 && b->CurColumn() == 1)
          columnPosition = PreviewPages()->GetCurPosition();
        rowTop = CurY();
        SetCurLine(b->FLineN);
        SetCurLineThrough(b->FLineThrough);
        ShowBand(b);
        FKeepHeader = false;
        NotifyListeners(b);
        if (first && b->KeepHeader() && b->FHeader) CloseKeepBlock(b);
        first = false;
        // The row number is stored in the object pointer. The entry must be there while the
        // details run, as ApplyDrillState reads it for their groups, and it goes right after them.
        FHBandNamesTree->AddObject(b->Name(), reinterpret_cast<TObject*>(
                                                  static_cast<intptr_t>(b->FLineThrough)));
        ++b->FLineN;
        ++b->FLineThrough;
        StepBandColumn(b, columnPosition, rowTop);
        AddBandOutlineItem(b);
        IterateDataBands(b);
        if (FHBandNamesTree->Count() > 0) FHBandNamesTree->Delete(FHBandNamesTree->Count() - 1);
        LeaveOutlineLevel(b);
        FIsFirstBand = false;
        if (b->FooterAfterEach()) ShowBand(b->FFooter);
      }
      // Without groups each row and its details form one keep block; with groups a single block
      // spans all rows and closes after the footer.
      if (!group && b->KeepTogether()) CloseKeepBlock(b);
      ds->Next();
      // FLineN is already one ahead: a RowCount of 5 stops at 6, after five rows. 0 means no
      // limit.
      if ((b->RowCount() != 0 && b->RowCount() < b->FLineN) || report->Terminated()) break;
    }
    if (report->Terminated()) break;
    // An unfinished row of columns is treated as full, so that output goes on below its tallest
    // column.
    b->SetCurColumn(b->Columns());
    StepBandColumn(b, columnPosition, rowTop);
    if (!first) {
      if (group) CloseGroups(group, 0, b);
      if (FKeeping) PopHeader(b->FHeader);
      if (!b->FooterAfterEach()) {
        if (b->KeepFooter()) OpenKeepBlock(b, footerPosition);
        FKeepFooter = true;
        try {
          ShowBand(b->FFooter);
        } catch (...) {
          FKeepFooter = false;
          throw;
        }
        if (b->KeepFooter()) CloseKeepBlock(b);
        FKeepFooter = false;
      }
      PopHeader(b->FHeader);
      if (group && b->KeepTogether()) CloseKeepBlock(b);
    }
    FIsFirstBand = false;
  }
}

void TfrxEngine::OpenGroups(TfrxDataBand* Band, TfrxGroupHeader* Group, bool First,
                            Integer From) {
  TfrxReport* report = Report();
  const std::vector<TfrxGroupHeader*> chain = Chain(Group);
  for (size_t i = size_t(From); i < chain.size(); ++i) {
    TfrxGroupHeader* h = chain[i];
    if (First) {
      h->FLineN = 1;
      h->FLineThrough = 1;
      ForgetRepeatedValues(h);
    } else {
      ++h->FLineN;
      // The next pass raises this to 1, so inner groups number from 1 again when an outer one
      // breaks.
      if (i + 1 < chain.size()) chain[i + 1]->FLineN = 0;
      ++h->FLineThrough;
    }
  }
  // Comes after the counters, which are part of the drill name, and before the headers print,
  // since it sets their visibility.
  ApplyDrillState(Band, Group);
  for (size_t i = size_t(From); i < chain.size(); ++i) {
    TfrxGroupHeader* h = chain[i];
    SetCurLine(h->FLineN);
    SetCurLineThrough(h->FLineThrough);
    report->SetCurObject(h->Name());
    // DetectGroupBreak compares later records with this value.
    h->FLastValue = report->Calc(h->Condition());
    if (h->KeepTogether()) OpenKeepBlock(h);
    ShowBand(h);
    AddBandOutlineItem(h);
    if (h->Vertical())
      PushVHeader(h);
    else
      PushHeader(h);
  }
}

void TfrxEngine::CloseGroups(TfrxGroupHeader* Group, Integer From, TfrxDataBand* Band) {
  const std::vector<TfrxGroupHeader*> chain = Chain(Group);
  // Innermost first, down to From: a chain of 3 with From 1 closes level 2, then level 1.
  for (size_t i = chain.size(); i-- > size_t(From);) {
    TfrxGroupHeader* h = chain[i];
    if (h->FFooter) {
      auto* footer = static_cast<TfrxGroupFooter*>(h->FFooter);
      // FLineN already counts the next row, so a group of one record has 2 here. The skipped
      // footer never reaches OutputBand, so its totals are reset directly.
      if (footer->HideIfSingleDataRecord() && Band->FLineN <= 2)
        FAggregates->Reset(footer);
      else
        ShowBand(footer);
    }
    LeaveOutlineLevel(h);
    if (h->Vertical())
      PopVHeader(h);
    else
      PopHeader(h);
    if (h->KeepTogether()) CloseKeepBlock(h);
  }
}

void TfrxEngine::DetectGroupBreak(TfrxDataBand* Band, TfrxGroupHeader* Group, Extended RowTop,
                                  Integer Position) {
  TfrxReport* report = Report();
  ApplyDrillState(Band, Group);
  const std::vector<TfrxGroupHeader*> chain = Chain(Group);
  // Finds the outermost level whose condition changed. All levels inside it break as well, even
  // with equal values: in a country and city chain, a new country closes the city too.
  Integer level = -1;
  for (size_t i = 0; i < chain.size(); ++i) {
    report->SetCurObject(chain[i]->Name());
    if (report->Calc(chain[i]->Condition()) != chain[i]->FLastValue) {
      level = Integer(i);
      break;
    }
  }
  if (level < 0) return;
  // The footers must start below the whole row of columns, so the row is ended even if only partly
  // filled.
  Band->SetCurColumn(Band->Columns());
  StepBandColumn(Band, Position, RowTop);
  TfrxDataSet* ds = Band->DataSet();
  // Footers read the last record of their group. A data set that cannot go back either
  // raises or stays where it is; either way it must not be moved on afterwards, or the first
  // record of the new group would be skipped.
  bool steppedBack = true;
  const Integer record = ds->RecNo();
  try {
    ds->Prior();
    steppedBack = ds->RecNo() != record;
  } catch (const Exception&) {
    steppedBack = false;
  }
  CloseGroups(Group, level, Band);
  if (steppedBack) ds->Next();
  OpenGroups(Band, Group, false, level);
  // The numbering starts again for the new group, while FLineThrough runs on.
  Band->FLineN = 1;
  ForgetRepeatedValues(Band);
}

void TfrxEngine::ApplyDrillState(TfrxDataBand* Band, TfrxGroupHeader* Group) {
  const std::vector<TfrxGroupHeader*> chain = Chain(Group);
  for (size_t i = 0; i < chain.size(); ++i) {
    TfrxGroupHeader* h = chain[i];
    if (!h->DrillDown()) continue;
    String name;
    for (Integer k = 0; k < FHBandNamesTree->Count(); ++k)
      name += FHBandNamesTree->Strings(k) + u"." +
              IntToStr(Integer(reinterpret_cast<intptr_t>(FHBandNamesTree->Objects(k)))) + u".";
    // With row 3 of Master1 in the tree, the second group of Group1 is named Master1.3.Group1.2.
    name += h->Name() + u"." + IntToStr(h->FLineThrough);
    h->SetDrillName(name);
    // A listed name means open; ExpandDrillDown turns this round, so a listed group is then
    // closed.
    bool visible = Report()->DrillState()->IndexOf(name) >= 0;
    if (h->ExpandDrillDown()) visible = !visible;
    if (h->Child() && !Group->ShowChildIfDrillDown()) h->Child()->SetVisible(visible);
    for (size_t k = i + 1; k < chain.size(); ++k) {
      chain[k]->SetVisible(visible);
      if (chain[k]->FFooter) chain[k]->FFooter->SetVisible(visible);
    }
    Band->SetVisible(visible);
    if (!h->ShowFooterIfDrillDown() && h->FFooter) h->FFooter->SetVisible(visible);
    // The levels inside are hidden already; going on would let their own state show them again.
    if (!visible) break;
  }
}

void TfrxEngine::StepBandColumn(TfrxDataBand* Band, Integer Position, Extended RowTop) {
  if (Band->Columns() <= 1) return;
  // Cells may differ in height, so the lowest edge reached in the row of columns is kept.
  if (CurY() > Band->FMaxY) Band->FMaxY = CurY();
  if (Band->CurColumn() < Band->Columns()) {
    SetCurY(RowTop);
  } else if (GetPageHeight() - FooterHeight() - Band->FMaxY > 0.0001 || FPage->EndlessHeight()) {
    SetCurY(Band->FMaxY);
  } else if (FKeeping) {
    NewColumn();
  } else {
    // The row does not fit: what was printed since Position is cut out and pasted at the top of
    // the new column, and the cursor goes below it. With RowTop 900 and FMaxY 950 it moves down by
    // 50.
    PreviewPages()->CutObjects(Position);
    NewColumn();
    PreviewPages()->PasteObjects(CurX(), CurY());
    SetCurY(CurY() + Band->FMaxY - RowTop);
  }
  // An invisible row takes up no column.
  if (Band->Visible()) Band->SetCurColumn(Band->CurColumn() + 1);
}

void TfrxEngine::NotifyListeners(TfrxDataBand* Band) {
  TList* list = NotifyList();
  for (Integer i = 0; i < list->Count(); ++i)
    if (auto* c = static_cast<TfrxComponent*>(list->Items(i))) c->OnNotify(Band);
}

// Lets the first row after a start or a group break print its value even if it equals the one
// before.
void TfrxEngine::ForgetRepeatedValues(TfrxBand* Band) {
  for (Integer i = 0; i < Band->Objects()->Count(); ++i)
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(Band->Objects()->Items(i))) m->ResetSuppress();
}
