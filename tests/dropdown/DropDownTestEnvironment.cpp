// The units the drop-down tests need, brought up once for the program.
#include <gtest/gtest.h>

#include "drawing/GdiPlusUnit.h"
#include "dropdown/kinds/CalculatorDropDown.h"
#include "dropdown/edit/DropDownEdit.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/WindowFunctions.h"

namespace {

class DropDownEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Message boxes are answered with their default button, so a test that raises one does not
    // wait for a user.
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    Application->Initialize();
    InitGdiPlusUnit();
    InitDropDownUnit();
    InitCalculatorDropDownUnit();
    InitTimePickerDropDownUnit();
    InitColorPickerDropDownUnit();
    InitDetailDropDownUnit();
    InitImagePickerDropDownUnit();
    InitMultiColumnDropDownUnit();
  }
  void TearDown() override {
    // Takes these units down in the reverse of the order SetUp brought them up, so each goes
    // before those set up ahead of it.
    DoneDropDownUnit();
    DoneGdiPlusUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }
};

// Registered while the program's globals are built, before the tests run; googletest takes
// ownership and deletes the object.
[[maybe_unused]] ::testing::Environment* const DropDownTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new DropDownEnvironment);

}  // namespace
