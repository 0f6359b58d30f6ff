// A grid saved to XML without its empty cells reads back with every cell in its own column,
// with the default field names and with names of the caller's; earlier files still read.
#include <cstdlib>

#include "platform/classes/Lists.h"
#include "platform/rtl/Formatting.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

const std::vector<std::vector<String>> Holes = {
    {u"الف", u"", u"ج", u""},
    {u"", u"", u"", u"د"},
    {u"", u"ب", u"", u""},
    {u"ه", u"و", u"ز", u"ح"},
};

std::vector<std::vector<String>> Read(TRavUvuzovOvaz* G) {
  std::vector<std::vector<String>> v(size_t(G->RowCount()), std::vector<String>(size_t(G->ColCount())));
  for (Integer r = 0; r < G->RowCount(); ++r)
    for (Integer c = 0; c < G->ColCount(); ++c) v[size_t(r)][size_t(c)] = G->Cells(c, r);
  return v;
}

}  // namespace

TEST(XmlFieldColumns, CellsSavedWithoutTheEmptyOnesKeepTheirColumns) {
  struct TCase {
    const char* Name;
    std::vector<String> FieldNames;  // none: FIELD0, FIELD1, ...
  } cases[] = {
      {"default names", {}},
      {"the caller's names", {u"کالا", u"تعداد", u"بها", u"جمع"}},
      {"names for the first two", {u"کالا", u"تعداد"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TestSupport::TempDir dir;
    TGrid src(4, 4, TGrid::NoFixed);
    for (size_t r = 0; r < Holes.size(); ++r)
      for (size_t c = 0; c < Holes[r].size(); ++c) src->SetCells(Integer(c), Integer(r), Holes[r][c]);
    std::unique_ptr<TStringList> names(new TStringList);
    for (const String& n : k.FieldNames) names->Add(n);
    src->SaveToXML(P(dir / "holes.xml"), u"list", u"row", k.FieldNames.empty() ? nullptr : names.get(), false);
    TGrid dst(1, 1, TGrid::NoFixed);
    dst->LoadFromXML(P(dir / "holes.xml"));
    EXPECT_EQ(Read(dst.G), Holes);
  }
}

// A file of the earlier writer (8-bit, "$amp;") that left empty cells out reads into the columns
// its field numbers name; one with every field reads as it always did.
TEST(XmlFieldColumns, EarlierFilesReadByTheirFieldNumbers) {
  struct TCase {
    const char* Name;
    std::string Records;
    std::vector<std::vector<String>> Cells;
  } cases[] = {
      {"empty cells left out",
       "<ROW>\r\n<FIELD2>a$amp;b</FIELD2>\r\n</ROW>\r\n<ROW>\r\n<FIELD0>x</FIELD0>\r\n<FIELD3>y</FIELD3>\r\n</ROW>\r\n",
       {{u"", u"", u"a&b", u""}, {u"x", u"", u"", u"y"}}},
      {"every field",
       "<ROW>\r\n<FIELD0>1</FIELD0>\r\n<FIELD1>2</FIELD1>\r\n</ROW>\r\n<ROW>\r\n<FIELD0>3</FIELD0>\r\n<FIELD1>4</"
       "FIELD1>\r\n</ROW>\r\n",
       {{u"1", u"2"}, {u"3", u"4"}}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TestSupport::TempDir dir;
    WriteBytes(dir / "old.xml",
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<LIST>\r\n" + k.Records + "</LIST>\r\n");
    TGrid g(1, 1, TGrid::NoFixed);
    g->LoadFromXML(P(dir / "old.xml"));
    EXPECT_EQ(Read(g.G), k.Cells);
  }
}

// A row with nothing to write (empty cells left out) reads back as an empty row in its place,
// at the start, in the middle and at the end; loaded with the field names it leaves the names
// row to the fields.
TEST(XmlFieldColumns, RowsWithoutWrittenCellsReadBackEmpty) {
  using Rows = std::vector<std::vector<String>>;
  const Rows cases[] = {
      {{u"a", u"b"}, {u"", u""}, {u"c", u"d"}},
      {{u"", u""}, {u"a", u"b"}, {u"c", u"d"}},
      {{u"a", u""}, {u"", u"d"}, {u"", u""}},
  };
  for (const Rows& cells : cases) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(testing::Message() << "first cell '" << U8(cells[0][0]) << "' named " << named);
      TestSupport::TempDir dir;
      TGrid src(2, 3, TGrid::NoFixed);
      for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) src->SetCells(Integer(c), Integer(r), cells[r][c]);
      std::unique_ptr<TStringList> names(new TStringList);
      names->Add(u"کالا");
      names->Add(u"بها");
      src->SaveToXML(P(dir / "g.xml"), u"list", u"row", named ? names.get() : nullptr, false);
      TGrid dst(1, 1, TGrid::NoFixed);
      dst->LoadFromXML(P(dir / "g.xml"));
      EXPECT_EQ(Read(dst.G), cells);
      if (!named) continue;
      TGrid withNames(2, 2);  // one fixed row for the names
      withNames->SetSaveFixedCells(true);
      withNames->LoadFromXML(P(dir / "g.xml"), false, true);
      Rows expected = cells;
      expected.insert(expected.begin(), {u"کالا", u"بها"});
      EXPECT_EQ(Read(withNames.G), expected);
    }
  }
}

// Field names that are no XML names are written so that any XML reader takes the file, and
// read back as they were; names that are XML names are written as they stand.
TEST(XmlFieldColumns, AnyFieldNameReadsBack) {
  const std::vector<String> names = {u"نام کالا", u"1price", u"a_x0020_b", u"<&>", u"بها"};
  TestSupport::TempDir dir;
  TGrid src(5, 1, TGrid::NoFixed);
  for (Integer c = 0; c < 5; ++c) src->SetCells(c, 0, u"v" + IntToStr(c));
  std::unique_ptr<TStringList> list(new TStringList);
  for (const String& n : names) list->Add(n);
  src->SaveToXML(P(dir / "g.xml"), u"فهرست کالا", u"2row", list.get(), true);
  const std::string bytes = TestSupport::ReadFile(dir / "g.xml");
  EXPECT_NE(bytes.find(U8(u"<بها>v4</بها>")), std::string::npos) << bytes;
  TGrid plain(1, 1, TGrid::NoFixed);
  plain->LoadFromXML(P(dir / "g.xml"));
  EXPECT_EQ(Read(plain.G), (std::vector<std::vector<String>>{{u"v0", u"v1", u"v2", u"v3", u"v4"}}));
  TGrid withNames(2, 2);  // one fixed row for the names
  withNames->SetSaveFixedCells(true);
  withNames->LoadFromXML(P(dir / "g.xml"), false, true);
  ASSERT_EQ(withNames->RowCount(), 2);
  for (Integer c = 0; c < 5; ++c) {
    EXPECT_EQ(U8(withNames->Cells(c, 0)), U8(names[size_t(c)]));
    EXPECT_EQ(withNames->Cells(c, 1), u"v" + IntToStr(c));
  }
  REQUIRE_TOOLS("xmllint");
  const std::string cmd = "xmllint --noout '" + (dir / "g.xml").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Every saved row reads back in its place, an empty one kept empty, whether nested levels go
// into rows or not: a record of one field is a row too, and an empty record takes a row of its
// own instead of writing over the row before it.
TEST(XmlFieldColumns, EverySavedRowReadsBackInItsPlace) {
  using Rows = std::vector<std::vector<String>>;
  const Rows grids[] = {
      {{u"a"}, {u""}, {u"b"}},
      {{u"a", u"x"}, {u"", u""}, {u"b", u"y"}},
      {{u"", u""}, {u"a", u""}, {u"", u"y"}},
      {{u"a"}, {u"b"}, {u""}},
  };
  const std::vector<String> fieldNames = {u"کالا", u"بها"};
  for (const Rows& cells : grids) {
    const Integer cols = Integer(cells[0].size()), rows = Integer(cells.size());
    for (const bool named : {false, true}) {
      for (const bool exportEmpty : {false, true}) {
        TestSupport::TempDir dir;
        TGrid src(cols, rows, TGrid::NoFixed);
        for (Integer r = 0; r < rows; ++r)
          for (Integer c = 0; c < cols; ++c) src->SetCells(c, r, cells[size_t(r)][size_t(c)]);
        std::unique_ptr<TStringList> names(new TStringList);
        for (Integer c = 0; c < cols; ++c) names->Add(fieldNames[size_t(c)]);
        src->SaveToXML(P(dir / "g.xml"), u"list", u"row", named ? names.get() : nullptr, exportEmpty);
        for (const bool levelToRow : {false, true}) {
          SCOPED_TRACE(testing::Message() << cols << "x" << rows << " first '" << U8(cells[0][0]) << "' named " << named
                                          << " empty cells " << exportEmpty << " LevelToRow " << levelToRow);
          TGrid plain(1, 1, TGrid::NoFixed);
          plain->LoadFromXML(P(dir / "g.xml"), levelToRow, false);
          EXPECT_EQ(Read(plain.G), cells);
          TGrid withNames(2, 2);  // one fixed row for the names
          withNames->SetSaveFixedCells(true);
          withNames->LoadFromXML(P(dir / "g.xml"), levelToRow, true);
          Rows expected = cells;
          std::vector<String> header;
          for (Integer c = 0; c < cols; ++c) header.push_back(named ? fieldNames[size_t(c)] : u"FIELD" + IntToStr(c));
          expected.insert(expected.begin(), header);
          EXPECT_EQ(Read(withNames.G), expected);
        }
      }
    }
  }
}
