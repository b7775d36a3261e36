// A scene whose side document stores no navigation mesh gets one built from
// its static colliders when the engine loads it: an agent then walks round a
// wall through its gap, and another finds no path up onto a platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

json StaticBox(int id, const char* name, const json& centre, const json& half, bool trigger = false) {
    return {{"id", id},
            {"Name", name},
            {"Transform", {{"position", centre}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}},
            {"RigidBody", {{"motionType", 0}, {"isTrigger", trigger}, {"shape", {{"type", 1}, {"half", half}}}}}};
}

json Agent(int id, const char* name, const json& at, const char* tree, const char* board) {
    return {{"id", id},
            {"Name", name},
            {"Transform", {{"position", at}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}},
            {"AIController", {{"behaviorTree", tree}, {"blackboard", board}}}};
}

// Move To the blackboard's "goal"; then log "<name> arrived" once, or, when no
// path exists, "<name> has no path" once.
std::string WalkTree(const std::string& who) {
    const json doc = {
        {"nodes",
         {{{"id", 1}, {"btType", 0}},
          {{"id", 2}, {"btType", 1}, {"pos", {0, 0}}},
          {{"id", 3}, {"btType", 10}, {"pos", {0, 0}}, {"params", {{"blackboardKey", "goal"}, {"speed", 20.0}, {"acceptRadius", 0.3}}}},
          {{"id", 4}, {"btType", 6}, {"pos", {1, 0}}, {"params", {{"logMessage", who + " arrived"}}}},
          {{"id", 5}, {"btType", 5}, {"pos", {2, 0}}, {"params", {{"waitDuration", 1000.0}}}},
          {{"id", 6}, {"btType", 1}, {"pos", {1, 0}}},
          {{"id", 7}, {"btType", 6}, {"pos", {0, 0}}, {"params", {{"logMessage", who + " has no path"}}}},
          {{"id", 8}, {"btType", 5}, {"pos", {1, 0}}, {"params", {{"waitDuration", 1000.0}}}}}},
        {"links", {{{"from", 1}, {"to", 2}}, {{"from", 2}, {"to", 3}}, {{"from", 2}, {"to", 4}}, {{"from", 2}, {"to", 5}},
                   {{"from", 1}, {"to", 6}}, {{"from", 6}, {"to", 7}}, {{"from", 6}, {"to", 8}}}}};
    return doc.dump();
}

std::string Goal(float x, float y, float z) {
    return json{{"keys", {{{"name", "goal"}, {"type", 3}, {"value", {x, y, z}}}}}}.dump();
}

struct SceneCase {
    const char* name;
    std::optional<json> sidecar;  // none: the scene has no side document
    std::vector<std::string> logInOrder;
    std::vector<std::string> logOnce;
    std::vector<std::string> logAbsent;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class CliSceneNavigation : public ::testing::TestWithParam<SceneCase> {};

// A 10 x 12 m floor with its top at y = 0; a wall across x = 5 from z = -1 to
// z = 7 leaves a gap behind it; a platform 2 m high stands apart; a trigger
// box and a moving box are no level geometry.
TEST_P(CliSceneNavigation, AgentsWalkTheGridBuiltFromTheSceneColliders) {
    const SceneCase& c = GetParam();
    Workspace ws;
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "AI");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    json moving = StaticBox(5, "Crate", {3, 0.5, 8}, {0.5, 0.5, 0.5});
    moving["RigidBody"]["motionType"] = 2;
    const json scene = {{"version", 2},
                        {"entities",
                         {StaticBox(1, "Floor", {5, -0.5, 6}, {5, 0.5, 6}),
                          StaticBox(2, "Wall", {5, 1.5, 3}, {0.25, 1.5, 4}),
                          StaticBox(3, "Platform", {8.25, 1, 5.25}, {1.25, 1, 1.25}),
                          StaticBox(4, "Zone", {2, 1, 5}, {1, 1, 1}, true), moving,
                          Agent(6, "Walker", {2, 0, 2}, "AI/walker.zorvbt", "AI/round.zorvbb"),
                          Agent(7, "Climber", {8, 0, 1.5}, "AI/climber.zorvbt", "AI/up.zorvbb")}}};
    std::ofstream(game / "Scenes" / "Main.json") << scene.dump();
    if (c.sidecar) std::ofstream(game / "Scenes" / "Main.sidecar.json") << c.sidecar->dump();
    std::ofstream(game / "AI" / "walker.zorvbt") << WalkTree("walker");
    std::ofstream(game / "AI" / "climber.zorvbt") << WalkTree("climber");
    std::ofstream(game / "AI" / "round.zorvbb") << Goal(8.0f, 0.0f, 2.0f);   // behind the wall
    std::ofstream(game / "AI" / "up.zorvbb") << Goal(8.25f, 2.0f, 5.25f);    // on the platform

    const RunResult result = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                        {"--headless", "--frames=240", "--project=game/Game.zorvproj"}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    for (const std::string& once : c.logOnce)
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& m) { return m.find(once) != std::string::npos; }),
                  1)
            << once;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
}

const std::string kLoaded = "[App] Scene 'game/Scenes/Main.json' loaded";

INSTANTIATE_TEST_SUITE_P(
    Scenes, CliSceneNavigation,
    ::testing::Values(
        SceneCase{"WithoutASideDocument",
                  std::nullopt,
                  {kLoaded, "[AI] NavMesh: ", "[AI] Navigation mesh built with the scene: "},
                  {"walker arrived", "climber has no path", "from 3 meshes"},
                  {"walker has no path", "climber arrived", "Navigation mesh loaded"}},
        SceneCase{"WithASideDocumentWithoutANavmesh",
                  json{{"version", 1}},
                  {kLoaded, "[AI] NavMesh: ", "[AI] Navigation mesh built with the scene: "},
                  {"walker arrived", "climber has no path"},
                  {"walker has no path", "climber arrived", "Navigation mesh loaded"}}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

}  // namespace
