/*
 * Checks the string table of the report library: how texts get in (single entries, name=text
 * lines, XML files and bytes, the built-in Persian table) and what a lookup by name gives back.
 * Much of it rests on one rule, that a name without a text comes back as itself, so a test can
 * tell a missing entry by comparing the answer with the key. Most tests fill a table of their own,
 * while the built-in one is reached through ResourceTable after frxrcClassInitialize. Loading a
 * file also pushes the script messages through a process-wide setter, which a small collector
 * class captures. The rest covers bad files, the listing of language files and help topic paths.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/XmlDocument.h"
#include "tests/report/model/ModelFixtures.h"

using namespace ModelFixtures;

namespace {

String ResFixture(const std::string& Name) { return FromUtf8(FixturePath("res/" + Name)); }

// Collects what the table hands the script engine; uninstalls itself afterwards.
class ScriptMessages {
 public:
  // The setter is global and the lambda holds this, so the collector must be in place before the
  // load it watches and must not be copied or moved. The destructor installs nullptr and not an
  // earlier setter, so two collectors cannot be nested.
  ScriptMessages() {
    SetScriptMessageSetter([this](const String& Key, const String& Text) { Texts[Key] = Text; });
  }
  ~ScriptMessages() { SetScriptMessageSetter(nullptr); }
  std::map<String, String> Texts;
};

// This class and TfrxSearchDialog differ in nothing but their class names, which is what the help
// topic test needs: one name leads to a page, the other does not.
class TfrxVarEditorForm : public TObject {
  TESSOR_CLASS(TfrxVarEditorForm, TObject)
};
TESSOR_IMPLEMENT_CLASS(TfrxVarEditorForm, TObject)

class TfrxSearchDialog : public TObject {
  TESSOR_CLASS(TfrxSearchDialog, TObject)
};
TESSOR_IMPLEMENT_CLASS(TfrxSearchDialog, TObject)

}  // namespace

TEST(frxResources, LookupIgnoresCaseAndMissingNamesComeBack) {
  TfrxResources res;
  res.AddW(u"mbError", u"خطا");
  // The leading exclamation mark is not part of the text that Get returns. In the cases below, the
  // unknown name "!noSuchName" keeps its mark, because the fallback hands the name back unchanged.
  res.AddW(u"poDirect", u"!(مستقیم (9-1");
  struct Case {
    const Char* Name;
    const Char* Expected;
  } cases[] = {
      {u"mbError", u"خطا"},
      {u"MBERROR", u"خطا"},
      {u"poDirect", u"(مستقیم (9-1"},
      {u"noSuchName", u"noSuchName"},
      {u"!noSuchName", u"noSuchName"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(res.Get(c.Name), c.Expected) << ToUtf8(c.Name);
}

TEST(frxResources, AddReplacesInPlaceAndAddStringsTakesOnlyFullPairs) {
  TfrxResources res;
  res.AddW(u"a", u"1");
  // The name differs in case only, so this overwrites the entry "a" and adds no second one.
  res.Add(u"A", u"2");
  EXPECT_EQ(res.Get(u"a"), u"2");
  // Lines end here in CR LF, LF, a lone CR and U+2028. The text is split at the first equals sign,
  // so y gets "two=three". The escape \x2028 stops before z because z is no hex digit.
  res.AddStrings(u"x=one\r\n=noname\r\nempty=\ny=two=three\rnoequals\x2028z=last");
  EXPECT_EQ(res.Get(u"x"), u"one");
  EXPECT_EQ(res.Get(u"y"), u"two=three");
  EXPECT_EQ(res.Get(u"z"), u"last");
  // A pair with an empty text leaves the name looking like one that was never added: Get gives
  // "empty", the name itself.
  EXPECT_EQ(res.Get(u"empty"), u"empty");
  EXPECT_EQ(res.Get(u"noequals"), u"noequals");
  res.Clear();
  EXPECT_EQ(res.Get(u"x"), u"x");
}

TEST(frxResources, BuiltInPersianTable) {
  frxrcClassInitialize();
  frxrcClassInitialize();  // a second start-up step adds nothing
  TfrxResources* res = ResourceTable();
  struct Case {
    const Char* Name;
    const Char* Expected;
  } cases[] = {
      {u"1", u"تائید"},
      {u"2", u"لغو"},
      // Ranges in logical order, begun by a left-to-right mark so that they read left to right
      // among the Persian words.
      {u"9", u"شماره یا محدوده صفحات را که با کاما جدا شده اند وارد کنید. برای مثال:  \u200E1,3,5, 6-12"},
      {u"115", u"100%"},
      {u"poDirect", u"مستقیم (\u200E1-9)"},
      {u"poReverse", u"معکوس (\u200E9-1)"},
      {u"mbError", u"خطا"},
      {u"xrCantFindClass", u"نمی توان کلاس را پیدا کرد"},
      {u"clErrors", u"خطا (ها) زیر رخ داده است:"},
      {u"clExprError", u"خطا در عبارت"},
      {u"clPageOf", u"%d از  %d صفحه"},
      {u"clDecompressError", u"خطا در نافشرده کردن جریان"},
      {u"uCm", u"cm"},
      {u"uInch", u"in"},
      {u"uPix", u"px"},
      {u"uChar", u"chr"},
      {u"SLangNotFound", u"پیدا نشد '%s' زبان"},
      {u"SEventError", u"گرداننده رویداد باید رویه باشد"},
      {u"clCantRen", u"Could not rename %s, it was introduced in the ancestor report"},
      {u"expMtm", u"Timeout expired"},
      {u"erInvalidImg", u"Invalid image format"},
      {u"510", u"فایل چاپگر (*.prn)|*.prn"},
      {u"6", u"تفکیک صفحه"},
      {u"8", u"جزئیات صدور"},
      {u"MasterData", u"MasterData"},
      {u"Code39 Extended", u"Code39 Extended"},
      // Names without an entry of their own give back the key as the text.
      {u"prInvProp", u"prInvProp"},
      {u"prDupl", u"شیء دیگری از گزارش همین نام را دارد."},
      {u"clDecryptError", u"clDecryptError"},
  };
  for (const Case& c : cases) EXPECT_EQ(res->Get(c.Name), c.Expected) << ToUtf8(c.Name);
  EXPECT_EQ(ResourceStringById(2), u"لغو");
  // An id is looked up by its decimal digits, so an unknown one comes back as "99999". The loops
  // below rely on this when they compare with IntToStr(id).
  EXPECT_EQ(ResourceStringById(99999), u"99999");
  EXPECT_EQ(res->Get(u"clDSNotExist"), u"جدول داده \"%s\" وجود ندارد");
  // The question on duplicate names after template inheritance has texts of its own.
  for (Integer id = 6000; id <= 6003; ++id) EXPECT_NE(ResourceStringById(id), IntToStr(id));
  // Captions, progress texts and messages the report windows look up by name.
  for (const Char* name : {u"mbConfirm", u"mbInfo", u"dbNotConn", u"dbFldNotFound", u"clPrinting",
                           u"crFillMx", u"crBuildMx", u"rpEditRep", u"rpEditAlias"})
    EXPECT_NE(res->Get(name), name) << ToUtf8(String(name));
  // Every script message has a Persian text.
  for (const Char* name : frxScriptMessageNames) EXPECT_NE(res->Get(name), name) << ToUtf8(name);
  // Every numbered caption of the preview and printing ranges has a text.
  const struct {
    // Both ends belong to the range, so {216, 216} checks a single id and 215 is left out on
    // purpose of the bounds, not tested as absent.
    Integer First, Last;
  } numbered[] = {{1, 9}, {100, 142}, {150, 152}, {200, 214}, {216, 216}, {300, 305}, {400, 414},
                  {500, 510}, {600, 601}};
  for (const auto& r : numbered)
    for (Integer id = r.First; id <= r.Last; ++id) EXPECT_NE(ResourceStringById(id), IntToStr(id)) << id;
  // The message of a number box that holds no number.
  EXPECT_EQ(res->Get(u"clNotANumber"), u"عدد معتبر نیست");
}

TEST(frxResources, LoadedTableRedefinesAndFeedsScriptMessages) {
  TfrxResources res;
  res.AddW(u"1", u"تائید");
  res.AddW(u"2", u"لغو");
  res.AddW(u"SEventError", u"گرداننده رویداد باید رویه باشد");
  // Must stand before LoadFromFile, since the messages are handed over during the load.
  ScriptMessages messages;
  res.LoadFromFile(ResFixture("second.frc"));
  EXPECT_EQ(res.Get(u"1"), u"قبول");
  EXPECT_EQ(res.Get(u"2"), u"لغو");
  EXPECT_EQ(res.Get(u"Greeting"), u"سلام & خداحافظ");
  EXPECT_EQ(res.Get(u"Filter"), u"متن (*.txt)|*.txt");
  // Other elements than StrRes are no entries.
  EXPECT_EQ(res.Get(u"Comment"), u"Comment");
  // The map counts distinct keys, so this size means each script message arrived, including those
  // without a text. It is asserted before the lookups because operator[] would add an empty entry
  // for a missing key.
  ASSERT_EQ(messages.Texts.size(), size_t(frxScriptMessageCount));
  EXPECT_EQ(messages.Texts[u"SLangNotFound"], u"زبان \"%s\" یافت نشد");
  EXPECT_EQ(messages.Texts[u"SEventError"], u"گرداننده رویداد باید رویه باشد");
  // Names the table lacks go over as their keys.
  EXPECT_EQ(messages.Texts[u"SForError"], u"SForError");
}

TEST(frxResources, OldFormatTextIsDecodedFromUtf8) {
  TfrxResources res;
  res.LoadFromFile(ResFixture("old-format.frc"));
  EXPECT_EQ(res.Get(u"1"), u"تأیید");
  // Bytes that are no UTF-8 stay the ANSI text they were read as.
  EXPECT_EQ(res.Get(u"Ansi"), u"خطا");
}

TEST(frxResources, AddXMLTakesTheBytesOfADocument) {
  TfrxResources res;
  // AddXML takes encoded bytes and not a String, hence UTF8Encode. The CodePage attribute is given
  // too, as a table without one is refused in MalformedTables.
  res.AddXML(UTF8Encode(u"<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1256\">"
                        u"<StrRes Name=\"k\" Text=\"متن\"/></Resources>"));
  EXPECT_EQ(res.Get(u"k"), u"متن");
}

TEST(frxResources, MalformedTables) {
  struct Case {
    const char* File;
    bool Raises;
  } cases[] = {
      {"other-root.xml", false},  // adds nothing
      {"no-codepage.xml", true},
      {"bad-codepage.xml", true},
      {"broken.xml", true},
      {"no-header.xml", true},
      {"does-not-exist.frc", false},  // ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TfrxResources res;
    // An entry from before the load, to show that neither a refused nor an ignored file disturbs
    // the table.
    res.AddW(u"1", u"تائید");
    if (c.Raises)
      EXPECT_THROW(res.LoadFromFile(ResFixture(c.File)), Exception);
    else
      EXPECT_NO_THROW(res.LoadFromFile(ResFixture(c.File)));
    // What was there before stays; nothing of the bad table arrives.
    EXPECT_EQ(res.Get(u"1"), u"تائید");
  }
  // The loop accepts any Exception; here the kinds are told apart, a missing code page being a
  // conversion error and broken markup an XML error.
  TfrxResources res;
  EXPECT_THROW(res.LoadFromFile(ResFixture("no-codepage.xml")), EConvertError);
  EXPECT_THROW(res.LoadFromFile(ResFixture("broken.xml")), TfrxInvalidXMLException);
}

TEST(frxResources, LanguageFilesAreListedByName) {
  TestSupport::TempDir dir;
  for (const char* name : {"persian.frc", "ENGLISH.FRC", "notes.txt", "de.frc.frc"})
    WriteBytes((dir / name).string(), "x");
  // A folder with the right extension must not be listed as a language.
  std::filesystem::create_directory(dir / "folder.frc");
  TStringList list;
  // Sorting makes the positions below independent of the order in which the file system lists the
  // folder.
  list.SetSorted(true);
  TfrxResources::FindLanguages(FromUtf8(dir.path().string()), &list);
  ASSERT_EQ(list.Count(), 3);
  // Only the last extension is cut and only the first letter is a capital: "de.frc.frc" gives
  // "De.frc", "ENGLISH.FRC" gives "English".
  EXPECT_EQ(list.Strings(0), u"De.frc");
  EXPECT_EQ(list.Strings(1), u"English");
  EXPECT_EQ(list.Strings(2), u"Persian");

  TStringList none;
  TfrxResources::FindLanguages(FromUtf8((dir / "missing").string()), &none);
  EXPECT_EQ(none.Count(), 0);
}

TEST(frxResources, HelpTopicPath) {
  TfrxResources res;
  String folder = ExtractFilePath(ExeFileName());
  TfrxVarEditorForm known;
  TfrxSearchDialog unknown;
  // A known class adds a page after "::/"; an unknown class or a null object gets the bare help
  // file beside the program.
  EXPECT_EQ(res.HelpTopic(&known), folder + u"DEZodu.roz::/Variables.htm");
  EXPECT_EQ(res.HelpTopic(&unknown), folder + u"DEZodu.roz");
  EXPECT_EQ(res.HelpTopic(nullptr), folder + u"DEZodu.roz");
}
