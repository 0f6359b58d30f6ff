#include "tests/support/TestSupport.h"

#include <cstdlib>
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

}  // namespace TestSupport
