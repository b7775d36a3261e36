/*
 * Applies a world's own gravity, ambient light and fog over the project's values, and gives
 * gravity and fog back when their override ends. One object is applied again and again and
 * remembers between calls what it has overridden. The tests change the settings resource, call
 * Apply and read the result from the physics world or the renderer, either of which may be null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/render/WorldSettingsOverrides.h"
#include "physics/PhysicsWorld.h"
#include "rhi/Renderer.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace {

using zorv::WorldSettings;
using zorv::app::WorldSettingsOverrides;

class WorldSettingsOverridesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(physics.Initialize(zorv::physics::PhysicsWorldSettings{})); }
    void TearDown() override { physics.Shutdown(); }
    // Creates the resource on first use, so a test of a world without settings must call Apply
    // before this.
    WorldSettings& Settings() { return world.GetOrAddResource<WorldSettings>(); }
    glm::vec3 Gravity() const { return physics.GetSettings().gravity; }

    zorv::core::World world;
    zorv::physics::PhysicsWorld physics;
    WorldSettingsOverrides overrides;
    // Differs from every gravity the tests set, so a restored value cannot be mistaken for a
    // left-over one.
    const glm::vec3 project{0.0f, -3.0f, 0.0f};
};

TEST_F(WorldSettingsOverridesTest, GravityOverrideAppliesAndTheProjectGravityReturns) {
    overrides.Apply(&world, &physics, nullptr, project);  // no settings resource: nothing
    EXPECT_FALSE(overrides.IsGravityApplied());
    Settings().overrideGravity = true;
    Settings().gravity = {1.0f, 2.0f, 3.0f};
    overrides.Apply(&world, &physics, nullptr, project);
    EXPECT_EQ(Gravity(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(overrides.IsGravityApplied());
    Settings().overrideGravity = false;
    overrides.Apply(&world, &physics, nullptr, project);
    EXPECT_EQ(Gravity(), project);
    EXPECT_FALSE(overrides.IsGravityApplied());
    // Without an override that was applied, the physics gravity is not touched.
    physics.SetGravity({0.0f, -1.0f, 0.0f});
    // The override ended in an earlier call, so this one has nothing to give back and must not
    // write the project gravity again.
    overrides.Apply(&world, &physics, nullptr, project);
    EXPECT_EQ(Gravity(), glm::vec3(0.0f, -1.0f, 0.0f));
}

TEST_F(WorldSettingsOverridesTest, AmbientAndFogReachTheRendererAndFogIsRestored) {
    zorv::rhi::Renderer renderer;  // settings only; never initialised
    // These three values are what must come back once the fog override ends.
    renderer.settings.fogEnabled = true;
    renderer.settings.fogDensity = 0.5f;
    renderer.settings.fogHeightFalloff = 0.25f;
    WorldSettings& s = Settings();
    s.overrideAmbient = true;
    s.ambientColor = {1.0f, 0.0f, 0.0f};
    // Negative on purpose, like the fog density below: both must reach the renderer as 0.
    s.ambientIntensity = -2.0f;
    s.overrideFog = true;
    s.fogEnabled = false;
    s.fogDensity = -1.0f;
    s.fogHeightFalloff = 2.0f;
    overrides.Apply(&world, nullptr, &renderer, project);
    EXPECT_EQ(renderer.settings.ambientColor, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer.settings.ambientIntensity, 0.0f);
    EXPECT_FALSE(renderer.settings.fogEnabled);
    EXPECT_EQ(renderer.settings.fogDensity, 0.0f);
    EXPECT_EQ(renderer.settings.fogHeightFalloff, 2.0f);
    s.ambientIntensity = 2.0f;
    overrides.Apply(&world, nullptr, &renderer, project);
    // The intensity is not passed straight through: 2.0 arrives as 0.3.
    EXPECT_FLOAT_EQ(renderer.settings.ambientIntensity, 0.3f);

    renderer.settings.fogDensity = 9.0f;  // changed while the override holds: the value from before comes back
    // Only the fog override ends here. Its saved values were taken when it began, so density
    // returns to 0.5 and not to 9.
    s.overrideFog = false;
    overrides.Apply(&world, nullptr, &renderer, project);
    EXPECT_TRUE(renderer.settings.fogEnabled);
    EXPECT_EQ(renderer.settings.fogDensity, 0.5f);
    EXPECT_EQ(renderer.settings.fogHeightFalloff, 0.25f);
    EXPECT_FALSE(overrides.IsFogApplied());
}

}  // namespace
