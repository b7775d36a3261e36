// The engine side of the script host: the "lua" command's replies, the hooks
// that reach the engine's world, files and run state, and real Lua driving the
// engine's camera manager, sequence runtime, save games and voice chat.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "app/engine/AppConsoleVariables.h"
#include "app/audio/AudioModule.h"
#include "app/engine/Engine.h"
#include "app/gameplay/GameplayCommands.h"
#include "app/gameplay/GameplayModule.h"
#include "app/gameplay/SaveGamesModule.h"
#include "app/script/ScriptModule.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceModule.h"
#include "asset/DataTableRegistry.h"
#include "asset/DocumentCache.h"
#include "asset/VirtualFileSystem.h"
#include "audio/AudioEngine.h"
#include "core/ConsoleSystem.h"
#include "gameplay/CameraManager.h"
#include "gameplay/SaveSystem.h"
#include "gameplay/SequenceRuntime.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptHostHooks.h"
#include "tests/core/CapturedLog.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/SkeletonAsset.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;
using zorv::EntityID;
using zorv::app::Engine;
using zorv::app::MakeScriptHostHooks;
using zorv::app::RunLuaConsoleCommand;

// The temporary folder is the open project's while a test runs: scripts name files inside it.
class ProjectRootScope {
public:
    // The loose root belongs to the process-wide file system, so the destructor has to clear it or
    // later tests would resolve paths against a deleted folder.
    explicit ProjectRootScope(const fs::path& root) { zorv::asset::VirtualFileSystem::Get().SetLooseRoot(root.string()); }
    ~ProjectRootScope() { zorv::asset::VirtualFileSystem::Get().SetLooseRoot({}); }
    // A copy would clear the root when it was destroyed, while the first scope was still in use.
    ProjectRootScope(const ProjectRootScope&) = delete;
    ProjectRootScope& operator=(const ProjectRootScope&) = delete;
};

// Member order matters here. The project scope reads the folder's path and the hooks are made from
// the engine, so each is declared after what it needs and destroyed before it.
class ScriptHost : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetModeForTesting(true, false, dir.Path().string());
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    }

    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"script_host"};
    ProjectRootScope project{dir.Path()};
    Engine engine;
    // The hooks are made before SetUp gives the engine its mode and world, so they have to ask the
    // engine for both when called and not keep what they saw at creation.
    zorv::scripting::ScriptHostHooks hooks = MakeScriptHostHooks(engine);
};

TEST_F(ScriptHost, LuaCommandReplies) {
    // Without a script engine the command still answers with a message, whatever the code.
    EXPECT_EQ(RunLuaConsoleCommand(nullptr, {"1"}), "scripting unavailable");
    zorv::scripting::ScriptEngine scripts;
    ASSERT_TRUE(scripts.Initialize());
    struct Case {
        std::vector<std::string> args;
        std::string reply;
    };
    // The cases share one Lua state and run in order: "x =5" sets the global that the next case
    // reads. Arguments are joined with spaces before they run, so two empty ones still count as no
    // code. A statement without a result replies "ok", and several results are separated by tabs.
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
        // The text after the prefix is Lua's own syntax message, so only the prefix is compared.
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
    // A key that was never saved is reported through the return value, before the file even
    // exists.
    EXPECT_FALSE(hooks.loadNumber("best", value));
    hooks.saveNumber("best", 12.5);
    hooks.saveNumber("laps", 3);
    ASSERT_TRUE(hooks.loadNumber("best", value));
    EXPECT_EQ(value, 12.5);
    // Saving "laps" must keep "best" in the file, so both are read back after both saves.
    ASSERT_TRUE(hooks.loadNumber("laps", value));
    EXPECT_EQ(value, 3.0);

    const std::string path = dir / "script_values.json";
    // The file is replaced behind the hooks' back. The load below can only fail if the hook reads
    // the file again and does not answer from a remembered 12.5.
    std::ofstream(path, std::ios::trunc) << R"({"best": "fast"})";
    EXPECT_FALSE(hooks.loadNumber("best", value)) << "a string is not a number";
    std::ofstream(path, std::ios::trunc) << "not json";
    EXPECT_FALSE(hooks.loadNumber("best", value));
    // A broken file is left for its owner to mend, never rewritten with one key.
    hooks.saveNumber("best", 1);
    EXPECT_FALSE(hooks.loadNumber("best", value));
    std::ifstream in(path);
    // Reading through stream buffer iterators keeps whitespace, so the whole file is compared byte
    // for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not json");
}

TEST_F(ScriptHost, HooksReachTheWorldAndTheRunState) {
    zorv::core::World& world = *engine.GetWorld();
    const EntityID e = world.CreateEntity();
    // The entity starts without material parameters, so the hook has to add the component before
    // it can set the colour.
    hooks.setColor(e, 1, 0, 0, 0.5f);
    ASSERT_TRUE(world.HasComponent<zorv::MaterialParamsComponent>(e));
    EXPECT_EQ(world.GetComponent<zorv::MaterialParamsComponent>(e).baseColor, glm::vec4(1, 0, 0, 0.5f));
    hooks.setEmissive(e, 0, 2, 0);
    EXPECT_EQ(world.GetComponent<zorv::MaterialParamsComponent>(e).emissive, glm::vec3(0, 2, 0));
    // Hiding an entity that has no mesh must not give it one. Once a mesh component exists, the
    // same call clears its visible flag.
    hooks.setVisible(e, false);
    EXPECT_FALSE(world.HasComponent<zorv::MeshComponent>(e));
    world.AddComponent(e, zorv::MeshComponent{});
    hooks.setVisible(e, false);
    EXPECT_FALSE(world.GetComponent<zorv::MeshComponent>(e).visible);

    EXPECT_FALSE(hooks.loadScene("Scenes/Nowhere.json"));
    EXPECT_TRUE(log.Has("zorv.loadScene: 'Scenes/Nowhere.json' not found"));
    EXPECT_FALSE(hooks.loadScene("/etc/passwd"));
    EXPECT_TRUE(log.Has("zorv.loadScene: refusing '/etc/passwd': the path is absolute"));
    // Neither the missing scene nor the refused one may leave a load waiting for a later frame.
    EXPECT_FALSE(engine.HasPendingSceneLoad());
    EXPECT_FALSE(hooks.spawn("Prefabs/Nothing.prefab", glm::vec3(1), 0.5f, nullptr, {}).IsValid());

    EXPECT_TRUE(hooks.hudShow("minimap", false));
    // The hook answers whether the name is a HUD element it knows: "minimap" is one, "radar" is
    // not.
    EXPECT_FALSE(hooks.hudShow("radar", true));
    EXPECT_TRUE(hooks.isHeadless());
    EXPECT_FALSE(hooks.isFullscreen());
    hooks.setFullscreen(true);  // headless: nothing to change
    // Without a window there is no pointer, and (-1, -1) stands for that.
    EXPECT_EQ(hooks.mousePosition(), glm::vec2(-1, -1));
    hooks.setPaused(true);
    EXPECT_TRUE(hooks.isPaused());
    EXPECT_TRUE(engine.IsSimulationPaused());
    EXPECT_TRUE(hooks.voiceMode("open")) << "accepted even without the voice variable";
    // Mode names are matched with their case.
    EXPECT_FALSE(hooks.voiceMode("OPEN"));
    // No voice session or voice control before start-up: no effect, no message.
    const std::size_t lines = log.Lines().size();
    hooks.voiceMute(3, true);
    EXPECT_FALSE(hooks.voiceMuted(3));
    hooks.voiceName(3, "Mira");
    // An unchanged line count shows that the voice calls above logged nothing at all.
    EXPECT_EQ(log.Lines().size(), lines);
    // Quitting only raises a request on the engine, which is why the test can carry on and read
    // it.
    hooks.quit();
    EXPECT_TRUE(engine.IsQuitRequested());
}

// Lua reading game data through the engine's hooks: a CSV table loaded the way
// start-up loads them, a data-table document and a curve document on disk.
class ScriptHostData : public ScriptHost {
protected:
    // The base SetUp comes first because it creates the world that the script engine is given
    // below.
    void SetUp() override {
        ScriptHost::SetUp();
        fs::create_directories(dir.Path() / "Tables");
        // Each CSV cell gets its kind from its text: 30 reads as an integer, 2.5 as a float, false
        // as a bool and Grunt as a string. The getters tell these kinds apart. The table is named
        // after the file, so this one is 'enemies'.
        zorv::test::WriteTextFile(dir / "Tables/enemies.csv",
                                  "key,hp,speed,boss,title\ngoblin,30,2.5,false,Grunt\nogre,120,1.25,true,Brute\n");
        ASSERT_EQ(registry.LoadCsvDirectory(dir / "Tables"), 1u);
        // Two rows share the name "coin" on purpose, to show which of them a script sees when rows
        // are keyed by name.
        zorv::test::WriteTextFile(dir / "Loot.zorvtable", R"({"columns": [
            {"name": "Name", "type": 0}, {"name": "Count", "type": 1}, {"name": "Weight", "type": 2},
            {"name": "Rare", "type": 3}],
          "rows": [{"name": "sword", "cells": ["Sword", 3, 2.5, true]},
                   {"name": "coin", "cells": ["Coin", 1, 0.25, false]},
                   {"name": "coin", "cells": ["Gold coin", 9, 0.5, true]}]})");
        // This is valid JSON with the wrong shape, so it gets past the parser and has to be turned
        // down when the table is built.
        zorv::test::WriteTextFile(dir / "Broken.zorvtable", R"({"columns": 5})");
        // The "speed" curve runs in a straight line from 0 to 10 over two seconds, while "step"
        // holds each key's value until the next key.
        zorv::test::WriteTextFile(dir / "Ramp.zorvcurve", R"({"curves": [
            {"name": "speed", "keys": [{"time": 0, "value": 0, "interp": 0}, {"time": 2, "value": 10, "interp": 0}]},
            {"name": "step", "keys": [{"time": 0, "value": 4, "interp": 1}, {"time": 1, "value": 8, "interp": 1}]}]})");
        ASSERT_TRUE(scripts.Initialize());
        scripts.SetWorld(engine.GetWorld());
        scripts.SetHostHooks(MakeScriptHostHooks(engine));
    }
    void TearDown() override {
        scripts.Shutdown();
        // The registry is shared by the whole process, so assigning the copy back removes the
        // table that SetUp loaded.
        registry = before;
        // Documents read from this test's folder would otherwise stay in the shared cache after
        // the folder is gone.
        zorv::asset::InvalidateDocumentCache("");
    }
    // The console's reply, or "error: " and the message.
    std::string Lua(const std::string& code) {
        std::string out;
        // The condition runs first and fills the string with either the result or the message, so
        // both branches read the finished text.
        return scripts.EvalConsole(code, out) ? out : "error: " + out;
    }

    zorv::asset::DataTableRegistry& registry = zorv::asset::DataTableRegistry::Get();
    // Copied by value while the fixture is constructed, before SetUp loads anything. It must stay
    // below the registry reference it is initialised from.
    const zorv::asset::DataTableRegistry before = registry;
    zorv::scripting::ScriptEngine scripts;
};

TEST_F(ScriptHostData, RuntimeTableGettersGiveTheCellOrTheDefault) {
    // Integer defaults are cut towards zero, so -7.9 gives -7 where rounding down would give -8.
    // Only an integer cell widens to a float; a float cell asked for as an integer gives the
    // default. A bool default follows Lua's truth rule, so 1 counts as true.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zorv.dataTableHas('enemies')", "true"},
        {"zorv.dataTableHas('Enemies')", "false"},
        {"zorv.dataTableGetInt('enemies', 'ogre', 'hp')", "120"},
        {"zorv.dataTableGetFloat('enemies', 'goblin', 'speed')", "2.5"},
        {"zorv.dataTableGetFloat('enemies', 'goblin', 'hp')", "30"},  // an int cell reads as a float
        {"zorv.dataTableGetBool('enemies', 'ogre', 'boss')", "true"},
        {"zorv.dataTableGetString('enemies', 'ogre', 'title')", "Brute"},
        // Missing table, row or column: the default.
        {"zorv.dataTableGetInt('nothing', 'ogre', 'hp', 7.9)", "7"},
        {"zorv.dataTableGetInt('nothing', 'ogre', 'hp', -7.9)", "-7"},
        {"zorv.dataTableGetFloat('nothing', 'ogre', 'hp')", "0"},
        {"zorv.dataTableGetFloat('enemies', 'troll', 'hp', 0.1)", "0.10000000149012"},  // as a float
        {"zorv.dataTableGetBool('enemies', 'troll', 'boss')", "false"},
        {"zorv.dataTableGetBool('enemies', 'troll', 'boss', 1)", "true"},
        {"zorv.dataTableGetString('enemies', 'ogre', 'armour')", ""},
        {"zorv.dataTableGetString('enemies', 'ogre', 'armour', 'none')", "none"},
        // A cell of another kind: the default.
        {"zorv.dataTableGetInt('enemies', 'goblin', 'speed', -1)", "-1"},
        {"zorv.dataTableGetBool('enemies', 'goblin', 'title', true)", "true"},
        {"zorv.dataTableGetString('enemies', 'goblin', 'hp', 'n/a')", "n/a"},
        // Defaults beyond 32 bits saturate; NaN is refused.
        {"zorv.dataTableGetInt('nothing', 'a', 'b', 1e20)", "2147483647"},
        {"zorv.dataTableGetInt('nothing', 'a', 'b', -1e20)", "-2147483648"},
        {"zorv.dataTableGetInt('nothing', 'a', 'b', 0/0)", "error: "},
        // Wrong argument types raise Lua's argument errors.
        {"zorv.dataTableHas()", "error: "},
        {"zorv.dataTableGetFloat({}, 'goblin', 'hp')", "error: "},
        {"zorv.dataTableGetInt('enemies', nil, 'hp')", "error: "},
        {"zorv.dataTableGetString('enemies', 'ogre')", "error: "},
        {"zorv.dataTableGetInt('enemies', 'ogre', 'hp', 'many')", "error: "},
    };
    for (const auto& [code, reply] : cases) {
        const std::string got = Lua("return " + code);
        if (reply == "error: ") {
            // The full message also names the function and the argument, so only the part shared
            // by Lua's argument errors is looked for.
            EXPECT_NE(got.find("bad argument #"), std::string::npos) << code << " -> " << got;
        } else {
            EXPECT_EQ(got, reply) << code;
        }
    }
    EXPECT_EQ(Lua("return 1"), "1") << "the state still runs after the errors";
}

TEST_F(ScriptHostData, DataTableDocumentsAndCurvesReadFromTheirFiles) {
    const std::string loot = "Loot.zorvtable";
    const std::string ramp = "Ramp.zorvcurve";
    // On the speed curve, time 0.5 lies a quarter of the way from key 0 to key 2, giving 2.5. Time
    // 5 is past the last key and holds 10. On the step curve, 0.9 is still before the key at 1, so
    // the value stays 4. A channel name that doesn't exist gives 0 and does not fall back to the
    // first channel, as leaving the name out does.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"local t = zorv.dataTable('" + loot + "') local s = t.sword "
         "return s.Name, s.Count, s.Weight, s.Rare, type(s.Count)",
         "Sword\t3\t2.5\ttrue\tnumber"},
        {"local c = zorv.dataTable('" + loot + "').coin return c.Name, c.Count, c.Rare",
         "Gold coin\t9\ttrue"},  // the later row of the name wins
        {"local n = 0 for _ in pairs(zorv.dataTable('" + loot + "')) do n = n + 1 end return n", "2"},
        {"return zorv.dataTable('Missing.zorvtable')", "nil"},
        {"return zorv.dataTable('Broken.zorvtable')", "nil"},
        {"return zorv.dataTable(nil)", "error: "},
        {"return zorv.evalCurve('" + ramp + "', 0.5, 'speed')", "2.5"},
        {"return zorv.evalCurve('" + ramp + "', 5, 'speed')", "10"},
        {"return zorv.evalCurve('" + ramp + "', 1)", "5"},  // no channel: the first one
        {"return zorv.evalCurve('" + ramp + "', 0.9, 'step')", "4"},
        {"return zorv.evalCurve('" + ramp + "', 0.5, 'height')", "0"},
        {"return zorv.evalCurve('Missing.zorvcurve', 0.5)", "0"},
        {"return zorv.evalCurve('" + ramp + "', 'soon')", "error: "},
    };
    for (const auto& [code, reply] : cases) {
        const std::string got = Lua(code);
        if (reply == "error: ") {
            EXPECT_NE(got.find("bad argument #"), std::string::npos) << code << " -> " << got;
        } else {
            EXPECT_EQ(got, reply) << code;
        }
    }
    // The same documents named from outside the project are never read: by
    // their absolute path, climbing out, or through a link that leads out.
    zorv::test::TempFolder outside{"script_host_outside"};
    // Real copies lie outside the project, so a refusal can't be confused with a file that simply
    // isn't there.
    fs::copy_file(dir / loot, outside / loot);
    fs::copy_file(dir / ramp, outside / ramp);
    // A path through this link looks as if it stays inside the project. Only resolving the link
    // shows where it leads, so checking the text for ".." would not be enough.
    fs::create_directory_symlink(outside.Path(), dir.Path() / "Linked");
    const std::string absolute = outside / loot;
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"return zorv.dataTable('" + absolute + "')", "zorv.dataTable: refusing '" + absolute + "': the path is absolute"},
        {"return zorv.dataTable('../" + loot + "')", "zorv.dataTable: refusing '../Loot.zorvtable': the path leaves its folder"},
        {"return zorv.dataTable('Linked/" + loot + "')", "zorv.dataTable: refusing 'Linked/Loot.zorvtable': it leads outside"},
        {"return zorv.evalCurve('Linked/" + ramp + "', 1, 'speed')", "zorv.evalCurve: refusing 'Linked/Ramp.zorvcurve': it leads outside"},
    };
    for (const auto& [code, line] : refused) {
        const std::string got = Lua(code);
        // A refusal raises no Lua error. The script gets the same neutral result as for a missing
        // file, nil for a table and 0 for a curve, and the reason goes to the log.
        EXPECT_TRUE(got == "nil" || got == "0") << code << " -> " << got;
        EXPECT_TRUE(log.Has(line)) << line;
    }
    // The loop above has already asked for this path once, so this is the second request and the
    // count must stay at 1.
    Lua("return zorv.dataTable('" + absolute + "')");
    EXPECT_EQ(log.Count("refusing '" + absolute + "'"), 1u) << "said once however often a script asks";

    // A missing file is reported once, however often a script asks.
    Lua("zorv.dataTable('Missing.zorvtable')");
    EXPECT_EQ(log.Count("Missing.zorvtable: not found"), 1u);
    EXPECT_TRUE(log.Has("Broken.zorvtable: not readable"));

    // A script can change a returned table without touching the cached document.
    Lua("zorv.dataTable('" + loot + "').sword.Count = 99");
    // Each call builds a new Lua table from the document, so the 99 written above went into a
    // table that nobody holds any more.
    EXPECT_EQ(Lua("return zorv.dataTable('" + loot + "').sword.Count"), "3");

    // Without the engine's hooks every data function gives its neutral result.
    scripts.SetHostHooks({});
    // The CSV table is still in the registry here, yet dataTableHas says false and dataTableGetInt
    // returns the caller's default of 5. Game data reaches scripts through the hooks alone.
    EXPECT_EQ(Lua("return zorv.dataTableHas('enemies'), zorv.dataTableGetInt('enemies', 'ogre', 'hp', 5), "
                  "zorv.dataTable('" + loot + "'), zorv.evalCurve('" + ramp + "', 1)"),
              "false\t5\tnil\t0");
}

// Lua run through the console state against an engine whose gameplay module
// has started, with the engine's own hooks installed.
class ScriptHostGameplay : public ScriptHost {
protected:
    void SetUp() override {
        ScriptHost::SetUp();
        // These are the engine's own modules, which the hooks look up in the same way. Modules
        // made separately, as in other fixtures, would not be the ones a script reaches.
        ASSERT_TRUE(engine.Find<zorv::app::SaveGamesModule>()->Start(engine));
        ASSERT_TRUE(engine.Find<zorv::app::GameplayModule>()->Start(engine));
        zorv::app::RegisterSaveCommands(engine);
        zorv::app::RegisterSequenceCommands(engine);
        ASSERT_TRUE(scripts.Initialize());
        scripts.SetWorld(engine.GetWorld());
        scripts.SetHostHooks(MakeScriptHostHooks(engine));
    }
    void TearDown() override {
        scripts.Shutdown();
        // Console commands live in a process-wide registry but were registered for this engine, so
        // they have to go before it does. The list must name every command that the two Register
        // calls in SetUp add.
        for (const char* name : {"save", "load", "saves", "savedel", "seq.test", "seq.play", "seq.pause", "seq.stop",
                                 "seq.info", "seq.scrub"})
            zorv::core::ConsoleSystem::Instance().UnregisterCommand(name);
        engine.Find<zorv::app::GameplayModule>()->Stop(engine);
        zorv::gameplay::SaveSystem::Get().SetBackends({}, {});
        zorv::gameplay::SaveSystem::Get().SetSaveDirectory("");
    }
    // A Lua error fails the test here, so a test that expects one has to catch it inside the
    // script with pcall.
    std::string Lua(const std::string& code) {
        std::string out;
        EXPECT_TRUE(scripts.EvalConsole(code, out)) << code << " -> " << out;
        return out;
    }
    // Updates the manager before asking, so that a camera switched on or off since the last call
    // counts. Tests call it again after each change and don't keep the old entry.
    const zorv::gameplay::CameraEntry* ActiveCamera() {
        zorv::gameplay::CameraManager& cameras = *engine.Find<zorv::app::GameplayModule>()->GetCameraManager();
        cameras.Update(1.0f / 60.0f);
        return cameras.GetActiveCamera();
    }
    // Each step is a sixtieth of a second, so Step(20) moves the game on by a third of a second.
    void Step(int steps) {
        for (int i = 0; i < steps; ++i) engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 1.0 / 60.0);
    }

    zorv::scripting::ScriptEngine scripts;
};

TEST_F(ScriptHostGameplay, SetCameraTakesTheViewAndReleaseCameraGivesItBack) {
    Lua("zorv.releaseCamera()");  // before any setCamera: nothing to release
    ASSERT_NE(ActiveCamera(), nullptr);
    // The gameplay module has this camera from the start, so there is a view to fall back on when
    // no script holds it.
    EXPECT_EQ(ActiveCamera()->name, "EditorCamera");

    struct Case {
        const char* call;
        glm::vec3 position;
        glm::vec3 forward;  // where the camera's +Z ends up
        float fov;
    };
    // The arguments are the eye, the point looked at and an optional field of view, 60 by default
    // and held between 10 and 150: 5 becomes 10 and 170 becomes 150. In the case with -3e38 and
    // 3e38 both points fit in a float, but their distance of 6e38 does not, so no direction can be
    // worked out and the camera falls back to +Z.
    const std::vector<Case> cases = {
        {"zorv.setCamera(0, 5, -10, 0, 5, 0)", {0, 5, -10}, {0, 0, 1}, 60.0f},
        {"zorv.setCamera(0, 0, 0, 10, 0, 0, 90)", {0, 0, 0}, {1, 0, 0}, 90.0f},
        {"zorv.setCamera(1, 2, 3, 1, 2, 3, 5)", {1, 2, 3}, {0, 0, 1}, 10.0f},     // no direction: +Z
        {"zorv.setCamera(0, 0, 0, 0, 8, 0, 170)", {0, 0, 0}, {0, 1, 0}, 150.0f},  // straight up: up is +Z
        {"zorv.setCamera(-3e38, 0, 0, 3e38, 0, 0)", {-3e38f, 0, 0}, {0, 0, 1}, 60.0f},  // too far apart
        {"zorv.setCamera(4, 0, 0, 4, 0, 1)", {4, 0, 0}, {0, 0, 1}, 60.0f},
    };
    for (const Case& c : cases) {
        Lua(c.call);
        const zorv::gameplay::CameraEntry* camera = ActiveCamera();
        ASSERT_NE(camera, nullptr) << c.call;
        EXPECT_EQ(camera->name, "ScriptCamera") << c.call;
        EXPECT_EQ(camera->priority, 100);
        EXPECT_EQ(camera->position, c.position) << c.call;
        // The direction comes out of a quaternion and is compared with a tolerance, while the
        // position is passed straight through and must match exactly.
        const glm::vec3 forward = camera->rotation * glm::vec3(0, 0, 1);
        EXPECT_LT(glm::length(forward - c.forward), 1e-4f) << c.call;
        EXPECT_FLOAT_EQ(camera->fov, c.fov) << c.call;
    }
    // NaN points and fields of view are refused with a Lua error and leave the camera as it was.
    for (const char* call : {"zorv.setCamera(0/0, 0, 0, 1, 1, 1)", "zorv.setCamera(4, 0, 0, 4, 0, 1, 0/0)"}) {
        // pcall turns the error into a normal result of false and a message, and select(2, ...)
        // drops the false. The chunk itself therefore succeeds, and Lua() returns the message.
        EXPECT_NE(Lua(std::string("return select(2, pcall(function() ") + call + " end))").find("finite number expected"),
                  std::string::npos)
            << call;
        // The last case in the table above left the camera at (4, 0, 0) with a field of view of
        // 60, so these checks depend on that case staying last.
        EXPECT_EQ(ActiveCamera()->position, glm::vec3(4, 0, 0)) << call;
        EXPECT_FLOAT_EQ(ActiveCamera()->fov, 60.0f) << call;
    }
    EXPECT_EQ(engine.Find<zorv::app::GameplayModule>()->GetCameraManager()->cameras.size(), 2u) << "one script camera, reused";

    Lua("zorv.releaseCamera()");
    EXPECT_EQ(ActiveCamera()->name, "EditorCamera");
    Lua("zorv.setCamera(0, 1, 0, 0, 1, 1)");
    EXPECT_EQ(ActiveCamera()->name, "ScriptCamera") << "setCamera enables it again";
}

TEST_F(ScriptHostGameplay, PlaySequenceMovesAnEntityAlongItsKeysAndStopSequenceEndsIt) {
    const std::string slide = "slide.zorvseq";
    // The cube slides from x = 0 to x = 6 in half a second, with an event halfway at 0.25 s.
    std::ofstream(dir / slide) << R"({"duration": 0.5, "tracks": [
        {"type": 0, "target": "Cube", "keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 0.5, "p": [6, 0, 0]}]},
        {"type": 3, "keys": [{"t": 0.25, "n": "halfway"}]}]})";
    zorv::core::World& world = *engine.GetWorld();
    const EntityID cube = world.CreateEntity();
    zorv::NameComponent name;
    // The component holds a fixed-size array. snprintf cuts a name that is too long and still ends
    // it with a terminator.
    std::snprintf(name.name, sizeof(name.name), "Cube");
    world.AddComponent(cube, name);
    world.AddComponent(cube, zorv::Transform{});
    zorv::gameplay::SequenceRuntime& sequences = *engine.Find<zorv::app::GameplayModule>()->GetSequenceRuntime();

    struct Case {
        std::string code;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"return zorv.playSequence('" + slide + "')", "true"},
        {"return zorv.playSequence('missing.zorvseq', true)", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(Lua(c.code), c.reply) << c.code;
    // Checked after the failed start of the missing file, which must not disturb the sequence
    // already playing.
    EXPECT_TRUE(sequences.IsPlaying(slide));
    // Twenty steps are about 0.33 s, past the event at 0.25 s but short of the end at 0.5 s. At an
    // even speed the cube would be near x = 4, and the bounds of 3 and 6 leave room around that.
    Step(20);
    EXPECT_TRUE(log.Has("Sequence event 'halfway' at 0.25s"));
    const float x = world.GetComponent<zorv::Transform>(cube).position.x;
    EXPECT_GT(x, 3.0f);
    EXPECT_LT(x, 6.0f);
    Lua("zorv.stopSequence('" + slide + "')");
    EXPECT_FALSE(sequences.IsPlaying(slide));
    Step(20);
    // Exact equality is right here: once stopped, nothing should write the position again, so it
    // can't differ even by rounding.
    EXPECT_EQ(world.GetComponent<zorv::Transform>(cube).position.x, x) << "a stopped sequence moves nothing";

    EXPECT_EQ(Lua("return zorv.playSequence('" + slide + "', 1)"), "true") << "any true value loops";
    // Sixty steps are one second, twice the sequence's length, so without looping it would have
    // ended long before.
    Step(60);
    EXPECT_TRUE(sequences.IsPlaying(slide)) << "a looping sequence keeps playing past its end";
}

TEST_F(ScriptHostGameplay, ASequenceCameraCutWinsOverTheScriptCameraUntilTheSequenceEnds) {
    const std::string cut = "cut.zorvseq";
    // The one camera section covers the full two seconds and finds its camera by entity name, so
    // "Crane" must match the name component set below.
    std::ofstream(dir / cut) << R"({"duration": 2, "tracks": [{"type": 4, "secs": [{"a": 0, "b": 2, "cam": "Crane"}]}]})";
    zorv::core::World& world = *engine.GetWorld();
    const EntityID crane = world.CreateEntity();
    zorv::NameComponent name;
    std::snprintf(name.name, sizeof(name.name), "Crane");
    world.AddComponent(crane, name);
    zorv::Transform at;
    at.position = glm::vec3(0, 20, 0);
    world.AddComponent(crane, at);

    Lua("zorv.setCamera(0, 2, -5, 0, 0, 0)");
    EXPECT_EQ(ActiveCamera()->name, "ScriptCamera");
    EXPECT_EQ(Lua("return zorv.playSequence('" + cut + "')"), "true");
    // Three steps are 0.05 s, well inside the section, so the cut is active when the camera is
    // read.
    Step(3);
    ASSERT_EQ(ActiveCamera()->name, "SequenceCamera") << "110 over 100";
    EXPECT_EQ(ActiveCamera()->position, glm::vec3(0, 20, 0)) << "the cut follows its entity";
    Lua("zorv.stopSequence('" + cut + "')");
    // The script camera was outranked, not released, so it takes over again without another
    // setCamera.
    EXPECT_EQ(ActiveCamera()->name, "ScriptCamera") << "the view goes back to the script's camera";
}

// What a save keeps of a world: every named entity's name and position.
std::vector<std::tuple<std::string, float, float, float>> Contents(zorv::core::World& world) {
    std::vector<std::tuple<std::string, float, float, float>> out;
    // Entities that lack either component are left out.
    world.Each<zorv::NameComponent, zorv::Transform>([&](EntityID, zorv::NameComponent& n, zorv::Transform& t) {
        out.emplace_back(n.name, t.position.x, t.position.y, t.position.z);
    });
    // A load may create entities in a different order, so the list is sorted to make two worlds
    // comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(ScriptHostGameplay, AScriptSavesAndLoadsTheGameAndTheWorldComesBack) {
    zorv::core::World& world = *engine.GetWorld();
    for (int i = 0; i < 3; ++i) {
        const EntityID e = world.CreateEntity();
        zorv::NameComponent name;
        std::snprintf(name.name, sizeof(name.name), "Crate%d", i);
        world.AddComponent(e, name);
        world.AddComponent(e, zorv::Transform{});
    }
    // ipairs counts from 1, so the crates land at (1, 2, 0.5), (2, 4, 0.5) and (3, 6, 0.5). Each
    // place is different, so swapped crates would show, and a float holds these values exactly, so
    // they can be compared with ==.
    Lua("for i, e in ipairs(zorv.findEntities('Crate')) do zorv.setPosition(e, i, 2 * i, 0.5) end");
    const auto saved = Contents(world);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(Lua("return zorv.exec('save slot1')"), "saved 'slot1' (3 entities)");
    EXPECT_TRUE(fs::exists(dir.Path() / "SaveGames" / "slot1.sav"));

    // The world is changed in two ways, one crate moved and another destroyed, so the load has to
    // restore a value and also bring an entity back.
    Lua("local e = zorv.findEntity('Crate1'); zorv.setPosition(e, 40, 40, 40); "
        "zorv.destroyEntity(zorv.findEntity('Crate0'))");
    EXPECT_NE(Contents(world), saved);
    EXPECT_EQ(Lua("return zorv.exec('load slot1')"), "loaded 'slot1' (3 entities)");
    // This reads through the reference taken before the load, so loading has to refill the same
    // World object and not put a new one in its place.
    EXPECT_EQ(Contents(world), saved);
    EXPECT_NE(Lua("return zorv.exec('saves')").find("slot1"), std::string::npos);

    // Slot names that could leave the save folder are refused, and the world stays.
    for (const char* slot : {"../escape", "a/b", "a\\\\b", "c:d", "x\\1y", ".."}) {
        // The names pass through two layers of escapes. "a\\\\b" reaches Lua as a\\b and becomes
        // a\b, a name with a backslash, while "x\\1y" becomes x, the control character 1, and y.
        const std::string reply = Lua(std::string("return zorv.exec('save ") + slot + "')");
        // Searching backwards from position 0 can only match at the very start, so this checks the
        // reply's prefix.
        EXPECT_EQ(reply.rfind("save failed: ", 0), 0u) << slot << " -> " << reply;
        EXPECT_EQ(Lua(std::string("return zorv.exec('load ") + slot + "')").rfind("load failed", 0), 0u) << slot;
    }
    // The name "../escape" taken from the SaveGames folder would have landed here.
    EXPECT_FALSE(fs::exists(dir.Path() / "escape.sav"));
    EXPECT_EQ(Contents(world), saved);
    EXPECT_NE(Lua("return zorv.exec('savedel slot1')").find("is not allowed from scripts"), std::string::npos);
    // The reply alone would not prove it, so the file is checked too: the refused delete must not
    // have run.
    EXPECT_TRUE(fs::exists(dir.Path() / "SaveGames" / "slot1.sav"));
}

TEST_F(ScriptHostGameplay, VoiceFunctionsWithoutVoiceChatGiveTheirNeutralResults) {
    // No voice control and no voice session: nothing to reach, nothing raised.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zorv.voiceEnable(true) return zorv.voiceEnabled()", "false"},
        {"zorv.voiceTalk(true) return zorv.voiceTransmitting()", "false"},
        {"zorv.voiceMute(3) return zorv.voiceMuted(3)", "false"},
        {"zorv.voiceChannels('team prox') zorv.voiceName(3, 'Ann') return #zorv.voiceTalking()", "0"},
        {"return zorv.voicePlayer(3, 7, 255)", "false"},
        {"return zorv.voicePosition(3, 1, 2, 3)", "false"},
    };
    // The setters come first in each line, and the getter after them still gives the neutral
    // value, so nothing was stored along the way. voiceTalking has to return a table even here, or
    // taking its length would raise an error and fail the line.
    for (const auto& [code, reply] : cases) EXPECT_EQ(Lua(code), reply) << code;
}

// The script module started on a silent audio engine and voice chat: Lua
// reaches them through the "lua" command, as a player's console would.
TEST(ScriptHostAudio, LuaSoundsPlayThroughTheEngineAndVoiceReachesTheVoiceControl) {
    zorv::test::CapturedLog log;
    zorv::test::TempFolder dir{"script_host_audio"};
    Engine engine;
    engine.SetModeForTesting(true, false, dir.Path().string());
    engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
    // Audio, voice and script modules start in this order and are stopped in reverse at the end,
    // so the script module never runs without the two that its functions reach.
    ASSERT_TRUE(engine.Find<zorv::app::AudioModule>()->Start(engine));
    ASSERT_TRUE(engine.Find<zorv::app::VoiceModule>()->Start(engine));
    zorv::app::ScriptModule module;
    ASSERT_TRUE(module.Start(engine));
    zorv::app::VoiceControl* control = engine.Find<zorv::app::VoiceModule>()->GetVoiceControl();
    ASSERT_NE(control, nullptr);
    // A synth sound: only the engine's own playback knows that kind.
    zorv::test::WriteTextFile(dir / "Tone.zorvmeta",
                              R"({"outputID":1,"nextID":3,"nodes":[{"id":1,"type":0,"inA":2},{"id":2,"type":1,"b":0.5}]})");
    const std::string tone = dir / "Tone.zorvmeta";

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"lua return zorv.playSound('" + tone + "', 0.5)", "true"},
        {"lua return zorv.playSound3D('" + tone + "', 3, 0, 0)", "true"},
        {"lua return zorv.playSound('" + (dir / "Nothing.wav") + "')", "false"},
        {"lua return zorv.playSound('')", "false"},
        {"lua zorv.voiceEnable(true) return zorv.voiceEnabled()", "true"},
        {"lua zorv.voiceTalk(true)", "ok"},
        {"lua zorv.voiceName(3, 'Ann')", "ok"},
        {"lua return zorv.voicePlayer(3, 7, 1)", "false"},  // no relay without a network
    };
    // Each line goes through the console as typed text, so this also covers the "lua" command that
    // the script module registers when it starts.
    for (const auto& [line, reply] : cases) EXPECT_EQ(zorv::core::ConsoleSystem::Instance().Execute(line), reply) << line;
    // Four play calls were made but only the two of the tone succeeded. The failed ones must not
    // leave an active sound behind.
    EXPECT_EQ(engine.Find<zorv::app::AudioModule>()->GetAudioEngine()->GetActiveSoundCount(), 2u);
    EXPECT_TRUE(zorv::app::CVarVoiceEnabled.Get());
    EXPECT_TRUE(control->IsPushToTalkHeld());
    EXPECT_EQ(control->GetSpeakerName(3), "Ann");
    // Two statements share one line and return nothing, so the reply is "ok". Voice is switched
    // off again too, as the variable is global and would stay on for later tests.
    EXPECT_EQ(zorv::core::ConsoleSystem::Instance().Execute("lua zorv.voiceName(3, '') zorv.voiceEnable(false)"), "ok");
    EXPECT_EQ(control->GetSpeakerName(3), "Player 3") << "an empty name gives the default back";
    EXPECT_FALSE(zorv::app::CVarVoiceEnabled.Get());

    module.Stop(engine);
    engine.Find<zorv::app::VoiceModule>()->Stop(engine);
    engine.Find<zorv::app::AudioModule>()->Stop(engine);
}

// Sockets of an entity's model in world space, from the mesh settings and from
// the skeleton (bind pose with the import scale when no animation runs);
// animation parameters answer false without the animated-mesh runtime.
TEST_F(ScriptHost, SocketsAndAnimationParameters) {
    zorv::core::World& world = *engine.GetWorld();
    // The model file itself is never written. Socket lookup needs only the settings and the
    // skeleton stored for this path.
    const std::string model = (dir.Path() / "crate.glb").string();
    zorv::rhi::MeshSettings settings;
    settings.importScale = 2.0f;
    settings.sockets.push_back({"muzzle", glm::vec3(0, 1, 2), glm::vec3(0)});
    ASSERT_TRUE(zorv::rhi::SaveMeshSettings(model, settings));
    // Drops whatever is cached for this path, so that the next lookup reads the settings just
    // saved.
    zorv::rhi::InvalidateMeshSettings(model);
    zorv::rhi::SkeletonAsset skeleton;
    skeleton.bones.push_back({"root", -1, glm::vec3(0), glm::vec3(0)});
    skeleton.bones.push_back({"arm", 0, glm::vec3(0, 3, 0), glm::vec3(0)});
    skeleton.sockets.push_back({"hand", "arm", glm::vec3(1, 0, 0), glm::vec3(0)});
    // The bone "tail" is not among the two above, so this socket is listed but can't be placed.
    skeleton.sockets.push_back({"lost", "tail", glm::vec3(1, 0, 0), glm::vec3(0)});
    ASSERT_TRUE(zorv::rhi::SaveSkeletonAsset(zorv::rhi::GetSkeletonAssetPath(model), skeleton));
    zorv::rhi::ClearSkeletonAssetCache();

    // This entity gets no mesh asset, so there is no model to look up sockets for.
    const EntityID bare = world.CreateEntity();
    const EntityID e = world.CreateEntity();
    zorv::MeshAssetComponent mesh;
    // The comparison is strict to leave room for a terminator. std::copy writes none, so the rest
    // of the array has to be zero already.
    ASSERT_LT(model.size(), sizeof(mesh.path));
    std::copy(model.begin(), model.end(), mesh.path);
    world.AddComponent(e, mesh);
    zorv::Transform t;
    t.position = glm::vec3(10, 0, 0);
    world.AddComponent(e, t);

    struct Case {
        EntityID entity;
        const char* socket;
        bool found;
        glm::vec3 point;
    };
    // The two sources treat the import scale differently. "muzzle" comes from the mesh settings
    // and its offset (0, 1, 2) is used as it is, giving (10, 1, 2) once the entity's position is
    // added. "hand" comes from the skeleton, where (1, 3, 0) is doubled to (2, 6, 0) before the
    // position is added.
    const std::vector<Case> cases = {
        {e, "muzzle", true, {10, 1, 2}},
        {e, "hand", true, {12, 6, 0}},  // (bone (0,3,0) + offset (1,0,0)) x import scale 2
        {e, "lost", false, {}},         // its bone is not in the skeleton
        {e, "nowhere", false, {}},
        {bare, "muzzle", false, {}},
        {EntityID{}, "muzzle", false, {}},
    };
    for (const Case& c : cases) {
        glm::vec3 point(-7.0f);
        EXPECT_EQ(hooks.getSocket(c.entity, c.socket, point), c.found) << c.socket;
        if (c.found) {
            EXPECT_NEAR(glm::distance(point, c.point), 0.0f, 1e-4f) << c.socket;
        }
    }
    // The entity's own scale applies to the offset but not to its position: (0, 1, 2) doubles to
    // (0, 2, 4), and adding (10, 0, 0) gives (10, 2, 4).
    world.GetComponent<zorv::Transform>(e).scale = glm::vec3(2.0f);
    glm::vec3 point(0.0f);
    ASSERT_TRUE(hooks.getSocket(e, "muzzle", point));
    EXPECT_NEAR(glm::distance(point, glm::vec3(10, 2, 4)), 0.0f, 1e-4f);

    EXPECT_FALSE(hooks.setAnimParam(e, "speed", 2.9f, 2));
    EXPECT_EQ(hooks.getAnimState(e), "");
    // Both caches outlive the temporary folder, so they are emptied again to leave no entries for
    // files that are about to disappear.
    zorv::rhi::InvalidateMeshSettings(model);
    zorv::rhi::ClearSkeletonAssetCache();
}

}  // namespace
