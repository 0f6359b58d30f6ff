/*
 * Draws and drives two range controls, a bar that fills up and a slider with a thumb. Setters
 * store a value, bring it into range and ask for a repaint; Paint then works out pixels afresh
 * from the fields, so nothing about geometry is cached. In the slider, mouse and keyboard input
 * end in SetPosition, which clamps, repaints and calls Changed only on a real change. ChannelSpan
 * is the common base of PositionToPixel and PixelToPosition, which keeps drawing and hit testing
 * in step. A change handler may destroy the slider, so the input methods test ControlExists before
 * they go on.
 */
#include "platform/ui/common/RangeControls.h"

#include <algorithm>

#include "platform/ui/common/internal/CommonControlsPaint.h"

TESSOR_IMPLEMENT_CLASS(TProgressBar, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TTrackBar, TCustomControl)

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csOpaque};
  FWidth = 150;
  FHeight = 17;
  SetColor(clBtnFace);
}

// The bound set last wins: Min 200 on a bar of 0..100 lifts Max to 200 as well. Max has to be put
// right before the clamp, since std::clamp needs its low bound not above its high one.
void TProgressBar::SetMin(Integer Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TProgressBar::SetMax(Integer Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TProgressBar::SetPosition(Integer Value) {
  Value = std::clamp(Value, FMin, FMax);
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
}

void TProgressBar::SetSmooth(bool Value) {
  FSmooth = Value;
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // A turned bar swaps its sides, 150 by 17 becoming 17 by 150. During loading the size is left
  // alone, and the early return above keeps a repeated call from swapping it back.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

// Stepping past Max starts again at Min, as the native bar does.
void TProgressBar::StepIt() { StepBy(FStep); }

void TProgressBar::StepBy(Integer Delta) {
  Integer p = FPosition + Delta;
  // With 0..100, position 95 and Delta 10, p is 105 and wraps to 5. An empty range gives Min
  // instead of dividing by zero, and a result below Min is clamped by SetPosition.
  if (p > FMax) p = FMin + (FMax > FMin ? (p - FMin) % (FMax - FMin) : 0);
  SetPosition(p);
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TRect r(0, 0, Width(), Height());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // BF_ADJUST shrinks r to the inside of the edge, so the bar below is measured without the
  // border.
  DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  InflateRect(&r, -1, -1);
  // Nothing is filled at Min; the test also keeps the division below from having a zero divisor.
  if (FMax <= FMin || FPosition <= FMin) return;
  bool horizontal = FOrientation == TProgressBarOrientation::pbHorizontal;
  Integer length = horizontal ? r.Width() : r.Height();
  // The product is taken in 64 bits, as length times a large range can exceed an Integer. At width
  // 150 the inner length is 146, so position 50 of 0..100 fills 73 pixels.
  Integer filled = Integer(Int64(length) * (FPosition - FMin) / (FMax - FMin));
  TRect bar = r;
  if (horizontal) bar.Right = bar.Left + filled;
  else bar.Top = bar.Bottom - filled;
  if (horizontal && UseRightToLeftAlignment()) bar = MirrorRect(bar, Width());
  c->Brush()->SetColor(clHighlight);
  if (FSmooth) {
    c->FillRect(bar);
    return;
  }
  // Blocks with gaps between them.
  Integer thick = horizontal ? r.Height() : r.Width();
  // At height 17 the inside is 13 high, giving blocks of 8 with gaps of 2. For 73 filled pixels
  // they start at 0, 10 and so on up to 70, and the last one is cut to 3.
  Integer block = std::max(4, thick * 2 / 3), gap = 2;
  for (Integer at = 0; at < filled; at += block + gap) {
    Integer len = std::min(block, filled - at);
    TRect b = r;
    if (horizontal) {
      b.Left = r.Left + at;
      b.Right = b.Left + len;
      if (UseRightToLeftAlignment()) b = MirrorRect(b, Width());
    } else {
      b.Bottom = r.Bottom - at;
      b.Top = b.Bottom - len;
    }
    c->FillRect(b);
  }
}

void TProgressBar::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The fill starts from the other side after a change of direction, so the bar is drawn again
  // once the base class has handled the message.
  if (Message.Msg == CM_BIDIMODECHANGED) Invalidate();
}

// ---- TTrackBar

namespace {
constexpr Integer ThumbBreadth = 11;  // the thumb's size along the channel
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque};
  FWidth = 150;
  FHeight = 45;
  SetTabStop(true);
  SetParentColor(true);
}

// Runs as the last step of SetPosition, with the new position already stored, so a handler that
// reads Position sees the new value.
void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

// Goes through SetPosition to bring the position into the new range, so OnChange fires only if it
// moves: at position 3, Min 5 gives 5 and an event, Min 2 gives none. Invalidate comes first
// because SetPosition returns without a repaint when the position stays.
void TTrackBar::SetMin(Integer Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  Invalidate();
  SetPosition(FPosition);
}

void TTrackBar::SetMax(Integer Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  Invalidate();
  SetPosition(FPosition);
}

void TTrackBar::SetPosition(Integer Value) {
  Value = std::clamp(Value, FMin, FMax);
  // Also ends the recursion when an OnChange handler sets the same position again.
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
  Changed();
}

void TTrackBar::SetFrequency(Integer Value) {
  // Paint steps through the automatic ticks by this amount, so zero would keep its loop from
  // ending.
  FFrequency = std::max(1, Value);
  Invalidate();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  FTickMarks = Value;
  Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  FTickStyle = Value;
  Invalidate();
}

void TTrackBar::SetThumbLength(Integer Value) {
  FThumbLength = std::max(6, Value);
  Invalidate();
}

void TTrackBar::SetSliderVisible(bool Value) {
  FSliderVisible = Value;
  Invalidate();
}

void TTrackBar::SetSelStart(Integer Value) {
  FSelStart = Value;
  Invalidate();
}

void TTrackBar::SetSelEnd(Integer Value) {
  FSelEnd = Value;
  Invalidate();
}

void TTrackBar::SetTick(Integer Value) {
  // The ends are left out because Paint adds them itself. The test uses the range of the moment,
  // so set Min and Max before adding ticks.
  if (Value > FMin && Value < FMax) FTicks.push_back(Value);
  Invalidate();
}

void TTrackBar::ClearTicks() {
  FTicks.clear();
  Invalidate();
}

// Leaves room for half a thumb and a margin at both ends: a length of 150 gives 9..140, and the
// thumb then covers 4 to 145 at its extremes. The max keeps To from falling below From in a very
// short control.
void TTrackBar::ChannelSpan(Integer& From, Integer& To) {
  Integer length = Horizontal() ? Width() : Height();
  From = ThumbBreadth / 2 + 4;
  To = std::max(From, length - ThumbBreadth / 2 - 5);
}

// For 0..10 at width 150, position 5 lies at 9 + 131 * 5 / 10 = 74, or at 149 - 74 = 75 when
// mirrored. An empty range puts all values at the start.
Integer TTrackBar::PositionToPixel(Integer Value) {
  Integer from, to;
  ChannelSpan(from, to);
  Integer p = FMax > FMin ? from + Integer(Int64(to - from) * (Value - FMin) / (FMax - FMin)) : from;
  return Mirrored() ? (Width() - 1 - p) : p;
}

Integer TTrackBar::PixelToPosition(Integer Pixel) {
  if (Mirrored()) Pixel = Width() - 1 - Pixel;
  Integer from, to;
  ChannelSpan(from, to);
  if (to <= from || FMax <= FMin) return FMin;
  Int64 span = to - from;
  // Half a span is added to round to the nearest position. Pixel 74 gives (650 + 65) / 131 = 5;
  // without the rounding it would give 4, and a position would not survive the trip to pixels and
  // back.
  Int64 v = (Int64(Pixel - from) * (FMax - FMin) + span / 2) / span;
  return std::clamp(Integer(FMin + v), FMin, FMax);
}

TRect TTrackBar::ThumbRect() {
  Integer p = PositionToPixel(FPosition);
  Integer across = Horizontal() ? Height() : Width();
  Integer len = std::min(FThumbLength, across - 4);
  Integer start = (across - len) / 2;
  if (Horizontal()) return TRect(p - ThumbBreadth / 2, start, p - ThumbBreadth / 2 + ThumbBreadth, start + len);
  return TRect(start, p - ThumbBreadth / 2, start + len, p - ThumbBreadth / 2 + ThumbBreadth);
}

void TTrackBar::Paint() {
  TCanvas* c = Canvas();
  TRect client(0, 0, Width(), Height());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  Integer from, to;
  ChannelSpan(from, to);
  Integer across = Horizontal() ? Height() : Width();
  Integer mid = across / 2;
  // Takes coordinates along and across the channel, so one call serves both orientations. It
  // mirrors the result itself, so don't pass it values from PositionToPixel, which are mirrored
  // already.
  auto along = [&](Integer a0, Integer a1, Integer c0, Integer c1) {
    TRect r = Horizontal() ? TRect(a0, c0, a1, c1) : TRect(c0, a0, c1, a1);
    if (Mirrored()) r = MirrorRect(r, Width());
    return r;
  };
  TRect channel = along(from - 2, to + 3, mid - 2, mid + 2);
  DrawEdge(c->Handle(), &channel, EDGE_SUNKEN, BF_RECT);
  if (FSelEnd > FSelStart) {
    Integer a = PositionToPixel(std::clamp(FSelStart, FMin, FMax));
    Integer b = PositionToPixel(std::clamp(FSelEnd, FMin, FMax));
    // Mirroring turns the order round, so the pixel of SelStart can lie to the right of that of
    // SelEnd.
    if (a > b) std::swap(a, b);
    TRect sel = Horizontal() ? TRect(a, mid - 1, b + 1, mid + 1) : TRect(mid - 1, a, mid + 1, b + 1);
    c->Brush()->SetColor(clHighlight);
    c->FillRect(sel);
  }
  TRect thumb = ThumbRect();
  if (FTickStyle != tsNone) {
    std::vector<Integer> ticks{FMin, FMax};
    if (FTickStyle == tsAuto)
      for (Integer v = FMin + FFrequency; v < FMax; v += FFrequency) ticks.push_back(v);
    else
      ticks.insert(ticks.end(), FTicks.begin(), FTicks.end());
    c->Pen()->SetColor(clBtnText);
    c->Pen()->SetWidth(1);
    Integer nearSide = Horizontal() ? thumb.Top : thumb.Left;
    Integer farSide = Horizontal() ? thumb.Bottom : thumb.Right;
    for (Integer v : ticks) {
      Integer p = PositionToPixel(v);
      bool endTick = v == FMin || v == FMax;
      Integer len = endTick ? 4 : 3;
      auto tick = [&](Integer c0, Integer c1) {
        if (Horizontal()) {
          c->MoveTo(p, c0);
          c->LineTo(p, c1);
        } else {
          c->MoveTo(c0, p);
          c->LineTo(c1, p);
        }
      };
      // Two separate tests instead of a switch, so tmBoth passes both and gets ticks on both
      // sides.
      if (FTickMarks != tmTopLeft) tick(farSide + 2, farSide + 2 + len);
      if (FTickMarks != tmBottomRight) tick(nearSide - 2 - len, nearSide - 2);
    }
  }
  if (FSliderVisible) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(thumb);
    TRect e = thumb;
    DrawEdge(c->Handle(), &e, EDGE_RAISED, BF_RECT);
  }
  if (Focused()) {
    TRect f = client;
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(f);
  }
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Enabled()) {
    if (TabStop() && CanFocus() && !Focused()) SetFocus();
    // Taking the focus can run handlers that free this control.
    if (!ControlExists(this)) return;
    TRect thumb = ThumbRect();
    Integer pixel = Horizontal() ? X : Y;
    if (FSliderVisible && PtInRect(&thumb, TPoint(X, Y))) {
      FDragging = true;
      // Remembers where the thumb was grabbed, so it doesn't jump to the pointer. With the thumb
      // at 74 and a press at 77 the offset is 3, and a move to 80 asks for pixel 77.
      FDragOffset = pixel - PositionToPixel(FPosition);
    } else {
      // Beside the thumb: a page towards the click.
      Integer thumbPixel = PositionToPixel(FPosition);
      bool towardsMax = Mirrored() ? pixel < thumbPixel : pixel > thumbPixel;
      SetPosition(FPosition + (towardsMax ? FPageSize : -FPageSize));
      if (!ControlExists(this)) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FDragging) {
    SetPosition(PixelToPosition((Horizontal() ? X : Y) - FDragOffset));
    if (!ControlExists(this)) return;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) FDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  // The base class goes first and gets Key by reference, so the switch works on whatever it leaves
  // there.
  TCustomControl::KeyDown(Key, Shift);
  if (!ControlExists(this)) return;
  Integer target = FPosition;
  bool mirrored = Mirrored();
  switch (Key) {
    // Left and Right follow the screen, so their signs turn round when mirrored; the other keys
    // don't depend on direction.
    case VK_RIGHT: target += mirrored ? -FLineSize : FLineSize; break;
    case VK_LEFT: target -= mirrored ? -FLineSize : FLineSize; break;
    case VK_DOWN: target += FLineSize; break;
    case VK_UP: target -= FLineSize; break;
    case VK_NEXT: target += FPageSize; break;
    case VK_PRIOR: target -= FPageSize; break;
    case VK_HOME: target = FMin; break;
    case VK_END: target = FMax; break;
    default: return;
  }
  // Marks the key as used. It is done before SetPosition, after which the control may be gone.
  Key = 0;
  SetPosition(target);
}

// Asks a dialog for the arrow keys, which it would otherwise use to move the focus.
void TTrackBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TTrackBar::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_BIDIMODECHANGED:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    // A cancelled drag may get no button release, and later moves would go on dragging the thumb.
    case WM_CANCELMODE: FDragging = false; break;
    default: break;
  }
}
