// Text in the exported file: Persian and Latin come back from a text extractor as the source
// text in reading order, joined letters map back to their characters, characters a font lacks
// are drawn from another face instead of vanishing, and every font goes in as one face of its
// own with sound descriptor values.
#include <regex>
#include <sstream>

#include "tests/report/export/PdfFixtures.h"
#include "platform/text/ShapeCount.h"
#include "platform/text/TextEngine.h"
#include "report/export/PdfFonts.h"

using namespace PdfFixtures;

namespace {

std::string ExportText(TfrxReport* Report, TfrxPDFExport& F, const std::string& Name, std::string* Pdf = nullptr) {
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / Name).string();
  EXPECT_TRUE(ExportToFile(Report, F, path));
  if (Pdf) *Pdf = TestSupport::ReadFile(path);
  return RunTool("pdftotext '" + path + "' - 2>&1");
}

}  // namespace

TEST(PdfText, PersianAndLatinComeBackInReadingOrder) {
  REQUIRE_TOOLS("pdftotext");
  TInvoiceReport r;
  r.AddDecorations();
  r.Prepare(2, 6);
  TfrxPDFExport f(nullptr);
  const std::string text = Letters(ExportText(r.Report.get(), f, "text.pdf"));
  const String expected[] = {u"فاکتور فروش کالا و خدمات", u"Invoice No. 1403/125 - Quorvin", u"مبلغ کل 1,250,000 ریال",
                             RowText(1), RowText(6), RowText(12), u"15,000", u"Page 2"};
  for (const String& e : expected) EXPECT_NE(text.find(Letters(UTF8Encode(e))), std::string::npos) << Utf8(e);
}

TEST(PdfText, JoinedLettersMapBackToTheirCharacters) {
  TInvoiceReport r;
  TfrxPDFExport f(nullptr);
  TFont font;
  font.SetName(u"Tahoma");
  TfrxPDFFont* pdfFont = f.FindOrAddFont(&font);
  // "لا" is one glyph in Tahoma: it stands for the lam, and a sliver to its left (the face's
  // space glyph, no ink, under a code of its own) for the alef. Written left to right as shown,
  // the glyphs' texts read from the right give the word as typed, and the sliver stands after
  // the lam for extractors that read by position too.
  auto readFromTheRight = [&](const TfrxPDFShapedLine& Line) {
    String shown;
    for (const TfrxPDFGlyphPiece& p : Line.Pieces)
      for (Word code : p.Codes) {
        const auto at = std::find(pdfFont->UsedCodes.begin(), pdfFont->UsedCodes.end(), code);
        if (at != pdfFont->UsedCodes.end()) shown += pdfFont->UsedAlphabetUnicode[size_t(at - pdfFont->UsedCodes.begin())];
      }
    return String(shown.rbegin(), shown.rend());
  };
  const auto shaped = pdfFont->RemapString(u"کالا", true);
  const TfrxPDFShapedLine& line = *shaped;
  ASSERT_EQ(line.Pieces.size(), 1u);
  const TfrxPDFGlyphPiece& piece = line.Pieces[0];
  ASSERT_EQ(piece.Glyphs.size(), 4u);
  EXPECT_EQ(std::count(piece.Slivers.begin(), piece.Slivers.end(), true), 1);
  EXPECT_TRUE(piece.Slivers[0]);
  EXPECT_EQ(piece.Advances[0], 0);
  EXPECT_EQ(readFromTheRight(line), u"کالا");
  EXPECT_FALSE(line.NeedsActualText);
  // A ligature with a mark on it (three characters in two glyphs): the ligature's glyph stands
  // for its letters, the mark's for the mark, and the line needs no text beside its glyphs.
  const auto marked = pdfFont->RemapString(u"لاَ", true);
  EXPECT_FALSE(marked->NeedsActualText);
  EXPECT_EQ(readFromTheRight(*marked), u"لاَ");
  // The same glyph met again with the same text is known; every glyph is listed once for each
  // text it stands for.
  pdfFont->RemapString(u"کالا کالا", true);
  std::vector<std::pair<Word, String>> sorted;
  for (size_t i = 0; i < pdfFont->UsedAlphabet.size(); ++i)
    sorted.emplace_back(pdfFont->UsedAlphabet[i], pdfFont->UsedAlphabetUnicode[i]);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// A ligature with a mark on it (three characters in two glyphs) copies as typed from its glyphs
// alone: no replacement text.
TEST(PdfText, LigaturesWithMarksCopyAsTyped) {
  REQUIRE_TOOLS("pdftotext");
  TInvoiceReport r;
  r.Latin->SetText(u"لاَ");
  r.Latin->SetRTLReading(true);
  r.Latin->Font()->SetName(u"Tahoma");
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  std::string pdf;
  const std::string text = Letters(ExportText(r.Report.get(), f, "marks.pdf", &pdf));
  const std::vector<std::string> content = ContentStreams(pdf);
  ASSERT_EQ(content.size(), 1u);
  EXPECT_EQ(content[0].find("/ActualText"), std::string::npos);
  EXPECT_NE(text.find(Letters("لاَ")), std::string::npos) << text;
}

// Right-to-left lines are written glyph by glyph in the order of their characters, each moved
// to where it is shown: a glyph costs its code as two raw bytes and its move as a bare whole
// number, not a hexadecimal string and a number with decimals and blanks around it (which made
// pages half as large again).
TEST(PdfText, RightToLeftLinesCostFewBytesPerGlyph) {
  TInvoiceReport r;
  std::vector<String> lines;
  for (Integer i = 0; i < 30; ++i) lines.push_back(u"فروشگاه نوشت‌افزار مهر کالای شماره " + RowText(i).substr(12));
  r.PrepareLines(lines);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  const std::vector<std::string> content = ContentStreams(pdf);
  ASSERT_EQ(content.size(), 1u);
  size_t bytes = 0, chars = 0, shown = 0;
  std::istringstream in(content[0]);
  // A direction mark PDFium need not read is a show operator of its own: a move and one code.
  const std::regex mark(R"(\[-?[0-9.]+(<[0-9A-F]{2,4}>|\((\\[0-7]{3}|\\.|[^\\)])\))\] TJ\r)");
  for (std::string line; std::getline(in, line);)
    if (line.size() > 3 && line.compare(line.size() - 3, 3, "TJ\r") == 0 && line.find("/Span") == std::string::npos) {
      bytes += line.size();
      if (!std::regex_match(line, mark)) ++shown;
    }
  // The rows and the header's title.
  for (const String& l : lines) chars += l.size();
  chars += r.Title->Text().size();
  ASSERT_EQ(shown, lines.size() + 1);
  EXPECT_LE(double(bytes) / double(chars), 10.0) << bytes << " bytes for " << chars << " characters";
}

TEST(PdfText, CharactersTheFontLacksComeFromAnotherFace) {
  REQUIRE_TOOLS("pdftotext", "pdffonts");
  TInvoiceReport r;
  // Tahoma has no Georgian letters.
  r.Latin->SetText(u"Tbilisi თბილისი 2026");
  r.Latin->Font()->SetName(u"Tahoma");
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  const std::string text = Letters(ExportText(r.Report.get(), f, "fallback.pdf"));
  EXPECT_NE(text.find(Letters("Tbilisi თბილისი 2026")), std::string::npos) << text;
  const std::string fonts = RunTool("pdffonts '" + TestSupport::OutputPath("pdf/fallback.pdf").string() + "'");
  // Tahoma for the Latin letters and digits, another face for the Georgian ones, each cut down
  // to its glyphs (six letters before its name).
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\n[A-Z]{6}\\+Tahoma "))) << fonts;
  std::istringstream lines(fonts);
  std::string line;
  Integer faces = 0;
  while (std::getline(lines, line)) faces += line.find("CID TrueType") != std::string::npos;
  EXPECT_EQ(faces, 4) << fonts;  // the header's two fonts, Tahoma and the fallback face
}

TEST(PdfText, FontsGoInAsSingleFacesWithSoundDescriptors) {
  TInvoiceReport r;
  r.Latin->Font()->SetStyle(TFontStyles{fsItalic});
  r.Prepare(1, 2);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  // Each font file is a TrueType or OpenType font, never a collection.
  const std::regex fileRef("/FontFile2 (\\d+) 0 R");
  Integer files = 0;
  for (std::sregex_iterator it(pdf.begin(), pdf.end(), fileRef), end; it != end; ++it) {
    const std::string head = (*it)[1].str() + " 0 obj\r\n";
    const size_t obj = pdf.find(head);
    ASSERT_NE(obj, std::string::npos);
    const size_t data = pdf.find("stream\r\n", obj) + 8;
    const std::string magic = pdf.substr(data, 4);
    EXPECT_TRUE(magic == std::string("\0\1\0\0", 4) || magic == "true" || magic == "OTTO") << head;
    ++files;
  }
  EXPECT_EQ(files, 4);  // Tahoma bold, Arial italic, Tahoma, Arial
  // The italic angle is in degrees; only the italic face leans.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/FontName /[A-Z]{6}\\+Arial,Italic\r\n(?:.*\r\n)*?/ItalicAngle (-?[0-9.]+)")));
  EXPECT_GT(std::stod(m[1]), -20);
  EXPECT_LT(std::stod(m[1]), -5);
  EXPECT_NE(pdf.find("/ItalicAngle 0\r\n"), std::string::npos);
  // The map names its character collection once.
  EXPECT_EQ(pdf.find("/Ordering (Identity)\r\n/Supplement"), std::string::npos);
  EXPECT_NE(pdf.find("/Ordering (UCS)\r\n/Supplement 0\r\n"), std::string::npos);
}

TEST(PdfText, FontNamesAreSinglePdfNames) {
  TfrxPDFExport f(nullptr);
  const struct {
    const char16_t* Face;
    TFontStyles Style;
    const char* Expected;
  } cases[] = {
      {u"Times New Roman", {}, "Times#20New#20Roman"},
      {u"Tahoma", {fsBold}, "Tahoma,Bold"},
      {u"Tahoma", {fsBold, fsItalic}, "Tahoma,BoldItalic"},
      {u"A#(B)/C", {fsItalic}, "A#23#28B#29#2FC,Italic"},
      {u"بی نازنین", {}, "#C8#ED#20#E4#C7#D2#E4#ED#E4"},
  };
  for (const auto& c : cases) {
    TFont font;
    font.SetName(c.Face);
    font.SetStyle(c.Style);
    EXPECT_EQ(f.FindOrAddFont(&font)->GetFontName(), c.Expected) << Utf8(c.Face);
  }
  // Size, colour, underline and strike-out do not make another font; bold and italic do.
  TFont u;
  u.SetName(u"Tahoma");
  u.SetStyle(TFontStyles{fsBold, fsUnderline, fsStrikeOut});
  TFont plainBold;
  plainBold.SetName(u"Tahoma");
  plainBold.SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(f.FindOrAddFont(&u), f.FindOrAddFont(&plainBold));
  TFont a, b;
  a.SetName(u"Arial");
  b.SetName(u"Arial");
  b.SetSize(30);
  b.SetColor(clRed);
  EXPECT_EQ(f.FindOrAddFont(&a), f.FindOrAddFont(&b));
}

TEST(PdfText, StylesWithoutAFaceOfTheirOwnAreSlanted) {
  // Tahoma has no italic face: its italic text is slanted as the screen slants it.
  TInvoiceReport r;
  r.Latin->Font()->SetName(u"Tahoma");
  r.Latin->Font()->SetStyle(TFontStyles{fsItalic});
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const auto content = ContentStreams(ExportToBytes(r.Report.get(), f));
  ASSERT_EQ(content.size(), 1u);
  EXPECT_TRUE(std::regex_search(content[0], std::regex("BT\r\n1 0 0.21 1 [0-9.]+ [0-9.]+ Tm\r\n"))) << content[0];
}

// The export takes each memo line's glyphs from the line its layout shaped: once the pages have
// been laid out and drawn as the preview draws them, writing them to PDF, in any font size the
// export uses, hands no run to the shaper.
TEST(PdfText, ExportShapesNothingTheLayoutShaped) {
  TInvoiceReport r;
  r.AddDecorations();
  r.Prepare(3, 12);
  TfrxPreviewPages* pages = r.Pages();
  ClearShapeCache();
  const uint64_t start = RunsShapedInThread();
  TBitmap screen;
  screen.SetSize(900, 1200);
  for (Integer i = 0; i < pages->Count(); ++i) pages->DrawPage(i, screen.Canvas(), 1, 1, 0, 0);
  const uint64_t laidOut = RunsShapedInThread();
  ASSERT_GT(laidOut, start) << "the preview shaped nothing: the check would prove nothing";
  const TShapeCacheStats before = ShapeCacheStats();

  TfrxPDFExport f(nullptr);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(RunsShapedInThread(), laidOut);
  // The export did take its text from the cached shaping.
  const TShapeCacheStats after = ShapeCacheStats();
  EXPECT_GT(after.WordHits + after.Hits, before.WordHits + before.Hits);
}

// A line the memo layout shaped (left to right, at its own size) gives the PDF exactly the
// glyphs, advances, faces and text the PDF font's own shaping gives, in either paragraph
// direction: where the layout's line cannot tell, the font shapes the line itself.
TEST(PdfText, LinesFromTheLayoutGiveWhatTheFontsOwnShapingGives) {
  EnsureUnits();
  const String lines[] = {u"فاکتور فروش کالا و خدمات",
                          u"مبلغ کل 1,250,000 ریال",
                          u"با شماره ۰۲۱-۸۸۷۷۶۶۵۵ یا 0912-345-6789 تماس بگیرید.",
                          u"واحد حقوقی (Legal) مشورت کنید",
                          u"Invoice Manager 2.4 with USB-C",
                          u"Invoice No. 1403/125 - Quorvin",
                          u"1,250,000",
                          u"15:30",
                          u"۱۴۰۳/۰۹/۲۱",
                          u"-5",
                          u"12 345",
                          u"می‌شود؛ «نقل» قول",
                          u"٣٤٥ مورد",
                          u"سلام 😀 دنیا",
                          u"Total: 42",
                          u" فاصله در دو سو "};
  for (const char16_t* family : {u"Tahoma", u"Arial"}) {
    TFont font;
    font.SetName(family);
    for (bool rtl : {false, true}) {
      // Each side in an export of its own, so neither finds the other's lines.
      TfrxPDFExport own(nullptr), reused(nullptr);
      TfrxPDFFont* ownFont = own.FindOrAddFont(&font);
      TfrxPDFFont* reusedFont = reused.FindOrAddFont(&font);
      for (double size : {83.33, 13.33}) {
        const TTextFont* layout = TextFontAtSize(ownFont->TextFont(), size);
        for (const String& line : lines) {
          SCOPED_TRACE(Utf8(line) + (rtl ? " rtl " : " ltr ") + std::to_string(size));
          const auto a = ownFont->RemapString(line, rtl);
          const auto b = reusedFont->RemapString(line, rtl, layout);
          EXPECT_EQ(a->VisualText, b->VisualText);
          EXPECT_EQ(a->NeedsActualText, b->NeedsActualText);
          ASSERT_EQ(a->Pieces.size(), b->Pieces.size());
          for (size_t p = 0; p < a->Pieces.size(); ++p) {
            EXPECT_EQ(a->Pieces[p].Font->Name, b->Pieces[p].Font->Name);
            EXPECT_EQ(a->Pieces[p].Glyphs, b->Pieces[p].Glyphs);
            EXPECT_EQ(a->Pieces[p].Advances, b->Pieces[p].Advances);
            EXPECT_EQ(a->Pieces[p].Spaces, b->Pieces[p].Spaces);
          }
        }
      }
    }
  }
}

// A span's /ActualText holds what its glyphs stand for in reading order, as the standard defines
// it: a piece of the typed line (a number shown in another order than typed), never the line
// turned around for one reader's pass, nor with direction marks in it.
TEST(PdfText, ActualTextHoldsTheTypedTextInReadingOrder) {
  TInvoiceReport r;
  const std::vector<String> lines = {u"تلفن همراه: ۰۹۳۵-۱۲۳-۴۵۶۷", u"کد اقتصادی ۴۱۱۱-۵۵۵۶-۳۳۳۲",
                                     u"مبلغ کل 1,250,000 ریال", u"(مالیات بر ارزش افزوده ۹٪)",
                                     u"تاریخ تحویل 2025-01-20 ساعت 14:45"};
  r.PrepareLines(lines);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const std::vector<std::string> content = ContentStreams(ExportToBytes(r.Report.get(), f));
  ASSERT_EQ(content.size(), 1u);
  const std::string& c = content[0];
  size_t spans = 0;
  for (size_t at = c.find("/ActualText ("); at != std::string::npos; at = c.find("/ActualText (", at + 1)) {
    // The literal string's bytes: UTF-16 with its byte order mark, escapes undone.
    std::string bytes;
    for (size_t i = at + 13; i < c.size() && c[i] != ')'; ++i) {
      if (c[i] == '\\') {
        ++i;
        bytes += c[i] == 'r' ? '\r' : c[i] == 'n' ? '\n' : c[i];
      } else {
        bytes += c[i];
      }
    }
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes.substr(0, 2), "\xFE\xFF");
    String text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += Char((Byte(bytes[i]) << 8) | Byte(bytes[i + 1]));
    ++spans;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const String& l) { return l.find(text) != String::npos; }))
        << Utf8(text);
  }
  // The two phone and code numbers, shown with their groups in the other order.
  EXPECT_GE(spans, 2u);
}
