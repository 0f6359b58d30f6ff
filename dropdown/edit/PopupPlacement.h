// TDropPosition and PlaceDropDownPopup: where a drop-down popup opens for an edit, kept inside
// the work area of the monitor the edit is on, on both axes (monitors left of or above the
// primary one have negative coordinates). TMonitorArea and ScreenMonitorAreas give the
// monitors as the window layer reports them.
#pragma once

#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"

TESSOR_ENUM(TDropPosition, dpAuto, dpDown, dpUp)

struct TMonitorArea {
  TRect Bounds;
  TRect WorkArea;
};

// The popup's screen rectangle. EditRect is the edit's rectangle on the screen, Size the
// popup's width and height. dpDown opens below the edit and dpUp above it; dpAuto takes the
// side where the popup fits, the roomier one when it fits on neither. The result is then moved
// into the work area of the monitor nearest the edit's top-left corner.
TRect PlaceDropDownPopup(const TRect& EditRect, TPoint Size, TDropPosition Position,
                         const std::vector<TMonitorArea>& Monitors);

// The monitors of this session with their work areas.
std::vector<TMonitorArea> ScreenMonitorAreas();
