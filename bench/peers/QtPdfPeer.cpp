/*
 * Draws lists of page objects through one QPainter onto a QPdfWriter that writes into a byte
 * array. AddFont and AddPicture fill two lists kept by the object, and page objects refer to their
 * entries by index, so both must be called before the Write that uses them. Write leaves the lists
 * as they are, so they serve further documents.
 */
#include "bench/peers/QtPdfPeer.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

struct TQtPdfPeer::TImpl {
  std::vector<QString> Families;
  std::vector<QImage> Pictures;
};

TQtPdfPeer::TQtPdfPeer() : FImpl(std::make_unique<TImpl>()) {}
TQtPdfPeer::~TQtPdfPeer() = default;

// Qt picks fonts by family name, so the file is registered and its first family name kept. The
// index returned is the place in Families, not Qt's own font id.
int TQtPdfPeer::AddFont(const std::string& FileName) {
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(FileName));
  if (id < 0) return -1;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return -1;
  FImpl->Families.push_back(families.front());
  return int(FImpl->Families.size() - 1);
}

int TQtPdfPeer::AddPicture(const uint32_t* Pixels, int Width, int Height) {
  QImage image(Width, Height, QImage::Format_ARGB32);
  // Copied row by row through scanLine, so the image owns its pixels and the caller's buffer may
  // go after the call.
  for (int y = 0; y < Height; ++y)
    std::copy(Pixels + size_t(y) * size_t(Width), Pixels + size_t(y + 1) * size_t(Width),
              reinterpret_cast<uint32_t*>(image.scanLine(y)));
  FImpl->Pictures.push_back(std::move(image));
  return int(FImpl->Pictures.size() - 1);
}

namespace {

// The masks drop anything above the low 24 bits: 0x336699 gives red 0x33, green 0x66 and blue
// 0x99.
QColor Rgb(uint32_t C) { return QColor(int(C >> 16) & 0xFF, int(C >> 8) & 0xFF, int(C) & 0xFF); }

int Alignment(const TPdfPeerObject& T) {
  int h = Qt::AlignLeft;
  if (T.HAlign == TPdfPeerObject::Right) h = Qt::AlignRight;
  if (T.HAlign == TPdfPeerObject::Center) h = Qt::AlignHCenter;
  if (T.HAlign == TPdfPeerObject::Justify) h = Qt::AlignJustify;
  const int v = T.VAlign == TPdfPeerObject::Top ? Qt::AlignTop
                : T.VAlign == TPdfPeerObject::Bottom ? Qt::AlignBottom
                                                     : Qt::AlignVCenter;
  // AlignAbsolute keeps left and right as given; without it Qt would swap them when the painter's
  // layout direction is right to left.
  return h | v | Qt::AlignAbsolute | (T.WordWrap ? int(Qt::TextWordWrap) : 0);
}

}  // namespace

std::string TQtPdfPeer::Write(const std::vector<std::vector<TPdfPeerObject>>& Pages, double PageWidth,
                              double PageHeight) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The inner block ends the painter, then the writer, before bytes is read. Ending the painter is
  // what finishes the PDF, so reading earlier would give a cut-off file.
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setPageSize(QPageSize(QSizeF(PageWidth, PageHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so with zero margins the objects'
    // coordinates need no scaling.
    writer.setResolution(72);
    QPainter p(&writer);
    for (size_t i = 0; i < Pages.size(); ++i) {
      // The writer starts with a page already open: three pages take two newPage calls, and an
      // empty Pages still gives one blank page.
      if (i > 0) writer.newPage();
      for (const TPdfPeerObject& t : Pages[i]) {
        const QRectF r(t.X, t.Y, t.W, t.H);
        QPen pen(Rgb(t.FrameColor));
        pen.setWidthF(t.FrameWidth);
        if (t.Kind == TPdfPeerObject::Line) {
          p.setPen(pen);
          p.drawLine(QPointF(t.X, t.Y), QPointF(t.X + t.W, t.Y + t.H));
          continue;
        }
        if (t.Kind == TPdfPeerObject::Picture) {
          // An index outside the list, such as the default -1, draws nothing.
          if (t.PictureIndex >= 0 && size_t(t.PictureIndex) < FImpl->Pictures.size())
            p.drawImage(r, FImpl->Pictures[size_t(t.PictureIndex)]);
          continue;
        }
        if (t.Filled) p.fillRect(r, Rgb(t.FillColor));
        if (!t.Text.empty()) {
          // With no font added, t.Font is ignored and "Sans" is used; otherwise it must be a valid
          // index from AddFont.
          QFont f(FImpl->Families.empty() ? QString("Sans") : FImpl->Families[size_t(t.Font)]);
          f.setPointSizeF(t.PointSize);
          f.setBold(t.Bold);
          p.setFont(f);
          p.setPen(Rgb(t.TextColor));
          p.setLayoutDirection(t.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
          // The gaps shrink the box on both sides: X 10, W 100 and GapX 4 put the text between 14
          // and 106.
          p.drawText(r.adjusted(t.GapX, t.GapY, -t.GapX, -t.GapY), Alignment(t),
                     QString::fromUtf16(t.Text.data(), qsizetype(t.Text.size())));
        }
        // The text step changed the pen to its own colour, so the frame's pen is set after it.
        p.setPen(pen);
        if (t.FrameLeft && t.FrameRight && t.FrameTop && t.FrameBottom) {
          // A full frame is stroked as one closed shape; the painter has no brush set, so the fill
          // and text under it stay visible.
          p.drawRect(r);
        } else {
          if (t.FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
          if (t.FrameRight) p.drawLine(r.topRight(), r.bottomRight());
          if (t.FrameTop) p.drawLine(r.topLeft(), r.topRight());
          if (t.FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
      }
    }
  }
  return std::string(bytes.constData(), size_t(bytes.size()));
}
