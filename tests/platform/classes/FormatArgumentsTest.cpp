// Format with an argument of every kind the argument record carries, Variants included,
// against the table the outside oracle wrote (tests/platform/rtl/oracle/FormatKindsOracle.pas).
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "tests/platform/rtl/FormatTestTable.h"

using namespace FormatTestTable;

namespace {

// A class of the test's own, which supplies both an instance and a class reference as arguments.
class TSample : public TObject {
  TESSOR_CLASS(TSample, TObject)
};
TESSOR_IMPLEMENT_CLASS(TSample, TObject)

// The arguments of the table, by the name of their kind.
const std::map<std::string, std::function<TVarRec()>>& Samples() {
  // Static, because the "object" sample passes its address in a record that is used after the
  // lambda has returned.
  static TSample Obj;
  // The map holds functions, not finished records, so each table row gets a newly built argument
  // and nothing is converted before it is asked for. The keys must match the kind names in the
  // table's first argument column. The pointer sample is a fixed number, so its text is the same
  // on each run.
  static const std::map<std::string, std::function<TVarRec()>> samples = {
      {"integer", [] { return TVarRec(-7); }},
      {"int64", [] { return TVarRec(Int64(1) << 40); }},
      {"boolean", [] { return TVarRec(true); }},
      {"ansichar", [] { return TVarRec('a'); }},
      {"widechar", [] { return TVarRec(u'w'); }},
      {"extended", [] { return TVarRec(1.5L); }},
      {"currency", [] { return TVarRec(Currency{25000}); }},
      {"shortstring", [] { return TVarRec::ShortString("short"); }},
      {"ansistring", [] { return TVarRec(AnsiString("ansi")); }},
      {"unicodestring", [] { return TVarRec(String(u"unicode")); }},
      {"widestring", [] { return TVarRec(WideString(u"wide")); }},
      {"pansichar", [] { return TVarRec::PAnsiChar("pchar"); }},
      {"pwidechar", [] { return TVarRec::PWideChar(u"pwide"); }},
      {"pointer", [] { return TVarRec(reinterpret_cast<const void*>(0x1234)); }},
      {"nil", [] { return TVarRec(nullptr); }},
      {"object", [] { return TVarRec(&Obj); }},
      {"class", [] { return TVarRec(TSample::StaticClass()); }},
      {"variant:integer", [] { return TVarRec(Variant(42)); }},
      {"variant:int64", [] { return TVarRec(Variant(Int64(1) << 40)); }},
      {"variant:double", [] { return TVarRec(Variant(1.25)); }},
      {"variant:currency", [] { return TVarRec(Variant(Currency{35000})); }},
      {"variant:boolean", [] { return TVarRec(Variant(true)); }},
      {"variant:string", [] { return TVarRec(Variant(u"text")); }},
      {"variant:date", [] { return TVarRec(VarFromDateTime(EncodeDate(2024, 1, 2))); }},
      {"variant:empty", [] { return TVarRec(Unassigned()); }},
      {"variant:null", [] { return TVarRec(Null()); }},
  };
  return samples;
}

class FormatArguments : public ::testing::Test {
 protected:
  // Format can read a Variant only while the class library is initialised, so every test of this
  // fixture starts by making sure of it.
  void SetUp() override { InitClassesUnit(); }
};

}  // namespace

TEST_F(FormatArguments, EveryKindMatchesTheOracleTable) {
  for (const TRow& row : Read("format-kinds.tsv")) {
    const auto sample = Samples().find(row.Args.at(0));
    // Fatal, since the iterator is dereferenced next: a kind in the table without a sample here
    // must stop the test and name its row.
    ASSERT_NE(sample, Samples().end()) << row.Where() << " " << row.Args[0];
    const TVarRec arg = sample->second();
    // The row's Case is the format string itself, run with this one argument.
    EXPECT_EQ(Outcome([&] { return Format(U(row.Case), {arg}); }), row.Expected)
        << row.Where() << " of " << row.Args[0];
  }
}

// Every directive an argument does not fit gives the platform's message, which names the
// whole format.
TEST_F(FormatArguments, AWrongKindGivesThePlatformsMessage) {
  TSample obj;
  const Variant empty;
  // No value is converted to suit a directive: a Variant holding the text 1.5 is refused by %f,
  // one holding the number 1.5 by %x, and a Boolean by %d. An unassigned Variant does not count as
  // zero, and %p takes neither an object nor a character pointer.
  const struct {
    const char16_t* Fmt;
    TVarRec Arg;
  } cases[] = {{u"a %d b", TVarRec(&obj)},        {u"%s", TVarRec(TSample::StaticClass())},
               {u"%p", TVarRec(&obj)},            {u"%d", TVarRec(true)},
               {u"%f", TVarRec(Variant(u"1.5"))}, {u"%x", TVarRec(Variant(1.5))},
               {u"%d", TVarRec(empty)},           {u"%s", TVarRec(reinterpret_cast<void*>(8))},
               {u"%p", TVarRec::PAnsiChar("x")},  {u"%e", TVarRec(Variant(true))}};
  for (const auto& c : cases) {
    try {
      // The result is dropped, as only the exception counts; the next line is reached when the
      // argument was accepted.
      Format(c.Fmt, {c.Arg});
      ADD_FAILURE() << ToUtf8(c.Fmt) << " accepted kind " << int(c.Arg.VType());
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Format '" + String(c.Fmt) + u"' invalid or incompatible with argument");
    }
  }
}

TEST_F(FormatArguments, TextOfEachWidthAndVariantsAreCopied) {
  // 8-bit text is in the system ANSI code page.
  const AnsiString persian = AnsiOf(u"مبلغ");
  // The same bytes go in as a long string, a short string and a character pointer. The pointer
  // stays valid because persian outlives the call.
  EXPECT_EQ(Format(u"%s|%s|%s", {persian, TVarRec::ShortString(persian), TVarRec::PAnsiChar(persian.c_str())}),
            u"مبلغ|مبلغ|مبلغ");
  EXPECT_EQ(Format(u"%s", {AnsiOf(u"ا")[0]}), u"ا");  // an AnsiChar too
  // A short string keeps at most 255 bytes.
  EXPECT_EQ(TVarRec::ShortString(std::string(300, 'x')).VAnsiString().size(), 255u);
  // A list of arguments outlives the values it was built from.
  std::vector<TVarRec> args;
  {
    // Both sources are gone when Format runs, and v was even overwritten with 0 first. Records
    // that merely pointed at them could not give the expected text.
    Variant v = String(u"متن");
    String s = u"رشته";
    args.emplace_back(v);
    args.emplace_back(s);
    v = 0;
  }
  EXPECT_EQ(Format(u"%s %s", args), u"متن رشته");
}

TEST(FormatArgumentsWithoutClasses, AVariantNeedsTheClassLibrary) {
  // Initialising first makes the state known whichever tests ran before, so that the next call
  // really has something to remove.
  InitClassesUnit();
  DoneClassesUnit();  // removes Format's way to read Variants
  EXPECT_THROW(Format(u"%s", {Variant(1)}), EConvertError);
  // Needed beyond this check as well: the setting belongs to the whole process, and later tests
  // would otherwise run without Variant support.
  InitClassesUnit();
  EXPECT_EQ(Format(u"%s", {Variant(1)}), u"1");
}
