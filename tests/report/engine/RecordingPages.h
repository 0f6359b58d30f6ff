// A store of prepared pages for the engine's tests: it keeps each stored band with its objects
// (class, name, position, size and, for memos, the text), moves them as the engine cuts and
// pastes keep blocks, answers the engine's questions about the current page, and writes the
// pages as an XML dump that tests compare with golden files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/model/EngineInterfaces.h"

class TRecordingPages : public TfrxCustomPreviewPages {
  TESSOR_CLASS(TRecordingPages, TfrxCustomPreviewPages)
 public:
  explicit TRecordingPages(TfrxReport* AReport) : TfrxCustomPreviewPages(AReport) {}

  struct TElement {
    String ClassName, Name, Text;
    Extended L = 0, T = 0, W = 0, H = 0;
    TfrxComponent* Source = nullptr;
    std::vector<TElement> Children;
  };
  struct TPage {
    std::vector<TElement> Objects;
    Extended Width = 0, Height = 0;
  };
  struct TAnchor {
    String Text;
    Integer Page = 0, Top = 0;
  };

  Integer GetCount() override { return Integer(FPages.size()); }
  TfrxReportPage* GetPage(Integer) override { return nullptr; }
  void Clear() override;
  void Initialize() override;
  void AddObject(TfrxComponent* Obj) override;
  void AddPage(TfrxReportPage* Page) override;
  void AddSourcePage(TfrxReportPage*) override {}
  void BeginPass() override;
  void ClearFirstPassPages() override;
  void CutObjects(Integer APosition) override;
  void PasteObjects(Extended X, Extended Y) override;
  void Finish() override;
  void IncLogicalPageNumber() override {}
  void ResetLogicalPageNumber() override {}
  void ShiftAnchors(Integer From, Integer NewTop) override;
  void AddPicture(TfrxPictureView*) override {}
  bool BandExists(TfrxBand* Band) override;
  Integer GetCurPosition() override;
  Integer GetAnchorCurPosition() override { return Integer(Anchors.size()) - 1; }
  Extended GetLastY(Extended ColumnPosition) override;
  Integer GetLogicalPageNo() override { return CurPage() + 1; }
  Integer GetLogicalTotalPages() override { return Count(); }
  void ModifyPage(Integer, TfrxReportPage*) override {}

  // An anchor at the engine's position on the current page.
  void AddAnchor(const String& Text);

  // The pages as XML text (UTF-8).
  std::string Dump() const;
  const std::vector<TPage>& Pages() const { return FPages; }

  std::vector<TAnchor> Anchors;
  // Called after every page is added.
  std::function<void(Integer Count)> OnPageAdded;
  // Pages prepared by the first pass of a double-pass run.
  Integer FirstPassCount = -1;

 private:
  std::vector<TPage> FPages;
  std::vector<TElement> FCut;
  Integer FFirstPassStart = 0;
};
