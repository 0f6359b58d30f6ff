/*
 * Runs a report: it links the bands of each page into trees, then walks the data and lets the
 * bands fill the prepared pages, in one pass or two. Run drives it all: Initialize resets the
 * state and builds the trees, the dialog pages may call the run off, and a pass goes from the
 * report's rows to its pages, to each page's rows and to single sheets. FPage holds the page being
 * worked on and must be set before a tree is built or a sheet is run. The trees hold plain
 * pointers to bands that belong to the page. Finalize ends a run whether it succeeded or failed.
 */
#include "report/engine/ReportEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/DialogPage.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/XmlDocument.h"

TESSOR_IMPLEMENT_CLASS(TfrxEngine, TfrxCustomEngine)

void TfrxHeaderList::RemoveItem(TfrxBand* Band) {
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if (it->Band == Band) {
      // Erasing invalidates the iterator, so the loop must end here; one call removes one entry.
      FList.erase(it);
      return;
    }
}

TfrxEngine::TfrxEngine(TfrxReport* AReport)
    : TfrxCustomEngine(AReport),
      FAggregates(std::make_unique<TfrxAggregateList>(AReport)),
      FHeaderList(std::make_unique<TfrxHeaderList>()),
      FHBandNamesTree(std::make_unique<TStringList>()) {}

TfrxEngine::~TfrxEngine() = default;

TfrxCustomOutline* TfrxEngine::Outline() const {
  return PreviewPages() ? PreviewPages()->Outline() : nullptr;
}

namespace {

// The bands of a page or band list, made when first needed.
TList* SubBands(std::unique_ptr<TList>& List) {
  if (!List) List = std::make_unique<TList>();
  return List.get();
}

String TextOf(TfrxReport*, const String& Name) {
  return ResourceTable()->Get(Name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Run

bool TfrxEngine::Run() {
  TfrxReport* report = Report();
  // Layout errors stop the run before any event fires. Finalize is still needed, because
  // Initialize has already marked the engine as running and opened the prepared pages.
  if (!Initialize()) {
    Finalize();
    return false;
  }
  bool result = false;
  try {
    report->DataSets()->Initialize();
    report->DoNotifyEvent(report, report->OnStartReport());
    // A cancelled dialog skips the passes and makes the result false, but OnStopReport still fires
    // below.
    if (RunDialogPages()) {
      for (Integer i = 0; i < report->PagesCount(); ++i)
        if (auto* page = dynamic_cast<TfrxReportPage*>(report->Pages(i))) {
          PreviewPages()->AddSourcePage(page);
          FAggregates->AddItems(page);
        }
      // A single pass is already the final one. With two, the first serves to count the pages.
      SetFinalPass(!DoublePass());
      SetTotalPages(0);
      PreviewPages()->BeginPass();
      RunReportPass();
      if (DoublePass()) {
        // The count must be read before the pages of the first pass are cleared; the second pass
        // can then print it as the total.
        SetTotalPages(PreviewPages()->Count());
        PreviewPages()->SetCurPage(PreviewPages()->Count() - 1);
        PreviewPages()->ClearFirstPassPages();
        // Without this, the second pass would add its values to those gathered in the first.
        FAggregates->ClearValues();
        SetFinalPass(true);
        RunReportPass();
      }
      result = true;
    }
  } catch (...) {
    // An exception from the stop event is swallowed here, so the one that broke the run is what
    // the caller sees.
    try {
      report->DoNotifyEvent(report, report->OnStopReport());
    } catch (...) {
    }
    Finalize();
    throw;
  }
  // With no earlier exception to protect, a failing stop event is passed on, after Finalize.
  try {
    report->DoNotifyEvent(report, report->OnStopReport());
  } catch (...) {
    Finalize();
    throw;
  }
  Finalize();
  return result;
}

bool TfrxEngine::Initialize() {
  TfrxReport* report = Report();
  FPrevFooterHeight = 0;
  PreviewPages()->SetEngine(this);
  PreviewPages()->Initialize();
  PreviewPages()->SetAddPageAction(apAdd);
  // Date and time are taken once, so they stay the same through both passes.
  SetStartDate(Date());
  SetStartTime(Time());
  SetRunning(true);
  FKeeping = false;
  FKeepBand = nullptr;
  // Every run starts with the title unprinted, whatever the last run left.
  FTitlePrinted = false;
  SetCurVColumn(0);
  FOutputTo = nullptr;
  FVMasterBand = nullptr;
  FHBandNamesTree->Clear();
  FOutlinedBands.clear();
  FAggregates->Clear();
  for (Integer i = 0; i < report->PagesCount(); ++i)
    if (auto* page = dynamic_cast<TfrxReportPage*>(report->Pages(i))) {
      FPage = page;
      // The horizontal tree comes first because building it moves cells into the vertical bands.
      // The second call then links those bands with their cells in place.
      BuildBandTree(report->Errors(), false);
      BuildBandTree(report->Errors(), true);
    }
  for (Integer i = 0; i < report->PagesCount(); ++i) {
    auto* page = dynamic_cast<TfrxReportPage*>(report->Pages(i));
    if (!page) continue;
    // A data set has one current row. If an inner loop ran the same set to its end, the outer loop
    // would stop after its first row. The check covers the report, the page and the top-level
    // bands, and needs the trees built above.
    if (report->DataSet() && report->DataSet() == page->DataSet()) {
      report->Errors()->Add(u"Cannot use the same dataset for Report.DataSet and Page.DataSet");
      break;
    }
    TList* list = SubBands(page->FSubBands);
    for (Integer j = 0; j < list->Count(); ++j) {
      auto* band = static_cast<TfrxDataBand*>(list->Items(j));
      if (!band->DataSet()) continue;
      if (band->DataSet() == report->DataSet()) {
        report->Errors()->Add(u"Cannot use the same dataset for Report.DataSet and Band.DataSet");
        break;
      }
      if (band->DataSet() == page->DataSet()) {
        report->Errors()->Add(u"Cannot use the same dataset for Page.DataSet and Band.DataSet");
        break;
      }
    }
  }
  return report->Errors()->Count() == 0;
}

void TfrxEngine::Finalize() {
  // Bands that carried cross cells may split again in later runs.
  for (auto& [band, allowSplit] : FSplitSettings) band->SetAllowSplit(allowSplit);
  FSplitSettings.clear();
  try {
    Report()->DataSets()->Finalize();
  } catch (...) {
    // The prepared pages are finished and the running mark cleared even when a data set fails to
    // close.
    PreviewPages()->Finish();
    SetRunning(false);
    throw;
  }
  PreviewPages()->Finish();
  SetRunning(false);
}

bool TfrxEngine::RunDialogPages() {
  TfrxReport* report = Report();
  // A handler for OnRunDialogs replaces the whole sequence below. It receives True and may change
  // it; the value left there decides whether the report runs.
  if (!Trim(report->OnRunDialogs()).empty()) {
    Variant params = VarArrayOf({Variant(true)});
    report->DoParamEvent(report->OnRunDialogs(), params);
    return VarArrayGet(params, {0}).AsBoolean();
  }
  for (Integer i = 0; i < report->PagesCount(); ++i) {
    auto* page = dynamic_cast<TfrxDialogPage*>(report->Pages(i));
    if (!page || !page->Visible()) continue;
    // The window takes the page's border style whoever shows it (the host's OnRunDialog too).
    if (TfrxDialogWindow* window = page->DialogForm()) window->SetBorderStyle(page->BorderStyle());
    if (page->Objects()->Count() == 0) continue;
    if (OnRunDialog)
      OnRunDialog(page);
    else
      page->ShowModal();
    // Only mrCancel calls the run off; after any other result the next dialog page follows.
    if (page->ModalResult() == mrCancel) return false;
  }
  return true;
}

void TfrxEngine::RunReportPass() {
  TfrxReport* report = Report();
  FFirstReportPage = true;
  // The report's data set repeats the whole report: 3 rows and 2 visible pages give 6 page runs.
  // Without a data set the pages run once.
  if (TfrxDataSet* ds = report->DataSet()) {
    ds->First();
    while (!ds->Eof() && !report->Terminated()) {
      RunAllReportPages();
      ds->Next();
    }
  } else {
    RunAllReportPages();
  }
}

void TfrxEngine::RunAllReportPages() {
  TfrxReport* report = Report();
  for (Integer i = 0; i < report->PagesCount(); ++i) {
    auto* page = dynamic_cast<TfrxReportPage*>(report->Pages(i));
    if (!page) continue;
    FPage = page;
    if (!page->IsSubReport() && page->Visible()) RunReportPage(page);
    if (report->Terminated()) break;
    FFirstReportPage = false;
  }
}

void TfrxEngine::RunReportPage(TfrxReportPage* Page) {
  TfrxReport* report = Report();
  // A subreport's bands flow on the page that holds the subreport: its footers, columns and
  // headers stay in force.
  if (Page->IsSubReport()) {
    IterateDataBands(Page);
    return;
  }
  FPage = Page;
  FIsFirstBand = true;
  report->DoNotifyEvent(Page, Page->OnBeforePrint());
  // A page with a data set gives one run of its sheet per row, and its PageCount is not consulted.
  if (TfrxDataSet* ds = Page->DataSet()) {
    ds->First();
    while (!ds->Eof() && !report->Terminated()) {
      RunPageSheet();
      ds->Next();
    }
  } else {
    for (Integer i = 0; i < Page->PageCount() && !report->Terminated(); ++i) RunPageSheet();
  }
  report->DoNotifyEvent(Page, Page->OnAfterPrint());
}

void TfrxEngine::RunPageSheet() {
  TfrxReport* report = Report();
  // Asked before anything is started, so a page without rows leaves no empty sheet unless
  // PrintIfEmpty is set.
  if (!HasPrintableRows(FPage, report->EngineOptions()->PrintIfEmpty())) return;
  BeginReportPage();
  PrintLooseObjects();
  // A manual build replaces the walk through the data bands. The handler in code is preferred to
  // the one named on the page.
  if (report->OnManualBuild)
    report->OnManualBuild(FPage);
  else if (!Trim(FPage->OnManualBuild()).empty())
    report->DoNotifyEvent(FPage, FPage->OnManualBuild());
  else
    IterateDataBands(FPage);
  FIsLastPage = true;
  if (FPage->EndlessHeight() || FPage->EndlessWidth()) {
    // An endless page takes its size from what was printed: with footers of 40 and CurY at 500,
    // the page height becomes 540, and the paper adds the margins. A direction that is not endless
    // keeps the paper's size. This is settled before EndPage runs.
    const Extended width = FPage->EndlessWidth()
                               ? FPage->LeftMargin() * fr01cm + PageWidth() +
                                     FPage->RightMargin() * fr01cm
                               : FPage->PaperWidth() * fr01cm;
    Extended height = FPage->PaperHeight() * fr01cm;
    if (FPage->EndlessHeight()) {
      SetPageHeight(FooterHeight() + CurY());
      height = GetPageHeight() + (FPage->TopMargin() + FPage->BottomMargin()) * fr01cm;
    }
    UpdatePageDimensions(width, height);
  }
  // FIsLastPage holds only while this sheet is being ended, so it is taken back on an exception
  // too.
  try {
    EndPage();
  } catch (...) {
    FIsLastPage = false;
    throw;
  }
  FIsLastPage = false;
}

// Looks for a row that would print, going down through the detail levels. If a master's first two
// rows have no detail rows and the third has one, the third gives true, unless PrintIfDetailEmpty
// lets the first row count at once. The search moves the data sets and leaves them on the row that
// answered, or at their end.
bool TfrxEngine::HasPrintableRows(TfrxComponent* Owner, bool Flag) {
  if (Flag) return true;
  TList* list = nullptr;
  bool result;
  if (auto* page = dynamic_cast<TfrxReportPage*>(Owner)) {
    list = SubBands(page->FSubBands);
    // A page without bands that have data has nothing to print, whereas a band without details
    // (below) counts by its own row.
    result = false;
  } else {
    auto* band = static_cast<TfrxBand*>(Owner);
    list = SubBands(band->FSubBands);
    result = list->Count() == 0;
  }
  for (Integer i = 0; i < list->Count(); ++i) {
    auto* band = static_cast<TfrxDataBand*>(list->Items(i));
    TfrxDataSet* ds = band->DataSet();
    if (!ds) continue;
    // The event comes before First, so whatever the handler sets up applies to the rows tested.
    Report()->DoNotifyEvent(band, band->OnMasterDetail());
    ds->First();
    while (!ds->Eof()) {
      if (HasPrintableRows(band, band->PrintIfDetailEmpty())) {
        result = true;
        break;
      }
      ds->Next();
    }
  }
  return result;
}

void TfrxEngine::BeginReportPage() {
  TfrxReportPage* page = FPage;
  TfrxBand* title = page->FindBand(TfrxReportTitle::StaticClass());
  TfrxBand* header = page->FindBand(TfrxPageHeader::StaticClass());
  // The order in which entries are added is the order of title and page header on the sheet.
  FHeaderList->Clear();
  if (page->TitleBeforeHeader()) {
    FHeaderList->AddItem(title, 0, false);
    FHeaderList->AddItem(header, 0, false);
  } else {
    FHeaderList->AddItem(header, 0, false);
    FHeaderList->AddItem(title, 0, false);
  }
  // The printable area is the paper less its margins: 297 high with margins of 10 and 10 leaves
  // 277, scaled by fr01cm to the units of CurY.
  SetPageHeight((page->PaperHeight() - page->TopMargin() - page->BottomMargin()) * fr01cm);
  SetPageWidth((page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * fr01cm);
  SetCurX(0);
  SetCurY(0);
  SetCurColumn(1);
  FPageCurX = 0;
  FVMasterBand = nullptr;
  FCrossLastPage = -1;
  FIsFirstPage = true;
  FIsLastPage = false;
  if (TfrxCustomOutline* outline = Outline()) outline->LevelRoot();
  if (page->ResetPageNumbers()) PreviewPages()->ResetLogicalPageNumber();
  // The page goes on below the last output of the previous one. No new page is started, so the
  // title is shown directly and leaves the list first. On the very first page there is nothing to
  // continue, and the other branch is taken.
  if (PreviewPages()->Count() > 0 && page->PrintOnPreviousPage()) {
    PreviewPages()->SetCurPage(PreviewPages()->Count() - 1);
    SetCurY(PreviewPages()->GetLastY(0));
    FHeaderList->RemoveItem(title);
    ShowBand(TfrxReportTitle::StaticClass());
  } else {
    StartPreparedPage();
  }
  if (FFirstReportPage) PreviewPages()->SetFirstPage(PreviewPages()->CurPage());
  // Taken before the column header is shown, so it marks the top of the columns including their
  // header.
  FFirstColumnY = CurY();
  ShowBand(TfrxColumnHeader::StaticClass());
  // Listed only after it has been shown: the list serves the pages that follow, and the header
  // would otherwise be due twice on this one.
  FHeaderList->AddItem(page->FindBand(TfrxColumnHeader::StaticClass()), 0, false);
  // The title belongs to the first page of the sheet run alone. If it was removed above, this
  // finds nothing.
  FHeaderList->RemoveItem(title);
  AddPageOutlineItem();
}

void TfrxEngine::PrintLooseObjects() {
  std::vector<TfrxComponent*> loose;
  for (Integer i = 0; i < FPage->Objects()->Count(); ++i) {
    TfrxComponent* c = FPage->Objects()->Items(i);
    if (!(c && c->Is<TfrxBand>())) loose.push_back(c);
  }
  if (loose.empty()) return;
  // Objects placed on the page itself are lent to a temporary band as large as the printable area,
  // so they can be shown like a band's contents.
  auto band = std::make_unique<TfrxNullBand>(nullptr);
  band->SetWidth(PageWidth());
  band->SetHeight(GetPageHeight());
  for (TfrxComponent* c : loose) band->Objects()->Add(c);
  const Extended y = CurY();
  try {
    band->AlignChildren();
    ShowBand(band.get());
  } catch (...) {
    SetCurY(y);
    band->Objects()->Clear();
    throw;
  }
  // Showing the band moves CurY, but loose objects take no room: the data bands start where they
  // would have started without them.
  SetCurY(y);
  // The list is emptied before the temporary band is destroyed, because the objects still belong
  // to the page.
  band->Objects()->Clear();
}

// ---------------------------------------------------------------------------------------------
// Band trees

namespace {

// The linking steps blank the entries they take, which keeps indexes valid while they scan.
// Closing the gaps afterwards makes the remaining bands neighbours again.
void Compact(std::vector<TfrxBand*>& List) {
  List.erase(std::remove(List.begin(), List.end(), nullptr), List.end());
}

// The objects of a horizontal band that lie inside a vertical band's strip become that band's
// cells.
void MoveCellsToVerticalBands(TfrxBand* Band, const std::vector<TfrxBand*>& VBands) {
  // The index advances only when an object stays. SetParent takes a moved object out of this list,
  // so the next one already stands at i.
  for (Integer i = 0; i < Band->Objects()->Count();) {
    TfrxComponent* obj = Band->Objects()->Items(i);
    TfrxBand* target = nullptr;
    for (TfrxBand* v : VBands)
      if (obj->Left() >= v->Left() - 0.0001 &&
          obj->Left() + obj->Width() <= v->Left() + v->Width() + 0.0001) {
        target = v;
        break;
      }
    if (!target) {
      ++i;
      continue;
    }
    Band->FHasVBands = true;
    obj->SetParent(target);
    // The cell remembers its horizontal band, since its parent is now the vertical one.
    obj->FOriginalBand = Band;
    // The position becomes relative to the strip: an object at 110, 50 wide, in a strip from 100
    // to 180 ends up at 10.
    obj->SetLeft(obj->Left() - target->Left());
  }
  // Cells moved by an earlier run on the same objects still belong to this band.
  for (TfrxBand* v : VBands)
    for (Integer i = 0; i < v->Objects()->Count() && !Band->FHasVBands; ++i)
      if (v->Objects()->Items(i)->FOriginalBand == Band) Band->FHasVBands = true;
}

// A chain of group headers belongs to the data band below it; a group footer closes the nearest
// header above that has none. Both leave the list; one without a partner is an error.
void LinkGroups(std::vector<TfrxBand*>& List, TStrings* Errors, TfrxReport* Report) {
  for (size_t i = 0; i < List.size();) {
    auto* head = dynamic_cast<TfrxGroupHeader*>(List[i]);
    if (!head) {
      ++i;
      continue;
    }
    // The first header's list holds the whole chain, itself included: for G1, G2 and a data band
    // D, G1 lists G1 and G2, and D's group is G1.
    size_t j = i;
    while (j < List.size() && (List[j] && List[j]->Is<TfrxGroupHeader>())) head->FSubBands->Add(List[j++]);
    size_t k = j;
    while (k < List.size() && !(List[k] && List[k]->Is<TfrxDataBand>())) ++k;
    if (k < List.size())
      List[k]->FGroup = head;
    else
      Errors->Add(TextOf(Report, u"enUnconnGroup") + u" " + head->Name());
    i = j;
  }
  std::vector<bool> paired(List.size(), false);
  for (size_t i = 0; i < List.size(); ++i) {
    if (!(List[i] && List[i]->Is<TfrxGroupFooter>())) continue;
    // The search goes upward from the footer, so inner groups close first: in G1, G2, D, F2, F1
    // the footer F2 goes to G2 and F1 to G1. The unsigned index is tested before it is lowered and
    // so stops at 0.
    for (size_t k = i; k-- > 0;)
      if (List[k] && List[k]->Is<TfrxGroupHeader>() && !paired[k]) {
        List[k]->FFooter = List[i];
        paired[k] = true;
        List[k] = nullptr;
        List[i] = nullptr;
        break;
      }
  }
  // A header without a footer is allowed and just leaves the list; its chain was linked above.
  for (auto& b : List) {
    if (b && b->Is<TfrxGroupHeader>()) b = nullptr;
    if (b && b->Is<TfrxGroupFooter>()) {
      Errors->Add(TextOf(Report, u"enUnconnGFooter") + u" " + b->Name());
      b = nullptr;
    }
  }
  Compact(List);
}

// A header just above a data band and a footer just below it are the band's; both leave the
// list, and any other header or footer is an error.
void LinkHeadersAndFooters(std::vector<TfrxBand*>& List, TStrings* Errors, TfrxReport* Report) {
  std::vector<TfrxBand*> taken;
  for (size_t i = 0; i < List.size(); ++i) {
    if (!(List[i] && List[i]->Is<TfrxDataBand>())) continue;
    // Only direct neighbours count: in H1, H2, D the band takes H2, and H1 is reported as
    // unconnected.
    if (i > 0 && (List[i - 1] && List[i - 1]->Is<TfrxHeader>()) && !List[i]->FHeader) {
      List[i]->FHeader = List[i - 1];
      taken.push_back(List[i - 1]);
    }
    if (i + 1 < List.size() && (List[i + 1] && List[i + 1]->Is<TfrxFooter>()) && !List[i]->FFooter) {
      List[i]->FFooter = List[i + 1];
      taken.push_back(List[i + 1]);
    }
  }
  for (auto& b : List) {
    if (std::find(taken.begin(), taken.end(), b) != taken.end()) {
      b = nullptr;
      continue;
    }
    if (b && (b->Is<TfrxHeader>() || b->Is<TfrxFooter>())) {
      Errors->Add(TextOf(Report, u"enUnconnHeader") + u" " + b->Name());
      b = nullptr;
    }
  }
  Compact(List);
}

// Each master band with its detail levels below it (a level one deeper each); masters and
// details with a data set enter the tree. A band left over stands where no master leads to it.
void LinkMastersAndDetails(std::vector<TfrxBand*>& List, TList* PageList, TStrings* Errors,
                           TfrxReport* Report) {
  // Takes the bands one level below, then calls itself for theirs. For levels 1, 2, 3, 2 the first
  // band gets both bands of level 2, and the first of those gets the one of level 3. A band of the
  // same or a higher level ends the search.
  std::function<void(TfrxBand*, size_t)> linkDetails = [&](TfrxBand* band, size_t at) {
    const Integer n = band->BandNumber();
    for (size_t j = at + 1; j < List.size(); ++j) {
      TfrxBand* b = List[j];
      if (!b) continue;
      const Integer bn = b->BandNumber();
      if (bn <= n) break;
      if (bn != n + 1) continue;
      // Taken out even when it has no data set, so it is not reported as misplaced; its details
      // are linked to it all the same.
      List[j] = nullptr;
      if (static_cast<TfrxDataBand*>(b)->DataSet()) band->FSubBands->Add(b);
      // TfrxDataBand6 is the deepest level, so a band with the next number must not be taken for
      // its detail.
      if (!b->Is<TfrxDataBand6>()) linkDetails(b, j);
    }
  };
  for (size_t i = 0; i < List.size(); ++i) {
    auto* master = dynamic_cast<TfrxMasterData*>(List[i]);
    if (!master) continue;
    List[i] = nullptr;
    if (master->DataSet()) PageList->Add(master);
    linkDetails(master, i);
  }
  for (TfrxBand* b : List)
    if (b) Errors->Add(TextOf(Report, u"enBandPos") + u" " + b->Name());
}

}  // namespace

void TfrxEngine::BuildBandTree(TStrings* Errors, bool Vertical) {
  TfrxReportPage* page = FPage;
  // The positions read below are valid only after alignment.
  page->AlignChildren();
  TList* pageList = Vertical ? SubBands(page->FVSubBands) : SubBands(page->FSubBands);
  pageList->Clear();

  std::vector<TfrxBand*> bands, vbands;
  for (Integer i = 0; i < page->Objects()->Count(); ++i)
    if (auto* band = dynamic_cast<TfrxBand*>(page->Objects()->Items(i))) {
      // Vertical bands are gathered in both modes, because the horizontal pass needs them to hand
      // over cells.
      if (band->Vertical()) vbands.push_back(band);
      if (band->Vertical() == Vertical) bands.push_back(band);
    }

  for (TfrxBand* band : bands) {
    ComputeShiftLinks(band);
    SubBands(band->FSubBands)->Clear();
    band->FHeader = band->FFooter = band->FGroup = nullptr;
    band->FHasVBands = false;
    if (auto* data = dynamic_cast<TfrxDataBand*>(band))
      if (!data->DataSet() && data->RowCount() > 0) {
        data->SetDataSet(data->VirtualDataSet());
        data->DataSet()->Initialize();
      }
    if (!Vertical && !band->Is<TfrxOverlay>()) MoveCellsToVerticalBands(band, vbands);
  }

  // Order by position; bands at the same position keep their page order, so none is lost.
  std::vector<TfrxBand*> list;
  for (TfrxBand* band : bands) {
    const Integer n = band->BandNumber();
    // Bands with other numbers take no part in the linking and cause no error.
    if (n >= 4 && n <= 13) list.push_back(band);
  }
  auto key = [&](TfrxBand* b) {
    // Positions are compared in hundredths: tops of 10.001 and 10.004 both give 1000 and count as
    // equal.
    return std::round((Vertical ? b->Left() : b->Top()) * 100.0L);
  };
  std::stable_sort(list.begin(), list.end(),
                   [&](TfrxBand* a, TfrxBand* b) { return key(a) < key(b); });

  // The order matters. Once the group bands are gone, a header or footer stands next to its data
  // band, as in header, group header, data, group footer, footer. After the second step just data
  // bands should remain, and the third reports what it cannot place.
  LinkGroups(list, Errors, Report());
  LinkHeadersAndFooters(list, Errors, Report());
  LinkMastersAndDetails(list, pageList, Errors, Report());
}

// Finds for each object the ones directly below it, which have to move when it grows. The band's
// own list gets the objects with nothing above them.
void TfrxEngine::ComputeShiftLinks(TfrxBand* Band) {
  if (!Band->FShiftChildren)
    Band->FShiftChildren = std::make_unique<TListOf<TfrxReportComponent>>();
  // Links found by an earlier run are kept.
  if (Band->FShiftChildren->Count() > 0) return;
  struct TEntry {
    TfrxReportComponent* Obj;
    Extended L, T, R, B;
    std::vector<TfrxReportComponent*> Children;
  };
  std::vector<TEntry> list;
  for (Integer i = 0; i < Band->Objects()->Count(); ++i)
    if (auto* c = dynamic_cast<TfrxReportComponent*>(Band->Objects()->Items(i))) {
      if (!c->FShiftChildren) c->FShiftChildren = std::make_unique<TListOf<TfrxReportComponent>>();
      c->FShiftChildren->Clear();
      list.push_back({c, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height(), {}});
    }
  std::stable_sort(list.begin(), list.end(), [](const TEntry& a, const TEntry& b) {
    return std::round(a.T * 100.0L) < std::round(b.T * 100.0L);
  });
  // The band's top edge stands first.
  list.insert(list.begin(), TEntry{nullptr, 0, -2, Band->Width(), -1, {}});
  // Ranges that merely touch do not overlap: 0..20 and 20..40 share nothing.
  auto overlap = [](Extended a1, Extended a2, Extended b1, Extended b2) {
    return std::min(a2, b2) - std::max(a1, b1) > 0.0001;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const TEntry& a = list[i];
    for (size_t j = i + 1; j < list.size(); ++j) {
      const TEntry& b = list[j];
      // A link needs b to lie wholly below a and to share some width with it.
      if (overlap(a.T, a.B, b.T, b.B) || !(a.T < b.T) || !overlap(a.L, a.R, b.L, b.R)) continue;
      const Extended l = std::max(a.L, b.L), r = std::min(a.R, b.R);
      bool blocked = false;
      // An object between the two that covers part of their common width passes the shift on, so
      // no direct link is made. With A at 0..20, C at 30..50 and B at 60..80 in one column, A
      // links to C and C to B, but A not to B.
      for (size_t k = i + 1; k < j && !blocked; ++k) {
        const TEntry& c = list[k];
        blocked = !overlap(c.T, c.B, a.T, a.B) && !overlap(c.T, c.B, b.T, b.B) &&
                  overlap(c.L, c.R, l, r);
      }
      if (!blocked) list[i].Children.push_back(b.Obj);
    }
  }
  for (TEntry& e : list) {
    // The entry without an object is the band's top edge, and its children go to the band.
    TListOf<TfrxReportComponent>* target =
        e.Obj ? e.Obj->FShiftChildren.get() : Band->FShiftChildren.get();
    for (TfrxReportComponent* c : e.Children) target->Add(c);
  }
}

// ---------------------------------------------------------------------------------------------
// Outline

void TfrxEngine::AddPageOutlineItem() {
  TfrxCustomOutline* outline = Outline();
  if (!outline || FPage->OutlineText().empty()) return;
  outline->LevelRoot();
  // The bands still open when a page breaks have their entries on the page before: leaving them
  // must not climb above this page's entry, where the rows after the break go.
  FOutlinedBands.clear();
  // The expression is calculated with the page as the current object.
  Report()->SetCurObject(FPage->Name());
  outline->AddItem(VarToStr(Report()->Calc(FPage->OutlineText())), 0);
}

void TfrxEngine::AddBandOutlineItem(TfrxBand* Band) {
  // A band has at most one open entry, so an earlier one is dropped before the new one is
  // recorded.
  FOutlinedBands.erase(std::remove(FOutlinedBands.begin(), FOutlinedBands.end(), Band),
                       FOutlinedBands.end());
  TfrxCustomOutline* outline = Outline();
  if (!outline || Band->OutlineText().empty()) return;
  Report()->SetCurObject(Band->Name());
  // CurY already stands below the band, so its height is taken off: CurY 300 and a height of 40
  // give a top of 260.
  const Extended top = CurY() - (Band->Stretched() ? Band->FStretchedHeight : Band->Height());
  if (!Band->Visible()) return;
  outline->AddItem(VarToStr(Report()->Calc(Band->OutlineText())),
                   Integer(std::nearbyint(top)));
  FOutlinedBands.push_back(Band);
}

void TfrxEngine::LeaveOutlineLevel(TfrxBand* Band) {
  auto it = std::find(FOutlinedBands.begin(), FOutlinedBands.end(), Band);
  // A band that added no entry, for lack of text or because it was invisible, must not climb a
  // level either.
  if (it == FOutlinedBands.end()) return;
  FOutlinedBands.erase(it);
  if (TfrxCustomOutline* outline = Outline()) outline->LevelUp();
}

// ---------------------------------------------------------------------------------------------
// Aggregates

Variant TfrxEngine::GetAggregateValue(const String& Name, const String& Expression,
                                      TfrxBand* Band, Integer Flags) {
  return FAggregates->GetValue(FCurBand, CurVColumn(), Name, Expression, Band, Flags);
}

void TfrxEngine::UpdatePageDimensions(Extended Width, Extended Height) {
  // Another kind of page store has no dimensions to update here and is passed over.
  if (auto* store = dynamic_cast<TfrxPreviewPages*>(PreviewPages()))
    store->UpdatePageDimensions(FPage, Width, Height);
}

void TfrxEngine::ProcessMessages() {
  // With EnableThreadSafe set, the engine leaves the message queue alone.
  if (!Report()->EngineOptions()->EnableThreadSafe()) frxProcessMessages();
}

void InitReportEngineUnit() {
  SetEngineFactories(
      [](TfrxReport* R) -> std::unique_ptr<TfrxCustomEngine> {
        return std::make_unique<TfrxEngine>(R);
      },
      PreviewPagesFactory());
}

// Both factories are set by one call, so the one for preview pages is handed back unchanged and
// stays in force.
void DoneReportEngineUnit() { SetEngineFactories(nullptr, PreviewPagesFactory()); }
