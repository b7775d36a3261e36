// A physics world built ahead of Initialize, on another thread.

#include <thread>

#include "physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::PhysicsWorld;
using physics::PhysicsWorldSettings;

// Each case prepares a world on a worker thread and then initialises with default settings, which
// only the first case matches. The later checks show that the defaults hold whatever was prepared.
TEST(PhysicsWorldPrepare, InitializeTakesOverOnlyAMatchingPreparedWorld) {
    struct Case {
        const char* name;
        glm::vec3 preparedGravity;
        uint32_t preparedBodies;
    };
    const Case cases[] = {
        {"same settings", {0, -9.81f, 0}, 10240},
        {"other gravity", {0, -2.0f, 0}, 10240},
        {"other capacity", {0, -9.81f, 0}, 16},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        PhysicsWorld world;
        PhysicsWorldSettings prepared;
        prepared.gravity = c.preparedGravity;
        prepared.maxBodies = c.preparedBodies;
        std::thread worker([&] { world.Prepare(prepared); });
        // Joining here means Prepare has finished before Initialize starts, so the two never
        // overlap.
        worker.join();
        EXPECT_FALSE(world.IsInitialized()) << c.name;
        EXPECT_EQ(CountLines(log, "Physics world initialized"), 0u) << c.name;

        ASSERT_TRUE(world.Initialize(PhysicsWorldSettings{})) << c.name;
        EXPECT_EQ(CountLines(log, "Physics world initialized (max bodies: 10240)"), 1u) << c.name;
        // A second prepare of a running world changes nothing.
        world.Prepare(prepared);
        const uint32_t ball = world.AddBody(SphereBody(motion_type::Dynamic, 0.5f), {0, 100, 0}, kIdentity);
        for (int i = 1; i <= 20; ++i)  // more bodies than the small prepared world holds
            EXPECT_NE(world.AddBody(SphereBody(motion_type::Dynamic, 0.5f), {10.0f * i, 100, 0}, kIdentity),
                      physics::kInvalidId)
                << c.name;
        // One second of free fall gives about -9.81 m/s. Had the prepared gravity of -2 been kept,
        // the speed would be near -2 and fail.
        for (int i = 0; i < 60; ++i) world.Step(kStep);
        EXPECT_NEAR(world.GetLinearVelocity(ball).y, -9.81f, 0.5f) << c.name;
        // The first ball and the 20 after it make 21, more than the 16 of the last case.
        EXPECT_EQ(world.GetBodyCount(), 21u) << c.name;
    }
}

}  // namespace
}  // namespace zorv::test
