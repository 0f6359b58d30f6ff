// The grid's balloon tooltip: TGridBalloonWindow, a popup with a rounded body and a stem that
// points at the mouse, showing an icon, a bold title and the text (at most 300 pixels wide). While
// the grid's Balloon.Enable is on, resting the mouse on a cell shows its text in it, or the
// cell's own balloon (title, text, icon). The grid's side is declared with the grid
// (StringGrid.h).
#pragma once

#include "grid/core/model/InputSettings.h"
#include "platform/ui/controls/Controls.h"

class TTimer;

class TGridBalloonWindow : public TCustomControl {
  TESSOR_CLASS(TGridBalloonWindow, TCustomControl)
 public:
  explicit TGridBalloonWindow(TComponent* AOwner);
  ~TGridBalloonWindow() override;
  // Lays the balloon out for the texts and shows it with its stem's tip at a screen point.
  void Popup(TPoint ScreenPoint, const String& Title, const String& Text, TBalloonIcon Icon);
  void Pop();
  bool Shown() const { return FShown; }
  String TipTitle() const { return FTitle; }
  String TipText() const { return FText; }
  TBalloonIcon TipIcon() const { return FIcon; }
  // clNone keeps the tooltip colours (info background, info text).
  TColor BackColor = clNone;
  TColor TextColor = clNone;
  Byte Transparency = 0;
  static constexpr Integer MaxTipWidth = 300;
  static constexpr Integer StemHeight = 12;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  TRect BodyRect() const;
  TRect TextRect(TCanvas* C, TRect& TitleRect);
  String FTitle, FText;
  TBalloonIcon FIcon = biNone;
  bool FShown = false;
  bool FStemDown = false;  // the body is above the point
  TPoint FStem[3];         // base corners and tip
};
