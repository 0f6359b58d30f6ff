// Drawing shaped text through Qt (platform internal: only platform/ code includes this header).
// Glyphs are rasterised by QRawFont from the same font file bytes and pixel size the engine
// shaped with, at the engine's positions.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <vector>

#include "platform/text/TextEngine.h"

// The Qt font of an engine font (cached; needs a QGuiApplication).
QRawFont QtRawFont(const TTextFont* Font);

// Whether a bold face has glyphs whose outlines are the regular face's (drawn thickened).
bool HasLightGlyphs(const TTextFont* Font);

// A glyph's outline as the font file holds it (design units, y up, no hinting), as commands one
// after the other: 0 x y (move), 1 x y (line), 2 cx cy x y (quadratic), 3 c1x c1y c2x c2y x y
// (cubic), 4 (close). Empty for a glyph without one.
void GlyphDesignOutline(const TTextFont* Font, Word Glyph, std::vector<float>& Out);

// Draws a shaped line with the painter's pen colour; Origin is the left end of the line on its
// baseline. Synthetic italic shears about the baseline, synthetic bold draws the glyphs twice.
// Caller advances (ExtTextOut's lpDx) are applied by ShapeText; rotation and scaling are the
// painter's transform. Answers the number of glyph runs handed to the painter; Drawn, when
// given, gets for each of them in turn the index of the line's run whose glyphs it holds, or -1
// for glyphs drawn again over those of the run before (synthetic bold).
Integer DrawShapedLine(QPainter& Painter, const TShapedLine& Line, const QPointF& Origin,
                       std::vector<Integer>* Drawn = nullptr);
