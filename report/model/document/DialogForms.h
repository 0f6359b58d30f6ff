// The report library's windows over the window layer: TParentForm, the hidden window behind
// DialogParentForm that parents dialog controls placed on no dialog page; TfrxDialogForm, the
// window behind a dialog page, which the page drives through the TfrxDialogWindow this unit's
// factory gives it; and TfrxInheritErrorWindowForm, the window that asks the inheritance
// question of TfrxInheritErrorForm.
#pragma once

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxInheritErrorForm;

class TParentForm : public TForm {
  TESSOR_CLASS(TParentForm, TForm)
 public:
  explicit TParentForm(TComponent* AOwner);

 protected:
  // WM_USER + 1 makes sure the control in wParam has a window; WM_USER + 2 destroys it.
  void WndProc(TMessage& Message) override;
};

// The hidden window, made (with its window handle) when first asked for.
TParentForm* DialogParentForm();
// Whether the hidden window exists, without making it.
bool DialogParentFormExists();

class TfrxDialogForm : public TForm {
  TESSOR_CLASS(TfrxDialogForm, TForm)
 public:
  // Thread-safe when AOwner's Tag is 318; the form itself has no owner, and a thread-safe form
  // does not read its stored description.
  explicit TfrxDialogForm(TComponent* AOwner);

  bool ThreadSafe() const { return FThreadSafe; }
  // Raised after the user ends moving or resizing the window.
  TNotifyEvent OnModify;

  // Refuses to close; the dialog page puts its own handler in place.
  void FormCloseQuery(TObject* Sender, bool& CanClose);

 protected:
  void WndProc(TMessage& Message) override;

 private:
  bool FThreadSafe = false;
};

// The question of TfrxInheritErrorForm as a window (form description frxInheritErrorForm).
class TfrxInheritErrorWindowForm : public TForm {
  TESSOR_CLASS(TfrxInheritErrorWindowForm, TForm)
 public:
  // Takes the question's texts and choice; ShowModal and Apply give the choice back.
  TfrxInheritErrorWindowForm(TComponent* AOwner, TfrxInheritErrorForm* Question);

  // Writes the choice of the radio buttons back into the question.
  void Apply();

  void FormCreate(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);

  TRadioButton* DeleteRB() const { return FDeleteRB; }
  TRadioButton* RenameRB() const { return FRenameRB; }
  TButton* OkB() const { return FOkB; }
  TButton* CancelB() const { return FCancelB; }
  TLabel* MessageL() const { return FMessageL; }

 private:
  TfrxInheritErrorForm* FQuestion;
  TLabel* FMessageL = nullptr;
  TPaintBox* FPaintBox1 = nullptr;
  TButton* FOkB = nullptr;
  TButton* FCancelB = nullptr;
  TRadioButton* FDeleteRB = nullptr;
  TRadioButton* FRenameRB = nullptr;
};

// Registers the classes, installs the dialog-page window factory and the inheritance question;
// the shut-down step takes the controls off the hidden window and frees it.
void InitDialogFormsUnit();
void DoneDialogFormsUnit();
