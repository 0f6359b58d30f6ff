// Reader of the fixture tables in tests/platform/rtl/fixtures, shared by the formatting, date,
// math and mask tests. A row is tab-separated: the case, the expected text, then arguments
// (differences.tsv: the table, our expected text, then the case and arguments to match); a
// column starting with "# " ends the row (a note on why we differ from the oracle), and lines
// starting with "# " are comments. Only the blank after '#' marks them: pictures and masks
// such as "#,##0.00" start with '#' too. An expected text "!EName" means the call raises
// EName.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/System.h"
#include "tests/support/TestSupport.h"

namespace FormatTestTable {

struct TRow {
  int Line = 0;
  std::string Case;
  std::string Expected;
  std::vector<std::string> Args;
  std::string Where() const { return "line " + std::to_string(Line) + ": " + Case; }
};

inline std::vector<TRow> ReadRaw(const std::string& name);

// A cell of differences.tsv matches a cell of a table when equal, when it is "*", or when it
// lists the cell among alternatives separated by '|'.
inline bool CellMatches(const std::string& pattern, const std::string& cell) {
  if (pattern == "*") return true;
  size_t start = 0;
  for (;;) {
    size_t bar = pattern.find('|', start);
    if (pattern.substr(start, bar == std::string::npos ? bar : bar - start) == cell) return true;
    if (bar == std::string::npos) return false;
    start = bar + 1;
  }
}

// The rows of a table with our own expected text where differences.tsv says the platform we
// follow differs from the oracle (its first column names the table). Every difference must
// apply to some row, so a stale entry shows up.
inline std::vector<TRow> Read(const std::string& name) {
  std::vector<TRow> rows = ReadRaw(name);
  for (const TRow& d : ReadRaw("differences.tsv")) {
    if (d.Case != name || d.Args.empty()) continue;
    bool used = false;
    for (TRow& row : rows) {
      if (!CellMatches(d.Args[0], row.Case) || row.Args.size() + 1 != d.Args.size()) continue;
      bool match = true;
      for (size_t k = 0; k < row.Args.size() && match; ++k)
        match = CellMatches(d.Args[k + 1], row.Args[k]);
      if (!match) continue;
      row.Expected = d.Expected;
      used = true;
    }
    EXPECT_TRUE(used) << "differences.tsv line " << d.Line << " matches no row of " << name;
  }
  return rows;
}

inline std::vector<TRow> ReadRaw(const std::string& name) {
  std::vector<TRow> rows;
  std::ifstream in(TestSupport::SourcePath("tests/platform/rtl/fixtures/" + name));
  EXPECT_TRUE(in) << "missing fixture " << name;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line.rfind("# ", 0) == 0) continue;
    std::vector<std::string> cols;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      std::string col = line.substr(start, tab == std::string::npos ? tab : tab - start);
      if (col.rfind("# ", 0) == 0) break;
      cols.push_back(col);
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    TRow row;
    row.Line = number;
    row.Case = cols.size() > 0 ? cols[0] : std::string();
    row.Expected = cols.size() > 1 ? cols[1] : std::string();
    if (cols.size() > 2) row.Args.assign(cols.begin() + 2, cols.end());
    rows.push_back(std::move(row));
  }
  EXPECT_FALSE(rows.empty()) << "empty fixture " << name;
  return rows;
}

// Runs Call and gives its text, or "!" and the class name of the Exception it raised.
inline std::string Outcome(const std::function<String()>& Call) {
  try {
    return ToUtf8(Call());
  } catch (const Exception& e) {
    return "!" + ToUtf8(e.ClassName());
  }
}

// A table's rows checked against the calls their cases name; a case without a call fails.
using TCall = std::function<String(const TRow&)>;
inline void CheckTable(const std::string& name, const std::map<std::string, TCall>& calls) {
  for (const TRow& row : Read(name)) {
    auto call = calls.find(row.Case);
    ASSERT_NE(call, calls.end()) << row.Where();
    std::string args;
    for (const auto& a : row.Args) args += " [" + a + "]";
    EXPECT_EQ(Outcome([&] { return call->second(row); }), row.Expected) << row.Where() << args;
  }
}

inline String U(const std::string& s) { return FromUtf8(s); }

// A double written by the oracle with 17 significant digits.
inline double ParseDouble(const std::string& s) {
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(res.ec == std::errc() && res.ptr == s.data() + s.size()) << "bad number " << s;
  return v;
}

}  // namespace FormatTestTable
