// Text form descriptions: the syntax to the binary stream and back, the value kinds each
// notation produces, and malformed descriptions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

// Binary mode keeps the fixture's line ends as they are on disk, which the byte-exact comparisons
// rely on. A file that can't be opened is a non-fatal failure naming it, and the text comes back
// empty.
String Fixture(const std::string& name) {
  std::ifstream in(TestSupport::SourcePath("tests/platform/classes/fixtures/forms/" + name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return FromUtf8(ss.str());
}

// Takes Size() bytes from the front of the buffer, not everything Bytes() holds, so that only the
// stream's content is compared.
TBytes ToBinary(const String& text) {
  TBytesStream s;
  ObjectTextToBinary(text, &s);
  return TBytes(s.Bytes().begin(), s.Bytes().begin() + s.Size());
}

String ToText(const TBytes& binary) {
  TBytesStream s(binary);
  return ObjectBinaryToText(&s);
}

// Returns the message of the EParserError that the text must raise. When the text parses, the
// failure is recorded here and the empty result then also differs from the expected message; an
// exception of another type is not caught and fails the test by itself.
String ParserMessage(const String& text) {
  try {
    ToBinary(text);
  } catch (const EParserError& e) {
    return e.Message();
  }
  ADD_FAILURE() << "no EParserError for " << ToUtf8(text);
  return String();
}

// The fixture must already be spelled just as the writer spells it, because the regenerated text
// is compared with the input itself.
TEST(FormTextTest, CanonicalTextRoundTripsByteExact) {
  String text = Fixture("canonical.frm");
  TBytes binary = ToBinary(text);
  EXPECT_EQ(ToText(binary), text);
  // And the binary form is stable through text as well.
  EXPECT_EQ(ToBinary(ToText(binary)), binary);
}

TEST(FormTextTest, LooseSpellingIsWrittenBackInTheCanonicalForm) {
  EXPECT_EQ(ToText(ToBinary(Fixture("loose.frm"))), Fixture("loose.expected.frm"));
}

TEST(FormTextTest, StreamFormsReadUtf8AndUtf16AndWriteUtf8) {
  // The Persian caption makes the UTF-8, UTF-16 and in-memory forms really differ. The text is
  // laid out in the writer's own style so that the way back, at the end of the test, can be
  // compared with it directly.
  const String text = u"object F: TF\n  Caption = 'سلام'\nend\n";
  std::string utf8 = ToUtf8(text);
  TBytes expected = ToBinary(text);
  // UTF-8 is tried without and with its byte-order mark; both must give the same binary as the
  // String overload.
  std::vector<std::string> inputs = {utf8, "\xEF\xBB\xBF" + utf8};
  std::string utf16 = "\xFF\xFE";
  // Low byte first, to agree with the FF FE mark: U+0633 goes out as 33 06.
  for (Char c : text) utf16 += char(c & 0xFF), utf16 += char(c >> 8);
  inputs.push_back(utf16);
  for (const std::string& in : inputs) {
    TBytesStream input(TBytes(in.begin(), in.end()));
    TBytesStream output;
    ObjectTextToBinary(&input, &output);
    EXPECT_EQ(TBytes(output.Bytes().begin(), output.Bytes().begin() + output.Size()), expected);
  }
  TBytesStream binary(expected);
  TBytesStream out;
  ObjectBinaryToText(&binary, &out);
  // The expected bytes carry no byte-order mark, so the writer must not add one.
  EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().begin() + out.Size()), utf8);
}

TEST(FormTextTest, EachNotationGivesItsValueType) {
  struct Case {
    const char16_t* Value;
    TValueType Type;
  };
  // Integers take the narrowest type that holds them: -129 is one below the 8-bit minimum, $10000
  // (65536) needs more than 16 bits, and 4294967296 is 2^32. A suffix s, c or d picks the type of
  // a fraction. Quoted text is vaString while it is ASCII and vaWString otherwise, and a character
  // code such as #1604 is wide too. A dotted name is still one identifier.
  const Case cases[] = {
      {u"1", vaInt8},           {u"-129", vaInt16},      {u"$10000", vaInt32},     {u"4294967296", vaInt64},
      {u"1.5", vaExtended},     {u"1.5s", vaSingle},     {u"1.5c", vaCurrency},    {u"1.5d", vaDate},
      {u"'abc'", vaString},     {u"'سلام'", vaWString},  {u"#1604", vaWString},    {u"abc", vaIdent},
      {u"Form2.Table1", vaIdent}, {u"true", vaTrue},     {u"False", vaFalse},      {u"nil", vaNil},
      {u"null", vaNull},        {u"[a]", vaSet},         {u"(1)", vaList},         {u"<>", vaCollection},
      {u"{00}", vaBinary},
  };
  for (const Case& c : cases) {
    TBytesStream s;
    ObjectTextToBinary(u"object T\n  P = " + String(c.Value) + u"\nend", &s);
    s.SetPosition(0);
    TReader r(&s);
    r.ReadSignature();
    // The reads must follow the order of the stream: class name, object name, property name,
    // value. With no colon in the header, T is the class and the object name is empty.
    EXPECT_EQ(r.ReadStr(), u"T");
    EXPECT_EQ(r.ReadStr(), u"");
    EXPECT_EQ(r.ReadStr(), u"P");
    EXPECT_EQ(r.NextValue(), c.Type) << ToUtf8(c.Value);
  }
}

TEST(FormTextTest, StringsJoinPiecesAndCharacterCodes) {
  TBytesStream s;
  // A doubled quote stands for one quote, the plus sign carries the string over the line break,
  // and codes may be decimal or, after $, hexadecimal: #$41 is A. Code 128512 is U+1F600, which
  // does not fit one 16-bit Char and has to become a surrogate pair.
  ObjectTextToBinary(u"object T\n  P = 'a''b' +\n    #13#10 + #$41'c'#128512\nend", &s);
  s.SetPosition(0);
  TReader r(&s);
  r.ReadSignature();
  // Skips the class name, the empty object name and the property name, to stand at the value.
  r.ReadStr();
  r.ReadStr();
  r.ReadStr();
  EXPECT_EQ(r.ReadString(), u"a'b\r\nAc😀");
}

TEST(FormTextTest, MalformedDescriptionsRaiseParserErrorsWithTheLine) {
  struct Case {
    const char16_t* Text;
    const char16_t* Message;
  };
  // Some messages depend on how far the parser got. In "object A: \nend" the word end is taken as
  // the class name, so the closing end is what is missing. 12ab is reported as 12a, up to the
  // first letter that does not fit. 1114112 is one past U+10FFFF and 9223372036854775808 is 2^63,
  // one past the largest Int64. 1e300 is a number, but too large for the single that the suffix s
  // asks for. Odd binary digits are reported on the line of the opening brace, not that of the
  // digits.
  const Case cases[] = {
      {u"", u"'object' expected but end of text found on line 1"},
      {u"thing A: B\nend", u"'object' expected but 'thing' found on line 1"},
      {u"object\n", u"Identifier expected but end of text found on line 2"},
      {u"object A: \nend", u"'end' expected but end of text found on line 2"},
      {u"object A: B\n  P = 1\n", u"'end' expected but end of text found on line 3"},
      {u"object A: B\n  P 1\nend", u"'=' expected but number 1 found on line 2"},
      {u"object A: B\n  P =\nend", u"Value expected but 'end' found on line 3"},
      {u"object A: B\n  P = 'abc\nend", u"Unterminated string on line 2"},
      {u"object A: B\n  P = 'abc' +\nend", u"String expected but 'end' found on line 3"},
      {u"object A: B\n  P = #\nend", u"Invalid character code on line 2"},
      {u"object A: B\n  P = #1114112\nend", u"Invalid character code on line 2"},
      {u"object A: B\n  P = 12ab\nend", u"Invalid number 12a on line 2"},
      {u"object A: B\n  P = $\nend", u"Invalid number $ on line 2"},
      {u"object A: B\n  P = 99999999999999999999\nend", u"Integer out of range on line 2"},
      {u"object A: B\n  P = 9223372036854775808\nend", u"Integer out of range on line 2"},
      {u"object A: B\n  P = 1e99999\nend", u"Invalid number 1e99999 on line 2"},
      {u"object A: B\n  P = 1e300s\nend", u"Invalid number 1e300 on line 2"},
      {u"object A: B\n  P = -abc\nend", u"Number expected but 'abc' found on line 2"},
      {u"object A: B\n  P = [a, 1]\nend", u"Identifier expected but number 1 found on line 2"},
      {u"object A: B\n  P = (1 2\nend", u"Value expected but 'end' found on line 3"},
      {u"object A: B\n  P = <item X = 1>\nend", u"'end' expected but '>' found on line 2"},
      {u"object A: B\n  P = <X = 1 end>\nend", u"'item' expected but 'X' found on line 2"},
      {u"object A: B\n  P = {0G}\nend", u"Invalid binary data on line 2"},
      {u"object A: B\n  P = {\n 012\n}\nend", u"Odd number of digits in binary data on line 2"},
      {u"object A: B\n  P = {0011", u"Unterminated binary data on line 2"},
      {u"object A: B\n  P = @\nend", u"Invalid character '@' on line 2"},
      {u"object A: B\n  P = \x0001\nend", u"Invalid character '#1' on line 2"},
      {u"object A: B [x]\nend", u"Child position expected but 'x' found on line 1"},
      {u"object A: B\nend\nobject C: D\nend", u"End of text expected but 'object' found on line 3"},
      {u"object A: B\n  Font. = 1\nend", u"Identifier expected but '=' found on line 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParserMessage(c.Text), c.Message) << ToUtf8(c.Text);

  EXPECT_EQ(ParserMessage(Fixture("broken-unterminated.frm")), u"Unterminated string on line 2");
  EXPECT_EQ(ParserMessage(Fixture("broken-missing-end.frm")), u"'end' expected but end of text found on line 5");
}

TEST(FormTextTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  String deepList = u"object A: B\n  P = " + String(100000, u'(') + u"\nend";
  EXPECT_EQ(ParserMessage(deepList), u"Nesting too deep on line 2");
  String deepObjects;
  // One header per line makes the reported line show the depth: the error comes at the 201st
  // nested object. A change of the limit has to change the expected line too.
  for (int i = 0; i < 100000; ++i) deepObjects += u"object A: B\n";
  EXPECT_EQ(ParserMessage(deepObjects), u"Nesting too deep on line 201");
}

TEST(FormTextTest, FormResourcesAreLookedUpByName) {
  EXPECT_FALSE(FormResourceExists(u"NoSuchFormAnywhere"));
  try {
    // Only EResNotFound is caught, so any other exception fails the test; a normal return is
    // caught by the failure on the following line.
    ReadFormResource(nullptr, u"NoSuchFormAnywhere");
    ADD_FAILURE() << "no exception";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Resource NoSuchFormAnywhere not found");
  }
}

}  // namespace
