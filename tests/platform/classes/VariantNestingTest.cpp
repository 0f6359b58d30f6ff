// Arrays of arrays nested far deeper than the stack could follow by recursion are built,
// shared, copied on write and freed without running out of stack.
#include <gtest/gtest.h>

#include <array>

#include "platform/classes/Variants.h"
#include "tests/support/TestSupport.h"

namespace {

// a := [a] a million times: each level holds the previous one as its only element.
Variant NestedArray(int Depth) {
  Variant A;
  for (int i = 0; i < Depth; ++i) {
    Variant B = VarArrayCreate({0, 0}, varVariant);
    B.PutElement(std::array<Integer, 1>{0}, A);
    A = std::move(B);
  }
  return A;
}

TEST(VariantNesting, AMillionLevelsAreFreedOnASmallStack) {
  TestSupport::RunWithStack(1024 * 1024, [] {
    Variant A = NestedArray(1000000);
    EXPECT_TRUE(VarIsArray(A));
    // A second owner of an inner level keeps that part alive when the outer one goes.
    Variant Inner = A;
    for (int i = 0; i < 10; ++i) Inner = Inner.GetElement(std::array<Integer, 1>{0});
    A.Clear();
    EXPECT_TRUE(VarIsArray(Inner));
    EXPECT_TRUE(VarIsArray(Inner.GetElement(std::array<Integer, 1>{0})));
    Inner = Variant(1);
  });
}

TEST(VariantNesting, ACopyOnWriteOfADeepArrayFreesBothSides) {
  TestSupport::RunWithStack(1024 * 1024, [] {
    Variant A = NestedArray(300000);
    Variant B = A;
    B.PutElement(std::array<Integer, 1>{0}, Variant(u"x"));  // B is copied, A stays nested
    EXPECT_TRUE(VarIsArray(A.GetElement(std::array<Integer, 1>{0})));
    EXPECT_EQ(VarToStr(B.GetElement(std::array<Integer, 1>{0})), u"x");
    A = Variant();
    B = Variant();
  });
}

}  // namespace
