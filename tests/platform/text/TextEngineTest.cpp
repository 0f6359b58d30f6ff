// Font resolution, metrics, shaping, measuring and line breaking of the text engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/rtl/CodePages.h"
#include "platform/text/TextEngine.h"
#include "tests/platform/text/TextTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Compares by the last path component, so the expected names hold wherever the fonts are
// installed. Font is dereferenced without a check and must not be null.
std::string BaseName(const TTextFont* Font) {
  return std::filesystem::path(ToUtf8(Font->FileName())).filename().string();
}

using TextTestSupport::Select;

// The run that holds UTF-16 index i.
const TGlyphRun* RunAt(const TShapedLine& Line, Integer i) {
  // Start and Length are in UTF-16 units and the range is half-open. The result points into
  // Line.Runs, so Line must outlive it; a temporary line would leave the pointer dangling.
  for (const TGlyphRun& r : Line.Runs)
    if (i >= r.Start && i < r.Start + r.Length) return &r;
  // An index that no run covers gives null, so tests assert the pointer before reading through it.
  return nullptr;
}

// Position of the run holding index i in visual order (0 = leftmost).
Integer VisualIndex(const TShapedLine& Line, Integer i) {
  // Runs are stored from left to right, so the position in the vector is itself the visual
  // position.
  for (size_t v = 0; v < Line.Runs.size(); ++v)
    if (i >= Line.Runs[v].Start && i < Line.Runs[v].Start + Line.Runs[v].Length) return static_cast<Integer>(v);
  // -1 cannot be mistaken for a run and makes comparisons with an expected position fail.
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Font resolution

struct TResolutionCase {
  const char16_t* Face;
  Integer Weight;
  bool Italic;
  const char* File;
  // True would mean the engine thickens the glyphs itself. No row expects it, because bold
  // requests here end at a bold file or, for B Titr, at a face that is already bold.
  bool SyntheticBold;
  // True where the file has no slanted face and the engine slants the upright one, as for italic
  // Tahoma.
  bool SyntheticItalic;
};

TEST(TextEngineFonts, SubstitutionTableResolvesToInstalledFiles) {
  // The rows also fix how names are matched: case, outer blanks and doubled inner blanks do not
  // matter, so "  ARIAL " and "Times  New Roman" still resolve. Unknown and empty names end at
  // tahoma.ttf.
  const TResolutionCase cases[] = {
      {u"Tahoma", FW_NORMAL, false, "tahoma.ttf", false, false},
      {u"Tahoma", FW_BOLD, false, "tahomabd.ttf", false, false},
      {u"Tahoma", FW_NORMAL, true, "tahoma.ttf", false, true},
      {u"tahoma", FW_DONTCARE, false, "tahoma.ttf", false, false},
      {u"B Nazanin", FW_NORMAL, false, "nazli.ttf", false, false},
      {u"B Nazanin", FW_BOLD, false, "nazlib.ttf", false, false},
      {u"B Titr", FW_NORMAL, false, "titr.ttf", false, false},
      {u"B Titr", FW_BOLD, false, "titr.ttf", false, false},  // a bold face by design
      {u"B Yekan", FW_NORMAL, false, "NotoSansArabicUI-Regular.ttf", false, false},
      {u"B Yekan", FW_BOLD, false, "NotoSansArabicUI-Bold.ttf", false, false},
      {u"B Koodak", FW_NORMAL, false, "NotoSansArabicUI-Regular.ttf", false, false},
      {u"Arial", FW_NORMAL, false, "LiberationSans-Regular.ttf", false, false},
      {u"Arial", FW_BOLD, true, "LiberationSans-BoldItalic.ttf", false, false},
      {u"  ARIAL ", FW_NORMAL, false, "LiberationSans-Regular.ttf", false, false},
      {u"Times New Roman", FW_NORMAL, true, "LiberationSerif-Italic.ttf", false, false},
      {u"Times  New Roman", FW_NORMAL, false, "LiberationSerif-Regular.ttf", false, false},
      {u"Courier New", FW_BOLD, false, "LiberationMono-Bold.ttf", false, false},
      {u"No Such Face", FW_NORMAL, false, "tahoma.ttf", false, false},
      {u"Segoe UI", FW_BOLD, false, "tahomabd.ttf", false, false},
      {u"MS Sans Serif", FW_NORMAL, false, "tahoma.ttf", false, false},
      {u"Microsoft Sans Serif", FW_NORMAL, false, "tahoma.ttf", false, false},
      {u"Century", FW_NORMAL, false, "LiberationSerif-Regular.ttf", false, false},
      {u"Century Schoolbook", FW_BOLD, false, "LiberationSerif-Bold.ttf", false, false},
      {u"Century Gothic", FW_NORMAL, false, "LiberationSans-Regular.ttf", false, false},
      {u"Comic Sans MS", FW_NORMAL, false, "DejaVuSans.ttf", false, false},
      {u"", FW_NORMAL, false, "tahoma.ttf", false, false},
  };
  for (const TResolutionCase& c : cases) {
    // Names the failing row in the output, since all rows share the same assertion lines.
    SCOPED_TRACE(ToUtf8(c.Face) + " weight " + std::to_string(c.Weight) + (c.Italic ? " italic" : ""));
    // The negative height asks for an em of 16 pixels rather than a cell height.
    const TTextFont* f = Select(c.Face, -16, c.Weight, c.Italic);
    // Stops the test here, because the checks below dereference the font.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(BaseName(f), c.File);
    EXPECT_EQ(f->SyntheticBold(), c.SyntheticBold);
    EXPECT_EQ(f->SyntheticItalic(), c.SyntheticItalic);
    // The metrics report italic as requested even when the slant is synthetic, as in the third
    // row.
    EXPECT_EQ(f->TextMetric().tmItalic != 0, c.Italic);
    // Just a lower bound, since a face may be heavier than the weight asked for. Rows with a
    // normal or unspecified weight are not checked.
    if (c.Weight >= FW_BOLD) {
      EXPECT_GE(f->TextMetric().tmWeight, FW_BOLD);
    }
    // The offset used for thickening must be positive exactly when bold is synthetic; a nonzero
    // value on a real bold file would thicken it twice.
    EXPECT_EQ(f->EmboldenOffset() > 0, c.SyntheticBold);
  }
}

TEST(TextEngineFonts, SameDescriptionGivesSameFontObject) {
  // Compares pointers, not contents: equal descriptions must yield one shared object, which lets
  // other code compare fonts by address, as the shaping tests do.
  EXPECT_EQ(Select(u"Arial", -13), Select(u"Arial", -13));
  EXPECT_NE(Select(u"Arial", -13), Select(u"Arial", -14));
  // Two face names that resolve to the same file at the same size share the font.
  EXPECT_EQ(Select(u"Unknown One", -13), Select(u"Unknown Two", -13));
  const TTextFont* f = Select(u"Tahoma", -13);
  // TextFontAtSize takes the em in pixels as a positive number, unlike the Height of a
  // description, where positive means cell height.
  EXPECT_EQ(TextFontAtSize(f, 26)->PixelSize(), 26);
  EXPECT_EQ(TextFontAtSize(f, 26)->FileName(), f->FileName());
  // Height -13 gave an em of 13, so asking for 13 again must return the very same object and not
  // an equal copy.
  EXPECT_EQ(TextFontAtSize(f, 13), f);
}

TEST(TextEngineFonts, FontFromFileAndItsErrors) {
  const TTextFont* tahoma = Select(u"Tahoma", -20);
  // Borrows the path from a resolved font, so the test needs no fixed install location. The
  // arguments after it are the face index within the file and the pixel size.
  const TTextFont* f = TextFontFromFile(tahoma->FileName(), 0, 20);
  EXPECT_EQ(f->FamilyName(), u"Tahoma");
  EXPECT_EQ(f->PixelSize(), 20);
  EXPECT_THROW(TextFontFromFile(u"/no/such/font.ttf", 0, 12), EFOpenError);
  // The file holds one face, so index 1 is past the end. It fails with the same exception type as
  // a missing file, as does the negative index below.
  EXPECT_THROW(TextFontFromFile(tahoma->FileName(), 1, 12), EFOpenError);
  EXPECT_THROW(TextFontFromFile(tahoma->FileName(), -1, 12), EFOpenError);
  // A size that is not positive is a caller's mistake and has its own exception type, distinct
  // from the one for files that cannot be used.
  EXPECT_THROW(TextFontFromFile(tahoma->FileName(), 0, 0), EArgumentException);
  EXPECT_THROW(TextFontFromFile(tahoma->FileName(), 0, -3), EArgumentException);
  // The directory object must live until the last check, as the junk file lies inside it.
  TestSupport::TempDir dir;
  const auto junk = dir / "junk.ttf";
  {
    std::FILE* out = std::fopen(junk.c_str(), "wb");
    std::fputs("this is not a font file at all, only text", out);
    // Closing flushes the buffered text, so the engine finds the full content on disk when it
    // opens the file below.
    std::fclose(out);
  }
  // The file exists and can be read, so this covers the rejection of content that is no font,
  // which must look to the caller like a failed open.
  EXPECT_THROW(TextFontFromFile(FromUtf8(junk.string()), 0, 12), EFOpenError);
}

// ---------------------------------------------------------------------------------------------
// Metrics

TEST(TextEngineMetrics, HeightSemanticsAndCellMetrics) {
  const char16_t* faces[] = {u"Tahoma", u"B Nazanin", u"B Titr", u"B Yekan", u"Arial", u"Times New Roman",
                             u"Courier New"};
  // Covers the three meanings of a height: negative is the em size, positive is the whole cell,
  // and 0 selects the default size.
  const Integer heights[] = {-8, -12, -13, -16, -33, 10, 13, 16, 20, 41, 0};
  for (const char16_t* face : faces)
    for (Integer h : heights) {
      SCOPED_TRACE(ToUtf8(face) + " height " + std::to_string(h));
      const TTextFont* f = Select(face, h);
      const TTextMetric& tm = f->TextMetric();
      // Ascent and descent must add up to the cell exactly, so rounding them separately from the
      // height would fail here.
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
      EXPECT_GT(tm.tmAscent, 0);
      EXPECT_GE(tm.tmDescent, 0);
      EXPECT_GE(tm.tmInternalLeading, 0);
      EXPECT_GE(tm.tmExternalLeading, 0);
      // A positive height fixes the cell, and the em is then chosen to fit inside it, so the em
      // can be at most h.
      if (h > 0) {
        EXPECT_EQ(tm.tmHeight, h);  // cell height
        EXPECT_LE(f->PixelSize(), h);
      } else {
        // Height -13 gives an em of 13, and 0 gives the default of 16.
        const Integer em = h < 0 ? -h : 16;
        EXPECT_EQ(f->PixelSize(), em);
        EXPECT_GE(tm.tmHeight, em);
        // Internal leading is the part of the cell beyond the em: an em of 16 in a cell of 19
        // would leave 3.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - em);
      }
      EXPECT_GT(tm.tmAveCharWidth, 0);
      EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
      EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);

      const TOutlineTextMetric& om = f->OutlineTextMetric();
      // The em square is in the font's design units and does not change with the selected height.
      EXPECT_EQ(om.otmEMSquare, static_cast<Cardinal>(f->UnitsPerEm()));
      EXPECT_GT(om.otmAscent, 0);
      // The outline descent is signed and lies below the baseline, while tmDescent above is a
      // distance that is not negative.
      EXPECT_LT(om.otmDescent, 0);
      // The font box has its y axis pointing up, so Top is the larger number, the reverse of a
      // screen rectangle.
      EXPECT_GT(om.otmrcFontBox.Top, om.otmrcFontBox.Bottom);
      EXPECT_GT(om.otmrcFontBox.Right, om.otmrcFontBox.Left);
      // Zero is accepted because at small sizes the distance below the baseline can round away.
      EXPECT_LE(om.otmsUnderscorePosition, 0);
      // Of the heights listed, -33 alone passes this test; it is large enough for the underline
      // offset to survive rounding.
      if (h < -30) {
        EXPECT_LT(om.otmsUnderscorePosition, 0);
      }
      EXPECT_GT(om.otmsCapEmHeight, 0u);
      EXPECT_FALSE(om.PostScriptName.empty());
      // PostScript font names may not contain spaces, so the family name cannot simply be copied
      // here.
      EXPECT_EQ(om.PostScriptName.find(u' '), String::npos);
    }
}

TEST(TextEngineMetrics, ADefaultCharacterSetIsTheFacesOwn) {
  // Faces of the setup's font packages: Persian faces stand for Arabic even with Latin letters,
  // Latin faces for ANSI, faces of one other script for that script.
  const struct {
    const Char* Face;
    Byte CharSet;
  } faces[] = {{u"Nazli", ARABIC_CHARSET},          {u"Homa", ARABIC_CHARSET},
               {u"Noto Naskh Arabic", ARABIC_CHARSET}, {u"Tahoma", ARABIC_CHARSET},
               {u"Liberation Serif", ANSI_CHARSET},   {u"Noto Sans", ANSI_CHARSET},
               {u"Noto Sans Hebrew", HEBREW_CHARSET}, {u"Noto Sans Thai", THAI_CHARSET}};
  for (const auto& f : faces) {
    // Fills the description by hand because the Select helper has no parameter for the character
    // set.
    TFontDesc d;
    d.FaceName = f.Face;
    d.Height = -14;
    d.CharSet = DEFAULT_CHARSET;
    const TTextFont* font = SelectTextFont(d);
    // Asserts that the face itself was found. With a substitute in its place, the character set
    // below would describe another font.
    ASSERT_EQ(font->FamilyName(), f.Face);
    EXPECT_EQ(font->TextMetric().tmCharSet, f.CharSet) << UTF8Encode(f.Face);
    // The outline metrics carry their own copy of the text metrics, and both must agree.
    EXPECT_EQ(font->OutlineTextMetric().otmTextMetrics.tmCharSet, f.CharSet) << UTF8Encode(f.Face);
  }
}

TEST(TextEngineMetrics, CharacterSetsAndStyleInMetrics) {
  EXPECT_EQ(Select(u"Tahoma", -12)->TextMetric().tmCharSet, ARABIC_CHARSET);
  EXPECT_EQ(Select(u"Arial", -12)->TextMetric().tmCharSet, ANSI_CHARSET);
  TFontDesc d;
  d.FaceName = u"Arial";
  d.CharSet = ARABIC_CHARSET;
  // A character set named in the request is reported back, although the same face reports ANSI
  // when none is asked for.
  EXPECT_EQ(SelectTextFont(d)->TextMetric().tmCharSet, ARABIC_CHARSET);
  // Fixed pitch: the bit is set for proportional fonts only.
  EXPECT_EQ(Select(u"Courier New", -12)->TextMetric().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(Select(u"Arial", -12)->TextMetric().tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
  const TTextFont* italic = Select(u"Tahoma", -12, FW_NORMAL, true);
  // Italic Tahoma is slanted by the engine, yet it must report a nonzero angle. Negative means
  // leaning to the right.
  EXPECT_LT(italic->OutlineTextMetric().otmItalicAngle, 0);
  EXPECT_EQ(Select(u"Tahoma", -12)->OutlineTextMetric().otmItalicAngle, 0);
  // The bold face comes from a separate file but keeps the plain family name; the style shows in
  // the weight.
  EXPECT_EQ(Select(u"Tahoma", -12, FW_BOLD)->FamilyName(), u"Tahoma");
  EXPECT_EQ(Select(u"Tahoma", -12, FW_BOLD)->TextMetric().tmWeight, FW_BOLD);
}

TEST(TextEngineMetrics, CharWidthsAndAbcWidths) {
  const TTextFont* f = Select(u"Arial", -32);
  // Mixes wide, narrow and overhanging Latin letters, a blank, an Arabic letter and a Persian
  // digit. All are single UTF-16 units, which the cast to Char below relies on.
  for (char32_t ch : {U'A', U'W', U'i', U'f', U' ', U'1', U'\u0628', U'\u06F1'}) {
    SCOPED_TRACE(static_cast<unsigned>(ch));
    const Integer w = CharWidth(f, ch);
    const ABC abc = CharABCWidths(f, ch);
    EXPECT_GT(w, 0);
    // The three parts must add up to the advance. A and C can be negative where ink overhangs the
    // cell, while B is unsigned and needs the cast to keep the sum signed.
    EXPECT_EQ(abc.abcA + static_cast<Integer>(abc.abcB) + abc.abcC, w);
    // A character on its own measures as the shaped line of that character.
    EXPECT_EQ(w, TextExtent(f, std::u16string(1, static_cast<Char>(ch))).cx);
  }
  // A blank has no ink, so its whole advance belongs to A and C.
  EXPECT_EQ(CharABCWidths(f, U' ').abcB, 0u);
  // Fixed pitch face: every character the same width.
  const TTextFont* mono = Select(u"Courier New", -20);
  EXPECT_EQ(CharWidth(mono, U'i'), CharWidth(mono, U'W'));
  EXPECT_THROW(CharWidth(nullptr, U'a'), EArgumentException);
}

// ---------------------------------------------------------------------------------------------
// Shaping

// Beh three times joins as initial, medial and final; each differs from the isolated form.
TEST(TextEngineShaping, PersianLettersTakeJoinedForms) {
  for (const char16_t* face : {u"Tahoma", u"B Nazanin", u"B Titr", u"B Yekan"}) {
    SCOPED_TRACE(ToUtf8(face));
    const TTextFont* f = Select(face, -24);
    // GlyphOf looks up the character without shaping, which gives the isolated form to compare the
    // joined forms with.
    const Word isolated = f->GlyphOf(U'\u0628');
    // Glyph 0 is the missing glyph. If the face lacked the letter, the comparisons below would
    // prove nothing.
    ASSERT_NE(isolated, 0);
    const TShapedLine line = ShapeText(f, u"\u0628\u0628\u0628", true);
    ASSERT_EQ(line.Runs.size(), 1u);
    const TGlyphRun& run = line.Runs[0];
    EXPECT_TRUE(run.RightToLeft());
    EXPECT_EQ(run.Font, f);
    ASSERT_EQ(run.Glyphs.size(), 3u);
    // Visual order: the final form is leftmost, the initial form (character 0) rightmost.
    EXPECT_EQ(run.Clusters, (std::vector<Integer>{2, 1, 0}));
    // A set drops duplicates, so three entries out of three glyphs mean that initial, medial and
    // final forms all differ.
    std::set<Word> forms(run.Glyphs.begin(), run.Glyphs.end());
    EXPECT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms.count(isolated), 0u);
    // Alone, the letter keeps its isolated form.
    EXPECT_EQ(ShapeText(f, u"\u0628", true).Runs[0].Glyphs, std::vector<Word>{isolated});
    // ZWNJ stops the joining: the first beh becomes isolated, the second starts anew.
    const TShapedLine zwnj = ShapeText(f, u"\u0628\u200C\u0628", true);
    // The ZWNJ may leave a glyph of its own with no width. Filtering on the advance keeps the
    // check independent of that.
    std::vector<Word> visible;
    for (const TGlyphRun& r : zwnj.Runs)
      for (size_t i = 0; i < r.Glyphs.size(); ++i)
        if (r.Advances[i] > 0) visible.push_back(r.Glyphs[i]);
    EXPECT_EQ(visible, (std::vector<Word>{isolated, isolated}));
  }
}

TEST(TextEngineShaping, LamAlefLigatureIsOneCluster) {
  const TTextFont* f = Select(u"Tahoma", -20);
  const TShapedLine line = ShapeText(f, u"\u0644\u0627", true);
  ASSERT_EQ(line.Runs.size(), 1u);
  EXPECT_EQ(line.Runs[0].Glyphs.size(), 1u);
  // One flag per UTF-16 unit: lam starts the cluster and alef continues it.
  EXPECT_EQ(line.ClusterStarts, (std::vector<bool>{true, false}));
  // The ligature's width is shared by its two characters.
  EXPECT_EQ(line.CharWidths[0] + line.CharWidths[1], line.Width);
  // An odd width cannot be halved evenly: 15 units would be shared as 8 and 7.
  EXPECT_LE(std::abs(line.CharWidths[0] - line.CharWidths[1]), 1);
}

TEST(TextEngineShaping, RightToLeftParagraphWithLatinAndDigits) {
  const TTextFont* f = Select(u"Tahoma", -20);
  // "salam abc 123": the Latin and its digits read left to right inside the right-to-left line.
  const String text = u"\u0633\u0644\u0627\u0645 abc 123";
  // Indices in this text: the Persian word is 0 to 3, a space 4, "abc" 5 to 7, a space 8 and "123"
  // 9 to 11.
  const TShapedLine line = ShapeText(f, text, true);
  const TGlyphRun* persian = RunAt(line, 0);
  const TGlyphRun* latin = RunAt(line, 5);
  const TGlyphRun* digits = RunAt(line, 9);
  ASSERT_TRUE(persian && latin && digits);
  // Odd levels run right to left and even ones left to right. The paragraph is level 1, so
  // left-to-right text inside it rises to level 2.
  EXPECT_EQ(persian->Level, 1);
  EXPECT_EQ(latin->Level, 2);
  EXPECT_EQ(digits->Level, 2);
  // Visual: "abc 123" at the left, the Persian word at the right end.
  EXPECT_EQ(VisualIndex(line, 5), 0);
  EXPECT_EQ(VisualIndex(line, 0), static_cast<Integer>(line.Runs.size()) - 1);
  EXPECT_EQ(line.Runs.front().Clusters.front(), 5);
  // Inside the left-to-right part the digits follow the letters.
  std::vector<Integer> ltr;
  for (const TGlyphRun& r : line.Runs)
    if (!r.RightToLeft())
      for (Integer c : r.Clusters) ltr.push_back(c);
  // The space at 8 sits between two left-to-right pieces and joins them. The space at 4 borders
  // the Persian word and stays at level 1, so it is missing here.
  EXPECT_EQ(ltr, (std::vector<Integer>{5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(line.Runs.back().Clusters.back(), 0);  // first letter rightmost
  // Runs follow each other without gaps.
  Integer x = 0;
  for (const TGlyphRun& r : line.Runs) {
    EXPECT_EQ(r.X, x);
    x += r.Width;
  }
  EXPECT_EQ(x, line.Width);
}

TEST(TextEngineShaping, LeftToRightParagraphWithPersianAndDigits) {
  const TTextFont* f = Select(u"Tahoma", -20);
  // Digits after Persian letters are Arabic numbers: they stay with the Persian, at its left.
  const String text = u"abc \u0633\u0644\u0627\u0645 123";
  // Here "abc" is 0 to 2, the Persian word 4 to 7 and the digits 9 to 11.
  const TShapedLine line = ShapeText(f, text, false);
  EXPECT_EQ(RunAt(line, 0)->Level, 0);
  EXPECT_EQ(RunAt(line, 4)->Level, 1);
  // The digits nest inside the right-to-left part: level 2 keeps their own order left to right,
  // while the part as a whole places them after the word, thus to its left.
  EXPECT_EQ(RunAt(line, 9)->Level, 2);
  EXPECT_EQ(VisualIndex(line, 0), 0);
  EXPECT_LT(VisualIndex(line, 9), VisualIndex(line, 4));
  // Persian digits read left to right as well.
  const TShapedLine fa = ShapeText(f, u"\u06F1\u06F2\u06F3", true);
  ASSERT_EQ(fa.Runs.size(), 1u);
  // Even a line of nothing but Persian digits gets level 2 in a right-to-left paragraph, so its
  // clusters ascend.
  EXPECT_EQ(fa.Runs[0].Level, 2);
  EXPECT_EQ(fa.Runs[0].Clusters, (std::vector<Integer>{0, 1, 2}));
}

TEST(TextEngineShaping, MissingCharactersFallBackPerRun) {
  const TTextFont* arial = Select(u"Arial", -18);
  // Guards the premise of the test: were the face to cover Persian, no fallback would take place.
  ASSERT_FALSE(arial->HasChar(U'\u0633'));
  const TShapedLine line = ShapeText(arial, u"Hello \u0633\u0644\u0627\u0645 World", false);
  const TGlyphRun* latin = RunAt(line, 0);
  const TGlyphRun* persian = RunAt(line, 6);
  ASSERT_TRUE(latin && persian);
  EXPECT_EQ(latin->Font, arial);
  EXPECT_EQ(persian->Font->FamilyName(), u"Tahoma");
  // The fallback face is taken at the same em size, so mixed text keeps one scale.
  EXPECT_EQ(persian->Font->PixelSize(), arial->PixelSize());
  // A glyph of 0 would mean the fallback was chosen without covering the character.
  for (Word g : persian->Glyphs) EXPECT_NE(g, 0);
  // Bold asks the fallback for its bold face.
  const TTextFont* bold = Select(u"Arial", -18, FW_BOLD);
  const TShapedLine boldLine = ShapeText(bold, u"a\u0633", false);
  const TGlyphRun* boldPersian = RunAt(boldLine, 1);
  ASSERT_TRUE(boldPersian);
  EXPECT_EQ(BaseName(boldPersian->Font), "tahomabd.ttf");
  // A character no installed face has: the primary face's missing glyph, no failure.
  const TShapedLine none = ShapeText(arial, u"a\U000F0000b", false);
  ASSERT_FALSE(none.Runs.empty());
  // U+F0000 is a surrogate pair in UTF-16, so index 1 is its first half and 'b' is at index 3.
  EXPECT_EQ(RunAt(none, 1)->Font, arial);
}

TEST(TextEngineShaping, OddInputs) {
  const TTextFont* f = Select(u"Tahoma", -16);
  // An empty text is valid input and yields an empty line, unlike the null font at the end, which
  // throws.
  const TShapedLine empty = ShapeText(f, u"");
  EXPECT_TRUE(empty.Runs.empty());
  EXPECT_EQ(empty.Width, 0);
  EXPECT_TRUE(empty.PartialExtents().empty());
  // Unpaired surrogates, controls and marks at the start do not break anything.
  for (const String& s : {String(u"\xD800"), String(u"a\xDC00z"), String(u"\u064B\u0628"), String(u"\t\r\n"),
                          String(u"\u200F\u202Eabc\u202C"), String(u"\U0001F600 x")}) {
    const TShapedLine line = ShapeText(f, s, true);
    // Widths are kept per UTF-16 unit, not per character, so a surrogate pair has two entries and
    // an unpaired half has one.
    EXPECT_EQ(line.CharWidths.size(), s.size());
    Integer sum = 0;
    for (Integer w : line.CharWidths) sum += w;
    // The shares must add up to the line width even where a control has no visible glyph, or caret
    // positions would drift from the drawn text.
    EXPECT_EQ(sum, line.Width);
  }
  EXPECT_THROW(ShapeText(nullptr, u"a"), EArgumentException);
}

// ---------------------------------------------------------------------------------------------
// Measuring

struct TTextCase {
  const char16_t* Face;
  const char16_t* Text;
  bool RTL;
};

const TTextCase MeasureCases[] = {
    {u"Arial", u"The quick brown fox, 1234.", false},
    {u"Times New Roman", u"AVAWAY office", false},
    {u"Tahoma", u"\u0641\u0627\u06A9\u062A\u0648\u0631 \u0634\u0645\u0627\u0631\u0647 \u06F1\u06F2\u06F3", true},
    {u"B Nazanin", u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 Invoice 42", true},
    {u"B Yekan", u"\u0644\u0627\u0644\u0647 (\u0628\u0647\u0627\u0621) 10,000", true},
    {u"Arial", u"Total: \u0645\u0628\u0644\u063A 1,250", false},
};

TEST(TextEngineMeasure, ExtentsAgreeWithShaping) {
  for (const TTextCase& c : MeasureCases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    const TTextFont* f = Select(c.Face, -17);
    const String text = c.Text;
    const TShapedLine line = ShapeText(f, text, c.RTL);
    Integer advances = 0;
    for (const TGlyphRun& r : line.Runs)
      for (Integer a : r.Advances) advances += a;
    // Both sides are in 26.6 fixed point, that is, 64ths of a pixel, so the sum is exact.
    EXPECT_EQ(advances, line.Width);
    const TTextSize size = TextExtent(f, text, c.RTL);
    // Rounding to pixels happens once, on the total. Rounding each advance first could add up to a
    // different width.
    EXPECT_EQ(size.cx, Px26ToPx(line.Width));
    // The height comes from the font's cell and does not depend on which characters the text has,
    // nor on a fallback face.
    EXPECT_EQ(size.cy, f->TextMetric().tmHeight);

    std::vector<Integer> partial;
    // Starts at a value no call can produce, so a fit that is left unwritten shows up as a
    // failure.
    Integer fit = -5;
    // A limit of -1 means no limit, so the fit must cover the whole text.
    const TTextSize ex = TextExtentEx(f, text, -1, &fit, &partial, c.RTL);
    EXPECT_EQ(ex.cx, size.cx);
    EXPECT_EQ(fit, static_cast<Integer>(text.size()));
    ASSERT_EQ(partial.size(), text.size());
    // Partial extents are running totals in logical order even for right-to-left text, so they may
    // stay equal but not fall.
    for (size_t i = 1; i < partial.size(); ++i) EXPECT_LE(partial[i - 1], partial[i]) << i;
    EXPECT_EQ(partial.back(), size.cx);

    // Fit: the longest prefix of whole clusters within the limit.
    for (Integer limit : {0, 1, size.cx / 3, size.cx / 2, size.cx - 1, size.cx, size.cx + 50}) {
      TextExtentEx(f, text, limit, &fit, nullptr, c.RTL);
      Integer expected = 0;
      // Recomputes the fit independently. With partial extents 8, 16, 20 and a cluster spanning
      // the first two characters, limit 8 gives 0, limit 17 gives 2 and limit 20 gives 3.
      for (size_t i = 0; i < partial.size() && partial[i] <= limit; ++i)
        if (i + 1 == partial.size() || line.ClusterStarts[i + 1]) expected = static_cast<Integer>(i + 1);
      EXPECT_EQ(fit, expected) << "limit " << limit;
      // A fit of 0 has no last character, and index fit - 1 would wrap around to a huge value.
      if (fit > 0) {
        EXPECT_LE(partial[static_cast<size_t>(fit) - 1], limit);
      }
    }
  }
}

TEST(TextEngineMeasure, FitNeverSplitsACluster) {
  const TTextFont* f = Select(u"Tahoma", -20);
  const String text = u"\u0644\u0627\u0644\u0627";  // two lam-alef ligatures
  std::vector<Integer> partial;
  TextExtentEx(f, text, -1, nullptr, &partial);
  Integer fit = 0;
  // The first partial extent ends inside the first ligature, so this limit has room for half a
  // cluster.
  TextExtentEx(f, text, partial[0], &fit, nullptr, true);
  // Clusters begin at 0 and 2, so an odd fit would cut a ligature apart.
  EXPECT_EQ(fit % 2, 0);
}

TEST(TextEngineMeasure, AdvancesScaleFromUnitsPerEmByTruncation) {
  // The same glyphs at 2x the size are at most one 26.6 step less than twice as wide each.
  const TTextFont* small = Select(u"Arial", -11);
  const TTextFont* big = TextFontAtSize(small, 22);
  const TShapedLine a = ShapeText(small, u"Invoice");
  const TShapedLine b = ShapeText(big, u"Invoice");
  ASSERT_EQ(a.Runs.size(), 1u);
  // The glyphs must match one to one, since the loop below compares advances by position.
  ASSERT_EQ(a.Runs[0].Glyphs, b.Runs[0].Glyphs);
  for (size_t i = 0; i < a.Runs[0].Advances.size(); ++i) {
    // Truncation drops a fraction below 1, so doubling first can gain one step: 7.3 gives 7 and
    // 14, while 7.6 gives 7 and 15.
    EXPECT_GE(b.Runs[0].Advances[i], 2 * a.Runs[0].Advances[i]);
    EXPECT_LE(b.Runs[0].Advances[i], 2 * a.Runs[0].Advances[i] + 1);
  }
  // A character on its own: CharWidth is the rounded 26.6 advance.
  const TTextFont* thousand = TextFontAtSize(small, 1000);
  const TShapedLine t = ShapeText(thousand, u"i");
  EXPECT_EQ(Px26ToPx(t.Runs[0].Advances[0]), CharWidth(thousand, U'i'));
}

TEST(TextEngineMeasure, CallerAdvancesPlaceClusters) {
  const TTextFont* f = Select(u"Tahoma", -16);
  // Left to right: each character starts at the sum of the advances before it.
  const String latin = u"abc";
  const std::vector<Integer> dx{10, 20, 30};
  const TShapedLine l = ShapeText(f, latin, false, dx);
  // Caller advances are whole pixels and Width is in 64ths: 10 + 20 + 30 = 60 pixels, stored as
  // 3840.
  EXPECT_EQ(l.Width, 60 * 64);
  ASSERT_EQ(l.Runs.size(), 1u);
  // Differences are compared rather than absolute positions, so an offset shared by the glyphs
  // does not matter.
  EXPECT_FLOAT_EQ(l.Runs[0].Positions[1].X - l.Runs[0].Positions[0].X, 10.0f);
  // The third glyph starts after the first two advances, 10 + 20. The last advance, 30, shows in
  // Width alone.
  EXPECT_FLOAT_EQ(l.Runs[0].Positions[2].X - l.Runs[0].Positions[0].X, 30.0f);
  EXPECT_EQ(l.CharWidths, (std::vector<Integer>{640, 1280, 1920}));
  // Right to left: each cluster's glyphs sit at the right edge of its cell.
  const String persian = u"\u0628\u0628\u0628";
  const TShapedLine r = ShapeText(f, persian, true, dx);
  EXPECT_EQ(r.Width, 60 * 64);
  const TGlyphRun& run = r.Runs[0];
  for (size_t k = 0; k < run.Glyphs.size(); ++k) {
    // Visual cells from the left: char 2 [0,30), char 1 [30,50), char 0 [50,60).
    const Integer c = run.Clusters[k];
    const float cellRight = c == 2 ? 30.0f : c == 1 ? 50.0f : 60.0f;
    // Adding the glyph's own advance and taking out its shaping offset gives its right edge. The
    // tolerance is slightly more than one 26.6 step, which is 1/64 or about 0.016.
    EXPECT_NEAR(run.Positions[k].X + run.Advances[k] / 64.0f - run.OffsetsX[k] / 64.0f, cellRight, 0.02f);
  }
  // One advance is needed per UTF-16 unit; two for three letters is refused rather than padded.
  EXPECT_THROW(ShapeText(f, persian, true, std::vector<Integer>{1, 2}), EArgumentException);
}

// ---------------------------------------------------------------------------------------------
// Line breaking

struct TBreakCase {
  const char16_t* Text;
  std::vector<Integer> Breaks;  // indices before which a break may come
};

TEST(TextEngineLineBreaks, BreaksAfterSpacesAndHyphens) {
  // An index names the first character of the new line. A row of blanks gives one break, after its
  // last blank, so "a  b" breaks at 3; trailing blanks give none. Hyphens break between letters or
  // before a blank, not when doubled or leading.
  const TBreakCase cases[] = {
      {u"", {}},
      {u"word", {}},
      {u"two words", {4}},
      {u"a  b", {3}},
      {u"  lead", {2}},
      {u"trail  ", {}},
      {u"tab\there", {4}},
      {u"well-known fact", {5, 11}},
      {u"a - b", {2, 4}},
      {u"--x", {}},
      {u"x--y", {}},
      {u"no\u00A0break", {}},
      {u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645", {9}},
      {u"\u0641\u0627\u06A9\u062A\u0648\u0631 \u06F1\u06F2\u06F3 \u0631\u06CC\u0627\u0644", {7, 11}},
      {u"\u0633\u0644\u0627\u0645\u060C \u062F\u0646\u06CC\u0627", {6}},
  };
  for (const TBreakCase& c : cases) {
    const String text = c.Text;
    SCOPED_TRACE(ToUtf8(text));
    const std::vector<bool> b = LineBreakOpportunities(text);
    // One flag per UTF-16 unit, and none for the end of the text, so the empty string gives an
    // empty result.
    ASSERT_EQ(b.size(), text.size());
    std::vector<Integer> got;
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i]) got.push_back(static_cast<Integer>(i));
    EXPECT_EQ(got, c.Breaks);
  }
}

}  // namespace
