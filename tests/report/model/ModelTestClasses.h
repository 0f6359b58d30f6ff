// Stand-in report object classes for the model tests: a page, a band and a memo publishing the
// usual selection of properties, and an object publishing a property of every kind, with form
// data and a collection. ModelUnits.h brings up the units they need.
#pragma once

#include <memory>

#include "platform/classes/Variants.h"
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/Views.h"
#include "tests/report/model/ModelUnits.h"

class TfrxDataSet;
class TfrxVariables;

class TTestPage : public TfrxPage {
  TESSOR_CLASS(TTestPage, TfrxPage)
 public:
  explicit TTestPage(TComponent* AOwner) : TfrxPage(AOwner) {}
  Extended PaperWidth() const { return FPaperWidth; }
  void SetPaperWidth(Extended V) { FPaperWidth = V; }

 private:
  Extended FPaperWidth = 210;
};

class TTestBand : public TfrxBand {
  TESSOR_CLASS(TTestBand, TfrxBand)
 public:
  explicit TTestBand(TComponent* AOwner) : TfrxBand(AOwner) {}
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* V) { FDataSet = V; }

 private:
  TfrxDataSet* FDataSet = nullptr;
};

class TTestMemo : public TfrxCustomMemoView {
  TESSOR_CLASS(TTestMemo, TfrxCustomMemoView)
 public:
  explicit TTestMemo(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
};

// A plain view (recorded with all its attributes).
class TTestView : public TfrxView {
  TESSOR_CLASS(TTestView, TfrxView)
 public:
  explicit TTestView(TComponent* AOwner) : TfrxView(AOwner) {}
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
};

// A report object class that lacks an operation: it cannot be made.
class TTestAbstractView : public TfrxView {
  TESSOR_CLASS(TTestAbstractView, TfrxView)
 public:
  explicit TTestAbstractView(TComponent* AOwner) : TfrxView(AOwner) {}
  virtual void Missing() = 0;
};

// Every kind of published property, a sub-object, a string list, a reference, form data and a
// collection in form data.
class TTestKinds : public TfrxView {
  TESSOR_CLASS(TTestKinds, TfrxView)
 public:
  explicit TTestKinds(TComponent* AOwner);
  ~TTestKinds() override;
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}

  Integer FInteger = 0;
  char FChar = 'A';
  Char FWChar = u'B';
  bool FBool = false;
  TfrxRestrictions FSet;
  Int64 FInt64 = 0;
  Extended FFloat = 0;
  double FDate = 0;
  Currency FCurr;
  String FStr;
  AnsiString FAnsi;
  Variant FVar;
  TColor FColor = clNone;
  TfrxComponent* FRef = nullptr;
  std::unique_ptr<TStringList> FLines;
  std::unique_ptr<TFont> FSubFont;
  std::unique_ptr<TfrxVariables> FItems;
  Integer FExtra = 0;

  TStringList* Lines() const { return FLines.get(); }
  void SetLines(TStringList* V) { FLines->Assign(V); }
  TFont* SubFont() const { return FSubFont.get(); }
  void SetSubFont(TFont* V) { FSubFont->Assign(V); }

 protected:
  void DefineProperties(TFiler* Filer) override;
};

// A report of the tests' own class (its variables are kept in form data, as the report
// document does).
class TTestReport : public TfrxReport {
  TESSOR_CLASS(TTestReport, TfrxReport)
 public:
  explicit TTestReport(TComponent* AOwner) : TfrxReport(AOwner) {}
};
