/*
 * Implements a text object that keeps its lines in its own string list and takes its look from a
 * named style of the report.
 */
#include "report/model/MemoViews.h"

#include "report/model/Report.h"
#include "report/model/ReportStyles.h"

TESSOR_IMPLEMENT_CLASS(TfrxCustomMemoView, TfrxStretcheable)

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner), FMemo(std::make_unique<TfrxWideStrings>()) {
  FComponentStyle.Exclude(csDefaultDiff);
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

String TfrxCustomMemoView::Text() const { return FMemo->Text(); }

void TfrxCustomMemoView::SetText(const String& Value) { FMemo->SetText(Value); }

void TfrxCustomMemoView::SetStyle(const String& Value) {
  // The name is kept even when there is no report or no such style; the current look then stays as
  // it is.
  FStyle = Value;
  if (TfrxReport* report = Report())
    if (TfrxStyleItem* item = report->Styles()->Find(Value)) ApplyStyle(item);
}

void TfrxCustomMemoView::ApplyStyle(TfrxStyleItem* Style) {
  if (!Style) return;
  SetColor(Style->Color());
  SetFont(Style->Font());
  Frame()->Assign(Style->Frame());
}
