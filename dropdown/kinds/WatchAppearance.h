// The look of the analog watch: TWatchAppearance (face, outline, marks, numbers, hands, centre
// point, AM/PM label) with its enumerations (TWatchShape, TPointerStyle, TAMPMFrame,
// TWatchGradient, TTickMarks, THourMarkStyle, TWatchStyle). Also the twelve watch designs
// (ApplyWatchDesign) and the colour presets of the library-wide styles (ApplyWatchStyleColors).
#pragma once

#include <memory>
#include <optional>

#include "chrome/StylePresets.h"
#include "platform/classes/NotifyingProperty.h"
#include "platform/graphics/Graphics.h"

TESSOR_ENUM(TWatchShape, wsCircle, wsRect, wsRoundRect)
TESSOR_ENUM(TPointerStyle, psLine, psShortLine, psPointer, psLineArrow)
TESSOR_ENUM(TAMPMFrame, apRect, apRoundRect)
TESSOR_ENUM(TWatchGradient, wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward)
TESSOR_ENUM(TTickMarks, tmAll, tmHours, tmQuartHours, tmNone)
TESSOR_ENUM(THourMarkStyle, hmsLine, hmsQuartDblLine)
TESSOR_ENUM(TWatchStyle, wsClassic, wsTower, wsFluorescent, wsEmerald, wsBlueStar, wsFuchsia, wsBlack, wsBlackWhite,
            wsGray, wsSuperNova, wsSports, wsSmooth)

class TWatchAppearance : public TPersistent {
  TESSOR_CLASS(TWatchAppearance, TPersistent)
 public:
  TWatchAppearance();
  ~TWatchAppearance() override;
  void Assign(TPersistent* Source) override;
  // Every setting back to its initial value (fonts included), with one change notification.
  void Reset();

  TFont* HourFont() const { return FHourFont.get(); }
  void SetHourFont(TFont* Value);
  TFont* AMPMFont() const { return FAMPMFont.get(); }
  void SetAMPMFont(TFont* Value);
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  // The AM/PM colours are plain settings: changing them repaints nothing by itself.
  TColor AMPMColor = TColor(0xFFFFFF);
  TColor AMPMBorderColor = TColor(0);
  TNotifyEvent OnChange;

  TESSOR_LOOK_PROP(Integer, Size, 0)
  TESSOR_LOOK_PROP(TWatchShape, Shape, wsCircle)
  TESSOR_LOOK_PROP(TColor, BackgroundColor, TColor(0xFFFFFF))
  TESSOR_LOOK_PROP(TColor, BackgroundColorTo, clNone)
  TESSOR_LOOK_PROP(TWatchGradient, BackgroundGradient, wgVertical)
  TESSOR_LOOK_PROP(TColor, BorderColor, TColor(0))
  TESSOR_LOOK_PROP(Integer, BorderWidth, 4)
  TESSOR_LOOK_PROP(TColor, HourPointer, TColor(0))
  TESSOR_LOOK_PROP(TColor, HourPointerShadow, clBtnShadow)
  TESSOR_LOOK_PROP(Byte, HourPointerSize, 4)
  TESSOR_LOOK_PROP(TColor, MinutePointer, TColor(0))
  TESSOR_LOOK_PROP(TColor, MinutePointerShadow, clBtnShadow)
  TESSOR_LOOK_PROP(Byte, MinutePointerSize, 3)
  TESSOR_LOOK_PROP(TColor, SecondPointer, TColor(255))
  TESSOR_LOOK_PROP(Byte, SecondPointerSize, 1)
  TESSOR_LOOK_PROP(TPointerStyle, PointerStyle, psLine)
  TESSOR_LOOK_PROP(TColor, HourColor, TColor(0))
  TESSOR_LOOK_PROP(Byte, HourMarkLength, 0)
  TESSOR_LOOK_PROP(Byte, HourMarkWidth, 1)
  TESSOR_LOOK_PROP(THourMarkStyle, HourMarkStyle, hmsLine)
  TESSOR_LOOK_PROP(TColor, MinuteColor, TColor(0x808080))
  TESSOR_LOOK_PROP(Byte, MinuteMarkLength, 0)
  TESSOR_LOOK_PROP(Byte, MinuteMarkWidth, 1)
  TESSOR_LOOK_PROP(TTickMarks, TickMarks, tmAll)
  TESSOR_LOOK_PROP(Byte, CenterPointSize, 4)
  TESSOR_LOOK_PROP(TColor, CenterPointColor, TColor(0))
  TESSOR_LOOK_PROP(TColor, CenterPointBorderColor, clNone)
  TESSOR_LOOK_PROP(TColor, CenterPointOuterBorderColor, clNone)
  TESSOR_LOOK_PROP(TAMPMFrame, AMPMFrame, apRect)

 private:
  void Changed();
  void CopySettings(const TWatchAppearance& Source);
  std::unique_ptr<TFont> FHourFont;
  std::unique_ptr<TFont> FAMPMFont;
  std::unique_ptr<TPicture> FPicture;
  Integer FUpdating = 0;
  bool FChangedWhileUpdating = false;
};

// The watch's own settings a design sets beside its appearance (unset: left alone).
struct TWatchDesignClock {
  std::optional<bool> Animation;
  std::optional<Integer> AnimationFactor;
  std::optional<bool> ShowAMPM;
  std::optional<bool> ShowNumbers;
};

// One of the twelve designs on a watch of Width x Height: the appearance is reset first, then
// the design's values are set. What the design says about the watch itself is returned.
TWatchDesignClock ApplyWatchDesign(TWatchStyle Style, TWatchAppearance* Appearance, Integer Width, Integer Height);

// The colours of a library-wide style (nothing beyond the font colours and the outer centre
// ring for tsCustom).
void ApplyWatchStyleColors(TWatchAppearance* Appearance, TVIZStyle Style);
