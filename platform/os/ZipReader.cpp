/*
 * Reads a zip archive held in memory and unpacks its entries on request. The constructor finds the
 * end record, then walks the central directory into the entry list, checking counts, stated sizes
 * and offsets against the limits before anything is unpacked. Every read ends in ReadUpTo, which
 * takes sizes and checksum from that list, finds the data behind the local header, and copies or
 * inflates it. ReadUpTo relies on the bounds the constructor has established, so a check removed
 * there can let a read run past the buffer. Bad archives and failed reads surface as EReadError.
 */
#include "platform/os/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/os/ZipWriter.h"
#include "platform/rtl/Formatting.h"

namespace {

constexpr Cardinal LocalSignature = 0x04034B50;
constexpr Cardinal CentralSignature = 0x02014B50;
constexpr Cardinal EndSignature = 0x06054B50;
// The three sizes cover the fixed parts only; names, extra data and comments follow them with
// lengths of their own.
constexpr size_t LocalHeaderSize = 30;
constexpr size_t CentralHeaderSize = 46;
constexpr size_t EndRecordSize = 22;

[[noreturn]] void ZipFail(const String& Why) { throw EReadError(u"Damaged zip archive: " + Why); }

// Little-endian: the bytes 34 12 give 0x1234. The Byte casts prevent sign extension of char, and
// the caller must have checked that both bytes exist.
Word GetWord(std::string_view B, size_t At) {
  return Word(Byte(B[At]) | (Byte(B[At + 1]) << 8));
}

Cardinal GetCardinal(std::string_view B, size_t At) {
  // The upper half is widened before the shift; a Word would be promoted to int, where a high bit
  // could overflow.
  return Cardinal(GetWord(B, At)) | (Cardinal(GetWord(B, At + 2)) << 16);
}

String EntryLabel(const std::string& Name) { return u"\"" + FromUtf8(Name) + u"\""; }

// Raw deflate into exactly Size bytes: more or fewer is damage.
std::string Inflate(std::string_view Packed, UInt64 Size, const std::string& Name) {
  // The full stated size is allocated at once, which is bounded because the constructor has held
  // it to MaxEntrySize.
  std::string Out(size_t(Size), '\0');
  z_stream Z{};
  // Negative window bits tell zlib to expect raw deflate data without its own header and trailer.
  if (inflateInit2(&Z, -MAX_WBITS) != Z_OK) throw EReadError(u"Cannot unpack archive entry");
  // One spare byte shows an entry that unpacks to more than its directory says.
  char Spare = 0;
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed.data()));
  Z.next_out = reinterpret_cast<Bytef*>(Out.data());
  // These count what zlib has not been given yet. inflate advances next_in and next_out itself, so
  // a refill only sets the available count.
  size_t InLeft = Packed.size(), OutLeft = Out.size();
  bool UsingSpare = false;
  int Rc = Z_OK;
  for (;;) {
    // zlib counts in 32 bits: feed at most 1 GB at a time.
    if (Z.avail_in == 0 && InLeft > 0) {
      Z.avail_in = uInt(std::min<size_t>(InLeft, 1u << 30));
      InLeft -= Z.avail_in;
    }
    if (Z.avail_out == 0) {
      if (OutLeft > 0) {
        Z.avail_out = uInt(std::min<size_t>(OutLeft, 1u << 30));
        OutLeft -= Z.avail_out;
      } else if (!UsingSpare) {
        // Reached when the output is full but the stream has not ended. The spare byte gives zlib
        // room to read the end mark of a correct entry; an entry of size 0 starts here.
        UsingSpare = true;
        Z.next_out = reinterpret_cast<Bytef*>(&Spare);
        Z.avail_out = 1;
      } else {
        Rc = Z_BUF_ERROR;
        break;
      }
    }
    Rc = inflate(&Z, Z_NO_FLUSH);
    if (Rc == Z_STREAM_END) break;
    if (Rc != Z_OK) break;
    // Without this test a truncated stream would be retried with no input. A full output buffer is
    // exempt, since zlib may still hold bytes to deliver.
    if (Z.avail_in == 0 && InLeft == 0 && Z.avail_out != 0) {
      Rc = Z_DATA_ERROR;  // input ended inside the stream
      break;
    }
  }
  // A stream one byte too long can end normally with that byte in the spare, so the return code
  // alone does not show it. With a stated size of 10, such a stream produces 11.
  const bool Overran = UsingSpare && Z.avail_out == 0;
  const UInt64 Produced = Z.total_out;
  inflateEnd(&Z);
  if (Rc != Z_STREAM_END || Overran || Produced != Size)
    ZipFail(u"entry " + EntryLabel(Name) + u" does not unpack to its stated size");
  return Out;
}

// Raw deflate: the first Want bytes of a stream that unpacks to at least that many.
std::string InflateStart(std::string_view Packed, size_t Want, const std::string& Name) {
  std::string Out(Want, '\0');
  z_stream Z{};
  if (inflateInit2(&Z, -MAX_WBITS) != Z_OK) throw EReadError(u"Cannot unpack archive entry");
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed.data()));
  Z.next_out = reinterpret_cast<Bytef*>(Out.data());
  size_t InLeft = Packed.size(), OutLeft = Out.size();
  int Rc = Z_OK;
  // Stops as soon as Want bytes are out, without requiring the end of the stream. With Want 0 the
  // loop is skipped and the result is empty.
  while (Z.avail_out > 0 || OutLeft > 0) {
    if (Z.avail_in == 0 && InLeft > 0) {
      Z.avail_in = uInt(std::min<size_t>(InLeft, 1u << 30));
      InLeft -= Z.avail_in;
    }
    if (Z.avail_out == 0) {
      Z.avail_out = uInt(std::min<size_t>(OutLeft, 1u << 30));
      OutLeft -= Z.avail_out;
    }
    Rc = inflate(&Z, Z_NO_FLUSH);
    // The end of the stream also leaves here; the count below decides whether enough was produced.
    if (Rc != Z_OK) break;
    if (Z.avail_in == 0 && InLeft == 0 && Z.avail_out != 0) break;  // input ended inside the stream
  }
  const UInt64 Produced = Z.total_out;
  inflateEnd(&Z);
  if (Produced != Want) ZipFail(u"entry " + EntryLabel(Name) + u" does not unpack to its stated size");
  return Out;
}

}  // namespace

TZipReader::TZipReader(std::string Bytes, const TZipLimits& Limits)
    : FBytes(std::move(Bytes)), FLimits(Limits) {
  const std::string_view B = FBytes;
  // Also keeps the subtractions of EndRecordSize below from wrapping.
  if (B.size() < EndRecordSize) throw EReadError(u"Not a zip archive");
  // The end record sits at the end, after a comment of up to 64 KB: the last match counts.
  size_t End = std::string_view::npos;
  // For an archive of 100,000 bytes the search goes down to 100,000 - 22 - 65,535 = 34,443.
  const size_t Lowest = B.size() > EndRecordSize + 0xFFFF ? B.size() - EndRecordSize - 0xFFFF : 0;
  // Starts one past the last possible position because the condition decrements before the body
  // runs. This lets the unsigned index reach 0 and still stop.
  for (size_t At = B.size() - EndRecordSize + 1; At-- > Lowest;) {
    // The comment length must lead exactly to the end of the data, so a chance signature inside a
    // comment is normally passed over.
    if (GetCardinal(B, At) == EndSignature && At + EndRecordSize + GetWord(B, At + 20) == B.size()) {
      End = At;
      break;
    }
  }
  if (End == std::string_view::npos) throw EReadError(u"Not a zip archive");
  if (GetWord(B, End + 4) != 0 || GetWord(B, End + 6) != 0)
    throw EReadError(u"Archives split over several files are not supported");
  const Word DiskEntries = GetWord(B, End + 8);
  const Word TotalEntries = GetWord(B, End + 10);
  const Cardinal DirSize = GetCardinal(B, End + 12);
  const Cardinal DirOffset = GetCardinal(B, End + 16);
  // In the zip format, fields filled with ones say that the real value is in a 64-bit record.
  if (TotalEntries == 0xFFFF || DirSize == 0xFFFFFFFF || DirOffset == 0xFFFFFFFF)
    throw EReadError(u"Archives of the 64-bit zip format are not supported");
  if (DiskEntries != TotalEntries) ZipFail(u"entry counts disagree");
  if (Integer(TotalEntries) > FLimits.MaxEntries) ZipFail(u"too many entries");
  // Added in 64 bits, since two 32-bit values could wrap to a small sum and pass.
  if (UInt64(DirOffset) + DirSize > End) ZipFail(u"central directory out of bounds");
  FDirectoryOffset = DirOffset;

  UInt64 Total = 0;
  size_t At = DirOffset;
  const size_t DirEnd = size_t(DirOffset) + DirSize;
  FEntries.reserve(TotalEntries);
  for (Integer I = 0; I < TotalEntries; ++I) {
    if (At + CentralHeaderSize > DirEnd || GetCardinal(B, At) != CentralSignature)
      ZipFail(u"central directory entry " + IntToStr(I + 1) + u" is broken");
    TEntry E;
    E.Flags = GetWord(B, At + 8);
    E.Method = GetWord(B, At + 10);
    E.Crc = GetCardinal(B, At + 16);
    E.PackedSize = GetCardinal(B, At + 20);
    E.Size = GetCardinal(B, At + 24);
    const size_t NameLength = GetWord(B, At + 28);
    const size_t ExtraLength = GetWord(B, At + 30);
    const size_t CommentLength = GetWord(B, At + 32);
    E.Offset = GetCardinal(B, At + 42);
    // The variable parts follow the fixed header, so an entry with an 8-byte name and nothing else
    // advances by 46 + 8 = 54.
    const size_t Next = At + CentralHeaderSize + NameLength + ExtraLength + CommentLength;
    if (Next > DirEnd) ZipFail(u"central directory entry " + IntToStr(I + 1) + u" is broken");
    if (NameLength == 0 || Integer(NameLength) > FLimits.MaxNameLength)
      ZipFail(u"entry " + IntToStr(I + 1) + u" has an invalid name length");
    E.Name.assign(B.substr(At + CentralHeaderSize, NameLength));
    if (E.Name.find('\0') != std::string::npos) ZipFail(u"entry " + IntToStr(I + 1) + u" has an invalid name");
    if (E.Size == 0xFFFFFFFF || E.PackedSize == 0xFFFFFFFF || E.Offset == 0xFFFFFFFF)
      throw EReadError(u"Archives of the 64-bit zip format are not supported");
    if (E.Size > FLimits.MaxEntrySize) ZipFail(u"entry " + EntryLabel(E.Name) + u" is too large");
    // At most 65,534 sizes below 4 GB are added, so the 64-bit sum cannot overflow.
    Total += E.Size;
    if (Total > FLimits.MaxTotalSize) ZipFail(u"the entries are too large together");
    // Ensures that the fixed local header lies within the data, which ReadUpTo relies on when it
    // reads the signature and lengths.
    if (E.Offset + LocalHeaderSize + E.PackedSize > FDirectoryOffset)
      ZipFail(u"entry " + EntryLabel(E.Name) + u" lies outside the archive");
    FEntries.push_back(std::move(E));
    At = Next;
  }
}

TZipReader TZipReader::FromFile(const String& FileName, const TZipLimits& Limits) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyNone);
  const Int64 Size = F.Size();
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (Size < 0 || UInt64(Size) > Limits.MaxArchiveSize)
    throw EReadError(u"The archive \"" + FileName + u"\" is too large");
  std::string Bytes(size_t(Size), '\0');
  F.ReadBuffer(Bytes.data(), Size);
  return TZipReader(std::move(Bytes), Limits);
}

// The index check shared by Name, Size and ReadUpTo.
const TZipReader::TEntry& TZipReader::Entry(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EReadError(u"Archive entry index out of range");
  return FEntries[size_t(Index)];
}

const std::string& TZipReader::Name(Integer Index) const { return Entry(Index).Name; }

UInt64 TZipReader::Size(Integer Index) const { return Entry(Index).Size; }

// Compares bytes exactly, including case. With duplicate names the first in directory order wins,
// and later ones can be read only by index.
Integer TZipReader::IndexOf(std::string_view Name) const {
  for (size_t I = 0; I < FEntries.size(); ++I)
    if (FEntries[I].Name == Name) return Integer(I);
  return -1;
}

std::string TZipReader::Read(std::string_view Name) const {
  const Integer Index = IndexOf(Name);
  if (Index < 0) throw EReadError(u"The archive has no entry \"" + FromUtf8(Name) + u"\"");
  return Read(Index);
}

// The constructor keeps sizes below 0xFFFFFFFF, so this limit cannot cut an entry short and the
// checksum is verified.
std::string TZipReader::Read(Integer Index) const { return ReadUpTo(Index, std::numeric_limits<UInt64>::max()); }

// An entry no larger than MaxBytes comes back whole and checksummed; a longer one is cut to
// MaxBytes without a checksum test.
std::string TZipReader::ReadStart(Integer Index, UInt64 MaxBytes) const { return ReadUpTo(Index, MaxBytes); }

std::string TZipReader::ReadUpTo(Integer Index, UInt64 MaxBytes) const {
  const TEntry& E = Entry(Index);
  const std::string_view B = FBytes;
  if (E.Flags & 1) throw EReadError(u"The archive entry " + EntryLabel(E.Name) + u" is encrypted");
  if (E.Method != 0 && E.Method != 8)
    throw EReadError(u"The archive entry " + EntryLabel(E.Name) + u" is packed in an unsupported way");
  // The local header repeats the name and may carry extra data of its own length.
  if (GetCardinal(B, size_t(E.Offset)) != LocalSignature)
    ZipFail(u"entry " + EntryLabel(E.Name) + u" has no local header");
  // With offset 0, an 8-byte name and 20 bytes of extra data, the packed data starts at 30 + 8 +
  // 20 = 58.
  const UInt64 Start = E.Offset + LocalHeaderSize + GetWord(B, size_t(E.Offset) + 26) +
                       GetWord(B, size_t(E.Offset) + 28);
  // Repeats the constructor's bound now that the local name and extra lengths are known, as they
  // may push the data further on.
  if (Start + E.PackedSize > FDirectoryOffset) ZipFail(u"entry " + EntryLabel(E.Name) + u" lies outside the archive");
  const std::string_view Packed = B.substr(size_t(Start), size_t(E.PackedSize));
  std::string Out;
  if (E.Method == 0) {
    if (E.PackedSize != E.Size) ZipFail(u"stored entry " + EntryLabel(E.Name) + u" has two sizes");
    if (E.Size > MaxBytes) return std::string(Packed.substr(0, size_t(MaxBytes)));
    Out.assign(Packed);
  } else {
    // Runs before any output is allocated. The divisor is at least 1, so a packed size of 0 does
    // not divide by zero. The division drops the remainder: 1,999 bytes from 1,000 count as ratio
    // 1.
    if (E.Size >= FLimits.MinRatioCheckSize && E.Size / std::max<UInt64>(E.PackedSize, 1) > FLimits.MaxRatio)
      ZipFail(u"entry " + EntryLabel(E.Name) + u" unpacks to implausibly much");
    // Only the start: the checksum covers the whole.
    if (E.Size > MaxBytes) return InflateStart(Packed, size_t(MaxBytes), E.Name);
    Out = Inflate(Packed, E.Size, E.Name);
  }
  if (ZipCrc32(Out) != E.Crc) ZipFail(u"entry " + EntryLabel(E.Name) + u" fails its checksum");
  return Out;
}
