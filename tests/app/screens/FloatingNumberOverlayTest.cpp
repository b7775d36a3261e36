// Damage numbers end to end without a window: damage events fill the gameplay
// module's buffer, frames age it, and the overlay draws each label where its
// world point projects, fading, and skips labels behind the camera.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "app/engine/Engine.h"
#include "app/screens/FloatingNumberOverlay.h"
#include "app/gameplay/GameplayModule.h"
#include "gameplay/DamageSystem.h"
#include "gameplay/FloatingNumberBuffer.h"
#include "gameplay/SaveSystem.h"
#include "rhi/FrameView.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {
namespace {

class FloatingNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<core::World>());
        ASSERT_TRUE(module.Start(engine));
    }
    void TearDown() override {
        module.Stop(engine);
        gameplay::SaveSystem::Get().SetBackends({}, {});
        gameplay::SaveSystem::Get().SetSaveDirectory("");
    }
    EntityID Character(float health) {
        const EntityID e = engine.GetWorld()->CreateEntity();
        CharacterComponent character;
        character.health = health;
        engine.GetWorld()->AddComponent(e, character);
        return e;
    }

    test::CapturedLog log;
    test::TempFolder dir{"floating_numbers"};
    Engine engine;
    GameplayModule module;
};

TEST_F(FloatingNumbers, DamageEventsAddLabelsThatFramesAge) {
    const EntityID target = Character(30.0f);
    core::World& world = *engine.GetWorld();
    gameplay::ApplyDamage(world, {}, target, 10.0f, 2, {1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f});
    gameplay::ApplyDamage(world, {}, target, 30.0f, 0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});  // takes what is left
    gameplay::ApplyDamage(world, {}, EntityID{}, 5.0f, 0, {}, {0.0f, 1.0f, 0.0f});  // no target: no event, no label
    const gameplay::FloatingNumberBuffer& numbers = module.FloatingNumbers();
    ASSERT_EQ(numbers.Count(), 2u);
    EXPECT_FLOAT_EQ(numbers.At(0).value, 10.0f);
    EXPECT_EQ(numbers.At(0).code, 2);
    EXPECT_EQ(numbers.At(0).emphasis, 0);
    EXPECT_EQ(numbers.At(1).emphasis, 1);
    module.Frame(engine, 1.6);
    ASSERT_EQ(numbers.Count(), 1u);
    module.Frame(engine, 0.5);
    EXPECT_EQ(numbers.Count(), 0u);
    // After Stop, damage no longer reaches the buffer.
    module.Stop(engine);
    gameplay::ApplyDamage(world, {}, target, 1.0f, 0, {}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(numbers.Count(), 0u);
    ASSERT_TRUE(module.Start(engine));
}

TEST(FloatingNumberOverlay, LabelsAreDrawnWhereTheirPointsProject) {
    gameplay::FloatingNumberBuffer numbers;
    numbers.Add({0.0f, 0.0f, 10.0f}, 42.4f, 0, false);   // straight ahead: the view's centre
    numbers.Add({0.0f, 0.0f, -10.0f}, 7.0f, 0, false);   // behind the camera
    numbers.Add({500.0f, 0.0f, 10.0f}, 8.0f, 0, false);  // far off to the side
    numbers.Add({0.0f, 0.0f, 10.0f}, 99.0f, 0, true);
    numbers.Update(0.75f);  // plain labels half way through their life
    // The engine's own camera at the origin looking along +z.
    const glm::mat4 viewProjection =
        rhi::MakeFrameCamera(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 60.0f, 16.0f / 9.0f).viewProjection;
    ui::UIDrawContext ctx;
    DrawFloatingNumbers(numbers, viewProjection, ViewportRect{0.0f, 0.0f, 1280.0f, 720.0f}, ctx);
    ASSERT_EQ(ctx.commands.size(), 2u);
    const auto& plain = ctx.commands[0].As<ui::TextCmd>();
    EXPECT_EQ(plain.text, "42");
    EXPECT_NEAR(plain.position.x, 960.0f, 0.5f);
    // Risen 1.125 units at 10 ahead: above the centre, as the canvas has y down.
    EXPECT_LT(plain.position.y, 540.0f - 20.0f);
    EXPECT_GT(plain.position.y, 540.0f - 200.0f);
    EXPECT_NEAR(plain.color.a, 0.5f, 1e-4f);
    const auto& emphasised = ctx.commands[1].As<ui::TextCmd>();
    EXPECT_EQ(emphasised.text, "99");
    EXPECT_GT(emphasised.size, plain.size);
    // Nothing to draw into an empty view.
    ui::UIDrawContext none;
    DrawFloatingNumbers(numbers, viewProjection, ViewportRect{}, none);
    EXPECT_TRUE(none.commands.empty());
}

}  // namespace
}  // namespace zorv::app
