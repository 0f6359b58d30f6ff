// The analog watch: points on the face to minutes and hours and back, the animation steps
// (45 to 0 passes the hour), clicks, drags and keys, AM and PM, clock mode on the replaceable
// clock, the face cache, and the designs and style colours of its appearance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "dropdown/kinds/AnalogWatch.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace analog_watch_tests {

// Centre of the 180 x 180 face that WatchHost sets up, in the watch's own coordinates. The angle
// tables, PointAt and the click points in the tests below are all laid out around it, so a change
// here or to the host's size means working them out again.
const TPoint Centre(90, 90);

// One point and what it reads as. HourAM and HourPM are the answers for the same point with the
// morning flag true and false. They lie twelve hours apart, and just short of a full turn they
// swap: the point (90, 80) reads 12 in the morning and 0 in the afternoon, while straight up reads
// 0 and 12.
struct AngleCase {
  TPoint P;
  Integer Minute;
  Integer HourAM;
  Integer HourPM;
};

// A 180 x 180 watch has its centre at (90, 90) and a radius of 80.
const AngleCase AngleCases[] = {
    {{90, 40}, 0, 0, 12},    // straight up, far enough: minute 0
    {{90, 70}, 0, 0, 12},    // 20 pixels up still rounds to 0
    {{90, 80}, 59, 12, 0},   // closer, the angle rounds to minute 59
    {{140, 90}, 15, 3, 15},  // right
    {{90, 140}, 30, 6, 18},  // down
    {{40, 90}, 45, 9, 21},   // left
    {{115, 47}, 5, 1, 13},   // one o'clock
    {{133, 65}, 10, 2, 14},  // two o'clock
    {{133, 115}, 20, 4, 16},
    {{65, 133}, 35, 7, 19},
    {{47, 65}, 50, 10, 22},
    {{65, 47}, 55, 11, 23},
    {{90, 90}, 23, 5, 17},   // the centre itself: 45 degrees right of and below it
};

class WatchAngles : public testing::TestWithParam<AngleCase> {};

TEST_P(WatchAngles, GiveMinuteAndHour) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(WatchAngleToMinute(Centre, c.P), c.Minute);
  EXPECT_EQ(WatchAngleToHour(Centre, c.P, true), c.HourAM);
  EXPECT_EQ(WatchAngleToHour(Centre, c.P, false), c.HourPM);
}

// These cases run as the suite Table/WatchAngles, apart from the plain tests below that use the
// bare name WatchAngles.
INSTANTIATE_TEST_SUITE_P(Table, WatchAngles, testing::ValuesIn(AngleCases));

// Turns a clock angle, measured clockwise from straight up, into a pixel. That is why x takes the
// sine, and y takes the cosine subtracted, since pixel rows grow downwards. Rounding to the
// nearest pixel keeps the error even on all sides. PointAt(30, 50) gives 90 + 25 and 90 - 43, the
// (115, 47) of the one o'clock row above.
TPoint PointAt(double Degrees, double Distance) {
  const double a = Degrees * std::numbers::pi / 180.0;
  return TPoint(Centre.X + Integer(std::lround(std::sin(a) * Distance)),
                Centre.Y - Integer(std::lround(std::cos(a) * Distance)));
}

TEST(WatchAngles, EveryMinuteHandPointReadsBackAsItsMinute) {
  // At 70 pixels from the centre one minute, 6 degrees, spans about 7 pixels, so rounding to whole
  // pixels cannot push a point into the next minute.
  for (Integer m = 0; m < 60; ++m)
    EXPECT_EQ(WatchAngleToMinute(Centre, PointAt(WatchMinuteAngle(m), 70)), m) << m;
}

TEST(WatchAngles, EveryHourHandPointReadsBackAsItsHour) {
  // The morning flag has to come from the hour itself, because a point alone fits two hours: 0 and
  // 12 share the same pixel and only h < 12 tells them apart.
  for (Integer h = 0; h < 24; ++h)
    EXPECT_EQ(WatchAngleToHour(Centre, PointAt(WatchHourAngle(h, 0), 40), h < 12), h) << h;
}

struct HandAngleCase {
  Integer Hour, Minute;
  double HourDegrees, MinuteDegrees;
};

// The hour hand moves 30 degrees an hour and half a degree a minute, on a dial of twelve hours.
// 15:30 gives 3 * 30 + 15 = 105, and 12:45 starts again from zero and gives 22.5.
const HandAngleCase HandAngles[] = {
    {0, 0, 0, 0}, {3, 0, 90, 0}, {15, 30, 105, 180}, {11, 59, 359.5, 354}, {12, 45, 22.5, 270}, {23, 15, 337.5, 90},
};

TEST(WatchAngles, HandsPointAtTheirTime) {
  for (const HandAngleCase& c : HandAngles) {
    EXPECT_DOUBLE_EQ(WatchHourAngle(c.Hour, c.Minute), c.HourDegrees) << c.Hour << ":" << c.Minute;
    EXPECT_DOUBLE_EQ(WatchMinuteAngle(c.Minute), c.MinuteDegrees);
  }
}

TEST(WatchSteps, HourStepsShrinkAsTheHandArrives) {
  // With a factor of 10 the step follows the distance left: 18 and 16 hours away it is 2, from 14
  // hours away it is 1, and it stays 1 until the hand arrives.
  std::vector<Integer> seen;
  Integer h = 2;
  // Over is tested before the value is stored, so the arrival at 20 still counts as a step, and
  // only the call made from 20 itself ends the loop. The assignment inside push_back moves h on
  // before the next call reads it.
  for (TWatchStep s = StepHourToward(h, 20, 10); !s.Over; s = StepHourToward(h, 20, 10)) seen.push_back(h = s.Value);
  EXPECT_EQ(seen, (std::vector<Integer>{4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

// A factor of 1 covers the whole distance in one step, so zero and negative factors land on the
// target at once.
TEST(WatchSteps, AFactorBelowOneStepsAsOne) {
  EXPECT_EQ(StepHourToward(2, 20, 0).Value, 20);
  EXPECT_EQ(StepMinuteToward(10, 40, -3).Value, 40);
}

TEST(WatchSteps, MinuteToZeroFromPastTheHalfRunsForward) {
  // From 45 the way forward to the full hour is 15 minutes, so the hand goes up to 47. From 59 the
  // step yields 0 and not 60. From 20 the way back is shorter, so it goes down to 18.
  EXPECT_EQ(StepMinuteToward(45, 0, 10).Value, 47);
  EXPECT_EQ(StepMinuteToward(59, 0, 10).Value, 0);
  EXPECT_EQ(StepMinuteToward(20, 0, 10).Value, 18);
  EXPECT_TRUE(StepMinuteToward(0, 0, 10).Over);
}

// A watch on a shown form, with its changes counted.
struct WatchHost {
  std::unique_ptr<TForm> Form;
  // Owned by the form, which destroys it; it must not be deleted here.
  TAdvWatch* Watch = nullptr;
  Integer Changes = 0;
  WatchHost() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 300, 300);
    Watch = new TAdvWatch(Form.get());
    Watch->SetParent(Form.get());
    Watch->SetBounds(10, 10, 180, 180);
    // The handler keeps the address of this host, so a host has to stay where it was built; the
    // tests use it as a local variable.
    Watch->OnChange = [this](TObject*) { ++Changes; };
    TestInput::ShowAndActivate(Form.get());
  }
  Word Hour() const {
    Word h, m, s, ms;
    DecodeTime(Watch->Time(), h, m, s, ms);
    return h;
  }
  Word Minute() const {
    Word h, m, s, ms;
    DecodeTime(Watch->Time(), h, m, s, ms);
    return m;
  }
  // Drives the animation by hand instead of waiting for time to pass. The limit of 200 ticks lets
  // an animation that does not end fail the checks that follow rather than hang the run.
  void RunAnimation() {
    for (Integer i = 0; i < 200 && Watch->Animating(); ++i) Watch->AnimationTick();
  }
  // Sends the messages straight to the watch, so P is relative to the watch and not to the form.
  // The release carries no button flag, as the button is already up by then.
  void Click(TPoint P) {
    Watch->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
    Watch->Perform(WM_LBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  }
};

TEST(WatchAnimation, FortyFiveToZeroPassesTheHour) {
  WatchHost w;
  w.Watch->SetTime(EncodeTime(10, 45, 0, 0));
  w.Watch->SetMinute(0);
  EXPECT_TRUE(w.Watch->Animating());
  std::vector<Integer> minutes;
  while (w.Watch->Animating() && minutes.size() < 100) {
    w.Watch->AnimationTick();
    minutes.push_back(w.Minute());
  }
  // Time() follows the hand on every tick. The second 0 is the closing tick: it finds the hand on
  // its target, moves nothing and ends the animation.
  EXPECT_EQ(minutes, (std::vector<Integer>{47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 0, 0}));
  EXPECT_EQ(w.Hour(), 11);
  // The steps on the way report nothing; the arrival reports once.
  EXPECT_EQ(w.Changes, 1);
}

TEST(WatchAnimation, HourHandRunsToTheClickedHour) {
  WatchHost w;
  w.Watch->SetTime(EncodeTime(2, 0, 0, 0));
  w.Watch->SetHour(20);
  // With animation on, SetHour only sets the target; the time itself moves with the ticks.
  EXPECT_EQ(w.Hour(), 2);
  w.RunAnimation();
  EXPECT_EQ(w.Hour(), 20);
  EXPECT_EQ(w.Changes, 1);
}

TEST(WatchMinutes, SixtyIsAnInvalidTime) {
  WatchHost w;
  try {
    w.Watch->SetMinute(60);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(ToUtf8(e.Message()), "Invalid time");
  }
}

TEST(WatchClicks, InsideTheDialSetsTheHourOutsideTheMinute) {
  WatchHost w;
  // Without animation a click takes effect at once, so the time can be read right after it.
  w.Watch->SetAnimation(false);
  w.Watch->SetTime(EncodeTime(5, 10, 0, 0));
  w.Click(TPoint(140, 90));  // inside, right: three o'clock
  EXPECT_EQ(w.Hour(), 3);
  // 85 pixels from the centre and so beyond the radius of 80; the click before was 50 pixels out
  // and set the hour.
  w.Click(TPoint(175, 90));  // outside the dial, right: minute 15
  EXPECT_EQ(w.Minute(), 15);
  w.Click(TPoint(90, 176));  // below: minute 30
  EXPECT_EQ(w.Minute(), 30);
  // Without animation every change the user makes is reported.
  EXPECT_EQ(w.Changes, 3);
}

TEST(WatchClicks, StraightUpIsMidnightInTheMorningAndNoonInTheAfternoon) {
  WatchHost w;
  w.Watch->SetAnimation(false);
  w.Watch->SetTime(EncodeTime(5, 0, 0, 0));
  w.Click(TPoint(90, 40));
  EXPECT_EQ(w.Hour(), 0);
  w.Watch->SetTime(EncodeTime(17, 0, 0, 0));
  w.Click(TPoint(90, 40));
  EXPECT_EQ(w.Hour(), 12);
}

TEST(WatchClicks, TheLabelSwitchesTheHalfOfTheDayAndRolls) {
  WatchHost w;
  w.Watch->SetTime(EncodeTime(9, 30, 0, 0));
  ASSERT_TRUE(w.Watch->AM());
  const TRect label = w.Watch->GetAMPMRect();
  w.Click(TPoint(label.Left + label.Width() / 2, label.Top + label.Height() / 2));
  // The half of the day changes at once by twelve hours, 9 to 21, even with animation on; only the
  // label's picture takes time.
  EXPECT_EQ(w.Hour(), 21);
  EXPECT_FALSE(w.Watch->AM());
  EXPECT_EQ(w.Changes, 1);
  // The label rolls a pixel a tick, never holding the caller.
  EXPECT_TRUE(w.Watch->Rolling());
  Integer ticks = 0;
  while (w.Watch->Rolling() && ticks < 100) {
    w.Watch->RollTick();
    ++ticks;
  }
  EXPECT_FALSE(w.Watch->Rolling());
  EXPECT_EQ(ticks, label.Height() - 2);
}

TEST(WatchClicks, ADragMovesTheHandAtOnceAndReportsOnRelease) {
  WatchHost w;
  w.Watch->SetTime(EncodeTime(8, 0, 0, 0));
  w.Watch->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(175, 90));
  // The move repeats the pressed point, and the minute already shows 15 although animation is on:
  // a drag sets the time directly.
  w.Watch->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(175, 90));
  EXPECT_EQ(w.Minute(), 15);
  w.Watch->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 176));
  EXPECT_EQ(w.Minute(), 30);
  EXPECT_FALSE(w.Watch->Animating());
  EXPECT_EQ(w.Changes, 0);
  w.Watch->Perform(WM_LBUTTONUP, 0, MAKELPARAM(90, 176));
  EXPECT_EQ(w.Changes, 1);
  EXPECT_EQ(w.Minute(), 30);
}

TEST(WatchKeys, RightAtFiftyNineAndLeftAtZeroCrossTheHour) {
  WatchHost w;
  w.Watch->SetAnimation(false);
  w.Watch->SetTime(EncodeTime(10, 59, 0, 0));
  w.Watch->WatchKeyDown(VK_RIGHT);
  EXPECT_EQ(w.Hour(), 11);
  EXPECT_EQ(w.Minute(), 0);
  w.Watch->WatchKeyDown(VK_LEFT);
  EXPECT_EQ(w.Hour(), 10);
  EXPECT_EQ(w.Minute(), 59);
  EXPECT_EQ(w.Changes, 2);
}

struct KeyCase {
  Integer Hour;
  Word Key;
  Integer After;
};

// A and P choose a half of the day and leave an hour already in it alone. Page Up and Page Down
// step one hour and wrap round midnight, 23 to 0 and 0 to 23.
const KeyCase HourKeys[] = {
    {14, 'A', 2}, {2, 'A', 2}, {2, 'P', 14}, {14, 'P', 14}, {22, VK_PRIOR, 23}, {23, VK_PRIOR, 0},
    {1, VK_NEXT, 0}, {0, VK_NEXT, 23}, {7, VK_HOME, 12},
    // Lower-case letter codes are other keys (F1 and keypad 1): they change nothing.
    {2, 'p', 2}, {14, 'a', 14},
};

TEST(WatchKeys, HourKeys) {
  for (const KeyCase& c : HourKeys) {
    WatchHost w;
    w.Watch->SetAnimation(false);
    w.Watch->SetTime(EncodeTime(Word(c.Hour), 20, 0, 0));
    w.Watch->WatchKeyDown(c.Key);
    EXPECT_EQ(w.Hour(), c.After) << c.Hour << " key " << c.Key;
  }
}

TEST(WatchClock, RunsOnTheReplaceableClockAndIgnoresInput) {
  const auto saved = CurrentClock();
  TDateTime now = EncodeDate(2026, 3, 21) + EncodeTime(14, 5, 30, 0);
  // The clock reads now by reference, so adding to now later moves the watch's time. The inner
  // block destroys the watch before the saved clock is put back.
  SetClock([&] { return now; });
  {
    WatchHost w;
    // The offset counts in minutes: 14:05 on the clock shows as 15:05.
    w.Watch->Settings()->SetTimeOffset(60);
    w.Watch->Settings()->SetAuto(true);
    EXPECT_TRUE(w.Watch->ClockRunning());
    Word h, m, s, ms;
    DecodeTime(w.Watch->CurrentWatchTime(), h, m, s, ms);
    EXPECT_EQ(h, 15);
    EXPECT_EQ(m, 5);
    w.Click(TPoint(140, 90));
    w.Watch->WatchKeyDown(VK_PRIOR);
    // Time() stays without the offset. Either input, had it been taken, would have made the hour
    // 15.
    EXPECT_EQ(w.Hour(), 14);
    now += EncodeTime(0, 0, 1, 0);
    w.Watch->ClockTick();
    DecodeTime(w.Watch->CurrentWatchTime(), h, m, s, ms);
    EXPECT_EQ(s, 31);
    w.Watch->Settings()->SetAuto(false);
    EXPECT_FALSE(w.Watch->ClockRunning());
  }
  SetClock(saved);
}

TEST(WatchFace, TheFaceIsPaintedOnceWhileTheHandsMove) {
  WatchHost w;
  TBitmap frame;
  w.Watch->DrawTo(&frame);
  // Counted after the first drawing, so the baseline already includes the painting that fills the
  // cache.
  const Integer painted = w.Watch->FacePaints();
  w.Watch->SetTime(EncodeTime(3, 40, 0, 0));
  w.Watch->DrawTo(&frame);
  w.Watch->SetTime(EncodeTime(4, 41, 0, 0));
  w.Watch->DrawTo(&frame);
  EXPECT_EQ(w.Watch->FacePaints(), painted);
  w.Watch->Appearance()->SetBorderWidth(2);
  w.Watch->DrawTo(&frame);
  EXPECT_EQ(w.Watch->FacePaints(), painted + 1);
}

TEST(WatchDesigns, SuperNovaScalesItsMarksWithTheWatch) {
  WatchHost w;
  w.Watch->SetStyle(wsSuperNova);
  EXPECT_EQ(w.Watch->Appearance()->HourMarkLength(), 40);
  EXPECT_EQ(w.Watch->Appearance()->MinuteMarkLength(), 60);
  // The design also sets options of the watch itself, not just its appearance.
  EXPECT_FALSE(w.Watch->ShowAMPM());
  EXPECT_FALSE(w.Watch->ShowNumbers());
}

TEST(WatchDesigns, ADesignStartsFromTheInitialAppearance) {
  WatchHost w;
  w.Watch->SetStyle(wsGray);
  // The gray design removes this shadow, so finding clBtnShadow after the switch to the tower
  // design shows that nothing is carried over from the design before.
  EXPECT_EQ(w.Watch->Appearance()->HourPointerShadow(), clNone);
  w.Watch->SetStyle(wsTower);
  const TWatchAppearance* a = w.Watch->Appearance();
  EXPECT_EQ(a->HourPointerShadow(), clBtnShadow);
  EXPECT_EQ(a->MinutePointer(), TColor(0));
  EXPECT_EQ(a->MinutePointerSize(), 3);
  EXPECT_EQ(a->BorderColor(), TColor(0));
  EXPECT_EQ(a->BackgroundGradient(), wgDiagonalForward);
  EXPECT_EQ(a->AMPMColor, TColor(0xB1F0FE));
  EXPECT_EQ(a->HourFont()->Name(), u"Century");
  EXPECT_TRUE(a->HourFont()->Style().Contains(fsBold));
  EXPECT_EQ(a->AMPMFont()->Name(), u"MS Sans Serif");
  EXPECT_EQ(a->AMPMFont()->Size(), 10);
  EXPECT_FALSE(w.Watch->ShowNumbers());
}

TEST(WatchDesigns, SettingTheSameDesignChangesNothing) {
  WatchHost w;
  w.Watch->SetStyle(wsBlack);
  // A change made by hand after the design was set; applying the design a second time would
  // overwrite it.
  w.Watch->Appearance()->SetBorderWidth(7);
  w.Watch->SetStyle(wsBlack);
  EXPECT_EQ(w.Watch->Appearance()->BorderWidth(), 7);
}

TEST(WatchStyles, CustomOnlyClearsTheOuterRingAndTheFontColours) {
  TWatchAppearance a;
  a.HourFont()->SetColor(clRed);
  ApplyWatchStyleColors(&a, tsCustom);
  EXPECT_EQ(a.CenterPointOuterBorderColor(), TColor(0));
  EXPECT_EQ(a.HourFont()->Color(), TColor(0));
  EXPECT_EQ(a.AMPMFont()->Color(), TColor(0));
  EXPECT_EQ(a.BackgroundColor(), TColor(0xFFFFFF));
  EXPECT_EQ(a.HourPointer(), TColor(0));
}

TEST(WatchStyles, VistaHasItsOwnFaceEndAndObsidianLightFonts) {
  TWatchAppearance a;
  ApplyWatchStyleColors(&a, tsWindowsVista);
  // TColor holds blue in the high byte and red in the low one, so this value is red F9, green FD,
  // blue FF.
  EXPECT_EQ(a.BackgroundColor(), TColor(0xFFFDF9));
  EXPECT_EQ(a.BackgroundColorTo(), TColor(0xFFFAF0));
  EXPECT_EQ(a.MinuteColor(), TColor(0xFEDF9A));
  ApplyWatchStyleColors(&a, tsOffice2007Obsidian);
  EXPECT_EQ(a.HourFont()->Color(), TColor(0xF2F1F0));
  EXPECT_EQ(a.AMPMColor, TColor(0x5C534C));
}

TEST(WatchAppearance, AssignCopiesEverySettingWithOneNotification) {
  TWatchAppearance a, b;
  ApplyWatchDesign(wsSports, &a, 180, 180);
  Integer changes = 0;
  // Hooked up only after the source is filled, so the count covers Assign alone. Fonts are among
  // the copied settings, and they too must not add notifications of their own.
  b.OnChange = [&](TObject*) { ++changes; };
  b.Assign(&a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.CenterPointSize(), 50);
  EXPECT_EQ(b.HourFont()->Name(), u"Times New Roman");
  EXPECT_EQ(b.TickMarks(), tmQuartHours);
}

}  // namespace analog_watch_tests
