/*
 * Measures, places and paints a hint popup whose text is either mini-HTML markup or escaped wide
 * text shown in one line. Measuring happens on a scratch bitmap, so CalcHintRect can answer before
 * the window exists. ActivateHint measures again, stores the text size and decoded text in the
 * window, fits the bounds to the monitor and shows it. Paint then relies on those stored values
 * and on the caption, so ActivateHint has to run before the first paint.
 */
#include "gridpaint/HintWindow.h"

#include <algorithm>

#include "drawing/GridText.h"
#include "drawing/MiniHtml.h"
#include "platform/graphics/Gdi.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(THTMLHintWindow, THintWindow)

String HTMLHintFontName = u"Tahoma";

namespace {

// Text kind of escaped wide text.
constexpr Integer kEscapedText = 5;
// Blue links and grey shadows, as every hint shows them.
constexpr TColor kHintLinkColor = TColor(16711680);
// How wide a markup hint may grow before it wraps.
constexpr Integer kMaxHintWidth = 1008;

}  // namespace

THTMLHintWindow::THTMLHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

THintWindow* CreateHTMLHintWindow(TComponent* Owner) { return new THTMLHintWindow(Owner); }

void THTMLHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style &= ~DWORD(WS_BORDER);  // the window draws its own frame
  Params.WindowClass.style |= CS_DROPSHADOW;
}

TSize THTMLHintWindow::MeasureHint(Integer MaxWidth, const String& AHint, bool& Escaped, String& Wide) {
  // Measured on a memory canvas of the screen's resolution: the window may have no handle yet.
  TBitmap bmp(1, 1);
  TCanvas* c = bmp.Canvas();
  c->Font()->Assign(Font());
  Escaped = CellTextKind(AHint, true) == kEscapedText;
  if (Escaped) {
    // Paint selects the same font name for escaped text; if the two differed, the window would no
    // longer fit its line.
    c->Font()->SetName(HTMLHintFontName);
    UnescapeWideText(AHint, Wide);
    TRect r(0, 0, 0, 0);
    DrawTextEx(c->Handle(), Wide.c_str(), Integer(Wide.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE, nullptr);
    return TSize(r.Width(), r.Height());
  }
  THTMLDrawParams p;
  p.Canvas = c;
  p.Text = AHint;
  // At least 1 wide, so that a zero or negative MaxWidth still gives the markup engine a usable
  // rectangle.
  p.Rect = TRect(0, 0, std::max(MaxWidth, 1), 0);
  p.MeasureOnly = true;
  p.LinkColor = kHintLinkColor;
  p.ShadowColor = clGray;
  p.BiDiMode = BiDiMode();
  HTMLDrawCanvas(p);
  return TSize(p.ExtentX, p.ExtentY);
}

TRect THTMLHintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  bool escaped = false;
  String wide;
  const TSize s = MeasureHint(MaxWidth, AHint, escaped, wide);
  return TRect(0, 0, s.cx, s.cy);
}

void THTMLHintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  bool escaped = false;
  String wide;
  // Uses its own wrap limit and takes only the top-left corner from Rect, so the width measured by
  // an earlier CalcHintRect does not matter here.
  const TSize s = MeasureHint(kMaxHintWidth, AHint, escaped, wide);
  if (escaped) WideCaption = wide;
  // Paint insets the text by 4 on each side, which uses up the 8; markup gets 8 more to spare.
  // Markup measuring 100 by 20 gives a window of 116 by 24.
  const Integer extra = escaped ? 8 : 16;
  TextWidth = s.cx;
  TextHeight = s.cy;
  TRect r(Rect.Left, Rect.Top, Rect.Left + TextWidth + extra, Rect.Top + TextHeight + 4);
  // Kept on the monitor nearest to its top-left corner.
  MONITORINFO info;
  if (GetMonitorInfo(MonitorFromPoint(TPoint(r.Left, r.Top), MONITOR_DEFAULTTONEAREST), &info)) {
    const TRect& mon = info.rcMonitor;
    const Integer w = r.Width();
    // On a monitor from 0 to 1920, a hint 200 wide starting at 1900 moves to 1718, leaving a gap
    // of 2 at the edge.
    if (r.Right > mon.Right) {
      r.Left = mon.Left + mon.Width() - w - 2;
      r.Right = r.Left + w;
    }
    if (r.Left < mon.Left) {  // wider than the monitor: its start stays visible
      r.Left = mon.Left;
      r.Right = r.Left + w;
    }
    if (r.Bottom > mon.Bottom) {
      r.Bottom = mon.Top + mon.Height() - 2;
      r.Top = r.Bottom - TextHeight - 4;
    }
  }
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // SetBounds has already set the size, so this call only raises and shows the window, leaving the
  // focus where it was.
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THTMLHintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  // A raised frame: light on the top and left, dark on the bottom and right.
  c->Pen()->SetColor(cl3DLight);
  c->Polyline({TPoint(r.Left, r.Bottom - 2), TPoint(r.Left, r.Top), TPoint(r.Right - 1, r.Top)});
  c->Pen()->SetColor(cl3DDkShadow);
  c->Polyline({TPoint(r.Left, r.Bottom - 1), TPoint(r.Right - 1, r.Bottom - 1), TPoint(r.Right - 1, r.Top - 1)});

  TRect t = r;
  t.Left += 4;
  t.Right -= 4;
  // Centres the measured height, which gives a margin of 2 above and below in a window sized by
  // ActivateHint.
  t.Top = r.Top + (r.Height() - TextHeight) / 2;
  t.Bottom = t.Top + TextHeight + 8;
  c->Brush()->SetColor(clWindow);
  c->Font()->Assign(Font());
  if (CellTextKind(Caption(), true) == kEscapedText) {
    c->Font()->SetName(HTMLHintFontName);
    c->Brush()->SetStyle(bsClear);
    UINT flags = DT_NOPREFIX | DT_SINGLELINE;
    if (UseRightToLeftReading()) flags |= DT_RTLREADING | DT_RIGHT;
    DrawTextEx(c->Handle(), WideCaption.c_str(), Integer(WideCaption.size()), &t, flags, nullptr);
    return;
  }
  THTMLDrawParams p;
  p.Canvas = c;
  p.Text = Caption();
  p.Rect = t;
  p.LinkColor = kHintLinkColor;
  p.ShadowColor = clGray;
  p.ShadowOffset = 1;
  p.BiDiMode = BiDiMode();
  HTMLDrawCanvas(p);
}

void THTMLHintWindow::CMTextChanged(TMessage&) { Invalidate(); }

// The base class handles the message first, so the repaint finds the new caption. The text is not
// measured again here.
void THTMLHintWindow::WndProc(TMessage& Message) {
  THintWindow::WndProc(Message);
  if (Message.Msg == CM_TEXTCHANGED) CMTextChanged(Message);
}
