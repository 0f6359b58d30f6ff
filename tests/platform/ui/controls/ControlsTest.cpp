// Controls: message routing (a descendant's handler before the default), replaced window
// procedures, layout by Align and Anchors in both reading orders, constraints, the mouse (graphic
// children, enter and leave, double clicks, capture), hints, the keyboard preview, repeated keys,
// freeing controls and messages to freed ones.
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>

#include "platform/classes/SyncObjs.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Timers.h"
#include "tests/platform/ui/UiTestSupport.h"

// The backend's entry point for keys as from the window system (exported by QtGui for its test
// library).
Q_GUI_EXPORT bool qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {

using namespace UiTest;

// An edit whose character handler runs before the edit's own: it drops 'x' and writes the
// Arabic yeh as the Persian one.
class TFilterEdit : public TEdit {
 public:
  explicit TFilterEdit(TComponent* AOwner) : TEdit(AOwner) {}
  std::vector<String> Log;
  UINT Custom = RegisterWindowMessage(u"TessorTestCustom");

 protected:
  void WMChar(TMessage& Message) override {
    Log.push_back(u"override " + String(1, Char(Message.CharCode())));
    if (Message.CharCode() == u'x') return;
    if (Message.CharCode() == 0x064A) Message.SetCharCode(0x06CC);
    TEdit::WMChar(Message);
    Log.push_back(u"after default: " + Text());
  }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == Custom || Message.Msg == WM_USER + 7) {
      Log.push_back(u"custom");
      Message.Result = 42;
      return;
    }
    TEdit::Dispatch(Message);
  }
};

struct FormFixture : public ::testing::Test {
  TForm* Form = nullptr;
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsSingle);
    Form->SetClientWidth(300);
    Form->SetClientHeight(200);
    Form->SetAutoScroll(false);
    StrayBoxes().clear();
  }
  void TearDown() override {
    if (Form) Form->Free();
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
  // Shows the form with the focus in Control; the backend's widget that has the focus (null if
  // none), whose window the window system's keys go to.
  QWidget* ShowFocused(TWinControl* Control) {
    ShowAndActivate(Form);
    Control->SetFocus();
    Pump();
    QWidget* focus = QApplication::focusWidget();
    KeyWindow = focus ? focus->window()->windowHandle() : nullptr;
    return focus;
  }
  // A key as the window system brings it to the focused window, and what it leads to.
  void SystemKey(QEvent::Type Type, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const char16_t* Text = u"") {
    qt_handleKeyEvent(KeyWindow, Type, Key, Mods, QString::fromStdU16String(Text), false, 1);
    Pump(1);
  }
  QWindow* KeyWindow = nullptr;
};

using ControlsTest = FormFixture;

TEST_F(ControlsTest, ADescendantsHandlerRunsBeforeTheDefault) {
  auto* e = new TFilterEdit(Form);
  e->SetParent(Form);
  std::vector<String> keyPresses;
  e->OnKeyPress = [&](TObject*, Char& Key) { keyPresses.push_back(String(1, Key)); };
  ShowAndActivate(Form);
  e->SetFocus();
  Pump();
  TypeText(u"يxب");
  EXPECT_EQ(e->Text(), u"یب");
  EXPECT_EQ(keyPresses, (std::vector<String>{u"ی", u"ب"}));  // the override changed what OnKeyPress sees
  EXPECT_EQ(e->Log, (std::vector<String>{u"override ي", u"after default: ی", u"override x", u"override ب",
                                         u"after default: یب"}));
  // The same through SendMessage, and messages of the descendant's own.
  e->Log.clear();
  SendMessage(e->Handle(), WM_CHAR, u'x', 0);
  EXPECT_EQ(e->Text(), u"یب");
  EXPECT_EQ(SendMessage(e->Handle(), e->Custom, 0, 0), 42);
  EXPECT_EQ(e->Perform(WM_USER + 7, 0, 0), 42);
  EXPECT_EQ(e->Log, (std::vector<String>{u"override x", u"custom", u"custom"}));
}

TEST_F(ControlsTest, ReplacedWindowProceduresSeeMessagesFirstAndChainOn) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  std::vector<String> seen;
  // The control's own way: WindowProc.
  TWndMethod old = e->WindowProc();
  e->SetWindowProc([&, old](TMessage& m) {
    if (m.Msg == WM_CHAR) seen.push_back(u"method " + String(1, Char(m.WParam)));
    if (m.Msg == WM_CHAR && m.WParam == u'!') return;  // swallowed
    old(m);
  });
  // The system's way: the window procedure of the window.
  static std::vector<String>* log = nullptr;
  static WNDPROC previous = nullptr;
  log = &seen;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      e->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_CHAR) log->push_back(u"proc " + String(1, Char(wp)));
        return CallWindowProc(previous, w, msg, wp, lp);
      })));
  ASSERT_NE(previous, nullptr);
  SendMessage(e->Handle(), WM_CHAR, u'م', 0);
  SendMessage(e->Handle(), WM_CHAR, u'!', 0);
  EXPECT_EQ(e->Text(), u"م");
  EXPECT_EQ(seen, (std::vector<String>{u"proc م", u"method م", u"proc !", u"method !"}));
  SetWindowLongPtr(e->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  e->SetWindowProc(old);
  log = nullptr;
}

// ---- Layout

struct TAlignCase {
  TAlign Align;
  TRect Expected;  // after alignment in a 300 x 200 client area
};

TEST_F(ControlsTest, AlignGivesThePlatformsLayoutInBothReadingOrdersAndFlipChildrenMirrorsIt) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Integer(mode));
    auto* panel = new TPanel(Form);
    panel->SetBevelOuter(bvNone);
    panel->SetParent(Form);
    panel->SetBiDiMode(mode);
    panel->SetBounds(0, 0, 300, 200);
    // Added in this order; each with its own width or height.
    const TAlignCase cases[] = {
        {alTop, TRect(0, 0, 300, 30)},      {alBottom, TRect(0, 180, 300, 200)}, {alLeft, TRect(0, 30, 40, 180)},
        {alRight, TRect(250, 30, 300, 180)}, {alClient, TRect(40, 30, 250, 180)}, {alTop, TRect(0, 30, 300, 45)},
    };
    std::vector<TControl*> controls;
    Integer n = 0;
    for (const TAlignCase& c : cases) {
      auto* p = new TPanel(Form);
      p->SetParent(panel);
      // Sizes and (for the second alTop) a place below the first.
      p->SetBounds(0, n == 5 ? 100 : 0, c.Align == alLeft ? 40 : c.Align == alRight ? 50 : 10,
                   c.Align == alTop ? (n == 5 ? 15 : 30) : c.Align == alBottom ? 20 : 10);
      p->SetAlign(c.Align);
      controls.push_back(p);
      ++n;
    }
    // The second top panel sits under the first: the client area and the sides shrink.
    const TRect expected[] = {TRect(0, 0, 300, 30),    TRect(0, 180, 300, 200), TRect(0, 45, 40, 180),
                              TRect(250, 45, 300, 180), TRect(40, 45, 250, 180), TRect(0, 30, 300, 45)};
    for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), expected[i]) << i;
    panel->FlipChildren(true);
    const TRect flipped[] = {TRect(0, 0, 300, 30),    TRect(0, 180, 300, 200), TRect(260, 45, 300, 180),
                             TRect(0, 45, 50, 180),    TRect(50, 45, 260, 180), TRect(0, 30, 300, 45)};
    for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), flipped[i]) << i;
    EXPECT_EQ(controls[2]->Align(), alRight);
    EXPECT_EQ(controls[3]->Align(), alLeft);
    panel->Free();
  }
}

TEST_F(ControlsTest, AnchorsKeepTheirDistancesInBothReadingOrders) {
  struct Case {
    TAnchors Anchors;
    TRect After;         // the parent grown by 100 x 50
    TRect AfterFlipped;  // flipped first (in a 300 wide parent), then grown
  } cases[] = {
      {TAnchors{akLeft, akTop}, TRect(10, 10, 60, 30), TRect(340, 10, 390, 30)},
      {TAnchors{akRight, akTop}, TRect(110, 10, 160, 30), TRect(240, 10, 290, 30)},
      {TAnchors{akLeft, akTop, akRight}, TRect(10, 10, 160, 30), TRect(240, 10, 390, 30)},
      {TAnchors{akLeft, akBottom}, TRect(10, 60, 60, 80), TRect(340, 60, 390, 80)},
      {TAnchors{akLeft, akTop, akRight, akBottom}, TRect(10, 10, 160, 80), TRect(240, 10, 390, 80)},
      {TAnchors{}, TRect(22, 15, 72, 35), TRect(328, 15, 378, 35)},  // the centre keeps its proportion
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Integer(mode) * 100 + Integer(c.Anchors.Bits()));
      for (bool flip : {false, true}) {
        auto* panel = new TPanel(Form);
        panel->SetBevelOuter(bvNone);
        panel->SetParent(Form);
        panel->SetBiDiMode(mode);
        panel->SetBounds(0, 0, 300, 200);
        auto* child = new TPanel(Form);
        child->SetParent(panel);
        child->SetBounds(10, 10, 50, 20);
        child->SetAnchors(c.Anchors);
        if (flip) panel->FlipChildren(false);
        panel->SetBounds(0, 0, 400, 250);
        EXPECT_EQ(child->BoundsRect(), flip ? c.AfterFlipped : c.After) << flip;
        panel->Free();
      }
    }
  }
}

TEST_F(ControlsTest, AFormScrollsToShowWhatLiesBeyondItsClientArea) {
  Form->SetAutoScroll(true);
  auto* far = new TPanel(Form);
  far->SetParent(Form);
  far->SetBounds(10, 350, 50, 40);  // below the 200 pixels of client area
  ShowAndActivate(Form);
  EXPECT_TRUE(GetWindowLong(Form->Handle(), GWL_STYLE) & LONG(WS_VSCROLL));
  EXPECT_EQ(Form->VertScrollBar()->Range(), 0);  // computed, not set
  Form->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Form->VertScrollBar()->Position(), 8);
  EXPECT_EQ(far->Top(), 342);
  Form->VertScrollBar()->SetPosition(1000);  // clamped to the end
  EXPECT_EQ(Form->VertScrollBar()->Position(), 390 - Form->ClientHeight());
  EXPECT_EQ(far->Top() + far->Height(), Form->ClientHeight());
  Form->ScrollInView(far);
  far->SetTop(far->Top() - 300);  // everything fits again: the bar goes, the view returns
  Pump();
  EXPECT_FALSE(GetWindowLong(Form->Handle(), GWL_STYLE) & LONG(WS_VSCROLL));
}

TEST_F(ControlsTest, ConstraintsBoundTheSize) {
  auto* p = new TPanel(Form);
  p->SetParent(Form);
  p->Constraints()->SetMinWidth(50);
  p->Constraints()->SetMaxHeight(40);
  p->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(p->Width(), 50);
  EXPECT_EQ(p->Height(), 40);
  bool asked = false;
  p->OnCanResize = [&](TObject*, Integer& W, Integer&, bool& Resize) {
    asked = true;
    Resize = W < 200;
  };
  p->SetBounds(0, 0, 300, 30);
  EXPECT_TRUE(asked);
  EXPECT_EQ(p->Width(), 50);
}

// ---- Mouse

class TProbe : public TGraphicControl {
 public:
  explicit TProbe(TComponent* AOwner) : TGraphicControl(AOwner) {}
  std::vector<String> Log;

 protected:
  void MouseDown(TMouseButton, TShiftState Shift, Integer X, Integer Y) override {
    Log.push_back(u"down " + IntToStr(X) + u"," + IntToStr(Y) + (Shift.Contains(ssDouble) ? u" double" : u""));
  }
  void MouseUp(TMouseButton, TShiftState, Integer X, Integer Y) override {
    Log.push_back(u"up " + IntToStr(X) + u"," + IntToStr(Y));
  }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_MOUSEENTER && Message.LParam == 0) Log.push_back(u"enter");
    if (Message.Msg == CM_MOUSELEAVE && Message.LParam == 0) Log.push_back(u"leave");
    TGraphicControl::Dispatch(Message);
  }
};

TEST_F(ControlsTest, GraphicChildrenGetTheirParentsMouseMessages) {
  auto* probe = new TProbe(Form);
  probe->SetParent(Form);
  probe->SetBounds(50, 40, 100, 50);
  Integer clicks = 0, doubleClicks = 0;
  probe->OnClick = [&](TObject*) { ++clicks; };
  probe->OnDblClick = [&](TObject*) { ++doubleClicks; };
  ShowAndActivate(Form);
  MoveMouseTo(Form, TPoint(10, 10));
  MoveMouseTo(Form, TPoint(60, 50));
  ClickAt(Form, TPoint(60, 50));
  ClickAt(Form, TPoint(60, 50));  // quickly again: a double click
  MoveMouseTo(Form, TPoint(250, 150));
  EXPECT_EQ(probe->Log, (std::vector<String>{u"enter", u"down 10,10", u"up 10,10", u"down 10,10 double",
                                             u"up 10,10", u"leave"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ControlsTest, MouseCaptureKeepsTheMouseWhileTheButtonIsDown) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 80, 80);
  std::vector<TPoint> moves;
  panel->OnMouseMove = [&](TObject*, TShiftState Shift, Integer X, Integer Y) {
    if (Shift.Contains(ssLeft)) moves.push_back(TPoint(X, Y));
  };
  ShowAndActivate(Form);
  MoveMouseTo(panel, TPoint(20, 20));
  TPoint s = panel->ClientToScreen(TPoint(20, 20));
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  Pump(1);
  EXPECT_TRUE(panel->MouseCapture());
  SetCursorPos(s.X + 150, s.Y + 5);  // far outside the panel
  mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  Pump(1);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Pump(1);
  EXPECT_FALSE(panel->MouseCapture());
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), TPoint(170, 25));
}

TEST_F(ControlsTest, HintsShowTheShortPartAndTellTheLongPart) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 120, 60);
  panel->SetHint(u"ذخیره|ذخیره فاکتور در پرونده");
  panel->SetShowHint(true);
  String longHint;
  Application->OnHint = [&](TObject*) { longHint = Application->Hint(); };
  Integer savedPause = Application->HintPause();
  Application->SetHintPause(10);
  ShowAndActivate(Form);
  MoveMouseTo(panel, TPoint(30, 30));
  for (Integer i = 0; i < 300 && !(Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle())); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Pump(1);
  }
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  EXPECT_EQ(Application->HintWindow()->Caption(), u"ذخیره");
  EXPECT_EQ(longHint, u"ذخیره فاکتور در پرونده");
  // A click hides it.
  ClickAt(panel, TPoint(30, 30));
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));
  Application->SetHintPause(savedPause);
  Application->OnHint = nullptr;
}

// ---- Keyboard

TEST_F(ControlsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  std::vector<String> order;
  Form->SetKeyPreview(true);
  Form->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    order.push_back(u"form " + IntToStr(Key));
    if (Key == VK_F2) Key = 0;  // taken by the form
  };
  e->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { order.push_back(u"edit " + IntToStr(Key)); };
  Form->OnKeyPress = [&](TObject*, Char& Key) {
    if (Key == u'۱') Key = u'1';  // Persian digits become Latin ones
  };
  ShowAndActivate(Form);
  e->SetFocus();
  Pump();
  PressKey(VK_F2);
  PressKey(VK_F3);
  TypeText(u"۱۲");
  EXPECT_EQ(order, (std::vector<String>{u"form 113", u"form 114", u"edit 114", u"form 231", u"edit 231",
                                        u"form 231", u"edit 231"}));
  EXPECT_EQ(e->Text(), u"1۲");
}

// A loaded client reads a key let go and pressed again at once (the same server time) as the
// keyboard's own repeat: each press still types, and says it repeats the key.
TEST_F(ControlsTest, KeysTheBackendTakesForRepeatsTypeEachTime) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  std::vector<String> seen;
  TWndMethod old = e->WindowProc();
  e->SetWindowProc([&, old](TMessage& m) {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP)
      seen.push_back(String(m.Msg == WM_KEYDOWN ? u"down" : u"up") + ((m.LParam & KF_REPEAT_BIT) ? u"+" : u""));
    if (m.Msg == WM_CHAR) seen.push_back(String(1, Char(m.WParam)));
    old(m);
  });
  ASSERT_NE(ShowFocused(e), nullptr);
  const struct {
    QEvent::Type Type;
    int Key;
    const char16_t* Text;
    bool Repeat;
  } keys[] = {
      {QEvent::KeyPress, Qt::Key_A, u"a", false},   {QEvent::KeyRelease, Qt::Key_A, u"", true},
      {QEvent::KeyPress, Qt::Key_A, u"a", true},    {QEvent::KeyRelease, Qt::Key_A, u"", true},
      {QEvent::KeyPress, Qt::Key_A, u"a", true},    {QEvent::KeyRelease, Qt::Key_A, u"", false},
      {QEvent::KeyPress, 0x0633, u"\u0633", false}, {QEvent::KeyRelease, 0x0633, u"", true},
      {QEvent::KeyPress, 0x0633, u"\u0633", true},  {QEvent::KeyRelease, 0x0633, u"", false},
  };
  for (const auto& k : keys)
    qt_handleKeyEvent(KeyWindow, k.Type, k.Key, Qt::NoModifier, QString::fromStdU16String(k.Text), k.Repeat, 1);
  Pump();
  EXPECT_EQ(e->Text(), u"aaa\u0633\u0633");
  EXPECT_EQ(seen, (std::vector<String>{u"down", u"a", u"up+", u"down+", u"a", u"up+", u"down+", u"a", u"up+",
                                       u"down", u"\u0633", u"up+", u"down+", u"\u0633", u"up+"}));
}

// Ctrl+N opens a modal box before Ctrl is let go: the release goes to a window that takes no
// input, or is lost. Ctrl must not stay held: the box's Tab is Tab, not Ctrl+Tab.
TEST_F(ControlsTest, AModifierLetGoWhereNoInputIsTakenIsNotHeldAfterwards) {
  auto* e1 = new TEdit(Form);
  e1->SetParent(Form);
  auto* e2 = new TEdit(Form);
  e2->SetParent(Form);
  e2->SetTop(40);
  ASSERT_NE(ShowFocused(e1), nullptr);
  // Let go while the form takes no input: noted at once.
  SystemKey(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  ASSERT_LT(GetKeyState(VK_CONTROL), 0);
  EnableWindow(Form->Handle(), false);
  SystemKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  EnableWindow(Form->Handle(), true);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  // The release lost altogether: the next key, pressed without Ctrl, says so.
  SystemKey(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  ASSERT_LT(GetKeyState(VK_CONTROL), 0);
  SystemKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, u"\t");
  SystemKey(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_TRUE(e2->Focused()) << "Tab was taken for Ctrl+Tab";
}

// The balloon of a refused key stays after the key is let go and goes with the next key.
TEST_F(ControlsTest, AnEditBalloonOutlivesTheRefusedKeysReleaseAndGoesWithTheNextKey) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  e->OnKeyPress = [&](TObject*, Char& Key) {
    if (Key != u'x') return;
    Key = 0;
    EDITBALLOONTIP tip{DWORD(sizeof(EDITBALLOONTIP)), u"«x» پذیرفته نشد", u"فقط رقم", TTI_ERROR};
    SendMessage(e->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
  };
  QWidget* focus = ShowFocused(e);
  ASSERT_NE(focus, nullptr);
  auto balloon = []() -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("EditBalloon") && w->isVisible()) return w;
    return nullptr;
  };
  SystemKey(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x");
  ASSERT_NE(balloon(), nullptr);
  SystemKey(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, u"");
  ASSERT_NE(balloon(), nullptr) << "the key's release took the balloon away";
  EXPECT_EQ(e->Text(), u"");
  // Under the edit, the title above the text.
  const QPoint under = focus->mapToGlobal(QPoint(0, focus->height()));
  EXPECT_EQ(balloon()->geometry().top(), under.y());
  const QString shown = static_cast<QLabel*>(balloon())->text();
  EXPECT_LT(shown.indexOf(QStringLiteral("پذیرفته نشد")), shown.indexOf(QStringLiteral("فقط رقم")));
  SystemKey(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a");
  EXPECT_EQ(balloon(), nullptr);
  SystemKey(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"");
  EXPECT_EQ(e->Text(), u"a");
  // Asked away.
  SystemKey(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x");
  ASSERT_NE(balloon(), nullptr);
  SendMessage(e->Handle(), EM_HIDEBALLOONTIP, 0, 0);
  EXPECT_EQ(balloon(), nullptr);
}

// A control of its own that takes the focus and, when it says so, the arrow keys.
class TKeySink : public TCustomControl {
 public:
  TKeySink(TComponent* AOwner, bool WantArrows) : TCustomControl(AOwner), FWantArrows(WantArrows) { SetTabStop(true); }
  std::vector<Word> Keys;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TCustomControl::KeyDown(Key, Shift);
  }
  void WMGetDlgCode(TMessage& Message) override { Message.Result = FWantArrows ? DLGC_WANTARROWS : 0; }

 private:
  bool FWantArrows;
};

TEST_F(ControlsTest, CustomControlsTakeTheArrowsTheyAskFor) {
  auto* wants = new TKeySink(Form, true);
  wants->SetParent(Form);
  wants->SetBounds(10, 10, 100, 50);
  auto* plain = new TKeySink(Form, false);
  plain->SetParent(Form);
  plain->SetBounds(10, 80, 100, 50);
  ShowAndActivate(Form);
  wants->SetFocus();
  Pump();
  ASSERT_TRUE(wants->Focused());
  PressKey(VK_DOWN);
  PressKey(VK_RIGHT);
  EXPECT_EQ(wants->Keys, (std::vector<Word>{VK_DOWN, VK_RIGHT}));
  EXPECT_TRUE(wants->Focused());  // it kept them
  PressKey(VK_TAB);
  EXPECT_TRUE(plain->Focused());
  PressKey(VK_DOWN);  // not wanted: a dialog key that moves the focus
  EXPECT_TRUE(plain->Keys.empty());
  EXPECT_TRUE(wants->Focused());
}

// ---- Freeing

TEST_F(ControlsTest, ControlsGoWithTheirOwnerOrAloneAndTheirWindowsWithThem) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  auto* e1 = new TEdit(Form);
  e1->SetParent(panel);
  auto* e2 = new TEdit(Form);
  e2->SetParent(panel);
  ShowAndActivate(Form);
  e1->SetFocus();
  Pump();
  HWND h1 = e1->Handle(), h2 = e2->Handle(), hp = panel->Handle();
  const void* gone = static_cast<TWinControl*>(e1);
  EXPECT_TRUE(IsWindow(h1));
  EXPECT_EQ(Form->ActiveControl(), gone);
  e1->Free();  // by code, while it has the focus
  EXPECT_FALSE(IsWindow(h1));
  EXPECT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(Form->ComponentCount(), 2);
  EXPECT_NE(Form->ActiveControl(), gone);
  EXPECT_NE(Screen->ActiveControl(), gone);
  panel->Free();  // its children go with it, owned by the form or not
  EXPECT_FALSE(IsWindow(hp));
  EXPECT_FALSE(IsWindow(h2));
  EXPECT_EQ(Form->ComponentCount(), 0);
  Pump();
}

TEST_F(ControlsTest, MessagesToFreedControlsDoNothing) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  HWND h = e->Handle();
  Integer changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  PostMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"late"));
  PostMessage(h, WM_CHAR, u'x', 0);
  e->Free();
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(PostMessage(h, WM_CHAR, u'y', 0));
  EXPECT_FALSE(SetWindowText(h, u"x"));
  EXPECT_FALSE(IsWindow(h));
  Pump();  // the messages posted before the free are dropped
  EXPECT_EQ(changes, 0);
}

TEST_F(ControlsTest, AControlFreedInsideItsOwnHandlerIsSafe) {
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(10, 10, 80, 25);
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 100, 100, 21);
  bool clicked = false;
  button->OnClick = [&](TObject* Sender) {
    clicked = true;
    other->Free();                          // another control
    static_cast<TButton*>(Sender)->Free();  // and the one whose click this is
  };
  ShowAndActivate(Form);
  ClickAt(button, TPoint(10, 10));
  Pump();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(ControlsTest, ReleaseFreesTheFormAfterItsMessages) {
  auto* f = new TForm(Application);
  auto* button = new TButton(f);
  button->SetParent(f);
  button->OnClick = [f](TObject*) { f->Release(); };
  ShowAndActivate(f);
  HWND h = f->Handle();
  ClickAt(button, TPoint(5, 5));
  Pump();
  EXPECT_FALSE(IsWindow(h));
}

// ---- Timers and threads

TEST_F(ControlsTest, AnExceptionInATimerGoesToTheApplicationAndTheTimerGoesOn) {
  TestSupport::TCapture capture;
  Owned<TTimer> timer(new TTimer(nullptr));
  timer->SetInterval(10);
  Integer ticks = 0;
  timer->OnTimer = [&](TObject*) {
    if (++ticks == 1) throw Exception(u"یک خطا");
  };
  for (Integer i = 0; i < 600 && ticks < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pump(1);
  }
  EXPECT_GE(ticks, 3);
  ASSERT_EQ(capture.Shown.size(), 1u);
  EXPECT_EQ(capture.Shown[0].Text, u"یک خطا.");
}

class TSyncWorker : public TThread {
 public:
  TSyncWorker(std::thread::id* RanOn, std::atomic<bool>* Done) : TThread(false), FRanOn(RanOn), FDone(Done) {}

 protected:
  void Execute() override {
    Synchronize([this] { *FRanOn = std::this_thread::get_id(); });
    *FDone = true;
  }

 private:
  std::thread::id* FRanOn;
  std::atomic<bool>* FDone;
};

TEST_F(ControlsTest, SynchronizeRunsOnTheMainThreadWhileTheLoopRuns) {
  std::thread::id ranOn;
  std::atomic<bool> done{false};
  TSyncWorker* worker = TThread::Create<TSyncWorker>(&ranOn, &done);
  // The waiting loop wakes for the worker's call (or this test would hang).
  for (Integer i = 0; i < 100 && ranOn == std::thread::id(); ++i) Application->HandleMessage();
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(ranOn, MainThreadID());
  TObject::Free(worker);
}

}  // namespace
