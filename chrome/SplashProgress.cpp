/*
 * Draws a progress bar with gradient fills, edge shadows and an optional value text, and animates
 * its position and a glow. TGDIPSplashProgress holds the look and paints into whatever rectangle
 * and range it is given. TAdvSplashProgressBar owns one, copies bounds, range, position and
 * animation flags from it whenever it reports a change, and passes its own range and position back
 * when painting. A timer eases the shown position toward its target and moves the glow, asking for
 * a repaint as it goes. The timer measures the glow's path in the rectangle that the last Paint
 * stored.
 */
#include "chrome/SplashProgress.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "drawing/ComponentVersion.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"

TESSOR_IMPLEMENT_CLASS(TGDIPSplashProgress, TPersistent)
TESSOR_IMPLEMENT_CLASS(TAdvSplashProgressBar, TGraphicControl)

// ---- Appearance ---------------------------------------------------------------------------

TGDIPSplashProgress::TGDIPSplashProgress()
    : FBackGroundFill(std::make_unique<TGDIPFill>()),
      FProgressFill(std::make_unique<TGDIPFill>()),
      FFont(std::make_unique<TFont>()),
      FProgressFont(std::make_unique<TFont>()) {
  // Fills and fonts can be edited in place without passing through a setter here, so their own
  // change events are forwarded. The handler captures this, which holds because the object owns
  // all four parts.
  auto changed = [this](TObject*) { Changed(); };
  FBackGroundFill->OnChange = changed;
  FProgressFill->OnChange = changed;
  FFont->OnChange = changed;
  FProgressFont->OnChange = changed;
}

TGDIPSplashProgress::~TGDIPSplashProgress() = default;

// Calls the handler at once, not later. A run of setter calls therefore notifies the listener once
// per changed value, and it may see a state where only some of them are set.
void TGDIPSplashProgress::Changed() {
  if (OnChange) OnChange(this);
}

// Generates a setter that skips equal values, so storing the same value again causes no
// notification. Nothing is checked against a range: a Minimum above Maximum is stored as it is,
// and the drawing code has to cope with it.
#define PROGRESS_SETTER(Type, Name)                 \
  void TGDIPSplashProgress::Set##Name(Type Value) { \
    if (F##Name == Value) return;                   \
    F##Name = Value;                                \
    Changed();                                      \
  }
PROGRESS_SETTER(const String&, ValueFormat)
PROGRESS_SETTER(TGDIPProgressValueType, ValueType)
PROGRESS_SETTER(TGDIPProgressValuePosition, ValuePosition)
PROGRESS_SETTER(Integer, ValuePositionLeft)
PROGRESS_SETTER(Integer, ValuePositionTop)
PROGRESS_SETTER(bool, ValueVisible)
PROGRESS_SETTER(Integer, Left)
PROGRESS_SETTER(Integer, Top)
PROGRESS_SETTER(Integer, Width)
PROGRESS_SETTER(Integer, Height)
PROGRESS_SETTER(double, Minimum)
PROGRESS_SETTER(double, Maximum)
PROGRESS_SETTER(double, Position)
#undef PROGRESS_SETTER

void TGDIPSplashProgress::SetVisible(bool Value) {
  // Setting the value it already has still makes a listening bar take over bounds, range and
  // position afresh.
  FVisible = Value;
  Changed();  // even when unchanged
}

// Writes the fields directly instead of through the setters, so plain values cause no
// notifications of their own. Fills and fonts may still report while the copy is half done; the
// closing Changed is the one that shows listeners the complete set. A source of another class is
// ignored without an error.
void TGDIPSplashProgress::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGDIPSplashProgress*>(Source);
  if (!s) return;
  FBackGroundFill->Assign(s->FBackGroundFill.get());
  FProgressFill->Assign(s->FProgressFill.get());
  FValueFormat = s->FValueFormat;
  FValueType = s->FValueType;
  FValuePositionTop = s->FValuePositionTop;
  FValuePositionLeft = s->FValuePositionLeft;
  FValuePosition = s->FValuePosition;
  FValueVisible = s->FValueVisible;
  FFont->Assign(s->FFont.get());
  FProgressFont->Assign(s->FProgressFont.get());
  FVisible = s->FVisible;
  FHeight = s->FHeight;
  FWidth = s->FWidth;
  FLeft = s->FLeft;
  FTop = s->FTop;
  FStep = s->FStep;
  FMinimum = s->FMinimum;
  FMaximum = s->FMaximum;
  FPosition = s->FPosition;
  FGlowAnimation = s->FGlowAnimation;
  FProgressAnimation = s->FProgressAnimation;
  Changed();
}

namespace {
// Takes one pixel off the right and bottom, then half the border on every side, rounded up so that
// an odd width does not leave border under the content. A 150 by 17 bar with border 1 becomes 1,
// 1, 148, 15; a border of 3 would take 2 from each side.
TRect Inner(const TGDIPFill* Bg, const TRect& r) {
  TRect i(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  if (Bg->BorderColor() != clNone) {
    const Integer half = Bg->BorderWidth() == 1 ? 1 : (Bg->BorderWidth() + 1) / 2;
    i = TRect(i.Left + half, i.Top + half, i.Right - half, i.Bottom - half);
  }
  return i;
}
}  // namespace

TGPRectF TGDIPSplashProgress::GetInsideRectF(const TRect& r) {
  const TRect i = Inner(FBackGroundFill.get(), r);
  return TGPRectF{REAL(i.Left), REAL(i.Top), REAL(i.Right - i.Left), REAL(i.Bottom - i.Top)};
}

// Scales the position to the inner width. For a 150 by 17 bar with both borders 1 wide, the full
// width is 148 - 1 - 1 = 146, so 25 in a range of 0 to 100 gives a width of 36.5. Draw, the glow
// timer and Paint all use this result, so fill and glow agree on where the filled part ends.
TGPRectF TGDIPSplashProgress::CalculateProgressRectangle(const TRect& r, double Min, double Max, double Pos) {
  const TRect i = Inner(FBackGroundFill.get(), r);
  const bool border = FProgressFill->BorderColor() != clNone && FProgressFill->BorderWidth() != 0;
  const double b = border ? FProgressFill->BorderWidth() : 0;
  const double full = (i.Right - b) - i.Left;
  double w = 0;
  // An empty or reversed range gives width 0 instead of dividing by zero or less, and a position
  // beyond Max stops at the full width.
  if (Max - Min > 0) w = std::min(full, (Pos - Min) / (Max - Min) * full);
  // Moved in by half the border, because a stroke centred on the rectangle's edge reaches that far
  // outwards.
  if (border) return TGPRectF{REAL(i.Left + b / 2), REAL(i.Top + b / 2), REAL(w), REAL(i.Bottom - b - i.Top)};
  return TGPRectF{REAL(i.Left), REAL(i.Top), REAL(w), REAL(i.Bottom - i.Top)};
}

// Darkens the left and right ends with 10 pixel bands that fade towards the middle. The bands keep
// their width on a narrow rectangle, so below 20 pixels they overlap.
void TGDIPSplashProgress::DrawShadows(TGPGraphics* g, const TGPRectF& R) {
  auto band = [&](REAL X, ARGB From, ARGB To) {
    const TGPRectF b{X, R.Y, 10, R.Height};
    // The brush is one pixel larger than the band on every side. A GDI+ linear gradient repeats at
    // its edge, and without the margin a line of the opposite colour could show there.
    TGPLinearGradientBrush brush(TGPRectF{b.X - 1, b.Y - 1, b.Width + 2, b.Height + 2}, From, To,
                                 LinearGradientModeHorizontal);
    g->FillRectangle(&brush, b);
  };
  band(R.X, ComposeARGB(30, 0, 0, 0), ComposeARGB(0, 0, 0, 0));
  band(R.X + R.Width - 10, ComposeARGB(0, 0, 0, 0), ComposeARGB(30, 0, 0, 0));
}

// Uses the range and position passed in, not the Minimum, Maximum and Position fields of this
// object. The layers go from back to front: background, filled part, shadows, text and finally the
// gloss, which therefore also lies over the text.
void TGDIPSplashProgress::Draw(TGPGraphics* g, const TRect& r, double Min, double Max, double Position) {
  if (!g) return;
  FBackGroundFill->Fill(g, TGPRectF{REAL(r.Left), REAL(r.Top), REAL(r.Width() - 1), REAL(r.Height() - 1)});
  const TGPRectF p = CalculateProgressRectangle(r, Min, Max, Position);
  FProgressFill->Fill(g, p);
  if (p.Width > 0) DrawShadows(g, p);
  const TGPRectF in = GetInsideRectF(r);
  if (!FMetroStyle) DrawShadows(g, in);
  if (FValueVisible) {
    // The bounds are sorted first because std::clamp is undefined when the lower bound exceeds the
    // upper one.
    const double pos = std::clamp(Position, std::min(Min, Max), std::max(Min, Max));
    double value = pos;
    // In a range of 50 to 150 the position 75 shows as 25. With no range to divide by, the Max
    // value itself is shown.
    if (FValueType == vtPercentage) value = Max > Min ? (pos - Min) / (Max - Min) * 100 : Max;
    String text;
    try {
      // The argument is a floating-point value, so a format such as %.0f suits it, while %d raises
      // the error caught below.
      text = Format(FValueFormat, {Extended(value)});
    } catch (const EConvertError&) {
      // A format the value does not suit must not stop the painting: the value shows plainly.
      text = FormatFloat(u"0.##", value);
    }
    std::unique_ptr<TGPFont> font(g->MakeFont(FFont.get()));
    TGPRectF box;
    // Measured with the normal font even if the progress font is used later: which font applies
    // depends on where the text stands, and that depends on this size. Fonts of different sizes
    // would therefore sit off centre.
    g->MeasureString(text, Integer(text.size()), font.get(), TGPRectF{0, 0, 10000, 10000}, box);
    const double tw = box.Width, th = box.Height;
    double y = r.Top + (in.Height - th) / 2, x = r.Left;
    switch (FValuePosition) {
      // Text that fits is centred in the filled part: a fill 73 wide starting at 1 and a text 25
      // wide give 1 + 24 = 25. A text wider than the fill starts at the inner left edge, so it is
      // not pushed out of the bar.
      case vpProgressCenter: x = p.Width >= tw ? in.X + (p.Width - tw) / 2 : in.X; break;
      case vpProgressRight: x = p.Width >= tw ? in.X + p.Width - tw : in.X; break;
      case vpCenter: x = r.Left + (in.Width - tw) / 2; break;
      case vpLeft: x = in.X; break;
      case vpRight: x = r.Left + in.Width - tw; break;
      case vpCustom:
        x = r.Left + FValuePositionLeft;
        y = r.Top + FValuePositionTop;
        break;
    }
    // The whole text takes one font, chosen by whether the fill has passed its middle. A text 30
    // wide at 60 has its middle at 75, so a fill reaching 80 selects the progress font.
    TFont* f = p.X + p.Width > x + tw / 2 ? FProgressFont.get() : FFont.get();
    std::unique_ptr<TGPFont> drawFont(g->MakeFont(f));
    TGPSolidBrush brush(ColorToOpaqueARGB(f->Color()));
    g->DrawString(text, -1, drawFont.get(), TGPPointF{REAL(x), REAL(y)}, &brush);
  }
  if (!FMetroStyle) {
    // The gloss is a white sheen over the top two fifths, fading downwards, and another over the
    // bottom fifth, growing downwards. For an inner height of 14 they are 5.6 and 2.8 pixels high.
    const REAL h = in.Height;
    const TGPRectF top{in.X, in.Y, in.Width, REAL(h / 2.5)};
    TGPLinearGradientBrush b1(TGPRectF{top.X - 1, top.Y - 1, top.Width + 2, top.Height + 2}, ComposeARGB(180, 255, 255, 255),
                              ComposeARGB(0, 255, 255, 255), LinearGradientModeVertical);
    g->FillRectangle(&b1, top);
    const TGPRectF bottom{in.X, in.Y + in.Height - REAL(h / 5), in.Width, REAL(h / 5)};
    TGPLinearGradientBrush b2(TGPRectF{bottom.X - 1, bottom.Y - 1, bottom.Width + 2, bottom.Height + 2},
                              ComposeARGB(0, 255, 255, 255), ComposeARGB(255, 255, 255, 255), LinearGradientModeVertical);
    g->FillRectangle(&b2, bottom);
  }
}

void TGDIPSplashProgress::SetMetroStyle(bool Value) {
  if (Value == FMetroStyle) return;
  FMetroStyle = Value;
  Changed();
}

void TGDIPSplashProgress::ApplyStyle(TVIZStyle AStyle) {
  struct TPreset {
    TColor Back, BackTo, BackBorder, Color, ColorTo, Mirror, MirrorTo, Border;
    bool MirrorGradient;
  };
  constexpr TColor N = clNone;
  constexpr TColor Face = TColor(0xFF00000F);
  // Looked up by style value, so a new style needs its row at the matching position. Unlike the
  // splash's presets, each row carries separate colours for the background and the filled part.
  static const TPreset presets[] = {
      {0xFFD2AF, 0xFFD2AF, 0xC0C0C0, 0xFCE1CB, 0xE0A57D, N, N, 0x962D00, true},                 // tsOffice2003Blue
      {0xE6D8D8, 0xE6D8D8, 0xC0C0C0, 0xECE2E1, 0xB39698, N, N, 0x947C7C, true},                 // tsOffice2003Silver
      {0xCFF0EA, 0xCFF0EA, 0xC0C0C0, 0xCFF0EA, 0x8CC0B1, N, N, 0x588060, true},                 // tsOffice2003Olive
      {0xF2F2F2, 0xF2F2F2, 0xC0C0C0, 0xFFFFFF, 0xC9D1D5, N, N, 0x808080, true},                 // tsOffice2003Classic
      {0xFFD2AF, 0xFFD2AF, 0xC0C0C0, 0xFFEFE3, 0xFFDDC4, 0xFFD1AD, 0xFFDBC0, 0xFFD1AD, true},   // tsOffice2007Luna
      {0x5C534C, 0x5C534C, 0xC0C0C0, 0xF9F8F8, 0xE4E2DF, 0xD1CBC7, 0xE2DEDB, 0x000000, true},   // tsOffice2007Obsidian
      {0xB6B6B6, 0xB6B6B6, 0xC0C0C0, 0xFFFFFF, Face, N, N, 0x000000, true},                     // tsWindowsXP
      {0xF5F9FA, 0xF5F9FA, 0xC0C0C0, 0xF5F9FA, 0xA8C0C0, N, N, 0x962D00, true},                 // tsWhidbey
      {0, 0, 0, 0, 0, 0, 0, 0, false},                                                          // tsCustom: unchanged
      {0xCAC1BA, 0xCAC1BA, 0xC0C0C0, 0xFAEEEB, 0xE5DBD7, 0xE2D8D4, 0xD1C7C5, 0x000000, true},   // tsOffice2007Silver
      {0xFDF8F1, 0xFDF8F1, 0xFDDE99, 0xFEF9F0, 0xFDF0D7, N, N, 0xFEDF9A, true},                 // tsWindowsVista
      {0xFDF8F1, 0xFDF8F1, 0xFDDE99, 0xFCEBDC, 0xFCDBC1, N, N, 0xCEA27D, true},                 // tsWindows7
      {Face, Face, 0x808080, 0xFFFFFF, 0xFFFFFF, N, N, 0x808080, false},                        // tsTerminal
      {0xFDF6EF, 0xF0DAC7, 0xC7B29F, 0xEDDBCD, N, N, N, 0x5B391E, true},                        // tsOffice2010Blue
      {0xFFD2AF, 0xFFD2AF, 0xC0C0C0, 0xEDE9E5, N, N, N, 0x7C6D66, true},                        // tsOffice2010Silver
      {0xBFBFBF, 0x919191, 0xD7D7D6, 0x828282, N, N, N, 0x6D6D6D, true},                        // tsOffice2010Black
  };
  // Custom and unknown styles leave both fills entirely untouched.
  if (AStyle == tsCustom || size_t(AStyle) >= std::size(presets)) return;
  const TPreset& p = presets[AStyle];
  FBackGroundFill->SetColor(p.Back);
  FBackGroundFill->SetColorTo(p.BackTo);
  FBackGroundFill->SetBorderColor(p.BackBorder);
  FProgressFill->SetColor(p.Color);
  FProgressFill->SetColorTo(p.ColorTo);
  FProgressFill->SetColorMirror(p.Mirror);
  FProgressFill->SetColorMirrorTo(p.MirrorTo);
  FProgressFill->SetBorderColor(p.Border);
  if (p.MirrorGradient) FProgressFill->SetGradientMirrorType(gtVertical);
}

// ---- Control ------------------------------------------------------------------------------

TAdvSplashProgressBar::TAdvSplashProgressBar(TComponent* AOwner)
    : TGraphicControl(AOwner), FAppearance(std::make_unique<TGDIPSplashProgress>()) {
  // This link is how the bar learns of any change to its look. OnChange holds one handler, so
  // giving the bar's own appearance another one stops the bar from following it.
  FAppearance->OnChange = [this](TObject* s) { AppearanceChanged(s); };
  // Created without an owner component, which leaves the unique_ptr as the only one to delete it.
  FAnimationTimer = std::make_unique<TTimer>(nullptr);
  FAnimationTimer->SetInterval(10);
  FAnimationTimer->OnTimer = [this](TObject*) { AnimationTimerTick(); };
  // Runs for the bar's whole life; each tick decides for itself whether easing or glow has
  // anything to do.
  FAnimationTimer->SetEnabled(true);
  // A starting size only: the first change of the appearance replaces it with the appearance's
  // bounds.
  SetHeight(17);
  SetWidth(150);
}

void* TAdvSplashProgressBar::QueryInterface(const TGUID& IID) {
  if (IID == IVIZStyle::IID) return static_cast<IVIZStyle*>(this);
  if (IID == IVIZTones::IID) return static_cast<IVIZTones*>(this);
  return TGraphicControl::QueryInterface(IID);
}

void TAdvSplashProgressBar::SetComponentStyle(TVIZStyle AStyle) {
  // Brings back the gloss and inner shadow that SetColorTones switches off.
  FAppearance->SetMetroStyle(false);
  FAppearance->ApplyStyle(AStyle);
  // Last: each change of the appearance gives the bar the appearance's animation flags again.
  SetGlowAnimation(true);
}

void TAdvSplashProgressBar::SetColorTones(const TColorTones& ATones) {
  FAppearance->SetMetroStyle(true);
  // The background takes the foreground tone and the filled part the selected tone. All four
  // colours of a fill are set alike, so both come out flat.
  for (TGDIPFill* f : {FAppearance->BackGroundFill(), FAppearance->ProgressFill()}) {
    const TColorTone& t = f == FAppearance->BackGroundFill() ? ATones.Foreground : ATones.Selected;
    f->SetColor(t.BrushColor);
    f->SetColorTo(t.BrushColor);
    f->SetColorMirror(t.BrushColor);
    f->SetColorMirrorTo(t.BrushColor);
    f->SetBorderColor(t.BorderColor);
  }
  FAppearance->Font()->SetColor(ATones.Selected.TextColor);
  // Has to follow the appearance changes above, since each of them copies the appearance's own
  // glow flag into the bar.
  SetGlowAnimation(false);
}

String TAdvSplashProgressBar::Version() const { return VersionNumberText(GetVersionNr()); }

TAdvSplashProgressBar::~TAdvSplashProgressBar() {
  // Stopped and destroyed before the other members go, so that no tick can reach an appearance
  // that no longer exists.
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer.reset();
}

// Easing is held back in the designer and while loading, so values set there take effect at once
// instead of sliding.
bool TAdvSplashProgressBar::EasingActive() const {
  return FProgressAnimation && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading);
}

void TAdvSplashProgressBar::SetPosition(double Value) {
  Value = std::clamp(Value, std::min(FMinimum, FMaximum), std::max(FMinimum, FMaximum));
  FPosition = Value;
  // While easing, only the target is handed over. The timer then moves the bar, raises
  // OnPositionChanged for the intermediate values and repaints.
  if (EasingActive()) {
    FPositionTo = Value;
    return;
  }
  // Target and eased value are set together, so that easing switched on later starts from here and
  // not from an old position.
  FPositionTo = FPositionTemp = Value;
  if (OnPositionChanged) OnPositionChanged(this, Value);
  Invalidate();
}

// Handles two independent animations: first the step towards FPositionTo, then the glow. The order
// matters because the glow is measured against the position just reached.
void TAdvSplashProgressBar::AnimationTimerTick() {
  if (EasingActive()) {
    const double tolerance = 1e-6;
    // Each tick covers a fifteenth of what is left, so the bar slows down as it arrives: from 0 to
    // 100 the first step is 6.67, the second 6.22. The tolerance is the smallest step, which keeps
    // the last stretch from shrinking without end.
    const double step = std::abs(FPositionTo - FPositionTemp) / 15;
    if (std::abs(FPositionTo - FPositionTemp) >= tolerance) {
      const double move = std::max(tolerance, step);
      FPositionTemp += FPositionTo > FPositionTemp ? move : -move;
      FPosition = FPositionTemp;
      if (OnPositionChanged) OnPositionChanged(this, FPositionTemp);
      Invalidate();
    } else {
      // Close enough: all three values are made exactly equal, so no rounding remainder is left in
      // the position.
      FPositionTemp = FPosition = FPositionTo;
      if (OnPositionChanged) OnPositionChanged(this, FPositionTo);
    }
  }
  if (FPosition > FMinimum && FGlowAnimation && !ComponentState().Contains(csDesigning) &&
      !ComponentState().Contains(csLoading)) {
    // The counter grows by 10 a tick, so the glow waits 150 ticks, about 1.5 seconds at the
    // requested interval, and then moves 3 pixels a tick.
    if (FGlowCount >= 1500) FGlowPos += 3;
    const TGPRectF p = FAppearance->CalculateProgressRectangle(FRect, FMinimum, FMaximum, FPosition);
    // Once past the filled width, the glow goes back to -60 and the wait starts over. With a width
    // of 146 that takes 69 moves, ending at 147. At -60 the glow reaches only to -30, so it is out
    // of sight while waiting.
    if (p.Width >= FGlowPos) {
      FGlowCount += 10;
    } else {
      FGlowCount = 0;
      FGlowPos = -60;
    }
    Invalidate();
  }
}

bool TAdvSplashProgressBar::AnimationInProgress() const {
  // Coarser than the timer's own tolerance, so this already answers false while the last invisible
  // steps are still being made.
  return EasingActive() && std::abs(FPositionTemp - FPositionTo) >= 0.001;
}

// Sets the target without limiting it to the range or raising OnPositionChanged. With easing on,
// the bar slides to the new value; otherwise it is there at once, and the repaint is left to the
// caller.
void TAdvSplashProgressBar::MovePositionTo(double Value) {
  FPositionTo = Value;
  if (!EasingActive()) FPosition = FPositionTemp = Value;
}

void TAdvSplashProgressBar::SetMaximum(double Value) {
  if (FMaximum == Value) return;
  FMaximum = Value;
  // Pulls the position back into the new range: at position 80, a maximum of 50 makes 50 the
  // target. SetMinimum does the same from the other side.
  if (Value < FPosition) MovePositionTo(Value);
  Invalidate();
}

void TAdvSplashProgressBar::SetMinimum(double Value) {
  if (FMinimum == Value) return;
  FMinimum = Value;
  if (Value > FPosition) MovePositionTo(Value);
  Invalidate();
}

void TAdvSplashProgressBar::SetStep(double Value) {
  if (FStep == Value) return;
  FStep = Value;
  Invalidate();
}

void TAdvSplashProgressBar::SetGlowAnimation(bool Value) {
  if (FGlowAnimation == Value) return;
  FGlowAnimation = Value;
  Invalidate();
}

void TAdvSplashProgressBar::SetProgressAnimation(bool Value) {
  if (FProgressAnimation == Value) return;
  FProgressAnimation = Value;
  Invalidate();
  // Easing is off by now, so SetPosition makes target and eased value equal to the current
  // position. A bar stopped halfway stays where it is instead of jumping to its old target.
  if (!Value) SetPosition(FPosition);
}

// Copies the contents and leaves the passed object with its owner. Null, or the bar's own
// appearance, copies nothing but still brings the bar in line with its appearance.
void TAdvSplashProgressBar::SetAppearance(TGDIPSplashProgress* Value) {
  if (Value && Value != FAppearance.get()) FAppearance->Assign(Value);
  AppearanceChanged(nullptr);
}

// Overwrites the bar's own range, position and flags, so values set directly on the bar last only
// until the next appearance change.
void TAdvSplashProgressBar::AppearanceChanged(TObject*) {
  SetBounds(FAppearance->Left(), FAppearance->Top(), FAppearance->Width(), FAppearance->Height());
  SetVisible(FAppearance->Visible());
  FStep = FAppearance->Step();
  // The range must be in place before SetPosition, which limits to it: moving from 0 to 100 to a
  // range up to 200 with position 150 would otherwise stop at 100.
  FMinimum = FAppearance->Minimum();
  FMaximum = FAppearance->Maximum();
  SetPosition(FAppearance->Position());
  // Set after the position, which therefore still moves under the previous easing setting. The
  // fields are written directly because SetProgressAnimation would set the position a second time.
  FGlowAnimation = FAppearance->GlowAnimation();
  FProgressAnimation = FAppearance->ProgressAnimation();
  Invalidate();
}

void TAdvSplashProgressBar::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvSplashProgressBar*>(Source);
  if (!s) {
    TGraphicControl::Assign(Source);
    return;
  }
  FStep = s->FStep;
  FMinimum = s->FMinimum;
  FMaximum = s->FMaximum;
  FPosition = s->FPosition;
  FGlowAnimation = s->FGlowAnimation;
  FProgressAnimation = s->FProgressAnimation;
  // Ends in AppearanceChanged, so range, position and flags finally stand as the copied appearance
  // has them.
  FAppearance->Assign(s->FAppearance.get());
  Invalidate();
}

void TAdvSplashProgressBar::Resize() {
  TGraphicControl::Resize();
  Invalidate();
}

void TAdvSplashProgressBar::Paint() {
  TGPGraphics g(Canvas()->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
  // Kept in a field because the timer needs the same rectangle between paints; a new size reaches
  // the glow with the next paint.
  FRect = TRect(0, 0, Width(), Height());
  FAppearance->Draw(&g, FRect, FMinimum, FMaximum, FPosition);
  if (FGlowAnimation && FPosition > 0) {
    const TGPRectF p = FAppearance->CalculateProgressRectangle(FRect, FMinimum, FMaximum, FPosition);
    const TGPRectF in = FAppearance->GetInsideRectF(FRect);
    // Confines the glow to the filled part, so it appears to run out at the fill's end instead of
    // crossing the empty background.
    g.SetClip(p);
    const REAL gp = REAL(FGlowPos);
    // Two 30 pixel gradients meet at the glow position, rising from clear to alpha 120 and falling
    // back, which makes one soft stripe 60 pixels wide.
    TGPLinearGradientBrush left(TGPRectF{gp - 31, in.Y - 1, 32, in.Height + 2}, ComposeARGB(0, 255, 255, 255),
                                ComposeARGB(120, 255, 255, 255), LinearGradientModeHorizontal);
    g.FillRectangle(&left, gp - 30, in.Y, 30, in.Height);
    TGPLinearGradientBrush right(TGPRectF{gp - 1, in.Y - 1, 32, in.Height + 2}, ComposeARGB(120, 255, 255, 255),
                                 ComposeARGB(0, 255, 255, 255), LinearGradientModeHorizontal);
    g.FillRectangle(&right, gp, in.Y, 30, in.Height);
    g.ResetClip();
  }
}

// The range both progress bars publish: step, bounds and position.
template <class C>
void PublishRange(TPropRegistrar<C>& r) {
  r.Property(u"Step", &C::Step, &C::SetStep);
  r.Property(u"Minimum", &C::Minimum, &C::SetMinimum);
  r.Property(u"Maximum", &C::Maximum, &C::SetMaximum);
  r.Property(u"Position", &C::Position, &C::SetPosition);
}

void RegisterSplashProgressClasses() {
  using P = TGDIPSplashProgress;
  // In VCL streaming a value equal to its declared default is left out of the stored form, so each
  // Default here has to match what a newly built object holds.
  RegisterClassProps<P>([](TPropRegistrar<P>& r) {
    r.Property(u"BackGroundFill", &P::BackGroundFill, &P::SetBackGroundFill);
    r.Property(u"ProgressFill", &P::ProgressFill, &P::SetProgressFill);
    r.Property(u"Font", &P::Font, &P::SetFont);
    r.Property(u"ProgressFont", &P::ProgressFont, &P::SetProgressFont);
    r.Property(u"ValueFormat", &P::ValueFormat, &P::SetValueFormat);
    r.Property(u"ValueType", &P::ValueType, &P::SetValueType).Default(vtAbsolute);
    r.Property(u"ValuePosition", &P::ValuePosition, &P::SetValuePosition).Default(vpCenter);
    r.Property(u"ValuePositionLeft", &P::ValuePositionLeft, &P::SetValuePositionLeft).Default(0);
    r.Property(u"ValuePositionTop", &P::ValuePositionTop, &P::SetValuePositionTop).Default(0);
    r.Property(u"ValueVisible", &P::ValueVisible, &P::SetValueVisible).Default(false);
    r.Property(u"Visible", &P::Visible, &P::SetVisible).Default(false);
    r.Property(u"Left", &P::Left, &P::SetLeft).Default(50);
    r.Property(u"Top", &P::Top, &P::SetTop).Default(100);
    r.Property(u"Width", &P::Width, &P::SetWidth).Default(300);
    r.Property(u"Height", &P::Height, &P::SetHeight).Default(17);
    PublishRange(r);
    r.Event(u"OnChange", &P::OnChange);
  });
  using B = TAdvSplashProgressBar;
  RegisterClassProps<B>([](TPropRegistrar<B>& r) {
    PublishRange(r);
    r.Property(u"GlowAnimation", &B::GlowAnimation, &B::SetGlowAnimation).Default(false);
    r.Property(u"ProgressAnimation", &B::ProgressAnimation, &B::SetProgressAnimation).Default(false);
    r.Property(u"Appearance", &B::Appearance, &B::SetAppearance);
    r.Property(u"Version", &B::Version, &B::SetVersion);
    r.Event(u"OnChange", &B::OnChange);
    r.Event(u"OnPositionChanged", &B::OnPositionChanged);
  });
  // Registering the classes lets the streaming system create them by name, so this has to run
  // before a form containing them is loaded.
  RegisterClasses({TGDIPSplashProgress::StaticClass(), TAdvSplashProgressBar::StaticClass()});
}
