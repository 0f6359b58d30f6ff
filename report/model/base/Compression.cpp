/*
 * Wraps zlib for streams and memory buffers. A compression stream gathers output in a fixed buffer
 * and passes it on when full, and Finish must run to complete the data. The stream routines
 * compress a whole source through deflaters kept per thread and level, so zlib's memory is reused
 * between calls. Inflating goes either into a growing byte array with an optional cap or from a
 * gzip stream in pieces. Negative zlib codes become exceptions, and zlib's state is released on
 * those paths too.
 */
#include "report/model/base/Compression.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <zlib.h>

#include <cstring>

#include "platform/rtl/Formatting.h"

// Keeps zlib's type out of the header. zlib holds a pointer back to its z_stream, so the struct
// lives on the heap and must not move.
struct TCustomZStream::TZState {
  z_stream Z{};
};

namespace {

constexpr const Char* InvalidOperation = u"Invalid ZStream operation!";

// Z_OK and Z_STREAM_END are not negative, so they pass through and the caller can test for the
// end.
Integer CheckCompression(Integer Code) {
  if (Code < 0) throw EZCompressionError(ZLibErrorText(Code));
  return Code;
}

Integer CheckDecompression(Integer Code) {
  if (Code < 0) throw EZDecompressionError(ZLibErrorText(Code));
  return Code;
}

int LevelOf(TZCompressionLevel Level) {
  switch (Level) {
    case zcNone: return Z_NO_COMPRESSION;
    case zcFastest: return Z_BEST_SPEED;
    case zcMax: return Z_BEST_COMPRESSION;
    default: return Z_DEFAULT_COMPRESSION;
  }
}

}  // namespace

String ZLibErrorText(Integer Code) {
  switch (Code) {
    case 2: return u"need dictionary";
    case 1: return u"stream end";
    case 0: return String();
    case -1: return u"file error";
    case -2: return u"stream error";
    case -3: return u"data error";
    case -4: return u"insufficient memory";
    case -5: return u"buffer error";
    case -6: return u"incompatible version";
    default: return u"zlib error " + FromAscii(std::to_string(Code));
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomZStream

TESSOR_IMPLEMENT_CLASS(TCustomZStream, TStream)

TCustomZStream::TCustomZStream(TStream* Stream)
    : FStream(Stream),
      FStreamPos(Stream->Position()),
      FZStream(std::make_unique<TZState>()),
      FBuffer(new Byte[BufferSize]) {}

// Defined here because the unique_ptr can destroy TZState only where the type is complete.
TCustomZStream::~TCustomZStream() = default;

void TCustomZStream::Progress(TObject* Sender) {
  if (OnProgress) OnProgress(Sender);
}

// ---------------------------------------------------------------------------------------------
// TZCompressionStream

TESSOR_IMPLEMENT_CLASS(TZCompressionStream, TCustomZStream)

TZCompressionStream::TZCompressionStream(TStream* Dest, TZCompressionLevel CompressionLevel)
    : TCustomZStream(Dest) {
  z_stream& z = FZStream->Z;
  z.next_out = FBuffer.get();
  z.avail_out = BufferSize;
  // If this throws, the destructor below does not run, so Finish is not tried on a state that was
  // never set up.
  CheckCompression(deflateInit(&z, LevelOf(CompressionLevel)));
}

TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // Reported to callers that call Finish() themselves.
  }
  if (!FEnded) deflateEnd(&FZStream->Z);
}

// Empties the buffer into the destination and makes it ready for the next output. The position is
// noted so that writing can resume there if someone else moves the stream.
void TZCompressionStream::WriteOut(Integer Count) {
  if (Count > 0) FStream->WriteBuffer(FBuffer.get(), Count);
  z_stream& z = FZStream->Z;
  z.next_out = FBuffer.get();
  z.avail_out = BufferSize;
  FStreamPos = FStream->Position();
}

// Takes all of the input, but output may stay in the buffer until it fills or Finish runs. After
// Finish a write throws.
Int64 TZCompressionStream::Write(const void* Buffer, Int64 Count) {
  if (FFinished) throw EZCompressionError(InvalidOperation);
  if (Count <= 0) return 0;
  z_stream& z = FZStream->Z;
  if (FStream->Position() != FStreamPos) FStream->SetPosition(FStreamPos);
  const Byte* p = static_cast<const Byte*>(Buffer);
  Int64 left = Count;
  while (left > 0) {
    // zlib counts in 32 bits: hand it the input in chunks.
    uInt chunk = uInt(std::min<Int64>(left, 1 << 30));
    z.next_in = const_cast<Byte*>(p);
    z.avail_in = chunk;
    // deflate leaves input behind only when the buffer is full, so emptying it lets the loop go
    // on.
    while (z.avail_in > 0) {
      CheckCompression(deflate(&z, Z_NO_FLUSH));
      if (z.avail_out == 0) {
        WriteOut(BufferSize);
        Progress(this);
      }
    }
    p += chunk;
    left -= chunk;
  }
  return Count;
}

void TZCompressionStream::Finish() {
  if (FFinished) return;
  // Set before the work starts, so the destructor does not try again after a failure.
  FFinished = true;
  z_stream& z = FZStream->Z;
  try {
    z.next_in = nullptr;
    z.avail_in = 0;
    if (FStream->Position() != FStreamPos) FStream->SetPosition(FStreamPos);
    // A result other than the stream's end means the buffer is full and more is to come. Write
    // never leaves the buffer full, so the first call has room; without room zlib would report a
    // buffer error, which throws.
    while (CheckCompression(deflate(&z, Z_FINISH)) != Z_STREAM_END)
      WriteOut(BufferSize - Integer(z.avail_out));
    if (z.avail_out < uInt(BufferSize)) WriteOut(BufferSize - Integer(z.avail_out));
  } catch (...) {
    deflateEnd(&z);
    FEnded = true;
    throw;
  }
  // Set before the check, so that the destructor does not end the state a second time if it
  // throws.
  FEnded = true;
  CheckCompression(deflateEnd(&z));
}

Int64 TZCompressionStream::Read(void*, Int64) { throw EZCompressionError(InvalidOperation); }

// Answers just the question for the current position, in uncompressed bytes taken so far.
Int64 TZCompressionStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == soCurrent) return Int64(FZStream->Z.total_in);
  throw EZCompressionError(InvalidOperation);
}

// The share saved in percent: 1000 bytes in and 250 out give 75. It is negative when the output is
// larger than the input.
Single TZCompressionStream::CompressionRate() const {
  const z_stream& z = FZStream->Z;
  if (z.total_in == 0) return 0;
  return Single((1.0 - double(z.total_out) / double(z.total_in)) * 100.0);
}

// ---------------------------------------------------------------------------------------------
// Routines

struct TZDeflater::TState {
  z_stream Z{};
  bool Started = false;
  int Level = Z_DEFAULT_COMPRESSION;
  static constexpr uInt OutSize = 65536;
  std::unique_ptr<Byte[]> Out;
};

TZDeflater::TZDeflater(TZCompressionLevel Level) : F(std::make_unique<TState>()) { F->Level = LevelOf(Level); }

// Level 0 becomes 1 here, so this route does not give stored, uncompressed data.
std::unique_ptr<TZDeflater> TZDeflater::AtLevel(int ZLibLevel) {
  auto d = std::make_unique<TZDeflater>();
  d->F->Level = std::clamp(ZLibLevel, 1, 9);
  return d;
}

TZDeflater::~TZDeflater() {
  if (F->Started) deflateEnd(&F->Z);
}

// Writes one complete zlib stream per call. The first call allocates the state and later ones
// reset it, which also clears what a failed call left behind.
void TZDeflater::Compress(const void* Data, size_t Size, TStream* Dest) {
  z_stream& z = F->Z;
  if (!F->Started) {
    z = z_stream{};
    CheckCompression(deflateInit(&z, F->Level));
    F->Started = true;
    F->Out.reset(new Byte[TState::OutSize]);
  } else {
    CheckCompression(deflateReset(&z));
  }
  const Byte* p = static_cast<const Byte*>(Data);
  size_t left = Size;
  for (;;) {
    // zlib counts in 32 bits: hand it the input in chunks.
    const uInt chunk = uInt(std::min<size_t>(left, 1u << 30));
    z.next_in = const_cast<Byte*>(p);
    z.avail_in = chunk;
    p += chunk;
    left -= chunk;
    // Empty input still makes one pass with Z_FINISH and yields a valid empty stream.
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    // Repeats while the output buffer comes back full: 200000 bytes of output leave as three
    // pieces of 65536 and one of 3392.
    do {
      z.next_out = F->Out.get();
      z.avail_out = TState::OutSize;
      rc = deflate(&z, flush);
      // No progress possible: the input is taken and nothing is pending.
      if (rc == Z_BUF_ERROR) rc = Z_OK;
      CheckCompression(rc);
      const uInt produced = TState::OutSize - z.avail_out;
      if (produced > 0) Dest->WriteBuffer(F->Out.get(), produced);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
}

namespace {

// Compresses from the start of the source whatever its position, and leaves the source at its end
// either way.
void CompressWith(TZDeflater* deflater, TStream* Source, TStream* Dest) {
  // A stream in memory is compressed where it lies; any other is read in first.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(Source)) {
    deflater->Compress(memory->Memory(), size_t(memory->Size()), Dest);
    memory->SetPosition(memory->Size());
    return;
  }
  TMemoryStream copy;
  Source->SetPosition(0);
  Byte buf[65536];
  for (Int64 n; (n = Source->Read(buf, sizeof buf)) > 0;) copy.WriteBuffer(buf, n);
  deflater->Compress(copy.Memory(), size_t(copy.Size()), Dest);
}

}  // namespace

void CompressStream(TStream* Source, TStream* Dest, TZCompressionLevel Level) {
  thread_local std::unique_ptr<TZDeflater> deflaters[zcMax + 1];
  const bool known = Level >= zcNone && Level <= zcMax;
  // Unknown levels share the default's slot, so the index stays inside the array.
  std::unique_ptr<TZDeflater>& deflater = deflaters[known ? Level : zcDefault];
  if (!deflater) deflater = std::make_unique<TZDeflater>(known ? Level : zcDefault);
  CompressWith(deflater.get(), Source, Dest);
}

void CompressStreamAtLevel(TStream* Source, TStream* Dest, int ZLibLevel) {
  thread_local std::unique_ptr<TZDeflater> deflaters[10];
  const int level = std::clamp(ZLibLevel, 1, 9);
  std::unique_ptr<TZDeflater>& deflater = deflaters[level];
  if (!deflater) deflater = TZDeflater::AtLevel(level);
  CompressWith(deflater.get(), Source, Dest);
}

// A MaxOutBytes of zero or less means no cap. OutEstimate sets the first size of the result, and a
// wrong estimate costs only growth or trimming.
TBytes InflateBuffer(const void* InBuf, Integer InBytes, Integer OutEstimate, Int64 MaxOutBytes) {
  if (InBytes < 0) throw EZDecompressionError(ZLibErrorText(Z_BUF_ERROR));
  // Rounds up to a multiple of 256: 300 gives 512, and 0 gives 256, so there is room to start.
  const size_t start = (size_t(InBytes) + 255) / 256 * 256 + (InBytes == 0 ? 256 : 0);
  // One byte beyond the cap tells a stream of exactly MaxOutBytes from a longer one.
  const size_t limit = MaxOutBytes > 0 ? size_t(MaxOutBytes) + 1 : SIZE_MAX;
  auto tooLong = [&] {
    return EZDecompressionError(u"Inflated data exceeds " + IntToStr(MaxOutBytes) + u" bytes");
  };
  TBytes out(std::min(OutEstimate > 0 ? size_t(OutEstimate) : start, limit));
  z_stream z{};
  z.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
  z.avail_in = uInt(InBytes);
  CheckDecompression(inflateInit(&z));
  try {
    for (;;) {
      // Worked out anew on each pass, because growing the array may have moved it.
      size_t done = size_t(z.total_out);
      z.next_out = out.data() + done;
      z.avail_out = uInt(std::min<size_t>(out.size() - done, UINT_MAX));
      int rc = inflate(&z, Z_NO_FLUSH);
      // Z_NEED_DICT is positive and would pass the check, but there is no dictionary to give.
      if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
      if (CheckDecompression(rc) == Z_STREAM_END) break;
      if (z.avail_out == 0) {
        if (out.size() >= limit) throw tooLong();
        // Doubling keeps the copying linear in the output size.
        out.resize(std::min(std::max(out.size() * 2, size_t(256)), limit));
      } else if (z.avail_in == 0) {
        // Room left and no input: the stream was cut off.
        throw EZDecompressionError(ZLibErrorText(Z_BUF_ERROR));
      }
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  CheckDecompression(inflateEnd(&z));
  // With a cap of 1000 the limit is 1001. A stream of exactly 1001 bytes ends before the loop's
  // own test, so it is caught here.
  if (size_t(z.total_out) >= limit) throw tooLong();
  out.resize(size_t(z.total_out));
  return out;
}

// Inflates one gzip member and stops, so a second member behind it needs another call.
void InflateGZipStream(TStream* Source, TStream* Dest) {
  constexpr Integer Chunk = 65536;
  std::unique_ptr<Byte[]> in(new Byte[Chunk]);
  std::unique_ptr<Byte[]> out(new Byte[Chunk]);
  z_stream z{};
  // Window bits 15 + 16: the gzip container only, with its header, CRC-32 and size checked.
  CheckDecompression(inflateInit2(&z, MAX_WBITS + 16));
  try {
    Int64 start = Source->Position();
    Int64 consumed = 0;
    int rc = Z_OK;
    do {
      if (z.avail_in == 0) {
        Int64 n = Source->Read(in.get(), Chunk);
        if (n <= 0) throw EZDecompressionError(ZLibErrorText(Z_BUF_ERROR));
        z.next_in = in.get();
        z.avail_in = uInt(n);
        consumed += n;
      }
      z.next_out = out.get();
      z.avail_out = Chunk;
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
      CheckDecompression(rc);
      Integer produced = Chunk - Integer(z.avail_out);
      // Output is passed on before the trailer has been checked, so Dest may hold partial data
      // when this throws.
      if (produced > 0) Dest->WriteBuffer(out.get(), produced);
    } while (rc != Z_STREAM_END);
    // Gives back what was read too far: from position 100, with 65536 bytes read and 536 unused,
    // the source ends at 65100. The source must therefore be able to seek.
    Source->SetPosition(start + consumed - Int64(z.avail_in));
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
}
