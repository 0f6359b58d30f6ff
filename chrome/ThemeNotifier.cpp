/*
 * Watches the office settings key in the registry and tells windows when something below it
 * changes. A background thread sleeps on an event that the registry signals; on waking it has the
 * main thread send OfficeThemeChangeMessage to the notifier's hidden window and to a copy of the
 * registered windows, then arms the watch again. The hidden window turns the message into an
 * event, which TThemeNotifier passes on as its own. The thread's settings have to be in place
 * before it starts, since Execute reads them without a lock.
 */
#include "chrome/ThemeNotifier.h"

#include "chrome/StylePresets.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"

TESSOR_IMPLEMENT_CLASS(TRegMonitorThread, TThread)
TESSOR_IMPLEMENT_CLASS(TThemeNotifierWindow, TWinControl)
TESSOR_IMPLEMENT_CLASS(TThemeNotifier, TComponent)

// ---- THandleList

void THandleList::Check(Integer Index, Integer Limit) const {
  // Limit itself is excluded. With three items Insert passes 4 and so accepts 0 to 3, where 3
  // appends, while Delete passes 3 and accepts 0 to 2.
  if (Index < 0 || Index >= Limit) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

void THandleList::Insert(Integer Index, HWND Value) {
  Check(Index, Count() + 1);
  FItems.insert(FItems.begin() + Index, Value);
}

void THandleList::Delete(Integer Index) {
  Check(Index, Count());
  FItems.erase(FItems.begin() + Index);
}

void THandleList::DeleteValue(HWND Value) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Value) {
      FItems.erase(FItems.begin() + Integer(i));
      return;
    }
}

bool THandleList::HasValue(HWND Value) const {
  for (HWND h : FItems)
    if (h == Value) return true;
  return false;
}

HWND THandleList::GetInteger(Integer Index) const {
  Check(Index, Count());
  return FItems[size_t(Index)];
}

void THandleList::SetInteger(Integer Index, HWND Value) {
  Check(Index, Count());
  FItems[size_t(Index)] = Value;
}

// ---- TRegMonitorThread

TRegMonitorThread::TRegMonitorThread()
    : TThread(true), FReg(std::make_unique<TRegistry>(KEY_READ)), FEvent(std::make_unique<TEvent>(true, false)) {}

TRegMonitorThread::~TRegMonitorThread() = default;

void TRegMonitorThread::BeforeDestruction() {
  // The wait must return before the thread can be waited for.
  Stop();
  TThread::BeforeDestruction();
}

Cardinal TRegMonitorThread::Filter() {
  // Zero stands for "not set", so SetFilter(0) brings the default back. The four flags are 1, 2, 4
  // and 8, together 15.
  if (FFilter == 0) FFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES | REG_NOTIFY_CHANGE_LAST_SET |
                              REG_NOTIFY_CHANGE_SECURITY;
  return FFilter;
}

void TRegMonitorThread::AddWindow(HWND Value) {
  std::lock_guard<std::mutex> g(FLock);
  // Test and insertion share one lock, so two calls with the same window cannot both add it.
  if (!FWinList.HasValue(Value)) FWinList.Add(Value);
}

void TRegMonitorThread::RemoveWindow(HWND Value) {
  std::lock_guard<std::mutex> g(FLock);
  FWinList.DeleteValue(Value);
}

// Handing out a copy means no lock is held while messages are sent, so a window may register or
// unregister from inside its handler without a deadlock.
std::vector<HWND> TRegMonitorThread::Windows() const {
  std::lock_guard<std::mutex> g(FLock);
  std::vector<HWND> r;
  for (Integer i = 0; i < FWinList.Count(); ++i) r.push_back(FWinList.Items(i));
  return r;
}

void TRegMonitorThread::Stop() {
  // The flag is set before the event, so a thread woken by this signal already finds itself
  // terminated.
  Terminate();
  FEvent->SetEvent();
}

void TRegMonitorThread::Execute() {
  FReg->SetRootKey(FRootKey);
  if (!FReg->OpenKeyReadOnly(u"\\" + FKey)) throw Exception(u"Unable to open registry key " + FKey);
  Cardinal filter = Filter();
  // The event is this watcher's own (no name shared with other running copies).
  if (RegNotifyChangeKeyValue(*FReg, true, filter, FEvent.get()) != 0) return;
  Integer failures = 0;
  while (!Terminated()) {
    if (FEvent->WaitFor(INFINITE) != wrSignaled) {
      // A wait that fails again and again ends the watch instead of spinning.
      if (++failures > 3) return;
      continue;
    }
    failures = 0;
    if (Terminated()) break;
    // This local copy has to live until the sends are over, because lParam points straight at its
    // characters.
    String key = FKey;
    HKEY root = FRootKey;
    HWND wnd = FWnd;
    std::vector<HWND> list = Windows();
    Synchronize([&] {
      auto send = [&](HWND h) {
        if (IsWindow(h))
          SendMessage(h, OfficeThemeChangeMessage, WPARAM(root), reinterpret_cast<LPARAM>(key.c_str()));
      };
      if (wnd) send(wnd);
      for (HWND h : list) send(h);
    });
    FEvent->ResetEvent();
    // ResetEvent may just have wiped out the signal from Stop. As Stop sets the flag first, this
    // test still sees it; without it the loop would arm another watch for nothing.
    if (Terminated()) break;
    // A registry notification fires once per registration, so it is renewed after each change. The
    // event is reset beforehand, otherwise a change reported straight after the renewal would be
    // erased.
    RegNotifyChangeKeyValue(*FReg, true, filter, FEvent.get());
  }
}

// ---- TThemeNotifierWindow

TThemeNotifierWindow::TThemeNotifierWindow(TComponent* AOwner) : TWinControl(AOwner) { FVisible = false; }

void TThemeNotifierWindow::WndProc(TMessage& Message) {
  if (Message.Msg == OfficeThemeChangeMessage && OnOfficeThemeChange) OnOfficeThemeChange(this);
  TWinControl::WndProc(Message);
}

// ---- TThemeNotifier

namespace {
TThemeNotifier* TheNotifier = nullptr;
}

TThemeNotifier::TThemeNotifier(TComponent* AOwner) : TComponent(AOwner) {
  if (ComponentState().Contains(csDesigning)) return;
  auto* parent = dynamic_cast<TWinControl*>(AOwner);
  Integer version = OfficeVersionInstalled();
  // Leaving here keeps the window and the thread null, which turns RegisterWindow and
  // UnRegisterWindow into no-ops.
  if (!parent || (version != 1 && version != 2)) return;
  FNotifier = new TThemeNotifierWindow(this);
  FNotifier->SetParent(parent);
  FNotifier->SetVisible(false);
  FNotifier->OnOfficeThemeChange = [this](TObject*) {
    if (OnOfficeThemeChange) OnOfficeThemeChange(this);
  };
  FRegMonitorThread = std::make_unique<TRegMonitorThread>();
  // The handle is taken here, on the creating side and after the parent is set, so the thread only
  // ever deals with a finished HWND.
  FRegMonitorThread->SetWnd(FNotifier->Handle());
  FRegMonitorThread->SetFilter(REG_NOTIFY_CHANGE_LAST_SET);
  FRegMonitorThread->SetKey(version == 2 ? Office2010Key : Office2007Key);
  FRegMonitorThread->SetRootKey(HKEY_CURRENT_USER);
  FRegMonitorThread->SetWatchSub(true);
  FRegMonitorThread->Start();
}

TThemeNotifier::~TThemeNotifier() {
  // Stopped and waited for: nothing is left that could reach this notifier afterwards.
  FRegMonitorThread.reset();
  if (TheNotifier == this) TheNotifier = nullptr;
}

void TThemeNotifier::RegisterWindow(HWND Hwnd) {
  if (FRegMonitorThread) FRegMonitorThread->AddWindow(Hwnd);
}

void TThemeNotifier::UnRegisterWindow(HWND Hwnd) {
  if (FRegMonitorThread) FRegMonitorThread->RemoveWindow(Hwnd);
}

TThemeNotifier* GetThemeNotifier(TWinControl* Control) {
  if (!TheNotifier) {
    // Control counts only for the call that creates the notifier; later calls get the existing one
    // whatever they pass.
    TComponent* owner = Control;
    if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
      owner = Application->MainForm();
    TheNotifier = new TThemeNotifier(owner);
  }
  return TheNotifier;
}

TThemeNotifier* CurrentThemeNotifier() { return TheNotifier; }
