/*
 * Puts a native scroll bar behind the SCROLLBAR window class and builds the scroll bar and scroll
 * box controls on windows. A user's action goes from the native bar through NotifyScroll to the
 * parent and comes back to TScrollBar as CN_HSCROLL or CN_VSCROLL, where CNScroll works out the
 * new position and sends it down to the bar. The control's fields hold the real state, and
 * SendRange copies them to the window whenever one exists. InitScrollControls must run before
 * these controls are created, since it registers the window class.
 */
#include "platform/ui/standard/ScrollControls.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/internal/NativeWidgets.h"

TESSOR_IMPLEMENT_CLASS(TScrollBar, TWinControl)
TESSOR_IMPLEMENT_CLASS(TScrollBox, TScrollingWinControl)

// ---------------------------------------------------------------------------------------------
// The "SCROLLBAR" window class

namespace {

constexpr DWORD SBS_VERT_STYLE = 0x0001;

struct TScrollBarWidget : public TBridgedWidget<QScrollBar> {
  using TBridgedWidget<QScrollBar>::TBridgedWidget;
  // The range as callers gave it. The native maximum is lowered by the page, so SBM_GETRANGE could
  // not be answered from the bar.
  Integer Min = 0, Max = 100;
  UINT Page = 0;
};

TScrollBarWidget* BarOf(TWindowHandle* h) { return static_cast<TScrollBarWidget*>(h->Widget); }

// The native bar's range stops a page before the end (nMax is the last unit, as pages count).
void ApplyRange(TScrollBarWidget* b) {
  QSignalBlocker block(b);
  // With 0 to 100 and a page of 10 the last position is 100 - 10 + 1 = 91, where the page shows 91
  // to 100. A page larger than the range leaves the bar at Min. SetParams and CNScroll limit the
  // position by the same rule.
  Integer top = b->Page > 0 ? std::max(b->Min, b->Max - Integer(b->Page) + 1) : b->Max;
  b->setRange(b->Min, top);
  // Without a page a step is a tenth of the range, but at least 1 so that a short range still
  // moves.
  b->setPageStep(b->Page > 0 ? int(b->Page) : std::max(1, (b->Max - b->Min) / 10));
}

void NotifyScroll(TWindowHandle* h, Word Code, Integer Pos) {
  HWND wnd = h;
  HWND parent = GetParent(wnd);
  if (!parent) return;
  TDispatchScope scope;
  UINT msg = (h->Style & SBS_VERT_STYLE) ? WM_VSCROLL : WM_HSCROLL;
  // Only the low 16 bits of the position fit here: 70000 arrives as 4464. CNScroll therefore asks
  // the bar itself when the thumb is dragged.
  DeliverMessage(parent, msg, MAKEWPARAM(Code, Word(Pos)), reinterpret_cast<LPARAM>(wnd));
}

QWidget* CreateScrollBarWidget(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) {
  auto* b = new TScrollBarWidget(h, Parent);
  b->setOrientation((Cs.style & SBS_VERT_STYLE) ? Qt::Vertical : Qt::Horizontal);
  b->setLayoutDirection(DirectionOf(Cs.dwExStyle));
  ApplyRange(b);
  HWND wnd = h;
  QObject::connect(b, &QAbstractSlider::actionTriggered, b, [wnd, b](int Action) {
    TWindowHandle* x = LiveWindow(wnd);
    if (!x) return;
    const Word code = ScrollCodeOfAction(Action);
    if (code == SB_ENDSCROLL) return;
    // While an action is being reported, sliderPosition is already where it leads and value is
    // still the old position.
    NotifyScroll(x, code, b->sliderPosition());
  });
  QObject::connect(b, &QAbstractSlider::sliderReleased, b, [wnd, b] {
    if (TWindowHandle* x = LiveWindow(wnd)) NotifyScroll(x, SB_THUMBPOSITION, b->sliderPosition());
    // Looked up again because the parent's handler for the first message may have destroyed the
    // window.
    if (TWindowHandle* x = LiveWindow(wnd)) NotifyScroll(x, SB_ENDSCROLL, b->sliderPosition());
  });
  return b;
}

bool ScrollBarMessage(TWindowHandle* h, TMessage& M) {
  TScrollBarWidget* b = BarOf(h);
  if (!b) return false;
  TDispatchScope scope;
  // setSliderPosition can raise actionTriggered. Without the blocker, a position set by the
  // program would come back to the parent as if the user had scrolled.
  QSignalBlocker block(b);
  switch (M.Msg) {
    case SBM_SETPOS: {
      LRESULT old = b->value();
      // Inside an action the slider's position is what the action ends with.
      b->setSliderPosition(int(Integer(M.WParam)));
      b->setValue(int(Integer(M.WParam)));
      M.Result = old;
      return true;
    }
    case SBM_GETPOS: M.Result = b->value(); return true;
    case SBM_SETRANGE:
      b->Min = Integer(M.WParam);
      b->Max = Integer(M.LParam);
      ApplyRange(b);
      return true;
    case SBM_GETRANGE:
      if (M.WParam) *reinterpret_cast<Integer*>(M.WParam) = b->Min;
      if (M.LParam) *reinterpret_cast<Integer*>(M.LParam) = b->Max;
      return true;
    case SBM_SETSCROLLINFO: {
      const auto* si = reinterpret_cast<const SCROLLINFO*>(M.LParam);
      if (!si) return true;
      if (si->fMask & SIF_RANGE) {
        b->Min = si->nMin;
        b->Max = si->nMax;
      }
      if (si->fMask & SIF_PAGE) b->Page = si->nPage;
      // The range goes in before the position, because the native bar holds a position to the
      // range it has at that moment.
      ApplyRange(b);
      if (si->fMask & SIF_POS) {
        b->setSliderPosition(si->nPos);
        b->setValue(si->nPos);
      }
      // The position after limiting, which can differ from the nPos that was asked for.
      M.Result = b->value();
      return true;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(M.LParam);
      if (!si) return true;
      if (si->fMask & SIF_RANGE) {
        si->nMin = b->Min;
        si->nMax = b->Max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = b->Page;
      if (si->fMask & SIF_POS) si->nPos = b->value();
      // During a drag the tracked position runs ahead of the value reported for SIF_POS.
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->sliderPosition();
      M.Result = 1;
      return true;
    }
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS; return true;
    default: return false;
  }
}

}  // namespace

void RegisterScrollBarWindowClass() {
  TWindowClass bar;
  bar.Name = u"SCROLLBAR";
  bar.Style = CS_DBLCLKS;
  bar.CursorId = IDC_ARROW;
  bar.CreateWidget = CreateScrollBarWidget;
  bar.ClassMessage = ScrollBarMessage;
  RegisterNativeClass(std::move(bar));
}

// ---------------------------------------------------------------------------------------------
// TScrollBar

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  FWidth = 121;
  FHeight = 17;
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, u"SCROLLBAR");
  if (FKind == sbVertical) Params.Style |= SBS_VERT_STYLE;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  // Values set before the window existed were only stored in the fields, and a new window starts
  // from its own defaults, so they are sent now.
  SendRange();
}

void TScrollBar::SendRange() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = FMin;
  si.nMax = FMax;
  si.nPage = UINT(FPageSize);
  si.nPos = FPosition;
  SendMessage(Handle(), SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si));
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Turning the bar swaps its sides, so 121 by 17 becomes 17 by 121. While loading, the swap is
  // left out and the bounds stay as they are.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  // The native bar takes its orientation from the style at creation, so a new window is needed.
  RecreateWnd();
}

void TScrollBar::SetPageSize(Integer Value) {
  // A page can cover the whole range at most, 101 units for 0 to 100. The inner max keeps the
  // upper limit from falling below 0, which std::clamp does not allow.
  Value = std::clamp(Value, 0, std::max(0, FMax - FMin + 1));
  if (FPageSize == Value) return;
  FPageSize = Value;
  SendRange();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  // Reading a description sets Min and Max one at a time: a pair out of order for a moment is
  // not an error then.
  if (AMax < AMin) {
    if (!ComponentState().Contains(csLoading)) throw EInvalidOperation(u"Scroll bar property out of range");
    AMax = AMin;
  }
  // With 0 to 100 and a page of 10, a position of 99 becomes 91. The inner max keeps the limits in
  // order when the page is larger than the range.
  APosition = std::clamp(APosition, AMin, std::max(AMin, AMax - std::max(0, FPageSize - 1)));
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  // The fields and the bar are brought up to date before Change, so an OnChange handler reads the
  // new values. A change of range alone does not raise the event.
  SendRange();
  if (changed) Change();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    CNScroll(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TScrollBar::CNScroll(TMessage& Message) {
  Word code = LOWORD(Message.WParam);
  // Codes beyond the last known one are dropped before the cast to TScrollCode.
  if (code > SB_ENDSCROLL) return;
  TScrollCode sc = TScrollCode(code);
  // Lines and pages are counted from the control's own position with its own step sizes, whatever
  // step the native bar took.
  Integer pos = FPosition;
  switch (code) {
    case SB_LINEUP: pos -= FSmallChange; break;
    case SB_LINEDOWN: pos += FSmallChange; break;
    case SB_PAGEUP: pos -= FLargeChange; break;
    case SB_PAGEDOWN: pos += FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The word in the message is 16 bits: the bar itself has the whole position.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      SendMessage(Handle(), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
      pos = si.nTrackPos;
      break;
    }
    case SB_TOP: pos = FMin; break;
    // The limit below pulls this back to the last full page: 100 becomes 91 with a page of 10.
    case SB_BOTTOM: pos = FMax; break;
    default: break;
  }
  pos = std::clamp(pos, FMin, std::max(FMin, FMax - std::max(0, FPageSize - 1)));
  // The handler receives pos by reference and can alter it before it becomes the position.
  Scroll(sc, pos);
  SetPosition(pos);
  // The bar shows what the handler decided even when the position did not change.
  if (HandleAllocated()) SendMessage(Handle(), SBM_SETPOS, WPARAM(FPosition), 1);
}

// ---------------------------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 41;
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border comes from the window styles chosen in CreateParams, so a repaint would not be
  // enough.
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

TRect TScrollBox::WindowFrameMargins() const {
  // These widths must match the border CreateParams asks for: 2 for the client edge, 1 for the
  // plain line, 0 for none.
  Integer b = FBorderStyle != bsSingle ? 0 : Ctl3D() ? 2 : 1;
  return TRect(b, b, b, b);
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitScrollControls() {
  RegisterScrollBarWindowClass();
  // Properties are registered in alphabetical order with the events after them, which is why the
  // shared ones are published in several small groups.
  RegisterClassProps<TScrollBar>([](TPropRegistrar<TScrollBar>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled});
    r.Property(u"Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
    r.Property(u"LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
    r.Property(u"Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
    r.Property(u"Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
    r.Property(u"PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
    PublishControlProps(r, {cpParentBiDiMode, cpParentCtl3D, cpParentShowHint});
    r.Property(u"Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnChange", &TScrollBar::OnChange, &TScrollBar::OnChange);
    PublishControlProps(r, {cpOnContextPopup, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
    r.Property(u"OnScroll", &TScrollBar::OnScroll, &TScrollBar::OnScroll);
  });
  RegisterClassProps<TScrollBox>([](TPropRegistrar<TScrollBox>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpAutoSize, cpBiDiMode});
    r.Property(u"BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clBtnFace);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont, cpParentBiDiMode});
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder, cpTabStop,
                            cpVisible, cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnMouseDown,
                            cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp, cpOnMouseWheel,
                            cpOnMouseWheelDown, cpOnMouseWheelUp, cpOnResize});
  });
  RegisterClasses({TScrollBar::StaticClass(), TScrollBox::StaticClass()});
}

void DoneScrollControls() {
  UnRegisterClass(TScrollBar::StaticClass());
  UnRegisterClass(TScrollBox::StaticClass());
}
