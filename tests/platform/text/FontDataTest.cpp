// Font file data of selected fonts, for embedding: tables, the whole file, faces of collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/text/FontData.h"
#include "platform/text/TextEngine.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<Byte> ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& Path, const std::vector<Byte>& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

Cardinal U32(const Byte* p) { return Cardinal(p[0]) << 24 | Cardinal(p[1]) << 16 | Cardinal(p[2]) << 8 | p[3]; }
void PutU32(Byte* p, Cardinal v) {
  p[0] = Byte(v >> 24), p[1] = Byte(v >> 16), p[2] = Byte(v >> 8), p[3] = Byte(v);
}

// A font collection of whole font files: each file is copied after the header and its table
// offsets moved by where it landed.
std::vector<Byte> MakeCollection(const std::vector<std::vector<Byte>>& Fonts) {
  std::vector<Byte> out(12 + 4 * Fonts.size(), 0);
  std::memcpy(out.data(), "ttcf", 4);
  PutU32(out.data() + 4, 0x00010000);
  PutU32(out.data() + 8, static_cast<Cardinal>(Fonts.size()));
  for (size_t i = 0; i < Fonts.size(); ++i) {
    while (out.size() % 4) out.push_back(0);
    const size_t base = out.size();
    PutU32(out.data() + 12 + 4 * i, static_cast<Cardinal>(base));
    out.insert(out.end(), Fonts[i].begin(), Fonts[i].end());
    const Cardinal tables = Cardinal(out[base + 4]) << 8 | out[base + 5];
    for (Cardinal t = 0; t < tables; ++t) {
      Byte* rec = out.data() + base + 12 + 16 * t;
      PutU32(rec + 8, U32(rec + 8) + static_cast<Cardinal>(base));
    }
  }
  return out;
}

std::vector<Byte> Table(const TTextFont* Font, Cardinal Tag) {
  const Cardinal size = GetTextFontData(Font, Tag, 0, nullptr, 0);
  if (size == FONT_DATA_ERROR) return {};
  std::vector<Byte> bytes(size);
  EXPECT_EQ(GetTextFontData(Font, Tag, 0, bytes.data(), size), size);
  return bytes;
}

const TTextFont* Arial() {
  TFontDesc d;
  d.FaceName = u"Arial";
  d.Height = -1000;
  return SelectTextFont(d);
}

TEST(FontData, TablesByTag) {
  const TTextFont* f = Arial();
  const std::vector<Byte> head = Table(f, MakeTableTag('h', 'e', 'a', 'd'));
  ASSERT_EQ(head.size(), 54u);
  EXPECT_EQ(U32(head.data() + 12), 0x5F0F3CF5u);  // the head table's magic number
  EXPECT_EQ(static_cast<Integer>(head[18] << 8 | head[19]), f->UnitsPerEm());
  const std::vector<Byte> cmap = Table(f, MakeTableTag('c', 'm', 'a', 'p'));
  ASSERT_GT(cmap.size(), 4u);
  EXPECT_EQ(cmap[0] << 8 | cmap[1], 0);  // version 0
  EXPECT_EQ(GetTextFontData(f, MakeTableTag('z', 'z', 'z', 'z'), 0, nullptr, 0), FONT_DATA_ERROR);
  // A font file is not a collection.
  EXPECT_EQ(GetTextFontData(f, MakeTableTag('t', 't', 'c', 'f'), 0, nullptr, 0), FONT_DATA_ERROR);
}

TEST(FontData, OffsetsAndShortBuffers) {
  const TTextFont* f = Arial();
  const Cardinal tag = MakeTableTag('h', 'e', 'a', 'd');
  const std::vector<Byte> head = Table(f, tag);
  EXPECT_EQ(GetTextFontData(f, tag, 50, nullptr, 0), 4u);
  Byte four[4] = {};
  EXPECT_EQ(GetTextFontData(f, tag, 12, four, 4), 4u);
  EXPECT_EQ(U32(four), 0x5F0F3CF5u);
  Byte big[100] = {};
  EXPECT_EQ(GetTextFontData(f, tag, 50, big, sizeof big), 4u);
  EXPECT_EQ(std::memcmp(big, head.data() + 50, 4), 0);
  EXPECT_EQ(GetTextFontData(f, tag, 54, big, sizeof big), 0u);
  EXPECT_EQ(GetTextFontData(f, tag, 55, big, sizeof big), FONT_DATA_ERROR);
  EXPECT_EQ(GetTextFontData(nullptr, tag, 0, nullptr, 0), FONT_DATA_ERROR);
}

TEST(FontData, WholeFileOfAPlainFont) {
  const TTextFont* f = Arial();
  const std::vector<Byte> disk = ReadFile(ToUtf8(f->FileName()));
  ASSERT_FALSE(disk.empty());
  const Cardinal size = GetTextFontData(f, 0, 0, nullptr, 0);
  ASSERT_EQ(size, disk.size());
  std::vector<Byte> bytes(size);
  ASSERT_EQ(GetTextFontData(f, 0, 0, bytes.data(), size), size);
  EXPECT_EQ(bytes, disk);
  EXPECT_EQ(FontFileBytes(f), disk);
  EXPECT_THROW(FontFileBytes(nullptr), EArgumentException);
}

// A face of a collection is handed out as a font of its own: the PDF export embeds one face
// as its font file, and a collection there would not load.
TEST(FontData, FaceOfACollectionIsAStandaloneFont) {
  TFontDesc d;
  d.FaceName = u"Arial";
  const TTextFont* regular = SelectTextFont(d);
  d.Weight = FW_BOLD;
  const TTextFont* bold = SelectTextFont(d);
  ASSERT_NE(regular->FileName(), bold->FileName());
  TestSupport::TempDir dir;
  const auto ttc = dir / "pair.ttc";
  WriteFile(ttc, MakeCollection({ReadFile(ToUtf8(regular->FileName())), ReadFile(ToUtf8(bold->FileName()))}));

  const TTextFont* second = TextFontFromFile(FromUtf8(ttc.string()), 1, 40);
  EXPECT_EQ(second->FaceIndex(), 1);
  EXPECT_EQ(second->OutlineTextMetric().otmpStyleName, u"Bold");
  EXPECT_THROW(TextFontFromFile(FromUtf8(ttc.string()), 2, 40), EFOpenError);

  EXPECT_EQ(GetTextFontData(second, MakeTableTag('t', 't', 'c', 'f'), 0, nullptr, 0), FONT_DATA_ERROR);
  const std::vector<Byte> standalone = FontFileBytes(second);
  ASSERT_GT(standalone.size(), 12u);
  EXPECT_EQ(U32(standalone.data()), 0x00010000u);
  EXPECT_EQ(GetTextFontData(second, 0, 0, nullptr, 0), standalone.size());
  // Checksums are whole: the file sums to the magic value the head table's adjustment aims at.
  Cardinal sum = 0;
  for (size_t i = 0; i < standalone.size(); i += 4) sum += U32(standalone.data() + i);
  EXPECT_EQ(sum, 0xB1B0AFBAu);

  // The standalone font is the bold face: same tables, same glyphs and advances.
  const TTextFont* boldAt40 = TextFontAtSize(bold, 40);
  for (Cardinal tag : {MakeTableTag('c', 'm', 'a', 'p'), MakeTableTag('g', 'l', 'y', 'f'),
                       MakeTableTag('h', 'm', 't', 'x'), MakeTableTag('n', 'a', 'm', 'e')})
    EXPECT_EQ(Table(second, tag), Table(boldAt40, tag));
  const auto face = dir / "face.ttf";
  WriteFile(face, standalone);
  const TTextFont* reloaded = TextFontFromFile(FromUtf8(face.string()), 0, 40);
  EXPECT_EQ(reloaded->OutlineTextMetric().otmpStyleName, u"Bold");
  const TShapedLine a = ShapeText(reloaded, u"Invoice 2024");
  const TShapedLine b = ShapeText(boldAt40, u"Invoice 2024");
  ASSERT_EQ(a.Runs.size(), b.Runs.size());
  for (size_t i = 0; i < a.Runs.size(); ++i) {
    EXPECT_EQ(a.Runs[i].Glyphs, b.Runs[i].Glyphs);
    EXPECT_EQ(a.Runs[i].Advances, b.Runs[i].Advances);
  }
}

}  // namespace

TEST(FontData, SubsetKeepsTheGlyphsAtTheirIds) {
  const TTextFont* f = Arial();
  const std::vector<Byte> whole = FontFileBytes(f);
  const std::vector<Byte> maxp = Table(f, MakeTableTag('m', 'a', 'x', 'p'));
  ASSERT_GE(maxp.size(), 6u);
  const Word glyphs = Word(maxp[4] << 8 | maxp[5]);
  // The last glyph of the face and an accented letter (a composite of two outlines).
  const std::vector<Word> kept = {f->GlyphOf(U'A'), f->GlyphOf(U'\u00C5'), Word(glyphs - 1)};
  const std::vector<Byte> subset = SubsetFontFileBytes(f, kept);
  ASSERT_FALSE(subset.empty());
  EXPECT_EQ(U32(subset.data()), 0x00010000u);
  EXPECT_LT(subset.size(), whole.size() / 4);
  EXPECT_TRUE(HasTrueTypeOutlines(f));
  // Loaded back, the subset has as many glyph slots as the face and the kept outlines in them.
  TestSupport::TempDir dir;
  const auto path = dir / "subset.ttf";
  WriteFile(path, subset);
  const TTextFont* back = TextFontFromFile(FromUtf8(path.string()), 0, 1000);
  ASSERT_NE(back, nullptr);
  const std::vector<Byte> backMaxp = Table(back, MakeTableTag('m', 'a', 'x', 'p'));
  ASSERT_GE(backMaxp.size(), 6u);
  EXPECT_EQ(Word(backMaxp[4] << 8 | backMaxp[5]), glyphs);
  EXPECT_TRUE(Table(back, MakeTableTag('G', 'S', 'U', 'B')).empty());
  EXPECT_FALSE(Table(back, MakeTableTag('g', 'l', 'y', 'f')).empty());
}

TEST(FontData, CffCharacterIdsFollowTheCharset) {
  // A CID-keyed CFF face cut out of a CJK collection face with its glyphs numbered afresh: its
  // charset keeps the collection's character ids, so glyph g is not found as character g.
  const auto path = TestSupport::SourcePath("tests/platform/text/fixtures/cid-keyed-reordered.otf");
  const TTextFont* f = TextFontFromFile(FromUtf8(path.string()), 0, 1000);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(HasCffOutlines(f));
  EXPECT_FALSE(HasTrueTypeOutlines(f));
  const std::vector<Word> cids = CffCharacterIds(f);
  ASSERT_EQ(cids.size(), 23u);
  EXPECT_EQ(cids[0], 0);
  const Word fa = f->GlyphOf(U'\u53D1');
  ASSERT_NE(fa, 0);
  EXPECT_NE(cids[fa], fa);
  // Every glyph has a character id of its own.
  std::vector<Word> sorted(cids);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  // The same read from the file's bytes; cut down to some glyphs, each kept glyph keeps its
  // character id (what a document written with them relies on).
  EXPECT_EQ(CffCharacterIds(ReadFile(path.string())), cids);
  const std::vector<Word> kept = {fa, f->GlyphOf(U'7')};
  const std::vector<Byte> subset = SubsetFontFileBytes(f, kept);
  ASSERT_FALSE(subset.empty());
  const std::vector<Word> subsetCids = CffCharacterIds(subset);
  for (Word g : kept) {
    ASSERT_LT(g, subsetCids.size());
    EXPECT_EQ(subsetCids[g], cids[g]) << g;
  }
  // The bare program (CFF version 1 header) carries the same charset.
  const std::vector<Byte> program = CffProgram(subset);
  ASSERT_GE(program.size(), 4u);
  EXPECT_EQ(program[0], 1);
  EXPECT_TRUE(CffProgram(FontFileBytes(Arial())).empty());
  // Faces that are not CID-keyed CFF have none: TrueType, and broken bytes.
  EXPECT_TRUE(CffCharacterIds(Arial()).empty());
  EXPECT_FALSE(HasCffOutlines(Arial()));
  EXPECT_TRUE(CffCharacterIds(std::vector<Byte>(100, 7)).empty());
}
