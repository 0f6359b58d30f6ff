// Report XML through the serializer: golden files read and written byte for byte, every kind of
// property, defaults, references, collections in form data, random trees round-tripped, and
// hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "platform/classes/Filer.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/document/ShapeView.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/XmlSerializer.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelTestClasses.h"

using namespace FrxAlign;

using namespace ModelFixtures;

namespace {

// Children are saved and default values left out unless the caller says otherwise. The raw stream
// content is returned, so a comparison covers line breaks, attribute order and number formatting
// as well as the values.
std::string SaveBytes(TfrxComponent* c, bool SaveChildren = true, bool Defaults = false) {
  TMemoryStream ms;
  c->SaveToStream(&ms, SaveChildren, Defaults);
  return BytesOf(ms);
}

// The serializer's reading alone: a report's own load adds its data page, keeps the host's
// settings and reports errors by its silent mode (see the report tests).
void LoadBytes(TfrxComponent* c, const std::string& bytes) {
  // The stream is held in a local so that it lives until the load has finished. The qualified call
  // below binds straight to the base class's loader and bypasses any override in the report.
  auto s = StreamOf(bytes);
  c->TfrxComponent::LoadFromStream(s.get());
}

// The body must bring its own single root element; only the XML declaration and a CRLF are put
// before it.
std::string Doc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n" + body;
}

// Gives null both when no object has the name and when the one found is of another class, so a
// single null check covers both.
template <class T>
T* Find(TfrxComponent* root, const char16_t* name) {
  return dynamic_cast<T*>(root->FindObject(name));
}

// The moment the golden files were written at.
constexpr TDateTime PinnedNow = 45000.25;

class XmlSerializerTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each TEST_F and runs this first, so a test does not depend on
  // another one having run before it.
  void SetUp() override { EnsureModelUnits(); }
};

// The page with bands and memos of the golden file, built in code.
void BuildPageWithBands(TfrxReport& report) {
  // Each object gets its parent through the constructor and is not deleted here; the report frees
  // its tree. The names, numbers and properties set below are all compared byte for byte with the
  // golden file, so a change here needs the same change there.
  auto* page = new TTestPage(&report);
  page->SetName(u"Page1");
  auto* band = new TTestBand(page);
  band->SetName(u"MasterData1");
  band->SetBounds(0, 20, 718.1107L, 18.89765L);
  auto* m1 = new TTestMemo(band);
  m1->SetName(u"Memo1");
  m1->SetBounds(0, 0, 94.48825L, 18.89765L);
  m1->SetText(u"[UserDataSet1.\"Name\"]");
  auto* m2 = new TTestMemo(band);
  m2->SetName(u"Memo2");
  m2->SetBounds(94.48825L, 0, 200, 18.89765L);
  m2->SetAlign(baLeft);
  // A font of its own takes the memo off its parent's font. The reading test checks this as
  // ParentFont being false.
  TFont f;
  f.SetName(u"Tahoma");
  f.SetSize(12);
  f.SetColor(clRed);
  f.SetStyle(TFontStyles{fsBold});
  m2->SetFont(&f);
  m2->SetOnBeforePrint(u"Memo2OnBeforePrint");
  m2->SetText(u"line one\r\nline two");
  auto* footer = new TTestBand(page);
  footer->SetName(u"PageFooter1");
  footer->SetBounds(0, 100, 718.1107L, 22.67718L);
  footer->SetVisible(false);
  auto* m3 = new TTestMemo(footer);
  m3->SetName(u"Memo3");
  m3->SetTag(7);
  // The angle brackets and the ampersand have a meaning in XML, so this value comes back whole
  // only if it is escaped on writing and unescaped on reading.
  m3->SetDescription(u"<total> & more");
  m3->SetBounds(-3.5L, 1.25L, 100, 20);
  m3->SetAutoWidth(true);
  auto* data = new TTestPage(&report);
  data->SetName(u"Data");
  data->SetPaperWidth(297);
  auto* ds = new TfrxDataSet(data);
  ds->SetName(u"UserDataSet1");
  // The data set is made after the band that uses it, so the link can only be set here. The file
  // carries it as a name, and reading must turn that name back into the data set of the new
  // report.
  band->SetDataSet(ds);
}

TEST_F(XmlSerializerTest, PageWithBandsAndMemosMatchesTheGoldenFileBothWays) {
  // A new report takes the time of day as its creation date.
  TestSupport::ScopedClock clock(PinnedNow);
  const std::string golden = Fixture("serializer/page_bands_memos.xml");
  TfrxReport built(nullptr);
  BuildPageWithBands(built);
  // Writing is checked apart from reading, so a failure here points at the writer or at the tree
  // built in code, and a failure further down at the reader.
  EXPECT_EQ(SaveBytes(&built), golden);

  TfrxReport read(nullptr);
  LoadBytes(&read, golden);
  EXPECT_EQ(read.Errors()->Count(), 0) << ToUtf8(read.Errors()->Text());
  // The loaded report must save to the same bytes, so reading lost and changed nothing. The checks
  // of single values below are still needed, because a mistake made alike in reading and writing
  // would cancel out in the bytes.
  EXPECT_EQ(SaveBytes(&read), golden);

  auto* band = Find<TTestBand>(&read, u"MasterData1");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->DataSet(), read.FindObject(u"UserDataSet1"));
  auto* m2 = Find<TTestMemo>(&read, u"Memo2");
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m2->Parent(), band);
  EXPECT_EQ(m2->Memo()->Count(), 2);
  // Lines count from 0, and the CRLF in "line one\r\nline two" splits the text in two.
  EXPECT_EQ(m2->Memo()->Strings(1), u"line two");
  EXPECT_EQ(m2->Font()->Name(), u"Tahoma");
  EXPECT_FALSE(m2->ParentFont());
  EXPECT_EQ(m2->Align(), baLeft);
  auto* m3 = Find<TTestMemo>(&read, u"Memo3");
  ASSERT_NE(m3, nullptr);
  EXPECT_EQ(m3->Description(), u"<total> & more");
  EXPECT_EQ(m3->Left(), -3.5L);
  EXPECT_EQ(m3->Tag(), 7);
  EXPECT_FALSE(Find<TTestBand>(&read, u"PageFooter1")->Visible());
  // Objects read from a file belong to the report and are no longer loading.
  EXPECT_EQ(m3->Owner(), &read);
  EXPECT_FALSE(m3->IsLoading());
}

TEST_F(XmlSerializerTest, EveryPropertyKindMatchesTheGoldenFileBothWays) {
  TestSupport::ScopedClock clock(PinnedNow);
  const std::string golden = Fixture("serializer/every_kind.xml");
  TTestReport built(nullptr);
  built.Variables()->SetVariable(u"x", Variant(u"1"));
  auto* page = new TTestPage(&built);
  page->SetName(u"Page1");
  auto* memo = new TTestMemo(page);
  memo->SetName(u"Memo1");
  memo->SetBounds(0, 0, 10, 10);
  memo->SetText(u"سلام");
  auto* k = new TTestKinds(page);
  k->SetName(u"Kinds1");
  k->SetBounds(1.5L, 2, 3, 4);
  k->FInteger = -7;
  k->FChar = 'Z';
  k->FWChar = u'ص';
  k->SetAlign(baRight);
  k->FBool = true;
  k->FSet = TfrxRestrictions{rfDontModify, rfDontMove};
  // This is 2^53 + 1, the first whole number a double cannot hold. A detour through double would
  // turn it into 9007199254740992 and fail the check after reading.
  k->FInt64 = 9007199254740993LL;
  // An eighth is exact in binary, so the value can be compared with plain equality after reading.
  k->FFloat = -0.125L;
  // The whole part counts days and the fraction is the time of day, so .5 is noon.
  k->FDate = 45000.5;
  // Currency counts ten-thousandths, so the raw value 123456 is 12.3456 and uses all four
  // decimals.
  k->FCurr = Currency::FromRaw(123456);
  k->FStr = u"a & b <c> \"q\"";
  k->FAnsi = "abc";
  k->FVar = Variant(42);
  k->FColor = clRed;
  k->FRef = memo;
  // The blank middle line must survive and the last line break must not start a fourth line, so
  // the count after reading is 3.
  k->Lines()->SetText(u"one\r\n\r\nthree\r\n");
  k->SubFont()->SetName(u"Arial");
  k->SubFont()->SetSize(10);
  k->SubFont()->SetColor(clLime);
  k->SubFont()->SetStyle(TFontStyles{fsItalic, fsUnderline});
  k->FExtra = 100;
  EXPECT_EQ(SaveBytes(&built), golden);

  TTestReport read(nullptr);
  LoadBytes(&read, golden);
  EXPECT_EQ(read.Errors()->Count(), 0) << ToUtf8(read.Errors()->Text());
  EXPECT_EQ(SaveBytes(&read), golden);
  auto* r = Find<TTestKinds>(&read, u"Kinds1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FInteger, -7);
  EXPECT_EQ(r->FChar, 'Z');
  EXPECT_EQ(r->FWChar, u'ص');
  EXPECT_EQ(r->Align(), baRight);
  EXPECT_TRUE(r->FBool);
  EXPECT_EQ(r->FSet, (TfrxRestrictions{rfDontModify, rfDontMove}));
  EXPECT_EQ(r->FInt64, 9007199254740993LL);  // all 64 bits, not the low 32
  EXPECT_EQ(r->FFloat, -0.125L);
  EXPECT_EQ(r->FDate, 45000.5);
  EXPECT_EQ(r->FCurr.Value, 123456);
  EXPECT_EQ(r->FStr, u"a & b <c> \"q\"");
  // Compared as text, so this check does not settle whether the value comes back as a number or as
  // a string.
  EXPECT_EQ(VarToStr(r->FVar), u"42");
  EXPECT_EQ(r->FColor, clRed);
  // The reference must lead to the memo of the report just read, found by its name, and not to the
  // one in the report built above.
  EXPECT_EQ(r->FRef, read.FindObject(u"Memo1"));
  EXPECT_EQ(r->Lines()->Count(), 3);
  EXPECT_EQ(r->SubFont()->Color(), clLime);
  EXPECT_EQ(r->FExtra, 100);
  EXPECT_EQ(Find<TTestMemo>(&read, u"Memo1")->Memo()->Strings(0), u"سلام");
  ASSERT_EQ(read.Variables()->Count(), 1);
  EXPECT_EQ(VarToStr(read.Variables()->GetVariable(u"x")), u"1");
}

TEST_F(XmlSerializerTest, DefaultsAncestorsAndValueForms) {
  TfrxReport report(nullptr);
  auto* k = new TTestKinds(&report);
  // With no stream the serializer only turns objects into attribute text and back. The owner set
  // next is the report it works for.
  TfrxXMLSerializer s(nullptr);
  s.SetOwner(&report);
  // Declared defaults are left out; floats without an ancestor are written even when 0.
  String text = s.ObjToXML(k);
  EXPECT_EQ(text.find(u"IntegerProp"), String::npos);
  EXPECT_EQ(text.find(u"BoolProp"), String::npos);
  // The space before the name is the separator between attributes, so the search cannot match the
  // tail of a longer name. The checks for absence leave it out and are stricter for it.
  EXPECT_NE(text.find(u" FloatProp=\"0\""), String::npos);
  s.SetSerializeDefaultValues(true);
  text = s.ObjToXML(k);
  EXPECT_NE(text.find(u" IntegerProp=\"0\""), String::npos);
  EXPECT_NE(text.find(u" BoolProp=\"False\""), String::npos);
  // The setting stays on the serializer, and the checks below expect unchanged values to be left
  // out again.
  s.SetSerializeDefaultValues(false);

  // Against an ancestor only what differs is written; floats within 1e-6 count as equal.
  TTestKinds ancestor(nullptr);
  // The two floats differ by 5e-7, half of the tolerance, so FloatProp is left out. Without an
  // ancestor it would be written whatever its value.
  k->FFloat = 1.0L;
  ancestor.FFloat = 1.0L + 5e-7L;
  k->FInteger = 3;
  text = s.ObjToXML(k, String(), &ancestor);
  EXPECT_EQ(text.find(u"FloatProp"), String::npos);
  EXPECT_NE(text.find(u" IntegerProp=\"3\""), String::npos);
  // Width is a float that neither object has changed. Its absence shows that properties inherited
  // from the base class are compared with the ancestor too.
  EXPECT_EQ(text.find(u"Width"), String::npos);

  // A prefix goes before every name, sub-objects included.
  text = s.ObjToXML(k, u"Obj.");
  EXPECT_NE(text.find(u" Obj.SubFont.Name=\"Tahoma\""), String::npos);

  // Numbers keep "." whatever the process settings say, and read back with either separator.
  TFormatSettings saved = FormatSettings;
  // FormatSettings is shared by the whole process, so the saved copy is put back below. The check
  // in between is an EXPECT, which does not leave the function early and so cannot skip the
  // restore.
  FormatSettings.DecimalSeparator = u',';
  k->FFloat = 2.5L;
  text = s.ObjToXML(k);
  EXPECT_NE(text.find(u" FloatProp=\"2.5\""), String::npos);
  // One text uses both separators while the process setting is a comma: "7,25" must give 7.25 and
  // "1.5" must give 1.5.
  s.XMLToObj(u" FloatProp=\"7,25\" Left=\"1.5\"", k);
  FormatSettings = saved;
  EXPECT_EQ(k->FFloat, 7.25L);
  EXPECT_EQ(k->Left(), 1.5L);
  EXPECT_EQ(s.Errors()->Count(), 0);
}

TEST_F(XmlSerializerTest, ReadingAttributeForms) {
  TfrxReport report(nullptr);
  auto* k = new TTestKinds(&report);
  auto* memo = new TTestMemo(&report);
  TfrxXMLSerializer s(nullptr);
  s.SetOwner(&report);
  // The cases run in order on the same object, so values pile up and each Holds looks only at what
  // its own text sets. Enums are taken by number or by name in any letter case, property names in
  // any case and with spaces around them. A set is a number of bits: 12 is 4 + 8, bits 2 and 3,
  // which are rfDontMove and rfDontDelete. The short names l, t, w and h reach Left, Top, Width
  // and Height.
  struct TCase {
    const char16_t* Text;
    std::function<bool()> Holds;
  } cases[] = {
      {u" EnumProp=\"2\"", [&] { return k->Align() == baRight; }},
      {u" EnumProp=\"baclient\"", [&] { return k->Align() == baClient; }},
      {u" BoolProp=\"True\"", [&] { return k->FBool; }},
      {u" SetProp=\"12\"", [&] { return k->FSet == TfrxRestrictions{rfDontMove, rfDontDelete}; }},
      {u"  intEGERprop = \"-12\"  ", [&] { return k->FInteger == -12; }},
      {u" l=\"10,5\" t=\"2\" w=\"30\" h=\"40\"",
       [&] { return k->Left() == 10.5L && k->Top() == 2 && k->Width() == 30 && k->Height() == 40; }},
      {u" SubFont.Name=\"Courier New\"", [&] { return k->SubFont()->Name() == u"Courier New"; }},
      {u" Lines.Text=\"a&#13;&#10;b\"", [&] { return k->Lines()->Count() == 2; }},
      {u" StrProp=\"&#60;&amp;&#62;\"", [&] { return k->FStr == u"<&>"; }},
      {u" VarProp=\"x&#34;y\"", [&] { return VarIsStr(k->FVar) && VarToStr(k->FVar) == u"x\"y"; }},
  };
  for (auto& c : cases) {
    s.XMLToObj(c.Text, k);
    EXPECT_TRUE(c.Holds()) << ToUtf8(c.Text);
  }
  // For a memo both x and u stand for the text. The second reading replaces the two lines of the
  // first and does not add to them.
  s.XMLToObj(u" x=\"plain&#13;&#10;two\"", memo);
  EXPECT_EQ(memo->Memo()->Count(), 2);
  s.XMLToObj(u" u=\"third\"", memo);
  // The text is kept as a list of lines, so it reads back with a line break after the last one
  // even though the file had none.
  EXPECT_EQ(memo->Text(), u"third\r\n");
  // Unknown names, and unknown properties of a sub-object, change nothing and say nothing.
  s.XMLToObj(u" Nothing=\"1\" SubFont.Xyz=\"1\" Font.Name.Deeper=\"x\"", k);
  EXPECT_EQ(s.Errors()->Count(), 0) << ToUtf8(s.Errors()->Text());
}

TEST_F(XmlSerializerTest, BadValuesAreRecordedAndTheRestIsApplied) {
  TfrxReport report(nullptr);
  auto* k = new TTestKinds(&report);
  TfrxXMLSerializer s(nullptr);
  s.SetOwner(&report);
  // Six values fail: a word for an integer, an unknown enum name, a float past the range of
  // Extended, a set number with only bit 10, and two dotted names whose first part holds no
  // object. Left stands last to show that reading goes on after each failure.
  s.XMLToObj(u" IntegerProp=\"abc\" EnumProp=\"baNowhere\" Width=\"1e99999\" SetProp=\"1024\""
             u" Ref.Name=\"x\" IntegerProp.Sub=\"1\" Left=\"5\"",
             k);
  EXPECT_EQ(k->Left(), 5);
  EXPECT_EQ(k->FInteger, 0);
  // One line for each failure; the dotted names whose leading part holds no object are among
  // them (the walk stops there).
  EXPECT_EQ(s.Errors()->Count(), 6) << ToUtf8(s.Errors()->Text());
  EXPECT_NE(s.Errors()->Text().find(u"Ref holds no object"), String::npos);
  // Malformed attribute text ends the reading with a line of its own.
  TfrxXMLSerializer s2(nullptr);
  // The closing quote of Top is missing. Attributes are applied from left to right, so Left is
  // already 7 when the reading stops.
  s2.XMLToObj(u" Left=\"7\" Top=\"8", k);
  EXPECT_EQ(k->Left(), 7);
  EXPECT_EQ(s2.Errors()->Count(), 1);
}

// The load errors go to the report's error list the user reads: in a Persian (right-to-left)
// application they are Persian, with the file's names kept left to right.
TEST_F(XmlSerializerTest, LoadErrorsSpeakTheApplicationsLanguage) {
  const TBiDiMode oldMode = Application->BiDiMode();
  // The mode belongs to the whole application. The guard puts it back even when an ASSERT below
  // returns early or an exception leaves the test. It captures oldMode by reference, which works
  // because oldMode is declared first and so outlives it.
  TScopeExit restore([&] { Application->SetBiDiMode(oldMode); });
  // The expected Persian texts are built with the same isolating function, so the direction marks
  // around the names are part of the comparison. The English texts hold the bare names.
  const String ref = IsolateLeftToRight(u"Ref"), x = IsolateLeftToRight(u"X");
  struct TCase {
    TBiDiMode Mode;
    String NoObject, Malformed, NotReportObject;
  } cases[] = {
      {bdLeftToRight, u"Ref holds no object", u"Malformed attribute text: ",
       u"X is not a report object"},
      {bdRightToLeft, ref + u" شیئی ندارد", u"متن ویژگی‌ها نادرست است: ", x + u" شیء گزارش نیست"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode == bdRightToLeft ? "Persian" : "English");
    Application->SetBiDiMode(c.Mode);
    TfrxReport report(nullptr);
    auto* k = new TTestKinds(&report);
    TfrxXMLSerializer s(nullptr);
    s.SetOwner(&report);
    // Two failures in one text: Ref is null, so Ref.Name has nothing to apply to, and Top has no
    // closing quote. The good Left between them adds no line.
    s.XMLToObj(u" Ref.Name=\"x\" Left=\"7\" Top=\"8", k);
    ASSERT_EQ(s.Errors()->Count(), 2) << ToUtf8(s.Errors()->Text());
    EXPECT_NE(s.Errors()->Text().find(c.NoObject), String::npos) << ToUtf8(s.Errors()->Text());
    EXPECT_NE(s.Errors()->Text().find(c.Malformed), String::npos) << ToUtf8(s.Errors()->Text());
    // A name the file gives to an object of the report that is no report object.
    TComponent* other = new TComponent(&report);
    other->SetName(u"X");
    // This clash is raised as an exception, unlike the bad values above, which only add lines to
    // Errors. If nothing is thrown the message stays empty and the search below fails.
    String message;
    try {
      LoadBytes(&report, Doc("<TfrxReport><TTestView Name=\"X\"/></TfrxReport>"));
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_NE(message.find(c.NotReportObject), String::npos) << ToUtf8(message);
    delete other;
  }
}

TEST_F(XmlSerializerTest, HostileDocumentsGiveErrorsNeverForeignObjects) {
  // The expected text comes from the same resource table as the program's messages, so the test
  // does not repeat its wording.
  const String cantFind = ResourceTable()->Get(u"xrCantFindClass");
  // A refused class costs one error line and takes its subtree along. In the first case A is
  // refused, B inside it is skipped without a line of its own and C is still read, which makes 1
  // error and 1 child. Bad values cost a line each but keep the object: "absurd numbers" gives 2
  // errors and 1 child. A reference to a missing name is dropped silently, while one to an object
  // of the wrong class is reported.
  struct TCase {
    const char* Name;
    std::string Body;
    Integer Errors;     // lines expected in Errors
    Integer Children;   // objects of the report afterwards
  } cases[] = {
      {"unregistered class skips its subtree",
       "<TfrxReport><TNoSuchClass Name=\"A\"><TTestView Name=\"B\"/></TNoSuchClass>"
       "<TTestView Name=\"C\"/></TfrxReport>",
       1, 1},
      {"a class that is no report object", "<TfrxReport><TStringList Name=\"A\"/></TfrxReport>", 1,
       0},
      {"a plain component", "<TfrxReport><TComponent Name=\"A\"/></TfrxReport>", 1, 0},
      {"an abstract report class", "<TfrxReport><TTestAbstractView Name=\"A\"/></TfrxReport>", 1,
       0},
      {"inherited element with nothing to inherit",
       "<TfrxReport><inherited Name=\"A\"><TTestView Name=\"B\"/></inherited></TfrxReport>", 0, 0},
      {"a name that is no identifier", "<TfrxReport><TTestView Name=\"1 2\"/></TfrxReport>", 1, 1},
      {"a reference to a missing object",
       "<TfrxReport><TTestKinds Name=\"K\" Ref=\"Missing\"/></TfrxReport>", 0, 1},
      {"a reference to an object of the wrong class",
       "<TfrxReport><TTestView Name=\"V\"/><TTestBand Name=\"B\" DataSet=\"V\"/></TfrxReport>", 1,
       2},
      {"a sub-object given as a reference",
       "<TfrxReport><TTestKinds Name=\"K\" SubFont=\"K\"/></TfrxReport>", 1, 1},
      {"the same name twice reuses the first object",
       "<TfrxReport><TTestPage Name=\"P\"><TTestView Name=\"P\"/></TTestPage></TfrxReport>", 0, 1},
      {"a root tag no class answers to skips the whole document",
       "<TFooBar ScriptLanguage=\"JScript\"><TTestPage Name=\"P\"/></TFooBar>", 1, 0},
      {"absurd numbers", "<TfrxReport><TTestView Name=\"V\" Width=\"1e400000\" Left=\"--1\"/></TfrxReport>",
       2, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport report(nullptr);
    LoadBytes(&report, Doc(c.Body));
    EXPECT_EQ(report.Errors()->Count(), c.Errors) << ToUtf8(report.Errors()->Text());
    TListOf<TfrxComponent>* all = report.AllObjects();
    EXPECT_EQ(all->Count(), c.Children);
    // AllObjects covers the report's tree. This loop goes over everything the report owns, so a
    // foreign component that was created but never placed in the tree would be caught as well.
    for (Integer i = 0; i < report.ComponentCount(); ++i)
      EXPECT_TRUE(report.Components(i)->Is<TfrxComponent>());
  }
  TfrxReport report(nullptr);
  LoadBytes(&report, Doc("<TfrxReport><TNoSuchClass/></TfrxReport>"));
  EXPECT_EQ(report.Errors()->Strings(0), cantFind + u" TNoSuchClass");
  // The root's own attributes are not taken from an element of a foreign class either.
  TfrxReport foreign(nullptr);
  // The language is noted before the load, so the test does not depend on what the default is.
  const String language = foreign.ScriptLanguage();
  LoadBytes(&foreign, Doc("<TFooBar ScriptLanguage=\"JScript\"><TTestPage Name=\"P\"/></TFooBar>"));
  EXPECT_EQ(foreign.Errors()->Strings(0), cantFind + u" TFooBar");
  EXPECT_EQ(foreign.ScriptLanguage(), language);
}

TEST_F(XmlSerializerTest, BrokenDocumentsRaiseAndLeaveASoundTree) {
  const std::string golden = Fixture("serializer/page_bands_memos.xml");
  // The cuts go from an empty file through the first bytes and the middle to 20 bytes short of the
  // end. The sizes are unsigned, so the golden file must hold at least 20 bytes or the last one
  // would wrap round.
  for (size_t cut : {size_t(0), size_t(10), size_t(70), golden.size() / 2, golden.size() - 20}) {
    TfrxReport report(nullptr);
    auto s = StreamOf(golden.substr(0, cut));
    try {
      // Whether a given cut raises is left open here. An exception of a type other than Exception
      // would escape the handler and fail the test.
      report.TfrxComponent::LoadFromStream(s.get());
    } catch (const Exception&) {
    }
    // Whatever was read is a proper tree the report can save and free.
    SaveBytes(&report);
  }
  TfrxReport report(nullptr);
  // The same report takes both broken inputs, so the second load starts on whatever tree the first
  // one left behind and must still raise.
  EXPECT_THROW(LoadBytes(&report, golden.substr(0, golden.size() / 2)), TfrxInvalidXMLException);
  EXPECT_THROW(LoadBytes(&report, "not xml at all"), TfrxInvalidXMLException);
}

TEST_F(XmlSerializerTest, DeepNestingAndHugeValues) {
  // Nesting the reader accepts loads; deeper nesting is refused as a malformed file.
  auto nested = [](int depth) {
    // The names V0, V1 and so on must differ: a repeated name would reuse the first object, and
    // the count of 900 below would come out short.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += "<TTestView Name=\"V" + std::to_string(i) + "\">";
      close = "</TTestView>" + close;
    }
    return Doc("<TfrxReport>" + open + close + "</TfrxReport>");
  };
  {
    TfrxReport report(nullptr);
    LoadBytes(&report, nested(900));
    // AllObjects counts objects at every depth, not only the direct children, of which there is
    // one here.
    EXPECT_EQ(report.AllObjects()->Count(), 900);
    EXPECT_EQ(report.Errors()->Count(), 0);
  }
  {
    TfrxReport report(nullptr);
    // The limit itself is not pinned, only that it lies above the 900 levels accepted before and
    // below this depth.
    EXPECT_THROW(LoadBytes(&report, nested(5000)), TfrxInvalidXMLException);
  }
  TfrxReport report(nullptr);
  std::string big(4 << 20, 'x');
  // 200000 digits overflow both the integer and Extended, whose largest value has 4933 digits.
  // Each of the two attributes adds one error line and leaves its property at 0.
  std::string digits(200000, '7');
  LoadBytes(&report, Doc("<TfrxReport><TTestKinds Name=\"K\" StrProp=\"" + big + "\" Lines.Text=\"" +
                         big + "\" IntegerProp=\"" + digits + "\" Left=\"" + digits +
                         "\"/></TfrxReport>"));
  auto* k = Find<TTestKinds>(&report, u"K");
  ASSERT_NE(k, nullptr);
  // The 4 MiB string must arrive whole; neither a cut nor an error line is accepted for mere
  // length.
  EXPECT_EQ(k->FStr.size(), big.size());
  EXPECT_EQ(k->FInteger, 0);
  EXPECT_EQ(k->Left(), 0);
  EXPECT_EQ(report.Errors()->Count(), 2);
}

TEST_F(XmlSerializerTest, ReadingIntoAReportReusesObjectsOfTheSameName) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  page->SetName(u"Page1");
  auto* view = new TTestView(&report);  // not a child of the page
  view->SetName(u"View1");
  TfrxXMLSerializer s(nullptr);
  s.SetOwner(&report);
  // The item tree is built by hand in place of a parsed file: the name is the class and the text
  // holds the attributes.
  TfrxXMLItem item;
  item.SetName(u"TTestPage");
  item.SetText(u"PaperWidth=\"100\"");
  TfrxXMLItem* child = item.Add(u"TTestView");
  child->SetText(u"Name=\"View1\" Left=\"9\"");
  s.ReadRootComponent(page, &item);
  // The child element names View1, which the report already owns, so its attributes go to that
  // object although it stood outside the page. The component count of 2 confirms that no second
  // view was made.
  EXPECT_EQ(view->Left(), 9);
  EXPECT_EQ(report.ComponentCount(), 2);
  EXPECT_EQ(page->PaperWidth(), 100);
}

TEST_F(XmlSerializerTest, OneLineForm) {
  TfrxReport report(nullptr);
  auto* memo = new TTestMemo(&report);
  memo->SetName(u"Memo1");
  memo->SetBounds(1, 2, 3, 4);
  memo->SetText(u"hi");
  TMemoryStream ms;
  TfrxXMLSerializer w(&ms);
  w.SetOwner(&report);
  // This form is the class name followed by the attributes. The object's own name is left out, so
  // a copy can be read into the same report without clashing with the original.
  EXPECT_EQ(w.WriteComponentStr(memo),
            u"TTestMemo Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"hi\"");
  w.WriteComponent(memo);
  // To a stream the same text goes as one closed element, with no XML declaration before it.
  EXPECT_EQ(BytesOf(ms), "<TTestMemo Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"hi\"/>");

  // Writing left the position at the end of the stream, so it must go back to the start before the
  // second serializer reads.
  ms.SetPosition(0);
  TfrxXMLSerializer r(&ms);
  TfrxComponent* copy = r.ReadComponent(&report);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), &report);
  EXPECT_EQ(static_cast<TTestMemo*>(copy)->Text(), u"hi\r\n");
  EXPECT_EQ(copy->Width(), 3);

  // Blank text is no error and gives null. A class name that is unknown, or known but no report
  // class, raises instead of adding a line to Errors.
  EXPECT_EQ(r.ReadComponentStr(&report, u"   "), nullptr);
  EXPECT_THROW(r.ReadComponentStr(&report, u"TNoSuchClass Left=\"1\""), EClassNotFound);
  EXPECT_THROW(r.ReadComponentStr(&report, u"TStringList"), EClassNotFound);
  // Only the memo and its copy are there, so the refused readings left nothing behind in the
  // report.
  EXPECT_EQ(report.Objects()->Count(), 2);
}

TEST_F(XmlSerializerTest, ReferenceNamesAndPaths) {
  TComponent form(nullptr);
  form.SetName(u"Form1");
  // This global lookup answers null to any name, so it adds no finds to the searches below.
  RegisterFindGlobalComponentProc([](const String& Name) -> TComponent* {
    return nullptr;
    (void)Name;
  });
  // Locals are destroyed in reverse order, so the report goes before the form that owns it. The
  // other way round the form would try to free an object that lives on the stack.
  TfrxReport report(&form);
  report.SetName(u"Report1");
  auto* memo = new TTestMemo(&report);
  memo->SetName(u"Memo1");
  auto* other = new TComponent(&form);
  other->SetName(u"Other1");
  EXPECT_EQ(ComponentReferenceName(memo, &report), u"Memo1");
  EXPECT_EQ(ComponentReferenceName(nullptr, &report), u"");
  // A component of the report's own owner is named plainly and found through that owner.
  EXPECT_EQ(ComponentReferenceName(other, &report), u"Other1");
  EXPECT_EQ(FindComponentByPath(&report, u"Other1"), other);
  EXPECT_EQ(FindComponentByPath(&report, u"Memo1"), memo);
  // The first part must be found before the rest is looked at. Memo1 exists, but the unknown
  // Nobody in front of it makes the whole path fail.
  EXPECT_EQ(FindComponentByPath(&report, u"Nobody.Memo1"), nullptr);
}

// Random trees of every stand-in class with random values: write, read, write again.
TEST_F(XmlSerializerTest, RandomTreesRoundTripByteForByte) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(20261212);
  // Gives 0 to n - 1, so n must be above 0.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto randText = [&]() {
    // Up to seven pieces are joined, so the text may be empty. The last piece only looks like a
    // character reference: it must come back as the five characters typed and not as "A".
    static const char16_t* pieces[] = {u"a", u" ", u"&", u"<", u">", u"\"", u"'", u"\r\n",
                                       u"\t", u"ی", u"۱", u"é", u"=", u"\\", u"x y", u"&#65;"};
    String s;
    for (int i = pick(8); i > 0; --i) s += pieces[pick(16)];
    return s;
  };
  // Four kinds of number: whole ones from -1000 to 999, thousandths that are mostly inexact in
  // binary, 32-bit values divided by up to 2^39 for long fractions, and values up to about 4.3e19.
  // What is written must read back to a number that prints the same digits.
  auto randFloat = [&]() -> Extended {
    switch (pick(4)) {
      case 0: return Extended(pick(2000) - 1000);
      case 1: return Extended(pick(200000) - 100000) / 1000;
      case 2: return std::ldexp(Extended(rng()), -pick(40)) * (pick(2) ? 1 : -1);
      default: return Extended(rng()) * 1e10L;
    }
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TTestReport report(nullptr);
    std::vector<TfrxComponent*> nodes{&report};
    for (int i = 0, n = 1 + pick(60); i < n; ++i) {
      // The parent is drawn from the report and all objects made so far, whatever their class, so
      // the trees get both deep and wide.
      TfrxComponent* parent = nodes[size_t(pick(int(nodes.size())))];
      TfrxComponent* c = nullptr;
      switch (pick(5)) {
        case 0: c = new TTestPage(parent); break;
        case 1: c = new TTestBand(parent); break;
        case 2: {
          auto* m = new TTestMemo(parent);
          m->SetText(randText());
          m->SetAutoWidth(pick(2));
          m->SetAlign(TfrxAlign(pick(7)));
          c = m;
          break;
        }
        case 3: c = new TTestView(parent); break;
        default: {
          auto* k = new TTestKinds(parent);
          k->FInteger = Integer(rng());
          k->FChar = char(32 + pick(90));
          // Runs from 1 to 0xD000, which leaves out the null character and stays below the
          // surrogates, which start at 0xD800 and mean nothing alone.
          k->FWChar = Char(1 + pick(0xD000));
          k->FBool = pick(2);
          k->FSet = TfrxRestrictions::FromBits(rng() & 31);
          k->FInt64 = (Int64(rng()) << 32) | rng();
          k->FFloat = randFloat();
          k->FDate = double(pick(80000)) + 0.25;
          // The raw range is -2^31 to 2^31 - 1, which is about -214748.36 to 214748.36 in
          // currency.
          k->FCurr = Currency::FromRaw(Int64(rng()) - (1LL << 31));
          k->FStr = randText();
          k->FVar = pick(2) ? Variant(randText()) : Variant(Integer(rng()));
          k->FColor = TColor(rng());
          // The new object is not yet in the list, so it never refers to itself; the report may be
          // picked.
          k->FRef = nodes[size_t(pick(int(nodes.size())))];
          k->Lines()->SetText(randText());
          k->SubFont()->SetSize(1 + pick(40));
          k->SubFont()->SetName(randText());
          k->FExtra = Integer(rng());
          c = k;
        }
      }
      // Names must be unique before saving: references are stored by name, and on reading a
      // repeated name would reuse the first object instead of making another.
      c->CreateUniqueName();
      if (pick(3) == 0) c->SetBounds(randFloat(), randFloat(), randFloat(), randFloat());
      if (pick(4) == 0) c->SetVisible(false);
      if (pick(4) == 0) c->SetTag(NativeInt(Integer(rng())));
      if (pick(5) == 0) {
        TFont f;
        f.SetName(randText());
        f.SetSize(6 + pick(30));
        f.SetStyle(TFontStyles::FromBits(rng() & 15));
        if (pick(2)) f.SetColor(TColor(rng() & 0xFFFFFF));
        c->SetFont(&f);
      }
      nodes.push_back(c);
    }
    // The added "v" keeps the name from being empty when the random text is.
    for (int i = pick(4); i > 0; --i) report.Variables()->SetVariable(randText() + u"v", randText());
    const std::string first = SaveBytes(&report);
    TTestReport copy(nullptr);
    LoadBytes(&copy, first);
    EXPECT_EQ(copy.Errors()->Count(), 0) << ToUtf8(copy.Errors()->Text());
    const std::string second = SaveBytes(&copy);
    // Comparing whole files covers each written property without listing them. ASSERT ends the
    // test at the first mismatch, and the trace names the round.
    ASSERT_EQ(second, first);
    TTestReport third(nullptr);
    LoadBytes(&third, second);
    ASSERT_EQ(SaveBytes(&third), first);
  }
}

}  // namespace

// An object read back from its source's attributes and its own stored ones: a memo's stored text
// wins over its source's, wherever it stands among them, and the source's text stays when the
// memo stores none (text inside another value does not count).
TEST_F(XmlSerializerTest, ReadBackMemoTakesItsStoredTextOverItsSources) {
  struct TCase {
    const char16_t* Props;
    const char16_t* Text;
  };
  // The source always brings Text="[Source]". A stored x or Text replaces it, even when empty,
  // while x= and Text= inside the quoted Description do not count. An unclosed value counts as not
  // stored, so the source's text stays.
  const TCase cases[] = {
      {u" l=\"5\"", u"[Source]"},
      {u" x=\"Stored\"", u"Stored"},
      {u" Text=\"Named\"", u"Named"},
      {u" Description=\"a x=b Text=c\" t=\"2\"", u"[Source]"},
      {u" Description=\"a\" x=\"After another\"", u"After another"},
      {u" x=\"\"", u""},
      {u" x=\"unclosed", u"[Source]"},
  };
  for (const TCase& c : cases) {
    TfrxXMLSerializer serializer(nullptr);
    TfrxAttributes base = serializer.SplitAttributes(u"Text=\"[Source]\" l=\"1\" Description=\"d\"");
    // No parent is given, so nothing else owns the object and the unique_ptr must free it.
    std::unique_ptr<TfrxComponent> obj(
        serializer.ReadComponentAttributes(nullptr, TfrxMemoView::StaticClass(), base, c.Props));
    auto* memo = dynamic_cast<TfrxMemoView*>(obj.get());
    ASSERT_NE(memo, nullptr);
    // The memo adds a line break after its last line, which is trimmed before comparing.
    EXPECT_EQ(ToUtf8(TrimRight(memo->Text())), ToUtf8(c.Text)) << ToUtf8(c.Props);
  }
}

// An object's own attributes applied through ways kept per class and name (across serializers,
// classes and document formats) give what a plain reading of the same text gives: the same
// properties, the same numbers to the last bit, the same errors.
TEST_F(XmlSerializerTest, ReadBackAttributesEqualThePlainReading) {
  // The numbers sit where a short cut could differ from the full conversion: 19 and 20 digits on
  // both sides of the signed 64-bit limit, signs and points standing alone, and
  // 4503599627370497.5, which is 2^52 + 1.5 and fits Extended but not a double. The last lines mix
  // in unknown names and malformed text to compare the errors.
  const char16_t* props[] = {
      u" l=\"0.1\" t=\"12.345\" w=\"-0.5\" h=\"1234567890123456789\"",
      u" l=\"12345678901234567890\" t=\"0.0000001\" w=\"1e5\" h=\" 5\"",
      u" l=\"3,5\" t=\"-0\" w=\"1.\" h=\".5\"",
      u" l=\"abc\" t=\"\" w=\"1.5.2\" h=\"9999999999.999999999\"",
      u" l=\"-\" t=\"+3\" w=\"0.30000000000000004\" h=\"4503599627370497.5\"",
      u" Color=\"16772846\" Frame.Typ=\"15\" Frame.Width=\"2.5\" Font.Style=\"1\"",
      u" Color=\"-1\" HAlign=\"haCenter\" Font.Name=\"Tahoma\"",
      u" Color=\"$FF\" HAlign=\"2\" Font.Size=\"x\"",
      u" Color=\"clRed\" HAlign=\"bogus\" Frame.Typ=\"99999999999999999999\"",
      u" u=\"a &amp; b\" Tag=\"7\"",
      u" x=\"&lt;&gt; &#1587;\"",
      u" Text=\"two&#13;&#10;lines\" Description=\"&quot;d&quot;\"",
      u" u=\"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\"",
      u" Unknown=\"1\" Font.Nope=\"2\" Nope.Name=\"x\" l=\"4\"",
      u" l=\"5\" bad",
      u" t=\"6",
      u" Shape=\"skEllipse\" Curve=\"3\"",
  };
  const TClass classes[] = {TfrxMemoView::StaticClass(), TfrxShapeView::StaticClass()};
  // One set of ways serves all the loops, so it must outlive each serializer it is given to. What
  // one class or format leaves in it must not change the result for another.
  TfrxAttributeWays ways;
  // The first round starts with the ways empty, the second runs with them filled by every class,
  // format and text.
  for (int round = 0; round < 2; ++round)
    for (bool oldFormat : {false, true})
      for (TClass cls : classes)
        for (const char16_t* p : props) {
          const std::string what = ToUtf8(cls->Name) + ToUtf8(p) + (oldFormat ? " (old)" : "");
          TfrxXMLSerializer plain(nullptr);
          plain.SetOldFormat(oldFormat);
          // The plain reading gets the source's attributes and the object's own as one text. The
          // own ones stand last, so a second l overrides the 1 of the source.
          std::unique_ptr<TfrxComponent> expected(plain.ReadComponentStr(
              nullptr, cls->Name + u" Description=\"base\" l=\"1\"" + p, true));
          TfrxXMLSerializer serializer(nullptr);
          serializer.SetOldFormat(oldFormat);
          serializer.SetAttributeWays(&ways);
          TfrxAttributes base = serializer.SplitAttributes(u"Description=\"base\" l=\"1\"");
          for (int again = 0; again < 2; ++again) {
            std::unique_ptr<TfrxComponent> read(
                serializer.ReadComponentAttributes(nullptr, cls, base, p));
            ASSERT_EQ(read->ClassType(), cls) << what;
            TfrxXMLSerializer writer(nullptr);
            // Default values are written too, so a property that one reading wrongly left at its
            // default shows up as a difference in value.
            writer.SetSerializeDefaultValues(true);
            EXPECT_EQ(ToUtf8(writer.WriteComponentStr(read.get())),
                      ToUtf8(writer.WriteComponentStr(expected.get())))
                << what;
            const Extended got[] = {read->Left(), read->Top(), read->Width(), read->Height()};
            const Extended want[] = {expected->Left(), expected->Top(), expected->Width(),
                                     expected->Height()};
            // Ten bytes are the 80 bits of an Extended; the rest of its storage is padding with no
            // defined content. Comparing bytes also tells -0 from 0, which == would treat as
            // equal.
            for (int i = 0; i < 4; ++i)
              EXPECT_EQ(std::memcmp(&got[i], &want[i], 10), 0)
                  << what << " bound " << i << ": " << double(got[i]) << " against "
                  << double(want[i]);
          }
          // The text was read twice here and once by the plain serializer, so equal lists also
          // mean that a repeated reading does not pile up its errors.
          EXPECT_EQ(ToUtf8(serializer.Errors()->Text()), ToUtf8(plain.Errors()->Text())) << what;
        }
}
