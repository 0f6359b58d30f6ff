// TAdvSmoothSplashScreen, a component that shows a borderless splash window at start-up, and
// TSplashScreenWindow, that window: a GDI+ fill (with its picture), the program's name, version
// and copyright, markup list lines, panels over the content, free items and a progress bar,
// drawn either on an ordinary window or, when the fill is translucent, as a per-pixel-alpha
// layered window; fades in and out driven by a timer, a close timer, and the main form's first
// showing. The splash takes the library's style presets and colour sets (IVIZStyle, IVIZTones).
#pragma once

#include <memory>
#include <vector>

#include "drawing/GdiPlusFill.h"
#include "chrome/SplashContent.h"
#include "chrome/SplashProgress.h"
#include "chrome/StylePresets.h"
#include "drawing/GdiPlusPictureContainer.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"

// The display style's dsNormal shares its name with the image lists' drawing style, so the
// splash's enumerations live in a namespace of their own.
namespace SplashScreen {
TESSOR_ENUM(TDisplayStyle, dsNormal, dsFadeInOut)
TESSOR_ENUM(TDisplayLocation, dlFixedPos, dlCenter)
TESSOR_ENUM(TAdvSmoothSplashScreenTextRenderingHint, tAntiAlias, tAntiAliasGridFit, tClearType)
}  // namespace SplashScreen
using SplashScreen::TAdvSmoothSplashScreenTextRenderingHint;
using SplashScreen::TDisplayLocation;
using SplashScreen::TDisplayStyle;

class TAdvSmoothSplashScreen;

class TSplashScreenWindow : public TForm {
  TESSOR_CLASS(TSplashScreenWindow, TForm)
 public:
  explicit TSplashScreenWindow(TComponent* AOwner);
  ~TSplashScreenWindow() override;

  void Refresh();
  // A graphics on the off-screen image (layered mode) or the window canvas; the caller's.
  std::unique_ptr<TGPGraphics> CreateGraphics();
  void SetForcedTransparent(bool Value);
  bool ForcedTransparent() const { return FForcedTransparent; }
  void PrepareLayered();
  void UpdateRegion();
  // One step of a fade of the layered opacity (or of the form's alpha blending in opaque
  // mode); false once the target is reached.
  bool FadeInStep(Integer Step, Integer Max);
  bool FadeOutStep(Integer Step, Integer Min);
  void RedrawLayered();
  // Hands the window its image and opacity; a fade step hands the opacity alone, the window
  // keeping the image it was given last.
  void UpdateLayered();
  void UpdateLayeredOpacity();
  TRect GetFillRect();
  TRect GetContentRect();
  Integer GetShadowOffset();
  static TRect InsetByRounding(Integer Rounding, const TRect& Rect);
  void DrawFill(TGPGraphics* Graphics);
  // The content layers, in painting order after the fill; each makes its own graphics when given
  // none (the top layer always does).
  void DrawProgramInfo(TGPGraphics* Graphics);
  void DrawListItems(TGPGraphics* Graphics);
  void DrawTopLayerItems(TGPGraphics* Graphics);
  void DrawItems(TGPGraphics* Graphics);
  void DrawItem(TGPGraphics* Graphics, TSplashItem* Item);
  TRect MeasureListItem(TGPGraphics* Graphics, TSplashListItem* Item);
  TPoint MeasureCopyright();
  // Layered mode: the bar painted into the image from the control's settings and position.
  void DrawProgressBar(TGPGraphics* Graphics);
  TAdvSplashProgressBar* SplashProgressBar() const { return FSplashProgressBar; }
  TAdvSplashProgressBar* FSplashProgressBar = nullptr;
  Byte Opacity() const { return FOpacity; }
  void SetOpacity(Byte Value) { FOpacity = Value; }
  TGPBitmap* MainBuffer() const { return FMainBuffer.get(); }

  TAdvSmoothSplashScreen* FSplashScreen = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Click() override;
  void Paint() override;

 private:
  void CreateMainBuffer();
  void SetLayeredStyle();
  void ClearBuffer();
  // All the layers but the progress bar control's own painting.
  void DrawLayers(TGPGraphics* Graphics);
  // The opacity a fade steps: the layered picture's, or the form's alpha blending.
  Integer FadeValue() const;
  void SetFadeValue(Integer Value);
  bool FForcedTransparent = false;
  std::unique_ptr<TGPBitmap> FMainBuffer;
  Byte FOpacity = 5;
  // The position, size and opacity to the window, with the image on Source (none: the window
  // keeps the one it has).
  void SendLayered(HDC Screen, HDC Source);
  // The window the image was last handed to (none after the image is made anew).
  HWND FImageSentTo = nullptr;
};

class TAdvSmoothSplashScreen : public TComponent, public IVIZStyle, public IVIZTones {
  TESSOR_CLASS(TAdvSmoothSplashScreen, TComponent)
 public:
  explicit TAdvSmoothSplashScreen(TComponent* AOwner);
  ~TAdvSmoothSplashScreen() override;

  void Show();
  // The position always comes from the display properties.
  void Show(Integer X, Integer Y);
  // Fades out (when fading) and then closes; OnClose follows the window's destruction.
  void Hide();
  // Fade the shown window by Step (positive) up to Max or down to Min, a step every 3 x Wait
  // ms (a layered window fades out every Wait ms). The fades run on a timer: the program goes
  // on meanwhile. Nothing without a visible window.
  void FadeIn(Integer Step, Integer Wait, Integer Max);
  void FadeOut(Integer Step, Integer Wait, Integer Min);
  void Refresh();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  String GetThemeID() const { return u"TAdvSmoothSplashScreen"; }
  void SaveToTheme(const String&) {}
  void LoadFromTheme(const String&) {}
  // Style presets and colour sets for the fill; the progress bar and the texts keep theirs.
  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetColorTones(const TColorTones& ATones) override;
  void* QueryInterface(const TGUID& IID) override;
  // Fills the program's name, version and copyright from the executable's version resource
  // (with BasicProgramInfo.AutoLoad).
  void LoadProgramInfo();
  // The parts tell the splash that they changed.
  void ItemChanged(TSplashItem* Item);
  void InvalidateWindow();
  void InvalidateSplash();
  static constexpr Cardinal GetVersionNr() { return 0x01030000; }
  String Version() const;
  void SetVersion(const String&) {}

  TSplashScreenWindow* SplashWindow() const { return FSplashWindow; }
  bool Showing() const { return FShowing; }
  // Fading in, shown, or fading out.
  bool Fading() const { return FFadeTimer->Enabled(); }
  // The time between two steps of the running fade, in ms.
  Cardinal FadeTimerInterval() const { return FFadeTimer->Interval(); }
  bool FocusParentForm() const { return FFocusParentForm; }
  void SetFocusParentForm(bool Value) { FFocusParentForm = Value; }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value);
  // Activates AForm 20 ms later.
  void SetFocusToForm(TCustomForm* AForm);
  // One tick of each timer, for a caller that drives them itself.
  void FadeTimerTick();
  void CloseTimerTick();
  void FocusTimerTick();
  // While it shows, the splash stays above windows shown after it.
  void TopTimerTick();
  TTimer* TopTimer() const { return FTopTimer.get(); }
  TTimer* CloseTimer() const { return FCloseTimer.get(); }

  bool StayOnTop() const { return FStayOnTop; }
  void SetStayOnTop(bool Value);
  bool AutoShow() const { return FAutoShow; }
  void SetAutoShow(bool Value) { FAutoShow = Value; }
  bool AutoAdaptPictureSize() const { return FAutoAdaptPictureSize; }
  void SetAutoAdaptPictureSize(bool Value) { FAutoAdaptPictureSize = Value; }
  bool CloseOnMainFormShow() const { return FCloseOnMainFormShow; }
  void SetCloseOnMainFormShow(bool Value) { FCloseOnMainFormShow = Value; }
  bool CloseOnTimeout() const { return FCloseOnTimeout; }
  void SetCloseOnTimeout(bool Value) { FCloseOnTimeout = Value; }
  TGDIPSplashProgress* ProgressBar() const { return FProgressBar.get(); }
  void SetProgressBar(TGDIPSplashProgress* Value) { FProgressBar->Assign(Value); }
  TGDIPFill* Fill() const { return FFill.get(); }
  void SetFill(TGDIPFill* Value) { FFill->Assign(Value); }
  Integer TimeOut() const { return FTimeOut; }
  void SetTimeOut(Integer Value) { FTimeOut = Value; }
  TGDIPPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TGDIPPictureContainer* Value);
  TDisplayStyle DisplayStyle() const { return FDisplayStyle; }
  void SetDisplayStyle(TDisplayStyle Value) { FDisplayStyle = Value; }
  TDisplayLocation DisplayLocation() const { return FDisplayLocation; }
  void SetDisplayLocation(TDisplayLocation Value) { FDisplayLocation = Value; }
  Integer DisplayPosX() const { return FDisplayPosX; }
  void SetDisplayPosX(Integer Value) { FDisplayPosX = Value; }
  Integer DisplayPosY() const { return FDisplayPosY; }
  void SetDisplayPosY(Integer Value) { FDisplayPosY = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  Byte MaxOpacity() const { return FMaxOpacity; }
  void SetMaxOpacity(Byte Value) { FMaxOpacity = Value; }
  TBasicProgramInfo* BasicProgramInfo() const { return FBasicProgramInfo.get(); }
  void SetBasicProgramInfo(TBasicProgramInfo* Value) { FBasicProgramInfo->Assign(Value); }
  TSplashItems* Items() const { return FItems.get(); }
  void SetItems(TSplashItems* Value) { FItems->Assign(Value); }
  Integer PictureGap() const { return FPictureGap; }
  void SetPictureGap(Integer Value) { FPictureGap = Value; }
  TSplashListItems* ListItems() const { return FListItems.get(); }
  void SetListItems(TSplashListItems* Value) { FListItems->Assign(Value); }
  TSplashListItemsSettings* ListItemsSettings() const { return FListItemsSettings.get(); }
  void SetListItemsSettings(TSplashListItemsSettings* Value) { FListItemsSettings->Assign(Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TAdvSplashTopLayerItems* TopLayerItems() const { return FTopLayerItems.get(); }
  void SetTopLayerItems(TAdvSplashTopLayerItems* Value) {
    if (Value != FTopLayerItems.get()) FTopLayerItems->Assign(Value);
  }
  TAdvSmoothSplashScreenTextRenderingHint TextRendering() const { return FTextRendering; }
  void SetTextRendering(TAdvSmoothSplashScreenTextRenderingHint Value) { FTextRendering = Value; }
  GpTextRenderingHint TextRenderingHint() const;

  TNotifyEvent OnProgressChange;
  TAdvSmoothProgressBarPositionChanged OnProgressPositionChanged;
  TNotifyEvent OnClick;
  TNotifyEvent OnBeforeShow;
  TNotifyEvent OnClose;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ShowSplashWindow();
  void FinishHide();
  void DestroySplashWindow();
  void MainFormShow(TObject* Sender);
  // A modal window (a box at start-up) opens: the splash, which stays on top, goes at once
  // rather than cover it.
  void ModalBegin(TObject* Sender);
  void FillChanged(TObject*) {}
  void ProgressBarChanged(TObject*);
  void Unhook();
  void UnhookModal();

  bool FStayOnTop = true;
  bool FAutoShow = true;
  bool FAutoAdaptPictureSize = true;
  bool FCloseOnMainFormShow = true;
  bool FCloseOnTimeout = false;
  std::unique_ptr<TGDIPFill> FFill;
  std::unique_ptr<TGDIPSplashProgress> FProgressBar;
  std::unique_ptr<TBasicProgramInfo> FBasicProgramInfo;
  std::unique_ptr<TSplashItems> FItems;
  std::unique_ptr<TSplashListItems> FListItems;
  std::unique_ptr<TSplashListItemsSettings> FListItemsSettings;
  std::unique_ptr<TAdvSplashTopLayerItems> FTopLayerItems;
  Integer FPictureGap = 5;
  TCustomImageList* FImages = nullptr;
  Integer FTimeOut = 1000;
  TGDIPPictureContainer* FPictureContainer = nullptr;
  TDisplayStyle FDisplayStyle = SplashScreen::dsFadeInOut;
  TDisplayLocation FDisplayLocation = SplashScreen::dlCenter;
  Integer FDisplayPosX = 0, FDisplayPosY = 0;
  Integer FWidth = 600, FHeight = 400;
  Byte FMaxOpacity = 255;
  TAdvSmoothSplashScreenTextRenderingHint FTextRendering = SplashScreen::tClearType;
  bool FFocusParentForm = false;
  TCustomForm* FMainForm = nullptr;
  TNotifyEvent FOldMainFormShow;
  bool FHooked = false;
  // While its window exists the splash listens for the application's first modal window.
  TNotifyEvent FOldModalBegin;
  bool FModalHooked = false;
  bool FShowing = false;
  // The running fade: its direction, step and limit, and what follows its end.
  enum class TFadeEnd { Nothing, CloseTimer, Close };
  void StartFade(bool In, Integer Step, Integer Limit, Integer Interval, TFadeEnd End);
  bool FFadingIn = false;  // else fading out
  Integer FFadeStep = 0, FFadeLimit = 0;
  TFadeEnd FFadeEnd = TFadeEnd::Nothing;
  bool FTranslucent = false;
  TSplashScreenWindow* FSplashWindow = nullptr;
  std::unique_ptr<TTimer> FCloseTimer, FFocusTimer, FFadeTimer, FTopTimer, FFocusFormTimer;
  TCustomForm* FNewFocusForm = nullptr;
  Integer FUpdateCount = 0;
};

void RegisterSplashScreenClasses();
