/*
 * Lets late-bound callers run queries over Access database files through the mdbsql library, which
 * is loaded when a database is first opened. A connection object just checks a file and remembers
 * its name; the record set takes the name from there, opens the file for itself and holds the
 * running query in a TCursor. Field lists and fields hold no data: they go back to their record
 * set's cursor at each call, so they show the record current at that moment. Queries, fetches and
 * trial openings run under one process-wide lock, which is not recursive.
 */
#include "platform/os/DatabaseObjects.h"

#include <mdbsql.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/os/SharedLibrary.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

const String DatabaseConnectionProgID = u"ADODB.Connection";
const String DatabaseRecordSetProgID = u"ADODB.RecordSet";

// ---- Connection texts --------------------------------------------------------------------------

std::vector<std::pair<String, String>> ParseConnectionText(const String& Text) {
  // Pairs keep their order and duplicates stay, so the caller decides which one counts:
  // A={x}}y};B= 1 gives (A, x}y) and (B, 1).
  std::vector<std::pair<String, String>> r;
  size_t i = 0;
  const size_t n = Text.size();
  auto blank = [&](size_t k) { return k < n && (Text[k] == u' ' || Text[k] == u'\t'); };
  while (i < n) {
    while (blank(i) || (i < n && Text[i] == u';')) ++i;
    if (i >= n) break;
    // The "=" has to come before the next ";". In A;B=1 the ";" is at 1 and the "=" at 3, so A is
    // refused instead of the key being read as A;B.
    const size_t eq = Text.find(u'=', i);
    const size_t semi = Text.find(u';', i);
    if (eq == String::npos || (semi != String::npos && semi < eq))
      throw EConvertError(u"Connection text: \"" + Text.substr(i, semi == String::npos ? n - i : semi - i) +
                          u"\" is no Key=Value pair");
    String key = Trim(Text.substr(i, eq - i));
    i = eq + 1;
    while (blank(i)) ++i;
    String value;
    if (i < n && (Text[i] == u'{' || Text[i] == u'"' || Text[i] == u'\'')) {
      const Char close = Text[i] == u'{' ? u'}' : Text[i];
      bool closed = false;
      for (++i; i < n; ++i) {
        if (Text[i] != close) {
          value += Text[i];
        } else if (i + 1 < n && Text[i + 1] == close) {
          value += close;
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) throw EConvertError(u"Connection text: the value of " + key + u" is not closed");
      while (blank(i)) ++i;
      if (i < n && Text[i] != u';')
        throw EConvertError(u"Connection text: text after the quoted value of " + key);
    } else {
      // An unquoted value may hold "=" itself: A=b=c gives b=c. With nothing after the "=", i
      // equals n and the value is empty.
      const size_t end = Text.find(u';', i);
      value = Trim(Text.substr(i, end == String::npos ? n - i : end - i));
      i = end == String::npos ? n : end;
    }
    r.emplace_back(std::move(key), std::move(value));
  }
  return r;
}

// Only the closing brace needs doubling, since ParseConnectionText looks for nothing else inside
// braces: a}b becomes {a}}b}, and a "{" or ";" passes unchanged.
String QuoteConnectionValue(const String& Value) {
  String r = u"{";
  for (Char c : Value) {
    r += c;
    if (c == u'}') r += u'}';
  }
  return r + u"}";
}

namespace {

// ---- The database library ------------------------------------------------------------------------

// The library's functions, found when a database is first opened: the program starts without
// loading the library.
struct TMdbFunctions {
  // decltype takes the type from the library's header without using the function, so these members
  // leave nothing for the linker to resolve. Each must also be listed in Mdb(), or it stays null.
  decltype(&::mdb_open) mdb_open = nullptr;
  decltype(&::mdb_close) mdb_close = nullptr;
  decltype(&::mdb_read_catalog) mdb_read_catalog = nullptr;
  decltype(&::mdb_set_bind_size) mdb_set_bind_size = nullptr;
  decltype(&::mdb_set_date_fmt) mdb_set_date_fmt = nullptr;
  decltype(&::mdb_set_shortdate_fmt) mdb_set_shortdate_fmt = nullptr;
  decltype(&::mdb_sql_init) mdb_sql_init = nullptr;
  decltype(&::mdb_sql_exit) mdb_sql_exit = nullptr;
  decltype(&::mdb_sql_run_query) mdb_sql_run_query = nullptr;
  decltype(&::mdb_sql_fetch_row) mdb_sql_fetch_row = nullptr;
  decltype(&::mdb_sql_bind_column) mdb_sql_bind_column = nullptr;
};

// Raises the automation error naming the missing library when it cannot be opened.
const TMdbFunctions& Mdb() {
  static TMdbFunctions F;
  static TSharedLibrary Library(TESSOR_MDBSQL_SONAME, "libmdbsql3",
                                "Access database files (*.mdb) cannot be read");
  const String& error = Library.Load({{F.mdb_open, "mdb_open"}, {F.mdb_close, "mdb_close"},
                                      {F.mdb_read_catalog, "mdb_read_catalog"},
                                      {F.mdb_set_bind_size, "mdb_set_bind_size"},
                                      {F.mdb_set_date_fmt, "mdb_set_date_fmt"},
                                      {F.mdb_set_shortdate_fmt, "mdb_set_shortdate_fmt"},
                                      {F.mdb_sql_init, "mdb_sql_init"}, {F.mdb_sql_exit, "mdb_sql_exit"},
                                      {F.mdb_sql_run_query, "mdb_sql_run_query"},
                                      {F.mdb_sql_fetch_row, "mdb_sql_fetch_row"},
                                      {F.mdb_sql_bind_column, "mdb_sql_bind_column"}});
  if (!error.empty()) FailAutomationCall(error);
  return F;
}

// The query parser of the library keeps state of its own: one query at a time in the process.
std::mutex& LibraryLock() {
  // A plain mutex: code that holds it must not call TCursor::Fetch, which takes it again.
  // QueryTables and HasTable take no lock and count on the caller's.
  static std::mutex M;
  return M;
}

// Texts are read whole up to this size per field.
constexpr size_t FieldBufferSize = size_t(256) << 10;

// The reasons the library would only print: a missing file, a file of another kind, a file cut
// short. Empty when the file looks like a database.
String CheckDatabaseFile(const String& FileName) {
  if (FileName.empty()) return u"The connection text names no database file";
  if (!FileExists(FileName)) return u"Could not find file '" + FileName + u"'";
  std::FILE* f = std::fopen(UTF8Encode(FileName).c_str(), "rb");
  if (!f) return u"Cannot open file '" + FileName + u"'";
  // Only the first 32 bytes matter: the signature text at 4 to 18 and the version at 0x14. A
  // shorter file fails the test on got.
  unsigned char head[0x20] = {};
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  static const char Jet[] = "Standard Jet DB", Ace[] = "Standard ACE DB";
  const bool signature = got == sizeof head && head[0] == 0 && head[1] == 1 && head[2] == 0 && head[3] == 0 &&
                         (std::memcmp(head + 4, Jet, 15) == 0 || std::memcmp(head + 4, Ace, 15) == 0);
  if (!signature) return u"'" + FileName + u"' is not a database file";
  // Version 0 has 2 KB pages, the later ones 4 KB; the header page and the catalog's first page
  // must be there at least.
  const long page = head[0x14] == 0 ? 2048 : 4096;
  // A whole number of pages, three at least. With 2 KB pages 6144 bytes pass, while 7000 leave a
  // remainder of 856 and are refused; a failed ftell gives -1, which is refused here too.
  if (size < 3 * page || size % page != 0) return u"'" + FileName + u"' is cut short or damaged";
  return String();
}

struct TSqlDeleter {
  void operator()(MdbSQL* S) const { Mdb().mdb_sql_exit(S); }
};
using TSqlRef = std::unique_ptr<MdbSQL, TSqlDeleter>;

// The tables a query of the library's dialect reads, found by running it without a database:
// the parser names them only when the whole text parses (none: a syntax error).
std::vector<std::string> QueryTables(const std::string& Query) {
  TSqlRef scratch(Mdb().mdb_sql_init());
  // The result is ignored: there is no database to run on, and the table list left in scratch is
  // what counts. The names are copied, as they go away with scratch.
  Mdb().mdb_sql_run_query(scratch.get(), Query.c_str());
  std::vector<std::string> tables;
  for (unsigned i = 0; scratch->tables && i < scratch->tables->len; ++i) {
    const auto* t = static_cast<MdbSQLTable*>(g_ptr_array_index(scratch->tables, i));
    if (t && t->name) tables.emplace_back(t->name);
  }
  return tables;
}

// Table names ignore case, as in the queries.
bool HasTable(MdbHandle* Db, const String& Name) {
  GPtrArray* catalog = Mdb().mdb_read_catalog(Db, MDB_TABLE);
  for (unsigned i = 0; catalog && i < catalog->len; ++i) {
    const auto* e = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
    if (e && e->object_type == MDB_TABLE && SameText(UTF8Decode(e->object_name), Name)) return true;
  }
  return false;
}

// ---- The objects ---------------------------------------------------------------------------------

class TDbPart : public TAutomationObject {
 protected:
  String Source() const override { return u"Database"; }
  static void ReadOnly(const TAutomationCall& C) {
    C.ExpectProperty();
    if (C.IsPut()) FailAutomationCall(C.Member() + u" is read-only", E_INVALIDARG);
  }
  static void Method(const TAutomationCall& C, Integer Min, Integer Max) {
    C.Expect(Min, Max);
    if (C.IsPut()) FailAutomationCall(C.Member() + u" is a method", E_INVALIDARG);
  }
};

// Holds no open handle, only the file's name, and an empty name means closed. Since a record set
// opens the file for itself, closing the connection does not stop one that is already reading.
class TConnectionObject : public TDbPart {
 public:
  AUTOMATION_MEMBERS(u"Open", u"Close")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // M is the member's place in AUTOMATION_MEMBERS, counted from 0: Open is 0 and Close is 1. The
    // other objects number theirs the same way, so reordering a list changes what its Call does.
    if (M == 1) {
      Method(C, 0, 0);
      FFileName.clear();
      return Variant();
    }
    Method(C, 1, 1);
    if (!FFileName.empty()) FailAutomationCall(u"The connection is already open");
    if (!VarIsStr(C.Arg(0))) FailAutomationCall(u"Open takes a connection text", DISP_E_TYPEMISMATCH);
    String file, driver;
    // Keys compare without case, a repeated key takes its last value, and keys other than these
    // two are passed over.
    for (const auto& [key, value] : ParseConnectionText(C.Arg(0).AsString())) {
      if (SameText(key, u"DBQ")) file = value;
      else if (SameText(key, u"Driver")) driver = value;
    }
    if (!driver.empty() && LowerCase(driver).find(u"*.mdb") == String::npos)
      FailAutomationCall(u"No driver for \"" + driver + u"\": Access database files (*.mdb) are read");
    const String problem = CheckDatabaseFile(file);
    if (!problem.empty()) FailAutomationCall(problem);
    {
      std::lock_guard<std::mutex> G(LibraryLock());
      // A trial opening: the handle is closed at once, and the name is kept only after it worked,
      // so a failed Open leaves the connection closed.
      MdbHandle* h = Mdb().mdb_open(UTF8Encode(file).c_str(), MDB_NOFLAGS);
      if (!h) FailAutomationCall(u"'" + file + u"' is not a database file that can be read");
      Mdb().mdb_close(h);
    }
    FFileName = file;
    return Variant();
  }
  // The open database's file ("" when closed).
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
};

// A query's result, read one record at a time.
struct TCursor {
  TSqlRef Sql;
  std::vector<String> Names;
  // One length per column, written by the library through the addresses given in Open, so this
  // vector must not be resized while Sql is in use.
  std::vector<int> Lengths;
  bool Eof = true;

  void Fetch() {
    std::lock_guard<std::mutex> G(LibraryLock());
    // Cleared before the fetch, so a column the library leaves alone reads as null and not with
    // the previous record's length.
    for (int& l : Lengths) l = 0;
    Eof = !Mdb().mdb_sql_fetch_row(Sql.get(), Sql->cur_table);
  }
  String Value(size_t i) const {
    // strnlen stops at the size of the bound buffer, so a text that fills it without a closing
    // zero is not read past its end.
    const auto* p = static_cast<const char*>(g_ptr_array_index(Sql->bound_values, guint(i)));
    return UTF8Decode(std::string_view(p, strnlen(p, FieldBufferSize)));
  }
};

class TRecordSetObject;

class TFieldObject : public TDbPart {
 public:
  TFieldObject(const Variant& ARecordSet, TRecordSetObject* AOwner, Integer AIndex)
      : FRecordSet(ARecordSet), FOwner(AOwner), FIndex(AIndex) {}
  AUTOMATION_MEMBERS(u"Name", u"ActualSize", u"Value")
  Variant Call(Integer M, const TAutomationCall& C) override;

 private:
  Variant FRecordSet;  // keeps the record set alive
  TRecordSetObject* FOwner;
  Integer FIndex;
};

class TFieldsObject : public TDbPart {
 public:
  TFieldsObject(const Variant& ARecordSet, TRecordSetObject* AOwner) : FRecordSet(ARecordSet), FOwner(AOwner) {}
  AUTOMATION_MEMBERS(u"Count", u"Item")
  Variant Call(Integer M, const TAutomationCall& C) override;

 private:
  Variant FRecordSet;
  TRecordSetObject* FOwner;
};

class TRecordSetObject : public TDbPart {
 public:
  AUTOMATION_MEMBERS(u"ActiveConnection", u"Open", u"Fields", u"RecordCount", u"Eof", u"MoveNext", u"Close")
  Variant Call(Integer M, const TAutomationCall& C) override {
    switch (M) {
      case 0:
        C.ExpectProperty();
        if (C.IsGet()) return FConnection;
        if (FCursor) FailAutomationCall(u"The connection of an open record set cannot change");
        if (VarType(C.Value()) != varDispatch || !dynamic_cast<TConnectionObject*>(C.Value().AsDispatch()))
          FailAutomationCall(u"ActiveConnection takes a connection object", DISP_E_TYPEMISMATCH);
        FConnection = C.Value();
        return Variant();
      case 1:
        Method(C, 1, 1);
        Open(C.Arg(0));
        return Variant();
      case 2: {
        if (C.IsPut()) FailAutomationCall(u"Fields is read-only", E_INVALIDARG);
        C.Expect(0, 1);
        Cursor();
        // self is a reference to this record set that the returned object holds, so a field stays
        // usable after the caller lets the record set go.
        const Variant self(static_cast<IDispatch*>(this));
        if (C.Count() == 0) return Variant(static_cast<IDispatch*>(new TFieldsObject(self, this)));
        return Field(self, C.Arg(0));
      }
      case 3:
        ReadOnly(C);
        Cursor();
        return Variant(Integer(-1));
      case 4:
        ReadOnly(C);
        return Variant(Cursor().Eof);
      case 5:
        Method(C, 0, 0);
        if (Cursor().Eof) FailAutomationCall(u"The record set is at its end");
        FCursor->Fetch();
        return Variant();
      default:
        Method(C, 0, 0);
        FCursor.reset();
        return Variant();
    }
  }

  TCursor& Cursor() {
    if (!FCursor) FailAutomationCall(u"The record set is closed");
    return *FCursor;
  }
  Variant Field(const Variant& Self, const Variant& Index) {
    if (!VarIsNumeric(Index)) FailAutomationCall(u"Fields are reached by their index", DISP_E_TYPEMISMATCH);
    const double i = Index.AsDouble();
    // The index must be a whole number within the names: with three fields 0 and 2 pass; -1, 3 and
    // 1.5 do not, nor does a NaN. Testing the double first keeps a number too large for Integer
    // from being converted.
    if (!(i >= 0 && i < double(Cursor().Names.size())) || i != std::floor(i))
      FailAutomationCall(u"No field " + VarToStr(Index) + u" among " + IntToStr(Integer(Cursor().Names.size())), E_INVALIDARG);
    return Variant(static_cast<IDispatch*>(new TFieldObject(Self, this, Integer(i))));
  }

 private:
  // Everything is built in a local cursor, which becomes FCursor only as the last step, so a
  // failure on the way leaves the record set closed and a later Open can be tried.
  void Open(const Variant& Query) {
    if (FCursor) FailAutomationCall(u"The record set is already open");
    auto* connection = VarType(FConnection) == varDispatch ? dynamic_cast<TConnectionObject*>(FConnection.AsDispatch())
                                                           : nullptr;
    if (!connection || connection->FileName().empty()) FailAutomationCall(u"The record set has no open connection");
    if (!VarIsStr(Query)) FailAutomationCall(u"Open takes a query", DISP_E_TYPEMISMATCH);
    const String queryText = Query.AsString();
    const std::string query = UTF8Encode(queryText);
    const String file = connection->FileName();
    auto cursor = std::make_unique<TCursor>();
    std::lock_guard<std::mutex> G(LibraryLock());
    const std::vector<std::string> tables = QueryTables(query);
    if (tables.empty()) FailAutomationCall(u"Syntax error in query: " + queryText);
    cursor->Sql.reset(Mdb().mdb_sql_init());
    MdbSQL* sql = cursor->Sql.get();
    sql->mdb = Mdb().mdb_open(UTF8Encode(file).c_str(), MDB_NOFLAGS);
    if (!sql->mdb) FailAutomationCall(u"'" + file + u"' is not a database file that can be read");
    // TCursor::Value reads up to FieldBufferSize bytes of a bound buffer, so the buffers need this
    // size, and it has to be set before the query that makes them runs.
    Mdb().mdb_set_bind_size(sql->mdb, FieldBufferSize);
    Mdb().mdb_set_date_fmt(sql->mdb, "%Y/%m/%d %H:%M:%S");
    Mdb().mdb_set_shortdate_fmt(sql->mdb, "%Y/%m/%d");
    for (const std::string& t : tables)
      if (!HasTable(sql->mdb, UTF8Decode(t))) FailAutomationCall(u"Table '" + UTF8Decode(t) + u"' not found");
    if (!Mdb().mdb_sql_run_query(sql, query.c_str()) || !sql->cur_table)
      FailAutomationCall(u"The query failed: " + UTF8Decode(mdb_sql_last_error(sql)));
    // Bound again with a length each, which tells a null or empty field.
    cursor->Lengths.assign(sql->num_columns, 0);
    for (unsigned i = 0; i < sql->num_columns; ++i) {
      const auto* col = static_cast<MdbSQLColumn*>(g_ptr_array_index(sql->columns, i));
      cursor->Names.push_back(UTF8Decode(col->name ? col->name : ""));
      // Columns are numbered from 1 here, from 0 in the arrays. The buffer stays the one already
      // bound; only the address for the length is new.
      Mdb().mdb_sql_bind_column(sql, int(i + 1), g_ptr_array_index(sql->bound_values, i), &cursor->Lengths[i]);
    }
    for (int& l : cursor->Lengths) l = 0;
    // Fetched directly and not by TCursor::Fetch, which would wait for the lock this method
    // already holds. Open thus ends on the first record, or with Eof set when there is none.
    cursor->Eof = !Mdb().mdb_sql_fetch_row(sql, sql->cur_table);
    // Moving the pointer leaves the TCursor where it is, so the addresses of Lengths bound above
    // stay valid.
    FCursor = std::move(cursor);
  }

  Variant FConnection;
  std::unique_ptr<TCursor> FCursor;
};

Variant TFieldsObject::Call(Integer M, const TAutomationCall& C) {
  if (M == 0) {
    ReadOnly(C);
    return Variant(Integer(FOwner->Cursor().Names.size()));
  }
  Method(C, 1, 1);
  return FOwner->Field(FRecordSet, C.Arg(0));
}

Variant TFieldObject::Call(Integer M, const TAutomationCall& C) {
  ReadOnly(C);
  TCursor& c = FOwner->Cursor();
  if (M == 0) return Variant(c.Names[size_t(FIndex)]);
  if (c.Eof) FailAutomationCall(u"There is no current record");
  const int length = c.Lengths[size_t(FIndex)];
  if (M == 1) return Variant(Integer(std::max(length, 0)));
  // A length of 0 covers a null field and an empty text alike, so both come back as Null.
  if (length <= 0) return Null();
  return Variant(c.Value(size_t(FIndex)));
}

}  // namespace

// Registering loads nothing: the factories only create objects, and the library waits for the
// first database to be opened.
void InitDatabaseServers() {
  RegisterAutomationServer(DatabaseConnectionProgID, [] { return new TConnectionObject; });
  RegisterAutomationServer(DatabaseRecordSetProgID, [] { return new TRecordSetObject; });
}

void DoneDatabaseServers() {
  UnregisterAutomationServer(DatabaseConnectionProgID);
  UnregisterAutomationServer(DatabaseRecordSetProgID);
}
