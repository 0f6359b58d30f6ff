/*
 * Checks the UTF-8 conversions, which replace malformed input instead of failing, the separate
 * validity test, and the choice of message from nested exceptions.
 */
#include <gtest/gtest.h>

#include "platform/rtl/System.h"
#include "tests/support/TestSupport.h"

TEST(Utf, RoundTripsPersianAndAstral) {
  String s = u"فاکتور ۱۴۰۵ abc \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
  EXPECT_EQ(ToUtf8(u"ی"), "\xDB\x8C");
}

TEST(Utf, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(FromUtf8("a\xC3"), u"a\uFFFD");
  // The three bytes of a surrogate give one replacement character, while the two overlong bytes
  // below give one each.
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
  EXPECT_EQ(FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong
}

TEST(Utf, ValidityCheck) {
  struct TCase {
    const char* Bytes;
    bool Valid;
  };
  // The invalid rows include a cut-off sequence, overlong forms, a surrogate, a value above
  // U+10FFFF and a lead byte followed by ASCII.
  for (const TCase& c : {TCase{"", true}, TCase{"ascii", true}, TCase{"\xD9\x85\xD8\xAA", true},
                         TCase{"\xF0\x9F\x98\x80", true}, TCase{"a\xC3", false},
                         TCase{"\xC0\x80", false}, TCase{"\xE0\x80\x80", false},
                         TCase{"\xED\xA0\x80", false}, TCase{"\xF4\x90\x80\x80", false},
                         TCase{"\xD9\x41", false}, TCase{"\xFF", false}})
    EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
}

TEST(Exceptions, InnermostNonEmptyMessageWins) {
  try {
    try {
      throw EConvertError(u"داخلی");
    } catch (...) {
      std::throw_with_nested(Exception(u"outer"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ(InnermostMessage(e), u"داخلی");
  }
  // EAbort yields no message even though it was given a text.
  EXPECT_EQ(InnermostMessage(EAbort(u"x")), u"");
  EXPECT_EQ(EDuplicateName(u"d").ClassName(), u"EDuplicateName");
}
