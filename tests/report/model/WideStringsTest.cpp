#include <gtest/gtest.h>

#include "report/model/frxUnicodeUtils.h"
#include "tests/report/model/ModelFixtures.h"

using namespace ModelFixtures;

namespace {

std::vector<String> Lines(const TStrings& L) {
  std::vector<String> r;
  for (Integer i = 0; i < L.Count(); ++i) r.push_back(L.Strings(i));
  return r;
}

}  // namespace

TEST(WideStrings, TextJoinsWithCrLfAndSplitsEveryBreak) {
  TfrxWideStrings l;
  l.Add(u"a");
  l.Add(u"b");
  EXPECT_EQ(l.Text(), u"a\r\nb\r\n");
  l.SetText(l.Text());
  EXPECT_EQ(Lines(l), (std::vector<String>{u"a", u"b"}));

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
  wide.Assign(&plain);
  EXPECT_EQ(Lines(wide), (std::vector<String>{u"p1", u"p2"}));
  EXPECT_EQ(wide.Objects(0), &o);

  TfrxWideStrings other;
  other.Assign(&wide);
  EXPECT_EQ(Lines(other), Lines(wide));
  EXPECT_EQ(other.Objects(0), &o);

  TStringList back;
  back.Add(u"gone");
  back.Assign(&other);
  EXPECT_EQ(Lines(back), (std::vector<String>{u"p1", u"p2"}));
  EXPECT_EQ(back.Objects(0), &o);
}

TEST(WideStrings, LoadsWithAndWithoutByteOrderMark) {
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
  EXPECT_EQ(BytesOf(out), std::string("\x33\x06\x44\x06\x27\x06\x45\x06\r\0\n\0b\0\r\0\n\0", 18));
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
  l.ReadStringsData({AnsiString("\xD3\xE1\xC7\xE3"), String(u"دنیا")});
  EXPECT_EQ(Lines(l), (std::vector<String>{u"سلام", u"دنیا"}));
  l.ReadUTF8Data({"\xD8\xB3", "x"});
  EXPECT_EQ(Lines(l), (std::vector<String>{u"س", u"x"}));
  l.ReadUTF8WData({u"a", u"ب"});
  EXPECT_EQ(l.WriteUTF8WData(), (std::vector<String>{u"a", u"ب"}));
  EXPECT_TRUE(l.HasUTF8WData());
  l.Clear();
  EXPECT_FALSE(l.HasUTF8WData());
  EXPECT_EQ(String(TfrxWideStrings::UTF8WDataName), u"UTF8W");
}

TEST(CodePages, CharsetsToCodePagesAndLocales) {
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
  EXPECT_EQ(CharsetToLocale(0), GetThreadLocale());
  EXPECT_EQ(CharsetToLocale(1), GetThreadLocale());
}

TEST(CodePages, ConvertsByCharsetOrCodePage) {
  EXPECT_EQ(AnsiToWideByCharset("\xD3\xE1\xC7\xE3", DEFAULT_CHARSET), u"سلام");
  EXPECT_EQ(AnsiToWideByCharset("\xCF\xE0", RUSSIAN_CHARSET), u"Па");
  EXPECT_EQ(AnsiToWideByCharset("\xCF\xE0", DEFAULT_CHARSET, 1251), u"Па");
  EXPECT_EQ(AnsiToWideByCharset("", DEFAULT_CHARSET), u"");
  EXPECT_EQ(WideToAnsiByCharset(u"سلام", ARABIC_CHARSET), "\xD3\xE1\xC7\xE3");
  EXPECT_EQ(WideToAnsiByCharset(u"Па", DEFAULT_CHARSET, 1251), "\xCF\xE0");
  EXPECT_EQ(OemToAnsiText(""), "");
  std::string oem = AnsiToOem("\xD3\xE1\xC7\xE3");
  EXPECT_EQ(OemToAnsiText(oem), "\xD3\xE1\xC7\xE3");
  EXPECT_EQ(OemToAnsiText(oem).size(), oem.size());
}
