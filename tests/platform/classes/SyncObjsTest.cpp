#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/classes/SyncObjs.h"
#include "tests/support/TestSupport.h"

namespace {

// Long enough for any machine; a wait that runs out is a failure, not a hang.
constexpr Cardinal kPatience = 60000;

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
  TCriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());  // the same thread may take it again
  cs.Leave();
  bool otherGotIt = true;
  std::thread([&] { otherGotIt = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIt);
  cs.Release();

  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        cs.Acquire();
        ++counter;
        cs.Release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
}

TEST(Event, ManualResetStaysSignalledAutoResetIsTaken) {
  TEvent manual(true, false, u"RegMonitorChange");
  EXPECT_EQ(manual.Name(), u"RegMonitorChange");
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(INFINITE), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(1), wrTimeout);

  auto automatic = CreateEvent(false, true);
  EXPECT_FALSE(automatic->ManualReset());
  EXPECT_EQ(WaitForSingleObject(automatic.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic.get(), 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(automatic.get()));
  EXPECT_TRUE(ResetEvent(automatic.get()));
  EXPECT_EQ(WaitForSingleObject(automatic.get(), 0), WAIT_TIMEOUT);
}

TEST(Event, NullEventFails) {
  SetLastError(0);
  EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_FALSE(ResetEvent(nullptr));
}

TEST(Event, ReleasesAWaitingThreadAndOutlivesItsSignaller) {
  TEvent ev(true, false);
  std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(&ev, INFINITE), WAIT_OBJECT_0); });
  ev.SetEvent();
  waiter.join();

  std::function<void()> signal;
  {
    TEvent gone;
    signal = gone.Signaller();
    signal();
    EXPECT_EQ(gone.WaitFor(0), wrSignaled);
  }
  signal();  // the event is gone: nothing happens
}

// Loops until told to stop, as a watcher thread does.
class TWatcherThread : public TThread {
 public:
  TWatcherThread(bool Suspended, TEvent* Wake, TEvent* RoundDone)
      : TThread(Suspended), FWake(Wake), FRoundDone(RoundDone) {}

 protected:
  void Execute() override {
    while (!Terminated()) {
      if (FWake->WaitFor(INFINITE) != wrSignaled) continue;
      if (Terminated()) break;
      FWake->ResetEvent();
      FRoundDone->SetEvent();
    }
    SetReturnValue(7);
  }

 private:
  TEvent* FWake;
  TEvent* FRoundDone;
};

TEST(Thread, SuspendedUntilStartedAndStoppedBySettingItsEvent) {
  TEvent wake, roundDone(false, false);
  TWatcherThread* t = TThread::Create<TWatcherThread>(true, &wake, &roundDone);
  EXPECT_TRUE(t->Suspended());
  wake.SetEvent();
  EXPECT_EQ(roundDone.WaitFor(0), wrTimeout);  // nothing runs before Start
  EXPECT_EQ(t->WaitFor(), 0);                  // never started: returns at once
  t->Start();
  EXPECT_THROW(t->Start(), EThread);
  EXPECT_EQ(roundDone.WaitFor(kPatience), wrSignaled);
  t->Terminate();
  wake.SetEvent();
  EXPECT_EQ(t->WaitFor(), 7);
  EXPECT_TRUE(t->Finished());
  EXPECT_EQ(t->ReturnValue(), 7);
  TObject::Free(t);
}

TEST(Thread, FreeingARunningThreadTerminatesAndWaits) {
  TEvent wake, roundDone(false, false);
  TWatcherThread* t = TThread::Create<TWatcherThread>(false, &wake, &roundDone);
  EXPECT_FALSE(t->Suspended());
  wake.SetEvent();
  EXPECT_EQ(roundDone.WaitFor(kPatience), wrSignaled);  // running without Start
  t->Terminate();  // stopping a watcher: mark it, then wake it
  wake.SetEvent();
  FreeAndNil(t);
  EXPECT_EQ(t, nullptr);
}

class TOneShot : public TThread {
 public:
  TOneShot(TEvent* Done, bool Fail) : TThread(true), FDone(Done), FFail(Fail) {}
  ~TOneShot() override {
    if (FDone) FDone->SetEvent();
  }
  TEvent* FDone;
  bool FFail;

 protected:
  void Execute() override {
    bool synchronized = false;
    Synchronize([&] { synchronized = true; });  // no UI loop: runs right here
    if (!synchronized) return;
    EXPECT_THROW(WaitFor(), EThread);
    if (FFail) throw std::runtime_error("Unable to open registry key");
  }
};

TEST(Thread, FreeOnTerminateDeletesItself) {
  TEvent done;
  TOneShot* t = TThread::Create<TOneShot>(&done, false);
  t->SetFreeOnTerminate(true);
  t->Start();
  EXPECT_EQ(done.WaitFor(kPatience), wrSignaled);  // set by the destructor
}

TEST(Thread, AnExceptionEndsTheThreadQuietly) {
  TOneShot* t = TThread::Create<TOneShot>(nullptr, true);
  t->Start();
  t->WaitFor();
  ASSERT_TRUE(t->FatalException());
  EXPECT_THROW(std::rethrow_exception(t->FatalException()), std::runtime_error);
  TObject::Free(t);
}

// Hands a few methods to the main thread, as a loader reporting progress does.
class TReporter : public TThread {
 public:
  TReporter(std::vector<std::thread::id>* RanOn, bool Fail) : TThread(false), FRanOn(RanOn), FFail(Fail) {}

 protected:
  void Execute() override {
    for (int i = 0; i < 3; ++i) Synchronize([this] { FRanOn->push_back(std::this_thread::get_id()); });
    EXPECT_THROW(CheckSynchronize(), EThread);  // only the main thread runs the queue
    if (FFail) Synchronize([] { throw EConvertError(u"bad row"); });
  }

 private:
  std::vector<std::thread::id>* FRanOn;
  bool FFail;
};

// With a main-thread loop installed, Synchronize waits for the main thread; a main thread that
// waits for the worker (WaitFor, Free) runs the queued methods instead of waiting forever.
TEST(Thread, SynchronizeRunsOnTheMainThreadWhileItWaits) {
  ASSERT_EQ(std::this_thread::get_id(), MainThreadID());
  std::atomic<int> wakes{0};
  SetSynchronizeWakeup([&] { ++wakes; });
  for (bool viaFree : {false, true}) {
    std::vector<std::thread::id> ranOn;
    TReporter* t = TThread::Create<TReporter>(&ranOn, true);
    if (viaFree) {
      TObject::Free(t);
    } else {
      t->WaitFor();
      ASSERT_TRUE(t->FatalException());  // the method's exception came back to the worker
      EXPECT_THROW(std::rethrow_exception(t->FatalException()), EConvertError);
      TObject::Free(t);
    }
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, MainThreadID()));
  }
  SetSynchronizeWakeup(nullptr);
  EXPECT_EQ(wakes.load(), 8);
}

TEST(Thread, CheckSynchronizeRunsWhatIsQueued) {
  TEvent woken(false, false);
  SetSynchronizeWakeup(woken.Signaller());
  std::vector<std::thread::id> ranOn;
  TReporter* t = TThread::Create<TReporter>(&ranOn, false);
  for (int i = 0; i < 3; ++i) {
    while (ranOn.size() <= size_t(i)) {
      ASSERT_EQ(woken.WaitFor(kPatience), wrSignaled);
      CheckSynchronize();
    }
  }
  t->WaitFor();
  EXPECT_FALSE(t->FatalException());
  TObject::Free(t);
  SetSynchronizeWakeup(nullptr);
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, MainThreadID()));
  EXPECT_FALSE(CheckSynchronize());
}

// Works on a member of its own until told to stop: freeing it must stop Execute before that
// member goes (AddressSanitizer sees it otherwise).
class TScribbler : public TThread {
 public:
  TScribbler(TEvent* Running, int* Calls, bool* StoppedFirst)
      : TThread(false), FRunning(Running), FCalls(Calls), FStoppedFirst(StoppedFirst) {}
  void BeforeDestruction() override {
    ++*FCalls;
    TThread::BeforeDestruction();
    *FStoppedFirst = Finished();
  }

 protected:
  void Execute() override {
    FRunning->SetEvent();
    while (!Terminated()) {
      FLog.push_back(u'x');
      if (FLog.size() > 64) FLog.clear();
    }
  }

 private:
  TEvent* FRunning;
  int* FCalls;
  bool* FStoppedFirst;
  String FLog;
};

TEST(Thread, EveryWayOfFreeingStopsTheThreadFirst) {
  enum TWay { wDelete, wUniquePtr, wFree, wFreeAndNil };
  for (TWay way : {wDelete, wUniquePtr, wFree, wFreeAndNil}) {
    SCOPED_TRACE(int(way));
    TEvent running;
    int calls = 0;
    bool stoppedFirst = false;
    TScribbler* t = TThread::Create<TScribbler>(&running, &calls, &stoppedFirst);
    ASSERT_EQ(running.WaitFor(kPatience), wrSignaled);
    switch (way) {
      case wDelete: delete t; break;
      case wUniquePtr: std::unique_ptr<TScribbler>(t).reset(); break;
      case wFree: t->Free(); break;
      case wFreeAndNil: FreeAndNil(t); break;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stoppedFirst);
  }
  // Held from the start by a unique_ptr, as a class holds the threads it makes.
  TEvent running;
  int calls = 0;
  bool stoppedFirst = false;
  {
    std::unique_ptr<TScribbler> held(TThread::Create<TScribbler>(&running, &calls, &stoppedFirst));
    ASSERT_EQ(running.WaitFor(kPatience), wrSignaled);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(stoppedFirst);
}

TEST(Thread, FreeOnTerminateIsSetBeforeStartAndForbidsWaitFor) {
  TEvent done;
  TOneShot* t = TThread::Create<TOneShot>(&done, false);
  t->SetFreeOnTerminate(true);
  EXPECT_THROW(t->WaitFor(), EThread);  // it could be gone by the time the wait ends
  t->Start();
  EXPECT_EQ(done.WaitFor(kPatience), wrSignaled);

  TEvent wake, roundDone(false, false);
  TWatcherThread* w = TThread::Create<TWatcherThread>(false, &wake, &roundDone);
  EXPECT_THROW(w->SetFreeOnTerminate(true), EThread);
  EXPECT_FALSE(w->FreeOnTerminate());
  w->Terminate();
  wake.SetEvent();
  TObject::Free(w);
}

}  // namespace
