/*
 * Checks the wide string list from three sides (splitting and joining text, raw byte streams, and
 * component streams in binary and text form), then the charset and code page helpers. The stream
 * tests go through TWsHolder, a small component whose Lines property is the list; RegisterHolder
 * has to run before one is streamed, so those tests call it first. WriteRawListStream builds by
 * hand the 8-bit forms that are to be read but not written. Many expected Persian texts hold only
 * when the system ANSI code page is 1256.
 */
#include <gtest/gtest.h>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "report/model/base/WideStrings.h"
#include "tests/report/model/ModelFixtures.h"

using namespace ModelFixtures;

namespace {

// A component holding a wide list, as memo views hold theirs.
class TWsHolder : public TComponent {
  TESSOR_CLASS(TWsHolder, TComponent)
 public:
  using TComponent::TComponent;
  // Hands out the address of the member, so the holder keeps ownership and a stream reader fills
  // the list in place. The pointer is good only as long as the holder lives.
  TfrxWideStrings* GetLines() { return &FLines; }

 private:
  TfrxWideStrings FLines;
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TWsHolder, TComponent)

namespace {

// Registers the holder class for streaming. Each test that streams calls it, so a test also works
// when run alone; the static flag turns later calls into no-ops and keeps the class from being
// registered twice.
void RegisterHolder() {
  static bool done = false;
  if (done) return;
  done = true;
  InitClassesUnit();
  RegisterClassProps<TWsHolder>(
      [](TPropRegistrar<TWsHolder>& r) { r.Property(u"Lines", &TWsHolder::GetLines); });
  RegisterClasses({TWsHolder::StaticClass()});
}

// Copies the whole buffer whatever the stream's position is. The explicit size keeps the NUL bytes
// that a plain C string copy would stop at.
std::string StreamBytes(TMemoryStream& S) {
  return std::string(static_cast<const char*>(S.Memory()), size_t(S.Size()));
}

// A component stream of a TWsHolder whose only property is Lines.<Name>, a list of 8-bit
// string values holding Entries byte for byte (as older writers stored them).
void WriteRawListStream(TMemoryStream& S, const String& Name, const std::vector<std::string>& Entries) {
  // The order is the format: signature, class name, component name, then the property name
  // followed by its value. Three lists are closed at the end, the value's own first.
  TWriter w(&S);
  w.WriteSignature();
  w.WriteStr(u"TWsHolder");
  w.WriteStr(u"Holder");
  w.WriteStr(u"Lines." + Name);
  w.WriteListBegin();
  for (const std::string& e : Entries) {
    // The short form has a one-byte length, so 255 is its limit; longer entries take a four-byte
    // length, low byte first. 300 characters give the length bytes 2C 01 00 00.
    if (e.size() <= 255) {
      w.WriteValue(vaString);
      Byte n = Byte(e.size());
      S.WriteBuffer(&n, 1);
    } else {
      w.WriteValue(vaLString);
      uint32_t n = uint32_t(e.size());
      Byte b[4] = {Byte(n), Byte(n >> 8), Byte(n >> 16), Byte(n >> 24)};
      S.WriteBuffer(b, 4);
    }
    // Lengths and characters go straight to S while w writes the type tags, so the byte order is
    // right only because w passes its writes on to S at once. Keep this in mind before giving the
    // writer a buffer.
    if (!e.empty()) S.WriteBuffer(e.data(), Int64(e.size()));
  }
  w.WriteListEnd();
  w.WriteListEnd();  // properties
  w.WriteListEnd();  // children
}

}  // namespace

TEST(WideStrings, TextJoinsWithCrLfAndSplitsEveryBreak) {
  TfrxWideStrings l;
  l.Add(u"a");
  l.Add(u"b");
  EXPECT_EQ(l.Text(), u"a\r\nb\r\n");
  // The joined text ends in a break, and splitting it again must not make a third, empty entry of
  // that.
  l.SetText(l.Text());
  EXPECT_EQ(Lines(l), (std::vector<String>{u"a", u"b"}));

  // A break is CR, LF, CR LF or U+2028. LF CR counts as two breaks, hence the empty line in the
  // middle, while U+2028 straight after CR LF adds none. A final break ends its line without
  // starting another. The text with a NUL is built with its length, 3, so that the NUL reaches
  // SetText, which stops there and keeps only "a".
  const struct { String In; std::vector<String> Out; } cases[] = {
      {u"", {}},
      {u"one", {u"one"}},
      {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\u2028b\r\n\u2028c", {u"a", u"b", u"c"}},
      {u"a\r\n", {u"a"}},
      {u"a\r\n\r\n", {u"a", u""}},
      {String(u"a\0b", 3), {u"a"}},
      {u"سلام\r\nدنیا", {u"سلام", u"دنیا"}},
  };
  for (const auto& c : cases) {
    l.SetText(c.In);
    EXPECT_EQ(Lines(l), c.Out) << ToUtf8(c.In);
  }
}

TEST(WideStrings, InsertReplacesInsideAppendsAtTheEndAndRaisesBeyond) {
  TfrxWideStrings l;
  l.Add(u"x");
  // An index below Count overwrites: the list held one entry and still holds one. An index equal
  // to Count appends, as the next insert at 1 shows; with two entries, 3 is past that end and
  // raises.
  l.Insert(0, u"y");
  EXPECT_EQ(Lines(l), std::vector<String>{u"y"});
  l.Insert(1, u"z");
  EXPECT_EQ(Lines(l), (std::vector<String>{u"y", u"z"}));
  try {
    l.Insert(3, u"w");
    ADD_FAILURE();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"Wide String Out of Bounds");
  }
  EXPECT_THROW(l.Insert(-1, u"w"), EStringListError);
  l.SetStrings(1, u"Z");
  EXPECT_EQ(l.Strings(1), u"Z");
  EXPECT_EQ(l.Count(), 2);
}

TEST(WideStrings, OutOfRangeReadsAreEmpty) {
  TfrxWideStrings l;
  TObject o;
  // The list keeps the object's bare address, which is what the comparisons below look at.
  l.AddObject(u"a", &o);
  EXPECT_EQ(l.Strings(-1), u"");
  EXPECT_EQ(l.Strings(1), u"");
  EXPECT_EQ(l.Objects(-1), nullptr);
  EXPECT_EQ(l.Objects(0), &o);
  l.SetObjects(5, &o);  // ignored
  l.SetObjects(0, nullptr);
  EXPECT_EQ(l.Objects(0), nullptr);
}

TEST(WideStrings, IndexOfIsExactAndDeleteRemoves) {
  TfrxWideStrings l;
  // The first two entries differ only in case. A search that ignored case would stop at 0, so
  // finding "abc" at 1 proves the match is exact. Deleting entry 0 then moves it down to 0.
  l.SetText(u"Abc\r\nabc\r\nسلام");
  EXPECT_EQ(l.IndexOf(u"abc"), 1);
  EXPECT_EQ(l.IndexOf(u"ABC"), -1);
  EXPECT_EQ(l.IndexOf(u"سلام"), 2);
  l.Delete(0);
  EXPECT_EQ(l.IndexOf(u"abc"), 0);
  EXPECT_THROW(l.Delete(7), EStringListError);
}

TEST(WideStrings, AssignsToAndFromStringLists) {
  TObject o;
  TStringList plain;
  plain.AddObject(u"p1", &o);
  plain.Add(u"p2");
  TfrxWideStrings wide;
  wide.Add(u"old");
  // Assigning replaces the old entry rather than adding to it, and carries the attached object
  // pointers along with the strings.
  wide.Assign(&plain);
  EXPECT_EQ(Lines(wide), (std::vector<String>{u"p1", u"p2"}));
  EXPECT_EQ(wide.Objects(0), &o);

  TfrxWideStrings other;
  other.Assign(&wide);
  EXPECT_EQ(Lines(other), Lines(wide));
  EXPECT_EQ(other.Objects(0), &o);

  TStringList back;
  back.Add(u"gone");
  // The opposite direction: an ordinary string list takes its content from a wide one, and again
  // loses what it held.
  back.Assign(&other);
  EXPECT_EQ(Lines(back), (std::vector<String>{u"p1", u"p2"}));
  EXPECT_EQ(back.Objects(0), &o);
}

TEST(WideStrings, LoadsWithAndWithoutByteOrderMark) {
  // Explicit lengths keep the NUL bytes of the UTF-16 cases. The mark stands in its own literal
  // because the following "a" is a hex digit and would otherwise be read as part of the \xFE
  // escape. In the ten-byte case the mark is followed by 33 06, a CR LF pair and 62 00, giving two
  // lines.
  const struct { std::string Bytes; std::vector<String> Lines; } cases[] = {
      {std::string("\xFF\xFE" "a\0", 4), {u"a"}},
      {"ab", {u"ab"}},
      {"\xFF\xFE", {u"\u06D2\u200F"}},  // two bytes only: taken as code page 1256
      {"\xD3\xE1\xC7\xE3\r\nx", {u"سلام", u"x"}},
      {std::string("\xFF\xFE" "\x33\x06\r\0\n\0b\0", 10), {u"\u0633", u"b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TfrxWideStrings l;
    l.LoadFromStream(StreamOf(c.Bytes).get());
    EXPECT_EQ(Lines(l), c.Lines);
  }
  // From the stream's position on.
  auto s = StreamOf("skip" "\xFF\xFE" + std::string("z\0", 2));
  // Four bytes of "skip" lie before the mark. Loading must look for the mark at the current
  // position, not at the start of the stream.
  s->SetPosition(4);
  TfrxWideStrings l;
  l.LoadFromStream(s.get());
  EXPECT_EQ(Lines(l), std::vector<String>{u"z"});
}

TEST(WideStrings, SavesUtf16WithoutMarkAndReadsItBack) {
  TfrxWideStrings l;
  l.SetText(u"سلام\r\nb");
  TMemoryStream out;
  l.SaveToStream(&out);
  // The text had no final break, yet saving ends each line with one: 8 bytes for the four letters,
  // 4 for CR LF, 2 for "b" and 4 for the last CR LF make 18.
  EXPECT_EQ(BytesOf(out), std::string("\x33\x06\x44\x06\x27\x06\x45\x06\r\0\n\0b\0\r\0\n\0", 18));
  // Saving left the position at the end, so without the rewind there would be nothing to read.
  // LoadFromWStream takes the bytes as UTF-16 with no mark needed.
  out.SetPosition(0);
  TfrxWideStrings back;
  back.LoadFromWStream(&out);
  EXPECT_EQ(Lines(back), Lines(l));

  TestSupport::TempDir dir;
  const String file = FromUtf8((dir / "lines.txt").string());
  l.SaveToFile(file);
  TfrxWideStrings fromFile;
  fromFile.LoadFromFile(file);  // no mark: read as code page 1256, not as the saved text
  EXPECT_NE(Lines(fromFile), Lines(l));
  EXPECT_EQ(ReadBytes((dir / "lines.txt").string()), BytesOf(out));
}

TEST(WideStrings, FormDataReadsThreeFormsAndWritesOne) {
  TfrxWideStrings l;
  // The first form may mix 8-bit and wide entries: the 8-bit one is converted from the system code
  // page, the wide one is taken as it stands. Each of the three reads replaces what the last one
  // left.
  l.ReadStringsData({AnsiString("\xD3\xE1\xC7\xE3"), String(u"دنیا")});
  EXPECT_EQ(Lines(l), (std::vector<String>{u"سلام", u"دنیا"}));
  // D8 B3 is the UTF-8 form of U+0633, so two bytes become one character.
  l.ReadUTF8Data({"\xD8\xB3", "x"});
  EXPECT_EQ(Lines(l), (std::vector<String>{u"س", u"x"}));
  l.ReadUTF8WData({u"a", u"ب"});
  EXPECT_EQ(l.WriteUTF8WData(), (std::vector<String>{u"a", u"ب"}));
  EXPECT_TRUE(l.HasUTF8WData());
  l.Clear();
  EXPECT_FALSE(l.HasUTF8WData());
  EXPECT_EQ(String(TfrxWideStrings::UTF8WDataName), u"UTF8W");
}

TEST(WideStrings, FormDataRoundTripsThroughComponentStreamsAndText) {
  RegisterHolder();
  // Picked to strain the text form: an empty entry in the middle, quotes of both kinds that need
  // escaping, and letters outside ASCII.
  const std::vector<String> lines = {u"سلام دنیا", u"", u"plain", u"'quoted' & \"more\""};
  TWsHolder source(nullptr);
  source.SetName(u"Holder");
  for (const String& l : lines) source.GetLines()->Add(l);

  TMemoryStream binary;
  WriteComponentToStream(&binary, &source);
  EXPECT_NE(StreamBytes(binary).find("Lines.UTF8W"), std::string::npos);
  // Only the wide form is written; the ordinary string list's own form would be a second copy.
  EXPECT_EQ(StreamBytes(binary).find("Lines.Strings"), std::string::npos);
  // Writing leaves the position at the end; reading starts from it, hence the rewind.
  binary.SetPosition(0);
  TWsHolder fromBinary(nullptr);
  ReadComponentFromStream(&binary, &fromBinary);
  EXPECT_EQ(Lines(*fromBinary.GetLines()), lines);

  String text = WriteComponentToText(&source);
  EXPECT_NE(text.find(u"Lines.UTF8W = ("), String::npos) << ToUtf8(text);
  EXPECT_EQ(text.find(u"Lines.Strings"), String::npos) << ToUtf8(text);
  TWsHolder fromText(nullptr);
  ReadComponentFromText(text, &fromText);
  EXPECT_EQ(Lines(*fromText.GetLines()), lines);

  // An empty list writes no data, and reading such a stream leaves a list empty.
  TWsHolder empty(nullptr);
  empty.SetName(u"Holder");
  TMemoryStream emptyStream;
  WriteComponentToStream(&emptyStream, &empty);
  EXPECT_EQ(StreamBytes(emptyStream).find("UTF8W"), std::string::npos);
}

TEST(WideStrings, FormDataReadsOlderForms) {
  RegisterHolder();
  // Text descriptions: the old 8-bit UTF-8 bytes appear as character codes.
  const struct { String Text; std::vector<String> Out; } texts[] = {
      {u"object Holder: TWsHolder\n  Lines.Strings = (\n    'a'\n    'سلام')\nend\n", {u"a", u"سلام"}},
      {u"object Holder: TWsHolder\n  Lines.UTF8 = (\n    'x'#216#167'y'\n    '')\nend\n", {u"xاy", u""}},
      {u"object Holder: TWsHolder\n  Lines.UTF8W = (\n    'دنیا')\nend\n", {u"دنیا"}},
      // Every form replaces what the one before it read.
      {u"object Holder: TWsHolder\n  Lines.Strings = ('old' 'older')\n  Lines.UTF8 = ('mid')\n"
       u"  Lines.UTF8W = ('new')\nend\n",
       {u"new"}},
  };
  for (const auto& c : texts) {
    TWsHolder h(nullptr);
    // A leftover entry shows that reading a form clears the list first instead of appending to it.
    h.GetLines()->Add(u"left over");
    ReadComponentFromText(c.Text, &h);
    EXPECT_EQ(Lines(*h.GetLines()), c.Out) << ToUtf8(c.Text);
  }

  // Binary streams with 8-bit values: Strings in the system code page, UTF8 as UTF-8 bytes.
  const struct { String Name; std::vector<std::string> Entries; std::vector<String> Out; } raws[] = {
      {u"Strings", {"\xD3\xE1\xC7\xE3", "b"}, {u"سلام", u"b"}},
      {u"UTF8", {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", ""}, {u"سلام", u""}},
      {u"UTF8", {std::string(300, 'z')}, {String(300, u'z')}},
  };
  for (const auto& c : raws) {
    TMemoryStream s;
    WriteRawListStream(s, c.Name, c.Entries);
    s.SetPosition(0);
    TWsHolder h(nullptr);
    ReadComponentFromStream(&s, &h);
    EXPECT_EQ(Lines(*h.GetLines()), c.Out) << ToUtf8(c.Name);
  }
}

TEST(WideStrings, FormDataRejectsCutOffValues) {
  RegisterHolder();
  TMemoryStream good;
  WriteRawListStream(good, u"UTF8", {std::string(300, 'z')});
  std::string bytes = StreamBytes(good);
  // Cut inside the long string and inside its length.
  for (size_t keep : {bytes.size() - 10, bytes.size() - 303, bytes.size() - 305}) {
    TMemoryStream cut;
    cut.WriteBuffer(bytes.data(), Int64(keep));
    cut.SetPosition(0);
    TWsHolder h(nullptr);
    EXPECT_THROW(ReadComponentFromStream(&cut, &h), Exception) << keep;
  }
}

TEST(CodePages, CharsetsToCodePagesAndLocales) {
  // The default charset follows the system setting. The Mac and OEM charsets give the system's
  // symbolic code page numbers, 2 and 1, and a charset nobody knows raises instead of falling
  // back.
  EXPECT_EQ(CodePageOfCharset(DEFAULT_CHARSET), GetACP());
  EXPECT_EQ(CodePageOfCharset(MAC_CHARSET), 2u);
  EXPECT_EQ(CodePageOfCharset(OEM_CHARSET), 1u);
  EXPECT_EQ(CodePageOfCharset(ARABIC_CHARSET), 1256u);
  EXPECT_EQ(CodePageOfCharset(RUSSIAN_CHARSET), 1251u);
  EXPECT_THROW(CodePageOfCharset(99), EOSError);

  const std::pair<Byte, LCID> table[] = {{128, 1041}, {129, 1042}, {130, 2066}, {134, 2052},
                                         {136, 3076}, {161, 1032}, {162, 1055}, {163, 1066},
                                         {177, 1037}, {178, 13313}, {186, 1061}, {204, 1049},
                                         {222, 1054}, {238, 1029}};
  for (auto [charset, locale] : table) EXPECT_EQ(CharsetToLocale(charset), locale) << int(charset);
  // Charsets 0 and 1 are tied to no language, so the locale of the running thread stands in.
  EXPECT_EQ(CharsetToLocale(0), GetThreadLocale());
  EXPECT_EQ(CharsetToLocale(1), GetThreadLocale());
}

TEST(CodePages, ConvertsByCharsetOrCodePage) {
  EXPECT_EQ(AnsiToWideByCharset("\xD3\xE1\xC7\xE3", DEFAULT_CHARSET), u"سلام");
  EXPECT_EQ(AnsiToWideByCharset("\xCF\xE0", RUSSIAN_CHARSET), u"Па");
  // With the default charset the explicit code page decides: CF E0 is read as 1251 here, although
  // the same charset without a page means the system one.
  EXPECT_EQ(AnsiToWideByCharset("\xCF\xE0", DEFAULT_CHARSET, 1251), u"Па");
  EXPECT_EQ(AnsiToWideByCharset("", DEFAULT_CHARSET), u"");
  EXPECT_EQ(WideToAnsiByCharset(u"سلام", ARABIC_CHARSET), "\xD3\xE1\xC7\xE3");
  EXPECT_EQ(WideToAnsiByCharset(u"Па", DEFAULT_CHARSET, 1251), "\xCF\xE0");
  EXPECT_EQ(OemToAnsiText(""), "");
  std::string oem = AnsiToOem("\xD3\xE1\xC7\xE3");
  EXPECT_EQ(OemToAnsiText(oem), "\xD3\xE1\xC7\xE3");
  // Both code pages use one byte for a character, so the length must not change on the way.
  EXPECT_EQ(OemToAnsiText(oem).size(), oem.size());
}
