// TfrxReport, the report document: the root of one report's object tree. It holds the error
// list of the last load, the option objects and the style sheet, the data sets it may use and
// its main data set, the serializer of a load in progress, and answers the ancestor look-up of
// a report that inherits from a template.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Variants.h"
#include "report/model/DataSets.h"
#include "report/model/ReportComponents.h"
#include "report/model/ReportOptions.h"
#include "report/model/ReportStyles.h"

class TfrxCustomPreview;
class TfrxCustomPreviewPages;
class TfrxView;

// Called with each connection text the settings store gives for a report's connection name.
using TfrxSetConnectionEvent = std::function<void(const String& ConnString)>;

class TfrxReport : public TfrxComponent {
  TESSOR_CLASS(TfrxReport, TfrxComponent)
 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Sorted; a line already listed is not added again.
  TStringList* Errors() const { return FErrors.get(); }
  // Writing an option object copies the values its Assign copies.
  TfrxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TfrxEngineOptions* Value) { FEngineOptions->Assign(Value); }
  TfrxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TfrxPreviewOptions* Value) { FPreviewOptions->Assign(Value); }
  TfrxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TfrxPrintOptions* Value) { FPrintOptions->Assign(Value); }
  TfrxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TfrxReportOptions* Value) { FReportOptions->Assign(Value); }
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
  // The serializer of the load in progress, nullptr otherwise.
  TfrxXMLSerializer* XMLSerializer() const { return FXMLSerializer; }
  void SetXMLSerializer(TfrxXMLSerializer* Value) { FXMLSerializer = Value; }
  // Whether a form description written from the report carries its objects.
  bool StoreInDFM() const { return FStoreInDFM; }
  void SetStoreInDFM(bool Value) { FStoreInDFM = Value; }
  // The template copy of an inheriting report; nullptr for an independent one.
  TfrxReport* ParentReportObject() const { return FParentReportObject.get(); }
  void SetParentReportObject(TfrxReport* Value) { FParentReportObject.reset(Value); }
  // A stop request for a run, print or export.
  bool Terminated() const { return FTerminated; }
  void SetTerminated(bool Value) { FTerminated = Value; }
  // An embedded viewer control; forgotten when it goes.
  TfrxCustomPreview* Preview() const { return FPreview; }
  void SetPreview(TfrxCustomPreview* Value);
  // Set by a designer.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  // The view being printed: the script's "Self".
  TfrxView* SelfValue() const { return FSelfValue; }
  void SetSelfValue(TfrxView* Value) { FSelfValue = Value; }
  // The prepared pages of the run (not owned); nullptr outside a run.
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  // The value of the memo being printed: the script's "Value".
  const Variant& LocalValue() const { return FLocalValue; }
  void SetLocalValue(const Variant& Value) { FLocalValue = Value; }

  // The object of the template copy that corresponds to the named object: nothing without a
  // template copy, the copy itself for the report's own name.
  void DoGetAncestor(const String& Name, TPersistent*& Ancestor);

  // The user name of a data set the report lists; the "clDSNotIncl" text for one it does not;
  // empty for nullptr.
  String GetAlias(TfrxDataSet* DataSet);
  // The listed data set of that user name, nullptr when none.
  TfrxDataSet* GetDataset(const String& Alias);
  // The listed data sets by user name (user data sets left out with OnlyDB).
  void GetDataSetList(TStrings* List, bool OnlyDB = false);
  // The process-wide list, or the enabled data sets when the report does not use it.
  void GetActiveDataSetList(TStrings* List);

  // The value of an expression. Value resolution and the expression cache build on this; the
  // document alone knows no values and raises EVariantError naming the expression.
  virtual Variant Calc(const String& Expr);
  // Runs the named script procedure with the object (or the parameter array) when the name is
  // not empty and RunAlways is set or a run is in progress. The document alone has no script,
  // so nothing runs.
  virtual void DoNotifyEvent(TObject* Obj, const String& EventName, bool RunAlways = false);
  virtual void DoParamEvent(const String& EventName, Variant& Params, bool RunAlways = false);
  // Shows a message (or a hint) in the progress or preview window; nothing without them.
  virtual void SetProgressMessage(const String& Value, bool IsHint = false);

  TfrxSetConnectionEvent OnSetConnection;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Form data: "Datasets" and "Style", the two collections, each when it holds items.
  void DefineProperties(TFiler* Filer) override;

 private:
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TfrxEngineOptions> FEngineOptions;
  std::unique_ptr<TfrxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TfrxPrintOptions> FPrintOptions;
  std::unique_ptr<TfrxReportOptions> FReportOptions;
  std::unique_ptr<TfrxStyles> FStyles;
  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxReportDataSets> FEnabledDataSets;
  std::unique_ptr<TfrxReport> FParentReportObject;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  TfrxView* FSelfValue = nullptr;
  Variant FLocalValue;
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxCustomPreview* FPreview = nullptr;
  bool FModified = false;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
  bool FStoreInDFM = true;
  bool FTerminated = false;
};

void RegisterReportProps();
