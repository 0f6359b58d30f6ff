// TGDIPFill: a persistent description of how to paint a rectangle with GDI+ (solid, gradient,
// hatch, texture; a mirrored lower half; opacities; rounded corners; shadow; glow; border; focus
// outline; background and foreground pictures), its painting helpers (PaintFillKind,
// CreateRoundedRectPath, FillRadialGradient, DrawFillPicture, FitSizeKeepAspect), and its INI and
// clipboard forms (TSaver, the "GDI+ Fill" clipboard format).
#pragma once

#include <memory>

#include "drawing/GdiPlusPicture.h"
#include "drawing/GdiPlusWrappers.h"
#include "platform/classes/Component.h"
#include "platform/classes/IniFiles.h"

TESSOR_ENUM(TFillRoundingType, rtNone, rtTop, rtBottom, rtBoth, rtLeft, rtRight)
TESSOR_ENUM(TShadowType, stRightBottom, stBottom, stSurround)
TESSOR_ENUM(TGlowMode, gmNone, gmGradient, gmRadial, gmRadialGradient)
TESSOR_ENUM(TFillPicturePosition, ppTopLeft, ppTopCenter, ppTopRight, ppBottomLeft, ppBottomCenter, ppBottomRight,
            ppTiled, ppStretched, ppCenterLeft, ppCenterCenter, ppCenterRight, ppCustom)
TESSOR_ENUM(TFillPictureMode, pmInsideFill, pmOutsideFill)
TESSOR_ENUM(TPictureMode, pmStretch, pmNormal)
TESSOR_ENUM(TFillPictureSize, psOriginal, psCustom)
TESSOR_ENUM(TGDIPProgressValueType, vtPercentage, vtAbsolute)
TESSOR_ENUM(TGDIPProgressValuePosition, vpProgressCenter, vpProgressRight, vpCenter, vpLeft, vpRight, vpCustom)

struct TFillKindParams {
  TGPGraphics* Graphics = nullptr;
  TGPGraphicsPath* Path = nullptr;
  bool UsePath = false;
  TGPRectF R;
  TAdvGradientType Kind = gtSolid;
  TColor Color = clNone, ColorTo = clNone;
  Byte Opacity = 255, OpacityTo = 255;
  GpHatchStyle HatchStyle = HatchStyleHorizontal;
  Integer Angle = 0;
  TAdvGDIPPicture* Picture = nullptr;
  TColor BorderColor = clNone;
  Integer BorderWidth = 0;
  GpDashStyle BorderStyle = DashStyleSolid;
  bool Mirror = false;
};

// A rounded-rectangle path (the caller frees it).
std::unique_ptr<TGPGraphicsPath> CreateRoundedRectPath(const TGPRectF& R, Integer Radius,
                                                       TFillRoundingType RoundingType);
void AddRoundedRectToPath(TGPGraphicsPath* Path, const TGPRectF& R, Integer Radius, TFillRoundingType RoundingType);
void PaintFillKind(const TFillKindParams& P);
void FillRadialGradient(TGPGraphics* Graphics, const TGPRectF& R, TColor ColorA, TColor ColorB, Byte OpacityA,
                        Byte OpacityB, TFillRoundingType RoundingType, Integer Radius, bool Top);
struct TSizeF {
  double Width = 0, Height = 0;
};
TSizeF FitSizeKeepAspect(double PicW, double PicH, double BoxW, double BoxH, TPictureMode Mode);
void DrawFillPicture(TGPGraphics* Graphics, bool AspectRatio, TPictureMode AspectMode, TAdvGDIPPicture* Picture,
                     TFillPicturePosition Position, Integer PicW, Integer PicH, const TRect& Box, Integer X, Integer Y);

class TGDIPFill : public TPersistent {
  TESSOR_CLASS(TGDIPFill, TPersistent)
 public:
  TGDIPFill();
  ~TGDIPFill() override;
  void Assign(TPersistent* Source) override;

  // Paints into R and returns what is left for content (R less the shadow). An opacity of 255
  // means "the property's"; anything else stands in for the property in this call. Without a
  // graphics nothing is painted and R comes back.
  TGPRectF Fill(TGPGraphics* Graphics, const TGPRectF& R, Byte ABorderOpacity = 255, Byte AOpacity = 255,
                Byte AOpacityTo = 255, Byte AOpacityMirror = 255, Byte AOpacityMirrorTo = 255);
  void DrawGradientBackGround(TGPGraphics* Graphics, const TGPRectF& R, bool Mirror, Byte oc, Byte octo, Byte ocmr,
                              Byte ocmrto);
  void DrawGlow(TGPGraphics* Graphics, const TGPRectF& R);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }

  // INI form: the section's keys in the fixed order; the picture size mode goes under
  // "PictureSizeMode", since "PictureSize" holds the picture text's length.
  void SaveToFile(const String& FileName, const String& Section);
  void LoadFromFile(const String& FileName, const String& Section);
  void SaveToFile(TCustomIniFile* Ini, const String& Section);
  // A bad hexadecimal digit raises EConvertError "No Hex-Number" and changes nothing.
  void LoadFromFile(TCustomIniFile* Ini, const String& Section);
  // The clipboard form: the component stream of a TSaver holding this fill.
  void SaveToClipBoard();
  void LoadFromClipBoard();

#define FILL_PROP(Type, Name)            \
  Type Name() const { return F##Name; } \
  void Set##Name(Type Value);
  FILL_PROP(TColor, Color)
  FILL_PROP(TColor, ColorTo)
  FILL_PROP(TColor, ColorMirror)
  FILL_PROP(TColor, ColorMirrorTo)
  FILL_PROP(TAdvGradientType, GradientType)
  FILL_PROP(TAdvGradientType, GradientMirrorType)
  FILL_PROP(GpHatchStyle, HatchStyle)
  FILL_PROP(GpHatchStyle, HatchStyleMirror)
  FILL_PROP(bool, BackGroundPictureAspectRatio)
  FILL_PROP(TFillPictureMode, BackGroundPictureMode)
  FILL_PROP(TFillPicturePosition, BackGroundPicturePosition)
  FILL_PROP(Integer, BackGroundPictureLeft)
  FILL_PROP(Integer, BackGroundPictureTop)
  FILL_PROP(TPictureMode, BackGroundPictureAspectMode)
  FILL_PROP(TFillPicturePosition, PicturePosition)
  FILL_PROP(Integer, PictureLeft)
  FILL_PROP(Integer, PictureTop)
  FILL_PROP(TFillPictureSize, PictureSize)
  FILL_PROP(Integer, PictureWidth)
  FILL_PROP(Integer, PictureHeight)
  FILL_PROP(bool, PictureAspectRatio)
  FILL_PROP(TPictureMode, PictureAspectMode)
  FILL_PROP(Byte, Opacity)
  FILL_PROP(Byte, OpacityTo)
  FILL_PROP(Byte, OpacityMirror)
  FILL_PROP(Byte, OpacityMirrorTo)
  FILL_PROP(TColor, BorderColor)
  FILL_PROP(Byte, BorderOpacity)
  FILL_PROP(Integer, BorderWidth)
  FILL_PROP(Integer, Rounding)
  FILL_PROP(TFillRoundingType, RoundingType)
  FILL_PROP(TColor, ShadowColor)
  FILL_PROP(Integer, ShadowOffset)
  FILL_PROP(TShadowType, ShadowType)
  FILL_PROP(Integer, Angle)
  FILL_PROP(TGlowMode, Glow)
  FILL_PROP(TColor, GlowGradientColor)
  FILL_PROP(TColor, GlowRadialColor)
  FILL_PROP(bool, Focus)
  FILL_PROP(TColor, FocusColor)
#undef FILL_PROP
  TAdvGDIPPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TAdvGDIPPicture* Value);
  TAdvGDIPPicture* BackGroundPicture() const { return FBackGroundPicture.get(); }
  void SetBackGroundPicture(TAdvGDIPPicture* Value);
  const TGPRectF& FocusRect() const { return FFocusRect; }

  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  // The steps of Fill. The shadow takes its room from R.
  void DrawShadow(TGPGraphics* Graphics, TGPRectF& R);
  void DrawBody(TGPGraphics* Graphics, const TGPRectF& R, Byte o, Byte oto, Byte om, Byte omto);
  void DrawBorder(TGPGraphics* Graphics, const TGPRectF& R, Byte bo);
  void DrawFocus(TGPGraphics* Graphics, const TGPRectF& R, Byte o);
  void DrawBackGroundPicture(TGPGraphics* Graphics, const TGPRectF& R, TFillPictureMode Mode);
  void DrawPicture(TGPGraphics* Graphics, const TGPRectF& R);

  TColor FColor = clSilver, FColorTo = clGray, FColorMirror = clNone, FColorMirrorTo = clNone;
  TAdvGradientType FGradientType = gtVertical, FGradientMirrorType = gtSolid;
  GpHatchStyle FHatchStyle = HatchStyleHorizontal, FHatchStyleMirror = HatchStyleHorizontal;
  bool FBackGroundPictureAspectRatio = false;
  TFillPictureMode FBackGroundPictureMode = pmOutsideFill;
  std::unique_ptr<TAdvGDIPPicture> FBackGroundPicture;
  TFillPicturePosition FBackGroundPicturePosition = ppTopLeft;
  Integer FBackGroundPictureLeft = 0, FBackGroundPictureTop = 0;
  TPictureMode FBackGroundPictureAspectMode = pmStretch;
  std::unique_ptr<TAdvGDIPPicture> FPicture;
  TFillPicturePosition FPicturePosition = ppTopLeft;
  Integer FPictureLeft = 0, FPictureTop = 0;
  TFillPictureSize FPictureSize = psOriginal;
  Integer FPictureWidth = 50, FPictureHeight = 50;
  bool FPictureAspectRatio = false;
  TPictureMode FPictureAspectMode = pmStretch;
  Byte FOpacity = 255, FOpacityTo = 255, FOpacityMirror = 255, FOpacityMirrorTo = 255;
  TColor FBorderColor = clNone;
  Byte FBorderOpacity = 255;
  Integer FBorderWidth = 1;
  Integer FRounding = 0;
  TFillRoundingType FRoundingType = rtBoth;
  TColor FShadowColor = clGray;
  Integer FShadowOffset = 0;
  TShadowType FShadowType = stRightBottom;
  Integer FAngle = 0;
  TGlowMode FGlow = gmNone;
  TColor FGlowGradientColor = clWhite, FGlowRadialColor = clWhite;
  bool FFocus = false;
  TColor FFocusColor = clBlack;
  TGPRectF FFocusRect;
  Integer FUpdateCount = 0;
};

// Holds a fill while the class library streams it.
class TSaver : public TComponent {
  TESSOR_CLASS(TSaver, TComponent)
 public:
  explicit TSaver(TComponent* AOwner) : TComponent(AOwner) {}
  TPersistent* SaveObject() const { return FSaveObject; }
  void SetSaveObject(TPersistent* Value) { FSaveObject = Value; }

 private:
  TPersistent* FSaveObject = nullptr;
};

// The clipboard format "GDI+ Fill" (registered by RegisterFillUnit).
UINT GDIPFillClipboardFormat();
void WriteFillToStream(TStream* Stream, TGDIPFill* Fill);
void ReadFillFromStream(TStream* Stream, TGDIPFill* Fill);
// Two upper-case hexadecimal digits a byte; the reverse ignores a last odd digit and raises
// EConvertError "No Hex-Number" for anything but hexadecimal digits (either case).
void StreamToHexText(TStream* Stream, String& Text);
void HexTextToStream(const String& Text, TStream* Stream);

// The unit's start-up: property registration and the clipboard format.
void RegisterFillUnit();
