// What a press does to the things drawn in a cell: node glyphs (open and close a node), rating
// stars, links and form controls in markup text, and the selection's resize handle (dragging it
// repeats the selection's cells over the enlarged selection). Expanded once inside
// TRavUvuzovOvaz by TESSOR_GRID_CLICK_API.
#pragma once

#include <functional>

#include "platform/ui/Grids.h"

using TNodeAllowEvent = std::function<void(TObject* Sender, Integer ARow, Integer ARowReal, bool& Allow)>;
using TNodeEvent = std::function<void(TObject* Sender, Integer ARow, Integer ARowReal)>;
using TAnchorClickEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor, bool& AutoHandle)>;
using TControlClickEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID,
                                              const String& CtrlType, const String& CtrlVal)>;
using TSelectionResizeEvent =
    std::function<void(TObject* Sender, TGridRect OrigSelection, TGridRect NewSelection)>;
using TRatingChangeEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, double& NewRate, bool& Allow)>;
using TAnchorEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor)>;

// Whether a link may be handed to the desktop: web and mail addresses only (cell texts come
// from files the user opens; a file or program link is never started from a click).
bool IsOpenableAnchor(const String& Anchor);

#define TESSOR_GRID_CLICK_API                                                                               \
 public:                                                                                                    \
  /* A press at X on the node glyph of display row ARow (always with PreciseNodeClick off). */              \
  bool IsNodeHit(Integer ARow, Integer X);                                                                 \
  /* Whether the new rating may be stored (OnRatingChange may change it or refuse). */                     \
  virtual bool DoRatingChange(Integer ACol, Integer ARow, double& NewRate);                                \
  /* The link or form control under a client point of a cell with markup text ("" none), with */         \
  /* the link's title and the client rectangle of what was hit. */                                         \
  String AnchorAt(Integer ACol, Integer ARow, Integer X, Integer Y, String* CtrlID = nullptr,                \
                  String* CtrlType = nullptr, String* CtrlVal = nullptr, TRect* CtrlRect = nullptr,         \
                  String* Title = nullptr, TRect* HitRect = nullptr);                                       \
  /* Whether the point lies on the selection's 6 by 6 resize handle. */                                    \
  bool InSelectionResizer(Integer X, Integer Y);                                                           \
  bool SelectionResizing() const { return FMouseResize; }                                                  \
  TNodeAllowEvent OnBeforeExpandNode;                                                                      \
  TNodeAllowEvent OnBeforeContractNode;                                                                    \
  TNodeEvent OnExpandNode;                                                                                 \
  TNodeEvent OnContractNode;                                                                               \
  TAnchorClickEvent OnAnchorClick;                                                                         \
  TAnchorEvent OnAnchorEnter;                                                                              \
  TAnchorEvent OnAnchorExit;                                                                               \
  TControlClickEvent OnControlClick;                                                                       \
  TSelectionResizeEvent OnSelectionResize;                                                                 \
  TSelectionResizeEvent OnSelectionResized;                                                                \
  TRatingChangeEvent OnRatingChange;                                                                       \
                                                                                                            \
 private:                                                                                                   \
  /* The parts of a left press these handle; true when the press was taken. */                             \
  bool PressSelectionResizer(TMessage& Message, Integer X, Integer Y);                                     \
  bool PressNodeOrRating(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y, TShiftState Shift); \
  bool PressAnchor(Integer ACol, Integer ARow, Integer RealCol, Integer PressedCol, Integer PressedRow,     \
                   Integer X, Integer Y);                                                                  \
  void ReleaseCellClicks();                                                                                \
  void FinishSelectionResize();                                                                            \
  void TrackAnchor(Integer ACol, Integer ARow, Integer X, Integer Y);                                      \
  bool FMouseResize = false;                                                                               \
  TGridRect FDropSelection{};                                                                              \
  TGridCoord FCtrlXY{-1, -1};                                                                              \
  String FCtrlID, FCtrlType;                                                                               \
  bool FCtrlDown = false;                                                                                  \
  String FAnchorHover;                                                                                     \
                                                                                                            \
 public:
