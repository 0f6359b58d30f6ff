// Text objects: TfrxStretcheable (a view that can grow over pages) and TfrxCustomMemoView, the
// memo with its lines of text.
#pragma once

#include <memory>

#include "report/model/Views.h"
#include "report/model/WideStrings.h"

class TfrxStretcheable : public TfrxView {
  TESSOR_CLASS(TfrxStretcheable, TfrxView)
 public:
  explicit TfrxStretcheable(TComponent* AOwner) : TfrxView(AOwner) {}
};

class TfrxCustomMemoView : public TfrxStretcheable {
  TESSOR_CLASS(TfrxCustomMemoView, TfrxStretcheable)
 public:
  explicit TfrxCustomMemoView(TComponent* AOwner);
  ~TfrxCustomMemoView() override;

  TfrxWideStrings* Memo() const { return FMemo.get(); }
  void SetMemo(TfrxWideStrings* Value) { FMemo->Assign(Value); }
  // The lines joined by CR LF (without a trailing one).
  String Text() const;
  void SetText(const String& Value);
  // The width follows the text.
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool Value) { FAutoWidth = Value; }

 private:
  std::unique_ptr<TfrxWideStrings> FMemo;
  bool FAutoWidth = false;
};
