// Drawing shaped text through Qt (platform internal: only platform/ code includes this header).
// Glyphs are rasterised by QRawFont from the same font file bytes and pixel size the engine
// shaped with, at the engine's positions.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRawFont>

#include "platform/text/TextEngine.h"

// The Qt font of an engine font (cached; needs a QGuiApplication).
QRawFont QtRawFont(const TTextFont* Font);

// Whether a bold face has glyphs whose outlines are the regular face's (drawn thickened).
bool HasLightGlyphs(const TTextFont* Font);

// Draws a shaped line with the painter's pen colour; Origin is the left end of the line on its
// baseline. Synthetic italic shears about the baseline, synthetic bold draws the glyphs twice.
// Caller advances (ExtTextOut's lpDx) are applied by ShapeText; rotation and scaling are the
// painter's transform. Answers the number of glyph runs handed to the painter.
Integer DrawShapedLine(QPainter& Painter, const TShapedLine& Line, const QPointF& Origin);
