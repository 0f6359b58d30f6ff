#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Resources.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Name and type are matched without regard to ASCII case, and the extension is not part of
// the name.
TEST(Resources, FoundByNameAndTypeInAnyCase) {
  const std::string greeting = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\xd8\x8c \xd8\xaf\xd9\x86\xdb\x8c\xd8\xa7\nHello\n";
  struct Case { const char16_t* Name; const char16_t* Type; };
  for (const Case& c : {Case{u"GREETING", u"TEST"}, Case{u"greeting", u"test"},
                        Case{u"Greeting", u"Test"}, Case{u"gReEtInG", u"tEsT"}}) {
    SCOPED_TRACE(ToUtf8(String(c.Name) + u"/" + c.Type));
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(FindResource(c.Name, c.Type, data, size));
    EXPECT_EQ(Bytes(data, size), greeting);
    EXPECT_EQ(data[size], 0) << "a text resource can be read as a C string";
  }
}

// Every byte value, including zero and the high bytes, comes through unchanged.
TEST(Resources, BinaryContentIsExact) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(FindResource(u"AllBytes", u"test", data, size));
  ASSERT_EQ(size, 512u);
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(data[i], i % 256) << "at " << i;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
}

TEST(Resources, MissingResourceIsNotFound) {
  struct Case { const char16_t* Name; const char16_t* Type; };
  for (const Case& c : {Case{u"Greeting.txt", u"TEST"},  // the extension is not part of the name
                        Case{u"GREETING", RT_RCDATA},    // right name, other type
                        Case{u"NoSuchThing", u"TEST"}, Case{u"", u""},
                        Case{u"TEST", u"GREETING"}}) {
    SCOPED_TRACE(ToUtf8(String(c.Name) + u"/" + c.Type));
    const uint8_t* data = reinterpret_cast<const uint8_t*>("untouched");
    size_t size = 77;
    EXPECT_FALSE(FindResource(c.Name, c.Type, data, size));
    EXPECT_EQ(size, 77u);
  }
}

TEST(Resources, EnumeratesNamesOfAType) {
  EXPECT_EQ(EnumResourceNames(u"test"), (std::vector<String>{u"ALLBYTES", u"GREETING"}));
  EXPECT_TRUE(EnumResourceNames(u"no-such-type").empty());
}

}  // namespace
