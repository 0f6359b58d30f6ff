// The services the report model calls but does not implement, as abstract bases: the engine
// (TfrxCustomEngine), the outline of a prepared document (TfrxCustomOutline), the store of
// prepared pages (TfrxCustomPreviewPages), the viewer control (TfrxCustomPreview), the export
// filters (TfrxCustomExportFilter, which enter the export filter registry as they are made)
// and the designer (TfrxCustomDesigner). An operation the base leaves abstract raises
// EAbstractError when a descendant does not provide it.
//
// The viewer and the designer are windows; until the window layer exists they are components.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Variants.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/base/ReportEvents.h"
#include "report/model/document/Views.h"

class TfrxBand;
class TfrxCustomExportFilter;
class TfrxCustomPreviewPages;
class TfrxDialogPage;
class TfrxPage;
class TfrxPictureView;
class TfrxReportPage;
class TfrxXMLItem;

TESSOR_ENUM(TfrxAddPageAction, apWriteOver, apAdd)

using TfrxRunDialogEvent = std::function<void(TfrxDialogPage* Page)>;

class TfrxCustomEngine : public TPersistent {
  TESSOR_CLASS(TfrxCustomEngine, TPersistent)
 public:
  // Keeps the report and makes the notify list.
  explicit TfrxCustomEngine(TfrxReport* AReport);
  ~TfrxCustomEngine() override;

  virtual Extended GetPageHeight() { return FPageHeight; }
  virtual void EndPage();
  virtual void BreakAllKeep() {}
  virtual void NewColumn();
  virtual void NewPage();
  // Nothing for nullptr.
  virtual void ShowBand(TfrxBand* Band);
  virtual void ShowBand(TClass Band);
  virtual Extended HeaderHeight();
  virtual Extended FooterHeight();
  virtual Extended FreeSpace();
  // SUM, AVG, MIN, MAX and COUNT.
  virtual Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band,
                                    Integer Flags);
  // Prepares all pages; true when the run completed.
  virtual bool Run();

  // The band of that name (any object the report finds by it) goes to ShowBand; nullptr when
  // there is none.
  void ShowBandByName(const String& BandName);
  // Sets the report's Terminated.
  void StopReport();

  Integer CurColumn() const { return FCurColumn; }
  void SetCurColumn(Integer Value) { FCurColumn = Value; }
  Integer CurVColumn() const { return FCurVColumn; }
  void SetCurVColumn(Integer Value) { FCurVColumn = Value; }
  // The record number within its band and through the whole report.
  Integer CurLine() const { return FCurLine; }
  void SetCurLine(Integer Value) { FCurLine = Value; }
  Integer CurLineThrough() const { return FCurLineThrough; }
  void SetCurLineThrough(Integer Value) { FCurLineThrough = Value; }
  Extended CurX() const { return FCurX; }
  void SetCurX(Extended Value) { FCurX = Value; }
  Extended CurY() const { return FCurY; }
  void SetCurY(Extended Value) { FCurY = Value; }
  // The report's EngineOptions.DoublePass.
  bool DoublePass() const;
  // False during the first pass of a double-pass run.
  bool FinalPass() const { return FFinalPass; }
  void SetFinalPass(bool Value) { FFinalPass = Value; }
  TList* NotifyList() const { return FNotifyList.get(); }
  Extended PageHeight() { return GetPageHeight(); }
  void SetPageHeight(Extended Value) { FPageHeight = Value; }
  Extended PageWidth() const { return FPageWidth; }
  void SetPageWidth(Extended Value) { FPageWidth = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  TfrxReport* Report() const { return FReport; }
  // True while a run is in progress.
  bool Running() const { return FRunning; }
  void SetRunning(bool Value) { FRunning = Value; }
  TDateTime StartDate() const { return FStartDate; }
  void SetStartDate(TDateTime Value) { FStartDate = Value; }
  TDateTime StartTime() const { return FStartTime; }
  void SetStartTime(TDateTime Value) { FStartTime = Value; }
  Integer TotalPages() const { return FTotalPages; }
  void SetTotalPages(Integer Value) { FTotalPages = Value; }
  bool SecondScriptCall() const { return FSecondScriptCall; }
  void SetSecondScriptCall(bool Value) { FSecondScriptCall = Value; }

  TfrxRunDialogEvent OnRunDialog;

 private:
  Integer FCurColumn = 0;
  Integer FCurVColumn = 0;
  Integer FCurLine = 0;
  Integer FCurLineThrough = 0;
  Extended FCurX = 0;
  Extended FCurY = 0;
  bool FFinalPass = false;
  std::unique_ptr<TList> FNotifyList;
  Extended FPageHeight = 0;
  Extended FPageWidth = 0;
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxReport* FReport;
  bool FRunning = false;
  TDateTime FStartDate = 0;
  TDateTime FStartTime = 0;
  Integer FTotalPages = 0;
  bool FSecondScriptCall = false;
};

class TfrxCustomOutline : public TPersistent {
  TESSOR_CLASS(TfrxCustomOutline, TPersistent)
 public:
  // Keeps the prepared pages.
  explicit TfrxCustomOutline(TfrxCustomPreviewPages* APreviewPages);

  virtual Integer GetCount();
  virtual void AddItem(const String& Text, Integer Top);
  virtual void LevelDown(Integer Index);
  virtual void LevelRoot();
  virtual void LevelUp();
  virtual void GetItem(Integer Index, String& Text, Integer& Page, Integer& Top);
  virtual void ShiftItems(TfrxXMLItem* From, Integer NewTop);
  virtual TfrxXMLItem* GetCurPosition();

  Integer Count() { return GetCount(); }
  // The engine of the prepared pages.
  TfrxCustomEngine* Engine() const;
  TfrxXMLItem* CurItem() const { return FCurItem; }
  void SetCurItem(TfrxXMLItem* Value) { FCurItem = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }

 private:
  TfrxXMLItem* FCurItem = nullptr;
  TfrxCustomPreviewPages* FPreviewPages;
};

// Makes the outline of a store of prepared pages. The engine installs it; without one a store
// has no outline.
using TfrxOutlineFactory =
    std::function<std::unique_ptr<TfrxCustomOutline>(TfrxCustomPreviewPages* PreviewPages)>;
void SetOutlineFactory(TfrxOutlineFactory Factory);

class TfrxCustomPreviewPages : public TObject {
  TESSOR_CLASS(TfrxCustomPreviewPages, TObject)
 public:
  // Keeps the report and makes the outline.
  explicit TfrxCustomPreviewPages(TfrxReport* AReport);
  ~TfrxCustomPreviewPages() override;

  virtual Integer GetCount();
  virtual TfrxReportPage* GetPage(Integer Index);
  virtual TPoint GetPageSize(Integer Index);
  virtual void Clear();
  // Starts the run's progress.
  virtual void Initialize();
  virtual void AddObject(TfrxComponent* Obj);
  virtual void AddPage(TfrxReportPage* Page);
  virtual void AddSourcePage(TfrxReportPage* Page);
  virtual void AddToSourcePage(TfrxComponent* Obj);
  virtual void BeginPass();
  virtual void ClearFirstPassPages();
  virtual void CutObjects(Integer APosition);
  virtual void Finish();
  virtual void IncLogicalPageNumber();
  virtual void ResetLogicalPageNumber();
  virtual void PasteObjects(Extended X, Extended Y);
  virtual void ShiftAnchors(Integer From, Integer NewTop);
  // Anchors of the prepared pages, reached from report scripts through the engine.
  virtual void AddAnchor(const String& Text);
  virtual Integer GetAnchorPage(const String& Text);
  virtual void AddPicture(TfrxPictureView* Picture);
  virtual bool BandExists(TfrxBand* Band);
  virtual Integer GetCurPosition();
  virtual Integer GetAnchorCurPosition();
  virtual Extended GetLastY(Extended ColumnPosition);
  virtual Integer GetLogicalPageNo();
  virtual Integer GetLogicalTotalPages();
  virtual void AddEmptyPage(Integer Index);
  virtual void DeletePage(Integer Index);
  virtual void ModifyPage(Integer Index, TfrxReportPage* Page);
  virtual void DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                        Extended OffsetX, Extended OffsetY);
  virtual void ObjectOver(Integer Index, Integer X, Integer Y, TMouseButton Button,
                          TShiftState Shift, Extended Scale, Extended OffsetX,
                          Extended OffsetY, bool Click, TCursor& Cursor, bool DBClick);
  virtual void AddFrom(TfrxReport* Report);
  virtual void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false);
  virtual void SaveToStream(TStream* Stream);
  virtual bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false);
  virtual void SaveToFile(const String& FileName);
  // True when printing ran.
  virtual bool Print();
  // True when the export ran.
  virtual bool Export(TfrxCustomExportFilter* Filter);

  Integer Count() { return GetCount(); }
  TfrxReportPage* Page(Integer Index) { return GetPage(Index); }
  TfrxAddPageAction AddPageAction() const { return FAddPageAction; }
  void SetAddPageAction(TfrxAddPageAction Value) { FAddPageAction = Value; }
  // The page being filled, from 0.
  Integer CurPage() const { return FCurPage; }
  void SetCurPage(Integer Value) { FCurPage = Value; }
  // The page shown in the viewer.
  Integer CurPreviewPage() const { return FCurPreviewPage; }
  void SetCurPreviewPage(Integer Value) { FCurPreviewPage = Value; }
  TfrxCustomEngine* Engine() const { return FEngine; }
  void SetEngine(TfrxCustomEngine* Value) { FEngine = Value; }
  Integer FirstPage() const { return FFirstPage; }
  void SetFirstPage(Integer Value) { FFirstPage = Value; }
  TfrxCustomOutline* Outline() const { return FOutline.get(); }
  TfrxReport* Report() const { return FReport; }

 private:
  TfrxAddPageAction FAddPageAction = apWriteOver;
  Integer FCurPage = 0;
  Integer FCurPreviewPage = 0;
  TfrxCustomEngine* FEngine = nullptr;
  Integer FFirstPage = 0;
  std::unique_ptr<TfrxCustomOutline> FOutline;
  TfrxReport* FReport;
};

class TfrxCustomPreview : public TCustomControl {
  TESSOR_CLASS(TfrxCustomPreview, TCustomControl)
 public:
  explicit TfrxCustomPreview(TComponent* AOwner) : TCustomControl(AOwner) {}
  // Its report no longer has a viewer.
  ~TfrxCustomPreview() override;

  virtual void Init();
  virtual void Lock();
  virtual void Unlock();
  virtual void RefreshReport();
  // Progress of a run, export or print; pages count from 0.
  virtual void InternalOnProgressStart(TfrxReport* Sender, TfrxProgressType ProgressType,
                                       Integer Progress);
  virtual void InternalOnProgress(TfrxReport* Sender, TfrxProgressType ProgressType,
                                  Integer Progress);
  virtual void InternalOnProgressStop(TfrxReport* Sender, TfrxProgressType ProgressType,
                                      Integer Progress);

  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  bool UseReportHints() const { return FUseReportHints; }
  void SetUseReportHints(bool Value) { FUseReportHints = Value; }

 private:
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxReport* FReport = nullptr;
  bool FUseReportHints = false;
};

class TfrxCustomExportFilter : public TComponent {
  TESSOR_CLASS(TfrxCustomExportFilter, TComponent)
 public:
  // Enters ExportFilterRegistry unless made by CreateNoRegister.
  explicit TfrxCustomExportFilter(TComponent* AOwner);
  // Leaves the registry (when it entered it).
  ~TfrxCustomExportFilter() override;
  // A filter of AClass (a TfrxCustomExportFilter class) made in full, without owner and
  // without entering the registry; the caller frees it.
  static TfrxCustomExportFilter* CreateNoRegister(TClass AClass);

  // The filter's name in the export menu (a string-table text); empty here.
  virtual String GetDescription() { return String(); }
  // The options dialog; here mrOk.
  virtual TModalResult ShowModal() { return mrOk; }
  // False ends the export quietly.
  virtual bool Start() { return true; }
  virtual void ExportObject(TfrxComponent* Obj);
  virtual void Finish() {}
  virtual void FinishPage(TfrxReportPage*, Integer) {}
  virtual void StartPage(TfrxReportPage*, Integer) {}

  // Only the page shown in the viewer.
  bool CurPage() const { return FCurPage; }
  void SetCurPage(bool Value) { FCurPage = Value; }
  bool ExportNotPrintable() const { return FExportNotPrintable; }
  void SetExportNotPrintable(bool Value) { FExportNotPrintable = Value; }
  const String& FileName() const { return FName; }
  void SetFileName(const String& Value) { FName = Value; }
  bool NoRegister() const { return FNoRegister; }
  // A page range text.
  const String& PageNumbers() const { return FPageNumbers; }
  void SetPageNumbers(const String& Value) { FPageNumbers = Value; }
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool Value) { FShowDialog = Value; }
  // Written to instead of a file when set.
  TStream* Stream() const { return FStream; }
  void SetStream(TStream* Value) { FStream = Value; }
  bool UseFileCache() const { return FUseFileCache; }
  void SetUseFileCache(bool Value) { FUseFileCache = Value; }
  const String& DefaultPath() const { return FDefaultPath; }
  void SetDefaultPath(const String& Value) { FDefaultPath = Value; }
  bool SlaveExport() const { return FSlaveExport; }
  void SetSlaveExport(bool Value) { FSlaveExport = Value; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool Value) { FShowProgress = Value; }
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  const String& FilterDesc() const { return FFilterDesc; }
  void SetFilterDesc(const String& Value) { FFilterDesc = Value; }
  bool SuppressPageHeadersFooters() const { return FSuppressPageHeadersFooters; }
  void SetSuppressPageHeadersFooters(bool Value) { FSuppressPageHeadersFooters = Value; }
  const String& ExportTitle() const { return FTitle; }
  void SetExportTitle(const String& Value) { FTitle = Value; }
  bool OverwritePrompt() const { return FOverwritePrompt; }
  void SetOverwritePrompt(bool Value) { FOverwritePrompt = Value; }
  // A list the filter may make; freed with the filter.
  TStrings* Files() const { return FFiles.get(); }
  void SetFiles(TStrings* Value) { FFiles.reset(Value); }
  TDateTime CreationTime() const { return FCreationTime; }
  void SetCreationTime(TDateTime Value) { FCreationTime = Value; }
  bool DataOnly() const { return FDataOnly; }
  void SetDataOnly(bool Value) { FDataOnly = Value; }

  TNotifyEvent OnBeginExport;

 private:
  bool FCurPage = false;
  bool FExportNotPrintable = false;
  String FName;
  bool FNoRegister = false;
  String FPageNumbers;
  TfrxReport* FReport = nullptr;
  bool FShowDialog = true;
  TStream* FStream = nullptr;
  bool FUseFileCache = true;
  String FDefaultPath;
  bool FSlaveExport = false;
  bool FShowProgress = true;
  String FDefaultExt;
  String FFilterDesc;
  bool FSuppressPageHeadersFooters = false;
  String FTitle;
  bool FOverwritePrompt = false;
  std::unique_ptr<TStrings> FFiles;
  TDateTime FCreationTime = 0;
  bool FDataOnly = false;
};

// No designer exists in this program; the base keeps what the report reads of one.
class TfrxCustomDesigner : public TComponent {
  TESSOR_CLASS(TfrxCustomDesigner, TComponent)
 public:
  // Keeps the report and makes the object and selection lists.
  TfrxCustomDesigner(TComponent* AOwner, TfrxReport* AReport, bool APreviewDesigner = false);
  ~TfrxCustomDesigner() override;

  // True also marks the report modified.
  virtual void SetModified(bool Value);
  virtual void SetPage(TfrxPage* Value) { FPage = Value; }
  virtual TStrings* GetCode();
  virtual String InsertExpression(const String& Expr);
  virtual void Lock();
  virtual void ReloadPages(Integer Index);
  virtual void ReloadReport();
  virtual void UpdateDataTree();
  virtual void UpdatePage();

  TfrxReport* Report() const { return FReport; }
  bool IsPreviewDesigner() const { return FIsPreviewDesigner; }
  bool Modified() const { return FModified; }
  TfrxPage* Page() const { return FPage; }
  TList* Objects() const { return FObjects.get(); }
  TList* SelectedObjects() const { return FSelectedObjects.get(); }
  String FMemoFontName;
  Integer FMemoFontSize = 0;
  bool FUseObjectFont = false;
  TComponent* FParentForm = nullptr;

 private:
  TfrxReport* FReport;
  bool FIsPreviewDesigner;
  bool FModified = false;
  std::unique_ptr<TList> FObjects;
  std::unique_ptr<TList> FSelectedObjects;
  TfrxPage* FPage = nullptr;
};

void RegisterEngineInterfaceProps();
