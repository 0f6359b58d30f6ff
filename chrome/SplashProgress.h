// The splash screen's progress bar: TGDIPSplashProgress, its settings and painter (background
// and progress fills, edge shadows, gloss, value text), and TAdvSplashProgressBar, the control
// that shows them with an eased position and a moving glow, and takes the library's style
// presets and colour sets (IVIZStyle, IVIZTones).
#pragma once

#include <memory>

#include "chrome/StylePresets.h"
#include "drawing/GdiPlusFill.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Timers.h"

using TAdvSmoothProgressBarPositionChanged = std::function<void(TObject* Sender, double Value)>;

class TGDIPSplashProgress : public TPersistent {
  TESSOR_CLASS(TGDIPSplashProgress, TPersistent)
 public:
  TGDIPSplashProgress();
  ~TGDIPSplashProgress() override;
  void Assign(TPersistent* Source) override;

  void Draw(TGPGraphics* g, const TRect& r, double Min, double Max, double Position);
  TGPRectF CalculateProgressRectangle(const TRect& r, double Min, double Max, double Pos);
  TGPRectF GetInsideRectF(const TRect& r);
  void Changed();

  TGDIPFill* BackGroundFill() const { return FBackGroundFill.get(); }
  void SetBackGroundFill(TGDIPFill* Value) { FBackGroundFill->Assign(Value); }
  TGDIPFill* ProgressFill() const { return FProgressFill.get(); }
  void SetProgressFill(TGDIPFill* Value) { FProgressFill->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFont* ProgressFont() const { return FProgressFont.get(); }
  void SetProgressFont(TFont* Value) { FProgressFont->Assign(Value); }
  const String& ValueFormat() const { return FValueFormat; }
  void SetValueFormat(const String& Value);
  TGDIPProgressValueType ValueType() const { return FValueType; }
  void SetValueType(TGDIPProgressValueType Value);
  TGDIPProgressValuePosition ValuePosition() const { return FValuePosition; }
  void SetValuePosition(TGDIPProgressValuePosition Value);
  Integer ValuePositionLeft() const { return FValuePositionLeft; }
  void SetValuePositionLeft(Integer Value);
  Integer ValuePositionTop() const { return FValuePositionTop; }
  void SetValuePositionTop(Integer Value);
  bool ValueVisible() const { return FValueVisible; }
  void SetValueVisible(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value);
  Integer Top() const { return FTop; }
  void SetTop(Integer Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  double Step() const { return FStep; }
  void SetStep(double Value) { FStep = Value; }
  double Minimum() const { return FMinimum; }
  void SetMinimum(double Value);
  double Maximum() const { return FMaximum; }
  void SetMaximum(double Value);
  double Position() const { return FPosition; }
  void SetPosition(double Value);
  bool GlowAnimation() const { return FGlowAnimation; }
  bool ProgressAnimation() const { return FProgressAnimation; }
  // Flat: no edge shadows and no gloss (a colour set was applied). Not copied by Assign.
  bool MetroStyle() const { return FMetroStyle; }
  void SetMetroStyle(bool Value);
  // The two fills' colours of a style preset (tsCustom changes nothing).
  void ApplyStyle(TVIZStyle AStyle);

  TNotifyEvent OnChange;

 private:
  void DrawShadows(TGPGraphics* g, const TGPRectF& R);
  std::unique_ptr<TGDIPFill> FBackGroundFill, FProgressFill;
  std::unique_ptr<TFont> FFont, FProgressFont;
  String FValueFormat = u"%.0f%%";
  TGDIPProgressValueType FValueType = vtAbsolute;
  TGDIPProgressValuePosition FValuePosition = vpCenter;
  Integer FValuePositionLeft = 0, FValuePositionTop = 0;
  bool FValueVisible = false, FVisible = false;
  Integer FLeft = 50, FTop = 100, FWidth = 300, FHeight = 17;
  double FStep = 10, FMinimum = 0, FMaximum = 100, FPosition = 0;
  bool FMetroStyle = false, FGlowAnimation = false, FProgressAnimation = false;
};

class TAdvSplashProgressBar : public TGraphicControl, public IVIZStyle, public IVIZTones {
  TESSOR_CLASS(TAdvSplashProgressBar, TGraphicControl)
 public:
  explicit TAdvSplashProgressBar(TComponent* AOwner);
  ~TAdvSplashProgressBar() override;
  void Assign(TPersistent* Source) override;
  void* QueryInterface(const TGUID& IID) override;
  // A preset: glossy with the glow running, in the preset's colours.
  void SetComponentStyle(TVIZStyle AStyle) override;
  // A colour set: flat, no glow, the background in the foreground tone and the progress in the
  // selected one.
  void SetColorTones(const TColorTones& ATones) override;
  static constexpr Cardinal GetVersionNr() { return 0x01030000; }
  String Version() const;
  void SetVersion(const String&) {}

  void Next() { SetPosition(FPosition + FStep); }
  void Next(double AStep) { SetPosition(FPosition + AStep); }
  void Previous() { SetPosition(FPosition - FStep); }
  void Previous(double AStep) { SetPosition(FPosition - AStep); }
  void GoToStart() { SetPosition(FMinimum); }
  void GoToEnd() { SetPosition(FMaximum); }
  void GoToValue(double AValue) { SetPosition(AValue); }
  bool AnimationInProgress() const;
  // One tick of the 10 ms animation timer.
  void AnimationTimerTick();

  double Step() const { return FStep; }
  void SetStep(double Value);
  double Minimum() const { return FMinimum; }
  void SetMinimum(double Value);
  double Maximum() const { return FMaximum; }
  void SetMaximum(double Value);
  double Position() const { return FPosition; }
  void SetPosition(double Value);
  // The position shown while it eases towards Position.
  double ShownPosition() const { return FPositionTemp; }
  bool GlowAnimation() const { return FGlowAnimation; }
  void SetGlowAnimation(bool Value);
  bool ProgressAnimation() const { return FProgressAnimation; }
  void SetProgressAnimation(bool Value);
  TGDIPSplashProgress* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TGDIPSplashProgress* Value);
  double GlowPos() const { return FGlowPos; }

  TNotifyEvent OnChange;
  TAdvSmoothProgressBarPositionChanged OnPositionChanged;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  bool EasingActive() const;
  // A new limit the position lies beyond: the position goes to it (eased while easing runs).
  void MovePositionTo(double Value);
  void AppearanceChanged(TObject*);
  double FStep = 10, FMinimum = 0, FMaximum = 100, FPosition = 0;
  double FPositionTo = 0, FPositionTemp = 0;
  bool FGlowAnimation = false, FProgressAnimation = false;
  std::unique_ptr<TGDIPSplashProgress> FAppearance;
  TRect FRect;
  Integer FGlowCount = 3000;
  double FGlowPos = -40;
  std::unique_ptr<TTimer> FAnimationTimer;
};

void RegisterSplashProgressClasses();
