// TfrxPreviewPages::Export: hands the prepared pages to an export filter, page by page and
// object by object: OnBeginExport, Start, then per page StartPage, the page background object
// "_pagebackground", every band and its children, FinishPage, and at the end Finish. A filter
// that refuses to start ends the export quietly, unless it had no file name and no stream: then
// nothing could be written and the export fails with a message.
#include "report/engine/ExportDriver.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "report/engine/PreparedPages.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportUtils.h"

namespace {

class TExportRun {
 public:
  TExportRun(TfrxPreviewPages* Pages, TfrxCustomExportFilter* Filter)
      : FPages(Pages), FFilter(Filter), FReport(Pages->Report()) {}

  void RunExportFilter();
  TStringList PageList;

 private:
  void ExportOnePage(Integer Index);
  void ExportOneObject(TfrxComponent* Obj);
  TfrxCustomPreview* Viewer() const { return FReport ? FReport->Preview() : nullptr; }

  TfrxPreviewPages* FPages;
  TfrxCustomExportFilter* FFilter;
  TfrxReport* FReport;
  TBitmap FBitmap;
};

void TExportRun::RunExportFilter() {
  if (FFilter->OnBeginExport) FFilter->OnBeginExport(FFilter);
  if (!FFilter->Start()) {
    // A filter refuses to start when it has nowhere to write: that is a failure, not an export.
    if (FFilter->FileName().empty() && !FFilter->Stream())
      throw Exception(PersianDialogs() ? u"چیزی صادر نشد: نامی برای پرونده صدور داده نشده است."
                                       : u"Nothing was exported: no file name was given for the export.");
    return;
  }
  const bool progress = FFilter->ShowProgress() && FReport;
  // The viewer is unlocked and the progress window closed however the export ends, a filter
  // that fails to finish its file included: a viewer left locked would never lay out the next
  // report it is given.
  TfrxCustomPreview* locked = nullptr;
  const TScopeExit unlock([&] {
    if (locked && locked == Viewer()) locked->Unlock();
  });
  bool progressShown = false;
  auto stopProgress = [&] {
    if (!std::exchange(progressShown, false)) return;
    FReport->InternalOnProgressStop(ptExporting);
  };
  const TScopeExit stop(stopProgress);
  try {
    if ((locked = Viewer())) locked->Lock();
    if (progress) {
      progressShown = true;
      FReport->InternalOnProgressStart(ptExporting);
    }
    const Integer count = FPages->Count();
    for (Integer i = 0; i < count; ++i) {
      ExportOnePage(i);
      frxProcessMessages();
    }
  } catch (...) {
    // The filter closes what it began; the first failure is the one reported.
    stopProgress();
    try {
      FFilter->Finish();
    } catch (...) {
    }
    throw;
  }
  stopProgress();
  FFilter->Finish();
}

void TExportRun::ExportOnePage(Integer Index) {
  if (Index >= FPages->Count()) return;
  if (PageList.Count() > 0 && PageList.IndexOf(IntToStr(Index + 1)) < 0) return;
  TfrxReportPage* page = FPages->GetPage(Index);
  if (!page) return;
  if (FFilter->ShowProgress() && FReport) FReport->InternalOnProgress(ptExporting, Index + 1);
  // A Cancel pressed in the progress window arrives with the progress call: no page is begun
  // that would stop at its first object.
  if (FReport && FReport->Terminated()) throw EExportTerminated(String());
  FFilter->StartPage(page, Index);
  try {
    // Objects are measured from the paper's top-left corner.
    const Extended left = (page->MirrorMargins() && Index % 2 == 1)
                              ? page->RightMargin() * fr01cm
                              : page->LeftMargin() * fr01cm;
    page->SetLeft(left);
    page->SetTop(page->TopMargin() * fr01cm);
    {
      TfrxPictureView background(nullptr);
      background.SetName(u"_pagebackground");
      background.SetColor(page->Color());
      background.SetFrame(page->Frame());
      background.SetPicture(page->BackPicture());
      background.SetStretched(true);
      background.SetKeepAspectRatio(false);
      background.SetBounds(page->Left(), page->Top(),
                           page->Width() - (page->LeftMargin() + page->RightMargin()) * fr01cm,
                           page->Height() - (page->TopMargin() + page->BottomMargin()) * fr01cm);
      ExportOneObject(&background);
    }
    const Integer last = FPages->Count() - 1;
    TListOf<TfrxComponent>* objects = page->Objects();
    for (Integer i = 0; i < objects->Count(); ++i) {
      TfrxComponent* obj = objects->Items(i);
      if (FFilter->SuppressPageHeadersFooters()) {
        if (obj->Is<TfrxPageHeader>() && Index != 0) continue;
        if (obj->Is<TfrxPageFooter>() && Index != last) continue;
      }
      ExportOneObject(obj);
      TListOf<TfrxComponent>* children = obj->Objects();
      for (Integer k = 0; k < children->Count(); ++k) ExportOneObject(children->Items(k));
    }
  } catch (...) {
    FFilter->FinishPage(page, Index);
    throw;
  }
  FFilter->FinishPage(page, Index);
  if (Viewer()) {
    // The viewer keeps showing the cached page.
    page->SetLeft(0);
    page->SetTop(0);
  } else {
    FPages->ClearPageCache();
  }
}

void TExportRun::ExportOneObject(TfrxComponent* Obj) {
  if (FFilter->DataOnly()) {
    TfrxComponent* parent = Obj->Parent();
    if (!parent || !parent->Is<TfrxDataBand>()) return;
  }
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj)) {
    if (memo->HighlightActive()) memo->SetFont(memo->Highlight()->Font());
    memo->FTotalPages = FPages->Count();
    memo->FCopyNo = 1;
    memo->ExtractMacros();
    // Drawing an auto-width memo fits its width to its text.
    if (memo->AutoWidth()) memo->Draw(FBitmap.Canvas(), 1, 1, 0, 0);
  }
  FFilter->ExportObject(Obj);
  if (FReport && FReport->Terminated()) throw EExportTerminated(String());
}

}  // namespace

bool TfrxPreviewPages::Export(TfrxCustomExportFilter* Filter) {
  FCopyNo = 0;
  if (!Filter) return false;
  TfrxReport* report = Report();
  Filter->SetCreationTime(Now());
  Filter->SetReport(report);
  if (Filter->ShowDialog() && Filter->ShowModal() != mrOk) return false;
  if (Filter->CurPage())
    // A viewer that never said its page (or a page since deleted) means the nearest page.
    Filter->SetPageNumbers(report && report->Preview() ? IntToStr(std::clamp(CurPreviewPage(), 1, std::max(Count(), 1)))
                                                       : u"1");
  if (report) report->SetTerminated(false);

  auto reportError = [&](const String& Msg) {
    if (!report) return;
    // A file's refusal is put in the user's words; the filters word their own reasons.
    report->Errors()->Add(FileErrorInUserLanguage(Msg, Filter->FileName()));
    ShowErrorBySilentMode(report, ResourceTable()->Get(u"clErrors") + u"\r\n" +
                                      report->Errors()->Text());
  };

  TExportRun run(this, Filter);
  try {
    ParsePageRange(Filter->PageNumbers(), &run.PageList, Count());
  } catch (const EConvertError& e) {
    // Nothing has been started: the filter never sees a page list it cannot use.
    reportError(PersianDialogs() ? u"محدوده صفحه‌های " + IsolateLeftToRight(Filter->PageNumbers()) +
                                       u" درست نیست: شماره یا محدوده صفحه‌ها را "
                                       u"با کاما جدا کنید، مانند 1,3,5-12."
                                 : u"\"" + Filter->PageNumbers() + u"\": " + e.Message());
    return false;
  }
  // A list that names no page of this report exports nothing, not every page.
  if (run.PageList.Count() == 0 && !Trim(Filter->PageNumbers()).empty()) {
    const String pagesText = IntToStr(Count());
    reportError(PersianDialogs()
                    ? u"در محدوده صفحه‌های " + IsolateLeftToRight(Filter->PageNumbers()) +
                          u" هیچ صفحه‌ای از گزارش نیست؛ گزارش " + pagesText +
                          u" صفحه دارد. چیزی صادر نشد."
                    : u"The page range \"" + Filter->PageNumbers() + u"\" names no page of the report (it has " +
                          pagesText + u" pages); nothing was exported.");
    return false;
  }

  try {
    run.RunExportFilter();
  } catch (const EExportTerminated&) {
    // Cancelled: what was written is not the whole export.
    return false;
  } catch (const Exception& e) {
    reportError(e.Message());
    return false;
  }
  return true;
}
