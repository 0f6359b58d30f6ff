// The grid's database import through a stand-in record source registered under the database
// objects' names: where records and field names land, how the grid grows, empty fields, names
// that cannot be passed on safely, errors and closing. Then the real objects on files that are
// no database.
#include <fstream>

#include "platform/os/DatabaseObjects.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// A name's position in the list is the number Call receives, so the order here must match the
// tests on M in each class. The array is static because the returned span only points at it.
#define MEMBERS(...)                                                          \
  std::span<const StringView> Members() const override {                      \
    static const StringView Names[] = {__VA_ARGS__};                           \
    return Names;                                                             \
  }

// What the stand-in serves and what it was asked.
struct TSource {
  std::vector<String> Names;
  // Each record needs a value for every entry of Names, since one field index is used for both.
  std::vector<std::vector<Variant>> Records;  // Empty: a field of actual size 0
  Integer RecordCount = -1;
  String FailOpen;          // the record set's Open fails with this
  Integer FailMoveAt = -1;  // MoveNext from this record fails
  TRavUvuzovOvaz* Grid = nullptr;
  // Connection and record set write to the same list, so the order of calls between them can be
  // checked too.
  std::vector<std::string> Calls;
  std::vector<Integer> RowCountAtMove;  // the grid's rows each time it moves on
};
// The registered factories take no arguments, so the objects they make reach the running test's
// source through this pointer. It must be set whenever one of them is called.
TSource* Fake = nullptr;

class TFakeConnection : public TAutomationObject {
 public:
  MEMBERS(u"Open", u"Close")
  Variant Call(Integer M, const TAutomationCall& C) override {
    Fake->Calls.push_back(M == 0 ? "connection.Open " + U8(C.Arg(0).AsString()) : "connection.Close");
    return Variant();
  }
};

// Holds a pointer to the record, not a copy, so the record must outlive the field.
class TFakeField : public TAutomationObject {
 public:
  TFakeField(const std::vector<Variant>* ARecord, Integer AIndex) : FRecord(ARecord), FIndex(AIndex) {}
  MEMBERS(u"Name", u"ActualSize", u"Value")
  Variant Call(Integer M, const TAutomationCall&) override {
    // The name is answered before the record is touched, so field names can be read even when
    // there is no current record.
    if (M == 0) return Variant(Fake->Names[size_t(FIndex)]);
    const Variant& v = (*FRecord)[size_t(FIndex)];
    // The size is in bytes, two for each UTF-16 unit: "قلم" gives 6, the number 7 gives 2, an
    // empty value 0.
    if (M == 1) return Variant(VarIsEmpty(v) ? 0 : Integer(VarToStr(v).size() * 2));
    return VarIsEmpty(v) ? Null() : v;
  }

 private:
  const std::vector<Variant>* FRecord;
  Integer FIndex;
};

// Plays both the record set and its Fields collection: the first seven members belong to the
// former, Count and Item to the latter.
class TFakeRecordSet : public TAutomationObject {
 public:
  MEMBERS(u"ActiveConnection", u"Open", u"Fields", u"RecordCount", u"Eof", u"MoveNext", u"Close", u"Count", u"Item")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // Static because a field made past the last record keeps a pointer to it after this call
    // returns.
    static const std::vector<Variant> NoRecord;
    switch (M) {
      case 0:
        Fake->Calls.push_back("records.ActiveConnection");
        return Variant();
      case 1:
        Fake->Calls.push_back("records.Open " + U8(C.Arg(0).AsString()));
        if (!Fake->FailOpen.empty()) throw EAutomationCallError(DISP_E_EXCEPTION, Fake->FailOpen);
        return Variant();
      case 2: return Variant(static_cast<IDispatch*>(this));  // the fields are answered here too
      case 3: return Variant(Fake->RecordCount);
      case 4: return Variant(FAt >= Fake->Records.size());
      case 5:
        // Noted before moving on, so the count includes any row added for the record just read.
        Fake->RowCountAtMove.push_back(Fake->Grid->RowCount());
        // Thrown before the position advances, and after the grid has had its chance to read this
        // record.
        if (Integer(FAt) == Fake->FailMoveAt) throw EAutomationCallError(DISP_E_EXCEPTION, u"read error");
        ++FAt;
        return Variant();
      case 6:
        Fake->Calls.push_back("records.Close");
        return Variant();
      case 7: return Variant(Integer(Fake->Names.size()));
      // Item: a new field bound to the record that is current now, with a zero-based index.
      default:
        return Variant(static_cast<IDispatch*>(new TFakeField(
            FAt < Fake->Records.size() ? &Fake->Records[FAt] : &NoRecord, C.Arg(0).AsInteger())));
    }
  }

 private:
  size_t FAt = 0;
};

class DatabaseImport : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAutomationServer(u"ADODB.Connection", [] { return new TFakeConnection; });
    RegisterAutomationServer(u"ADODB.RecordSet", [] { return new TFakeRecordSet; });
    // Tests change S directly, and assigning a fresh TSource to it keeps this pointer good.
    Fake = &S;
  }
  void TearDown() override {
    Fake = nullptr;
    InitDatabaseServers();
  }
  // A grid of Cols x Rows whose every cell says where it is.
  TRavUvuzovOvaz* Grid(Integer FixedCols, Integer FixedRows, Integer Cols, Integer Rows) {
    G.reset(new TRavUvuzovOvaz(nullptr));
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    G->SetFixedCols(FixedCols);
    G->SetFixedRows(FixedRows);
    // A text such as "old1,2" lets a test tell a cell that was left alone from one that was loaded
    // or cleared.
    for (Integer r = 0; r < Rows; ++r)
      for (Integer c = 0; c < Cols; ++c) G->SetCells(c, r, u"old" + IntToStr(c) + u"," + IntToStr(r));
    // A test that replaces S must call Grid again afterwards, as MoveNext reads the row count
    // through this pointer.
    S.Grid = G.get();
    return G.get();
  }
  std::vector<std::vector<std::string>> CellsOf() const {
    std::vector<std::vector<std::string>> r(size_t(G->RowCount()));
    for (Integer y = 0; y < G->RowCount(); ++y)
      for (Integer x = 0; x < G->ColCount(); ++x) r[size_t(y)].push_back(U8(G->Cells(x, y)));
    return r;
  }
  TSource S;
  std::unique_ptr<TRavUvuzovOvaz, void (*)(TRavUvuzovOvaz*)> G{nullptr, [](TRavUvuzovOvaz* g) { TObject::Free(g); }};
};

// Catches only the library's Exception; any other type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const Exception& E) {
    return U8(E.Message());
  }
  return "no error";
}

}  // namespace

// Three rows with one fixed hold two records, so the first two leave the count at 3 and only the
// third makes it 4.
TEST_F(DatabaseImport, UnknownCountGrowsTheGridRecordByRecord) {
  S.Names = {u"نام", u"قیمت"};
  S.Records = {{Variant(u"کتاب"), Variant(u"۱۲۵۰۰")}, {Variant(u"دفتر"), Variant()}, {Variant(u"قلم"), Variant(7)}};
  TRavUvuzovOvaz* g = Grid(1, 1, 3, 3);
  g->LoadFromMDBTable(u"/data/دفتر;PWD=x.mdb", u"کالاها");
  EXPECT_EQ(CellsOf(), (std::vector<std::vector<std::string>>{{"old0,0", "نام", "قیمت"},
                                                              {"old0,1", "کتاب", "۱۲۵۰۰"},
                                                              {"old0,2", "دفتر", ""},
                                                              {"", "قلم", "7"}}))
      << "field names in the last fixed row; the empty field clears its cell";
  EXPECT_EQ(S.RowCountAtMove, (std::vector<Integer>{3, 3, 4})) << "one row gained per record, none ahead";
  EXPECT_EQ(S.Calls, (std::vector<std::string>{
                         "connection.Open Driver={Microsoft Access Driver (*.mdb)};DBQ={/data/دفتر;PWD=x.mdb}",
                         "records.ActiveConnection", "records.Open SELECT * FROM [کالاها]", "records.Close",
                         "connection.Close"}));
  // The quoted file name is one setting, read back whole.
  const String text = UTF8Decode(S.Calls[0].substr(std::string("connection.Open ").size()));
  const auto pairs = ParseConnectionText(text);
  // Were the semicolon in the file name taken as a separator, PWD would appear as a third setting.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(U8(pairs[1].second), "/data/دفتر;PWD=x.mdb");
}

// A known count sets the rows to fixed rows plus records: 2 + 2 turns six rows into four, 1 + 3
// turns two into four. A count of 0 leaves the three rows and their old texts.
TEST_F(DatabaseImport, KnownCountsAndFixedRows) {
  struct Case {
    const char* Name;
    Integer FixedCols, FixedRows, Rows, Count, Records;
    std::vector<std::vector<std::string>> Cells;
  } cases[] = {
      {"count sets the rows (fewer)", 0, 2, 6, 2, 2, {{"old0,0", "old1,0"}, {"A", "B"}, {"a0", "b0"}, {"a1", "b1"}}},
      {"count sets the rows (more)", 1, 1, 2, 3, 3,
       {{"old0,0", "A", "B"}, {"old0,1", "a0", "b0"}, {"", "a1", "b1"}, {"", "a2", "b2"}}},
      {"no fixed rows: no names", 0, 0, 1, -1, 2, {{"a0", "b0"}, {"a1", "b1"}}},
      {"no records", 0, 1, 3, 0, 0, {{"A", "B"}, {"old0,1", "old1,1"}, {"old0,2", "old1,2"}}},
  };
  for (const Case& c : cases) {
    S = TSource();
    S.Names = {u"A", u"B"};
    for (Integer i = 0; i < c.Records; ++i)
      S.Records.push_back({Variant(u"a" + IntToStr(i)), Variant(u"b" + IntToStr(i))});
    S.RecordCount = c.Count;
    // Always two columns: with one of them fixed, the two fields need a third, which the import
    // adds.
    Grid(c.FixedCols, c.FixedRows, 2, c.Rows);
    G->LoadFromMDBSQL(u"x.mdb", u"SELECT A, B FROM t");
    EXPECT_EQ(CellsOf(), c.Cells) << c.Name;
  }
}

TEST_F(DatabaseImport, NamesThatCannotBePassedOnSafelyAreRefused) {
  Grid(0, 1, 2, 2);
  for (const char16_t* table : {u"a]b", u"x[y", u"", u"  ", u"a\nb", u"t.u", u"a!b", u"a`b", u"t]; DROP TABLE u; --"}) {
    EXPECT_THROW(G->LoadFromMDBTable(u"x.mdb", table), EInvalidGridOperation) << U8(table);
  }
  // The last name is built with its length, 7, because the zero inside it would otherwise end the
  // text at "a".
  for (const String& file : {String(), String(u" "), String(u"a\rb.mdb"), String(u"a\0b.mdb", 7)})
    EXPECT_THROW(G->LoadFromMDBTable(file, u"t"), EInvalidGridOperation) << U8(file);
  EXPECT_TRUE(S.Calls.empty()) << "nothing reached the database objects";
  // Braces in a file name are accepted: inside the quoted setting each closing brace is doubled,
  // so two become four, while the opening one stays single.
  G->LoadFromMDBTable(u"C:\\{x}}.mdb", u"Order Details");
  ASSERT_GE(S.Calls.size(), 3u);
  EXPECT_EQ(S.Calls[0], "connection.Open Driver={Microsoft Access Driver (*.mdb)};DBQ={C:\\{x}}}}.mdb}");
  EXPECT_EQ(S.Calls[2], "records.Open SELECT * FROM [Order Details]");
}

TEST_F(DatabaseImport, ErrorsPropagateAndCloseWhatWasOpened) {
  S.Names = {u"A"};
  S.Records = {{Variant(u"r0")}, {Variant(u"r1")}, {Variant(u"r2")}};
  S.FailOpen = u"Syntax error in query";
  Grid(0, 1, 1, 2);
  EXPECT_NE(ErrorOf([&] { G->LoadFromMDBSQL(u"x.mdb", u"SELEC"); }).find("Syntax error in query"), std::string::npos);
  // The record set never opened, so closing the connection is the last call.
  EXPECT_EQ(S.Calls.back(), "connection.Close");
  EXPECT_EQ(U8(G->Cells(0, 1)), "old0,1") << "nothing loaded";

  S.Calls.clear();
  S.FailOpen.clear();
  // Record 0 loads and the move from it succeeds; the move from record 1 fails, so record 2 is
  // never reached.
  S.FailMoveAt = 1;
  EXPECT_NE(ErrorOf([&] { G->LoadFromMDBSQL(u"x.mdb", u"SELECT A FROM t"); }).find("read error"), std::string::npos);
  EXPECT_EQ(U8(G->Cells(0, 1)), "r0") << "records loaded before the error stay";
  ASSERT_GE(S.Calls.size(), 2u);
  // The record set is closed before the connection it uses.
  EXPECT_EQ(S.Calls[S.Calls.size() - 2], "records.Close");
  EXPECT_EQ(S.Calls.back(), "connection.Close");
}

TEST_F(DatabaseImport, TheRealObjectsReportFilesThatAreNoDatabase) {
  InitDatabaseServers();
  TestSupport::TempDir dir;
  // The unnamed stream is destroyed at the end of the statement, so the file is written and closed
  // before the import opens it.
  std::ofstream(dir / "notes.mdb") << "not a database";
  Grid(0, 1, 2, 2);
  const std::string e = ErrorOf([&] { G->LoadFromMDBTable(UTF8Decode((dir / "notes.mdb").string()), u"t"); });
  EXPECT_NE(e.find("notes.mdb' is not a database file"), std::string::npos) << e;
  const std::string m = ErrorOf([&] { G->LoadFromMDBTable(UTF8Decode((dir / "none.mdb").string()), u"t"); });
  EXPECT_NE(m.find("Could not find file"), std::string::npos) << m;
  EXPECT_EQ(U8(G->Cells(1, 1)), "old1,1");
}
