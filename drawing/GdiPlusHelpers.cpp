/*
 * Starts and stops GDI+ for the process and turns platform colours into ARGB values. The unit's
 * own start and a start on demand each keep a separate token; the stop shuts down whichever are
 * held and zeroes both. Either start first refills the shared input record through PrepareInput.
 */
#include "drawing/GdiPlusHelpers.h"

namespace {

GdiplusStartupInput StartupInput;
GdiplusStartupOutput StartupOutput;
ULONG_PTR StartupToken = 0;
ULONG_PTR OnDemandToken = 0;
ULONG_PTR StartupHookToken = 0;
bool Hooked = false;
Integer TestMajor = 0;

// A negative value stands for a system colour, whose index is its low byte; any other value is an
// RGB colour with the top byte masked off.
COLORREF Resolve(TColor Color) {
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return static_cast<COLORREF>(Color) & 0xFFFFFF;
}

void PrepareInput() {
  StartupInput.DebugEventCallback = nullptr;
  // With the background thread suppressed, GDI+ hands back hook and unhook functions in the output
  // record; StartGdiPlusUnit calls the hook below major version 6.
  StartupInput.SuppressBackgroundThread = true;
  StartupInput.SuppressExternalCodecs = false;
  StartupInput.GdiplusVersion = 1;
  StartupOutput.NotificationHook = nullptr;
  StartupOutput.NotificationUnhook = nullptr;
}

}  // namespace

ARGB ComposeARGB(Byte Alpha, Byte Red, Byte Green, Byte Blue) {
  return ARGB(Alpha) << 24 | ARGB(Red) << 16 | ARGB(Green) << 8 | Blue;
}

// COLORREF has red in its low byte and ARGB has blue there, so the channels change places:
// 0x0000FF with alpha 128 becomes 0x80FF0000.
ARGB ColorToAlphaARGB(Byte Alpha, TColor Color) {
  const COLORREF c = Resolve(Color);
  return ComposeARGB(Alpha, Byte(c & 0xFF), Byte((c >> 8) & 0xFF), Byte((c >> 16) & 0xFF));
}

ARGB ColorToOpaqueARGB(TColor Color) { return ColorToAlphaARGB(255, Color); }
ARGB ComposeOpaqueARGB(Byte Red, Byte Green, Byte Blue) { return ComposeARGB(255, Red, Green, Blue); }
Byte ARGBRed(ARGB Color) { return Byte(Color >> 16); }
Byte ARGBGreen(ARGB Color) { return Byte(Color >> 8); }
Byte ARGBBlue(ARGB Color) { return Byte(Color); }

TGPPoint MakeGPPoint(Integer X, Integer Y) { return TGPPoint{X, Y}; }
TGPPointF MakeGPPointF(REAL X, REAL Y) { return TGPPointF{X, Y}; }
TGPRectF MakeGPRectF(REAL X, REAL Y, REAL Width, REAL Height) { return TGPRectF{X, Y, Width, Height}; }

bool IsVistaOrLater() {
  // The platform here is always of the newer kind; tests can pose as an older one.
  const Integer major = TestMajor ? TestMajor : 6;
  return major >= 6;
}

void SetOsMajorVersionForTest(Integer Major) { TestMajor = Major; }

void StartGdiPlusUnit() {
  if (StartupToken) return;
  PrepareInput();
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &StartupInput, &StartupOutput) != Ok) {
    // Not started: wrappers try on demand, and there is nothing to shut down.
    StartupToken = 0;
    return;
  }
  StartupToken = token;
  if (!IsVistaOrLater() && StartupOutput.NotificationHook)
    Hooked = StartupOutput.NotificationHook(&StartupHookToken) == Ok;
}

bool StartGdiPlusOnDemand() {
  if (GdiplusStartupCount() > 0 && (StartupToken || OnDemandToken)) return true;
  // A token held here means the start count is 0, so the answer is false and the held token is not
  // overwritten.
  if (OnDemandToken) return GdiplusStartupCount() > 0;
  PrepareInput();
  GdiplusStartupOutput out;
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &StartupInput, &out) != Ok) return false;
  OnDemandToken = token;
  return true;
}

void StopGdiPlusUnit() {
  if (Hooked && StartupOutput.NotificationUnhook) StartupOutput.NotificationUnhook(StartupHookToken);
  Hooked = false;
  StartupHookToken = 0;
  if (StartupToken) GdiplusShutdown(StartupToken);
  if (OnDemandToken) GdiplusShutdown(OnDemandToken);
  StartupToken = OnDemandToken = 0;
}

TGdiPlusUnitState GdiPlusUnitState() {
  TGdiPlusUnitState s;
  s.StartupToken = StartupToken;
  s.OnDemandToken = OnDemandToken;
  s.HookToken = StartupHookToken;
  s.Hooked = Hooked;
  return s;
}
