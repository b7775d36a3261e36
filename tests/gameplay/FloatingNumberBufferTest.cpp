#include "gameplay/FloatingNumberBuffer.h"

#include <gtest/gtest.h>

namespace zorv::gameplay {
namespace {

TEST(FloatingNumberBuffer, LabelsRiseAndExpireAtTheirLifetime) {
    FloatingNumberBuffer numbers;
    numbers.Add({1.0f, 2.0f, 3.0f}, 25.0f, 4, false);
    numbers.Add({0.0f, 0.0f, 0.0f}, 99.0f, 0, true);
    ASSERT_EQ(numbers.Count(), 2u);
    EXPECT_FLOAT_EQ(numbers.At(0).lifetime, 1.5f);
    EXPECT_FLOAT_EQ(numbers.At(1).lifetime, 2.0f);
    EXPECT_EQ(numbers.At(0).code, 4);
    numbers.Update(0.5f);
    EXPECT_FLOAT_EQ(numbers.At(0).position.y, 2.75f);
    EXPECT_FLOAT_EQ(numbers.At(0).age, 0.5f);
    EXPECT_FLOAT_EQ(numbers.At(0).position.x, 1.0f);
    // (age, labels left): the plain one goes at 1.5, the emphasised one at 2.0.
    const struct {
        float dt;
        uint32_t left;
    } steps[] = {{0.9f, 2}, {0.1f, 1}, {0.4f, 1}, {0.1f, 0}};
    for (const auto& step : steps) {
        numbers.Update(step.dt);
        EXPECT_EQ(numbers.Count(), step.left);
    }
}

TEST(FloatingNumberBuffer, AFullBufferDropsTheOldest) {
    FloatingNumberBuffer numbers;
    for (int i = 0; i < 65; ++i) numbers.Add({0.0f, 0.0f, 0.0f}, static_cast<float>(i), 0, false);
    ASSERT_EQ(numbers.Count(), FloatingNumberBuffer::kCapacity);
    EXPECT_FLOAT_EQ(numbers.At(0).value, 1.0f);
    EXPECT_FLOAT_EQ(numbers.At(63).value, 64.0f);
    numbers.Add({0.0f, 0.0f, 0.0f}, 65.0f, 0, true);
    EXPECT_FLOAT_EQ(numbers.At(0).value, 2.0f);
    EXPECT_EQ(numbers.At(63).emphasis, 1);
    // Surviving labels keep their order.
    numbers.Update(1.6f);
    ASSERT_EQ(numbers.Count(), 1u);
    EXPECT_FLOAT_EQ(numbers.At(0).value, 65.0f);
    numbers.Clear();
    EXPECT_EQ(numbers.Count(), 0u);
}

}  // namespace
}  // namespace zorv::gameplay
