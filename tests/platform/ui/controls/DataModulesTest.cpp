// Data modules: read from a description with their components, OnCreate once the components
// exist, OnDestroy while they still do, and a failing OnDestroy does not stop the freeing.
#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/DataModules.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

const char16_t* const ModuleText =
    u"object Store: TDataModule\n"
    u"  OldCreateOrder = False\n"
    u"  Height = 150\n"
    u"  Width = 215\n"
    u"  object tmrSave: TTimer\n"
    u"    Enabled = False\n"
    u"    Interval = 500\n"
    u"  end\n"
    u"end\n";

TEST(DataModules, CreatedFromADescriptionAndFreedWithItsEvents) {
  std::vector<String> log;
  auto* m = new TDataModule(nullptr);
  m->OnCreate = [&](TObject* Sender) {
    auto* dm = static_cast<TDataModule*>(Sender);
    log.push_back(u"create " + IntToStr(dm->ComponentCount()));
  };
  m->OnDestroy = [&](TObject* Sender) {
    auto* t = static_cast<TDataModule*>(Sender)->FindComponent(u"tmrSave");
    log.push_back(u"destroy " + String(t ? u"timer" : u"none"));
  };
  m->ReadFormText(ModuleText);
  EXPECT_EQ(m->Name(), u"Store");
  EXPECT_EQ(m->Height(), 150);
  EXPECT_EQ(m->Width(), 215);
  auto* timer = dynamic_cast<TTimer*>(m->FindComponent(u"tmrSave"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 500u);
  EXPECT_FALSE(timer->Enabled());
  // A second reading (a descendant's description) does not create it again.
  m->ReadFormText(u"inherited Store: TDataModule\nend\n");
  // Written back, the module holds its timer.
  const String text = WriteComponentToText(m);
  EXPECT_NE(text.find(u"object tmrSave: TTimer"), String::npos) << ToUtf8(text);
  EXPECT_NE(text.find(u"Interval = 500"), String::npos);
  delete m;
  EXPECT_EQ(log, (std::vector<String>{u"create 1", u"destroy timer"}));
}

TEST(DataModules, AnErrorInOnDestroyGoesToTheApplicationAndTheModuleIsFreed) {
  std::vector<String> shown;
  TExceptionEvent saved = Application->OnException;
  Application->OnException = [&](TObject*, const Exception& E) { shown.push_back(E.Message()); };
  {
    auto* m = new TDataModule(nullptr);
    new TTimer(m);
    m->OnDestroy = [](TObject*) { throw Exception(u"cannot close the store"); };
    delete m;  // the sanitizers see a leak if the freeing stopped
  }
  Application->OnException = saved;
  EXPECT_EQ(shown, (std::vector<String>{u"cannot close the store"}));
}

TEST(DataModules, AMissingDescriptionIsAClearError) {
  TDataModule m(nullptr);
  try {
    m.LoadFormDescription(u"NoSuchModule");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"NoSuchModule"), String::npos) << ToUtf8(e.Message());
  }
}

}  // namespace
