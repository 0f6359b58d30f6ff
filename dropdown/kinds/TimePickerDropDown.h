// The time drop-down: TAdvTimePickerDropDown (an edit showing hours, minutes and optionally
// seconds whose popup holds an analog watch, optionally with a time picker under it). Also the
// time texts it shows and reads (FormatTimeFields, ParseTimeText).
#pragma once

#include <memory>

#include "dropdown/kinds/AnalogWatch.h"
#include "dropdown/edit/DropDownEdit.h"

class TPanel;
class TDateTimePicker;

// Two-digit fields joined by Separator; the second only WithSeconds.
String FormatTimeFields(Word Hour, Word Minute, Word Second, bool WithSeconds, Char Separator);

// Reads a complete time text field by field: the hour may show one digit (with or without the
// leading blank its mask leaves), minutes and seconds two characters each, where a blank counts
// as 0. Persian and Arabic-Indic digits count as digits. An hour above 23 or a minute or second
// above 59 is refused like any other incomplete or malformed text: false, nothing is set.
bool ParseTimeText(const String& Text, bool WithSeconds, Char Separator, Word& Hour, Word& Minute, Word& Second);

class TAdvTimePickerDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvTimePickerDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvTimePickerDropDown(TComponent* AOwner);
  ~TAdvTimePickerDropDown() override;

  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool Value);
  bool ShowTimePicker() const { return FShowTimePicker; }
  void SetShowTimePicker(bool Value) { FShowTimePicker = Value; }
  TWatchAppearance* WatchAppearance() const { return FWatchAppearance.get(); }
  void SetWatchAppearance(TWatchAppearance* Value) { FWatchAppearance->Assign(Value); }
  TWatchSettings* WatchSettings() const { return FWatchSettings.get(); }
  void SetWatchSettings(TWatchSettings* Value) { FWatchSettings->Assign(Value); }
  bool ShowWatchAMPM = true;
  bool ShowWatchNumbers = true;
  bool Animation = true;
  Integer AnimationFactor = 10;
  TNotifyEvent OnTimeChange;

  TAdvWatch* Watch() const { return FAdvWatch; }
  TDateTimePicker* TimePicker() const { return FDateTimePicker; }
  // The text of a time in the edit's format.
  String FormatTimeText(Word Hour, Word Minute, Word Second) const;
  // One field at a time; an equal or out-of-range value changes nothing.
  void ChangeHour(Word Value);
  void ChangeMinute(Word Value);
  void ChangeSecond(Word Value);

  void SetComponentStyle(TVIZStyle AStyle) override;
  void DoHideDropDown(bool Cancelled) override;
  void AfterHideDropDown() override;
  void DropDownFormKeyDown(Word& Key, TShiftState Shift) override;
  void DropDownFormKeyUp(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyDown(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(Char& Key) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void ValueChanged() override;

 private:
  void WatchChanged(TObject* Sender);
  void PickerChanged(TObject* Sender);
  void ShowTimeText();
  // Reads a complete typed text into Time (no time-change event).
  void ParseEditText();
  void ReplaceField(Integer Field, Word Value);
  // The watch's time of day (a running clock's current one).
  TDateTime ClockTime() const;

  std::unique_ptr<TWatchAppearance> FWatchAppearance;
  std::unique_ptr<TWatchSettings> FWatchSettings;
  TPanel* FPanelCtrl = nullptr;                 // owned as a component
  TAdvWatch* FAdvWatch = nullptr;               // owned as a component
  TDateTimePicker* FDateTimePicker = nullptr;   // owned as a component
  TDateTime FTime = 0;
  TDateTime FTimeAtOpen = 0;
  bool FShowSeconds = true;
  bool FShowTimePicker = false;
  bool FInternalCall = false;
  bool FCancelling = false;
};
