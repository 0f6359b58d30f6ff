// Drawing shaped lines through Qt from the engine's own glyphs and positions.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>

#include "platform/text/internal/QtGlyphs.h"
#include "tests/platform/text/TextTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);  // lives as long as the process
  (void)app;
}

using TextTestSupport::Select;

bool Inked(const QImage& Image, int x, int y) { return qGray(Image.pixel(x, y)) < 128; }

// Columns [from, to) of the image band [top, bottom) that hold ink.
int InkColumns(const QImage& Image, int From, int To, int Top, int Bottom) {
  int n = 0;
  for (int x = std::max(0, From); x < std::min(Image.width(), To); ++x)
    for (int y = Top; y < Bottom; ++y)
      if (Inked(Image, x, y)) {
        ++n;
        break;
      }
  return n;
}

int InkPixels(const QImage& Image) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) n += Inked(Image, x, y);
  return n;
}

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

TEST(GlyphDrawing, PersianAndLatinLineLandsWhereTheShaperPutIt) {
  EnsureGuiApplication();
  struct TSample {
    const char16_t* Face;
    Integer Weight;
    bool Italic;
    const char16_t* Text;
  };
  const TSample samples[] = {
      {u"Tahoma", FW_NORMAL, false,
       u"\u0641\u0627\u06A9\u062A\u0648\u0631 \u0641\u0631\u0648\u0634 \u0634\u0645\u0627\u0631\u0647 "
       u"\u06F1\u06F4\u06F0\u06F3 Invoice 42"},
      {u"B Nazanin", FW_BOLD, false,
       u"\u0645\u0628\u0644\u063A \u06A9\u0644: \u06F1\u066C\u06F2\u06F5\u06F0 \u0631\u06CC\u0627\u0644 (Total)"},
      {u"B Titr", FW_NORMAL, false, u"\u0628\u0633\u0645 \u0627\u0644\u0644\u0647 \u0644\u0627\u0644\u0647"},
      {u"Arial", FW_NORMAL, true, u"Customer: \u0634\u0631\u06A9\u062A \u0646\u0645\u0648\u0646\u0647 Ltd."},
  };
  const int lineHeight = 70;
  QImage image = Blank(900, lineHeight * static_cast<int>(std::size(samples)) + 10);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  struct TDrawn {
    TShapedLine Line;
    int Left, Baseline;
    const char16_t* Text;
  };
  std::vector<TDrawn> drawn;
  for (size_t i = 0; i < std::size(samples); ++i) {
    const TSample& s = samples[i];
    const TTextFont* f = Select(s.Face, -36, s.Weight, s.Italic);
    TDrawn d{ShapeText(f, s.Text, true), 0, 50 + lineHeight * static_cast<int>(i), s.Text};
    d.Left = 880 - Px26ToPx(d.Line.Width);  // right aligned, as a right-to-left line is
    DrawShapedLine(painter, d.Line, QPointF(d.Left, d.Baseline));
    drawn.push_back(std::move(d));
  }
  painter.end();
  const auto png = TestSupport::OutputPath("platform/text/persian-latin-lines.png");
  ASSERT_TRUE(image.save(QString::fromStdString(png.string()), "PNG"));

  for (const TDrawn& d : drawn) {
    const int top = d.Baseline - 45, bottom = d.Baseline + 20;
    const int width = Px26ToPx(d.Line.Width);
    // Nothing left of the line; ink across it.
    EXPECT_EQ(InkColumns(image, 0, d.Left - 4, top, bottom), 0);
    EXPECT_GT(InkColumns(image, d.Left, d.Left + width, top, bottom), width / 2);
    // Every run draws within its own span.
    for (const TGlyphRun& r : d.Line.Runs) {
      const String runText = String(d.Text).substr(static_cast<size_t>(r.Start), static_cast<size_t>(r.Length));
      if (runText.find_first_not_of(u' ') == String::npos) continue;
      const int from = d.Left + r.X / 64, to = d.Left + (r.X + r.Width) / 64;
      EXPECT_GT(InkColumns(image, from, to, top, bottom), r.Length > 2 ? (to - from) / 3 : 0) << "run at " << r.Start;
    }
  }
}

TEST(GlyphDrawing, SyntheticStylesChangeInkNotAdvances) {
  EnsureGuiApplication();
  const String text = u"\u0628\u0631\u0646\u0627\u0645\u0647";
  const TTextFont* regular = Select(u"Tahoma", -30, FW_NORMAL, false);
  const TTextFont* italic = Select(u"Tahoma", -30, FW_NORMAL, true);
  ASSERT_TRUE(italic->SyntheticItalic());
  const TShapedLine a = ShapeText(regular, text, true);
  const TShapedLine b = ShapeText(italic, text, true);
  EXPECT_EQ(a.Width, b.Width);

  auto draw = [&](const TShapedLine& line) {
    QImage image = Blank(260, 60);
    QPainter p(&image);
    p.setPen(Qt::black);
    DrawShapedLine(p, line, QPointF(20, 40));
    p.end();
    return image;
  };
  const QImage upright = draw(a), slanted = draw(b);
  // The shear moves the tops of the letters to the right and leaves the baseline in place.
  auto rightmostInk = [](const QImage& image, int y0, int y1) {
    int r = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (Inked(image, x, y)) r = std::max(r, x);
    return r;
  };
  EXPECT_GT(rightmostInk(slanted, 10, 25), rightmostInk(upright, 10, 25));
  EXPECT_NE(upright, slanted);
  // Synthetic bold (a family with no bold face): same glyphs and advances, more ink.
  const TTextFont* plain = Select(u"Homa", -30);
  const TTextFont* bold = Select(u"Homa", -30, FW_BOLD);
  ASSERT_TRUE(bold->SyntheticBold());
  ASSERT_EQ(bold->FileName(), plain->FileName());
  const TShapedLine p = ShapeText(plain, text, true), q = ShapeText(bold, text, true);
  EXPECT_EQ(p.Width, q.Width);
  ASSERT_EQ(p.Runs.size(), q.Runs.size());
  EXPECT_EQ(p.Runs[0].Glyphs, q.Runs[0].Glyphs);
  EXPECT_GT(InkPixels(draw(q)), InkPixels(draw(p)) * 11 / 10);
}

// A styled face (a bold or italic file of its own) draws with its own outlines: the glyph ids
// the shaper gave index that file, not the family's regular one. Wine's Tahoma Bold keeps the
// regular outlines for Latin and digits (only their advances are bold): those are thickened, so
// bold Latin is bold too.
TEST(GlyphDrawing, StyledFacesDrawTheirOwnOutlines) {
  EnsureGuiApplication();
  struct TCase {
    const char16_t* Face;
    Integer Weight;
    bool Italic;
    bool LightGlyphs;  // the file has glyphs of regular weight
  };
  const TCase cases[] = {
      {u"Tahoma", FW_BOLD, false, true},          {u"Arial", FW_BOLD, false, false},
      {u"Arial", FW_NORMAL, true, false},         {u"Arial", FW_BOLD, true, false},
      {u"Times New Roman", FW_BOLD, false, false},
  };
  const String samples[] = {u"Invoice Tahoma 42",
                            u"\u0641\u0627\u06A9\u062A\u0648\u0631 \u0641\u0631\u0648\u0634"};
  auto draw = [](const TShapedLine& line, int Width) {
    QImage image = Blank(Width, 70);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    DrawShapedLine(p, line, QPointF(10, 50));
    p.end();
    return image;
  };
  // A picture of every case, regular beside styled, Latin and Persian.
  QImage sheet = Blank(1400, 70 * static_cast<int>(std::size(cases)) * 2);
  QPainter painter(&sheet);
  int row = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Face) + (c.Weight == FW_BOLD ? " bold" : "") + (c.Italic ? " italic" : ""));
    const TTextFont* regular = Select(c.Face, -40);
    const TTextFont* styled = Select(c.Face, -40, c.Weight, c.Italic);
    ASSERT_NE(styled->FileName(), regular->FileName()) << "the family has a file of its own for the style";
    ASSERT_FALSE(styled->SyntheticBold() || styled->SyntheticItalic());
    // Qt's font for the styled face is that file: same advances and outlines tables.
    QFile file(QString::fromStdU16String(styled->FileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRawFont own(file.readAll(), 40);
    const QRawFont used = QtRawFont(styled);
    for (const char* table : {"hmtx", "glyf", "OS/2"}) EXPECT_EQ(used.fontTable(table), own.fontTable(table)) << table;
    EXPECT_EQ(HasLightGlyphs(styled), c.LightGlyphs);
    EXPECT_FALSE(HasLightGlyphs(regular));
    for (const String& text : samples) {
      const bool latin = text[0] == u'I';
      const TShapedLine a = ShapeText(regular, text, !latin), b = ShapeText(styled, text, !latin);
      const int w = Px26ToPx(std::max(a.Width, b.Width)) + 20;
      const QImage ra = draw(a, w), rb = draw(b, w);
      painter.drawImage(0, 70 * row, ra);
      painter.drawImage(w + 10, 70 * row, rb);
      ++row;
      if (c.Weight == FW_BOLD) {
        EXPECT_GT(InkPixels(rb), InkPixels(ra) * 6 / 5) << "bold is clearly heavier";
      } else {
        EXPECT_NE(ra, rb);
      }
    }
  }
  painter.end();
  ASSERT_TRUE(sheet.save(QString::fromStdString(TestSupport::OutputPath("platform/text/styled-faces.png").string()),
                         "PNG"));
}

// Our advances are Qt's own design-metric advances of the same glyphs, so text we measure is
// text Qt draws without drift.
TEST(GlyphDrawing, AdvancesAgreeWithQtDesignMetrics) {
  EnsureGuiApplication();
  for (const char16_t* face : {u"Tahoma", u"Arial", u"B Nazanin", u"B Yekan", u"Courier New"})
    for (Integer px : {9, 11, 13, 17, 36, 1000}) {
      SCOPED_TRACE(ToUtf8(face) + " " + std::to_string(px));
      const TTextFont* f = Select(face, -px);
      // Characters one at a time: no kerning, the glyph's own advance.
      for (Char ch : String(u"AVWaegijmw.,1470 \u0641\u0627\u06A9\u062A\u0648\u0631\u0634\u06F1\u06F2")) {
        const TShapedLine line = ShapeText(f, String(1, ch));
        ASSERT_EQ(line.Runs.size(), 1u);
        const TGlyphRun& r = line.Runs[0];
        ASSERT_EQ(r.Glyphs.size(), 1u);
        const QList<QPointF> qt = QtRawFont(r.Font).advancesForGlyphIndexes(QList<quint32>{r.Glyphs[0]},
                                                                             QRawFont::UseDesignMetrics);
        ASSERT_EQ(qt.size(), 1);
        EXPECT_EQ(qt[0].x() * 64, r.Advances[0]) << "character " << static_cast<int>(ch);
      }
    }
}

}  // namespace
