// The grid's clipboard exchange: the copied text's rules, clipboard RTF as 8-bit text with
// \u escapes and its bounded reading, the text paste (growth, check boxes, inserted rows,
// vetoes), and the grid's own format, which must refuse damaged blocks from other programs.
#include "grid/core/GridClipboard.h"

#include <chrono>
#include <random>

#include "grid/core/CellStreams.h"
#include "grid/core/GridOptions.h"
#include "platform/ui/Clipboard.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

struct TGrid {
  TRavUvuzovOvaz* G;
  TGrid(Integer Cols, Integer Rows) : G(new TRavUvuzovOvaz(nullptr)) {
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    G->SetFixedCols(0);
    G->SetFixedRows(0);
    G->SetOptions(G->Options() + TGridOptions{goEditing});
  }
  ~TGrid() { TObject::Free(G); }
};

std::string Str(const TBytes& b) { return std::string(b.begin(), b.end()); }
// A clipboard block up to its terminating zero (the platform adds one to RTF).
std::string Block(const TBytes& b) { return std::string(b.begin(), std::find(b.begin(), b.end(), Byte(0))); }

}  // namespace

TEST(GridClipboard, CopiedTextRules) {
  struct Case {
    const char* Name;
    TRect R;
    String Expected;
  } cases[] = {
      {"one row has no line break", TRect(0, 0, 2, 0), u"الف\tب\tج"},
      {"every row of several ends with CR LF; a line break becomes one LF, quoted", TRect(0, 0, 1, 1),
       u"الف\tب\r\n\"x\ny\"\t\r\n"},
  };
  TGrid g(3, 2);
  g.G->SetCells(0, 0, u"الف");
  g.G->SetCells(1, 0, u"ب");
  g.G->SetCells(2, 0, u"ج");
  g.G->SetCells(0, 1, u"x\r\ny");
  for (const Case& c : cases) EXPECT_EQ(U8(ClipboardTextOfRect(g.G, c.R)), U8(c.Expected)) << c.Name;
}

TEST(GridClipboard, RtfIsEightBitWithUnicodeEscapesAndReadsBack) {
  const String rich = u"{\\rtf1 سلام A}";
  const TBytes b = RtfToClipboardBytes(rich);
  EXPECT_EQ(Str(b), "{\\rtf1 \\u1587?\\u1604?\\u1575?\\u1605? A}");
  for (Byte x : b) EXPECT_LT(x, 0x80);
  // A reader of the old form met a block without a 16-bit zero: the read stops at the block's
  // end, or at the first zero byte, never beyond.
  EXPECT_EQ(U8(RtfFromClipboardBytes(TBytes{'{', '\\', 'r', 't', 'f', '1', '}'})), "{\\rtf1}");
  EXPECT_EQ(U8(RtfFromClipboardBytes(TBytes{'{', 'a', 0, 'z', 'z'})), "{a");
  EXPECT_EQ(RtfFromClipboardBytes(TBytes{}), u"");

  std::mt19937 rng(3);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) {
    TBytes r(rng() % 64);
    for (Byte& x : r) x = Byte(rng());
    const String s = RtfFromClipboardBytes(r);
    EXPECT_LE(s.size(), r.size());
  }
}

TEST(GridClipboard, TextPasteGrowsChecksAndInserts) {
  {  // column growth on: the second value adds a column; off: it is dropped
    for (bool grow : {true, false}) {
      TGrid g(2, 2);
      g.G->Navigation()->SetAllowClipboardColGrow(grow);
      Integer lines = 0, fields = 0;
      const Integer n = PasteText(g.G, 1, 0, lines, fields, u"۱\t۲\r\n");
      EXPECT_EQ(g.G->ColCount(), grow ? 3 : 2);
      EXPECT_EQ(U8(g.G->GridCells(1, 0)), U8(u"۱"));
      if (grow) {
        EXPECT_EQ(U8(g.G->GridCells(2, 0)), U8(u"۲"));
      }
      EXPECT_EQ(n, 3);  // two fields and the empty piece after the final line break
      EXPECT_EQ(lines, 2);
    }
  }
  {  // three lines at the last row add rows as each further line begins
    TGrid g(1, 2);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 1, lines, fields, u"a\r\nb\r\nc");
    EXPECT_EQ(g.G->RowCount(), 4);
    EXPECT_EQ(Column(g.G, 0), (std::vector<String>{u"", u"a", u"b", u"c"}));
  }
  {  // paInsert: each non-empty line first inserts a row
    TGrid g(1, 3);
    g.G->SetCells(0, 0, u"old");
    g.G->Navigation()->SetClipboardPasteAction(paInsert);
    g.G->Navigation()->SetAllowClipboardRowGrow(false);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 0, lines, fields, u"n1\r\nn2");
    EXPECT_EQ(Column(g.G, 0), (std::vector<String>{u"n1", u"n2", u"old", u"", u""}));
  }
  {  // a multi-line field comes back from its quoted, LF form
    TGrid g(1, 1);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 0, lines, fields, u"\"x\ny\"");
    EXPECT_EQ(g.G->GridCells(0, 0), u"x\ny");
  }
  {  // the application may change or refuse a value; a grid that cannot be edited takes nothing
    TGrid g(2, 1);
    g.G->OnClipboardBeforePasteCell = [](TObject*, Integer c, Integer, String& v, bool& allow) {
      if (c == 1) allow = false;
      v += u"!";
    };
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 0, lines, fields, u"a\tb");
    EXPECT_EQ(g.G->GridCells(0, 0), u"a!");
    EXPECT_EQ(g.G->GridCells(1, 0), u"");
    g.G->SetOptions(g.G->Options() - TGridOptions{goEditing});
    EXPECT_EQ(PasteText(g.G, 0, 0, lines, fields, u"z"), 0);
    EXPECT_EQ(g.G->GridCells(0, 0), u"a!");
  }
}

TEST(GridClipboard, CopyAndPasteThroughTheClipboard) {
  TGrid src(3, 3);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->Navigation()->SetAllowRTFClipboard(true);
  src.G->SetCells(0, 0, u"{\\rtf1 متن}");
  src.G->SetCells(1, 0, u"دوم");
  src.G->CellProperties(1, 0)->SetFontStyle(TFontStyles{fsItalic});
  CopyRectToClipboard(src.G, TRect(0, 0, 1, 0));
  TClipboard* cb = Clipboard();
  EXPECT_EQ(U8(cb->AsText()), U8(u"{\\rtf1 متن}\tدوم"));
  const Word rtf = Word(RegisterClipboardFormat(u"Rich Text Format"));
  ASSERT_TRUE(cb->HasFormat(rtf));
  EXPECT_EQ(Block(cb->AsBytes(rtf)), "{\\rtf1 \\u1605?\\u1578?\\u1606?}");
  ASSERT_TRUE(cb->HasFormat(Word(GridClipboardFormat())));

  TGrid dst(4, 4);
  dst.G->Navigation()->SetAllowFmtClipboard(true);
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(dst.G, 2, 3, rows, cols);
  EXPECT_EQ(U8(dst.G->GridCells(3, 3)), U8(u"دوم"));
  EXPECT_TRUE(dst.G->CellProperties(3, 3)->FontStyle().Contains(fsItalic));

  // Without the grid's format, the RTF is preferred over the text.
  TGrid rich(2, 2);
  rich.G->Navigation()->SetAllowRTFClipboard(true);
  PasteFromClipboardAt(rich.G, 0, 1, rows, cols);
  EXPECT_EQ(U8(rich.G->GridCells(0, 1)), "{\\rtf1 \\u1605?\\u1578?\\u1606?}");
}

// Another program's block under the grid's format name: damaged copies are refused whole.
TEST(GridClipboard, DamagedGridFormatBlocksChangeNothing) {
  TGrid src(2, 2);
  src.G->SetCells(0, 0, u"اصل");
  src.G->SetCells(1, 1, u"فرع");
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(0, 0, 1, 1), &m);
  const Byte* p = static_cast<const Byte*>(m.Memory());
  const std::vector<Byte> whole(p, p + m.Size());
  for (size_t n : {size_t(5), whole.size() / 2, whole.size() - 1}) {
    Clipboard()->SetAsBytes(Word(GridClipboardFormat()), std::vector<Byte>(whole.begin(), whole.begin() + Int64(n)));
    TGrid dst(3, 3);
    dst.G->Navigation()->SetAllowFmtClipboard(true);
    dst.G->SetCells(0, 0, u"بماند");
    Integer rows = 0, cols = 0;
    EXPECT_THROW(PasteFromClipboardAt(dst.G, 0, 0, rows, cols), EReadError) << n;
    EXPECT_EQ(U8(dst.G->GridCells(0, 0)), U8(u"بماند"));
    EXPECT_EQ(dst.G->GridCells(1, 1), u"");
  }
}

// The HTML description counts UTF-8 bytes: each offset lands on its marker even with Persian
// text, and the document says it is UTF-8.
TEST(GridClipboard, HtmlDescriptionOffsetsCountUtf8Bytes) {
  const String fragment = u"<table><tr><td>سلام دنیا</td></tr></table>";
  const std::string d = ClipboardHTMLDescription(fragment);
  auto offset = [&](const std::string& name) {
    const size_t p = d.find(name + ":");
    return size_t(std::stoul(d.substr(p + name.size() + 1, 10)));
  };
  EXPECT_EQ(d.compare(offset("StartHTML"), 9, "<!DOCTYPE"), 0);
  EXPECT_EQ(d.substr(offset("StartFragment"), offset("EndFragment") - offset("StartFragment")), U8(fragment));
  EXPECT_EQ(offset("EndHTML"), d.size());
  EXPECT_NE(d.find("charset=utf-8"), std::string::npos);

  CopyHTMLToClipboard(fragment);
  EXPECT_EQ(U8(Clipboard()->AsText()), U8(fragment));
  const TBytes b = Clipboard()->AsBytes(Word(RegisterClipboardFormat(u"HTML Format")));
  EXPECT_NE(Block(b).find(U8(u"سلام دنیا")), std::string::npos);
}
