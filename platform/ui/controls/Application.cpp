// TApplication (the message loop, exceptions, hints, the mouse's control), TScreen and TMonitor.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

// Runs the application's event loop and keeps the shared state about screens, forms, the control
// under the mouse and hints. The event dispatcher delivers messages. Keys pass through
// ProcessInputMessage before normal dispatch, and mouse messages reach the hint code through the
// Application... functions. When a pass finds nothing to do, the loop runs its idle step and then
// waits. Screen and application hold raw pointers to forms and controls, so RemoveForm and
// ApplicationControlGone must run before such an object's memory goes away.
TESSOR_IMPLEMENT_CLASS(TMonitor, TObject)
TESSOR_IMPLEMENT_CLASS(TScreen, TComponent)
TESSOR_IMPLEMENT_CLASS(TApplication, TComponent)

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// One timer id serves both the pause before a hint and the time it stays up. FHintTimerKind tells
// which one is running: 1 shows, 2 hides, 0 is idle.
constexpr UINT_PTR HintTimerId = 1;
}

// ---------------------------------------------------------------------------------------------
// Hooks of the control layer

void ApplicationHandleException(TObject* Sender) {
  // Call this only from inside a catch block: the bare throw below ends the program when no
  // exception is being handled. Without an application object the text goes to the error stream,
  // and exceptions not derived from std::exception are dropped.
  if (Application) {
    Application->HandleException(Sender);
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
  }
}

bool ApplicationPreprocess(MSG& Msg) { return Application && Application->ProcessInputMessage(Msg); }

void ApplicationMouseMessage(TControl* Control, TMessage& Message) {
  if (!Application) return;
  // The mouse control is updated first, so enter and leave notices and the long hint are settled
  // before the hint timer starts. Releasing a button leaves the hint alone; other messages, such
  // as presses, cancel it.
  if (Message.Msg == WM_MOUSEMOVE) {
    Application->SetMouseControl(Control);
    Application->HintMouseMessage(Control, Message);
  } else if (Message.Msg != WM_LBUTTONUP && Message.Msg != WM_RBUTTONUP && Message.Msg != WM_MBUTTONUP) {
    Application->CancelHint();
  }
}

void ApplicationMouseLeftWindow(TWinControl* Control) {
  if (!Application || !Application->FMouseControl) return;
  TControl* m = Application->FMouseControl;
  // The control under the mouse may be a child without a window of its own, so leaving the
  // parent's window counts as leaving that child too.
  if (m == Control || m->Parent() == Control) {
    Application->SetMouseControl(nullptr);
    Application->CancelHint();
  }
}

void ApplicationControlGone(TControl* Control) {
  // Both globals are tested separately because a control can be destroyed while only one of them
  // exists.
  if (Application) Application->ControlGone(Control);
  if (Screen) Screen->ControlDestroyed(Control);
}

HCURSOR CursorHandleOf(TCursor Cursor) {
  if (Screen) return Screen->Cursors(Cursor);
  return LoadCursor(0, IDC_ARROW);
}

// ---------------------------------------------------------------------------------------------
// TMonitor

bool TMonitor::Primary() const {
  MONITORINFO i;
  return GetMonitorInfo(FHandle, &i) && (i.dwFlags & MONITORINFOF_PRIMARY);
}

TRect TMonitor::BoundsRect() const {
  MONITORINFO i;
  return GetMonitorInfo(FHandle, &i) ? i.rcMonitor : TRect();
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO i;
  return GetMonitorInfo(FHandle, &i) ? i.rcWork : TRect();
}

// ---------------------------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  FMenuFont = std::make_unique<TFont>();
  FHintFont = std::make_unique<TFont>();
  FIconFont = std::make_unique<TFont>();
}

TScreen::~TScreen() {
  // The override is removed before the list's cursors are destroyed, so that none is destroyed
  // while still being shown.
  SetOverrideCursor(nullptr);
  for (auto& [index, handle] : FCursorList) DestroyCursor(handle);
}

HCURSOR TScreen::Cursors(TCursor Index) const {
  // Registered cursors come first, so SetCursors can replace a built-in shape as well as add a new
  // index. An index found in neither place gives the arrow.
  for (const auto& [index, handle] : FCursorList)
    if (index == Index) return handle;
  switch (Index) {
    case crNone: return CursorOfShape(Qt::BlankCursor);
    case crCross: return LoadCursor(0, IDC_CROSS);
    case crIBeam: return LoadCursor(0, IDC_IBEAM);
    case crSizeNESW: return LoadCursor(0, IDC_SIZENESW);
    case crSizeNS: return LoadCursor(0, IDC_SIZENS);
    case crSizeNWSE: return LoadCursor(0, IDC_SIZENWSE);
    case crSizeWE: return LoadCursor(0, IDC_SIZEWE);
    case crUpArrow: return LoadCursor(0, IDC_UPARROW);
    case crHourGlass:
    case crSQLWait: return LoadCursor(0, IDC_WAIT);
    case crDrag: return CursorOfShape(Qt::DragMoveCursor);
    case crMultiDrag: return CursorOfShape(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo: return LoadCursor(0, IDC_NO);
    case crHSplit: return CursorOfShape(Qt::SplitHCursor);
    case crVSplit: return CursorOfShape(Qt::SplitVCursor);
    case crAppStart: return LoadCursor(0, IDC_APPSTARTING);
    case crHelp: return LoadCursor(0, IDC_HELP);
    case crHandPoint: return LoadCursor(0, IDC_HAND);
    case crSizeAll: return LoadCursor(0, IDC_SIZEALL);
    default: return LoadCursor(0, IDC_ARROW);
  }
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  for (auto it = FCursorList.begin(); it != FCursorList.end(); ++it)
    if (it->first == Index) {
      // The list owns its handles and destroys the one it replaces. Setting the same handle again
      // must not destroy it, since it is stored anew below.
      if (it->second != Handle) DestroyCursor(it->second);
      FCursorList.erase(it);
      break;
    }
  // A null Handle just removes the entry, so the index falls back to its built-in shape.
  if (Handle) FCursorList.emplace_back(Index, Handle);
  // The index being replaced may be the one on show, so the override is set again from the new
  // entry.
  if (FCursor == Index && Index != crDefault) SetOverrideCursor(Cursors(Index));
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  SetOverrideCursor(Value == crDefault ? nullptr : Cursors(Value));
}

TStrings* TScreen::Fonts() {
  // The list is built on first use and then kept, so font families added later do not appear in
  // it.
  if (!FFonts) {
    EnsureWindowLayer();
    FFonts = std::make_unique<TStringList>();
    // Sorting is switched on before the first Add because a string list checks for duplicates only
    // while it is sorted.
    FFonts->SetSorted(true);
    FFonts->SetDuplicates(dupIgnore);
    for (const QString& f : QFontDatabase::families())
      FFonts->Add(String(reinterpret_cast<const Char*>(f.utf16()), size_t(f.size())));
  }
  return FFonts.get();
}

Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
Integer TScreen::DesktopLeft() const { return GetSystemMetrics(SM_XVIRTUALSCREEN); }
Integer TScreen::DesktopTop() const { return GetSystemMetrics(SM_YVIRTUALSCREEN); }
Integer TScreen::DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
Integer TScreen::DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }
// The origin can be negative. With a 1920 wide monitor to the left of an equally wide primary one,
// DesktopLeft is -1920 and the width 3840, so the right edge is 1920.
TRect TScreen::DesktopRect() const { return Bounds(DesktopLeft(), DesktopTop(), DesktopWidth(), DesktopHeight()); }

TRect TScreen::WorkAreaRect() const {
  TRect r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

void TScreen::UpdateMonitors() {
  // Monitors are added and dropped at the end only, so a TMonitor pointer stays valid while its
  // number still exists. It may describe a different display after the arrangement changes.
  Integer n = ::MonitorCount();
  while (Integer(FMonitors.size()) > n) FMonitors.pop_back();
  while (Integer(FMonitors.size()) < n) FMonitors.push_back(std::make_unique<TMonitor>());
  for (Integer i = 0; i < n; ++i) {
    // Handles are the index plus one, which leaves 0 free to mean no monitor. The MonitorFrom...
    // methods rely on this when they subtract one.
    FMonitors[size_t(i)]->FHandle = HMONITOR(i + 1);
    FMonitors[size_t(i)]->FMonitorNum = i;
  }
}

Integer TScreen::MonitorCount() {
  UpdateMonitors();
  return Integer(FMonitors.size());
}

TMonitor* TScreen::Monitors(Integer Index) {
  UpdateMonitors();
  if (Index < 0 || Index >= Integer(FMonitors.size())) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FMonitors[size_t(Index)].get();
}

TMonitor* TScreen::PrimaryMonitor() {
  UpdateMonitors();
  for (auto& m : FMonitors)
    if (m->Primary()) return m.get();
  // If no monitor reports itself as primary, the first one stands in. The result is null only when
  // there are no monitors at all.
  return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

namespace {
DWORD MonitorDefault(TDefaultMonitor D) { return D == dmDesktop ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY; }
}  // namespace

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point, TDefaultMonitor Default) {
  HMONITOR h = ::MonitorFromPoint(Point, MonitorDefault(Default));
  // The list is refreshed before the handle is checked against its size. Handle 2 becomes
  // FMonitors[1], and a handle outside the list falls back to the primary monitor.
  UpdateMonitors();
  return h >= 1 && h <= FMonitors.size() ? FMonitors[h - 1].get() : PrimaryMonitor();
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TDefaultMonitor Default) {
  HMONITOR h = ::MonitorFromRect(&Rect, MonitorDefault(Default));
  UpdateMonitors();
  return h >= 1 && h <= FMonitors.size() ? FMonitors[h - 1].get() : PrimaryMonitor();
}

TMonitor* TScreen::MonitorFromWindow(HWND Wnd, TDefaultMonitor Default) {
  HMONITOR h = ::MonitorFromWindow(Wnd, MonitorDefault(Default));
  UpdateMonitors();
  return h >= 1 && h <= FMonitors.size() ? FMonitors[h - 1].get() : PrimaryMonitor();
}

TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(FActiveCustomForm); }

Integer TScreen::FormCount() const {
  Integer n = 0;
  for (TCustomForm* f : FCustomForms)
    if (dynamic_cast<TForm*>(f)) ++n;
  return n;
}

TForm* TScreen::Forms(Integer Index) const {
  Integer n = 0;
  // Index counts only the TForm entries. If the list holds a plain custom form followed by a
  // TForm, Forms(0) is the second entry while CustomForms(0) is the first. A negative or too large
  // index matches nothing and reaches the throw.
  for (TCustomForm* f : FCustomForms)
    if (auto* form = dynamic_cast<TForm*>(f)) {
      if (n == Index) return form;
      ++n;
    }
  throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

TCustomForm* TScreen::CustomForms(Integer Index) const {
  if (Index < 0 || Index >= CustomFormCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FCustomForms[size_t(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { FCustomForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // The form leaves the list first, so a handler of OnActiveFormChange called from FormDestroyed
  // no longer finds it there.
  std::erase(FCustomForms, Form);
  FormDestroyed(Form);
}

void TScreen::FormDestroyed(TCustomForm* Form) {
  bool changed = false;
  if (FActiveCustomForm == Form) {
    FActiveCustomForm = nullptr;
    changed = true;
  }
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  // The active control is asked for its form, so it must still be alive here. A control that goes
  // earlier is cleared through ControlDestroyed.
  if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
  if (changed && OnActiveFormChange && !ComponentState().Contains(csDestroying)) OnActiveFormChange(this);
}

void TScreen::ControlDestroyed(TControl* Control) {
  if (FActiveControl == Control) FActiveControl = nullptr;
}

void TScreen::SetActiveState(TCustomForm* Form, TWinControl* Control) {
  // Both comparisons are made before the fields are overwritten. The events come last, so their
  // handlers see the new form, control and order.
  bool formChanged = FActiveCustomForm != Form;
  bool controlChanged = FActiveControl != Control;
  FActiveCustomForm = Form;
  FActiveControl = Control;
  auto it = std::find(FCustomForms.begin(), FCustomForms.end(), Form);
  // The active form moves to the front, which keeps the list in order of last activation. Indexes
  // into Forms and CustomForms therefore shift when another form becomes active. A form that was
  // never added is not inserted.
  if (it != FCustomForms.end()) {
    FCustomForms.erase(it);
    FCustomForms.insert(FCustomForms.begin(), Form);
  }
  if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
  if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // The default title is the program's file name without folder or extension: "Report.exe" gives
  // "Report".
  FTitle = ChangeFileExt(ExtractFileName(ExeFileName()), String());
}

TApplication::~TApplication() {
  // The pointer is cleared before the window is freed, so nothing called during its destruction
  // can reach it through the application.
  if (FHintWindow) {
    THintWindow* w = FHintWindow;
    FHintWindow = nullptr;
    w->Free();
  }
  // The forms it owns go now, while the application is still there for them.
  DestroyComponents();
  // The application's window outlives the owned components, since destroying them may still call
  // Handle or touch the hint timer.
  if (LiveWindow(FHandle)) DeallocateHWnd(FHandle);
}

void TApplication::Initialize() {
  EnsureWindowLayer();
  Handle();  // the application's own window hears its activation from the start
  UpdateBackendLanguage(UseRightToLeftReading());
}

void TApplication::SetBiDiMode(TBiDiMode Value) {
  FBiDiMode = Value;
  UpdateBackendLanguage(UseRightToLeftReading());
}

HWND TApplication::Handle() {
  // The window is made on first use and made again if it has been destroyed, so callers should ask
  // for Handle() each time instead of keeping the value.
  if (!LiveWindow(FHandle)) {
    FHandle = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_TIMER && m.WParam == HintTimerId) {
        HintTimerFired();
        return;
      }
      if (m.Msg == WM_ACTIVATEAPP) {
        DoActivate(m.WParam != 0);
        return;
      }
      m.Result = DefWindowProc(FHandle, m.Msg, m.WParam, m.LParam);
    });
  }
  return FHandle;
}

void TApplication::CreateForm(TClass InstanceClass, TComponent*& Reference) {
  // The application is passed as owner, so it frees the component in its destructor. Reference is
  // set only after construction, so the new object's own constructor cannot rely on it.
  TObject* obj = CreateObject(InstanceClass, this);
  auto* c = dynamic_cast<TComponent*>(obj);
  if (!c) {
    delete obj;
    throw EInvalidOperation(u"Cannot create a form of class " + InstanceClass->Name);
  }
  Reference = c;
  // The first TForm created becomes the main form. Components of other kinds may be created before
  // it without taking that place.
  if (!FMainForm)
    if (auto* f = dynamic_cast<TForm*>(c)) FMainForm = f;
}

void TApplication::SetTitle(const String& Value) { FTitle = Value; }

String TApplication::ExeName() const { return ExeFileName(); }

void TApplication::Run() {
  EnsureWindowLayer();
  // Without a main form there is nothing to run for.
  if (!FMainForm) return;
  FRunning = true;
  // The guard resets FRunning even when an exception leaves the loop.
  TScopeExit done([this] { FRunning = false; });
  if (FShowMainForm) FMainForm->Show();
  while (!FTerminated && FMainForm) HandleMessage();
}

void TApplication::Terminate() {
  // The flag is what ends Run: the loop tests it after the current HandleMessage returns, so code
  // after this call still runs.
  FTerminated = true;
  if (QCoreApplication::instance()) PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  EnsureWindowLayer();
  // Unlike HandleMessage, this neither runs the idle step nor waits. It returns once a round finds
  // nothing to process.
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  // What is waiting now, then what that produced, a bounded number of rounds.
  for (Integer round = 0; round < 64; ++round) {
    bool any = d ? d->processEvents(QEventLoop::AllEvents) : false;
    FlushDestroyedWidgets();
    if (!any) break;
  }
}

void TApplication::HandleMessage() {
  EnsureWindowLayer();
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  if (!d) return;
  // This first pass does not wait. If it processed anything, the method returns so the caller can
  // test its end condition and come again; only an empty pass counts as idle.
  bool any = d->processEvents(QEventLoop::AllEvents);
  FlushDestroyedWidgets();
  if (any || FTerminated) return;
  Idle();
  // The idle step may have called Terminate, so the flag is tested again before a wait that might
  // otherwise have no event to end it.
  if (!FTerminated) d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  FlushDestroyedWidgets();
}

void TApplication::Idle() {
  // Done starts as true, so without an OnIdle handler the loop goes on to wait. A handler that
  // sets it to false gets called again soon, at the cost of a busy processor.
  bool done = true;
  try {
    if (OnIdle) OnIdle(this, done);
    // An exception from OnIdle skips the action update for this pass, and the handler below keeps
    // it from ending the loop.
    UpdateActionsAtIdle();
  } catch (...) {
    HandleException(this);
  }
  if (!done) PostMessage(Handle(), WM_NULL, 0, 0);  // not done: come back without waiting
}

bool TApplication::ProcessInputMessage(MSG& Msg) {
  bool handled = false;
  // OnMessage sees the message before the application does. When it sets handled, neither the hint
  // nor the shortcut handling below takes place.
  if (OnMessage) {
    OnMessage(Msg, handled);
    if (handled) return true;
  }
  switch (Msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL: CancelHint(); break;
    default: break;
  }
  // A true result means the message has been used up. Messages other than keys are left for normal
  // dispatch.
  if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) return IsKeyMsg(Msg);
  return false;
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  HWND wnd = Msg.hwnd;
  TWinControl* c = nullptr;
  while (wnd && !(c = FindControl(wnd))) wnd = GetParent(wnd);
  if (!c) return false;
  // The control gets the key as a notification first, numbered CN_BASE plus the message, and a
  // nonzero answer claims it. This is where shortcuts can act before the key is delivered
  // normally.
  UINT cn = CN_BASE + Msg.message;
  const bool taken = SendMessage(wnd, cn, Msg.wParam, Msg.lParam) != 0;
  // Only key presses set this flag; a key release or character message that is taken leaves it as
  // it was.
  if (taken && (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN)) KeyTakenByApplication = true;
  return taken;
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr p = std::current_exception();
  if (!p) return;
  // The count is above zero while an error is being reported. Message boxes and handlers can run
  // code that fails again, and without this test each failure could open another report.
  if (FHandlingException > 0) {
    // An error while showing an error: it goes to the error stream instead.
    try {
      std::rethrow_exception(p);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
    }
    return;
  }
  ++FHandlingException;
  try {
    // The inner try sorts the error by type; the outer one catches what OnException or
    // ShowException throws meanwhile. EAbort ends silently and must stay ahead of the wider
    // Exception handler.
    try {
      std::rethrow_exception(p);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
      if (OnException) OnException(Sender, e);
      else ShowException(e);
    } catch (const std::exception& e) {
      // Foreign exceptions are wrapped, so OnException handlers deal with a single type.
      Exception wrapped(FromUtf8(e.what()));
      if (OnException) OnException(Sender, wrapped);
      else ShowException(wrapped);
    } catch (...) {
      Exception wrapped(u"Unknown error");
      if (OnException) OnException(Sender, wrapped);
      else ShowException(wrapped);
    }
  } catch (...) {
    // The count goes down on this path too; left raised, it would send every later error to the
    // error stream.
    --FHandlingException;
    try {
      throw;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
    }
    return;
  }
  --FHandlingException;
}

void TApplication::ShowException(const Exception& E) {
  String msg = InnermostMessage(E);
  if (msg.empty()) return;
  // A period is added only when the last character's code is above that of the period. "Disk full"
  // gets one, while a text ending in "!" or ")" stays as it is.
  if (msg.back() > u'.') msg += u'.';
  UINT flags = MB_OK | MB_ICONERROR;
  if (UseRightToLeftReading()) flags |= MB_RTLREADING | MB_RIGHT;
  MessageBox(msg, FTitle, flags);
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->HandleAllocated()) ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->HandleAllocated()) ShowWindow(FMainForm->Handle(), SW_RESTORE);
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  // The form that has the focus is preferred; the main form is used only when there is none or it
  // has no window yet.
  if (TCustomForm* f = Screen ? Screen->FocusedForm() : nullptr; f && f->HandleAllocated()) SetActiveWindow(f->Handle());
  else if (FMainForm && FMainForm->HandleAllocated()) SetActiveWindow(FMainForm->Handle());
}

void TApplication::DoActivate(bool Active) {
  // Repeated notices of the same state are dropped, so OnActivate and OnDeactivate take turns.
  if (FActive == Active) return;
  FActive = Active;
  if (Active) {
    if (OnActivate) OnActivate(this);
  } else {
    CancelHint();
    if (OnDeactivate) OnDeactivate(this);
  }
}

void TApplication::ModalStarted() {
  ++FModalLevel;
  // Only the outermost modal form raises the events. With two nested ones the level goes 1, 2, 1,
  // 0: OnModalBegin fires at the first 1 and OnModalEnd at 0.
  if (FModalLevel == 1 && OnModalBegin) OnModalBegin(this);
}

void TApplication::ModalFinished() {
  if (FModalLevel > 0) --FModalLevel;
  if (FModalLevel == 0 && OnModalEnd) OnModalEnd(this);
}

bool TApplication::HelpCommand(Integer, NativeInt) { return false; }
bool TApplication::HelpContext(Integer) { return false; }
bool TApplication::HelpKeyword(const String&) { return false; }
bool TApplication::HelpJump(const String&) { return false; }

// ---- The control under the mouse

void TApplication::SetMouseControl(TControl* Control) {
  if (FMouseControl == Control) return;
  TControl* old = FMouseControl;
  // The field changes before the old control is told, so a handler of CM_MOUSELEAVE that looks it
  // up sees the new control.
  FMouseControl = Control;
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have moved the mouse control on or destroyed Control, in which case
  // ControlGone has cleared the field. Entering is announced only if the field still names it.
  if (FMouseControl == Control && Control) Control->Perform(CM_MOUSEENTER, 0, 0);
  // The long hint of what the mouse is over.
  String hint;
  // The nearest control with a hint text wins, going up through the parents. If none has one, the
  // application's hint becomes empty.
  for (TControl* c = FMouseControl; c; c = c->Parent())
    if (!c->Hint().empty()) {
      hint = GetLongHint(c->Hint());
      break;
    }
  SetHint(hint);
}

void TApplication::SetHint(const String& Value) {
  // OnHint fires only when the text changes, not on each mouse move.
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) {
    try {
      OnHint(this);
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::ControlGone(TControl* Control) {
  // Pointers are only compared and cleared here; the control may be partly destroyed, so none of
  // its methods should be called.
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    HideHint();
  }
  if (Control == FHintWindow) FHintWindow = nullptr;
}

// ---- Hints

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

// This hides the window but keeps FHintControl and any running timer. CancelHint is the full
// reset.
void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  FHintActive = false;
}

void TApplication::CancelHint() {
  if (LiveWindow(FHintTimerWnd)) KillTimer(FHintTimerWnd, HintTimerId);
  FHintTimerKind = 0;
  HideHint();
  // Forgetting the control lets the next mouse move start a new pause, even over the same control.
  FHintControl = nullptr;
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!FShowHint) return;
  TPoint client = Message.Pos();
  if (Control == FHintControl) {
    // The hint stays while the mouse is inside the rectangle it was shown for, right and bottom
    // edges excluded. A control can narrow that rectangle to give each of its cells a hint of its
    // own.
    if (FHintActive && (client.X < FHintCursorRect.Left || client.X >= FHintCursorRect.Right ||
                        client.Y < FHintCursorRect.Top || client.Y >= FHintCursorRect.Bottom)) {
      HideHint();
      FHintControl = nullptr;
    } else {
      // Moves over the same control do not restart the pause. This also keeps a hint that timed
      // out from coming back until the mouse leaves the control or the hint is cancelled.
      return;
    }
  }
  // This is read before HideHint clears it. Going from one control straight to another while a
  // hint shows uses the short pause; otherwise the full pause applies.
  bool wasActive = FHintActive;
  HideHint();
  FHintControl = Control;
  HWND timer = Handle();
  FHintTimerWnd = timer;
  FHintTimerKind = 1;
  // The pause is at least 1, since a negative value would turn into a huge one as UINT. Setting
  // the timer again under the same id replaces a pending hide timer.
  SetTimer(timer, HintTimerId, UINT(std::max(1, wasActive ? FHintShortPause : FHintPause)), nullptr);
}

void TApplication::HintTimerFired() {
  // The timer would repeat, so it is stopped at once. The kind is cleared before ActivateHint,
  // which may set it to 2 for the hide timer.
  KillTimer(FHintTimerWnd, HintTimerId);
  Integer kind = FHintTimerKind;
  FHintTimerKind = 0;
  if (kind == 2) {
    HideHint();
    return;
  }
  TPoint p;
  GetCursorPos(&p);
  ActivateHint(p);
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  TControl* c = FHintControl;
  // The control may have gone or had its hints switched off during the pause.
  if (!c || !FShowHint || !c->ShowHint()) return;
  String hint;
  for (TControl* x = c; x; x = x->Parent())
    if (!x->Hint().empty()) {
      hint = x->Hint();
      break;
    }
  THintInfo info;
  info.HintControl = c;
  // The hint starts 20 pixels below the cursor position so the pointer does not cover its text.
  info.HintPos = TPoint(CursorPos.X, CursorPos.Y + 20);
  info.HintMaxWidth = Screen ? Screen->Width() : 800;
  info.HintColor = FHintColor;
  info.CursorRect = c->ClientRect();
  try {
    info.CursorPos = c->ScreenToClient(CursorPos);
  } catch (const Exception&) {
    return;
  }
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(hint);
  // The control may change info, and a nonzero answer refuses the hint. OnShowHint is asked
  // afterwards and can still change the text or refuse. An empty text shows nothing, so a control
  // without a hint can supply one here.
  bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) return;
  // A control may ask for a window of its own kind for this hint (markup hints of a grid).
  const bool ownClass = bool(info.HintWindowClass);
  // A window made for one control's own class is never reused, neither for an ordinary hint nor
  // for the next hint with its own class. Ordinary hints share one window.
  if (FHintWindow && (ownClass || FHintWindowOwnClass)) {
    THintWindow* w = FHintWindow;
    FHintWindow = nullptr;
    w->Free();
  }
  if (!FHintWindow) {
    FHintWindow = ownClass         ? info.HintWindowClass(this)
                  : HintWindowClass ? HintWindowClass(this)
                                    : new THintWindow(this);
    FHintWindowOwnClass = ownClass;
    FHintWindow->SetBiDiMode(FBiDiMode);
  }
  FHintWindow->SetColor(info.HintColor);
  // Only the size of the calculated rectangle is used; the position comes from HintPos, which the
  // control or OnShowHint may have moved.
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  FHintActive = true;
  // HintMouseMessage compares later mouse positions with this rectangle, in the control's client
  // coordinates.
  FHintCursorRect = info.CursorRect;
  // With a timeout of zero or less no hide timer starts, and the hint stays until the mouse moves
  // away or something cancels it.
  if (info.HideTimeout > 0) {
    FHintTimerKind = 2;
    SetTimer(Handle(), HintTimerId, UINT(info.HideTimeout), nullptr);
  }
}
