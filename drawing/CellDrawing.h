// Drawing routines the grid paints the insides of its cells with, and the drop-down controls
// their selection: FillGradient, FillLineGradient, FillMirrorGradient, GradientColorAt, FillRectColor,
// DrawSelectionBox, DrawProgressBar, DrawStyledProgressBar (TProgressAppearanceRec),
// DrawProgressPie, DrawCenteredBar, DrawCellShape (TCellShape), DrawErrorUnderline,
// DrawKeyedBitmap, DrawKeyedResourceBitmap, DrawSmallDownArrow, DrawCellScrollBar and the
// guarded layered-window calls. None keeps state between calls. The button faces of cell
// controls are drawing/ControlPainters.h.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"
#include "platform/ui/window/WindowFunctions.h"

class TWinControl;

TESSOR_ENUM(TCellShape, csRectangle, csCircle, csTriangleLeft, csTriangleRight, csTriangleUp, csTriangleDown,
            csDiamond, csLineVert, csLineHorz, csRoundRect, csEllips, csSquare, csRoundSquare, csStar, csArrowUp,
            csArrowDown, csArrowLeft, csArrowRight, csHalfStar)

struct TProgressAppearanceRec {
  TColor Level0Color = 0, Level0ColorTo = 0;
  TColor Level1Color = 0, Level1ColorTo = 0;
  TColor Level2Color = 0, Level2ColorTo = 0;
  TColor Level3Color = 0, Level3ColorTo = 0;
  Integer Level1Perc = 70;
  Integer Level2Perc = 90;
  TColor BorderColor = 0;
  bool ShowBorder = false;
  bool Stacked = false;
  bool ShowPercentage = true;
  TFont* Font = nullptr;  // not owned
  TColor CompleteFontColor = 0;
  bool CompletionSmooth = true;
  bool ShowGradient = true;
  Integer Steps = 11;
  TColor BackgroundColor = clWhite;
  bool Vertical = false;
};

void FillGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, TRect Rect, bool Horizontal);
// Line I of N of a gradient drawn a pixel line at a time: From + I * (To - From) div N per
// channel, so To itself is first reached at I = N.
TColor LineGradientColor(TColor From, TColor To, Integer I, Integer N);
// A gradient a pixel line at a time across R (columns when Horizontal, else rows), line i of n in
// LineGradientColor(From, To, i, n); To clNone is From. There is at least one line: an empty R
// still gets its first.
void FillLineGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& R, bool Horizontal);
void FillMirrorGradient(TCanvas* Canvas, TRect Rect, TColor Color, TColor ColorTo, TColor ColorMirror,
                        TColor ColorMirrorTo, bool Vertical, TColor BorderColor, bool SideLinesOnly, bool Fill);
// The colour at Pos of a gradient over Low..High; FromColor when the extent is empty.
TColor GradientColorAt(TColor FromColor, TColor ToColor, Integer Low, Integer High, Integer Pos);
void FillRectColor(TCanvas* Canvas, const TRect& Rect, TColor Color);
void DrawSelectionBox(TCanvas* Canvas, TColor Color, TColor ColorTo, TColor ColorMirror, TColor ColorMirrorTo,
                      TColor InnerLightColor, TColor InnerDarkColor, TColor BorderColor, TColor CornerColor,
                      TColor OuterCornerColor, TRect Rect, Integer SideCode);
// The percentage of Value between Min and Max, clamped to 0..100; with an empty range 0 below
// Min and 100 at or above it.
Integer ProgressPercent(double Value, Integer Min, Integer Max);
void DrawProgressBar(TCanvas* Canvas, TRect Rect, TColor FillColor, TColor FillTextColor, TColor EmptyColor,
                     TColor EmptyTextColor, double Value, Integer HMargin, Integer VMargin, Integer Min, Integer Max,
                     const String& Format, TColor BorderColor, bool InvertedY);
void DrawStyledProgressBar(TCanvas* Canvas, TRect Rect, Integer Percent, const TProgressAppearanceRec& Look);
void DrawProgressPie(TCanvas* Canvas, TRect Rect, TColor Color, Integer Percent, bool InvertedY);
// Limit 0 or below draws no bar (the value text still shows).
void DrawCenteredBar(TCanvas* Canvas, TRect Rect, Integer Value, Integer Limit, bool ShowValue, TColor NegColor,
                     TColor PosColor);
void DrawCellShape(TCanvas* Canvas, Integer X, Integer Y, Integer Width, Integer Height, TCellShape Shape,
                   TColor BrushColor, TColor PenColor);
// Red wavy line under the characters Start .. Start + Count - 1 of Text as a one-line edit of
// Owner would lay it out in Rect in the canvas font: from Rect's left edge, or from its right
// edge read right to left when Owner reads right to left (Owner may be null: left to right).
void DrawErrorUnderline(TWinControl* Owner, TCanvas* Canvas, const String& Text, TRect Rect, Integer YOffset,
                        Integer Start, Integer Count);
void DrawKeyedBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor BackColor, TRect Rect);
// Raises EInvalidGraphic when the program has no bitmap of that name.
void DrawKeyedResourceBitmap(TCanvas* Canvas, TColor BackColor, TRect Rect, const String& ResourceName);
void DrawSmallDownArrow(TCanvas* Canvas, Integer X, Integer Y, TColor Color);

// A cell's vertical scroll bar in R: arrow buttons at both ends and a thumb that shows PageSize
// of Range (pixels of the cell's text) scrolled by Position.
void DrawCellScrollBar(TCanvas* Canvas, TRect R, Integer Range, Integer PageSize, Integer Position);

// The layered-window functions where the window library offers them; True (and nothing
// called) where it does not.
bool CallUpdateLayeredWindow(HWND Wnd, HDC DstDC, const TPoint* DstPt, const TSize* Size, HDC SrcDC,
                             const TPoint* SrcPt, COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags);
bool CallSetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags);
