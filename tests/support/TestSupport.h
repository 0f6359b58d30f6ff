// Shared helpers for the tests: paths of fixtures and of the build tree, temporary folders,
// and printing of UTF-16 strings in assertion messages.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/rtl/System.h"

namespace TestSupport {
void Initialize(int argc, char** argv);
void Finalize();
// Folder of the checked-in fixtures for tests (tests/<area>/fixtures/...).
std::filesystem::path SourcePath(const std::string& relative);
// Folder in the build tree where tests leave their outputs (PNGs and the like) to look at.
std::filesystem::path OutputPath(const std::string& relative);

// The whole content of a file as bytes ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);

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
}  // namespace TestSupport
