/*
 * Starts and stops the program's units within one process to check that the class registry and
 * string table are filled, that repeated calls change nothing, and that script messages come from
 * the loaded table; each test ends with FinalizeUnits.
 */
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "report/model/base/StringTable.h"
#include "report/script/ScriptProgram.h"
#include "report/script/TypeTools.h"

TEST(Units, StartUpRegistersClassesAndShutDownUndoesIt) {
  InitializeUnits();
  InitializeUnits();  // a second start-up adds nothing
  EXPECT_EQ(GetClass(u"TComponent"), TComponent::StaticClass());
  EXPECT_NE(GetClass(u"TDropDownForm"), nullptr);  // the drop-down editors are registered
  EXPECT_NE(ResourceTable()->Get(u"1"), u"1");  // the built-in string table is loaded
  // One shut-down undoes both start-ups above; they are not counted in pairs.
  FinalizeUnits();
  EXPECT_EQ(GetClass(u"TComponent"), nullptr);
  FinalizeUnits();  // and a second shut-down does nothing
  InitializeUnits();
  EXPECT_EQ(GetClass(u"TComponent"), TComponent::StaticClass());
  FinalizeUnits();
}

TEST(Units, TheScriptEngineSpeaksTheStringTablesLanguage) {
  InitializeUnits();
  EXPECT_EQ(SLangNotFound, ResourceTable()->Get(u"SLangNotFound"));
  EXPECT_EQ(SEventError, u"گرداننده رویداد باید رویه باشد");
  try {
    GetScriptLanguageGrammar(u"Klingon");
    ADD_FAILURE() << "an unknown dialect was found";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"پیدا نشد 'Klingon' زبان");
  }
  FinalizeUnits();
}
