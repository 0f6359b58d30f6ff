/*
 * Runs one small program through compiling, arithmetic, string joining and printing, with both
 * error fields shown if compiling fails.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Strings.h"
#include "tests/report/script/ScriptTestHost.h"

TEST(ScriptSmoke, PascalHello) {
  TScriptTestHost H(u"ZoraduZivede");
  bool ok = H.Run(u"var i: Integer; begin i := 1 + 2; Print(i); Print('x' + 'y'); end.");
  EXPECT_TRUE(ok) << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  EXPECT_EQ(ToUtf8(H.Output()), "3\nxy\n");
}
