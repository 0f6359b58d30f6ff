// Standard controls: TCustomEdit and TEdit over the native line edit, TButtonControl and TButton
// over the native push button, TCustomLabel and TLabel (a control without a window that draws
// its caption).
//
// The edit is the native widget: typing, selection, input methods, undo and the clipboard work
// as on the desktop, Persian included. Its state is read and changed through the edit messages
// (EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_GETMODIFY ...), so a descendant that handles them
// sees every change.
//
// How a control over a native widget is made (TEdit and TButton are the examples):
// - a window class (StandardWindowClasses.cpp) makes the widget from the window's styles, a
//   bridged native widget, answers the class's messages from the widget and tells the parent
//   of changes with WM_COMMAND notifications;
// - the control derives from TWinControl; CreateParams calls CreateSubClass(Params, "CLASS") and
//   adds the styles of its properties; a property that a message can change sends it when the
//   window exists and keeps the value for the next window otherwise (RecreateWnd when only a
//   style can carry it);
// - the parent reflects the notification back as CN_COMMAND, which the control handles in its
//   Dispatch to fire its events;
// - the published properties are registered in the unit's start-up (Startup.cpp) with
//   PublishControlProps for the shared ones (ControlRegistration.h), and the class with
//   RegisterClasses, so form descriptions can make it.
#pragma once

#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBoxes.h"

TESSOR_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)

class TCustomEdit : public TWinControl {
  TESSOR_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // 0: no limit.
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool Modified() const;
  void SetModified(bool Value);
  // Only digits can be typed or pasted.
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool Value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool CanUndo() const;

  // The selection in characters (UTF-16 code units) from 0.
  Integer SelStart() const;
  void SetSelStart(Integer Value);
  Integer SelLength() const;
  void SetSelLength(Integer Value);
  String SelText() const;
  void SetSelText(const String& Value);

  void Clear();
  void ClearSelection();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void SelectAll();
  void Undo();

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  virtual void Change();
  virtual void CNCommand(TMessage& Message);
  void CMEnter(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  Integer FMaxLength = 0;
  bool FNumbersOnly = false;
  Char FPasswordChar = 0;
  bool FReadOnly = false;
  bool FModified = false;  // kept while the window is away
  bool FCreating = false;
};

class TEdit : public TCustomEdit {
  TESSOR_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* AOwner);
};

// The common base of buttons, check boxes and radio buttons.
class TButtonControl : public TWinControl {
  TESSOR_CLASS(TButtonControl, TWinControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  bool FClicksDisabled = false;

 private:
  bool FWordWrap = false;
};

class TButton : public TButtonControl {
  TESSOR_CLASS(TButton, TButtonControl)
 public:
  explicit TButton(TComponent* AOwner);
  // Sets the form's ModalResult to this button's, then runs OnClick.
  void Click() override;
  // Enter clicks the default button (unless another button has the focus); Esc clicks the
  // cancel button.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void CNCommand(TMessage& Message);
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMFocusChanged(TMessage& Message) override;
  void SetButtonStyle(bool ADefault);

 private:
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

class TCustomLabel : public TGraphicControl {
  TESSOR_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The control that takes the focus when the label's accelerator is pressed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  void SetAutoSize(bool Value) override;

 protected:
  void Paint() override;
  // Draws (or, with DT_CALCRECT, measures) the caption in Rect.
  virtual void DoDrawText(TRect& Rect, Integer Flags);
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void AdjustBounds();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  virtual void CMDialogChar(TMessage& Message);

 private:
  TAlignment FAlignment = taLeftJustify;
  TWinControl* FFocusControl = nullptr;
  TTextLayout FLayout = tlTop;
  bool FShowAccelChar = true;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
  TESSOR_CLASS(TLabel, TCustomLabel)
 public:
  explicit TLabel(TComponent* AOwner);
};

// The edit and button window classes (called by InitUiUnit).
void RegisterStandardWindowClasses();
