/*
 * Paints text with Qt into an image in memory and counts the pixels that changed from white. One
 * painter stays open on the image from constructor to destructor, so the drawing calls share its
 * font, pen and layout direction. A Qt GUI application must exist before fonts are used, and
 * SetFont should succeed before text is drawn, since it also supplies the ascent that DrawRun
 * needs.
 */
#include "bench/peers/QtTextPeer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdlib>

void StartQtForBenchmarks() {
  // An application that already exists is kept, since Qt allows one per process.
  if (QGuiApplication::instance()) return;
  // The final 0 means a platform already set in the environment wins.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt keeps references to argc and argv for the application's whole life, so they are static
  // rather than locals.
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives as long as the process
}

struct TQtTextPeer::TImpl {
  QImage Image;
  QPainter Painter;
  QFont Font;
  double Ascent = 0;
};

TQtTextPeer::TQtTextPeer(int Width, int Height) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Image = QImage(Width, Height, QImage::Format_RGB32);
  FImpl->Image.fill(Qt::white);
  FImpl->Painter.begin(&FImpl->Image);
  FImpl->Painter.setPen(Qt::black);
  FImpl->Painter.setRenderHint(QPainter::Antialiasing, true);
}

// The painter must finish before the image it draws on is destroyed.
TQtTextPeer::~TQtTextPeer() { FImpl->Painter.end(); }

bool TQtTextPeer::SetFont(const std::string& FileName, double PixelSize) {
  int id = QFontDatabase::addApplicationFont(QString::fromStdString(FileName));
  if (id < 0) return false;
  QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return false;
  QFont f(families.front());
  // Qt takes whole pixels, so the size is rounded: 12.4 gives 12 and 12.5 gives 13. An earlier
  // return leaves the previous font in use.
  f.setPixelSize(static_cast<int>(PixelSize + 0.5));
  f.setHintingPreference(QFont::PreferNoHinting);
  FImpl->Font = f;
  FImpl->Painter.setFont(f);
  FImpl->Ascent = QFontMetricsF(f).ascent();
  return true;
}

void TQtTextPeer::DrawWrapped(const std::u16string& Text, int Left, int Top, int Width, int Height,
                              bool RightToLeft) {
  QPainter& p = FImpl->Painter;
  p.setLayoutDirection(RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  int align = (RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop;
  p.drawText(QRectF(Left, Top, Width, Height), align | Qt::TextWordWrap,
             QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
}

void TQtTextPeer::DrawRun(const std::u16string& Text, int X, int Y, bool RightToLeft) {
  QPainter& p = FImpl->Painter;
  p.setLayoutDirection(RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // At a point, drawText takes Y as the baseline, so the ascent turns a top edge into one: Y 10
  // with ascent 12 draws at 22.
  p.drawText(QPointF(X, Y + FImpl->Ascent), QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
}

void TQtTextPeer::Clear() {
  FImpl->Painter.fillRect(QRect(0, 0, FImpl->Image.width(), FImpl->Image.height()), Qt::white);
}

long TQtTextPeer::InkedPixels() const {
  long n = 0;
  const QImage& img = FImpl->Image;
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((row[x] & 0xFFFFFF) != 0xFFFFFF) ++n;
  }
  return n;
}
