/*
 * Brings the platform's units up once for the whole executable and takes the UI, graphics and
 * classes units down in reverse order. The message box handler is set before the first unit starts
 * and removed after the last stops, so boxes raised between land in the shared list.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"

namespace UiTest {

std::vector<TMessageDlgParams>& StrayBoxes() {
  static std::vector<TMessageDlgParams> boxes;
  return boxes;
}

namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Boxes never become windows here: a test that wants them says so.
    SetMessageDlgHandler([](const TMessageDlgParams& p) {
      StrayBoxes().push_back(p);
      return ModalResultOfButton(p.DefaultButton);
    });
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

// googletest owns the registered environment and deletes it.
[[maybe_unused]] ::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace

}  // namespace UiTest
