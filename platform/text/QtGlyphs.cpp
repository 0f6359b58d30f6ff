#include "platform/text/internal/QtGlyphs.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTransform>

#include <map>
#include <mutex>

#include "platform/text/internal/FontFace.h"

namespace {

// Qt's PDF writer embeds a font, with the map from its glyphs back to the characters that makes
// the text searchable and copyable, only for a font of the font database; a raw font made from
// bytes alone is written as outlines. So the face joins the database as an application font and
// its raw font is taken from there, when the database gives back the very same face (same
// header, glyph count and glyph ids); otherwise the raw font of the bytes is kept.
QRawFont DatabaseRawFont(const TFontFace* Face, const QByteArray& Data, const QRawFont& Bytes,
                         double PixelSize) {
  if (!QGuiApplication::instance()) return QRawFont();
  static auto* families = new std::map<const TFontFace*, QString>();  // lives as long as the process
  auto it = families->find(Face);
  if (it == families->end()) {
    QString family;
    const int id = QFontDatabase::addApplicationFontFromData(Data);
    if (id >= 0) family = QFontDatabase::applicationFontFamilies(id).value(0);
    it = families->emplace(Face, family).first;
  }
  if (it->second.isEmpty()) return QRawFont();
  QFont font(it->second);
  font.setStyleName(QString::fromStdU16String(Face->StyleName));
  font.setPixelSize(100);
  font.setStyleStrategy(QFont::NoFontMerging);
  // Outlines as the bytes' raw font draws them: unhinted.
  font.setHintingPreference(QFont::PreferNoHinting);
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return QRawFont();
  raw.setPixelSize(PixelSize);
  for (const char* table : {"head", "maxp", "cmap"})
    if (raw.fontTable(table) != Bytes.fontTable(table)) return QRawFont();
  return raw;
}

}  // namespace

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
  QRawFont shared = DatabaseRawFont(face, data, raw, Font->PixelSize());
  if (shared.isValid()) raw = shared;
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
