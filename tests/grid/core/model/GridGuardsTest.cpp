// The grid's scoped states: an update lock and a forced selection end when their scope is left,
// also when it is left by an exception.
#include "grid/core/model/GridGuards.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(GridGuards, HeldUpdatesEndAlsoOnAnException) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  const Integer before = g->UpdateCount();
  {
    auto updates = HoldUpdates(g.get());
    EXPECT_EQ(g->UpdateCount(), before + 1);
  }
  EXPECT_EQ(g->UpdateCount(), before);
  try {
    auto updates = HoldUpdates(g.get());
    auto nested = HoldUpdates(g.get());
    EXPECT_EQ(g->UpdateCount(), before + 2);
    throw Exception(u"stop");
  } catch (const Exception&) {
  }
  EXPECT_EQ(g->UpdateCount(), before);
}

TEST(GridGuards, ForcedSelectionIsClearedWhateverItHeldBefore) {
  bool flag = true;
  {
    auto force = ForcedSelection(flag, false);
    EXPECT_FALSE(flag);
  }
  EXPECT_FALSE(flag);
  {
    auto force = ForcedSelection(flag);
    EXPECT_TRUE(flag);
    // An inner forced selection ends the outer one too.
    { auto inner = ForcedSelection(flag); }
    EXPECT_FALSE(flag);
  }
  try {
    auto force = ForcedSelection(flag);
    throw Exception(u"stop");
  } catch (const Exception&) {
  }
  EXPECT_FALSE(flag);
}
