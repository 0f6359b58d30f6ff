/*
 * Shows a cell's hint in a balloon: a topmost popup cut to a rounded body with a stem pointing at
 * the mouse. Mouse moves over the grid start a delay; when it runs out over the same cell, the
 * cell's text is made plain, offered to the callbacks and handed to the window, which sizes,
 * places and shows itself. One timer serves both the delay before showing and the auto-hide after
 * it, and FBalloonWaiting tells which is running. The window and the timer exist only between
 * BalloonInit and BalloonDone, so the mouse and show methods test the pointers first.
 */
#include "grid/core/input/BalloonWindow.h"

#include <algorithm>

#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "drawing/RichText.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TGridBalloonWindow, TCustomControl)

namespace {

// StemOffset is the distance from the window's edge to the tip of the stem. Twice that is also the
// least width of the content.
constexpr Integer Pad = 8, IconSize = 16, Corner = 12, StemOffset = 16, StemWidth = 10;

TColor IconColor(TBalloonIcon Icon) {
  switch (Icon) {
    case biInfo: return TColor(RGB(0, 102, 204));
    case biWarning: return TColor(RGB(230, 170, 0));
    case biError: return TColor(RGB(204, 0, 0));
    default: return clNone;
  }
}

}  // namespace

TGridBalloonWindow::TGridBalloonWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  if (Screen) Font()->Assign(Screen->HintFont());
  FVisible = false;
}

TGridBalloonWindow::~TGridBalloonWindow() = default;

// Style and ExStyle are replaced, not extended, so the window is a parentless popup and not a
// child clipped to the grid. WS_EX_NOACTIVATE keeps the focus where the user is typing.
void TGridBalloonWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TGridBalloonWindow::Dispatch(TMessage& Message) {
  // Clicks go through the balloon: it only shows.
  if (Message.Msg == WM_NCHITTEST) {
    // The hit test then goes on to the window below, so the grid still gets mouse moves and clicks
    // under the balloon.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// The stem takes StemHeight off the bottom or the top of the window. The result depends on
// FStemDown and the current bounds, so Popup sets both before it calls this.
TRect TGridBalloonWindow::BodyRect() const {
  TRect r(0, 0, Width(), Height());
  if (FStemDown)
    r.Bottom -= StemHeight;
  else
    r.Top += StemHeight;
  return r;
}

// Lays the title (with the icon) and the text out inside the body; the text's rectangle.
TRect TGridBalloonWindow::TextRect(TCanvas* C, TRect& TitleRect) {
  // DT_CALCRECT only measures: nothing is drawn, and both rectangles start at 0, 0, so callers use
  // just their sizes. Popup and Paint both measure here, which keeps the line breaks and the
  // window size in step. The canvas font is changed on the way, so Paint sets its font again
  // afterwards.
  const UINT flags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly();
  C->Font()->Assign(Font());
  C->Font()->SetStyle(TFontStyles{fsBold});
  // The title wraps earlier than the text, because the icon and a gap of 4 stand beside it.
  TitleRect = TRect(0, 0, MaxTipWidth - 2 * Pad - IconSize - 4, 0);
  const String title = Trim(FTitle);
  if (!title.empty()) DrawText(C->Handle(), title.c_str(), Integer(title.size()), &TitleRect, flags);
  C->Font()->Assign(Font());
  TRect t(0, 0, MaxTipWidth - 2 * Pad, 0);
  if (!FText.empty()) DrawText(C->Handle(), FText.c_str(), Integer(FText.size()), &t, flags);
  return t;
}

void TGridBalloonWindow::Popup(TPoint ScreenPoint, const String& Title, const String& Text, TBalloonIcon Icon) {
  FTitle = Title;
  FText = Text;
  FIcon = Icon;
  // The canvas needs a window handle to measure with, and this may be the first time the window is
  // used.
  HandleNeeded();
  TRect titleR, textR;
  textR = TextRect(Canvas(), titleR);
  const bool hasHead = FIcon != biNone || !Trim(FTitle).empty();
  const Integer headH = hasHead ? std::max(IconSize, titleR.Height()) + 4 : 0;
  // The widest of text, head and least width, plus padding on both sides. A text 120 wide under a
  // title 60 wide gives max(120, 16 + 4 + 60, 32) + 16 = 136.
  const Integer w = std::max({textR.Width(), hasHead ? IconSize + 4 + titleR.Width() : 0, 2 * StemOffset}) + 2 * Pad;
  const Integer h = headH + textR.Height() + 2 * Pad + StemHeight;
  // Below the point when there is room, else above it; inside the monitor across.
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromPoint(ScreenPoint, MONITOR_DEFAULTTONEAREST), &mi);
  const TRect work = mi.rcWork;
  // With a work area ending at 1040, a point at 1000 and a height of 80, the balloon would reach
  // 1080, so it goes above the point with its stem down.
  FStemDown = ScreenPoint.Y + h > work.Bottom;
  Integer left = UseRightToLeftAlignment() ? ScreenPoint.X - w + StemOffset : ScreenPoint.X - StemOffset;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow. A balloon wider than the work area therefore starts at its left edge.
  left = std::clamp(left, work.Left, std::max(work.Left, work.Right - w));
  const Integer top = FStemDown ? ScreenPoint.Y - h : ScreenPoint.Y;
  SetBounds(left, top, w, h);
  // The shape: a rounded body and a stem whose tip is the point.
  const TRect body = BodyRect();
  // The region leaves out its right and bottom edges, hence the one pixel more on each; otherwise
  // the outline drawn there would be cut off.
  TGdiHandle<HRGN> rgn(CreateRoundRectRgn(body.Left, body.Top, body.Right + 1, body.Bottom + 1, Corner, Corner));
  // The tip is usually StemOffset from the edge. When the clamp above has shifted the window, the
  // tip moves the other way inside it and still meets the point.
  const Integer tipX = std::clamp(ScreenPoint.X - left, 1, w - 2);
  // The stem's foot stays clear of the rounded corners. For w = 136 it may start from 6 to 120: a
  // tip at 16 gives a foot from 16 to 26, and right to left a tip at 120 gives 110 to 120.
  const Integer baseX = std::clamp(tipX + (UseRightToLeftAlignment() ? -StemWidth : 0), Corner / 2,
                                   std::max(Corner / 2, w - StemWidth - Corner / 2));
  TPoint pts[3];
  // The foot lies one pixel inside the body, so that the two regions overlap and join without a
  // gap.
  if (FStemDown) {
    pts[0] = TPoint(baseX, body.Bottom - 1);
    pts[1] = TPoint(baseX + StemWidth, body.Bottom - 1);
    pts[2] = TPoint(tipX, h);
  } else {
    pts[0] = TPoint(baseX, body.Top + 1);
    pts[1] = TPoint(baseX + StemWidth, body.Top + 1);
    pts[2] = TPoint(tipX, 0);
  }
  // Kept in window coordinates for Paint, so the stem drawn is the same as the one cut out of the
  // window.
  std::copy(pts, pts + 3, FStem);
  TGdiHandle<HRGN> tail(CreatePolygonRgn(pts, 3, WINDING));
  CombineRgn(rgn, rgn, tail, RGN_OR);
  // The window owns its region from here on.
  SetWindowRgn(Handle(), rgn.Release(), false);
  if (Transparency > 0) SetLayeredWindowAttributes(Handle(), 0, Byte(255 - Transparency), LWA_ALPHA);
  SetWindowPos(Handle(), HWND_TOPMOST, left, top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FShown = true;
  Invalidate();
}

// The handle test avoids creating a window only to hide it. Calling this when nothing is shown
// does no harm.
void TGridBalloonWindow::Pop() {
  if (FShown && HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  FShown = false;
}

void TGridBalloonWindow::Paint() {
  TCanvas* c = Canvas();
  // clNone stands for "not set" and falls back to the system's hint colours.
  const TColor back = BackColor == clNone ? clInfoBk : BackColor;
  const TColor fore = TextColor == clNone ? clInfoText : TextColor;
  c->Brush()->SetColor(back);
  // Fills the whole client area; what lies outside the body and the stem is cut away by the window
  // region.
  c->FillRect(ClientRect());
  const TRect body = BodyRect();
  c->Pen()->SetColor(clGray);
  c->Brush()->SetStyle(bsClear);
  c->RoundRect(body.Left, body.Top, body.Right, body.Bottom, Corner, Corner);
  // The stem joins the body without a line between them.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(back);
  // A pen in the background colour wipes out the body's outline along the stem's foot. The grey
  // lines that follow run from foot to tip to foot and leave that side open.
  c->Pen()->SetColor(back);
  c->Polygon({FStem[0], FStem[1], FStem[2]});
  c->Pen()->SetColor(clGray);
  c->MoveTo(FStem[0].X, FStem[0].Y);
  c->LineTo(FStem[2].X, FStem[2].Y);
  c->LineTo(FStem[1].X, FStem[1].Y);
  c->Brush()->SetStyle(bsClear);
  TRect titleR;
  TRect textR = TextRect(c, titleR);
  const bool rtl = UseRightToLeftAlignment();
  const bool hasHead = FIcon != biNone || !Trim(FTitle).empty();
  Integer y = body.Top + Pad;
  if (hasHead) {
    // Worked out even without an icon: a title alone still leaves the icon's place free, as the
    // width in Popup allowed for.
    const Integer iconX = rtl ? body.Right - Pad - IconSize : body.Left + Pad;
    if (FIcon != biNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(IconColor(FIcon));
      c->Pen()->SetColor(IconColor(FIcon));
      if (FIcon == biWarning)
        c->Polygon({TPoint(iconX + IconSize / 2, y), TPoint(iconX + IconSize, y + IconSize - 1), TPoint(iconX, y + IconSize - 1)});
      else
        c->Ellipse(iconX, y, iconX + IconSize, y + IconSize);
      c->Font()->Assign(Font());
      c->Font()->SetStyle(TFontStyles{fsBold});
      c->Font()->SetColor(clWhite);
      c->Brush()->SetStyle(bsClear);
      const String mark = FIcon == biInfo ? u"i" : (FIcon == biWarning ? u"!" : u"x");
      // The triangle is narrow at the top, so its mark sits a little lower than in the round
      // icons.
      TRect m(iconX, y + (FIcon == biWarning ? 2 : 0), iconX + IconSize, y + IconSize);
      DrawText(c->Handle(), mark.c_str(), 1, &m, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    c->Font()->Assign(Font());
    c->Font()->SetStyle(TFontStyles{fsBold});
    c->Font()->SetColor(fore);
    c->Brush()->SetStyle(bsClear);
    const String title = Trim(FTitle);
    const Integer tw = titleR.Width();
    TRect tr = rtl ? TRect(iconX - 4 - tw, y, iconX - 4, y + titleR.Height())
                   : TRect(iconX + IconSize + 4, y, iconX + IconSize + 4 + tw, y + titleR.Height());
    if (!title.empty())
      DrawText(c->Handle(), title.c_str(), Integer(title.size()), &tr,
               DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
    // The same height as headH in Popup; if the two differ, the text no longer fits the window.
    y += std::max(IconSize, titleR.Height()) + 4;
  }
  c->Font()->Assign(Font());
  c->Font()->SetColor(fore);
  c->Brush()->SetStyle(bsClear);
  TRect tr = rtl ? TRect(body.Right - Pad - textR.Width(), y, body.Right - Pad, y + textR.Height())
                 : TRect(body.Left + Pad, y, body.Left + Pad + textR.Width(), y + textR.Height());
  if (!FText.empty())
    DrawText(c->Handle(), FText.c_str(), Integer(FText.size()), &tr,
             DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly() | (rtl ? DT_RIGHT : DT_LEFT));
}

// ---------------------------------------------------------------------------------------------
// The grid's side

bool TRavUvuzovOvaz::BalloonText(Integer ACol, Integer ARow, String& Title, String& Text, TBalloonIcon& Icon) {
  // ACol is a displayed column and is turned into the real one below. Negative coordinates, as for
  // a point outside the cells, give no balloon.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  const Integer realCol = DisplayToRealCol(ACol);
  String text = Cells(realCol, ARow);
  // Markup, rich text and escaped wide text are turned into plain text, since the balloon draws
  // its text without formatting.
  switch (CellTextKind(text, EnableHTML())) {
    case 1: {
      String plain;
      HTMLToPlainText(text, plain);
      text = plain;
      break;
    }
    case 2: {
      TRichTextDocument doc;
      CellToRich(realCol, ARow, doc);
      text = doc.PlainText();
      break;
    }
    case 5: {
      String wide;
      UnescapeWideText(text, wide);
      text = wide;
      break;
    }
    default: break;
  }
  // Tabs read as blanks (a trailing one stays); blank lines at the start are skipped.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'\t') text[i] = u' ';
  // The loop above has already turned tabs into blanks, so a tab can match here only as the very
  // last character.
  size_t first = 0;
  while (first < text.size() && (text[first] == u'\r' || text[first] == u'\n' || text[first] == u'\t')) ++first;
  // 2045 characters and three dots make the limit of 2048.
  if (text.size() > 2048)
    text = text.substr(first, 2045) + u"...";
  else
    text = text.substr(first);
  Icon = biInfo;
  // The title preset for the callbacks is a single blank. Left as it is, it trims to nothing and
  // the balloon has no title.
  Title = u" ";
  IsBalloon(realCol, ARow, Title, text, Icon);
  if (OnCellBalloon) OnCellBalloon(this, realCol, ARow, Title, text, Icon);
  // Cut only after both callbacks, which may have set a longer title: 97 characters and three dots
  // make 100.
  if (Title.size() > 100) Title = Title.substr(0, 97) + u"...";
  Text = text;
  return true;
}

void TRavUvuzovOvaz::WireBalloon() {
  FBalloon->OnEnableChange = [this](TObject*) {
    // While the component is being loaded, a change of the property neither creates nor frees
    // anything.
    if (ComponentState().Contains(csLoading)) return;
    if (FBalloon->Enable())
      BalloonInit();
    else
      BalloonDone();
  };
}

void TRavUvuzovOvaz::BalloonInit() {
  // The Init flag keeps a second call from making another window and timer. At design time there
  // is no balloon at all.
  if (FBalloon->Init() || ComponentState().Contains(csDesigning)) return;
  FBalloon->SetInit(true);
  FBalloonWnd = new TGridBalloonWindow(this);
  FBalloonTimer = new TTimer(this);
  FBalloonTimer->SetEnabled(false);
  FBalloonTimer->OnTimer = [this](TObject*) { BalloonTimerTick(); };
}

void TRavUvuzovOvaz::BalloonDone() {
  if (!FBalloon->Init()) return;
  FBalloon->SetInit(false);
  if (FBalloonTimer) TObject::Free(FBalloonTimer);
  if (FBalloonWnd) TObject::Free(FBalloonWnd);
  // The other methods take a null pointer to mean that there is no balloon, so the pointers must
  // not outlive the objects.
  FBalloonTimer = nullptr;
  FBalloonWnd = nullptr;
  FLastBalloonPos = {-1, -1};
  FBalloonWaiting = false;
}

void TRavUvuzovOvaz::ShowBalloonAt(Integer X, Integer Y) {
  if (!FBalloonWnd || !FBalloon->Enable()) return;
  const TGridCoord cell = MouseCoord(X, Y);
  String title, text;
  TBalloonIcon icon = biNone;
  if (!BalloonText(cell.X, cell.Y, title, text, icon)) return;
  // Noted even if there turns out to be nothing to say, so that BalloonMouseMove does not start
  // the delay again at each move within an empty cell.
  FLastBalloonPos = cell;
  if (Trim(text).empty() && Trim(title).empty()) return;  // nothing to say
  // Copied at each showing, so changed settings take effect with the next balloon.
  FBalloonWnd->BackColor = FBalloon->BackgroundColor();
  FBalloonWnd->TextColor = FBalloon->TextColor();
  FBalloonWnd->Transparency = FBalloon->Transparency();
  FBalloonWnd->SetBiDiMode(BiDiMode());
  FBalloonWnd->Font()->Assign(Font());
  FBalloonWnd->Popup(ClientToScreen(TPoint(X, Y)), title, text, icon);
  if (FBalloonTimer) {
    FBalloonTimer->SetEnabled(false);
    FBalloonTimer->SetInterval(Cardinal(FBalloon->AutoHideDelay() >= 0 ? FBalloon->AutoHideDelay() : 5000));
    // From here the timer counts the auto-hide time: a tick with the flag cleared hides the
    // balloon. A negative delay means 5000 ms.
    FBalloonWaiting = false;
    FBalloonTimer->SetEnabled(true);
  }
}

void TRavUvuzovOvaz::BalloonMouseMove(Integer X, Integer Y) {
  if (!FBalloon->Enable() || !FBalloonWnd) return;
  const TGridCoord cell = MouseCoord(X, Y);
  // Another cell: the balloon of the last one goes.
  if (FLastBalloonPos.X >= 0 && !(cell.X == FLastBalloonPos.X && cell.Y == FLastBalloonPos.Y)) {
    const bool wasShown = FBalloonWnd->Shown();
    FBalloonWnd->Pop();
    FLastBalloonPos = {-1, -1};
    FBalloonWaiting = false;
    if (FBalloonTimer) FBalloonTimer->SetEnabled(false);
    if (wasShown && FBalloonTimer && cell.X >= 0 && cell.Y >= 0) {
      // Moving on from a shown balloon: the next one comes after the reshow delay.
      FBalloonPoint = TPoint(X, Y);
      // The balloon for the new cell is now pending. The flag also keeps further moves from
      // replacing this delay with the initial one.
      FBalloonWaiting = true;
      FBalloonTimer->SetInterval(Cardinal(FBalloon->ReshowDelay() >= 0 ? FBalloon->ReshowDelay() : 100));
      FBalloonTimer->SetEnabled(true);
      return;
    }
  }
  // The last cell is remembered after the balloon has hidden itself, so it does not come back
  // until the mouse has been in another cell or outside the cells.
  if (cell.X < 0 || cell.Y < 0 || FBalloonWnd->Shown() || cell == FLastBalloonPos) return;
  // Updated at each move while the delay runs on without a restart. The balloon thus points to
  // where the mouse was last seen, not to where the delay began.
  FBalloonPoint = TPoint(X, Y);
  if (!FBalloonWaiting && FBalloonTimer) {
    FBalloonWaiting = true;
    FBalloonTimer->SetInterval(Cardinal(FBalloon->InitialDelay() >= 0 ? FBalloon->InitialDelay() : 500));
    FBalloonTimer->SetEnabled(true);
  }
}

void TRavUvuzovOvaz::BalloonTimerTick() {
  if (!FBalloonTimer) return;
  // Each start is good for one tick; whoever wants another enables the timer again.
  FBalloonTimer->SetEnabled(false);
  if (FBalloonWaiting) {
    FBalloonWaiting = false;
    // Still resting on the grid where the delay began.
    TPoint p;
    GetCursorPos(&p);
    const TPoint c = ScreenToClient(p);
    // Cells are compared, not points, so small movements within the cell do not matter. If the
    // cursor has left the cell without a further mouse move reaching the grid, nothing is shown.
    if (MouseCoord(c.X, c.Y) == MouseCoord(FBalloonPoint.X, FBalloonPoint.Y)) ShowBalloonAt(FBalloonPoint.X, FBalloonPoint.Y);
    return;
  }
  if (FBalloonWnd) FBalloonWnd->Pop();  // the auto-hide delay ran out
}
