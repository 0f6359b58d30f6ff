// What a dialog page needs of the window that shows it: TfrxDialogWindow, the abstract window a
// dialog page drives (geometry, caption, colour, font, style, modal showing and the events the
// page answers), and the factory that the window layer installs to make one for a page.
// Without a factory a page has no window: it keeps its settings and cannot be shown.
//
// The window types the page publishes (border style, position, window state) and the shift
// state of key events are the window layer's own.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/controls/Forms.h"

class TFont;
class TWinControl;
class TfrxDialogPage;

// The low byte of a shift state, as scripts receive it.
inline Byte ShiftStateToByte(TShiftState Shift) { return Byte(Shift.Bits() & 0xFF); }

class TfrxDialogWindow : public TObject {
  TESSOR_CLASS(TfrxDialogWindow, TObject)
 public:
  TfrxDialogWindow() = default;

  // Outer bounds and client size in pixels.
  virtual Integer Left() const = 0;
  virtual void SetLeft(Integer Value) = 0;
  virtual Integer Top() const = 0;
  virtual void SetTop(Integer Value) = 0;
  virtual Integer Width() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual Integer Height() const = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual Integer ClientWidth() const = 0;
  virtual void SetClientWidth(Integer Value) = 0;
  virtual Integer ClientHeight() const = 0;
  virtual void SetClientHeight(Integer Value) = 0;

  virtual void SetCaption(const String& Value) = 0;
  virtual void SetColor(TColor Value) = 0;
  virtual void SetFont(TFont* Value) = 0;
  virtual void SetBorderStyle(TFormBorderStyle Value) = 0;
  // Normal or stay-on-top.
  virtual void SetStayOnTop(bool Value) = 0;
  virtual void SetPosition(TPosition Value) = 0;
  virtual void SetWindowState(TWindowState Value) = 0;
  // Keys reach the window before its controls.
  virtual void SetKeyPreview(bool Value) = 0;
  virtual void SetShowHint(bool Value) = 0;

  virtual bool Visible() const = 0;
  virtual void Hide() = 0;
  virtual TModalResult ShowModal() = 0;
  virtual TModalResult ModalResult() const = 0;
  virtual void SetModalResult(TModalResult Value) = 0;
  // Tells the window that the focus moved to its active control.
  virtual void FocusChanged() = 0;
  // The window control that parents the page's dialog controls; none without a window layer.
  virtual TWinControl* WindowControl() const { return nullptr; }

  // Raised by the window; the sender is the window.
  TNotifyEvent OnActivate;
  TNotifyEvent OnClick;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnHide;
  TNotifyEvent OnShow;
  TNotifyEvent OnResize;
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
  std::function<void(TObject* Sender, Word& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(TObject* Sender, Word& Key, TShiftState Shift)> OnKeyUp;
  std::function<void(TObject* Sender, Char& Key)> OnKeyPress;
  std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>
      OnMouseMove;
  // After the window moved or changed its size.
  TNotifyEvent OnChange;
};

// Makes the window of a dialog page. The page has its final owner and its Tag is 318 while the
// factory runs when the report loads thread-safe (0 otherwise).
using TfrxDialogWindowFactory = std::function<std::unique_ptr<TfrxDialogWindow>(TfrxDialogPage*)>;
void SetDialogWindowFactory(TfrxDialogWindowFactory Factory);
const TfrxDialogWindowFactory& DialogWindowFactory();
