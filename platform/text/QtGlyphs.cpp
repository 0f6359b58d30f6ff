#include "platform/text/internal/QtGlyphs.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/text/internal/FontFace.h"

#include <hb.h>

namespace {

// Qt's PDF writer embeds a font, with the map from its glyphs back to the characters that makes
// the text searchable and copyable, only for a font of the font database; a raw font made from
// bytes alone is written as outlines. So the face joins the database as an application font and
// its raw font is taken from there, when the database gives back the very same face (same
// header, glyph count and glyph ids); otherwise the raw font of the bytes is kept.
QRawFont DatabaseRawFont(const TFontFace* Face, const QByteArray& Data, const QRawFont& Bytes,
                         double PixelSize, QFont::HintingPreference Hinting) {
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
  // Hinted as the bytes' raw font is.
  font.setHintingPreference(Hinting);
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return QRawFont();
  raw.setPixelSize(PixelSize);
  for (const char* table : {"head", "maxp", "cmap"})
    if (raw.fontTable(table) != Bytes.fontTable(table)) return QRawFont();
  return raw;
}

QRawFont MakeRawFont(const TTextFont* Font, QFont::HintingPreference Hinting) {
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
  QRawFont raw(data, Font->PixelSize(), Hinting);
  QRawFont shared = DatabaseRawFont(face, data, raw, Font->PixelSize(), Hinting);
  return shared.isValid() ? shared : raw;
}

// Each font's Qt fonts are made once and kept as long as the process (font objects live as
// long); every thread remembers the ones it met, so drawing a run takes no lock.
//
// Glyphs are drawn unhinted, at their sub-pixel positions, except right-to-left runs (Persian,
// Arabic, Hebrew), which are hinted vertically: unhinted, a dot above a letter (about a pixel
// at 8 pt) falls across two pixel rows and is drawn as two faint grey rows that read as nothing,
// and te, nun, khe and the like lose their dots; snapped to the rows it is drawn dark. Nothing is
// snapped across, so positions and advances stay as they are; only heights move, by less than
// a pixel. Left-to-right text has no such marks and keeps its unhinted look.
const QRawFont& ThreadRawFont(const TTextFont* Font, bool Hinted = false) {
  using TFonts = std::unordered_map<const TTextFont*, const QRawFont*>;
  thread_local TFonts known[2];
  TFonts& mine = known[Hinted];
  auto it = mine.find(Font);
  if (it != mine.end()) return *it->second;
  static std::mutex mutex;
  using TOwned = std::unordered_map<const TTextFont*, std::unique_ptr<QRawFont>>;
  static auto* all = new TOwned[2];  // never freed
  const QRawFont* raw = nullptr;
  {
    std::lock_guard lock(mutex);
    auto& slot = all[Hinted][Font];
    if (!slot)
      slot = std::make_unique<QRawFont>(
          MakeRawFont(Font, Hinted ? QFont::PreferVerticalHinting : QFont::PreferNoHinting));
    raw = slot.get();
  }
  mine.emplace(Font, raw);
  return *raw;
}

// A glyph's outline as the font file holds it (design units, no hinting): each command's kind
// and points. Read through the shaper's font, so no glyph is rasterised or hinted for it.
void PutOutline(void* Data, std::initializer_list<float> Values) {
  auto* out = static_cast<std::vector<float>*>(Data);
  out->insert(out->end(), Values);
}

void DesignOutline(const TFontFace* Face, Word Glyph, std::vector<float>& Out) {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) { PutOutline(d, {0, x, y}); }, nullptr,
        nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) { PutOutline(d, {1, x, y}); }, nullptr,
        nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
          PutOutline(d, {2, cx, cy, x, y});
        },
        nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y,
           void*) { PutOutline(d, {3, c1x, c1y, c2x, c2y, x, y}); },
        nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { PutOutline(d, {4}); }, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  Out.clear();
  hb_font_get_glyph_shape(Face->HbFont, Glyph, funcs, &Out);
}

// Glyphs of a bold face that carry the regular face's outlines unchanged (a bold file may widen
// the advances of a script and leave its outlines at regular weight, as Wine's Tahoma Bold does
// for Latin and digits). Drawing thickens them as synthetic bold does, so a bold run looks bold
// throughout. Found by comparing the outlines of the characters both faces have in the
// alphabetic scripts such files treat so (Latin, Greek, Cyrillic, Hebrew, Arabic and the
// full-width forms): a face of tens of thousands of ideographs is not compared glyph by glyph.
// A face counts only where a good share of those characters are unchanged, not a stray few.
//
// Outlines are compared as drawing asks, not all at once when a face is first drawn: the face's
// answer needs only as many characters as settle the share, and a glyph's only the characters
// it draws. The answers are those of comparing every character at once.
class TLightGlyphs {
 public:
  explicit TLightGlyphs(const TTextFont* Font) {
    const TFontFace* face = Font->Face();
    if (face->Weight < FW_SEMIBOLD || Font->SyntheticBold()) return;
    TFontDesc d;
    d.FaceName = face->FamilyName;
    d.Height = -static_cast<Integer>(std::lround(Font->PixelSize()));
    d.Weight = FW_NORMAL;
    d.Italic = face->Italic;
    const TTextFont* regular = SelectTextFont(d);
    if (!regular || regular->Face() == face || regular->SyntheticBold() || regular->Face()->Weight >= FW_SEMIBOLD ||
        regular->Face()->FamilyName != face->FamilyName)
      return;
    // Outlines compared in both faces' design units, as the files hold them.
    if (face->UnitsPerEm != regular->Face()->UnitsPerEm) return;
    FBold = face;
    FRegular = regular->Face();
    // Letters and digits only: rules, box drawing and the like rightly look the same in both.
    static constexpr std::pair<char32_t, char32_t> Scripts[] = {
        {0x0021, 0x024F}, {0x0370, 0x052F}, {0x0590, 0x06FF}, {0x0750, 0x077F},
        {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0xFF01, 0xFF5E}};
    for (const auto& [from, to] : Scripts)
      for (char32_t ch = from; ch <= to; ++ch)
        if (QChar::isLetterOrNumber(ch) && FBold->HasChar(ch) && FRegular->HasChar(ch))
          FShared.push_back({FBold->GlyphOf(ch), FRegular->GlyphOf(ch), TSame::Unknown});
    FGlyphCount = hb_face_get_glyph_count(FBold->HbFace);
    FGlyphs = std::make_unique<std::atomic<uint8_t>[]>(FGlyphCount);
  }

  // Whether the face has light glyphs at all.
  bool Any() {
    const uint8_t known = FAny.load(std::memory_order_acquire);
    if (known != Unknown) return known == Yes;
    std::lock_guard lock(FMutex);
    return AnyLocked();
  }

  bool IsLight(Word Glyph) {
    if (Glyph >= FGlyphCount) return false;
    const uint8_t known = FGlyphs[Glyph].load(std::memory_order_acquire);
    if (known != Unknown) return known == Yes;
    std::lock_guard lock(FMutex);
    bool light = false;
    if (AnyLocked())
      for (TChar& c : FShared)
        if (c.Bold == Glyph && SameLocked(c) == TSame::Yes) {
          light = true;
          break;
        }
    FGlyphs[Glyph].store(light ? Yes : No, std::memory_order_release);
    return light;
  }

 private:
  enum : uint8_t { Unknown, No, Yes };
  enum class TSame : uint8_t { Unknown, No, Yes };
  struct TChar {
    Word Bold, Regular;  // the character's glyph in each face
    TSame Same;
  };

  TSame SameLocked(TChar& C) {
    if (C.Same == TSame::Unknown) {
      DesignOutline(FBold, C.Bold, FOutline);
      bool same = !FOutline.empty();
      if (same) {
        DesignOutline(FRegular, C.Regular, FPlain);
        same = FOutline == FPlain;
      }
      C.Same = same ? TSame::Yes : TSame::No;
    }
    return C.Same;
  }

  // The share of unchanged characters, compared only until it is settled either way.
  bool AnyLocked() {
    const uint8_t known = FAny.load(std::memory_order_relaxed);
    if (known != Unknown) return known == Yes;
    const size_t shared = FShared.size();
    size_t same = 0, left = shared;
    bool any = false;
    for (TChar& c : FShared) {
      if (SameLocked(c) == TSame::Yes) ++same;
      --left;
      if (same * 10 >= shared) {
        any = true;
        break;
      }
      if ((same + left) * 10 < shared) break;
    }
    FAny.store(any ? Yes : No, std::memory_order_release);
    return any;
  }

  const TFontFace* FBold = nullptr;
  const TFontFace* FRegular = nullptr;
  std::vector<TChar> FShared;  // the characters both faces have, in the order of the scripts
  unsigned FGlyphCount = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> FGlyphs;  // Unknown, No or Yes per glyph of the bold face
  std::atomic<uint8_t> FAny{Unknown};
  std::mutex FMutex;
  std::vector<float> FOutline, FPlain;
};

TLightGlyphs& LightGlyphs(const TTextFont* Font) {
  thread_local std::unordered_map<const TTextFont*, TLightGlyphs*> known;
  auto it = known.find(Font);
  if (it != known.end()) return *it->second;
  static std::mutex mutex;
  // By face: every size of a face shares the answer. Never freed, as the faces.
  static auto* all = new std::unordered_map<const TFontFace*, std::unique_ptr<TLightGlyphs>>();
  TLightGlyphs* light = nullptr;
  {
    std::lock_guard lock(mutex);
    auto& slot = (*all)[Font->Face()];
    if (!slot) slot = std::make_unique<TLightGlyphs>(Font);
    light = slot.get();
  }
  known.emplace(Font, light);
  return *light;
}

// The light glyphs of a run, at their positions; false when it has none.
bool LightGlyphRun(const TGlyphRun& Run, const QRawFont& Raw, QGlyphRun& Out) {
  TLightGlyphs& light = LightGlyphs(Run.Font);
  if (!light.Any()) return false;
  QList<quint32> ids;
  QList<QPointF> positions;
  for (size_t i = 0; i < Run.Glyphs.size(); ++i) {
    const Word g = Run.Glyphs[i];
    if (!light.IsLight(g)) continue;
    ids.push_back(g);
    positions.push_back(QPointF(Run.Positions[i].X, Run.Positions[i].Y));
  }
  if (ids.isEmpty()) return false;
  Out.setRawFont(Raw);
  Out.setGlyphIndexes(ids);
  Out.setPositions(positions);
  return true;
}

}  // namespace

bool HasLightGlyphs(const TTextFont* Font) { return LightGlyphs(Font).Any(); }

void GlyphDesignOutline(const TTextFont* Font, Word Glyph, std::vector<float>& Out) {
  DesignOutline(Font->Face(), Glyph, Out);
}

QRawFont QtRawFont(const TTextFont* Font) { return ThreadRawFont(Font); }

Integer DrawShapedLine(QPainter& Painter, const TShapedLine& Line, const QPointF& Origin,
                       std::vector<Integer>* Drawn) {
  Integer drawn = 0;
  if (Drawn) Drawn->clear();
  // Kept from run to run: a glyph run shares them only while it is drawn.
  thread_local QList<quint32> ids;
  thread_local QList<QPointF> positions;
  for (size_t r = 0; r < Line.Runs.size(); ++r) {
    const TGlyphRun& run = Line.Runs[r];
    if (run.Glyphs.empty()) continue;
    ids.resize(static_cast<qsizetype>(run.Glyphs.size()));
    positions.resize(static_cast<qsizetype>(run.Glyphs.size()));
    for (size_t i = 0; i < run.Glyphs.size(); ++i) {
      ids[static_cast<qsizetype>(i)] = run.Glyphs[i];
      positions[static_cast<qsizetype>(i)] = QPointF(run.Positions[i].X, run.Positions[i].Y);
    }
    QGlyphRun glyphs;
    glyphs.setRawFont(ThreadRawFont(run.Font, run.RightToLeft()));
    glyphs.setGlyphIndexes(ids);
    glyphs.setPositions(positions);
    const double bold = run.Font->SyntheticBold() ? run.Font->EmboldenOffset() : 0;
    // A bold face's glyphs of regular weight get the synthetic bold's second copy.
    QGlyphRun lightGlyphs;
    const bool thicken = bold == 0 && LightGlyphRun(run, glyphs.rawFont(), lightGlyphs);
    const double lightShift = std::max(1.0, run.Font->PixelSize() / 24.0);
    drawn += 1 + (bold != 0 ? 1 : 0) + (thicken ? 1 : 0);
    if (Drawn) {
      Drawn->push_back(Integer(r));
      if (bold != 0) Drawn->push_back(-1);
      if (thicken) Drawn->push_back(-1);
    }
    if (!run.Font->SyntheticItalic()) {
      Painter.drawGlyphRun(Origin, glyphs);
      if (bold != 0) Painter.drawGlyphRun(Origin + QPointF(bold, 0), glyphs);
      if (thicken) Painter.drawGlyphRun(Origin + QPointF(lightShift, 0), lightGlyphs);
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
    if (thicken) Painter.drawGlyphRun(QPointF(lightShift, 0), lightGlyphs);
    Painter.setTransform(saved);
  }
  return drawn;
}
