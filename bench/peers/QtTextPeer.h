// Qt's own painter drawing text, run side by side with the platform's text calls in the same
// benchmark binary. The interface names no Qt type, so the benchmarks that call it stay outside
// the backend.
#pragma once

#include <memory>
#include <string>

// Starts Qt's GUI side (offscreen unless a platform is chosen), as the platform's devices need.
void StartQtForBenchmarks();

// A QPainter over an RGB32 QImage, begun once, drawing with a font loaded from a font file.
class TQtTextPeer {
 public:
  TQtTextPeer(int Width, int Height);
  ~TQtTextPeer();
  TQtTextPeer(const TQtTextPeer&) = delete;
  TQtTextPeer& operator=(const TQtTextPeer&) = delete;

  // The face of FileName at an em size in pixels. False when Qt cannot load the file.
  bool SetFont(const std::string& FileName, double PixelSize);
  // QPainter::drawText into a rectangle with word wrap; right-aligned right-to-left when
  // RightToLeft.
  void DrawWrapped(const std::u16string& Text, int Left, int Top, int Width, int Height, bool RightToLeft);
  // QPainter::drawText of one line whose top-left corner is at (X, Y).
  void DrawRun(const std::u16string& Text, int X, int Y, bool RightToLeft);
  void Clear();
  // Pixels that are not white (to check that something was drawn).
  long InkedPixels() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
