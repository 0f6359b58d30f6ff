// What one cell paint shares between its steps (the text step writes the drawn text's width,
// the graphic step reads it), the switch between the cell's mirrored drawing and the unmirrored
// drawing of text and pictures in right-to-left grids, and the drawing helpers the steps share
// (clipped drawing, tiled pictures, the grid's markup parameters).
#pragma once

#include <functional>

#include "drawing/MiniHtml.h"
#include "gridpaint/GridPainting.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/ScopeGuards.h"

struct TCellPaint {
  // Right to left: geometry is drawn in the cell's own left-to-right co-ordinates on a mirrored
  // device context (logical x = Width - window x); Off() switches the mirroring off for text and
  // pictures, which take window co-ordinates (ToScreen).
  struct Orientation {
    Orientation(TRavUvuzovOvaz* G, TCanvas* C) : Canvas(C) {
      Rtl = G->UseRightToLeftAlignment();
      if (Rtl) {
        // The mirror width that puts the cell back at its place on the device: the device
        // width less the origin offset on both sides (a child painted inside its parent's
        // device has an origin).
        TPoint vp, wo;
        GetViewportOrgEx(C->Handle(), &vp);
        GetWindowOrgEx(C->Handle(), &wo);
        Width = GetDeviceCaps(C->Handle(), HORZRES) - 2 * (vp.X - wo.X);
        Saved = GetLayout(C->Handle());
        On();
      }
    }
    ~Orientation() {
      if (Rtl) SetLayout(Canvas->Handle(), Saved);
    }
    Orientation(const Orientation&) = delete;
    Orientation& operator=(const Orientation&) = delete;
    void On() {
      if (Rtl) SetLayout(Canvas->Handle(), LAYOUT_RTL);
    }
    void Off() {
      if (Rtl) SetLayout(Canvas->Handle(), 0);
    }
    // The mirroring off until the returned guard goes out of scope.
    [[nodiscard]] auto Unmirrored() {
      Off();
      return TScopeExit([this] { On(); });
    }
    TRect ToLogical(const TRect& R) const { return Rtl ? TRect(Width - R.Right, R.Top, Width - R.Left, R.Bottom) : R; }
    TRect ToScreen(const TRect& R) const { return ToLogical(R); }
    Integer X(Integer x) const { return Rtl ? Width - x : x; }
    // Draws with the mirroring off into the window rectangle of a logical rectangle.
    void DrawRect(const TRect& Logical, const std::function<void(const TRect&)>& Draw) {
      auto unmirrored = Unmirrored();
      Draw(ToScreen(Logical));
    }
    TCanvas* Canvas;
    bool Rtl = false;
    Integer Width = 0;
    DWORD Saved = 0;
  };

  TCellPaint(TRavUvuzovOvaz* G, TCanvas* C) : Grid(G), Canvas(C), O(G, C) {}
  TRavUvuzovOvaz* Grid;
  TCanvas* Canvas;
  Orientation O;
  Integer ACol = 0, RCol = 0, ARow = 0, SelRow = 0;
  TGridDrawState State;
  // The working rectangle in window co-ordinates (what the platform grid handed over).
  TRect R;
  TColor BrushColor = clNone, FontColor = clNone;
  TAlignment HA = taLeftJustify;
  TVAlignment VA = vtaTop;
  bool WW = true;
  TCellGradientDirection GD = GradientVertical;
  TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
  TCellGraphicLayout Layout;
  Integer TextWidth = 0, TextHeight = 0;
  bool FilterGlyph = false;
  Integer ScrollOffset = 0;
};

// Draw runs with the device clipped to R; afterwards the device has no clip region.
void DrawClipped(TCanvas* Canvas, const TRect& R, const std::function<void()>& Draw);
// The bitmap repeated over R, from one pixel above and left of its corner.
void TileBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R);
// The rectangle to tile the grid's background picture over so that it covers Area (window
// co-ordinates) and runs on across cells: its tiles fall on the same lines in every cell and
// behind them, from the first (unscrolled) cell the background is for.
TRect BackgroundTiles(TRavUvuzovOvaz* Grid, const TRect& Area);
// Markup drawing parameters with the grid's canvas, images and pictures.
THTMLDrawParams GridHTMLParams(TRavUvuzovOvaz* Grid, TCanvas* Canvas);

void DrawCellText(TCellPaint& P);
void DrawCellBorders(TCellPaint& P, Integer RCol, Integer ARow, TRect R);
void DrawCellGraphic(TCellPaint& P, TRect R, TCellGraphic* Graphic, TVAlignment VA);
