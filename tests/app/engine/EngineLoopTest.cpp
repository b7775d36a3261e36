// The loop's own services driven without Initialize: the exec queue, the quit
// request, the time scale and the kill plane.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "core/ConsoleSystem.h"
#include "core/EventBus.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace {

using zorv::app::Engine;
using zorv::test::CapturedLog;

// Keeps just the text of each captured line, so a test can look for a whole message with std::find
// while the log is free to hold other lines too.
std::vector<std::string> Messages(CapturedLog& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l.message);
    return out;
}

// The command is registered with the shared console and its handler captures this fixture, so
// TearDown must unregister it. Left registered, it would point at a destroyed fixture once the
// test ends.
class ExecQueue : public ::testing::Test {
protected:
    void SetUp() override {
        zorv::core::ConsoleSystem::Instance().RegisterCommand("test.echo", "",
            [this](const std::vector<std::string>& args) {
                ran.push_back(args.empty() ? "" : args[0]);
                return "ok " + (args.empty() ? std::string() : args[0]);
            });
    }
    void TearDown() override { zorv::core::ConsoleSystem::Instance().UnregisterCommand("test.echo"); }
    std::vector<std::string> ran;
};

// Each case runs a new engine's queue once, at frame 0, so the expected resume frame equals the
// length of the wait: "wait 3" gives 0 + 3 = 3. A wait with no count, with zero, with a negative
// count or with text that is no number still holds the queue for one frame.
TEST_F(ExecQueue, WaitsSplitTheQueueAndResumeAtTheirFrame) {
    struct Case {
        const char* exec;
        std::vector<std::string> ranFirst;
        uint64_t resumeFrame;  // 0: the queue emptied
    };
    const std::vector<Case> cases = {
        {"test.echo a;wait 3;test.echo b", {"a"}, 3},
        {"test.echo a;wait;test.echo b", {"a"}, 1},
        {"wait 0;test.echo b", {}, 1},
        {"wait 1;test.echo b", {}, 1},
        {"wait -4;test.echo b", {}, 1},
        {"wait x;test.echo b", {}, 1},
        // Not a wait: other characters follow "wait" directly, or a blank comes first.
        {"waitx;test.echo a", {"a"}, 0},
        {" wait 5;test.echo a", {"a"}, 0},
        {";;test.echo a;;", {"a"}, 0},
    };
    for (const Case& c : cases) {
        Engine engine;
        // The fixture lives through the whole table, so what the case before ran has to be dropped
        // here.
        ran.clear();
        engine.GetExecQueue().Queue(c.exec);
        engine.GetExecQueue().Run(engine.GetFramesCompleted());
        EXPECT_EQ(ran, c.ranFirst) << c.exec;
        if (c.resumeFrame == 0) {
            EXPECT_EQ(engine.GetExecQueue().Pending(), 0u) << c.exec;
        } else {
            EXPECT_EQ(engine.GetExecQueue().ResumeFrame(), c.resumeFrame) << c.exec;
            // The one entry left is the echo behind the wait. The wait itself is used up when it
            // is reached and is not counted.
            EXPECT_EQ(engine.GetExecQueue().Pending(), 1u) << c.exec;
        }
    }
}

TEST_F(ExecQueue, EachCommandIsLoggedWithItsReply) {
    CapturedLog log;
    Engine engine;
    engine.GetExecQueue().Queue("test.echo hi;wait 2;test.echo later");
    engine.GetExecQueue().Run(engine.GetFramesCompleted());
    const std::vector<std::string> messages = Messages(log);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "--exec: test.echo hi -> ok hi"), messages.end());
    // The log names the absolute frame, not the distance: a wait of 2 met at frame 0 resumes at
    // frame 2.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "--exec: wait 2 (resumes at frame 2)"), messages.end());
}

TEST(EngineQuit, RequestQuitSetsTheFlagAndQueuesOneEvent) {
    Engine engine;
    int received = 0;
    auto& bus = zorv::core::EventBus::Instance();
    // The handler writes to a local by reference, so it must not stay subscribed after this test.
    // The checks below are EXPECT, which carry on after a failure, so the clean-up on the last
    // line is still reached.
    bus.Subscribe<zorv::app::QuitRequestedEvent>([&](const zorv::app::QuitRequestedEvent&) { ++received; });
    EXPECT_FALSE(engine.IsQuitRequested());
    engine.RequestQuit();
    EXPECT_TRUE(engine.IsQuitRequested());
    EXPECT_EQ(received, 0);  // queued, delivered at the end of the frame
    bus.Dispatch();
    EXPECT_EQ(received, 1);
    bus.Clear();
}

// The scale is 1 without a world and also with a world that holds no settings. With settings it is
// held to 0 through 16: 100 becomes 16, -2 becomes 0, and 0.5 passes through unchanged.
TEST(EngineTimeScale, ClampedToZeroSixteenAndOneWithoutSettings) {
    Engine engine;
    EXPECT_EQ(engine.GetTimeScale(), 1.0f);
    engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    EXPECT_EQ(engine.GetTimeScale(), 1.0f);
    for (auto [value, expected] : std::vector<std::pair<float, float>>{{100.f, 16.f}, {-2.f, 0.f}, {0.5f, 0.5f}}) {
        zorv::WorldSettings settings;
        settings.timeScale = value;
        engine.GetWorld()->SetResource(settings);
        EXPECT_EQ(engine.GetTimeScale(), expected) << value;
    }
}

TEST(EngineKillZ, TheFixedStepAppliesTheKillPlane) {
    Engine engine;
    engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    zorv::core::World& world = *engine.GetWorld();
    const zorv::EntityID e = world.CreateEntity();
    zorv::Transform t;
    t.position.y = -20.0f;
    world.AddComponent(e, t);
    world.AddComponent(e, zorv::RigidBodyComponent{});
    // This step is the control: the entity is already at -20, yet it must survive while the world
    // has no settings. Only then does the second step show that the plane at -10 removed it.
    engine.RunFixedStep();
    EXPECT_TRUE(world.IsAlive(e)) << "no world settings, no kill plane";
    zorv::WorldSettings settings;
    settings.killZEnabled = true;
    settings.killZ = -10.0f;
    world.SetResource(settings);
    engine.RunFixedStep();
    EXPECT_FALSE(world.IsAlive(e));
}

}  // namespace

namespace {

// Paused, frames run no step; a single-step request makes the next frame run
// exactly one, whatever time accumulated, and is used up by it.
TEST(EngineSingleStep, APausedLoopRunsOneStepPerRequest) {
    Engine engine;
    engine.SetModeForTesting(true, false, "");
    engine.SetFramePacing(false);
    engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    engine.SetSimulationPaused(true);
    // RunFrame returning false would make every later count meaningless, so the test stops there
    // instead of carrying on.
    ASSERT_TRUE(engine.RunFrame());
    EXPECT_EQ(engine.GetTotalSteps(), 0u);
    EXPECT_FALSE(engine.IsSimulatingThisFrame());

    engine.RequestSingleStep();
    ASSERT_TRUE(engine.RunFrame());
    EXPECT_EQ(engine.GetTotalSteps(), 1u);
    EXPECT_TRUE(engine.IsSimulatingThisFrame());
    EXPECT_FALSE(engine.IsSingleStepRequested());
    // A second paused frame without a new request must leave the count at 1. This shows that the
    // request was spent and did not switch stepping back on.
    ASSERT_TRUE(engine.RunFrame());
    EXPECT_EQ(engine.GetTotalSteps(), 1u);

    // Unpaused, a request adds nothing and does not linger until the next pause.
    engine.SetSimulationPaused(false);
    engine.RequestSingleStep();
    ASSERT_TRUE(engine.RunFrame());
    engine.SetSimulationPaused(true);
    // The count is read after the unpaused frame because how many steps that frame ran depends on
    // the time it accumulated. Only the change over the next paused frame matters: a request that
    // lingered would make it steps + 1.
    const uint64_t steps = engine.GetTotalSteps();
    ASSERT_TRUE(engine.RunFrame());
    EXPECT_EQ(engine.GetTotalSteps(), steps);
}

}  // namespace
