/*
 * Holds a time of day in FTime and lets the pointer and keys change it, moving the hands either at
 * once or in timer steps. Input passes through PointerAction or WatchKeyDown to SetHour and
 * SetMinute, which either start the animation timer or write the time through SetTimeValue.
 * AnimationTick calls the same two setters with FInternalCall set, so that they write instead of
 * starting another animation. Flags raised by scope guards tell the setters who is calling and
 * whether to report the change. In clock mode the pointer and keys leave the time alone, and
 * ClockTick redraws the hands from the running clock.
 */
#include "dropdown/kinds/AnalogWatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/GdiPlusWrappers.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/controls/Timers.h"

TESSOR_IMPLEMENT_CLASS(TWatchSettings, TPersistent)
TESSOR_IMPLEMENT_CLASS(TAdvWatch, TCustomControl)

// ---- Clock-mode settings -------------------------------------------------------------------

void TWatchSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TWatchSettings*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FSeconds = s->FSeconds;
  FTimeOffset = s->FTimeOffset;
  SetAuto(s->FAuto);
}

void TWatchSettings::Changed() {
  if (OnChange) OnChange(this);
}

void TWatchSettings::SetAuto(bool Value) {
  if (FAuto == Value) return;
  FAuto = Value;
  Changed();
}

void TWatchSettings::SetSecond(bool Value) {
  if (FSeconds == Value) return;
  FSeconds = Value;
  Changed();
}

void TWatchSettings::SetTimeOffset(Integer Value) {
  if (FTimeOffset == Value) return;
  FTimeOffset = Value;
  Changed();
}

// ---- Angles and animation steps ------------------------------------------------------------

namespace {

}  // namespace

// Works out the angle from the horizontal in minutes (0 to 15), then counts it from 15 or 45
// according to the quadrant. Differences of at least 1 keep the division defined on the axes. With
// the centre at (90, 90), the point (140, 90) gives f = 0 and minute 15.
Integer WatchAngleToMinute(TPoint Center, TPoint P) {
  const Integer dy = std::max(std::abs(Center.Y - P.Y), 1), dx = std::max(std::abs(Center.X - P.X), 1);
  const Integer f = Round(std::atan(double(dy) / double(dx)) * 180.0 / std::numbers::pi / 6.0);
  Integer m;
  if (P.X >= Center.X && P.Y >= Center.Y) m = 15 + f;
  else if (P.X <= Center.X && P.Y >= Center.Y) m = 45 - f;
  else if (P.X <= Center.X && P.Y <= Center.Y) m = 45 + f;
  else m = 15 - f;
  // Straight up falls into the upper left quadrant, where 45 + 15 makes 60, which is minute 0.
  return m < 0 || m > 59 ? 0 : m;
}

Integer WatchAngleToHour(TPoint Center, TPoint P, bool AM) {
  // Each hour mark covers five minutes of the dial: minute 17 gives 3.4, so hour 3, or 15 in the
  // afternoon.
  const Integer c = Round(WatchAngleToMinute(Center, P) / 5.0);
  if (c <= 0) return AM ? 0 : 12;
  const Integer h = AM ? c : c + 12;
  return h == 24 ? 0 : h;
}

// The hour hand creeps half a degree a minute: 15:30 gives 3 * 30 + 15 = 105 degrees.
double WatchHourAngle(Integer Hour, Integer Minute) { return (Hour % 12) * 30.0 + Minute * 0.5; }

double WatchMinuteAngle(Integer Minute) { return Minute * 6.0; }

// Over is true only when the hand stood on the target before the call, so the step that arrives
// still returns false and one more tick ends the animation.
TWatchStep StepHourToward(Integer Hour, Integer Target, Integer Factor) {
  if (Hour == Target) return {Target, true};
  // The step is the remaining distance divided by Factor, so the hand slows as it nears. The
  // minimum of 1 keeps it moving: 12 hours at factor 10 rounds to 1.
  const Integer step = std::max(Integer(Round(std::abs(Target - Hour) / double(std::max(Factor, 1)))), 1);
  return {Hour < Target ? std::min(Hour + step, Target) : std::max(Hour - step, Target), false};
}

TWatchStep StepMinuteToward(Integer Minute, Integer Target, Integer Factor) {
  if (Minute == Target) return {Target, true};
  // From 40 to 0 the hand goes 20 minutes forward, not 40 back; at factor 10 the first step leads
  // to 42.
  const bool wrapForward = Target == 0 && Minute > 30;
  const Integer distance = wrapForward ? 60 - Minute : std::abs(Target - Minute);
  const Integer step = std::max(Integer(Round(distance / double(std::max(Factor, 1)))), 1);
  Integer m = Minute >= Target && !wrapForward ? Minute - step : Minute + step;
  // The step never exceeds the distance, so a forward run meets 60 exactly and ends on 0.
  if (m >= 60) m = 0;
  return {m, false};
}

// ---- The watch -----------------------------------------------------------------------------

TAdvWatch::TAdvWatch(TComponent* AOwner)
    : TCustomControl(AOwner),
      FAppearance(std::make_unique<TWatchAppearance>()),
      FSettings(std::make_unique<TWatchSettings>()),
      FBKGCache(std::make_unique<TBitmap>()),
      FWatchTimer(std::make_unique<TTimer>(nullptr)),
      FAnimationTimer(std::make_unique<TTimer>(nullptr)),
      FRollTimer(std::make_unique<TTimer>(nullptr)) {
  FAppearance->OnChange = [this](TObject* s) { AppearanceChanged(s); };
  FSettings->OnChange = [this](TObject* s) { SettingsChanged(s); };
  FWatchTimer->SetInterval(100);
  FWatchTimer->SetEnabled(false);
  FWatchTimer->OnTimer = [this](TObject*) { ClockTick(); };
  FAnimationTimer->SetInterval(1);
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer->OnTimer = [this](TObject*) { AnimationTick(); };
  // The label rolls one pixel a frame, a frame every 10 ms, without holding the message loop.
  FRollTimer->SetInterval(10);
  FRollTimer->SetEnabled(false);
  FRollTimer->OnTimer = [this](TObject*) { RollTick(); };
  SetDoubleBuffered(true);
  SetTabStop(true);
  SetBounds(Left(), Top(), 180, 180);
}

TAdvWatch::~TAdvWatch() {
  // The handlers capture this, so they are cleared before the members they reach are destroyed.
  FAppearance->OnChange = nullptr;
  FSettings->OnChange = nullptr;
  FWatchTimer->OnTimer = nullptr;
  FAnimationTimer->OnTimer = nullptr;
  FRollTimer->OnTimer = nullptr;
}

void* TAdvWatch::QueryInterface(const TGUID& IID) {
  // The cast is needed because the caller gets a bare void*, and the interface part lies at
  // another address than the control.
  if (IID == IVIZStyle::IID) return static_cast<IVIZStyle*>(this);
  return TCustomControl::QueryInterface(IID);
}

void TAdvWatch::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Compared before the base call, which changes the size. A mere move keeps the cached face.
  const bool resized = AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (resized) FaceChanged();
}

void TAdvWatch::FaceChanged() {
  // For changes to what lies under the hands; a new time alone needs only RefreshHands.
  FCacheValid = false;
  Invalidate();
}

void TAdvWatch::AppearanceChanged(TObject*) { FaceChanged(); }

void TAdvWatch::Changed() {
  if (OnChange) OnChange(this);
}

void TAdvWatch::SetShowAMPM(bool Value) {
  if (FShowAMPM == Value) return;
  FShowAMPM = Value;
  FaceChanged();
}

void TAdvWatch::SetShowNumbers(bool Value) {
  if (FShowNumbers == Value) return;
  FShowNumbers = Value;
  FaceChanged();
}

void TAdvWatch::SetStyle(TWatchStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // The design returns optional clock settings; one it leaves empty keeps the watch's present
  // value.
  const TWatchDesignClock clock = ApplyWatchDesign(Value, FAppearance.get(), Width(), Height());
  if (clock.Animation) FAnimation = *clock.Animation;
  if (clock.AnimationFactor) FAnimationFactor = *clock.AnimationFactor;
  if (clock.ShowAMPM) SetShowAMPM(*clock.ShowAMPM);
  if (clock.ShowNumbers) SetShowNumbers(*clock.ShowNumbers);
  FaceChanged();
}

void TAdvWatch::SetComponentStyle(TVIZStyle AStyle) { ApplyWatchStyleColors(FAppearance.get(), AStyle); }

// ---- Time ----------------------------------------------------------------------------------

bool TAdvWatch::ClockMode() const { return FSettings->Auto(); }

bool TAdvWatch::ClockRunning() const { return FWatchTimer->Enabled(); }

bool TAdvWatch::Animating() const { return FAnimationTimer->Enabled(); }

void TAdvWatch::Hours(Word& H, Word& M, Word& S, Word& MS) const { DecodeTime(FTime, H, M, S, MS); }

TDateTime TAdvWatch::CurrentWatchTime() const {
  if (!ClockMode()) return FTime;
  // The offset is in minutes and a day has 1440 of them: 90 adds 0.0625 of a day, an hour and a
  // half.
  return ClockNow() + FSettings->TimeOffset() / 1440.0;
}

void TAdvWatch::SetTime(TDateTime Value) {
  if (Value == FTime) return;
  SetTimeValue(Value);
  RefreshHands();
}

// Stores the time without redrawing or reporting it, which is left to the caller.
void TAdvWatch::SetTimeValue(TDateTime Value) {
  if (Value == FTime) return;
  FTime = Value;
  Word h, m, s, ms;
  Hours(h, m, s, ms);
  // With FInternalSet on, SetAM puts the label in place without rolling it.
  TRestoreValue<bool> following(FInternalSet, true);
  SetAM(h < 12);
}

void TAdvWatch::SettingsChanged(TObject*) {
  FWatchTimer->SetEnabled(FSettings->Auto());
  if (FSettings->Auto()) {
    const TDateTime now = ClockNow();
    // Drops the date and keeps the fraction, the time of day.
    SetTime(now - std::floor(now));
    Word h, m, s, ms;
    Hours(h, m, s, ms);
    TRestoreValue<bool> following(FInternalSet, true);
    SetAM(h < 12);
  }
  FaceChanged();
}

void TAdvWatch::SetAM(bool Value) {
  if (Value == FAM) return;
  FAM = Value;
  // Without a label the rectangle has no height, and the lower limit turns the resulting -2 into
  // 0, so nothing rolls.
  const Integer inside = std::max<Integer>(GetAMPMRect().Height() - 2, 0);
  FRollTarget = FAM ? 0 : inside;
  const bool roll = FAnimation && FShowAMPM && FAppearance->AMPMColor != clNone && !FInternalSet && inside > 0;
  // Offset and target are made equal here, so Rolling() is false and the next line stops a roll
  // still under way.
  if (!roll) FRollOffset = FRollTarget;
  FRollTimer->SetEnabled(Rolling());
  FaceChanged();
}

void TAdvWatch::RollTick() {
  if (FRollOffset < FRollTarget) ++FRollOffset;
  else if (FRollOffset > FRollTarget) --FRollOffset;
  if (!Rolling()) FRollTimer->SetEnabled(false);
  FaceChanged();
}

void TAdvWatch::RefreshHands() {
  // The face stays cached: only the hands are drawn anew over it.
  Invalidate();
}

void TAdvWatch::SetHour(Integer Value) {
  Word h, m, s, ms;
  Hours(h, m, s, ms);
  // An hour out of range is ignored, whereas SetMinute raises an exception.
  if (Value == h || Value < 0 || Value > 23) return;
  const bool loading = ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
  if (!FAnimation || FInternalCall || loading) {
    SetTimeValue(EncodeTime(Word(Value), m, s, ms));
    RefreshHands();
    // Steps of an animation report nothing until the hand arrives; a drag reports at release.
    if (!FDragging && (!FAnimationStep || Value == FCurrentHourTo)) Changed();
    return;
  }
  // Only the target is noted; FTime changes tick by tick. One timer serves both hands, and
  // FHourAnimating says which of them it moves.
  FCurrentHourTo = Byte(Value);
  FHourAnimating = true;
  FAnimationTimer->SetEnabled(true);
}

void TAdvWatch::SetMinute(Integer Value) {
  if (Value >= 60 || Value < 0) throw Exception(u"Invalid time");
  Word h, m, s, ms;
  Hours(h, m, s, ms);
  if (Value == m) return;
  const bool loading = ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
  if (FAnimation && !FInternalCall && !loading) {
    FCurrentMinuteTo = Byte(Value);
    FHourAnimating = false;
    // The starting minute is kept through the animation, so the arrival at 0 can tell a forward
    // run from a backward one.
    FMinuteFrom = Byte(m);
    FAnimationTimer->SetEnabled(true);
    return;
  }
  if (!FAnimation || FDragging) FMinuteFrom = Byte(m);
  // Reaching 0 from past the half hour carries into the hour: 10:55 becomes 11:00, and 23:55
  // becomes 0:00. From 20 the hand ran back, so the hour stays.
  if (Value == 0 && FMinuteFrom > 30) {
    h = h == 23 ? 0 : Word(h + 1);
    FMinuteFrom = 0;
  }
  SetTimeValue(EncodeTime(h, Word(Value), s, ms));
  RefreshHands();
  if (!FDragging && (!FAnimationStep || Value == FCurrentMinuteTo)) Changed();
}

void TAdvWatch::AnimationTick() {
  const bool loading = ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
  if (!FAnimation || loading) return;
  Word h, m, s, ms;
  Hours(h, m, s, ms);
  // Without this flag the setters would only set the target again and the hand would never move.
  TRestoreValue<bool> internal(FInternalCall, true);
  TRestoreValue<bool> step(FAnimationStep, true);
  const TWatchStep next =
      FHourAnimating ? StepHourToward(h, FCurrentHourTo, FAnimationFactor) : StepMinuteToward(m, FCurrentMinuteTo, FAnimationFactor);
  if (FHourAnimating) SetHour(next.Value);
  else SetMinute(next.Value);
  if (next.Over) FAnimationTimer->SetEnabled(false);
}

void TAdvWatch::ClockTick() {
  // FTime is not written here; the running time is worked out afresh on each tick.
  Word h, m, s, ms;
  DecodeTime(CurrentWatchTime(), h, m, s, ms);
  FOldHour = h, FOldMinute = m, FOldSecond = s;
  RefreshHands();
}

void TAdvWatch::WatchKeyDown(Word Key) {
  if (ClockMode()) return;
  Word h, m, s, ms;
  Hours(h, m, s, ms);
  // Skips the animation, for jumps where stepping would sweep the hand across the dial.
  auto hourAtOnce = [&](Integer Hour) {
    TRestoreValue<bool> internal(FInternalCall, true);
    SetHour(Hour);
  };
  switch (Key) {
    // Key codes are the upper-case letters; the lower-case codes are other keys (F1, keypad 1).
    case 'A':
      if (h > 11) SetHour(h - 12);
      break;
    case 'P':
      if (h < 12) SetHour(h + 12);
      break;
    case VK_PRIOR:
      if (h + 1 <= 23) SetHour(h + 1);
      else hourAtOnce(0);
      break;
    case VK_NEXT:
      if (h > 0) SetHour(h - 1);
      else hourAtOnce(23);
      break;
    case VK_HOME: hourAtOnce(12); break;
    case VK_END: SetMinute(0); break;
    case VK_LEFT:
      if (m > 0) {
        SetMinute(m - 1);
      } else {
        // Hour and minute change together, 10:00 to 9:59. SetTime does not report the change,
        // hence the call after it.
        SetTime(EncodeTime(h == 0 ? 23 : Word(h - 1), 59, s, ms));
        Changed();
      }
      break;
    // At 59 the target 0 makes SetMinute advance the hour.
    case VK_RIGHT: SetMinute(m < 59 ? m + 1 : 0); break;
    default: break;
  }
}

// ---- Mouse ---------------------------------------------------------------------------------

bool TAdvWatch::PointInDial(TPoint P) const {
  const TRect r = GetWatchRect();
  const double a = r.Width() / 2.0, b = r.Height() / 2.0;
  if (a <= 0 || b <= 0) return false;
  // Scales the pixel's middle by the half axes, so the test also holds for an oval dial.
  const double dx = (P.X + 0.5 - (r.Left + a)) / a, dy = (P.Y + 0.5 - (r.Top + b)) / b;
  return dx * dx + dy * dy <= 1.0;
}

// Outside the dial a point sets the minute, inside it the hour, and on the label it switches
// between morning and afternoon.
void TAdvWatch::PointerAction(TPoint P, bool Dragging) {
  const TPoint c = GetWatchCenter();
  if (!PointInDial(P)) {
    SetMinute(WatchAngleToMinute(c, P));
    return;
  }
  const TRect ampm = GetAMPMRect();
  if (P.X >= ampm.Left && P.X < ampm.Right && P.Y >= ampm.Top && P.Y < ampm.Bottom) {
    // A drag crossing the label would otherwise switch the half of the day on every move.
    if (Dragging) return;
    // Done before the hour changes, so that the label rolls; SetTimeValue then finds the flag
    // already right and does not cut the roll short.
    if (FAnimation) SetAM(!FAM);
    Word h, m, s, ms;
    Hours(h, m, s, ms);
    const Integer hour = h > 11 ? h - 12 : h + 12;
    TRestoreValue<bool> internal(FInternalCall, true);
    // An hour animation still running now aims at the new hour and does not pull the hand back.
    FCurrentHourTo = Byte(hour);
    SetHour(hour);
    return;
  }
  SetHour(WatchAngleToHour(c, P, FAM));
}

void TAdvWatch::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
}

void TAdvWatch::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TRect ampm = GetAMPMRect();
  const bool overLabel = X >= ampm.Left && X < ampm.Right && Y >= ampm.Top && Y < ampm.Bottom;
  SetCursor(overLabel ? crHandPoint : crDefault);
  if (!Shift.Contains(ssLeft) || ClockMode()) return;
  // A drag moves the hand with the pointer at once; the change is reported at release.
  const TDateTime before = FTime;
  {
    TRestoreValue<bool> internal(FInternalCall, true);
    TRestoreValue<bool> dragging(FDragging, true);
    PointerAction(TPoint(X, Y), true);
  }
  if (FTime != before) FDragMoved = true;
}

void TAdvWatch::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || ClockMode()) return;
  // The drag has already set the time, so the release reports it once and does not count as a
  // click.
  if (FDragMoved) {
    FDragMoved = false;
    Changed();
    return;
  }
  PointerAction(TPoint(X, Y), false);
}

void TAdvWatch::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Asks for the arrows and all other keys, which a dialog would otherwise use for its own
    // navigation.
    Message.Result = TabStop() ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : 0;
    return;
  }
  TCustomControl::Dispatch(Message);
}
