#include "platform/text/internal/QtGlyphs.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTransform>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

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

QRawFont MakeRawFont(const TTextFont* Font) {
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
  return shared.isValid() ? shared : raw;
}

// Each font's Qt font is made once and kept as long as the process (font objects live as long);
// every thread remembers the ones it met, so drawing a run takes no lock.
const QRawFont& ThreadRawFont(const TTextFont* Font) {
  thread_local std::unordered_map<const TTextFont*, const QRawFont*> known;
  auto it = known.find(Font);
  if (it != known.end()) return *it->second;
  static std::mutex mutex;
  static auto* all = new std::unordered_map<const TTextFont*, std::unique_ptr<QRawFont>>();  // never freed
  const QRawFont* raw = nullptr;
  {
    std::lock_guard lock(mutex);
    auto& slot = (*all)[Font];
    if (!slot) slot = std::make_unique<QRawFont>(MakeRawFont(Font));
    raw = slot.get();
  }
  known.emplace(Font, raw);
  return *raw;
}

}  // namespace

QRawFont QtRawFont(const TTextFont* Font) { return ThreadRawFont(Font); }

void DrawShapedLine(QPainter& Painter, const TShapedLine& Line, const QPointF& Origin) {
  // Kept from run to run: a glyph run shares them only while it is drawn.
  thread_local QList<quint32> ids;
  thread_local QList<QPointF> positions;
  for (const TGlyphRun& run : Line.Runs) {
    if (run.Glyphs.empty()) continue;
    ids.resize(static_cast<qsizetype>(run.Glyphs.size()));
    positions.resize(static_cast<qsizetype>(run.Glyphs.size()));
    for (size_t i = 0; i < run.Glyphs.size(); ++i) {
      ids[static_cast<qsizetype>(i)] = run.Glyphs[i];
      positions[static_cast<qsizetype>(i)] = QPointF(run.Positions[i].X, run.Positions[i].Y);
    }
    QGlyphRun glyphs;
    glyphs.setRawFont(ThreadRawFont(run.Font));
    glyphs.setGlyphIndexes(ids);
    glyphs.setPositions(positions);
    const double bold = run.Font->SyntheticBold() ? run.Font->EmboldenOffset() : 0;
    if (!run.Font->SyntheticItalic()) {
      Painter.drawGlyphRun(Origin, glyphs);
      if (bold != 0) Painter.drawGlyphRun(Origin + QPointF(bold, 0), glyphs);
      continue;
    }
    // The shear turns about the baseline at the line's origin.
    const QTransform saved = Painter.transform();
    QTransform t = saved;
    t.translate(Origin.x(), Origin.y());
    t.shear(-SyntheticItalicShear, 0);
    Painter.setTransform(t);
    Painter.drawGlyphRun(QPointF(0, 0), glyphs);
    if (bold != 0) Painter.drawGlyphRun(QPointF(bold, 0), glyphs);
    Painter.setTransform(saved);
  }
}
