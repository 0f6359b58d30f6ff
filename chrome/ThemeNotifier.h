// Telling windows that the office theme setting changed: TThemeNotifier (a component with a
// hidden TThemeNotifierWindow and a TRegMonitorThread that watches the office settings key),
// THandleList (the windows registered), GetThemeNotifier (the one notifier of the process) and
// OfficeThemeChangeMessage, the message each window gets.
//
// The watcher thread never calls a window itself: each notification runs on the main thread
// (TThread::Synchronize) and the thread waits until it has run. The notifier owns the thread and
// waits for it to end when it is freed; the list of windows is guarded by a lock, and the
// watcher walks a copy of it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/classes/SyncObjs.h"
#include "platform/os/Registry.h"
#include "platform/ui/controls/Controls.h"

// wParam: the watched root key; lParam: the watched key path (zero-terminated UTF-16), valid
// while the message is handled.
constexpr UINT OfficeThemeChangeMessage = 0x0BB1;

class THandleList {
 public:
  Integer Count() const { return Integer(FItems.size()); }
  void Add(HWND Value) { FItems.push_back(Value); }
  // EListError "List index out of bounds (<i>)" outside 0..Count (Insert) or 0..Count-1.
  void Insert(Integer Index, HWND Value);
  void Delete(Integer Index);
  // Removes the first occurrence; nothing when absent.
  void DeleteValue(HWND Value);
  bool HasValue(HWND Value) const;
  HWND Items(Integer Index) const { return GetInteger(Index); }
  void SetItems(Integer Index, HWND Value) { SetInteger(Index, Value); }

 private:
  HWND GetInteger(Integer Index) const;
  void SetInteger(Integer Index, HWND Value);
  void Check(Integer Index, Integer Limit) const;
  std::vector<HWND> FItems;
};

class TRegMonitorThread : public TThread {
  TESSOR_CLASS(TRegMonitorThread, TThread)
 public:
  TRegMonitorThread();
  ~TRegMonitorThread() override;
  void BeforeDestruction() override;

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value) { FRootKey = Value; }
  const String& Key() const { return FKey; }
  void SetKey(const String& Value) { FKey = Value; }
  bool WatchSub() const { return FWatchSub; }
  void SetWatchSub(bool Value) { FWatchSub = Value; }
  // 15 (every kind of change) while no filter was set.
  Cardinal Filter();
  void SetFilter(Cardinal Value) {
    if (Value != FFilter) FFilter = Value;
  }
  HWND Wnd() const { return FWnd; }
  void SetWnd(HWND Value) { FWnd = Value; }
  // Registration from the main thread; the watcher reads a copy.
  void AddWindow(HWND Value);
  void RemoveWindow(HWND Value);
  std::vector<HWND> Windows() const;
  // Ends the watch: the wait returns and the loop ends.
  void Stop();

 protected:
  void Execute() override;

 private:
  std::unique_ptr<TRegistry> FReg;
  std::unique_ptr<TEvent> FEvent;
  String FKey;
  HKEY FRootKey = HKEY_CURRENT_USER;
  bool FWatchSub = true;
  Cardinal FFilter = 0;
  HWND FWnd = nullptr;
  THandleList FWinList;
  mutable std::mutex FLock;
};

class TThemeNotifierWindow : public TWinControl {
  TESSOR_CLASS(TThemeNotifierWindow, TWinControl)
 public:
  explicit TThemeNotifierWindow(TComponent* AOwner);
  TNotifyEvent OnOfficeThemeChange;

 protected:
  void WndProc(TMessage& Message) override;
};

class TThemeNotifier : public TComponent {
  TESSOR_CLASS(TThemeNotifier, TComponent)
 public:
  // Watches the office settings only when the 2007 or 2010 generation is installed and the
  // owner is a windowed control (the hidden window lives inside it).
  explicit TThemeNotifier(TComponent* AOwner);
  ~TThemeNotifier() override;
  // Listed once; ignored without a watcher.
  void RegisterWindow(HWND Hwnd);
  void UnRegisterWindow(HWND Hwnd);
  TRegMonitorThread* RegMonitorThread() const { return FRegMonitorThread.get(); }
  TThemeNotifierWindow* NotifierWindow() const { return FNotifier; }
  TNotifyEvent OnOfficeThemeChange;

 private:
  std::unique_ptr<TRegMonitorThread> FRegMonitorThread;
  TThemeNotifierWindow* FNotifier = nullptr;  // owned as a component
};

// The notifier of the process, made on first use: owned by the application's main form when it
// has a window, else by Control.
TThemeNotifier* GetThemeNotifier(TWinControl* Control);
// The notifier of the process when one exists (none is made).
TThemeNotifier* CurrentThemeNotifier();
