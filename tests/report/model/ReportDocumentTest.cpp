// The report document: what a new report holds, clearing, loading and saving with the host's
// settings kept, the stored password, the plug-in hooks, the data page, files, the settings
// store and the printer choice.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "report/model/base/Compression.h"
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportPlugins.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/XmlDocument.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;
using ModelFixtures::BytesOf;
using ModelFixtures::StreamOf;

namespace {

// These tests push TfrxReport through its public calls and check what survives, mostly by saving a
// report to bytes and loading them into another. Several of them change process-wide state: the
// plug-in classes, the password question, the engine factories and the installed printers. Each
// such change is undone before its test ends, by a guard object or an explicit reset, because the
// next report would otherwise pick it up. The nested blocks inside a test bound the life of those
// guards, so moving a check out of its block changes what it runs against.
class ReportDocumentTest : public RunTest {
 protected:
  // The stream lives only for this call, so the report has to take everything it needs while
  // loading.
  static void Load(TfrxReport* Report, const std::string& Bytes) {
    auto s = StreamOf(Bytes);
    Report->LoadFromStream(s.get());
  }
};

// Stand-in plug-ins: a marker, then zlib data; a marker, then the bytes XORed with the key.
class TTestCompressor : public TfrxCustomCompressor {
  TESSOR_CLASS(TTestCompressor, TfrxCustomCompressor)
 public:
  explicit TTestCompressor(TComponent* AOwner) : TfrxCustomCompressor(AOwner) {}
  // There are three outcomes: false for data without the marker, an exception for a marker with
  // nothing behind it, and true once Stream() holds the unpacked bytes. The source has been read
  // to its end even when the answer is false, so a caller that wants to read the data as plain has
  // to move back first.
  bool Decompress(TStream* Source) override {
    std::string bytes(size_t(Source->Size() - Source->Position()), '\0');
    Source->ReadBuffer(bytes.data(), Int64(bytes.size()));
    if (bytes.rfind("ZC", 0) != 0) return false;
    // A bare marker stands for a damaged document. The last block of CompressorAndCrypterHooks
    // loads exactly these two bytes to reach this error.
    if (bytes.size() == 2) throw EZDecompressionError(u"data error");
    TBytes out = InflateBuffer(bytes.data() + 2, Integer(bytes.size() - 2));
    // An empty result writes nothing, so no pointer from an empty buffer is handed to the stream.
    if (!out.empty()) Stream()->WriteBuffer(out.data(), Int64(out.size()));
    return true;
  }
  // The marker goes out uncompressed ahead of the data, since Decompress tests it before it
  // inflates anything.
  void Compress(TStream* Dest) override {
    Dest->WriteBuffer("ZC", 2);
    CompressStream(Stream(), Dest);
  }
};
TESSOR_IMPLEMENT_CLASS(TTestCompressor, TfrxCustomCompressor)

class TTestCrypter : public TfrxCustomCrypter {
  TESSOR_CLASS(TTestCrypter, TfrxCustomCrypter)
 public:
  explicit TTestCrypter(TComponent* AOwner) : TfrxCustomCrypter(AOwner) {}
  // XOR undoes itself, so Crypt and Decrypt share this function. The key repeats over the data:
  // with a three-character key, byte 3 meets key character 3 % 3 = 0 again. An empty key returns
  // the bytes unchanged, and testing for it in the loop condition also keeps the modulo from
  // dividing by zero.
  static std::string Xor(std::string Bytes, const AnsiString& Key) {
    for (size_t i = 0; i < Bytes.size() && !Key.empty(); ++i) Bytes[i] ^= Key[i % Key.size()];
    return Bytes;
  }
  // Only the marker is checked. A wrong key still returns true and leaves garbage in Stream(), so
  // the mistake shows up later, when that output does not parse as XML.
  bool Decrypt(TStream* Source, const AnsiString& Key) override {
    std::string bytes(size_t(Source->Size() - Source->Position()), '\0');
    Source->ReadBuffer(bytes.data(), Int64(bytes.size()));
    if (bytes.rfind("XC", 0) != 0) return false;
    const std::string plain = Xor(bytes.substr(2), Key);
    Stream()->WriteBuffer(plain.data(), Int64(plain.size()));
    return true;
  }
  // The buffer is sized by the whole of Stream() but filled from its current position, so the
  // stream has to stand at its start when this is called.
  void Crypt(TStream* Dest, const AnsiString& Key) override {
    std::string bytes(size_t(Stream()->Size()), '\0');
    Stream()->ReadBuffer(bytes.data(), Int64(bytes.size()));
    const std::string coded = "XC" + Xor(bytes, Key);
    Dest->WriteBuffer(coded.data(), Int64(coded.size()));
  }
};
TESSOR_IMPLEMENT_CLASS(TTestCrypter, TfrxCustomCrypter)

struct TPlugins {
  // Both class references are global, so every report that saves or loads while this object lives
  // sees the plug-ins.
  TPlugins(TClass Compressor, TClass Crypter) {
    CompressorClassRef = Compressor;
    CrypterClassRef = Crypter;
  }
  // The references go back to null, not to their earlier values, so two of these objects must not
  // be nested.
  ~TPlugins() {
    CompressorClassRef = nullptr;
    CrypterClassRef = nullptr;
  }
};

// Answers the password question with one fixed text for as long as it lives. The optional counter
// is written through a pointer on every question, so it has to be declared before this object and
// outlive it.
struct TFixedPasswordAnswer {
  explicit TFixedPasswordAnswer(const String& Answer, Integer* Asked = nullptr) {
    SetPasswordQuery([Answer, Asked](String& Password) {
      if (Asked) ++*Asked;
      Password = Answer;
      return true;
    });
  }
  ~TFixedPasswordAnswer() { SetPasswordQuery(nullptr); }
};

TEST_F(ReportDocumentTest, ANewReportIsEmptyAndReady) {
  TfrxReport report(nullptr);
  EXPECT_EQ(report.Version(), u"4.12.6");
  // Setting the version has no effect: the getter goes on returning the same value as before.
  report.SetVersion(u"1.0");
  EXPECT_EQ(report.Version(), u"4.12.6");
  EXPECT_EQ(report.IniFile(), u"\\Software\\Dizu Vuzarir");
  EXPECT_EQ(report.ScriptLanguage(), u"ZoraduZivede");
  EXPECT_EQ(report.ScriptText()->Text(), u"begin\r\n\r\nend.\r\n");
  EXPECT_EQ(report.SysVariables()->CommaText(),
            u"Date,Time,Page,Page#,TotalPages,TotalPages#,Line,Line#,CopyName#");
  EXPECT_TRUE(report.ShowProgress());
  EXPECT_TRUE(report.StoreInDFM());
  EXPECT_FALSE(report.OldStyleProgress());
  EXPECT_EQ(report.Timer()->Interval(), 50u);
  EXPECT_FALSE(report.Timer()->Enabled());
  EXPECT_TRUE(report.Script()->ExtendedCharset);
  EXPECT_EQ(report.GetDescription(), ResourceTable()->Get(u"obReport"));
  // The engine and its pages know each other.
  ASSERT_NE(report.Engine(), nullptr);
  EXPECT_EQ(report.Engine()->PreviewPages(), report.PreviewPages());
  EXPECT_EQ(report.PreviewPages()->Engine(), report.Engine());
  EXPECT_EQ(report.Engine()->Report(), &report);
  // Errors are kept sorted, each line once.
  report.Errors()->Add(u"b");
  report.Errors()->Add(u"a");
  report.Errors()->Add(u"b");
  EXPECT_EQ(report.Errors()->CommaText(), u"a,b");
}

// A new report's script holds the binding modules' items, in the order of a script that
// registered them at once with the report's charset.
TEST_F(ReportDocumentTest, TheScriptHoldsTheModulesAsRegisteredAtOnce) {
  // Writes one line per item with its name, type and count, and "-" for an empty slot. Comparing
  // the two texts therefore checks the order and the gaps as well as the items.
  auto List = [](const TfsScript& S) {
    std::string Out;
    for (Integer i = 0; i < S.Count(); ++i) {
      const TfsCustomVariable* V = S.GetItem(i);
      Out += V ? ToUtf8(V->Name + u":" + V->TypeName) + ":" + std::to_string(V->Count()) : "-";
      Out += "\n";
    }
    return Out;
  };
  TfrxReport report(nullptr);
  TfsScript Script(nullptr);
  // The flag is set before AddRTTI so that the items are registered under the same setting the
  // report's own script has.
  Script.ExtendedCharset = true;
  Script.AddRTTI();
  // Without this check the comparison below could pass on two lists that both lack the report's
  // classes.
  ASSERT_NE(report.Script()->FindClass(u"TfrxReport"), nullptr);
  EXPECT_EQ(List(*report.Script()), List(Script));
}

TEST_F(ReportDocumentTest, WithoutAnEngineARunIsAnError) {
  // The factories are shared by the whole process, so they are kept here and put back at the end
  // of the test.
  const TfrxEngineFactory engine = EngineFactory();
  const TfrxPreviewPagesFactory pages = PreviewPagesFactory();
  SetEngineFactories(nullptr, nullptr);
  // The report is constructed after the factories are cleared, which leaves it without an engine.
  TfrxReport report(nullptr);
  // Silent mode keeps the expected error in the list instead of opening a message box.
  report.EngineOptions()->SetNewSilentMode(simSilent);
  EXPECT_EQ(report.Engine(), nullptr);
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_EQ(report.Errors()->Count(), 1);
  // Nothing to print or export from.
  EXPECT_FALSE(report.Print());
  // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
  // later tests get their engine back. An ASSERT placed before it could skip the restore.
  SetEngineFactories(engine, pages);
}

TEST_F(ReportDocumentTest, ClearEmptiesTheDocumentButKeepsTheHostsEvents) {
  TfrxReport report(nullptr);
  // The report is passed as the owner and frees the page, so the test never deletes it.
  new TfrxReportPage(&report);
  report.DataSets()->Add(DataSet.get());
  report.Variables()->SetVariable(u"v", Variant(1));
  report.SetScriptLanguage(u"JScript");
  report.ScriptText()->SetText(u"var x;");
  report.SetOnStartReport(u"A");
  report.SetOnStopReport(u"B");
  report.SetOnRunDialogs(u"C");
  report.SetOnReportPrint(u"D");
  report.SetDotMatrixReport(true);
  report.SetDataSet(DataSet.get());
  bool called = false;
  report.OnBeginDoc = [&](TObject*) { called = true; };
  report.Clear();
  EXPECT_EQ(report.Objects()->Count(), 0);
  EXPECT_EQ(report.DataSets()->Count(), 0);
  EXPECT_EQ(report.Variables()->Count(), 0);
  EXPECT_EQ(report.ScriptLanguage(), u"ZoraduZivede");
  // The default script is back: "begin", an empty line and "end." make three lines.
  EXPECT_EQ(report.ScriptText()->Count(), 3);
  EXPECT_EQ(report.OnStartReport(), u"");
  EXPECT_EQ(report.OnStopReport(), u"");
  EXPECT_EQ(report.OnRunDialogs(), u"");
  // Of the four script event names set above, this one survives Clear while the other three are
  // emptied.
  EXPECT_EQ(report.OnReportPrint(), u"D");
  EXPECT_FALSE(report.DotMatrixReport());
  EXPECT_EQ(report.DataSet(), nullptr);
  // OnBeginDoc is a handler the host assigned in code, so clearing the document must leave it
  // callable.
  ASSERT_TRUE(report.OnBeginDoc);
  report.OnBeginDoc(nullptr);
  EXPECT_TRUE(called);
}

// The source sets values that differ from what the host holds, so each check afterwards tells
// whether the value came with the document or stayed the host's.
TEST_F(ReportDocumentTest, LoadingKeepsTheHostsSettingsButTheFewADocumentCarries) {
  TfrxReport source(nullptr);
  source.EngineOptions()->SetSilentMode(true);
  source.EngineOptions()->SetDoublePass(true);
  source.EngineOptions()->SetConvertNulls(false);
  source.EngineOptions()->SetIgnoreDevByZero(true);
  source.EngineOptions()->SetMaxMemSize(99);
  source.PreviewOptions()->SetOutlineVisible(true);
  source.PreviewOptions()->SetOutlineWidth(200);
  source.PreviewOptions()->SetModal(false);
  source.SetIniFile(u"other.ini");
  source.SetShowProgress(false);
  source.SetOldStyleProgress(true);
  source.Variables()->SetVariable(u"Kept", Variant(u"'yes'"));
  source.ScriptText()->SetText(u"begin\r\n  // script\r\nend.");
  const std::string bytes = SaveBytes(&source);

  TfrxReport host(nullptr);
  // The host picks a mode of its own, so a silent mode arriving from the document would be
  // noticed.
  host.EngineOptions()->SetNewSilentMode(simReThrow);
  Load(&host, bytes);
  EXPECT_EQ(host.EngineOptions()->NewSilentMode(), simReThrow);
  EXPECT_TRUE(host.EngineOptions()->DoublePass());
  EXPECT_FALSE(host.EngineOptions()->ConvertNulls());
  EXPECT_TRUE(host.EngineOptions()->IgnoreDevByZero());
  // The source saved 99, and the host still has its own 10: the memory limit does not travel,
  // although DoublePass, ConvertNulls and IgnoreDevByZero from the same options object do.
  EXPECT_EQ(host.EngineOptions()->MaxMemSize(), 10);
  EXPECT_TRUE(host.PreviewOptions()->OutlineVisible());
  EXPECT_EQ(host.PreviewOptions()->OutlineWidth(), 200);
  // The preview options are split as well: the outline's visibility and width come with the
  // document, but Modal stays as the host has it.
  EXPECT_TRUE(host.PreviewOptions()->Modal());
  EXPECT_EQ(host.IniFile(), u"\\Software\\Dizu Vuzarir");
  EXPECT_TRUE(host.ShowProgress());
  EXPECT_FALSE(host.OldStyleProgress());
  // The document's own content does come.
  EXPECT_EQ(VarToStr(host.Variables()->GetVariable(u"Kept")), u"'yes'");
  EXPECT_EQ(host.ScriptText()->Strings(1), u"  // script");
}

TEST_F(ReportDocumentTest, ThePasswordIsStoredShiftedAndAskedFor) {
  TfrxReport source(nullptr);
  source.ReportOptions()->SetPassword(u"Kz1رمز");
  const std::string bytes = SaveBytes(&source);
  // Stored with every code unit ten lower: the old format's convention, readable by anyone.
  String shifted = u"Kz1رمز";
  // For example "K", code 75, is stored as "A", code 65. The shift works on UTF-16 units, so the
  // Arabic letters move down by ten in the same way.
  for (Char& c : shifted) c = Char(c - 10);
  const String stored = FromUtf8(bytes);
  // The bytes were decoded from UTF-8 first, so the search compares the same UTF-16 units that the
  // loop above shifted.
  EXPECT_NE(stored.find(u"ReportOptions.Password=\"" + shifted + u"\""), String::npos);
  // Saving shifts only what is written; the source report keeps its readable password.
  EXPECT_EQ(source.ReportOptions()->Password(), u"Kz1رمز");

  {
    // The right answer opens the document.
    Integer asked = 0;
    TFixedPasswordAnswer answer(u"Kz1رمز", &asked);
    TfrxReport report(nullptr);
    new TfrxReportPage(&report);
    auto page = StreamOf(bytes);
    report.LoadFromStream(page.get());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(report.ReportOptions()->Password(), u"Kz1رمز");
    EXPECT_EQ(report.Errors()->Count(), 0);
  }
  {
    // A wrong one clears it, says so and shows it.
    TFixedPasswordAnswer answer(u"wrong");
    // The report is not silent here, so the error also opens a message box. The capture takes it,
    // which lets the test count it.
    TestSupport::TCapture boxes;
    TfrxReport report(nullptr);
    Load(&report, bytes);
    EXPECT_EQ(report.Errors()->Strings(0), ResourceTable()->Get(u"Invalid password"));
    EXPECT_EQ(report.ReportOptions()->Password(), u"");
    EXPECT_EQ(boxes.Shown.size(), 1u);
  }
  {
    // A password the host presets is not asked for.
    Integer asked = 0;
    TFixedPasswordAnswer answer(u"wrong", &asked);
    TfrxReport report(nullptr);
    // The preset has to be there before the load, because the load is what compares it with the
    // stored password and decides whether to ask.
    report.ReportOptions()->SetHiddenPassword(u"Kz1رمز");
    Load(&report, bytes);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(report.Errors()->Count(), 0);
    // Nor after a run, which reloads the report, nor is it lost.
    report.ScriptText()->SetText(u"begin end.");
    EXPECT_TRUE(report.PrepareReport()) << ErrorsOf(&report);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(report.ReportOptions()->Password(), u"Kz1رمز");
  }
  {
    // A preset password and a document without one: the document has none.
    TfrxReport report(nullptr);
    report.ReportOptions()->SetHiddenPassword(u"preset");
    // The argument is evaluated first, so the report saves itself while it has only the preset and
    // then loads those bytes. The preset is not written as the document's password, and loading
    // clears it.
    Load(&report, SaveBytes(&report));
    EXPECT_EQ(report.ReportOptions()->Password(), u"");
  }
}

TEST_F(ReportDocumentTest, CompressorAndCrypterHooks) {
  TPlugins plugins(TTestCompressor::StaticClass(), TTestCrypter::StaticClass());
  TfrxReport source(nullptr);
  auto* page = new TfrxReportPage(&source);
  page->SetName(u"Page1");
  source.ReportOptions()->SetCompressed(true);
  source.ReportOptions()->SetPassword(u"key");
  const std::string bytes = SaveBytes(&source);
  // Compression is the outer layer: the document is encrypted first and the result is compressed,
  // so a load has to undo them in the opposite order.
  EXPECT_EQ(bytes.rfind("ZC", 0), 0u);
  // Compressed, the encrypted document is not readable as such.
  const std::string plain = BytesOf(*[&] {
    auto s = StreamOf(bytes.substr(2));
    auto out = std::make_unique<TMemoryStream>();
    // The two marker bytes are skipped before inflating, as in TTestCompressor::Decompress.
    TBytes inflated = InflateBuffer(bytes.data() + 2, Integer(bytes.size() - 2));
    out->WriteBuffer(inflated.data(), Int64(inflated.size()));
    return out;
  }());
  EXPECT_EQ(plain.rfind("XC", 0), 0u);

  {
    TfrxReport report(nullptr);
    // The preset password doubles as the key passed to the crypter.
    report.ReportOptions()->SetHiddenPassword(u"key");
    Load(&report, bytes);
    EXPECT_EQ(report.Errors()->Count(), 0) << ErrorsOf(&report);
    EXPECT_NE(report.FindObject(u"Page1"), nullptr);
    // A crypter's document keeps its password unshifted.
    EXPECT_EQ(report.ReportOptions()->Password(), u"key");
  }
  {
    // The wrong key decrypts to no XML: reported as a wrong password.
    TestSupport::TCapture boxes;
    TfrxReport report(nullptr);
    // This key differs from the right one only in its third character, by one bit, so every third
    // byte comes out with its lowest bit flipped. A leading "<?xml" would read "<?yml", which is
    // enough to stop it from being XML.
    report.ReportOptions()->SetHiddenPassword(u"kex");
    Load(&report, bytes);
    // IndexOf gives -1 for a missing line, so 0 means that the message is there and comes first.
    EXPECT_EQ(report.Errors()->IndexOf(ResourceTable()->Get(u"Invalid password")), 0);
  }
  {
    // A plain document reads as such with both plug-ins there.
    TfrxReport plainSource(nullptr);
    auto* plainPage = new TfrxReportPage(&plainSource);
    plainPage->SetName(u"Plain");
    TMemoryStream ms;
    // The qualified call runs the base class's save instead of the report's, so the output is bare
    // XML that neither plug-in has touched.
    plainSource.TfrxComponent::SaveToStream(&ms);
    TfrxReport report(nullptr);
    Load(&report, BytesOf(ms));
    EXPECT_EQ(report.Errors()->Count(), 0) << ErrorsOf(&report);
    EXPECT_NE(report.FindObject(u"Plain"), nullptr);
  }
  {
    // A decompression that fails leaves the report as it was.
    TestSupport::TCapture boxes;
    TfrxReport report(nullptr);
    auto* kept = new TfrxReportPage(&report);
    kept->SetName(u"Kept");
    Load(&report, "ZC");
    EXPECT_EQ(report.Errors()->Strings(0), ResourceTable()->Get(u"clDecompressError"));
    // The same page object has to be found, which shows that the decompression fails before the
    // load clears anything.
    EXPECT_EQ(report.FindObject(u"Kept"), kept);
    EXPECT_EQ(boxes.Shown.size(), 1u);
  }
}

TEST_F(ReportDocumentTest, EveryLoadEndsWithADataPageFirst) {
  TfrxReport report(nullptr);
  Load(&report,
       "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Page1\"/></TfrxReport>");
  // An ASSERT, because the lines below index both pages.
  ASSERT_EQ(report.PagesCount(), 2);
  EXPECT_TRUE(report.Pages(0)->Is<TfrxDataPage>());
  EXPECT_EQ(report.Pages(0)->Name(), u"Data");
  EXPECT_EQ(report.Pages(1)->Name(), u"Page1");

  // An object already called Data leaves the data page a name of its own.
  TfrxReport named(nullptr);
  Load(&named, "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Data\"/></TfrxReport>");
  ASSERT_EQ(named.Objects()->Count(), 2);
  EXPECT_TRUE(named.Objects()->Items(0)->Is<TfrxDataPage>());
  EXPECT_EQ(named.Objects()->Items(0)->Name(), u"DataPage1");

  // Dialog components found elsewhere move onto it, side by side.
  TfrxReport moved(nullptr);
  auto* page = new TfrxReportPage(&moved);
  // One data set sits on a page and the other directly in the report, so both places are searched.
  auto* a = new TfrxUserDataSet(page);
  auto* b = new TfrxUserDataSet(&moved);
  moved.CheckDataPage();
  TfrxComponent* data = moved.Objects()->Items(0);
  EXPECT_EQ(a->Parent(), data);
  EXPECT_EQ(b->Parent(), data);
  EXPECT_EQ(a->Left(), 60);
  // The first one lands at 60 and the next is 64 further right, 60 + 64 = 124, both in the same
  // row.
  EXPECT_EQ(b->Left(), 124);
  EXPECT_EQ(b->Top(), 20);
  // A report with a data page is left alone.
  moved.CheckDataPage();
  // The two objects are the report page and the data page; a second call that built another data
  // page would make three.
  EXPECT_EQ(moved.Objects()->Count(), 2);
}

TEST_F(ReportDocumentTest, FilesAreLoadedAndReplacedWhole) {
  TestSupport::TempDir dir;
  const String missing = FromUtf8((dir / "missing.xml").string());
  TfrxReport report(nullptr);
  new TfrxReportPage(&report);
  report.SetFileName(u"before");
  // A failed load returns false, yet the report has already lost its page and its file name,
  // unlike the failed decompression above.
  EXPECT_FALSE(report.LoadFromFile(missing));
  EXPECT_EQ(report.Objects()->Count(), 0);
  EXPECT_EQ(report.FileName(), u"");
  // With true as the second argument the same failure is raised as an exception instead of
  // returned.
  EXPECT_THROW(report.LoadFromFile(missing, true), EFOpenError);

  const String file = FromUtf8((dir / "r.xml").string());
  auto* page = new TfrxReportPage(&report);
  page->SetName(u"Page1");
  report.SaveToFile(file);
  TfrxReport read(nullptr);
  EXPECT_TRUE(read.LoadFromFile(file));
  EXPECT_EQ(read.FileName(), file);
  EXPECT_NE(read.FindObject(u"Page1"), nullptr);
  // No temporary file is left beside it.
  Integer files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(ReportDocumentTest, AnAbsoluteTemplateNameIsSavedRelative) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  const String base = FromUtf8((dir / "sub" / "base.xml").string());
  {
    TfrxReport templ(nullptr);
    new TfrxReportPage(&templ);
    // The template is saved and its report destroyed before the child refers to it, so only the
    // file on disk is left to be found.
    templ.SaveToFile(base);
  }
  TfrxReport report(nullptr);
  report.SetParentReport(base);
  const String target = FromUtf8((dir / "child.xml").string());
  report.SaveToFile(target);
  // Seen from the folder of child.xml, the template is sub/base.xml, written with a forward slash.
  // Saving changes the property of the report itself too, not just the text in the file.
  EXPECT_EQ(report.ParentReport(), u"sub/base.xml");
  TfrxReport read(nullptr);
  ASSERT_TRUE(read.LoadFromFile(target));
  // Loading finds the template again from the relative name and builds the parent report from it.
  EXPECT_NE(read.ParentReportObject(), nullptr);
}

TEST_F(ReportDocumentTest, WithoutStoreInDFMAFormDescriptionCarriesNoContent) {
  TfrxReport report(nullptr);
  report.SetName(u"Report1");
  report.DataSets()->Add(DataSet.get());
  report.Variables()->SetVariable(u"v", Variant(1));
  TfrxStyles sheet;
  sheet.Add()->SetName(u"Header");
  report.SetStyles(&sheet);
  // The full description is checked first, so that the names missing from the bare one below are
  // known to appear when the content is stored.
  const String full = WriteComponentToText(&report);
  EXPECT_NE(full.find(u"ScriptText"), String::npos);
  EXPECT_NE(full.find(u"Datasets"), String::npos);
  EXPECT_NE(full.find(u"Variables"), String::npos);
  EXPECT_NE(full.find(u"Style"), String::npos);
  report.SetStoreInDFM(false);
  const String bare = WriteComponentToText(&report);
  // The space after "Style" keeps the search from matching longer names such as OldStyleProgress.
  // The word "begin" stands for the script's text.
  for (const Char* absent : {u"begin", u"Datasets", u"Variables", u"Style "})
    EXPECT_EQ(bare.find(absent), String::npos) << ToUtf8(absent) << "\n" << ToUtf8(bare);
}

// A form description that changes an inherited object the reader cannot find under its owner
// (here a memo of Band1 that the description lists under Band2) finds it in the report.
TEST_F(ReportDocumentTest, AnInheritedObjectIsFoundAnywhereInTheReport) {
  TfrxReport report(nullptr);
  report.SetName(u"Report1");
  auto* page = new TfrxReportPage(&report);
  page->SetName(u"Page1");
  auto* band1 = new TfrxMasterData(page);
  band1->SetName(u"Band1");
  auto* band2 = new TfrxMasterData(page);
  band2->SetName(u"Band2");
  auto* memo = new TfrxMemoView(band1);
  memo->SetName(u"Memo1");
  const String text =
      u"object Report1: TfrxReport\n"
      u"  inherited Page1: TfrxReportPage\n"
      u"    inherited Band2: TfrxMasterData\n"
      u"      inherited Memo1: TfrxMemoView\n"
      u"        Left = 7\n"
      u"      end\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  ReadComponentFromText(text, &report);
  EXPECT_EQ(memo->Left(), 7);
  // Reading changes the memo's property but does not move it, although the description lists it
  // under the other band.
  EXPECT_EQ(memo->Parent(), band1);
  // A name the report does not have either is still an error.
  const String missing =
      u"object Report1: TfrxReport\n"
      u"  inherited Page1: TfrxReportPage\n"
      u"    inherited Memo9: TfrxMemoView\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  EXPECT_THROW(ReadComponentFromText(missing, &report), EReadError);
}

TEST_F(ReportDocumentTest, SettingsStoreFolderPrinterAndDesigner) {
  TfrxReport report(nullptr);
  // GetIniFile returns an object the caller has to free, so the result goes straight into a
  // unique_ptr.
  std::unique_ptr<TCustomIniFile> store(report.GetIniFile());
  EXPECT_TRUE(store->Is<TRegistryIniFile>());
  TestSupport::TempDir dir;
  // A file path in place of the registry path makes the same call return a store backed by an ini
  // file.
  report.SetIniFile(FromUtf8((dir / "report.ini").string()));
  store.reset(report.GetIniFile());
  EXPECT_TRUE(store->Is<TIniFile>());
  EXPECT_EQ(report.GetApplicationFolder(), ExtractFilePath(ExeFileName()));

  std::vector<Integer> chosen;
  // The first function stands in for the printer lookup: it gives an index, ignoring case, or -1
  // for an unknown name. The second records each index the report selects.
  SetInstalledPrinters({[](const String& Name) { return AnsiSameText(Name, u"laser") ? 1 : -1; },
                        [&](Integer Index) { chosen.push_back(Index); }});
  report.SelectPrinter();  // the default printer: stays
  report.PrintOptions()->SetPrinter(u"LASER");
  report.SelectPrinter();
  // The second function refers to the local vector, so the hooks are removed before the test
  // returns.
  SetInstalledPrinters({});
  // One entry proves two things: the default printer selected nothing, and "LASER" was matched to
  // index 1.
  EXPECT_EQ(chosen, std::vector<Integer>{1});

  // No designer exists: the entry points change nothing.
  report.DesignReport();
  report.DesignReport(nullptr, nullptr);
  report.DesignReportInPanel(nullptr);
  EXPECT_FALSE(report.DesignPreviewPage());
  EXPECT_FALSE(report.Modified());
}

}  // namespace
