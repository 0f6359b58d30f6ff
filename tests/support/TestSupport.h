// Shared helpers for the tests: paths of fixtures and of the build tree, temporary folders,
// guards for process-wide state (environment, clock, message boxes), outside tools, and
// printing of UTF-16 strings in assertion messages.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/ui/controls/MessageBoxes.h"

namespace TestSupport {
// Points HOME and the XDG folders (config, data, cache, runtime) at a fresh folder of this run,
// so no test reads or writes the user's own files. Finalize removes it; a helper process
// removes it again once this process has ended, for what late writers (static destructors,
// library teardown) put back, and also after a crash.
void Initialize(int argc, char** argv);
void Finalize();
// Folder of the checked-in fixtures for tests (tests/<area>/fixtures/...).
std::filesystem::path SourcePath(const std::string& relative);
// Folder in the build tree where tests leave their outputs (PNGs and the like) to look at.
std::filesystem::path OutputPath(const std::string& relative);
// A path as the platform's text (its UTF-8 bytes decoded).
String PathText(const std::filesystem::path& Path);

// The whole content of a file as bytes ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// Writes Bytes as the whole file (its folder made when missing).
void WriteFile(const std::filesystem::path& Path, const std::string& Bytes);

// Outside tools (pdftoppm, identify, qpdf ...) checked by the tests that run them. A test
// states what it needs first, with REQUIRE_TOOLS (below).
// The names among Tools that are not executables on PATH, separated by ", " ("" when none).
std::string MissingTools(std::initializer_list<const char*> Tools);
// Whether a missing tool fails the test instead of skipping it: in CI (CI set to "true"), so
// that a green run there means every check with an outside tool ran.
bool ToolsRequired();
// Whether the system's python3 (Debian's, with its packaged modules) imports python3-openpyxl
// and the picture module it reads pictures with.
bool OpenpyxlPresent();
// The same for the document reader python3-docx.
bool DocxPresent();
// The office suite's command line up to its file arguments: "soffice
// -env:UserInstallation=<profile> --headless". The profile is this process's own (runs side by
// side never share one), made at the first call and kept for the later ones, and it says this
// office version has been started before: a profile without that makes every start run the
// suite's graphics self-tests first, half a minute of a loaded machine.
std::string OfficeCommand();
// The profile's URL alone (file://...), for a helper that starts the suite itself.
std::string OfficeProfileUrl();
// Runs a shell command and returns what it printed (its errors too when WithErrors); *ExitCode
// gets its exit status, -1 when it did not end normally.
std::string RunCommand(const std::string& Command, int* ExitCode = nullptr, bool WithErrors = true);
// The message (UTF-8) of the platform exception Fn raises, or "no error".
std::string ErrorOf(const std::function<void()>& Fn);
// Whether the tests write their reference files (golden pictures and dumps) from what they
// produce instead of comparing with them: TESSOR_UPDATE_GOLDEN set to "1".
bool UpdatingReferences();

// Runs Fn on a thread of its own whose stack is StackBytes (the room a report's preparation
// thread or a process started under a small stack limit has), waits for it and raises again
// what Fn raised.
void RunWithStack(size_t StackBytes, const std::function<void()>& Fn);

// A fresh temporary folder removed when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return FPath; }
  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

 private:
  std::filesystem::path FPath;
};

// Sets an environment variable (nullptr: unsets it) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

// Pins the process-wide clock for the life of the object, then gives back the clock that was
// there before (guards nest).
class ScopedClock {
 public:
  explicit ScopedClock(std::function<TDateTime()> Source);
  explicit ScopedClock(TDateTime Moment);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::function<TDateTime()> FOld;
};

// Installs a message-box handler that records every box and answers Answer (mrNone: the
// box's default button); restores the former handler after.
class TCapture {
 public:
  explicit TCapture(TModalResult Answer = mrNone);
  ~TCapture();
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;
  std::vector<TMessageDlgParams> Shown;

 private:
  TMessageDlgHandler FOld;
};
}  // namespace TestSupport

// Goes on when every named tool is installed. Otherwise the test fails in CI and is skipped
// elsewhere, saying which tools are missing. Use at the top of the test body:
//   REQUIRE_TOOLS("pdfinfo", "pdftoppm");
#define REQUIRE_TOOLS(...)                                                           \
  do {                                                                               \
    const std::string MissingTools_ = ::TestSupport::MissingTools({__VA_ARGS__});    \
    if (!MissingTools_.empty()) {                                                    \
      if (::TestSupport::ToolsRequired()) {                                          \
        FAIL() << "outside tool not installed: " << MissingTools_ << " (CI=true)";   \
      } else {                                                                       \
        GTEST_SKIP() << "outside tool not installed: " << MissingTools_;             \
      }                                                                              \
    }                                                                                \
  } while (false)

// REQUIRE_TOOLS for a python3 module: present, or the test fails in CI and is skipped elsewhere.
#define REQUIRE_PYTHON_MODULE(Present, Package)                                      \
  do {                                                                               \
    if (!(Present)) {                                                                \
      if (::TestSupport::ToolsRequired()) {                                          \
        FAIL() << Package " is missing (CI=true)";                                   \
      } else {                                                                       \
        GTEST_SKIP() << Package " is missing";                                       \
      }                                                                              \
    }                                                                                \
  } while (false)
// The spreadsheet reader python3-openpyxl and the document reader python3-docx.
#define REQUIRE_OPENPYXL() REQUIRE_PYTHON_MODULE(::TestSupport::OpenpyxlPresent(), "python3-openpyxl")
#define REQUIRE_DOCX_READER() REQUIRE_PYTHON_MODULE(::TestSupport::DocxPresent(), "python3-docx")
