// The effects module's ribbon trails: console points make trails and frames
// age them in real time, a long frame counting as a quarter second.

#include <gtest/gtest.h>

#include <memory>

#include "app/effects/EffectsModule.h"
#include "app/engine/Engine.h"
#include "core/ConsoleSystem.h"
#include "effects/TrailManager.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;

struct EffectsTrailsTest : ::testing::Test {
    zorv::test::TempFolder dir{"effects_trails"};
    Engine engine;
    void SetUp() override {
        engine.SetModeForTesting(false, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        ASSERT_TRUE(engine.Find<zorv::app::EffectsModule>()->Start(engine));
    }
    void TearDown() override {
        engine.SetWorldForTesting(nullptr);
        engine.Find<zorv::app::EffectsModule>()->Release();
    }
};

TEST_F(EffectsTrailsTest, ConsolePointsMakeTrailsThatAgeEachFrame) {
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    zorv::rhi::TrailManager* trails = engine.Find<zorv::app::EffectsModule>()->Trails();
    ASSERT_NE(trails, nullptr);
    EXPECT_EQ(console.Execute("fx.trail.point 1 0 1 0 0.5 1"), "trail 1: 1 point(s)");
    EXPECT_EQ(console.Execute("fx.trail.point 1 2 1 0 0.5 3"), "trail 1: 2 point(s)");
    EXPECT_EQ(trails->TrailCount(), 2u);
    EXPECT_EQ(console.Execute("fx.trail.point 1 x 1 0"), "usage: fx.trail.point <trail> <x> <y> <z> [half-width] [lifetime]");
    EXPECT_EQ(console.Execute("fx.trail.point 9999 0 0 0"), "usage: fx.trail.point <trail> <x> <y> <z> [half-width] [lifetime]");
    // A long frame counts as a quarter second: the 1 s point outlives three of them, not four.
    for (int i = 0; i < 3; ++i) engine.Find<zorv::app::EffectsModule>()->Frame(engine, 5.0);
    EXPECT_EQ(trails->TotalPointCount(), 2u);
    engine.Find<zorv::app::EffectsModule>()->Frame(engine, 5.0);
    EXPECT_EQ(trails->TotalPointCount(), 1u);
    EXPECT_EQ(console.Execute("fx.trail.remove 0"), "1 trail(s), 1 point(s)");
    EXPECT_EQ(trails->GetTrail(0)->lastPosition, glm::vec3(2, 1, 0));
    engine.Find<zorv::app::EffectsModule>()->Release();
    EXPECT_NE(console.Execute("fx.trail.remove 0").rfind("Unknown", 0), std::string::npos)
        << console.Execute("fx.trail.remove 0");
}

}  // namespace
