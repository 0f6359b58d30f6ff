// The binary operators over every pair of operand kinds, against a reviewed table.
//
// fixtures/variant/ops.txt holds one line per sample set, operator and operand pair:
//   set|op|left|right|type|text[|fpc type|fpc text|reason]
// type and text are the expected result (type name and VarToStr, a date as its day count) or
// "!ExceptionClass" and the message. The table was produced by the Free Pascal programs under
// oracle/variant (Delphi mode); where Free Pascal is not the platform the row carries Free
// Pascal's answer and the reason for ours (see oracle/variant/merge.py for the reasons).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/Variants.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kKinds[] = {"Empty", "Null",     "Integer", "Int64",  "Double",
                              "Currency", "Date", "Boolean", "NumStr", "Str"};

// Set "a" gives every kind a different value; set "b" the value 2 wherever the kind can hold
// it, so that equality across kinds shows.
Variant Sample(const std::string& Kind, bool SetB) {
  if (Kind == "Empty") return Unassigned();
  if (Kind == "Null") return Null();
  if (Kind == "Integer") return SetB ? 2 : 7;
  if (Kind == "Int64") return SetB ? Int64(2) : Int64(3000000000);
  if (Kind == "Double") return SetB ? 2.0 : 2.5;
  if (Kind == "Currency") return SetB ? Currency{20000} : Currency{15000};
  if (Kind == "Date") return VarFromDateTime(SetB ? 2.0 : 2.25);
  if (Kind == "Boolean") return true;
  if (Kind == "NumStr") return SetB ? u"2" : u"4";
  return u"ab";
}

Variant Apply(const std::string& Op, const Variant& A, const Variant& B) {
  if (Op == "+") return A + B;
  if (Op == "-") return A - B;
  if (Op == "*") return A * B;
  if (Op == "/") return A / B;
  if (Op == "div") return VarIntDiv(A, B);
  if (Op == "mod") return VarMod(A, B);
  if (Op == "and") return VarAnd(A, B);
  if (Op == "or") return VarOr(A, B);
  if (Op == "xor") return VarXor(A, B);
  if (Op == "shl") return VarShl(A, B);
  if (Op == "shr") return VarShr(A, B);
  if (Op == "=") return A == B;
  if (Op == "<>") return A != B;
  if (Op == "<") return A < B;
  if (Op == ">") return A > B;
  if (Op == "<=") return A <= B;
  if (Op == ">=") return A >= B;
  ADD_FAILURE() << "unknown operator " << Op;
  return Variant();
}

// "type|text" of the outcome, in the table's form.
std::string OperatorOutcome(const std::string& Op, const std::string& L, const std::string& R, bool SetB) {
  try {
    Variant v = Apply(Op, Sample(L, SetB), Sample(R, SetB));
    if (VarType(v) == varDate) return "Date|" + ToUtf8(FloatToStr(v.AsDouble()));
    return ToUtf8(VarTypeAsText(VarType(v))) + "|" + ToUtf8(VarToStr(v));
  } catch (const Exception& e) {
    return "!" + ToUtf8(e.ClassName()) + "|" + ToUtf8(e.Message());
  }
}

struct Row {
  std::string Key;       // set|op|left|right
  std::string Expected;  // type|text
  std::string Note;      // fpc's answer and the reason, when they differ
};

std::vector<Row> LoadTable() {
  std::ifstream in(TestSupport::SourcePath("tests/platform/classes/fixtures/variant/ops.txt"));
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string part;
    while (std::getline(ss, part, '|')) f.push_back(part);
    if (f.size() == 5) f.push_back("");  // empty text
    if (f.size() < 6) {
      ADD_FAILURE() << "malformed row: " << line;
      continue;
    }
    Row r{f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3], f[4] + "|" + f[5], ""};
    for (size_t i = 6; i < f.size(); ++i) r.Note += (i > 6 ? "|" : "") + f[i];
    rows.push_back(r);
  }
  return rows;
}

class VariantOperators : public ::testing::Test {
 protected:
  void SetUp() override { Saved = FormatSettings; }
  void TearDown() override { FormatSettings = Saved; }
  TFormatSettings Saved;
};

TEST_F(VariantOperators, EveryPairOfOperandKindsMatchesTheTable) {
  std::vector<Row> rows = LoadTable();
  const size_t kinds = std::size(kKinds);
  // 17 operators over sample set a, the 6 comparisons over sample set b.
  ASSERT_EQ(rows.size(), (17 + 6) * kinds * kinds);
  std::ofstream out(TestSupport::OutputPath("variant/ops_ours.txt"));
  for (const Row& r : rows) {
    std::stringstream ss(r.Key);
    std::string set, op, l, rk;
    std::getline(ss, set, '|');
    std::getline(ss, op, '|');
    std::getline(ss, l, '|');
    std::getline(ss, rk, '|');
    std::string got = OperatorOutcome(op, l, rk, set == "b");
    out << r.Key << "|" << got << "\n";
    EXPECT_EQ(got, r.Expected) << r.Key << (r.Note.empty() ? "" : "  (" + r.Note + ")");
  }
}

}  // namespace
