// The binding module of the drawing classes: fonts, pens, brushes, canvases, graphics,
// pictures, bitmaps and metafiles, with the colour name constants and the drawing
// enumerations. Comes right after the class library module.
//
// Classes: TfsGraphicsFunctions.
#pragma once

#include "report/script/Variables.h"

class TfsGraphicsFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfsGraphicsFunctions, TfsRTTIModule)
 public:
  explicit TfsGraphicsFunctions(TfsScript* AScript);
};

TfsRTTIModule* CreateGraphicsModule(TfsScript* Script);
