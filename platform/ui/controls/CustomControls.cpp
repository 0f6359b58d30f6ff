// Controls that paint themselves: TControlCanvas, TCustomControl and TGraphicControl; the
// canvases whose DC lasts for one message; finding the control under a point.
#include <algorithm>
#include <vector>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

// Gives controls that draw themselves a canvas whose device context (DC) is fetched on demand and
// given back later. A canvas bound to a control borrows a DC from that control's window, or from
// the parent's window when the control has none, and joins a shared list while it holds it.
// FreeDeviceContexts walks that list to return the DCs that are not locked. When painting, the
// controls hand PaintOnDC their canvas, the DC they were given and a callback to the virtual
// Paint. Helpers measure text against a screen DC and find the control under a screen point.
TESSOR_IMPLEMENT_CLASS(TControlCanvas, TCanvas)
TESSOR_IMPLEMENT_CLASS(TCustomControl, TWinControl)
TESSOR_IMPLEMENT_CLASS(TGraphicControl, TControl)

namespace {
std::vector<TControlCanvas*>& CanvasList() {
  static std::vector<TControlCanvas*> list;
  return list;
}
}  // namespace

void AddDeviceContextCanvas(TControlCanvas* Canvas) {
  auto& l = CanvasList();
  if (std::find(l.begin(), l.end(), Canvas) == l.end()) l.push_back(Canvas);
}

void RemoveDeviceContextCanvas(TControlCanvas* Canvas) { std::erase(CanvasList(), Canvas); }

void FreeDeviceContexts() {
  // Works on a copy because FreeHandle erases the canvas from the shared list, which would
  // invalidate the iterators of a loop over the list itself. A locked canvas is passed over and
  // keeps its DC and its place in the list.
  std::vector<TControlCanvas*> list = CanvasList();
  for (TControlCanvas* c : list)
    if (c->LockCount() == 0) c->FreeHandle();
}

// ---------------------------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // The DC belongs to the old control's window, so it is given back before the binding changes;
  // the next CreateHandle fetches one for the new control.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) {
    TCanvas::CreateHandle();
    return;
  }
  // A DC that is already held is reused, so the window lookup and registration are skipped and
  // just the handle and text flags are set again.
  if (!FDeviceContext) {
    if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
      FWindowHandle = w->Handle();
      FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    } else {
      TWinControl* parent = FControl->Parent();
      if (!parent) throw EInvalidOperation(u"Control '" + FControl->Name() + u"' has no parent window");
      FWindowHandle = parent->Handle();
      FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
      if (FDeviceContext) {
        // The origin moves first because IntersectClipRect takes logical coordinates. With Left
        // 40, Top 10 and Width 100, drawing at (0, 0) lands on the parent's (40, 10), and the clip
        // spans parent x from 40 up to but not including 140.
        SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
        IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
      }
    }
    if (!FDeviceContext) throw EOutOfResources(u"Out of system resources");
    AddDeviceContextCanvas(this);
  }
  SetHandle(FDeviceContext);
  UpdateTextFlags();
}

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // Detaches the canvas before ReleaseDC, so it is not left holding a handle that Windows has
  // taken back.
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
  RemoveDeviceContextCanvas(this);
}

Integer ScreenLineHeight(TFont* Font) {
  TDcHandle dc(GetScreenDC());
  TSelectObject font(dc, Font->Handle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return tm.tmHeight;
}

TSize ScreenTextExtent(TFont* Font, const String& Text) {
  TDcHandle dc(GetScreenDC());
  TSelectObject font(dc, Font->Handle());
  TSize size;
  GetTextExtentPoint32(dc, Text.c_str(), Integer(Text.size()), &size);
  return size;
}

// R is passed by reference because DrawText with DT_CALCRECT in Flags draws nothing and resizes
// the rectangle to fit the text.
void ScreenTextRect(TFont* Font, const String& Text, TRect& R, UINT Flags) {
  TDcHandle dc(GetScreenDC());
  TSelectObject font(dc, Font->Handle());
  DrawText(dc, Text.c_str(), Integer(Text.size()), &R, Flags);
}

void DrawClearText(HDC DC, HFONT Font, TRect R, const String& S, UINT Flags, TColor Color) {
  TSavedDC saved(DC);
  SelectObject(DC, Font);
  SetTextColor(DC, ColorToRGB(Color));
  SetBkMode(DC, TRANSPARENT);
  DrawText(DC, S.c_str(), Integer(S.size()), &R, Flags);
}

// Changes just the right-to-left bit; other text flags stay as they were.
void TControlCanvas::UpdateTextFlags() {
  if (!FControl) return;
  if (FControl->UseRightToLeftReading()) SetTextFlags(TextFlags() | Integer(ETO_RTLREADING));
  else SetTextFlags(TextFlags() & ~Integer(ETO_RTLREADING));
}

// ---------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  // The window (and its DCs) go before the canvas they draw through.
  if (HandleAllocated()) DestroyHandle();
  FCanvas.reset();
}

TCanvas* TCustomControl::Canvas() const { return FCanvas.get(); }

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC DC) { PaintOnDC(FCanvas.get(), DC, [this] { Paint(); }); }

void TCustomControl::WMPaint(TMessage& Message) {
  FControlState.Include(csCustomPaint);
  // Clears the state on every way out, including an exception thrown while painting.
  TScopeExit painted([this] { FControlState.Exclude(csCustomPaint); });
  TWinControl::WMPaint(Message);
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas.reset(); }

TCanvas* TGraphicControl::Canvas() const { return FCanvas.get(); }

void TGraphicControl::Paint() {}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  // The control has no window of its own, so the sender supplies the DC in WParam; without one
  // nothing is painted.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  PaintOnDC(FCanvas.get(), dc, [this] { Paint(); });
}

// ---------------------------------------------------------------------------------------------
// Finding controls

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  HWND wnd = WindowFromPoint(Pos);
  TWinControl* c = FindControl(wnd);
  if (!c) return nullptr;
  TControl* inner = c->ControlAtPos(c->ScreenToClient(Pos), AllowDisabled);
  // Falls back to the window's own control when no child lies at the point, so null means that no
  // control was found for the window.
  return inner ? inner : c;
}
