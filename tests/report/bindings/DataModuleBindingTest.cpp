// Scripts reach data modules as components: created, named, owning others, freed.
#include <gtest/gtest.h>

#include "tests/report/support/ScriptTestHost.h"

namespace {

// Checks that a script can treat a data module as a component, naming it and making it another's
// owner. "Store" is printed twice, the second time through c.Owner, which shows that c belongs to
// d; the script frees only d.
TEST(DataModuleBinding, AScriptCreatesAndFreesADataModule) {
  TScriptTestHost Host(u"ZoraduZivede");
  ASSERT_TRUE(Host.Run(u"var d: TDataModule; c: TComponent;\n"
                       u"begin\n"
                       u"  d := TDataModule.Create(nil);\n"
                       u"  d.Name := 'Store';\n"
                       u"  c := TComponent.Create(d);\n"
                       u"  Print(d.Name);\n"
                       u"  Print(c.Owner.Name);\n"
                       u"  d.Free;\n"
                       u"end."))
      << ToUtf8(Host.Script()->ErrorMsg) << " at " << ToUtf8(Host.Script()->ErrorPos);
  EXPECT_EQ(ToUtf8(Host.Output()), "Store\nStore\n");
}

}  // namespace
