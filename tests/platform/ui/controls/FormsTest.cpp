// Forms made from descriptions and driven as a user drives them: typing (Persian included),
// clicks, dialog keys, modal loops (nested, with timers), closing, and errors in handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <thread>

#include "platform/classes/FormText.h"
#include "platform/classes/SyncObjs.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/internal/WindowHandle.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;
using TestSupport::TCapture;

// Builds forms from text descriptions, drives them with keys, clicks, messages and Qt events, and
// checks what reached their handlers. The description names its handlers (OnClick = btnOKClick),
// so FormsTest registers those names before MakeForm reads it; the handlers then leave their
// traces in the form's counters and Log. Tests that show a form usually call Pump, so that waiting
// messages are handled before they look. ShowModal blocks, so modal tests act from a hook that
// runs inside the loop. The streaming test at the end uses a plain TForm and needs none of this.
class TTestForm : public TForm {
  TESSOR_CLASS(TTestForm, TForm)
 public:
  explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {}
  // Looked up by component name at each call. The result is null when the name is missing or
  // belongs to another class, for example before the description has been read.
  TEdit* Edit1() const { return dynamic_cast<TEdit*>(FindComponent(u"Edit1")); }
  TEdit* Edit2() const { return dynamic_cast<TEdit*>(FindComponent(u"Edit2")); }
  TButton* OkButton() const { return dynamic_cast<TButton*>(FindComponent(u"btnOK")); }
  TButton* CancelButton() const { return dynamic_cast<TButton*>(FindComponent(u"btnCancel")); }

  Integer Changes = 0;
  Integer OkClicks = 0;
  String LastChangeText;
  std::vector<String> Log;
  std::function<void()> OnOk;

  void Edit1Change(TObject*) {
    ++Changes;
    LastChangeText = Edit1()->Text();
  }
  void btnOKClick(TObject*) {
    ++OkClicks;
    Log.push_back(u"ok");
    // Last, so the click is counted and logged even when OnOk throws.
    if (OnOk) OnOk();
  }
  void FormCreate(TObject*) { Log.push_back(u"create"); }
  void FormShow(TObject*) { Log.push_back(u"show"); }
  void FormActivate(TObject*) { Log.push_back(u"activate"); }
  void Edit2Enter(TObject*) { Log.push_back(u"enter2"); }
  void Edit2Exit(TObject*) { Log.push_back(u"exit2"); }
};
TESSOR_IMPLEMENT_CLASS(TTestForm, TForm)

const String TestFormText = uR"(object TestForm: TTestForm
  Left = 120
  Top = 90
  BorderStyle = bsDialog
  Caption = 'آزمایش فرم'
  ClientHeight = 160
  ClientWidth = 320
  Font.Name = 'Tahoma'
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnShow = FormShow
  object Label1: TLabel
    Left = 8
    Top = 12
    Caption = '&نام :'
    FocusControl = Edit2
  end
  object Edit1: TEdit
    Left = 60
    Top = 8
    Width = 200
    TabOrder = 0
    Text = 'آغاز'
    OnChange = Edit1Change
  end
  object Edit2: TEdit
    Left = 60
    Top = 40
    Width = 200
    TabOrder = 1
    OnEnter = Edit2Enter
    OnExit = Edit2Exit
  end
  object btnOK: TButton
    Left = 150
    Top = 120
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
    OnClick = btnOKClick
  end
  object btnCancel: TButton
    Left = 235
    Top = 120
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 3
  end
end
)";

class FormsTest : public ::testing::Test {
 protected:
  // The methods and the class have to be known before a description that names them is read, so
  // this runs ahead of each MakeForm.
  void SetUp() override {
    RegisterClassProps<TTestForm>([](TPropRegistrar<TTestForm>& r) {
      r.Method(u"Edit1Change", &TTestForm::Edit1Change);
      r.Method(u"btnOKClick", &TTestForm::btnOKClick);
      r.Method(u"FormCreate", &TTestForm::FormCreate);
      r.Method(u"FormShow", &TTestForm::FormShow);
      r.Method(u"FormActivate", &TTestForm::FormActivate);
      r.Method(u"Edit2Enter", &TTestForm::Edit2Enter);
      r.Method(u"Edit2Exit", &TTestForm::Edit2Exit);
    });
    RegisterClass(TTestForm::StaticClass());
    StrayBoxes().clear();
  }
  void TearDown() override {
    // Handles the waiting messages first, so that a box they open is still counted against this
    // test.
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty()) << "a message box nobody expected";
  }
  // The form belongs to Application, which outlives the test. Callers therefore wrap it in Owned
  // or free it themselves, or it would stay alive into later tests.
  static TTestForm* MakeForm() {
    auto* f = new TTestForm(Application);
    f->ReadFormText(TestFormText);
    return f;
  }
};

TEST_F(FormsTest, DescriptionBuildsTheFormAndBindsItsHandlers) {
  Owned<TTestForm> f(MakeForm());
  EXPECT_EQ(f->Caption(), u"آزمایش فرم");
  EXPECT_EQ(f->ClientWidth(), 320);
  EXPECT_EQ(f->ClientHeight(), 160);
  EXPECT_EQ(f->BorderStyle(), bsDialog);
  ASSERT_NE(f->Edit1(), nullptr);
  EXPECT_EQ(f->Edit1()->Parent(), f.get());
  EXPECT_EQ(f->Edit1()->Text(), u"آغاز");
  EXPECT_EQ(f->Edit1()->Height(), 21);  // Tahoma 8: 13 pixels of text and the frame
  EXPECT_TRUE(f->OkButton()->Default());
  EXPECT_EQ(f->OkButton()->ModalResult(), mrOk);
  // Reading the description fires OnCreate and nothing else; OnShow and OnActivate wait until the
  // form is shown.
  EXPECT_EQ(f->Log, std::vector<String>{u"create"});
  EXPECT_FALSE(f->Visible());
  auto* label = dynamic_cast<TLabel*>(f->FindComponent(u"Label1"));
  ASSERT_NE(label, nullptr);
  // Label1 names Edit2 before the description has reached it, so the reference can be settled only
  // once Edit2 exists.
  EXPECT_EQ(label->FocusControl(), f->Edit2());
  // The handler names stream back out as they came in.
  String text = WriteComponentToText(f.get());
  EXPECT_NE(text.find(u"OnChange = Edit1Change"), String::npos);
  EXPECT_NE(text.find(u"OnClick = btnOKClick"), String::npos);
  EXPECT_NE(text.find(u"ClientWidth = 320"), String::npos);
}

TEST_F(FormsTest, TypingPersianThroughTheKeyboardReachesTheEdit) {
  Owned<TTestForm> f(MakeForm());
  ShowAndActivate(f.get());
  f->Edit1()->SetFocus();
  Pump();
  ASSERT_TRUE(f->Edit1()->Focused());
  // The edit starts with the text from the description; selecting it makes the first typed letter
  // replace it.
  f->Edit1()->SelectAll();
  TypeText(u"سلام دنیا");
  EXPECT_EQ(f->Edit1()->Text(), u"سلام دنیا");
  EXPECT_EQ(f->LastChangeText, u"سلام دنیا");
  EXPECT_TRUE(f->Edit1()->Modified());
  // Backspace and undo are the edit's own.
  PressKey(VK_BACK);
  EXPECT_EQ(f->Edit1()->Text(), u"سلام دنی");
  PressKey('Z', TShiftState{ssCtrl});
  // One undo takes back only the backspace, not the typing before it.
  EXPECT_EQ(f->Edit1()->Text(), u"سلام دنیا");
}

TEST_F(FormsTest, TextFromAnInputMethodArrivesAsCharacters) {
  Owned<TTestForm> f(MakeForm());
  TEdit* e = f->Edit1();
  // Emptied first, so the text at the end is only what the input method committed.
  e->SetText(String());
  std::vector<Char> keys;
  e->OnKeyPress = [&](TObject*, Char& Key) { keys.push_back(Key); };
  // The events go to the Qt widget behind the handle, the place where a real input method delivers
  // them.
  QWidget* w = LiveWindow(e->Handle())->Widget;
  // Composing shows in the edit and sends nothing; committing sends the characters.
  QInputMethodEvent compose(QStringLiteral("س"), {});
  QApplication::sendEvent(w, &compose);
  EXPECT_TRUE(keys.empty());
  QInputMethodEvent commit;
  // Only the commit string counts as input: four letters give four OnKeyPress calls, in order, and
  // the letter composed before is not added to them.
  commit.setCommitString(QString::fromUtf16(u"سلام"));
  QApplication::sendEvent(w, &commit);
  EXPECT_EQ(e->Text(), u"سلام");
  EXPECT_EQ(keys, (std::vector<Char>{u'س', u'ل', u'ا', u'م'}));
}

TEST_F(FormsTest, CharacterMessagesAndSelectionMessages) {
  Owned<TTestForm> f(MakeForm());
  TEdit* e = f->Edit1();
  HWND h = e->Handle();
  e->SetText(String());
  // Sent straight to the handle, so the form needs neither showing nor focus.
  for (Char c : String(u"فاکتور")) SendMessage(h, WM_CHAR, c, 1);
  EXPECT_EQ(e->Text(), u"فاکتور");
  e->SetSelStart(1);
  e->SetSelLength(2);
  // Positions count from zero: start 1 and length 2 take the second and third letters.
  EXPECT_EQ(e->SelText(), u"اک");
  e->SetSelText(u"X");
  EXPECT_EQ(e->Text(), u"فXتور");
  EXPECT_TRUE(e->CanUndo());
  // Replacing the selection is one step to undo: the X goes and both letters return together.
  e->Undo();
  EXPECT_EQ(e->Text(), u"فاکتور");
  e->SetMaxLength(3);
  e->SetText(String());
  for (Char c : String(u"12345")) SendMessage(h, WM_CHAR, c, 1);
  // The limit stops typing at three characters; the 4 and the 5 are dropped without an error.
  EXPECT_EQ(e->Text(), u"123");
}

TEST_F(FormsTest, NumbersOnlyAndReadOnlyAndPasswordEdits) {
  Owned<TTestForm> f(MakeForm());
  TEdit* e = f->Edit2();
  e->SetNumbersOnly(true);
  // Western, Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits; nothing else.
  for (Char c : String(u"1a2\u06F0\u06F9b\u0660\u0669-.\u066B ")) SendMessage(e->Handle(), WM_CHAR, c, 1);
  // The letters, the minus, the full stop, the Arabic decimal separator (U+066B) and the blank are
  // all refused, and the three kinds of digit stay as typed, not converted to one another.
  EXPECT_EQ(e->Text(), u"12\u06F0\u06F9\u0660\u0669");
  e->SetText(u"12");
  e->SetReadOnly(true);
  SendMessage(e->Handle(), WM_CHAR, u'9', 1);
  // Read-only refuses the typed 9.
  EXPECT_EQ(e->Text(), u"12");
  e->SetReadOnly(false);
  e->SetNumbersOnly(false);
  e->SetPasswordChar(u'*');
  e->SetText(u"رمز");
  // The password character changes only what is drawn; Text still gives the real content.
  EXPECT_EQ(e->Text(), u"رمز");
  EXPECT_EQ(SendMessage(e->Handle(), EM_GETPASSWORDCHAR, 0, 0), u'*');
}

TEST_F(FormsTest, TabMovesFocusInTabOrderWithEnterAndExit) {
  Owned<TTestForm> f(MakeForm());
  ShowAndActivate(f.get());
  f->Edit1()->SetFocus();
  Pump();
  // Showing and activating the form has already written to the log; only the focus changes are
  // wanted.
  f->Log.clear();
  PressKey(VK_TAB);
  EXPECT_TRUE(f->Edit2()->Focused());
  EXPECT_EQ(f->ActiveControl(), f->Edit2());
  PressKey(VK_TAB);
  EXPECT_TRUE(f->OkButton()->Focused());
  PressKey(VK_TAB, TShiftState{ssShift});
  EXPECT_TRUE(f->Edit2()->Focused());
  // Tab into Edit2, Tab out to the OK button, Shift+Tab back in: each move leaves one entry.
  EXPECT_EQ(f->Log, (std::vector<String>{u"enter2", u"exit2", u"enter2"}));
  EXPECT_EQ(Screen->ActiveControl(), f->Edit2());
  EXPECT_EQ(Screen->ActiveForm(), f.get());
}

TEST_F(FormsTest, AcceleratorOfALabelFocusesItsControl) {
  Owned<TTestForm> f(MakeForm());
  ShowAndActivate(f.get());
  f->Edit1()->SetFocus();
  Pump();
  PressKey(0, TShiftState{ssAlt});
  // Alt + the label's accelerator (the Persian letter) as the keyboard layout gives it.
  f->Edit1()->Perform(CN_SYSCHAR, u'ن', AltMask);
  EXPECT_EQ(f->ActiveControl(), f->Edit2());
}

TEST_F(FormsTest, ShowModalReturnsTheModalResultOfTheButtonClicked) {
  Owned<TTestForm> f(MakeForm());
  // Runs inside ShowModal once the form is up, which is the only chance to act before the call
  // returns.
  ScopedModalHook hook([](TCustomForm* form) {
    auto* tf = dynamic_cast<TTestForm*>(form);
    ASSERT_NE(tf, nullptr);
    EXPECT_TRUE(tf->Visible());
    EXPECT_TRUE(tf->FormState().Contains(fsModal));
    ClickAt(tf->OkButton(), TPoint(10, 10));
  });
  // The button's ModalResult of 1 is mrOk; the click runs its OnClick and also hands that value to
  // the form, which ends the loop.
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->OkClicks, 1);
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(f->FormState().Contains(fsModal));
}

TEST_F(FormsTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  struct Case {
    Word Key;
    TModalResult Expected;
    Integer OkClicks;
  } cases[] = {{VK_RETURN, mrOk, 1}, {VK_ESCAPE, mrCancel, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    Owned<TTestForm> f(MakeForm());
    ScopedModalHook hook([&](TCustomForm* form) {
      auto* tf = dynamic_cast<TTestForm*>(form);
      // Focus goes to an edit, so the keys reach the buttons through the form's Default and Cancel
      // handling and not through a focused button.
      tf->Edit1()->SetFocus();
      Pump();
      PressKey(c.Key);
    });
    EXPECT_EQ(f->ShowModal(), c.Expected);
    // Enter counts as a real click and runs OnClick; Escape ends the form through the other button
    // and leaves the count at 0.
    EXPECT_EQ(f->OkClicks, c.OkClicks);
  }
}

TEST_F(FormsTest, ModalLoopsNestAndTimersFireInsideThem) {
  Owned<TTestForm> outer(MakeForm());
  Owned<TTestForm> inner(MakeForm());
  EXPECT_NE(outer->Name(), inner->Name());  // the second instance is numbered
  Integer ticks = 0;
  Owned<TTimer> timer(new TTimer(nullptr));
  timer->SetInterval(10);
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    // The inner form is closed from the timer alone, so its ShowModal returns only if timers go on
    // firing inside nested loops.
    if (ticks == 3) inner->SetModalResult(mrRetry);
  };
  std::vector<String> order;
  // One hook serves both forms and is entered again: the call for the outer form is still waiting
  // in inner->ShowModal() when the call for the inner one runs.
  ScopedModalHook hook([&](TCustomForm* form) {
    if (form == outer.get()) {
      order.push_back(u"outer shows");
      // Inner may have no window yet; a null handle then also counts as not enabled.
      EXPECT_FALSE(IsWindowEnabled(inner->HandleAllocated() ? inner->Handle() : nullptr));
      TModalResult r = inner->ShowModal();  // a modal loop inside a modal loop
      order.push_back(r == mrRetry ? u"inner retried" : u"inner other");
      // The outer window must be enabled again by the time the inner ShowModal returns, or the
      // user could not go on with it.
      EXPECT_TRUE(IsWindowEnabled(outer->Handle()));
      outer->SetModalResult(mrIgnore);
    } else {
      order.push_back(u"inner shows");
      EXPECT_FALSE(IsWindowEnabled(outer->Handle()));  // the outer form waits
    }
  });
  EXPECT_EQ(outer->ShowModal(), mrIgnore);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(order, (std::vector<String>{u"outer shows", u"inner shows", u"inner retried"}));
}

TEST_F(FormsTest, AnExceptionInAHandlerGoesToTheApplicationAndTheLoopGoesOn) {
  Owned<TTestForm> f(MakeForm());
  Integer calls = 0;
  f->OnOk = [&] {
    if (++calls == 1) throw EConvertError(u"'x' is not a valid integer value");
  };
  Application->SetTitle(u"ZVTessor");
  // Takes the error box that the application would show, so no window opens over the form.
  TCapture capture;
  ScopedModalHook hook([](TCustomForm* form) {
    auto* tf = dynamic_cast<TTestForm*>(form);
    ClickAt(tf->OkButton(), TPoint(5, 5));  // raises: the form stays up
    EXPECT_TRUE(tf->Visible());
    // Clears any result the first click left behind, so that it is the second click that closes
    // the form.
    tf->SetModalResult(mrNone);
    ClickAt(tf->OkButton(), TPoint(5, 5));  // the loop goes on: this one closes it
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(capture.Shown.size(), 1u);
  EXPECT_EQ(capture.Shown[0].Caption, u"ZVTessor");
  EXPECT_EQ(capture.Shown[0].DlgType, mtError);
  EXPECT_EQ(capture.Shown[0].Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(capture.Shown[0].Text, u"'x' is not a valid integer value.");
}

// A full stop is added only when the last character sorts after '.' (0x2E). A Persian letter does,
// so it gains one; ')' is 0x29 and '!' is 0x21, so they do not, and a text that already ends in
// '.' stays as it is. EAbort shows nothing, and of nested exceptions the innermost speaks.
TEST_F(FormsTest, ErrorDisplayUsesTheInnermostMessageAndAddsAFullStop) {
  struct Case {
    std::function<void()> Raise;
    String Shown;  // empty: nothing shown
  } cases[] = {
      {[] { throw Exception(u"خطا در ذخیره"); }, u"خطا در ذخیره."},
      {[] { throw Exception(u"Done."); }, u"Done."},
      {[] { throw Exception(u"Value (x)"); }, u"Value (x)"},  // ')' sorts before '.'
      {[] { throw Exception(u"Disk full!"); }, u"Disk full!"},
      {[] { throw EAbort(u"quiet"); }, String()},
      {[] {
         try {
           throw Exception(u"inner cause");
         } catch (...) {
           std::throw_with_nested(Exception(u"outer"));
         }
       },
       u"inner cause."},
  };
  Application->SetTitle(u"T");
  for (const Case& c : cases) {
    TCapture capture;
    try {
      c.Raise();
    } catch (...) {
      // Called inside the catch block, because the exception is not passed along and can be looked
      // up only while it is being handled.
      Application->HandleException(nullptr);
    }
    if (c.Shown.empty()) {
      EXPECT_TRUE(capture.Shown.empty());
    } else {
      ASSERT_EQ(capture.Shown.size(), 1u);
      EXPECT_EQ(capture.Shown[0].Text, c.Shown);
    }
  }
}

TEST_F(FormsTest, CloseQueryAndCloseActions) {
  struct Case {
    bool CanClose;
    TCloseAction Action;
    bool VisibleAfter;
    bool FreedAfter;
  } cases[] = {
      {false, caHide, true, false},
      {true, caNone, true, false},
      {true, caHide, false, false},
      {true, caFree, false, true},
  };
  for (const Case& c : cases) {
    // Packs both settings into one number: the last digit is CanClose and the rest is the action.
    SCOPED_TRACE(Integer(c.Action) * 10 + c.CanClose);
    auto* f = MakeForm();
    bool freed = false;
    // Learns of the form's end through the opRemove notification, because the form's pointer may
    // not be used to ask once it has been freed.
    struct TWatch : TComponent {
      bool* Flag;
      TWatch(bool* F) : TComponent(nullptr), Flag(F) {}
      void Notification(TComponent* C, TOperation Op) override {
        if (Op == opRemove) *Flag = true;
        TComponent::Notification(C, Op);
      }
    };
    auto* watch = new TWatch(&freed);
    f->FreeNotification(watch);
    // A refusal here settles the matter: in the first row the form stays visible although its
    // action is caHide.
    f->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = c.CanClose; };
    f->OnClose = [&](TObject*, TCloseAction& Action) { Action = c.Action; };
    f->Show();
    Pump();
    f->Close();
    Pump();  // a freed form goes once the messages are handled
    EXPECT_EQ(freed, c.FreedAfter);
    // With caFree the form is already gone, so it may be touched and freed only in the other rows.
    if (!freed) {
      EXPECT_EQ(f->Visible(), c.VisibleAfter);
      f->Free();
    }
    // Freed after the form, which notifies it while being destroyed.
    watch->Free();
  }
}

TEST_F(FormsTest, TheWindowManagersCloseButtonClosesTheForm) {
  Owned<TTestForm> f(MakeForm());
  ShowAndActivate(f.get());
  bool asked = false;
  f->OnCloseQuery = [&](TObject*, bool& CanClose) {
    asked = true;
    CanClose = true;
  };
  QCloseEvent close;
  // Takes the path of the window's own close button, so OnCloseQuery must be asked just as it is
  // after Close.
  QApplication::sendEvent(LiveWindow(f->Handle())->Widget, &close);
  Pump();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(f->Visible());
  EXPECT_TRUE(IsWindow(f->Handle()));  // hidden, not destroyed: the form decides
}

TEST_F(FormsTest, ASizableFormsConstraintsStayTheWindowsSizeLimits) {
  // What the window manager is told the frame may be sized to: the constraints less the frame.
  std::unique_ptr<TForm> f(new TForm(nullptr));
  f->SetBorderStyle(bsSizeable);
  f->SetBounds(10, 10, 700, 500);
  f->Constraints()->SetMinWidth(600);
  f->Constraints()->SetMinHeight(400);
  ShowAndActivate(f.get());
  // Measured once the form is shown. The constraints hold for the whole window and Qt's limits for
  // the inside: with a frame 8 pixels wide, a least width of 600 becomes 592.
  const Integer frameW = f->Width() - f->ClientWidth(), frameH = f->Height() - f->ClientHeight();
  // Reads the widget afresh at each call, so a limit lost on the way is noticed.
  auto limit = [&] { return LiveWindow(f->Handle())->Widget->minimumSize(); };
  ASSERT_EQ(limit(), QSize(600 - frameW, 400 - frameH));
  // A modal window disables and enables the form; its style changes; the limits stay.
  EnableWindow(f->Handle(), false);
  EnableWindow(f->Handle(), true);
  EXPECT_EQ(limit(), QSize(600 - frameW, 400 - frameH)) << "after a modal window";
  // Adds one bit to the extended style and keeps the others, so only the change of style itself is
  // tested.
  SetWindowLong(f->Handle(), GWL_EXSTYLE, GetWindowLong(f->Handle(), GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
  EXPECT_EQ(limit(), QSize(600 - frameW, 400 - frameH)) << "after a change of style";
  {
    std::unique_ptr<TForm> box(new TForm(nullptr));
    box->SetBorderStyle(bsDialog);
    // Sets a result at once, so the modal form ends without a user.
    TModalHook old = SetModalHook([](TCustomForm* m) { m->SetModalResult(mrOk); });
    box->ShowModal();
    SetModalHook(std::move(old));
  }
  EXPECT_EQ(limit(), QSize(600 - frameW, 400 - frameH)) << "after a modal form";
  // New constraints reach the window.
  f->Constraints()->SetMinWidth(650);
  EXPECT_EQ(limit(), QSize(650 - frameW, 400 - frameH));
  f->Constraints()->SetMaxHeight(700);
  // The greatest height loses the frame in the same way as the least.
  EXPECT_EQ(LiveWindow(f->Handle())->Widget->maximumSize().height(), 700 - frameH);
}

// An auto-sizing form fits the panels it shows: a hidden one leaves no band, showing it grows
// the form again; a form without AutoSize keeps its size.
TEST_F(FormsTest, AnAutoSizingFormFitsTheChildrenItShows) {
  const String text =
      u"object AutoForm: TForm\n"
      u"  AutoSize = True\n"
      u"  BorderStyle = bsDialog\n"
      u"  ClientHeight = 200\n"
      u"  ClientWidth = 240\n"
      u"  object Top1: TPanel\n"
      u"    Left = 0\n    Top = 0\n    Width = 240\n    Height = 50\n    Align = alTop\n"
      u"  end\n"
      u"  object Hidden1: TPanel\n"
      u"    Left = 0\n    Top = 50\n    Width = 240\n    Height = 40\n    Align = alTop\n"
      u"    Visible = False\n"
      u"  end\n"
      u"  object Bottom1: TPanel\n"
      u"    Left = 0\n    Top = 90\n    Width = 240\n    Height = 60\n    Align = alTop\n"
      u"  end\n"
      u"end\n";
  std::unique_ptr<TForm> f(new TForm(nullptr));
  ReadComponentFromText(text, f.get());
  EXPECT_EQ(f->ClientWidth(), 240);
  // 50 + 60 = 110: the hidden panel's 40 do not count, and the ClientHeight of 200 in the
  // description gives way to the fitted height.
  EXPECT_EQ(f->ClientHeight(), 110);
  auto* bottom = dynamic_cast<TPanel*>(f->FindComponent(u"Bottom1"));
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->Top(), 50);
  dynamic_cast<TPanel*>(f->FindComponent(u"Hidden1"))->SetVisible(true);
  // 50 + 40 + 60 = 150, and the bottom panel moves down from 50 to 90 to make room.
  EXPECT_EQ(f->ClientHeight(), 150);
  EXPECT_EQ(bottom->Top(), 90);
  // Without AutoSize the same description keeps its size.
  String fixed = text;
  // 18 is the length of that whole line with its two blanks and its line end, so the rest of the
  // description stays intact.
  fixed.erase(fixed.find(u"  AutoSize = True\n"), 18);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(fixed, g.get());
  EXPECT_EQ(g->ClientHeight(), 200);
}

TEST_F(FormsTest, ActivatingAnotherFormDeactivatesTheFirst) {
  Owned<TTestForm> a(MakeForm());
  Owned<TTestForm> b(MakeForm());
  std::vector<String> log;
  a->OnActivate = [&](TObject*) { log.push_back(u"a on"); };
  a->OnDeactivate = [&](TObject*) { log.push_back(u"a off"); };
  b->OnActivate = [&](TObject*) { log.push_back(u"b on"); };
  b->OnDeactivate = [&](TObject*) { log.push_back(u"b off"); };
  ShowAndActivate(a.get());
  ShowAndActivate(b.get());
  // Goes back to the first form without showing it again, so this covers activation alone.
  SetActiveWindow(a->Handle());
  Pump();
  // The form that loses activation hears of it before the other one gains it.
  EXPECT_EQ(log, (std::vector<String>{u"a on", u"a off", u"b on", u"b off", u"a on"}));
  EXPECT_EQ(Screen->ActiveForm(), a.get());
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheApplicationLoop) {
  // A run of its own: the shared application must not end.
  TApplication* shared = Application;
  // Application is a global that the code under test also reads, so the new one has to be in place
  // before any form is created.
  Application = new TApplication(nullptr);
  TComponent* first = nullptr;
  TComponent* second = nullptr;
  Application->CreateForm(TForm::StaticClass(), first);
  Application->CreateForm(TForm::StaticClass(), second);
  // The first form made by CreateForm becomes the main form; the second does not replace it.
  TForm* main = Application->MainForm();
  EXPECT_EQ(main, first);
  Owned<TTimer> timer(new TTimer(nullptr));
  timer->SetInterval(20);
  Integer closes = 0;
  timer->OnTimer = [&](TObject*) {
    ++closes;
    // Close is called from within Run, which blocks until the application ends. Had the loop gone
    // on, later ticks would have raised closes above 1.
    main->Close();
  };
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(main->Visible());  // the application ends; the main form is not hidden first
  // Stopped before the application is freed, since a later tick would call Close on a form that
  // may no longer exist.
  timer->SetEnabled(false);
  Application->Free();
  Application = shared;
  // The shared application must not have been ended by the close, or later tests would run on a
  // terminated one.
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace

namespace {

// A form writes back the components it owns that are not controls (timers, image lists), once
// each, and reads them back in.
TEST(FormStreaming, NonVisualComponentsStreamOutAndBackIn) {
  const String description = uR"(object NvForm: TForm
  Caption = 'x'
  object btnGo: TButton
    Caption = 'go'
  end
  object tmrClock: TTimer
    Interval = 10000
  end
  object ilIcons: TImageList
    Height = 32
    Width = 32
  end
end
)";
  String text;
  {
    // The first form is gone before the second is read. While both lived, the second would get a
    // numbered name, and the texts compared at the end would differ.
    Owned<TForm> form(new TForm(Application));
    form->ReadFormText(description);
    text = WriteComponentToText(form.get());
  }
  for (const char16_t* s : {u"object btnGo: TButton", u"object tmrClock: TTimer", u"Interval = 10000",
                            u"object ilIcons: TImageList", u"Width = 32"}) {
    const size_t at = text.find(s);
    EXPECT_NE(at, String::npos) << ToUtf8(s) << "\n" << ToUtf8(text);
    if (at != String::npos) {
      // Searches again just past the first find: a component listed both as a child and as an
      // owned component would turn up twice.
      EXPECT_EQ(text.find(s, at + 1), String::npos) << "written twice: " << ToUtf8(s);
    }
  }
  Owned<TForm> again(new TForm(Application));
  again->ReadFormText(text);
  auto* timer = dynamic_cast<TTimer*>(again->FindComponent(u"tmrClock"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 10000u);
  auto* icons = dynamic_cast<TImageList*>(again->FindComponent(u"ilIcons"));
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->Width(), 32);
  // Writing, reading and writing again must give the same text, which also catches properties that
  // the checks above do not name.
  EXPECT_EQ(WriteComponentToText(again.get()), text);
}

}  // namespace
