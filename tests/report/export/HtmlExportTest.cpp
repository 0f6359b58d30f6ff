// The HTML export: the text pieces and their escaping, the documents of a small invoice in each
// layout against golden files, the browsers' parser (html5lib) and xmllint reading them back,
// a bounded fuzz of memo content, and the failures (unwritable folders, cancelled exports).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/export/ExportMatrix.h"
#include "report/export/HtmlExport.h"
#include "report/export/HtmlPageWriter.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/ReportOptions.h"
#include "tests/report/export/PdfFixtures.h"
#include "tests/support/FileFaults.h"

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

// TaggedTextToHTML is tested without a report, so that test calls this itself; the others get it
// through the constructor of THtmlInvoice.
void EnsureHtmlUnits() {
  EnsureUnits();
  InitHtmlExportUnit();
}

// The invoice of the PDF tests with a link, a picture and two pages.
struct THtmlInvoice : TInvoiceReport {
  // Several tests lean on these details. The name Logo is how the failed-export test finds the
  // picture to recolour it, and the "@2" link on the page number is what the page link test
  // expects as 2.html or #PageN2. A TColor keeps red in its low byte, so 0x3366CC is the CSS
  // colour cc6633.
  THtmlInvoice() {
    EnsureHtmlUnits();
    Latin->SetURL(u"https://example.com/invoice?no=125&view=1");
    auto* pic = new TfrxPictureView(Header);
    pic->SetName(u"Logo");
    pic->SetBounds(320, 44, 40, 30);
    TBitmap bmp(40, 30);
    bmp.Canvas()->Brush()->SetColor(TColor(0x3366CC));
    bmp.Canvas()->FillRect(TRect(0, 0, 40, 30));
    pic->Picture()->SetGraphic(&bmp);
    // A link to the second page.
    PageNo->SetURL(u"@2");
  }
};

// Used in the fuzz test's failure message, where control characters and direction marks would not
// show. "a" and a line feed give 610a; an empty string gives "-", the same mark that Unhex reads.
std::string SourceHex(const std::string& Bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (unsigned char c : Bytes) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s.empty() ? "-" : s;
}

// The parser's fields are split at blanks, so an empty one has to be written as "-" or the fields
// after it would move up by one. Digits are taken in pairs, 610a giving "a" and a line feed, and a
// single digit left at the end is ignored.
std::string Unhex(const std::string& Hexed) {
  if (Hexed == "-") return std::string();
  std::string s;
  for (size_t i = 0; i + 1 < Hexed.size(); i += 2) s += char(std::stoi(Hexed.substr(i, 2), nullptr, 16));
  return s;
}

// The report must be prepared before this call, as the pages exported are those its preview
// already holds. The dialog and the progress window are turned off here, so a test that wants
// progress shown has to call Export itself. False means the export failed or was cancelled.
bool ExportHtml(TfrxReport* Report, TfrxHTMLExport& Filter, const fs::path& Path) {
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
  Filter.SetFileName(UTF8Decode(Path.string()));
  return static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter);
}

// The files below Dir, by relative name.
std::map<std::string, std::string> FilesIn(const fs::path& Dir) {
  // The map sorts by name, which lets a test compare the names with a fixed list and two folders
  // with a plain ==.
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(Dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), Dir).string()] = TestSupport::ReadFile(e.path());
  return out;
}

// Text and Href are already decoded from hex, so an empty string means none there. Tags and Dir
// are kept as the script prints them, and there "-" means none.
struct TCell {
  int ColSpan = 1, RowSpan = 1;
  std::string Text, Tags, Href, Dir;
};
// Tables is indexed by table, then row, then cell, in the order the script prints them.
struct TParsed {
  std::string Title;
  int Scripts = 0;
  std::vector<std::vector<std::vector<TCell>>> Tables;
};

// The import is tried in a real interpreter, as python3 may be there without the module; the exit
// code tells, and the traceback is discarded.
bool Html5libPresent() {
  int code = 0;
  RunTool("/usr/bin/python3 -c 'import html5lib' 2>/dev/null", &code);
  return code == 0;
}

// This has to be a macro: FAIL and GTEST_SKIP return from the function they stand in, and inside a
// helper the test itself would run on. Where the tools are required a missing module is a failure,
// elsewhere a skip.
#define REQUIRE_HTML5LIB()                                                                  \
  do {                                                                                      \
    if (!Html5libPresent()) {                                                               \
      if (TestSupport::ToolsRequired()) FAIL() << "python3-html5lib is missing";            \
      GTEST_SKIP() << "python3-html5lib is missing";                                        \
    }                                                                                       \
  } while (0)

// The documents as html5lib builds them, in the order given.
std::vector<TParsed> ParseWithHtml5lib(const std::vector<fs::path>& Files) {
  // One interpreter run reads all the files, so tests with many documents collect their paths
  // first. The quotes keep a path with blanks as one argument.
  std::string cmd = "/usr/bin/python3 " + TestSupport::SourcePath("tests/report/export/html_tables.py").string();
  for (auto& f : Files) cmd += " '" + f.string() + "'";
  int code = 0;
  const std::string out = RunTool(cmd, &code);
  // An ASSERT cannot be used in a function that returns a value, so a failed run still returns
  // what was parsed. Callers therefore assert the number of documents before they index the
  // result.
  EXPECT_EQ(code, 0) << out;
  std::vector<TParsed> docs;
  std::istringstream in(out);
  std::string line;
  // Each line is a key and its fields, and it belongs to whatever was opened last. FILE must come
  // before TITLE, SCRIPTS and TABLE, TABLE before ROW, and ROW before CELL, since back() needs an
  // element to return. For example "CELL 1 2 6162 - - rtl" is a cell one column wide and two rows
  // high with the text "ab", no tags, no link and the direction rtl.
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key;
    l >> key;
    if (key == "FILE") {
      docs.emplace_back();
    } else if (key == "TITLE") {
      std::string h;
      l >> h;
      docs.back().Title = Unhex(h);
    } else if (key == "SCRIPTS") {
      l >> docs.back().Scripts;
    } else if (key == "TABLE") {
      docs.back().Tables.emplace_back();
    } else if (key == "ROW") {
      docs.back().Tables.back().emplace_back();
    } else if (key == "CELL") {
      TCell c;
      std::string text, href;
      l >> c.ColSpan >> c.RowSpan >> text >> c.Tags >> href >> c.Dir;
      c.Text = Unhex(text);
      c.Href = Unhex(href);
      docs.back().Tables.back().back().push_back(c);
    }
  }
  return docs;
}

// The text a memo's cell should read back as, from the memo's text: without the list's own last
// line end, CR LF as a line feed, other control characters but tab and LF gone, blanks and lone
// line feeds trimmed at both ends (a CR LF line break stays); a break left at the end is doubled,
// as a browser shows no line after a closing break; a no-break space for an empty memo.
std::string ExpectedCellText(const String& Stored) {
  String memo = Stored;
  // Just one line end is taken off, the one the list adds: "a", CR LF, CR LF keeps its first CR
  // LF, which is a break the memo really has.
  if (memo.size() > 1 && memo.ends_with(u"\r\n")) memo.resize(memo.size() - 2);
  // A private-use character stands in for each CR LF while the text is trimmed. With a plain line
  // feed there, Trim would take the memo's own breaks off both ends together with the blanks.
  const Char lineBreak = Char(0xE000);
  String s;
  // A CR without an LF after it fits neither branch and is dropped, so "three", CR, "four" becomes
  // "threefour", as EscapeHTMLText does it.
  for (size_t i = 0; i < memo.size(); ++i) {
    const Char c = memo[i];
    if (c == u'\r' && i + 1 < memo.size() && memo[i + 1] == u'\n') {
      s += lineBreak;
      ++i;
    } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c != 0x7F)) {
      s += c;
    }
  }
  s = Trim(s);
  // This has to come after Trim, which may uncover a break at the end: "a", CR LF and a blank
  // becomes "a" and a break, and is then expected as "a" and two line feeds.
  if (!s.empty() && s.back() == lineBreak) s += lineBreak;
  std::replace(s.begin(), s.end(), lineBreak, Char(u'\n'));
  return s.empty() ? std::string("\xC2\xA0") : UTF8Encode(s);
}

// Returns the first cell in document order whose whole text is equal, or nullptr. The pointer
// leads into Doc, so it is good as long as Doc lives and its tables are not changed.
const TCell* FindCell(const TParsed& Doc, const std::string& Text) {
  for (auto& t : Doc.Tables)
    for (auto& r : t)
      for (auto& c : r)
        if (c.Text == Text) return &c;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text pieces

TEST(HtmlText, EscapesElementText) {
  EXPECT_EQ(EscapeHTMLText(u"a & b < c > \"d\""), u"a &amp; b &lt; c &gt; &quot;d&quot;");
  // The three line ends differ: CR LF is a break element, a lone LF stays as it is, and a lone CR
  // disappears.
  EXPECT_EQ(EscapeHTMLText(u"one\r\ntwo\nthree\rfour"), u"one<br>two\nthreefour");
  EXPECT_EQ(EscapeHTMLText(u"\nx"), u"\nx");
  // The literal is split because a hex escape takes every hex digit that follows; in one piece,
  // \x7f and the b would be read as a single character.
  EXPECT_EQ(EscapeHTMLText(String(u"a\x01\x7f" u"b\tc")), u"ab\tc");
}

// Each place has its own escapes. In CSS the blank after \22 ends the escape, so a following hex
// digit cannot be taken into it. In a script string the slash and angle brackets are escaped too,
// because a browser ends the script at "</script>" even inside quotes.
TEST(HtmlText, EscapesAttributesCssAndScriptStrings) {
  EXPECT_EQ(EscapeHTMLAttribute(u"_blank\" onclick='x'\r\n<"), u"_blank&quot; onclick=&#39;x&#39;&lt;");
  EXPECT_EQ(CSSStringText(u"Tahoma"), u"\"Tahoma\"");
  EXPECT_EQ(CSSStringText(u"a\"}</style>"), u"\"a\\22 }\\3C /style\\3E \"");
  EXPECT_EQ(JSStringText(u"R.files"), u"\"R.files\"");
  EXPECT_EQ(JSStringText(u"a\"</script>"), u"\"a\\u0022\\u003C\\u002Fscript\\u003E\"");
  EXPECT_EQ(JSStringText(u"گ"), u"\"\\u06AF\"");
}

// A face that is itself a fallback is not listed twice, as DejaVu Sans shows, and an empty face
// leaves just the sans-serif list. The kind follows from the face's name, so nazli gets the serif
// list.
TEST(HtmlText, FontFamiliesFallBackToInstalledFacesOfTheirKind) {
  struct TCase {
    const char16_t* Face;
    const char16_t* Css;
  } Cases[] = {
      {u"Tahoma", u"\"Tahoma\", \"DejaVu Sans\", \"Noto Sans Arabic\", sans-serif"},
      {u"Arial", u"\"Arial\", \"DejaVu Sans\", \"Noto Sans Arabic\", sans-serif"},
      {u"DejaVu Sans", u"\"DejaVu Sans\", \"Noto Sans Arabic\", sans-serif"},
      {u"Times New Roman", u"\"Times New Roman\", \"Noto Naskh Arabic\", \"DejaVu Serif\", serif"},
      {u"nazli", u"\"nazli\", \"Noto Naskh Arabic\", \"DejaVu Serif\", serif"},
      {u"Courier New", u"\"Courier New\", \"DejaVu Sans Mono\", monospace"},
      {u"", u"\"DejaVu Sans\", \"Noto Sans Arabic\", sans-serif"},
      // The face's own name stays a quoted, escaped string.
      {u"a\"}", u"\"a\\22 }\", \"DejaVu Sans\", \"Noto Sans Arabic\", sans-serif"},
  };
  for (const TCase& c : Cases) EXPECT_EQ(CSSFontFamilyText(c.Face), c.Css) << UTF8Encode(c.Face);
}

TEST(HtmlText, TheFallbackFacesAreInstalledWithPersianDigits) {
  // Each fallback face is one the program's set-up installs; the first of each kind draws
  // Persian and Latin digits.
  if (std::system("command -v fc-list > /dev/null 2>&1") != 0) {
    if (std::getenv("CI") && std::string(std::getenv("CI")) == "true") FAIL() << "fc-list is missing";
    GTEST_SKIP() << "fc-list is missing";
  }
  const std::pair<const char*, bool> Faces[] = {{"DejaVu Sans", true},       {"Noto Sans Arabic", true},
                                                {"Noto Naskh Arabic", true}, {"DejaVu Serif", false},
                                                {"DejaVu Sans Mono", true}};
  for (const auto& [Face, Digits] : Faces) {
    // The pattern's charset is in hex: 30-39 are the digits 0 to 9 and 6f0-6f9 the Persian ones.
    // fc-list prints only families that match, so a face that is installed without those digits
    // gives no output and fails the check below.
    const std::string Command =
        std::string("fc-list ':family=") + Face + (Digits ? ":charset=30-39 6f0-6f9" : "") + "' family";
    std::string Out;
    if (FILE* p = popen(Command.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) Out += buf;
      pclose(p);
    }
    EXPECT_NE(Out.find(Face), std::string::npos) << Face << ": " << Out;
  }
}

// The encoding works on UTF-8 bytes, not characters: U+0641 is the two bytes D9 81 and gives
// %D9%81. URLPathText leaves the dot and the slash alone, so a relative path keeps its parts.
TEST(HtmlText, EncodesNamesByTheirUtf8Bytes) {
  EXPECT_EQ(URLEncodeText(u"ab9"), u"ab9");
  EXPECT_EQ(URLEncodeText(u"a b"), u"a%20b");
  EXPECT_EQ(URLEncodeText(u"فا"), u"%D9%81%D8%A7");
  EXPECT_EQ(URLPathText(u"فاکتور 1.files/img0.png"), u"%D9%81%D8%A7%DA%A9%D8%AA%D9%88%D8%B1%201.files/img0.png");
}

// A refused link comes back as an empty string. Blanks around the link are trimmed and the
// scheme's case does not matter. The tab inside "javascript" matters because browsers drop tabs
// from a URL before they read its scheme. A relative name such as page.html is refused as well.
TEST(HtmlText, OnlyWebAndMailLinksBecomeLinks) {
  EXPECT_EQ(SafeExternalLink(u" https://example.com/a?b=1&c=2 "), u"https://example.com/a?b=1&c=2");
  EXPECT_EQ(SafeExternalLink(u"HTTP://x"), u"HTTP://x");
  EXPECT_EQ(SafeExternalLink(u"mailto:a@b.c"), u"mailto:a@b.c");
  EXPECT_EQ(SafeExternalLink(u"javascript:alert(1)"), u"");
  EXPECT_EQ(SafeExternalLink(u"java\tscript:alert(1)"), u"");
  EXPECT_EQ(SafeExternalLink(u"data:text/html,<script>"), u"");
  EXPECT_EQ(SafeExternalLink(u"file:///etc/passwd"), u"");
  EXPECT_EQ(SafeExternalLink(u"page.html"), u"");
}

// The result is built from the style of each run of text and not by copying tags, which is why
// bold around italic comes back as italic around bold. A black font colour adds no span, and a
// subscript leaves its text without an element.
TEST(HtmlText, InlineTagsBecomeElements) {
  EnsureHtmlUnits();
  EXPECT_EQ(TaggedTextToHTML(u"a<b>b</b>"), u"a<b>b</b>");
  EXPECT_EQ(TaggedTextToHTML(u"<b><i>x</i></b>"), u"<i><b>x</b></i>");
  EXPECT_EQ(TaggedTextToHTML(u"a & b"), u"a &amp; b");
  EXPECT_EQ(TaggedTextToHTML(u"<font color=\"#000000\">k</font>"), u"k");
  EXPECT_EQ(TaggedTextToHTML(u"<font color=\"#ff0000\">r</font>"), u"<span style=\"color:#ff0000\">r</span>");
  EXPECT_EQ(TaggedTextToHTML(u"x<sub>2</sub>"), u"x2");
  // A tag the memo does not know stays as text.
  EXPECT_EQ(TaggedTextToHTML(u"<script>"), u"&lt;script&gt;");
  EXPECT_EQ(TaggedTextToHTML(u""), u"");
}

// ColorToHexText swaps the bytes, as a TColor has red lowest and CSS writes red first: 0x123456
// becomes 563412. An alignment number past the last one gives an empty string. StripTrailingCRLF
// removes one CR LF at most and leaves a lone LF.
TEST(HtmlText, ColoursAlignmentsAndLineEnds) {
  EXPECT_EQ(ByteToHexText(0xAB), u"ab");
  EXPECT_EQ(ColorToHexText(TColor(0x0000FF)), u"ff0000");
  EXPECT_EQ(ColorToHexText(TColor(0x123456)), u"563412");
  EXPECT_EQ(HorizontalAlignCSS(3), u"Justify");
  EXPECT_EQ(HorizontalAlignCSS(4), u"");
  EXPECT_EQ(VerticalAlignCSS(2), u"Middle");
  EXPECT_EQ(StripTrailingCRLF(u"a\r\n"), u"a");
  EXPECT_EQ(StripTrailingCRLF(u"a\r\n\r\n"), u"a\r\n");
  EXPECT_EQ(StripTrailingCRLF(u"\n"), u"\n");
}

// ---------------------------------------------------------------------------------------------
// Layouts against golden files

namespace {

// Name is also the folder of the golden files and the key into the expected file lists; the flags
// go to the filter's setters of the same meaning.
struct THtmlLayout {
  const char* Name;
  bool Styles, Multipage, Navigator, SameFolder;
};

// A layout added here needs golden files and an entry in the expected map of
// LayoutsMatchGoldenFiles, whose at() throws for a name it does not have. The xmllint test runs
// over this table too.
const THtmlLayout HtmlLayouts[] = {
    {"single", true, false, false, false},      {"single-plain", false, false, false, false},
    {"multipage", true, true, false, false},    {"navigator", true, false, true, false},
    {"navigator-multipage", true, true, true, false}, {"same-folder", true, false, false, true},
};

}  // namespace

// Each layout gets a new report, filter and folder, so no file or setting of one can reach the
// next. The document is called R.html in each, since that name shows up in the folder, the picture
// names and the links of the golden files.
TEST(HtmlExport, LayoutsMatchGoldenFiles) {
  for (const THtmlLayout& c : HtmlLayouts) {
    SCOPED_TRACE(c.Name);
    THtmlInvoice r;
    r.Prepare(2, 2);
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetExportStyles(c.Styles);
    f.SetMultipage(c.Multipage);
    f.SetNavigator(c.Navigator);
    f.SetPicsInSameFolder(c.SameFolder);
    TestSupport::TempDir dir;
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html")) << UTF8Encode(r.Report->Errors()->Text());
    const auto files = FilesIn(dir.path());
    const fs::path golden = TestSupport::SourcePath(std::string("tests/report/export/fixtures/html/") + c.Name);
    std::vector<std::string> names;
    for (auto& [name, bytes] : files) {
      names.push_back(name);
      // Pictures are checked by their PNG signature alone, so the golden folders need no images
      // and a change in compression does not fail the test.
      if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
        EXPECT_EQ(bytes.substr(0, 4), "\x89PNG") << name;
        continue;
      }
      // In this mode the golden files are rewritten and not compared, but the checks of the file
      // list below still run. A golden file that is no longer produced is not removed.
      if (TestSupport::UpdatingReferences()) {
        fs::create_directories((golden / name).parent_path());
        std::ofstream(golden / name, std::ios::binary) << bytes;
      } else {
        EXPECT_EQ(bytes, TestSupport::ReadFile(golden / name)) << name;
      }
    }
    // The files listed by the filter are the files on disk.
    EXPECT_EQ(Integer(names.size()), f.Files()->Count());
    // The lists must be in the map's byte order, digits before letters and R.files before R.html.
    // Multipage without a navigator has no R.html, as each page is a file of its own; with
    // pictures in the same folder their names start with "R." in place of a folder.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"single", {"R.files/img0.png", "R.files/img1.png", "R.html"}},
        {"single-plain", {"R.files/img0.png", "R.files/img1.png", "R.html"}},
        {"multipage", {"R.files/1.html", "R.files/2.html", "R.files/img0.png", "R.files/img1.png"}},
        {"navigator", {"R.files/img0.png", "R.files/img1.png", "R.files/main.html", "R.files/nav.html", "R.html"}},
        {"navigator-multipage",
         {"R.files/1.html", "R.files/2.html", "R.files/img0.png", "R.files/img1.png", "R.files/nav.html", "R.html"}},
        {"same-folder", {"R.html", "R.img0.png", "R.img1.png"}},
    };
    EXPECT_EQ(names, expected.at(c.Name));
  }
}

// The reading flag alone must not put a direction on the cell. This memo is set to right to left
// but has no right-to-left letters, so its cell carries no dir, while the Persian title's cell
// does.
TEST(HtmlExport, ARightToLeftMemoOfDigitsKeepsThePreviewsOrder) {
  REQUIRE_HTML5LIB();
  THtmlInvoice r;
  // The invoice's tax: an amount and its percentage, in a memo read right to left.
  auto* tax = new TfrxMemoView(r.Header);
  tax->SetName(u"Tax");
  tax->SetBounds(40, 44, 160, 20);
  tax->SetText(u"631,925 (%7)");
  tax->SetRTLReading(true);
  r.Prepare(1, 2);
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  TestSupport::TempDir dir;
  ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
  const auto docs = ParseWithHtml5lib({dir / "R.html"});
  ASSERT_EQ(docs.size(), 1u);
  const TCell* amount = FindCell(docs[0], "631,925 (%7)");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->Dir, "-");  // a browser orders it as the preview does
  const TCell* title = FindCell(docs[0], UTF8Encode(u"فاکتور فروش کالا و خدمات"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Dir, "rtl");
}

TEST(HtmlExport, PagesAnchorsAndLinksReadBackAsMeant) {
  REQUIRE_HTML5LIB();
  THtmlInvoice r;
  // The name becomes the document's title, so its angle brackets, ampersand and quotes have to
  // survive escaping and parsing unchanged.
  r.Report->ReportOptions()->SetName(u"فاکتور <1> & \"x\"");
  r.Latin->SetURL(u"#last");
  r.Prepare(2, 2);
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetURLTarget(u"_blank\" onclick=\"x");
  TestSupport::TempDir dir;
  ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
  const auto docs = ParseWithHtml5lib({dir / "R.html"});
  ASSERT_EQ(docs.size(), 1u);
  const TParsed& d = docs[0];
  EXPECT_EQ(d.Title, UTF8Encode(u"فاکتور <1> & \"x\""));
  EXPECT_EQ(d.Scripts, 0);
  ASSERT_EQ(d.Tables.size(), 2u);  // one table per page
  // Two pages of two rows give rows 1 to 4, numbered on across the pages.
  for (Integer row = 1; row <= 4; ++row) {
    const TCell* c = FindCell(d, UTF8Encode(RowText(row)));
    ASSERT_NE(c, nullptr) << row;
    EXPECT_EQ(c->Tags, "-");
    EXPECT_EQ(c->Dir, "rtl");
  }
  const TCell* amount = FindCell(d, "5,000");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->Dir, "-");
  const TCell* img = nullptr;
  for (auto& row : d.Tables[0])
    for (auto& c : row)
      if (c.Tags == "img") img = &c;
  EXPECT_NE(img, nullptr);
  EXPECT_EQ(FindCell(d, "Page 2") != nullptr, true);
}

// The documents are exported first, one per text, and parsed together afterwards, so index i must
// mean the same in texts, stored, files and docs. Finding the whole text in a single cell shows
// that no part of it became markup.
TEST(HtmlExport, ContentCannotMakeElementsOrScripts) {
  REQUIRE_HTML5LIB();
  THtmlInvoice r;
  const std::vector<String> texts = {
      u"<script>alert(1)</script>", u"say \"hi\" & 'bye'", u"&amp; &lt;", u"</td></tr></table><p>x",
      u"سلام <b>دنیا</b> 123 abc", u"<!-- c --> ]]> <![CDATA[", u"a\r\nb\r\nc",
  };
  TestSupport::TempDir dir;
  std::vector<fs::path> files;
  std::vector<String> stored;
  for (size_t i = 0; i < texts.size(); ++i) {
    r.Latin->SetText(texts[i]);
    // The memo's list changes line ends when it takes a text, so the expected value is worked out
    // from what it holds and not from the literal.
    stored.push_back(r.Latin->Memo()->Text());
    // The two spellings alternate: the odd texts get the plain scheme, the even ones a leading
    // blank and capitals. Either way the cell must end up with no link.
    r.Latin->SetURL(i % 2 ? u"javascript:alert(1)" : u" JavaScript:alert(1)");
    r.Prepare(1, 1);
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetExportPictures(false);
    const fs::path p = dir / ("c" + std::to_string(i) + ".html");
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, p));
    files.push_back(p);
  }
  const auto docs = ParseWithHtml5lib(files);
  ASSERT_EQ(docs.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(docs[i].Scripts, 0);
    const TCell* c = FindCell(docs[i], ExpectedCellText(stored[i]));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Tags == "-" || c->Tags == "br") << c->Tags;
    EXPECT_EQ(c->Href, "");
  }
}

TEST(HtmlExport, XmllintFindsNoError) {
  if (!TestSupport::MissingTools({"xmllint"}).empty()) {
    if (TestSupport::ToolsRequired()) FAIL() << "xmllint is missing";
    GTEST_SKIP() << "xmllint is missing";
  }
  for (const THtmlLayout& c : HtmlLayouts) {
    SCOPED_TRACE(c.Name);
    THtmlInvoice r;
    r.Latin->SetText(u"<script> & \"q\"");
    r.Prepare(2, 2);
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetExportStyles(c.Styles);
    f.SetMultipage(c.Multipage);
    f.SetNavigator(c.Navigator);
    f.SetPicsInSameFolder(c.SameFolder);
    TestSupport::TempDir dir;
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    for (auto& [name, bytes] : FilesIn(dir.path())) {
      if (name.find(".html") == std::string::npos) continue;
      int code = 0;
      // The messages are captured as well as the exit code, so a complaint printed along with exit
      // code 0 still fails the test.
      const std::string out = RunTool("xmllint --html --noout '" + (dir / name).string() + "' 2>&1", &code);
      EXPECT_EQ(code, 0) << name << "\n" << out;
      EXPECT_EQ(out, "") << name;
    }
  }
}

TEST(HtmlExport, FuzzedContentReadsBackEqual) {
  REQUIRE_HTML5LIB();
  // The seed is fixed and mt19937 gives the same numbers on each platform, so a failing report
  // number can be run again. Adding or removing a piece changes the texts of nearly all reports.
  std::mt19937 rng(20261213);
  const std::vector<String> pieces = {
      u"سلام", u"فاکتور", u"ریال", u"۱۲۳", u"Invoice", u"abc", u"0123", u"42.5", u"&", u"<", u">", u"\"", u"'",
      u"<b>", u"</b>", u"<script>", u"&amp;", u"&#x41;", u"javascript:", u"\u200c", u"\u200f", u"\u064e",
      u" ", u"  ", u"\r\n", u"\n", u"\r", u"\t", String(1, Char(1)), String(1, Char(0x1b)), u"\u00a0", u"%20",
      u"\\", u"]]>", u"<!--", u"-->", u"{", u"}",
  };
  THtmlInvoice r;
  TestSupport::TempDir dir;
  const int reports = 240;
  std::vector<std::vector<String>> sources;
  std::vector<fs::path> files;
  for (int i = 0; i < reports; ++i) {
    std::vector<String> rows;
    // The pages are built by hand, without Prepare, in the order the preview needs: clear,
    // initialize, add the source page, begin the pass, add a page, add its objects, finish. Clear
    // is needed because one report serves all 240 rounds.
    TfrxPreviewPages* pages = r.Pages();
    pages->Clear();
    pages->Initialize();
    pages->AddSourcePage(r.Page);
    pages->BeginPass();
    pages->AddPage(r.Page);
    for (int k = 0; k < 4; ++k) {
      String s;
      // Between 0 and 7 pieces are joined; with 0 the memo is empty and its cell is expected to
      // hold a no-break space.
      const int n = int(rng() % 8);
      for (int j = 0; j < n; ++j) s += pieces[rng() % pieces.size()];
      // One band is used again for all four rows, at 100, 124, 148 and 172. Its position and texts
      // must be set before AddObject, as the next round overwrites them.
      r.Data->SetTop(100 + 24 * k);
      r.Desc->SetText(s);
      rows.push_back(r.Desc->Memo()->Text());
      // Marks the row so that its text can be found after parsing: report 3, row 2 is "#32". With
      // k below 10 no two rows share a number.
      r.Amount->SetText(u"#" + IntToStr(i * 10 + k));
      pages->AddObject(r.Data);
    }
    pages->Finish();
    // Into memory: the files' own writing is tested elsewhere, and fsync is slow.
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetShowDialog(false);
    f.SetShowProgress(false);
    TMemoryStream out;
    f.SetStream(&out);
    ASSERT_TRUE(pages->Export(&f)) << i;
    const fs::path p = dir / ("f" + std::to_string(i) + ".html");
    std::ofstream(p, std::ios::binary).write(static_cast<const char*>(out.Memory()), std::streamsize(out.Size()));
    sources.push_back(rows);
    files.push_back(p);
  }
  const auto docs = ParseWithHtml5lib(files);
  ASSERT_EQ(docs.size(), size_t(reports));
  for (int i = 0; i < reports; ++i) {
    // The rows' texts, in order, are the cells right of each row's number.
    std::vector<std::string> got;
    // A cell that starts with "#" is a row's number, and its neighbour holds the text. No entry in
    // pieces starts with "#", so a fuzzed text cannot be taken for a number.
    for (auto& t : docs[size_t(i)].Tables)
      for (auto& row : t)
        for (size_t c = 0; c + 1 < row.size(); ++c)
          if (row[c].Text.rfind("#", 0) == 0) got.push_back(row[c + 1].Text);
    // Must be an ASSERT, because the loop below reads got[0] to got[3].
    ASSERT_EQ(got.size(), 4u) << i;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(got[k], ExpectedCellText(sources[size_t(i)][k]))
          << "report " << i << " row " << k << " source " << SourceHex(UTF8Encode(sources[size_t(i)][k]));
      EXPECT_EQ(docs[size_t(i)].Scripts, 0);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST(HtmlExport, AnUnwritableFolderFailsTheExport) {
  // One report goes through three exports, each with a new filter. The error list belongs to the
  // report and outlives the filter, so it is cleared between the blocks; otherwise an old error
  // would satisfy the next check.
  THtmlInvoice r;
  r.Prepare(1, 1);
  TestSupport::TempDir dir;
  // A file where the export's folder should be.
  std::ofstream(dir / "notafolder") << "x";
  {
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    EXPECT_FALSE(ExportHtml(r.Report.get(), f, dir / "notafolder" / "R.html"));
    EXPECT_GT(r.Report->Errors()->Count(), 0);
  }
  // The pictures' folder cannot be made: neither they nor the document are written.
  std::ofstream(dir / "R.files") << "x";
  r.Report->Errors()->Clear();
  {
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    EXPECT_FALSE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    EXPECT_GT(r.Report->Errors()->Count(), 0);
    // The pictures' folder is what fails here, though R.html itself could have been created, so
    // this shows that the document is not left behind alone.
    EXPECT_FALSE(fs::exists(dir / "R.html"));
  }
  // Metafile pictures are written as EMF files beside the document.
  r.Report->Errors()->Clear();
  {
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetPictureType(gpEMF);
    EXPECT_TRUE(ExportHtml(r.Report.get(), f, dir / "E.html"));
    EXPECT_EQ(r.Report->Errors()->Count(), 0);
    EXPECT_TRUE(fs::exists(dir / "E.html"));
  }
}

// A full disk part way through leaves the old set of files whole: no new picture beside old
// pages, no page of the new export among the old ones, no temporary file; the error says so.
TEST(HtmlExport, AFailedExportKeepsTheOldSetWhole) {
  for (bool multipage : {false, true}) {
    SCOPED_TRACE(multipage);
    TestSupport::TempDir dir;
    {
      THtmlInvoice r;
      r.Prepare(2, 2);
      TfrxHTMLExport f(nullptr);
      f.SetReport(r.Report.get());
      f.SetMultipage(multipage);
      ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    }
    const auto old = FilesIn(dir.path());
    // The new export: other rows, one page more and a logo of another colour. Its smallest
    // file fits under the limit, its largest does not.
    THtmlInvoice r;
    // The logo is changed before Prepare, so that the prepared pages carry the red one and the new
    // picture file differs from the old.
    auto* logo = static_cast<TfrxPictureView*>(r.Report->FindObject(u"Logo"));
    ASSERT_NE(logo, nullptr);
    TBitmap red(40, 30);
    red.Canvas()->Brush()->SetColor(TColor(0x0000CC));
    red.Canvas()->FillRect(TRect(0, 0, 40, 30));
    logo->Picture()->SetGraphic(&red);
    r.Prepare(3, 5);
    // The limit cannot be a fixed number, as it depends on the size of the files. The same export
    // therefore runs once without a limit, in a folder of its own so that the old set stays
    // untouched, and its smallest and largest files are measured.
    size_t smallest = SIZE_MAX, largest = 0;
    {
      TestSupport::TempDir trial;
      TfrxHTMLExport f(nullptr);
      f.SetReport(r.Report.get());
      f.SetMultipage(multipage);
      ASSERT_TRUE(ExportHtml(r.Report.get(), f, trial / "R.html"));
      for (const auto& [name, bytes] : FilesIn(trial.path())) {
        smallest = std::min(smallest, bytes.size());
        largest = std::max(largest, bytes.size());
      }
    }
    // Makes sure the failure comes part way through. With files of 300 and 5000 bytes the limit is
    // 4999: the small one can be written and the large one cannot. If all sizes were equal, no
    // file would fit.
    ASSERT_LT(smallest, largest);
    r.Report->Errors()->Clear();
    {
      TfrxHTMLExport f(nullptr);
      f.SetReport(r.Report.get());
      f.SetMultipage(multipage);
      // The limit lives in this block only, so that reading the folder and reporting results
      // happen after it.
      TestSupport::ScopedFileSizeLimit full(rlim_t(largest - 1));
      EXPECT_FALSE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    }
    const std::string errors = UTF8Encode(r.Report->Errors()->Text());
    EXPECT_NE(errors.find("the old files are kept"), std::string::npos) << errors;
    // Names and contents are compared together, so a leftover temporary file, a missing file and a
    // changed byte all show. EXPECT_TRUE keeps a failure from printing the bytes of every file.
    EXPECT_TRUE(FilesIn(dir.path()) == old) << "the old set of files changed";
  }
}

namespace {

// Stops the export after a number of objects, as the progress window's Cancel does.
class TCancellingExport : public TfrxHTMLExport {
 public:
  // After is the number of objects to let through and must be at least 1: the counter is lowered
  // before it is compared with 0, so a start at 0 would never cancel.
  explicit TCancellingExport(Integer After) : TfrxHTMLExport(nullptr), FAfter(After) {}
  void ExportObject(TfrxComponent* Obj) override {
    // The object is exported before the count, so with 20 the twentieth object is still written
    // and the stop comes after it. The counter then goes below zero and does not fire again.
    TfrxHTMLExport::ExportObject(Obj);
    if (--FAfter == 0) Report()->SetTerminated(true);
  }

 private:
  Integer FAfter;
};

}  // namespace

// The twentieth object has to come before the end of the three pages, or the export would finish
// and return true. With multipage on, page files are at stake as well as the single document.
TEST(HtmlExport, ACancelledExportWritesNothing) {
  for (bool multipage : {false, true}) {
    SCOPED_TRACE(multipage);
    THtmlInvoice r;
    r.Prepare(3, 2);
    TestSupport::TempDir dir;
    // Past the first page, so that a page file would already be complete.
    TCancellingExport f(20);
    f.SetReport(r.Report.get());
    f.SetMultipage(multipage);
    EXPECT_FALSE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    EXPECT_TRUE(FilesIn(dir.path()).empty());
  }
}

// The background pictures are numbered by page, so two pages of the same colour still give two
// files.
TEST(HtmlExport, EachPageKeepsItsOwnBackground) {
  for (bool multipage : {false, true}) {
    SCOPED_TRACE(multipage);
    THtmlInvoice r;
    r.Page->SetColor(TColor(0xE0F0FF));
    r.Prepare(2, 1);
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetBackground(true);
    f.SetMultipage(multipage);
    TestSupport::TempDir dir;
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    const auto files = FilesIn(dir.path());
    EXPECT_EQ(files.count("R.files/backgrnd1.png"), 1u);
    EXPECT_EQ(files.count("R.files/backgrnd2.png"), 1u);
    std::string html;
    for (auto& [name, bytes] : files)
      if (name.find(".html") != std::string::npos) html += bytes;
    // Page files lie in R.files next to the pictures and name them directly, while the single
    // R.html lies one level up and needs the folder in front.
    const std::string prefix = multipage ? "" : "R.files/";
    EXPECT_NE(html.find("background-image: url(" + prefix + "backgrnd1.png)"), std::string::npos);
    EXPECT_NE(html.find("background-image: url(" + prefix + "backgrnd2.png)"), std::string::npos);
  }
}

// The link comes from the "@2" on the page number, whose text on the first page is "Page 1". In
// one document it leads to the anchor PageN2; among page files it leads to 2.html, without a
// folder because both files lie in R.files.
TEST(HtmlExport, PageLinksPointIntoTheDocumentOrThePageFiles) {
  for (bool multipage : {false, true}) {
    THtmlInvoice r;
    r.Prepare(2, 1);
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetMultipage(multipage);
    f.SetURLTarget(u"_blank");
    TestSupport::TempDir dir;
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    std::string html;
    for (auto& [name, bytes] : FilesIn(dir.path()))
      if (name.find(".html") != std::string::npos) html += bytes;
    EXPECT_NE(html.find(multipage ? "<a href=\"2.html\" target=\"_blank\">Page 1</a>"
                                  : "<a href=\"#PageN2\" target=\"_blank\">Page 1</a>"),
              std::string::npos)
        << multipage;
  }
}

// The name takes three forms: plain UTF-8 on disk, percent-encoded in links, and readable in the
// title. The digit U+06F1 is the bytes DB B1, which gives the %DB%B1 at the end of the encoded
// name.
TEST(HtmlExport, PersianFileNamesArePercentEncodedInLinks) {
  THtmlInvoice r;
  r.Prepare(1, 1);
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetNavigator(true);
  TestSupport::TempDir dir;
  const std::string name = UTF8Encode(u"فاکتور ۱");
  ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / (name + ".html")));
  const auto files = FilesIn(dir.path());
  EXPECT_EQ(files.count(name + ".files/img0.png"), 1u);
  EXPECT_EQ(files.count(name + ".files/main.html"), 1u);
  const std::string encoded = UTF8Encode(URLPathText(UTF8Decode(name)));
  EXPECT_EQ(encoded, "%D9%81%D8%A7%DA%A9%D8%AA%D9%88%D8%B1%20%DB%B1");
  const std::string& frameset = files.at(name + ".html");
  EXPECT_NE(frameset.find("src=\"" + encoded + ".files/nav.html\""), std::string::npos);
  EXPECT_NE(frameset.find("<title>" + name + "</title>"), std::string::npos);
  // Inside the folder the pictures are named without a prefix.
  EXPECT_NE(files.at(name + ".files/main.html").find("<img src=\"img0.png\""), std::string::npos);
}

TEST(HtmlExport, NavigationSlotsAreEscapedAndTemplatesReplaceThePages) {
  THtmlInvoice r;
  r.Report->SetFileName(u"/reports/فاکتور \"x\".fr3");
  r.Prepare(2, 1);
  {
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetNavigator(true);
    f.Server = true;
    f.PrintLink = u"print\"; alert(1); \"</script>";
    // This prefix is cut off the report's file name, so frRepName starts at the name itself. The
    // second block leaves ReportPath unset, and there the whole path appears, with its slashes as
    // %2F.
    f.ReportPath = u"/reports/";
    TestSupport::TempDir dir;
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    const std::string nav = TestSupport::ReadFile(dir / "R.files" / "nav.html");
    EXPECT_NE(nav.find("var frRepName = \"%D9%81%D8%A7%DA%A9%D8%AA%D9%88%D8%B1%20%22x%22%2Efr3\";"), std::string::npos);
    EXPECT_NE(nav.find("parent.location = \"print\\u0022\\u003B alert\\u00281\\u0029\\u003B "
                       "\\u0022\\u003C\\u002Fscript\\u003E\";"),
              std::string::npos);
    EXPECT_EQ(nav.find("</script>\";"), std::string::npos);
    EXPECT_NE(nav.find("name=\"bPrint\""), std::string::npos);
  }
  {
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetNavigator(true);
    f.SetMultipage(true);
    f.UseTemplates = true;
    // The handler's text becomes the whole of nav.html. It writes out its arguments, so the
    // expected line shows them in turn: the encoded name, 1 for multipage, the prefix "R." and the
    // total of 2 pages.
    f.OnGetNavTemplate = [](const String& Name, bool Multipage, bool, const String& Prefix, Integer Total,
                            String& Template) {
      Template = u"nav " + Name + u" " + (Multipage ? u"1 " : u"0 ") + Prefix + u" " + IntToStr(Total);
    };
    // The title reaches this handler readable and unescaped, without the path and the .fr3 ending,
    // so a template has to do its own escaping. The result is the outer R.html.
    f.OnGetMainTemplate = [](const String& Title, const String& Folder, bool, String& Template) {
      Template = u"main " + Title + u" " + Folder;
    };
    TestSupport::TempDir dir;
    ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
    EXPECT_EQ(TestSupport::ReadFile(dir / "R.files" / "nav.html"),
              "nav %2Freports%2F%D9%81%D8%A7%DA%A9%D8%AA%D9%88%D8%B1%20%22x%22%2Efr3 1 R. 2");
    EXPECT_EQ(TestSupport::ReadFile(dir / "R.html"), UTF8Encode(u"main فاکتور \"x\" R.files/"));
  }
}

// ExportHtml always turns progress off, so the second export is set up by hand. Both files are
// called R.html, in different folders, because the name goes into the title and the links and
// would make the documents differ.
TEST(HtmlExport, ShowingProgressWritesTheSameDocument) {
  THtmlInvoice r;
  r.Prepare(2, 1);
  TestSupport::TempDir dir, other;
  TfrxHTMLExport quiet(nullptr);
  quiet.SetReport(r.Report.get());
  ASSERT_TRUE(ExportHtml(r.Report.get(), quiet, other / "R.html"));
  TfrxHTMLExport shown(nullptr);
  shown.SetReport(r.Report.get());
  shown.SetShowDialog(false);
  shown.SetShowProgress(true);
  shown.SetFileName(UTF8Decode((dir / "R.html").string()));
  ASSERT_TRUE(r.Pages()->Export(&shown));
  EXPECT_EQ(TestSupport::ReadFile(other / "R.html"), TestSupport::ReadFile(dir / "R.html"));
}

// Multipage and the navigator are set on purpose: a stream can hold just one document, so both
// must give way. The row of the second page and the anchor PageN2 show that the pages are in it,
// and the file list stays empty as nothing goes to disk.
TEST(HtmlExport, AStreamGetsOneDocumentWithoutPictureFiles) {
  THtmlInvoice r;
  r.Prepare(2, 1);
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetMultipage(true);
  f.SetNavigator(true);
  TMemoryStream s;
  f.SetStream(&s);
  f.SetShowDialog(false);
  f.SetShowProgress(false);
  ASSERT_TRUE(r.Pages()->Export(&f));
  const std::string html(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  EXPECT_NE(html.find(UTF8Encode(RowText(2))), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("<a name=\"PageN2\"></a>"), std::string::npos);
  EXPECT_EQ(f.Files()->Count(), 0);
}

// The result goes to the output folder and is kept for a person to open, unlike the temporary
// folders of the other tests. The folder is emptied first, so that files of an earlier run do not
// mix with the new ones.
TEST(HtmlExport, InvoiceIsWrittenForALook) {
  THtmlInvoice r;
  r.AddDecorations();
  r.Latin->SetText(u"Invoice No. 1403/125 - فاکتور شماره ۱۲۵ (2 items)");
  r.Prepare(2, 6);
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  const fs::path dir = TestSupport::OutputPath("html/invoice");
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "invoice.html"));
  EXPECT_TRUE(fs::exists(dir / "invoice.files" / "img0.png"));
}

// The pages are made by hand, as a page with no objects on it is wanted. The table still gets one
// row, 1px high with one empty cell, and the document is closed as usual.
TEST(HtmlExport, AnEmptyReportGivesAnEmptyTable) {
  THtmlInvoice r;
  TfrxPreviewPages* pages = r.Pages();
  pages->Initialize();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  pages->AddPage(r.Page);
  pages->Finish();
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  TestSupport::TempDir dir;
  ASSERT_TRUE(ExportHtml(r.Report.get(), f, dir / "R.html"));
  const std::string html = TestSupport::ReadFile(dir / "R.html");
  EXPECT_NE(html.find("<tr style=\"height: 1px\"><td/></tr>\r\n</table>\r\n</body></html>"), std::string::npos) << html;
}
