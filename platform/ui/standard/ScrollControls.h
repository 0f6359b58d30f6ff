// TScrollBar (a scroll bar control over the native one, "SCROLLBAR") and TScrollBox (a
// bordered container that scrolls its children).
#pragma once

#include "platform/ui/controls/Forms.h"

// Declares a scroll bar control and a bordered scrolling container. The scroll bar holds its own
// range, position, page size and step sizes, and the setters for minimum, maximum and position all
// go through SetParams, so the three values are checked together against one another. The step
// sizes are plain fields held at 1 or more. The functions at the end register the window class and
// start up and shut down the unit.
TESSOR_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
            scEndScroll)
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

// Scroll bar control messages.
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;  // lParam: const SCROLLINFO*
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;  // lParam: SCROLLINFO*

class TScrollBar : public TWinControl {
  TESSOR_CLASS(TScrollBar, TWinControl)
 public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  Integer Min() const { return FMin; }
  // The other two values go along unchanged, so the order of calls matters when the range moves.
  // From the default 0..100, SetMin(200) asks for 200..100, which SetParams refuses with an
  // exception; calling SetMax(300) first, or SetParams once with all three, avoids that.
  void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
  Integer Position() const { return FPosition; }
  // Clamped to the range; a change runs OnChange.
  void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  Integer SmallChange() const { return FSmallChange; }
  // Zero and negative steps become 1, so a step always moves forward: SetSmallChange(-5) stores 1.
  void SetSmallChange(Integer Value) { FSmallChange = std::max(1, Value); }
  Integer LargeChange() const { return FLargeChange; }
  void SetLargeChange(Integer Value) { FLargeChange = std::max(1, Value); }
  // Raises EInvalidOperation when AMin > AMax.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
  virtual void CNScroll(TMessage& Message);

 private:
  void SendRange();
  TScrollBarKind FKind = sbHorizontal;
  Integer FMin = 0;
  Integer FMax = 100;
  Integer FPosition = 0;
  Integer FPageSize = 0;
  Integer FSmallChange = 1;
  Integer FLargeChange = 1;
};

class TScrollBox : public TScrollingWinControl {
  TESSOR_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  TRect WindowFrameMargins() const override;

 private:
  TBorderStyle FBorderStyle = bsSingle;
};

void RegisterScrollBarWindowClass();
void InitScrollControls();
void DoneScrollControls();
