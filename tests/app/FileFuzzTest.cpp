// Bounded fuzz tests of the invoice file and goods file readers: damaged copies of the fixtures
// with a fixed seed. Every one reads or is refused with the reader's error, and a refused one
// leaves what the caller held as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "app/GoodsStore.h"
#include "app/InvoiceFile.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestSupport.h"

using namespace FuzzInputs;

namespace {

using TestSupport::WriteFile;

std::string Fixture(const std::string& Name) {
  return TestSupport::ReadFile(TestSupport::SourcePath("tests/app/fixtures/" + Name));
}

}  // namespace

TEST(FileFuzz, DamagedInvoiceFilesReadOrLeaveTheDocumentAsItWas) {
  const TestSupport::TempDir dir;
  const std::filesystem::path path = dir / "fuzz.ZVT";
  const String name = FromUtf8(path.string());
  TFuzzMutator mutator({Fixture("three-items.ZVT")}, 0x5EED0301ull);
  TTessorDocument before;
  before.CustName = u"پیشین";
  before.Note = u"note";
  before.Items = {{u"a", u"1", u"2", u"2", u""}};
  for (int n = 0; n < 700; ++n) {
    SCOPED_TRACE("input " + std::to_string(n));
    WriteFile(path, mutator.Next());
    TTessorDocument doc = before;
    try {
      ReadTessorFile(name, doc);
    } catch (const ETessorFileError&) {
      EXPECT_EQ(doc.CustName, before.CustName);
      EXPECT_EQ(doc.Note, before.Note);
      EXPECT_EQ(doc.Items.size(), before.Items.size());
      continue;
    }
    // What was read is an invoice that saves and reads back (one case in ten: saving is slow).
    if (n % 10 != 0) continue;
    const std::filesystem::path copy = dir / "copy.ZVT";
    (void)WriteTessorFile(FromUtf8(copy.string()), doc);
    TTessorDocument back;
    ReadTessorFile(FromUtf8(copy.string()), back);
    EXPECT_EQ(back.Items.size(), doc.Items.size());
  }
}

TEST(FileFuzz, DamagedGoodsFilesReadOrLeaveTheStoreAsItWas) {
  const TestSupport::TempDir dir;
  const std::filesystem::path path = dir / "Data.zvdf";
  const String name = FromUtf8(path.string());
  TFuzzMutator mutator({Fixture("Data.zvdf"), Fixture("Data-junk-and-partial.zvdf")}, 0x5EED0302ull);
  for (int n = 0; n < 600; ++n) {
    SCOPED_TRACE("input " + std::to_string(n));
    const std::string bytes = mutator.Next();
    WriteFile(path, bytes);
    std::vector<TDataMem> store(1);
    store[0].Name = u"پیشین";
    const Integer partial = LoadStore(name, store);
    EXPECT_EQ(partial, Integer(bytes.size() % DataMemSize));
    ASSERT_EQ(store.size(), 1 + bytes.size() / DataMemSize);
    EXPECT_EQ(store[0].Name, u"پیشین");
    // What was read saves and reads back (one case in ten: saving is the slow part).
    if (n % 10 != 0) continue;
    store.erase(store.begin());
    const std::filesystem::path copy = dir / "copy.zvdf";
    SaveStore(FromUtf8(copy.string()), store);
    std::vector<TDataMem> back;
    EXPECT_EQ(LoadStore(FromUtf8(copy.string()), back), 0);
    EXPECT_EQ(back.size(), store.size());
  }
}

// A file as large as a hostile one may be (sparse: it takes no room on the disk) is refused by
// its size, before the reader allocates anything for its records.
TEST(FileFuzz, HugeInvoiceFileIsRefusedByItsSize) {
  const TestSupport::TempDir dir;
  const std::filesystem::path path = dir / "huge.ZVT";
  WriteFile(path, Fixture("three-items.ZVT"));
  std::filesystem::resize_file(path, std::uintmax_t(TessorRecordSize) * 8000000u);
  TTessorDocument doc;
  doc.CustName = u"پیشین";
  try {
    ReadTessorFile(FromUtf8(path.string()), doc);
    ADD_FAILURE() << "a file of 8,000,000 records was read";
  } catch (const ETessorFileError& e) {
    EXPECT_NE(ToUtf8(e.Message()).find("100000"), std::string::npos) << ToUtf8(e.Message());
  }
  EXPECT_EQ(doc.CustName, u"پیشین");
  // The largest file allowed still reads.
  std::filesystem::resize_file(path, std::uintmax_t(TessorRecordSize) * (2 + MaxTessorItems));
  ReadTessorFile(FromUtf8(path.string()), doc);
  EXPECT_EQ(doc.Items.size(), size_t(MaxTessorItems));
}

TEST(FileFuzz, HugeGoodsFileIsRefusedByItsSize) {
  const TestSupport::TempDir dir;
  const std::filesystem::path path = dir / "Data.zvdf";
  WriteFile(path, Fixture("Data.zvdf"));
  std::filesystem::resize_file(path, std::uintmax_t(DataMemSize) * 50000000u);
  std::vector<TDataMem> store(1);
  try {
    LoadStore(FromUtf8(path.string()), store);
    ADD_FAILURE() << "a file of 50,000,000 records was read";
  } catch (const EReadError& e) {
    EXPECT_NE(ToUtf8(e.Message()).find("1000000"), std::string::npos) << ToUtf8(e.Message());
  }
  EXPECT_EQ(store.size(), 1u);
}
