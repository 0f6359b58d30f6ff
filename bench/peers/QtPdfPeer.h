// Qt's own PDF writer (QPdfWriter with a QPainter) drawing the same texts and frames as a PDF
// export, run side by side with it in the same benchmark binary. The interface names no Qt type.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One memo's text in a box, page coordinates in points from the top-left corner.
struct TPdfPeerText {
  std::u16string Text;
  double X = 0, Y = 0, W = 0, H = 0;
  bool RightToLeft = false;
  int Font = 0;  // as AddFont returned it
  double PointSize = 10;
  bool Frame = false;
};

class TQtPdfPeer {
 public:
  TQtPdfPeer();
  ~TQtPdfPeer();
  TQtPdfPeer(const TQtPdfPeer&) = delete;
  TQtPdfPeer& operator=(const TQtPdfPeer&) = delete;

  // A font file to draw with; its index, or -1 when Qt cannot load it.
  int AddFont(const std::string& FileName);
  // Writes a document of the pages into memory; the size of the file in bytes.
  size_t Write(const std::vector<std::vector<TPdfPeerText>>& Pages, double PageWidth, double PageHeight);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
