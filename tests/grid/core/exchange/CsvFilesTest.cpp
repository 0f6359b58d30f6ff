// CSV and fixed-width files of the grid: the field rules in every quoting mode, the files'
// bytes (golden fixtures with Persian cells), appends, delimiter detection, broken input, the
// fixed-width reader and writer, LibreOffice as an outside reader, and random input.
#include "grid/core/exchange/CsvFiles.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "grid/core/cells/IntegerList.h"
#include "platform/classes/Streams.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/FileFaults.h"

using namespace GridTest;

namespace {

const String CRLF = u"\r\n";

// Cells that test the quoting: Persian words, the delimiter, quotes, line breaks, empty cells.
const std::vector<std::vector<String>> Hard = {
    {u"نام", u"قیمت", u"توضیح"},
    {u"کتاب \"فارسی\"", u"12,500", u"خط اول" + CRLF + u"خط دوم"},
    {u"", u"\"", u"a;b"},
    {u"  فاصله  ", u"x\"\"y", u"\"شروع"},
};

void FillCells(TRavUvuzovOvaz* G, const std::vector<std::vector<String>>& Cells) {
  G->SetFixedRows(0);
  G->SetFixedCols(0);
  G->SetRowCount(Integer(Cells.size()));
  G->SetColCount(Integer(Cells[0].size()));
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < Cells[r].size(); ++c) G->SetCells(Integer(c), Integer(r), Cells[r][c]);
}

void ExpectCells(TRavUvuzovOvaz* G, const std::vector<std::vector<String>>& Cells, const std::string& Mode) {
  ASSERT_EQ(G->RowCount(), Integer(Cells.size())) << Mode;
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < Cells[r].size(); ++c)
      EXPECT_EQ(U8(G->Cells(Integer(c), Integer(r))), U8(Cells[r][c])) << Mode << " cell " << c << "," << r;
}

struct TMode {
  const char* Name;
  Char Delimiter;
  bool AlwaysQuotes, QuoteEmptyCells, JavaCSV, Unicode;
};
const TMode Modes[] = {
    {"default", 0, false, true, false, true},      {"always-quotes", 0, true, true, false, true},
    {"no-empty-quotes", 0, false, false, false, true}, {"java", 0, false, true, true, true},
    {"java-always-quotes", 0, true, true, true, true}, {"semicolon", u';', false, true, false, true},
    {"tab-ansi", u'\t', false, true, false, false},
};

void Apply(TRavUvuzovOvaz* G, const TMode& M) {
  G->SetDelimiter(M.Delimiter);
  G->SetAlwaysQuotes(M.AlwaysQuotes);
  G->SetQuoteEmptyCells(M.QuoteEmptyCells);
  G->SetJavaCSV(M.JavaCSV);
}

}  // namespace

TEST(CsvFiles, FieldsInEachMode) {
  const String vt(1, Char(11));
  struct Case {
    String Text;
    bool Always, QuoteEmpty, Java;
    String Field;
  } cases[] = {
      {u"کتاب", false, true, false, u"کتاب"},
      {u"کتاب", true, true, false, u"\"کتاب\""},
      {u"a \"b\" c", false, true, false, u"\"a \"\"b\"\" c\""},
      {u"a,b", false, true, false, u"\"a,b\""},
      {u"a,\"b\"", false, true, false, u"\"a,\"\"b\"\"\""},
      {u"x" + CRLF + u"y", false, true, false, u"\"x" + vt + u"y\""},
      {u"", false, true, false, u"\"\""},
      {u"", false, false, false, u""},
      {u"", false, true, true, u"^"},
      {u"", true, true, true, u"\"\""},
      {u"x" + CRLF + u"y", false, true, true, u"x~y"},
      // Mended: the delimiter is quoted with JavaCSV too, and a quoted multi-line text keeps
      // no bare line feed.
      {u"a,b", false, true, true, u"\"a,b\""},
      {u"x" + CRLF + u"y", true, true, false, u"\"x" + vt + u"y\""},
      {u"\"x" + CRLF + u"y", false, true, false, u"\"\"\"x" + vt + u"y\""},
      {u"x\ny", false, true, false, u"\"x" + vt + u"y\""},
  };
  for (const Case& c : cases) {
    TCsvFieldRules r{u',', c.Always, c.QuoteEmpty, c.Java};
    const String f = CsvField(c.Text, r);
    EXPECT_EQ(U8(f), U8(c.Field)) << U8(c.Text);
    // Each field reads back alone, as the whole of a line.
    const std::vector<String> back = CsvSplitLine(f, r);
    const String expected = c.Text == u"x\ny" ? u"x" + CRLF + u"y" : c.Text;
    if (f.empty()) EXPECT_TRUE(back.empty());
    else {
      ASSERT_EQ(back.size(), 1u) << U8(f);
      EXPECT_EQ(U8(back[0]), U8(expected)) << U8(f);
    }
  }
}

TEST(CsvFiles, EveryModeWritesItsGoldenBytesAndReadsThemBack) {
  TestSupport::TempDir dir;
  for (const TMode& m : Modes) {
    TGrid a(3, 4);
    FillCells(a.G, Hard);
    Apply(a.G, m);
    const auto file = dir / (std::string(m.Name) + ".csv");
    a->SaveToCSV(P(file), m.Unicode);
    const std::string bytes = TestSupport::ReadFile(file);
    const auto golden = TestSupport::SourcePath("tests/grid/core/fixtures/csv/" + std::string(m.Name) + ".csv");
    if (TestSupport::UpdatingReferences()) WriteBytes(golden, bytes);
    EXPECT_EQ(bytes, TestSupport::ReadFile(golden)) << m.Name;

    TGrid b(1, 1);
    b->SetFixedRows(0);
    b->SetFixedCols(0);
    Apply(b.G, m);
    b->SetDelimiter(0);  // detected
    b->LoadFromCSV(P(file));
    // Code page 1256 has no Persian yeh: ANSI files hold the Arabic one.
    std::vector<std::vector<String>> expected = Hard;
    if (!m.Unicode)
      for (auto& row : expected)
        for (auto& c : row) c = FromAnsi(AnsiOf(c));
    ExpectCells(b.G, expected, m.Name);
    EXPECT_EQ(b->Delimiter(), Char(0)) << "the detected delimiter is for one read only";
  }
}

TEST(CsvFiles, DetectsTheDelimiterOfTheFirstTwoLines) {
  struct Case {
    String L1, L2;
    Char D;
  } cases[] = {
      {u"a;b;c", u"1;2;3", u';'},
      {u"a,b;c", u"1,2;3", u','},            // ties keep the earlier candidate
      {u"\"x;y\",b", u"1,2", u','},           // a quoted delimiter is not counted
      {u"a|b|c", u"", u'|'},                  // one line only: the larger count
      {u"کتاب\tقلم", u"۱\t۲", u'\t'},
      {u"abc", u"def", Char(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCsvDelimiter(c.L1, c.L2), c.D) << U8(c.L1);
}

TEST(CsvFiles, BrokenLinesKeepTheirText) {
  TCsvFieldRules r{u','};
  bool open = false;
  // An unterminated quote keeps the rest of the line instead of reading as empty.
  auto f = CsvSplitLine(u"a,\"کتاب, قلم", r, &open);
  EXPECT_TRUE(open);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(U8(f[1]), U8(u"کتاب, قلم"));
  // Text after a closing quote stays with its field.
  f = CsvSplitLine(u"\"ab\"cd,e", r, &open);
  EXPECT_FALSE(open);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(U8(f[0]), "abcd");
  // A trailing delimiter makes no extra field; an empty quoted field does.
  EXPECT_EQ(CsvSplitLine(u"a,b,", r).size(), 2u);
  EXPECT_EQ(CsvSplitLine(u"a,b,\"\"", r).size(), 3u);

  TestSupport::TempDir dir;
  WriteBytes(dir / "broken.csv", "a,\"open field, still here\r\n1,2\r\n");
  TGrid g(1, 1);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetDelimiter(u',');
  g->LoadFromCSV(P(dir / "broken.csv"));
  EXPECT_EQ(U8(g->Cells(1, 0)), "open field, still here");
  EXPECT_EQ(U8(g->Cells(1, 1)), "2");
}

TEST(CsvFiles, EmptyFileIsAnErrorAndLeavesTheGrid) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "empty.csv", "");
  WriteBytes(dir / "bom.csv", "\xEF\xBB\xBF");
  for (const char* name : {"empty.csv", "bom.csv"}) {
    TGrid g(3, 3);
    g->SetCells(1, 1, u"بماند");
    try {
      g->LoadFromCSV(P(dir / name));
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(U8(e.Message()), "File is empty");
    }
    EXPECT_EQ(U8(g->Cells(1, 1)), U8(u"بماند"));
    EXPECT_EQ(g->RowCount(), 3);
  }
  TGrid g(2, 2);
  EXPECT_THROW(g->LoadFromCSV(P(dir / "missing.csv")), Exception);
  EXPECT_THROW(g->AppendToCSV(P(dir / "missing.csv")), Exception);
}

TEST(CsvFiles, AppendsInTheFilesOwnEncoding) {
  TestSupport::TempDir dir;
  TGrid g(2, 1);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetCells(0, 0, u"تومان");
  g->SetCells(1, 0, u"ریال");
  struct Case {
    const char* Old;
    bool Unicode;
    const char* Expected;
  } cases[] = {
      // UTF-8 stays UTF-8 even when ANSI is asked for (no old line re-encoded).
      {"\xEF\xBB\xBF\xD9\x86\xD8\xA7\xD9\x85\r\n", false,
       "\xEF\xBB\xBF\xD9\x86\xD8\xA7\xD9\x85\r\n\xD8\xAA\xD9\x88\xD9\x85\xD8\xA7\xD9\x86,\xD8\xB1\xDB\x8C\xD8\xA7\xD9\x84\r\n"},
      // ANSI (1256) stays ANSI even when Unicode is asked for; a missing last break is added.
      {"old", true, "old\r\n\xCA\xE6\xE3\xC7\xE4,\xD1\xED\xC7\xE1\r\n"},
      // An empty file gets the chosen encoding.
      {"", true, "\xEF\xBB\xBF\xD8\xAA\xD9\x88\xD9\x85\xD8\xA7\xD9\x86,\xD8\xB1\xDB\x8C\xD8\xA7\xD9\x84\r\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "a.csv", c.Old);
    g->AppendToCSV(P(dir / "a.csv"), c.Unicode);
    EXPECT_EQ(TestSupport::ReadFile(dir / "a.csv"), c.Expected) << c.Old;
  }
}

TEST(CsvFiles, LoadLimitsSkipsAndInsertsAboveTheFooter) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "r.csv", "h1,h2\r\na,b\nc,d\re,f\r\n");
  {
    TGrid g(5, 10);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetCells(4, 9, u"x");
    g->SetLoadFirstRow(false);
    g->LoadFromCSV(P(dir / "r.csv"), 2);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(U8(g->Cells(0, 0)), "a");
    EXPECT_EQ(U8(g->Cells(1, 1)), "d");
    EXPECT_EQ(g->ColCount(), 5) << "readers do not shrink or clear";
  }
  {
    TGrid g(2, 3);
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    g->SetCells(0, 1, u"data");
    g->SetCells(0, 2, u"جمع");
    g->FloatingFooter()->SetVisible(true);
    g->InsertFromCSV(P(dir / "r.csv"));
    ASSERT_EQ(g->RowCount(), 7);
    EXPECT_EQ(U8(g->Cells(0, 1)), "data");
    EXPECT_EQ(U8(g->Cells(0, 2)), "h1");
    EXPECT_EQ(U8(g->Cells(1, 5)), "f");
    EXPECT_EQ(U8(g->Cells(0, 6)), U8(u"جمع")) << "the footer row stays last";
  }
}

TEST(CsvFiles, FixedWidthFiles) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "f.txt", "abcdefgh\r\n12  34\r\nxy\r\n");
  TGrid g(5, 5);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  TIntList pos;
  for (Integer p : {9, 1, 5}) pos.Add(p);
  g->LoadFromFixed(P(dir / "f.txt"), &pos, true);
  EXPECT_EQ(pos.StrValue(), u"1,5,9");
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(U8(g->Cells(0, 0)), "abcd");
  EXPECT_EQ(U8(g->Cells(1, 0)), "efgh");
  EXPECT_EQ(U8(g->Cells(0, 1)), "12");
  EXPECT_EQ(U8(g->Cells(1, 1)), "34");
  EXPECT_EQ(U8(g->Cells(0, 2)), "xy");
  EXPECT_EQ(U8(g->Cells(1, 2)), "");

  TGrid s(3, 2);
  s->SetFixedCols(0);
  s->SetFixedRows(0);
  s->SetCells(0, 0, u"کتاب");
  s->SetCells(1, 0, u"12");
  s->SetCells(2, 0, u"ab");
  s->SetCells(0, 1, u"قلم");
  s->SetCells(1, 1, u"1234567");
  s->SetCells(2, 1, u"x" + CRLF + u"y");
  TIntList widths;
  widths.Add(3);
  s->SaveToFixed(P(dir / "s.txt"), &widths);
  // A text is measured as it is written, its line break a blank.
  EXPECT_EQ(widths.StrValue(), u"3,8,4");
  // Cut to 3, padded to 8 and 4, in code page 1256.
  EXPECT_EQ(TestSupport::ReadFile(dir / "s.txt"),
            "\x98\xCA\xC7" "12      " "ab  \r\n" "\xDE\xE1\xE3" "1234567 " "x y \r\n");
  EXPECT_THROW(s->SaveToFixed(P(dir / "no" / "such" / "s.txt"), &widths), EInvalidGridOperation);
  EXPECT_THROW(g->LoadFromFixed(P(dir / "missing.txt"), &pos, true), EInvalidGridOperation);
}

// LibreOffice reads our file cell for cell: it converts it to tab-separated text, which
// Python's csv module splits.
// A fixed-width file that cannot be made, or whose writing fails on a full disk, is reported in a
// Persian sentence naming the file and the reason, and nothing is left at its place; one that is
// missing when read is reported in Persian too.
TEST(CsvFiles, AFixedWidthFileThatCannotBeMadeSaysSoInPersian) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir / "taken.txt");
  struct Case {
    const char* What;
    std::filesystem::path File;
    const char16_t* Sentence;
    const char16_t* Reason;
    bool Full, Load;
  } cases[] = {
      {"no folder", dir / "no" / "such" / "s.txt", u"ساخته نشد", u"وجود ندارد", false, false},
      {"a folder in its place", dir / "taken.txt", u"ساخته نشد", u"پوشه", false, false},
      {"a full disk", dir / "full.txt", u"ساخته نشد", u"جای خالی دیسک برای آن کافی نیست.", true, false},
      {"read, missing", dir / "missing.txt", u"پیدا نشد", u"", false, true},
  };
  TGrid s(2, 2);
  s->SetCells(0, 0, u"قلم");
  for (int r = 0; r < 200; ++r) s->SetCells(1, 0, s->Cells(1, 0) + u"متن ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TIntList widths;
    String message = u"no error";
    try {
      if (c.Load) {
        widths.Add(0);
        widths.Add(4);
        s->LoadFromFixed(P(c.File), &widths, true);
      } else {
        std::unique_ptr<TestSupport::ScopedFileSizeLimit> full;
        if (c.Full) full = std::make_unique<TestSupport::ScopedFileSizeLimit>(64);
        s->SaveToFixed(P(c.File), &widths);
      }
    } catch (const EInvalidGridOperation& E) {
      message = E.Message();
    }
    const String name = P(c.File);
    const size_t at = message.find(name);
    ASSERT_NE(at, String::npos) << U8(message);
    EXPECT_NE(message.find(c.Sentence), String::npos) << U8(message);
    EXPECT_NE(message.find(c.Reason), String::npos) << U8(message);
    String rest = message;
    rest.erase(at, name.size());
    for (char16_t ch : rest) EXPECT_FALSE((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) << U8(message);
    EXPECT_FALSE(std::filesystem::is_regular_file(c.File));
  }
}

// A fixed-width file that is there but cannot be read, or positions that make no column, are
// reported in a Persian sentence (the file named), and the grid keeps its cells.
TEST(CsvFiles, AFixedWidthFileThatCannotBeReadSaysSoInPersian) {
  TestSupport::TempDir dir;
  ::mkfifo((dir / "pipe.txt").c_str(), 0600);
  TestSupport::WriteFile(dir / "f.txt", "abcdef\r\n");
  struct Case {
    const char* What;
    std::filesystem::path File;
    int Positions;
    const char16_t* Sentence;
    bool Named;
  } cases[] = {
      {"a pipe in its place", dir / "pipe.txt", 2, u"خوانده نشد", true},
      {"one position", dir / "f.txt", 1, u"دست کم دو", false},
      {"no position", dir / "f.txt", 0, u"دست کم دو", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TGrid g(2, 2);
    g->SetCells(0, 0, u"قلم");
    TIntList pos;
    for (int i = 0; i < c.Positions; ++i) pos.Add(1 + 3 * i);
    String message = u"no error";
    try {
      g->LoadFromFixed(P(c.File), &pos, true);
    } catch (const EInvalidGridOperation& E) {
      message = E.Message();
    }
    EXPECT_NE(message.find(c.Sentence), String::npos) << U8(message);
    String rest = message;
    const String name = P(c.File);
    const size_t at = message.find(name);
    if (c.Named) {
      ASSERT_NE(at, String::npos) << U8(message);
      rest.erase(at, name.size());
    }
    for (char16_t ch : rest) EXPECT_FALSE((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) << U8(message);
    EXPECT_EQ(g->Cells(0, 0), u"قلم");
  }
}

TEST(CsvFiles, LibreOfficeReadsTheCells) {
  REQUIRE_TOOLS("soffice", "python3");
  TestSupport::TempDir dir;
  TGrid g(3, 4);
  // LibreOffice keeps character 11 as it is: the multi-line cell is left out here.
  std::vector<std::vector<String>> cells = Hard;
  cells[1][2] = u"سه، چهار";
  FillCells(g.G, cells);
  g->SaveToCSV(P(dir / "in.csv"), true);
  const std::string script = R"PY(
import csv, subprocess, sys, os
d = sys.argv[1]
subprocess.run(["soffice", "-env:UserInstallation=" + sys.argv[2], "--headless",
  "--infilter=CSV:44,34,76,1,1/2/2/2/3/2", "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1",
  "--outdir", d + "/out", d + "/in.csv"], check=True, capture_output=True, timeout=240)
with open(d + "/out/in.csv", encoding="utf-8-sig", newline="") as f:
  rows = list(csv.reader(f, delimiter="\t"))
with open(d + "/cells.txt", "w", encoding="utf-8") as f:
  f.write("\x1e".join("\x1f".join(r) for r in rows))
)PY";
  WriteBytes(dir / "lo.py", script);
  const std::string cmd = "python3 '" + (dir / "lo.py").string() + "' '" + dir.path().string() + "' '" + TestSupport::OfficeProfileUrl() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string got = TestSupport::ReadFile(dir / "cells.txt");
  std::string want;
  for (size_t r = 0; r < cells.size(); ++r) {
    if (r) want += "\x1e";
    for (size_t c = 0; c < cells[r].size(); ++c) want += (c ? "\x1f" : "") + U8(cells[r][c]);
  }
  EXPECT_EQ(got, want);
}

// Random grids survive a save and a load in every mode; random bytes never crash the reader.
TEST(CsvFiles, RandomInput) {
  std::mt19937 rnd(20261213);
  const String alphabet = u"ab,;\"\t|~^ \r\n" + String(1, Char(11)) + u"کتاب";
  auto text = [&](size_t max) {
    String s;
    const size_t n = rnd() % (max + 1);
    for (size_t i = 0; i < n; ++i) s += alphabet[rnd() % alphabet.size()];
    return s;
  };
  TestSupport::TempDir dir;
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < stop || rounds < 20) {
    ++rounds;
    const TMode& m = Modes[rnd() % std::size(Modes)];
    if (!m.JavaCSV && m.Unicode) {
      std::vector<std::vector<String>> cells(1 + rnd() % 4, std::vector<String>(1 + rnd() % 4));
      for (auto& row : cells)
        for (auto& c : row) {
          c = text(8);
          // Line breaks read back as CR LF, and a character 11 as a line break.
          c = UTF8Decode(U8(c));
          String n;
          for (size_t i = 0; i < c.size(); ++i) {
            if (c[i] == u'\r' || c[i] == u'\n' || c[i] == Char(11)) {
              if (c[i] == u'\r' && i + 1 < c.size() && c[i + 1] == u'\n') ++i;
              n += CRLF;
            } else n += c[i];
          }
          c = n;
        }
      TGrid a(1, 1);
      FillCells(a.G, cells);
      Apply(a.G, m);
      a->SaveToCSV(P(dir / "r.csv"), true);
      TGrid b(1, 1);
      b->SetFixedRows(0);
      b->SetFixedCols(0);
      Apply(b.G, m);
      // Detection guesses from two lines of random text: the written delimiter is given.
      if (!m.Delimiter) b->SetDelimiter(u',');
      b->LoadFromCSV(P(dir / "r.csv"));
      ASSERT_EQ(b->RowCount(), Integer(cells.size()));
      for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
          // Without quoted empty cells, trailing empty fields add no columns.
          ASSERT_EQ(Integer(c) < b->ColCount() ? U8(b->Cells(Integer(c), Integer(r))) : std::string(),
                    U8(cells[r][c]))
              << m.Name;
    }
    std::string junk(rnd() % 200, '\0');
    for (char& ch : junk) ch = "ab,;\"\r\n\xEF\xBB\xBF\xFF\xFE\xD8\x00"[rnd() % 15];
    TGrid g(2, 2);
    Apply(g.G, m);
    TBytesStream s(TBytes(junk.begin(), junk.end()));
    try {
      g->LoadFromCSVStream(&s);
    } catch (const Exception& e) {
      // An empty source is the one error; anything else is a fault of the reader.
      ASSERT_EQ(U8(e.Message()), "File is empty") << testing::PrintToString(junk);
    }
  }
}

// Files far larger than the blocks the writer and reader work in: every line break kind, each
// encoding, quoted fields and Persian text on either side of each block's end. The writer's bytes
// are the fields joined and encoded at once; the reader gives back every cell and row.
TEST(CsvFiles, LargeFilesReadAndWriteWholeAcrossBlocks) {
  TestSupport::TempDir dir;
  constexpr Integer Rows = 40000, Cols = 4;
  auto cell = [](Integer r, Integer c) -> String {
    switch ((r + c) % 5) {
      case 0: return u"کتاب " + IntToStr(r);
      case 1: return u"a, \"b\" " + IntToStr(r * 7);
      case 2: return String();
      case 3: return u"𝄞" + IntToStr(c) + u"\u00e9";  // a surrogate pair and a two-byte character
      default: return IntToStr(r) + u"." + IntToStr(c);
    }
  };
  TGrid g(Cols, Rows);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  for (Integer r = 0; r < Rows; ++r)
    for (Integer c = 0; c < Cols; ++c) g->SetCells(c, r, cell(r, c));
  TCsvFieldRules rules;
  String text;
  for (Integer r = 0; r < Rows; ++r) {
    for (Integer c = 0; c < Cols; ++c) text += (c ? u"," : u"") + CsvField(cell(r, c), rules);
    text += CRLF;
  }
  for (bool unicode : {true, false}) {
    const auto file = dir / (unicode ? "u.csv" : "a.csv");
    g->SaveToCSV(P(file), unicode);
    const std::string bytes = TestSupport::ReadFile(file);
    ASSERT_EQ(bytes, EncodeText(text, unicode ? TTextFileEncoding::Utf8 : TTextFileEncoding::Ansi, unicode))
        << (unicode ? "UTF-8" : "ANSI");
  }
  // Reading: the text with each kind of line break, in each encoding.
  for (const char16_t* brk : {u"\r\n", u"\n", u"\r"}) {
    String t;
    for (Integer r = 0; r < Rows; ++r) {
      for (Integer c = 0; c < Cols; ++c) t += (c ? u"," : u"") + CsvField(cell(r, c), rules);
      if (r + 1 < Rows || brk[0] == u'\n') t += brk;  // one file without a final break
    }
    for (TTextFileEncoding e : {TTextFileEncoding::Utf8, TTextFileEncoding::Utf16LE, TTextFileEncoding::Utf16BE}) {
      WriteBytes(dir / "r.csv", EncodeText(t, e, true));
      TGrid h(1, 1);
      h->SetFixedRows(0);
      h->SetFixedCols(0);
      h->SetDelimiter(u',');
      h->LoadFromCSV(P(dir / "r.csv"));
      const std::string mode = std::to_string(int(e)) + (brk[1] ? " CR LF" : brk[0] == u'\r' ? " CR" : " LF");
      ASSERT_EQ(h->RowCount(), Rows) << mode;
      ASSERT_EQ(h->ColCount(), Cols) << mode;
      for (Integer r = 0; r < Rows; r += 997)
        for (Integer c = 0; c < Cols; ++c)
          ASSERT_EQ(U8(h->Cells(c, r)), U8(cell(r, c))) << mode << " cell " << c << "," << r;
      EXPECT_EQ(U8(h->Cells(Cols - 1, Rows - 1)), U8(cell(Rows - 1, Cols - 1))) << mode;
      // A limit stops the reading in the first block; the delimiter is found from the first lines.
      TGrid k(1, 1);
      k->SetFixedRows(0);
      k->SetFixedCols(0);
      k->LoadFromCSV(P(dir / "r.csv"), 3);
      EXPECT_EQ(k->RowCount(), 3) << mode;
      EXPECT_EQ(U8(k->Cells(1, 2)), U8(cell(2, 1))) << mode;
    }
  }
}

// A rich text cell is saved as the text it shows unless its markup is asked for.
TEST(CsvFiles, RichCellsAreSavedAsTheirTextUnlessTheMarkupIsKept) {
  struct Case {
    const char* Name;
    bool WithRtf;
    std::string Line;
  } cases[] = {
      {"plain text", false, "Hello World,x\r\n"},
      {"markup", true, "{\\rtf1 Hello World},x\r\n"},
  };
  TestSupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGrid g(2, 1, TGrid::NoFixed);
    g->SetCells(0, 0, u"{\\rtf1 Hello World}");
    g->SetCells(1, 0, u"x");
    g->SetSaveWithRTF(c.WithRtf);
    g->SaveToCSV(P(dir / "rich.csv"), false);
    EXPECT_EQ(TestSupport::ReadFile(dir / "rich.csv"), c.Line);
  }
}
