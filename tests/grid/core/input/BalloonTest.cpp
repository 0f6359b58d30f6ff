// The grid's balloon tooltip: what it says for a cell (plain text cut to length, the cell's own
// balloon, the event's changes), and the window shown, moved on from and hidden with the mouse.
#include <thread>
#include <vector>

#include "grid/core/input/BalloonWindow.h"
#include "tests/grid/core/InputTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GridTest;

TEST(GridBalloonText, WhatACellSays) {
  struct TCase {
    const char* Name;
    String Cell;
    String WantText;
  };
  // 3000 characters are well past the limit, so the expected text is 2045 of them plus three dots,
  // 2048 in all.
  const String longText(3000, u'x');
  // The two long cases end alike because leading blank lines go before the text is cut: were it
  // cut first, the line break would use up two of the 2045 characters. In "a\tb\t" the tab between
  // the letters becomes a blank and the one at the end stays.
  const std::vector<TCase> cases = {
      {"Plain", u"دفتر یادداشت", u"دفتر یادداشت"},
      {"MarkupMadePlain", u"<b>bold</b> text", u"bold text"},
      {"BlankLinesSkipped", u"\r\n\r\nsecond line", u"second line"},
      {"TabsReadAsBlanks", u"a\tb\t", u"a b\t"},
      {"LongTextCut", longText, String(2045, u'x') + u"..."},
      {"LongTextAfterBlankLines", u"\r\n" + longText, String(2045, u'x') + u"..."},
      {"RichTextMadePlain", u"{\\rtf1\\ansi {\\b bold} text\\par}", u"bold text"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned g(new TRavUvuzovOvaz(nullptr));
    g->SetCells(1, 1, k.Cell);
    String title, text;
    // Starts at biNone so that the biInfo expected below can only have come from the call.
    TBalloonIcon icon = biNone;
    ASSERT_TRUE(g->BalloonText(1, 1, title, text, icon));
    EXPECT_EQ(text, k.WantText);
    EXPECT_EQ(title, u" ");  // a title line is always there, so the icon shows
    EXPECT_EQ(icon, biInfo);
  }
}

TEST(GridBalloonText, OwnBalloonAndTheEvent) {
  Owned g(new TRavUvuzovOvaz(nullptr));
  g->SetCells(2, 1, u"۱۲۰۰۰");
  g->AddBalloon(2, 1, u"قیمت", u"بدون مالیات", biWarning);
  String title, text;
  TBalloonIcon icon = biNone;
  ASSERT_TRUE(g->BalloonText(2, 1, title, text, icon));
  EXPECT_EQ(title, u"قیمت");
  EXPECT_EQ(text, u"بدون مالیات");
  EXPECT_EQ(icon, biWarning);
  // The handler receives the cell's own balloon already filled in and edits it in place: title and
  // icon are replaced, while the text is only added to, which shows that it arrived with its
  // value.
  g->OnCellBalloon = [](TObject*, Integer, Integer, String& T, String& X, TBalloonIcon& I) {
    T = String(150, u't');
    X += u"!";
    I = biError;
  };
  ASSERT_TRUE(g->BalloonText(2, 1, title, text, icon));
  // The title is cut after the event has run: 150 characters become 97 plus three dots, 100 in
  // all.
  EXPECT_EQ(title, String(97, u't') + u"...");
  EXPECT_EQ(text, u"بدون مالیات!");
  EXPECT_EQ(icon, biError);
  // A column outside the grid gives no balloon, even with a handler set that would supply one.
  EXPECT_FALSE(g->BalloonText(-1, 1, title, text, icon));
}

TEST(GridBalloonWindow, ShownMovedOnAndHidden) {
  TShownGrid s(5, 5, true);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetColWidths(2, 120);
  g->SetCells(2, 2, u"کاغذ A4 بسته ۵۰۰ برگی");
  g->AddBalloon(3, 3, u"توجه", u"این ردیف تحویل فوری دارد و باید امروز ارسال شود", biInfo);
  // The window exists only while balloons are switched on, so the pointer is null before
  // SetEnable(true) and again after SetEnable(false).
  EXPECT_EQ(g->BalloonWindow(), nullptr);
  g->Balloon()->SetEnable(true);
  ASSERT_NE(g->BalloonWindow(), nullptr);
  const TPoint p = CellCentre(g, 3, 3);
  g->ShowBalloonAt(p.X, p.Y);
  TGridBalloonWindow* w = g->BalloonWindow();
  ASSERT_TRUE(w->Shown());
  EXPECT_EQ(w->TipTitle(), u"توجه");
  EXPECT_EQ(w->TipIcon(), biInfo);
  EXPECT_LE(w->Width(), TGridBalloonWindow::MaxTipWidth + 40);
  // The stem's tip is the point: the balloon hangs below it (or stands above it).
  const TPoint screen = g->ClientToScreen(p);
  EXPECT_TRUE(w->Top() == screen.Y || w->Top() + w->Height() == screen.Y);
  EXPECT_TRUE(w->Left() <= screen.X && screen.X <= w->Left() + w->Width());
  // The painted balloon is written out as a picture to look at; nothing here compares it with a
  // reference.
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w->Width(), w->Height());
  w->PaintTo(b->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(b.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/balloon-rtl.png").string()));
  EXPECT_EQ(g->LastBalloonPos().X, 3);
  // Onto another cell: the balloon goes.
  MouseTo(g, CellCentre(g, 2, 2));
  EXPECT_FALSE(w->Shown());
  // Hiding also resets the remembered cell, with -1 as the column for "no cell".
  EXPECT_EQ(g->LastBalloonPos().X, -1);
  // Cell 2,2 has no balloon of its own, so the tip falls back to the cell's text.
  g->ShowBalloonAt(CellCentre(g, 2, 2).X, CellCentre(g, 2, 2).Y);
  EXPECT_EQ(w->TipText(), u"کاغذ A4 بسته ۵۰۰ برگی");
  SendMessage(g->Handle(), CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(w->Shown());
  // Switched off: the window goes with it.
  g->Balloon()->SetEnable(false);
  EXPECT_EQ(g->BalloonWindow(), nullptr);
}

TEST(GridBalloonWindow, AutoHideAfterItsDelay) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetCells(1, 1, u"text");
  g->Balloon()->SetAutoHideDelay(30);
  g->Balloon()->SetEnable(true);
  const TPoint p = CellCentre(g, 1, 1);
  g->ShowBalloonAt(p.X, p.Y);
  ASSERT_TRUE(g->BalloonWindow()->Shown());
  // Polls instead of sleeping once for a fixed time: up to 300 rounds of 10 ms, about three
  // seconds, ending as soon as the balloon is gone. Pump runs in each round so that the grid's
  // messages are handled while the delay passes.
  for (int i = 0; i < 300 && g->BalloonWindow()->Shown(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Pump(1);
  }
  EXPECT_FALSE(g->BalloonWindow()->Shown());
}

TEST(GridBalloonWindow, EmptyCellShowsNothing) {
  TShownGrid s(5, 5);
  s.Grid->Balloon()->SetEnable(true);
  const TPoint p = CellCentre(s.Grid, 2, 3);
  s.Grid->ShowBalloonAt(p.X, p.Y);
  // The window is there because balloons are on, but a cell with neither text nor a balloon of its
  // own leaves it hidden.
  EXPECT_FALSE(s.Grid->BalloonWindow()->Shown());
}
