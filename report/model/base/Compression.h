// Compression with zlib: a write-only compression stream, whole-stream compression, in-memory
// inflate and the reading of one gzip member.
//
// Every negative zlib result raises EZCompressionError or EZDecompressionError (System.h) with
// the message for the code: "file error", "stream error", "data error", "insufficient memory",
// "buffer error", "incompatible version".
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"

enum TZCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

// The message of a zlib result code ("" for 0, "stream end" for 1, "need dictionary" for 2).
String ZLibErrorText(Integer Code);

class TCustomZStream : public TStream {
  TESSOR_CLASS(TCustomZStream, TStream)
 public:
  ~TCustomZStream() override;
  TNotifyEvent OnProgress;

 protected:
  explicit TCustomZStream(TStream* Stream);
  virtual void Progress(TObject* Sender);

  TStream* FStream = nullptr;
  Int64 FStreamPos = 0;
  struct TZState;
  std::unique_ptr<TZState> FZStream;
  static constexpr Integer BufferSize = 65536;
  std::unique_ptr<Byte[]> FBuffer;
};

class TZCompressionStream : public TCustomZStream {
  TESSOR_CLASS(TZCompressionStream, TCustomZStream)
 public:
  TZCompressionStream(TStream* Dest, TZCompressionLevel CompressionLevel = zcDefault);
  // Finishes the data when Finish() was not called; errors there cannot be reported, so
  // callers that must know call Finish() themselves.
  ~TZCompressionStream() override;

  // Ends the compressed data and writes it out. Later writes raise.
  void Finish();
  Int64 Write(const void* Buffer, Int64 Count) override;
  // Raises EZCompressionError "Invalid ZStream operation!".
  Int64 Read(void* Buffer, Int64 Count) override;
  // Only Seek(0, soCurrent), which gives the number of bytes taken so far.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  // (1 - bytes out / bytes in) x 100; 0 before any input.
  Single CompressionRate() const;

 private:
  void WriteOut(Integer Count);
  bool FFinished = false;
  bool FEnded = false;
};

// A deflater kept from stream to stream: its state and buffer are made once and reset for each
// stream, so that a document of many small streams (a PDF's pages) does not take a quarter of a
// megabyte from the heap and give it back for each of them.
class TZDeflater {
 public:
  explicit TZDeflater(TZCompressionLevel Level = zcDefault);
  // At one of zlib's levels, 1 (fastest) to 9 (smallest).
  static std::unique_ptr<TZDeflater> AtLevel(int ZLibLevel);
  ~TZDeflater();
  TZDeflater(const TZDeflater&) = delete;
  TZDeflater& operator=(const TZDeflater&) = delete;
  // Compresses Size bytes at Data as one zlib stream, appended to Dest at its position.
  void Compress(const void* Data, size_t Size, TStream* Dest);

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

// Compresses the whole of Source (from offset 0) into Dest as one zlib stream. The deflater of
// each level is kept per thread.
void CompressStream(TStream* Source, TStream* Dest, TZCompressionLevel Level = zcDefault);
// The same at one of zlib's levels, 1 (fastest) to 9 (smallest).
void CompressStreamAtLevel(TStream* Source, TStream* Dest, int ZLibLevel);
// Inflates a whole zlib stream held in memory. OutEstimate 0 lets the buffer start at the input
// size rounded up to 256; it doubles as needed. A truncated stream raises "buffer error"; with
// MaxOutBytes positive, more output than that raises EZDecompressionError.
TBytes InflateBuffer(const void* InBuf, Integer InBytes, Integer OutEstimate = 0,
                     Int64 MaxOutBytes = 0);
// Reads one gzip member from Source's position, checking its header and CRC, and writes the
// inflated bytes to Dest. Source is left after the member. Data that is not gzip raises
// EZDecompressionError "data error"; a cut-off member "buffer error".
void InflateGZipStream(TStream* Source, TStream* Dest);
