// The look of the analog watch: TWatchAppearance (face, outline, marks, numbers, hands, centre
// point, AM/PM label) with its enumerations (TWatchShape, TPointerStyle, TAMPMFrame,
// TWatchGradient, TTickMarks, THourMarkStyle, TWatchStyle). Also the twelve watch designs
// (ApplyWatchDesign) and the colour presets of the library-wide styles (ApplyWatchStyleColors).
#pragma once

#include <memory>
#include <optional>

#include "chrome/StylePresets.h"
#include "platform/graphics/Graphics.h"

TESSOR_ENUM(TWatchShape, wsCircle, wsRect, wsRoundRect)
TESSOR_ENUM(TPointerStyle, psLine, psShortLine, psPointer, psLineArrow)
TESSOR_ENUM(TAMPMFrame, apRect, apRoundRect)
TESSOR_ENUM(TWatchGradient, wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward)
TESSOR_ENUM(TTickMarks, tmAll, tmHours, tmQuartHours, tmNone)
TESSOR_ENUM(THourMarkStyle, hmsLine, hmsQuartDblLine)
TESSOR_ENUM(TWatchStyle, wsClassic, wsTower, wsFluorescent, wsEmerald, wsBlueStar, wsFuchsia, wsBlack, wsBlackWhite,
            wsGray, wsSuperNova, wsSports, wsSmooth)

// A setting that tells its owner when it changes.
#define TESSOR_WATCH_SETTING(Type, Name, Initial)        \
 public:                                                 \
  Type Name() const { return F##Name; }                  \
  void Set##Name(Type Value) {                           \
    if (F##Name == Value) return;                        \
    F##Name = Value;                                     \
    Changed();                                           \
  }                                                      \
                                                         \
 private:                                                \
  Type F##Name = Initial;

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

  TESSOR_WATCH_SETTING(Integer, Size, 0)
  TESSOR_WATCH_SETTING(TWatchShape, Shape, wsCircle)
  TESSOR_WATCH_SETTING(TColor, BackgroundColor, TColor(0xFFFFFF))
  TESSOR_WATCH_SETTING(TColor, BackgroundColorTo, clNone)
  TESSOR_WATCH_SETTING(TWatchGradient, BackgroundGradient, wgVertical)
  TESSOR_WATCH_SETTING(TColor, BorderColor, TColor(0))
  TESSOR_WATCH_SETTING(Integer, BorderWidth, 4)
  TESSOR_WATCH_SETTING(TColor, HourPointer, TColor(0))
  TESSOR_WATCH_SETTING(TColor, HourPointerShadow, clBtnShadow)
  TESSOR_WATCH_SETTING(Byte, HourPointerSize, 4)
  TESSOR_WATCH_SETTING(TColor, MinutePointer, TColor(0))
  TESSOR_WATCH_SETTING(TColor, MinutePointerShadow, clBtnShadow)
  TESSOR_WATCH_SETTING(Byte, MinutePointerSize, 3)
  TESSOR_WATCH_SETTING(TColor, SecondPointer, TColor(255))
  TESSOR_WATCH_SETTING(Byte, SecondPointerSize, 1)
  TESSOR_WATCH_SETTING(TPointerStyle, PointerStyle, psLine)
  TESSOR_WATCH_SETTING(TColor, HourColor, TColor(0))
  TESSOR_WATCH_SETTING(Byte, HourMarkLength, 0)
  TESSOR_WATCH_SETTING(Byte, HourMarkWidth, 1)
  TESSOR_WATCH_SETTING(THourMarkStyle, HourMarkStyle, hmsLine)
  TESSOR_WATCH_SETTING(TColor, MinuteColor, TColor(0x808080))
  TESSOR_WATCH_SETTING(Byte, MinuteMarkLength, 0)
  TESSOR_WATCH_SETTING(Byte, MinuteMarkWidth, 1)
  TESSOR_WATCH_SETTING(TTickMarks, TickMarks, tmAll)
  TESSOR_WATCH_SETTING(Byte, CenterPointSize, 4)
  TESSOR_WATCH_SETTING(TColor, CenterPointColor, TColor(0))
  TESSOR_WATCH_SETTING(TColor, CenterPointBorderColor, clNone)
  TESSOR_WATCH_SETTING(TColor, CenterPointOuterBorderColor, clNone)
  TESSOR_WATCH_SETTING(TAMPMFrame, AMPMFrame, apRect)

 private:
  void Changed();
  void CopySettings(const TWatchAppearance& Source);
  std::unique_ptr<TFont> FHourFont;
  std::unique_ptr<TFont> FAMPMFont;
  std::unique_ptr<TPicture> FPicture;
  Integer FUpdating = 0;
  bool FChangedWhileUpdating = false;
};

#undef TESSOR_WATCH_SETTING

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
