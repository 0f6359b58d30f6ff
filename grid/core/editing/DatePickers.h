// The date pickers of the grid's editors: TVadDateTimePicker (the platform picker with a border
// colour and flat button colours), TCustomDateTimePicker (with AutoTab: a typed digit that
// completes a field moves on to the next one, through the registered "DTPShiftFocus" message),
// TDorUvovUzorOderiz (a date, a time, or both at once with a time picker inside it, and an
// attached caption label), and the grid-bound TGridDatePicker and TGridDateTimePicker (Enter and
// Tab store and validate, a refused value keeps the picker open, Esc puts the cell's text back).
//
// A date editor opened on an empty cell shows a date but stands for no value until the user
// picks or types one: leaving it untouched stores nothing.
#pragma once

#include <memory>

#include "grid/core/editing/LabelledCombo.h"
#include "grid/core/editing/SpinEdit.h"
#include "platform/ui/common/DateTimePicker.h"
#include "platform/ui/controls/Timers.h"

TESSOR_ENUM(TAdvDateTimeKind, dkDate, dkTime, dkDateTime)

class TRavUvuzovOvaz;

class TVadDateTimePicker : public TDateTimePicker {
  TESSOR_CLASS(TVadDateTimePicker, TDateTimePicker)
 public:
  explicit TVadDateTimePicker(TComponent* AOwner);
  // The frame's colour in the flat look (clNoColor: none); a disabled picker frames in 0xB99D7F.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  // The frame's colour while the picker has the focus.
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value);
  // The button in explicit colours (while ButtonColor is set): the face at rest, hovered and
  // pressed, its leading line, and the arrow at rest, hovered and pressed.
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value);
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value);
  TColor ButtonBorderColor() const { return FButtonBorderColor; }
  void SetButtonBorderColor(TColor Value);
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value);
  TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
  void SetButtonTextColorHot(TColor Value);
  TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
  void SetButtonTextColorDown(TColor Value);
  // The button in the visual style where one can be drawn (else the classic frame control).
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  String Version() const { return u"1.0.0.0"; }
  // The pointer is over the button; a mouse button is held on it.
  bool ButtonHover() const { return FButtonHover; }
  bool ButtonDown() const { return FButtonDown; }
  // The flat look: a one-pixel frame (BorderColor, FocusBorderColor while focused, else the
  // parent's colour round the control's own) instead of the sunken edge, the button on a flat
  // face. Never for the time picker inside a combined picker.
  bool MetroStyle() const { return FMetroStyle; }
  virtual void SetMetroStyle(bool Value);
  bool MetroLook() const;
  bool IsInnerPicker() const { return FInnerPicker; }
  // The flat look without frame colours shows a sunken focus frame while the picker is hovered
  // or the active control.
  bool FocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value);
  bool MouseInControl() const { return FMouseInControl; }

 protected:
  void Paint() override;
  void PaintButton(TCanvas* Canvas, const TRect& R) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  // Without the 3D look the window is outlined: here only with a frame colour of its own.
  virtual bool DrawsFlatOutline() const;
  // The outline's colour: the parent's without a border, else the themed frame colour (the
  // frame colour where the controls are not themed).
  TColor FlatOutlineColour() const;
  void PaintFlatOutline();

 private:
  void SetColour(TColor& Field, TColor Value);
  TColor FBorderColor = clNoColor, FFocusBorderColor = clNoColor;
  TColor FButtonColor = clNoColor, FButtonColorHot = clNoColor, FButtonColorDown = clNoColor;
  TColor FButtonBorderColor = clNoColor;
  TColor FButtonTextColor = clNoColor, FButtonTextColorHot = clNoColor, FButtonTextColorDown = clNoColor;
  bool FIsWinXP = true;
  bool FButtonHover = false;
  bool FButtonDown = false;
  bool FMetroStyle = false;
  bool FInnerPicker = false;
  bool FFocusBorder = false;
  bool FMouseInControl = false;
  friend class TDorUvovUzorOderiz;
};

class TCustomDateTimePicker : public TVadDateTimePicker {
  TESSOR_CLASS(TCustomDateTimePicker, TVadDateTimePicker)
 public:
  explicit TCustomDateTimePicker(TComponent* AOwner);
  bool AutoTab() const { return FAutoTab; }
  void SetAutoTab(bool Value) { FAutoTab = Value; }

 protected:
  // Without the 3D look the picker outlines itself: in its parent's colour without a border,
  // else in the themed frame colour (BorderColor where the controls are not themed), twice
  // where no visual style is active.
  void Paint() override;
  void KeyPress(Char& Key) override;
  void Dispatch(TMessage& Message) override;
  bool DrawsFlatOutline() const override { return !Ctl3D(); }
  // After a typed digit: a changed field that is not the format's last moves the caret to the
  // next field (the next in the format's order, whichever way the fields are shown).
  virtual void ShiftFocus();
  enum class TTypedStep { None, Next, Last };
  // What the digits typed since the last look did: changed nothing, changed a field that is not
  // the format's last (or the hour, minute or second of a time), or completed the last field.
  TTypedStep TypedStep();

 private:
  bool FAutoTab = false;
  Integer Fy = 0, Fm = 0, Fd = 0, Fh = 0, Fn = 0, Fs = 0;
};

// A picker for a date, a time, or a date and a time: for dkDateTime a time picker sits inside
// it at the button's side, and completing the date's last field hands the typing on to it.
class TDorUvovUzorOderiz : public TCustomDateTimePicker {
  TESSOR_CLASS(TDorUvovUzorOderiz, TCustomDateTimePicker)
 public:
  explicit TDorUvovUzorOderiz(TComponent* AOwner);
  ~TDorUvovUzorOderiz() override;
  TAdvDateTimeKind Kind() const { return FKind; }
  void SetKind(TAdvDateTimeKind Value);
  // With a time picker its time of day; milliseconds are dropped.
  void SetDateTime(TDateTime Value) override;
  String TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const String& Value);
  void SetAutoTab(bool Value);
  // Null unless the kind is dkDateTime.
  TCustomDateTimePicker* TimePicker() const { return FTimePicker; }
  // With a check box the time picker is enabled only while the date is checked.
  void SetChecked(bool Value) override;
  void SetMetroStyle(bool Value) override;
  // While a check box is shown, the user changing the date's year, month or day starts the
  // focus timer (20 ms, its tick only stops it) and notes where that field lies: (80, 5) the
  // year, (46, 5) the month, (28, 5) the day; (-1, -1) none.
  TTimer* FocusTimer() const { return FFocusTimer.get(); }
  TPoint FocusPoint() const { return Fpt; }
  String Version() const { return u"1.2.0.1"; }
  // The time picker is laid out again for the new border.
  void SetBorderStyle(TBorderStyle Value) override;

  // The attached caption label, null until a caption is given.
  TLabel* PickerLabel() const { return FLabel.Label(); }
  String LabelCaption() const { return FLabel.Caption(); }
  void SetLabelCaption(const String& Value) { FLabel.SetCaption(Value); }
  GridAttachedLabel::TLabelPosition LabelPosition() const { return FLabel.Position(); }
  void SetLabelPosition(GridAttachedLabel::TLabelPosition Value) { FLabel.SetPosition(Value); }
  Integer LabelMargin() const { return FLabel.Margin(); }
  void SetLabelMargin(Integer Value) { FLabel.SetMargin(Value); }
  bool LabelTransparent() const { return FLabel.Transparent(); }
  void SetLabelTransparent(bool Value) { FLabel.SetTransparent(Value); }
  bool LabelAlwaysEnabled() const { return FLabel.AlwaysEnabled(); }
  void SetLabelAlwaysEnabled(bool Value) { FLabel.SetAlwaysEnabled(Value); }
  bool FocusLabel() const { return FLabel.FocusLabel(); }
  void SetFocusLabel(bool Value) { FLabel.SetFocusLabel(Value); }
  // The label's font; the picker's own font shows instead once the picker was loaded with
  // ParentFont on.
  TFont* LabelFont() const { return FLabel.Font(); }
  void SetLabelFont(TFont* Value) { FLabel.SetFont(Value); }
  TNotifyEvent& OnLabelClick() { return FLabel.OnClick; }
  TNotifyEvent& OnLabelDblClick() { return FLabel.OnDblClick; }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // The time picker's value changed (after OnChange).
  TNotifyEvent OnTimeChange;

 protected:
  void Change() override;
  void ShiftFocus() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  // Keys of the time picker go through the picker's own key handling.
  virtual void TimePickerKeyDown(Word& Key, TShiftState Shift);
  // A click, on the picker or on its time picker: OnClick.
  virtual void DoClick() {
    if (OnClick) OnClick(this);
  }
  // Places the time picker, makes it, or frees it when the kind no longer asks for it.
  void LayoutTimePicker();

 private:
  // The time picker follows the check box: enabled while the picker is and the date checked.
  void FollowCheckBox();
  TAdvDateTimeKind FKind = dkDateTime;
  String FTimeFormat;
  std::unique_ptr<TTimer> FFocusTimer;
  TPoint Fpt{-1, -1};
  TDateTime FShownDate = 0;          // the date as last seen, to tell which part the user changed
  bool FIgnoreTimePickerCheck = false;  // while the program sets the value
  TCustomDateTimePicker* FTimePicker = nullptr;  // owned as a component
  bool FParentFnt = false;  // ParentFont as loaded: the label then shows the picker's font
  TAttachedLabel FLabel{this};
};

// The cell's text as it was read and the value the picker showed for it: a value left as it was
// stores the cell's own text, not the picker's spelling of it.
struct TLoadedCellText {
  String Text;
  TDateTime Value = 0;
  void Take(const String& AText, TDateTime AValue) {
    Text = AText;
    Value = AValue;
  }
  // The cell's own text while Now is still the value read; null once it changed.
  const String* Kept(TDateTime Now) const { return !Text.empty() && Now == Value ? &Text : nullptr; }
};

class TGridDatePicker : public TCustomDateTimePicker {
  TESSOR_CLASS(TGridDatePicker, TCustomDateTimePicker)
 public:
  explicit TGridDatePicker(TComponent* AOwner);
  // Shows the cell's text: a date (or time) it holds, else today with no value taken yet.
  void LoadCellText(const String& Text);
  // Shows a date the application read from the cell's text.
  void LoadCellDate(TDateTime Value);
  // The value to store: empty while the user has chosen nothing on an empty or unreadable cell.
  String CellText() const;
  bool HasValue() const { return FHasValue; }
  bool OldDropped() const { return FOldDropped; }
  // The calendar it drops down: week numbers, the line of today's date and the frame round
  // today (applied each time it opens, the calendar sized to fit them).
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value) { FWeekNumbers = Value; }
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool Value) { FShowToday = Value; }
  bool ShowTodayCircle() const { return FShowTodayCircle; }
  void SetShowTodayCircle(bool Value) { FShowTodayCircle = Value; }

 protected:
  void Change() override;
  void DropDown() override;
  void CloseUp() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void WMGetDlgCode(TMessage& Message) override;
  // Over its cell the picker shows no sunken edge: its two outer rings take the window colour.
  void Paint() override;

 private:
  TRavUvuzovOvaz* Grid() const;
  bool FHasValue = false;
  bool FOldDropped = false;
  TLoadedCellText FLoaded;
  bool FWeekNumbers = false, FShowToday = true, FShowTodayCircle = true;
};

// The combined picker bound to its grid: the value is the date and the time as one text; Enter
// and Tab (with the grid's Tab rule) store and validate it, also from inside the time picker; Esc
// puts the cell's text back.
class TGridDateTimePicker : public TDorUvovUzorOderiz {
  TESSOR_CLASS(TGridDateTimePicker, TDorUvovUzorOderiz)
 public:
  explicit TGridDateTimePicker(TComponent* AOwner);
  // Shows the cell's text: the moment it holds, else now with no value taken yet.
  void LoadCellText(const String& Text);
  // The value to store: empty while the user has chosen nothing on an empty or unreadable cell.
  String CellText() const;
  bool HasValue() const { return FHasValue; }
  // Takes a field typed only in part, in the date or in the time.
  void CommitTyped();

 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void TimePickerKeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  bool FHasValue = false;
  TLoadedCellText FLoaded;
};

void RegisterDatePickerProps();

// The identifier of the registered "DTPShiftFocus" message.
UINT DTPShiftFocusMessage();
