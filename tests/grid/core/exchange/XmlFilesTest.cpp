// The grid's XML files: the written bytes (golden, Persian), xmllint as an outside reader,
// escaping that reads back, old files' "$amp;", documents of other shapes, hostile and random
// input.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/classes/Lists.h"
#include "platform/os/XmlDom.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

const std::vector<std::vector<String>> Cells = {
    {u"کتاب", u"A&B", u"x<y"},
    {u"", u"\"نقل\" قول", u"خط اول\r\nخط دوم"},
    {u"$amp; واقعی", u"  ", u"۱۲٬۵۰۰"},
};

void FillXml(TRavUvuzovOvaz* G) {
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < Cells[r].size(); ++c) G->SetCells(Integer(c), Integer(r), Cells[r][c]);
}

}  // namespace

TEST(XmlFiles, WritesGoldenUtf8ThatXmllintAcceptsAndReadsBack) {
  TestSupport::TempDir dir;
  TGrid g(3, 3, TGrid::NoFixed);
  FillXml(g.G);
  std::unique_ptr<TStringList> names(new TStringList);
  names->Add(u"نام");
  names->Add(u"price");
  g->SaveToXML(P(dir / "g.xml"), u"فهرست", u"ردیف", names.get(), true);
  const std::string bytes = TestSupport::ReadFile(dir / "g.xml");
  const auto golden = TestSupport::SourcePath("tests/grid/core/fixtures/xml/grid.xml");
  if (TestSupport::UpdatingReferences()) WriteBytes(golden, bytes);
  EXPECT_EQ(bytes, TestSupport::ReadFile(golden));
  EXPECT_NE(bytes.find("A&amp;B"), std::string::npos);
  EXPECT_NE(bytes.find("<FIELD2>x&lt;y</FIELD2>"), std::string::npos);
  EXPECT_NE(bytes.find(U8(u"<نام>&quot;&quot;</نام>")), std::string::npos) << "empty cell with QuoteEmptyCells";

  TGrid b(1, 1, TGrid::NoFixed);
  b->LoadFromXML(P(dir / "g.xml"));
  ASSERT_EQ(b->RowCount(), 3);
  ASSERT_EQ(b->ColCount(), 3);
  for (size_t r = 0; r < Cells.size(); ++r)
    for (size_t c = 0; c < Cells[r].size(); ++c)
      EXPECT_EQ(U8(b->Cells(Integer(c), Integer(r))), U8(Cells[r][c])) << c << "," << r;

  // Without empty cells their fields are left out.
  g->SaveToXML(P(dir / "n.xml"), u"L", u"R", nullptr, false);
  const std::string n = TestSupport::ReadFile(dir / "n.xml");
  EXPECT_EQ(n.find("<FIELD0></FIELD0>"), std::string::npos);
  EXPECT_EQ(n.find("<FIELD0>\"\"</FIELD0>"), std::string::npos);

  REQUIRE_TOOLS("xmllint");
  for (const char* f : {"g.xml", "n.xml"}) {
    const std::string cmd = "xmllint --noout '" + (dir / f).string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << f;
  }
}

TEST(XmlFiles, ReadsOtherShapesAndOldFiles) {
  TestSupport::TempDir dir;
  struct Case {
    const char* Name;
    std::string Xml;
    bool LevelToRow;
    std::vector<std::vector<std::string>> Cells;
  } cases[] = {
      {"attributes only", "<l><r a=\"1\" b=\"ب\"/><r a=\"2\" b=\"پ\"/></l>", false, {{"1", "ب"}, {"2", "پ"}}},
      // Old files: "$amp;" for "&", code page 1256 text under an ISO-8859-1 declaration.
      {"old escapes",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><l><r><F0>A$amp;B</F0><F1>\xC8</F1></r></l>",
       false,
       {{"A&B", "\xD8\xA8"}}},
      // In our own UTF-8 files "$amp;" is text.
      {"new dollar",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><l><r><F0>$amp;</F0><F1>x</F1></r></l>",
       false,
       {{"$amp;", "x"}}},
      // An empty element keeps the fields after it in their columns.
      {"empty field", "<l><r><F0/><F1>x</F1></r></l>", false, {{"", "x"}}},
      // Nested levels to rows: the level goes back on return, so sibling subtrees start alike.
      {"levels",
       "<l><r k=\"1\"><s><t>a</t><t>b</t></s><s><t>c</t><t>d</t></s></r></l>",
       true,
       {{"1", "", ""}, {"", "", ""}, {"", "a", "b"}, {"", "c", "d"}}},
      // Records of fields only: one row each, from the first column.
      {"levels without attributes",
       "<l><r><F0>a</F0><F1>b</F1></r><r><F0>c</F0><F1>d</F1></r></l>",
       true,
       {{"a", "b"}, {"c", "d"}}},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "in.xml", c.Xml);
    TGrid g(1, 1, TGrid::NoFixed);
    g->LoadFromXML(P(dir / "in.xml"), c.LevelToRow);
    std::vector<std::vector<std::string>> got(size_t(g->RowCount()));
    for (Integer r = 0; r < g->RowCount(); ++r)
      for (Integer k = 0; k < g->ColCount(); ++k) got[size_t(r)].push_back(U8(g->Cells(k, r)));
    EXPECT_EQ(got, c.Cells) << c.Name;
  }
}

TEST(XmlFiles, BadFilesAreReported) {
  TestSupport::TempDir dir;
  TGrid g(2, 2, TGrid::NoFixed);
  g->SetCells(0, 0, u"بماند");
  auto message = [&](const std::string& file) {
    try {
      g->LoadFromXML(P(dir / file));
    } catch (const Exception& e) {
      return U8(e.Message());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("missing.xml"), "XML file not found");
  WriteBytes(dir / "good.xml", "<l><r><F0>x</F0></r></l>");
  DoneXmlDomServer();
  EXPECT_EQ(message("good.xml"), "XMLDOM server component not found");
  InitXmlDomServer();
  WriteBytes(dir / "broken.xml", "<l>\n<r><F0>a</r>\n</l>");
  EXPECT_EQ(message("broken.xml").rfind("XMLDOM Parsing error ", 0), 0u);
  EXPECT_NE(message("broken.xml").find(" on line 2"), std::string::npos) << message("broken.xml");
  // Entity expansion is bounded and external entities are not fetched.
  std::string lol = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">";
  for (int i = 1; i < 9; ++i)
    lol += "<!ENTITY " + std::string(1, char('a' + i)) + " \"" + [&] {
      std::string s;
      for (int k = 0; k < 10; ++k) s += "&" + std::string(1, char('a' + i - 1)) + ";";
      return s;
    }() + "\">";
  lol += "]><l><r><F>&i;</F></r></l>";
  WriteBytes(dir / "lol.xml", lol);
  EXPECT_NE(message("lol.xml"), "no error");
  EXPECT_EQ(U8(g->Cells(0, 0)), U8(u"بماند")) << "nothing loaded from a bad file";
  WriteBytes(dir / "ext.xml", "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                              "<l><r><F>&x;</F></r></l>");
  const std::string ext = message("ext.xml");
  if (ext == "no error") {
    EXPECT_EQ(g->Cells(0, 0).find(u"root:"), String::npos);
  }
  // A file that cannot be made: the grid's own error, naming the file.
  const String noFile = P(dir / "no" / "such.xml");
  try {
    g->SaveToXML(noFile, u"l", u"r", nullptr, true);
    ADD_FAILURE() << "no error";
  } catch (const EVurAzurError& e) {
    EXPECT_EQ(U8(e.Message()).rfind(U8(u"Cannot Create file " + noFile), 0), 0u) << U8(e.Message());
  }
}

TEST(XmlFiles, RandomInput) {
  std::mt19937 rnd(43);
  const std::string pieces[] = {"<a>", "</a>", "<b x=\"1\">", "</b>", "text", "&amp;", "&#13;", "<c/>", "\xD8\xA8",
                                "$amp;", "<!-- c -->", "<![CDATA[<>]]>", "\"", "&", "<", "\xFF"};
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int rounds = 0;
  TestSupport::TempDir dir;
  while (std::chrono::steady_clock::now() < stop || rounds < 50) {
    ++rounds;
    std::string x = "<l>";
    const int n = int(rnd() % 30);
    for (int i = 0; i < n; ++i) x += pieces[rnd() % std::size(pieces)];
    if (rnd() % 2) x += "</l>";
    WriteBytes(dir / "r.xml", x);
    TGrid g(2, 2, TGrid::NoFixed);
    try {
      g->LoadFromXML(P(dir / "r.xml"), rnd() % 2, rnd() % 2);
    } catch (const Exception& e) {
      ASSERT_EQ(U8(e.Message()).rfind("XMLDOM Parsing error", 0), 0u) << x;
    }
  }
}

// A file of many records loads every row with its fields in place: the rows are counted as
// they come, not looked for among those loaded before.
TEST(XmlFiles, ManyRecordsLoadInOrder) {
  TestSupport::TempDir dir;
  constexpr int Rows = 20000;
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<l>\n";
  for (int r = 0; r < Rows; ++r) {
    const std::string n = std::to_string(r);
    x += "<r><F0>" + n + "</F0><F1>\xDA\xA9\xD8\xA7\xD9\x84\xD8\xA7 " + n + "</F1>";
    // Every seventh record has a third field.
    if (r % 7 == 0) x += "<F2>x" + n + "</F2>";
    x += "</r>\n";
  }
  x += "</l>\n";
  WriteBytes(dir / "many.xml", x);
  TGrid g(2, 2, TGrid::NoFixed);
  g->SetCells(1, 1, u"old");
  g->LoadFromXML(P(dir / "many.xml"));
  ASSERT_EQ(g->RowCount(), Rows);
  ASSERT_EQ(g->ColCount(), 3);
  for (int r = 0; r < Rows; ++r) {
    const std::string n = std::to_string(r);
    ASSERT_EQ(U8(g->Cells(0, r)), n) << r;
    ASSERT_EQ(U8(g->Cells(1, r)), "\xDA\xA9\xD8\xA7\xD9\x84\xD8\xA7 " + n) << r;
    ASSERT_EQ(U8(g->Cells(2, r)), r % 7 == 0 ? "x" + n : std::string()) << r;
  }
}

// A hidden column leaves no real column behind: without SaveHiddenCells the shown columns are
// written from the real columns behind them; with it every real column.
TEST(XmlFiles, HiddenColumnsNeitherDropNorShiftTheLastColumns) {
  for (const bool saveHidden : {false, true}) {
    SCOPED_TRACE(saveHidden ? "hidden cells saved" : "shown cells only");
    TestSupport::TempDir dir;
    TGrid g(4, 1, TGrid::NoFixed);
    g->SetSaveHiddenCells(saveHidden);
    const String texts[] = {u"الف", u"ب", u"پ", u"ت"};
    for (Integer c = 0; c < 4; ++c) g->SetCells(c, 0, texts[c]);
    g->HideColumn(1);
    g->SaveToXML(P(dir / "h.xml"), u"L", u"R", nullptr, false);
    const std::string bytes = TestSupport::ReadFile(dir / "h.xml");
    const std::string want = saveHidden ? "<FIELD0>الف</FIELD0>\r\n<FIELD1>ب</FIELD1>\r\n<FIELD2>پ</FIELD2>\r\n<FIELD3>ت</FIELD3>"
                                        : "<FIELD0>الف</FIELD0>\r\n<FIELD1>پ</FIELD1>\r\n<FIELD2>ت</FIELD2>\r\n</R>";
    EXPECT_NE(bytes.find(want), std::string::npos) << bytes;
  }
}
