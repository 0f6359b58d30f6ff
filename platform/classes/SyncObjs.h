// Threads and synchronisation: critical sections, events, Sleep and TThread.
//
// The program runs on one UI thread; a few helpers (a registry watcher, loaders) run on threads
// of their own. These objects only need to be correct, not fast.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/classes/Object.h"

constexpr Cardinal INFINITE = 0xFFFFFFFF;
constexpr Cardinal WAIT_OBJECT_0 = 0;
constexpr Cardinal WAIT_TIMEOUT = 258;
constexpr Cardinal WAIT_FAILED = 0xFFFFFFFF;

// Suspends the calling thread for Milliseconds (INFINITE is not special: it is a long sleep).
void Sleep(Cardinal Milliseconds);

// A lock the same thread may take again (each Enter needs its Leave).
class TCriticalSection : public TObject {
  TESSOR_CLASS(TCriticalSection, TObject)
 public:
  TCriticalSection() = default;
  void Enter() { FLock.lock(); }
  void Leave() { FLock.unlock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }
  // True when the lock was free (or already held by this thread) and is now taken.
  bool TryEnter() { return FLock.try_lock(); }

 private:
  std::recursive_mutex FLock;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// An event: manual-reset (stays signalled until ResetEvent, releasing every waiter) or
// auto-reset (each successful wait takes the signal, releasing one waiter). The name is kept
// for diagnostics only: two events of the same name are two events.
class TEvent : public TObject {
  TESSOR_CLASS(TEvent, TObject)
 public:
  TEvent() : TEvent(true, false) {}
  TEvent(bool ManualReset, bool InitialState, const String& Name = String());
  ~TEvent() override;

  void SetEvent();
  void ResetEvent();
  // Waits until the event is signalled, at most Timeout milliseconds (INFINITE: no limit).
  // wrSignaled or wrTimeout.
  TWaitResult WaitFor(Cardinal Timeout = INFINITE);
  const String& Name() const { return FName; }
  bool ManualReset() const;
  // Sets the event for as long as it exists and does nothing afterwards: for a watcher that may
  // outlive the event it was given.
  std::function<void()> Signaller() const;

  struct TState;

 private:
  std::shared_ptr<TState> FState;
  String FName;
};

// The Win32-shaped calls over TEvent. WaitForSingleObject gives WAIT_OBJECT_0 or WAIT_TIMEOUT;
// a null event gives WAIT_FAILED (false for SetEvent/ResetEvent) with GetLastError
// ERROR_INVALID_HANDLE.
std::unique_ptr<TEvent> CreateEvent(bool ManualReset, bool InitialState, const String& Name = String());
bool SetEvent(TEvent* Event);
bool ResetEvent(TEvent* Event);
Cardinal WaitForSingleObject(TEvent* Event, Cardinal Milliseconds);

// A thread running Execute.
//
// Create threads with TThread::Create<TMyThread>(args...): C++ builds the descendant after the
// base, so a thread that is not created suspended starts only once the whole object exists
// (Create calls AfterConstruction; code that uses new itself must call it too). A thread
// created suspended starts with Start.
//
// Execute polls Terminated() to end early; Terminate only sets the flag. An exception leaving
// Execute ends the thread and is kept in FatalException(), nothing is shown. With
// FreeOnTerminate (set before the thread starts) the thread deletes itself once Execute has
// returned: nobody else may then free it, and WaitFor raises EThread. Otherwise free it as any
// object (delete, Free, FreeAndNil, a std::unique_ptr): that terminates it and waits for Execute
// to return (BeforeDestruction) while the whole object still exists.
class TThread : public TObject {
  TESSOR_CLASS(TThread, TObject)
 public:
  explicit TThread(bool CreateSuspended);
  ~TThread() override;

  template <class T, class... Args>
  static T* Create(Args&&... args) {
    T* t = new T(std::forward<Args>(args)...);
    t->AfterConstruction();
    return t;
  }
  // Starts the thread unless it was created suspended.
  void AfterConstruction();
  void BeforeDestruction() override;

  // Starts a suspended thread; raises EThread "Cannot call Start on a running or terminated
  // thread" otherwise.
  void Start();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  // Waits for Execute to return and gives ReturnValue. A thread never started returns at once;
  // waiting on itself or on a FreeOnTerminate thread raises EThread. On the main thread the
  // methods other threads Synchronize meanwhile are run, so they cannot wait on each other.
  Integer WaitFor();
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  // Only before the thread starts (EThread afterwards): once running, the thread may already
  // be past the point where it decides whether to delete itself.
  void SetFreeOnTerminate(bool Value);
  bool Suspended() const { return !FStarted; }
  bool Finished() const { return FFinished; }
  Integer ReturnValue() const { return FReturnValue; }
  std::exception_ptr FatalException() const { return FFatalException; }
  std::thread::id ThreadID() const { return FThreadID; }

 protected:
  virtual void Execute() = 0;
  void SetReturnValue(Integer Value) { FReturnValue = Value; }
  // Runs Method on the main thread and returns when it has run (see SetSynchronizeWakeup); an
  // exception Method raises comes back here.
  static void Synchronize(const std::function<void()>& Method);

 private:
  void Run();
  std::mutex FStartLock;
  std::mutex FJoinLock;
  std::thread FThread;
  std::thread::id FThreadID;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<Integer> FReturnValue{0};
  bool FCreateSuspended;
  std::exception_ptr FFatalException;
};

// The main thread is the one that started the process (it runs static initialisation).
std::thread::id MainThreadID();

// How Synchronize reaches the main thread. Its loop installs Wake, a function that makes the
// loop call CheckSynchronize soon (it may be called from any thread). Methods other threads
// Synchronize are then queued and run by CheckSynchronize on the main thread. Until a Wake is
// installed (no loop yet, and in tests) Synchronize runs the method directly on the calling
// thread. An empty function removes it; removed on the main thread, the queue is run first.
void SetSynchronizeWakeup(std::function<void()> Wake);
// Runs the queued Synchronize methods, on the main thread only (EThread elsewhere); true when
// any ran.
bool CheckSynchronize();
