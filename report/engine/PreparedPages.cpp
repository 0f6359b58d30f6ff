/*
 * Keeps the printed pages of a report as an XML tree and turns them back into page objects on
 * request. AddSourcePage clones a template page and gives the cloned objects short aliases in the
 * dictionary. AddPage and AddObject then write items that carry an alias and the differences from
 * the clone, which is why source pages must be added first. GetPage reverses this: it applies the
 * clone's properties, then the stored differences, and keeps the built page in a cache. That cache
 * goes by page index, so the methods that edit pages clear it.
 */
#include "report/engine/PreparedPages.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "report/engine/Outline.h"
#include "report/engine/PictureCache.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/XmlSerializer.h"
#include "report/engine/PreparedPagesInternal.h"

TESSOR_IMPLEMENT_CLASS(TfrxDictionary, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxPreviewPages, TfrxCustomPreviewPages)

namespace PreparedPagesInternal {

bool IsPageObjectClass(TClass Class) {
  return Class && Class->InheritsFrom(TfrxReportComponent::StaticClass()) &&
         !Class->InheritsFrom(TfrxDialogComponent::StaticClass()) &&
         !Class->InheritsFrom(TfrxDialogControl::StaticClass());
}

// There are two kinds of page item: one named after a page class holds the full page, one named
// page0, page1 and so on holds objects relative to that source page.
bool IsWholePageName(const String& Name) {
  return SameText(Name, u"TfrxReportPage") || SameText(Name, u"TfrxDMPPage");
}

// An item may leave out a property that equals its source's, so callers looking for a position
// pass the source's value as Default. Text that is no number counts as missing.
Extended FloatProp(TfrxXMLItem* Item, const Char* Name, Extended Default) {
  const String text = Item->Prop(Name);
  if (text.empty()) return Default;
  try {
    return TextToFloat(text);
  } catch (const EConvertError&) {
    return Default;
  }
}

Integer IntProp(TfrxXMLItem* Item, const Char* Name, Integer Default) {
  Integer v = 0;
  return TryStrToInt(Trim(Item->Prop(Name)), v) ? v : Default;
}

void RemoveForeignObjects(TfrxComponent* Parent) {
  TListOf<TfrxComponent>* children = Parent->Objects();
  // The index moves on only past a kept child: deleting one takes it out of the list, and the next
  // slides into its place.
  for (Integer i = 0; i < children->Count();) {
    TfrxComponent* child = children->Items(i);
    if (!IsPageObjectClass(child->ClassType())) {
      delete child;
      continue;
    }
    RemoveForeignObjects(child);
    ++i;
  }
}

}  // namespace PreparedPagesInternal

using namespace PreparedPagesInternal;

namespace {

// Nesting deeper than this on a prepared page comes only from a damaged or crafted file.
constexpr Integer MaxObjectDepth = 200;

TfrxReportPage* NewPageOfClass(TClass Class) {
  if (Class && Class->InheritsFrom(TfrxDMPPage::StaticClass())) return new TfrxDMPPage(nullptr);
  return new TfrxReportPage(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dictionary

bool TfrxDictionary::TLess::operator()(const String& a, const String& b) const {
  return CompareText(a, b) < 0;
}

void TfrxDictionary::Add(const String& Name, const String& SourceName, TfrxComponent* Obj) {
  // The first holder of a name keeps it and a second Add does nothing; AddUnique avoids this by
  // making a free name first.
  if (FNames.count(Name)) return;
  FSourceNames.emplace_back(SourceName, Obj);
  FNames.emplace(Name, Integer(FSourceNames.size() - 1));
  FExactNames.emplace(Name, Integer(FSourceNames.size() - 1));
}

String TfrxDictionary::AddUnique(const String& Base, const String& SourceName,
                                 TfrxComponent* Obj) {
  String name = CreateUniqueName(Base);
  Add(name, SourceName, Obj);
  return name;
}

String TfrxDictionary::CreateUniqueName(const String& Base) const {
  // Halving finds a start near the numbers in use without trying each from 1. With b1 to b5 taken,
  // i falls from 10000 through 39, 19 and 9 to 4, which is taken, then climbs to 6. With none
  // taken it falls to 1.
  Integer i = 10000;
  while (i > 1 && !FNames.count(Base + IntToStr(i))) i /= 2;
  while (FNames.count(Base + IntToStr(i))) ++i;
  return Base + IntToStr(i);
}

void TfrxDictionary::Clear() {
  FNames.clear();
  FExactNames.clear();
  FSourceNames.clear();
}

TfrxComponent* TfrxDictionary::GetObject(const String& Name) const {
  if (auto exact = FExactNames.find(Name); exact != FExactNames.end())
    return FSourceNames[size_t(exact->second)].second;
  auto it = FNames.find(Name);
  return it == FNames.end() ? nullptr : FSourceNames[size_t(it->second)].second;
}

String TfrxDictionary::GetSourceName(const String& Name) const {
  auto it = FNames.find(Name);
  return it == FNames.end() ? String() : FSourceNames[size_t(it->second)].first;
}

std::vector<String> TfrxDictionary::Names() const {
  std::vector<String> names;
  names.reserve(FNames.size());
  for (const auto& [name, index] : FNames) names.push_back(name);
  return names;
}

// ---------------------------------------------------------------------------------------------
// Store: life cycle

TfrxPreviewPages::TfrxPreviewPages(TfrxReport* AReport)
    : TfrxCustomPreviewPages(AReport),
      FXMLDoc(std::make_unique<TfrxXMLDocument>()),
      FDictionary(std::make_unique<TfrxDictionary>()),
      FPictureCache(std::make_unique<TfrxPictureCache>()) {
  FXMLDoc->Root()->SetName(u"preparedreport");
  SetCurPage(-1);
}

TfrxPreviewPages::~TfrxPreviewPages() {
  ClearPageCache();
  FreeSourcePages();
}

TfrxXMLItem* TfrxPreviewPages::RootChild(const String& Name) {
  return FXMLDoc->Root()->FindItem(Name);
}

TfrxXMLItem* TfrxPreviewPages::PagesItem() {
  // Asked for every exported object: the name is not made again each time.
  static const String name(u"previewpages");
  FPagesItem = RootChild(name);
  return FPagesItem;
}

bool TfrxPreviewPages::EngineRunning() const { return Engine() && Engine()->Running(); }

bool TfrxPreviewPages::FinalPassNow() const { return !Engine() || Engine()->FinalPass(); }

void TfrxPreviewPages::FreeSourcePages() {
  // These maps are keyed by pointers into the source pages, so they are emptied before the pages
  // go. The dictionary holds such pointers too and must be cleared along with them, as Clear does.
  FBaseTexts.clear();
  FBaseAttributes.clear();
  FSourcePageForms.clear();
  FSourcePages.clear();
}

void TfrxPreviewPages::ClearPageCache() { FPageCache.clear(); }

void TfrxPreviewPages::Clear() {
  ClearPageCache();
  FreeSourcePages();
  FXMLDoc->Clear();
  FXMLDoc->Root()->SetName(u"preparedreport");
  // The item belonged to the document just cleared, and the outline's current item lies in the
  // same tree, so neither pointer may survive.
  FPagesItem = nullptr;
  if (Outline()) Outline()->SetCurItem(nullptr);
  FDictionary->Clear();
  FPictureCache->Clear();
  SetCurPage(-1);
  FXMLSize = 0;
  FLastY = 0;
  FLogicalPageN = 0;
  FFirstPageIndex = -1;
  FFirstObjectIndex = 0;
  FFirstOutlineIndex = 0;
}

void TfrxPreviewPages::Initialize() {
  if (TfrxReport* report = Report()) {
    FPictureCache->SetUseFileCache(report->PreviewOptions()->PictureCacheInFile());
    FPictureCache->SetTempDir(report->EngineOptions()->TempDir());
    FXMLDoc->SetTempDir(report->EngineOptions()->TempDir());
    report->InternalOnProgressStart(ptRunning);
  }
}

void TfrxPreviewPages::Finish() {
  FLastY = 0;
  ClearPageCache();
  // The report's objects may change or go after the run: no link to them stays.
  for (auto& page : FSourcePages) {
    page->FOriginalComponent = nullptr;
    TListOf<TfrxComponent>* all = page->AllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
      TfrxComponent* clone = all->Items(i);
      // The template object is unlinked only if it still points at this clone; it may have been
      // linked to a newer one since.
      if (TfrxComponent* original = clone->FOriginalComponent)
        if (original->FOriginalComponent == clone) original->FOriginalComponent = nullptr;
      clone->FOriginalComponent = nullptr;
    }
  }
  if (TfrxReport* report = Report()) report->InternalOnProgressStop(ptRunning);
}

Integer TfrxPreviewPages::GetCount() { return PagesItem()->Count(); }

// ---------------------------------------------------------------------------------------------
// Source pages

String TfrxPreviewPages::BaseText(TfrxComponent* SourceObj) const {
  auto it = FBaseTexts.find(SourceObj);
  return it == FBaseTexts.end() ? String() : it->second;
}

void TfrxPreviewPages::SetBaseText(TfrxComponent* SourceObj) {
  FBaseAttributes.erase(SourceObj);
  if (SourceObj->frComponentStyle().Contains(csDefaultDiff)) {
    // The base is the bare class name here, without attributes, which is why StoreObjectDiff
    // writes such an object with AllDiff instead of Diff.
    FBaseTexts[SourceObj] = SourceObj->ClassName();
  } else {
    TfrxXMLSerializer serializer(nullptr);
    FBaseTexts[SourceObj] = serializer.WriteComponentStr(SourceObj);
  }
}

TfrxAttributes& TfrxPreviewPages::BaseAttributes(TfrxXMLSerializer& Serializer,
                                                 TfrxComponent* SourceObj) {
  auto it = FBaseAttributes.find(SourceObj);
  if (it != FBaseAttributes.end()) return it->second;
  // The base text is the class name and then the attributes.
  const String text = Trim(BaseText(SourceObj));
  const size_t blank = text.find(u' ');
  TfrxAttributes attributes;
  if (blank != String::npos) attributes = Serializer.SplitAttributes(text.substr(blank));
  return FBaseAttributes.emplace(SourceObj, std::move(attributes)).first->second;
}

Integer TfrxPreviewPages::SourcePageIndex(TfrxReportPage* Page) const {
  for (size_t i = 0; i < FSourcePages.size(); ++i)
    if (FSourcePages[i]->FOriginalComponent == Page) return Integer(i);
  return -1;
}

TfrxComponent* TfrxPreviewPages::CloneSourceTree(
    TfrxComponent* Source, TfrxComponent* ParentClone,
    std::vector<std::pair<TfrxComponent*, TfrxComponent*>>& Pairs) {
  TfrxComponent* clone = nullptr;
  // Only the top call comes without a parent clone. Children are visited just below a clone that
  // was made, so null cannot stand for a skipped parent.
  if (!ParentClone) {
    clone = NewPageOfClass(Source->ClassType());
  } else if (Source->frComponentStyle().Contains(csPreviewVisible)) {
    clone = static_cast<TfrxComponent*>(CreateObject(Source->ClassType(), ParentClone));
    clone->SetParent(ParentClone);
  }
  // Recorded before the null test, so that AddSourcePage can call AddSourceObjects for a source
  // without a clone. The children of such a source are not visited.
  Pairs.emplace_back(Source, clone);
  if (!clone) return nullptr;
  // The picture stays with the template: printed copies keep theirs in the picture cache.
  auto* picture = dynamic_cast<TfrxPictureView*>(Source);
  const bool stored = picture && picture->IsPictureStored();
  // The flag is changed on the template itself, so it has to be put back after Assign and also
  // when Assign throws.
  if (picture) picture->SetIsPictureStored(false);
  try {
    clone->Assign(Source);
  } catch (...) {
    if (picture) picture->SetIsPictureStored(stored);
    throw;
  }
  if (picture) picture->SetIsPictureStored(stored);
  clone->SetName(Source->Name());
  TListOf<TfrxComponent>* children = Source->Objects();
  for (Integer i = 0; i < children->Count(); ++i)
    CloneSourceTree(children->Items(i), clone, Pairs);
  return clone;
}

void TfrxPreviewPages::AddSourcePage(TfrxReportPage* Page) {
  std::vector<std::pair<TfrxComponent*, TfrxComponent*>> pairs;
  std::unique_ptr<TfrxReportPage> page(
      static_cast<TfrxReportPage*>(CloneSourceTree(Page, nullptr, pairs)));
  page->FOriginalComponent = Page;
  const Integer index = Integer(FSourcePages.size());
  // The page joins the list before its objects are treated: AddToSourcePage works on the last
  // source page and must find this one if AddSourceObjects calls it.
  FSourcePages.push_back(std::move(page));
  for (size_t i = 1; i < pairs.size(); ++i) {
    auto [source, clone] = pairs[i];
    if (!clone) {
      source->AddSourceObjects();
      continue;
    }
    clone->FOriginalComponent = source;
    source->FOriginalComponent = clone;
    // Bands share the letter b, other objects take the first letter of their base name, giving
    // aliases such as b1, b2 or m1. The alias is repeated in the item of each printed copy, so a
    // short one saves memory.
    String base = clone->Is<TfrxBand>() ? String(u"b") : LowerCase(clone->BaseName().substr(0, 1));
    String alias = FDictionary->AddUnique(
        base, u"Page" + IntToStr(index) + u"." + clone->Name(), clone);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(clone)) {
      // Cleared before SetBaseText, so that the base text carries no data link into the rebuilt
      // objects.
      memo->SetDataSet(nullptr);
      memo->SetDataField(String());
    }
    SetBaseText(clone);
    clone->FAliasName = alias;
    source->FAliasName = alias;
  }
}

void TfrxPreviewPages::AddToSourcePage(TfrxComponent* Obj) {
  if (FSourcePages.empty()) return;
  const Integer index = Integer(FSourcePages.size()) - 1;
  TfrxReportPage* page = FSourcePages.back().get();
  auto* clone = static_cast<TfrxComponent*>(CreateObject(Obj->ClassType(), page));
  clone->SetParent(page);
  clone->Assign(Obj);
  // The clone needs its name before AddUnique, because the source name is built from it.
  clone->CreateUniqueName();
  String alias = FDictionary->AddUnique(LowerCase(clone->BaseName().substr(0, 1)),
                                        u"Page" + IntToStr(index) + u"." + clone->Name(), clone);
  SetBaseText(clone);
  Obj->FOriginalComponent = clone;
  clone->FAliasName = alias;
  Obj->FAliasName = alias;
}

void TfrxPreviewPages::UpdatePageDimensions(TfrxReportPage* Page, Extended Width,
                                            Extended Height) {
  if (FSourcePages.empty()) return;
  Integer index = SourcePageIndex(Page);
  if (index < 0) index = Integer(FSourcePages.size()) - 1;
  TfrxReportPage* source = FSourcePages[size_t(index)].get();
  source->SetPaperSize(256);
  source->SetPaperWidth(Width / fr01cm);
  source->SetPaperHeight(Height / fr01cm);
  // The saved attributes and the built pages still hold the old paper size; GetPage makes both
  // again from the changed source page. Pages already printed from this source therefore change
  // size with it.
  FSourcePageForms.erase(source);
  ClearPageCache();
}

// ---------------------------------------------------------------------------------------------
// Writing pages

void TfrxPreviewPages::UnloadFinishedPages() {
  TfrxReport* report = Report();
  if (!report || !report->EngineOptions()->UseFileCache()) return;
  // MaxMemSize counts megabytes: 10 allows 10485760 bytes. FXMLSize is the estimate
  // StoreObjectDiff has added up since the last unloading, not the size of the whole tree.
  if (FXMLSize <= Int64(report->EngineOptions()->MaxMemSize()) * 1048576) return;
  TfrxXMLItem* pages = PagesItem();
  // Starts at the page before the last, as the last may still be written to. The walk ends at the
  // first page already unloaded, since an earlier call dealt with those before it.
  for (Integer i = pages->Count() - 2; i >= 0; --i) {
    TfrxXMLItem* item = pages->Items(i);
    if (!item->Loaded()) break;
    if (item->Unloadable()) FXMLDoc->UnloadItem(item);
  }
  FXMLSize = 0;
}

void TfrxPreviewPages::AddPage(TfrxReportPage* Page) {
  TfrxXMLItem* pages = PagesItem();
  UnloadFinishedPages();
  SetCurPage(CurPage() + 1);
  // An existing page is written over unless the action is apAdd. With 3 pages and CurPage going
  // from 0 to 1, objects go to page index 1, and no item or logical number is added.
  if (CurPage() < pages->Count() && AddPageAction() != apAdd) return;
  // Page must have been given to AddSourcePage in this run; otherwise the index is -1, and GetPage
  // refuses the name page-1.
  TfrxXMLItem* item = pages->Add(u"page" + IntToStr(SourcePageIndex(Page)));
  if (pages->Count() > 2) item->SetUnloadable(true);
  if (TfrxReport* report = Report()) report->InternalOnProgress(ptRunning, CurPage() + 1);
  SetAddPageAction(apWriteOver);
  SetCurPage(pages->Count() - 1);
  IncLogicalPageNumber();
}

TfrxXMLItem* TfrxPreviewPages::CurPageItem() {
  TfrxXMLItem* pages = PagesItem();
  if (CurPage() < 0 || CurPage() >= pages->Count())
    throw EfrxPreparedPagesError(u"No prepared page is open for writing");
  TfrxXMLItem* item = pages->Items(CurPage());
  if (!item->Loaded()) FXMLDoc->LoadItem(item);
  return item;
}

void TfrxPreviewPages::StoreObjectDiff(TfrxComponent* Obj, TfrxXMLItem* Parent, bool WholeForm) {
  // A hidden object takes everything inside it along, since children are visited only further
  // down.
  if (!Obj->Visible() || !Obj->frComponentStyle().Contains(csPreviewVisible)) return;
  TfrxXMLItem* item = Parent->Add();
  TfrxComponent* source = Obj->FOriginalComponent;
  // Without a source clone, or on a page stored whole, there is no alias to read the object back
  // by, so it carries its class name and its full properties.
  if (!source || WholeForm) {
    item->SetName(Obj->ClassName());
    item->SetText(Obj->AllDiff(nullptr));
  } else {
    item->SetName(Obj->FAliasName);
    if (!FinalPassNow())
      item->SetText(BaseComponentDiff(Obj, source));
    else if (Obj->frComponentStyle().Contains(csDefaultDiff))
      item->SetText(Obj->AllDiff(source));
    else
      item->SetText(Obj->Diff(source));
  }
  FXMLSize += Int64(item->Name().size() + item->Text().size() + sizeof(TfrxXMLItem) + 16);
  TListOf<TfrxComponent>* children = Obj->Objects();
  for (Integer i = 0; i < children->Count(); ++i)
    StoreObjectDiff(children->Items(i), item, WholeForm);
}

void TfrxPreviewPages::AddObject(TfrxComponent* Obj) {
  TfrxXMLItem* page = CurPageItem();
  StoreObjectDiff(Obj, page, IsWholePageName(page->Name()));
}

Integer TfrxPreviewPages::GetCurPosition() {
  TfrxXMLItem* pages = PagesItem();
  if (CurPage() < 0 || CurPage() >= pages->Count()) return 0;
  return CurPageItem()->Count();
}

void TfrxPreviewPages::CutObjects(Integer APosition) {
  TfrxXMLItem* page = CurPageItem();
  // AddItem takes the item away from the page, so the next one moves to APosition. With 5 items
  // and position 3, the item at 3 is moved twice and 3 items remain. A negative position moves
  // nothing.
  TfrxXMLItem* cutted = RootChild(u"cutted");
  while (APosition >= 0 && APosition < page->Count()) cutted->AddItem(page->Items(APosition));
}

void TfrxPreviewPages::PasteObjects(Extended X, Extended Y) {
  TfrxXMLItem* root = FXMLDoc->Root();
  const Integer at = root->Find(u"cutted");
  if (at < 0) return;
  // Deleting the element on the way out also removes it from the root, so a second paste finds
  // nothing.
  std::unique_ptr<TfrxXMLItem> cutted(root->Items(at));
  if (cutted->Count() > 0) {
    TfrxXMLItem* page = CurPageItem();
    TfrxXMLItem* first = cutted->Items(0);
    TfrxComponent* firstSource = SourceOf(first);
    // The shift is fixed before the loop changes the first item, and it applies to all items, so
    // their spacing stays. Items at top 700 and 720 pasted at Y 0 land at 0 and 20.
    const Extended dx = X - FloatProp(first, u"l", firstSource ? firstSource->Left() : 0);
    const Extended dy = Y - FloatProp(first, u"t", firstSource ? firstSource->Top() : 0);
    while (cutted->Count() > 0) {
      TfrxXMLItem* item = cutted->Items(0);
      TfrxComponent* source = SourceOf(item);
      const Extended l = FloatProp(item, u"l", source ? source->Left() : 0);
      const Extended t = FloatProp(item, u"t", source ? source->Top() : 0);
      // Stored numbers are always written with ".", whatever the locale.
      item->SetProp(u"l", frxFloatToXMLText(l + dx));
      item->SetProp(u"t", frxFloatToXMLText(t + dy));
      page->AddItem(item);
    }
  }
}

TfrxComponent* TfrxPreviewPages::SourceOf(TfrxXMLItem* Item) const {
  return FDictionary->GetObject(Item->Name());
}

Extended TfrxPreviewPages::GetLastY(Extended ColumnPosition) {
  Extended result = 0;
  TfrxXMLItem* pages = PagesItem();
  if (CurPage() >= 0 && CurPage() < pages->Count()) {
    TfrxXMLItem* page = CurPageItem();
    for (Integer i = 0; i < page->Count(); ++i) {
      TfrxXMLItem* item = page->Items(i);
      TfrxComponent* source = SourceOf(item);
      if (!source || !source->Is<TfrxBand>() || source->Is<TfrxPageFooter>() ||
          source->Is<TfrxOverlay>())
        continue;
      const Extended l = FloatProp(item, u"l", source->Left());
      // Position 0 takes bands of all columns, another value only those whose left edge lies
      // within 0.001 of it; page headers and report titles count for each column. Bands at top 100
      // with height 40 and at 140 with height 25 give 165.
      if (ColumnPosition == 0 || std::abs(double(l - ColumnPosition)) < 0.001 ||
          source->Is<TfrxPageHeader>() || source->Is<TfrxReportTitle>()) {
        const Extended bottom =
            FloatProp(item, u"t", source->Top()) + FloatProp(item, u"h", source->Height());
        result = std::max(result, bottom);
      }
    }
  }
  // Pages appended by AddFrom are stored under class names, not aliases, so no band is recognised
  // on them; the FLastY that AddFrom took from the other store stands in.
  if (result == 0 && FLastY != 0) return FLastY;
  return result;
}

bool TfrxPreviewPages::BandExists(TfrxBand* Band) {
  TfrxXMLItem* pages = PagesItem();
  if (!Band || CurPage() < 0 || CurPage() >= pages->Count()) return false;
  TfrxXMLItem* page = CurPageItem();
  const bool footer = Band->Is<TfrxPageFooter>() || Band->Is<TfrxColumnFooter>();
  for (Integer i = 0; i < page->Count(); ++i) {
    TfrxComponent* source = SourceOf(page->Items(i));
    if (!source) continue;
    if (source == Band->FOriginalComponent) return true;
    // For footers one of the same class is enough, even if it came from another source object.
    if (footer && source->ClassType() == Band->ClassType()) return true;
  }
  return false;
}

void TfrxPreviewPages::AddPicture(TfrxPictureView* Picture) { FPictureCache->AddPicture(Picture); }

// ---------------------------------------------------------------------------------------------
// Passes and page numbers

void TfrxPreviewPages::BeginPass() {
  TfrxXMLItem* pages = PagesItem();
  // Marks where the pass begins, for ClearFirstPassPages to cut back to. With 3 pages present and
  // 12 objects on the last, the marks are 2 and 12. An empty store gives -1, and then the other
  // marks are not used.
  FFirstPageIndex = pages->Count() - 1;
  if (pages->Count() > 0) {
    TfrxXMLItem* last = pages->Items(FFirstPageIndex);
    if (!last->Loaded()) FXMLDoc->LoadItem(last);
    FFirstObjectIndex = last->Count();
    FFirstOutlineIndex = RootChild(u"outline")->Count();
  }
  ResetLogicalPageNumber();
}

void TfrxPreviewPages::ClearFirstPassPages() {
  ClearPageCache();
  TfrxXMLItem* root = FXMLDoc->Root();
  // No page stood before the pass, so the root's children are emptied whole. Anchors and logical
  // page numbers stay, so that the next pass can look them up.
  if (FFirstPageIndex == -1) {
    for (Integer i = 0; i < root->Count(); ++i) {
      TfrxXMLItem* item = root->Items(i);
      if (!SameText(item->Name(), u"anchors") && !SameText(item->Name(), u"logicalpagenumbers"))
        item->Clear();
    }
  } else {
    // Pages and objects from before the marks are kept. Deleting an item removes it from its
    // parent, which is what ends these loops, and taking the last one each time leaves the lower
    // indexes valid.
    TfrxXMLItem* pages = PagesItem();
    if (FFirstPageIndex < pages->Count()) {
      TfrxXMLItem* first = pages->Items(FFirstPageIndex);
      if (!first->Loaded()) FXMLDoc->LoadItem(first);
      while (first->Count() > FFirstObjectIndex) delete first->Items(first->Count() - 1);
    }
    while (pages->Count() > FFirstPageIndex + 1) delete pages->Items(pages->Count() - 1);
    TfrxXMLItem* outline = RootChild(u"outline");
    while (outline->Count() > FFirstOutlineIndex) delete outline->Items(outline->Count() - 1);
  }
  if (Outline()) Outline()->SetCurItem(nullptr);
  // Must come before SetCurPage: the walk over the numbers starts at the current page, and after
  // the step back it would find no page of this pass.
  ResetLogicalPageNumber();
  SetCurPage(FFirstPageIndex);
  FXMLSize = 0;
}

namespace {

bool KeepFirstPassNumbers(TfrxCustomEngine* Engine) {
  // In the last pass of two the numbers of the first are kept, so a page can show its total before
  // the pages after it are printed.
  return Engine && Engine->FinalPass() && Engine->DoublePass();
}

}  // namespace

void TfrxPreviewPages::IncLogicalPageNumber() {
  if (KeepFirstPassNumbers(Engine())) return;
  ++FLogicalPageN;
  RootChild(u"logicalpagenumbers")->Add(u"page")->SetProp(u"n", IntToStr(FLogicalPageN));
}

void TfrxPreviewPages::ResetLogicalPageNumber() {
  if (KeepFirstPassNumbers(Engine())) return;
  TfrxXMLItem* numbers = RootChild(u"logicalpagenumbers");
  // Writes the finished count as total t, going back to the page numbered 1: pages numbered 1, 2
  // and 3 all get 3. Pages from before this pass are not reached.
  for (Integer i = CurPage(); i >= FFirstPageIndex + 1 && i >= 0; --i) {
    if (i >= numbers->Count()) continue;
    TfrxXMLItem* item = numbers->Items(i);
    item->SetProp(u"t", IntToStr(FLogicalPageN));
    if (item->Prop(u"n") == u"1") break;
  }
  FLogicalPageN = 0;
}

Integer TfrxPreviewPages::GetLogicalPageNo() {
  TfrxXMLItem* numbers = RootChild(u"logicalpagenumbers");
  if (CurPage() >= 0 && CurPage() < numbers->Count())
    return IntProp(numbers->Items(CurPage()), u"n", 0);
  return CurPage() - FirstPage() + 1;
}

Integer TfrxPreviewPages::GetLogicalTotalPages() {
  TfrxXMLItem* numbers = RootChild(u"logicalpagenumbers");
  // The total is absent, and reads as 0, until ResetLogicalPageNumber has closed the run this page
  // belongs to.
  if (CurPage() >= 0 && CurPage() < numbers->Count())
    return IntProp(numbers->Items(CurPage()), u"t", 0);
  return (Engine() ? Engine()->TotalPages() : 0) - FirstPage();
}

// ---------------------------------------------------------------------------------------------
// Reading pages

TfrxReportPage* TfrxPreviewPages::ReadWholePage(TfrxXMLItem* Item) {
  std::unique_ptr<TfrxReportPage> page(
      SameText(Item->Name(), u"TfrxDMPPage") ? new TfrxDMPPage(nullptr)
                                             : new TfrxReportPage(nullptr));
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOldFormat(FXMLDoc->OldVersion());
  serializer.SetOwner(page.get());
  serializer.ReadRootComponent(page.get(), Item);
  RemoveForeignObjects(page.get());
  return page.release();
}

void TfrxPreviewPages::AssignSourcePage(TfrxXMLSerializer& Serializer, TfrxReportPage* Page,
                                        TfrxReportPage* Source) {
  auto it = FSourcePageForms.find(Source);
  // The source page's own attributes are written and split once, then reused for each page made
  // from it. UpdatePageDimensions erases the entry when the paper changes.
  if (it == FSourcePageForms.end()) {
    TMemoryStream written;
    Source->SaveToStream(&written, false, true, false);
    written.SetPosition(0);
    TfrxXMLDocument form;
    form.LoadFromStream(&written, false);
    TfrxXMLSerializer splitter(nullptr);
    it = FSourcePageForms.emplace(Source, splitter.SplitAttributes(form.Root()->Text())).first;
  }
  // The page is new and has no report: nothing to clear, no report to tell of errors. The
  // form was written now, in the current format.
  Serializer.SetOldFormat(false);
  Serializer.ReadRootAttributes(Page, it->second);
}

void TfrxPreviewPages::RebuildObjects(TfrxXMLSerializer& Serializer, TfrxXMLItem* Item,
                                      TfrxComponent* Parent, Integer Depth) {
  if (Depth > MaxObjectDepth)
    throw EfrxPreparedPagesError(u"The prepared page nests its objects too deeply");
  for (Integer i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    TfrxComponent* source = SourceOf(child);
    // Objects of one source repeat on a page under the same name: the rebuilt objects have no
    // owner to keep their names unique; their parent frees them.
    std::unique_ptr<TfrxComponent> obj;
    if (source) {
      // The source's whole property text first, then what the printed object changed.
      obj.reset(Serializer.ReadComponentAttributes(
          nullptr, source->ClassType(), BaseAttributes(Serializer, source), child->Text()));
    } else {
      // An object printed without a source object is stored whole under its class name; only
      // objects that can stand on a page are made from it.
      TClass cls = GetClass(child->Name());
      // GetClass gives null for an unregistered name and PageObjectClass refuses null, so both an
      // unknown name and an unsuitable class stop here, before anything is made.
      if (!PageObjectClass(cls))
        throw EfrxPreparedPagesError(u"The prepared page holds an object of an unknown kind: " +
                                     child->Name());
      TfrxAttributes none;
      obj.reset(Serializer.ReadComponentAttributes(nullptr, cls, none, child->Text()));
    }
    const TPageObjectClass* kind = PageObjectClass(obj->ClassType());
    if (!kind)
      throw EfrxPreparedPagesError(u"The prepared page holds an object of an unknown kind: " +
                                   obj->ClassName());
    // The alias serves for lookup only; the object gets its template's name. From SetParent on the
    // parent owns it, so if a deeper call throws, the page held in GetPage frees it.
    if (source) obj->SetName(source->Name());
    obj->SetParent(Parent);
    TfrxComponent* made = obj.release();
    if (kind->Picture) {
      auto* picture = static_cast<TfrxPictureView*>(made);
      TGraphic* graphic = picture->Picture()->Graphic();
      if (!graphic || graphic->Empty()) FPictureCache->GetPicture(picture);
    }
    RebuildObjects(Serializer, child, made, Depth + 1);
  }
}

const TfrxPreviewPages::TPageObjectClass* TfrxPreviewPages::PageObjectClass(TClass Class) {
  for (const TPageObjectClass& c : FPageObjectClasses)
    if (c.Class == Class) return &c;
  if (!IsPageObjectClass(Class)) return nullptr;
  return &FPageObjectClasses.emplace_back(
      TPageObjectClass{Class, Class->InheritsFrom(TfrxPictureView::StaticClass())});
}

TfrxReportPage* TfrxPreviewPages::GetPage(Integer Index) {
  TfrxXMLItem* pages = PagesItem();
  if (pages->Count() == 0) return nullptr;
  // During a run pages may still be written to, so a built copy is not served again. Finish clears
  // the cache, so copies made in the run do not outlast it.
  if (!EngineRunning()) {
    for (size_t i = 0; i < FPageCache.size(); ++i) {
      if (FPageCache[i].first == Index) {
        if (i != 0) std::swap(FPageCache[0], FPageCache[i]);
        return FPageCache[0].second.get();
      }
    }
  }
  TfrxXMLItem* item = pages->Items(Index);
  if (!item->Loaded()) FXMLDoc->LoadItem(item);
  std::unique_ptr<TfrxReportPage> page;
  if (IsWholePageName(item->Name())) {
    page.reset(ReadWholePage(item));
  } else {
    Integer source = -1;
    const String& name = item->Name();
    // The name page12 means source page 12. A source page that is not in the list leaves nothing
    // to rebuild from, so the read fails.
    if (name.size() < 5 || !SameText(name.substr(0, 4), u"page") ||
        !TryStrToInt(name.substr(4), source) || source < 0 ||
        source >= Integer(FSourcePages.size()))
      throw EfrxPreparedPagesError(u"Prepared page " + IntToStr(Index + 1) +
                                   u" names no page it was made from: " + name);
    TfrxReportPage* sourcePage = FSourcePages[size_t(source)].get();
    page.reset(NewPageOfClass(sourcePage->ClassType()));
    // One serializer for the page and its objects: making one is not free.
    TfrxXMLSerializer serializer(nullptr);
    serializer.SetAttributeWays(&FAttributeWays);
    AssignSourcePage(serializer, page.get(), sourcePage);
    page->SetName(sourcePage->Name());
    // Set after AssignSourcePage, which switches to the current format for its own text; the
    // objects' text is in the format of the loaded document.
    serializer.SetOldFormat(FXMLDoc->OldVersion());
    RebuildObjects(serializer, item, page.get(), 0);
  }
  page->AlignChildren();
  // The cache owns the page: the pointer is good until the page is dropped or the cache is
  // cleared. The new page goes to the front, and the size test against 1 keeps it there even with
  // a limit of 0.
  TfrxReportPage* result = page.get();
  FPageCache.insert(FPageCache.begin(), {Index, std::move(page)});
  const Integer limit = Report() ? Report()->PreviewOptions()->PagesInCache() : 50;
  if (FPageCache.size() > 1 && Integer(FPageCache.size()) > limit) {
    const Integer dropped = FPageCache.back().first;
    if (Report() && Report()->EngineOptions()->UseFileCache() && dropped >= 0 &&
        dropped < pages->Count()) {
      TfrxXMLItem* droppedItem = pages->Items(dropped);
      // Pages written by ModifyPage or AddFrom are marked as not unloadable, so they keep their
      // XML in memory even when their built page is dropped.
      if (droppedItem->Unloadable() && droppedItem->Loaded()) FXMLDoc->UnloadItem(droppedItem);
    }
    FPageCache.pop_back();
  }
  return result;
}

TPoint TfrxPreviewPages::GetPageSize(Integer Index) {
  TfrxXMLItem* pages = PagesItem();
  if (Index < 0 || Index >= pages->Count()) return TPoint(0, 0);
  TfrxXMLItem* item = pages->Items(Index);
  // A page with a source takes its size from the source page, and nothing is built or loaded for
  // it. A whole page has to be built first.
  if (!IsWholePageName(item->Name())) {
    Integer source = -1;
    const String& name = item->Name();
    if (name.size() >= 5 && TryStrToInt(name.substr(4), source) && source >= 0 &&
        source < Integer(FSourcePages.size())) {
      TfrxReportPage* page = FSourcePages[size_t(source)].get();
      return TPoint(Integer(Round(page->Width())), Integer(Round(page->Height())));
    }
    return TPoint(0, 0);
  }
  TfrxReportPage* page = GetPage(Index);
  return page ? TPoint(Integer(Round(page->Width())), Integer(Round(page->Height())))
              : TPoint(0, 0);
}

// ---------------------------------------------------------------------------------------------
// Editing pages

void TfrxPreviewPages::AddEmptyPage(Integer Index) {
  TfrxXMLItem* pages = PagesItem();
  if (pages->Count() == 0) return;
  TfrxXMLItem* like = pages->Items(Index);
  auto* item = new TfrxXMLItem();
  // Only the name is copied, so a page with a source comes out blank on that source's paper. The
  // page that was at Index moves up by one.
  item->SetName(like->Name());
  pages->InsertItem(Index, item);
  ClearPageCache();
}

void TfrxPreviewPages::DeletePage(Integer Index) {
  TfrxXMLItem* pages = PagesItem();
  // The last remaining page is never deleted.
  if (pages->Count() < 2) return;
  delete pages->Items(Index);
  ClearPageCache();
}

void TfrxPreviewPages::ModifyPage(Integer Index, TfrxReportPage* Page) {
  TfrxXMLItem* item = PagesItem()->Items(Index);
  item->Clear();
  item->SetText(String());
  TfrxXMLSerializer serializer(nullptr);
  serializer.WriteRootComponent(Page, true, item);
  item->SetUnloadable(false);
  // Page may be one that GetPage returned and the cache owns, so the cache is cleared only after
  // writing. The caller must not use such a page afterwards.
  ClearPageCache();
}

void TfrxPreviewPages::AddFrom(TfrxReport* Report) {
  auto* other = dynamic_cast<TfrxPreviewPages*>(Report ? Report->PreviewPages() : nullptr);
  if (!other || other == this) return;
  TfrxXMLItem* pages = PagesItem();
  const Integer base = pages->Count();
  for (Integer i = 0; i < other->Count(); ++i) {
    TfrxReportPage* page = other->GetPage(i);
    TfrxXMLItem* item = pages->Add();
    TfrxXMLSerializer serializer(nullptr);
    // Stored whole, because the other store's aliases and source pages mean nothing here.
    serializer.WriteRootComponent(page, true, item);
    item->SetUnloadable(false);
  }
  TfrxXMLItem* anchors = other->RootChild(u"anchors");
  TfrxXMLItem* ownAnchors = RootChild(u"anchors");
  for (Integer i = 0; i < anchors->Count(); ++i) {
    TfrxXMLItem* item = ownAnchors->Add(anchors->Items(i)->Name());
    item->SetText(anchors->Items(i)->Text());
    // With 4 pages here before, an anchor on page 2 of the other store moves to page 6.
    item->SetProp(u"page", IntToStr(IntProp(item, u"page", 0) + base));
  }
  if (auto* outline = dynamic_cast<TfrxOutline*>(Outline())) {
    TfrxXMLItem* from = other->RootChild(u"outline");
    const Integer savedPage = CurPage();
    outline->LevelRoot();
    std::function<void(TfrxXMLItem*)> copyLevel = [&](TfrxXMLItem* Level) {
      for (Integer i = 0; i < Level->Count(); ++i) {
        TfrxXMLItem* entry = Level->Items(i);
        // The outline takes a new entry's page from CurPage, so it is moved for each entry and put
        // back at the end. Children are added right after their entry, and LevelUp then returns to
        // the entry's own level.
        SetCurPage(base + IntProp(entry, u"page", 0));
        outline->AddItem(entry->Prop(u"text"), IntProp(entry, u"top", 0));
        copyLevel(entry);
        outline->LevelUp();
      }
    };
    copyLevel(from);
    SetCurPage(savedPage);
  }
  if (other->Count() > 0) {
    // GetLastY measures the current page, so the other store's last page is made current first.
    other->SetCurPage(other->Count() - 1);
    FLastY = other->GetLastY(0);
    other->SetCurPage(-1);
  }
  ClearPageCache();
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitPreparedPagesUnit() {
  // One call sets both factories, so the present engine factory is passed back unchanged and only
  // the one for the page store is replaced.
  SetEngineFactories(EngineFactory(), [](TfrxReport* Report) {
    return std::unique_ptr<TfrxCustomPreviewPages>(new TfrxPreviewPages(Report));
  });
  SetOutlineFactory([](TfrxCustomPreviewPages* Pages) {
    return std::unique_ptr<TfrxCustomOutline>(new TfrxOutline(Pages));
  });
  // A report picks its printer by name from the process-wide list (made when first asked).
  SetInstalledPrinters({[](const String& Name) { return InstalledPrinterList()->IndexOf(Name); },
                        [](Integer Index) { InstalledPrinterList()->SetPrinterIndex(Index); }});
}

void DonePreparedPagesUnit() {
  SetEngineFactories(EngineFactory(), nullptr);
  SetOutlineFactory(nullptr);
  SetInstalledPrinters({});
}
