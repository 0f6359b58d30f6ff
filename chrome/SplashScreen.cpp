/*
 * Shows a borderless splash window that never takes the focus, fades it in and out by timer, and
 * closes it on a time-out, when the main form shows or when a modal window begins. The component
 * holds the settings and all timers; the window is created for each show and deleted at the end of
 * each hide, with pointers in both directions that are cut before the deletion. An opaque window
 * paints in the usual way with its opacity set by alpha blending, while a translucent one is drawn
 * into an ARGB bitmap and handed to the system as a layered window. Hide may only start a fade, so
 * FShowing turns false before the window is gone, and FinishHide does the rest and raises OnClose.
 * The handlers taken over on the main form and the application are saved and must be put back
 * before the component goes.
 */
#include "chrome/SplashScreen.h"

#include <algorithm>

#include "drawing/ComponentVersion.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TSplashScreenWindow, TForm)
TESSOR_IMPLEMENT_CLASS(TAdvSmoothSplashScreen, TComponent)

using namespace SplashScreen;

namespace {
constexpr Integer FadeInterval = 5;  // ms between two fade steps
// Opacity added or taken per tick. From 5 to 255 by 20 takes 13 ticks: twelve reach 245 and the
// last is cut to 255.
constexpr Integer LayeredStep = 20;
// The fade-in step of an alpha-blended window, finer than the layered one: from 5 to 255 by 5
// takes 50 ticks.
constexpr Integer OpaqueStep = 5;
// A hide's fade stops here and the window is then destroyed, so it does not run down to zero.
constexpr Integer FadeOutMin = 10;
}  // namespace

// ---- Window -------------------------------------------------------------------------------

TSplashScreenWindow::TSplashScreenWindow(TComponent* AOwner) : TForm(AOwner) {}

TSplashScreenWindow::~TSplashScreenWindow() { FMainBuffer.reset(); }

void TSplashScreenWindow::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Never activated: the program's own windows keep the focus while the splash shows.
  Params.ExStyle = WS_EX_NOACTIVATE;
}

// MA_NOACTIVATE refuses the activation but keeps the mouse message, so a click on the splash still
// arrives and reaches Click.
void TSplashScreenWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ACTIVATE) {
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TForm::WndProc(Message);
}

void TSplashScreenWindow::Click() {
  TForm::Click();
  // Handlers get the component as Sender, not the window. The pointer is null once
  // DestroySplashWindow has detached the window.
  if (FSplashScreen && FSplashScreen->OnClick) FSplashScreen->OnClick(FSplashScreen);
}

void TSplashScreenWindow::Paint() {
  TForm::Paint();
  // A layered window shows the picture sent by UpdateLayered, so nothing is drawn for it here.
  if (!FSplashScreen || FForcedTransparent) return;
  std::unique_ptr<TGPGraphics> g = CreateGraphics();
  DrawLayers(g.get());
  // The progress bar control paints itself here.
}

// The order is the stacking order: each layer covers the ones before it, so the fill must come
// first.
void TSplashScreenWindow::DrawLayers(TGPGraphics* Graphics) {
  DrawFill(Graphics);
  DrawProgramInfo(Graphics);
  DrawListItems(Graphics);
  DrawTopLayerItems(Graphics);
  DrawItems(Graphics);
}

void TSplashScreenWindow::Refresh() {
  if (FForcedTransparent) RedrawLayered();
  else Repaint();
}

std::unique_ptr<TGPGraphics> TSplashScreenWindow::CreateGraphics() {
  std::unique_ptr<TGPGraphics> g;
  // A layered window draws into its bitmap, any other straight onto its canvas. Both get the
  // component's text rendering, so text is drawn with the same hint either way.
  if (FForcedTransparent && FMainBuffer) g = std::make_unique<TGPGraphics>(FMainBuffer.get());
  else g = std::make_unique<TGPGraphics>(Canvas()->Handle());
  if (FSplashScreen) g->SetTextRenderingHint(FSplashScreen->TextRenderingHint());
  return g;
}

void TSplashScreenWindow::DrawFill(TGPGraphics* Graphics) {
  if (!FSplashScreen) return;
  std::unique_ptr<TGPGraphics> own;
  // Without a Graphics the fill makes one of its own, which lives until the method returns.
  if (!Graphics) {
    own = CreateGraphics();
    Graphics = own.get();
  }
  Graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  // One pixel less each way keeps the last column and row of the outline inside the window: a
  // width of 600 fills up to 599.
  FSplashScreen->Fill()->Fill(Graphics, TGPRectF{0, 0, REAL(Width() - 1), REAL(Height() - 1)});
}

// Needed for a layered window only, whose picture does not include child controls. It takes
// Position, not the eased ShownPosition, so the bar in the picture goes to a new value at once.
void TSplashScreenWindow::DrawProgressBar(TGPGraphics* Graphics) {
  if (!FForcedTransparent || !FSplashScreen || !FSplashProgressBar || !FSplashScreen->ProgressBar()->Visible()) return;
  TAdvSplashProgressBar* bar = FSplashProgressBar;
  const TRect r(bar->Left(), bar->Top(), bar->Left() + bar->Width(), bar->Top() + bar->Height());
  bar->Appearance()->Draw(Graphics, r, bar->Minimum(), bar->Maximum(), bar->Position());
}

// The bitmap is made once and keeps the size the window has at that moment, so width and height
// must be set before. A side of zero becomes 1, since a bitmap needs at least one pixel each way.
void TSplashScreenWindow::CreateMainBuffer() {
  if (FForcedTransparent && !FMainBuffer) {
    FMainBuffer = std::make_unique<TGPBitmap>(std::max(1, Width()), std::max(1, Height()), PixelFormat32bppARGB);
    // A new bitmap has not been sent to any window, so the next opacity change must send the whole
    // picture.
    FImageSentTo = nullptr;
  }
}

void TSplashScreenWindow::SetLayeredStyle() {
  const LONG ex = GetWindowLong(Handle(), GWL_EXSTYLE);
  // UpdateLayeredWindow works only on a window with this style, so it is set before the redraw.
  if (!(ex & WS_EX_LAYERED)) SetWindowLong(Handle(), GWL_EXSTYLE, LONG(ex | WS_EX_LAYERED));
  RedrawLayered();
}

void TSplashScreenWindow::SetForcedTransparent(bool Value) {
  if (Value == FForcedTransparent) return;
  // Set before the calls below, because CreateMainBuffer and RedrawLayered do nothing while the
  // flag is false.
  FForcedTransparent = Value;
  if (Value) {
    CreateMainBuffer();
    SetLayeredStyle();
    RedrawLayered();
  }
}

void TSplashScreenWindow::PrepareLayered() {
  if (!FForcedTransparent) return;
  CreateMainBuffer();
  RedrawLayered();
}

void TSplashScreenWindow::ClearBuffer() {
  TGPGraphics g(FMainBuffer.get());
  // Colour 0 is fully transparent. Without the clearing, each redraw would lay a half-transparent
  // fill over the last one and the window would grow denser. The bitmap must exist here;
  // RedrawLayered has checked it.
  g.Clear(0);
}

void TSplashScreenWindow::RedrawLayered() {
  if (!FForcedTransparent || !FMainBuffer || !FSplashScreen) return;
  ClearBuffer();
  // Topmost again on every redraw only when the splash is to stay on top.
  if (FSplashScreen->StayOnTop())
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  {
    // The inner block ends the Graphics before UpdateLayered reads the bitmap, so no drawing is
    // still open on it.
    std::unique_ptr<TGPGraphics> g = CreateGraphics();
    DrawLayers(g.get());
    DrawProgressBar(g.get());
  }
  UpdateLayered();
}

void TSplashScreenWindow::UpdateLayered() {
  if (!FForcedTransparent || !FSplashScreen || !FMainBuffer) return;
  TDcHandle d1(CreateCompatibleDC(nullptr));
  TDcHandle d2(CreateCompatibleDC(d1));
  HBITMAP picture = nullptr;
  // Background 0 keeps the transparent pixels transparent in the GDI copy. The copy belongs to the
  // caller, and b takes it over at once.
  FMainBuffer->GetHBITMAP(0, picture);
  TGdiHandle<HBITMAP> b(picture);
  // Declared after b and d2, so it is destroyed before them: GDI does not delete a bitmap that is
  // still selected into a device context.
  TSelectObject select(d2, b);
  SendLayered(d1, d2);
  // The handle is kept rather than a flag: if the window is created anew its handle differs, and
  // UpdateLayeredOpacity then sends the full picture again.
  FImageSentTo = Handle();
}

// Used for each fade step. When this very window already has the picture, only the opacity is
// sent, which spares copying the bitmap at every tick.
void TSplashScreenWindow::UpdateLayeredOpacity() {
  if (!FForcedTransparent || !FSplashScreen || !FMainBuffer) return;
  if (!HandleAllocated() || FImageSentTo != Handle()) return UpdateLayered();
  SendLayered(nullptr, nullptr);
}

// With a null Source the system keeps the picture it has and takes only position, size and blend;
// the source point must then be null too.
void TSplashScreenWindow::SendLayered(HDC Screen, HDC Source) {
  const TPoint dst(Left(), Top()), src(0, 0);
  const TSize size(Width(), Height());
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.BlendFlags = 0;
  // This multiplies the alpha of each pixel: a pixel of alpha 128 at opacity 128 shows at about 64
  // of 255. So a fade dims the whole window and keeps its translucent parts in proportion.
  blend.SourceConstantAlpha = FOpacity;
  blend.AlphaFormat = AC_SRC_ALPHA;
  UpdateLayeredWindow(Handle(), Screen, &dst, &size, Source, Source ? &src : nullptr, 0, &blend, ULW_ALPHA);
}

Integer TSplashScreenWindow::FadeValue() const { return FForcedTransparent ? FOpacity : AlphaBlendValue(); }

// The value is cut to a byte, so callers must stay within 0..255. The two step methods do so by
// stopping at their limit.
void TSplashScreenWindow::SetFadeValue(Integer Value) {
  if (FForcedTransparent) {
    FOpacity = Byte(Value);
    UpdateLayeredOpacity();
  } else {
    SetAlphaBlendValue(Byte(Value));
  }
}

// Returns true while further steps are needed. At 245 with step 20 and Max 255 the sum 265 passes
// the limit, so 255 is set and the result is false. A window already at or above Max is left as it
// is, so a fade-in never darkens it.
bool TSplashScreenWindow::FadeInStep(Integer Step, Integer Max) {
  const Integer value = FadeValue();
  if (value >= Max) return false;
  const bool last = value + Step >= Max;
  SetFadeValue(last ? Max : value + Step);
  return !last;
}

bool TSplashScreenWindow::FadeOutStep(Integer Step, Integer Min) {
  const Integer value = FadeValue();
  if (value <= Min) return false;
  // Stopping at Min also prevents a wrap: 15 less 20 is -5, which as a byte would be 251 and flash
  // the window to nearly full.
  const bool last = value - Step <= Min;
  SetFadeValue(last ? Min : value - Step);
  return !last;
}

void TSplashScreenWindow::UpdateRegion() {
  if (!FSplashScreen || !HandleAllocated()) return;
  const TGDIPFill* f = FSplashScreen->Fill();
  // Without rounded corners no region is set, and the window keeps its plain rectangle.
  if (f->Rounding() <= 0 || f->RoundingType() == rtNone) return;
  const TRect c = ClientRect();
  // CreateRoundRectRgn takes the width and height of the corner ellipse, so the radius is doubled:
  // a rounding of 10 gives 20.
  const Integer d = 2 * f->Rounding();
  TGdiHandle<HRGN> rgn, extra;
  switch (f->RoundingType()) {
    // One-sided rounding joins two shapes. For a client area of 600 by 400 and d = 20, the rounded
    // rectangle covers all of it, and a plain one from y = 20 down fills the bottom corners square
    // again. The other sides work alike.
    case rtTop:
      rgn.Reset(CreateRoundRectRgn(c.Left, c.Top, c.Right + 1, c.Bottom, d, d));
      extra.Reset(CreateRectRgn(c.Left, c.Top + d, c.Right, c.Bottom));
      break;
    case rtBottom:
      rgn.Reset(CreateRectRgn(c.Left, c.Top, c.Right, c.Bottom - d));
      extra.Reset(CreateRoundRectRgn(c.Left, c.Top, c.Right + 1, c.Bottom, d, d));
      break;
    case rtBoth: rgn.Reset(CreateRoundRectRgn(0, 0, c.Width(), c.Height(), d, d)); break;
    case rtLeft:
      rgn.Reset(CreateRoundRectRgn(c.Left, c.Top, c.Right, c.Bottom + 1, d, d));
      extra.Reset(CreateRectRgn(c.Left + d, c.Top, c.Right, c.Bottom));
      break;
    case rtRight:
      rgn.Reset(CreateRoundRectRgn(c.Left, c.Top, c.Right, c.Bottom + 1, d, d));
      extra.Reset(CreateRectRgn(c.Left, c.Top, c.Right - d, c.Bottom));
      break;
    default: return;
  }
  // Only the one-sided cases fill extra; for rtBoth it stays empty. CombineRgn may write into one
  // of its sources, and extra is still freed by its guard.
  if (extra) CombineRgn(rgn, rgn, extra, RGN_OR);
  // The window owns its region from here on.
  SetWindowRgn(Handle(), rgn.Release(), true);
}

TRect TSplashScreenWindow::GetFillRect() {
  TRect r(0, 0, Width() - 1, Height() - 1);
  if (!FSplashScreen) return r;
  const TGDIPFill* f = FSplashScreen->Fill();
  if (f->BorderColor() != clNone) {
    // Half the border, rounded up, since the outline is centred on the edge: width 3 gives 2,
    // width 4 gives 2. A 600 by 400 window with a border of 3 yields 2, 2, 597, 397.
    const Integer half = f->BorderWidth() == 1 ? 1 : (f->BorderWidth() + 1) / 2;
    InflateRect(&r, -half, -half);
  }
  return r;
}

Integer TSplashScreenWindow::GetShadowOffset() {
  if (!FSplashScreen) return 0;
  const TGDIPFill* f = FSplashScreen->Fill();
  // The offset counts only while a shadow colour is set; otherwise the content may use the full
  // area.
  return f->ShadowColor() != clNone ? f->ShadowOffset() : 0;
}

TRect TSplashScreenWindow::GetContentRect() {
  const TRect r = GetFillRect();
  const Integer s = GetShadowOffset();
  // The last two numbers are the width and height of the area, not its right and bottom edges.
  // From a fill of 2, 2, 597, 397 and a shadow of 5 come 2, 2, 590, 390.
  return TRect(r.Left, r.Top, r.Right - r.Left - s, r.Bottom - r.Top - s);
}

TRect TSplashScreenWindow::InsetByRounding(Integer Rounding, const TRect& Rect) {
  // Integer division: a rounding of 9 moves each side in by 4.
  const Integer d = Rounding / 2;
  return TRect(Rect.Left + d, Rect.Top + d, Rect.Right - d, Rect.Bottom - d);
}

// ---- Component ----------------------------------------------------------------------------

TAdvSmoothSplashScreen::TAdvSmoothSplashScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FFill(std::make_unique<TGDIPFill>()),
      FProgressBar(std::make_unique<TGDIPSplashProgress>()),
      FBasicProgramInfo(std::make_unique<TBasicProgramInfo>()),
      FItems(std::make_unique<TSplashItems>(this)),
      FListItems(std::make_unique<TSplashListItems>(this)),
      FListItemsSettings(std::make_unique<TSplashListItemsSettings>(this)),
      FTopLayerItems(std::make_unique<TAdvSplashTopLayerItems>(this)) {
  FItems->FOnChange = [this](TObject*) { Refresh(); };
  FListItems->FOnChange = [this](TObject*) { Refresh(); };
  FBasicProgramInfo->OnChange = [this](TObject*) {
    // While the component is being loaded or designed, changes of the program info cause no
    // redraw.
    if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) Refresh();
  };
  FFill->OnChange = [this](TObject* s) { FillChanged(s); };
  FProgressBar->OnChange = [this](TObject* s) { ProgressBarChanged(s); };
  // Each timer starts disabled and has no owner, so the unique_ptr alone frees it. The tick is
  // passed as a member pointer, which lets one helper serve all four.
  auto timer = [this](Cardinal Interval, void (TAdvSmoothSplashScreen::*Tick)()) {
    auto t = std::make_unique<TTimer>(nullptr);
    t->SetEnabled(false);
    t->SetInterval(Interval);
    t->OnTimer = [this, Tick](TObject*) { (this->*Tick)(); };
    return t;
  };
  // The 1000 ms are a start value only; the time-out replaces them before the timer is enabled.
  FCloseTimer = timer(1000, &TAdvSmoothSplashScreen::CloseTimerTick);
  FFocusTimer = timer(20, &TAdvSmoothSplashScreen::FocusTimerTick);
  // The fades step with a timer, so the program goes on while the splash fades.
  FFadeTimer = timer(FadeInterval, &TAdvSmoothSplashScreen::FadeTimerTick);
  FTopTimer = timer(100, &TAdvSmoothSplashScreen::TopTimerTick);
}

TAdvSmoothSplashScreen::~TAdvSmoothSplashScreen() {
  // No window may outlive the component it draws.
  FCloseTimer->SetEnabled(false);
  FFadeTimer->SetEnabled(false);
  FTopTimer->SetEnabled(false);
  FFocusTimer->SetEnabled(false);
  // The main form can outlive this component, and its OnShow would then call into a freed object.
  // DestroySplashWindow does the same for the application's OnModalBegin.
  Unhook();
  DestroySplashWindow();
  FTopLayerItems.reset();
  FItems.reset();
  FListItems.reset();
}

String TAdvSmoothSplashScreen::Version() const { return VersionNumberText(GetVersionNr()); }

GpTextRenderingHint TAdvSmoothSplashScreen::TextRenderingHint() const {
  switch (FTextRendering) {
    case tAntiAlias: return TextRenderingHintAntiAlias;
    case tAntiAliasGridFit: return TextRenderingHintAntiAliasGridFit;
    default: return TextRenderingHintClearTypeGridFit;
  }
}

void TAdvSmoothSplashScreen::Loaded() {
  TComponent::Loaded();
  // Done before Show, so an automatic show finds the program info filled in.
  LoadProgramInfo();
  if (FAutoShow && !ComponentState().Contains(csDesigning)) Show();
}

void TAdvSmoothSplashScreen::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Reached only when someone else frees the window: DestroySplashWindow clears FSplashWindow
  // before it deletes. OnClose is not raised on this path.
  if (Operation == opRemove && AComponent && AComponent == FSplashWindow) {
    // The window's owner (the application) freed it first: nothing of it may be touched again.
    FSplashWindow = nullptr;
    FShowing = false;
    FFadeTimer->SetEnabled(false);
    FCloseTimer->SetEnabled(false);
    FTopTimer->SetEnabled(false);
    Unhook();
    UnhookModal();
    return;
  }
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent == FPictureContainer) FPictureContainer = nullptr;
  if (AComponent == FImages) FImages = nullptr;
}

void TAdvSmoothSplashScreen::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Asks to be told when the list is freed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
}

void TAdvSmoothSplashScreen::SetPictureContainer(TGDIPPictureContainer* Value) {
  FPictureContainer = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvSmoothSplashScreen::SetStayOnTop(bool Value) {
  FStayOnTop = Value;
  if (FSplashWindow && FShowing) FSplashWindow->Invalidate();
}

void TAdvSmoothSplashScreen::Show() { Show(FDisplayPosX, FDisplayPosY); }

void TAdvSmoothSplashScreen::Show(Integer, Integer) {
  if (FShowing) return;
  // Shown again while the last hide still fades out: that hide ends now, as it would have.
  if (FSplashWindow) {
    FFadeTimer->SetEnabled(false);
    FinishHide();
    // FinishHide raises OnClose, and its handler may have shown the splash again; that show then
    // stands.
    if (FShowing || FSplashWindow) return;
  }
  if (OnBeforeShow) OnBeforeShow(this);
  // The later choice wins: the application's main form, then the owner if it is a form, then the
  // form set before.
  TCustomForm* form = FMainForm;
  if (auto* f = dynamic_cast<TCustomForm*>(Owner())) form = f;
  if (Application && Application->MainForm()) form = Application->MainForm();
  if (form != FMainForm) {
    // Must come before the assignment, since Unhook gives the saved handler back to whatever
    // FMainForm points to.
    Unhook();
    FMainForm = form;
  }
  // A form hooked already (by SetMainForm) is not hooked twice.
  if (FCloseOnMainFormShow && FMainForm && !FHooked) {
    FOldMainFormShow = FMainForm->OnShow;
    FMainForm->OnShow = [this](TObject* s) { MainFormShow(s); };
    FHooked = true;
  }
  ShowSplashWindow();
}

void TAdvSmoothSplashScreen::ShowSplashWindow() {
  // Either end of the fill's gradient below 255 makes the window layered. The choice is made here
  // for the whole show, and the fades rely on it.
  FTranslucent = FFill->Opacity() < 255 || FFill->OpacityTo() < 255;
  auto* w = new TSplashScreenWindow(Application);
  FSplashWindow = w;
  // The application owns the window and may free it first; Notification then drops the pointer.
  w->FreeNotification(this);
  w->SetVisible(false);
  // Set before any drawing or region work, as those methods return at once without it.
  w->FSplashScreen = this;
  w->SetBorderIcons(TBorderIcons{});
  w->SetBorderStyle(bsNone);
  if (FStayOnTop) w->SetFormStyle(fsStayOnTop);
  w->SetColor(clWhite);
  const Integer bw = FFill->BorderWidth();
  // Same rounding as in GetFillRect, so the picture fits inside the border: 300 wide with a border
  // of 3 makes a window of 304.
  const Integer half = bw == 1 ? 1 : (bw + 1) / 2;
  if (FAutoAdaptPictureSize && !FFill->Picture()->Empty()) {
    FFill->Picture()->GetImageSizes();
    w->SetWidth(FFill->Picture()->Width() + 2 * half);
    w->SetHeight(FFill->Picture()->Height() + 2 * half);
  } else {
    w->SetWidth(FWidth);
    w->SetHeight(FHeight);
  }
  w->SetDoubleBuffered(true);
  if (FDisplayLocation == dlFixedPos) {
    w->SetPosition(poDesigned);
    w->SetLeft(FDisplayPosX);
    w->SetTop(FDisplayPosY);
  } else {
    w->SetPosition(poScreenCenter);
  }
  auto* bar = new TAdvSplashProgressBar(w);
  bar->SetParent(w);
  bar->SetVisible(false);
  w->FSplashProgressBar = bar;
  bar->SetAppearance(FProgressBar.get());
  bar->OnPositionChanged = [this](TObject*, double Value) {
    if (OnProgressPositionChanged) OnProgressPositionChanged(this, Value);
  };
  bar->OnChange = [this](TObject*) {
    if (OnProgressChange) OnProgressChange(this);
  };
  w->PrepareLayered();
  // The start values of the fade, set while the window is still hidden; otherwise it would show at
  // full strength for a moment before the first tick.
  if (FDisplayStyle == dsFadeInOut) {
    if (FTranslucent) {
      w->SetOpacity(5);
    } else {
      w->SetAlphaBlend(true);
      w->SetAlphaBlendValue(5);
    }
  } else {
    w->SetOpacity(255);
  }
  // Layered, with its picture, before it is shown: a window made translucent once it is on the
  // screen is replaced by a new one, and the first flashes.
  w->SetForcedTransparent(FTranslucent);
  w->UpdateRegion();
  w->SetVisible(true);
  FShowing = true;
  FTopTimer->SetEnabled(FStayOnTop);
  // The check keeps a second hook away. Saving our own handler as the old one would make
  // ModalBegin call itself without end.
  if (Application && !FModalHooked) {
    FOldModalBegin = Application->OnModalBegin;
    Application->OnModalBegin = [this](TObject* s) { ModalBegin(s); };
    FModalHooked = true;
  }
  w->UpdateRegion();
  w->SetForcedTransparent(FTranslucent);
  // If the window was already layered, the call above returned at once, so the picture is sent
  // again here now that the window shows. An opaque window passes through this and repaints on the
  // next line.
  w->PrepareLayered();
  if (!w->ForcedTransparent()) w->Repaint();
  if (FDisplayStyle == dsFadeInOut) {
    // A translucent window rises to 255, for its fill already holds its translucency; MaxOpacity
    // limits only the opaque one.
    if (FTranslucent) StartFade(true, LayeredStep, 255, FadeInterval, TFadeEnd::CloseTimer);
    else StartFade(true, OpaqueStep, FMaxOpacity, FadeInterval, TFadeEnd::CloseTimer);
  } else {
    if (!FTranslucent) w->SetAlphaBlendValue(FMaxOpacity);
    // Without a fade the time-out counts from now. A negative value is raised to 0, as it would
    // turn into a huge unsigned interval, and 0 leaves the timer off.
    FCloseTimer->SetInterval(Cardinal(std::max(0, FTimeOut)));
    FCloseTimer->SetEnabled(FCloseOnTimeout && FTimeOut > 0);
  }
}

// Replaces any fade in progress; FadeTimerTick reads these fields at each tick. Switching the
// timer off and on starts a full interval, and a wait of 0 becomes 1 ms.
void TAdvSmoothSplashScreen::StartFade(bool In, Integer Step, Integer Limit, Integer Interval, TFadeEnd End) {
  FFadingIn = In;
  FFadeStep = Step;
  FFadeLimit = Limit;
  FFadeEnd = End;
  FFadeTimer->SetEnabled(false);
  FFadeTimer->SetInterval(Cardinal(std::max(1, Interval)));
  FFadeTimer->SetEnabled(true);
}

void TAdvSmoothSplashScreen::FadeTimerTick() {
  if (!FSplashWindow) {
    FFadeTimer->SetEnabled(false);
    return;
  }
  const bool more = FFadingIn ? FSplashWindow->FadeInStep(FFadeStep, FFadeLimit)
                              : FSplashWindow->FadeOutStep(FFadeStep, FFadeLimit);
  if (more) return;
  // Off before the end action: FinishHide may lead through OnClose to a new show, and stopping the
  // timer after it would kill that show's fade-in.
  FFadeTimer->SetEnabled(false);
  switch (FFadeEnd) {
    case TFadeEnd::Nothing: break;
    case TFadeEnd::CloseTimer:
      // A FadeIn that took over the show's fade can end at another limit; an opaque window is
      // brought to MaxOpacity here.
      if (!FTranslucent) FSplashWindow->SetAlphaBlendValue(FMaxOpacity);
      // The time-out counts from the end of the fade-in.
      FCloseTimer->SetInterval(Cardinal(std::max(0, FTimeOut)));
      FCloseTimer->SetEnabled(FCloseOnTimeout && FTimeOut > 0);
      break;
    case TFadeEnd::Close: FinishHide(); break;
  }
}

// A fade asked for while the show's or the hide's fade runs takes over its end too: the close
// timer is still armed after a fade-in, the window still goes after a fade-out. Opacity is a
// byte: limits outside 0..255 would wrap and never be reached.
void TAdvSmoothSplashScreen::FadeIn(Integer Step, Integer Wait, Integer Max) {
  // A step of zero or less would never reach the limit, and the timer would run on.
  if (Step <= 0 || !FSplashWindow || !FSplashWindow->Visible()) return;
  // So a FadeIn during the hide's fade-out brightens the window, yet still closes it at the end.
  const TFadeEnd end = FFadeTimer->Enabled() ? FFadeEnd : TFadeEnd::Nothing;
  StartFade(true, Step, std::clamp<Integer>(Max, 0, 255), 3 * Wait, end);
}

void TAdvSmoothSplashScreen::FadeOut(Integer Step, Integer Wait, Integer Min) {
  if (Step <= 0 || !FSplashWindow || !FSplashWindow->Visible()) return;
  const TFadeEnd end = FFadeTimer->Enabled() ? FFadeEnd : TFadeEnd::Nothing;
  // With a Wait of 5 a layered window steps every 5 ms, an alpha-blended one every 15.
  StartFade(false, Step, std::clamp<Integer>(Min, 0, 255), FSplashWindow->ForcedTransparent() ? Wait : 3 * Wait,
            end);
}

void TAdvSmoothSplashScreen::Hide() {
  if (!FShowing) return;
  FCloseTimer->SetEnabled(false);
  // False from here on, although the window may fade a little longer: Refresh and
  // ProgressBarChanged leave it alone, and Show knows to finish this hide first.
  FShowing = false;
  Unhook();
  if (FDisplayStyle == dsFadeInOut && FSplashWindow && FSplashWindow->Visible()) {
    // A layered window steps every 5 ms, an alpha-blended one every 15.
    StartFade(false, LayeredStep, FadeOutMin, FSplashWindow->ForcedTransparent() ? FadeInterval : 3 * FadeInterval,
              TFadeEnd::Close);
    return;
  }
  FFadeTimer->SetEnabled(false);
  FinishHide();
}

void TAdvSmoothSplashScreen::TopTimerTick() {
  // Windows shown after the splash (the main form among them) go below it while it shows, also
  // where the desktop keeps no stacking order of its own for windows that stay on top.
  if (!FSplashWindow || !FStayOnTop) {
    FTopTimer->SetEnabled(false);
    return;
  }
  SetWindowPos(FSplashWindow->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void TAdvSmoothSplashScreen::FinishHide() {
  FTopTimer->SetEnabled(false);
  // The window is gone before OnClose runs, so a handler finds no window left and may call Show.
  DestroySplashWindow();
  if (OnClose) OnClose(this);
}

// FHooked makes repeated calls harmless: the saved handler is put back once, and later calls
// change nothing.
void TAdvSmoothSplashScreen::Unhook() {
  if (FHooked && FMainForm) FMainForm->OnShow = FOldMainFormShow;
  FHooked = false;
}

void TAdvSmoothSplashScreen::UnhookModal() {
  if (FModalHooked && Application) Application->OnModalBegin = FOldModalBegin;
  FOldModalBegin = nullptr;
  FModalHooked = false;
}

void TAdvSmoothSplashScreen::ModalBegin(TObject* Sender) {
  // Copied first, because DestroySplashWindow and UnhookModal clear the field.
  const TNotifyEvent old = FOldModalBegin;
  // No fade: the modal window shows right after this, and must not find the splash above it.
  const bool was = FSplashWindow != nullptr;
  FCloseTimer->SetEnabled(false);
  FFadeTimer->SetEnabled(false);
  FShowing = false;
  Unhook();
  // Only when there was a window, so OnClose is not raised for a splash that had already gone.
  if (was) FinishHide();
  UnhookModal();
  if (old) old(Sender);
}

void TAdvSmoothSplashScreen::DestroySplashWindow() {
  UnhookModal();
  if (!FSplashWindow) return;
  TSplashScreenWindow* w = FSplashWindow;
  // Cleared before the deletion, so that Notification does not take it for a window freed from
  // outside. The window's back pointer goes too, and a late paint or click finds nothing to do.
  FSplashWindow = nullptr;
  w->FSplashScreen = nullptr;
  w->SetVisible(false);
  delete w;
}

void TAdvSmoothSplashScreen::SetMainForm(TCustomForm* Value) {
  // The old form gets its handler back before FMainForm changes.
  Unhook();
  FMainForm = Value;
  if (FCloseOnMainFormShow && Value) {
    FOldMainFormShow = Value->OnShow;
    Value->OnShow = [this](TObject* s) { MainFormShow(s); };
    FHooked = true;
  }
}

void TAdvSmoothSplashScreen::CloseTimerTick() {
  // Read before Hide, which clears it; focus moves only if this tick really closed the splash.
  const bool was = FShowing;
  Hide();
  if (FFocusParentForm && FMainForm && was) FFocusTimer->SetEnabled(true);
}

void TAdvSmoothSplashScreen::MainFormShow(TObject* Sender) {
  // Hide gives the form its own handler back and may run OnClose, where a new show can change the
  // field, so a copy is taken. The form's handler is then called by hand, as the hook had stood in
  // its place.
  TNotifyEvent old = FOldMainFormShow;
  Hide();
  if (old) old(Sender);
  if (FFocusParentForm && FMainForm) FFocusTimer->SetEnabled(true);
}

namespace {
// The form is activated directly: no synthetic mouse input reaches whatever lies under it.
void ActivateForm(TCustomForm* Form) {
  if (!Form || !Form->Visible()) return;
  SetForegroundWindow(Form->Handle());
  if (Form->CanFocus()) Form->SetFocus();
}
}  // namespace

void TAdvSmoothSplashScreen::FocusTimerTick() {
  // The timer serves as a delay of 20 ms and fires once per request.
  FFocusTimer->SetEnabled(false);
  ActivateForm(FMainForm);
}

void TAdvSmoothSplashScreen::SetFocusToForm(TCustomForm* AForm) {
  // Made at the first use. A second call before it fires replaces the form, so only the last one
  // asked for is activated.
  if (!FFocusFormTimer) {
    FFocusFormTimer = std::make_unique<TTimer>(nullptr);
    FFocusFormTimer->SetEnabled(false);
    FFocusFormTimer->SetInterval(20);
    FFocusFormTimer->OnTimer = [this](TObject*) {
      FFocusFormTimer->SetEnabled(false);
      ActivateForm(FNewFocusForm);
    };
  }
  FNewFocusForm = AForm;
  FFocusFormTimer->SetEnabled(true);
}

void TAdvSmoothSplashScreen::ProgressBarChanged(TObject*) {
  // Once Hide has begun, changed settings no longer reach the window, and it fades with the bar as
  // it was.
  if (ComponentState().Contains(csDesigning) || !FShowing || !FSplashWindow || !FSplashWindow->FSplashProgressBar) return;
  TAdvSplashProgressBar* bar = FSplashWindow->FSplashProgressBar;
  bar->SetPosition(FProgressBar->Position());
  bar->SetGlowAnimation(FProgressBar->GlowAnimation());
  bar->SetStep(FProgressBar->Step());
  bar->SetProgressAnimation(FProgressBar->ProgressAnimation());
  bar->SetMaximum(FProgressBar->Maximum());
  bar->SetMinimum(FProgressBar->Minimum());
  bar->SetVisible(FProgressBar->Visible());
  bar->SetLeft(FProgressBar->Left());
  bar->SetTop(FProgressBar->Top());
  bar->SetWidth(FProgressBar->Width());
  bar->SetHeight(FProgressBar->Height());
  bar->SetAppearance(FProgressBar.get());
  // In a layered window the bar is part of the picture, so a change shows only after the whole
  // picture is drawn and sent again.
  if (FSplashWindow->ForcedTransparent()) Refresh();
}

void TAdvSmoothSplashScreen::Refresh() {
  if (FShowing && FSplashWindow) FSplashWindow->Refresh();
}

void TAdvSmoothSplashScreen::EndUpdate() {
  // The count stops at 0. With two updates open, the first call leaves 1 and draws nothing, the
  // second reaches 0 and redraws.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Refresh();
}

// Simple values are given a default here, while those that hold objects or text have none. The
// classes of the progress bar and the content are registered before the component that uses them.
void RegisterSplashScreenClasses() {
  using S = TAdvSmoothSplashScreen;
  RegisterClassProps<S>([](TPropRegistrar<S>& r) {
    r.Property(u"StayOnTop", &S::StayOnTop, &S::SetStayOnTop).Default(true);
    r.Property(u"Version", &S::Version, &S::SetVersion);
    r.Property(u"AutoShow", &S::AutoShow, &S::SetAutoShow).Default(true);
    r.Property(u"AutoAdaptPictureSize", &S::AutoAdaptPictureSize, &S::SetAutoAdaptPictureSize).Default(true);
    r.Property(u"BasicProgramInfo", &S::BasicProgramInfo, &S::SetBasicProgramInfo);
    r.Property(u"CloseOnMainFormShow", &S::CloseOnMainFormShow, &S::SetCloseOnMainFormShow).Default(true);
    r.Property(u"CloseOnTimeout", &S::CloseOnTimeout, &S::SetCloseOnTimeout).Default(false);
    r.Property(u"Fill", &S::Fill, &S::SetFill);
    r.Property(u"ProgressBar", &S::ProgressBar, &S::SetProgressBar);
    r.Property(u"Items", &S::Items, &S::SetItems);
    r.Property(u"PictureGap", &S::PictureGap, &S::SetPictureGap).Default(5);
    r.Property(u"ListItems", &S::ListItems, &S::SetListItems);
    r.Property(u"ListItemsSettings", &S::ListItemsSettings, &S::SetListItemsSettings);
    r.Property(u"TimeOut", &S::TimeOut, &S::SetTimeOut).Default(1000);
    r.Property(u"PictureContainer", &S::PictureContainer, &S::SetPictureContainer);
    r.Property(u"DisplayStyle", &S::DisplayStyle, &S::SetDisplayStyle).Default(dsFadeInOut);
    r.Property(u"DisplayLocation", &S::DisplayLocation, &S::SetDisplayLocation).Default(dlCenter);
    r.Property(u"DisplayPosX", &S::DisplayPosX, &S::SetDisplayPosX).Default(0);
    r.Property(u"DisplayPosY", &S::DisplayPosY, &S::SetDisplayPosY).Default(0);
    r.Property(u"Width", &S::Width, &S::SetWidth).Default(600);
    r.Property(u"Height", &S::Height, &S::SetHeight).Default(400);
    r.Property(u"Images", &S::Images, &S::SetImages);
    r.Property(u"TopLayerItems", &S::TopLayerItems, &S::SetTopLayerItems);
    r.Property(u"MaxOpacity", &S::MaxOpacity, &S::SetMaxOpacity).Default(255);
    r.Property(u"TextRendering", &S::TextRendering, &S::SetTextRendering).Default(tClearType);
    r.Event(u"OnProgressChange", &S::OnProgressChange);
    r.Event(u"OnProgressPositionChanged", &S::OnProgressPositionChanged);
    r.Event(u"OnClick", &S::OnClick);
    r.Event(u"OnBeforeShow", &S::OnBeforeShow);
    r.Event(u"OnClose", &S::OnClose);
  });
  RegisterSplashProgressClasses();
  RegisterSplashContentClasses();
  RegisterClasses({TAdvSmoothSplashScreen::StaticClass()});
}
