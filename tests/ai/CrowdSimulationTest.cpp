// Crowd steering: seeking, arrival, separation by closing speed, obstacles, removal.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "ai/CrowdSimulation.h"

namespace zorv::ai {
namespace {

// Covers one full-speed step, then arrival, then updates with no time in them.
TEST(CrowdSimulation, SeeksAtFullSpeedAndStopsInsideItsRadius) {
    CrowdSimulation crowd;
    const uint32_t a = crowd.AddAgent({0, 0, 0}, 0.5f, 3.5f);
    crowd.SetAgentTarget(a, {10, 0, 0});
    crowd.Update(0.1f);
    // One step covers 3.5 * 0.1 = 0.35 m.
    EXPECT_NEAR(crowd.GetAgentPosition(a).x, 0.35f, 1e-5f);
    EXPECT_NEAR(glm::length(crowd.GetAgentVelocity(a)), 3.5f, 1e-4f);
    // Forty more steps could cover 14 m at full speed, well over the 10 m needed, so the agent has
    // arrived and stopped by the end.
    for (int i = 0; i < 40; ++i) crowd.Update(0.1f);
    EXPECT_EQ(crowd.GetAgentVelocity(a), glm::vec3(0.0f));
    EXPECT_LT(glm::length(crowd.GetAgentPosition(a) - glm::vec3(10, 0, 0)), 0.5f);

    const glm::vec3 before = crowd.GetAgentPosition(a);
    // The new target gives the agent a reason to move, so a step taken for a zero or negative
    // delta would show in its position.
    crowd.SetAgentTarget(a, {20, 0, 0});
    crowd.Update(0.0f);
    crowd.Update(-1.0f);
    EXPECT_EQ(crowd.GetAgentPosition(a), before);
}

TEST(CrowdSimulation, SeparationDependsOnClosingSpeed) {
    // Standing still side by side: no push.
    CrowdSimulation still;
    // At 0.8 m apart the two radii of 0.5 overlap, so a push based on distance alone would move
    // them.
    still.AddAgent({0, 0, 0}, 0.5f, 3.5f);
    still.AddAgent({0.8f, 0, 0}, 0.5f, 3.5f);
    still.Update(0.1f);
    EXPECT_EQ(still.GetAgentPosition(0), glm::vec3(0, 0, 0));
    EXPECT_EQ(still.GetAgentPosition(1), glm::vec3(0.8f, 0, 0));

    // Head-on at 3.5 m/s each, 2.9 m apart: they repel (slower than free walking).
    CrowdSimulation headOn;
    const uint32_t a = headOn.AddAgent({0, 0, 0}, 0.5f, 3.5f), b = headOn.AddAgent({2.9f, 0, 0}, 0.5f, 3.5f);
    // Velocities are set directly so that the agents are already closing in on each other in the
    // first update.
    headOn.agents[a].velocity = {3.5f, 0, 0};
    headOn.agents[b].velocity = {-3.5f, 0, 0};
    headOn.SetAgentTarget(a, {20, 0, 0});
    headOn.SetAgentTarget(b, {-20, 0, 0});
    headOn.Update(0.1f);
    // The margin of 0.1 asks for a real slowdown, not a rounding difference.
    EXPECT_LT(headOn.GetAgentVelocity(a).x, 3.5f - 0.1f);
    EXPECT_GT(headOn.GetAgentVelocity(b).x, -3.5f + 0.1f);
}

TEST(CrowdSimulation, ObstaclesPushAsideAndTheCentreCaseGoesAlongX) {
    CrowdSimulation crowd;
    const uint32_t a = crowd.AddAgent({0, 0, 0}, 0.5f, 2.0f);
    // The obstacle sits exactly on the agent, so the offset between them has no direction and the
    // push needs a fixed fallback axis.
    crowd.AddObstacle({0, 0, 0}, 1.0f);
    crowd.Update(0.1f);
    // A +X push clamped to maxSpeed; it then stands within its radius of its target, so its velocity reads zero.
    EXPECT_NEAR(crowd.GetAgentPosition(a).x, 0.2f, 1e-5f);
    EXPECT_EQ(crowd.GetAgentVelocity(a), glm::vec3(0.0f));

    CrowdSimulation walk;
    // Starting 0.1 off the obstacle's centre line gives the push a side to steer towards.
    const uint32_t w = walk.AddAgent({-2.0f, 0, 0.1f}, 0.5f, 2.0f);
    walk.AddObstacle({0, 0, 0}, 1.0f);
    walk.SetAgentTarget(w, {5, 0, 0.1f});
    // Sampled after each update, because the end position alone would not show a walk through the
    // obstacle.
    float closest = 1e9f;
    for (int i = 0; i < 100; ++i) {
        walk.Update(0.05f);
        const glm::vec3 p = walk.GetAgentPosition(w);
        closest = std::min(closest, std::hypot(p.x, p.z));
    }
    EXPECT_GT(closest, 1.0f);
    EXPECT_GT(walk.GetAgentPosition(w).x, 3.0f);
}

TEST(CrowdSimulation, RemovedAgentsStopAndVanishAndBadIndicesAreIgnored) {
    CrowdSimulation crowd;
    const uint32_t a = crowd.AddAgent({0, 0, 0}, 0.5f, 3.5f);
    const uint32_t b = crowd.AddAgent({1, 0, 0}, 0.5f, 3.5f);
    crowd.SetAgentTarget(a, {-10, 0, 0});
    crowd.Update(0.1f);
    // A removed agent's index stays readable and keeps reporting this last position.
    const glm::vec3 last = crowd.GetAgentPosition(a);
    crowd.RemoveAgent(a);
    crowd.Update(0.1f);
    EXPECT_EQ(crowd.GetAgentPosition(a), last);
    // Only indices 0 and 1 were handed out; 7 is far outside and 2, read below, is the first one
    // past the end.
    crowd.SetAgentTarget(7, {1, 1, 1});
    crowd.RemoveAgent(7);
    EXPECT_EQ(crowd.GetAgentPosition(2), glm::vec3(0.0f));
    EXPECT_EQ(crowd.GetAgentVelocity(2), glm::vec3(0.0f));
    (void)b;
}

}  // namespace
}  // namespace zorv::ai
