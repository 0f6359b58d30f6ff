// Help files and pages made here, for the viewer's tests and the help benchmark: a compiled help
// file of given pages (stored uncompressed, which the format allows), a damaged one whose index
// points at itself, and hostile pages (tables nested many levels deep, elements nested thousands
// deep, cells spanning thousands of columns, one large picture under many addresses) with the
// pictures they show.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/HostilePictures.h"

namespace HelpFiles {

// An SVG drawing of Width by Height pixels of Shapes rectangles.
inline std::string Svg(int Width, int Height, int Shapes) {
  std::string s = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                  std::to_string(Width) + "\" height=\"" + std::to_string(Height) + "\">";
  for (int i = 0; i < Shapes; ++i) s += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(Width) + "\" height=\"9\"/>";
  return s + "</svg>";
}

inline void PutLe32(std::string& S, uint32_t V) {
  for (int i = 0; i < 4; ++i) S.push_back(char(V >> (8 * i)));
}
inline void PutLe64(std::string& S, uint64_t V) {
  for (int i = 0; i < 8; ++i) S.push_back(char(V >> (8 * i)));
}
// The format's variable-length number: seven bits a byte, highest first.
inline void PutEncInt(std::string& S, uint64_t V) {
  char Bytes[10];
  int N = 0;
  do {
    Bytes[N++] = char(V & 0x7F);
    V >>= 7;
  } while (V);
  while (N-- > 0) S.push_back(char(Bytes[N] | (N ? 0x80 : 0)));
}

constexpr uint32_t FileHeaderSize = 0x60, DirectoryHeaderSize = 0x54;

// The file header (version 3) for a directory of DirectoryBytes after it and content after that.
inline std::string FileHeader(uint64_t DirectoryBytes) {
  std::string S = "ITSF";
  PutLe32(S, 3);
  PutLe32(S, FileHeaderSize);
  PutLe32(S, 1);
  PutLe32(S, 0);      // time stamp
  PutLe32(S, 0x429);  // Persian
  S.append(32, '\0');  // two class ids
  const uint64_t Content = FileHeaderSize + DirectoryBytes;
  PutLe64(S, Content);  // header section (none)
  PutLe64(S, 0);
  PutLe64(S, FileHeaderSize);
  PutLe64(S, DirectoryBytes);
  PutLe64(S, Content);
  return S;
}

// The directory header: blocks of BlockSize bytes, the search starting at block Root.
inline std::string DirectoryHeader(uint32_t BlockSize, int32_t Depth, int32_t Root, uint32_t Blocks) {
  std::string S = "ITSP";
  PutLe32(S, 1);
  PutLe32(S, DirectoryHeaderSize);
  PutLe32(S, 0x0A);
  PutLe32(S, BlockSize);
  PutLe32(S, 2);  // quick reference density
  PutLe32(S, uint32_t(Depth));
  PutLe32(S, uint32_t(Root));
  PutLe32(S, 0);  // first listing block
  PutLe32(S, 0);  // last listing block
  PutLe32(S, 0xFFFFFFFFu);
  PutLe32(S, Blocks);
  PutLe32(S, 0x429);
  S.append(16, '\0');
  PutLe32(S, DirectoryHeaderSize);
  S.append(12, '\0');
  return S;
}

// A help file holding Objects (name inside the file such as "/index.htm", bytes), uncompressed.
inline std::string HelpFile(const std::vector<std::pair<std::string, std::string>>& Objects) {
  std::string Entries, Content;
  for (const auto& [Name, Bytes] : Objects) {
    PutEncInt(Entries, Name.size());
    Entries += Name;
    PutEncInt(Entries, 0);  // the uncompressed section
    PutEncInt(Entries, Content.size());
    PutEncInt(Entries, Bytes.size());
    Content += Bytes;
  }
  constexpr uint32_t ListingHeaderSize = 20;
  uint32_t BlockSize = 4096;
  while (BlockSize < ListingHeaderSize + Entries.size()) BlockSize *= 2;
  std::string Block = "PMGL";
  PutLe32(Block, uint32_t(BlockSize - ListingHeaderSize - Entries.size()));  // free space
  PutLe32(Block, 0);
  PutLe32(Block, 0xFFFFFFFFu);  // no block before
  PutLe32(Block, 0xFFFFFFFFu);  // none after
  Block += Entries;
  Block.resize(BlockSize, '\0');
  return FileHeader(DirectoryHeaderSize + BlockSize) + DirectoryHeader(BlockSize, 1, -1, 1) + Block + Content;
}

// 220 bytes whose only index block sends every search back to itself.
inline std::string SelfIndexedHelpFile() {
  constexpr uint32_t BlockSize = 40;
  std::string Block = "PMGI";
  PutLe32(Block, BlockSize - 8 - 2);  // free space after the one entry
  PutEncInt(Block, 0);                // an empty name, before every name searched for
  PutEncInt(Block, 0);                // leads to block 0: this one
  Block.resize(BlockSize, '\0');
  return FileHeader(DirectoryHeaderSize + BlockSize) + DirectoryHeader(BlockSize, 2, 0, 1) + Block;
}

inline std::string Page(const std::string& Title, const std::string& Body) {
  return "<html dir=\"rtl\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>" +
         Title + "</title></head><body dir=\"rtl\">" + Body + "</body></html>";
}

// Levels tables each in the one cell of the table around it.
inline std::string NestedTablesPage(int Levels) {
  std::string Body;
  for (int i = 0; i < Levels; ++i) Body += "<table border=\"1\"><tr><td>\xd8\xae\xd8\xa7\xd9\x86\xd9\x87 ";
  for (int i = 0; i < Levels; ++i) Body += "</td></tr></table>";
  return Page("Tables", Body);
}

// Levels elements of Tag, each inside the one before.
inline std::string NestedElementsPage(const std::string& Tag, int Levels) {
  std::string Body;
  for (int i = 0; i < Levels; ++i) Body += "<" + Tag + ">x";
  for (int i = 0; i < Levels; ++i) Body += "</" + Tag + ">";
  return Page("Nested", Body);
}

// Rows table rows of one cell spanning Span columns each.
inline std::string SpannedRowsPage(int Rows, int Span) {
  std::string Body = "<table>";
  for (int i = 0; i < Rows; ++i) Body += "<tr><td colspan=\"" + std::to_string(Span) + "\">x</td></tr>";
  return Page("Spans", Body + "</table>");
}

// Copies img elements of the picture Name, each under an address of its own (a query string).
inline std::string PictureCopiesPage(const std::string& Name, int Copies) {
  std::string Body;
  for (int i = 0; i < Copies; ++i) Body += "<img src=\"" + Name + "?" + std::to_string(i) + "\">";
  return Page("Pictures", Body);
}

// A black and white PNG of Width by Height pixels, all white, its data stored uncompressed.
inline std::string OneBitPng(uint32_t Width, uint32_t Height) {
  const std::string row = std::string(1, '\0') + std::string((Width + 7) / 8, '\xFF');
  std::string raw;
  raw.reserve(row.size() * Height);
  for (uint32_t y = 0; y < Height; ++y) raw += row;
  std::string z("\x78\x01", 2);
  for (size_t at = 0; at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z += char(at + n == raw.size() ? 1 : 0);
    z += char(n & 0xFF), z += char(n >> 8), z += char(~n & 0xFF), z += char((~n >> 8) & 0xFF);
    z.append(raw, at, n);
  }
  return HostilePictures::OneBitPngOf(Width, Height, z + HostilePictures::WhiteRowsAdler(Width, Height));
}

}  // namespace HelpFiles
