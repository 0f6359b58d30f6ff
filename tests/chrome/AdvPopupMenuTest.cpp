// The owner-drawn popup menu: items measured headless as the default styler says (separators,
// hidden items, note lines, shortcuts), shortcut texts with the keyboard's key names, the
// handlers it installs and the stylers it uses, where it opens, and pictures of the invoice
// window's two menus in Persian compared with checked-in references.
#include <gtest/gtest.h>

#include <memory>

#include "chrome/AdvPopupMenu.h"
#include "chrome/MenuPainting.h"
#include "platform/classes/FormText.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/chrome/ChromeTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace ChromeTest;
using namespace AdvMenus;

TMenuItem* Item(TComponent* Owner, const String& Caption, TShortCut Key = 0) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(Caption);
  i->SetShortCut(Key);
  return i;
}

// A canvas over the screen with the menu font, as the menu window measures with.
struct MeasureCanvas {
  TCanvas C;
  HDC DC;
  MeasureCanvas() : DC(GetDC(nullptr)) {
    C.SetHandle(DC);
    C.Font()->Assign(Screen->MenuFont());
  }
  ~MeasureCanvas() {
    C.SetHandle(nullptr);
    ReleaseDC(nullptr, DC);
  }
};

TSize Measure(TMenuItem* I, Integer W = 60, Integer H = 21) {
  MeasureCanvas m;
  I->MeasureItem(&m.C, W, H);
  return TSize(W, H);
}

struct AdvPopupMenuTest : public ::testing::Test {
  TForm* Form = nullptr;
  TAdvPopupMenu* Menu = nullptr;
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsSingle);
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
    Form->SetBiDiMode(bdRightToLeft);
    Menu = new TAdvPopupMenu(Form);
  }
  void TearDown() override {
    Form->Free();
    Pump(1);
  }
  // Opens the menu at a point of the form, runs Inside in its loop and closes it.
  void PopupWith(const std::function<void(TMenuWindow*)>& Inside, TPoint At = TPoint(200, 20)) {
    bool ran = false;
    ScopedMenuHook hook([&](TMenuWindow* w) {
      ran = true;
      Inside(w);
      if (Menu->MenuWindow()) Menu->CloseMenu();
    });
    TPoint p = Form->ClientToScreen(At);
    Menu->Popup(p.X, p.Y);
    EXPECT_TRUE(ran);
    Pump();
  }
};

TEST_F(AdvPopupMenuTest, ItemsMeasureAsTheDefaultStylerSays) {
  MeasureCanvas m;
  TSize text = m.C.TextExtent(u"برش");
  auto* plain = Item(Form, u"برش");
  auto* line = Item(Form, u"-");
  auto* hidden = Item(Form, u"پنهان");
  hidden->SetVisible(false);
  auto* cut = Item(Form, u"برش", TextToShortCut(u"Ctrl+X"));
  auto* notes = Item(Form, u"برش\\nبرای بریدن سطر");
  Menu->Items()->Add({plain, line, hidden, cut, notes});
  // An item of height 21 (no picture): 21 - 3 + 2, even.
  EXPECT_EQ(Measure(plain), TSize(24 + 15 + text.cx + 7 + 17, 20));
  EXPECT_EQ(Measure(plain, 60, 22), TSize(24 + 15 + text.cx + 7 + 17, 22));  // 21 rounds up to 22
  EXPECT_EQ(Measure(line), TSize(-2, 3));
  EXPECT_EQ(Measure(hidden), TSize(0, 0));
  // The shortcut's text is measured with the caption.
  EXPECT_EQ(Measure(cut).cx, 24 + 15 + m.C.TextWidth(u"برش" + ShortCutToText(TextToShortCut(u"Ctrl+X"))) + 7 + 17);
  // A note line: the caption alone sets the width (unless the note is wider), one more line high.
  TFont nf;
  nf.Assign(Menu->CurrentMenuStyler()->NotesFont());
  m.C.Font()->Assign(&nf);
  Integer L = m.C.TextHeight(u"gh"), noteW = m.C.TextWidth(u"برای بریدن سطر");
  TSize n = Measure(notes);
  EXPECT_EQ(n.cy, std::max(20, text.cy + 6 + L));
  EXPECT_EQ(n.cx, std::max(24 + 15 + text.cx + 7 + 17, noteW + 24 + 25));
  // Without notes the whole caption is one line.
  Menu->SetShowNotes(false);
  m.C.Font()->Assign(Screen->MenuFont());
  EXPECT_EQ(Measure(notes).cx, 24 + 15 + m.C.TextWidth(u"برش\\nبرای بریدن سطر") + 7 + 17);
  // A wider icon column widens every item.
  Menu->CurrentMenuStyler()->IconBar()->SetSize(40);
  EXPECT_EQ(Measure(plain).cx, 40 + 15 + text.cx + 7 + 17);
  // Through the popup list's measure request, as the menu asks before it opens.
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = line->Command();
  mis.itemWidth = mis.itemHeight = 10;
  EXPECT_EQ(SendMessage(PopupList->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 1);
  EXPECT_EQ(mis.itemHeight, 3u);
}

TEST(ShortCutTextTest, PlatformTextOrKeyboardNames) {
  TShortCut ctrlDel = 16430;  // Ctrl+Delete
  EXPECT_EQ(ShortCutToLocalizedText(ctrlDel, false), ShortCutToText(ctrlDel));
  struct Case {
    TShortCut Key;
    const Char* Want;
  } cases[] = {
      {ctrlDel, u"Ctrl+Delete"},
      {TShortCut(scCtrl | 'X'), u"Ctrl+X"},
      {TShortCut(scAlt | scCtrl | scShift | VK_F5), u"Alt+Ctrl+Shift+F5"},
      {TShortCut(124), u"F13"},
      {TShortCut(scShift | VK_PRIOR), u"Shift+Page up"},
      {TShortCut(VK_RETURN), u"Enter"},
      {TShortCut(0x0200 | scCtrl | 'S'), u"Ctrl+S"},  // the Windows key adds nothing here
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCutToLocalizedText(c.Key, true), String(c.Want)) << c.Key;
  EXPECT_EQ(ShortCutToLocalizedText(TShortCut(0x0200 | scCtrl | 'S'), false), u"Win+Ctrl+S");
  EXPECT_EQ(FormatKeyName(u"PAGE UP"), u"Page up");
  EXPECT_EQ(FormatKeyName(u"NUM (enter)"), u"Num (Enter)");
  EXPECT_EQ(FormatKeyName(u""), u"");
}

TEST_F(AdvPopupMenuTest, HandlersAndStylers) {
  EXPECT_TRUE(Menu->OwnerDraw());
  EXPECT_EQ(Menu->Version(), u"2.5.4.0");
  TCustomAdvMenuStyler* internal = Menu->CurrentMenuStyler();
  ASSERT_NE(internal, nullptr);
  EXPECT_EQ(internal->Name(), u"InternalMenuStyler");
  EXPECT_EQ(internal->Menu(), Menu);
  EXPECT_EQ(GetAdvMenuIntf(Menu), static_cast<IAdvMenu*>(Menu));
  TPopupMenu plainMenu(nullptr);
  EXPECT_EQ(GetAdvMenuIntf(&plainMenu), nullptr);
  // Items get the menu's handlers when they join; an item's own handler stays.
  auto* a = Item(Form, u"الف");
  auto* b = Item(Form, u"ب");
  bool own = false;
  b->OnMeasureItem = [&](TObject*, TCanvas*, Integer& W, Integer& H) {
    own = true;
    W = 5;
    H = 5;
  };
  Menu->Items()->Add({a, b});
  EXPECT_TRUE(a->OnMeasureItem);
  EXPECT_TRUE(a->OnAdvancedDrawItem);
  EXPECT_EQ(Measure(b), TSize(5, 5));
  EXPECT_TRUE(own);
  // A styler of the user's replaces the internal one; freeing it brings an internal one back.
  auto* mine = new TCustomAdvMenuStyler(Form);
  mine->IconBar()->SetSize(32);
  Menu->SetMenuStyler(mine);
  EXPECT_EQ(Menu->CurrentMenuStyler(), mine);
  EXPECT_EQ(Menu->InternalMenuStyler(), nullptr);
  EXPECT_EQ(mine->Menu(), Menu);
  EXPECT_EQ(Measure(a).cx, 32 + 15 + MeasureCanvas().C.TextWidth(u"الف") + 7 + 17);
  delete mine;
  ASSERT_NE(Menu->CurrentMenuStyler(), nullptr);
  EXPECT_EQ(Menu->CurrentMenuStyler(), Menu->InternalMenuStyler());
  EXPECT_EQ(Measure(a).cx, 24 + 15 + MeasureCanvas().C.TextWidth(u"الف") + 7 + 17);
  // Updates: hooking waits for the end of the update.
  Menu->BeginUpdate();
  EXPECT_TRUE(Menu->MenuUpdating());
  auto* c = Item(Form, u"ج");
  Menu->Items()->Add(c);
  EXPECT_FALSE(c->OnAdvancedDrawItem);
  Menu->EndUpdate();
  EXPECT_FALSE(Menu->MenuUpdating());
  EXPECT_TRUE(c->OnAdvancedDrawItem);
}

TEST_F(AdvPopupMenuTest, WhereTheMenuOpens) {
  Menu->Items()->Add({Item(Form, u"یک"), Item(Form, u"دو")});
  Integer desktop = Screen->DesktopWidth();
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = Menu->Items()->Items(0)->Command();
  mis.itemWidth = mis.itemHeight = 10;
  SendMessage(PopupList->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  Integer W = Integer(mis.itemWidth) + 17;
  struct Case {
    TPopupAlignment Align;
    Integer X, Want;
  } cases[] = {
      {paRight, W + 17 - 1, W + 17 - 1},  // not room for the shift
      {paRight, W + 40, W + 57},
      {paLeft, 100, 100},
      {paLeft, desktop - W - 34, desktop - W - 17},  // would run past the right edge
      {paLeft, desktop + 50, desktop - 1},
      {paCenter, 300, 308},
  };
  for (const Case& c : cases) {
    Menu->SetAlignment(c.Align);
    TPoint seen;
    Integer closed = 0;
    Menu->OnClose = [&](TObject*) { ++closed; };
    {
      ScopedMenuHook hook([&](TMenuWindow*) {
        seen = Menu->PopupPoint();
        Menu->CloseMenu();
      });
      Menu->Popup(c.X, 50);
    }
    Pump(1);
    EXPECT_EQ(seen.X, c.Want) << int(c.Align) << " at " << c.X;
    EXPECT_EQ(closed, 1);
  }
}

// The menu window's picture as the screen shows it: its items, its frame, trimmed to its region.
std::unique_ptr<TBitmap> Shot(TMenuWindow* W, TCustomAdvMenuStyler* Styler) {
  Integer w = W->Width(), h = W->Height();
  TBitmap full;
  full.SetPixelFormat(pf24bit);
  full.SetSize(w, h);
  W->PaintTo(full.Canvas(), 0, 0);
  DrawMenuWindowFrame(full.Canvas(), w, h, 1, false, Styler);
  auto out = std::make_unique<TBitmap>();
  out->SetPixelFormat(pf24bit);
  out->SetSize(w - 19, h - 2);
  out->Canvas()->CopyRect(TRect(0, 0, w - 19, h - 2), full.Canvas(), TRect(1, 1, w - 18, h - 1));
  return out;
}

TEST_F(AdvPopupMenuTest, TheGridContextMenuInPersian) {
  ShowAndActivate(Form);
  Menu->SetBiDiMode(bdRightToLeft);
  Menu->SetAlignment(paRight);
  Menu->SetAutoHotkeys(maManual);
  Menu->Items()->Add({Item(Form, u"اضافه كردن سطر"), Item(Form, u"-"), Item(Form, u"برش", TextToShortCut(u"Ctrl+X")),
                      Item(Form, u"رونوشت", TextToShortCut(u"Ctrl+C")), Item(Form, u"چسباندن", TextToShortCut(u"Ctrl+V")),
                      Item(Form, u"انتخاب همه", TextToShortCut(u"Ctrl+A")), Item(Form, u"حذف", 16430)});
  Menu->SetIntlKeybShortCuts(true);
  std::unique_ptr<TBitmap> shot;
  TRect before, after, region, item2, item3;
  PopupWith([&](TMenuWindow* w) {
    GetWindowRect(w->Handle(), &before);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    w->Repaint();
    Pump(1);
    GetWindowRect(w->Handle(), &after);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(w->Handle(), rgn)) GetRgnBox(rgn, &region);
    DeleteObject(rgn);
    item2 = w->ItemRect(2);
    item3 = w->ItemRect(3);
    shot = Shot(w, Menu->CurrentMenuStyler());
  });
  ASSERT_TRUE(shot);
  // The window was trimmed to its items and moved one pixel left and two up.
  EXPECT_EQ(region, TRect(1, 1, before.Width() - 18, before.Height() - 1));
  EXPECT_EQ(after.TopLeft(), TPoint(before.Left - 1, before.Top - 2));
  // Right aligned and read right to left, it hangs left of the pointer: what shows of the window
  // ends there.
  const TPoint pointer = Form->ClientToScreen(TPoint(200, 20));
  EXPECT_EQ(before.Left + region.Right, pointer.X - 1);
  // Entries as measured: 20 high, the separator 3.
  EXPECT_EQ(item2.Height(), 20);
  EXPECT_TRUE(GoldenImage::Matches(shot.get(), "chrome", "menu-grid-context-rtl.png"));
  // The selected entry's bar and border, the icon column's gradient, the frame.
  // The third press selected "رونوشت" (the separator is skipped).
  TColor bar = shot->Canvas()->Pixels(shot->Width() - 8, item3.Top - 1 + 3);
  EXPECT_EQ(bar, TColor(0xC2EEFF));
  EXPECT_EQ(shot->Canvas()->Pixels(0, 10), TColor(0x7C7C94));
  EXPECT_EQ(shot->Canvas()->Pixels(shot->Width() - 1, 10), TColor(0x7C7C94));
}

TEST_F(AdvPopupMenuTest, TheExportMenuInPersian) {
  ShowAndActivate(Form);
  Menu->SetBiDiMode(bdRightToLeft);
  Menu->Items()->Add({Item(Form, u"خروجی PDF"), Item(Form, u"صفحه وب (HTML)"), Item(Form, u"تصویر JPG"),
                      Item(Form, u"تصویر GIF"), Item(Form, u"سند RTF"), Item(Form, u"کاربرگ XLS")});
  std::unique_ptr<TBitmap> shot;
  PopupWith([&](TMenuWindow* w) {
    PressKey(VK_DOWN);
    w->Repaint();
    Pump(1);
    shot = Shot(w, Menu->CurrentMenuStyler());
  });
  ASSERT_TRUE(shot);
  EXPECT_TRUE(GoldenImage::Matches(shot.get(), "chrome", "menu-export-rtl.png"));
}

TEST_F(AdvPopupMenuTest, ChecksRadiosSubMenusAndNotes) {
  ShowAndActivate(Form);
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Menu->Items()->Clear();
    Menu->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    auto* check = Item(Form, u"Show grid lines");
    check->SetChecked(true);
    auto* r1 = Item(Form, u"A4");
    r1->SetRadioItem(true);
    r1->SetChecked(true);
    auto* r2 = Item(Form, u"A5");
    r2->SetRadioItem(true);
    auto* sub = Item(Form, rtl ? u"صادر کردن" : u"Export");
    sub->Add({Item(Form, u"PDF"), Item(Form, u"HTML")});
    auto* off = Item(Form, u"Disabled entry");
    off->SetEnabled(false);
    auto* notes = Item(Form, u"Margins\\nleft, right, top and bottom");
    auto* def = Item(Form, u"Default entry", TextToShortCut(u"Ctrl+P"));
    def->SetDefault(true);
    Menu->Items()->Add({check, r1, r2, Item(Form, u"-"), sub, off, notes, def});
    std::unique_ptr<TBitmap> shot;
    TRect subRect;
    PopupWith([&](TMenuWindow* w) {
      PressKey(VK_DOWN);
      w->Repaint();
      Pump(1);
      subRect = w->ItemRect(4);
      shot = Shot(w, Menu->CurrentMenuStyler());
    });
    ASSERT_TRUE(shot);
    EXPECT_TRUE(GoldenImage::Matches(shot.get(), "chrome", rtl ? "menu-features-rtl.png" : "menu-features-ltr.png"));
    // The sub-menu arrow: black ink at the far end of the entry, on the left in a right-to-left
    // menu (whose sub-menus open to the left).
    Integer mid = subRect.Top - 1 + subRect.Height() / 2;
    Integer x0 = rtl ? subRect.Left + 3 : subRect.Right - 17 - 11, ink = 0;
    for (Integer y = mid - 4; y <= mid + 4; ++y)
      for (Integer x = x0; x < x0 + 8; ++x) ink += shot->Canvas()->Pixels(x - 1, y) == clBlack;
    EXPECT_GE(ink, 10);
  }
}

TEST_F(AdvPopupMenuTest, TheMeasuringPassNeverDraws) {
  auto* notes = Item(Form, u"حاشیه\\nچپ، راست، بالا و پایین");
  auto* plain = Item(Form, u"برش");
  Menu->Items()->Add({notes, plain});
  for (AdvMenus::TAntiAlias aa : {aaNone, aaClearType}) {
    Menu->CurrentMenuStyler()->SetAntiAlias(aa);
    for (TMenuItem* it : {notes, plain}) {
      TBitmap b;
      b.SetPixelFormat(pf24bit);
      b.SetSize(200, 40);
      b.Canvas()->Brush()->SetColor(clWhite);
      b.Canvas()->FillRect(TRect(0, 0, 200, 40));
      TRect r(0, 0, 200, 40);
      DrawAdvMenuItemText(it, b.Canvas(), it->Caption(), DT_SINGLELINE | DT_CALCRECT, TOwnerDrawState(), r);
      Integer ink = 0;
      for (Integer y = 0; y < 40; ++y)
        for (Integer x = 0; x < 200; ++x) ink += b.Canvas()->Pixels(x, y) != clWhite;
      EXPECT_EQ(ink, 0) << int(aa);
      // Drawing puts the caption and its note line there.
      r = TRect(0, 0, 200, 40);
      DrawAdvMenuItemText(it, b.Canvas(), it->Caption(), DT_SINGLELINE, TOwnerDrawState(), r);
      for (Integer y = 0; y < 40; ++y)
        for (Integer x = 0; x < 200; ++x) ink += b.Canvas()->Pixels(x, y) != clWhite;
      EXPECT_GT(ink, 20);
    }
  }
}

// The smoothed choices draw through GDI+: the notes start 20 pixels below the caption's top,
// where the platform's text puts them one caption line down.
TEST_F(AdvPopupMenuTest, SmoothedNotesStartTwentyPixelsDown) {
  auto* notes = Item(Form, u"Margins\\nleft and right");
  Menu->Items()->Add({notes});
  TCustomAdvMenuStyler* st = Menu->CurrentMenuStyler();
  st->NotesFont()->SetColor(clRed);
  auto firstNoteRow = [&](AdvMenus::TAntiAlias Smooth) {
    st->SetAntiAlias(Smooth);
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(200, 60);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 200, 60));
    TRect r(0, 0, 200, 60);
    DrawAdvMenuItemText(notes, b.Canvas(), notes->Caption(), DT_SINGLELINE, TOwnerDrawState(), r);
    for (Integer y = 0; y < 60; ++y)
      for (Integer x = 0; x < 200; ++x) {
        const TColor p = b.Canvas()->Pixels(x, y);
        if (GetRValue(p) > 150 && GetGValue(p) < 110 && GetBValue(p) < 110) return y;
      }
    return -1;
  };
  const Integer plain = firstNoteRow(aaNone);
  const Integer smooth = firstNoteRow(aaAntiAlias);
  ASSERT_GE(plain, 0);
  EXPECT_LT(plain, 20);
  EXPECT_GE(smooth, 20);
  EXPECT_LT(smooth, 34);
}

// A disabled item whose picture comes from an action manager shows the manager's disabled one.
TEST_F(AdvPopupMenuTest, ADisabledItemTakesItsActionManagersDisabledPicture) {
  ShowAndActivate(Form);
  Menu->SetBiDiMode(bdLeftToRight);
  auto square = [&](TColor Color) {
    auto* list = new TCustomImageList(Form);
    list->SetWidth(16);
    list->SetHeight(16);
    TBitmap b(16, 16);
    b.Canvas()->Brush()->SetColor(Color);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    list->Add(&b, nullptr);
    return list;
  };
  auto* manager = new TActionManager(Form);
  manager->SetImages(square(clRed));
  manager->SetDisabledImages(square(clBlue));
  auto* action = new TAction(Form);
  action->SetActionList(manager);
  action->SetCaption(u"Save");
  action->SetImageIndex(0);
  action->SetEnabled(false);
  auto* item = new TMenuItem(Form);
  item->SetAction(action);
  Menu->Items()->Add({item, Item(Form, u"Other")});
  std::unique_ptr<TBitmap> shot;
  PopupWith([&](TMenuWindow* w) {
    w->Repaint();
    Pump(1);
    shot = Shot(w, Menu->CurrentMenuStyler());
  });
  ASSERT_TRUE(shot);
  Integer blue = 0, red = 0;
  for (Integer y = 0; y < shot->Height(); ++y)
    for (Integer x = 0; x < shot->Width(); ++x) {
      const TColor p = shot->Canvas()->Pixels(x, y);
      blue += p == clBlue;
      red += p == clRed;
    }
  EXPECT_GE(blue, 16 * 16 / 2);
  EXPECT_EQ(red, 0);
}

TEST_F(AdvPopupMenuTest, ASideBarWithItsCaption) {
  ShowAndActivate(Form);
  Menu->SetBiDiMode(bdLeftToRight);
  TSideBar* sb = Menu->CurrentMenuStyler()->SideBar();
  sb->SetVisible(true);
  sb->SetVisibleIn(viFirstLevel);
  sb->SetCaption(u"Tessor");
  sb->Background()->SetColor(TColor(0x7A4F2B));
  sb->Background()->SetColorTo(TColor(0xC09060));
  Menu->CurrentMenuStyler()->Background()->SetColorTo(TColor(0xF0E0D0));
  Menu->Items()->Add({Item(Form, u"New"), Item(Form, u"Open"), Item(Form, u"-"), Item(Form, u"Save"),
                      Item(Form, u"Save as"), Item(Form, u"Print")});
  std::unique_ptr<TBitmap> shot;
  PopupWith([&](TMenuWindow* w) {
    PressKey(VK_DOWN);
    w->Repaint();
    Pump(1);
    shot = Shot(w, Menu->CurrentMenuStyler());
  });
  ASSERT_TRUE(shot);
  EXPECT_TRUE(GoldenImage::Matches(shot.get(), "chrome", "menu-sidebar-ltr.png"));
  // The bar's border and then its splitter, beside the icon column, down the whole menu.
  for (Integer y : {shot->Height() / 2, shot->Height() - 4}) {
    Integer x = 0;
    while (x < 40 && shot->Canvas()->Pixels(x, y) != TColor(0xA19D9D)) ++x;
    EXPECT_EQ(x, 22) << y;
    EXPECT_EQ(shot->Canvas()->Pixels(x + 1, y), TColor(0x808080)) << y;
  }
}

TEST_F(AdvPopupMenuTest, TheMenuComesFromAFormDescription) {
  const String text = u"object AdvPopupMenu1: TAdvPopupMenu\n"
                      u"  Alignment = paRight\n"
                      u"  AutoHotkeys = maManual\n"
                      u"  BiDiMode = bdRightToLeft\n"
                      u"  IntlKeybShortCuts = True\n"
                      u"  ParentBiDiMode = False\n"
                      u"  object mnuAddRow: TMenuItem\n"
                      u"    Caption = 'اضافه كردن سطر'\n"
                      u"  end\n"
                      u"  object mnuDelete: TMenuItem\n"
                      u"    Caption = 'حذف'\n"
                      u"    ShortCut = 16430\n"
                      u"  end\n"
                      u"end\n";
  auto* m = dynamic_cast<TAdvPopupMenu*>(ReadComponentFromText(text, nullptr, Form));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Alignment(), paRight);
  EXPECT_TRUE(m->IntlKeybShortCuts());
  EXPECT_TRUE(m->OwnerDraw());
  ASSERT_EQ(m->Items()->Count(), 2);
  // Hooked once loaded: measured as the default styler says.
  TMenuItem* del = m->Items()->Items(1);
  EXPECT_TRUE(del->OnAdvancedDrawItem);
  MeasureCanvas mc;
  EXPECT_EQ(Measure(del).cx,
            24 + 15 + mc.C.TextWidth(u"حذف" + ShortCutToLocalizedText(16430, true)) + 7 + 17);
  // Written back: the menu's own settings, not its internal styler.
  String back = WriteComponentToText(m);
  EXPECT_NE(back.find(u"IntlKeybShortCuts = True"), String::npos);
  EXPECT_EQ(back.find(u"InternalMenuStyler"), String::npos);
}

}  // namespace
