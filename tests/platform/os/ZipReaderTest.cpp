// The zip reader: archives of our writer and of another writer read back exactly; damaged,
// hostile and oversized archives refused with an error; random and mutated bytes never crash.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

#include "platform/os/ZipReader.h"
#include "platform/os/ZipWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Makes archives in memory with the writer, reads them back through TZipReader and compares names,
// sizes and content. For the refusals, PutCardinal and PutWord overwrite header fields at places
// found by CentralAt and EndAt, so an archive stays whole but for the chosen damage. The reader
// can refuse at two moments, on opening, when the directory is examined, or on reading an entry,
// and the tests keep these apart. One archive comes from Python's zipfile, so that the reader is
// not tested against our own writer alone.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& Files, bool Compress = true) {
  TMemoryStream M;
  TZipWriter Z(&M);
  for (const auto& [Name, Data] : Files) Z.Add(Name, Data, Compress);
  Z.Finish();
  return std::string(static_cast<const char*>(M.Memory()), size_t(M.Size()));
}

// Writes the four bytes in place, lowest first as zip headers keep them: 0x7FFFFFF0 becomes F0 FF
// FF 7F. The length of B does not change, and At + 3 must lie inside it.
void PutCardinal(std::string& B, size_t At, Cardinal V) {
  for (int I = 0; I < 4; ++I) B[At + I] = char((V >> (8 * I)) & 0xFF);
}
void PutWord(std::string& B, size_t At, Word V) {
  B[At] = char(V & 0xFF);
  B[At + 1] = char(V >> 8);
}
// Finds the first directory record, which describes the first entry added. The field offsets used
// in the tests count from here.
size_t CentralAt(const std::string& B) { return B.find("PK\x01\x02"); }
// Searches from the back, since the end record closes the archive and the same bytes could occur
// earlier in packed data.
size_t EndAt(const std::string& B) { return B.rfind("PK\x05\x06"); }

// Reads every entry; what a caller does with an archive it was given.
void ReadAll(const TZipReader& Z) {
  // An error from an entry passes straight to the caller, so the entries after it are not read.
  for (Integer I = 0; I < Z.Count(); ++I) (void)Z.Read(I);
}

}  // namespace

TEST(ZipReader, ReadsBackWhatTheWriterWrote) {
  std::string Big;
  for (int I = 0; I < 20000; ++I) Big += "<c r=\"A" + std::to_string(I) + "\"><v>" + std::to_string(I * 7) + "</v></c>";
  // Bytes that do not pack: the packed entry is made in several pieces.
  std::mt19937 Random(7);
  // The shift binds before the or, giving 1048579 bytes, three more than a round megabyte, so the
  // last piece is an odd one. The generator's fixed seed makes the same noise on each run.
  std::string Noise(size_t(1) << 20 | 3, '\0');
  for (char& C : Noise) C = char(Random() & 0xFF);
  const std::vector<std::pair<std::string, std::string>> Files = {
      {"[Content_Types].xml", "<Types/>"},
      {"xl/sharedStrings.xml", "<si><t>\xD9\x81\xD8\xA7\xDA\xA9\xD8\xAA\xD9\x88\xD8\xB1</t></si>"},
      {"\xD9\x86\xD8\xA7\xD9\x85/\xD9\x81\xD8\xA7\xDB\x8C\xD9\x84.txt", "Persian name"},
      {"xl/worksheets/sheet1.xml", Big},
      {"xl/media/noise.bin", Noise},
      {"empty", ""},
  };
  // The same files go through both the packed and the stored path and must come out alike, the
  // empty entry included.
  for (bool Compress : {true, false}) {
    const TZipReader Z(Archive(Files, Compress));
    ASSERT_EQ(Z.Count(), Integer(Files.size()));
    for (size_t I = 0; I < Files.size(); ++I) {
      EXPECT_EQ(Z.Name(Integer(I)), Files[I].first);
      EXPECT_EQ(Z.Size(Integer(I)), Files[I].second.size());
      EXPECT_EQ(Z.Read(Files[I].first), Files[I].second) << Files[I].first;
    }
    // Looking up an unknown name is an ordinary question and answers -1; reading by that name, or
    // by an index past the last entry, is an error.
    EXPECT_EQ(Z.IndexOf("missing"), -1);
    EXPECT_THROW((void)Z.Read(std::string_view("missing")), EReadError);
    EXPECT_THROW((void)Z.Read(Integer(99)), EReadError);
  }
}

// The start of an entry, packed or stored: the first bytes as a whole read gives them, the
// whole content when it is no longer; a packed stream that ends early is refused.
TEST(ZipReader, ReadsTheStartOfAnEntry) {
  std::string Big;
  for (int I = 0; I < 20000; ++I) Big += std::to_string(I * 7919) + ",";
  for (bool Compress : {true, false}) {
    SCOPED_TRACE(Compress);
    const TZipReader Z(Archive({{"big", Big}, {"empty", ""}}, Compress));
    // The lengths surround the edges: nothing, one byte, one short of the entry, its exact size
    // and one more. The substr call stops at the end of Big, which is just what ReadStart has to
    // do.
    for (UInt64 N : {UInt64(0), UInt64(1), UInt64(4096), UInt64(Big.size() - 1), UInt64(Big.size()), UInt64(Big.size() + 1)})
      EXPECT_EQ(Z.ReadStart(0, N), Big.substr(0, size_t(N))) << N;
    EXPECT_EQ(Z.ReadStart(1, 10), "");
  }
  // A packed entry said to be longer than its stream: its start reads, a start longer than the
  // stream is refused.
  std::string Long = Archive({{"big", Big}});
  // Offset 24 of a directory record holds the unpacked size. The entry now claims 1000 bytes more
  // than its stream yields.
  PutCardinal(Long, CentralAt(Long) + 24, Cardinal(Big.size() + 1000));
  const TZipReader Z(Long);
  EXPECT_EQ(Z.ReadStart(0, 100), Big.substr(0, 100));
  // Within the stated size but 500 bytes past the real end, so the limit taken from the directory
  // does not help; the reader has to notice that the stream ran out.
  EXPECT_THROW((void)Z.ReadStart(0, Big.size() + 500), EReadError);
  EXPECT_THROW((void)Z.Read(Integer(0)), EReadError);
}

// An archive of another writer: entries streamed with data descriptors, a comment at the end,
// extra fields in the local headers.
TEST(ZipReader, ReadsAnotherWritersArchive) {
  if (!TestSupport::MissingTools({"python3"}).empty()) GTEST_SKIP() << "python3 missing";
  const auto Path = TestSupport::OutputPath("zip-reader/other.zip");
  std::filesystem::create_directories(Path.parent_path());
  // The class W offers write and flush but no seek, so zipfile cannot go back to fill in the local
  // header and puts the sizes and checksum after the data. The archive comment moves the end
  // record away from the last 22 bytes, so it has to be searched for.
  const std::string Script =
      "import zipfile,sys\n"
      "class W:\n"
      "  def __init__(s,f): s.f=f\n"
      "  def write(s,b): return s.f.write(b)\n"
      "  def flush(s): s.f.flush()\n"
      "with open(sys.argv[1],'wb') as raw:\n"
      "  z=zipfile.ZipFile(W(raw),'w',zipfile.ZIP_DEFLATED)\n"
      "  with z.open('a.xml','w') as e: e.write(('\u0633\u0644\u0627\u0645 '*5000).encode())\n"
      "  z.writestr('b.txt','stored',compress_type=zipfile.ZIP_STORED)\n"
      "  z.comment=b'made elsewhere'\n"
      "  z.close()\n";
  const auto ScriptPath = TestSupport::OutputPath("zip-reader/make.py");
  {
    // The block closes the script before Python is started, so the whole text is on disk by then.
    FILE* F = fopen(ScriptPath.c_str(), "wb");
    ASSERT_TRUE(F);
    fwrite(Script.data(), 1, Script.size(), F);
    fclose(F);
  }
  ASSERT_EQ(std::system(("python3 '" + ScriptPath.string() + "' '" + Path.string() + "'").c_str()), 0);
  const TZipReader Z = TZipReader::FromFile(FromUtf8(Path.string()));
  ASSERT_EQ(Z.Count(), 2);
  // The same word and blank as in the script, spelled here as UTF-8 bytes.
  std::string Expected;
  for (int I = 0; I < 5000; ++I) Expected += "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 ";
  EXPECT_EQ(Z.Read(std::string_view("a.xml")), Expected);
  EXPECT_EQ(Z.Read(std::string_view("b.txt")), "stored");
}

TEST(ZipReader, RefusesDamagedAndHostileArchives) {
  // The first entry unpacks to 5004 bytes and the second to 3. The cases build on this: 4000 and
  // 6000 lie on either side of the first size, and a total limit of 4000 is below the 5007 of
  // both.
  const std::string Good = Archive({{"a.xml", std::string(5000, 'x') + "tail"}, {"b.xml", "bee"}});
  const std::string Stored = Archive({{"a.xml", "stored text"}}, false);
  struct TCase {
    const char* What;
    std::string Bytes;
    // Changes a copy of Bytes and may also shorten it; cases that test a limit leave it as it is.
    std::function<void(std::string&)> Damage;
    // True when the constructor itself must refuse. False means that the archive must open and the
    // error must come from reading.
    bool FailsOnOpen;
    // Stands last with a default, so that cases under the usual limits can leave it out.
    TZipLimits Limits = {};
  };
  // Offsets after CentralAt are fields of the first directory record: 8 flags, 10 method, 16
  // checksum, 20 packed size, 24 unpacked size, 28 name length, 42 place of the local header.
  // After EndAt, 4 is the disk number, 8 and 10 the entry counts, 12 the directory's size and 16
  // its offset. Plain offsets such as 0 and 28 fall in the first local header, which starts the
  // archive.
  const std::vector<TCase> Cases = {
      {"empty input", "", [](std::string&) {}, true},
      {"not an archive", "hello, this is plain text and no archive at all", [](std::string&) {}, true},
      {"cut in half", Good, [](std::string& B) { B.resize(B.size() / 2); }, true},
      {"end record lost", Good, [](std::string& B) { B.resize(B.size() - 1); }, true},
      {"directory offset past the end", Good, [](std::string& B) { PutCardinal(B, EndAt(B) + 16, 0x7FFFFFF0); }, true},
      {"directory size past the end", Good, [](std::string& B) { PutCardinal(B, EndAt(B) + 12, 0x7FFFFFF0); }, true},
      {"more entries than the directory holds", Good, [](std::string& B) { PutWord(B, EndAt(B) + 8, 3); PutWord(B, EndAt(B) + 10, 3); }, true},
      {"64-bit marker", Good, [](std::string& B) { PutWord(B, EndAt(B) + 10, 0xFFFF); }, true},
      {"split archive", Good, [](std::string& B) { PutWord(B, EndAt(B) + 4, 1); }, true},
      {"entry offset past the directory", Good, [](std::string& B) { PutCardinal(B, CentralAt(B) + 42, 0x10000); }, true},
      {"name length past the directory", Good, [](std::string& B) { PutWord(B, CentralAt(B) + 28, 0xFFF0); }, true},
      {"empty name", Good, [](std::string& B) { PutWord(B, CentralAt(B) + 28, 0); }, true},
      {"stated size over the entry cap", Good, [](std::string& B) { PutCardinal(B, CentralAt(B) + 24, 300u << 20); }, true},
      {"too many entries for the limits", Good, [](std::string&) {}, true, TZipLimits{.MaxEntries = 1}},
      {"name over the limits", Good, [](std::string&) {}, true, TZipLimits{.MaxNameLength = 3}},
      {"sizes over the total", Good, [](std::string&) {}, true, TZipLimits{.MaxTotalSize = 4000}},
      {"bad checksum", Good, [](std::string& B) { B[CentralAt(B) + 16] ^= 1; }, false},
      {"stated size too small", Good, [](std::string& B) { PutCardinal(B, CentralAt(B) + 24, 4000); }, false},
      {"stated size too large", Good, [](std::string& B) { PutCardinal(B, CentralAt(B) + 24, 6000); }, false},
      {"packed bytes corrupted", Good, [](std::string& B) { for (int I = 40; I < 60; ++I) B[I] = char(0xFF); }, false},
      {"packed size cut short", Good, [](std::string& B) { PutCardinal(B, CentralAt(B) + 20, 3); }, false},
      {"encrypted", Good, [](std::string& B) { PutWord(B, CentralAt(B) + 8, 1); }, false},
      {"unknown method", Good, [](std::string& B) { PutWord(B, CentralAt(B) + 10, 14); }, false},
      {"local header missing", Good, [](std::string& B) { B[0] = 'X'; }, false},
      {"local extra field past the directory", Good, [](std::string& B) { PutWord(B, 28, 0xFFFF); }, false},
      {"stored entry with two sizes", Stored, [](std::string& B) { PutCardinal(B, CentralAt(B) + 24, 5); }, false},
      {"ratio over the limits", Good, [](std::string&) {}, false, TZipLimits{.MaxRatio = 2, .MinRatioCheckSize = 100}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // A fresh copy for each case, as many of them share the same good archive.
    std::string B = C.Bytes;
    C.Damage(B);
    if (C.FailsOnOpen) {
      EXPECT_THROW(TZipReader(B, C.Limits), EReadError);
    } else {
      // Opened outside EXPECT_THROW on purpose: a refusal here escapes and fails the test, which
      // proves that the expected error comes from reading.
      const TZipReader Z(B, C.Limits);
      EXPECT_THROW(ReadAll(Z), EReadError);
    }
  }
}

TEST(ZipReader, ErrorsSayWhatIsWrong) {
  std::string B = Archive({{"xl/workbook.xml", "<workbook/>"}});
  // Flips one bit of the recorded checksum and leaves the data alone, so the entry unpacks
  // properly and fails at the comparison.
  B[CentralAt(B) + 16] ^= 1;
  try {
    (void)TZipReader(B).Read(std::string_view("xl/workbook.xml"));
    FAIL() << "no error";
  } catch (const EReadError& E) {
    // The message has to name the entry as well as the cause, so that a user can tell which part
    // of a document is damaged.
    EXPECT_NE(E.Message().find(u"xl/workbook.xml"), String::npos) << ToUtf8(E.Message());
    EXPECT_NE(E.Message().find(u"checksum"), String::npos) << ToUtf8(E.Message());
  }
  // A file that cannot be opened has its own error class, apart from the one for bad content.
  EXPECT_THROW(TZipReader::FromFile(u"/nonexistent/dir/book.xlsx"), EFOpenError);
}

// A bomb: a small archive that claims a large entry of zeros.
TEST(ZipReader, RefusesACompressionBomb) {
  const std::string B = Archive({{"zeros", std::string(64u << 20, '\0')}});
  // 67108864 zeros in under 200000 bytes are a ratio above 335 to 1.
  ASSERT_LT(B.size(), 200000u);
  // Opening succeeds, so the stated size alone is not what is refused; the error comes when the
  // entry is read.
  const TZipReader Z(B);
  EXPECT_THROW((void)Z.Read(Integer(0)), EReadError);
}

// Random bytes, and valid archives with bytes changed, cut or inserted, for a bounded time:
// each either reads or raises EReadError/EStreamError, nothing else.
TEST(ZipReader, FuzzedInputNeverCrashes) {
  std::mt19937 Rng(20261213);
  std::string Seed1 = Archive({{"a.xml", "<a>\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85</a>"}, {"b/c.xml", std::string(3000, 'q') + "z"}, {"d", ""}});
  std::string Seed2 = Archive({{"s.txt", "stored entry"}, {"t.txt", "another"}}, false);
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  Integer Runs = 0, Opened = 0;
  // Both conditions must be met before the loop ends: at least 1001 runs on a slow machine, and at
  // least three seconds on a fast one.
  while (Runs <= 1000 || std::chrono::steady_clock::now() < Deadline) {
    std::string B;
    // Of every four runs one is pure noise, two change the packed seed and one the stored seed.
    const int Kind = Runs % 4;
    if (Kind == 0) {
      B.resize(Rng() % 400);
      for (char& Ch : B) Ch = char(Rng());
      // An end record without a comment is 22 bytes long. Placing its signature there in about
      // half of these inputs takes the reader past the search and into parsing random fields.
      if (B.size() >= 22 && Rng() % 2) B.replace(B.size() - 22, 4, "PK\x05\x06");
    } else {
      B = (Runs % 2) ? Seed1 : Seed2;
      const int Changes = 1 + Rng() % 6;
      for (int I = 0; I < Changes; ++I) {
        const size_t At = Rng() % B.size();
        switch (Rng() % 4) {
          case 0: B[At] = char(Rng()); break;
          case 1: B[At] ^= char(1 << (Rng() % 8)); break;
          // Removes up to eight bytes, fewer at the end of the string, so this can leave B empty.
          case 2: B.erase(At, 1 + Rng() % 8); break;
          default: B.insert(At, std::string(1 + Rng() % 8, char(Rng()))); break;
        }
        // The next change would take a remainder by B.size(), which must not be zero.
        if (B.empty()) break;
      }
    }
    ++Runs;
    try {
      const TZipReader Z(B);
      ++Opened;
      for (Integer I = 0; I < Z.Count(); ++I) {
        // Caught per entry, so that one damaged entry does not keep the others from being tried.
        // Exceptions of another kind pass both handlers and fail the test.
        try {
          (void)Z.Read(I);
        } catch (const EStreamError&) {
        }
      }
    } catch (const EStreamError&) {
    }
  }
  // If no input had opened, the loop would have tested the constructor alone and never an entry.
  EXPECT_GT(Opened, 0);
}
