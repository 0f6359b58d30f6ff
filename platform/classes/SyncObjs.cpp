#include "platform/classes/SyncObjs.h"

#include <chrono>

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

void TEvent::SetEvent() { FState->Set(); }

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> g(FState->Lock);
  FState->Signalled = false;
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
  TState& s = *FState;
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

std::mutex GSyncLock;
std::function<void(const std::function<void()>&)> GSyncHandler;

}  // namespace

void SetSynchronizeHandler(std::function<void(const std::function<void()>&)> Handler) {
  std::lock_guard<std::mutex> g(GSyncLock);
  GSyncHandler = std::move(Handler);
}

void TThread::Synchronize(const std::function<void()>& Method) {
  std::function<void(const std::function<void()>&)> handler;
  {
    std::lock_guard<std::mutex> g(GSyncLock);
    handler = GSyncHandler;
  }
  if (handler) handler(Method);
  else Method();
}

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

TThread::~TThread() {
  // Normally done by BeforeDestruction; a plain delete still must not leave a joinable thread.
  BeforeDestruction();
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
  FFinished = true;
}

Integer TThread::WaitFor() {
  if (!FStarted) return FReturnValue;
  if (std::this_thread::get_id() == FThreadID) throw EThread(u"A thread cannot wait for itself");
  std::lock_guard<std::mutex> g(FJoinLock);
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}
