/*
 * Builds a translucent rounded frame around a grid's current cell, as a separate layered window on
 * the screen. UpdateFocusWindow decides whether to hide the frame, move it, or let ShowFocusWindow
 * build it anew because the cell size changed or no frame was up. Building draws a white ring on
 * black, blurs it, merges it with one colour into a bitmap with alpha, hands that to the system
 * and cuts the cell out of the window. GShownFor names the grid whose frame is up, and the thread
 * hook reads it to keep the frame on its cell when windows move.
 */
#include "gridpaint/FocusWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawing/CellDrawing.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TGridFocusWindow, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TGridAlphaMask, TBitmap)

namespace {

// Set as the last step of ShowFocusWindow, cleared by HideFocusWindow and the window's destructor.
// While it is null the hook just passes messages on.
TRavUvuzovOvaz* GShownFor = nullptr;

constexpr TColor kFocusColor = 0xFDD397;  // a light blue
constexpr Integer kMaskPen = 4, kMaskCorner = 5;
constexpr double kMaskBlur = 3.0;
// Scales each pixel's own alpha when the window is drawn: a mask value of 255 ends at 230/255,
// about 90 percent, and 128 at about 115.
constexpr Byte kOpacity = 230;

// A 24-bit bitmap's pixels, top row first, 3 bytes a pixel.
std::vector<Byte> ReadRows(TBitmap* B) {
  const Integer w = B->Width(), h = B->Height();
  std::vector<Byte> px(size_t(w) * size_t(h) * 3);
  // Rows go one at a time through ScanLine because a bitmap's rows are padded to 4 bytes and may
  // lie bottom first in memory; the vector has no padding.
  for (Integer y = 0; y < h; ++y) std::memcpy(&px[size_t(y) * w * 3], B->ScanLine(y), size_t(w) * 3);
  return px;
}

void WriteRows(TBitmap* B, const std::vector<Byte>& px) {
  const Integer w = B->Width(), h = B->Height();
  for (Integer y = 0; y < h; ++y) std::memcpy(B->ScanLine(y), &px[size_t(y) * w * 3], size_t(w) * 3);
}

}  // namespace

// ---- The window

TGridFocusWindow::TGridFocusWindow(TComponent* AOwner) : TCustomControl(AOwner), FGrid(AOwner) {
  SetBounds(0, 0, 0, 0);
  SetColor(0x0000FF);
  SetVisible(false);
}

// The window goes with its grid: the grid no longer counts as showing one.
TGridFocusWindow::~TGridFocusWindow() {
  if (GShownFor && static_cast<TComponent*>(GShownFor) == FGrid) GShownFor = nullptr;
}

void TGridFocusWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both styles are assigned, not added, which drops the child style. WS_DISABLED keeps mouse and
  // keyboard input away from the frame, and WS_EX_TOOLWINDOW keeps it off the taskbar.
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
}

// ---- The mask

TGridAlphaMask::TGridAlphaMask() { SetPixelFormat(pf32bit); }

void TGridAlphaMask::MergeMask(TBitmap* Mask, TBitmap* Bitmap, TColor) {
  if (!Mask || !Bitmap || Bitmap->PixelFormat() != pf24bit || Mask->PixelFormat() != pf24bit) return;
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  SetPixelFormat(pf32bit);
  SetSize(w, h);
  const std::vector<Byte> colour = ReadRows(Bitmap);
  // Starts as zeros, so a mask smaller than Bitmap in either direction leaves the whole result
  // transparent. A larger mask is used from its top left corner.
  std::vector<Byte> mask(size_t(w) * size_t(h) * 3, 0);
  if (Mask->Width() >= w && Mask->Height() >= h) {
    for (Integer y = 0; y < h; ++y) std::memcpy(&mask[size_t(y) * w * 3], Mask->ScanLine(y), size_t(w) * 3);
  }
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<Byte*>(ScanLine(y));
    for (Integer x = 0; x < w; ++x) {
      const size_t i = (size_t(y) * w + x) * 3;
      // Pixels lie as blue, green, red, so offset 2 is red. UpdateLayeredWindow expects colours
      // already multiplied by alpha: with mask 128, the colour 253, 211, 151 becomes 127, 106, 76
      // with alpha 128.
      const Integer m = mask[i + 2];
      for (Integer c = 0; c < 3; ++c) row[x * 4 + c] = Byte(std::lround(colour[i + c] * m / 255.0));
      row[x * 4 + 3] = Byte(m);
    }
  }
}

void TGridAlphaMask::Assign(TPersistent* Source) {
  // Another alpha mask brings its opacity and its 4-byte pixels. A source of another type goes
  // through the base class and leaves FOpacity as it was.
  if (auto* m = dynamic_cast<TGridAlphaMask*>(Source)) {
    FOpacity = m->FOpacity;
    SetPixelFormat(pf32bit);
    SetSize(m->Width(), m->Height());
    for (Integer y = 0; y < Height(); ++y) std::memcpy(ScanLine(y), m->ScanLine(y), size_t(Width()) * 4);
    return;
  }
  TBitmap::Assign(Source);
  SetPixelFormat(pf32bit);
}

void MakeRoundRectMask(TBitmap* Bitmap, Integer Width, Integer Height, Integer PenWidth, Integer CornerSize,
                       double Radius) {
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect(0, 0, Width, Height));
  // A pen paints half its width on each side of the line, so a pen of 4 needs an inset of 4 to
  // keep its outer edge 2 pixels inside the bitmap.
  const Integer inset = 2 + PenWidth / 2;
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetStyle(psSolid);
  if (PenWidth < 1) {
    c->Pen()->SetWidth(1);
    c->Brush()->SetColor(clWhite);
  } else {
    c->Pen()->SetWidth(PenWidth);
    c->Brush()->SetStyle(bsClear);
  }
  c->RoundRect(inset, inset, Width - inset, Height - inset, CornerSize, CornerSize);
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetWidth(1);
  if (Radius > 0) BlurBitmap(Bitmap, Radius);
}

void BlurBitmap(TBitmap* Bitmap, double Radius) {
  if (Bitmap->PixelFormat() != pf24bit) throw Exception(u"Blur only works for 24-bit bitmaps");
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  if (w <= 0 || h <= 0 || Radius <= 0) return;
  // The kernel, cut where its tails add up to less than half a colour step.
  double k[21];
  double sum = 0;
  for (Integer i = -10; i <= 10; ++i) sum += k[i + 10] = std::exp(-(double(i) / Radius) * (double(i) / Radius) / 2);
  for (double& v : k) v /= sum;
  // Weights are dropped in pairs from the outside until their share reaches 1/510, and at least
  // one stays on each side of the centre. For Radius 3 the pairs at 10 and 9 go, about 0.001 and
  // 0.003, which leaves n at 8 and 17 weights.
  Integer n = 10;
  double tail = 0;
  while (tail < 1.0 / (2 * 255) && n > 1) {
    tail += 2 * k[n + 10];
    --n;
  }
  std::vector<double> kernel(size_t(2 * n + 1));
  // The shortened kernel is scaled back to a sum of 1, or an even white area would come out
  // darker.
  sum = 0;
  for (Integer i = -n; i <= n; ++i) sum += kernel[size_t(i + n)] = k[i + 10];
  for (double& v : kernel) v /= sum;
  std::vector<Byte> px = ReadRows(Bitmap), out(px.size());
  auto at = [&](std::vector<Byte>& v, Integer x, Integer y) { return &v[(size_t(y) * w + x) * 3]; };
  auto blurred = [&](auto pick) {
    double acc[3] = {0, 0, 0};
    for (Integer i = -n; i <= n; ++i) {
      const Byte* p = pick(i);
      for (Integer c = 0; c < 3; ++c) acc[c] += p[c] * kernel[size_t(i + n)];
    }
    Byte r[3];
    for (Integer c = 0; c < 3; ++c) r[c] = Byte(std::clamp<long>(std::lround(acc[c]), 0, 255));
    return std::array<Byte, 3>{r[0], r[1], r[2]};
  };
  // Rows: only those within 20 pixels of an edge are computed; the middle copies row 15.
  for (Integer y = 0; y < h; ++y) {
    // Row 15 is finished before a row past 20 is reached, so it can be copied from out. In a
    // picture 60 high rows 21 to 39 are copies; up to 41 high each row is computed.
    if (y > 20 && y < h - 20 && h > 15) {
      std::memcpy(at(out, 0, y), at(out, 0, 15), size_t(w) * 3);
      continue;
    }
    for (Integer x = 0; x < w; ++x) {
      // Positions beyond the edge read the edge pixel, so the kernel keeps its full weight there.
      auto v = blurred([&](Integer i) { return at(px, std::clamp(x + i, 0, w - 1), y); });
      std::memcpy(at(out, x, y), v.data(), 3);
    }
  }
  // The second pass must read the finished first pass, not pixels it is overwriting itself, hence
  // the copy.
  px = out;
  // Columns likewise, the middle copying column 15.
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      if (x > 20 && x < w - 20 && w > 15) {
        std::memcpy(at(out, x, y), at(out, 15, y), 3);
        continue;
      }
      auto v = blurred([&](Integer i) { return at(px, x, std::clamp(y + i, 0, h - 1)); });
      std::memcpy(at(out, x, y), v.data(), 3);
    }
  WriteRows(Bitmap, out);
}

// ---- Showing it

TGridFocusWindow* FocusWindowOf(TRavUvuzovOvaz* G) {
  for (Integer i = 0; i < G->ComponentCount(); ++i)
    if (auto* w = dynamic_cast<TGridFocusWindow*>(G->Components(i))) return w;
  return nullptr;
}

TRavUvuzovOvaz* FocusWindowGrid() { return GShownFor; }

namespace {

HHOOK GFocusFollowHook = nullptr;

// The focus window is a window of its own on the screen: when any window of the thread has moved
// or changed size (the form, a splitter's pane, the grid), it goes to its cell's new place.
LRESULT FocusFollowHookProc(Integer Code, WPARAM wParam, LPARAM lParam) {
  static bool moving = false;
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // Moving the frame sends this message again, so the moving flag blocks a second entry, and the
  // frame's own messages are skipped below.
  if (Code == HC_ACTION && m && m->message == WM_WINDOWPOSCHANGED && GShownFor && !moving) {
    TGridFocusWindow* fw = FocusWindowOf(GShownFor);
    if (fw && fw->HandleAllocated() && m->hwnd != fw->Handle() && GShownFor->HandleAllocated()) {
      TRestoreValue<bool> busy(moving, true);
      MoveFocusWindow(GShownFor);
    }
  }
  return CallNextHookEx(GFocusFollowHook, Code, wParam, lParam);
}

}  // namespace

void InstallFocusWindowHook() {
  // Covers the calling thread alone, so call it on the thread that owns the grid windows. A second
  // call does nothing; after a failure the handle is still null and a later call tries again.
  if (!GFocusFollowHook) GFocusFollowHook = SetWindowsHookEx(WH_CALLWNDPROC, &FocusFollowHookProc, 0, GetCurrentThreadId());
}

void RemoveFocusWindowHook() {
  if (GFocusFollowHook) UnhookWindowsHookEx(GFocusFollowHook);
  GFocusFollowHook = nullptr;
}

void ApplyAlphaMask(HWND Window, TGridAlphaMask* Mask) {
  if (!Window || !Mask || Mask->Height() == 0) return;
  // UpdateLayeredWindow works on windows with WS_EX_LAYERED, so the style goes on first.
  SetWindowLong(Window, GWL_EXSTYLE, GetWindowLong(Window, GWL_EXSTYLE) | LONG(WS_EX_LAYERED));
  SetWindowPos(Window, nullptr, 0, 0, Mask->Width(), Mask->Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The present position is passed back as the destination, so the update changes the picture and
  // not the place.
  TRect wr;
  GetWindowRect(Window, &wr);
  TPoint dst(wr.Left, wr.Top), src(0, 0);
  TSize size{Mask->Width(), Mask->Height()};
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = Mask->Opacity();
  blend.AlphaFormat = AC_SRC_ALPHA;
  HDC screen = GetDC(nullptr);
  TScopeExit release([&] { ReleaseDC(nullptr, screen); });
  CallUpdateLayeredWindow(Window, screen, &dst, &size, Mask->Canvas()->Handle(), &src, 0, &blend, ULW_ALPHA);
}

void ShowFocusWindow(TRavUvuzovOvaz* G, TRect CellRect) {
  TGridFocusWindow* fw = FocusWindowOf(G);
  if (!fw) fw = new TGridFocusWindow(G);
  fw->SetVisible(false);
  // A cell of 64 x 20 gets a window of 73 x 29.
  const Integer W = CellRect.Width() + 9, H = CellRect.Height() + 9;
  fw->SetBounds(fw->Left(), fw->Top(), W, H);
  TBitmap mask, colour;
  MakeRoundRectMask(&mask, W, H, kMaskPen, kMaskCorner, kMaskBlur);
  colour.SetPixelFormat(pf24bit);
  colour.SetSize(W, H);
  colour.Canvas()->Brush()->SetColor(kFocusColor);
  colour.Canvas()->FillRect(TRect(0, 0, W, H));
  TGridAlphaMask am;
  am.MergeMask(&mask, &colour, 0xFFFF);
  am.SetOpacity(kOpacity);
  HWND h = fw->Handle();
  ApplyAlphaMask(h, &am);
  // A frame: the window less the cell, 4 pixels on the left and top and 5 on the right and bottom.
  TGdiHandle<HRGN> outer(CreateRectRgn(0, 0, W, H));
  TGdiHandle<HRGN> inner(CreateRectRgn(4, 4, 4 + CellRect.Width(), 4 + CellRect.Height()));
  // The cell lies wholly inside the outer rectangle, so XOR cuts it out. For a 64 x 20 cell the
  // hole runs from 4,4 to 68,24.
  CombineRgn(outer, outer, inner, RGN_XOR);
  // The window owns its region from here on.
  SetWindowRgn(h, outer.Release(), true);
  TPoint p(CellRect.Left, CellRect.Top);
  ClientToScreen(G->Handle(), &p);
  SetWindowPos(h, HWND_TOPMOST, p.X - 4, p.Y - 4, W, H, SWP_NOACTIVATE);
  // Shown without activation, so the editor keeps the focus.
  ShowWindow(h, SW_SHOWNOACTIVATE);
  GShownFor = G;
}

void MoveFocusWindow(TRavUvuzovOvaz* G) {
  TGridFocusWindow* fw = FocusWindowOf(G);
  if (!fw || !fw->HandleAllocated()) return;
  // Place and size follow the cell, but the mask and region are not rebuilt here; for a new size
  // UpdateFocusWindow goes to ShowFocusWindow.
  TRect r = G->CellRect(G->Col(), G->Row());
  TPoint p(r.Left, r.Top);
  ClientToScreen(G->Handle(), &p);
  SetWindowPos(fw->Handle(), nullptr, p.X - 4, p.Y - 4, r.Width() + 9, r.Height() + 9,
               SWP_NOZORDER | SWP_NOACTIVATE);
  fw->Repaint();
}

void HideFocusWindow(TRavUvuzovOvaz* G) {
  // Cleared first, so the hook stops following the frame. The window itself stays with the grid
  // for the next showing.
  if (GShownFor == G) GShownFor = nullptr;
  if (TGridFocusWindow* fw = FocusWindowOf(G)) {
    if (fw->HandleAllocated()) ShowWindow(fw->Handle(), SW_HIDE);
    fw->SetVisible(false);
  }
}

void UpdateFocusWindow(TRavUvuzovOvaz* G) {
  const bool wanted = G->FocusHelper()->Enabled() && G->EditMode() &&
                      !G->ComponentState().Contains(csDesigning) && G->HandleAllocated();
  if (!wanted) {
    if (GShownFor == G) HideFocusWindow(G);
    return;
  }
  const TRect r = G->CellRect(G->Col(), G->Row());
  TGridFocusWindow* fw = FocusWindowOf(G);
  // The 9 is the 4 + 5 pixels added in ShowFocusWindow, and the two must change together. After
  // HideFocusWindow GShownFor is no longer G, so an unchanged size still leads to a full showing.
  const bool sameSize = fw && fw->HandleAllocated() && fw->Width() == r.Width() + 9 && fw->Height() == r.Height() + 9;
  if (GShownFor == G && sameSize)
    MoveFocusWindow(G);
  else
    ShowFocusWindow(G, r);
}
