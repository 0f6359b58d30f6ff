// The grid as HTML: the table line and cell lines the settings give, shared style classes,
// merged blocks, escaped content and links, golden bytes with Persian cells in both modes,
// xmllint and html5lib as outside readers, appends that keep the old content (or fail and keep
// it), pictures written beside the page with working relative links, and a clipboard copy that
// writes no files.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "grid/core/exchange/GridClipboard.h"
#include "platform/os/ShellOpen.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;
namespace fs = std::filesystem;

namespace {

using TestSupport::RunCommand;

// A white grid without fixed columns, in Tahoma 8 black, grey fixed cells in the same font.
struct THtmlGrid : TGrid {
  // Fixing the colours and font here lets tests compare whole style rules, such as
  // "font-size:8pt;font-family: Tahoma", without depending on the grid's defaults.
  THtmlGrid(Integer Cols, Integer Rows, Integer FixedRows = 0) : TGrid(Cols, Rows, TGrid::NoFixed) {
    G->SetFixedRows(FixedRows);
    G->SetColor(clWhite);
    G->SetFixedColor(TColor(0xE0E0E0));
    G->Font()->SetName(u"Tahoma");
    G->Font()->SetSize(8);
    G->Font()->SetColor(clBlack);
    // This must stay after the font lines above, because the fixed cells take over what the font
    // holds at this moment. A header class then differs from a data class in its background alone.
    G->FixedFont()->Assign(G->Font());
  }
};

// The lines of the HTML text that hold cells.
std::vector<std::string> CellLines(const String& Html) {
  // The text is split at line feeds, so the carriage return stays on the line; that is why
  // expected cell lines end in "\r". When a cell's text has a line break, the part after "<br>"
  // starts a new line without "<TD" and is dropped.
  std::vector<std::string> out;
  std::istringstream in(U8(Html));
  std::string l;
  while (std::getline(in, l))
    if (l.rfind("<TD", 0) == 0 || l.rfind("<td", 0) == 0) out.push_back(l);
  return out;
}

// What a one-cell grid writes between the cell's start tag and "</td>".
std::string ContentOf(TRavUvuzovOvaz* G) {
  const std::string h = U8(G->SaveToHTMLString(u""));
  // HTML mode writes the start tag as "<TD" and XHTML mode as "<td", while the end tag is "</td>"
  // in both, so just the start needs two searches.
  size_t td = h.find("<TD");
  if (td == std::string::npos) td = h.find("<td");
  const size_t open = h.find('>', td), close = h.find("</td>", open);
  // Without a start tag td is npos, and the searches that begin from it find nothing either, so no
  // bad position reaches substr. The last condition refuses a page with a second cell, where the
  // result would be ambiguous.
  if (td == std::string::npos || close == std::string::npos || h.find("</td>", close + 1) != std::string::npos)
    return "<not one cell>";
  return h.substr(open + 1, close - open - 1);
}

std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string r;
  // The loop variable is unsigned because the bytes of Persian letters are above 127 and a signed
  // char would index before the table. Byte 0xD8 gives d[13] and d[8], "d8".
  for (unsigned char c : s) r += {d[c >> 4], d[c & 15]};
  // An empty string becomes "-", so a field is never blank in the space-separated lines the
  // html5lib test compares.
  return r.empty() ? "-" : r;
}

// A Persian invoice-like grid: a header row, a merged note, a bold amount, a link and a line
// break.
void FillPersian(TRavUvuzovOvaz* G) {
  // The grid must have at least three columns and three rows, as the cells used run up to column 2
  // and row 2.
  G->SetCells(0, 0, u"کالا");
  G->SetCells(1, 0, u"شرح");
  G->SetCells(2, 0, u"مبلغ");
  G->SetCells(0, 1, u"دفتر");
  G->SetCells(1, 1, u"خط یک\r\nخط دو");
  G->SetCells(2, 1, u"۱۲۰٬۰۰۰");
  G->SetAlignments(2, 1, taRightJustify);
  G->SetFontStyles(2, 1, TFontStyles{fsBold});
  // The address has Persian letters and an "&", so one cell tests both the link and the escaping.
  // It becomes a link because of SetURLShow below.
  G->SetCells(0, 2, u"https://example.ir/فاکتور?a=1&b=2");
  G->SetCells(1, 2, u"یادداشت <مهم> & فوری");
  // The block starts at column 1, row 2 and is two columns wide and one row high, so row 2 gives
  // two cell lines instead of three.
  G->MergeCells(1, 2, 2, 1);
  G->SetURLShow(true);
}

const char* kBOM = "\xEF\xBB\xBF";

}  // namespace

TEST(GridHtmlExport, TableLineFollowsTheSettings) {
  struct TCase {
    bool Xhtml;
    Integer Border, Spacing, Padding, Width;
    const char16_t* Summary;
    const char16_t* Style;
    const char* Line;
  };
  // The summary is escaped (its quotes become &quot;) while the table style is copied as given.
  // The double spaces belong to the expected bytes: they stay even where the summary and the style
  // are empty.
  const TCase cases[] = {
      {false, 1, 0, 0, 100, u"", u"", "<TABLE BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"0\"  WIDTH=\"100%\">"},
      {false, 0, 2, 3, 50, u"فهرست \"کالا\"", u"style=\"x\"",
       "<TABLE BORDER=\"0\" CELLSPACING=\"2\" CELLPADDING=\"3\" SUMMARY=\"فهرست &quot;کالا&quot;\"  style=\"x\"  "
       "WIDTH=\"50%\">"},
      {true, 1, 0, 0, 100, u"", u"", "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">"},
  };
  for (const TCase& c : cases) {
    THtmlGrid g(1, 1);
    THTMLSettings* s = g->HTMLSettings();
    s->SetXHTML(c.Xhtml);
    s->SetBorderSize(c.Border);
    s->SetCellSpacing(c.Spacing);
    s->SetCellPadding(c.Padding);
    s->SetWidth(c.Width);
    s->SetSummary(c.Summary);
    s->SetTableStyle(c.Style);
    const std::string html = U8(g->SaveToHTMLString(u""));
    // Including the end of the style block and both line ends in the search proves that the table
    // line follows the styles directly and has nothing after it.
    EXPECT_NE(html.find(std::string("</style>\r\n") + c.Line + "\r\n"), std::string::npos) << html;
  }
}

TEST(GridHtmlExport, DocumentLayoutInBothModes) {
  THtmlGrid g(1, 1);
  g->SetCells(0, 0, u"a");
  THTMLSettings* s = g->HTMLSettings();
  s->SetPrefixTag(u"<body>");
  s->SetSuffixTag(u"</body>");
  // The string form starts with the prefix tag and goes straight on to the styles. It has neither
  // the byte-order mark nor the meta line that the tests of saved files expect.
  const std::string html = U8(g->SaveToHTMLString(u""));
  const std::string style = "<style>\r\n.c0 {background-color: #FFFFFF;color: #000000;font-size:8pt;"
                            "font-family: Tahoma;vertical-align: top}\r\n</style>\r\n";
  EXPECT_EQ(html, "<body>" + style +
                      "<TABLE BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"0\"  WIDTH=\"100%\">\r\n<TR>\r\n"
                      "<TD class=\"c0\">a</td>\r\n</TR>\r\n</TABLE>\r\n</body>\r\n");
  // The same grid is exported again, so the mode alone makes the difference. The XML declaration,
  // doctype and html element go before the prefix tag, and "</html>" goes after the suffix tag.
  s->SetXHTML(true);
  const std::string x = U8(g->SaveToHTMLString(u""));
  EXPECT_EQ(x, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n<body>" +
                   style +
                   "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n<tr>\r\n"
                   "<td class=\"c0\">a</td>\r\n</tr>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

TEST(GridHtmlExport, StylesAreSharedAndNumberedByFirstUse) {
  THtmlGrid g(3, 2);
  for (Integer c = 0; c < 3; ++c)
    for (Integer r = 0; r < 2; ++r) g->SetCells(c, r, u"x");
  g->SetFontStyles(1, 0, TFontStyles{fsBold, fsItalic});
  g->SetFontColors(1, 0, clRed);
  // TColor keeps red in its lowest byte, so 0x00FFFF is red FF, green FF, blue 00, and the style
  // sheet must show it turned round as #FFFF00.
  g->SetColors(2, 1, TColor(0x00FFFF));
  g->SetAlignments(0, 1, taCenter);
  // Wrapping is no part of the style class: this cell still shares c0 with the plain cells and
  // gets a nowrap attribute of its own.
  g->SetWordWraps(2, 0, false);
  const String html = g->SaveToHTMLString(u"");
  const std::string h = U8(html);
  EXPECT_NE(h.find(".c1 {background-color: #FFFFFF;color: #FF0000;font-size:8pt;font-style: italic;"
                   "font-weight: bold;font-family: Tahoma;vertical-align: top}"),
            std::string::npos)
      << h;
  EXPECT_NE(h.find("text-align: center"), std::string::npos);
  EXPECT_NE(h.find("background-color: #FFFF00"), std::string::npos);
  // Cells come out row by row although the loop above filled them by column, so the cell at column
  // c, row r is line r * 3 + c. Classes get their numbers in that order too: bold red is met first
  // (c1), then centred (c2), then yellow (c3).
  const std::vector<std::string> cells = CellLines(html);
  ASSERT_EQ(cells.size(), 6u);
  // Row 0: plain, bold red, plain without wrapping; row 1: centred, plain, yellow.
  EXPECT_EQ(cells[0], "<TD class=\"c0\">x</td>\r");
  EXPECT_EQ(cells[1], "<TD class=\"c1\">x</td>\r");
  EXPECT_EQ(cells[2], "<TD class=\"c0\" nowrap>x</td>\r");
  EXPECT_EQ(cells[3], "<TD class=\"c2\">x</td>\r");
  EXPECT_EQ(cells[4], "<TD class=\"c0\">x</td>\r");
  EXPECT_EQ(cells[5], "<TD class=\"c3\">x</td>\r");
  // Without colours the classes hold the font and alignment only.
  g->HTMLSettings()->SetSaveColor(false);
  // Searching for the bare word "color" covers the text colour and "background-color" together.
  const std::string plain = U8(g->SaveToHTMLString(u""));
  EXPECT_EQ(plain.find("color"), std::string::npos);
  EXPECT_NE(plain.find(".c0 {font-size:8pt;font-family: Tahoma;vertical-align: top}"), std::string::npos);
}

TEST(GridHtmlExport, MergedBlockGivesOneCellLine) {
  THtmlGrid g(3, 4);
  g->MergeCells(0, 1, 2, 3);
  g->SetCells(0, 1, u"m");
  // Row 0 gives three lines, row 1 the merged cell and column 2, and rows 2 and 3 give column 2
  // alone: 3 + 2 + 1 + 1 = 7.
  const std::vector<std::string> cells = CellLines(g->SaveToHTMLString(u""));
  // 12 cells, 6 of them in the block: 6 lines are left.
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[3], "<TD class=\"c0\" COLSPAN=\"2\" ROWSPAN=\"3\">m</td>\r");
  g->HTMLSettings()->SetXHTML(true);
  EXPECT_EQ(CellLines(g->SaveToHTMLString(u""))[3], "<td class=\"c0\" colspan=\"2\" rowspan=\"3\">m</td>\r");
}

TEST(GridHtmlExport, ContentIsEscapedAndLinksAreQuoted) {
  struct TCase {
    const char16_t* Text;
    bool Xhtml, Entities, NonBreaking, UrlFull;
    const char* Html;
  };
  const TCase cases[] = {
      {u"a\r\nb", false, false, false, false, "a<br>\nb"},
      {u"a\r\nb", true, false, false, false, "a<br />\nb"},
      {u"<b>x</b> & \"y\"", false, false, false, false, "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;"},
      {u"", false, false, false, false, "&nbsp;"},
      {u"   ", true, false, false, false, "&#160;"},
      {u"café", false, true, false, false, "caf&eacute;"},
      {u"café", true, true, false, false, "caf&#233;"},
      {u"café", false, false, false, false, "café"},
      {u"یک دو", false, false, true, false, "یک&nbsp;دو"},
      {u"یک دو", true, false, true, false, "یک&#160;دو"},
      {u"http://x.ir/a?b=1&c=2", false, false, false, false,
       "<a href=\"http://x.ir/a?b=1&amp;c=2\">x.ir/a?b=1&amp;c=2</a>"},
      {u"HTTPS://x.ir", true, false, false, true, "<a href=\"HTTPS://x.ir\">HTTPS://x.ir</a>"},
      {u"mailto:ali@x.ir", false, false, false, false, "<a href=\"mailto:ali@x.ir\">ali@x.ir</a>"},
      {u"javascript://%0aalert(1)", false, false, false, false, "javascript://%0aalert(1)"},
      {u"file:///etc/passwd", false, false, false, false, "file:///etc/passwd"},
      {u"http://x.ir\" onclick=\"a", false, false, false, false, "http://x.ir&quot; onclick=&quot;a"},
  };
  for (const TCase& c : cases) {
    // Each case gets a new grid, so no setting carries over from the case before.
    THtmlGrid g(1, 1);
    g->SetURLShow(true);
    g->SetURLFull(c.UrlFull);
    g->SetCells(0, 0, c.Text);
    THTMLSettings* s = g->HTMLSettings();
    s->SetXHTML(c.Xhtml);
    s->SetConvertSpecialChars(c.Entities);
    s->SetNonBreakingText(c.NonBreaking);
    EXPECT_EQ(ContentOf(g.G), c.Html) << U8(c.Text);
  }
  // Without URLShow an address stays text.
  THtmlGrid g(1, 1);
  g->SetCells(0, 0, u"http://x.ir");
  EXPECT_EQ(ContentOf(g.G), "http://x.ir");
}

TEST(GridHtmlExport, HeaderRowTakesTheFixedColourAndColumnWidths) {
  THtmlGrid g(3, 3, 1);
  g->SetCells(0, 0, u"سر");
  g->SetCells(0, 1, u"a");
  // Two widths for three columns: the third header cell must come out without a width.
  g->HTMLSettings()->ColWidths()->Add(120);
  g->HTMLSettings()->ColWidths()->Add(80);
  const String html = g->SaveToHTMLString(u"");
  const std::vector<std::string> cells = CellLines(html);
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[0], U8(u"<TD class=\"c0\" WIDTH=120>سر</td>\r"));
  EXPECT_EQ(cells[1], "<TD class=\"c0\" WIDTH=80>&nbsp;</td>\r");
  EXPECT_EQ(cells[2], "<TD class=\"c0\">&nbsp;</td>\r");
  // The header row was met first and took c0 for its grey background, so the white data cells are
  // c1.
  EXPECT_EQ(cells[3], "<TD class=\"c1\">a</td>\r");
  EXPECT_NE(U8(html).find(".c0 {background-color: #E0E0E0;"), std::string::npos);
  // Without the header row the data rows take the widths, counted from the first saved column.
  g->SetSaveFixedCells(false);
  g->SetFixedCols(1);
  const std::vector<std::string> data = CellLines(g->SaveToHTMLString(u""));
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data[0], "<TD class=\"c0\" width=120>&nbsp;</td>\r");
  EXPECT_EQ(data[1], "<TD class=\"c0\" width=80>&nbsp;</td>\r");
}

// Golden bytes of both modes: UTF-8 with a byte-order mark and a charset declaration, Persian as
// itself (never "?"), whatever the Unicode argument says.
TEST(GridHtmlExport, PersianGoldenFilesInBothModes) {
  for (bool xhtml : {false, true}) {
    TestSupport::TempDir dir;
    THtmlGrid g(3, 3, 1);
    FillPersian(g.G);
    g->HTMLSettings()->SetXHTML(xhtml);
    const fs::path file = dir / "page.html";
    // The last argument is the Unicode one, and passing false must still give UTF-8 with its mark.
    g->SaveToHTML(P(file), false, false);
    const std::string bytes = TestSupport::ReadFile(file);
    const auto golden =
        TestSupport::SourcePath(std::string("tests/grid/core/fixtures/html/") + (xhtml ? "persian-xhtml.html" : "persian.html"));
    // When references are being updated the file is rewritten first, so the comparison below
    // cannot fail. The checks after it do not depend on the golden file and still guard the new
    // bytes.
    if (TestSupport::UpdatingReferences()) WriteBytes(golden, bytes);
    EXPECT_EQ(bytes, TestSupport::ReadFile(golden));
    EXPECT_EQ(bytes.rfind(kBOM, 0), 0u);
    EXPECT_NE(bytes.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(bytes.find(U8(u"۱۲۰٬۰۰۰")), std::string::npos);
    // The search is for two question marks in a row, as single ones are legitimate here: the link
    // has "?a=1" and XHTML begins with "<?xml". Letters lost in a conversion would leave a run of
    // them.
    EXPECT_EQ(bytes.find("??"), std::string::npos);
  }
}

TEST(GridHtmlExport, XhtmlIsWellFormedForXmllint) {
  REQUIRE_TOOLS("xmllint");
  TestSupport::TempDir dir;
  THtmlGrid g(3, 3, 1);
  FillPersian(g.G);
  g->SetCells(0, 1, u"a\r\nb");
  // XML allows neither an attribute without a value nor a value without quotes. The bare nowrap
  // and the unquoted WIDTH=120 of HTML mode would fail here, so this cell and the column width
  // below bring both into the page.
  g->SetWordWraps(0, 1, false);
  THTMLSettings* s = g->HTMLSettings();
  s->SetXHTML(true);
  s->SetConvertSpecialChars(true);
  s->SetNonBreakingText(true);
  s->ColWidths()->Add(50);
  // The picture adds an img tag, which must be closed in XHTML.
  g->CreateBitmap(2, 1, false, haLeft, vaTop)->SetSize(4, 4);
  const fs::path file = dir / "x.html";
  g->SaveToHTML(P(file), false, true);
  // Starting from -1 makes the check fail if the command never sets a code.
  int code = -1;
  const std::string out = RunCommand("xmllint --noout '" + file.string() + "'", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "");
}

TEST(GridHtmlExport, Html5libReadsTheCells) {
  REQUIRE_TOOLS("python3");
  int have = -1;
  RunCommand("/usr/bin/python3 -c 'import html5lib'", &have);
  // Where the tools are required a missing module fails the test, so that it cannot drop out
  // unnoticed; elsewhere the test is skipped.
  if (have != 0) {
    if (TestSupport::ToolsRequired()) FAIL() << "python3-html5lib is missing (CI=true)";
    GTEST_SKIP() << "python3-html5lib is missing";
  }
  TestSupport::TempDir dir;
  THtmlGrid g(3, 3, 1);
  FillPersian(g.G);
  const fs::path file = dir / "page.html";
  g->SaveToHTML(P(file));
  int code = -1;
  const std::string out = RunCommand(
      "/usr/bin/python3 '" + TestSupport::SourcePath("tests/grid/core/html_cells.py").string() + "' '" + file.string() + "'",
      &code);
  ASSERT_EQ(code, 0) << out;
  const std::string expected =
      "ENCODING utf-8\nROW\n"
      "CELL 1 1 " + Hex(U8(u"کالا")) + " - -\nCELL 1 1 " + Hex(U8(u"شرح")) + " - -\nCELL 1 1 " + Hex(U8(u"مبلغ")) +
      " - -\nROW\n"
      "CELL 1 1 " + Hex(U8(u"دفتر")) + " - -\nCELL 1 1 " + Hex(U8(u"خط یک\n\nخط دو")) + " - -\nCELL 1 1 " +
      Hex(U8(u"۱۲۰٬۰۰۰")) + " - -\nROW\n"
      "CELL 1 1 " + Hex(U8(u"example.ir/فاکتور?a=1&b=2")) + " " + Hex(U8(u"https://example.ir/فاکتور?a=1&b=2")) +
      " -\nCELL 2 1 " + Hex(U8(u"یادداشت <مهم> & فوری")) + " - -\n";
  EXPECT_EQ(out, expected);
}

TEST(GridHtmlExport, AppendKeepsTheOldContentInItsEncoding) {
  TestSupport::TempDir dir;
  THtmlGrid g(1, 1);
  g->SetCells(0, 0, u"ب");
  // A new file through the append is a whole new page.
  g->AppendToHTML(P(dir / "new.html"));
  const std::string fresh = TestSupport::ReadFile(dir / "new.html");
  EXPECT_EQ(fresh.rfind(kBOM, 0), 0u);

  const std::string old = std::string(kBOM) + "<p>پیشین</p>";
  WriteBytes(dir / "a.html", old);
  g->AppendToHTML(P(dir / "a.html"));
  const std::string a = TestSupport::ReadFile(dir / "a.html");
  // rfind with position 0 tests for a prefix. The old text had no line end, so the append must add
  // one before its own meta line.
  ASSERT_EQ(a.rfind(old + "\r\n<meta", 0), 0u) << a;
  // The search starts after the three bytes of the first mark, so it finds a second mark anywhere
  // in the joined page.
  EXPECT_EQ(a.find(kBOM, 3), std::string::npos);
  EXPECT_NE(a.find(U8(u">ب</td>")), std::string::npos);

  // A UTF-16 file goes on in UTF-16.
  const std::string wide("\xFF\xFEx\0\r\0\n\0", 8);
  WriteBytes(dir / "w.html", wide);
  g->AppendToHTML(P(dir / "w.html"));
  const std::string w = TestSupport::ReadFile(dir / "w.html");
  ASSERT_EQ(w.rfind(wide, 0), 0u);
  const std::string cell = U8(u">ب</td>");
  std::string cell16;
  // UTF-16 little-endian puts the low byte first: the letter ب, U+0628, becomes 28 06.
  for (char16_t ch : UTF8Decode(cell)) cell16 += {char(ch & 0xFF), char(ch >> 8)};
  EXPECT_NE(w.find(cell16), std::string::npos);
  // The literal is split before "1" and "6" because "\01" and "\06" would be read as single octal
  // escapes. Fourteen characters of two bytes make 28. The appended part must declare the encoding
  // the file really has.
  EXPECT_NE(w.find(std::string("c\0h\0a\0r\0s\0e\0t\0=\0u\0t\0f\0-\0" "1\0" "6\0", 28)), std::string::npos);
}

TEST(GridHtmlExport, AppendThatCannotReadFailsAndKeepsTheFile) {
  TestSupport::TempDir dir;
  THtmlGrid g(1, 1);
  g->SetCells(0, 0, u"x");
  // A folder where the page should be.
  fs::create_directory(dir / "folder.html");
  EXPECT_THROW(g->AppendToHTML(P(dir / "folder.html")), Exception);
  EXPECT_TRUE(fs::is_directory(dir / "folder.html"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.html"));
  // A file that cannot be read (the superuser reads everything).
  if (geteuid() != 0) {
    WriteBytes(dir / "locked.html", "old");
    // The file may be written but not read, so an append that ignored the failed read could still
    // replace the old text.
    fs::permissions(dir / "locked.html", fs::perms::owner_write);
    EXPECT_THROW(g->AppendToHTML(P(dir / "locked.html")), Exception);
    // Reading must be allowed again before the test can look at the content.
    fs::permissions(dir / "locked.html", fs::perms::owner_all);
    EXPECT_EQ(TestSupport::ReadFile(dir / "locked.html"), "old");
  }
  // A header file that cannot be read stops the save before the page is touched.
  WriteBytes(dir / "p.html", "old");
  g->HTMLSettings()->SetHeaderFile(P(dir / "missing.txt"));
  EXPECT_THROW(g->SaveToHTML(P(dir / "p.html")), Exception);
  EXPECT_EQ(TestSupport::ReadFile(dir / "p.html"), "old");
}

TEST(GridHtmlExport, HeaderAndFooterFilesSurroundTheTable) {
  TestSupport::TempDir dir;
  THtmlGrid g(1, 1);
  g->SetCells(0, 0, u"x");
  // The header ends in a bare line feed, which must reach the page as CR LF.
  WriteBytes(dir / "head.txt", U8(u"<html><body><h1>فاکتور</h1>\n"));
  WriteBytes(dir / "foot.txt", "</body></html>");
  g->HTMLSettings()->SetHeaderFile(P(dir / "head.txt"));
  g->HTMLSettings()->SetFooterFile(P(dir / "foot.txt"));
  g->SaveToHTML(P(dir / "p.html"));
  const std::string p = TestSupport::ReadFile(dir / "p.html");
  EXPECT_EQ(p.rfind(std::string(kBOM) + U8(u"<html><body><h1>فاکتور</h1>\r\n<meta"), 0), 0u) << p;
  // The last 20 bytes are two line ends (4), the footer's 14 characters and the line end added
  // after it (2).
  EXPECT_EQ(p.substr(p.size() - 20), "\r\n\r\n</body></html>\r\n");
}

TEST(GridHtmlExport, PicturesAreWrittenBesideThePageAndLinkedRelatively) {
  TestSupport::TempDir dir;
  // Declared before the grid, so it is destroyed after it; the grid is given the list's address
  // further down.
  TImageList images(16, 16);
  THtmlGrid g(3, 1);
  g->SetCells(0, 0, u"عکس");
  TBitmap* bmp = g->CreateBitmap(0, 0, false, haLeft, vaTop);
  bmp->SetSize(8, 6);
  bmp->Canvas()->Brush()->SetColor(clRed);
  bmp->Canvas()->FillRect(TRect(0, 0, 8, 6));
  TBitmap strip;
  strip.SetSize(16, 16);
  images.Add(&strip, nullptr);
  g->SetGridImages(&images);
  g->AddImageIdx(1, 0, 0, haLeft, vaTop);
  g->AddImageIdx(2, 0, 7, haLeft, vaTop);  // beyond the list: text only
  g->SaveToHTML(P(dir / "page.html"));
  const std::vector<std::string> cells = CellLines(UTF8Decode(TestSupport::ReadFile(dir / "page.html")));
  ASSERT_EQ(cells.size(), 3u);
  // Pictures are numbered in the order they are met, whether they come from a bitmap or the image
  // list. The cell with an index beyond the list uses up no number.
  EXPECT_EQ(cells[0], U8(u"<TD class=\"c0\">عکس<img src=\"images/img1.jpg\"></td>\r"));
  EXPECT_EQ(cells[1], "<TD class=\"c0\"><img src=\"images/img2.jpg\">&nbsp;</td>\r");
  EXPECT_EQ(cells[2], "<TD class=\"c0\">&nbsp;</td>\r");
  // Decoding the files shows that they really hold JPEG data and not just the name.
  for (const char* f : {"images/img1.jpg", "images/img2.jpg"}) {
    TJPEGImage jpeg;
    std::unique_ptr<TFileStream> in(new TFileStream(P(dir / f), fmOpenRead));
    jpeg.LoadFromStream(in.get());
    EXPECT_GT(jpeg.Width(), 0) << f;
  }
  TJPEGImage first;
  std::unique_ptr<TFileStream> in(new TFileStream(P(dir / "images/img1.jpg"), fmOpenRead));
  first.LoadFromStream(in.get());
  EXPECT_EQ(first.Width(), 8);
  EXPECT_EQ(first.Height(), 6);

  // An append keeps the pictures of the earlier page.
  g->AppendToHTML(P(dir / "page.html"));
  EXPECT_TRUE(fs::exists(dir / "images/img4.jpg"));
  const std::string page = TestSupport::ReadFile(dir / "page.html");
  EXPECT_NE(page.find("src=\"images/img3.jpg\""), std::string::npos);
  // FF D8 is how a JPEG file begins.
  EXPECT_EQ(TestSupport::ReadFile(dir / "images/img1.jpg").substr(0, 2), "\xFF\xD8");

  // XHTML closes the tag.
  g->HTMLSettings()->SetXHTML(true);
  // A plain save, unlike an append, counts from img1 again although the folder already has
  // pictures.
  g->SaveToHTML(P(dir / "x.html"));
  EXPECT_NE(TestSupport::ReadFile(dir / "x.html").find("<img src=\"images/img1.jpg\" />"), std::string::npos);
  // Without ExportImages no picture is written.
  TestSupport::TempDir other;
  g->HTMLSettings()->SetExportImages(false);
  g->SaveToHTML(P(other / "p.html"));
  EXPECT_FALSE(fs::exists(other / "images"));
}

TEST(GridHtmlExport, PictureFolderThatCannotBeMadeStopsTheExport) {
  TestSupport::TempDir dir;
  THtmlGrid g(1, 1);
  g->CreateBitmap(0, 0, false, haLeft, vaTop)->SetSize(2, 2);
  // An ordinary file takes the name the picture folder needs, so the folder cannot be created.
  WriteBytes(dir / "images", "not a folder");
  WriteBytes(dir / "p.html", "old");
  try {
    g->SaveToHTML(P(dir / "p.html"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(U8(e.Message()), "Cannot create " + (dir / "images").string());
  }
  // The old page survives because the pictures are dealt with before the page is replaced. Writing
  // the page first would leave it with links to nothing.
  EXPECT_EQ(TestSupport::ReadFile(dir / "p.html"), "old");
}

TEST(GridHtmlExport, ClipboardCopyWritesNoFiles) {
  TestSupport::TempDir dir;
  const String cwd = GetCurrentDir();
  // The working folder is an empty one, so a picture written under a relative path would show up
  // in it.
  ASSERT_TRUE(SetCurrentDir(P(dir.path())));
  THtmlGrid g(2, 1);
  g->SetCells(0, 0, u"سلام");
  g->CreateBitmap(1, 0, false, haLeft, vaTop)->SetSize(3, 3);
  g->CopyToClipBoardAsHTML();
  // The working folder belongs to the whole process, so it is put back before the checks.
  SetCurrentDir(cwd);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  const TBytes b = Clipboard()->AsBytes(Word(RegisterClipboardFormat(u"HTML Format")));
  const std::string d(b.begin(), b.end());
  EXPECT_NE(d.find(U8(u">سلام</td>")), std::string::npos);
  // "/9j/" is base64 for the bytes FF D8 FF that start a JPEG, so the picture travels inside the
  // markup itself.
  EXPECT_NE(d.find("<img src=\"data:image/jpeg;base64,/9j/"), std::string::npos);
  // The plain text format carries the HTML source as well, for programs that do not take the HTML
  // format.
  EXPECT_NE(U8(Clipboard()->AsText()).find("<TABLE"), std::string::npos);
}

TEST(GridHtmlExport, ShowAndAutoPreviewOpenThePage) {
  TestSupport::TempDir dir;
  std::vector<String> opened;
  // The hook notes down targets in a local vector, which it captures by reference, so it must not
  // stay installed after this test.
  TShellOpenHook old = SetShellOpenHook([&](const String& Target) {
    opened.push_back(Target);
    return true;
  });
  THtmlGrid g(1, 1);
  g->SaveToHTML(P(dir / "a.html"));
  g->SaveToHTML(P(dir / "b.html"), true);
  g->HTMLSettings()->SetAutoPreview(true);
  g->AppendToHTML(P(dir / "c.html"));
  // Restoring comes before the ASSERT, which returns from the test when it fails and would
  // otherwise leave the hook pointing at a dead vector.
  SetShellOpenHook(old);
  // Page a is saved without being opened, b is opened by the second argument, and c by
  // AutoPreview, which has to work through the append too.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(U8(opened[0]).find("b.html"), std::string::npos);
  EXPECT_NE(U8(opened[1]).find("c.html"), std::string::npos);
}

// A page with colours, a picture and Persian text left in the build tree to be looked at (for
// instance converted to a picture by an office suite).
TEST(GridHtmlExport, PageToLookAt) {
  const fs::path folder = TestSupport::OutputPath("grid/core/html");
  fs::create_directories(folder);
  THtmlGrid g(3, 3, 1);
  FillPersian(g.G);
  g->SetColors(0, 1, TColor(0xC0FFC0));
  g->SetFontColors(2, 1, clRed);
  TBitmap* bmp = g->CreateBitmap(0, 1, false, haLeft, vaTop);
  bmp->SetSize(24, 16);
  bmp->Canvas()->Brush()->SetColor(clBlue);
  bmp->Canvas()->FillRect(TRect(0, 0, 24, 16));
  // With the direction set to rtl a browser places the first column at the right, as a Persian
  // reader expects.
  g->HTMLSettings()->SetPrefixTag(u"<body dir=\"rtl\">");
  g->HTMLSettings()->SetSuffixTag(u"</body>");
  g->SaveToHTML(P(folder / "page.html"));
  EXPECT_TRUE(fs::exists(folder / "images/img1.jpg"));
}

TEST(GridHtmlExport, NodeRowsShowAPlusWithTheCellGraphics) {
  THtmlGrid g(2, 3);
  g->SetCells(0, 0, u"گروه");
  g->AddNode(0, 2);
  // The plus is written as plain text in front of the cell's content, yet it follows ExportImages
  // like a picture, and the second check shows it gone.
  EXPECT_EQ(CellLines(g->SaveToHTMLString(u""))[0], U8(u"<TD class=\"c0\">+گروه</td>\r"));
  g->HTMLSettings()->SetExportImages(false);
  EXPECT_EQ(CellLines(g->SaveToHTMLString(u""))[0], U8(u"<TD class=\"c0\">گروه</td>\r"));
}
