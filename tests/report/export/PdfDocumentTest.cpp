// The document writer: the cross-reference table, page objects and their font resources, stream
// lengths with and without compression, the information dictionary and the catalogue, output
// that is the same byte for byte when clock and GUIDs are pinned, files that outside tools
// accept, password protection that readers enforce, and failed exports that leave the old
// file in place.
#include <fstream>
#include <regex>
#include <set>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportRegistries.h"
#include "platform/ui/controls/Forms.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

// Pins the clock and the GUID source for the life of the object.
struct TPinned {
  TestSupport::ScopedClock Clock{EncodeDate(2026, 3, 21) + EncodeTime(10, 20, 30, 0)};
  TPinned() {
    SetGuidSource([] {
      TGUID g;
      g.D1 = 0x12345678;
      return g;
    });
  }
  ~TPinned() { ResetGuidSource(); }
};

// Offset of "n 0 obj" in the file (npos when absent).
size_t ObjectOffset(const std::string& Pdf, Integer N) {
  const std::string head = std::to_string(N) + " 0 obj\r\n";
  size_t pos = Pdf.find(head);
  while (pos != std::string::npos && pos > 0 && Pdf[pos - 1] != '\n') pos = Pdf.find(head, pos + 1);
  return pos;
}

std::string ObjectText(const std::string& Pdf, Integer N) {
  const size_t at = ObjectOffset(Pdf, N);
  if (at == std::string::npos) return std::string();
  return Pdf.substr(at, Pdf.find("endobj", at) - at);
}

std::string WriteTemp(const TestSupport::TempDir& Dir, const std::string& Name, const std::string& Bytes) {
  const std::string path = (Dir / Name).string();
  std::ofstream(path, std::ios::binary) << Bytes;
  return path;
}

}  // namespace

TEST(PdfDocument, CrossReferenceEntriesPointAtTheirObjects) {
  TInvoiceReport r;
  r.Prepare(2, 3);
  TfrxPDFExport f(nullptr);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  ASSERT_EQ(pdf.rfind("%PDF-1.5\r\n", 0), 0u);
  const size_t sx = pdf.rfind("startxref\r\n");
  const size_t xref = std::stoul(pdf.substr(sx + 11));
  ASSERT_EQ(pdf.compare(xref, 6, "xref\r\n"), 0);
  std::istringstream in(pdf.substr(xref + 6));
  Integer first = -1, count = 0;
  in >> first >> count;
  EXPECT_EQ(first, 0);
  const size_t table = pdf.find("0000000000 65535 f\r\n", xref);
  ASSERT_NE(table, std::string::npos);
  for (Integer n = 1; n < count; ++n) {
    const std::string entry = pdf.substr(table + size_t(n) * 20, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << "entry " << n;
    EXPECT_EQ(std::stoul(entry.substr(0, 10)), ObjectOffset(pdf, n)) << "object " << n;
  }
  // The page tree is object 1, written near the end.
  EXPECT_GT(ObjectOffset(pdf, 1), pdf.size() / 2);
  EXPECT_NE(pdf.find("/Size " + std::to_string(count) + "\r\n"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, 1).find("/Count 2\r\n"), std::string::npos);
}

TEST(PdfDocument, WithoutPagesTheFileIsStillComplete) {
  TInvoiceReport r;
  r.Prepare(0, 0);
  TfrxPDFExport f(nullptr);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  EXPECT_NE(ObjectText(pdf, 1).find("/Kids []\r\n/Count 0\r\n"), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
}

TEST(PdfDocument, StreamLengthsWithAndWithoutCompression) {
  TInvoiceReport r;
  r.Prepare(1, 2);
  for (bool compressed : {false, true}) {
    TfrxPDFExport f(nullptr);
    f.SetCompressed(compressed);
    const std::string pdf = ExportToBytes(r.Report.get(), f);
    const std::regex dict(compressed ? "<< /Filter /FlateDecode /Length (\\d+) /Length1 (\\d+) >>\r\nstream\r\n"
                                     : "<< /Length (\\d+) >>\r\nstream\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, dict)) << compressed;
    const size_t data = size_t(m.position(0) + m.length(0));
    const size_t length = std::stoul(m[1]);
    // Compressed data is followed by a line end; plain content ends with its own.
    EXPECT_EQ(pdf.compare(data + length, compressed ? 11 : 9, compressed ? "\r\nendstream" : "endstream"), 0);
    if (compressed) {
      EXPECT_GT(std::stoul(m[2]), length);
    }
  }
}

TEST(PdfDocument, PagesNameTheFontsTheyUse) {
  TInvoiceReport r;
  r.PageNo->Font()->SetName(u"Times New Roman");
  // Page 1 has the header only; page 2 also the footer, whose font is new there; page 3 the
  // footer only.
  TfrxPreviewPages* pages = r.Pages();
  pages->Initialize();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  pages->AddPage(r.Page);
  pages->AddObject(r.Header);
  pages->AddPage(r.Page);
  pages->AddObject(r.Header);
  r.PageNo->SetText(u"Page 2");
  pages->AddObject(r.Footer);
  pages->AddPage(r.Page);
  r.PageNo->SetText(u"Page 3");
  pages->AddObject(r.Footer);
  pages->Finish();
  TfrxPDFExport f(nullptr);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  std::vector<std::string> fontLines;
  for (size_t pos = pdf.find("/Font << "); pos != std::string::npos; pos = pdf.find("/Font << ", pos + 1))
    fontLines.push_back(pdf.substr(pos, pdf.find("\r\n", pos) - pos));
  ASSERT_EQ(fontLines.size(), 3u);
  EXPECT_EQ(fontLines[0], "/Font << /F0 3 0 R /F1 4 0 R >>");
  EXPECT_EQ(fontLines[1], "/Font << /F0 3 0 R /F1 4 0 R /F2 8 0 R >>");
  EXPECT_EQ(fontLines[2], "/Font << /F2 8 0 R >>");
  // A blank in a font name is escaped; a bold face has its style after a comma; the six letters
  // before the name mark the subset.
  EXPECT_TRUE(std::regex_search(pdf, std::regex("/BaseFont /[A-Z]{6}\\+Times#20New#20Roman\r\n")));
  EXPECT_TRUE(std::regex_search(pdf, std::regex("/BaseFont /[A-Z]{6}\\+Tahoma,Bold\r\n")));
}

TEST(PdfDocument, InformationDictionaryAndViewerPreferences) {
  TPinned pinned;
  TInvoiceReport r;
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  EXPECT_EQ(f.Author(), u"ViduZozora");
  EXPECT_EQ(f.Subject(), u"ViduZozora PDF export");
  f.SetAuthor(String());
  f.SetHideToolbar(true);
  f.SetCenterWindow(true);
  std::string pdf = ExportToBytes(r.Report.get(), f);
  EXPECT_NE(pdf.find("/Author <FEFF>\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/CreationDate (D:20260321102030)\r\n"), std::string::npos);
  EXPECT_EQ(pdf.find("/DisplayDocTitle"), std::string::npos);
  EXPECT_NE(pdf.find("/ViewerPreferences <<\r\n/HideToolbar true\r\n/CenterWindow true\r\n/PrintScaling /None\r\n>>"),
            std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseNone\r\n"), std::string::npos);
  f.SetTitle(u"فاکتور");
  f.SetPrintScaling(true);
  pdf = ExportToBytes(r.Report.get(), f);
  EXPECT_NE(pdf.find("/Title <FEFF0641062706A9062A06480631>\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/DisplayDocTitle true\r\n"), std::string::npos);
  EXPECT_EQ(pdf.find("/PrintScaling"), std::string::npos);
}

TEST(PdfDocument, ByteIdenticalRunToRunWithPinnedClockAndGuids) {
  TPinned pinned;
  TInvoiceReport r;
  r.AddDecorations();
  r.Prepare(2, 4);
  std::string a, b;
  {
    TfrxPDFExport f(nullptr);
    a = ExportToBytes(r.Report.get(), f);
  }
  {
    TfrxPDFExport f(nullptr);
    b = ExportToBytes(r.Report.get(), f);
  }
  EXPECT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
  // The file identifier is the digest of the GUID's text.
  EXPECT_NE(a.find("/ID [<" + MD5Hex("{12345678-0000-0000-0000-000000000000}") + "><"), std::string::npos);
}

TEST(PdfDocument, OutsideToolsAcceptTheFile) {
  REQUIRE_TOOLS("qpdf", "pdffonts", "pdfinfo");
  TInvoiceReport r;
  r.AddDecorations();
  r.Prepare(3, 6);
  TestSupport::TempDir dir;
  for (bool compressed : {true, false}) {
    TfrxPDFExport f(nullptr);
    f.SetCompressed(compressed);
    const std::string path = WriteTemp(dir, "doc.pdf", ExportToBytes(r.Report.get(), f));
    int code = -1;
    const std::string check = RunTool("qpdf --check '" + path + "' 2>&1", &code);
    EXPECT_EQ(code, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    EXPECT_TRUE(std::regex_search(RunTool("pdfinfo '" + path + "'"), std::regex("Pages:\\s+3\\n")));
    // Every font embedded, as one face of its own (no collection), cut down to its glyphs, its
    // glyphs written with the document's own short codes under an encoding map of its own.
    const std::string fonts = RunTool("pdffonts '" + path + "' 2>&1");
    std::istringstream lines(fonts);
    std::string line;
    Integer rows = 0;
    while (std::getline(lines, line)) {
      if (line.find("CID TrueType") == std::string::npos) continue;
      ++rows;
      EXPECT_NE(line.find("Custom           yes yes yes"), std::string::npos) << line;
      EXPECT_TRUE(std::regex_search(line, std::regex("^[A-Z]{6}\\+"))) << line;
    }
    EXPECT_GE(rows, 2) << fonts;
  }
}

TEST(PdfDocument, EachFontFileGoesInOnceCutDownToItsGlyphs) {
  REQUIRE_TOOLS("qpdf", "pdffonts");
  // A regular and a bold Tahoma, both with a CJK character that comes from a large fallback
  // face with no bold of its own: the fallback file goes in once, for both, and small.
  TInvoiceReport r;
  r.Latin->SetText(u"Invoice \u4E2D");
  r.Latin->Font()->SetName(u"Tahoma");
  r.PageNo->SetText(u"Page \u4E2D");
  r.PageNo->Font()->SetName(u"Tahoma");
  r.PageNo->Font()->SetStyle(TFontStyles{fsBold});
  r.Prepare(1, 2);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  std::set<std::string> refs;
  Integer descriptors = 0;
  const std::regex fileRef("/FontFile2 (\\d+) 0 R");
  for (std::sregex_iterator it(pdf.begin(), pdf.end(), fileRef), end; it != end; ++it, ++descriptors)
    refs.insert((*it)[1].str());
  // No two embedded files alike.
  std::set<std::string> bodies;
  for (const std::string& ref : refs) {
    const size_t obj = pdf.find("\r\n" + ref + " 0 obj\r\n");
    ASSERT_NE(obj, std::string::npos);
    const size_t data = pdf.find("stream\r\n", obj) + 8;
    const size_t stop = pdf.find("\r\nendstream", data);
    EXPECT_TRUE(bodies.insert(pdf.substr(data, stop - data)).second) << ref;
  }
  TestSupport::TempDir dir;
  const std::string path = WriteTemp(dir, "cjk.pdf", pdf);
  const std::string fonts = RunTool("pdffonts '" + path + "' 2>&1");
  EXPECT_LE(Integer(refs.size()), descriptors) << fonts;
  // The fallback face alone is megabytes whole.
  EXPECT_LT(pdf.size(), 300u * 1024) << pdf.size();
  int code = -1;
  const std::string check = RunTool("qpdf --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << check;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
}

// The checks every exported CFF face passes: pdffonts lists Face once, as a subset CID Type 0C
// face with an Identity-H encoding and a text map; qpdf finds the file sound; pdftotext gives
// Text.
static void ExpectSubsetCffFace(const std::string& Path, const std::string& Fonts, const std::string& Face,
                         const std::string& Text) {
  std::istringstream lines(Fonts);
  std::string line;
  Integer rows = 0;
  while (std::getline(lines, line)) {
    if (line.find(Face) == std::string::npos) continue;
    ++rows;
    EXPECT_NE(line.find("CID Type 0C"), std::string::npos) << line;
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
    EXPECT_TRUE(std::regex_search(line, std::regex("^[A-Z]{6}\\+"))) << line;
  }
  EXPECT_EQ(rows, 1) << Fonts;
  int code = -1;
  const std::string check = RunTool("qpdf --check '" + Path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << check;
  const std::string text = RunTool("pdftotext '" + Path + "' - 2>&1");
  EXPECT_NE(text.find(Text), std::string::npos) << text;
}

TEST(PdfDocument, CffFacesGoInAsOpenTypeCutDownToTheirGlyphs) {
  REQUIRE_TOOLS("qpdf", "pdffonts", "pdftotext");
  // Nimbus Sans (fonts-urw-base35) has CFF outlines.
  TInvoiceReport r;
  r.Latin->SetText(u"Quick 1403");
  r.Latin->Font()->SetName(u"Nimbus Sans");
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  for (bool compressed : {true, false}) {
    TfrxPDFExport f(nullptr);
    f.SetCompressed(compressed);
    const std::string pdf = ExportToBytes(r.Report.get(), f);
    const std::string path = WriteTemp(dir, "cff.pdf", pdf);
    const std::string fonts = RunTool("pdffonts '" + path + "' 2>&1");
    if (fonts.find("Nimbus") == std::string::npos) GTEST_SKIP() << "no CFF face of Nimbus Sans\n" << fonts;
    EXPECT_NE(pdf.find("/Subtype /OpenType"), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /CIDFontType0\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Version /1.6"), std::string::npos);
    ExpectSubsetCffFace(path, fonts, "Nimbus", "Quick 1403");
    // Cut down: the face's file is 80 KB.
    std::smatch m;
    if (!compressed && std::regex_search(pdf, m, std::regex("/Length (\\d+) /Subtype /OpenType")))
      EXPECT_LT(std::stoi(m[1].str()), 40000);
    else
      EXPECT_TRUE(compressed) << "no OpenType font file";
  }
}

TEST(PdfDocument, CidKeyedCffFacesGoInCutDownToTheirGlyphs) {
  REQUIRE_TOOLS("qpdf", "pdffonts", "pdftotext");
  // Noto Sans CJK (fonts-noto-cjk) is a collection of CID-keyed CFF faces, 16 MB whole.
  TInvoiceReport r;
  r.Latin->SetText(u"\u53D1\u7968 1403");
  r.Latin->Font()->SetName(u"Noto Sans CJK SC");
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  for (bool compressed : {true, false}) {
    TfrxPDFExport f(nullptr);
    f.SetCompressed(compressed);
    const std::string pdf = ExportToBytes(r.Report.get(), f);
    const std::string path = WriteTemp(dir, "cid.pdf", pdf);
    const std::string fonts = RunTool("pdffonts '" + path + "' 2>&1");
    if (fonts.find("Noto Sans CJK") == std::string::npos) GTEST_SKIP() << "no Noto Sans CJK face\n" << fonts;
    ExpectSubsetCffFace(path, fonts, "Noto Sans CJK", "\xE5\x8F\x91\xE7\xA5\xA8 1403");
    // The charset finds the glyphs: no identity map, which only a TrueType descendant takes.
    const size_t cidFont = pdf.find("/Subtype /CIDFontType0\r\n");
    ASSERT_NE(cidFont, std::string::npos);
    EXPECT_EQ(pdf.substr(cidFont, pdf.find("endobj", cidFont) - cidFont).find("/CIDToGIDMap"), std::string::npos);
    // The bare CFF program, whose charset readers take the character ids from.
    EXPECT_NE(pdf.find("/Subtype /CIDFontType0C"), std::string::npos);
    EXPECT_LT(pdf.size(), 1024u * 1024) << pdf.size();
  }
}

TEST(PdfDocument, ProtectedFileOpensWithTheUserPasswordAndKeepsItsPermissions) {
  REQUIRE_TOOLS("qpdf", "pdftotext");
  TInvoiceReport r;
  r.Latin->SetURL(u"http://example.ir/فاکتور");
  r.Title->SetURL(u"@1");
  r.Prepare(1, 2);
  TestSupport::TempDir dir;
  TfrxPDFExport f(nullptr);
  f.SetUserPassword(u"رمز۱۲");
  f.SetOwnerPassword(u"owner");
  f.SetProtectionFlags(PDFEncBit(ePrint));
  const std::string path = WriteTemp(dir, "secret.pdf", ExportToBytes(r.Report.get(), f));
  int code = -1;
  RunTool("qpdf --check '" + path + "' >/dev/null 2>&1", &code);
  EXPECT_NE(code, 0) << "opened without a password";
  const std::string check = RunTool("qpdf --password='رمز۱۲' --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << check;
  const std::string show = RunTool("qpdf --password='رمز۱۲' --show-encryption '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << show;
  EXPECT_NE(show.find("R = 3"), std::string::npos) << show;
  EXPECT_NE(show.find("extract for any purpose: not allowed"), std::string::npos) << show;
  EXPECT_NE(show.find("modify anything: not allowed"), std::string::npos) << show;
  EXPECT_NE(show.find("print high resolution: allowed"), std::string::npos) << show;
  const std::string plain = (dir / "plain.pdf").string();
  const std::string decrypt = RunTool("qpdf --password='رمز۱۲' --decrypt '" + path + "' '" + plain + "' 2>&1", &code);
  ASSERT_EQ(code, 0) << decrypt;
  const std::string text = RunTool("pdftotext '" + plain + "' -");
  EXPECT_NE(text.find("Invoice No. 1403/125"), std::string::npos) << text;
  // Strings are decrypted with their object's key: the link and the dates read back.
  const std::string decrypted = TestSupport::ReadFile(plain);
  EXPECT_NE(decrypted.find("http://example.ir/%D9%81"), std::string::npos);
  RunTool("qpdf --password=wrong --decrypt '" + path + "' '" + plain + "' >/dev/null 2>&1", &code);
  EXPECT_NE(code, 0);
}

// A protected export leaves nothing behind: the next one without a password writes its title
// and author as they are.
TEST(PdfDocument, AnUnprotectedExportAfterAProtectedOneWritesPlainInformation) {
  REQUIRE_TOOLS("pdfinfo");
  TInvoiceReport r;
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  TfrxPDFExport f(nullptr);
  f.SetTitle(u"فاکتور فروش");
  f.SetAuthor(u"Tessor");
  f.SetUserPassword(u"abc");
  WriteTemp(dir, "secret.pdf", ExportToBytes(r.Report.get(), f));
  f.SetUserPassword(String());
  const std::string path = WriteTemp(dir, "open.pdf", ExportToBytes(r.Report.get(), f));
  const std::string info = RunTool("pdfinfo '" + path + "' 2>&1");
  EXPECT_NE(info.find("فاکتور فروش"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Tessor"), std::string::npos) << info;
  EXPECT_EQ(info.find("Encrypted:       yes"), std::string::npos) << info;
}

TEST(PdfDocument, ACancelledExportLeavesTheOldFile) {
  TInvoiceReport r;
  r.Prepare(2, 1);
  TestSupport::TempDir dir;
  const std::string path = WriteTemp(dir, "old.pdf", "old content");
  TfrxPDFExport f(nullptr);
  f.OnBeginExport = [&](TObject*) { r.Report->SetTerminated(true); };
  EXPECT_FALSE(ExportToFile(r.Report.get(), f, path));
  EXPECT_EQ(TestSupport::ReadFile(path), "old content");
  TfrxPDFExport g(nullptr);
  EXPECT_TRUE(ExportToFile(r.Report.get(), g, path));
  EXPECT_EQ(TestSupport::ReadFile(path).rfind("%PDF-1.5\r\n", 0), 0u);
  EXPECT_EQ(std::filesystem::directory_iterator(dir.path()) != std::filesystem::directory_iterator(), true);
  Integer files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

TEST(PdfDocument, ObjectsArePlacedFromThePapersCornerWithTheirMargins) {
  // The driver already places objects from the paper's corner, margins included; no further
  // offset is added. The title (418, 8, 300 x 30 px), filled and framed, on a page with 10 mm
  // left and 12 mm top margins: its rectangle starts at (10 mm + 418 px, 12 mm + 38 px).
  TInvoiceReport r;
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const auto content = ContentStreams(ExportToBytes(r.Report.get(), f));
  ASSERT_EQ(content.size(), 1u);
  EXPECT_NE(content[0].find("341.85 779.73 225.00 22.50 re\r\nB\r\n"), std::string::npos)
      << content[0].substr(0, 300);
}

TEST(PdfDocument, FilterStreamsInFromAFormDescription) {
  EnsureUnits();
  TForm form(nullptr);
  form.ReadFormText(
      u"object Main: TForm\n"
      u"  object frxPDFExport1: TfrxPDFExport\n"
      u"    ShowDialog = False\n"
      u"    PrintOptimized = True\n"
      u"    Outline = True\n"
      u"    HTMLTags = True\n"
      u"    Author = 'ViduZozora'\n"
      u"    ProtectionFlags = [ePrint, eCopy]\n"
      u"    HideToolbar = True\n"
      u"  end\n"
      u"end\n");
  auto* f = dynamic_cast<TfrxPDFExport*>(form.FindComponent(u"frxPDFExport1"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->PrintOptimized());
  EXPECT_TRUE(f->Outline());
  EXPECT_TRUE(f->HideToolbar());
  EXPECT_FALSE(f->ShowDialog());
  EXPECT_EQ(f->ProtectionFlags(), PDFEncBit(ePrint) | PDFEncBit(eCopy));
  // It entered the export registry, so the preview offers it.
  bool listed = false;
  for (Integer i = 0; i < ExportFilterRegistry()->Count(); ++i) listed |= ExportFilterRegistry()->Items(i)->Filter == f;
  EXPECT_TRUE(listed);
}

TEST(PdfDocument, AFileThatCannotBeMadeIsReportedAsAFailure) {
  TInvoiceReport r;
  r.Prepare(1, 1);
  TfrxPDFExport f(nullptr);
  EXPECT_FALSE(ExportToFile(r.Report.get(), f, "/nonexistent-folder/invoice.pdf"));
  ASSERT_GT(r.Report->Errors()->Count(), 0);
  EXPECT_NE(Utf8(r.Report->Errors()->Text()).find("invoice.pdf"), std::string::npos);
  // Neither file name nor stream: the export does not start.
  TfrxPDFExport g(nullptr);
  g.SetShowDialog(false);
  EXPECT_FALSE(g.Start());
}

// Pages drawn with the same fonts and images share one resources object, and take their size
// from the page tree; a face's first 127 glyphs are written with one-byte codes and the rest with
// two: a line of more glyphs than that in one face reads back whole.
TEST(PdfDocument, PagesShareResourcesAndCodesPastOneByteReadBack) {
  REQUIRE_TOOLS("qpdf", "pdftotext");
  String many;
  for (Char c = u'!'; c <= u'~'; ++c) many += c;
  for (Char c = 0xC0; c <= 0xFF; ++c) many += c;
  TInvoiceReport r;
  r.Title->SetText(u"");
  r.Latin->SetBounds(0, 8, 718, 60);
  r.Latin->SetWordWrap(true);
  r.Latin->Font()->SetName(u"Tahoma");
  r.Latin->SetText(many);
  r.Prepare(3, 2);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const std::string pdf = ExportToBytes(r.Report.get(), f);
  std::set<std::string> resources;
  const std::regex ref("/Resources (\\d+) 0 R");
  Integer pages = 0;
  for (std::sregex_iterator it(pdf.begin(), pdf.end(), ref), end; it != end; ++it, ++pages) resources.insert((*it)[1].str());
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(resources.size(), 1u);
  const std::regex box("/MediaBox \\[");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), box), std::sregex_iterator()), 1);
  // Codes of two bytes are there: the face's map has a range from 0x8000.
  EXPECT_NE(pdf.find("<8000> <80FF> 32768"), std::string::npos);
  TestSupport::TempDir dir;
  const std::string path = WriteTemp(dir, "codes.pdf", pdf);
  int code = -1;
  const std::string check = RunTool("qpdf --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << check;
  String text;
  for (Char c : UTF8Decode(RunTool("pdftotext -f 1 -l 1 -enc UTF-8 '" + path + "' - 2>&1")))
    if (c != u' ' && c != u'\n' && c != u'\f' && c != u'\u200E' && c != u'\u200F') text += c;
  EXPECT_NE(text.find(many), String::npos) << Utf8(text);
}
