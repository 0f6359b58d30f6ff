// Script procedures bound to events of host controls, and what happens when the script or the
// control goes away first: an event that fires after its script was cleared, or from inside
// a handler that tries to clear its own script, never reaches freed code.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Messages.h"
#include "report/script/EventAdapters.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

struct TEventCase {
  const char* Dialect;
  const char* Source;
};

// A host form with a button; the script binds the button's click and the form's key press.
class EventBindingsTest : public ::testing::TestWithParam<TEventCase> {
 protected:
  void SetUp() override {
    Host = std::make_unique<TScriptTestHost>(FromUtf8(GetParam().Dialect));
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName(u"Form1");
    Button = new TButton(Form.get());
    Button->SetName(u"Button1");
    Button->SetParent(Form.get());
    Host->Register([this](TfsScript* S) {
      S->AddForm(Form.get());
      S->AddMethod(u"procedure Recompile",
                   TfsCallMethodNewEvent([this](TObject*, TClass, const String&,
                                                TfsMethodHelper*) -> Variant {
                     Host->Script()->ClearItems(nullptr);
                     return Null();
                   }));
    });
    ASSERT_TRUE(Host->Run(FromUtf8(GetParam().Source)))
        << ToUtf8(Host->Script()->ErrorMsg) << " at " << ToUtf8(Host->Script()->ErrorPos);
  }
  std::unique_ptr<TScriptTestHost> Host;
  std::unique_ptr<TForm> Form;
  TButton* Button = nullptr;
};

TEST_P(EventBindingsTest, HandlersRunAndChangeTheirVarArguments) {
  Host->ClearOutput();
  Button->Click();
  EXPECT_EQ(ToUtf8(Host->Output()), "click Button1\n");
  Char Key = u'x';
  Form->OnKeyPress(Form.get(), Key);
  EXPECT_EQ(Key, u'A');
}

TEST_P(EventBindingsTest, AClearedScriptUnbindsItsEvents) {
  Host->Script()->ClearItems(nullptr);
  Host->Script()->Clear();
  // The adapters went with the items and took their bindings with them.
  EXPECT_FALSE(Button->OnClick);
  Host->ClearOutput();
  Button->Click();
  EXPECT_EQ(Host->Output(), u"");
}

TEST_P(EventBindingsTest, AHandlerCannotClearItsOwnRunningScript) {
  // The host recompiles the script from inside a procedure (Recompile): refused, the run
  // goes on.
  ASSERT_TRUE(GetMethodProp(Button, u"OnClick").Assigned());
  Host->ClearOutput();
  EXPECT_THROW(Host->Script()->CallFunction(u"CallRecompile", Null()), Exception);
  // The script is whole: the click still runs its handler.
  Button->Click();
  EXPECT_EQ(ToUtf8(Host->Output()), "click Button1\n");
}

TEST_P(EventBindingsTest, AFreedControlLeavesTheScriptUsable) {
  delete Button;
  Button = nullptr;
  // Clearing the script after its control went first touches nothing freed.
  Host->Script()->ClearItems(nullptr);
  Host->Script()->Clear();
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, EventBindingsTest,
    ::testing::Values(
        TEventCase{"ZoraduZivede",
                   "procedure Click(Sender: TObject);\n"
                   "begin Print('click ' + TComponent(Sender).Name); end;\n"
                   "procedure KeyPress(Sender: TObject; var Key: Char);\n"
                   "begin Key := 'A'; end;\n"
                   "procedure CallRecompile;\n"
                   "begin Recompile; end;\n"
                   "begin\n"
                   "  Form1.Button1.OnClick := 'Click';\n"
                   "  Form1.OnKeyPress := 'KeyPress';\n"
                   "end."},
        TEventCase{"JScript",
                   "function Click(Sender) { Print(\"click \" + TComponent(Sender).Name); }\n"
                   "function KeyPress(Sender, Key) { Key = \"A\"; }\n"
                   "function CallRecompile() { Recompile(); }\n"
                   "Form1.Button1.OnClick = \"Click\";\n"
                   "Form1.OnKeyPress = \"KeyPress\";\n"}),
    [](const ::testing::TestParamInfo<TEventCase>& Info) {
      return std::string(Info.param.Dialect);
    });

// Handlers of the window events that hand values back: a key the form sees first (key
// preview) is changed or swallowed before its control gets it, and a close the handler refuses
// leaves the form shown.
TEST(WindowEventWriteBacks, KeyAndActionReachTheWindow) {
  const TEventCase Cases[] = {
      {"ZoraduZivede",
       "procedure FormKeyDown(Sender: TObject; var Key: Word; Shift: Integer);\n"
       "begin if Key = VK_F2 then Key := VK_F3 else Key := 0; end;\n"
       "procedure FormClose(Sender: TObject; var Action: TCloseAction);\n"
       "begin Action := caNone; end;\n"
       "begin\n"
       "  Form1.OnKeyDown := 'FormKeyDown';\n"
       "  Form1.OnClose := 'FormClose';\n"
       "end."},
      {"R++Ivuzor",
       "void FormKeyDown(TObject Sender, int &Key, int Shift)\n"
       "{ if (Key == VK_F2) Key = VK_F3; else Key = 0; }\n"
       "void FormClose(TObject Sender, int &Action) { Action = caNone; }\n"
       "{\n"
       "  Form1.OnKeyDown = \"FormKeyDown\";\n"
       "  Form1.OnClose = \"FormClose\";\n"
       "}"},
      {"RuzuzUvorov",
       "Sub FormKeyDown(Sender, ByRef Key, Shift)\n"
       "  If Key = VK_F2 Then\n"
       "    Key = VK_F3\n"
       "  Else\n"
       "    Key = 0\n"
       "  End If\n"
       "End Sub\n"
       "Sub FormClose(Sender, ByRef Action)\n"
       "  Action = caNone\n"
       "End Sub\n"
       "Form1.OnKeyDown = \"FormKeyDown\"\n"
       "Form1.OnClose = \"FormClose\"\n"},
      {"JScript",
       "function FormKeyDown(Sender, &Key, Shift) { if (Key == VK_F2) Key = VK_F3; else Key = 0; }\n"
       "function FormClose(Sender, &Action) { Action = caNone; }\n"
       "Form1.OnKeyDown = \"FormKeyDown\";\n"
       "Form1.OnClose = \"FormClose\";\n"},
  };
  for (const TEventCase& C : Cases) {
    SCOPED_TRACE(C.Dialect);
    TScriptTestHost Host(FromUtf8(C.Dialect));
    TForm Form(nullptr);
    Form.SetName(u"Form1");
    Form.SetKeyPreview(true);
    auto* Edit = new TEdit(&Form);
    Edit->SetParent(&Form);
    std::vector<Word> Reached;
    Edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { Reached.push_back(Key); };
    Host.Register([&](TfsScript* S) { S->AddForm(&Form); });
    ASSERT_TRUE(Host.Run(FromUtf8(C.Source)))
        << ToUtf8(Host.Script()->ErrorMsg) << " at " << ToUtf8(Host.Script()->ErrorPos);
    Edit->Perform(WM_KEYDOWN, VK_F2, 0);
    Edit->Perform(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(Reached, std::vector<Word>{VK_F3});
    Form.Show();
    Form.Close();
    EXPECT_TRUE(Form.Visible());
    Form.OnClose = nullptr;
    Form.OnKeyDown = nullptr;
  }
}

}  // namespace
