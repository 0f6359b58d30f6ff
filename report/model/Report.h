// TfrxReport, the report document: the root of one report's object tree. It holds the error
// list of the last load, the engine options, the data sets it may use and the serializer of a
// load in progress, and answers the ancestor look-up of a report that inherits from a template.
#pragma once

#include <memory>

#include "report/model/DataSets.h"
#include "report/model/ReportComponents.h"
#include "report/model/ReportOptions.h"

class TfrxReport : public TfrxComponent {
  TESSOR_CLASS(TfrxReport, TfrxComponent)
 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Sorted; a line already listed is not added again.
  TStringList* Errors() const { return FErrors.get(); }
  TfrxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  // Copies Value's options.
  void SetEngineOptions(TfrxEngineOptions* Value);
  TfrxReportDataSets* DataSets() const { return FDataSets.get(); }
  // The serializer of the load in progress, nullptr otherwise.
  TfrxXMLSerializer* XMLSerializer() const { return FXMLSerializer; }
  void SetXMLSerializer(TfrxXMLSerializer* Value) { FXMLSerializer = Value; }
  // Whether a form description written from the report carries its objects.
  bool StoreInDFM() const { return FStoreInDFM; }
  void SetStoreInDFM(bool Value) { FStoreInDFM = Value; }
  // The template copy of an inheriting report; nullptr for an independent one.
  TfrxReport* ParentReportObject() const { return FParentReportObject.get(); }
  void SetParentReportObject(TfrxReport* Value) { FParentReportObject.reset(Value); }

  // The object of the template copy that corresponds to the named object: nothing without a
  // template copy, the copy itself for the report's own name.
  void DoGetAncestor(const String& Name, TPersistent*& Ancestor);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TfrxEngineOptions> FEngineOptions;
  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxReport> FParentReportObject;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
  bool FStoreInDFM = true;
};

void RegisterReportProps();
