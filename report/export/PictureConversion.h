// Turns any graphic (bitmap, metafile, PNG or JPEG picture) into a file or stream of a chosen
// picture format, for the exports that save picture cells and page backgrounds.
#pragma once

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

TESSOR_ENUM(TfrxPictureType, gpPNG, gpBMP, gpEMF, gpWMF, gpJPG, gpGIF)

// The pixel colour PNG and BMP canvases are filled with before drawing; a PNG carries it as its
// transparent colour (red 0x56, green 0x34, blue 0x12).
constexpr TColor PictureTransparentKey = TColor(0x123456);

// "png", "bmp", "emf", "wmf", "jpg", "gif": lower case, no dot; "" for any other value.
String PictureTypeExtension(TfrxPictureType Type);

// Writes Graphic, drawn at its own size, at the stream's current position. A value outside the
// enumeration writes nothing. EMF and WMF record the graphic into a metafile of its size,
// enhanced for EMF, and save that.
void SaveGraphicAs(TGraphic* Graphic, TStream* Stream, TfrxPictureType Type);

// Saves into a file, replacing it only when the whole picture was written: on any error the
// previous file (or no file) stays and the error propagates.
void SavePictureToFile(TGraphic* Graphic, const String& FileName, TfrxPictureType Type);
