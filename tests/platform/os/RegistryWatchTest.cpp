// Watching registry keys for changes, as a theme watcher thread does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/classes/SyncObjs.h"
#include "platform/os/Registry.h"
#include "platform/os/SysInfo.h"
#include "tests/support/TestSupport.h"

namespace {

// Long enough for any machine; a wait that runs out is a failure, not a hang.
constexpr Cardinal kPatience = 60000;

// Each test runs with XDG_CONFIG_HOME pointing into its own temporary directory. Watcher holds
// Common open for reading while the changes are made through other TRegistry objects, so a signal
// has to reach a watch armed by a different object.
class RegistryWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config.emplace("XDG_CONFIG_HOME", Dir.path().c_str());
    SetRegistryStoreFile(u"");
    TRegistry setup;
    // General must exist before Watcher opens Common, since a read-only open creates nothing. The
    // deeper cases need it too: were it missing, creating General\X would first add General
    // directly below Common and signal a key-only watch.
    setup.OpenKey(u"Software\\Office\\Common\\General", true);
    setup.CloseKey();
    Watcher.OpenKeyReadOnly(u"Software\\Office\\Common");
  }
  void TearDown() override {
    Watcher.CloseKey();
    Config.reset();
    SetRegistryStoreFile(u"");
  }
  // Arms a watch, runs Change through another registry object and tells whether it signalled.
  bool Signals(bool Subtree, Cardinal Filter, const std::function<void(TRegistry&)>& Change) {
    TEvent ev(true, false);
    EXPECT_EQ(RegNotifyChangeKeyValue(Watcher, Subtree, Filter, &ev), Integer(ERROR_SUCCESS));
    TRegistry other;
    Change(other);
    other.CloseKey();
    // A zero wait only polls, so the signal has to be there by the time Change returns. Cases that
    // expect silence therefore cost no waiting time.
    return ev.WaitFor(0) == wrSignaled;
  }

  // Declared first so that it is destroyed last, after the environment override and the watcher
  // that use the directory.
  TestSupport::TempDir Dir;
  std::optional<TestSupport::ScopedEnv> Config;
  TRegistry Watcher{KEY_READ};
};

// Leaves the key open in R, so a caller can go on writing values to it. A failed ASSERT_TRUE
// returns from this helper only, not from the calling test.
void SetValue(TRegistry& R, const char16_t* Key, const char16_t* Name) {
  ASSERT_TRUE(R.OpenKey(Key, true));
  R.WriteInteger(Name, 2);
}

TEST_F(RegistryWatchTest, ChangesSignalByFilterAndDepth) {
  struct TCase {
    const char* What;
    bool Subtree;
    Cardinal Filter;
    std::function<void(TRegistry&)> Change;
    bool Signalled;
  };
  const Cardinal lastSet = REG_NOTIFY_CHANGE_LAST_SET, name = REG_NOTIFY_CHANGE_NAME;
  // Depth counts from Common. Creating A\B adds A directly below it, so a key-only name watch
  // signals, while General\X adds a key two levels down and needs Subtree. A case that creates a
  // key uses a name of its own, because keys made by earlier cases stay.
  const TCase cases[] = {
      {"value of the key", false, lastSet, [](TRegistry& r) { SetValue(r, u"Software\\Office\\Common", u"Theme"); }, true},
      {"value below, subtree", true, lastSet,
       [](TRegistry& r) { SetValue(r, u"Software\\Office\\Common\\General", u"Theme"); }, true},
      {"value below, key only", false, lastSet,
       [](TRegistry& r) { SetValue(r, u"Software\\Office\\Common\\General", u"Theme"); }, false},
      {"value elsewhere", true, lastSet, [](TRegistry& r) { SetValue(r, u"Software\\Office", u"Theme"); }, false},
      {"value, other filter", true, name, [](TRegistry& r) { SetValue(r, u"Software\\Office\\Common", u"Theme"); },
       false},
      {"new subkey", false, name, [](TRegistry& r) { r.CreateKey(u"Software\\Office\\Common\\New"); }, true},
      {"new subkey with parents, key only", false, name,
       [](TRegistry& r) { r.CreateKey(u"Software\\Office\\Common\\A\\B"); }, true},
      {"new key deeper, key only", false, name,
       [](TRegistry& r) { r.CreateKey(u"Software\\Office\\Common\\General\\X"); }, false},
      {"new key deeper, subtree", true, name,
       [](TRegistry& r) { r.CreateKey(u"Software\\Office\\Common\\General\\Y"); }, true},
      {"key deleted above", false, lastSet, [](TRegistry& r) { r.DeleteKey(u"Software\\Office"); }, true},
      {"other root", true, lastSet,
       [](TRegistry& r) {
         r.SetRootKey(HKEY_LOCAL_MACHINE);
         SetValue(r, u"Software\\Office\\Common", u"Theme");
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Signals(c.Subtree, c.Filter, c.Change), c.Signalled);
    Watcher.CloseKey();  // ends a watch that did not fire
    // The case that deletes Software\Office takes the watched key with it; without this rebuild
    // the reopening below would fail and end the loop.
    TRegistry fix;
    fix.OpenKey(u"Software\\Office\\Common\\General", true);
    fix.CloseKey();
    ASSERT_TRUE(Watcher.OpenKeyReadOnly(u"Software\\Office\\Common"));
  }
}

TEST_F(RegistryWatchTest, AWatchFiresOnceAndEndsWithItsKeyOrEvent) {
  TEvent ev(true, false);
  ASSERT_EQ(RegNotifyChangeKeyValue(Watcher, true, REG_NOTIFY_CHANGE_LAST_SET, &ev), Integer(ERROR_SUCCESS));
  TRegistry other;
  SetValue(other, u"Software\\Office\\Common", u"Theme");
  EXPECT_EQ(ev.WaitFor(0), wrSignaled);
  // The event is manual-reset and would stay signalled, so the timeout expected next would prove
  // nothing without this.
  ev.ResetEvent();
  other.WriteInteger(u"Theme", 3);
  EXPECT_EQ(ev.WaitFor(0), wrTimeout);  // not armed again

  // Armed anew so that CloseKey has a live watch to end.
  ASSERT_EQ(RegNotifyChangeKeyValue(Watcher, true, REG_NOTIFY_CHANGE_LAST_SET, &ev), Integer(ERROR_SUCCESS));
  Watcher.CloseKey();
  other.WriteInteger(u"Theme", 1);
  EXPECT_EQ(ev.WaitFor(0), wrTimeout);  // closing the key ended the watch

  ASSERT_TRUE(Watcher.OpenKeyReadOnly(u"Software\\Office\\Common"));
  {
    TEvent gone;
    ASSERT_EQ(RegNotifyChangeKeyValue(Watcher, true, REG_NOTIFY_CHANGE_LAST_SET, &gone), Integer(ERROR_SUCCESS));
  }
  other.WriteInteger(u"Theme", 2);  // the event is gone: nothing to set, nothing breaks

  EXPECT_EQ(RegNotifyChangeKeyValue(Watcher, true, 4, nullptr), Integer(ERROR_INVALID_PARAMETER));
  TRegistry closed;
  EXPECT_EQ(RegNotifyChangeKeyValue(closed, true, 4, &ev), Integer(ERROR_INVALID_HANDLE));
}

// The watcher thread's loop: wait, report, re-arm; stopped by marking it and setting the event.
class TMonitor : public TThread {
 public:
  // The thread is created suspended and runs only after Start. Reported is borrowed and must
  // outlive the thread.
  explicit TMonitor(TEvent* Reported) : TThread(true), FReported(Reported) {}
  // The mark has to come before the event. The other way round, the loop could wake, find itself
  // not terminated, report a change that never happened, reset the event and wait forever.
  void Stop() {
    Terminate();
    FEvent.SetEvent();
  }
  TEvent Armed{true, false};

 protected:
  void Execute() override {
    // The test waits for Armed: set it however Execute ends.
    struct TSetOnExit {
      TEvent& Event;
      ~TSetOnExit() { Event.SetEvent(); }
    } armedOnExit{Armed};
    // Declared after armedOnExit, so the key is closed before Armed is set when Execute ends.
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(u"Software\\Office\\Common")) throw ERegistryException(u"Unable to open registry key");
    if (RegNotifyChangeKeyValue(reg, true, REG_NOTIFY_CHANGE_LAST_SET, &FEvent) != Integer(ERROR_SUCCESS))
      throw ERegistryException(u"Unable to watch registry key");
    Armed.SetEvent();
    while (!Terminated()) {
      // The watch and Stop both set FEvent, so waking up does not tell which it was; the
      // Terminated check that follows does.
      if (WaitForSingleObject(&FEvent, INFINITE) != WAIT_OBJECT_0) continue;
      if (Terminated()) break;
      FReported->SetEvent();
      // Reset before arming again: a change that came between arming and a later reset would be
      // wiped out. If Stop sets the event just before this reset, the loop condition still sees
      // the termination mark.
      FEvent.ResetEvent();
      RegNotifyChangeKeyValue(reg, true, REG_NOTIFY_CHANGE_LAST_SET, &FEvent);
    }
  }

 private:
  TEvent FEvent{true, false, u"RegMonitorChange"};
  TEvent* FReported;
};

TEST_F(RegistryWatchTest, AMonitorThreadHearsChangesAndStops) {
  // Declared before owner, so it is still alive while owner stops the thread and waits for it.
  TEvent reported(false, false);
  TMonitor* m = TThread::Create<TMonitor>(&reported);
  m->Start();
  // Freed however the test ends; Free stops and waits for it.
  std::unique_ptr<TMonitor, void (*)(TMonitor*)> owner(m, [](TMonitor* t) {
    t->Stop();
    TObject::Free(t);
  });
  // A change made before the watch is armed would go unheard, so the test holds back until then.
  ASSERT_EQ(m->Armed.WaitFor(kPatience), wrSignaled);
  ASSERT_FALSE(m->FatalException());
  TRegistry other;
  SetValue(other, u"Software\\Office\\Common\\General", u"Theme");
  EXPECT_EQ(reported.WaitFor(kPatience), wrSignaled);
  // The deleter of owner calls Stop a second time, so Stop has to bear being repeated.
  m->Stop();
  m->WaitFor();
  EXPECT_FALSE(m->FatalException());
}

TEST(SysInfo, ReportsWindows7Generation) {
  OSVERSIONINFO info;
  info.dwOSVersionInfoSize = 100;
  // Cleared first, so the error read below can only come from this call.
  SetLastError(0);
  EXPECT_FALSE(GetVersionEx(info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(info.dwMajorVersion, 0u);
  info.dwOSVersionInfoSize = 276;
  ASSERT_TRUE(GetVersionEx(info));
  EXPECT_EQ(info.dwPlatformId, 2u);
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(Win32Platform, 2);
  // Major and minor version are joined into one number: 6.1 gives 61, which passes the lower bound
  // of 51.
  EXPECT_GE(Win32MajorVersion * 10 + Win32MinorVersion, 51);  // XP tests and later pass
}

}  // namespace
