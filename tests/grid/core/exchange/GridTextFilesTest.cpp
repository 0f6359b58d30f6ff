// The grid's own text format: golden files with Persian cells, line-break escaping, the stream
// variant's relative positions and stop line, hostile headers and lines, and a bounded fuzz run.
#include "grid/core/exchange/CellStreams.h"
#include "grid/core/exchange/GridTextFiles.h"

#include <chrono>
#include <random>

#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

const String MultiLine = u"خط اول\r\nخط دوم";

// The grid the golden files hold: 3 x 2, every cell saved, widths 40, 80, 120.
void FillGolden(TRavUvuzovOvaz* g) {
  g->SetSaveFixedCells(true);
  g->SetColWidths(0, 40);
  g->SetColWidths(1, 80);
  g->SetColWidths(2, 120);
  g->SetCells(0, 0, u"کد\tنام");
  g->SetCells(1, 1, u"سلام");
  g->SetCells(2, 1, MultiLine);
}

std::string Fixture(const char* Name) {
  return TestSupport::ReadFile(TestSupport::SourcePath(std::string("tests/grid/core/fixtures/") + Name));
}

String TempFile(const char* Name) { return UTF8Decode(TestSupport::OutputPath(Name).string()); }

void WriteBytes(const String& File, const std::string& Bytes) {
  TMemoryStream m;
  m.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  m.SaveToFile(File);
}

String StreamText(TMemoryStream& m) {
  return String(static_cast<const Char*>(m.Memory()), size_t(m.Size()) / sizeof(Char));
}

void WriteText(TStream* s, const String& t) { s->WriteBuffer(t.data(), Int64(t.size() * sizeof(Char))); }

}  // namespace

TEST(GridTextFiles, FilesMatchTheGoldenBytesAndReadBack) {
  for (bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "unicode" : "ansi");
    const char* name = unicode ? "cells-unicode.txt" : "cells-ansi.txt";
    TGrid src(3, 2);
    FillGolden(src.G);
    const String file = TempFile(unicode ? "grid-unicode.txt" : "grid-ansi.txt");
    SaveToFile(src.G, file, unicode);
    EXPECT_EQ(TestSupport::ReadFile(UTF8Encode(file)), Fixture(name));

    TGrid dst(1, 1);
    dst.G->SetSaveFixedCells(true);
    dst.G->SetMultilinecells(true);
    std::vector<SmallInt> progress;
    dst.G->OnFileProgress = [&](TObject*, SmallInt p) { progress.push_back(p); };
    WriteBytes(file, Fixture(name));
    LoadFromFile(dst.G, file);
    EXPECT_EQ(dst.G->ColCount(), 3);
    EXPECT_EQ(dst.G->RowCount(), 2);
    EXPECT_EQ(dst.G->ColWidths(2), 120);
    EXPECT_EQ(U8(dst.G->GridCells(0, 0)), U8(u"کد\tنام"));
    EXPECT_EQ(U8(dst.G->GridCells(1, 1)), U8(u"سلام"));
    EXPECT_EQ(U8(dst.G->GridCells(2, 1)), U8(MultiLine));
    // Rows 0, 1, 1 give 0, 100, 100: each value only once.
    EXPECT_EQ(progress, (std::vector<SmallInt>{0, 100}));
  }
}

TEST(GridTextFiles, LineBreakEscaping) {
  struct Case {
    String Text;
    bool Multiline;
    String Loaded;
  } cases[] = {
      {MultiLine, true, MultiLine},
      {MultiLine, false, u"خط اول"},
      {u"الف\tب", false, u"الف\tب"},  // TAB without CR: written and read unchanged
      {u"الف\rب", true, u"الف\r\nب"},  // a bare CR or LF is a break too, not a tab or a new line
      {u"الف\nب", true, u"الف\r\nب"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    TGrid src(2, 2);
    src.G->SetSaveFixedCells(true);
    src.G->SetCells(1, 1, c.Text);
    TMemoryStream m;
    SaveToStream(src.G, &m);
    m.SetPosition(0);
    TGrid dst(2, 2);
    dst.G->SetSaveFixedCells(true);
    dst.G->SetMultilinecells(c.Multiline);
    LoadFromStream(dst.G, &m);
    EXPECT_EQ(U8(dst.G->GridCells(1, 1)), U8(c.Loaded));
  }
}

// A hidden column is left out of the stream and the shown ones are all written, each in its
// shown place: a grid copied this way gets what the source shows.
TEST(GridTextFiles, StreamsSkipAHiddenColumnAndKeepTheLastOne) {
  TGrid src(5, 2);
  src.G->SetSaveFixedCells(true);
  const std::vector<String> row{u"c0", u"c1", u"c2", u"c3", u"c4"};
  for (Integer c = 0; c < 5; ++c) src.G->SetCells(c, 1, row[size_t(c)]);
  src.G->HideColumn(2);
  TMemoryStream m;
  SaveToStream(src.G, &m);
  m.SetPosition(0);
  TGrid dst(4, 2);
  dst.G->SetSaveFixedCells(true);
  LoadFromStream(dst.G, &m);
  std::vector<std::string> got;
  for (Integer c = 0; c < 4; ++c) got.push_back(U8(dst.G->GridCells(c, 1)));
  EXPECT_EQ(got, (std::vector<std::string>{"c0", "c1", "c3", "c4"}));
}

TEST(GridTextFiles, StreamPositionsAreRelativeAndReadingStopsAtForeignData) {
  TGrid src(3, 3);  // one fixed column and row: the save range starts at (1, 1)
  src.G->SetFixedCols(1);
  src.G->SetFixedRows(1);
  src.G->SetSaveFixedCells(false);
  src.G->SetColWidths(0, 10);
  src.G->SetColWidths(1, 20);
  src.G->SetColWidths(2, 30);
  src.G->SetCells(1, 1, u"یک");
  src.G->SetCells(2, 2, u"دو");
  TMemoryStream m;
  SaveToStream(src.G, &m);
  EXPECT_EQ(U8(StreamText(m)), U8(u"2,2\r\ncw 0,10\r\ncw 1,20\r\ncw 2,30\r\n0,0,یک\r\n1,1,دو\r\n"));

  const String tail = u"پایان,بدون شماره\r\n";
  WriteText(&m, tail);
  m.SetPosition(0);
  TGrid dst(3, 3);
  dst.G->SetFixedCols(1);
  dst.G->SetFixedRows(1);
  dst.G->SetSaveFixedCells(false);
  dst.G->SetCells(0, 0, u"ثابت");
  LoadFromStream(dst.G, &m);
  EXPECT_EQ(U8(dst.G->GridCells(1, 1)), U8(u"یک"));
  EXPECT_EQ(U8(dst.G->GridCells(2, 2)), U8(u"دو"));
  EXPECT_EQ(U8(dst.G->GridCells(0, 0)), U8(u"ثابت"));  // not cleared
  EXPECT_EQ(m.Size() - m.Position(), Int64(tail.size() * sizeof(Char)));
}

// Cells are saved as they are shown (the display text event and number formats) unless
// SaveVirtCells is turned off, when the texts the cells hold are saved.
TEST(GridTextFiles, CellsAreSavedAsShownUnlessVirtualCellsAreOff) {
  TGrid g(3, 2);
  g->SetSaveFixedCells(false);
  g->SetCells(1, 1, u"7");
  g->SetCells(2, 1, u"کد ۱۲");
  g->OnGetFloatFormat = [](TObject*, Integer c, Integer, bool& isFloat, String& fmt) {
    isFloat = c == 1;
    fmt = u"%.3d";
  };
  g->OnGetDisplText = [](TObject*, Integer c, Integer r, String& v) {
    if (c == 2 && r > 0) v = u"کالای " + v;
  };
  EXPECT_TRUE(g->SaveVirtCells());
  TMemoryStream shown;
  SaveToStream(g.G, &shown);
  EXPECT_EQ(U8(StreamText(shown)), U8(u"2,1\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n0,0,007\r\n1,0,کالای کد ۱۲\r\n"));
  g->SetSaveVirtCells(false);
  TMemoryStream held;
  SaveToStream(g.G, &held);
  EXPECT_EQ(U8(StreamText(held)), U8(u"2,1\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n0,0,7\r\n1,0,کد ۱۲\r\n"));
  // A merged block's text is saved once, in its base cell.
  g->SetSaveVirtCells(true);
  g->OnGetFloatFormat = nullptr;
  g->OnGetDisplText = nullptr;
  g->SetCells(2, 1, String());
  g->MergeCells(1, 1, 2, 1);
  ASSERT_EQ(g->Cells(2, 1), u"7");
  TMemoryStream merged;
  SaveToStream(g.G, &merged);
  EXPECT_EQ(U8(StreamText(merged)), U8(u"2,1\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n0,0,7\r\n"));
}

// A line without commas is skipped, not stored into cell (0, 0); a width line for a column
// outside the grid is dropped instead of failing half way.
TEST(GridTextFiles, MalformedLinesAreSkipped) {
  const String file = TempFile("grid-malformed.txt");
  WriteBytes(file, "2,2\r\ncw 9,50\r\ncw 1,-5\r\nno commas here\r\nx,y,z\r\n1,\r\n1,1,ok\r\n5,5,far\r\n-1,0,neg\r\n");
  TGrid g(1, 1);
  g.G->SetSaveFixedCells(true);
  LoadFromFile(g.G, file);
  EXPECT_EQ(g.G->GridCells(0, 0), u"");
  EXPECT_EQ(g.G->GridCells(1, 1), u"ok");
  EXPECT_GE(g.G->ColWidths(1), 0);

  TGrid s(2, 2);
  s.G->SetSaveFixedCells(true);
  TMemoryStream m;
  WriteText(&m, u"2,2\r\ncw 7,40\r\ncw -1,40\r\n1,1,ok\r\n");
  m.SetPosition(0);
  LoadFromStream(s.G, &m);
  EXPECT_EQ(s.G->GridCells(1, 1), u"ok");
  EXPECT_EQ(m.Position(), m.Size());
}

TEST(GridTextFiles, HostileHeadersAreRefusedBeforeTheGridChanges) {
  struct Case {
    std::string Bytes;
  } cases[] = {{"0,0\r\n"}, {"999999999,999999999\r\n"}, {"5,-3\r\n"}, {"20000,1\r\n"},
               {"3\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bytes);
    const String file = TempFile("grid-hostile.txt");
    WriteBytes(file, c.Bytes);
    TGrid g(4, 3);
    g.G->SetSaveFixedCells(true);
    g.G->SetCells(1, 1, u"بماند");
    EXPECT_THROW(LoadFromFile(g.G, file), EVurAzurError);
    EXPECT_EQ(g.G->ColCount(), 4);
    EXPECT_EQ(g.G->RowCount(), 3);
    EXPECT_EQ(U8(g.G->GridCells(1, 1)), U8(u"بماند"));
  }
  TGrid g(4, 3);
  TMemoryStream m;
  WriteText(&m, u"70000,70000000\r\n");
  m.SetPosition(0);
  EXPECT_THROW(LoadFromStream(g.G, &m), EVurAzurError);
  EXPECT_EQ(g.G->RowCount(), 3);
  TMemoryStream bad;
  WriteText(&bad, u"2,x\r\n");
  bad.SetPosition(0);
  EXPECT_THROW(LoadFromStream(g.G, &bad), EConvertError);
}

TEST(GridTextFiles, ValToIntReadsTheLeadingNumber) {
  struct Case {
    String Text;
    Integer Value;
  } cases[] = {{u"12", 12}, {u"12ab", 12}, {u" -7,", -7}, {u"$1F", 31}, {u"", 0}, {u"abc", 0},
               {u"99999999999", 999999999}};
  for (const Case& c : cases) EXPECT_EQ(ValToInt(c.Text), c.Value) << U8(c.Text);
}

// Damaged copies of the golden files and random streams: errors are allowed, crashes and
// sanitizer reports are not, and the grid stays within the limits.
TEST(GridTextFiles, FuzzedInputIsHandled) {
  std::mt19937 rng(43);
  const std::string seeds[] = {Fixture("cells-unicode.txt"), Fixture("cells-ansi.txt")};
  const String file = TempFile("grid-fuzz.txt");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (runs <= 50 || std::chrono::steady_clock::now() < end) {
    std::string b = seeds[rng() % 2];
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits && !b.empty(); ++e) {
      const size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] = char(rng()); break;
        case 1: b.erase(at, 1 + rng() % 8); break;
        case 2: b.insert(at, 1, "0123456789,\r\n-c w"[rng() % 17]); break;
        case 3: b.resize(at); break;
      }
    }
    TGrid g(2, 2);
    g.G->SetMultilinecells(rng() % 2);
    try {
      WriteBytes(file, b);
      LoadFromFile(g.G, file);
    } catch (const Exception&) {
    }
    try {
      TMemoryStream m;
      m.WriteBuffer(b.data(), Int64(b.size()));
      m.SetPosition(0);
      LoadFromStream(g.G, &m);
    } catch (const Exception&) {
    }
    EXPECT_LE(g.G->RowCount(), MaxLoadedRowCount + 1);
    ++runs;
  }
}

TEST(GridTextFiles, GridsPastSixtyFiveThousandRowsReadBackInEveryFormat) {
  TestSupport::TempDir tmp;
  const Integer rows = 70000;
  Owned<TRavUvuzovOvaz> g(NewGrid(2, rows));
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  for (Integer r = 0; r < rows; r += 7) g->SetCells(1, r, u"ردیف " + IntToStr(r));
  const String text = UTF8Decode((tmp / "big.txt").string()), bin = UTF8Decode((tmp / "big.bin").string());
  SaveToFile(g.get(), text, true);
  SaveToBinFile(g.get(), bin);
  for (const String& file : {text, bin}) {
    Owned<TRavUvuzovOvaz> h(NewGrid(1, 1));
    h->SetFixedRows(0);
    h->SetFixedCols(0);
    if (file == bin)
      LoadFromBinFile(h.get(), file);
    else
      LoadFromFile(h.get(), file);
    ASSERT_EQ(h->RowCount(), rows);
    EXPECT_EQ(h->Cells(1, 69993), u"ردیف 69993");
    EXPECT_EQ(h->Cells(1, 7), u"ردیف 7");
    EXPECT_EQ(h->Cells(1, 8), u"");
  }
}

// Positions written other than as plain digits (blanks, signs, leading zeros, more digits than
// a plain position has) read as the general integer syntax gives them, and a UTF-16 file with
// an odd byte at its end reads without it.
TEST(GridTextFiles, PositionsInOtherFormsReadAsTheIntegerSyntaxGivesThem) {
  const String text = u"3,3\r\n 1,+1,فاصله\r\n02,0,lead\r\n0000000002,2,long zeros\r\n-0,0,zero\r\n";
  std::string bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(Char));
  bytes += 'x';
  const String file = TempFile("grid-number-forms.txt");
  WriteBytes(file, bytes);
  TGrid g(1, 1);
  g.G->SetSaveFixedCells(true);
  LoadFromFile(g.G, file);
  EXPECT_EQ(g.G->ColCount(), 3);
  EXPECT_EQ(U8(g.G->GridCells(1, 1)), U8(u"فاصله"));
  EXPECT_EQ(g.G->GridCells(2, 0), u"lead");
  EXPECT_EQ(g.G->GridCells(2, 2), u"long zeros");
  EXPECT_EQ(g.G->GridCells(0, 0), u"zero");
}

// A hidden column leaves no real column behind: without SaveHiddenCells the shown columns are
// written, each from the real column behind it; with it every real column and its width.
TEST(GridTextFiles, HiddenColumnsNeitherDropNorShiftTheLastColumns) {
  for (const bool saveHidden : {false, true}) {
    SCOPED_TRACE(saveHidden ? "hidden cells saved" : "shown cells only");
    TGrid src(4, 1);
    src.G->SetSaveFixedCells(true);
    src.G->SetSaveHiddenCells(saveHidden);
    const String texts[] = {u"الف", u"ب", u"پ", u"ت"};
    for (Integer c = 0; c < 4; ++c) {
      src.G->SetCells(c, 0, texts[c]);
      src.G->SetColWidths(c, 30 + 10 * c);
    }
    src.G->HideColumn(1);
    const String file = TempFile(saveHidden ? "grid-hidden-saved.txt" : "grid-hidden-shown.txt");
    SaveToFile(src.G, file, true);
    TGrid dst(1, 1);
    dst.G->SetSaveFixedCells(true);
    LoadFromFile(dst.G, file);
    if (saveHidden) {
      ASSERT_EQ(dst.G->ColCount(), 4);
      for (Integer c = 0; c < 4; ++c) {
        EXPECT_EQ(U8(dst.G->GridCells(c, 0)), U8(texts[c])) << c;
        EXPECT_EQ(dst.G->ColWidths(c), 30 + 10 * c) << c;
      }
    } else {
      ASSERT_EQ(dst.G->ColCount(), 3);
      EXPECT_EQ(U8(dst.G->GridCells(0, 0)), U8(texts[0]));
      EXPECT_EQ(U8(dst.G->GridCells(1, 0)), U8(texts[2]));
      EXPECT_EQ(U8(dst.G->GridCells(2, 0)), U8(texts[3]));
      EXPECT_EQ(dst.G->ColWidths(2), 60);
    }
  }
}

// Every kind of line break in a cell is escaped in a file, in either encoding: the cell comes
// back whole and a text that looks like a cell line after a break writes no other cell.
TEST(GridTextFiles, FilesEscapeEveryKindOfLineBreak) {
  struct Case {
    const char* Name;
    String Text, Loaded;
  } cases[] = {
      {"CR LF", u"الف\r\nب", u"الف\r\nب"},
      {"bare LF", u"الف\nب", u"الف\r\nب"},
      {"bare CR", u"الف\rب", u"الف\r\nب"},
      {"a cell line after a break", u"x\n2,1,evil", u"x\r\n2,1,evil"},
  };
  for (const bool unicode : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (unicode ? " unicode" : " ansi"));
      TGrid src(3, 2);
      src.G->SetSaveFixedCells(true);
      src.G->SetCells(1, 1, c.Text);
      const String file = TempFile("grid-breaks.txt");
      SaveToFile(src.G, file, unicode);
      TGrid dst(3, 2);
      dst.G->SetSaveFixedCells(true);
      dst.G->SetMultilinecells(true);
      LoadFromFile(dst.G, file);
      EXPECT_EQ(U8(dst.G->GridCells(1, 1)), U8(c.Loaded));
      EXPECT_EQ(U8(dst.G->GridCells(2, 1)), "");
    }
  }
}
