// Menus: popup menus driven by the keyboard and the mouse as the user does (arrows, sub-menus in
// both reading orders, accelerators, Escape, clicks inside and outside), radio groups, the
// shortcuts of a focused control's popup menu, the context-menu request, owner-drawn items
// measured and painted through the hooks on a menu window that can be shaped and moved, the
// popup list's measure request, the menu calls and menus read from a form description. The
// pictures go to the test output folder to look at.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/ToolBars.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Drives real menu windows from inside their own loop: a test installs a callback with
// SetMenuLoopHook, opens a menu, and the callback presses keys, moves the mouse and measures
// windows while the opening call is still running. The hook therefore has to be in place before
// the menu opens and should leave it closed, and results are mostly checked once the call has
// returned. MenusTest gives its tests one form with an edit, a popup menu and a shared Log, into
// which the items' click handlers write their captions. Owner drawing also uses two globals,
// because a window procedure carries no context of its own.
class ScopedMenuHook {
 public:
  // SetMenuLoopHook hands back the hook it replaces, and keeping that one lets scopes nest.
  explicit ScopedMenuHook(TMenuLoopHook Hook) : FOld(SetMenuLoopHook(std::move(Hook))) {}
  ~ScopedMenuHook() { SetMenuLoopHook(std::move(FOld)); }
  // A copy would put the old hook back a second time, at the end of the wrong scope.
  ScopedMenuHook(const ScopedMenuHook&) = delete;
  ScopedMenuHook& operator=(const ScopedMenuHook&) = delete;

 private:
  TMenuLoopHook FOld;
};

// The picture has the control's own size and its origin at (0, 0), so a rectangle in the control's
// coordinates can be used on the bitmap unchanged. The caller owns the result.
std::unique_ptr<TBitmap> Render(TWinControl* Control) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Control->Width(), Control->Height());
  // Whatever PaintTo leaves unpainted stays fuchsia and stands out in the saved picture.
  bmp->Canvas()->Brush()->SetColor(clFuchsia);
  bmp->Canvas()->FillRect(TRect(0, 0, Control->Width(), Control->Height()));
  Control->PaintTo(bmp->Canvas(), 0, 0);
  return bmp;
}

void SavePng(TBitmap* Bitmap, const std::string& Name) {
  TPngImage png;
  png.Assign(Bitmap);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/" + Name).string()));
}

// The item belongs to Owner but is in no menu until it is added to one. With a Log, each click
// appends the caption without its accelerator mark, so "&Open" is logged as "Open"; the Log must
// outlive the clicks. Without one, OnClick stays unset.
TMenuItem* NewItem(TComponent* Owner, const String& Caption, std::vector<String>* Log = nullptr) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(Caption);
  if (Log) i->OnClick = [Log, Caption](TObject*) { Log->push_back(StripHotkey(Caption)); };
  return i;
}

// Form owns the edit, the menu and the items, so freeing it in TearDown ends them all. A test that
// frees Menu itself sets the field to null, so that no dangling pointer stays behind.
struct MenusTest : public ::testing::Test {
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  TPopupMenu* Menu = nullptr;
  // Captions of the clicked items in click order; tests with several rounds clear it in between.
  std::vector<String> Log;
  TMenuItem *Open = nullptr, *Recent = nullptr, *Save = nullptr, *Hidden = nullptr, *Off = nullptr;

  void SetUp() override {
    // Emptied first so that the check in TearDown speaks only for this test.
    StrayBoxes().clear();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsSingle);
    Form->SetClientWidth(320);
    Form->SetClientHeight(200);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 24);
    Menu = new TPopupMenu(Form);
    Open = NewItem(Form, u"&Open", &Log);
    Hidden = NewItem(Form, u"Hidden", &Log);
    Hidden->SetVisible(false);
    Recent = NewItem(Form, u"&Recent", &Log);
    Recent->Add(NewItem(Form, u"one.zvt", &Log));
    Recent->Add(NewItem(Form, u"two.zvt", &Log));
    Off = NewItem(Form, u"&Disabled", &Log);
    Off->SetEnabled(false);
    Save = NewItem(Form, u"&Save", &Log);
    Save->SetShortCut(TextToShortCut(u"Ctrl+S"));
    // The tests count on these indices: 0 Open, 1 Hidden, 2 separator, 3 Recent, 4 Disabled, 5
    // separator, 6 Save. Hidden items and separators keep their index although the arrows pass
    // over them, so inserting an entry here shifts the numbers in several tests.
    Menu->Items()->Add({Open, Hidden, NewItem(Form, u"-"), Recent, Off, NewItem(Form, u"-"), Save});
    ShowAndActivate(Form);
    // Focus needs a shown, active form, hence the order. The edit then is where keys would land if
    // a menu did not take them.
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    Form->Free();
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
  // Opens the menu and runs Keys inside its loop; the menu must have closed by the end.
  void PopupWithKeys(const std::function<void(TMenuWindow*)>& Keys, TPoint At = TPoint(40, 40)) {
    // Set by the hook, so a Popup that never reaches its loop fails instead of passing with no
    // checks run.
    bool ran = false;
    ScopedMenuHook hook([&](TMenuWindow* w) {
      ran = true;
      Keys(w);
      // An ASSERT inside Keys leaves only that lambda, so a script that stops halfway still
      // arrives here and has its menu closed.
      if (Menu->MenuWindow()) {
        ADD_FAILURE() << "the menu is still open";
        Menu->CloseMenu();
      }
    });
    // At is in the form's client coordinates, while Popup takes screen coordinates.
    TPoint p = Form->ClientToScreen(At);
    Menu->Popup(p.X, p.Y);
    EXPECT_TRUE(ran);
    Pump();
  }
};

TEST_F(MenusTest, TheArrowsSkipSeparatorsAndHiddenItemsAndEnterChooses) {
  Integer popups = 0;
  Menu->OnPopup = [&](TObject*) { ++popups; };
  std::vector<Integer> selected;
  PopupWithKeys([&](TMenuWindow* w) {
    // A menu opened by Popup starts with nothing selected, so the first Down lands on entry 0.
    EXPECT_EQ(w->SelectedIndex(), -1);
    PressKey(VK_DOWN);
    selected.push_back(w->SelectedIndex());
    PressKey(VK_DOWN);  // over the hidden item and the separator
    selected.push_back(w->SelectedIndex());
    PressKey(VK_DOWN);  // disabled items can be reached, not chosen
    selected.push_back(w->SelectedIndex());
    // Entry 4 is disabled: Enter neither logs nor closes the menu, and the keys below still work
    // on the same window.
    PressKey(VK_RETURN);
    EXPECT_TRUE(Log.empty());
    // The three steps go from 4 to 3, to 0 and round to 6.
    PressKey(VK_UP);
    PressKey(VK_UP);
    PressKey(VK_UP);  // wraps from the first to the last
    selected.push_back(w->SelectedIndex());
    EXPECT_TRUE(Log.empty());
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(selected, (std::vector<Integer>{0, 3, 4, 6}));
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Log, std::vector<String>{u"Save"});
  EXPECT_EQ(Edit->Text(), u"");  // the keys went to the menu, not the edit
}

TEST_F(MenusTest, EscapeAndAClickOutsideCloseWithoutChoosing) {
  PopupWithKeys([&](TMenuWindow*) {
    PressKey(VK_DOWN);
    PressKey(VK_ESCAPE);
  });
  // The menu opens at (40, 40) and the click goes to the form near the far corner of its 320 by
  // 200 client area.
  PopupWithKeys([&](TMenuWindow*) { ClickAt(Form, TPoint(300, 180)); });
  EXPECT_TRUE(Log.empty());
}

TEST_F(MenusTest, SubMenusOpenAndCloseWithTheArrowsOfTheReadingOrder) {
  struct Case {
    bool RightToLeft;
    Word Forward, Back;
  };
  // The two cases mirror each other: the key that opens a sub-menu in one reading order closes it
  // in the other.
  for (Case c : {Case{false, VK_RIGHT, VK_LEFT}, Case{true, VK_LEFT, VK_RIGHT}}) {
    SCOPED_TRACE(c.RightToLeft ? "right to left" : "left to right");
    // Both cases compare the whole Log, so each has to start empty.
    Log.clear();
    Menu->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    PopupWithKeys([&](TMenuWindow* w) {
      PressKey(VK_DOWN);
      PressKey(VK_DOWN);  // "Recent"
      PressKey(c.Forward);
      // A failure leaves only this lambda; PopupWithKeys then reports and closes the menu that is
      // still open.
      ASSERT_NE(w->SubMenuWindow(), nullptr);
      TMenuWindow* sub = w->SubMenuWindow();
      // Opening by key selects the first entry of the sub-menu at once.
      EXPECT_EQ(sub->SelectedIndex(), 0);
      TRect mine, theirs;
      // Screen rectangles, so the two windows can be compared; the checks let them overlap by up
      // to 4 pixels.
      GetWindowRect(w->Handle(), &mine);
      GetWindowRect(sub->Handle(), &theirs);
      // The sub-menu opens on the side the text reads towards.
      if (c.RightToLeft) EXPECT_LE(theirs.Right, mine.Left + 4);
      else EXPECT_GE(theirs.Left, mine.Right - 4);
      // Going back closes the sub-menu alone: the parent stays open with "Recent", entry 3, still
      // selected.
      PressKey(c.Back);
      EXPECT_EQ(w->SubMenuWindow(), nullptr);
      EXPECT_EQ(w->SelectedIndex(), 3);
      // The reopened sub-menu starts at entry 0 again, so one Down reaches "two.zvt".
      PressKey(c.Forward);
      PressKey(VK_DOWN);
      PressKey(VK_RETURN);
    }, TPoint(300, 40));
    // The parent hears its sub-menu open, each time.
    EXPECT_EQ(Log, (std::vector<String>{u"Recent", u"Recent", u"two.zvt"}));
  }
}

TEST_F(MenusTest, AcceleratorsChooseAndMoveBetweenItemsThatShareOne) {
  // Only "&Save" answers to this letter, so typing it chooses at once, with no Enter.
  PopupWithKeys([&](TMenuWindow*) { TypeText(u"s"); });
  EXPECT_EQ(Log, std::vector<String>{u"Save"});
  // Persian accelerators, and two items sharing one.
  Log.clear();
  // The menu is filled anew, and the fixture's item fields are not used again in this test.
  Menu->Items()->Clear();
  Menu->Items()->Add({NewItem(Form, u"&ذخیره", &Log), NewItem(Form, u"&ذخیره در ...", &Log), NewItem(Form, u"&باز کردن", &Log)});
  PopupWithKeys([&](TMenuWindow* w) {
    // Two entries share this letter, so it only selects: first entry 0, then entry 1. The last
    // letter belongs to one entry and chooses it.
    TypeText(u"ذ");
    EXPECT_EQ(w->SelectedIndex(), 0);
    TypeText(u"ذ");
    EXPECT_EQ(w->SelectedIndex(), 1);
    EXPECT_TRUE(Log.empty());
    TypeText(u"ب");
  });
  EXPECT_EQ(Log, std::vector<String>{u"باز کردن"});
}

TEST_F(MenusTest, TheMouseChoosesAndOpensSubMenus) {
  PopupWithKeys([&](TMenuWindow* w) {
    TRect r = w->ItemRect(3);
    // Resting the mouse on "Recent" is enough to open its sub-menu; no button is pressed.
    MoveMouseTo(w, TPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
    ASSERT_NE(w->SubMenuWindow(), nullptr);
    TMenuWindow* sub = w->SubMenuWindow();
    TRect s = sub->ItemRect(0);
    ClickAt(sub, TPoint(s.Left + 10, (s.Top + s.Bottom) / 2));
  });
  // "Recent" is logged as well, because opening a sub-menu clicks its parent item.
  EXPECT_EQ(Log, (std::vector<String>{u"Recent", u"one.zvt"}));
  Log.clear();
  PopupWithKeys([&](TMenuWindow* w) {
    TRect r = w->ItemRect(4);  // disabled: the click does nothing
    ClickAt(w, TPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
    // The menu is still showing after the click on the disabled entry, so the next click can go to
    // the same window.
    EXPECT_NE(Menu->MenuWindow(), nullptr);
    r = w->ItemRect(0);
    ClickAt(w, TPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
  });
  EXPECT_EQ(Log, std::vector<String>{u"Open"});
}

TEST_F(MenusTest, AMenuFreedWhileItShowsCloses) {
  bool ran = false;
  {
    ScopedMenuHook hook([&](TMenuWindow*) {
      ran = true;
      PressKey(VK_DOWN);
      // The menu goes away while its own Popup call is still on the stack; that call has to return
      // without choosing anything.
      TObject::Free(Menu);
    });
    TPopupMenu* m = Menu;
    TPoint p = Form->ClientToScreen(TPoint(40, 40));
    m->Popup(p.X, p.Y);
  }
  // The object is gone, so the field must not keep pointing at it.
  Menu = nullptr;
  Pump();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Log.empty());
  // An item freed by its own click handler is no trouble either.
  auto* m2 = new TPopupMenu(Form);
  auto* self = NewItem(Form, u"Gone");
  self->OnClick = [&](TObject* s) {
    // Logged before the Free, because the item being freed owns the handler that holds these
    // captures.
    Log.push_back(u"gone");
    TObject::Free(s);
  };
  m2->Items()->Add(self);
  {
    ScopedMenuHook hook([&](TMenuWindow*) {
      PressKey(VK_DOWN);
      PressKey(VK_RETURN);
    });
    TPoint p = Form->ClientToScreen(TPoint(40, 40));
    m2->Popup(p.X, p.Y);
  }
  Pump();
  EXPECT_EQ(Log, std::vector<String>{u"gone"});
  // A freed item also takes itself out of the menu that listed it.
  EXPECT_EQ(m2->Items()->Count(), 0);
}

TEST_F(MenusTest, RadioItemsOfAGroupExcludeEachOther) {
  auto* a = NewItem(Form, u"A4");
  auto* b = NewItem(Form, u"A5");
  auto* c = NewItem(Form, u"Other group");
  for (TMenuItem* i : {a, b, c}) {
    i->SetRadioItem(true);
    i->SetGroupIndex(1);
    Menu->Items()->Add(i);
  }
  // Moving c to group 2 takes it out of reach of the others: checking b below clears a, while c
  // keeps its mark.
  c->SetGroupIndex(2);
  a->SetChecked(true);
  c->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());
  // AutoCheck: choosing a radio item checks it; a check item toggles.
  b->SetAutoCheck(true);
  a->SetAutoCheck(true);
  a->Click();
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
  // A second click on a checked radio item leaves it checked; it does not toggle.
  a->Click();
  EXPECT_TRUE(a->Checked());
  // Three clicks take a plain check item on, off and on again, so an odd number ends checked.
  Open->SetAutoCheck(true);
  Open->Click();
  Open->Click();
  Open->Click();
  EXPECT_TRUE(Open->Checked());
}

TEST_F(MenusTest, AFocusedControlsPopupMenuAnswersItsShortcutsBeforeTheControl) {
  Edit->SetPopupMenu(Menu);
  Edit->SetText(u"abc");
  auto* del = NewItem(Form, u"حذف", &Log);
  del->SetShortCut(16430);  // Ctrl+Del
  Menu->Items()->Add(del);
  Edit->SetSelStart(3);
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  PressKey('S', TShiftState{ssCtrl});
  // Off is disabled in SetUp, so giving it a shortcut must add nothing to the two entries already
  // logged.
  Off->SetShortCut(TextToShortCut(u"Ctrl+D"));
  PressKey('D', TShiftState{ssCtrl});  // a disabled item's shortcut does nothing
  EXPECT_EQ(Log, (std::vector<String>{u"حذف", u"Save"}));
  EXPECT_EQ(Edit->Text(), u"abc");
  // Without the menu the keys are the control's again.
  Menu->Free();
  Menu = nullptr;
  // The edit drops its reference when the menu is freed, rather than keep a dangling one.
  EXPECT_EQ(Edit->PopupMenu(), nullptr);
  PressKey('S', TShiftState{ssCtrl});
  // With the menu gone Ctrl+S reaches no item, and the Log keeps its two entries.
  EXPECT_EQ(Log.size(), 2u);
  // The form's main menu answers too, sub-menus included.
  auto* main = new TMainMenu(Form);
  auto* file = NewItem(Form, u"&File", &Log);
  auto* quit = NewItem(Form, u"&Quit", &Log);
  quit->SetShortCut(TextToShortCut(u"Ctrl+Q"));
  // Quit sits one level down, so the search for a shortcut has to go into the sub-menu of "File".
  file->Add(quit);
  main->Items()->Add(file);
  PressKey('Q', TShiftState{ssCtrl});
  EXPECT_EQ(Log.back(), u"Quit");
}

TEST_F(MenusTest, TheContextMenuRequestOpensTheControlsMenuAtThePoint) {
  Edit->SetPopupMenu(Menu);
  TComponent* popupFor = nullptr;
  // Read inside the event, which shows that the component is already set when OnPopup runs.
  Menu->OnPopup = [&](TObject*) { popupFor = Menu->PopupComponent(); };
  TPoint at = Edit->ClientToScreen(TPoint(190, 12));
  TRect shown;
  {
    ScopedMenuHook hook([&](TMenuWindow* w) {
      GetWindowRect(w->Handle(), &shown);
      PressKey(VK_ESCAPE);
    });
    // The message carries the window in wParam and the screen point packed into lParam, x in the
    // low word and y in the high word. SendMessage returns after the menu has closed, so the hook
    // must be in scope around it.
    SendMessage(Edit->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit->Handle()), MAKELPARAM(at.X, at.Y));
  }
  EXPECT_EQ(popupFor, Edit);
  EXPECT_EQ(shown.TopLeft(), at);  // left aligned: the corner at the point
  // A right-to-left menu aligned right of the point puts its right edge there.
  Menu->SetBiDiMode(bdRightToLeft);
  {
    ScopedMenuHook hook([&](TMenuWindow* w) {
      GetWindowRect(w->Handle(), &shown);
      PressKey(VK_ESCAPE);
    });
    SendMessage(Edit->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit->Handle()), MAKELPARAM(at.X, at.Y));
  }
  EXPECT_EQ(shown.Right, at.X);
  EXPECT_EQ(shown.Top, at.Y);
}

// Which side of the point a menu opens to, by reading order and alignment: a right-aligned menu
// hangs from its right edge in either order, and a right-to-left menu reads from its right edge
// whatever its alignment; the same through the menu call on handles.
TEST_F(MenusTest, ARightToLeftMenuOpensLeftOfThePointWhateverItsAlignment) {
  struct Case {
    bool RightToLeft;
    TPopupAlignment Align;
    const char* Edge;  // the window edge at the point: "left", "right" or "centre"
  } cases[] = {
      {false, paLeft, "left"}, {false, paRight, "right"}, {false, paCenter, "centre"},
      {true, paLeft, "right"}, {true, paRight, "right"},  {true, paCenter, "centre"},
  };
  // The middle of the 320 pixel wide form.
  const TPoint at = Form->ClientToScreen(TPoint(160, 40));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.RightToLeft ? "rtl " : "ltr ") << int(c.Align));
    Menu->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    Menu->SetAlignment(c.Align);
    // Each case runs twice, through TPopupMenu and then through TrackPopupMenu on a handle menu,
    // and both must land on the same edge.
    for (bool handles : {false, true}) {
      // Fresh for each run, so a menu that never opened leaves it empty and is caught below, not
      // judged by the last run's rectangle.
      TRect shown;
      ScopedMenuHook hook([&](TMenuWindow* w) {
        GetWindowRect(w->Handle(), &shown);
        PressKey(VK_ESCAPE);
      });
      if (handles) {
        // The handle call gets the same alignment as flags; the reading order is added separately
        // as TPM_LAYOUTRTL.
        const UINT side = c.Align == paRight ? TPM_RIGHTALIGN : c.Align == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, 1, u"one");
        AppendMenu(m, MF_STRING, 2, u"two");
        TrackPopupMenu(m, side | (c.RightToLeft ? TPM_LAYOUTRTL : 0), at.X, at.Y, 0, Form->Handle(), nullptr);
        DestroyMenu(m);
      } else {
        Menu->Popup(at.X, at.Y);
      }
      Pump();
      ASSERT_FALSE(shown.IsEmpty()) << handles;
      const std::string edge = c.Edge;
      if (edge == "left") EXPECT_EQ(shown.Left, at.X) << handles;
      if (edge == "right") EXPECT_EQ(shown.Right, at.X) << handles;
      // Integer division: a menu 101 wide has its left edge 50 pixels left of the point.
      if (edge == "centre") EXPECT_EQ(shown.Left, at.X - shown.Width() / 2) << handles;
      EXPECT_EQ(shown.Top, at.Y) << handles;
    }
  }
}

// An owner-drawn menu as owner-drawn menus paint: a gradient icon column, a selection bar, a
// frame drawn on the window and the window shaped and moved, all from inside the hooks.
struct OwnerDrawn {
  // One entry per painted item: its caption and the state bits it was painted with.
  std::vector<std::pair<String, UINT>> States;
  // Null until the first paint on a window; the draw handler uses it to shape and move the window
  // only once.
  HWND Window = nullptr;
  Integer Decorated = 0;
  std::vector<UINT> SubclassSaw;
};
// Gives the window procedure its way to the test's local record. It must be null again before that
// record goes out of scope.
OwnerDrawn* Drawn = nullptr;
// The procedure that was replaced, to which every message is passed on.
WNDPROC OldMenuProc = nullptr;

// Notes the show and destroy messages, then passes every message to the old procedure, so the menu
// window behaves as before.
LRESULT SubclassedMenuProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Drawn && (Msg == WM_SHOWWINDOW || Msg == WM_DESTROY)) Drawn->SubclassSaw.push_back(Msg);
  // The old procedure goes back before the destroy message is forwarded, so the window does not
  // end its life with this one installed.
  if (Msg == WM_DESTROY) SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldMenuProc));
  return CallWindowProc(OldMenuProc, Wnd, Msg, wParam, lParam);
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndPaintedThroughTheHooks) {
  OwnerDrawn drawn;
  Drawn = &drawn;
  Menu->SetOwnerDraw(true);
  Menu->SetBiDiMode(bdRightToLeft);
  Menu->Items()->Clear();
  Menu->Items()->Add({NewItem(Form, u"برش"), NewItem(Form, u"رونوشت"), NewItem(Form, u"-"), NewItem(Form, u"چسباندن"),
                      NewItem(Form, u"حذف")});
  Menu->Items()->Items(1)->SetDefault(true);
  Menu->Items()->Items(4)->SetEnabled(false);
  Menu->Items()->Items(4)->SetShortCut(16430);
  for (Integer i = 0; i < Menu->Items()->Count(); ++i) {
    TMenuItem* it = Menu->Items()->Items(i);
    it->OnMeasureItem = [it](TObject*, TCanvas* C, Integer& W, Integer& H) {
      if (it->IsLine()) {
        H = 3;
        // A separator adds height only; its width lies below that of the text entries, which
        // therefore decide how wide the menu is.
        W = -2;
        return;
      }
      H = 24;
      // A caption 40 pixels wide asks for 24 + 15 + 40 + 7 + 17 = 103, or 163 with a shortcut.
      W = 24 + 15 + C->TextWidth(it->Caption()) + 7 + 17 + (it->ShortCut() ? 60 : 0);
    };
    it->OnAdvancedDrawItem = [it, &drawn](TObject*, TCanvas* C, TRect R, TOwnerDrawState State) {
      drawn.States.push_back({it->Caption(), UINT(State.Bits())});
      // Null when the canvas is not a window's, as when Render paints into a bitmap; such a paint
      // must not decorate anything.
      HWND wnd = WindowFromDC(C->Handle());
      TRect content = R;
      // The menu makes each entry 17 wider than it measured. This strip on the right is left
      // unpainted, and the window region below cuts it off.
      content.Right -= 17;
      // Icon column: a horizontal gradient.
      for (Integer x = 0; x < 24; ++x) {
        // Red and green fall from 250 at x = 0 to 250 - 69 = 181 at x = 23, while blue stays at
        // 255.
        Byte v = Byte(250 - x * 3);
        C->Pen()->SetColor(TColor(RGB(v, v, 255)));
        C->MoveTo(content.Left + x, R.Top);
        C->LineTo(content.Left + x, R.Bottom);
      }
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(TColor(0xFDFAFF));
      C->FillRect(TRect(content.Left + 24, R.Top, content.Right, R.Bottom));
      if (it->IsLine()) {
        C->Pen()->SetColor(TColor(0x8F6D6E));
        C->MoveTo(content.Left + 26, (R.Top + R.Bottom) / 2);
        C->LineTo(content.Right - 2, (R.Top + R.Bottom) / 2);
      } else {
        if (State.Contains(odSelected)) {
          C->Brush()->SetColor(TColor(0xC2EEFF));
          C->Pen()->SetColor(TColor(0x6F4B4B));
          C->Rectangle(content.Left + 1, R.Top + 1, content.Right - 1, R.Bottom - 1);
        }
        // With a clear brush the text is drawn over the bar or the background without a box behind
        // it.
        C->Brush()->SetStyle(bsClear);
        C->Font()->SetColor(State.Contains(odDisabled) ? clGrayText : clBlack);
        if (State.Contains(odDefault)) C->Font()->SetStyle(TFontStyles{fsBold});
        TRect t(content.Left + 24 + 8, R.Top, content.Right - 8, R.Bottom);
        String cap = it->Caption();
        // The caption hangs from the right edge, and the shortcut further down starts at the left,
        // just past the icon column.
        DrawText(C->Handle(), cap.c_str(), Integer(cap.size()), &t, DT_RIGHT | DT_RTLREADING | DT_SINGLELINE | DT_VCENTER);
        if (it->ShortCut()) {
          String sc = ShortCutToText(it->ShortCut());
          TRect s(content.Left + 24 + 8, R.Top, content.Right - 10, R.Bottom);
          DrawText(C->Handle(), sc.c_str(), Integer(sc.size()), &s, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
      }
      // The menu window, found from the canvas: shaped, moved and framed once.
      if (!wnd || drawn.Window) return;
      // Set before the calls below, so that a paint they cause finds the window already taken and
      // does not decorate it again.
      drawn.Window = wnd;
      OldMenuProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedMenuProc)));
      TRect wr;
      GetWindowRect(wnd, &wr);
      // The window takes over the region, so it is not deleted here. The right edge loses the 17
      // extra pixels and one more: a window of 200 by 107 keeps (1, 1, 182, 106).
      SetWindowRgn(wnd, CreateRectRgn(1, 1, wr.Width() - 18, wr.Height() - 1), true);
      // Moves by (-1, -2) only; SWP_NOSIZE makes the two zeros for the size count for nothing.
      SetWindowPos(wnd, nullptr, wr.Left - 1, wr.Top - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ++drawn.Decorated;
    };
  }
  // The popup list's measure request reaches the item's handler.
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = Menu->Items()->Items(0)->Command();
  // Starting values that the handler must overwrite; they also differ from the results expected
  // below.
  mis.itemWidth = mis.itemHeight = 10;
  EXPECT_EQ(SendMessage(PopupList->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 1);
  EXPECT_EQ(mis.itemHeight, 24u);
  EXPECT_GT(mis.itemWidth, 24u + 15 + 7 + 17);

  TPoint at = Form->ClientToScreen(TPoint(200, 20));
  TRect before, after, itemRect;
  std::unique_ptr<TBitmap> shot;
  {
    ScopedMenuHook hook([&](TMenuWindow* w) {
      // Read before the repaint below, since the draw handler moves the window when it first
      // paints.
      GetWindowRect(w->Handle(), &before);
      PressKey(VK_DOWN);
      PressKey(VK_DOWN);
      // Paints now, with entry 1 selected, so the shape, the move and the recorded states are
      // there for the checks that follow.
      w->Repaint();
      GetWindowRect(w->Handle(), &after);
      EXPECT_TRUE(GetMenuItemRect(nullptr, Menu->Handle(), 0, &itemRect));
      // Each entry is as high as it measured and 17 wider.
      EXPECT_EQ(w->ItemRect(0).Height(), 24);
      EXPECT_EQ(w->ItemRect(2).Height(), 3);
      EXPECT_EQ(w->ItemRect(0).Width(), w->ItemRect(4).Width());
      EXPECT_GE(w->ItemRect(0).Width(), Integer(mis.itemWidth) + 17);
      // GetWindowRgn copies into a region that must already exist. This one belongs to the test,
      // which deletes it.
      HRGN rgn = CreateRectRgn(0, 0, 0, 0);
      EXPECT_NE(GetWindowRgn(w->Handle(), rgn), 0);
      TRect box;
      GetRgnBox(rgn, &box);
      EXPECT_EQ(box, TRect(1, 1, before.Width() - 18, before.Height() - 1));
      DeleteObject(rgn);
      shot = Render(w);
      PressKey(VK_ESCAPE);
    });
    Menu->Popup(at.X, at.Y);
  }
  Pump();
  // Cleared ahead of the ASSERT, which can leave the test early while drawn is about to disappear.
  Drawn = nullptr;
  ASSERT_TRUE(shot);
  SavePng(shot.get(), "menu-owner-drawn-rtl.png");
  // The items were painted several times, yet the window was shaped and moved once.
  EXPECT_EQ(drawn.Decorated, 1);
  EXPECT_EQ(after.TopLeft(), TPoint(before.Left - 1, before.Top - 2));
  EXPECT_EQ(itemRect.Height(), 24);
  // The second entry selected, drawn bold as the default; the last one disabled.
  bool sawSelectedDefault = false, sawDisabled = false;
  for (auto& [cap, bits] : drawn.States) {
    // An exact match: the second entry has to be painted selected and default with no other bit
    // set. The disabled check only looks for its one bit.
    if (cap == u"رونوشت" && bits == (ODS_SELECTED | ODS_DEFAULT)) sawSelectedDefault = true;
    if (cap == u"حذف" && (bits & ODS_DISABLED)) sawDisabled = true;
  }
  EXPECT_TRUE(sawSelectedDefault);
  EXPECT_TRUE(sawDisabled);
  // The subclassed window heard itself hidden and destroyed.
  EXPECT_NE(std::find(drawn.SubclassSaw.begin(), drawn.SubclassSaw.end(), UINT(WM_DESTROY)), drawn.SubclassSaw.end());
  // The picture: the selection bar's border colour and the gradient's blue are there.
  bool border = false, gradient = false;
  for (Integer y = 0; y < shot->Height(); ++y)
    for (Integer x = 0; x < shot->Width(); ++x) {
      TColor c = shot->Canvas()->Pixels(x, y);
      border |= c == TColor(0x6F4B4B);
      // Matches the gradient from x = 4, where red is 250 - 12 = 238, to x = 23, where it is 181.
      gradient |= GetBValue(c) == 255 && GetRValue(c) < 240 && GetRValue(c) > 150;
    }
  EXPECT_TRUE(border);
  EXPECT_TRUE(gradient);
}

TEST_F(MenusTest, APersianPopupMenuDrawsRightToLeft) {
  Menu->SetBiDiMode(bdRightToLeft);
  Menu->Items()->Clear();
  auto* cut = NewItem(Form, u"برش");
  cut->SetShortCut(TextToShortCut(u"Ctrl+X"));
  auto* copy = NewItem(Form, u"رونوشت");
  copy->SetShortCut(TextToShortCut(u"Ctrl+C"));
  auto* check = NewItem(Form, u"تصحیح خودکار");
  check->SetChecked(true);
  auto* sub = NewItem(Form, u"صادر کردن");
  sub->Add({NewItem(Form, u"PDF"), NewItem(Form, u"HTML")});
  auto* off = NewItem(Form, u"چسباندن");
  off->SetEnabled(false);
  Menu->Items()->Add({NewItem(Form, u"اضافه كردن سطر"), NewItem(Form, u"-"), cut, copy, off, NewItem(Form, u"-"), check, sub});
  std::unique_ptr<TBitmap> shot;
  TRect first;
  {
    ScopedMenuHook hook([&](TMenuWindow* w) {
      // The first Down selects entry 0 and the second passes the separator to entry 2, the one
      // with Ctrl+X.
      PressKey(VK_DOWN);
      PressKey(VK_DOWN);
      w->Repaint();
      // Despite its name this is entry 2, the selected one, in window coordinates that hold for
      // the bitmap too.
      first = w->ItemRect(2);
      shot = Render(w);
      PressKey(VK_ESCAPE);
    });
    TPoint at = Form->ClientToScreen(TPoint(300, 10));
    Menu->Popup(at.X, at.Y);
  }
  ASSERT_TRUE(shot);
  SavePng(shot.get(), "menu-popup-rtl.png");
  // Text on the right half, shortcuts on the left half of the selected entry.
  auto ink = [&](Integer x0, Integer x1) {
    Integer n = 0;
    for (Integer y = first.Top; y < first.Bottom; ++y)
      for (Integer x = x0; x < x1; ++x) {
        TColor c = shot->Canvas()->Pixels(x, y);
        // Counts a pixel as ink when all three channels are below 90, which picks out dark text
        // and leaves lighter backgrounds out.
        n += GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;
      }
    return n;
  };
  Integer mid = (first.Left + first.Right) / 2;
  // The last 28 pixels on the right are the gutter for check marks; this entry has none, so the
  // gutter must hold no ink.
  EXPECT_GT(ink(mid, first.Right - 28), 10);  // the caption
  EXPECT_GT(ink(first.Left, mid), 10);        // "Ctrl+X"
  EXPECT_EQ(ink(first.Right - 28, first.Right), 0);  // the empty gutter on the right
}

TEST_F(MenusTest, TheMenuCallsTrackAMenuOfHandles) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(sub, MF_STRING, 7, u"Seven"));
  ASSERT_TRUE(AppendMenu(m, MF_STRING, 1, u"One"));
  ASSERT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, u""));
  ASSERT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 2, u"Two"));
  ASSERT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More"));
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 0), 1u);
  // An entry that opens a sub-menu has no command id, which the call reports as -1.
  EXPECT_EQ(GetMenuItemID(m, 3), UINT(-1));
  Integer chosen = 0;
  {
    ScopedMenuHook hook([&](TMenuWindow*) {
      // End goes to the last entry, "More", Right opens its sub-menu on "Seven", and Enter chooses
      // that.
      PressKey(VK_END);
      PressKey(VK_RIGHT);
      PressKey(VK_RETURN);
    });
    TPoint at = Form->ClientToScreen(TPoint(10, 10));
    // With TPM_RETURNCMD the call returns the chosen command id instead of success or failure.
    chosen = TrackPopupMenu(m, TPM_RETURNCMD, at.X, at.Y, 0, Form->Handle(), nullptr);
  }
  EXPECT_EQ(chosen, 7);
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_FALSE(IsMenu(sub));  // went with its parent
  // A destroyed handle makes the call fail at once, so no hook is needed here to close a menu.
  EXPECT_FALSE(TrackPopupMenu(m, 0, 0, 0, 0, nullptr, nullptr));
}

TEST_F(MenusTest, MenusComeFromAFormDescription) {
  auto* f = new TForm(Application);
  // TearDown frees only the fixture's form, so this second one needs an owner in the test.
  Owned<TForm> keep(f);
  // Edit1 names AdvPopupMenu1 before that object is described, so the reference can only be
  // resolved after the menu has been read. The check on the edit's PopupMenu at the end covers
  // this.
  f->ReadFormText(uR"(object MenuForm: TForm
  Caption = 'x'
  object Edit1: TEdit
    Left = 4
    Top = 4
    PopupMenu = AdvPopupMenu1
  end
  object AdvPopupMenu1: TPopupMenu
    Alignment = paRight
    BiDiMode = bdRightToLeft
    OwnerDraw = True
    object N1: TMenuItem
      Caption = 'اضافه كردن سطر'
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object mnuDelete: TMenuItem
      Caption = 'حذف'
      ShortCut = 16430
    end
    object mnuSub: TMenuItem
      Caption = 'More'
      object mnuInner: TMenuItem
        Caption = 'Inner'
        RadioItem = True
        Checked = True
      end
    end
  end
end
)");
  auto* pm = dynamic_cast<TPopupMenu*>(f->FindComponent(u"AdvPopupMenu1"));
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->Alignment(), paRight);
  EXPECT_TRUE(pm->IsRightToLeft());
  EXPECT_TRUE(pm->OwnerDraw());
  ASSERT_EQ(pm->Items()->Count(), 4);
  EXPECT_TRUE(pm->Items()->Items(1)->IsLine());
  // The Ctrl flag 16384 plus the Delete key code 46 gives 16430.
  EXPECT_EQ(pm->Items()->Items(2)->ShortCut(), 16430);
  EXPECT_EQ(ShortCutToText(pm->Items()->Items(2)->ShortCut()), u"Ctrl+Del");
  ASSERT_EQ(pm->Items()->Items(3)->Count(), 1);
  EXPECT_TRUE(pm->Items()->Items(3)->Items(0)->Checked());
  // The inner item is two levels down, and its search for the menu has to climb through its parent
  // item to the popup menu.
  EXPECT_EQ(pm->Items()->Items(3)->Items(0)->GetParentMenu(), pm);
  auto* e = dynamic_cast<TEdit*>(f->FindComponent(u"Edit1"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->PopupMenu(), pm);
}

}  // namespace

namespace {

// A tool button's drop-down menu opens under the button, its reading-start edge at the
// button's: the left edge left to right, the right edge right to left. The arrow of a drop-down
// button opens it, as does a click on a plain button.
TEST(ToolButtonMenu, DropdownMenuOpensUnderTheButtonMirroredRightToLeft) {
  for (bool rtl : {false, true})
    for (TToolButtonStyle style : {tbsDropDown, tbsButton}) {
      SCOPED_TRACE(testing::Message() << (rtl ? "rtl " : "ltr ") << int(style));
      TForm* form = new TForm(Application);
      // Frees the form at the end of each round, and with it the bar, the button and the menu.
      Owned<TForm> owned(form);
      form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
      form->SetClientWidth(300);
      form->SetClientHeight(200);
      auto* bar = new TToolBar(form);
      bar->SetParent(form);
      auto* menu = new TPopupMenu(form);
      auto* item = new TMenuItem(menu);
      item->SetCaption(u"پیش فاکتور");
      menu->Items()->Add(item);
      auto* button = new TToolButton(form);
      static_cast<TControl*>(button)->SetParent(bar);
      button->SetStyle(style);
      button->SetDropdownMenu(menu);
      ShowAndActivate(form);
      Integer opened = 0;
      TRect shown;
      ScopedMenuHook hook([&](TMenuWindow* w) {
        ++opened;
        GetWindowRect(w->Handle(), &shown);
        // Only the place of the menu matters here, so it is closed as soon as it has been
        // measured.
        menu->CloseMenu();
      });
      const bool arrowRight = !rtl;
      // The arrow of a drop-down button lies at its reading end, so the click goes 3 pixels inside
      // the right edge, or the left edge right to left. A plain button is clicked in the middle.
      ClickAt(button, TPoint(style == tbsDropDown ? (arrowRight ? button->Width() - 3 : 3) : button->Width() / 2,
                             button->Height() / 2));
      Pump();
      // Stops here if the menu did not open exactly once, since the position checks below need a
      // measured rectangle.
      ASSERT_EQ(opened, 1);
      EXPECT_EQ(menu->PopupComponent(), button);
      const TPoint topLeft = button->ClientToScreen(TPoint(0, 0));
      EXPECT_EQ(shown.Top, topLeft.Y + button->Height());
      if (rtl) {
        EXPECT_EQ(shown.Right, topLeft.X + button->Width());
      } else {
        EXPECT_EQ(shown.Left, topLeft.X);
      }
    }
  // A freed menu is let go.
  TForm* form = new TForm(Application);
  Owned<TForm> owned(form);
  auto* button = new TToolButton(form);
  auto* menu = new TPopupMenu(form);
  button->SetDropdownMenu(menu);
  // Freed while the button still refers to it; the button must then report no menu rather than a
  // dangling pointer.
  TObject::Free(menu);
  EXPECT_EQ(button->DropdownMenu(), nullptr);
}

}  // namespace
