// Every text file the grid writes is replaced whole or not at all: a full disk leaves the old
// file (appends too) and no temporary file, and the error names the file and the reason. FIFOs
// and devices are refused by every writer and reader without waiting on them.
#include <filesystem>
#include <functional>

#include "grid/core/cells/IntegerList.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/FileFaults.h"

using namespace GridTest;

namespace {

// A grid whose every text file is some kilobytes.
TRavUvuzovOvaz* FilledGrid() {
  TRavUvuzovOvaz* g = NewGrid(4, 120);
  for (Integer r = 0; r < g->RowCount(); ++r)
    for (Integer c = 0; c < g->ColCount(); ++c) g->SetCells(c, r, u"کالای شماره " + IntToStr(r * 10 + c));
  return g;
}

struct TGridWriter {
  const char* Name;
  std::function<void(TRavUvuzovOvaz*, const String&)> Save;
};

const TGridWriter GridWriters[] = {
    {"CSV", [](TRavUvuzovOvaz* g, const String& f) { g->SaveToCSV(f); }},
    {"CSV append", [](TRavUvuzovOvaz* g, const String& f) { g->AppendToCSV(f); }},
    {"text", [](TRavUvuzovOvaz* g, const String& f) { g->SaveToASCII(f); }},
    {"text append", [](TRavUvuzovOvaz* g, const String& f) { g->AppendToASCII(f); }},
    {"fixed width",
     [](TRavUvuzovOvaz* g, const String& f) {
       TIntList widths;
       g->SaveToFixed(f, &widths);
     }},
    {"XML", [](TRavUvuzovOvaz* g, const String& f) { g->SaveToXML(f, u"list", u"record", nullptr, true); }},
    {"visual settings", [](TRavUvuzovOvaz* g, const String& f) { g->SaveVisualProps(f); }},
};

size_t FilesIn(const std::filesystem::path& Dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir)) {
    (void)e;
    ++n;
  }
  return n;
}

}  // namespace

TEST(GridFileSafety, AFullDiskKeepsTheOldFileAndSaysWhy) {
  Owned<TRavUvuzovOvaz> g(FilledGrid());
  constexpr rlim_t Limit = 1024;
  for (const TGridWriter& w : GridWriters) {
    SCOPED_TRACE(w.Name);
    TestSupport::TempDir dir;
    const auto file = dir / "grid.txt";
    // What the writer makes must outgrow the limit (an append needs a file to append to).
    TestSupport::WriteFile(dir / "whole.txt", "x\r\n");
    w.Save(g.get(), P(dir / "whole.txt"));
    ASSERT_GT(std::filesystem::file_size(dir / "whole.txt"), Limit);
    std::filesystem::remove(dir / "whole.txt");

    const std::string old = "Color=clRed\r\nold,line\r\n";
    TestSupport::WriteFile(file, old);
    std::string error;
    {
      TestSupport::ScopedFileSizeLimit full(Limit);
      error = TestSupport::ErrorOf([&] { w.Save(g.get(), P(file)); });
    }
    EXPECT_NE(error, "no error");
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    // The fixed-width writer says it in Persian.
    const std::string why =
        std::string(w.Name) == "fixed width" ? U8(u"جای خالی دیسک برای آن کافی نیست.") : "File too large";
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(TestSupport::ReadFile(file), old);
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "a temporary file was left";
  }
}

TEST(GridFileSafety, FifosAndDevicesAreRefusedWithoutWaiting) {
  Owned<TRavUvuzovOvaz> g(FilledGrid());
  TestSupport::TempDir dir;
  const auto fifo = dir / "pipe";
  TestSupport::ScopedFifoPeer peer(fifo);
  const std::string refused = "not a regular file";
  for (const TGridWriter& w : GridWriters) {
    SCOPED_TRACE(w.Name);
    const std::string error = TestSupport::ErrorOf([&] { w.Save(g.get(), P(fifo)); });
    // The fixed-width writer says it in Persian.
    const std::string want = std::string(w.Name) == "fixed width" ? U8(u"پرونده نیست") : refused;
    EXPECT_NE(error.find(want), std::string::npos) << error;
    EXPECT_NE(error.find(fifo.string()), std::string::npos) << error;
  }
  // A device node is never written into (checked only where the node really is one).
  if (std::filesystem::is_character_file(std::filesystem::symlink_status("/dev/zero"))) {
    EXPECT_NE(TestSupport::ErrorOf([&] { g->SaveVisualProps(u"/dev/zero"); }).find(refused), std::string::npos);
  }

  const TGridWriter readers[] = {
      {"CSV", [](TRavUvuzovOvaz* h, const String& f) { h->LoadFromCSV(f); }},
      {"CSV insert", [](TRavUvuzovOvaz* h, const String& f) { h->InsertFromCSV(f); }},
      {"fixed width",
       [](TRavUvuzovOvaz* h, const String& f) {
         TIntList pos;
         pos.Add(1);
         pos.Add(5);
         h->LoadFromFixed(f, &pos, true);
       }},
      {"XML", [](TRavUvuzovOvaz* h, const String& f) { h->LoadFromXML(f); }},
      {"visual settings", [](TRavUvuzovOvaz* h, const String& f) { h->LoadVisualProps(f); }},
  };
  for (const TGridWriter& r : readers) {
    SCOPED_TRACE(r.Name);
    Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
    const std::string error = TestSupport::ErrorOf([&] { r.Save(h.get(), P(fifo)); });
    // The fixed-width reader says it in Persian.
    const std::string want = std::string(r.Name) == "fixed width" ? U8(u"پرونده نیست") : refused;
    EXPECT_NE(error.find(want), std::string::npos) << error;
  }
}
