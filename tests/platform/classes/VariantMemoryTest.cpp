// The heap a set of Variants holds: texts and arrays counted once however many values share
// them, arrays nested deep walked without recursion.
#include <gtest/gtest.h>

#include "platform/classes/VariantMemory.h"

namespace {

Int64 Measure(std::initializer_list<const Variant*> Values) {
  TVarMemoryMeter Meter;
  for (const Variant* V : Values) Meter.Add(*V);
  return Meter.Total();
}

TEST(VariantMemory, ScalarsHoldNothingTextsTheirCharacters) {
  const Variant Number(42), Empty, Short(String(u"ab"));
  EXPECT_EQ(Measure({&Number, &Empty}), 0);
  EXPECT_GT(Measure({&Short}), 0);
  const Variant Long(String(100000, u'x'));
  EXPECT_GE(Measure({&Long}), 200000);
  EXPECT_LT(Measure({&Long}), 200000 + 256);
  EXPECT_EQ(VarOwnBytes(Long), Measure({&Long}));
  // The size charged before making a text is what the meter finds after.
  EXPECT_NEAR(double(VarTextBytes(100000)), double(Measure({&Long})), 64);
}

TEST(VariantMemory, SharedBlocksCountOnce) {
  const Variant Long(String(100000, u'x'));
  const Variant Copy = Long;
  EXPECT_EQ(Measure({&Long, &Copy}), Measure({&Long}));
  EXPECT_EQ(VarSharedBytes(Long), VarOwnBytes(Long));
  const Variant Alone(String(10, u'y'));
  EXPECT_EQ(VarSharedBytes(Alone), 0);

  Variant A = VarArrayCreate({0, 999}, varVariant);
  for (Integer i = 0; i < 1000; ++i) VarArrayPut(A, Long, {i});
  const Int64 Total = Measure({&A});
  EXPECT_GE(Total, 200000 + 1000 * Int64(sizeof(Variant)));
  EXPECT_LT(Total, 200000 + 1000 * Int64(sizeof(Variant)) + 1024);
  EXPECT_NEAR(double(VarArrayBytes(1000)), double(VarOwnBytes(A)), 64);
}

TEST(VariantMemory, ArraysNestedAMillionDeepAreWalkedWithoutRecursion) {
  Variant A = Variant(1);
  // Each level refers to the level below once and holds nothing else.
  for (Integer i = 0; i < 1000000; ++i) {
    Variant B = VarArrayCreate({0, 0}, varVariant);
    VarArrayPut(B, A, {0});
    A = std::move(B);
  }
  const Int64 Total = Measure({&A});
  EXPECT_GE(Total, 1000000 * VarArrayBytes(1) / 2);
  EXPECT_LE(Total, 1000000 * VarArrayBytes(1) * 2);
  // Taken apart from the top, so that freeing it does not recurse either.
  while (VarIsArray(A)) {
    Variant Inner = VarArrayGet(A, {0});
    A = std::move(Inner);
  }
}

TEST(VariantMemory, ASharedArrayInsideItselfTwiceCountsOnce) {
  Variant A = VarArrayOf({Variant(String(1000, u'z'))});
  for (Integer i = 0; i < 60; ++i) A = VarArrayOf({A, A});
  // 2^60 paths, 61 blocks.
  const Int64 Total = Measure({&A});
  EXPECT_LT(Total, 61 * VarArrayBytes(2) + 4096);
}

}  // namespace
