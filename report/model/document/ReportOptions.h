// The report's option objects: TfrxEngineOptions (how a run behaves and how errors are shown),
// TfrxPreviewOptions (the viewer), TfrxPrintOptions (printing) and TfrxReportOptions (document
// information and password). Each has defaults, a Clear that restores some of them, and an
// Assign that copies a fixed subset: a report load puts the host's options back through it.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

class TfrxReport;

TESSOR_ENUM(TfrxSilentMode, simMessageBoxes, simSilent, simReThrow)
TESSOR_ENUM(TfrxPreviewButton, pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline,
            pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen,
            pbNoEmail)
TESSOR_SET(TfrxPreviewButtons, TfrxPreviewButton)
TESSOR_ENUM(TfrxZoomMode, zmDefault, zmWholePage, zmPageWidth, zmManyPages)
TESSOR_ENUM(TfrxPrintMode, pmDefault, pmSplit, pmJoin, pmScale)
TESSOR_ENUM(TfrxPrintPages, ppAll, ppOdd, ppEven)
TESSOR_ENUM(TfrxDuplexMode, dmNone, dmVertical, dmHorizontal, dmSimplex)

class TfrxEngineOptions : public TPersistent {
  TESSOR_CLASS(TfrxEngineOptions, TPersistent)
 public:
  TfrxEngineOptions();

  // Copies from engine options everything but DestroyForms, EnableThreadSafe,
  // UseGlobalDataSetList and the thread; any other source is ignored.
  void Assign(TPersistent* Source) override;
  // ConvertNulls on, IgnoreDevByZero and DoublePass off; nothing else.
  void Clear();

  // Null data-field values become the field type's empty value.
  bool ConvertNulls() const { return FConvertNulls; }
  void SetConvertNulls(bool Value) { FConvertNulls = Value; }
  // The report restores itself after every run.
  bool DestroyForms() const { return FDestroyForms; }
  void SetDestroyForms(bool Value) { FDestroyForms = Value; }
  // Prepares twice so that the page count is known.
  bool DoublePass() const { return FDoublePass; }
  void SetDoublePass(bool Value) { FDoublePass = Value; }
  // Megabytes of prepared pages kept in memory.
  Integer MaxMemSize() const { return FMaxMemSize; }
  void SetMaxMemSize(Integer Value) { FMaxMemSize = Value; }
  bool PrintIfEmpty() const { return FPrintIfEmpty; }
  void SetPrintIfEmpty(bool Value) { FPrintIfEmpty = Value; }
  TObject* ReportThread() const { return FReportThread; }
  void SetReportThread(TObject* Value) { FReportThread = Value; }
  // Loading holds the process-wide load lock; no password is asked.
  bool EnableThreadSafe() const { return FEnableThreadSafe; }
  void SetEnableThreadSafe(bool Value) { FEnableThreadSafe = Value; }
  // Whether an error is shown in a box, ignored or raised again.
  TfrxSilentMode NewSilentMode() const { return FSilentMode; }
  void SetNewSilentMode(TfrxSilentMode Value) { FSilentMode = Value; }
  // The same as a Boolean: true is simSilent; writing false gives simMessageBoxes.
  bool SilentMode() const { return FSilentMode == simSilent; }
  void SetSilentMode(bool Value) { FSilentMode = Value ? simSilent : simMessageBoxes; }
  // Folder of temporary files; empty for the system's.
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& Value) { FTempDir = Value; }
  bool UseFileCache() const { return FUseFileCache; }
  void SetUseFileCache(bool Value) { FUseFileCache = Value; }
  // Data-set names resolve through the process-wide list.
  bool UseGlobalDataSetList() const { return FUseGlobalDataSetList; }
  void SetUseGlobalDataSetList(bool Value) { FUseGlobalDataSetList = Value; }
  // A division by zero in an expression is no error.
  bool IgnoreDevByZero() const { return FIgnoreDevByZero; }
  void SetIgnoreDevByZero(bool Value) { FIgnoreDevByZero = Value; }

 private:
  bool FConvertNulls = true;
  bool FDestroyForms = true;
  bool FDoublePass = false;
  Integer FMaxMemSize = 10;
  bool FPrintIfEmpty = true;
  TObject* FReportThread = nullptr;
  bool FEnableThreadSafe = false;
  TfrxSilentMode FSilentMode = simMessageBoxes;
  String FTempDir;
  bool FUseFileCache = false;
  bool FUseGlobalDataSetList = true;
  bool FIgnoreDevByZero = false;
};

class TfrxPreviewOptions : public TPersistent {
  TESSOR_CLASS(TfrxPreviewOptions, TPersistent)
 public:
  TfrxPreviewOptions();

  // Copies every value of other preview options; any other source is ignored.
  void Assign(TPersistent* Source) override;
  // The outline and thumbnail settings and the page cache size.
  void Clear();

  bool AllowEdit() const { return FAllowEdit; }
  void SetAllowEdit(bool Value) { FAllowEdit = Value; }
  TfrxPreviewButtons Buttons() const { return FButtons; }
  void SetButtons(TfrxPreviewButtons Value) { FButtons = Value; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  bool Maximized() const { return FMaximized; }
  void SetMaximized(bool Value) { FMaximized = Value; }
  bool MDIChild() const { return FMDIChild; }
  void SetMDIChild(bool Value) { FMDIChild = Value; }
  bool Modal() const { return FModal; }
  void SetModal(bool Value) { FModal = Value; }
  bool OutlineExpand() const { return FOutlineExpand; }
  void SetOutlineExpand(bool Value) { FOutlineExpand = Value; }
  bool OutlineVisible() const { return FOutlineVisible; }
  void SetOutlineVisible(bool Value) { FOutlineVisible = Value; }
  Integer OutlineWidth() const { return FOutlineWidth; }
  void SetOutlineWidth(Integer Value) { FOutlineWidth = Value; }
  Integer PagesInCache() const { return FPagesInCache; }
  void SetPagesInCache(Integer Value) { FPagesInCache = Value; }
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value) { FShowCaptions = Value; }
  bool ThumbnailVisible() const { return FThumbnailVisible; }
  void SetThumbnailVisible(bool Value) { FThumbnailVisible = Value; }
  // 1 is 100 %.
  Extended Zoom() const { return FZoom; }
  void SetZoom(Extended Value) { FZoom = Value; }
  TfrxZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TfrxZoomMode Value) { FZoomMode = Value; }
  bool PictureCacheInFile() const { return FPictureCacheInFile; }
  void SetPictureCacheInFile(bool Value) { FPictureCacheInFile = Value; }
  bool RTLPreview() const { return FRTLPreview; }
  void SetRTLPreview(bool Value) { FRTLPreview = Value; }

  // The buttons a new viewer shows: pbPrint up to pbExportQuick.
  static TfrxPreviewButtons DefaultButtons();

 private:
  bool FAllowEdit = true;
  TfrxPreviewButtons FButtons;
  bool FDoubleBuffered = true;
  bool FMaximized = true;
  bool FMDIChild = false;
  bool FModal = true;
  bool FOutlineExpand = true;
  bool FOutlineVisible = false;
  Integer FOutlineWidth = 120;
  Integer FPagesInCache = 50;
  bool FShowCaptions = false;
  bool FThumbnailVisible = false;
  Extended FZoom = 1;
  TfrxZoomMode FZoomMode = zmDefault;
  bool FPictureCacheInFile = false;
  bool FRTLPreview = false;
};

class TfrxPrintOptions : public TPersistent {
  TESSOR_CLASS(TfrxPrintOptions, TPersistent)
 public:
  TfrxPrintOptions();

  // Copies from print options everything but PagesOnSheet, SwapPageSize, PrnOutFileName and
  // Duplex; any other source is ignored.
  void Assign(TPersistent* Source) override;
  // The defaults, but SwapPageSize and PrnOutFileName stay.
  void Clear();

  Integer Copies() const { return FCopies; }
  void SetCopies(Integer Value) { FCopies = Value; }
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  // A page range text ("1,3,5-12"); empty for all.
  const String& PageNumbers() const { return FPageNumbers; }
  void SetPageNumbers(const String& Value) { FPageNumbers = Value; }
  Integer PagesOnSheet() const { return FPagesOnSheet; }
  void SetPagesOnSheet(Integer Value) { FPagesOnSheet = Value; }
  // A printer name; the "prDefault" text names none and keeps the current printer.
  const String& Printer() const { return FPrinter; }
  void SetPrinter(const String& Value) { FPrinter = Value; }
  TfrxPrintMode PrintMode() const { return FPrintMode; }
  void SetPrintMode(TfrxPrintMode Value) { FPrintMode = Value; }
  Integer PrintOnSheet() const { return FPrintOnSheet; }
  void SetPrintOnSheet(Integer Value) { FPrintOnSheet = Value; }
  TfrxPrintPages PrintPages() const { return FPrintPages; }
  void SetPrintPages(TfrxPrintPages Value) { FPrintPages = Value; }
  bool Reverse() const { return FReverse; }
  void SetReverse(bool Value) { FReverse = Value; }
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool Value) { FShowDialog = Value; }
  bool SwapPageSize() const { return FSwapPageSize; }
  void SetSwapPageSize(bool Value) { FSwapPageSize = Value; }
  const String& PrnOutFileName() const { return FPrnOutFileName; }
  void SetPrnOutFileName(const String& Value) { FPrnOutFileName = Value; }
  TfrxDuplexMode Duplex() const { return FDuplex; }
  void SetDuplex(TfrxDuplexMode Value) { FDuplex = Value; }
  Integer SplicingLine() const { return FSplicingLine; }
  void SetSplicingLine(Integer Value) { FSplicingLine = Value; }

 private:
  Integer FCopies = 1;
  bool FCollate = true;
  String FPageNumbers;
  Integer FPagesOnSheet = 0;
  String FPrinter;
  TfrxPrintMode FPrintMode = pmDefault;
  Integer FPrintOnSheet = 0;
  TfrxPrintPages FPrintPages = ppAll;
  bool FReverse = false;
  bool FShowDialog = true;
  bool FSwapPageSize = false;
  String FPrnOutFileName;
  TfrxDuplexMode FDuplex = dmNone;
  Integer FSplicingLine = 3;
};

// Asks for a document's password: true with the entered text when the user confirms. The
// window layer installs it; without one no password can be entered, so a protected document is
// refused.
using TfrxPasswordQuery = std::function<bool(String& Password)>;
void SetPasswordQuery(TfrxPasswordQuery Query);

class TfrxReportOptions : public TPersistent {
  TESSOR_CLASS(TfrxReportOptions, TPersistent)
 public:
  TfrxReportOptions();
  ~TfrxReportOptions() override;

  // Copies the document information and password of other report options (the connection
  // name without the settings look-up); any other source is ignored.
  void Assign(TPersistent* Source) override;
  // Empties the password fields, the connection, the init string and the name; with Info off
  // also the author, the description, the picture, the versions, and both dates become now.
  void Clear();
  // True when no password is set, or it was accepted before, or the host preset it; otherwise
  // asks for it. A wrong or missing answer adds "Invalid password" to the report's errors,
  // shows them by the silent mode and answers false.
  bool CheckPassword();

  const String& Author() const { return FAuthor; }
  void SetAuthor(const String& Value) { FAuthor = Value; }
  bool Compressed() const { return FCompressed; }
  void SetCompressed(bool Value) { FCompressed = Value; }
  // Setting a name hands each connection text the settings store gives for it to the report's
  // OnSetConnection.
  const String& ConnectionName() const { return FConnectionName; }
  void SetConnectionName(const String& Value);
  TDateTime CreateDate() const { return FCreateDate; }
  void SetCreateDate(TDateTime Value) { FCreateDate = Value; }
  TDateTime LastChange() const { return FLastChange; }
  void SetLastChange(TDateTime Value) { FLastChange = Value; }
  TStrings* Description() const { return FDescription.get(); }
  void SetDescription(TStrings* Value) { FDescription->Assign(Value); }
  const String& InitString() const { return FInitString; }
  void SetInitString(const String& Value) { FInitString = Value; }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  const String& Password() const { return FPassword; }
  void SetPassword(const String& Value) { FPassword = Value; }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  const String& VersionBuild() const { return FVersionBuild; }
  void SetVersionBuild(const String& Value) { FVersionBuild = Value; }
  const String& VersionMajor() const { return FVersionMajor; }
  void SetVersionMajor(const String& Value) { FVersionMajor = Value; }
  const String& VersionMinor() const { return FVersionMinor; }
  void SetVersionMinor(const String& Value) { FVersionMinor = Value; }
  const String& VersionRelease() const { return FVersionRelease; }
  void SetVersionRelease(const String& Value) { FVersionRelease = Value; }
  // The password last accepted or saved; never asked again.
  void SetPrevPassword(const String& Value) { FPrevPassword = Value; }
  const String& PrevPassword() const { return FPrevPassword; }
  // A password a host presets for loading.
  const String& HiddenPassword() const { return FHiddenPassword; }
  void SetHiddenPassword(const String& Value) { FHiddenPassword = Value; }
  // Load the document information only.
  bool Info() const { return FInfo; }
  void SetInfo(bool Value) { FInfo = Value; }

  // The picture is stored only when it holds one.
  bool IsPictureStored() const;

 private:
  String FAuthor;
  bool FCompressed = false;
  String FConnectionName;
  TDateTime FCreateDate = 0;
  TDateTime FLastChange = 0;
  std::unique_ptr<TStringList> FDescription;
  String FInitString;
  String FName;
  String FPassword;
  std::unique_ptr<TPicture> FPicture;
  TfrxReport* FReport = nullptr;
  String FVersionBuild, FVersionMajor, FVersionMinor, FVersionRelease;
  String FPrevPassword;
  String FHiddenPassword;
  bool FInfo = false;
};

void RegisterReportOptionsProps();
