#include "tests/grid/core/GridTestSupport.h"

#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"

namespace GridTest {

namespace {

class GridEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    InitGridUnit();
    Application->Initialize();
  }
  void TearDown() override {
    DoneGridUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(new GridEnvironment);

}  // namespace

TRavUvuzovOvaz* NewGrid(Integer Cols, Integer Rows) {
  auto* g = new TRavUvuzovOvaz(nullptr);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  return g;
}

}  // namespace GridTest
