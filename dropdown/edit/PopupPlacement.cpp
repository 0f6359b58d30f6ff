/*
 * Works out where a popup of a given size opens next to an edit, and lists the monitors it may
 * open on. PlaceDropDownPopup picks the monitor nearest the edit's corner, chooses a top edge from
 * the drop position, then pushes the rectangle into that monitor's work area on each axis.
 * ScreenMonitorAreas supplies the list; nothing is kept between calls.
 */
#include "dropdown/edit/PopupPlacement.h"

#include <algorithm>

#include "platform/ui/window/WindowFunctions.h"

namespace {

Int64 DistanceSquared(const TRect& R, TPoint P) {
  // Right and Bottom lie outside the rectangle, so a point at X == Right is already 1 away; a
  // point inside gives 0.
  const Int64 dx = P.X < R.Left ? R.Left - P.X : (P.X >= R.Right ? P.X - R.Right + 1 : 0);
  const Int64 dy = P.Y < R.Top ? R.Top - P.Y : (P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// Moves [Start, Start + Length) into [Low, High); a span longer than the room starts at Low.
Integer FitSpan(Integer Start, Integer Length, Integer Low, Integer High) {
  if (Start + Length > High) Start = High - Length;
  if (Start < Low) Start = Low;
  return Start;
}

}  // namespace

TRect PlaceDropDownPopup(const TRect& EditRect, TPoint Size, TDropPosition Position,
                         const std::vector<TMonitorArea>& Monitors) {
  const TPoint corner(EditRect.Left, EditRect.Top);
  TRect work(corner.X, corner.Y, corner.X + Size.X, EditRect.Bottom + Size.Y);
  if (!Monitors.empty()) {
    const auto nearest = std::min_element(Monitors.begin(), Monitors.end(), [&](const auto& a, const auto& b) {
      return DistanceSquared(a.Bounds, corner) < DistanceSquared(b.Bounds, corner);
    });
    work = nearest->WorkArea.IsEmpty() ? nearest->Bounds : nearest->WorkArea;
  }
  // Below, the popup overlaps the edit's bottom line, as the edit's own frame does.
  const Integer below = EditRect.Bottom - 1, above = EditRect.Top - Size.Y;
  Integer top = below;
  switch (Position) {
    case dpDown: top = below; break;
    case dpUp: top = above; break;
    case dpAuto: {
      // With a work area from 0 to 1000, an edit from 900 to 920 and a popup 200 high, 81 is left
      // below and 900 above, so it opens upwards at 700.
      const Integer roomBelow = work.Bottom - below, roomAbove = EditRect.Top - work.Top;
      if (roomBelow >= Size.Y) top = below;
      else if (roomAbove >= Size.Y) top = above;
      else top = roomBelow >= roomAbove ? below : above;
      break;
    }
  }
  const Integer left = FitSpan(EditRect.Left, Size.X, work.Left, work.Right);
  top = FitSpan(top, Size.Y, work.Top, work.Bottom);
  return TRect(left, top, left + Size.X, top + Size.Y);
}

std::vector<TMonitorArea> ScreenMonitorAreas() {
  std::vector<TMonitorArea> result;
  const Integer n = MonitorCount();
  for (Integer i = 1; i <= n; ++i) {
    MONITORINFO info;
    if (GetMonitorInfo(HMONITOR(i), &info)) result.push_back({info.rcMonitor, info.rcWork});
  }
  return result;
}
