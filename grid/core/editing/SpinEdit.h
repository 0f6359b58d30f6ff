// The spin edit: TVadSpinButton (a pair of arrow buttons that repeat while held: the first repeat
// 400 ms after the press, then every 100 ms, timed on the process clock so tests can pin it; the
// vertical arrows show glyphs, built-in pictures unless given others, flat or transparent when
// asked, and the arrow that has the pair's focus shows a focus rectangle) and
// TVadSpinEdit (a one-line edit with such a pair that steps an integer, a decimal number, a date
// or a time of day). The grid's spin cell editor TGridSpin derives from TVadSpinEdit. The edits'
// buttons share TFocusControlLink (the control a button hands the focus to).
//
// Digits of any script can be typed: Persian and Arabic-Indic digits are stored as ASCII digits,
// so the value reads and sums the same whichever keyboard was used. Stepping never raises: a
// date step to a day the target month lacks (29 February of a common year) lands on that
// month's last day, and a time step of a day or more wraps round midnight.
#pragma once

#include <memory>

#include "platform/ui/standard/StandardControls.h"

TESSOR_ENUM(TVadSpinType, sptNormal, sptFloat, sptDate, sptTime)
TESSOR_ENUM(TSpinDirection, spVertical, spHorizontal)
TESSOR_ENUM(TButtonDirection, bdLeft, bdRight, bdUp, bdDown)
TESSOR_ENUM(TEditAlign, eaLeft, eaRight, eaCenter)

// The library's no-colour value: a colour property left at it takes the next drawing tier.
constexpr TColor clNoColor = TColor(0x1FFFFFFF);

// The control an edit's button hands the focus to, forgotten when it is freed: the button
// passes its Notification on.
class TFocusControlLink {
 public:
  explicit TFocusControlLink(TComponent* Owner) : FOwner(Owner) {}
  TFocusControlLink(const TFocusControlLink&) = delete;
  TFocusControlLink& operator=(const TFocusControlLink&) = delete;
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* Value);
  void Notification(TComponent* AComponent, TOperation Operation);

 private:
  TComponent* FOwner;
  TWinControl* FControl = nullptr;
};

class TVadSpinButton : public TCustomControl {
  TESSOR_CLASS(TVadSpinButton, TCustomControl)
 public:
  explicit TVadSpinButton(TComponent* AOwner);
  ~TVadSpinButton() override;
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  // Never narrower than the direction's minimum (15 vertical, 20 horizontal).
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer MinimumWidth() const { return FDirection == spHorizontal ? 20 : 15; }
  // Takes the focus after a click on a button.
  TWinControl* FocusControl() const { return FFocusControl.Control(); }
  void SetFocusControl(TWinControl* Value) { FFocusControl.SetControl(Value); }
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value);
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value);
  TColor ButtonBorderColor() const { return FButtonBorderColor; }
  void SetButtonBorderColor(TColor Value) { FButtonBorderColor = Value; }
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value) { FButtonTextColor = Value; }
  TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
  void SetButtonTextColorHot(TColor Value) { FButtonTextColorHot = Value; }
  TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
  void SetButtonTextColorDown(TColor Value) { FButtonTextColorDown = Value; }
  // The rectangles of the two buttons in client coordinates.
  TRect UpRect() const;
  TRect DownRect() const;
  // Which button is held (-1 none, 0 up, 1 down) and whether the mouse is still on it.
  Integer Pressed() const { return FPressed; }
  // The arrows' pictures, strips of NumGlyphs images (up, disabled, down); null brings back the
  // built-in picture ("VadSpinUp", "VadSpinDown").
  TBitmap* UpGlyph() const { return FUpGlyph.get(); }
  void SetUpGlyph(TBitmap* Value);
  TBitmap* DownGlyph() const { return FDownGlyph.get(); }
  void SetDownGlyph(TBitmap* Value);
  Integer UpNumGlyphs() const { return FUpNumGlyphs; }
  void SetUpNumGlyphs(Integer Value);
  Integer DownNumGlyphs() const { return FDownNumGlyphs; }
  void SetDownNumGlyphs(Integer Value);
  // Flat arrows show an edge only while hot or pressed; transparent ones leave the background.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The arrow that Space clicks (0 up, 1 down); it shows the focus rectangle while the pair has
  // the focus.
  Integer FocusedButton() const { return FFocusedButton; }
  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

 protected:
  void Paint() override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  void PaintButton(TCanvas* C, const TRect& R, TButtonDirection Dir, bool Down, bool Hot, bool FocusRect);
  void MoveFocus(Integer Which);
  void ClickButton(Integer Which);
  void RepeatTick();
  void StopRepeat();
  Integer ButtonAt(Integer X, Integer Y) const;
  TFocusControlLink FFocusControl{this};
  TSpinDirection FDirection = spVertical;
  bool FIsWinXP = false;
  TColor FButtonColorDown = clNoColor, FButtonBorderColor = clNoColor, FButtonTextColor = clNoColor,
         FButtonTextColorHot = clNoColor, FButtonColor = clNoColor, FButtonColorHot = clNoColor,
         FButtonTextColorDown = clNoColor;
  Integer FPressed = -1;
  bool FPressedInside = false;
  Integer FHot = -1;
  double FNextRepeat = 0;  // process-clock milliseconds of the next repeat
  std::unique_ptr<TBitmap> FUpGlyph, FDownGlyph;
  Integer FUpNumGlyphs = 1, FDownNumGlyphs = 1;
  bool FFlat = false, FTransparent = false;
  Integer FFocusedButton = 0;
};

class TVadSpinEdit : public TCustomEdit {
  TESSOR_CLASS(TVadSpinEdit, TCustomEdit)
 public:
  explicit TVadSpinEdit(TComponent* AOwner);
  ~TVadSpinEdit() override;
  TVadSpinButton* Button() const { return FButton; }

  // With the two bounds equal the value has no limits.
  Integer MinValue() const { return FMinValue; }
  void SetMinValue(Integer Value) { FMinValue = Value; }
  Integer MaxValue() const { return FMaxValue; }
  void SetMaxValue(Integer Value) { FMaxValue = Value; }
  double MinFloatValue() const { return FMinFloatValue; }
  void SetMinFloatValue(double Value) { FMinFloatValue = Value; }
  double MaxFloatValue() const { return FMaxFloatValue; }
  void SetMaxFloatValue(double Value) { FMaxFloatValue = Value; }
  TDateTime MinDateValue() const { return FMinDateValue; }
  void SetMinDateValue(TDateTime Value) { FMinDateValue = Value; }
  TDateTime MaxDateValue() const { return FMaxDateValue; }
  void SetMaxDateValue(TDateTime Value) { FMaxDateValue = Value; }
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  double IncrementFloat() const { return FIncrementFloat; }
  void SetIncrementFloat(double Value) { FIncrementFloat = Value; }
  double IncrementFloatPage() const { return FIncrementFloatPage; }
  void SetIncrementFloatPage(double Value) { FIncrementFloatPage = Value; }
  Integer IncrementHours() const { return FIncrementHours; }
  void SetIncrementHours(Integer Value) { FIncrementHours = Value; }
  Integer IncrementMinutes() const { return FIncrementMinutes; }
  void SetIncrementMinutes(Integer Value) { FIncrementMinutes = Value; }
  Integer IncrementSeconds() const { return FIncrementSeconds; }
  void SetIncrementSeconds(Integer Value) { FIncrementSeconds = Value; }

  // Empty text reads 0; text that is no integer reads MinValue.
  Integer Value() const;
  void SetValue(Integer Value);
  // Text that is no number reads MinFloatValue.
  double FloatValue() const;
  void SetFloatValue(double Value);
  // Empty or "0" text reads now; text that is no date reads MinDateValue.
  TDateTime DateValue() const;
  void SetDateValue(TDateTime Value);
  // Text that is no time reads 0.
  TDateTime TimeValue() const;
  void SetTimeValue(TDateTime Value);

  TVadSpinType SpinType() const { return FSpinType; }
  // Re-applies the value so the text takes the type's form.
  void SetSpinType(TVadSpinType Value);
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  TEditAlign EditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign Value);
  // Enter moves on as Tab does.
  bool ReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool Value) { FShowSeconds = Value; }
  // A "." from the keypad types the locale's decimal separator.
  bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool AllowEmptyValue() const { return FAllowEmptyValue; }
  void SetAllowEmptyValue(bool Value) { FAllowEmptyValue = Value; }
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  // The arrows' flat style and transparency.
  bool SpinFlat() const { return FSpinFlat; }
  void SetSpinFlat(bool Value);
  bool SpinTransparent() const { return FSpinTransparent; }
  void SetSpinTransparent(bool Value);
  // Whether the date fields run month before day (refreshed by each date step).
  bool UsDates() const { return FUsDates; }

  // One step by type: the integer Increment, the float (page) increment, the date field under
  // the caret, or the time field under the caret (wrapping round midnight).
  virtual void StepUp(bool Page);
  virtual void StepDown(bool Page);
  // The key filter of the type (separators, one leading "-", precision, at most two time
  // separators); digits of any script pass.
  virtual bool AcceptsChar(Char Key);
  virtual void UpButtonClick(TObject* Sender);
  virtual void DownButtonClick(TObject* Sender);

 protected:
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  // Leaving the edit: a value outside the range, or a text that is no value, becomes the value
  // within the range.
  void ClampOnExit();
  void Dispatch(TMessage& Message) override;
  void Loaded() override;
  void PlaceButton();
  Integer ClampValue(Integer V) const;
  double ClampFloat(double V) const;
  TDateTime ClampDate(TDateTime V) const;

 private:
  void Step(bool Up, bool Page);
  TVadSpinButton* FButton = nullptr;
  Integer FMinValue = 0, FMaxValue = 100;
  double FMinFloatValue = 0, FMaxFloatValue = 100;
  TDateTime FMinDateValue = 0, FMaxDateValue = 0;
  TDateTime FDateValue = 0, FTimeValue = 0;
  Integer FIncrement = 1;
  double FIncrementFloat = 0.1;
  bool FEditorEnabled = true;
  TSpinDirection FDirection = spVertical;
  TVadSpinType FSpinType = sptNormal;
  Integer FPrecision = 0;
  bool FReturnIsTab = false;
  bool FIsWinXP = false;
  bool FExcelStyleDecimalSeparator = false;
  bool FUsDates = false;
  bool FShowSeconds = true;
  Integer FIncrementSeconds = 1, FIncrementMinutes = 1, FIncrementHours = 1;
  TEditAlign FEditAlign = eaLeft;
  bool FAllowEmptyValue = false;
  double FIncrementFloatPage = 1.0;
  bool FSpinFlat = false, FSpinTransparent = false;
  bool FSelectAllAfterClick = false;  // a click entered the edit with the editor off
};

// Places an edit's button at its trailing end (the left one under right-to-left), a little off
// the outer edges by the edit's look, and gives the text TextRect (client coordinates, read
// left to right: mirrored under right-to-left).
void PlaceTrailingButton(TCustomEdit* Edit, TControl* Button, Integer Width, TRect TextRect);
// The width of the frame an edit paints inside its own client area (0 where the frame lies
// outside it): where the client area of a framed edit begins for the button's measures.
Integer EditFrameInClient(TCustomEdit* Edit);
// After a click on an edit's button: the focus goes to FocusControl, else to the button itself,
// where either can take it.
void FocusAfterButtonClick(TWinControl* FocusControl, TWinControl* Button);


// Text with every decimal digit of any script (Persian, Arabic-Indic ...) as an ASCII digit.
String AsciiDigits(const String& Text);

// The least height an edit keeps as it is sized: its font's text height h plus min(h, s) div 4
// (s the system font's), plus Extra.
Integer EditMinHeight(TCustomEdit* Edit, Integer Extra);

void RegisterSpinEditProps();
