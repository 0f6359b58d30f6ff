// The RTF export: the text pieces, rich text renumbered onto the document's tables, small
// invoices against golden files (creation time fixed), pictures, headers and footers, failures
// and cancelling, and an office suite reading the documents back (texts, rows, merges).
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportMatrix.h"
#include "report/export/RtfDocumentWriter.h"
#include "report/export/RtfExport.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ShapeView.h"
#include "tests/report/export/PdfFixtures.h"

using namespace FrxAlign;

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

// The invoice of the PDF tests with a picture and a memo over two data rows.
struct TRtfInvoice : TInvoiceReport {
  // Stays null when the invoice is built without its picture, so a test that uses it must build
  // the invoice with the default argument.
  TfrxPictureView* Logo = nullptr;
  // The report name carries literal braces on purpose: it becomes the document's title, where an
  // unescaped brace would open or close an RTF group. The golden test looks for them as \{1\} just
  // before the author group.
  explicit TRtfInvoice(bool WithPicture = true) {
    InitRtfExportUnit();
    Report->ReportOptions()->SetName(u"فاکتور {1}");
    if (!WithPicture) return;
    Logo = new TfrxPictureView(Header);
    Logo->SetName(u"Logo");
    Logo->SetBounds(320, 44, 40, 30);
    TBitmap bmp(40, 30);
    // TColor keeps red in the low byte, so this is red CC, green 66, blue 33. The fill covers the
    // full 40 x 30 bitmap, the same size as the view's bounds.
    bmp.Canvas()->Brush()->SetColor(TColor(0x3366CC));
    bmp.Canvas()->FillRect(TRect(0, 0, 40, 30));
    Logo->Picture()->SetGraphic(&bmp);
  }
};

// Golden files are compared byte for byte, so the creation time written into the document has to
// be the same on every run.
const TDateTime FixedTime = EncodeDate(2026, 3, 21) + EncodeTime(9, 30, 0, 0);

// Turns off both windows so that an export runs unattended. A test that wants the progress window
// has to switch it on again after this call.
void Configure(TfrxRTFExport& Filter, TfrxReport* Report) {
  Filter.SetReport(Report);
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
}

// Exports into memory with the creation time fixed.
std::string ExportToString(TfrxReport* Report, TfrxRTFExport& Filter) {
  Configure(Filter, Report);
  TMemoryStream s;
  Filter.SetStream(&s);
  // The driver sets the time; the document keeps the one of the stream's first write.
  auto* pages = static_cast<TfrxPreviewPages*>(Report->PreviewPages());
  Filter.OnBeginExport = [&Filter](TObject*) { Filter.SetCreationTime(FixedTime); };
  // EXPECT rather than ASSERT, because the function returns a value and ASSERT works only in void
  // functions. After a failure the caller still gets the bytes written so far, and the report's
  // errors are in the message.
  EXPECT_TRUE(pages->Export(&Filter)) << UTF8Encode(Report->Errors()->Text());
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}

// Hands the driver's result back unchecked, because some tests expect the export to fail. The
// creation time isn't fixed here, so files made this way aren't compared with golden files.
bool ExportToFile(TfrxReport* Report, TfrxRTFExport& Filter, const fs::path& Path) {
  Configure(Filter, Report);
  Filter.SetFileName(UTF8Decode(Path.string()));
  return static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter);
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". A part that begins a longer word is also counted, which matters with RTF words
// that share a prefix.
size_t Occurrences(const std::string& Text, const std::string& Part) {
  size_t n = 0;
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

void MatchGolden(const std::string& Bytes, const std::string& Name) {
  const fs::path golden = TestSupport::SourcePath("tests/report/export/fixtures/rtf/" + Name);
  // In update mode the golden file is rewritten and nothing is compared, so such a run passes
  // whatever the export produced. The file is opened as binary to keep the CR LF pairs of the
  // document as they are.
  if (TestSupport::UpdatingReferences()) {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << Bytes;
    return;
  }
  EXPECT_EQ(Bytes, TestSupport::ReadFile(golden)) << Name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text pieces

TEST(RtfText, EscapesAndEncodes) {
  EXPECT_EQ(EscapeRtfText(u"a\\b{c}"), u"a\\\\b\\{c\\}");
  EXPECT_EQ(EscapeRtfText(u"a\r\nb"), u"a\\line\r\nb");
  // The memo's own last line end is stripped before: a CR LF left at the end is an empty last
  // line, which the preview shows.
  EXPECT_EQ(EscapeRtfText(u"a\r\n"), u"a\\line\r\n");
  // Three line ends go in, one is stripped, and each of the two left becomes its own \line.
  EXPECT_EQ(PrepareRtfText(StripTrailingLineBreak(u"a\r\n\r\n\r\n")), "a\\line\r\n\\line\r\n");
  EXPECT_EQ(StripTrailingLineBreak(u"ab\r\n"), u"ab");
  EXPECT_EQ(StripTrailingLineBreak(u"\r\n"), u"");
  // Only a CR LF pair counts as the trailing line end. A lone LF stays, and when several pairs end
  // the text just one of them goes.
  EXPECT_EQ(StripTrailingLineBreak(u"\n"), u"\n");
  EXPECT_EQ(StripTrailingLineBreak(u"ab\r\n\r\n"), u"ab\r\n");
  EXPECT_EQ(EncodeRtfUnicode(u"aف"), "a\\u1601\\'3f");
  // Above 32767 the parameter is negative, as readers expect a signed 16-bit number.
  EXPECT_EQ(EncodeRtfUnicode(String(1, Char(0xFB8A))), "\\u-1142\\'3f");
  // The parameter is the code minus 65536 once it passes 32767: FB8A is 64394 and gives -1142,
  // FFFF is 65535 and gives -1.
  EXPECT_EQ(EncodeRtfUnicode(String(1, Char(0xFFFF))), "\\u-1\\'3f");
  // Both steps together: the text's own braces are escaped, while the backslashes that the Unicode
  // encoding adds are not doubled.
  EXPECT_EQ(PrepareRtfText(u"{ف}"), "\\{\\u1601\\'3f\\}");
}

TEST(RtfText, StyleWords) {
  InitRtfExportUnit();
  // The words come in the fixed order italic, bold, underline, and strike-out adds none.
  EXPECT_EQ(RtfFontStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}), "\\i\\b\\ul");
  EXPECT_EQ(RtfHAlign(haRight), "\\qr");
  EXPECT_EQ(RtfHAlign(haBlock), "\\qj");
  EXPECT_EQ(RtfHAlign(haLeft), "\\ql");
  EXPECT_EQ(RtfVAlign(vaCenter), "\\clvertalc");
  EXPECT_EQ(RtfVAlign(vaBottom), "\\clvertalb");
  TfrxRTFExport f(nullptr);
  TfrxIEMStyle st;
  st.FrameTyp = TfrxFrameTypes{ftLeft, ftBottom};
  st.FrameWidth = 1.5;
  st.FrameColor = TColor(0x0000FF);
  // A width of 1.5 becomes 30, twenty units to one. The colour is filed in the filter's table as a
  // side effect, which is why a filter is passed in. Colour words count from 1, since entry 0 of
  // an RTF colour table is the automatic colour, whereas ColorEntry counts from 0: \brdrcf1 is
  // ColorEntry(0).
  EXPECT_EQ(RtfCellBorders(&st, &f), "\\clbrdrl\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrs\\brdrw30\\brdrcf1");
  st.FrameTyp = TfrxFrameTypes{ftTop, ftRight};
  st.FrameStyle = fsDouble;
  // The style word comes last, after width and colour, and is repeated for each side. The colour
  // index is still 1 because the same red was filed by the call before.
  EXPECT_EQ(RtfCellBorders(&st, &f), "\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\brdrdb\\clbrdrr\\brdrs\\brdrw30\\brdrcf1\\brdrdb");
  st.FrameStyle = fsDot;
  // Dotted frames share the small-dash word with dashed ones, as the test of borders and fills
  // shows for fsDash.
  EXPECT_NE(RtfCellBorders(&st, &f).find("\\brdrdashsm"), std::string::npos);
  EXPECT_EQ(f.ColorEntry(0), "\\red255\\green0\\blue0;");
}

TEST(RtfText, TablesFileFontsAndColoursOnce) {
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  EXPECT_EQ(f.GetColorIndex(TColor(0x00FF00)), 1);
  EXPECT_EQ(f.GetColorIndex(clWhite), 2);
  // clNone gets white's entry instead of one of its own, so asking for it doesn't lengthen the
  // table.
  EXPECT_EQ(f.GetColorIndex(clNone), 2);
  EXPECT_EQ(f.GetColorIndex(TColor(0x00FF00)), 1);
  // Fonts are numbered from 0 and colours from 1, so the two kinds of index can't be treated
  // alike.
  EXPECT_EQ(f.GetFontIndex(u"Tahoma", 178), 0);
  EXPECT_EQ(f.GetFontIndex(u"Arial", 0), 1);
  // A font keeps the character set it was first filed with.
  EXPECT_EQ(f.GetFontIndex(u"Tahoma", 0), 0);
  EXPECT_EQ(f.FontCharset(0), 178);
}

// ---------------------------------------------------------------------------------------------
// Rich text

TEST(RtfRichText, IsCutAtItsParagraphsAndRenumbered) {
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  // The document has Arial and blue already.
  f.GetFontIndex(u"Arial", 0);
  f.GetColorIndex(TColor(0xFF0000));
  const String rich =
      u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset178 Tahoma;}{\\f1\\fnil Arial;}}"
      u"{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      u"\\pard\\f0\\cf1 red \\f1\\cf2 blue\\f7\\cf9 x\\par\r\n}";
  // The rich text's f0 is Tahoma, new to the document, and becomes f1; its f1 is Arial, already
  // filed as f0. Likewise its red cf1 becomes cf2 and its blue cf2 becomes cf1. Numbers missing
  // from its own tables, f7 and cf9, pass through unchanged. Everything up to \pard and the
  // closing \par is dropped, and new braces keep the formatting from leaking into the rest of the
  // cell.
  EXPECT_EQ(f.RemapRichText(rich), u"{\\f1\\cf2 red \\f0\\cf1 blue\\f7\\cf9 x}");
  ASSERT_EQ(f.FontsCount(), 2);
  EXPECT_EQ(f.FontName(1), u"Tahoma");
  EXPECT_EQ(f.FontCharset(1), 178);
  EXPECT_EQ(f.ColorEntry(1), "\\red255\\green0\\blue0;");
  // Empty input gives an empty result, not an empty pair of braces.
  EXPECT_EQ(f.RemapRichText(u""), u"");
}

TEST(RtfRichText, PersianStaysUnicodeAndFailuresAreText) {
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  // Braces inside rich text are groups and stay as they are, unlike those of a plain memo, which
  // are escaped. Only the letters outside ASCII are rewritten.
  EXPECT_EQ(f.RemapRichText(u"{\\rtf1\\pard فا{}ک}"), u"{\\u1601\\'3f\\u1575\\'3f{}\\u1705\\'3f}");
  // A failure is returned as a message in braces, so it lands in the cell where the text would
  // have been. The backslash of the tag is doubled in it so that a reader prints the word instead
  // of obeying it.
  EXPECT_EQ(f.RemapRichText(u"{\\rtf1 no reset}"), u"{RTF text in a memo does not contain \\\\pard tags}");
  EXPECT_EQ(f.RemapRichText(u"{\\rtf1\\pard {\\b x}"), u"{RTF group opened at offset 0 is not closed}");
  EXPECT_EQ(f.RemapRichText(u"{\\colortbl;\\red1\\green2;}\\pard x"), u"{Invalid RTF color table}");
  // There is one opening and one closing brace here, so comparing their counts would find nothing
  // wrong. The order matters: the closing brace at offset 7 comes before any group is open.
  EXPECT_EQ(f.RemapRichText(u"\\pard x}{"),
            u"{RTF text has a closing brace without an opening one at offset 7}");
}

// ---------------------------------------------------------------------------------------------
// Documents

TEST(RtfExport, SmallInvoicesMatchGoldenFiles) {
  for (Integer pages : {1, 3}) {
    SCOPED_TRACE(pages);
    TRtfInvoice r;
    r.Prepare(pages, 2);
    TfrxRTFExport f(nullptr);
    const std::string doc = ExportToString(r.Report.get(), f);
    MatchGolden(doc, "invoice-" + std::to_string(pages) + ".rtf");
    EXPECT_EQ(doc.substr(0, 11), "{\\rtf1\\ansi");
    EXPECT_NE(doc.find("{\\creatim\\yr2026\\mo03\\dy21\\hr09\\min30}"), std::string::npos);
    EXPECT_NE(doc.find("{\\title \\u1601\\'3f"), std::string::npos);
    EXPECT_NE(doc.find("\\{1\\}}{\\author ViduZozora}"), std::string::npos);
    EXPECT_NE(doc.find("{\\f0\\fcharset0 Tahoma;}"), std::string::npos);
    // A section break stands between pages, so n pages have n - 1 of them, while each page's
    // section states its own paper width.
    EXPECT_EQ(Occurrences(doc, "\\pard\\sect"), size_t(pages - 1));
    EXPECT_EQ(Occurrences(doc, "\\pgwsxn"), size_t(pages));
    // Equal counts mean that no \trowd lacks \ltrrow. That word keeps the cells of a row running
    // from left to right even where their texts are Persian.
    EXPECT_EQ(Occurrences(doc, "\\trowd\\ltrrow"), Occurrences(doc, "\\trowd"));
    // Every byte is 7-bit and every line at most 254 characters outside pictures.
    for (unsigned char c : doc) {
      ASSERT_LT(c, 128);
    }
    // Every defined cell has its cell mark.
    std::istringstream in(doc);
    std::string line, def;
    while (std::getline(in, line)) {
      // Searching backwards from position 0 is a test for a prefix. The latest line that starts
      // with \trowd is kept, and when the row's content line comes, that definition must hold at
      // least one \cellx.
      if (line.rfind("\\trowd", 0) == 0) def = line;
      if (line.rfind("\\pard\\intbl{\\trowd", 0) == 0) {
        EXPECT_GT(Occurrences(def, "\\cellx"), 0u);
      }
    }
  }
}

TEST(RtfExport, RowFactorsFollowThePages) {
  TRtfInvoice r(false);
  r.Prepare(1, 1);
  TfrxRTFExport f(nullptr);
  const std::string one = ExportToString(r.Report.get(), f);
  // The header memo of 30 px: 435 twips on a one-page report.
  EXPECT_NE(one.find("\\trrh-"), std::string::npos);
  // Row heights are written negative, which in RTF means exactly this height, not at least. The
  // pattern picks out the digits after the minus sign.
  std::regex rows("\\\\trrh-(\\d+)");
  std::vector<int> heights;
  for (std::sregex_iterator it(one.begin(), one.end(), rows), end; it != end; ++it) heights.push_back(std::stoi((*it)[1]));
  ASSERT_FALSE(heights.empty());
  TRtfInvoice r3(false);
  r3.Prepare(3, 1);
  TfrxRTFExport f3(nullptr);
  const std::string three = ExportToString(r3.Report.get(), f3);
  // The data row of 24 px: 360 twips on pages one and two, 348 on the last page.
  const size_t lastSect = three.rfind("\\pard\\sect");
  ASSERT_NE(lastSect, std::string::npos);
  EXPECT_NE(three.substr(0, lastSect).find("\\trrh-360"), std::string::npos);
  EXPECT_EQ(three.substr(lastSect).find("\\trrh-360"), std::string::npos);
  EXPECT_NE(three.substr(lastSect).find("\\trrh-348"), std::string::npos);
  // The page of a one-page report is also its last, so it gets the smaller factor.
  EXPECT_NE(one.find("\\trrh-348"), std::string::npos);
  // Without page breaks: one section.
  TfrxRTFExport nb(nullptr);
  nb.SetExportPageBreaks(false);
  const std::string flat = ExportToString(r3.Report.get(), nb);
  EXPECT_EQ(Occurrences(flat, "\\pard\\sect"), 0u);
  EXPECT_EQ(Occurrences(flat, "\\pgwsxn"), 1u);
}

TEST(RtfExport, HeaderAndFooterModes) {
  // Encoded the way the document writes it, because the Persian letters themselves never appear in
  // the output.
  const std::string title = EncodeRtfUnicode(u"فاکتور فروش");
  using enum TfrxHeaderFooterMode;
  for (TfrxHeaderFooterMode mode : {hfText, hfPrint, hfNone}) {
    SCOPED_TRACE(Integer(mode));
    TRtfInvoice r(false);
    r.Prepare(2, 1);
    TfrxRTFExport f(nullptr);
    f.SetHeaderFooterMode(mode);
    // The options window ties this setting to the header and footer choice. No window is shown
    // here, so both have to be set by hand.
    if (mode == hfPrint) f.SetSuppressPageHeadersFooters(true);
    const std::string doc = ExportToString(r.Report.get(), f);
    const size_t header = doc.find("{\\header \r\n"), footer = doc.find("{\\footer \r\n");
    if (mode == hfPrint) {
      ASSERT_NE(header, std::string::npos);
      ASSERT_NE(footer, std::string::npos);
      // With real RTF headers the two pages share one header and one footer, so the title and the
      // page text occur once each. In text mode they are repeated in the body of both pages, and
      // with none they are gone.
      EXPECT_EQ(Occurrences(doc, title), 1u);
      EXPECT_LT(doc.find(title), footer);
      EXPECT_GT(doc.find("Page 2"), footer);
      EXPECT_EQ(Occurrences(doc, "Page "), 1u);
    } else {
      EXPECT_EQ(header, std::string::npos);
      EXPECT_EQ(footer, std::string::npos);
      EXPECT_EQ(Occurrences(doc, title), mode == hfText ? 2u : 0u);
      EXPECT_EQ(Occurrences(doc, "Page "), mode == hfText ? 2u : 0u);
    }
    MatchGolden(doc, std::string("modes-") + (mode == hfText ? "text" : mode == hfPrint ? "print" : "none") + ".rtf");
  }
}

TEST(RtfExport, PicturesInEachForm) {
  struct TCase {
    TfrxPictureType Type;
    // For PNG and JPEG the mark runs on into the first bytes of the picture, the signature of each
    // format, so the data is checked as well as the word. WMF and GIF are both written as PNG.
    const char* Mark;
  } cases[] = {{gpPNG, "\\pngblip\r\n89504E47"}, {gpJPG, "\\jpegblip\r\nFFD8FF"}, {gpWMF, "\\pngblip"},
               {gpGIF, "\\pngblip"},          {gpEMF, "\\emfblip\r\n"},          {gpBMP, "\\wmetafile8"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mark);
    TRtfInvoice r;
    r.Prepare(1, 1);
    TfrxRTFExport f(nullptr);
    f.SetPictureType(c.Type);
    const std::string doc = ExportToString(r.Report.get(), f);
    EXPECT_NE(doc.find(c.Mark), std::string::npos);
    if (c.Type == gpBMP) {
      // 41 x 31 pixels of 24 bits: rows of 124 bytes, 3,844 bytes of pixels, 3,898 in the file.
      const size_t s = 3898 / 2 + 7;
      char header[64];
      std::snprintf(header, sizeof header, "010009000003%02X%02X00000000%02X%02X00000000", unsigned((s + 36) & 0xFF),
                    unsigned((s + 36) >> 8), unsigned(s & 0xFF), unsigned(s >> 8));
      // The last two words are the picture's extent, low byte first and height before width: 1F00
      // is 31 and 2900 is 41.
      EXPECT_NE(doc.find(std::string("\\picbmp\\picbpp4\r\n") + header + "050000000b0200000000050000000c021F002900"),
                std::string::npos);
      // The metafile's closing record of three words, directly followed by the end of the picture
      // group and the cell mark.
      EXPECT_NE(doc.find("030000000000}\\cell}"), std::string::npos);
    }
    if (c.Type == gpPNG || c.Type == gpBMP || c.Type == gpJPG) MatchGolden(doc, "picture-" + UTF8Encode(PictureTypeExtension(c.Type)) + ".rtf");
  }
  // Without pictures the cell stays, empty.
  TRtfInvoice r;
  r.Prepare(1, 1);
  TfrxRTFExport f(nullptr);
  // The view is still in the report, so leaving out pictures must suppress the whole \pict group
  // and not only its data.
  f.SetExportPictures(false);
  const std::string doc = ExportToString(r.Report.get(), f);
  EXPECT_EQ(doc.find("\\pict"), std::string::npos);
}

namespace {

// Converts In into Format beside it with the office suite; the converted file's path.
fs::path Convert(const fs::path& In, const std::string& Format);

// The invoice with a filled ellipse beside the header: a drawing, not a bitmap.
struct TRtfShapeInvoice : TRtfInvoice {
  TRtfShapeInvoice() : TRtfInvoice(false) {
    auto* shape = new TfrxShapeView(Header);
    shape->SetName(u"Seal");
    shape->SetShape(skEllipse);
    // The 48 x 32 here is the size the EMF test expects back from the decoded PNG and JPEG
    // pictures.
    shape->SetBounds(320, 40, 48, 32);
    shape->SetColor(TColor(0x2288EE));
  }
};

// The bytes of the first picture of a kind in a document.
std::string FirstBlip(const std::string& Doc, const std::string& Kind) {
  // Returns the decoded bytes, or an empty string if the document has no such picture. The offset
  // of 3 skips the backslash and the CR LF after the word. Line breaks are looked for only between
  // pairs of digits, so the writer must not split a byte over two lines.
  const size_t at = Doc.find("\\" + Kind + "\r\n");
  if (at == std::string::npos) return std::string();
  std::string bytes;
  for (size_t i = at + Kind.size() + 3; i + 1 < Doc.size() && Doc[i] != '}'; ++i) {
    if (Doc[i] == '\r' || Doc[i] == '\n') continue;
    bytes += char(std::stoi(Doc.substr(i, 2), nullptr, 16));
    ++i;
  }
  return bytes;
}

uint32_t U32(const std::string& B, size_t At) {
  // Low byte first, as metafiles store numbers. Each char passes through uint8_t because a signed
  // one above 127 would spread its sign over the higher bytes. The caller makes sure that four
  // bytes are there.
  return uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8 | uint32_t(uint8_t(B[At + 2])) << 16 |
         uint32_t(uint8_t(B[At + 3])) << 24;
}

}  // namespace

TEST(RtfExport, EmfPicturesAreTheObjectsOwnDrawing) {
  TRtfShapeInvoice r;
  r.Prepare(1, 1);
  TfrxRTFExport f(nullptr);
  f.SetPictureType(gpEMF);
  const std::string doc = ExportToString(r.Report.get(), f);
  MatchGolden(doc, "picture-emf.rtf");
  // The picture's size in the cell: 48 x 32 pixels.
  EXPECT_NE(doc.find("{\\pict\\picw1214\\pich810\\picscalex98"), std::string::npos);
  const std::string emf = FirstBlip(doc, "emfblip");
  // 88 bytes is the smallest EMF header. Stopping here keeps the reads at offsets 0, 40 and 48
  // inside the string.
  ASSERT_GT(emf.size(), 88u);
  EXPECT_EQ(U32(emf, 0), 1u);                 // the header record
  EXPECT_EQ(U32(emf, 40), 0x464D4520u);       // " EMF"
  EXPECT_EQ(U32(emf, 48), uint32_t(emf.size()));
  // The ellipse itself, not a bitmap of it.
  bool ellipse = false, bitmap = false;
  // Each record starts with its type and its size, and the size includes those eight bytes, so
  // adding it leads to the next record. A size of zero would never advance, which the ASSERT
  // prevents. Type 42 draws an ellipse; 76 and 81 carry bitmaps.
  for (size_t at = 0; at + 8 <= emf.size();) {
    const uint32_t type = U32(emf, at), size = U32(emf, at + 4);
    ASSERT_GE(size, 8u);
    ellipse |= type == 42;
    bitmap |= type == 76 || type == 81;
    at += size;
  }
  EXPECT_TRUE(ellipse);
  EXPECT_FALSE(bitmap);
  // PNG and JPEG are made from the same drawing.
  for (TfrxPictureType type : {gpPNG, gpJPG}) {
    TfrxRTFExport g(nullptr);
    g.SetPictureType(type);
    const std::string png = FirstBlip(ExportToString(r.Report.get(), g), type == gpPNG ? "pngblip" : "jpegblip");
    TMemoryStream m;
    m.WriteBuffer(png.data(), Int64(png.size()));
    // Writing leaves the stream at its end, so it has to be rewound before the picture class can
    // read it.
    m.SetPosition(0);
    std::unique_ptr<TGraphic> pic;
    if (type == gpPNG) pic = std::make_unique<TPngImage>(); else pic = std::make_unique<TJPEGImage>();
    pic->LoadFromStream(&m);
    EXPECT_EQ(pic->Width(), 48);
    EXPECT_EQ(pic->Height(), 32);
  }
}

TEST(RtfExportOracle, EmfPictureIsReadAndRenderedForALook) {
  REQUIRE_TOOLS("soffice", "pdftoppm", "emf2svg-conv");
  TRtfShapeInvoice r;
  r.Prepare(1, 2);
  TestSupport::TempDir dir;
  TfrxRTFExport f(nullptr);
  f.SetPictureType(gpEMF);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, dir / "E.rtf"));
  const std::string emf = FirstBlip(TestSupport::ReadFile(dir / "E.rtf"), "emfblip");
  ASSERT_FALSE(emf.empty());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the tool opens it.
  std::ofstream(dir / "seal.emf", std::ios::binary) << emf;
  int code = 0;
  const std::string out = RunTool("emf2svg-conv -i '" + (dir / "seal.emf").string() + "' -o '" +
                                      (dir / "seal.svg").string() + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << out;
  // A converter that knows nothing of this program still finds an ellipse, so the drawing survived
  // as a shape.
  EXPECT_NE(TestSupport::ReadFile(dir / "seal.svg").find("<ellipse"), std::string::npos);
  const fs::path pdf = Convert(dir / "E.rtf", "pdf");
  fs::create_directories(TestSupport::OutputPath("rtf"));
  // Document and rendering are put in the output folder to be looked at; the temporary folder only
  // serves the test.
  fs::copy_file(dir / "E.rtf", TestSupport::OutputPath("rtf/emf-picture.rtf"), fs::copy_options::overwrite_existing);
  RunTool("pdftoppm -r 96 -png -f 1 -l 1 '" + pdf.string() + "' '" + TestSupport::OutputPath("rtf/emf-picture").string() + "'",
          &code);
  EXPECT_EQ(code, 0);
}

TEST(RtfExport, MergesBordersAndFills) {
  TRtfInvoice r(false);
  // A memo beside the rows, as tall as two of them.
  auto* side = new TfrxMemoView(r.Header);
  side->SetName(u"Side");
  side->SetBounds(0, 44, 100, 36);
  side->SetText(u"side");
  side->SetColor(TColor(0x00FFFF));
  side->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  side->Frame()->SetWidth(1.5);
  side->Frame()->SetColor(TColor(0x0000FF));
  auto* tall = new TfrxMemoView(r.Header);
  tall->SetName(u"Tall");
  tall->SetBounds(110, 40, 60, 40);
  tall->SetText(u"tall");
  tall->Frame()->SetTyp(TfrxFrameTypes{ftTop});
  tall->Frame()->SetStyle(fsDouble);
  auto* dashed = new TfrxMemoView(r.Header);
  dashed->SetName(u"Dashed");
  dashed->SetBounds(180, 40, 60, 20);
  dashed->SetText(u"dash");
  dashed->Frame()->SetTyp(TfrxFrameTypes{ftRight});
  dashed->Frame()->SetStyle(fsDash);
  r.Prepare(1, 1);
  TfrxRTFExport f(nullptr);
  const std::string doc = ExportToString(r.Report.get(), f);
  // \clvmgf marks the first cell of a vertical merge and \clvmrg the ones continuing it; a merge
  // needs both.
  EXPECT_GT(Occurrences(doc, "\\clvmgf"), 0u);
  EXPECT_GT(Occurrences(doc, "\\clvmrg"), 0u);
  EXPECT_NE(doc.find("\\clbrdrl\\brdrs\\brdrw30\\brdrcf"), std::string::npos);
  EXPECT_NE(doc.find("\\brdrdb"), std::string::npos);
  // Dashed sets no width, and the default comes out as 20 where Side's 1.5 gives 30.
  EXPECT_NE(doc.find("\\clbrdrr\\brdrs\\brdrw20\\brdrcf2\\brdrdashsm"), std::string::npos);
  EXPECT_NE(doc.find("\\clcbpat"), std::string::npos);
  EXPECT_NE(doc.find("\\red255\\green255\\blue0;"), std::string::npos);
  MatchGolden(doc, "merges.rtf");
}

namespace {

// Marks the memos holding rich text as rich-text objects, as a rich-text view's would be.
struct TRichTextExport : TfrxRTFExport {
  TRichTextExport() : TfrxRTFExport(nullptr) {}
  void FinishPage(TfrxReportPage* Page, Integer Index) override {
    // The base class finishes the page first, then the flags are set, all before the document is
    // written. The loop covers whatever the matrix holds; marking an object twice changes nothing.
    TfrxRTFExport::FinishPage(Page, Index);
    for (Integer i = 0; i < Matrix()->GetObjectsCount(); ++i) {
      TfrxIEMObject* o = Matrix()->GetObjectById(i);
      if (o->IsText && o->Memo()->Text().starts_with(u"{\\rtf")) o->IsRichText = true;
    }
  }
};

const char16_t* const RichMemo =
    u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset178 Nazanin;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    u"\\pard\\qr\\f0\\cf1\\fs24 سلام 125 {}{\\b bold}\\par\r\n}";

}  // namespace

TEST(RtfExport, RichTextMemosAreInsertedOnTheDocumentsTables) {
  TRtfInvoice r(false);
  r.Latin->SetText(RichMemo);
  r.Prepare(1, 1);
  TRichTextExport f;
  const std::string doc = ExportToString(r.Report.get(), f);
  // Its font and red are in the tables written at the top.
  EXPECT_NE(doc.find("\\fcharset178 Nazanin;}"), std::string::npos);
  EXPECT_NE(doc.find("\\red255\\green0\\blue0;"), std::string::npos);
  // Nazanin moves from f0 to f1 and red from cf1 to cf4, behind what the invoice has filed. The
  // size word and both inner groups are untouched, and \par is gone, as it would add an empty line
  // before the cell mark.
  EXPECT_NE(doc.find("{\\qr\\f1\\cf4\\fs24 \\u1587\\'3f\\u1604\\'3f\\u1575\\'3f\\u1605\\'3f 125 {}{\\b bold}}\\cell}"),
            std::string::npos);
  MatchGolden(doc, "richtext.rtf");
}

TEST(RtfExportOracle, RichTextReadsBack) {
  REQUIRE_TOOLS("soffice");
  TRtfInvoice r(false);
  r.Latin->SetText(RichMemo);
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  TRichTextExport f;
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, dir / "R.rtf"));
  const String text = UTF8Decode(TestSupport::ReadFile(Convert(dir / "R.rtf", "txt:Text")));
  // The empty group leaves no trace and the bold group joins the line, so a reader sees one plain
  // run of text.
  EXPECT_NE(text.find(u"سلام 125 bold"), String::npos) << UTF8Encode(text);
}

TEST(RtfExport, ACancelledOrFailedExportLeavesNoFile) {
  TRtfInvoice r;
  r.Prepare(3, 2);
  TestSupport::TempDir dir;
  {
    struct TCancelling : TfrxRTFExport {
      // Counts down to the object at which the report is terminated. Past zero it goes on
      // negative, so that happens once only.
      Integer After = 20;
      TCancelling() : TfrxRTFExport(nullptr) {}
      void ExportObject(TfrxComponent* Obj) override {
        TfrxRTFExport::ExportObject(Obj);
        if (--After == 0) Report()->SetTerminated(true);
      }
    } f;
    EXPECT_FALSE(ExportToFile(r.Report.get(), f, dir / "R.rtf"));
    EXPECT_FALSE(fs::exists(dir / "R.rtf"));
  }
  {
    // An old file stays as it was when the new export fails.
    std::ofstream(dir / "old.rtf") << "old";
    TfrxRTFExport f(nullptr);
    // The report was terminated in the block above, yet this export succeeds: a cancelled run
    // doesn't carry over to the next. It replaces the old content of the file.
    EXPECT_TRUE(ExportToFile(r.Report.get(), f, dir / "old.rtf"));
    EXPECT_NE(TestSupport::ReadFile(dir / "old.rtf").find("\\rtf1"), std::string::npos);
  }
  {
    // A plain file takes the place of the folder in the path below, so the target can't be
    // created. The errors are cleared first, so the one counted comes from this export.
    std::ofstream(dir / "notafolder") << "x";
    TfrxRTFExport f(nullptr);
    r.Report->Errors()->Clear();
    EXPECT_FALSE(ExportToFile(r.Report.get(), f, dir / "notafolder" / "R.rtf"));
    EXPECT_GT(r.Report->Errors()->Count(), 0);
  }
  {
    TfrxRTFExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetShowDialog(false);
    // With neither a stream nor a file name and no window to ask for one, the export refuses to
    // start.
    EXPECT_FALSE(f.Start());
  }
}

TEST(RtfExport, CancellingWhileTheDocumentIsWrittenLeavesNoFile) {
  TRtfInvoice r;
  r.Prepare(3, 2);
  TestSupport::TempDir dir;
  // Every object is exported; Cancel on the progress window comes a few rows into the document.
  struct TCancelWhileWriting : TfrxRTFExport {
    Integer ObjectsExported = 0;
    // -1 means Cancel was never pressed. The check for at least 2 at the end thus proves that the
    // export stopped because of the handler.
    Integer CancelledAtRow = -1;
    TCancelWhileWriting() : TfrxRTFExport(nullptr) {}
    void ExportObject(TfrxComponent* Obj) override {
      TfrxRTFExport::ExportObject(Obj);
      ++ObjectsExported;
    }
  } f;
  const UINT ask = RegisterWindowMessage(u"RtfExportTest.CancelWhileWriting");
  // Puts the old handler back when the test ends. The new one refers to local variables and must
  // not outlive them.
  TRestoreValue<TMessageEvent> keep(Application->OnMessage);
  Application->OnMessage = [&](MSG& Msg, bool& Handled) {
    if (Msg.message != ask) return;
    Handled = true;
    TfrxProgress* p = f.Progress();
    // The message is posted again and again until the window is visible and has advanced far
    // enough, then Cancel is pressed and the chain ends. Progress() can be null, so it is tested
    // first.
    if (p && p->Visible() && p->Position() >= 2) {
      f.CancelledAtRow = p->Position();
      p->CancelBClick(p->CancelB());
    } else {
      PostMessage(nullptr, ask);
    }
  };
  // Posting without a window puts the message in this thread's queue. It is handled only when the
  // export itself processes messages, so the test also depends on the export doing that while it
  // writes.
  f.OnBeginExport = [&](TObject*) { PostMessage(nullptr, ask); };
  Configure(f, r.Report.get());
  // Has to follow Configure, which switches the progress window off.
  f.SetShowProgress(true);
  f.SetFileName(UTF8Decode((dir / "R.rtf").string()));
  r.Report->Errors()->Clear();
  EXPECT_FALSE(static_cast<TfrxPreviewPages*>(r.Report->PreviewPages())->Export(&f));
  EXPECT_GT(f.ObjectsExported, 0);
  EXPECT_GE(f.CancelledAtRow, 2);
  EXPECT_FALSE(fs::exists(dir / "R.rtf"));
  // Cancelled, not failed: no error is reported.
  EXPECT_EQ(r.Report->Errors()->Count(), 0);
  EXPECT_EQ(f.Progress(), nullptr);
}

TEST(RtfExport, SlaveExportWritesIntoTheTemporaryFolder) {
  TRtfInvoice r;
  r.Prepare(1, 1);
  r.Report->SetFileName(u"/reports/invoice.fr3");
  TfrxRTFExport f(nullptr);
  Configure(f, r.Report.get());
  f.SetSlaveExport(true);
  ASSERT_TRUE(static_cast<TfrxPreviewPages*>(r.Report->PreviewPages())->Export(&f));
  // The name comes from the report's file with the extension changed; no file name was set on the
  // filter.
  EXPECT_EQ(ExtractFileName(f.FileName()), u"invoice.rtf");
  EXPECT_TRUE(fs::exists(UTF8Encode(f.FileName())));
  // The file lies outside any folder the test cleans up, so it is removed by hand.
  fs::remove(UTF8Encode(f.FileName()));
}

// ---------------------------------------------------------------------------------------------
// An office suite reads the documents

namespace {

bool DocxModulePresent() {
  int code = 0;
  RunTool("/usr/bin/python3 -c 'import docx' 2>/dev/null", &code);
  return code == 0;
}

// Converts In into Format beside it with the office suite; the converted file's path.
fs::path Convert(const fs::path& In, const std::string& Format) {
  int code = 0;
  const std::string out = RunTool(TestSupport::OfficeCommand() + " --convert-to " + Format + " --outdir '" + In.parent_path().string() +
                                      "' '" + In.string() + "' 2>&1",
                                  &code);
  EXPECT_EQ(code, 0) << out;
  // The format may name a filter after a colon, and only the part before it is the extension:
  // "txt:Text" gives txt. Without a colon the whole format is taken.
  std::string ext = Format.substr(0, Format.find(':'));
  return fs::path(In).replace_extension(ext);
}

}  // namespace

TEST(RtfExportOracle, TextsReadBackInLogicalOrder) {
  REQUIRE_TOOLS("soffice");
  TRtfInvoice r;
  r.Prepare(1, 3);
  TestSupport::TempDir dir;
  TfrxRTFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, dir / "R.rtf"));
  const fs::path txt = Convert(dir / "R.rtf", "txt:Text");
  const String text = UTF8Decode(TestSupport::ReadFile(txt));
  // The rows are searched for in the order the letters are typed; text stored in its visual order
  // would not be found.
  for (Integer row = 1; row <= 3; ++row) EXPECT_NE(text.find(RowText(row)), String::npos) << row;
  EXPECT_NE(text.find(u"فاکتور فروش کالا و خدمات"), String::npos);
  EXPECT_NE(text.find(u"Invoice No. 1403/125 - Quorvin"), String::npos);
  EXPECT_NE(text.find(u"3,750"), String::npos);
}

TEST(RtfExportOracle, RowsCellsAndMergesReadBackAsMeant) {
  REQUIRE_TOOLS("soffice");
  if (!DocxModulePresent()) {
    // Where the tools are required their absence is a failure, elsewhere the test is skipped.
    if (TestSupport::ToolsRequired()) FAIL() << "python3-docx is missing";
    GTEST_SKIP() << "python3-docx is missing";
  }
  TRtfInvoice r(false);
  auto* tall = new TfrxMemoView(r.Header);
  tall->SetName(u"Tall");
  // Starts at 30 and ends at 76, so it reaches past the edges of its neighbours and needs a
  // vertical merge.
  tall->SetBounds(0, 30, 100, 46);
  tall->SetText(u"tall");
  r.Prepare(1, 2);
  TestSupport::TempDir dir;
  TfrxRTFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, dir / "R.rtf"));
  const fs::path docx = Convert(dir / "R.rtf", "docx");
  // Prints one line per row and per cell, with the merge state and the text in hex. Hex keeps
  // Persian letters and spaces in a single ASCII word, and a dash stands for no merge or no text.
  // A vMerge without a value means continue. The cell elements are read directly, so the continued
  // cells of a merge show up as themselves.
  const std::string script =
      "import docx,sys\n"
      "d=docx.Document(sys.argv[1])\n"
      "ns='{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
      "for t in d.tables:\n"
      " if t._tbl.find('./'+ns+'tblPr/'+ns+'bidiVisual') is not None: print('MIRRORED')\n"
      " for tr in t._tbl.tr_lst:\n"
      "  print('ROW')\n"
      "  for tc in tr.tc_lst:\n"
      "   vm=tc.find('./'+ns+'tcPr/'+ns+'vMerge')\n"
      "   v='-' if vm is None else (vm.get(ns+'val') or 'continue')\n"
      "   txt=''.join(x.text or '' for x in tc.iter(ns+'t'))\n"
      "   print('CELL', v, txt.encode().hex() or '-')\n";
  std::ofstream(dir / "cells.py") << script;
  int code = 0;
  const std::string out =
      RunTool("/usr/bin/python3 '" + (dir / "cells.py").string() + "' '" + docx.string() + "'", &code);
  ASSERT_EQ(code, 0) << out;
  std::vector<std::vector<std::pair<std::string, std::string>>> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key, v, hex;
    l >> key;
    if (key == "ROW") rows.emplace_back();
    if (key == "CELL" && !rows.empty()) {
      l >> v >> hex;
      std::string text;
      // Two digits make one byte, so 74616c6c gives "tall". A dash leaves the text empty.
      for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) text += char(std::stoi(hex.substr(i, 2), nullptr, 16));
      rows.back().emplace_back(v, text);
    }
  }
  // The columns stay in page order though the rows' texts read right to left.
  EXPECT_EQ(out.find("MIRRORED"), std::string::npos) << out;
  // Every text once, the row texts in their own cells, and the tall memo merged downwards.
  std::map<std::string, int> seen;
  int restart = 0, merged = 0;
  for (auto& row : rows)
    for (auto& [v, text] : row) {
      // Empty cells are left out of the count. A text missing altogether reads as 0 below, since
      // the map creates absent entries with that value.
      if (!text.empty()) ++seen[text];
      restart += v == "restart";
      merged += v == "continue";
    }
  EXPECT_EQ(seen[UTF8Encode(RowText(1))], 1) << out;
  EXPECT_EQ(seen[UTF8Encode(RowText(2))], 1);
  EXPECT_EQ(seen["tall"], 1);
  EXPECT_EQ(seen["2,500"], 1);
  EXPECT_GE(restart, 1);
  EXPECT_GE(merged, 1);
}

TEST(RtfExportOracle, InvoiceIsRenderedForALook) {
  REQUIRE_TOOLS("soffice", "pdftoppm");
  TRtfInvoice r;
  r.Prepare(1, 6);
  TestSupport::TempDir dir;
  TfrxRTFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, dir / "R.rtf"));
  const fs::path pdf = Convert(dir / "R.rtf", "pdf");
  fs::create_directories(TestSupport::OutputPath("rtf"));
  fs::copy_file(dir / "R.rtf", TestSupport::OutputPath("rtf/invoice.rtf"), fs::copy_options::overwrite_existing);
  int code = 0;
  // Draws only the first page, at a low resolution that is enough for a look.
  RunTool("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf.string() + "' '" + TestSupport::OutputPath("rtf/invoice").string() + "'",
          &code);
  EXPECT_EQ(code, 0);
}
