/*
 * Saves a canvas's device context state and restores that exact level, dropping any saved above
 * it.
 */
#include "drawing/DrawingGuards.h"

#include "platform/graphics/Gdi.h"

TSavedCanvasDC::TSavedCanvasDC(TCanvas* Canvas) : FCanvas(Canvas) {
  Canvas->Refresh();
  FLevel = SaveDC(Canvas->Handle());
}

TSavedCanvasDC::~TSavedCanvasDC() {
  FCanvas->Refresh();
  RestoreDC(FCanvas->Handle(), FLevel);
  FCanvas->Refresh();
}
