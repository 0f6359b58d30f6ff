// Bounded fuzz tests of the report model's readers: the XML document, whole report documents,
// the zlib streams and report expressions, each fed a few thousand inputs derived from its
// fixtures with a fixed seed. Every input must end in the reader's own error or a result that
// can be used further (saved again, read again), never in a crash, a hang, a sanitizer report
// or a huge allocation.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/Strings.h"
#include "report/model/base/Compression.h"
#include "report/model/base/ExpressionCache.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/base/XmlDocument.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/RunFixtures.h"
#include "tests/support/FuzzInputs.h"

using namespace FuzzInputs;
using namespace ModelFixtures;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> FixturesIn(const std::string& Folder, const std::string& Ext) {
  std::vector<std::string> out;
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(FixturePath(Folder)))
    if (e.path().extension() == Ext) paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) out.push_back(ReadBytes(p.string()));
  return out;
}

std::vector<std::string> XmlSeeds() {
  std::vector<std::string> seeds = FixturesIn("xml", ".xml");
  for (const std::string& s : FixturesIn("serializer", ".xml")) seeds.push_back(s);
  for (const std::string& s : FixturesIn("run", ".xml")) seeds.push_back(s);
  return seeds;
}

const TTextShape XmlShape{"<a x=\"1\">", "</a>"};

// Reads Bytes whole and partially; what was read must save, and the saved bytes read back.
void ReadXmlDocument(const std::string& Bytes) {
  std::string saved;
  try {
    TfrxXMLDocument doc;
    auto in = StreamOf(Bytes);
    doc.LoadFromStream(in.get());
    TMemoryStream out;
    doc.SaveToStream(&out);
    saved = BytesOf(out);
  } catch (const Exception&) {
    return;
  }
  TfrxXMLDocument again;
  auto in = StreamOf(saved);
  again.LoadFromStream(in.get());
  try {
    TfrxXMLDocument partial;
    partial.LoadFromStream(StreamOf(Bytes).release(), true);
    for (Integer i = 0; i < partial.Root()->Count(); ++i) {
      TfrxXMLItem* item = partial.Root()->Items(i);
      if (!item->Loaded()) partial.LoadItem(item);
    }
  } catch (const Exception&) {
  }
}

}  // namespace

TEST(ReaderFuzz, XmlDocumentsReadOrFailCleanly) {
  TFuzzMutator mutator(XmlSeeds(), 0x5EED0001ull);
  mutator.SetTextShape(XmlShape);
  for (int n = 0; n < 700; ++n) {
    const std::string input = mutator.Next();
    SCOPED_TRACE("input " + std::to_string(n));
    ReadXmlDocument(input);
  }
}

namespace {

class ReportFuzz : public RunFixtures::RunTest {};

}  // namespace

TEST_F(ReportFuzz, ReportDocumentsLoadOrReportAnError) {
  TestSupport::TCapture boxes;
  std::vector<std::string> seeds = FixturesIn("serializer", ".xml");
  for (const std::string& s : FixturesIn("run", ".xml")) seeds.push_back(s);
  TFuzzMutator mutator(seeds, 0x5EED0002ull);
  mutator.SetTextShape(XmlShape);
  for (int n = 0; n < 80; ++n) {
    const std::string input = mutator.Next();
    SCOPED_TRACE("input " + std::to_string(n));
    TfrxReport report(nullptr);
    report.EngineOptions()->SetNewSilentMode(simSilent);
    auto in = StreamOf(input);
    try {
      report.LoadFromStream(in.get());
      // Whatever was loaded is a report that saves and loads again.
      const std::string saved = RunFixtures::SaveBytes(&report);
      TfrxReport again(nullptr);
      again.EngineOptions()->SetNewSilentMode(simSilent);
      auto back = StreamOf(saved);
      again.LoadFromStream(back.get());
    } catch (const Exception&) {
    }
  }
}

namespace {

std::vector<std::string> ZlibSeeds() {
  std::vector<std::string> seeds = FixturesIn("zlib", ".zlib");
  for (const std::string& s : FixturesIn("zlib", ".gz")) seeds.push_back(s);
  return seeds;
}

}  // namespace

TEST(ReaderFuzz, ZlibStreamsInflateOrFailCleanly) {
  TFuzzMutator mutator(ZlibSeeds(), 0x5EED0003ull);
  constexpr Int64 Cap = 1 << 20;
  for (int n = 0; n < 3000; ++n) {
    const std::string input = mutator.Next();
    SCOPED_TRACE("input " + std::to_string(n));
    try {
      const TBytes out = InflateBuffer(input.data(), Integer(input.size()), 0, Cap);
      EXPECT_LE(Int64(out.size()), Cap);
    } catch (const EZDecompressionError&) {
    }
    try {
      auto in = StreamOf(input);
      TMemoryStream out;
      InflateGZipStream(in.get(), &out);
    } catch (const EZDecompressionError&) {
    }
  }
}

TEST(ReaderFuzz, ZlibRoundTripKeepsEveryByte) {
  TFuzzMutator mutator({ReadBytes(FixturePath("zlib/sample.bin")), std::string("x")}, 0x5EED0004ull);
  for (int n = 0; n < 200; ++n) {
    const std::string input = mutator.Next();
    TMemoryStream packed;
    {
      auto in = StreamOf(input);
      CompressStream(in.get(), &packed, TZCompressionLevel(n % 4));
    }
    const TBytes out = InflateBuffer(packed.Memory(), Integer(packed.Size()));
    ASSERT_EQ(std::string(out.begin(), out.end()), input) << "input " << n;
  }
}

namespace {

class ExpressionFuzz : public RunFixtures::RunTest {};

}  // namespace

TEST_F(ExpressionFuzz, MutatedExpressionsGiveAValueOrAnError) {
  const std::vector<std::string> seeds = {
      "Twice(21) + 1", "UserDataSet1.\"Name\"", "<UserDataSet1.\"Qty\"> * 10", "IntToStr(Length('abc'))",
      "Caption + ' ' + FormatFloat('#,##0.00', 1234.5)", "(1 + 2) * (3 - 4) / 5", "Copy('فاکتور', 2, 3)",
      "[1, 2, 3]", "not (1 = 2) and (3 <> 4)", "Date + 1", "'a' + #13 + 'b'", "$FF mod 7 div 2"};
  auto report = std::make_unique<TfrxReport>(nullptr);
  report->DataSets()->Add(DataSet.get());
  report->SetScriptLanguage(u"ZoraduZivede");
  report->ScriptText()->SetText(
      u"var Caption: String;\r\nfunction Twice(x: Integer): Integer;\r\nbegin\r\n  Result := x * 2;\r\n"
      u"end;\r\n\r\nbegin\r\n  Caption := 'فاکتور';\r\nend.");
  ASSERT_TRUE(report->PrepareScript()) << RunFixtures::ErrorsOf(report.get());
  DataSet->First();
  TFuzzMutator mutator(seeds, 0x5EED0005ull);
  mutator.SetTextShape({"(", ")"});
  for (int n = 0; n < 300; ++n) {
    std::string input = mutator.Next();
    // Expressions are one line of a memo: keep them short enough to compile quickly.
    if (input.size() > 4000) input.resize(4000);
    SCOPED_TRACE("input " + std::to_string(n) + ": " + input.substr(0, 200));
    try {
      report->Calc(FromUtf8(input));
    } catch (const Exception&) {
    }
    report->Errors()->Clear();
    // Each text is compiled once; a fresh cache keeps the run small.
    if (n % 50 == 49) report->ExpressionCache()->Clear();
  }
}
