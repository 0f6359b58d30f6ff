#include <gtest/gtest.h>

#include "app/Units.h"
#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "report/model/frxRes.h"

TEST(Units, StartUpRegistersClassesAndShutDownUndoesIt) {
  InitializeUnits();
  InitializeUnits();  // a second start-up adds nothing
  EXPECT_EQ(GetClass(u"TComponent"), TComponent::StaticClass());
  EXPECT_NE(ResourceTable()->Get(u"1"), u"1");  // the built-in string table is loaded
  FinalizeUnits();
  EXPECT_EQ(GetClass(u"TComponent"), nullptr);
  FinalizeUnits();  // and a second shut-down does nothing
  InitializeUnits();
  EXPECT_EQ(GetClass(u"TComponent"), TComponent::StaticClass());
  FinalizeUnits();
}
