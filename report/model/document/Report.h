// TfrxReport, the report document: the root of one report's object tree and the object through
// which a host uses the report library. It owns the pages, the data sets it may use, the report
// variables, the report script and its expression cache, the option objects and the style
// sheet, the engine with its prepared pages, and the error list.
//
// Its work is split over four sources: the document (construction, clearing, loading and
// saving, the data page, settings store and printer choice) in Report.cpp; value resolution,
// the script functions and PrepareScript in ValueResolution.cpp; preparing, showing, printing,
// exporting, progress and script events in ReportRun.cpp; template inheritance in
// TemplateInheritance.cpp.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Variants.h"
#include "platform/ui/controls/Controls.h"
#include "report/model/base/ReportEvents.h"
#include "report/model/document/ReportComponents.h"

class TCustomIniFile;
class TfsCustomVariable;
class TfsScript;
class TfrxCustomDatabase;
class TfrxCustomEngine;
class TfrxCustomExportFilter;
class TfrxCustomPreview;
class TfrxCustomPreviewPages;
class TfrxDataSet;
class TfrxEngineOptions;
class TfrxExpressionCache;
class TfrxPage;
class TfrxPreviewOptions;
class TfrxPreviewWindow;
class TfrxPrintOptions;
class TfrxProgressWindow;
class TfrxReportDataSets;
class TfrxReportOptions;
class TfrxReportPage;
class TfrxReportTimer;
class TfrxStyles;
class TfrxVariables;
class TfrxView;
class TfrxXMLSerializer;

TESSOR_ENUM(TfrxInheriteMode, imDefault, imDelete, imRename)

// Called with each connection text the settings store gives for a report's connection name.
using TfrxSetConnectionEvent = std::function<void(const String& ConnString)>;
using TfrxEditConnectionEvent = std::function<String(const String& ConnString)>;
using TfrxBeforePrintEvent = std::function<void(TfrxReportComponent* Sender)>;
using TfrxUserFunctionEvent = std::function<Variant(const String& MethodName, Variant& Params)>;
using TfrxProgressEvent =
    std::function<void(TfrxReport* Sender, TfrxProgressType ProgressType, Integer Progress)>;
using TfrxClickObjectEvent =
    std::function<void(TfrxView* Sender, TMouseButton Button,
                       TShiftState Shift, bool& Modified)>;
using TfrxMouseOverObjectEvent = std::function<void(TfrxView* Sender)>;
using TfrxPrintPageEvent = std::function<void(TfrxReportPage* Page, Integer CopyNo)>;
using TfrxLoadTemplateEvent = std::function<void(TfrxReport* Report, const String& TemplateName)>;
using TfrxManualBuildEvent = std::function<void(TfrxPage* Page)>;
using TfrxBeforeConnectEvent = std::function<void(TfrxCustomDatabase* Sender, bool& Connected)>;
using TfrxAfterDisconnectEvent = std::function<void(TfrxCustomDatabase* Sender)>;

// Limits a report puts on its script for each outermost run (the main block, one event, one
// expression): statements and loop passes, and wall time. A report from an outside hand may
// loop forever; these stop it. The memory budget bounds what the script's strings and arrays
// hold, so that such a report cannot take all memory either.
// The steps and time are the engine's own defaults, which a bare script has too.
constexpr Int64 frxDefaultScriptMaxSteps = 50000000;
constexpr Cardinal frxDefaultScriptMaxMilliseconds = 10000;
constexpr Int64 frxDefaultScriptMaxMemory = Int64(256) * 1024 * 1024;

class TfrxReport : public TfrxComponent {
  TESSOR_CLASS(TfrxReport, TfrxComponent)
 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // ---- Document (Report.cpp)
  // The UI text "obReport".
  String GetDescription() const override;
  // Empties the document: objects, data sets, variables, options, styles, template and script
  // (three lines "begin", "", "end." in ZoraduZivede).
  void Clear() override;
  // Reads a document. Settings of the host survive it (engine and preview options but the few a
  // document carries, the settings store, the viewer, the progress switches); errors end up in
  // Errors and are shown by the silent mode; a document with a password asks for it unless
  // the report reloads itself.
  void LoadFromStream(TStream* Stream) override;
  // Writes the document; a password is stored shifted (for compatibility only: the shift hides
  // nothing) unless a crypter handles the document; the viewer is not stored.
  void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false,
                    bool UseGetAncestor = false) override;
  // Clear, then the file when it exists (or raising EFOpenError when ExceptionIfNotFound).
  // Answers whether the file existed.
  bool LoadFromFile(const String& AFileName, bool ExceptionIfNotFound = false);
  void SaveToFile(const String& AFileName);
  // Gives the report a data page ("Data" or a unique name) at the first position when it has
  // none, and moves its dialog components onto it.
  void CheckDataPage();
  // A registry-backed store for IniFile texts beginning "\Software\", else an INI file; the
  // caller frees it.
  TCustomIniFile* GetIniFile();
  // The program's folder (the current folder while designing), with its trailing delimiter.
  String GetApplicationFolder();
  // Makes the printer named by PrintOptions.Printer current when the printer list has it.
  void SelectPrinter();
  // Designer entry points: no designer exists in this program, so they do nothing.
  void DesignReport(bool Modal = true, bool MDIChild = false);
  void DesignReport(TObject* IDesigner, TObject* Editor);
  void DesignReportInPanel(TComponent* Panel);
  bool DesignPreviewPage();

  // ---- Value resolution (ValueResolution.cpp)
  // The value of an expression: a name the value sources know, else the expression compiled
  // once by the expression cache. AScript nullptr is the report script. FromScript marks a call
  // from a script: its errors are raised with the "clErrorInExp" text and are not listed in
  // Errors; other errors are listed (after CurObject and ": ") and raised.
  Variant Calc(const String& Expr, TfsScript* AScript, bool FromScript = false);
  virtual Variant Calc(const String& Expr) { return Calc(Expr, nullptr, false); }
  // The report's name resolver: true with the value when a source knows Name.
  bool ResolveValueName(const String& Name, Variant& Value);
  // Alias."Field": the listed data set of that alias and the field name; nullptr and empty
  // when the text is not such a reference.
  void GetDatasetAndField(const String& ComplexName, TfrxDataSet*& Dataset, String& Field);
  // Publishes the report's objects and functions to the script and compiles it; false (with a
  // "clScrError" line in Errors) when it does not compile.
  bool PrepareScript();
  // A host function for the report script, answered by OnUserFunction. FuncName is a signature
  // in the script's syntax ("function Tax(x: Extended): Extended").
  void AddFunction(const String& FuncName, const String& Category = String(),
                   const String& Description = String());
  // The script variable "Value".
  Variant LocalValue() const;
  void SetLocalValue(const Variant& Value);
  // The view being printed: the script's "Self".
  TfrxView* SelfValue() const { return FSelfValue; }
  void SetSelfValue(TfrxView* Value);
  bool CaseSensitiveExpressions() const;
  void SetCaseSensitiveExpressions(bool Value);

  // ---- Run (ReportRun.cpp)
  // Prepares the pages: true when the run completed without errors. With DestroyForms the
  // report is saved before and reloaded after, so a run leaves the document as it was.
  bool PrepareReport(bool ClearLastReport = true);
  // Shows the report in its viewer or a preview window; with OldStyleProgress off the viewer
  // comes first and the preparation follows from the timer.
  void ShowReport(bool ClearLastReport = true);
  void ShowPreparedReport();
  // Print and Export work on complete prepared pages: a preparation still waiting for the timer
  // runs first; while one is in progress they do nothing and answer false.
  bool Print();
  bool Export(TfrxCustomExportFilter* Filter);
  // Runs the waiting preparation now (the timer's tick); nothing when none waits.
  void RunDeferredPreparation();
  // True while a preparation waits for the timer.
  bool PreparationPending() const;

  virtual void InternalOnProgressStart(TfrxProgressType ProgressType);
  virtual void InternalOnProgress(TfrxProgressType ProgressType, Integer Progress);
  virtual void InternalOnProgressStop(TfrxProgressType ProgressType);
  // Shows a message (or a hint) in the progress or preview window.
  virtual void SetProgressMessage(const String& Value, bool IsHint = false);

  // Runs the named script procedure with the object (or the parameter array) when the name is
  // not empty and RunAlways is set or the engine is running. A name that is no procedure of the
  // script is an error line.
  virtual void DoNotifyEvent(TObject* Obj, const String& EventName, bool RunAlways = false);
  virtual void DoParamEvent(const String& EventName, Variant& Params, bool RunAlways = false);
  void DoBeforePrint(TfrxReportComponent* c);
  void DoAfterPrint(TfrxReportComponent* c);
  void DoPreviewClick(TfrxView* v, TMouseButton Button,
                      TShiftState Shift, bool& Modified, bool DblClick);

  // A stop request for a run, print or export; true also stops the running script.
  bool Terminated() const { return FTerminated; }
  void SetTerminated(bool Value);

  // ---- Template inheritance (TemplateInheritance.cpp)
  // The template file this report inherits from. Setting it loads the template into the report
  // (through OnLoadTemplate, or from a file relative to the report's folder or the program's)
  // and marks every object inherited; the empty text ends the inheritance. A template that
  // includes itself, directly or through others, is refused with an error line.
  const String& ParentReport() const { return FParentReport; }
  void SetParentReport(const String& Value);
  // Makes this independent report inherit from templName, merging both; false when cancelled
  // or when templName is the report's own file.
  bool InheritFromTemplate(const String& templName, TfrxInheriteMode InheriteMode = imDefault);
  // The object of the template copy that corresponds to the named object: nothing without a
  // template copy, the copy itself for the report's own name.
  void DoGetAncestor(const String& Name, TPersistent*& Ancestor);
  // The template copy of an inheriting report; nullptr for an independent one.
  TfrxReport* ParentReportObject() const { return FParentReportObject.get(); }

  // ---- Data sets
  // The user name of a data set the report lists; the "clDSNotIncl" text for one it does not;
  // empty for nullptr.
  String GetAlias(TfrxDataSet* DataSet);
  // The listed data set of that user name, nullptr when none.
  TfrxDataSet* GetDataset(const String& Alias);
  // The listed data sets by user name (user data sets left out with OnlyDB).
  void GetDataSetList(TStrings* List, bool OnlyDB = false);
  // The process-wide list, or the enabled data sets when the report does not use it.
  void GetActiveDataSetList(TStrings* List);

  // ---- Properties
  // The pages are the report's children, in order.
  TfrxPage* Pages(Integer Index) const;
  Integer PagesCount() const { return Objects()->Count(); }
  // Sorted; a line already listed is not added again.
  TStringList* Errors() const { return FErrors.get(); }
  // Writing an option object copies the values its Assign copies.
  TfrxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TfrxEngineOptions* Value);
  TfrxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TfrxPreviewOptions* Value);
  TfrxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TfrxPrintOptions* Value);
  TfrxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TfrxReportOptions* Value);
  TfrxStyles* Styles() const { return FStyles.get(); }
  // nullptr empties the sheet; otherwise the sheet is copied and applied to the memos.
  void SetStyles(TfrxStyles* Value);
  TfrxReportDataSets* DataSets() const { return FDataSets.get(); }
  // The data sets offered when the process-wide list is not used.
  TfrxReportDataSets* EnabledDataSets() const { return FEnabledDataSets.get(); }
  // The main data set of the report.
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  TfrxVariables* Variables() const { return FVariables.get(); }
  TfsScript* Script() const { return FScript.get(); }
  TfrxExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
  TfrxCustomEngine* Engine() const { return FEngine.get(); }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages.get(); }
  // The system-variable names, in the order value resolution knows them.
  TStringList* SysVariables() const { return FSysVariables.get(); }
  // Drill-down state of the engine and the viewer.
  TStringList* DrillState() const { return FDrillState.get(); }
  TfrxReportTimer* Timer() const { return FTimer.get(); }
  // The script source. While the report is written with StoreInDFM off it reads as an empty
  // list, so the script is not stored.
  TStrings* ScriptText() const;
  void SetScriptText(TStrings* Value);
  const String& ScriptLanguage() const { return FScriptLanguage; }
  void SetScriptLanguage(const String& Value) { FScriptLanguage = Value; }
  // The name of the object whose expression is being evaluated.
  const String& CurObject() const { return FCurObject; }
  void SetCurObject(const String& Value) { FCurObject = Value; }
  bool DotMatrixReport() const { return FDotMatrixReport; }
  void SetDotMatrixReport(bool Value) { FDotMatrixReport = Value; }
  // The file the report was last loaded from.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // The settings store's name.
  const String& IniFile() const { return FIniFile; }
  void SetIniFile(const String& Value) { FIniFile = Value; }
  // Set by a designer.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  // Prepare before showing, with a progress window.
  bool OldStyleProgress() const { return FOldStyleProgress; }
  void SetOldStyleProgress(bool Value) { FOldStyleProgress = Value; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool Value) { FShowProgress = Value; }
  // Whether a form description written from the report carries its objects and lists.
  bool StoreInDFM() const { return FStoreInDFM; }
  void SetStoreInDFM(bool Value) { FStoreInDFM = Value; }
  // "4.12.6", whatever is written.
  String Version() const { return u"4.12.6"; }
  void SetVersion(const String&) {}
  // True while the report restores itself after a run.
  bool Reloading() const { return FReloading; }
  // An embedded viewer control; forgotten when it goes.
  TfrxCustomPreview* Preview() const { return FPreview; }
  void SetPreview(TfrxCustomPreview* Value);
  // The preview window the report opened, while it exists.
  TfrxPreviewWindow* PreviewForm() const { return FPreviewForm; }
  // The progress window while one is shown.
  TfrxProgressWindow* ProgressWindow() const { return FProgress.get(); }
  // The serializer of the load in progress, nullptr otherwise.
  TfrxXMLSerializer* XMLSerializer() const { return FXMLSerializer; }
  void SetXMLSerializer(TfrxXMLSerializer* Value) { FXMLSerializer = Value; }
  // The limits of each outermost script run (0: none).
  void SetScriptRunLimits(Int64 MaxSteps, Cardinal MaxMilliseconds);
  // The memory budget of the script's strings and arrays, in bytes (0: none).
  void SetScriptMemoryLimit(Int64 MaxBytes);

  // Script event names of the report.
  const String& OnRunDialogs() const { return FOnRunDialogs; }
  void SetOnRunDialogs(const String& Value) { FOnRunDialogs = Value; }
  const String& OnStartReport() const { return FOnStartReport; }
  void SetOnStartReport(const String& Value) { FOnStartReport = Value; }
  const String& OnStopReport() const { return FOnStopReport; }
  void SetOnStopReport(const String& Value) { FOnStopReport = Value; }
  const String& OnReportPrint() const { return FOnReportPrint; }
  void SetOnReportPrint(const String& Value) { FOnReportPrint = Value; }

  // Host events.
  TNotifyEvent OnBeginDoc;
  TNotifyEvent OnAfterScriptCompile;
  TNotifyEvent OnEndDoc;
  TfrxBeforePrintEvent OnBeforePrint;
  TfrxBeforePrintEvent OnAfterPrint;
  TfrxGetValueEvent OnGetValue;
  TfrxNewGetValueEvent OnNewGetValue;
  TfrxUserFunctionEvent OnUserFunction;
  TfrxProgressEvent OnProgressStart;
  TfrxProgressEvent OnProgress;
  TfrxProgressEvent OnProgressStop;
  TNotifyEvent OnPreview;
  TNotifyEvent OnClosePreview;
  TfrxClickObjectEvent OnClickObject;
  TfrxClickObjectEvent OnDblClickObject;
  TfrxMouseOverObjectEvent OnMouseOverObject;
  TNotifyEvent OnPrintReport;
  TNotifyEvent OnAfterPrintReport;
  TfrxPrintPageEvent OnPrintPage;
  TfrxLoadTemplateEvent OnLoadTemplate;
  TfrxManualBuildEvent OnManualBuild;
  TfrxBeforeConnectEvent OnBeforeConnect;
  TfrxAfterDisconnectEvent OnAfterDisconnect;
  TfrxEditConnectionEvent OnEditConnection;
  TfrxSetConnectionEvent OnSetConnection;

  // The preview window is going (called by the window itself).
  void PreviewFormGone(TfrxPreviewWindow* Form);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Form data: "Datasets", "Variables" and "Style".
  void DefineProperties(TFiler* Filer) override;
  // While the report is read from a form description, an inherited object the reader cannot
  // find under its owner is looked up in the whole report (FindObject).
  void ReadState(TReader* Reader) override;

 private:
  void ShowErrors();
  // The preparation proper: the script, then the engine; errors go to Errors.
  bool RunPreparation();
  // With DestroyForms: the document is saved, prepared and read back from its saved copy.
  bool RunAndReload();
  void OnTimerTick(TObject* Sender);
  void ClosePreviewForm();
  Variant GetHandler(const Variant& Params);
  Variant MacroHandler(const String& MethodName, const Variant& Params);
  Integer AggregateArgument(const String& Text, TfsScript* Running);

  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxVariables> FVariables;
  std::unique_ptr<TfsScript> FScript;
  std::unique_ptr<TfrxReportTimer> FTimer;
  std::unique_ptr<TfrxEngineOptions> FEngineOptions;
  std::unique_ptr<TfrxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TfrxPrintOptions> FPrintOptions;
  std::unique_ptr<TfrxReportOptions> FReportOptions;
  std::unique_ptr<TStringList> FScriptText;
  std::unique_ptr<TStringList> FFakeScriptText;
  std::unique_ptr<TfrxExpressionCache> FExpressionCache;
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TfrxStyles> FStyles;
  std::unique_ptr<TStringList> FSysVariables;
  std::unique_ptr<TfrxReportDataSets> FEnabledDataSets;
  std::unique_ptr<TfrxCustomEngine> FEngine;
  std::unique_ptr<TfrxCustomPreviewPages> FPreviewPages;
  std::unique_ptr<TStringList> FDrillState;
  std::unique_ptr<TfrxReport> FParentReportObject;
  std::unique_ptr<TfrxProgressWindow> FProgress;

  String FCurObject;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  bool FDotMatrixReport = false;
  String FFileName;
  String FIniFile;
  // The stream a load reads from, while it reads.
  TStream* FLoadStream = nullptr;
  bool FModified = false;
  bool FOldStyleProgress = false;
  String FParentReport;
  TfrxCustomPreview* FPreview = nullptr;
  TfrxPreviewWindow* FPreviewForm = nullptr;
  bool FReloading = false;
  String FScriptLanguage;
  bool FShowProgress = true;
  bool FStoreInDFM = true;
  bool FTerminated = false;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
  // From the start of a load until it fails.
  bool FStreamLoaded = false;
  TfrxView* FSelfValue = nullptr;
  // The script's "Value" and "Self" while PrepareScript has published them.
  TfsCustomVariable* FLocalValue = nullptr;
  TfsCustomVariable* FSelfVariable = nullptr;
  // Set while PrepareReport runs (a nested Print or Export must not use half-made pages).
  bool FPreparing = false;
  String FOnRunDialogs, FOnStartReport, FOnStopReport, FOnReportPrint;
};

void RegisterReportProps();
