/*
 * Opens project files written to a temporary folder and checks what reaches the world, the physics
 * settings, the console and the log. The fixture's world starts with three entities and the start
 * scene holds two, so the entity count alone tells whether a scene was loaded. Opening a project
 * applies its settings and loads its scene at once, but its start-up commands wait for a separate
 * call. The project manager and the console are shared by the whole process, so the fixture closes
 * projects and unregisters its commands around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/physics/PhysicsModule.h"
#include "app/project/ProjectModule.h"
#include "core/ConsoleSystem.h"
#include "project/ProjectManager.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/World.h"

namespace {

using zorv::app::Engine;
using zorv::editor::ProjectManager;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

constexpr const char* kScene = R"({"entities": [
  {"Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "id": 0},
  {"Transform": {"position": [0, 2, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "id": 1}
], "version": 2})";

// An engine with a world of three entities and a running physics world.
class EngineProject : public ::testing::Test {
protected:
    // The engine is a member, so it already exists when the user data folder is redirected here.
    // The redirect still comes before any project is opened.
    void SetUp() override {
        ::setenv("ZORV_USER_DATA_ROOT", (dir / "userdata").c_str(), 1);
        ProjectManager::Get().Close();
        engine.SetWorldForTesting(std::make_unique<zorv::core::World>());
        world = engine.GetWorld();
        for (int i = 0; i < 3; ++i) world->AddComponent(world->CreateEntity(), zorv::Transform{});
        auto physicsWorld = std::make_unique<zorv::physics::PhysicsWorld>();
        // The raw pointer is taken before ownership moves into the physics module. The tests and
        // TearDown go on using it, which holds as long as the module keeps this physics world.
        physics = physicsWorld.get();
        ASSERT_TRUE(physics->Initialize(zorv::physics::PhysicsWorldSettings{}));
        engine.Find<zorv::app::PhysicsModule>()->SetPhysicsWorldForTesting(std::move(physicsWorld));
        // One command open to content, and one kept for the user.
        for (const auto& [name, access] : {std::pair{"test.project.echo", zorv::core::ConsoleAccess::Content},
                                           std::pair{"test.project.private", zorv::core::ConsoleAccess::UserOnly}}) {
            // Both names share one handler, so a private command that ran by mistake would show up
            // in ran. The handler captures the fixture, which is why TearDown has to unregister
            // both.
            zorv::core::ConsoleSystem::Instance().RegisterCommand(
                name, "echoes its arguments", [this](const std::vector<std::string>& args) {
                    ran.push_back(args.empty() ? std::string() : args.front());
                    return "echo " + (args.empty() ? std::string() : args.front());
                }, access);
        }
        std::filesystem::create_directories(dir.Path() / "Scenes");
        WriteTextFile(dir / "Scenes/Start.json", kScene);
    }
    void TearDown() override {
        zorv::core::ConsoleSystem::Instance().UnregisterCommand("test.project.echo");
        zorv::core::ConsoleSystem::Instance().UnregisterCommand("test.project.private");
        ProjectManager::Get().Close();
        physics->Shutdown();
    }

    // The settings are pasted into the file as raw JSON, so the caller must pass a complete
    // object: "{}" gives a project with a name and empty settings. Each call overwrites the same
    // file.
    std::string Project(const std::string& settings) {
        const std::string path = dir / "Game.zorvproj";
        WriteTextFile(path, R"({"name": "Game", "settings": )" + settings + "}");
        return path;
    }

    // Members are destroyed in reverse order, so the log and the folder are declared before the
    // engine to outlive it.
    zorv::test::CapturedLog log;
    TempFolder dir{"project"};
    Engine engine;
    zorv::core::World* world = nullptr;
    zorv::physics::PhysicsWorld* physics = nullptr;
    std::vector<std::string> ran;
};

TEST_F(EngineProject, AProjectWithoutGameModuleAppliesItsSettingsAndLoadsItsStartScene) {
    const std::string path = Project(R"({"startupScene": "Scenes/Start.json", "gravity": [0, -3, 1],
        "collisionMatrix": [254, 255, 255, 255, 239, 255, 255, 255],
        "startupCommands": ["test.project.echo one", "", "test.project.private three", "test.project.echo two"]})");
    ASSERT_TRUE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, path));
    EXPECT_TRUE(ProjectManager::Get().IsOpen());
    EXPECT_EQ(log.Count("Project 'Game' opened (no gameModule set)."), 1u);

    // The scene path is taken relative to the project folder.
    EXPECT_EQ(world->GetEntityCount(), 2u);
    EXPECT_EQ(log.Count("Scene '" + (dir / "Scenes/Start.json") + "' loaded"), 1u);
    EXPECT_EQ(physics->GetSettings().gravity, glm::vec3(0.0f, -3.0f, 1.0f));
    // Each number in the matrix is one layer's row, with one bit per other layer. 254 is 11111110
    // in binary, which clears bit 0 of row 0, so layer 0 ignores itself but still meets layer 1.
    // 239 is 11101111, which clears bit 4 of row 4.
    EXPECT_FALSE(physics->ShouldLayersCollide(0, 0));
    EXPECT_TRUE(physics->ShouldLayersCollide(0, 1));
    EXPECT_FALSE(physics->ShouldLayersCollide(4, 4));

    // Outside the frame loop the commands wait for the loop to run them.
    EXPECT_TRUE(ran.empty());
    engine.Find<zorv::app::ProjectModule>()->RunProjectStartupCommands();
    // The refused command sits between the two that ran, so a refusal does not stop the ones after
    // it.
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"})) << "a command kept for the user is not run";
    EXPECT_EQ(log.Count("project startup: test.project.echo one -> echo one"), 1u);
    EXPECT_EQ(log.Count("project startup: test.project.private three -> refused: a project's start-up commands may not "
                        "run 'test.project.private'"),
              1u);
    // The empty entry in the list must be skipped. Had it been run, its log line would show
    // nothing between the prefix and the arrow.
    EXPECT_EQ(log.Count("project startup:  ->"), 0u);
}

// An unknown game module is found only after the file was read, so the manager keeps the project
// open, yet the start scene named beside it is not loaded. Broken JSON and a setting of the wrong
// type both fail while reading, and nothing stays open.
TEST_F(EngineProject, ProjectsThatCannotRunLeaveTheWorldAsItWas) {
    struct Case {
        const char* name;
        std::string text;  // written as the project file
        const char* logged;
        bool staysOpen;    // the manager still holds the project
    };
    const Case cases[] = {
        {"UnknownModule", R"({"name": "Game", "settings": {"gameModule": "Shooter", "startupScene": "Scenes/Start.json"}})",
         "Project 'Game' requests unknown gameModule 'Shooter'", true},
        {"NotJson", "{\"name\": ", "OpenProject: could not read ", false},
        {"WrongType", R"({"name": "Game", "settings": {"startupScene": ["Scenes/Start.json"]}})",
         "OpenProject: could not read ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectManager::Get().Close();
        // The last two cases expect the same text, so without this the third would count 2
        // messages instead of 1.
        log.Clear();
        const std::string path = dir / "Game.zorvproj";
        WriteTextFile(path, c.text);
        EXPECT_FALSE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, path));
        EXPECT_EQ(log.Count(c.logged), 1u);
        EXPECT_EQ(ProjectManager::Get().IsOpen(), c.staysOpen);
        // Still three entities: loading the scene would have left two.
        EXPECT_EQ(world->GetEntityCount(), 3u);
    }
}

TEST_F(EngineProject, AProjectWithNothingToRunWarnsAndKeepsTheWorld) {
    // Having nothing to run is a warning, not a failure: OpenProject still returns true.
    ASSERT_TRUE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, Project("{}")));
    EXPECT_EQ(log.Count("Project 'Game' has no game module and no startupScene; nothing to run"), 1u);
    EXPECT_EQ(world->GetEntityCount(), 3u);
}

TEST_F(EngineProject, CloseProjectClosesTheManagerEvenWithNothingOpen) {
    ASSERT_TRUE(engine.Find<zorv::app::ProjectModule>()->OpenProject(engine, Project("{}")));
    engine.Find<zorv::app::ProjectModule>()->CloseProject(engine);
    EXPECT_FALSE(ProjectManager::Get().IsOpen());
    EXPECT_EQ(log.Count("Project 'Game' closed"), 1u);
    EXPECT_EQ(log.Count("Project closed."), 1u);
    engine.Find<zorv::app::ProjectModule>()->CloseProject(engine);
    // The general message comes with every close, so it now counts 2. The one naming the project
    // needs an open project and stays at 1.
    EXPECT_EQ(log.Count("Project closed."), 2u);
    EXPECT_EQ(log.Count("Project 'Game' closed"), 1u);
}

}  // namespace
