// What the user sees while a column or row is dragged by its header: TArrowWindow (a small
// popup shaped as an arrow that marks the drop position), TNoActiveForm (a popup form that never
// takes the focus) and the grid's snapshot of the dragged cells that follows the pointer. The
// grid's side is declared with the grid (StringGrid.h), the arrows' directions with its drag and
// drop settings (DragDropSettings.h).
#pragma once

#include "grid/core/model/DragDropSettings.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"

class TArrowWindow : public TPanel {
  TESSOR_CLASS(TArrowWindow, TPanel)
 public:
  TArrowWindow(TComponent* AOwner, TArrowDirection Direction);
  // Width and height of every arrow.
  static constexpr Integer Size = 11;
  TArrowDirection Dir() const { return FDir; }
  // Shows the arrow with its top-left corner at a screen point, above everything, unfocused.
  void ShowAt(Integer ScreenX, Integer ScreenY);
  void Hide();
  bool Shown() const { return FShown; }
  TPoint ShownAt() const { return FShownAt; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;

 private:
  TArrowDirection FDir;
  bool FShown = false;
  TPoint FShownAt;
};

class TNoActiveForm : public TForm {
  TESSOR_CLASS(TNoActiveForm, TForm)
 public:
  explicit TNoActiveForm(TComponent* AOwner);
  // Shows it at a screen point without taking the focus.
  void ShowAt(Integer ScreenX, Integer ScreenY);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
};
