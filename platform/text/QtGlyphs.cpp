#include "platform/text/internal/QtGlyphs.h"

#include <QByteArray>
#include <QGlyphRun>
#include <QTransform>

#include <map>
#include <mutex>

#include "platform/text/internal/FontFace.h"

QRawFont QtRawFont(const TTextFont* Font) {
  static std::mutex mutex;
  static auto* cache = new std::map<const TTextFont*, QRawFont>();  // lives as long as the process
  std::lock_guard lock(mutex);
  auto it = cache->find(Font);
  if (it != cache->end()) return it->second;
  const TFontFace* face = Font->Face();
  // The font file (or, for a face of a collection, its standalone copy) lives as long as the
  // face; Qt reads it without a copy.
  const Byte* bytes = face->FileData();
  size_t size = face->FileSize();
  if (face->IsCollection) {
    const std::vector<Byte>& own = face->StandaloneBytes();
    bytes = own.data();
    size = own.size();
  }
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  QRawFont raw(data, Font->PixelSize(), QFont::PreferNoHinting);
  cache->emplace(Font, raw);
  return raw;
}

void DrawShapedLine(QPainter& Painter, const TShapedLine& Line, const QPointF& Origin) {
  for (const TGlyphRun& run : Line.Runs) {
    if (run.Glyphs.empty()) continue;
    QGlyphRun glyphs;
    glyphs.setRawFont(QtRawFont(run.Font));
    QList<quint32> ids;
    QList<QPointF> positions;
    ids.reserve(static_cast<qsizetype>(run.Glyphs.size()));
    positions.reserve(static_cast<qsizetype>(run.Glyphs.size()));
    for (size_t i = 0; i < run.Glyphs.size(); ++i) {
      ids.append(run.Glyphs[i]);
      positions.append(QPointF(run.Positions[i].X, run.Positions[i].Y));
    }
    glyphs.setGlyphIndexes(ids);
    glyphs.setPositions(positions);
    Painter.save();
    QTransform t = Painter.transform();
    t.translate(Origin.x(), Origin.y());
    if (run.Font->SyntheticItalic()) t.shear(-SyntheticItalicShear, 0);
    Painter.setTransform(t);
    Painter.drawGlyphRun(QPointF(0, 0), glyphs);
    if (run.Font->SyntheticBold()) Painter.drawGlyphRun(QPointF(run.Font->EmboldenOffset(), 0), glyphs);
    Painter.restore();
  }
}
