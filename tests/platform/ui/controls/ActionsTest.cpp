// Actions: shortcuts (primary and secondary) taken before the focused control sees the key,
// disabled and suspended actions leaving the key alone, OnUpdate run when the application goes
// idle, menu items following their action, check and radio actions, the standard edit actions
// on the focused edit, and action lists read from a form description.
#include <gtest/gtest.h>

#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/Timers.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Tests actions on a real form with one focused edit. NewAction makes actions whose OnExecute
// writes their name to Log, so a test presses keys, clicks or calls Execute and then reads Log for
// what ran and in which order. States that OnUpdate decides are settled by RunIdle, which has to
// come after a change and before the check that depends on it. SetUp focuses the edit because keys
// no action takes, and the standard edit actions, are expected to end there. TearDown frees the
// form, which owns the components created on it.
struct ActionsTest : public ::testing::Test {
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  TActionList* List = nullptr;
  std::vector<String> Log;

  void SetUp() override {
    StrayBoxes().clear();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsSingle);
    Form->SetClientWidth(300);
    Form->SetClientHeight(120);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 24);
    List = new TActionList(Form);
    ShowAndActivate(Form);
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    Form->Free();
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
  TAction* NewAction(const String& Name, const String& Shortcut = u"") {
    auto* a = new TAction(Form);
    a->SetName(Name);
    a->SetActionList(List);
    // An empty text skips the call, so an action made without a shortcut is run here by Execute, a
    // click or a menu item, not by a key.
    if (!Shortcut.empty()) a->SetShortCut(TextToShortCut(Shortcut));
    // Name is captured by value because the handler outlives this call.
    a->OnExecute = [this, Name](TObject*) { Log.push_back(Name); };
    return a;
  }
  // One turn of the message loop that finds nothing to do and so runs the idle step; a timer
  // wakes it up again.
  void RunIdle() {
    Pump();
    bool idle = false;
    TIdleEvent old = Application->OnIdle;
    // Done = true says there is no more idle work, so HandleMessage may then wait for a message;
    // the 10 ms timer below supplies one. The old handler is kept because this one refers to a
    // local variable.
    Application->OnIdle = [&](TObject*, bool& Done) {
      idle = true;
      Done = true;
    };
    HWND w = AllocateHWnd([](TMessage&) {});
    SetTimer(w, 1, 10, nullptr);
    // Stops after the first idle step; the limit of 100 turns makes a loop that never gets idle
    // fail the assertion instead of running on.
    for (Integer i = 0; i < 100 && !idle; ++i) Application->HandleMessage();
    KillTimer(w, 1);
    DeallocateHWnd(w);
    // Put back before the assertion, since ASSERT_TRUE leaves the function on failure and OnIdle
    // would keep a reference to a dead local.
    Application->OnIdle = old;
    ASSERT_TRUE(idle);
  }
};

TEST_F(ActionsTest, ShortcutsRunBeforeTheFocusedControlSeesTheKey) {
  NewAction(u"acNew", u"Ctrl+N");
  TAction* del = NewAction(u"acDelete", u"Del");
  TAction* save = NewAction(u"acSave", u"Ctrl+S");
  save->SecondaryShortCuts()->Add(u"Shift+F2");
  Edit->SetText(u"abc");
  // With the caret before the a, a Del that reached the edit would leave bc, so an unchanged abc
  // shows that the action took the key.
  Edit->SetSelStart(0);
  PressKey('N', TShiftState{ssCtrl});
  PressKey(VK_DELETE);
  PressKey(VK_F2, TShiftState{ssShift});
  EXPECT_EQ(Log, (std::vector<String>{u"acNew", u"acDelete", u"acSave"}));
  EXPECT_EQ(Edit->Text(), u"abc");  // Del went to the action
  // A disabled action leaves the key to the control; so does a suspended list.
  Log.clear();
  // The action is still enabled here and is switched off only by its OnUpdate, so the edit gets
  // the Del only if the update has run by the time the key is offered to the action.
  del->OnUpdate = [](TObject* s) { static_cast<TAction*>(s)->SetEnabled(false); };
  PressKey(VK_DELETE);
  EXPECT_EQ(Edit->Text(), u"bc");
  List->SetState(asSuspended);
  PressKey('N', TShiftState{ssCtrl});
  EXPECT_TRUE(Log.empty());
  // The list's OnExecute may take an action over.
  List->SetState(asNormal);
  // Handled = true keeps acSave's own OnExecute from running, so Log gets the one entry from the
  // list and no plain acSave.
  List->OnExecute = [&](TBasicAction* A, bool& Handled) {
    Log.push_back(u"list " + A->Name());
    Handled = true;
  };
  PressKey('S', TShiftState{ssCtrl});
  EXPECT_EQ(Log, std::vector<String>{u"list acSave"});
}

TEST_F(ActionsTest, OnUpdateRunsWhenTheApplicationIsIdle) {
  TAction* save = NewAction(u"acSave", u"Ctrl+S");
  bool modified = false;
  Integer updates = 0;
  save->OnUpdate = [&](TObject*) {
    ++updates;
    save->SetEnabled(modified);
  };
  RunIdle();
  EXPECT_GE(updates, 1);
  EXPECT_FALSE(save->Enabled());
  modified = true;
  RunIdle();
  EXPECT_TRUE(save->Enabled());
  // A hidden form's actions are left alone.
  Form->Hide();
  Pump();
  // Counted after the Pump, so updates made while the form was hiding don't matter. Setting
  // modified to false gives a second check: a stray update would also disable the action.
  Integer before = updates;
  modified = false;
  RunIdle();
  EXPECT_EQ(updates, before);
  EXPECT_TRUE(save->Enabled());
}

TEST_F(ActionsTest, MenuItemsFollowTheirActionAndRunIt) {
  TAction* a = NewAction(u"acPrint", u"Ctrl+P");
  a->SetCaption(u"چاپ");
  a->SetHint(u"چاپ تسور");
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  menu->Items()->Add(item);
  item->SetAction(a);
  EXPECT_EQ(item->Caption(), u"چاپ");
  // 16464 is Ctrl+P as a number: 16384 for Ctrl plus 80, the code of P.
  EXPECT_EQ(item->ShortCut(), 16464);
  a->SetCaption(u"چاپ ...");
  a->SetEnabled(false);
  EXPECT_EQ(item->Caption(), u"چاپ ...");
  EXPECT_FALSE(item->Enabled());
  item->Click();
  EXPECT_TRUE(Log.empty());
  a->SetEnabled(true);
  item->Click();
  EXPECT_EQ(Log, std::vector<String>{u"acPrint"});
  EXPECT_EQ(a->ActionComponent(), nullptr);  // only while it runs
  // The action goes: the item keeps what it showed and forgets the action.
  a->Free();
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(item->Caption(), u"چاپ ...");
  item->Click();
  EXPECT_EQ(Log.size(), 1u);
}

TEST_F(ActionsTest, ControlsFollowTheirActionAndRunItWhenClicked) {
  TAction* a = NewAction(u"actBank");
  a->SetCaption(u"انبار");
  a->SetHint(u"انبار کالا");
  auto* b = new TButton(Form);
  b->SetParent(Form);
  b->SetBounds(10, 50, 100, 28);
  Integer clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  // The button already has an OnClick, and linking the action must put it aside without losing it:
  // clicks stays 0 while the action is there and reaches 1 after it is freed.
  b->SetAction(a);
  EXPECT_EQ(b->Caption(), u"انبار");
  EXPECT_EQ(b->Hint(), u"انبار کالا");
  Pump();
  ClickAt(b, TPoint(50, 14));
  EXPECT_EQ(Log, std::vector<String>{u"actBank"});
  EXPECT_EQ(clicks, 0);  // the action runs instead
  a->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  a->SetVisible(false);
  EXPECT_FALSE(b->Visible());
  a->Free();
  EXPECT_EQ(b->Action(), nullptr);
  a = nullptr;
  // The button keeps the hidden and disabled state it took from the action, so both are set back
  // before it can be clicked.
  b->SetVisible(true);
  b->SetEnabled(true);
  Pump();
  ClickAt(b, TPoint(50, 14));
  EXPECT_EQ(clicks, 1);  // without its action the button's own handler runs
}

TEST_F(ActionsTest, CheckAndRadioActions) {
  TAction* a4 = NewAction(u"actPageA4");
  TAction* a5 = NewAction(u"actPageA5");
  TAction* auto_ = NewAction(u"actAutoCorrect");
  // The shared group index makes these two exclude each other; actAutoCorrect is left out of the
  // group, so checking a5 must not touch it.
  for (TAction* a : {a4, a5}) {
    a->SetGroupIndex(1);
    a->SetAutoCheck(true);
  }
  a4->SetChecked(true);
  auto_->SetAutoCheck(true);
  auto_->SetChecked(true);
  a5->Execute();
  EXPECT_TRUE(a5->Checked());
  EXPECT_FALSE(a4->Checked());
  EXPECT_TRUE(auto_->Checked());
  // Running a checked group member again leaves it checked, though its OnExecute still runs, hence
  // the second actPageA5 in Log. Outside the group the same call toggles: auto_ goes from checked
  // to unchecked.
  a5->Execute();  // a group keeps one checked
  EXPECT_TRUE(a5->Checked());
  auto_->Execute();
  EXPECT_FALSE(auto_->Checked());
  EXPECT_EQ(Log, (std::vector<String>{u"actPageA5", u"actPageA5", u"actAutoCorrect"}));
  // A linked radio menu item shows the state.
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  menu->Items()->Add(item);
  item->SetAction(a4);
  EXPECT_FALSE(item->Checked());
  a4->Execute();
  EXPECT_TRUE(item->Checked());
  EXPECT_FALSE(a5->Checked());
}

TEST_F(ActionsTest, TheStandardEditActionsActOnTheFocusedEdit) {
  // These actions get no OnExecute and write nothing to Log; their effect is read from the edit's
  // text and selection.
  auto make = [&](TEditAction* a, const String& Name) {
    a->SetName(Name);
    a->SetActionList(List);
    return a;
  };
  auto* cut = make(new TEditCut(Form), u"EditCut1");
  auto* copy = make(new TEditCopy(Form), u"EditCopy1");
  auto* paste = make(new TEditPaste(Form), u"EditPaste1");
  auto* all = make(new TEditSelectAll(Form), u"EditSelectAll1");
  auto* undo = make(new TEditUndo(Form), u"EditUndo1");
  auto* del = make(new TEditDelete(Form), u"EditDelete1");
  all->SetShortCut(TextToShortCut(u"Ctrl+A"));
  Edit->SetText(u"سلام دنیا");
  Edit->SetSelStart(0);
  Edit->SetSelLength(0);
  RunIdle();
  EXPECT_FALSE(cut->Enabled());
  EXPECT_FALSE(copy->Enabled());
  EXPECT_FALSE(del->Enabled());
  EXPECT_TRUE(all->Enabled());
  EXPECT_TRUE(paste->Enabled());
  PressKey('A', TShiftState{ssCtrl});
  // Four letters, a space and four letters make 9.
  EXPECT_EQ(Edit->SelLength(), 9);
  RunIdle();
  EXPECT_TRUE(cut->Enabled());
  EXPECT_FALSE(all->Enabled());  // all is selected already
  EXPECT_TRUE(cut->Execute());
  EXPECT_EQ(Edit->Text(), u"");
  EXPECT_TRUE(paste->Execute());
  EXPECT_EQ(Edit->Text(), u"سلام دنیا");
  // Start 5 skips the first word and its space, and length 4 covers the second word, so the delete
  // leaves the first word with its trailing space.
  Edit->SetSelStart(5);
  Edit->SetSelLength(4);
  EXPECT_TRUE(copy->Execute());
  EXPECT_TRUE(del->Execute());
  EXPECT_EQ(Edit->Text(), u"سلام ");
  RunIdle();
  EXPECT_TRUE(undo->Enabled());
  EXPECT_TRUE(undo->Execute());
  EXPECT_EQ(Edit->Text(), u"سلام دنیا");
  // Without a focused edit nothing handles them: they turn disabled and do nothing.
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(10, 50, 80, 24);
  // Taking the focus off the edit is the point here; the idle step then lets the actions see that
  // they have no target.
  button->SetFocus();
  Pump();
  RunIdle();
  EXPECT_FALSE(paste->Enabled());
  EXPECT_FALSE(all->Enabled());
  EXPECT_FALSE(all->Execute());
  // A read-only edit takes no paste, cut or delete.
  Edit->SetReadOnly(true);
  Edit->SetFocus();
  Pump();
  // Everything is selected so that cut and delete can only be disabled because the edit is
  // read-only, not for want of a selection; copy stays enabled for the same selection.
  Edit->SelectAll();
  RunIdle();
  EXPECT_FALSE(paste->Enabled());
  EXPECT_FALSE(cut->Enabled());
  EXPECT_FALSE(del->Enabled());
  EXPECT_TRUE(copy->Enabled());
}

TEST_F(ActionsTest, ActionListsComeFromAFormDescription) {
  auto* f = new TForm(Application);
  // A second form, apart from the fixture's; the owner frees it even when an ASSERT below leaves
  // the test early.
  Owned<TForm> keep(f);
  // The order of the action objects in the text is the index order checked through Actions(0) to
  // Actions(3).
  f->ReadFormText(uR"(object ActForm: TForm
  Caption = 'x'
  object actlst1: TActionList
    object acNew: TAction
      Category = 'File'
      Caption = 'جديد'
      ShortCut = 16462
    end
    object actPageA4: TAction
      AutoCheck = True
      Caption = 'A4'
      Checked = True
      GroupIndex = 1
    end
    object actPageA5: TAction
      AutoCheck = True
      Caption = 'A5'
      GroupIndex = 1
    end
    object EditDelete1: TEditDelete
      Caption = 'حذف'
      ShortCut = 46
      SecondaryShortCuts.Strings = (
        'Shift+Del')
    end
  end
  object PopupMenu1: TPopupMenu
    object N1: TMenuItem
      Action = acNew
    end
  end
  object Button1: TButton
    Left = 8
    Top = 8
    Action = acNew
  end
end
)");
  auto* list = dynamic_cast<TActionList*>(f->FindComponent(u"actlst1"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ActionCount(), 4);
  auto* acNew = dynamic_cast<TAction*>(list->Actions(0));
  ASSERT_NE(acNew, nullptr);
  EXPECT_EQ(acNew->Category(), u"File");
  EXPECT_EQ(acNew->ShortCut(), 16462);
  EXPECT_TRUE(dynamic_cast<TCustomAction*>(list->Actions(1))->Checked());
  EXPECT_FALSE(dynamic_cast<TCustomAction*>(list->Actions(2))->Checked());
  auto* del = dynamic_cast<TEditDelete*>(list->Actions(3));
  ASSERT_NE(del, nullptr);
  // Shift+Del stands only in the secondary list, so this shows that the strings were read and that
  // HasShortCut looks there too.
  EXPECT_TRUE(del->HasShortCut(TextToShortCut(u"Shift+Del")));
  auto* n1 = dynamic_cast<TMenuItem*>(f->FindComponent(u"N1"));
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->Action(), acNew);
  // N1 names nothing but its action in the text, so its caption and shortcut can only have come
  // through the link, as can Button1's caption.
  EXPECT_EQ(n1->Caption(), u"جديد");
  EXPECT_EQ(n1->ShortCut(), 16462);
  auto* b1 = dynamic_cast<TButton*>(f->FindComponent(u"Button1"));
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->Action(), acNew);
  EXPECT_EQ(b1->Caption(), u"جديد");
}

}  // namespace
