// Scoped guards of the drawing layer (platform/graphics/GdiGuards.h has those for a bare device
// context): what a drawing routine changes or opens is put back or closed when it leaves, also
// by an exception.
//
//   TSavedCanvasFont  the canvas's font copied now, assigned back on leaving
//   TSavedCanvasDC    the state of the canvas's device context (clip, selections) saved now and
//                     restored on leaving; the canvas lets go of its font, pen and brush before
//                     each step (Refresh) and selects them afresh into the state it finds
//   TThemeData        the visual style's data for a window class list, closed on leaving
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/ui/window/Themes.h"

class TSavedCanvasFont {
 public:
  [[nodiscard]] explicit TSavedCanvasFont(TCanvas* Canvas) : FCanvas(Canvas) { FSaved.Assign(Canvas->Font()); }
  ~TSavedCanvasFont() { FCanvas->Font()->Assign(&FSaved); }
  TSavedCanvasFont(const TSavedCanvasFont&) = delete;
  TSavedCanvasFont& operator=(const TSavedCanvasFont&) = delete;
  // The font as it was.
  TFont* Saved() { return &FSaved; }

 private:
  TCanvas* FCanvas;
  TFont FSaved;
};

class TSavedCanvasDC {
 public:
  [[nodiscard]] explicit TSavedCanvasDC(TCanvas* Canvas);
  ~TSavedCanvasDC();
  TSavedCanvasDC(const TSavedCanvasDC&) = delete;
  TSavedCanvasDC& operator=(const TSavedCanvasDC&) = delete;

 private:
  TCanvas* FCanvas;
  Integer FLevel;
};

class TThemeData {
 public:
  [[nodiscard]] TThemeData(HWND Window, const Char* ClassList) : FTheme(OpenThemeData(Window, ClassList)) {}
  ~TThemeData() {
    if (FTheme) CloseThemeData(FTheme);
  }
  TThemeData(const TThemeData&) = delete;
  TThemeData& operator=(const TThemeData&) = delete;
  // Null when the style has no data for the classes.
  HTHEME Get() const { return FTheme; }

 private:
  HTHEME FTheme;
};
