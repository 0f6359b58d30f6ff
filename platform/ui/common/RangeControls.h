// Controls over a range of integers: TProgressBar shows how far a task has come (filling from
// the leading edge: the right one under right-to-left alignment); TTrackBar lets the user pick
// a position with a thumb on a channel (mouse: drag the thumb or click beside it for a page;
// keys: arrows by LineSize, Page Up and Page Down by PageSize, Home and End). Positions are kept
// within Min..Max; OnChange follows every change of Position.
#pragma once

#include "platform/ui/controls/Controls.h"

// In a namespace of its own: the grid's print borders have values of the same names.
namespace ProgressBars {
TESSOR_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical)
}  // namespace ProgressBars
using ProgressBars::TProgressBarOrientation;
TESSOR_ENUM(TTrackBarOrientation, trHorizontal, trVertical)
TESSOR_ENUM(TTickMark, tmBottomRight, tmTopLeft, tmBoth)
TESSOR_ENUM(TTickStyle, tsNone, tsAuto, tsManual)

class TProgressBar : public TCustomControl {
  TESSOR_CLASS(TProgressBar, TCustomControl)
 public:
  explicit TProgressBar(TComponent* AOwner);
  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Step() const { return FStep; }
  void SetStep(Integer Value) { FStep = Value; }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);
  void StepIt();
  void StepBy(Integer Delta);

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  Integer FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = TProgressBarOrientation::pbHorizontal;
};

class TTrackBar : public TCustomControl {
  TESSOR_CLASS(TTrackBar, TCustomControl)
 public:
  explicit TTrackBar(TComponent* AOwner);
  // Setting Min above Max raises Max with it, and Max below Min lowers Min.
  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value) { FPageSize = std::max(0, Value); }
  Integer LineSize() const { return FLineSize; }
  void SetLineSize(Integer Value) { FLineSize = std::max(0, Value); }
  // Every Frequency-th position gets a tick (tsAuto).
  Integer Frequency() const { return FFrequency; }
  void SetFrequency(Integer Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  Integer ThumbLength() const { return FThumbLength; }
  void SetThumbLength(Integer Value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);
  // A highlighted part of the channel; none while SelStart equals SelEnd.
  Integer SelStart() const { return FSelStart; }
  void SetSelStart(Integer Value);
  Integer SelEnd() const { return FSelEnd; }
  void SetSelEnd(Integer Value);
  // Ticks of tsManual (besides the ends).
  void SetTick(Integer Value);
  void ClearTicks();

  // The thumb's rectangle and the client coordinate of a position along the channel.
  TRect ThumbRect();
  Integer PositionToPixel(Integer Value);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 private:
  // The channel's first and last pixel along the bar (unmirrored).
  void ChannelSpan(Integer& From, Integer& To);
  Integer PixelToPosition(Integer Pixel);
  bool Horizontal() const { return FOrientation == trHorizontal; }
  bool Mirrored() const { return Horizontal() && UseRightToLeftAlignment(); }
  Integer FMin = 0, FMax = 10, FPosition = 0, FPageSize = 2, FLineSize = 1, FFrequency = 1;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  Integer FThumbLength = 20;
  bool FSliderVisible = true;
  Integer FSelStart = 0, FSelEnd = 0;
  std::vector<Integer> FTicks;
  bool FDragging = false;
  Integer FDragOffset = 0;
};
