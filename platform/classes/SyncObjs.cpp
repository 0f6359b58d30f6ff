#include "platform/classes/SyncObjs.h"

#include <chrono>
#include <deque>

TESSOR_IMPLEMENT_CLASS(TCriticalSection, TObject)
TESSOR_IMPLEMENT_CLASS(TEvent, TObject)
TESSOR_IMPLEMENT_CLASS(TThread, TObject)

void Sleep(Cardinal Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

// ---------------------------------------------------------------------------------------------
// TEvent

struct TEvent::TState {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Signalled = false;
  bool ManualReset = true;

  void Set() {
    // Notified under the lock: a woken waiter may free the event at once.
    std::lock_guard<std::mutex> g(Lock);
    Signalled = true;
    if (ManualReset) Changed.notify_all();
    else Changed.notify_one();
  }
};

TEvent::TEvent(bool ManualReset, bool InitialState, const String& Name)
    : FState(std::make_shared<TState>()), FName(Name) {
  FState->ManualReset = ManualReset;
  FState->Signalled = InitialState;
}

TEvent::~TEvent() = default;

bool TEvent::ManualReset() const { return FState->ManualReset; }

// Each call holds its own reference to the state, so the event may be freed by another thread
// as soon as the call has done its work.
void TEvent::SetEvent() {
  std::shared_ptr<TState> state = FState;
  state->Set();
}

void TEvent::ResetEvent() {
  std::shared_ptr<TState> state = FState;
  std::lock_guard<std::mutex> g(state->Lock);
  state->Signalled = false;
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
  std::shared_ptr<TState> state = FState;
  TState& s = *state;
  std::unique_lock<std::mutex> g(s.Lock);
  auto ready = [&] { return s.Signalled; };
  if (Timeout == INFINITE) s.Changed.wait(g, ready);
  else if (!s.Changed.wait_for(g, std::chrono::milliseconds(Timeout), ready)) return wrTimeout;
  if (!s.ManualReset) s.Signalled = false;
  return wrSignaled;
}

std::function<void()> TEvent::Signaller() const {
  std::weak_ptr<TState> state = FState;
  return [state] {
    if (auto s = state.lock()) s->Set();
  };
}

std::unique_ptr<TEvent> CreateEvent(bool ManualReset, bool InitialState, const String& Name) {
  return std::make_unique<TEvent>(ManualReset, InitialState, Name);
}

bool SetEvent(TEvent* Event) {
  if (!Event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  Event->SetEvent();
  return true;
}

bool ResetEvent(TEvent* Event) {
  if (!Event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  Event->ResetEvent();
  return true;
}

Cardinal WaitForSingleObject(TEvent* Event, Cardinal Milliseconds) {
  if (!Event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return Event->WaitFor(Milliseconds) == wrSignaled ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// ---------------------------------------------------------------------------------------------
// TThread

namespace {

const std::thread::id GMainThread = std::this_thread::get_id();

struct TSyncCall {
  std::function<void()> Method;
  std::exception_ptr Error;
  bool Done = false;
};

// One lock and one condition for the Synchronize queue and for threads finishing, so a main
// thread in WaitFor wakes for either.
std::mutex GSyncLock;
std::condition_variable GSyncChanged;
std::function<void()> GWake;
std::deque<TSyncCall*> GQueue;

bool OnMainThread() { return std::this_thread::get_id() == GMainThread; }

// Runs what is queued; GSyncLock held by the caller through Lock, released while a method runs.
bool RunQueue(std::unique_lock<std::mutex>& Lock) {
  bool ran = false;
  while (!GQueue.empty()) {
    TSyncCall* call = GQueue.front();
    GQueue.pop_front();
    Lock.unlock();
    try {
      call->Method();
    } catch (...) {
      call->Error = std::current_exception();
    }
    Lock.lock();
    call->Done = true;
    GSyncChanged.notify_all();
    ran = true;
  }
  return ran;
}

}  // namespace

std::thread::id MainThreadID() { return GMainThread; }

void SetSynchronizeWakeup(std::function<void()> Wake) {
  std::unique_lock<std::mutex> g(GSyncLock);
  if (!Wake && OnMainThread()) RunQueue(g);
  GWake = std::move(Wake);
}

bool CheckSynchronize() {
  if (!OnMainThread()) throw EThread(u"CheckSynchronize called from a thread that is not the main thread");
  std::unique_lock<std::mutex> g(GSyncLock);
  return RunQueue(g);
}

void TThread::Synchronize(const std::function<void()>& Method) {
  std::unique_lock<std::mutex> g(GSyncLock);
  if (!GWake || OnMainThread()) {
    g.unlock();
    Method();
    return;
  }
  TSyncCall call;
  call.Method = Method;
  GQueue.push_back(&call);
  std::function<void()> wake = GWake;
  GSyncChanged.notify_all();  // a main thread in WaitFor
  g.unlock();
  wake();
  g.lock();
  GSyncChanged.wait(g, [&] { return call.Done; });
  if (call.Error) std::rethrow_exception(call.Error);
}

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

TThread::~TThread() {
  // Only a thread that was not deleted (a member or local object) can still be running here.
  if (FThread.joinable() && std::this_thread::get_id() != FThreadID) {
    Terminate();
    try {
      WaitFor();
    } catch (...) {
    }
  }
  if (FThread.joinable()) FThread.detach();
}

void TThread::AfterConstruction() {
  if (!FCreateSuspended && !FStarted) Start();
}

void TThread::BeforeDestruction() {
  if (!FStarted || std::this_thread::get_id() == FThreadID) return;  // freeing itself
  Terminate();
  WaitFor();
}

void TThread::SetFreeOnTerminate(bool Value) {
  std::lock_guard<std::mutex> g(FStartLock);
  if (FStarted) throw EThread(u"Cannot change FreeOnTerminate of a running or terminated thread");
  FFreeOnTerminate = Value;
}

void TThread::Start() {
  std::lock_guard<std::mutex> g(FStartLock);
  if (FStarted) throw EThread(u"Cannot call Start on a running or terminated thread");
  FStarted = true;
  FThread = std::thread([this] { Run(); });
  FThreadID = FThread.get_id();
}

void TThread::Run() {
  {
    // Start has stored the thread object and its id once this lock is free.
    std::lock_guard<std::mutex> g(FStartLock);
  }
  try {
    Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  if (FFreeOnTerminate) {
    FThread.detach();
    FFinished = true;
    TObject::Free(this);
    return;
  }
  std::lock_guard<std::mutex> g(GSyncLock);
  FFinished = true;
  GSyncChanged.notify_all();
}

Integer TThread::WaitFor() {
  if (FFreeOnTerminate) throw EThread(u"Cannot call WaitFor on a FreeOnTerminate thread");
  if (!FStarted) return FReturnValue;
  if (std::this_thread::get_id() == FThreadID) throw EThread(u"A thread cannot wait for itself");
  if (OnMainThread()) {
    // The thread may be waiting in Synchronize for this thread: run its methods meanwhile.
    std::unique_lock<std::mutex> g(GSyncLock);
    while (true) {
      RunQueue(g);
      if (FFinished) break;
      GSyncChanged.wait(g, [&] { return FFinished || !GQueue.empty(); });
    }
  }
  std::lock_guard<std::mutex> g(FJoinLock);
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}
