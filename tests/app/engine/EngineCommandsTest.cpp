/*
 * Runs console lines as a user would type them, compares the replies word for word, and then looks
 * at the world, module or log the command should have changed. Most tests share a fixture that
 * registers the commands of a new engine and adds a bare world on request, so the refusals for
 * absent parts can be tested too. The cinematic tests also start the gameplay module and advance
 * it with fixed steps. The final test builds its own engine to check which module owns which
 * command. Rows of a case table run in order on one engine, so many of them depend on the state
 * left by the rows before.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/content/ContentModule.h"
#include "app/content/LocalizationModule.h"
#include "app/engine/Engine.h"
#include "app/experiments/ExperimentsModule.h"
#include "app/framepacing/FramePacingModule.h"
#include "app/gameplay/GameplayModule.h"
#include "app/online/OnlineModule.h"
#include "app/physics/PhysicsModule.h"
#include "app/render/RenderModule.h"
#include "app/screens/ScreensModule.h"
#include "app/telemetry/TelemetryModule.h"
#include "app/voice/VoiceModule.h"
#include "core/ConsoleSystem.h"
#include "gameplay/SaveSystem.h"
#include "gameplay/SequencePlayer.h"
#include "gameplay/SequenceRuntime.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;

// The console is one per process while the engine is new for each test, so the commands are
// registered again before any line runs.
class EngineCommands : public ::testing::Test {
protected:
    void SetUp() override { engine.RegisterEngineCommands(); }
    std::string Run(const std::string& line) { return zorv::core::ConsoleSystem::Instance().Execute(line); }
    // Gives the engine a world and nothing else: commands that need a renderer or physics still
    // refuse afterwards.
    void GiveWorld() { engine.SetWorldForTesting(std::make_unique<zorv::core::World>()); }
    Engine engine;
};

TEST_F(EngineCommands, RepliesWithoutAWorld) {
    // The replies also show which check comes first. "savedel" asks for its slot before it needs a
    // world, "seq.stop intro" reports success though nothing of that name plays, and the surplus
    // words of "seq.pause now please" are ignored.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"stat.entities", "No ECS world"},        {"create_entity", "No ECS world"},
        {"destroy_entity 0", "No ECS world"},     {"list_entities", "No ECS world"},
        {"stat.physics", "Physics not initialized"},
        {"r.fracture.test", "no world / fracture manager"}, {"r.shatter.test", "no world / shatter manager"},
        {"stat.fps", "FPS: 0.0 (0.00 ms)  Ticks: 0  Frames: 0"},
        {"save a", "no ECS world"},               {"load a", "no ECS world"},
        {"savedel", "usage: savedel <slot>"},     {"seq.play intro.zorvseq", "no sequence runtime"},
        {"seq.play", "no active sequence (seq.test first)"},
        {"seq.stop intro", "stopped intro"},      {"seq.stop", "no sequence player"},
        {"seq.test", "no world / sequence player"}, {"seq.pause", "no sequence player"},
        {"seq.pause now please", "no sequence player"}, {"seq.info", "no active sequence (seq.test first)"},
        {"seq.scrub 1", "no active sequence"},
        {"voice.net", "voice: no network session"},
        {"dlc.mount extra patch.zdelta", "no DLC mount manager"},
        // The network and editor commands come with networking and with the editor, not with these.
        {"net.status", "Unknown command: net.status"},     {"net.reptest 5 1", "Unknown command: net.reptest"},
        {"editor.about license", "Unknown command: editor.about"},
        {"editor.prefs", "Unknown command: editor.prefs"},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(Run(line), reply) << line;
}

// The gradient's first refusals come before it looks at the casters; none changes the world.
TEST_F(EngineCommands, TheGrassGradientNeedsAWorldThenARenderer) {
    // The same line is run before and after the world arrives, so the change of reply shows the
    // order of the two checks.
    EXPECT_EQ(Run("r.vsm.testcaster.grassgradient 1"), "no ECS world");
    GiveWorld();
    EXPECT_EQ(Run("r.vsm.testcaster.grassgradient 1"), "no renderer");
    EXPECT_EQ(Run("r.vsm.testcaster.add 0 1 0"), "r.vsm.testcaster.add (0.00, 1.00, 0.00) mesh=0 (total casters = 1)");
    // A missing argument and a zero get the same refusal, so the renderer is checked before the
    // argument matters.
    for (const char* line : {"r.vsm.testcaster.grassgradient", "r.vsm.testcaster.grassgradient 0"})
        EXPECT_EQ(Run(line), "no renderer") << line;
    // The one entity is the caster added above; the three refused calls must leave it without a
    // material component.
    EXPECT_EQ(engine.GetWorld()->GetEntityCount(), 1u);
    const zorv::EntityID caster = engine.GetWorld()->GetEntity(0);
    EXPECT_FALSE(engine.GetWorld()->HasComponent<zorv::MaterialParamsComponent>(caster)) << "a refusal adds nothing";
    EXPECT_EQ(Run("r.vsm.testcaster.add clear"), "r.vsm.testcaster.add cleared (1 removed)");
}

// Covers the default, the lower limit, switching off and bad input. No argument means 5 s, 0.1 is
// raised to 0.5, and zero or less turns the statistics off, stored as an interval of 0.
TEST_F(EngineCommands, FrameStatsIntervals) {
    const std::vector<std::tuple<std::string, std::string, double>> cases = {
        {"stat.frames", "frame stats every 5.000000 s", 5.0},
        {"stat.frames 0.1", "frame stats every 0.500000 s", 0.5},
        {"stat.frames 2.5", "frame stats every 2.500000 s", 2.5},
        {"stat.frames 0", "frame stats off", 0.0},
        {"stat.frames 3", "frame stats every 3.000000 s", 3.0},
        {"stat.frames 3abc", "stat.frames: seconds '3abc' is not a number", 3.0},
        {"stat.frames nan", "stat.frames: seconds 'nan' is not a number", 3.0},
        {"stat.frames -1", "frame stats off", 0.0},
    };
    // Bad text must leave the setting alone: after "stat.frames 3", both "3abc" and "nan" are
    // refused and the interval is still 3.
    for (const auto& [line, reply, interval] : cases) {
        EXPECT_EQ(Run(line), reply) << line;
        EXPECT_EQ(engine.Find<zorv::app::FramePacingModule>()->GetFrameStats().Interval(), interval) << line;
    }
}

// A cap above zero is held to 5 - 1000, so 3 becomes 5 and 5000 becomes 1000, while zero or less
// means uncapped. The reply drops the fraction but the module keeps it: 59.9 is shown as 59 and
// stored as 59.9. 1e309 is too large for a double and is refused like any other bad number,
// leaving the cap at 60.
TEST_F(EngineCommands, FrameCapIsClampedAndReported) {
    // Must exist before the commands run, as the changes are read from it afterwards.
    zorv::test::CapturedLog log;
    const std::vector<std::tuple<std::string, std::string, double>> cases = {
        {"t.maxfps", "t.maxfps 0 (uncapped)", 0.0},  {"t.maxfps 3", "t.maxfps 5", 5.0},
        {"t.maxfps 5000", "t.maxfps 1000", 1000.0}, {"t.maxfps 59.9", "t.maxfps 59", 59.9},
        {"t.maxfps", "t.maxfps 59", 59.9},          {"t.maxfps -10", "t.maxfps 0 (uncapped)", 0.0},
        {"t.maxfps 60", "t.maxfps 60", 60.0},       {"t.maxfps 1e309", "t.maxfps: frame rate '1e309' is not a number", 60.0},
        {"t.maxfps 30fps", "t.maxfps: frame rate '30fps' is not a number", 60.0},
        {"t.maxfps 0", "t.maxfps 0 (uncapped)", 0.0},
    };
    for (const auto& [line, reply, cap] : cases) {
        EXPECT_EQ(Run(line), reply) << line;
        EXPECT_DOUBLE_EQ(engine.Find<zorv::app::FramePacingModule>()->GetFrameCap(), cap) << line;
    }
    // Keeps just the cap messages, so unrelated log lines cannot upset the comparison.
    std::vector<std::string> changes;
    for (const auto& l : log.Lines()) {
        if (l.message.rfind("Frame cap ", 0) == 0) changes.push_back(l.message);
    }
    // Ten rows give six lines: the two queries and the two refused numbers log nothing. Each line
    // starts from the value the one before ended on.
    const std::vector<std::string> expected = {
        "Frame cap off -> 5 (t.maxfps)",  "Frame cap 5 -> 1000 (t.maxfps)", "Frame cap 1000 -> 59 (t.maxfps)",
        "Frame cap 59 -> off (t.maxfps)", "Frame cap off -> 60 (t.maxfps)", "Frame cap 60 -> off (t.maxfps)",
    };
    EXPECT_EQ(changes, expected);
}

// Entities are addressed by their index in the world, the number that the create command reports.
TEST_F(EngineCommands, EntityCommandsChangeTheWorld) {
    GiveWorld();
    zorv::core::World& world = *engine.GetWorld();
    EXPECT_EQ(Run("create_entity"), "Created entity 0");
    // Longer than the name component holds: of the 100 characters the first 63 are kept, and the
    // command still succeeds.
    const std::string longName(100, 'n');
    EXPECT_EQ(Run("create_entity " + longName), "Created entity 1");
    const zorv::EntityID named = world.GetEntity(1);
    ASSERT_TRUE(world.HasComponent<zorv::NameComponent>(named));
    EXPECT_EQ(zorv::core::TextOf(world.GetComponent<zorv::NameComponent>(named).name), std::string(63, 'n'));
    EXPECT_TRUE(world.HasComponent<zorv::Transform>(world.GetEntity(0)));
    // Without a name argument the entity gets a transform but no name component at all, rather
    // than an empty name.
    EXPECT_FALSE(world.HasComponent<zorv::NameComponent>(world.GetEntity(0)));

    // The archetype count is asked of the world, so the test does not depend on how the components
    // are grouped.
    EXPECT_EQ(Run("stat.entities"), "Entities: 2  Archetypes: " + std::to_string(world.GetArchetypeCount()));
    EXPECT_EQ(Run("list_entities"), "Entities: 2\n");
    EXPECT_EQ(Run("destroy_entity"), "Usage: destroy_entity <index>");
    EXPECT_EQ(Run("destroy_entity 7"), "Entity not found");
    // Too large for 32 bits, so it is refused as a number. Index 7 above is a valid number without
    // an entity, which gives a different reply.
    EXPECT_EQ(Run("destroy_entity 99999999999"),
              "destroy_entity: index '99999999999' is not a whole number in [0, 4294967295]");
    EXPECT_EQ(Run("destroy_entity 1"), "Entity destroyed");
    // One entity is left, at index 0, so index 1 no longer names anything.
    EXPECT_EQ(Run("destroy_entity 1"), "Entity not found");
    // Neither is entity 0: "-1" once wrapped to it and a word read as 0.
    for (const char* bad : {"-1", "zero", "0abc", "0.0"}) {
        // Matches the common part of the message, since the quoted argument differs. Even "0.0" is
        // refused, although its value is whole.
        EXPECT_NE(Run(std::string("destroy_entity ") + bad).find("is not a whole number"), std::string::npos) << bad;
    }
    // Entity 0 has survived all the refused lines; the next command shows that a plain 0 does
    // reach it.
    EXPECT_EQ(world.GetEntityCount(), 1u);
    EXPECT_EQ(Run("destroy_entity 0"), "Entity destroyed");
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

// Follows one physics world through its states: present but not initialised, running, and shut
// down. The first and last must read the same as having no world.
TEST_F(EngineCommands, StatPhysicsReportsTheGravityOfAnInitialisedWorld) {
    auto physicsWorld = std::make_unique<zorv::physics::PhysicsWorld>();
    // The module takes ownership in the next step, so this plain pointer is kept to initialise and
    // shut down the same object.
    zorv::physics::PhysicsWorld* raw = physicsWorld.get();
    engine.Find<zorv::app::PhysicsModule>()->SetPhysicsWorldForTesting(std::move(physicsWorld));
    EXPECT_EQ(Run("stat.physics"), "Physics not initialized");
    zorv::physics::PhysicsWorldSettings settings;
    settings.gravity = {0.0f, -3.72f, 0.3f};
    ASSERT_TRUE(raw->Initialize(settings));
    // The reply rounds to one decimal, so -3.72 reads as -3.7.
    EXPECT_EQ(Run("stat.physics"), "Physics: gravity=(0.0, -3.7, 0.3)");
    // The object stays in the module after this, so the command has to ask for its state and not
    // merely whether it exists.
    raw->Shutdown();
    EXPECT_EQ(Run("stat.physics"), "Physics not initialized");
}

// Both figures are the last frame's, so they agree whatever the frames before were.
TEST_F(EngineCommands, StatFpsReportsTheLastFrame) {
    // The rate is one over the frame time: 0.02 s gives 50 per second and 20 ms. The sharp jumps
    // between rows would show up any averaging over earlier frames. Ticks and frames stay 0
    // because the test sets a frame time without running a frame.
    const struct {
        double frame;
        const char* reply;
    } frames[] = {
        {0.02, "FPS: 50.0 (20.00 ms)  Ticks: 0  Frames: 0"},
        {0.00002, "FPS: 50000.0 (0.02 ms)  Ticks: 0  Frames: 0"},
        {0.25, "FPS: 4.0 (250.00 ms)  Ticks: 0  Frames: 0"},
        {0.1, "FPS: 10.0 (100.00 ms)  Ticks: 0  Frames: 0"},
    };
    for (const auto& f : frames) {
        engine.SetFrameDeltaForTesting(f.frame);
        EXPECT_EQ(Run("stat.fps"), f.reply) << f.frame;
    }
    // The meter the editor shows took the same frames: its rate is its time's.
    const zorv::ui::FrameRateMeter& meter = engine.GetFrameRateMeter();
    // Frames per second times milliseconds per frame is 1000 when both come from the same frame,
    // here 10 x 100.
    EXPECT_NEAR(meter.displayFps * meter.displayMs, 1000.0f, 0.01f);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the caster tests a suite name of their own.
class TestCasterCommands : public EngineCommands {};

// Without a renderer the texture commands say so; the others work on the world.
TEST_F(TestCasterCommands, AddedCastersTakeTheMaterialCommands) {
    EXPECT_EQ(Run("r.vsm.testcaster.add clear"), "no ECS world");
    GiveWorld();
    EXPECT_EQ(Run("r.vsm.testcaster.add clear"), "r.vsm.testcaster.add cleared (0 removed)");
    // With a world but no caster, the material command misses its caster, while the texture
    // command below stops earlier, at the renderer.
    EXPECT_EQ(Run("r.vsm.testcaster.hair"), "r.vsm.testcaster.hair: no caster to set");
    EXPECT_EQ(Run("r.vsm.testcaster.aotex 1"), "no renderer");
    EXPECT_EQ(Run("r.vsm.testcaster.add 1 2 3"), "r.vsm.testcaster.add (1.00, 2.00, 3.00) mesh=0 (total casters = 1)");
    // The optional fourth and fifth numbers are the mesh and a uniform scale, here mesh 2 at three
    // times the size.
    EXPECT_EQ(Run("r.vsm.testcaster.add 0 0 0 2 3"), "r.vsm.testcaster.add (0.00, 0.00, 0.00) mesh=2 (total casters = 2)");
    zorv::core::World& world = *engine.GetWorld();
    // The material commands work on the caster added last, which is the second entity.
    const zorv::EntityID last = world.GetEntity(1);
    ASSERT_TRUE(world.IsAlive(last));
    EXPECT_EQ(world.GetComponent<zorv::Transform>(last).scale, glm::vec3(3.0f));
    // A new caster has no material component; the first material command in the table brings it.
    EXPECT_FALSE(world.HasComponent<zorv::MaterialParamsComponent>(last));

    // Each row is either a usage reply for too few numbers or a change that builds on the rows
    // before. Negative values are raised to zero, as "hair -3" and the green of "emissive 2 -1 0"
    // show, and a triplanar value of 0 reads as off.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The material starts again from the default: it goes first.
        {"r.vsm.testcaster.mat 1 0 0 0.5", "r.vsm.testcaster.mat baseColor=(1.00,0.00,0.00) transmission=0.50"},
        {"r.vsm.testcaster.hair", "usage: r.vsm.testcaster.hair <exponent>"},
        {"r.vsm.testcaster.hair -3", "r.vsm.testcaster.hair = 0.0"},
        {"r.vsm.testcaster.hair 12.5", "r.vsm.testcaster.hair = 12.5"},
        {"r.vsm.testcaster.basecolor 1 2", "usage: r.vsm.testcaster.basecolor <r> <g> <b>"},
        {"r.vsm.testcaster.basecolor 0.5 0.25 1", "r.vsm.testcaster.basecolor (0.50, 0.25, 1.00)"},
        {"r.vsm.testcaster.emissive 2 -1 0", "r.vsm.testcaster.emissive (2.00, 0.00, 0.00)"},
        {"r.vsm.testcaster.uvtransform 2 2 0.5", "usage: r.vsm.testcaster.uvtransform <sU> <sV> <oU> <oV> [rotDeg]"},
        {"r.vsm.testcaster.uvtransform 2 3 0.5 0 90",
         "r.vsm.testcaster.uvtransform = scale(2.00, 3.00) offset(0.50, 0.00) rot 90.0 deg"},
        {"r.vsm.testcaster.triplanar 0", "r.vsm.testcaster.triplanar = 0.00 (off) (sharpness 0.0)"},
        {"r.vsm.testcaster.triplanar 4 8", "r.vsm.testcaster.triplanar = 4.00 (sharpness 8.0)"},
        {"r.vsm.testcaster.basecolor 0.5 0.25 1", "r.vsm.testcaster.basecolor (0.50, 0.25, 1.00)"},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(Run(line), reply) << line;
    // Read once all rows have run, so it holds their combined result; the reference is not used
    // after the entity is destroyed below.
    const auto& material = world.GetComponent<zorv::MaterialParamsComponent>(last);
    EXPECT_EQ(material.hair, 12.5f);
    // The colour is that of the last basecolor row, with alpha still 1. The transmission set by
    // the first row has outlived every later command, so each of them changes its own fields and
    // no others.
    EXPECT_EQ(material.baseColor, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(material.transmission, 0.5f);
    // Typed in degrees but stored in radians: 90 becomes half of pi.
    EXPECT_NEAR(material.uvRotation, 1.5707963f, 1e-6f);
    EXPECT_EQ(material.triplanarSharpness, 8.0f);

    // Destroyed behind the commands' back, so their record of casters still names it. They must
    // notice the dead entity instead of writing to it or falling back to the first caster, and the
    // clear then counts just the one still alive.
    world.DestroyEntity(last);
    EXPECT_EQ(Run("r.vsm.testcaster.hair 1"), "r.vsm.testcaster.hair: last caster not alive");
    EXPECT_EQ(Run("r.vsm.testcaster.add clear"), "r.vsm.testcaster.add cleared (1 removed)");

    // With no argument the command acts as "off", even when there is nothing to remove.
    EXPECT_EQ(Run("r.vsm.testcaster"), "r.vsm.testcaster off");
    EXPECT_EQ(Run("r.vsm.testcaster 0 1"), "usage: r.vsm.testcaster <x> <y> <z> | off");
    EXPECT_EQ(Run("r.vsm.testcaster 0 1 0"), "r.vsm.testcaster spawned at (0.00, 1.00, 0.00)");
    // The clear above emptied the world, so this one entity is the single caster.
    EXPECT_EQ(world.GetEntityCount(), 1u);
    EXPECT_EQ(Run("r.vsm.testcaster 0 2 0"), "r.vsm.testcaster spawned at (0.00, 2.00, 0.00)");
    EXPECT_EQ(world.GetEntityCount(), 1u) << "a new single caster replaces the old one";
    EXPECT_EQ(Run("r.vsm.testcaster off"), "r.vsm.testcaster off");
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

}  // namespace

namespace {

// The start-up commands of every subsystem this build has; those of subsystems
// not built yet stay out until they land.
TEST_F(EngineCommands, StartupCommandsOfTheBuiltSubsystemsAreRegistered) {
    const zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    // Reads the names from the console itself, after the fixture has registered them.
    const std::vector<std::string> names = console.GetCommandNames();
    for (const char* name :
         {"stat.fps", "stat.frames", "t.maxfps", "stat.physics", "stat.entities", "create_entity", "destroy_entity",
          "list_entities", "r.vsm.testcaster", "r.vsm.testcaster.add", "r.fracture.test", "r.shatter.test", "dlc.mount",
          "dlc.unmount", "dlc.list", "r.vsm.testcaster.mat", "r.vsm.testcaster.emissive", "r.vsm.testcaster.hair",
          "r.vsm.testcaster.hairgradient", "r.vsm.testcaster.grassgradient", "r.vsm.testcaster.basecolor",
          "r.vsm.testcaster.albedotex", "r.vsm.testcaster.emissivetex", "r.vsm.testcaster.normaltex",
          "r.vsm.testcaster.ormtex", "r.vsm.testcaster.heighttex", "r.vsm.testcaster.detailnormal",
          "r.vsm.testcaster.uvtransform", "r.vsm.testcaster.detailalbedo", "r.vsm.testcaster.aotex",
          "r.vsm.testcaster.detailrough", "r.vsm.testcaster.layerblend", "r.vsm.testcaster.triplanar",
          "r.vsm.testcaster.loadtex", "save", "load", "saves", "savedel", "seq.test", "seq.play", "seq.pause", "seq.stop",
          "seq.info", "seq.scrub", "voice.devices",
          "voice.mic", "voice.loopback", "voice.mode", "voice.ptt", "voice.threshold", "voice.gain", "voice.channels",
          "voice.mute", "voice.net", "voice.status", "voice.inject", "telemetry", "online"}) {
        // Checks for presence only, so further commands may be registered without breaking this
        // test.
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // A refusal by the command itself, in place of "Unknown command", shows that the name leads to
    // a working handler.
    EXPECT_EQ(Run("dlc.list"), "no DLC mount manager");
    EXPECT_EQ(Run("online status"), "no online provider registered");
    // Before audio and networking start the voice commands answer without them.
    for (const char* command : {"voice.status", "voice.inject 1", "voice.loopback 1", "voice.mode open", "voice.mic on",
                                "voice.ptt 1"})
        EXPECT_EQ(Run(command), "voice: no audio engine") << command;
    // This one looks for the network session and not the audio engine, so its refusal differs from
    // the group above.
    EXPECT_EQ(Run("voice.channels all"), "voice: no network session");
}

}  // namespace

namespace {

// The demo cinematic on the console player, with the gameplay module running.
class DemoCinematic : public EngineCommands {
protected:
    // The base class registers the commands first, then the world is put in place, and the module
    // starts last. If the start fails, the test body does not run.
    void SetUp() override {
        EngineCommands::SetUp();
        GiveWorld();
        ASSERT_TRUE(engine.Find<zorv::app::GameplayModule>()->Start(engine));
    }
    // The module is stopped while the engine and its world still exist. The save system is shared
    // by the whole process, so its backends and directory are reset for the tests that follow.
    void TearDown() override {
        engine.Find<zorv::app::GameplayModule>()->Stop(engine);
        zorv::gameplay::SaveSystem::Get().SetBackends({}, {});
        zorv::gameplay::SaveSystem::Get().SetSaveDirectory("");
    }
    // Searches by name, as the commands do not hand back the entity. When no cube is found the
    // default handle is returned, which callers rule out with IsValid.
    zorv::EntityID FindCube() {
        zorv::EntityID found{};
        engine.GetWorld()->Each<zorv::NameComponent>([&](zorv::EntityID e, zorv::NameComponent& n) {
            if (std::string(n.name) == "CineCube") found = e;
        });
        return found;
    }
    // Looks the cube up on every call, so it also follows a cube that was destroyed and made
    // again. A cube must exist.
    float CubeX() { return engine.GetWorld()->GetComponent<zorv::Transform>(FindCube()).position.x; }
};

TEST_F(DemoCinematic, TestPauseInfoAndResume) {
    const std::string playing = "seq.test: playing 3s demo (CineCube slides 0->6 on X, 'midpoint' event @1.5s)";
    // {line, reply, fixed steps of 0.5 s afterwards}
    const std::vector<std::tuple<std::string, std::string, int>> steps = {
        {"seq.info", "no active sequence (seq.test first)", 0},
        {"seq.pause", "no sequence player", 0},
        {"seq.test", playing, 0},
        {"seq.info", "sequence: 0.00/3.00s, 2 tracks, playing, looping", 2},
        {"seq.info", "sequence: 1.00/3.00s, 2 tracks, playing, looping", 0},
        {"seq.pause", "paused", 2},
        {"seq.pause again", "paused", 0},
        {"seq.info", "sequence: 1.00/3.00s, 2 tracks, stopped, looping", 0},
        {"seq.play", "playing", 1},
        {"seq.info", "sequence: 1.50/3.00s, 2 tracks, playing, looping", 0},
        {"seq.test", playing, 0},
        {"seq.info", "sequence: 0.00/3.00s, 2 tracks, playing, looping", 0},
        {"seq.pause", "paused", 0},
        {"seq.scrub", "usage: seq.scrub <seconds>", 0},
        // The reply shows the text as typed; the time is clamped to the sequence.
        {"seq.scrub 99", "scrubbed to 99s", 0},
        {"seq.info", "sequence: 3.00/3.00s, 2 tracks, stopped, looping", 0},
        {"seq.scrub abc", "seq.scrub: seconds 'abc' is not a number", 0},
        {"seq.scrub nan", "seq.scrub: seconds 'nan' is not a number", 0},
        {"seq.info", "sequence: 3.00/3.00s, 2 tracks, stopped, looping", 0},
        {"seq.scrub 0", "scrubbed to 0s", 0},
        {"seq.info", "sequence: 0.00/3.00s, 2 tracks, stopped, looping", 0},
        {"seq.scrub 1.5", "scrubbed to 1.5s", 0},
        {"seq.info", "sequence: 1.50/3.00s, 2 tracks, stopped, looping", 0},
    };
    // The reply is compared before the steps are taken, so the effect of a row's steps appears in
    // the next "seq.info" row.
    for (const auto& [line, reply, frames] : steps) {
        EXPECT_EQ(Run(line), reply) << line;
        for (int i = 0; i < frames; ++i) engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 0.5);
    }
    // A second seq.test reuses the one cube.
    EXPECT_EQ(engine.GetWorld()->GetEntityCount(), 1u);
}

// A destroyed demo cube is made again, as the first one was; a live one is reused.
TEST_F(DemoCinematic, ADestroyedCubeIsMadeAgainAtTheStart) {
    const std::string playing = "seq.test: playing 3s demo (CineCube slides 0->6 on X, 'midpoint' event @1.5s)";
    ASSERT_EQ(Run("seq.test"), playing);
    const zorv::EntityID first = FindCube();
    ASSERT_TRUE(first.IsValid());
    engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 0.5);
    // The slide covers 6 units in 3 s, so half a second moves the cube by 1.
    EXPECT_NEAR(CubeX(), 1.0f, 1e-4f);
    engine.GetWorld()->DestroyEntity(first);
    ASSERT_EQ(Run("seq.test"), playing);
    const zorv::EntityID second = FindCube();
    ASSERT_TRUE(second.IsValid());
    // The handle must differ from the destroyed one, so an old copy cannot be mistaken for the new
    // cube.
    EXPECT_NE(second, first);
    EXPECT_EQ(engine.GetWorld()->GetEntityCount(), 1u);
    // Checked before the next step, while the cube still has its starting pose.
    const zorv::Transform& t = engine.GetWorld()->GetComponent<zorv::Transform>(second);
    EXPECT_EQ(t.position, glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(t.scale, glm::vec3(1.0f));
    const zorv::MeshComponent& mesh = engine.GetWorld()->GetComponent<zorv::MeshComponent>(second);
    EXPECT_EQ(mesh.meshID, 0u);
    EXPECT_EQ(mesh.materialID, 0u);
    EXPECT_TRUE(mesh.visible);
    EXPECT_TRUE(mesh.useLightmap);
    // Played on the new cube from the start.
    engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 0.5);
    // The same distance as the first cube after the same step: the restart began at zero and
    // drives the new entity, not the old handle.
    EXPECT_NEAR(CubeX(), 1.0f, 1e-4f);
}

// "seq.play <file> [loop]": only "loop" and "1" ask for a looping player.
TEST_F(DemoCinematic, PlayLoopsOnlyForLoopOrOne) {
    // The process id in the name keeps test programs running at the same time off each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zorv_seq_play_" + std::to_string(::getpid()) + ".zorvseq");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(file) << R"({"duration": 1.0, "tracks": []})";
    zorv::gameplay::SequenceRuntime* runtime = engine.Find<zorv::app::GameplayModule>()->GetSequenceRuntime();
    ASSERT_NE(runtime, nullptr);
    const std::string path = file.string();
    // An empty flag stands for leaving the argument out. All rows play the same file, so a looping
    // player must also become a non-looping one when "yes" follows "loop".
    const std::pair<std::string, bool> cases[] = {{"1", true}, {"loop", true}, {"yes", false}, {"", false}, {"0", false}};
    for (const auto& [flag, loops] : cases) {
        EXPECT_EQ(Run("seq.play " + path + (flag.empty() ? "" : " " + flag)), "playing " + path) << flag;
        // Players are kept under the path as typed. The check has to stop the test, because the
        // lookup below throws for a missing key.
        ASSERT_TRUE(runtime->namedPlayers.count(path)) << flag;
        EXPECT_EQ(runtime->namedPlayers.at(path).player->loop, loops) << flag;
    }
    // The file was never created, so loading fails; the reply names the path without the loop
    // argument.
    EXPECT_EQ(Run("seq.play " + path + ".missing 1"), "cannot load " + path + ".missing");
    std::filesystem::remove(file);
}

TEST_F(DemoCinematic, CubeSlidesFreezesWhenPausedAndIsRebuiltWhenDestroyed) {
    ASSERT_EQ(Run("seq.test").rfind("seq.test: playing", 0), 0u);
    const zorv::EntityID cube = FindCube();
    ASSERT_TRUE(cube.IsValid());
    const zorv::Transform& start = engine.GetWorld()->GetComponent<zorv::Transform>(cube);
    EXPECT_EQ(start.position, glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(engine.GetWorld()->HasComponent<zorv::MeshComponent>(cube));
    engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 0.5);
    engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 0.5);
    // Two half-second steps at 2 units a second bring the cube to x = 2.
    EXPECT_NEAR(CubeX(), 2.0f, 1e-4f);
    EXPECT_EQ(Run("seq.pause"), "paused");
    engine.Find<zorv::app::GameplayModule>()->FixedStep(engine, 0.5);
    // The step taken while paused must leave the cube where it was, not return it to the start.
    EXPECT_NEAR(CubeX(), 2.0f, 1e-4f);

    engine.GetWorld()->DestroyEntity(cube);
    EXPECT_EQ(Run("seq.test").rfind("seq.test: playing", 0), 0u);
    // Still one entity, so the rebuild added a single cube in place of the destroyed one.
    EXPECT_EQ(engine.GetWorld()->GetEntityCount(), 1u);
    EXPECT_TRUE(FindCube().IsValid());
    EXPECT_NE(FindCube(), cube);
}

}  // namespace

namespace {

using zorv::app::EngineModule;

// Each module owns its part of the first group, with the access it always had,
// and takes it away when the engine stops it: the console then answers those
// names as unknown while every other module's commands still run.
TEST(EngineCommandOwners, EachModuleTakesItsOwnCommandsAway) {
    // Not a fixture test: the engine must not register its commands until leftovers have been
    // cleared from the shared console.
    zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
    Engine engine;
    // The lists are compared as vectors, so the order of the names counts as well as their
    // presence. The module pointers belong to the engine, which outlives this table.
    const std::vector<std::pair<EngineModule*, std::vector<std::string>>> owners = {
        {engine.Find<zorv::app::VoiceModule>(),
         {"voice.channels", "voice.devices", "voice.gain", "voice.inject", "voice.loopback", "voice.mic", "voice.mode",
          "voice.mute", "voice.net", "voice.ptt", "voice.status", "voice.threshold"}},
        {engine.Find<zorv::app::FramePacingModule>(), {"stat.fps", "stat.frames", "t.maxfps"}},
        {engine.Find<zorv::app::PhysicsModule>(), {"stat.physics", "r.fracture.test", "r.shatter.test"}},
        {engine.Find<zorv::app::RenderModule>(),
         {"r.vsm.testcaster", "r.vsm.testcaster.add", "r.vsm.testcaster.albedotex", "r.vsm.testcaster.aotex",
          "r.vsm.testcaster.basecolor", "r.vsm.testcaster.detailalbedo", "r.vsm.testcaster.detailnormal",
          "r.vsm.testcaster.detailrough", "r.vsm.testcaster.emissive", "r.vsm.testcaster.emissivetex",
          "r.vsm.testcaster.grassgradient", "r.vsm.testcaster.hair", "r.vsm.testcaster.hairgradient",
          "r.vsm.testcaster.heighttex", "r.vsm.testcaster.layerblend", "r.vsm.testcaster.loadtex",
          "r.vsm.testcaster.mat", "r.vsm.testcaster.normaltex", "r.vsm.testcaster.ormtex",
          "r.vsm.testcaster.triplanar", "r.vsm.testcaster.uvtransform"}},
        {engine.Find<zorv::app::OnlineModule>(), {"online"}},
        {engine.Find<zorv::app::LocalizationModule>(), {"loc", "datatable"}},
        {engine.Find<zorv::app::ContentModule>(), {"dlc.list", "dlc.mount", "dlc.unmount"}},
        {engine.Find<zorv::app::TelemetryModule>(), {"telemetry"}},
        {engine.Find<zorv::app::ExperimentsModule>(), {"experiment"}},
        {engine.Find<zorv::app::GameplayModule>(),
         {"load", "save", "savedel", "saves", "seq.info", "seq.pause", "seq.play", "seq.scrub", "seq.stop", "seq.test"}},
        {engine.Find<zorv::app::ScreensModule>(), {"screen.saveload"}},
    };
    // These four belong to none of the modules in the table, so removing the modules' commands
    // must leave them alone.
    const std::vector<std::string> world = {"stat.entities", "create_entity", "destroy_entity", "list_entities"};
    // What content (a project's start-up lines, a script's zorv.exec) may run; the rest is the user's.
    const std::set<std::string> content = {"stat.fps", "stat.frames", "t.maxfps", "stat.physics", "dlc.list", "load",
                                           "save", "saves", "stat.entities", "list_entities"};
    // An earlier engine of this process may have left them registered.
    for (const auto& [module, names] : owners)
        for (const std::string& name : names) console.UnregisterCommand(name);
    // With all names cleared first, finding one later proves that this engine registered it.
    for (const std::string& name : world) console.UnregisterCommand(name);

    engine.RegisterEngineCommands();
    size_t count = world.size();
    for (const auto& [module, names] : owners) {
        EXPECT_EQ(module->Commands().Names(), names);
        count += names.size();
    }
    // The modules' 58 names and the world's 4. A command added to or dropped from the tables has
    // to change this total too.
    EXPECT_EQ(count, 62u);
    for (const auto& [module, names] : owners) {
        // An empty refusal means content may run the command, so this checks both directions:
        // "save" must be allowed and "savedel" must be refused.
        for (const std::string& name : names) EXPECT_EQ(console.RefusedForContent(name).empty(), content.contains(name)) << name;
    }
    for (const std::string& name : world) EXPECT_EQ(console.RefusedForContent(name).empty(), content.contains(name)) << name;

    // Takes the modules away one at a time. After each removal its names must be unknown, and
    // every module later in the table must still have all of its own, so none removes a
    // neighbour's command.
    for (size_t i = 0; i < owners.size(); ++i) {
        owners[i].first->Commands().Remove();
        for (const std::string& name : owners[i].second) EXPECT_EQ(console.Execute(name), "Unknown command: " + name);
        for (size_t later = i + 1; later < owners.size(); ++later) {
            for (const std::string& name : owners[later].second) EXPECT_TRUE(console.HasCommand(name)) << name;
        }
    }
    // The world's go with the world, after every module has stopped.
    for (const std::string& name : world) EXPECT_TRUE(console.HasCommand(name)) << name;
    // Runs the command as well as finding its name: the handler still answers after all the module
    // commands are gone.
    EXPECT_EQ(console.Execute("stat.entities"), "No ECS world");
}

}  // namespace
