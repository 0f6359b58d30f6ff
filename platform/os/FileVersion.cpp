/*
 * Answers version queries about the running executable from a block built out of the program's own
 * VERSION resource, a text of Key=Value lines. The first query that needs it parses that text and
 * lays out the entries one after another; the block is then kept for the life of the program and
 * copied to callers. VerQueryValue works on such a copy alone, walking its entries until a path
 * matches. GetFileVersion and VersionInfoText go through the same three steps as an outside
 * caller: ask the size, fill a buffer, look up a path.
 */
#include "platform/os/FileVersion.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/classes/Resources.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// Block layout: the tag, the entry count, then per entry the path length in characters, the
// value's size in bytes, the path (UTF-16, no terminator) and the value, each entry padded to 4.
constexpr char BlockTag[4] = {'V', 'E', 'R', '1'};

struct TVersionEntry {
  String Path;
  std::vector<uint8_t> Value;
};

// Lowest byte first, as GetU32 reads it back: 0x00010000 becomes 00 00 01 00.
void PutU32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(V >> (8 * i)));
}

uint32_t GetU32(const uint8_t* P) { return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24; }

// One character more than the text, left zero as its terminator: "1.0" takes 8 bytes.
std::vector<uint8_t> TextValue(const String& Text) {
  std::vector<uint8_t> v((Text.size() + 1) * sizeof(Char), 0);
  std::memcpy(v.data(), Text.data(), Text.size() * sizeof(Char));
  return v;
}

// "major.minor.release.build" as the two double words of a fixed version (major and minor in
// the first, high and low 16 bits; release and build in the second); missing parts are 0.
std::pair<uint32_t, uint32_t> VersionWords(const String& Text) {
  uint32_t part[4] = {0, 0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 4 && pos <= Text.size(); ++i) {
    size_t end = Text.find(u'.', pos);
    if (end == String::npos) end = Text.size();
    Integer v = 0;
    if (TryStrToInt(Text.substr(pos, end - pos), v)) part[i] = uint32_t(std::clamp<Integer>(v, 0, 0xFFFF));
    pos = end + 1;
  }
  return {part[0] << 16 | part[1], part[2] << 16 | part[3]};
}

// The root block "\": the fixed version information (signature 0xFEEF04BD, structure version
// 1.0, file and product versions; no flags, operating system or file type).
std::vector<uint8_t> FixedInfo(const String& FileVersion, const String& ProductVersion) {
  std::vector<uint8_t> v;
  const auto [fileMS, fileLS] = VersionWords(FileVersion);
  const auto [productMS, productLS] = VersionWords(ProductVersion);
  // Thirteen double words make 52 bytes; GetFileVersion counts on the file version's first word
  // being the third, at byte 8.
  for (uint32_t w : {0xFEEF04BDu, 0x00010000u, fileMS, fileLS, productMS, productLS, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
    PutU32(v, w);
  return v;
}

// Reads the resource's Key=Value lines into entries. Without a valid Translation line the
// texts cannot be filed, and the program has no version information.
std::vector<TVersionEntry> ParseVersionResource(const String& Text) {
  // Collected first and filed after the loop, because their paths need the translation, which may
  // stand on a later line.
  std::vector<TVersionEntry> strings;
  String translation, fileVersion, productVersion;
  uint16_t lang = 0, codePage = 0;
  size_t pos = 0;
  while (pos <= Text.size()) {
    size_t end = Text.find(u'\n', pos);
    if (end == String::npos) end = Text.size();
    String line = Trim(Text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == u'#') continue;
    size_t eq = line.find(u'=');
    if (eq == String::npos) continue;
    String key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (SameText(key, u"Translation")) {
      size_t space = value.find(u' ');
      if (space == String::npos) continue;
      Integer l = 0, c = 0;
      // The "$" makes TryStrToInt read hexadecimal: 0409 04B0 gives 0x0409 and 0x04B0, filed as
      // 040904B0. A line that fails a test leaves an earlier valid translation in force.
      if (!TryStrToInt(u"$" + Trim(value.substr(0, space)), l) || !TryStrToInt(u"$" + Trim(value.substr(space + 1)), c)) continue;
      if (l < 0 || l > 0xFFFF || c < 0 || c > 0xFFFF) continue;
      lang = uint16_t(l);
      codePage = uint16_t(c);
      translation = IntToHex(l, 4) + IntToHex(c, 4);
    } else {
      if (SameText(key, u"FileVersion")) fileVersion = value;
      if (SameText(key, u"ProductVersion")) productVersion = value;
      strings.push_back({key, TextValue(value)});
    }
  }
  std::vector<TVersionEntry> entries;
  if (translation.empty()) return entries;
  // The empty path is what VerQueryValue has left of "\" once it strips the backslash.
  entries.push_back({String(), FixedInfo(fileVersion, productVersion)});
  entries.push_back({u"VarFileInfo\\Translation", {uint8_t(lang), uint8_t(lang >> 8), uint8_t(codePage), uint8_t(codePage >> 8)}});
  for (auto& s : strings) entries.push_back({u"StringFileInfo\\" + translation + u"\\" + s.Path, std::move(s.Value)});
  return entries;
}

const std::vector<uint8_t>& VersionBlock() {
  // Built once, by the first caller, while other threads wait for the local static; a missing
  // resource or translation leaves it empty, which BlockOf reports as an error.
  static const std::vector<uint8_t> block = [] {
    std::vector<uint8_t> out;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindResource(u"1", u"VERSION", data, size)) return out;
    std::vector<TVersionEntry> entries = ParseVersionResource(UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (entries.empty()) return out;
    out.insert(out.end(), BlockTag, BlockTag + 4);
    PutU32(out, uint32_t(entries.size()));
    // The padding must agree with the step in VerQueryValue. The translation entry's path has 23
    // characters: 8 + 46 + 4 = 58 bytes, filled to 60.
    for (const TVersionEntry& e : entries) {
      PutU32(out, uint32_t(e.Path.size()));
      PutU32(out, uint32_t(e.Value.size()));
      const uint8_t* p = reinterpret_cast<const uint8_t*>(e.Path.data());
      out.insert(out.end(), p, p + e.Path.size() * sizeof(Char));
      out.insert(out.end(), e.Value.begin(), e.Value.end());
      while (out.size() % 4) out.push_back(0);
    }
    return out;
  }();
  return block;
}

bool IsRunningExecutable(const String& FileName) {
  if (FileName.empty()) return false;
  std::error_code ec;
  // Compares the files themselves and not their names, so another path or link to the executable
  // counts too; a file that does not exist sets ec and gives false.
  return std::filesystem::equivalent(std::filesystem::path(ToUtf8(FileName)), std::filesystem::path(ToUtf8(ParamStr(0))), ec) && !ec;
}

// The version block of FileName, or null with the last error set.
const std::vector<uint8_t>* BlockOf(const String& FileName) {
  if (!IsRunningExecutable(FileName)) {
    SetLastError(FileExists(FileName) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const std::vector<uint8_t>& block = VersionBlock();
  if (block.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return &block;
}

}  // namespace

Cardinal GetFileVersionInfoSize(const String& FileName, Cardinal* Handle) {
  if (Handle) *Handle = 0;
  const std::vector<uint8_t>* block = BlockOf(FileName);
  return block ? Cardinal(block->size()) : 0;
}

bool GetFileVersionInfo(const String& FileName, Cardinal, Cardinal Len, void* Data) {
  const std::vector<uint8_t>* block = BlockOf(FileName);
  if (!block) return false;
  if (!Data || Len < block->size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  std::memcpy(Data, block->data(), block->size());
  return true;
}

// The block's length is not known here: the walk relies on the count and sizes stored inside it,
// so Block must be a complete one from GetFileVersionInfo. Buffer points into it and is valid no
// longer than it is. When two entries share a path, the first wins.
bool VerQueryValue(const void* Block, const String& SubBlock, void*& Buffer, Cardinal& Len) {
  Buffer = nullptr;
  Len = 0;
  const uint8_t* p = static_cast<const uint8_t*>(Block);
  if (!p || std::memcmp(p, BlockTag, 4) != 0) return false;
  String path = SubBlock;
  while (!path.empty() && path[0] == u'\\') path.erase(0, 1);
  uint32_t count = GetU32(p + 4);
  const uint8_t* e = p + 8;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t chars = GetU32(e), bytes = GetU32(e + 4);
    const uint8_t* name = e + 8;
    uint8_t* value = const_cast<uint8_t*>(name + chars * sizeof(Char));
    String entryPath(chars, u'\0');
    std::memcpy(entryPath.data(), name, chars * sizeof(Char));
    if (SameText(entryPath, path)) {
      Buffer = value;
      // Texts count characters with their terminator; other values count bytes.
      Len = entryPath.starts_with(u"StringFileInfo") ? Cardinal(bytes / sizeof(Char)) : Cardinal(bytes);
      return true;
    }
    size_t step = 8 + chars * sizeof(Char) + bytes;
    e += (step + 3) / 4 * 4;
  }
  return false;
}

Integer GetFileVersion(const String& FileName) {
  Cardinal handle = 0;
  const Cardinal size = GetFileVersionInfoSize(FileName, &handle);
  if (size == 0) return -1;
  std::vector<uint8_t> block(size, 0);
  if (!GetFileVersionInfo(FileName, handle, size, block.data())) return -1;
  void* value = nullptr;
  Cardinal len = 0;
  // Twelve bytes reach just past the first file version word, the last one read here.
  if (!VerQueryValue(block.data(), u"\\", value, len) || len < 12) return -1;
  uint32_t signature = 0, fileMS = 0;
  std::memcpy(&signature, value, 4);
  std::memcpy(&fileMS, static_cast<const uint8_t*>(value) + 8, 4);
  return signature == 0xFEEF04BDu ? Integer(fileMS) : -1;
}

String VersionInfoText(const String& FileName, const String& Key) {
  Cardinal handle = 0;
  const Cardinal size = GetFileVersionInfoSize(FileName, &handle);
  if (size == 0) return String();
  std::vector<uint8_t> block(size, 0);
  if (!GetFileVersionInfo(FileName, handle, size, block.data())) return String();
  void* value = nullptr;
  Cardinal len = 0;
  if (!VerQueryValue(block.data(), u"\\VarFileInfo\\Translation", value, len) || len < 4) return String();
  uint16_t pair[2];
  std::memcpy(pair, value, sizeof pair);
  const String path = u"StringFileInfo\\" + IntToHex(Integer(pair[0]), 4) + IntToHex(Integer(pair[1]), 4) + u"\\" + Key;
  if (!VerQueryValue(block.data(), path, value, len) || len == 0) return String();
  // Len includes the terminator, which is dropped; the test for 0 above keeps the subtraction from
  // wrapping around.
  return String(static_cast<const Char*>(value), len - 1);
}
