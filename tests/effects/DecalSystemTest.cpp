// "DecalUpdate": the fixed step ages the manager's decals as the frame loop's update would.

#include <gtest/gtest.h>

#include "effects/DecalManager.h"
#include "effects/DecalSystem.h"
#include "tests/core/CapturedLog.h"
#include "world/World.h"

namespace {

using namespace zorv;
using namespace zorv::rhi;

// Drives the decal step through a bare world, with no renderer or frame loop. Registering binds
// the step to the manager, and RunSystems then ages its decals, drops the expired ones and
// rebuilds the draw list.
TEST(DecalSystem, EachStepAgesTheDecalsUntilTheyExpire) {
    test::CapturedLog log;
    core::World world;
    DecalManager m;
    m.AddDecal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 2}, 1, glm::vec4(1.0f), 1.0f);
    // The last argument is the lifetime in seconds; with 0 the decal stays, so it is the survivor
    // that moves to index 0 when the other goes.
    m.AddDecal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 2}, 2, glm::vec4(1.0f), 0.0f);
    decal_system::Register(world, m);
    EXPECT_TRUE(log.Contains("Decal system registered"));
    ASSERT_EQ(world.GetSystems().size(), 1u);
    const core::SystemDescriptor& system = world.GetSystems()[0];
    EXPECT_EQ(system.name, "DecalUpdate");
    EXPECT_EQ(system.phase, 1);
    EXPECT_EQ(system.priority, 60);

    world.RunSystems(0.25);
    ASSERT_EQ(m.instances.size(), 2u) << "the step rebuilds the draw list";
    EXPECT_NEAR(m.decals[0].age, 0.25f, 1e-6f);
    for (int i = 0; i < 4; ++i) world.RunSystems(0.25);
    ASSERT_EQ(m.decals.size(), 1u) << "the one-second decal is gone after 1.25 s";
    EXPECT_EQ(m.decals[0].tag, 2u);
    EXPECT_EQ(m.instances.size(), 1u);
}

}  // namespace
