#include "tests/grid/core/GridTestSupport.h"

namespace GridTest {

namespace {

[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new TGridUnits(nullptr, nullptr));

}  // namespace

}  // namespace GridTest
