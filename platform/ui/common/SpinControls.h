// Spin controls. TUpDown: a pair of arrow buttons that step an integer Position between Min and
// Max by Increment (wrapping round with Wrap), optionally showing it in an associated control
// (Associate, usually an edit) whose Up and Down keys step it too. TSpinEdit: an edit for an
// integer with its own arrow buttons; the Up and Down keys step the value, only digits and signs
// can be typed, and the value is brought within MinValue..MaxValue when the focus leaves.
//
// A button held down repeats. A horizontal up-down steps forward on its trailing button: the right one, or the left one
// under right-to-left alignment.
#pragma once

#include <memory>

#include "platform/ui/standard/StandardControls.h"

TESSOR_ENUM(TUDAlignButton, udLeft, udRight)
TESSOR_ENUM(TUDOrientation, udHorizontal, udVertical)
TESSOR_ENUM(TUDBtnType, btNext, btPrev)
TESSOR_ENUM(TUpDownDirection, updNone, updUp, updDown)

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TUDChangingEventEx =
    std::function<void(TObject* Sender, bool& AllowChange, SmallInt NewValue, TUpDownDirection Direction)>;
TESSOR_EVENT_TYPE(TUDClickEvent, void(TObject*, TUDBtnType))
TESSOR_EVENT_TYPE(TUDChangingEventEx, void(TObject*, bool&, SmallInt, TUpDownDirection))

class TUpDown : public TCustomControl {
  TESSOR_CLASS(TUpDown, TCustomControl)
 public:
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  // The Up and Down keys of the associated control step the position.
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  SmallInt Min() const { return FMin; }
  void SetMin(SmallInt Value);
  SmallInt Max() const { return FMax; }
  void SetMax(SmallInt Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  SmallInt Position() const;
  void SetPosition(SmallInt Value);
  // The associated control shows thousands separated.
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }

  // Steps as a press of the button does: asks OnChanging/OnChangingEx, then moves and runs
  // OnClick. False when a handler refused.
  bool Step(TUDBtnType Button);

  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;
  TUDClickEvent OnClick;

 protected:
  virtual bool CanChange(SmallInt NewValue, TUpDownDirection Direction);
  virtual void Click(TUDBtnType Button);
  using TCustomControl::Click;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void WMGetDlgCode(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 private:
  struct THook;
  // Which button a point is on.
  TUDBtnType ButtonAt(Integer X, Integer Y);
  TRect ButtonRect(TUDBtnType Button);
  void UpdateAssociateText();
  void PlaceBesideAssociate();
  void Unhook();
  void StopRepeat();
  TWinControl* FAssociate = nullptr;
  std::shared_ptr<THook> FHook;
  TUDAlignButton FAlignButton = udRight;
  bool FArrowKeys = true;
  Integer FIncrement = 1;
  SmallInt FMin = 0, FMax = 100, FPosition = 0;
  TUDOrientation FOrientation = udVertical;
  bool FThousands = true;
  bool FWrap = false;
  Integer FPressed = -1;  // the button held down, -1 for none
  bool FPressedInside = false;
};

class TSpinEdit : public TCustomEdit {
  TESSOR_CLASS(TSpinEdit, TCustomEdit)
 public:
  explicit TSpinEdit(TComponent* AOwner);
  ~TSpinEdit() override;
  // With MinValue equal to MaxValue the value has no limits.
  Integer MinValue() const { return FMinValue; }
  void SetMinValue(Integer Value);
  Integer MaxValue() const { return FMaxValue; }
  void SetMaxValue(Integer Value);
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  // The number in the text; MinValue while the text is not one.
  Integer Value() const;
  void SetValue(Integer Value);
  // The text can be typed; off, only the buttons and keys change it.
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  TUpDown* Button() const { return FButton; }
  // Steps the value (as the buttons and the Up and Down keys do).
  virtual void UpClick();
  virtual void DownClick();

 protected:
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void CMExit(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;
  virtual bool IsValidChar(Char Key);
  Integer CheckValue(Integer NewValue) const;

 private:
  void PlaceButton();
  TUpDown* FButton = nullptr;
  Integer FMinValue = 0, FMaxValue = 0, FIncrement = 1;
  bool FEditorEnabled = true;
};
