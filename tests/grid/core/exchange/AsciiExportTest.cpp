// The grid as plain text: padded and aligned columns, continuation lines of multi-line cells,
// the golden bytes with Persian cells, and appends that keep the file's encoding.
#include <fstream>

#include "platform/ui/controls/Forms.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(AsciiExport, ColumnsArePaddedAndAligned) {
  TestSupport::TempDir dir;
  TGrid g(2, 3, TGrid::NoFixed);
  g->SetCells(0, 0, u"7");
  g->SetAlignments(0, 0, taRightJustify);
  g->SetCells(0, 1, u"abc");
  g->SetCells(1, 0, u"x");
  g->SetAlignments(1, 0, taCenter);
  g->SetCells(1, 1, u"12345");
  g->SetCells(0, 2, u"de");
  g->SaveToASCII(P(dir / "a.txt"), false);
  // Widths 3 and 5: 4 + 6 characters a line.
  EXPECT_EQ(TestSupport::ReadFile(dir / "a.txt"), "  7   x   \r\nabc 12345 \r\nde        \r\n");
}

TEST(AsciiExport, MultiLineCellsAndPersianGolden) {
  TestSupport::TempDir dir;
  TGrid g(3, 2, TGrid::NoFixed);
  g->SetMultilinecells(true);
  g->SetCells(0, 0, u"کالا");
  g->SetCells(1, 0, u"شرح");
  g->SetCells(2, 0, u"مبلغ");
  g->SetCells(0, 1, u"دفتر");
  g->SetCells(1, 1, u"خط یک\r\nخط دو\r\nسه");
  g->SetCells(2, 1, u"۱۲۰٬۰۰۰");
  g->SetAlignments(2, 1, taRightJustify);
  g->SaveToASCII(P(dir / "m.txt"), true);
  const std::string bytes = TestSupport::ReadFile(dir / "m.txt");
  const auto golden = TestSupport::SourcePath("tests/grid/core/fixtures/ascii/multiline.txt");
  if (TestSupport::UpdatingReferences()) WriteBytes(golden, bytes);
  EXPECT_EQ(bytes, TestSupport::ReadFile(golden));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // As text: the further lines of the cell start under its column.
  String text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += Char((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
  EXPECT_EQ(U8(text), U8(u"کالا شرح   مبلغ    \r\n"
                         u"دفتر خط یک ۱۲۰٬۰۰۰ \r\n"
                         u"     خط دو\r\n"
                         u"     سه\r\n"));
}

// The measured column widths keep every character of a cell with a line break: as one line with
// a blank for the break without Multilinecells (in both files), and in the padded text file as
// continuation lines with it.
TEST(AsciiExport, WidthsKeepEveryCharacterOfACellWithALineBreak) {
  struct Case {
    bool Fixed, MultiLine;
    const char* Want;
  } cases[] = {
      {true, false, "ab cdefgh z \r\n"},
      {true, true, "ab cdefgh z \r\n"},
      {false, false, "ab cdefgh z \r\n"},
      {false, true, "ab     z \r\ncdefgh\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Fixed ? "fixed" : "padded") << (c.MultiLine ? " multi-line" : ""));
    TestSupport::TempDir dir;
    TGrid g(2, 1, TGrid::NoFixed);
    g->SetMultilinecells(c.MultiLine);
    g->SetCells(0, 0, u"ab\r\ncdefgh");
    g->SetCells(1, 0, u"z");
    if (c.Fixed) {
      TIntList widths;
      g->SaveToFixed(P(dir / "t.txt"), &widths);
    } else {
      g->SaveToASCII(P(dir / "t.txt"), false);
    }
    EXPECT_EQ(TestSupport::ReadFile(dir / "t.txt"), c.Want);
  }
}

TEST(AsciiExport, AppendKeepsTheFilesEncoding) {
  TestSupport::TempDir dir;
  TGrid g(1, 1, TGrid::NoFixed);
  g->SetCells(0, 0, u"ب");
  WriteBytes(dir / "a.txt", "old");
  g->AppendToASCII(P(dir / "a.txt"), true);
  EXPECT_EQ(TestSupport::ReadFile(dir / "a.txt"), "old\r\n\xC8 \r\n");
  g->AppendToASCII(P(dir / "new.txt"), false);
  EXPECT_EQ(TestSupport::ReadFile(dir / "new.txt"), "\xC8 \r\n");
}

// The export shows the hourglass while it reads the cells and gives the cursor back after,
// also when the file cannot be written.
TEST(AsciiExport, TheBusyCursorShowsWhileExporting) {
  TestSupport::TempDir dir;
  TGrid g(2, 2, TGrid::NoFixed);
  g->SetCells(0, 0, u"کالا");
  std::vector<TCursor> seen;
  g->OnSaveCell = [&](TObject*, Integer, Integer, String&) { seen.push_back(Screen->Cursor()); };
  Screen->SetCursor(crDefault);
  g->SaveToASCII(P(dir / "busy.txt"), true);
  ASSERT_FALSE(seen.empty());
  for (TCursor c : seen) EXPECT_EQ(c, crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_ANY_THROW(g->SaveToASCII(P(dir / "no-such-folder" / "busy.txt"), true));
  EXPECT_EQ(Screen->Cursor(), crDefault);
}
