// The units brought up once for the grid file-exchange and rendering tests.
#include <gtest/gtest.h>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace {

// Brings up the classes, text, graphics and UI units in that order before the first test, and
// takes the UI, graphics and classes units down in reverse.
class GridIoEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Dialogs are answered with their default button, so none waits for a user.
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    Application->Initialize();
  }
  void TearDown() override {
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }
};

// Registered during static initialization; googletest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new GridIoEnvironment);

}  // namespace
