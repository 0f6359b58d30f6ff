// File, safe-file, memory, string and resource streams, stream copies, and text encodings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/classes/Streams.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

void Spit(const fs::path& P, const std::string& Text) {
  std::ofstream out(P, std::ios::binary);
  out << Text;
}

String Name(const fs::path& P) { return FromUtf8(P.string()); }

std::string ReadAll(TStream& S) {
  std::string s(size_t(S.Size() - S.Position()), '\0');
  S.ReadBuffer(s.data(), Int64(s.size()));
  return s;
}

std::string ErrorOf(auto Fn) {
  try {
    Fn();
  } catch (const Exception& e) {
    return ToUtf8(e.ClassName()) + ": " + ToUtf8(e.Message());
  }
  return "no error";
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TEST(FileStream, CreateOpenAndReadWrite) {
  TestSupport::TempDir dir;
  fs::path file = dir / "data.bin";
  {
    TFileStream s(Name(file), fmCreate);
    s.WriteBuffer("hello world", 11);
    EXPECT_EQ(s.Size(), 11);
    s.SetPosition(0);
    EXPECT_EQ(ReadAll(s), "hello world");  // fmCreate opens for reading too
  }
  {
    TFileStream s(Name(file), fmOpenReadWrite);
    EXPECT_EQ(s.Size(), 11);  // not truncated
    s.Seek(6, soBeginning);
    s.WriteBuffer("WORLD", 5);
  }
  EXPECT_EQ(TestSupport::ReadFile(file), "hello WORLD");
  {
    TFileStream s(Name(file), fmOpenWrite);
    s.WriteBuffer("J", 1);
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0);  // write-only
  }
  EXPECT_EQ(TestSupport::ReadFile(file), "Jello WORLD");
  {
    TFileStream s(Name(file), fmCreate);  // truncates
    EXPECT_EQ(s.Size(), 0);
  }
  EXPECT_EQ(TestSupport::ReadFile(file), "");
}

TEST(FileStream, ReadOnlyFileOpensForReading) {
  TestSupport::TempDir dir;
  fs::path file = dir / "ro.txt";
  Spit(file, "fixed");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  TFileStream s(Name(file), fmOpenRead | fmShareDenyWrite);
  // Permissions alone prove nothing when the tests run with privileges: check the open mode.
  EXPECT_EQ(fcntl(s.Handle(), F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_EQ(ReadAll(s), "fixed");
  EXPECT_EQ(s.Write("x", 1), 0);
  EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
  EXPECT_EQ(TestSupport::ReadFile(file), "fixed");
}

TEST(FileStream, FailuresNameThePath) {
  TestSupport::TempDir dir;
  fs::path missing = dir / "missing.txt";
  std::string e = ErrorOf([&] { TFileStream s(Name(missing), fmOpenRead); });
  EXPECT_EQ(e.rfind("EFOpenError: Cannot open file \"" + missing.string() + "\". ", 0), 0u) << e;
  e = ErrorOf([&] { TFileStream s(Name(dir / "no/such/folder.txt"), fmCreate); });
  EXPECT_EQ(e.rfind("EFCreateError: Cannot create file \"", 0), 0u) << e;
  e = ErrorOf([&] { TFileStream s(Name(dir.path()), fmOpenRead); });
  EXPECT_EQ(e.rfind("EFOpenError: Cannot open file \"" + dir.path().string() + "\"", 0), 0u) << e;
  EXPECT_THROW(TFileStream(Name(missing), fmOpenReadWrite), EFOpenError);
  EXPECT_FALSE(fs::exists(missing));
}

// A FIFO would hold an open or a read for ever, a device never ends: neither is opened, in any
// mode, and nothing waits on them.
TEST(FileStream, FifosAndDevicesAreRefusedWithoutWaiting) {
  TestSupport::TempDir dir;
  const fs::path fifo = dir / "pipe";
  TestSupport::ScopedFifoPeer peer(fifo);
  fs::create_symlink("pipe", dir / "to-pipe");
  const Word modes[] = {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, fmOpenWrite, fmOpenReadWrite,
                        fmCreate};
  for (const Word mode : modes) {
    SCOPED_TRACE(mode);
    for (const fs::path& p : {fifo, dir / "to-pipe"}) {
      const std::string e = ErrorOf([&] { TFileStream s(Name(p), mode); });
      EXPECT_NE(e.find("\"" + p.string() + "\". It is a FIFO (named pipe), not a regular file."), std::string::npos)
          << e;
    }
    // Only where the node really is a device: nothing else there is ever opened to write.
    if (!fs::is_character_file(fs::symlink_status("/dev/zero"))) continue;
    const std::string e = ErrorOf([&] { TFileStream s(u"/dev/zero", mode); });
    EXPECT_NE(e.find("It is a device, not a regular file."), std::string::npos) << e;
  }
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST(HandleStream, AReadErrorIsNotTheEndOfTheData) {
  TestSupport::TempDir dir;
  const int fd = ::open(dir.path().c_str(), O_RDONLY);  // reading a folder fails with EISDIR
  ASSERT_GE(fd, 0);
  {
    THandleStream s(fd);
    char buf[4];
    EXPECT_THROW(s.Read(buf, sizeof buf), EReadError);
  }
  ::close(fd);
}

TEST(FileStream, ShareModesKeepOtherStreamsOut) {
  TestSupport::TempDir dir;
  fs::path file = dir / "shared.txt";
  Spit(file, "x");
  const String name = Name(file);
  struct Case {
    Word Held;
    Word Asked;
    bool Opens;
  } cases[] = {
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead, false},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenWrite, false},
      {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareExclusive, true},
      {fmOpenReadWrite | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
  };
  for (const Case& c : cases) {
    TFileStream held(name, c.Held);
    bool opened = true;
    try {
      TFileStream second(name, c.Asked);
    } catch (const EFOpenError& e) {
      opened = false;
      EXPECT_NE(ToUtf8(e.Message()).find("being used by another process"), std::string::npos);
    }
    EXPECT_EQ(opened, c.Opens) << std::hex << c.Held << " then " << c.Asked;
  }
  // Once the holder is gone the file opens again.
  { TFileStream held(name, fmOpenReadWrite | fmShareExclusive); }
  EXPECT_NO_THROW(TFileStream(name, fmOpenReadWrite | fmShareExclusive));
}

TEST(FileStream, PositionsAndSizesAre64Bit) {
  TestSupport::TempDir dir;
  TFileStream s(Name(dir / "big.bin"), fmCreate);
  const Int64 big = (Int64(5) << 30) + 3;  // beyond 4 GB; the file stays sparse
  s.SetSize(big);
  EXPECT_EQ(s.Size(), big);
  EXPECT_EQ(s.Seek(0, soEnd), big);
  EXPECT_EQ(s.Seek(-3, soCurrent), big - 3);
  s.WriteBuffer("end", 3);
  EXPECT_EQ(s.Position(), big);
  s.SetPosition(big - 3);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 3);  // a short read at the end
  EXPECT_EQ(std::string(buf, 3), "end");
  s.SetPosition(Int64(1) << 32);
  EXPECT_EQ(s.Read(buf, 1), 1);
  EXPECT_EQ(buf[0], 0);
  s.SetSize(10);
  EXPECT_EQ(s.Position(), 10);  // moved back to the new end
  EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
}

// ---------------------------------------------------------------------------------------------
// TFolderLock

// The folder stays locked while a lock of it lives: another handle of the folder (another
// program, another thread) cannot take it. The thread that holds it takes it again without
// waiting (a save inside a longer read, change and save), and the folder stays locked until the
// outer lock ends; a second folder is a lock of its own.
TEST(FolderLock, TheHolderTakesItAgainAndOthersWaitForTheOuterOne) {
  TestSupport::TempDir dir;
  fs::create_directories(dir / "other");
  auto lockedElsewhere = [](const fs::path& Folder) {
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !taken;
  };
  const String file = Name(dir / "options.ini");
  {
    const TFolderLock outer(file);
    EXPECT_TRUE(lockedElsewhere(dir.path()));
    {
      const TFolderLock inner(file);
      const TFolderLock third(Name(dir / "." / "options.ini"));
      EXPECT_TRUE(lockedElsewhere(dir.path()));
      EXPECT_FALSE(lockedElsewhere(dir / "other"));
      const TFolderLock other(Name(dir / "other" / "x.ini"));
      EXPECT_TRUE(lockedElsewhere(dir / "other"));
    }
    EXPECT_TRUE(lockedElsewhere(dir.path())) << "the inner locks ended, the outer one holds";
    EXPECT_FALSE(lockedElsewhere(dir / "other"));
  }
  EXPECT_FALSE(lockedElsewhere(dir.path()));
  // Taken afresh after all ended.
  const TFolderLock again(file);
  EXPECT_TRUE(lockedElsewhere(dir.path()));
}

// ---------------------------------------------------------------------------------------------
// TSafeFileStream

TEST(SafeFileStream, WritesBesideTheTargetAndRenamesOnCommit) {
  TestSupport::TempDir dir;
  fs::path file = dir / "doc.txt";
  Spit(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  {
    TSafeFileStream s(Name(file));
    s.WriteBuffer("new content", 11);
    EXPECT_EQ(TestSupport::ReadFile(file), "old");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      ++entries;
      if (e.path() != file) {
        EXPECT_EQ(e.path().filename().string().rfind(".doc.txt.tmp", 0), 0u);
      }
    }
    EXPECT_EQ(entries, 2);
    s.Commit();
    EXPECT_TRUE(s.Committed());
    EXPECT_EQ(s.Write("x", 1), 0);  // closed after the commit
  }
  EXPECT_EQ(TestSupport::ReadFile(file), "new content");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SafeFileStream, WithoutCommitTheOldFileStays) {
  TestSupport::TempDir dir;
  fs::path file = dir / "doc.txt";
  Spit(file, "old");
  {
    TSafeFileStream s(Name(file));
    s.WriteBuffer("half", 4);
    // Something fails before the commit.
  }
  EXPECT_EQ(TestSupport::ReadFile(file), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  {
    TSafeFileStream s(Name(dir / "fresh.txt"));
    s.WriteBuffer("a", 1);
  }
  EXPECT_FALSE(fs::exists(dir / "fresh.txt"));
}

TEST(SafeFileStream, ASealedFileHoldsNoHandleAndCommitsLater) {
  TestSupport::TempDir dir;
  fs::path kept = dir / "kept.txt", dropped = dir / "dropped.txt";
  Spit(kept, "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  Spit(dropped, "old");
  {
    TSafeFileStream a(Name(kept)), b(Name(dropped));
    a.WriteBuffer("new", 3);
    b.WriteBuffer("new", 3);
    a.Seal();
    b.Seal();
    EXPECT_TRUE(a.Sealed());
    EXPECT_EQ(a.Write("x", 1), 0);  // closed: the sealed data stays as it was
    EXPECT_EQ(TestSupport::ReadFile(kept), "old");
    a.Commit();
    EXPECT_TRUE(a.Committed());
    // b goes without a commit.
  }
  EXPECT_EQ(TestSupport::ReadFile(kept), "new");
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(TestSupport::ReadFile(dropped), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(SafeFileStream, AFailedCommitLeavesTheTargetIntact) {
  TestSupport::TempDir dir;
  fs::path target = dir / "t";
  TSafeFileStream s(Name(target));
  s.WriteBuffer("data", 4);
  // The name is taken by a folder with content before the commit.
  fs::create_directory(target);
  Spit(target / "inside.txt", "keep");
  EXPECT_THROW(s.Commit(), EWriteError);
  EXPECT_FALSE(s.Committed());
  EXPECT_EQ(TestSupport::ReadFile(target / "inside.txt"), "keep");

  EXPECT_THROW(TSafeFileStream(Name(dir.path())), EFCreateError);
  EXPECT_THROW(TSafeFileStream(Name(dir / "no/such/file")), EFCreateError);
}

TEST(SafeFileStream, ALinkStaysALink) {
  TestSupport::TempDir dir;
  Spit(dir / "real.txt", "old");
  fs::create_symlink("real.txt", dir / "link.txt");
  TSafeFileStream s(Name(dir / "link.txt"));
  s.WriteBuffer("new", 3);
  s.Commit();
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(TestSupport::ReadFile(dir / "real.txt"), "new");
}

// Only a regular file is replaced: a FIFO, a folder or a socket in the target's place (or at the
// end of its links) is refused with the path and what is there, and stays as it was. A device
// node is refused the same way (not tried here: tests write to no device).
TEST(SafeFileStream, ATargetThatIsNotARegularFileIsRefused) {
  TestSupport::TempDir dir;
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { TSafeFileStream s(Name(fifo)); }),
            "EFCreateError: Cannot create file \"" + fifo.string() +
                "\". It is a FIFO (named pipe), not a regular file.");
  fs::create_symlink("pipe", dir / "to-pipe");
  EXPECT_EQ(ErrorOf([&] { TSafeFileStream s(Name(dir / "to-pipe")); }),
            "EFCreateError: Cannot create file \"" + (dir / "to-pipe").string() + "\". \"" + fifo.string() +
                "\" is a FIFO (named pipe), not a regular file.");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_TRUE(fs::is_symlink(dir / "to-pipe"));
  EXPECT_EQ(ErrorOf([&] { TSafeFileStream s(Name(dir.path())); }),
            "EFCreateError: Cannot create file \"" + dir.path().string() + "\". It is a folder, not a regular file.");
  // A loop of links leads to no file.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_NE(ErrorOf([&] { TSafeFileStream s(Name(dir / "loop-a")); }).find("symbolic links"), std::string::npos);
  // Nothing was left beside them.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 4);

  // Something else put in the target's place before the commit is not replaced either.
  const fs::path target = dir / "doc";
  TSafeFileStream s(Name(target));
  s.WriteBuffer("data", 4);
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { s.Commit(); }), "EWriteError: Cannot write file \"" + target.string() + "\". \"" +
                                              target.string() + "\" is a FIFO (named pipe), not a regular file.");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target)));
}

// A writer killed part way leaves its temporary file; the next program that writes that file
// removes it once it is older than that program. Nothing else is touched: newer temporaries (of
// a writer still at work), other names, other patterns, folders.
TEST(SafeFileStream, StaleTemporariesOfTheTargetAreRemoved) {
  TestSupport::TempDir dir;
  const auto age = [](const fs::path& P, std::chrono::hours H) {
    fs::last_write_time(P, fs::file_time_type::clock::now() - H);
  };
  const std::vector<std::string> stale = {".doc.tmp-a1B2c3", ".doc.tmp-ZZZZZZ"};
  const std::vector<std::string> kept = {".doc.tmp-fresh1", ".doc.tmp-abc", ".other.tmp-a1B2c3", "doc.tmp-a1B2c3",
                                         ".doc.tmp-a1B2c3.bak", ".doc.tmp-ab_123"};
  for (const auto& n : stale) {
    Spit(dir / n, "partial");
    age(dir / n, std::chrono::hours(48));
  }
  for (const auto& n : kept) {
    Spit(dir / n, "other");
    if (n != ".doc.tmp-fresh1") age(dir / n, std::chrono::hours(48));
  }
  fs::last_write_time(dir / ".doc.tmp-fresh1", fs::file_time_type::clock::now() + std::chrono::hours(1));
  fs::create_directory(dir / ".doc.tmp-Folder");
  age(dir / ".doc.tmp-Folder", std::chrono::hours(48));
  fs::create_symlink(".other.tmp-a1B2c3", dir / ".doc.tmp-Link12");

  TSafeFileStream s(Name(dir / "doc"));
  s.WriteBuffer("new", 3);
  s.Commit();
  EXPECT_EQ(TestSupport::ReadFile(dir / "doc"), "new");
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(fs::symlink_status(dir / n))) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
  EXPECT_TRUE(fs::is_directory(dir / ".doc.tmp-Folder"));
  EXPECT_TRUE(fs::is_symlink(dir / ".doc.tmp-Link12"));
}

// The writer of the child cases below: writes Target's temporary, seals it, says so with the
// file Ready, waits for the file Go, then replaces Target. Exits 0 when the file was replaced.
TEST(SafeFileStreamChild, DISABLED_WritesAndWaits) {
  const char* target = std::getenv("TESSOR_TARGET");
  const char* ready = std::getenv("TESSOR_READY");
  const char* go = std::getenv("TESSOR_GO");
  if (!target || !ready) GTEST_SKIP();
  try {
    TSafeFileStream s(FromUtf8(target));
    s.WriteBuffer("child", 5);
    s.Seal();
    Spit(ready, "");
    if (!go) {
      // A writer killed part way: its process ends without a word.
      std::fflush(nullptr);
      ::_exit(0);
    }
    while (!fs::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s.Commit();
  } catch (const Exception& e) {
    FAIL() << ToUtf8(e.Message());
  }
}

// Another program writing the same file finds the temporary of a writer still at work and
// leaves it: the first writer still replaces the file. Once a writer's process has ended
// without finishing, the next writer of that file removes its temporary, however recent.
TEST(SafeFileStream, TemporariesOfAWriterStillAtWorkStayThoseOfAGoneOneGo) {
  TestSupport::TempDir dir;
  const fs::path target = dir / "doc";
  auto temporaries = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(".doc.tmp-", 0) == 0) ++n;
    return n;
  };
  const pid_t first = TestSupport::SpawnSelf("SafeFileStreamChild.*", {{"TESSOR_TARGET", target.string()},
                                                                        {"TESSOR_READY", (dir / "ready1").string()},
                                                                        {"TESSOR_GO", (dir / "go1").string()}});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(TestSupport::WaitForFile(dir / "ready1", first));
  // The second writer starts well after the first wrote its temporary, as a later program does.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const pid_t second = TestSupport::SpawnSelf("SafeFileStreamChild.*", {{"TESSOR_TARGET", target.string()},
                                                                         {"TESSOR_READY", (dir / "ready2").string()},
                                                                         {"TESSOR_GO", (dir / "go2").string()}});
  ASSERT_GT(second, 0);
  ASSERT_TRUE(TestSupport::WaitForFile(dir / "ready2", second));
  EXPECT_EQ(temporaries(), 2);
  Spit(dir / "go1", "");
  EXPECT_EQ(TestSupport::WaitChild(first), 0);
  EXPECT_EQ(TestSupport::ReadFile(target), "child");
  Spit(dir / "go2", "");
  EXPECT_EQ(TestSupport::WaitChild(second), 0);
  EXPECT_EQ(temporaries(), 0);

  // A writer that ended part way: its temporary goes at the next write of the file, even from
  // a program that was already running.
  const pid_t killed = TestSupport::SpawnSelf("SafeFileStreamChild.*", {{"TESSOR_TARGET", target.string()},
                                                                         {"TESSOR_READY", (dir / "ready3").string()}});
  ASSERT_GT(killed, 0);
  EXPECT_EQ(TestSupport::WaitChild(killed), 0);
  ASSERT_EQ(temporaries(), 1);
  TSafeFileStream again(Name(target));
  EXPECT_EQ(temporaries(), 1);  // its own
  again.WriteBuffer("again", 5);
  again.Commit();
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(TestSupport::ReadFile(target), "again");
}

// A write that the system refuses names the file and the system's reason.
TEST(SafeFileStream, AFailedWriteNamesTheFileAndTheReason) {
  TestSupport::TempDir dir;
  const fs::path target = dir / "big.bin";
  TSafeFileStream s(Name(target));
  // A file size limit makes the system refuse the write (EFBIG) instead of stopping the process.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = ErrorOf([&] {
    std::string block(4096, 'x');
    s.WriteBuffer(block.data(), Int64(block.size()));
    s.WriteBuffer(block.data(), Int64(block.size()));
  });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.rfind("EWriteError: Cannot write file \"" + target.string() + "\". ", 0), 0u) << error;
  EXPECT_GT(error.size(), ("EWriteError: Cannot write file \"" + target.string() + "\". ").size()) << error;
  EXPECT_FALSE(fs::exists(target));
}

// ---------------------------------------------------------------------------------------------
// Memory streams

TEST(MemoryStream, ReadWriteSeekAndSize) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.Position(), 6);
  EXPECT_EQ(m.Seek(-2, soEnd), 4);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(m.Read(buf, 8), 0);
  EXPECT_EQ(m.Read(buf, -1), 0);
  // Past the end: reads give nothing, a write fills the gap with zeros.
  EXPECT_EQ(m.Seek(2, soEnd), 8);
  EXPECT_EQ(m.Read(buf, 1), 0);
  m.WriteBuffer("!", 1);
  EXPECT_EQ(m.Size(), 9);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 9), std::string("abcdef\0\0!", 9));
  EXPECT_THROW(m.Seek(-10, soCurrent), EStreamError);
  EXPECT_EQ(m.Position(), 9);  // a refused seek does not move
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 3), "abc");
  // A write from inside the content on past its end overwrites and appends.
  m.Seek(1, soBeginning);
  m.WriteBuffer("XYZW", 4);
  EXPECT_EQ(m.Size(), 5);
  EXPECT_EQ(m.Position(), 5);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 5), "aXYZW");
  EXPECT_THROW(m.SetSize(-1), EStreamError);
  // A position far beyond 4 GB needs no memory until written.
  EXPECT_EQ(m.Seek(Int64(6) << 30, soBeginning), Int64(6) << 30);
  EXPECT_EQ(m.Read(buf, 1), 0);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST(MemoryStream, WritingItsOwnContentAndSavingToFiles) {
  TMemoryStream m;
  m.WriteBuffer("xyz", 3);
  m.WriteBuffer(m.Memory(), 3);  // the source moves when the buffer grows
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 6), "xyzxyz");
  m.SaveToStream(&m);
  EXPECT_EQ(m.Size(), 12);

  TestSupport::TempDir dir;
  m.SaveToFile(Name(dir / "m.bin"));
  EXPECT_EQ(TestSupport::ReadFile(dir / "m.bin"), "xyzxyzxyzxyz");
  TMemoryStream back;
  back.WriteBuffer("junk that goes", 14);
  back.LoadFromFile(Name(dir / "m.bin"));
  EXPECT_EQ(back.Size(), 12);
  EXPECT_EQ(std::string(static_cast<char*>(back.Memory()), 12), "xyzxyzxyzxyz");
  EXPECT_THROW(back.LoadFromFile(Name(dir / "missing")), EFOpenError);
  EXPECT_EQ(back.Size(), 12);  // a failed load keeps the content
}

TEST(MemoryStream, ReadBufferRaisesOnATruncatedRead) {
  TMemoryStream m;
  m.WriteBuffer("1234", 4);
  m.SetPosition(1);
  char buf[8];
  EXPECT_EQ(ErrorOf([&] { m.ReadBuffer(buf, 4); }), "EReadError: Stream read error");
  m.SetPosition(0);
  EXPECT_NO_THROW(m.ReadBuffer(buf, 4));
  EXPECT_NO_THROW(m.ReadBuffer(buf, 0));
}

TEST(StringStream, TextInAnEncoding) {
  TStringStream ansi(u"سلام abc");
  EXPECT_EQ(ansi.Encoding(), TEncoding::Default());
  EXPECT_EQ(ansi.Size(), 8);  // one byte per character in the ANSI code page
  EXPECT_EQ(ansi.DataString(), u"سلام abc");
  TStringStream utf8(u"سلام", TEncoding::UTF8());
  EXPECT_EQ(utf8.Size(), 8);
  EXPECT_EQ(utf8.ReadString(4), u"سل");
  EXPECT_EQ(utf8.ReadString(100), u"ام");
  EXPECT_EQ(utf8.ReadString(1), u"");
  utf8.WriteString(u"!");
  EXPECT_EQ(utf8.DataString(), u"سلام!");
  TStringStream bytes(TBytes{0xD3, 0xE1});  // the ANSI code page's seen and lam
  EXPECT_EQ(bytes.DataString(), u"سل");
}

TEST(ResourceStream, ReadsAnEmbeddedResource) {
  TResourceStream r(u"Greeting", u"TEST");
  std::string text = ReadAll(r);
  EXPECT_EQ(text.substr(text.size() - 6), "Hello\n");
  EXPECT_THROW(r.WriteBuffer("x", 1), EStreamError);
  EXPECT_EQ(ErrorOf([] { TResourceStream r(u"NoSuchThing", u"TEST"); }),
            "EResNotFound: Resource NoSuchThing not found");
}

TEST(Stream, CopyFrom) {
  TMemoryStream src;
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  src.WriteBuffer(data.data(), Int64(data.size()));

  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(&src, 0), Int64(data.size()));  // 0: the whole source from its start
  EXPECT_EQ(std::string(static_cast<char*>(all.Memory()), data.size()), data);

  TMemoryStream part;
  src.SetPosition(100);
  EXPECT_EQ(part.CopyFrom(&src, 70000), 70000);
  EXPECT_EQ(std::string(static_cast<char*>(part.Memory()), 70000), data.substr(100, 70000));
  EXPECT_EQ(src.Position(), 70100);
  EXPECT_EQ(part.CopyFrom(&src, -5), 0);

  src.Seek(-10, soEnd);
  EXPECT_THROW(part.CopyFrom(&src, 11), EReadError);
  EXPECT_THROW(part.CopyFrom(nullptr, 1), EStreamError);

  TestSupport::TempDir dir;
  {
    TFileStream f(Name(dir / "copy.bin"), fmCreate);
    EXPECT_EQ(f.CopyFrom(&src, 0), Int64(data.size()));
  }
  EXPECT_EQ(TestSupport::ReadFile(dir / "copy.bin"), data);
}

// ---------------------------------------------------------------------------------------------
// Encodings

TEST(Encoding, DetectsByteOrderMarks) {
  struct Case {
    TBytes Bytes;
    TEncoding* Expected;
    Integer Preamble;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 'a'}, TEncoding::UTF8(), 3},
      {{0xFF, 0xFE, 'a', 0}, TEncoding::Unicode(), 2},
      {{0xFE, 0xFF, 0, 'a'}, TEncoding::BigEndianUnicode(), 2},
      {{'a', 'b'}, TEncoding::Default(), 0},
      {{0xEF, 0xBB}, TEncoding::Default(), 0},  // a mark cut short is none
      {{}, TEncoding::Default(), 0},
  };
  for (const Case& c : cases) {
    TEncoding* found = nullptr;
    EXPECT_EQ(TEncoding::GetBufferEncoding(c.Bytes, found), c.Preamble);
    EXPECT_EQ(found, c.Expected) << (found ? ToUtf8(found->EncodingName()) : "null");
  }
  // Without a mark the given default wins; a given encoding is kept and only its own mark counts.
  TEncoding* enc = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{'a'}, enc, TEncoding::UTF8()), 0);
  EXPECT_EQ(enc, TEncoding::UTF8());
  enc = TEncoding::Unicode();
  EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xEF, 0xBB, 0xBF}, enc), 0);
  EXPECT_EQ(enc, TEncoding::Unicode());
  enc = TEncoding::UTF8();
  EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xEF, 0xBB, 0xBF}, enc), 3);
}

TEST(Encoding, EncodesAndDecodesPersianText) {
  const String text = u"فاکتور ۱۲";
  struct Case {
    TEncoding* Enc;
    Cardinal CodePage;
    TBytes Preamble;
  } cases[] = {
      {TEncoding::UTF8(), 65001, {0xEF, 0xBB, 0xBF}},
      {TEncoding::Unicode(), 1200, {0xFF, 0xFE}},
      {TEncoding::BigEndianUnicode(), 1201, {0xFE, 0xFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Enc->CodePage(), c.CodePage);
    EXPECT_EQ(c.Enc->GetPreamble(), c.Preamble);
    EXPECT_EQ(c.Enc->GetString(c.Enc->GetBytes(text)), text) << c.CodePage;
    EXPECT_EQ(TEncoding::GetEncoding(c.CodePage), c.Enc);
  }
  EXPECT_EQ(TEncoding::Unicode()->GetBytes(u"ا"), (TBytes{0x27, 0x06}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetBytes(u"ا"), (TBytes{0x06, 0x27}));
  EXPECT_TRUE(TEncoding::Default()->GetPreamble().empty());
  EXPECT_EQ(TEncoding::Default()->CodePage(), 1256u);
  EXPECT_TRUE(TEncoding::Default()->IsSingleByte());
  EXPECT_EQ(TEncoding::GetEncoding(0), TEncoding::Default());
  EXPECT_EQ(TEncoding::ASCII()->GetBytes(u"aب"), (TBytes{'a', '?'}));
  EXPECT_THROW(TEncoding::GetEncoding(12345), EEncodingError);
}

TEST(Encoding, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(TEncoding::UTF8()->GetString(TBytes{'a', 0xC3, 'b'}), u"a\uFFFDb");
  EXPECT_EQ(TEncoding::UTF8()->GetString(TBytes{0xED, 0xA0, 0x80}).find(u'\uFFFD'), 0u);
  EXPECT_EQ(TEncoding::Unicode()->GetString(TBytes{'a', 0, 'b'}), u"a");  // odd byte dropped
  // UTF-16 units pass through as they are, a lone surrogate too, so such text round-trips.
  EXPECT_EQ(TEncoding::Unicode()->GetString(TBytes{0x3D, 0xD8, 'a', 0}), (String{0xD83D, u'a'}));
  const TBytes bytes{'a', 'b', 'c'};
  EXPECT_EQ(TEncoding::UTF8()->GetString(bytes, 1, 2), u"bc");
  EXPECT_THROW(TEncoding::UTF8()->GetString(bytes, 2, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(TEncoding::UTF8()->GetString(bytes, -1, 1), EArgumentOutOfRangeException);
  EXPECT_EQ(TEncoding::Convert(TEncoding::UTF8(), TEncoding::Unicode(), TBytes{0xD8, 0xA7}),
            (TBytes{0x27, 0x06}));
}

}  // namespace
