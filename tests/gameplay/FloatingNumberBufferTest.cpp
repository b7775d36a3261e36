#include "gameplay/FloatingNumberBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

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

// Contact damage arrives as a fraction a step: it must not show as a row of "0" labels.
TEST(FloatingNumberBuffer, HitsBelowAWholePointPoolPerTargetUntilTheyMakeOne) {
    FloatingNumberBuffer numbers;
    const EntityID a(1, 1), b(2, 1);
    const float tick = 5.0f / 60.0f;
    int shown = 0;
    for (int i = 0; i < 11; ++i) {
        EXPECT_FALSE(numbers.AddHit(a, {}, tick, 0, false).has_value()) << i;
        EXPECT_FALSE(numbers.AddHit(b, {}, tick, 0, false).has_value()) << i;
    }
    EXPECT_EQ(numbers.Count(), 0u);
    // The twelfth tick makes a whole point for each target, each with its own label.
    for (EntityID target : {a, b}) {
        const std::optional<float> value = numbers.AddHit(target, {}, tick, 0, false);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, 1.0f, 1e-4f);
        ++shown;
    }
    EXPECT_EQ(numbers.Count(), static_cast<uint32_t>(shown));
    // Another code on the same target pools apart; a lethal hit shows at once with its pool.
    EXPECT_FALSE(numbers.AddHit(a, {}, 0.25f, 1, false).has_value());
    const std::optional<float> lethal = numbers.AddHit(a, {}, 0.25f, 1, true);
    ASSERT_TRUE(lethal.has_value());
    EXPECT_FLOAT_EQ(*lethal, 0.5f);
    EXPECT_EQ(numbers.At(numbers.Count() - 1).emphasis, 1);
    // A whole hit shows at once; a non-finite one is dropped.
    EXPECT_EQ(numbers.AddHit(b, {}, 25.0f, 1, false).value_or(0.0f), 25.0f);
    EXPECT_FALSE(numbers.AddHit(b, {}, std::numeric_limits<float>::quiet_NaN(), 0, false).has_value());
    EXPECT_EQ(numbers.Count(), 4u);
}

TEST(FloatingNumberBuffer, PoolsAreBoundedAndClearedWithTheLabels) {
    FloatingNumberBuffer numbers;
    // More targets than pools: the oldest pool goes, so its next fraction starts afresh.
    for (uint32_t i = 0; i <= FloatingNumberBuffer::kCapacity; ++i)
        EXPECT_FALSE(numbers.AddHit(EntityID(i + 1, 1), {}, 0.9f, 0, false).has_value());
    EXPECT_FALSE(numbers.AddHit(EntityID(1, 1), {}, 0.9f, 0, false).has_value());
    EXPECT_TRUE(numbers.AddHit(EntityID(3, 1), {}, 0.1f, 0, false).has_value());
    numbers.Clear();
    EXPECT_EQ(numbers.Count(), 0u);
    EXPECT_FALSE(numbers.AddHit(EntityID(2, 1), {}, 0.5f, 0, false).has_value());
}

}  // namespace
}  // namespace zorv::gameplay
