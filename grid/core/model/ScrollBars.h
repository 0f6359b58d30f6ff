// TGridScrollBars: the string grid's scroll bar settings and what they do. The scroll type
// (TScrollType: the window's bars, in a flat or Encarta look through the platform's flat
// scroll-bar calls, or the grid's own thin scroll indicators, TScrollControl), the flat bars' colour and thickness, bars
// kept shown while everything fits (ScrollBarAlways), proportional thumbs, the hint that names
// the row or column a dragged thumb reaches (ScrollHints, OnScrollHint) and scrolling while the
// thumb is dragged (ScrollSynch). The grid's scroll messages are handled in ScrollBars.cpp.
//
// The grid owns one of these (made on first use by GridScrollBars); the user's ScrollBars stays
// as set whatever the scroll type.
#pragma once

#include <functional>

#include "grid/core/model/StringGrid.h"

class TScrollControl;

TESSOR_ENUM(TScrollType, ssNormal, ssFlat, ssEncarta, ssMetro)
TESSOR_ENUM(TScrollHintType, shNone, shVertical, shHorizontal, shBoth)

// The hint shown while a thumb is dragged: Index is the row or column the thumb reaches.
using TScrollHintEvent = std::function<void(TObject* Sender, Integer Index, String& HintStr)>;

class TGridScrollBars : public TComponent {
  TESSOR_CLASS(TGridScrollBars, TComponent)
 public:
  explicit TGridScrollBars(TRavUvuzovOvaz* AGrid);
  ~TGridScrollBars() override;

  TScrollType ScrollType() const { return FScrollType; }
  void SetScrollType(TScrollType Value);
  // Background colour of the flat bars; clNone keeps the system's.
  TColor ScrollColor() const { return FScrollColor; }
  void SetScrollColor(TColor Value);
  // Width of the flat vertical bar and height of the flat horizontal one.
  Integer ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(Integer Value);
  TScrollBarAlways ScrollBarAlways() const { return FScrollBarAlways; }
  void SetScrollBarAlways(TScrollBarAlways Value);
  bool ScrollProportional() const { return FScrollProportional; }
  void SetScrollProportional(bool Value);
  TScrollHintType ScrollHints() const { return FScrollHints; }
  void SetScrollHints(TScrollHintType Value) { FScrollHints = Value; }
  bool ScrollSynch() const { return FScrollSynch; }
  void SetScrollSynch(bool Value) { FScrollSynch = Value; }
  TScrollHintEvent OnScrollHint;

  // The flat look is on for the grid's window.
  bool IsFlat() const { return FIsFlat; }
  // The thin scroll indicators of ssMetro (null while another type is set).
  TScrollControl* ThinBar(Integer Bar) const { return Bar == SB_HORZ ? FThinHorz : FThinVert; }
  // The scroll hint's text while a thumb is dragged ("" when none shows).
  String ScrollHintText() const { return FHintText; }
  // The window the scroll hint shows in (the grid's markup hint window where one is provided).
  THintWindow* ScrollHintWindow() const { return FHintWindow; }

  // The grid's side of the scroll messages and bar updates.
  bool AlwaysShown(Integer Bar) const;
  bool Replaced(Integer Bar) const;
  void BarsUpdated();
  void HandleScroll(TMessage& Message);
  void WindowCreated();
  void TopLeftMoved();

 private:
  void InitFlat();
  void DoneFlat();
  void ApplyStyles();
  void ApplyColors();
  void ApplyWidths();
  void ShowFlatBars();
  void MakeThinBars();
  void FreeThinBars();
  // The thumb of the proportional bar (Horz: the columns), by the grid's pixel sizes.
  void ProportionalThumb(bool Horz);
  void ShowScrollHint(bool Horz, Integer Target);
  void HideScrollHint();
  // The row or column a thumb position reaches.
  Integer ThumbTarget(bool Horz, Integer Pos) const;

  TRavUvuzovOvaz* FGrid;
  TScrollType FScrollType = ssNormal;
  TColor FScrollColor = clNone;
  Integer FScrollWidth = 17;
  TScrollBarAlways FScrollBarAlways = saNone;
  bool FScrollProportional = false;
  TScrollHintType FScrollHints = shNone;
  bool FScrollSynch = false;
  bool FIsFlat = false;
  TScrollControl* FThinVert = nullptr;
  TScrollControl* FThinHorz = nullptr;
  THintWindow* FHintWindow = nullptr;
  String FHintText;
};

// The grid's scroll bar settings (made on first use, owned by the grid); Find... makes none.
TGridScrollBars* GridScrollBars(TRavUvuzovOvaz* Grid);
TGridScrollBars* FindGridScrollBars(TRavUvuzovOvaz* Grid);
