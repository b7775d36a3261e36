/*
 * Runs game modules through the engine's project module and checks when they are created, stepped
 * and shut down, and which services they receive. Set-up registers small test modules by name; a
 * test writes a project file naming one, opens it, and steps the engine's modules by hand. The
 * engine creates the modules through factories, so the tests never hold them and observe them
 * through static state: a shared journal of calls and a saved context. The registry, the project
 * manager and the file system are process-wide, which is why set-up and tear-down reset what a
 * project leaves in them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/AudioModule.h"
#include "app/engine/Engine.h"
#include "app/project/ProjectModule.h"
#include "asset/VirtualFileSystem.h"
#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "project/ProjectManager.h"
#include "game/GameModuleRegistry.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;
using zorv::editor::ProjectManager;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

// File-wide because the journal has to survive the modules that write to it; a shutdown entry is
// read after its module is gone. Set-up clears it for each test.
std::vector<std::string> g_calls;

// Journals every call; "HostTestFails" rejects itself in Initialize.
class JournalModule : public zorv::game::IGameModule {
public:
    explicit JournalModule(std::string name, bool accept) : m_name(std::move(name)), m_accept(accept) {}
    bool Initialize(const zorv::game::GameContext& context) override {
        // The suffix appears only when both the world and the engine were handed over, so the
        // expected journal checks the context as well as the call.
        g_calls.push_back(m_name + " init" + (context.world && context.engine ? " services" : ""));
        return m_accept;
    }
    void Update(double) override { g_calls.push_back(m_name + " update"); }
    void DrawHud() override { g_calls.push_back(m_name + " hud"); }
    void OnSimulationTime(double) override { g_calls.push_back(m_name + " time"); }
    void Shutdown() override { g_calls.push_back(m_name + " shutdown"); }

private:
    std::string m_name;
    bool m_accept;
};

// Keeps the audio services its context hands it.
class AudioUserModule : public zorv::game::IGameModule {
public:
    // Static so the test can reach it without the module. It keeps its value after the test, while
    // the services it points to last only as long as that test's engine.
    static inline zorv::game::GameContext s_context;
    bool Initialize(const zorv::game::GameContext& context) override {
        s_context = context;
        return true;
    }
    void Update(double) override {}
};

class GameModuleHost : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ZORV_USER_DATA_ROOT", (dir / "userdata").c_str(), 1);
        // Closes any project an earlier test left open in the shared manager.
        ProjectManager::Get().Close();
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        // This runs for every test, so the same names are registered again with equivalent
        // factories; whichever entry the registry keeps, the tests see the same behaviour.
        auto& registry = zorv::game::GameModuleRegistry::Instance();
        registry.Register("HostTestA", [] { return std::make_unique<JournalModule>("A", true); });
        registry.Register("HostTestB", [] { return std::make_unique<JournalModule>("B", true); });
        registry.Register("HostTestFails", [] { return std::make_unique<JournalModule>("F", false); });
        registry.Register("HostTestAudio", [] { return std::make_unique<AudioUserModule>(); });
        g_calls.clear();
    }
    void TearDown() override {
        // Shuts down a module that is still running while the engine and world it was given are
        // alive. A test may already have stopped it, and a second stop does nothing.
        engine.Find<zorv::app::ProjectModule>()->Stop(engine);
        ProjectManager::Get().Close();
        // An opened project roots the process's file system in its folder; later tests read from theirs.
        zorv::asset::VirtualFileSystem::Get().SetLooseRoot({});
    }
    // Writes a project file whose only setting is its game module and returns its path. For
    // HostTestA the text is {"name": "Game", "settings": {"gameModule": "HostTestA"}}.
    std::string Project(const std::string& file, const std::string& module) {
        const std::string path = dir / file;
        WriteTextFile(path, R"({"name": "Game", "settings": {"gameModule": ")" + module + R"("}})");
        return path;
    }

    zorv::test::CapturedLog log;
    TempFolder dir{"gamemodule"};
    Engine engine;
};

TEST_F(GameModuleHost, ARunningModuleIsSteppedAndShutDownBeforeTheNextProjectsModule) {
    ASSERT_TRUE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, Project("a.zorvproj", "HostTestA")));
    EXPECT_EQ(log.Count("Project 'Game' opened; game module 'HostTestA' loaded"), 1u);
    EXPECT_EQ(engine.Find<zorv::app::ProjectModule>()->GetGameModuleName(), "HostTestA");
    engine.Find<zorv::app::ProjectModule>()->FixedStep(engine, 1.0 / 60.0);
    engine.Find<zorv::app::ProjectModule>()->Frame(engine, 1.0 / 60.0);  // headless: no debug lines asked for

    // An unreadable project keeps the module running.
    EXPECT_FALSE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, dir / "missing.zorvproj"));
    EXPECT_EQ(engine.Find<zorv::app::ProjectModule>()->GetGameModuleName(), "HostTestA");

    // A readable one shuts it down first, even when its own module is rejected.
    EXPECT_FALSE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, Project("f.zorvproj", "HostTestFails")));
    EXPECT_EQ(log.Count("Game module 'HostTestFails' Initialize() failed"), 1u);
    // The rejected module does not count as loaded, and the earlier one does not come back.
    EXPECT_EQ(engine.Find<zorv::app::ProjectModule>()->GetGameModuleName(), "");
    engine.Find<zorv::app::ProjectModule>()->FixedStep(engine, 1.0 / 60.0);  // nothing runs

    ASSERT_TRUE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, Project("b.zorvproj", "HostTestB")));
    engine.Find<zorv::app::ProjectModule>()->Stop(engine);
    engine.Find<zorv::app::ProjectModule>()->Stop(engine);  // once only
    // The full order across three projects. A is shut down before F is initialised, F gets no
    // shutdown because it never ran, and B is shut down once despite two stops.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A init services", "A update", "A hud", "A time", "A shutdown",
                                                 "F init services", "B init services", "B shutdown"}));
}

// Game code gets the engine's own mixer and music player: its mute and solo
// gate the buses, and the frame steps the fades it starts.
TEST_F(GameModuleHost, AModuleDrivesTheEnginesBusesAndMusic) {
    engine.SetModeForTesting(true, false, (dir / "saved"));
    // Audio starts before the project opens, so the mixer and music player exist when the module
    // receives its context.
    ASSERT_TRUE(engine.Find<zorv::app::AudioModule>()->Start(engine));
    ASSERT_TRUE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, Project("audio.zorvproj", "HostTestAudio")));
    const zorv::game::GameContext& context = AudioUserModule::s_context;
    ASSERT_EQ(context.audio, engine.Find<zorv::app::AudioModule>()->GetAudioEngine());
    ASSERT_EQ(context.music, engine.Find<zorv::app::AudioModule>()->GetMusicPlayer());
    ASSERT_TRUE(context.audio && context.music);

    const auto sfx = static_cast<uint8_t>(zorv::audio::AudioBus::SFX);
    const auto musicBus = static_cast<uint8_t>(zorv::audio::AudioBus::Music);
    context.audio->SetBusSoloed(sfx, true);
    EXPECT_EQ(context.audio->GetEffectiveBusVolume(musicBus), 0.0f);
    EXPECT_EQ(context.audio->GetEffectiveBusVolume(sfx), 1.0f);
    // Bus 0 sits above the others: muting it silences even the soloed effects bus.
    context.audio->SetBusMuted(0, true);
    EXPECT_EQ(context.audio->GetEffectiveBusVolume(sfx), 0.0f);

    const uint32_t track = context.music->AddTrack("Music/Theme.ogg", 7);
    context.music->Play(static_cast<int32_t>(track), 2.0f);
    EXPECT_EQ(log.Count("Music: playing track 0 (crossfade 2s)"), 1u);
    context.music->FadeOutAll(4.0f);
    context.music->AddEvent(3, 1.0f, 0.2f);
    engine.Find<zorv::app::AudioModule>()->Frame(engine, 0.25);
    // A quarter second of a four-second fade from full volume: 1 - 0.25 / 4 = 0.9375.
    EXPECT_NEAR(context.music->Tracks()[0].volume, 1.0f - 0.25f / 4.0f, 1e-5f);
    // The event was given 0.2, less than the 0.25 frame, so a single frame uses it up.
    EXPECT_TRUE(context.music->Events().empty());
    // The game module goes first because it holds pointers to the mixer and music player that
    // audio owns.
    engine.Find<zorv::app::ProjectModule>()->Stop(engine);
    engine.Find<zorv::app::AudioModule>()->Stop(engine);
}

}  // namespace
