// TFilePicture: a picture kept as the name of its file and read from the file each time it is
// drawn, so a cell shows what the file holds now and the grid keeps no pixels of it.
#pragma once

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

class TFilePicture : public TPersistent {
  TESSOR_CLASS(TFilePicture, TPersistent)
 public:
  TFilePicture() = default;
  // Copies the name and the size of another file picture.
  void Assign(TPersistent* Source) override;
  const String& Filename() const { return FFilename; }
  // Reads the file once for its size; a file that cannot be read gives the size 0 x 0.
  void SetFilename(const String& Value);
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  // Reads the file and draws it stretched into Rect; an empty name or a file that cannot be
  // read draws nothing.
  void DrawPicture(TCanvas* Canvas, const TRect& Rect);

 private:
  String FFilename;
  Integer FWidth = 0;
  Integer FHeight = 0;
};

void RegisterFilePictureProps();
