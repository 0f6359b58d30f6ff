// Page and column flow: free space, the start of a prepared page with its repeated headers,
// the end of a page with its column footer, summary and page footer, page columns, and
// keep-together blocks, which move a group of bands that does not fit as a whole.
#include <cmath>

#include "platform/rtl/ScopeGuards.h"
#include "report/engine/ReportEngine.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"

namespace {

// A missing band counts as height 0, so the sums below need no null checks.
Extended BandHeight(TfrxBand* Band) { return Band ? Band->Height() : 0; }

}  // namespace

Extended TfrxEngine::GetPageHeight() {
  // An endless page is just as high as what is printed plus its footers: CurY 500 and footers of
  // 30 give 530.
  if (FPage && FPage->EndlessHeight()) return FooterHeight() + CurY();
  return TfrxCustomEngine::GetPageHeight();
}

Extended TfrxEngine::FooterHeight() {
  if (!FPage) return 0;
  return BandHeight(FPage->FindBand(TfrxColumnFooter::StaticClass())) +
         BandHeight(FPage->FindBand(TfrxPageFooter::StaticClass()));
}

Extended TfrxEngine::HeaderHeight() {
  if (!FPage) return 0;
  Extended result = 0;
  for (TClass c : {TfrxColumnHeader::StaticClass(), TfrxPageHeader::StaticClass()}) {
    Integer guard = 0;
    // Chained children count towards the height as well. The guard ends the walk after 1000 bands
    // should a chain lead back to itself.
    for (TfrxBand* b = FPage->FindBand(c); b && guard < 1000; b = b->Child(), ++guard)
      result += b->Height();
  }
  return result;
}

Extended TfrxEngine::FreeSpace() {
  if (FPage && FPage->EndlessHeight()) return 1000000;
  // A footer height left by EndPage takes the place of the current page's footers: with a page
  // height of 1000, a remembered 40 and CurY at 700, 260 remain.
  if (FPrevFooterHeight != 0) return GetPageHeight() - FPrevFooterHeight - CurY();
  return GetPageHeight() - FooterHeight() - CurY();
}

// Adds the page, then prints the overlay at the top and the bands of FHeaderList over it. CurX,
// the line counters and the call flags are put back afterwards, so the band that caused the break
// goes on with its own values.
void TfrxEngine::StartPreparedPage() {
  FPrevFooterHeight = 0;
  PreviewPages()->AddPage(FPage);
  SetCurY(0);
  // A further horizontal page is entered once per row with cross cells: its overlay is stored
  // once.
  if (auto* overlay = dynamic_cast<TfrxOverlay*>(FPage->FindBand(TfrxOverlay::StaticClass())))
    if (!overlay->PrintOnTop() && !PreviewPages()->BandExists(overlay)) {
      ShowBand(overlay);
      SetCurY(0);
    }
  const Extended x = CurX();
  FFirstColumnY = 0;
  for (Integer i = 0; i < FHeaderList->Count(); ++i) {
    TfrxHeaderListItem item = FHeaderList->Items(i);
    SetCurX(item.Left);
    TfrxBand* b = item.Band;
    if (!b || b == FStartNewPageBand) continue;
    if (FIsFirstPage && b->Is<TfrxPageHeader>() &&
        !static_cast<TfrxPageHeader*>(b)->PrintOnFirstPage()) {
      // A page header withheld on the first page may still hand its place to its child, which then
      // goes through the tests below in its stead.
      if (!b->PrintChildIfInvisible()) continue;
      b = b->Child();
      if (!b) continue;
    }
    // A band pushed while a block was being kept is not printed here, since NewPage pastes the
    // block after the headers. FKeepFooter switches this rule off.
    if (!FKeepFooter && ((b->Is<TfrxHeader>() && FKeepHeader) || item.IsInKeepList)) continue;
    if (b->Is<TfrxHeader>() && (FDontShowHeaders || b == FLastBandOnPage)) continue;
    if (b->Is<TfrxGroupHeader>() && FDontShowHeaders) continue;
    b->SetOverflow(true);
    const Integer line = CurLine(), lineThrough = CurLineThrough();
    // The band is printed with the line numbers stored in it, not with those of the row that
    // caused the break; reset puts the row's numbers back.
    SetCurLine(b->FLineN);
    SetCurLineThrough(b->FLineThrough);
    const bool savedAddPage = FCallFromAddPage, savedPHeader = FCallFromPHeader;
    FCallFromAddPage = true;
    FCallFromPHeader = b->Is<TfrxPageHeader>();
    // The title prints once. Its entry is emptied rather than removed, so the loop's index stays
    // right, and the null test above skips it on later pages.
    if (b->Is<TfrxReportTitle>()) FHeaderList->Items(i).Band = nullptr;
    auto reset = [&] {
      FCallFromAddPage = savedAddPage;
      FCallFromPHeader = savedPHeader;
      b->SetOverflow(false);
      SetCurLine(line);
      SetCurLineThrough(lineThrough);
    };
    try {
      ShowBand(b);
    } catch (...) {
      reset();
      throw;
    }
    // MoveToNextColumn starts further columns at this height, below the page header.
    if (b->Is<TfrxPageHeader>()) FFirstColumnY = b->FStretchedHeight;
    if (FIsFirstBand && b->Is<TfrxReportTitle>()) FTitlePrinted = true;
    reset();
  }
  SetCurX(x);
}

void TfrxEngine::EndPage() {
  // Rows with cross cells ran on further horizontal pages of this page: each of them ends here
  // too, with the same footers, once. The summary stays on the first.
  const Integer lastCrossPage = FCrossLastPage;
  // Cleared before anything is printed, so an EndPage nested in the summary's run does not close
  // the further pages a second time.
  FCrossLastPage = -1;
  const Integer page = PreviewPages()->CurPage();
  if (lastCrossPage > page) {
    const Extended y = CurY();
    for (Integer p = page + 1; p <= lastCrossPage; ++p) {
      PreviewPages()->SetCurPage(p);
      SetCurY(y);
      // Totals are left alone on the further pages; the footers of the first page, printed below,
      // still need them and reset them.
      if (!FCallFromEndPage) EmitColumnFooter(false);
      if (auto* footer =
              dynamic_cast<TfrxPageFooter*>(FPage->FindBand(TfrxPageFooter::StaticClass()))) {
        SetCurY(GetPageHeight() - footer->Height());
        EmitFooterBand(footer, false);
      }
      if (auto* overlay =
              dynamic_cast<TfrxOverlay*>(FPage->FindBand(TfrxOverlay::StaticClass())))
        if (overlay->PrintOnTop()) {
          SetCurY(0);
          EmitFooterBand(overlay, false);
        }
    }
    PreviewPages()->SetCurPage(page);
    SetCurY(y);
  }
  // In a nested call the outer EndPage has already printed the column footer, ahead of the
  // summary.
  if (!FCallFromEndPage) EmitColumnFooter();
  if (!FIsLastPage) {
    SetCurX(FPageCurX);
    SetCurColumn(1);
  }
  const bool nested = FCallFromEndPage;
  if (FIsLastPage && !nested) {
    // Should the summary itself run into a new page, the nested EndPage sees this flag: it prints
    // no column footer and no second summary, and EmitFooterBand no longer applies the last-page
    // rule.
    TRestoreValue<bool> fromEndPage(FCallFromEndPage, true);
    const Extended y0 = CurY();
    TfrxBand* summary = FPage->FindBand(TfrxReportSummary::StaticClass());
    ShowBand(summary);
    if (summary && FPage->EndlessHeight()) {
      SetPageHeight(GetPageHeight() + (CurY() - y0));
      UpdatePageDimensions(
          FPage->LeftMargin() * fr01cm + PageWidth() + FPage->RightMargin() * fr01cm,
          GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * fr01cm);
    }
  }
  if (auto* footer =
          dynamic_cast<TfrxPageFooter*>(FPage->FindBand(TfrxPageFooter::StaticClass()))) {
    // The footer is placed from the bottom, wherever the bands ended: a page height of 1000 and a
    // footer of 40 put it at 960.
    SetCurY(GetPageHeight() - footer->Height());
    // Kept for FreeSpace only when the last page's footer is printed by the outermost call;
    // StartPreparedPage clears it.
    FPrevFooterHeight =
        FIsLastPage && footer->PrintOnLastPage() && !nested ? footer->Height() : 0;
    EmitFooterBand(footer);
  }
  if (auto* overlay = dynamic_cast<TfrxOverlay*>(FPage->FindBand(TfrxOverlay::StaticClass())))
    if (overlay->PrintOnTop()) {
      SetCurY(0);
      EmitFooterBand(overlay);
    }
  FIsFirstPage = false;
}

void TfrxEngine::EmitFooterBand(TfrxBand* Band, bool ResetTotals) {
  if (!Band) return;
  PrepareBandContent(Band);
  bool reset = true;
  try {
    if (Band->Visible()) {
      Band->SetLeft(0);
      Band->SetTop(CurY());
      auto* footer = dynamic_cast<TfrxPageFooter*>(Band);
      if (footer && ((FIsFirstPage && !footer->PrintOnFirstPage()) ||
                     (FIsLastPage && !footer->PrintOnLastPage() && !FCallFromEndPage))) {
        // A footer withheld on the first or last page keeps its totals, while one that is merely
        // invisible still has them reset.
        reset = false;
      } else {
        // The check keeps a band from being stored twice on one page; CurY moves on either way.
        if (!PreviewPages()->BandExists(Band)) PreviewPages()->AddObject(Band);
        SetCurY(CurY() + Band->Height());
      }
    }
  } catch (...) {
    FinishBandContent(Band);
    throw;
  }
  FinishBandContent(Band);
  if (reset && ResetTotals) FAggregates->Reset(Band);
}

void TfrxEngine::EmitColumnFooter(bool ResetTotals) {
  TfrxBand* footer = FPage->FindBand(TfrxColumnFooter::StaticClass());
  if (!footer) return;
  PrepareBandContent(footer);
  try {
    if (footer->Visible()) {
      // Stored relative to the page's own start: CurX 350 with FPageCurX 100 gives 250.
      footer->SetLeft(CurX() - FPageCurX);
      footer->SetTop(CurY());
      PreviewPages()->AddObject(footer);
      SetCurY(CurY() + footer->Height());
    }
  } catch (...) {
    FinishBandContent(footer);
    throw;
  }
  FinishBandContent(footer);
  if (ResetTotals) FAggregates->Reset(footer);
}

// Carries an open keep block across the break: its objects are cut before the old page gets its
// footers and pasted once the new page has its headers. That order keeps the block off the old
// page and below the new headers.
void TfrxEngine::NewPage() {
  // The block's height so far plus its band is set against the room between page top and footers:
  // CurY 900, start 200 and a band of 150 make 850, too much for a page of 860 with footers of 60.
  if (FKeeping && FKeepBand &&
      (CurY() - FKeepCurY) + FKeepBand->Height() > GetPageHeight() - FooterHeight()) {
    // The block would not fit even on an empty page: it stays where it is.
    FKeeping = false;
    FAggregates->EndKeep();
  }
  TfrxBand* header = nullptr;
  if (FKeeping) {
    // The band's value leaves the aggregates before EndPage prints the footers and is added again
    // after the paste, so it counts on the page where the band ends up.
    if (FKeepFooter) FAggregates->DeleteValue(FKeepBand);
    PreviewPages()->CutObjects(FKeepPosition);
    if (std::abs(PreviewPages()->GetLastY(0) - CurY()) >= 0.0001 && (FCurBand && FCurBand->Is<TfrxDataBand>())) {
      header = FCurBand->FHeader;
      // Out of the list while the page starts, so StartPreparedPage does not print this header; it
      // is pushed back after the paste.
      PopHeader(header);
    }
  }
  FLastBandOnPage = FCurBand;
  EndPage();
  if (FPage->EndlessHeight())
    if (TfrxReportPage* prepared = PreviewPages()->GetPage(PreviewPages()->Count() - 1)) {
      // Has to happen before StartPreparedPage sets CurY to 0. Lengths are divided by fr01cm to
      // bring them to the unit of the margins.
      prepared->SetPaperWidth(PageWidth() / fr01cm + FPage->LeftMargin() + FPage->RightMargin());
      prepared->SetPaperHeight((FooterHeight() + CurY()) / fr01cm + FPage->TopMargin() +
                               FPage->BottomMargin());
      PreviewPages()->ModifyPage(PreviewPages()->Count() - 1, prepared);
    }
  StartPreparedPage();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    FAggregates->EndKeep();
    PreviewPages()->PasteObjects(0, CurY());
    const Integer top = Integer(std::nearbyint(CurY()));
    // Outline entries and anchors take the store's current page, so they are shifted only after
    // the new page was added.
    if (TfrxCustomOutline* outline = Outline()) outline->ShiftItems(FKeepOutline, top);
    PreviewPages()->ShiftAnchors(FKeepAnchor, top);
    SetCurY(PreviewPages()->GetLastY(0));
    if (FKeepFooter) FAggregates->AddValue(FKeepBand);
    PushHeader(header);
  }
  FKeeping = false;
  FKeepHeader = false;
  FKeepCurY = 0;
  AddPageOutlineItem();
}

void TfrxEngine::NewColumn() {
  // Columns count from 1: with three columns, a break in the third starts a page, and a page
  // without columns does so at once.
  if (CurColumn() >= FPage->Columns()) {
    NewPage();
    return;
  }
  if (FKeeping) {
    if (FKeepFooter) FAggregates->DeleteValue(FKeepBand);
    PreviewPages()->CutObjects(FKeepPosition);
    // Goes back to the end of what is left after the cut, so the column footer closes up under it.
    SetCurY(PreviewPages()->GetLastY(0));
  }
  FLastBandOnPage = FCurBand;
  EmitColumnFooter();
  MoveToNextColumn();
  FLastBandOnPage = nullptr;
  if (FKeeping) {
    FAggregates->EndKeep();
    PreviewPages()->PasteObjects(CurX(), CurY());
    // The block stays on this page: its outline entries and anchors take the block's new top
    // and the page the store is on.
    const Integer top = Integer(std::nearbyint(CurY()));
    if (TfrxCustomOutline* outline = Outline()) outline->ShiftItems(FKeepOutline, top);
    PreviewPages()->ShiftAnchors(FKeepAnchor, top);
    SetCurY(PreviewPages()->GetLastY(CurX()));
    if (FKeepFooter) FAggregates->AddValue(FKeepBand);
  }
  FKeeping = false;
  FKeepHeader = false;
}

void TfrxEngine::MoveToNextColumn() {
  SetCurColumn(CurColumn() + 1);
  const Extended x = ColumnOffset(CurColumn());
  SetCurY(FFirstColumnY);
  for (Integer i = 0; i < FHeaderList->Count(); ++i) {
    TfrxHeaderListItem item = FHeaderList->Items(i);
    SetCurX(item.Left + x);
    TfrxBand* b = item.Band;
    // Page headers belong to the whole page and are not repeated per column; bands that move with
    // the kept block are left out too.
    if (!b || b->Is<TfrxPageHeader>() || b == FLastBandOnPage || item.IsInKeepList || FKeepHeader)
      continue;
    EmitColumnHeaderChain(b);
  }
  SetCurX(FPageCurX + x);
}

// Puts the band and its children straight into the store with no check of free space, so a header
// is not split or moved on here.
void TfrxEngine::EmitColumnHeaderChain(TfrxBand* Band) {
  Integer guard = 0;
  while (Band && guard++ < 1000) {
    Band->SetOverflow(true);
    PrepareBandContent(Band);
    try {
      if (Band->Visible()) {
        Band->SetLeft(CurX());
        Band->SetTop(CurY());
        PreviewPages()->AddObject(Band);
        SetCurY(CurY() + Band->Height());
      }
    } catch (...) {
      FinishBandContent(Band);
      Band->SetOverflow(false);
      throw;
    }
    FinishBandContent(Band);
    Band->SetOverflow(false);
    // An invisible band ends the chain unless it lets its child print without it.
    Band = Band->Visible() || Band->PrintChildIfInvisible() ? Band->Child() : nullptr;
  }
}

void TfrxEngine::OpenKeepBlock(TfrxBand* Band, Integer Position) {
  // One block at a time: a request inside an open block is ignored, and so is one made at the
  // first band.
  if (FKeeping || FIsFirstBand) return;
  FKeepCurY = CurY();
  FKeeping = true;
  FKeepBand = Band;
  // Position 0 means the block starts here; another value lets the caller include objects already
  // stored.
  FKeepPosition = Position == 0 ? PreviewPages()->GetCurPosition() : Position;
  FKeepOutline = Outline() ? Outline()->GetCurPosition() : nullptr;
  // Marks the last anchor before the block. With none yet it is -1, and ShiftAnchors then starts
  // at index 0.
  FKeepAnchor = PreviewPages()->GetAnchorCurPosition();
  FKeepPage = PreviewPages()->CurPage();
  FAggregates->StartKeep();
}

void TfrxEngine::CloseKeepBlock(TfrxBand* Band) {
  // Only the band that opened the block can close it.
  if (Band != FKeepBand) return;
  BreakAllKeep();
}

void TfrxEngine::BreakAllKeep() {
  FKeepCurY = 0;
  FKeeping = false;
  FKeepBand = nullptr;
  FAggregates->EndKeep();
  FKeepHeader = false;
}

void TfrxEngine::PushHeader(TfrxBand* Band) {
  if (!Band) return;
  const bool reprint =
      (Band->Is<TfrxHeader>() && static_cast<TfrxHeader*>(Band)->ReprintOnNewPage()) ||
      (Band->Is<TfrxGroupHeader>() && static_cast<TfrxGroupHeader*>(Band)->ReprintOnNewPage());
  // The last argument marks a group header pushed inside a kept block. A TfrxHeader is left
  // unmarked, since FKeepHeader covers it in StartPreparedPage.
  if (reprint) FHeaderList->AddItem(Band, FPageCurX, FKeeping && !Band->Is<TfrxHeader>());
}

void TfrxEngine::PushVHeader(TfrxBand* Band) {
  if (!Band) return;
  const bool reprint =
      (Band->Is<TfrxHeader>() && static_cast<TfrxHeader*>(Band)->ReprintOnNewPage()) ||
      (Band->Is<TfrxGroupHeader>() && static_cast<TfrxGroupHeader*>(Band)->ReprintOnNewPage());
  if (reprint) FVHeaderList.push_back(Band);
}

void TfrxEngine::PopHeader(TfrxBand* Band) {
  if (Band) FHeaderList->RemoveItem(Band);
}

void TfrxEngine::PopVHeader(TfrxBand* Band) {
  if (!Band) return;
  auto it = std::find(FVHeaderList.begin(), FVHeaderList.end(), Band);
  // Removes one entry only; a band pushed twice stays in the list once.
  if (it != FVHeaderList.end()) FVHeaderList.erase(it);
}
