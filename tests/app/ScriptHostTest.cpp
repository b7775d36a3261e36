// The engine side of the script host: the "lua" command's replies and the
// hooks that reach the engine's world, files and run state.

#include <gtest/gtest.h>

#include <fstream>

#include "app/Engine.h"
#include "app/ScriptModule.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptHostHooks.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/World.h"

namespace {

using zorv::EntityID;
using zorv::app::Engine;
using zorv::app::MakeScriptHostHooks;
using zorv::app::RunLuaConsoleCommand;

class ScriptHost : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        // Replaces the world for each test, after the hooks below were already built.
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"script_host"};
    Engine engine;
    // Must stay declared after engine, which its initializer uses. It is built before SetUp
    // installs the world, so the hooks have to ask the engine for the world at each call; a world
    // pointer kept from this moment would not be the one the tests use.
    zorv::scripting::ScriptHostHooks hooks = MakeScriptHostHooks(engine);
};

TEST_F(ScriptHost, LuaCommandReplies) {
    EXPECT_EQ(RunLuaConsoleCommand(nullptr, {"1"}), "scripting unavailable");
    zorv::scripting::ScriptEngine scripts;
    ASSERT_TRUE(scripts.Initialize());
    struct Case {
        std::vector<std::string> args;
        std::string reply;
    };
    // The order matters because all cases share one script state: "x =5" sets the global that the
    // next case reads back as 5. The arguments are joined with spaces before they run, so two
    // empty ones still count as no code. An expression replies with its value, a statement with
    // "ok", and several results are separated by tabs.
    const std::vector<Case> cases = {
        {{}, "usage: lua <code>"},
        {{"", ""}, "usage: lua <code>"},
        {{"1+2"}, "3"},
        {{"x", "=5"}, "ok"},
        {{"x"}, "5"},
        {{"(function()", "return", "1,", "2", "end)()"}, "1\t2"},
        {{"return", "(("}, "error: "},
    };
    for (const Case& c : cases) {
        const std::string reply = RunLuaConsoleCommand(&scripts, c.args);
        // Only the prefix is compared, since the rest is the message for the syntax error.
        if (c.reply == "error: ") {
            EXPECT_EQ(reply.substr(0, c.reply.size()), c.reply);
        } else {
            EXPECT_EQ(reply, c.reply);
        }
    }
    scripts.Shutdown();
}

TEST_F(ScriptHost, SavedNumbersLiveInOneJsonFile) {
    double value = 0;
    EXPECT_FALSE(hooks.loadNumber("best", value));
    hooks.saveNumber("best", 12.5);
    // Saving a second key must keep the first, which is why "best" is read back only after this.
    hooks.saveNumber("laps", 3);
    ASSERT_TRUE(hooks.loadNumber("best", value));
    EXPECT_EQ(value, 12.5);
    ASSERT_TRUE(hooks.loadNumber("laps", value));
    EXPECT_EQ(value, 3.0);

    const std::string path = dir / "script_values.json";
    // Valid JSON with the key present but of the wrong type: the load must fail rather than
    // convert the text.
    std::ofstream(path, std::ios::trunc) << R"({"best": "fast"})";
    EXPECT_FALSE(hooks.loadNumber("best", value)) << "a string is not a number";
    std::ofstream(path, std::ios::trunc) << "not json";
    EXPECT_FALSE(hooks.loadNumber("best", value));
    hooks.saveNumber("best", 1);  // a broken file starts over
    ASSERT_TRUE(hooks.loadNumber("best", value));
    EXPECT_EQ(value, 1.0);
}

TEST_F(ScriptHost, HooksReachTheWorldAndTheRunState) {
    zorv::core::World& world = *engine.GetWorld();
    const EntityID e = world.CreateEntity();
    // The entity has no material component yet, so the hook has to add one.
    hooks.setColor(e, 1, 0, 0, 0.5f);
    ASSERT_TRUE(world.HasComponent<zorv::MaterialParamsComponent>(e));
    EXPECT_EQ(world.GetComponent<zorv::MaterialParamsComponent>(e).baseColor, glm::vec4(1, 0, 0, 0.5f));
    hooks.setEmissive(e, 0, 2, 0);
    EXPECT_EQ(world.GetComponent<zorv::MaterialParamsComponent>(e).emissive, glm::vec3(0, 2, 0));
    // Unlike setColor, this does not create the missing component: an entity without a mesh stays
    // without one.
    hooks.setVisible(e, false);
    EXPECT_FALSE(world.HasComponent<zorv::MeshComponent>(e));
    world.AddComponent(e, zorv::MeshComponent{});
    hooks.setVisible(e, false);
    EXPECT_FALSE(world.GetComponent<zorv::MeshComponent>(e).visible);

    // The missing file is noticed at the call itself, so no load is left pending for a later
    // frame.
    EXPECT_FALSE(hooks.loadScene("Scenes/Nowhere.json"));
    EXPECT_TRUE(log.Has("zorv.loadScene: 'Scenes/Nowhere.json' not found"));
    EXPECT_FALSE(engine.HasPendingSceneLoad());
    EXPECT_FALSE(hooks.spawn("Prefabs/Nothing.prefab", glm::vec3(1), 0.5f).IsValid());

    // The result tells whether the HUD element is known, not whether it is now visible: hiding
    // "minimap" returns true, showing "radar" returns false.
    EXPECT_TRUE(hooks.hudShow("minimap", false));
    EXPECT_FALSE(hooks.hudShow("radar", true));
    EXPECT_TRUE(hooks.isHeadless());
    EXPECT_FALSE(hooks.isFullscreen());
    hooks.setFullscreen(true);  // headless: nothing to change
    EXPECT_EQ(hooks.mousePosition(), glm::vec2(-1, -1));
    hooks.setPaused(true);
    EXPECT_TRUE(hooks.isPaused());
    EXPECT_TRUE(engine.IsScriptPaused());
    EXPECT_TRUE(hooks.voiceMode("open")) << "accepted even without the voice variable";
    // Mode words are matched with their case.
    EXPECT_FALSE(hooks.voiceMode("OPEN"));
    // No voice session or voice control before start-up: no effect, no message.
    const std::size_t lines = log.Lines().size();
    // The line count taken just before is compared after the voice calls, so any message they
    // logged would show up.
    hooks.voiceMute(3, true);
    EXPECT_FALSE(hooks.voiceMuted(3));
    hooks.voiceName(3, "Mira");
    EXPECT_EQ(log.Lines().size(), lines);
    hooks.quit();
    EXPECT_TRUE(engine.IsQuitRequested());
}

}  // namespace
