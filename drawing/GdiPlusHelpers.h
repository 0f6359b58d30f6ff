// GDI+ start-up for the process, colour conversion to ARGB and the point and rectangle records.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Colors.h"

using TGPPoint = GpPoint;
using TGPPointF = GpPointF;
using TGPRect = GpRect;
using TGPRectF = GpRectF;

// ARGB with alpha 255 of a platform colour (system colours resolved).
ARGB ColorToOpaqueARGB(TColor Color);
ARGB ComposeARGB(Byte Alpha, Byte Red, Byte Green, Byte Blue);
ARGB ColorToAlphaARGB(Byte Alpha, TColor Color);
ARGB ComposeOpaqueARGB(Byte Red, Byte Green, Byte Blue);
Byte ARGBRed(ARGB Color);
Byte ARGBGreen(ARGB Color);
Byte ARGBBlue(ARGB Color);

TGPPoint MakeGPPoint(Integer X, Integer Y);
TGPPointF MakeGPPointF(REAL X, REAL Y);
TGPRectF MakeGPRectF(REAL X, REAL Y, REAL Width, REAL Height);

// Major version 6 or later of the operating system (answered anew on every call).
bool IsVistaOrLater();
// The major version IsVistaOrLater reads; tests set it (0 restores the machine's).
void SetOsMajorVersionForTest(Integer Major);

// The module's start (at process start) and stop (at exit). A failed start leaves nothing to
// shut down; the on-demand start a wrapper makes before the module started keeps a token of
// its own, and the stop shuts both down.
void StartGdiPlusUnit();
void StopGdiPlusUnit();
// Started on demand by a wrapper allocation (true when GDI+ is up afterwards).
bool StartGdiPlusOnDemand();
// What the module holds, for tests.
struct TGdiPlusUnitState {
  ULONG_PTR StartupToken = 0;
  ULONG_PTR OnDemandToken = 0;
  ULONG_PTR HookToken = 0;
  bool Hooked = false;
};
TGdiPlusUnitState GdiPlusUnitState();
