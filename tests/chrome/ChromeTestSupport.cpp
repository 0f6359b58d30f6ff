/*
 * Brings the units up once, before the first test of the executable, and takes them down after the
 * last. A global Google Test environment does this; it is registered during static initialisation,
 * so the test files call no set-up themselves. The registry helper points the store at a file in
 * its own temporary directory, and its writes go through short-lived TRegistry objects.
 */
#include "tests/chrome/ChromeTestSupport.h"

#include "chrome/AdvPopupMenu.h"
#include "chrome/EllipsisLabel.h"
#include "chrome/SplashScreen.h"
#include "drawing/GdiPlusUnit.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/Registry.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/window/WindowFunctions.h"

namespace ChromeTest {

namespace {

class ChromeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Nobody is there to answer a message dialog, so each one returns its default button's result.
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    RegisterEllipsLabel();
    InitAdvMenusUnit();
    Application->Initialize();
    InitGdiPlusUnit();
    RegisterSplashScreenClasses();
  }
  void TearDown() override {
    // Units go down in the reverse of their start order, so later ones can still use earlier ones.
    DoneGdiPlusUnit();
    DoneAdvMenusUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new ChromeEnvironment);

}  // namespace

ScopedRegistry::ScopedRegistry() : FOld(RegistryStoreFile()) {
  SetRegistryStoreFile(FromUtf8((FDir / "registry").string()));
}

ScopedRegistry::~ScopedRegistry() { SetRegistryStoreFile(String()); }

void ScopedRegistry::SetInteger(const String& Key, const String& Name, Integer Value) {
  TRegistry reg;
  reg.SetLazyWrite(false);
  reg.OpenKey(u"\\" + Key, true);
  reg.WriteInteger(Name, Value);
  reg.CloseKey();
}

void ScopedRegistry::CreateKey(const String& Key) {
  TRegistry reg;
  reg.CreateKey(u"\\" + Key);
}

}  // namespace ChromeTest
