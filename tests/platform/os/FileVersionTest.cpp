/*
 * Reads the version data of the running test executable and checks its texts, translation pair and
 * fixed block against each other. OwnVersionBlock fetches the data in two calls, size first and
 * then content, and Query looks up one text in it. Files without version data, a buffer one byte
 * short and blocks with nothing to find are checked for their return values, error codes and
 * outputs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <vector>

#include "platform/os/FileVersion.h"
#include "platform/rtl/Files.h"
#include "tests/support/TestSupport.h"

namespace {

// The handle starts at 7 so that the check for 0 proves the size call wrote it. With no version
// data the result is an empty vector, which callers must rule out before they query it.
std::vector<uint8_t> OwnVersionBlock() {
  Cardinal handle = 7;
  const Cardinal size = GetFileVersionInfoSize(ParamStr(0), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> block(size);
  if (size) {
    EXPECT_TRUE(GetFileVersionInfo(ParamStr(0), handle, size, block.data()));
  }
  return block;
}

// The length counts characters including the terminator, so the text is len - 1 long. A failed
// lookup and a zero length both give the marker text, which keeps text[len - 1] in range.
String Query(const std::vector<uint8_t>& Block, const String& Path) {
  void* value = nullptr;
  Cardinal len = 0;
  if (!VerQueryValue(Block.data(), Path, value, len) || len == 0) return u"<missing>";
  const Char* text = static_cast<const Char*>(value);
  EXPECT_EQ(text[len - 1], u'\0') << "texts end in their terminator, counted";
  return String(text, len - 1);
}

TEST(FileVersion, TheExecutableCarriesTheProgramsVersionTexts) {
  const std::vector<uint8_t> block = OwnVersionBlock();
  ASSERT_FALSE(block.empty());
  void* value = nullptr;
  Cardinal len = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\VarFileInfo\\Translation", value, len));
  ASSERT_EQ(len, 4u);
  uint16_t pair[2];
  std::memcpy(pair, value, 4);
  // Written as hex digits one after the other, the pair gives 042904B0, the name of the text table
  // queried below.
  EXPECT_EQ(pair[0], 0x0429);  // Persian
  EXPECT_EQ(pair[1], 0x04B0);  // UTF-16
  EXPECT_EQ(Query(block, u"\\StringFileInfo\\042904B0\\ProductName"), u"ZVTessor");
  // The build fills in the project's version; no placeholder is left.
  const std::string version = ToUtf8(Query(block, u"StringFileInfo\\042904b0\\FileVersion"));
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << version;
  EXPECT_EQ(Query(block, u"StringFileInfo\\042904B0\\LegalCopyright"), u"© نرم افزاری کوروین");
  // Lookups ignore case, and the leading backslash may be left out.
  EXPECT_EQ(Query(block, u"stringfileinfo\\042904b0\\companyname"), u"نرم افزاری کوروین");
  EXPECT_EQ(Query(block, u"StringFileInfo\\040904B0\\ProductName"), u"<missing>") << "another translation";
  EXPECT_EQ(Query(block, u"StringFileInfo\\042904B0\\Comments"), u"<missing>");
}

// The fixed block carries the version the texts give; GetFileVersion reads its major and minor.
TEST(FileVersion, TheFixedBlockHoldsTheFileVersion) {
  const std::vector<uint8_t> block = OwnVersionBlock();
  ASSERT_FALSE(block.empty());
  void* value = nullptr;
  Cardinal len = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\", value, len));
  ASSERT_EQ(len, 52u);
  uint32_t words[13];
  std::memcpy(words, value, sizeof words);
  EXPECT_EQ(words[0], 0xFEEF04BDu);
  const std::string version = ToUtf8(Query(block, u"StringFileInfo\\042904B0\\FileVersion"));
  std::smatch m;
  ASSERT_TRUE(std::regex_match(version, m, std::regex(R"((\d+)\.(\d+)\.(\d+))"))) << version;
  const uint32_t major = uint32_t(std::stoul(m[1])), minor = uint32_t(std::stoul(m[2])), release = uint32_t(std::stoul(m[3]));
  // Major and minor share one word and the release fills the upper half of the next: 2.5.7 would
  // give 0x00020005 and 0x00070000.
  EXPECT_EQ(words[2], major << 16 | minor);
  EXPECT_EQ(words[3], release << 16);
  EXPECT_EQ(GetFileVersion(ParamStr(0)), Integer(major << 16 | minor));
  // Files without version information, and missing ones.
  TestSupport::TempDir tmp;
  std::ofstream(tmp.path() / "plain.bin") << "x";
  EXPECT_EQ(GetFileVersion(FromUtf8((tmp.path() / "plain.bin").string())), -1);
  EXPECT_EQ(GetFileVersion(FromUtf8((tmp.path() / "missing.dll").string())), -1);
  EXPECT_EQ(GetFileVersion(String()), -1);
}

TEST(FileVersion, OtherFilesAndShortBuffersAnswerNothing) {
  TestSupport::TempDir tmp;
  const String other = FromUtf8((tmp.path() / "other.bin").string());
  // The literal is split because E is a hex digit and would otherwise be read as part of the
  // escape.
  std::ofstream(tmp.path() / "other.bin") << "\x7f" "ELF";
  Cardinal handle = 0;
  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSize(other, &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize(other + u".missing", &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize(u"", nullptr), 0u);

  const Cardinal size = GetFileVersionInfoSize(ParamStr(0), &handle);
  ASSERT_GT(size, 8u);
  // The fill value makes a partial write into the short buffer visible.
  std::vector<uint8_t> small(size - 1, 0xAB);
  EXPECT_FALSE(GetFileVersionInfo(ParamStr(0), handle, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  for (uint8_t b : small) ASSERT_EQ(b, 0xAB) << "nothing written into a short buffer";

  // A block that is not a version block finds nothing.
  const uint8_t junk[16] = {};
  // Both outputs start with values other than null and 0, so the checks show that a failed lookup
  // clears them.
  void* value = reinterpret_cast<void*>(1);
  Cardinal len = 9;
  EXPECT_FALSE(VerQueryValue(junk, u"\\VarFileInfo\\Translation", value, len));
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(len, 0u);
  EXPECT_FALSE(VerQueryValue(nullptr, u"\\VarFileInfo\\Translation", value, len));
}

}  // namespace
