// The analog watch: TAdvWatch (a clock face on which the user sets a time of day by clicking,
// dragging and keys, with animated hands, AM/PM and a clock mode) and its clock-mode settings
// TWatchSettings. Also the angle arithmetic of the face (WatchAngleToMinute, WatchAngleToHour)
// and the animation steps (StepHourToward, StepMinuteToward).
#pragma once

#include <memory>

#include "dropdown/kinds/WatchAppearance.h"
#include "platform/ui/controls/Controls.h"

class TTimer;

class TWatchSettings : public TPersistent {
  TESSOR_CLASS(TWatchSettings, TPersistent)
 public:
  void Assign(TPersistent* Source) override;
  bool Auto() const { return FAuto; }
  void SetAuto(bool Value);
  bool Second() const { return FSeconds; }
  void SetSecond(bool Value);
  // Minutes added to the clock's time in clock mode.
  Integer TimeOffset() const { return FTimeOffset; }
  void SetTimeOffset(Integer Value);
  TNotifyEvent OnChange;

 private:
  void Changed();
  bool FAuto = false;
  bool FSeconds = true;
  Integer FTimeOffset = 0;
};

// The minute (0..59) a point shows seen from the centre: 12 o'clock is 0, clockwise.
Integer WatchAngleToMinute(TPoint Center, TPoint P);
// The hour a point shows on the dial, in the morning (0..11, 12 straight up) or afternoon.
Integer WatchAngleToHour(TPoint Center, TPoint P, bool AM);

// Where the hands point for a time, in degrees clockwise from 12 o'clock.
double WatchHourAngle(Integer Hour, Integer Minute);
double WatchMinuteAngle(Integer Minute);

// One tick of a hand's animation: the next value, and whether the hand had already arrived.
struct TWatchStep {
  Integer Value;
  bool Over;
};
TWatchStep StepHourToward(Integer Hour, Integer Target, Integer Factor);
// A target of 0 from past the half hour runs forward through 59 (the hour follows).
TWatchStep StepMinuteToward(Integer Minute, Integer Target, Integer Factor);

class TAdvWatch : public TCustomControl, public IVIZStyle {
  TESSOR_CLASS(TAdvWatch, TCustomControl)
 public:
  explicit TAdvWatch(TComponent* AOwner);
  ~TAdvWatch() override;
  void* QueryInterface(const TGUID& IID) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  TWatchAppearance* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TWatchAppearance* Value) { FAppearance->Assign(Value); }
  TWatchSettings* Settings() const { return FSettings.get(); }
  void SetSettings(TWatchSettings* Value) { FSettings->Assign(Value); }
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  Integer AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(Integer Value) { FAnimationFactor = Value; }
  bool ShowAMPM() const { return FShowAMPM; }
  void SetShowAMPM(bool Value);
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool Value);
  TWatchStyle Style() const { return FStyle; }
  void SetStyle(TWatchStyle Value);
  bool AM() const { return FAM; }
  TNotifyEvent OnChange;

  void SetHour(Integer Value);
  // A minute of 60 or more raises "Invalid time".
  void SetMinute(Integer Value);
  void SetComponentStyle(TVIZStyle AStyle) override;
  // Keys of the popup that hosts the watch: A/P, PgUp/PgDn, Home/End, Left/Right.
  void WatchKeyDown(Word Key);

  // ---- Geometry
  TRect GetWatchRect() const;
  TPoint GetWatchCenter() const;
  double GetWatchRadius() const;
  // (-1, -1, -1, -1) without the AM/PM label.
  TRect GetAMPMRect() const;
  // The time the hands show: in clock mode the clock's time plus the offset.
  TDateTime CurrentWatchTime() const;

  // ---- Timers: the animation and clock ticks (the timers call these)
  void AnimationTick();
  void ClockTick();
  void RollTick();
  bool Animating() const;
  bool Rolling() const { return FRollTarget != FRollOffset; }
  bool ClockRunning() const;

  // The whole face with its hands on Target (sized to the control).
  void DrawTo(TBitmap* Target);
  // Times the face cache was painted anew (the hands alone do not repaint it).
  Integer FacePaints() const { return FFacePaints; }

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void SetTimeValue(TDateTime Value);
  void SetAM(bool Value);
  void SettingsChanged(TObject* Sender);
  void AppearanceChanged(TObject* Sender);
  void FaceChanged();
  void RefreshHands();
  void Changed();
  void PointerAction(TPoint P, bool Dragging);
  bool PointInDial(TPoint P) const;
  bool ClockMode() const;
  void Hours(Word& H, Word& M, Word& S, Word& MS) const;

  void PaintFace();
  void DrawWatchBackground(TCanvas* Canvas);
  void DrawWatchMarks(TCanvas* Canvas);
  void DrawWatchNumbers(TCanvas* Canvas);
  void DrawAMPMFrame(TCanvas* Canvas);
  void DrawWatchHands(TCanvas* Canvas);

  std::unique_ptr<TWatchAppearance> FAppearance;
  std::unique_ptr<TWatchSettings> FSettings;
  std::unique_ptr<TBitmap> FBKGCache;
  bool FCacheValid = false;
  Integer FFacePaints = 0;
  TDateTime FTime = 0;
  Word FOldHour = 0, FOldMinute = 0, FOldSecond = 0;
  std::unique_ptr<TTimer> FWatchTimer;
  std::unique_ptr<TTimer> FAnimationTimer;
  std::unique_ptr<TTimer> FRollTimer;
  bool FAnimation = true;
  Integer FAnimationFactor = 10;
  Byte FCurrentHourTo = 0;
  Byte FCurrentMinuteTo = 0;
  Byte FMinuteFrom = 0;
  bool FHourAnimating = false;
  bool FInternalCall = false;
  // Set while the animation takes a step: only the step that arrives reports the change.
  bool FAnimationStep = false;
  bool FAM = true;
  bool FShowAMPM = true;
  bool FShowNumbers = true;
  bool FInternalSet = false;
  bool FDragging = false;
  bool FDragMoved = false;
  TWatchStyle FStyle = wsClassic;
  // The rolling AM/PM label: the strip's offset in pixels (0 shows "AM", the inside's height "PM").
  Integer FRollOffset = 0;
  Integer FRollTarget = 0;
};
