/*
 * Converts text between UTF-16 and the bytes of Windows code pages and compares both directions,
 * from single known bytes to whole pages, double-byte pairs and UTF-8. Many expectations rest on
 * 1256 as the ANSI page and 720 as the OEM page, which the first test pins. Characters that a page
 * lacks turn into a look-alike or one '?', while an unknown page number raises EConvertError. The
 * last test changes the thread's locale and has to restore it, because the first test reads the
 * same setting.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/CodePages.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CodePages, SystemPagesArePersian) {
  EXPECT_EQ(GetACP(), 1256u);
  EXPECT_EQ(GetOEMCP(), 720u);
  EXPECT_EQ(GetThreadLocale(), LOCALE_PERSIAN);
  // 0x98 starts a pair in page 932 but is a whole letter in 1256, so a single-byte ANSI page must
  // answer false.
  EXPECT_FALSE(IsDBCSLeadByte(0x98));
}

TEST(CodePages, Cp1256KnownBytes) {
  struct Case {
    unsigned char Byte;
    char16_t Char;
  };
  const Case cases[] = {
      {0x98, 0x06A9},  // KEHEH
      {0x8D, 0x0686},  // TCHEH
      {0xED, 0x064A},  // YEH (the code page has no FARSI YEH)
      {0x81, 0x067E},  // PEH
      {0x8E, 0x0698},  // JEH
      {0x90, 0x06AF},  // GAF
      {0x9D, 0x200C},  // ZWNJ
      {0xA1, 0x060C},  // Arabic comma
      {0xBA, 0x061B},  // Arabic semicolon
      {0xBF, 0x061F},  // Arabic question mark
      {0x80, 0x20AC},  // euro sign
      {0xC7, 0x0627},  // ALEF
      {0x41, u'A'},
  };
  // Each pair is checked in both directions, so a fallback that works only towards bytes would
  // fail here. The cast to int prints a failing byte as a hex number instead of a raw character.
  for (const auto& c : cases) {
    const std::string byte(1, char(c.Byte));
    EXPECT_EQ(FromAnsi(byte), String(1, c.Char)) << std::hex << int(c.Byte);
    EXPECT_EQ(AnsiOf(String(1, c.Char)), byte) << std::hex << int(c.Byte);
  }
}

TEST(CodePages, Cp1256KeepsPersianText) {
  // Every letter of the Persian alphabet but FARSI YEH, ZWNJ and the punctuation 1256 has.
  const String kept = u"ا ب پ ت ث ج چ ح خ د ذ ر ز ژ س ش ص ض ط ظ ع غ ف ق ک گ ل م ن و ه آ ئ ء‌، ؛ ؟ « »";
  EXPECT_EQ(FromAnsi(AnsiOf(kept)), kept);
  // One byte for each UTF-16 unit: nothing is dropped or expanded.
  EXPECT_EQ(AnsiOf(kept).size(), kept.size());
  // FARSI YEH becomes the Arabic YEH and Persian digits ASCII digits, rather than '?'.
  EXPECT_EQ(FromAnsi(AnsiOf(u"کی ۱۴۰۵ ٣")), u"کي 1405 3");
  // Page 1252 has no Arabic letters at all, so there is no look-alike to fall back to and both
  // letters are lost.
  EXPECT_EQ(CodePageToUnicode(UnicodeToCodePage(u"یک", 1252), 1252), u"??");
}

TEST(CodePages, UnmappableCharactersBecomeOneQuestionMarkEach) {
  EXPECT_EQ(AnsiOf(u"a中b"), "a?b");
  // The emoji takes two UTF-16 units but is one character, hence one '?' and not two.
  EXPECT_EQ(AnsiOf(u"a\U0001F600b"), "a?b");
  // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
  // \xD800 escape.
  EXPECT_EQ(AnsiOf(String(u"a\xD800" u"b")), "a?b");  // lone surrogate
  EXPECT_EQ(UnicodeToCodePage(u"ж€", CP_LATIN1), "??");
  EXPECT_EQ(UnicodeToCodePage(u"é", CP_ASCII), "?");
  // ASCII ends at 0x7F, so a higher byte is not read as Latin-1 é.
  EXPECT_EQ(CodePageToUnicode("\xE9", CP_ASCII), u"?");
}

TEST(CodePages, EveryByteOfASingleBytePageSurvivesARoundTrip) {
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[std::size_t(b)] = char(b);
  for (Cardinal cp : {437u, 720u, 874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u,
                      10000u, CP_LATIN1, CP_SYMBOL, CP_ACP, CP_OEMCP, CP_MACCP}) {
    const String text = CodePageToUnicode(all, cp);
    ASSERT_EQ(text.size(), 256u) << cp;
    // Getting all 256 bytes back requires a different character for each byte. Undefined bytes
    // therefore cannot share one '?', and the checks below show what they become instead.
    EXPECT_EQ(UnicodeToCodePage(text, cp), all) << cp;
  }
  // Undefined bytes: themselves in the C1 range, private use above it.
  EXPECT_EQ(CodePageToUnicode("\x81", 1252), u"\u0081");
  EXPECT_EQ(CodePageToUnicode("\xAA", 1253), u"\uF7AA");
  // Only the undefined byte moves to private use, at 0xF700 plus its value (D2 gives F7D2); its
  // neighbour F3 is an ordinary sigma. The symbol page below adds 0xF000 instead, so A2 gives
  // F0A2.
  EXPECT_EQ(CodePageToUnicode("\xD2\xF3", 1253), u"\uF7D2\u03C3");
  EXPECT_EQ(CodePageToUnicode("\xA2", CP_SYMBOL), u"\uF0A2");
}

TEST(CodePages, OemToAnsiGoesThroughUnicodeAndKeepsTheLength) {
  EXPECT_EQ(OemToAnsi("\xA0\x9F" "a"), "\xC8\xC7" "a");  // BEH ALEF in 720 -> 1256
  EXPECT_EQ(OemToAnsi("\xCD"), "?");                      // box drawing has no 1256 byte
  EXPECT_EQ(AnsiToOem("\xC8\xC7"), "\xA0\x9F");
  EXPECT_EQ(OemToAnsi(""), "");
  // 720 lacks the Persian letters: KEHEH falls back to KAF.
  EXPECT_EQ(CodePageToUnicode(AnsiToOem(AnsiOf(u"ک")), CP_OEMCP), u"ك");
}

TEST(CodePages, DoubleBytePages) {
  struct Case {
    Cardinal CodePage;
    const char16_t* Text;
    const char* Bytes;
  };
  const Case cases[] = {
      {932, u"日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
      {949, u"한국", "\xC7\xD1\xB1\xB9"},
      {936, u"中文", "\xD6\xD0\xCE\xC4"},
      {950, u"中文", "\xA4\xA4\xA4\xE5"},
      {1361, u"한", "\xD0\x65"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeToCodePage(c.Text, c.CodePage), c.Bytes) << c.CodePage;
    EXPECT_EQ(CodePageToUnicode(c.Bytes, c.CodePage), c.Text) << c.CodePage;
    // Plain char may be signed, so the first byte is cast before it is tested as a lead byte.
    EXPECT_TRUE(IsDBCSLeadByteEx(c.CodePage, Byte(c.Bytes[0]))) << c.CodePage;
    EXPECT_TRUE(IsValidCodePage(c.CodePage));
  }
  // Widths mix in one string: 'a' takes one byte, the Arabic letter has no byte in 932 and becomes
  // '?', and the last character takes two.
  EXPECT_EQ(UnicodeToCodePage(u"aب日", 932), "a?\x93\xFA");
  EXPECT_EQ(CodePageToUnicode("a\x93", 932), u"a?");  // cut-off pair
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 'a'));
  // The same 0x93 that opens a pair in 932 is a complete character in 1256, so the answer depends
  // on the page.
  EXPECT_FALSE(IsDBCSLeadByteEx(1256, 0x93));
}

TEST(CodePages, UnknownCodePageIsAnError) {
  EXPECT_FALSE(IsValidCodePage(12345));
  EXPECT_THROW(CodePageToUnicode("a", 12345), EConvertError);
  EXPECT_THROW(UnicodeToCodePage(u"a", 12345), EConvertError);
}

TEST(CodePages, Utf8Conversions) {
  EXPECT_EQ(UTF8Encode(u"ی"), "\xDB\x8C");
  EXPECT_EQ(UTF8Decode("\xDB\x8C"), u"ی");
  // An invalid UTF-8 byte decodes to U+FFFD and does not raise.
  EXPECT_EQ(UTF8ToString("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(AnsiToUtf8("\x98"), "\xDA\xA9");
  // The first two bytes are KEHEH, which 1256 has as 0x98. The other three form one Chinese
  // character, which yields a single '?'.
  EXPECT_EQ(Utf8ToAnsi("\xDA\xA9\xE4\xB8\xAD"), "\x98?");
  EXPECT_EQ(CodePageToUnicode("\xDA\xA9", CP_UTF8), u"ک");
}

TEST(CodePages, CharsetsAndLocales) {
  struct Case {
    Integer Charset;
    Cardinal CodePage;
  };
  const Case cases[] = {
      {ANSI_CHARSET, 1252},     {DEFAULT_CHARSET, 1256},   {SYMBOL_CHARSET, 42},     {MAC_CHARSET, 10000},
      {SHIFTJIS_CHARSET, 932},  {HANGEUL_CHARSET, 949},    {JOHAB_CHARSET, 1361},    {GB2312_CHARSET, 936},
      {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254},  {VIETNAMESE_CHARSET, 1258},
      {HEBREW_CHARSET, 1255},   {ARABIC_CHARSET, 1256},    {BALTIC_CHARSET, 1257},   {RUSSIAN_CHARSET, 1251},
      {THAI_CHARSET, 874},      {EASTEUROPE_CHARSET, 1250}, {OEM_CHARSET, 720},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a call that fails to write its result cannot pass with the
    // previous page.
    Cardinal cp = 0;
    EXPECT_TRUE(CharsetToCodePage(c.Charset, cp)) << c.Charset;
    EXPECT_EQ(cp, c.CodePage) << c.Charset;
    EXPECT_TRUE(IsValidCodePage(cp)) << cp;
  }
  Cardinal cp = 7;
  // An unknown charset returns false and leaves the caller's variable as it was, which the 7
  // proves.
  EXPECT_FALSE(CharsetToCodePage(99, cp));
  EXPECT_EQ(cp, 7u);

  // The locale belongs to the thread.
  ASSERT_TRUE(SetThreadLocale(1049));
  // A refused locale must not disturb the current one; the check for 1049 further down confirms
  // it.
  EXPECT_FALSE(SetThreadLocale(0));
  LCID other = 0;
  // The new thread starts with the default locale and does not inherit 1049. Joining before the
  // read makes the write to other visible here.
  std::thread([&] { other = GetThreadLocale(); }).join();
  EXPECT_EQ(other, LOCALE_PERSIAN);
  EXPECT_EQ(GetThreadLocale(), 1049u);
  SetThreadLocale(LOCALE_PERSIAN);
}

}  // namespace
