/*
 * Gives a test process a home folder of its own and supplies the helpers its tests share.
 * Initialize makes the folder, keeps it in RunHome and points the environment at it; Finalize and
 * OfficeProfileUrl read RunHome, so Initialize has to come first. The folder is removed in the
 * process by Finalize and again by a forked child. The guard classes save process-wide state when
 * built and put it back when destroyed, so nested guards must end in reverse order.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/controls/MessageBoxes.h"

namespace TestSupport {

namespace {
// Empty before Initialize and again after Finalize; both readers test for that.
std::filesystem::path RunHome;

// A child process holds the read end of a pipe whose write end only this process has: when
// this process is gone, however it ended, the read sees end of file and the child removes the
// folder.
void RemoveWhenProcessEnds(const std::filesystem::path& Dir) {
  int fds[2];
  // Close-on-exec keeps programs the tests start from inheriting the write end, which would hold
  // off end of file after this process is gone.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    // The child's own copy of the write end would keep its read from ever seeing end of file.
    close(fds[1]);
    // Keep no output pipe open: the test runner waits for those to close.
    const int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    setsid();  // not stopped with the test's process group before it has cleaned up
    char c;
    for (;;) {
      const ssize_t n = read(fds[0], &c, 1);
      // Nothing is ever written to the pipe, so the read blocks until the last write end closes
      // and then returns 0.
      if (n == 0) break;
      if (n < 0 && errno != EINTR) _exit(1);  // cannot tell: leave the folder alone
    }
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
    // _exit skips the exit handlers and the unflushed output buffers that fork copied from the
    // parent.
    _exit(0);
  }
  close(fds[0]);  // the write end stays open, unseen, until this process ends
}
}

void Initialize(int, char**) {
  std::string base = (std::filesystem::temp_directory_path() / "tessor-home-XXXXXX").string();
  // mkdtemp fills in the X's in place, so base holds the real folder name afterwards.
  if (!mkdtemp(base.data())) throw std::runtime_error("cannot create the tests' home folder");
  RunHome = base;
  const std::pair<const char*, const char*> folders[] = {{"HOME", ""},
                                                         {"XDG_CONFIG_HOME", ".config"},
                                                         {"XDG_DATA_HOME", ".local/share"},
                                                         {"XDG_CACHE_HOME", ".cache"},
                                                         {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& [name, sub] : folders) {
    // An empty sub yields the home folder itself, with a trailing slash.
    const auto p = RunHome / sub;
    std::filesystem::create_directories(p);
    setenv(name, p.c_str(), 1);
  }
  // Qt refuses a runtime folder others may enter.
  chmod((RunHome / "runtime").c_str(), 0700);
  RemoveWhenProcessEnds(RunHome);
  // Also when a test ends the process through exit().
  std::atexit([] { Finalize(); });
  // No test waits on a message box: the window layer keeps a handler it finds in place, so
  // boxes answer their default button unless a test installs a handler of its own.
  SetMessageDlgHandler(DefaultMessageDlgHandler);
}

// Runs twice in a normal run, from main and from the exit handler; clearing RunHome makes the
// second call return at once.
void Finalize() {
  if (RunHome.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(RunHome, ec);
  RunHome.clear();
}

std::string OfficeProfileUrl() {
  // The static is filled by the first call only, so later calls return the same URL even after
  // RunHome was cleared.
  static const std::string Url = [] {
    // Under this run's home folder, which Finalize removes.
    const std::filesystem::path Profile =
        (RunHome.empty() ? std::filesystem::temp_directory_path() : RunHome) /
        ("office-profile-" + std::to_string(getpid()));
    std::filesystem::create_directories(Profile / "user");
    // A last-started version above any real one: no start counts as the first of an upgrade.
    std::ofstream(Profile / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
           "oor:op=\"fuse\"><value>99.9</value></prop></item>\n"
           "</oor:items>\n";
    return "file://" + Profile.string();
  }();
  return Url;
}

std::string OfficeCommand() {
  return "soffice '-env:UserInstallation=" + OfficeProfileUrl() + "' --headless";
}

std::filesystem::path SourcePath(const std::string& relative) {
  return std::filesystem::path(TESSOR_SOURCE_DIR) / relative;
}

std::filesystem::path OutputPath(const std::string& relative) {
  auto p = std::filesystem::path(TESSOR_BINARY_DIR) / "test-output" / relative;
  std::filesystem::create_directories(p.parent_path());
  return p;
}

void RunWithStack(size_t StackBytes, const std::function<void()>& Fn) {
  // Lives on the caller's stack and is shared with the thread by pointer, which holds because the
  // caller joins before it returns.
  struct TJob {
    const std::function<void()>* Fn;
    std::exception_ptr Error;
  } Job{&Fn, nullptr};
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstacksize(&Attr, StackBytes);
  pthread_t Thread;
  const int Failed = pthread_create(
      &Thread, &Attr,
      [](void* Arg) -> void* {
        auto* J = static_cast<TJob*>(Arg);
        try {
          (*J->Fn)();
        } catch (...) {
          // An exception leaving the thread function would terminate the process, so it is stored
          // here and rethrown on the caller's thread after the join.
          J->Error = std::current_exception();
        }
        return nullptr;
      },
      &Job);
  pthread_attr_destroy(&Attr);
  if (Failed) throw std::runtime_error("RunWithStack: no thread");
  pthread_join(Thread, nullptr);
  if (Job.Error) std::rethrow_exception(Job.Error);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& Path, const std::string& Bytes) {
  // A bare file name has no parent, and there is then no folder to make.
  if (Path.has_parent_path()) std::filesystem::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
}

std::string MissingTools(std::initializer_list<const char*> Tools) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "";
  std::string missing;
  for (const char* tool : Tools) {
    bool found = false;
    // With PATH "/bin::/usr/bin", start takes the values 0, 5 and 6; the empty entry at 5 means
    // the current folder. The <= lets a trailing colon count as such an entry too.
    for (size_t start = 0; !found && start <= dirs.size();) {
      size_t colon = dirs.find(':', start);
      if (colon == std::string::npos) colon = dirs.size();
      const std::string dir = colon > start ? dirs.substr(start, colon - start) : ".";
      const std::string file = dir + "/" + tool;
      struct stat st;
      // Folders can pass the X_OK check as well, hence the test for a regular file.
      found = stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
      start = colon + 1;
    }
    if (!found) missing += (missing.empty() ? "" : ", ") + std::string(tool);
  }
  return missing;
}

bool UpdatingReferences() {
  const char* v = std::getenv("TESSOR_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

bool ToolsRequired() {
  const char* ci = std::getenv("CI");
  if (!ci) return false;
  std::string v = ci;
  // tolower is undefined for negative values, which a plain char may hold. "True" and "TRUE" count
  // as set, "1" does not.
  for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
  return v == "true";
}

bool OpenpyxlPresent() {
  // The status is 0 only when the import succeeded; a missing interpreter and a failed import both
  // give false.
  return std::system("/usr/bin/python3 -c 'import openpyxl, PIL' >/dev/null 2>&1") == 0;
}

bool DocxPresent() { return std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") == 0; }

String PathText(const std::filesystem::path& Path) { return FromUtf8(Path.string()); }

std::string RunCommand(const std::string& Command, int* ExitCode, bool WithErrors) {
  std::string out;
  FILE* f = popen((WithErrors ? Command + " 2>&1" : Command).c_str(), "r");
  if (!f) {
    if (ExitCode) *ExitCode = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // pclose waits for the shell and returns a packed wait status: exit 3 arrives as 768 and is
  // unpacked to 3.
  const int rc = pclose(f);
  if (ExitCode) *ExitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Exceptions not derived from Exception pass through to the caller.
std::string ErrorOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const Exception& E) {
    return UTF8Encode(E.Message());
  }
  return "no error";
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("tessor-test-" + std::to_string(rd()));
    // Returns false when the name already exists, so a folder is taken only if this call made it;
    // otherwise another random name is tried.
    if (std::filesystem::create_directory(p)) {
      FPath = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : FName(name) {
  // FOld stays empty for a variable that was not set, so the destructor unsets it instead of
  // leaving it as an empty string.
  if (const char* old = std::getenv(name)) FOld = old;
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (FOld) setenv(FName.c_str(), FOld->c_str(), 1);
  else unsetenv(FName.c_str());
}

// FOld is initialized before the body runs, so it gets the former clock and not Source.
ScopedClock::ScopedClock(std::function<TDateTime()> Source) : FOld(CurrentClock()) { SetClock(std::move(Source)); }
ScopedClock::ScopedClock(TDateTime Moment) : ScopedClock(std::function<TDateTime()>([Moment] { return Moment; })) {}
ScopedClock::~ScopedClock() { SetClock(std::move(FOld)); }

TCapture::TCapture(TModalResult Answer) {
  // The handler holds this, so the object must stay where it is until the destructor has put the
  // former handler back.
  FOld = SetMessageDlgHandler([this, Answer](const TMessageDlgParams& p) {
    Shown.push_back(p);
    return Answer == mrNone ? ModalResultOfButton(p.DefaultButton) : Answer;
  });
}

TCapture::~TCapture() { SetMessageDlgHandler(FOld); }

}  // namespace TestSupport
