// The application and the form's life: message boxes as windows, OnException, OnIdle, nested
// ProcessMessages, the wheel, inherited looks (font, colour, reading order), positions, resizing,
// top-level kinds (stay on top, layered, shaped) and help that says nothing.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/internal/WindowHandle.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Tests the application object and top-level windows by running real message loops and reading
// back what the windows report. Tests of modal boxes install a hook that is called with the box
// while it is open, and the hook must answer or close it so that the call under test can return.
// Handlers put on the shared Application or on message dialogs are taken off again within each
// test, because they refer to its locals and would reach into later tests. StrayBoxes is emptied
// before each test and must still be empty after it, so an unexpected box fails the test that
// caused it.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { StrayBoxes().clear(); }
  void TearDown() override {
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
};

// The box form the window layer shows, found from inside its modal loop.
TButton* ButtonCaptioned(TCustomForm* Form, const String& Caption) {
  // Looks at direct children only and compares the whole caption, so an & marking an access key
  // counts as part of it. The first match wins; null means there is no such button.
  for (Integer i = 0; i < Form->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Form->Controls(i)); b && b->Caption() == Caption) return b;
  return nullptr;
}

TEST_F(ApplicationTest, MessageBoxesAreWindowsWithTheButtonsAsked) {
  // Sends message dialogs to the real box window for this test; the handler returned here is put
  // back at the end.
  TMessageDlgHandler old = SetMessageDlgHandler(ShowMessageBoxWindow);
  std::vector<String> captions;
  String text;
  bool rightToLeft = false;
  {
    ScopedModalHook hook([&](TCustomForm* box) {
      captions.push_back(box->Caption());
      // Mirrored as a whole: the icon and the text on the right, Yes at the right end; a
      // right-to-left box speaks Persian.
      TButton* yes = ButtonCaptioned(box, u"بله");
      ASSERT_NE(yes, nullptr);
      // The button row ends 12 pixels from the right edge of the client area, and in a
      // right-to-left box Yes is the button that stands there.
      EXPECT_EQ(yes->Left() + yes->Width(), box->ClientWidth() - 12);
      for (Integer i = 0; i < box->ControlCount(); ++i) EXPECT_GE(box->Controls(i)->Left(), 0);
      for (Integer i = 0; i < box->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLabel*>(box->Controls(i))) text = l->Caption();
      rightToLeft = box->BiDiMode() == bdRightToLeft;
      EXPECT_TRUE(ButtonCaptioned(box, u"بله"));
      EXPECT_TRUE(ButtonCaptioned(box, u"انصراف"));
      TButton* no = ButtonCaptioned(box, u"خیر");
      ASSERT_NE(no, nullptr);
      // The point is relative to the button. This click ends the modal loop and becomes the IDNO
      // that MessageBox returns below.
      ClickAt(no, TPoint(5, 5));
    });
    EXPECT_EQ(MessageBox(u"ذخیره شود؟", u"تسور", MB_YESNOCANCEL | MB_ICONQUESTION | MB_RTLREADING), IDNO);
  }
  EXPECT_EQ(captions, std::vector<String>{u"تسور"});
  EXPECT_EQ(text, u"ذخیره شود؟");
  EXPECT_TRUE(rightToLeft);
  {
    // Enter takes the default button; closing the box is Cancel.
    ScopedModalHook hook([&](TCustomForm* box) {
      // One hook serves both boxes below and tells them apart by caption: the confirmation gets
      // Return and yields mrYes, while the one captioned second is closed and yields mrCancel.
      if (box->Caption() == u"Confirm") PressKey(VK_RETURN);
      else box->Close();
    });
    EXPECT_EQ(MessageDlg(u"?", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    TMessageDlgParams p;
    p.Caption = u"second";
    p.Text = u"x";
    p.Buttons = {mbOK, mbCancel};
    p.DefaultButton = mbOK;
    // Called directly, not through the handler. The default button is OK, so mrCancel shows that
    // closing the box does not take the default.
    EXPECT_EQ(ShowMessageBoxWindow(p), mrCancel);
  }
  SetMessageDlgHandler(std::move(old));
}

// Tab and Shift+Tab walk the buttons in the reading order, and Return answers the focused one.
TEST_F(ApplicationTest, TabWalksAMessageBoxsButtons) {
  TMessageDlgHandler old = SetMessageDlgHandler(ShowMessageBoxWindow);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    std::vector<String> focused;
    ScopedModalHook hook([&](TCustomForm* box) {
      auto now = [&] {
        auto* b = dynamic_cast<TButton*>(box->ActiveControl());
        // The & is stripped so that the names compare the same with or without an access key; a ?
        // in the list means the focus was not on a button.
        focused.push_back(b ? StringReplace(b->Caption(), u"&", u"", {rfReplaceAll}) : u"?");
      };
      // The walk is Yes, Tab to No, Tab to Cancel, Shift+Tab back to No, then Return. Ending on No
      // matters: IDNO proves that Return answers the focused button and not the one focused first.
      now();
      PressKey(VK_TAB);
      now();
      PressKey(VK_TAB);
      now();
      PressKey(VK_TAB, TShiftState{ssShift});
      now();
      PressKey(VK_RETURN);
    });
    const UINT flags = MB_YESNOCANCEL | MB_ICONQUESTION | (rtl ? MB_RTLREADING : 0);
    EXPECT_EQ(MessageBox(u"?", u"box", flags), IDNO);
    // The order is the same both ways, Yes, No, Cancel, No; reading right to left changes the
    // captions' language and the places, not the Tab order.
    const std::vector<String> expected = rtl ? std::vector<String>{u"بله", u"خیر", u"انصراف", u"خیر"}
                                             : std::vector<String>{u"Yes", u"No", u"Cancel", u"No"};
    EXPECT_EQ(focused, expected);
  }
  SetMessageDlgHandler(std::move(old));
}

TEST_F(ApplicationTest, OnExceptionReplacesTheErrorBox) {
  std::vector<String> seen;
  Application->OnException = [&](TObject* Sender, const Exception& E) {
    seen.push_back(E.Message() + (Sender == Application ? u" (application)" : u""));
  };
  try {
    throw EConvertError(u"bad");
  } catch (...) {
    // Only the sender is passed, so this has to be called inside the catch block, while the
    // exception is still the current one.
    Application->HandleException(Application);
  }
  // Cleared because the handler refers to the local list.
  Application->OnException = nullptr;
  EXPECT_EQ(seen, std::vector<String>{u"bad (application)"});
}

TEST_F(ApplicationTest, IdleRunsWhenNothingWaitsAndProcessMessagesNests) {
  Integer idles = 0;
  // Calls 1 and 2 leave Done false and the idle step is repeated; call 3 sets it, and the posted
  // WM_NULL gives the loop a message to wake up on.
  Application->OnIdle = [&](TObject*, bool& Done) {
    ++idles;
    Done = idles >= 3;  // not done: called again without waiting
    if (Done) PostMessage(Application->Handle(), WM_NULL, 0, 0);  // done: the loop waits for this
  };
  for (Integer i = 0; i < 10 && idles < 3; ++i) Application->HandleMessage();
  Application->OnIdle = nullptr;
  EXPECT_EQ(idles, 3);

  Owned<TForm> f(new TForm(Application));
  std::vector<String> order;
  HWND h = f->Handle();
  WNDPROC old = nullptr;
  // A window procedure is a plain function pointer, so the lambda can't capture; it reaches the
  // local list and the former procedure through these statics.
  static std::vector<String>* log = nullptr;
  static WNDPROC previous = nullptr;
  log = &order;
  old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 1) {
      log->push_back(u"outer begins");
      PostMessage(w, WM_USER + 2, 0, 0);
      Application->ProcessMessages();  // handles the message posted just now, inside this one
      log->push_back(u"outer ends");
      return 0;
    }
    if (m == WM_USER + 2) {
      log->push_back(u"inner");
      return 0;
    }
    return CallWindowProc(previous, w, m, wp, lp);
  })));
  // Has to be set before a message is dispatched to the window, because the new procedure passes
  // everything it doesn't know on to it.
  previous = old;
  PostMessage(h, WM_USER + 1, 0, 0);
  Pump(2);
  EXPECT_EQ(order, (std::vector<String>{u"outer begins", u"inner", u"outer ends"}));
  // The form's own procedure goes back before the form is destroyed, so its closing messages don't
  // pass through the test's procedure.
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

TEST_F(ApplicationTest, TheWheelGoesToTheControlThenToItsParent) {
  Owned<TForm> f(new TForm(Application));
  f->SetClientWidth(200);
  f->SetClientHeight(100);
  auto* panel = new TPanel(f.get());
  panel->SetParent(f.get());
  panel->SetBounds(10, 10, 100, 60);
  std::vector<String> log;
  // Takes the upward turn and declines the downward one, so only the second turn goes on to the
  // form: 120 is logged once, -120 is followed by form down.
  panel->OnMouseWheel = [&](TObject*, TShiftState, Integer Delta, TPoint, bool& Handled) {
    log.push_back(u"panel " + IntToStr(Delta));
    Handled = Delta > 0;
  };
  f->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    log.push_back(u"form down");
    Handled = true;
  };
  ShowAndActivate(f.get());
  MoveMouseTo(panel, TPoint(20, 20));
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, DWORD(WHEEL_DELTA), 0);
  Pump(1);
  // The amount is unsigned, so -120 is passed wrapped round and has to come out as -120 again in
  // the handler.
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, DWORD(-WHEEL_DELTA), 0);
  Pump(1);
  EXPECT_EQ(log, (std::vector<String>{u"panel 120", u"panel -120", u"form down"}));
}

TEST_F(ApplicationTest, FontColourAndReadingOrderComeFromTheParentUntilSet) {
  Owned<TForm> f(new TForm(Application));
  f->Font()->SetName(u"B Nazanin");
  f->SetBiDiMode(bdRightToLeft);
  auto* panel = new TPanel(f.get());
  panel->SetParent(f.get());
  auto* label = new TLabel(f.get());
  label->SetParent(panel);
  EXPECT_EQ(label->Font()->Name(), u"B Nazanin");
  EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(label->Color(), panel->Color());
  f->Font()->SetSize(12);
  EXPECT_EQ(label->Font()->Size(), 12);  // passed down two levels
  // Changing one property of the label's font cuts it off from the parent's font as a whole: the
  // size stays at the 12 it had inherited when the form goes to 14.
  label->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(label->ParentFont());
  f->Font()->SetSize(14);
  EXPECT_EQ(label->Font()->Size(), 12);  // its own font now
  panel->SetColor(clYellow);
  EXPECT_EQ(label->Color(), clYellow);
  label->SetBiDiMode(bdLeftToRight);
  f->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(label->BiDiMode(), bdLeftToRight);
  // Turning the link on again drops the label's own order and takes the parent's at once.
  label->SetParentBiDiMode(true);
  EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
}

TEST_F(ApplicationTest, FormsCentreOnTheScreenAndTellOfResizing) {
  Owned<TForm> f(new TForm(Application));
  f->SetBorderStyle(bsSizeable);
  f->SetPosition(poScreenCenter);
  f->SetClientWidth(300);
  f->SetClientHeight(200);
  Integer resizes = 0;
  f->OnResize = [&](TObject*) { ++resizes; };
  ShowAndActivate(f.get());
  TRect work = Screen->WorkAreaRect();
  // Centred by its outer size within the work area, not the whole screen. With a work area 800
  // wide starting at 0, the 316 wide form would stand at (800 - 316) / 2 = 242.
  EXPECT_EQ(f->Left(), work.Left + (work.Width() - f->Width()) / 2);
  EXPECT_EQ(f->Top(), work.Top + (work.Height() - f->Height()) / 2);
  EXPECT_EQ(f->Width(), 300 + 16);  // the sizing frame
  // Showing the form may already have raised OnResize, so only calls after this point count.
  Integer before = resizes;
  f->SetClientWidth(350);
  Pump();
  EXPECT_EQ(f->ClientWidth(), 350);
  EXPECT_GT(resizes, before);
  bool destroyed = false;
  f->OnDestroy = [&](TObject*) { destroyed = true; };
  // release() gives up the ownership first, otherwise the form would be freed a second time at the
  // end of the scope.
  f.release()->Free();
  EXPECT_TRUE(destroyed);
}

TEST_F(ApplicationTest, TopLevelKinds) {
  // Stay on top.
  Owned<TForm> f(new TForm(Application));
  f->SetFormStyle(fsStayOnTop);
  // The handle is asked for anew at each check, so the test doesn't depend on the window surviving
  // a change of style.
  EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & LONG(WS_EX_TOPMOST));
  f->SetFormStyle(fsNormal);
  EXPECT_FALSE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & LONG(WS_EX_TOPMOST));
  // A never-activated popup.
  WNDCLASS wc;
  wc.lpszClassName = u"TestPopupWindow";
  RegisterClass(wc);
  HWND popup = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_LAYERED, u"TestPopupWindow", u"", WS_POPUP,
                              10, 10, 40, 30, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(popup, nullptr);
  // Noted before the popup is shown, to prove that showing it leaves the active window as it was.
  HWND active = GetActiveWindow();
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  Pump();
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(GetActiveWindow(), active);
  // Layered: a constant opacity, then a picture with its own alpha.
  EXPECT_TRUE(SetLayeredWindowAttributes(popup, 0, 128, LWA_ALPHA));
  Byte alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(popup, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(40, 30);
  HDC mem = CreateCompatibleDC(nullptr);
  // ReleaseHandle makes the bitmap the test's own. Selecting the old object back below returns it
  // for deletion, which has to happen before the DC goes.
  HGDIOBJ old = SelectObject(mem, picture.ReleaseHandle());
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  TPoint dst(50, 60), src;
  TSize size(40, 30);
  // The one call sets picture, place and size, which is why the window is then found at 50, 60 and
  // no longer at 10, 10.
  EXPECT_TRUE(UpdateLayeredWindow(popup, nullptr, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA));
  DeleteObject(SelectObject(mem, old));
  DeleteDC(mem);
  TRect r;
  GetWindowRect(popup, &r);
  EXPECT_EQ(r, Bounds(50, 60, 40, 30));
  EXPECT_FALSE(GetLayeredWindowAttributes(popup, nullptr, &alpha, &flags));  // now from a picture
  // A shaped window: the region is the window's from now on.
  HRGN round = CreateEllipticRgn(0, 0, 40, 30);
  EXPECT_EQ(SetWindowRgn(popup, round, true), 1);
  // GetWindowRgn fills a region that already exists, so an empty one is made first. This copy is
  // the test's to delete, unlike the one handed to the window.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(popup, copy), 0);
  EXPECT_TRUE(PtInRegion(copy, 20, 15));
  // The corner point lies inside the 40 by 30 rectangle but outside the ellipse, so it tells the
  // shape from a plain window.
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  DeleteObject(copy);
  DestroyWindow(popup);
}

TEST_F(ApplicationTest, HelpIsSilent) {
  Owned<TForm> f(new TForm(Application));
  auto* e = new TEdit(f.get());
  e->SetParent(f.get());
  // A help file and a context number are set so that F1 has something to ask for; silence must not
  // come from having no help assigned.
  f->SetHelpFile(u"DEZodu.roz");
  e->SetHelpContext(12);
  ShowAndActivate(f.get());
  e->SetFocus();
  Pump();
  PressKey(VK_F1);
  EXPECT_FALSE(Application->HelpContext(12));
  EXPECT_FALSE(Application->HelpKeyword(u"print"));
  EXPECT_FALSE(Application->HelpCommand(1, 0));
  // No box, no window: TearDown checks no box was shown.
}

TEST_F(ApplicationTest, AMissingFormDescriptionIsAnError) {
  Owned<TForm> f(new TForm(Application));
  EXPECT_THROW(f->LoadFormDescription(u"NoSuchForm"), EResNotFound);
  // A broken description names its line.
  try {
    // The quote opened before x is never closed on its line. FAIL leaves the test if nothing is
    // thrown, so the catch below is reached only by a real error.
    f->ReadFormText(u"object F: TForm\n  Caption = 'x\nend\n");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"line"), String::npos);
  }
  try {
    // Well-formed text this time, so the error has to come from looking up the property, and its
    // message must name it.
    f->ReadFormText(u"object F: TForm\n  NoSuchProperty = 1\nend\n");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"NoSuchProperty"), String::npos);
  }
}

}  // namespace
