// Writing and reading prepared reports: the store's document with the report's preview
// settings, the source pages, the alias dictionary and the picture cache refreshed into it.
// A prepared-report file is untrusted input: only report components are made from it, every
// page and alias it names must exist, and a file that fails any check leaves the store as it
// was (it is read into a fresh store that takes the place of the old content only when whole).
#include <algorithm>

#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "report/engine/PictureCache.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PreparedPagesInternal.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/XmlSerializer.h"

using namespace PreparedPagesInternal;

namespace {

String BoolText(bool Value) { return Value ? u"1" : u"0"; }

}  // namespace

void TfrxPreviewPages::WritePreparedReport() {
  PagesItem();
  TfrxXMLItem* report = RootChild(u"report");
  report->Clear();
  if (TfrxReport* r = Report()) {
    TfrxXMLItem* item = report->Add(r->ClassName());
    item->SetText(u"DotMatrixReport=\"" + BoolText(r->DotMatrixReport()) +
                  u"\" PreviewOptions.OutlineVisible=\"" +
                  BoolText(r->PreviewOptions()->OutlineVisible()) +
                  u"\" PreviewOptions.OutlineWidth=\"" +
                  IntToStr(r->PreviewOptions()->OutlineWidth()) + u"\" ReportOptions.Name=\"" +
                  XMLEscapeText(r->ReportOptions()->Name()) + u"\"");
  }
  TfrxXMLItem* sources = RootChild(u"sourcepages");
  sources->Clear();
  for (auto& page : FSourcePages) {
    TfrxXMLSerializer serializer(nullptr);
    serializer.WriteRootComponent(page.get(), true, sources->Add());
  }
  TfrxXMLItem* dictionary = RootChild(u"dictionary");
  dictionary->Clear();
  for (const String& alias : FDictionary->Names())
    dictionary->Add(alias)->SetText(u"name=\"" + FDictionary->GetSourceName(alias) + u"\"");
  FPictureCache->SaveToXML(RootChild(u"picturecache"));
}

void TfrxPreviewPages::SaveToStream(TStream* Stream) {
  FTempStream = Stream;
  TfrxXMLItem* root = FXMLDoc->Root();
  // Objects cut during a run are not part of any page.
  if (Integer at = root->Find(u"cutted"); at >= 0) delete root->Items(at);
  try {
    WritePreparedReport();
    FXMLDoc->SaveToStream(Stream);
  } catch (...) {
    FTempStream = nullptr;
    throw;
  }
  FTempStream = nullptr;
  // The copies written for the file are not needed in memory; the elements keep their places.
  RootChild(u"sourcepages")->Clear();
  RootChild(u"dictionary")->Clear();
  RootChild(u"picturecache")->Clear();
}

void TfrxPreviewPages::SaveToFile(const String& FileName) {
  TMemoryStream stream;
  SaveToStream(&stream);
  // The old file stays as it was unless the whole new one was written.
  stream.SaveToFile(FileName);
}

void TfrxPreviewPages::ReadReportSettings() {
  TfrxReport* r = Report();
  TfrxXMLItem* report = RootChild(u"report");
  if (!r || !report || report->Count() == 0) return;
  // Only the four preview settings are taken; nothing else of the report changes.
  TfrxXMLItem* item = report->Items(0);
  r->SetDotMatrixReport(item->Prop(u"DotMatrixReport") == u"1");
  r->PreviewOptions()->SetOutlineVisible(item->Prop(u"PreviewOptions.OutlineVisible") == u"1");
  r->PreviewOptions()->SetOutlineWidth(
      std::clamp(IntProp(item, u"PreviewOptions.OutlineWidth", 120), 0, 10000));
  r->ReportOptions()->SetName(item->Prop(u"ReportOptions.Name"));
}

void TfrxPreviewPages::ReadPreparedReport() {
  PagesItem();
  FreeSourcePages();
  TfrxXMLItem* sources = RootChild(u"sourcepages");
  for (Integer i = 0; i < sources->Count(); ++i) {
    TfrxXMLItem* item = sources->Items(i);
    std::unique_ptr<TfrxReportPage> page(SameText(item->Name(), u"TfrxDMPPage")
                                             ? new TfrxDMPPage(nullptr)
                                             : new TfrxReportPage(nullptr));
    TfrxXMLSerializer serializer(nullptr);
    serializer.SetOldFormat(FXMLDoc->OldVersion());
    serializer.SetOwner(page.get());
    serializer.ReadRootComponent(page.get(), item);
    RemoveForeignObjects(page.get());
    TListOf<TfrxComponent>* all = page->AllObjects();
    for (Integer k = 0; k < all->Count(); ++k) {
      TfrxComponent* obj = all->Items(k);
      FBaseTexts[obj] = serializer.WriteComponentStr(obj);
    }
    FSourcePages.push_back(std::move(page));
  }
  sources->Clear();

  FDictionary->Clear();
  TfrxXMLItem* dictionary = RootChild(u"dictionary");
  for (Integer i = 0; i < dictionary->Count(); ++i) {
    TfrxXMLItem* item = dictionary->Items(i);
    const String sourceName = item->Prop(u"name");
    const size_t dot = sourceName.find(u'.');
    Integer index = -1;
    // An entry that names no object of a source page is left out: pages that use it then
    // fail to rebuild with a clear error instead of using the wrong object.
    if (dot == String::npos || dot < 5 || !SameText(sourceName.substr(0, 4), u"Page") ||
        !TryStrToInt(sourceName.substr(4, dot - 4), index) || index < 0 ||
        index >= Integer(FSourcePages.size()))
      continue;
    const String objectName = sourceName.substr(dot + 1, 255);
    TfrxComponent* obj = FSourcePages[size_t(index)]->FindObject(objectName);
    if (!obj || objectName.empty()) continue;
    FDictionary->Add(item->Name(), sourceName, obj);
  }
  dictionary->Clear();

  FPictureCache->LoadFromXML(RootChild(u"picturecache"));
  RootChild(u"picturecache")->Clear();
  CheckPreparedReport();
  // Pages read at once may be paged out again, as those of a run: from the third page on.
  TfrxXMLItem* pages = PagesItem();
  for (Integer i = 2; i < pages->Count(); ++i)
    if (!IsWholePageName(pages->Items(i)->Name())) pages->Items(i)->SetUnloadable(true);
}

void TfrxPreviewPages::CheckPreparedReport() {
  TfrxXMLItem* pages = PagesItem();
  for (Integer i = 0; i < pages->Count(); ++i) {
    const String& name = pages->Items(i)->Name();
    if (IsWholePageName(name)) continue;
    Integer index = -1;
    if (name.size() < 5 || !SameText(name.substr(0, 4), u"page") ||
        !TryStrToInt(name.substr(4), index) || index < 0 ||
        index >= Integer(FSourcePages.size()))
      throw EfrxPreparedPagesError(
          PersianDialogs() ? u"صفحه آماده " + IntToStr(i + 1) +
                                 u" نام صفحه‌ای را که از آن ساخته شده است ندارد: " +
                                 IsolateLeftToRight(name)
                           : u"Prepared page " + IntToStr(i + 1) +
                                 u" names no page it was made from: " + name);
  }
}

void TfrxPreviewPages::ReadStream(TStream* Stream, bool AllowPartialLoading) {
  FTempStream = Stream;
  FAllowPartialLoading = AllowPartialLoading;
  TScopeExit noStream([this] { FTempStream = nullptr; });
  if (AllowPartialLoading) {
    // The document keeps the stream it reads pages from later: it gets a stream of its own,
    // so the caller's stays the caller's.
    std::unique_ptr<TStream> own;
    if (auto* file = dynamic_cast<TFileStream*>(Stream)) {
      own = std::make_unique<TFileStream>(file->FileName(), fmOpenRead | fmShareDenyWrite);
      own->SetPosition(Stream->Position());
    } else {
      auto memory = std::make_unique<TMemoryStream>();
      memory->CopyFrom(Stream, Stream->Size() - Stream->Position());
      memory->SetPosition(0);
      own = std::move(memory);
    }
    FXMLDoc->LoadFromStream(own.release(), true);
  } else {
    FXMLDoc->LoadFromStream(Stream, false);
  }
  if (!SameText(FXMLDoc->Root()->Name(), u"preparedreport"))
    throw EfrxPreparedPagesError(PersianDialogs() ? u"این پرونده گزارش آماده‌ای ندارد"
                                                  : u"The file holds no prepared report");
  ReadPreparedReport();
}

void TfrxPreviewPages::SwapContent(TfrxPreviewPages& Other) {
  std::swap(FXMLDoc, Other.FXMLDoc);
  std::swap(FPagesItem, Other.FPagesItem);
  std::swap(FSourcePages, Other.FSourcePages);
  std::swap(FBaseTexts, Other.FBaseTexts);
  std::swap(FBaseAttributes, Other.FBaseAttributes);
  std::swap(FSourcePageForms, Other.FSourcePageForms);
  std::swap(FDictionary, Other.FDictionary);
  std::swap(FPageCache, Other.FPageCache);
  std::swap(FPictureCache, Other.FPictureCache);
  std::swap(FXMLSize, Other.FXMLSize);
  std::swap(FLogicalPageN, Other.FLogicalPageN);
  std::swap(FFirstPageIndex, Other.FFirstPageIndex);
  std::swap(FFirstObjectIndex, Other.FFirstObjectIndex);
  std::swap(FFirstOutlineIndex, Other.FFirstOutlineIndex);
  std::swap(FLastY, Other.FLastY);
  std::swap(FAllowPartialLoading, Other.FAllowPartialLoading);
}

void TfrxPreviewPages::LoadFromStream(TStream* Stream, bool AllowPartialLoading) {
  // The pages held now stay until the whole file has been read into a store of its own.
  TfrxPreviewPages fresh(nullptr);
  fresh.FXMLDoc->SetTempDir(FXMLDoc->TempDir());
  fresh.FPictureCache->SetUseFileCache(FPictureCache->UseFileCache());
  fresh.FPictureCache->SetTempDir(FPictureCache->TempDir());
  fresh.ReadStream(Stream, AllowPartialLoading);
  SwapContent(fresh);
  // The outline's cursor pointed into the old document, which leaves with the fresh store.
  if (Outline()) Outline()->SetCurItem(nullptr);
  SetCurPage(-1);
  ReadReportSettings();
}

bool TfrxPreviewPages::LoadFromFile(const String& FileName, bool ExceptionIfNotFound) {
  const bool exists = FileExists(FileName);
  if (exists || ExceptionIfNotFound) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    try {
      LoadFromStream(&stream, false);
    } catch (const EAbort&) {
      throw;
    } catch (const TfrxInvalidXMLException& E) {
      throw EfrxPreparedPagesError(
          PersianDialogs()
              ? u"پرونده گزارش آماده " + IsolateLeftToRight(FileName) +
                    u" باز نشد: ساختار پرونده درست نیست"
              : u"Cannot open the prepared report " + FileName + u": " + E.Message());
    } catch (const Exception& E) {
      // The store's own reasons come in the user's language; others stay as they are, left to
      // right.
      const String& reason = E.Message();
      const bool persianReason = std::any_of(reason.begin(), reason.end(),
                                             [](Char c) { return c >= 0x0600 && c <= 0x06FF; });
      throw EfrxPreparedPagesError(
          PersianDialogs()
              ? u"پرونده گزارش آماده " + IsolateLeftToRight(FileName) + u" باز نشد: " +
                    (persianReason ? reason : IsolateLeftToRight(reason))
              : u"Cannot open the prepared report " + FileName + u": " + E.Message());
    }
  }
  return exists;
}
