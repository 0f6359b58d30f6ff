// Writing zip archives (the container of office documents): entries deflated or stored, with
// CRC-32 and a fixed time stamp, so that the same content gives the same bytes.
//
// Classes: TZipWriter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Streams.h"

// CRC-32 (the zip polynomial) of Data, continuing from Crc.
Cardinal ZipCrc32(std::string_view Data, Cardinal Crc = 0);

// Writes entries to a stream one after the other, then the central directory on Finish. The
// archive has no 64-bit extension: an entry or an archive of 4 GB or more, or more than
// 65,535 entries, raises EWriteError instead of writing a broken file.
class TZipWriter {
 public:
  // Dest is not owned and must outlive the writer.
  explicit TZipWriter(TStream* Dest);
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Adds a file named Name (UTF-8, "/" between folders). Compress off stores it as it is.
  void Add(std::string_view Name, std::string_view Data, bool Compress = true);
  // Writes the central directory; nothing can be added afterwards.
  void Finish();
  Integer Count() const { return Integer(FEntries.size()); }

 private:
  struct TEntry {
    std::string Name;
    Cardinal Crc = 0;
    UInt64 Size = 0;
    UInt64 PackedSize = 0;
    UInt64 Offset = 0;
    Word Method = 0;
  };
  void WriteBytes(std::string_view Bytes);

  TStream* FDest;
  UInt64 FPosition = 0;
  std::vector<TEntry> FEntries;
  bool FFinished = false;
};
