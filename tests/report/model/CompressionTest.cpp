// Fixtures under fixtures/zlib were made with Python's zlib and gzip modules (see
// make_fixtures.py there), so these tests check interoperability with another implementation's
// use of the formats.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "report/model/base/Compression.h"
#include "tests/report/model/ModelFixtures.h"

using namespace ModelFixtures;

namespace {

std::string Compress(const std::string& Data, TZCompressionLevel Level) {
  auto src = StreamOf(Data);
  TMemoryStream dst;
  CompressStream(src.get(), &dst, Level);
  return BytesOf(dst);
}

// An estimate of 0 gives no hint of the output size, and no cap is passed, so the whole output is
// returned.
std::string Inflate(const std::string& Z, Integer Estimate = 0) {
  TBytes out = InflateBuffer(Z.data(), Integer(Z.size()), Estimate);
  return std::string(out.begin(), out.end());
}

// The reference decoder, independent of our inflate.
std::string Uncompress(const std::string& Z, size_t Size) {
  std::string out(Size, '\0');
  // On the way in len is the room in the buffer, on the way out the number of bytes written. A
  // Size that is too small makes uncompress fail instead of cutting the data short.
  uLongf len = uLongf(Size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                       reinterpret_cast<const Bytef*>(Z.data()), uLong(Z.size())),
            Z_OK);
  out.resize(len);
  return out;
}

// A linear congruential generator with a fixed seed: the bytes look random to deflate but are the
// same in each run.
std::string Incompressible(size_t N) {
  std::string s(N, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat quickly; the lowest
    // eight have a period of at most 256.
    c = char(x >> 24);
  }
  return s;
}

std::string Gunzip(const std::string& Gz) {
  auto src = StreamOf(Gz);
  TMemoryStream dst;
  InflateGZipStream(src.get(), &dst);
  return BytesOf(dst);
}

}  // namespace

TEST(ZLib, InflatesStreamsMadeByPython) {
  const std::string data = Fixture("zlib/sample.bin");
  EXPECT_EQ(Inflate(Fixture("zlib/sample-level9.zlib")), data);
  EXPECT_EQ(Inflate(Fixture("zlib/sample-level1.zlib")), data);
  // The estimate is a hint and no limit: the exact size and a far too small 1 both give the whole
  // data.
  EXPECT_EQ(Inflate(Fixture("zlib/sample-level9.zlib"), Integer(data.size())), data);
  EXPECT_EQ(Inflate(Fixture("zlib/sample-level9.zlib"), 1), data);
  EXPECT_EQ(Inflate(Fixture("zlib/empty.zlib")), "");
}

TEST(ZLib, InflateHonoursAnOutputCap) {
  // A bomb: 16 MB of zeros from a few kilobytes.
  const std::string zeros(16 << 20, '\0');
  const std::string z = Compress(zeros, zcMax);
  ASSERT_LT(z.size(), 100000u);
  EXPECT_EQ(InflateBuffer(z.data(), Integer(z.size())).size(), zeros.size());
  const Int64 n = Int64(zeros.size());
  // A cap just one byte short of the output already throws; the data is not returned cut off.
  for (Int64 cap : {n - 1, Int64(1000), Int64(1)})
    EXPECT_THROW(InflateBuffer(z.data(), Integer(z.size()), 0, cap), EZDecompressionError) << cap;
  // Output that exactly fills the cap is still accepted, so reaching the cap must not be taken for
  // passing it.
  for (Int64 cap : {n, n + 1})
    EXPECT_EQ(InflateBuffer(z.data(), Integer(z.size()), 0, cap).size(), zeros.size()) << cap;
  // The estimate never takes the buffer beyond the cap.
  EXPECT_EQ(InflateBuffer(z.data(), Integer(z.size()), Integer(n * 2), n).size(), zeros.size());
}

TEST(ZLib, CompressesAtEveryLevelToValidStreams) {
  const std::string data = Fixture("zlib/sample.bin");
  for (TZCompressionLevel level : {zcNone, zcFastest, zcDefault, zcMax}) {
    std::string z = Compress(data, level);
    // The first byte of a zlib header names the method and window size, here deflate with 32K. The
    // level shows only in the second byte, so this one is the same for all four.
    EXPECT_EQ(Byte(z[0]), 0x78) << level;
    EXPECT_EQ(Uncompress(z, data.size()), data) << level;
    EXPECT_EQ(Inflate(z), data) << level;
  }
  // Without compression the data is stored as it is, and the header, block headers and checksum
  // come on top.
  EXPECT_GT(Compress(data, zcNone).size(), data.size());
  EXPECT_LT(Compress(data, zcMax).size(), data.size() / 10);
}

TEST(ZLib, EmptySourceGivesACompleteEmptyStream) {
  std::string z = Compress("", zcDefault);
  EXPECT_EQ(z, Fixture("zlib/empty.zlib"));
  // The 16 merely gives the decoder some room; the length comes back as 0.
  EXPECT_EQ(Uncompress(z, 16), "");
}

TEST(ZLib, CompressionStreamWritesAfterTheDestinationsPosition) {
  TMemoryStream dst;
  dst.WriteBuffer("HEAD", 4);
  {
    // The inner scope ends the compression stream before the destination's bytes are looked at.
    TZCompressionStream z(&dst, zcMax);
    // Asked before any input, when there is no size to divide by, the rate is 0.
    EXPECT_EQ(z.CompressionRate(), 0.0f);
    z.WriteBuffer("hello hello hello hello hello", 29);
    // A seek by 0 from the current position is the one form allowed here, and it tells how many
    // uncompressed bytes were taken in.
    EXPECT_EQ(z.Seek(0, soCurrent), 29);
    EXPECT_GT(z.CompressionRate(), -100.0f);
    z.Finish();
  }
  std::string all = BytesOf(dst);
  EXPECT_EQ(all.substr(0, 4), "HEAD");
  EXPECT_EQ(Inflate(all.substr(4)), "hello hello hello hello hello");
}

TEST(ZLib, ReadAndSeekAreInvalid) {
  // Declared before the compression stream, so that it is destroyed after it.
  TMemoryStream dst;
  TZCompressionStream z(&dst);
  char buf[4];
  // The plus sign turns each lambda into a plain function pointer, giving the list a single
  // element type.
  for (auto op : {+[](TZCompressionStream& s, char* b) { s.Read(b, 4); },
                  +[](TZCompressionStream& s, char*) { s.Seek(1, soCurrent); },
                  +[](TZCompressionStream& s, char*) { s.Seek(0, soBeginning); }}) {
    try {
      op(z, buf);
      ADD_FAILURE();
    } catch (const EZCompressionError& e) {
      EXPECT_EQ(e.Message(), u"Invalid ZStream operation!");
    }
  }
}

TEST(ZLib, ProgressRunsPerFullOutputBufferNotAtTheEnd) {
  // 300000 bytes that are stored unchanged fill the 65536-byte output buffer four times (262144)
  // and leave a rest for Finish.
  const std::string data = Incompressible(300000);
  TMemoryStream dst;
  int calls = 0;
  {
    TZCompressionStream z(&dst, zcNone);
    z.OnProgress = [&](TObject*) { ++calls; };
    z.WriteBuffer(data.data(), Int64(data.size()));
    const int duringWrite = calls;
    // While writing, the destination receives full buffers only, one for each call of OnProgress.
    EXPECT_EQ(Int64(duringWrite) * 65536, dst.Size());
    z.Finish();
    // Finish writes the partly filled last buffer without a progress call.
    EXPECT_EQ(calls, duringWrite);
  }
  EXPECT_GE(calls, 4);
  EXPECT_EQ(Inflate(BytesOf(dst)), data);
}

TEST(ZLib, DamagedStreamsRaiseDecompressionErrors) {
  const std::string good = Fixture("zlib/sample-level9.zlib");
  // Input that stops early, even empty input, is a buffer error; wrong content is a data error.
  // The last case flips one bit in the closing checksum, so all the data inflates before the
  // damage shows. Where the message is null, just the exception type is checked.
  const struct { std::string Bytes; const char16_t* Message; } cases[] = {
      {good.substr(0, good.size() / 2), u"buffer error"},
      {good.substr(0, 2), u"buffer error"},
      {"", u"buffer error"},
      {"not zlib at all", u"data error"},
      {std::string(good).replace(10, 4, "\xFF\xFF\xFF\xFF"), nullptr},
      {good.substr(0, good.size() - 1) + char(good.back() ^ 1), u"data error"},
  };
  for (const auto& c : cases) {
    try {
      Inflate(c.Bytes);
      ADD_FAILURE() << c.Bytes.size();
    } catch (const EZDecompressionError& e) {
      if (c.Message) {
        EXPECT_EQ(e.Message(), c.Message);
      }
    }
  }
}

TEST(ZLib, GZipMembersFromPython) {
  EXPECT_EQ(Gunzip(Fixture("zlib/sample-named.gz")), Fixture("zlib/sample.bin"));
  EXPECT_EQ(Gunzip(Fixture("zlib/hello.gz")), "hello gzip");

  // The source is left after the member.
  auto src = StreamOf(Fixture("zlib/hello.gz") + "AFTER");
  TMemoryStream dst;
  InflateGZipStream(src.get(), &dst);
  char rest[6] = {};
  // Whatever the inflater read ahead, the source must stand right behind the gzip trailer when it
  // returns.
  EXPECT_EQ(src->Read(rest, 5), 5);
  EXPECT_STREQ(rest, "AFTER");
}

TEST(ZLib, GZipRejectsOtherDataAndDamage) {
  const std::string good = Fixture("zlib/sample-named.gz");
  std::string badCrc = good;
  // A gzip member ends with four bytes of CRC and four of length. The sixth byte from the end lies
  // in the CRC, and the last one is the high byte of the length.
  badCrc[badCrc.size() - 6] ^= 0x5A;
  std::string badMagic = good;
  badMagic[1] = '\x8C';
  std::string badSize = good;
  badSize[badSize.size() - 1] ^= 1;
  // Also refused are a zlib stream without gzip header, a trailer short of three bytes, a header
  // cut at 5 of its at least 10 bytes, and no data at all.
  for (const std::string& bytes : {Fixture("zlib/sample-level9.zlib"), badCrc, badMagic, badSize,
                                   good.substr(0, good.size() - 3), good.substr(0, 5),
                                   std::string()}) {
    EXPECT_THROW(Gunzip(bytes), EZDecompressionError) << bytes.size();
  }
}

// One deflater serves stream after stream (a document's pages): each comes out a whole zlib
// stream of its own, whatever came before it (an empty one, an incompressible one larger than
// the output buffer, one cut short by a failing target), at each level.
TEST(ZLib, KeptDeflaterWritesEachStreamWhole) {
  class TFailingStream : public TMemoryStream {
   public:
    Int64 Write(const void*, Int64) override { throw EStreamError(u"disk full"); }
  };
  // A stream that is not in memory: it hands out its bytes in small reads.
  class TTrickleStream : public TStream {
   public:
    explicit TTrickleStream(const std::string& Data) : FData(Data) {}
    Int64 Read(void* Buffer, Int64 Count) override {
      // Gives at most 1000 bytes a call, never more than asked for or left; a negative count is
      // taken as 0. At the end n is 0, which tells the reader to stop.
      const size_t n = std::min<size_t>({size_t(std::max<Int64>(Count, 0)), 1000, FData.size() - FAt});
      std::memcpy(Buffer, FData.data() + FAt, n);
      FAt += n;
      return Int64(n);
    }
    Int64 Write(const void*, Int64) override { return 0; }
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
      // Only a seek from the beginning moves the position; the other origins just report it.
      if (Origin == soBeginning) FAt = size_t(Offset);
      return Int64(FAt);
    }

   private:
    // A reference and no copy, so the string must outlive the stream.
    const std::string& FData;
    size_t FAt = 0;
  };
  // Makes 748890 bytes of repetitive text, many times the output buffer before compression.
  const std::string text = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "BT /F1 10 Tf " + std::to_string(i) + " 0 Td <0102> Tj ET\r\n";
    return s;
  }();
  // The order matters, as each input meets the state the one before it left: the empty one follows
  // a long text, and a short one follows the incompressible data.
  const std::string inputs[] = {text, "", Incompressible(200000), "q 1 0 0 1 0 0 cm Q", text.substr(0, 70000)};
  for (TZCompressionLevel level : {zcNone, zcFastest, zcDefault, zcMax}) {
    TZDeflater deflater(level);
    // The second round starts right after the failed write at the end of the first, so the
    // deflater has to drop the stream it could not finish.
    for (int round = 0; round < 2; ++round) {
      for (const std::string& in : inputs) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(in.size()) + " bytes");
        TMemoryStream out;
        deflater.Compress(in.data(), in.size(), &out);
        // The extra byte keeps the buffer from being empty for the empty input, and leaves room
        // for a surplus byte to show up in the comparison.
        EXPECT_EQ(Uncompress(BytesOf(out), in.size() + 1), in);
        // Through the routine, from a stream in memory and from one that is not.
        EXPECT_EQ(Uncompress(Compress(in, level), in.size() + 1), in);
        TTrickleStream trickle(in);
        TMemoryStream viaCopy;
        CompressStream(&trickle, &viaCopy, level);
        EXPECT_EQ(Uncompress(BytesOf(viaCopy), in.size() + 1), in);
      }
      TFailingStream full;
      EXPECT_THROW(deflater.Compress(text.data(), text.size(), &full), EStreamError);
    }
  }
  // At zlib's own levels (out of range taken as the nearest), each deflater kept and used again.
  for (int level : {0, 1, 3, 6, 9, 12})
    for (int round = 0; round < 2; ++round)
      for (const std::string& in : inputs) {
        SCOPED_TRACE("zlib level " + std::to_string(level) + ", " + std::to_string(in.size()) + " bytes");
        auto src = StreamOf(in);
        TMemoryStream out;
        CompressStreamAtLevel(src.get(), &out, level);
        EXPECT_EQ(Uncompress(BytesOf(out), in.size() + 1), in);
        TTrickleStream trickle(in);
        TMemoryStream viaCopy;
        CompressStreamAtLevel(&trickle, &viaCopy, level);
        // For the same level the two ways of reading must give the same compressed bytes, not
        // merely the same data after inflating.
        EXPECT_EQ(BytesOf(viaCopy), BytesOf(out));
      }
}
