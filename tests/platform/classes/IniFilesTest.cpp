/*
 * Exercises two ways of keeping an INI file: TMemIniFile, which holds the content in memory until
 * UpdateFile, and TIniFile, which carries each change straight to the file. The tests put raw
 * bytes or a copied fixture into a temporary folder, work through one or both classes, then
 * compare the bytes on disk or read them back through a second object. They go from encodings and
 * odd syntax to typed values, section operations that both classes must do alike, saves by several
 * processes and saves that fail. Expected bytes are spelled out with CR LF and a blank line after
 * each section, so a change of layout shows up in many tests. The file size limit used to make
 * saves fail applies to the whole process and has to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/classes/Encoding.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Binary mode writes the CR LF pairs as given, and an existing file is replaced. The stream closes
// on return, so an object opened next sees all the bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

String Str(const fs::path& p) { return FromUtf8(p.string()); }

// Copies the list into a vector, so that one comparison covers the number of lines, their order
// and their text.
std::vector<String> IniLines(const TStrings& s) {
  std::vector<String> v;
  for (Integer i = 0; i < s.Count(); ++i) v.push_back(s.Strings(i));
  return v;
}

// This is the path in the source tree. Tests that save copy the file to a temporary folder first;
// only reading tests may open it in place.
fs::path IniFixture(const std::string& name) {
  return TestSupport::SourcePath("tests/platform/classes/fixtures/ini/" + name);
}

const std::string kUtf8Bom = "\xEF\xBB\xBF";

// Runs Body with writes limited to Limit bytes per file, so a save fails even for root.
void WithFileSizeLimit(rlim_t Limit, const std::function<void()>& Body) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // A write past the limit sends SIGXFSZ, which by default ends the process. With the signal
  // ignored the write just returns an error, which is what the code under test has to handle.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again without special rights.
  limited.rlim_cur = Limit;
  setrlimit(RLIMIT_FSIZE, &limited);
  try {
    Body();
  } catch (...) {
    // The limit and the handler are restored when Body throws, too; otherwise the following tests
    // would run with writes cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    throw;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
}

// ---------------------------------------------------------------------------------------------
// Encodings

TEST(IniFilesEncoding, PersianRoundTripInUtf8WithBom) {
  TestSupport::TempDir dir;
  const String file = Str(dir / "options.ini");
  {
    // The inner scope ends the object before the file is examined, so the bytes can only come from
    // UpdateFile.
    TMemIniFile ini(file, TEncoding::UTF8());
    ini.WriteString(u"Defaults", u"txtComName.Lines[0]", u"فروشگاه یاس");
    ini.WriteString(u"پیش‌فرض", u"نشانی", u"تهران، خیابان ۱۲");
    ini.WriteInteger(u"Settings", u"spnLeft", 5);
    ini.UpdateFile();
  }
  const std::string bytes = TestSupport::ReadFile(dir / "options.ini");
  ASSERT_EQ(bytes.substr(0, 3), kUtf8Bom);
  // Sections and keys stand in the order they were first written. The section name and the key are
  // Persian too, so names as well as values must go through the encoding.
  EXPECT_EQ(bytes.substr(3),
            ToUtf8(u"[Defaults]\r\ntxtComName.Lines[0]=فروشگاه یاس\r\n\r\n"
                   u"[پیش‌فرض]\r\nنشانی=تهران، خیابان ۱۲\r\n\r\n"
                   u"[Settings]\r\nspnLeft=5\r\n\r\n"));

  // Opened without naming an encoding: the byte-order mark decides, and is kept.
  TMemIniFile again(file);
  EXPECT_EQ(again.Encoding(), TEncoding::UTF8());
  // Section and key are found whatever their letter case.
  EXPECT_EQ(again.ReadString(u"defaults", u"TXTCOMNAME.LINES[0]", u""), u"فروشگاه یاس");
  EXPECT_EQ(again.ReadString(u"پیش‌فرض", u"نشانی", u""), u"تهران، خیابان ۱۲");
  EXPECT_EQ(again.ReadInteger(u"Settings", u"spnLeft", 0), 5);
  // Saving without a change must give the same bytes, with the mark neither lost nor doubled.
  again.UpdateFile();
  EXPECT_EQ(TestSupport::ReadFile(dir / "options.ini"), bytes);
}

// A file of the original program: code page 1256, no byte-order mark.
TEST(IniFilesEncoding, AnsiFileReadsAndWritesBackUnchanged) {
  TestSupport::TempDir dir;
  fs::copy_file(IniFixture("ansi1256.ini"), dir / "old.ini");
  TMemIniFile ini(Str(dir / "old.ini"));
  // Without a mark the file is taken as text in the default ANSI code page, which the fixture
  // needs to be 1256.
  EXPECT_EQ(ini.Encoding(), TEncoding::Default());
  EXPECT_EQ(ini.ReadString(u"فروشنده", u"نام", u""), u"شرکت پارس");
  // The key and value here are spelled with ARABIC YEH, which code page 1256 has, and not with
  // FARSI YEH; the two are different characters and must not be exchanged on reading.
  EXPECT_EQ(ini.ReadString(u"فروشنده", u"نشاني", u""), u"تهران، خيابان آزادي پلاک 12");
  ini.UpdateFile();
  EXPECT_EQ(TestSupport::ReadFile(dir / "old.ini"), TestSupport::ReadFile(IniFixture("ansi1256.ini")));
}

// Code page 1256 lacks FARSI YEH and the Persian digits: such text goes out as UTF-8 rather
// than being changed.
TEST(IniFilesEncoding, AnsiFileTakesUtf8WhenTextDoesNotFit) {
  TestSupport::TempDir dir;
  fs::copy_file(IniFixture("ansi1256.ini"), dir / "old.ini");
  {
    TMemIniFile ini(Str(dir / "old.ini"));
    // One value that does not fit is enough to move the whole file to UTF-8.
    ini.WriteString(u"فروشنده", u"تلفن", u"۰۲۱-۸۸۷۷ یاس");
    ini.UpdateFile();
  }
  EXPECT_EQ(TestSupport::ReadFile(dir / "old.ini").substr(0, 3), kUtf8Bom);
  TMemIniFile again(Str(dir / "old.ini"));
  EXPECT_EQ(again.ReadString(u"فروشنده", u"تلفن", u""), u"۰۲۱-۸۸۷۷ یاس");
  // Text that was read from code page 1256 has to be converted along with the new value, not
  // copied as old bytes behind a UTF-8 mark.
  EXPECT_EQ(again.ReadString(u"فروشنده", u"نام", u""), u"شرکت پارس");
}

// Asked for UTF-8, an old ANSI file still reads correctly, and is saved as UTF-8.
TEST(IniFilesEncoding, Utf8RequestedOnAnAnsiFile) {
  TestSupport::TempDir dir;
  fs::copy_file(IniFixture("ansi1256.ini"), dir / "old.ini");
  // The encoding named here governs the save; the bytes already in the file are still recognised
  // as ANSI.
  TMemIniFile ini(Str(dir / "old.ini"), TEncoding::UTF8());
  EXPECT_EQ(ini.ReadString(u"فروشنده", u"نام", u""), u"شرکت پارس");
  ini.UpdateFile();
  const std::string bytes = TestSupport::ReadFile(dir / "old.ini");
  EXPECT_EQ(bytes.substr(0, 3), kUtf8Bom);
  // Looks for the converted text itself, since a mark put before unconverted bytes would pass the
  // check above.
  EXPECT_NE(bytes.find(ToUtf8(u"نام=شرکت پارس")), std::string::npos);
}

TEST(IniFilesEncoding, Utf16FileWithBom) {
  TestSupport::TempDir dir;
  const String file = Str(dir / "wide.ini");
  {
    TMemIniFile ini(file, TEncoding::Unicode());
    ini.WriteString(u"بخش", u"کلید", u"مقدار");
    ini.UpdateFile();
  }
  // FF FE is the little-endian mark; the object opened next has only this to tell it the encoding.
  EXPECT_EQ(TestSupport::ReadFile(dir / "wide.ini").substr(0, 2), "\xFF\xFE");
  TMemIniFile again(file);
  EXPECT_EQ(again.Encoding(), TEncoding::Unicode());
  EXPECT_EQ(again.ReadString(u"بخش", u"کلید", u""), u"مقدار");
}

// ---------------------------------------------------------------------------------------------
// The file format's corners

struct FormatCase {
  // One lookup together with the result each class must give, as the two differ on quoted values.
  const char16_t* Section;
  const char16_t* Key;
  const char16_t* MemValue;  // TMemIniFile
  const char16_t* ProfileValue;  // TIniFile (profile functions drop quotes)
};

TEST(IniFilesFormat, ValuesOfAnOddFile) {
  // TIniFile takes off one pair of enclosing quotes, single or double, and keeps the spaces
  // inside; TMemIniFile returns the quotes as text. Only the first equals sign separates key and
  // value, so a=b=c stays whole, and a line with nothing before the sign has an empty key. Of
  // repeated keys the first counts. Spaces around the section and key asked for are ignored, and a
  // line without an equals sign is not a value.
  const FormatCase cases[] = {
      {u"Values", u"padded", u"spaced value", u"spaced value"},
      {u"Values", u"equals", u"a=b=c", u"a=b=c"},
      {u"Values", u"quoted", u"\"  in quotes  \"", u"  in quotes  "},
      {u"Values", u"single", u"'x'", u"x"},
      {u"Values", u"empty", u"", u""},
      {u"Values", u"", u"nameless", u"nameless"},
      {u"Values", u"dup", u"first", u"first"},
      {u"VALUES", u"later", u"from the second copy", u"from the second copy"},
      {u" Values ", u" Padded ", u"spaced value", u"spaced value"},
      {u"Other", u"key", u"1", u"1"},
      {u"Values", u"no equals sign here", u"<default>", u"<default>"},
      {u"Values", u"top", u"<default>", u"<default>"},
      {u"Missing", u"Key", u"<default>", u"<default>"},
  };
  // Both objects open the fixture itself, which is fine only because this test never writes.
  TMemIniFile mem(Str(IniFixture("edge.ini")));
  TIniFile profile(Str(IniFixture("edge.ini")));
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.Section) + u"/" + c.Key));
    EXPECT_EQ(mem.ReadString(c.Section, c.Key, u"<default>"), c.MemValue);
    EXPECT_EQ(profile.ReadString(c.Section, c.Key, u"<default>"), c.ProfileValue);
  }
  TStringList list;
  mem.ReadSections(&list);
  // The repeated section is listed once, under its first spelling. Empty is listed as well,
  // although SectionExists denies it further down.
  EXPECT_EQ(IniLines(list), (std::vector<String>{u"Values", u"Other", u"Empty"}));
  mem.ReadSection(u"values", &list);
  // The keys of both copies of the section come in file order, and repeated ones are not dropped:
  // dup appears three times, though ReadString sees only its first value. The section names read
  // into the list before are gone.
  EXPECT_EQ(IniLines(list), (std::vector<String>{u"padded", u"equals", u"quoted", u"single", u"empty",
                                              u"", u"dup", u"dup", u"later", u"dup"}));
  EXPECT_TRUE(mem.SectionExists(u"other"));
  EXPECT_FALSE(mem.SectionExists(u"Empty")) << "a section without values does not exist";
  EXPECT_TRUE(mem.ValueExists(u"Values", u"EMPTY"));
  EXPECT_FALSE(mem.ValueExists(u"Values", u"no equals sign here"));
}

// Comments, lines without '=' and lines before the first section survive a save; duplicate
// sections are joined.
TEST(IniFilesFormat, SaveKeepsEveryLine) {
  TestSupport::TempDir dir;
  fs::copy_file(IniFixture("edge.ini"), dir / "edge.ini");
  TMemIniFile ini(Str(dir / "edge.ini"));
  ini.UpdateFile();
  // The result is compared with a fixture of its own and not with the input, as joining the
  // sections moves lines even though no value was changed.
  EXPECT_EQ(TestSupport::ReadFile(dir / "edge.ini"), TestSupport::ReadFile(IniFixture("edge.expected.ini")));
}

TEST(IniFilesFormat, EmptyAndMissingFiles) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "empty.ini", "");
  // A file with nothing but the mark must read as empty; the mark must not turn up as a line or a
  // key.
  WriteBytes(dir / "bom.ini", kUtf8Bom);
  for (const char* name : {"empty.ini", "bom.ini", "missing.ini"}) {
    SCOPED_TRACE(name);
    TMemIniFile mem(Str(dir / name));
    TIniFile profile(Str(dir / name));
    TStringList list;
    // Proves that ReadSections clears the list even when it has no section to add.
    list.Add(u"stale");
    mem.ReadSections(&list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(mem.ReadString(u"a", u"b", u"d"), u"d");
    EXPECT_EQ(profile.ReadInteger(u"a", u"b", 7), 7);
  }
  EXPECT_FALSE(fs::exists(dir / "missing.ini")) << "reading creates nothing";
}

// What would read back as something else is refused, and nothing changes.
TEST(IniFilesFormat, UnstorableNamesAndValuesAreRefused) {
  struct Case { const char16_t* Section; const char16_t* Key; const char16_t* Value; };
  // Each case would come back as something else. A line break would split the entry, the key a=b
  // would read as key a with value b=v, a leading semicolon would make a comment, and key [x with
  // value ] would give the line [x=], which looks like a section header.
  const Case cases[] = {
      {u"S", u"k", u"two\r\nlines"}, {u"S", u"k", u"cr\ronly"}, {u"S\n", u"k", u"v"},
      {u"S", u"k\n", u"v"},          {u"S", u"a=b", u"v"},      {u"S", u";comment", u"v"},
      {u"S", u"[x", u"]"},
  };
  TestSupport::TempDir dir;
  WriteBytes(dir / "t.ini", "[S]\r\nk=old\r\n\r\n");
  TMemIniFile mem(Str(dir / "t.ini"));
  TIniFile profile(Str(dir / "t.ini"));
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.Section) + u"/" + c.Key + u"/" + c.Value));
    EXPECT_THROW(mem.WriteString(c.Section, c.Key, c.Value), EIniFileException);
    EXPECT_THROW(profile.WriteString(c.Section, c.Key, c.Value), EIniFileException);
  }
  // The first check covers the content in memory and the next the file, which TIniFile would have
  // changed at once had it accepted a value.
  EXPECT_EQ(mem.ReadString(u"S", u"k", u""), u"old");
  EXPECT_EQ(TestSupport::ReadFile(dir / "t.ini"), "[S]\r\nk=old\r\n\r\n");
}

// ---------------------------------------------------------------------------------------------
// Typed values

TEST(IniFilesTyped, MalformedValuesGiveTheDefault) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "t.ini",
             "[T]\r\nint=42\r\nhex=0x1F\r\ndollar=$10\r\nneg=-7\r\nbad=abc\r\nhalf=12abc\r\n"
             "huge=99999999999\r\nfloat=1.5\r\ncomma=1,5\r\nempty=\r\nfive=5\r\nzero=0\r\n"
             "word=True\r\ndate=2024/03/20\r\nbaddate=2024/13/45\r\ntime=13:45:30\r\n"
             "badtime=25:99\r\nstamp=2024/03/20 13:45:30\r\nhexbin=00ff10\r\nodd=abc\r\n"
             "nothex=zz\r\n");
  TMemIniFile ini(Str(dir / "t.ini"));

  struct IntCase { const char16_t* Key; Integer Expected; };
  // The default -1 is stored under no key, so getting it means the text was refused. Text is taken
  // as a whole or not at all: 12abc does not give 12. 0x1F and $10 are both hexadecimal, 31 and
  // 16, and 99999999999 does not fit a 32-bit Integer.
  for (const IntCase& c : {IntCase{u"int", 42}, IntCase{u"hex", 31}, IntCase{u"dollar", 16},
                           IntCase{u"neg", -7}, IntCase{u"bad", -1}, IntCase{u"half", -1},
                           IntCase{u"huge", -1}, IntCase{u"float", -1}, IntCase{u"empty", -1},
                           IntCase{u"missing", -1}}) {
    SCOPED_TRACE(ToUtf8(c.Key));
    EXPECT_EQ(ini.ReadInteger(u"T", c.Key, -1), c.Expected);
  }

  struct BoolCase { const char16_t* Key; bool Default; bool Expected; };
  // A Boolean is read as a number, with anything but zero true. The word True is no number, so the
  // default decides; it is asked for with both defaults to show that the text has no influence.
  for (const BoolCase& c : {BoolCase{u"five", false, true}, BoolCase{u"zero", true, false},
                            BoolCase{u"word", false, false}, BoolCase{u"word", true, true},
                            BoolCase{u"missing", true, true}, BoolCase{u"bad", false, false}}) {
    SCOPED_TRACE(ToUtf8(c.Key));
    EXPECT_EQ(ini.ReadBool(u"T", c.Key, c.Default), c.Expected);
  }

  struct FloatCase { const char16_t* Key; Double Expected; };
  // The decimal separator is a point, so 1,5 is refused and not cut to 1; a whole number is
  // accepted.
  for (const FloatCase& c : {FloatCase{u"float", 1.5}, FloatCase{u"int", 42},
                             FloatCase{u"comma", -1}, FloatCase{u"bad", -1},
                             FloatCase{u"empty", -1}}) {
    SCOPED_TRACE(ToUtf8(c.Key));
    EXPECT_EQ(ini.ReadFloat(u"T", c.Key, -1), c.Expected);
  }

  const TDateTime date = EncodeDate(2024, 3, 20), time = EncodeTime(13, 45, 30, 0);
  EXPECT_EQ(ini.ReadDate(u"T", u"date", 0), date);
  // Month 13 and day 45 must not roll over into a later date. The default -2 stands out from the
  // value the other reads would return.
  EXPECT_EQ(ini.ReadDate(u"T", u"baddate", -2), -2);
  EXPECT_EQ(ini.ReadDate(u"T", u"bad", -2), -2);
  // Compared with a small tolerance, since a time is a fraction of a day and need not come out bit
  // for bit the same; whole dates are compared exactly.
  EXPECT_DOUBLE_EQ(ini.ReadTime(u"T", u"time", 0), time);
  EXPECT_EQ(ini.ReadTime(u"T", u"badtime", -2), -2);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime(u"T", u"stamp", 0), date + time);
  EXPECT_EQ(ini.ReadDateTime(u"T", u"bad", -2), -2);

  struct BinCase { const char16_t* Key; std::string Expected; };
  // The length is given because the expected data starts with a zero byte, which would otherwise
  // end the string. An odd number of digits or a character that is no hexadecimal digit gives no
  // bytes at all, not the part before it.
  for (const BinCase& c : {BinCase{u"hexbin", std::string("\x00\xff\x10", 3)},
                           BinCase{u"odd", ""}, BinCase{u"nothex", ""}, BinCase{u"missing", ""}}) {
    SCOPED_TRACE(ToUtf8(c.Key));
    TMemoryStream stream;
    // Two bytes already in the stream leave the position at 2. The data must be added from there,
    // without touching ab, and the position must then be back at 2.
    stream.WriteBuffer("ab", 2);
    EXPECT_EQ(ini.ReadBinaryStream(u"T", c.Key, &stream), Integer(c.Expected.size()));
    EXPECT_EQ(stream.Position(), 2) << "the position is at the first byte read";
    EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())),
              "ab" + c.Expected);
  }
}

TEST(IniFilesTyped, WrittenValuesReadBack) {
  TestSupport::TempDir dir;
  const String file = Str(dir / "t.ini");
  const TDateTime date = EncodeDate(2023, 12, 31), time = EncodeTime(23, 59, 58, 0);
  // The explicit length keeps the leading zero byte.
  const std::string blob("\x00\x01\xfe\xff", 4);
  {
    TMemIniFile ini(file);
    ini.WriteInteger(u"T", u"int", -123456);
    ini.WriteBool(u"T", u"yes", true);
    ini.WriteBool(u"T", u"no", false);
    ini.WriteFloat(u"T", u"float", 0.1);
    ini.WriteDate(u"T", u"date", date);
    ini.WriteTime(u"T", u"time", time);
    ini.WriteDateTime(u"T", u"stamp", date + time);
    TMemoryStream stream;
    // Only what follows the current position is to be stored. The stream holds eight bytes, but
    // with the position at 4 the file gets 0001FEFF and nothing of skip.
    stream.WriteBuffer("skip", 4);
    stream.WriteBuffer(blob.data(), Int64(blob.size()));
    stream.SetPosition(4);
    ini.WriteBinaryStream(u"T", u"blob", &stream);
    // Writing the value leaves the stream where it was, so the caller can read the same bytes
    // again.
    EXPECT_EQ(stream.Position(), 4);
    ini.UpdateFile();
  }
  // Fixes the stored spelling of each type: 1 and 0 for Booleans, a point in fractions, year first
  // in dates and hexadecimal digits for binary data. Files already saved depend on these forms.
  EXPECT_EQ(TestSupport::ReadFile(dir / "t.ini"),
            "[T]\r\nint=-123456\r\nyes=1\r\nno=0\r\nfloat=0.1\r\ndate=2023/12/31\r\n"
            "time=23:59:58\r\nstamp=2023/12/31 23:59:58\r\nblob=0001FEFF\r\n\r\n");
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"T", u"int", 0), -123456);
  EXPECT_TRUE(ini.ReadBool(u"T", u"yes", false));
  EXPECT_FALSE(ini.ReadBool(u"T", u"no", true));
  EXPECT_EQ(ini.ReadFloat(u"T", u"float", 0), 0.1);
  EXPECT_EQ(ini.ReadDate(u"T", u"date", 0), date);
  EXPECT_DOUBLE_EQ(ini.ReadTime(u"T", u"time", 0), time);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime(u"T", u"stamp", 0), date + time);
  TMemoryStream stream;
  EXPECT_EQ(ini.ReadBinaryStream(u"T", u"blob", &stream), 4);
  EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), 4), blob);
}

// ---------------------------------------------------------------------------------------------
// Sections and keys

// The same operations on both classes, whose results must agree.
class IniFilesSections : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the class: true gives TIniFile, false TMemIniFile. The test sees only the
  // common base, so it must hold for both.
  std::unique_ptr<TCustomIniFile> Open(const String& file) {
    if (GetParam()) return std::make_unique<TIniFile>(file);
    return std::make_unique<TMemIniFile>(file);
  }
};

TEST_P(IniFilesSections, EraseDeleteAndList) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "t.ini",
             "; keep me\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n; note\r\n\r\n[C]\r\nw=4\r\n\r\n");
  auto ini = Open(Str(dir / "t.ini"));
  TStringList list;

  // Case does not matter for removal either. The calls naming something that does not exist must
  // pass without an exception and without adding anything.
  ini->DeleteKey(u"a", u"X");
  ini->DeleteKey(u"A", u"nothing");
  ini->DeleteKey(u"nothing", u"x");
  ini->EraseSection(u"c");
  ini->EraseSection(u"nothing");
  // Z replaces the value of the existing key z and does not add a second entry.
  ini->WriteString(u"B", u"Z", u"33");
  ini->WriteString(u"New", u"k", u"v");

  ini->ReadSections(&list);
  EXPECT_EQ(IniLines(list), (std::vector<String>{u"A", u"B", u"New"}));
  ini->ReadSectionValues(u"b", &list);
  // The comment line in section B is not reported as a value, yet it must still be in the file at
  // the end.
  EXPECT_EQ(IniLines(list), (std::vector<String>{u"z=33"})) << "the key keeps its first spelling";
  ini->ReadSection(u"A", &list);
  EXPECT_EQ(IniLines(list), (std::vector<String>{u"y"}));
  EXPECT_FALSE(ini->ValueExists(u"A", u"x"));
  EXPECT_FALSE(ini->SectionExists(u"C"));
  EXPECT_TRUE(ini->SectionExists(u"new"));

  // Needed for TMemIniFile, whose changes are only in memory so far; for TIniFile they are in the
  // file already, and the call must not alter it.
  ini->UpdateFile();
  EXPECT_EQ(TestSupport::ReadFile(dir / "t.ini"),
            "; keep me\r\n[A]\r\ny=2\r\n\r\n[B]\r\nz=33\r\n; note\r\n\r\n[New]\r\nk=v\r\n\r\n");
}

// The suffix in the test name tells which class failed.
INSTANTIATE_TEST_SUITE_P(MemAndProfile, IniFilesSections, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TIniFile" : "TMemIniFile"; });

TEST(IniFilesMem, StringsClearAndRename) {
  TestSupport::TempDir dir;
  WriteBytes(dir / "a.ini", "[A]\r\nx=1\r\n");
  WriteBytes(dir / "b.ini", "[B]\r\ny=2\r\n");
  TMemIniFile ini(Str(dir / "a.ini"));

  TStringList lines;
  ini.GetStrings(&lines);
  // The text comes in the layout used for saving, so a blank line follows the section although the
  // file has none.
  EXPECT_EQ(IniLines(lines), (std::vector<String>{u"[A]", u"x=1", u""}));

  lines.Clear();
  // The spaces around key and value are to be dropped, and [s] is the same section as [S], so m is
  // found under S.
  for (const char16_t* l : {u"[S]", u" k = v ", u"; c", u"[s]", u"m=n"}) lines.Add(l);
  // Replaces the whole content, which is why section A is gone two lines below.
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"v");
  EXPECT_EQ(ini.ReadString(u"S", u"m", u""), u"n");
  EXPECT_EQ(ini.ReadString(u"A", u"x", u"gone"), u"gone");

  ini.Clear();
  ini.ReadSections(&lines);
  EXPECT_EQ(lines.Count(), 0);

  // With true the object loads the file of the new name, so y comes from b.ini, not from what was
  // in memory.
  ini.Rename(Str(dir / "b.ini"), true);
  EXPECT_EQ(ini.FileName(), Str(dir / "b.ini"));
  EXPECT_EQ(ini.ReadString(u"B", u"y", u""), u"2");
  // With false only the name changes. No c.ini exists yet; the save creates it from the content
  // read out of b.ini.
  ini.Rename(Str(dir / "c.ini"), false);
  EXPECT_EQ(ini.ReadString(u"B", u"y", u""), u"2") << "no reload: the content stays";
  ini.UpdateFile();
  EXPECT_EQ(TestSupport::ReadFile(dir / "c.ini"), "[B]\r\ny=2\r\n\r\n");
  // No save took place while the object bore this name, so neither SetStrings nor Clear may show
  // here.
  EXPECT_EQ(TestSupport::ReadFile(dir / "a.ini"), "[A]\r\nx=1\r\n");
}

// Nothing reaches the file before UpdateFile, which writes it once.
TEST(IniFilesMem, WritesWaitForUpdateFile) {
  TestSupport::TempDir dir;
  const String file = Str(dir / "t.ini");
  TMemIniFile ini(file);
  // Writes k0 to k8; the last of them is read back below through a new object, from the file
  // alone.
  for (Integer i = 0; i < 9; ++i) ini.WriteInteger(u"Settings", u"k" + IntToStr(i), i);
  EXPECT_FALSE(fs::exists(dir / "t.ini"));
  ini.UpdateFile();
  TMemIniFile again(file);
  EXPECT_EQ(again.ReadInteger(u"Settings", u"k8", -1), 8);
}

// Two programs keep the same file: each save makes only its own changes over what the file
// holds, so neither loses what the other saved; a key both changed holds the later value.
TEST(IniFilesMem, ASaveKeepsWhatAnotherProgramSavedMeanwhile) {
  TestSupport::TempDir dir;
  const String file = Str(dir / "t.ini");
  WriteBytes(dir / "t.ini", "[Recent]\r\nFile0=a.ZVT\r\n[Seller]\r\nName=old\r\nPhone=1\r\nFax=9\r\n");
  // Both objects must read the file before either one saves; that leaves second with outdated
  // values when its turn comes.
  TMemIniFile first(file), second(file);
  first.WriteString(u"Seller", u"Name", u"فروشگاه نو");
  first.WriteString(u"Seller", u"Phone", u"1");  // the value it holds: not a change
  first.DeleteKey(u"Seller", u"Fax");
  first.UpdateFile();
  second.WriteString(u"Recent", u"File0", u"b.ZVT");
  // The value equals what second read, although the file holds another by now. If it counted as a
  // change, this save would undo the name stored by first.
  second.WriteString(u"Seller", u"Name", u"old");  // what it read: not a change either
  second.WriteString(u"Window", u"Left", u"10");
  second.UpdateFile();
  TMemIniFile after(file);
  EXPECT_EQ(after.ReadString(u"Seller", u"Name", u""), u"فروشگاه نو");
  // The removal made by first must survive as well: second still knew the key Fax and must not
  // bring it back.
  EXPECT_FALSE(after.ValueExists(u"Seller", u"Fax"));
  EXPECT_EQ(after.ReadString(u"Recent", u"File0", u""), u"b.ZVT");
  EXPECT_EQ(after.ReadString(u"Window", u"Left", u""), u"10");
  // The saving object now holds the merged file too.
  EXPECT_EQ(second.ReadString(u"Seller", u"Name", u""), u"فروشگاه نو");
  // After the merge this does differ from the value held, so it counts as a change and is saved.
  second.WriteString(u"Seller", u"Name", u"دوم");
  second.UpdateFile();
  EXPECT_EQ(TMemIniFile(file).ReadString(u"Seller", u"Name", u""), u"دوم");

  // Programs saving at the same moment wait for each other: every change of each one lands.
  constexpr int Programs = 4, Saves = 15;
  std::vector<pid_t> children;
  // All children are started before any is waited for, so that their saves overlap. Each writes to
  // its own section, P0 to P3, and any value missing later was lost by another child's save.
  for (int p = 0; p < Programs; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The number of failed saves becomes the exit status, with 0 for none. Exceptions are caught
      // inside the loop so that none can carry the child back into the test runner, and _exit
      // leaves without running the parent's exit handlers or writing its buffered output a second
      // time.
      int failed = 0;
      for (int i = 0; i < Saves; ++i) {
        try {
          // A new object for each save, as if the program had been started again: it reads
          // whatever the others have written so far.
          TMemIniFile ini(file);
          ini.WriteInteger(u"P" + IntToStr(p), u"k" + IntToStr(i), i);
          ini.UpdateFile();
        } catch (...) {
          ++failed;
        }
      }
      ::_exit(failed);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal fails here too, as its status then holds no exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TMemIniFile all(file);
  // Looks for all 4 x 15 = 60 values, then for the name saved before the children started.
  for (int p = 0; p < Programs; ++p)
    for (int i = 0; i < Saves; ++i)
      EXPECT_EQ(all.ReadInteger(u"P" + IntToStr(p), u"k" + IntToStr(i), -1), i) << p << " " << i;
  EXPECT_EQ(all.ReadString(u"Seller", u"Name", u""), u"دوم");
}

// ---------------------------------------------------------------------------------------------
// Failures while writing

TEST(IniFilesAtomic, FailedSaveLeavesTheOldFile) {
  TestSupport::TempDir dir;
  const std::string old = "[A]\r\nx=old\r\n\r\n";
  WriteBytes(dir / "t.ini", old);
  TMemIniFile mem(Str(dir / "t.ini"));
  TIniFile profile(Str(dir / "t.ini"));
  // Fits in memory, but 4000 characters cannot be stored in the 1024 bytes allowed below. Nothing
  // is written yet.
  mem.WriteString(u"A", u"x", String(4000, u'n'));
  // The limit covers just the two saves; the checks run after it has been lifted. TMemIniFile
  // fails in UpdateFile, TIniFile already in WriteString.
  WithFileSizeLimit(1024, [&] {
    EXPECT_THROW(mem.UpdateFile(), Exception);
    EXPECT_THROW(profile.WriteString(u"A", u"x", String(4000, u'p')), EIniFileException);
  });
  EXPECT_EQ(TestSupport::ReadFile(dir / "t.ini"), old);
  // Counts the folder's entries: t.ini must be the only one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
  // The refused value must not linger in the object either.
  EXPECT_EQ(profile.ReadString(u"A", u"x", u""), u"old");
}

TEST(IniFilesAtomic, MissingFolderRaises) {
  TestSupport::TempDir dir;
  // Neither opening the file nor changing it in memory raises; the missing folder matters only
  // when the content has to be saved.
  TMemIniFile mem(Str(dir / "no" / "t.ini"));
  mem.WriteString(u"A", u"x", u"1");
  EXPECT_THROW(mem.UpdateFile(), Exception);
  TIniFile profile(Str(dir / "no" / "t.ini"));
  EXPECT_THROW(profile.WriteString(u"A", u"x", u"1"), EIniFileException);
  // A failed save must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

// ---------------------------------------------------------------------------------------------
// TIniFile writes through

TEST(IniFilesProfile, EveryChangeReachesTheFileAtOnce) {
  TestSupport::TempDir dir;
  const String file = Str(dir / "t.ini");
  WriteBytes(dir / "t.ini", "; settings\r\n[A]\r\nx=1\r\n");
  TIniFile ini(file);

  ini.WriteString(u"A", u"y", u"دو");
  // A second object reads the file while the first is still open and without UpdateFile, which
  // shows that the write went through.
  EXPECT_EQ(TMemIniFile(file).ReadString(u"A", u"y", u""), u"دو");
  // CF E6 are the two letters in code page 1256; UTF-8 would take four bytes. The comment line at
  // the top is kept as well.
  EXPECT_EQ(TestSupport::ReadFile(dir / "t.ini"), "; settings\r\n[A]\r\nx=1\r\ny=\xcf\xe6\r\n\r\n")
      << "an ANSI file stays ANSI";

  // Changes made by someone else are seen by the next read.
  WriteBytes(dir / "t.ini", "[A]\r\nx=changed\r\n");
  // A value held from the earlier writes would give 1 here, so each read has to consult the file.
  EXPECT_EQ(ini.ReadString(u"A", u"x", u""), u"changed");

  ini.WriteInteger(u"B", u"n", 3);
  ini.DeleteKey(u"A", u"x");
  // Opened after both changes, as TMemIniFile reads the file once and would not notice later ones.
  TMemIniFile view(file);
  EXPECT_EQ(view.ReadInteger(u"B", u"n", 0), 3);
  EXPECT_FALSE(view.ValueExists(u"A", u"x"));

  ini.EraseSection(u"B");
  EXPECT_FALSE(TMemIniFile(file).SectionExists(u"B"));
}

TEST(IniFilesProfile, NewFileIsCreatedOnFirstWrite) {
  TestSupport::TempDir dir;
  TIniFile ini(Str(dir / "new.ini"));
  // Neither call has anything to remove, so they must not leave an empty file behind.
  ini.DeleteKey(u"A", u"x");
  ini.EraseSection(u"A");
  EXPECT_FALSE(fs::exists(dir / "new.ini")) << "removing nothing writes nothing";
  ini.WriteBool(u"A", u"x", true);
  // The first real change creates the file, in plain ASCII without a byte-order mark.
  EXPECT_EQ(TestSupport::ReadFile(dir / "new.ini"), "[A]\r\nx=1\r\n\r\n");
}

}  // namespace
