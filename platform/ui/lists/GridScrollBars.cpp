// TCustomGrid's window scroll bars: which bars show for the content and the client size, their
// thumbs, the scroll messages they send and the mouse wheel.
#include <algorithm>

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/lists/Grids.h"

namespace {

// Positions of the grid's bars run 0..127, as grids built on this one expect.
constexpr Integer GridScrollScale = 127;

bool HasHorzBar(TScrollStyle S) { return S == ssHorizontal || S == ssBoth; }
bool HasVertBar(TScrollStyle S) { return S == ssVertical || S == ssBoth; }

// The first index from which the sizes up to the last one fit into Avail (at least the last
// index, never below First).
template <class SizeFn>
Integer LastStart(Integer First, Integer Count, Integer Avail, SizeFn Size) {
  Integer i = Count - 1, used = 0;
  while (i >= First && used + std::max(Size(i), 0) <= Avail) used += std::max(Size(i--), 0);
  return std::max(First, std::min(i + 1, Count - 1));
}

}  // namespace

Integer TCustomGrid::ScaledScrollPos(Integer Value, Integer Min, Integer Max) {
  if (Max <= Min) return 0;
  return Integer(std::clamp<Int64>(Int64(Value - Min) * GridScrollScale / (Max - Min), 0, GridScrollScale));
}

Integer TCustomGrid::UnscaledScrollPos(Integer Pos, Integer Min, Integer Max) {
  if (Max <= Min) return Min;
  Pos = std::clamp(Pos, 0, GridScrollScale);
  // Rounded, so that the thumb put back from a row's position finds that row again.
  return Min + Integer((Int64(Pos) * (Max - Min) + GridScrollScale / 2) / GridScrollScale);
}

TGridCoord TCustomGrid::MaxTopLeft() {
  Integer fixedW = 0, fixedH = 0;
  for (Integer c = 0; c < FFixedCols; ++c) fixedW += ColWidths(c);
  for (Integer r = 0; r < FFixedRows; ++r) fixedH += RowHeights(r);
  const Integer availW = ClientWidth() - fixedW, availH = ClientHeight() - fixedH;
  TGridCoord m;
  m.X = LastStart(FFixedCols, FColCount, availW, [this](Integer c) { return ColWidths(c); });
  if (FRowHeights.empty() && FDefaultRowHeight > 0)
    m.Y = std::max(FFixedRows, FRowCount - std::max(availH / FDefaultRowHeight, 1));
  else
    m.Y = LastStart(FFixedRows, FRowCount, availH, [this](Integer r) { return RowHeights(r); });
  return m;
}

void TCustomGrid::SetScrollBar(Integer Bar, bool Needed, Integer Shown, Integer Total, bool Always) {
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (Always) {
    info.fMask |= SIF_DISABLENOSCROLL;
    ShowScrollBar(Handle(), Bar, true);
    if (!HandleAllocated()) return;
  }
  info.nMin = 0;
  if (Needed && Total > 0 && Shown < Total) {
    // A thumb as long as the visible share of the track: page / (127 + page) = Shown / Total.
    const Int64 page = std::max<Int64>(1, (Int64(GridScrollScale) * std::max(Shown, 0) + (Total - Shown) / 2) / (Total - Shown));
    info.nPage = UINT(std::min<Int64>(page, 1 << 24));
    info.nMax = GridScrollScale + Integer(info.nPage) - 1;
    info.nPos = GetScrollPos(Handle(), Bar);
  } else {
    info.nMax = 0;
    info.nPage = 0;
    info.nPos = 0;
  }
  SetScrollInfo(Handle(), Bar, &info, true);
}

void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated()) return;
  if (PaintHeld()) {
    FScrollRangeHeld = true;
    return;
  }
  if (FUpdatingScrollBars) {
    // Asked again while a bar sized the client (a descendant fitting its columns to the new
    // width, say): the pass under way starts over when it ends.
    FScrollRangeStale = true;
    return;
  }
  TRestoreValue<bool> busy(FUpdatingScrollBars, true);
  // Sizes can change as the bars come and go; a few passes settle them.
  for (int pass = 0; pass < 3; ++pass) {
    FScrollRangeStale = false;
    if (!UpdateScrollRangeOnce() || !FScrollRangeStale) return;
  }
}

void TCustomGrid::UpdateHeldScrollRange() {
  if (!FScrollRangeHeld) return;
  FScrollRangeHeld = false;
  UpdateScrollRange();
}

bool TCustomGrid::UpdateScrollRangeOnce() {
  // The bars' thickness: the system's, or the flat look's.
  intptr_t cxvProp = 0, cyhProp = 0;
  FlatSB_GetScrollProp(Handle(), WSB_PROP_CXVSCROLL, &cxvProp);
  FlatSB_GetScrollProp(Handle(), WSB_PROP_CYHSCROLL, &cyhProp);
  const Integer cxv = Integer(cxvProp), cyh = Integer(cyhProp);
  const LONG_PTR style = GetWindowLongPtr(Handle(), GWL_STYLE);
  // The client area without the bars, and what each bar would take from it.
  const Integer w = ClientWidth() + ((style & WS_VSCROLL) ? cxv : 0);
  const Integer h = ClientHeight() + ((style & WS_HSCROLL) ? cyh : 0);
  const Integer gw = GridWidth(), gh = GridHeight();
  const bool allowH = HasHorzBar(FScrollBars) && !ScrollBarReplaced(SB_HORZ);
  const bool allowV = HasVertBar(FScrollBars) && !ScrollBarReplaced(SB_VERT);
  const bool alwaysH = allowH && ScrollBarAlwaysShown(SB_HORZ), alwaysV = allowV && ScrollBarAlwaysShown(SB_VERT);
  bool needH = allowH && gw > w, needV = allowV && gh > h;
  // A bar narrows the client area and may make the other one needed.
  for (int pass = 0; pass < 2; ++pass) {
    if ((needV || alwaysV) && allowH) needH = needH || gw > w - cxv;
    if ((needH || alwaysH) && allowV) needV = needV || gh > h - cyh;
  }
  Integer fixedW = 0, fixedH = 0;
  for (Integer c = 0; c < FFixedCols; ++c) fixedW += ColWidths(c);
  for (Integer r = 0; r < FFixedRows; ++r) fixedH += RowHeights(r);
  const Integer shownW = w - (needV || alwaysV ? cxv : 0) - fixedW;
  const Integer shownH = h - (needH || alwaysH ? cyh : 0) - fixedH;
  // Showing a bar sizes the client area: the positions are taken after both bars stand.
  SetScrollBar(SB_VERT, needV, shownH, gh - fixedH, alwaysV);
  if (!HandleAllocated()) return false;
  SetScrollBar(SB_HORZ, needH, shownW, gw - fixedW, alwaysH);
  if (!HandleAllocated()) return false;
  UpdateScrollPos();
  ScrollBarsUpdated();
  return HandleAllocated();
}

void TCustomGrid::UpdateScrollPos() {
  if (!HandleAllocated()) return;
  const TGridCoord m = MaxTopLeft();
  const LONG_PTR style = GetWindowLongPtr(Handle(), GWL_STYLE);
  if (style & WS_VSCROLL) SetScrollPos(Handle(), SB_VERT, ScaledScrollPos(FTopLeft.Y, FFixedRows, m.Y), true);
  if (style & WS_HSCROLL) {
    Integer pos = ScaledScrollPos(FTopLeft.X, FFixedCols, m.X);
    // The first column stands at the right edge of a right-to-left grid, and so does the thumb.
    if (UseRightToLeftAlignment()) pos = GridScrollScale - pos;
    SetScrollPos(Handle(), SB_HORZ, pos, true);
  }
}

void TCustomGrid::ModifyScrollBar(Integer ScrollBar, Word ScrollCode, Integer Pos) {
  const bool horz = ScrollBar == SB_HORZ;
  const TGridCoord m = MaxTopLeft();
  const Integer min = horz ? FFixedCols : FFixedRows;
  const Integer max = std::max(min, horz ? m.X : m.Y);
  const Integer current = horz ? FTopLeft.X : FTopLeft.Y;
  // On a right-to-left grid the horizontal bar's left end shows the last columns.
  const bool mirrored = horz && UseRightToLeftAlignment();
  const Integer dir = mirrored ? -1 : 1;
  const Integer page = std::max(1, horz ? VisibleColCount() : VisibleRowCount());
  Integer target = current;
  switch (ScrollCode) {
    case SB_LINEUP: target -= dir; break;
    case SB_LINEDOWN: target += dir; break;
    case SB_PAGEUP: target -= dir * page; break;
    case SB_PAGEDOWN: target += dir * page; break;
    case SB_THUMBTRACK:
      if (!FOptions.Contains(goThumbTracking)) return;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      target = UnscaledScrollPos(mirrored ? GridScrollScale - Pos : Pos, min, max);
      break;
    case SB_TOP: target = mirrored ? max : min; break;
    case SB_BOTTOM: target = mirrored ? min : max; break;
    default: return;
  }
  target = std::clamp(target, min, max);
  if (target != current) {
    if (horz) SetLeftCol(target);
    else SetTopRow(target);
  }
  UpdateScrollPos();
}

void TCustomGrid::WMScroll(TMessage& Message) {
  // The grid's own bars send no control handle; a child scroll bar's messages go to the child.
  if (Message.LParam != 0) {
    TCustomControl::WMScroll(Message);
    return;
  }
  ModifyScrollBar(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, Word(Message.WParamLo()),
                  Integer(SmallInt(Message.WParamHi())));
  Message.Result = 0;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  const Integer lines = Mouse ? std::max(Mouse->WheelScrollLines(), 1) : 3;
  SetTopRow(std::min(FTopLeft.Y + lines, std::max(MaxTopLeft().Y, FTopLeft.Y)));
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  const Integer lines = Mouse ? std::max(Mouse->WheelScrollLines(), 1) : 3;
  SetTopRow(std::max(FTopLeft.Y - lines, FFixedRows));
  return true;
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollRange();
}
