// Faults a test puts in a file's way: a full disk (the process's file size limit, so that a
// write past it fails as on a full file system) and a FIFO whose other end a helper thread keeps
// opening and closing, so that code which waits on it is freed and fails its test instead of
// hanging it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace TestSupport {

// Limits the size of the files the process writes; SIGXFSZ is ignored, so a write past the
// limit fails with EFBIG as one on a full disk fails. Restores both on leaving the scope.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = FOld;
    lim.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  struct rlimit FOld {};
  void (*FOldHandler)(int) = SIG_DFL;
};

// Makes a FIFO at Path and, while the object lives, opens and closes its both ends every few
// milliseconds: a reader that waits in open() or read() gets an end of file, a writer that
// waits in open() gets through (and a broken pipe, SIGPIPE being ignored meanwhile).
class ScopedFifoPeer {
 public:
  explicit ScopedFifoPeer(const std::filesystem::path& Path) : FPath(Path) {
    ::mkfifo(FPath.c_str(), 0600);
    FOldPipe = std::signal(SIGPIPE, SIG_IGN);
    FThread = std::thread([this] {
      while (!FStop) {
        const int r = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK);
        const int w = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (r >= 0) {
          char buf[4096];
          while (::read(r, buf, sizeof buf) > 0) {
          }
          ::close(r);
        }
      }
    });
  }
  ~ScopedFifoPeer() {
    FStop = true;
    FThread.join();
    std::signal(SIGPIPE, FOldPipe);
    std::error_code ec;
    std::filesystem::remove(FPath, ec);
  }
  ScopedFifoPeer(const ScopedFifoPeer&) = delete;
  ScopedFifoPeer& operator=(const ScopedFifoPeer&) = delete;

 private:
  std::filesystem::path FPath;
  std::atomic<bool> FStop{false};
  void (*FOldPipe)(int) = SIG_DFL;
  std::thread FThread;
};

}  // namespace TestSupport
