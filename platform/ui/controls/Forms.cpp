// Scrolling controls, forms (descriptions, showing, closing, modal loops, focus bookkeeping,
// dialog keys) and the hint window.
#include "platform/ui/controls/Forms.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Encoding.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/internal/ControlsInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

TESSOR_IMPLEMENT_CLASS(TControlScrollBar, TPersistent)
TESSOR_IMPLEMENT_CLASS(TScrollingWinControl, TWinControl)
TESSOR_IMPLEMENT_CLASS(TCustomForm, TScrollingWinControl)
TESSOR_IMPLEMENT_CLASS(TForm, TCustomForm)
TESSOR_IMPLEMENT_CLASS(THintWindow, TCustomControl)

namespace {

// The hook lives inside the function, so it is constructed at first use and can be set however
// early SetModalHook is called.
TModalHook& ModalHookSlot() {
  static TModalHook hook;
  return hook;
}

// Registering the name yields the message number at run time. It is therefore no constant, and
// TCustomForm::Dispatch has to test for it ahead of its switch.
UINT ModalHookMessage() {
  static const UINT msg = RegisterWindowMessage(u"TessorModalHook");
  return msg;
}

// Hears when a component is freed (a form freed inside its own modal loop).
class TFreeWatch : public TComponent {
 public:
  // The watch has no owner and is meant to stand on the stack of the method that runs handlers.
  // Close and ShowModal ask Gone() before they touch the form again.
  explicit TFreeWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) { Watched->FreeNotification(this); }
  ~TFreeWatch() override {
    // If the form outlives the watch, it must forget it, or it would later notify an object that
    // no longer exists.
    if (FWatched) FWatched->RemoveFreeNotification(this);
  }
  bool Gone() const { return FWatched == nullptr; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Clearing the pointer both answers Gone() and keeps the destructor from calling into the
    // freed component.
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
    TComponent::Notification(AComponent, Operation);
  }

 private:
  TComponent* FWatched;
};

}  // namespace

// The previous hook is returned so that the caller can put it back when done.
TModalHook SetModalHook(TModalHook Hook) {
  TModalHook old = std::move(ModalHookSlot());
  ModalHookSlot() = std::move(Hook);
  return old;
}

// The search starts at the control itself, so a form given as Control can be its own answer. For a
// button on form B that is embedded in form A, TopForm false gives B and TopForm true gives A. The
// result is null when no form is found on the way up.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  TCustomForm* found = nullptr;
  for (TControl* c = Control; c; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      found = f;
      if (!TopForm) return f;
    }
  }
  return found;
}

// Same search as GetParentForm, for callers that cannot go on without a form: it throws instead of
// returning null. A null Control is allowed and gives an empty name in the message.
TCustomForm* ValidParentForm(TControl* Control, bool TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (!f) throw EInvalidOperation(u"Control '" + (Control ? Control->Name() : String()) + u"' has no parent window");
  return f;
}

// ---------------------------------------------------------------------------------------------
// TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind)
    : FControl(Control), FKind(Kind) {}

TPersistent* TControlScrollBar::GetOwner() const { return FControl; }

void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TControlScrollBar*>(Source)) {
    FIncrement = s->FIncrement;
    FMargin = s->FMargin;
    FTracking = s->FTracking;
    FVisible = s->FVisible;
    // The range goes before the position, because SetPosition limits the position by the range in
    // force at that moment.
    SetRange(s->FRange);
    SetPosition(s->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

Integer TControlScrollBar::ControlSize(bool) const {
  TRect c = FControl->ClientRect();
  return FKind == sbHorizontal ? c.Width() : c.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  return FVisible && FCalcRange > ControlSize(false);
}

void TControlScrollBar::SetMargin(Integer Value) {
  FMargin = std::max(0, Value);
  if (FControl) FControl->Realign();
}

void TControlScrollBar::SetRange(Integer Value) {
  FRange = std::max(0, Value);
  // FRange keeps what was asked for, while FCalcRange is what scrolling works with. Under
  // automatic scrolling CalcAutoRange replaces FCalcRange at the next alignment, and turning that
  // off brings FRange back.
  FCalcRange = FRange;
  if (FControl) FControl->ScrollBarsChanged();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  if (FControl) FControl->ScrollBarsChanged();
}

void TControlScrollBar::SetPosition(Integer Value) {
  if (!FControl) return;
  // The position runs from 0 to the range less the visible size. With a range of 500 and a client
  // size of 200, a request for 400 becomes 300. Coming from 100, delta is then -200, which moves
  // the children 200 pixels towards the start.
  Integer maxPos = std::max(0, FCalcRange - ControlSize(true));
  Value = std::clamp(Value, 0, maxPos);
  if (Value == FPosition) return;
  Integer delta = FPosition - Value;
  FPosition = Value;
  if (FKind == sbHorizontal) FControl->ScrollBy(delta, 0);
  else FControl->ScrollBy(0, delta);
  // Without a window only the position and the children change; the bar is set up by CreateWnd
  // through UpdateScrollBars.
  if (FControl->HandleAllocated()) SetScrollPos(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, FPosition, true);
}

void TControlScrollBar::Update(bool, bool) {
  if (!FControl || !FControl->HandleAllocated()) return;
  Integer bar = FKind == sbHorizontal ? SB_HORZ : SB_VERT;
  Integer size = ControlSize(false);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  if (FVisible && FCalcRange > size) {
    // The upper bound is inclusive, so a range of 500 is told to the window as 0 to 499. The page
    // is at least 1 even when the client area has shrunk to nothing.
    info.nMax = FCalcRange - 1;
    info.nPage = UINT(std::max(1, size));
    info.nPos = FPosition;
  } else {
    info.nMax = 0;
    info.nPage = 0;
    info.nPos = 0;
    // When the bar goes, nothing would be left to scroll back with, so the children return to
    // their unscrolled places.
    if (FPosition != 0) SetPosition(0);
  }
  SetScrollInfo(FControl->Handle(), bar, &info, true);
  Integer maxPos = std::max(0, FCalcRange - ControlSize(false));
  // A client area that grew can leave the position past its new end. With a range of 500 and a
  // size going from 200 to 350 the end moves from 300 to 150, and a position of 300 is pulled back
  // to 150.
  if (FPosition > maxPos) SetPosition(maxPos);
}

void TControlScrollBar::ScrollMessage(TMessage& Message) {
  Integer size = ControlSize(false);
  Integer pos = FPosition;
  switch (Message.WParamLo()) {
    case SB_LINEUP: pos -= FIncrement; break;
    case SB_LINEDOWN: pos += FIncrement; break;
    // A page is nine tenths of the visible size, 180 for 200, so a strip of the old view stays in
    // sight. The lower limit of 1 keeps a very small control scrolling.
    case SB_PAGEUP: pos -= std::max(1, size * 9 / 10); break;
    case SB_PAGEDOWN: pos += std::max(1, size * 9 / 10); break;
    case SB_THUMBTRACK:
      // Without tracking the content stays still during the drag and moves once, on
      // SB_THUMBPOSITION.
      if (!FTracking) return;
      pos = SmallInt(Message.WParamHi());
      break;
    case SB_THUMBPOSITION: pos = SmallInt(Message.WParamHi()); break;
    case SB_TOP: pos = 0; break;
    // This is past the last valid position on purpose; SetPosition cuts it down to the end.
    case SB_BOTTOM: pos = FCalcRange; break;
    default: return;
  }
  SetPosition(pos);
}

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorzScrollBar = std::make_unique<TControlScrollBar>(this, sbHorizontal);
  FVertScrollBar = std::make_unique<TControlScrollBar>(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (!Value) {
    // The automatic ranges are dropped in favour of the ones set through SetRange, before the
    // alignment uses them.
    FHorzScrollBar->FCalcRange = FHorzScrollBar->FRange;
    FVertScrollBar->FCalcRange = FVertScrollBar->FRange;
  }
  Realign();
}

void TScrollingWinControl::DisableAutoRange() { ++FAutoRangeCount; }

void TScrollingWinControl::EnableAutoRange() {
  // Calls to DisableAutoRange may nest, and only the last matching enable realigns. An enable
  // without a matching disable does nothing, so the count cannot fall below zero.
  if (FAutoRangeCount > 0 && --FAutoRangeCount == 0) Realign();
}

// Works out how much room the visible children need. Controls held to the left or top set the
// extent, and those aligned right or bottom add their size to it. Children anchored to the far
// side follow the form's size and so cannot define it. With a position of 50, a child at Left 100
// and 80 wide reaches 230; a right-aligned panel of 40 and a margin of 10 make the range 280.
void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll || FAutoRangeCount > 0) return;
  Integer h = 0, hMargin = 0, v = 0, vMargin = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    switch (c->Align()) {
      case alNone:
      case alLeft:
        if (c->Align() == alLeft || (c->Anchors() * TAnchors{akLeft, akRight}) == TAnchors{akLeft})
          h = std::max(h, FHorzScrollBar->FPosition + c->Left() + c->Width());
        break;
      case alRight: hMargin += c->Width(); break;
      default: break;
    }
    switch (c->Align()) {
      case alNone:
      case alTop:
        if (c->Align() == alTop || (c->Anchors() * TAnchors{akTop, akBottom}) == TAnchors{akTop})
          v = std::max(v, FVertScrollBar->FPosition + c->Top() + c->Height());
        break;
      case alBottom: vMargin += c->Height(); break;
      default: break;
    }
  }
  // With no child to set the extent the range is 0, so right-aligned controls alone bring up no
  // bar.
  FHorzScrollBar->FCalcRange = h > 0 ? h + hMargin + FHorzScrollBar->FMargin : 0;
  FVertScrollBar->FCalcRange = v > 0 ? v + vMargin + FVertScrollBar->FMargin : 0;
}

void TScrollingWinControl::UpdateScrollBars() {
  // Updating a bar can scroll the children and lead back here. The guard ends such a nested call,
  // and the restoring object clears it even when an exception passes.
  if (FUpdatingScrollBars || !HandleAllocated()) return;
  TRestoreValue<bool> updating(FUpdatingScrollBars, true);
  FHorzScrollBar->Update(false, true);
  FVertScrollBar->Update(true, false);
}

void TScrollingWinControl::ScrollBarsChanged() {
  // During loading the bar's properties arrive one by one, so the window is not updated for each
  // half-set state.
  if (ComponentState().Contains(csLoading)) return;
  UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& ARect) {
  CalcAutoRange();
  TRect c = GetClientRect();
  // The children are laid out in the whole scrolled area, not just the visible part. With a
  // position of 30, a range of 500 and a client width of 200, the area starts at -30 and is 500
  // wide. The range must be computed before this, and the bars updated after it.
  ARect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition,
                 std::max(FHorzScrollBar->FCalcRange, c.Width()), std::max(FVertScrollBar->FCalcRange, c.Height()));
  TWinControl::AlignControls(AControl, ARect);
  UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
  if (AControl && FAutoScroll && !AControl->ComponentState().Contains(csLoading)) ScrollInView(AControl);
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  // A control that is not inside this one has no place here to scroll to, and is ignored.
  if (!AControl || !ContainsControl(AControl)) return;
  TPoint p = AControl->ClientToParent(TPoint(0, 0), this);
  TRect r = Bounds(p.X, p.Y, AControl->Width(), AControl->Height());
  TRect c = GetClientRect();
  // A control hanging over the start is scrolled back by the overhang. One hanging over the end
  // moves just far enough, but not so far that its start leaves the view: at Left 150 and 300 wide
  // in a client of 200, the overhang is 250, yet it scrolls by 150.
  if (r.Left < 0) FHorzScrollBar->SetPosition(FHorzScrollBar->FPosition + r.Left);
  else if (r.Right > c.Width())
    FHorzScrollBar->SetPosition(FHorzScrollBar->FPosition + std::min(r.Right - c.Width(), r.Left));
  if (r.Top < 0) FVertScrollBar->SetPosition(FVertScrollBar->FPosition + r.Top);
  else if (r.Bottom > c.Height())
    FVertScrollBar->SetPosition(FVertScrollBar->FPosition + std::min(r.Bottom - c.Height(), r.Top));
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  // A zero LParam means the window's own bar. A message from a separate scroll bar control carries
  // that control's handle and belongs to the base class.
  if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
    (Message.Msg == WM_HSCROLL ? FHorzScrollBar : FVertScrollBar)->ScrollMessage(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FVisible = false;
  SetColor(clBtnFace);
  SetParentFont(false);
  if (Application && Application->BiDiMode() != bdLeftToRight) {
    SetBiDiMode(Application->BiDiMode());
    SetParentBiDiMode(true);
  }
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // The form leaves the screen's list and the main form pointer first, so neither leads to a
  // half-destroyed form. The window is destroyed here, while this class's overrides still apply
  // and the canvas still exists.
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  if (HandleAllocated()) DestroyHandle();
  FCanvas.reset();
}

void TCustomForm::BeforeDestruction() {
  Destroying();
  RemoveFixupReferences(this, String());
  // A visible form is hidden before OnDestroy, so hiding is over by the time that handler runs. An
  // error while hiding is dropped, because the freeing has to go on.
  if (HandleAllocated() && Visible()) {
    try {
      Hide();
    } catch (...) {
    }
  }
  try {
    // This runs ahead of the destructors, so the handler still finds the whole form and its
    // components. An error in it is reported and does not stop the freeing.
    DoDestroy();
  } catch (...) {
    ApplicationHandleException(this);
  }
  TScrollingWinControl::BeforeDestruction();
}

namespace {

// The root's name in a description: "object Name: TClass" (or inherited/inline).
String DescriptionRootName(const String& Text) {
  // For "object Form1: TForm1" the first word is skipped, "Form1" is taken and the colon after it
  // confirms the name. For "object TForm1" no colon follows, and the result is empty. The blanks
  // skipped include a byte order mark left at the start of the text.
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < Text.size() && (Text[i] == u' ' || Text[i] == u'\t' || Text[i] == u'\r' || Text[i] == u'\n' ||
                               Text[i] == 0xFEFF))
      ++i;
  };
  skipBlanks();
  while (i < Text.size() && Text[i] != u' ' && Text[i] != u'\t') ++i;  // object / inherited / inline
  skipBlanks();
  size_t start = i;
  auto identChar = [](Char c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  };
  while (i < Text.size() && identChar(Text[i])) ++i;
  String name = Text.substr(start, i - start);
  skipBlanks();
  return i < Text.size() && Text[i] == u':' ? name : String();
}

}  // namespace

void TCustomForm::DefineProperties(TFiler* Filer) {
  TScrollingWinControl::DefineProperties(Filer);
  // The value is read and thrown away so that descriptions holding it still load. With no writer
  // and no data flag it is not written back.
  Filer->DefineProperty(
      u"TextHeight", [](TReader* Reader) { Reader->ReadInteger(); }, nullptr, false);
}

void TCustomForm::LoadFormDescription() { LoadFormDescription(ClassName()); }

void TCustomForm::LoadFormDescription(const String& ResourceName) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(ResourceName, RT_FORMS, data, size))
    throw EResNotFound(u"Resource " + ResourceName + u" not found");
  TEncoding* encoding = nullptr;
  // A byte order mark at the start decides the encoding, and without one the data is taken as
  // UTF-8. The mark's own bytes are left out of the text.
  const Integer preamble = TEncoding::GetBufferEncoding(data, size, encoding, TEncoding::UTF8());
  String text = encoding->GetString(data + preamble, size - size_t(preamble));
  try {
    ReadFormText(text);
  } catch (Exception& e) {
    // The same exception travels on with the resource's name added, so its class stays what
    // callers may be catching.
    e.SetMessage(e.Message() + u" in form description " + ResourceName);
    throw;
  }
}

void TCustomForm::ReadFormText(const String& Text) {
  // A second form of a class gets the description's name with a number, as the first has it.
  if (Name().empty()) {
    String base = DescriptionRootName(Text);
    if (!base.empty()) {
      // A name is taken if the owner has a component of that name or a global component carries
      // it. With "Form1" in use the next form becomes "Form1_1", then "Form1_2".
      auto taken = [&](const String& n) {
        if (Owner() && Owner()->FindComponent(n)) return true;
        return FindGlobalComponent(n) != nullptr;
      };
      String unique = base;
      for (Integer i = 1; taken(unique); ++i) unique = base + u"_" + IntToStr(i);
      SetName(unique);
    }
  }
  {
    FFormState.Include(fsCreating);
    // The state covers only the reading and is cleared even when the text is bad. OnCreate,
    // further down, already runs without it.
    TScopeExit created([this] { FFormState.Exclude(fsCreating); });
    ReadComponentFromText(Text, this);
  }
  // Reading another description into the form later does not fire OnCreate a second time.
  if (!FCreated) {
    FCreated = true;
    DoCreate();
  }
  // A form that its description made visible but that is not showing yet is brought up here, after
  // OnCreate has run.
  if (Visible() && !Showing()) UpdateControlState();
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  // The base class deals with the child controls. The components without a parent, such as menus
  // or timers, are added only when the form is the root, and the HasParent test keeps a control
  // from being handed over twice.
  if (Root == this)
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
}

// Finds the size that just holds the children. Sizes of aligned controls add up per direction,
// free ones count by their far edge, and the larger result wins. With panels of 30 and 20 at top
// and bottom and a button reaching down to 85, the height is 85 plus the frame. An alClient child
// takes whatever size there is and so says nothing.
bool TCustomForm::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  Integer stackW = 0, stackH = 0, farX = 0, farY = 0;
  bool byWidth = false, byHeight = false;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    switch (c->Align()) {
      case alTop:
      case alBottom:
        stackH += c->Height();
        byHeight = true;
        break;
      case alLeft:
      case alRight:
        stackW += c->Width();
        byWidth = true;
        break;
      case alClient: break;
      default:
        farX = std::max(farX, c->Left() + c->Width());
        farY = std::max(farY, c->Top() + c->Height());
        byWidth = byHeight = true;
        break;
    }
  }
  // Nothing here asks for a size, so the values passed in are left alone.
  if (!byWidth && !byHeight) return false;
  if (byWidth) NewWidth = std::max(stackW, farX) + Width() - ClientWidth();
  if (byHeight) NewHeight = std::max(stackH, farY) + Height() - ClientHeight();
  return true;
}

void TCustomForm::AlignControls(TControl* AControl, TRect& ARect) {
  TScrollingWinControl::AlignControls(AControl, ARect);
  // A child shown, hidden or resized changes what the form must hold.
  if (AutoSize() && !FAutoSizing) {
    // AdjustSize resizes the form, which aligns the children again and would come back here
    // without end.
    TRestoreValue<bool> sizing(FAutoSizing, true);
    AdjustSize();
  }
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // While loading, SetActiveControl accepts a control without asking whether it can take the
  // focus, so the question is asked now. On a hidden form the choice is kept, as the answer would
  // not be meaningful until it shows.
  if (FActiveControl) {
    TWinControl* c = FActiveControl;
    FActiveControl = nullptr;
    if (c->CanFocus() || !Visible()) FActiveControl = c;
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

TCanvas* TCustomForm::Canvas() const { return FCanvas.get(); }

// ---- The window

TRect TCustomForm::WindowFrameMargins() const {
  // An embedded form has no frame of its own. For a window the caption is added to the top margin
  // only: with a caption of 22 a sizeable form gets 8, 30, 8 and 8.
  if (Parent() || ParentWindow()) return TRect();
  Integer f = 0, caption = 0;
  switch (FBorderStyle) {
    case bsNone: return TRect();
    case bsSizeable: f = 8; caption = GetSystemMetrics(SM_CYCAPTION); break;
    case bsSizeToolWin: f = 8; caption = GetSystemMetrics(SM_CYSMCAPTION); break;
    case bsToolWindow: f = 3; caption = GetSystemMetrics(SM_CYSMCAPTION); break;
    case bsSingle:
    case bsDialog: f = 3; caption = GetSystemMetrics(SM_CYCAPTION); break;
  }
  return TRect(f, f + caption, f, f);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // What follows turns the child window of the base class into a window of its own. An embedded
  // form keeps the base settings.
  if (Parent() || ParentWindow()) return;
  Params.Style &= ~(WS_CHILD | WS_CLIPSIBLINGS);
  Params.Style |= WS_CLIPCHILDREN;
  Params.WndParent = nullptr;
  DWORD icons = 0;
  // The minimize and maximize boxes need the system menu, and of the border styles only bsSingle
  // and bsSizeable get them.
  if (FBorderIcons.Contains(biSystemMenu)) {
    icons |= WS_SYSMENU;
    if ((FBorderStyle == bsSingle || FBorderStyle == bsSizeable)) {
      if (FBorderIcons.Contains(biMinimize)) icons |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) icons |= WS_MAXIMIZEBOX;
    }
  }
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER | icons; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME | icons; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | (icons & WS_SYSMENU);
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      if (FBorderIcons.Contains(biHelp)) Params.ExStyle |= WS_EX_CONTEXTHELP;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_BORDER | (icons & WS_SYSMENU);
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME | (icons & WS_SYSMENU);
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  // The layered style can only come from here, which is why switching blending or the colour key
  // recreates the window, while changing their values only calls ApplyStyle.
  if (FAlphaBlend || FTransparentColor) Params.ExStyle |= WS_EX_LAYERED;
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
    Params.X = CW_USEDEFAULT;
    Params.Y = CW_USEDEFAULT;
  }
  Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // The layered attributes and the size limits belong to the window, not the form, so they must be
  // set again each time a window is made.
  ApplyStyle();
}

void TCustomForm::ConstraintsChanged() {
  TScrollingWinControl::ConstraintsChanged();
  ApplyStyle();
}

void TCustomForm::ApplyStyle() {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  // The window's actual style is asked, since the attributes apply only to a window created as
  // layered. With just the colour key in use the alpha is 255, fully opaque.
  if (GetWindowLong(h, GWL_EXSTYLE) & LONG(WS_EX_LAYERED)) {
    DWORD flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
    SetLayeredWindowAttributes(h, ColorToRGB(FTransparentColorValue), FAlphaBlend ? FAlphaBlendValue : 255, flags);
  }
  // The constraints bound what the user can do with the frame.
  if (TWindowHandle* w = LiveWindow(h); w && w->Widget && (w->Style & WS_THICKFRAME)) {
    TRect f = WindowFrameMargins();
    TSizeConstraints* c = Constraints();
    // The constraints count the whole form, but Qt's limits count the area inside the frame. A
    // minimum width of 200 on a sizeable form becomes 184. A maximum of 0 means no limit.
    w->Widget->setMinimumSize(std::max(0, c->MinWidth() - f.Left - f.Right), std::max(0, c->MinHeight() - f.Top - f.Bottom));
    w->Widget->setMaximumSize(c->MaxWidth() > 0 ? std::max(0, c->MaxWidth() - f.Left - f.Right) : QWIDGETSIZE_MAX,
                              c->MaxHeight() > 0 ? std::max(0, c->MaxHeight() - f.Top - f.Bottom) : QWIDGETSIZE_MAX);
  }
}

TPoint TCustomForm::GetClientOrigin() {
  // Without a window or parent there is nobody to ask, so the origin is worked out from the stored
  // position and the expected frame.
  if (HandleAllocated() || Parent()) return TScrollingWinControl::GetClientOrigin();
  TRect f = WindowFrameMargins();
  return TPoint(FLeft + f.Left, FTop + f.Top);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The client area is measured under the old style, before the field changes. With no window yet,
  // a client width of 300 gives a form width of 306 under bsSingle.
  TRect client = GetClientRect();
  FBorderStyle = Value;
  // The client area keeps its size; the frame around it changes.
  TRect f = WindowFrameMargins();
  if (!HandleAllocated()) {
    FWidth = client.Width() + f.Left + f.Right;
    FHeight = client.Height() + f.Top + f.Bottom;
  }
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  // The icons are window styles chosen in CreateParams, so a live window has to be made again to
  // show them.
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  // Staying on top can be switched on a live window, so no new one is needed here. The form
  // neither moves nor takes the activation.
  if (HandleAllocated())
    SetWindowPos(Handle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  RecreateWnd();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  ApplyStyle();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  RecreateWnd();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  FTransparentColorValue = Value;
  ApplyStyle();
}

TWindowState TCustomForm::WindowState() const {
  // The user can minimize or maximize the window directly, so a live window is asked first. The
  // field is the answer when the window is in neither state or does not exist.
  if (HWND h = WindowHandle()) {
    if (IsIconic(h)) return wsMinimized;
    if (IsZoomed(h)) return wsMaximized;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  // For a form not on screen the state is only stored, and CMShowingChanged uses it when the form
  // is shown.
  if (!HandleAllocated() || !Showing()) return;
  switch (Value) {
    case wsNormal: ShowWindow(Handle(), SW_RESTORE); break;
    case wsMinimized: ShowWindow(Handle(), SW_MINIMIZE); break;
    case wsMaximized: ShowWindow(Handle(), SW_SHOWMAXIMIZED); break;
  }
}

TMonitor* TCustomForm::Monitor() {
  if (!Screen) return nullptr;
  return HandleAllocated() ? Screen->MonitorFromWindow(Handle(), dmPrimary)
                           : Screen->MonitorFromRect(BoundsRect());
}

void TCustomForm::MoveToPosition() {
  if (Parent()) return;
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  auto centreOn = [&](const TRect& area) {
    Integer x = area.Left + (area.Width() - FWidth) / 2;
    Integer y = area.Top + (area.Height() - FHeight) / 2;
    // The left and top edges win when the form does not fit. In a work area 700 high starting at
    // 0, a form of 900 would be centred at -100 and goes to 0 instead, which keeps its caption in
    // reach.
    x = std::max(x, work.Left);
    y = std::max(y, work.Top);
    SetBounds(x, y, FWidth, FHeight);
  };
  TCustomForm* other = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: centreOn(work); break;
    case poMainFormCenter:
      other = Application ? Application->MainForm() : nullptr;
      if (other && other != this && other->Visible()) centreOn(other->BoundsRect());
      else centreOn(work);
      break;
    case poOwnerFormCenter:
      other = dynamic_cast<TCustomForm*>(Owner());
      // An owner that is no form is replaced by the main form. If that is missing, hidden or this
      // very form, the screen is used.
      if (!other && Application) other = Application->MainForm();
      if (other && other != this && other->Visible()) centreOn(other->BoundsRect());
      else centreOn(work);
      break;
    default: break;
  }
}

void TCustomForm::MakeFullyVisible(TMonitor* AMonitor) {
  TRect area;
  if (AMonitor) area = AMonitor->WorkareaRect();
  else SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  Integer x = FLeft, y = FTop;
  if (x + FWidth > area.Right) x = area.Right - FWidth;
  if (y + FHeight > area.Bottom) y = area.Bottom - FHeight;
  // The right and bottom edges were handled first, so for a form larger than the area these lines
  // have the last word and the top left corner stays visible.
  x = std::max(x, area.Left);
  y = std::max(y, area.Top);
  SetBounds(x, y, FWidth, FHeight);
}

void TCustomForm::UpdateShowing() { TScrollingWinControl::UpdateShowing(); }

void TCustomForm::CMShowingChanged(TMessage&) {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  if (Showing()) {
    // The position is applied at the first showing only, so a form shown again stays where the
    // user left it. It comes before OnShow, so that the handler can still move the form.
    if (!FPositioned) {
      FPositioned = true;
      MoveToPosition();
    }
    {
      FFormState.Include(fsShowing);
      TScopeExit shown([this] { FFormState.Exclude(fsShowing); });
      DoShow();
    }
    // OnShow may have destroyed or recreated the window, and then the handle taken above is dead.
    if (!LiveWindow(h)) return;
    Integer cmd = SW_SHOWNORMAL;
    if (FWindowState == wsMaximized) cmd = SW_SHOWMAXIMIZED;
    else if (FWindowState == wsMinimized) cmd = SW_SHOWMINIMIZED;
    // An embedded form is made visible without being activated; only a window of its own is
    // brought up in its stored state and activated.
    if (Parent() || ParentWindow()) {
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      ShowWindow(h, cmd);
      SetActiveWindow(h);
    }
  } else {
    if (Parent() || ParentWindow()) SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else ShowWindow(h, SW_HIDE);
    if (FActive && Screen && Screen->FFocusedForm == this) {
      // The screen's record is cleared before the message goes out, so that the next form to get
      // the focus does not deactivate this one a second time. OnDeactivate thus comes before
      // OnHide.
      Screen->FFocusedForm = nullptr;
      Perform(CM_DEACTIVATE, 0, 0);
    }
    FActive = false;
    DoHide();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  // This also serves a form that is already visible but lies behind others.
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // A modal form is not closed here. The result makes the loop in ShowModal call CloseModal,
    // which asks CloseQuery and runs OnClose.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // The default action goes to OnClose by reference, and the handler can change it. An MDI child
  // minimizes if it has that icon and otherwise stays, while other forms hide.
  TCloseAction action = FFormStyle == fsMDIChild ? (FBorderIcons.Contains(biMinimize) ? caMinimize : caNone) : caHide;
  TFreeWatch watch(this);
  DoClose(action);
  // The handler may have freed the form, so the watch is asked before any member is touched.
  if (watch.Gone() || action == caNone) return;
  // Closing the main form ends the application, whichever action other than caNone was chosen.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
  }
}

// Runs when a modal result has been set and decides whether it stands. A refusal by CloseQuery,
// caNone from OnClose or an exception puts the result back to mrNone, and the loop in ShowModal
// goes on. With caFree the freeing is only posted.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    switch (action) {
      case caNone: FModalResult = mrNone; break;
      case caFree: Release(); break;
      default: break;
    }
  } catch (...) {
    FModalResult = mrNone;
    ApplicationHandleException(this);
  }
}

// Posted rather than done at once, so that a handler running on the form can finish before Free
// destroys it.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&) { Free(); }

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  // A menu or drag in progress is ended first, as it would hold the mouse in a window about to be
  // disabled.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  TFreeWatch watch(this);
  if (Application) Application->ModalStarted();
  HWND activeWindow = GetActiveWindow();
  TCursor savedCursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crDefault);
  // Every other form is disabled while this one is up.
  std::vector<HWND> disabled;
  if (Screen)
    for (TCustomForm* f : Screen->FCustomForms) {
      // Only windows enabled now are noted, so that the end of the loop enables no form it did not
      // disable. If form B runs modally over A and opens C, then C disables just B; A stays
      // disabled until B is done.
      if (f == this || !f->HandleAllocated() || !IsWindowVisible(f->Handle()) || !IsWindowEnabled(f->Handle())) continue;
      disabled.push_back(f->Handle());
    }
  for (HWND w : disabled) EnableWindow(w, false);
  FFormState.Include(fsModal);
  // This is what the caller gets when the form is freed inside its own loop.
  TModalResult result = mrCancel;
  // Works on local values and not on the form, so it can run after the form is gone. The windows
  // are enabled before the old one is activated, since a disabled window cannot be, and the
  // IsWindow tests skip those destroyed meanwhile.
  auto restore = [&] {
    for (HWND w : disabled)
      if (IsWindow(w)) EnableWindow(w, true);
    if (Screen) Screen->SetCursor(savedCursor);
    if (IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    if (Application) Application->ModalFinished();
  };
  try {
    // The window is made before Show because Qt ignores a change of modality on a visible window
    // until it is hidden and shown again.
    HandleNeeded();
    if (TWindowHandle* h = LiveWindow(Handle()); h && h->Widget) {
      h->Widget->setWindowModality(Qt::ApplicationModal);
      if (TWindowHandle* a = LiveWindow(activeWindow); a && a->Widget && a->Widget->windowHandle() &&
                                                        h->Widget->windowHandle())
        h->Widget->windowHandle()->setTransientParent(a->Widget->windowHandle());
    }
    Show();
    SendMessage(Handle(), CM_ACTIVATE, 0, 0);
    // Reset after Show, so a result left from an earlier run, or set while showing, does not end
    // the loop at once.
    FModalResult = mrNone;
    // Posted, so the hook runs from inside the loop, when the form is up and messages are being
    // handled.
    if (ModalHookSlot()) PostMessage(Handle(), ModalHookMessage(), 0, 0);
    while (!watch.Gone() && FModalResult == mrNone) {
      Application->HandleMessage();
      // Handling the message may have freed the form, so this test must come before FModalResult
      // is read.
      if (watch.Gone()) break;
      // When the application ends, the loop stops without asking CloseQuery.
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    }
    if (!watch.Gone()) {
      // Taken before deactivating and hiding, since the handlers those run could change it.
      result = FModalResult;
      SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
      Hide();
      if (TWindowHandle* h = LiveWindow(WindowHandle()); h && h->Widget) h->Widget->setWindowModality(Qt::NonModal);
      FFormState.Exclude(fsModal);
    }
  } catch (...) {
    if (!watch.Gone()) {
      FFormState.Exclude(fsModal);
      // An error while hiding is dropped, so that the first exception is the one the caller sees.
      try {
        Hide();
      } catch (...) {
      }
    }
    restore();
    throw;
  }
  restore();
  return result;
}

// ---- Focus

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // The control must lie on this form and be able to take the focus. During loading the second
  // rule is not applied, as Loaded tests it later.
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  // On an inactive form only the choice is stored; SetActive moves the real focus there on
  // activation.
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  HWND focus = FActiveControl ? FActiveControl->Handle() : Handle();
  if (!focus) return;
  // If the window already has the focus, setting it again would bring no change to react to, so
  // the bookkeeping is called directly.
  if (GetFocus() == focus) {
    if (FActiveControl) SetFocusedControl(FActiveControl);
  } else {
    ::SetFocus(focus);
  }
}

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    // A form without a chosen control starts at the first one in tab order.
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
  }
}

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // On an active form SetActiveControl moves the focus by itself, so SetFocus is needed only for
  // an inactive one.
  bool wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // Every call raises the count. A handler that moves the focus elsewhere calls in here again,
  // send then sees a different count, and the outer call stops instead of sending outdated
  // messages.
  ++FFocusCount;
  if (Control != this) FActiveControl = Control;
  else FActiveControl = nullptr;
  if (Screen) Screen->SetActiveState(this, Control);
  // A nested call for the control already being focused ends here, and the outer call does the
  // rest.
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->SetControlState(Control->ControlState() + csFocusing);
  TScopeExit focused([Control] { Control->SetControlState(Control->ControlState() - csFocusing); });
  // False when the message moved the focus elsewhere meanwhile.
  auto send = [&](TWinControl* target, UINT msg) {
    Integer count = FFocusCount;
    target->Perform(msg, 0, 0);
    return FFocusCount == count;
  };
  if (Screen && Screen->FFocusedForm != this) {
    if (TCustomForm* old = Screen->FFocusedForm) {
      // For the length of the old form's deactivation no form counts as focused. The old form gets
      // its CM_DEACTIVATE before this one gets CM_ACTIVATE.
      Screen->FFocusedForm = nullptr;
      if (!send(old, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!send(this, CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Leaves one level at a time until a container holds both the old and the new control, then
    // enters downwards. Going from Edit1 on panel A to Edit2 on panel B sends exit to Edit1 and A,
    // then enter to B and Edit2.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (!send(leaving, CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      TWinControl* entering = Control;
      while (entering->Parent() != FFocusedControl) entering = entering->Parent();
      // The record moves before the message is sent, so a handler that changes the focus starts
      // from the right level. The loop above finds the next container on the way down to Control.
      FFocusedControl = entering;
      if (!send(entering, CM_ENTER)) return false;
    }
    // With scrolling areas nested in each other, each of them has to bring the control into view.
    for (TWinControl* p = Control->Parent(); p; p = p->Parent())
      if (auto* s = dynamic_cast<TScrollingWinControl*>(p)) s->AutoScrollInView(Control);
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (!Control) return;
  // A control about to be removed may not stay on record, nor may one inside it, so the record
  // goes up to the parent.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    FActiveControl = nullptr;
    // The real focus goes to the form only if it was inside the control, the form is active and it
    // is not being destroyed.
    if (FActive && !ComponentState().Contains(csDestroying) && Control != this && HandleAllocated() &&
        Control->ContainsControl(FindControl(GetFocus())))
      ::SetFocus(Handle());
  }
  if (Screen && Control->ContainsControl(Screen->FActiveControl)) Screen->FActiveControl = nullptr;
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  // The form's handler has the first say, then the menus, then the actions. The first to take the
  // key ends the search.
  if (!handled) handled = IsMenuShortCut(this, Message);
  if (!handled) handled = IsActionShortCut(this, Message);
  return handled;
}

void TCustomForm::FlipChildren(bool AllLevels) { TScrollingWinControl::FlipChildren(AllLevels); }

// ---- Messages

void TCustomForm::Dispatch(TMessage& Message) {
  if (Message.Msg == ModalHookMessage()) {
    // The hook is copied before the call, so it can replace itself through SetModalHook while it
    // runs.
    if (TModalHook hook = ModalHookSlot()) hook(this);
    return;
  }
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_CLOSE: WMClose(Message); return;
    case WM_SYSCOMMAND: WMSysCommand(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    case CM_ACTIVATE: CMActivate(Message); return;
    case CM_DEACTIVATE: CMDeactivate(Message); return;
    case CM_RELEASE: CMRelease(Message); return;
    case CM_CANCELMODE: CMCancelMode(Message); return;
    default: TScrollingWinControl::Dispatch(Message); return;
  }
}

void TCustomForm::WMActivate(TMessage& Message) {
  SetActive(Message.WParamLo() != WA_INACTIVE);
  Message.Result = 0;
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysCommand(TMessage& Message) {
  // Help is not there to show.
  if ((Message.WParam & 0xFFF0) == 0xF180) return;  // SC_CONTEXTHELP
  DefaultHandler(Message);
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  // The default limits are filled in first and then replaced where a constraint is set. A
  // constraint of 0 leaves the default.
  DefaultHandler(Message);
  auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!mm) return;
  TSizeConstraints* c = Constraints();
  if (c->MinWidth() > 0) mm->ptMinTrackSize.X = c->MinWidth();
  if (c->MinHeight() > 0) mm->ptMinTrackSize.Y = c->MinHeight();
  if (c->MaxWidth() > 0) mm->ptMaxTrackSize.X = c->MaxWidth();
  if (c->MaxHeight() > 0) mm->ptMaxTrackSize.Y = c->MaxHeight();
}

void TCustomForm::WMWindowPosChanged(TMessage& Message) { TScrollingWinControl::WMWindowPosChanged(Message); }

void TCustomForm::CMActivate(TMessage&) {
  if (ComponentState().Contains(csReading)) FFormState.Include(fsActivated);
  else Activate();
}

void TCustomForm::CMDeactivate(TMessage&) {
  if (ComponentState().Contains(csReading)) FFormState.Exclude(fsActivated);
  else Deactivate();
}

void TCustomForm::CMCancelMode(TMessage& Message) {
  // The test against this matters: a form that is its own focused control would send itself the
  // message without end.
  if (FFocusedControl && FFocusedControl != this) FFocusedControl->Perform(CM_CANCELMODE, 0, Message.LParam);
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is down, so this branch is for keys pressed without Alt.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.CharCode()) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Shift turns the direction round. Tab with Ctrl is not handled here and goes on to the
          // base class.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          TWinControl* parent = FActiveControl->Parent();
          const Word key = Message.CharCode();
          // Left and right follow the reading order: right to left, left goes forward.
          bool forward = key == VK_DOWN || key == VK_RIGHT;
          if ((key == VK_LEFT || key == VK_RIGHT) && parent->UseRightToLeftAlignment()) forward = !forward;
          const bool fromRadio = IsRadioButton(FActiveControl);
          // Arrows move among the controls of the same parent and, unlike Tab, do not ask for a
          // tab stop. Whether the old control was a radio button had to be read before this call,
          // because it changes FActiveControl.
          parent->SelectNext(FActiveControl, forward, false);
          // Within a group of radio buttons the check follows the focus.
          if (fromRadio) CheckRadioButtonOnFocus(FActiveControl);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TScrollingWinControl::CMDialogKey(Message);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) { PaintOnDC(FCanvas.get(), DC, [this] { Paint(); }); }

void TCustomForm::WMPaint(TMessage& Message) {
  // The flag marks this one paint message and is cleared even if OnPaint throws.
  FControlState.Include(csCustomPaint);
  TScopeExit painted([this] { FControlState.Exclude(csCustomPaint); });
  TScrollingWinControl::WMPaint(Message);
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
TForm::~TForm() = default;

void TForm::Restore() { SetWindowState(wsNormal); }
void TForm::Minimize() { SetWindowState(wsMinimized); }

// ---------------------------------------------------------------------------------------------
// THintWindow

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(Application ? Application->HintColor() : clInfoBk);
  if (Screen) Font()->Assign(Screen->HintFont());
  FVisible = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Assigned, not added, so the child style of the base class is gone. WS_EX_NOACTIVATE lets the
  // hint appear without taking the activation from the window the user works in.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  TRect r(0, 0, MaxWidth, 0);
  // Measures without drawing, wrapping at MaxWidth. The text flags must match those in Paint, or
  // the lines would break in other places than measured.
  ScreenTextRect(Font(), AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
  // Room for the edges: a text 100 wide gives 106, of which the insets in Paint use 2 on each
  // side.
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The hint is moved, not shrunk. In a work area ending at 1000, one from 950 to 1100 goes to 850
  // to 1000. The left edge is checked after the right, so it wins for a hint wider than the area.
  if (Rect.Right > work.Right) {
    Integer w = Rect.Width();
    Rect.Right = work.Right;
    Rect.Left = Rect.Right - w;
  }
  if (Rect.Left < work.Left) {
    Integer w = Rect.Width();
    Rect.Left = work.Left;
    Rect.Right = Rect.Left + w;
  }
  if (Rect.Bottom > work.Bottom) {
    Integer h = Rect.Height();
    Rect.Bottom = work.Bottom;
    Rect.Top = Rect.Bottom - h;
  }
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The window may still be up with an earlier text, so it is repainted even if its place and size
  // did not change.
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }

void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  InflateRect(&r, -2, -1);
  Canvas()->Font()->Assign(Font());
  // Cleared after the fill, so that the text is drawn over the colour without a background of its
  // own.
  Canvas()->Brush()->SetStyle(bsClear);
  String text = Caption();
  DrawText(Canvas()->Handle(), text.c_str(), Integer(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
}

void THintWindow::Dispatch(TMessage& Message) {
  // Clicks go through the hint to nobody: it only shows.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}
