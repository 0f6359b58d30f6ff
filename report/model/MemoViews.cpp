#include "report/model/MemoViews.h"

TESSOR_IMPLEMENT_CLASS(TfrxStretcheable, TfrxView)
TESSOR_IMPLEMENT_CLASS(TfrxCustomMemoView, TfrxStretcheable)

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner), FMemo(std::make_unique<TfrxWideStrings>()) {
  FComponentStyle.Exclude(csDefaultDiff);
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

String TfrxCustomMemoView::Text() const { return FMemo->Text(); }

void TfrxCustomMemoView::SetText(const String& Value) { FMemo->SetText(Value); }
