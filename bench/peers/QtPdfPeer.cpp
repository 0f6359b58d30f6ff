#include "bench/peers/QtPdfPeer.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

struct TQtPdfPeer::TImpl {
  std::vector<QString> Families;
};

TQtPdfPeer::TQtPdfPeer() : FImpl(std::make_unique<TImpl>()) {}
TQtPdfPeer::~TQtPdfPeer() = default;

int TQtPdfPeer::AddFont(const std::string& FileName) {
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(FileName));
  if (id < 0) return -1;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return -1;
  FImpl->Families.push_back(families.front());
  return int(FImpl->Families.size() - 1);
}

size_t TQtPdfPeer::Write(const std::vector<std::vector<TPdfPeerText>>& Pages, double PageWidth, double PageHeight) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setPageSize(QPageSize(QSizeF(PageWidth, PageHeight), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter p(&writer);
    QPen pen(Qt::black);
    pen.setWidthF(0.75);
    p.setPen(pen);
    for (size_t i = 0; i < Pages.size(); ++i) {
      if (i > 0) writer.newPage();
      for (const TPdfPeerText& t : Pages[i]) {
        const QRectF r(t.X, t.Y, t.W, t.H);
        if (t.Frame) p.drawRect(r);
        QFont f(FImpl->Families.empty() ? QString("Sans") : FImpl->Families[size_t(t.Font)]);
        f.setPointSizeF(t.PointSize);
        p.setFont(f);
        p.setLayoutDirection(t.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const int align = (t.RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
        p.drawText(r.adjusted(2, 0, -2, 0), align | Qt::TextWordWrap,
                   QString::fromUtf16(t.Text.data(), qsizetype(t.Text.size())));
      }
    }
  }
  return size_t(bytes.size());
}
