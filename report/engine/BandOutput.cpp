// Output of one band: its events and data, stretching and the shifting of the objects below a
// grown one, the fit test, splitting across columns and pages, and subreports.
#include <algorithm>

#include "platform/rtl/ScopeGuards.h"
#include "report/engine/ReportEngine.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"

namespace {

// Prints one band at a time. ShowBand wraps the keep block, the child band and the totals around
// OutputBand, which breaks the page where asked, has PrepareBandContent run events, data and
// stretching, tests the fit, stores the band and ends with FinishBandContent. A band that does not
// fit moves on with NewColumn or goes through SplitBandAcrossPages. The methods share the cursor
// (CurX, CurY), FCurBand, FOutputTo, which diverts bands into a collector, and
// FOriginalObjectsCount, which marks where a band's own objects end so that objects added for
// printing can be deleted.
bool HasBottomLine(TfrxComponent* Obj) {
  auto* memo = dynamic_cast<TfrxDMPMemoView*>(Obj);
  return memo && memo->Frame()->Typ().Contains(ftBottom);
}

}  // namespace

void TfrxEngine::ShowBand(TClass Band) {
  if (FPage) ShowBand(FPage->FindBand(Band));
}

void TfrxEngine::ShowBand(TfrxBand* Band) {
  // A null band prints nothing, so callers may pass an optional header, footer or child without a
  // check.
  if (!Band) return;
  if (Band->KeepChild()) OpenKeepBlock(Band);
  OutputBand(Band);
  auto* data = dynamic_cast<TfrxDataBand*>(Band);
  // In a data band with 3 columns the child follows the row in column 1 and is skipped for columns
  // 2 and 3.
  if (Band->Child() && (Band->Visible() || Band->PrintChildIfInvisible()) &&
      !(data && data->CurColumn() > 1))
    ShowBand(Band->Child());
  if (Band->KeepChild()) CloseKeepBlock(Band);
  // The row is added after the band and its child are out, so an aggregate read while they print
  // covers the rows before this one.
  if (data) FAggregates->AddValue(Band, 0);
}

// Columns count from 1 and the list from 0, so column 2 reads Strings(1). A column outside the
// list has offset 0 instead of raising an index error.
Extended TfrxEngine::ColumnOffset(Integer Column) const {
  TStrings* positions = FPage->ColumnPositions();
  if (Column < 1 || Column > positions->Count()) return 0;
  return TextToFloat(positions->Strings(Column - 1)) * fr01cm;
}

void TfrxEngine::OutputBand(TfrxBand* Band) {
  TfrxReport* report = Report();
  const bool cross = Band->FHasVBands && !Band->Is<TfrxPageHeader>();
  std::vector<Integer> savedPageList;
  TfrxBand* savedMaster = nullptr;
  if (cross) {
    FCrossSavedCurX = CurX();
    report->SetCurObject(Band->Name());
    // For a band with cross cells the events run here, before the cells are collected;
    // PrepareBandContent leaves them out for FVMasterBand so that they do not run twice.
    Band->BeforePrint();
    report->DoBeforePrint(Band);
    CollectCrossCells(Band);
    SetCurX(0);
    SetCurLine(Band->FLineN);
    SetCurLineThrough(Band->FLineThrough);
    PreviewPages()->SetAddPageAction(apAdd);
    // Any band printed before EmitCrossPages, by a page break or an inline subreport, may
    // overwrite both members, so copies are kept and put back just before that call.
    savedPageList = FVPageList;
    savedMaster = FVMasterBand;
  }
  if (Band->Vertical()) {
    EmitVerticalBand(Band);
    return;
  }
  auto* data = dynamic_cast<TfrxDataBand*>(Band);
  const bool multiColumn = data && data->Columns() > 1;

  // A data band or group header does not break the page for its first row (FLineN 1); other bands
  // break each time they print. There is no break while a new page is being filled or while output
  // goes to a collector.
  if (!FCallFromAddPage && Band->Visible() && Band->StartNewPage() && !FOutputTo &&
      ((!data && !Band->Is<TfrxGroupHeader>()) || Band->FLineN != 1)) {
    FStartNewPageBand = Band;
    if (auto* group = dynamic_cast<TfrxGroupHeader*>(Band))
      if (group->ResetPageNumbers()) PreviewPages()->ResetLogicalPageNumber();
    NewPage();
    FStartNewPageBand = nullptr;
  }

  PrepareBandContent(Band);
  if (cross && !savedPageList.empty()) {
    // Objects a subreport printed on the band went in before the cells (InlineSubreports): the
    // cells' page ranges move up by their number.
    const Integer inlined = Band->Objects()->Count() - savedPageList.back();
    // The first entry stays, so the added objects fall into the first range. With the list {0, 7,
    // 10} and 12 objects on the band, inlined is 2 and the list becomes {0, 9, 12}.
    for (size_t i = 1; i < savedPageList.size(); ++i) savedPageList[i] += inlined;
  }
  // RunSideSubreports subtracts this from CurY to get back to the band's top.
  Band->FStretchedHeight = Band->Height();
  try {
    if (Band->Visible()) {
      bool split = false;
      // A band repeated at the top of a new page that does not fit there would only open
      // another new page with the same band at its top: it prints cut off by the page.
      const bool repeated = FCallFromAddPage && !Band->Is<TfrxReportTitle>();
      // Bands with several columns are not tested here: StepBandColumn moves their whole row of
      // columns on when the page is full.
      if (!multiColumn && !Band->Is<TfrxOverlay>() && !Band->Is<TfrxNullBand>() && !FOutputTo &&
          !repeated && FreeSpace() < Band->Height()) {
        // Splitting is for a band that allows it outside a keep block, or one that no page can
        // hold. With a page height of 1000 and a footer of 50, a band of 960 is cut even without
        // AllowSplit, while one of 940 moves on whole.
        if ((Band->AllowSplit() && !FKeeping) ||
            (Band->Height() > GetPageHeight() - FooterHeight() && !Band->FHasVBands)) {
          // A band cut against its setting first gets a fresh column, which leaves it the most
          // room before the cut.
          if (!Band->AllowSplit() && Band->FLineThrough > 1 && !Band->StartNewPage()) {
            FCurBand = Band;
            NewColumn();
          }
          // Inside a keep block this branch is reached only by a band taller than the page body,
          // which cannot be kept together, so the block is given up.
          if (FKeeping) CloseKeepBlock(Band);
          SplitBandAcrossPages(Band);
          split = true;
        } else {
          // Values hidden as repeats must show again at the top of the next column, so the content
          // is rebuilt before the move.
          if (!FKeeping) RefreshSuppressedValues(Band);
          if (!(Band->Is<TfrxChild>() && FCallFromPHeader)) NewColumn();
        }
      }
      if (!split) {
        if (!Band->Is<TfrxNullBand>()) {
          Band->SetLeft(multiColumn ? Band->Left() + CurX() : CurX());
          Band->SetTop(CurY());
        }
        if (FOutputTo) {
          // The band is used again for the next row, so the collector gets a copy with the
          // objects; InlineSubreports later takes the views out of it.
          auto* copy = new TfrxBand(FOutputTo);
          copy->AssignAll(Band);
        } else if (cross) {
          FVPageList = savedPageList;
          FVMasterBand = savedMaster;
          Band->SetLeft(0);
          EmitCrossPages();
        } else if (FCallFromAddPage) {
          // A band already on the new page is not stored twice, but CurY still moves down by its
          // height below.
          if (!PreviewPages()->BandExists(Band)) PreviewPages()->AddObject(Band);
        } else {
          PreviewPages()->AddObject(Band);
        }
        SetCurY(CurY() + Band->Height());
      }
    }
  } catch (...) {
    // AfterPrint and the deletion of added objects must happen after a failure too, or the band
    // would carry this row's objects into its next use.
    FinishBandContent(Band);
    throw;
  }
  FinishBandContent(Band);
  // Totals are cleared only now because the band's own memos read them while printing. An
  // invisible footer clears them too.
  FAggregates->Reset(Band);
  if (Band->Visible()) RunSideSubreports(Band);
}

// Brings the band to its printed size: events and data for each object, growth, shifting of what
// lies below, inline subreports, then the band's height. Each call is paired with
// FinishBandContent, also when the content is prepared a second time.
void TfrxEngine::PrepareBandContent(TfrxBand* Band) {
  TfrxReport* report = Report();
  FCurBand = Band;
  // The links are computed while the objects still have their heights from before stretching.
  ComputeShiftLinks(Band);
  if (Band != FVMasterBand) {
    report->SetCurObject(Band->Name());
    Band->BeforePrint();
    report->DoBeforePrint(Band);
  }
  bool inlineSubreports = false, shift = false;
  TListOf<TfrxComponent>* objects = Band->Objects();
  for (Integer i = 0; i < objects->Count(); ++i) {
    auto* c = dynamic_cast<TfrxReportComponent*>(objects->Items(i));
    if (!c) continue;
    if (auto* sub = dynamic_cast<TfrxSubreport*>(c))
      if (sub->PrintOnParent()) inlineSubreports = true;
    // Objects from FOriginalObjectsCount on are the added cross cells: no events or data run for
    // them here, but they are stretched below like the others.
    if (!(Band == FVMasterBand && i >= Band->FOriginalObjectsCount)) {
      report->SetCurObject(c->Name());
      c->BeforePrint();
      if (Band->Visible()) {
        report->DoBeforePrint(c);
        // Tested after the event, so a script that hides the object also saves loading its data.
        if (c->Visible()) {
          c->GetData();
          report->DoNotifyEvent(c, c->OnAfterData());
        }
      }
    }
    if (Band->Visible() && c->Visible())
      if (auto* s = dynamic_cast<TfrxStretcheable*>(c))
        if (s->StretchMode() != smDontStretch) {
          const Extended h = s->CalcHeight();
          if (h > s->Height()) {
            // The growth is kept for ShiftDependents: an object 20 high that needs 50 gets 30. One
            // that needs only 15 stays at 20, since objects are never shrunk here.
            s->FShiftAmount = h - s->Height();
            s->SetHeight(h);
            shift = true;
          } else {
            s->FShiftAmount = 0;
          }
        }
  }
  if (!Band->Visible()) return;
  // Shifting comes before InlineSubreports, which prints each subreport at its final Top.
  if (shift) ShiftDependents(Band, 0, Band);
  if (inlineSubreports) InlineSubreports(Band);
  Extended bottom = 0;
  // Stays null on a band without objects; HasBottomLine answers false for null because
  // dynamic_cast passes null through.
  TfrxComponent* lowest = nullptr;
  for (Integer i = 0; i < objects->Count(); ++i) {
    TfrxComponent* c = objects->Items(i);
    if (c->Top() + c->Height() > bottom) {
      bottom = c->Top() + c->Height();
      lowest = c;
    }
  }
  // A dot-matrix memo draws its bottom frame line in the character row below it.
  if (HasBottomLine(lowest)) bottom += fr1CharY;
  // A stretched band follows its lowest object both ways, so it can also become lower than it was.
  if (Band->Stretched()) Band->SetHeight(bottom);
  report->SetCurObject(Band->Name());
  report->DoNotifyEvent(Band, Band->OnAfterCalcHeight());
  // This runs last because it needs the final bottom edge: with bottom at 80, an object at Top 10
  // becomes 70 high.
  for (Integer i = 0; i < objects->Count(); ++i)
    if (auto* s = dynamic_cast<TfrxStretcheable*>(objects->Items(i)))
      if (s->StretchMode() == smMaxHeight)
        s->SetHeight(bottom - s->Top() - (HasBottomLine(s) ? fr1CharY : 0));
}

// Passes growth down the links set by ComputeShiftLinks, starting from the band with offset 0. If
// A at Top 0 grows from 20 to 50, its FShiftAmount is 30, and B linked below it at Top 25 moves to
// 55; B then hands on 30 plus its own growth.
void TfrxEngine::ShiftDependents(TfrxReportComponent* Parent, Extended Offset, TfrxBand* Band) {
  if (!Parent->FShiftChildren) return;
  TListOf<TfrxReportComponent>* children = Parent->FShiftChildren.get();
  for (Integer i = 0; i < children->Count(); ++i) {
    TfrxReportComponent* c = children->Items(i);
    auto* view = dynamic_cast<TfrxView*>(c);
    const TfrxShiftMode mode = view ? view->ShiftMode() : smAlways;
    switch (mode) {
      case smAlways:
        c->SetTop(c->Top() + Offset);
        ShiftDependents(c, Offset + c->FShiftAmount, Band);
        break;
      case smWhenOverlapped:
        // The band itself cannot overlap its objects, so a first-level object stays and only its
        // own growth goes on.
        if (Parent == Band) {
          ShiftDependents(c, c->FShiftAmount, Band);
        } else if (c->Top() < Parent->Top() + Parent->Height()) {
          const Extended move = Parent->Top() + Parent->Height() - c->Top();
          c->SetTop(Parent->Top() + Parent->Height());
          ShiftDependents(c, move + c->FShiftAmount, Band);
        } else {
          ShiftDependents(c, c->FShiftAmount, Band);
        }
        break;
      case smDontShift:
        // The object stays, but the objects below it still get the whole offset.
        ShiftDependents(c, Offset + c->FShiftAmount, Band);
        break;
    }
    // Cleared once used: PrepareBandContent sets the amount only for visible stretching objects,
    // so a leftover would shift objects again in a later row.
    c->FShiftAmount = 0;
  }
}

void TfrxEngine::FinishBandContent(TfrxBand* Band) {
  TfrxReport* report = Report();
  TListOf<TfrxComponent>* objects = Band->Objects();
  if (Band->Visible())
    for (Integer i = 0; i < objects->Count(); ++i)
      if (auto* c = dynamic_cast<TfrxReportComponent*>(objects->Items(i))) {
        report->SetCurObject(c->Name());
        report->DoAfterPrint(c);
      }
  for (Integer i = 0; i < objects->Count(); ++i) {
    // The cross cells had no BeforePrint in PrepareBandContent, so they get no matching
    // AfterPrint.
    if (Band == FVMasterBand && Band->FOriginalObjectsCount >= 0 &&
        i >= Band->FOriginalObjectsCount)
      break;
    if (auto* c = dynamic_cast<TfrxReportComponent*>(objects->Items(i))) c->AfterPrint();
  }
  report->SetCurObject(Band->Name());
  report->DoAfterPrint(Band);
  Band->AfterPrint();
  // -1 means nothing was added. Otherwise the surplus goes from the end, after the events above
  // have seen it; each destructor takes its object off the list, which is what ends the loop.
  if (Band->FOriginalObjectsCount != -1) {
    while (objects->Count() > Band->FOriginalObjectsCount) delete objects->Last();
    Band->FOriginalObjectsCount = -1;
  }
}

// Runs the subreports that print on their parent into a temporary band, then moves the resulting
// views onto this band, so that they count in its height and are stored with it.
void TfrxEngine::InlineSubreports(TfrxBand* Band) {
  if (FOutputTo) return;
  // A band with cross cells has its own objects counted already: the cells after them must
  // be freed with the subreport's objects once the band is out.
  const bool cells = Band == FVMasterBand && Band->FOriginalObjectsCount != -1;
  const Integer before = Band->Objects()->Count();
  if (!cells) Band->FOriginalObjectsCount = before;
  auto collector = std::make_unique<TfrxNullBand>(nullptr);
  FOutputTo = collector.get();
  const Extended x = CurX(), y = CurY(), pageX = FPageCurX;
  std::vector<TfrxSubreport*> subreports;
  for (Integer i = 0; i < Band->Objects()->Count(); ++i)
    if (auto* s = dynamic_cast<TfrxSubreport*>(Band->Objects()->Items(i)))
      if (s->Visible() && s->PrintOnParent() && s->Page()) subreports.push_back(s);
  try {
    for (TfrxSubreport* s : subreports) {
      FPageCurX = pageX + s->Left();
      SetCurX(s->Left());
      SetCurY(s->Top());
      RunReportPage(s->Page());
    }
  } catch (...) {
    SetCurX(x);
    SetCurY(y);
    FPageCurX = pageX;
    FOutputTo = nullptr;
    throw;
  }
  SetCurX(x);
  SetCurY(y);
  FPageCurX = pageX;
  // Collected first, because SetParent changes the tree that AllObjects was built from. Bands and
  // subreports stay behind and go with the collector.
  std::vector<TfrxComponent*> views;
  TListOf<TfrxComponent>* all = collector->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i) {
    TfrxComponent* c = all->Items(i);
    if ((c && c->Is<TfrxView>()) && !(c && c->Is<TfrxSubreport>())) views.push_back(c);
  }
  for (TfrxComponent* c : views) {
    // Read before SetParent, as they depend on the old parent. The subreport started at its own
    // Left and Top, so absolute positions in the collector are positions on the band: a memo at 5
    // in a copy at 40 lands at 45.
    const Extended left = c->AbsLeft(), top = c->AbsTop();
    c->SetParent(Band);
    c->SetLeft(left);
    c->SetTop(top);
    c->SetParentFont(false);
    // These heights are final; without this the last loop of PrepareBandContent would stretch
    // smMaxHeight objects to the bottom of the outer band.
    if (auto* s = dynamic_cast<TfrxStretcheable*>(c)) s->SetStretchMode(smDontStretch);
  }
  FOutputTo = nullptr;
  if (cells) {
    // The subreport's objects belong with the band's own objects, which go on the first
    // horizontal page (OutputBand moves the cells' page ranges after them).
    TListOf<TfrxComponent>* objects = Band->Objects();
    const Integer added = objects->Count() - before;
    // With 3 own objects, 4 cells and 2 added ones, the added move from 7 and 8 to 3 and 4, and
    // the cells end up at 5 to 8. FOriginalObjectsCount stays 3, so FinishBandContent frees both
    // kinds.
    for (Integer k = 0; k < added; ++k) objects->Move(before + k, Band->FOriginalObjectsCount + k);
  }
}

// Prints the subreports side by side, each from the same page, column and band top, and leaves the
// cursor at the furthest point that one of them reached.
void TfrxEngine::RunSideSubreports(TfrxBand* Band) {
  std::vector<TfrxSubreport*> subreports;
  for (Integer i = 0; i < Band->Objects()->Count(); ++i)
    if (auto* s = dynamic_cast<TfrxSubreport*>(Band->Objects()->Items(i)))
      if (s->Visible() && !s->PrintOnParent() && s->Page()) subreports.push_back(s);
  if (subreports.empty()) return;
  const Extended x = CurX(), pageX = FPageCurX, y = CurY();
  const Integer page = PreviewPages()->CurPage(), column = CurColumn();
  // A band printed from the header list runs its subreports as ordinary output: every row of
  // them is stored, not only the first.
  TRestoreValue<bool> fromAddPage(FCallFromAddPage, false);
  TRestoreValue<bool> fromPHeader(FCallFromPHeader, false);
  Integer bestPage = page, bestColumn = column;
  // Starting from the band's own bottom keeps a short subreport from pulling the cursor up into
  // the band.
  Extended bestY = y;
  for (TfrxSubreport* s : subreports) {
    PreviewPages()->SetCurPage(page);
    FPageCurX = pageX + s->Left();
    SetCurColumn(column);
    SetCurX(x + s->Left());
    // With CurY at 300 under a band 80 high, a subreport at Top 10 starts at 230.
    SetCurY(y - Band->FStretchedHeight + s->Top());
    RunReportPage(s->Page());
    const Integer p = PreviewPages()->CurPage(), c = CurColumn();
    // Page counts before column and column before height: an end on page 3 at 100 lies further
    // than one on page 2 at 900.
    if (p > bestPage || (p == bestPage && c > bestColumn) ||
        (p == bestPage && c == bestColumn && CurY() > bestY)) {
      bestPage = p;
      bestColumn = c;
      bestY = CurY();
    }
  }
  PreviewPages()->SetCurPage(bestPage);
  SetCurColumn(bestColumn);
  SetCurX(pageX + (bestColumn > 1 ? ColumnOffset(bestColumn) : 0));
  SetCurY(bestY);
  FPageCurX = pageX;
}

void TfrxEngine::RefreshSuppressedValues(TfrxBand* Band) {
  bool any = false;
  for (Integer i = 0; i < Band->Objects()->Count(); ++i)
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(Band->Objects()->Items(i)))
      if (m->SuppressRepeated()) {
        m->ResetSuppress();
        any = true;
      }
  // A band with cross cells is not rebuilt, because FinishBandContent would delete the cells
  // collected for it.
  if (!any || Band->FHasVBands) return;
  FinishBandContent(Band);
  SetCurLine(Band->FLineN);
  SetCurLineThrough(Band->FLineThrough);
  // Marks the second run of the events for the same row; it is lowered again on failure too.
  SetSecondScriptCall(true);
  try {
    PrepareBandContent(Band);
  } catch (...) {
    SetSecondScriptCall(false);
    throw;
  }
  SetSecondScriptCall(false);
}

namespace {

// Lays out what of the pending objects fits above Space (the page body ends at Body): whole
// objects and parts of stretching ones go to Part; what does not fit stays pending, moved down
// to the next page with the objects below it. True when a stretching object was cut.
bool FitBandPart(std::vector<TfrxComponent*>& Pending, TListOf<TfrxComponent>* Part,
                 Extended Space, Extended Body) {
  bool partial = false;
  std::vector<TfrxComponent*> moved;
  // Moves the objects that lie below o and share some of its width. Edges that only touch do not
  // count: if o ends at 100, an object starting at 100 stays. The moved list lets an object move
  // once per pass, even under several cut ones.
  auto pushDownBelow = [&](TfrxComponent* o, Extended amount) {
    for (TfrxComponent* x : Pending) {
      if (x == o || std::find(moved.begin(), moved.end(), x) != moved.end()) continue;
      if (x->Top() >= o->Top() + o->Height() && !(o->Left() + o->Width() - x->Left() <= 0.0001) &&
          !(x->Left() + x->Width() - o->Left() <= 0.0001)) {
        x->SetTop(x->Top() + amount);
        moved.push_back(x);
      }
    }
  };
  for (size_t i = 0; i < Pending.size();) {
    TfrxComponent* o = Pending[i];
    auto* s = dynamic_cast<TfrxStretcheable*>(o);
    Extended spare = 0, need = o->Height();
    bool more = false;
    if (s) {
      s->FSavedTop = s->Top();
      // The height is cut to the room left so that DrawPart fills just that; FSaveHeight still
      // holds the full remaining height.
      s->SetHeight(Space - s->Top());
      if (s->Top() < Space) spare = s->DrawPart();
      need = s->FSaveHeight;
      more = s->HasNextDataPart();
    }
    if (Space >= o->Top() + need && !more) {
      o->SetHeight(need);
      Part->Add(o);
      // The next object slides into place i, so i is not advanced.
      Pending.erase(Pending.begin() + Integer(i));
      continue;
    }
    if (!s) {
      // A fixed object that fits a page body waits for the next page; a taller one would never fit
      // and goes out now.
      if (o->Height() <= Body) {
        if (o->Top() < Space) {
          // With Space at 100 and the object at 80, it and the objects below it move down by 20,
          // which puts its top on the next page.
          pushDownBelow(o, Space - o->Top());
          o->SetTop(Space);
        }
        ++i;
      } else {
        Part->Add(o);
        Pending.erase(Pending.begin() + Integer(i));
      }
      continue;
    }
    if (s->Top() < Space) {
      pushDownBelow(s, spare);
      // An unused height equal to the whole height means nothing was drawn, so the object moves on
      // uncut.
      if (std::abs(spare - s->Height()) >= 0.0001) {
        Part->Add(s);
        // What is left to print: of 200 with 70 offered and 4 unused, 66 were drawn, and 4 + (200
        // - 70) = 134 remain. The object stays pending as well as going into this part.
        s->FSaveHeight = spare + (s->FSaveHeight - s->Height());
        partial = true;
      } else {
        s->SetTop(Space);
        s->SetHeight(s->FSaveHeight);
      }
    }
    ++i;
  }
  return partial;
}

// The part's height is what its objects take; the last part also aligns its objects to the
// bottom and stretches those that take the whole height.
void SizeBandPart(TfrxBand* Band, bool Last) {
  TListOf<TfrxComponent>* objects = Band->Objects();
  Extended height = 0;
  for (Integer i = 0; i < objects->Count(); ++i) {
    TfrxComponent* c = objects->Items(i);
    height = std::max(height, c->Top() + c->Height());
  }
  Band->SetHeight(height);
  if (!Last) return;
  for (Integer i = 0; i < objects->Count(); ++i) {
    TfrxComponent* c = objects->Items(i);
    if (auto* v = dynamic_cast<TfrxView*>(c))
      if (v->Align() == baBottom) v->SetTop(height - v->Height());
    if (auto* st = dynamic_cast<TfrxStretcheable*>(c))
      if (st->StretchMode() == smMaxHeight) st->SetHeight(height - st->Top());
  }
}

}  // namespace

void TfrxEngine::SplitBandAcrossPages(TfrxBand* Band) {
  TfrxReport* report = Report();
  TListOf<TfrxComponent>* objects = Band->Objects();
  std::vector<TfrxComponent*> all, pending;
  for (Integer i = 0; i < objects->Count(); ++i) {
    TfrxComponent* c = objects->Items(i);
    all.push_back(c);
    // Subreports are not part of any piece; they return with the restore, in time for
    // RunSideSubreports.
    if (!(c && c->Is<TfrxSubreport>())) pending.push_back(c);
  }
  for (TfrxComponent* c : pending)
    if (auto* s = dynamic_cast<TfrxStretcheable*>(c)) {
      s->InitPart();
      s->FSaveHeight = s->Height();
    }
  // The band gets all its objects back at the end; meanwhile it holds one part at a time.
  TScopeExit restore([&] {
    objects->Clear();
    for (TfrxComponent* c : all) objects->Add(c);
  });
  objects->Clear();
  const size_t n0 = pending.size();
  bool partial = false;
  Extended space = FreeSpace();
  while (!pending.empty() && !report->Terminated()) {
    ProcessMessages();
    const Extended body = GetPageHeight() - FooterHeight();
    partial |= FitBandPart(pending, objects, space, body);
    // Nothing fits even a whole column: print what is left, cut off by the page, rather than
    // loop for ever.
    if (objects->Count() == 0 && space >= body - 0.0001) {
      for (TfrxComponent* c : pending) {
        if (auto* st = dynamic_cast<TfrxStretcheable*>(c)) st->SetHeight(space - st->Top());
        objects->Add(c);
      }
      pending.clear();
    }
    SizeBandPart(Band, pending.empty());
    // The part goes out.
    Band->SetLeft(CurX());
    Band->SetTop(CurY());
    PreviewPages()->AddObject(Band);
    SetCurY(CurY() + Band->Height());
    // PrepareBandContent sets FCurBand for whatever band it handles, so it is pointed back at this
    // one before NewColumn.
    FCurBand = Band;
    if (!pending.empty()) NewColumn();
    objects->Clear();
    for (TfrxComponent* c : pending) {
      // Positions become relative to the next part: with space 100, an object pushed to 100 starts
      // at 0 and one at 130 starts at 30.
      c->SetTop(c->Top() - space);
      if (auto* st = dynamic_cast<TfrxStretcheable*>(c)) {
        // Nothing was placed or cut so far, so the whole band just moves on and its stretching
        // objects keep their old tops.
        if (!partial && pending.size() == n0) st->SetTop(st->FSavedTop);
        // A cut object that began at 30 would now be at -70; its remainder continues from the top.
        if (st->Top() < 0) st->SetTop(0);
        st->SetHeight(st->FSaveHeight);
      }
    }
    space = FreeSpace();
  }
}
