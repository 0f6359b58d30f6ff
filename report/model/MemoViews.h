// Text objects: TfrxCustomMemoView, the memo with its lines of text.
#pragma once

#include <memory>

#include "report/model/Views.h"
#include "report/model/WideStrings.h"

class TfrxStyleItem;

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
  // The name of a style of the report's style sheet; setting it applies that style when the
  // sheet has it.
  const String& Style() const { return FStyle; }
  void SetStyle(const String& Value);
  // Takes the style's colour, font (no longer the parent's) and frame.
  void ApplyStyle(TfrxStyleItem* Style);

 private:
  std::unique_ptr<TfrxWideStrings> FMemo;
  bool FAutoWidth = false;
  String FStyle;
};
