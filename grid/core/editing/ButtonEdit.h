// The edit with a button: TDorEviriZireda (the flat or themed speed button), TVadEditButton (the
// windowed host of one such button; a click is reported on release), TVadEditBtn (a one-line
// edit with the button at its trailing end; the button or F4 fires OnClickBtn) and
// TVadUnitEditBtn (a value with a unit: the unit is shown between the text and the button, and
// the button opens a menu of the units). TUnitTextPanel shows the unit.
//
// TextAndUnit splits a text on the longest unit it ends with, so "5cm" with the units m and cm
// is 5 and cm whatever the order of the list.
#pragma once

#include <memory>

#include "grid/core/editing/SpinEdit.h"
#include "platform/classes/Lists.h"
#include "platform/ui/standard/ButtonControls.h"

class TVadEditButton;

class TDorEviriZireda : public TSpeedButton {
  TESSOR_CLASS(TDorEviriZireda, TSpeedButton)
 public:
  explicit TDorEviriZireda(TComponent* AOwner);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  TVadEditButton* Host() const;
  bool FIsWinXP = false;
  bool FHot = false;
  bool FPressed = false;
};

class TVadEditButton : public TCustomControl {
  TESSOR_CLASS(TVadEditButton, TCustomControl)
 public:
  explicit TVadEditButton(TComponent* AOwner);
  TDorEviriZireda* Button() const { return FButton; }
  TWinControl* FocusControl() const { return FFocusControl.Control(); }
  void SetFocusControl(TWinControl* Value) { FFocusControl.SetControl(Value); }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  String ButtonCaption() const { return FButton->Caption(); }
  void SetButtonCaption(const String& Value) { FButton->SetCaption(Value); }
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value) { FButtonColorHot = Value; }
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value) { FButtonColorDown = Value; }
  // The release of the left button on the speed button: OnClick, then the focus moves.
  void ButtonReleased();
  TNotifyEvent OnClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  void FillWithButton();
  TDorEviriZireda* FButton = nullptr;
  TFocusControlLink FFocusControl{this};
  bool FFlat = false;
  TColor FButtonColor = clNoColor, FButtonColorHot = clNoColor, FButtonColorDown = clNoColor;
};

// The unit text between an edit's text and its button.
class TUnitTextPanel : public TCustomControl {
  TESSOR_CLASS(TUnitTextPanel, TCustomControl)
 public:
  explicit TUnitTextPanel(TComponent* AOwner);

 protected:
  void Paint() override;
};

class TVadEditBtn : public TCustomEdit {
  TESSOR_CLASS(TVadEditBtn, TCustomEdit)
 public:
  explicit TVadEditBtn(TComponent* AOwner);
  ~TVadEditBtn() override;
  TVadEditButton* Button() const { return FButton; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  String ButtonCaption() const { return FButton->ButtonCaption(); }
  void SetButtonCaption(const String& Value) { FButton->SetButtonCaption(Value); }
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  // Fires OnClickBtn with the sender it is given: the button for a click, the edit for F4.
  virtual void DoButtonClick(TObject* Sender);
  TNotifyEvent OnClickBtn;

 protected:
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  virtual void PlaceButton();
  Integer FUnitSize = 0;

 private:
  TVadEditButton* FButton = nullptr;
  bool FRightAlign = false;
  bool FEditorEnabled = true;
  Integer FButtonWidth = 18;
  bool FIsWinXP = false;
};

using TUnitChangeEvent = std::function<void(TObject* Sender, const String& NewUnit)>;
TESSOR_EVENT_TYPE(TUnitChangeEvent, void(TObject*, const String&))

class TVadUnitEditBtn : public TVadEditBtn {
  TESSOR_CLASS(TVadUnitEditBtn, TVadEditBtn)
 public:
  explicit TVadUnitEditBtn(TComponent* AOwner);
  ~TVadUnitEditBtn() override;
  TStrings* Units() const { return FUnits.get(); }
  void SetUnits(TStrings* Value);
  String UnitID() const { return FUnitID; }
  void SetUnitID(const String& Value);
  Integer UnitSpace() const { return FUnitSize; }
  void SetUnitSpace(Integer Value);
  // The text followed by the unit; written, the longest unit the value ends with is split off
  // (nothing changes when none matches).
  String TextAndUnit() const { return Text() + FUnitID; }
  void SetTextAndUnit(const String& Value);
  // After OnClickBtn the menu of the units opens below the button.
  void DoButtonClick(TObject* Sender) override;
  // The unit menu's command Id (1 = the first unit); other ids are ignored.
  void ChooseUnit(Integer Id);
  TUnitChangeEvent OnUnitChanged;

 protected:
  void PlaceButton() override;
  void Dispatch(TMessage& Message) override;

 private:
  std::unique_ptr<TStringList> FUnits;
  String FUnitID;
  TUnitTextPanel* FUnitPanel = nullptr;
};

void RegisterButtonEditProps();
