// Reading zip archives (the container of office documents) that may come from anyone: the
// central directory is checked against the archive's bounds, entry counts, name lengths and
// unpacked sizes are capped, so is the ratio of unpacked to packed size, and every entry's
// CRC-32 is checked. Stored and deflated entries are read; anything else is refused with
// EReadError naming the fault.
//
// Classes: TZipReader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Streams.h"

// What an archive may hold before it is refused.
struct TZipLimits {
  UInt64 MaxArchiveSize = 512ull << 20;  // bytes of the archive itself (files only)
  Integer MaxEntries = 10000;
  Integer MaxNameLength = 1024;          // bytes, UTF-8
  UInt64 MaxEntrySize = 256ull << 20;    // unpacked bytes of one entry
  UInt64 MaxTotalSize = 1ull << 30;      // unpacked bytes of all entries together
  // Unpacked bytes per packed byte, for entries over MinRatioCheckSize unpacked.
  UInt64 MaxRatio = 1000;
  UInt64 MinRatioCheckSize = 1ull << 20;
};

// An archive held in memory. Construction reads and checks the central directory; the
// entries are unpacked on demand.
class TZipReader {
 public:
  // Raises EReadError when Bytes are no zip archive or break the limits.
  explicit TZipReader(std::string Bytes, const TZipLimits& Limits = {});
  // Reads the whole file first; EFOpenError when it cannot be opened.
  static TZipReader FromFile(const String& FileName, const TZipLimits& Limits = {});

  Integer Count() const { return Integer(FEntries.size()); }
  const std::string& Name(Integer Index) const;
  UInt64 Size(Integer Index) const;
  // Index of the first entry of that exact name, -1 for none.
  Integer IndexOf(std::string_view Name) const;
  bool Contains(std::string_view Name) const { return IndexOf(Name) >= 0; }
  // The unpacked content; EReadError when it is damaged, encrypted or packed another way.
  std::string Read(Integer Index) const;
  // EReadError also when there is no such entry.
  std::string Read(std::string_view Name) const;
  // The first MaxBytes of the content (all of it when it is no longer), for a look at the start
  // of a large entry before it is unpacked whole; a part is not checked against the checksum.
  std::string ReadStart(Integer Index, UInt64 MaxBytes) const;

 private:
  struct TEntry {
    std::string Name;
    Cardinal Crc = 0;
    UInt64 Size = 0;
    UInt64 PackedSize = 0;
    UInt64 Offset = 0;
    Word Method = 0;
    Word Flags = 0;
  };
  const TEntry& Entry(Integer Index) const;
  std::string ReadUpTo(Integer Index, UInt64 MaxBytes) const;

  std::string FBytes;
  TZipLimits FLimits;
  UInt64 FDirectoryOffset = 0;
  std::vector<TEntry> FEntries;
};
