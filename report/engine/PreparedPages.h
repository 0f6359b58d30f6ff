// The store of prepared pages: TfrxDictionary (aliases of the source objects) and
// TfrxPreviewPages (the prepared pages of a run, kept in one XML document as differences from
// cloned source pages, rebuilt into page objects on demand through a small cache, paged out to
// a temporary file when they grow large, saved to and loaded from prepared-report files, and
// handed to export filters).
//
// A prepared page does not hold copies of the printed objects: each report page of the run is
// cloned once as a source page, and every printed object is written as its difference from its
// source object, under a short alias ("m1", "b3") that names that object.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "report/model/document/EngineInterfaces.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"

class TfrxPictureCache;
class TfrxReportPage;

// A prepared-report file or a prepared page that cannot be used: the message says what is
// wrong with it.
TESSOR_DECLARE_EXCEPTION(EfrxPreparedPagesError, Exception)

// Aliases of source objects: the alias ("m1") to the source name ("Page0.Memo1") and the
// object. Aliases are kept in sorted order, source names in the order they were added.
class TfrxDictionary : public TObject {
  TESSOR_CLASS(TfrxDictionary, TObject)
 public:
  TfrxDictionary() = default;

  void Add(const String& Name, const String& SourceName, TfrxComponent* Obj);
  // A new alias made from Base, added; returns the alias.
  String AddUnique(const String& Base, const String& SourceName, TfrxComponent* Obj);
  // Base followed by the first free number, found by halving from 10000 and then counting up.
  String CreateUniqueName(const String& Base) const;
  void Clear();
  // nullptr (empty) for an unknown alias.
  TfrxComponent* GetObject(const String& Name) const;
  String GetSourceName(const String& Name) const;
  // The aliases in sorted order.
  std::vector<String> Names() const;
  Integer Count() const { return Integer(FNames.size()); }

 private:
  struct TLess {
    bool operator()(const String& a, const String& b) const;
  };
  // Alias to the index in FSourceNames.
  std::map<String, Integer, TLess> FNames;
  // The same aliases as added, for lookups by the exact name (pages name their objects so).
  std::unordered_map<String, Integer> FExactNames;
  std::vector<std::pair<String, TfrxComponent*>> FSourceNames;
};

class TfrxPreviewPages : public TfrxCustomPreviewPages {
  TESSOR_CLASS(TfrxPreviewPages, TfrxCustomPreviewPages)
 public:
  explicit TfrxPreviewPages(TfrxReport* AReport);
  ~TfrxPreviewPages() override;

  Integer GetCount() override;
  // A rebuilt page, owned by the page cache: valid until the next GetPage, ClearPageCache or
  // page edit. nullptr when the store is empty; EListError for an index outside it.
  TfrxReportPage* GetPage(Integer Index) override;
  // (0, 0) for an empty store or an index outside it.
  TPoint GetPageSize(Integer Index) override;
  void Clear() override;
  void Initialize() override;
  void AddObject(TfrxComponent* Obj) override;
  void AddPage(TfrxReportPage* Page) override;
  void AddSourcePage(TfrxReportPage* Page) override;
  void AddToSourcePage(TfrxComponent* Obj) override;
  void BeginPass() override;
  void ClearFirstPassPages() override;
  void CutObjects(Integer APosition) override;
  void Finish() override;
  void IncLogicalPageNumber() override;
  void ResetLogicalPageNumber() override;
  void PasteObjects(Extended X, Extended Y) override;
  void ShiftAnchors(Integer From, Integer NewTop) override;
  void AddPicture(TfrxPictureView* Picture) override;
  bool BandExists(TfrxBand* Band) override;
  Integer GetCurPosition() override;
  Integer GetAnchorCurPosition() override;
  Extended GetLastY(Extended ColumnPosition) override;
  Integer GetLogicalPageNo() override;
  Integer GetLogicalTotalPages() override;
  void AddEmptyPage(Integer Index) override;
  void DeletePage(Integer Index) override;
  void ModifyPage(Integer Index, TfrxReportPage* Page) override;
  void AddFrom(TfrxReport* Report) override;
  // Reads a prepared report. A file that is not one, or that names classes or objects it may
  // not, raises EfrxPreparedPagesError (or the XML layer's format error) and leaves the store
  // (and the report's preview settings) as they were.
  void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false) override;
  void SaveToStream(TStream* Stream) override;
  // False for a missing file (an EFOpenError with ExceptionIfNotFound). A file that cannot be
  // read raises EfrxPreparedPagesError naming it and the reason; the store stays as it was.
  bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false) override;
  void SaveToFile(const String& FileName) override;
  // Hands the pages to the filter. True only when the export ran to its end: false when there
  // is no filter, its dialog was not confirmed, the user cancelled, the page list is not
  // valid, or an error stopped it (the error is in the report's Errors).
  bool Export(TfrxCustomExportFilter* Filter) override;
  // Prints the pages on the current printer of the printer list, in the mode of the report's
  // print options (after the print dialog when they ask for it). True only when at least one
  // sheet went to the printer and the job ended normally: false when there is no printer, the
  // dialog was cancelled, the printer is not valid, no page matched, the user cancelled, or an
  // error stopped the job (the job is then aborted and the error passed on).
  bool Print() override;

  // Draws page Index at the scales (device pixels per report pixel) with the paper's top-left
  // corner at the offset. On a printer canvas views that are not printable are left out; on a
  // metafile canvas every view is drawn. Nothing for an index outside the store.
  void DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                Extended OffsetX, Extended OffsetY) override;
  // The object under (X, Y) of page Index as drawn with Scale and the offsets: the cursor to
  // show, the status and hint texts, and with Click its link, its click events and the
  // expanding or collapsing of a drill-down group.
  void ObjectOver(Integer Index, Integer X, Integer Y, TMouseButton Button,
                  TShiftState Shift, Extended Scale, Extended OffsetX,
                  Extended OffsetY, bool Click, TCursor& Cursor, bool DBClick) override;
  // A view's link: "@" and a page number shows that page, "#" and a name scrolls to that
  // anchor, an http, https or mailto link opens in the desktop's program for it; anything else
  // (and a page link that is no number) does nothing.
  void FollowLink(const String& Url);

  // Anchors: named positions on the pages.
  void AddAnchor(const String& Text);
  // The last anchor of that name (case ignored), nullptr when none.
  TfrxXMLItem* FindAnchor(const String& Text);
  // The anchor's page from 1; 1 when there is no such anchor.
  Integer GetAnchorPage(const String& Text);

  // Gives the source page that Page was cloned from (the last source page when none) the size
  // Width x Height pixels; every page prepared from it takes the new size.
  void UpdatePageDimensions(TfrxReportPage* Page, Extended Width, Extended Height);
  // Frees every rebuilt page.
  void ClearPageCache();

  TfrxXMLDocument* XMLDoc() const { return FXMLDoc.get(); }
  TfrxPictureCache* PictureCache() const { return FPictureCache.get(); }
  TfrxDictionary* Dictionary() const { return FDictionary.get(); }
  Integer SourcePageCount() const { return Integer(FSourcePages.size()); }
  TfrxReportPage* SourcePages(Integer Index) const { return FSourcePages.at(size_t(Index)).get(); }
  // The one-line form a source object is rebuilt from (class name and properties).
  String BaseText(TfrxComponent* SourceObj) const;
  // Index of the source page cloned from Page, -1 when none.
  Integer SourcePageIndex(TfrxReportPage* Page) const;
  Integer CopyNo() const { return FCopyNo; }
  void SetCopyNo(Integer Value) { FCopyNo = Value; }
  Extended PrintScale() const { return FPrintScale; }
  void SetPrintScale(Extended Value) { FPrintScale = Value; }
  // How many rebuilt pages the cache holds now.
  Integer CachedPageCount() const { return Integer(FPageCache.size()); }

 private:
  friend class TfrxOutline;

  TfrxXMLItem* PagesItem();
  TfrxXMLItem* RootChild(const String& Name);
  bool EngineRunning() const;
  bool FinalPassNow() const;
  void UnloadFinishedPages();
  void StoreObjectDiff(TfrxComponent* Obj, TfrxXMLItem* Parent, bool WholeForm);
  void RebuildObjects(TfrxXMLSerializer& Serializer, TfrxXMLItem* Item, TfrxComponent* Parent,
                      Integer Depth);
  TfrxComponent* CloneSourceTree(TfrxComponent* Source, TfrxComponent* ParentClone,
                                 std::vector<std::pair<TfrxComponent*, TfrxComponent*>>& Pairs);
  void SetBaseText(TfrxComponent* SourceObj);
  // The base text's attributes, split on first use and kept: pages are read back without
  // splitting the same text again for every printed object.
  TfrxAttributes& BaseAttributes(TfrxXMLSerializer& Serializer, TfrxComponent* SourceObj);
  void FreeSourcePages();
  // A class objects on a page may be of, and whether it is a picture's; nullptr for other
  // classes. Worked out once per class: pages are rebuilt object by object.
  struct TPageObjectClass {
    TClass Class;
    bool Picture;
  };
  const TPageObjectClass* PageObjectClass(TClass Class);
  // The source object of a page element's child, nullptr when its name is no alias.
  TfrxComponent* SourceOf(TfrxXMLItem* Item) const;
  TfrxXMLItem* CurPageItem();
  void WritePreparedReport();
  // Reads Stream into this store, which must be fresh; FTempStream is Stream meanwhile.
  void ReadStream(TStream* Stream, bool AllowPartialLoading);
  void ReadPreparedReport();
  // The report's preview settings from the loaded file.
  void ReadReportSettings();
  // Exchanges the loaded content (document, source pages, aliases, pictures, positions).
  void SwapContent(TfrxPreviewPages& Other);
  void CheckPreparedReport();
  TfrxReportPage* ReadWholePage(TfrxXMLItem* Item);
  // Gives Page the properties of source page Source (as Assign does) from the source page's
  // stored form, written and split once: pages are read back without writing or parsing their
  // source again.
  void AssignSourcePage(TfrxXMLSerializer& Serializer, TfrxReportPage* Page, TfrxReportPage* Source);

  std::unique_ptr<TfrxXMLDocument> FXMLDoc;
  TfrxXMLItem* FPagesItem = nullptr;
  std::vector<std::unique_ptr<TfrxReportPage>> FSourcePages;
  std::unordered_map<TfrxComponent*, String> FBaseTexts;
  std::unordered_map<TfrxComponent*, TfrxAttributes> FBaseAttributes;
  // Source pages' properties as Assign writes them, split, by source page.
  std::unordered_map<TfrxReportPage*, TfrxAttributes> FSourcePageForms;
  // How stored attribute names apply to each class, kept across rebuilt pages.
  TfrxAttributeWays FAttributeWays;
  // Classes known to be page object classes (std::deque: what PageObjectClass returned stays).
  std::deque<TPageObjectClass> FPageObjectClasses;
  std::unique_ptr<TfrxDictionary> FDictionary;
  // Most recently used first: the page index and the rebuilt page.
  std::vector<std::pair<Integer, std::unique_ptr<TfrxReportPage>>> FPageCache;
  std::unique_ptr<TfrxPictureCache> FPictureCache;
  Int64 FXMLSize = 0;
  Integer FLogicalPageN = 0;
  Integer FFirstPageIndex = -1;
  Integer FFirstObjectIndex = 0;
  Integer FFirstOutlineIndex = 0;
  Extended FLastY = 0;
  TStream* FTempStream = nullptr;
  bool FAllowPartialLoading = false;
  Integer FCopyNo = 0;
  Extended FPrintScale = 1;
};

// Makes every report created from now on get a store of prepared pages (and its outline); the
// engine factory in place stays. Undone by DonePreparedPagesUnit.
void InitPreparedPagesUnit();
void DonePreparedPagesUnit();
