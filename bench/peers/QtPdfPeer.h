// Qt's own PDF writer (QPdfWriter with a QPainter) drawing the same page objects as a PDF export
// (texts in boxes, fills, frames, lines, pictures), run side by side with it in the same
// benchmark binary. The interface names no Qt type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One object of a page, in points from the paper's top-left corner. Colours are 0xRRGGBB.
struct TPdfPeerObject {
  enum TKind { Box, Line, Picture };
  TKind Kind = Box;
  double X = 0, Y = 0, W = 0, H = 0;
  // Box: a fill, then the text, then the frame's sides.
  bool Filled = false;
  uint32_t FillColor = 0xFFFFFF;
  std::u16string Text;
  double GapX = 0, GapY = 0;
  int Font = 0;  // as AddFont returned it
  double PointSize = 10;
  bool Bold = false;
  uint32_t TextColor = 0;
  enum TAlign { Left, Right, Center, Justify };
  TAlign HAlign = Left;
  enum TVAlign { Top, Bottom, Middle };
  TVAlign VAlign = Top;
  bool RightToLeft = false;
  bool WordWrap = true;
  // Box: the sides drawn; Line: from (X, Y) to (X + W, Y + H).
  bool FrameLeft = false, FrameRight = false, FrameTop = false, FrameBottom = false;
  uint32_t FrameColor = 0;
  double FrameWidth = 0.75;
  // Picture: as AddPicture returned it, stretched over the box.
  int PictureIndex = -1;
};

class TQtPdfPeer {
 public:
  TQtPdfPeer();
  ~TQtPdfPeer();
  TQtPdfPeer(const TQtPdfPeer&) = delete;
  TQtPdfPeer& operator=(const TQtPdfPeer&) = delete;

  // A font file to draw with; its index, or -1 when Qt cannot load it.
  int AddFont(const std::string& FileName);
  // A picture of Width x Height pixels, 32-bit 0xAARRGGBB, rows top to bottom; its index.
  int AddPicture(const uint32_t* Pixels, int Width, int Height);
  // Writes a document of the pages into memory; the file's bytes.
  std::string Write(const std::vector<std::vector<TPdfPeerObject>>& Pages, double PageWidth, double PageHeight);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
