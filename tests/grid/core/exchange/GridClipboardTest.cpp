// The grid's clipboard exchange: the copied text's rules, clipboard RTF as 8-bit text with
// \u escapes and its bounded reading, the text paste (growth, check boxes, inserted rows,
// vetoes), the grid's own format, which must refuse damaged blocks from other programs, the
// clipboard keys, cutting, the disjunct selections and the smart fill of a selection.
#include "grid/core/exchange/GridClipboard.h"

#include <chrono>
#include <random>

#include "grid/core/exchange/CellStreams.h"
#include "grid/core/model/GridOptions.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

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
  TGrid g(3, 2, TGrid::NoFixed | TGrid::Editing);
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
  for (int run = 0; run < 50000; ++run) {
    TBytes r(rng() % 64);
    for (Byte& x : r) x = Byte(rng());
    const String s = RtfFromClipboardBytes(r);
    EXPECT_LE(s.size(), r.size());
  }
}

TEST(GridClipboard, TextPasteGrowsChecksAndInserts) {
  {  // column growth on: the second value adds a column; off: it is dropped
    for (bool grow : {true, false}) {
      TGrid g(2, 2, TGrid::NoFixed | TGrid::Editing);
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
    TGrid g(1, 2, TGrid::NoFixed | TGrid::Editing);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 1, lines, fields, u"a\r\nb\r\nc");
    EXPECT_EQ(g.G->RowCount(), 4);
    EXPECT_EQ(Column(g.G, 0), (std::vector<String>{u"", u"a", u"b", u"c"}));
  }
  {  // paInsert: each non-empty line first inserts a row
    TGrid g(1, 3, TGrid::NoFixed | TGrid::Editing);
    g.G->SetCells(0, 0, u"old");
    g.G->Navigation()->SetClipboardPasteAction(paInsert);
    g.G->Navigation()->SetAllowClipboardRowGrow(false);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 0, lines, fields, u"n1\r\nn2");
    EXPECT_EQ(Column(g.G, 0), (std::vector<String>{u"n1", u"n2", u"old", u"", u""}));
  }
  {  // a multi-line field comes back from its quoted, LF form
    TGrid g(1, 1, TGrid::NoFixed | TGrid::Editing);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 0, lines, fields, u"\"x\ny\"");
    EXPECT_EQ(g.G->GridCells(0, 0), u"x\ny");
  }
  {  // the application may change or refuse a value; a grid that cannot be edited takes nothing
    TGrid g(2, 1, TGrid::NoFixed | TGrid::Editing);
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

// Programs of this desktop end lines with LF alone; others with CR LF or CR. Each is a row
// break, except an LF inside a quoted field, or in a text whose lines end with CR.
TEST(GridClipboard, EachKindOfLineEndBreaksRowsOutsideQuotedFields) {
  struct Case {
    const char* Name;
    String Text;
    Integer Cols, Rows;
    std::vector<String> Col0, Col1;
  } cases[] = {
      {"LF", u"کاغذ\t3\nخودکار\t12\nمنگنه\tدو\n", 2, 2, {u"کاغذ", u"خودکار", u"منگنه"}, {u"3", u"12", u"دو"}},
      {"CR LF", u"a\t1\r\nb\t2\r\n", 2, 1, {u"a", u"b", u""}, {u"1", u"2", u""}},
      {"CR", u"a\t1\rb\t2", 2, 1, {u"a", u"b", u""}, {u"1", u"2", u""}},
      {"LF, an empty line kept", u"a\n\nb\nc", 1, 3, {u"a", u"", u"b", u"c"}, {u"", u"", u"", u""}},
      {"an LF among CR LF lines is the cell's", u"a\nb\t1\r\nc\t2", 2, 1, {u"a\nb", u"c", u""}, {u"1", u"2", u""}},
      {"quoted field with LF", u"\"x\ny\"\tq\nz\tw\n", 2, 1, {u"x\ny", u"z", u""}, {u"q", u"w", u""}},
      {"quoted field with a doubled and a lone quote", u"\"a\"\"\nb\"c\nd\"\t1\ne\t2", 2, 1,
       {u"a\"\"\nb\"c\nd", u"e", u""}, {u"1", u"2", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Integer cols = 0, rows = 0;
    MeasureClipboardText(c.Text, cols, rows);
    EXPECT_EQ(cols, c.Cols);
    EXPECT_EQ(rows, c.Rows);
    TGrid g(2, Integer(c.Col0.size()), TGrid::NoFixed | TGrid::Editing);
    g.G->Navigation()->SetAllowClipboardRowGrow(false);
    Integer lines = 0, fields = 0;
    PasteText(g.G, 0, 0, lines, fields, c.Text);
    EXPECT_EQ(Column(g.G, 0), c.Col0);
    EXPECT_EQ(Column(g.G, 1), c.Col1);
  }
}

TEST(GridClipboard, CopyAndPasteThroughTheClipboard) {
  TGrid src(3, 3, TGrid::NoFixed | TGrid::Editing);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->Navigation()->SetAllowRTFClipboard(true);
  src.G->SetCells(0, 0, u"{\\rtf1 متن}");
  src.G->SetCells(1, 0, u"دوم");
  src.G->CellProperties(1, 0)->SetFontStyle(TFontStyles{fsItalic});
  CopyRectToClipboard(src.G, TRect(0, 0, 1, 0));
  TClipboard* cb = Clipboard();
  // A rich cell goes as its plain text; its rich text goes as RTF.
  EXPECT_EQ(U8(cb->AsText()), U8(u"متن\tدوم"));
  const Word rtf = Word(RegisterClipboardFormat(u"Rich Text Format"));
  ASSERT_TRUE(cb->HasFormat(rtf));
  EXPECT_EQ(Block(cb->AsBytes(rtf)), "{\\rtf1 \\u1605?\\u1578?\\u1606?}");
  ASSERT_TRUE(cb->HasFormat(Word(GridClipboardFormat())));

  TGrid dst(4, 4, TGrid::NoFixed | TGrid::Editing);
  dst.G->Navigation()->SetAllowFmtClipboard(true);
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(dst.G, 2, 3, rows, cols);
  EXPECT_EQ(U8(dst.G->GridCells(3, 3)), U8(u"دوم"));
  EXPECT_TRUE(dst.G->CellProperties(3, 3)->FontStyle().Contains(fsItalic));

  // Without the grid's format, the RTF is preferred over the text.
  TGrid rich(2, 2, TGrid::NoFixed | TGrid::Editing);
  rich.G->Navigation()->SetAllowRTFClipboard(true);
  PasteFromClipboardAt(rich.G, 0, 1, rows, cols);
  EXPECT_EQ(U8(rich.G->GridCells(0, 1)), "{\\rtf1 \\u1605?\\u1578?\\u1606?}");
}

// Another program's block under the grid's format name: damaged copies are refused whole.
TEST(GridClipboard, DamagedGridFormatBlocksChangeNothing) {
  TGrid src(2, 2, TGrid::NoFixed | TGrid::Editing);
  src.G->SetCells(0, 0, u"اصل");
  src.G->SetCells(1, 1, u"فرع");
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(0, 0, 1, 1), &m);
  const Byte* p = static_cast<const Byte*>(m.Memory());
  const std::vector<Byte> whole(p, p + m.Size());
  for (size_t n : {size_t(5), whole.size() / 2, whole.size() - 1}) {
    Clipboard()->SetAsBytes(Word(GridClipboardFormat()), std::vector<Byte>(whole.begin(), whole.begin() + Int64(n)));
    TGrid dst(3, 3, TGrid::NoFixed | TGrid::Editing);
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

namespace {

std::vector<String> ColumnOf(TRavUvuzovOvaz* G, Integer ACol, Integer From, Integer To) {
  std::vector<String> v;
  for (Integer r = From; r <= To; ++r) v.push_back(G->GridCells(ACol, r));
  return v;
}
std::vector<String> RowSlice(TRavUvuzovOvaz* G, Integer ARow, Integer From, Integer To) {
  std::vector<String> v;
  for (Integer c = From; c <= To; ++c) v.push_back(G->GridCells(c, ARow));
  return v;
}

}  // namespace

// Each clipboard key of the grid reaches the one clipboard path: a copy carries the grid's own
// format when allowed, a cut clears the selection, a paste goes through PasteCell.
TEST(GridClipboard, TheKeysUseTheGridsClipboard) {
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool Copies, Clears, Pastes;
  } cases[] = {
      {"Ctrl+C", u'C', TShiftState{ssCtrl}, true, false, false},
      {"Ctrl+Insert", VK_INSERT, TShiftState{ssCtrl}, true, false, false},
      {"Ctrl+X", u'X', TShiftState{ssCtrl}, true, true, false},
      {"Shift+Delete", VK_DELETE, TShiftState{ssShift}, true, true, false},
      {"Ctrl+V", u'V', TShiftState{ssCtrl}, false, false, true},
      {"Shift+Insert", VK_INSERT, TShiftState{ssShift}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(5, 5);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(g->Options() + TGridOptions{goEditing, goRangeSelect});
    g->Navigation()->SetAllowClipboardShortCuts(true);
    g->Navigation()->SetAllowFmtClipboard(true);
    g->SetCells(1, 1, u"کالا");
    g->SetCells(2, 1, u"۱۲");
    g->CellProperties(2, 1)->SetFontStyle(TFontStyles{fsBold});
    Clipboard()->SetAsText(u"چسب\tشده");
    g->SetSelection(TGridRect{1, 1, 2, 1});
    s.Focus();
    PressKeys(c.Key, c.Shift);
    TClipboard* cb = Clipboard();
    if (c.Copies) {
      EXPECT_EQ(U8(cb->AsText()), U8(u"کالا\t۱۲"));
      EXPECT_TRUE(cb->HasFormat(Word(GridClipboardFormat())));
      EXPECT_EQ(g->ClipLastOp(), c.Clears ? coCut : coCopy);
    }
    if (c.Clears) {
      EXPECT_EQ(RowSlice(g, 1, 1, 2), (std::vector<String>{u"", u""}));
    }
    if (c.Pastes) {
      EXPECT_EQ(U8(g->GridCells(1, 1) + u"|" + g->GridCells(2, 1)), U8(u"چسب|شده"));
    }
    if (!c.Clears && !c.Pastes) {
      EXPECT_EQ(U8(g->GridCells(1, 1)), U8(u"کالا"));
    }
  }
}

// A cut clears what may be edited and can be undone; read-only cells stay unless the clipboard
// is allowed always. A cut of the save range clears each cell at its own place.
TEST(GridClipboard, CuttingClearsEditableCells) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    TGrid g(3, 3, TGrid::NoFixed | TGrid::Editing);
    TVurAzurUndoRedo undo(nullptr);
    g.G->SetUndoRedo(&undo);
    g.G->Navigation()->SetAllowClipboardAlways(always);
    g.G->OnCanEditCell = [](TObject*, Integer, Integer c, bool& can) { can = c != 1; };
    for (Integer r = 0; r < 3; ++r)
      for (Integer c = 0; c < 3; ++c) g.G->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    std::vector<TRect> changed;
    g.G->OnCellsChanged = [&](TObject*, TRect r) { changed.push_back(r); };
    g.G->SetSelection(TGridRect{0, 1, 1, 2});
    g.G->CutSelectionToClipboard();
    EXPECT_EQ(U8(Clipboard()->AsText()), "0,1\t1,1\r\n0,2\t1,2\r\n");
    EXPECT_EQ(ColumnOf(g.G, 0, 0, 2), (std::vector<String>{u"0,0", u"", u""}));
    EXPECT_EQ(ColumnOf(g.G, 1, 0, 2), always ? (std::vector<String>{u"1,0", u"", u""})
                                             : (std::vector<String>{u"1,0", u"1,1", u"1,2"}));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], TRect(0, 1, 1, 2));
    undo.Undo();
    EXPECT_EQ(ColumnOf(g.G, 0, 0, 2), (std::vector<String>{u"0,0", u"0,1", u"0,2"}));
    g.G->SetUndoRedo(nullptr);

    TGrid all(2, 2, TGrid::NoFixed | TGrid::Editing);
    all.G->Navigation()->SetAllowClipboardAlways(always);
    all.G->OnCanEditCell = [](TObject*, Integer r, Integer, bool& can) { can = r == 0; };
    all.G->SetCells(0, 0, u"a");
    all.G->SetCells(1, 1, u"d");
    all.G->CutToClipboard();
    EXPECT_EQ(all.G->ClipLastOp(), coCut);
    EXPECT_EQ(U8(Clipboard()->AsText()), "a\t\r\n\td\r\n");
    EXPECT_EQ(all.G->GridCells(0, 0), u"");
    EXPECT_EQ(all.G->GridCells(1, 1), always ? u"" : u"d");
  }
}

// Cutting the whole grid takes the shown columns and clears those: a hidden column keeps its text.
TEST(GridClipboard, CuttingTheGridLeavesAHiddenColumnAlone) {
  TGrid g(5, 1, TGrid::NoFixed | TGrid::Editing);
  g.G->Navigation()->SetAllowClipboardAlways(true);
  const std::vector<String> start{u"a", u"b", u"c", u"d", u"e"};
  for (Integer c = 0; c < 5; ++c) g.G->SetCells(c, 0, start[size_t(c)]);
  g.G->HideColumn(1);
  g.G->CutToClipboard();
  EXPECT_EQ(U8(Clipboard()->AsText()), "a\tc\td\te");
  std::vector<String> real;
  for (Integer c = 0; c < 5; ++c) real.push_back(g.G->Cells(c, 0));
  EXPECT_EQ(real, (std::vector<String>{u"", u"b", u"", u"", u""}));
}

// Disjunct row and column selections copy and cut only the marked rows or columns.
TEST(GridClipboard, DisjunctSelectionsCopyTheMarkedRowsAndColumns) {
  TGrid g(3, 4, TGrid::NoFixed | TGrid::Editing);
  for (Integer r = 0; r < 4; ++r)
    for (Integer c = 0; c < 3; ++c) g.G->SetCells(c, r, String(1, Char(u'ا' + c)) + IntToStr(r));
  g.G->MouseActions()->SetDisjunctRowSelect(true);
  g.G->SetRowSelect(1, true);
  g.G->SetRowSelect(3, true);
  g.G->SetSelection(TGridRect{0, 0, 0, 0});
  g.G->CopySelectionToClipboard();
  EXPECT_EQ(U8(Clipboard()->AsText()), U8(u"ا1\tب1\tة1\r\nا3\tب3\tة3\r\n"));
  g.G->CutSelectionToClipboard();
  EXPECT_EQ(ColumnOf(g.G, 2, 0, 3), (std::vector<String>{u"ة0", u"", u"ة2", u""}));

  TGrid h(3, 2, TGrid::NoFixed | TGrid::Editing);
  for (Integer r = 0; r < 2; ++r)
    for (Integer c = 0; c < 3; ++c) h.G->SetCells(c, r, IntToStr(10 * c + r));
  h.G->MouseActions()->SetDisjunctColSelect(true);
  h.G->SetColSelect(0, true);
  h.G->SetColSelect(2, true);
  h.G->CopySelectionToClipboard();
  // No separator for the column left out, none after the last one taken.
  EXPECT_EQ(U8(Clipboard()->AsText()), "0\t20\r\n1\t21\r\n");
}

// Cell texts as other programs should see them, and back.
TEST(GridClipboard, CellTextsTravelAsPlainFields) {
  TGrid g(4, 1, TGrid::NoFixed | TGrid::Editing);
  g.G->SetCells(0, 0, u"<b>پررنگ</b>");
  g.G->SetCells(1, 0, u"یک\r\nدو");
  g.G->Navigation()->SetCopyHTMLTagsToClipboard(false);
  EXPECT_EQ(U8(ClipboardTextOfRect(g.G, TRect(0, 0, 1, 0))), U8(u"پررنگ\t\"یک\nدو\""));
  g.G->SetExcelClipboardFormat(true);
  g.G->SetMultilinecells(true);
  const String excel = ClipboardTextOfRect(g.G, TRect(1, 0, 1, 0));
  EXPECT_EQ(U8(excel), U8(u"\"یک\x0bدو\""));
  // Both forms paste back into one cell with its line break.
  for (const String& t : {excel, ClipboardTextOfRect(g.G, TRect(1, 0, 1, 0))}) {
    TGrid d(1, 1, TGrid::NoFixed | TGrid::Editing);
    Integer lines = 0, fields = 0;
    PasteText(d.G, 0, 0, lines, fields, t);
    EXPECT_EQ(U8(d.G->GridCells(0, 0)), U8(u"یک\r\nدو"));
  }
}

// The smart fill of a selection after a paste at its top-left cell: two values start a
// series, a block repeats, one value fills every cell.
TEST(GridClipboard, SmartPasteFillsTheSelection) {
  auto date = [](Word d) { return DateToStr(EncodeDate(2026, 3, d)); };
  struct Case {
    const char* Name;
    bool Column;  // a selection of five cells down column 1, else along row 1
    String Clip;
    std::vector<String> Expected;
  } cases[] = {
      {"integers", true, u"1\r\n3\r\n", {u"1", u"3", u"5", u"7", u"9"}},
      {"decimals", true, u"1.5\r\n2\r\n", {u"1.50", u"2.00", u"2.50", u"3.00", u"3.50"}},
      {"dates by day", true, date(20) + u"\r\n" + date(21) + u"\r\n",
       {date(20), date(21), date(22), date(23), date(24)}},
      {"integers along a row", false, u"10\t20", {u"10", u"20", u"30", u"40", u"50"}},
      {"a copied column block repeats", true, u"الف\r\nب\r\n", {u"الف", u"ب", u"الف", u"ب", u"الف"}},
      {"a copied row block repeats", false, u"الف\tب", {u"الف", u"ب", u"الف", u"ب", u"الف"}},
      {"one value fills every cell", true, u"ثابت", {u"ثابت", u"ثابت", u"ثابت", u"ثابت", u"ثابت"}},
      {"exactly the selection is a plain paste", true, u"a\r\nb\r\nc\r\nd\r\ne\r\n",
       {u"a", u"b", u"c", u"d", u"e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGrid g(7, 7, TGrid::NoFixed | TGrid::Editing);
    g.G->Navigation()->SetAllowSmartClipboard(true);
    g.G->SetSelection(c.Column ? TGridRect{1, 1, 1, 5} : TGridRect{1, 1, 5, 1});
    Clipboard()->SetAsText(c.Clip);
    std::vector<TRect> changed;
    g.G->OnCellsChanged = [&](TObject*, TRect r) { changed.push_back(r); };
    g.G->PasteSelectionFromClipboard();
    EXPECT_EQ(c.Column ? ColumnOf(g.G, 1, 1, 5) : RowSlice(g.G, 1, 1, 5), c.Expected);
    EXPECT_FALSE(changed.empty());
  }
}

// A series by months that reaches a day some months lack goes on with their last day, and the
// months after it keep the first value's day.
TEST(GridClipboard, ADateSeriesByMonthsGoesPastAShortMonth) {
  auto date = [](Word y, Word m, Word d) { return DateToStr(EncodeDate(y, m, d)); };
  TGrid g(3, 9, TGrid::NoFixed | TGrid::Editing);
  g.G->Navigation()->SetAllowSmartClipboard(true);
  g.G->SetSelection(TGridRect{1, 1, 1, 7});
  Clipboard()->SetAsText(date(2024, 1, 31) + u"\r\n" + date(2024, 3, 31) + u"\r\n");
  g.G->PasteSelectionFromClipboard();
  const std::vector<String> expected = {date(2024, 1, 31), date(2024, 3, 31),  date(2024, 5, 31), date(2024, 7, 31),
                                        date(2024, 9, 30), date(2024, 11, 30), date(2025, 1, 31)};
  EXPECT_EQ(ColumnOf(g.G, 1, 1, 7), expected);
}

// Selections of several rows and columns: one row repeats down the rows, one column across
// the columns, a block lands once.
TEST(GridClipboard, SmartPasteRepeatsRowsAndColumnsOverASelection) {
  struct Case {
    const char* Name;
    String Clip;
    std::vector<String> Rows;  // rows 1 to 3 of columns 1 to 3, joined by "|"
  } cases[] = {
      {"a row", u"الف\tب", {u"الف|ب|", u"الف|ب|", u"الف|ب|"}},
      {"a column", u"الف\r\nب\r\n", {u"الف|الف|الف", u"ب|ب|ب", u"||"}},
      {"a block", u"a\tb\r\nc\td\r\n", {u"a|b|", u"c|d|", u"||"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGrid g(5, 5, TGrid::NoFixed | TGrid::Editing);
    g.G->Navigation()->SetAllowSmartClipboard(true);
    g.G->SetSelection(TGridRect{1, 1, 3, 3});
    Clipboard()->SetAsText(c.Clip);
    g.G->PasteSelectionFromClipboard();
    for (Integer r = 1; r <= 3; ++r) {
      const std::vector<String> v = RowSlice(g.G, r, 1, 3);
      EXPECT_EQ(U8(v[0] + u"|" + v[1] + u"|" + v[2]), U8(c.Rows[size_t(r - 1)])) << r;
    }
    EXPECT_EQ(g.G->ColCount(), 5);
  }
}

// The fill keeps to what may be edited, honours the paste events and sets check boxes by the
// pasted value; a series stops quietly at a value it cannot read.
TEST(GridClipboard, SmartFillRespectsCellsAndEvents) {
  TGrid g(3, 6, TGrid::NoFixed | TGrid::Editing);
  g.G->Navigation()->SetAllowSmartClipboard(true);
  g.G->OnCanEditCell = [](TObject*, Integer r, Integer, bool& can) { can = r != 3; };
  g.G->SetCells(0, 3, u"قفل");
  std::vector<Integer> before;
  g.G->OnClipboardBeforePasteCell = [&](TObject*, Integer, Integer r, String& v, bool& allow) {
    before.push_back(r);
    if (r == 4) allow = false;
    v += u"!";
  };
  Clipboard()->SetAsText(u"x");
  g.G->SetSelection(TGridRect{0, 1, 0, 5});
  g.G->PasteSelectionFromClipboard();
  // The top-left cell got the paste (with its event); the fill asks for the others.
  EXPECT_EQ(ColumnOf(g.G, 0, 1, 5), (std::vector<String>{u"x!", u"x!!", u"قفل", u"", u"x!!"}));
  EXPECT_EQ(before, (std::vector<Integer>{1, 2, 4, 5}));

  TGrid checks(2, 4, TGrid::NoFixed | TGrid::Editing);
  checks.G->Navigation()->SetAllowSmartClipboard(true);
  for (Integer r = 0; r < 4; ++r) checks.G->AddCheckBox(1, r, false, false);
  Clipboard()->SetAsText(checks.G->CheckTrue());
  checks.G->SetSelection(TGridRect{1, 0, 1, 3});
  checks.G->PasteSelectionFromClipboard();
  for (Integer r = 0; r < 4; ++r) {
    bool state = false;
    EXPECT_TRUE(checks.G->GetCheckBoxState(1, r, state));
    EXPECT_TRUE(state) << r;
  }

  TGrid bad(2, 5, TGrid::NoFixed | TGrid::Editing);
  bad.G->Navigation()->SetAllowSmartClipboard(true);
  Clipboard()->SetAsText(u"2.5\r\n1.5.5\r\n");
  bad.G->SetSelection(TGridRect{0, 0, 0, 4});
  bad.G->PasteSelectionFromClipboard();
  EXPECT_EQ(ColumnOf(bad.G, 0, 0, 4), (std::vector<String>{u"2.5", u"1.5.5", u"", u"", u""}));
}

// The grid's own cells pasted near the edge grow the grid when allowed; with paInsert rows are
// made for them; a block of another program that is not sound grows nothing.
TEST(GridClipboard, GridFormatPasteGrowsTheGrid) {
  TGrid src(3, 3, TGrid::NoFixed | TGrid::Editing);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->SetCells(0, 0, u"الف");
  src.G->SetCells(1, 1, u"ب");
  CopyRectToClipboard(src.G, TRect(0, 0, 1, 1));
  for (bool grow : {true, false}) {
    TGrid dst(2, 2, TGrid::NoFixed | TGrid::Editing);
    dst.G->Navigation()->SetAllowFmtClipboard(true);
    dst.G->Navigation()->SetAllowClipboardColGrow(grow);
    dst.G->Navigation()->SetAllowClipboardRowGrow(grow);
    Integer rows = 0, cols = 0;
    EXPECT_EQ(PasteFromClipboardAt(dst.G, 1, 1, rows, cols), 4);
    EXPECT_EQ(dst.G->ColCount(), grow ? 3 : 2);
    EXPECT_EQ(U8(dst.G->GridCells(1, 1)), U8(u"الف"));
    if (grow) {
      EXPECT_EQ(U8(dst.G->GridCells(2, 2)), U8(u"ب"));
    }
  }
  TGrid ins(2, 3, TGrid::NoFixed | TGrid::Editing);
  ins.G->Navigation()->SetAllowFmtClipboard(true);
  ins.G->Navigation()->SetClipboardPasteAction(paInsert);
  ins.G->SetCells(0, 1, u"کهنه");
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(ins.G, 0, 1, rows, cols);
  EXPECT_EQ(ColumnOf(ins.G, 0, 0, 3), (std::vector<String>{u"", u"الف", u"", u"کهنه"}));

  std::vector<Byte> b = Clipboard()->AsBytes(Word(GridClipboardFormat()));
  b.resize(b.size() - 3);
  Clipboard()->SetAsBytes(Word(GridClipboardFormat()), b);
  TGrid dst(2, 2, TGrid::NoFixed | TGrid::Editing);
  dst.G->Navigation()->SetAllowFmtClipboard(true);
  EXPECT_THROW(PasteFromClipboardAt(dst.G, 1, 1, rows, cols), EReadError);
  EXPECT_EQ(dst.G->ColCount(), 2);
  EXPECT_EQ(dst.G->RowCount(), 2);
}

// A visible totals row stays the last row: both pastes make their rows above it, the grid's own
// format as the text paste does.
TEST(GridClipboard, PastedRowsGoInAboveAVisibleTotalsRow) {
  TGrid src(3, 4, TGrid::NoFixed | TGrid::Editing);  // a block, not the whole grid
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->SetCells(0, 0, u"یک");
  src.G->SetCells(0, 1, u"دو");
  src.G->SetCells(0, 2, u"سه");
  for (const bool gridFormat : {true, false}) {
    SCOPED_TRACE(gridFormat ? "grid format" : "text");
    if (gridFormat) CopyRectToClipboard(src.G, TRect(0, 0, 1, 2));
    else Clipboard()->SetAsText(u"یک\r\nدو\r\nسه");
    TGrid dst(2, 4, TGrid::NoFixed | TGrid::Editing);
    dst.G->Navigation()->SetAllowFmtClipboard(gridFormat);
    dst.G->SetCells(0, 3, u"جمع");
    dst.G->FloatingFooter()->SetVisible(true);
    Integer rows = 0, cols = 0;
    PasteFromClipboardAt(dst.G, 0, 2, rows, cols);
    EXPECT_EQ(dst.G->RowCount(), 6);
    EXPECT_EQ(ColumnOf(dst.G, 0, 2, 5), (std::vector<String>{u"یک", u"دو", u"سه", u"جمع"}));
  }
}

// One row pasted over several rows goes to each row as it becomes the current row; one column
// over several columns likewise to each current column.
TEST(GridClipboard, RepeatedPastesGoToTheCurrentRowOrColumn) {
  for (const bool row : {true, false}) {
    SCOPED_TRACE(row ? "a row repeated down" : "a column repeated across");
    TGrid g(5, 5, TGrid::NoFixed | TGrid::Editing);
    g.G->Navigation()->SetAllowSmartClipboard(true);
    g.G->SetSelection(TGridRect{1, 1, 3, 3});
    Clipboard()->SetAsText(row ? String(u"الف\tب") : String(u"الف\r\nب\r\n"));
    std::vector<std::pair<Integer, Integer>> pasted;  // (where, current) of each repetition
    g.G->OnClipboardBeforePasteCell = [&](TObject*, Integer ACol, Integer ARow, String&, bool&) {
      if (row && ARow > 1 && ACol == 1) pasted.emplace_back(ARow, g.G->Row());
      if (!row && ACol > 1 && ARow == 1) pasted.emplace_back(ACol, g.G->Col());
    };
    g.G->PasteSelectionFromClipboard();
    EXPECT_EQ(pasted, (std::vector<std::pair<Integer, Integer>>{{2, 2}, {3, 3}}));
  }
}

// A paste or cut at a shown column past a hidden one is undone and redone at the very cell it
// changed: the hidden cell keeps its text and the cut text comes back.
TEST(GridClipboard, UndoAfterAHiddenColumnGoesBackToTheChangedCell) {
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    std::vector<String> Done, Undone;
  } cases[] = {
      {"Ctrl+V", u'V', TShiftState{ssCtrl}, {u"a1", u"b1", u"X", u"d1"}, {u"a1", u"b1", u"c1", u"d1"}},
      {"Ctrl+X", u'X', TShiftState{ssCtrl}, {u"a1", u"b1", u"", u"d1"}, {u"a1", u"b1", u"c1", u"d1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(5, 3);
    TRavUvuzovOvaz* g = s.Grid;
    TVurAzurUndoRedo undo(nullptr);
    g->SetUndoRedo(&undo);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->Navigation()->SetAllowClipboardShortCuts(true);
    const std::vector<String> start{u"a1", u"b1", u"c1", u"d1"};
    for (Integer i = 0; i < 4; ++i) g->SetCells(i + 1, 1, start[size_t(i)]);
    g->HideColumn(2);
    Clipboard()->SetAsText(u"X");
    g->SetSelection(TGridRect{2, 1, 2, 1});  // shows real column 3
    s.Focus();
    PressKeys(c.Key, c.Shift);
    auto real = [&] {
      std::vector<String> v;
      for (Integer i = 1; i <= 4; ++i) v.push_back(g->Cells(i, 1));
      return v;
    };
    EXPECT_EQ(real(), c.Done);
    undo.Undo();
    EXPECT_EQ(real(), c.Undone);
    EXPECT_EQ(g->Col(), 2);
    undo.Redo();
    EXPECT_EQ(real(), c.Done);
    g->SetUndoRedo(nullptr);
  }
}

// Undo puts back the text a cell held, not the text a display handler made of it.
TEST(GridClipboard, UndoOfAPastePutsBackTheStoredText) {
  TShownGrid s(3, 3);
  TRavUvuzovOvaz* g = s.Grid;
  TVurAzurUndoRedo undo(nullptr);
  g->SetUndoRedo(&undo);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->Navigation()->SetAllowClipboardShortCuts(true);
  g->SetCells(1, 1, u"1000");
  g->OnGetDisplText = [](TObject*, Integer, Integer, String& v) {
    if (!v.empty()) v += u" ریال";
  };
  Clipboard()->SetAsText(u"2000");
  g->SetSelection(TGridRect{1, 1, 1, 1});
  s.Focus();
  PressKeys(u'V', TShiftState{ssCtrl});
  EXPECT_EQ(g->Cells(1, 1), u"2000 ریال");
  undo.Undo();
  EXPECT_EQ(g->Cells(1, 1), u"1000 ریال");
  g->SetUndoRedo(nullptr);
}

// The grid's own format holds the shown columns: copied past a hidden column it carries what
// the text carries, and pasted into a grid with a hidden column it fills the shown cells, each
// with its own look, while the hidden cell keeps its text.
TEST(GridClipboard, TheGridsOwnFormatGoesByShownColumnsBothWays) {
  TGrid src(3, 1, TGrid::NoFixed | TGrid::Editing);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  for (Integer c = 0; c < 3; ++c) src.G->SetCells(c, 0, u"r" + IntToStr(c));
  src.G->CellProperties(2, 0)->SetFontStyle(TFontStyles{fsBold});
  src.G->HideColumn(1);
  CopyRectToClipboard(src.G, TRect(0, 0, 1, 0));
  EXPECT_EQ(U8(Clipboard()->AsText()), "r0\tr2");

  TGrid dst(4, 1, TGrid::NoFixed | TGrid::Editing);
  dst.G->Navigation()->SetAllowFmtClipboard(true);
  dst.G->SetCells(1, 0, u"پنهان");
  dst.G->HideColumn(1);
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(dst.G, 0, 0, rows, cols);
  std::vector<String> real;
  for (Integer c = 0; c < 4; ++c) real.push_back(dst.G->Cells(c, 0));
  EXPECT_EQ(real, (std::vector<String>{u"r0", u"پنهان", u"r2", u""}));
  EXPECT_TRUE(dst.G->HasCellProperties(2, 0) && dst.G->CellProperties(2, 0)->FontStyle().Contains(fsBold));
  EXPECT_FALSE(dst.G->HasCellProperties(1, 0));
}

// A whole grid copied in the grid's format and pasted into a bigger grid goes in at the target
// cell: the other grid keeps its size and its other cells (it was emptied and cut to the copy's
// size).
TEST(GridClipboard, AWholeGridPastedGoesInAtTheCellAndKeepsTheRest) {
  TGrid src(2, 1, TGrid::NoFixed | TGrid::Editing);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->SetCells(0, 0, u"الف");
  src.G->SetCells(1, 0, u"ب");
  src.G->CopyToClipBoard();
  TGrid dst(4, 4, TGrid::NoFixed | TGrid::Editing);
  dst.G->Navigation()->SetAllowFmtClipboard(true);
  dst.G->SetCells(0, 0, u"بماند");
  dst.G->SetCells(3, 3, u"این هم");
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(dst.G, 1, 2, rows, cols);
  EXPECT_EQ(dst.G->ColCount(), 4);
  EXPECT_EQ(dst.G->RowCount(), 4);
  EXPECT_EQ(U8(dst.G->Cells(0, 0)), U8(u"بماند"));
  EXPECT_EQ(U8(dst.G->Cells(3, 3)), U8(u"این هم"));
  EXPECT_EQ(U8(dst.G->Cells(1, 2)), U8(u"الف"));
  EXPECT_EQ(U8(dst.G->Cells(2, 2)), U8(u"ب"));
}

// A cut with the grid's format takes the looks of the cells it empties and of no other: a
// read-only cell stays read-only, a hidden column keeps its look.
TEST(GridClipboard, ACutFreesTheLooksOfTheCellsItEmptiesOnly) {
  TGrid g(4, 1, TGrid::NoFixed | TGrid::Editing);
  g.G->Navigation()->SetAllowFmtClipboard(true);
  g.G->SetCells(0, 0, u"الف");
  g.G->CellProperties(0, 0)->SetFontStyle(TFontStyles{fsBold});
  g.G->SetCells(1, 0, u"پنهان");
  g.G->CellProperties(1, 0)->SetFontStyle(TFontStyles{fsItalic});
  g.G->SetCells(2, 0, u"ثابت");
  g.G->CellProperties(2, 0)->SetReadOnly(true);
  g.G->SetCells(3, 0, u"د");
  g.G->HideColumn(1);
  g.G->SetSelection(TGridRect{0, 0, 2, 0});  // shown 0..2: real 0, 2, 3
  g.G->CutSelectionToClipboard();
  std::vector<String> real;
  for (Integer c = 0; c < 4; ++c) real.push_back(g.G->Cells(c, 0));
  EXPECT_EQ(real, (std::vector<String>{u"", u"پنهان", u"ثابت", u""}));
  EXPECT_FALSE(g.G->HasCellProperties(0, 0));
  ASSERT_TRUE(g.G->HasCellProperties(1, 0));
  EXPECT_TRUE(g.G->CellProperties(1, 0)->FontStyle().Contains(fsItalic));
  EXPECT_FALSE(g.G->IsEditable(1, 0));  // shown column 1 is the read-only cell
}

// The grid's own format lands where a pasted text would: nowhere in a grid that takes no edits,
// and not in a read-only cell, which keeps its text and stays read-only.
TEST(GridClipboard, TheGridsOwnFormatPastesOnlyWhereATextWould) {
  TGrid src(2, 1, TGrid::NoFixed | TGrid::Editing);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->SetCells(0, 0, u"نو۱");
  src.G->SetCells(1, 0, u"نو۲");
  CopyRectToClipboard(src.G, TRect(0, 0, 1, 0));
  for (bool editing : {false, true}) {
    TGrid dst(2, 1, TGrid::NoFixed | (editing ? TGrid::Editing : 0u));
    dst.G->Navigation()->SetAllowFmtClipboard(true);
    dst.G->SetCells(0, 0, u"بماند");
    dst.G->SetCells(1, 0, u"ثابت");
    dst.G->CellProperties(1, 0)->SetReadOnly(true);
    Integer rows = 0, cols = 0;
    PasteFromClipboardAt(dst.G, 0, 0, rows, cols);
    EXPECT_EQ(U8(dst.G->Cells(0, 0)), U8(editing ? u"نو۱" : u"بماند")) << editing;
    EXPECT_EQ(U8(dst.G->Cells(1, 0)), U8(u"ثابت")) << editing;
    EXPECT_TRUE(dst.G->HasCellProperties(1, 0) && dst.G->CellProperties(1, 0)->ReadOnly()) << editing;
  }
}

// A paste of the grid's own format is undone as a text paste is: the cells get back what they
// held.
TEST(GridClipboard, APasteOfTheGridsOwnFormatCanBeUndone) {
  TGrid src(2, 2, TGrid::NoFixed | TGrid::Editing);
  src.G->Navigation()->SetAllowFmtClipboard(true);
  src.G->SetCells(0, 0, u"نو");
  src.G->SetCells(1, 0, u"تازه");
  CopyRectToClipboard(src.G, TRect(0, 0, 1, 0));
  TGrid dst(3, 2, TGrid::NoFixed | TGrid::Editing);
  TVurAzurUndoRedo undo(nullptr);
  dst.G->SetUndoRedo(&undo);
  dst.G->Navigation()->SetAllowFmtClipboard(true);
  dst.G->SetCells(1, 1, u"کهنه");
  dst.G->HideColumn(0);  // the shown cells are real columns 1 and 2
  Integer rows = 0, cols = 0;
  PasteFromClipboardAt(dst.G, 0, 1, rows, cols);
  ASSERT_EQ(U8(dst.G->Cells(1, 1)), U8(u"نو"));
  ASSERT_EQ(U8(dst.G->Cells(2, 1)), U8(u"تازه"));
  undo.Undo();
  EXPECT_EQ(U8(dst.G->Cells(1, 1)), U8(u"کهنه"));
  EXPECT_EQ(U8(dst.G->Cells(2, 1)), "");
  dst.G->SetUndoRedo(nullptr);
}
