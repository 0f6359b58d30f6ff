// The dialog functions answered by a person (the modal hook): InputQuery and InputBox give the
// typed text when confirmed, and InputQuery writes its Value back either way.
#include <gtest/gtest.h>

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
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

}  // namespace
