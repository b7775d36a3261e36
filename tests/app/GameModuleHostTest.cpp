#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/ProjectModule.h"
#include "editor/ProjectManager.h"
#include "game/GameModuleRegistry.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;
using zorv::editor::ProjectManager;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

// Global because the registry's factories create the modules and the engine side destroys them;
// entries outlive the module that wrote them, so a shutdown can still be read afterwards.
std::vector<std::string> g_calls;

// Journals every call; "HostTestFails" rejects itself in Initialize.
class JournalModule : public zorv::game::IGameModule {
public:
    explicit JournalModule(std::string name, bool accept) : m_name(std::move(name)), m_accept(accept) {}
    bool Initialize(const zorv::game::GameContext& context) override {
        // " services" is added only when both pointers in the context are set, so the expected "A
        // init services" also proves that the module was given a world and an engine.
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

class GameModuleHost : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ZORV_USER_DATA_ROOT", (dir / "userdata").c_str(), 1);
        // The project manager is a process-wide singleton, so a project left open by another test
        // would otherwise carry over into this one.
        ProjectManager::Get().Close();
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        auto& registry = zorv::game::GameModuleRegistry::Instance();
        // The factories capture nothing from the fixture, so they stay valid in the registry after
        // this test object is gone.
        registry.Register("HostTestA", [] { return std::make_unique<JournalModule>("A", true); });
        registry.Register("HostTestB", [] { return std::make_unique<JournalModule>("B", true); });
        registry.Register("HostTestFails", [] { return std::make_unique<JournalModule>("F", false); });
        g_calls.clear();
    }
    // Stops the module while the engine member is still alive, then closes the project, which the
    // singleton would otherwise keep open beyond the fixture.
    void TearDown() override {
        engine.Project().Stop(engine);
        ProjectManager::Get().Close();
    }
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
    ASSERT_TRUE(engine.OpenProject(Project("a.zorvproj", "HostTestA")));
    EXPECT_EQ(log.Count("Project 'Game' opened; game module 'HostTestA' loaded"), 1u);
    EXPECT_EQ(engine.Project().GetGameModuleName(), "HostTestA");
    // Together these two calls must add "A update", "A hud" and "A time" to the journal, in that
    // order.
    engine.Project().FixedStep(engine, 1.0 / 60.0);
    engine.Project().Frame(engine, 1.0 / 60.0);  // headless: no debug lines asked for

    // An unreadable project keeps the module running.
    EXPECT_FALSE(engine.OpenProject(dir / "missing.zorvproj"));
    EXPECT_EQ(engine.Project().GetGameModuleName(), "HostTestA");

    // A readable one shuts it down first, even when its own module is rejected.
    EXPECT_FALSE(engine.OpenProject(Project("f.zorvproj", "HostTestFails")));
    EXPECT_EQ(log.Count("Game module 'HostTestFails' Initialize() failed"), 1u);
    EXPECT_EQ(engine.Project().GetGameModuleName(), "");
    engine.Project().FixedStep(engine, 1.0 / 60.0);  // nothing runs

    ASSERT_TRUE(engine.OpenProject(Project("b.zorvproj", "HostTestB")));
    engine.Project().Stop(engine);
    engine.Project().Stop(engine);  // once only
    // "F" has no shutdown entry because its Initialize returned false, and "B shutdown" appears
    // once although Stop ran twice.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A init services", "A update", "A hud", "A time", "A shutdown",
                                                 "F init services", "B init services", "B shutdown"}));
}

}  // namespace
