/*
 * Builds a zip archive in one forward pass over a stream, never seeking back. Each added entry is
 * packed and checksummed in memory first, so its local header can go out complete, followed at
 * once by its body. The entry's sizes, checksum and offset are kept in a list, from which the
 * closing step writes the central directory and the end record. Offsets come from a running count
 * of the bytes written here, not from the stream's own position. Without the closing call the
 * stream holds entries but no directory.
 */
#include "platform/os/ZipWriter.h"

#include <zlib.h>

#include <limits>

namespace {

// 1980-01-01 00:00:00, the earliest time the format holds: archives do not depend on the clock.
constexpr Word FixedDosTime = 0;
// Year since 1980 from bit 9, month from bit 5, day in the low five bits: 0, 1 and 1 give 33.
constexpr Word FixedDosDate = (0 << 9) | (1 << 5) | 1;
// Sizes and offsets are 32-bit fields in which 0xFFFFFFFF marks a 64-bit extension, so the checks
// use >= and refuse that value too.
constexpr UInt64 MaxZipSize = std::numeric_limits<Cardinal>::max();

// Low byte first, as zip wants it, whatever the byte order of the machine.
void PutWord(std::string& Out, Word Value) {
  Out.push_back(char(Value & 0xFF));
  Out.push_back(char(Value >> 8));
}

// Low word first: 0x04034b50 goes out as the bytes 50 4B 03 04, which begin with "PK".
void PutCardinal(std::string& Out, Cardinal Value) {
  PutWord(Out, Word(Value & 0xFFFF));
  PutWord(Out, Word(Value >> 16));
}

// Raw deflate (no zlib header), as zip entries hold it.
std::string Deflate(std::string_view Data) {
  z_stream Z{};
  // The negative window size is what makes zlib leave out its header and trailer.
  if (deflateInit2(&Z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EWriteError(u"Cannot compress archive entry");
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  // The whole input is handed over at once in a 32-bit count; Add has refused larger data before
  // this point.
  Z.avail_in = uInt(Data.size());
  // The output grows as it is made: a buffer of the input's bound, zeroed, would be several
  // times the packed size for a sheet, all of it fresh memory.
  constexpr size_t Chunk = size_t(1) << 18;
  std::string Out;
  int Rc = Z_OK;
  // deflate answers Z_OK as long as it needs more room and Z_STREAM_END when done. For 300,000
  // packed bytes the first round fills 262,144; the second leaves 224,288 unused, and the resize
  // cuts Out to 300,000.
  while (Rc == Z_OK) {
    const size_t Done = Out.size();
    Out.resize(Done + Chunk);
    Z.next_out = reinterpret_cast<Bytef*>(Out.data() + Done);
    Z.avail_out = uInt(Chunk);
    Rc = deflate(&Z, Z_FINISH);
    Out.resize(Done + Chunk - Z.avail_out);
  }
  deflateEnd(&Z);
  if (Rc != Z_STREAM_END) throw EWriteError(u"Cannot compress archive entry");
  return Out;
}

}  // namespace

Cardinal ZipCrc32(std::string_view Data, Cardinal Crc) {
  uLong C = Crc;
  // crc32 takes at most 4 GB per call.
  while (!Data.empty()) {
    // Each piece continues from the checksum of the one before, so the result does not depend on
    // where the data is split.
    const size_t N = std::min<size_t>(Data.size(), 1u << 30);
    C = crc32(C, reinterpret_cast<const Bytef*>(Data.data()), uInt(N));
    Data.remove_prefix(N);
  }
  return Cardinal(C);
}

TZipWriter::TZipWriter(TStream* Dest) : FDest(Dest) {}

void TZipWriter::WriteBytes(std::string_view Bytes) {
  FDest->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  FPosition += Bytes.size();
}

// Every check comes before the first write, so a refused entry leaves the stream, the position and
// the list as they were.
void TZipWriter::Add(std::string_view Name, std::string_view Data, bool Compress) {
  if (FFinished) throw EWriteError(u"The archive is already finished");
  if (FEntries.size() >= 0xFFFF) throw EWriteError(u"Too many files for one archive");
  if (Name.empty() || Name.size() > 0xFFFF) throw EWriteError(u"Invalid archive entry name");
  if (Data.size() >= MaxZipSize) throw EWriteError(u"Archive entry too large");
  TEntry E;
  E.Name = std::string(Name);
  E.Crc = ZipCrc32(Data);
  E.Size = Data.size();
  E.Offset = FPosition;
  std::string Packed;
  // Empty data is stored, since even an empty deflate stream takes bytes.
  if (Compress && !Data.empty()) {
    Packed = Deflate(Data);
    E.Method = 8;
  }
  const std::string_view Body = E.Method == 8 ? std::string_view(Packed) : Data;
  E.PackedSize = Body.size();
  // 30 is the fixed part of the local header written below; the directory's own size is checked in
  // Finish.
  if (FPosition + 30 + Name.size() + Body.size() >= MaxZipSize)
    throw EWriteError(u"Archive too large");

  std::string H;
  PutCardinal(H, 0x04034b50);
  PutWord(H, 20);      // version needed: deflate
  PutWord(H, 1 << 11); // names are UTF-8
  PutWord(H, E.Method);
  PutWord(H, FixedDosTime);
  PutWord(H, FixedDosDate);
  PutCardinal(H, E.Crc);
  PutCardinal(H, Cardinal(E.PackedSize));
  PutCardinal(H, Cardinal(E.Size));
  PutWord(H, Word(Name.size()));
  PutWord(H, 0);
  H += Name;
  WriteBytes(H);
  WriteBytes(Body);
  FEntries.push_back(std::move(E));
}

void TZipWriter::Finish() {
  if (FFinished) return;
  std::string D;
  // The fields repeat those of the local headers and must agree with them.
  for (const TEntry& E : FEntries) {
    PutCardinal(D, 0x02014b50);
    PutWord(D, 20);  // made by: FAT attributes, version 2.0
    PutWord(D, 20);
    PutWord(D, 1 << 11);
    PutWord(D, E.Method);
    PutWord(D, FixedDosTime);
    PutWord(D, FixedDosDate);
    PutCardinal(D, E.Crc);
    PutCardinal(D, Cardinal(E.PackedSize));
    PutCardinal(D, Cardinal(E.Size));
    PutWord(D, Word(E.Name.size()));
    PutWord(D, 0);  // extra
    PutWord(D, 0);  // comment
    PutWord(D, 0);  // disk
    PutWord(D, 0);  // internal attributes
    PutCardinal(D, 0);
    PutCardinal(D, Cardinal(E.Offset));
    D += E.Name;
  }
  if (FPosition + D.size() + 22 >= MaxZipSize) throw EWriteError(u"Archive too large");
  const UInt64 DirOffset = FPosition;
  // Taken before the end record is appended to the same buffer, as the directory's size must not
  // include those 22 bytes.
  const Cardinal DirSize = Cardinal(D.size());
  PutCardinal(D, 0x06054b50);
  PutWord(D, 0);
  PutWord(D, 0);
  // Entries on this disk, then entries in total: the same number, as there is one disk.
  PutWord(D, Word(FEntries.size()));
  PutWord(D, Word(FEntries.size()));
  PutCardinal(D, DirSize);
  PutCardinal(D, Cardinal(DirOffset));
  PutWord(D, 0);
  WriteBytes(D);
  FFinished = true;
}
