#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace TestSupport {

void Initialize(int, char**) {}
void Finalize() {}

std::filesystem::path SourcePath(const std::string& relative) {
  return std::filesystem::path(TESSOR_SOURCE_DIR) / relative;
}

std::filesystem::path OutputPath(const std::string& relative) {
  auto p = std::filesystem::path(TESSOR_BINARY_DIR) / "test-output" / relative;
  std::filesystem::create_directories(p.parent_path());
  return p;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("tessor-test-" + std::to_string(rd()));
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
  if (const char* old = std::getenv(name)) FOld = old;
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (FOld) setenv(FName.c_str(), FOld->c_str(), 1);
  else unsetenv(FName.c_str());
}

}  // namespace TestSupport
