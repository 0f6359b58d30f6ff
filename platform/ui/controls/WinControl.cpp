// TWinControl: the window's life, children and alignment, focus and tab order, keyboard
// messages, painting of itself and of its graphic children, and the window procedure of
// controls.
#include <algorithm>

#include <QPainter>
#include <QWidget>

#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

// Ties windowed controls to platform windows and runs them. Window messages enter at
// ControlWindowProc, pass through MainWndProc and the control's window procedure, are filtered by
// WndProc and routed by Dispatch, and what no handler takes ends in DefaultHandler, which calls
// the window class's own procedure. A window can be created late, destroyed and made again during
// the object's life, so much of the code has one path with FHandle and one without. FControls
// holds the children from back to front and FTabList holds the windowed ones in tab order. A new
// size goes to the window first and comes back through UpdateBounds into the fields, after which
// Realign lays out the children, with FAlignLevel holding back nested passes.
TESSOR_IMPLEMENT_CLASS(TWinControl, TControl)

extern std::function<void(HWND)> WindowCreationHook;

// ---------------------------------------------------------------------------------------------
// The window procedure of controls

LRESULT ControlWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // The creation hook sets Control together with this procedure; a window that is no longer live
  // or has lost its control gets default treatment.
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Control) return DefWindowProc(Wnd, Msg, wParam, lParam);
  TMessage m;
  m.Msg = Msg;
  m.WParam = wParam;
  m.LParam = lParam;
  h->Control->MainWndProc(m);
  return m.Result;
}

namespace {
// Nesting depth of MainWndProc over all controls. A message sent from inside a handler raises it
// to 2, and device contexts are freed only when it is back at 0, so an inner message cannot free
// one that an outer handler still uses.
Integer MessageDepth = 0;
}

// Stops exceptions here so that they do not unwind through the window procedure that called it.
// The counter is a global, not a member, so the last line still works when the control was freed
// by its own message.
void TWinControl::MainWndProc(TMessage& Message) {
  ++MessageDepth;
  try {
    TWndMethod proc = WindowProc();  // the control may go while the message runs
    proc(Message);
  } catch (...) {
    ApplicationHandleException(this);
  }
  if (--MessageDepth == 0) FreeDeviceContexts();
}

// Null when the window is not live or has no control; the reflection handlers rely on that to fall
// back to default handling.
TWinControl* FindControl(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h ? h->Control : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // The brush follows Color from here on: CMColorChanged copies the new colour into it.
  FBrush = std::make_unique<TBrush>();
  FBrush->SetColor(Color());
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // The form gives the control up while the parent link that leads to the form is still there.
  if (FParent) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, true);
  }
  // The window goes while the whole object still exists, so every class sees its messages.
  DestroyHandle();
}

TWinControl::~TWinControl() {
  if (FParent) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, true);
  }
  // A window still present at this point is destroyed directly, not through DestroyHandle: its
  // text is not read back and the children's windows are not taken down one by one first.
  if (FHandle) DestroyWindowHandle();
  // Children go with their parent.
  while (!FControls.empty()) {
    // The child leaves both lists and loses its parent link before it is freed, so its own
    // destruction finds no parent to call back. Taking the last entry anew on each turn keeps the
    // loop valid if freeing one child removes others.
    TControl* c = FControls.back();
    FControls.pop_back();
    if (auto* w = dynamic_cast<TWinControl*>(c)) std::erase(FTabList, w);
    c->FParent = nullptr;
    TObject::Free(c);
  }
}

// ---------------------------------------------------------------------------------------------
// The window

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Works from the top down, because a child window needs its parent's handle at creation.
// CreateHandle tests FHandle again, so a window that came into being meanwhile is kept.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Has no effect on a control with a parent control. The old window is destroyed because the parent
// is chosen at creation; the new one appears at once only if UpdateControlState finds that the
// control can show. A null value leaves the control without a window.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  DestroyHandle();
  FParentWindow = Value;
  if (Value) UpdateControlState();
}

// Translates the control's present properties into creation parameters. Properties that exist only
// as window styles take effect here, which is why changing them later needs RecreateWnd or a
// direct style change as in CMTabStopChanged.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (UseRightToLeftAlignment()) Params.ExStyle |= WS_EX_RIGHT;
  // Containers do not paint over their child windows, and dialog navigation descends into them.
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's Handle creates the parent's window if needed. The result may be null,
  // in which case CreateWnd decides what to do.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(0, IDC_ARROW);
  // The window class is named after the object's class, so CreateWnd registers it once and later
  // controls of that class share it.
  Params.WinClassName = ClassName();
}

// Bases the window on an existing class. To be called after CreateParams has filled Params, since
// it replaces the class part and leaves styles and bounds. The copied window procedure becomes
// FDefWndProc in CreateWnd, so messages the control does not handle reach the native one.
void TWinControl::CreateSubClass(TCreateParams& Params, const String& ControlClassName) {
  WNDCLASS wc;
  if (!GetClassInfo(0, ControlClassName, &wc)) throw EOutOfResources(u"Unknown window class " + ControlClassName);
  Params.WindowClass = wc;
  Params.WinClassName = ControlClassName;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A child window needs a parent. While the owner is still being read, the parent may not be set
  // yet and the owner's window stands in; otherwise this is an error.
  if (!p.WndParent && (p.Style & WS_CHILD)) {
    auto* ownerControl = dynamic_cast<TWinControl*>(Owner());
    if (ownerControl && ownerControl->ComponentState().Contains(csReading)) p.WndParent = ownerControl->Handle();
    else throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  }
  if (!FindWindowClass(p.WinClassName)) {
    WNDCLASS wc = p.WindowClass;
    wc.lpszClassName = p.WinClassName;
    RegisterClass(wc);
  }
  // Set before the window is created, because messages sent during creation already end in
  // DefaultHandler, which calls this procedure.
  FDefWndProc = p.WindowClass.lpfnWndProc;
  CreateWindowHandle(p);
  if (!FHandle) throw EOutOfResources(u"Error creating window");
  // Takes over the bounds the window really got, which may differ from those asked for.
  UpdateBounds();
  // Font and colours are not part of the creation parameters, so they are sent once the window
  // exists.
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
  // The 1 in WParam limits CMColorChanged to this window: children are not notified, as the colour
  // itself has not changed.
  Perform(CM_COLORCHANGED, 1, 0);
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Attaches the control while CreateWindowEx is still running, so that messages sent during
  // creation reach it and find FHandle set.
  WindowCreationHook = [this](HWND Wnd) {
    FHandle = Wnd;
    Wnd->Control = this;
    Wnd->WndProc = ControlWindowProc;
  };
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                          Params.Width, Params.Height, Params.WndParent, nullptr, 0, Params.Param);
  // The hook is global and captures this control; left in place, it would attach the next window
  // created to the wrong one.
  WindowCreationHook = nullptr;
  // On failure this puts back null, which CreateWnd tests.
  FHandle = h;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  {
    // The state holds for exactly the length of CreateWnd; the guard clears it when creation
    // throws too.
    FControlState.Include(csCreating);
    TScopeExit created([this] { FControlState.Exclude(csCreating); });
    CreateWnd();
  }
  // The window keeps its place among its windowed siblings.
  if (FParent) {
    // Later entries of FControls lie higher, while a new window starts on top. The first later
    // sibling with a window is found and this one goes directly behind it. With A, B, C in the
    // list and windows for A and C, a new B lands behind C and above A. If no later sibling has a
    // window, the top is right already. InsertControl fills the list before it sets FParent, so
    // the search finds this control.
    auto& siblings = FParent->FControls;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    for (++it; it != siblings.end(); ++it) {
      auto* w = dynamic_cast<TWinControl*>(*it);
      if (w && w->FHandle) {
        SetWindowPos(FHandle, w->FHandle, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      }
    }
  }
  // From now on GetClientRect answers from the real window instead of an estimate, so the
  // children's anchor rules are taken again.
  for (TControl* c : FControls) c->UpdateAnchorRules();
}

void TWinControl::DestroyWnd() {
  // Read back while the window still exists; CreateParams passes it on as the caption of the next
  // window.
  FText = GetText();
  FreeDeviceContexts();
  DestroyWindowHandle();
}

// Clears FShowing along with the handle, so that UpdateShowing sees a change for the next window
// and sends CM_SHOWINGCHANGED again.
void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  TScopeExit destroyed([this] { FControlState.Exclude(csDestroyingHandle); });
  HWND h = FHandle;
  if (h) DestroyWindow(h);
  FHandle = nullptr;
  FShowing = false;
}

// FDestroyingHandle stops a second entry from messages sent on the way. Children go first, so that
// each saves its text through its own DestroyWnd instead of vanishing with the parent's window.
// The loop runs over a copy because handlers may change FControls.
void TWinControl::DestroyHandle() {
  if (!FHandle || FDestroyingHandle) return;
  TRestoreValue<bool> destroying(FDestroyingHandle, true);
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

// Without a window there is nothing to do: the next CreateParams reads the current properties
// anyway.
void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Asked before the window goes, since the focus is lost with it.
  bool wasFocused = Focused();
  {
    FControlState.Include(csRecreating);
    TScopeExit recreated([this] { FControlState.Exclude(csRecreating); });
    DestroyHandle();
    // Creates the window, and those of the children through UpdateShowing, only if the ancestors
    // are showing. FHandle may therefore still be null afterwards, hence the test before the focus
    // is given back.
    UpdateControlState();
  }
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

// While a window exists it holds the text, and FText may lag behind.
String TWinControl::GetText() const { return FHandle ? GetWindowText(FHandle) : FText; }

// ---------------------------------------------------------------------------------------------
// Showing

void TWinControl::UpdateShowing() {
  // Brings windows in line with Visible, from this control downwards. Windows are created parent
  // first, but the parent is shown after its children have been updated, so it appears with them
  // in place. A hidden control keeps an existing window and its children are not visited.
  bool show = Visible() && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    for (TControl* c : std::vector<TControl*>(FControls))
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    FShowing = show;
    // FShowing is set before the message because CMShowingChanged reads it. If a handler throws,
    // the old value returns and the next call tries again.
    TScopeExit undo([this, show] { FShowing = !show; });
    Perform(CM_SHOWINGCHANGED, 0, 0);
    undo.Dismiss();
  }
}

// Climbs to the topmost parent and gives up at the first ancestor that is not showing: when that
// one is shown, its UpdateShowing comes down to this control. The top must be a form or sit in a
// foreign parent window, otherwise no window is made.
void TWinControl::UpdateControlState() {
  TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(top) || top->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  // Changes visibility alone; size, place, stacking and activation stay as they are.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  // The focus moves away before the window is hidden.
  if (!Visible() && FParent) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
  }
  if (!ComponentState().Contains(csLoading)) UpdateControlState();
  TControl::CMVisibleChanged(Message);
}

// Passes the request upwards with this control as the argument, so a container that overrides it
// learns which of its direct children has to come into view.
void TWinControl::ShowControl(TControl*) {
  if (FParent) FParent->ShowControl(this);
}

// ---------------------------------------------------------------------------------------------
// Children

TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FControls[size_t(Index)];
}

// The control must already be out of an earlier parent's list, as this method does not remove it
// there. CM_CONTROLLISTCHANGE is sent before the list changes and CM_CONTROLCHANGE after
// everything is set up; RemoveControl sends them in the reverse order.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  FControls.push_back(AControl);
  auto* w = dynamic_cast<TWinControl*>(AControl);
  if (w) {
    FTabList.push_back(w);
    // The default is the end of the tab order, and Loaded sorts by this value, so a control
    // without a stored order still has a place.
    w->FTabOrderRead = TTabOrder(FTabList.size() - 1);
  }
  AControl->FParent = this;
  // A control being read gets neither the parent's properties nor a layout yet; the layout follows
  // from Loaded.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (w) {
      w->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      // Comes after the parent messages, so the window is created with the colours and font it
      // will keep.
      w->UpdateControlState();
    }
    else if (FHandle) AControl->Invalidate();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The focus leaves and the window goes while the child is still linked to its parent.
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(w, true);
    w->DestroyHandle();
    std::erase(FTabList, w);
  } else if (FHandle) {
    // A graphic child has no window of its own; the area it covered must be painted again by this
    // one.
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  // A windowed control being destroyed no longer casts to one: compare the pointers.
  std::erase_if(FTabList, [AControl](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  // Searched again because the messages, the change of focus and the window's destruction above
  // can run handlers that change FControls, which would invalidate the first iterator.
  it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it != FControls.end()) FControls.erase(it);
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  // Lets the remaining children take the freed space; pointless while this control is being
  // destroyed itself.
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// A control counts as containing itself; null gives false.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

// Searches from the last child to the first, so the topmost one wins. Pos is in client coordinates
// of this control.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && !AllowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !AllowDisabled)) continue;
    TRect r = c->BoundsRect();
    // Right and bottom edges are outside: a control at Left 10 with Width 20 covers X 10 to 29,
    // and 30 misses it.
    if (Pos.X < r.Left || Pos.X >= r.Right || Pos.Y < r.Top || Pos.Y >= r.Bottom) continue;
    TPoint local(Pos.X - r.Left, Pos.Y - r.Top);
    // A control may refuse a point by answering 0, for instance in a transparent spot; the search
    // then goes on with the siblings below it.
    if (c->Perform(CM_HITTEST, 0, PointToLParam(local)) == 0) continue;
    if (AllLevels && w) {
      // The children of w are placed relative to its client area, so the point is shifted once
      // more. If nothing deeper matches, w itself is the answer.
      TPoint inner = local;
      TPoint o = w->GetClientRect().TopLeft();
      inner.X -= o.X;
      inner.Y -= o.Y;
      if (TControl* deeper = w->ControlAtPos(inner, AllowDisabled, true, true)) return deeper;
    }
    return c;
  }
  return nullptr;
}

// Looks at direct children only and ignores case; the first match in list order is returned.
TControl* TWinControl::FindChildControl(const String& ControlName) const {
  for (TControl* c : FControls)
    if (SameText(c->Name(), ControlName)) return c;
  return nullptr;
}

// Passes on only the children owned by Root, in stacking order; children with another owner are
// left out.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  if (!c || c->FParent != this) return;
  auto it = std::find(FControls.begin(), FControls.end(), c);
  FControls.erase(it);
  // Clamped after the erase, when the list is one shorter. With three children and Order 9, two
  // remain, Order becomes 2 and the child goes last. Only the list changes here; existing windows
  // keep their stacking.
  Order = std::clamp<Integer>(Order, 0, ControlCount());
  FControls.insert(FControls.begin() + Order, c);
}

void TWinControl::SetZOrder(bool TopMost) {
  TControl::SetZOrder(TopMost);
  if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Offers the message to the children in order until one sets a non-zero Result, so the caller must
// pass it in with Result 0 if all are to have a chance. The loop runs over a copy and checks that
// each child is still in FControls before using it, because a handler may remove or free its
// siblings.
void TWinControl::Broadcast(TMessage& Message) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    TWndMethod proc = c->WindowProc();
    proc(Message);
    if (Message.Result != 0) return;
  }
}

// Uses one message for the whole round: a child that leaves a non-zero Result keeps its later
// siblings from being told.
void TWinControl::NotifyControls(UINT Msg) {
  TMessage m;
  m.Msg = Msg;
  Broadcast(m);
}

// ---------------------------------------------------------------------------------------------
// Geometry and alignment

TRect TWinControl::GetClientRect() {
  if (FHandle) {
    TRect r;
    ::GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window the client area is estimated from the outer size less the frame, never below
  // zero: Width 100 with margins of 2 on both sides gives 96.
  TRect f = WindowFrameMargins();
  return TRect(0, 0, std::max(0, FWidth - f.Left - f.Right), std::max(0, FHeight - f.Top - f.Bottom));
}

TPoint TWinControl::GetClientOrigin() {
  // A control without a parent creates its window to get an answer; a windowless child is placed
  // through its parent instead.
  if (FHandle || !FParent) {
    TPoint p;
    ::ClientToScreen(Handle(), &p);
    return p;
  }
  return TControl::GetClientOrigin();
}

void TWinControl::SetClientSize(TPoint Value) {
  TRect c = GetClientRect();
  // The frame, outer size less client size, is kept. With Width 200, a client width of 184 and a
  // wanted 300, the new Width is 316.
  SetBounds(FLeft, FTop, FWidth - c.Width() + Value.X, FHeight - c.Height() + Value.Y);
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Asked before the comparison below, so a refused change touches nothing.
  if (!CanResize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool resized = AWidth != FWidth || AHeight != FHeight;
  // With a window the fields are not set here: the window sends its geometry messages, whose
  // handlers call UpdateBounds, and WMSize does the layout and Resize. Without one, or while it is
  // minimised, the other branch does the same work directly.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (resized) {
      Realign();
      if (!ComponentState().Contains(csLoading)) Resize();
    }
  }
  // The anchor rules must match the new place before the parent lays out its children again.
  UpdateAnchorRules();
  RequestAlign();
}

// Copies the geometry the window last reported into the fields. Until there is a report, the
// fields keep the values asked for.
void TWinControl::UpdateBounds() {
  TWindowHandle* h = LiveWindow(FHandle);
  if (!h || !h->HasReported) return;
  TRect r = h->Reported;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
}

void TWinControl::RequestAlign() { TControl::RequestAlign(); }

void TWinControl::ConstraintsChanged() { TControl::ConstraintsChanged(); }

// No size of its own is offered here; descendants that can compute one override this.
bool TWinControl::CanAutoSize(Integer&, Integer&) { return false; }

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Calls nest, and a call without a matching DisableAlign is ignored. A layout asked for meanwhile
// was noted as csAlignmentNeeded and runs once when the level returns to 0.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

// Runs one layout pass, or notes that one is needed while alignment is disabled or the control is
// loading.
void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  // Moving the children makes them request alignment of this parent again; with the level raised,
  // those requests only set the flag instead of recursing.
  DisableAlign();
  try {
    TRect r = GetClientRect();
    AlignControls(AControl, r);
  } catch (...) {
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
    throw;
  }
  // Cleared before EnableAlign: the requests came from the pass itself, and a flag still set would
  // start another pass at once.
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
}

// Lets descendants reserve part of the client area before AlignControls places the children;
// nothing is reserved here.
void TWinControl::AdjustClientRect(TRect&) {}

namespace {
// Sorts children by how near they are to the edge they dock to, so the nearest is placed first. On
// a tie, top and left keep the list order, while bottom and right put the later child first. For
// alClient the result is false, so the list order stays.
bool InsertBefore(TControl* C1, TControl* C2, TAlign AAlign) {
  switch (AAlign) {
    case alTop: return C1->Top() < C2->Top();
    case alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case alLeft: return C1->Left() < C2->Left();
    case alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    default: return false;
  }
}
}  // namespace

// Places the visible children with one alignment and cuts the space they take off Rect. For a Rect
// of 200 by 100, an alTop child 30 high gets 0, 0, 200, 30 and Rect.Top becomes 30; an alBottom
// child 20 high then gets Y 80 and Rect.Bottom becomes 80.
void TWinControl::DoAlign(TAlign AAlign, TRect& Rect, std::vector<TControl*>& Order) {
  Order.clear();
  for (TControl* c : FControls) {
    if (c->Align() != AAlign || !c->Visible()) continue;
    auto pos = Order.begin();
    while (pos != Order.end() && !InsertBefore(c, *pos, AAlign)) ++pos;
    Order.insert(pos, c);
  }
  for (TControl* c : Order) {
    Integer w = Rect.Right - Rect.Left;
    // The size across the docking direction comes from the free space; if that has gone negative,
    // the child keeps its own.
    if (w < 0 || AAlign == alLeft || AAlign == alRight) w = c->Width();
    Integer h = Rect.Bottom - Rect.Top;
    if (h < 0 || AAlign == alTop || AAlign == alBottom) h = c->Height();
    Integer x = Rect.Left, y = Rect.Top;
    switch (AAlign) {
      case alTop: Rect.Top += h; break;
      case alBottom:
        Rect.Bottom -= h;
        y = Rect.Bottom;
        break;
      case alLeft: Rect.Left += w; break;
      case alRight:
        Rect.Right -= w;
        x = Rect.Right;
        break;
      default: break;
    }
    {
      // Marks the move as made by the layout for the time of SetBounds; the guard clears the mark
      // even on an exception.
      c->FAnchorMove = true;
      TScopeExit moved([c] { c->FAnchorMove = false; });
      c->SetBounds(x, y, w, h);
    }
    // Constraints may have kept another size: the space taken follows it.
    if (c->Width() != w || c->Height() != h) {
      // If an alTop child was asked for 30 but stayed at 40, Rect.Top goes from 30 to 40, so the
      // next child starts below its real edge.
      switch (AAlign) {
        case alTop: Rect.Top -= h - c->Height(); break;
        case alBottom: Rect.Bottom += h - c->Height(); break;
        case alLeft: Rect.Left -= w - c->Width(); break;
        case alRight: Rect.Right += w - c->Width(); break;
        default: break;
      }
    }
  }
}

void TWinControl::AlignAnchored(const TRect& Client) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (c->Align() != alNone) continue;
    // No parent size was recorded, so there is nothing to measure the change against.
    if (c->FOriginalParentSize.X == 0 && c->FOriginalParentSize.Y == 0) continue;
    TAnchors a = c->Anchors();
    Integer x = c->Left(), y = c->Top(), w = c->Width(), h = c->Height();
    TPoint parent(Client.Width(), Client.Height());
    if (c->FOriginalParentSize.X != 0) {
      if (a.Contains(akRight)) {
        // Anchored on both sides, the child stretches and the rule holds its right edge or width
        // as recorded against the original parent size. With an original width of 200, a rule of
        // 150 and a parent now 260 wide, the gap of 50 stays and w becomes 210.
        if (a.Contains(akLeft)) w = parent.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
        else x = parent.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
      } else if (!a.Contains(akLeft)) {
        // Anchored to neither side, the child keeps its relative position, the rule serving as its
        // centre. With a rule of 50, an original width of 200, a parent now 400 wide and w 40, the
        // centre moves to 100 and x becomes 80.
        x = MulDiv(c->FAnchorRules.X, parent.X, c->FOriginalParentSize.X) - w / 2;
      }
    }
    if (c->FOriginalParentSize.Y != 0) {
      if (a.Contains(akBottom)) {
        if (a.Contains(akTop)) h = parent.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
        else y = parent.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
      } else if (!a.Contains(akTop)) {
        y = MulDiv(c->FAnchorRules.Y, parent.Y, c->FOriginalParentSize.Y) - h / 2;
      }
    }
    c->FAnchorMove = true;
    TScopeExit moved([c] { c->FAnchorMove = false; });
    // A parent smaller than the fixed gaps would give a negative size, so it stops at 0.
    c->SetBounds(x, y, std::max(0, w), std::max(0, h));
  }
}

// Always lays out the whole set, whichever child caused it. Top and bottom go first and get the
// full width, left and right share the height between them, and alClient takes the rest. In 200 by
// 100, a top child 20 high and a left child 50 wide leave 150 by 80.
void TWinControl::AlignControls(TControl*, TRect& Rect) {
  if (FControls.empty()) return;
  AdjustClientRect(Rect);
  // Kept before docking cuts Rect down: anchored children are measured against the whole adjusted
  // area.
  TRect client = Rect;
  std::vector<TControl*> order;
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) DoAlign(a, Rect, order);
  AlignAnchored(client);
}

// Mirrors the children horizontally. Alignment is disabled throughout, so no child is moved by a
// layout while its siblings are still unflipped.
void TWinControl::FlipChildren(bool AllLevels) {
  if (FControls.empty()) return;
  DisableAlign();
  try {
    Integer w = GetClientRect().Width();
    for (TControl* c : FControls) {
      TAnchors a = c->Anchors();
      bool l = a.Contains(akLeft), r = a.Contains(akRight);
      a.Exclude(akLeft).Exclude(akRight);
      // A left anchor becomes a right one and the reverse; a child with both or neither keeps what
      // it had.
      if (l) a.Include(akRight);
      if (r) a.Include(akLeft);
      if (c->Align() == alLeft) c->SetAlign(alRight);
      else if (c->Align() == alRight) c->SetAlign(alLeft);
      c->FAnchors = a;
      // In a client width of 200, a child at Left 10 with Width 50 moves to 140, leaving the same
      // 10 on the other side.
      c->SetBounds(w - c->Left() - c->Width(), c->Top(), c->Width(), c->Height());
      // The rules are taken from the mirrored place; otherwise the next layout would pull the
      // child back by its old ones.
      c->UpdateAnchorRules();
    }
    if (AllLevels)
      for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->FlipChildren(true);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  Perform(CM_ALLCHILDRENFLIPPED, 0, 0);
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
  bool visible = FHandle && IsWindowVisible(FHandle);
  // Moves the pixels and the child windows together; their fields follow through their own move
  // messages.
  if (visible) ScrollWindow(FHandle, DeltaX, DeltaY, nullptr, nullptr);
  for (TControl* c : FControls) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // A child without a window is known only by its fields, so they are shifted here in either
    // case.
    if (!w || !w->FHandle) {
      c->FLeft += DeltaX;
      c->FTop += DeltaY;
    } else if (!visible) {
      // Nothing was scrolled on a window that is not visible, so each child window is moved
      // singly.
      SetWindowPos(w->FHandle, nullptr, w->FLeft + DeltaX, w->FTop + DeltaY, w->FWidth, w->FHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  Realign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Tab orders were read before all siblings existed: order the list by them now.
  std::stable_sort(FTabList.begin(), FTabList.end(), [](TWinControl* a, TWinControl* b) {
    // Equal values keep the order in which the controls were inserted, as the sort is stable.
    return a->FTabOrderRead < b->FTabOrderRead;
  });
  // While csLoading was set, AlignControl only noted the need for a layout.
  Realign();
}

// ---------------------------------------------------------------------------------------------
// Focus and tab order

bool TWinControl::CanFocus() {
  // Every control from this one up to the form must be visible and enabled. The form itself is not
  // tested, and without a form the answer is false.
  TCustomForm* f = GetParentForm(this);
  if (!f) return false;
  for (TControl* c = this; c != f; c = c->FParent) {
    if (!c || !c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Goes through the form, so that it knows which control has the focus. Only a control in a
  // foreign parent window takes it directly.
  if (TCustomForm* f = GetParentForm(this)) f->FocusControl(this);
  else if (FParentWindow) ::SetFocus(Handle());
  else ValidParentForm(this);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// The position is computed from the parent's list, not stored; -1 means no parent or not in the
// list.
TTabOrder TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : TTabOrder(it - list.begin());
}

// The wanted value is remembered in any case. While reading, the list is left alone because
// siblings may still be missing, and the parent's Loaded sorts it later.
void TWinControl::SetTabOrder(TTabOrder Value) {
  FTabOrderRead = Value;
  if (!FParent || ComponentState().Contains(csReading)) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The list is one shorter here: of three controls, Value 5 becomes 2 and puts this one last, and
  // a negative value puts it first.
  Integer v = std::clamp<Integer>(Value, 0, Integer(list.size()));
  list.insert(list.begin() + v, this);
}

// Lists the whole tree depth first: a container comes directly before its own children.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// Walks the flattened tab order in a circle from CurControl and returns the first control that
// passes the tests. CurControl itself is tested last, so it is returned if nothing else qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  Integer count = Integer(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // For an unknown or null CurControl the start is chosen so that the first step lands on the
  // right end: forwards from the last entry to 0, backwards from 0 to the last.
  Integer start = it == list.end() ? (GoForward ? count - 1 : 0) : Integer(it - list.begin());
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->FParent == this)) return c;
  } while (i != start);
  return nullptr;
}

bool TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // With the tab stop test the search crosses containers; without it the search is limited to
  // direct children of this control.
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (!next) return false;
  next->SetFocus();
  return true;
}

void TWinControl::SelectFirst() { SelectFirstControl(); }

void TWinControl::SelectFirstControl() {
  TCustomForm* f = GetParentForm(this);
  if (!f) return;
  // Prefers a control with a tab stop and falls back to one that can merely take the focus.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) f->SetActiveControl(c);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// Returns true when the key is used up. A form with KeyPreview sees it first; f != this keeps the
// form from previewing its own keys without end.
bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview() && static_cast<TWinControl*>(f)->DoKeyDown(Message)) return true;
  // The form's handler may have freed this control. Answering true keeps the caller away from the
  // dead object.
  if (!ControlExists(this)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    // Written back so that default handling sees a key the handler has replaced.
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

// Follows the same steps as DoKeyDown: preview, existence test, own event, write-back.
bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview() && static_cast<TWinControl*>(f)->DoKeyUp(Message)) return true;
  if (!ControlExists(this)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

// Same course as DoKeyDown, with a character in place of the key code.
bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* f = GetParentForm(this);
  if (f && f != this && f->KeyPreview() && static_cast<TWinControl*>(f)->DoKeyPress(Message)) return true;
  if (!ControlExists(this)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Char ch = Char(Message.CharCode());
    KeyPress(ch);
    Message.SetCharCode(ch);
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  // Tested again here because the control's own OnKeyDown may free it and still leave the key
  // unused.
  if (!DoKeyDown(Message) && ControlExists(this)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message) && ControlExists(this)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message) && ControlExists(this)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message) && ControlExists(this)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message) && ControlExists(this)) DefaultHandler(Message);
}

// Characters typed with Alt do not raise OnKeyPress.
void TWinControl::WMSysChar(TMessage& Message) { DefaultHandler(Message); }

// Decides whether a key is used before normal handling. Shortcuts of the form come first, then the
// parents through CM_CHILDKEY, then dialog keys. Early returns leave Result at 1, meaning used;
// only the end sets 0.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  TCustomForm* f = GetParentForm(this);
  if (f && f->IsShortCut(Message)) return;
  if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  // The dialog code flag with which a control claims this key for itself; it stays 0 for keys that
  // are not dialog keys, and the form is then not asked.
  LRESULT mask = 0;
  switch (Message.CharCode()) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The form gets the key as a dialog key only if the control claims it neither by
  // CM_WANTSPECIALKEY nor by its dialog code. A control that reports DLGC_WANTTAB thus keeps Tab,
  // while elsewhere Tab can move the focus.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0 && f &&
      f->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
    return;
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  TCustomForm* f = GetParentForm(this);
  // A control that wants characters keeps them, so a letter typed into a text field does not
  // trigger an accelerator.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && f &&
      f->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
    return;
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
  Message.Result = 1;
  TCustomForm* f = GetParentForm(this);
  if (f && f->IsShortCut(Message)) return;
  if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  // Unlike in CNKeyDown, the control's dialog code is not consulted: with Alt held, the form is
  // always asked.
  if (f && f->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
  Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  Message.Result = 0;
  // Alt+Space is left to the system, where it opens the window menu.
  if (Message.CharCode() == VK_SPACE) return;
  if (TCustomForm* f = GetParentForm(this)) Message.Result = f->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

void TWinControl::CMChildKey(TMessage& Message) {
  // Climbs parent by parent until an override sets a non-zero Result; LParam still names the
  // control where the key was pressed.
  if (FParent) Message.Result = FParent->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
}

// Goes down the tree, as windowed children broadcast it in turn; the first non-zero Result ends
// the search.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMWantSpecialKey(TMessage& Message) { Message.Result = 0; }

void TWinControl::WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

// The style bit is changed on the living window, so no recreation is needed; without a window,
// CreateParams sets it later.
void TWinControl::CMTabStopChanged(TMessage&) {
  if (!FHandle) return;
  LONG style = GetWindowLong(FHandle, GWL_STYLE);
  SetWindowLong(FHandle, GWL_STYLE, FTabStop ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
}

// ---------------------------------------------------------------------------------------------
// The message procedure

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  // While this window holds the mouse capture, only the capturing child gets the message, even
  // with the pointer outside it; other children under the pointer are not asked.
  if (FHandle && GetCapture() == FHandle) {
    TControl* cc = GetCaptureControl();
    if (cc && cc != this && cc->FParent == this) target = cc;
  } else {
    target = ControlAtPos(Message.Pos(), false);
  }
  if (!target) return false;
  TPoint p = Message.Pos();
  // Converts to the child's coordinates: a point at 110, 35 over a child at 100, 20 arrives as 10,
  // 15.
  p.X -= target->Left();
  p.Y -= target->Top();
  Message.Result = target->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

// Handles what must come before normal dispatch: focus changes the form may veto, and mouse
// messages meant for graphic children.
void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // If the form refuses the focus change, the message stops here and no handler sees it.
      if (TCustomForm* f = GetParentForm(this); f && !f->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      // Losses of focus that happen while csFocusing is set are not reported.
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST: {
      TControl::WndProc(Message);
      if (Message.Result == HTTRANSPARENT) {
        // A transparent window would let the mouse through to what lies behind. Over a graphic
        // child it claims the point instead, or the child would get no mouse messages. LParam is
        // in screen coordinates, hence the conversion.
        TPoint p = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        if (ControlAtPos(p, false)) Message.Result = HTCLIENT;
      }
      return;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (IsControlMouseMsg(Message)) return;
      break;
    case WM_CANCELMODE:
      if (FHandle && GetCapture() == FHandle) {
        TControl* cc = GetCaptureControl();
        // The graphic child that holds the capture has to hear of the cancellation too; the
        // window's own handling follows.
        if (cc && cc != this && cc->FParent == this) cc->Perform(WM_CANCELMODE, 0, 0);
      }
      break;
    default: break;
  }
  TControl::WndProc(Message);
}

// Routes messages to their handlers. A message with a case here does not reach TControl::Dispatch
// unless its handler passes it on.
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_KEYUP: WMKeyUp(Message); return;
    case WM_SYSKEYUP: WMSysKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSCHAR: WMSysChar(Message); return;
    case WM_COMMAND: WMCommand(Message); return;
    case WM_NOTIFY: WMNotify(Message); return;
    case WM_HSCROLL:
    case WM_VSCROLL: WMScroll(Message); return;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: WMCtlColor(Message); return;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: WMDrawItem(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_MOUSELEAVE: WMMouseLeave(Message); return;
    case WM_DESTROY: WMDestroy(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_CHILDKEY: CMChildKey(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_BORDERCHANGED: CMBorderChanged(Message); return;
    case CM_INVALIDATE: CMInvalidate(Message); return;
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    case CM_TABSTOPCHANGED: CMTabStopChanged(Message); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); return;
    default: TControl::Dispatch(Message); return;
  }
}

// The end of the line for messages that nothing else took. Without a window there is no class
// procedure to call, so TControl decides.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  // The parent is offered the context menu first; a non-zero answer means it dealt with the
  // request.
  if (Message.Msg == WM_CONTEXTMENU && FParent) {
    Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  switch (Message.Msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The system asks the parent for a child's colours. The question is sent back to the child
      // named in LParam as a CN_ message, which that child answers in the cases below.
      Message.Result = SendMessage(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      return;
    case CN_CTLCOLORMSGBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORDLG:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      SetBkColor(dc, ColorToRGB(FBrush->Color()));
      // The system paints the background with the returned brush; the control keeps ownership of
      // it.
      Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
      return;
    }
    // For a control built on an existing class this is the native procedure stored by CreateWnd.
    default: Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam); return;
  }
}

// ---- Notifications from child windows: reflected to the child control

void TWinControl::WMCommand(TMessage& Message) {
  HWND child = reinterpret_cast<HWND>(Message.LParam);
  // LParam is the sending child's window, and null for menu commands, which therefore get default
  // handling. Testing c != this keeps a control from reflecting to itself.
  if (TWinControl* c = FindControl(child); c && c != this) {
    Message.Result = c->Perform(CN_COMMAND, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  if (hdr) {
    // Here the sender is named in the header, not in the message parameters.
    if (TWinControl* c = FindControl(hdr->hwndFrom); c && c != this) {
      Message.Result = c->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMScroll(TMessage& Message) {
  HWND child = reinterpret_cast<HWND>(Message.LParam);
  // LParam is null when the window's own scroll bars move, so only messages from scroll bar
  // controls are reflected.
  if (TWinControl* c = FindControl(child); c && c != this) {
    Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMCtlColor(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMDrawItem(TMessage& Message) {
  // wParam is the control's id; the item structures start with the control's type and id and
  // carry its window: the control is found by id among the children.
  for (TControl* c : FControls) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // An id of 0 is not matched: it stands for a menu, and would also fit child windows without an
    // id.
    if (w && w->FHandle && GetWindowLongPtr(w->FHandle, GWLP_ID) == LONG_PTR(Message.WParam) && Message.WParam) {
      Message.Result = w->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  DefaultHandler(Message);
}

// ---- Geometry messages

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  // The fields are updated first, since default handling may send further geometry messages whose
  // handlers read them.
  UpdateBounds();
  DefaultHandler(Message);
}

// The order matters: new bounds, then the children's layout, then Resize, so a resize handler
// finds the children in their new places.
void TWinControl::WMSize(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // Only the client area of this very window is handled; the frame keeps the system's cursors.
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && SmallInt(Message.LParamLo()) == HTCLIENT) {
    // The screen-wide cursor wins, then the graphic child under the pointer, then this control's
    // own. If all are crDefault, the window class decides.
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      DWORD pos = GetMessagePos();
      // The casts keep the sign, as coordinates on a monitor left of or above the main one are
      // negative.
      TPoint p = ScreenToClient(TPoint(SmallInt(LOWORD(pos)), SmallInt(HIWORD(pos))));
      if (TControl* c = ControlAtPos(p, false)) cursor = c->Cursor();
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(CursorHandleOf(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMMouseLeave(TMessage& Message) {
  ApplicationMouseLeftWindow(this);
  DefaultHandler(Message);
}

void TWinControl::WMDestroy(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMNCDestroy(TMessage& Message) {
  // Runs before the handle is cleared, because DefaultHandler needs it to reach the class
  // procedure. Clearing it here also covers a window destroyed from outside, for example along
  // with its parent's.
  DefaultHandler(Message);
  FHandle = nullptr;
  FShowing = false;
}

// ---- Looks

void TWinControl::CMEnabledChanged(TMessage& Message) {
  // The focus is moved away before the window is disabled, since a disabled window gets no
  // keyboard input.
  if (!Enabled() && FParent) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
  }
  if (FHandle) EnableWindow(FHandle, Enabled());
  TControl::CMEnabledChanged(Message);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  FBrush->SetColor(Color());
  if (FHandle) SetNativeColors(FHandle, ColorToRGB(Font()->Color()), ColorToRGB(Color()));
  // A non-zero WParam, as CreateWnd sends it, means the window only needs its colours set;
  // children and TControl hear of real changes only.
  if (Message.WParam == 0) {
    NotifyControls(CM_PARENTCOLORCHANGED);
    TControl::CMColorChanged(Message);
  }
}

void TWinControl::CMFontChanged(TMessage& Message) {
  if (FHandle) {
    Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
    // The font carries the text colour, so the native colours are renewed with it.
    SetNativeColors(FHandle, ColorToRGB(Font()->Color()), ColorToRGB(Color()));
  }
  NotifyControls(CM_PARENTFONTCHANGED);
  TControl::CMFontChanged(Message);
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  // Reading order, alignment and scroll bar side are window styles that CreateParams sets, so the
  // window is made anew. A non-zero WParam suppresses this.
  if (FHandle && Message.WParam == 0) RecreateWnd();
  NotifyControls(CM_PARENTBIDIMODECHANGED);
  TControl::CMBiDiModeChanged(Message);
}

void TWinControl::CMCursorChanged(TMessage& Message) {
  // The system asks for a cursor when the mouse moves. If the pointer already rests on this
  // window, the question is sent now so that the change shows at once; during capture the cursor
  // is left alone.
  if (FHandle && GetCapture() == nullptr) {
    TPoint p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == FHandle) SendMessage(FHandle, WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), HTCLIENT);
  }
  TControl::CMCursorChanged(Message);
}

void TWinControl::CMBorderChanged(TMessage&) {
  if (FHandle) {
    // The border is fixed at creation, and a different frame leaves a different client area for
    // the children.
    RecreateWnd();
    Realign();
  }
}

// Setting the value explicitly detaches it from the parent. Setting the same value still does so
// while FParentCtl3D is on.
void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value && !FParentCtl3D) return;
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  // Switching the link on takes over the parent's value at once, except while reading.
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
  if (FHandle) RecreateWnd();
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  if (FCtl3D != FParent->Ctl3D()) {
    FCtl3D = FParent->Ctl3D();
    Perform(CM_CTL3DCHANGED, 0, 0);
  }
  // Set again because a handler of CM_CTL3DCHANGED that calls SetCtl3D would have cleared it.
  FParentCtl3D = true;
}

void TWinControl::CMInvalidate(TMessage&) {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::CMSysColorChange(TMessage& Message) {
  Broadcast(Message);
  // Reset so that a parent's Broadcast goes on to the siblings of this control.
  Message.Result = 0;
}

// ---- Painting

void TWinControl::Invalidate() {
  // Opaque and double-buffered controls paint their whole area, so erasing first would only cause
  // flicker.
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque) && !FDoubleBuffered);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  // Paints what is already invalid, without waiting for the message loop; with nothing invalid it
  // does nothing.
  if (FHandle) UpdateWindow(FHandle);
}

// Draws the window's own content by sending WM_PAINT straight to DefaultHandler with the context
// in WParam. This bypasses WMPaint, which would otherwise lead back here.
void TWinControl::PaintWindow(HDC DC) {
  TMessage m;
  m.Msg = WM_PAINT;
  m.WParam = reinterpret_cast<WPARAM>(DC);
  DefaultHandler(m);
}

// Paints the graphic children from back to front, starting with First, or with the first child if
// First is null or not in the list. Windowed children paint themselves.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto start = FControls.begin();
  if (First) {
    start = std::find(FControls.begin(), FControls.end(), First);
    if (start == FControls.end()) start = FControls.begin();
  }
  for (auto it = start; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    TRect r = c->BoundsRect();
    if (!RectVisible(DC, &r)) continue;
    TSavedDC saved(DC);
    TPoint org;
    GetWindowOrgEx(DC, &org);
    // Shifts the origin so that the child draws from 0, 0. For a child at 30, 10 and an origin of
    // 0, 0 the new origin is -30, -10, and its corner lands on 30, 10. The clipping below uses
    // these shifted coordinates, so it has to come second. The saved context undoes both before
    // the next child.
    SetWindowOrgEx(DC, org.X - c->Left(), org.Y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  // A context passed in WParam belongs to the sender and is neither begun nor ended here; only one
  // obtained by BeginPaint is closed by the guard.
  if (!dc) dc = BeginPaint(FHandle, &ps);
  if (!dc) return;
  TScopeExit endPaint([&] {
    if (!Message.WParam) EndPaint(FHandle, &ps);
  });
  {
    // The opaque graphic controls are left out of the window's own painting.
    TSavedDC saved(dc);
    bool paintWindow = true;
    for (TControl* c : FControls) {
      if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !c->ControlStyle().Contains(csOpaque)) continue;
      // NULLREGION means opaque children cover everything that needs painting, so the window's own
      // painting can be skipped.
      if (ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()) == NULLREGION) {
        paintWindow = false;
        break;
      }
    }
    if (paintWindow) PaintWindow(dc);
  }
  // Outside the block above, so the excluded areas are open again for the children to draw in.
  PaintControls(dc, nullptr);
}

void TWinControl::WMPaint(TMessage& Message) {
  TWindowHandle* h = LiveWindow(FHandle);
  bool native = h && h->Class && h->Class->Native;
  bool hasGraphic = std::any_of(FControls.begin(), FControls.end(),
                                [](TControl* c) { return !dynamic_cast<TWinControl*>(c); });
  if (native) {
    // The native widget paints itself; the graphic children come on top.
    DefaultHandler(Message);
    // FHandle is tested again because default handling may have destroyed the window.
    if (hasGraphic && FHandle) {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(FHandle, &ps)) {
        PaintControls(dc, nullptr);
        EndPaint(FHandle, &ps);
      }
    }
    return;
  }
  // With neither custom painting nor graphic children, the class procedure does the whole job.
  if (!FControlState.Contains(csCustomPaint) && !hasGraphic) DefaultHandler(Message);
  else PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (dc) {
    TRect r = GetClientRect();
    FillRect(dc, &r, FBrush->Handle());
  }
  // Reports the background as done, so it is not erased a second time.
  Message.Result = 1;
}

void TWinControl::WMNCPaint(TMessage& Message) { DefaultHandler(Message); }

// Draws the control and its children into a foreign context at X, Y, creating the window if
// needed. Nothing is drawn if the context has no painter or the window has no widget.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  QPainter* painter = DcPainter(DC);
  if (!painter) return;
  HandleNeeded();
  TWindowHandle* h = LiveWindow(FHandle);
  if (!h || !h->Widget) return;
  TPoint p(X, Y);
  // Converted while the context's mapping still applies: the transform is reset below, and the
  // widget is then placed in device coordinates.
  LPtoDP(DC, &p, 1);
  painter->save();
  painter->resetTransform();
  painter->setClipping(false);
  h->Widget->render(painter, QPoint(p.X, p.Y), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter->restore();
}

void TWinControl::PaintTo(TCanvas* Canvas, Integer X, Integer Y) {
  if (!Canvas) return;
  Canvas->Lock();
  // The canvas stays locked while its handle is in use, and the guard unlocks it even if the
  // drawing throws.
  TScopeExit unlock([Canvas] { Canvas->Unlock(); });
  PaintTo(Canvas->Handle(), X, Y);
}
