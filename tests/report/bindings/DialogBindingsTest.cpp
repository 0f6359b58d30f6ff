// The dialog functions answered by a person (the modal hook): InputQuery and InputBox give the
// typed text when confirmed, and InputQuery writes its Value back either way. ShowMessage is a
// system function: a script with nothing else bound shows its box through the window layer.
#include <gtest/gtest.h>

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/bindings/BindingModules.h"
#include "report/script/SystemFunctions.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

struct TDialogCase {
  const char* Dialect;
  const char* Source;
};

class DialogBindingsTest : public ::testing::TestWithParam<TDialogCase> {};

TEST_P(DialogBindingsTest, ConfirmedInputBoxesGiveTheTypedText) {
  TScriptTestHost Host(FromUtf8(GetParam().Dialect));
  // The person types "نام تازه" into the box's edit and presses OK.
  TModalHook Saved = SetModalHook([](TCustomForm* Form) {
    for (Integer i = 0; i < Form->ComponentCount(); ++i)
      if (auto* E = dynamic_cast<TEdit*>(Form->Components(i))) E->SetText(u"نام تازه");
    Form->SetModalResult(mrOk);
  });
  TScopeExit Restore([&Saved] { SetModalHook(std::move(Saved)); });
  ASSERT_TRUE(Host.Run(FromUtf8(GetParam().Source)))
      << ToUtf8(Host.Script()->ErrorMsg) << " at " << ToUtf8(Host.Script()->ErrorPos);
  EXPECT_EQ(ToUtf8(Host.Output()), "True\nنام تازه\nنام تازه\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, DialogBindingsTest,
    ::testing::Values(TDialogCase{"ZoraduZivede",
                                  "var s: String;\n"
                                  "begin\n"
                                  "  s := 'old';\n"
                                  "  Print(InputQuery('Name', 'Your name', s));\n"
                                  "  Print(s);\n"
                                  "  Print(InputBox('Name', 'Your name', 'none'));\n"
                                  "end."},
                      TDialogCase{"RuzuzUvorov",
                                  "Dim s\n"
                                  "s = \"old\"\n"
                                  "Print(InputQuery(\"Name\", \"Your name\", s))\n"
                                  "Print(s)\n"
                                  "Print(InputBox(\"Name\", \"Your name\", \"none\"))\n"}),
    [](const ::testing::TestParamInfo<TDialogCase>& Info) {
      return std::string(Info.param.Dialect);
    });

// The box answers through the test host, which writes "[box] text" to its output.
TEST(SystemShowMessage, AScriptWithOnlyTheSystemFunctionsShowsItsBox) {
  const struct {
    const char16_t* Dialect;
    const char16_t* Source;
  } Cases[] = {{u"ZoraduZivede", u"begin ShowMessage('سلام ' + IntToStr(2)); end."},
               {u"R++Ivuzor", u"{ ShowMessage(\"سلام \" + IntToStr(2)); }"},
               {u"RuzuzUvorov", u"ShowMessage(\"سلام \" & 2)\n"},
               {u"JScript", u"ShowMessage(\"سلام \" + IntToStr(2));"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Dialect));
    TScriptTestHost Host(C.Dialect);
    TfsScript Bare(nullptr);
    Bare.Add(String(), CreateSysFunctionsModule(&Bare));
    Bare.SyntaxType = C.Dialect;
    Bare.Lines()->SetText(C.Source);
    ASSERT_TRUE(Bare.Run()) << ToUtf8(Bare.ErrorMsg) << " at " << ToUtf8(Bare.ErrorPos);
    EXPECT_EQ(ToUtf8(Host.Output()), "[box] سلام 2\n");
  }
  // A host without windows gets the text on standard error.
  SetScriptShowMessage(nullptr);
  TScopeExit Restore([] { InitScriptBindingsUnit(); });
  TfsScript Bare(nullptr);
  Bare.Add(String(), CreateSysFunctionsModule(&Bare));
  Bare.Lines()->SetText(u"begin ShowMessage('no window'); end.");
  ::testing::internal::CaptureStderr();
  const bool Ran = Bare.Run();
  const std::string Err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(Ran) << ToUtf8(Bare.ErrorMsg);
  EXPECT_EQ(Err, "no window\n");
}

}  // namespace
