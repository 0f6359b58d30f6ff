// The database access objects reached by name: connection texts and their quoting, and the
// errors of files that are no readable database (no tool on these machines writes a database
// file, so the records themselves are tested through a stand-in in the grid's tests).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/os/DatabaseObjects.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::ErrorOf;

class DatabaseObjects : public ::testing::Test {
 protected:
  void SetUp() override { InitDatabaseServers(); }
  void TearDown() override { DoneDatabaseServers(); }
};

std::string U8(const String& S) { return UTF8Encode(S); }

// The first pages of a database file: the header page with the signature, the rest empty.
std::string DatabaseHead(size_t Size) {
  std::string b(Size, '\0');
  const char head[] = "\x00\x01\x00\x00Standard Jet DB";
  b.replace(0, sizeof head - 1, head, sizeof head - 1);
  b[0x14] = 1;  // 4 KB pages
  return b;
}

String Connect(const fs::path& File) {
  return u"Driver={Microsoft Access Driver (*.mdb)};DBQ=" + QuoteConnectionValue(UTF8Decode(File.string()));
}

}  // namespace

TEST(ConnectionText, ParsesQuotedValuesAndQuotingRoundTrips) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  auto parse = [](const String& t) {
    Pairs r;
    for (const auto& [k, v] : ParseConnectionText(t)) r.emplace_back(U8(k), U8(v));
    return r;
  };
  EXPECT_EQ(parse(u"Driver={Microsoft Access Driver (*.mdb)};DBQ=C:\\a b\\x.mdb"),
            (Pairs{{"Driver", "Microsoft Access Driver (*.mdb)"}, {"DBQ", "C:\\a b\\x.mdb"}}));
  EXPECT_EQ(parse(u" A = 1 ;; B='x;''y' ; C=\"q\"\"\";D={a}}b};"),
            (Pairs{{"A", "1"}, {"B", "x;'y"}, {"C", "q\""}, {"D", "a}b"}}));
  EXPECT_EQ(parse(u""), Pairs{});
  for (const char16_t* bad : {u"DBQ={x.mdb", u"DBQ='x", u"DBQ", u"A;B=1", u"DBQ={a}b"})
    EXPECT_THROW(ParseConnectionText(bad), EConvertError) << U8(bad);

  // What a file name holds never becomes a setting of its own.
  for (const char16_t* name : {u"/tmp/a;PWD=x.mdb", u"/tmp/{b}}.mdb", u" /tmp/c=d.mdb ", u"'q\".mdb", u"دفتر.mdb", u""}) {
    const auto p = ParseConnectionText(u"DBQ=" + QuoteConnectionValue(name) + u";X=1");
    ASSERT_EQ(p.size(), 2u) << U8(name);
    EXPECT_EQ(U8(p[0].second), U8(name));
  }
}

TEST_F(DatabaseObjects, FilesThatAreNoDatabaseAreReportedClearly) {
  TestSupport::TempDir dir;
  std::ofstream(dir / "text.mdb") << "name,price\nbook,12\n";
  std::ofstream(dir / "cut.mdb", std::ios::binary) << DatabaseHead(4096 + 100);
  std::ofstream(dir / "empty.mdb", std::ios::binary) << "";
  struct Case {
    std::string File, Error;
  } cases[] = {
      {"missing.mdb", "Could not find file"},
      {"text.mdb", "is not a database file"},
      {"empty.mdb", "is not a database file"},
      {"cut.mdb", "is cut short or damaged"},
  };
  for (const Case& c : cases) {
    const Variant connection = CreateAutomationObject(u"adodb.connection");
    const std::string e = ErrorOf([&] { OleGet(connection, u"Open", {Variant(Connect(dir / c.File))}); });
    EXPECT_NE(e.find(c.Error), std::string::npos) << c.File << ": " << e;
    EXPECT_NE(e.find(c.File), std::string::npos) << "names the file: " << e;
  }
  const Variant connection = CreateAutomationObject(DatabaseConnectionProgID);
  EXPECT_NE(ErrorOf([&] { OleGet(connection, u"Open", {Variant(u"Driver={SQL Server};DBQ=x")}); }).find("No driver"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(connection, u"Open", {Variant(u"Driver=x;DBQ={x")}); }).find("not closed"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(connection, u"Open", {Variant(u"Driver={(*.mdb)}")}); }).find("names no database"),
            std::string::npos);

  // A record set needs an open connection first.
  const Variant records = CreateAutomationObject(DatabaseRecordSetProgID);
  EXPECT_NE(ErrorOf([&] { OleGet(records, u"Open", {Variant(u"SELECT * FROM [t]")}); }).find("no open connection"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleSet(records, u"ActiveConnection", Variant(u"DBQ=x")); }).find("connection object"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(records, u"Eof"); }).find("closed"), std::string::npos);
}

TEST_F(DatabaseObjects, QueriesOnAnEmptyDatabaseFailClearly) {
  // A file with a database's header and no catalog: it opens, and what a query needs is missing.
  TestSupport::TempDir dir;
  std::ofstream(dir / "blank.mdb", std::ios::binary) << DatabaseHead(3 * 4096);
  const Variant connection = CreateAutomationObject(DatabaseConnectionProgID);
  OleGet(connection, u"Open", {Variant(Connect(dir / "blank.mdb"))});
  const Variant records = CreateAutomationObject(DatabaseRecordSetProgID);
  OleSet(records, u"ActiveConnection", connection);
  EXPECT_NE(ErrorOf([&] { OleGet(records, u"Open", {Variant(u"SELEC * FRM x")}); }).find("Syntax error in query"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(records, u"Open", {Variant(u"SELECT * FROM [No Such]")}); })
                .find("Table 'No Such' not found"),
            std::string::npos);
  OleGet(connection, u"Close");
  EXPECT_NE(ErrorOf([&] { OleGet(records, u"Open", {Variant(u"SELECT * FROM t")}); }).find("no open connection"),
            std::string::npos);
}
