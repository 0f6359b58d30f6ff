// What drawing a metafile costs: measured once from its records, and the most one picture's
// drawing may cost.
#pragma once

#include "platform/graphics/Gdi.h"

// How many times over the drawing records of Mf cover its picture: the pixels each shape,
// glyph and picture would fill (each with its own box, cut to the picture) and a little for
// each record, over the picture's pixels. Drawing it at N pixels costs about N times this.
// Measured once, without drawing; 0 for no live metafile, infinite for one whose records are
// far more than any picture plays.
double MetafileDrawnFrames(HENHMETAFILE Mf);
// The pixel fills one picture's drawing may cost: a metafile that covers its picture Frames
// times is drawn at no more than MetafilePixelsForWork(Frames) pixels.
inline constexpr Int64 MetafileDrawWork = Int64(48) << 20;
Int64 MetafilePixelsForWork(double Frames);
