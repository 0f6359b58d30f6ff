#include <gtest/gtest.h>

#include "drawing/GridText.h"
#include "drawing/MiniHtml.h"
#include "grid/core/model/ScrollBars.h"
#include "gridpaint/HintWindow.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The window layer, brought up once unless the folder's other tests already did.
void EnsureUi() {
  static bool done = false;
  if (done) return;
  done = true;
  if (Application) return;
  SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  Application->Initialize();
}

struct Hint {
  THTMLHintWindow* W;
  Hint() : W((EnsureUi(), new THTMLHintWindow(nullptr))) {}
  ~Hint() { TObject::Free(W); }
  THTMLHintWindow* operator->() const { return W; }
};

TRect MonitorAt(TPoint P) {
  MONITORINFO info;
  GetMonitorInfo(MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

String Escaped(const String& Wide) {
  String e;
  EscapeWideText(Wide, e);
  return e;
}

// What the markup engine measures for Text in the window's font, MaxWidth wide.
TSize Measured(THTMLHintWindow* W, const String& Text, Integer MaxWidth) {
  TBitmap bmp(1, 1);
  bmp.Canvas()->Font()->Assign(W->Font());
  THTMLDrawParams p;
  p.Canvas = bmp.Canvas();
  p.Text = Text;
  p.Rect = TRect(0, 0, MaxWidth, 0);
  p.MeasureOnly = true;
  HTMLDrawCanvas(p);
  return TSize(p.ExtentX, p.ExtentY);
}

void SaveWindow(THTMLHintWindow* W, const char* Name) {
  TBitmap bmp(W->Width(), W->Height());
  W->PaintTo(bmp.Canvas(), 0, 0);
  TPngImage png;
  png.Assign(&bmp);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath(std::string("gridpaint/") + Name).string()));
}

}  // namespace

TEST(HTMLHintWindow, MeasuresMarkupAndEscapedText) {
  Hint h;
  const String markup = u"<b>جمع کل</b> ۲٬۵۰۰ ریال<br><font color=\"clred\">Total</font> due";
  const TSize m = Measured(h.W, markup, 400);
  EXPECT_EQ(h->CalcHintRect(400, markup, nullptr), TRect(0, 0, m.cx, m.cy));
  // A narrow maximum wraps the markup: narrower and taller.
  const TRect narrow = h->CalcHintRect(60, markup, nullptr);
  EXPECT_LE(narrow.Right, std::max<Integer>(60, Measured(h.W, u"ریال", 60).cx + 1));
  EXPECT_GT(narrow.Bottom, m.cy);
  // Escaped wide text: one line in the hint font, however narrow the maximum.
  HTMLHintFontName = u"Tahoma";
  const String wide = u"کالای بسیار بلند با نام طولانی";
  const TRect e = h->CalcHintRect(20, Escaped(wide), nullptr);
  TBitmap bmp(1, 1);
  bmp.Canvas()->Font()->Assign(h->Font());
  bmp.Canvas()->Font()->SetName(u"Tahoma");
  EXPECT_EQ(e.Bottom, bmp.Canvas()->TextHeight(wide));
  EXPECT_EQ(e.Right, bmp.Canvas()->TextWidth(wide));
}

TEST(HTMLHintWindow, StaysOnTheMonitor) {
  EnsureUi();
  const TRect mon = MonitorAt(TPoint(0, 0));
  const String text = u"<b>Hint</b> text";
  Hint probe;
  const TSize m = Measured(probe.W, text, 1008);
  struct Case {
    const char* Name;
    TPoint At;
    TRect Expected;
  } cases[] = {
      {"inside", TPoint(mon.Left + 40, mon.Top + 30),
       TRect(mon.Left + 40, mon.Top + 30, mon.Left + 40 + m.cx + 16, mon.Top + 30 + m.cy + 4)},
      // Past the right edge: moved left to end 2 pixels inside.
      {"right", TPoint(mon.Right - 10, mon.Top + 30),
       TRect(mon.Right - 2 - (m.cx + 16), mon.Top + 30, mon.Right - 2, mon.Top + 30 + m.cy + 4)},
      // Past the bottom: moved up to end 2 pixels above it.
      {"bottom", TPoint(mon.Left + 40, mon.Bottom - 3),
       TRect(mon.Left + 40, mon.Bottom - 2 - m.cy - 4, mon.Left + 40 + m.cx + 16, mon.Bottom - 2)},
  };
  for (const Case& c : cases) {
    Hint h;
    h->ActivateHint(TRect(c.At.X, c.At.Y, c.At.X + 5, c.At.Y + 5), text);
    EXPECT_EQ(h->BoundsRect(), c.Expected) << c.Name;
    EXPECT_TRUE(IsWindowVisible(h->Handle())) << c.Name;
    EXPECT_EQ(h->TextWidth, m.cx);
    EXPECT_EQ(h->TextHeight, m.cy);
  }
  // A hint wider than the monitor keeps its start on it.
  Hint wide;
  String longText;
  for (int i = 0; i < 60; ++i) longText += u"<b>wide</b>&nbsp;";
  wide->ActivateHint(TRect(mon.Left + 10, mon.Top + 10, 0, 0), longText);
  EXPECT_GE(wide->Left(), mon.Left);
  // Escaped text takes 8 pixels more than its width and keeps the decoded text.
  Hint esc;
  esc->ActivateHint(TRect(mon.Left + 10, mon.Top + 10, 0, 0), Escaped(u"متن"));
  EXPECT_EQ(esc->WideCaption, u"متن");
  EXPECT_EQ(esc->Width(), esc->TextWidth + 8);
}

TEST(HTMLHintWindow, PaintsMarkupAtItsPlaceInBothReadingOrders) {
  const String text = u"<b>فاکتور ۱۲</b> <font color=\"clred\">تخفیف</font><br><img src=\"ssys:invoice.pdf\"> <a href=\"x\">link</a> <i>Latin</i>";
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    Hint h;
    h->SetBiDiMode(mode);
    h->ActivateHint(TRect(50, 50, 60, 60), text);
    // Widen it, so where the text sits in the window shows.
    h->SetBounds(h->Left(), h->Top(), h->Width() + 120, h->Height());
    const bool rtl = mode == bdRightToLeft;
    SaveWindow(h.W, rtl ? "hint-rtl.png" : "hint-ltr.png");
    TBitmap bmp(h->Width(), h->Height());
    h->PaintTo(bmp.Canvas(), 0, 0);
    auto ink = [&](Integer X0, Integer X1) {
      Integer n = 0;
      for (Integer y = 2; y < bmp.Height() - 2; ++y)
        for (Integer x = X0; x < X1; ++x) {
          TColor c = bmp.Canvas()->Pixels(x, y);
          n += c != bmp.Canvas()->Pixels(bmp.Width() / 2, 1) && GetRValue(c) + GetGValue(c) + GetBValue(c) < 600;
        }
      return n;
    };
    const Integer w = bmp.Width();
    // The text hugs the start edge of its reading order; the other end is empty.
    if (rtl) {
      EXPECT_GT(ink(w - 60, w - 4), 30);
      EXPECT_EQ(ink(4, 100), 0);
    } else {
      EXPECT_GT(ink(4, 60), 30);
      EXPECT_EQ(ink(w - 100, w - 4), 0);
    }
    // The frame: light at the top-left, dark at the bottom-right.
    EXPECT_EQ(bmp.Canvas()->Pixels(w - 1, bmp.Height() - 1), ColorToRGB(cl3DDkShadow));
  }
}

TEST(HTMLHintWindow, RepaintsWhenTheCaptionChanges) {
  struct Counting : THTMLHintWindow {
    using THTMLHintWindow::THTMLHintWindow;
    Integer Paints = 0;
    void Paint() override {
      ++Paints;
      THTMLHintWindow::Paint();
    }
  };
  EnsureUi();
  auto* h = new Counting(nullptr);
  h->ActivateHint(TRect(20, 20, 30, 30), u"<b>one</b>");
  h->Update();
  Application->ProcessMessages();
  const Integer before = h->Paints;
  EXPECT_GT(before, 0);
  h->SetCaption(u"<b>two</b>");
  h->Update();
  Application->ProcessMessages();
  EXPECT_GT(h->Paints, before);
  TObject::Free(h);
}

TEST(HTMLHintWindow, IsTheApplicationsHintClassWhenAsked) {
  EnsureUi();
  THintWindowClass old = Application->HintWindowClass;
  Application->HintWindowClass = CreateHTMLHintWindow;
  THintWindow* w = Application->HintWindowClass(nullptr);
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(w), nullptr);
  TObject::Free(w);
  Application->HintWindowClass = old;
}

// A grid's cell hint whose text is markup (or escaped wide text) shows in the markup hint window,
// while the application keeps its plain one for every other hint.
TEST(HTMLHintWindow, AGridsMarkupCellHintShowsInTheMarkupWindow) {
  EnsureUi();
  GridPaintTest::TInvoiceGrid shown(true, 2);
  TRavUvuzovOvaz* g = shown.Grid;
  g->SetHintShowCells(true);
  g->SetHTMLHint(true);  // the cell's markup is the hint, not its plain text
  g->SetShowHint(true);
  g->SetCells(1, 1, u"<b>پرداخت</b> نقدی");
  g->SetCells(2, 1, u"کالا");
  Application->SetShowHint(true);
  auto hintOver = [&](Integer Col, Integer Row) -> THintWindow* {
    Application->CancelHint();
    const TRect r = g->CellRect(Col, Row);
    const TPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    g->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    Application->ActivateHint(g->ClientToScreen(at));
    return Application->HintWindow();
  };
  THintWindow* w = hintOver(1, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(w), nullptr);
  EXPECT_EQ(w->Caption(), u"<b>پرداخت</b> نقدی");
  w = hintOver(2, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(dynamic_cast<THTMLHintWindow*>(w), nullptr);
  EXPECT_EQ(w->Caption(), u"کالا");
  g->SetUseInternalHintClass(false);
  w = hintOver(1, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(dynamic_cast<THTMLHintWindow*>(w), nullptr);
  Application->CancelHint();
}

// The grid hands its font's name to the markup hint window as it prepares a cell hint: an
// escaped wide-text hint shows in the grid's font.
TEST(HTMLHintWindow, ACellHintSetsTheEscapedHintsFont) {
  EnsureUi();
  GridPaintTest::TInvoiceGrid shown(true, 2);
  TRavUvuzovOvaz* g = shown.Grid;
  g->Font()->SetName(u"DejaVu Sans");
  g->SetHintShowCells(true);
  g->SetShowHint(true);
  g->SetCells(1, 1, u"کالا");
  HTMLHintFontName = u"Tahoma";
  const TRect r = g->CellRect(1, 1);
  THintInfo info;
  info.HintControl = g;
  info.CursorPos = TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  g->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(HTMLHintFontName, u"DejaVu Sans");
  HTMLHintFontName = u"Tahoma";
}

// The scroll position hint shows in the markup window: an OnScrollHint text in markup shows
// bold, not as raw tags.
TEST(HTMLHintWindow, TheScrollHintShowsMarkup) {
  EnsureUi();
  GridPaintTest::TInvoiceGrid shown(true, 60);
  TRavUvuzovOvaz* g = shown.Grid;
  TGridScrollBars* sb = GridScrollBars(g);
  sb->SetScrollHints(shVertical);
  sb->OnScrollHint = [](TObject*, Integer Index, String& Hint) { Hint = u"<b>ردیف</b> " + IntToStr(Index); };
  g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
  THintWindow* w = sb->ScrollHintWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(w), nullptr);
  EXPECT_EQ(w->Caption().substr(0, 3), u"<b>");
  // Measured as markup: narrower than the raw tags would be.
  TBitmap b;
  b.Canvas()->Font()->Assign(w->Font());
  const TRect need = w->CalcHintRect(400, w->Caption(), nullptr);
  EXPECT_LT(need.Width(), b.Canvas()->TextWidth(w->Caption()));
  g->Perform(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}
